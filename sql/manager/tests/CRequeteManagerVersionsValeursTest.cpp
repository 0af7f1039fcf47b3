// Values of SELECT texts run through the query manager's local road under
// the three optimiser versions: the type of an arithmetic of a real with a
// decimal literal, the spreads of values whose squares pass the reals, the
// date texts written with dashes, the comparisons of a text with a number.
// Each statement is also run again from the text it writes back, which
// gives the same rows.
#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

#include "sql/manager/CRequeteManager.h"
#include "tests/support/SelectSurFichiers.h"
#include "tests/support/ValeursAny.h"

namespace vj {
namespace {

constexpr std::initializer_list<eOptimizerVersion> kVERSIONS = {eOptimiseurNouveau, eOptimiseurAncien,
                                                                 eOptimiseurAncienSansLiaison};

// F(id key, n 4-byte integer key, x real, s text key, d date-time key, e
// date key):
//   1  1   1.5    'abc'          2024-01-31 00:00    2024-01-31
//   2  0   -0.1   '1.5'          2024-02-29 12:00    2024-02-29
//   3  2   1e200  ' 1.5'         2000-12-31 23:59:59.999  2000-12-31
//   4  10  2e200  '10'           2023-02-28 10:30:59 2023-02-28
//   5  -3  4      '2024-02-29'   2024-02-29 00:00    2024-02-29
//   6  1   4      '01'           2024-02-29 12:00    2024-02-29
class CRequeteManagerVersionsValeursTest : public test::CTestSelectSurFichiers {
 protected:
  const std::string& sAnalyse() const override { return kANALYSE; }
  void Ecrit() override {
    _CXErrorModule28 clErreur;
    ASSERT_TRUE(m_pclMoteur->pi()->bHCreationSiInexistant(L"F", nullptr));
    IDataAccess* pi = m_piTM->vpiGetNewDataAccess(L"F", &clErreur);
    ASSERT_NE(pi, nullptr);
    ASSERT_TRUE(pi->bHOuvre(2, 0, nullptr, true, &clErreur));
    const struct {
      int id;
      int n;
      double x;
      const wchar_t* s;
      const wchar_t* d;  // the date-time's digits
    } tab[] = {
        {1, 1, 1.5, L"abc", L"20240131000000000"},     {2, 0, -0.1, L"1.5", L"20240229120000000"},
        {3, 2, 1e200, L" 1.5", L"20001231235959999"},  {4, 10, 2e200, L"10", L"20230228103059000"},
        {5, -3, 4, L"2024-02-29", L"20240229000000000"}, {6, 1, 4, L"01", L"20240229120000000"},
    };
    for (const auto& st : tab) {
      CAny clId = test::AnyEntier32(st.id);
      CAny clN = test::AnyEntier32(st.n);
      CAny clX;
      clX.__SetType(12);
      clX.pclGetKind()->SetValue(&st.x);
      clX.SetFlags(0);
      CAny clS = test::AnyTexte(st.s);
      CAny clD = test::AnyTexte(st.d);
      ASSERT_LT(clD.__nCastTo(26, nullptr, 0), 100);
      CAny clE = test::AnyTexte(std::wstring(st.d, 8).c_str());
      pi->piGetItemData(L"id")->xSetValue(&clId, 0, 0);
      pi->piGetItemData(L"n")->xSetValue(&clN, 0, 0);
      pi->piGetItemData(L"x")->xSetValue(&clX, 0, 0);
      pi->piGetItemData(L"s")->xSetValue(&clS, 0, 0);
      pi->piGetItemData(L"d")->xSetValue(&clD, 0, 0);
      pi->piGetItemData(L"e")->xSetValue(&clE, 0, 0);
      pi->xHAjoute(0, nullptr, nullptr);
    }
    m_piTM->CloseDataAccess(pi);
  }
  // The text run through the local road, what failed otherwise.
  std::string sLance(const wchar_t* psz) { return sLancePar(m_clManager, psz); }
  struct STCas {
    const wchar_t* pszTexte;
    std::vector<const wchar_t*> tabItems;
    const char* pszLignes;  // sorted
  };
  // The rows of the statement and of its written-back text, under each
  // version.
  void Verifie(const STCas& st) {
    for (eOptimizerVersion e : kVERSIONS) {
      m_eVersion = e;
      SCOPED_TRACE(testing::Message() << "version " << static_cast<int>(e));
      const std::wstring sTexte = st.pszTexte;
      SCOPED_TRACE(std::string(sTexte.begin(), sTexte.end()));
      ASSERT_EQ(sLance(st.pszTexte), "");
      EXPECT_EQ(sLignesTriees(st.tabItems), st.pszLignes);
      const std::string sEcrit = this->sTexte();
      SCOPED_TRACE("written back: " + sEcrit);
      const std::wstring sRelu(sEcrit.begin(), sEcrit.end());
      ASSERT_EQ(sLance(sRelu.c_str()), "");
      EXPECT_EQ(sLignesTriees(st.tabItems), st.pszLignes);
    }
  }
  static inline const std::string kANALYSE =
      "analyse E generation=1\n"
      "table F id=1 guid=G1 abr=F physique=f typebase=100 flag=0x8000000\n"
      "rubrique F id id=11 type=5 taille=4 cle=1\n"
      "rubrique F n id=12 type=5 taille=4 cle=2\n"
      "rubrique F x id=13 type=7 taille=8\n"
      "rubrique F s id=14 type=2 taille=20 cle=2\n"
      "rubrique F d id=15 type=34 cle=2\n"
      "rubrique F e id=16 type=14 cle=2\n";
  CRequeteManager m_clManager;
};

// The spreads follow a running mean and the sum of squared differences
// from it, in units of a power of two at least the greatest magnitude: the
// squares of 1e200 and 2e200 pass the greatest real, their spread does not
// (a variance past the greatest real is infinite, its root is not).
TEST_F(CRequeteManagerVersionsValeursTest, TheSpreadOfValuesWhoseSquaresPassTheRealsIsNotZero) {
  const STCas tab[] = {
      {L"SELECT STDDEV(x) AS v FROM F WHERE id IN (3, 4)", {L"v"}, "7.071067811866e+199"},
      {L"SELECT STDDEV_POP(x) AS v FROM F WHERE id IN (3, 4)", {L"v"}, "5e+199"},
      {L"SELECT STDDEV_SAMP(x) AS v FROM F WHERE id > 2", {L"v"}, "9.574271077563e+199"},
      {L"SELECT VARIANCE(x) AS v FROM F WHERE id < 3", {L"v"}, "1.28"},
      {L"SELECT VAR_POP(n) AS v FROM F", {L"v"}, "15.80555555556"},
      {L"SELECT VARIANCE(n) AS v FROM F", {L"v"}, "18.96666666667"},
      {L"SELECT STDDEV(n) AS v FROM F WHERE id IN (5, 6)", {L"v"}, "2.828427124746"},
  };
  for (const STCas& st : tab) Verifie(st);
}

// A real with a decimal (a literal of 16 to 38 digits, 1e-30 among them)
// is computed as reals, an 8-byte real: as a decimal of the real's 32 and
// 6 default digits it kept 6 decimals (0 for 1.5e-30) and held no 1e170.
TEST_F(CRequeteManagerVersionsValeursTest, ARealWithADecimalLiteralIsComputedAsReals) {
  const STCas tab[] = {
      {L"SELECT id, x * 1e-30 AS v FROM F WHERE id < 5", {L"id", L"v"},
       "1,0.0000000000000000000000000000015;2,-0.0000000000000000000000000000001;3,1e+170;4,2e+170"},
      {L"SELECT id, 1e-30 * x AS v FROM F WHERE id < 3", {L"id", L"v"},
       "1,0.0000000000000000000000000000015;2,-0.0000000000000000000000000000001"},
      {L"SELECT id, x / 1e-30 AS v FROM F WHERE id < 3", {L"id", L"v"},
       "1,1500000000000000000000000000000;2,-100000000000000000000000000000"},
      {L"SELECT id, x + 0.12345678901234567 AS v FROM F WHERE id < 5", {L"id", L"v"},
       "1,1.623456789012;2,0.02345678901235;3,1e+200;4,2e+200"},
      {L"SELECT id, x - 0.12345678901234567 AS v FROM F WHERE id IN (1, 3)", {L"id", L"v"},
       "1,1.376543210988;3,1e+200"},
      {L"SELECT id FROM F WHERE x * 1e-30 > 1e-30", {L"id"}, "1;3;4;5;6"},
  };
  for (const STCas& st : tab) Verifie(st);
}

// A date text written as SQL writes it, YYYY-MM-DD and its time, is the
// date it names for the date functions, CAST, TO_CHAR and the comparisons
// with a date or a date-time item, literal, folded or read from an item:
// the language reads the digits YYYYMMDD only, and made 2024-01-31 the 0th
// month of 2024 (ADD_MONTHS 2024-00-01...).
TEST_F(CRequeteManagerVersionsValeursTest, ADateTextWithDashesIsTheDateItNames) {
  const STCas tab[] = {
      {L"SELECT id, ADD_MONTHS('2024-01-31', 1) AS v FROM F WHERE id = 1", {L"id", L"v"}, "1,20240229000000000"},
      {L"SELECT id, ADD_MONTHS(s, 12) AS v FROM F WHERE id = 5", {L"id", L"v"}, "5,20250228000000000"},
      {L"SELECT id, LAST_DAY('2024-02-10 08:15') AS v FROM F WHERE id = 1", {L"id", L"v"}, "1,20240229081500000"},
      {L"SELECT id, NEXT_DAY('2024-03-04', 'monday') AS v FROM F WHERE id = 1", {L"id", L"v"},
       "1,20240311000000000"},
      {L"SELECT id, MONTHS_BETWEEN('2024-03-15', '2024-02-10') AS v FROM F WHERE id = 1", {L"id", L"v"},
       "1,1.161290322581"},
      {L"SELECT id, DAYOFMONTH('2024-03-05') AS v FROM F WHERE id = 1", {L"id", L"v"}, "1,5"},
      {L"SELECT id, DAYOFWEEK(s) AS v FROM F WHERE id = 5", {L"id", L"v"}, "5,5"},
      {L"SELECT id, CAST('2024-01-31' AS DATETIME) AS v FROM F WHERE id = 1", {L"id", L"v"}, "1,20240131000000000"},
      {L"SELECT id, CAST('2024-01-31T10:30:59.25' AS DATETIME) AS v FROM F WHERE id = 1", {L"id", L"v"},
       "1,20240131103059250"},
      {L"SELECT id, CAST('2024-01-31' AS DATE) AS v FROM F WHERE id = 1", {L"id", L"v"}, "1,20240131"},
      {L"SELECT id, TO_CHAR('2024-01-31', 'YYYY/MM/DD') AS v FROM F WHERE id = 1", {L"id", L"v"}, "1,2024/01/31"},
      {L"SELECT id, TRUNC(CAST('2024-05-17 10:00' AS DATETIME), 'MM') AS v FROM F WHERE id = 1", {L"id", L"v"}, "1,20240501000000000"},
      {L"SELECT id FROM F WHERE d = '2024-01-31'", {L"id"}, "1"},
      {L"SELECT id FROM F WHERE d = '2024-02-29 12:00'", {L"id"}, "2;6"},
      {L"SELECT id FROM F WHERE d >= '2024-02-29'", {L"id"}, "2;5;6"},
      {L"SELECT id FROM F WHERE d BETWEEN '2023-01-01' AND '2024-02-01'", {L"id"}, "1;4"},
      {L"SELECT id FROM F WHERE d IN ('2024-01-31', '2000-12-31 23:59:59.999')", {L"id"}, "1;3"},
      {L"SELECT id FROM F WHERE d = TRIM('2024-01-31')", {L"id"}, "1"},
      {L"SELECT id FROM F WHERE TRIM('2024-01-31 ') = d", {L"id"}, "1"},
      {L"SELECT id FROM F WHERE d = s", {L"id"}, "5"},
      {L"SELECT id FROM F WHERE e = '2024-01-31'", {L"id"}, "1"},
      {L"SELECT id FROM F WHERE e > '2024-01-31'", {L"id"}, "2;5;6"},
      {L"SELECT id FROM F WHERE e = TRIM('2024-02-29')", {L"id"}, "2;5;6"},
      {L"SELECT id FROM F WHERE e IN ('2000-12-31', '2023-02-28')", {L"id"}, "3;4"},
      {L"SELECT id FROM F WHERE e = s", {L"id"}, "5"},
      // A month, a day or an hour of one digit: the same date.
      {L"SELECT id, ADD_MONTHS('2024-1-31', 1) AS v FROM F WHERE id = 1", {L"id", L"v"}, "1,20240229000000000"},
      {L"SELECT id, CAST('2024-3-5 8:07' AS DATETIME) AS v FROM F WHERE id = 1", {L"id", L"v"},
       "1,20240305080700000"},
      {L"SELECT id, DAYOFMONTH('2024-03-5') AS v FROM F WHERE id = 1", {L"id", L"v"}, "1,5"},
      {L"SELECT id FROM F WHERE d = '2024-1-31'", {L"id"}, "1"},
      {L"SELECT id FROM F WHERE e IN ('2000-12-31', '2023-2-28')", {L"id"}, "3;4"},
      {L"SELECT id FROM F WHERE d BETWEEN '2023-1-1' AND '2024-2-1'", {L"id"}, "1;4"},
      // The digits read as before; a text of another shape or naming no
      // day is left to the language's conversion.
      {L"SELECT id FROM F WHERE d = '20240131'", {L"id"}, "1"},
      {L"SELECT id FROM F WHERE e = '2024-02-30'", {L"id"}, ""},
  };
  for (const STCas& st : tab) Verifie(st);
}

// A text compared with a number is the number it writes when it writes one
// (blanks around it, a sign, a point, an exponent), as it is: '1.5' is no
// integer, '01' is 1; a text that writes none stays a text, compared as one
// (as the language compares a number with a text). The same for a literal,
// typed at the check, a folded constant and a text computed at each row:
// the literal was made the item's integer ('abc' 0, '1.5' 1) while the
// text computed compared as a text, so that the written-back text of a
// folded constant found other rows than the statement.
TEST_F(CRequeteManagerVersionsValeursTest, ATextComparedWithANumberIsTheNumberItWrites) {
  const STCas tab[] = {
      {L"SELECT id FROM F WHERE n = 'abc'", {L"id"}, ""},
      {L"SELECT id FROM F WHERE n <> 'abc'", {L"id"}, "1;2;3;4;5;6"},
      {L"SELECT id FROM F WHERE n < 'abc'", {L"id"}, "1;2;3;4;5;6"},
      {L"SELECT id FROM F WHERE n = '1.5'", {L"id"}, ""},
      {L"SELECT id FROM F WHERE n < '1.5'", {L"id"}, "1;2;5;6"},
      {L"SELECT id FROM F WHERE n = ' 1.5'", {L"id"}, ""},
      {L"SELECT id FROM F WHERE n = '01'", {L"id"}, "1;6"},
      {L"SELECT id FROM F WHERE n = '-3e0'", {L"id"}, "5"},
      {L"SELECT id FROM F WHERE n = '12abc'", {L"id"}, ""},
      {L"SELECT id FROM F WHERE n = TO_CHAR(1.46, '9.9')", {L"id"}, ""},
      {L"SELECT id FROM F WHERE n = TO_CHAR(1, '9')", {L"id"}, "1;6"},
      {L"SELECT id FROM F WHERE n < TRIM('10')", {L"id"}, "1;2;3;5;6"},
      {L"SELECT id FROM F WHERE TRIM('10') > n", {L"id"}, "1;2;3;5;6"},
      {L"SELECT id FROM F WHERE n = s", {L"id"}, "4;6"},
      {L"SELECT id FROM F WHERE s = n", {L"id"}, "4;6"},
      {L"SELECT id FROM F WHERE n + 0 < s", {L"id"}, "1;2;5"},
      {L"SELECT id FROM F WHERE n IN ('01', 'abc', '2.5')", {L"id"}, "1;6"},
      {L"SELECT id FROM F WHERE x = '1.5'", {L"id"}, "1"},
      {L"SELECT id FROM F WHERE x > ' 1e199 '", {L"id"}, "3;4"},
      {L"SELECT id FROM F WHERE x < s", {L"id"}, "1;2;5"},
      {L"SELECT id FROM F WHERE s > n", {L"id"}, "1;2;5"},
      {L"SELECT id FROM F WHERE n >= 'abc'", {L"id"}, ""},
  };
  for (const STCas& st : tab) Verifie(st);
}


// A date text with dashes that names no day or no time of day is the
// invalid date its digits are, as the language reads '20240230': kept as
// written by CAST and TO_CHAR, null for DAYOFMONTH, moved by ADD_MONTHS
// from its fields, compared by its fields (2024-02-30 follows every day of
// February, 2024-13-01 every day of 2024). It went through the digits
// reader with its dashes, which shifted every field: 2024-00-02 30:00.
TEST_F(CRequeteManagerVersionsValeursTest, ADateTextWithDashesNamingNoDayIsTheInvalidDateOfItsDigits) {
  const STCas tab[] = {
      {L"SELECT id, CAST('2024-02-30' AS DATETIME) AS v FROM F WHERE id = 1", {L"id", L"v"}, "1,20240230000000000"},
      {L"SELECT id, CAST('2024-13-01' AS DATE) AS v FROM F WHERE id = 1", {L"id", L"v"}, "1,20241301"},
      {L"SELECT id, CAST('2023-02-29 25:00' AS DATETIME) AS v FROM F WHERE id = 1", {L"id", L"v"},
       "1,20230229250000000"},
      {L"SELECT id, TO_CHAR('2024-02-30', 'YYYY/MM/DD') AS v FROM F WHERE id = 1", {L"id", L"v"}, "1,2024/02/30"},
      {L"SELECT id, DAYOFMONTH('2024-02-30') AS v FROM F WHERE id = 1", {L"id", L"v"}, "1,NULL"},
      {L"SELECT id, DAYOFMONTH('2024-13-01') AS v FROM F WHERE id = 1", {L"id", L"v"}, "1,NULL"},
      {L"SELECT id, ADD_MONTHS('2024-02-30', 1) AS v FROM F WHERE id = 1", {L"id", L"v"}, "1,20240330000000000"},
      {L"SELECT id, MONTHS_BETWEEN('2024-02-30', '2024-02-10') AS v FROM F WHERE id = 1", {L"id", L"v"},
       "1,0.6451612903226"},
      {L"SELECT id FROM F WHERE d < '2024-02-30'", {L"id"}, "1;2;3;4;5;6"},
      {L"SELECT id FROM F WHERE e > '2024-02-30'", {L"id"}, ""},
      {L"SELECT id FROM F WHERE d = '2024-02-30'", {L"id"}, ""},
      {L"SELECT id FROM F WHERE e < '2024-13-01'", {L"id"}, "1;2;3;4;5;6"},
      {L"SELECT id FROM F WHERE d < TRIM('2024-13-01')", {L"id"}, "1;2;3;4;5;6"},
      {L"SELECT id FROM F WHERE d > '2023-02-29 25:00'", {L"id"}, "1;2;5;6"},
      {L"SELECT id FROM F WHERE d IN ('2024-02-30', '2024-01-31')", {L"id"}, "1"},
      // The digits give the same.
      {L"SELECT id FROM F WHERE d < '20240230'", {L"id"}, "1;2;3;4;5;6"},
      {L"SELECT id FROM F WHERE d > '202302292500'", {L"id"}, "1;2;5;6"},
  };
  for (const STCas& st : tab) Verifie(st);
}

}  // namespace
}  // namespace vj
