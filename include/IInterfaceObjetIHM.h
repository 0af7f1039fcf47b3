// IInterfaceObjetIHM: the object interface of the user-interface component
// that the main machine holds once the component is initialised: it reads
// and writes a property by number of a window control given by its handle
// (IObjetAPCodeOBJ::vpGetHandle), through a dynamic value. False when the
// component refuses.
#pragma once

namespace vj {

class CAny;

class IInterfaceObjetIHM {
 public:
  virtual bool vbGetProprieteChamp(void* hChamp, int nPropriete, CAny& clValeur) = 0;
  virtual bool vbSetProprieteChamp(void* hChamp, int nPropriete, const CAny& clValeur) = 0;

 protected:
  ~IInterfaceObjetIHM() = default;
};

}  // namespace vj
