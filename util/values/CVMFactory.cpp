#include "util/values/CVMFactory.h"

#include <new>

namespace vj {

CVMFactory::~CVMFactory() {
  for (STBloc* p = m_stPremier.pSuivant; p != nullptr;) {
    STBloc* pSuivant = p->pSuivant;
    delete p;
    p = pSuivant;
  }
}

void CVMFactory::__Prepare(STBloc& st) {
  // Free cells chained in address order.
  for (int i = 0; i < kNB_CELLULES; ++i) {
    unsigned char* p = st.abyCellules + static_cast<std::size_t>(i) * kTAILLE_CELLULE;
    __Lien(p) = i + 1 < kNB_CELLULES ? p + kTAILLE_CELLULE : nullptr;
  }
  st.pLibre = st.abyCellules;
  st.nLibres = kNB_CELLULES;
  st.bPrepare = true;
}

IDecimal* CVMFactory::piCreeDecimal(const IDecimal* piModele) {
  unsigned char* pCellule = nullptr;
  {
    const std::lock_guard<std::mutex> verrou(m_mutex);
    if (!m_stPremier.bPrepare) __Prepare(m_stPremier);
    STBloc* pBloc = &m_stPremier;
    while (pBloc->nLibres == 0 && pBloc->pSuivant != nullptr) pBloc = pBloc->pSuivant;
    if (pBloc->nLibres == 0) {
      auto* pNouveau = new (std::nothrow) STBloc;
      if (pNouveau == nullptr) return nullptr;
      __Prepare(*pNouveau);
      pBloc->pSuivant = pNouveau;
      pBloc = pNouveau;
    }
    pCellule = pBloc->pLibre;
    pBloc->pLibre = __Lien(pCellule);
    --pBloc->nLibres;
    ++m_nUtilises;
  }
  auto* pcl = ::new (pCellule) CDecimal(CDecimal::kPRECISION_MAX, 0);
  if (piModele != nullptr) pcl->Set(piModele);
  return pcl;
}

void CVMFactory::LibereDecimal(IDecimal* pi) {
  if (pi == nullptr) return;
  auto* pCellule = reinterpret_cast<unsigned char*>(static_cast<CDecimal*>(pi));
  const std::lock_guard<std::mutex> verrou(m_mutex);
  for (STBloc *pPrecedent = nullptr, *pBloc = &m_stPremier; pBloc != nullptr;
       pPrecedent = pBloc, pBloc = pBloc->pSuivant) {
    if (pCellule < pBloc->abyCellules || pCellule >= pBloc->abyCellules + sizeof pBloc->abyCellules) continue;
    __Lien(pCellule) = pBloc->pLibre;
    pBloc->pLibre = pCellule;
    ++pBloc->nLibres;
    --m_nUtilises;
    if (pPrecedent != nullptr && pBloc->nLibres == kNB_CELLULES) {
      pPrecedent->pSuivant = pBloc->pSuivant;
      delete pBloc;
    }
    return;
  }
}

}  // namespace vj
