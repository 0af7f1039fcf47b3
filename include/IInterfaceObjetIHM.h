// IInterfaceObjetIHM: the object interface of the user-interface component
// that the main machine holds once the component is initialised: it reads
// and writes a property by number of a window control given by its handle
// (IObjetAPCodeOBJ::vpGetHandle), through a dynamic value. False when the
// component refuses. It also learns alphabet changes, closes every window
// when the application asks, wakes the main thread for the machine's
// main-thread actions and keeps the trace window.
//
// Main-thread actions: for each action received, the component calls the
// machine back once on the main thread (CVM::s_ActionThreadPrincipal with
// the same code and parameter); how it gets there (timer, posted message)
// is its own business. Trace window: opened (bOption: the trace start's
// 0x1000 option), closed, and fed one text per trace; false with the error
// filled when the component cannot.
#pragma once

namespace vj {

class CAny;
class CXError;
class IVM;

class IInterfaceObjetIHM {
 public:
  virtual bool vbGetProprieteChamp(void* hChamp, int nPropriete, CAny& clValeur) = 0;
  virtual bool vbSetProprieteChamp(void* hChamp, int nPropriete, const CAny& clValeur) = 0;
  // The application's alphabet changed; -1 refuses it.
  virtual int vnChangeAlphabet(int /*nAlphabet*/, int /*nSous*/) { return 0; }
  // Closes every window of the application.
  virtual void vFermeTouteFenetre() {}
  // Wakes the main thread with a numbered action (3, 4 or 5).
  virtual void vDeclencheActionThreadPrincipal(int /*nAction*/, void* /*pParametre*/) {}
  virtual bool vbOuvreFenetreTrace(bool /*bOption*/, IVM* /*piVM*/, CXError* /*pclErreur*/) { return false; }
  virtual void vFermeFenetreTrace() {}
  virtual bool vbTraceFenetre(const wchar_t* /*pszTexte*/, IVM* /*piVM*/, CXError* /*pclErreur*/) { return false; }

 protected:
  ~IInterfaceObjetIHM() = default;
};

}  // namespace vj
