// The crash test of the language's reindex: a child rebuilds the index of a
// table of two keys through its context and is killed (SIGKILL) after each
// key the table reports rebuilt, and at delays drawn within a whole
// rebuild. The data file is never touched: every record reads by number;
// the index reads every record by each key, or its open or read reports it
// damaged, and a reindex run again then makes it whole. The emptying of the
// table is killed at each of its writes in turn the same way.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/items/CRecord.h"
#include "db/table/CTableQB.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/CTableDesc.h"
#include "db/tablemanager/CTableManager.h"
#include "tests/support/DisqueCoupable.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/ProcessusTest.h"
#include "util/files/IXStream.h"
#include "util/files/ObservateurDisque.h"

namespace vj {

namespace {

constexpr int kCTXRC_ENREGISTREMENTS = 600;
constexpr const char* kCTXRC_ANALYSE =
    "analyse A guid=GA generation=1\n"
    "table A id=1 guid=GT1 guidanalyse=GA physique=a typebase=100 generation=1\n"
    "rubrique A ID id=11 guid=0123456789ABCDEF0123456789ABC101 type=24 taille=8 cle=1\n"
    "rubrique A Nom id=12 guid=0123456789ABCDEF0123456789ABC102 type=2 taille=30 cle=2\n";

int& nCtxRCCible() {
  static int s_n = -1;
  return s_n;
}
int& nCtxRCVus() {
  static int s_n = 0;
  return s_n;
}
// After each key rebuilt: reported; the one asked for waits to be killed.
void CtxRCEtape() {
  const int n = ++nCtxRCVus();
  test::CProcessusEnfant::Rapporte(n);
  if (n == nCtxRCCible())
    for (;;) ::pause();
}

class ReindexationContexteCrash : public test::ContextesQB {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"a.vjd", kCTXRC_ANALYSE));
    ASSERT_NO_FATAL_FAILURE(Remplit());
  }
  // The table made anew with its kCTXRC_ENREGISTREMENTS records.
  void Remplit() {
    CContext* pcl = pclNouveauContexte(L"a.vjd");
    ASSERT_TRUE(pcl->bHCreation(L"A", nullptr));
    CDataAccess* pclAcces = pcl->pclGetTableManager()->pclGetUserDataAccessIfOpened(L"A");
    const CTableDesc* pclDesc = pclAcces->pclGetTableDesc();
    const CItem* pclNom = pclDesc->pclGetItem(L"Nom");
    for (i64 i = 1; i <= kCTXRC_ENREGISTREMENTS; ++i) {
      CRecord* pclEnr = pclAcces->vpclGetCurrentRecord();
      std::memset((*pclEnr)[0], 0, pclNom->m_nOffset + pclNom->m_nTaille);
      std::memcpy((*pclEnr)[pclDesc->pclGetItem(L"ID")->m_nOffset], &i, sizeof i);
      const std::string s = "nom" + std::to_string((i * 7919) % 1000);
      std::memcpy((*pclEnr)[pclNom->m_nOffset], s.data(), s.size());
      pclAcces->vpclCastToTableAccess()->xHAjoute(0);
    }
    ASSERT_TRUE(pcl->bHFerme(L"*"));
    pcl->pclGetTableManager()->CloseCurrentAnalysis();
    m_tabContextes.clear();
  }
  void TearDown() override { CTableQB::SetApresCleReindexee(nullptr); }
  // In the child: the reindex through a context, killed at step nCible.
  int nReindexe(int nCible) {
    nCtxRCCible() = nCible;
    nCtxRCVus() = 0;
    CTableQB::SetApresCleReindexee(&CtxRCEtape);
    CContext* pcl = pclNouveauContexte(L"a.vjd");
    int e = 0;
    if (!pcl->bHEtat(&e, L"A", 1)) return 1;
    test::CProcessusEnfant::Rapporte(0);
    if (!pcl->bHReindexe(L"A", nullptr, nullptr, 4, nullptr)) return 2;
    test::CProcessusEnfant::Rapporte(1000);
    return 0;
  }
  // 0 when every record reads by number and by each key; else the error of
  // the open or of a read (the index reported damaged), or -1 when a key
  // reads a wrong count.
  long nVerifie() {
    CContext* pcl = pclNouveauContexte(L"a.vjd");
    long nRetour = 0;
    const unsigned int n = test::nErreurDe([&] {
      CDataAccess* pclAcces = pcl->xpclGetUserDataAccess(L"A");
      for (i64 i = 1; i <= kCTXRC_ENREGISTREMENTS; ++i)
        if (!pclAcces->vxbHLit(i, 1, 0, false)) nRetour = -2;
      for (const wchar_t* pszCle : {L"ID", L"Nom"}) {
        i64 nParIndex = 0;
        for (pclAcces->xHLitxxx(pszCle, 0, 1, 0x400001); !pclAcces->bGetHEnDehors();
             pclAcces->xHLitxxx(pszCle, 2, 1, 1))
          ++nParIndex;
        if (nParIndex != kCTXRC_ENREGISTREMENTS && nRetour == 0) nRetour = -1;
      }
    });
    pcl->pclGetTableManager()->CloseCurrentAnalysis();
    m_tabContextes.clear();
    return n != 0 ? static_cast<long>(n) : nRetour;
  }
  // The reindex run again in this process: true when it passed.
  bool bReindexeEncore() {
    CContext* pcl = pclNouveauContexte(L"a.vjd");
    const bool b = pcl->bHReindexe(L"A", nullptr, nullptr, 4, nullptr);
    EXPECT_TRUE(b) << pcl->pclGetContextError()->nGetUserErrorCode();
    pcl->pclGetTableManager()->CloseCurrentAnalysis();
    m_tabContextes.clear();
    return b;
  }
  // In the child: the table emptied through a context, stopped at its
  // nCible-th write or change of size (told before it is made) to be killed
  // there; -1 runs it whole. Reports 0 once the file is open, the step
  // reached, then 1000 and the count of steps at the end.
  int nVide(int nCible) {
    CContext* pcl = pclNouveauContexte(L"a.vjd");
    int e = 0;
    if (!pcl->bHEtat(&e, L"A", 1)) return 1;
    test::CProcessusEnfant::Rapporte(0);
    CArretAuPas cl(nCible);
    IObservateurDisque::Installe(&cl);
    const bool b = pcl->bHSupprimeTout(L"A");
    IObservateurDisque::Installe(nullptr);
    if (!b) return 2;
    test::CProcessusEnfant::Rapporte(1000);
    test::CProcessusEnfant::Rapporte(cl.nPas());
    return 0;
  }
  // The records the file holds after an emptying cut short, in *pn: every
  // one reads by number and each key reads as many; 0 when so, else the
  // error of the open or of a read (the damage reported), or -1 when a key
  // reads another count.
  long nVerifieVide(long long* pn) {
    CContext* pcl = pclNouveauContexte(L"a.vjd");
    long nRetour = 0;
    *pn = -1;
    const unsigned int n = test::nErreurDe([&] {
      CDataAccess* pclAcces = pcl->xpclGetUserDataAccess(L"A");
      pclAcces->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, 0, nullptr);
      i64 nParNumero = 0;
      for (i64 i = 1; i <= kCTXRC_ENREGISTREMENTS; ++i)
        if (pclAcces->vpclCastToTableAccess()->xeHEtat(i, 0) == 1) ++nParNumero;
      *pn = pclAcces->xllHNbEnr(0, 1);
      if (*pn != nParNumero) nRetour = -1;
      for (const wchar_t* pszCle : {L"ID", L"Nom"}) {
        i64 nParIndex = 0;
        for (pclAcces->xHLitxxx(pszCle, 0, 1, 0x400001); !pclAcces->bGetHEnDehors();
             pclAcces->xHLitxxx(pszCle, 2, 1, 1))
          ++nParIndex;
        if (nParIndex != nParNumero && nRetour == 0) nRetour = -1;
      }
    });
    pcl->pclGetTableManager()->CloseCurrentAnalysis();
    m_tabContextes.clear();
    return n != 0 ? static_cast<long>(n) : nRetour;
  }

  // Stops the process at its n-th write or change of size of a file, before
  // it is made, until it is killed: what a SIGKILL at that point leaves.
  class CArretAuPas final : public IObservateurDisque {
   public:
    explicit CArretAuPas(int nCible) : m_nCible(nCible) {}
    void AvantEcriture(int, i64, const void*, u64) override { __Pas(); }
    void AvantTaille(int, i64) override { __Pas(); }
    void ApresSynchronisation(int) override {}
    int nPas() const { return m_nPas; }

   private:
    void __Pas() {
      if (++m_nPas != m_nCible) return;
      test::CProcessusEnfant::Rapporte(m_nPas);
      for (;;) ::pause();
    }
    int m_nCible;
    int m_nPas = 0;
  };
};

}  // namespace

TEST_F(ReindexationContexteCrash, AReindexKilledAtAnyStepLeavesTheDataWholeAndTheIndexWholeOrReported) {
  int nEtapes = 0;
  int nMs = 0;
  {
    test::CProcessusEnfant cl([&] { return nReindexe(-1); });
    ASSERT_TRUE(cl.bAttendRapports(1, 120000));
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_EQ(cl.nAttend(), 0);
    nMs = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count());
    ASSERT_FALSE(cl.tabRapports().empty());
    EXPECT_EQ(cl.tabRapports().back(), 1000);
    nEtapes = static_cast<int>(cl.tabRapports().size()) - 2;
  }
  ASSERT_GE(nEtapes, 2);
  ASSERT_EQ(nVerifie(), 0);
  int nSigne = 0;
  int nEntier = 0;
  unsigned int nHasard = 777;
  const int nTours = nEtapes + test::CTestCrash::nToursVoulus(12);
  for (int nTour = 0; nTour < nTours; ++nTour) {
    {
      const int nCible = nTour < nEtapes ? nTour + 1 : -1;
      test::CProcessusEnfant cl([&] { return nReindexe(nCible); });
      ASSERT_TRUE(cl.bAttendRapports(1, 120000));
      if (nCible > 0) {
        ASSERT_TRUE(cl.bAttendRapports(static_cast<std::size_t>(nCible) + 1, 120000)) << nCible;
        cl.Tue();
      } else {
        nHasard = nHasard * 1103515245u + 12345u;
        cl.TueDans(static_cast<int>((nHasard >> 8) % static_cast<unsigned int>(nMs + 2)), 99);
      }
    }
    SCOPED_TRACE(nTour);
    const long n = nVerifie();
    EXPECT_NE(n, -1) << "a key reads a wrong count, unreported";
    EXPECT_NE(n, -2) << "a record does not read by number";
    (n == 0 ? nEntier : nSigne) += 1;
    ASSERT_TRUE(bReindexeEncore());
    EXPECT_EQ(nVerifie(), 0);
  }
  std::printf("index whole: %d, reported: %d\n", nEntier, nSigne);
}

// An emptying killed at each of its writes and changes of size in turn
// (the data file, then the index rebuilt empty, its mark of a change first):
// the file then holds every record or none, each key reading as many as the
// records by number, or its open or read reports the damage and a reindex
// makes the keys agree with the records again.
TEST_F(ReindexationContexteCrash, AnEmptyingKilledAtAnyStepLeavesEveryRecordOrNoneAndTheKeysAgreeOrReported) {
  int nPas = 0;
  {
    test::CProcessusEnfant cl([&] { return nVide(-1); });
    ASSERT_EQ(cl.nAttend(), 0);
    ASSERT_EQ(cl.tabRapports().size(), 3u);
    EXPECT_EQ(cl.tabRapports()[1], 1000);
    nPas = static_cast<int>(cl.tabRapports()[2]);
  }
  ASSERT_GE(nPas, 2);
  long long n = -1;
  ASSERT_EQ(nVerifieVide(&n), 0);
  EXPECT_EQ(n, 0);
  int nToutes = 0;
  int nAucune = 0;
  int nSignale = 0;
  for (int nCible = 1; nCible <= nPas; ++nCible) {
    SCOPED_TRACE(nCible);
    ASSERT_NO_FATAL_FAILURE(Remplit());
    {
      test::CProcessusEnfant cl([&] { return nVide(nCible); });
      ASSERT_TRUE(cl.bAttendRapports(2, 120000));
      cl.Tue();
    }
    long nEtat = nVerifieVide(&n);
    EXPECT_NE(nEtat, -1) << "a key reads another count than the records, unreported";
    if (nEtat > 0) {
      ++nSignale;
      ASSERT_TRUE(bReindexeEncore());
      nEtat = nVerifieVide(&n);
      EXPECT_EQ(nEtat, 0);
    }
    EXPECT_TRUE(n == 0 || n == kCTXRC_ENREGISTREMENTS) << n;
    (n == 0 ? nAucune : nToutes) += 1;
  }
  std::printf("steps: %d, every record: %d, none: %d, reported: %d\n", nPas, nToutes, nAucune, nSignale);
}

// The same emptying on a disk whose power is cut (tests/support/
// DisqueCoupable.h) after each of its syncs in turn, then before each of
// its writes, the last one torn, and once it is done: at the restart the records and the keys
// agree, or the damage is reported and a reindex makes them agree.
TEST_F(ReindexationContexteCrash, APowerCutAtAnySyncOrWriteOfAnEmptyingLeavesTheKeysAgreeingWithTheRecordsOrReported) {
  const auto tabVide = [&](std::uint64_t nSync, std::uint64_t nEcriture, bool bCoupeFin = false) {
    test::CProcessusEnfant cl([&] {
      test::CDisqueCoupable clDisque;
      clDisque.Suit({m_clDossier.A("a.fic"), m_clDossier.A("a.ndx")});
      CContext* pcl = pclNouveauContexte(L"a.vjd");
      int e = 0;
      if (!pcl->bHEtat(&e, L"A", 1)) return 1;
      const std::uint64_t nSyncsAvant = clDisque.nSyncs();
      const std::uint64_t nEcrituresAvant = clDisque.nEcritures();
      if (nSync != 0) clDisque.ArmeSync(nSyncsAvant + nSync, false, 0);
      if (nEcriture != 0) clDisque.ArmeEcriture(nEcrituresAvant + nEcriture, true, static_cast<unsigned int>(nEcriture));
      if (!pcl->bHSupprimeTout(L"A")) return 2;
      test::CProcessusEnfant::Rapporte(1000);
      test::CProcessusEnfant::Rapporte(static_cast<std::int64_t>(clDisque.nSyncs() - nSyncsAvant));
      test::CProcessusEnfant::Rapporte(static_cast<std::int64_t>(clDisque.nEcritures() - nEcrituresAvant));
      if (bCoupeFin) clDisque.Coupe(false, 0);
      return 0;
    });
    EXPECT_EQ(cl.nAttend(), 0);
    return cl.tabRapports();
  };
  const auto Verifie = [&](const std::string& sCoupe) {
    long long n = -1;
    long nEtat = nVerifieVide(&n);
    EXPECT_NE(nEtat, -1) << "a key reads another count than the records, unreported" << sCoupe;
    if (nEtat > 0) {
      ASSERT_TRUE(bReindexeEncore()) << sCoupe;
      nEtat = nVerifieVide(&n);
      EXPECT_EQ(nEtat, 0) << sCoupe;
    }
    EXPECT_TRUE(n == 0 || n == kCTXRC_ENREGISTREMENTS) << n << sCoupe;
  };
  const std::vector<std::int64_t> tabEntier = tabVide(0, 0);
  ASSERT_EQ(tabEntier.size(), 3u);
  ASSERT_EQ(tabEntier[0], 1000);
  const std::int64_t nSyncs = tabEntier[1];
  const std::int64_t nEcritures = tabEntier[2];
  std::printf("syncs: %lld, writes: %lld\n", static_cast<long long>(nSyncs), static_cast<long long>(nEcritures));
  // Cut once the emptying is done: what it left unsynced is lost.
  ASSERT_NO_FATAL_FAILURE(Remplit());
  (void)tabVide(0, 0, true);
  Verifie(" (at the end)");
  for (std::int64_t i = 1; i <= nSyncs; ++i) {
    ASSERT_NO_FATAL_FAILURE(Remplit());
    (void)tabVide(static_cast<std::uint64_t>(i), 0);
    Verifie(" (after sync " + std::to_string(i) + ")");
  }
  for (std::int64_t i = 1; i <= nEcritures; ++i) {
    ASSERT_NO_FATAL_FAILURE(Remplit());
    (void)tabVide(0, static_cast<std::uint64_t>(i));
    Verifie(" (before write " + std::to_string(i) + ", torn)");
  }
}

}  // namespace vj
