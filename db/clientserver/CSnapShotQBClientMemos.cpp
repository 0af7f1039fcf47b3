// A server view's lines whose memos do not fit in their page: the server
// announces each before its page (server call 1005) and sends the further
// blocks of its memos (1006); the line's record waits with its memos in
// the view until the page reads the line into it.
#include <memory>
#include <mutex>

#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CSnapShotQBClient.h"
#include "db/files/CMemo.h"
#include "db/files/CMemoQBBinary.h"
#include "db/files/CMemoQBText.h"
#include "db/items/CItemData.h"
#include "db/items/CRecord.h"
#include "db/items/CRecordQB.h"
#include "db/table/CTable.h"
#include "util/buffers/CVJBuffer.h"

namespace vj {

namespace {

// The memo's description in its object form: its kind tag, then the form
// of its kind, its content to come in blocks.
bool SQCM_bLitDescription(const IFoncSupported* piPeer, CVJBuffer* pcl, CMemo* pclMemo) {
  u8 byTag = 0;
  if (pcl->dwGetReste() < 1 || !pcl->Get(&byTag, 1)) return false;
  constexpr u32 kDESCRIPTION = 256;
  if (auto* pclBinaire = dynamic_cast<CMemoQBBinary*>(pclMemo))
    return byTag == CMemoQBBinary::kTAG_CS && pclBinaire->bDeserializeCS(pcl, piPeer, kDESCRIPTION);
  if (auto* pclTexte = dynamic_cast<CMemoQBText*>(pclMemo))
    return byTag == CMemoQBText::kTAG_CS &&
           pclTexte->bDeserializeCS(pcl, const_cast<IFoncSupported*>(piPeer), kDESCRIPTION);
  return false;
}

}  // namespace

CRecord* CSnapShotQBClient::vpclGetLigneMemo(u32 nIdLigne) {
  const std::lock_guard<std::mutex> verrou(m_mutexLignesMemo);
  const auto it = m_mapLignesMemo.find(nIdLigne);
  return it != m_mapLignesMemo.end() ? it->second : nullptr;
}

std::size_t CSnapShotQBClient::nGetMemoLines() const {
  const std::lock_guard<std::mutex> verrou(m_mutexLignesMemo);
  return m_mapLignesMemo.size();
}

void CSnapShotQBClient::__LibereLignesMemo() {
  std::unordered_map<u32, CRecord*> map;
  {
    const std::lock_guard<std::mutex> verrou(m_mutexLignesMemo);
    map.swap(m_mapLignesMemo);
  }
  for (const auto& [n, pcl] : map) pcl->dwRelease();
}

CMemo* CSnapShotQBClient::xpclAddRecordMemoForPage(const vueserveur::STAppelMemo& st) {
  CItemData* pclItem = pclGetItemDataMemo(st.nMemo);
  CTable* pclTable = pclGetTable();
  if (pclItem == nullptr || pclTable == nullptr) return nullptr;
  const CQBClient::CPair clPair(pclGetClientServeur());
  const std::lock_guard<std::mutex> verrou(m_mutexLignesMemo);
  CRecord* pclRecord = nullptr;
  bool bNouveau = false;
  if (const auto it = m_mapLignesMemo.find(st.nLigne); it != m_mapLignesMemo.end()) {
    pclRecord = it->second;
  } else {
    pclRecord = pclTable->vxpclNewDefaultRecord(0);
    if (pclRecord == nullptr) return nullptr;
    bNouveau = true;
  }
  try {
    CMemo* pclMemo = pclItem->xpclGetRecordMemo(pclRecord, true);
    CVJBuffer clDescription;
    if (pclMemo == nullptr ||
        !CCorpsClientServeur::s_bLitPartie(st.pbyDescription, st.nDescription, 0, &clDescription)) {
      if (bNouveau) pclRecord->dwRelease();
      return nullptr;
    }
    clDescription.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    if (!SQCM_bLitDescription(&clPair, &clDescription, pclMemo)) {
      if (bNouveau) pclRecord->dwRelease();
      return nullptr;
    }
    pclMemo->vAddBlock(st.nTotal, 0, st.nBloc, st.pbyBloc);
    if (bNouveau) m_mapLignesMemo.emplace(st.nLigne, pclRecord);
    return pclMemo;
  } catch (...) {
    if (bNouveau) pclRecord->dwRelease();
    throw;
  }
}

bool CSnapShotQBClient::xbAddBlocMemoLigne(const vueserveur::STAppelMemo& st) {
  CItemData* pclItem = pclGetItemDataMemo(st.nMemo);
  if (pclItem == nullptr) return false;
  const std::lock_guard<std::mutex> verrou(m_mutexLignesMemo);
  const auto it = m_mapLignesMemo.find(st.nLigne);
  if (it == m_mapLignesMemo.end()) return false;
  CMemo* pclMemo = pclItem->xpclGetRecordMemo(it->second, false);
  if (pclMemo == nullptr) return false;
  pclMemo->vAddBlock(st.nTotal, st.nOffset, st.nBloc, st.pbyBloc);
  return true;
}

}  // namespace vj
