// What the power-cut tests of the context share, over the transactions'
// context: the error told in full, a client's name changed in place, the
// clients read back by record number after a cut, and the drivers that kill
// a writer child or cut its disk's power at each point in turn.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "db/context/tests/ContexteTransactionsTest.h"
#include "tests/support/DisqueCoupable.h"
#include "tests/support/ProcessusTest.h"
#include "util/errors/CXError.h"

namespace vj::test {

class ContexteCoupure : public ContexteTransactions {
 protected:
  // The damage a memo read reports.
  static constexpr unsigned int kMEMO_ENDOMMAGE = 71404;
  // The damage the open of a data file reports (its description, or counts
  // that its length cannot hold).
  static constexpr unsigned int kFICHIER_ENDOMMAGE = 70404;
  // The reindex's mode that checks the memos of the records.
  static constexpr int kREINDEXE_MEMOS = 0x40;

  std::string sMessage() {
    const CXError* pcl = ctx().pclGetContextError();
    const wchar_t* psz = pcl->pszGetUserMessage();
    const wchar_t* pszDebug = pcl->pszGetDebugMessage();
    const std::wstring s = std::wstring(psz != nullptr ? psz : L"") + L" / " + (pszDebug != nullptr ? pszDebug : L"");
    return std::to_string(pcl->nGetDetailId()) + " " + std::string(s.begin(), s.end());
  }
  // A writer child's failure n, told on its standard error for the
  // parent's report; n, the child's exit code.
  static int nEchec(CContext& cl, int n) {
    const CXError* pcl = cl.pclGetContextError();
    const wchar_t* psz = pcl->pszGetDebugMessage();
    const std::wstring s = psz != nullptr ? psz : L"";
    std::fprintf(stderr, "writer failed (%d): %u %u %s\n", n, pcl->nGetUserErrorCode(), pcl->nGetDetailId(),
                 std::string(s.begin(), s.end()).c_str());
    return n;
  }
  static bool bChange(CContext& cl, i64 n, const std::string& sNom) {
    if (!cl.bHLit(L"Client", n, 0)) return false;
    std::memset(pItem(cl, 1), 0, 30);
    std::memcpy(pItem(cl, 1), sNom.data(), sNom.size());
    return cl.bHModifie(L"Client", n, 0);
  }
  // The clients by id ("<name>:<photo>"), read by record number, and the
  // records whose read reports their memo damaged; false when another
  // failure keeps a record from being read (m_sIlisible then tells it).
  bool bClients(std::map<i64, std::string>* ptab, std::set<i64>* psetAbimes) {
    ptab->clear();
    psetAbimes->clear();
    // The writers make five records at most.
    for (i64 n = 1; n <= 8; ++n) {
      const std::string s = sEnregistrement(ctx(), n);
      if (s == "none") return true;
      if (s == "deleted") continue;
      if (s.rfind("unread", 0) == 0) {
        m_sIlisible = "record " + std::to_string(n) + " " + s + " " + sMessage();
        if (nErreurLevee() != kMEMO_ENDOMMAGE) return false;
        psetAbimes->insert(n);
        continue;
      }
      const std::size_t i = s.find(':');
      (*ptab)[std::stoll(s.substr(0, i))] = s.substr(i + 1);
    }
    return true;
  }

  // Runs the writer fEcrivain (a child's body: 0, or its failure) whole,
  // its reports ending with nFin, then kills it after each of its reports
  // in turn (the write after it cut short wherever it is) and after
  // VJ_CRASH_TOURS delays (12 by default) drawn from nHasard. fPrepare
  // makes the files afresh before each run; fVerifie(tabRapports, bTout,
  // sCoupe) checks them after it, every acknowledged write there.
  template <typename FPrepare, typename FEcrivain, typename FVerifie>
  static void TueEcrivainPartout(std::int64_t nFin, std::uint64_t nHasard, FPrepare&& fPrepare, FEcrivain&& fEcrivain,
                                 FVerifie&& fVerifie) {
    ASSERT_NO_FATAL_FAILURE(fPrepare());
    std::size_t nRapports = 0;
    {
      CProcessusEnfant clEnfant(fEcrivain);
      ASSERT_TRUE(clEnfant.bLance());
      ASSERT_EQ(clEnfant.nAttend(), 0);
      nRapports = clEnfant.tabRapports().size();
      ASSERT_EQ(clEnfant.tabRapports().back(), nFin);
      ASSERT_NO_FATAL_FAILURE(fVerifie(clEnfant.tabRapports(), true, " (whole)"));
    }
    const char* pszTours = std::getenv("VJ_CRASH_TOURS");
    const int nTours = pszTours != nullptr ? std::max(1, std::atoi(pszTours)) : 12;
    for (int t = 0; t < static_cast<int>(nRapports) + nTours; ++t) {
      ASSERT_NO_FATAL_FAILURE(fPrepare());
      CProcessusEnfant clEnfant(fEcrivain);
      ASSERT_TRUE(clEnfant.bLance());
      std::string sCoupe;
      if (t < static_cast<int>(nRapports)) {
        clEnfant.TueDans(60000, static_cast<std::size_t>(t + 1));
        sCoupe = " (killed after report " + std::to_string(t + 1) + ")";
      } else {
        nHasard = nHasard * 6364136223846793005ull + 1442695040888963407ull;
        const int nMs = 1 + static_cast<int>((nHasard >> 33) % 400);
        clEnfant.TueDans(nMs);
        sCoupe = " (killed after " + std::to_string(nMs) + " ms)";
      }
      if (!clEnfant.tabRapports().empty()) sCoupe += ", last report " + std::to_string(clEnfant.tabRapports().back());
      ASSERT_NO_FATAL_FAILURE(fVerifie(clEnfant.tabRapports(), true, sCoupe));
    }
  }

  // Runs in a child the writer fOuvre makes (its context) on a disk whose
  // power fArme arms to be cut, writing with fEcrit(context) (0, or the
  // child's failure); once written, reports the syncs and the writes the
  // disk saw, then cuts the power when armed for the end. The reports.
  template <typename FOuvre, typename FArme, typename FEcrit>
  std::vector<std::int64_t> tabSurDisqueCoupable(FOuvre&& fOuvre, FArme&& fArme, FEcrit&& fEcrit) {
    CProcessusEnfant clEnfant([&] {
      auto pcl = fOuvre();
      CDisqueCoupable clDisque;
      clDisque.Suit({m_clDossier.A("client.fic"), m_clDossier.A("client.ndx"), m_clDossier.A("client.mmo")});
      fArme(clDisque);
      const int n = fEcrit(*pcl);
      if (n != 0) return n;
      CProcessusEnfant::Rapporte(static_cast<std::int64_t>(clDisque.nSyncs()));
      CProcessusEnfant::Rapporte(static_cast<std::int64_t>(clDisque.nEcritures()));
      if (clDisque.bCoupeALaFin()) clDisque.Coupe(false, 0);
      return 0;
    });
    EXPECT_TRUE(clEnfant.bLance());
    EXPECT_EQ(clEnfant.nAttend(), 0);
    return clEnfant.tabRapports();
  }

  // Runs the writer fEcrivain(fArme) (its reports, its disk armed by fArme)
  // uncut, its reports ending with nFin then the syncs and the writes made
  // (some syncs when bSyncs), then cut at the end, after each of its syncs
  // and before nAuHasard writes drawn from nHasard (their last sectors
  // torn). fPrepare makes the files afresh before each run; fVerifie(
  // tabRapports, bTout, sCoupe) checks them after it, every acknowledged
  // write there when uncut or bTout.
  template <typename FPrepare, typename FEcrivain, typename FVerifie>
  static void CoupeEcrivainPartout(std::int64_t nFin, bool bSyncs, bool bTout, std::uint64_t nHasard, int nAuHasard,
                                   FPrepare&& fPrepare, FEcrivain&& fEcrivain, FVerifie&& fVerifie) {
    ASSERT_NO_FATAL_FAILURE(fPrepare());
    // The whole run, uncut, tells how many syncs and writes it makes.
    const std::vector<std::int64_t> tabEntier = fEcrivain([](CDisqueCoupable&) {});
    ASSERT_GE(tabEntier.size(), 3u);
    ASSERT_EQ(tabEntier[tabEntier.size() - 3], nFin);
    const std::int64_t nSyncs = tabEntier[tabEntier.size() - 2];
    const std::int64_t nEcritures = tabEntier[tabEntier.size() - 1];
    if (bSyncs) ASSERT_GT(nSyncs, 0);
    ASSERT_NO_FATAL_FAILURE(fVerifie(tabEntier, true, " (uncut)"));
    // Cut once the writer is done: what it left unsynced is lost.
    ASSERT_NO_FATAL_FAILURE(fPrepare());
    const auto tabFin = fEcrivain([](CDisqueCoupable& cl) { cl.CoupeALaFin(); });
    ASSERT_NO_FATAL_FAILURE(fVerifie(tabFin, bTout, " (at the end)"));
    for (std::int64_t s = 1; s <= nSyncs; ++s) {
      ASSERT_NO_FATAL_FAILURE(fPrepare());
      const auto tab = fEcrivain([&](CDisqueCoupable& cl) { cl.ArmeSync(static_cast<std::uint64_t>(s), false, 0); });
      ASSERT_NO_FATAL_FAILURE(fVerifie(tab, bTout, " (after sync " + std::to_string(s) + ", last report " +
                                                       std::to_string(tab.empty() ? 0 : tab.back()) + ")"));
    }
    for (int i = 0; i < nAuHasard; ++i) {
      nHasard = nHasard * 6364136223846793005ull + 1442695040888963407ull;
      const std::uint64_t w = 1 + (nHasard >> 33) % static_cast<std::uint64_t>(nEcritures);
      ASSERT_NO_FATAL_FAILURE(fPrepare());
      const auto tab =
          fEcrivain([&](CDisqueCoupable& cl) { cl.ArmeEcriture(w, true, static_cast<unsigned int>(i)); });
      ASSERT_NO_FATAL_FAILURE(fVerifie(tab, bTout, " (before write " + std::to_string(w) + ", torn)"));
    }
  }

  std::string m_sIlisible;
};

}  // namespace vj::test
