/*
 * Checks an array of owned wide strings: adding, removing, splitting, joining, searching and
 * sorting, then the adders that report failure by their result instead of throwing. Most tests
 * compare the whole content in order, so a misplaced or extra element shows at once. The refusal
 * tests limit the number of allocations inside a small scope and look at the array once that scope
 * has ended. Several calls receive the array itself or one of its elements as input or output.
 */
#include "util/strings/CTStringArray.h"

#include <gtest/gtest.h>

#include <cwctype>
#include <string>
#include <vector>

#include "tests/support/EchecAllocation.h"

namespace vj {
namespace {

// Copies the texts out so that arrays compare by content; the elements themselves are pointers.
std::vector<std::wstring> Elements(const CTStringArray& tab) {
  std::vector<std::wstring> v;
  for (int i = 0; i < tab.nGetNbElement(); ++i) v.emplace_back(tab[i]->pszGet());
  return v;
}

using V = std::vector<std::wstring>;

TEST(CTStringArray, AddingInsertingAndRemoving) {
  CTStringArray tab;
  tab.xAjoute(L"b");
  const CTString clD(L"d");
  tab.xAjoute(&clD);
  // Null adds an empty element and is not skipped. The cast is needed to choose between the
  // overloads taking a pointer.
  tab.xAjoute(static_cast<const wchar_t*>(nullptr));
  tab.xInsere(L"a", 0);
  // Position 4 equals the count at this point, so the insertion appends.
  tab.xInsere(&clD, 4);
  tab.vxAjoute(L"efgh", 2);
  EXPECT_EQ(Elements(tab), (V{L"a", L"b", L"d", L"", L"d", L"ef"}));
  tab.Supprime(3);
  EXPECT_EQ(Elements(tab), (V{L"a", L"b", L"d", L"d", L"ef"}));
  tab.SupprimeDernier();
  tab.SupprimeDernier();
  EXPECT_EQ(Elements(tab), (V{L"a", L"b", L"d"}));
  // Adds two elements behind the existing ones; nothing is cleared.
  tab.xInitialise(L"z", 2);
  EXPECT_EQ(Elements(tab), (V{L"a", L"b", L"d", L"z", L"z"}));
  // The source grows while it is being copied, so the count must be taken beforehand: 5 elements
  // become 10. The cast selects the overload taking a whole array.
  tab.xAjoute(static_cast<const CTTableau<CTString*>&>(tab));   // a copy of itself
  EXPECT_EQ(tab.nGetNbElement(), 10);
  EXPECT_EQ(std::wstring(tab[9]->pszGet()), L"z");
  tab.SupprimeTout();
  EXPECT_EQ(tab.nGetNbElement(), 0);
  tab.SupprimeDernier();   // nothing on an empty array
  EXPECT_EQ(tab.nGetNbElement(), 0);
}

TEST(CTStringArray, SetAtLeavesTheOldElementToTheCaller) {
  CTStringArray tab;
  tab.xAjoute(L"old");
  // SetAt stores a new object and does not free the old one. The pointer has to be fetched first,
  // as afterwards the array no longer leads to it, and the caller deletes it.
  CTString* pclAncien = tab[0];
  tab.SetAt(L"new", 0);
  EXPECT_EQ(std::wstring(tab[0]->pszGet()), L"new");
  EXPECT_EQ(std::wstring(pclAncien->pszGet()), L"old");
  delete pclAncien;
  const CTString cl(L"newer");
  CTString* pclNew = tab[0];
  tab.SetAt(&cl, 0);
  EXPECT_EQ(std::wstring(tab[0]->pszGet()), L"newer");
  delete pclNew;
}

TEST(CTStringArray, TakingOverAndFormatting) {
  CTStringArray tab;
  CTString cl(L"taken");
  tab.xAjouteRecupere(&cl);
  EXPECT_TRUE(cl.bEstVide());
  EXPECT_EQ(tab.xAjoutePrintf(L"%s-%d", L"x", 3), 3);
  EXPECT_EQ(tab.xAjouteFormatMessageWin(L"%s+%d", L"y", 4), 3);
  // An empty format still adds an element, an empty one, and returns its length, 0.
  EXPECT_EQ(tab.xAjouteFormatMessageWin(L""), 0);
  EXPECT_EQ(Elements(tab), (V{L"taken", L"x-3", L"y+4", L""}));
}

TEST(CTStringArray, SplittingAndJoining) {
  struct Case {
    const wchar_t* psz;
    const wchar_t* pszSep;
    V elements;
  };
  // Each separator adds one element, so a trailing one leaves an empty last element. Empty text
  // gives no element at all, and an empty separator leaves the text whole.
  const Case cases[] = {
      {L"x||y", L"|", {L"x", L"", L"y"}},
      {L"a--b--", L"--", {L"a", L"b", L""}},
      {L"abc", L";", {L"abc"}},
      {L"", L";", {}},
      {L"abc", L"", {L"abc"}},
  };
  for (const Case& c : cases) {
    CTStringArray tab;
    // Must be gone after Decoupe, which replaces the content.
    tab.xAjoute(L"dropped");
    tab.Decoupe(c.psz, c.pszSep);
    EXPECT_EQ(Elements(tab), c.elements) << c.psz;
    CTString cl(L"untouched");
    EXPECT_TRUE(tab.bFusion(&cl, c.pszSep));
    // Joining an empty array succeeds but does not write to the target.
    EXPECT_EQ(std::wstring(cl.pszGet()), c.elements.empty() ? L"untouched" : c.psz) << c.psz;
  }
  CTStringArray tab;
  tab.Decoupe(CTString(L"p,q"), L",");
  // The text belongs to an element that the split removes, so it must be read or saved before the
  // array is emptied.
  tab.Decoupe(*tab[1], L",");   // the text may be an element
  EXPECT_EQ(Elements(tab), (V{L"q"}));
  EXPECT_FALSE(tab.bFusion(nullptr, L","));
  tab.xAjoute(L"r");
  // A null separator joins with nothing between: "q" and "r" give "qr". Element 0 is both source
  // and target, so it may change only once all the texts have been read.
  EXPECT_TRUE(tab.bFusion(tab[0], nullptr));   // the target may be an element
  EXPECT_EQ(Elements(tab), (V{L"qr", L"r"}));
}

TEST(CTStringArray, Searching) {
  CTStringArray tab;
  for (const wchar_t* psz : {L"abc", L"", L"ABC", L"\u00E9t\u00E9"}) tab.xAjoute(psz);
  // The second argument is the mode and the third the starting index. Mode 0 ignores case and
  // accents, so "ETE" finds the accented word at 3; mode 1 wants the exact text. Null matches the
  // empty element, and a start at or past the count finds nothing.
  EXPECT_EQ(tab.nRecherche(L"ABC", 0, 0), 0);
  EXPECT_EQ(tab.nRecherche(L"ABC", 1, 0), 2);
  EXPECT_EQ(tab.nRecherche(L"abc", 1, 1), -1);
  EXPECT_EQ(tab.nRecherche(nullptr, 1, 0), 1);
  EXPECT_EQ(tab.nRecherche(L"ETE", 0, 0), 3);
  EXPECT_EQ(tab.nRecherche(L"abc", 0, 4), -1);
  EXPECT_EQ(tab.nRecherche(L"abc", 0, 5), -1);
}

TEST(CTStringArray, Sorting) {
  const V depart{L"b", L"B", L"a", L"c", L"A"};
  CTStringArray tab;
  for (const std::wstring& s : depart) tab.xAjoute(s.c_str());
  tab.TrieCroisssant();
  // Plain character order puts the capitals before the small letters.
  EXPECT_EQ(Elements(tab), (V{L"A", L"B", L"a", L"b", L"c"}));
  tab.TrieDecroisssant();
  EXPECT_EQ(Elements(tab), (V{L"c", L"b", L"a", L"B", L"A"}));
  tab.TrieCroisssantI();
  const V v = Elements(tab);
  ASSERT_EQ(v.size(), 5u);
  // Letters differing only in case may come out in either order, so only their lower-case forms
  // are compared.
  for (size_t i = 0; i < v.size(); ++i) EXPECT_EQ(static_cast<wchar_t>(std::towlower(static_cast<wint_t>(v[i][0]))), L"aabbc"[i]);

  CTString cl(L"untouched");
  EXPECT_TRUE(CTStringArray::g_bTrieCroissantI(&cl, L"pear;Apple;banana", L";"));
  EXPECT_EQ(std::wstring(cl.pszGet()), L"Apple;banana;pear");
  // An empty list leaves the target alone, so it still holds the previous result.
  EXPECT_TRUE(CTStringArray::g_bTrieCroissantI(&cl, L"", L";"));
  EXPECT_EQ(std::wstring(cl.pszGet()), L"Apple;banana;pear");
}

// ---- The adders without exceptions.

TEST(CTStringArraySansException, Adders) {
  CTStringArray tab;
  EXPECT_TRUE(tab.Ajoute(L"b"));
  const CTString clD(L"d");
  EXPECT_TRUE(tab.Ajoute(&clD));
  EXPECT_TRUE(tab.Insere(L"a", 0));
  EXPECT_TRUE(tab.Insere(&clD, 3));
  EXPECT_TRUE(tab.vAjoute(L"efgh", 2));
  // A limit of 0 still adds an element, an empty one, whereas a count of 0 in Initialise adds
  // none.
  EXPECT_TRUE(tab.vAjoute(L"efgh", 0));
  EXPECT_TRUE(tab.Initialise(L"z", 0));  // adds nothing
  EXPECT_TRUE(tab.Initialise(L"z", 2));
  EXPECT_EQ(Elements(tab), (V{L"a", L"b", L"d", L"d", L"ef", L"", L"z", L"z"}));
  CTStringArray autre;
  EXPECT_TRUE(autre.Ajoute(static_cast<const CTTableau<CTString*>&>(tab)));
  EXPECT_EQ(Elements(autre), Elements(tab));

  CTString cl(L"pris");
  EXPECT_EQ(std::wstring(tab.AjouteRecupere(&cl)), L"pris");
  EXPECT_TRUE(cl.bEstVide());
  EXPECT_EQ(tab.AjoutePrintf(L"%d-%s", 7, L"x"), 3);
  EXPECT_EQ(tab.AjouteFormatMessageWin(L"%s+%d", L"y", 4), 3);
  EXPECT_EQ(tab[tab.nGetNbElement() - 2]->pszGet(), std::wstring(L"7-x"));
  EXPECT_EQ(tab[tab.nGetNbElement() - 1]->pszGet(), std::wstring(L"y+4"));
}

// An exhausted heap: nothing is added, the array stays as it was; the x
// forms throw.
TEST(CTStringArraySansException, RefusedElementsAddNothing) {
  CTStringArray tab(1, 30);
  tab.Ajoute(L"a");
  tab.Ajoute(L"b");
  CTString cl(L"garde");
  for (long nAccordees : {0L, 1L}) {  // the text refused, or the room for it
    // The argument is the number of allocations granted before refusals begin, so the two rounds
    // fail at different steps of the same call.
    test::CEchecAllocation echec(nAccordees);
    EXPECT_FALSE(tab.Ajoute(L"c"));
  }
  {
    test::CEchecAllocation echec(0);
    EXPECT_FALSE(tab.Insere(L"c", 0));
    EXPECT_FALSE(tab.vAjoute(L"cd", 1));
    EXPECT_FALSE(tab.Initialise(L"c", 3));
    EXPECT_FALSE(tab.Ajoute(static_cast<const CTTableau<CTString*>&>(tab)));
    // The refused string must keep its text, which is checked after the block.
    EXPECT_EQ(tab.AjouteRecupere(&cl), nullptr);
    EXPECT_EQ(tab.AjoutePrintf(L"%d", 1), -1);
    EXPECT_THROW(tab.xAjoute(L"c"), std::bad_alloc);
    EXPECT_THROW(tab.xAjoutePrintf(L"%d", 1), std::bad_alloc);
  }
  // Checked outside the block because Elements allocates too.
  EXPECT_EQ(Elements(tab), (V{L"a", L"b"}));
  EXPECT_EQ(std::wstring(cl.pszGet()), L"garde");

  // Several at once: all or nothing.
  tab.AgranditMemoire(10);
  {
    // The failure comes after part of the work is done, so whatever was already added must be
    // taken out again.
    test::CEchecAllocation echec(2);  // two texts, then refusals
    EXPECT_FALSE(tab.Initialise(L"c", 3));
  }
  EXPECT_EQ(Elements(tab), (V{L"a", L"b"}));
}

TEST(CTStringArraySansException, FormatterThatFailsLeavesAnEmptyString) {
  CTStringArray tab;
  // A formatting failure returns -1 like a refused allocation, but here the empty element stays in
  // the array.
  EXPECT_EQ(tab.AjoutePrintf(nullptr), -1);
  EXPECT_EQ(tab.AjouteFormatMessageWin(L""), 0);
  EXPECT_EQ(Elements(tab), (V{L"", L""}));
  CTString cl(L"avant");
  {
    test::CEchecAllocation echec(0);
    // A failed printf does not keep the old text: "avant" is gone afterwards.
    EXPECT_EQ(cl.printf(L"%d", 12), -1);  // the buffer refused
  }
  EXPECT_TRUE(cl.bEstVide());
}

}  // namespace
}  // namespace vj
