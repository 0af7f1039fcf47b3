// Partial selection: the text of TOP, BOTTOM and LIMIT, and the
// replacement of a count or an offset given as a parameter.
#include <gtest/gtest.h>

#include <string>

#include "include/IExpOpExpression.h"
#include "sql/expressions/COpParametre.h"
#include "sql/module/CGestionErreur.h"
#include "sql/statements/CInfoSelectPartiel.h"
#include "sql/statements/CParameterValueSet.h"
#include "tests/support/ArbresSQL.h"
#include "tests/support/ValeursAny.h"

namespace vj {
namespace {

// Fixture that builds parameter nodes by hand and reads back the generated text, so each case
// below starts from SetSelectPartiel and no SQL is parsed.
class CInfoSelectPartielTest : public test::CTestArbresSQL {
 protected:
  // Makes a parameter node whose token starts at column nDebut. The end is a fixed nDebut + 2,
  // which fits a three-character name such as {n} (7 to 9) and is not recomputed for a longer one.
  // The start column matters: a rejected value is reported at it.
  COpParametre* P(const wchar_t* pszNom, u16 nDebut) {
    CInfoToken st;
    st.nColonneDebut = nDebut;
    st.nColonneFin = static_cast<u16>(nDebut + 2);
    auto* pcl = new COpParametre(0, pszNom, kPARAM_SIMPLE, &st);
    pcl->SetRequete(&m_clCommande);
    return pcl;
  }
  // Runs both writers on one string, whatever the kind. The writer that does not match the kind
  // must succeed and add nothing, otherwise the exact comparisons below fail.
  static std::wstring Texte(const CInfoSelectPartiel& cl) {
    CXYString<wchar_t> s;
    EXPECT_TRUE(cl.bGetSQL_TopBottom(&s));
    EXPECT_TRUE(cl.bGetSQL_Limit(&s));
    // The buffer can still be null when neither writer added text, and a std::wstring must not be
    // built from a null pointer.
    return s.pszGet() != nullptr ? s.pszGet() : L"";
  }
};

TEST_F(CInfoSelectPartielTest, TextOfEachKind) {
  struct Cas {
    eOPTIONSELECTPARTIEL e;
    int nNombre, nOffset;
    bool bPourCent;
    const wchar_t* pszTexte;
  };
  // Spacing is part of what is checked. The comma form puts the offset first, so count 10 and
  // offset 5 give "5,10", and an offset of 0 is still written. With kPARTIEL_AUCUN the numbers 10
  // and 5 are ignored.
  const Cas tabCas[] = {
      {kPARTIEL_TOP, 10, 0, true, L"TOP 10 PERCENT "},
      {kPARTIEL_BOTTOM, 3, 0, false, L"BOTTOM 3 "},
      {kPARTIEL_LIMIT, 10, 5, false, L"LIMIT 5,10 "},
      {kPARTIEL_LIMIT, 10, 0, false, L"LIMIT 0,10 "},
      {kPARTIEL_LIMIT_OFFSET, 10, 5, false, L"LIMIT 10  OFFSET 5"},
      {kPARTIEL_AUCUN, 10, 5, false, L""},
  };
  for (const Cas& c : tabCas) {
    CInfoSelectPartiel cl;
    cl.SetSelectPartiel(c.e, c.nNombre, c.nOffset, c.bPourCent ? 1 : 0);
    EXPECT_EQ(Texte(cl), c.pszTexte);
  }
  CInfoSelectPartiel cl;
  // The casts pick the overload taking expressions instead of integers. Parameters not yet
  // replaced are written under their own names.
  cl.SetSelectPartiel(kPARTIEL_LIMIT_OFFSET, static_cast<COpExpression*>(P(L"{n}", 1)),
                      static_cast<COpExpression*>(P(L"{m}", 5)), 0);
  EXPECT_EQ(Texte(cl), L"LIMIT {n}  OFFSET {m}");
}

TEST_F(CInfoSelectPartielTest, MissingOffsetBecomesZeroMissingCountCancels) {
  CParameterValueSet clValeurs;
  // The value is stored under n without braces, yet it serves the node named {n}. Neither {m} nor
  // {absent} gets a value.
  clValeurs.Fixe(L"n", test::AnyEntier32(20));
  CSqlErreur clErreur;
  CInfoSelectPartiel cl;
  cl.SetSelectPartiel(kPARTIEL_LIMIT_OFFSET, static_cast<COpExpression*>(P(L"{n}", 1)),
                      static_cast<COpExpression*>(P(L"{m}", 5)), 0);
  // Success here covers both outcomes: {n} becomes 20 and the valueless {m} becomes 0. Both
  // expression pointers are then null, leaving only the integers to be read.
  ASSERT_TRUE(cl.bRemplaceParametre(clValeurs, &clErreur));
  EXPECT_EQ(cl.eGetKind(), kPARTIEL_LIMIT_OFFSET);
  EXPECT_EQ(cl.nGetNbEnreg(), 20);
  EXPECT_EQ(cl.nGetOffset(), 0);
  EXPECT_EQ(cl.pclGetNbEnreg(), nullptr);
  EXPECT_EQ(cl.pclGetOffset(), nullptr);

  CInfoSelectPartiel clTop;
  // A missing count is not an error: the call still returns true, but the kind falls back to
  // kPARTIEL_AUCUN and the selection is no longer limited.
  clTop.SetSelectPartiel(kPARTIEL_TOP, static_cast<COpExpression*>(P(L"{absent}", 1)), 0, 0);
  ASSERT_TRUE(clTop.bRemplaceParametre(clValeurs, &clErreur));
  EXPECT_EQ(clTop.eGetKind(), kPARTIEL_AUCUN);
  EXPECT_EQ(Texte(clTop), L"");
}

TEST_F(CInfoSelectPartielTest, CountMustBeANonNegativeInteger) {
  struct Cas {
    CAny clValeur;
    bool bAccepte;
    int nNombre;
  };
  // Text is accepted when it converts, so "15" gives 15 while "abc" is refused. Zero is a real
  // count: the kind stays kPARTIEL_TOP, unlike a count with no value at all.
  const Cas tabCas[] = {
      {test::AnyEntier32(-1), false, 0},
      {test::AnyTexte(L"abc"), false, 0},
      {test::AnyTexte(L"15"), true, 15},
      {test::AnyEntier32(0), true, 0},
  };
  for (const Cas& c : tabCas) {
    CParameterValueSet clValeurs;
    clValeurs.Fixe(L"n", c.clValeur);
    CSqlErreur clErreur;
    CInfoSelectPartiel cl;
    cl.SetSelectPartiel(kPARTIEL_TOP, static_cast<COpExpression*>(P(L"{n}", 7)), 0, 0);
    EXPECT_EQ(cl.bRemplaceParametre(clValeurs, &clErreur), c.bAccepte);
    if (c.bAccepte) {
      EXPECT_EQ(cl.nGetNbEnreg(), c.nNombre);
      EXPECT_EQ(cl.eGetKind(), kPARTIEL_TOP);
    } else {
      EXPECT_EQ(clErreur.nGetEntree(), 61);
      // This is the 7 given to P as the parameter's starting column.
      EXPECT_EQ(clErreur.stGetPosition().left, 7);
      EXPECT_STREQ(clErreur.pszGetMessage(),
                   L"The parameter {n} of TOP, BOTTOM or LIMIT is not a number of rows (an integer of 0 or more).");
      EXPECT_NE(cl.pclGetNbEnreg(), nullptr);  // the parameter stays
    }
  }
}

TEST_F(CInfoSelectPartielTest, EvaluablesOfIntegersAndCopies) {
  CInfoSelectPartiel cl;
  cl.SetSelectPartiel(kPARTIEL_TOP, static_cast<COpExpression*>(P(L"{n}", 1)), 0, 1);
  // No offset was set, yet a literal comes back instead of null. The caller owns a reference to it
  // and has to release it.
  IExpOpExpression* pi = cl.piGetPartielOffset();
  ASSERT_NE(pi, nullptr);
  EXPECT_EQ(pi->eGetTypeExpression(), static_cast<int>(op::kLITTERAL));
  pi->Release();
  CInfoSelectPartiel clCopie;
  clCopie.CopieSimple(cl);
  ASSERT_NE(clCopie.pclGetNbEnreg(), nullptr);
  // The copy holds its own parameter node, so replacing the parameter in one object leaves the
  // other's node alone.
  EXPECT_NE(clCopie.pclGetNbEnreg(), cl.pclGetNbEnreg());
  EXPECT_TRUE(clCopie.bPourCent());
  EXPECT_EQ(Texte(clCopie), L"TOP {n} PERCENT ");
}

// The rows read before the offset is taken off, as the view's unsigned
// number: each side may be the greatest integer.
TEST_F(CInfoSelectPartielTest, TheRowsBeforeTheOffsetAreTheCountPlusTheOffsetUnsigned) {
  // The third row gives 2147483647 + 2 = 2147483649, past the signed maximum, and the last gives
  // 4294967294, one below the greatest u32. Neither sum can wrap once it is read as unsigned.
  const struct {
    int nNombre;
    int nOffset;
    u32 nLignes;
  } tab[] = {{10, 5, 15u}, {0, 0, 0u}, {2147483647, 2, 2147483649u}, {2147483647, 2147483647, 4294967294u}};
  for (const auto& st : tab) {
    CInfoSelectPartiel cl;
    cl.SetSelectPartiel(kPARTIEL_LIMIT_OFFSET, st.nNombre, st.nOffset, 0);
    EXPECT_EQ(static_cast<u32>(cl.nGetNbEnregEtOffset()), st.nLignes) << st.nNombre << " " << st.nOffset;
  }
}

}  // namespace
}  // namespace vj
