// The memo blocks of transactions, freed once the commit or the rollback is
// on disk: a writer process changes the photos of two clients and adds a
// client with a photo in each of four transactions, committing the even ones
// and rolling the odd ones back. It is killed with SIGKILL at each of its
// reports and at delays drawn at random, or runs on a disk whose power is
// cut (tests/support/DisqueCoupable.h) after each of its syncs and before
// writes drawn at random (their last sectors torn). After each kill or cut
// an interrupted transaction is undone; every acknowledged commit is there
// whole, nothing of a transaction rolled back or not committed is, and
// every record reads its own photo; then adds of photos take the blocks
// that were freed, and every record still reads the photo it read before:
// no block that a record names was freed. VJ_CRASH_TOURS sets the rounds
// of kills at random delays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "db/context/tests/ContexteCoupureTest.h"
#include "tests/support/DisqueCoupable.h"
#include "tests/support/ProcessusTest.h"

namespace vj::test {

namespace {

// What the writer reports once acknowledged.
enum : std::int64_t {
  kTMC_AJOUT = 100,     // + the client's id
  kTMC_VALIDEE = 200,   // + the round
  kTMC_ANNULEE = 300,   // + the round
  kTMC_FIN = 999,
};
constexpr int kTMC_TOURS = 4;

class MemosTransactionCrash : public ContexteCoupure {
 protected:
  std::wstring sTrs() const { return m_clDossier.W(L"memos.trs"); }
  void Prepare0() {
    m_pclContexte = pclNouveauContexte(L"a.vjd", 1);
    ASSERT_TRUE(ctx().bHFerme(L"*"));
    for (const auto& e : std::filesystem::directory_iterator(m_clDossier.sChemin()))
      if (e.path().filename() != "a.vjd") std::filesystem::remove_all(e.path());
    ASSERT_TRUE(ctx().bHCreation(L"Client", nullptr)) << nErreur();
    ASSERT_TRUE(ctx().bHFerme(L"*"));
    // Nothing of the files held here while the writer runs.
    m_tabContextes.clear();
    m_pclContexte = nullptr;
  }
  // Client n's photo of round r (-1: the first one), of sizes that take
  // blocks of several classes.
  static std::string sPhoto(i64 n, int r) {
    if (r < 0) return "p" + std::to_string(n);
    return "c" + std::to_string(n) + "-" + std::to_string(r) + std::string(static_cast<std::size_t>(40 + 170 * r), 'x');
  }
  static std::string sNom(i64 n) { return n < 10 ? "A" + std::to_string(n) : "T" + std::to_string(n - 10); }
  static bool bPhoto(CContext& cl, i64 n, const std::string& s) {
    if (!cl.bHLit(L"Client", n, 0)) return false;
    if (!cl.bSetMemoData(L"Client", L"Photo", s.data(), static_cast<unsigned int>(s.size()))) return false;
    return cl.bHModifie(L"Client", n, 0);
  }
  // The writes, each reported once acknowledged; a code of its own at the
  // first that fails.
  int nEcrit(CContext& cl, int nNiveau) {
    int nPrecedent = 0;
    if (!cl.bHSecurite(&nPrecedent, L"Client", nNiveau)) return nEchec(cl, 2);
    for (i64 i = 1; i <= 3; ++i) {
      if (!bAjoute(cl, i, sNom(i), sPhoto(i, -1))) return nEchec(cl, 3);
      CProcessusEnfant::Rapporte(kTMC_AJOUT + i);
    }
    for (int r = 0; r < kTMC_TOURS; ++r) {
      if (!cl.bHTransactionDebut(sTrs().c_str(), nullptr, nullptr)) return nEchec(cl, 4);
      if (!bPhoto(cl, 1, sPhoto(1, r)) || !bPhoto(cl, 3, sPhoto(3, r))) return nEchec(cl, 5);
      if (!bAjoute(cl, 10 + r, sNom(10 + r), sPhoto(10 + r, r))) return nEchec(cl, 6);
      if (r % 2 == 0) {
        if (!cl.bHTransactionFin(nullptr)) return nEchec(cl, 7);
        CProcessusEnfant::Rapporte(kTMC_VALIDEE + r);
      } else {
        if (!cl.bHTransactionAnnule(nullptr, nullptr)) return nEchec(cl, 8);
        CProcessusEnfant::Rapporte(kTMC_ANNULEE + r);
      }
    }
    CProcessusEnfant::Rapporte(kTMC_FIN);
    return 0;
  }
  std::unique_ptr<CContext> pclEcrivain() {
    auto pcl = std::make_unique<CContext>(2);
    PrepareContexte(*pcl, 2, L"a.vjd");
    return pcl;
  }
  // Every record's value by number ("<id>:<name>:<photo>", "deleted").
  static std::string sClients(const std::map<i64, std::string>& tab) {
    std::string s;
    for (const auto& [n, v] : tab) s += " " + std::to_string(n) + "=" + v.substr(0, 14);
    return s;
  }
  // Records whose memo reads as damaged are failures when bEntiers.
  std::map<i64, std::string> tabParNumero(bool bEntiers, const std::string& sCoupe) {
    std::map<i64, std::string> tab;
    for (i64 n = 1; n <= 32; ++n) {
      const std::string s = sEnregistrement(ctx(), n);
      if (s == "none") break;
      if (bEntiers) EXPECT_EQ(s.rfind("unread", 0), std::string::npos) << "record " << n << " " << s << sCoupe;
      tab[n] = s;
    }
    return tab;
  }

  // The files after a kill or a cut, as a restart sees them; bTout: every
  // acknowledged write must be there.
  void Verifie(const std::vector<std::int64_t>& tabRapports, bool bTout, const std::string& sCoupe) {
    m_pclContexte = pclNouveauContexte(L"a.vjd", 1);
    const std::set<std::int64_t> setVus(tabRapports.begin(), tabRapports.end());
    const auto bVu = [&](std::int64_t n) { return setVus.count(n) != 0; };
    // Whether damage was reported and the memos repaired: a memo whose
    // blocks never reached the disk is then taken away from its record.
    bool bRepare = false;
    if (ctx().bHTransactionInterrompue(sTrs().c_str()) && !ctx().bHTransactionAnnule(sTrs().c_str(), nullptr)) {
      // Below level 2 a cut may leave the data file damaged (its zone on
      // disk without the records it counts): the reindex repairs it, then
      // the rollback goes on.
      const std::string sEchec = std::to_string(nErreur()) + " " + sMessage() + sCoupe;
      ASSERT_FALSE(bTout) << sEchec;
      ASSERT_TRUE(ctx().bHTransactionInterrompue(sTrs().c_str())) << sEchec;
      ASSERT_TRUE(ctx().bHReindexe(L"Client", nullptr, nullptr, kREINDEXE_MEMOS, nullptr)) << nErreurLevee() << sEchec;
      bRepare = true;
      ASSERT_TRUE(ctx().bHTransactionAnnule(sTrs().c_str(), nullptr))
          << nErreur() << " " << sMessage() << " after the reindex, " << sEchec;
    }
    ASSERT_FALSE(ctx().bHTransactionInterrompue(sTrs().c_str())) << sCoupe;
    std::map<i64, std::string> tab;
    std::set<i64> setAbimes;
    long long nEnr = 0;
    if (!ctx().bHNbEnr(&nEnr, L"Client", 0) || !bClients(&tab, &setAbimes)) {
      // Damage, reported: the reindex repairs it.
      EXPECT_FALSE(bTout) << m_sIlisible << sCoupe;
      ASSERT_TRUE(ctx().bHReindexe(L"Client", nullptr, nullptr, kREINDEXE_MEMOS, nullptr)) << nErreurLevee() << sCoupe;
      bRepare = true;
      ASSERT_TRUE(bClients(&tab, &setAbimes)) << m_sIlisible << sCoupe;
    }
    // By client, as the names tell (the identifiers are automatic): A<i>
    // is client i, T<r> client 10 + r.
    {
      std::map<i64, std::string> tabClients;
      for (const auto& [nId, v] : tab) {
        const std::string sN = v.substr(0, v.find(':'));
        const bool bConnu = sN.size() >= 2 && (sN[0] == 'A' || sN[0] == 'T');
        EXPECT_TRUE(bConnu) << v.substr(0, 20) << sCoupe;
        if (!bConnu) continue;
        const i64 n = (sN[0] == 'A' ? 0 : 10) + std::stoll(sN.substr(1));
        EXPECT_EQ(tabClients.count(n), 0u) << "client " << sN << " twice" << sCoupe;
        tabClients[n] = v;
      }
      tab.swap(tabClients);
    }
    // A commit syncs what it wrote and what was written before it.
    const bool bUnCommit = bVu(kTMC_VALIDEE);
    if (bTout || bUnCommit) EXPECT_TRUE(setAbimes.empty()) << m_sIlisible << sCoupe;
    // Before any commit, below level 2, nothing of the memo file need be
    // on disk: a client the cut kept may name a memo it did not, which
    // reads as damaged (reported), and the repair of that damage takes the
    // memo away. A commit syncs the memos written before it: past one, and
    // at level 2, every client keeps a photo of its own.
    const bool bSansMemo = bRepare && !bTout && !bUnCommit;
    // The round whose commit the clients show (-1: none, -3: the memo the
    // repair took away); never a round rolled back.
    const auto eTour = [&](i64 n) {
      if (tab.count(n) == 0) return -2;
      for (int r = 0; r < kTMC_TOURS; r += 2)
        if (tab[n] == sNom(n) + ":" + sPhoto(n, r)) return r;
      if (bSansMemo && tab[n] == sNom(n) + ":") return -3;
      EXPECT_EQ(tab[n], sNom(n) + ":" + sPhoto(n, -1)) << "client " << n << sCoupe;
      return -1;
    };
    const int r1 = eTour(1);
    const int r3 = eTour(3);
    if (r1 >= -1 && r3 >= -1) EXPECT_EQ(r1, r3) << sCoupe;
    if (tab.count(2) != 0 && !(bSansMemo && tab[2] == sNom(2) + ":"))
      EXPECT_EQ(tab[2], sNom(2) + ":" + sPhoto(2, -1)) << sCoupe;
    const int rCommit = std::max({r1, r3, -1});
    for (int r = 0; r < kTMC_TOURS; ++r) {
      const i64 n = 10 + r;
      const bool bLa = tab.count(n) != 0;
      if (bLa) EXPECT_EQ(tab[n], sNom(n) + ":" + sPhoto(n, r)) << sCoupe;
      // A committed transaction whole; one rolled back, or not committed,
      // gone.
      if (r % 2 == 1)
        EXPECT_FALSE(bLa) << "client " << n << sCoupe;
      else if (r1 != -2)
        EXPECT_EQ(bLa, r <= rCommit) << "client " << n << " round " << rCommit << sClients(tab) << sCoupe;
    }
    for (int r = 0; r < kTMC_TOURS; r += 2) {
      if (!bVu(kTMC_VALIDEE + r)) continue;
      EXPECT_GE(rCommit, r) << sCoupe;
      EXPECT_EQ(tab.count(10 + r), 1u) << sCoupe;
    }
    if (bTout || bUnCommit) {
      for (i64 i = 1; i <= 3; ++i)
        if (bVu(kTMC_AJOUT + i)) EXPECT_EQ(tab.count(i), 1u) << "client " << i << sCoupe;
    }
    // Adds take the blocks that were freed; what every record read before
    // stays its own.
    // Where nothing syncs, the automatic identifier of the file's header
    // may fall behind the index that a cut kept: the first add reports the
    // duplicate, and the reindex mends it.
    if (!bTout && !bAjoute(ctx(), 50, "N0", sPhoto(50, 0))) {
      ASSERT_EQ(nErreurLevee(), 70907u) << sMessage() << sCoupe;
      ctx().__SetAllErrorTested();
      ASSERT_TRUE(ctx().bHReindexe(L"Client", nullptr, nullptr, 0, nullptr)) << nErreurLevee() << sCoupe;
    } else if (!bTout) {
      // Taken back, for the adds below to make it again over what was read.
      ASSERT_TRUE(ctx().bHSupprime(L"Client", 0)) << sMessage() << sCoupe;
    }
    const std::map<i64, std::string> tabAvant = tabParNumero(bTout || bUnCommit, sCoupe);
    for (int k = 0; k < 6; ++k)
      ASSERT_TRUE(bAjoute(ctx(), 50 + k, "N" + std::to_string(k), sPhoto(50 + k, k % kTMC_TOURS)))
          << nErreurLevee() << " " << sMessage() << sCoupe;
    const std::map<i64, std::string> tabApres = tabParNumero(bTout || bUnCommit, sCoupe);
    for (const auto& [n, s] : tabAvant) {
      if (s.rfind("unread", 0) == 0 || s == "deleted") continue;
      ASSERT_EQ(tabApres.count(n), 1u) << n << sCoupe;
      EXPECT_EQ(tabApres.at(n), s) << "record " << n << sCoupe;
    }
    std::multiset<std::string> setNouveaux;
    for (const auto& [n, s] : tabApres)
      if (tabAvant.count(n) == 0 || tabAvant.at(n) != s) setNouveaux.insert(s.substr(s.find(':') + 1));
    for (int k = 0; k < 6; ++k)
      EXPECT_EQ(setNouveaux.count("N" + std::to_string(k) + ":" + sPhoto(50 + k, k % kTMC_TOURS)), 1u) << k << sCoupe;
    ASSERT_TRUE(ctx().bHFerme(L"*"));
  }
};

// Killed at each report in turn (the write after it cut short wherever it
// is), then at delays drawn at random.
TEST_F(MemosTransactionCrash, AWriterKilledAnywhereLeavesEveryRecordItsOwnMemoAndFreesNoBlockARecordNames) {
  ASSERT_NO_FATAL_FAILURE(TueEcrivainPartout(
      kTMC_FIN, 0x3E30ull, [&] { Prepare0(); },
      [&] {
        auto pcl = pclEcrivain();
        return nEcrit(*pcl, 0);
      },
      [&](const std::vector<std::int64_t>& tab, bool bTout, const std::string& sCoupe) { Verifie(tab, bTout, sCoupe); }));
}

class MemosTransactionCoupure : public MemosTransactionCrash, public ::testing::WithParamInterface<int> {
 protected:
  template <typename F>
  std::vector<std::int64_t> tabEcrivain(int nNiveau, F&& fArme) {
    return tabSurDisqueCoupable([&] { return pclEcrivain(); }, fArme,
                                [&](CContext& cl) { return nEcrit(cl, nNiveau); });
  }
};

TEST_P(MemosTransactionCoupure, EveryLevelFreesNoBlockARecordNamesAfterACutAtEachSyncAndAtRandomWrites) {
  const int nNiveau = GetParam();
  ASSERT_NO_FATAL_FAILURE(CoupeEcrivainPartout(
      kTMC_FIN, true, nNiveau >= 2, static_cast<std::uint64_t>(nNiveau) + 29, 16, [&] { Prepare0(); },
      [&](auto&& fArme) { return tabEcrivain(nNiveau, fArme); },
      [&](const std::vector<std::int64_t>& tab, bool bTout, const std::string& sCoupe) { Verifie(tab, bTout, sCoupe); }));
}

INSTANTIATE_TEST_SUITE_P(SecurityLevels, MemosTransactionCoupure, ::testing::Values(0, 2));

}  // namespace

}  // namespace vj::test
