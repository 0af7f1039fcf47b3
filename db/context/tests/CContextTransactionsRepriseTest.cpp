// A rollback cut in the middle goes on where it stopped: cut by an error of
// the engine at each entry in turn, in process, the next rollback finishes
// it; killed at each entry, its own or that of an interrupted transaction
// of another process, the rollback of the interrupted transaction finishes
// it. Every record then holds its value from before the transaction (a
// record written twice, and one deleted then written again, included) and
// none stays marked.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "db/context/tests/ContexteTransactionsTest.h"
#include "tests/support/ProcessusTest.h"
#include "trs/transaction/CQBTransaction.h"

namespace vj::test {

namespace {

// The entry at which the hook cuts the rollback, and how.
std::atomic<std::size_t> gnRepriseCoupe{0};
std::atomic<bool> gbRepriseTue{false};

bool bRepriseCrochet(std::size_t nEntree) {
  if (nEntree != gnRepriseCoupe.load()) return true;
  if (gbRepriseTue.load()) std::_Exit(0);
  return false;
}

// The hook in place for a scope.
struct STRepriseCrochet {
  STRepriseCrochet(std::size_t n, bool bTue) {
    gnRepriseCoupe = n;
    gbRepriseTue = bTue;
    CQBTransaction::SetCrochetRejeu(&bRepriseCrochet);
  }
  ~STRepriseCrochet() { CQBTransaction::SetCrochetRejeu(nullptr); }
  STRepriseCrochet(const STRepriseCrochet&) = delete;
  STRepriseCrochet& operator=(const STRepriseCrochet&) = delete;
};

// The transaction's writes, one entry each: record 1 changed twice, record 2
// deleted, record 4 added, record 3 changed.
constexpr std::size_t kREPRISE_ENTREES = 5;

class TransactionsReprise : public ContexteTransactions {
 protected:
  void Remplit() {
    ASSERT_TRUE(ctx().bHCreation(L"Client", nullptr)) << nErreur();
    ASSERT_TRUE(bAjoute(ctx(), 1, "Ada", "photo-ada")) << nErreur();
    ASSERT_TRUE(bAjoute(ctx(), 2, "Bob")) << nErreur();
    ASSERT_TRUE(bAjoute(ctx(), 3, "Cid", "photo-cid")) << nErreur();
  }
  // False at the first write that fails.
  static bool bEcrit(CContext& cl) {
    for (const char* psz : {"Alice", "Alicia"}) {
      if (!cl.bHLit(L"Client", 1, 0)) return false;
      std::memset(pItem(cl, 1), 0, 30);
      std::memcpy(pItem(cl, 1), psz, std::strlen(psz));
      if (!cl.bSetMemoData(L"Client", L"Photo", psz, static_cast<unsigned int>(std::strlen(psz)))) return false;
      if (!cl.bHModifie(L"Client", 1, 0)) return false;
    }
    if (!cl.bHSupprime(L"Client", 2)) return false;
    Prepare(cl, 4, "Dan", "photo-dan");
    if (!cl.bHAjoute(L"Client", 0)) return false;
    if (!cl.bHLit(L"Client", 3, 0)) return false;
    std::memcpy(pItem(cl, 1), "Cyd", 3);
    return cl.bHModifie(L"Client", 3, 0);
  }
  // The records as they were before the transaction, none marked.
  void VerifieAvant(CContext& cl, std::size_t nCoupe) {
    EXPECT_EQ(sEnregistrement(cl, 1), "1:Ada:photo-ada") << nCoupe;
    EXPECT_EQ(sEnregistrement(cl, 2), "2:Bob:") << nCoupe;
    EXPECT_EQ(sEnregistrement(cl, 3), "3:Cid:photo-cid") << nCoupe;
    EXPECT_EQ(sEnregistrement(cl, 4), "deleted") << nCoupe;
    for (i64 n = 1; n <= 4; ++n) {
      int e = -1;
      ASSERT_TRUE(cl.bHRecordInfo(L"Client", n, nullptr, &e, IQBContextExtended::kINFO_MARQUE_TRANSACTION));
      EXPECT_EQ(e, 0) << "record " << n << ", cut at " << nCoupe;
    }
    long long nEnr = -1;
    ASSERT_TRUE(cl.bHNbEnr(&nEnr, L"Client", 0)) << cl.pclGetContextError()->nGetUserErrorCode();
    EXPECT_EQ(nEnr, 3) << nCoupe;
  }
  // A child process on the test's folder.
  std::unique_ptr<CContext> pclEnfant(unsigned int nId) {
    auto pcl = std::make_unique<CContext>(nId);
    PrepareContexte(*pcl, nId, L"a.vjd");
    return pcl;
  }
};

TEST_F(TransactionsReprise, ARollbackThatFailsAtAnyEntryIsFinishedByTheNext) {
  for (std::size_t nCoupe = 0; nCoupe < kREPRISE_ENTREES; ++nCoupe) {
    ASSERT_NO_FATAL_FAILURE(Remplit());
    const std::wstring sTrs = m_clDossier.W(L"reprise.trs");
    ASSERT_TRUE(ctx().bHTransactionDebut(sTrs.c_str(), nullptr, nullptr)) << nErreur();
    ASSERT_TRUE(bEcrit(ctx())) << nErreur();
    {
      const STRepriseCrochet st(nCoupe, false);
      EXPECT_FALSE(ctx().bHTransactionAnnule(nullptr, nullptr)) << nCoupe;
    }
    // Still running, or left interrupted: the next rollback ends it.
    ASSERT_TRUE(ctx().bHTransactionAnnule(sTrs.c_str(), nullptr)) << nErreur() << " " << nCoupe;
    if (ctx().bHTransactionInterrompue(sTrs.c_str())) ASSERT_TRUE(ctx().bHTransactionAnnule(sTrs.c_str(), nullptr));
    EXPECT_FALSE(ctx().bHTransactionInterrompue(sTrs.c_str())) << nCoupe;
    ASSERT_NO_FATAL_FAILURE(VerifieAvant(ctx(), nCoupe));
  }
}

// Record 1 deleted, then written again over its deleted place by an add
// and changed (the first change refused as a conflict with the record
// read): a rollback cut at each entry in turn is finished by the next one,
// which writes the image of the deletion back at the place it finds
// deleted, whatever the cut rollback had already put back.
TEST_F(TransactionsReprise, ARollbackOfARecordDeletedThenWrittenAgainCutAtAnyEntryIsFinishedByTheNext) {
  const auto Ecrit = [](CContext& cl) {
    std::vector<unsigned int> tab;
    if (!cl.bHSupprime(L"Client", 1) || !bAjoute(cl, 101, "Eve")) return tab;
    for (int k = 0; k < 3; ++k) {
      if (!cl.bHLit(L"Client", 1, 0)) return tab;
      std::memcpy(pItem(cl, 1), "Zed\0", 4);
      tab.push_back(cl.bHModifie(L"Client", 1, 0) ? 0 : cl.pclGetContextError()->nGetUserErrorCode());
      cl.__SetAllErrorTested();
    }
    return tab;
  };
  const std::vector<unsigned int> kATTENDU = {70700, 0, 0};
  std::size_t nCoupe = 0;
  for (;; ++nCoupe) {
    ASSERT_NO_FATAL_FAILURE(Remplit());
    const std::wstring sTrs = m_clDossier.W(L"reecrit.trs");
    ASSERT_TRUE(ctx().bHTransactionDebut(sTrs.c_str(), nullptr, nullptr)) << nErreur();
    ASSERT_EQ(Ecrit(ctx()), kATTENDU) << nCoupe;
    bool bCoupe = false;
    {
      const STRepriseCrochet st(nCoupe, false);
      bCoupe = !ctx().bHTransactionAnnule(nullptr, nullptr);
    }
    if (bCoupe) {
      ASSERT_TRUE(ctx().bHTransactionAnnule(sTrs.c_str(), nullptr)) << nErreur() << " " << nCoupe;
      if (ctx().bHTransactionInterrompue(sTrs.c_str())) ASSERT_TRUE(ctx().bHTransactionAnnule(sTrs.c_str(), nullptr));
    }
    EXPECT_FALSE(ctx().bHTransactionInterrompue(sTrs.c_str())) << nCoupe;
    ASSERT_NO_FATAL_FAILURE(VerifieAvant(ctx(), nCoupe));
    // A cut past the last entry: the rollback went through whole.
    if (!bCoupe) break;
  }
  // The deletion, the add and the two changes written.
  EXPECT_EQ(nCoupe, 4u);
}

// bInterrompue: the writer is killed first, and another process's rollback
// of its interrupted transaction is the one cut; else the writer's own
// rollback is.
class TransactionsRepriseTuee : public TransactionsReprise, public ::testing::WithParamInterface<bool> {};

TEST_P(TransactionsRepriseTuee, ARollbackKilledAtAnyEntryIsFinishedByTheRollbackOfTheInterruptedOne) {
  const bool bInterrompue = GetParam();
  for (std::size_t nCoupe = 0; nCoupe < kREPRISE_ENTREES; ++nCoupe) {
    ASSERT_NO_FATAL_FAILURE(Remplit());
    ASSERT_TRUE(ctx().bHFerme(L"*"));
    const std::wstring sTrs = m_clDossier.W(L"tuee.trs");
    CProcessusEnfant clEcrivain([&] {
      auto pcl = pclEnfant(2);
      if (!pcl->bHTransactionDebut(sTrs.c_str(), nullptr, nullptr) || !bEcrit(*pcl)) return 1;
      if (bInterrompue) {
        CProcessusEnfant::Rapporte(1);
        for (;;) ::pause();
      }
      const STRepriseCrochet st(nCoupe, true);
      (void)pcl->bHTransactionAnnule(nullptr, nullptr);
      return 2;  // not reached: the hook ends the process
    });
    ASSERT_TRUE(clEcrivain.bLance());
    if (bInterrompue) {
      ASSERT_TRUE(clEcrivain.bAttendRapports(1, 120000));
      clEcrivain.Tue();
      CProcessusEnfant clAnnule([&] {
        auto pcl = pclEnfant(3);
        const STRepriseCrochet st(nCoupe, true);
        (void)pcl->bHTransactionAnnule(sTrs.c_str(), nullptr);
        return 2;
      });
      ASSERT_TRUE(clAnnule.bLance());
      EXPECT_EQ(clAnnule.nAttend(), 0) << nCoupe;
    } else {
      EXPECT_EQ(clEcrivain.nAttend(), 0) << nCoupe;
      // The rollback puts the records back last written first (3, 4, 2,
      // then 1 by its entries 1 and 0): those done are free, the one in
      // hand when the process ended and those after it still carry the
      // transaction's mark, none given to another writer before it was
      // put back.
      const std::size_t nFaits = nCoupe >= 2 ? 4 - nCoupe : 3;
      const i64 anOrdre[] = {3, 4, 2, 1};
      for (std::size_t i = 0; i < 4; ++i) {
        int e = -1;
        ASSERT_TRUE(ctx().bHRecordInfo(L"Client", anOrdre[i], nullptr, &e, IQBContextExtended::kINFO_MARQUE_TRANSACTION))
            << nErreur();
        EXPECT_EQ(e, i < nFaits ? 0 : 1) << "record " << anOrdre[i] << ", cut at " << nCoupe;
      }
    }
    ASSERT_TRUE(ctx().bHTransactionInterrompue(sTrs.c_str())) << nCoupe;
    ASSERT_TRUE(ctx().bHTransactionAnnule(sTrs.c_str(), nullptr)) << nErreur() << " " << nCoupe;
    EXPECT_FALSE(ctx().bHTransactionInterrompue(sTrs.c_str())) << nCoupe;
    ASSERT_NO_FATAL_FAILURE(VerifieAvant(ctx(), nCoupe));
    ASSERT_TRUE(ctx().bHFerme(L"*"));
  }
}

INSTANTIATE_TEST_SUITE_P(OwnOrInterrupted, TransactionsRepriseTuee, ::testing::Bool());

// The unique id 1 moved from record 1 to record 2 (record 1 written again
// after it), then record 3, crossed out before the transaction, deleted: a
// rollback cut at each entry in turn, by an error (false) or by the end of
// its process (true), is finished by the next one. Between two records put
// back the id is held by both; at the end every record has its id and its
// state again, record 3 crossed out.
class TransactionsRepriseEchange : public TransactionsReprise, public ::testing::WithParamInterface<bool> {
 protected:
  static constexpr std::size_t kENTREES = 4;
  void RemplitRaye() {
    ASSERT_NO_FATAL_FAILURE(Remplit());
    ASSERT_TRUE(ctx().bHRaye(L"Client", 3, 0)) << nErreur();
  }
  static bool bChangeId(CContext& cl, i64 n, i64 nId) {
    if (!cl.bHLit(L"Client", n, 0)) return false;
    std::memcpy(pItem(cl, 0), &nId, sizeof nId);
    return cl.bHModifie(L"Client", 0, 0);
  }
  static bool bEcritEchange(CContext& cl) {
    return bChangeId(cl, 1, 10) && bChangeId(cl, 2, 1) && bChangeId(cl, 1, 11) && cl.bHSupprime(L"Client", 3);
  }
  void VerifieEchange(CContext& cl, std::size_t nCoupe) {
    EXPECT_EQ(sEnregistrement(cl, 1), "1:Ada:photo-ada") << nCoupe;
    EXPECT_EQ(sEnregistrement(cl, 2), "2:Bob:") << nCoupe;
    int eEtat = 0;
    ASSERT_TRUE(cl.bHEtat(&eEtat, L"Client", 3));
    EXPECT_EQ(eEtat, 2) << nCoupe;
    for (i64 n = 1; n <= 3; ++n) {
      int e = -1;
      ASSERT_TRUE(cl.bHRecordInfo(L"Client", n, nullptr, &e, IQBContextExtended::kINFO_MARQUE_TRANSACTION));
      EXPECT_EQ(e, 0) << "record " << n << ", cut at " << nCoupe;
    }
    long long nActifs = -1, nRayes = -1;
    ASSERT_TRUE(cl.bHNbEnr(&nActifs, L"Client", 1));
    ASSERT_TRUE(cl.bHNbEnr(&nRayes, L"Client", 2));
    EXPECT_EQ(nActifs, 2) << nCoupe;
    EXPECT_EQ(nRayes, 1) << nCoupe;
    std::vector<i64> tab;
    for (bool b = cl.bHLitPremier(L"Client", L"IDClient", 0); b; b = cl.bHLitSuivant(L"Client", L"IDClient", 0)) {
      long long ll = -1;
      ASSERT_TRUE(cl.bHNumEnr(&ll, L"Client"));
      tab.push_back(ll);
    }
    EXPECT_EQ(tab, (std::vector<i64>{1, 2})) << nCoupe;
    int nResultat = -1;
    ASSERT_TRUE(cl.bHVerifieIndex(&nResultat, L"Client", L"*", nullptr));
    EXPECT_EQ(nResultat, 0) << nCoupe;
  }
};

TEST_P(TransactionsRepriseEchange, ARollbackOfAMovedUniqueValueAndACrossedOutRecordCutAtAnyEntryIsFinished) {
  const bool bTue = GetParam();
  for (std::size_t nCoupe = 0; nCoupe < kENTREES; ++nCoupe) {
    ASSERT_NO_FATAL_FAILURE(RemplitRaye());
    const std::wstring sTrs = m_clDossier.W(L"echange.trs");
    if (bTue) {
      ASSERT_TRUE(ctx().bHFerme(L"*"));
      CProcessusEnfant clEcrivain([&] {
        auto pcl = pclEnfant(2);
        if (!pcl->bHTransactionDebut(sTrs.c_str(), nullptr, nullptr) || !bEcritEchange(*pcl)) return 1;
        const STRepriseCrochet st(nCoupe, true);
        (void)pcl->bHTransactionAnnule(nullptr, nullptr);
        return 2;  // not reached: the hook ends the process
      });
      ASSERT_TRUE(clEcrivain.bLance());
      EXPECT_EQ(clEcrivain.nAttend(), 0) << nCoupe;
      ASSERT_TRUE(ctx().bHTransactionInterrompue(sTrs.c_str())) << nCoupe;
      ASSERT_TRUE(ctx().bHTransactionAnnule(sTrs.c_str(), nullptr)) << nErreur() << " " << nCoupe;
    } else {
      ASSERT_TRUE(ctx().bHTransactionDebut(sTrs.c_str(), nullptr, nullptr)) << nErreur();
      ASSERT_TRUE(bEcritEchange(ctx())) << nErreur();
      {
        const STRepriseCrochet st(nCoupe, false);
        EXPECT_FALSE(ctx().bHTransactionAnnule(nullptr, nullptr)) << nCoupe;
      }
      ASSERT_TRUE(ctx().bHTransactionAnnule(sTrs.c_str(), nullptr)) << nErreur() << " " << nCoupe;
      if (ctx().bHTransactionInterrompue(sTrs.c_str())) ASSERT_TRUE(ctx().bHTransactionAnnule(sTrs.c_str(), nullptr));
    }
    EXPECT_FALSE(ctx().bHTransactionInterrompue(sTrs.c_str())) << nCoupe;
    ASSERT_NO_FATAL_FAILURE(VerifieEchange(ctx(), nCoupe));
    ASSERT_TRUE(ctx().bHFerme(L"*"));
  }
}

INSTANTIATE_TEST_SUITE_P(ErrorOrKilled, TransactionsRepriseEchange, ::testing::Bool());

}  // namespace

}  // namespace vj::test
