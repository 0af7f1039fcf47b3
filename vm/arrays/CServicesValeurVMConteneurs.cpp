// The value services of associative arrays (62) and of queues, stacks and
// lists (113): what typed memory, stack slots and variables ask of them.
#include "util/errors/CXError.h"
#include "util/strings/STTabAny.h"
#include "vm/Source/CIndiceSubElem.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CObjetAssociatif.h"
#include "vm/arrays/CObjetConteneur.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/objects/CServicesValeurVM.h"

namespace vj {

namespace {
// Serves requests made on an untyped object pointer by reading the type word that comes with it:
// 62 selects the associative array class, 113 the queue, stack and list class, and the remaining
// types go to the array helpers or to the base class CServicesValeur. The type word alone decides
// the cast, so a caller must pass a word and a pointer that belong together. For type 62 an access
// is a bracket: veValideAcces or vbEntreSectionConteneur takes the array's recursive lock, and the
// matching vFinAcces or vbSortSectionConteneur gives it back. Element access takes its section
// through a local holder instead, which covers the operation up to the return.
CObjetAssociatif* pclAssociatif(void* p) { return static_cast<CObjetAssociatif*>(p); }
// The void pointer must have been made from a CObjetConteneur pointer: a static_cast from void
// applies no base class offset, so the address of another face of the object would be misread.
CObjetConteneur* pclConteneur(void* p) { return static_cast<CObjetConteneur*>(p); }
}  // namespace

// The result tells the caller whether a reference was taken. False means that the type is not
// handled here and that no count changed, so no release is due. The object must not be null for 62
// and 113.
bool CServicesValeurVM::s_bAjouteReferenceConteneur(u16 wType, void* pObjet) {
  if (wType == 62) {
    pclAssociatif(pObjet)->vAddRef();
    return true;
  }
  if (wType == 113) {
    pclConteneur(pObjet)->vAddRef();
    return true;
  }
  return false;
}

// Mirror of s_bAjouteReferenceConteneur, with the same two types. The object may end here with its
// last reference, so a caller must not use pObjet afterwards unless it holds another one.
bool CServicesValeurVM::s_bLibereReferenceConteneur(u16 wType, void* pObjet, CVM* pclVM) {
  if (wType == 62) {
    pclAssociatif(pObjet)->LibereReference(pclVM);
    return true;
  }
  if (wType == 113) {
    pclConteneur(pObjet)->vLibereReference(pclVM);
    return true;
  }
  return false;
}

void* CServicesValeurVM::vpCreeAssociatif(const CBaseTypeStructure* pclDescription, CXError* pclErreur) {
  // The cast gives null both for a null description and for a structure of another kind, and both
  // cases take the base class's answer.
  const auto* pcl = dynamic_cast<const CAssociatifCommun*>(pclDescription);
  if (pcl == nullptr) return CServicesValeur::vpCreeAssociatif(pclDescription, pclErreur);
  return CObjetAssociatif::s_pclAlloueTableauAssociatif(pcl, pclErreur);
}

void* CServicesValeurVM::vpAlloueAssociatif(const CBaseTypeStructure* pclDescription, int n) {
  const auto* pcl = dynamic_cast<const CAssociatifCommun*>(pclDescription);
  if (pcl == nullptr) return CServicesValeur::vpAlloueAssociatif(pclDescription, n);
  // The integer argument selects another overload than the one vpCreeAssociatif calls with an
  // error object. Keep the argument an int when changing this call.
  return CObjetAssociatif::s_pclAlloueTableauAssociatif(pcl, n);
}

const CBaseTypeStructure* CServicesValeurVM::vpclGetDescriptionAssociatif(void* pAssociatif) {
  // An associative array is its own description. The void pointer goes back to the real class
  // first and then up to its base, so that the compiler applies the base offsets; a direct cast
  // from void to the result type would skip them. Null stays null.
  return static_cast<const CAssociatifCommun*>(pclAssociatif(pAssociatif));
}

void* CServicesValeurVM::vpCreeConteneur(const CTypeCommun& clType, CVM* pclVM, CXError* pclErreur) {
  return CObjetConteneur::s_pclAlloueConteneur(clType, pclVM, pclErreur);
}

// The section of an associative array is always taken here (uncontended
// while one thread runs): the leave that follows needs no other state.
int CServicesValeurVM::veValideAcces(u16 wType, void* pObjet, unsigned int nAcces, CVM* pclVM, CXError* pclErreur) {
  if (wType == 62) {
    // With no object there is no lock to take, so the static check is asked to produce the result
    // and the error. Just bit 0x1 of the access word goes through: an access of 0x3 arrives there
    // as 0x1.
    if (pObjet == nullptr) {
      XISectionCritiqueRelease clSection;
      return CObjetAssociatif::s_eValideAcces(nullptr, nAcces & 0x1, clSection, pclVM, pclErreur);
    }
    // The lock is recursive, so the same thread may validate again while it holds it. Each 0
    // returned for an associative array needs one vFinAcces from that thread.
    pclAssociatif(pObjet)->pclGetSection()->lock();
    return 0;
  }
  // Queues, stacks and lists take no lock here. A null one is refused with 1, and pclErreur is
  // left untouched.
  if (wType == 113) return pObjet != nullptr ? 0 : 1;
  if (wType == CTypeCommun::kTYPE_TABLEAU_DYN) return __eValideAccesTableau(pObjet, nAcces, pclVM, pclErreur);
  return CServicesValeur::veValideAcces(wType, pObjet, nAcces, pclVM, pclErreur);
}

void CServicesValeurVM::vFinAcces(u16 wType, void* pObjet) {
  if (wType == 62) {
    // The null test matches veValideAcces, which takes no lock for a null array; unlocking must
    // happen as many times as locking did.
    if (pObjet != nullptr) pclAssociatif(pObjet)->pclGetSection()->unlock();
    return;
  }
  if (wType == 113) return;
  if (wType == CTypeCommun::kTYPE_TABLEAU_DYN) {
    __FinAccesTableau(pObjet);
    return;
  }
  CServicesValeur::vFinAcces(wType, pObjet);
}

bool CServicesValeurVM::vbEntreSectionConteneur(u16 wType, void* pObjet) {
  if (wType != 62) return CServicesValeur::vbEntreSectionConteneur(wType, pObjet);
  // False tells the caller that no section was entered, hence that none has to be left; true means
  // that the lock is held until vbSortSectionConteneur.
  if (pObjet == nullptr) return false;
  pclAssociatif(pObjet)->pclGetSection()->lock();
  return true;
}

bool CServicesValeurVM::vbSortSectionConteneur(u16 wType, void* pObjet) {
  if (wType != 62) return CServicesValeur::vbSortSectionConteneur(wType, pObjet);
  if (pObjet == nullptr) return false;
  // Must run on the thread that entered, because the lock belongs to the thread that took it.
  pclAssociatif(pObjet)->pclGetSection()->unlock();
  return true;
}

bool CServicesValeurVM::vbCopieAssociatif(void* pDestination, void* pSource, const wchar_t* pszNom, CVM* pclVM,
                                          CXError* pclErreur) {
  if (pDestination == nullptr) return false;
  // A missing source counts as an empty array: the destination loses its entries and the copy
  // succeeds. A missing destination, tested first, gives false with no error set here.
  if (pSource == nullptr) {
    pclAssociatif(pDestination)->SupprimeTout(pclVM);
    return true;
  }
  return pclAssociatif(pDestination)->bCopie(pclAssociatif(pSource), pszNom, pclVM, pclErreur);
}

void CServicesValeurVM::vSupprimeToutAssociatif(void* pAssociatif, CVM* pclVM) {
  if (pAssociatif != nullptr) pclAssociatif(pAssociatif)->SupprimeTout(pclVM);
}

bool CServicesValeurVM::vbCopieConteneur(void* pDestination, void* pSource, CVM* pclVM, CXError* pclErreur) {
  if (pDestination == nullptr) return false;
  // As for associative arrays, a null source empties the destination, but here the clearing can
  // fail and its result is returned.
  if (pSource == nullptr) return pclConteneur(pDestination)->vbSupprimeTout(pclVM, pclErreur);
  return pclConteneur(pDestination)->vbCopieElement(pclConteneur(pSource), pclVM, pclErreur);
}

int CServicesValeurVM::vnGetGenreConteneur(void* pConteneur) {
  return pConteneur != nullptr ? pclConteneur(pConteneur)->eGetGenre() : 0;
}

int CServicesValeurVM::vnGetNbReference(u16 wType, void* pObjet) {
  if (wType == 62) return pObjet != nullptr ? pclAssociatif(pObjet)->nGetCompteur() : 0;
  // A dynamic array's holders decide whether an assignment shares it or
  // copies into it.
  if (wType == CTypeCommun::kTYPE_TABLEAU_DYN) {
    return pObjet != nullptr ? static_cast<CObjetTableau*>(pObjet)->nGetCompteur() : 0;
  }
  return CServicesValeur::vnGetNbReference(wType, pObjet);
}

bool CServicesValeurVM::vbAffecteAssociatif(void* pAssociatif, CSLevel* pclNiveau, const wchar_t* pszNom, CVM* pclVM,
                                            CXError* pclErreur) {
  // The array is used without a null test, so the caller must have one before assigning into it.
  return pclAssociatif(pAssociatif)->bAffectationDirecte(pclNiveau, pszNom, pclVM, pclErreur);
}

bool CServicesValeurVM::vbAffecteListeConteneur(void* pConteneur, CSLevel* pclListe, bool bConserve, CVM* pclVM,
                                                CXError* pclErreur) {
  // A borrowed view of the list held by the stack level: the address of its first CAny and their
  // count, with nothing copied. The level must keep its values until vbCopieValeur returns.
  STTabAny st;
  st.pclTab = static_cast<CAny*>(pclListe->pGetPointeur());
  st.nNb = pclListe->nGetCompte();
  return pclConteneur(pConteneur)->vbCopieValeur(st, bConserve, pclVM, pclErreur);
}

bool CServicesValeurVM::vbGetProprieteQB(u16 wType, void* pObjet, const wchar_t* pszNom, int nIndice, int nPropriete,
                                         CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  // Three cases in this order: an existing queue, stack or list answers for itself, every type
  // other than 113 goes to the shared helper, whose first argument false means a read, and what
  // remains, a null object of type 113, goes to the base class.
  if (wType == 113 && pObjet != nullptr) return pclConteneur(pObjet)->vbGetPropriete(nPropriete, pclNiveau, pclVM, pclErreur);
  if (wType != 113) return s_bProprieteQB(false, wType, pObjet, pszNom, nIndice, nPropriete, pclNiveau, pclVM, pclErreur);
  return CServicesValeur::vbGetProprieteQB(wType, pObjet, pszNom, nIndice, nPropriete, pclNiveau, pclVM, pclErreur);
}

bool CServicesValeurVM::vbSetProprieteQB(u16 wType, void* pObjet, const wchar_t* pszNom, int nIndice, int nPropriete,
                                         CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  if (wType == 113 && pObjet != nullptr) return pclConteneur(pObjet)->vbSetPropriete(nPropriete, pclNiveau, pclVM, pclErreur);
  // Same choice as in vbGetProprieteQB; the first argument true makes the shared helper write the
  // property.
  if (wType != 113) return s_bProprieteQB(true, wType, pObjet, pszNom, nIndice, nPropriete, pclNiveau, pclVM, pclErreur);
  return CServicesValeur::vbSetProprieteQB(wType, pObjet, pszNom, nIndice, nPropriete, pclNiveau, pclVM, pclErreur);
}

int CServicesValeurVM::vnGetNbElement(u16 wType, void* pObjet) {
  if (wType == 62) return pObjet != nullptr ? pclAssociatif(pObjet)->nGetNbElement() : 0;
  if (wType == 113) return pObjet != nullptr ? pclConteneur(pObjet)->vnGetNbElement() : 0;
  // A dynamic array is counted under its own access check, and a refused access reads as 0, like a
  // null object.
  if (wType == CTypeCommun::kTYPE_TABLEAU_DYN) return __nGetNbElementTableauAcces(pObjet);
  return CServicesValeur::vnGetNbElement(wType, pObjet);
}

int CServicesValeurVM::veOperationElement(EOperationElement eOperation, u16 wType, void* pObjet,
                                          unsigned char* pbyMemoire, const CTypeCommun& clType,
                                          CIndiceSubElem& clIndices, CSLevel* pclNiveau,
                                          CGeneriqueObjet** ppclElement, CManipuleInstance* pclInstance, CVM* pclVM,
                                          CXError* pclErreur) {
  if (wType == 34 || wType == CTypeCommun::kTYPE_TABLEAU_DYN) {
    return __eOperationElementTableau(eOperation, wType, pObjet, pbyMemoire, clType, clIndices, pclNiveau, ppclElement,
                                      pclInstance, pclVM, pclErreur);
  }
  if (wType != 62) {
    return CServicesValeur::veOperationElement(eOperation, wType, pObjet, pbyMemoire, clType, clIndices, pclNiveau,
                                               ppclElement, pclInstance, pclVM, pclErreur);
  }
  CObjetAssociatif* pcl = pclAssociatif(pObjet);
  XISectionCritiqueRelease clSection;
  // The holder declared just above keeps a section that this check enters until the function
  // returns, so the early returns below need no explicit leave.
  if (CObjetAssociatif::s_eValideAcces(pcl, CObjetAssociatif::kDEMANDE_ERREUR, clSection, pclVM, pclErreur) != 0) return 1;
  // 3 means that the direct path did not handle the request. Starting from 3 sends ELEMENT_OBJET
  // and ELEMENT_INSTANCE straight to the element object, and a push or an assignment that answers
  // 3 follows them. Other codes end here: 0 stays 0, while 1 or 2 becomes 1.
  int e = 3;
  if (eOperation == ELEMENT_EMPILE) e = pcl->eEmpileElement(pclNiveau, clIndices, pclVM, pclErreur);
  else if (eOperation == ELEMENT_AFFECTE) e = pcl->eAffecteElement(pclNiveau, clIndices, pclVM, pclErreur);
  if (e != 3) return e == 0 ? 0 : 1;
  // The element as an object (also for the indices that apply to the value).
  CGeneriqueObjet* pclElement = pcl->pclGetAccesElement(clIndices, pclVM, pclErreur);
  if (pclElement == nullptr) return 1;
  bool b = true;
  switch (eOperation) {
    case ELEMENT_OBJET:
      *ppclElement = pclElement;
      // The reference on the element passes to the caller, so this case returns before the
      // vRelease that ends the other operations.
      return 0;
    case ELEMENT_EMPILE: b = pclElement->vbEmpile(pclNiveau, pclVM, pclErreur, 0); break;
    case ELEMENT_AFFECTE: b = pclElement->vbAffecte(pclNiveau, pclVM, pclErreur, 0); break;
    case ELEMENT_INSTANCE: b = pclElement->vbCreeInstance(*pclInstance, pclVM, pclErreur); break;
  }
  // The outcome is kept in b so that the element is released after a failure as well as after a
  // success.
  pclElement->vRelease();
  return b ? 0 : 1;
}

bool CServicesValeurVM::vbCopieListeAny(u16 wType, void* pObjet, unsigned char* pbyMemoire, const CTypeCommun& clType,
                                        const STTabAny& tabValeurs, bool bConserve, const wchar_t* pszNom, CVM* pclVM,
                                        CXError* pclErreur) {
  if (wType == 62 && pObjet != nullptr) return pclAssociatif(pObjet)->bCopieValeur(tabValeurs, bConserve, pclVM, pclErreur);
  if (wType == 113 && pObjet != nullptr) {
    return pclConteneur(pObjet)->vbCopieValeur(tabValeurs, bConserve, pclVM, pclErreur);
  }
  if (wType == 34 || wType == CTypeCommun::kTYPE_TABLEAU_DYN) {
    // A fixed array has its elements in pbyMemoire and no object to lock, so it is copied without
    // an access bracket.
    if (wType == 34) return __bCopieListeTableau(34, nullptr, pbyMemoire, clType, tabValeurs, bConserve, pszNom, pclVM, pclErreur);
    // 0x3 asks for a modification (0x2) with errors reported (0x1). A refusal returns at once,
    // since no access was obtained that __FinAccesTableau would have to end.
    if (__eValideAccesTableau(pObjet, 0x3, pclVM, pclErreur) != 0) return false;
    // The result waits in b so that the access ends whether or not the copy succeeded.
    const bool b = __bCopieListeTableau(wType, pObjet, pbyMemoire, clType, tabValeurs, bConserve, pszNom, pclVM, pclErreur);
    __FinAccesTableau(pObjet);
    return b;
  }
  return CServicesValeur::vbCopieListeAny(wType, pObjet, pbyMemoire, clType, tabValeurs, bConserve, pszNom, pclVM,
                                          pclErreur);
}

CGeneriquePourTout* CServicesValeurVM::vpclCreePourTout(u16 wType, void* pObjet, STInfoInitParcours& stInfo,
                                                       CVM* pclVM, CXError* pclErreur) {
  // Each case needs an object; a null one falls through to the base class. The dynamic array's
  // creation is the one call here that receives no error object.
  if (wType == 62 && pObjet != nullptr) return pclAssociatif(pObjet)->vpclCreePourTout(stInfo, pclVM, pclErreur);
  if (wType == 113 && pObjet != nullptr) return pclConteneur(pObjet)->vpclCreePourTout(stInfo, pclVM, pclErreur);
  if (wType == CTypeCommun::kTYPE_TABLEAU_DYN && pObjet != nullptr) return __pclCreePourToutTableau(pObjet, stInfo, pclVM);
  if ((wType == 111 || wType == 0x106F) && pObjet != nullptr) return s_pclCreePourToutDINO(pObjet, stInfo, pclVM, pclErreur);
  return CServicesValeur::vpclCreePourTout(wType, pObjet, stInfo, pclVM, pclErreur);
}

}  // namespace vj
