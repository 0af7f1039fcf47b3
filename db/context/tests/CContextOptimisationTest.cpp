// The preparation of files before use: the optimised creation's options,
// the preload of a file's records and first key (and the adds a killed
// writer made while its preloads ran), the native table list's checks, and
// the move of a journal's save table with its companions, put back whole
// when one of them cannot move.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/table/CTableQB.h"
#include "db/tables/CTableAccess.h"
#include "include/INADriver.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/PiloteNatifTest.h"
#include "tests/support/ProcessusTest.h"
#include "tests/support/ValeursAny.h"
#include "tests/support/bibliotheques/EtatDriverTest.h"
#include "util/any/CAny.h"
#include "util/strings/CXYString.h"

namespace vj {

namespace {

// Two keys: the identifier and the name.
constexpr const char* kCTXOPTT_ANALYSE =
    "analyse A generation=1\n"
    "table Client id=1 guid=G1 abr=CL physique=client typebase=100\n"
    "rubrique Client IDClient id=11 type=24 taille=8 cle=1\n"
    "rubrique Client Nom id=12 type=2 taille=30 cle=2\n"
    "rubrique Client Ville id=13 type=2 taille=20\n";

bool CtxOptT_bExiste(const std::string& s) {
  struct stat st {};
  return ::stat(s.c_str(), &st) == 0;
}

std::string CtxOptT_Contenu(const std::string& s) {
  std::ifstream f(s, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

class OptimisationContexte : public test::ContexteQB {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"o.vjd", kCTXOPTT_ANALYSE));
    m_pclContexte = std::make_unique<CContext>(1);
    PrepareContexte(*m_pclContexte, 1, L"o.vjd");
  }
  CTableQB* pclTable() {
    auto* pclAcces = dynamic_cast<CTableAccess*>(ctx().pclGetTableManager()->pclGetLastUsedDataAccess());
    return pclAcces != nullptr ? dynamic_cast<CTableQB*>(pclAcces->pclGetTable()) : nullptr;
  }
  // Waits (a minute at most) for the records' preload and that tree's.
  void AttendPreChargements(CTableQB* pcl, std::size_t nArbre) {
    for (int i = 0; i < 60000; ++i) {
      if (!pcl->pclGetFic()->bPreLoadRunning() && pcl->tabGetBTrees()[nArbre]->bPreloadFinished()) return;
      ::usleep(1000);
    }
  }
  // A save table of client.fic beside it: a copy of the data file and its
  // index, and a memo file.
  void PrepareTableDeSauvegarde() {
    ASSERT_TRUE(ctx().bHCreation(L"Client", nullptr)) << nErreur();
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(ctx().bHAjoute(L"Client", 0)) << nErreur();
    ASSERT_TRUE(ctx().bHFerme(L"Client"));
    std::filesystem::copy_file(m_clDossier.A("client.fic"), m_clDossier.A("clientjnl.fic"));
    std::filesystem::copy_file(m_clDossier.A("client.ndx"), m_clDossier.A("clientjnl.ndx"));
    std::ofstream(m_clDossier.A("clientjnl.mmo"), std::ios::binary) << "memos";
    ASSERT_EQ(::mkdir(m_clDossier.A("sauve").c_str(), 0700), 0);
  }
};

}  // namespace

TEST_F(OptimisationContexte, AnOptionOutsideTheOptimisedCreationsFailsBeforeAnything) {
  for (unsigned int nOption : {0x2u, 0x4u, 0x200u, 0x80000000u}) {
    EXPECT_FALSE(ctx().bHCreationSiInexistantOptimise(L"Client", nullptr, nOption | 0x1)) << nOption;
    EXPECT_EQ(nErreurLevee(), 72302u) << nOption;
    EXPECT_FALSE(ctx().bHCreationSiInexistantOptimiseJNL(L"Client", nullptr, m_clDossier.W(L"j1").c_str(), nullptr,
                                                         nOption));
    EXPECT_EQ(nErreurLevee(), 72302u) << nOption;
  }
  EXPECT_FALSE(CtxOptT_bExiste(m_clDossier.A("client.fic")));
  EXPECT_FALSE(CtxOptT_bExiste(m_clDossier.A("j1")));
  // The accepted bits, the absent-options mark among them.
  ASSERT_TRUE(ctx().bHCreationSiInexistantOptimise(L"Client", nullptr, 0x1 | 0x80 | 0x100000)) << nErreur();
  EXPECT_TRUE(CtxOptT_bExiste(m_clDossier.A("client.fic")));
}

TEST_F(OptimisationContexte, ASmallIndexPreloadsTheRecordsAndTheFirstKeyOnly) {
  ASSERT_TRUE(ctx().bHCreation(L"Client", nullptr)) << nErreur();
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(ctx().bHAjoute(L"Client", 0)) << nErreur();
  ASSERT_TRUE(ctx().bHFerme(L"Client"));
  ASSERT_TRUE(ctx().bHOptimise(L"Client", L"*")) << nErreur();
  CTableQB* pcl = pclTable();
  ASSERT_NE(pcl, nullptr);
  ASSERT_EQ(pcl->tabGetBTrees().size(), 2u);
  AttendPreChargements(pcl, 0);
  EXPECT_GT(pcl->pclGetFic()->llGetPreLoadReads(), 0);
  EXPECT_TRUE(pcl->tabGetBTrees()[0]->bPreloadFinished());
  EXPECT_GT(pcl->tabGetBTrees()[0]->nGetPreloadedBytes(), 0u);
  EXPECT_EQ(pcl->tabGetBTrees()[1]->nGetPreloadedBytes(), 0u);
  // A named key warms its own tree; an unknown item is 71036.
  ASSERT_TRUE(ctx().bHOptimise(L"Client", L"Nom")) << nErreur();
  AttendPreChargements(pcl, 1);
  EXPECT_TRUE(pcl->tabGetBTrees()[1]->bPreloadFinished());
  EXPECT_FALSE(ctx().bHOptimise(L"Client", L"Inconnue"));
  EXPECT_EQ(nErreurLevee(), 71036u);
  // No file: the last used access, its current key.
  EXPECT_TRUE(ctx().bHOptimise(nullptr, nullptr)) << nErreur();
  AttendPreChargements(pcl, 0);
}

TEST_F(OptimisationContexte, TheNativeListRefusesAnAccessCodeOrOptionsAndStillHandsAText) {
  const struct {
    int nAcces;
    unsigned int nOptions;
  } cas[] = {{0, 0}, {4, 0}, {-1, 0}, {1, 0x20000}, {2, 0x4}, {3, 0x1000000}};
  for (const auto& c : cas) {
    wchar_t* psz = nullptr;
    EXPECT_FALSE(ctx().bHListeFichierNA(&psz, L"U", L"P", L"S", L"VornixOracle", c.nAcces, c.nOptions));
    EXPECT_EQ(nErreurLevee(), 72302u) << c.nAcces << " " << c.nOptions;
    ASSERT_NE(psz, nullptr);
    EXPECT_STREQ(psz, L"");
    std::free(psz);
  }
}

TEST_F(OptimisationContexte, TheNativeListGoesThroughTheDriverWithItsOptionsMapped) {
  const test::CPiloteNatifDuTest clPilote;
  // The driver library kept loaded between the calls, its state with it.
  void* hPilote = ::dlopen((std::string(VJ_TEST_BIBLIOTHEQUES) + "/vjtestdriver33.dylib").c_str(), RTLD_NOW);
  ASSERT_NE(hPilote, nullptr);
  struct STFerme {
    void* h;
    ~STFerme() { ::dlclose(h); }
  } clFerme{hPilote};
  wchar_t* psz = nullptr;
  test_driver::STEtatDriverTest* pst = test::CPiloteNatifDuTest::pstEtatDriver();
  ASSERT_NE(pst, nullptr);
  std::wcscpy(pst->szTexte, L"EMP\r\nDEPT");
  for (int nAcces : {1, 2, 3}) {
    psz = nullptr;
    ASSERT_TRUE(ctx().bHListeFichierNA(&psz, L"O", L"Pw", L"ORA", L"VornixOracle", nAcces, 0x800 | 0x100))
        << nErreur();
    EXPECT_STREQ(psz, L"EMP\r\nDEPT");
    std::free(psz);
    EXPECT_EQ(pst->byDernieresOptions, INADriver::kLISTE_SYSTEME);  // 0x100 dropped
  }
  // The driver's refusal still hands out an empty text.
  pst->nCodeRefusDriver = 17;
  psz = nullptr;
  EXPECT_FALSE(ctx().bHListeFichierNA(&psz, L"O", L"Pw", L"ORA", L"VornixOracle", 1, 0));
  ASSERT_NE(psz, nullptr);
  EXPECT_STREQ(psz, L"");
  std::free(psz);
  pst->nCodeRefusDriver = 0;
}

TEST_F(OptimisationContexte, TheSaveTableMovesWithItsCompanionsButNotIntoItsOwnFolder) {
  ASSERT_NO_FATAL_FAILURE(PrepareTableDeSauvegarde());
  const std::wstring sJournal = m_clDossier.W(L"client.fic");
  // Its own folder, however spelled: 71112, nothing moved.
  for (const std::wstring& s : {m_clDossier.wChemin(), m_clDossier.wChemin() + L"/"}) {
    EXPECT_FALSE(ctx().bBackupJnlSave(sJournal.c_str(), s.c_str()));
    EXPECT_EQ(nErreurLevee(), 71112u);
    for (const char* psz : {"clientjnl.fic", "clientjnl.ndx", "clientjnl.mmo"})
      EXPECT_TRUE(CtxOptT_bExiste(m_clDossier.A(psz))) << psz;
  }
  const std::string sFic = CtxOptT_Contenu(m_clDossier.A("clientjnl.fic"));
  ASSERT_TRUE(ctx().bBackupJnlSave(sJournal.c_str(), m_clDossier.W(L"sauve").c_str())) << nErreur();
  for (const char* psz : {"clientjnl.fic", "clientjnl.ndx", "clientjnl.mmo"}) {
    EXPECT_FALSE(CtxOptT_bExiste(m_clDossier.A(psz))) << psz;
    EXPECT_TRUE(CtxOptT_bExiste(m_clDossier.A(std::string("sauve/") + psz))) << psz;
  }
  EXPECT_EQ(CtxOptT_Contenu(m_clDossier.A("sauve/clientjnl.fic")), sFic);
  EXPECT_TRUE(CtxOptT_bExiste(m_clDossier.A("client.fic")));
  // No save table any more: 70406.
  EXPECT_FALSE(ctx().bBackupJnlSave(sJournal.c_str(), m_clDossier.W(L"sauve").c_str()));
  EXPECT_EQ(nErreurLevee(), 70406u);
}

TEST_F(OptimisationContexte, AMemoThatCannotMovePutsBackTheDataFileAndItsIndex) {
  ASSERT_NO_FATAL_FAILURE(PrepareTableDeSauvegarde());
  // A folder of the memo's name where the memo would go: that move fails.
  ASSERT_EQ(::mkdir(m_clDossier.A("sauve/clientjnl.mmo").c_str(), 0700), 0);
  const std::string sFic = CtxOptT_Contenu(m_clDossier.A("clientjnl.fic"));
  const std::string sNdx = CtxOptT_Contenu(m_clDossier.A("clientjnl.ndx"));
  EXPECT_FALSE(ctx().bBackupJnlSave(m_clDossier.W(L"client.fic").c_str(), m_clDossier.W(L"sauve").c_str()));
  EXPECT_EQ(CtxOptT_Contenu(m_clDossier.A("clientjnl.fic")), sFic);
  EXPECT_EQ(CtxOptT_Contenu(m_clDossier.A("clientjnl.ndx")), sNdx);
  EXPECT_EQ(CtxOptT_Contenu(m_clDossier.A("clientjnl.mmo")), "memos");
  EXPECT_FALSE(CtxOptT_bExiste(m_clDossier.A("sauve/clientjnl.fic")));
  EXPECT_FALSE(CtxOptT_bExiste(m_clDossier.A("sauve/clientjnl.ndx")));
}

// A save table moved by a process killed (SIGKILL, on its reports, at
// whatever point it has reached): each of its three files lies whole in
// exactly one folder.
TEST_F(OptimisationContexte, ASaveTableMovedByAKilledProcessLiesWholeEachFileInOneFolder) {
  ASSERT_NO_FATAL_FAILURE(PrepareTableDeSauvegarde());
  m_pclContexte.reset();
  ASSERT_EQ(::mkdir(m_clDossier.A("autre").c_str(), 0700), 0);
  const char* const tabNoms[] = {"clientjnl.fic", "clientjnl.ndx", "clientjnl.mmo"};
  std::string tabContenus[3];
  for (int i = 0; i < 3; ++i) tabContenus[i] = CtxOptT_Contenu(m_clDossier.A(tabNoms[i]));
  // The journal's own folder holds the data file the save table is named
  // after; the save table goes back and forth between "sauve" and "autre".
  for (const char* psz : tabNoms)
    ASSERT_EQ(std::rename(m_clDossier.A(psz).c_str(), m_clDossier.A(std::string("sauve/") + psz).c_str()), 0);
  std::filesystem::copy_file(m_clDossier.A("client.fic"), m_clDossier.A("sauve/client.fic"));
  std::filesystem::copy_file(m_clDossier.A("client.fic"), m_clDossier.A("autre/client.fic"));
  for (std::size_t nRapports : {1u, 2u, 5u, 9u}) {
    test::CProcessusEnfant clEnfant([&] {
      CContext cl(9);
      for (int i = 0;; ++i) {
        const bool bVersAutre = CtxOptT_bExiste(m_clDossier.A("sauve/clientjnl.fic"));
        const std::wstring sJournal = m_clDossier.W(bVersAutre ? L"sauve/client.fic" : L"autre/client.fic");
        if (!cl.bBackupJnlSave(sJournal.c_str(), m_clDossier.W(bVersAutre ? L"autre" : L"sauve").c_str())) return 1;
        test::CProcessusEnfant::Rapporte(i);
      }
      return 0;
    });
    ASSERT_TRUE(clEnfant.bLance());
    clEnfant.TueDans(20000, nRapports);
    bool tabDansSauve[3];
    for (int i = 0; i < 3; ++i) {
      const bool bS = CtxOptT_bExiste(m_clDossier.A(std::string("sauve/") + tabNoms[i]));
      const bool bA = CtxOptT_bExiste(m_clDossier.A(std::string("autre/") + tabNoms[i]));
      ASSERT_NE(bS, bA) << tabNoms[i] << " after " << nRapports << " moves";
      EXPECT_EQ(CtxOptT_Contenu(m_clDossier.A(std::string(bS ? "sauve/" : "autre/") + tabNoms[i])), tabContenus[i]);
      tabDansSauve[i] = bS;
    }
    // A move cut between files is finished by hand for the next round.
    for (int i = 1; i < 3; ++i) {
      if (tabDansSauve[i] == tabDansSauve[0]) continue;
      const std::string sDe = std::string(tabDansSauve[i] ? "sauve/" : "autre/") + tabNoms[i];
      const std::string sVers = std::string(tabDansSauve[0] ? "sauve/" : "autre/") + tabNoms[i];
      ASSERT_EQ(std::rename(m_clDossier.A(sDe).c_str(), m_clDossier.A(sVers).c_str()), 0);
    }
  }
}

// A writer that preloads its file (records and every key) and adds records
// while the preloads run, killed after a number of acknowledged adds: the
// file opened again holds each of them, found by its name.
TEST_F(OptimisationContexte, AddsAcknowledgedDuringAPreloadOutliveAKilledProcess) {
  ASSERT_TRUE(ctx().bHCreation(L"Client", nullptr)) << nErreur();
  ASSERT_TRUE(ctx().bHFerme(L"Client"));
  m_pclContexte.reset();
  test::CFakeStrMemAlloc clAlloc;  // the texts of the values
  test::CInstalleStrMemAlloc clInstalle{&clAlloc};
  const auto clNom = [](std::int64_t n) { return test::AnyTexte(CXYString<char>(("N" + std::to_string(n)).c_str())); };
  std::int64_t nSuivant = 1;
  std::size_t nTotal = 0;
  for (std::size_t nRapports : {1u, 3u, 20u, 60u}) {
    const std::int64_t nDebut = nSuivant;
    test::CProcessusEnfant clEnfant([&] {
      CContext cl(9);
      PrepareContexte(cl, 9, L"o.vjd");
      if (!cl.bHOptimise(L"Client", L"*")) return 1;
      for (std::int64_t n = nDebut;; ++n) {
        CAny clValeur = clNom(n);
        if (!cl.bHRAZ(L"Client", nullptr) || !cl.bHSetItemValue(L"Client", L"Nom", &clValeur, -1) ||
            !cl.bHAjoute(L"Client", 0))
          return 2;
        test::CProcessusEnfant::Rapporte(n);
        // A new preload now and then, ending the one still running.
        if (n % 16 == 0 && !cl.bHOptimise(L"Client", L"*")) return 3;
      }
      return 0;
    });
    ASSERT_TRUE(clEnfant.bLance());
    clEnfant.TueDans(20000, nRapports);
    ASSERT_GE(clEnfant.tabRapports().size(), nRapports);
    nSuivant = clEnfant.tabRapports().back() + 2;
    nTotal += clEnfant.tabRapports().size();
    CContext cl(10);
    PrepareContexte(cl, 10, L"o.vjd");
    for (const std::int64_t n : clEnfant.tabRapports()) {
      CAny clValeur = clNom(n);
      EXPECT_TRUE(cl.bHLitRecherchePremier(L"Client", L"Nom", &clValeur, 0)) << n << " after " << nRapports;
    }
    // At most the one add that the kill cut is there besides.
    long long llNombre = -1;
    ASSERT_TRUE(cl.bHNbEnr(&llNombre, L"Client", 0));
    EXPECT_GE(static_cast<std::size_t>(llNombre), nTotal);
    nTotal = static_cast<std::size_t>(llNombre);
    ASSERT_TRUE(cl.bHFerme(L"*"));
  }
}

}  // namespace vj
