// The numeric functions, the random numbers, UUID and the rounding and
// truncation of dates.
#include "sql/functions/CFonctionMath.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <cwctype>
#include <limits>
#include <set>
#include <string>

#include "sql/module/Alea.h"
#include "sql/module/CGestionErreur.h"
#include "sql/functions/CFonctionChaine.h"
#include "sql/functions/CFonctionMulti.h"
#include "sql/functions/CParameterList.h"
#include "include/IDataAccess.h"
#include "include/IQBContextExtended.h"
#include "sql/expressions/COpColonne.h"
#include "sql/expressions/CCorrecteurSqlQBExec.h"
#include "sql/module/CXErrorModule28.h"
#include "sql/statements/CRequeteSelect.h"
#include "tests/support/MoteurParShop.h"
#include "tests/support/ArbresSQL.h"
#include "tests/support/DossierTemporaire.h"
#include "util/values/CDateTimeBase.h"
#include "util/containers/CHashTableBounce.h"
#include "util/values/CMoney.h"

namespace vj::test {
namespace {

// These codes choose the function a CFonctionMath node computes, and the tests pass them as bare
// numbers, so they have to agree with the operator table behind COpExpression::s_pszTexte, which
// supplies the names in the failure messages.
constexpr eOPEXPRESSION kROUND = 59, kABS = 61, kFLOOR = 63, kLN = 64, kLOG = 65, kMOD = 66, kPI = 67, kPOWER = 68,
                        kSIGN = 69, kTRUNC = 70, kCEILING = 72, kCBRT = 111, kDIV = 113, kRANDOM = 115, kUUID = 116,
                        kLAST_INSERT_ID = 117, kATAN2 = 134, kRAND = 170;

// Expression trees are built by hand here, with no SQL text parsed. A purely numeric node can be
// evaluated as soon as it is built, but date mode is settled by bVerifie, so the date tests run
// the check before Evalue.
class FonctionMath : public CTestArbresSQL {
 protected:
  // The correctors created inside the tests keep reporting here, and failed checks print its
  // message. As a member it outlives those local correctors.
  CGestionErreur m_clErreur{TabErreurSql, kNB_TAB_ERREUR_SQL, 0, nullptr, nullptr};
  // The node goes through Tient, so a test uses it without releasing it. A test that passes the
  // node to code that releases it must first take a reference of its own, as the folding test does
  // with dwAddRef.
  CFonctionMath* F(eOPEXPRESSION e, COpExpression* a = nullptr, COpExpression* b = nullptr) {
    return Tient(new CFonctionMath(e, a, b, &m_clCommande));
  }
  COpExpression* Reel(double d) { return Lit(AnyNatif(12, &d)); }
  // The odd starting value keeps a conversion that writes nothing from passing for a genuine 0.
  static double dReel(const CAny& cl) {
    double d = -12345;
    EXPECT_EQ(cl.nGetREAL(&d), 0);
    return d;
  }
  // A currency of n millionths.
  static CAny AnyMonetaire(long long n) {
    // The amount is stored as a 64-bit two's complement count of millionths, cut into four 16-bit
    // words with the lowest first, and a fifth word that extends the sign. For -2500000, that is
    // -2.5, the words are DA60, FFD9, FFFF, FFFF and then FFFF.
    CMoney st{};
    // Shifting the unsigned form gives the plain bit pattern, so negative amounts are cut up the
    // same way as positive ones.
    const unsigned long long u = static_cast<unsigned long long>(n);
    for (int i = 0; i < 4; ++i) st.awMot[i] = static_cast<u16>(u >> (16 * i));
    st.awMot[4] = n < 0 ? 0xFFFF : 0;
    return AnyNatif(10, &st);
  }
  // Rebuilds the count of millionths from the four low words and ignores the sign word, which is
  // enough while the amount fits in 64 bits. The cast is unchecked, so the type code has to be 10
  // before the result means anything.
  static long long nMonetaire(const CAny& cl) {
    const auto* pst = static_cast<const CMoney*>(cl.pGetValeur());
    unsigned long long u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<unsigned long long>(pst->awMot[i]) << (16 * i);
    return static_cast<long long>(u);
  }
  CAny Date(int Y, int M, int D, int h = 0, int m = 0, int s = 0) {
    CDateTimeBase cl;
    cl.Set(Y, M, D, h, m, s, 0);
    return AnyNatif(26, &cl);
  }
  // The date-time a node gives (checked first, as a statement would).
  CDateTimeBase Arrondi(eOPEXPRESSION e, const CAny& clDate, const wchar_t* pszFormat) {
    // The date comes from a column rather than a literal, so the check cannot fold the whole call
    // into a constant and Evalue really does the rounding. A null pszFormat builds the one-operand
    // form, which is a different case from an empty or unknown word.
    COpColonneTest* pclCol = Col(L"d", 34);
    pclCol->m_clValeur = clDate;
    CFonctionMath* pcl = F(e, pclCol, pszFormat != nullptr ? LitTexte(pszFormat) : nullptr);
    CCorrecteurScripte clCorrecteur(&m_clErreur);
    EXPECT_TRUE(pcl->bVerifie(&clCorrecteur, 0));
    EXPECT_TRUE(pcl->bModeDate());
    CAny cl;
    pcl->Evalue(&cl);
    EXPECT_EQ(cl.nGetTypeCode(), 26);
    // The date-time lives inside the local cl, so it is returned by value; a reference would
    // dangle once the function ends.
    return *static_cast<const CDateTimeBase*>(cl.pGetValeur());
  }
  static std::string Texte(const CDateTimeBase& cl) {
    char sz[40];
    std::snprintf(sz, sizeof sz, "%04d-%02d-%02d %02d:%02d:%02d.%03d", cl.nGetAnnee(), cl.nGetMois(), cl.nGetJour(),
                  cl.nGetHeure(), cl.nGetMinute(), cl.nGetSeconde(), cl.nGetMilli());
    return sz;
  }
};

// Each row builds a fresh node on real literals and evaluates it with no check beforehand. The
// rows fix the edge behaviour of each function, so changing one expected value changes what SQL
// queries return.
TEST_F(FonctionMath, NumbersByKind) {
  // 2^40 does not fit in 32 bits, so MOD has to work on wider integers. Since 4 leaves 1 when
  // divided by 3, so does 4^20 = 2^40, hence the expected 1.
  const double k2p40 = 1099511627776.0;
  // ROUND takes halves away from zero (2.5 gives 3, -2.5 gives -3), keeps at most 10 decimals and
  // treats a negative count as 0. Scaling 1e300 by 10^10 would overflow a double, so that value
  // must come back unchanged. TRUNC on a number drops all the decimals whatever its second
  // operand: 3.99 with 1 gives 3.
  const struct {
    // POWER takes its exponent as an integer, so 0.5 becomes 0 and the result is 1. MOD cuts both
    // operands to integers and keeps the sign of the dividend: 7.9 and 3 give 1, -7 and 3 give -1.
    // LOG takes the base first, so 2 and 8 give 3.
    eOPEXPRESSION e;
    double x;
    // When false, no second operand node exists at all; the y of 0 in such a row is only a filler
    // and is not an explicit 0 passed to the function.
    bool bY;
    double y;
    // Division by zero differs between the two operators: MOD gives null, while DIV gives 0. The
    // row with -2147483648 and -1 expects 0, a pair whose quotient overflows 32-bit division.
    double dAttendu;  // NaN: null
  } kCAS[] = {
      {kROUND, 2.5, false, 0, 3},          {kROUND, -2.5, false, 0, -3},
      {kROUND, 1.23456, true, 12, 1.23456}, {kROUND, 1.234567890123, true, 12, 1.2345678901},
      {kROUND, 1e300, true, 10, 1e300},    {kROUND, 1.25, true, -1, 1},
      {kFLOOR, 2.567, true, 2, 2.56},      {kCEILING, 2.561, true, 2, 2.57},
      {kTRUNC, -3.99, false, 0, -3},       {kTRUNC, 3.99, true, 1, 3},
      {kTRUNC, 3e10 + 0.5, false, 0, 3e10}, {kPOWER, 2, true, 0.5, 1},
      {kPOWER, 2, true, 10, 1024},         {kMOD, -7, true, 3, -1},
      {kMOD, 7.9, true, 3, 1},             {kMOD, 5, true, 0, NAN},
      {kMOD, k2p40, true, 3, 1},           {kMOD, -2147483648.0, true, -1, 0},
      {kDIV, 1, true, 0, 0},               {kDIV, 1, true, 4, 0.25},
      {kLOG, 2, true, 8, 3},               {kLN, std::exp(2.0), false, 0, 2},
      {kSIGN, 0, false, 0, 0},             {kSIGN, -0.1, false, 0, -1},
      {kCBRT, -27, false, 0, -3},          {kATAN2, 1, true, 1, 0.7853981633974483},
      {kABS, -1.5, false, 0, 1.5},
  };
  for (const auto& c : kCAS) {
    CFonctionMath* pcl = F(c.e, Reel(c.x), c.bY ? Reel(c.y) : nullptr);
    CAny cl;
    pcl->Evalue(&cl);
    // Copying two wide characters into a narrow string works because the function names are plain
    // ASCII; two letters plus the operands are enough to identify the row.
    const std::string sCas = std::string(COpExpression::s_pszTexte(c.e), COpExpression::s_pszTexte(c.e) + 2) + " " +
                             std::to_string(c.x) + " " + std::to_string(c.y);
    EXPECT_EQ(cl.nGetTypeCode(), 12) << sCas;
    if (std::isnan(c.dAttendu)) {
      EXPECT_TRUE(cl.bEstNull()) << sCas;
    } else {
      // This stops the test before dReel tries to read a number out of a null.
      ASSERT_FALSE(cl.bEstNull()) << sCas;
      // The relative part lets 1e300 pass, the absolute part serves expected zeros. It is still
      // tight enough to see the cut at 10 decimals: 1.234567890123 is 2.3e-11 away from
      // 1.2345678901, while the tolerance there is about 2.2e-12.
      EXPECT_NEAR(dReel(cl), c.dAttendu, std::fabs(c.dAttendu) * 1e-12 + 1e-12) << sCas;
    }
    // The static type stays real even for the row whose value is null, because it depends on the
    // operands' types and not on the evaluation.
    EXPECT_EQ(pcl->eGetTypeQB(nullptr, &m_clCommande, nullptr), 7u) << sCas;
  }
  // ROUND to 12 decimals keeps 10.
  CAny cl;
  // Here the count of decimals is an integer literal, whereas the rows above pass it as a real;
  // both must be limited to 10. The comparison is exact, so the result has to be the very double
  // written.
  F(kROUND, Reel(0.123456789012), Lit(12))->Evalue(&cl);
  EXPECT_EQ(dReel(cl), 0.1234567890);
  F(kPI)->Evalue(&cl);
  EXPECT_EQ(dReel(cl), 3.141592653589793);
  // A null argument: a null real.
  F(kLN, LitNull())->Evalue(&cl);
  EXPECT_TRUE(cl.bEstNull());
  EXPECT_EQ(cl.nGetTypeCode(), 12);
}

// A numeric function compared with an item: its text operands are read as
// the numbers written, not first made of the item's type.
TEST_F(FonctionMath, OperandsAreNotTypedAfterTheComparedItem) {
  const struct {
    eOPEXPRESSION e;
    const wchar_t* pszX;
    const wchar_t* pszY;  // null: no second operand
    // Were the operand converted to this type first, the decimals would be lost before the
    // function ran: "1.4" as an integer is 1, whose CEILING is 1 instead of 2, and "1.5" squared
    // would give 1 instead of 2.25.
    u32 eTypeCompare;     // the item type of the comparison's other side
    double dAttendu;
  } kCAS[] = {
      {kCEILING, L"1.4", nullptr, 5, 2}, {kPOWER, L"1.5", L"2", 5, 2.25}, {kLOG, L"2", L"8.5", 5, 3.0874628412503395},
      {kFLOOR, L"2.567", L"2", 5, 2.56}, {kCEILING, L"1.4", nullptr, 2, 2}, {kABS, L"-1.5", nullptr, 25, 1.5},
  };
  for (const auto& c : kCAS) {
    SCOPED_TRACE(std::string(COpExpression::s_pszTexte(c.e), COpExpression::s_pszTexte(c.e) + 3) + " " +
                 std::to_string(c.eTypeCompare));
    CFonctionMath* pcl = F(c.e, LitTexte(c.pszX), c.pszY != nullptr ? LitTexte(c.pszY) : nullptr);
    CCorrecteurScripte clCorrecteur(&m_clErreur);
    // The context has to be set before bVerifie, because the check is the step that could convert
    // the literals to the compared type.
    clCorrecteur.SetContexte(c.eTypeCompare);
    ASSERT_TRUE(pcl->bVerifie(&clCorrecteur, 0));
    CAny cl;
    pcl->Evalue(&cl);
    ASSERT_FALSE(cl.bEstNull());
    EXPECT_NEAR(dReel(cl), c.dAttendu, 1e-12);
  }
}

// ABS and the roundings keep a currency; over an integer column ABS is a real.
TEST_F(FonctionMath, CurrencyStaysCurrency) {
  CAny cl;
  CFonctionMath* pclAbs = F(kABS, Lit(AnyMonetaire(-2500000)));
  pclAbs->Evalue(&cl);
  EXPECT_EQ(cl.nGetTypeCode(), 10);
  EXPECT_EQ(nMonetaire(cl), 2500000);
  // -2.5 rounds to -3, away from zero as with reals, but the work is done on a currency and the
  // result stays one.
  F(kROUND, Lit(AnyMonetaire(-2500000)))->Evalue(&cl);
  EXPECT_EQ(cl.nGetTypeCode(), 10);
  EXPECT_EQ(nMonetaire(cl), -3000000);
  F(kFLOOR, Lit(AnyMonetaire(2567000)), Lit(2))->Evalue(&cl);
  EXPECT_EQ(nMonetaire(cl), 2560000);
  // These four look only at static types and need neither a check nor a value. The two numberings
  // go in pairs: item type 17 with value type 10 for currency, item type 7 with value type 12 for
  // reals. Result columns are described by one and filled by the other, so they must not diverge.
  EXPECT_EQ(F(kABS, Col(L"m", 17))->eGetTypeQB(nullptr, &m_clCommande, nullptr), 17u);
  EXPECT_EQ(F(kABS, Col(L"i", 4))->eGetTypeQB(nullptr, &m_clCommande, nullptr), 7u);
  EXPECT_EQ(F(kABS, Col(L"m", 17))->vwGetKLType(nullptr), 10);
  EXPECT_EQ(F(kABS, Col(L"i", 4))->vwGetKLType(nullptr), 12);
}

// ABS of an integer is a real: that of the least 8-byte integer is its
// exact opposite, 2^63, which no 8-byte integer holds, never the least
// value again.
TEST_F(FonctionMath, TheAbsoluteValueOfTheLeastEightByteIntegerIsTwoToTheSixtyThird) {
  // The greatest value is an edge case too: 2^63 - 1 has no exact double and rounds to 2^63, so it
  // gives the same real as the least one. The value -5 is the ordinary case.
  const long long tab[] = {std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max(), -5};
  for (const long long n : tab) {
    CAny cl;
    // AnyEntier takes the bits as unsigned, and type code 9 makes them a signed 8-byte integer
    // again, so the cast loses nothing.
    F(kABS, Lit(AnyEntier(9, static_cast<u64>(n))))->Evalue(&cl);
    EXPECT_EQ(cl.nGetTypeCode(), 12) << n;
    EXPECT_EQ(dReel(cl), std::fabs(static_cast<double>(n))) << n;
  }
  CAny cl;
  F(kABS, Lit(AnyEntier(9, static_cast<u64>(std::numeric_limits<long long>::min()))))->Evalue(&cl);
  // The loop compares with fabs; this compares with the number written out, so the expectation
  // does not rest on the same conversion.
  EXPECT_EQ(dReel(cl), 9223372036854775808.0);
}

// Over a decimal the roundings and ABS stay decimal, their digits those of
// the argument, the decimals cut to keep 38 digits in all.
TEST_F(FonctionMath, DecimalDigits) {
  COpColonneTest* pclDecimal = Col(L"d", 41);
  // 30 integer digits and 12 decimals make 42, over the limit of 38. The integer part is kept
  // whole and the decimals give way, 38 - 30 = 8. The 2 passed to ROUND does not narrow the
  // declared decimals.
  pclDecimal->SetParties(30, 12);
  CFonctionMath* pcl = F(kROUND, pclDecimal, Lit(2));
  EXPECT_EQ(pcl->eGetTypeQB(nullptr, &m_clCommande, nullptr), 41u);
  // The digit counts are computed by this call and only read by the two getters, so it has to come
  // first.
  pcl->InitializeIntegerAndDecimalPart(nullptr, &m_clCommande, nullptr);
  EXPECT_EQ(pcl->nGetPartieEntiere(), 30);
  EXPECT_EQ(pcl->nGetPartieDecimale(), 8);
  COpColonneTest* pclPetit = Col(L"p", 41);
  // 10 + 4 = 14 digits is within the limit, so both parts come through unchanged.
  pclPetit->SetParties(10, 4);
  CFonctionMath* pclAbs = F(kABS, pclPetit);
  pclAbs->InitializeIntegerAndDecimalPart(nullptr, &m_clCommande, nullptr);
  EXPECT_EQ(pclAbs->nGetPartieEntiere(), 10);
  EXPECT_EQ(pclAbs->nGetPartieDecimale(), 4);
  EXPECT_EQ(F(kFLOOR, Col(L"q", 41))->vwGetKLType(nullptr), 13);
}

TEST_F(FonctionMath, RandIsInTheUnitIntervalAndNotDeterministic) {
  // The generator has to be initialised before the first draw.
  nInitRand();  // as the library does when it is loaded
  CFonctionMath* pcl = F(kRAND);
  std::set<double> tabVus;
  for (int i = 0; i < 200; ++i) {
    CAny cl;
    pcl->Evalue(&cl);
    const double d = dReel(cl);
    EXPECT_GE(d, 0.0);
    EXPECT_LT(d, 1.0);
    tabVus.insert(d);
  }
  // A few repeated values among the 200 draws are tolerated, but a generator that is stuck or
  // cycles quickly fails.
  EXPECT_GT(tabVus.size(), 190u);
  // RAND has no operand that could vary, so the function itself has to declare that it is not
  // constant; otherwise one draw would be folded in and reused for every row. ABS(1) below is the
  // counterpart that may be folded.
  EXPECT_FALSE(pcl->vbConstant(1));
  EXPECT_FALSE(F(kRANDOM)->vbOpDeterministic());
  EXPECT_FALSE(F(kUUID)->vbOpDeterministic());
  // LAST_INSERT_ID changes with each insert: never folded into a constant.
  EXPECT_FALSE(F(kLAST_INSERT_ID)->vbConstant(1));
  EXPECT_TRUE(F(kABS, Lit(1))->vbConstant(1));
}

TEST_F(FonctionMath, UuidIsLowerCaseHexadecimalWithFourHyphens) {
  CFonctionMath* pcl = F(kUUID);
  // The physical size counts the terminator: 36 characters plus 1.
  EXPECT_EQ(pcl->nGetTaillePhysique(nullptr, &m_clCommande, nullptr, 1), 37);
  EXPECT_EQ(pcl->eGetTypeQB(nullptr, &m_clCommande, nullptr), 2u);
  std::set<std::string> tabVus;
  for (int i = 0; i < 3; ++i) {
    CAny cl;
    pcl->Evalue(&cl);
    ASSERT_EQ(cl.nGetTypeCode(), 19);
    const std::string s(ChaineA(cl).pszGet());
    ASSERT_EQ(s.size(), 36u);
    for (std::size_t j = 0; j < s.size(); ++j) {
      // The hyphens separate groups of 8, 4, 4, 4 and 12 digits, which puts them at indexes 8, 13,
      // 18 and 23.
      if (j == 8 || j == 13 || j == 18 || j == 23) {
        EXPECT_EQ(s[j], '-') << s;
      } else {
        // The casts matter because the character functions are undefined for negative char values.
        // Digits pass the second condition, as isupper is false for them.
        EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(s[j])) && !std::isupper(static_cast<unsigned char>(s[j])))
            << s;
      }
    }
    tabVus.insert(s);
  }
  // The same node evaluated three times has to give three values, so it may not cache its result.
  EXPECT_EQ(tabVus.size(), 3u);
}

// Without a table manager LAST_INSERT_ID is 0, an 8-byte integer.
TEST_F(FonctionMath, LastInsertIdWithoutTableManager) {
  CFonctionMath* pcl = F(kLAST_INSERT_ID);
  CCorrecteurScripte clCorrecteur(&m_clErreur);
  EXPECT_TRUE(pcl->bVerifie(&clCorrecteur, 0));
  CAny cl;
  pcl->Evalue(&cl);
  EXPECT_EQ(cl.nGetTypeCode(), 9);
  // Starting at -1 proves that the 0 was written by the conversion.
  long long n = -1;
  EXPECT_EQ(cl.nGetINT_64(&n), 0);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(pcl->eGetTypeQB(nullptr, &m_clCommande, nullptr), 25u);
}

// Over a real engine context (the test library's, whose records are added
// as an INSERT statement adds them, setting the context's last
// identifier): a SELECT given the context's table manager keeps it for
// LAST_INSERT_ID, which gives the identifier of the last insert. One
// statement prepared once over it, in CASE and in HEX, gives each insert's
// in turn (nothing folds it into a constant, not even the execution check
// that folds CASE's constants); its duplicate keeps the table manager.
TEST_F(FonctionMath, LastInsertIdFollowsTheInsertsOfARealContext) {
  CDossierTemporaire clDossier;
  ASSERT_TRUE(clDossier.bCree());
  // RTLD_LOCAL keeps the library's symbols out of the global scope, so its entry points are
  // reached through dlsym. The casts below have to match the exported signatures exactly, since
  // nothing checks them.
  void* h = dlopen(VJ_UTIL_MOTEUR_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(h, nullptr);
  auto pfnFait = reinterpret_cast<ITableManager* (*)(const wchar_t*, const char*, std::string*)>(
      dlsym(h, "pVJTableManagerReel"));
  auto pfnFin = reinterpret_cast<void (*)()>(dlsym(h, "VJFinTableManagerReel"));
  auto pfnAjoute = reinterpret_cast<long long (*)(const wchar_t*)>(dlsym(h, "llVJAjouteReel"));
  ASSERT_TRUE(pfnFait != nullptr && pfnFin != nullptr && pfnAjoute != nullptr);
  std::string sRaison;
  ITableManager* piTM = pfnFait(clDossier.wChemin().c_str(),
                                "analyse A generation=1\n"
                                "table Client id=1 guid=G1 abr=CL physique=client typebase=100\n"
                                "rubrique Client IDClient id=11 type=24 taille=8 cle=1\n"
                                "rubrique Client Nom id=12 type=2 taille=10\n",
                                &sRaison);
  ASSERT_NE(piTM, nullptr) << sRaison;
  auto* pclSelect = new CRequeteSelect();
  // The statement is reference counted. This reference is the test's own and is given back near
  // the end, after the nodes that point to the statement.
  pclSelect->vAddRef();
  pclSelect->nAjouteTable(L"Client", nullptr, nullptr, nullptr);
  pclSelect->vSetTableManager(piTM);
  pclSelect->vSetTableManager(nullptr);  // keeps the one it has
  EXPECT_EQ(pclSelect->vpiGetTableManager(), piTM);
  // The fixture's helpers build nodes for its own command; this ties them to the statement whose
  // table manager LAST_INSERT_ID reads.
  const auto Dans = [&](COpExpression* pcl) {
    pcl->SetRequete(pclSelect);
    return pcl;
  };
  // CASE WHEN 1 = 1 THEN LAST_INSERT_ID() ELSE 0 END, HEX(LAST_INSERT_ID()).
  auto* pclListe = new CParameterList();
  pclListe->AddParameter(Dans(Op(op::kEGAL, Lit(1), Lit(1))));
  pclListe->AddParameter(new CFonctionMath(kLAST_INSERT_ID, nullptr, nullptr, pclSelect));
  pclListe->AddParameter(Dans(Lit(0)));
  // The list is flat: condition, result, then the ELSE value. The condition 1 = 1 is constant and
  // may be folded by the check, but the chosen branch has to remain a live call.
  auto* pclCase = new CFonctionMulti(107, pclListe, pclSelect);  // CASE WHEN
  pclCase->dwAddRef();
  auto* pclHex = new CFonctionChaine(92, new CFonctionMath(kLAST_INSERT_ID, nullptr, nullptr, pclSelect), pclSelect);
  pclHex->dwAddRef();
  CCorrecteurScripte clCorrecteur(&m_clErreur);
  ASSERT_TRUE(pclCase->bVerifie(&clCorrecteur, 0)) << m_clErreur.pszGetMessage();
  ASSERT_TRUE(pclHex->bVerifie(&clCorrecteur, 0)) << m_clErreur.pszGetMessage();
  EXPECT_FALSE(pclCase->vbConstant(1));
  EXPECT_FALSE(pclHex->vbConstant(1));
  const auto nCase = [&] {
    CAny cl;
    pclCase->Evalue(&cl);
    long long n = -1;
    EXPECT_EQ(cl.nGetINT_64(&n), 0);
    return n;
  };
  // This goes through bEvalue and the value held by the node, whereas nCase has the value written
  // into a CAny. Both ways of evaluating must see the new identifier.
  const auto sHex = [&] {
    EXPECT_TRUE(pclHex->bEvalue());
    return std::string(ChaineA(*pclHex->pclGetValeur()).pszGet());
  };
  // HEX gives upper-case digits with no leading zeros, as %llX does: 10 becomes "A" and 255
  // becomes "FF".
  const auto sEnHexa = [](long long n) {
    char sz[32];
    std::snprintf(sz, sizeof sz, "%llX", static_cast<unsigned long long>(n));
    return std::string(sz);
  };
  const long long n1 = pfnAjoute(L"Client");
  ASSERT_GT(n1, 0);
  EXPECT_EQ(nCase(), n1);
  EXPECT_EQ(sHex(), sEnHexa(n1));
  const long long n2 = pfnAjoute(L"Client");
  // The second identifier has to differ from the first, or a value kept from the earlier
  // evaluation would go unnoticed.
  ASSERT_GT(n2, n1);
  EXPECT_EQ(nCase(), n2);
  EXPECT_EQ(sHex(), sEnHexa(n2));
  CRequeteSelect* pclCopie = pclSelect->xpclDuplique(false);
  pclCopie->vAddRef();
  EXPECT_EQ(pclCopie->vpiGetTableManager(), piTM);
  pclCopie->vRelease();
  // The order matters: the expressions go first because they refer to the statement, then the
  // statement, then the engine behind the table manager, and the library last, since the code of
  // those engine objects lives in it.
  pclCase->dwRelease();
  pclHex->dwRelease();
  pclSelect->vRelease();
  pfnFin();
  dlclose(h);
}

// Over the columns of a local table of the engine library loaded by the
// machine's shop, bound by the run-time binder and read from the file's
// records: ABS of a currency column stays currency, of a 1-byte integer is
// a real, and ROUND(x, 1) of a real column rounds each record's value.
TEST_F(FonctionMath, OverRealColumnsBoundAndReadFromALocalFile) {
  test::CMoteurParShop clMoteur(VJ_QB_PATH, VJ_ECRIT_ANALYSE_PATH);
  ASSERT_TRUE(clMoteur.bPret()) << clMoteur.sRaison();
  ASSERT_TRUE(clMoteur.bOuvreAnalyse("analyse A generation=1\n"
                                     "table T id=1 guid=G1 abr=T physique=t typebase=100\n"
                                     "rubrique T m id=11 type=17\n"
                                     "rubrique T i id=12 type=4\n"
                                     "rubrique T x id=13 type=7\n"))
      << clMoteur.sRaison();
  IQBContextExtended* pi = clMoteur.pi();
  ASSERT_TRUE(pi->bHCreationSiInexistant(L"T", nullptr));
  const double dX = 2.46;
  const CAny clM = AnyMonetaire(-2500000), clI = AnyEntier(6, static_cast<u64>(-3)), clX = AnyNatif(12, &dX);
  // The record buffer is cleared before the three items are set, so the appended record holds
  // nothing but these values.
  ASSERT_TRUE(pi->bHRAZ(L"T", nullptr));
  ASSERT_TRUE(pi->bHSetItemValue(L"T", L"m", &clM, -1));
  ASSERT_TRUE(pi->bHSetItemValue(L"T", L"i", &clI, -1));
  ASSERT_TRUE(pi->bHSetItemValue(L"T", L"x", &clX, -1));
  ASSERT_TRUE(pi->bHAjoute(L"T", 0));
  ITableManager* piTM = clMoteur.piTableManager();
  _CXErrorModule28 clErreurTM;
  IDataAccess* piAcces = piTM->vpiGetNewDataAccess(L"T", &clErreurTM);
  ASSERT_NE(piAcces, nullptr);
  // Places the data access on the first record; the column evaluations below read from the record
  // it stands on.
  piAcces->xParseFirst(nullptr, 128);
  // The binder resolves bare column names against the tables of the command, so T has to be in the
  // FROM list before any bVerifie.
  m_clCommande.AjouteFrom(L"T");
  m_clCommande.m_nTables = 1;
  CCorrecteurSqlQBExec clBinder(&m_clErreur, piTM);
  const auto Colonne = [&](const wchar_t* pszNom) {
    auto* pcl = new COpColonne(new CColonne(nullptr, pszNom, -1, nullptr, nullptr), &m_clCommande);
    return pcl;
  };
  CFonctionMath* pclAbsM = F(kABS, Colonne(L"m"));
  CFonctionMath* pclAbsI = F(kABS, Colonne(L"i"));
  CFonctionMath* pclRound = F(kROUND, Colonne(L"x"), Lit(1));
  // Each node is bound first and only then attached to the data access, because the attachment
  // needs columns already resolved to items of T. Evalue comes after both.
  for (CFonctionMath* pcl : {pclAbsM, pclAbsI, pclRound}) {
    ASSERT_TRUE(pcl->bVerifie(&clBinder, 0)) << m_clErreur.pszGetMessage();
    pcl->xpiInitItemData(piAcces);
  }
  EXPECT_EQ(pclAbsM->eGetTypeQB(&clBinder, &m_clCommande, nullptr), 17u);
  EXPECT_EQ(pclAbsI->eGetTypeQB(&clBinder, &m_clCommande, nullptr), 7u);
  CAny cl;
  pclAbsM->Evalue(&cl);
  EXPECT_EQ(cl.nGetTypeCode(), 10);
  EXPECT_EQ(nMonetaire(cl), 2500000);
  pclAbsI->Evalue(&cl);
  EXPECT_DOUBLE_EQ(dReel(cl), 3);
  pclRound->Evalue(&cl);
  // 2.46 rounded to one decimal gives 2.5.
  EXPECT_DOUBLE_EQ(dReel(cl), 2.5);
  // The data access belongs to the table manager and is handed back while clMoteur, which owns the
  // engine, is still alive.
  piTM->CloseDataAccess(piAcces);
}

TEST_F(FonctionMath, TheFormatTableIsSortedAndFindsWordsInAnyCase) {
  // A format word added out of wcscmp order fails here. Equal neighbours are allowed, but since
  // every entry must also be found with its own unit, duplicates have to agree on it.
  const auto& tab = CFonctionMath::ms_tabFormats;
  for (std::size_t i = 1; i < std::size(tab); ++i) {
    EXPECT_LE(std::wcscmp(tab[i - 1].pszMot, tab[i].pszMot), 0) << i;
  }
  for (const auto& st : tab) EXPECT_EQ(CFonctionMath::s_nUniteFormat(st.pszMot), st.nUnite);
  EXPECT_EQ(CFonctionMath::s_nUniteFormat(L"mm"), 4);
  // An unknown or empty word is no error; it gives unit 8, the day. That is why TRUNC with "xyz"
  // below returns midnight, exactly as it does without a format.
  EXPECT_EQ(CFonctionMath::s_nUniteFormat(L"xyz"), 8);
  EXPECT_EQ(CFonctionMath::s_nUniteFormat(L""), 8);
}

TEST_F(FonctionMath, DatesByFormatWord) {
  // A century starts in a year ending in 01, so 2000 goes back to 1901 while 2001 stays. Months
  // round up from day 16 and years from 1 July. A quarter rounds up from day 16 of its second
  // month, so 16 August gives 1 October.
  const struct {
    eOPEXPRESSION e;
    // Hours and minutes round up from 31, not 30: 10:30:59 goes down to 10:00, as the seconds are
    // not counted, and 10:31:00 goes up to 11:00. A day rounds up from noon. Rounding up carries
    // through every larger unit, so the last minute of 2024 becomes 1 January 2025.
    int Y, M, D, h, m, s;
    // With D and DAY a week starts on Monday: Sunday 17 March goes back to the 11th, and Thursday
    // noon is the middle from which ROUND moves to the next Monday. WW counts weeks from 1
    // January, so 10 January 2024 falls in the one starting on the 8th.
    const wchar_t* pszFormat;
    const char* pszAttendu;
  } kCAS[] = {
      {kTRUNC, 2000, 6, 15, 10, 0, 0, L"CC", "1901-01-01 00:00:00.000"},
      {kTRUNC, 2001, 6, 15, 10, 0, 0, L"CC", "2001-01-01 00:00:00.000"},
      {kROUND, 2024, 3, 16, 10, 0, 0, L"MM", "2024-04-01 00:00:00.000"},
      {kROUND, 2024, 3, 15, 10, 0, 0, L"MM", "2024-03-01 00:00:00.000"},
      {kROUND, 2024, 12, 20, 10, 0, 0, L"mm", "2025-01-01 00:00:00.000"},
      {kROUND, 2024, 3, 15, 10, 30, 59, L"HH", "2024-03-15 10:00:00.000"},
      {kROUND, 2024, 3, 15, 10, 31, 0, L"HH", "2024-03-15 11:00:00.000"},
      {kTRUNC, 2024, 3, 15, 10, 31, 0, L"xyz", "2024-03-15 00:00:00.000"},
      {kTRUNC, 2024, 3, 15, 10, 31, 0, nullptr, "2024-03-15 00:00:00.000"},
      {kROUND, 2024, 3, 15, 12, 0, 0, nullptr, "2024-03-16 00:00:00.000"},
      {kROUND, 2024, 3, 14, 11, 59, 0, L"D", "2024-03-11 00:00:00.000"},  // a Thursday before noon
      {kROUND, 2024, 3, 14, 12, 0, 0, L"D", "2024-03-18 00:00:00.000"},
      {kTRUNC, 2024, 3, 17, 12, 0, 0, L"DAY", "2024-03-11 00:00:00.000"},  // a Sunday
      {kROUND, 2024, 7, 1, 0, 0, 0, L"YYYY", "2025-01-01 00:00:00.000"},
      {kTRUNC, 2024, 8, 20, 0, 0, 0, L"Q", "2024-07-01 00:00:00.000"},
      {kROUND, 2024, 8, 16, 0, 0, 0, L"Q", "2024-10-01 00:00:00.000"},
      {kROUND, 2024, 3, 15, 10, 0, 31, L"MI", "2024-03-15 10:01:00.000"},
      {kTRUNC, 2024, 3, 15, 23, 59, 59, L"HH24", "2024-03-15 23:00:00.000"},
      {kROUND, 2024, 12, 31, 23, 59, 59, L"MI", "2025-01-01 00:00:00.000"},
      {kTRUNC, 2024, 1, 10, 0, 0, 0, L"WW", "2024-01-08 00:00:00.000"},  // 1 January 2024 a Monday
      {kTRUNC, 2024, 3, 15, 0, 0, 0, L"IYYY", "2023-12-31 00:00:00.000"},
  };
  for (const auto& c : kCAS) {
    const std::string sCas = std::to_string(c.e) + " " + std::to_string(c.Y) + "-" + std::to_string(c.M) + "-" +
                             std::to_string(c.D) + " " + std::to_string(c.h) + ":" + std::to_string(c.m);
    EXPECT_EQ(Texte(Arrondi(c.e, Date(c.Y, c.M, c.D, c.h, c.m, c.s), c.pszFormat)), c.pszAttendu) << sCas;
  }
}

// A constant format is looked up once; a format from a column each time.
TEST_F(FonctionMath, AColumnFormatIsReadAtEachEvaluation) {
  COpColonneTest* pclDate = Col(L"d", 34);
  pclDate->m_clValeur = Date(2024, 3, 16, 10, 0, 0);
  COpColonneTest* pclFormat = Col(L"f", 2);
  // The size leaves room for the longest word used, "YYYY".
  pclFormat->m_nTaille = 4;
  pclFormat->m_clValeur = AnyTexte(CXYString<char>("MM"));
  CFonctionMath* pcl = F(kTRUNC, pclDate, pclFormat);
  CCorrecteurScripte clCorrecteur(&m_clErreur);
  ASSERT_TRUE(pcl->bVerifie(&clCorrecteur, 0));
  CAny cl;
  pcl->Evalue(&cl);
  EXPECT_EQ(Texte(*static_cast<const CDateTimeBase*>(cl.pGetValeur())), "2024-03-01 00:00:00.000");
  pclFormat->m_clValeur = AnyTexte(CXYString<char>("YYYY"));
  pcl->Evalue(&cl);
  EXPECT_EQ(Texte(*static_cast<const CDateTimeBase*>(cl.pGetValeur())), "2024-01-01 00:00:00.000");
  // Exactly one read per Evalue: the check did not read the column, and the second evaluation did
  // not reuse the unit found for "MM".
  EXPECT_EQ(pclFormat->m_nEvaluations, 2);
  // A value that is no date stays the empty date-time.
  pclDate->m_clValeur = AnyTexte(CXYString<char>("x"));
  pcl->Evalue(&cl);
  EXPECT_TRUE(static_cast<const CDateTimeBase*>(cl.pGetValeur())->bEstVide());
}

// A date typed item gives a date; an 8-character text with a format is a
// date for TRUNC, while ROUND over it without a format is a number.
TEST_F(FonctionMath, TypesOfDateRoundings) {
  CCorrecteurScripte clCorrecteur(&m_clErreur);
  COpColonneTest* pclTexte = Col(L"t", 2);
  // Eight characters is the length of a YYYYMMDD date, which is what lets a text column be treated
  // as a date.
  pclTexte->m_nTaille = 8;
  CFonctionMath* pclTrunc = F(kTRUNC, pclTexte, LitTexte(L"MM"));
  ASSERT_TRUE(pclTrunc->bVerifie(&clCorrecteur, 0));
  EXPECT_EQ(pclTrunc->eGetTypeQB(), 14u);
  EXPECT_TRUE(pclTrunc->bModeDate());
  pclTexte->m_clValeur = AnyTexte(CXYString<char>("20240316"));
  CAny cl;
  pclTrunc->Evalue(&cl);
  // The value is a date, code 128, not the date-time of code 26 that a column of type 34 gives, so
  // callers cannot assume one layout for every date result.
  EXPECT_EQ(cl.nGetTypeCode(), 128);
  COpColonneTest* pclTexte2 = Col(L"t", 2);
  pclTexte2->m_nTaille = 8;
  CFonctionMath* pclRound = F(kROUND, pclTexte2);
  ASSERT_TRUE(pclRound->bVerifie(&clCorrecteur, 0));
  EXPECT_EQ(pclRound->eGetTypeQB(), 14u);
  // Both nodes report type 14, so the type alone does not tell how the node computes; bModeDate
  // does. Without a format word, ROUND over text stays in its numeric branch.
  EXPECT_FALSE(pclRound->bModeDate());
  EXPECT_EQ(F(kROUND, Col(L"d", 14))->eGetTypeQB(nullptr, &m_clCommande, nullptr), 14u);
}

// A constant function whose real is no number or infinite is not folded
// into a literal (whose text "nan" or "inf" would not read back); a finite
// one is.
TEST_F(FonctionMath, AConstantThatIsNoFiniteRealStaysAFunction) {
  constexpr eOPEXPRESSION kACOS = 37, kSQRT = 60, kEXP = 62;
  // ACOS(2) and SQRT(-1) give no number, LN(0) is minus infinity, and EXP(1000) exceeds the range
  // of a double, which ends near e^709. ACOS(1) and LN(1) both give 0, showing that a zero result
  // is folded like any other finite one.
  const struct {
    eOPEXPRESSION e;
    double x;
    bool bPlie;
  } kCAS[] = {{kACOS, 2, false}, {kSQRT, -1, false}, {kLN, 0, false}, {kEXP, 1000, false}, {kACOS, 1, true},
              {kLN, 1, true}};
  for (const auto& c : kCAS) {
    SCOPED_TRACE(std::string(COpExpression::s_pszTexte(c.e), COpExpression::s_pszTexte(c.e) + 3) + " " +
                 std::to_string(c.x));
    CFonctionMath* pcl = F(c.e, Reel(c.x));
    pcl->dwAddRef();  // the fold releases the node it replaces
    COpExpression* pclApres = pcl->pclInitAnalyse(0, nullptr);
    if (!c.bPlie) {
      EXPECT_EQ(pclApres, pcl);
      // Reached when a node was replaced against expectation. The fold has then used up the extra
      // reference, so it is the new node that has to be released.
      if (pclApres != pcl) {
        pclApres->dwRelease();
        continue;
      }
      // Nothing was replaced, so the reference added above is still held and is given back here;
      // the fixture's own keeps the node alive for the text check.
      pcl->dwRelease();
      CXYString<wchar_t> s;
      EXPECT_TRUE(pclApres->vbGetSQL(&s, nullptr));
      EXPECT_EQ(std::wstring(s.pszGet()).substr(0, std::wcslen(COpExpression::s_pszTexte(c.e))),
                COpExpression::s_pszTexte(c.e));
    } else {
      ASSERT_NE(pclApres, pcl);
      EXPECT_EQ(pclApres->eGetOperateur(), op::kLITTERAL);
      pclApres->dwRelease();
    }
  }
}

TEST_F(FonctionMath, TextFormsAndCopies) {
  CFonctionMath* pcl = F(kROUND, Col(L"x", 7), Lit(2));
  CXYString<wchar_t> s;
  EXPECT_TRUE(pcl->vbGetSQL(&s, nullptr));
  EXPECT_EQ(std::wstring(s.pszGet()).substr(0, 7), L"ROUND( ");
  EXPECT_EQ(std::wstring(s.pszGet()).substr(s.nGetLongueur() - 2), L") ");
  CXYString<wchar_t> sPi;
  F(kPI)->vbGetSQL(&sPi, nullptr);
  // The SQL text ends with a space and the normalised text starts with one instead, so the two
  // forms are not interchangeable when pieces are joined.
  EXPECT_EQ(std::wstring(sPi.pszGet()), L"PI( ) ");
  CXYString<wchar_t> sNorme;
  F(kPI)->vxNormalize(&sNorme, nullptr);
  EXPECT_EQ(std::wstring(sNorme.pszGet()), L" PI( )");
  COpExpression* pclDouble = Tient(pcl->Duplique(0, 0));
  EXPECT_TRUE(*pclDouble == *pcl);
  // This table relates original nodes to their copies by address, so the hash and comparison
  // functions for pointers have to be set before the first copy.
  CHashTableBounce clCopies(7);
  clCopies.SetHashVal(CHashTableBounce::dwPtrHashVal);
  clCopies.SetCmp(CHashTableBounce::nPtrCompare);
  CFonctionMath* pclDate = F(kTRUNC, Col(L"d", 34), LitTexte(L"MM"));
  CCorrecteurScripte clCorrecteur(&m_clErreur);
  ASSERT_TRUE(pclDate->bVerifie(&clCorrecteur, 0));
  auto* pclCopie = static_cast<CFonctionMath*>(Tient(pclDate->vxpclCopyContext(nullptr, &clCopies, nullptr, 0)));
  // Date mode was established by bVerifie and the copies are not checked again, so both ways of
  // copying have to carry it over; otherwise a copy would treat its date as a number.
  EXPECT_TRUE(pclCopie->bModeDate());
  EXPECT_TRUE(static_cast<CFonctionMath*>(Tient(pclDate->Duplique(0, 0)))->bModeDate());
}

}  // namespace
}  // namespace vj::test
