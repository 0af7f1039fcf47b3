// The crash test of the text import: a child imports text files of a few
// records each into Client, one after the other, reporting the count after
// every import that returned, and is killed with SIGKILL at varied points.
// The file then opens with every acknowledged record and at most one
// import's records more; damage found is reported and the rebuild loses no
// record; never a crash.
//
// IDClient is an automatic identifier: the import gives each record the
// file's next identifier, not the text's value. An add killed between its
// header zone and its record has used its identifier, which is never handed
// out again, so the identifiers may skip one at each cut. The records keep
// the texts' order: each text goes on from the count, so that record k holds
// "Nom<k>". The check reads every counted record by its number and finds it
// again by its identifier.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "db/context/tests/ContexteQBTest.h"
#include "tests/support/MachineCalculTest.h"
#include "tests/support/ProcessusTest.h"

namespace vj {

namespace {

constexpr long long kCTXIEC_PAR_IMPORT = 20;

class ImportContexteCrash : public test::ContexteQB {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_clMachine.bLiee());
    test::ContexteQB::SetUp();
  }
  // The text of records n + 1 to n + kCTXIEC_PAR_IMPORT; with bCourte a
  // last line short of its last column (70705) after them.
  std::wstring EcritTexte(long long n, bool bCourte = false) {
    const std::wstring sChemin = m_clDossier.W(L"in.txt");
    std::ofstream f(std::filesystem::path(sChemin), std::ios::binary | std::ios::trunc);
    for (long long i = n + 1; i <= n + kCTXIEC_PAR_IMPORT; ++i)
      f << i << ",\"Nom" << i << "\",\"Ville" << i << "\"\r\n";
    if (bCourte) f << 0 << ",\"Court\"\r\n";
    return sChemin;
  }
  // The child's imports of good texts, one after the other, each count
  // reported once the import returned.
  int nImporteSansFin() {
    for (;;) {
      long long n = -1;
      if (!ctx().bHNbEnr(&n, L"Client", 0)) return 1;
      const std::wstring sTexte = EcritTexte(n);
      if (!ctx().bHImporteTexte(L"Client", sTexte.c_str(), L"*", nullptr, 0x400, nullptr)) return 2;
      if (!ctx().bHNbEnr(&n, L"Client", 0)) return 3;
      test::CProcessusEnfant::Rapporte(n);
    }
  }
  // The Nom of the user access's current record, as stored.
  std::string sNomCourant() {
    CDataAccess* pcl = ctx().xpclGetUserDataAccess(L"Client");
    const CItem* pclItem = pcl->xpclGetItemData(L"Nom")->pclGetItem();
    const char* p = reinterpret_cast<const char*>((*pcl->vpclGetCurrentRecord())[pclItem->m_nOffset]);
    std::string s(p, pclItem->nGetTailleDisque());
    s.erase(std::find(s.begin(), s.end(), '\0'), s.end());
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
  i64 nIdCourant() {
    CDataAccess* pcl = ctx().xpclGetUserDataAccess(L"Client");
    i64 n = 0;
    std::memcpy(&n, (*pcl->vpclGetCurrentRecord())[pcl->xpclGetItemData(L"IDClient")->pclGetItem()->m_nOffset],
                sizeof n);
    return n;
  }
  // One round's check of the file: its count in *pn, from nAcquis to one
  // import more; each counted record read by its number with its text's
  // Nom, its identifier above the previous one's, and found again by that
  // identifier; the browse of the key meets the count's records.
  void Verifie(int nTour, long long nAcquis, long long* pn) {
    long long& n = *pn;
    if (!ctx().bHNbEnr(&n, L"Client", 0)) {
      // Damage found is reported, and the index rebuilt from the records,
      // which lose nothing.
      EXPECT_NE(nErreur(), 0u) << nTour;
      EXPECT_TRUE(ctx().bHFerme(L"*")) << nTour;
      ASSERT_TRUE(ctx().bHReindexe(L"Client", nullptr, nullptr, 0, nullptr)) << nTour << " " << nErreurLevee();
      ASSERT_TRUE(ctx().bHNbEnr(&n, L"Client", 0)) << nTour << " " << nErreurLevee();
    }
    EXPECT_GE(n, nAcquis) << nTour;
    EXPECT_LE(n, nAcquis + kCTXIEC_PAR_IMPORT) << nTour;
    i64 nIdPrecedent = 0;
    for (long long k = 1; k <= n; ++k) {
      ASSERT_TRUE(ctx().bHLit(L"Client", k, 0)) << nTour << " " << k << " " << nErreurLevee();
      ASSERT_EQ(sNomCourant(), "Nom" + std::to_string(k)) << nTour << " " << k;
      const i64 nId = nIdCourant();
      ASSERT_GT(nId, nIdPrecedent) << nTour << " " << k;
      nIdPrecedent = nId;
      ASSERT_TRUE(ctx().bHLitRecherchePremier(L"Client", L"IDClient", &nId, sizeof nId, 0))
          << nTour << " " << k << " " << nId << " " << nErreurLevee();
      bool bTrouve = false;
      ASSERT_TRUE(ctx().bHTrouve(&bTrouve, L"Client"));
      ASSERT_TRUE(bTrouve) << nTour << " " << k << " " << nId;
      long long nNumero = 0;
      ASSERT_TRUE(ctx().bHNumEnr(&nNumero, L"Client"));
      ASSERT_EQ(nNumero, k) << nTour << " " << nId;
    }
    long long nParCle = 0;
    for (bool b = ctx().bHLitPremier(L"Client", L"IDClient", 0); b && nParCle <= n;
         b = ctx().bHLitSuivant(L"Client", L"IDClient", 0)) {
      bool bEnDehors = true;
      ASSERT_TRUE(ctx().bHEnDehors(&bEnDehors, L"Client"));
      if (bEnDehors) break;
      ++nParCle;
    }
    EXPECT_EQ(nParCle, n) << nTour << " " << nErreurLevee();
  }
  test::CMachineCalculTest m_clMachine;
};

}  // namespace

TEST_F(ImportContexteCrash, AKilledImportKeepsEveryAcknowledgedRecordAndTheFileOpens) {
  long long nVerifies = 0;  // the records found by the last check
  test::CTestCrash clCrash(23);
  clCrash.Execute(
      test::CTestCrash::nToursVoulus(8), 2, 60,
      [&](int /*nTour*/) {
        if (HasFatalFailure()) return 0;
        return nImporteSansFin();
      },
      [&](int nTour, const std::vector<std::int64_t>& tabRapports) {
        // After a failed round the others check nothing more: the first
        // failure is the one to read.
        if (HasFatalFailure()) return;
        const long long nAcquis =
            std::max<long long>(nVerifies, tabRapports.empty() ? 0 : static_cast<long long>(tabRapports.back()));
        long long n = -1;
        Verifie(nTour, nAcquis, &n);
        // Closed after a failed check too: the next child starts from no
        // table left open.
        EXPECT_TRUE(ctx().bHFerme(L"*")) << nTour;
        nVerifies = n;
      },
      1, 1);
  EXPECT_GT(clCrash.tabRapports().size(), 0u);
}

// Each child first imports into the file made anew, written in sequence, a
// text whose last line fails: the import stops with 70705, its records kept
// and found by their key. It reports their count once that import returned,
// and goes on with the good texts; it is killed in those. The file then
// holds every acknowledged record, each found by its key.
TEST_F(ImportContexteCrash, AKilledImportAfterAFailedSequentialOneKeepsItsRecords) {
  std::size_t nRapportsVus = 0;
  test::CTestCrash clCrash(29);
  clCrash.Execute(
      test::CTestCrash::nToursVoulus(8), 2, 60,
      [&](int /*nTour*/) {
        if (HasFatalFailure()) return 0;
        const std::wstring sTexte = EcritTexte(0, true);
        if (ctx().bHImporteTexte(L"Client", sTexte.c_str(), L"*", nullptr, 0x401, nullptr)) return 4;
        if (nErreurLevee() != 70705) return 5;
        long long n = -1;
        if (!ctx().bHNbEnr(&n, L"Client", 0)) return 6;
        test::CProcessusEnfant::Rapporte(n);
        return nImporteSansFin();
      },
      [&](int nTour, const std::vector<std::int64_t>& tabRapports) {
        if (HasFatalFailure()) return;
        // The first report of the round is the failed import's.
        ASSERT_GT(tabRapports.size(), nRapportsVus) << nTour;
        EXPECT_EQ(tabRapports[nRapportsVus], kCTXIEC_PAR_IMPORT) << nTour;
        nRapportsVus = tabRapports.size();
        long long n = -1;
        Verifie(nTour, static_cast<long long>(tabRapports.back()), &n);
        EXPECT_TRUE(ctx().bHFerme(L"*")) << nTour;
      },
      1, 1);
}

}  // namespace vj
