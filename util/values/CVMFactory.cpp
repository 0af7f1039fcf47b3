#include "util/values/CVMFactory.h"

#include <new>

namespace vj {

CVMFactory::~CVMFactory() {
  for (CVMFBlock* p = m_stPremier.pSuivant; p != nullptr;) {
    CVMFBlock* pSuivant = p->pSuivant;
    delete p;
    p = pSuivant;
  }
}

void CVMFactory::CVMFBlock::Prepare() {
  for (int i = 0; i < kNB_CELLULES; ++i) {
    unsigned char* p = abyCellules + static_cast<std::size_t>(i) * kTAILLE_CELLULE;
    __Lien(p) = i + 1 < kNB_CELLULES ? p + kTAILLE_CELLULE : nullptr;
  }
  pLibre = abyCellules;
  nLibres = kNB_CELLULES;
  bPrepare = true;
}

unsigned char* CVMFactory::CVMFBlock::pAlloc() {
  if (!bPrepare) Prepare();
  CVMFBlock* pBloc = this;
  while (pBloc->nLibres == 0 && pBloc->pSuivant != nullptr) pBloc = pBloc->pSuivant;
  if (pBloc->nLibres == 0) {
    auto* pNouveau = new (std::nothrow) CVMFBlock;
    if (pNouveau == nullptr) return nullptr;
    pNouveau->Prepare();
    pBloc->pSuivant = pNouveau;
    pBloc = pNouveau;
  }
  unsigned char* pCellule = pBloc->pLibre;
  pBloc->pLibre = __Lien(pCellule);
  --pBloc->nLibres;
  return pCellule;
}

bool CVMFactory::CVMFBlock::Free(unsigned char* pCellule) {
  CVMFBlock* pBloc = this;
  while (pBloc != nullptr &&
         (pCellule < pBloc->abyCellules || pCellule >= pBloc->abyCellules + sizeof pBloc->abyCellules)) {
    pBloc = pBloc->pSuivant;
  }
  if (pBloc == nullptr) return false;
  // The start of its cell.
  pCellule = pBloc->abyCellules + static_cast<std::size_t>(pCellule - pBloc->abyCellules) / kTAILLE_CELLULE * kTAILLE_CELLULE;
  __Lien(pCellule) = pBloc->pLibre;
  pBloc->pLibre = pCellule;
  ++pBloc->nLibres;
  for (CVMFBlock* p = this; p->pSuivant != nullptr;) {
    CVMFBlock* pVide = p->pSuivant;
    if (pVide->nLibres != kNB_CELLULES) {
      p = pVide;
      continue;
    }
    p->pSuivant = pVide->pSuivant;
    delete pVide;
  }
  return true;
}

IDecimal* CVMFactory::piCreeDecimal(const IDecimal* piModele) {
  unsigned char* pCellule = nullptr;
  {
    const std::lock_guard<std::mutex> verrou(m_mutex);
    pCellule = m_stPremier.pAlloc();
    if (pCellule == nullptr) return nullptr;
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
  if (m_stPremier.Free(pCellule)) --m_nUtilises;
}

}  // namespace vj
