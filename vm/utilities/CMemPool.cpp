/*
 * Hands out fixed-size blocks, trying the current page first, then a page from the list with room,
 * then pTabAlloc. A current page that cannot serve joins the full list; Free finds a block's page
 * through its header, and __Libere relinks or destroys that page according to its answer. The
 * single-thread pool has one current page; the other has one per slot and uses its own mutex for
 * slots and lists.
 */
#include "vm/utilities/CMemPool.h"

#include <cstring>

namespace vj {

namespace {

CMemPage* PageDuBloc(void* pBloc) {
  CMemPage* pcl = nullptr;
  // The pointer lies in the 8 bytes before the block, so pBloc must be exactly the address pAlloc
  // gave.
  std::memcpy(&pcl, static_cast<u8*>(pBloc) - CMemPoolBase::kTAILLE_ENTETE, sizeof pcl);
  return pcl;
}

}  // namespace

// The stride is 8 header bytes plus the size rounded up to a multiple of 8: size 20 gives 35, cut
// to 32.
CMemPoolBase::CMemPoolBase(unsigned long nTailleBloc, unsigned long nTaillePage)
    : m_nStride(static_cast<u32>((nTailleBloc + 15) & ~7ul)) {
  // Rounded up to whole strides: 1000 bytes at stride 32 give 32 strides, so 1024 bytes.
  const unsigned long nStrides = nTaillePage == 0 ? kSTRIDES_PAR_DEFAUT : (nTaillePage + m_nStride - 1) / m_nStride;
  m_nTaillePage = static_cast<u32>(nStrides * m_nStride);
}

void CMemPoolBase::__Insere(CMemPage*& pclTete, CMemPage* pcl) {
  pcl->m_pclPrecedent = nullptr;
  pcl->m_pclSuivant = pclTete;
  if (pclTete != nullptr) pclTete->m_pclPrecedent = pcl;
  pclTete = pcl;
}

void CMemPoolBase::__Retire(CMemPage*& pclTete, CMemPage* pcl) {
  // A page without a predecessor is either the head or in no list; the head moves only in the
  // first case.
  if (pcl->m_pclPrecedent != nullptr) pcl->m_pclPrecedent->m_pclSuivant = pcl->m_pclSuivant;
  else if (pclTete == pcl) pclTete = pcl->m_pclSuivant;
  if (pcl->m_pclSuivant != nullptr) pcl->m_pclSuivant->m_pclPrecedent = pcl->m_pclPrecedent;
  pcl->m_pclSuivant = pcl->m_pclPrecedent = nullptr;
}

void CMemPoolBase::__Libere(CMemPage* pclPage, int nReponse) {
  if (nReponse == CMemPage::kPAGE_LIBEREE) {
    __Retire(m_pclPleine, pclPage);
    __Insere(m_pclAvecPlace, pclPage);
  } else if (nReponse == CMemPage::kPAGE_VIDE && m_nNbPage > m_nNbPageGardee) {
    __Retire(m_pclAvecPlace, pclPage);
    TabFree(pclPage);
    --m_nNbPage;
  }
}

void CMemPoolBase::Free(void* pBloc) {
  if (pBloc == nullptr) return;
  CMemPage* pclPage = PageDuBloc(pBloc);
  __Libere(pclPage, pclPage->nLibere(pBloc));
}

void CMemPoolBase::__DetruitListes() {
  for (CMemPage** ppTete : {&m_pclAvecPlace, &m_pclPleine}) {
    while (*ppTete != nullptr) {
      CMemPage* pcl = *ppTete;
      // Unlinked before TabFree, because the next head is read from the page itself.
      __Retire(*ppTete, pcl);
      TabFree(pcl);
    }
  }
  m_nNbPage = 0;
}

// ---- One thread ------------------------------------------------------------------------------

bool CMemPoolST::bInit() {
  ++m_nNbPage;
  m_pclCourante = pTabAlloc();
  return m_pclCourante != nullptr;
}

void* CMemPoolST::pAlloc() {
  if (m_pclCourante != nullptr) {
    if (void* p = m_pclCourante->pAlloue(m_nStride)) return p;
    __Insere(m_pclPleine, m_pclCourante);
    m_pclCourante = nullptr;
  }
  if (m_pclAvecPlace != nullptr) {
    CMemPage* pcl = m_pclAvecPlace;
    __Retire(m_pclAvecPlace, pcl);
    pcl->Reinitialise();
    m_pclCourante = pcl;
    return pcl->pAlloue(m_nStride);
  }
  ++m_nNbPage;
  m_pclCourante = pTabAlloc();
  return m_pclCourante != nullptr ? m_pclCourante->pAlloue(m_nStride) : nullptr;
}

void CMemPoolST::SupprimeTout() {
  if (m_pclCourante != nullptr) TabFree(m_pclCourante);
  m_pclCourante = nullptr;
  __DetruitListes();
}

// ---- Several threads ----------------------------------------------------------------------------

CMemPoolMS::~CMemPoolMS() {
  SupprimeTout();
  delete[] m_tabSlot;
}

bool CMemPoolMS::bInit() {
  if (m_nNbSlot <= 0) return true;
  if (m_tabSlot == nullptr) m_tabSlot = new CMemPage*[static_cast<std::size_t>(m_nNbSlot)]();
  for (int i = 0; i < m_nNbSlot; ++i) {
    std::lock_guard<std::recursive_mutex> verrou(m_clMutex);
    ++m_nNbPage;
    m_tabSlot[i] = pTabAlloc();
    // Later slots stay null from the zeroed table; pAlloc looks for a page when it meets one.
    if (m_tabSlot[i] == nullptr) return false;
  }
  return true;
}

void* CMemPoolMS::pAlloc() {
  if (m_tabSlot == nullptr || m_nNbSlot <= 0) return nullptr;
  // Slots are taken in turn; the mask keeps the index non-negative once the counter wraps below
  // zero.
  const int nSlot = m_nNbSlot == 1 ? 0 : (m_nTour.fetch_add(1, std::memory_order_relaxed) & 0x7FFFFFFF) % m_nNbSlot;
  std::lock_guard<std::recursive_mutex> verrou(m_clMutex);
  CMemPage* pclPage = m_tabSlot[nSlot];
  if (pclPage != nullptr) {
    // Free changes a page under the page's mutex alone, so holding the pool's mutex is not enough
    // here.
    std::lock_guard<std::recursive_mutex> verrouPage(pclPage->m_clMutex);
    if (void* p = pclPage->pAlloue(m_nStride)) return p;
    __Insere(m_pclPleine, pclPage);
    m_tabSlot[nSlot] = nullptr;
  }
  if (m_pclAvecPlace != nullptr) {
    CMemPage* pcl = m_pclAvecPlace;
    __Retire(m_pclAvecPlace, pcl);
    std::lock_guard<std::recursive_mutex> verrouPage(pcl->m_clMutex);
    m_tabSlot[nSlot] = pcl;
    return pcl->pAlloue(m_nStride);
  }
  ++m_nNbPage;
  m_tabSlot[nSlot] = pTabAlloc();
  return m_tabSlot[nSlot] != nullptr ? m_tabSlot[nSlot]->pAlloue(m_nStride) : nullptr;
}

// Hides the base Free, which is not virtual and takes no lock, so it must be called through
// CMemPoolMS.
void CMemPoolMS::Free(void* pBloc) {
  if (pBloc == nullptr) return;
  CMemPage* pclPage = PageDuBloc(pBloc);
  int nReponse;
  {
    // Released before the pool's mutex is taken: pAlloc locks pool then page, and nesting them the
    // other way round here could deadlock.
    std::lock_guard<std::recursive_mutex> verrouPage(pclPage->m_clMutex);
    nReponse = pclPage->nLibere(pBloc);
  }
  std::lock_guard<std::recursive_mutex> verrou(m_clMutex);
  __Libere(pclPage, nReponse);
}

void CMemPoolMS::SupprimeTout() {
  std::lock_guard<std::recursive_mutex> verrou(m_clMutex);
  for (int i = 0; m_tabSlot != nullptr && i < m_nNbSlot; ++i) {
    if (m_tabSlot[i] != nullptr) TabFree(m_tabSlot[i]);
    m_tabSlot[i] = nullptr;
  }
  __DetruitListes();
}

}  // namespace vj
