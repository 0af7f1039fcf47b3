// IInterfaceObjetIHM: the object interface of the user-interface component
// that the main machine holds once the component is initialised: it reads
// and writes a property by number of a window control given by its handle
// (IObjetAPCodeOBJ::vpGetHandle), through a dynamic value. False when the
// component refuses. It also learns alphabet changes and closes every
// window when the application asks, and starts and stops the platform
// timers of the machine's timers.
#pragma once

namespace vj {

class CAny;

class IInterfaceObjetIHM {
 public:
  virtual bool vbGetProprieteChamp(void* hChamp, int nPropriete, CAny& clValeur) = 0;
  virtual bool vbSetProprieteChamp(void* hChamp, int nPropriete, const CAny& clValeur) = 0;
  // The application's alphabet changed; -1 refuses it.
  virtual int vnChangeAlphabet(int /*nAlphabet*/, int /*nSous*/) { return 0; }
  // Closes every window of the application.
  virtual void vFermeTouteFenetre() {}
  // Starts a platform timer of nPeriodeMs milliseconds for a timer of the
  // machine (pTimer, handed back when it fires; nFlags bit 1 asks for the
  // alternative start); its handle, null when it cannot start.
  virtual void* vhDemarreTimer(void* /*pTimer*/, unsigned int /*nPeriodeMs*/, int /*nFlags*/) { return nullptr; }
  // Stops a platform timer.
  virtual void vArreteTimer(void* /*hTimer*/) {}

 protected:
  ~IInterfaceObjetIHM() = default;
};

}  // namespace vj
