// A locale's collation with the engine's key convention, its strengths,
// its case mapping and its hashes.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/FakeStrMemAlloc.h"
#include "uni/locale/CLocale.h"
#include "uni/module/ErrorDef59.h"
#include "util/errors/CXError.h"
#include "util/strings/CXYString.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo59;

namespace {

using U16 = std::u16string;

// The result points into s. With a temporary argument it is valid only until the end of the full
// expression, so it must not be kept in a variable.
const unsigned short* pULocale(const U16& s) { return reinterpret_cast<const unsigned short*>(s.c_str()); }

// Gives the pointer's reference back through Release: CLocale's destructor is protected, and other
// references may remain.
struct STLibereLocale {
  void operator()(ILocale* p) const { p->Release(); }
};
using PLocale = std::unique_ptr<ILocale, STLibereLocale>;

// No error object is passed, so a locale that cannot be made shows only as a null pointer.
PLocale pLocale(const char* pszNom) { return PLocale(CLocale::pclCreate(icu::Locale(pszNom), nullptr)); }

TEST(LocaleCollation, APrefixBeforeFFFFSortsAboveEveryTextItStarts) {
  PLocale pl = pLocale("fr");
  ASSERT_NE(pl, nullptr);
  // The escape must stay last in the literal: a hexadecimal escape takes every hexadecimal digit
  // that follows it.
  const U16 sCle = u"ab\xFFFF";
  struct {
    U16 s;
    ILocale::eResultatComparaison e;  // of the key against s
  } tab[] = {
      {u"ab", ILocale::RC_SUPERIEUR},  {u"abz", ILocale::RC_SUPERIEUR}, {u"abzzzz", ILocale::RC_SUPERIEUR},
      {u"aa", ILocale::RC_SUPERIEUR},  {u"ac", ILocale::RC_INFERIEUR},  {u"b", ILocale::RC_INFERIEUR},
      {u"a", ILocale::RC_SUPERIEUR},
  };
  for (const auto& st : tab) {
    // The reverse check negates e, which needs the values for lower and greater to be opposites.
    EXPECT_EQ(pl->eCompareQBUTF16(pULocale(sCle), pULocale(st.s), -1), st.e) << std::string(st.s.begin(), st.s.end());
    // And the other way round.
    EXPECT_EQ(pl->eCompareQBUTF16(pULocale(st.s), pULocale(sCle), -1), -st.e);
    // Length 3 takes in the 0xFFFF unit. With 2 the mark would be out of reach, and the key would
    // equal "ab".
    EXPECT_EQ(pl->eCompareQBUTF16Len(pULocale(sCle), 3, pULocale(st.s), static_cast<int>(st.s.size())), st.e);
  }
  const std::wstring sCleW = L"ab\xFFFF";
  EXPECT_EQ(pl->eCompareQBWide(sCleW.c_str(), L"abz", -1), ILocale::RC_SUPERIEUR);
  EXPECT_EQ(pl->eCompareQBWide(L"abz", sCleW.c_str(), -1), ILocale::RC_INFERIEUR);
  // Without the mark the same call is an ordinary comparison.
  EXPECT_EQ(pl->eCompareQBWide(L"abc", L"abd", -1), ILocale::RC_INFERIEUR);
}

TEST(LocaleCollation, OfTwoPrefixesTheShorterIsTheGreater) {
  PLocale pl = pLocale("fr");
  // Over the common length, 1, both are "a", so the lengths decide and the shorter is the greater.
  EXPECT_EQ(pl->eCompareQBUTF16(pULocale(u"a\xFFFF"), pULocale(u"ab\xFFFF"), -1), ILocale::RC_SUPERIEUR);
  EXPECT_EQ(pl->eCompareQBUTF16(pULocale(u"ab\xFFFF"), pULocale(u"a\xFFFF"), -1), ILocale::RC_INFERIEUR);
  EXPECT_EQ(pl->eCompareQBUTF16(pULocale(u"ab\xFFFF"), pULocale(u"ab\xFFFF"), -1), ILocale::RC_EGAL);
  // These differ in their first letter, so the lengths, 1 and 2, play no part.
  EXPECT_EQ(pl->eCompareQBUTF16(pULocale(u"b\xFFFF"), pULocale(u"ab\xFFFF"), -1), ILocale::RC_SUPERIEUR);
  // The length bounds the measure: within two units neither is a prefix.
  EXPECT_EQ(pl->eCompareQBUTF16(pULocale(u"ab\xFFFF"), pULocale(u"ab"), 2), ILocale::RC_EGAL);
  // Each within its own length: compared as they are.
  EXPECT_EQ(pl->eCompareQBUTF16Len(pULocale(u"a\xFFFF"), 2, pULocale(u"ab\xFFFF"), 3), ILocale::RC_INFERIEUR);
  // Null texts are empty.
  EXPECT_EQ(pl->eCompareQBUTF16(nullptr, nullptr, -1), ILocale::RC_EGAL);
  EXPECT_EQ(pl->eCompareQBUTF16(pULocale(u"a"), nullptr, -1), ILocale::RC_SUPERIEUR);
  EXPECT_EQ(pl->eCompareQBWide(nullptr, L"a", -1), ILocale::RC_INFERIEUR);
}

TEST(LocaleCollation, TheStrengthTable) {
  PLocale pl = pLocale("fr");
  // The eight combinations of the three flags. Where several are set, ignoring accents wins over
  // ignoring case, and either makes bTroisieme irrelevant.
  struct {
    bool bCasse, bAccent, bTroisieme;
    ILocale::eResultatComparaison eCasse, eAccent;  // "a" against "A", "a" against "à"
  } tab[] = {
      {false, false, false, ILocale::RC_INFERIEUR, ILocale::RC_INFERIEUR},
      {true, false, false, ILocale::RC_EGAL, ILocale::RC_INFERIEUR},
      {false, true, false, ILocale::RC_INFERIEUR, ILocale::RC_EGAL},
      {false, false, true, ILocale::RC_INFERIEUR, ILocale::RC_INFERIEUR},
      {true, true, false, ILocale::RC_EGAL, ILocale::RC_EGAL},
      {false, true, true, ILocale::RC_INFERIEUR, ILocale::RC_EGAL},
      {true, false, true, ILocale::RC_EGAL, ILocale::RC_INFERIEUR},
      {true, true, true, ILocale::RC_EGAL, ILocale::RC_EGAL},
  };
  for (const auto& st : tab) {
    // One locale serves all the rows, so each call must also undo the row before. The seventh row
    // follows one that turns the case level on, and expects "a" equal to "A", which holds only if
    // it is off again.
    pl->SetParamsComparaison(st.bCasse, st.bAccent, st.bTroisieme);
    const std::string sCas = std::to_string(st.bCasse) + std::to_string(st.bAccent) + std::to_string(st.bTroisieme);
    EXPECT_EQ(pl->eCompareWide(L"a", L"A", -1), st.eCasse) << sCas;
    EXPECT_EQ(pl->eCompareUTF16(pULocale(u"a"), pULocale(u"à"), -1), st.eAccent) << sCas;
  }
  // The cast holds because pLocale makes a CLocale. The strength is read from the collator because
  // the comparisons above give the same results at tertiary and quaternary strength.
  auto* pcl = static_cast<CLocale*>(pl.get());
  pl->SetParamsComparaison(false, true, false);
  EXPECT_EQ(pcl->pclGetCollator()->getStrength(), icu::Collator::PRIMARY);
  pl->SetParamsComparaison(false, false, false);
  EXPECT_EQ(pcl->pclGetCollator()->getStrength(), icu::Collator::QUATERNARY);
}

TEST(LocaleCollation, ComparisonsWithALength) {
  PLocale pl = pLocale("en");
  // Three units stop just before the X and the Y, the only letters that differ.
  EXPECT_EQ(pl->eCompareWide(L"abcX", L"abcY", 3), ILocale::RC_EGAL);
  EXPECT_EQ(pl->eCompareWide(L"abcX", L"abcY", -1), ILocale::RC_INFERIEUR);
  EXPECT_EQ(pl->eCompareUTF16(pULocale(u"abcX"), pULocale(u"abcY"), 3), ILocale::RC_EGAL);
  EXPECT_EQ(pl->eCompareWide(L"ab", L"abc", 10), ILocale::RC_INFERIEUR);
  EXPECT_EQ(pl->eCompareWide(nullptr, nullptr, -1), ILocale::RC_EGAL);
  // A length beyond a text stops at its end.
  EXPECT_EQ(pl->eCompareUTF16(pULocale(u"ab"), pULocale(u"abc"), 50), ILocale::RC_INFERIEUR);
  EXPECT_EQ(pl->eCompareUTF16(pULocale(u"ab"), pULocale(u"ab"), 50), ILocale::RC_EGAL);
}

TEST(LocaleCollation, EqualTextsHashEqual) {
  PLocale pl = pLocale("fr");
  // Ignoring both case and accents gives primary strength, at which "Élève" and "eleve" have the
  // same collation key.
  pl->SetParamsComparaison(true, true, false);
  // Equal hashes are due only to texts that compare equal, so that is established first.
  ASSERT_EQ(pl->eCompareWide(L"Élève", L"eleve", -1), ILocale::RC_EGAL);
  EXPECT_EQ(pl->dwHashWide(L"Élève"), pl->dwHashWide(L"eleve"));
  EXPECT_EQ(pl->dwHash(pULocale(u"Élève"), -1), pl->dwHashWide(L"eleve"));
  // The length limits the text to its first five units, "eleve", before the key is made.
  EXPECT_EQ(pl->dwHash(pULocale(u"elevexyz"), 5), pl->dwHashWide(L"eleve"));
  EXPECT_NE(pl->dwHashWide(L"eleve"), pl->dwHashWide(L"elevf"));
  EXPECT_EQ(pl->dwHash(nullptr, -1), pl->dwHashWide(L""));
}

class LocaleCasse : public test::CTestAllocateurCompte {};

TEST_F(LocaleCasse, FullCaseMappingMayChangeTheLength) {
  PLocale pl = pLocale("de");
  wchar_t* psz = pl->ToUpper(L"Straße");
  ASSERT_NE(psz, nullptr);
  EXPECT_STREQ(psz, L"STRASSE");
  pl->MemFree(psz);
  psz = pl->ToLower(L"ÉTÉ");
  EXPECT_STREQ(psz, L"été");
  pl->MemFree(psz);
  // A null text gives an allocated empty string and not null, so it has to be freed like the
  // others.
  psz = pl->ToUpper(nullptr);
  ASSERT_NE(psz, nullptr);
  EXPECT_STREQ(psz, L"");
  pl->MemFree(psz);
  CXYString<wchar_t> cl(L"Straße");
  pl->ToUpper(cl);
  EXPECT_STREQ(cl.pszGet(), L"STRASSE");
  // The way back does not restore the first text: "SS" lowers to "ss", and the "ß" is lost.
  pl->ToLower(cl);
  EXPECT_STREQ(cl.pszGet(), L"strasse");
  // The locale's own rules: a Turkish capital I lowers to a dotless i.
  PLocale plTr = pLocale("tr");
  // The same letter lowers to a dotted "i" under the default rules, so this shows that the
  // object's locale reaches the mapping.
  psz = plTr->ToLower(L"I");
  EXPECT_STREQ(psz, L"ı");
  plTr->MemFree(psz);
}

TEST(LocaleObjet, ClonesAndReferences) {
  PLocale pl = pLocale("fr");
  // Puts the collator at secondary strength before the clone is made, a setting that a freshly
  // made collator would not have.
  pl->SetParamsComparaison(true, false, false);
  EXPECT_EQ(pl->nGetVersion(), 1);
  EXPECT_EQ(pl->AddRef(), 2);
  EXPECT_EQ(pl->Release(), 1);
  PLocale plClone(pl->piClone());
  ASSERT_NE(plClone, nullptr);
  // The clone has a copy of the collator, strength included.
  EXPECT_EQ(plClone->eCompareWide(L"a", L"A", -1), ILocale::RC_EGAL);
  // Changing the clone back must leave the first object as it was, which shows that the two do not
  // share a collator.
  plClone->SetParamsComparaison(false, false, false);
  EXPECT_EQ(pl->eCompareWide(L"a", L"A", -1), ILocale::RC_EGAL);
  EXPECT_NE(plClone->eCompareWide(L"a", L"A", -1), ILocale::RC_EGAL);
}

TEST(LocaleObjet, ALocaleThatCannotBeMadeIsUserErrorOne) {
  icu::Locale clBogus;
  clBogus.setToBogus();
  CXError clErreur(&gstMyModuleInfo59);
  EXPECT_EQ(CLocale::pclCreate(clBogus, &clErreur), nullptr);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), ERRUNI_LOCALE);
  // The overload with flags must return the null it gets from the other one and not touch a
  // collator that was never made.
  EXPECT_EQ(CLocale::pclCreate(clBogus, nullptr, 0, 1), nullptr);
}

}  // namespace
}  // namespace vj
