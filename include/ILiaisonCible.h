// ILiaisonCible: the target link of a data binding, which the machine's
// global factory makes for a binding target (IObjetCible). Counted. Each b
// operation returns true on success and fills the error otherwise. The
// Objet forms of the transfers take the source object, then the target
// (a component object, or for the OBJ, PAGE and ETAT forms the compiled
// code object of a window control, page or report); the other Objet forms
// the source object; the Indice forms an index first. The trailing int of the transfers is the caller's option.
// Slot order is the machine's.
#pragma once

#include "include/IInterfaceObjetBase.h"
#include "util/strings/CXYString.h"

namespace vj {

class CAny;
class CXError;
class IObjetAPCodeETA;
class IObjetAPCodeOBJ;
class IObjetAPCodePage;

class ILiaisonCible : public IInterfaceObjetBase {
 public:
  virtual int vnGetVersionILiaisonCible() = 0;
  // bEtat: the target's state flag, set when a binding is established.
  virtual bool vbSetLiaisonSource(const wchar_t* pszSource, signed char& bEtat, CXError* pclErreur) = 0;
  virtual bool vbSetLiaisonRubrique(IObjetBase* piObjet, const wchar_t* pszFichier, const wchar_t* pszRubrique,
                                    signed char& bEtat, CXError* pclErreur) = 0;
  virtual void vSupprimeLiaison() = 0;
  virtual bool vbSourceVersCible(CXError* pclErreur, int nOption) = 0;
  virtual bool vbSourceVersCibleObjet(IObjetBase* piSource, IObjetBase* piCible, CXError* pclErreur, int nOption) = 0;
  virtual bool vbSourceVersCibleObjetOBJ(IObjetBase* piSource, IObjetAPCodeOBJ* piCible, CXError* pclErreur,
                                          int nOption) = 0;
  virtual bool vbSourceVersCibleObjetPAGE(IObjetBase* piSource, IObjetAPCodePage* piCible, CXError* pclErreur,
                                          int nOption) = 0;
  virtual bool vbSourceVersCibleObjetETAT(IObjetBase* piSource, IObjetAPCodeETA* piCible, CXError* pclErreur,
                                          int nOption) = 0;
  virtual bool vbGetValeurSource(CAny* pclValeur, CXError* pclErreur, int nOption) = 0;
  virtual bool vbGetValeurSourceObjet(IObjetBase* pi, CAny* pclValeur, CXError* pclErreur, int nOption) = 0;
  virtual bool vbCibleVersSource(CXError* pclErreur, int nOption) = 0;
  virtual bool vbCibleVersSourceObjet(IObjetBase* piSource, IObjetBase* piCible, CXError* pclErreur, int nOption) = 0;
  virtual bool vbCibleVersSourceObjetOBJ(IObjetBase* piSource, IObjetAPCodeOBJ* piCible, CXError* pclErreur,
                                          int nOption) = 0;
  virtual bool vbCibleVersSourceObjetPAGE(IObjetBase* piSource, IObjetAPCodePage* piCible, CXError* pclErreur,
                                          int nOption) = 0;
  virtual bool vbCibleVersSourceObjetETAT(IObjetBase* piSource, IObjetAPCodeETA* piCible, CXError* pclErreur,
                                          int nOption) = 0;
  virtual bool vbSetValeurSource(const CAny* pclValeur, CXError* pclErreur, int nOption) = 0;
  virtual bool vbSetValeurSourceObjet(IObjetBase* pi, const CAny* pclValeur, CXError* pclErreur, int nOption) = 0;
  virtual bool vbNotifieModification(int n1, int n2, CXError* pclErreur) = 0;
  virtual bool vbNotifieModificationObjet(IObjetBase* pi, int n1, int n2, CXError* pclErreur) = 0;
  virtual bool vbNotifieModificationObjetOBJ(IObjetAPCodeOBJ* pi, int n1, int n2, CXError* pclErreur) = 0;
  virtual bool vbNotifieModificationObjetPAGE(IObjetAPCodePage* pi, int n1, int n2, CXError* pclErreur) = 0;
  virtual bool vbNotifieModificationObjetETAT(IObjetAPCodeETA* pi, int n1, int n2, CXError* pclErreur) = 0;
  virtual bool vbSourceVersCibleIndice(int nIndice, CXError* pclErreur, int nOption) = 0;
  virtual bool vbSourceVersCibleIndiceOBJ(int nIndice, IObjetAPCodeOBJ* pi, CXError* pclErreur, int nOption) = 0;
  virtual bool vbSourceVersCibleIndicePAGE(int nIndice, IObjetAPCodePage* pi, CXError* pclErreur, int nOption) = 0;
  virtual bool vbSourceVersCibleIndiceETAT(int nIndice, IObjetAPCodeETA* pi, CXError* pclErreur, int nOption) = 0;
  virtual bool vbGetValeurSourceIndice(int nIndice, CAny* pclValeur, CXError* pclErreur, int nOption) = 0;
  virtual bool vbCibleVersSourceIndice(int nIndice, CXError* pclErreur, int nOption) = 0;
  virtual bool vbCibleVersSourceIndiceOBJ(int nIndice, IObjetAPCodeOBJ* pi, CXError* pclErreur, int nOption) = 0;
  virtual bool vbCibleVersSourceIndicePAGE(int nIndice, IObjetAPCodePage* pi, CXError* pclErreur, int nOption) = 0;
  virtual bool vbCibleVersSourceIndiceETAT(int nIndice, IObjetAPCodeETA* pi, CXError* pclErreur, int nOption) = 0;
  virtual bool vbSetValeurSourceIndice(int nIndice, const CAny* pclValeur, CXError* pclErreur, int nOption) = 0;
  // The source name with its prefix pszAncien replaced by pszNouveau.
  virtual CXYString<wchar_t> vcsRenommeLiaisonSource(const wchar_t* pszSource, const wchar_t* pszAncien,
                                                     const wchar_t* pszNouveau) = 0;
  virtual bool vbLectureSource() = 0;
  virtual bool vbEcritureSource() = 0;

 protected:
  ~ILiaisonCible() = default;
};

}  // namespace vj
