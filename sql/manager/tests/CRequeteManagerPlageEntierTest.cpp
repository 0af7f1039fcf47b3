// A number written into an integer item past its range is refused with the
// engine's cast error, nothing written, never stored as another value;
// the values within the range write as they did. INSERT ... VALUES, UPDATE
// ... SET and INSERT ... SELECT, run through the query manager as the
// engine runs them, on real files, into items of 1, 2, 4 and 8 bytes,
// signed and unsigned, from numbers, reals, decimals and texts.
//
// P(id unique key, i1 i2 i4 i8 signed, u1 u2 u4 u8 unsigned), rows 1 to 3
// each holding its id in every item; S(sid unique key, w an 8-byte signed
// number, r a real, d a decimal, t a text, x an 8-byte unsigned number).
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "include/IDataAccess.h"
#include "include/IItemData.h"
#include "include/ITableManager.h"
#include "sql/manager/CRequeteManager.h"
#include "sql/module/CXErrorModule28.h"
#include "sql/parser/SectionCritique.h"
#include "tests/support/ArbresSQL.h"
#include "tests/support/LignesEntieres.h"
#include "tests/support/MoteurParShop.h"
#include "tests/support/ParametresNommes.h"
#include "tests/support/ValeursAny.h"

namespace vj::test {
namespace {

const std::string kANALYSE_PLAGES =
    "analyse Q generation=1\n"
    "table P id=1 guid=G1 abr=P physique=p typebase=100\n"
    "rubrique P id id=11 type=5 taille=4 cle=1\n"
    "rubrique P i1 id=12 type=4 taille=1\n"
    "rubrique P i2 id=13 type=3 taille=2\n"
    "rubrique P i4 id=14 type=5 taille=4\n"
    "rubrique P i8 id=15 type=25 taille=8\n"
    "rubrique P u1 id=16 type=36 taille=1\n"
    "rubrique P u2 id=17 type=8 taille=2\n"
    "rubrique P u4 id=18 type=26 taille=4\n"
    "rubrique P u8 id=19 type=27 taille=8\n"
    "table S id=2 guid=G2 abr=S physique=s typebase=100\n"
    "rubrique S sid id=21 type=5 taille=4 cle=1\n"
    "rubrique S w id=22 type=25 taille=8\n"
    "rubrique S r id=23 type=7 taille=8\n"
    "rubrique S d id=24 type=41 entiers=30 decimales=2\n"
    "rubrique S t id=25 type=2 taille=30\n"
    "rubrique S x id=26 type=27 taille=8\n";

const wchar_t* const kITEMS[] = {L"i1", L"i2", L"i4", L"i8", L"u1", L"u2", L"u4", L"u8"};

// Query modes: the optimiser versions, the statement's own transaction.
constexpr int kVERSION_1 = 0x04000000;
constexpr int kVERSION_0 = 0x80;
constexpr int kTRANSACTION = 0x60000;

// The answer of a refused write: the engine's cast error (71002) as the
// language numbers it.
constexpr const char* kREFUS = "70500";
// A unique key's duplicate, as the language numbers it.
constexpr const char* kDOUBLON = "70907";
// A NULL written into an item that takes none.
constexpr const char* kNULL_REFUSE = "70409";
// Rows of different lengths in one VALUES list.
constexpr const char* kLONGUEURS = "28000002";

class CRequeteManagerPlageEntierTest : public CTestArbresSQL {
 protected:
  void SetUp() override {
    CTestArbresSQL::SetUp();
    if (SectionCritique_pGet() == nullptr) SectionCritique_Init();
  }
  void TearDown() override {
    m_pclMoteur.reset();
    CTestArbresSQL::TearDown();
  }
  // A new folder, its analysis, P's three rows and S's rows written by
  // the statements given.
  void Ouvre(const std::vector<const char*>& tabS = {}) {
    m_piTM = nullptr;
    m_pclMoteur.reset();
    m_pclMoteur = std::make_unique<CMoteurParShop>(VJ_QB_PATH, VJ_ECRIT_ANALYSE_PATH);
    ASSERT_TRUE(m_pclMoteur->bPret()) << m_pclMoteur->sRaison();
    ASSERT_TRUE(m_pclMoteur->bOuvreAnalyse(kANALYSE_PLAGES)) << m_pclMoteur->sRaison();
    // The engine loads the transaction component from its folder.
    ASSERT_TRUE(m_pclMoteur->bAvecTransactions(VJ_C14_PATH)) << m_pclMoteur->sRaison();
    m_piTM = m_pclMoteur->piTableManager();
    IDataAccess* pi = Acces(L"P");
    ASSERT_NE(pi, nullptr);
    for (int n = 1; n <= 3; ++n) {
      CAny cl = AnyEntier32(n);
      pi->piGetItemData(L"id")->xSetValue(&cl, 0, 0);
      for (const wchar_t* psz : kITEMS) pi->piGetItemData(psz)->xSetValue(&cl, 0, 0);
      pi->xHAjoute(0, nullptr, nullptr);
    }
    m_piTM->CloseDataAccess(pi);
    IDataAccess* piS = Acces(L"S");
    ASSERT_NE(piS, nullptr);
    m_piTM->CloseDataAccess(piS);
    for (const char* psz : tabS) ASSERT_EQ(sExecute(psz, 0), "") << psz;
  }
  IDataAccess* Acces(const wchar_t* pszTable) { return piOuvreTableEntiers(*m_pclMoteur, m_piTM, pszTable, true); }
  // P's rows: each id and the value of the item named, as "id:value", by id.
  std::string sLignes(const wchar_t* pszItem) {
    std::map<int, std::string> tab;
    IDataAccess* pi = Acces(L"P");
    if (pi == nullptr) return "no access";
    pi->xParseFirst(nullptr, 1);
    while (!pi->bGetHEnDehors() && tab.size() < 100) {
      CAny clId;
      pi->piGetItemData(L"id")->xGetValue(&clId, 0, 0);
      int nId = 0;
      clId.nGetINT(&nId);
      CAny cl;
      pi->piGetItemData(pszItem)->xGetValue(&cl, 0, 0);
      unsigned long long n = 0;
      cl.nGetBitField_64(n);
      const u16 nKind = cl.nGetTypeCode();
      tab[nId] = nKind >= 6 && nKind <= 9 ? std::to_string(static_cast<long long>(n)) : std::to_string(n);
      pi->xParseNext(nullptr, 1, 1);
    }
    m_piTM->CloseDataAccess(pi);
    std::string s;
    for (const auto& [nId, sValeur] : tab) s += (s.empty() ? "" : ";") + std::to_string(nId) + ":" + sValeur;
    return s;
  }
  // The text run as the engine runs it: its error's number, empty without one.
  std::string sExecute(const char* pszTexte, int nMode, INAQueryParametersValue* piParametres = nullptr) {
    auto* pcl = static_cast<IRequeteManager*>(new CRequeteManager());
    _CXErrorModule28 clErreur;
    const std::string s = pszTexte;
    IDataAccess* pi =
        pcl->piGetDataAccess(&clErreur, L"R", nMode, CCompatAnsiUnicode::Unicode, m_piTM,
                             CXYString<wchar_t>(std::wstring(s.begin(), s.end()).c_str()), piParametres, nullptr);
    pcl->Release();
    if (pi != nullptr) pi->dwRelease();
    const unsigned n = clErreur.nGetUserErrorCode();
    const wchar_t* psz = clErreur.pszGetUserMessage();
    m_sMessage = psz != nullptr ? std::wstring(psz) : std::wstring();
    return n == 0 ? "" : std::to_string(n);
  }
  // Under versions 2, 1 and 0, in the modes given (the statement's own
  // transaction or not; without by default: the refusal is the item's
  // write, the same in both): the statement's error number (empty: none)
  // and P's rows of the item afterwards.
  void Verifie(const std::string& sTexte, const wchar_t* pszItem, const std::string& sErreur,
               const std::string& sLignesAttendues, const std::vector<const char*>& tabS = {},
               INAQueryParametersValue* piParametres = nullptr, std::initializer_list<int> tabTransactions = {0}) {
    for (const int nVersion : {0, kVERSION_1, kVERSION_0}) {
      for (const int nTransaction : tabTransactions) {
        const int nMode = nVersion | nTransaction;
        SCOPED_TRACE(testing::Message() << sTexte << " mode 0x" << std::hex << nMode);
        ASSERT_NO_FATAL_FAILURE(Ouvre(tabS));
        EXPECT_EQ(sExecute(sTexte.c_str(), nMode, piParametres), sErreur);
        // The refusal names the item.
        if (!sErreur.empty()) EXPECT_NE(m_sMessage.find(pszItem), std::wstring::npos) << sEtroit(m_sMessage.c_str());
        EXPECT_EQ(sLignes(pszItem), sLignesAttendues);
      }
    }
  }
  static std::string sEtroit(const wchar_t* psz) { return std::string(psz, psz + wcslen(psz)); }
  // The values of the result's item v, row by row, as "a;b"; a read
  // refused ends them with "!" and its error's number, a statement refused
  // is its error's number alone.
  std::string sValeurs(const char* pszTexte, int nMode) {
    auto* pcl = static_cast<IRequeteManager*>(new CRequeteManager());
    _CXErrorModule28 clErreur;
    const std::string s = pszTexte;
    IDataAccess* pi =
        pcl->piGetDataAccess(&clErreur, L"R", nMode, CCompatAnsiUnicode::Unicode, m_piTM,
                             CXYString<wchar_t>(std::wstring(s.begin(), s.end()).c_str()), nullptr, nullptr);
    pcl->Release();
    if (pi == nullptr) return std::to_string(clErreur.nGetUserErrorCode());
    std::string sSortie;
    try {
      pi->xParseFirst(nullptr, 1);
      for (int n = 0; !pi->bGetHEnDehors() && n < 100; ++n) {
        CAny cl;
        pi->piGetItemData(L"v")->xGetValue(&cl, 0, 0);
        CXYString<wchar_t> sValeur;
        nGetString(&sValeur, cl, nullptr, 0);
        sSortie += (sSortie.empty() ? "" : ";") + sEtroit(sValeur.pszGet());
        pi->xParseNext(nullptr, 1, 1);
      }
    } catch (CXError& e) {
      sSortie += (sSortie.empty() ? "!" : ";!") + std::to_string(e.nGetUserErrorCode());
    }
    pi->dwRelease();
    return sSortie;
  }
  std::unique_ptr<CMoteurParShop> m_pclMoteur;
  ITableManager* m_piTM = nullptr;
  std::wstring m_sMessage;  // the last statement's error message
};

// Each value written by INSERT ... VALUES into a new row 4 and by UPDATE
// ... SET into row 1: refused past the item's range (row 4 not added,
// row 1 as it was), its whole number stored within it (a fraction dropped
// toward zero, a text's leading number).
TEST_F(CRequeteManagerPlageEntierTest, AValuePastTheItemsRangeIsRefusedWithinItIsStored) {
  const struct {
    const wchar_t* pszItem;
    const char* pszValeur;  // as written in the statement
    const char* pszStocke;  // kREFUS: refused
  } tab[] = {
      // 1 byte.
      {L"i1", "127", "127"},
      {L"i1", "-128", "-128"},
      {L"i1", "128", kREFUS},
      {L"i1", "-129", kREFUS},
      {L"i1", "300", kREFUS},
      {L"i1", "127.9", "127"},
      {L"i1", "-128.9", "-128"},
      {L"i1", "128.5", kREFUS},
      {L"i1", "1e3", kREFUS},
      {L"i1", "'127'", "127"},
      {L"i1", "'128'", kREFUS},
      {L"i1", "' -12abc'", "-12"},
      {L"u1", "255", "255"},
      {L"u1", "256", kREFUS},
      {L"u1", "-1", kREFUS},
      {L"u1", "'-1'", kREFUS},
      {L"u1", "-0.5", "0"},
      // 2 bytes.
      {L"i2", "32767", "32767"},
      {L"i2", "-32768", "-32768"},
      {L"i2", "32768", kREFUS},
      {L"i2", "-32769", kREFUS},
      {L"i2", "'70000'", kREFUS},
      {L"u2", "65535", "65535"},
      {L"u2", "65536", kREFUS},
      {L"u2", "-1", kREFUS},
      // 4 bytes.
      {L"i4", "2147483647", "2147483647"},
      {L"i4", "-2147483648", "-2147483648"},
      {L"i4", "2147483648", kREFUS},
      {L"i4", "-2147483649", kREFUS},
      {L"i4", "4294967297", kREFUS},
      {L"i4", "'4294967297'", kREFUS},
      {L"i4", "'4294967297x'", kREFUS},
      {L"i4", "'-2147483648x'", "-2147483648"},
      {L"i4", "2147483647.5", "2147483647"},
      {L"i4", "2147483648.0", kREFUS},
      {L"u4", "4294967295", "4294967295"},
      {L"u4", "4294967296", kREFUS},
      {L"u4", "-1", kREFUS},
      // 8 bytes.
      {L"i8", "9223372036854775807", "9223372036854775807"},
      {L"i8", "-9223372036854775808", "-9223372036854775808"},
      {L"i8", "9223372036854775808", kREFUS},
      {L"i8", "-9223372036854775809", kREFUS},
      {L"i8", "18446744073709551615", kREFUS},
      {L"i8", "'9223372036854775807'", "9223372036854775807"},
      {L"i8", "'9223372036854775808'", kREFUS},
      {L"i8", "'-9223372036854775809'", kREFUS},
      {L"i8", "9223372036854775807.5", "9223372036854775807"},
      {L"i8", "1e19", kREFUS},
      {L"u8", "18446744073709551615", "18446744073709551615"},
      {L"u8", "9223372036854775808", "9223372036854775808"},
      {L"u8", "18446744073709551616", kREFUS},
      {L"u8", "-1", kREFUS},
      {L"u8", "'18446744073709551616'", kREFUS},
      {L"u8", "'-1'", kREFUS},
      // An expression's value.
      {L"i1", "100 + 27", "127"},
      {L"i1", "100 + 28", kREFUS},
      {L"i4", "65536 * 32768", kREFUS},
      {L"u2", "2 - 3", kREFUS},
  };
  for (const auto& c : tab) {
    const std::string sItem = sEtroit(c.pszItem);
    const bool bRefus = c.pszStocke == kREFUS;
    const std::string sErreur = bRefus ? kREFUS : "";
    Verifie("INSERT INTO P (id, " + sItem + ") VALUES (4, " + c.pszValeur + ")", c.pszItem, sErreur,
            bRefus ? "1:1;2:2;3:3" : std::string("1:1;2:2;3:3;4:") + c.pszStocke);
    Verifie("UPDATE P SET " + sItem + " = " + c.pszValeur + " WHERE id = 1", c.pszItem, sErreur,
            std::string("1:") + (bRefus ? "1" : c.pszStocke) + ";2:2;3:3");
  }
}

// Operations of 8-byte items past the 8-byte integers, row by row, under
// versions 2, 1 and 0: the result is the real of the operation, never the
// low bytes of the integer result. A condition compares that real; a
// result column of the integers' type cannot hold it and the read is
// refused with the engine's cast error (71002); the real that rounds to
// the least integer (its value, -2^63) is that integer.
TEST_F(CRequeteManagerPlageEntierTest, AnOperationOfEightByteItemsPastTheIntegersIsNeverItsLowBytes) {
  const std::vector<const char*> tabS = {
      "INSERT INTO S (sid, w, x) VALUES (1, 9223372036854775807, 18446744073709551615)",
      "INSERT INTO S (sid, w, x) VALUES (2, -9223372036854775808, 1)"};
  const struct {
    const char* pszTexte;
    const char* pszAttendu;  // the values of v by row; "!n": the read refused with n
  } tab[] = {
      {"SELECT sid AS v FROM S WHERE w + w > 0", "1"},            // was none: -2 and 0
      {"SELECT sid AS v FROM S WHERE w * 2 < 0", "2"},            // was 1: -2
      {"SELECT sid AS v FROM S WHERE -w = w", ""},                // was 2: -w the least again
      {"SELECT sid AS v FROM S WHERE x + x < 10", "2"},           // was 1 and 2: -2
      {"SELECT sid AS v FROM S WHERE w + w BETWEEN -5 AND 5", ""},  // was 1 and 2
      {"SELECT sid AS v FROM S WHERE w + w IN (-2, 0)", ""},        // was 1 and 2
      {"SELECT sid AS v FROM S WHERE w + w NOT IN (-2, 0)", "1;2"},
      {"SELECT w + w AS v FROM S", "!71002"},                     // was -2;0
      {"SELECT w * 2 AS v FROM S", "!71002"},                     // was -2;0
      {"SELECT -w AS v FROM S", "-9223372036854775807;!71002"},   // was ...;-9223372036854775808
      {"SELECT w + 1 AS v FROM S ORDER BY v", "!71002"},
      // Within the integers, as before.
      {"SELECT w - 1 AS v FROM S WHERE sid = 1", "9223372036854775806"},
      {"SELECT w + 1 AS v FROM S WHERE sid = 2", "-9223372036854775807"},
      {"SELECT w - 1 AS v FROM S WHERE sid = 2", "-9223372036854775808"},
      {"SELECT SUM(w) AS v FROM S", "-1"},
  };
  for (const int nVersion : {0, kVERSION_1, kVERSION_0}) {
    ASSERT_NO_FATAL_FAILURE(Ouvre(tabS));
    for (const auto& c : tab) {
      SCOPED_TRACE(testing::Message() << c.pszTexte << " mode 0x" << std::hex << nVersion);
      EXPECT_EQ(sValeurs(c.pszTexte, nVersion), c.pszAttendu);
    }
  }
}

// A parameter's value, an 8-byte unsigned number just past the signed
// range: refused by the signed item, stored by the unsigned one.
TEST_F(CRequeteManagerPlageEntierTest, AnUnsignedParameterPastTheSignedRangeIsRefusedByASignedItem) {
  CParametresNommes clParametres;
  clParametres.m_tab[L"p"] = AnyEntier(5, 9223372036854775808ull);
  Verifie("INSERT INTO P (id, i8) VALUES (4, {p})", L"i8", kREFUS, "1:1;2:2;3:3", {}, &clParametres);
  Verifie("UPDATE P SET i8 = {p} WHERE id = 2", L"i8", kREFUS, "1:1;2:2;3:3", {}, &clParametres);
  Verifie("INSERT INTO P (id, u8) VALUES (4, {p})", L"u8", "", "1:1;2:2;3:3;4:9223372036854775808", {}, &clParametres);
  Verifie("UPDATE P SET u8 = {p} WHERE id = 2", L"u8", "", "1:1;2:9223372036854775808;3:3", {}, &clParametres);
}

// INSERT ... SELECT from S's items of wider kinds, a column as it is and
// an expression of it: the same rule.
TEST_F(CRequeteManagerPlageEntierTest, AnInsertsSourceValuePastTheItemsRangeIsRefused) {
  const std::vector<const char*> tabS = {
      "INSERT INTO S (sid, w, r, d, t, x) VALUES (1, 300, 300.5, 300.25, '300', 18446744073709551615)",
      "INSERT INTO S (sid, w, r, d, t, x) VALUES (2, -100, -100.9, -100.5, '-100', 100)",
      "INSERT INTO S (sid, w, r, d, t, x) VALUES (3, 9223372036854775807, 1e30, 4294967296.75, "
      "'9223372036854775808', 9223372036854775808)",
      "INSERT INTO S (sid, w, r, d, t, x) VALUES (4, -9223372036854775808, -2147483648.5, -2147483648, "
      "'-9223372036854775808', 0)",
  };
  const struct {
    const char* pszSource;  // S's value
    int nSid;
    const wchar_t* pszItem;
    const char* pszStocke;  // kREFUS: refused
  } tab[] = {
      {"w", 1, L"i1", kREFUS},
      {"w", 1, L"i2", "300"},
      {"w", 2, L"i1", "-100"},
      {"w", 2, L"u1", kREFUS},
      {"r", 1, L"i1", kREFUS},
      {"r", 1, L"u2", "300"},
      {"r", 2, L"i1", "-100"},
      {"r", 3, L"i8", kREFUS},
      {"d", 1, L"u1", kREFUS},
      {"d", 1, L"i2", "300"},
      {"d", 2, L"i1", "-100"},
      {"d", 3, L"i4", kREFUS},
      {"d", 3, L"i8", "4294967296"},
      {"t", 1, L"i1", kREFUS},
      {"t", 2, L"i2", "-100"},
      {"t", 3, L"i8", kREFUS},
      {"t", 3, L"u8", "9223372036854775808"},
      {"x", 1, L"i8", kREFUS},
      {"x", 1, L"u4", kREFUS},
      {"x", 2, L"i1", "100"},
      {"x", 3, L"i8", kREFUS},
      {"w", 3, L"u8", "9223372036854775807"},
      {"w", 4, L"i8", "-9223372036854775808"},
      {"w", 4, L"u8", kREFUS},
      {"r", 4, L"i4", "-2147483648"},
      {"d", 4, L"i4", "-2147483648"},
      {"d", 4, L"i2", kREFUS},
      {"t", 4, L"i8", "-9223372036854775808"},
      {"w + 0", 1, L"i1", kREFUS},
      {"w * 1", 2, L"u1", kREFUS},
      {"w - 1", 2, L"i1", "-101"},
  };
  for (const auto& c : tab) {
    const std::string sItem = sEtroit(c.pszItem);
    const bool bRefus = c.pszStocke == kREFUS;
    Verifie("INSERT INTO P (id, " + sItem + ") SELECT sid + 10, " + c.pszSource +
                " FROM S WHERE sid = " + std::to_string(c.nSid),
            c.pszItem, bRefus ? kREFUS : "",
            bRefus ? "1:1;2:2;3:3" : "1:1;2:2;3:3;" + std::to_string(c.nSid + 10) + ":" + c.pszStocke, tabS);
  }
}

// A VALUES list's column takes each row's value of whatever kind it is
// written in: a whole number of the item's own kind as it stands, a real,
// a text or a number of another size converted, in any order of rows; a
// text past the item's range after rows of its own kind is refused there.
TEST_F(CRequeteManagerPlageEntierTest, AValuesListsColumnTakesEachRowsValueOfItsOwnKind) {
  const std::string sMelange = "INSERT INTO P (id, i8, u2) VALUES (4, 40, 41), ('5', 50.0, '51'), (6, '60', 61.0), "
                               "(7, 70, 71)";
  Verifie(sMelange, L"id", "", "1:1;2:2;3:3;4:4;5:5;6:6;7:7");
  Verifie(sMelange, L"i8", "", "1:1;2:2;3:3;4:40;5:50;6:60;7:70");
  Verifie(sMelange, L"u2", "", "1:1;2:2;3:3;4:41;5:51;6:61;7:71");
  Verifie("INSERT INTO P (id, u2) VALUES (4, 4), (5, '70000'), (6, 6)", L"u2", kREFUS, "1:1;2:2;3:3;4:4", {}, nullptr,
          {0});
}

// The rows after a VALUES list's first whose values are all whole numbers
// of their items' own kinds go by their bytes; a row holding any other
// value (a NULL, DEFAULT, a text, a real, a number of another size) goes
// value by value as the first did, in any order of rows, and the rows
// after it by bytes again. The values stored, a key's duplicate met at a
// row by bytes (the rows before it kept without a transaction) and the
// rows of another length are as they were.
TEST_F(CRequeteManagerPlageEntierTest, TheRowsOfAValuesListsOwnKindsGoByTheirBytes) {
  const std::string sEntiers = "INSERT INTO P (id, i4) VALUES (4, 40), (5, 50), (6, -60), (7, 2147483647)";
  Verifie(sEntiers, L"id", "", "1:1;2:2;3:3;4:4;5:5;6:6;7:7");
  Verifie(sEntiers, L"i4", "", "1:1;2:2;3:3;4:40;5:50;6:-60;7:2147483647");
  Verifie("INSERT INTO P (i4, id) VALUES (40, 4), (50, 5)", L"i4", "", "1:1;2:2;3:3;4:40;5:50");
  const std::string sMelange = "INSERT INTO P (id, i4, i8) VALUES (4, 40, 41), (5, DEFAULT, 51), (6, 60, 61), "
                               "(7, '70', 71), (8, 80.0, 81), (9, 90, 5000000000), (10, 100, 101)";
  Verifie(sMelange, L"id", "", "1:1;2:2;3:3;4:4;5:5;6:6;7:7;8:8;9:9;10:10");
  Verifie(sMelange, L"i4", "", "1:1;2:2;3:3;4:40;5:0;6:60;7:70;8:80;9:90;10:100");
  Verifie(sMelange, L"i8", "", "1:1;2:2;3:3;4:41;5:51;6:61;7:71;8:81;9:5000000000;10:101");
  // A NULL into an item that takes none, a key's duplicate, each after
  // rows by bytes (the refusals name the table), and rows of 2 and 3
  // values, without the statement's transaction and in it.
  const struct {
    const char* pszTexte;
    int nMode;
    const char* pszErreur;
    const char* pszLignes;
  } tabRefus[] = {
      {"INSERT INTO P (id, i4) VALUES (4, 40), (5, 50), (6, NULL), (7, 70)", 0, kNULL_REFUSE, "1:1;2:2;3:3;4:40;5:50"},
      {"INSERT INTO P (id, i4) VALUES (4, 40), (5, 50), (6, NULL), (7, 70)", kTRANSACTION, kNULL_REFUSE, "1:1;2:2;3:3"},
      {"INSERT INTO P (id, i4) VALUES (4, 40), (5, 50), (2, 20), (6, 60)", 0, kDOUBLON, "1:1;2:2;3:3;4:40;5:50"},
      {"INSERT INTO P (id, i4) VALUES (4, 40), (5, 50), (2, 20), (6, 60)", kTRANSACTION, kDOUBLON, "1:1;2:2;3:3"},
      {"INSERT INTO P (id, i4) VALUES (4, 40), (5, 50, 51), (6, 60)", 0, kLONGUEURS, "1:1;2:2;3:3"},
      {"INSERT INTO P (id, i4) VALUES (4, 40), (5), (6, 60)", 0, kLONGUEURS, "1:1;2:2;3:3"},
  };
  for (const auto& c : tabRefus) {
    SCOPED_TRACE(testing::Message() << c.pszTexte << " mode 0x" << std::hex << c.nMode);
    ASSERT_NO_FATAL_FAILURE(Ouvre());
    EXPECT_EQ(sExecute(c.pszTexte, c.nMode), c.pszErreur);
    if (std::string(c.pszErreur) != kLONGUEURS) EXPECT_NE(m_sMessage.find(L"P"), std::wstring::npos);
    EXPECT_EQ(sLignes(L"i4"), c.pszLignes);
  }
}

// A statement refused at a row keeps the engine's rule for the rows
// before it: without a transaction they stay written, the refused row and
// those after it are not; in the statement's own transaction nothing.
TEST_F(CRequeteManagerPlageEntierTest, AStatementRefusedMidwayKeepsTheRowsWrittenBeforeWithoutATransaction) {
  Verifie("INSERT INTO P (id, i1) VALUES (4, 4), (5, 300), (6, 6)", L"i1", kREFUS, "1:1;2:2;3:3;4:4", {}, nullptr, {0});
  Verifie("INSERT INTO P (id, i1) VALUES (4, 4), (5, 300), (6, 6)", L"i1", kREFUS, "1:1;2:2;3:3", {}, nullptr,
          {kTRANSACTION});
  // Rows by id: 60, 120, then 180 refused.
  Verifie("UPDATE P SET i1 = id * 60", L"i1", kREFUS, "1:60;2:120;3:3", {}, nullptr, {0});
  Verifie("UPDATE P SET i1 = id * 60", L"i1", kREFUS, "1:1;2:2;3:3", {}, nullptr, {kTRANSACTION});
  // SET reading a table: the values are all computed before the first write.
  Verifie("UPDATE P SET i1 = id * 60 + (SELECT COUNT(*) FROM S)", L"i1", kREFUS, "1:61;2:121;3:3",
          {"INSERT INTO S (sid) VALUES (1)"}, nullptr, {0});
}

}  // namespace
}  // namespace vj::test
