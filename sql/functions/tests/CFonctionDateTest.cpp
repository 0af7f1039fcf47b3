// The date functions and TO_DATE.
#include "sql/functions/CFonctionDate.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "sql/module/CGestionErreur.h"
#include "tests/support/ArbresSQL.h"
#include "tests/support/ErreurDe.h"
#include "util/containers/CHashTableBounce.h"

namespace vj::test {
namespace {

// The fixture passes these codes to one node class, so the code alone selects the function under
// test.
constexpr eOPEXPRESSION kSYSDATE = 97, kADD_MONTHS = 98, kLAST_DAY = 99, kMONTHS_BETWEEN = 100, kNEXT_DAY = 101,
                        kNEW_TIME = 102, kTO_DATE = 104, kDAYOFWEEK = 160, kDAYOFYEAR = 162,
                        kCURRENT_TIMESTAMP_P = 164, kGETDATE = 165;

class FonctionDate : public CTestArbresSQL {
 protected:
  // Operands are positional and the ones left out are null: SYSDATE passes none, LAST_DAY one,
  // ADD_MONTHS two and NEW_TIME three.
  CFonctionDate* F(eOPEXPRESSION e, COpExpression* a = nullptr, COpExpression* b = nullptr,
                   COpExpression* c = nullptr) {
    return Tient(new CFonctionDate(e, a, b, c, &m_clCommande));
  }
  // Milliseconds are fixed at 0, which is why results computed from these literals are expected to
  // end in .000.
  COpExpression* Date(int Y, int M, int D, int h = 0, int m = 0, int s = 0) {
    CDateTimeBase cl;
    cl.Set(Y, M, D, h, m, s, 0);
    return Lit(AnyNatif(26, &cl));
  }
  // Null is tested first because the value pointer is then read as a CDateTimeBase, the layout
  // that goes with type code 26.
  static std::string Texte(const CAny& cl) {
    if (cl.bEstNull()) return "<null>";
    EXPECT_EQ(cl.nGetTypeCode(), 26);
    return Texte(*static_cast<const CDateTimeBase*>(cl.pGetValeur()));
  }
  // The fixed-width form puts every field down to the millisecond into one string, so a single
  // comparison catches a lost time part. A four-digit year gives 23 characters, well within the
  // buffer.
  static std::string Texte(const CDateTimeBase& cl) {
    char sz[40];
    std::snprintf(sz, sizeof sz, "%04d-%02d-%02d %02d:%02d:%02d.%03d", cl.nGetAnnee(), cl.nGetMois(), cl.nGetJour(),
                  cl.nGetHeure(), cl.nGetMinute(), cl.nGetSeconde(), cl.nGetMilli());
    return sz;
  }
  // The node is checked before it is evaluated. An exception from either step passes through to
  // the caller, which the NEXT_DAY error case relies on.
  std::string Eval(CFonctionDate* pcl) {
    CCorrecteurScripte clCorrecteur(&m_clErreur);
    EXPECT_TRUE(pcl->bVerifie(&clCorrecteur, 0));
    CAny cl;
    pcl->Evalue(&cl);
    return Texte(cl);
  }
  CGestionErreur m_clErreur{TabErreurSql, kNB_TAB_ERREUR_SQL, 0, nullptr, nullptr};
};

TEST_F(FonctionDate, DateArithmetic) {
  // 28 February 2023 is the last day of its month, so the result is also a month's last day, the
  // 31st and not the 28th.
  EXPECT_EQ(Eval(F(kADD_MONTHS, Date(2023, 2, 28), Lit(1))), "2023-03-31 00:00:00.000");
  // February 2024 has no 31st, so the day falls back to the 29th, while the hour is kept.
  EXPECT_EQ(Eval(F(kADD_MONTHS, Date(2024, 1, 31, 10), Lit(1))), "2024-02-29 10:00:00.000");
  EXPECT_EQ(Eval(F(kADD_MONTHS, Date(2023, 1, 30), Lit(1))), "2023-02-28 00:00:00.000");
  // Going back across a year: month 3 - 14 = -11, and adding 12 gives January of the year before.
  EXPECT_EQ(Eval(F(kADD_MONTHS, Date(2024, 3, 15), Lit(-14))), "2023-01-15 00:00:00.000");
  EXPECT_EQ(Eval(F(kLAST_DAY, Date(2024, 2, 3, 7, 30))), "2024-02-29 07:30:00.000");
  // LAST_DAY of null is a date-time with all fields zero, not a null; NEXT_DAY below does give a
  // null for a null day.
  EXPECT_EQ(Eval(F(kLAST_DAY, LitNull())), "0000-00-00 00:00:00.000");
  // 11 March 2024 is a Monday.
  EXPECT_EQ(Eval(F(kNEXT_DAY, Date(2024, 3, 11), LitTexte(L"lundi"))), "2024-03-18 00:00:00.000");
  // French and English names are both accepted. The date is itself a Monday, and the result is the
  // one after it: 11 + 7 = 18.
  EXPECT_EQ(Eval(F(kNEXT_DAY, Date(2024, 3, 11), LitTexte(L"monday"))), "2024-03-18 00:00:00.000");
  EXPECT_EQ(Eval(F(kNEXT_DAY, Date(2024, 3, 11), LitTexte(L"TUE"))), "2024-03-12 00:00:00.000");
  // Day numbers count Monday as 1 here, so 2 is Tuesday, and 12 March, itself a Tuesday, moves on
  // to the 19th. The -6 below is the same Monday, as -6 + 7 = 1. DAYOFWEEK counts differently,
  // with Sunday as 1.
  EXPECT_EQ(Eval(F(kNEXT_DAY, Date(2024, 3, 12), Lit(2))), "2024-03-19 00:00:00.000");
  EXPECT_EQ(Eval(F(kNEXT_DAY, Date(2024, 3, 11), Lit(-6))), "2024-03-18 00:00:00.000");  // -6 stands for Monday
  // A null day: a null date-time, no error.
  EXPECT_EQ(Eval(F(kNEXT_DAY, Date(2024, 3, 11), LitNull())), "<null>");
  CFonctionDate* pcl = F(kNEXT_DAY, Date(2024, 3, 11), LitTexte(L"lunes"));
  // The node is built outside the lambda, so the captured error can only come from checking or
  // evaluating it. The message must quote the day name that was not recognised.
  const STErreurDe st = stErreurDe([&] { Eval(pcl); });
  EXPECT_EQ(st.nCode, 28000013u);
  EXPECT_NE(st.sMessage.find(L"lunes"), std::wstring::npos) << st.sMessage;
}

// A date function compared with an item: its text operands are not typed
// after the item (a date-time or a number), they stay the texts written.
TEST_F(FonctionDate, OperandsAreNotTypedAfterTheComparedItem) {
  const struct {
    u32 eTypeCompare;  // the item type of the comparison's other side
    const char* pszAttendu;
  } kCAS[] = {{34, "2022-01-01 00:00:00.000"}, {5, "2022-01-01 00:00:00.000"}, {2, "2022-01-01 00:00:00.000"}};
  for (const auto& c : kCAS) {
    SCOPED_TRACE(c.eTypeCompare);
    CFonctionDate* pcl = F(kTO_DATE, LitTexte(L"2022-01-01"), LitTexte(L"YYYY-MM-DD"));
    CCorrecteurScripte clCorrecteur(&m_clErreur);
    // The compared type has to be in place before bVerifie, the step that could retype the
    // operands. It is set again before each later check, so all three run under the same type.
    clCorrecteur.SetContexte(c.eTypeCompare);
    ASSERT_TRUE(pcl->bVerifie(&clCorrecteur, 0));
    CAny cl;
    pcl->Evalue(&cl);
    EXPECT_EQ(Texte(cl), c.pszAttendu);
    // Nested: the last day of that month, and the day of the week of a
    // date written as text compared with a number.
    CFonctionDate* pclDernier = F(kLAST_DAY, F(kTO_DATE, LitTexte(L"2023-02-10"), LitTexte(L"YYYY-MM-DD")));
    clCorrecteur.SetContexte(c.eTypeCompare);
    ASSERT_TRUE(pclDernier->bVerifie(&clCorrecteur, 0));
    pclDernier->Evalue(&cl);
    EXPECT_EQ(Texte(cl), "2023-02-28 00:00:00.000");
    // Eight digits could also pass for a number, which makes this text sensitive to retyping. Read
    // as 5 March 2024 it gives 3, counting from Sunday as 1.
    CFonctionDate* pclJour = F(kDAYOFWEEK, LitTexte(L"20240305"));
    clCorrecteur.SetContexte(c.eTypeCompare);
    ASSERT_TRUE(pclJour->bVerifie(&clCorrecteur, 0));
    CAny clJour;
    pclJour->Evalue(&clJour);
    int n = 0;
    ASSERT_FALSE(clJour.bEstNull());
    EXPECT_EQ(clJour.nGetINT(&n), 0);
    EXPECT_EQ(n, 3);  // a Tuesday
  }
}

TEST_F(FonctionDate, MonthsBetweenAndParts) {
  CAny cl;
  F(kMONTHS_BETWEEN, Date(2024, 3, 15), Date(2024, 2, 10))->Evalue(&cl);
  double d = 0;
  ASSERT_EQ(cl.nGetREAL(&d), 0);
  // One whole month from 10 February to 10 March, then 5 days over 31, although February 2024 has
  // 29 days.
  EXPECT_DOUBLE_EQ(d, 1 + 5 / 31.0);
  F(kMONTHS_BETWEEN, Date(2023, 3, 31), Date(2023, 2, 28))->Evalue(&cl);
  ASSERT_EQ(cl.nGetREAL(&d), 0);
  // Both dates are month ends, so the result is exactly 1, with no fraction for the 31st against
  // the 28th.
  EXPECT_EQ(d, 1.0);
  F(kDAYOFYEAR, Date(2024, 12, 31))->Evalue(&cl);
  EXPECT_EQ(cl.nGetTypeCode(), 3);
  int n = 0;
  EXPECT_EQ(cl.nGetINT(&n), 0);
  EXPECT_EQ(n, 366);
  F(kDAYOFWEEK, Date(2024, 3, 10))->Evalue(&cl);  // a Sunday
  EXPECT_EQ(cl.nGetINT(&n), 0);
  EXPECT_EQ(n, 1);
  F(kDAYOFWEEK, Date(2024, 3, 16))->Evalue(&cl);
  EXPECT_EQ(cl.nGetINT(&n), 0);
  EXPECT_EQ(n, 7);
  // A text that is not a date gives null rather than an error.
  F(kDAYOFWEEK, LitTexte(L"x"))->Evalue(&cl);
  EXPECT_TRUE(cl.bEstNull());
}

// NEW_TIME: zones matched in capitals only; an empty zone gives no date-time.
TEST_F(FonctionDate, NewTime) {
  // EST is 5 hours behind GMT and PST 8, so noon becomes 12 + 5 - 8 = 9.
  EXPECT_EQ(Eval(F(kNEW_TIME, Date(2024, 3, 15, 12), LitTexte(L"EST"), LitTexte(L"PST"))),
            "2024-03-15 09:00:00.000");
  // The lower-case name is not found and counts as offset 0, so only PST applies: 12 - 8 = 4.
  EXPECT_EQ(Eval(F(kNEW_TIME, Date(2024, 3, 15, 12), LitTexte(L"est"), LitTexte(L"PST"))),
            "2024-03-15 04:00:00.000");
  // NST is 3 h 30 behind GMT, so 01:00 falls back to 21:30 on the previous day.
  EXPECT_EQ(Eval(F(kNEW_TIME, Date(2024, 3, 15, 1), LitTexte(L"GMT"), LitTexte(L"NST"))),
            "2024-03-14 21:30:00.000");
  CFonctionDate* pcl = F(kNEW_TIME, Date(2024, 3, 15, 12), LitTexte(L""), LitTexte(L"PST"));
  EXPECT_EQ(Eval(pcl), "<null>");
  // The node still reports the date-time type even though its value was null.
  EXPECT_EQ(pcl->vwGetKLType(nullptr), 26);
  EXPECT_EQ(Eval(F(kNEW_TIME, Date(2024, 3, 15, 12), LitTexte(L"EST"), LitTexte(L""))), "<null>");
  const auto& tab = CFonctionDate::ms_tabFuseaux;
  // Names must stay in strictly increasing wcscmp order: a new zone goes in at its sorted place,
  // and a duplicate name fails here too.
  for (std::size_t i = 1; i < std::size(tab); ++i) EXPECT_LT(std::wcscmp(tab[i - 1].pszNom, tab[i].pszNom), 0) << i;
  for (const auto& st : tab) {
    const int a = st.nDecalage < 0 ? -st.nDecalage : st.nDecalage;
    // The table writes offsets as hours and minutes in decimal digits, while the lookup returns
    // minutes. For -330, a is 330, m is 3 * 60 + 30 = 210, and the sign is put back to give -210.
    const int m = a / 100 * 60 + a % 100;
    EXPECT_EQ(CFonctionDate::s_nGetOffsetTimeZone(st.pszNom), st.nDecalage < 0 ? -m : m) << st.pszNom;
  }
  EXPECT_EQ(CFonctionDate::s_nGetOffsetTimeZone(L"NFT"), -210);
  // An unknown zone returns 0, the same as GMT, so callers cannot tell the two apart by this
  // value.
  EXPECT_EQ(CFonctionDate::s_nGetOffsetTimeZone(L"XYZ"), 0);
}

TEST_F(FonctionDate, ToDateByFormat) {
  CDateTimeBase clMaintenant;
  // A fixed current date keeps the results independent of the clock. A missing year or month is
  // taken from it, but a missing day becomes 1 and a missing time midnight: "2024" alone gives
  // 2024-07-01 00:00, not the 20th at 09:00.
  clMaintenant.Set(2031, 7, 20, 9, 0, 0, 0);
  // Separators may differ from the format's, but MM needs two digits, while HH12 accepts the
  // single digit of "1:05 am". A day past the month's end is pulled back, 31 February 2024 to the
  // 29th, whereas month 13 is refused. 12 AM is hour 0 and 12 PM hour 12.
  const struct {
    const wchar_t* pszTexte;
    const wchar_t* pszFormat;
    const char* pszAttendu;  // null: no date
  } kCAS[] = {
      {L"2024-03-15 14:05:09", L"YYYY-MM-DD HH24:MI:SS", "2024-03-15 14:05:09.000"},
      {L"2024/03/15", L"YYYY-MM-DD", "2024-03-15 00:00:00.000"},
      {L"20240315", L"YYYYMMDD", "2024-03-15 00:00:00.000"},
      {L"2024-3-15", L"YYYY-MM-DD", nullptr},
      {L"12:30 AM", L"HH12:MI AM", "2031-07-01 00:30:00.000"},
      {L"12:30 PM", L"HH12:MI AM", "2031-07-01 12:30:00.000"},
      {L"11:30 PM", L"HH12:MI AM", "2031-07-01 23:30:00.000"},
      {L"1:05 am", L"HH12:MI AM", "2031-07-01 01:05:00.000"},
      {L"2024-FEB", L"YYYY-MON", "2024-02-01 00:00:00.000"},
      {L"2024-fevrier", L"YYYY-MONTH", "2024-02-01 00:00:00.000"},
      {L"2024-02-31", L"YYYY-MM-DD", "2024-02-29 00:00:00.000"},
      {L"2024", L"YYYY", "2024-07-01 00:00:00.000"},
      {L"24", L"YY", "2024-07-01 00:00:00.000"},
      {L"10:11:12.5", L"HH:MI:SS.MS", "2031-07-01 10:11:12.500"},
      {L"2024-13-01", L"YYYY-MM-DD", nullptr},
      {L"2024", L"YYYY-MM", nullptr},
      {L"", L"YYYY", nullptr},
      {L"2024-X", L"YYYY-MON", nullptr},
      // A month name or AM and PM followed by more text: the longest name
      // that begins the rest, the format going on after it.
      {L"15-FEB-2024", L"DD-MON-YYYY", "2024-02-15 00:00:00.000"},
      {L"15 march 2024", L"DD MONTH YYYY", "2024-03-15 00:00:00.000"},
      {L"MARS 2024", L"MONTH YYYY", "2024-03-01 00:00:00.000"},
      {L"JUNE-05", L"MON-DD", "2031-06-05 00:00:00.000"},
      {L"juillet2024", L"MONTHYYYY", "2024-07-01 00:00:00.000"},
      {L"JUL2024", L"MONYYYY", "2024-07-01 00:00:00.000"},
      {L"03:15 PM 2024", L"HH12:MI AM YYYY", "2024-07-01 15:15:00.000"},
      {L"03:15 AM-2024", L"HH12:MI AM-YYYY", "2024-07-01 03:15:00.000"},
      {L"2024-XYZ-15", L"YYYY-MON-DD", nullptr},
      {L"15-FE-2024", L"DD-MON-YYYY", nullptr},
  };
  for (const auto& c : kCAS) {
    CDateTimeBase cl;
    const bool b = CFonctionDate::s_bToDate(c.pszTexte, c.pszFormat, clMaintenant, &cl);
    const std::wstring sCas = std::wstring(c.pszTexte) + L" / " + c.pszFormat;
    if (c.pszAttendu == nullptr) {
      EXPECT_FALSE(b) << std::string(sCas.begin(), sCas.end());
    } else {
      EXPECT_TRUE(b) << std::string(sCas.begin(), sCas.end());
      // EXPECT_TRUE does not stop the test, so the date is compared only when the conversion
      // succeeded.
      if (b) EXPECT_EQ(Texte(cl), c.pszAttendu) << std::string(sCas.begin(), sCas.end());
    }
  }
  // Through the node: a null date-time when the text does not fit.
  EXPECT_EQ(Eval(F(kTO_DATE, LitTexte(L"2024/03/15"), LitTexte(L"YYYY-MM-DD"))), "2024-03-15 00:00:00.000");
  EXPECT_EQ(Eval(F(kTO_DATE, LitTexte(L"2024-3-15"), LitTexte(L"YYYY-MM-DD"))), "<null>");
}

TEST_F(FonctionDate, CurrentDateAndTextForms) {
  CFonctionDate* pcl = F(kSYSDATE);
  CXYString<wchar_t> s;
  EXPECT_TRUE(pcl->vbGetSQL(&s, nullptr));
  EXPECT_EQ(std::wstring(s.pszGet()), L"SYSDATE ");
  // The current date is not deterministic, and whether it counts as constant depends on the
  // argument: yes for 1, no for 0.
  EXPECT_FALSE(pcl->vbOpDeterministic());
  EXPECT_TRUE(pcl->vbConstant(1));
  EXPECT_FALSE(pcl->vbConstant(0));
  CXYString<wchar_t> s2;
  F(kGETDATE)->vbGetSQL(&s2, nullptr);
  EXPECT_EQ(std::wstring(s2.pszGet()), L"GETDATE()");
  CAny cl;
  F(kCURRENT_TIMESTAMP_P, Lit(1))->Evalue(&cl);
  // A precision of 1 keeps one decimal of the second, so the milliseconds are a multiple of 100,
  // such as 400 but not 437.
  EXPECT_EQ(static_cast<const CDateTimeBase*>(cl.pGetValeur())->nGetMilli() % 100, 0);
  EXPECT_EQ(F(kADD_MONTHS, Date(2024, 1, 1), Lit(1))->eGetTypeQB(nullptr, &m_clCommande, nullptr), 34u);
  COpColonneTest* pclTexte = Col(L"t", 2);
  pclTexte->m_nTaille = 8;
  // The result type follows the first operand: 34 over a date-time literal, 14 over this text
  // column of size 8.
  EXPECT_EQ(F(kADD_MONTHS, pclTexte, Lit(1))->eGetTypeQB(nullptr, &m_clCommande, nullptr), 14u);
}

// NEW_TIME's third operand is duplicated, copied and walked like the others.
TEST_F(FonctionDate, TheThirdOperandIsCopied) {
  CFonctionDate* pcl = F(kNEW_TIME, Date(2024, 3, 15, 12), LitTexte(L"EST"), LitTexte(L"PST"));
  auto* pclDouble = static_cast<CFonctionDate*>(Tient(pcl->Duplique(0, 0)));
  EXPECT_TRUE(*pclDouble == *pcl);
  ASSERT_NE(pclDouble->pclGetOperande3(), nullptr);
  EXPECT_NE(pclDouble->pclGetOperande3(), pcl->pclGetOperande3());
  CHashTableBounce clCopies(7);
  // The map is keyed by the address of the source node, so the pointer hash and comparison must be
  // set before the copy starts.
  clCopies.SetHashVal(CHashTableBounce::dwPtrHashVal);
  clCopies.SetCmp(CHashTableBounce::nPtrCompare);
  auto* pclCopie = static_cast<CFonctionDate*>(Tient(pcl->vxpclCopyContext(nullptr, &clCopies, nullptr, 0)));
  ASSERT_NE(pclCopie->pclGetOperande3(), nullptr);
  EXPECT_NE(pclCopie->pclGetOperande3(), pcl->pclGetOperande3());
  // Evaluating the copy shows that both zones came along in their right places, as the result
  // matches the EST to PST case of NewTime.
  EXPECT_EQ(Eval(pclCopie), "2024-03-15 09:00:00.000");
  // vppclGetOperande advances this cursor itself, so it must start at 0, and a null return ends
  // the walk.
  unsigned n = 0;
  int nOperandes = 0;
  while (pcl->vppclGetOperande(n) != nullptr) ++nOperandes;
  EXPECT_EQ(nOperandes, 3);
  EXPECT_TRUE(pcl->vbConstant(1));
  // The two nodes differ in the third operand alone, so equality has to look at it as well.
  EXPECT_FALSE(*Tient(new CFonctionDate(kNEW_TIME, Date(2024, 3, 15, 12), LitTexte(L"EST"), LitTexte(L"GMT"),
                                        &m_clCommande)) == *pcl);
}

}  // namespace
}  // namespace vj::test
