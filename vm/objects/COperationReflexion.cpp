#include "vm/objects/COperationReflexion.h"

#include "util/errors/CXError.h"
#include "vm/Source/CVM.h"
#include "vm/classes/CKLClass.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/objects/CObjetDefinitionType.h"
#include "vm/types/CMemoireKL.h"

namespace vj {

namespace {

constexpr unsigned int kERREUR_PAS_DE_DEFINITION = 3310;
constexpr unsigned int kERREUR_PAS_ALLOUE = 3311;

}  // namespace

CConstructeurDefinitionType::PFN_pclDefinitionClasse CConstructeurDefinitionType::ms_pfnDefinitionClasse = nullptr;

bool COperationReflexion::__bAutoriseContexte(CContexteExecution* pclContexte) {
  if (m_pclVM != nullptr && pclContexte == m_pclVM->pclGetContexteExecution()) return true;
  _vContexteInterdit();
  return false;
}

void COperationReflexion::OperationClasse(CKLClass* pclClasse) {
  if (pclClasse == nullptr) return;
  if (!__bAutoriseContexte(pclClasse->vpclGetContexteExecution())) return;
  _vOperationClasse(pclClasse);
}

CConstructeurDefinitionType::~CConstructeurDefinitionType() {
  if (m_pclDefinition != nullptr) m_pclDefinition->vRelease();
}

void CConstructeurDefinitionType::SetDefinition(CObjetDefinitionType* pclDefinition) {
  if (pclDefinition != nullptr) pclDefinition->vAddRef();
  if (m_pclDefinition != nullptr) m_pclDefinition->vRelease();
  m_pclDefinition = pclDefinition;
  m_eResultat = pclDefinition != nullptr ? DEFINITION : RIEN;
}

void CConstructeurDefinitionType::SetVide() {
  CObjetDefinitionType* pcl = CObjetDefinitionType::s_pclCree(nullptr);
  SetDefinition(pcl);
  if (pcl != nullptr) pcl->vRelease();
  m_eResultat = DEFINITION;
}

void CConstructeurDefinitionType::vOperationTypeNatif(const CTypeCommun& clType) {
  CMemoireKL::ConstruitDefinitionTypeNatif(*this, clType);
}

void CConstructeurDefinitionType::_vOperationClasse(CKLClass* pclClasse) {
  CObjetDefinitionType* pcl = ms_pfnDefinitionClasse != nullptr ? ms_pfnDefinitionClasse(pclClasse) : nullptr;
  SetDefinition(pcl);
  if (pcl != nullptr) pcl->vRelease();
}

CObjetDefinitionType* CConstructeurDefinitionType::pclGetDefinition(EReference eReference, EErreur eErreur) {
  switch (m_eResultat) {
    case DEFINITION:
      break;
    case ERREUR:
      return nullptr;
    default: {
      if (m_pclErreur != nullptr) {
        m_pclErreur->SetUserError(&gstMyModuleInfo0,
                                  m_eResultat == PAS_ALLOUE ? kERREUR_PAS_ALLOUE : kERREUR_PAS_DE_DEFINITION);
      }
      CObjetDefinitionType* pcl = CObjetDefinitionType::s_pclCree(nullptr);
      if (m_pclDefinition != nullptr) m_pclDefinition->vRelease();
      m_pclDefinition = pcl;  // the creation's reference
      if (eErreur == EFFACE_ERREUR && m_pclErreur != nullptr) m_pclErreur->RAZ();
      break;
    }
  }
  if (m_pclDefinition != nullptr && eReference == AVEC_REFERENCE) m_pclDefinition->vAddRef();
  return m_pclDefinition;
}

}  // namespace vj
