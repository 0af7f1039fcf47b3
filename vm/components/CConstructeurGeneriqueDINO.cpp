#include "vm/components/CConstructeurGeneriqueDINO.h"

#include "vm/components/CClasseDINO.h"
#include "vm/components/CManipuleCollection.h"
#include "vm/components/CObjetDINO.h"

namespace vj {

namespace {

// Each adapter is released through its own operation.
void Libere(CGeneriqueConteneur* pcl) {
  if (pcl == nullptr) return;
  if (auto* p = dynamic_cast<CManipuleCollectionBase*>(pcl); p != nullptr) {
    p->vRelease();
  } else if (auto* pT = dynamic_cast<CManipuleTableau*>(pcl); pT != nullptr) {
    pT->vRelease();
  } else if (auto* pK = dynamic_cast<CManipuleTableauCle*>(pcl); pK != nullptr) {
    pK->vRelease();
  } else if (auto* pD = dynamic_cast<CManipuleDictionnaireModifiable*>(pcl); pD != nullptr) {
    pD->vRelease();
  }
}

bool bGenre(const STElementDINO* pcl, int a, int b) { return pcl != nullptr && (pcl->nGenre == a || pcl->nGenre == b); }

}  // namespace

CConstructeurGeneriqueDINO::~CConstructeurGeneriqueDINO() { Libere(m_pclAdaptateur); }

int CConstructeurGeneriqueDINO::_eGardeAdaptateur(CGeneriqueConteneur* pcl) {
  Libere(m_pclAdaptateur);
  m_pclAdaptateur = pcl;
  return pcl != nullptr ? VUE_FAITE : VUE_REFUSEE;
}

int CConstructeurGeneriqueDINO::eObjetDINO(CObjetDINO* pcl) {
  const int nMode = (m_nOptions & kOPTION_NUL_ACCEPTE) != 0 ? CObjetDINO::kMODE_ABSENCE_AUTORISEE : 0;
  const int e = CObjetDINO::s_eVerifieValidite(pcl, nullptr, m_pclErreur, nMode);
  if (e == CObjetDINO::kOBJET_NULL || e == CObjetDINO::kOBJET_LIBERE) return kVUE_NULLE;
  if (e != CObjetDINO::kOBJET_VALIDE) return VUE_REFUSEE;
  return _veObjetDINO(pcl);
}

int CConstructeurGeneriqueCollection::_veObjetDINO(CObjetDINO* pcl) {
  CClasseDINOExec* pclClasse = pcl->vpclGetClasseDINO();
  const STElementDINO* pclAccesseur =
      pclClasse != nullptr ? pclClasse->pclGetAccesseurUneDimensionImplicite(false) : nullptr;
  if (!bGenre(pclAccesseur, 4, 16) && !bGenre(pclAccesseur, 8, 17)) return _eGardeAdaptateur(nullptr);
  return _eGardeAdaptateur(CManipuleAccesseur::s_pclCree(pcl, pclAccesseur, m_pclVM, m_pclErreur));
}

int CConstructeurGeneriqueTableauModifiable::_veObjetDINO(CObjetDINO* pcl) {
  CClasseDINOExec* pclClasse = pcl->vpclGetClasseDINO();
  const STElementDINO* pclAccesseur = pclClasse != nullptr ? pclClasse->pclGetAccesseurDeuxDimensionsImplicite() : nullptr;
  if (!bGenre(pclAccesseur, 5, 18) && !bGenre(pclAccesseur, 9, 19)) return _eGardeAdaptateur(nullptr);
  CGeneriqueConteneur* pclVue = CManipuleAccesseur::s_pclCree(pcl, pclAccesseur, m_pclVM, m_pclErreur);
  // Only a modifiable array serves.
  if (dynamic_cast<CManipuleTableauModifiable*>(pclVue) == nullptr &&
      dynamic_cast<CManipuleTableauCleModifiable*>(pclVue) == nullptr) {
    Libere(pclVue);
    pclVue = nullptr;
  }
  return _eGardeAdaptateur(pclVue);
}

}  // namespace vj
