// The language's face of an item description: the property table by
// number, the checks of element and component numbers, and the setters of
// the description interface.
#include <gtest/gtest.h>

#include <cwchar>
#include <string>

#include "db/items/CItem.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "include/IQBItemDescription.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"
#include "util/strings/CXYString.h"

namespace vj {

namespace {

// Starts from -99, a value no check here expects, so a read that fails without writing n cannot
// pass for a real answer. The EXPECT only records the failure and the test goes on.
int nLangLu(const CAny& cl) {
  int n = -99;
  EXPECT_EQ(cl.nGetINT(&n), 0);
  return n;
}

// Reads the text through the kind object and copies it, so the result no longer depends on cl. A
// null pointer becomes an empty text, so this helper cannot tell an absent text from an empty one.
std::wstring sLangLu(const CAny& cl) {
  const wchar_t* psz = nullptr;
  EXPECT_EQ(cl.pclGetKind()->nGetPCWSTR(&psz), 0);
  return psz != nullptr ? psz : L"";
}

// m_e is shared by the calls of one test, so a refused call that fills it is followed by Erreur,
// which checks the error and empties it before the next call.
class ItemLangage : public test::CTestAllocateurCompte {
 protected:
  // The last call left the engine's error nInterne (the error holds the
  // number the language sees) raised at the given place; the error is then
  // cleared.
  testing::AssertionResult Erreur(unsigned int nInterne, const wchar_t* pszPlace) {
    // The number and the debug text are copied out before RAZ, and the clearing comes before the
    // comparisons, so a mismatch does not leave its error behind for the next check.
    const unsigned int n = m_e.nGetUserErrorCode();
    const std::wstring sDebug = m_e.pszGetDebugMessage();
    m_e.RAZ();
    if (n != __nGetUserErrorCodeFromInternalUserErrorCode(nInterne, 0))
      return testing::AssertionFailure() << "the language's number " << n;
    // The place is searched with its "=" before and its carriage return after, so that 13.1 would
    // not be found inside 13.15.
    if (sDebug.find(std::wstring(L"=") + pszPlace + L"\r") == std::wstring::npos)
      return testing::AssertionFailure() << "raised elsewhere";
    return testing::AssertionSuccess();
  }
  _CXErrorModule7 m_e;
};

// The same stored size reads in two ways: 42 while the description can be written, and 20 once it
// is read-only, which is 42 / 2 = 21 two-byte units less one for the terminator.
TEST_F(ItemLangage, KeySizeOfAReadOnlyUnicodeKeyCountsCharacters) {
  CItem cl(L"NOM", CItem::TYPE_UNICODE, 42);
  cl.m_nTypeAnalyse = 39;
  cl.m_wCle = CItem::kCLE_UNIQUE;
  cl.SetKeySize(42);
  CAny a;
  ASSERT_TRUE(cl.bGetProperty(-1, 130, &a, &m_e));
  EXPECT_EQ(nLangLu(a), 42);
  cl.bSetReadOnly(true);
  ASSERT_TRUE(cl.bGetProperty(-1, 130, &a, &m_e));
  EXPECT_EQ(nLangLu(a), 20);
  // Written: refused on the read-only description, bounded otherwise.
  const CAny clDix = test::AnyEntier32(10);
  // 10 is a valid size, so the refusal can come only from the read-only state.
  EXPECT_FALSE(cl.bSetProperty(-1, 130, &clDix, &m_e));
  EXPECT_TRUE(Erreur(71005, L"13.15"));
  cl.bSetReadOnly(false);
  // One more than the largest 16-bit number. The read-only state is lifted first, or its own error
  // 71005 would hide the range error.
  const CAny clTrop = test::AnyEntier32(65536);
  EXPECT_FALSE(cl.bSetProperty(-1, 130, &clTrop, &m_e));
  EXPECT_TRUE(Erreur(71014, L"13.17"));
  ASSERT_TRUE(cl.bSetProperty(-1, 130, &clDix, &m_e));
  // The written size is kept as given, with no conversion from characters to bytes.
  EXPECT_EQ(cl.nGetKeySize(), 10u);
}

TEST_F(ItemLangage, SettersCheckTheirRanges) {
  CItem cl(L"A", CItem::TYPE_TEXTE, 11);
  // 256 is just past the limit and 255, tried below, is the last dimension taken. The refused call
  // leaves the dimension at 1.
  EXPECT_FALSE(cl.bSetDimension(256, &m_e));
  EXPECT_TRUE(Erreur(71011, L"13.16"));
  EXPECT_EQ(cl.nGetDimension(), 1u);
  EXPECT_TRUE(cl.bSetDimension(255, &m_e));
  EXPECT_EQ(cl.nGetDimension(), 255u);
  // The array of defaults grows with the dimension, one entry for each element.
  EXPECT_EQ(cl.m_tabDefauts.size(), 255u);
  // The error pointer may be null: the refusal then shows only in the returned false.
  EXPECT_FALSE(cl.bSetDimension(0, nullptr));
  // 0 and 65536 lie just outside the two ends of the range, and both give 71014 at the same place.
  EXPECT_FALSE(cl.bSetLogicalSize(0, &m_e));
  EXPECT_TRUE(Erreur(71014, L"13.17"));
  // The raising twin throws the same error and changes nothing.
  try {
    cl.xSetLogicalSize(65536);
    ADD_FAILURE() << "no error";
  } catch (const _CXErrorModule7& e) {
    // Copying the caught error into m_e lets Erreur check a thrown error exactly like a returned
    // one.
    m_e = e;
  }
  EXPECT_TRUE(Erreur(71014, L"13.17"));
  EXPECT_EQ(cl.m_nTaille, 11);
  cl.xSetLogicalSize(20);
  EXPECT_EQ(cl.m_nTaille, 20);
  // Key type, order and content type share one error and one place for a number outside their
  // lists, so 72302 alone does not say which setter refused.
  EXPECT_FALSE(cl.bSetKeyType(2063, &m_e));
  EXPECT_TRUE(Erreur(72302, L"4.1"));
  EXPECT_FALSE(cl.bSetOrderType(1013, -1, &m_e));
  EXPECT_TRUE(Erreur(72302, L"4.1"));
  EXPECT_FALSE(cl.bSetContentType(2072, &m_e));
  EXPECT_TRUE(Erreur(72302, L"4.1"));
  EXPECT_FALSE(cl.bSetAscendant(true, 65536, &m_e));
  EXPECT_TRUE(Erreur(71012, L"13.23"));
  // A read-only description refuses every setter but NOT NULL.
  cl.bSetReadOnly(true);
  EXPECT_FALSE(cl.bSetName(L"B", &m_e));
  EXPECT_TRUE(Erreur(71005, L"13.15"));
  EXPECT_STREQ(cl.pszGetName(), L"A");
  EXPECT_TRUE(cl.bSetConstraintNotNull(true, &m_e));
  EXPECT_FALSE(cl.vbConstraintNullAllowed());
}

TEST_F(ItemLangage, KeyKindsReplaceOneAnother) {
  CItem cl(L"K", CItem::TYPE_TEXTE, 11);
  cl.m_wCle = CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT;
  // Making the key primary removes the duplicates bit but keeps the ascending bit: a key has one
  // kind at a time, and its order is independent of it.
  ASSERT_TRUE(cl.bSetPrimary(true, &m_e));
  EXPECT_EQ(cl.wGetKeyType(), CItem::kCLE_PRIMAIRE | CItem::kCLE_ASCENDANT);
  CAny a;
  ASSERT_TRUE(cl.bGetProperty(-1, 25, &a, &m_e));
  EXPECT_EQ(nLangLu(a), 2061);
  ASSERT_TRUE(cl.bSetKeyType(2062, &m_e));
  EXPECT_EQ(cl.wGetKeyType(), CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT);
  // Duplicates was the only kind left, so taking it away leaves no key at all rather than a unique
  // one.
  ASSERT_TRUE(cl.bSetDuplicates(false, &m_e));
  EXPECT_FALSE(cl.bIsKey());
  // Not a key: no order, whatever its order bits.
  ASSERT_TRUE(cl.bGetProperty(-1, 39, &a, &m_e));
  EXPECT_EQ(nLangLu(a), 1012);
}

TEST_F(ItemLangage, KeyExpressionMakesNamedComponents) {
  CItem cl(L"CLE", CItem::TYPE_BINAIRE, 0);
  cl.m_wCle = CItem::kCLE_DOUBLONS | CItem::kCLE_COMPOSEE;
  // The names are split at "+" and kept as texts; no item called NOM, PRENOM or VILLE has to
  // exist.
  ASSERT_TRUE(cl.bSetKeyExpression(L"NOM+PRENOM+VILLE", &m_e));
  EXPECT_EQ(cl.nGetNumComponents(), 3);
  CAny a;
  // The property counts components from 1, whereas pszGetComponent counts from 0: component 5
  // written below is read back as entry 4.
  ASSERT_TRUE(cl.bGetProperty(1, 35, &a, &m_e));
  EXPECT_EQ(a.nGetTypeCode(), 110);
  EXPECT_EQ(sLangLu(a), L"NOM");
  ASSERT_TRUE(cl.bGetProperty(3, 35, &a, &m_e));
  EXPECT_EQ(sLangLu(a), L"VILLE");
  EXPECT_FALSE(cl.bGetProperty(4, 35, &a, &m_e));
  EXPECT_TRUE(Erreur(71012, L"13.26"));
  // Index -1 asks for the property of the whole item, here the component names joined again with
  // "+".
  ASSERT_TRUE(cl.bGetProperty(-1, 26, &a, &m_e));
  EXPECT_EQ(sLangLu(a), L"NOM+PRENOM+VILLE");
  // A component set beyond the others grows the lists.
  const CAny clPays = test::AnyTexte(L"PAYS");
  // With three components present, writing number 5 also creates number 4 in between, so the count
  // goes from 3 to 5.
  ASSERT_TRUE(cl.bSetProperty(5, 35, &clPays, &m_e));
  EXPECT_EQ(cl.nGetNumComponents(), 5);
  EXPECT_STREQ(cl.pszGetComponent(4), L"PAYS");
  ASSERT_TRUE(cl.bSetKeyExpression(L"", &m_e));
  EXPECT_EQ(cl.nGetNumComponents(), 0);
}

TEST_F(ItemLangage, SensitivityAndOrderByComponent) {
  CItem cl(L"CLE", CItem::TYPE_BINAIRE, 0);
  cl.m_wCle = CItem::kCLE_UNIQUE | CItem::kCLE_COMPOSEE;
  ASSERT_TRUE(cl.bSetKeyExpression(L"A+B", &m_e));
  const CAny clFaux = test::AnyEntier32(0);
  // Only component 2 loses its sensitivity; component 1 still reads 1 below, so the flags are held
  // per component.
  ASSERT_TRUE(cl.bSetProperty(2, 28, &clFaux, &m_e));
  ASSERT_TRUE(cl.bSetOrderType(1011, 2, &m_e));
  CAny a;
  ASSERT_TRUE(cl.bGetProperty(2, 28, &a, &m_e));
  EXPECT_EQ(nLangLu(a), 0);
  ASSERT_TRUE(cl.bGetProperty(1, 28, &a, &m_e));
  EXPECT_EQ(nLangLu(a), 1);
  ASSERT_TRUE(cl.bGetProperty(2, 39, &a, &m_e));
  EXPECT_EQ(nLangLu(a), 1011);
  // Components start at 1, so 0 is out of range, and unlike -1 it does not mean the whole item.
  EXPECT_FALSE(cl.bGetProperty(0, 39, &a, &m_e));
  EXPECT_TRUE(Erreur(71012, L"13.25"));
}

TEST_F(ItemLangage, ThumbnailSizesAppendAndBound) {
  CItem cl(L"IMAGE", CItem::TYPE_MEMO_BINAIRE, 8);
  const CAny clCent = test::AnyEntier32(100);
  ASSERT_TRUE(cl.bSetProperty(1, 116, &clCent, &m_e));  // index 1: entry 0, appended
  ASSERT_EQ(cl.nGetNumThumbnailType(), 1);
  stTHUMBNAILTYPE st{};
  cl.GetThumbnailType(0, &st);
  EXPECT_EQ(st.w[1], 1);
  // Setting 116 on a new entry fills both sizes with 100, so the entry is complete before 117 is
  // written. Writing 117 afterwards changes its own size to 50 and leaves the other at 100.
  EXPECT_EQ(st.w[2], 100);
  EXPECT_EQ(st.w[3], 100);
  const CAny clCinquante = test::AnyEntier32(50);
  ASSERT_TRUE(cl.bSetProperty(1, 117, &clCinquante, &m_e));
  CAny a;
  ASSERT_TRUE(cl.bGetProperty(1, 117, &a, &m_e));
  EXPECT_EQ(nLangLu(a), 50);
  ASSERT_TRUE(cl.bGetProperty(1, 116, &a, &m_e));
  EXPECT_EQ(nLangLu(a), 100);
  // An entry can be appended right after the last one, but not further on, which would leave a
  // gap.
  EXPECT_FALSE(cl.bSetProperty(3, 116, &clCent, &m_e));  // entry 2 of 1
  EXPECT_TRUE(Erreur(71029, L"13.48"));
  const CAny clTrop = test::AnyEntier32(65536);
  EXPECT_FALSE(cl.bSetProperty(1, 116, &clTrop, &m_e));
  EXPECT_TRUE(Erreur(71029, L"13.48"));
}

TEST_F(ItemLangage, UnknownPropertiesAndReadOnlyParts) {
  CItem cl(L"A", CItem::TYPE_TEXTE, 11);
  CAny a;
  const CAny clDeux = test::AnyEntier32(2);
  // For an unknown number, reading and writing give different errors. The write shares 71005 with
  // the read-only refusal, and only the place, 13.12 against 13.15, separates the two.
  for (int n : {1, 50, 140, 1000}) {
    EXPECT_FALSE(cl.bGetProperty(-1, n, &a, &m_e)) << n;
    EXPECT_TRUE(Erreur(71003, L"13.13")) << n;
    EXPECT_FALSE(cl.bSetProperty(-1, n, &clDeux, &m_e)) << n;
    EXPECT_TRUE(Erreur(71005, L"13.12")) << n;
  }
  ASSERT_TRUE(cl.bSetProperty(-1, 125, &clDeux, &m_e));
  EXPECT_EQ(cl.nGetIntegerPart(), 2);
  cl.bSetReadOnly(true);
  const CAny clSept = test::AnyEntier32(7);
  EXPECT_FALSE(cl.bSetProperty(-1, 125, &clSept, &m_e));
  EXPECT_TRUE(Erreur(71005, L"13.15"));
  EXPECT_EQ(cl.nGetIntegerPart(), 2);
}

TEST_F(ItemLangage, ObjectSeventyFiveAnswersTheDescriptionFace) {
  // static_cast checks nothing at run time, so the test relies on object 75 really having this
  // interface.
  auto* pi = static_cast<IQBItemDescription*>(KLL_pQueryOtherProxy(75));
  ASSERT_NE(pi, nullptr);
  EXPECT_EQ(pi->nGetVersion(), 1769473);
  EXPECT_EQ(pi->nGetCompatSince(), 1114113);
  EXPECT_EQ(pi->nGetDllNum(), 7);
  // This reference is the only one counted: the single release at the end brings the count to 0,
  // and pi must not be used after it.
  pi->ExternalAddRef();
  // The machine's way: the properties through the family's face.
  IQBDescription* piDesc = pi;
  const CAny clNom = test::AnyTexte(L"CLIENT");
  ASSERT_TRUE(piDesc->bSetProperty(-1, 0, &clNom, &m_e));
  const CAny clType = test::AnyEntier32(8);  // a 4-byte integer of the language
  ASSERT_TRUE(piDesc->bSetProperty(-1, 12, &clType, &m_e));
  CAny a;
  ASSERT_TRUE(piDesc->bGetProperty(-1, 0, &a, &m_e));
  EXPECT_EQ(sLangLu(a), L"CLIENT");
  EXPECT_STREQ(pi->pszGetName(), L"CLIENT");
  EXPECT_TRUE(pi->bSetPrimary(true, &m_e));
  EXPECT_TRUE(pi->bPrimary());
  EXPECT_FALSE(pi->bSetDimension(256, &m_e));
  EXPECT_TRUE(Erreur(71011, L"13.16"));
  EXPECT_EQ(pi->nExternalRelease(), 0u);
}

}  // namespace

}  // namespace vj

namespace vj {

namespace {

class ItemLangageAcces : public test::CTestAllocateurCompte {};

// The access has its own pair of property calls over the same item. They answer numbers that the
// description's calls refuse, such as 72, and refuse writes that the description accepts, such as
// the dimension.
TEST_F(ItemLangageAcces, AnAccessReadsMoreAndWritesOnlyDigitsAndLocale) {
  CItem cl(L"NOM", CItem::TYPE_UNICODE, 22);
  cl.xSetSource(L"CLIENT", L"NOM_CLIENT");
  cl.SetDescribedUnicodeLocale(L"fr_FR");
  cl.SetUnicodeLocaleTransforme(L"fr_FR");
  _CXErrorModule7 e;
  CAny a;
  ASSERT_TRUE(cl.bGetPropertyOfAccess(-1, 72, &a, &e));
  EXPECT_EQ(sLangLu(a), L"CLIENT");
  ASSERT_TRUE(cl.bGetPropertyOfAccess(-1, 71, &a, &e));
  EXPECT_EQ(sLangLu(a), L"NOM_CLIENT");
  // One property number gives two forms of the locale: with an underscore through the access, with
  // a tab through the description.
  ASSERT_TRUE(cl.bGetPropertyOfAccess(-1, 131, &a, &e));
  EXPECT_EQ(sLangLu(a), L"fr_FR");
  ASSERT_TRUE(cl.bGetProperty(-1, 131, &a, &e));
  EXPECT_EQ(sLangLu(a), L"fr\tFR");
  EXPECT_FALSE(cl.bGetProperty(-1, 72, &a, &e));  // not a row of a description's item
  e.RAZ();
  ASSERT_TRUE(cl.bGetPropertyOfAccess(-1, 23, &a, &e));
  // The 22 bytes read as 10 characters: 22 / 2 - 1.
  EXPECT_EQ(nLangLu(a), 10);
  const CAny clTrois = test::AnyEntier32(3);
  // 3 would be a valid dimension, so the refusal comes from the access, and the item keeps its
  // dimension of 1.
  EXPECT_FALSE(cl.bSetPropertyOfAccess(-1, 22, &clTrois, &e));
  EXPECT_EQ(cl.nGetDimension(), 1u);
  e.RAZ();
  ASSERT_TRUE(cl.bSetPropertyOfAccess(-1, 125, &clTrois, &e));
  EXPECT_EQ(cl.nGetIntegerPart(), 3);
}

}  // namespace

}  // namespace vj
