/*
 * Gathers one record per set, found by the set's address, so asking twice for the same set gives
 * the same record. Records stand in the order their sets were first requested, and initialisation
 * follows that order.
 */
#include "vm/context/CChargeClasseCollection.h"

#include "vm/context/CContexteExecution.h"
#include "vm/context/CEnsembleBase.h"

namespace vj {

bool CChargeClasseCollectionEnsemble::bInitialiseClasse(CThread* pclThread, CXError* pclErreur) {
  CContexteExecution* pcl = m_pclEnsemble != nullptr ? m_pclEnsemble->pclGetContexte() : nullptr;
  return pcl != nullptr && pcl->bInitialiseClasse(this, pclThread, pclErreur);
}

bool CChargeClasseCollectionEnsemble::bInitialiseCollection(CThread* pclThread, CXError* pclErreur) {
  CContexteExecution* pcl = m_pclEnsemble != nullptr ? m_pclEnsemble->pclGetContexte() : nullptr;
  return pcl != nullptr && pcl->bInitialiseCollection(this, pclThread, pclErreur);
}

CChargeClasseCollectionEnsemble* CChargeClasseCollection::pclGetEnsemble(CEnsembleBase* pclEnsemble, bool bCree) {
  for (auto& p : m_tabEnsemble) {
    if (p->pclGetEnsemble() == pclEnsemble) return p.get();
  }
  if (!bCree) return nullptr;
  // The vector holds pointers to records, so a record handed out earlier stays valid when the
  // vector grows.
  m_tabEnsemble.push_back(std::make_unique<CChargeClasseCollectionEnsemble>(pclEnsemble));
  return m_tabEnsemble.back().get();
}

// A failure in the first pass means no collection is initialised at all; records already handled
// are not undone here.
bool CChargeClasseCollection::bInitialiseClasseCollection(CThread* pclThread, CXError* pclErreur) {
  for (auto& p : m_tabEnsemble) {
    if (!p->bInitialiseClasse(pclThread, pclErreur)) return false;
  }
  for (auto& p : m_tabEnsemble) {
    if (!p->bInitialiseCollection(pclThread, pclErreur)) return false;
  }
  return true;
}

}  // namespace vj
