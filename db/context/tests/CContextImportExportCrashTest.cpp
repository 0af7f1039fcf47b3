// The crash test of the text import: a child imports text files of a few
// records each into Client, one after the other, reporting the count after
// every import that returned, and is killed with SIGKILL at varied points.
// The file then opens with every acknowledged record, identifiers 1 to the
// count reported, and at most one import's records more; damage found is
// reported and the rebuild loses no record; never a crash.
#include <gtest/gtest.h>

#include <algorithm>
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
  // The text of records n + 1 to n + kCTXIEC_PAR_IMPORT.
  std::wstring EcritTexte(long long n) {
    const std::wstring sChemin = m_clDossier.W(L"in.txt");
    std::ofstream f(std::filesystem::path(sChemin), std::ios::binary | std::ios::trunc);
    for (long long i = n + 1; i <= n + kCTXIEC_PAR_IMPORT; ++i)
      f << i << ",\"Nom" << i << "\",\"Ville" << i << "\"\r\n";
    return sChemin;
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
        for (;;) {
          long long n = -1;
          if (!ctx().bHNbEnr(&n, L"Client", 0)) return 1;
          const std::wstring sTexte = EcritTexte(n);
          if (!ctx().bHImporteTexte(L"Client", sTexte.c_str(), L"*", nullptr, 0x400, nullptr)) return 2;
          if (!ctx().bHNbEnr(&n, L"Client", 0)) return 3;
          test::CProcessusEnfant::Rapporte(n);
        }
      },
      [&](int nTour, const std::vector<std::int64_t>& tabRapports) {
        const long long nAcquis =
            std::max<long long>(nVerifies, tabRapports.empty() ? 0 : static_cast<long long>(tabRapports.back()));
        long long n = -1;
        if (!ctx().bHNbEnr(&n, L"Client", 0)) {
          // Damage found is reported, and the index rebuilt from the
          // records, which lose nothing.
          EXPECT_NE(nErreur(), 0u) << nTour;
          EXPECT_TRUE(ctx().bHFerme(L"*")) << nTour;
          ASSERT_TRUE(ctx().bHReindexe(L"Client", nullptr, nullptr, 0, nullptr)) << nTour << " " << nErreurLevee();
          ASSERT_TRUE(ctx().bHNbEnr(&n, L"Client", 0)) << nTour << " " << nErreurLevee();
        }
        EXPECT_GE(n, nAcquis) << nTour;
        EXPECT_LE(n, nAcquis + kCTXIEC_PAR_IMPORT) << nTour;
        // Every acknowledged record, identifiers 1 to the count reported,
        // found by its identifier.
        for (long long i = 1; i <= nAcquis; ++i) {
          const i64 nId = i;
          ASSERT_TRUE(ctx().bHLitRecherchePremier(L"Client", L"IDClient", &nId, sizeof nId, 0))
              << nTour << " " << i << " " << nErreurLevee();
          bool bTrouve = false;
          ASSERT_TRUE(ctx().bHTrouve(&bTrouve, L"Client"));
          EXPECT_TRUE(bTrouve) << nTour << " " << i;
        }
        nVerifies = n;
        EXPECT_TRUE(ctx().bHFerme(L"*")) << nTour;
      },
      1, 1);
  EXPECT_GT(clCrash.tabRapports().size(), 0u);
}

}  // namespace vj
