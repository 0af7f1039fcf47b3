// The language's maintenance and figures through the engine context, over
// real files: reindexing with its options and fill percentage, index
// checks of a sound and of a damaged index, record counts and statistics.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <cwchar>
#include <string>

#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "tests/support/JaugeComptee.h"
#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"
#include "util/strings/CXYString.h"

namespace vj {

namespace {

constexpr unsigned int kCTXMT_OPTION = 72302;

// Client: an automatic identifier and a name key with duplicates.
constexpr const char* kCTXMT_ANALYSE =
    "analyse M generation=1\n"
    "table Client id=1 guid=G1 abr=CL physique=client typebase=100\n"
    "rubrique Client IDClient id=11 type=24 taille=8 cle=1\n"
    "rubrique Client Nom id=12 type=2 taille=30 cle=2\n"
    "rubrique Client Ville id=13 type=2 taille=20\n";

class MaintenanceContexte : public test::ContexteQB {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"m.vjd", kCTXMT_ANALYSE));
    m_pclContexte = std::make_unique<CContext>(1);
    PrepareContexte(*m_pclContexte, 1, L"m.vjd");
  }
  void Ajoute(int nPremier, int nNombre) {
    for (int i = nPremier; i < nPremier + nNombre; ++i) {
      CAny clId = test::AnyEntier(9, static_cast<u64>(i));
      const std::string sNom = "N" + std::to_string(i % 10);
      CAny clNom = test::AnyTexte(CXYString<char>(sNom.c_str()));
      ASSERT_TRUE(ctx().bHRAZ(L"Client", nullptr));
      ASSERT_TRUE(ctx().bHSetItemValue(L"Client", L"IDClient", &clId, -1));
      ASSERT_TRUE(ctx().bHSetItemValue(L"Client", L"Nom", &clNom, -1));
      ASSERT_TRUE(ctx().bHAjoute(L"Client", 0)) << nErreurLevee();
    }
  }
  std::wstring sMessage() { return ctx().pclGetContextError()->pszGetUserMessage(); }
  std::uintmax_t nTailleIndex() { return std::filesystem::file_size(m_clDossier.A("client.ndx")); }
  long long llNbEnr(unsigned int nOptions) {
    long long ll = -2;
    EXPECT_TRUE(ctx().bHNbEnr(&ll, L"Client", nOptions)) << nErreurLevee();
    return ll;
  }
};

// Options above 0x1FFF, and the memo compaction with a bit it excludes,
// fail before any file is touched; 0x800 is for a table on a server only.
TEST_F(MaintenanceContexte, ReindexingOptionsAreChecked) {
  ASSERT_NO_FATAL_FAILURE(Ajoute(1, 3));
  struct STCas {
    int nOptions;
    unsigned int nErreur;
    int nCode55;
  };
  for (const STCas& c : {STCas{0x1000 | 0x4, 72360, 7}, STCas{0x1000 | 0x200, 72360, 7}, STCas{0x2000, kCTXMT_OPTION, 14},
                         STCas{0x800, 71512, 7}}) {
    EXPECT_FALSE(ctx().bHReindexe(L"Client", nullptr, nullptr, c.nOptions, nullptr)) << c.nOptions;
    EXPECT_EQ(nErreurLevee(), c.nErreur) << c.nOptions;
    int nCode = -1;
    EXPECT_FALSE(ctx().bHReindexe_55(&nCode, L"Client", nullptr, nullptr, c.nOptions, nullptr));
    EXPECT_EQ(nCode, c.nCode55) << c.nOptions;
  }
  int nCode = -1;
  EXPECT_TRUE(ctx().bHReindexe_55(&nCode, L"Client", nullptr, nullptr, 4, nullptr)) << nErreurLevee();
  EXPECT_EQ(nCode, 0);
  EXPECT_EQ(llNbEnr(0), 3);
}

// The fill percentage shapes the rebuilt index: 0 and 101 build it as 80
// does, unlike 60 (HReindexe's own).
TEST_F(MaintenanceContexte, APercentageOutsideOneToAHundredReindexesWithEighty) {
  ASSERT_NO_FATAL_FAILURE(Ajoute(1, 3000));
  ASSERT_TRUE(ctx().bHReindexe(L"Client", nullptr, nullptr, 4, nullptr)) << nErreurLevee();
  const std::uintmax_t n60 = nTailleIndex();
  ASSERT_TRUE(ctx().bHReindexeEx(L"Client", nullptr, nullptr, 4, nullptr, 80)) << nErreurLevee();
  const std::uintmax_t n80 = nTailleIndex();
  ASSERT_NE(n60, n80);
  for (unsigned int n : {0u, 101u}) {
    ASSERT_TRUE(ctx().bHReindexe(L"Client", nullptr, nullptr, 4, nullptr));
    ASSERT_EQ(nTailleIndex(), n60);
    EXPECT_TRUE(ctx().bHReindexeEx(L"Client", nullptr, nullptr, 4, nullptr, n)) << nErreurLevee();
    EXPECT_EQ(nTailleIndex(), n80) << n;
  }
  // The program's access still reads every record by its key.
  long long ll = 0;
  EXPECT_TRUE(ctx().bHNbEnr(&ll, L"Client", 0x1));
  EXPECT_EQ(ll, 3000);
  const i64 nCle = 1500;
  EXPECT_TRUE(ctx().bHLitRecherchePremier(L"Client", L"IDClient", &nCle, sizeof nCle, 0)) << nErreurLevee();
}

// A gauge given is set to 0 out of 100 and moved by the rebuild.
TEST_F(MaintenanceContexte, TheRebuildMovesTheGaugeGiven) {
  ASSERT_NO_FATAL_FAILURE(Ajoute(1, 200));
  test::CJaugeComptee clJauge(7);
  clJauge.m_dValeur = 55;
  ASSERT_TRUE(ctx().bHReindexe(L"Client", nullptr, nullptr, 4, &clJauge)) << nErreurLevee();
  EXPECT_EQ(clJauge.nGetMax(), 100u);
  EXPECT_GT(clJauge.m_nIncrements, 0);
  int n = -1;
  EXPECT_TRUE(ctx().bHReindexationEnCours(&n, L"Client", nullptr)) << nErreurLevee();
  EXPECT_EQ(n, 0);  // none runs
  long long ll = 0;
  EXPECT_TRUE(ctx().bHNbEnr(&ll, L"Client", 0));
  EXPECT_EQ(ll, 200);
}

// A sound index gives 0; a damaged one 1, the function itself succeeding.
TEST_F(MaintenanceContexte, ADamagedIndexIsResultOneAndTheCheckSucceeds) {
  ASSERT_NO_FATAL_FAILURE(Ajoute(1, 50));
  int nResultat = -1;
  EXPECT_TRUE(ctx().bHVerifieIndex(&nResultat, L"Client", L"*", nullptr)) << nErreurLevee();
  EXPECT_EQ(nResultat, 0);
  ASSERT_TRUE(ctx().bHFerme(L"Client"));
  std::FILE* pf = std::fopen(m_clDossier.A("client.ndx").c_str(), "r+b");
  ASSERT_NE(pf, nullptr);
  // A byte of the index's parse header (behind the typed header).
  ASSERT_EQ(std::fseek(pf, 90 + 4 + 30, SEEK_SET), 0);
  const unsigned char b = 0x55;
  ASSERT_EQ(std::fwrite(&b, 1, 1, pf), 1u);
  std::fclose(pf);
  nResultat = -1;
  EXPECT_TRUE(ctx().bHVerifieIndex(&nResultat, L"Client", L"*", nullptr)) << nErreurLevee();
  EXPECT_EQ(nResultat, 1);
  EXPECT_FALSE(ctx().bError());
  EXPECT_NE(*ctx().pszGetTexteVerificationIndex(), 0);
  // A rebuild mends it.
  EXPECT_TRUE(ctx().bHReindexe(L"Client", nullptr, nullptr, 4, nullptr)) << nErreurLevee();
  EXPECT_TRUE(ctx().bHVerifieIndex(&nResultat, L"Client", L"*", nullptr));
  EXPECT_EQ(nResultat, 0);
}

// Options 0 count as 0x1; a bit of 0x7FFFFFF0 is 72302 and -1.
TEST_F(MaintenanceContexte, RecordCountsCheckTheirOptions) {
  ASSERT_NO_FATAL_FAILURE(Ajoute(1, 5));
  ASSERT_TRUE(ctx().bHSupprime(L"Client", 2)) << nErreurLevee();
  EXPECT_EQ(llNbEnr(0), 4);
  EXPECT_EQ(llNbEnr(0x1), 4);
  EXPECT_EQ(llNbEnr(0x80), 4);   // the default marker alone: no kind given
  EXPECT_EQ(llNbEnr(0x4), 1);    // the deleted one
  EXPECT_EQ(llNbEnr(0x1 | 0x4), 5);
  long long ll = 0;
  EXPECT_TRUE(ctx().bHTableNbEnr(&ll, L"Client", 0x80000001u));
  EXPECT_EQ(ll, 4);
  for (unsigned int n : {0x10u, 0x100u, 0x40000000u}) {
    ll = 0;
    EXPECT_FALSE(ctx().bHNbEnr(&ll, L"Client", n)) << n;
    EXPECT_EQ(ll, -1);
    EXPECT_EQ(nErreurLevee(), kCTXMT_OPTION);
  }
  ll = 0;
  EXPECT_TRUE(ctx().bHNbEnr_55(&ll, L"Client"));
  EXPECT_EQ(ll, 4);
  EXPECT_TRUE(ctx().bHNbSup_55(&ll, L"Client"));
  EXPECT_EQ(ll, 1);
  ll = 0;
  EXPECT_FALSE(ctx().bHNbEnr(&ll, L"Inconnu", 0));
  EXPECT_EQ(ll, -1);
}

TEST_F(MaintenanceContexte, StatisticsAndTheModificationCounter) {
  ASSERT_NO_FATAL_FAILURE(Ajoute(1, 20));
  wchar_t* psz = nullptr;
  ASSERT_TRUE(ctx().bHStatCalcule(L"Client", L"IDClient", 0)) << nErreurLevee();
  long long ll = 0;
  EXPECT_TRUE(ctx().bHStatNbEnr(&ll, L"Client", L"IDClient")) << nErreurLevee();
  EXPECT_EQ(ll, 20);
  EXPECT_TRUE(ctx().bHStatDate(&psz, L"Client", L"IDClient")) << nErreurLevee();
  ASSERT_NE(psz, nullptr);
  EXPECT_EQ(std::wcslen(psz), 8u);  // YYYYMMDD
  ctx().FreeMemory(psz);
  EXPECT_TRUE(ctx().bHStatHeure(&psz, L"Client", L"IDClient"));
  ASSERT_NE(psz, nullptr);
  EXPECT_EQ(std::wcslen(psz), 6u);  // HHMMSS
  ctx().FreeMemory(psz);
  EXPECT_TRUE(ctx().bHStatCalcule(L"*", L"IDClient", 0)) << nErreurLevee();
  int nVersion = -2;
  EXPECT_TRUE(ctx().bHVersion(&nVersion, L"Client")) << nErreurLevee();
  EXPECT_GE(nVersion, 0);
  EXPECT_EQ(ctx().nGetDerniereVersion(), nVersion);
  const int nAvant = nVersion;
  ASSERT_NO_FATAL_FAILURE(Ajoute(21, 1));
  EXPECT_TRUE(ctx().bHVersion(&nVersion, L"Client"));
  EXPECT_GT(nVersion, nAvant);
  EXPECT_FALSE(ctx().bHVersion(&nVersion, L"Inconnu"));
  EXPECT_EQ(nVersion, -1);
  EXPECT_EQ(ctx().nGetDerniereVersion(), -1);
}

// A record's slot keeps a version and a time, written with mode 1.
TEST_F(MaintenanceContexte, TheVersionAndTimeOfARecordsSlot) {
  ASSERT_NO_FATAL_FAILURE(Ajoute(1, 3));
  unsigned short nVersion = 0;
  int nTemps = 0;
  ASSERT_TRUE(ctx().bHRecordInfo(L"Client", 2, &nVersion, &nTemps, 0)) << nErreurLevee();
  nVersion = 7;
  nTemps = 123456;
  ASSERT_TRUE(ctx().bHRecordInfo(L"Client", 2, &nVersion, &nTemps, 1)) << nErreurLevee();
  nVersion = 0;
  nTemps = 0;
  ASSERT_TRUE(ctx().bHRecordInfo(L"Client", 2, &nVersion, &nTemps, 0));
  EXPECT_EQ(nVersion, 7);
  EXPECT_EQ(nTemps, 123456);
  EXPECT_FALSE(ctx().bHRecordInfo(L"Inconnu", 2, &nVersion, &nTemps, 0));
}

// A record the file does not hold has no slot: past the end the question
// answers with its outs as given (no date), a negative number is refused
// naming it, as the reads by number do; a deleted record keeps its slot
// and the stamp of its deletion.
TEST_F(MaintenanceContexte, ARecordTheFileDoesNotHoldAnswersWithoutADateOrIsRefused) {
  ASSERT_NO_FATAL_FAILURE(Ajoute(1, 3));
  unsigned short nVersion = 5;
  int nTemps = 4321;
  ASSERT_TRUE(ctx().bHRecordInfo(L"Client", 2, &nVersion, &nTemps, 1)) << nErreurLevee();
  ASSERT_TRUE(ctx().bHRecordInfo(L"Client", 3, &nVersion, &nTemps, 1)) << nErreurLevee();
  ASSERT_TRUE(ctx().bHSupprime(L"Client", 3)) << nErreurLevee();
  // The deletion stamped record 3 again (its time, one version more).
  constexpr int kSTAMPE = -2;
  const auto bTemps = [&](int t, int nAttendu) { return nAttendu == kSTAMPE ? t != -1 && t != 4321 : t == nAttendu; };
  struct STCas {
    long long llNumero;
    bool bResultat;
    unsigned int nErreur;
    unsigned short nVersion;
    int nTemps;
  };
  for (const STCas& c : {STCas{2, true, 0, 5, 4321}, STCas{3, true, 0, 6, kSTAMPE}, STCas{4, true, 0, 0, -1},
                         STCas{1000, true, 0, 0, -1}, STCas{-1, false, 72304, 0, -1}}) {
    unsigned short n = 0;
    int t = -1;
    EXPECT_EQ(ctx().bHRecordInfo(L"Client", c.llNumero, &n, &t, 0), c.bResultat) << c.llNumero;
    if (!c.bResultat) {
      EXPECT_EQ(nErreurLevee(), c.nErreur) << c.llNumero;
      EXPECT_NE(sMessage().find(std::to_wstring(c.llNumero)), std::wstring::npos) << sMessage();
    }
    EXPECT_EQ(n, c.nVersion) << c.llNumero;
    EXPECT_TRUE(bTemps(t, c.nTemps)) << c.llNumero << " " << t;
    // Each out alone, as the record's date and version ask them.
    t = -1;
    EXPECT_EQ(ctx().bHRecordInfo(L"Client", c.llNumero, nullptr, &t, 0), c.bResultat) << c.llNumero;
    EXPECT_TRUE(bTemps(t, c.nTemps)) << c.llNumero << " " << t;
    n = 0;
    EXPECT_EQ(ctx().bHRecordInfo(L"Client", c.llNumero, &n, nullptr, 0), c.bResultat) << c.llNumero;
    EXPECT_EQ(n, c.nVersion) << c.llNumero;
  }
  // Stamping a record past the end still fails.
  nVersion = 1;
  EXPECT_FALSE(ctx().bHRecordInfo(L"Client", 9, &nVersion, &nTemps, 1));
  EXPECT_FALSE(ctx().bHRecordInfo(L"Client", -2, &nVersion, &nTemps, 1));
  EXPECT_EQ(nErreurLevee(), 72304u);
}

// Record 0 is the current record of the file's access: the version and time
// of the record read last.
TEST_F(MaintenanceContexte, RecordZeroIsTheCurrentRecord) {
  ASSERT_NO_FATAL_FAILURE(Ajoute(1, 3));
  unsigned short nVersion = 9;
  int nTemps = 654321;
  ASSERT_TRUE(ctx().bHRecordInfo(L"Client", 2, &nVersion, &nTemps, 1)) << nErreurLevee();
  ASSERT_TRUE(ctx().bHLit(L"Client", 2, 0x80)) << nErreurLevee();
  nVersion = 0;
  nTemps = 0;
  ASSERT_TRUE(ctx().bHRecordInfo(L"Client", 0, &nVersion, &nTemps, 0)) << nErreurLevee();
  EXPECT_EQ(nVersion, 9);
  EXPECT_EQ(nTemps, 654321);
  ASSERT_TRUE(ctx().bHLit(L"Client", 1, 0x80));
  ASSERT_TRUE(ctx().bHRecordInfo(L"Client", 0, &nVersion, &nTemps, 0));
  EXPECT_NE(nVersion, 9);
}

TEST_F(MaintenanceContexte, RegenerationAndStructureModesAreChecked) {
  EXPECT_TRUE(ctx().bHRegenereFichier(L"Client", nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr));
  EXPECT_FALSE(ctx().bHRegenereFichier(L"Client", nullptr, nullptr, 4, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(nErreurLevee(), kCTXMT_OPTION);
  int nCode = 0;
  EXPECT_FALSE(ctx().bHVerifieStructure(&nCode, L"Client", 0x80004));
  EXPECT_EQ(nErreurLevee(), kCTXMT_OPTION);
  EXPECT_EQ(nCode, 0x80000);
  EXPECT_TRUE(ctx().bHVerifieStructure(&nCode, L"Client", 0x80001)) << nErreurLevee();
  EXPECT_TRUE(ctx().bHVerifieStructure(&nCode, L"Client", 0x80002));
  EXPECT_EQ(nCode, 0x80001);
}

}  // namespace
}  // namespace vj
