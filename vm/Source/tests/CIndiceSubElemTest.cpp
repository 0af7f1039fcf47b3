// The index list of a sub-element access: indices over slots converted once
// and remembered, lists of integers, bracketed texts, consumed dimensions
// and the exchange of the first two.
#include "vm/Source/CIndiceSubElem.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/MachineCalculTest.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/strings/CXYString.h"
#include "vm/Source/VMstack.h"
#include "vm/module/ErrorDef0.h"

namespace vj {

// These tests fill an index list from stack slots, from integers or from bracketed text, and read
// it back one index at a time, as an array matched against a number of dimensions, or as a value
// or text. Slots are converted on demand and the results kept, so the order of reads and slot
// changes matters. Dropping dimensions moves the start of the list forward and counts what was
// consumed. A list holds ten indices at most. The module information declared here identifies the
// module for the fixture's error object.
extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

class CIndiceSubElemTest : public test::CTestMachineCalcul {
 protected:
  CXError m_clErreur{&gstMyModuleInfo0};
};

TEST_F(CIndiceSubElemTest, SlotsAreConvertedOnceAndRemembered) {
  CSLevel tab[3];
  tab[0].SetTypeSimple(8, false);
  tab[0].Ecrit<i32>(7);
  tab[1].SetTypeSimple(12, false);  // a real converts
  tab[1].Ecrit<double>(3.0);
  tab[2].SetTypeSimple(8, false);
  tab[2].Ecrit<i32>(-2);
  CIndiceSubElem cl(tab, 3);
  EXPECT_EQ(cl.nGetNb(), 3);
  int n = 0;
  // Asking for index 1 converts the indices before it as well, which is why the later change of
  // slot 0 has no effect.
  ASSERT_TRUE(cl.bGetIndiceEntier(1, n, nullptr, &m_clErreur));
  EXPECT_EQ(n, 3);
  // The slot changes: the list keeps what it converted.
  tab[0].Ecrit<i32>(99);
  const int* pn = nullptr;
  // The answer compares the list with the dimensions asked for: 3 against 3 is equal, 3 against 2
  // is too many and 3 against 4 too few.
  EXPECT_EQ(cl.eGetTabIndiceEntier(3, pn, nullptr, &m_clErreur), CIndiceSubElem::INDICES_EGAL);
  EXPECT_EQ(pn[0], 7);
  EXPECT_EQ(pn[2], -2);
  EXPECT_EQ(cl.eGetTabIndiceEntier(2, pn, nullptr, &m_clErreur), CIndiceSubElem::INDICES_PLUS);
  EXPECT_EQ(cl.eGetTabIndiceEntier(4, pn, nullptr, &m_clErreur), CIndiceSubElem::INDICES_MOINS);

  // Dropping a dimension moves the consumed count and keeps the rest.
  cl.SupprimeDimension(1);
  EXPECT_EQ(cl.nGetNb(), 2);
  EXPECT_EQ(cl.nGetConsomme(), 1);
  ASSERT_TRUE(cl.bGetIndiceEntier(0, n, nullptr, nullptr));
  EXPECT_EQ(n, 3);
  ASSERT_TRUE(cl.bEchangeDeuxPremiers(nullptr, nullptr));
  ASSERT_TRUE(cl.bGetIndiceEntier(0, n, nullptr, nullptr));
  EXPECT_EQ(n, -2);
  // Dropping more than remains is cut to what is there: 2 indices are left, so the consumed count
  // goes from 1 to 3, not to 6.
  cl.SupprimeDimension(5);
  EXPECT_TRUE(cl.bVide());
  EXPECT_EQ(cl.nGetConsomme(), 3);
  EXPECT_FALSE(cl.bGetIndiceEntier(0, n, nullptr, nullptr));
}

TEST_F(CIndiceSubElemTest, ASlotThatIsNoNumberFailsWithTheConversion) {
  CSLevel cl;
  cl.SetTypeSimple(0, false);  // EMPTY
  CIndiceSubElem clIndices(&cl, 1);
  int n = 0;
  EXPECT_FALSE(clIndices.bGetIndiceEntier(0, n, nullptr, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1019u);
  const int* pn = nullptr;
  // The failure is reported by the result alone here, as no error object is given.
  EXPECT_EQ(clIndices.eGetTabIndiceEntier(1, pn, nullptr, nullptr), CIndiceSubElem::INDICES_ECHEC);
}

TEST_F(CIndiceSubElemTest, BracketedTextsAndTheirLimits) {
  struct {
    const wchar_t* psz;
    bool bOk;
    std::vector<int> tab;
  } cas[] = {
      {L"[2]", true, {2}},
      {L"[1,3]", true, {1, 3}},
      {L" [ 1 ][ -3 ] ", true, {1, -3}},
      {L"[1][2,3]", true, {1, 2, 3}},
      {L"2", false, {}},
      {L"[", false, {}},
      {L"[]", false, {}},
      {L"[1,]", false, {}},
      {L"[1]x", false, {}},
      {L"[99999999999]", false, {}},
      {L"[1,2,3,4,5,6,7,8,9,10,11]", false, {}},
  };
  // A refused text adds nothing, not even the indices read before the fault: "[1,]" leaves the
  // list empty. "[99999999999]" is refused because the number does not fit an int, and the last
  // case because it has eleven indices.
  for (const auto& c : cas) {
    CIndiceSubElem cl;
    EXPECT_EQ(cl.bAjouteTexte(c.psz), c.bOk) << c.psz;
    ASSERT_EQ(cl.nGetNb(), static_cast<int>(c.tab.size())) << c.psz;
    for (std::size_t i = 0; i < c.tab.size(); ++i) {
      int n = 0;
      ASSERT_TRUE(cl.bGetIndiceEntier(static_cast<int>(i), n, nullptr, nullptr));
      EXPECT_EQ(n, c.tab[i]) << c.psz;
    }
  }
  // Texts add to a list; ten indices at most.
  CIndiceSubElem cl(4);
  // The counts run 1, then 2, then 2 + 8 = 10; the next text would make 11, so it is refused and
  // the ten stay.
  ASSERT_TRUE(cl.bAjouteTexte(L"[5]"));
  EXPECT_EQ(cl.nGetNb(), 2);
  ASSERT_TRUE(cl.bAjouteTexte(L"[1,2,3,4,5,6,7,8]"));
  EXPECT_FALSE(cl.bAjouteTexte(L"[9]"));
  EXPECT_EQ(cl.nGetNb(), 10);
  EXPECT_FALSE(cl.bAjouteTexte(nullptr));
  int tab[11] = {};
  // Eleven integers give an empty list, not the first ten.
  EXPECT_TRUE(CIndiceSubElem(tab, 11).bVide());
}

TEST_F(CIndiceSubElemTest, FirstIndexAsValueIntegerOrText) {
  CIndiceSubElem clEntier(6);
  CAny clValeur;
  ASSERT_TRUE(clEntier.bGetIndiceAny(clValeur, nullptr, nullptr));
  int n = 0;
  // nGetINT answers 0 for success; the number itself comes back through its argument.
  EXPECT_EQ(clValeur.nGetINT(&n), 0);
  EXPECT_EQ(n, 6);

  CSLevel cl;
  CXYString<wchar_t> s(L"Branche");
  ASSERT_TRUE(cl.bFill(&s, 16, nullptr, nullptr));
  CIndiceSubElem clTexte(&cl, 1);
  CXYString<wchar_t> sLu;
  // The result tells which output was filled: 1 for the text, 0 for the integer.
  EXPECT_EQ(clTexte.eGetIndiceEntierOuTexte(n, sLu, nullptr, nullptr), 1);
  EXPECT_STREQ(sLu.pszGet(), L"Branche");
  EXPECT_EQ(clEntier.eGetIndiceEntierOuTexte(n, sLu, nullptr, nullptr), 0);
  EXPECT_EQ(n, 6);
  // This slot is local to the test, so its text has to be released here.
  cl.PurgeEtVide(nullptr);
}

// nExtraitIndice returns the number of characters up to and including the closing bracket, or -1.
// "[2,10]" gives 6, and "[7]suite" gives 3 with the rest left to the caller. An empty place counts
// as index 0. Unlike bAjouteTexte, it refuses spaces and negative numbers, and a failure keeps the
// indices completed before it, as "[1,-2]" keeps 1.
TEST_F(CIndiceSubElemTest, TheIndexTextOfAPropertyName) {
  struct STCas {
    const wchar_t* psz;
    int nResultat;
    std::vector<int> tabIndices;
  } const tabCas[] = {
      {L"[5]", 3, {5}},
      {L"[2,10]", 6, {2, 10}},
      {L"[]", 2, {0}},
      {L"[,]", 3, {0, 0}},
      {L"[7]suite", 3, {7}},
      {L"[1,-2]", -1, {1}},
      {L"[1 ,2]", -1, {}},
      {L"[12", -1, {}},
      {L"5]", -1, {}},
      {L"", -1, {}},
      {L"[1,2,3,4,5,6,7,8,9]", 19, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {L"[1,2,3,4,5,6,7,8,9,10]", -1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {L"[99999999999]", -1, {}},
  };
  for (const STCas& st : tabCas) {
    // The list starts with the index 4, which appears in none of the results: the extraction
    // replaces the content instead of adding to it.
    CIndiceSubElem cl(4);
    EXPECT_EQ(cl.nExtraitIndice(st.psz), st.nResultat) << static_cast<const void*>(st.psz);
    ASSERT_EQ(cl.nGetNb(), static_cast<int>(st.tabIndices.size()));
    for (std::size_t i = 0; i < st.tabIndices.size(); ++i) {
      int n = 0;
      ASSERT_TRUE(cl.bGetIndiceEntier(static_cast<int>(i), n, nullptr, nullptr));
      EXPECT_EQ(n, st.tabIndices[i]);
    }
  }
  // The cast selects the constructor that takes a text; a null text gives an empty list.
  EXPECT_EQ(CIndiceSubElem(static_cast<const wchar_t*>(nullptr)).nGetNb(), 0);
  EXPECT_EQ(CIndiceSubElem(L"[3,4]").nGetNb(), 2);
}

TEST_F(CIndiceSubElemTest, CountsAgainstDimensions) {
  const int* pn = nullptr;
  CIndiceSubElem clDeux(L"[1,2]");
  EXPECT_EQ(clDeux.eGetTabIndiceEntier(1, pn, nullptr, &m_clErreur), CIndiceSubElem::INDICES_PLUS);
  CIndiceSubElem clUn(L"[4]");
  EXPECT_EQ(clUn.eGetTabIndiceEntier(2, pn, nullptr, &m_clErreur), CIndiceSubElem::INDICES_MOINS);
  EXPECT_EQ(clUn.eGetTabIndiceEntier(1, pn, nullptr, &m_clErreur), CIndiceSubElem::INDICES_EGAL);
  EXPECT_EQ(pn[0], 4);
  // Only the indices the dimensions take are converted: a third index that
  // is no number does not fail an access of two.
  CSLevel tab[3];
  tab[0].SetTypeSimple(8, false);
  tab[0].Ecrit<i32>(1);
  tab[1].SetTypeSimple(8, false);
  tab[1].Ecrit<i32>(2);
  // This slot is EMPTY, the type whose conversion fails in an earlier test, so reaching it would
  // turn the answer below into INDICES_ECHEC.
  tab[2].SetTypeSimple(0, false);
  CIndiceSubElem clNiveaux(tab, 3);
  EXPECT_EQ(clNiveaux.eGetTabIndiceEntier(2, pn, nullptr, &m_clErreur), CIndiceSubElem::INDICES_PLUS);
  // Dropping a dimension does not need the third slot converted either: 3 - 1 leaves 2 indices,
  // the unconverted one among them.
  clNiveaux.SupprimeDimension(1);
  EXPECT_EQ(clNiveaux.nGetNb(), 2);
  EXPECT_EQ(clNiveaux.nGetConsomme(), 1);
}

}  // namespace
}  // namespace vj
