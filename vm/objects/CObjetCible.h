// CObjetCible: the binding-target side that an object embeds (base
// IObjetCible). Its target link (ILiaisonCible) is made on first need
// through the machine's global factory (vpiCreeLiaisonCible) and kept until
// SupprimeLiaison or the destructor releases it. The forwarders call the
// link's operation of the same name (with a v in front); without a link
// they do nothing and answer true. Only the set-up operations answer false
// when no link can be made.
#pragma once

#include "include/ILiaisonCible.h"
#include "include/IObjetCible.h"

namespace vj {

class CAny;
class CTString;
class CXError;

class CObjetCible : public IObjetCible {
 public:
  CObjetCible() = default;
  CObjetCible(const CObjetCible&) = delete;
  CObjetCible& operator=(const CObjetCible&) = delete;
  virtual ~CObjetCible();

  // The link, made on first use; null without a global factory or when it
  // makes none.
  ILiaisonCible* _piCreeLiaisonCible();
  ILiaisonCible* piGetLiaisonCible() const noexcept { return piLiaison; }
  bool bGetEtatLiaison() const noexcept { return bEtatLiaison != 0; }

  bool bSetLiaisonSource(const wchar_t* pszSource, CXError* pclErreur);
  bool bSetLiaisonRubrique(IObjetBase* piObjet, const wchar_t* pszFichier, const wchar_t* pszRubrique,
                           CXError* pclErreur);
  void SupprimeLiaison();
  // The source name with its prefix replaced: by the global factory above
  // version 2, else by the link (made when needed; nothing without one).
  void RenommeLiaisonSource(CTString* pclResultat, const wchar_t* pszSource, const wchar_t* pszAncien,
                            const wchar_t* pszNouveau);

  bool bSourceVersCible(CXError* pclErreur, int nOption);
  bool bSourceVersCibleObjet(IObjetBase* piSource, IObjetBase* piCible, CXError* pclErreur, int nOption);
  bool bSourceVersCibleObjetOBJ(IObjetBase* piSource, IObjetAPCodeOBJ* piCible, CXError* pclErreur, int nOption);
  bool bSourceVersCibleObjetPAGE(IObjetBase* piSource, IObjetAPCodePage* piCible, CXError* pclErreur, int nOption);
  bool bSourceVersCibleObjetETAT(IObjetBase* piSource, IObjetAPCodeETA* piCible, CXError* pclErreur, int nOption);
  bool bSourceVersCibleIndice(int nIndice, CXError* pclErreur, int nOption);
  bool bSourceVersCibleIndiceOBJ(int nIndice, IObjetAPCodeOBJ* pi, CXError* pclErreur, int nOption);
  bool bSourceVersCibleIndicePAGE(int nIndice, IObjetAPCodePage* pi, CXError* pclErreur, int nOption);
  bool bSourceVersCibleIndiceETAT(int nIndice, IObjetAPCodeETA* pi, CXError* pclErreur, int nOption);
  bool bGetValeurSource(CAny* pclValeur, CXError* pclErreur, int nOption);
  bool bGetValeurSourceObjet(IObjetBase* pi, CAny* pclValeur, CXError* pclErreur, int nOption);
  bool bGetValeurSourceIndice(int nIndice, CAny* pclValeur, CXError* pclErreur, int nOption);
  bool bCibleVersSource(CXError* pclErreur, int nOption);
  bool bCibleVersSourceObjet(IObjetBase* piSource, IObjetBase* piCible, CXError* pclErreur, int nOption);
  bool bCibleVersSourceObjetOBJ(IObjetBase* piSource, IObjetAPCodeOBJ* piCible, CXError* pclErreur, int nOption);
  bool bCibleVersSourceObjetPAGE(IObjetBase* piSource, IObjetAPCodePage* piCible, CXError* pclErreur, int nOption);
  bool bCibleVersSourceObjetETAT(IObjetBase* piSource, IObjetAPCodeETA* piCible, CXError* pclErreur, int nOption);
  bool bCibleVersSourceIndice(int nIndice, CXError* pclErreur, int nOption);
  bool bCibleVersSourceIndiceOBJ(int nIndice, IObjetAPCodeOBJ* pi, CXError* pclErreur, int nOption);
  bool bCibleVersSourceIndicePAGE(int nIndice, IObjetAPCodePage* pi, CXError* pclErreur, int nOption);
  bool bCibleVersSourceIndiceETAT(int nIndice, IObjetAPCodeETA* pi, CXError* pclErreur, int nOption);
  bool bSetValeurSource(const CAny* pclValeur, CXError* pclErreur, int nOption);
  bool bSetValeurSourceObjet(IObjetBase* pi, const CAny* pclValeur, CXError* pclErreur, int nOption);
  bool bSetValeurSourceIndice(int nIndice, const CAny* pclValeur, CXError* pclErreur, int nOption);
  bool bNotifieModification(int n1, int n2, CXError* pclErreur);
  bool bNotifieModificationObjet(IObjetBase* pi, int n1, int n2, CXError* pclErreur);
  bool bNotifieModificationObjetOBJ(IObjetAPCodeOBJ* pi, int n1, int n2, CXError* pclErreur);
  bool bNotifieModificationObjetPAGE(IObjetAPCodePage* pi, int n1, int n2, CXError* pclErreur);
  bool bNotifieModificationObjetETAT(IObjetAPCodeETA* pi, int n1, int n2, CXError* pclErreur);

 private:
  ILiaisonCible* piLiaison = nullptr;
  signed char bEtatLiaison = 0;
};

}  // namespace vj
