/*
 * Hands out and takes back decimals in fixed-size cells, with one mutex around the block
 * bookkeeping. A request tries the first block, held in the object, then the head of a list of
 * other blocks with a free cell, and allocates a new block only when both have none. A returned
 * cell finds its block through an array sorted by address. Full blocks stay in that array but not
 * in the list, so a block's free count decides when it joins or leaves the list.
 */
#include "util/values/CVMFactory.h"

#include <cstring>
#include <new>

#include "util/platform/XMalloc.h"

namespace vj {

CVMFactory::~CVMFactory() {
  // Walks the array, not the list, because full blocks are absent from the list.
  for (u32 i = 0; i < m_nBlocs; ++i) delete m_ppBlocs[i];
  XMALLOC_Del_(m_ppBlocs);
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

unsigned char* CVMFactory::CVMFBlock::pPrend() {
  unsigned char* pCellule = pLibre;
  pLibre = __Lien(pCellule);
  --nLibres;
  return pCellule;
}

// Rounds p down to the start of its cell: an offset of 70 gives 70 / 32 * 32 = 64. The cell goes
// to the head of the chain, so it is the next one taken.
void CVMFactory::CVMFBlock::Rend(unsigned char* p) {
  // The start of its cell.
  unsigned char* pCellule =
      abyCellules + static_cast<std::size_t>(p - abyCellules) / kTAILLE_CELLULE * kTAILLE_CELLULE;
  __Lien(pCellule) = pLibre;
  pLibre = pCellule;
  ++nLibres;
}

void CVMFactory::__Accroche(CVMFBlock* pBloc) {
  pBloc->pPrecedent = nullptr;
  pBloc->pSuivant = m_pAvecLibres;
  if (m_pAvecLibres != nullptr) m_pAvecLibres->pPrecedent = pBloc;
  m_pAvecLibres = pBloc;
}

void CVMFactory::__Decroche(CVMFBlock* pBloc) {
  if (pBloc->pPrecedent != nullptr) {
    pBloc->pPrecedent->pSuivant = pBloc->pSuivant;
  } else {
    m_pAvecLibres = pBloc->pSuivant;
  }
  if (pBloc->pSuivant != nullptr) pBloc->pSuivant->pPrecedent = pBloc->pPrecedent;
  pBloc->pSuivant = nullptr;
  pBloc->pPrecedent = nullptr;
}

// Binary search for an upper bound: with cells starting at 0x1000 and 0x3000, p = 0x3020 gives 2,
// so only the block at index 1 can hold p. A result of 0 means p lies below them all.
u32 CVMFactory::__nApres(const unsigned char* p) const {
  u32 nBas = 0, nHaut = m_nBlocs;
  while (nBas < nHaut) {
    const u32 nMilieu = nBas + (nHaut - nBas) / 2;
    if (m_ppBlocs[nMilieu]->abyCellules <= p) {
      nBas = nMilieu + 1;
    } else {
      nHaut = nMilieu;
    }
  }
  return nBas;
}

bool CVMFactory::__bAjouteBloc(CVMFBlock* pBloc) {
  if (m_nBlocs == m_nCapaciteBlocs) {
    const u32 nCapacite = m_nCapaciteBlocs == 0 ? 16 : 2 * m_nCapaciteBlocs;
    auto* ppNouveaux = static_cast<CVMFBlock**>(XMALLOC_pResize_(m_ppBlocs, nCapacite * sizeof(CVMFBlock*)));
    if (ppNouveaux == nullptr) return false;
    m_ppBlocs = ppNouveaux;
    m_nCapaciteBlocs = nCapacite;
  }
  const u32 n = __nApres(pBloc->abyCellules);
  std::memmove(m_ppBlocs + n + 1, m_ppBlocs + n, (m_nBlocs - n) * sizeof(CVMFBlock*));
  m_ppBlocs[n] = pBloc;
  ++m_nBlocs;
  return true;
}

unsigned char* CVMFactory::__pAlloue() {
  if (!m_stPremier.bPrepare) m_stPremier.Prepare();
  if (m_stPremier.nLibres > 0) return m_stPremier.pPrend();
  CVMFBlock* pBloc = m_pAvecLibres;
  if (pBloc == nullptr) {
    pBloc = new (std::nothrow) CVMFBlock;
    if (pBloc == nullptr) return nullptr;
    if (!__bAjouteBloc(pBloc)) {
      delete pBloc;
      return nullptr;
    }
    pBloc->Prepare();
    __Accroche(pBloc);
  }
  unsigned char* pCellule = pBloc->pPrend();
  // A full block leaves the list, so the head of the list has a cell for pPrend.
  if (pBloc->nLibres == 0) __Decroche(pBloc);
  return pCellule;
}

bool CVMFactory::__bLibere(unsigned char* pCellule) {
  const u32 n = __nApres(pCellule);
  if (n == 0 || !m_ppBlocs[n - 1]->bContient(pCellule)) return false;
  CVMFBlock* pBloc = m_ppBlocs[n - 1];
  pBloc->Rend(pCellule);
  // A count of 1 means the block was full until now, hence off the list.
  if (pBloc->nLibres == 1) __Accroche(pBloc);
  if (pBloc->nLibres == static_cast<u32>(kNB_CELLULES)) {
    __Decroche(pBloc);
    std::memmove(m_ppBlocs + n - 1, m_ppBlocs + n, (m_nBlocs - n) * sizeof(CVMFBlock*));
    --m_nBlocs;
    delete pBloc;
  }
  return true;
}

IDecimal* CVMFactory::piCreeDecimal(const IDecimal* piModele) {
  unsigned char* pCellule = nullptr;
  {
    const std::lock_guard<std::mutex> verrou(m_mutex);
    // The first block's free cell here; the other blocks out of line.
    pCellule = m_stPremier.bPrepare && m_stPremier.nLibres > 0 ? m_stPremier.pPrend() : __pAlloue();
    if (pCellule == nullptr) return nullptr;
    ++m_nUtilises;
  }
  // Built outside the lock: the cell is already off its chain, so no other thread can receive it,
  // and its link word may be overwritten.
  auto* pcl = ::new (pCellule) CDecimal(CDecimal::kPRECISION_MAX, 0);
  if (piModele != nullptr) pcl->Set(piModele);
  return pcl;
}

void CVMFactory::LibereDecimal(IDecimal* pi) {
  if (pi == nullptr) return;
  auto* pCellule = reinterpret_cast<unsigned char*>(static_cast<CDecimal*>(pi));
  const std::lock_guard<std::mutex> verrou(m_mutex);
  if (m_stPremier.bContient(pCellule)) {
    m_stPremier.Rend(pCellule);
    --m_nUtilises;
  } else if (__bLibere(pCellule)) {
    --m_nUtilises;
  }
}

}  // namespace vj
