// References to class instances held in typed memory (a member, variable or
// element of type 37):
//
//   offset  size  field
//   0       8     instance (CInstanceClasse*), or null
//   8       8     manipulator node of the declared class, or null
//   16      4     options: bit 0 dynamic, bit 1 owns the object, bit 2
//                 associated with the owner object, bit 3 associated with
//                 an interface element
//
// A reference adds one to the instance's total count; one without bit 0
// also to its owning count. The creation of an instance into a reference,
// the stores with and without a class check, and the invalid placeholder
// that a store of an unrelated instance leaves.
#include <cstring>
#include <string>

#include "util/errors/CXError.h"
#include "vm/Source/CVM.h"
#include "vm/classes/CKLClass.h"
#include "vm/code/CCodeExec.h"
#include "vm/module/ErrorDef0.h"
#include "vm/types/CAttributCommun.h"
#include "vm/types/CMemoireKL.h"
#include "vm/variables/CInstanceClasse.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

constexpr std::size_t kOFFSET_NOEUD = sizeof(void*);
constexpr std::size_t kOFFSET_OPTIONS = 2 * sizeof(void*);
constexpr unsigned int kATTRIBUT_DYNAMIQUE = 6;
constexpr unsigned int kATTRIBUT_PROPRIETAIRE = 18;
constexpr unsigned int kATTRIBUT_ASSOCIE_OBJET = 32;
constexpr unsigned int kATTRIBUT_ASSOCIE_IHM = 33;
constexpr unsigned int kMESSAGE_LIGNE = 6691;

bool bInvalide(const CInstanceClasse* pcl) {
  return pcl == nullptr || (pcl->dwGetEtat() & (CInstanceClasse::kETAT_DETRUIT | CInstanceClasse::kETAT_ERREUR)) != 0;
}

// The association a reference's options ask for.
bool bAssocie(CInstanceClasse* pclInstance, u32 nOptions, ISourceAssociation* piSource, CXError* pclErreur) {
  if ((nOptions & CKLClass::kREFERENCE_ASSOCIEE_OBJET) != 0) return pclInstance->bAjouteObjetAssocie(piSource, pclErreur);
  if ((nOptions & CKLClass::kREFERENCE_ASSOCIEE_IHM) != 0) return pclInstance->bAssocieElementIHM(piSource, pclErreur);
  return true;
}

}  // namespace

// ---- Options from attributes -------------------------------------------------------------------

bool CConstruitOptionInstance::vbExecuteOperation(int, CAttributCommun* pcl) {
  if (pcl == nullptr) return true;
  switch (static_cast<unsigned int>(pcl->veGetTypeAttribut())) {
    case kATTRIBUT_ASSOCIE_IHM:
      m_nOptions |= CKLClass::kREFERENCE_ASSOCIEE_IHM;
      break;
    case kATTRIBUT_ASSOCIE_OBJET:
      m_nOptions |= CKLClass::kREFERENCE_ASSOCIEE_OBJET;
      break;
    case kATTRIBUT_PROPRIETAIRE:
      m_nOptions |= CKLClass::kREFERENCE_PROPRIETAIRE;
      break;
    default:
      break;
  }
  return true;
}

bool CConstruitOptionInstanceDynamique::vbExecuteOperation(int, CAttributCommun* pcl) {
  if (pcl == nullptr) return true;
  switch (static_cast<unsigned int>(pcl->veGetTypeAttribut())) {
    case kATTRIBUT_ASSOCIE_IHM:
      m_nOptions |= CKLClass::kREFERENCE_ASSOCIEE_IHM;
      break;
    case kATTRIBUT_ASSOCIE_OBJET:
      m_nOptions |= CKLClass::kREFERENCE_ASSOCIEE_OBJET;
      break;
    case kATTRIBUT_DYNAMIQUE:
      m_nOptions |= CKLClass::kREFERENCE_DYNAMIQUE;
      break;
    default:
      break;
  }
  return true;
}

u32 CKLClass::s_nGetOptionsReference(const unsigned char* pbyReference) {
  u32 n = 0;
  if (pbyReference != nullptr) std::memcpy(&n, pbyReference + kOFFSET_OPTIONS, sizeof n);
  return n;
}

void CKLClass::s_SetOptionsReference(unsigned char* pbyReference, u32 nOptions) {
  std::memcpy(pbyReference + kOFFSET_OPTIONS, &nOptions, sizeof nOptions);
}

void CKLClass::s_InitialiseReference(unsigned char* pbyReference, const CListeAttributCommun* pclAttributs) {
  CConstruitOptionInstanceDynamique cl;
  if (pclAttributs != nullptr) pclAttributs->bParcours(cl);
  s_SetOptionsReference(pbyReference, cl.nGetOptions());
}

// ---- Creation into a reference -----------------------------------------------------------------

bool CKLClass::bInitialiseInstance(unsigned char* pbyReference, signed char bConstructeur, const wchar_t* pszNom,
                                   const CListeAttributCommun* pclAttributs, ISourceAssociation* piSource, CVM* pclVM,
                                   CXError* pclErreur) {
  // 1. The options.
  CConstruitOptionInstance clOptions(CVM::ms_bForceDestructeurObjetNonDynamique.load());
  if (pclAttributs != nullptr) pclAttributs->bParcours(clOptions);
  const u32 nOptions = clOptions.nGetOptions();
  s_SetOptionsReference(pbyReference, nOptions);
  // 2. The instance, then its constructor.
  CInstanceClasse* pcl = pclInitInstance(1, pszNom, pclVM, pclErreur);
  if (pcl == nullptr) return false;
  if (bConstructeur != 0 && pclVM != nullptr && pclGetConstructeur() != nullptr && !pclVM->bConstructeur(pcl)) {
    if (pclErreur != nullptr && pclErreur != pclVM->pclGetErreur()) pclErreur->Copy(pclVM->pclGetErreur());
    s_bLibereInstance(pcl, kLIBERE_FORCE, pclVM);
    return false;
  }
  // 3.
  CMemoireKL::s_EcritPointeur(pbyReference, pcl);
  CMemoireKL::s_EcritPointeur(pbyReference + kOFFSET_NOEUD, pclGetManipulateur());
  // 4.
  return bAssocie(pcl, nOptions, piSource, pclErreur);
}

// ---- Stores --------------------------------------------------------------------------------------

bool CKLClass::s_bReferenceDirectInstance(unsigned char* pbyReference, ISourceAssociation* piSource,
                                          CInstanceClasse* pclInstance, CKLManipClass* pclManipulateur,
                                          CXError* pclErreur) {
  CMemoireKL::s_EcritPointeur(pbyReference, pclInstance);
  CMemoireKL::s_EcritPointeur(pbyReference + kOFFSET_NOEUD, pclManipulateur);
  if (pclInstance == nullptr) return true;
  return bAssocie(pclInstance, s_nGetOptionsReference(pbyReference), piSource, pclErreur);
}

namespace {
// One more reference of the kind the options say.
void Compte(CInstanceClasse* pcl, u32 nOptions) {
  if ((nOptions & CKLClass::kREFERENCE_DYNAMIQUE) != 0) {
    pcl->AjouteReferenceFaible();
  } else {
    pcl->AjouteReference();
  }
}
}  // namespace

CInstanceClasse* CKLClass::s_pclCreeInstanceInvalide(const wchar_t* pszClasse, CVM* pclVM) {
  auto* pcl = new (std::size_t{0}) CInstanceClasse(nullptr, 1);
  pcl->SetEtat(CInstanceClasse::kETAT_ERREUR);
  CXError* pclErreur = pcl->pclGetErreur();
  if (pclErreur == nullptr) return pcl;
  pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_CLASSE_INCOMPATIBLE, pszClasse != nullptr ? pszClasse : L"",
                          L"");
  CCodeExec* pclFrame = pclVM != nullptr ? pclVM->pclGetCodeExec() : nullptr;
  if (pclFrame != nullptr) {
    pclFrame->vLoadDebugInfo();
    const std::wstring sLigne = std::to_wstring(pclFrame->vnGetLigneCourante(true) + 1);
    const wchar_t* pszLibelle = pclFrame->vpszGetLibelle();
    pclErreur->AddUserMessageFirst(&gstMyModuleInfo0, kMESSAGE_LIGNE, sLigne.c_str(),
                                   pszLibelle != nullptr ? pszLibelle : L"");
  }
  return pcl;
}

bool CKLClass::s_bReferenceInstanceAvecType(unsigned char* pbyReference, CKLClass* pclDeclaree,
                                            ISourceAssociation* piSource, CInstanceClasse* pclInstance,
                                            CKLManipClass* pclManipulateur, CVM* pclVM, CXError* pclErreur) {
  const u32 nOptions = s_nGetOptionsReference(pbyReference);
  auto* pclAncienne = static_cast<CInstanceClasse*>(CMemoireKL::s_pLitPointeur(pbyReference));
  // 1. A reference that owns its object.
  if ((nOptions & kREFERENCE_PROPRIETAIRE) != 0) {
    if (!bInvalide(pclInstance)) {
      if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_REFERENCE_PROPRIETAIRE);
      return false;
    }
    s_ReferenceDirectNull(pbyReference);
    if (pclAncienne != nullptr) s_bLibereInstance(pclAncienne, kLIBERE_FORCE, pclVM);
    return true;
  }
  // 2. The current reference lets go.
  if (pclInstance == pclAncienne && pclInstance != nullptr) {
    // The same instance: it keeps its reference.
    CKLManipClass* pclNoeud =
        pclManipulateur != nullptr && pclDeclaree != nullptr ? pclManipulateur->pclGetManipClasseBase(pclDeclaree) : nullptr;
    if (pclNoeud != nullptr) CMemoireKL::s_EcritPointeur(pbyReference + kOFFSET_NOEUD, pclNoeud);
    return true;
  }
  s_ReferenceDirectNull(pbyReference);
  if (pclAncienne != nullptr && !s_bLibereReferenceInstance(pclAncienne, nOptions, piSource, pclVM)) return false;
  if (bInvalide(pclInstance)) return true;
  // 3. The declared class's node in the new instance's hierarchy.
  CKLManipClass* pclNoeud = nullptr;
  if (pclDeclaree == nullptr) {
    pclNoeud = pclManipulateur;
  } else {
    if (pclManipulateur != nullptr) pclNoeud = pclManipulateur->pclGetManipClasseBase(pclDeclaree);
    if ((pclNoeud == nullptr || pclNoeud->pclGetClasse() == nullptr) && pclInstance->pclGetClasse() != nullptr) {
      pclNoeud = pclInstance->pclGetClasse()->pclGetManipulateur()->pclGetManipClasseBase(pclDeclaree);
    }
    if (pclNoeud != nullptr && pclNoeud->pclGetClasse() == nullptr) pclNoeud = nullptr;
  }
  if (pclNoeud != nullptr || pclDeclaree == nullptr) {
    // 4.
    Compte(pclInstance, nOptions);
    CMemoireKL::s_EcritPointeur(pbyReference, pclInstance);
    CMemoireKL::s_EcritPointeur(pbyReference + kOFFSET_NOEUD, pclNoeud);
    return bAssocie(pclInstance, nOptions, piSource, pclErreur);
  }
  // 5. Not of the declared class: a placeholder that reports when used.
  CKLClass* pclClasse = pclInstance->pclGetClasse();
  CInstanceClasse* pclInvalide =
      s_pclCreeInstanceInvalide(pclClasse != nullptr ? pclClasse->clGetNom().pszGet() : L"", pclVM);
  if ((nOptions & kREFERENCE_DYNAMIQUE) != 0) pclInvalide->nRetireReferenceLangage();
  CMemoireKL::s_EcritPointeur(pbyReference, pclInvalide);
  CMemoireKL::s_EcritPointeur(pbyReference + kOFFSET_NOEUD, nullptr);
  return true;
}

}  // namespace vj
