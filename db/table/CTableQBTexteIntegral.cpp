// The full-text indexes of a local table: which values of a record each
// index is given and when, their trees made and opened with the full-text
// file, their rebuild from the data file, the check of one record's
// entries, and the searches over them.
//
// Every change runs in a change parse of the full-text file, under its
// header lock: the file's operation flag is on disk before the first node
// written, and stays set when a change fails, so that a kill in the middle
// leaves a file that reads as damaged (71502) until a rebuild (mode 0x200).
// A kill between the data write and the full-text write leaves a sound file
// without the record's words: the check of that record reports them.
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/files/CFileFic.h"
#include "db/files/CFileMmo.h"
#include "db/files/CLocks.h"
#include "db/files/CMemo.h"
#include "db/files/CReindexInfo.h"
#include "db/fulltext/COpFullTextQB.h"
#include "db/items/CItem.h"
#include "db/items/CRecordQB.h"
#include "db/module/ErreursQB.h"
#include "db/table/CTableQB.h"
#include "db/tables/CFTDesc.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/CTableDesc.h"
#include "util/containers/CHashTableBounce.h"
#include "include/IGaugeControl.h"
#include "util/files/CXException_EOF.h"
#include "util/strings/StringCompare.h"

namespace vj {

namespace {

constexpr unsigned int kTQBTI_ERR_INDEX_INCONNU = 73520;
constexpr int kTQBTI_AJOUT = 1;
constexpr int kTQBTI_SUPPRESSION = 2;
constexpr int kTQBTI_MODIFICATION = 3;
// Read option: the record is loaded.
constexpr u64 kTQBTI_CHARGER = 0x1;

// A change parse of the full-text file with its header lock, ended on every
// exit (a failure of the end after another failure is dropped).
class CTQBTIChangement {
 public:
  CTQBTIChangement(CFileNdx* pcl, CDataAccess* pclAccess, int eOperation)
      : m_pcl(pcl), m_pclAccess(pclAccess), m_nCtx(CDataAccess::s_nGetContextID(pclAccess)), m_eOperation(eOperation) {
    m_pcl->xLockHeader(m_pclAccess, m_nCtx, CLocks::LT_DIRECT);
    try {
      m_pcl->xStartParsing(m_pclAccess, m_eOperation, 0);
    } catch (...) {
      try {
        m_pcl->xUnlockHeader(m_pclAccess, m_nCtx, CLocks::LT_DIRECT);
      } catch (...) {  // the first failure is the one passed on
      }
      throw;
    }
  }
  ~CTQBTIChangement() {
    if (m_bFini) return;
    try {
      m_pcl->SetChangeFailed();
      m_pcl->xEndParsing(m_eOperation);
    } catch (...) {  // the first failure is the one passed on
    }
    try {
      m_pcl->xUnlockHeader(m_pclAccess, m_nCtx, CLocks::LT_DIRECT);
    } catch (...) {  // the first failure is the one passed on
    }
  }
  CTQBTIChangement(const CTQBTIChangement&) = delete;
  CTQBTIChangement& operator=(const CTQBTIChangement&) = delete;
  void xEnd() {
    m_bFini = true;
    try {
      m_pcl->xEndParsing(m_eOperation);
    } catch (...) {
      try {
        m_pcl->xUnlockHeader(m_pclAccess, m_nCtx, CLocks::LT_DIRECT);
      } catch (...) {  // the first failure is the one passed on
      }
      throw;
    }
    m_pcl->xUnlockHeader(m_pclAccess, m_nCtx, CLocks::LT_DIRECT);
  }

 private:
  CFileNdx* m_pcl;
  CDataAccess* m_pclAccess;
  unsigned int m_nCtx;
  int m_eOperation;
  bool m_bFini = false;
};

// A record of the data file released on every exit.
class CTQBTIEnr {
 public:
  explicit CTQBTIEnr(CRecordQB* pcl) : m_pcl(pcl) {}
  ~CTQBTIEnr() { m_pcl->dwRelease(); }
  CTQBTIEnr(const CTQBTIEnr&) = delete;
  CTQBTIEnr& operator=(const CTQBTIEnr&) = delete;
  CRecordQB* pcl() const { return m_pcl; }

 private:
  CRecordQB* m_pcl;
};

// The memo index of an item: its rank among the memo items of the
// description.
u32 nTQBTIIndiceMemo(const CTableDesc* pclDesc, const CItem* pclItem) {
  u32 n = 0;
  for (const CItem* pcl : pclDesc->tabGetItems()) {
    if (pcl == pclItem) return n;
    if (pcl->bMemo()) ++n;
  }
  return n;
}

struct STTQBTIValeur {
  const void* p = nullptr;
  u32 n = 0;
  bool bUnicode = false;
  bool bSansZero = false;  // 8-bit, cut at its first zero: its bytes hold none
};

// The value of an item in a record as it stands: a memo's when its entry
// was read or set, else nothing; a stored value up to its first zero
// character; nothing for a null value.
STTQBTIValeur stTQBTIValeur(const CTableDesc* pclDesc, CRecord* pclRecord, const CItem* pclItem) {
  STTQBTIValeur st;
  st.bUnicode = pclItem->m_nType == CItem::TYPE_UNICODE || pclItem->m_nType == CItem::TYPE_MEMO_UNICODE;
  if (pclItem->bMemo()) {
    const CRecord::stMEMODEFINE* pst = pclRecord->pstGetMemoDefine(nTQBTIIndiceMemo(pclDesc, pclItem));
    const auto* pclMemo = pst != nullptr && pst->byFlags != 0 ? dynamic_cast<const CMemoQB*>(pst->pclMemo) : nullptr;
    if (pclMemo != nullptr) {
      st.p = pclMemo->xpbyGetBuf();
      st.n = pclMemo->xdwGetSize();
    }
    return st;
  }
  if (!pclItem->bStocke() || !pclRecord->vbItemValueDefined(pclItem)) return st;
  const u8* p = (*pclRecord)[pclItem->m_nOffset];
  const u32 nMax = pclItem->nGetTailleDisque();
  u32 n = 0;
  if (st.bUnicode) {
    while (n + 1 < nMax && (p[n] != 0 || p[n + 1] != 0)) n += 2;
  } else {
    const void* pZero = std::memchr(p, 0, nMax);
    n = pZero != nullptr ? static_cast<u32>(static_cast<const u8*>(pZero) - p) : nMax;
    st.bSansZero = true;
  }
  st.p = p;
  st.n = n;
  return st;
}

// What a search reads of its table through its access.
class CTQBTISource : public IFTSearchSource {
 public:
  CTQBTISource(CTableQB* pclTable, CDataAccess* pclAccess) : m_pclTable(pclTable), m_pclAccess(pclAccess) {}
  IFTSearchSource* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                    u32 nOptions) override {
    auto* pclAcces = dynamic_cast<CTableAccess*>(m_pclAccess);
    if (pclAcces == nullptr) return nullptr;
    void* p = nullptr;
    if (pclCopies != nullptr && pclCopies->bGetElement(pclAcces, &p, nullptr))
      return new CTQBTISource(m_pclTable, static_cast<CDataAccess*>(static_cast<CTableAccess*>(p)));
    CTableAccess* pclCopie = pclAcces->vxpclCopyContext(pclContexte, pclCopies, piInfo, nOptions);
    return pclCopie != nullptr ? new CTQBTISource(m_pclTable, pclCopie) : nullptr;
  }
  CDataAccess* pclGetAccess() override { return m_pclAccess; }
  u32 nGetCharset() override { return m_pclTable->vxdwGetCharset(m_pclAccess); }
  bool bGetCurrentRecord(const CFTIndex* pclIndex, CFTIndexValues* pclValeurs, i64* pnRecord) override {
    CRecord* pcl = m_pclAccess != nullptr ? m_pclAccess->vpclGetCurrentRecord() : nullptr;
    // A deleted record read by number gives the access its header and
    // number only: the values are still those of the record read before.
    if (pcl == nullptr || pcl->vllGetRecnum() < 1 || pcl->bIsDeleted()) return false;
    *pnRecord = pcl->vllGetRecnum();
    if (pclIndex != nullptr) m_pclTable->__GetFTIndexValues(m_pclAccess, pcl, pclIndex, pclValeurs, false);
    return true;
  }
  // Under the table's section, as the record's read: the file's mapping
  // stays as it is meanwhile.
  void vPrechargeRecord(i64 nRecord) override {
    CSectionTable cs(m_pclTable);
    if (const CFileFic* pclFic = m_pclTable->pclGetFic()) pclFic->PrechargeRecord(nRecord);
  }

 private:
  CTableQB* m_pclTable;
  CDataAccess* m_pclAccess;
};

}  // namespace

void CTableQB::__xInitFTIndexes(CDataAccess* pclAccess, bool bCreate) {
  m_tabFTIndex.clear();
  const CTableDesc* pclDesc = pclGetTableDesc();
  std::vector<std::shared_ptr<CFTIndex>> tab;
  for (int i = 0; i < pclDesc->nGetNumFTIndex(); ++i) {
    auto pclIndex = std::make_shared<CFTIndex>(pclDesc->pclGetFTIndex(i));
    const auto n = static_cast<unsigned int>(i);
    if (bCreate) {
      m_pclFTX->SetBTreeOffset(n, pclIndex->xoCreate(pclAccess, m_pclFTX.get(), m_pclFTX->pclGetBuffer()));
    } else {
      pclIndex->xOpen(pclAccess, m_pclFTX.get(), m_pclFTX->pclGetBuffer(), m_pclFTX->oGetBTreeOffset(n));
    }
    pclIndex->SetRootEntry(n);
    tab.push_back(std::move(pclIndex));
  }
  if (bCreate) m_pclFTX->xWriteNextVersion();
  m_tabFTIndex = std::move(tab);
  m_pclFTX->SetBeforeSharing([this] { xWriteFTPending(nullptr); });
}

void CTableQB::__xWriteFTPendingInParse(CDataAccess* pclAccess) {
  if (m_pclFTX == nullptr || !m_pclFTX->bChangeHeld()) return;
  bool bReste = false;
  bool bRacines = false;
  for (std::size_t i = 0; i < m_tabFTIndex.size(); ++i) {
    const auto& pclIndex = m_tabFTIndex[i];
    const i64 o = pclIndex->xoWritePending(pclAccess);
    if (o >= 0) {
      // Made anew: the file's table of roots points to it (a new copy).
      m_pclFTX->SetBTreeOffset(static_cast<unsigned int>(i), o);
      bRacines = true;
    }
    bReste = bReste || pclIndex->bHasPending();
  }
  if (bRacines) m_pclFTX->xWriteTabBTree();
  if (!bReste) m_pclFTX->SetChangeHeld(false);
}

void CTableQB::xWriteFTPending(CDataAccess* pclAccess) {
  CSectionTable cs(this);
  if (m_pclFTX == nullptr || !m_pclFTX->bChangeHeld() || !m_pclFTX->bIsOpen()) return;
  CTQBTIChangement clParcours(m_pclFTX.get(), pclAccess, kTQBTI_AJOUT);
  __xWriteFTPendingInParse(pclAccess);
  clParcours.xEnd();
}

int CTableQB::__nFindFTIndex(const wchar_t* pszIndex) const {
  const CTableDesc* pclDesc = pclGetTableDesc();
  for (int i = 0; pclDesc != nullptr && pszIndex != nullptr && i < pclDesc->nGetNumFTIndex(); ++i)
    if (STR_nCompareW(pclDesc->pclGetFTIndex(i)->pszGetName(), pszIndex, 3) == 0) return i;
  return -1;
}

void CTableQB::__GetFTIndexValues(CDataAccess* pclAccess, CRecord* pclRecord, const CFTIndex* pclIndex,
                                  CFTIndexValues* pclValeurs, bool bReadMemo) {
  const CTableDesc* pclDesc = pclGetTableDesc();
  const std::vector<CItem*>& tabItems = pclDesc->tabGetItems();
  const bool bMemos = bReadMemo && m_pclMmo != nullptr && m_pclMmo->bIsOpen();
  for (u32 nIndice : pclIndex->tabGetItemIndices()) {
    if (nIndice >= tabItems.size()) continue;
    const CItem* pclItem = tabItems[nIndice];
    if (bMemos && pclItem->bMemo() && pclItem->bStocke())
      __xReadItemMemo(pclAccess, pclRecord, pclItem, nTQBTIIndiceMemo(pclDesc, pclItem), false);
    const STTQBTIValeur st = stTQBTIValeur(pclDesc, pclRecord, pclItem);
    if (st.p != nullptr && st.n != 0) pclValeurs->Add(st.p, st.n, st.bUnicode, st.bSansZero);
  }
}

namespace {

// The access keeps the full-text indexes up to date (its switch).
bool bTQBTIGere(const CDataAccess* pclAccess) { return pclAccess == nullptr || pclAccess->vbGereFTX(); }

}  // namespace

void CTableQB::_vxAddFTIndex(CDataAccess* pclAccess, CRecord* pclRecord, int nFlag) {
  if (m_tabFTIndex.empty() || m_pclFTX == nullptr || !m_pclFTX->bIsOpen() || !bTQBTIGere(pclAccess)) return;
  const u32 nCharset = vxdwGetCharset(pclAccess);
  CTQBTIChangement clParcours(m_pclFTX.get(), pclAccess, kTQBTI_AJOUT);
  for (const auto& pclIndex : m_tabFTIndex) {
    CFTIndexValues clValeurs;
    __GetFTIndexValues(pclAccess, pclRecord, pclIndex.get(), &clValeurs, nFlag != 0);
    if (!clValeurs.bIsEmpty()) pclIndex->xAddRecord(pclAccess, nCharset, pclRecord->vllGetRecnum(), clValeurs);
  }
  for (const auto& pclIndex : m_tabFTIndex) {
    if (!pclIndex->bPendingFull()) continue;
    __xWriteFTPendingInParse(pclAccess);
    break;
  }
  clParcours.xEnd();
}

void CTableQB::__xReadFTMemosNotRead(CDataAccess* pclAccess, CRecord* pclRecord, const CFTIndex* pclIndex) {
  if (m_pclMmo == nullptr || !m_pclMmo->bIsOpen()) return;
  const CTableDesc* pclDesc = pclGetTableDesc();
  const std::vector<CItem*>& tabItems = pclDesc->tabGetItems();
  for (u32 nIndice : pclIndex->tabGetItemIndices()) {
    if (nIndice >= tabItems.size() || !tabItems[nIndice]->bMemo() || !tabItems[nIndice]->bStocke()) continue;
    const u32 nMemo = nTQBTIIndiceMemo(pclDesc, tabItems[nIndice]);
    const CRecord::stMEMODEFINE* pst = pclRecord->pstGetMemoDefine(nMemo);
    if (pst == nullptr || pst->byFlags == 0) __xReadItemMemo(pclAccess, pclRecord, tabItems[nIndice], nMemo, false);
  }
}

void CTableQB::_vxDeleteFTIndex(CDataAccess* pclAccess, CRecord* pclRecord) {
  if (m_tabFTIndex.empty() || m_pclFTX == nullptr || !m_pclFTX->bIsOpen() || !bTQBTIGere(pclAccess)) return;
  const u32 nCharset = vxdwGetCharset(pclAccess);
  CTQBTIChangement clParcours(m_pclFTX.get(), pclAccess, kTQBTI_SUPPRESSION);
  __xWriteFTPendingInParse(pclAccess);
  for (const auto& pclIndex : m_tabFTIndex) {
    // A memo the record does not hold yet is still the file's: its words
    // are the ones to remove.
    __xReadFTMemosNotRead(pclAccess, pclRecord, pclIndex.get());
    CFTIndexValues clValeurs;
    __GetFTIndexValues(pclAccess, pclRecord, pclIndex.get(), &clValeurs, false);
    if (!clValeurs.bIsEmpty()) pclIndex->xDeleteRecord(pclAccess, nCharset, pclRecord->vllGetRecnum(), clValeurs);
  }
  clParcours.xEnd();
}

void CTableQB::_vxUpdateFTIndex(CDataAccess* pclAccess, CRecord* pclAncien, CRecord* pclNouveau, int nFlag) {
  if (m_tabFTIndex.empty() || m_pclFTX == nullptr || !m_pclFTX->bIsOpen() || !bTQBTIGere(pclAccess)) return;
  const CTableDesc* pclDesc = pclGetTableDesc();
  const std::vector<CItem*>& tabItems = pclDesc->tabGetItems();
  const u32 nCharset = vxdwGetCharset(pclAccess);
  // Undoing a modification, the memo marks are the former record's.
  CRecord* pclMarques = nFlag != 0 ? pclAncien : pclNouveau;
  CTQBTIChangement clParcours(m_pclFTX.get(), pclAccess, kTQBTI_MODIFICATION);
  __xWriteFTPendingInParse(pclAccess);
  for (const auto& pclIndex : m_tabFTIndex) {
    bool bChange = false;
    for (u32 nIndice : pclIndex->tabGetItemIndices()) {
      if (nIndice >= tabItems.size() || bChange) continue;
      const CItem* pclItem = tabItems[nIndice];
      if (pclItem->bMemo()) {
        const CRecord::stMEMODEFINE* pst = pclMarques->pstGetMemoDefine(nTQBTIIndiceMemo(pclDesc, pclItem));
        bChange = pst != nullptr && (pst->byFlags & CRecord::kMEMO_DEFINI_UTILISATEUR) != 0;
      } else {
        bChange = pclItem->bHasChanged(pclNouveau, pclAncien, -1);
      }
    }
    if (!bChange) continue;
    // The former record's memos not read are the file's: their words are the
    // ones the index holds.
    __xReadFTMemosNotRead(pclAccess, pclAncien, pclIndex.get());
    CFTIndexValues clAnciennes;
    CFTIndexValues clNouvelles;
    static constexpr char kVIDE = 0;
    for (u32 nIndice : pclIndex->tabGetItemIndices()) {
      if (nIndice >= tabItems.size()) continue;
      const STTQBTIValeur stAncien = stTQBTIValeur(pclDesc, pclAncien, tabItems[nIndice]);
      const STTQBTIValeur stNouveau = stTQBTIValeur(pclDesc, pclNouveau, tabItems[nIndice]);
      if (stAncien.n == 0 && stNouveau.n == 0) continue;
      // An emptied value is given as empty, so that its former words go.
      clNouvelles.Add(stNouveau.n != 0 ? stNouveau.p : &kVIDE, stNouveau.n, stNouveau.bUnicode);
      clAnciennes.Add(stAncien.n != 0 ? stAncien.p : &kVIDE, stAncien.n, stAncien.bUnicode);
    }
    if (!clNouvelles.bIsEmpty())
      pclIndex->xModifyRecord(pclAccess, nCharset, pclNouveau->vllGetRecnum(), clAnciennes, clNouvelles);
  }
  clParcours.xEnd();
}

bool CTableQB::vxbCheckFTIndex(CDataAccess* pclAccess, const wchar_t* pszIndex, i64 n, std::wstring* psRapport) {
  CSectionTable cs(this);
  const bool bTous = pszIndex == nullptr || *pszIndex == 0 || std::wcscmp(pszIndex, L"*") == 0;
  const int nChoisi = bTous ? -1 : __nFindFTIndex(pszIndex);
  if (!bTous && nChoisi < 0) {
    xThrowError(kSOURCE, 11, kTQBTI_ERR_INDEX_INCONNU, pszIndex,
                pclAccess != nullptr ? pclAccess->pszGetName() : pszGetName());
  }
  CTQBTIEnr clEnr(m_pclFic->xpclCreateNewRecord());
  m_pclFic->__xReadRecord(pclAccess, n, clEnr.pcl(), CFileFic::kOPT_SANS_ATTENTE_TRS);
  if (!clEnr.pcl()->bIsActive()) return true;
  const u32 nCharset = vxdwGetCharset(pclAccess);
  xWriteFTPending(pclAccess);
  CFileNdx::CParcoursLecture clParcours(m_pclFTX.get());
  bool bJuste = true;
  for (std::size_t i = 0; i < m_tabFTIndex.size(); ++i) {
    if (!bTous && static_cast<int>(i) != nChoisi) continue;
    CFTIndexValues clValeurs;
    __GetFTIndexValues(pclAccess, clEnr.pcl(), m_tabFTIndex[i].get(), &clValeurs, true);
    if (clValeurs.bIsEmpty()) continue;
    if (!m_tabFTIndex[i]->xbCheckRecord(pclAccess, nCharset, n, clValeurs, psRapport)) bJuste = false;
  }
  return bJuste;
}

void CTableQB::vGetFullTextWordList(CDataAccess* pclAccess, const wchar_t* pszIndex,
                                    std::vector<std::wstring>* ptab) {
  CSectionTable cs(this);
  const int nIndex = __nFindFTIndex(pszIndex);
  if (nIndex < 0) {
    xThrowError(kSOURCE, 10, kTQBTI_ERR_INDEX_INCONNU, pszIndex != nullptr ? pszIndex : L"",
                pclAccess != nullptr ? pclAccess->pszGetName() : pszGetName());
  }
  if (ptab == nullptr) return;
  ptab->clear();
  CRecord* pclCourant = pclAccess != nullptr ? pclAccess->vpclGetCurrentRecord() : nullptr;
  if (pclCourant == nullptr || static_cast<std::size_t>(nIndex) >= m_tabFTIndex.size()) return;
  CFTIndexValues clValeurs;
  __GetFTIndexValues(pclAccess, pclCourant, m_tabFTIndex[static_cast<std::size_t>(nIndex)].get(), &clValeurs, false);
  m_tabFTIndex[static_cast<std::size_t>(nIndex)]->GetFullTextWordList(vxdwGetCharset(pclAccess), clValeurs, ptab);
}

COpFullTextQB* CTableQB::piGetOpFullText(CDataAccess* pclAccess, const wchar_t* pszIndex, const wchar_t* pszTexte,
                                         bool bAll) {
  CSectionTable cs(this);
  const int nIndex = __nFindFTIndex(pszIndex);
  if (nIndex < 0 || static_cast<std::size_t>(nIndex) >= m_tabFTIndex.size()) return nullptr;
  xWriteFTPending(pclAccess);
  auto* pcl = new COpFullTextQB(pszIndex, pszTexte, std::make_unique<CTQBTISource>(this, pclAccess),
                                m_tabFTIndex[static_cast<std::size_t>(nIndex)], bAll);
  pcl->dwAddRef();
  try {
    const i64 nActifs = m_pclFic->xllGetNumActiveRecord(pclAccess, CDataAccess::s_nGetContextID(pclAccess), true);
    CFileNdx::CParcoursLecture clParcours(m_pclFTX.get());
    pcl->xEvalue(nActifs);
  } catch (...) {
    pcl->dwRelease();
    throw;
  }
  return pcl;
}

void CTableQB::xHLitFullText(CDataAccess* pclAccess, COpFullTextQB* pclOp, int eDirection, i64 nNombre,
                             u64 nOptions, int* peAvant) {
  CSectionTable cs(this);
  const int eSuite = eDirection == PARSE_DERNIER || eDirection == PARSE_PRECEDENT ? PARSE_PRECEDENT : PARSE_SUIVANT;
  if (nNombre >= 2) {
    pclOp->xSkipRecord(nNombre - 1, eDirection);
    eDirection = eSuite;
  }
  const int eLock = s_eLockTypeOfOptions(nOptions);
  for (;;) {
    i64 n = -1;
    pclOp->IndexedRead(&n, 1, eDirection);
    if (n == -1) throw CXException_EOF(&gstMyModuleInfo7);
    eDirection = eSuite;
    if (!m_pclFic->xbIsActiveRecord(n, nullptr)) continue;
    int eAvant = CLocks::LT_NONE;
    __xGoToRecord(pclAccess, n, (nOptions & kTQBTI_CHARGER) != 0, eLock, &eAvant, nOptions);
    if (peAvant != nullptr) *peAvant = eAvant;
    return;
  }
}

// ---- Rebuild.

void CTableQB::__xReindexFT(CDataAccess* pclAccess, CRecordQB* pclTravail, u32 nValeur, IGaugeControl* piJauge) {
  const CTableDesc* pclDesc = pclGetTableDesc();
  const unsigned int nCtx = CDataAccess::s_nGetContextID(pclAccess);
  if (m_pclFTX == nullptr) {
    m_pclFTX = std::make_unique<CFileFTX>(pclDesc->nGetNumFTIndex());
    m_pclFTX->SetStream(m_piElementFTX);
  }
  // The former trees point into the file about to be cut.
  m_tabFTIndex.clear();
  try {
    // The header read lock of the rebuild, taken by the open before the
    // file's first write and held to the end.
    m_pclFTX->xStartReindex(BuildFTXName(pszGetName()).c_str(), pclDesc, m_pclFic.get(), pclAccess, nCtx);
  } catch (CXError& cl) {
    if (pclAccess != nullptr) cl.AddInfo(CXError::EIT_LOGICALTABLENAME, pclAccess->pszGetName());
    throw;
  }
  try {
    std::vector<std::shared_ptr<CFTIndex>> tab;
    for (int i = 0; i < pclDesc->nGetNumFTIndex(); ++i) {
      auto pclIndex = std::make_shared<CFTIndex>(pclDesc->pclGetFTIndex(i));
      m_pclFTX->SetBTreeOffset(static_cast<unsigned int>(i),
                               __xoReindexFTIndex(pclAccess, pclTravail, pclIndex.get(), piJauge, nValeur));
      pclIndex->SetRootEntry(static_cast<unsigned int>(i));
      tab.push_back(std::move(pclIndex));
    }
    m_pclFTX->xEndReindex();
    m_tabFTIndex = std::move(tab);
    m_pclFTX->SetBeforeSharing([this] { xWriteFTPending(nullptr); });
  } catch (...) {
    try {
      m_pclFTX->xSetReindexationInProgress(0, true);
      m_pclFTX->xUnlockHeader(pclAccess, nCtx, CFileNdx::kVERROU_LECTURE);
    } catch (...) {  // the first failure is the one passed on
    }
    throw;
  }
  m_pclFTX->xUnlockHeader(pclAccess, nCtx, CFileNdx::kVERROU_LECTURE);
}

i64 CTableQB::__xoReindexFTIndex(CDataAccess* pclAccess, CRecordQB* pclTravail, CFTIndex* pclIndex,
                                 IGaugeControl* piJauge, u32 nValeur) {
  const unsigned int nCtx = CDataAccess::s_nGetContextID(pclAccess);
  const u32 nCharset = vxdwGetCharset(pclAccess);
  CFTReindexArray clTableau(m_pclFTX->bGetHuge(), pclIndex);
  const i64 nActifs = m_pclFic->xllGetNumActiveRecord(pclAccess, nCtx, true);
  // The buffer takes what memory allows, whatever the count of records.
  clTableau.xBeginInsert(std::numeric_limits<i64>::max(), __pszRepertoireReindex(pclAccess));
  const i64 nTotal = m_pclFic->xllGetRecordCountInFile();
  int nQuarts = 0;
  const auto Quart = [&](i64 j) {
    while (nQuarts < 4 && j * 4 >= nTotal * (nQuarts + 1)) {
      __xReindexTick(piJauge);
      ++nQuarts;
    }
  };
  i64 nVus = 0;
  for (i64 j = 1; j <= nTotal && nVus < nActifs; ++j) {
    m_pclFic->__xReadRecord(pclAccess, j, pclTravail, CFileFic::kOPT_SANS_ATTENTE_TRS);
    if (pclTravail->bIsActive()) {
      ++nVus;
      CFTIndexValues clValeurs;
      __GetFTIndexValues(pclAccess, pclTravail, pclIndex, &clValeurs, true);
      if (!clValeurs.bIsEmpty()) pclIndex->xBuildFTIndex(&clTableau, nCharset, j, clValeurs);
    }
    Quart(j);
  }
  for (; nQuarts < 4; ++nQuarts) __xReindexTick(piJauge);
  clTableau.xEndInsert();
  __xReindexTick(piJauge);
  CReindexInfo* pclInfo = nullptr;
  pclIndex->xReindexStart(&pclInfo, m_pclFTX.get(), m_pclFTX->pclGetBuffer(), nValeur);
  i64 o = -1;
  try {
    const CTokenKey* pCle = nullptr;
    i64 r = -1;
    double d = 0;
    for (bool b = clTableau.bGetFirst(&pCle, &r, &d); b; b = clTableau.bGetNext(&pCle, &r, &d))
      pclIndex->xReindexInsert(pclInfo, *pCle, r, d);
    o = pclIndex->xoReindexEnd(&pclInfo, m_pclFic->xnHVersion(pclAccess, nCtx));
  } catch (...) {
    pclIndex->ReindexStop(&pclInfo);
    throw;
  }
  __xReindexTick(piJauge);
  return o;
}

}  // namespace vj
