// A thin table kind over one data file and, when its description has keys,
// its index file, standing for the table kind of local files until it
// comes: it creates or opens its files and adds, reads, changes and deletes
// records under the table's critical section with the locks the local
// table kind takes (header write lock around a change, the record's lock
// around its read and write, the index's header write lock and a change
// parse around the key changes, a read parse around a search). Tests,
// benchmarks and crash tests drive the files through it.
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/files/CBTree.h"
#include "db/files/CFileFic.h"
#include "db/files/CFileNdx.h"
#include "db/files/CQBConvertKey.h"
#include "db/files/CReindexArray.h"
#include "db/files/CReindexInfo.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CLastItem.h"
#include "db/items/CLastItemKeyBTree.h"
#include "db/items/CRecordQB.h"
#include "db/module/ErreursQB.h"
#include "db/table/CTable.h"
#include "util/files/CXException_EOF.h"

namespace vj::test {

class CTableFichierTest : public CTable {
 public:
  explicit CTableFichierTest(CTableDesc* pclDesc) : CTableFichierTest(pclDesc, std::make_unique<CFileFic>(pclDesc)) {}
  // Over a data file object of the test's own (one that counts its
  // flushes, say), made for the same description.
  CTableFichierTest(CTableDesc* pclDesc, std::unique_ptr<CFileFic> pclFic)
      : CTable(L"TEST", kDATATYPE_NON_ENREGISTRE), m_pclFic(std::move(pclFic)), m_clFic(*m_pclFic) {
    xInit(pclDesc);
  }

  bool bIsOpen(CDataAccess* /*pclAccess*/) override { return m_clFic.bIsOpen(); }
  void xDeleteAllLocks(CDataAccess* pclAccess, int nMode) override {
    CSectionTable cs(this);
    m_clFic.pclGetLocks()->xDeleteAllLocksSetByDataAccess(pclAccess, nMode);
  }
  void xDeleteAllLocks(unsigned int nContextID) override {
    CSectionTable cs(this);
    m_clFic.pclGetLocks()->xDeleteAllLocksSetByContext(nContextID);
  }

  CFileFic* pclGetFic() { return &m_clFic; }

  CFileNdx* pclGetNdx() { return m_pclNdx.get(); }
  // The keys are kept in an index file from the next xOuvre on.
  void SetAvecIndex(bool b) { m_bAvecIndex = b; }
  // The files' mode from the next xOuvre on (multi-user by default).
  void SetModeFichiers(CQBFile::_eHMODE e) { m_eMode = e; }
  CBTree* pclGetArbre(int nCle) { return m_tabArbres[static_cast<size_t>(nCle)].get(); }

  // Creates the files (create 1536) or opens them (0), read-write,
  // multi-user. The index file is the data file's path with ".ndx" in
  // place of its extension.
  void xOuvre(const wchar_t* pszChemin, bool bCree) {
    CSectionTable cs(this);
    m_clFic.SetMode(m_eMode);
    m_clFic.xOpen(pszChemin, L"", L"", false, pclGetTableDesc()->m_nCryptDonnees, 0, CVJFile::FORMAT_AUCUN,
                  IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN,
                  bCree ? IXStream::CREATE_CREE : IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN, nullptr, 0);
    // One user: the whole file is this process's, as the table kind locks
    // it in that mode.
    if (m_eMode == CQBFile::HMODE_MONO) m_clFic.pclGetLocks()->xeLockFile(nullptr, 0, 6);
    m_tabCles.clear();
    if (!m_bAvecIndex) return;
    for (CItem* pcl : pclGetTableDesc()->tabGetItems())
      if (pcl->m_bCle) m_tabCles.push_back(pcl);
    if (m_tabCles.empty()) return;
    std::wstring sNdx = pszChemin;
    const size_t nPoint = sNdx.rfind(L'.');
    if (nPoint != std::wstring::npos && sNdx.find(L'/', nPoint) == std::wstring::npos) sNdx.resize(nPoint);
    sNdx += L".ndx";
    m_sNdx = sNdx;
    m_pclNdx = std::make_unique<CFileNdx>(static_cast<int>(m_tabCles.size()));
    m_pclNdx->SetMode(m_eMode);
    m_pclNdx->SetCryptKey(m_clFic.pbyGetCryptKey());
    try {
      m_pclNdx->xOpen(sNdx.c_str(), L"", L"", false, 0, 0, CVJFile::FORMAT_AUCUN,
                      IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN,
                      bCree ? IXStream::CREATE_CREE : IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN, nullptr, 0);
    } catch (const CXError& cl) {
      // A damaged index leaves the table open for its rebuild; every use of
      // the keys until then is refused as damaged.
      if (bCree || cl.nGetUserErrorCode() != 71502) throw;
      m_tabArbres.clear();
      return;
    }
    if (m_eMode == CQBFile::HMODE_MONO) m_pclNdx->pclGetLocks()->xeLockFile(nullptr, 0, 6);
    m_tabArbres.clear();
    for (size_t i = 0; i < m_tabCles.size(); ++i) {
      const CItem* pcl = m_tabCles[i];
      auto pclArbre = std::make_unique<CBTree>(pcl);
      const bool bDesc = (pcl->m_wCle & CItem::kCLE_DESCENDANT) != 0;
      if (bCree) {
        m_pclNdx->SetBTreeOffset(static_cast<unsigned int>(i),
                                 pclArbre->xoCreate(nullptr, m_pclNdx.get(), m_pclNdx->pclGetBuffer(),
                                                    nTailleCle(pcl), pcl->bIsIdAuto(), bDesc));
      } else {
        pclArbre->xOpen(nullptr, m_pclNdx.get(), m_pclNdx->pclGetBuffer(),
                        m_pclNdx->oGetBTreeOffset(static_cast<unsigned int>(i)), pcl->bIsIdAuto(), bDesc);
      }
      m_tabArbres.push_back(std::move(pclArbre));
    }
    if (bCree) m_pclNdx->xWriteNextVersion();
  }
  void Ferme() {
    CSectionTable cs(this);
    m_tabArbres.clear();
    if (m_pclNdx) {
      m_pclNdx->Close();
      m_pclNdx.reset();
    }
    m_clFic.Close();
  }

  // Rebuilds the index from the records: the file cut behind its header,
  // each key's keys sorted and its tree built bottom-up with statistics,
  // under a header read lock; a failure leaves the index marked damaged.
  void xReindexe(CDataAccess* pclAccess, u32 nRemplissage = 0) {
    CSectionTable cs(this);
    const unsigned int nCtx = pclAccess != nullptr ? pclAccess->nGetContextID() : 0;
    // Every record the file holds: the header's counts a kill may have
    // left one off (a count written before its record, or after).
    m_clFic.xllGetNumActiveRecord(pclAccess, nCtx, true);
    const i64 nTotal = m_clFic.xllGetRecordCountInFile();
    m_pclNdx->xStartReindex(m_sNdx.c_str(), pclGetTableDesc(), &m_clFic);
    m_pclNdx->xLockHeader(pclAccess, nCtx, CFileNdx::kVERROU_LECTURE);
    std::vector<std::unique_ptr<CBTree>> tabNouveaux;
    try {
      for (size_t i = 0; i < m_tabCles.size(); ++i) {
        const CItem* pclItem = m_tabCles[i];
        auto pclArbre = std::make_unique<CBTree>(pclItem);
        CReindexInfo* pclInfo = nullptr;
        pclArbre->xReindexStart(&pclInfo, m_pclNdx.get(), m_pclNdx->pclGetBuffer(), nTailleCle(pclItem),
                                pclItem->bIsIdAuto(), (pclItem->m_wCle & CItem::kCLE_DESCENDANT) != 0, nRemplissage);
        try {
          CReindexArray clTri(m_pclNdx->bGetHuge(), nTailleCle(pclItem), pclArbre.get());
          clTri.xBeginInsert(nTotal, L"");
          for (i64 n = 1; n <= nTotal; ++n) {
            CRecordQB* pcl = m_clFic.__xReadRecord(pclAccess, n, nullptr, 0);
            if (pcl->bIsActive()) clTri.xInsert(tabCleDe(pclItem, (*pcl)[0]).data(), n);
            pcl->dwRelease();
          }
          clTri.xEndInsert();
          i64 nActifs = 0;
          const u8* pCle = nullptr;
          i64 nRec = -1;
          for (bool b = clTri.bGetFirst(&pCle, &nRec); b; b = clTri.bGetNext(&pCle, &nRec)) ++nActifs;
          pclArbre->xReindexSetStatisticOn(nActifs, pclArbre->xnGetBestStatisticSize(static_cast<u64>(nActifs)));
          for (bool b = clTri.bGetFirst(&pCle, &nRec); b; b = clTri.bGetNext(&pCle, &nRec))
            pclArbre->xReindexInsert(pclInfo, pCle, nRec);
          m_pclNdx->SetBTreeOffset(static_cast<unsigned int>(i),
                                   pclArbre->xoReindexEnd(&pclInfo, m_clFic.dwGetGenerationVersion()));
        } catch (...) {
          pclArbre->ReindexStop(&pclInfo);
          throw;
        }
        tabNouveaux.push_back(std::move(pclArbre));
      }
      m_pclNdx->xEndReindex();
    } catch (...) {
      if (m_pclNdx->bIsOpen()) m_pclNdx->xSetReindexationInProgress(0, true);
      m_pclNdx->xUnlockHeader(pclAccess, nCtx, CFileNdx::kVERROU_LECTURE);
      throw;
    }
    m_pclNdx->xUnlockHeader(pclAccess, nCtx, CFileNdx::kVERROU_LECTURE);
    m_tabArbres = std::move(tabNouveaux);
  }

  // A key's bytes, zeroed, on the stack when they fit.
  class CCleCourte {
   public:
    explicit CCleCourte(u32 n) : m_n(n) {
      if (n > sizeof m_ab) m_tab.resize(n);
      std::memset(pData(), 0, n);
    }
    u8* pData() { return m_n > sizeof m_ab ? m_tab.data() : m_ab; }
    u32 nTaille() const { return m_n; }

   private:
    u8 m_ab[128];
    std::vector<u8> m_tab;
    u32 m_n;
  };

  static u32 nTailleCle(const CItem* pcl) {
    return pcl->m_nTailleCle != 0 ? pcl->m_nTailleCle
                                  : static_cast<u32>(CQBConvertKey::nCalculateKeySize(pcl->m_nType, pcl->m_nTaille));
  }
  // The key bytes of a key item of record data.
  static std::vector<u8> tabCleDe(const CItem* pcl, const u8* pDonnees) {
    std::vector<u8> tab(nTailleCle(pcl), 0);
    CQBConvertKey::__nConvertKey(tab.data(), static_cast<int>(tab.size()), pDonnees + pcl->m_nOffset, pcl->m_nTaille,
                                 pcl->m_nType, pcl->m_wCle, 0, 0, 0, 0);
    return tab;
  }
  // The key bytes of a value of the nCle-th key.
  std::vector<u8> tabCleValeur(int nCle, const void* pValeur, u32 nTaille) const {
    const CItem* pcl = m_tabCles[static_cast<size_t>(nCle)];
    std::vector<u8> tab(nTailleCle(pcl), 0);
    CQBConvertKey::__nConvertKey(tab.data(), static_cast<int>(tab.size()), pValeur, static_cast<int>(nTaille),
                                 pcl->m_nType, pcl->m_wCle, 0, 0, 0, 0);
    return tab;
  }

  // The record whose nCle-th key holds the value (the first one in key
  // order), -1 when none: a read parse and a search of the key's tree.
  i64 xnCherche(CDataAccess* pclAccess, int nCle, const void* pValeur, u32 nTaille) {
    CSectionTable cs(this);
    xVerifieIndex();
    const CItem* pclItem = m_tabCles[static_cast<size_t>(nCle)];
    CCleCourte clCle(nTailleCle(pclItem));
    CQBConvertKey::__nConvertKey(clCle.pData(), static_cast<int>(clCle.nTaille()), pValeur, static_cast<int>(nTaille),
                                 pclItem->m_nType, pclItem->m_wCle, 0, 0, 0, 0);
    m_pclNdx->xStartParsing(CFileNdx::eOPERATION_LECTURE);
    i64 n = -1;
    bool b = false;
    try {
      b = m_tabArbres[static_cast<size_t>(nCle)]->xbSearch(pclAccess, &n, clCle.pData());
    } catch (...) {
      m_pclNdx->xEndParsing(CFileNdx::eOPERATION_LECTURE);
      throw;
    }
    m_pclNdx->xEndParsing(CFileNdx::eOPERATION_LECTURE);
    return b ? n : -1;
  }

  // Every key of the nCle-th key with its record, in key order, under a
  // read parse; the tree's links and free list are checked first, so that
  // a damaged tree is reported (71502) before the browse can follow a loop.
  std::vector<std::pair<std::vector<u8>, i64>> xtabCles(CDataAccess* pclAccess, int nCle) {
    CSectionTable cs(this);
    xVerifieIndex();
    std::vector<std::pair<std::vector<u8>, i64>> tab;
    CBTree* pclArbre = m_tabArbres[static_cast<size_t>(nCle)].get();
    const u32 nTaille = nTailleCle(m_tabCles[static_cast<size_t>(nCle)]);
    m_pclNdx->xStartParsing(CFileNdx::eOPERATION_LECTURE);
    try {
      pclArbre->xCheckLinks(pclAccess);
      CLastItemKeyBTree clEtat;
      i64 n = -1;
      if (pclArbre->__xbReadLimit(pclAccess, &n, &clEtat, CBTree::LIMIT_FIRST)) {
        while (n != -1) {
          const u32 nCopie = clEtat.nGetFullKeyLength() < nTaille ? clEtat.nGetFullKeyLength() : nTaille;
          tab.emplace_back(std::vector<u8>(clEtat.pGetFullKey(), clEtat.pGetFullKey() + nCopie), n);
          pclArbre->__xbReadNeighbour(pclAccess, &n, &clEtat, CBTree::NEIGHBOUR_NEXT, 1, false, nullptr);
        }
      }
    } catch (...) {
      m_pclNdx->xEndParsing(CFileNdx::eOPERATION_LECTURE);
      throw;
    }
    m_pclNdx->xEndParsing(CFileNdx::eOPERATION_LECTURE);
    return tab;
  }

  // Adds a record whose data begins with the n bytes given; its number.
  i64 xAjoute(CDataAccess* pclAccess, const void* pDonnees, u32 n) {
    CSectionTable cs(this);
    CRecordQB* pcl = m_clFic.xpclCreateDefaultRecord();
    if (n != 0) std::memcpy((*pcl)[0], pDonnees, n);
    try {
      m_clFic.xPrepareForAdding(pclAccess);
    } catch (...) {
      pcl->dwRelease();
      throw;
    }
    try {
      m_clFic.xAdd(pclAccess, pcl, 0, nullptr, nullptr);
      if (m_pclNdx) {
        const u8* p = (*pcl)[0];
        const i64 nNum = pcl->m_llNumero;
        xChangeCles(pclAccess, 1, [&](size_t i, CBTree* pclArbre) {
          const CItem* pclItem = m_tabCles[i];
          CCleCourte clCle(nTailleCle(pclItem));
          CQBConvertKey::__nConvertKey(clCle.pData(), static_cast<int>(clCle.nTaille()), p + pclItem->m_nOffset,
                                       pclItem->m_nTaille, pclItem->m_nType, pclItem->m_wCle, 0, 0, 0, 0);
          pclArbre->xInsert(pclAccess, clCle.pData(), nNum, nullptr);
        });
      }
    } catch (...) {
      m_clFic.xEndAdding(pclAccess);
      pcl->dwRelease();
      throw;
    }
    m_clFic.xEndAdding(pclAccess);
    const i64 nNumero = pcl->m_llNumero;
    pcl->dwRelease();
    return nNumero;
  }

  // Record n under its share lock (one reference, the caller's).
  CRecordQB* xpclLit(CDataAccess* pclAccess, i64 n) {
    CSectionTable cs(this);
    m_clFic.xValidRecordNumber(n);
    m_clFic.xPrepareForReading(pclAccess, n);
    CRecordQB* pcl = nullptr;
    try {
      pcl = m_clFic.__xReadRecord(pclAccess, n, nullptr, 0);
    } catch (...) {
      m_clFic.xEndReading(pclAccess, n);
      throw;
    }
    m_clFic.xEndReading(pclAccess, n);
    return pcl;
  }

  // A table access's read: record n into the access's next current record.
  void xHLit(CDataAccess* pclAccess, i64 n, u64 /*nOptions*/, int /*eLock*/, int* peAvant) override {
    CRecordQB* pcl = xpclLit(pclAccess, n);
    pclAccess->vSetNextCurrentRecord(pcl);
    pcl->dwRelease();
    if (peAvant != nullptr) *peAvant = 1;
  }
  // A browse step of a table access on a key kept in the index: the
  // entries in key order, the key's browse state standing at its record.
  void xHLitxxx(CDataAccess* pclAccess, CItemData* pclCle, int eDirection, u64 nOptions, int* peAvant) override {
    CSectionTable cs(this);
    CLastItem* pclEtat = pclCle != nullptr ? pclCle->pclGetLastItem() : nullptr;
    int nCle = -1;
    for (size_t i = 0; i < m_tabCles.size(); ++i)
      if (pclCle != nullptr && m_tabCles[i] == pclCle->pclGetItem()) nCle = static_cast<int>(i);
    if (nCle < 0 || pclEtat == nullptr) xThrowError(26, 90, 71025, L"", L"");
    const auto tab = xtabCles(pclAccess, nCle);
    const i64 n = static_cast<i64>(tab.size());
    i64 i = -1;
    for (i64 k = 0; k < n; ++k)
      if (tab[static_cast<size_t>(k)].second == pclEtat->llGetRecNum()) i = k;
    switch (eDirection) {
      case PARSE_PREMIER: i = 0; break;
      case PARSE_DERNIER: i = n - 1; break;
      case PARSE_SUIVANT: i = i < 0 ? n : i + 1; break;
      case PARSE_PRECEDENT: i = i < 0 ? -1 : i - 1; break;
      default: break;
    }
    if (i < 0 || i >= n) throw CXException_EOF(&gstMyModuleInfo7);
    const i64 nRec = tab[static_cast<size_t>(i)].second;
    pclEtat->SetRecNum(nRec);
    if ((nOptions & 1) != 0) xHLit(pclAccess, nRec, nOptions, 0, peAvant);
  }
  // A search of a table access: the entries whose key begins with the
  // value's key bytes, the first (option 0x2) or the last of them or of
  // those after (before) it; a generic search kept in the browse state.
  void xHRecherche(CDataAccess* pclAccess, CItemData* pclCle, const void* pValeur, u32 nTaille, u64 nOptions,
                   int /*eFormat*/) override {
    CSectionTable cs(this);
    CLastItem* pclEtat = pclCle != nullptr ? pclCle->pclGetLastItem() : nullptr;
    int nCle = -1;
    for (size_t i = 0; i < m_tabCles.size(); ++i)
      if (pclCle != nullptr && m_tabCles[i] == pclCle->pclGetItem()) nCle = static_cast<int>(i);
    if (nCle < 0 || pclEtat == nullptr) xThrowError(26, 91, 71025, L"", L"");
    std::vector<u8> tabValeur = tabCleValeur(nCle, pValeur, nTaille);
    tabValeur.resize(std::min<size_t>(nTaille, tabValeur.size()));
    const auto tab = xtabCles(pclAccess, nCle);
    auto nCompare = [&](const std::vector<u8>& tabCle) {
      return std::memcmp(tabCle.data(), tabValeur.data(), std::min(tabCle.size(), tabValeur.size()));
    };
    i64 i = -1;
    const i64 n = static_cast<i64>(tab.size());
    if ((nOptions & 0x2) != 0) {
      for (i64 k = 0; k < n && i < 0; ++k)
        if (nCompare(tab[static_cast<size_t>(k)].first) >= 0) i = k;
    } else {
      for (i64 k = n - 1; k >= 0 && i < 0; --k)
        if (nCompare(tab[static_cast<size_t>(k)].first) <= 0) i = k;
    }
    if (i < 0) throw CXException_EOF(&gstMyModuleInfo7);
    const i64 nRec = tab[static_cast<size_t>(i)].second;
    pclEtat->xInitParsing(tabValeur.data(), static_cast<u32>(tabValeur.size()), false);
    pclEtat->SetRecNum(nRec);
    if ((nOptions & 1) != 0) xHLit(pclAccess, nRec, nOptions, 0, nullptr);
  }
  void xHReindexe(CDataAccess* pclAccess, u32 /*eMode*/, u32 /*nOptions*/) override { xReindexe(pclAccess); }
  int xeHEtat(CDataAccess* /*pclAccess*/, i64 n, u32 /*nOptions*/) override {
    CSectionTable cs(this);
    return m_clFic.xeGetRecordState(n, nullptr);
  }

  // A table access's writes: its current record added (its number set in
  // it), or written over record n; record n deleted.
  void xHAjoute(CDataAccess* pclAccess, u64 /*nOptions*/) override {
    CRecord* pcl = pclAccess->vpclGetCurrentRecord();
    pcl->m_llNumero = xAjoute(pclAccess, (*pcl)[0], pcl->nGetDataSize());
  }
  void xHModifie(CDataAccess* pclAccess, i64 n, u64 /*nOptions*/) override {
    const CRecord* pcl = pclAccess->vpclGetCurrentRecord();
    xValide(n);
    xModifie(pclAccess, n, 1, [&](u8* p) { std::memcpy(p, (*pcl)[0], pcl->nGetDataSize()); });
  }
  void xHSupprime(CDataAccess* pclAccess, i64 n, u64 /*nOptions*/) override {
    xValide(n);
    xSupprime(pclAccess, n);
  }
  void xValide(i64 n) {
    CSectionTable cs(this);
    m_clFic.xValidRecordNumber(n);
  }

  // Changes record n: f gets its data, read under the lock of the change.
  // eDemande is the lock the caller asks (1: none lasting).
  template <typename F>
  void xModifie(CDataAccess* pclAccess, i64 n, int eDemande, F&& f) {
    CSectionTable cs(this);
    const int eAvant = m_clFic.eGetLockTypeOnRecord(pclAccess, n, CLocksE::GETLOCK_USER);
    m_clFic.xPrepareForModifying(pclAccess, n, eDemande);
    CRecordQB* pclDisque = nullptr;
    CRecordQB* pclNouveau = nullptr;
    try {
      pclDisque = m_clFic.__xReadRecord(pclAccess, n, nullptr, 0);
      pclNouveau = m_clFic.xpclCreateNewRecord();
      pclNouveau->CopyFrom(*pclDisque);
      f((*pclNouveau)[0]);
      m_clFic.xModify(pclAccess, pclDisque, pclNouveau);
      if (m_pclNdx) {
        const u8* pAvant = (*pclDisque)[0];
        const u8* pApres = (*pclNouveau)[0];
        xChangeCles(pclAccess, 3, [&](size_t i, CBTree* pclArbre) {
          const std::vector<u8> tabAvant = tabCleDe(m_tabCles[i], pAvant);
          const std::vector<u8> tabApres = tabCleDe(m_tabCles[i], pApres);
          if (tabAvant == tabApres) return;
          pclArbre->xDelete(pclAccess, tabAvant.data(), n);
          pclArbre->xInsert(pclAccess, tabApres.data(), n, nullptr);
        });
      }
    } catch (...) {
      if (pclDisque != nullptr) pclDisque->dwRelease();
      if (pclNouveau != nullptr) pclNouveau->dwRelease();
      m_clFic.xEndModifying(pclAccess, n, eDemande, eAvant, 0);
      throw;
    }
    pclDisque->dwRelease();
    pclNouveau->dwRelease();
    m_clFic.xEndModifying(pclAccess, n, eDemande, eAvant, 0);
  }

  void xSupprime(CDataAccess* pclAccess, i64 n) {
    CSectionTable cs(this);
    const int eAvant = m_clFic.eGetLockTypeOnRecord(pclAccess, n, CLocksE::GETLOCK_USER);
    m_clFic.xPrepareForDeleting(pclAccess, n, CLocksE::LT_NONE);
    CRecordQB* pcl = nullptr;
    try {
      pcl = m_clFic.__xReadRecord(pclAccess, n, nullptr, 0);
      m_clFic.xDelete(pclAccess, pcl, true);
      if (m_pclNdx) {
        const u8* p = (*pcl)[0];
        xChangeCles(pclAccess, 2, [&](size_t i, CBTree* pclArbre) {
          pclArbre->xDelete(pclAccess, tabCleDe(m_tabCles[i], p).data(), n);
        });
      }
    } catch (...) {
      if (pcl != nullptr) pcl->dwRelease();
      m_clFic.xEndDeleting(pclAccess, n, CLocksE::LT_NONE, eAvant, 0);
      throw;
    }
    pcl->dwRelease();
    m_clFic.xEndDeleting(pclAccess, n, CLocksE::LT_NONE, eAvant, 0);
  }

 private:
  void xVerifieIndex() const {
    if (!m_pclNdx->bIsOpen()) m_pclNdx->xThrowIndexError(CFileNdx::kSOURCE, 6, 71502);
  }
  // A change of the keys: the index's header write lock, then a change
  // parse over every tree.
  template <typename F>
  void xChangeCles(CDataAccess* pclAccess, int eOperation, F&& f) {
    xVerifieIndex();
    const unsigned int nCtx = pclAccess != nullptr ? pclAccess->nGetContextID() : 0;
    m_pclNdx->xLockHeader(pclAccess, nCtx, CFileNdx::kVERROU_ECRITURE);
    try {
      m_pclNdx->xStartParsing(eOperation);
    } catch (...) {
      m_pclNdx->xUnlockHeader(pclAccess, nCtx, CFileNdx::kVERROU_ECRITURE);
      throw;
    }
    try {
      for (size_t i = 0; i < m_tabArbres.size(); ++i) f(i, m_tabArbres[i].get());
    } catch (...) {
      try {
        m_pclNdx->xEndParsing(eOperation);
      } catch (...) {
      }
      m_pclNdx->xUnlockHeader(pclAccess, nCtx, CFileNdx::kVERROU_ECRITURE);
      throw;
    }
    try {
      m_pclNdx->xEndParsing(eOperation);
    } catch (...) {
      m_pclNdx->xUnlockHeader(pclAccess, nCtx, CFileNdx::kVERROU_ECRITURE);
      throw;
    }
    m_pclNdx->xUnlockHeader(pclAccess, nCtx, CFileNdx::kVERROU_ECRITURE);
  }

  std::unique_ptr<CFileFic> m_pclFic;  // before m_clFic: it goes last
  CFileFic& m_clFic;
  bool m_bAvecIndex = false;
  CQBFile::_eHMODE m_eMode = CQBFile::HMODE_MULTI;
  std::vector<const CItem*> m_tabCles;
  std::unique_ptr<CFileNdx> m_pclNdx;
  std::wstring m_sNdx;
  std::vector<std::unique_ptr<CBTree>> m_tabArbres;
};

}  // namespace vj::test
