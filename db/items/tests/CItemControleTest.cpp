// An item description's checks, completion and comparisons, its textual
// form and the change of its value between two records.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "db/access/CLink.h"
#include "db/context/CContext.h"
#include "db/files/CVJCache.h"
#include "db/manager/CQBManager.h"
#include "db/manager/tests/ManagerQBTest.h"
#include "db/module/ModuleBase7.h"
#include "db/tablemanager/CTableManager.h"
#include "include/INAContext.h"
#include "db/items/CItem.h"
#include "db/items/CRecordQB.h"
#include "db/module/CXErrorModule7.h"
#include "db/table/CUpgrade.h"
#include "db/tables/CTableDesc.h"
#include "include/ICombinaisonVM.h"
#include "include/IEnumerationVM.h"
#include "include/IQBLinkDescription.h"
#include "tests/support/CVMSansEffet.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/TypesMachine.h"
#include "util/any/CAny.h"

namespace vj {

namespace {

class ItemControle : public test::CTestAllocateurCompte {
 protected:
  // The engine error the call throws (0: none), with its debug text.
  template <class F>
  unsigned int nLeve(F f, std::wstring* psDebug = nullptr) {
    // Only CXError is caught; another exception goes on to the test framework. The debug text is
    // copied into the caller's string because the error ends with its handler, and that string
    // stays as it was when nothing is thrown.
    try {
      f();
    } catch (const CXError& e) {
      if (psDebug != nullptr) *psDebug = e.pszGetDebugMessage();
      return e.nGetUserErrorCode();
    }
    return 0;
  }
  // The error holds the user message n of the engine with its arguments.
  template <class... A>
  testing::AssertionResult MessageDe(const CXError& e, unsigned int n, A... args) {
    // The expected text is made by the engine from the same number and arguments, so the tests do
    // not depend on the wording or on its language.
    _CXErrorModule7 clAttendu;
    clAttendu.AddUserMessage(&gstMyModuleInfo7, n, args...);
    const std::wstring s = clAttendu.pszGetUserMessage();
    // An empty text would be found in any message and the test would pass for nothing, so it
    // counts as a failure first.
    if (s.empty()) return testing::AssertionFailure() << "message " << n << " has no text";
    // The text is searched for and not compared whole, because one error object can gather several
    // messages.
    if (std::wstring(e.pszGetUserMessage()).find(s) == std::wstring::npos)
      return testing::AssertionFailure() << "message " << n << " missing";
    return testing::AssertionSuccess();
  }
};

// Gives a Unicode item that has its locale; the caller deletes it. The size is in bytes, so 22
// stands beside a byte text of 11.
CItem* pclUnicode(u16 nTaille) {
  auto* pcl = new CItem(L"U", CItem::TYPE_UNICODE, nTaille);
  pcl->m_nTypeAnalyse = 39;
  pcl->SetUnicodeLocale(L"fr");
  return pcl;
}

TEST_F(ItemControle, UnicodeTextsHoldAtMost32766Bytes) {
  CItem cl(L"U", CItem::TYPE_UNICODE, 32766);
  cl.m_nTypeAnalyse = 39;
  EXPECT_EQ(nLeve([&] { cl.xCheckDescription(nullptr); }), 0u);
  // One above the limit is refused while 32766 passes, and size 0 is refused with the same code.
  // 71014 also answers a memo key without key size in another test, so the debug text is read here
  // as well.
  cl.m_nTaille = 32767;
  std::wstring sDebug;
  EXPECT_EQ(nLeve([&] { cl.xCheckDescription(nullptr); }, &sDebug), 71014u);
  EXPECT_NE(sDebug.find(L"=13.42"), std::wstring::npos);
  cl.m_nTaille = 0;
  EXPECT_EQ(nLeve([&] { cl.xCheckDescription(nullptr); }), 71014u);
}

// Each row breaks one rule and names its error; the last row, a plain text, expects 0 and shows
// that the common setup is itself accepted.
TEST_F(ItemControle, ChecksRefuseWhatATableCannotHold) {
  struct Cas {
    const char* pszCas;
    u16 nType;
    u16 nTypeAnalyse;
    u8 nDimension;
    u16 wCle;
    // The number of component names given to the item. Two names are enough to present it as a key
    // of several parts; no table is needed, since the check runs on the description alone.
    int nNoms;
    unsigned int nAttendu;
  } cas[] = {
      {"memo key of two names", CItem::TYPE_MEMO_TEXTE, 12, 1, CItem::kCLE_DOUBLONS, 2, 71023},
      {"binary memo key", CItem::TYPE_MEMO_BINAIRE, 13, 1, CItem::kCLE_DOUBLONS, 0, 71023},
      {"memo array", CItem::TYPE_MEMO_TEXTE, 12, 2, 0, 0, 71021},
      {"text memo key without key size", CItem::TYPE_MEMO_TEXTE, 12, 1, CItem::kCLE_UNIQUE, 0, 71014},
      {"key array", CItem::TYPE_TEXTE, 2, 2, CItem::kCLE_UNIQUE, 0, 71015},
      {"automatic identifier with duplicates", 10, 24, 1, CItem::kCLE_DOUBLONS, 0, 71019},
      {"automatic identifier array", 10, 24, 2, 0, 0, 71018},
      {"enumeration without its description", CItem::TYPE_ENUMERATION, 42, 1, 0, 0, 71050},
      {"text", CItem::TYPE_TEXTE, 2, 1, 0, 0, 0},
  };
  for (const Cas& c : cas) {
    CItem cl(L"I", c.nType, 8);
    cl.m_nTypeAnalyse = c.nTypeAnalyse;
    cl.xSetDimension(c.nDimension);
    cl.m_wCle = c.wCle;
    // The dimension, key word and names are set after construction, so a row can describe a
    // combination that the engine would refuse, such as a key on an array of 2.
    cl.m_tabNomsComposantes.assign(static_cast<std::size_t>(c.nNoms), L"X");
    EXPECT_EQ(nLeve([&] { cl.xCheckDescription(nullptr); }), c.nAttendu) << c.pszCas;
  }
}

// Missing or odd sizes are rounded and large ones capped: 0 gives 4, 1 gives 2, 3 gives 4, 9 stays
// and 12 falls back to 9. With the terminator, a declared 3 is thus stored as 5 and a declared 12
// as 10.
TEST_F(ItemControle, CompletionNormalisesTheSizeOfType11) {
  const u16 tabDeclares[] = {0, 1, 3, 9, 12};
  const u16 tabNormes[] = {4, 2, 4, 9, 9};
  for (std::size_t i = 0; i < std::size(tabDeclares); ++i) {
    CItem cl(L"H", 1, tabDeclares[i]);
    // The analysis type has to be set before completion, which chooses the size rule by it.
    cl.SetAnalysisType(11);
    cl.xCompleteDescription(nullptr, 0);
    // The physical size of type 11 is the normalised size and a terminator.
    EXPECT_EQ(cl.m_nTaille, tabNormes[i] + 1) << tabDeclares[i];
  }
}

TEST_F(ItemControle, CompletionGivesTheSimpleAndComposedForms) {
  // An automatic identifier becomes a unique key sorted ascending.
  CItem clId(L"ID", 10, 8);
  clId.SetAnalysisType(24);
  // Completion replaces this duplicates kind by unique and ascending. xCheckDescription, called on
  // such an item without completion, refuses it with 71019.
  clId.m_wCle = CItem::kCLE_DOUBLONS;
  clId.xCompleteDescription(nullptr, 0);
  EXPECT_EQ(clId.wGetKeyType(), CItem::kCLE_UNIQUE | CItem::kCLE_ASCENDANT);
  // A completed simple key lists itself as its only component, so code that walks components needs
  // no special case for it.
  EXPECT_EQ(clId.piGetComponent(0), &clId);
  // A composed key of two names with no key kind: a duplicates key whose
  // size is the components' stored parts.
  auto* pclTable = new CTableDesc();
  pclTable->dwAddRef();
  pclTable->pclAddItem(new CItem(L"NOM", CItem::TYPE_TEXTE, 11));
  pclTable->pclAddItem(new CItem(L"VILLE", CItem::TYPE_TEXTE, 6));
  CItem clCle(L"CLE", CItem::TYPE_BINAIRE, 0);
  // Only the names are given. Completion looks them up in the table and fills the components, the
  // key kind, the size and the analysis type.
  clCle.m_tabNomsComposantes = {L"NOM", L"VILLE"};
  clCle.xCompleteDescription(pclTable, 0);
  // The mask keeps the high bits, where the expected kind and the composed flag lie. The direction
  // is read apart, by bAscendant.
  EXPECT_EQ(clCle.wGetKeyType() & 0xF000, CItem::kCLE_DOUBLONS | CItem::kCLE_COMPOSEE);
  EXPECT_TRUE(clCle.bAscendant());
  // Each text leaves its terminator out of the key: 11 - 1 = 10 for NOM and 6 - 1 = 5 for VILLE,
  // 15 together.
  EXPECT_EQ(clCle.m_nTaille, 15);
  EXPECT_EQ(clCle.m_nTypeAnalyse, 28);
  EXPECT_STREQ(clCle.piGetComponent(1)->pszGetName(), L"VILLE");
  EXPECT_EQ(clCle.wGetKeyType(1) & CItem::kCLE_ASCENDANT, CItem::kCLE_ASCENDANT);
  // A name the table does not have.
  CItem clAbsent(L"CLE2", CItem::TYPE_BINAIRE, 0);
  clAbsent.m_tabNomsComposantes = {L"NOM", L"PAYS"};
  // NOM is found and PAYS is not; one missing name makes the whole completion throw, not just that
  // component.
  EXPECT_EQ(nLeve([&] { clAbsent.xCompleteDescription(pclTable, 0); }), 71036u);
  // In a table the program describes, the name is passed over: the key
  // keeps the components found.
  pclTable->m_bDecritParProgramme = true;
  CItem clDecrit(L"CLE3", CItem::TYPE_BINAIRE, 0);
  // PAYS comes first on purpose: passing it over must move NOM to component 0 and VILLE to 1
  // without leaving a hole, and the size is again 10 + 5 = 15.
  clDecrit.m_tabNomsComposantes = {L"PAYS", L"NOM", L"VILLE"};
  EXPECT_EQ(nLeve([&] { clDecrit.xCompleteDescription(pclTable, 0); }), 0u);
  EXPECT_EQ(clDecrit.nGetNumComponents(), 2);
  EXPECT_STREQ(clDecrit.piGetComponent(0)->pszGetName(), L"NOM");
  EXPECT_STREQ(clDecrit.piGetComponent(1)->pszGetName(), L"VILLE");
  EXPECT_EQ(clDecrit.m_nTaille, 15);
  pclTable->dwRelease();
}

// Sameness treats primary and unique as one kind of key, since both hold each value once. A key
// that takes duplicates is another kind, unless kSAME_SANS_GENRE_CLE sets the kinds aside.
TEST_F(ItemControle, PrimaryIsTheSameKindAsUniqueButNotAsDuplicates) {
  CItem clPrimaire(L"K", CItem::TYPE_TEXTE, 11);
  clPrimaire.m_wCle = CItem::kCLE_PRIMAIRE | CItem::kCLE_ASCENDANT;
  CItem clUnique(L"K", CItem::TYPE_TEXTE, 11);
  clUnique.m_wCle = CItem::kCLE_UNIQUE | CItem::kCLE_ASCENDANT;
  CItem clDoublons(L"K", CItem::TYPE_TEXTE, 11);
  clDoublons.m_wCle = CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT;
  EXPECT_TRUE(clPrimaire.bHasSameDescriptionAs(&clUnique, 0, nullptr));
  EXPECT_FALSE(clPrimaire.bHasSameDescriptionAs(&clDoublons, 0, nullptr));
  _CXErrorModule7 e;
  // The same question with an error object gives the same answer and adds message 3008 with the
  // item's name.
  EXPECT_FALSE(clPrimaire.bHasSameDescriptionAs(&clDoublons, 0, &e));
  EXPECT_TRUE(MessageDe(e, 3008, L"K"));
  // Key kinds aside.
  EXPECT_TRUE(clPrimaire.bHasSameDescriptionAs(&clDoublons, CItem::kSAME_SANS_GENRE_CLE, nullptr));
}

TEST_F(ItemControle, DefaultExpressionsMustAgreeConstantsNeedNot) {
  CItem cl1(L"D", 4, 4);
  CItem cl2(L"D", 4, 4);
  // The first item has an empty default and the second the integer 2, yet they are the same
  // description: constant defaults do not count.
  cl1.xSetDefaultValue(CAny(), 0);
  CAny clDeux;
  int n = 2;
  clDeux.__SetType(8);
  clDeux.pclGetKind()->SetValue(&n);
  clDeux.SetFlags(0);
  cl2.xSetDefaultValue(clDeux, 0);
  EXPECT_TRUE(cl1.bHasSameDescriptionAs(&cl2, 0, nullptr));
  // Once the defaults are expressions they are compared as texts: 1+1 against 1+2 gives message
  // 8360, and the same 1+1 on both sides agrees.
  cl1.xSetDefaultExpression(0, L"1+1", false);
  cl2.xSetDefaultExpression(0, L"1+2", false);
  _CXErrorModule7 e;
  EXPECT_FALSE(cl1.bHasSameDescriptionAs(&cl2, 0, &e));
  EXPECT_TRUE(MessageDe(e, 8360, L"D"));
  cl2.xSetDefaultExpression(0, L"1+1", false);
  EXPECT_TRUE(cl1.bHasSameDescriptionAs(&cl2, 0, nullptr));
}

// A simple key is its own single component whether its list holds that
// entry (as a description read from the analysis does) or not (as one read
// from a data file does).
TEST_F(ItemControle, ASimpleKeyIsItsOwnComponentWithOrWithoutItsEntry) {
  CItem clAnalyse(L"Nom", CItem::TYPE_TEXTE, 11);
  clAnalyse.m_bCle = true;
  clAnalyse.m_wCle = CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT;
  // Builds by hand the entry of the item that lists itself: one component with the item's own key
  // flags, pointing back at the item. The second item keeps an empty list.
  clAnalyse.m_tabComposantes.assign(1, CItem::STComposante(0, clAnalyse.m_wCle));
  clAnalyse.m_tabComposantes[0].pclItem = &clAnalyse;
  CItem clFichier(L"Nom", CItem::TYPE_TEXTE, 11);
  clFichier.m_bCle = true;
  clFichier.m_wCle = clAnalyse.m_wCle;
  _CXErrorModule7 e;
  // Both directions are asked, because the item with the entry may be on either side. The error
  // object stays at code 0, so no difference was noted along the way either.
  EXPECT_TRUE(clAnalyse.bHasSameDescriptionAs(&clFichier, 0, &e));
  EXPECT_TRUE(clFichier.bHasSameDescriptionAs(&clAnalyse, 0, &e));
  EXPECT_EQ(e.nGetUserErrorCode(), 0u);
}

TEST_F(ItemControle, SamenessListsEveryDifferenceWithAnErrorObject) {
  CItem cl1(L"Nom", CItem::TYPE_TEXTE, 11);
  // The name differs from the first only by case and the size is 21 against 11, so the size alone
  // makes the first comparison fail.
  CItem cl2(L"NOM", CItem::TYPE_TEXTE, 21);
  EXPECT_FALSE(cl1.bHasSameDescriptionAs(&cl2, 0, nullptr));
  // Adds a second difference. With an error object the comparison does not stop at the first one:
  // the dimensions 1 and 3 and the sizes 11 and 21 must both be reported by the same call.
  cl2.xSetDimension(3);
  _CXErrorModule7 e;
  EXPECT_FALSE(cl1.bHasSameDescriptionAs(&cl2, 0, &e));
  EXPECT_TRUE(MessageDe(e, 3006, L"Nom", 1, 3));
  EXPECT_TRUE(MessageDe(e, 3007, L"Nom", 11, 21));
  // A name that differs only by case is the same name.
  EXPECT_EQ(std::wstring(e.pszGetUserMessage()).find(L"named"), std::wstring::npos);
  _CXErrorModule7 eAbsent;
  // No item on the other side is an answer and not a crash: false, with message 3022 naming the
  // item that has no counterpart.
  EXPECT_FALSE(cl1.bHasSameDescriptionAs(nullptr, 0, &eAbsent));
  EXPECT_TRUE(MessageDe(eAbsent, 3022, L"Nom"));
}

TEST_F(ItemControle, TheCreationLocaleIsToleratedUnlessAsked) {
  CItem* pcl1 = pclUnicode(22);
  CItem* pcl2 = pclUnicode(22);
  // This special value in place of a locale name agrees with any locale here, such as fr. With
  // kSAME_SANS_CREATION it is compared like another name and reported by 5376 with both values.
  pcl2->SetUnicodeLocale(L"##CREATION##\t##CREATION##\t##CREATION##");
  EXPECT_TRUE(pcl1->bHasSameDescriptionAs(pcl2, 0, nullptr));
  _CXErrorModule7 e;
  EXPECT_FALSE(pcl1->bHasSameDescriptionAs(pcl2, CItem::kSAME_SANS_CREATION, &e));
  EXPECT_TRUE(MessageDe(e, 5376, L"U", L"fr", L"##CREATION##\t##CREATION##\t##CREATION##"));
  // Locale names are the same whatever their case, even under the stricter flag.
  pcl2->SetUnicodeLocale(L"FR");
  EXPECT_TRUE(pcl1->bHasSameDescriptionAs(pcl2, CItem::kSAME_SANS_CREATION, nullptr));
  delete pcl1;
  delete pcl2;
}

// The item asked is the one that must be able to hold the other's values, so the answer depends on
// the direction.
TEST_F(ItemControle, CompatibilityLetsSizesGrowAndTextsBecomeUnicode) {
  CItem clAnsi(L"T", CItem::TYPE_TEXTE, 11);
  CItem* pclU = pclUnicode(22);
  // A Unicode item takes a byte text, but the reverse could lose characters, so it is refused
  // unless the mode kMODE_UNICODE_VERS_ANSI allows it.
  EXPECT_TRUE(pclU->bHasCompatibleDescription(&clAnsi, 0, nullptr));
  EXPECT_FALSE(clAnsi.bHasCompatibleDescription(pclU, 0, nullptr));
  EXPECT_TRUE(clAnsi.bHasCompatibleDescription(pclU, CItem::kMODE_UNICODE_VERS_ANSI, nullptr));
  CItem clPetit(L"T", CItem::TYPE_TEXTE, 6);
  _CXErrorModule7 e;
  // Size 6 cannot hold size 11, and the message gives this item's size first and then the other's.
  // The other way round, 11 holds 6 and passes.
  EXPECT_FALSE(clPetit.bHasCompatibleDescription(&clAnsi, 0, &e));
  EXPECT_TRUE(MessageDe(e, 3007, L"T", 6, 11));
  EXPECT_TRUE(clAnsi.bHasCompatibleDescription(&clPetit, 0, nullptr));
  // A key on the other side needs a key here.
  clPetit.m_wCle = CItem::kCLE_UNIQUE;
  _CXErrorModule7 eCle;
  EXPECT_FALSE(clAnsi.bHasCompatibleDescription(&clPetit, 0, &eCle));
  EXPECT_TRUE(MessageDe(eCle, 3008, L"T"));
  delete pclU;
}

TEST_F(ItemControle, TextDescriptions) {
  CItem cl;
  // A description is a name, a type letter and, for types that need one, a size. This name gives a
  // primary key, and the letter L gives type 5 and size 4 with no size written.
  cl.xSetDescription(L"XYCLEUNIK,L", L"CLIENT", L"XYZ");
  EXPECT_TRUE(cl.bPrimary());
  EXPECT_EQ(cl.eGetItemType(), 5);
  EXPECT_EQ(cl.m_nTaille, 4);
  EXPECT_STREQ(cl.pszGetSourceName(), L"CLIENT");
  CItem clTexte;
  // Spaces around the name are dropped and the type letter may be lower case. The 30 characters
  // asked for are stored as 31, with the terminator.
  clTexte.xSetDescription(L"  NOM ,t,30", L"CLIENT", L"XY");
  EXPECT_STREQ(clTexte.pszGetName(), L"NOM");
  EXPECT_EQ(clTexte.eGetItemType(), 2);
  EXPECT_EQ(clTexte.m_nTaille, 31);
  EXPECT_FALSE(clTexte.bIsKey());
  // The errors follow how far the reading gets: nothing at all 71034, a blank name or one starting
  // with a tab 71016, no type 71035, an unknown letter 72302, a text without its size 71014.
  // Unlike leading spaces, the tab is not dropped.
  struct Cas {
    const wchar_t* psz;
    unsigned int nAttendu;
  } cas[] = {{L"\tNOM,L", 71016}, {L" ,L", 71016}, {L"", 71034}, {L"NOM", 71035},
             {L"NOM,", 71035},    {L"NOM,Z", 72302}, {L"NOM,T", 71014}};
  for (const Cas& c : cas) {
    CItem clFaux;
    EXPECT_EQ(nLeve([&] { clFaux.xSetDescription(c.psz, L"T", L"XY"); }), c.nAttendu) << c.psz;
  }
}

TEST_F(ItemControle, AChangeOfAnAnsiTextStopsAtItsTerminator) {
  CItem cl(L"T", CItem::TYPE_TEXTE, 6);
  cl.m_nOffset = 0;
  cl.m_nIndiceNull = 0;
  CItem clN(L"N", 4, 4);
  // The record has 10 bytes: the text takes 0 to 5 and this item 6 to 9, the last ones. Each has
  // its own null index, so undefining one does not touch the other.
  clN.m_nOffset = 6;
  clN.m_nIndiceNull = 1;
  CRecordQB cl1(10, 2, 0);
  CRecordQB cl2(10, 2, 0);
  // The bytes after the terminator differ, xyz against uvw, but they are no part of the value. The
  // length 6 must be given, as a string function would stop at the embedded zero and leave them
  // out.
  std::memcpy(cl1[0], "ab\0xyz", 6);
  std::memcpy(cl2[0], "ab\0uvw", 6);
  EXPECT_FALSE(cl.bHasChanged(&cl1, &cl2, -1));
  // Now a byte before the terminator differs, so the value has changed.
  std::memcpy(cl2[0], "ac\0xyz", 6);
  EXPECT_TRUE(cl.bHasChanged(&cl1, &cl2, -1));
  // Other items compare every byte.
  cl1[6][3] = 1;
  EXPECT_TRUE(clN.bHasChanged(&cl1, &cl2, -1));
  cl2[6][3] = 1;
  EXPECT_FALSE(clN.bHasChanged(&cl1, &cl2, -1));
  // The same bytes, one value defined and the other not (undefining
  // zeroes the bytes).
  cl1.vItemValueDefined(&clN, false, 0);
  // The first record was zeroed by the undefining, so the second is zeroed by hand. The two then
  // differ in their null state alone.
  cl2[6][3] = 0;
  EXPECT_TRUE(clN.bHasChanged(&cl1, &cl2, -1));
  // An item that refuses null has no null state to compare, so the same two records count as
  // equal.
  clN.m_nOptions |= CItem::kOPTION_NULL_REFUSE;
  EXPECT_FALSE(clN.bHasChanged(&cl1, &cl2, -1));
  // An item beyond a record counts as changed.
  clN.m_nOffset = 8;
  EXPECT_TRUE(clN.bHasChanged(&cl1, &cl2, -1));
}

}  // namespace

}  // namespace vj

namespace vj {

namespace {

class ItemReprise : public test::CTestAllocateurCompte {};

// The transfer moves the description and is not a plain copy: the name, key, size, caption and
// components change owner, while the source names and the read-only state are not handed over.
TEST_F(ItemReprise, ATransferLeavesTheOtherItemEmpty) {
  auto* pclTable = new CTableDesc();
  pclTable->dwAddRef();
  CItem* pclNom = pclTable->pclAddItem(new CItem(L"NOM", CItem::TYPE_TEXTE, 11));
  CItem clAutre(L"CLE", CItem::TYPE_BINAIRE, 10);
  clAutre.m_wCle = CItem::kCLE_UNIQUE | CItem::kCLE_COMPOSEE;
  clAutre.SetComponent(0, pclNom, CItem::kCLE_ASCENDANT);
  clAutre.xSetSource(L"T", L"CLE");
  clAutre.xSetCaption(L"L\u00e9gende");
  clAutre.bSetReadOnly(true);
  CItem cl(L"ANCIEN", CItem::TYPE_TEXTE, 5);
  // The receiver already has a name, a type and a size, which must be replaced and not merged. The
  // other item must end empty: no name, size 0, no component.
  cl.xTransferDescription(&clAutre);
  EXPECT_STREQ(cl.pszGetName(), L"CLE");
  EXPECT_EQ(cl.wGetKeyType(), CItem::kCLE_UNIQUE | CItem::kCLE_COMPOSEE);
  EXPECT_EQ(cl.m_nTaille, 10);
  EXPECT_FALSE(cl.bReadOnly());
  EXPECT_STREQ(cl.pszGetCaption(), L"L\u00e9gende");
  EXPECT_STREQ(cl.pszGetSourceName(), L"");
  // The component arrives with its flags but without its item. The table's pointer is not kept, so
  // the key cannot be used until it has been completed against a table.
  ASSERT_EQ(cl.nGetNumComponents(), 1);
  EXPECT_EQ(cl.piGetComponent(0), nullptr);  // completion binds it again
  EXPECT_EQ(cl.wGetKeyType(0), CItem::kCLE_ASCENDANT);
  EXPECT_STREQ(clAutre.pszGetName(), L"");
  EXPECT_EQ(clAutre.m_nTaille, 0);
  EXPECT_EQ(clAutre.nGetNumComponents(), 0);
  pclTable->dwRelease();
}

TEST_F(ItemReprise, ThePhysicalPartLeavesTheKeyBehind) {
  // The arguments are read back below: logical index 2, physical index 3, dimension 2, size 8,
  // offset 40 and analysis type 17.
  CItem clAutre(L"PRIX", nullptr, nullptr, -1, 2, 3, 0, 2, 8, 40, 17, nullptr);
  clAutre.m_wCle = CItem::kCLE_UNIQUE | CItem::kCLE_ASCENDANT;
  clAutre.SetThumbnailsDefined(true);
  CItem cl;
  // What places a value in a record is copied, with the name and the thumbnails option, but not
  // the unique key set above. The copy is then its own component and does not refer to the item it
  // came from.
  cl.xCopyPhysicalDescription(&clAutre);
  EXPECT_STREQ(cl.pszGetName(), L"PRIX");
  EXPECT_EQ(cl.m_nTypeAnalyse, 17);
  EXPECT_EQ(cl.m_nType, clAutre.m_nType);
  EXPECT_EQ(cl.nGetDimension(), 2u);
  EXPECT_EQ(cl.m_nTaille, 8);
  EXPECT_EQ(cl.m_nOffset, 40u);
  EXPECT_EQ(cl.nGetPhysicalIndice(), 3);
  EXPECT_EQ(cl.nGetLogicalIndice(), 2);
  EXPECT_FALSE(cl.bIsKey());
  EXPECT_TRUE(cl.bThumbnailsDefined());
  EXPECT_EQ(cl.piGetComponent(0), &cl);
}

}  // namespace

}  // namespace vj


namespace vj {

namespace {

class ItemUpgrade : public test::CTestAllocateurCompte {};

// xBuildUpgrade is called on the new item with the old one, null for an added item, and adds to
// the plan the steps that the change needs. A plan is built afresh for each case because its steps
// add up.
TEST_F(ItemUpgrade, WhatAChangeOfDescriptionRedoes) {
  CItem clAncien(L"Nom", CItem::TYPE_TEXTE, 11);
  clAncien.m_sGUID = "0123456789ABCDEF0123456789ABCDEF";
  {
    CItem cl(L"NOM", CItem::TYPE_TEXTE, 11);  // the case only
    CUpgrade clPlan;
    cl.xBuildUpgrade(&clPlan, &clAncien);
    EXPECT_EQ(clPlan.nGetSteps(), 0u);
    // The new item takes over the identifier of the old one, which keeps the two recognisable as
    // the same item. It is entered in the plan even when no step is needed.
    EXPECT_EQ(cl.m_sGUID, clAncien.m_sGUID);
    ASSERT_EQ(clPlan.tabGetItems().size(), 1u);
  }
  {
    // A real change of name touches the header alone: no record is rewritten and no index rebuilt.
    CItem cl(L"NOM_CLIENT", CItem::TYPE_TEXTE, 11);
    CUpgrade clPlan;
    cl.xBuildUpgrade(&clPlan, &clAncien);
    EXPECT_EQ(clPlan.nGetSteps(), CUpgrade::kETAPE_ENTETE);
  }
  {
    // Two changes in one: the larger size moves the bytes of the records, and the key that the old
    // item lacked needs an index.
    CItem cl(L"Nom", CItem::TYPE_TEXTE, 21);
    cl.m_wCle = CItem::kCLE_DOUBLONS;
    CUpgrade clPlan;
    cl.xBuildUpgrade(&clPlan, &clAncien);
    EXPECT_EQ(clPlan.nGetSteps(), CUpgrade::kETAPE_ENREGISTREMENTS | CUpgrade::kETAPE_INDEX);
  }
  {
    // New items: an automatic identifier key, a memo.
    CItem clId(L"ID", nullptr, nullptr, -1, 4, 4, 0, 1, 8, 0, 24, nullptr);
    clId.m_wCle = CItem::kCLE_UNIQUE;
    CUpgrade clPlan;
    clId.xBuildUpgrade(&clPlan, nullptr);
    EXPECT_EQ(clPlan.nGetSteps(), CUpgrade::kETAPE_ENREGISTREMENTS | CUpgrade::kETAPE_INDEX);
    EXPECT_EQ(clPlan.nGetNewIDAutoIndex(), 4);
    CItem clMemo(L"M", CItem::TYPE_MEMO_TEXTE, 8);
    CUpgrade clPlanMemo;
    clMemo.xBuildUpgrade(&clPlanMemo, nullptr);
    EXPECT_EQ(clPlanMemo.nGetSteps(), CUpgrade::kETAPE_ENREGISTREMENTS | CUpgrade::kETAPE_MEMOS);
  }
}

// A simple key read from a data file lists no component, the same key
// completed from the analysis lists itself: both are one component and an
// unchanged key rebuilds no index. Composed keys count their components.
TEST_F(ItemUpgrade, ASimpleItemIsOneComponentWhetherListedOrNot) {
  // The number of listed components matters only for a composed key. A simple key counts as one
  // whether it lists itself or nothing, so the first four rows need no step; 2 against 3 rebuilds
  // the index in either direction.
  const struct {
    bool bComposee;
    int nComposantesAncien;  // entries listed; -1: none
    int nComposantesNouveau;
    u32 nEtapes;
  } tabCas[] = {
      {false, -1, 1, 0}, {false, 1, -1, 0}, {false, -1, -1, 0}, {false, 1, 1, 0},
      {true, 2, 2, 0},   {true, 2, 3, CUpgrade::kETAPE_INDEX}, {true, 3, 2, CUpgrade::kETAPE_INDEX},
  };
  for (const auto& c : tabCas) {
    CItem clA(L"A", CItem::TYPE_TEXTE, 11);
    CItem clB(L"B", CItem::TYPE_TEXTE, 11);
    CItem clC(L"C", CItem::TYPE_TEXTE, 11);
    CItem* tabParties[] = {&clA, &clB, &clC};
    const u16 wCle = static_cast<u16>(CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT |
                                      (c.bComposee ? CItem::kCLE_COMPOSEE : 0));
    CItem clAncien(L"K", CItem::TYPE_TEXTE, 11);
    CItem cl(L"K", CItem::TYPE_TEXTE, 11);
    clAncien.m_wCle = wCle;
    cl.m_wCle = wCle;
    // With -1 the loop does not run and the list stays empty. A composed key takes the items A, B
    // and C in turn, a simple one takes itself.
    for (int i = 0; i < c.nComposantesAncien; ++i) clAncien.SetComponent(i, c.bComposee ? tabParties[i] : &clAncien, 0);
    for (int i = 0; i < c.nComposantesNouveau; ++i) cl.SetComponent(i, c.bComposee ? tabParties[i] : &cl, 0);
    CUpgrade clPlan;
    cl.xBuildUpgrade(&clPlan, &clAncien);
    EXPECT_EQ(clPlan.nGetSteps(), c.nEtapes) << c.bComposee << " " << c.nComposantesAncien << " " << c.nComposantesNouveau;
  }
}

}  // namespace

}  // namespace vj

namespace vj {

namespace {

// A machine that keeps the warnings signalled to the running code.
class CVMAvertie final : public CVMSansEffet {
 public:
  // Keeps how often a warning came and the code of the last one. The code is read at once, so the
  // error object is not needed after the call.
  void SignaleWarningExecutionCodeCourant(CXError* pcl) override {
    ++m_nAvertissements;
    m_nCode = pcl->nGetUserErrorCode();
  }
  int m_nAvertissements = 0;
  unsigned int m_nCode = 0;
};

class ItemAvertissement : public test::CTestAllocateurCompte {};

// A Unicode item without locale is worth a warning but no refusal, so the check must return
// normally. With no machine to tell, as in UnicodeTextsHoldAtMost32766Bytes, such an item passes
// in silence.
TEST_F(ItemAvertissement, AUnicodeItemWithoutLocaleIsSignalledAndPasses) {
  CItem cl(L"LIBELLE", CItem::TYPE_UNICODE, 42);
  cl.m_nTypeAnalyse = 39;
  CVMAvertie clVM;
  cl.xCheckDescription(&clVM);
  EXPECT_EQ(clVM.m_nAvertissements, 1);
  EXPECT_EQ(clVM.m_nCode, 73716u);
  // Once a locale is described the warning stops: the count stays at 1 through two more checks,
  // with a machine and without.
  cl.SetDescribedUnicodeLocale(L"fr");
  cl.xCheckDescription(&clVM);
  cl.xCheckDescription(nullptr);
  EXPECT_EQ(clVM.m_nAvertissements, 1);
}

}  // namespace

}  // namespace vj

namespace vj {

namespace {

class ItemNatif : public test::CTestAllocateurCompte {};

// The item is filled through the interface that a driver implements. CItem implements it too, so
// one item can play the driver for another.
TEST_F(ItemNatif, ADriversDescriptionGivesTheItem) {
  // The engine's own items give the native-access face a driver gives.
  CItem clSource(L"PRENOM", nullptr, nullptr, -1, 0, 0, -1, 2, 21, 0, 2, nullptr);
  clSource.xSetSource(L"PERSONNE", L"FIRST_NAME");
  clSource.xSetCaption(L"Pr\u00e9nom");
  clSource.xSetXBaseIndexPath(L"idx");
  clSource.SetUpdatable(false);
  CItem cl;
  cl.xSetDescription(nullptr, &clSource, nullptr);
  EXPECT_STREQ(cl.pszGetName(), L"PRENOM");
  EXPECT_STREQ(cl.pszGetSourceName(), L"PERSONNE");
  EXPECT_STREQ(cl.pszGetNameInSource(), L"FIRST_NAME");
  EXPECT_STREQ(cl.pszGetCaption(), L"Pr\u00e9nom");
  EXPECT_STREQ(cl.pszGetXBaseIndexPath(), L"idx");
  EXPECT_EQ(cl.eGetItemType(), clSource.eGetItemType());
  // The interface gives the size without the terminator, 21 - 1 = 20. Taking the stored size here
  // would count the terminator twice after completion.
  EXPECT_EQ(cl.m_nTaille, 20);  // the logical size, made physical by completion
  EXPECT_EQ(cl.nGetDimension(), 2u);
  EXPECT_EQ(cl.m_tabDefauts.size(), 2u);
  EXPECT_FALSE(cl.bUpdatable());
  CItem clNomme;
  // A name given by the caller takes the place of the driver's name. The prefix is then put in
  // front with an underscore between.
  clNomme.xSetDescription(nullptr, &clSource, L"AUTRE");
  EXPECT_STREQ(clNomme.pszGetName(), L"AUTRE");
  clNomme.xPrefixName(L"XY");
  EXPECT_STREQ(clNomme.pszGetName(), L"XY_AUTRE");
}

// A driver's description of an older interface version.
class CItemDuPilote final : public CItem {
 public:
  // The version is the only thing that sets this driver apart. The description behind it is that
  // of a whole item, whatever version it announces.
  CItemDuPilote(int nVersion, u16 eQBType)
      : CItem(L"ETAT", nullptr, nullptr, -1, 0, 0, -1, 1, 4, 0, eQBType, nullptr), m_nVersion(nVersion) {}
  int nGetNAVersion() const override { return m_nVersion; }

 private:
  int m_nVersion;
};

TEST_F(ItemNatif, TheFieldsOfLaterDriverVersionsComeWithThem) {
  test::CListeTypesMachine clTypes;
  ASSERT_TRUE(clTypes.bChargee());
  // Version 12: NOT NULL (above 8), the enumeration (above 9), a default
  // expression (above 10), a persisted computed column (above 11).
  struct {
    int nVersion;
    bool bNullRefuse;
    bool bEnumeration;
    bool bExpressionDefaut;
    bool bCalcule;
  } const tabCas[] = {{12, true, true, true, true},    {11, true, true, true, false}, {10, true, true, false, false},
                      {9, true, false, false, false},  {8, false, false, false, false}};
  for (const auto& c : tabCas) {
    CItemDuPilote clSource(c.nVersion, CItem::QBTYPE_ENUMERATION);
    ASSERT_TRUE(clSource.bSetTypeExterne(clTypes.pi(), 0));
    // Without a type in the source, two null pointers would compare equal below and the
    // enumeration would seem to have been carried over.
    ASSERT_NE(clSource.vpiGetEnumerationVM(), nullptr);
    CXError clErreur(&gstMyModuleInfo7);
    // The source is given all four fields in each case. What is missing from the result was
    // therefore left out because of the version.
    ASSERT_TRUE(clSource.bSetConstraintNotNull(true, &clErreur));
    clSource.xSetDefaultExpression(0, L"1+1", true);
    clSource.xSetValueExpression(L"2*3", false, true);
    CItem cl;
    cl.xSetDescription(nullptr, &clSource, nullptr);
    EXPECT_EQ(!cl.vbConstraintNullAllowed(), c.bNullRefuse) << c.nVersion;
    EXPECT_EQ(cl.vpiGetEnumerationVM() == clSource.vpiGetEnumerationVM(), c.bEnumeration) << c.nVersion;
    EXPECT_EQ(cl.bComputedDefaultValue(0), c.bExpressionDefaut) << c.nVersion;
    EXPECT_EQ(cl.vbIsComputedColumnAll(), c.bCalcule) << c.nVersion;
    if (c.bCalcule) {
      EXPECT_STREQ(cl.vpszGetComputedColumnExpression(), L"2*3");
      EXPECT_TRUE(cl.vbComputedColumnPersist());
      EXPECT_FALSE(cl.vbIsComputedColumnExpressionUnicode());
    }
    cl.ResetDescriptionEnumerationCombinaison();
    clSource.ResetDescriptionEnumerationCombinaison();
  }
}

TEST_F(ItemNatif, TheNativeFaceHandsOutTheItemsLinks) {
  CItem cl(L"IDCLIENT", nullptr, nullptr, -1, 0, 0, -1, 1, 4, 0, 5, nullptr);
  auto* pclLien = new CLink();
  pclLien->dwAddRef();
  cl.xAddLink(true, pclLien);
  INAItemDescription* pi = &cl;
  EXPECT_EQ(pi->nGetNumForeignLink(), 1);
  // Starts from an address that is not null, so that the null found afterwards was written by the
  // call. The address is never followed.
  INADataSourceDescription* piAutre = reinterpret_cast<INADataSourceDescription*>(&cl);
  IQBLinkDescription* piLien = pi->piGetForeignLink(0, nullptr, &piAutre);
  EXPECT_EQ(piLien, static_cast<IQBLinkDescription*>(pclLien));
  EXPECT_EQ(piAutre, nullptr);
  EXPECT_EQ(pclLien->dwGetRefCount(), 3u);  // the list's, the test's, the caller's
  // The call hands the link out with a reference for the caller, who releases it by the external
  // count's method.
  piLien->nExternalRelease();
  // Index 1 is past the only foreign link and gives null, as does the primary link of an item that
  // has none.
  EXPECT_EQ(pi->piGetForeignLink(1, nullptr, nullptr), nullptr);
  EXPECT_EQ(pi->piGetPrimaryLink(nullptr, nullptr), nullptr);
  cl.DeleteLink();
  pclLien->dwRelease();
}

TEST_F(ItemNatif, ALinksOtherTableIsDescribedByTheContextTheNativeContextNames) {
  test::CManagerQBDuTest clMoteur;
  ASSERT_TRUE(clMoteur.bDemarre());
  CQBManager& clManager = clMoteur.cl();
  CContext* pclContexte = clManager.xpclGetContext();
  auto* pclClient = new CTableDesc();
  pclClient->AddRef();
  // The look-up goes by table name: the link says CLIENT, and the context's table manager must
  // know a description under that name.
  pclClient->xSetLogicalName(L"CLIENT");
  pclContexte->pclGetTableManager()->xKeepTableDesc(pclClient);
  // IDCLIENT of COMMANDE refers to CLIENT; CLIENT's own item is the
  // primary side of a link to COMMANDE, which the context does not know.
  CItem clCommande(L"IDCLIENT", nullptr, nullptr, -1, 0, 0, -1, 1, 4, 0, 5, nullptr);
  auto* pclLien = new CLink();
  pclLien->dwAddRef();
  ASSERT_TRUE(pclLien->bSetTablePrimary(L"CLIENT", nullptr));
  ASSERT_TRUE(pclLien->bSetTableForeign(L"COMMANDE", nullptr));
  clCommande.xAddLink(true, pclLien);
  CItem clPrimaire(L"IDCLIENT", nullptr, nullptr, -1, 0, 0, -1, 1, 4, 0, 5, nullptr);
  clPrimaire.xAddLink(false, pclLien);
  INAContext clNatif;
  // The native context carries only the number of the engine's context, not a pointer, so the
  // engine has to look it up and may find nothing.
  clNatif.nIdContexte = pclContexte->nGetNumero();
  // Taken after the table manager has the description, so the value to come back to includes
  // whatever that manager holds.
  const u32 nAvant = pclClient->dwGetRefCount();
  INADataSourceDescription* piAutre = nullptr;
  IQBLinkDescription* piLien = clCommande.piGetForeignLink(0, &clNatif, &piAutre);
  ASSERT_EQ(piLien, static_cast<IQBLinkDescription*>(pclLien));
  EXPECT_EQ(piAutre, static_cast<INADataSourceDescription*>(pclClient));
  // The table description comes with a reference for the caller, as the link does. The count
  // returns to its first value only if both sides keep to that.
  if (piAutre != nullptr) piAutre->nExternalRelease();
  piLien->nExternalRelease();
  EXPECT_EQ(pclClient->dwGetRefCount(), nAvant);
  // The primary side names COMMANDE, which this context does not describe;
  // an unknown context number finds nothing either: the link all the same.
  piAutre = reinterpret_cast<INADataSourceDescription*>(&clNatif);
  piLien = clPrimaire.piGetPrimaryLink(&clNatif, &piAutre);
  ASSERT_EQ(piLien, static_cast<IQBLinkDescription*>(pclLien));
  EXPECT_EQ(piAutre, nullptr);
  piLien->nExternalRelease();
  // A number that no context has: the link is still returned, and only the table is null.
  clNatif.nIdContexte = 9999;
  piAutre = reinterpret_cast<INADataSourceDescription*>(&clNatif);
  piLien = clCommande.piGetForeignLink(0, &clNatif, &piAutre);
  EXPECT_EQ(piAutre, nullptr);
  piLien->nExternalRelease();
  // Found or not, the look-ups hold the context no longer.
  EXPECT_EQ(clManager.nGetContextCalls(pclContexte), 0);
  clCommande.DeleteLink();
  clPrimaire.DeleteLink();
  pclLien->dwRelease();
  clManager.DestroyContext(pclContexte);
  pclClient->dwRelease();
  clMoteur.Fin();
}

// The look-up of a link's other table, on a thread other than the
// program's, holds the context it found: the program's close meanwhile
// leaves the registry at once and ends the context after the look-up.
// Here the look-up waits for the context's section, which the test holds.
TEST_F(ItemNatif, AContextClosedWhileALinksOtherTableIsLookedUpEndsAfterTheLookUp) {
  test::CManagerQBDuTest clMoteur;
  ASSERT_TRUE(clMoteur.bDemarre());
  CQBManager& clManager = clMoteur.cl();
  CContext* pclContexte = clManager.xpclGetContext();
  const unsigned int nNumero = pclContexte->nGetNumero();
  auto* pclClient = new CTableDesc();
  pclClient->AddRef();
  pclClient->xSetLogicalName(L"CLIENT");
  pclContexte->pclGetTableManager()->xKeepTableDesc(pclClient);
  CItem clCommande(L"IDCLIENT", nullptr, nullptr, -1, 0, 0, -1, 1, 4, 0, 5, nullptr);
  auto* pclLien = new CLink();
  pclLien->dwAddRef();
  ASSERT_TRUE(pclLien->bSetTablePrimary(L"CLIENT", nullptr));
  ASSERT_TRUE(pclLien->bSetTableForeign(L"COMMANDE", nullptr));
  clCommande.xAddLink(true, pclLien);
  INAContext clNatif;
  clNatif.nIdContexte = nNumero;
  // Polls for up to ten seconds and asks once more at the end. A slow machine only takes longer,
  // and a condition that never comes true gives a failure and not a hang.
  const auto bAttend = [](const std::function<bool()>& f) {
    const auto tFin = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!f() && std::chrono::steady_clock::now() < tFin) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return f();
  };
  INADataSourceDescription* piAutre = nullptr;
  IQBLinkDescription* piLien = nullptr;
  std::thread clRecherche;
  std::thread clProgramme;
  // Written by the program's thread and read by the test's while both run, hence atomic. The
  // look-up's plain results are read only after its thread has been joined.
  std::atomic<bool> bFerme{false};
  bool bTenu = false;
  {
    // While this guard lives, the look-up cannot enter the table manager's section. It therefore
    // stays inside its call, with the context held, for as long as the block lasts.
    const CTableManager::CSectionTenue clSection(pclContexte->pclGetTableManager());
    clRecherche = std::thread([&] { piLien = clCommande.piGetForeignLink(0, &clNatif, &piAutre); });
    bTenu = bAttend([&] { return clManager.nGetContextCalls(pclContexte) == 1; });
    // No ASSERT may be used between the start of the threads and their joins: it would return from
    // the test, and destroying a std::thread that is still joinable ends the process.
    EXPECT_TRUE(bTenu) << "the look-up works with the context unknown to its end";
    if (bTenu) {
      // The context is closed on a thread of its own because the release waits for the look-up. On
      // the test's thread it would wait for a section that this same thread holds.
      clProgramme = std::thread([&] {
        (void)pclContexte->nExternalRelease();
        bFerme = true;
      });
      // The number stops being known at once, so no new call can find the context, although the
      // context itself is still there.
      EXPECT_TRUE(bAttend([&] { return clManager.pclGetContextFromID(nNumero) == nullptr; }));
      // Gives the close time to finish too early. If it did not wait for the look-up, bFerme would
      // be true by now.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      EXPECT_FALSE(bFerme);
      EXPECT_EQ(clManager.nGetContextCalls(pclContexte), 1);
    }
  }
  // Joined after the block, when the section is free again. Joined inside it, the test would wait
  // for a look-up that waits for the test.
  clRecherche.join();
  // The second thread exists only if the look-up was seen to hold the context.
  if (clProgramme.joinable()) clProgramme.join();
  ASSERT_EQ(piLien, static_cast<IQBLinkDescription*>(pclLien));
  // The look-up ends normally although its context was closed meanwhile: it still finds the table,
  // and the reference it gives is valid.
  EXPECT_EQ(piAutre, static_cast<INADataSourceDescription*>(pclClient));
  if (piAutre != nullptr) piAutre->nExternalRelease();
  piLien->nExternalRelease();
  // The close has destroyed the context, so it must not be destroyed again. If it was never
  // started, the test does this itself before the engine is stopped.
  if (bTenu) {
    EXPECT_TRUE(bFerme);
    EXPECT_EQ(clManager.nGetNbContextes(), 0u);
  } else {
    clManager.DestroyContext(pclContexte);
  }
  clCommande.DeleteLink();
  pclLien->dwRelease();
  pclClient->dwRelease();
  clMoteur.Fin();
}

}  // namespace

}  // namespace vj

namespace vj {

namespace {

// An enumeration type whose comparison with any other answers as told (3
// with an error); it lives on the test's stack.
class CEnumerationComparee final : public IEnumerationVM {
 public:
  explicit CEnumerationComparee(int e) : m_e(e) {}
  // The object lives on the stack, so references are not counted: a constant 1 keeps it from ever
  // being taken for finished.
  int vAddRef() override { return 1; }
  int vRelease() override { return 1; }
  int vnGetVersionIEnumerationVM() override { return kVERSION; }
  bool vbChaineVersValeurQB(const wchar_t*, unsigned int*, CXError*) override { return false; }
  bool vbValeurQBVersAny(const unsigned int*, CAny&, CXError*) override { return false; }
  bool vbAnyVersValeurQB(const CAny&, unsigned int*, CXError*) override { return false; }
  bool vbChaineVersAny(const wchar_t*, CAny&, CXError*) override { return false; }
  IObjetComposante* vpiAlloueDefinitionType() override { return nullptr; }
  bool vbIdentique(IEnumerationVM* pi) override { return pi == this; }
  bool vbCompatible(IEnumerationVM* pi) override { return pi == this; }
  int veComparePourModifAuto(IEnumerationVM*, CXError* pclErreur) override {
    // Only answer 3 means an error, and the error has to be filled in here, since the caller
    // passes on what it finds in it.
    if (m_e == 3) pclErreur->SetUserError(&gstMyModuleInfo7, 71050, L"Sens");
    return m_e;
  }
  CHash256 vGetHash() override { return CHash256{}; }
  int veParcoursValeur(IVisiteurEnumerationCombinaisonVM*) override { return 0; }
  const wchar_t* vpszGetNom() const override { return L"Sens"; }

 private:
  int m_e;
};

// An enumeration item whose type changed: the old type compared with the
// new one says what the upgrade redoes (an old item without its type, as a
// data file gives it, asks nothing).
TEST_F(ItemUpgrade, AnEnumerationWhoseTypeChangedRedoesWhatItsComparisonSays) {
  // Answer 0 redoes nothing, 1 the header, 2 the header and the records, to which a key adds its
  // index. Answer 3 stops the upgrade with the type's own error.
  const struct {
    int eComparaison;
    bool bCle;
    bool bTypeAncien;
    u32 nEtapes;
    unsigned int nErreur;
  } tabCas[] = {
      {0, false, true, 0, 0},
      {1, false, true, CUpgrade::kETAPE_ENTETE, 0},
      {2, false, true, CUpgrade::kETAPE_ENTETE | CUpgrade::kETAPE_ENREGISTREMENTS, 0},
      {2, true, true, CUpgrade::kETAPE_ENTETE | CUpgrade::kETAPE_ENREGISTREMENTS | CUpgrade::kETAPE_INDEX, 0},
      {3, false, true, 0, 71050},
      {2, false, false, 0, 0},
  };
  for (const auto& c : tabCas) {
    // The old type gives the answer of the case and the new one always 0, so asking the wrong one
    // would show. Both are declared before the items and so outlive them.
    CEnumerationComparee clTypeAncien(c.eComparaison);
    CEnumerationComparee clTypeNouveau(0);
    CItem clAncien(L"SENS", nullptr, nullptr, -1, 1, 0, -1, 1, 4, 0, CItem::QBTYPE_ENUMERATION, nullptr);
    CItem cl(L"SENS", nullptr, nullptr, -1, 1, 0, -1, 1, 4, 0, CItem::QBTYPE_ENUMERATION, nullptr);
    if (c.bTypeAncien) clAncien.SetDescriptionEnumeration(&clTypeAncien);
    cl.SetDescriptionEnumeration(&clTypeNouveau);
    if (c.bCle) {
      clAncien.m_wCle = CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT;
      cl.m_wCle = clAncien.m_wCle;
    }
    clAncien.m_nTypeAnalyse = cl.m_nTypeAnalyse;
    CUpgrade clPlan;
    unsigned int nErreur = 0;
    try {
      cl.xBuildUpgrade(&clPlan, &clAncien);
    } catch (const CXError& e) {
      nErreur = e.nGetUserErrorCode();
      // An error without a code becomes 1, so that it cannot be taken for no error at all.
      if (nErreur == 0) nErreur = 1;
    }
    EXPECT_EQ(nErreur, c.nErreur) << c.eComparaison;
    // The steps are compared only when the plan was built to its end; after an error they would be
    // incomplete.
    if (nErreur == 0) EXPECT_EQ(clPlan.nGetSteps(), c.nEtapes) << c.eComparaison << " " << c.bCle;
  }
}

}  // namespace

}  // namespace vj

namespace vj {

namespace {

// An enumeration or combination type of the test's stack: compatible with
// and identical to itself only, its comparison for an automatic
// modification answering as told, taking the integer 1 only as a value.
class CTypeExterneEssai final : public IEnumerationVM, public ICombinaisonVM {
 public:
  explicit CTypeExterneEssai(int eComparaison = 0) : m_e(eComparaison) {}
  int vAddRef() override { return 1; }
  int vRelease() override { return 1; }
  int vnGetVersionIEnumerationVM() override { return IEnumerationVM::kVERSION; }
  int vnGetVersionICombinaisonVM() override { return ICombinaisonVM::kVERSION; }
  bool vbChaineVersValeurQB(const wchar_t*, unsigned int*, CXError*) override { return false; }
  bool vbValeurQBVersAny(const unsigned int*, CAny&, CXError*) override { return false; }
  // Both kinds of type answer through bPrend, so one rule decides which defaults an enumeration or
  // a combination item takes.
  bool vbAnyVersValeurQB(const CAny& cl, unsigned int*, CXError* pclErreur) override { return bPrend(cl, pclErreur); }
  bool vbChaineVersAny(const wchar_t*, CAny&, CXError*) override { return false; }
  bool vbChaineVersValeurQB(const wchar_t*, void*, unsigned int, CXError*) override { return false; }
  bool vbValeurQBVersAny(const void*, unsigned int, CAny&, CXError*) override { return false; }
  bool vbAnyVersValeurQB(const CAny& cl, void*, unsigned int, CXError* pclErreur) override {
    return bPrend(cl, pclErreur);
  }
  bool vbChaineVersAny(const wchar_t*, CAny&, const wchar_t*, CXError*) override { return false; }
  IObjetComposante* vpiAlloueDefinitionType() override { return nullptr; }
  // The object has two interfaces as bases, at different addresses. The cast picks the one that
  // the argument can point to.
  bool vbIdentique(IEnumerationVM* pi) override { return pi == static_cast<IEnumerationVM*>(this); }
  bool vbCompatible(IEnumerationVM* pi) override { return pi == static_cast<IEnumerationVM*>(this); }
  bool vbIdentique(ICombinaisonVM* pi) override { return pi == static_cast<ICombinaisonVM*>(this); }
  bool vbCompatible(ICombinaisonVM* pi) override { return pi == static_cast<ICombinaisonVM*>(this); }
  int veComparePourModifAuto(IEnumerationVM*, CXError*) override { return m_e; }
  int veComparePourModifAuto(ICombinaisonVM*, CXError*) override { return m_e; }
  unsigned int vnGetTailleValeurQB() override { return 8; }
  CHash256 vGetHash() override { return CHash256{}; }
  int veParcoursValeur(IVisiteurEnumerationCombinaisonVM*) override { return 0; }
  int veParcoursOption(IVisiteurEnumerationCombinaisonVM*) override { return 0; }
  const wchar_t* vpszGetNom() const override { return L"Sens"; }
  int nRefus = 0;

 private:
  // nGetINT returns 0 on success, so a value that is no integer is refused like an integer other
  // than 1. The reason is written only when the caller gave an error object.
  bool bPrend(const CAny& cl, CXError* pclErreur) {
    int n = 0;
    if (cl.nGetINT(&n) == 0 && n == 1) return true;
    ++nRefus;
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo7, 71002, L"Sens", L"valeur");
    return false;
  }
  int m_e;
};

class ItemTypesExternes : public test::CTestAllocateurCompte {
 protected:
  // Returns the item with one reference, which the caller releases with dwRelease. A null type
  // leaves the item without one, the way a data file describes it.
  static CItem* pclItem(bool bCombinaison, CTypeExterneEssai* pclType) {
    auto* pcl = new CItem(L"SENS", nullptr, nullptr, -1, 1, 0, -1, 1, 4, 0,
                          bCombinaison ? CItem::QBTYPE_COMBINAISON : CItem::QBTYPE_ENUMERATION, nullptr);
    pcl->AddRef();
    if (pclType != nullptr) {
      if (bCombinaison) pcl->SetDescriptionCombinaison(pclType);
      else pcl->SetDescriptionEnumeration(pclType);
    }
    return pcl;
  }
  // Whether the error holds message n made with the name SENS, which pclItem gives to each item.
  static bool bMessage(const CXError& e, unsigned int n) {
    _CXErrorModule7 clAttendu;
    clAttendu.AddUserMessage(&gstMyModuleInfo7, n, L"SENS");
    return std::wstring(e.pszGetUserMessage()).find(clAttendu.pszGetUserMessage()) != std::wstring::npos;
  }
};

// Two enumeration or combination items compare their types: the lenient
// comparison asks this type to take the other's values, the sameness asks
// them identical, or, strict, equal for an automatic modification. An item
// without its type (a data file's description) compares nothing.
TEST_F(ItemTypesExternes, TheComparisonsOfTwoItemsCompareTheirTypes) {
  // Another type that answers 0 is refused by the lenient and the plain comparison but passes the
  // strict one, which goes by that answer alone. Answers 1 and 2 fail all three, and an item
  // without type passes all three.
  const struct {
    bool bCombinaison;
    bool bMemeType;   // the other item holds this item's type (else another)
    bool bSansType;   // the other item holds no type
    int eModifAuto;   // the other type's comparison for a modification
    bool bCompatible, bMeme, bMemeStrict;
  } tabCas[] = {
      {false, true, false, 0, true, true, true},    {false, false, false, 0, false, false, true},
      {false, false, false, 1, false, false, false}, {false, false, true, 1, true, true, true},
      {true, true, false, 0, true, true, true},     {true, false, false, 0, false, false, true},
      {true, false, false, 2, false, false, false},  {true, false, true, 2, true, true, true},
  };
  for (const auto& c : tabCas) {
    CTypeExterneEssai clType(c.eModifAuto);
    CTypeExterneEssai clAutreType(c.eModifAuto);
    CItem* pcl = pclItem(c.bCombinaison, &clType);
    // The other item holds no type, this same type object or a second one. The types refer to
    // nothing but themselves, so the second one is different even with the same answer.
    CItem* pclAutre = pclItem(c.bCombinaison, c.bSansType ? nullptr : c.bMemeType ? &clType : &clAutreType);
    const unsigned int nMessage = c.bCombinaison ? 8220 : 8219;
    // The row number, from the distance to the start of the table, names the failing case in the
    // output.
    const std::string sCas = std::to_string(&c - tabCas);
    EXPECT_EQ(pcl->bHasCompatibleDescription(pclAutre, 0, nullptr), c.bCompatible) << sCas;
    EXPECT_EQ(pcl->bHasSameDescriptionAs(pclAutre, 0, nullptr), c.bMeme) << sCas;
    EXPECT_EQ(pcl->bHasSameDescriptionAs(pclAutre, CItem::kSAME_STRICT, nullptr), c.bMemeStrict) << sCas;
    // Each question is asked again with an error object, which must not change the answer. The
    // message has to be there exactly when the answer is no.
    _CXErrorModule7 clCompatible;
    EXPECT_EQ(pcl->bHasCompatibleDescription(pclAutre, 0, &clCompatible), c.bCompatible) << sCas;
    EXPECT_EQ(bMessage(clCompatible, nMessage), !c.bCompatible) << sCas;
    _CXErrorModule7 clMeme;
    EXPECT_EQ(pcl->bHasSameDescriptionAs(pclAutre, 0, &clMeme), c.bMeme) << sCas;
    EXPECT_EQ(bMessage(clMeme, nMessage), !c.bMeme) << sCas;
    pcl->dwRelease();
    pclAutre->dwRelease();
  }
}

// The default of an enumeration or combination item is a value its type
// takes; it is kept as given. Without its type the item refuses any (71050),
// a value the type refuses gives 71051 with the item's name.
TEST_F(ItemTypesExternes, ADefaultValueIsOneTheTypeTakes) {
  // Only the integer 1 is taken by the type. The rows without a type use 1 as well, so their
  // refusal comes from the missing type and not from the value.
  const struct {
    bool bCombinaison;
    bool bType;
    int nValeur;
    unsigned int nErreur;
  } tabCas[] = {
      {false, true, 1, 0}, {false, true, 5, 71051}, {false, false, 1, 71050},
      {true, true, 1, 0},  {true, true, 5, 71051},  {true, false, 1, 71050},
  };
  for (const auto& c : tabCas) {
    CTypeExterneEssai clType;
    CItem* pcl = pclItem(c.bCombinaison, c.bType ? &clType : nullptr);
    CAny clValeur;
    clValeur.__SetType(8);
    clValeur.pclGetKind()->SetValue(&c.nValeur, sizeof(c.nValeur));
    clValeur.SetFlags(0);
    _CXErrorModule7 clErreur;
    const std::string sCas = std::to_string(&c - tabCas);
    // Index -1 means no element, as this item is not an array. The value accepted is then read
    // back as the default of element 0.
    EXPECT_EQ(pcl->bSetDefaultValue(&clValeur, -1, &clErreur), c.nErreur == 0) << sCas;
    if (c.nErreur != 0) {
      // The table holds the internal number; the engine's own conversion gives the code that the
      // error object reports for it.
      EXPECT_EQ(clErreur.nGetUserErrorCode(), __nGetUserErrorCodeFromInternalUserErrorCode(c.nErreur, 0)) << sCas;
    } else {
      const CAny* pclDefaut = pcl->pclDefaultValue(0);
      ASSERT_NE(pclDefaut, nullptr) << sCas;
      int n = 0;
      EXPECT_EQ(pclDefaut->nGetINT(&n), 0) << sCas;
      EXPECT_EQ(n, 1) << sCas;
    }
    pcl->dwRelease();
  }
}

// The copy of an item's physical part (a journal table's) keeps the item's
// type: its values read the same.
TEST_F(ItemTypesExternes, ThePhysicalCopyKeepsTheType) {
  for (const bool bCombinaison : {false, true}) {
    CTypeExterneEssai clType;
    CItem* pcl = pclItem(bCombinaison, &clType);
    CItem clCopie;
    clCopie.xCopyPhysicalDescription(pcl);
    if (bCombinaison) EXPECT_EQ(clCopie.vpiGetCombinaisonVM(), static_cast<ICombinaisonVM*>(&clType));
    else EXPECT_EQ(clCopie.vpiGetEnumerationVM(), static_cast<IEnumerationVM*>(&clType));
    // This only holds if the type came along: an enumeration item without its type is refused with
    // 71050.
    EXPECT_NO_THROW(clCopie.xCheckDescription(nullptr)) << bCombinaison;
    pcl->dwRelease();
  }
}

// The faces read an element's default from 0; -1, no index, is element 0
// of an item that is not an array, nothing of an array.
TEST_F(ItemTypesExternes, TheFacesDefaultWithoutIndex) {
  CItem cl(L"N", 4, 4);
  cl.SetAnalysisType(33);
  CAny clSept;
  const int n7 = 7;
  clSept.__SetType(8);
  clSept.pclGetKind()->SetValue(&n7, sizeof(n7));
  clSept.SetFlags(0);
  // Set without an index, the default must be found both at -1 and at 0, as one and the same
  // object. Index 1 is past the single element and gives null.
  ASSERT_TRUE(cl.bSetDefaultValue(&clSept, -1, nullptr));
  const IQBItemDescription* pi = &cl;
  ASSERT_NE(pi->pclGetDefaultValue(-1), nullptr);
  EXPECT_EQ(pi->pclGetDefaultValue(-1), pi->pclGetDefaultValue(0));
  EXPECT_EQ(pi->pclGetDefaultValue(1), nullptr);
  CItem clTableau(L"T", 4, 4, 2);
  clTableau.SetAnalysisType(33);
  // The setter counts elements from 1 and the interface from 0: element 2 set here is read at 1
  // below. For an array -1 names no element, so nothing is returned for it.
  ASSERT_TRUE(clTableau.bSetDefaultValue(&clSept, 2, nullptr));
  pi = &clTableau;
  EXPECT_EQ(pi->pclGetDefaultValue(-1), nullptr);
  EXPECT_NE(pi->pclGetDefaultValue(1), nullptr);
}

}  // namespace

}  // namespace vj
