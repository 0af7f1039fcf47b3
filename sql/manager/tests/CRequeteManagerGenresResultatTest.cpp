// The kinds of a query's result items: a union's columns, computed
// columns, CASE, COALESCE and IFNULL, a FROM sub-query's and a view's
// computed column, run through the query manager as the engine runs them,
// under versions 2, 1 and 0, on real files. Each value is the true one
// (SQLite's over the same rows, but for the 8-byte unsigned number it does
// not hold), or the read fails with the item's cast error: never another
// number, never a cut text.
//
// P(id key, i1 i2 i4 i8 signed, u1 u2 u4 u8 unsigned of 1, 2, 4 and 8
// bytes, r a real, d a decimal 10.2, tc a text of 3, tl of 20, f a 4-byte
// real); rows 1 and 2 at the ends of each range, 3 holding 3, 4 and 5
// with i1 null and i4 2,000,000,000. V, a view of P's computed columns.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sql/manager/CRequeteManager.h"
#include "tests/support/SelectSurFichiers.h"

namespace vj {
namespace {

const std::string kANALYSE_GENRES =
    "analyse G generation=1\n"
    "table P id=1 guid=G1 abr=P physique=p typebase=100 flag=0x8000000\n"
    "rubrique P id id=11 type=5 taille=4 cle=1\n"
    "rubrique P i1 id=12 type=4 taille=1\n"
    "rubrique P i2 id=13 type=3 taille=2\n"
    "rubrique P i4 id=14 type=5 taille=4\n"
    "rubrique P i8 id=15 type=25 taille=8\n"
    "rubrique P u1 id=16 type=36 taille=1\n"
    "rubrique P u2 id=17 type=8 taille=2\n"
    "rubrique P u4 id=18 type=26 taille=4\n"
    "rubrique P u8 id=19 type=27 taille=8\n"
    "rubrique P r id=20 type=7 taille=8\n"
    "rubrique P d id=21 type=41 entiers=10 decimales=2\n"
    "rubrique P tc id=22 type=2 taille=3\n"
    "rubrique P tl id=23 type=2 taille=20\n"
    "rubrique P f id=24 type=6 taille=4\n"
    "vue V id=60 flags=0 sql=SELECT\"id\"AS\"c0\",(-\"i1\")AS\"c1\",IFNULL(\"i1\",\"i8\")AS\"c2\",(\"i4\"*\"i4\")AS\"c3\"FROM\"P\" membres=P\n";

class CRequeteManagerGenresResultatTest : public test::CTestSelectSurFichiers {
 protected:
  const std::string& sAnalyse() const override { return kANALYSE_GENRES; }
  void Ecrit() override {
    _CXErrorModule28 clErreur;
    ASSERT_TRUE(m_pclMoteur->pi()->bHCreationSiInexistant(L"P", nullptr));
    IDataAccess* pi = m_piTM->vpiGetNewDataAccess(L"P", &clErreur);
    ASSERT_NE(pi, nullptr);
    m_piTM->CloseDataAccess(pi);
    for (const wchar_t* psz : {
             L"INSERT INTO P (id, i1, i2, i4, i8, u1, u2, u4, u8, r, d, tc, tl, f) VALUES (1, 127, 32767, 2147483647, "
             L"9223372036854775807, 255, 65535, 4294967295, 18446744073709551615, 1.5, 12345678.25, 'abc', "
             L"'abcdefghijklmnop', 0.5)",
             L"INSERT INTO P (id, i1, i2, i4, i8, u1, u2, u4, u8, r, d, tc, tl, f) VALUES (2, -128, -32768, -2147483648, "
             L"-9223372036854775807, 0, 0, 0, 0, -2.25, -1.5, 'xy', '0123456789abcdefghij', -0.25)",
             L"INSERT INTO P (id, i1, i2, i4, i8, u1, u2, u4, u8, r, d, tc, tl, f) VALUES (3, 3, 3, 3, 3, 3, 3, 3, 3, 3, "
             L"3, 'z', 'z', 3)",
             L"INSERT INTO P (id, i1, i4, i8, u1, tc, tl) VALUES (4, NULL, 2000000000, 1000, NULL, NULL, 'long text')",
             L"INSERT INTO P (id, i1, i4, i8, u1, tc) VALUES (5, NULL, 2000000000, 9223372036854775807, 200, 'q')"}) {
      _CXErrorModule28 cl;
      IDataAccess* piR = static_cast<IRequeteManager*>(&m_clManager)
                             ->piGetDataAccess(&cl, L"W", 0, CCompatAnsiUnicode::Unicode, m_piTM,
                                               CXYString<wchar_t>(psz), nullptr, nullptr);
      ASSERT_EQ(cl.nGetUserErrorCode(), 0u);
      if (piR != nullptr) piR->dwRelease();
    }
  }
  // The rows of the text, each its items c0, c1... separated by ",", rows
  // by ";", a null "NULL"; a failed read ends them with " read" and the
  // message.
  std::string sLignesDe(const wchar_t* psz, int nMode, int nColonnes) {
    Libere();
    _CXErrorModule28 clErreur;
    m_piResultat = static_cast<IRequeteManager*>(&m_clManager)
                       ->piGetDataAccess(&clErreur, L"R", nMode, CCompatAnsiUnicode::Unicode, m_piTM,
                                         CXYString<wchar_t>(psz), nullptr, nullptr);
    if (clErreur.nGetUserErrorCode() != 0) return "error " + std::to_string(clErreur.nGetUserErrorCode());
    if (m_piResultat == nullptr) return "no access";
    std::string s;
    try {
      m_piResultat->xParseFirst(nullptr, 1);
      for (int n = 0; !m_piResultat->bGetHEnDehors() && n < 50; ++n) {
        if (n > 0) s += ";";
        for (int i = 0; i < nColonnes; ++i) {
          const std::wstring sNom = L"c" + std::to_wstring(i);
          IItemData* pi = m_piResultat->piGetItemData(sNom.c_str());
          if (pi == nullptr) return "no item c" + std::to_string(i);
          CAny cl;
          pi->xGetValue(&cl, 0, 0);
          CXYString<wchar_t> sValeur;
          if (!cl.bEstNull()) cl.__nFillString(&sValeur, nullptr);
          const wchar_t* pszValeur = cl.bEstNull() ? L"NULL" : sValeur.pszGet();
          if (i > 0) s += ",";
          if (pszValeur != nullptr) s += std::string(pszValeur, pszValeur + wcslen(pszValeur));
        }
        m_piResultat->xParseNext(nullptr, 1, 1);
      }
    } catch (const CXError& e) {
      const wchar_t* p = e.pszGetUserMessage();
      s += " read " + std::string(p, p + wcslen(p));
    }
    return s;
  }
  struct STCas {
    const wchar_t* pszTexte;
    int nColonnes;
    const char* pszLignes;  // the known rows; a read error: its rows, then " read" (kREFUS)
  };
  void Verifie(const STCas& st) {
    for (const int nMode : {0, 0x04000000, 0x80}) {
      SCOPED_TRACE(testing::Message() << std::string(st.pszTexte, st.pszTexte + wcslen(st.pszTexte)) << " mode 0x"
                                      << std::hex << nMode);
      const std::string sLues = sLignesDe(st.pszTexte, nMode, st.nColonnes);
      const std::string sAttendues = st.pszLignes;
      const std::size_t n = sAttendues.find(kREFUS);
      if (n == std::string::npos) {
        EXPECT_EQ(sLues, sAttendues);
        continue;
      }
      // Refused: the rows before it, then the cast's message naming the
      // item; a FROM sub-query filled by the statement itself refuses it
      // there, with the cast's error.
      if (sLues == "error 71002") continue;
      EXPECT_EQ(sLues.substr(0, std::min(sLues.size(), n + std::string(kREFUS).size())), sAttendues.substr(0, n) + kREFUS);
      EXPECT_NE(sLues.find("does not convert to the type of the item c"), std::string::npos) << sLues;
    }
  }
  static constexpr const char* kREFUS = " read";
  CRequeteManager m_clManager;
};

// A computed column whose true value is past its operands' kinds, and
// IFNULL of mixed kinds, read as the true value: the negation of an integer
// typed as the subtraction, IFNULL (NVL, ISNULL) as COALESCE.
TEST_F(CRequeteManagerGenresResultatTest, AComputedColumnHoldsItsTrueValue) {
  const STCas tab[] = {
      // Before: -128, -32768, -2147483648 (the operand's own kind), 1 and 1.
      {L"SELECT id AS c0, -i1 AS c1 FROM P WHERE id <= 3", 2, "1,-127;2,128;3,-3"},
      {L"SELECT -i2 AS c0, -i4 AS c1 FROM P WHERE id = 2", 2, "32768,2147483648"},
      {L"SELECT -u1 AS c0, -u4 AS c1 FROM P WHERE id = 1", 2, "-255,-4294967295"},
      // Before: i1's kind, 1000 as -24, i8's greatest as -1.
      {L"SELECT id AS c0, IFNULL(i1, i8) AS c1 FROM P", 2, "1,127;2,-128;3,3;4,1000;5,9223372036854775807"},
      {L"SELECT id AS c0, NVL(i1, i8) AS c1 FROM P WHERE id >= 4", 2, "4,1000;5,9223372036854775807"},
      {L"SELECT id AS c0, ISNULL(i1, i8) AS c1 FROM P WHERE id >= 4", 2, "4,1000;5,9223372036854775807"},
      {L"SELECT id AS c0, IFNULL(i1, 1000) AS c1 FROM P WHERE id >= 4", 2, "4,1000;5,1000"},
      // Read by the outer statement and through a view.
      {L"SELECT c1 AS c0 FROM (SELECT -i1 AS c1 FROM P WHERE id = 2) AS q", 1, "128"},
      {L"SELECT c2 AS c0 FROM (SELECT IFNULL(i1, i8) AS c2 FROM P WHERE id = 5) AS q", 1, "9223372036854775807"},
      {L"SELECT c0, c1, c2, c3 FROM V", 4,
       "1,-127,127,4611686014132420609;2,128,-128,4611686018427387904;3,-3,3,9;4,NULL,1000,4000000000000000000;"
       "5,NULL,9223372036854775807,4000000000000000000"},
      // Guards, passing before: wider kinds of their own.
      {L"SELECT -i8 AS c0, -r AS c1, -d AS c2 FROM P WHERE id = 2", 3, "9223372036854775807,2.25,1.5"},
      {L"SELECT i4 * i4 AS c0, i1 + 1 AS c1, u1 + 1 AS c2 FROM P WHERE id = 1", 3, "4611686014132420609,128,256"},
      {L"SELECT SUM(i4) AS c0, AVG(i4) AS c1 FROM P WHERE id >= 4", 2, "4000000000,2000000000"},
      {L"SELECT SUM(i4) AS c0 FROM P", 1, "4000000002"},
      {L"SELECT c0 FROM (SELECT SUM(i4) AS c0 FROM P) AS q", 1, "4000000002"},
      {L"SELECT id AS c0, COALESCE(i1, i8) AS c1 FROM P WHERE id >= 4", 2, "4,1000;5,9223372036854775807"},
      {L"SELECT id AS c0, CASE WHEN id = 1 THEN i1 ELSE i8 END AS c1 FROM P", 2,
       "1,127;2,-9223372036854775807;3,3;4,1000;5,9223372036854775807"},
      {L"SELECT id AS c0, IFNULL(tc, tl) AS c1 FROM P", 2, "1,abc;2,xy;3,z;4,long text;5,q"},
  };
  for (const STCas& st : tab) Verifie(st);
}

// A union's column holds every member's value, of the kind the members'
// kinds give; a value past that kind (8-byte unsigned beside signed: the
// kind is signed) is refused at the read, as a CASE's is, never another
// number.
TEST_F(CRequeteManagerGenresResultatTest, AUnionsColumnHoldsEveryMembersValueOrRefusesIt) {
  const STCas tab[] = {
      // Before: -1, read as a value.
      {L"SELECT i8 AS c0 FROM P WHERE id = 2 UNION ALL SELECT u8 AS c0 FROM P WHERE id = 1", 1,
       "-9223372036854775807 read"},
      {L"SELECT u8 AS c0 FROM P WHERE id = 1 UNION ALL SELECT i8 AS c0 FROM P WHERE id = 2", 1, " read"},
      {L"SELECT c0 FROM (SELECT i8 AS c0 FROM P WHERE id = 2 UNION ALL SELECT u8 AS c0 FROM P WHERE id = 1) AS q", 1,
       "-9223372036854775807 read"},
      {L"SELECT id AS c0, CASE WHEN id = 3 THEN i1 ELSE u8 END AS c1 FROM P WHERE id = 1", 2, " read"},
      // Guards: the same within the kind's range, the wider member first or
      // second, signed beside unsigned, reals, decimals, texts not cut.
      {L"SELECT i8 AS c0 FROM P WHERE id = 2 UNION ALL SELECT u8 AS c0 FROM P WHERE id = 3", 1,
       "-9223372036854775807;3"},
      {L"SELECT i1 AS c0 FROM P WHERE id = 3 UNION ALL SELECT i8 AS c0 FROM P WHERE id = 1", 1,
       "3;9223372036854775807"},
      {L"SELECT i8 AS c0 FROM P WHERE id = 3 UNION ALL SELECT i1 AS c0 FROM P WHERE id = 2", 1, "3;-128"},
      {L"SELECT i1 AS c0 FROM P WHERE id = 3 UNION SELECT i8 AS c0 FROM P WHERE id = 2", 1, "3;-9223372036854775807"},
      {L"SELECT u4 AS c0 FROM P WHERE id = 1 UNION ALL SELECT i1 AS c0 FROM P WHERE id = 2", 1, "4294967295;-128"},
      {L"SELECT i4 AS c0 FROM P WHERE id = 2 UNION ALL SELECT u4 AS c0 FROM P WHERE id = 1", 1,
       "-2147483648;4294967295"},
      {L"SELECT i4 AS c0 FROM P WHERE id = 1 UNION ALL SELECT r AS c0 FROM P WHERE id = 2", 1, "2147483647;-2.25"},
      {L"SELECT i1 AS c0 FROM P WHERE id = 3 UNION ALL SELECT d AS c0 FROM P WHERE id = 1", 1, "3;12345678.25"},
      {L"SELECT d AS c0 FROM P WHERE id = 1 UNION ALL SELECT r AS c0 FROM P WHERE id = 2", 1, "12345678.25;-2.25"},
      {L"SELECT tc AS c0 FROM P WHERE id = 1 UNION ALL SELECT tl AS c0 FROM P WHERE id = 1", 1,
       "abc;abcdefghijklmnop"},
      {L"SELECT tl AS c0 FROM P WHERE id = 2 UNION SELECT tc AS c0 FROM P WHERE id = 1", 1,
       "0123456789abcdefghij;abc"},
      {L"SELECT c0 FROM (SELECT tc AS c0 FROM P WHERE id = 1 UNION ALL SELECT tl AS c0 FROM P WHERE id = 1) AS q", 1,
       "abc;abcdefghijklmnop"},
      {L"SELECT i1 AS c0 FROM P WHERE id = 3 UNION ALL SELECT i1 + 1000 AS c0 FROM P WHERE id = 1", 1, "3;1127"},
  };
  for (const STCas& st : tab) Verifie(st);
}

}  // namespace
}  // namespace vj
