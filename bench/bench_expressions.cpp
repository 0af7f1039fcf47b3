// The SQL library's expression nodes evaluated row by row beside SQLite 3
// (in memory, prepared statements) over the same 1M seeded rows: id
// (integer), x (real), s (8-bit text, NULL one row in ten), u (Unicode
// text). Our side sets each row's values in the column leaves, evaluates
// the condition and counts the rows it keeps; SQLite counts with
// SELECT count(*) FROM t WHERE <condition>. Both counts must agree.
//
// The cases: a bare read, x > 500.5 AND id < 900000, CAST(x AS INTEGER) =
// 7, s LIKE '%abc%', u LIKE '%ele%', s IS NULL, CASE WHEN x > 500.5 THEN 1
// ELSE 0 END = 1 (checked first, so that its constants are folded),
// ROUND(x * 1.1, 2) > 100, ABS(x - 500) < 10, and the string functions
// UPPER(SUBSTR(s, 2, 5)) = 'BCDEF', LENGTH(TRIM(s)) > 10, INSTR(s, 'ab') > 0
// and REPLACE(s, 'a', 'b') = s (their constant counts folded when they are
// built). One run, both times and the ratio (ours / SQLite), without a goal.
//
//   taskset -c 2 build/rel/bench/bench_expressions
#include <sqlite3.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchMesure.h"
#include "db/items/CInfoType.h"
#include "sql/expressions/COpBetween.h"
#include "sql/expressions/COpExpression.h"
#include "sql/expressions/COpIn.h"
#include "sql/expressions/COpLike.h"
#include "sql/expressions/COpLitteral.h"
#include "sql/expressions/COpNull.h"
#include "sql/expressions/CCorrecteurSql.h"
#include "sql/functions/CFonctionCast.h"
#include "sql/functions/CFonctionChaineExtraction.h"
#include "sql/functions/CFonctionChaineModifCaseReverse.h"
#include "sql/functions/CFonctionChaineTaillePosition.h"
#include "sql/functions/CFonctionMath.h"
#include "sql/functions/CFonctionMulti.h"
#include "sql/functions/CParameterList.h"
#include "sql/module/CGestionErreur.h"
#include "sql/manager/CSQLManager.h"
#include "tests/support/ArbresSQL.h"

namespace {

using namespace vj;

// Row count shared by the generated rows, the value vectors, each timed round and the per-row
// figure printed. Ids run from 0 to kLIGNES - 1, which the conditions on id depend on: id < 900000
// cuts inside that range, and the 50 listed ids all exist.
constexpr int kLIGNES = 1000000;
// Codes given to the function nodes to choose the function, since one class serves several:
// CFonctionMath takes kROUND or kABS, and CFonctionChaineExtraction takes kSUBSTR, kTRIM or
// kREPLACE. A code handed to the wrong class, or out of step with the library's own numbering,
// would measure something else than the SQL text beside it.
constexpr eOPEXPRESSION kCASE_RECHERCHE = 107, kROUND = 59, kABS = 61, kUPPER = 45, kSUBSTR = 50, kLENGTH = 54,
                        kINSTR = 56, kTRIM = 80, kREPLACE = 84;

// One source row, from which both the SQLite table and our CAny values are filled. When bSNull is
// set, s still holds its generated text, so each side has to look at the flag before using s.
struct STLigne {
  int nId;
  double dX;
  bool bSNull;
  std::string s;
  std::wstring u;
};

// Builds the rows from one generator with a fixed seed, so a given standard library gives the same
// data at each run. The draws share that generator: adding, removing or reordering one changes the
// rows that follow, and with them the counts and times.
std::vector<STLigne> Lignes() {
  std::mt19937 gen(144);
  std::uniform_real_distribution<double> x(0, 1000);
  const char* kMots[] = {"abc", "xyz", "ele", "qrs", "mno", "tuv"};
  std::vector<STLigne> tab(kLIGNES);
  for (int i = 0; i < kLIGNES; ++i) {
    STLigne& st = tab[static_cast<std::size_t>(i)];
    st.nId = i;
    // Every 97th row gets 7.25 so that CAST(x AS INTEGER) = 7 finds a known share of rows: at
    // least 10,310 of the million, from i = 0 to i = 999,973. Random values alone would fall in 7
    // to 8 about once in a thousand.
    st.dX = i % 97 == 0 ? 7.25 : x(gen);
    st.bSNull = gen() % 10 == 0;
    // Two three-letter words and a number from 0 to 999 give 7 to 9 characters, for example
    // abcxyz42.
    st.s = std::string(kMots[gen() % 6]) + kMots[gen() % 6] + std::to_string(gen() % 1000);
    const std::string sU = std::string(kMots[gen() % 6]) + kMots[gen() % 6];
    // Widening byte by byte is enough here because the words are plain ASCII.
    st.u = std::wstring(sU.begin(), sU.end());
    // About one row in seven ends in an accented word that matches '%ele%' only once accents are
    // folded, so the two sides agree on these rows only if both fold them.
    if (gen() % 7 == 0) st.u += L"\u00e9l\u00e8ve";
  }
  return tab;
}

// Runs a statement that returns no rows of interest and ends the process on failure, so the set-up
// code needs no check after each call. SQLite may leave the message null, hence the "?" in its
// place.
void Sql(sqlite3* p, const char* psz) {
  char* pszErr = nullptr;
  if (sqlite3_exec(p, psz, nullptr, nullptr, &pszErr) != SQLITE_OK) {
    std::fprintf(stderr, "sqlite: %s\n", pszErr != nullptr ? pszErr : "?");
    std::exit(1);
  }
}

// SQLite's LIKE folds only ASCII case: its Unicode column is compared
// through a function that folds accents and case as ours does, so that
// both answer the same rows.
void Sans(sqlite3_context* pCtx, int, sqlite3_value** ppArgs) {
  // The text pointer is null for an SQL NULL, and the answer is then NULL too, so the condition
  // drops the row.
  const unsigned char* p = sqlite3_value_text(ppArgs[0]);
  if (p == nullptr) return sqlite3_result_null(pCtx);
  std::string s;
  for (; *p != 0; ++p) {
    // Both letters take two bytes in UTF-8 with the same first one. Reading p[1] stays inside the
    // text, as the terminating zero follows the last byte. The inner ++p steps over the second
    // byte and the loop's own over the first: C3 A9 6C becomes "el".
    if (*p == 0xC3 && (p[1] == 0xA9 || p[1] == 0xA8)) {  // é è
      s.push_back('e');
      ++p;
    } else {
      s.push_back(static_cast<char>(*p));
    }
  }
  // SQLITE_TRANSIENT makes SQLite copy the text before s is destroyed on return.
  sqlite3_result_text(pCtx, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

}  // namespace

int main() {
  test::CMachineCalculTest clMachine;
  test::CQBUtilMoteur clUtil;
  // The helper answers null on success and a reason otherwise. The expression nodes are built only
  // after this has succeeded.
  if (const char* pszEchec = test::pszLieMachineEtUtilMoteur(clMachine, clUtil)) {
    std::fprintf(stderr, "%s\n", pszEchec);
    return 1;
  }
  // Must outlive the insertions: the s column is bound to the strings held here without a copy.
  const std::vector<STLigne> tab = Lignes();

  sqlite3* pDb = nullptr;
  sqlite3_open(":memory:", &pDb);
  // Registered for UTF-8, the encoding Sans decodes by hand, and before the statement that calls
  // sans(u) is prepared, since preparing resolves function names.
  sqlite3_create_function(pDb, "sans", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, Sans, nullptr, nullptr);
  Sql(pDb, "CREATE TABLE t(id INTEGER, x REAL, s TEXT, u TEXT)");
  // One transaction around all the insertions spares SQLite a commit per row.
  Sql(pDb, "BEGIN");
  sqlite3_stmt* pIns = nullptr;
  sqlite3_prepare_v2(pDb, "INSERT INTO t VALUES(?, ?, ?, ?)", -1, &pIns, nullptr);
  for (const STLigne& st : tab) {
    sqlite3_bind_int(pIns, 1, st.nId);
    sqlite3_bind_double(pIns, 2, st.dX);
    // sqlite3_reset keeps the earlier bindings, so a null has to be bound explicitly; otherwise
    // the row would take the text of the one before.
    if (st.bSNull)
      sqlite3_bind_null(pIns, 3);
    else
      sqlite3_bind_text(pIns, 3, st.s.c_str(), static_cast<int>(st.s.size()), SQLITE_STATIC);
    // Encodes u as UTF-8 by hand, with one or two bytes a character, which covers code points up
    // to 0x7FF and so the two accented letters used. For U+00E9: 0xC0 | 3 gives C3, and 0x80 |
    // 0x29 gives A9, the pair Sans looks for.
    std::string sU;
    for (wchar_t c : st.u) {
      if (c < 0x80) {
        sU.push_back(static_cast<char>(c));
      } else {
        sU.push_back(static_cast<char>(0xC0 | (c >> 6)));
        sU.push_back(static_cast<char>(0x80 | (c & 0x3F)));
      }
    }
    // Copied by SQLite, unlike s above, because sU dies at the end of this turn while the
    // statement still holds its binding.
    sqlite3_bind_text(pIns, 4, sU.c_str(), static_cast<int>(sU.size()), SQLITE_TRANSIENT);
    sqlite3_step(pIns);
    sqlite3_reset(pIns);
  }
  sqlite3_finalize(pIns);
  Sql(pDb, "COMMIT");

  // Our rows: each column's values prepared once, as a record holds them.
  test::CCommandeScriptee clCommande;
  // Making the CAny values here keeps their construction out of the timed rounds, which then only
  // assign them to the leaves. Index n is the same row in all four vectors.
  std::vector<CAny> tabId, tabX, tabS, tabU;
  tabId.reserve(kLIGNES), tabX.reserve(kLIGNES), tabS.reserve(kLIGNES), tabU.reserve(kLIGNES);
  for (const STLigne& st : tab) {
    tabId.push_back(test::AnyEntier32(st.nId));
    tabX.push_back(test::AnyNatif(12, &st.dX));
    CAny clS = test::AnyTexte(CXYString<char>(st.s.c_str()));
    if (st.bSNull) clS.SetNull(true);
    tabS.push_back(clS);
    tabU.push_back(test::AnyTexte(st.u.c_str()));
  }
  auto* pclId = new test::COpColonneTest(L"T.ID", 5, 0, 0, &clCommande);
  auto* pclX = new test::COpColonneTest(L"T.X", 7, 0, 1, &clCommande);
  auto* pclS = new test::COpColonneTest(L"T.S", 2, 0, 2, &clCommande);
  auto* pclU = new test::COpColonneTest(L"T.U", 39, 0, 3, &clCommande);
  // The four leaves are shared by the trees of many cases and written to directly for each row.
  // main therefore holds a reference of its own to each, given back after the last case, so that
  // releasing one tree does not take away a leaf the next one reads.
  for (COpExpression* pcl : {static_cast<COpExpression*>(pclId), static_cast<COpExpression*>(pclX),
                             static_cast<COpExpression*>(pclS), static_cast<COpExpression*>(pclU)})
    pcl->dwAddRef();
  // Makes a new literal node with its own copy of the value at each call, so no two trees share a
  // constant.
  const auto Lit = [&](const CAny& cl) {
    auto* pcl = new COpLitteral(new CAny(cl), 0);
    pcl->SetRequete(&clCommande);
    return pcl;
  };
  // Named variables because AnyNatif takes the address of the value.
  const double d5005 = 500.5;
  const double d11 = 1.1;
  // The order of the list is the meaning of the CASE: condition, value when true, value otherwise.
  // For x = 600 the node gives 1, and the comparison with 1 keeps the row; for x = 400 it gives 0
  // and the row is dropped.
  auto* pclListe = new CParameterList();
  pclListe->AddParameter(new COpExpression(op::kSUPERIEUR, pclX, Lit(test::AnyNatif(12, &d5005)), &clCommande));
  pclListe->AddParameter(Lit(test::AnyEntier32(1)));
  pclListe->AddParameter(Lit(test::AnyEntier32(0)));
  auto* pclCase = new COpExpression(op::kEGAL, new CFonctionMulti(kCASE_RECHERCHE, pclListe, &clCommande),
                                    Lit(test::AnyEntier32(1)), &clCommande);
  // One case: our tree and the SQL that must count the same rows. A null pcl marks the bare read,
  // which has no condition. pszSql is a bare pointer, so its text must live until the case has
  // run.
  struct STCas {
    const char* pszNom;
    COpExpression* pcl;
    const char* pszSql;
  };
  std::vector<STCas> tabCas = {
      {"bare read", nullptr, "SELECT count(x) FROM t"},
      {"x > 500.5 AND id < 900000",
       new COpExpression(op::kET, new COpExpression(op::kSUPERIEUR, pclX, Lit(test::AnyNatif(12, &d5005)), &clCommande),
                         new COpExpression(op::kINFERIEUR, pclId, Lit(test::AnyEntier32(900000)), &clCommande),
                         &clCommande),
       "SELECT count(*) FROM t WHERE x > 500.5 AND id < 900000"},
      {"CAST(x AS INTEGER) = 7",
       new COpExpression(op::kEGAL, new CFonctionCast(135, pclX, 5, 0, 0, &clCommande), Lit(test::AnyEntier32(7)),
                         &clCommande),
       "SELECT count(*) FROM t WHERE CAST(x AS INTEGER) = 7"},
      {"s LIKE '%abc%'", new COpLike(pclS, true, L"%abc%", &clCommande, false, op::kLIKE),
       "SELECT count(*) FROM t WHERE s LIKE '%abc%'"},
      {"u LIKE '%ele%'", new COpLike(pclU, true, L"%ele%", &clCommande, false, op::kLIKE),
       "SELECT count(*) FROM t WHERE sans(u) LIKE '%ele%'"},
      {"s IS NULL", new COpNull(pclS, false, &clCommande), "SELECT count(*) FROM t WHERE s IS NULL"},
      {"CASE WHEN x > 500.5 THEN 1 ELSE 0 END = 1", pclCase,
       "SELECT count(*) FROM t WHERE CASE WHEN x > 500.5 THEN 1 ELSE 0 END = 1"},
      {"ROUND(x * 1.1, 2) > 100",
       new COpExpression(op::kSUPERIEUR,
                         new CFonctionMath(kROUND,
                                           new COpExpression(op::kMULTIPLIE, pclX, Lit(test::AnyNatif(12, &d11)),
                                                             &clCommande),
                                           Lit(test::AnyEntier32(2)), &clCommande),
                         Lit(test::AnyEntier32(100)), &clCommande),
       "SELECT count(*) FROM t WHERE ROUND(x * 1.1, 2) > 100"},
      {"ABS(x - 500) < 10",
       new COpExpression(op::kINFERIEUR,
                         new CFonctionMath(kABS,
                                           new COpExpression(op::kMOINS, pclX, Lit(test::AnyEntier32(500)),
                                                             &clCommande),
                                           nullptr, &clCommande),
                         Lit(test::AnyEntier32(10)), &clCommande),
       "SELECT count(*) FROM t WHERE ABS(x - 500) < 10"},
      {"UPPER(SUBSTR(s, 2, 5)) = 'BCDEF'",
       new COpExpression(op::kEGAL,
                         new CFonctionChaineModifCaseReverse(
                             kUPPER,
                             new CFonctionChaineExtraction(kSUBSTR, pclS, Lit(test::AnyEntier32(2)),
                                                           Lit(test::AnyEntier32(5)), nullptr, &clCommande),
                             &clCommande),
                         Lit(test::AnyTexte(CXYString<char>("BCDEF"))), &clCommande),
       "SELECT count(*) FROM t WHERE upper(substr(s, 2, 5)) = 'BCDEF'"},
      {"LENGTH(TRIM(s)) > 10",
       new COpExpression(op::kSUPERIEUR,
                         new CFonctionChaineTaillePosition(
                             kLENGTH, new CFonctionChaineExtraction(kTRIM, pclS, nullptr, nullptr, nullptr, &clCommande),
                             nullptr, nullptr, nullptr, &clCommande),
                         Lit(test::AnyEntier32(10)), &clCommande),
       "SELECT count(*) FROM t WHERE length(trim(s)) > 10"},
      {"INSTR(s, 'ab') > 0",
       new COpExpression(op::kSUPERIEUR,
                         new CFonctionChaineTaillePosition(kINSTR, pclS, Lit(test::AnyTexte(CXYString<char>("ab"))),
                                                           nullptr, nullptr, &clCommande),
                         Lit(test::AnyEntier32(0)), &clCommande),
       "SELECT count(*) FROM t WHERE instr(s, 'ab') > 0"},
      {"REPLACE(s, 'a', 'b') = s",
       new COpExpression(op::kEGAL,
                         new CFonctionChaineExtraction(kREPLACE, pclS, Lit(test::AnyTexte(CXYString<char>("a"))),
                                                       Lit(test::AnyTexte(CXYString<char>("b"))), nullptr,
                                                       &clCommande),
                         pclS, &clCommande),
       "SELECT count(*) FROM t WHERE replace(s, 'a', 'b') = s"},
  };
  // The string functions' result types, as the check leaves them.
  for (std::size_t i = tabCas.size() - 4; i < tabCas.size(); ++i) test::TypeArbre(tabCas[i].pcl, &clCommande);
  {
    CSqlErreur clErreur(nullptr);
    CCorrecteurSql clCorrecteur(&clErreur);
    // The CASE condition and the two numeric ones, the last cases.
    for (std::size_t i = tabCas.size() - 3; i < tabCas.size(); ++i) {
      if (!tabCas[i].pcl->bVerifie(&clCorrecteur, 0)) {
        std::fprintf(stderr, "%s does not check: %ls\n", tabCas[i].pszNom, clErreur.pszGetMessage());
        return 1;
      }
    }
  }
  // The range, list and non-empty-text conditions: x BETWEEN 250 AND 750,
  // id IN of 50 values (every 20,000th id), s <> '', and the three joined;
  // checked, as a statement's conditions are before they run.
  const double d250 = 250, d750 = 750;
  // Builds a fresh tree at each call, as the condition is used twice: alone and inside the joined
  // case. SQL's BETWEEN includes both bounds.
  const auto Entre = [&] {
    auto* pcl = new COpBetween(pclX, Lit(test::AnyNatif(12, &d250)), Lit(test::AnyNatif(12, &d750)), 0);
    pcl->SetRequete(&clCommande);
    return pcl;
  };
  std::string sListe;
  // Fills the node and the SQL text in one loop so that both sides test the same 50 values: 0,
  // 20000, up to 980000. Ids being row numbers, this case should count 50 rows.
  const auto Liste = [&] {
    auto* pcl = new COpIn(pclId, 0, &clCommande);
    // Liste runs twice; without this the second call would append its values to the first list.
    sListe.clear();
    for (int k = 0; k < 50; ++k) {
      pcl->AjouteValeur(Lit(test::AnyEntier32(k * 20000)));
      sListe += (k > 0 ? ", " : "") + std::to_string(k * 20000);
    }
    return pcl;
  };
  const auto NonVide = [&] {
    return new COpExpression(op::kDIFFERENT, pclS, Lit(test::AnyTexte(CXYString<char>(""))), &clCommande);
  };
  // Called before the two texts below are made, since sListe is empty until Liste has run. Both
  // texts copy it, so the later call that rebuilds it leaves them unchanged.
  COpExpression* pclListeIn = Liste();
  const std::string sIn = "SELECT count(*) FROM t WHERE id IN (" + sListe + ")";
  const std::string sTrois = "SELECT count(*) FROM t WHERE x BETWEEN 250 AND 750 AND id IN (" + sListe +
                             ") AND s <> ''";
  tabCas.push_back({"x BETWEEN 250 AND 750", Entre(), "SELECT count(*) FROM t WHERE x BETWEEN 250 AND 750"});
  // The case keeps only the pointer from c_str(); sIn and sTrois are constant and live to the end
  // of main, so it stays valid through the measuring loop.
  tabCas.push_back({"id IN (50 values)", pclListeIn, sIn.c_str()});
  tabCas.push_back({"s <> ''", NonVide(), "SELECT count(*) FROM t WHERE s <> ''"});
  tabCas.push_back({"the three joined by AND",
                    new COpExpression(op::kET, new COpExpression(op::kET, Entre(), Liste(), &clCommande), NonVide(),
                                      &clCommande),
                    sTrois.c_str()});
  // Covers exactly the four cases just added; another push_back above needs this count raised.
  // Each turn has its own error object, so a message belongs to the case named beside it.
  for (std::size_t i = tabCas.size() - 4; i < tabCas.size(); ++i) {
    CSqlErreur clErreur(nullptr);
    CCorrecteurSql clCorrecteur(&clErreur);
    if (!tabCas[i].pcl->bVerifie(&clCorrecteur, 0)) {
      std::fprintf(stderr, "%s does not check: %ls\n", tabCas[i].pszNom, clErreur.pszGetMessage());
      return 1;
    }
  }

  for (STCas& c : tabCas) {
    if (c.pcl != nullptr) c.pcl->dwAddRef();
    sqlite3_stmt* pStmt = nullptr;
    // Prepared outside the timed rounds, so SQLite's parsing is not counted, just as our trees are
    // built beforehand.
    sqlite3_prepare_v2(pDb, c.pszSql, -1, &pStmt, nullptr);
    long long nNous = 0, nAncre = 0;
    CAny clResultat;
    const bench::CDuel d = bench::Duel(
        3,
        [&] {
          // Each of the three rounds counts afresh; otherwise the total would be three times
          // SQLite's.
          nNous = 0;
          for (int i = 0; i < kLIGNES; ++i) {
            const std::size_t n = static_cast<std::size_t>(i);
            // All four leaves are refilled in every case, even those its condition does not read.
            // The bare read thus shows the fixed cost per row, to be taken off the other cases
            // when judging the evaluation alone.
            pclId->m_clValeur = tabId[n];
            pclX->m_clValeur = tabX[n];
            pclS->m_clValeur = tabS[n];
            pclU->m_clValeur = tabU[n];
            // Every row counts here, which agrees with count(x) because x is never null.
            if (c.pcl == nullptr) {
              ++nNous;
              continue;
            }
            c.pcl->Evalue(&clResultat);
            // As in a WHERE clause, a null result drops the row. The null and type tests come
            // before the pointer is read as an i32; a result of another type is not counted and
            // would show up as a difference between the counts.
            if (!clResultat.bEstNull() && clResultat.nGetTypeCode() == 1 &&
                *static_cast<const i32*>(clResultat.pGetValeur()) != 0)
              ++nNous;
          }
        },
        [&] {
          // Rewinds the statement left on its row by the round before; on the first round it has
          // no effect. One step then does the whole scan, as count gives a single row.
          sqlite3_reset(pStmt);
          sqlite3_step(pStmt);
          nAncre = sqlite3_column_int64(pStmt, 0);
        });
    sqlite3_finalize(pStmt);
    bench::Affiche(c.pszNom, d, kLIGNES, "row");
    // A difference is reported but leaves the exit status at 0, so the output has to be read: the
    // times of such a case do not compare the same work.
    if (nNous != nAncre) std::printf("  counts differ: ours %lld, SQLite %lld\n", nNous, nAncre);
    if (c.pcl != nullptr) c.pcl->dwRelease();
  }
  for (COpExpression* pcl : {static_cast<COpExpression*>(pclId), static_cast<COpExpression*>(pclX),
                             static_cast<COpExpression*>(pclS), static_cast<COpExpression*>(pclU)})
    pcl->dwRelease();
  // Every statement has been finalized by now, which sqlite3_close requires: with one still open
  // it would refuse to close.
  sqlite3_close(pDb);
  // This static pointer outlives the locals of main, clUtil among them, so it is emptied before
  // they are destroyed.
  CSQLManager::ms_piQBUtil.store(nullptr);
  return 0;
}
