// The rebuild of a local table's index from its data file, and the check of
// its keys against the records.
//
// A rebuild holds the write lock of the data file for its whole length: the
// other processes may read, none may write, and the lock held elsewhere is
// how they tell a live rebuild from one whose process died (the progress
// then stays in the data file's header with nobody on the lock). The index
// file is cut behind its header and each tree is built bottom-up from the
// sorted keys of one pass over the records.
#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/files/CLocks.h"
#include "db/files/CReindexArray.h"
#include "db/files/CReindexInfo.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CLastItem.h"
#include "db/items/CRecordQB.h"
#include "db/module/CXErrorModule7.h"
#include "include/IGaugeControl.h"
#include "db/module/ErreursQB.h"
#include "db/table/CTableGeneric.h"
#include "db/table/CTableQB.h"
#include "db/tables/CTableDesc.h"
#include "util/files/CDiskFileCache.h"
#include "util/errors/ModuleInfo.h"
#include "util/files/CXException_EOF.h"
#include "util/files/CXFile.h"
#include "util/strings/CodePages.h"

namespace vj {

namespace {

constexpr unsigned int kREINDEXE_ERR_ABANDON = 71507;
constexpr unsigned int kREINDEXE_PT_ABANDON = 70;
constexpr unsigned int kREINDEXE_ERR_CHARSET = 71508;
constexpr unsigned int kREINDEXE_PT_CHARSET = 72;
// The file lock given back as the table's unlock does.
constexpr int kREINDEXE_LIBERE_FICHIER = 16;
constexpr u64 kREINDEXE_TAILLE_CACHE = 262144;  // the read cache of a rebuild, whole records
// The walks of one key a check makes while writers change the file.
constexpr int kREINDEXE_PARCOURS = 10;

CTableQB::PFNEtapeMaintenance& pfnCTableQBReindexeApres() {
  static CTableQB::PFNEtapeMaintenance s_pfn = nullptr;
  return s_pfn;
}

CTableQB::PFNEtapeMaintenance& pfnCTableQBReindexeCle() {
  static CTableQB::PFNEtapeMaintenance s_pfn = nullptr;
  return s_pfn;
}

// A record released on every exit.
class CCTableQBReindexeEnr {
 public:
  explicit CCTableQBReindexeEnr(CRecordQB* pcl) : m_pcl(pcl) {}
  ~CCTableQBReindexeEnr() {
    if (m_pcl != nullptr) m_pcl->dwRelease();
  }
  CCTableQBReindexeEnr(const CCTableQBReindexeEnr&) = delete;
  CCTableQBReindexeEnr& operator=(const CCTableQBReindexeEnr&) = delete;
  CRecordQB* pcl() const { return m_pcl; }

 private:
  CRecordQB* m_pcl;
};

std::unique_ptr<u8[]> CTableQBReindexeCle(CDataAccess* pclAccess, CTable* pclTable, const CItem* pclItem,
                                          const CRecord* pclRecord) {
  u8* pby = nullptr;
  CTableGeneric::xCalculateGenericKeyValue(pclAccess, const_cast<CItem*>(pclItem), &pby, pclRecord,
                                           static_cast<int>(pclTable->vxdwGetCharset(pclAccess)));
  return std::unique_ptr<u8[]>(pby);
}

// The user codes of damaged index structures: the key's tree is damaged.
bool bCTableQBReindexeArbreAbime(const CXError& cl) {
  switch (cl.nGetUserErrorCode()) {
    case 0:
    case 71501:
    case 71502:
    case 71503:
    case 71505:
    case 71604: return true;
    default: return false;
  }
}

void CTableQBReindexeLigne(std::wstring* ps, const wchar_t* pszNom, const wchar_t* pszSuite) {
  if (ps == nullptr) return;
  *ps += pszNom;
  *ps += pszSuite;
}

}  // namespace

void CTableQB::SetApresParcoursVerif(PFNEtapeMaintenance pfn) { pfnCTableQBReindexeApres() = pfn; }
void CTableQB::SetApresCleReindexee(PFNEtapeMaintenance pfn) { pfnCTableQBReindexeCle() = pfn; }

const wchar_t* CTableQB::__pszRepertoireReindex(const CDataAccess* pclAccess) {
  const wchar_t* psz = pclAccess != nullptr ? pclAccess->vpszGetReindexTempDirectory() : nullptr;
  return psz != nullptr ? psz : L"";
}

void CTableQB::xHReindexe(CDataAccess* pclAccess, u32 eMode, u32 nValeur) {
  xHReindexe(pclAccess, eMode, nullptr, nValeur);
}

void CTableQB::xDebutEcritureSequentielle(CDataAccess* pclAccess) {
  CSectionTable cs(this);
  const unsigned int nCtx = CDataAccess::s_nGetContextID(pclAccess);
  const bool bCles = __bIndexFile() && m_pclNdx != nullptr && m_pclNdx->bIsOpen();
  if (bCles) m_pclNdx->xMarqueSequentielle(pclAccess, nCtx);
  // The records skip the full-text indexes as they skip the keys: their
  // file carries the same mark.
  if (!__bFTIndexFile() || m_pclFTX == nullptr || !m_pclFTX->bIsOpen()) return;
  try {
    m_pclFTX->xMarqueSequentielle(pclAccess, nCtx);
  } catch (...) {
    if (bCles) m_pclNdx->FinMarqueSequentielle();
    throw;
  }
}

void CTableQB::FinEcritureSequentielle() {
  CSectionTable cs(this);
  if (m_pclNdx != nullptr) m_pclNdx->FinMarqueSequentielle();
  if (m_pclFTX != nullptr) m_pclFTX->FinMarqueSequentielle();
}

void CTableQB::__xReindexTick(IGaugeControl* piJauge) {
  if (piJauge == nullptr) return;
  piJauge->Increase();
  if (piJauge->nGetMax() != 0) {
    const double d = piJauge->dGetCurrentValue() / piJauge->nGetMax() * 100;
    // 0 would read as no rebuild running.
    m_pclFic->xSetReindexationInProgress(d < 1 ? 1 : d > 100 ? 100 : static_cast<int>(d));
  }
}

void CTableQB::xHReindexe(CDataAccess* pclAccess, u32 eMode, IGaugeControl* piJauge, u32 nValeur) {
  CSectionTable cs(this);
  const unsigned int nCtx = CDataAccess::s_nGetContextID(pclAccess);
  // The full-text indexes are rebuilt with 0x200 (when there are any); with
  // that bit alone the keys are left as they are.
  const bool bTexte = (eMode & kREINDEX_TEXTE_INTEGRAL) != 0 && __bFTIndexFile();
  const bool bRebatirCles = (eMode & ~kREINDEX_TEXTE_INTEGRAL) != 0 || (eMode & kREINDEX_TEXTE_INTEGRAL) == 0;
  eMode &= ~kREINDEX_TEXTE_INTEGRAL;
  const bool bOuvert = m_pclFic->bIsOpen();
  if (!bOuvert) {
    u8 abyCle[kTAILLE_CLE] = {};
    __xOpenFic(pclAccess, IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE, &abyCle,
               false, 0);
  }
  CLocks* pclVerrous = m_pclFic->pclGetLocks();
  int eAvant = CLocks::LT_NONE;
  bool bVerrou = false;
  bool bEntete = false;
  const bool bCles = bRebatirCles && __bIndexFile() && m_pclNdx != nullptr;
  try {
    eAvant = pclVerrous->xeLockFile(pclAccess, nCtx, CLocks::LT_W);
    bVerrou = eAvant != CLocks::LT_W && eAvant != CLocks::LT_RW && eAvant != CLocks::LT_DIRECT;
    m_pclFic->xSetReindexationInProgress(1);
    if (piJauge != nullptr) {
      const double nUnites = 6.0 * pclGetTableDesc()->nGetNumKeys() + 1 +
                             (bTexte ? 60.0 * pclGetTableDesc()->nGetNumFTIndex() : 0);
      piJauge->SetStep((piJauge->nGetMax() - piJauge->dGetCurrentValue()) / nUnites);
    }
    CCTableQBReindexeEnr clTravail(m_pclFic->xpclCreateNewRecord());
    // The passes read the data file through a cache of as many whole
    // records as 256 KiB hold, when that is two records or more.
    const u32 nEnr = m_pclFic->_nRecordSizeOnDisk();
    const u64 nCache = nEnr == 0 ? 0 : static_cast<u64>(nEnr) * (kREINDEXE_TAILLE_CACHE / nEnr);
    if (nEnr != 0 && nCache >= 2ull * nEnr) (void)m_pclFic->bPoseCacheLecture(static_cast<u32>(nCache));
    u32 eReparation = eMode & (kREINDEX_COMPACTE | kREINDEX_ARRIERE);
    if (!bRebatirCles) {
      // The index file stays as it is.
    } else if (!bCles) {
      // The memos go with the file's own passes: owner numbers of moved
      // records always, links checked with the memo repair.
      CMemosDeTable clMemos(this);
      CFileMmo* pclMmo = m_pclMmo != nullptr && m_pclMmo->bIsOpen() ? m_pclMmo.get() : nullptr;
      eReparation |= eMode & kREINDEX_MEMOS;
      if ((eMode & kREINDEX_COMPACTE) != 0)
        m_pclFic->xCompact(pclAccess, clTravail.pcl(), piJauge, eReparation, pclMmo, 100, &clMemos);
      else
        m_pclFic->xUpdateFile(pclAccess, clTravail.pcl(), piJauge, &eReparation, pclMmo, 100, &clMemos);
    } else {
      // The former trees point into the file about to be cut.
      __FreeBTree();
      // The header read lock of the rebuild, taken by the open before the
      // index file's first write and held to the end.
      m_pclNdx->xStartReindex((std::wstring(pszGetName()) + L".ndx").c_str(), pclGetTableDesc(), m_pclFic.get(),
                              pclAccess, nCtx);
      bEntete = true;
      __xReindexTick(piJauge);
      if ((eMode & kREINDEX_SANS_REPARATION) == 0) {
        m_pclFic->xUpdateFile(pclAccess, clTravail.pcl(), nullptr, &eReparation, nullptr, 0);
        // A record of a transaction met by the repair forbids the compaction.
        if ((eReparation & kREINDEX_COMPACTE) == 0) eMode &= ~kREINDEX_COMPACTE;
      } else if ((eMode & kREINDEX_COMPACTE) != 0) {
        // Without the repair the records of a transaction are looked for
        // here: the compaction would write over them.
        const i64 nDernier = m_pclFic->xllGetRecordCountInFile();
        for (i64 n = 1; n <= nDernier; ++n) {
          m_pclFic->__xReadRecordHeader(clTravail.pcl(), m_pclFic->_oRecordNumber2RecordOffset(n));
          if (!clTravail.pcl()->bIsInTransaction()) continue;
          eMode &= ~kREINDEX_COMPACTE;
          break;
        }
      }
      std::vector<std::unique_ptr<CBTree>> tabArbres;
      unsigned int nCle = 0;
      for (CItem* pclItem : pclGetTableDesc()->tabGetItems()) {
        if (!pclItem->m_bCle) continue;
        auto pclArbre = std::make_unique<CBTree>(pclItem);
        __SetBTreeCollation(pclArbre.get(), pclItem);
        m_pclNdx->SetBTreeOffset(nCle, __xoReindexKey(pclAccess, clTravail.pcl(), pclItem, pclArbre.get(), eMode,
                                                      piJauge, nValeur));
        pclArbre->SetRootEntry(nCle);
        tabArbres.push_back(std::move(pclArbre));
        // The compaction and the memo repair run with the first key only.
        eMode &= ~(kREINDEX_COMPACTE | kREINDEX_MEMOS);
        ++nCle;
        if (pfnCTableQBReindexeCle() != nullptr) pfnCTableQBReindexeCle()();
      }
      m_pclNdx->xEndReindex();
      m_tabBTree = std::move(tabArbres);
      m_pclNdx->xUnlockHeader(pclAccess, nCtx, CFileNdx::kVERROU_LECTURE);
      bEntete = false;
    }
    if (bTexte) {
      // A full-text step weighs ten units.
      if (piJauge != nullptr) piJauge->SetStep(piJauge->dGetStep() * 10);
      __xReindexFT(pclAccess, clTravail.pcl(), nValeur, piJauge);
    }
    m_pclFic->RetireCacheLecture();
    m_pclFic->xSetReindexationInProgress(0);
    if (bVerrou) pclVerrous->xUnlockFile(nCtx, CLocks::LT_W, kREINDEXE_LIBERE_FICHIER);
    bVerrou = false;
    if (piJauge != nullptr) piJauge->Move(piJauge->nGetMax());
  } catch (...) {
    m_pclFic->RetireCacheLecture();
    // The index stays marked damaged (its operation flag set): the next
    // open refuses it until a rebuild passes.
    __FreeBTree();
    try {
      if (bCles && m_pclNdx->bIsOpen()) m_pclNdx->xSetReindexationInProgress(0, true);
    } catch (...) {  // the first failure is the one passed on
    }
    try {
      if (bEntete) m_pclNdx->xUnlockHeader(pclAccess, nCtx, CFileNdx::kVERROU_LECTURE);
    } catch (...) {  // the first failure is the one passed on
    }
    try {
      if (m_pclFic->bIsOpen()) m_pclFic->xSetReindexationInProgress(0);
      if (bVerrou) pclVerrous->xUnlockFile(nCtx, CLocks::LT_W, kREINDEXE_LIBERE_FICHIER);
    } catch (...) {  // the first failure is the one passed on
    }
    if (!bOuvert) __CloseFiles();
    throw;
  }
  if (!bOuvert) __CloseFiles();
}

i64 CTableQB::__xoReindexKey(CDataAccess* pclAccess, CRecordQB* pclTravail, const CItem* pclItem, CBTree* pclArbre,
                             u32 eMode, IGaugeControl* piJauge, u32 nValeur) {
  const unsigned int nCtx = CDataAccess::s_nGetContextID(pclAccess);
  const u32 nTaille = __nBTreeKeySize(pclItem);
  CReindexInfo* pclInfo = nullptr;
  pclArbre->xReindexStart(&pclInfo, m_pclNdx.get(), m_pclNdx->pclGetBuffer(), nTaille, pclItem->bIsIdAuto(),
                          (pclItem->m_wCle & CItem::kCLE_DESCENDANT) != 0, nValeur);
  try {
    CReindexArray clTri(m_pclNdx->bGetHuge(), nTaille, pclArbre);
    const i64 nActifs = m_pclFic->xllGetNumActiveRecord(pclAccess, nCtx, true);
    clTri.xBeginInsert(nActifs, __pszRepertoireReindex(pclAccess));
    i64 nDernier = m_pclFic->xllGetRecordCountInFile();
    // Four steps, one at each quarter of the records.
    const i64 nTotal = nDernier;
    int nQuarts = 0;
    const auto Quart = [&](i64 j) {
      while (nQuarts < 4 && j * 4 >= nTotal * (nQuarts + 1)) {
        __xReindexTick(piJauge);
        ++nQuarts;
      }
    };
    const auto Insere = [&](i64 j) {
      const std::unique_ptr<u8[]> pCle = CTableQBReindexeCle(pclAccess, this, pclItem, pclTravail);
      clTri.xInsert(pCle.get(), j);
      if (!pclTravail->bIsIndexed()) pclTravail->xWriteHeaderAsIndexed();
    };
    // The memo file open: the links of each record checked and repaired
    // when asked, and the owner number of a moved record's memos rewritten
    // in any case (they would read as another record's).
    const bool bMemosOuverts = m_pclMmo != nullptr && m_pclMmo->bIsOpen() && pclGetTableDesc()->bHasMemoInFile();
    const bool bReparationMemos = bMemosOuverts && (eMode & kREINDEX_MEMOS) != 0;
    // The repair pass read backwards: each key reads forwards again.
    if ((eMode & kREINDEX_ARRIERE) != 0 && m_pclFic->pclGetCacheLecture() != nullptr)
      m_pclFic->pclGetCacheLecture()->m_bForward = 1;
    if ((eMode & kREINDEX_COMPACTE) != 0) {
      // Record j, or the last active one moved into its place.
      i64 j = 1;
      for (; j <= nDernier; ++j) {
        i64 nTrouve = -1;
        bool bDeplace = false;
        if (!m_pclFic->xbGetActiveRecord(pclAccess, pclTravail, j, &nTrouve, &nDernier, &bDeplace)) break;
        pclTravail->m_llNumero = j;
        m_pclFic->SetRecordOffset(pclTravail);
        // Its memos still name the number it had.
        if (bReparationMemos) xCheckAndUpdateMemo(pclAccess, pclTravail, m_pclMmo.get(), nTrouve);
        if (bDeplace && bMemosOuverts) xSetMemoRecNum(pclAccess, pclTravail, m_pclMmo.get(), j);
        Insere(j);
        Quart(j);
      }
      m_pclFic->xEndCompact(j);
    } else {
      for (i64 j = 1; j <= nDernier; ++j) {
        m_pclFic->__xReadRecord(pclAccess, j, pclTravail, CFileFic::kOPT_SANS_ATTENTE_TRS);
        if (bReparationMemos && !pclTravail->bIsDeleted()) xCheckAndUpdateMemo(pclAccess, pclTravail, m_pclMmo.get(), j);
        if (pclTravail->bIsActive()) Insere(j);
        Quart(j);
      }
    }
    for (; nQuarts < 4; ++nQuarts) __xReindexTick(piJauge);
    clTri.xEndInsert();
    __xReindexTick(piJauge);
    const u8* pCle = nullptr;
    i64 nRec = -1;
    if ((eMode & kREINDEX_SANS_STAT) == 0) {
      i64 nEntrees = 0;
      for (bool b = clTri.bGetFirst(&pCle, &nRec); b; b = clTri.bGetNext(&pCle, &nRec)) ++nEntrees;
      pclArbre->xReindexSetStatisticOn(nEntrees, pclArbre->xnGetBestStatisticSize(static_cast<u64>(nEntrees)));
    }
    for (bool b = clTri.bGetFirst(&pCle, &nRec); b; b = clTri.bGetNext(&pCle, &nRec))
      pclArbre->xReindexInsert(pclInfo, pCle, nRec);
    const i64 o = pclArbre->xoReindexEnd(&pclInfo, m_pclFic->xnHVersion(pclAccess, nCtx));
    __xReindexTick(piJauge);
    return o;
  } catch (...) {
    pclArbre->ReindexStop(&pclInfo);
    throw;
  }
}

int CTableQB::vxnGetReindexationInProgress(CDataAccess* pclAccess) {
  return vxnGetReindexationInProgress(pclAccess, nullptr);
}

int CTableQB::vxnGetReindexationInProgress(CDataAccess* pclAccess, IGaugeControl* piJauge) {
  CSectionTable cs(this);
  const bool bOuvert = m_pclFic->bIsOpen();
  if (!bOuvert) {
    u8 abyCle[kTAILLE_CLE] = {};
    __xOpenFic(pclAccess, IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE, &abyCle, false, 0);
  }
  // A progress left in the file with nobody holding the lock of a rebuild
  // (this process's own holds it too).
  const auto VerifieVivant = [&](int n) {
    if (n == 0 || m_pclFic->pclGetLocks()->bAnotherProcessLockFile(CLocks::LT_PARTAGE) ||
        m_pclFic->pclGetLocks()->eGetLockTypeOnFile(CDataAccess::s_nGetContextID(pclAccess)) == CLocks::LT_W)
      return;
    _CXErrorModule7 cl;
    cl.SetUserError(&gstMyModuleInfo7, kREINDEXE_ERR_ABANDON, sGetFicName().c_str());
    if (pclAccess != nullptr) cl.AddInfo(CXError::EIT_LOGICALTABLENAME, pclAccess->pszGetName());
    QBAddReferenceIE(&cl, kSOURCE, kREINDEXE_PT_ABANDON);
    throw cl;
  };
  int nResultat = 0;
  try {
    if (piJauge == nullptr) {
      nResultat = m_pclFic->xnGetReindexationInProgress();
      VerifieVivant(nResultat);
    } else {
      // Waits for the end of the rebuild, polling less often while the
      // progress stands still.
      piJauge->SetMin(0);
      piJauge->SetMax(100);
      std::mt19937 clHasard(std::random_device{}());
      std::uniform_real_distribution<double> clPart(0.0, 1.0);
      int b = 500;
      int b0 = 500;
      int p = 0;
      for (;;) {
        const int q = m_pclFic->xnGetReindexationInProgress();
        int nSuivant = b;
        if (q == p) {
          VerifieVivant(q);
          nSuivant = b < 10000 ? b + 1000 : b;
          b0 = b;
        } else {
          if (q > 0) piJauge->Move(static_cast<u32>(q));
          nSuivant = b > 1000 && b != b0 ? b - 500 : b;
          p = q;
        }
        if (q < 1) break;
        std::this_thread::sleep_for(
            std::chrono::milliseconds(2 * nSuivant + static_cast<int>(clPart(clHasard) * nSuivant)));
        b = nSuivant;
      }
    }
  } catch (...) {
    if (!bOuvert) __CloseFiles();
    throw;
  }
  if (!bOuvert) __CloseFiles();
  return nResultat;
}

void CTableQB::xHVerifieIndex(CDataAccess* pclAccess, CItemData* pclCle, std::wstring* psRapport) {
  CSectionTable cs(this);
  const bool bOuvert = m_pclFic->bIsOpen();
  bool bArbres = true;
  if (!bOuvert) {
    u8 abyCle[kTAILLE_CLE] = {};
    __xOpenFic(pclAccess, IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE, &abyCle, false, 0);
    try {
      __xOpenNdx(pclAccess, IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
                 m_pclFic->pbyGetCryptKey(), 0);
    } catch (const CXError& cl) {
      // An index that does not open is damaged in each of its keys.
      if (!bCTableQBReindexeArbreAbime(cl)) {
        __CloseFiles();
        throw;
      }
      bArbres = false;
    }
  }
  try {
    if (pclCle == nullptr) m_pclFic->xCheckDeletedRecordLinks(pclAccess);
    std::size_t nCle = 0;
    for (CItem* pclItem : pclGetTableDesc()->tabGetItems()) {
      if (!pclItem->m_bCle) continue;
      if (pclCle == nullptr || pclCle->pclGetItem() == pclItem) {
        if (bArbres && nCle < m_tabBTree.size())
          __xCheckBTree(pclAccess, nCle, pclItem, psRapport);
        else
          CTableQBReindexeLigne(psRapport, pclItem->pszGetName(), L"\t-1\r\n");
      }
      ++nCle;
    }
  } catch (...) {
    if (!bOuvert) __CloseFiles();
    throw;
  }
  if (!bOuvert) __CloseFiles();
}

void CTableQB::__xCheckBTree(CDataAccess* pclAccess, std::size_t nCle, const CItem* pclItem,
                             std::wstring* psRapport) {
  const unsigned int nCtx = CDataAccess::s_nGetContextID(pclAccess);
  CBTree* pclArbre = m_tabBTree[nCle].get();
  const wchar_t* pszNom = pclItem->pszGetName();
  // The keys of 8-bit texts were made in the file's character set: they
  // are compared only in that set.
  const unsigned int nCharset = vxdwGetCharset(pclAccess);
  if (nCharset != 0 && pclItem->m_nType == CItem::TYPE_TEXTE &&
      static_cast<int>(nCharset) != nGetCharsetFromCodePage(nGetCodePageCourant())) {
    _CXErrorModule7 cl;
    cl.SetUserError(&gstMyModuleInfo7, kREINDEXE_ERR_CHARSET, pclAccess != nullptr ? pclAccess->pszGetName() : L"");
    QBAddReferenceIE(&cl, kSOURCE, kREINDEXE_PT_CHARSET);
    throw cl;
  }
  CCTableQBReindexeEnr clTravail(m_pclFic->xpclCreateNewRecord());
  try {
    __xCheckBTreeValidity(pclAccess, const_cast<CItem*>(pclItem), pclArbre);
    const u32 nLongueur = pclArbre->nGetKeyLength();
    const STComparaisonArbre* pstComparaison = pclArbre->pGetComparison();
    for (int nParcours = 0; nParcours < kREINDEXE_PARCOURS; ++nParcours) {
      const u32 nCompteur = m_pclFic->xnHVersion(pclAccess, nCtx);
      i64 nFaute = -1;
      i64 nEntrees = 0;
      {
        CFileNdx::CParcoursLecture clParcours(m_pclNdx.get());
        pclArbre->xCheckLinks(pclAccess);
        CLastItemKeyBTree clEtat(pclArbre->nGetFullKeyLength());
        std::vector<u8> tabPrecedente;
        i64 n = -1;
        for (bool b = pclArbre->__xbReadLimit(pclAccess, &n, &clEtat, CBTree::LIMIT_FIRST); b;
             b = pclArbre->__xbReadNeighbour(pclAccess, &n, &clEtat, CBTree::NEIGHBOUR_NEXT, 1, false, nullptr)) {
          ++nEntrees;
          const u8* pEntree = clEtat.pGetFullKey();
          bool bBon = clEtat.nGetFullKeyLength() >= nLongueur;
          if (bBon && !tabPrecedente.empty())
            bBon = pstComparaison->pfCompare(pstComparaison, tabPrecedente.data(), pEntree, nLongueur) <= 0;
          if (bBon) {
            try {
              m_pclFic->__xReadRecord(pclAccess, n, clTravail.pcl(), CFileFic::kOPT_SANS_ATTENTE_TRS);
              bBon = clTravail.pcl()->bIsActive();
            } catch (const CXException_EOF&) {
              bBon = false;
            }
          }
          if (bBon) {
            const std::unique_ptr<u8[]> pCle = CTableQBReindexeCle(pclAccess, this, pclItem, clTravail.pcl());
            bBon = pstComparaison->pfCompare(pstComparaison, pEntree, pCle.get(), nLongueur) == 0;
          }
          if (!bBon) {
            nFaute = n;
            break;
          }
          tabPrecedente.assign(pEntree, pEntree + nLongueur);
        }
      }
      if (pfnCTableQBReindexeApres() != nullptr) pfnCTableQBReindexeApres()();
      if (nFaute != -1) {
        CTableQBReindexeLigne(psRapport, pszNom, (L"\t" + std::to_wstring(nFaute) + L"\t-1\r\n").c_str());
        return;
      }
      if (m_pclFic->xnHVersion(pclAccess, nCtx) == nCompteur) {
        if (nEntrees != m_pclFic->xllGetNumActiveRecord(pclAccess, nCtx, true))
          CTableQBReindexeLigne(psRapport, pszNom, L"\r\n");
        return;
      }
    }
    // Writers changed the file during every walk: the key is not shown sound.
    CTableQBReindexeLigne(psRapport, pszNom, L"\r\n");
  } catch (const CXError& cl) {
    if (!bCTableQBReindexeArbreAbime(cl)) throw;
    CTableQBReindexeLigne(psRapport, pszNom, L"\t-1\r\n");
  }
}

void CTableQB::xHInfoIndex(CDataAccess* pclAccess, CXFile* pclFichier) {
  CSectionTable cs(this);
  pclFichier->xWriteString(L"Fichier d'index : <%s>\r\n", (std::wstring(pszGetName()) + L".ndx").c_str());
  pclFichier->xWriteString(L"---------------\r\n");
  std::size_t nCle = 0;
  for (CItem* pclItem : pclGetTableDesc()->tabGetItems()) {
    if (!pclItem->m_bCle) continue;
    pclFichier->xWriteString(L"Cl\u00e9 : <%s>   Taille : %u\r\n", pclItem->pszGetName(), __nBTreeKeySize(pclItem));
    if (nCle < m_tabBTree.size()) m_tabBTree[nCle]->xPrintInfo(pclAccess, pclFichier);
    pclFichier->xWriteString(L"\r\n");
    ++nCle;
  }
}

}  // namespace vj
