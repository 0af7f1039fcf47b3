// The query manager as the engine calls it, on real files: the statements
// of a text run in order and the last one's access comes back; a parameter
// without values does not parse, a text without statement is refused;
// parameter values go in as values, so that a value written as SQL selects
// nothing more; the analyses give the first statement.
#include "sql/manager/CRequeteManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "include/ICommandeSql.h"
#include "include/INAQueryParametersValue.h"
#include "include/ITTableau.h"
#include "sql/module/CSqlSauve.h"
#include "tests/support/SelectSurFichiers.h"
#include "tests/support/TexteEtroit.h"
#include "util/buffers/CSimpleBuffer.h"
#include "tests/support/ParametresNommes.h"
#include "tests/support/ValeursAny.h"

namespace vj::test {
namespace {

// The text with its characters past ASCII written as \u and their code.
std::string sEchappe(const std::wstring& s) {
  std::string r;
  for (const wchar_t c : s) {
    if (c >= 0x20 && c < 0x7F) {
      r.push_back(static_cast<char>(c));
    } else {
      char sz[16];
      std::snprintf(sz, sizeof sz, "\\u%04x", static_cast<unsigned>(c));
      r += sz;
    }
  }
  return r;
}

class CRequeteManagerRequetesTest : public CTestSelectSurFichiers {
 protected:
  // The text run as the engine runs it; the error's number (0 without) and
  // its debug message.
  unsigned nExecute(const wchar_t* psz, int nMode = 0, INAQueryParametersValue* piParametres = nullptr) {
    Libere();
    auto* pcl = static_cast<IRequeteManager*>(new CRequeteManager());
    _CXErrorModule28 clErreur;
    m_piResultat = pcl->piGetDataAccess(&clErreur, L"R", nMode, CCompatAnsiUnicode::Unicode, m_piTM,
                                        CXYString<wchar_t>(psz), piParametres, nullptr);
    pcl->Release();
    m_sDebug = sEtroit(clErreur.pszGetDebugMessage());
    return clErreur.nGetUserErrorCode();
  }
  // The text saved as code, with nParametres parameters (p, then q).
  static bool bSauve(const wchar_t* pszTexte, int nParametres, CSimpleBuffer* pclCode) {
    CSqlSauve cl;
    if (!cl.bAddSQLString(pszTexte)) return false;
    static const wchar_t* const tabNoms[] = {L"p", L"q"};
    for (int i = 0; i < nParametres && i < 2; ++i)
      if (!cl.bAddParameter(tabNoms[i], 1)) return false;
    return cl.bFillSvgBuffer(pclCode);
  }
  // Saved code run with its values as the engine runs it; whether an access
  // came back (the error's debug message kept).
  bool bExecuteCode(IRequeteManager* pcl, CSimpleBuffer* pclCode, int nMode, std::vector<CAny> tabValeurs) {
    Libere();
    _CXErrorModule28 clErreur;
    m_piResultat = pcl->piGetDataAccess(&clErreur, L"R", nMode, CCompatAnsiUnicode::Unicode, m_piTM, pclCode,
                                        static_cast<int>(tabValeurs.size()), tabValeurs.data(), nullptr);
    m_sDebug = sEtroit(clErreur.pszGetDebugMessage());
    return m_piResultat != nullptr;
  }
  std::string m_sDebug;
};

TEST_F(CRequeteManagerRequetesTest, OfTwoSelectsTheSecondRunsAndTheFirstIsNotEvenBound) {
  // The first names a table that does not exist: never bound, it fails
  // nothing.
  ASSERT_EQ(nExecute(L"SELECT x FROM Absente; SELECT id FROM C WHERE id >= 4"), 0u) << m_sDebug;
  ASSERT_NE(m_piResultat, nullptr);
  EXPECT_EQ(sLignesTriees({L"id"}), "4;5");
  // The same statement last fails its check.
  EXPECT_EQ(nExecute(L"SELECT id FROM C; SELECT x FROM Absente"), 28000002u);
  EXPECT_NE(m_sDebug.find("=1.12"), std::string::npos) << m_sDebug;
  EXPECT_EQ(m_piResultat, nullptr);
}

TEST_F(CRequeteManagerRequetesTest, StatementsThatChangeRowsRunInOrderAndGiveNoAccess) {
  ASSERT_EQ(nExecute(L"INSERT INTO C (id, nom, ville) VALUES (6, 'dora', 40); SELECT id FROM C WHERE id > 4"), 0u)
      << m_sDebug;
  ASSERT_NE(m_piResultat, nullptr);
  EXPECT_EQ(sLignesTriees({L"id"}), "5;6");
  // An UPDATE last: no access, no error.
  EXPECT_EQ(nExecute(L"UPDATE C SET ville = 50 WHERE id = 6"), 0u) << m_sDebug;
  EXPECT_EQ(m_piResultat, nullptr);
  ASSERT_EQ(nExecute(L"SELECT ville FROM C WHERE id = 6"), 0u) << m_sDebug;
  EXPECT_EQ(sLignes({L"ville"}), "50");
  // A failing statement in the middle leaves the earlier ones' effect.
  EXPECT_EQ(nExecute(L"DELETE FROM C WHERE id = 6; UPDATE Absente SET a = 1; SELECT id FROM C"), 28000002u);
  EXPECT_EQ(m_piResultat, nullptr);
  ASSERT_EQ(nExecute(L"SELECT id FROM C WHERE id > 4"), 0u) << m_sDebug;
  EXPECT_EQ(sLignesTriees({L"id"}), "5");
}

TEST_F(CRequeteManagerRequetesTest, RefusedTextsCarryTheirReference) {
  const struct {
    const wchar_t* pszTexte;
    const char* pszReference;
  } tab[] = {
      // A parameter, no values given.
      {L"SELECT id FROM C WHERE nom = {p}", "=1.7"},
      {L"SELECT id FROM C WHERE", "=1.7"},
      {L"", "=1.14"},
  };
  for (const auto& c : tab) {
    EXPECT_EQ(nExecute(c.pszTexte), 28000002u) << sEtroit(c.pszTexte);
    EXPECT_NE(m_sDebug.find(c.pszReference), std::string::npos) << sEtroit(c.pszTexte) << ": " << m_sDebug;
    EXPECT_EQ(m_piResultat, nullptr);
  }
}

// A UNION member, and a FROM sub-query of one, is checked as a statement
// of its own: a check it fails comes back with the binder's message, as the
// head's own does, under the name it ran by.
TEST_F(CRequeteManagerRequetesTest, ACheckAUnionMemberFailsCarriesTheBindersMessage) {
  const wchar_t* const tab[] = {
      L"SELECT nowhere FROM C",
      L"SELECT id FROM C UNION SELECT nowhere FROM C",
      L"SELECT id FROM C UNION ALL SELECT id FROM (SELECT nowhere FROM C) x",
  };
  for (const wchar_t* psz : tab) {
    SCOPED_TRACE(sEtroit(psz));
    auto* pcl = static_cast<IRequeteManager*>(new CRequeteManager());
    _CXErrorModule28 clErreur;
    EXPECT_EQ(pcl->piGetDataAccess(&clErreur, L"R", 0, CCompatAnsiUnicode::Unicode, m_piTM, CXYString<wchar_t>(psz),
                                   nullptr, nullptr),
              nullptr);
    pcl->Release();
    EXPECT_EQ(clErreur.nGetUserErrorCode(), 28000002u);
    EXPECT_NE(sEtroit(clErreur.pszGetDebugMessage()).find("=1.12"), std::string::npos);
    const std::string sMessage = sEtroit(clErreur.pszGetUserMessage());
    EXPECT_NE(sMessage.find("The column nowhere is in no table of the statement"), std::string::npos) << sMessage;
  }
}

// A constant whose value cannot be held (a text past the longest string)
// is folded while the statement is checked: the allocation failure comes
// back as the caller's error, never as an exception out of the manager,
// which runs the next text as before.
TEST_F(CRequeteManagerRequetesTest, AConstantTooLargeToBeHeldIsAnErrorNotAnException) {
  const wchar_t* const tab[] = {
      L"SELECT REPEAT('a', 9223372036854775807) AS r FROM C",
      L"SELECT SPACE(2147483647) AS r FROM C",
      L"SELECT id FROM C WHERE REPEAT('ab', 1073741824) = 'a'",
      L"SELECT id FROM C WHERE id = 1 ORDER BY REPEAT(L'a', 536870912)",
  };
  for (const wchar_t* psz : tab) {
    SCOPED_TRACE(sEtroit(psz));
    Libere();
    auto* pcl = static_cast<IRequeteManager*>(new CRequeteManager());
    _CXErrorModule28 clErreur;
    bool bLance = false;
    try {
      m_piResultat = pcl->piGetDataAccess(&clErreur, L"R", 0, CCompatAnsiUnicode::Unicode, m_piTM,
                                          CXYString<wchar_t>(psz), nullptr, nullptr);
    } catch (...) {
      bLance = true;
    }
    pcl->Release();
    EXPECT_FALSE(bLance);
    EXPECT_EQ(m_piResultat, nullptr);
    EXPECT_NE(clErreur.eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
    ASSERT_EQ(nExecute(L"SELECT id FROM C WHERE id = 2"), 0u) << m_sDebug;
    EXPECT_EQ(sLignes({L"id"}), "2");
  }
}

TEST_F(CRequeteManagerRequetesTest, AParameterValueIsAValueNeverSQL) {
  CParametresNommes clParametres;
  clParametres.m_tab[L"p"] = AnyTexte(L"abel");
  ASSERT_EQ(nExecute(L"SELECT id FROM C WHERE nom = {p}", 0, &clParametres), 0u) << m_sDebug;
  EXPECT_EQ(sLignes({L"id"}), "1");
  // The value that would widen the condition were it spliced as SQL.
  clParametres.m_tab[L"p"] = AnyTexte(L"x' OR '1'='1");
  ASSERT_EQ(nExecute(L"SELECT id FROM C WHERE nom = {p}", 0, &clParametres), 0u) << m_sDebug;
  EXPECT_EQ(sLignes({L"id"}), "");
  // Nor in a statement that changes rows.
  ASSERT_EQ(nExecute(L"UPDATE C SET ville = 99 WHERE nom = {p}", 0, &clParametres), 0u) << m_sDebug;
  ASSERT_EQ(nExecute(L"SELECT ville FROM C WHERE id >= 1"), 0u) << m_sDebug;
  EXPECT_EQ(sLignesTriees({L"ville"}), "10;10;20;20;30");
}

TEST_F(CRequeteManagerRequetesTest, SavedCodeRunsWithItsValuesPutInAsValues) {
  CSimpleBuffer clCode;
  ASSERT_TRUE(bSauve(L"SELECT id FROM C WHERE nom = {p}", 1, &clCode));
  auto* pcl = static_cast<IRequeteManager*>(new CRequeteManager());
  for (const auto& c : {std::pair<const wchar_t*, const char*>{L"abner", "2"}, {L"x' OR '1'='1", ""}}) {
    ASSERT_TRUE(bExecuteCode(pcl, &clCode, 0, {AnyTexte(c.first)})) << m_sDebug;
    EXPECT_EQ(sLignes({L"id"}), c.second) << sEtroit(c.first);
  }
  // Its text, the values put in.
  CAny clValeur = AnyTexte(L"it's");
  CXYString<wchar_t> s;
  int nMode = 0;
  _CXErrorModule28 clErreur;
  ASSERT_TRUE(pcl->vbGetCodeSQLFromVJR(m_piTM, L"R", &nMode, &clCode, 1, &clValeur, s, clErreur));
  EXPECT_NE(std::wstring(s.pszGet()).find(L"'it''s'"), std::wstring::npos) << sEtroit(s.pszGet());
  pcl->Release();
}

// Saved code run with its marks searched in its text: a statement that
// does not check gets its values written in place of the marks, each as a
// literal of its own (a text quoted, its quotes and backslashes doubled;
// a number as a number, a negative one between brackets), so that no value's text changes what the statement does; inside
// a quoted text of the statement a value is that text's characters.
TEST_F(CRequeteManagerRequetesTest, SavedCodeRunInSearchModeWritesItsValuesAsLiterals) {
  const struct {
    const wchar_t* pszTexte;
    CAny clValeur;
    const wchar_t* pszAttendu;
  } tab[] = {
      {L"SELECT id FROM Absente WHERE nom = {p}", AnyTexte(L"x' OR '1'='1"),
       L"SELECT id FROM Absente WHERE nom = L'x'' OR ''1''=''1'"},
      {L"SELECT id FROM Absente WHERE nom = {p}", AnyTexte(L"1; DELETE FROM C"),
       L"SELECT id FROM Absente WHERE nom = L'1; DELETE FROM C'"},
      {L"SELECT id FROM Absente WHERE nom = {p} AND id = {q}", AnyTexte(L"}{q}"),
       L"SELECT id FROM Absente WHERE nom = L'}{q}' AND id = {q}"},
      {L"SELECT id FROM Absente WHERE nom = {p}", AnyTexte(L"a\\' OR 1=1 --"),
       L"SELECT id FROM Absente WHERE nom = L'a\\\\'' OR 1=1 --'"},
      {L"SELECT id FROM Absente WHERE nom = '{p}'", AnyTexte(L"x' OR '1'='1"),
       L"SELECT id FROM Absente WHERE nom = 'x'' OR ''1''=''1'"},
      {L"SELECT id FROM Absente WHERE id = {p}", AnyEntier32(-3), L"SELECT id FROM Absente WHERE id = (-3)"},
  };
  auto* pcl = static_cast<IRequeteManager*>(new CRequeteManager());
  for (const auto& c : tab) {
    CSimpleBuffer clCode;
    ASSERT_TRUE(bSauve(c.pszTexte, 0, &clCode));
    CAny clValeur = c.clValeur;
    CXYString<wchar_t> s;
    int nMode = 0x4;
    _CXErrorModule28 clErreur;
    ASSERT_TRUE(pcl->vbGetCodeSQLFromVJR(m_piTM, L"R", &nMode, &clCode, 1, &clValeur, s, clErreur))
        << sEtroit(clErreur.pszGetDebugMessage());
    EXPECT_EQ(std::wstring(s.pszGet()), std::wstring(c.pszAttendu));
  }
  pcl->Release();
}

// Saved code's text, its values put in: a Unicode value compared with an
// 8-bit text item keeps its characters in the text (the same literal written
// in the text is Unicode too); the item's conversion is made when that text
// runs, as for the literal.
TEST_F(CRequeteManagerRequetesTest, SavedCodesUnicodeValueKeepsItsCharacters) {
  const struct {
    const wchar_t* pszTexte;
    const wchar_t* pszAttendu;
  } tab[] = {
      {L"SELECT id FROM C WHERE nom = {p}", L"\u00e9\u2713'"},
      {L"SELECT id FROM C WHERE nom LIKE {p}", L"\u00e9\u2713'"},
      {L"SELECT id FROM C WHERE nom IN ({p}, 'abel')", L"\u00e9\u2713'"},
      {L"SELECT id, {p} AS v FROM C", L"\u00e9\u2713'"},
  };
  auto* pcl = static_cast<IRequeteManager*>(new CRequeteManager());
  for (const auto& c : tab) {
    CSimpleBuffer clCode;
    ASSERT_TRUE(bSauve(c.pszTexte, 1, &clCode));
    CAny clValeur = AnyTexte(L"\u00e9\u2713");
    CXYString<wchar_t> s;
    int nMode = 0;
    _CXErrorModule28 clErreur;
    ASSERT_TRUE(pcl->vbGetCodeSQLFromVJR(m_piTM, L"R", &nMode, &clCode, 1, &clValeur, s, clErreur))
        << sEtroit(clErreur.pszGetDebugMessage());
    const std::wstring sTexte(s.pszGet());
    EXPECT_NE(sTexte.find(c.pszAttendu), std::wstring::npos) << sEtroit(c.pszTexte) << " -> " << sEchappe(sTexte);
  }
  // Run, under every optimiser version: the rows the same literal written
  // in the text finds (an 8-bit item compares in its own kind, the value in
  // the item's code page: "\u00e9?" is found).
  ASSERT_EQ(nExecute(L"INSERT INTO C (id, nom, ville) VALUES (6, '\u00e9?', 60)"), 0u) << m_sDebug;
  ASSERT_EQ(nExecute(L"INSERT INTO C (id, nom, ville) VALUES (7, '\u00e9', 70)"), 0u) << m_sDebug;
  const struct {
    const wchar_t* pszTexte;
    const wchar_t* pszValeur;
    const char* pszLignes;
  } tabR[] = {
      {L"SELECT id FROM C WHERE nom = {p}", L"\u00e9\u2713", "6"},
      {L"SELECT id FROM C WHERE nom IN ({p}, 'abel')", L"\u00e9\u2713", "1;6"},
      {L"SELECT id FROM C WHERE nom = {p}", L"\u00e9", "7"},
      {L"SELECT id FROM C WHERE ville > 50 AND nom = {p}", L"\u00e9\u2713", "6"},
  };
  for (const auto& c : tabR) {
    CSimpleBuffer clCode;
    ASSERT_TRUE(bSauve(c.pszTexte, 1, &clCode));
    for (const int nMode : {0, 0x4000000, 0x80}) {
      ASSERT_TRUE(bExecuteCode(pcl, &clCode, nMode, {AnyTexte(c.pszValeur)})) << m_sDebug;
      EXPECT_EQ(sLignesTriees({L"id"}), c.pszLignes) << sEtroit(c.pszTexte) << " mode " << nMode;
    }
  }
  pcl->Release();
}

// Saved code's statement is checked before its values go in, so that each
// value meets the kind of the item it is compared with: a number that kind
// would change (a fraction for a whole-number item) is compared as it is,
// as in the text road, under every optimiser version.
TEST_F(CRequeteManagerRequetesTest, SavedCodesNumbersAreComparedAsTheyAreWithAWholeNumberItem) {
  const double d55 = 5.5;
  const double d45 = 4.5;
  const double d35 = 3.5;
  // Past the 13 digits of the language's text of a real.
  const double d1e14 = 1.00000000000001;
  const struct {
    const wchar_t* pszTexte;
    std::vector<CAny> tabValeurs;  // of p then q
    const wchar_t* pszItem;
    const char* pszLignes;
  } tab[] = {
      {L"SELECT num FROM K WHERE montant < {p}", {AnyNatif(12, &d55)}, L"num", "100;103;104;105"},
      {L"SELECT num FROM K WHERE montant = {p}", {AnyNatif(12, &d45)}, L"num", ""},
      {L"SELECT num FROM K WHERE montant >= {p}", {AnyNatif(12, &d45)}, L"num", "100;101;102"},
      {L"SELECT id FROM C WHERE id IN ({p}, {q})", {AnyNatif(12, &d35), AnyEntier32(2)}, L"id", "2"},
      // A whole value still meets the item's kind.
      {L"SELECT num FROM K WHERE montant = {p}", {AnyEntier32(5)}, L"num", "100"},
      // The statement's text written again with its values reads each real
      // back as the same real.
      {L"SELECT id FROM C WHERE id < {p}", {AnyNatif(12, &d1e14)}, L"id", "1"},
  };
  auto* pcl = static_cast<IRequeteManager*>(new CRequeteManager());
  for (const auto& c : tab) {
    CSimpleBuffer clCode;
    ASSERT_TRUE(bSauve(c.pszTexte, static_cast<int>(c.tabValeurs.size()), &clCode));
    for (const int nMode : {0, 0x4000000, 0x80}) {
      ASSERT_TRUE(bExecuteCode(pcl, &clCode, nMode, c.tabValeurs)) << m_sDebug;
      EXPECT_EQ(sLignesTriees({c.pszItem}), c.pszLignes) << sEtroit(c.pszTexte) << " mode " << nMode;
    }
  }
  pcl->Release();
}

// A number past the range of a 4-byte item is compared as it is, never
// wrapped into the item's kind: = finds nothing, < every row, > none, the
// bounds of a key's range kept or the range emptied; in WHERE, ON, IN,
// BETWEEN and the conditions of DELETE and UPDATE, literal or parameter,
// under every optimiser version.
TEST_F(CRequeteManagerRequetesTest, ANumberPastAnItemsRangeIsComparedAsItIs) {
  const struct {
    const wchar_t* pszTexte;
    const char* pszLignes;
  } tab[] = {
      {L"SELECT id FROM C WHERE id = 4294967297", ""},
      {L"SELECT id FROM C WHERE id = 2147483648", ""},
      {L"SELECT id FROM C WHERE id = -2147483649", ""},
      {L"SELECT id FROM C WHERE id = -4294967295", ""},
      {L"SELECT id FROM C WHERE id = 3", "3"},
      {L"SELECT id FROM C WHERE ville = 4294967306", ""},
      {L"SELECT id FROM C WHERE id < 4294967297", "1;2;3;4;5"},
      {L"SELECT id FROM C WHERE id <= 4294967297 AND id > 3", "4;5"},
      {L"SELECT id FROM C WHERE id > 4294967297", ""},
      {L"SELECT id FROM C WHERE id <> 4294967297", "1;2;3;4;5"},
      {L"SELECT id FROM C WHERE id < 2147483648", "1;2;3;4;5"},
      {L"SELECT id FROM C WHERE id >= 2147483648", ""},
      {L"SELECT id FROM C WHERE id <= -4294967295", ""},
      {L"SELECT id FROM C WHERE id > -4294967295", "1;2;3;4;5"},
      {L"SELECT id FROM C WHERE ville > -4294967286", "1;2;3;4;5"},
      {L"SELECT id FROM C WHERE ville < 4294967297", "1;2;3;4;5"},
      {L"SELECT id FROM C WHERE id = 4294967297.0", ""},
      {L"SELECT id FROM C WHERE id < 4294967297.0", "1;2;3;4;5"},
      {L"SELECT id FROM C WHERE id BETWEEN 2 AND 4294967297", "2;3;4;5"},
      {L"SELECT id FROM C WHERE id BETWEEN -4294967295 AND 2", "1;2"},
      {L"SELECT id FROM C WHERE id BETWEEN 4294967297 AND 4294967300", ""},
      {L"SELECT id FROM C WHERE id IN (4294967297, 3)", "3"},
      {L"SELECT id FROM C WHERE ville IN (4294967306, 30)", "4"},
      {L"SELECT id FROM C WHERE id = 4294967297 OR id = 3", "3"},
      {L"SELECT num FROM K WHERE client = 4294967297", ""},
      {L"SELECT C.id FROM C JOIN K ON K.client = C.id AND K.num = 4294967396", ""},
      {L"SELECT C.id FROM C JOIN K ON K.client = C.id AND K.num < 4294967396 WHERE C.id = 2", "2"},
      {L"SELECT C.id FROM C LEFT JOIN K ON K.client = C.id AND K.num = 4294967396 WHERE C.id = 2", "2"},
  };
  for (const auto& c : tab) {
    for (const int nMode : {0, 0x4000000, 0x80}) {
      ASSERT_EQ(nExecute(c.pszTexte, nMode), 0u) << sEtroit(c.pszTexte) << ": " << m_sDebug;
      ASSERT_NE(m_piResultat, nullptr);
      EXPECT_EQ(sLignesTriees({wcsstr(c.pszTexte, L"num FROM") != nullptr ? L"num" : L"id"}), c.pszLignes)
          << sEtroit(c.pszTexte) << " mode " << nMode;
    }
  }
  // The same as parameters, by the text road and as saved code.
  const struct {
    const wchar_t* pszTexte;
    CAny clValeur;
    const char* pszLignes;
  } tabP[] = {
      {L"SELECT id FROM C WHERE id = {p}", AnyEntier(9, 4294967297ull), ""},
      {L"SELECT id FROM C WHERE ville = {p}", AnyEntier(9, 4294967306ull), ""},
      {L"SELECT id FROM C WHERE id < {p}", AnyEntier(9, 4294967297ull), "1;2;3;4;5"},
      {L"SELECT id FROM C WHERE id > {p}", AnyEntier(9, 4294967297ull), ""},
      {L"SELECT id FROM C WHERE id IN ({p}, 2)", AnyEntier(9, 4294967297ull), "2"},
      {L"SELECT id FROM C WHERE id = {p}", AnyEntier(5, 18446744073709551615ull), ""},
      {L"SELECT id FROM C WHERE id < {p}", AnyEntier(5, 18446744073709551615ull), "1;2;3;4;5"},
  };
  auto* pcl = static_cast<IRequeteManager*>(new CRequeteManager());
  for (const auto& c : tabP) {
    CParametresNommes clParametres;
    clParametres.m_tab[L"p"] = c.clValeur;
    CSimpleBuffer clCode;
    ASSERT_TRUE(bSauve(c.pszTexte, 1, &clCode));
    for (const int nMode : {0, 0x4000000, 0x80}) {
      ASSERT_EQ(nExecute(c.pszTexte, nMode, &clParametres), 0u) << sEtroit(c.pszTexte) << ": " << m_sDebug;
      EXPECT_EQ(sLignesTriees({L"id"}), c.pszLignes) << sEtroit(c.pszTexte) << " mode " << nMode;
      ASSERT_TRUE(bExecuteCode(pcl, &clCode, nMode, {c.clValeur})) << m_sDebug;
      EXPECT_EQ(sLignesTriees({L"id"}), c.pszLignes) << "saved " << sEtroit(c.pszTexte) << " mode " << nMode;
    }
  }
  pcl->Release();
  // Conditions of statements that write: nothing written.
  for (const int nMode : {0, 0x4000000, 0x80}) {
    for (const wchar_t* psz : {L"DELETE FROM C WHERE id = 4294967297", L"DELETE FROM C WHERE ville = 4294967306",
                               L"DELETE FROM C WHERE id >= 2147483648", L"UPDATE C SET ville = 0 WHERE id = 4294967297",
                               L"UPDATE C SET ville = 0 WHERE id IN (4294967297, 4294967298)",
                               L"DELETE FROM C WHERE id BETWEEN 4294967297 AND 4294967299"}) {
      EXPECT_EQ(nExecute(psz, nMode), 0u) << sEtroit(psz) << ": " << m_sDebug;
      ASSERT_EQ(nExecute(L"SELECT id, ville FROM C"), 0u) << m_sDebug;
      EXPECT_EQ(sLignesTriees({L"id", L"ville"}), "1,10;2,20;3,10;4,30;5,20") << sEtroit(psz) << " mode " << nMode;
    }
  }
}

// A BETWEEN is one condition: a bound whose parameter has no value drops
// the whole of it, the conditions beside it kept, by the text road (whose
// BETWEEN is two comparisons) as by saved code (whose BETWEEN is one
// node), under every optimiser version; a DELETE or an UPDATE whose
// condition would drop is refused, nothing written.
TEST_F(CRequeteManagerRequetesTest, ABetweenWithABoundWithoutValueDropsAsOneCondition) {
  const struct {
    const wchar_t* pszTexte;
    bool bAvecP;  // p given 2, else q given 4 (the other without value)
    const char* pszLignes;
  } tab[] = {
      {L"SELECT id FROM C WHERE id BETWEEN {p} AND {q}", true, "1;2;3;4;5"},
      {L"SELECT id FROM C WHERE id BETWEEN {p} AND {q}", false, "1;2;3;4;5"},
      {L"SELECT id FROM C WHERE id NOT BETWEEN {p} AND {q}", true, "1;2;3;4;5"},
      {L"SELECT id FROM C WHERE id BETWEEN {p} AND {q} AND ville = 10", true, "1;3"},
      {L"SELECT id FROM C WHERE ville = 30 OR id BETWEEN {p} AND {q}", false, "4"},
      {L"SELECT id FROM C WHERE ville BETWEEN 10 AND {q} AND id BETWEEN {p} AND 4", true, "2;3;4"},
  };
  auto* pcl = static_cast<IRequeteManager*>(new CRequeteManager());
  for (const auto& c : tab) {
    CParametresNommes clParametres;
    clParametres.m_tab[c.bAvecP ? L"p" : L"q"] = AnyEntier32(c.bAvecP ? 2 : 4);
    CSimpleBuffer clCode;
    ASSERT_TRUE(bSauve(c.pszTexte, 2, &clCode));
    const std::vector<CAny> tabValeurs =
        c.bAvecP ? std::vector<CAny>{AnyEntier32(2), CAny()} : std::vector<CAny>{CAny(), AnyEntier32(4)};
    for (const int nMode : {0, 0x4000000, 0x80}) {
      ASSERT_EQ(nExecute(c.pszTexte, nMode, &clParametres), 0u) << sEtroit(c.pszTexte) << ": " << m_sDebug;
      EXPECT_EQ(sLignesTriees({L"id"}), c.pszLignes) << sEtroit(c.pszTexte) << " mode " << nMode;
      ASSERT_TRUE(bExecuteCode(pcl, &clCode, nMode, tabValeurs)) << m_sDebug;
      EXPECT_EQ(sLignesTriees({L"id"}), c.pszLignes) << "saved " << sEtroit(c.pszTexte) << " mode " << nMode;
    }
  }
  for (const wchar_t* psz :
       {L"DELETE FROM C WHERE id BETWEEN {p} AND {q}", L"UPDATE C SET ville = 0 WHERE id BETWEEN {p} AND {q}"}) {
    CParametresNommes clParametres;
    clParametres.m_tab[L"p"] = AnyEntier32(2);
    CSimpleBuffer clCode;
    ASSERT_TRUE(bSauve(psz, 2, &clCode));
    for (const int nMode : {0, 0x4000000, 0x80}) {
      EXPECT_EQ(nExecute(psz, nMode, &clParametres), 28000002u) << sEtroit(psz);
      EXPECT_FALSE(bExecuteCode(pcl, &clCode, nMode, {AnyEntier32(2), CAny()})) << sEtroit(psz);
      ASSERT_EQ(nExecute(L"SELECT id, ville FROM C"), 0u) << m_sDebug;
      EXPECT_EQ(sLignesTriees({L"id", L"ville"}), "1,10;2,20;3,10;4,30;5,20") << sEtroit(psz) << " mode " << nMode;
    }
  }
  pcl->Release();
}

// IN with one parameter takes its value as a list: a text split at ";", a
// tab or a carriage return and line feed, the blanks before an item
// skipped, an item between quotes keeping its separators; beside other
// values, or with another parameter, the parameter is one value. By the
// text road and as saved code, under every optimiser version.
TEST_F(CRequeteManagerRequetesTest, InWithOneParameterTakesItsTextAsAList) {
  ASSERT_EQ(nExecute(L"INSERT INTO C (id, nom, ville) VALUES (6, 'ab;el', 60)"), 0u) << m_sDebug;
  const struct {
    const wchar_t* pszTexte;
    const wchar_t* pszValeur;
    const char* pszLignes;
  } tab[] = {
      {L"SELECT id FROM C WHERE nom IN ({p})", L"abel;abby", "1;5"},
      {L"SELECT id FROM C WHERE nom IN ({p})", L"abel;  carla\tbruno\r\nabby", "1;3;4;5"},
      {L"SELECT id FROM C WHERE nom IN ({p})", L"'ab;el';abner", "2;6"},
      {L"SELECT id FROM C WHERE nom IN ({p})", L"ab;el", ""},
      {L"SELECT id FROM C WHERE nom NOT IN ({p})", L"abel;abby", "2;3;4;6"},
      {L"SELECT id FROM C WHERE id IN ({p})", L"2;4", "2;4"},
      {L"SELECT id FROM C WHERE nom IN ({p}, 'carla')", L"ab;el", "4;6"},
      {L"SELECT id FROM C WHERE nom IN ({p}, 'carla')", L"abel;abby", "4"},
  };
  auto* pcl = static_cast<IRequeteManager*>(new CRequeteManager());
  for (const auto& c : tab) {
    const std::wstring sValeur = c.pszValeur;
    CParametresNommes clParametres;
    clParametres.m_tab[L"p"] = AnyTexte(sValeur.c_str());
    CSimpleBuffer clCode;
    ASSERT_TRUE(bSauve(c.pszTexte, 1, &clCode));
    for (const int nMode : {0, 0x4000000, 0x80}) {
      ASSERT_EQ(nExecute(c.pszTexte, nMode, &clParametres), 0u) << sEtroit(c.pszTexte) << ": " << m_sDebug;
      EXPECT_EQ(sLignesTriees({L"id"}), c.pszLignes) << sEtroit(c.pszTexte) << " mode " << nMode;
      ASSERT_TRUE(bExecuteCode(pcl, &clCode, nMode, {AnyTexte(sValeur.c_str())})) << m_sDebug;
      EXPECT_EQ(sLignesTriees({L"id"}), c.pszLignes) << "saved " << sEtroit(c.pszTexte) << " mode " << nMode;
    }
  }
  pcl->Release();
}

TEST_F(CRequeteManagerRequetesTest, SubQueriesRunThroughTheManagerBeforeTheirStatement) {
  // A condition's sub-query.
  ASSERT_EQ(nExecute(L"SELECT id FROM C WHERE id IN (SELECT client FROM K)"), 0u) << m_sDebug;
  EXPECT_EQ(sLignesTriees({L"id"}), "1;2;3");
  // A derived table, declared under its alias.
  ASSERT_EQ(nExecute(L"SELECT d.id FROM (SELECT id FROM C WHERE id >= 4) d"), 0u) << m_sDebug;
  EXPECT_EQ(sLignesTriees({L"id"}), "4;5");
}

TEST_F(CRequeteManagerRequetesTest, DualGivesOneRow) {
  ASSERT_EQ(nExecute(L"SELECT * FROM DUAL"), 0u) << m_sDebug;
  EXPECT_EQ(sLignes({L"dummy"}), "X");
}

TEST_F(CRequeteManagerRequetesTest, TheAnalysisTakesTheFirstOfThreeStatements) {
  auto* pcl = static_cast<IRequeteManager*>(new CRequeteManager());
  _CXErrorModule28 clErreur;
  ICommandeSql* pi = pcl->piStartAnalyse(
      &clErreur, m_piTM, CXYString<wchar_t>(L"SELECT id FROM C; DELETE FROM C; UPDATE C SET ville = 1"), 0);
  ASSERT_NE(pi, nullptr) << sEtroit(clErreur.pszGetDebugMessage());
  EXPECT_EQ(pi->eGetType(), ICommandeSql::kSELECT);
  pi->dwExternalRelease();
  // Nothing of the other two ran.
  ASSERT_EQ(nExecute(L"SELECT id FROM C"), 0u) << m_sDebug;
  EXPECT_EQ(sLignesTriees({L"id"}), "1;2;3;4;5");
  ASSERT_EQ(nExecute(L"SELECT ville FROM C WHERE id = 1"), 0u) << m_sDebug;
  EXPECT_EQ(sLignes({L"ville"}), "10");
  // A text that does not parse, one without statement.
  _CXErrorModule28 clErreur2;
  EXPECT_EQ(pcl->piStartAnalyse(&clErreur2, m_piTM, CXYString<wchar_t>(L"SELECT FROM"), 0), nullptr);
  EXPECT_NE(sEtroit(clErreur2.pszGetDebugMessage()).find("=1.10"), std::string::npos);
  pcl->Release();
}

// Joins whose inner key holds enough entries for a tree of several levels:
// 1,500 clients and some 1,400 orders. Client i: name "c" and its four
// digits (none for i = 7 mod 50), town i / 4. Its orders: none for the
// multiples of 3, three for the other multiples of 5, one otherwise; their
// client and client name its own. Orders without a client (null client
// and name) and of a client that does not exist come last. The rows of
// each join against the model's: outer keys ascending, descending,
// repeated, partners missing, a LEFT join, texts and numbers, and counts
// and sums over every client.
class CRequeteManagerJointureArbreTest : public CRequeteManagerRequetesTest {
 protected:
  static constexpr int kCLIENTS = 1500;
  const std::string& sAnalyse() const override {
    static const std::string s =
        "analyse J generation=1\n"
        "table C id=1 guid=G1 abr=C physique=c typebase=100 flag=0x8000000\n"
        "rubrique C id id=11 type=5 taille=4 cle=1\n"
        "rubrique C nom id=12 type=2 taille=20 cle=2\n"
        "rubrique C ville id=13 type=5 taille=4\n"
        "table K id=2 guid=G2 abr=K physique=k typebase=100 flag=0x8000000\n"
        "rubrique K num id=21 type=5 taille=4 cle=1\n"
        "rubrique K client id=22 type=5 taille=4 cle=2\n"
        "rubrique K cnom id=23 type=2 taille=20 cle=2\n"
        "rubrique K montant id=24 type=5 taille=4\n";
    return s;
  }
  static std::wstring Nom(int i) {
    wchar_t sz[16];
    std::swprintf(sz, 16, L"c%04d", i);
    return sz;
  }
  static bool bNomNul(int i) { return i % 50 == 7; }
  static int nCommandes(int i) { return i % 3 == 0 ? 0 : i % 5 == 0 ? 3 : 1; }
  struct STCommande {
    int nNum;
    int nClient;  // 0: null
    int nMontant;
  };
  void Ecrit() override {
    _CXErrorModule28 clErreur;
    ASSERT_TRUE(m_pclMoteur->pi()->bHCreationSiInexistant(L"C", nullptr));
    IDataAccess* pi = m_piTM->vpiGetNewDataAccess(L"C", &clErreur);
    ASSERT_NE(pi, nullptr);
    ASSERT_TRUE(pi->bHOuvre(2, 0, nullptr, true, &clErreur));
    for (int i = 1; i <= kCLIENTS; ++i) {
      CAny clId = AnyEntier32(i);
      CAny clNom = AnyTexte(Nom(i).c_str());
      clNom.SetNull(bNomNul(i));
      CAny clVille = AnyEntier32(i / 4);
      pi->piGetItemData(L"id")->xSetValue(&clId, 0, 0);
      pi->piGetItemData(L"nom")->xSetValue(&clNom, 0, 0);
      pi->piGetItemData(L"ville")->xSetValue(&clVille, 0, 0);
      pi->xHAjoute(0, nullptr, nullptr);
    }
    m_piTM->CloseDataAccess(pi);
    for (int i = 1; i <= kCLIENTS; ++i)
      for (int j = 0; j < nCommandes(i); ++j)
        m_tabCommandes.push_back({static_cast<int>(m_tabCommandes.size()) + 1, i, 0});
    for (int j = 0; j < 5; ++j) m_tabCommandes.push_back({static_cast<int>(m_tabCommandes.size()) + 1, 0, 0});
    m_tabCommandes.push_back({static_cast<int>(m_tabCommandes.size()) + 1, 5000, 0});
    for (STCommande& st : m_tabCommandes) st.nMontant = st.nNum % 97 + 1;
    ASSERT_TRUE(m_pclMoteur->pi()->bHCreationSiInexistant(L"K", nullptr));
    pi = m_piTM->vpiGetNewDataAccess(L"K", &clErreur);
    ASSERT_NE(pi, nullptr);
    ASSERT_TRUE(pi->bHOuvre(2, 0, nullptr, true, &clErreur));
    for (const STCommande& st : m_tabCommandes) {
      CAny clNum = AnyEntier32(st.nNum);
      CAny clClient = AnyEntier32(st.nClient);
      clClient.SetNull(st.nClient == 0);
      CAny clNom = AnyTexte(Nom(st.nClient).c_str());
      clNom.SetNull(st.nClient == 0);
      CAny clMontant = AnyEntier32(st.nMontant);
      pi->piGetItemData(L"num")->xSetValue(&clNum, 0, 0);
      pi->piGetItemData(L"client")->xSetValue(&clClient, 0, 0);
      pi->piGetItemData(L"cnom")->xSetValue(&clNom, 0, 0);
      pi->piGetItemData(L"montant")->xSetValue(&clMontant, 0, 0);
      pi->xHAjoute(0, nullptr, nullptr);
    }
    m_piTM->CloseDataAccess(pi);
  }
  // The model's rows "id,num" of the clients from nDe to nA (the outer
  // value each one's own, or its town), sorted as sLignesTriees sorts.
  std::string sModele(int nDe, int nA, bool bVille, bool bTexte, bool bGauche) const {
    std::vector<std::string> tab;
    for (int i = nDe; i <= nA; ++i) {
      const int nCle = bVille ? i / 4 : i;
      bool bPartenaire = false;
      for (const STCommande& st : m_tabCommandes) {
        if (st.nClient == 0 || st.nClient != nCle || (bTexte && bNomNul(i))) continue;
        tab.push_back(std::to_string(i) + "," + std::to_string(st.nNum));
        bPartenaire = true;
      }
      if (bGauche && !bPartenaire) tab.push_back(std::to_string(i) + ",NULL");
    }
    std::sort(tab.begin(), tab.end());
    std::string s;
    for (std::size_t i = 0; i < tab.size(); ++i) s += (i > 0 ? ";" : "") + tab[i];
    return s;
  }
  std::vector<STCommande> m_tabCommandes;
};

TEST_F(CRequeteManagerJointureArbreTest, EachOuterRowFindsItsPartnersWhateverTheOrderOfItsKeys) {
  const struct {
    const wchar_t* pszTexte;
    int nDe;
    int nA;
    bool bVille;
    bool bTexte;
    bool bGauche;
  } tab[] = {
      {L"SELECT C.id, K.num FROM C JOIN K ON K.client = C.id WHERE C.id BETWEEN 600 AND 640", 600, 640, false, false,
       false},
      {L"SELECT C.id, K.num FROM C JOIN K ON K.client = C.id WHERE C.id BETWEEN 600 AND 640 ORDER BY C.id DESC", 600,
       640, false, false, false},
      {L"SELECT C.id, K.num FROM C JOIN K ON K.client = C.ville WHERE C.id BETWEEN 800 AND 815", 800, 815, true, false,
       false},
      {L"SELECT C.id, K.num FROM C LEFT JOIN K ON K.client = C.id WHERE C.id BETWEEN 900 AND 930", 900, 930, false,
       false, true},
      {L"SELECT C.id, K.num FROM C LEFT JOIN K ON K.client = C.id WHERE C.id BETWEEN 900 AND 930 ORDER BY C.id DESC",
       900, 930, false, false, true},
      {L"SELECT C.id, K.num FROM C JOIN K ON K.cnom = C.nom WHERE C.id BETWEEN 295 AND 320", 295, 320, false, true,
       false},
      {L"SELECT C.id, K.num FROM C LEFT JOIN K ON K.cnom = C.nom WHERE C.id BETWEEN 295 AND 320", 295, 320, false,
       true, true},
      {L"SELECT C.id, K.num FROM C JOIN K ON K.client = C.id WHERE C.id BETWEEN 1480 AND 1510", 1480, 1500, false,
       false, false},
  };
  for (const auto& c : tab) {
    const std::string sAttendu = sModele(c.nDe, c.nA, c.bVille, c.bTexte, c.bGauche);
    ASSERT_LT(std::count(sAttendu.begin(), sAttendu.end(), ';'), 50) << sEtroit(c.pszTexte);
    for (const int nMode : {0, 0x4000000, 0x80}) {
      ASSERT_EQ(nExecute(c.pszTexte, nMode), 0u) << sEtroit(c.pszTexte) << ": " << m_sDebug;
      EXPECT_EQ(sLignesTriees({L"id", L"num"}), sAttendu) << sEtroit(c.pszTexte) << " mode " << nMode;
    }
  }
  // Every client at once: the counts and sums of the joined rows.
  long long nLignes = 0;
  long long nSomme = 0;
  long long nSommeTexte = 0;
  long long nLignesTexte = 0;
  int nSansPartenaire = 0;
  for (int i = 1; i <= kCLIENTS; ++i) {
    for (const STCommande& st : m_tabCommandes) {
      if (st.nClient != i) continue;
      ++nLignes;
      nSomme += st.nMontant;
      if (!bNomNul(i)) {
        ++nLignesTexte;
        nSommeTexte += st.nMontant;
      }
    }
    if (nCommandes(i) == 0) ++nSansPartenaire;
  }
  const struct {
    const wchar_t* pszTexte;
    std::string sAttendu;
  } tabTotaux[] = {
      {L"SELECT COUNT(*) AS n, SUM(K.montant) AS s FROM C JOIN K ON K.client = C.id",
       std::to_string(nLignes) + "," + std::to_string(nSomme)},
      {L"SELECT COUNT(*) AS n, SUM(K.montant) AS s FROM C JOIN K ON K.cnom = C.nom",
       std::to_string(nLignesTexte) + "," + std::to_string(nSommeTexte)},
      {L"SELECT COUNT(*) AS n, COUNT(K.num) AS s FROM C LEFT JOIN K ON K.client = C.id",
       std::to_string(nLignes + nSansPartenaire) + "," + std::to_string(nLignes)},
  };
  for (const auto& c : tabTotaux) {
    for (const int nMode : {0, 0x4000000, 0x80}) {
      ASSERT_EQ(nExecute(c.pszTexte, nMode), 0u) << sEtroit(c.pszTexte) << ": " << m_sDebug;
      EXPECT_EQ(sLignes({L"n", L"s"}), c.sAttendu) << sEtroit(c.pszTexte) << " mode " << nMode;
    }
  }
}

// The orders as outer records of the clients, their partner by a key of
// its own: the inner interval is made again at each order from its value,
// in place while the value is a plain one, by the whole build when it is
// null, past the key's range or a fraction, and back again after; each
// order's partner against the model's.
TEST_F(CRequeteManagerJointureArbreTest, TheInnerIntervalFollowsEachOuterValueWhateverItsKind) {
  const int nDernier = static_cast<int>(m_tabCommandes.size());
  // The client each order names through the expression (0: none).
  const auto nClient = [&](int nNum) { return m_tabCommandes[static_cast<std::size_t>(nNum - 1)].nClient; };
  const auto nDeux = [](int nNum) { return nNum % 2 == 0 ? nNum / 2 : 0; };
  const auto nPair = [](int nNum) { return nNum % 2 == 0 ? nNum : 0; };
  const struct {
    std::wstring sTexte;
    int nDe;
    int nA;
    std::function<int(int)> fPartenaire;
    bool bGauche;
  } tab[] = {
      // Plain values, then the orders without client (null) and of a client
      // that does not exist, at the end of the orders.
      {L"SELECT K.num, C.id FROM K JOIN C ON C.id = K.client WHERE K.num BETWEEN " + std::to_wstring(nDernier - 40) +
           L" AND " + std::to_wstring(nDernier),
       nDernier - 40, nDernier, nClient, false},
      {L"SELECT K.num, C.id FROM K LEFT JOIN C ON C.id = K.client WHERE K.num BETWEEN " +
           std::to_wstring(nDernier - 40) + L" AND " + std::to_wstring(nDernier),
       nDernier - 40, nDernier, nClient, true},
      {L"SELECT K.num, C.id FROM K LEFT JOIN C ON C.id = K.client WHERE K.num BETWEEN " +
           std::to_wstring(nDernier - 40) + L" AND " + std::to_wstring(nDernier) + L" ORDER BY K.num DESC",
       nDernier - 40, nDernier, nClient, true},
      // Halves: a fraction every other order, which no integer key holds.
      {L"SELECT K.num, C.id FROM K JOIN C ON C.id = K.num * 0.5 WHERE K.num BETWEEN 300 AND 340", 300, 340, nDeux,
       false},
      {L"SELECT K.num, C.id FROM K LEFT JOIN C ON C.id = K.num * 0.5 WHERE K.num BETWEEN 300 AND 340", 300, 340,
       nDeux, true},
      // Every other value past the 4-byte key's range (cut to 4 bytes it
      // would be the order's number again).
      {L"SELECT K.num, C.id FROM K JOIN C ON C.id = K.num + MOD(K.num, 2) * 4294967296 WHERE K.num BETWEEN 500 AND 540",
       500, 540, nPair, false},
      {L"SELECT K.num, C.id FROM K LEFT JOIN C ON C.id = K.num + MOD(K.num, 2) * 4294967296 WHERE K.num BETWEEN 500 "
       L"AND 540",
       500, 540, nPair, true},
  };
  for (const auto& c : tab) {
    std::vector<std::string> tabModele;
    for (int nNum = c.nDe; nNum <= c.nA; ++nNum) {
      const int nId = c.fPartenaire(nNum);
      if (nId >= 1 && nId <= kCLIENTS) {
        tabModele.push_back(std::to_string(nNum) + "," + std::to_string(nId));
      } else if (c.bGauche) {
        tabModele.push_back(std::to_string(nNum) + ",NULL");
      }
    }
    std::sort(tabModele.begin(), tabModele.end());
    std::string sAttendu;
    for (std::size_t i = 0; i < tabModele.size(); ++i) sAttendu += (i > 0 ? ";" : "") + tabModele[i];
    for (const int nMode : {0, 0x4000000, 0x80}) {
      ASSERT_EQ(nExecute(c.sTexte.c_str(), nMode), 0u) << sEtroit(c.sTexte.c_str()) << ": " << m_sDebug;
      EXPECT_EQ(sLignesTriees({L"num", L"id"}), sAttendu) << sEtroit(c.sTexte.c_str()) << " mode " << nMode;
    }
  }
}

}  // namespace
}  // namespace vj::test
