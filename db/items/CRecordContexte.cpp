// The copies of record buffers for another engine context (another
// thread): the copies table maps every object already copied in one
// operation to its copy, so that a memo or a record shared by several
// holders is copied once.
#include <vector>

#include "db/files/CMemoQBBinary.h"
#include "db/files/CMemoQBText.h"
#include "db/items/CRecord.h"
#include "db/items/CRecordGeneric.h"
#include "db/items/CRecordQB.h"
#include "db/module/ErreursQB.h"
#include "util/containers/CHashTableBounce.h"

namespace vj {

namespace {

// Adds (source, copy) unless the source is there already.
void RecCtxEnregistre(CHashTableBounce* pclCopies, const void* pSource, void* pCopie) {
  if (pclCopies != nullptr && !pclCopies->bGetElement(pSource, nullptr, nullptr))
    pclCopies->xAddElement(const_cast<void*>(pSource), pCopie);
}

// The copy of a memo made in this operation, else a new one; null when it
// cannot be made.
CMemo* RecCtxCopieMemo(CContext* pclContexte, const CMemo* pclSource, CHashTableBounce* pclCopies) {
  void* p = nullptr;
  if (pclCopies != nullptr && pclCopies->bGetElement(pclSource, &p, nullptr)) return static_cast<CMemo*>(p);
  if (const auto* pclT = dynamic_cast<const CMemoQBText*>(pclSource); pclT != nullptr)
    return pclT->vxpclCopyContext(pclContexte, pclCopies);
  if (const auto* pclB = dynamic_cast<const CMemoQBBinary*>(pclSource); pclB != nullptr)
    return pclB->vxpclCopyContext(pclContexte, pclCopies);
  return nullptr;
}

// Fills a new record as the copy of the source; on failure the record
// goes (with its entry in the copies).
template <typename T>
CRecordQB* RecCtxRemplit(T* pcl, const T* pclSource, CContext* pclContexte, CHashTableBounce* pclCopies,
                         ICopyContextInfo* piInfo, u32 nFlags) {
  try {
    pcl->vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nFlags);
  } catch (...) {
    void* p = nullptr;
    if (pclCopies != nullptr && pclCopies->bGetElement(pclSource, &p, nullptr) && p == static_cast<CRecord*>(pcl))
      pclCopies->bDeleteElement(pclSource, nullptr, nullptr);
    pcl->dwAddRef();
    pcl->dwRelease();
    throw;
  }
  return pcl;
}

}  // namespace

void CRecord::vxCopyContext(CContext* pclContexte, const CRecord* pclSource, CHashTableBounce* pclCopies,
                            ICopyContextInfo*, u32) {
  RecCtxEnregistre(pclCopies, pclSource, this);
  // The memos first, so that a failure leaves this record as it was.
  std::vector<stMEMODEFINE> tab(pclSource->m_tabMemo.size());
  try {
    for (std::size_t i = 0; i < tab.size(); ++i) {
      const stMEMODEFINE& st = pclSource->m_tabMemo[i];
      tab[i].byFlags = st.byFlags;
      if (st.pclMemo == nullptr) continue;
      const auto* pclMemo = dynamic_cast<const CMemo*>(st.pclMemo);
      CMemo* pclCopie = pclMemo != nullptr ? RecCtxCopieMemo(pclContexte, pclMemo, pclCopies) : nullptr;
      if (pclCopie == nullptr) xThrowError(22, 8, kQB_ERREUR_GPF);
      pclCopie->dwAddRef();
      tab[i].pclMemo = static_cast<CMemoE*>(pclCopie);
    }
  } catch (...) {
    for (stMEMODEFINE& st : tab)
      if (st.pclMemo != nullptr) st.pclMemo->dwRelease();
    throw;
  }
  DestroyAllMemo(false);
  m_tabMemo.swap(tab);
  m_nTailleDonnees = pclSource->m_nTailleDonnees;
  m_llNumero = pclSource->m_llNumero;
  m_oOffset = pclSource->m_oOffset;
}

CRecordQB* CRecordQB::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                       u32 nFlags) const {
  return RecCtxRemplit(new CRecordQB(m_nTailleDonnees, m_nNbNull, m_nNbCles), this, pclContexte, pclCopies, piInfo,
                       nFlags);
}

void CRecordQB::vxCopyContext(CContext* pclContexte, const CRecordQB* pclSource, CHashTableBounce* pclCopies,
                              ICopyContextInfo* piInfo, u32 nFlags) {
  CRecord::vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nFlags);
  m_nNbNull = pclSource->m_nNbNull;
  m_nNbCles = pclSource->m_nNbCles;
  m_tabImage = pclSource->m_tabImage;
  m_pclFile = pclSource->m_pclFile;
  m_pclBuffer = pclSource->m_pclBuffer;
  vxUndefineAllKeyValue();
}

CRecordQB* CRecordGeneric::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                            ICopyContextInfo* piInfo, u32 nFlags) const {
  return RecCtxRemplit(new CRecordGeneric(nGetDataSize(), nGetNullCount()), this, pclContexte, pclCopies, piInfo,
                       nFlags);
}

void CRecordGeneric::vxCopyContext(CContext* pclContexte, const CRecordGeneric* pclSource,
                                   CHashTableBounce* pclCopies, ICopyContextInfo* piInfo, u32 nFlags) {
  m_llNumeroOrigine = pclSource->m_llNumeroOrigine;
  m_dwTag = pclSource->m_dwTag;
  CRecordQB::vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nFlags);
}

}  // namespace vj
