// A writer of a journaled file killed again and again: after each kill the
// data file opens, every operation it reported has its operation row in
// order and the images those rows name, and the file rebuilt from the
// journal holds exactly the records the reports say, but for the one write
// a kill may have cut between the record and its journal. The writer
// reports each operation's start besides its end: only the operation
// begun and not reported may differ, and only by its own outcome. Writers of
// several processes share one journal, its files created by the first.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "db/access/CJournalSaveTable.h"
#include "db/access/CJournalSrcRestore.h"
#include "db/context/CContext.h"
#include "db/files/tests/FichiersQBTest.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CRecord.h"
#include "db/table/CTableQB.h"
#include "db/tablemanager/CTableManager.h"
#include "util/any/CAny.h"
#include "util/files/CXException_EOF.h"
#include "db/tables/CTableAccess.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/ProcessusTest.h"
#include "tests/support/TableLocaleEcrite.h"

namespace vj::test {

namespace {

constexpr std::int64_t kJNLC_ECRIT = 1;
constexpr std::int64_t kJNLC_SUPPRIME = 2;
// The start of an operation, reported before it: an add (its counter), a
// modification (its number and new counter), a deletion (its number).
constexpr std::int64_t kJNLC_DEBUT_AJOUT = 3;
constexpr std::int64_t kJNLC_DEBUT_MODIFIE = 4;
constexpr std::int64_t kJNLC_DEBUT_SUPPRIME = 5;

std::int64_t nJnlcRapport(std::int64_t eGenre, i64 n, i32 nCompteur) {
  return (eGenre << 56) | (static_cast<std::int64_t>(n) << 32) | static_cast<u32>(nCompteur);
}

struct STJnlcOperation {
  u64 eCode;
  i64 n;
  u64 nAvant;
  u64 nApres;
  u64 nFichier;
};
struct STJnlcLu {
  std::map<i64, i32> mapFichier;
  std::map<u64, i64> mapImages;  // image identifier: record number
  std::vector<STJnlcOperation> tabLignes;
  std::map<i64, i32> mapRestaure;
};

// Damage a kill leaves in an index, found (directly, or under the
// journal's own error).
bool bJnlcEndommage(const CXError& e) {
  if (e.nGetUserErrorCode() == 71502 || dynamic_cast<const CXException_EOF*>(&e) != nullptr) return true;
  for (int i = 0; i < e.nGetNbSubError(); ++i)
    if (e.pclGetSubError(i)->nGetUserErrorCode() == 71502) return true;
  return false;
}

// One process's journaled cursor on the file. The parameters' mode holds
// the tables whole for one process by default; writers of several
// processes at the same time ask for the shared mode, as an application
// does.
class CVueJnlCrash {
 public:
  CVueJnlCrash(const std::wstring& sChemin, CTableDesc* pclDesc, bool bPartage = false) : m_clContexte(1) {
    if (bPartage) m_clContexte.pclGetTableManager()->xeSetHMode(L"*", 1031, 1);
    m_pclTable = new CTableQB(sChemin.c_str(), 1031, 1);
    m_pclTable->_AddRefQBManager(0);
    m_pclTable->xInit(nullptr, pclDesc, nullptr, nullptr, nullptr);
    CDataAccessParameters* pclParametres =
        m_clContexte.pclGetTableManager()->xpclGetDataAccessParameters(L"CLIENT", nullptr, true, true);
    m_pclAcces = CTableAccess::pclCreateTableAccess(L"CLIENT", m_pclTable, pclParametres, &m_clContexte, 1, 0);
    m_pclAcces->xAddItemDatasToDataAccess(pclDesc);
    m_pclAcces->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, CTableAccess::kOUVERTURE_SANS_FERMER, nullptr);
  }
  ~CVueJnlCrash() {
    m_pclAcces->CloseJournal();
    m_pclTable->xDeleteAllLocks(m_pclAcces, 11);
    delete m_pclAcces;
    m_pclTable->dwReleaseQBManager(0);
  }
  CVueJnlCrash(const CVueJnlCrash&) = delete;
  CVueJnlCrash& operator=(const CVueJnlCrash&) = delete;

  // The active records of an access: number, counter. With a memo NOTE,
  // a record whose note is not "M" and its counter reads as the counter's
  // opposite less one (a difference every check sees).
  static std::map<i64, i32> mapActifs(CTableAccess* pcl) {
    std::map<i64, i32> map;
    auto* pclTable = dynamic_cast<CTableQB*>(pcl->pclGetTable());
    const i64 nFin = pclTable->pclGetFic()->xllGetRecordCountInFile();
    CItemData* pclNote = pcl->pclGetItemData(L"NOTE");
    for (i64 n = 1; n <= nFin; ++n) {
      if (pcl->xeHEtat(n, 0) != CRecord::ETAT_ACTIF) continue;
      pcl->xHLit(n, 1, 0, false);
      i32 nCompteur = 0;
      std::memcpy(&nCompteur, (*pcl->vpclGetCurrentRecord())[10], 4);
      map[n] = pclNote == nullptr || sNote(pclNote) == sNoteDe(nCompteur) ? nCompteur : -nCompteur - 1;
    }
    return map;
  }
  static std::string sNoteDe(i32 nCompteur) { return "M" + std::to_string(nCompteur); }
  static std::string sNote(CItemData* pclNote) {
    CAny cl;
    pclNote->vxGetValue(&cl, nullptr, -1, 0);
    if (cl.bEstNull()) return {};
    void* p = nullptr;
    unsigned long n = 0;
    cl.pclGetKind()->nGetDataAdr(&p);
    cl.pclGetKind()->nGetUtilDataSize(&n);
    std::string s(static_cast<const char*>(p), n);
    while (!s.empty() && s.back() == 0) s.pop_back();
    return s;
  }
  // The current record's note for that counter, when the table has one.
  void Note(i32 nCompteur) {
    CItemData* pclNote = m_pclAcces->pclGetItemData(L"NOTE");
    if (pclNote == nullptr) return;
    const std::string s = sNoteDe(nCompteur);
    pclNote->vxSetValueSize(m_pclAcces->vpclGetCurrentRecord(), 0, s.data(), static_cast<unsigned>(s.size()), -1);
  }

  CContext m_clContexte;
  CTableQB* m_pclTable = nullptr;
  CTableAccess* m_pclAcces = nullptr;
};

class JournalCrash : public FichiersQB {
 protected:
  void SetUp() override {
    FichiersQB::SetUp();
    m_pclDesc = pclDescriptionTest();
    m_pclDesc->dwAddRef();
    if (m_bNote) {
      // A journaled text memo, as an analysis describes it.
      m_pclDesc->pclAddItem(new CItem(L"NOTE", CItem::TYPE_MEMO_TEXTE, 8))->m_nTypeAnalyse = 15;
      m_pclDesc->ReComputeRecordSize();
      m_pclDesc->__UpdateTabMemo();
    }
    m_pclDesc->SetLogMethod(CJournalSaveTable::kLOG_ECRITURES);
    for (CItem* pcl : m_pclDesc->tabGetItems()) pcl->m_wContenu |= CItem::kITEM_LOG;
    CTableLocaleEcrite cl(m_pclDesc, W(L"client").c_str());
  }
  void TearDown() override {
    if (m_pclDesc != nullptr) m_pclDesc->dwRelease();
  }
  // What one check reads: the file's active records, the journal's
  // operation rows and images, the records of the file rebuilt from it.
  STJnlcLu stLit() {
    STJnlcLu st;
    CVueJnlCrash cl(W(L"client"), m_pclDesc);
    st.mapFichier = CVueJnlCrash::mapActifs(cl.m_pclAcces);
    cl.m_pclAcces->vxOpenJournal(CJournalTable::kOUVRE, 0);
    CJournalSaveTable* pclJ = cl.m_pclAcces->pclGetJournal();
    CTableAccess* pclSauvegarde = pclJ->pclGetAccess();
    pclSauvegarde->xHLitxxx(L"ID_Sauvegarde", CTable::PARSE_PREMIER, 1, 1);
    while (!pclSauvegarde->bGetHEnDehors()) {
      st.mapImages[pclJ->_xnGetEntier(L"ID_Sauvegarde")] = static_cast<i64>(pclJ->_xnGetEntier(L"Numero_Enregistrement"));
      pclSauvegarde->xHLitxxx(L"ID_Sauvegarde", CTable::PARSE_SUIVANT, 1, 1);
    }
    CJournalOpTable& clOp = pclJ->clGetOperationTable();
    CTableAccess* pclOp = clOp.pclGetAccess();
    pclOp->xHLitxxx(L"ID_Operation", CTable::PARSE_PREMIER, 1, 1);
    while (!pclOp->bGetHEnDehors()) {
      st.tabLignes.push_back({clOp._xnGetEntier(L"ID_FonctionKL"),
                              static_cast<i64>(clOp._xnGetEntier(L"Numero_Enregistrement")),
                              clOp._xnGetEntier(L"ID_Sauvegarde_Enregistrement_Original"),
                              clOp._xnGetEntier(L"ID_Sauvegarde_Enregistrement_Modifi\u00e9"),
                              clOp._xnGetEntier(L"ID_FichierJNL")});
      pclOp->xHLitxxx(L"ID_Operation", CTable::PARSE_SUIVANT, 1, 1);
    }
    cl.m_pclAcces->CloseJournal();
    std::filesystem::create_directories(W(L"dest"));
    CContext clContexte(3);
    CJournalSrcRestore clRestore(&clContexte);
    clRestore.xInit(W(L"clientjnl.fic").c_str(), nullptr, W(L"dest").c_str(), nullptr, nullptr, nullptr, nullptr);
    clRestore.xRestore(CJournalSrcRestore::kMODE_CREE | CJournalSrcRestore::kMODE_REJOUE);
    st.mapRestaure = CVueJnlCrash::mapActifs(clRestore.pclGetRebuiltAccess());
    return st;
  }
  // The check of every index of the data file at the path (without
  // extension), the file not open: empty when sound, else a line per
  // damaged key (or the damage error the check met).
  static std::wstring sVerifie(const std::wstring& sChemin) {
    CTableDesc* pclDesc = CTableManager::xpclGetExternalTableDesc((sChemin + L".fic").c_str(), nullptr);
    std::wstring s;
    {
      CContext clContexte(1);
      auto* pclTable = new CTableQB(sChemin.c_str(), 1031, 1);
      pclTable->_AddRefQBManager(0);
      pclTable->xInit(nullptr, pclDesc, nullptr, nullptr, nullptr);
      CTableAccess* pclAcces = CTableAccess::pclCreateTableAccess(L"VERIFIE", pclTable, nullptr, &clContexte, 1, 0);
      try {
        pclTable->xHVerifieIndex(pclAcces, nullptr, &s);
      } catch (const CXError& e) {
        EXPECT_TRUE(bJnlcEndommage(e)) << e.nGetUserErrorCode();
        s += L"error " + std::to_wstring(e.nGetUserErrorCode()) + L"\r\n";
      }
      pclTable->xDeleteAllLocks(pclAcces, 11);
      delete pclAcces;
      pclTable->dwReleaseQBManager(0);
    }
    pclDesc->dwRelease();
    return s;
  }
  // The index of the data file at the path (without extension) rebuilt
  // from its records, on the description the file stores.
  static void Reconstruit(const std::wstring& sChemin) {
    CTableDesc* pclDesc = CTableManager::xpclGetExternalTableDesc((sChemin + L".fic").c_str(), nullptr);
    {
      CContext clContexte(1);
      auto* pclTable = new CTableQB(sChemin.c_str(), 1031, 1);
      pclTable->_AddRefQBManager(0);
      pclTable->xInit(nullptr, pclDesc, nullptr, nullptr, nullptr);
      CTableAccess* pclAcces = CTableAccess::pclCreateTableAccess(L"REPARE", pclTable, nullptr, &clContexte, 1, 0);
      pclTable->xHReindexe(pclAcces, 0, 0);
      pclTable->xDeleteAllLocks(pclAcces, 11);
      delete pclAcces;
      pclTable->dwReleaseQBManager(0);
    }
    pclDesc->dwRelease();
  }
  CTableDesc* m_pclDesc = nullptr;
  bool m_bNote = false;
  CFakeStrMemAlloc m_clAlloc;
  CInstalleStrMemAlloc m_clInstalle{&m_clAlloc};

  void Execute();
};

// The same with a journaled memo whose contents follow the counter: the
// save table keeps each image's memo and the restore gives it back.
class JournalCrashMemo : public JournalCrash {
 protected:
  void SetUp() override {
    m_bNote = true;
    JournalCrash::SetUp();
  }
};

}  // namespace

TEST_F(JournalCrash, EveryReportedWriteIsJournaledAndTheRestoreGivesItBack) { Execute(); }

TEST_F(JournalCrashMemo, EveryReportedWriteIsJournaledWithItsMemoAndTheRestoreGivesItBack) { Execute(); }

void JournalCrash::Execute() {
  // The records the reports say, and the numbers a cut write may leave
  // apart between the file and its journal until a reported write passes.
  std::map<i64, i32> mapModele;
  std::set<i64> setDouteux;
  std::size_t nVus = 0;
  // The operations reported so far, in order: code and number.
  std::vector<std::pair<u64, i64>> tabOperations;
  int nTours = 0;
  int nReconstructions = 0;
  CTestCrash clCrash(41);
  clCrash.Execute(
      CTestCrash::nToursVoulus(20), 5, 60,
      [&](int nTour) {
        CVueJnlCrash cl(W(L"client"), m_pclDesc);
        std::map<i64, i32> map = CVueJnlCrash::mapActifs(cl.m_pclAcces);
        std::vector<i64> tabActifs;
        for (const auto& [n, nCompteur] : map) tabActifs.push_back(n);
        for (int k = 0;; ++k) {
          const i32 nCompteur = nTour * 1000000 + k + 1;
          CRecord* pcl = cl.m_pclAcces->vpclGetCurrentRecord();
          const int eGenre = tabActifs.size() < 3 ? 0 : k % 4;
          if (eGenre == 0) {
            std::memset((*pcl)[0], 0, pcl->nGetDataSize());
            const std::string s = "N" + std::to_string(nCompteur);
            std::memcpy((*pcl)[0], s.data(), s.size());
            std::memcpy((*pcl)[10], &nCompteur, 4);
            cl.Note(nCompteur);
            CProcessusEnfant::Rapporte(nJnlcRapport(kJNLC_DEBUT_AJOUT, 0, nCompteur));
            cl.m_pclAcces->xHAjoute(0);
            const i64 n = cl.m_pclAcces->llHNumEnr();
            tabActifs.push_back(n);
            CProcessusEnfant::Rapporte(nJnlcRapport(kJNLC_ECRIT, n, nCompteur));
          } else if (eGenre == 3) {
            const std::size_t i = static_cast<std::size_t>(k) % tabActifs.size();
            const i64 n = tabActifs[i];
            CProcessusEnfant::Rapporte(nJnlcRapport(kJNLC_DEBUT_SUPPRIME, n, 0));
            cl.m_pclAcces->xHSupprime(n, 0);
            tabActifs.erase(tabActifs.begin() + static_cast<std::ptrdiff_t>(i));
            CProcessusEnfant::Rapporte(nJnlcRapport(kJNLC_SUPPRIME, n, 0));
          } else {
            const i64 n = tabActifs[static_cast<std::size_t>(k * 7) % tabActifs.size()];
            cl.m_pclAcces->xHLit(n, 1, 0, false);
            std::memcpy((*cl.m_pclAcces->vpclGetCurrentRecord())[10], &nCompteur, 4);
            cl.Note(nCompteur);
            CProcessusEnfant::Rapporte(nJnlcRapport(kJNLC_DEBUT_MODIFIE, n, nCompteur));
            cl.m_pclAcces->xHModifie(n, 0);
            CProcessusEnfant::Rapporte(nJnlcRapport(kJNLC_ECRIT, n, nCompteur));
          }
        }
        return 0;
      },
      [&](int /*nTour*/, const std::vector<std::int64_t>& tabRapports) {
        ++nTours;
        // The operation begun and not reported done: the only one whose
        // record may differ from the reports, and only by its own outcome.
        std::int64_t eEnCours = 0;
        i64 nEnCours = 0;
        i32 nCompteurEnCours = 0;
        for (; nVus < tabRapports.size(); ++nVus) {
          const std::int64_t r = tabRapports[nVus];
          const std::int64_t eGenre = r >> 56;
          const i64 n = (r >> 32) & 0xFFFFFF;
          const i32 nCompteur = static_cast<i32>(static_cast<u32>(r));
          if (eGenre >= kJNLC_DEBUT_AJOUT) {
            eEnCours = eGenre;
            nEnCours = n;
            nCompteurEnCours = nCompteur;
            continue;
          }
          eEnCours = 0;
          const bool bAjout = eGenre == kJNLC_ECRIT && mapModele.count(n) == 0;
          if (eGenre == kJNLC_ECRIT)
            mapModele[n] = nCompteur;
          else
            mapModele.erase(n);
          setDouteux.erase(n);
          tabOperations.emplace_back(eGenre == kJNLC_SUPPRIME ? 21u : bAjout ? 0u : 16u, n);
        }
        // An index a kill left changing is damage found, not a loss: the
        // check names it before anything opens the files, the rebuild from
        // the records mends it, and the check then finds nothing.
        for (const wchar_t* psz : {L"client", L"clientjnl", L"journaloperation", L"journalidentification"}) {
          if (!std::filesystem::exists(W(psz) + L".fic")) continue;  // not made yet
          const std::wstring sAvant = sVerifie(W(psz));
          if (sAvant.empty()) continue;
          ++nReconstructions;
          Reconstruit(W(psz));
          EXPECT_EQ(sVerifie(W(psz)), L"") << "after the rebuild of " << std::filesystem::path(psz).string();
        }
        // Every index the check passed reads whole.
        const STJnlcLu st = stLit();
        // The file: what the reports say, but for the write the kill cut.
        std::set<i64> setEcarts;
        for (const auto& [n, nCompteur] : st.mapFichier)
          if (mapModele.count(n) == 0 || mapModele.at(n) != nCompteur) setEcarts.insert(n);
        for (const auto& [n, nCompteur] : mapModele)
          if (st.mapFichier.count(n) == 0) setEcarts.insert(n);
        ASSERT_LE(setEcarts.size(), 1u);
        for (const i64 n : setEcarts) {
          const bool bDansFichier = st.mapFichier.count(n) != 0;
          const i32 nLu = bDansFichier ? st.mapFichier.at(n) : 0;
          switch (eEnCours) {
            case kJNLC_DEBUT_AJOUT:
              // A new record, with the counter of the add.
              EXPECT_TRUE(bDansFichier && mapModele.count(n) == 0 && nLu == nCompteurEnCours) << n << " " << nLu;
              break;
            case kJNLC_DEBUT_MODIFIE:
              EXPECT_TRUE(n == nEnCours && bDansFichier && nLu == nCompteurEnCours) << n << " " << nLu;
              break;
            case kJNLC_DEBUT_SUPPRIME: EXPECT_TRUE(n == nEnCours && !bDansFichier) << n; break;
            default: ADD_FAILURE() << "record " << n << " differs, no operation begun"; break;
          }
        }
        // The file is the truth from now on.
        mapModele = st.mapFichier;
        setDouteux.insert(setEcarts.begin(), setEcarts.end());
        // The journal: each reported operation has its row, in order, and
        // each row's images are rows of the save table for its record.
        std::size_t nTrouves = 0;
        for (const STJnlcOperation& stOp : st.tabLignes) {
          for (u64 nImage : {stOp.nAvant, stOp.nApres}) {
            if (nImage == 0) continue;
            ASSERT_EQ(st.mapImages.count(nImage), 1u) << "image " << nImage;
            EXPECT_EQ(st.mapImages.at(nImage), stOp.n);
          }
          if (nTrouves < tabOperations.size() && tabOperations[nTrouves] == std::make_pair(stOp.eCode, stOp.n))
            ++nTrouves;
        }
        EXPECT_EQ(nTrouves, tabOperations.size());
        // At most one row a round that no report names.
        EXPECT_LE(st.tabLignes.size(), tabOperations.size() + static_cast<std::size_t>(nTours));
        // The file rebuilt from the journal.
        for (const auto& [n, nCompteur] : mapModele) {
          if (setDouteux.count(n) != 0) continue;
          ASSERT_EQ(st.mapRestaure.count(n), 1u) << "record " << n;
          EXPECT_EQ(st.mapRestaure.at(n), nCompteur) << "record " << n;
        }
        for (const auto& [n, nCompteur] : st.mapRestaure)
          if (setDouteux.count(n) == 0) EXPECT_EQ(mapModele.count(n), 1u) << "record " << n;
      },
      20, 1);
  EXPECT_GT(nVus, 20u);
  std::printf("%d rounds, %zu operations, %d rebuilds\n", nTours, nVus, nReconstructions);
}


TEST_F(JournalCrash, WritersOfSeveralProcessesShareTheJournal) {
  constexpr int kENFANTS = 3;
  constexpr int kAJOUTS = 15;
  std::vector<std::unique_ptr<CProcessusEnfant>> tabEnfants;
  for (int e = 0; e < kENFANTS; ++e) {
    tabEnfants.push_back(std::make_unique<CProcessusEnfant>([&, e] {
      CVueJnlCrash cl(W(L"client"), m_pclDesc, true);
      for (int k = 0; k < kAJOUTS; ++k) {
        const i32 nCompteur = (e + 1) * 1000 + k;
        CRecord* pcl = cl.m_pclAcces->vpclGetCurrentRecord();
        std::memset((*pcl)[0], 0, pcl->nGetDataSize());
        std::memcpy((*pcl)[0], "P", 1);
        std::memcpy((*pcl)[10], &nCompteur, 4);
        cl.m_pclAcces->xHAjoute(0);
        CProcessusEnfant::Rapporte(nJnlcRapport(kJNLC_ECRIT, cl.m_pclAcces->llHNumEnr(), nCompteur));
      }
      return 0;
    }));
  }
  std::map<i64, i32> mapRapports;
  for (auto& p : tabEnfants) {
    ASSERT_TRUE(p->bLance());
    EXPECT_EQ(p->nAttend(), 0);
    for (std::int64_t r : p->tabRapports()) mapRapports[(r >> 32) & 0xFFFFFF] = static_cast<i32>(static_cast<u32>(r));
  }
  ASSERT_EQ(mapRapports.size(), static_cast<std::size_t>(kENFANTS * kAJOUTS));
  const STJnlcLu st = stLit();
  EXPECT_EQ(st.mapFichier, mapRapports);
  EXPECT_EQ(st.mapRestaure, mapRapports);
  // One row and one image per add, each image its own.
  ASSERT_EQ(st.tabLignes.size(), mapRapports.size());
  std::set<u64> setImages;
  for (const STJnlcOperation& stOp : st.tabLignes) {
    EXPECT_EQ(stOp.eCode, 0u);
    EXPECT_EQ(stOp.nAvant, 0u);
    EXPECT_EQ(st.mapImages.at(stOp.nApres), stOp.n);
    setImages.insert(stOp.nApres);
  }
  EXPECT_EQ(setImages.size(), mapRapports.size());
  // One identification row for the pair, whichever process made it.
  for (const STJnlcOperation& stOp : st.tabLignes) EXPECT_EQ(stOp.nFichier, 1u);
}

}  // namespace vj::test
