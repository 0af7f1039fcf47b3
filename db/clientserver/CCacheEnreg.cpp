/*
 * Shares one object per record number among many holders, and keeps the client cache's byte count
 * in step with the records held. AddRecord and the calls that return a record with a cache
 * reference add a use, which RecordReleaseRef gives back; the last use takes the record out. The
 * table has one object reference of its own, apart from the uses. Newer contents are copied into
 * the cached object in place, so holders keep their pointers. The records mutex guards the table,
 * the uses and these rewrites; a second mutex guards the list of bare record numbers.
 */
#include "db/clientserver/CCacheEnreg.h"

#include <cstring>

#include "db/clientserver/CCacheClient.h"
#include "db/clientserver/CSerialiseClientServeur.h"
#include "db/clientserver/IFoncSupported.h"
#include "db/items/CRecord.h"
#include "db/items/CRecordQB.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"

namespace vj {

CCacheEnreg::CCacheEnreg(const wchar_t* pszCache, const wchar_t* pszFichier, const wchar_t* pszTroisieme)
    : m_sCache(pszCache != nullptr ? pszCache : L""),
      m_sFichier(pszFichier != nullptr ? pszFichier : L""),
      m_sTroisieme(pszTroisieme != nullptr ? pszTroisieme : L"") {}

CCacheEnreg::~CCacheEnreg() {
  for (auto& [n, pcl] : m_tabEnregs) {
    // Whatever uses remain, each size leaves the process-wide count here, or that count would stay
    // too high for good.
    CCacheClient::AddCacheSize(-__snTaille(pcl));
    pcl->dwRelease();
  }
}

void CCacheEnreg::FlushMemo() {
  std::lock_guard<std::recursive_mutex> verrou(m_mutexEnregs);
  for (const auto& [llNumero, pcl] : m_tabEnregs) {
    // Measured before and after, so the count moves by the difference: 900 bytes before and 300
    // after take 600 off.
    const i64 nAvant = __snTaille(pcl);
    // Not read any more either: the record's next reader fetches them.
    pcl->DestroyAllMemo(true);
    CCacheClient::UpdateCacheSize(nAvant, __snTaille(pcl));
  }
}

// What was added for a record must equal what is later taken off, so a change to a cached record's
// size has to be bracketed by two of these measures.
i64 CCacheEnreg::__snTaille(const CRecord* pcl) {
  const auto* pclQB = dynamic_cast<const CRecordQB*>(pcl);
  return pclQB != nullptr ? static_cast<i64>(pclQB->nSizeOf()) : static_cast<i64>(sizeof(CRecord));
}

bool CCacheEnreg::__sbMemeContenu(const CRecordQB* pclA, const CRecordQB* pclB) {
  // Sizes come first, since the comparisons below read n and nNull bytes from both sides; a zero
  // length skips its comparison.
  const u32 n = pclA->nGetDataSize();
  if (n != pclB->nGetDataSize() || pclA->vdwGetNullValuesSize() != pclB->vdwGetNullValuesSize()) return false;
  const u32 nNull = pclA->vdwGetNullValuesSize();
  return (n == 0 || std::memcmp((*pclA)[0], (*pclB)[0], n) == 0) &&
         (nNull == 0 || std::memcmp(const_cast<CRecordQB*>(pclA)->vpbyGetNullValuesFlags(),
                                    const_cast<CRecordQB*>(pclB)->vpbyGetNullValuesFlags(), nNull) == 0);
}

CRecord* CCacheEnreg::AddRecord(CRecord* pcl) {
  if (pcl == nullptr) return nullptr;
  std::lock_guard<std::recursive_mutex> cl(m_mutexEnregs);
  auto it = m_tabEnregs.find(pcl->vllGetRecnum());
  if (it != m_tabEnregs.end()) {
    // The caller must go on with the record returned, not the one it gave. If two pages each bring
    // an object for record 42, the first object stays, with 2 uses.
    ++it->second->m_nUtilisationsCache;
    return it->second;
  }
  m_tabEnregs.emplace(pcl->vllGetRecnum(), pcl);
  // This reference belongs to the table; the caller's own is untouched.
  pcl->dwAddRef();
  ++pcl->m_nUtilisationsCache;
  CCacheClient::AddCacheSize(__snTaille(pcl));
  return pcl;
}

void CCacheEnreg::RecordReleaseRef(CRecord* pcl) {
  if (pcl == nullptr) return;
  CRecord* pclSorti = nullptr;
  {
    std::lock_guard<std::recursive_mutex> cl(m_mutexEnregs);
    auto it = m_tabEnregs.find(pcl->vllGetRecnum());
    // Only the record the table holds counts holders.
    if (it == m_tabEnregs.end() || it->second != pcl || pcl->m_nUtilisationsCache == 0) return;
    if (--pcl->m_nUtilisationsCache == 0) {
      m_tabEnregs.erase(it);
      // The size is read from the record itself, so it is taken off before the table's reference
      // is given back.
      CCacheClient::AddCacheSize(-__snTaille(pcl));
      pclSorti = pcl;
    }
  }
  // Comes after this call's own lock has ended, as it may destroy the record.
  if (pclSorti != nullptr) pclSorti->dwRelease();
}

CRecord* CCacheEnreg::pclGetRecordWithCacheRef(i64 llNumero) {
  std::lock_guard<std::recursive_mutex> cl(m_mutexEnregs);
  auto it = m_tabEnregs.find(llNumero);
  if (it == m_tabEnregs.end()) return nullptr;
  ++it->second->m_nUtilisationsCache;
  return it->second;
}

// The copies are made under the mutex, so no rewrite can change the source halfway. When the
// answer is false, both targets are as they were.
bool CCacheEnreg::bxUpdateRecordFromCache(i64 llNumero, CRecord* pclCourant, CRecord* pclOriginal) {
  std::lock_guard<std::recursive_mutex> cl(m_mutexEnregs);
  auto it = m_tabEnregs.find(llNumero);
  if (it == m_tabEnregs.end()) return false;
  const auto* pclSource = dynamic_cast<const CRecordQB*>(it->second);
  auto* pclQBCourant = dynamic_cast<CRecordQB*>(pclCourant);
  auto* pclQBOriginal = dynamic_cast<CRecordQB*>(pclOriginal);
  // A record of another layout is not this access's to take.
  if (pclSource == nullptr || pclQBCourant == nullptr || pclQBOriginal == nullptr ||
      pclQBCourant->nGetDataSize() != pclSource->nGetDataSize()) {
    return false;
  }
  pclQBCourant->vxClone(pclSource, 7);
  pclQBOriginal->vxClone(pclSource, 7);
  pclQBCourant->m_llNumero = pclQBOriginal->m_llNumero = llNumero;
  return true;
}

CRecord* CCacheEnreg::pclGetRecordWithCacheRefAndUpdate(CRecord* pcl) {
  if (pcl == nullptr) return nullptr;
  std::lock_guard<std::recursive_mutex> cl(m_mutexEnregs);
  auto it = m_tabEnregs.find(pcl->vllGetRecnum());
  if (it == m_tabEnregs.end()) return nullptr;
  CRecord* pclCache = it->second;
  // When the caller already has the cached object there is nothing to copy, only a use to add.
  if (pclCache != pcl) {
    auto* pclQB = dynamic_cast<CRecordQB*>(pclCache);
    const auto* pclSource = dynamic_cast<const CRecordQB*>(pcl);
    const i64 nAvant = __snTaille(pclCache);
    // Compared before the copy, while the old contents are still there. A source that is not a
    // CRecordQB cannot be compared and counts as a change.
    if (pclQB != nullptr && (pclSource == nullptr || !__sbMemeContenu(pclQB, pclSource))) ++m_nReecritures;
    if (pclQB != nullptr) pclQB->vxClone(pcl, 7);
    CCacheClient::AddCacheSize(__snTaille(pclCache) - nAvant);
  }
  ++pclCache->m_nUtilisationsCache;
  return pclCache;
}

CRecord* CCacheEnreg::__pclGetRecord(i64 llNumero) const {
  auto it = m_tabEnregs.find(llNumero);
  return it != m_tabEnregs.end() ? it->second : nullptr;
}

bool CCacheEnreg::bRecordInCache(i64 llNumero) const {
  std::lock_guard<std::recursive_mutex> cl(m_mutexEnregs);
  return m_tabEnregs.count(llNumero) != 0;
}

u32 CCacheEnreg::nGetUses(i64 llNumero) const {
  std::lock_guard<std::recursive_mutex> cl(m_mutexEnregs);
  const CRecord* pcl = __pclGetRecord(llNumero);
  // A cached record has at least one use, so 0 means that it is not in the table.
  return pcl != nullptr ? pcl->m_nUtilisationsCache : 0;
}

std::size_t CCacheEnreg::nGetNbRecords() const {
  std::lock_guard<std::recursive_mutex> cl(m_mutexEnregs);
  return m_tabEnregs.size();
}

bool CCacheEnreg::bDeserialiseEnreg(i64 llNumero, CVJBuffer* p, const IFoncSupported* piPeer, CRecord** ppclRecord,
                                    CRecord** ppclCacheRef) {
  *ppclRecord = nullptr;
  // Held for the whole read, so the cached record cannot leave or change meanwhile. The calls
  // below lock it again, which needs a recursive mutex.
  std::lock_guard<std::recursive_mutex> cl(m_mutexEnregs);
  *ppclCacheRef = pclGetRecordWithCacheRef(llNumero);
  if (CRecord* pcl = *ppclCacheRef; pcl != nullptr) {
    // Read into a copy first: a damaged form leaves the shared record as
    // its other holders know it.
    auto* pclQB = dynamic_cast<CRecordQB*>(pcl);
    // Stays false for a record of another class or a buffer with nothing left, and the use just
    // taken is then given back below.
    bool bLu = false;
    if (pclQB != nullptr && p->dwGetReste() >= 1) {
      p->Seek(1, CVJBuffer::BUFFER_SEEK_COURANT);  // its class byte
      CRecordQB* pclLu = nullptr;
      try {
        pclLu = pclQB->vxpclGetClone(7);
        pclLu->dwAddRef();
        // The form read depends on the peer: with a null peer, or one without kFONC_ENREG_CS, the
        // plain form is expected.
        bLu = piPeer != nullptr && piPeer->bIsFoncSupported(kFONC_ENREG_CS) ? pclLu->bDeserializeCS(p, piPeer, 0x400, nullptr)
                                                                             : pclLu->bDeserialize(p, 0);
        // A record read under another number would be filed wrongly.
        bLu = bLu && pclLu->vllGetRecnum() == llNumero;
        if (bLu) {
          const i64 nAvant = __snTaille(pcl);
          // Equal contents leave the count alone, so a reply that brings nothing new makes no page
          // sort again.
          if (!__sbMemeContenu(pclQB, pclLu)) ++m_nReecritures;
          // Its number is the one it has: other pages read it under their
          // own mutex, so it is not written again.
          pclQB->vxClone(pclLu, CRecordQB::kCLONE_MEMOS | CRecordQB::kCLONE_DONNEES);
          if (pclQB->m_oOffset != pclLu->m_oOffset) pclQB->m_oOffset = pclLu->m_oOffset;
          CCacheClient::AddCacheSize(__snTaille(pcl) - nAvant);
        }
      } catch (const CXError&) {
        bLu = false;
      }
      if (pclLu != nullptr) pclLu->dwRelease();
    }
    if (!bLu) {
      // Undoes only the use taken above; those of the earlier holders keep the record in the
      // table.
      RecordReleaseRef(pcl);
      *ppclCacheRef = nullptr;
      return false;
    }
    // The caller holds it by its use alone: no reference of its own to
    // give back.
    return true;
  }
  CObjetLu clLu = CSerialiseClientServeur::pclDeserializeObjectCS(p, piPeer, 0, nullptr);
  auto* pcl = dynamic_cast<CRecord*>(clLu.pclGetObject());
  // A record read under another number would be filed wrongly.
  if (pcl == nullptr || pcl->vllGetRecnum() != llNumero) return false;
  // The record is not in the table at this point and counts no use until it is given to AddRecord.
  pcl->dwAddRef();
  *ppclRecord = pcl;
  return true;
}

int CCacheEnreg::xnGetRecNumIndice(i64 llNumero) {
  if (llNumero == -1) return 0;
  std::lock_guard<std::recursive_mutex> cl(m_mutexNumeros);
  // Moves the bag's index up by one so that 0 stays free for "no number": index 0 comes out as 1,
  // and llGetRecordNumber takes the 1 off again.
  return m_clNumeros.xnAdd(llNumero) + 1;
}

i64 CCacheEnreg::llGetRecordNumber(int nIndice) const {
  if (nIndice <= 0) return -1;
  std::lock_guard<std::recursive_mutex> cl(m_mutexNumeros);
  const i64* p = m_clNumeros.pGet(nIndice - 1);
  return p != nullptr ? *p : -1;
}

void CCacheEnreg::FreeIndice(int nIndice) {
  if (nIndice <= 0) return;
  std::lock_guard<std::recursive_mutex> cl(m_mutexNumeros);
  // The test makes freeing an index that is not in use do nothing.
  if (m_clNumeros.pGet(nIndice - 1) != nullptr) m_clNumeros.Supprime(nIndice - 1);
}

int CCacheEnreg::nGetNbRecNums() const {
  std::lock_guard<std::recursive_mutex> cl(m_mutexNumeros);
  return m_clNumeros.nGetNbOccupes();
}

}  // namespace vj
