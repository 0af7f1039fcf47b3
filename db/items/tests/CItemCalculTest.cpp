// Computed columns compiled by the SQL library (a scripted query manager):
// the type, digits, size and empty default they take, the rules for key
// columns, the errors of a text that does not compile, and that every
// expression made is given back.
#include <gtest/gtest.h>

#include <string>

#include "db/items/CItem.h"
#include "db/manager/CQBManager.h"
#include "include/IExpEvaluable.h"
#include "tests/support/FakeRequeteManager.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

class ItemCalcule : public test::CTestAllocateurCompte {
 protected:
  void TearDown() override {
    EXPECT_EQ(m_clSQL.m_nVivantes, 0);
    test::CTestAllocateurCompte::TearDown();
  }
  unsigned int nErreur(CItem* pcl, std::wstring* psMessage = nullptr) {
    try {
      pcl->xCompleteComputedColumnDescription(nullptr);
    } catch (const CXError& e) {
      if (psMessage != nullptr) *psMessage = e.pszGetUserMessage();
      return e.nGetUserErrorCode();
    }
    return 0;
  }
  test::CFakeRequeteManager m_clSQL;
};

TEST_F(ItemCalcule, TakesTypeDigitsSizeAndAnEmptyDefault) {
  CItem cl(L"TOTAL", 1, 10);
  cl.xSetValueExpression(L"PRIX*QTE", true, false);
  m_clSQL.m_stProchaine.eTypeQB = 41;
  m_clSQL.m_stProchaine.nEntiers = 12;
  m_clSQL.m_stProchaine.nDecimales = 3;
  m_clSQL.m_stProchaine.nTaille = 18;
  EXPECT_EQ(nErreur(&cl), 0u);
  EXPECT_EQ(m_clSQL.m_sTexte, L"PRIX*QTE");
  EXPECT_EQ(m_clSQL.m_nOptions, 64);
  EXPECT_EQ(cl.eGetAnalysisType(), 41u);
  EXPECT_EQ(cl.m_nType, CItem::TYPE_DECIMAL);
  EXPECT_EQ(cl.wGetKLType(), 13);
  EXPECT_EQ(cl.nGetIntegerPart(), 12);
  EXPECT_EQ(cl.nGetDecimalPart(), 3);
  EXPECT_EQ(cl.nGetItemSize(), 18u);
  // An engine type without a row: storage type undefined, no value type.
  CItem clSans(L"X", 1, 10);
  clSans.xSetValueExpression(L"F()", false, false);
  m_clSQL.m_stProchaine.eTypeQB = 44;
  EXPECT_EQ(nErreur(&clSans), 0u);
  EXPECT_EQ(m_clSQL.m_nOptions, 0);
  EXPECT_EQ(clSans.m_nType, static_cast<u16>(-1));
  EXPECT_EQ(clSans.wGetKLType(), 0);
  // No expression: nothing is compiled.
  CItem clSimple(L"S", 1, 10);
  const int nAppels = m_clSQL.m_nAppels;
  EXPECT_EQ(nErreur(&clSimple), 0u);
  EXPECT_EQ(m_clSQL.m_nAppels, nAppels);
  EXPECT_FALSE(clSimple.vbComputedColumnPersist());
}

TEST_F(ItemCalcule, KeysNotPersistedNeedDeterministicPreciseExpressions) {
  const struct {
    bool bPersiste, bDeterministe, bPrecise;
    unsigned int nAttendu;
  } cas[] = {{false, false, true, 71055}, {false, true, false, 71057}, {true, false, false, 0}, {false, true, true, 0}};
  for (const auto& c : cas) {
    CItem cl(L"K", 1, 10);
    cl.m_wCle = CItem::kCLE_DOUBLONS;
    cl.xSetValueExpression(L"NOW()", false, c.bPersiste);
    m_clSQL.m_stProchaine.bDeterministe = c.bDeterministe;
    m_clSQL.m_stProchaine.bPrecise = c.bPrecise;
    EXPECT_EQ(nErreur(&cl), c.nAttendu) << c.bPersiste << c.bDeterministe << c.bPrecise;
  }
  // Not a key: any expression.
  CItem cl(L"N", 1, 10);
  cl.xSetValueExpression(L"NOW()", false, false);
  m_clSQL.m_stProchaine.bDeterministe = false;
  EXPECT_EQ(nErreur(&cl), 0u);
}

TEST_F(ItemCalcule, ATextThatDoesNotCompileKeepsTheLibrarysError) {
  CItem cl(L"MAUVAIS", 1, 10);
  cl.xSetValueExpression(L"SELECT", false, false);
  m_clSQL.m_stProchaine.bCompile = false;
  m_clSQL.m_stProchaine.nErreur = 71053;
  std::wstring sMessage;
  EXPECT_EQ(nErreur(&cl, &sMessage), 71053u);
  EXPECT_NE(sMessage.find(L"MAUVAIS"), std::wstring::npos);
  // For a data access: compiled with it, given to the caller.
  m_clSQL.m_stProchaine.bCompile = true;
  IExpEvaluable* pi = cl.xpiCreateValueExpression(nullptr, nullptr);
  ASSERT_NE(pi, nullptr);
  EXPECT_EQ(m_clSQL.m_nVivantes, 1);
  pi->dwRelease();
}

TEST_F(ItemCalcule, DefaultExpressionsAreCheckedWithoutTable) {
  // An integer item, of the machine type the expression gives.
  CItem cl(L"D", 4, 4, 2);
  cl.SetAnalysisType(33);
  cl.xSetDefaultExpression(1, L"1+1", false);
  unsigned int nCode = 0;
  try {
    cl.__xCheckComputedDefaultValue();
  } catch (const CXError& e) {
    nCode = e.nGetUserErrorCode();
  }
  EXPECT_EQ(nCode, 0u);
  EXPECT_EQ(m_clSQL.m_sTexte, L"1+1");
  EXPECT_FALSE(m_clSQL.m_bAvecAcces);
  // Does not evaluate: 71053 at 13.67; does not compile: the library's
  // error.
  m_clSQL.m_stProchaine.bEvalue = false;
  try {
    cl.__xCheckComputedDefaultValue();
    ADD_FAILURE();
  } catch (const CXError& e) {
    EXPECT_EQ(e.nGetUserErrorCode(), 71053u);
    EXPECT_NE(std::wstring(e.pszGetDebugMessage()).find(L"=13.67"), std::wstring::npos);
  }
  m_clSQL.m_stProchaine.bCompile = false;
  m_clSQL.m_stProchaine.nErreur = 71036;
  try {
    cl.__xCheckComputedDefaultValue();
    ADD_FAILURE();
  } catch (const CXError& e) {
    EXPECT_EQ(e.nGetUserErrorCode(), 71036u);
  }
  // Compiled for a record: a constant element gives none, the holder keeps
  // one query manager.
  m_clSQL.m_stProchaine.bCompile = true;
  CRequeteManagerHolder clHolder;
  EXPECT_EQ(cl.xpiCreateDefaultExpression(0, nullptr, nullptr, &clHolder), nullptr);
  EXPECT_EQ(cl.xpiCreateDefaultExpression(7, nullptr, nullptr, &clHolder), nullptr);
  IExpEvaluable* pi = cl.xpiCreateDefaultExpression(1, nullptr, nullptr, &clHolder);
  ASSERT_NE(pi, nullptr);
  EXPECT_EQ(clHolder.pi(), &m_clSQL);
  pi->dwRelease();
}

TEST(ItemCalculSansSQL, WithoutTheSQLLibraryCompilingFails) {
  CItem cl(L"C", 1, 10);
  cl.xSetValueExpression(L"1", false, false);
  try {
    cl.xCompleteComputedColumnDescription(nullptr);
    ADD_FAILURE();
  } catch (const CXError& e) {
    EXPECT_EQ(e.nGetUserErrorCode(), 72326u);
  }
}

}  // namespace

}  // namespace vj
