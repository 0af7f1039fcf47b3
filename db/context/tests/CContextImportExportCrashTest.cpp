// The crash test of the text import and of the XML and JSON exports: a child imports text files of a few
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
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "db/context/tests/ContexteQBTest.h"
#include "tests/support/MachineCalculTest.h"
#include "tests/support/ProcessusTest.h"
#include "tests/support/ShopComposanteXML.h"
#include "tests/support/TailleCrashTest.h"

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
  // A text of n records for an import written in sequence.
  std::wstring EcritGrandTexte(long long n) {
    const std::wstring sChemin = m_clDossier.W(L"grand.txt");
    std::ofstream f(std::filesystem::path(sChemin), std::ios::binary | std::ios::trunc);
    for (long long i = 1; i <= n; ++i) f << i << ",\"Nom" << i << "\",\"Ville" << i << "\"\r\n";
    return sChemin;
  }
  // After a kill inside an import written in sequence: the file opens (the
  // open rebuilt an index marked so) or reports its damage, mended by a
  // reindex; then every record read by its number is found by its key, and
  // the browse of the key meets them all. The records read in *pn.
  void VerifieSequentiel(int nTour, long long nMax, long long* pn) {
    long long n = -1;
    if (!ctx().bHNbEnr(&n, L"Client", 0)) {
      EXPECT_NE(nErreur(), 0u) << nTour;
      EXPECT_TRUE(ctx().bHFerme(L"*")) << nTour;
      ASSERT_TRUE(ctx().bHReindexe(L"Client", nullptr, nullptr, 0, nullptr)) << nTour << " " << nErreurLevee();
    }
    long long k = 0;
    for (; k < nMax; ++k) {
      if (!ctx().bHLit(L"Client", k + 1, 0)) break;
      ASSERT_EQ(sNomCourant(), "Nom" + std::to_string(k + 1)) << nTour << " " << k + 1;
      i64 nId = nIdCourant();
      ASSERT_TRUE(ctx().bHLitRecherchePremier(L"Client", L"IDClient", &nId, sizeof nId, 0))
          << nTour << " " << k + 1 << " " << nErreurLevee();
      bool bTrouve = false;
      ASSERT_TRUE(ctx().bHTrouve(&bTrouve, L"Client"));
      ASSERT_TRUE(bTrouve) << "record " << k + 1 << " outside the keys, round " << nTour;
    }
    long long nParCle = 0;
    for (bool b = ctx().bHLitPremier(L"Client", L"IDClient", 0); b && nParCle <= nMax;
         b = ctx().bHLitSuivant(L"Client", L"IDClient", 0)) {
      bool bEnDehors = true;
      ASSERT_TRUE(ctx().bHEnDehors(&bEnDehors, L"Client"));
      if (bEnDehors) break;
      ++nParCle;
    }
    EXPECT_EQ(nParCle, k) << nTour;
    *pn = k;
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

// Each child imports into the empty file, written in sequence (the records
// outside the keys until the rebuild at the end), a text of records enough
// to outlast the kill delays, and is killed at a point inside it. The file
// then opens with every record it holds found by its key, or reports its
// damage; it is emptied for the next round. Without the index's mark the
// rounds killed before the rebuild open with records that no key holds.
TEST_F(ImportContexteCrash, AKilledSequentialImportLeavesNoRecordOutsideTheKeys) {
  constexpr int kCTXIEC_MS_MAX = 400;  // the longest delay before a kill
  std::wstring sTexte;
  ASSERT_TRUE(ctx().bHCreation(L"Client", nullptr)) << nErreurLevee();
  ASSERT_TRUE(ctx().bHFerme(L"*"));
  auto Ecrivain = [&](int /*nTour*/) {
    if (HasFatalFailure()) return 0;
    test::CProcessusEnfant::Rapporte(0);
    if (!ctx().bHImporteTexte(L"Client", sTexte.c_str(), L"*", nullptr, 0x400, nullptr)) return 2;
    long long n = -1;
    if (!ctx().bHNbEnr(&n, L"Client", 0)) return 3;
    test::CProcessusEnfant::Rapporte(n);
    return 0;
  };
  auto Vide = [&] {
    EXPECT_TRUE(ctx().bHSupprimeTout(L"Client")) << nErreurLevee();
    EXPECT_TRUE(ctx().bHFerme(L"*"));
  };
  // 4,000 records at least, as many more as this build needs to outlast the
  // delays: a fast build imports 4,000 before the first kill.
  const long long nSequentiel = test::nTailleAuDelaDesTueurs(
      kCTXIEC_MS_MAX, 4000, 4000LL * 512, [&](long long n) { sTexte = EcritGrandTexte(n); }, Ecrivain, Vide);
  int nDedans = 0;  // rounds killed with some records written, not all
  test::CTestCrash clCrash(31);
  clCrash.Execute(
      test::CTestCrash::nToursVoulus(8), 5, kCTXIEC_MS_MAX, Ecrivain,
      [&](int nTour, const std::vector<std::int64_t>& /*tabRapports*/) {
        if (HasFatalFailure()) return;
        long long n = -1;
        VerifieSequentiel(nTour, nSequentiel, &n);
        if (n > 0 && n < nSequentiel) ++nDedans;
        EXPECT_TRUE(ctx().bHSupprimeTout(L"Client")) << nTour << " " << nErreurLevee();
        EXPECT_TRUE(ctx().bHFerme(L"*")) << nTour;
      },
      1, 1);
  std::printf("  %lld records, %d of %d rounds killed inside\n", static_cast<long long>(nSequentiel), nDedans,
              test::CTestCrash::nToursVoulus(8));
  EXPECT_GT(nDedans, 0) << nSequentiel << " records";
}

// A reader in another process opens the file and reads it by its key again
// and again while an import writes it in sequence: it may be told that the
// file is being rebuilt (71506) or locked, never that it is damaged
// (71502); once the import has ended it finds every record.
TEST_F(ImportContexteCrash, AReaderBesideASequentialImportNeverSeesTheFileDamaged) {
  constexpr long long kCTXIEC_SEQUENTIEL = 40000;
  const std::wstring sTexte = EcritGrandTexte(kCTXIEC_SEQUENTIEL);
  ASSERT_TRUE(ctx().bHCreation(L"Client", nullptr)) << nErreurLevee();
  ASSERT_TRUE(ctx().bHFerme(L"*"));
  test::CProcessusEnfant clEcrivain([&] {
    if (!test::CProcessusEnfant::bAttendSignal()) return 1;
    if (!ctx().bHImporteTexte(L"Client", sTexte.c_str(), L"*", nullptr, 0x400, nullptr)) return 2;
    return 0;
  });
  ASSERT_TRUE(clEcrivain.bLance());
  // The reader reports each error code that ends a read, and -n for a
  // whole file of n records found by the key.
  test::CProcessusEnfant clLecteur([&] {
    test::CProcessusEnfant::Rapporte(0);
    for (int i = 0; i < 100000; ++i) {
      long long n = 0;
      bool bFin = false;
      for (bool b = ctx().bHLitPremier(L"Client", L"IDClient", 0); b; b = ctx().bHLitSuivant(L"Client", L"IDClient", 0)) {
        bool bEnDehors = true;
        if (!ctx().bHEnDehors(&bEnDehors, L"Client") || bEnDehors) break;
        ++n;
      }
      const unsigned int nCode = nErreurLevee();
      if (nCode != 0) test::CProcessusEnfant::Rapporte(nCode);
      if (nCode == 0 && n == kCTXIEC_SEQUENTIEL) {
        test::CProcessusEnfant::Rapporte(-n);
        bFin = true;
      }
      ctx().bHFerme(L"*");
      if (bFin) return 0;
    }
    return 3;
  });
  ASSERT_TRUE(clLecteur.bLance());
  ASSERT_TRUE(clLecteur.bAttendRapports(1, 120000));
  clEcrivain.Signale();
  EXPECT_EQ(clEcrivain.nAttend(), 0);
  EXPECT_EQ(clLecteur.nAttend(), 0);
  const std::vector<std::int64_t>& tab = clLecteur.tabRapports();
  ASSERT_FALSE(tab.empty());
  EXPECT_EQ(tab.back(), -kCTXIEC_SEQUENTIEL);
  bool bPendant = false;  // a read refused while the import ran
  for (std::size_t i = 1; i + 1 < tab.size(); ++i) {
    EXPECT_NE(tab[i], 71502) << i;
    if (tab[i] > 0) bPendant = true;
  }
    // The mark seen: a reader that never met it read the file before or
  // after the import only.
  EXPECT_TRUE(bPendant);
}

// Each child imports into Client made anew (option bit 0) a text of
// kCTXIEC_PAR_IMPORT records, again and again, and is killed at a point of
// it, the files' creation among them. The table then opens, the records it
// holds found by their key (none, or the last import's, or those of the one
// killed, its index rebuilt at the open), or the open refuses the data file
// as damaged (70404): never as written by a newer version, nor any other
// error. A header cut by the kill opened with an internal error or as
// written by a newer version, and a kill between the index's creation and
// the data file's left a new empty index beside the former records.
TEST_F(ImportContexteCrash, AKilledCreationLeavesTheOldTableTheNewOneOrADamagedFile) {
  std::size_t nRapportsVus = 0;
  test::CTestCrash clCrash(37);
  clCrash.Execute(
      test::CTestCrash::nToursVoulus(30), 1, 40,
      [&](int /*nTour*/) {
        if (HasFatalFailure()) return 0;
        const std::wstring sTexte = EcritTexte(0);
        for (long long i = 0;; ++i) {
          if (!ctx().bHImporteTexte(L"Client", sTexte.c_str(), L"*", nullptr, 0x401, nullptr)) return 2;
          test::CProcessusEnfant::Rapporte(i);
        }
      },
      [&](int nTour, const std::vector<std::int64_t>& tabRapports) {
        if (HasFatalFailure()) return;
        nRapportsVus = tabRapports.size();
        long long n = -1;
        if (!ctx().bHNbEnr(&n, L"Client", 0)) {
          const unsigned int nCode = nErreurLevee();
          EXPECT_EQ(nCode, 70404u) << nTour;
          EXPECT_TRUE(ctx().bHFerme(L"*")) << nTour;
          return;
        }
        VerifieSequentiel(nTour, kCTXIEC_PAR_IMPORT, &n);
        EXPECT_TRUE(ctx().bHFerme(L"*")) << nTour;
      },
      1, 0);
  EXPECT_GT(nRapportsVus, 0u);
}

// Each child exports Client's kCTXIEC_EXPORTES records to an XML file (even
// rounds) or a JSON file (odd rounds), again and again over the same file,
// reporting each export that returned, and is killed at a point of one. The
// source then reads whole, and the file the kill left is either a whole
// export, whose import gives back every record, or refused by the import
// with an error: never taken for an export of fewer records.
TEST_F(ImportContexteCrash, AKilledExportLeavesAWholeDocumentOrOneTheImportRefuses) {
  constexpr long long kCTXIEC_EXPORTES = 300;
  test::CShopComposanteXML clShop;
  const std::wstring sTexte = EcritGrandTexte(kCTXIEC_EXPORTES);
  auto Remplit = [&] {
    return ctx().bHImporteTexte(L"Client", sTexte.c_str(), L"*", nullptr, 0x401, nullptr) && ctx().bHFerme(L"*");
  };
  ASSERT_TRUE(Remplit()) << nErreurLevee();
  int nRefuses = 0;  // rounds whose file the import refused
  int nEntiers = 0;  // rounds whose file imported whole
  test::CTestCrash clCrash(41);
  clCrash.Execute(
      test::CTestCrash::nToursVoulus(12), 1, 30,
      [&](int nTour) {
        if (HasFatalFailure()) return 0;
        const std::wstring sSortie = m_clDossier.W(nTour % 2 == 0 ? L"out.xml" : L"out.json");
        for (long long i = 0;; ++i) {
          const bool b = nTour % 2 == 0 ? ctx().bHExporteXML(L"Client", sSortie.c_str(), L"*", 0x8, nullptr)
                                        : ctx().bHExporteJSON(L"Client", sSortie.c_str(), L"*", 0, nullptr);
          if (!b) return 2;
          test::CProcessusEnfant::Rapporte(i);
        }
      },
      [&](int nTour, const std::vector<std::int64_t>& /*tabRapports*/) {
        if (HasFatalFailure()) return;
        const bool bXML = nTour % 2 == 0;
        const std::wstring sSortie = m_clDossier.W(bXML ? L"out.xml" : L"out.json");
        long long n = -1;
        ASSERT_TRUE(ctx().bHNbEnr(&n, L"Client", 0)) << nTour << " " << nErreurLevee();
        ASSERT_EQ(n, kCTXIEC_EXPORTES) << nTour;
        ASSERT_TRUE(ctx().bHFerme(L"*"));
        if (std::filesystem::exists(std::filesystem::path(sSortie))) {
          // The import into Client made anew.
          const bool b = bXML ? ctx().bHImporteXML(L"Client", sSortie.c_str(), L"*", L"*", 0x2401, nullptr)
                              : ctx().bHImporteJSON(L"Client", sSortie.c_str(), L"*", L"*", 0x2401, nullptr);
          const unsigned int nCode = nErreurLevee();
          n = -1;
          const bool bCompte = ctx().bHNbEnr(&n, L"Client", 0);
          const auto nTaille = std::filesystem::file_size(std::filesystem::path(sSortie));
          if (b) {
            ++nEntiers;
            EXPECT_TRUE(bCompte) << nTour;
            EXPECT_EQ(n, kCTXIEC_EXPORTES) << nTour << " " << bXML << " size " << nTaille;
          } else {
            ++nRefuses;
            EXPECT_NE(nCode, 0u) << nTour;
          }
          ASSERT_TRUE(ctx().bHFerme(L"*"));
          ASSERT_TRUE(Remplit()) << nTour << " " << nErreurLevee();
        }
      },
      1, 1);
  EXPECT_GT(nEntiers + nRefuses, 0);
}

}  // namespace vj
