// Item-name lists: quoting, separators, the place of each syntax error,
// duplicates and "*", the checks against an access and the sort orders.
#include <gtest/gtest.h>

#include "tests/support/ErreurDe.h"

#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/items/CItem.h"
#include "db/items/CItemNameExtractor.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

using Noms = std::vector<std::wstring>;

// Splits with no access, so the names are not looked up anywhere. A syntax error is not caught
// here and fails the calling test.
Noms Extrait(const wchar_t* psz) {
  CItemNameExtractor cl;
  Noms tab;
  cl.xExtraction(psz, &tab, false);
  return tab;
}

// The error's number and the internal point (file 15) of its reference.
struct STEchecNoms {
  unsigned nErreur = 0;
  bool bPoint = false;
};

// The list begins with one name so that finding it empty afterwards proves the failed extraction
// cleared it. If nothing is thrown, nErreur stays 0 and bPoint false, which the callers' checks
// then reject.
STEchecNoms Echec(const wchar_t* psz, unsigned nPoint) {
  CItemNameExtractor cl;
  Noms tab{L"reste"};
  STEchecNoms st;
  try {
    cl.xExtraction(psz, &tab, false);
  } catch (const CXError& e) {
    st.nErreur = e.nGetUserErrorCode();
    st.bPoint = std::wstring(e.pszGetDebugMessage()).find(L"=15." + std::to_wstring(nPoint) + L"\r") != std::wstring::npos;
  }
  EXPECT_TRUE(tab.empty());
  return st;
}

// An access on A, B, a hidden H and a composed key K of A and B.
class NomsAcces : public ::testing::Test {
 protected:
  // A and B are added first because the key needs the pointers that pclAddItem returns. The order
  // of adding is also the order in which "*" lists the items. K's size of 16 is the sum of its
  // parts, 4 + 12.
  NomsAcces() {
    auto* pclDesc = new CTableDesc();
    pclA = pclDesc->pclAddItem(new CItem(L"A", 4, 4));
    pclB = pclDesc->pclAddItem(new CItem(L"B", 1, 12));
    CItem* pclH = pclDesc->pclAddItem(new CItem(L"H", 4, 4));
    pclH->m_nOptions |= CItem::kOPTION_CACHE;
    CItem* pclK = pclDesc->pclAddItem(new CItem(L"K", 17, 16));
    pclK->m_wCle = CItem::kCLE_COMPOSEE | CItem::kCLE_DOUBLONS;
    pclK->SetComponent(0, pclA, 0);
    pclK->SetComponent(1, pclB, 0);
    m_clAcces.SetTableDesc(pclDesc);
    m_clAcces.xAddItemDatasToDataAccess(pclDesc);
  }
  Noms Verifie(const wchar_t* psz, bool bSkipComposed, bool bIncludeHidden) {
    CItemNameExtractor cl;
    Noms tab;
    cl.xExtraction(&m_clAcces, psz, &tab, true, true, bSkipComposed, bIncludeHidden);
    return tab;
  }
  CDataAccess m_clAcces{L"T", nullptr, nullptr};
  CItem* pclA = nullptr;
  CItem* pclB = nullptr;
};

}  // namespace

// A doubled quote inside quotes stands for one quote, and a separator inside quotes is plain text.
// Only the pair "\r\n" separates names: a lone "\n" or "\r" in the middle stays in the name, while
// a "\r" at its end is trimmed.
TEST(ItemNameList, SplitsQuotesAndSeparators) {
  struct {
    const wchar_t* psz;
    Noms tab;
  } const tabCas[] = {
      {L"", {}},
      {L" , ,\t, ", {}},
      {L"'a''b'", {L"a'b"}},
      {L"'x,y'", {L"x,y"}},
      {L"a b, c", {L"a b", L"c"}},
      {L"  a  ,b  ", {L"a", L"b"}},
      {L"a\r\nb", {L"a", L"b"}},
      {L"a\nb", {L"a\nb"}},
      {L"a\rb", {L"a\rb"}},
      {L"a\r,b\r", {L"a", L"b"}},
      {L"'a' , 'b'", {L"a", L"b"}},
      {L"'a'\r\nb", {L"a", L"b"}},
  };
  for (const auto& c : tabCas) EXPECT_EQ(Extrait(c.psz), c.tab) << c.psz;
}

// All the cases share one error number and only the point tells them apart. After a closing quote,
// a blank and then more text gives 3, text at once gives 4. In 'a''b'' the last two quotes form
// one literal quote, so the name never closes and gives 5.
TEST(ItemNameList, MalformedListsGiveTheirPointAndEmptyTheList) {
  struct {
    const wchar_t* psz;
    unsigned nPoint;
  } const tabCas[] = {{L"'a' b", 3}, {L"'a'b", 4}, {L"ab'c", 2}, {L"'ab", 5}, {L"'a''b''", 5}, {L"'a' 'b'", 3},
                      {L"'a''''b'c", 4}};
  for (const auto& c : tabCas) {
    const STEchecNoms st = Echec(c.psz, c.nPoint);
    EXPECT_EQ(st.nErreur, 72315u) << c.psz;
    EXPECT_TRUE(st.bPoint) << c.psz;
  }
}

TEST(ItemNameList, DuplicatesAndTheStar) {
  EXPECT_EQ(Echec(L"a,b,a", 6).nErreur, 72316u);
  // "*" must be the only entry, so even a second "*" is refused, as 72301 and not as a duplicate.
  EXPECT_EQ(Echec(L"*,a", 7).nErreur, 72301u);
  EXPECT_EQ(Echec(L"a,*", 7).nErreur, 72301u);
  EXPECT_EQ(Echec(L"*,*", 7).nErreur, 72301u);
  // Without the duplicate check a name may come twice; "*" still stays alone.
  CItemNameExtractor cl;
  Noms tab;
  cl.xExtraction(nullptr, L"a,a", &tab, false, false, false, false);
  EXPECT_EQ(tab, (Noms{L"a", L"a"}));
  EXPECT_EQ(test::nErreurDe([&] { cl.xExtraction(nullptr, L"a,*", &tab, false, false, false, false); }), 72301u);
  // tab held two names from the previous call, so the failure really emptied it.
  EXPECT_TRUE(tab.empty());
}

TEST_F(NomsAcces, TheStarAndAnEmptyListExpandToTheItems) {
  // The hidden H is left out unless asked for, and K goes when composed keys are skipped. An empty
  // list expands just as "*" does.
  EXPECT_EQ(Verifie(L"*", false, false), (Noms{L"A", L"B", L"K"}));
  EXPECT_EQ(Verifie(L"", true, false), (Noms{L"A", L"B"}));
  EXPECT_EQ(Verifie(L"*", true, true), (Noms{L"A", L"B", L"H"}));
  // Names are matched without regard to case, but come back in the spelling and order of the
  // request.
  EXPECT_EQ(Verifie(L"b, a", false, false), (Noms{L"b", L"a"}));
}

TEST_F(NomsAcces, UnknownHiddenAndBadNamesAreRefused) {
  struct {
    const wchar_t* psz;
    unsigned nErreur;
  } const tabCas[] = {{L"A,Z", 71905}, {L"H", 71905}};
  for (const auto& c : tabCas) {
    try {
      // H exists, yet without bIncludeHidden it gives the same error as the unknown Z.
      Verifie(c.psz, false, false);
      ADD_FAILURE() << c.psz;
    } catch (const CXError& e) {
      EXPECT_EQ(e.nGetUserErrorCode(), c.nErreur) << c.psz;
    }
  }
  EXPECT_EQ(Verifie(L"H", false, true), (Noms{L"H"}));
  // A quoted name keeps its blanks, which no item name has.
  CItemNameExtractor cl;
  Noms tab;
  try {
    // The last argument turns on the check of the names themselves, even with no access to look
    // them up in.
    cl.xExtraction(L"' a'", &tab, true);
    ADD_FAILURE();
  } catch (const CXError& e) {
    EXPECT_EQ(e.nGetUserErrorCode(), 71016u);
  }
}

TEST_F(NomsAcces, SortSignsGiveOrders) {
  CItemNameExtractor cl;
  std::vector<_stITEMNAMEORDERED> tab;
  // A name with no sign sorts as with "+", 1010, and the same item may appear twice.
  cl.xExtraction(&m_clAcces, L"+A, -B, A", &tab, false);
  ASSERT_EQ(tab.size(), 3u);
  EXPECT_EQ(tab[0].sNom, L"A");
  EXPECT_EQ(tab[0].eOrdre, 1010u);
  EXPECT_EQ(tab[1].sNom, L"B");
  EXPECT_EQ(tab[1].eOrdre, 1011u);
  EXPECT_EQ(tab[2].eOrdre, 1010u);
  struct {
    const wchar_t* psz;
    unsigned nErreur;
  } const tabCas[] = {{L"+", 72113}, {L"'+ a'", 72113}, {L"+Z", 71905}};
  // A sign with no name and a sign followed by a blank inside quotes give 72113, while a
  // well-formed but unknown name gives 71905. The first case starts with the three entries above,
  // so the list must be emptied on failure.
  for (const auto& c : tabCas) {
    try {
      cl.xExtraction(&m_clAcces, c.psz, &tab, true);
      ADD_FAILURE() << c.psz;
    } catch (const CXError& e) {
      EXPECT_EQ(e.nGetUserErrorCode(), c.nErreur) << c.psz;
    }
    EXPECT_TRUE(tab.empty());
  }
}

}  // namespace vj
