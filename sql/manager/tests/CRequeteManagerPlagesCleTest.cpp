// The key ranges that a condition gives, read back as rows: bounds OR-ed
// on one key that overlap or touch (at a value kept or left out), IN and
// NOT IN lists with repeated values and out of order, ranges on a
// descending key walked in either order, the composite key whose lead is
// fixed and whose next component is fixed, bounded or open, numbers past
// a 4-byte key's range, and TOP with ORDER BY served by a key. Each text
// runs through the query manager's dispatch on real files under the three
// optimiser versions; the rows are SQLite's over the same records.
//
// T(id unique key, a key with duplicates, d descending key, t text key,
// b plain, ab the composite key of a and b), eight records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sql/manager/CRequeteManager.h"
#include "tests/support/SelectSurFichiers.h"
#include "tests/support/ValeursAny.h"

namespace vj {
namespace {

// Keys decide which ranges a text can use. b has no cle of its own and is reached by key just as
// the second component of ab, so b > 4 alone has no key to give a range on, while a = 2 AND b > 6
// can be one range of ab. a has its own key, leads ab and comes second in ta, so one condition on
// a may be served in several ways that have to agree. A composite's taille is the sum of its
// parts: 8 for ab is 4 + 4, 14 for ta is 10 + 4. Ecrit and the texts use these rubrique names as
// they stand.
const std::string kANALYSE_PLAGES_CLE =
    "analyse P generation=1\n"
    "table T id=1 guid=G1 abr=T physique=t typebase=100\n"
    "rubrique T id id=11 type=5 taille=4 cle=1\n"
    "rubrique T a id=12 type=5 taille=4 cle=2\n"
    "rubrique T d id=13 type=5 taille=4 cle=2 options=8\n"
    "rubrique T t id=14 type=2 taille=10 cle=2\n"
    "rubrique T b id=15 type=5 taille=4\n"
    "rubrique T ab id=16 type=2 taille=8 cle=2 composantes=256,1024\n"
    "rubrique T ta id=17 type=2 taille=14 cle=2 composantes=768,256\n";

// One record's five plain values. The composites ab and ta have no member here, as they are made
// of a, b and t.
struct STLigne {
  int nId, nA, nD;
  const wchar_t* pszT;
  int nB;
};
// The values are chosen for the expected lists. a repeats 2 (rows 2 and 3) and 5 (rows 5 and 6)
// and has no 4, 6 or 8, so a bound can fall on a repeated value or in a gap. d is ten times id and
// t rises with id, so an ORDER BY d or t reads as rising ids and its DESC as falling ones. b
// follows no order: 5, 6, 7, 5, 6, 8, 5, 9. A changed value or a ninth row means working out the
// expected ids of the texts again.
const STLigne kLIGNES[] = {{1, 1, 10, L"abc", 5}, {2, 2, 20, L"abd", 6}, {3, 2, 30, L"b", 7},
                           {4, 3, 40, L"ba", 5},  {5, 5, 50, L"c", 6},   {6, 5, 60, L"ca", 8},
                           {7, 7, 70, L"d", 5},   {8, 9, 80, L"e", 9}};

// A text and the ids it must give, joined by semicolons, with "" for no row. bOrdonne goes with an
// ORDER BY, and the sort columns must then leave no ties among the rows read, or two orders would
// both be right: id, d and t are unique, and so are the pairs (a, b), such as (2, 6) and (2, 7)
// for rows 2 and 3. Without an ORDER BY the order depends on the key that is read, so the ids are
// sorted before they are compared.
struct STCas {
  const wchar_t* pszTexte;
  const char* pszLignes;
  bool bOrdonne;  // the rows compared in the order they come
};

// Verifie runs each text once per entry and expects the same rows from each. At namespace scope
// the list's underlying array lives as long as the program, so walking it from a method is valid.
constexpr std::initializer_list<eOptimizerVersion> kVERSIONS = {eOptimiseurNouveau, eOptimiseurAncien,
                                                                 eOptimiseurAncienSansLiaison};

// The table's description and the writing of its records are separate overrides, so a derived
// fixture can change the table's options through sAnalyse and keep the records, Verifie and the
// cases unchanged.
class CRequeteManagerPlagesCleTest : public test::CTestSelectSurFichiers {
 protected:
  // The result is a reference, so the string must outlive the call; an override has to return a
  // static or namespace-scope string too, not a local one.
  const std::string& sAnalyse() const override { return kANALYSE_PLAGES_CLE; }
  // Writes kLIGNES through the engine's own data access, so the keys are filled by ordinary
  // additions. The ASSERT macros return from the method at the first failed step, and the steps
  // after it don't run.
  void Ecrit() override {
    _CXErrorModule28 clErreur;
    // Comes before the data access is opened, as there must be files for bHOuvre to open.
    ASSERT_TRUE(m_pclMoteur->pi()->bHCreationSiInexistant(L"T", nullptr));
    IDataAccess* pi = m_piTM->vpiGetNewDataAccess(L"T", &clErreur);
    // Stops here on a null pointer, which the next line would dereference.
    ASSERT_NE(pi, nullptr);
    ASSERT_TRUE(pi->bHOuvre(2, 0, nullptr, true, &clErreur));
    // One data access serves the eight records. Each turn sets all five plain values again, so
    // nothing of the previous record stays in the next. The records go in by rising id, so a DESC
    // order can't come out right just by reading them as they were added.
    for (const STLigne& st : kLIGNES) {
      // Pairs each rubrique's name with its value. The integers are 32-bit, matching taille=4 in
      // the analysis. ab and ta get no value of their own here.
      const std::pair<const wchar_t*, CAny> tab[] = {{L"id", test::AnyEntier32(st.nId)},
                                                     {L"a", test::AnyEntier32(st.nA)},
                                                     {L"d", test::AnyEntier32(st.nD)},
                                                     {L"t", test::AnyTexte(st.pszT)},
                                                     {L"b", test::AnyEntier32(st.nB)}};
      for (const auto& [pszNom, clValeur] : tab) {
        // The loop's binding is const, while xSetValue is handed the address of a CAny that it may
        // change; the copy gives it a modifiable one.
        CAny cl = clValeur;
        pi->piGetItemData(pszNom)->xSetValue(&cl, 0, 0);
      }
      // Adds the record from the values just set, so it must stay after the inner loop: inside it,
      // one row would be added per column.
      pi->xHAjoute(0, nullptr, nullptr);
    }
    // The writing access is given back once the last record is in, before any text is run.
    m_piTM->CloseDataAccess(pi);
  }
  // The text run through the manager's dispatch; what failed otherwise.
  std::string sLance(const wchar_t* psz) { return sLancePar(m_clManager, psz); }
  // Runs one text under each version and compares its ids. A text that fails to run ends this
  // method through the ASSERT, skipping its remaining versions, but the caller's loop goes on to
  // the next text. Wrong rows raise an EXPECT, so the other versions are still tried and the
  // output shows whether one or all of them disagree.
  void Verifie(const STCas& st) {
    for (eOptimizerVersion e : kVERSIONS) {
      // Set before sLance, so that the text runs under the version that the trace below names.
      m_eVersion = e;
      SCOPED_TRACE(testing::Message() << "version " << static_cast<int>(e));
      // A named copy is needed because begin() and end() must belong to the same string. The trace
      // narrows each wchar_t to a char, which keeps the text readable only while it is plain
      // ASCII, as the texts here are.
      const std::wstring sTexte = st.pszTexte;
      SCOPED_TRACE(std::string(sTexte.begin(), sTexte.end()));
      // Comparing with "" rather than testing a flag puts the text of the failure in the test's
      // output.
      ASSERT_EQ(sLance(st.pszTexte), "");
      // Only the id column is read back, even where the text also selects d and t, so a text must
      // select id. The ids have one digit, so sorting them as text or as numbers gives the same
      // list.
      EXPECT_EQ(st.bOrdonne ? sLignes({L"id"}) : sLignesTriees({L"id"}), st.pszLignes);
    }
  }
  // One manager per fixture object, and googletest builds a new fixture for each test: the texts
  // of a test, under the three versions, go one after another through the same manager.
  CRequeteManager m_clManager;
};

// The texts and their rows, the same on the padded table.
const STCas kCAS[] = {
    {L"SELECT id FROM T WHERE a > 2 OR a < 2", "1;4;5;6;7;8", false},
    {L"SELECT id FROM T WHERE a >= 2 OR a < 2", "1;2;3;4;5;6;7;8", false},
    {L"SELECT id FROM T WHERE a > 2 OR a <= 2", "1;2;3;4;5;6;7;8", false},
    {L"SELECT id FROM T WHERE a < 3 OR a < 6", "1;2;3;4;5;6", false},
    {L"SELECT id FROM T WHERE a > 5 OR a >= 5", "5;6;7;8", false},
    {L"SELECT id FROM T WHERE a > 2 AND a < 5 OR a > 4 AND a < 8", "4;5;6;7", false},
    {L"SELECT id FROM T WHERE a > 2 AND a < 5 OR a >= 5 AND a < 8", "4;5;6;7", false},
    {L"SELECT id FROM T WHERE a > 2 AND a < 5 OR a > 5 AND a < 8", "4;7", false},
    {L"SELECT id FROM T WHERE a > 2 AND a <= 5 OR a > 5 AND a < 8", "4;5;6;7", false},
    {L"SELECT id FROM T WHERE a BETWEEN 1 AND 2 OR a BETWEEN 2 AND 3", "1;2;3;4", false},
    {L"SELECT id FROM T WHERE a = 2 OR a = 2", "2;3", false},
    {L"SELECT id FROM T WHERE a = 2 OR a > 1", "2;3;4;5;6;7;8", false},
    {L"SELECT id FROM T WHERE t > 'b' OR t < 'b'", "1;2;4;5;6;7;8", false},
    {L"SELECT id FROM T WHERE t >= 'b' OR t < 'b'", "1;2;3;4;5;6;7;8", false},
    {L"SELECT id FROM T WHERE t LIKE 'a%' OR t LIKE 'ab%'", "1;2", false},
    {L"SELECT id FROM T WHERE t < 'b' OR t LIKE 'b%'", "1;2;3;4", false},
    {L"SELECT id FROM T WHERE t > 'b' AND t < 'c' OR t >= 'c' AND t < 'd'", "4;5;6", false},
    {L"SELECT id FROM T WHERE d > 20 OR d < 20", "1;3;4;5;6;7;8", false},
    {L"SELECT id FROM T WHERE d >= 20 AND d < 50 OR d > 40 AND d <= 70", "2;3;4;5;6;7", false},
    {L"SELECT id FROM T WHERE d > 20 AND d < 40 OR d > 40 AND d < 70", "3;5;6", false},
    {L"SELECT id FROM T WHERE d > 20 AND d <= 40 OR d >= 40 AND d < 70", "3;4;5;6", false},
    {L"SELECT id FROM T WHERE d < 30 OR d < 60", "1;2;3;4;5", false},
    {L"SELECT id FROM T WHERE a IN (5, 1, 5, 2)", "1;2;3;5;6", false},
    {L"SELECT id FROM T WHERE a IN (2, 2)", "2;3", false},
    {L"SELECT id FROM T WHERE a NOT IN (5, 1, 5)", "2;3;4;7;8", false},
    {L"SELECT id FROM T WHERE a NOT IN (2, 2)", "1;4;5;6;7;8", false},
    {L"SELECT id FROM T WHERE a NOT IN (9, 1)", "2;3;4;5;6;7", false},
    {L"SELECT id FROM T WHERE d IN (80, 10, 40, 10)", "1;4;8", false},
    {L"SELECT id FROM T WHERE d NOT IN (40, 20, 40)", "1;3;5;6;7;8", false},
    {L"SELECT id FROM T WHERE t IN ('b', 'abc', 'b')", "1;3", false},
    {L"SELECT id FROM T WHERE t NOT IN ('b', 'abc', 'b')", "2;4;5;6;7;8", false},
    {L"SELECT id FROM T WHERE a IN (1, 2) AND b IN (5, 6)", "1;2", false},
    {L"SELECT id FROM T WHERE a IN (2, 5) AND a > 2", "5;6", false},
    {L"SELECT id FROM T WHERE a NOT IN (2, 5) AND a < 6", "1;4", false},
    {L"SELECT id FROM T WHERE a IN (2, 5) OR a IN (5, 7)", "2;3;5;6;7", false},
    {L"SELECT id FROM T WHERE a IN (4294967298, 2)", "2;3", false},
    {L"SELECT id FROM T WHERE a NOT IN (4294967298)", "1;2;3;4;5;6;7;8", false},
    {L"SELECT id FROM T WHERE a NOT IN (4294967298, 2)", "1;4;5;6;7;8", false},
    {L"SELECT id FROM T WHERE d < 4294967306 OR d = 5", "1;2;3;4;5;6;7;8", false},
    {L"SELECT id FROM T WHERE a > 4294967306 OR a = 1", "1", false},
    {L"SELECT id FROM T WHERE d > 4294967306", "", false},
    {L"SELECT id FROM T WHERE d < 4294967306", "1;2;3;4;5;6;7;8", false},
    {L"SELECT id FROM T WHERE d NOT IN (4294967306, 20)", "1;3;4;5;6;7;8", false},
    {L"SELECT id FROM T WHERE d > -4294967286 AND d < 30", "1;2", false},
    {L"SELECT id FROM T WHERE a = 2 AND b = 7", "3", false},
    {L"SELECT id FROM T WHERE a = 2 AND b > 6", "3", false},
    {L"SELECT id FROM T WHERE a = 5 AND b < 8", "5", false},
    {L"SELECT id FROM T WHERE a > 2 AND b = 5", "4;7", false},
    {L"SELECT id FROM T WHERE a = 5", "5;6", false},
    {L"SELECT id FROM T WHERE a = 2 AND b > 4294967306", "", false},
    {L"SELECT id FROM T WHERE a = 2 AND b < 4294967306", "2;3", false},
    {L"SELECT id FROM T WHERE a = 4294967298 AND b = 6", "", false},
    {L"SELECT id FROM T WHERE a = 5 AND b IN (6, 8)", "5;6", false},
    {L"SELECT id FROM T WHERE a = 5 AND b NOT IN (6)", "6", false},
    {L"SELECT id FROM T WHERE a IN (2, 5) AND b = 6", "2;5", false},
    {L"SELECT TOP 3 id, d, t FROM T WHERE b > 4 ORDER BY d", "1;2;3", true},
    {L"SELECT TOP 3 id, d, t FROM T WHERE b > 4 ORDER BY d DESC", "8;7;6", true},
    {L"SELECT TOP 3 id, d, t FROM T WHERE b > 4 ORDER BY id DESC", "8;7;6", true},
    {L"SELECT TOP 2 id, d, t FROM T WHERE a IN (5, 2, 7) ORDER BY d", "2;3", true},
    {L"SELECT TOP 2 id, d, t FROM T WHERE a IN (5, 2, 7) ORDER BY d DESC", "7;6", true},
    {L"SELECT TOP 3 id, d, t FROM T WHERE d > 20 OR d < 20 ORDER BY d", "1;3;4", true},
    {L"SELECT TOP 3 id, d, t FROM T WHERE d > 20 OR d < 20 ORDER BY t DESC", "8;7;6", true},
    {L"SELECT TOP 2 id, d, t FROM T WHERE t > 'abc' ORDER BY t", "2;3", true},
    {L"SELECT TOP 2 id, d, t FROM T WHERE d IN (20, 60, 40) ORDER BY id", "2;4", true},
    {L"SELECT id, d, t FROM T WHERE d IN (20, 60, 40) ORDER BY d", "2;4;6", true},
    {L"SELECT id, d, t FROM T WHERE d IN (20, 60, 40) ORDER BY d DESC", "6;4;2", true},
    {L"SELECT id, d, t FROM T WHERE d NOT IN (20, 60, 40) ORDER BY d", "1;3;5;7;8", true},
    {L"SELECT id, d, t FROM T WHERE a IN (5, 2) ORDER BY d DESC", "6;5;3;2", true},
    {L"SELECT id, d, t FROM T WHERE d > 20 AND d < 40 OR d > 40 AND d < 70 ORDER BY d DESC", "6;5;3", true},
    {L"SELECT id, d, t FROM T WHERE d > 20 AND d < 40 OR d > 40 AND d < 70 ORDER BY d", "3;5;6", true},
    {L"SELECT id, d, t FROM T WHERE t IN ('d', 'abc', 'ba') ORDER BY t", "1;4;7", true},
    {L"SELECT id, d, t FROM T WHERE t IN ('d', 'abc', 'ba') ORDER BY t DESC", "7;4;1", true},
    {L"SELECT id FROM T WHERE a IN (0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119)", "1;2;3;4;5;6;7;8", false},
    {L"SELECT id FROM T WHERE a NOT IN (3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59)", "1;2;3", false},
    {L"SELECT id FROM T WHERE a IN (0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119) AND b IN (0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 140, 141, 142, 143, 144, 145, 146, 147, 148, 149)", "1;2;3;4;5;6;7;8", false},
    {L"SELECT id FROM T WHERE a IN (0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119) AND b NOT IN (6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 140, 141, 142, 143, 144, 145, 146, 147, 148, 149, 150, 151, 152, 153, 154, 155)", "1;4;7", false},
    {L"SELECT id FROM T WHERE d IN (120, 110, 100, 90, 80, 70, 60, 50, 40, 30, 20, 10)", "1;2;3;4;5;6;7;8", false},
    {L"SELECT id FROM T WHERE a = NULL OR a = 5", "5;6", false},
    {L"SELECT id FROM T WHERE a > NULL OR a = 2", "2;3", false},
    {L"SELECT id FROM T WHERE a IN (2) AND a IN (5)", "", false},
    {L"SELECT id FROM T WHERE a = 2 AND a IN (2, 5)", "2;3", false},
    {L"SELECT id FROM T WHERE a > 2 AND a < 2 OR a = 5", "5;6", false},
    {L"SELECT id FROM T WHERE a = 1 AND b = 5 OR a = 1 AND b = 7", "1", false},
    {L"SELECT id FROM T WHERE a = 2 AND b = 6 OR a = 2 AND b = 7", "2;3", false},
    {L"SELECT id FROM T WHERE (a = 2 OR a = 5) AND (b = 6 OR b = 7)", "2;3;5", false},
    {L"SELECT id FROM T WHERE a < 2 AND a > 3", "", false},
    {L"SELECT id FROM T WHERE NOT (a IN (2, 5))", "1;4;7;8", false},
    {L"SELECT id FROM T WHERE a NOT IN (2, 5) OR a = 2", "1;2;3;4;7;8", false},
    {L"SELECT id FROM T WHERE t NOT IN ('b') AND t < 'c'", "1;2;4", false},
    {L"SELECT id FROM T WHERE a BETWEEN 5 AND 2", "", false},
    {L"SELECT id FROM T WHERE a IN (5, 2) OR d IN (80)", "2;3;5;6;8", false},
    {L"SELECT id FROM T WHERE id IN (1, 2, 3, 6) AND a IN (2, 5)", "2;3;6", false},
    {L"SELECT id FROM T WHERE a >= 2 AND a <= 2", "2;3", false},
    {L"SELECT id FROM T WHERE a = 2 AND a <> 2", "", false},
    {L"SELECT id FROM T WHERE t LIKE 'ab%' AND t > 'abc'", "2", false},
    {L"SELECT id FROM T WHERE t > 'ab' AND t LIKE 'ab%'", "1;2", false},
    {L"SELECT id FROM T WHERE t LIKE 'b%' OR t LIKE 'c%'", "3;4;5;6", false},
    {L"SELECT id FROM T WHERE t LIKE 'b%' OR t = 'ca'", "3;4;6", false},
    {L"SELECT id FROM T WHERE a >= 5 AND a > 5", "7;8", false},
    {L"SELECT id FROM T WHERE a > 5 AND a >= 5", "7;8", false},
    {L"SELECT id FROM T WHERE a <= 5 AND a < 5", "1;2;3;4", false},
    {L"SELECT id FROM T WHERE a < 5 AND a <= 5", "1;2;3;4", false},
    {L"SELECT id FROM T WHERE a = 5 AND a <= 5", "5;6", false},
    {L"SELECT id FROM T WHERE a = 5 AND a < 5", "", false},
    {L"SELECT id FROM T WHERE a <= 5 AND a = 5", "5;6", false},
    {L"SELECT id FROM T WHERE a < 5 AND a = 5", "", false},
    {L"SELECT id FROM T WHERE a >= 5 AND a = 5", "5;6", false},
    {L"SELECT id FROM T WHERE a > 5 AND a = 5", "", false},
    {L"SELECT id FROM T WHERE a = 5 AND a > 5", "", false},
    {L"SELECT id FROM T WHERE a = 5 AND a >= 5", "5;6", false},
    {L"SELECT id FROM T WHERE a > 2 AND a < 9 AND a > 3 AND a < 7", "5;6", false},
    {L"SELECT id FROM T WHERE a > 2 AND a < 9 OR a > 3 AND a < 7", "4;5;6;7", false},
    {L"SELECT id FROM T WHERE a > 3 AND a < 7 OR a > 2 AND a < 9", "4;5;6;7", false},
    {L"SELECT id FROM T WHERE a > 1 AND a < 3 OR a > 2 AND a < 9", "2;3;4;5;6;7", false},
    {L"SELECT id FROM T WHERE d > 10 AND d < 30 OR d > 20 AND d < 90", "2;3;4;5;6;7;8", false},
    {L"SELECT id FROM T WHERE d > 10 AND d < 30 OR d > 50 AND d < 70 OR d > 25 AND d < 55", "2;3;4;5;6", false},
    {L"SELECT id FROM T WHERE a = 2 AND b >= 6 AND b < 7", "2", false},
    {L"SELECT id FROM T WHERE a = 5 AND b > 6 AND b > 7", "6", false},
    {L"SELECT id FROM T WHERE a = 5 AND b BETWEEN 6 AND 8", "5;6", false},
    {L"SELECT id FROM T WHERE a = 5 AND b = 6 OR a = 2 AND b = 7", "3;5", false},
    {L"SELECT id FROM T WHERE a > 2 AND a < 7 AND b = 6", "5", false},
    {L"SELECT id FROM T WHERE a = 2 AND b > 4294967306 OR a = 5", "5;6", false},
    {L"SELECT id FROM T WHERE a = 2 OR a = 3 OR a = 9 OR a = 1", "1;2;3;4;8", false},
    {L"SELECT id FROM T WHERE d = 80 OR d = 10 OR d > 45 AND d < 65", "1;5;6;8", false},
    {L"SELECT TOP 2 id, d, t FROM T WHERE a IN (5, 2) OR a = 9 ORDER BY d", "2;3", true},
    {L"SELECT TOP 2 id, d, t FROM T WHERE a > 1 ORDER BY d DESC", "8;7", true},
    {L"SELECT TOP 2 id, d, t FROM T WHERE a > 1 AND a < 9 ORDER BY t DESC", "7;6", true},
    {L"SELECT TOP 3 id, d, t FROM T WHERE b = 5 OR b = 6 ORDER BY d", "1;2;4", true},
    {L"SELECT TOP 3 id, d, t FROM T ORDER BY d", "1;2;3", true},
    {L"SELECT TOP 3 id, d, t FROM T WHERE d NOT IN (80, 70) ORDER BY d DESC", "6;5;4", true},
    {L"SELECT id, d, t FROM T WHERE d > 10 AND d < 30 OR d > 50 AND d < 70 OR d > 25 AND d < 55 ORDER BY d DESC", "6;5;4;3;2", true},
    {L"SELECT id, d, t FROM T WHERE d = 80 OR d = 10 OR d > 45 AND d < 65 ORDER BY d DESC", "8;6;5;1", true},
    {L"SELECT id, d, t FROM T WHERE d = 80 OR d = 10 OR d > 45 AND d < 65 ORDER BY d", "1;5;6;8", true},
    {L"SELECT id FROM T WHERE t = 'b' AND a = 2", "3", false},
    {L"SELECT id FROM T WHERE t = 'ba' AND a > 1", "4", false},
    {L"SELECT id FROM T WHERE t = 'ca' AND a < 5", "", false},
    {L"SELECT id FROM T WHERE t IN ('b', 'c') AND a > 1", "3;5", false},
    {L"SELECT id FROM T WHERE t = 'c' AND a IN (5, 6)", "5", false},
    {L"SELECT id FROM T WHERE t > 'b' AND a = 5", "5;6", false},
    {L"SELECT id FROM T WHERE t LIKE 'c%' AND a = 5", "5;6", false},
    {L"SELECT id FROM T WHERE t LIKE 'ab%' AND a >= 2", "2", false},
    {L"SELECT id FROM T WHERE t = 'abd' AND a = 2 OR t = 'e' AND a = 9", "2;8", false},
    {L"SELECT id FROM T WHERE t = 'abd' AND a BETWEEN 1 AND 4294967306", "2", false},
    {L"SELECT id FROM T WHERE t = 'abd' AND a > 4294967306", "", false},
    {L"SELECT id FROM T WHERE t = 'abd' AND a NOT IN (2)", "", false},
    {L"SELECT TOP 2 id, d, t FROM T WHERE a > 1 ORDER BY t", "2;3", true},
    {L"SELECT TOP 2 id, d, t FROM T WHERE a > 1 ORDER BY t DESC", "8;7", true},
};

// Three kinds of case need their numbers. In d > 10 AND d < 30 OR d > 50 AND d < 70 OR d > 25 AND
// d < 55, the last range bridges the first two, leaving 10 to 70 with both ends out: rows 2 to 6,
// each once. 4294967306 is 2^32 + 10, so cut to 4 bytes it would be 10, and d > 4294967306 would
// give rows 2 to 8 instead of none. 4294967298 would likewise become 2 and wrongly take rows 2 and
// 3 out of a NOT IN list. A comparison with NULL matches no row but leaves the other side of the
// OR working.
TEST_F(CRequeteManagerPlagesCleTest, KeyRangesOfConditionsGiveTheConditionsRows) {
  // The texts only read, so their order is free; one that wrote would change the rows of those
  // after it. The long lists test size as well as result: 120 values of a with 150 of b make 18000
  // pairs if combined on ab, and the NOT IN from 6 to 155 leaves only b = 5, rows 1, 4 and 7. With
  // TOP, rows refused by the condition must not count: b = 5 OR b = 6 by d passes over row 3,
  // whose b is 7, and gives 1;2;4.
  for (const STCas& st : kCAS) Verifie(st);
}

// ORDER BY over the components of a composite key, its lead fixed or in
// a list, read through the key or sorted.
const STCas kCAS_ORDRE_COMPOSEE[] = {
      {L"SELECT TOP 3 id, t, a FROM T WHERE a > 1 ORDER BY t, a", "2;3;4", true},
      {L"SELECT TOP 3 id, t, a FROM T WHERE a > 1 ORDER BY t DESC, a DESC", "8;7;6", true},
      {L"SELECT TOP 3 id, a, b FROM T WHERE b > 5 ORDER BY a, b", "2;3;5", true},
      {L"SELECT TOP 3 id, a, b FROM T WHERE b > 5 ORDER BY a DESC, b DESC", "8;6;5", true},
      {L"SELECT TOP 4 id, a, b FROM T ORDER BY a, b DESC", "1;3;2;4", true},
      {L"SELECT TOP 4 id, a, b FROM T WHERE a IN (2, 5) ORDER BY a DESC, b", "5;6;2;3", true},
      {L"SELECT id, a, b FROM T WHERE a = 5 OR a = 2 ORDER BY a, b", "2;3;5;6", true},
      {L"SELECT id, a, b FROM T WHERE a = 5 ORDER BY b DESC", "6;5", true},
      {L"SELECT id, a, b FROM T WHERE a = 2 ORDER BY b", "2;3", true},
};

// ORDER BY a, b follows ab read forwards, and a DESC, b DESC follows it read backwards, but mixed
// directions follow neither. For a IN (2, 5) ORDER BY a DESC, b the rows with a = 5 come first, by
// b 6 then 8, then those with a = 2, by b 6 then 7: 5;6;2;3. Reading ab backwards would give
// 6;5;3;2.
TEST_F(CRequeteManagerPlagesCleTest, AnOrderOverACompositeKeysComponentsGivesTheOrderedRows) {
  // Each of these cases is compared in the order the rows come, since sorting the ids first would
  // hide a wrong direction.
  for (const STCas& st : kCAS_ORDRE_COMPOSEE) Verifie(st);
}

// The same table with its texts completed with spaces to their size (the
// table's option): a value's trailing spaces are the padding's, so 'b '
// and 'b' are one key, in an equality, an IN or NOT IN list, a range and
// its bounds under an OR.
class CRequeteManagerPlagesCleEspacesTest : public CRequeteManagerPlagesCleTest {
 protected:
  // The body may name kANALYSE_ESPACES before its declaration, as member bodies see the whole
  // class. That description differs from kANALYSE_PLAGES_CLE only by the flag on the table line.
  // Rubriques, sizes and keys have to stay the same in both, because the inherited Ecrit and the
  // shared cases serve the two tables.
  const std::string& sAnalyse() const override { return kANALYSE_ESPACES; }
  static inline const std::string kANALYSE_ESPACES =
      "analyse P generation=1\n"
      "table T id=1 guid=G1 abr=T physique=t typebase=100 flag=0x80\n"
      "rubrique T id id=11 type=5 taille=4 cle=1\n"
      "rubrique T a id=12 type=5 taille=4 cle=2\n"
      "rubrique T d id=13 type=5 taille=4 cle=2 options=8\n"
      "rubrique T t id=14 type=2 taille=10 cle=2\n"
      "rubrique T b id=15 type=5 taille=4\n"
      "rubrique T ab id=16 type=2 taille=8 cle=2 composantes=256,1024\n"
    "rubrique T ta id=17 type=2 taille=14 cle=2 composantes=768,256\n";
};

// The literals of kCAS have no trailing spaces, so padding must not change a single row. A bound
// is where it could: a stored 'b' is followed by spaces and is longer than the literal 'b', so a
// plain comparison would put row 3 in t > 'b', which expects only rows after it.
TEST_F(CRequeteManagerPlagesCleEspacesTest, KeyRangesOfConditionsGiveTheConditionsRows) {
  for (const STCas& st : kCAS) Verifie(st);
}

// The padding of the table's texts is no part of a number: the composite
// key's lead fixed at a number reads the rows of that number.
TEST_F(CRequeteManagerPlagesCleEspacesTest, AnOrderOverACompositeKeysComponentsGivesTheOrderedRows) {
  // ab is declared type=2, as the text t is, though its parts are numbers, so a completion with
  // spaces chosen by that type alone would put spaces into the bytes of b. The cases with a = 5
  // and a = 2 show it: a = 5 ORDER BY b DESC has to give 6;5, for b at 8 then 6.
  for (const STCas& st : kCAS_ORDRE_COMPOSEE) Verifie(st);
}

// Literals with and without trailing spaces must give the same rows: t = 'b ' and t = 'b' both
// give row 3, and IN ('b ', 'b', 'b  ') is one value, giving row 3 once. Bounds follow the same
// rule: t > 'b ' AND t < 'ca ' leaves out both 'b' and 'ca' and gives rows 4 and 5. These texts
// stay out of kCAS because that list also runs on the table without the padding option.
TEST_F(CRequeteManagerPlagesCleEspacesTest, TrailingSpacesOfAPaddedTextKeyAreItsPadding) {
  // No record has b = 99, so OR b = 99 adds no row; but b has no key of its own, so the ranges of
  // t alone no longer cover the condition, and the literals must also match when records are
  // tested one by one. The texts with both t and a concern ta, where the padded text is followed
  // by a number: t = 'ca ' AND a < 6 has to find row 6, whose a is 5.
  const STCas tab[] = {
      {L"SELECT id FROM T WHERE t IN ('b', 'c')", "3;5", false},
      {L"SELECT id FROM T WHERE t IN ('b', 'c') OR b = 99", "3;5", false},
      {L"SELECT id FROM T WHERE t IN ('b ', 'c') OR b = 99", "3;5", false},
      {L"SELECT id FROM T WHERE t IN ('b')", "3", false},
      {L"SELECT id FROM T WHERE t = 'b' OR t = 'c'", "3;5", false},
      {L"SELECT id FROM T WHERE t = 'b '", "3", false},
      {L"SELECT id FROM T WHERE t = 'b'", "3", false},
    {L"SELECT id FROM T WHERE t = 'b ' AND a = 2", "3", false},
    {L"SELECT id FROM T WHERE t IN ('b ', 'c  ') AND a > 1", "3;5", false},
    {L"SELECT id FROM T WHERE t = 'ca ' AND a < 6", "6", false},
    {L"SELECT id FROM T WHERE t = 'abd ' AND a = 2 OR t = 'e  ' AND a = 9", "2;8", false},
      {L"SELECT id FROM T WHERE t IN ('b ', 'c', 'ca  ')", "3;5;6", false},
      {L"SELECT id FROM T WHERE t IN ('b ', 'b', 'b  ')", "3", false},
      {L"SELECT id FROM T WHERE t NOT IN ('b  ', 'c ')", "1;2;4;6;7;8", false},
      {L"SELECT id FROM T WHERE t > 'b ' AND t < 'ca '", "4;5", false},
      {L"SELECT id FROM T WHERE t >= 'b ' AND t <= 'ca '", "3;4;5;6", false},
      {L"SELECT id FROM T WHERE t < 'b ' OR t = 'ca '", "1;2;6", false},
      {L"SELECT id FROM T WHERE t BETWEEN 'b ' AND 'c '", "3;4;5", false},
      {L"SELECT id FROM T WHERE t > 'b ' OR t < 'b '", "1;2;4;5;6;7;8", false},
      {L"SELECT id FROM T WHERE t >= 'b ' OR t < 'b'", "1;2;3;4;5;6;7;8", false},
      {L"SELECT id FROM T WHERE t IN ('b ', 'c') AND b > 5", "3;5", false},
      {L"SELECT id, d, t FROM T WHERE t IN ('d ', 'abc', 'ba  ') ORDER BY t", "1;4;7", true},
      {L"SELECT id, d, t FROM T WHERE t NOT IN ('d ', 'abc', 'ba  ') ORDER BY t DESC", "8;6;5;3;2", true},
  };
  // The last two texts are compared in order. 'd ', 'abc' and 'ba  ' stand for rows 7, 1 and 4, so
  // the NOT IN list read by t DESC leaves 8;6;5;3;2.
  for (const STCas& st : tab) Verifie(st);
}

}  // namespace
}  // namespace vj
