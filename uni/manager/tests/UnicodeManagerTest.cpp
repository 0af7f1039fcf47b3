// The Unicode manager's string mappings and locale lookups.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "include/ICalendar.h"
#include "include/ILocale.h"
#include "include/ILocalizedSymbols.h"
#include "include/IRegExp.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "uni/manager/CUnicodeManager.h"
#include "uni/manager/TexteUTF16.h"
#include "uni/module/ErrorDef59.h"
#include "util/errors/CXError.h"
#include "util/strings/CKLBIN.h"

namespace vj {
namespace {

using U16 = std::u16string;
// The parameter is unsigned, so the largest value stands for -1.
constexpr unsigned int kTOUT = UINT_MAX;  // -1: up to the terminator

// The pointer leads into the string's own buffer. A temporary passed here lives until the end of
// the full expression, which is long enough for a call but not for a pointer kept afterwards.
const unsigned short* pUManager(const U16& s) { return reinterpret_cast<const unsigned short*>(s.c_str()); }

// Maps s into a buffer two units larger than the announced capacity and filled with 0x2A, so that
// a write past the capacity shows. The result is read back up to the terminator.
U16 sMap2(const U16& s, unsigned int nCapacite, bool bPonct, bool bAccent, IUnicodeManager::eCASE e,
          unsigned int nLongueur = kTOUT) {
  CUnicodeManager cl;
  std::vector<unsigned short> tab(nCapacite + 2, 0x2A);
  cl.MapString2(tab.data(), nCapacite, pUManager(s), nLongueur, bPonct, bAccent, e);
  // With no room at all, not even a terminator may be written. The marker text keeps this case
  // apart from an empty result.
  if (nCapacite == 0) {
    EXPECT_EQ(tab[0], 0x2A);
    return u"<untouched>";
  }
  EXPECT_EQ(tab[nCapacite], 0x2A) << "written past the capacity";
  U16 r;
  for (unsigned int i = 0; i < nCapacite && tab[i] != 0; ++i) r.push_back(static_cast<char16_t>(tab[i]));
  // The loop stops at a 0 or at the capacity. If it found no 0, r holds exactly nCapacite units
  // and this check fails.
  EXPECT_LT(r.size(), nCapacite) << "no terminator";
  return r;
}

// The capacity counts the terminator: "Élève, été" in 4 units gives ELE, in 1 unit the empty text.
// bPonct drops the comma and the space, bAccent the accents, independently of each other and of
// the case. A character outside the basic plane takes two units: "a" and a pair need 4 with the
// terminator, so a capacity of 3 keeps only "a", while a pair alone fits in 3.
TEST(MapString2, SortAndSearchForms) {
  struct {
    U16 s;
    unsigned int nCapacite;
    bool bPonct, bAccent;
    IUnicodeManager::eCASE e;
    U16 sAttendu;
  } tab[] = {
      {u"Élève, été", 64, true, true, IUnicodeManager::CASE_MAJUSCULE, u"ELEVEETE"},
      {u"Élève, été", 64, false, true, IUnicodeManager::CASE_AUCUNE, u"Eleve, ete"},
      {u"Élève, été", 64, true, false, IUnicodeManager::CASE_MINUSCULE, u"élèveété"},
      {u"Élève, été", 64, false, false, IUnicodeManager::CASE_AUCUNE, u"Élève, été"},
      {u"Élève, été", 1, true, true, IUnicodeManager::CASE_MAJUSCULE, u""},
      {u"Élève, été", 4, true, true, IUnicodeManager::CASE_MAJUSCULE, u"ELE"},
      {u"Élève, été", 4, false, false, IUnicodeManager::CASE_MAJUSCULE, u"ÉLÈ"},
      {u"Élève, été", 0, true, true, IUnicodeManager::CASE_MAJUSCULE, u"<untouched>"},
      {u"", 8, true, true, IUnicodeManager::CASE_MAJUSCULE, u""},
      // A decomposed accent goes as well.
      {u"e\u0301t\u0301e", 8, false, true, IUnicodeManager::CASE_AUCUNE, u"ete"},
      // An unpaired surrogate is kept as it is, a pair is never split.
      {u"a\xD800"
       u"b",
       8, false, false, IUnicodeManager::CASE_MAJUSCULE,
       u"A\xD800"
       u"B"},
      {u"a\U0001F600", 3, false, true, IUnicodeManager::CASE_AUCUNE, u"a"},
      {u"a\U0001F600", 3, false, false, IUnicodeManager::CASE_AUCUNE, u"a"},
      {u"\U00010428", 3, false, false, IUnicodeManager::CASE_MAJUSCULE, u"\U00010400"},
  };
  for (const auto& st : tab) {
    EXPECT_EQ(sMap2(st.s, st.nCapacite, st.bPonct, st.bAccent, st.e), st.sAttendu);
  }
}

// The length counts input units, and the text ends at the length or at a 0, whichever comes first.
TEST(MapString2, TheLengthCutsTheTextAndANullTextIsEmpty) {
  EXPECT_EQ(sMap2(u"abcdef", 16, false, false, IUnicodeManager::CASE_MAJUSCULE, 3), u"ABC");
  EXPECT_EQ(sMap2(u"abcdef", 16, false, true, IUnicodeManager::CASE_MAJUSCULE, 3), u"ABC");
  // The string built from this literal stops at the first 0, so its buffer holds "ab" and a
  // terminator while the length says 5. The mapping has to stop at the 0 instead of reading five
  // units.
  EXPECT_EQ(sMap2(u"ab\0cd", 16, false, true, IUnicodeManager::CASE_AUCUNE, 5), u"ab");
  CUnicodeManager cl;
  unsigned short tab[4] = {0x2A, 0x2A, 0x2A, 0x2A};
  // A null text still writes the terminator over the first 0x2A.
  cl.MapString2(tab, 4, nullptr, kTOUT, true, true, IUnicodeManager::CASE_MAJUSCULE);
  EXPECT_EQ(tab[0], 0);
  // There is nowhere to write, so the call only has to return.
  cl.MapString2(nullptr, 4, pUManager(u"abc"), kTOUT, true, true, IUnicodeManager::CASE_MAJUSCULE);
  // In place.
  U16 s = u"Été";
  // Source and destination are the same buffer; the capacity of 4 is the three letters and the
  // terminator that the string already holds.
  cl.MapString2(reinterpret_cast<unsigned short*>(s.data()), 4, pUManager(s), kTOUT, false, true,
                IUnicodeManager::CASE_MAJUSCULE);
  // Going through c_str() reads the text up to its terminator, whatever size s still records.
  EXPECT_EQ(U16(s.c_str()), u"ETE");
}

// As a member of the derived fixture, the manager is built after the base fixture and destroyed
// before it.
class ManagerAvecAllocateur : public test::CTestAllocateurCompte {
 protected:
  CUnicodeManager m_cl;
};

// The wide forms take the same flags and capacities as the UTF-16 one. Wide characters hold whole
// code points here, so a supplementary character is one element of the output.
TEST_F(ManagerAvecAllocateur, WideFormsAndTheirSizes) {
  wchar_t sz[32];
  m_cl.MapStringW(sz, 32, L"Élève, été", kTOUT, true, true, IUnicodeManager::CASE_MAJUSCULE);
  EXPECT_STREQ(sz, L"ELEVEETE");
  m_cl.MapStringW(sz, 4, L"Élève, été", kTOUT, true, true, IUnicodeManager::CASE_MAJUSCULE);
  EXPECT_STREQ(sz, L"ELE");
  m_cl.MapStringW(sz, 32, L"a\U0001F600b", kTOUT, false, false, IUnicodeManager::CASE_MAJUSCULE);
  EXPECT_STREQ(sz, L"A\U0001F600B");
  // A lone surrogate or a value beyond Unicode becomes U+FFFD.
  const wchar_t szMauvais[] = {L'a', static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0x110000), L'b', 0};
  m_cl.MapStringW(sz, 32, szMauvais, kTOUT, false, false, IUnicodeManager::CASE_AUCUNE);
  EXPECT_STREQ(sz, L"a\uFFFD\uFFFDb");
  unsigned short tab[32];
  m_cl.MapStringWU2(tab, 32, L"Élève, été", kTOUT, true, true, IUnicodeManager::CASE_MINUSCULE);
  EXPECT_EQ(U16(reinterpret_cast<const char16_t*>(tab)), u"eleveete");
  // This form has no case argument: the letters keep their case, and the length of 3 keeps "Élè",
  // which becomes "Ele".
  m_cl.MapStringWU(tab, 32, L"Élève", 3, false, true);
  EXPECT_EQ(U16(reinterpret_cast<const char16_t*>(tab)), u"Ele");

  // The size leaves out the terminator, so a buffer needs one element more. The text has 5 + 2 + 3
  // = 10 characters, and 8 once the comma and the space are dropped.
  EXPECT_EQ(m_cl.nMapStringSizeW(L"Élève, été", kTOUT, false, false, IUnicodeManager::CASE_AUCUNE), 10);
  EXPECT_EQ(m_cl.nMapStringSizeW(L"Élève, été", 5, false, false, IUnicodeManager::CASE_AUCUNE), 5);
  EXPECT_EQ(m_cl.nMapStringSizeW(L"Élève, été", kTOUT, true, false, IUnicodeManager::CASE_AUCUNE), 8);
  EXPECT_EQ(m_cl.nMapStringSizeW(L"Élève, été", kTOUT, true, true, IUnicodeManager::CASE_MAJUSCULE), 8);
  // The letter and its combining accent are two characters of input, of which only the letter
  // remains.
  EXPECT_EQ(m_cl.nMapStringSizeW(L"e\u0301", kTOUT, false, true, IUnicodeManager::CASE_AUCUNE), 1);
  EXPECT_EQ(m_cl.nMapStringSizeW(nullptr, kTOUT, true, true, IUnicodeManager::CASE_AUCUNE), 0);
  EXPECT_EQ(m_cl.nMapStringSizeW(L"", kTOUT, true, true, IUnicodeManager::CASE_AUCUNE), 0);
}

TEST_F(ManagerAvecAllocateur, LongTextsTakeTheHeap) {
  std::wstring s;
  // This makes 1,400 characters, of which the 700 spaces are dropped. The output has room for the
  // whole input and a terminator, so the capacity cuts nothing.
  for (int i = 0; i < 700; ++i) s += L"é ";
  std::vector<wchar_t> tab(s.size() + 1);
  m_cl.MapStringW(tab.data(), static_cast<unsigned int>(tab.size()), s.c_str(), kTOUT, true, true,
                  IUnicodeManager::CASE_MAJUSCULE);
  EXPECT_EQ(std::wstring(tab.data()), std::wstring(700, L'E'));
}

// The units a wide text converts to, written out here: a supplementary
// character as its pair, what is no scalar value as U+FFFD.
std::u16string sUnitesAttendues(const std::wstring& s) {
  std::u16string r;
  for (wchar_t c : s) {
    const long n = static_cast<long>(c);
    // This test comes first so that the branches below see only scalar values. The negative check
    // matters where wchar_t is signed.
    if (n < 0 || n > 0x10FFFF || (n >= 0xD800 && n <= 0xDFFF)) {
      r += u'\uFFFD';
    } else if (n >= 0x10000) {
      // For 0x1F600 the offset is 0xF600: its high bits give 0x3D, hence 0xD83D, and its low ten
      // bits give 0x200, hence 0xDE00.
      r += static_cast<char16_t>(0xD800 + ((n - 0x10000) >> 10));
      r += static_cast<char16_t>(0xDC00 + ((n - 0x10000) & 0x3FF));
    } else {
      r += static_cast<char16_t>(n);
    }
  }
  return r;
}

TEST(TexteUTF16, WideTextsConvertToTheSameUnitsOnTheStackAndOnTheHeap) {
  const wchar_t cSupp = static_cast<wchar_t>(0x1F600);
  const wchar_t cSurrogat = static_cast<wchar_t>(0xD800);
  const wchar_t cHors = static_cast<wchar_t>(0x110000);
  // n is the length passed to the conversion, in wide characters; -1 reads up to the terminator.
  struct STCas {
    std::wstring s;
    long n;
  };
  // The length 9 on a text of five characters stops at the terminator. The length 2 in the last
  // case counts wide characters, not units: "a" and the supplementary character give 3 units.
  std::vector<STCas> tabCas = {
      {L"", -1}, {L"id", -1}, {L"solde", 3}, {L"solde", 0}, {L"solde", 9},
      {std::wstring(L"a") + cSupp + cSurrogat + cHors + L"z", -1},
      {std::wstring(L"a") + cSupp + L"z", 2},
  };
  // Around the stack's room of 512 units (one kept for the terminator): the
  // last character single or a pair, and longer texts that take the heap.
  for (std::size_t nLong : {509u, 510u, 511u, 512u, 600u}) {
    // With 511 characters the units and the terminator fill the 512 exactly, and the text is still
    // on the stack; with 512 it takes the heap.
    tabCas.push_back({std::wstring(nLong, L'x'), -1});
    // The pair adds one unit: for nLong = 510 this gives 509 + 2 = 511 units, still on the stack,
    // and for 511 it gives 512, on the heap.
    tabCas.push_back({std::wstring(nLong - 1, L'x') + cSupp, -1});
    // The source is longer than the length, so the two extra characters must not count: for nLong
    // = 511 the text stays on the stack although the source has 513 characters.
    tabCas.push_back({std::wstring(nLong, L'x') + L"yz", static_cast<long>(nLong)});
  }
  for (const STCas& st : tabCas) {
    CTexteUTF16 cl;
    ASSERT_TRUE(cl.bDepuisWide(st.s.c_str(), st.n)) << st.s.size() << " " << st.n;
    // substr clips a count beyond the end, which is also what the conversion must do at the
    // terminator.
    const std::wstring sCoupe = st.n < 0 ? st.s : st.s.substr(0, static_cast<std::size_t>(st.n));
    const std::u16string sAttendu = sUnitesAttendues(sCoupe);
    ASSERT_EQ(cl.nLongueur(), static_cast<int>(sAttendu.size())) << st.s.size() << " " << st.n;
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(cl.p()), sAttendu.size()), sAttendu);
    EXPECT_EQ(cl.p()[cl.nLongueur()], 0);
    // The limit depends on the units produced, not on the wide characters read.
    EXPECT_EQ(cl.bSurLeTas(), sAttendu.size() > 511) << st.s.size() << " " << st.n;
  }
  // One object converts twice: a null text succeeds, replaces "abc" and leaves an empty,
  // terminated text.
  CTexteUTF16 cl;
  ASSERT_TRUE(cl.bDepuisWide(L"abc", -1));
  ASSERT_TRUE(cl.bDepuisWide(nullptr, -1));
  EXPECT_EQ(cl.nLongueur(), 0);
  EXPECT_EQ(cl.p()[0], 0);
}

// Copies the bytes with their count, so that a 0 inside the block would not hide what follows it.
// An empty block is answered without reading its pointer.
std::string sOctets(const CKLBIN& cl) {
  return cl.bEstVide() ? std::string() : std::string(reinterpret_cast<const char*>(cl.pbyGet()), cl.nGetTaille());
}

TEST_F(ManagerAvecAllocateur, UTF8FormsReplaceWhatIsMalformed) {
  CKLBIN cl;
  // This form takes a flag for the accents and a separate case.
  m_cl.MapStringUTF8Case(&cl, "\xC3\x89l\xC3\xA8ve", kTOUT, true, IUnicodeManager::CASE_MAJUSCULE);
  EXPECT_EQ(sOctets(cl), "ELEVE");
  // The two flags do not mean what they mean in the wide forms: with false and true the accents
  // stay and the letters become capitals.
  m_cl.MapStringUTF8(&cl, "\xC3\xA9t\xC3\xA9", kTOUT, false, true);
  EXPECT_EQ(sOctets(cl), "\xC3\x89T\xC3\x89");
  // No case, no accents: the bytes as they are, malformed or not.
  m_cl.MapStringUTF8(&cl,
                     "a\xFF"
                     "b",
                     3, false, false);
  // The length is given as 3, and the byte 0xFF comes through unchanged.
  EXPECT_EQ(sOctets(cl),
            "a\xFF"
            "b");
  // Otherwise a malformed sequence becomes U+FFFD, and a 0 ends the text.
  m_cl.MapStringUTF8Case(&cl,
                         "a\xFF"
                         "b\xE2\x82",
                         5, false, IUnicodeManager::CASE_MAJUSCULE);
  // EF BF BD is U+FFFD in UTF-8. The byte 0xFF gives one, and the sequence cut after E2 82 gives a
  // single one for its two bytes.
  EXPECT_EQ(sOctets(cl),
            "A\xEF\xBF\xBD"
            "B\xEF\xBF\xBD");
  // The literal is passed as a pointer, so all five bytes are there, and it is the 0 that ends the
  // text before "cd".
  m_cl.MapStringUTF8Case(&cl, "ab\0cd", 5, false, IUnicodeManager::CASE_MAJUSCULE);
  EXPECT_EQ(sOctets(cl), "AB");
  // An encoded surrogate is malformed too.
  m_cl.MapStringUTF8Case(&cl, "\xED\xA0\x80", 3, false, IUnicodeManager::CASE_MAJUSCULE);
  // Only the first replacement is checked; how many the three bytes produce is left open.
  EXPECT_EQ(sOctets(cl).substr(0, 3), "\xEF\xBF\xBD");
  // The block still held the previous result: a null text has to empty it, not leave it alone.
  m_cl.MapStringUTF8Case(&cl, nullptr, 3, true, IUnicodeManager::CASE_MAJUSCULE);
  EXPECT_TRUE(cl.bEstVide());
  // With no block to fill, the call only has to return.
  m_cl.MapStringUTF8Case(nullptr, "abc", 3, true, IUnicodeManager::CASE_MAJUSCULE);
}

TEST(UnicodeManager, SpacePunctuationControlOrSymbol) {
  CUnicodeManager cl;
  // The list mixes categories: controls such as U+0085, currency signs, separators, and U+200B,
  // which is a format character and not a space in Unicode.
  for (wchar_t c : {L' ', L'\t', L'\x1F', L'\x85', L'\u20AC', L',', L'\u00A0', L'\u2028', L'\u200B', L'+', L'$'}) {
    EXPECT_TRUE(cl.bIsSpaceOrPunctuationOrControlOrSymbol(c)) << static_cast<int>(c);
  }
  // Letters and digits are refused in any script, and so are values outside Unicode, negative ones
  // included.
  for (wchar_t c :
       {L'a', L'Z', L'é', L'0', L'9', L'\u05D0', static_cast<wchar_t>(0x110000), static_cast<wchar_t>(-5)}) {
    EXPECT_FALSE(cl.bIsSpaceOrPunctuationOrControlOrSymbol(c)) << static_cast<int>(c);
  }
}

// Names are found whatever their case, and may be a language or a variety of one. An unknown,
// empty or null name gives null, not a default locale.
TEST(UnicodeManager, LocalesByEnglishNames) {
  CUnicodeManager cl;
  EXPECT_STREQ(cl.GetLocaleNameFromEnglishLanguage("AMERICAN"), "en_US");
  EXPECT_STREQ(cl.GetLocaleNameFromEnglishLanguage("Traditional Chinese"), "zh_Hant");
  EXPECT_STREQ(cl.GetLocaleNameFromEnglishLanguage("FRENCH"), "fr");
  EXPECT_STREQ(cl.GetLocaleNameFromEnglishLanguage("german"), "de");
  EXPECT_EQ(cl.GetLocaleNameFromEnglishLanguage("Klingonese"), nullptr);
  EXPECT_EQ(cl.GetLocaleNameFromEnglishLanguage(""), nullptr);
  EXPECT_EQ(cl.GetLocaleNameFromEnglishLanguage(nullptr), nullptr);
  EXPECT_STREQ(cl.GetLocaleNameFromEnglishCountry("America"), "en_US");
  // Canada has several locales, so only the country part of the answer is checked. The null check
  // comes first because a std::string cannot be built from a null pointer.
  const char* psz = cl.GetLocaleNameFromEnglishCountry("canada");
  ASSERT_NE(psz, nullptr);
  EXPECT_TRUE(std::string(psz).ends_with("_CA")) << psz;
  EXPECT_EQ(cl.GetLocaleNameFromEnglishCountry("Atlantis"), nullptr);
}

TEST(UnicodeManager, LocalesByNameAndByLCID) {
  EXPECT_STREQ(CUnicodeManager::s_clLocaleDepuisNom("fr").getName(), "fr");
  // Tabs separate the fields of a name; the empty last field adds nothing to the result.
  EXPECT_STREQ(CUnicodeManager::s_clLocaleDepuisNom("fr\tCA\t").getName(), "fr_CA");
  EXPECT_STREQ(CUnicodeManager::s_clLocaleDepuisNom(nullptr).getName(), "");
  // The low ten bits of an LCID's language part give the language and the next six its variety:
  // 0x040C and 0x0C0C share language 0x0C, with varieties 1 and 3.
  EXPECT_STREQ(CUnicodeManager::s_clLocaleDepuisLCID(0x040C).getName(), "fr_FR");
  EXPECT_STREQ(CUnicodeManager::s_clLocaleDepuisLCID(0x0C0C).getName(), "fr_CA");
  CUnicodeManager cl;
  EXPECT_EQ(cl.GetLCIDFromISO("fr", "FR", ""), 0x040Cu);
  EXPECT_EQ(cl.GetLCIDFromISO("fr", "CA", nullptr), 0x0C0Cu);
  EXPECT_EQ(cl.pstGetAnsiCharTabForLCID_OBSOLETE(0x040C), nullptr);
  // Values beside a plain language and country pair must also yield an object.
  for (unsigned int nLCID : {0x040Cu, 1024u, 0xFFFFu}) {
    ILocale* pi = cl.piGetLocaleFromLCID(nLCID, nullptr);
    ASSERT_NE(pi, nullptr) << nLCID;
    // Zero shows that the caller held the only reference.
    EXPECT_EQ(pi->Release(), 0);
  }
  // The last argument, 1 here and 0 further down, decides whether case is ignored.
  ILocale* pi = cl.piGetLocale("fr\tCA\t", nullptr, 0, 1);
  ASSERT_NE(pi, nullptr);
  // Case ignored: "a" and "A" compare equal, "a" and "à" not.
  EXPECT_EQ(pi->eCompareWide(L"a", L"A", -1), ILocale::RC_EGAL);
  EXPECT_NE(pi->eCompareWide(L"a", L"à", -1), ILocale::RC_EGAL);
  pi->Release();
  // This overload takes the language and the country apart. With case counted, "a" sorts before
  // "A".
  pi = cl.piGetLocale("de", "DE", nullptr, nullptr, 0, 0);
  ASSERT_NE(pi, nullptr);
  EXPECT_EQ(pi->eCompareWide(L"a", L"A", -1), ILocale::RC_INFERIEUR);
  pi->Release();
}

TEST_F(ManagerAvecAllocateur, EveryEntryIsSafeOnBadInput) {
  // Null names are the root locale; an overlong one is refused with user
  // error 1, or served: never a crash.
  for (ILocale* pi :
       {m_cl.piGetLocale(nullptr, nullptr, 0, 0), m_cl.piGetLocale(nullptr, nullptr, nullptr, nullptr, 0, 1),
        m_cl.piGetLocale("\t\t\t\t", nullptr, 0, 0), m_cl.piGetLocale("zz\tZZ\tQQQ", nullptr, 0, 0)}) {
    ASSERT_NE(pi, nullptr);
    // Even a locale made of unknown codes must order plain letters.
    EXPECT_EQ(pi->eCompareWide(L"a", L"b", -1), ILocale::RC_INFERIEUR);
    pi->Release();
  }
  // Both outcomes are accepted: an object, which is then released, or null with the locale error
  // set.
  const std::string sLong(5000, 'x');
  CXError clErreur(nullptr);
  if (ILocale* pi = m_cl.piGetLocale(sLong.c_str(), &clErreur, 0, 0))
    pi->Release();
  else
    EXPECT_EQ(clErreur.nGetUserErrorCode(), ERRUNI_LOCALE);
  // nullptr picks the overload by name and 0u the one by LCID.
  for (ILocalizedSymbols* pi : {m_cl.piGetLocalizedSymbols(nullptr, nullptr), m_cl.piGetLocalizedSymbols(0u, nullptr),
                                m_cl.piGetLocalizedSymbols(0x040Cu, nullptr)}) {
    ASSERT_NE(pi, nullptr);
    pi->getWeekday(1, ILocalizedSymbols::SF_COMPLET, ILocalizedSymbols::SC_LOCALE);
    // Every output is null, so the call has nothing to store and only has to return.
    pi->getMaxSizeOfMonth(nullptr, nullptr, nullptr, nullptr);
    pi->Release();
  }
  EXPECT_EQ(m_cl.GetLCIDFromISO(nullptr, nullptr, nullptr), 0u);
  EXPECT_EQ(m_cl.GetLocaleNameFromEnglishCountry(nullptr), nullptr);
  ICalendar* piCalendrier = m_cl.piGetCalendar(nullptr);
  ASSERT_NE(piCalendrier, nullptr);
  EXPECT_EQ(piCalendrier->Release(), 0);
  IRegExp* piRegExp = m_cl.piGetRegExp(nullptr);
  ASSERT_NE(piRegExp, nullptr);
  // The match is tried only if the null pattern compiles; the two must not both succeed.
  EXPECT_FALSE(piRegExp->vbCompile(nullptr, nullptr) && piRegExp->vbMatch(nullptr, nullptr));
  EXPECT_EQ(piRegExp->Release(), 0);
  // Empty outputs are not written, lengths of -1 read up to the 0.
  wchar_t szW[2] = {L'#', L'#'};
  // With a capacity of 0 the first character stays; with 1 there is room for the terminator alone,
  // and the second character stays.
  m_cl.MapStringW(szW, 0, L"abc", kTOUT, true, true, IUnicodeManager::CASE_MAJUSCULE);
  EXPECT_EQ(szW[0], L'#');
  m_cl.MapStringW(szW, 1, L"abc", kTOUT, true, true, IUnicodeManager::CASE_MAJUSCULE);
  EXPECT_EQ(szW[0], 0);
  EXPECT_EQ(szW[1], L'#');
  m_cl.MapStringW(szW, 2, nullptr, kTOUT, false, false, IUnicodeManager::CASE_AUCUNE);
  EXPECT_EQ(szW[0], 0);
  unsigned short tab[2] = {0x2A, 0x2A};
  m_cl.MapStringWU2(tab, 1, L"abc", kTOUT, false, false, IUnicodeManager::CASE_AUCUNE);
  EXPECT_EQ(tab[0], 0);
  EXPECT_EQ(tab[1], 0x2A);
  m_cl.MapString(tab, 0, pUManager(u"abc"), kTOUT, false, false);
  // A null output is passed with a capacity that is not zero, so the capacity alone cannot rule
  // out the write.
  m_cl.MapStringWU(nullptr, 5, L"abc", kTOUT, false, false);
  // A length of 0 is a real length and gives an empty text, unlike -1.
  EXPECT_EQ(m_cl.nMapStringSizeW(L"abc", 0, false, false, IUnicodeManager::CASE_AUCUNE), 0);
}

}  // namespace
}  // namespace vj
