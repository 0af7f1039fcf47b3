// The key value table of a record: key bytes computed once per key index
// and kept until the record changes.
#include <algorithm>

#include "db/items/CItem.h"
#include "db/items/CRecordQB.h"
#include "db/table/CTableGeneric.h"

namespace vj {

CRecordQB::STValeurCle& CRecordQB::__stValeurCle(u32 nIndice) {
  // The entry handed out may be computed: no longer all marked.
  m_bClesToutesMarquees = false;
  if (m_tabValeursCles.empty()) m_tabValeursCles.resize(m_nNbCles);
  if (nIndice >= m_tabValeursCles.size()) m_tabValeursCles.resize(static_cast<std::size_t>(nIndice) + 1);
  return m_tabValeursCles[nIndice];
}

CRecordQB::STValeurCle& CRecordQB::__stValeurCleSansIndice(const CItem* pclItem) {
  for (auto& st : m_tabSansIndice)
    if (st.first == pclItem) return st.second;
  m_bClesToutesMarquees = false;
  m_tabSansIndice.emplace_back(pclItem, STValeurCle{});
  return m_tabSansIndice.back().second;
}

void CRecordQB::__xDefineKeyValue(CDataAccess* pclAccess, const CItem* pclItem, STValeurCle& st,
                                  const CRecord* pclRecord, int nCharset) {
  // The entry's bytes are written again in place when they have the key's
  // size: a record read again and again computes its key without a new
  // allocation each time. Marked to compute until they are whole.
  const u32 nTaille = const_cast<CItem*>(pclItem)->nGetKeySize();
  st.bARecalculer = true;
  st.bGardee = false;
  if (st.pby != nullptr && st.nTaille == nTaille) {
    u8* pby = st.pby.get();
    CTableGeneric::xCalculateGenericKeyValue(pclAccess, pclItem, &pby, pclRecord, nCharset);
    st.bARecalculer = false;
    return;
  }
  u8* pby = nullptr;
  try {
    CTableGeneric::xCalculateGenericKeyValue(pclAccess, pclItem, &pby, pclRecord, nCharset);
  } catch (...) {
    delete[] pby;
    throw;
  }
  st.pby.reset(pby);
  st.nTaille = nTaille;
  st.bARecalculer = false;
}

const u8* CRecordQB::vxpGetKeyValueEx(int nCharset, CDataAccess* pclAccess, const CItem* pclItem) {
  if (pclItem == nullptr || !pclItem->bIsKey()) return nullptr;
  const bool bVolatile = pclItem->bIsComputed() && !pclItem->bStocke();
  const int nIndice = pclItem->nGetKeyIndice();
  STValeurCle& st = nIndice >= 0 ? __stValeurCle(static_cast<u32>(nIndice)) : __stValeurCleSansIndice(pclItem);
  if (st.pby != nullptr && !st.bARecalculer && nIndice >= 0 && !pclItem->bComposedKey() && !bVolatile)
    return st.pby.get();
  __xDefineKeyValue(pclAccess, pclItem, st, this, nCharset);
  return st.pby.get();
}

bool CRecordQB::bKeyValueKept(const CItem* pclItem) const {
  // Every entry marked (a step's record whose keys nobody asked): none kept.
  if (m_bClesToutesMarquees) return false;
  if (pclItem == nullptr || !pclItem->bIsKey() || pclItem->bComposedKey()) return false;
  if (pclItem->bIsComputed() && !pclItem->bStocke()) return false;
  const int nIndice = pclItem->nGetKeyIndice();
  if (nIndice < 0 || static_cast<std::size_t>(nIndice) >= m_tabValeursCles.size()) return false;
  const STValeurCle& st = m_tabValeursCles[static_cast<std::size_t>(nIndice)];
  return st.pby != nullptr && !st.bARecalculer;
}

void CRecordQB::ForgetKeptKeyValue(const CItem* pclItem, int nIndice) {
  if (pclItem == nullptr) return;
  if (nIndice >= 0 && static_cast<std::size_t>(nIndice) < m_tabValeursCles.size())
    m_tabValeursCles[static_cast<std::size_t>(nIndice)].bGardee = false;
  for (auto& st : m_tabSansIndice)
    if (st.first == pclItem) st.second.bGardee = false;
}

void CRecordQB::vxUndefineAllKeyValue() {
  ++m_nVersionImage;
  if (m_bClesToutesMarquees) return;
  for (STValeurCle& st : m_tabValeursCles) st.bARecalculer = true;
  m_tabSansIndice.clear();
  m_bClesToutesMarquees = true;
}

}  // namespace vj
