// Several real processes on one data file: additions and updates of one
// record under record locks lose nothing; children killed in the middle of
// their writes leave every acknowledged record readable and the damage, if
// any, detected.
#include <set>
#include <utility>

#include "db/files/tests/FichiersQBTest.h"
#include "db/module/ErreursQB.h"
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

// A writer that adds records and deletes every fifth one (told before it is
// made: a kill may come in its middle), with the files shared or locked
// whole for it alone.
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
  for (const auto& pcl : tab)
    for (i64 n : pcl->tabRapports())
      if (n < 0) supprimes.insert(-n);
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
      // A header cut short is the read error of the file layer (28003), or an engine error.
      EXPECT_TRUE(e.nGetUserErrorCode() != 0 || e.nNumErrorId() != 0) << e.nGetUserErrorCode();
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

}  // namespace

}  // namespace vj::test
