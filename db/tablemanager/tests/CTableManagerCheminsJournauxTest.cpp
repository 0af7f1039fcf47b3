// The journal directories given to a table or to every table: kept by the
// parameters, recorded by an existing data file, the access closed; and a
// writer killed while it moves a journaled table's journal between writes
// leaves files that open with every record it reported.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/access/CDataAccessParameters.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/files/CFileFic.h"
#include "db/items/CRecord.h"
#include "db/table/CTableQB.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/CTableDesc.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/ProcessusTest.h"

namespace vj {

namespace {

// Client journaled (its writes).
constexpr const char* kTMCJT_ANALYSE =
    "analyse A generation=1\n"
    "table Client id=1 guid=G1 abr=CL physique=client typebase=100 flag=16\n"
    "rubrique Client IDClient id=11 type=24 taille=8 cle=1\n"
    "rubrique Client Nom id=12 type=2 taille=30\n"
    "rubrique Client Ville id=13 type=2 taille=20\n";
constexpr std::size_t kTMCJT_TAILLE = 58;

class CheminsJournaux : public test::ContextesQB {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"a.vjd", kTMCJT_ANALYSE));
    for (const wchar_t* psz : {L"J0", L"J1", L"J2", L"O1", L"O2"})
      std::filesystem::create_directories(m_clDossier.W(psz));
    m_pclContexte = pclNouveauContexte();
    m_pclTM = m_pclContexte->pclGetTableManager();
  }
  CTableAccess* pclClient() {
    return m_pclTM->xpclGetUserDataAccess(L"Client", 1, nullptr, 1, 0, 0)->vpclCastToTableAccess();
  }
  void Ajoute(i64 nId) {
    if (!m_pclContexte->bHCreationSiInexistant(L"Client", nullptr)) throw nId;
    CTableAccess* pcl = pclClient();
    CRecord* pclEnr = pcl->vpclGetCurrentRecord();
    std::memset((*pclEnr)[0], 0, kTMCJT_TAILLE);
    // The identifier item numbers itself: the writer's number goes in Nom.
    std::snprintf(reinterpret_cast<char*>((*pclEnr)[0]) + 8, 30, "%lld", static_cast<long long>(nId));
    pcl->xHAjoute(0);
  }
  bool bExiste(const wchar_t* psz) { return std::filesystem::exists(m_clDossier.W(psz)); }
  // The journal directory the data file records.
  std::wstring sCheminFichier() {
    CTableDesc* pcl = CTableManager::xpclGetExternalTableDesc(m_clDossier.W(L"client.fic").c_str(), nullptr);
    std::wstring s = pcl->pszGetSaveTablePath();
    pcl->dwRelease();
    return s;
  }

  CContext* m_pclContexte = nullptr;
  CTableManager* m_pclTM = nullptr;
};

}  // namespace

TEST_F(CheminsJournaux, PathsOfATableWithoutDataFileMoveNothingAndCloseTheAccess) {
  m_pclContexte->FixeAutoCreateMode(false);
  CTableAccess* pcl = pclClient();
  m_pclTM->xHPathJNL(L"Client", m_clDossier.W(L"J1").c_str(), m_clDossier.W(L"O1").c_str(), nullptr);
  EXPECT_FALSE(bExiste(L"client.fic"));
  EXPECT_TRUE(std::filesystem::is_empty(m_clDossier.W(L"J1")));
  EXPECT_FALSE(pcl->vbIsOpen());
  EXPECT_EQ(pcl->pclGetParameters()->pszGetPathJNL(0), m_clDossier.W(L"J1"));
  EXPECT_EQ(pcl->pclGetParameters()->pszGetPathJNL(1), m_clDossier.W(L"O1"));
  EXPECT_EQ(pcl->pclGetParameters()->pszGetPathJNL(2), nullptr);
  // No name and no table used yet.
  EXPECT_EQ(test::nErreurDe([&] { CContext(9).pclGetTableManager()->xHPathJNL(L"", L"x", L"y", L"z"); }), 72117u);
}

TEST_F(CheminsJournaux, PathsOfAnExistingFileAreRecordedByItAndTakenAtTheNextOpening) {
  Ajoute(1);
  CTableAccess* pcl = pclClient();
  ASSERT_TRUE(pcl->vbIsOpen());
  m_pclTM->xHPathJNL(pcl, m_clDossier.W(L"J1").c_str(), m_clDossier.W(L"O1").c_str(), nullptr);
  EXPECT_FALSE(pcl->vbIsOpen());
  EXPECT_EQ(sCheminFichier(), m_clDossier.W(L"J1"));
  Ajoute(2);
  EXPECT_EQ(pclClient()->xllHNbEnr(0, 1), 2);
  EXPECT_FALSE(std::filesystem::is_empty(m_clDossier.W(L"J1")));
}

TEST_F(CheminsJournaux, AnAccessOtherThanATablesIsLeftAlone) {
  CDataAccessParameters* pclParametres = m_pclTM->xpclGetDataAccessParameters(L"Requete", nullptr, true, true);
  auto* pcl = new CDataAccess(L"Requete", pclParametres, m_pclContexte);
  pcl->AddTMRef();
  pcl->SetSourceType(2);
  m_pclTM->xHPathJNL(pcl, L"/j", L"/o", L"/s");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(pclParametres->pszGetPathJNL(i), nullptr) << i;
  EXPECT_EQ(pcl->dwTMRelease(), 0);
}

TEST_F(CheminsJournaux, OneTableBecomesTheLastUsedAndAStarWithEmptyPathsClearsEverySet) {
  CDataAccessParameters* pclAutre = m_pclTM->xpclGetDataAccessParameters(L"Autre", nullptr, true, true);
  pclAutre->xSetPathJNL(L"/a", L"/b", L"/c");
  m_pclTM->pclGetDefaultParameters()->xSetPathJNL(L"/a", L"/b", L"/c");
  m_pclContexte->FixeAutoCreateMode(false);
  m_pclTM->xHChangeRepJournal(L"Client", m_clDossier.W(L"J2").c_str(), L"", nullptr, 0);
  CDataAccess* pclClientAcces = m_pclTM->pclGetUserDataAccessIfOpened(L"Client");
  ASSERT_NE(pclClientAcces, nullptr);
  EXPECT_EQ(m_pclTM->pclGetLastUsedDataAccess(), pclClientAcces);
  EXPECT_EQ(pclClientAcces->pclGetParameters()->pszGetPathJNL(0), m_clDossier.W(L"J2"));
  EXPECT_EQ(pclClientAcces->pclGetParameters()->pszGetPathJNL(1), nullptr);
  // The star: every set, then every table of the analysis.
  m_pclTM->xHChangeRepJournal(L"*", L"", L"", L"", 0);
  for (CDataAccessParameters* p : {pclAutre, m_pclTM->pclGetDefaultParameters(), pclClientAcces->pclGetParameters()})
    for (int i = 0; i < 3; ++i) EXPECT_EQ(p->pszGetPathJNL(i), nullptr) << i;
  EXPECT_FALSE(bExiste(L"client.fic"));
}

// A writer adds records one by one and, between two writes, moves the
// journal to the other directory; the parent kills it on a report chosen
// round after round: as a write ended, or as a move begins. The data file
// then opens with every record reported, and at most the one write that the
// kill cut beyond them.
// A kill inside the move's header rewrite once left a damaged description
// (70301 at the reader's open): the former header is kept aside meanwhile.
TEST_F(CheminsJournaux, AWriterKilledWhileItMovesItsJournalLosesNoReportedRecord) {
  std::set<i64> setRapportes;
  i64 nProchain = 1;
  unsigned int nEtat = 77;
  const int nTours = test::CTestCrash::nToursVoulus(12);
  for (int nTour = 0; nTour < nTours; ++nTour) {
    const i64 nDebut = nProchain;
    test::CProcessusEnfant clEnfant([&] {
      for (i64 n = nDebut;; ++n) {
        Ajoute(n);
        test::CProcessusEnfant::Rapporte(n);
        const bool bPair = n % 2 == 0;
        test::CProcessusEnfant::Rapporte(-n);
        m_pclTM->xHPathJNL(L"Client", m_clDossier.W(bPair ? L"J1" : L"J2").c_str(),
                           m_clDossier.W(bPair ? L"O1" : L"O2").c_str(), nullptr);
      }
      return 0;
    });
    ASSERT_TRUE(clEnfant.bLance());
    nEtat = nEtat * 1103515245u + 12345u;
    // Killed on its report, never on a delay.
    clEnfant.TueDans(120000, 1 + (nEtat >> 8) % 12);
    for (const std::int64_t n : clEnfant.tabRapports()) {
      if (n > 0) setRapportes.insert(n);
      if (n >= nProchain) nProchain = n + 1;
    }
    // One more write may have reached the file unreported.
    ++nProchain;
    // Read by a context of its own, the writer's table gone from this
    // process between rounds.
    std::set<i64> setLus;
    CContext* pclLecteur = pclNouveauContexte();
    ASSERT_TRUE(pclLecteur->bHCreationSiInexistant(L"Client", nullptr))
        << nTour << " " << pclLecteur->pclGetContextError()->nGetUserErrorCode();
    CTableAccess* pcl =
        pclLecteur->pclGetTableManager()->pclGetUserDataAccessIfOpened(L"Client")->vpclCastToTableAccess();
    auto* pclTable = dynamic_cast<CTableQB*>(pcl->pclGetTable());
    ASSERT_NE(pclTable, nullptr);
    const i64 nFin = pclTable->pclGetFic()->xllGetRecordCountInFile();
    for (i64 n = 1; n <= nFin; ++n) {
      if (pcl->xeHEtat(n, 0) != CRecord::ETAT_ACTIF) continue;
      pcl->xHLit(n, 1, 0, false);
      char sz[31] = {};
      std::memcpy(sz, reinterpret_cast<const char*>((*pcl->vpclGetCurrentRecord())[0]) + 8, 30);
      setLus.insert(std::strtoll(sz, nullptr, 10));
    }
    for (const i64 n : setRapportes) EXPECT_EQ(setLus.count(n), 1u) << nTour << " " << n;
    EXPECT_LE(setLus.size(), setRapportes.size() + static_cast<std::size_t>(nTour) + 1) << nTour;
    EXPECT_TRUE(pclLecteur->bHFerme(L"*")) << nTour;
    // The file records one of the directories, whole.
    const std::wstring sJournal = sCheminFichier();
    EXPECT_TRUE(sJournal.empty() || sJournal == m_clDossier.W(L"J1") || sJournal == m_clDossier.W(L"J2")) << nTour;
  }
  EXPECT_GT(setRapportes.size(), 0u);
}

}  // namespace vj
