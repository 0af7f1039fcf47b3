// Several real processes on one data file: additions and updates of one
// record under record locks lose nothing; children killed in the middle of
// their writes leave every acknowledged record readable and the damage, if
// any, detected.
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <utility>

#include "db/files/tests/FichiersQBTest.h"
#include "db/module/ErreursQB.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/ProcessusTest.h"
#include "util/files/CXException_EOF.h"

namespace vj::test {

namespace {

constexpr int kPROC_ENFANTS = 4;
constexpr int kPROC_OPERATIONS = 20;

// The record data of the tests: the child, a sequence number.
struct STDonnees {
  u32 nEnfant;
  u32 nSequence;
};

// Runs f again while it fails on a lock (the engine's lock errors).
template <typename F>
auto ProcReessaie(F&& f) {
  for (int i = 0;; ++i) {
    try {
      return f();
    } catch (const CXError& cl) {
      if (!bLockErrorCode(cl.nGetUserErrorCode()) || i > 2000) throw;
    }
  }
}

class Processus : public FichiersQB {
 protected:
  std::wstring Chemin() const { return W(L"partage.fic"); }

  // Creates the file with record 1, the shared counter at 0.
  void CreeFichier() {
    CFileFic cl(pclDescriptionTest(2));
    CreeFic(cl, L"partage.fic");
    const STDonnees st{0, 0};
    CDataAccess clAcces(1);
    ASSERT_EQ(nFicAjoute(cl, &clAcces, &st, sizeof(st)), 1);
  }
};

TEST_F(Processus, AdditionsAndUpdatesOfSeveralProcessesLoseNothing) {
  CreeFichier();
  const std::wstring sChemin = Chemin();
  std::vector<std::unique_ptr<CProcessusEnfant>> tabEnfants;
  for (int e = 1; e <= kPROC_ENFANTS; ++e) {
    tabEnfants.push_back(std::make_unique<CProcessusEnfant>([&sChemin, e] {
      CFileFic cl(pclDescriptionTest(2));
      cl.SetCryptKey(kCLE_TEST);
      OuvreFic(cl, sChemin.c_str(), false);
      CDataAccess clAcces(static_cast<unsigned int>(e));
      CFileFic* pclFic = &cl;
      for (u32 i = 0; i < static_cast<u32>(kPROC_OPERATIONS); ++i) {
        const STDonnees st{static_cast<u32>(e), i};
        const i64 n = ProcReessaie([&] { return nFicAjoute(cl, &clAcces, &st, sizeof(st)); });
        CProcessusEnfant::Rapporte(n);
        // The counter of record 1, read and written under its lock.
        ProcReessaie([&] { return pclFic->xeLockRecord(&clAcces, 1, CLocksE::LT_RW, 0); });
        ProcReessaie([&] {
          FicModifie(cl, &clAcces, 1, CLocksE::LT_RW, [](u8* p) {
            u32 v;
            std::memcpy(&v, p + 4, 4);
            ++v;
            std::memcpy(p + 4, &v, 4);
          });
          return 0;
        });
        pclFic->xUnlockRecord(&clAcces, 1, CLocksE::DELETE_USER | CLocksE::DELETE_TRS);
      }
      return 0;
    }));
  }
  for (auto& pcl : tabEnfants) EXPECT_EQ(pcl->nAttend(), 0);
  CFileFic cl(pclDescriptionTest(2));
  cl.SetCryptKey(kCLE_TEST);
  OuvreFic(cl, sChemin.c_str(), false);
  CDataAccess clAcces(1);
  const i64 nTotal = 1 + kPROC_ENFANTS * kPROC_OPERATIONS;
  EXPECT_EQ(cl.xllGetNumActiveRecord(&clAcces, 1, true), nTotal);
  EXPECT_EQ(cl.xllGetRecordCountInFile(), nTotal);
  CRecordQB* pcl = pclFicLit(cl, &clAcces, 1);
  STDonnees stCompteur;
  std::memcpy(&stCompteur, (*pcl)[0], sizeof(stCompteur));
  pcl->dwRelease();
  EXPECT_EQ(stCompteur.nSequence, static_cast<u32>(kPROC_ENFANTS * kPROC_OPERATIONS));
  // Every addition is there once, at the number its process was given.
  std::set<std::pair<u32, u32>> ensemble;
  for (std::size_t e = 0; e < tabEnfants.size(); ++e) {
    ASSERT_EQ(tabEnfants[e]->tabRapports().size(), static_cast<std::size_t>(kPROC_OPERATIONS));
    for (std::size_t i = 0; i < tabEnfants[e]->tabRapports().size(); ++i) {
      CRecordQB* pclEnr = pclFicLit(cl, &clAcces, tabEnfants[e]->tabRapports()[i]);
      STDonnees st;
      std::memcpy(&st, (*pclEnr)[0], sizeof(st));
      pclEnr->dwRelease();
      EXPECT_EQ(st.nEnfant, e + 1);
      EXPECT_EQ(st.nSequence, i);
      EXPECT_TRUE(ensemble.insert({st.nEnfant, st.nSequence}).second);
    }
  }
}

// The report of a deletion done, beside -n, the one told before it.
constexpr std::int64_t kPROC_SUPPRIME_FAIT = std::int64_t{1} << 40;

// A writer that adds records and deletes every fifth one (told before it is
// made, a kill may come in its middle, and again once done), with the files
// shared or locked whole for it alone.
std::unique_ptr<CProcessusEnfant> pclProcEcrivain(const std::wstring& sChemin, int e, int nTour,
                                                   CQBFile::_eHMODE eMode) {
  return std::make_unique<CProcessusEnfant>([&sChemin, e, nTour, eMode] {
    CFileFic cl(pclDescriptionTest(2));
    cl.SetCryptKey(kCLE_TEST);
    OuvreFic(cl, sChemin.c_str(), false, eMode);
    CDataAccess clAcces(static_cast<unsigned int>(e));
    for (u32 i = 0;; ++i) {
      const STDonnees st{static_cast<u32>(e + 10 * nTour), i};
      const i64 n = ProcReessaie([&] { return nFicAjoute(cl, &clAcces, &st, sizeof(st)); });
      CProcessusEnfant::Rapporte(n);
      if (i % 5 == 4) {
        CProcessusEnfant::Rapporte(-n);
        ProcReessaie([&] {
          FicSupprime(cl, &clAcces, n);
          return 0;
        });
        CProcessusEnfant::Rapporte(-n - kPROC_SUPPRIME_FAIT);
      }
    }
    return 0;
  });
}

// Reopened after the writers were killed: every acknowledged record holds
// what its process wrote, the deleted ones are deleted; the chain is sound
// or reported damaged, and the file keeps taking records.
void ProcVerifieEcrivains(const std::wstring& sChemin, const std::vector<std::unique_ptr<CProcessusEnfant>>& tab,
                          int nTour, CQBFile::_eHMODE eMode) {
  CFileFic cl(pclDescriptionTest(2));
  cl.SetCryptKey(kCLE_TEST);
  ASSERT_EQ(nErreurDe([&] { OuvreFic(cl, sChemin.c_str(), false, eMode); }), 0u);
  CDataAccess clAcces(1);
  CFileFic* pclFic = &cl;
  std::set<i64> supprimes;
  std::set<i64> supprimesFaits;
  std::map<i64, int> mapAjouts;  // number: adds reported at it
  // The add each process may have had cut (its data, not reported).
  std::set<std::pair<u32, u32>> ajoutsCoupes;
  for (std::size_t e = 0; e < tab.size(); ++e) {
    u32 nAjouts = 0;
    for (i64 n : tab[e]->tabRapports()) {
      if (n <= -kPROC_SUPPRIME_FAIT)
        supprimesFaits.insert(-n - kPROC_SUPPRIME_FAIT);
      else if (n < 0)
        supprimes.insert(-n);
      else {
        ++mapAjouts[n];
        ++nAjouts;
      }
    }
    ajoutsCoupes.insert({static_cast<u32>(e + 1 + 10 * nTour), nAjouts});
  }
  // An acknowledged deletion reads as deleted, unless a cut add of another
  // process took the number again (its data then says so); a number
  // reported added again since is that add's.
  for (const i64 n : supprimesFaits) {
    if (mapAjouts[n] != 1) continue;
    CRecordQB* pcl = pclFicLit(cl, &clAcces, n);
    STDonnees st;
    std::memcpy(&st, (*pcl)[0], sizeof(st));
    const bool bSupprime = pcl->bIsDeleted();
    pcl->dwRelease();
    EXPECT_TRUE(bSupprime || ajoutsCoupes.count({st.nEnfant, st.nSequence}) != 0)
        << n << " " << st.nEnfant << " " << st.nSequence;
  }
  for (std::size_t e = 0; e < tab.size(); ++e) {
    u32 nSequence = 0;
    for (i64 n : tab[e]->tabRapports()) {
      if (n < 0) continue;
      const u32 i = nSequence++;
      // A deleted number may have been taken again by any process.
      if (supprimes.count(n) != 0) continue;
      CRecordQB* pcl = pclFicLit(cl, &clAcces, n);
      STDonnees st;
      std::memcpy(&st, (*pcl)[0], sizeof(st));
      EXPECT_TRUE(pcl->bIsActive());
      pcl->dwRelease();
      EXPECT_EQ(st.nEnfant, static_cast<u32>(e + 1 + 10 * nTour));
      EXPECT_EQ(st.nSequence, i);
    }
  }
  const unsigned int nChaine = nErreurDe([&] { pclFic->xCheckDeletedRecordLinks(&clAcces); });
  EXPECT_TRUE(nChaine == 0 || nChaine == 70413u) << nChaine;
  const STDonnees st{99, 99};
  const unsigned int nAjout = nErreurDe([&] { nFicAjoute(cl, &clAcces, &st, sizeof(st)); });
  EXPECT_TRUE(nAjout == 0 || nAjout == 70413u) << nAjout;
}

TEST_F(Processus, KilledWritersLoseNoAcknowledgedRecord) {
  CreeFichier();
  const std::wstring sChemin = Chemin();
  for (int nTour = 0; nTour < 3; ++nTour) {
    std::vector<std::unique_ptr<CProcessusEnfant>> tabEnfants;
    for (int e = 1; e <= 3; ++e) tabEnfants.push_back(pclProcEcrivain(sChemin, e, nTour, CQBFile::HMODE_MULTI));
    for (auto& pcl : tabEnfants) ASSERT_TRUE(pcl->bAttendRapports(static_cast<std::size_t>(10 + 7 * nTour), 120000));
    for (auto& pcl : tabEnfants) pcl->Tue();
    ProcVerifieEcrivains(sChemin, tabEnfants, nTour, CQBFile::HMODE_MULTI);
  }
}

// The same with one writer holding the file whole, whose writes inside the
// file are stores into its mapping.
TEST_F(Processus, AKilledOneUserWriterLosesNoAcknowledgedRecord) {
  CreeFichier();
  const std::wstring sChemin = Chemin();
  for (int nTour = 0; nTour < 3; ++nTour) {
    std::vector<std::unique_ptr<CProcessusEnfant>> tabEnfants;
    tabEnfants.push_back(pclProcEcrivain(sChemin, 1, nTour, CQBFile::HMODE_MONO));
    ASSERT_TRUE(tabEnfants[0]->bAttendRapports(static_cast<std::size_t>(40 + 300 * nTour), 120000));
    tabEnfants[0]->Tue();
    ProcVerifieEcrivains(sChemin, tabEnfants, nTour, CQBFile::HMODE_MONO);
  }
}

// A writer holding the file whole keeps the zone of its adds in memory:
// killed between two adds (it stops after its reports and is killed
// there), it leaves a zone behind its records, which the next open counts
// again: every acknowledged record is there and counted, and the file
// keeps taking records.
TEST_F(Processus, AOneUserWriterKilledBetweenAddsLeavesCountsTheOpenRepairs) {
  CreeFichier();
  const std::wstring sChemin = Chemin();
  i64 nAttendus = 1;
  for (int nTour = 0; nTour < 3; ++nTour) {
    const std::size_t nAjouts = static_cast<std::size_t>(5 + 40 * nTour);
    CProcessusEnfant clEnfant([&sChemin, nTour, nAjouts] {
      CFileFic cl(pclDescriptionTest(2));
      cl.SetCryptKey(kCLE_TEST);
      OuvreFic(cl, sChemin.c_str(), false, CQBFile::HMODE_MONO);
      CDataAccess clAcces(1);
      for (u32 i = 0; i < nAjouts; ++i) {
        const STDonnees st{static_cast<u32>(10 + nTour), i};
        CProcessusEnfant::Rapporte(nFicAjoute(cl, &clAcces, &st, sizeof(st)));
      }
      for (;;) ::pause();
      return 0;
    });
    ASSERT_TRUE(clEnfant.bAttendRapports(nAjouts, 120000));
    clEnfant.Tue();
    nAttendus += static_cast<i64>(nAjouts);
    CFileFic cl(pclDescriptionTest(2));
    cl.SetCryptKey(kCLE_TEST);
    ASSERT_EQ(nErreurDe([&] { OuvreFic(cl, sChemin.c_str(), false); }), 0u);
    CDataAccess clAcces(1);
    EXPECT_EQ(cl.xllGetRecordCountInFile(), nAttendus);
    EXPECT_EQ(cl.xllGetNumActiveRecord(&clAcces, 1, true), nAttendus);
    u32 nSequence = 0;
    for (const i64 n : clEnfant.tabRapports()) {
      CRecordQB* pcl = pclFicLit(cl, &clAcces, n);
      STDonnees st{};
      std::memcpy(&st, (*pcl)[0], sizeof(st));
      EXPECT_TRUE(pcl->bIsActive());
      pcl->dwRelease();
      EXPECT_EQ(st.nEnfant, static_cast<u32>(10 + nTour));
      EXPECT_EQ(st.nSequence, nSequence++);
    }
    const STDonnees st{99, 99};
    EXPECT_EQ(nFicAjoute(cl, &clAcces, &st, sizeof(st)), nAttendus + 1);
    ++nAttendus;
  }
}

TEST_F(Processus, KilledWhileCreatingOrEmptyingTheFile) {
  const std::wstring sChemin = Chemin();
  for (int nTour = 0; nTour < 4; ++nTour) {
    CProcessusEnfant clEnfant([&sChemin, nTour] {
      for (int i = 0;; ++i) {
        CFileFic cl(pclDescriptionTest(2));
        cl.SetCryptKey(kCLE_TEST);
        OuvreFic(cl, sChemin.c_str(), true);
        CDataAccess clAcces(1);
        for (u32 k = 0; k < 3; ++k) nFicAjoute(cl, &clAcces, &k, 4);
        if ((i + nTour) % 2 == 0) cl.xHDeleteAll();
        CProcessusEnfant::Rapporte(i);
      }
      return 0;
    });
    ASSERT_TRUE(clEnfant.bAttendRapports(static_cast<std::size_t>(3 + nTour * 5), 120000));
    clEnfant.Tue();
    // Whatever the moment: the file opens, or its damage is reported.
    CFileFic cl(pclDescriptionTest(2));
    cl.SetCryptKey(kCLE_TEST);
    bool bOuvert = false;
    try {
      OuvreFic(cl, sChemin.c_str(), false);
      bOuvert = true;
    } catch (const CXError& e) {
      // A header cut short is the read error of the file layer (28003), or
      // the engine's error of a damaged header.
      EXPECT_TRUE(bErreurFichierCoupe(e)) << sNumerosErreur(e);
    }
    if (!bOuvert) continue;
    CDataAccess clAcces(1);
    const i64 nNombre = cl.xllGetRecordCountInFile();
    EXPECT_LE(nNombre, 3);
    for (i64 n = 1; n <= nNombre; ++n) {
      CRecordQB* pcl = pclFicLit(cl, &clAcces, n);
      u32 v;
      std::memcpy(&v, (*pcl)[0], 4);
      EXPECT_EQ(v, static_cast<u32>(n - 1));
      pcl->dwRelease();
    }
  }
}

// A path of 260 characters that packing cannot shrink much (ideographs).
std::wstring sCheminLongProc(unsigned int nGraine) {
  std::wstring s = L"/d/";
  unsigned int n = nGraine * 2654435761u + 7;
  while (s.size() < 260) {
    n = n * 1103515245u + 12345u;
    s.push_back(static_cast<wchar_t>(0x4E00 + (n >> 12) % 4096));
  }
  return s;
}

// The description of the move test: the test table with a caption that
// Windows-1252 cannot write.
CTableDesc* pclDescriptionLongueProc() {
  CTableDesc* pcl = pclDescriptionTest(2);
  pcl->m_sLegende = L"\u4E2D\u6587";
  return pcl;
}

// A header rewrite whose description outgrows the room before record 1
// moves every record: while another process has the file open (and keeps
// the old offsets), it is refused with the lock error and nothing moves;
// once the file is this process's alone, it moves them and the other
// process's records are all there.
TEST_F(Processus, AHeaderRewriteThatMovesTheRecordsWaitsForTheOtherOpeners) {
  const std::wstring sChemin = Chemin();
  {
    // A caption outside Windows-1252: the description keeps its texts in
    // UTF-8, where the long paths below take their whole room.
    CFileFic cl(pclDescriptionLongueProc());
    CreeFic(cl, L"partage.fic");
    const STDonnees st{0, 0};
    CDataAccess clAcces(1);
    ASSERT_EQ(nFicAjoute(cl, &clAcces, &st, sizeof(st)), 1);
  }
  CProcessusEnfant clEnfant([&sChemin] {
    CFileFic cl(pclDescriptionLongueProc());
    cl.SetCryptKey(kCLE_TEST);
    OuvreFic(cl, sChemin.c_str(), false);
    CDataAccess clAcces(2);
    CProcessusEnfant::Rapporte(cl.oGetR1());
    if (!CProcessusEnfant::bAttendSignal()) return 2;
    // The file as this process opened it: the add lands where every other
    // opener looks for it.
    const STDonnees st{2, 7};
    CProcessusEnfant::Rapporte(ProcReessaie([&] { return nFicAjoute(cl, &clAcces, &st, sizeof(st)); }));
    return 0;
  });
  ASSERT_TRUE(clEnfant.bLance());
  ASSERT_TRUE(clEnfant.bAttendRapports(1, 120000));
  CFileFic cl(pclDescriptionLongueProc());
  cl.SetCryptKey(kCLE_TEST);
  OuvreFic(cl, sChemin.c_str(), false);
  CDataAccess clAcces(1);
  const i64 oR1 = cl.oGetR1();
  EXPECT_EQ(clEnfant.tabRapports()[0], oR1);
  const std::wstring s1 = sCheminLongProc(1), s2 = sCheminLongProc(2), s3 = sCheminLongProc(3);
  const std::wstring s4 = sCheminLongProc(4);
  // The replication path alone still fits; the journal's three paths then
  // outgrow the room.
  EXPECT_EQ(nErreurDe([&] { cl.xChangeReplicationPath(&clAcces, s4.c_str()); }), 0u);
  EXPECT_EQ(cl.oGetR1(), oR1);
  EXPECT_EQ(nErreurDe([&] { cl.xChangeLogOperationPath(&clAcces, s1.c_str(), s2.c_str(), s3.c_str()); }), 71310u);
  EXPECT_EQ(cl.oGetR1(), oR1);
  clEnfant.Signale();
  ASSERT_TRUE(clEnfant.bAttendRapports(2, 120000));
  EXPECT_EQ(clEnfant.tabRapports()[1], 2);
  ASSERT_EQ(clEnfant.nAttend(), 0);
  // Alone now: the records move, the other process's among them.
  EXPECT_EQ(nErreurDe([&] { cl.xChangeLogOperationPath(&clAcces, s1.c_str(), s2.c_str(), s3.c_str()); }), 0u);
  EXPECT_GT(cl.oGetR1(), oR1);
  CFileFic clRelu(pclDescriptionLongueProc());
  clRelu.SetCryptKey(kCLE_TEST);
  OuvreFic(clRelu, sChemin.c_str(), false);
  EXPECT_EQ(clRelu.oGetR1(), cl.oGetR1());
  EXPECT_EQ(clRelu.xllGetNumActiveRecord(&clAcces, 1, true), 2);
  CRecordQB* pcl = pclFicLit(clRelu, &clAcces, 2);
  STDonnees st{};
  std::memcpy(&st, (*pcl)[0], sizeof(st));
  pcl->dwRelease();
  EXPECT_EQ(st.nEnfant, 2u);
  EXPECT_EQ(st.nSequence, 7u);
}

// A reserved block of identifiers never starts over among the identifiers
// that records already carry: a stored last reservation that is negative,
// or that the block would carry past the largest identifier, is found
// again from the records.
TEST_F(Processus, ADamagedIdentifierReservationIsFoundAgainFromTheRecords) {
  const std::wstring sChemin = Chemin();
  const auto pclFicCles = [] {
    CTableDesc* pclDesc = pclDescClesTest(false, false);
    auto pcl = std::make_unique<CFileFic>(pclDesc);
    pclDesc->dwRelease();
    pcl->SetCryptKey(kCLE_TEST);
    return pcl;
  };
  {
    auto pcl = pclFicCles();
    OuvreFic(*pcl, sChemin.c_str(), true);
  }
  const struct {
    i64 llStocke;
    i64 nBloc;
  } tabCas[] = {{-5, 3}, {INT64_MAX - 1, 3}, {INT64_MIN, 1}};
  i64 llPlusGrand = 0;
  for (const auto& c : tabCas) {
    // Another process reserves a block and writes records carrying it.
    CProcessusEnfant clEnfant([&] {
      auto pcl = pclFicCles();
      OuvreFic(*pcl, sChemin.c_str(), false);
      CDataAccess clAcces(2);
      i64 a = 0, b = 0;
      pcl->xGetNextIdAutoBounds(&clAcces, 10, &a, &b);
      const std::size_t oId = pcl->pclGetTableDesc()->pclGetItem(2)->m_nOffset;
      for (i64 n = a; n <= b; ++n) {
        u8 ab[32] = {};
        const i32 n32 = static_cast<i32>(n);
        std::memcpy(ab + oId, &n32, 4);
        nFicAjoute(*pcl, &clAcces, ab, static_cast<u32>(oId + 4));
      }
      CProcessusEnfant::Rapporte(b);
      return 0;
    });
    ASSERT_TRUE(clEnfant.bLance());
    ASSERT_EQ(clEnfant.nAttend(), 0);
    ASSERT_EQ(clEnfant.tabRapports().size(), 1u);
    EXPECT_EQ(clEnfant.tabRapports()[0], llPlusGrand + 10);
    llPlusGrand = clEnfant.tabRapports()[0];
    // The stored reservation damaged.
    auto pcl = pclFicCles();
    OuvreFic(*pcl, sChemin.c_str(), false);
    u8 ab[8];
    std::memcpy(ab, &c.llStocke, 8);
    pcl->xWrite(pcl->oGetZ() - 24, ab, 8, nullptr);
    CDataAccess clAcces(1);
    i64 a = 0, b = 0;
    pcl->xGetNextIdAutoBounds(&clAcces, c.nBloc, &a, &b);
    EXPECT_EQ(a, llPlusGrand + 1) << c.llStocke;
    EXPECT_EQ(b, llPlusGrand + c.nBloc) << c.llStocke;
    EXPECT_EQ(pcl->nGetReservationsReparees(), 1u);
    llPlusGrand = b;
  }
}

}  // namespace

}  // namespace vj::test
