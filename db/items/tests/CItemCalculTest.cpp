// Computed columns compiled by the SQL library (a scripted query manager):
// the type, digits, size and empty default they take, the rules for key
// columns, the errors of a text that does not compile, and that every
// expression made is given back.
#include <gtest/gtest.h>

#include <cwchar>
#include <functional>
#include <string>

#include "db/items/CItem.h"
#include "db/manager/CQBManager.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "util/any/CAny.h"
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

namespace vj {

namespace {

class ItemCalculLangage : public test::CTestAllocateurCompte {};

CAny CalcTestEntier(int n) {
  CAny cl;
  cl.__SetType(8);
  cl.pclGetKind()->SetValue(&n, sizeof(n));
  cl.SetFlags(0);
  return cl;
}

CAny CalcTestTexte(const wchar_t* psz) {
  CAny cl;
  cl.__SetType(110);
  cl.pclGetKind()->SetValue(psz, static_cast<unsigned long>(std::wcslen(psz) * sizeof(wchar_t)));
  cl.SetFlags(0);
  return cl;
}

TEST_F(ItemCalculLangage, ValueExpressionFromTheLanguage) {
  CItem cl(L"C", 1, 10);
  CAny clTexte = CalcTestTexte(L"A+B");
  CAny clUn = CalcTestEntier(1);
  ASSERT_TRUE(cl.bSetValueExpression(&clTexte, nullptr));
  EXPECT_TRUE(cl.bIsComputed());
  EXPECT_TRUE(cl.vbIsComputedColumnExpressionUnicode());
  ASSERT_TRUE(cl.bSetValueExpressionPersist(&clUn, nullptr));
  EXPECT_TRUE(cl.vbComputedColumnPersist());
  // An empty text: an ordinary item again, the persisted option kept.
  CAny clVide = CalcTestTexte(L"");
  ASSERT_TRUE(cl.bSetValueExpression(&clVide, nullptr));
  EXPECT_FALSE(cl.bIsComputed());
  EXPECT_FALSE(cl.vbComputedColumnPersist());
  EXPECT_NE(cl.m_byCalcule & CItem::kETAT_PERSISTE, 0);
  // A text for the persisted option clears it.
  ASSERT_TRUE(cl.bSetValueExpressionPersist(&clTexte, nullptr));
  EXPECT_EQ(cl.m_byCalcule & CItem::kETAT_PERSISTE, 0);
  ASSERT_TRUE(cl.vbSetValueExpression(L"X*2", false, true, nullptr));
  EXPECT_TRUE(cl.vbComputedColumnPersist());
  EXPECT_EQ(std::wstring(cl.vpszGetComputedColumnExpression()), L"X*2");
  // A read-only description refuses.
  cl.bSetReadOnly(true);
  _CXErrorModule7 clErreur;
  EXPECT_FALSE(cl.bSetValueExpression(&clTexte, &clErreur));
  EXPECT_FALSE(cl.bSetValueExpression(&clTexte, nullptr));
  EXPECT_EQ(std::wstring(cl.vpszGetComputedColumnExpression()), L"X*2");
}

TEST_F(ItemCalculLangage, DefaultValuesAndTheNullDefaultOption) {
  CItem cl(L"N", 4, 4, 2);
  cl.SetAnalysisType(33);
  CAny clNull = CalcTestEntier(0);
  clNull.SetNull(true);
  CAny clSept = CalcTestEntier(7);
  ASSERT_TRUE(cl.bSetDefaultValue(&clNull, 1, nullptr));
  EXPECT_TRUE(cl.vbNullDefaultValue());
  ASSERT_TRUE(cl.bSetDefaultValue(&clSept, 2, nullptr));
  EXPECT_TRUE(cl.vbNullDefaultValue());
  ASSERT_NE(cl.pclDefaultValue(1), nullptr);
  CAny clTexte = CalcTestTexte(L"1+1");
  ASSERT_TRUE(cl.bSetDefaultExpression(&clTexte, 1, nullptr));
  EXPECT_FALSE(cl.vbNullDefaultValue());
  EXPECT_EQ(cl.pclDefaultValue(0), nullptr);
  // Element indexes of the language (the numbers the language sees).
  const struct {
    int nIndice;
    unsigned int nErreur;
  } cas[] = {{-1, 71009}, {0, 71012}, {3, 71012}};
  for (const auto& c : cas) {
    _CXErrorModule7 clErreur;
    EXPECT_FALSE(cl.bSetDefaultValue(&clSept, c.nIndice, &clErreur)) << c.nIndice;
    EXPECT_EQ(clErreur.nGetUserErrorCode(), __nGetUserErrorCodeFromInternalUserErrorCode(c.nErreur, 0)) << c.nIndice;
  }
  cl.bSetReadOnly(true);
  _CXErrorModule7 clErreur;
  EXPECT_FALSE(cl.vbSetDefaultExpression(L"2", false, 1, &clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), __nGetUserErrorCodeFromInternalUserErrorCode(71005, 0));
}

TEST_F(ItemCalculLangage, PropertiesOfTimestampsExpressionsAndDefaults) {
  CItem cl(L"T", 4, 4, 2);
  cl.SetAnalysisType(33);
  CAny clDeux = CalcTestEntier(2);
  CAny clTrois = CalcTestEntier(3);
  CAny clTexte = CalcTestTexte(L"1");
  ASSERT_TRUE(cl.bSetPropTimestampType(clDeux, -1, nullptr));
  EXPECT_EQ(cl.nGetTimestampType(), 2);
  // Type 3 is refused and changes nothing; an index is refused.
  _CXErrorModule7 clErreur;
  EXPECT_FALSE(cl.bSetPropTimestampType(clTrois, -1, &clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), __nGetUserErrorCodeFromInternalUserErrorCode(72302, 0));
  EXPECT_EQ(cl.nGetTimestampType(), 2);
  EXPECT_FALSE(cl.bSetPropTimestampType(clDeux, 0, nullptr));
  // UTC given as a text clears it.
  ASSERT_TRUE(cl.bSetPropTimestampUTC(clDeux, -1, nullptr));
  EXPECT_TRUE(cl.vbIsTimestampUTC());
  ASSERT_TRUE(cl.bSetPropTimestampUTC(clTexte, -1, nullptr));
  EXPECT_FALSE(cl.vbIsTimestampUTC());
  // The null default: index -1 or 0 only; bit 0 of an integer.
  EXPECT_FALSE(cl.bSetPropNullDefaultValue(clTrois, 1, nullptr));
  ASSERT_TRUE(cl.bSetPropNullDefaultValue(clTrois, 0, nullptr));
  EXPECT_TRUE(cl.vbNullDefaultValue());
  ASSERT_TRUE(cl.bSetPropNullDefaultValue(clDeux, -1, nullptr));
  EXPECT_FALSE(cl.vbNullDefaultValue());
  // Value expression: no index.
  _CXErrorModule7 clErreur2;
  EXPECT_FALSE(cl.bSetPropValueExpression(clTexte, 0, &clErreur2));
  EXPECT_EQ(clErreur2.nGetUserErrorCode(), __nGetUserErrorCodeFromInternalUserErrorCode(71052, 0));
  // A constant element reads an empty default expression, an expression
  // element an empty default value.
  ASSERT_TRUE(cl.bSetPropDefaultValue(clDeux, 0, nullptr));
  ASSERT_TRUE(cl.bSetPropDefaultExpression(clTexte, 1, nullptr));
  CAny clLu;
  ASSERT_TRUE(cl.bGetPropDefaultExpression(&clLu, 0, nullptr));
  const wchar_t* psz = nullptr;
  ASSERT_EQ(clLu.pclGetKind()->nGetPCWSTR(&psz), 0);
  EXPECT_EQ(std::wstring(psz != nullptr ? psz : L""), L"");
  ASSERT_TRUE(cl.bGetPropDefaultValue(&clLu, 1, nullptr));
  EXPECT_EQ(clLu.nGetTypeCode(), 16);
  ASSERT_TRUE(cl.bGetPropDefaultValue(&clLu, 0, nullptr));
  EXPECT_EQ(clLu.nGetTypeCode(), 8);
  EXPECT_FALSE(cl.bGetPropDefaultValue(&clLu, -1, nullptr));
}

}  // namespace

}  // namespace vj

namespace vj {

namespace {

class ItemCalculIndices : public test::CTestAllocateurCompte {
 protected:
  static CAny Entier(int n) {
    CAny cl;
    cl.__SetType(8);
    cl.pclGetKind()->SetValue(&n, sizeof(n));
    cl.SetFlags(0);
    return cl;
  }
  static CAny Texte(const wchar_t* psz) {
    CAny cl;
    cl.__SetType(110);
    cl.pclGetKind()->SetValue(psz, static_cast<unsigned long>(std::wcslen(psz) * sizeof(wchar_t)));
    cl.SetFlags(0);
    return cl;
  }
  // The answer of a call filling an error: 0 when it succeeds, else the
  // engine's number once its message matched the one expected.
  template <class... A>
  static std::string sRefus(bool bReponse, const CXError& e, unsigned int n, A... args) {
    if (bReponse) return n == 0 ? "" : "accepted";
    if (n == 0) return "refused " + std::to_string(e.nGetUserErrorCode());
    _CXErrorModule7 clAttendu;
    clAttendu.SetUserError(&gstMyModuleInfo7, n, args...);
    if (e.nGetUserErrorCode() != __nGetUserErrorCodeFromInternalUserErrorCode(n, 0))
      return "error " + std::to_string(e.nGetUserErrorCode());
    if (std::wstring(e.pszGetUserMessage()) != clAttendu.pszGetUserMessage())
      return "message " + testing::PrintToString(std::wstring(e.pszGetUserMessage()));
    return "";
  }
};

// The element indexes of the language on the default setters (1 to the
// dimension, -1 for none on an item that is not an array) and of the
// properties (from 0, shown from 1 in their messages).
TEST_F(ItemCalculIndices, EveryDefaultSetterAndGetterTakesTheLanguagesIndexes) {
  const struct {
    int nDimension;
    int nIndice;  // the language's
    unsigned int nErreur;
  } tabCas[] = {
      {1, -1, 0}, {1, 0, 71012}, {1, 1, 0}, {1, 2, 71012},
      {3, -1, 71009}, {3, 0, 71012}, {3, 1, 0}, {3, 3, 0}, {3, 4, 71012}, {3, -2, 71012},
  };
  for (const auto& c : tabCas) {
    SCOPED_TRACE(std::to_string(c.nDimension) + " " + std::to_string(c.nIndice));
    CItem cl(L"N", 4, 4, static_cast<u8>(c.nDimension));
    cl.SetAnalysisType(33);
    cl.xSetName(L"N");
    const CAny clSept = Entier(7);
    const CAny clTexte = Texte(L"1+1");
    const auto Attendu = [&](bool b, const CXError& e) {
      return c.nErreur == 71012 ? sRefus(b, e, c.nErreur, c.nIndice, L"N") : sRefus(b, e, c.nErreur, L"N");
    };
    // The property's index: the language's less one, -1 kept.
    const int nPropriete = c.nIndice == -1 ? -1 : c.nIndice - 1;
    {
      _CXErrorModule7 e;
      EXPECT_EQ(Attendu(cl.bSetDefaultValue(&clSept, c.nIndice, &e), e), "");
    }
    {
      _CXErrorModule7 e;
      EXPECT_EQ(Attendu(cl.bSetDefaultExpression(&clTexte, c.nIndice, &e), e), "");
    }
    {
      _CXErrorModule7 e;
      EXPECT_EQ(Attendu(cl.vbSetDefaultExpression(L"2", false, c.nIndice, &e), e), "");
    }
    // The language's 0 and -2 have no property index.
    if (c.nIndice != 0 && c.nIndice != -2) {
      {
        _CXErrorModule7 e;
        EXPECT_EQ(Attendu(cl.bSetPropDefaultValue(clSept, nPropriete, &e), e), "");
      }
      {
        _CXErrorModule7 e;
        EXPECT_EQ(Attendu(cl.bSetPropDefaultExpression(clTexte, nPropriete, &e), e), "");
      }
      {
        CAny clLu;
        _CXErrorModule7 e;
        EXPECT_EQ(Attendu(cl.bGetPropDefaultValue(&clLu, nPropriete, &e), e), "");
      }
      {
        CAny clLu;
        _CXErrorModule7 e;
        EXPECT_EQ(Attendu(cl.bGetPropDefaultExpression(&clLu, nPropriete, &e), e), "");
      }
    }
  }
}

// A read-only description refuses every setter of its defaults, computed
// column and their properties (71005 with the item's name), and only
// those: the null default and the timestamp properties are written still.
TEST_F(ItemCalculIndices, AReadOnlyDescriptionRefusesItsSettersAndOnlyThose) {
  CItem cl(L"N", 4, 4);
  cl.SetAnalysisType(33);
  cl.xSetName(L"N");
  cl.bSetReadOnly(true);
  const CAny clUn = Entier(1);
  const CAny clTexte = Texte(L"1+1");
  const struct {
    const char* pszSetter;
    std::function<bool(CXError*)> f;
    bool bRefuse;
  } tabCas[] = {
      {"bSetDefaultValue", [&](CXError* e) { return cl.bSetDefaultValue(&clUn, -1, e); }, true},
      {"bSetDefaultExpression", [&](CXError* e) { return cl.bSetDefaultExpression(&clTexte, -1, e); }, true},
      {"vbSetDefaultExpression", [&](CXError* e) { return cl.vbSetDefaultExpression(L"1", true, -1, e); }, true},
      {"vbSetValueExpression", [&](CXError* e) { return cl.vbSetValueExpression(L"A", true, false, e); }, true},
      {"bSetValueExpression", [&](CXError* e) { return cl.bSetValueExpression(&clTexte, e); }, true},
      {"bSetValueExpressionPersist", [&](CXError* e) { return cl.bSetValueExpressionPersist(&clUn, e); }, true},
      {"property 24", [&](CXError* e) { return cl.bSetPropDefaultValue(clUn, -1, e); }, true},
      {"property 135", [&](CXError* e) { return cl.bSetPropValueExpression(clTexte, -1, e); }, true},
      {"property 136", [&](CXError* e) { return cl.bSetPropDefaultExpression(clTexte, -1, e); }, true},
      {"property 137", [&](CXError* e) { return cl.bSetPropValueExpressionPersist(clUn, -1, e); }, true},
      {"property 92", [&](CXError* e) { return cl.bSetPropNullDefaultValue(clUn, -1, e); }, false},
      {"property 138", [&](CXError* e) { return cl.bSetPropTimestampType(clUn, -1, e); }, false},
      {"property 139", [&](CXError* e) { return cl.bSetPropTimestampUTC(clUn, -1, e); }, false},
  };
  for (const auto& c : tabCas) {
    _CXErrorModule7 e;
    const bool b = c.f(&e);
    EXPECT_EQ(sRefus(b, e, c.bRefuse ? 71005u : 0u, L"N"), "") << c.pszSetter;
  }
  EXPECT_FALSE(cl.bIsComputed());
  EXPECT_EQ(cl.nNbComputedDefaultValue(), 0);
  EXPECT_TRUE(cl.vbNullDefaultValue());
  EXPECT_EQ(cl.nGetTimestampType(), 1);
  EXPECT_TRUE(cl.vbIsTimestampUTC());
}

}  // namespace

}  // namespace vj
