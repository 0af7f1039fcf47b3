// IOBJGate: the object gateway of the user-interface component (object 18
// "ObjGate" of component 1), through which the machine reads and writes
// properties of user-interface objects by handle and finds their code. The
// component is outside the system: only these calls bind. Its first
// operation releases it; its second gives the component's object interface
// that the main machine keeps (null when the component has none). Slot
// order is the component's.
#pragma once

namespace vj {

class CAny;
class CXError;
class IInterfaceObjetIHM;
class ILibShop;

using ID_OBJET = unsigned long long;       // identifier of a user-interface object
enum eID_FEN_TRAITEMENT : int {};          // an event of a user-interface object

// An object of the gateway, as OBJ_bPCodeAvailable asks it.
class IObjetGate {
 public:
  // Whether the object has code for the event.
  virtual bool vbPCodeDisponible(eID_FEN_TRAITEMENT eEvenement) = 0;

 protected:
  ~IObjetGate() = default;
};

class IOBJGate {
 public:
  virtual void vRelease() = 0;
  // The component's object interface (not counted; it lives as long as the
  // component); null when it has none.
  virtual IInterfaceObjetIHM* vpiGetObjetIHM() = 0;
  // Whether the gateway accepts the module (file name with its extension,
  // version text).
  virtual bool vbAccepteModule(const wchar_t* pszFichierModule, const wchar_t* pszVersionModule) = 0;
  // What the gateway knows of a module (for messages); never null.
  virtual const wchar_t* vpszGetInfoModule(const wchar_t* pszFichierModule) = 0;
  // The gateway's own version text ("15.00Aa" and later).
  virtual const wchar_t* vpszGetVersion() = 0;
  virtual void vSetLibShop(ILibShop* piShop) = 0;
  // The object of an identifier (given back with vLibereObjet); null.
  virtual IObjetGate* vpiGetObjet(ID_OBJET nId) = 0;
  virtual void vLibereObjet(IObjetGate* piObjet) = 0;
  // A property of the object of a handle, read into / written from a value;
  // false (with the error) when refused.
  virtual bool vbGetPropriete(void* hObjet, int nPropriete, CAny* pclValeur, CXError* pclErreur) = 0;
  virtual bool vbSetPropriete(void* hObjet, int nPropriete, const CAny* pclValeur, CXError* pclErreur) = 0;

 protected:
  ~IOBJGate() = default;
};

}  // namespace vj
