// The machine's value services for native objects (111 and the dynamic
// form 0x106F: a CObjetDINO*), for the accessor values of native objects
// (109: the accessor's object interface, an IObjetBase*), and the value
// object behind the values held by pointer that are value objects
// themselves (native objects, containers, controls).
#include <cstring>

#include "include/IObjetBase.h"
#include "include/IObjetComposante.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "vm/Source/CVM.h"
#include "vm/arrays/CObjetConteneur.h"
#include "vm/classes/CManipuleInstance.h"
#include "vm/components/CClasseDINO.h"
#include "vm/components/CObjetDINO.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CAccesObjetIHM.h"
#include "vm/objects/CGeneriquePourTout.h"
#include "vm/objects/CObjetAny.h"
#include "vm/objects/CServicesValeurVM.h"
#include "vm/types/CMemoireKL.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

constexpr u16 kDINO = 111;
constexpr u16 kDINO_DYNAMIQUE = 0x106F;
constexpr u16 kACCESSEUR_DINO = 109;
// Values of type 138 are read below as a CAccesObjetIHM*, and values of type 113 as a
// CObjetConteneur*.
constexpr u16 kCHAMP = 138;
constexpr u16 kCONTENEUR = 113;

bool bDINO(u16 w) { return w == kDINO || w == kDINO_DYNAMIQUE; }
// The cast from void* checks nothing. The pointer must have been stored as a CObjetDINO*, because
// the address of another face of the same object can differ.
CObjetDINO* pclDINO(void* p) { return static_cast<CObjetDINO*>(p); }

}  // namespace

// True means the type is handled here and one reference was added. False means it is neither a
// native object nor an accessor value, and no count has changed. pObjet is not tested, so it must
// not be null for the handled types.
bool CServicesValeurVM::s_bAjouteReferenceDINO(u16 wType, void* pObjet) {
  if (bDINO(wType)) {
    pclDINO(pObjet)->vAddRef();
    return true;
  }
  if (wType == kACCESSEUR_DINO) {
    static_cast<IObjetBase*>(pObjet)->vAddRef();
    return true;
  }
  return false;
}

// The counterpart of s_bAjouteReferenceDINO, with the same types and the same meaning of the
// result. The release may be the last one, so the caller must not use pObjet afterwards unless it
// holds another reference.
bool CServicesValeurVM::s_bLibereReferenceDINO(u16 wType, void* pObjet) {
  if (bDINO(wType)) {
    pclDINO(pObjet)->vRelease();
    return true;
  }
  if (wType == kACCESSEUR_DINO) {
    static_cast<IObjetBase*>(pObjet)->vRelease();
    return true;
  }
  return false;
}

// A silent test: no error object is given to the check, so the reason for a refusal is not
// reported.
bool CServicesValeurVM::vbObjetDINOValide(void* pObjet) {
  return CObjetDINO::s_eVerifieValidite(pclDINO(pObjet), nullptr) == CObjetDINO::kOBJET_VALIDE;
}

const CBaseTypeStructure* CServicesValeurVM::vpclGetClasseDINO(void* pObjet) {
  return pObjet != nullptr ? pclDINO(pObjet)->vpclGetClasseDINO() : nullptr;
}

void* CServicesValeurVM::vpGetObjetDINO(void* piComposante) {
  // Every language face of a component object is a CObjetDINO.
  return static_cast<CObjetDINO*>(
      IObjetDINO::s_pclGetKLObjetDINO(static_cast<IObjetComposante*>(piComposante), 1));
}

bool CServicesValeurVM::vbAffecteObjetDINO(void* pObjet, unsigned char* pby, const CListeAttributCommun* pclAttributs,
                                           CSLevel* pclNiveau, int nFlags, CVM* pclVM, CXError* pclErreur) {
  return CObjetDINO::s_bAffecte(pclDINO(pObjet), pby, pclAttributs, pclNiveau, pclVM, pclErreur,
                                static_cast<unsigned int>(nFlags));
}

bool CServicesValeurVM::vbCopieObjetDINO(void* pDestination, void* pSource, CVM* pclVM, CXError* pclErreur) {
  // Identity is tested before null, so copying an object onto itself succeeds without work, and so
  // does a call with two null pointers. With a single null pointer, or without a machine, the
  // answer is false and pclErreur is not filled here.
  if (pDestination == pSource) return true;
  if (pDestination == nullptr || pSource == nullptr || pclVM == nullptr) return false;
  return pclVM->bCopieObjetDINO(pclDINO(pDestination), pclDINO(pSource), pclErreur);
}

void* CServicesValeurVM::vpCreeObjetDINO(const CBaseTypeStructure* pclClasse, const CListeAttributCommun* pclAttributs,
                                         CVM* pclVM, CXError* pclErreur) {
  // Only an executable native class can be allocated by the machine. A class description of
  // another kind, a null one, or a call without a machine goes to the base service.
  auto* pcl = dynamic_cast<CClasseDINOExec*>(const_cast<CBaseTypeStructure*>(pclClasse));
  if (pcl == nullptr || pclVM == nullptr) {
    return CServicesValeur::vpCreeObjetDINO(pclClasse, pclAttributs, pclVM, pclErreur);
  }
  CObjetDINO* p = pclVM->pclAlloueObjetDINO(pcl, pclAttributs);
  // The allocation reports its failure in the machine's own error. It is copied to the caller's
  // error unless both are the same object, which already holds it.
  if (p == nullptr && pclErreur != nullptr && pclErreur != pclVM->pclGetErreur()) pclErreur->Copy(pclVM->pclGetErreur());
  return p;
}

bool CServicesValeurVM::vbRAZObjetDINO(void* pObjet, CVM* pclVM, CXError* pclErreur) {
  return CVM::s_bRAZObjetDINO(pclDINO(pObjet), pclVM, pclErreur);
}

void* CServicesValeurVM::vpiGetIObjetCollection(void* pAccesseur) {
  return pAccesseur != nullptr ? static_cast<IObjetBase*>(pAccesseur)->vpiGetIObjetCollection() : nullptr;
}

bool CServicesValeurVM::vbCreeInstanceDINO(CManipuleInstance& clInstance, void* pObjet, CVM*, CXError* pclErreur) {
  // A null object gets its own error here, before the validity check, which reports the other
  // refusals. clInstance is changed only once both tests have passed.
  if (pObjet == nullptr) {
    CVM::s_RemplitErreurObjetDynamique(pclErreur, ERR_VM_OBJET_NON_ALLOUE, L"");
    return false;
  }
  if (CObjetDINO::s_eVerifieValidite(pclDINO(pObjet), pclErreur) != CObjetDINO::kOBJET_VALIDE) return false;
  clInstance.SetObjetDINO(pclDINO(pObjet));
  return true;
}

bool CServicesValeurVM::vbAppelConstructeur(CManipuleInstance& clInstance, int nClasseBase, unsigned int nSyntaxe,
                                             CVM* pclVM, CXError* pclErreur) {
  // Only a holder that designates a native object is handled here; the other kinds go to the base
  // service before the stack is touched.
  CObjetDINO* pclObjet =
      clInstance.eGetGenre() == CManipuleInstance::GENRE_OBJET_DINO ? clInstance.pclGetObjetDINO() : nullptr;
  if (pclObjet == nullptr || pclVM == nullptr) {
    return CServicesValeur::vbAppelConstructeur(clInstance, nClasseBase, nSyntaxe, pclVM, pclErreur);
  }
  // The call block: the return slot, the parameters, their count on top. A
  // native class has no base classes, and a count the stack does not hold
  // is damaged code.
  CSLevel* pclCompte = pclVM->pclGetNiveau(1);
  const int nNiveaux = pclVM->nGetNbNiveaux();
  // -1 stands for a missing count slot or one that is not a 4-byte integer (type 8), so the single
  // test n < 0 below refuses both.
  const int n = pclCompte != nullptr && pclCompte->wGetTypeMasque() == 8 ? pclCompte->Lit<i32>() : -1;
  // Two levels are not parameters: the count and the return slot. With 4 levels on the stack a
  // count of 2 is accepted (4 - 2 = 2) and a count of 3 is refused. A refusal leaves the stack as
  // it was.
  if (nClasseBase >= 0 || n < 0 || n > nNiveaux - 2) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
    return false;
  }
  // The count must go first, so that the parameters are on top of the stack when the allocation
  // takes n of them.
  pclVM->bDepileNiveau(1);
  // A new object of the same class from the parameters (the block goes);
  // the object the holder designates takes its value, so that every holder
  // of it sees the constructed object.
  constexpr int kSYNTAXE_CHOISIE_DINO = 255;
  // 0xFFFFFFFF means that the caller names no syntax, and it is replaced by 255. Other values are
  // passed on unchanged.
  const int nChoix = nSyntaxe == 0xFFFFFFFFu ? kSYNTAXE_CHOISIE_DINO : static_cast<int>(nSyntaxe);
  CObjetDINO* pclNouveau = pclVM->__pclAlloueObjetDINO(pclObjet->vpclGetClasseDINO(), nullptr, nChoix, n);
  bool b = false;
  if (pclNouveau == nullptr) {
    CXError* pclErreurVM = pclVM->pclGetErreur();
    if (pclErreur != nullptr && pclErreur != pclErreurVM) pclErreur->Copy(pclErreurVM);
  } else {
    b = pclVM->bCopieObjetDINO(pclObjet, pclNouveau, pclErreur);
    // The new object served only as the source of the copy, so its reference is given back whether
    // or not the copy succeeded.
    pclNouveau->vRelease();
  }
  // The return slot stays, as a class constructor's call leaves it.
  if (CSLevel* pclRetour = pclVM->pclEmpileNiveau()) pclRetour->__Vide();
  return b;
}

// The result carries one reference that the caller must release. It is null when there is no
// memory or when the variable holds a null pointer.
CGeneriqueObjet* CServicesValeurVM::vpclCreeObjetMemoire(unsigned char* pby, const CTypeCommun& clType) {
  if (pby == nullptr) return nullptr;
  const u16 w = clType.wGetTypeMasque();
  if (!bDINO(w) && w != kCONTENEUR && w != kCHAMP) return CServicesValeur::vpclCreeObjetMemoire(pby, clType);
  void* p = CMemoireKL::s_pLitPointeur(pby);
  if (p == nullptr) return nullptr;
  // Each pointer is first cast to the type it was stored as and only then to CGeneriqueObjet. A
  // direct cast from void* would skip the address adjustment between an object and its base.
  CGeneriqueObjet* pcl = bDINO(w)          ? static_cast<CGeneriqueObjet*>(pclDINO(p))
                         : w == kCONTENEUR ? static_cast<CGeneriqueObjet*>(static_cast<CObjetConteneur*>(p))
                                           : static_cast<CGeneriqueObjet*>(static_cast<CAccesObjetIHM*>(p));
  pcl->vAddRef();
  return pcl;
}

// The property is looked up through stPropriete. pszNom serves the error text of the "no object"
// cases and the base service, and may be null.
CGeneriqueObjet* CServicesValeurVM::vpclCreeProprieteGeneriqueObjet(u16 wType, void* pObjet, const wchar_t* pszNom,
                                                                    STProprieteGenerique& stPropriete, CVM* pclVM,
                                                                    CXError* pclErreur) {
  if (bDINO(wType)) {
    if (pObjet == nullptr) {
      CVM::s_RemplitErreurObjetDynamique(pclErreur, ERR_VM_PROPRIETE_SANS_OBJET, pszNom != nullptr ? pszNom : L"");
      return nullptr;
    }
    if (CObjetDINO::s_eVerifieValidite(pclDINO(pObjet), pclErreur) != CObjetDINO::kOBJET_VALIDE) return nullptr;
    return pclDINO(pObjet)->vpclCreeProprieteGenerique(stPropriete, pclVM, pclErreur);
  }
  if (wType == kCHAMP) {
    auto* pcl = static_cast<CAccesObjetIHM*>(pObjet);
    if (CAccesObjetIHM::s_eVerifieValidite(pcl, nullptr, pclErreur) != CAccesObjetIHM::VALIDITE_OK) return nullptr;
    return pcl->vpclCreeProprieteGenerique(stPropriete, pclVM, pclErreur);
  }
  if (wType == kACCESSEUR_DINO) {
    // The accessor's own value object answers; an accessor without one
    // holds no object.
    CGeneriqueObjet* pcl = pObjet != nullptr ? static_cast<IObjetBase*>(pObjet)->vpclGetCGeneriqueObjet() : nullptr;
    if (pcl == nullptr) {
      CVM::s_RemplitErreurObjetDynamique(pclErreur, ERR_VM_PROPRIETE_SANS_OBJET, pszNom != nullptr ? pszNom : L"");
      return nullptr;
    }
    CGeneriqueObjet* pclPropriete = pcl->vpclCreeProprieteGenerique(stPropriete, pclVM, pclErreur);
    // The accessor handed out its value object with a reference, which is given back here whether
    // or not the property was created.
    pcl->vRelease();
    return pclPropriete;
  }
  return CServicesValeur::vpclCreeProprieteGeneriqueObjet(wType, pObjet, pszNom, stPropriete, pclVM, pclErreur);
}

CGeneriquePourTout* CServicesValeurVM::s_pclCreePourToutDINO(void* pObjet, STInfoInitParcours& stInfo, CVM* pclVM,
                                                             CXError* pclErreur) {
  if (CObjetDINO::s_eVerifieValidite(pclDINO(pObjet), pclErreur) != CObjetDINO::kOBJET_VALIDE) return nullptr;
  return pclDINO(pObjet)->pclCreePourTout(stInfo, nullptr, pclVM, pclErreur);
}

const wchar_t* CServicesValeurVM::s_pszGetNomClasseDINO(void* pObjet) {
  // Null and invalid objects both give a null name without an error, so the caller must be ready
  // for null.
  if (pObjet == nullptr || CObjetDINO::s_eVerifieValidite(pclDINO(pObjet), nullptr) != CObjetDINO::kOBJET_VALIDE) {
    return nullptr;
  }
  CClasseDINOExec* pclClasse = pclDINO(pObjet)->vpclGetClasseDINO();
  return pclClasse != nullptr ? pclClasse->vpszGetNom() : nullptr;
}

// The size of a variable holding the object: its element count.
int CServicesValeurVM::s_nGetDimensionDINO(void* pObjet) {
  return pObjet != nullptr ? pclDINO(pObjet)->vnGetDimension(nullptr, nullptr) : 0;
}

bool CServicesValeurVM::s_bLibereInstanceDINO(void* pObjet, CVM* pclVM) {
  // A null object has nothing to free and still counts as success.
  if (pObjet != nullptr) pclDINO(pObjet)->LibereInstance(pclVM);
  return true;
}

// An object whose base face gives a CObjetAny is stored as a variant. Any other object is stored
// as type 111 with its component pointer, so a null object becomes a type 111 value holding null.
bool CServicesValeurVM::vbObjetDINOVersAny(void* pObjet, CAny& clValeur) {
  auto* pcl = static_cast<CObjetDINO*>(pObjet);
  IObjetComposante* piComposante = pcl != nullptr ? pcl->vpiGetObjetComposante() : nullptr;
  IObjetBase* piBase = piComposante != nullptr ? piComposante->vpiGetObjetBase() : nullptr;
  CObjetAny* pclVariant = piBase != nullptr ? piBase->vpclGetCObjetAny() : nullptr;
  if (pclVariant != nullptr) {
    // The value takes its own reference; the one taken here goes.
    clValeur.__SetType(CObjetAny::kTYPE_VARIANT);
    // The type is set before pclGetKind is called, so that the value is written through the kind
    // that belongs to it.
    clValeur.pclGetKind()->SetValue(static_cast<IObjetBase*>(pclVariant));
    pclVariant->vRelease();
  } else {
    clValeur.__SetType(111);
    clValeur.pclGetKind()->SetValue(static_cast<const void*>(piComposante));
  }
  clValeur.SetFlags(0);
  // The base face is released last, after the variant obtained from it has been stored and
  // released.
  if (piBase != nullptr) piBase->vRelease();
  return true;
}

}  // namespace vj
