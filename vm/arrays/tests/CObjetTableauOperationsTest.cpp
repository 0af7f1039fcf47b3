// The operations of the language on whole arrays: rows and elements added
// and inserted (and refused on fixed arrays), delete all with and without
// the columns, the reversal, the shuffle, the copies of rows, the column
// sum, and the conversions between arrays and texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "include/IHasard.h"
#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeHasard.h"
#include "tests/support/FakeLibShop.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/any/CAnyKinds.h"
#include "util/strings/CTString.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/errors/ModuleInfo.h"
#include "util/strings/CXYString.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/arrays/tests/HasardDuMagasin.h"
#include "vm/arrays/tests/TableauxTest.h"
#include "vm/module/CComposanteVM.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CGeneriqueObjet.h"

namespace vj {
namespace {

using test::CHasardDuMagasin;
using test::CNiveauEntier;
using test::CTableauTest;

// Each test builds small arrays, runs one operation on them through t.p and compares the flat
// content, row after row, with the values expected. Operations answer kVE_FAIT or kVE_ECHEC, a
// bool or an address, and leave the reason for a refusal in the fixture's error object, so a code
// is read directly after the call that failed. The value results come back in a CAny.
class CObjetTableauOperationsTest : public test::CTestAllocateurCompte {
 protected:
  // Copies the four bytes of the value without looking at its type, so it is valid only for a
  // result that holds a 4-byte integer.
  static i32 nEntier(const CAny& cl) {
    i32 n = 0;
    std::memcpy(&n, cl.pGetValeur(), 4);
    return n;
  }
  // No test of this fixture clears it between calls, so the code means something only after a call
  // that answered failure. A test that expects code 0 needs an error object of its own.
  CXError m_clErreur{&gstMyModuleInfo0};
};

TEST_F(CObjetTableauOperationsTest, AppendsAnswerTheNewCountAFailureAnswersFailure) {
  CTableauTest t({0});
  CAny clResultat;
  EXPECT_EQ(t.p->veAjouteLigneVide_USC(&clResultat, nullptr, &m_clErreur), CObjetTableau::kVE_FAIT);
  EXPECT_EQ(nEntier(clResultat), 1);
  CNiveauEntier v(42);
  // The count includes the empty element added just before: 0 + 1 + 1 = 2. That first element
  // reads as 0, hence {0, 42} below.
  EXPECT_EQ(t.p->veAjouteElement_USC(&v.cl, &clResultat, nullptr, &m_clErreur), CObjetTableau::kVE_FAIT);
  EXPECT_EQ(nEntier(clResultat), 2);
  EXPECT_EQ(t.Entiers(), (std::vector<i32>{0, 42}));
  // Inserting at position 1 makes the new element the first.
  CNiveauEntier p1(1), v7(7);
  // The value comes first and the position second. Both are stack levels of the same type, so
  // swapping them would still compile.
  EXPECT_EQ(t.p->veInsereElement_USC(&v7.cl, &p1.cl, nullptr, &m_clErreur), CObjetTableau::kVE_FAIT);
  EXPECT_EQ(t.Entiers(), (std::vector<i32>{7, 0, 42}));
  // Rows of three dimensions: 2310; a fixed array: 2326; the result 0.
  CTableauTest trois({1, 1, 1});
  EXPECT_EQ(trois.p->veAjouteLigneVide_USC(&clResultat, nullptr, &m_clErreur), CObjetTableau::kVE_ECHEC);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2310u);
  // clResultat still held 2 from the last successful append, so reading 0 shows that the failing
  // call writes the result too.
  EXPECT_EQ(nEntier(clResultat), 0);
  CTableauTest fixe({2}, 8, CObjetTableau::ARRAY_FIXE);
  EXPECT_EQ(fixe.p->veAjouteLigneVide_USC(&clResultat, nullptr, &m_clErreur), CObjetTableau::kVE_ECHEC);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2326u);
  EXPECT_EQ(nEntier(clResultat), 0);
  int nPosition = -1;
  // This entry answers the address of the new element, so its refusal is a null pointer instead of
  // kVE_ECHEC, with the same code as the row append.
  EXPECT_EQ(fixe.p->pbyInsereElement_USC(nPosition, nullptr, nullptr, &m_clErreur), nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2326u);
}

TEST_F(CObjetTableauOperationsTest, AnEmptyElementAppendedComesWithItsView) {
  CTableauTest t({2});
  CAny clResultat;
  CGeneriqueObjet* pclVue = nullptr;
  // Two results come back: the view of the new element through the first argument and the new
  // count through the second. The array starts with two elements, so the counts are 3, then 4.
  EXPECT_EQ(t.p->veAjouteElementVide_USC(&pclVue, &clResultat, 0, nullptr, &m_clErreur), CObjetTableau::kVE_FAIT);
  EXPECT_EQ(nEntier(clResultat), 3);
  ASSERT_NE(pclVue, nullptr);
  EXPECT_EQ(t.p->veAjouteElementVide_USC(&pclVue, &clResultat, 0, nullptr, &m_clErreur), CObjetTableau::kVE_FAIT);
  EXPECT_EQ(nEntier(clResultat), 4);
  pclVue->vRelease();
  // Element operations take one dimension only.
  CTableauTest d({2, 2});
  EXPECT_EQ(d.p->veAjouteElementVide_USC(nullptr, &clResultat, 0, nullptr, &m_clErreur), CObjetTableau::kVE_ECHEC);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2309u);
}

TEST_F(CObjetTableauOperationsTest, RowsOfTwoDimensionsTakeTheirValuesAndMove) {
  CTableauTest t({1, 2});
  // Three values are offered to a row of two columns. The row takes 5 and 6, and the surplus 7 is
  // dropped without an error.
  CSLevel tab[3];
  CNiveauEntier a(5), b(6), c(7);
  tab[0].Copie(&a.cl);
  tab[1].Copie(&b.cl);
  tab[2].Copie(&c.cl);
  CAny clResultat;
  EXPECT_EQ(t.p->veAjouteLigne_USC(tab, 3, &clResultat, nullptr, &m_clErreur), CObjetTableau::kVE_FAIT);
  EXPECT_EQ(nEntier(clResultat), 2);
  EXPECT_EQ(t.Entiers(), (std::vector<i32>{0, 0, 5, 6}));
  CNiveauEntier un(1), deux(2);
  // Row positions count from 1. Exchanging rows 1 and 2 turns {0, 0 / 5, 6} into {5, 6 / 0, 0};
  // deleting row 2 afterwards therefore removes the zeros and leaves {5, 6}.
  EXPECT_EQ(t.p->veDeplaceLigne_USC(&un.cl, &deux.cl, CObjetTableau::kDEPLACE_ECHANGE, nullptr, &m_clErreur),
            CObjetTableau::kVE_FAIT);
  EXPECT_EQ(t.Entiers(), (std::vector<i32>{5, 6, 0, 0}));
  EXPECT_EQ(t.p->veSupprimeLigne_USC(&deux.cl, nullptr, &m_clErreur), CObjetTableau::kVE_FAIT);
  EXPECT_EQ(t.Entiers(), (std::vector<i32>{5, 6}));
}

TEST_F(CObjetTableauOperationsTest, DeleteAllKeepsTheColumnsOnlyWhenAsked) {
  CTableauTest a({5, 3});
  // The first argument asks for the columns to be kept: with 1 the sizes go from 5 x 3 to 0 x 3,
  // with 0 the column count falls to 0 as well.
  EXPECT_TRUE(a.p->bSupprimeTout_USC(1, nullptr, &m_clErreur));
  EXPECT_EQ(a.p->nGetDim(0), 0);
  EXPECT_EQ(a.p->nGetDim(1), 3);
  CTableauTest b({5, 3});
  EXPECT_TRUE(b.p->bSupprimeTout_USC(0, nullptr, &m_clErreur));
  EXPECT_EQ(b.p->nGetDim(1), 0);
  CTableauTest c({2, 2, 2});
  EXPECT_TRUE(c.p->bSupprimeTout_USC(1, nullptr, &m_clErreur));
  // With three dimensions the same argument 1 keeps nothing: the sizes add up to 0.
  EXPECT_EQ(c.p->nGetDim(0) + c.p->nGetDim(1) + c.p->nGetDim(2), 0);
  // Flags bit 3: the storage stays.
  CTableauTest d({50});
  // The flag is added to those already set, so the array's other flags stay as they were.
  d.p->SetFlags(d.p->nGetFlags() | CObjetTableau::kFLAG_GARDE_STOCKAGE);
  // Read before the deletion, as it is the reference for the check that the element count drops to
  // 0 while the capacity does not move.
  const int nCapacite = d.p->nGetCapacite();
  EXPECT_TRUE(d.p->bSupprimeTout_USC(1, nullptr, &m_clErreur));
  EXPECT_EQ(d.p->nGetNbElement(), 0);
  EXPECT_EQ(d.p->nGetCapacite(), nCapacite);
}

TEST_F(CObjetTableauOperationsTest, ReversalExchangesRowsAroundTheMiddle) {
  struct STCas {
    // The cases cover an odd count, where the middle 3 stays in place, an even count, where every
    // element moves, and the two sizes with nothing to exchange, one and zero.
    std::vector<i32> avant, apres;
  } tabCas[] = {
      {{1, 2, 3, 4, 5}, {5, 4, 3, 2, 1}},
      {{1, 2, 3, 4}, {4, 3, 2, 1}},
      {{1}, {1}},
      {{}, {}},
  };
  for (const auto& c : tabCas) {
    CTableauTest t(CTableauTest::Taille(c.avant));
    t.Remplit(c.avant);
    EXPECT_TRUE(t.p->bInverse_USC(&m_clErreur));
    EXPECT_EQ(t.Entiers(), c.apres);
  }
  // Rows of two columns move whole.
  CTableauTest t({3, 2});
  t.Remplit({1, 2, 3, 4, 5, 6});
  EXPECT_TRUE(t.p->bInverse_USC(&m_clErreur));
  // Rows {1, 2} and {5, 6} change places and {3, 4} stays in the middle. Reversing single elements
  // would have given {6, 5, 4, 3, 2, 1} instead.
  EXPECT_EQ(t.Entiers(), (std::vector<i32>{5, 6, 3, 4, 1, 2}));
}

TEST_F(CObjetTableauOperationsTest, ShuffleExchangesEachPositionWithADrawFromItOn) {
  CHasardDuMagasin clMagasin;
  // The draws are scripted, which makes the result exact. From {10, 11, 12, 13, 14}, the draw 4 at
  // i=0 gives {14, 11, 12, 13, 10}, and the draw 4 at i=2 gives {14, 11, 10, 13, 12}. The draws 1
  // and 3 fall on their own position and change nothing.
  test::CFakeHasard& clHasard = clMagasin.m_clShop.ServeHasard(std::vector<int>{4, 1, 4, 3});
  CTableauTest t({5});
  t.Remplit({10, 11, 12, 13, 14});
  EXPECT_EQ(t.p->veMelange_USC(nullptr, &m_clErreur), CObjetTableau::kVE_FAIT);
  // i=0 with 4, i=1 with 1, i=2 with 4, i=3 with 3.
  EXPECT_EQ(t.Entiers(), (std::vector<i32>{14, 11, 10, 13, 12}));
  // Five elements take four draws, because the last position has nothing after it to be exchanged
  // with.
  EXPECT_EQ(clHasard.m_nTirages, 4);
  // One element: nothing drawn, nothing moved.
  CTableauTest un({1});
  un.Remplit({3});
  EXPECT_EQ(un.p->veMelange_USC(nullptr, &m_clErreur), CObjetTableau::kVE_FAIT);
  EXPECT_EQ(un.Entiers(), (std::vector<i32>{3}));
  EXPECT_EQ(clHasard.m_nTirages, 4);
}

TEST_F(CObjetTableauOperationsTest, ASeededShuffleRepeatsAndKeepsEveryElement) {
  const std::vector<i32> tabDepart{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  std::vector<std::vector<i32>> tabOrdres;
  for (int nEssai = 0; nEssai < 2; ++nEssai) {
    // The shop and its seeded generator are made again for each pass, so both shuffles start from
    // the same state. With one generator for both, the second pass would go on from where the
    // first stopped.
    CHasardDuMagasin clMagasin;
    clMagasin.m_clShop.ServeHasard(56u);
    CTableauTest t({12});
    t.Remplit(tabDepart);
    ASSERT_EQ(t.p->veMelange_USC(nullptr, &m_clErreur), CObjetTableau::kVE_FAIT);
    tabOrdres.push_back(t.Entiers());
  }
  // The same seed, the same order; a permutation of the elements that moved
  // some of them.
  EXPECT_EQ(tabOrdres[0], tabOrdres[1]);
  std::vector<i32> tabTrie = tabOrdres[0];
  std::sort(tabTrie.begin(), tabTrie.end());
  // The starting values are ascending and distinct, so the sorted result equals them only if no
  // element was lost or doubled.
  EXPECT_EQ(tabTrie, tabDepart);
  // This holds for the seed used here. A shuffle may in principle give back the starting order, so
  // a change of seed or of draw order has to be checked against it.
  EXPECT_NE(tabOrdres[0], tabDepart);
}

TEST_F(CObjetTableauOperationsTest, WithoutTheRandomObjectAShuffleFailsAndMovesNothing) {
  CHasardDuMagasin clMagasin;  // a shop that serves no "Hasard"
  // Three elements, so that the shuffle has to draw.
  CTableauTest t({3});
  t.Remplit({1, 2, 3});
  EXPECT_EQ(t.p->veMelange_USC(nullptr, &m_clErreur), CObjetTableau::kVE_ECHEC);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 3103u);
  EXPECT_EQ(t.Entiers(), (std::vector<i32>{1, 2, 3}));
}

TEST_F(CObjetTableauOperationsTest, CopiesOfRowsAndTheirRange) {
  CTableauTest source({4});
  source.Remplit({1, 2, 3, 4});
  CTableauTest t({0});
  // The two numbers are the first and last source rows, counted from 0 and both included: rows 1
  // to 2 of {1, 2, 3, 4} are {2, 3}.
  EXPECT_TRUE(t.p->bCopie_USC(source.p, 1, 2, L"t", 0, nullptr, &m_clErreur));
  EXPECT_EQ(t.Entiers(), (std::vector<i32>{2, 3}));
  // A last row of -1 means up to the end, here rows 2 to 3. The copy replaces what t held instead
  // of adding to it.
  EXPECT_TRUE(t.p->bCopie_USC(source.p, 2, -1, L"t", 0, nullptr, &m_clErreur));
  EXPECT_EQ(t.Entiers(), (std::vector<i32>{3, 4}));
  // Both bad ranges give 2343: a first row beyond the last one (5 where rows end at 3), and below,
  // a first row after the last row asked (3 to 2).
  EXPECT_FALSE(t.p->bCopie_USC(source.p, 5, -1, L"t", 0, nullptr, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2343u);
  EXPECT_FALSE(t.p->bCopie_USC(source.p, 3, 2, L"t", 0, nullptr, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2343u);
  // An automatic array takes only its own shape.
  CTableauTest deux({2, 2});
  // Source and destination both have four elements, so the refusal comes from the shape, one
  // dimension against two, and not from the count.
  EXPECT_FALSE(deux.p->bCopie_USC(source.p, 0, -1, L"t", 0, nullptr, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2324u);
  // Its own rows.
  EXPECT_TRUE(source.p->bCopie_USC(source.p, 1, 2, L"s", 0, nullptr, &m_clErreur));
  EXPECT_EQ(source.Entiers(), (std::vector<i32>{2, 3}));
}

TEST_F(CObjetTableauOperationsTest, ColumnSumChecksTheColumn) {
  CTableauTest t({2, 2});
  t.Remplit({1, 10, 2, 20});
  CAny clSomme;
  int nNb = 0;
  // Columns count from 1, so column 2 holds 10 and 20 and the sum is 30. nNb receives the number
  // of values added, one for each row.
  EXPECT_EQ(t.p->veSommeColonne_USC(clSomme, 2, nNb, nullptr, &m_clErreur), CObjetTableau::kVE_FAIT);
  EXPECT_EQ(nEntier(clSomme), 30);
  EXPECT_EQ(nNb, 2);
  EXPECT_EQ(t.p->veSommeColonne_USC(clSomme, 3, nNb, nullptr, &m_clErreur), CObjetTableau::kVE_ECHEC);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2315u);
  CTableauTest u({2});
  // An array of one dimension has no column 2 and is refused with the same code as a column beyond
  // the last.
  EXPECT_EQ(u.p->veSommeColonne_USC(clSomme, 2, nNb, nullptr, &m_clErreur), CObjetTableau::kVE_ECHEC);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2315u);
}

TEST_F(CObjetTableauOperationsTest, ArrayToTextAndBack) {
  CTableauTest t({2, 2});
  t.Remplit({1, 2, 3, 4});
  CXYString<wchar_t> clTexte;
  const CXYString<wchar_t> clLigne(L"\r\n");
  const CXYString<wchar_t> clColonne(L";");
  ASSERT_TRUE(t.p->bTableauVersChaine_USC(clTexte, clLigne, clColonne, nullptr, &m_clErreur));
  // The separators stand between columns and between rows; none follows the last value.
  EXPECT_EQ(std::wstring(clTexte.pszGet()), L"1;2\r\n3;4");
  CTableauTest u({0, 0});
  // The array starts at 0 x 0 and takes its size from the text: three lines of up to three fields.
  // The last line has only "11", so its two other elements stay 0.
  ASSERT_TRUE(u.p->bChaineVersTableau_USC(CXYString<wchar_t>(L"5;6;7\r\n8;9;10\r\n11"), clLigne, clColonne, nullptr,
                                          &m_clErreur));
  EXPECT_EQ(u.p->nGetDim(0), 3);
  EXPECT_EQ(u.p->nGetDim(1), 3);
  EXPECT_EQ(u.Entiers(), (std::vector<i32>{5, 6, 7, 8, 9, 10, 11, 0, 0}));
}

// Lines with fewer columns than the first, many of them before a line
// that has its separators again: each line's fields are sought within the
// line only (read to the end of the text for each line, 1,000,000 lines
// took minutes).
TEST_F(CObjetTableauOperationsTest, ShortLinesAreCutWithinThemselves) {
  constexpr int kLignes = 1000000;
  std::wstring s = L"1;2";
  // Each short line adds three characters, "\r\n3"; the spare 16 cover the eight of the first and
  // last lines.
  s.reserve(static_cast<std::size_t>(kLignes) * 3 + 16);
  for (int i = 0; i < kLignes; ++i) s += L"\r\n3";
  s += L"\r\n4;5";
  CTableauTest u({0, 0});
  ASSERT_TRUE(u.p->bChaineVersTableau_USC(CXYString<wchar_t>(s.c_str()), CXYString<wchar_t>(L"\r\n"),
                                          CXYString<wchar_t>(L";"), nullptr, &m_clErreur));
  ASSERT_EQ(u.p->nGetDim(0), kLignes + 2);
  ASSERT_EQ(u.p->nGetDim(1), 2);
  const std::vector<i32> tab = u.Entiers();
  EXPECT_EQ(tab[0], 1);
  EXPECT_EQ(tab[1], 2);
  // Two elements are skipped at each end, the rows {1, 2} and {4, 5}. Every short line between
  // them became {3, 0}, which gives as many zeros as threes.
  EXPECT_EQ(std::count(tab.begin() + 2, tab.end() - 2, 3), kLignes);
  EXPECT_EQ(std::count(tab.begin() + 2, tab.end() - 2, 0), kLignes);
  EXPECT_EQ(tab[tab.size() - 2], 4);
  EXPECT_EQ(tab[tab.size() - 1], 5);
}

// The fields of a line are cut at the column separators that lie wholly in
// it: one that runs into the line separator cuts nothing (the next field
// took the rest of the text, the next line's part).
TEST_F(CObjetTableauOperationsTest, FieldsAreCutWithinTheirLine) {
  struct STCas {
    const wchar_t* pszTexte;
    const wchar_t* pszLigne;
    const wchar_t* pszColonne;
    int nLignes;
    int nColonnes;
    std::vector<std::wstring> tabTextes;
  };
  // In the first text, "x\r" cuts the first line twice, but in "4x\r\n" its \r belongs to the line
  // separator, so "4x" stays whole and two empty fields complete the row. In the second, a lone
  // ";" is not the separator ";;": "c;" is one field, and ";d;;e" gives ";d" and "e".
  const STCas tabCas[] = {
      {L"1x\r2x\r3\r\n4x\r\n5", L"\r\n", L"x\r", 3, 3, {L"1", L"2", L"3", L"4x", L"", L"", L"5", L"", L""}},
      {L"a;;b\r\nc;\r\n;d;;e", L"\r\n", L";;", 3, 2, {L"a", L"b", L"c;", L"", L";d", L"e"}},
  };
  for (const STCas& c : tabCas) {
    // The elements are texts, so each field can be compared exactly as it was cut.
    CTableauTest u({0, 0}, 16);
    ASSERT_TRUE(u.p->bChaineVersTableau_USC(CXYString<wchar_t>(c.pszTexte), CXYString<wchar_t>(c.pszLigne),
                                            CXYString<wchar_t>(c.pszColonne), nullptr, &m_clErreur));
    EXPECT_EQ(u.p->nGetDim(0), c.nLignes) << c.pszTexte;
    EXPECT_EQ(u.p->nGetDim(1), c.nColonnes) << c.pszTexte;
    EXPECT_EQ(u.Textes(), c.tabTextes) << c.pszTexte;
  }
}

TEST(CObjetTableauComparaison, AListThatDiffersInOneElementGivesText7052) {
  // The environment is declared before the machine that comes from it, so it is destroyed after
  // it.
  test::CEnvironnementVM env;
  test::CVMTenue vm(env.pclCreeProjet());
  CTableauTest t({3});
  t.Remplit({1, 2, 3});
  // Builds a list value (type 83) out of integers, each first wrapped in its own CAny of type 8.
  auto liste = [](std::vector<i32> tab) {
    std::vector<CAny> tabAny;
    for (i32 n : tab) {
      CAny a;
      a.__SetType(8);
      a.pclGetKind()->SetValue(&n);
      a.SetFlags(0);
      tabAny.push_back(a);
    }
    CAny a;
    a.__SetType(83);
    a.pclGetKind()->SetValue(tabAny.data(), static_cast<unsigned long>(tabAny.size()));
    return a;
  };
  CXError clErreur{&gstMyModuleInfo0};
  // Both lists have as many values as the array, so only comparing the elements can tell them
  // apart: 4 against 3 in the last place.
  for (auto [tab, nAttendu] : {std::pair{std::vector<i32>{1, 2, 4}, CObjetTableau::kCOMPARAISON_DIFFERENT},
                               std::pair{std::vector<i32>{1, 2, 3}, CObjetTableau::kCOMPARAISON_EGAL}}) {
    const CAny a = liste(tab);
    STTabAny st;
    ASSERT_TRUE(CAny_KLTABANY::s_bGetDirect(st, a));
    CTString clTexte;
    EXPECT_EQ(CObjetTableau::s_eCompareTableauValeur(t.p, st, &clTexte, vm.pcl(), &clErreur), nAttendu);
    // The explaining text is checked for the differing list only; nothing is required of it when
    // the two are equal.
    if (nAttendu == CObjetTableau::kCOMPARAISON_DIFFERENT) {
      EXPECT_EQ(std::wstring(clTexte.pszGet()), L"The array and the list of values hold different elements.");
    }
  }
}

// A field that the element type cannot take fails the reading with the
// conversion's error (it was assigned quietly, the error dropped): "zz"
// into durations and into type 15; a text into integers takes the number's
// reading and passes.
TEST_F(CObjetTableauOperationsTest, AFieldThatCannotBeConvertedFailsTheReading) {
  struct STCas {
    u16 wType;
    const wchar_t* pszTexte;
    bool bReussi;
  };
  // The unreadable field stands once before and once after a good one, so an error must neither be
  // covered by a later success nor be missed once an earlier field has passed.
  const STCas tabCas[] = {
      {27, L"zz\r\n12", false}, {27, L"12\r\nzz", false}, {15, L"zz", false}, {8, L"zz\r\n12", true},
  };
  for (const STCas& c : tabCas) {
    // With one dimension, each line of the text fills one element; none of the texts holds a
    // column separator.
    CTableauTest u({0}, c.wType);
    // Each case has its own error object. The last case succeeds and expects code 0, which an
    // object shared with the three failures before it could still hide behind 1021.
    CXError clErreur(&gstMyModuleInfo0);
    EXPECT_EQ(u.p->bChaineVersTableau_USC(CXYString<wchar_t>(c.pszTexte), CXYString<wchar_t>(L"\r\n"),
                                          CXYString<wchar_t>(L";"), nullptr, &clErreur),
              c.bReussi)
        << c.wType << " " << c.pszTexte;
    EXPECT_EQ(clErreur.nGetUserErrorCode(), c.bReussi ? 0u : static_cast<unsigned>(ERR_VM_CONVERSION_1021))
        << c.wType << " " << c.pszTexte;
  }
}

}  // namespace
}  // namespace vj
