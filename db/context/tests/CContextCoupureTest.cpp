// Power cuts over the engine's writes: a writer process adds, changes and
// deletes records with memos, commits a transaction and rolls another back,
// on a disk whose power is cut (tests/support/DisqueCoupable.h) after each of
// its syncs in turn and before writes drawn at random (their last sectors
// torn). After each cut the files are reopened, an interrupted transaction
// undone and a reported damage repaired by the reindex; then at security
// level 2 every acknowledged write is there, at every level a committed
// transaction is whole (and there once acknowledged, with all that was
// acknowledged before it), a transaction not committed is undone, and every
// record holds a value that was written to it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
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
  kCOUPURE_AJOUT = 100,  // + the client's id
  kCOUPURE_MODIFIE = 201,
  kCOUPURE_SUPPRIME = 302,
  kCOUPURE_VALIDEE = 401,
  kCOUPURE_ANNULEE = 501,
  kCOUPURE_FIN = 999,
};

class Coupure : public ContexteCoupure, public ::testing::WithParamInterface<int> {
 protected:
  std::wstring sTrs() const { return m_clDossier.W(L"coupure.trs"); }

  // The writes, each reported once acknowledged; false at the first that
  // fails.
  bool bEcrit(CContext& cl, int nNiveau) {
    int nPrecedent = 0;
    if (!cl.bHSecurite(&nPrecedent, L"Client", nNiveau)) return false;
    for (i64 i = 1; i <= 3; ++i) {
      Prepare(cl, i, "A" + std::to_string(i), "p" + std::to_string(i));
      if (!cl.bHAjoute(L"Client", 0)) return false;
      CProcessusEnfant::Rapporte(kCOUPURE_AJOUT + i);
    }
    if (!bChange(cl, 1, "M1")) return false;
    CProcessusEnfant::Rapporte(kCOUPURE_MODIFIE);
    if (!cl.bHSupprime(L"Client", 2)) return false;
    CProcessusEnfant::Rapporte(kCOUPURE_SUPPRIME);
    // Committed: client 3 changed, client 4 added (in place 2).
    if (!cl.bHTransactionDebut(sTrs().c_str(), nullptr, nullptr) || !bChange(cl, 3, "T3")) return false;
    Prepare(cl, 4, "T4", "p4");
    if (!cl.bHAjoute(L"Client", 0) || !cl.bHTransactionFin(nullptr)) return false;
    CProcessusEnfant::Rapporte(kCOUPURE_VALIDEE);
    // Rolled back: client 1 changed, client 3 deleted, client 5 added.
    if (!cl.bHTransactionDebut(sTrs().c_str(), nullptr, nullptr) || !bChange(cl, 1, "X1") ||
        !cl.bHSupprime(L"Client", 3))
      return false;
    Prepare(cl, 5, "X5", "p5");
    if (!cl.bHAjoute(L"Client", 0) || !cl.bHTransactionAnnule(nullptr, nullptr)) return false;
    CProcessusEnfant::Rapporte(kCOUPURE_ANNULEE);
    return true;
  }
  // The writer on the disk given, its cut armed by fArme; the reports.
  template <typename F>
  std::vector<std::int64_t> tabEcrivain(int nNiveau, F&& fArme) {
    return tabSurDisqueCoupable(
        [&] {
          auto pcl = std::make_unique<CContext>(2);
          PrepareContexte(*pcl, 2, L"a.vjd");
          return pcl;
        },
        fArme,
        [&](CContext& cl) {
          if (!bEcrit(cl, nNiveau)) return nEchec(cl, 1);
          CProcessusEnfant::Rapporte(kCOUPURE_FIN);
          return 0;
        });
  }

  // The files after a cut, seen as a restart sees them.
  void Verifie(int nNiveau, const std::vector<std::int64_t>& tabRapports, const std::string& sCoupe) {
    // A restart: a context of its own.
    m_pclContexte = pclNouveauContexte(L"a.vjd", 1);
    const std::set<std::int64_t> setVus(tabRapports.begin(), tabRapports.end());
    const auto bVu = [&](std::int64_t n) { return setVus.count(n) != 0; };
    if (ctx().bHTransactionInterrompue(sTrs().c_str()) && !ctx().bHTransactionAnnule(sTrs().c_str(), nullptr)) {
      // Below level 2 nothing is flushed: the rollback may meet a data
      // file that the cut left damaged (its zone on disk without the
      // records it counts), or a record whose memo it left damaged, and
      // reports it as any access would. The transaction stays interrupted;
      // once the reindex has repaired the file (checking the memos for a
      // memo's damage), its rollback goes on.
      const unsigned int nLevee = nErreurLevee();
      const std::string sEchec = std::to_string(nErreur()) + " " + sMessage() + sCoupe;
      ASSERT_LT(nNiveau, 2) << sEchec;
      ASSERT_TRUE(nLevee == kFICHIER_ENDOMMAGE || nLevee == kMEMO_ENDOMMAGE) << sEchec;
      ASSERT_TRUE(ctx().bHTransactionInterrompue(sTrs().c_str())) << sEchec;
      const int nMode = nLevee == kMEMO_ENDOMMAGE ? kREINDEXE_MEMOS : 0;
      ASSERT_TRUE(ctx().bHReindexe(L"Client", nullptr, nullptr, nMode, nullptr)) << nErreurLevee() << sEchec;
      ASSERT_TRUE(ctx().bHTransactionAnnule(sTrs().c_str(), nullptr))
          << nErreur() << " " << sMessage() << " after the reindex, " << sEchec;
    }
    std::map<i64, std::string> tab;
    std::set<i64> setAbimes;
    long long nEnr = 0;
    if (!ctx().bHNbEnr(&nEnr, L"Client", 0) || !bClients(&tab, &setAbimes)) {
      // Damage, reported: the reindex repairs it.
      EXPECT_NE(nErreurLevee(), 0u) << sCoupe;
      ASSERT_TRUE(ctx().bHReindexe(L"Client", nullptr, nullptr, 0, nullptr)) << nErreurLevee() << sCoupe;
      ASSERT_TRUE(bClients(&tab, &setAbimes)) << m_sIlisible << sCoupe;
    }
    // Where nothing syncs, a record may reach the disk without the memo
    // blocks it names (or with them torn): its read reports the memo
    // damaged. Level 2 syncs each write, and a commit the files it wrote
    // (what was written before it included).
    if (nNiveau >= 2 || bVu(kCOUPURE_VALIDEE)) EXPECT_TRUE(setAbimes.empty()) << m_sIlisible << sCoupe;
    const auto sDe = [&](i64 n) { return tab.count(n) != 0 ? tab[n] : std::string("-"); };
    // Every record holds what was written to it.
    const std::map<i64, std::set<std::string>> tabPossibles{
        {1, {"-", "A1:p1", "M1:p1"}}, {2, {"-", "A2:p2"}}, {3, {"-", "A3:p3", "T3:p3"}}, {4, {"-", "T4:p4"}}};
    for (const auto& [n, s] : tab) {
      ASSERT_EQ(tabPossibles.count(n), 1u) << "client " << n << sCoupe;
      EXPECT_EQ(tabPossibles.at(n).count(s), 1u) << "client " << n << " " << s << sCoupe;
    }
    // The committed transaction whole.
    EXPECT_EQ(sDe(3) == "T3:p3", sDe(4) == "T4:p4") << sDe(3) << " " << sDe(4) << sCoupe;
    // What is on disk whatever the level: the committed transaction and
    // what was acknowledged before it; at level 2 every acknowledged write.
    const bool bTout = nNiveau >= 2 || bVu(kCOUPURE_VALIDEE);
    if (bVu(kCOUPURE_VALIDEE)) EXPECT_EQ(sDe(4), "T4:p4") << sCoupe;
    if (bTout) {
      // Client 2's deletion may be under way once the change before it is
      // acknowledged.
      for (i64 i = 1; i <= 3; ++i) {
        if (bVu(kCOUPURE_AJOUT + i) && !(i == 2 && bVu(kCOUPURE_MODIFIE)))
          EXPECT_NE(sDe(i), "-") << "client " << i << sCoupe;
      }
      if (bVu(kCOUPURE_MODIFIE)) EXPECT_EQ(sDe(1), "M1:p1") << sCoupe;
      if (bVu(kCOUPURE_SUPPRIME)) EXPECT_EQ(sDe(2), "-") << sCoupe;
    }
    ASSERT_TRUE(ctx().bHFerme(L"*"));
  }
  void Prepare0() {
    ASSERT_TRUE(ctx().bHCreation(L"Client", nullptr)) << nErreur();
    ASSERT_TRUE(ctx().bHFerme(L"*"));
  }
  // The writes of a whole run, uncut, at that level.
  std::int64_t nEcrituresEntieres(int nNiveau) {
    const std::vector<std::int64_t> tab = tabEcrivain(nNiveau, [](CDisqueCoupable&) {});
    EXPECT_GE(tab.size(), 3u);
    return tab.size() >= 3 ? tab[tab.size() - 1] : 0;
  }
  // A cut before write w, its last writes torn as seed g draws, checked.
  void CoupeAvantEcriture(int nNiveau, std::uint64_t w, unsigned int g) {
    ASSERT_NO_FATAL_FAILURE(Prepare0());
    const auto tab = tabEcrivain(nNiveau, [&](CDisqueCoupable& cl) { cl.ArmeEcriture(w, true, g); });
    ASSERT_NO_FATAL_FAILURE(
        Verifie(nNiveau, tab, " (before write " + std::to_string(w) + ", torn, seed " + std::to_string(g) + ")"));
  }
};

TEST_P(Coupure, EveryLevelKeepsItsPromiseAfterACutAtEachSyncAndAtRandomWrites) {
  const int nNiveau = GetParam();
  ASSERT_NO_FATAL_FAILURE(CoupeEcrivainPartout(
      kCOUPURE_FIN, true, nNiveau >= 2, static_cast<std::uint64_t>(nNiveau) + 7, 12, [&] { Prepare0(); },
      [&](auto&& fArme) { return tabEcrivain(nNiveau, fArme); },
      [&](const std::vector<std::int64_t>& tab, bool, const std::string& sCoupe) { Verifie(nNiveau, tab, sCoupe); }));
}

INSTANTIATE_TEST_SUITE_P(SecurityLevels, Coupure, ::testing::Values(0, 2));

// Every write of a run cut before, each torn four ways (the random cuts
// above draw a few of them), and the cuts that the sweep found at level 0.
class CoupureDechiree : public Coupure {
 protected:
  void Balaie(int nNiveau) {
    ASSERT_NO_FATAL_FAILURE(Prepare0());
    const std::int64_t nEcritures = nEcrituresEntieres(nNiveau);
    ASSERT_GT(nEcritures, 0);
    for (std::int64_t w = 1; w <= nEcritures; ++w)
      for (unsigned int g = 0; g < 4; ++g)
        EXPECT_NO_FATAL_FAILURE(CoupeAvantEcriture(nNiveau, static_cast<std::uint64_t>(w), g));
  }
};

// Before write 27 the data file's zone (written last, whole) is on disk
// without the records it counts: the open reports the file damaged, the
// rollback too. Before write 68 the rollback reads a record whose memo
// the cut left damaged. (The writes counted include the room of zeros that
// the transaction file writes ahead of its entries.)
TEST_F(CoupureDechiree, ATransactionCutAtLevel0IsUndoneOnceTheDamageIsRepaired) {
  for (const std::uint64_t w : {27u, 68u})
    for (unsigned int g = 0; g < 4; ++g) ASSERT_NO_FATAL_FAILURE(CoupeAvantEcriture(0, w, g));
}

TEST_F(CoupureDechiree, Level2KeepsItsPromiseAfterATornCutBeforeEachWrite) { Balaie(2); }

// Before write 28, torn as seeds 1 and 3 draw, the record rewritten last
// reaches the disk past records that never did: their places, never
// written, are reported damaged, and the reindex takes them off. A suite of
// its own, the sweep being long.
using CoupureDechireeNiveau0 = CoupureDechiree;
TEST_F(CoupureDechireeNiveau0, KeepsItsPromiseAfterATornCutBeforeEachWrite) { Balaie(0); }

}  // namespace

}  // namespace vj::test
