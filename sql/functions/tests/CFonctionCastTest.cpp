// CAST: the conversion to the target's language type, the truncation of
// sized strings, the precision and scale of decimals, the sizes, the
// checks of the declared size, and the SQL text of the target.
#include "sql/functions/CFonctionCast.h"

#include <gtest/gtest.h>

#include <string>

#include "include/IDecimal.h"
#include "sql/module/CGestionErreur.h"
#include "tests/support/ArbresSQL.h"

namespace vj::test {
namespace {

constexpr eOPEXPRESSION kCAST = 135;

class FonctionCast : public CTestArbresSQL {
 protected:
  CGestionErreur m_clErreur{TabErreurSql, kNB_TAB_ERREUR_SQL, 0, nullptr, nullptr};
  CFonctionCast* Cast(COpExpression* pcl, _eHITEMTYPE e, int nTaille, int nPrecision) {
    return Tient(new CFonctionCast(kCAST, pcl, new CSQLType(e, nTaille, nPrecision), &m_clCommande));
  }
};

TEST_F(FonctionCast, AVarcharIsTruncatedToItsSize) {
  const CAny cl = Evalue(Cast(LitTexte(L"abcdef"), 2, 3, 0));
  EXPECT_EQ(cl.nGetTypeCode(), 19);
  CXYString<wchar_t> s;
  const_cast<CAny&>(cl).__nFillString(&s, nullptr);
  EXPECT_STREQ(s.pszGet(), L"abc");
  const CAny clN = Evalue(Cast(Lit(AnyTexte(L"\u00e9t\u00e9")), 29, 2, 0));
  EXPECT_EQ(clN.nGetTypeCode(), 16);
  const_cast<CAny&>(clN).__nFillString(&s, nullptr);
  EXPECT_STREQ(s.pszGet(), L"\u00e9t");
}

TEST_F(FonctionCast, ANumberTakesItsPrecisionAndScale) {
  const double d = 1.23456;
  CAny cl = Evalue(Cast(Lit(AnyNatif(12, &d)), 31, 5, 2));
  ASSERT_EQ(cl.nGetTypeCode(), 13);
  IDecimal* pi = *static_cast<IDecimal**>(cl.pGetValeur());
  ASSERT_NE(pi, nullptr);
  EXPECT_EQ(pi->nPrecision(), 5);
  EXPECT_EQ(pi->nScale(), 2);
}

TEST_F(FonctionCast, NullStaysNull) {
  CAny clNull = AnyEntier32(0);
  clNull.SetNull(true);
  EXPECT_TRUE(Evalue(Cast(Lit(clNull), 5, 0, 0)).bEstNull());
}

TEST_F(FonctionCast, AValueTheMachineCannotConvertIsTheNullOfTheTarget) {
  const unsigned char ab[] = {1, 2, 3};
  const double dReel = 2.5;
  const u64 nPoint = 150;
  const struct {
    CAny clSource;
    _eHITEMTYPE e;
    int nTaille, nPrecision;
    u16 wType;  // the target's language type
  } tab[] = {
      {AnyBinaire(CKLBIN(ab, 3)), 5, 0, 0, 8},     // a binary as INTEGER
      {AnyBinaire(CKLBIN(ab, 3)), 19, 0, 0, 9},    // as BIGINT
      {AnyBinaire(CKLBIN(ab, 3)), 31, 10, 2, 13},  // as NUMBER(10, 2)
      {AnyNatif(12, &dReel), 14, 0, 0, 128},       // a real as DATE
      {AnyNatif(12, &dReel), 24, 0, 0, 26},        // as DATETIME
      {AnyNatif(150, &nPoint), 2, 10, 0, 19},      // a point as VARCHAR(10)
  };
  for (const auto& c : tab) {
    const CAny cl = Evalue(Cast(Lit(c.clSource), c.e, c.nTaille, c.nPrecision));
    EXPECT_TRUE(cl.bEstNull()) << c.e;
    EXPECT_EQ(cl.nGetTypeCode(), c.wType) << c.e;
  }
  // A value that converts with a notice (a real past the integer range) is
  // no failure: it keeps the converted value.
  const double dGrand = 1e300;
  const CAny cl = Evalue(Cast(Lit(AnyNatif(12, &dGrand)), 5, 0, 0));
  EXPECT_FALSE(cl.bEstNull());
  EXPECT_EQ(cl.nGetTypeCode(), 8);
}

TEST_F(FonctionCast, ABufferReferenceBecomesABinaryOfItsBytes) {
  unsigned char ab[] = {'a', 'b', 'c', 'd'};
  CAny clTampon;
  clTampon.__SetType(29);
  clTampon.pclGetKind()->SetValue(ab, sizeof ab);
  clTampon.SetFlags(0);
  const auto Octets = [](const CAny& cl) {
    void* p = nullptr;
    unsigned long n = 0;
    cl.pclGetKind()->nGetDataAdr(&p);
    cl.pclGetKind()->nGetDataSize(&n);
    return std::string(static_cast<const char*>(p), p != nullptr ? n : 0);
  };
  const CAny clEntier = Evalue(Cast(Lit(clTampon), 23, 10, 0));
  const CAny clCourt = Evalue(Cast(Lit(clTampon), 23, 2, 0));
  ASSERT_EQ(clEntier.nGetTypeCode(), 28);
  ASSERT_EQ(clCourt.nGetTypeCode(), 28);
  EXPECT_FALSE(clEntier.bEstNull());
  // The bytes are the value's own: the buffer may change afterwards.
  ab[0] = 'z';
  EXPECT_EQ(Octets(clEntier), "abcd");
  EXPECT_EQ(Octets(clCourt), "ab");
  // An empty buffer is an empty binary.
  CAny clVide;
  clVide.__SetType(29);
  clVide.pclGetKind()->SetValue(nullptr, 0);
  clVide.SetFlags(0);
  const CAny cl = Evalue(Cast(Lit(clVide), 23, 10, 0));
  EXPECT_EQ(cl.nGetTypeCode(), 28);
  EXPECT_FALSE(cl.bEstNull());
  EXPECT_EQ(Octets(cl), "");
}

TEST_F(FonctionCast, SizesByResultType) {
  const struct {
    _eHITEMTYPE e;
    int nTaille, nPrecision;
    long nOctets;
  } tab[] = {{2, 10, 0, 11}, {29, 10, 0, 22}, {23, 10, 0, 12}, {31, 10, 2, 5}, {31, 0, 0, 18}, {14, 0, 0, 9},
             {11, 0, 0, 5}, {31, 38, 2, 16}, {31, 19, 0, 9}};
  for (const auto& c : tab) {
    EXPECT_EQ(Cast(Lit(1), c.e, c.nTaille, c.nPrecision)->nGetTaillePhysique(nullptr, &m_clCommande, nullptr, 1),
              c.nOctets)
        << c.e << " " << c.nTaille;
  }
}

TEST_F(FonctionCast, TheCheckRefusesABadNumberAndANegativeSize) {
  const struct {
    _eHITEMTYPE e;
    int nTaille, nPrecision;
    int nErreur;  // 0: accepted
  } tab[] = {{31, 10, 2, 0}, {31, 40, 2, 50}, {31, 5, 6, 50}, {31, 5, -1, 50}, {2, -1, 0, 51}, {29, -3, 0, 51},
             {2, 3, 0, 0}};
  for (const auto& c : tab) {
    CGestionErreur clErreur{TabErreurSql, kNB_TAB_ERREUR_SQL, 0, nullptr, nullptr};
    CCorrecteurScripte clCorrecteur(&clErreur);
    EXPECT_EQ(Cast(Lit(1), c.e, c.nTaille, c.nPrecision)->bVerifie(&clCorrecteur, 0), c.nErreur == 0) << c.nTaille;
    if (c.nErreur != 0) {
      EXPECT_EQ(clErreur.nGetEntree(), c.nErreur);
    }
  }
}

TEST_F(FonctionCast, SqlTextAndEquality) {
  CXYString<wchar_t> s;
  ASSERT_TRUE(Cast(Lit(1), 31, 10, 2)->vbGetSQL(&s, nullptr));
  EXPECT_STREQ(s.pszGet(), L"CAST( 1  AS NUMBER ( 10  , 2 ) ) ");
  EXPECT_FALSE(Cast(Lit(1), 31, 10, 2)->operator==(*Cast(Lit(1), 31, 10, 3)));
  EXPECT_TRUE(Cast(Lit(1), 5, 0, 0)->operator==(*Cast(Lit(1), 5, 0, 0)));
  EXPECT_FALSE(Cast(Lit(1), 6, 0, 0)->vbPrecise());
  EXPECT_TRUE(Cast(Lit(1), 5, 0, 0)->vbPrecise());
  // A duplicate keeps the target.
  COpExpression* pcl = Tient(Cast(Lit(1), 31, 10, 2)->Duplique(0, 0));
  EXPECT_TRUE(pcl->operator==(*Cast(Lit(1), 31, 10, 2)));
}

TEST_F(FonctionCast, AVarbinaryKeepsItsSizeAndTheNormalFormNamesTheType) {
  const unsigned char ab[] = {1, 2, 3};
  const CAny cl = Evalue(Cast(Lit(AnyBinaire(CKLBIN(ab, 3))), 23, 1, 0));
  EXPECT_EQ(cl.nGetTypeCode(), 28);
  unsigned long n = 0;
  cl.pclGetKind()->nGetDataSize(&n);
  EXPECT_EQ(n, 1u);
  CXYString<wchar_t> s;
  Cast(Lit(1), 29, 10, 0)->vxNormalize(&s, nullptr);
  EXPECT_NE(std::wstring(s.pszGet()).find(L" AS NVARCHAR ( 10 ) )"), std::wstring::npos) << s.pszGet();
  EXPECT_EQ(std::wstring(s.pszGet()).rfind(L" )"), std::wstring(s.pszGet()).size() - 2);
}

// A constant CAST whose 4-byte real is past the reals' range (infinite) is
// not folded into a literal, whose text "inf" would read back as a column;
// a finite one is, as the 8-byte real's case.
TEST_F(FonctionCast, AConstantCastToAnInfiniteFourByteRealStaysACast) {
  const struct {
    double d;
    bool bPlie;
  } kCAS[] = {{1e300, false}, {-1e300, false}, {1e39, false}, {1.5, true}, {-3e38, true}};
  for (const auto& c : kCAS) {
    SCOPED_TRACE(c.d);
    COpExpression* pcl = Cast(Lit(AnyNatif(12, &c.d)), 6, 0, 0);
    pcl->dwAddRef();  // the fold releases the node it replaces
    COpExpression* pclApres = pcl->pclInitAnalyse(0, nullptr);
    EXPECT_EQ(pclApres->eGetOperateur() == op::kLITTERAL, c.bPlie);
    CXYString<wchar_t> s;
    EXPECT_TRUE(pclApres->vbGetSQL(&s, nullptr));
    EXPECT_EQ(std::wstring(s.pszGet()).find(L"inf"), std::wstring::npos);
    pclApres->dwRelease();
  }
}

}  // namespace
}  // namespace vj::test
