// The crash test of the language's reindex: a child rebuilds the index of a
// table of two keys through its context and is killed (SIGKILL) after each
// key the table reports rebuilt, and at delays drawn within a whole
// rebuild. The data file is never touched: every record reads by number;
// the index reads every record by each key, or its open or read reports it
// damaged, and a reindex run again then makes it whole.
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
#include "tests/support/ErreurDe.h"
#include "tests/support/ProcessusTest.h"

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

}  // namespace vj
