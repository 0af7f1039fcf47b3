// Data files that a cut or a kill damaged: a file shorter than the records
// its header counts is reported damaged at open (70404) and the reindex
// repairs it; a header-info zone torn by a kill in the middle of its write
// never makes an add take an acknowledged record's place; the security
// level that HSecurite sets decides the data file's flushes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "db/context/tests/ContexteTransactionsTest.h"
#include "db/files/CFileFic.h"
#include "tests/support/DisqueCoupable.h"
#include "tests/support/ProcessusTest.h"

namespace vj::test {

namespace {

constexpr unsigned int kABIME_ENDOMMAGE = 70404;

class FichierAbime : public ContexteTransactions {
 protected:
  // The place of the first sync of a file whose path ends so, among the
  // syncs the disk saw (their count when none).
  static std::size_t nPremiereSync(const CDisqueCoupable& cl, const std::string& sFin) {
    const std::vector<std::string> tab = cl.tabSyncs();
    for (std::size_t i = 0; i < tab.size(); ++i)
      if (tab[i].size() >= sFin.size() && tab[i].compare(tab[i].size() - sFin.size(), sFin.size(), sFin) == 0) return i;
    return tab.size();
  }
  std::string sFic() const { return m_clDossier.A("client.fic"); }
  std::string sMessage() {
    const wchar_t* psz = ctx().pclGetContextError()->pszGetUserMessage();
    const std::wstring s = psz != nullptr ? psz : L"";
    return std::string(s.begin(), s.end());
  }
  static long long nTaille(const std::string& s) {
    struct stat st {};
    return ::stat(s.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
  }
  static long long nEnregistrements(CContext& cl) {
    long long n = -1;
    return cl.bHNbEnr(&n, L"Client", 0) ? n : -static_cast<long long>(cl.pclGetContextError()->nGetDetailId());
  }
  // Records 1 to n, the name of record i "N<i>".
  void Remplit(int n) {
    ASSERT_TRUE(ctx().bHCreation(L"Client", nullptr)) << nErreur();
    for (int i = 1; i <= n; ++i) ASSERT_TRUE(bAjoute(ctx(), i, "N" + std::to_string(i))) << nErreur();
  }
  std::unique_ptr<CContext> pclEnfant(unsigned int nId) {
    auto pcl = std::make_unique<CContext>(nId);
    PrepareContexte(*pcl, nId, L"a.vjd");
    return pcl;
  }
};

TEST_F(FichierAbime, AFileShorterThanItsCountsIsReportedDamagedAndTheReindexRepairsIt) {
  constexpr int kN = 8;
  ASSERT_NO_FATAL_FAILURE(Remplit(kN));
  ASSERT_TRUE(ctx().bHFerme(L"*"));
  const long long nPlein = nTaille(sFic());
  // The size of a record: the file grown by one add.
  ASSERT_TRUE(bAjoute(ctx(), kN + 1, "extra")) << nErreur();
  ASSERT_TRUE(ctx().bHSupprime(L"Client", kN + 1)) << nErreur();
  ASSERT_TRUE(ctx().bHFerme(L"*"));
  const long long nEnr = nTaille(sFic()) - nPlein;
  ASSERT_GT(nEnr, 0);
  // Cut the file to hold the records before the extra one, then further.
  struct STCas {
    long long nCoupe;  // bytes cut off the full file
    int nRestants;      // whole records left
  };
  std::vector<u8> tabOriginal(static_cast<std::size_t>(nPlein + nEnr));
  {
    const int fd = ::open(sFic().c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pread(fd, tabOriginal.data(), tabOriginal.size(), 0), static_cast<ssize_t>(tabOriginal.size()));
    ::close(fd);
  }
  // The extra record counted deleted: kN + 1 records counted in all.
  for (const STCas& c : {STCas{1, kN}, STCas{nEnr, kN}, STCas{nEnr + nEnr / 2, kN - 1}, STCas{3 * nEnr, kN - 2},
                         STCas{(kN + 1) * nEnr, 0}}) {
    {
      const int fd = ::open(sFic().c_str(), O_WRONLY | O_TRUNC);
      ASSERT_GE(fd, 0);
      const std::size_t n = tabOriginal.size() - static_cast<std::size_t>(c.nCoupe);
      ASSERT_EQ(::pwrite(fd, tabOriginal.data(), n, 0), static_cast<ssize_t>(n));
      ::close(fd);
    }
    EXPECT_FALSE(ctx().bHOuvre(L"Client", nullptr, 3)) << c.nCoupe;
    EXPECT_EQ(nErreurLevee(), kABIME_ENDOMMAGE) << c.nCoupe << " " << sMessage();
    EXPECT_EQ(nEnregistrements(ctx()), -static_cast<long long>(kABIME_ENDOMMAGE)) << c.nCoupe;
    ASSERT_TRUE(ctx().bHReindexe(L"Client", nullptr, nullptr, 0, nullptr)) << nErreurLevee() << " " << c.nCoupe;
    EXPECT_EQ(nEnregistrements(ctx()), c.nRestants) << c.nCoupe;
    for (int i = 1; i <= c.nRestants; ++i) EXPECT_EQ(sEnregistrement(ctx(), i), std::to_string(i) + ":N" + std::to_string(i) + ":");
    ASSERT_TRUE(ctx().bHFerme(L"*"));
  }
}

// The zone's write that a kill cuts: k of its new bytes reach the file, its
// first ones or (bFin) its last ones.
std::atomic<bool> gbAbimeArme{false};
std::atomic<unsigned int> gnAbimeOctets{0};
std::atomic<bool> gbAbimeFin{false};

void AbimeCoupeZone(const CFileFic* pclFichier, i64 o, const u8* pby, u32 n) {
  if (!gbAbimeArme.load()) return;
  const std::wstring sNom = pclFichier->pszGetNomFichier();
  const std::string sChemin(sNom.begin(), sNom.end());
  const int fd = ::open(sChemin.c_str(), O_WRONLY);
  const u32 k = std::min<u32>(gnAbimeOctets.load(), n);
  const u32 nDebut = gbAbimeFin.load() ? n - k : 0;
  if (fd < 0 || ::pwrite(fd, pby + nDebut, k, static_cast<off_t>(o + nDebut)) != static_cast<ssize_t>(k))
    std::_Exit(3);
  std::_Exit(0);
}

class FichierAbimeZone : public FichierAbime, public ::testing::WithParamInterface<bool> {};

TEST_P(FichierAbimeZone, AZoneTornByAKillNeverGivesAnAddThePlaceOfAnAcknowledgedRecord) {
  constexpr int kN = 6;
  gbAbimeFin = GetParam();
  CFileFic::ms_pfnPointZone.store(&AbimeCoupeZone);
  for (unsigned int k = 0; k <= CFileFic::kTAILLE_INFO; ++k) {
    ASSERT_NO_FATAL_FAILURE(Remplit(kN));
    ASSERT_TRUE(ctx().bHSupprime(L"Client", 2)) << nErreur();
    ASSERT_TRUE(ctx().bHFerme(L"*"));
    // The writer takes place 2 again (the chain is empty after), then is
    // killed inside the zone's write of the delete of 5, which starts the
    // chain again.
    CProcessusEnfant clEnfant([&] {
      auto pcl = pclEnfant(2);
      if (!bAjoute(*pcl, 20, "Twenty")) return 1;
      CProcessusEnfant::Rapporte(2);
      gnAbimeOctets = k;
      gbAbimeArme = true;
      if (!pcl->bHSupprime(L"Client", 5)) return 5;
      return 4;
    });
    ASSERT_TRUE(clEnfant.bLance());
    ASSERT_EQ(clEnfant.nAttend(), 0) << k;
    ASSERT_EQ(clEnfant.tabRapports().size(), 1u) << k;
    // The automatic identifiers go on from the file's highest: the names
    // tell the records apart.
    const auto sNom = [&](i64 n) {
      const std::string s = sEnregistrement(ctx(), n);
      return s.find(':') == std::string::npos ? s : s.substr(s.find(':') + 1);
    };
    const std::map<i64, std::string> tabAttendus{{1, "N1:"}, {2, "Twenty:"}, {3, "N3:"}, {4, "N4:"}, {6, "N6:"}};
    // The file opens, or is reported damaged and repaired by the reindex;
    // an add then takes a free place, or is refused as damage and repaired.
    if (!ctx().bHOuvre(L"Client", nullptr, 3)) {
      EXPECT_EQ(nErreurLevee(), kABIME_ENDOMMAGE) << k;
      ASSERT_TRUE(ctx().bHReindexe(L"Client", nullptr, nullptr, 0, nullptr)) << nErreurLevee() << " " << k;
    }
    if (!bAjoute(ctx(), 30, "Thirty")) {
      EXPECT_NE(nErreurLevee(), 0u) << k;
      ASSERT_TRUE(ctx().bHReindexe(L"Client", nullptr, nullptr, 0, nullptr)) << nErreurLevee() << " " << k;
      ASSERT_TRUE(bAjoute(ctx(), 30, "Thirty")) << nErreurLevee() << " " << k;
    }
    for (const auto& [n, s] : tabAttendus) EXPECT_EQ(sNom(n), s) << "record " << n << ", " << k;
    const std::string s5 = sNom(5);
    EXPECT_TRUE(s5 == "N5:" || s5 == "deleted" || s5 == "Thirty:") << s5 << ", " << k;
    int nTrente = 0;
    for (i64 n = 1; n <= kN + 1; ++n) nTrente += sNom(n) == "Thirty:" ? 1 : 0;
    EXPECT_EQ(nTrente, 1) << k;
    ASSERT_TRUE(ctx().bHFerme(L"*"));
  }
  CFileFic::ms_pfnPointZone.store(nullptr);
}

INSTANTIATE_TEST_SUITE_P(FirstOrLastBytes, FichierAbimeZone, ::testing::Bool());

// An add at the end killed once its zone is written whole, before its
// record: the file counts one active record more than it holds, which the
// open takes back (the add was never acknowledged); nothing is reported
// and the next add takes that place.
TEST_F(FichierAbime, AnAddKilledBetweenItsZoneAndItsRecordIsTakenBackAtTheOpen) {
  constexpr int kN = 4;
  ASSERT_NO_FATAL_FAILURE(Remplit(kN));
  ASSERT_TRUE(ctx().bHFerme(L"*"));
  const long long nAvant = nTaille(sFic());
  gbAbimeFin = false;
  CFileFic::ms_pfnPointZone.store(&AbimeCoupeZone);
  CProcessusEnfant clEnfant([&] {
    auto pcl = pclEnfant(2);
    gnAbimeOctets = CFileFic::kTAILLE_INFO;
    gbAbimeArme = true;
    (void)bAjoute(*pcl, 9, "Nine");
    return 4;
  });
  ASSERT_TRUE(clEnfant.bLance());
  ASSERT_EQ(clEnfant.nAttend(), 0);
  CFileFic::ms_pfnPointZone.store(nullptr);
  gbAbimeArme = false;
  EXPECT_EQ(nTaille(sFic()), nAvant);
  ASSERT_TRUE(ctx().bHOuvre(L"Client", nullptr, 3)) << nErreurLevee() << " " << sMessage();
  EXPECT_EQ(nEnregistrements(ctx()), kN);
  ASSERT_TRUE(bAjoute(ctx(), 10, "Ten")) << nErreurLevee();
  EXPECT_EQ(nEnregistrements(ctx()), kN + 1);
  for (int i = 1; i <= kN; ++i) EXPECT_EQ(sEnregistrement(ctx(), i), std::to_string(i) + ":N" + std::to_string(i) + ":");
  // Its identifier is the file's (automatic): the name tells it.
  const std::string s = sEnregistrement(ctx(), kN + 1);
  EXPECT_EQ(s.substr(s.find(':')), ":Ten:") << s;
  ASSERT_TRUE(ctx().bHFerme(L"*"));
}

TEST_F(FichierAbime, LevelTwoOfHSecuriteFlushesTheDataFileTwiceAnAddAndLevelZeroNever) {
  ASSERT_TRUE(ctx().bHCreation(L"Client", nullptr)) << nErreur();
  int nPrecedent = -1;
  for (const int nNiveau : {2, 0}) {
    ASSERT_TRUE(ctx().bHSecurite(&nPrecedent, L"Client", nNiveau)) << nErreur();
    CDisqueCoupable clDisque;
    ASSERT_TRUE(bAjoute(ctx(), 10 + nNiveau, "Ada")) << nErreur();
    EXPECT_EQ(clDisque.nSyncsDe("client.fic"), nNiveau == 2 ? 2u : 0u) << nNiveau;
  }
  EXPECT_EQ(nPrecedent, 2);
}

TEST_F(FichierAbime, ACommitSyncsTheDataFileBeforeItLetsGoOfTheTransactionFile) {
  ASSERT_TRUE(ctx().bHCreation(L"Client", nullptr)) << nErreur();
  ASSERT_TRUE(ctx().bHTransactionDebut(m_clDossier.W(L"v.trs").c_str(), nullptr, nullptr)) << nErreur();
  ASSERT_TRUE(bAjoute(ctx(), 1, "Ada")) << nErreur();
  CDisqueCoupable clDisque;
  ASSERT_TRUE(ctx().bHTransactionFin(nullptr)) << nErreur();
  // Before the commit's point and after the marks are freed; the index and
  // memo files with it.
  EXPECT_EQ(clDisque.nSyncsDe("client.fic"), 2u);
  EXPECT_EQ(clDisque.nSyncsDe("client.ndx"), 2u);
  EXPECT_LT(nPremiereSync(clDisque, "client.fic"), nPremiereSync(clDisque, "v.trs"));
  EXPECT_LT(nPremiereSync(clDisque, "client.ndx"), nPremiereSync(clDisque, "v.trs"));
}

// A file closed inside the transaction after its writes: the commit opens
// it again to put them on disk.
TEST_F(FichierAbime, ACommitSyncsAFileClosedSinceItsWrites) {
  ASSERT_TRUE(ctx().bHCreation(L"Client", nullptr)) << nErreur();
  ASSERT_TRUE(ctx().bHTransactionDebut(m_clDossier.W(L"v.trs").c_str(), nullptr, nullptr)) << nErreur();
  ASSERT_TRUE(bAjoute(ctx(), 1, "Ada")) << nErreur();
  ASSERT_TRUE(ctx().bHFerme(L"Client")) << nErreur();
  CDisqueCoupable clDisque;
  ASSERT_TRUE(ctx().bHTransactionFin(nullptr)) << nErreur();
  EXPECT_LT(nPremiereSync(clDisque, "client.fic"), nPremiereSync(clDisque, "v.trs"));
  EXPECT_EQ(sEnregistrement(ctx(), 1), "1:Ada:");
}

}  // namespace

}  // namespace vj::test
