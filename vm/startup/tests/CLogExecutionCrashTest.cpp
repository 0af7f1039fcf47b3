// The crash test of the execution log's writer: a child queues numbered
// records into a log, reporting how many it queued every few hundred, and
// is killed with SIGKILL at varied points, or ends its log (Termine) and
// reports that, or runs on a disk whose power is cut
// (tests/support/DisqueCoupable.h) after one of its syncs or before a write
// drawn at random (torn or not). The file then holds its typed header and
// the records' frames in queue order from the first, with no gap and no
// frame of another record, but for a torn last one; a log that was ended
// holds every record queued. (The writer writes and flushes in batches: a
// record queued but not yet written may go with the process.)
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <string>
#include <vector>

#include "tests/support/DisqueCoupable.h"
#include "tests/support/DossierTemporaire.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/ProcessusTest.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/startup/CLogExecution.h"
#include "vm/startup/FormatLog.h"

namespace vj {
namespace {

constexpr std::int64_t kLOGC_FIN = -1;  // the report of a log ended
constexpr std::int64_t kLOGC_LOT = 1001;  // records written before each batch's flush, at least

std::vector<u8> LogCLit(const std::string& s) {
  std::ifstream f(s, std::ios::binary);
  return std::vector<u8>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

CKLBIN LogCRecord(u32 n) {
  const u8 tab[4] = {static_cast<u8>(n), static_cast<u8>(n >> 8), static_cast<u8>(n >> 16), static_cast<u8>(n >> 24)};
  return CKLBIN(tab, 4);
}

// The records the file holds from the first in order: the count of the
// frames that follow its typed header, each of the next record; *pbEntier
// says whether the file ends there. An empty file (a power cut before the
// first sync) holds none; a file without its header, -1.
std::int64_t nLogCRecords(const std::vector<u8>& tab, bool* pbEntier = nullptr) {
  bool bEntier = false;
  if (pbEntier == nullptr) pbEntier = &bEntier;
  *pbEntier = tab.empty();
  if (tab.empty()) return 0;
  if (tab.size() < 20 || tab[0] != 'T' || tab[1] != 'L' || tab[2] != 'M') return -1;
  std::int64_t n = 0;
  std::size_t o = 20;
  for (; o + 6 <= tab.size(); o += 6, ++n) {
    const u32 v = tab[o + 2] | tab[o + 3] << 8 | tab[o + 4] << 16 | static_cast<u32>(tab[o + 5]) << 24;
    if (tab[o] != 4 || tab[o + 1] != 0 || v != static_cast<u32>(n)) break;
  }
  *pbEntier = o == tab.size();
  return n;
}

class LogExecutionCrash : public test::CTestAllocateurCompte {
 protected:
  void SetUp() override { ASSERT_TRUE(m_dossier.bCree()); }
  // The child's log: nRecords records queued, a report every 250 and at
  // the end; then, with bTermine, the log ended and reported.
  int nEcrit(std::int64_t nRecords, bool bTermine) {
    CLogExecution cl(nullptr, 1, formatlog::kTYPE_FICHIER_LOG);
    _CXErrorModule0 clErreur;
    if (!cl.bInit(m_dossier.W(L"c.vlog").c_str(), &clErreur)) return 1;
    for (std::int64_t i = 0; i < nRecords; ++i) {
      if (!cl.Ecrit(LogCRecord(static_cast<u32>(i)))) return 2;
      if ((i + 1) % 250 == 0 || i + 1 == nRecords) test::CProcessusEnfant::Rapporte(i + 1);
    }
    if (bTermine) {
      cl.Termine();
      test::CProcessusEnfant::Rapporte(kLOGC_FIN);
    }
    return 0;
  }
  test::CDossierTemporaire m_dossier;
};

}  // namespace

TEST_F(LogExecutionCrash, AKilledWriterLeavesItsFramesInOrderAndAnEndedLogWhole) {
  constexpr std::int64_t kRECORDS = 20000;
  std::size_t nVus = 0;  // the reports of the rounds before
  test::CTestCrash clCrash(47);
  clCrash.Execute(
      test::CTestCrash::nToursVoulus(12), 1, 20,
      [&](int nTour) {
        if (HasFatalFailure()) return 0;
        const int n = nEcrit(nTour % 3 == 2 ? kRECORDS / 10 : kRECORDS, nTour % 3 == 2);
        if (n != 0) return n;
        // Waits to be killed, its log ended or not.
        for (;;) ::pause();
      },
      [&](int nTour, const std::vector<std::int64_t>& tabRapports) {
        if (HasFatalFailure()) return;
        // A kill tears no write: the file ends with a whole frame.
        bool bEntier = false;
        const std::int64_t n = nLogCRecords(LogCLit(m_dossier.A("c.vlog")), &bEntier);
        ASSERT_TRUE(bEntier) << nTour << " " << n;
        ASSERT_GE(n, 0) << nTour;
        ASSERT_LE(n, kRECORDS) << nTour;
        if (tabRapports.size() > nVus && tabRapports.back() == kLOGC_FIN) EXPECT_EQ(n, kRECORDS / 10) << nTour;
        nVus = tabRapports.size();
      },
      1, 0);
}

// A log ended and then the power cut holds every record; a cut in the
// middle leaves a prefix of them.
TEST_F(LogExecutionCrash, APowerCutLeavesAPrefixOfTheFramesAndAnEndedLogWhole) {
  constexpr std::int64_t kRECORDS = 3000;
  unsigned int nGraine = 11;
  for (int nCas = 0; nCas < 10; ++nCas) {
    SCOPED_TRACE(nCas);
    nGraine = nGraine * 1103515245u + 12345u;
    test::CProcessusEnfant cl([&] {
      test::CDisqueCoupable clDisque;
      if (nCas < 3)
        clDisque.ArmeSync(static_cast<std::uint64_t>(nCas + 1), false, 0);
      else if (nCas < 8)
        clDisque.ArmeEcriture(1 + (nGraine >> 8) % 3000, (nCas & 1) != 0, nGraine);
      const int n = nEcrit(kRECORDS, true);
      clDisque.Coupe(nCas == 9, nGraine);
      return n;
    });
    ASSERT_TRUE(cl.bLance());
    EXPECT_EQ(cl.nAttend(), 0);
    bool bEntier = false;
    const std::int64_t n = nLogCRecords(LogCLit(m_dossier.A("c.vlog")), &bEntier);
    ASSERT_LE(n, kRECORDS);
    // A cut before the first flush may leave a file without its header
    // (nothing of it was durable): not taken for a log.
    if (nCas >= 3 && nCas < 8 && n < 0) continue;
    ASSERT_GE(n, 0);
    const bool bFini = !cl.tabRapports().empty() && cl.tabRapports().back() == kLOGC_FIN;
    if (bFini) {
      EXPECT_EQ(n, kRECORDS);
      EXPECT_TRUE(bEntier);
    } else if (nCas < 3) {
      // What each batch's flush made durable stays.
      EXPECT_GE(n, kLOGC_LOT * (nCas + 1)) << n;
    }
  }
}

}  // namespace vj
