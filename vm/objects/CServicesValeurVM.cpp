/*
 * Routes the operations on typed values (counting references, validity, copy, member access, dump)
 * to the class that implements each kind, chosen by a numeric type word. Some methods take the
 * object pointer itself; others take the address of the slot's memory and read the pointer out
 * with CMemoireKL::s_pLitPointeur. A class instance slot holds two pointers in a row, the instance
 * and then its CKLManipClass, and both are passed on together. Type words without a branch in the
 * counting, validity, object-face and dump methods go to CServicesValeur. The class declares no
 * data of its own, so the state lives in the objects, their reference counts and the slots.
 */
#include "vm/objects/CServicesValeurVM.h"
#include "vm/objects/CObjetAny.h"
#include "vm/objects/CFaceTableauVariant.h"

#include "vm/arrays/CObjetAssociatif.h"
#include "vm/arrays/CObjetConteneur.h"
#include "vm/arrays/CObjetTableau.h"

#include <cstring>

#include "vm/Source/CParamNomPile.h"
#include "vm/Source/CVM.h"
#include "vm/classes/CKLClass.h"
#include "vm/classes/CManipuleInstance.h"
#include "include/IObjetAPCode.h"
#include "vm/classes/CObjetClasse.h"
#include "vm/code/CDelegue.h"
#include "vm/code/CObjetProcedure.h"
#include "vm/components/CObjetDINO.h"
#include "vm/objects/CAccesObjetIHM.h"
#include "vm/objects/CKLVariable.h"
#include "vm/objects/CObjetStructureDynamique.h"
#include "vm/startup/CDumpBuffer.h"
#include "vm/types/CMemoireKL.h"
#include "vm/types/CTypeCommun.h"
#include "include/CNomStandard.h"
#include "vm/module/ErrorDef0.h"
#include "vm/variables/CInfoVariable.h"
#include "vm/variables/CInstanceClasse.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

CServicesValeurVM gclServicesValeurVM;

namespace {

constexpr u16 kTYPE_TABLEAU_CHAINE = 125;  // an array of strings, owned by one slot
constexpr u16 kTYPE_PROCEDURE = 61;
// 0x106F is 0x1000 plus 0x6F, and 0x6F is 111, so this is the native type 111 with one more bit
// set. The two are tested together wherever native objects are handled below.
constexpr u16 kTYPE_DINO_DYN = 0x106F;  // a native object held by reference

// Gives null when the type carries no structure, or one that is not a CKLClass, because
// dynamic_cast returns null in both cases. Most callers test for it; a few pass the null on to the
// class they call.
CKLClass* pclClasse(const CTypeCommun& clType) { return dynamic_cast<CKLClass*>(clType.pclGetTypeStructure()); }

}  // namespace

// The two helpers return true once they have handled the type, which ends the call; a second count
// would keep the object alive for good. The casts rely on wType alone, so the type word and the
// pointer must come from the same slot. Types 125 and 89 have a branch in vLibereReference but
// none here, so they go on to the base.
void CServicesValeurVM::vAjouteReference(u16 wType, void* pObjet) {
  if (s_bAjouteReferenceConteneur(wType, pObjet) || s_bAjouteReferenceDINO(wType, pObjet)) return;
  if (wType == 138) {
    static_cast<CAccesObjetIHM*>(pObjet)->vAddRef();
    return;
  }
  if (wType == CTypeCommun::kTYPE_STRUCTURE_DYN) {
    static_cast<CObjetStructureDynamique*>(pObjet)->vAddRef();
    return;
  }
  if (wType == CParamNomPile::kTYPE_NIVEAU) {
    static_cast<CParamNomPile*>(pObjet)->AddRef();
    return;
  }
  if (wType == kTYPE_PROCEDURE) {
    static_cast<CObjetProcedure*>(pObjet)->AddRef();
    return;
  }
  if (wType == CTypeCommun::kTYPE_TABLEAU_DYN) {
    static_cast<CObjetTableau*>(pObjet)->vAddRef();
    return;
  }
  CServicesValeur::vAjouteReference(wType, pObjet);
}

namespace {
constexpr u16 kTYPE_INTERFACE_VARIABLE = 89;
}  // namespace

// Mirrors vAjouteReference, and a kind added to one normally needs its counterpart in the other.
// The machine goes along to the kinds whose release takes it; controls and variable interfaces are
// released without it.
void CServicesValeurVM::vLibereReference(u16 wType, void* pObjet, CVM* pclVM) {
  if (s_bLibereReferenceConteneur(wType, pObjet, pclVM) || s_bLibereReferenceDINO(wType, pObjet)) return;
  if (wType == 138) {
    static_cast<CAccesObjetIHM*>(pObjet)->vRelease();
    return;
  }
  if (wType == CTypeCommun::kTYPE_STRUCTURE_DYN) {
    static_cast<CObjetStructureDynamique*>(pObjet)->LibereReferenceStructure(pclVM);
    return;
  }
  if (wType == CParamNomPile::kTYPE_NIVEAU) {
    static_cast<CParamNomPile*>(pObjet)->Release(pclVM);
    return;
  }
  // There is no count to lower here: one slot owns the array, so giving up the slot's hold frees
  // the array itself.
  if (wType == kTYPE_TABLEAU_CHAINE) {
    CVM::s_LibereTableauChaine(static_cast<STManipAUB*>(pObjet));
    return;
  }
  if (wType == kTYPE_PROCEDURE) {
    static_cast<CObjetProcedure*>(pObjet)->LibereReference(pclVM);
    return;
  }
  if (wType == CTypeCommun::kTYPE_TABLEAU_DYN) {
    static_cast<CObjetTableau*>(pObjet)->LibereReference(pclVM);
    return;
  }
  if (wType == kTYPE_INTERFACE_VARIABLE) {
    // A variable's interface handed to a native call (89): the slot's
    // reference on it.
    static_cast<CKLVariable*>(pObjet)->Release();
    return;
  }
  CServicesValeur::vLibereReference(wType, pObjet, pclVM);
}

void CServicesValeurVM::vAjouteReferenceInstance(void* pInstance) {
  static_cast<CInstanceClasse*>(pInstance)->AjouteReference();
}

// Passes 0 as the release flags, the ordinary end of one holder's reference.
// vbLibereInstanceDynamique calls the same function with kLIBERE_FORCE to end an instance that
// others still refer to. The association source plays no part.
void CServicesValeurVM::vLibereReferenceInstance(void* pInstance, ISourceAssociation*, CVM* pclVM) {
  CKLClass::s_bLibereInstance(static_cast<CInstanceClasse*>(pInstance), 0, pclVM);
}

int CServicesValeurVM::veGetEtatInstance(void* pInstance) {
  return static_cast<int>(static_cast<CInstanceClasse*>(pInstance)->dwGetEtat());
}

// A type without a class gives false and leaves pclErreur as it was, so a false result does not by
// itself mean that an error was filled in. vbCopieStructure answers the same way.
bool CServicesValeurVM::vbInitStructure(unsigned char* pby, const CTypeCommun& clType, const wchar_t* pszNom,
                                        CVM* pclVM, CXError* pclErreur) {
  CKLClass* pcl = pclClasse(clType);
  return pcl != nullptr && pcl->bInitStructure(pby, pszNom, pclVM, pclErreur);
}

void CServicesValeurVM::vTermStructure(unsigned char* pby, const CTypeCommun& clType, bool bStatique, CVM* pclVM) {
  CKLClass* pcl = pclClasse(clType);
  // A static structure can have reference objects made over its memory, as vbGetObjetBase does for
  // type 36, so its end goes through CObjetStructureDynamique, which manages them. Calling
  // TermStructure directly would bypass those references. The static path also passes on a null
  // class, while the other path does nothing without one.
  if (bStatique) {
    CObjetStructureDynamique::s_LibereStructureStatique(pcl, pby, pclVM);
  } else if (pcl != nullptr) {
    pcl->TermStructure(pby, pclVM);
  }
}

bool CServicesValeurVM::vbCopieStructure(unsigned char* pbyDestination, unsigned char* pbySource,
                                         const CTypeCommun& clType, ISourceAssociation* piSource, CVM* pclVM,
                                         CXError* pclErreur) {
  CKLClass* pcl = pclClasse(clType);
  return pcl != nullptr && pcl->__bCopieMemoireInstance(pbyDestination, pbySource, piSource, pclVM, pclErreur);
}

bool CServicesValeurVM::vbEmpileChamp(void* pChamp, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  auto* pcl = static_cast<CAccesObjetIHM*>(pChamp);
  // The static check receives the pointer before anything is called on it, and the push runs only
  // after VALIDITE_OK. On any other answer the result is false and vbEmpile is not reached.
  return CAccesObjetIHM::s_eVerifieValidite(pcl, nullptr, pclErreur) == CAccesObjetIHM::VALIDITE_OK &&
         pcl->vbEmpile(pclNiveau, pclVM, pclErreur, 0);
}

IObjetAPCode* CServicesValeurVM::vpiGetObjetAPCodeChamp(void* pChamp) {
  return pChamp != nullptr ? static_cast<CAccesObjetIHM*>(pChamp)->vpiGetObjetAPCode(nullptr, nullptr) : nullptr;
}

void* CServicesValeurVM::vpCreeAccesChamp(IObjetAPCode* piObjet) {
  if (piObjet == nullptr) return nullptr;
  // The access object is created without adding a reference, so the one it will hold is taken
  // here. Without this line it would live on the caller's reference, and the two releases would
  // drop the count once too often.
  piObjet->vAddRef();
  return CAccesObjetIHM::s_pclCreeObjetSansAddRef(piObjet);
}

bool CServicesValeurVM::vbValide(u16 wType, void* pObjet) {
  if (wType == 138) return pObjet != nullptr && static_cast<CAccesObjetIHM*>(pObjet)->bValide();
  if (wType == CTypeCommun::kTYPE_STRUCTURE_DYN) {
    // A dynamic structure object can be present without memory behind it, so a non-null pointer is
    // not enough: it counts as valid only while pbyGetMemoire gives an address.
    return pObjet != nullptr && static_cast<CObjetStructureDynamique*>(pObjet)->pbyGetMemoire() != nullptr;
  }
  if (wType == kTYPE_PROCEDURE) return pObjet != nullptr && static_cast<CObjetProcedure*>(pObjet)->bEstValide();
  if (wType == 111 || wType == kTYPE_DINO_DYN) return pObjet != nullptr && vbObjetDINOValide(pObjet);
  return CServicesValeur::vbValide(wType, pObjet);
}

void* CServicesValeurVM::vpCreeProcedure(bool bThreadSafe) { return new CObjetProcedure(bThreadSafe ? 1 : 0); }

void* CServicesValeurVM::vpCreeProcedureObjet(IObjetBase* piObjet) {
  // The root-object face of one of this machine's delegates; any other
  // object stands for no procedure the value can hold.
  CDelegue* pclDelegue = piObjet != nullptr ? CDelegue::s_pclDepuisIObjetBase(piObjet) : nullptr;
  if (pclDelegue == nullptr) return nullptr;
  // 0 is the value vpCreeProcedure passes when bThreadSafe is false, so a procedure value made
  // from a delegate is created without that option.
  auto* pcl = new CObjetProcedure(0);
  pcl->SetTraitement(pclDelegue, nullptr);
  return pcl;
}

// Goes the opposite way to vpCreeProcedureObjet: from the procedure value to its delegate, then to
// the delegate's root-object face. A null procedure is left to the base to answer.
IObjetBase* CServicesValeurVM::vpiGetTraitementUnique(void* pProcedure, CXError* pclErreur) {
  if (pProcedure == nullptr) return CServicesValeur::vpiGetTraitementUnique(pProcedure, pclErreur);
  CDelegue* pclDelegue = static_cast<CObjetProcedure*>(pProcedure)->pclGetTraitementUnique(pclErreur);
  return pclDelegue != nullptr ? pclDelegue->vpiGetObjetBase() : nullptr;
}

bool CServicesValeurVM::vbOperationProcedure(void* pProcedure, int nLien, int nOperation, CSLevel* pclNiveau,
                                             CVM* pclVM, CXError* pclErreur) {
  auto* pcl = static_cast<CObjetProcedure*>(pProcedure);
  if (pcl == nullptr) return CServicesValeur::vbOperationProcedure(pProcedure, nLien, nOperation, pclNiveau, pclVM,
                                                                   pclErreur);
  // The procedure run before (36) or after (37) it is made on first need
  // and kept by the procedure value.
  constexpr int kAVANT = 36;
  constexpr int kAPRES = 37;
  // nLien is a link number, not a type word, so 36 and 37 here have nothing to do with the
  // structure and instance types of the same numbers. Any other value leaves pcl on the procedure
  // value itself. With nLien 37 and PROCEDURE_SUPPRIME, for example, the after-procedure is
  // fetched, or made if absent, and the removal applies to it and not to the main value.
  if (nLien == kAVANT) pcl = pcl->pclGetAvant(true);
  else if (nLien == kAPRES) pcl = pcl->pclGetApres(true);
  switch (nOperation) {
    case PROCEDURE_AJOUTE: return pcl->bAjouteTraitement(pclNiveau, pclVM, pclErreur);
    case PROCEDURE_SUPPRIME: return pcl->bSupprimeTraitement(pclNiveau, pclVM, pclErreur);
    // Any operation other than add or remove is an assignment. With an nLien that is neither 36
    // nor 37 it makes the same call as vbAffecteProcedure.
    default: return pcl->bAffecteTraitement(pclNiveau, pclVM, pclErreur);
  }
}

bool CServicesValeurVM::vbAffecteProcedure(void* pProcedure, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  if (pProcedure == nullptr) return CServicesValeur::vbAffecteProcedure(pProcedure, pclNiveau, pclVM, pclErreur);
  return static_cast<CObjetProcedure*>(pProcedure)->bAffecteTraitement(pclNiveau, pclVM, pclErreur);
}

bool CServicesValeurVM::vbGetObjetBase(const unsigned char* pbyValeur, const CTypeCommun& clType,
                                       IObjetBase*& piObjet) {
  // Cleared first so that each path leaves a defined pointer. The return value says whether the
  // kind was handled, not whether there is an object: an empty slot of a pointer kind gives true
  // with piObjet null, so callers must test both.
  piObjet = nullptr;
  switch (clType.wGetTypeMasque()) {
    // 0x25 is 37, so 0x1025 and 0x4025 are the instance type with one more bit set, and all three
    // share the two-pointer slot. A new CObjetClasse is made even when the instance pointer read
    // is null, unlike the pointer kinds below, which then give a null face. The strong reference
    // lets the object keep the instance independently of the slot.
    case 37: case 0x1025: case 0x4025: {
      auto* pclObjet = new CObjetClasse();
      pclObjet->clGetInstance()._SetInstanceClasse(
          static_cast<CInstanceClasse*>(CMemoireKL::s_pLitPointeur(pbyValeur)),
          static_cast<CKLManipClass*>(CMemoireKL::s_pLitPointeur(pbyValeur + sizeof(void*))),
          CManipuleInstance::kREFERENCE_FORTE);
      piObjet = pclObjet;
      return true;
    }
    case CTypeCommun::kTYPE_STRUCTURE_DYN: {
      auto* pcl = static_cast<CObjetStructureDynamique*>(CMemoireKL::s_pLitPointeur(pbyValeur));
      piObjet = pcl != nullptr ? pcl->vpiGetObjetBase() : nullptr;
      return true;
    }
    case 62: {
      auto* pcl = static_cast<CObjetAssociatif*>(CMemoireKL::s_pLitPointeur(pbyValeur));
      piObjet = pcl != nullptr ? pcl->vpiGetObjetBase() : nullptr;
      return true;
    }
    case 113: {
      auto* pcl = static_cast<CObjetConteneur*>(CMemoireKL::s_pLitPointeur(pbyValeur));
      piObjet = pcl != nullptr ? pcl->vpiGetObjetBase() : nullptr;
      return true;
    }
    case CTypeCommun::kTYPE_TABLEAU_DYN: {
      // The array's object face, holding one reference on it.
      auto* pcl = static_cast<CObjetTableau*>(CMemoireKL::s_pLitPointeur(pbyValeur));
      if (pcl != nullptr) {
        // The face takes over a reference instead of adding one, as vbCreeTableauAny shows.
        // Without this call the slot and the face would share a single count, and the array would
        // be released twice.
        pcl->vAddRef();
        piObjet = new CFaceTableauVariant(pcl);
      }
      return true;
    }
    // For an inline structure pbyValeur is the address of the structure's own bytes, not of a
    // pointer to it. The reference object is built over that memory, which is why the const has to
    // be cast away.
    case 36: {
      CKLClass* pcl = pclClasse(clType);
      if (pcl == nullptr || pbyValeur == nullptr) return false;
      CObjetStructureDynamique* pclReference =
          CObjetStructureDynamique::s_pclReferenceStructureStatique(const_cast<unsigned char*>(pbyValeur), pcl);
      piObjet = pclReference->vpiGetObjetBase();
      // Drops the local reference only after the face has been obtained. The face given to the
      // caller must therefore carry a reference of its own, and releasing first could destroy the
      // object before it is asked for one.
      pclReference->vRelease();
      return true;
    }
    default:
      return CServicesValeur::vbGetObjetBase(pbyValeur, clType, piObjet);
  }
}

// ---- Class instances, structures and native objects held by variables -----------------------------------

const wchar_t* CServicesValeurVM::vpszGetNomClasseObjet(u16 wType, void* pObjet) {
  if (wType == 111 || wType == kTYPE_DINO_DYN) return s_pszGetNomClasseDINO(pObjet);
  auto* pclInstance = static_cast<CInstanceClasse*>(pObjet);
  // The state is read through a static call that takes the pointer, and the instance is
  // dereferenced only when it is usable. Swapping the two tests would call a method on an instance
  // not yet known to be usable. vnGetDimensionObjet relies on the same order.
  if (CInstanceClasse::s_eGetEtat(pclInstance) != CInstanceClasse::ETAT_UTILISABLE ||
      pclInstance->pclGetClasse() == nullptr) {
    return nullptr;
  }
  return pclInstance->pclGetClasse()->clGetNom().pszGet();
}

// The meaning of the result depends on the kind: an element count for a native object, the size
// given by the class for an instance. 0 also stands for an instance that is not usable or has no
// class.
int CServicesValeurVM::vnGetDimensionObjet(u16 wType, void* pObjet) {
  if (wType == 111 || wType == kTYPE_DINO_DYN) return s_nGetDimensionDINO(pObjet);
  auto* pclInstance = static_cast<CInstanceClasse*>(pObjet);
  if (CInstanceClasse::s_eGetEtat(pclInstance) != CInstanceClasse::ETAT_UTILISABLE ||
      pclInstance->pclGetClasse() == nullptr) {
    return 0;
  }
  return pclInstance->pclGetClasse()->vnGetSize();
}

bool CServicesValeurVM::vbLibereInstanceDynamique(u16 wType, void* pObjet, CVM* pclVM, CXError*) {
  switch (wType) {
    case 111:
    case kTYPE_DINO_DYN:
      return s_bLibereInstanceDINO(pObjet, pclVM);
    case CTypeCommun::kTYPE_STRUCTURE_DYN:
      static_cast<CObjetStructureDynamique*>(pObjet)->LibereInstanceStructureDynamique(pclVM);
      return true;
    // Any type word not listed above ends here and is cast to CInstanceClasse, so callers must
    // pass only native objects, dynamic structures or class instances.
    default:
      // The language's free: the instance ends for the language whatever
      // other references remain.
      return CKLClass::s_bLibereInstance(static_cast<CInstanceClasse*>(pObjet), CKLClass::kLIBERE_FORCE, pclVM);
  }
}

// Takes one of three paths by type. For 35 the class, even a null one, and the memory go straight
// to the static lookup; for 36 both must be present or the result is null; any other type is read
// as an instance slot. pszNomVariable is used only on the instance path.
CGeneriqueObjet* CServicesValeurVM::vpclGetMembreNomme(unsigned char* pbyMemoire, const CTypeCommun& clType,
                                                       const CNomStandard& clNom, const wchar_t* pszNomVariable,
                                                       CVM* pclVM, CXError* pclErreur) {
  const u16 w = clType.wGetTypeMasque();
  if (w == 35) {
    return CKLClass::pclGetMembreVariableComposee(pclClasse(clType), pbyMemoire, 0, clNom.pszGetNom(), 1, pclVM,
                                                  pclErreur);
  }
  if (w == 36) {
    CKLClass* pcl = pclClasse(clType);
    return pcl != nullptr && pbyMemoire != nullptr ? pcl->pclGetMembre(pbyMemoire, clNom.pszGetNom(), pclVM, pclErreur)
                                                   : nullptr;
  }
  // A class instance: its member through a holder of the instance, as
  // the class the memory's manipulator gives.
  auto* pclInstance = pbyMemoire != nullptr ? static_cast<CInstanceClasse*>(CMemoireKL::s_pLitPointeur(pbyMemoire))
                                            : nullptr;
  // Lives on the stack and is passed by address, so it is valid only for the duration of the call
  // below.
  const CInfoVariable clInfo(pszNomVariable);
  return CKLClass::s_pclCreeSousElementNomme(
      pclInstance,
      pbyMemoire != nullptr ? static_cast<CKLManipClass*>(CMemoireKL::s_pLitPointeur(pbyMemoire + sizeof(void*)))
                            : nullptr,
      clNom, pclVM, pclErreur, &clInfo);
}

bool CServicesValeurVM::vbInitInstance(unsigned char* pby, const CTypeCommun& clType, bool bCree, const wchar_t* pszNom,
                                       const CListeAttributCommun* pclAttributs, ISourceAssociation* piSource,
                                       CVM* pclVM, CXError* pclErreur) {
  CKLClass* pcl = pclClasse(clType);
  // A type without a class is not a failure: even when creation is asked for, the slot becomes an
  // empty reference and the result is true. The reference is made null before the attributes are
  // applied, so that s_InitialiseReference does not work on whatever the memory held before.
  if (!bCree || pcl == nullptr) {
    CKLClass::s_ReferenceDirectNull(pby);
    CKLClass::s_InitialiseReference(pby, pclAttributs);
    return true;
  }
  return pcl->bInitialiseInstance(pby, 1, pszNom, pclAttributs, piSource, pclVM, pclErreur);
}

// Does only the attribute step of the empty path in vbInitInstance. It creates nothing, ignores
// the type, and its result is always true.
bool CServicesValeurVM::vbInitReferenceInstance(unsigned char* pby, const CTypeCommun&,
                                                const CListeAttributCommun* pclAttributs, CVM*, CXError*) {
  CKLClass::s_InitialiseReference(pby, pclAttributs);
  return true;
}

bool CServicesValeurVM::vbCopieInstance(unsigned char* pbyDestination, unsigned char* pbySource, CVM* pclVM,
                                        CXError* pclErreur) {
  auto* pclSource = static_cast<CInstanceClasse*>(CMemoireKL::s_pLitPointeur(pbySource));
  auto* pclDestination = static_cast<CInstanceClasse*>(CMemoireKL::s_pLitPointeur(pbyDestination));
  // The copy goes into an instance that already exists, so both sides must have one. Two null
  // pointers compare equal and give true, as there is nothing to copy; a single null gives false
  // with pclErreur untouched. Use vbReferenceInstance to make the destination designate the
  // source's instance instead.
  if (pclSource == nullptr || pclDestination == nullptr) return pclSource == pclDestination;
  return CKLClass::s_eVerifieCopieInstanceClasse(
             pclDestination, static_cast<CKLManipClass*>(CMemoireKL::s_pLitPointeur(pbyDestination + sizeof(void*))),
             pclSource, static_cast<CKLManipClass*>(CMemoireKL::s_pLitPointeur(pbySource + sizeof(void*))), pclVM,
             pclErreur, nullptr) == CKLClass::COPIE_FAITE;
}

bool CServicesValeurVM::vbReferenceInstance(unsigned char* pbyDestination, const unsigned char* pbySource,
                                            const CTypeCommun& clType, ISourceAssociation* piSource, bool bAvecType,
                                            CVM* pclVM, CXError* pclErreur) {
  // The typed form needs the declared class to check the source against, and can report through
  // pclErreur. The untyped form receives neither the class nor the error, so a false from it comes
  // with no error filled in.
  if (bAvecType) {
    return CKLClass::s_bReferenceInstanceAvecType(
        pbyDestination, pclClasse(clType), piSource, static_cast<CInstanceClasse*>(CMemoireKL::s_pLitPointeur(pbySource)),
        static_cast<CKLManipClass*>(CMemoireKL::s_pLitPointeur(pbySource + sizeof(void*))), pclVM, pclErreur);
  }
  return CKLClass::s_bReferenceInstanceSansType(
      pbyDestination, static_cast<CInstanceClasse*>(CMemoireKL::s_pLitPointeur(pbySource)),
      static_cast<CKLManipClass*>(CMemoireKL::s_pLitPointeur(pbySource + sizeof(void*))), pclVM);
}

int CServicesValeurVM::veSauveDumpDebogage(CDumpBuffer& clBuffer, const unsigned char* pby, const CTypeCommun& clType,
                                           IGestType* piGestType) {
  switch (clType.wGetTypeMasque()) {
    case 35:
    case 36: {
      // The members of the structure held in place, written by its class.
      const unsigned int nDebut = clBuffer.nDebutSection();
      CKLClass* pclStructure = pclClasse(clType);
      const int n = pclStructure != nullptr && pby != nullptr
                        ? pclStructure->veSauveDumpDebogageMembre(clBuffer, pby, piGestType)
                        : 0;
      clBuffer.FinSectionValeur(nDebut);
      return n;
    }
    case 37:
    case CTypeCommun::kTYPE_INSTANCE_DYN:
    case CTypeCommun::kTYPE_INSTANCE_PTR:
      return CMemoireKL::s_eSauveDumpInstance(
          clBuffer, pby != nullptr ? static_cast<CInstanceClasse*>(CMemoireKL::s_pLitPointeur(pby)) : nullptr,
          piGestType);
    case 62:
      return CObjetAssociatif::s_eSauveDumpDebogage(
          clBuffer, pby != nullptr ? static_cast<CObjetAssociatif*>(CMemoireKL::s_pLitPointeur(pby)) : nullptr,
          piGestType);
    // The one case that leaves the switch; the others all return. The code after the switch
    // therefore handles dynamic structures only.
    case CTypeCommun::kTYPE_STRUCTURE_DYN:
      break;
    case 111:
    case kTYPE_DINO_DYN:
      // A native object writes its own record.
      return CObjetDINO::s_eSauveDumpDebogage(
          clBuffer, pby != nullptr ? static_cast<CObjetDINO*>(CMemoireKL::s_pLitPointeur(pby)) : nullptr);
    default:
      return CServicesValeur::veSauveDumpDebogage(clBuffer, pby, clType, piGestType);
  }
  auto* pcl = static_cast<CObjetStructureDynamique*>(CMemoireKL::s_pLitPointeur(pby));
  const unsigned int nDebut = clBuffer.nDebutSection();
  int nResultat = 0;
  // bMarque comes last because it records the structure as met in this dump, and one with no
  // memory or class should not be recorded. It also ends cycles: if structure A has a member that
  // refers back to A, the outer call marks A and writes its members, the inner call finds it
  // marked, and that member becomes an empty section with result 0.
  if (pcl != nullptr && pcl->pbyGetMemoire() != nullptr && pcl->pclGetClasse() != nullptr && clBuffer.bMarque(pcl)) {
    nResultat = pcl->pclGetClasse()->veSauveDumpDebogageMembre(clBuffer, pcl->pbyGetMemoire(), piGestType);
  }
  clBuffer.FinSectionValeur(nDebut);
  return nResultat;
}

// ---- Dynamic values -------------------------------------------------------------------------------------

int CServicesValeurVM::vnGetNbElementAny(const CAny& clValeur) { return CObjetAny::s_nGetNbElement(clValeur); }

CGeneriqueObjet* CServicesValeurVM::vpclGetCollectionMembreAny(CAny& clValeur, CXError* pclErreur) {
  IObjetBase* pi = CObjetAny::s_pclGetCollectionMembre(clValeur, nullptr, pclErreur);
  if (pi == nullptr) return nullptr;
  CGeneriqueObjet* pcl = pi->vpclGetCGeneriqueObjet();
  // The collection's reference is given up only after the value object has been taken from it. The
  // result must hold what it needs by itself, since pi may be gone after this line.
  pi->vRelease();
  return pcl;
}

bool CServicesValeurVM::vbCreeTableauAny(CAny& clValeur, CVM* pclVM, CXError* pclErreur) {
  CObjetTableau* pclTableau = CObjetAny::s_pclCreeTableau(0, pclVM, pclErreur);
  // Nothing has been written to clValeur yet, so on failure the value keeps its former type and
  // content.
  if (pclTableau == nullptr) return false;
  // The face takes over the array's reference; the value its own on the
  // face.
  auto* piFace = new CFaceTableauVariant(pclTableau);
  // The type is set first because pclGetKind then gives the holder for that type, which SetValue
  // fills. The face's count goes from 1 at creation to 2 when the value takes its own reference,
  // and back to 1 at the release below, leaving the value as its sole owner. Without that release
  // the face and its array would never be freed.
  clValeur.__SetType(CObjetAny::kTYPE_TABLEAU_VARIANT, 0);
  clValeur.pclGetKind()->SetValue(static_cast<IObjetBase*>(piFace));
  piFace->vRelease();
  return true;
}

CGeneriqueObjet* CServicesValeurVM::vpclGetSousElementNomAny(CAny& clValeur, const CNomStandard& clNom, CVM* pclVM,
                                                            CXError* pclErreur) {
  return CObjetAny::s_pclGetSousElementNom(clValeur, clNom, pclVM, pclErreur);
}

}  // namespace vj
