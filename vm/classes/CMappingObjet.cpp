#include "vm/classes/CMappingObjet.h"

namespace vj {

CLiaisonMappingObjet::CLiaisonMappingObjet(CMembreMappingObjet* pclSource, CMembreMappingObjet* pclDestination)
    : m_pclSource(pclSource), m_pclDestination(pclDestination) {
  if (m_pclSource != nullptr) m_pclSource->AddRef();
  if (m_pclDestination != nullptr) m_pclDestination->AddRef();
}

CLiaisonMappingObjet::~CLiaisonMappingObjet() {
  if (m_pclSource != nullptr) m_pclSource->Release();
  if (m_pclDestination != nullptr) m_pclDestination->Release();
}

CDescriptionMappingObjet* CManagerMappingObjet::pclCherche(CElementConstructionMappingObjet& clSource,
                                                           CElementConstructionMappingObjet& clDestination) {
  for (const auto& pcl : m_tab) {
    if (clSource.vbMemeElement(pcl->clGetSource()) && clDestination.vbMemeElement(pcl->clGetDestination())) {
      return pcl.get();
    }
  }
  return nullptr;
}

CDescriptionMappingObjet* CManagerMappingObjet::pclAjoute(std::unique_ptr<CDescriptionMappingObjet> pcl) {
  m_tab.push_back(std::move(pcl));
  return m_tab.back().get();
}

int CManagerMappingObjet::eConstruitOperation(COperationMappingObjet& clOperation,
                                              CElementConstructionMappingObjet& clSource,
                                              CElementConstructionMappingObjet& clDestination) {
  if (CDescriptionMappingObjet* pcl = pclCherche(clSource, clDestination); pcl != nullptr) {
    for (const auto& pclLiaison : pcl->tabGetLiaison()) {
      if (!pclLiaison->pclGetSource()->vbReinitialise(clOperation) ||
          !pclLiaison->pclGetDestination()->vbReinitialise(clOperation)) {
        return CElementConstructionMappingObjet::kDESCRIPTION_ECHEC;
      }
    }
    clOperation.m_pclDescription = pcl;
    return CElementConstructionMappingObjet::kDESCRIPTION_FAITE;
  }
  return clDestination.veConstruitDescription(clOperation, *this, clSource);
}

bool COperationMappingObjet::bExecute() {
  if (m_pclDescription == nullptr) return false;
  for (const auto& pcl : m_pclDescription->tabGetLiaison()) {
    const int e = pcl->pclGetDestination()->veAffecteDestination(*this, *pcl->pclGetSource());
    if (e != CMembreMappingObjet::kFAIT && e != CMembreMappingObjet::kABSENT) return false;
  }
  return true;
}

}  // namespace vj
