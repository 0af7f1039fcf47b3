// INSERT, UPDATE and DELETE run through the query manager as the engine
// runs them, on real files, under versions 2, 1 and 0 and with or without
// the statement's own transaction: the rows of both tables afterwards and
// whether the statement failed, with known answers.
//
// T(id unique key, k unique key, a key with duplicates, b) and U(uid
// unique key, tid key with duplicates, v); six rows in T, four in U; two
// views of T.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "include/IDataAccess.h"
#include "include/IQBContextExtended.h"
#include "include/IItemData.h"
#include "include/ITableManager.h"
#include "sql/manager/CRequeteManager.h"
#include "sql/module/CXErrorModule28.h"
#include "sql/parser/SectionCritique.h"
#include "tests/support/ArbresSQL.h"
#include "tests/support/LignesEntieres.h"
#include "tests/support/MoteurParShop.h"
#include "tests/support/ValeursAny.h"

namespace vj::test {
namespace {

const std::string kANALYSE_MODIFICATIONS =
    "analyse M generation=1\n"
    "table T id=1 guid=G1 abr=T physique=t typebase=100\n"
    "rubrique T id id=11 type=5 taille=4 cle=1\n"
    "rubrique T k id=12 type=5 taille=4 cle=1\n"
    "rubrique T a id=13 type=5 taille=4 cle=2\n"
    "rubrique T b id=14 type=5 taille=4\n"
    "table U id=2 guid=G2 abr=U physique=u typebase=100\n"
    "rubrique U uid id=21 type=5 taille=4 cle=1\n"
    "rubrique U tid id=22 type=5 taille=4 cle=2\n"
    "rubrique U v id=23 type=5 taille=4\n"
    // V: SELECT id, k, b FROM T WHERE a = 1; X: a code that does not parse
    // (the analysis's words hold no blank).
    "vue V id=60 flags=0 sql=SELECT\"id\",\"k\",\"b\"FROM\"T\"WHERE\"a\"=1 membres=T\n"
    // W: SELECT id AS n, b + 1 AS c, b FROM T t WHERE t.a = 2 (a renamed
    // column, a computed one, the table under an alias).
    "vue W id=61 flags=0 sql=SELECT\"id\"AS\"n\",(b+1)AS\"c\",\"b\"FROM\"T\"AS\"t\"WHERE\"t\".\"a\"=2 membres=T\n"
    // S: every column of T (a star); N: a view of V (SELECT id, b FROM V
    // WHERE b > 1).
    "vue S id=64 flags=0 sql=SELECT*FROM\"T\"WHERE\"a\"=0 membres=T\n"
    "vue N id=65 flags=0 sql=SELECT\"id\",\"b\"FROM\"V\"WHERE\"b\">1 membres=T\n"
    // J: a join; G: an aggregate.
    "vue J id=62 flags=0 sql=SELECT\"id\",\"v\"FROM\"T\",\"U\"WHERE\"id\"=\"tid\" membres=T\n"
    "vue G id=63 flags=0 sql=SELECT\"a\",COUNT(*)AS\"n\"FROM\"T\" membres=T\n"
    // P: a relation to itself, a record's parent the id of another; a
    // changed id given to its children, a deleted record's children
    // deleted.
    "table P id=3 guid=G3 abr=P physique=p typebase=100 liaisons=90\n"
    "rubrique P id id=31 type=5 taille=4 cle=1\n"
    "rubrique P parent id=32 type=5 taille=4 cle=2\n"
    "rubrique P v id=33 type=5 taille=4\n"
    "liaison PP id=90 source=P jsource=3 rubsource=id jrubsource=31 relie=P jrelie=3 rubrelie=parent "
    "jrubrelie=32 card=0,-1,0,1 contrainte=0x03\n"
    // Z: a table whose items take NULLs.
    "table Z id=4 guid=G4 abr=Z physique=z typebase=100 flag=0x8000000\n"
    "rubrique Z zid id=41 type=5 taille=4 cle=1\n"
    "rubrique Z za id=42 type=5 taille=4\n"
    ;

using Lignes = std::vector<std::vector<int>>;
const Lignes kT = {{1, 10, 1, 1}, {2, 20, 2, 2}, {3, 30, 0, 3}, {4, 40, 1, 4}, {5, 50, 2, 5}, {6, 60, 0, 6}};
const Lignes kU = {{1, 1, 100}, {2, 2, 200}, {3, 2, 300}, {4, 5, 400}};

// Query modes: the optimiser versions, the statement's own transaction,
// the direct browse, the fills deferred.
constexpr int kVERSION_1 = 0x04000000;
constexpr int kVERSION_0 = 0x80;
constexpr int kTRANSACTION = 0x60000;
constexpr int kDIRECT = 0x08;
constexpr int kREMPLISSAGE_DIFFERE = 0x01000000;

// T of 3,000 rows (id, k, a, b), and the rows T reads once "INSERT INTO T
// (id, k, a, b) SELECT id + 3000, 100000 - k, a, b FROM T" has run.
struct STTableEtCopie {
  Lignes tabT;
  std::string sAttendu;
};
STTableEtCopie stTableEtSaCopie() {
  STTableEtCopie st;
  std::vector<std::string> tabAttendu;
  for (int i = 1; i <= 3000; ++i) {
    st.tabT.push_back({i, i * 10, i % 7, i});
    tabAttendu.push_back(std::to_string(i) + "/" + std::to_string(i * 10) + "/" + std::to_string(i % 7) + "/" +
                         std::to_string(i));
    tabAttendu.push_back(std::to_string(i + 3000) + "/" + std::to_string(100000 - i * 10) + "/" +
                         std::to_string(i % 7) + "/" + std::to_string(i));
  }
  std::sort(tabAttendu.begin(), tabAttendu.end());
  for (const std::string& s : tabAttendu) st.sAttendu += (st.sAttendu.empty() ? "" : ";") + s;
  return st;
}

struct STCas {
  const char* pszTexte;
  int nModeEnPlus;   // or'ed into every mode tried
  bool bErreur;      // the statement fails
  const char* pszT;  // T's rows afterwards, "id/k/a/b" sorted as text, ";" between
  const char* pszU;  // U's rows, null: as written
};

class CRequeteManagerModificationsTest : public CTestArbresSQL {
 protected:
  void SetUp() override {
    CTestArbresSQL::SetUp();
    if (SectionCritique_pGet() == nullptr) SectionCritique_Init();
  }
  void TearDown() override {
    m_pclMoteur.reset();
    CTestArbresSQL::TearDown();
  }
  // A new folder, its analysis and the two tables written.
  void Ouvre(const Lignes& tabT) {
    m_piTM = nullptr;
    m_pclMoteur.reset();
    m_pclMoteur = std::make_unique<CMoteurParShop>(VJ_QB_PATH, VJ_ECRIT_ANALYSE_PATH);
    ASSERT_TRUE(m_pclMoteur->bPret()) << m_pclMoteur->sRaison();
    ASSERT_TRUE(m_pclMoteur->bOuvreAnalyse(kANALYSE_MODIFICATIONS)) << m_pclMoteur->sRaison();
    // The engine loads the transaction component from its folder.
    ASSERT_TRUE(m_pclMoteur->bAvecTransactions(VJ_C14_PATH)) << m_pclMoteur->sRaison();
    m_piTM = m_pclMoteur->piTableManager();
    ASSERT_NO_FATAL_FAILURE(Ecrit(L"T", {L"id", L"k", L"a", L"b"}, tabT));
    ASSERT_NO_FATAL_FAILURE(Ecrit(L"U", {L"uid", L"tid", L"v"}, kU));
  }
  IDataAccess* Acces(const wchar_t* pszTable) { return piOuvreTableEntiers(*m_pclMoteur, m_piTM, pszTable, true); }
  void Ecrit(const wchar_t* pszTable, const std::vector<const wchar_t*>& tabNoms, const Lignes& tab) {
    EcritLignesEntieres(*m_pclMoteur, m_piTM, pszTable, tabNoms, tab);
  }
  // Every record, its values joined by "/", the records sorted as text.
  std::string sLignes(const wchar_t* pszTable, const std::vector<const wchar_t*>& tabNoms) {
    return sLignesEntieres(*m_pclMoteur, m_piTM, pszTable, tabNoms, 20000, true);
  }
  // The text run as the engine runs it; its error's user message, empty
  // without one.
  std::string sExecute(const char* pszTexte, int nMode) {
    auto* pcl = static_cast<IRequeteManager*>(new CRequeteManager());
    _CXErrorModule28 clErreur;
    const std::string s = pszTexte;
    IDataAccess* pi = pcl->piGetDataAccess(&clErreur, L"R", nMode, CCompatAnsiUnicode::Unicode, m_piTM,
                                           CXYString<wchar_t>(std::wstring(s.begin(), s.end()).c_str()), nullptr,
                                           nullptr);
    pcl->Release();
    if (pi != nullptr) pi->dwRelease();
    if (clErreur.nGetUserErrorCode() == 0) return "";
    const wchar_t* psz = clErreur.pszGetUserMessage();
    return psz != nullptr && *psz != 0 ? std::string(psz, psz + wcslen(psz)) : "error";
  }
  void Verifie(const STCas& st, const Lignes& tabT = kT) {
    for (const int nVersion : {0, kVERSION_1, kVERSION_0}) {
      for (const int nTransaction : {0, kTRANSACTION}) {
        const int nMode = nVersion | nTransaction | st.nModeEnPlus;
        SCOPED_TRACE(testing::Message() << st.pszTexte << " mode 0x" << std::hex << nMode);
        ASSERT_NO_FATAL_FAILURE(Ouvre(tabT));
        const std::string sErreur = sExecute(st.pszTexte, nMode);
        EXPECT_EQ(!sErreur.empty(), st.bErreur) << sErreur;
        EXPECT_EQ(sLignes(L"T", {L"id", L"k", L"a", L"b"}), st.pszT);
        EXPECT_EQ(sLignes(L"U", {L"uid", L"tid", L"v"}),
                  st.pszU != nullptr ? st.pszU : "1/1/100;2/2/200;3/2/300;4/5/400");
      }
    }
  }
  std::unique_ptr<CMoteurParShop> m_pclMoteur;
  ITableManager* m_piTM = nullptr;
};

// The source's rows are those before the statement, read once each, even
// when the insertion writes the table they come from, whatever the source
// reads besides it.
TEST_F(CRequeteManagerModificationsTest, AnInsertReadsItsSourcesRowsAsBeforeTheStatement) {
  const STCas tab[] = {
      // A row read back from those the statement adds would give k its
      // first value again, a duplicate.
      {"INSERT INTO T (id, k, a, b) SELECT id + 6, 1000 - k, a, b FROM T", 0, false,
       "1/10/1/1;10/960/1/4;11/950/2/5;12/940/0/6;2/20/2/2;3/30/0/3;4/40/1/4;5/50/2/5;6/60/0/6;7/990/1/1;8/980/2/2;"
       "9/970/0/3",
       nullptr},
      {"INSERT INTO T (id, k, a, b) SELECT id + 6, 1000 - k, a, b FROM T", kDIRECT, false,
       "1/10/1/1;10/960/1/4;11/950/2/5;12/940/0/6;2/20/2/2;3/30/0/3;4/40/1/4;5/50/2/5;6/60/0/6;7/990/1/1;8/980/2/2;"
       "9/970/0/3",
       nullptr},
      {"INSERT INTO T (id, k, a, b) SELECT uid + 10, v, tid, v FROM U", 0, false,
       "1/10/1/1;11/100/1/100;12/200/2/200;13/300/2/300;14/400/5/400;2/20/2/2;3/30/0/3;4/40/1/4;5/50/2/5;6/60/0/6",
       nullptr},
      // Under a deferred fill too: the insertion reads its source at once.
      {"INSERT INTO T (id, k, a, b) SELECT uid + 10, v, tid, v FROM U", kREMPLISSAGE_DIFFERE, false,
       "1/10/1/1;11/100/1/100;12/200/2/200;13/300/2/300;14/400/5/400;2/20/2/2;3/30/0/3;4/40/1/4;5/50/2/5;6/60/0/6",
       nullptr},
      {"INSERT INTO T (id, k, a, b) SELECT id + (SELECT MAX(id) FROM T), k * 7, a, b FROM T", 0, false,
       "1/10/1/1;10/280/1/4;11/350/2/5;12/420/0/6;2/20/2/2;3/30/0/3;4/40/1/4;5/50/2/5;6/60/0/6;7/70/1/1;8/140/2/2;"
       "9/210/0/3",
       nullptr},
      {"INSERT INTO U (uid, tid, v) SELECT U.uid + 10, T.id, T.b FROM T, U WHERE T.id = U.tid", 0, false,
       "1/10/1/1;2/20/2/2;3/30/0/3;4/40/1/4;5/50/2/5;6/60/0/6",
       "1/1/100;11/1/1;12/2/2;13/2/2;14/5/5;2/2/200;3/2/300;4/5/400"},
  };
  for (const STCas& st : tab) Verifie(st);
}

// Held by one user, an insertion's records reach the data file together
// at the statement's end: a source read from the table it adds to reads
// the rows as before the statement, a statement of more rows than the data
// file's block of 64 KB writes every one, one ending in an error keeps the
// rows before it as a shared table does.
TEST_F(CRequeteManagerModificationsTest, AnInsertHeldByOneUserReadsAndWritesItsOwnTable) {
  const STTableEtCopie stCopie = stTableEtSaCopie();
  const Lignes& tabT = stCopie.tabT;
  const std::string& sAttendu = stCopie.sAttendu;
  const auto fnUnUtilisateur = [&](const Lignes& tab) {
    ASSERT_NO_FATAL_FAILURE(Ouvre(tab));
    m_pclMoteur->pi()->bHFerme(L"*");
    ASSERT_TRUE(m_pclMoteur->pi()->bHMode(nullptr, L"T", IQBContextExtended::kMODE_MONO,
                                          IQBContextExtended::kMETHODE_BLOCAGE));
  };
  ASSERT_NO_FATAL_FAILURE(fnUnUtilisateur(tabT));
  EXPECT_EQ(sExecute("INSERT INTO T (id, k, a, b) SELECT id + 3000, 100000 - k, a, b FROM T", 0), "");
  EXPECT_EQ(sLignes(L"T", {L"id", L"k", L"a", L"b"}), sAttendu);
  int nResultat = -1;
  EXPECT_TRUE(m_pclMoteur->pi()->bHVerifieIndex(&nResultat, L"T", L"*", nullptr));
  EXPECT_EQ(nResultat, 0);
  // The source's third row a key the statement added: the error and the
  // rows a shared table gives.
  std::string sErreurPartage, sLignesPartage;
  for (const int nMode : {IQBContextExtended::kMODE_MULTI, IQBContextExtended::kMODE_MONO}) {
    SCOPED_TRACE(nMode);
    ASSERT_NO_FATAL_FAILURE(Ouvre(kT));
    m_pclMoteur->pi()->bHFerme(L"*");
    ASSERT_TRUE(m_pclMoteur->pi()->bHMode(nullptr, L"T", nMode, IQBContextExtended::kMETHODE_BLOCAGE));
    const std::string sErreur =
        sExecute("INSERT INTO T (id, k, a, b) SELECT id + 6, 70 + (id - 1) % 2, a, b FROM T", 0);
    EXPECT_NE(sErreur, "");
    if (nMode == IQBContextExtended::kMODE_MULTI) {
      sErreurPartage = sErreur;
      sLignesPartage = sLignes(L"T", {L"id", L"k", L"a", L"b"});
      continue;
    }
    EXPECT_EQ(sErreur, sErreurPartage);
    EXPECT_EQ(sLignes(L"T", {L"id", L"k", L"a", L"b"}), sLignesPartage);
  }
}

// A source that reads a view reads the view's rows; a view whose code does
// not parse fails the statement, never passes for one that wrote nothing.
TEST_F(CRequeteManagerModificationsTest, AnInsertsSourceReadsAView) {
  const char* pszT = "1/10/1/1;2/20/2/2;3/30/0/3;4/40/1/4;5/50/2/5;6/60/0/6";
  const STCas tab[] = {
      {"INSERT INTO U (uid, tid, v) SELECT id + 10, k, b FROM V", 0, false, pszT,
       "1/1/100;11/10/1;14/40/4;2/2/200;3/2/300;4/5/400"},
      {"INSERT INTO U (uid, tid, v) SELECT id + 10, k + 1, b FROM V WHERE id > 1", kDIRECT, false, pszT,
       "1/1/100;14/41/4;2/2/200;3/2/300;4/5/400"},
      {"INSERT INTO U (uid, tid, v) SELECT id + 10, 0, 0 FROM X", 0, true, pszT, nullptr},
  };
  for (const STCas& st : tab) Verifie(st);
}

// A source of many rows, which a fill beside the insertion would still be
// reading while the first ones are added.
TEST_F(CRequeteManagerModificationsTest, AnInsertFromItsOwnTableWaitsForTheWholeSource) {
  const STTableEtCopie stCopie = stTableEtSaCopie();
  const Lignes& tabT = stCopie.tabT;
  const std::string& sAttendu = stCopie.sAttendu;
  ASSERT_NO_FATAL_FAILURE(Ouvre(tabT));
  EXPECT_EQ(sExecute("INSERT INTO T (id, k, a, b) SELECT id + 3000, 100000 - k, a, b FROM T", 0), "");
  EXPECT_EQ(sLignes(L"T", {L"id", L"k", L"a", L"b"}), sAttendu);
}

// A comparison of an integer item with a sub-query's value compares as the
// same comparison with a literal of that value: AVG(b) of T is 3.5 and
// AVG(tid) of U 2.5, neither taken as a whole number.
TEST_F(CRequeteManagerModificationsTest, AComparisonWithASubQuerysValueKeepsItsFraction) {
  const STCas tab[] = {
      {"DELETE FROM T WHERE b < (SELECT AVG(b) FROM T)", 0, false, "4/40/1/4;5/50/2/5;6/60/0/6", nullptr},
      {"DELETE FROM T WHERE b < 3.5", 0, false, "4/40/1/4;5/50/2/5;6/60/0/6", nullptr},
      {"DELETE FROM T WHERE b = (SELECT AVG(b) FROM T)", 0, false,
       "1/10/1/1;2/20/2/2;3/30/0/3;4/40/1/4;5/50/2/5;6/60/0/6", nullptr},
      {"DELETE FROM T WHERE b >= (SELECT AVG(tid) FROM U)", 0, false, "1/10/1/1;2/20/2/2", nullptr},
      {"DELETE FROM T WHERE (SELECT AVG(tid) FROM U) > b", 0, false, "3/30/0/3;4/40/1/4;5/50/2/5;6/60/0/6",
       nullptr},
      {"UPDATE T SET b = b + 100 WHERE b < (SELECT AVG(b) FROM T)", 0, false,
       "1/10/1/101;2/20/2/102;3/30/0/103;4/40/1/4;5/50/2/5;6/60/0/6", nullptr},
      {"UPDATE T SET b = 0 WHERE b > (SELECT AVG(b) FROM T) AND b <= (SELECT AVG(tid) FROM U) + 2", 0, false,
       "1/10/1/1;2/20/2/2;3/30/0/3;4/40/1/0;5/50/2/5;6/60/0/6", nullptr},
      // The SELECT side: the source of an insertion.
      {"INSERT INTO U (uid, tid, v) SELECT id + 10, 0, b FROM T WHERE b < (SELECT AVG(b) FROM T)", 0, false,
       "1/10/1/1;2/20/2/2;3/30/0/3;4/40/1/4;5/50/2/5;6/60/0/6",
       "1/1/100;11/0/1;12/0/2;13/0/3;2/2/200;3/2/300;4/5/400"},
  };
  for (const STCas& st : tab) Verifie(st);
}

// An UPDATE over a join rewrites the records of each of its tables: an
// item that one of them lacks fails the statement before any write, with
// an error that names it and the table, never the bare name of an
// internal error.
TEST_F(CRequeteManagerModificationsTest, AnUpdateOverAJoinOfAnItemOneTableLacksWritesNothing) {
  const char* pszT = "1/10/1/1;2/20/2/2;3/30/0/3;4/40/1/4;5/50/2/5;6/60/0/6";
  const STCas tab[] = {
      {"UPDATE T, U SET b = 5 WHERE T.id = U.tid", 0, true, pszT, nullptr},
      {"UPDATE T, U SET b = 5", 0, true, pszT, nullptr},
      {"UPDATE U, T SET v = 5 WHERE T.id = U.tid", 0, true, pszT, nullptr},
  };
  for (const STCas& st : tab) Verifie(st);
  ASSERT_NO_FATAL_FAILURE(Ouvre(kT));
  const std::string s = sExecute("UPDATE T, U SET b = 5 WHERE T.id = U.tid", 0);
  // The statement's error names the item and the table that lacks it.
  EXPECT_NE(s.find("column b "), std::string::npos) << s;
  EXPECT_NE(s.find("(table U)"), std::string::npos) << s;
}

// A SET sub-query that reads the table being updated reads it as it was
// before the statement, whatever the order of the writes: the rows written
// earlier do not feed the later ones.
TEST_F(CRequeteManagerModificationsTest, ASetSubQueryReadsTheUpdatedTableAsBeforeTheStatement) {
  const STCas tab[] = {
      {"UPDATE T SET b = (SELECT T2.b + 10 FROM T T2 WHERE T2.id = T.id - 1) WHERE id > 1", 0, false,
       "1/10/1/1;2/20/2/11;3/30/0/12;4/40/1/13;5/50/2/14;6/60/0/15", nullptr},
      {"UPDATE T SET b = (SELECT SUM(T2.b) FROM T T2 WHERE T2.a = T.a)", 0, false,
       "1/10/1/5;2/20/2/7;3/30/0/9;4/40/1/5;5/50/2/7;6/60/0/9", nullptr},
      {"UPDATE T SET b = (SELECT MAX(T2.b) FROM T T2 WHERE T2.a = T.a) + 1", 0, false,
       "1/10/1/5;2/20/2/6;3/30/0/7;4/40/1/5;5/50/2/6;6/60/0/7", nullptr},
      // A WHERE sub-query on the updated table too: the smaller b of each
      // pair of a rises above the pair's maximum, and the larger, once
      // below the new one, is not taken; deleted rows count likewise.
      {"UPDATE T SET b = b + 5 WHERE b < (SELECT MAX(T2.b) FROM T T2 WHERE T2.a = T.a)", 0, false,
       "1/10/1/6;2/20/2/7;3/30/0/8;4/40/1/4;5/50/2/5;6/60/0/6", nullptr},
      {"DELETE FROM T WHERE (SELECT COUNT(*) FROM T T2 WHERE T2.a = T.a) > 1", 0, false, "", nullptr},
  };
  for (const STCas& st : tab) Verifie(st);
}

// A SET list that reads the updated table through a view's sub-query
// reads it as before the statement too (V: T's rows of a = 1, b 1 and 4);
// a SET list of the record's own values writes each record once, even
// when it moves the record in the key the rows are walked by (the unique
// keys id and k, the key a with duplicates) or in no key at all (b).
TEST_F(CRequeteManagerModificationsTest, AnUpdateWritesEachRowOnceWhateverItsSetListReads) {
  const STCas tab[] = {
      {"UPDATE T SET b = (SELECT SUM(V.b) FROM V) + b WHERE a = 1", 0, false,
       "1/10/1/6;2/20/2/2;3/30/0/3;4/40/1/9;5/50/2/5;6/60/0/6", nullptr},
      {"UPDATE T SET k = k + 1 WHERE k > 0", 0, false, "1/11/1/1;2/21/2/2;3/31/0/3;4/41/1/4;5/51/2/5;6/61/0/6",
       nullptr},
      {"UPDATE T SET k = k + 1", 0, false, "1/11/1/1;2/21/2/2;3/31/0/3;4/41/1/4;5/51/2/5;6/61/0/6", nullptr},
      {"UPDATE T SET id = id + 10 WHERE id >= 1", 0, false,
       "11/10/1/1;12/20/2/2;13/30/0/3;14/40/1/4;15/50/2/5;16/60/0/6", nullptr},
      {"UPDATE T SET a = a + 1 WHERE a >= 0", 0, false, "1/10/2/1;2/20/3/2;3/30/1/3;4/40/2/4;5/50/3/5;6/60/1/6",
       nullptr},
      {"UPDATE T SET b = b + 1 WHERE b > 0", 0, false, "1/10/1/2;2/20/2/3;3/30/0/4;4/40/1/5;5/50/2/6;6/60/0/7",
       nullptr},
      {"UPDATE T SET b = b + 1 WHERE b > 0", kDIRECT, false,
       "1/10/1/2;2/20/2/3;3/30/0/4;4/40/1/5;5/50/2/6;6/60/0/7", nullptr},
      {"UPDATE T SET k = k + 1 WHERE k > 0", kDIRECT, false,
       "1/11/1/1;2/21/2/2;3/31/0/3;4/41/1/4;5/51/2/5;6/61/0/6", nullptr},
  };
  for (const STCas& st : tab) Verifie(st);
}

// A view named in a sub-query of a condition or of a SET list is read by
// its code, as in a FROM list: V holds T's rows of a = 1 (ids 1 and 4, k 10
// and 40).
TEST_F(CRequeteManagerModificationsTest, AViewInASubQueryOfAConditionOrASetListReadsItsRows) {
  const char* pszT = "1/10/1/1;2/20/2/2;3/30/0/3;4/40/1/4;5/50/2/5;6/60/0/6";
  const STCas tab[] = {
      {"DELETE FROM U WHERE tid IN (SELECT id FROM V)", 0, false, pszT, "2/2/200;3/2/300;4/5/400"},
      {"DELETE FROM U WHERE EXISTS (SELECT * FROM V WHERE V.id = U.tid)", 0, false, pszT,
       "2/2/200;3/2/300;4/5/400"},
      {"UPDATE U SET v = (SELECT MAX(k) FROM V)", 0, false, pszT, "1/1/40;2/2/40;3/2/40;4/5/40"},
      {"UPDATE U SET v = 7 WHERE tid NOT IN (SELECT id FROM V)", 0, false, pszT, "1/1/100;2/2/7;3/2/7;4/5/7"},
      {"INSERT INTO U (uid, tid, v) SELECT id + 10, k, b FROM T WHERE id IN (SELECT id FROM V WHERE k > 10)", 0,
       false, pszT, "1/1/100;14/40/4;2/2/200;3/2/300;4/5/400"},
  };
  for (const STCas& st : tab) Verifie(st);
}

// UPDATE and DELETE through a view of one table write that table's rows
// that the view shows and the statement's condition keeps, its columns
// through the view's names; a computed column, a view over a join or an
// aggregate is refused, nothing written. V holds T's rows of a = 1 (ids 1
// and 4), W those of a = 2 (ids 2 and 5) under the names n, c (b + 1), b;
// S those of a = 0 (ids 3 and 6), N V's of b > 1 (id 4).
TEST_F(CRequeteManagerModificationsTest, AnUpdateOrDeleteThroughAViewWritesTheRowsItShows) {
  const char* pszT = "1/10/1/1;2/20/2/2;3/30/0/3;4/40/1/4;5/50/2/5;6/60/0/6";
  const STCas tab[] = {
      {"DELETE FROM V WHERE b > 2", 0, false, "1/10/1/1;2/20/2/2;3/30/0/3;5/50/2/5;6/60/0/6", nullptr},
      {"DELETE FROM V", 0, false, "2/20/2/2;3/30/0/3;5/50/2/5;6/60/0/6", nullptr},
      {"DELETE FROM V WHERE V.id = 1 OR k = 40", 0, false, "2/20/2/2;3/30/0/3;5/50/2/5;6/60/0/6", nullptr},
      {"DELETE FROM V WHERE id = 2", 0, false, pszT, nullptr},
      {"UPDATE V SET b = b + 100 WHERE k < 40", 0, false,
       "1/10/1/101;2/20/2/2;3/30/0/3;4/40/1/4;5/50/2/5;6/60/0/6", nullptr},
      {"UPDATE V SET b = 0", 0, false, "1/10/1/0;2/20/2/2;3/30/0/3;4/40/1/0;5/50/2/5;6/60/0/6", nullptr},
      {"UPDATE V SET b = 7 WHERE id IN (SELECT tid FROM U)", 0, false,
       "1/10/1/7;2/20/2/2;3/30/0/3;4/40/1/4;5/50/2/5;6/60/0/6", nullptr},
      {"DELETE FROM V WHERE NOT EXISTS (SELECT * FROM U WHERE U.tid = V.id)", 0, false,
       "1/10/1/1;2/20/2/2;3/30/0/3;5/50/2/5;6/60/0/6", nullptr},
      {"UPDATE V x SET b = 9 WHERE x.k = 40", 0, false, "1/10/1/1;2/20/2/2;3/30/0/3;4/40/1/9;5/50/2/5;6/60/0/6",
       nullptr},
      {"DELETE FROM W WHERE EXISTS (SELECT * FROM U WHERE U.tid = W.b)", 0, false,
       "1/10/1/1;3/30/0/3;4/40/1/4;6/60/0/6", nullptr},
      // Through the names of W: n is id, c is b + 1.
      {"UPDATE W SET b = n * 10 WHERE c > 4", 0, false,
       "1/10/1/1;2/20/2/2;3/30/0/3;4/40/1/4;5/50/2/50;6/60/0/6", nullptr},
      {"DELETE FROM W WHERE c = 3", 0, false, "1/10/1/1;3/30/0/3;4/40/1/4;5/50/2/5;6/60/0/6", nullptr},
      {"UPDATE W SET n = n + 10 WHERE b = 5", 0, false, "1/10/1/1;15/50/2/5;2/20/2/2;3/30/0/3;4/40/1/4;6/60/0/6",
       nullptr},
      {"UPDATE W SET b = c WHERE W.n = 2", 0, false, "1/10/1/1;2/20/2/3;3/30/0/3;4/40/1/4;5/50/2/5;6/60/0/6",
       nullptr},
      // Through a star (ids 3 and 6), through a view of V (id 4).
      {"DELETE FROM S WHERE b > 3", 0, false, "1/10/1/1;2/20/2/2;3/30/0/3;4/40/1/4;5/50/2/5", nullptr},
      {"UPDATE S SET b = a + k", 0, false, "1/10/1/1;2/20/2/2;3/30/0/30;4/40/1/4;5/50/2/5;6/60/0/60", nullptr},
      {"UPDATE N SET b = 0", 0, false, "1/10/1/1;2/20/2/2;3/30/0/3;4/40/1/0;5/50/2/5;6/60/0/6", nullptr},
      {"DELETE FROM N WHERE id > 0", 0, false, "1/10/1/1;2/20/2/2;3/30/0/3;5/50/2/5;6/60/0/6", nullptr},
      {"UPDATE N SET k = 0", 0, true, pszT, nullptr},
      // A column of the table that the view does not show; a computed one
      // written; views over a join and over an aggregate.
      {"DELETE FROM V WHERE a = 1", 0, true, pszT, nullptr},
      {"UPDATE V SET a = 5", 0, true, pszT, nullptr},
      {"UPDATE W SET c = 0 WHERE n = 2", 0, true, pszT, nullptr},
      {"UPDATE J SET v = 0 WHERE id = 1", 0, true, pszT, nullptr},
      {"DELETE FROM J WHERE id = 1", 0, true, pszT, nullptr},
      {"DELETE FROM G WHERE a = 1", 0, true, pszT, nullptr},
  };
  for (const STCas& st : tab) Verifie(st);
  // A computed column written is refused with the view's error.
  ASSERT_NO_FATAL_FAILURE(Ouvre(kT));
  const std::string s = sExecute("UPDATE W SET c = 0 WHERE n = 2", 0);
  EXPECT_NE(s.find("Rows cannot be written through the view W."), std::string::npos) << s;
}

// An alias on the UPDATE's target names its columns in the SET values, the
// condition and a correlated sub-query of either; through a view, the
// view's name does.
TEST_F(CRequeteManagerModificationsTest, AnUpdatesTargetAliasNamesItsColumns) {
  const STCas tab[] = {
      {"UPDATE T x SET b = b + 1", 0, false, "1/10/1/2;2/20/2/3;3/30/0/4;4/40/1/5;5/50/2/6;6/60/0/7", nullptr},
      {"UPDATE T x SET b = b + x.a WHERE x.a = 1", 0, false,
       "1/10/1/2;2/20/2/2;3/30/0/3;4/40/1/5;5/50/2/5;6/60/0/6", nullptr},
      {"UPDATE T AS x SET b = k WHERE b > 4", 0, false, "1/10/1/1;2/20/2/2;3/30/0/3;4/40/1/4;5/50/2/50;6/60/0/60",
       nullptr},
      {"UPDATE T x SET b = b * 0 WHERE EXISTS (SELECT * FROM U WHERE U.tid = x.id)", 0, false,
       "1/10/1/0;2/20/2/0;3/30/0/3;4/40/1/4;5/50/2/0;6/60/0/6", nullptr},
      {"UPDATE T x SET b = (SELECT MAX(v) FROM U WHERE U.tid = x.id) WHERE b < 3", 0, false,
       "1/10/1/100;2/20/2/300;3/30/0/3;4/40/1/4;5/50/2/5;6/60/0/6", nullptr},
      {"UPDATE V SET b = 0 WHERE EXISTS (SELECT * FROM U WHERE U.tid = V.id)", 0, false,
       "1/10/1/0;2/20/2/2;3/30/0/3;4/40/1/4;5/50/2/5;6/60/0/6", nullptr},
      {"UPDATE V x SET b = b * 2", 0, false, "1/10/1/2;2/20/2/2;3/30/0/3;4/40/1/8;5/50/2/5;6/60/0/6", nullptr},
  };
  for (const STCas& st : tab) Verifie(st);
}

// A table's relation to itself: a key changed by an UPDATE goes to the
// records that name it, and a record the cascade changed, met later by
// the same statement, is written from what it holds then, whichever road
// the SET list takes (each record as computed, or every image first). A
// DELETE's cascade deletes the children, also those the statement would
// delete itself. The statement's own transaction keeps the relation's
// rules (0x40000); without it the statement writes the rows alone.
TEST_F(CRequeteManagerModificationsTest, ASelfRelationsCascadeReachesTheRecordsTheStatementMeetsLater) {
  const Lignes kP = {{1, 0, 5}, {2, 1, 6}, {3, 2, 7}, {4, 0, 8}};
  const struct {
    const char* pszTexte;
    bool bRegles;     // under the statement's own transaction
    const char* pszP;  // "id/parent/v" sorted as text
  } tab[] = {
      {"UPDATE P SET id = id + 10", true, "11/0/5;12/11/6;13/12/7;14/0/8"},
      {"UPDATE P SET id = ABS(id) + 10", true, "11/0/5;12/11/6;13/12/7;14/0/8"},
      {"UPDATE P SET id = (SELECT MAX(id) FROM P) + id", true, "5/0/5;6/5/6;7/6/7;8/0/8"},
      {"UPDATE P SET id = id + 10 WHERE id >= 2", true, "1/0/5;12/1/6;13/12/7;14/0/8"},
      {"UPDATE P SET id = ABS(id) + 10, v = v + 1 WHERE id < 4", true, "11/0/6;12/11/7;13/12/8;4/0/8"},
      {"UPDATE P SET v = ABS(v) * 2 WHERE parent > 0", true, "1/0/5;2/1/12;3/2/14;4/0/8"},
      {"UPDATE P SET id = id + 10", false, "11/0/5;12/1/6;13/2/7;14/0/8"},
      {"UPDATE P SET id = ABS(id) + 10", false, "11/0/5;12/1/6;13/2/7;14/0/8"},
      {"DELETE FROM P WHERE id = 1", true, "4/0/8"},
      {"DELETE FROM P WHERE id <= 2", true, "4/0/8"},
      {"DELETE FROM P WHERE id <= 2", false, "3/2/7;4/0/8"},
  };
  for (const auto& c : tab) {
    for (const int nVersion : {0, kVERSION_1, kVERSION_0}) {
      const int nMode = nVersion | (c.bRegles ? kTRANSACTION : 0);
      SCOPED_TRACE(testing::Message() << c.pszTexte << " mode 0x" << std::hex << nMode);
      ASSERT_NO_FATAL_FAILURE(Ouvre(kT));
      ASSERT_NO_FATAL_FAILURE(Ecrit(L"P", {L"id", L"parent", L"v"}, kP));
      EXPECT_EQ(sExecute(c.pszTexte, nMode), "");
      EXPECT_EQ(sLignes(L"P", {L"id", L"parent", L"v"}), c.pszP);
    }
  }
}

// A NULL that INSERT ... SELECT copies from a column is written as a NULL
// of VALUES is: refused by an item that takes none (T's, nothing written),
// kept by one that does (Z's); a value beside it is copied as it is.
TEST_F(CRequeteManagerModificationsTest, AnInsertsSourceColumnHoldingNullIsRefusedWhereNullIsNot) {
  constexpr int kNUL = -1;  // Z's za read back as NULL
  const char* pszT = "1/10/1/1;2/20/2/2;3/30/0/3;4/40/1/4;5/50/2/5;6/60/0/6";
  const struct {
    const char* pszTexte;
    bool bErreur;
    const char* pszT;
    const char* pszZ;
  } tab[] = {
      {"INSERT INTO T (id, k, a, b) SELECT zid + 10, zid + 100, za, 0 FROM Z WHERE zid = 1", true, pszT, "1/N;2/7"},
      {"INSERT INTO T (id, k, a, b) SELECT zid + 10, zid + 100, 0, za FROM Z", true, pszT, "1/N;2/7"},
      {"INSERT INTO T (id, k, a, b) SELECT zid + 10, zid + 100, za + 0, 0 FROM Z WHERE zid = 1", true, pszT,
       "1/N;2/7"},
      {"INSERT INTO T (id, k, a, b) VALUES (11, 101, NULL, 0)", true, pszT, "1/N;2/7"},
      {"INSERT INTO T (id, k, a, b) SELECT zid + 10, zid + 100, za, 0 FROM Z WHERE zid = 2", false,
       "1/10/1/1;12/102/7/0;2/20/2/2;3/30/0/3;4/40/1/4;5/50/2/5;6/60/0/6", "1/N;2/7"},
      {"INSERT INTO Z (zid, za) SELECT zid + 10, za FROM Z", false, pszT, "1/N;11/N;12/7;2/7"},
  };
  for (const auto& st : tab) {
    for (const int nVersion : {0, kVERSION_1, kVERSION_0}) {
      SCOPED_TRACE(testing::Message() << st.pszTexte << " mode 0x" << std::hex << (nVersion | kTRANSACTION));
      ASSERT_NO_FATAL_FAILURE(Ouvre(kT));
      {
        _CXErrorModule28 clErreur;
        IDataAccess* pi = Acces(L"Z");
        ASSERT_NE(pi, nullptr);
        for (const int n : {1, 2}) {
          CAny cl = AnyEntier32(n);
          pi->piGetItemData(L"zid")->xSetValue(&cl, 0, 0);
          cl = AnyEntier32(n == 1 ? 0 : 7);
          cl.SetNull(n == 1);
          pi->piGetItemData(L"za")->xSetValue(&cl, 0, 0);
          pi->xHAjoute(0, nullptr, nullptr);
        }
        m_piTM->CloseDataAccess(pi);
      }
      const std::string sErreur = sExecute(st.pszTexte, nVersion | kTRANSACTION);
      EXPECT_EQ(!sErreur.empty(), st.bErreur) << sErreur;
      if (st.bErreur) EXPECT_NE(sErreur.find("null"), std::string::npos) << sErreur;
      EXPECT_EQ(sLignes(L"T", {L"id", L"k", L"a", L"b"}), st.pszT);
      std::vector<std::string> tabZ;
      IDataAccess* pi = Acces(L"Z");
      ASSERT_NE(pi, nullptr);
      for (pi->xParseFirst(nullptr, 1); !pi->bGetHEnDehors(); pi->xParseNext(nullptr, 1, 1)) {
        CAny clId, clA;
        pi->piGetItemData(L"zid")->xGetValue(&clId, 0, 0);
        pi->piGetItemData(L"za")->xGetValue(&clA, 0, 0);
        int nId = 0, nA = kNUL;
        clId.nGetINT(&nId);
        if (!clA.bEstNull()) clA.nGetINT(&nA);
        tabZ.push_back(std::to_string(nId) + "/" + (clA.bEstNull() ? std::string("N") : std::to_string(nA)));
      }
      m_piTM->CloseDataAccess(pi);
      std::sort(tabZ.begin(), tabZ.end());
      std::string sZ;
      for (const std::string& s : tabZ) sZ += (sZ.empty() ? "" : ";") + s;
      EXPECT_EQ(sZ, st.pszZ);
    }
  }
}

// A sub-query of a condition is read whole under the direct browse (mode
// 0x08) too: the rows it gives are weighed, none lost.
TEST_F(CRequeteManagerModificationsTest, AConditionsSubQueryGivesItsRowsUnderTheDirectBrowse) {
  const char* pszSans125 = "3/30/0/3;4/40/1/4;6/60/0/6";
  const STCas tab[] = {
      {"DELETE FROM T WHERE id IN (SELECT tid FROM U)", kDIRECT, false, pszSans125, nullptr},
      {"DELETE FROM T WHERE EXISTS (SELECT * FROM U WHERE U.tid = T.id)", kDIRECT, false, pszSans125, nullptr},
      {"UPDATE T SET b = 9 WHERE id IN (SELECT tid FROM U)", kDIRECT, false,
       "1/10/1/9;2/20/2/9;3/30/0/3;4/40/1/4;5/50/2/9;6/60/0/6", nullptr},
      {"UPDATE T SET b = 9 WHERE id NOT IN (SELECT tid FROM U WHERE v > 100)", kDIRECT, false,
       "1/10/1/9;2/20/2/2;3/30/0/9;4/40/1/9;5/50/2/5;6/60/0/9", nullptr},
      // Guards: the same without a sub-query, and without the direct browse.
      {"DELETE FROM T WHERE id IN (1, 2, 5)", kDIRECT, false, pszSans125, nullptr},
      {"DELETE FROM T WHERE id IN (SELECT tid FROM U)", 0, false, pszSans125, nullptr},
  };
  for (const STCas& st : tab) Verifie(st);
  // A SELECT's rows likewise, a correlated sub-query's under every version.
  for (const char* psz : {"SELECT id FROM T WHERE id IN (SELECT tid FROM U)",
                          "SELECT id FROM T WHERE EXISTS (SELECT * FROM U WHERE U.tid = T.id)",
                          "SELECT id FROM T WHERE (SELECT COUNT(*) FROM U WHERE U.tid = T.id) > 0",
                          "SELECT id FROM T WHERE id IN (SELECT tid FROM U WHERE U.tid = T.id)"}) {
    for (const int nVersion : {0, kVERSION_1, kVERSION_0}) {
      SCOPED_TRACE(testing::Message() << psz << " mode 0x" << std::hex << (nVersion | kDIRECT));
      ASSERT_NO_FATAL_FAILURE(Ouvre(kT));
      auto* pcl = static_cast<IRequeteManager*>(new CRequeteManager());
      _CXErrorModule28 clErreur;
      const std::string s = psz;
      IDataAccess* pi = pcl->piGetDataAccess(&clErreur, L"R", nVersion | kDIRECT, CCompatAnsiUnicode::Unicode, m_piTM,
                                             CXYString<wchar_t>(std::wstring(s.begin(), s.end()).c_str()), nullptr,
                                             nullptr);
      pcl->Release();
      ASSERT_NE(pi, nullptr);
      std::vector<int> tabId;
      for (pi->xParseFirst(nullptr, 1); !pi->bGetHEnDehors(); pi->xParseNext(nullptr, 1, 1)) {
        CAny cl;
        pi->piGetItemData(L"id")->xGetValue(&cl, 0, 0);
        int n = 0;
        cl.nGetINT(&n);
        tabId.push_back(n);
      }
      pi->dwRelease();
      std::sort(tabId.begin(), tabId.end());
      EXPECT_EQ(tabId, (std::vector<int>{1, 2, 5}));
      EXPECT_EQ(clErreur.nGetUserErrorCode(), 0u);
    }
  }
}

// A sub-query's NULL counts in IN, NOT IN, ANY and ALL wherever it stands
// among its values, also beside a 0 (the value a NULL's key holds): T's a
// 0, 1, 2 (ids 3, 6; 1, 4; 2, 5), b the id.
TEST_F(CRequeteManagerModificationsTest, ASubQuerysNullBesideAZeroCountsInItsComparisons) {
  constexpr int kNUL = -1;
  const char* pszT = "1/10/1/1;2/20/2/2;3/30/0/3;4/40/1/4;5/50/2/5;6/60/0/6";
  const char* pszSans0 = "1/10/1/1;2/20/2/2;4/40/1/4;5/50/2/5";
  const char* pszSeuls0 = "3/30/0/3;6/60/0/6";
  const struct {
    std::vector<int> tabZ;  // za of Z's records 1, 2 ...
    const char* pszTexte;
    const char* pszT;
  } tab[] = {
      // NOT IN over a NULL: never true.
      {{0, 0, kNUL, 2, 8}, "DELETE FROM T WHERE a NOT IN (SELECT za FROM Z)", pszT},
      {{0, kNUL}, "DELETE FROM T WHERE b NOT IN (SELECT za FROM Z)", pszT},
      {{kNUL, 0}, "DELETE FROM T WHERE b NOT IN (SELECT za FROM Z)", pszT},
      {{0, 0, 2, 8}, "DELETE FROM T WHERE a NOT IN (SELECT za FROM Z)", "2/20/2/2;3/30/0/3;5/50/2/5;6/60/0/6"},
      {{kNUL, 0}, "DELETE FROM T WHERE a NOT IN (SELECT za FROM Z WHERE zid = 2)", pszSeuls0},
      // IN finds the 0 behind a NULL.
      {{kNUL, 0}, "DELETE FROM T WHERE a IN (SELECT za FROM Z)", pszSans0},
      {{0, kNUL}, "DELETE FROM T WHERE a IN (SELECT za FROM Z)", pszSans0},
      // > ANY reads the 0 behind the NULL; = ALL and <> ALL are unknown
      // or false over it.
      {{kNUL, 0}, "DELETE FROM T WHERE a > ANY (SELECT za FROM Z)", pszSeuls0},
      {{kNUL, 0}, "DELETE FROM T WHERE a = ALL (SELECT za FROM Z)", pszT},
      {{kNUL, 0}, "DELETE FROM T WHERE a <> ALL (SELECT za FROM Z)", pszT},
      {{kNUL, 0}, "UPDATE T SET b = 9 WHERE a < ALL (SELECT za FROM Z WHERE zid > 1)", pszT},
      {{kNUL, 0, 5}, "UPDATE T SET b = 9 WHERE a >= ALL (SELECT za FROM Z WHERE zid < 3)",
       "1/10/1/1;2/20/2/2;3/30/0/3;4/40/1/4;5/50/2/5;6/60/0/6"},
  };
  for (const auto& st : tab) {
    for (const int nVersion : {0, kVERSION_1, kVERSION_0}) {
      SCOPED_TRACE(testing::Message() << st.pszTexte << " Z " << st.tabZ.size() << " mode 0x" << std::hex
                                      << (nVersion | kTRANSACTION));
      ASSERT_NO_FATAL_FAILURE(Ouvre(kT));
      IDataAccess* pi = Acces(L"Z");
      ASSERT_NE(pi, nullptr);
      int nId = 0;
      for (const int n : st.tabZ) {
        CAny cl = AnyEntier32(++nId);
        pi->piGetItemData(L"zid")->xSetValue(&cl, 0, 0);
        cl = AnyEntier32(n == kNUL ? 0 : n);
        cl.SetNull(n == kNUL);
        pi->piGetItemData(L"za")->xSetValue(&cl, 0, 0);
        pi->xHAjoute(0, nullptr, nullptr);
      }
      m_piTM->CloseDataAccess(pi);
      EXPECT_EQ(sExecute(st.pszTexte, nVersion | kTRANSACTION), "");
      EXPECT_EQ(sLignes(L"T", {L"id", L"k", L"a", L"b"}), st.pszT);
    }
  }
}

}  // namespace
}  // namespace vj::test
