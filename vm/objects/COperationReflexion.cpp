/*
 * Implements the reflection visitors that build a type definition or test whether a property
 * exists. A class passes through the context check before its handler runs, and the handlers leave
 * their outcome in a result code or an answer. The definition builder holds one counted reference,
 * replaced through a single setter, and its final getter turns most failed outcomes into an empty
 * definition. The caller therefore runs the operation first and reads the result afterwards.
 */
#include "vm/objects/COperationReflexion.h"

#include "util/errors/CXError.h"
#include "vm/Source/CVM.h"
#include "vm/arrays/CDefinitionTypeConteneur.h"
#include "vm/arrays/CObjetConteneur.h"
#include "vm/classes/CClassElem.h"
#include "vm/classes/CKLClass.h"
#include "vm/components/CClasseDINO.h"
#include "vm/components/CGestComposante.h"
#include "vm/components/ILangagePropriete.h"
#include "vm/objects/CAccesObjetIHM.h"
#include "vm/types/CConteneurCommun.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/objects/CObjetDefinitionType.h"
#include "vm/types/CMemoireKL.h"

namespace vj {

namespace {

constexpr unsigned int kERREUR_PAS_DE_DEFINITION = 3310;
constexpr unsigned int kERREUR_PAS_ALLOUE = 3311;
constexpr u32 kCAPACITE_LECTURE = 8;
constexpr u32 kCAPACITE_ECRITURE = 4;

}  // namespace

// Null until installed; until then a class gives no definition here and the result code goes back
// to 0.
CConstructeurDefinitionType::PFN_pclDefinitionClasse CConstructeurDefinitionType::ms_pfnDefinitionClasse = nullptr;

bool COperationReflexion::__bAutoriseContexte(CContexteExecution* pclContexte) {
  // Without a machine every context is refused, since there is nothing to compare with.
  if (m_pclVM != nullptr && pclContexte == m_pclVM->pclGetContexteExecution()) return true;
  _vContexteInterdit();
  return false;
}

void COperationReflexion::OperationClasse(CKLClass* pclClasse) {
  // A null class leaves the result code as it was; it does not count as a refused context.
  if (pclClasse == nullptr) return;
  if (!__bAutoriseContexte(pclClasse->vpclGetContexteExecution())) return;
  _vOperationClasse(pclClasse);
}

CConstructeurDefinitionType::~CConstructeurDefinitionType() {
  if (m_pclDefinition != nullptr) m_pclDefinition->vRelease();
}

void CConstructeurDefinitionType::SetDefinition(CObjetDefinitionType* pclDefinition) {
  // The new reference is taken before the old one is dropped, so setting the object already held
  // cannot destroy it in between.
  if (pclDefinition != nullptr) pclDefinition->vAddRef();
  if (m_pclDefinition != nullptr) m_pclDefinition->vRelease();
  m_pclDefinition = pclDefinition;
  m_eResultat = pclDefinition != nullptr ? DEFINITION : RIEN;
}

void CConstructeurDefinitionType::SetVide() {
  CObjetDefinitionType* pcl = CObjetDefinitionType::s_pclCree(nullptr);
  SetDefinition(pcl);
  // Gives back the creation's reference: creation counts 1, SetDefinition makes it 2, and this
  // leaves the 1 held by the visitor.
  if (pcl != nullptr) pcl->vRelease();
  // Forced because SetDefinition would leave code 0 if the creation gave null.
  m_eResultat = DEFINITION;
}

void CConstructeurDefinitionType::vOperationTypeNatif(const CTypeCommun& clType) {
  CMemoireKL::ConstruitDefinitionTypeNatif(*this, clType);
}

void CConstructeurDefinitionType::_vOperationClasse(CKLClass* pclClasse) {
  // The installed function must return a reference that the caller owns, as it is released below
  // once SetDefinition has taken its own. The native class and container handlers release nothing,
  // because they only borrow the object.
  CObjetDefinitionType* pcl = ms_pfnDefinitionClasse != nullptr ? ms_pfnDefinitionClasse(pclClasse) : nullptr;
  SetDefinition(pcl);
  if (pcl != nullptr) pcl->vRelease();
}

void CConstructeurDefinitionType::vOperationDINO(CClasseDINOExec* pclClasse) {
  // The object the native class keeps for itself.
  if (pclClasse != nullptr) SetDefinition(pclClasse->pclGetObjetDefinition());
}

void CConstructeurDefinitionType::vOperationConteneur(CObjetConteneur* pclConteneur) {
  SetDefinition(pclConteneur != nullptr ? pclConteneur->vpclGetDefinitionType() : nullptr);
}

void CConstructeurDefinitionType::vOperationDescriptionConteneur(CConteneurCommun* pclDescription) {
  SetDefinition(pclDescription != nullptr
                    ? CDefinitionTypeConteneur::s_pclGetDefinitionType(pclDescription->vnGetGenreConteneur())
                    : nullptr);
}

void CProprieteExiste::_vOperationClasse(CKLClass* pclClasse) {
  if (pclClasse == nullptr) return;
  const CInfoProprieteBase* pcl =
      pclClasse->pclGetInfoProprieteStandard(m_clNom.pszGetNomStandard(), nullptr, nullptr, nullptr);
  // A property found with the global flag answers 0, the same as one not found.
  m_dwReponse = pcl != nullptr && (pcl->nAcces & accespoo::kGLOBAL) == 0 ? 1 : 0;
}

void CProprieteExiste::vOperationChamp(const CAccesObjetIHM* pclChamp) {
  if (pclChamp == nullptr) return;
  auto* pcl = const_cast<CAccesObjetIHM*>(pclChamp);
  ILangageProprieteGenerique* pi = CGestComposante::s_clGet().piGetGenericProperty(m_clNom.pszGetNom());
  ILangagePropriete* piPropriete =
      pi != nullptr ? pi->vpiGetPropertyFamille(static_cast<eFAMILLEPROP>(pcl->veGetPropType())) : nullptr;
  // Returns without writing the answer, so a value put there by SetReponse or by an earlier
  // operation survives.
  if (piPropriete == nullptr) return;
  const auto nType = static_cast<unsigned short>(pcl->vnGetTypeChamp());
  // Readable only gives 8, writable only 4, both 12. A property found with neither capability
  // gives 0 and so reads as not existing.
  const u32 dwCapacite = (piPropriete->vbCanReadElement(nType) ? kCAPACITE_LECTURE : 0u) |
                         (piPropriete->vbCanWriteElement(nType) ? kCAPACITE_ECRITURE : 0u);
  m_dwReponse = dwCapacite & (kCAPACITE_LECTURE | kCAPACITE_ECRITURE);
}

CObjetDefinitionType* CConstructeurDefinitionType::pclGetDefinition(EReference eReference, EErreur eErreur) {
  switch (m_eResultat) {
    case DEFINITION:
      break;
    case ERREUR:
      return nullptr;
    // Also reached by a refused context, which gets the same error number as an operation that did
    // nothing. The result code is not changed, so a further call builds another empty definition
    // and releases the one held; a pointer obtained without a reference must not be kept across
    // calls.
    default: {
      if (m_pclErreur != nullptr) {
        m_pclErreur->SetUserError(&gstMyModuleInfo0,
                                  m_eResultat == PAS_ALLOUE ? kERREUR_PAS_ALLOUE : kERREUR_PAS_DE_DEFINITION);
      }
      CObjetDefinitionType* pcl = CObjetDefinitionType::s_pclCree(nullptr);
      if (m_pclDefinition != nullptr) m_pclDefinition->vRelease();
      m_pclDefinition = pcl;  // the creation's reference
      // Clears the error object only after the number was set, so with EFFACE_ERREUR the caller
      // sees the empty definition and no error.
      if (eErreur == EFFACE_ERREUR && m_pclErreur != nullptr) m_pclErreur->RAZ();
      break;
    }
  }
  // Without the extra reference the caller only borrows the object, which the visitor's destructor
  // releases.
  if (m_pclDefinition != nullptr && eReference == AVEC_REFERENCE) m_pclDefinition->vAddRef();
  return m_pclDefinition;
}

}  // namespace vj
