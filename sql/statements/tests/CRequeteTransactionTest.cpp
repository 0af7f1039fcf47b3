// The transaction statements: what each form asks of the table manager, and
// their effect on a real table, in one process and across real processes
// (one killed by SIGKILL inside its transaction, or just after a COMMIT).
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "sql/manager/CRequeteManager.h"
#include "sql/module/CXErrorModule28.h"
#include "tests/support/DefinitionsSQL.h"
#include "tests/support/ProcessusTest.h"
#include "util/strings/CXYStringConversion.h"

namespace vj {
namespace {

class TransactionsSQL : public test::CDefinitionsSQL {
 protected:
  void SetUp() override {
    test::CDefinitionsSQL::SetUp();
    if (HasFatalFailure()) return;
    // The engine loads the transaction component from its folder.
    ASSERT_TRUE(m_pclMoteur->bAvecTransactions(VJ_C14_PATH)) << m_pclMoteur->sRaison();
    ASSERT_TRUE(Execute(L"CREATE TABLE t (a INT, b INT)").bExecute);
    ASSERT_TRUE(bAjoute(L"t", {{L"a", 1}, {L"b", 10}}));
    ctx()->bHFerme(L"*");
  }
  // Record 1's b set to n and written.
  bool bModifie(int n) {
    if (!ctx()->bHLit(L"t", 1, 0)) return false;
    const CAny cl = test::AnyEntier32(n);
    return ctx()->bHSetItemValue(L"t", L"b", &cl, 0) && ctx()->bHModifie(L"t", 1, 0);
  }
  bool bSQL(const wchar_t* psz) { return Execute(psz).bExecute; }
};

TEST_F(TransactionsSQL, EachFormGivesItsOperationLevelAndChain) {
  struct Cas {
    const wchar_t* pszTexte;
    int eOperation;
    int eNiveau;
    bool bChaine;
  };
  const Cas tabCas[] = {
      {L"BEGIN", CRequeteTransaction::kDEBUT, 4, false},
      {L"BEGIN WORK", CRequeteTransaction::kDEBUT, 4, false},
      {L"BEGIN TRANSACTION", CRequeteTransaction::kDEBUT, 4, false},
      {L"START TRANSACTION", CRequeteTransaction::kDEBUT, 4, false},
      {L"START TRANSACTION ISOLATION LEVEL SERIALIZABLE", CRequeteTransaction::kDEBUT, 3, false},
      {L"SET ISOLATION LEVEL READ UNCOMMITTED", CRequeteTransaction::kISOLATION, 0, false},
      {L"SET ISOLATION LEVEL REPEATABLE READ", CRequeteTransaction::kISOLATION, 2, false},
      {L"COMMIT AND CHAIN", CRequeteTransaction::kVALIDE, 4, true},
      {L"COMMIT WORK", CRequeteTransaction::kVALIDE, 4, false},
      {L"ROLLBACK TRANSACTION AND CHAIN", CRequeteTransaction::kANNULE, 4, true},
  };
  for (const Cas& c : tabCas) {
    auto* pcl = static_cast<CRequeteTransaction*>(Parse(c.pszTexte));
    ASSERT_NE(pcl, nullptr) << c.pszTexte;
    EXPECT_EQ(pcl->eGetTypeRequete(), eRequeteTransaction) << c.pszTexte;
    EXPECT_EQ(pcl->eGetOperation(), c.eOperation) << c.pszTexte;
    EXPECT_EQ(pcl->eGetNiveau(), c.eNiveau) << c.pszTexte;
    EXPECT_EQ(pcl->bChaine(), c.bChaine) << c.pszTexte;
    EXPECT_STREQ(pcl->pszGetTexte(), c.pszTexte);
    // No SQL text is written back.
    CXYString<wchar_t> s;
    EXPECT_FALSE(pcl->bGetSQL(&s, 0));
  }
}

// The local engine knows the default level only.
TEST_F(TransactionsSQL, AnIsolationLevelTheEngineRefusesIsItsError) {
  const test::STResultat r = Execute(L"START TRANSACTION ISOLATION LEVEL SERIALIZABLE");
  EXPECT_FALSE(r.bExecute);
  EXPECT_EQ(r.nCode, 72516u);
  EXPECT_EQ(Execute(L"SET ISOLATION LEVEL READ COMMITTED").nCode, 72516u);
  EXPECT_TRUE(bSQL(L"SET ISOLATION LEVEL READ UNCOMMITTED"));
}

TEST_F(TransactionsSQL, RollbackGivesBackTheValueAndCommitKeepsIt) {
  ASSERT_TRUE(bSQL(L"BEGIN"));
  ASSERT_TRUE(bModifie(20));
  EXPECT_EQ(nValeur(L"t", 1, L"b"), 20);
  ASSERT_TRUE(bSQL(L"ROLLBACK"));
  EXPECT_EQ(nValeur(L"t", 1, L"b"), 10);
  // AND CHAIN begins the next one at once.
  ASSERT_TRUE(bSQL(L"START TRANSACTION"));
  ASSERT_TRUE(bModifie(30));
  ASSERT_TRUE(bSQL(L"COMMIT AND CHAIN"));
  ASSERT_TRUE(bModifie(40));
  ASSERT_TRUE(bSQL(L"ROLLBACK WORK"));
  EXPECT_EQ(nValeur(L"t", 1, L"b"), 30);
}

// SQL text run through the query manager as the engine runs it: the rows a
// transaction's statements write are seen by the statements after them
// (and by the context's own reads) before the COMMIT, undone by ROLLBACK;
// a statement refused inside the transaction leaves the others; a row
// committed is changed again by the next transaction. (Before: a row
// written by INSERT, UPDATE or DELETE inside the transaction stayed
// unreadable until its end, 72502: the statement's access, closed at the
// statement's end, took the transaction's lock of the row with it when the
// file is held by this program alone.)
TEST_F(TransactionsSQL, RowsWrittenInsideATransactionAreSeenThenUndoneOrKept) {
  CRequeteManager clManager;
  const auto Texte = [&](const wchar_t* psz) {
    _CXErrorModule28 clErreur;
    IDataAccess* pi = static_cast<IRequeteManager*>(&clManager)
                          ->piGetDataAccess(&clErreur, L"R", 0, CCompatAnsiUnicode::Unicode, m_piTM,
                                            CXYString<wchar_t>(psz), nullptr, nullptr);
    if (clErreur.nGetUserErrorCode() != 0) {
      if (pi != nullptr) pi->dwRelease();
      return "error " + std::to_string(clErreur.nGetUserErrorCode());
    }
    std::string s;
    if (pi == nullptr) return s;
    try {
      pi->xParseFirst(nullptr, 1);
      for (int n = 0; !pi->bGetHEnDehors() && n < 20; ++n) {
        if (n > 0) s += ";";
        for (const wchar_t* pszItem : {L"a", L"b"}) {
          CAny cl;
          pi->piGetItemData(pszItem)->xGetValue(&cl, 0, 0);
          if (cl.__nCastTo(8, nullptr, 0) >= 100) return std::string("?");
          s += (pszItem[0] == L'b' ? "," : "") + std::to_string(*static_cast<const int*>(cl.pGetValeur()));
        }
        pi->xParseNext(nullptr, 1, 1);
      }
    } catch (const CXError& e) {
      s += " read " + std::to_string(e.nGetUserErrorCode());
    }
    pi->dwRelease();
    return s;
  };
  ASSERT_TRUE(bSQL(L"CREATE TABLE u (a INT UNIQUE, b INT)"));
  ASSERT_EQ(Texte(L"INSERT INTO u (a, b) VALUES (1, 10)"), "");
  struct Cas {
    const wchar_t* pszTexte;
    const char* pszApres;  // what it gives, rows as "a,b;a,b"
  };
  const Cas tabCas[] = {
      {L"BEGIN", ""},
      {L"INSERT INTO u (a, b) VALUES (2, 20)", ""},
      {L"SELECT a, b FROM u", "1,10;2,20"},
      {L"UPDATE u SET b = 11 WHERE a = 1", ""},
      {L"DELETE FROM u WHERE a = 2", ""},
      {L"SELECT a, b FROM u", "1,11"},
      {L"ROLLBACK", ""},
      {L"SELECT a, b FROM u", "1,10"},
      {L"BEGIN", ""},
      {L"INSERT INTO u (a, b) VALUES (3, 30)", ""},
      {L"INSERT INTO u (a, b) VALUES (3, 31)", "error 70907"},
      {L"SELECT a, b FROM u", "1,10;3,30"},
      {L"COMMIT", ""},
      {L"BEGIN", ""},
      {L"UPDATE u SET b = 32 WHERE a = 3", ""},
      {L"SELECT a, b FROM u", "1,10;3,32"},
      {L"ROLLBACK", ""},
      {L"SELECT a, b FROM u", "1,10;3,30"},
  };
  for (const Cas& c : tabCas) EXPECT_EQ(Texte(c.pszTexte), c.pszApres) << PCWSTR_To_UTF8(c.pszTexte).pszGet();
  // The context's own read of a row a statement wrote in the transaction.
  ASSERT_TRUE(bSQL(L"BEGIN"));
  ASSERT_EQ(Texte(L"INSERT INTO u (a, b) VALUES (4, 40)"), "");
  EXPECT_EQ(nValeur(L"u", 3, L"b"), 40);
  ASSERT_TRUE(bSQL(L"ROLLBACK"));
  EXPECT_EQ(nEnregistrements(L"u"), 2);
}

// A process killed inside its transaction: once the interrupted
// transaction is undone, this process and another one both read the value
// from before it.
TEST_F(TransactionsSQL, AProcessKilledBeforeCommitLeavesTheOldValue) {
  test::CProcessusEnfant clTue([&] {
    if (!bSQL(L"BEGIN")) return 1;
    if (!bModifie(20)) return 2;
    test::CProcessusEnfant::Rapporte(1);
    for (;;) ::pause();
  });
  ASSERT_TRUE(clTue.bLance());
  ASSERT_TRUE(clTue.bAttendRapports(1, 120000));
  clTue.Tue();
  // The interrupted transaction is reported and undone (the recovery a
  // program runs at its start).
  ASSERT_TRUE(ctx()->bHTransactionInterrompue(nullptr));
  ASSERT_TRUE(ctx()->bHTransactionAnnule(nullptr, nullptr)) << ctx()->pclGetError()->nGetUserErrorCode();
  EXPECT_EQ(nValeur(L"t", 1, L"b"), 10);
  ctx()->bHFerme(L"*");
  test::CProcessusEnfant clLecteur([&] { return nValeur(L"t", 1, L"b") == 10 ? 0 : 1; });
  ASSERT_TRUE(clLecteur.bLance());
  EXPECT_EQ(clLecteur.nAttend(), 0);
}

// A row committed just before the kill survives it.
TEST_F(TransactionsSQL, ARowCommittedBeforeAKillSurvives) {
  test::CProcessusEnfant clTue([&] {
    if (!bSQL(L"BEGIN")) return 1;
    if (!bAjoute(L"t", {{L"a", 2}, {L"b", 50}})) return 2;
    if (!bSQL(L"COMMIT")) return 3;
    test::CProcessusEnfant::Rapporte(1);
    for (;;) ::pause();
  });
  ASSERT_TRUE(clTue.bLance());
  ASSERT_TRUE(clTue.bAttendRapports(1, 120000));
  clTue.Tue();
  EXPECT_FALSE(ctx()->bHTransactionInterrompue(nullptr));
  EXPECT_EQ(nEnregistrements(L"t"), 2);
  EXPECT_EQ(nValeur(L"t", 2, L"b"), 50);
}

// INSERT ... SELECT copying columns of the same table: a copy written
// before the kill, outside any transaction, survives it; the one of the
// transaction it interrupted is undone; the copied values are the source's.
TEST_F(TransactionsSQL, AnInsertFromASelectCommittedSurvivesAKillAndTheInterruptedOneIsUndone) {
  CRequeteManager clManager;
  const auto bDML = [&](const wchar_t* psz) {
    _CXErrorModule28 clErreur;
    IDataAccess* pi = static_cast<IRequeteManager*>(&clManager)
                          ->piGetDataAccess(&clErreur, L"R", 0, CCompatAnsiUnicode::Unicode, m_piTM,
                                            CXYString<wchar_t>(psz), nullptr, nullptr);
    if (pi != nullptr) pi->dwRelease();
    return clErreur.nGetUserErrorCode() == 0;
  };
  test::CProcessusEnfant clTue([&] {
    if (!bDML(L"INSERT INTO t (a, b) SELECT a + 1, b FROM t")) return 2;
    test::CProcessusEnfant::Rapporte(1);
    if (!bSQL(L"BEGIN")) return 4;
    if (!bDML(L"INSERT INTO t (a, b) SELECT a + 10, b FROM t")) return 5;
    test::CProcessusEnfant::Rapporte(2);
    for (;;) ::pause();
  });
  ASSERT_TRUE(clTue.bLance());
  ASSERT_TRUE(clTue.bAttendRapports(2, 120000)) << clTue.nAttend();
  clTue.Tue();
  ASSERT_TRUE(ctx()->bHTransactionInterrompue(nullptr));
  ASSERT_TRUE(ctx()->bHTransactionAnnule(nullptr, nullptr)) << ctx()->pclGetError()->nGetUserErrorCode();
  EXPECT_EQ(nEnregistrements(L"t"), 2);
  EXPECT_EQ(nValeur(L"t", 2, L"a"), 2);
  EXPECT_EQ(nValeur(L"t", 2, L"b"), 10);
}

}  // namespace
}  // namespace vj
