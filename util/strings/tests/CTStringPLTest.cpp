/*
 * Checks language lists, single-language strings and multi-language strings against expected entry
 * lists, texts and bytes. Most multi-language tests build an object, change it, then flatten it
 * with Lire, so that a wrong order, language or text shows in a single comparison. Besides the
 * entries, each such object carries a current language, which additions, removals and loading can
 * change, so many tests check it separately. The serialisation tests write to a buffer, seek back
 * to its start and read into another object, because writing and reading share one position. The
 * last group covers the lookups that go through the table of preferred languages.
 */
#include "util/strings/CTStringPL.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/CFakeVM.h"
#include "util/strings/CListeLangue.h"

namespace vj {
namespace {

using Entrees = std::vector<std::pair<int, std::wstring>>;

// Returns the entries in index order as pairs of language number and text. Order counts in the
// comparisons made with it, and a language entered twice appears twice.
Entrees Lire(const CTStringPL& cl) {
  Entrees v;
  for (int i = 0; i < cl.nGetNbLangue(); ++i) {
    v.emplace_back(cl.pclGetLangue(i)->eGetLangue(), cl.pclGetLangue(i)->pszGet());
  }
  return v;
}

// ---------------------------------------------------------------------------
// Fixed tables

TEST(CListeLangue, FixedTables) {
  struct Cas {
    int nLangue;
    u32 nLCID;
    int nCharset;
    int nKL;
    int nCouple;
  };
  // The last three rows (0, 66 and -5) lie outside 1 to 65 and get the default values 1024, 0, 0
  // and 76. Languages such as 19 or 62 share the 1024 but still have a KL number of their own.
  const Cas cas[] = {
      {1, 0x040C, 0, 5, 76},   {2, 0x0809, 0, 3, 34},    {16, 0x0419, 204, 16, 113}, {18, 0x0405, 238, 18, 21},
      {19, 1024, 1, 201, 76},  {20, 1024, 1, 202, 76},   {30, 1024, 1, 212, 76},     {31, 0x0401, 178, 19, 0},
      {35, 0x0804, 134, 23, 133}, {42, 0x1809, 0, 30, 36}, {48, 0x041A, 238, 36, 118}, {61, 0x0459, 1, 49, 34},
      {62, 1024, 1, 213, 76},  {64, 1024, 1, 215, 76},   {65, 0x0439, 1, 50, 81},
      {0, 1024, 0, 0, 76},     {66, 1024, 0, 0, 76},     {-5, 1024, 0, 0, 76},
  };
  for (const Cas& c : cas) {
    const eLANGUE e = static_cast<eLANGUE>(c.nLangue);
    EXPECT_EQ(CListeLangue::s_LCIDLangue(e), c.nLCID) << c.nLangue;
    EXPECT_EQ(CListeLangue::s_nLangueToCharSet(e), c.nCharset) << c.nLangue;
    EXPECT_EQ(CListeLangue::s_nLangueToKL(e), c.nKL) << c.nLangue;
    EXPECT_EQ(CListeLangue::s_nGetIndiceTabInfoCoupleUnicode(e), c.nCouple) << c.nLangue;
  }
}

// Going from language to KL number and back must return the same language for 1 to 65, which also
// proves that no two of them share a KL number.
TEST(CListeLangue, LanguageSideNumbersGoBothWays) {
  for (int n = 1; n <= 65; ++n) {
    const eLANGUE e = static_cast<eLANGUE>(n);
    EXPECT_EQ(CListeLangue::s_eKLToLangue(CListeLangue::s_nLangueToKL(e)), e) << n;
  }
  EXPECT_EQ(CListeLangue::s_eKLToLangue(5), LANGUE_FRANCAIS);
  EXPECT_EQ(CListeLangue::s_nLangueToKL(LANGUE_FRANCAIS), 5);
  // These numbers sit just outside the used ones: 65 maps to 50, 19 to 201 and 64 to 215. An
  // unknown number gives -1 here, while s_eGetLangueKL answers LANGUE_AUCUNE.
  for (int n : {0, 51, 200, 216, -1}) EXPECT_EQ(CListeLangue::s_eKLToLangue(n), -1) << n;
}

TEST(CListeLangue, CatalogueQueriesAnswerNothing) {
  CListeLangue cl;
  // The same number 5 gives French through s_eKLToLangue, which reads the fixed table. This query
  // goes to the catalogue and finds nothing.
  EXPECT_EQ(CListeLangue::s_eGetLangueKL(5), LANGUE_AUCUNE);
  EXPECT_EQ(cl.eGetLangueKL(5), LANGUE_AUCUNE);
  EXPECT_EQ(CListeLangue::s_nGetLangue(LANGUE_FRANCAIS), 0);
  EXPECT_EQ(CListeLangue::s_pszAbrevLangue(LANGUE_FRANCAIS), nullptr);
  EXPECT_EQ(cl.pszAbrevLangue(LANGUE_FRANCAIS), nullptr);
  EXPECT_EQ(CListeLangue::s_pszSystemLocal(LANGUE_FRANCAIS), nullptr);
  EXPECT_EQ(CListeLangue::s_nIndiceImage(LANGUE_FRANCAIS), 0);
  EXPECT_EQ(CListeLangue::s_nGetNbLangueConnue(), 0);
  EXPECT_EQ(CListeLangue::s_eGetIndice2Langue(1), LANGUE_AUCUNE);
  // The one-argument form takes its data from the catalogue, so the list stays empty. Tests that
  // need a filled list use the form with three arguments.
  cl.AjoutLangue(LANGUE_FRANCAIS);
  EXPECT_EQ(cl.nGetNbLangue(), 0);
  CTString clLibelle(L"x");
  // The label starts as "x" to show that a language without a catalogue entry clears the old text
  // instead of leaving it.
  CListeLangue::RemplitLibelleLangue(&clLibelle, LANGUE_FRANCAIS);
  EXPECT_TRUE(clLibelle.bEstVide());
}

TEST(CListeLangue, ListOperations) {
  CListeLangue cl;
  cl.AjoutLangue(nullptr, LANGUE_ANGLAIS_US, 1);
  cl.AjoutLangue(nullptr, LANGUE_FRANCAIS, 2);
  cl.AjoutLangue(nullptr, LANGUE_ESPAGNOL, 3);
  // A language can be in the list once only: this second French is dropped and the count stays at
  // 3.
  cl.AjoutLangue(nullptr, LANGUE_FRANCAIS, 4);  // already there
  ASSERT_EQ(cl.nGetNbLangue(), 3);
  EXPECT_EQ(cl._nIndiceLangue(LANGUE_ESPAGNOL), 2);
  EXPECT_EQ(cl._nIndiceLangue(LANGUE_ALLEMAND), -1);
  EXPECT_STREQ(cl.pszLibelleLangue(LANGUE_FRANCAIS), L"");  // no such resource text
  EXPECT_STREQ(cl.pszLibelleLangue(LANGUE_ALLEMAND), L"");
  // For a language that is not in the list, the text query gives an empty string but the number
  // queries give -1.
  EXPECT_EQ(cl.nIndiceImage(LANGUE_ALLEMAND), -1);
  EXPECT_EQ(cl.nNumLangue(LANGUE_ALLEMAND), -1);
  // Moves the record rather than swapping it: the order US English, French, Spanish becomes
  // Spanish, US English, French.
  cl.SetIndiceLangue(LANGUE_ESPAGNOL, 0);
  EXPECT_EQ(cl.eGetLangue(0), LANGUE_ESPAGNOL);
  EXPECT_EQ(cl.eGetLangue(1), LANGUE_ANGLAIS_US);
  // With three records the valid positions are 0 to 2, so position 3 is refused and the order
  // stays as it was.
  cl.SetIndiceLangue(LANGUE_ESPAGNOL, 3);  // beyond the last record
  EXPECT_EQ(cl.eGetLangue(0), LANGUE_ESPAGNOL);
  cl.SupprimeLangue(LANGUE_ANGLAIS_US);
  // German is not in the list, so this removal does nothing, and the count falls from 3 to 2
  // through the first removal alone.
  cl.SupprimeLangue(LANGUE_ALLEMAND);
  EXPECT_EQ(cl.nGetNbLangue(), 2);
  CListeLangue clAutre;
  clAutre += cl;  // without a catalogue, nothing is added
  EXPECT_EQ(clAutre.nGetNbLangue(), 0);
  // Assignment replaces the content: the two records of cl are gone after copying an empty list.
  cl = clAutre;
  EXPECT_EQ(cl.nGetNbLangue(), 0);
}

// ---------------------------------------------------------------------------
// CTStringML

TEST(CTStringML, ComparisonsAndLanguage) {
  CTStringML a(CTString(L"abc"), LANGUE_FRANCAIS);
  CTStringML b(CTString(L"abc"), LANGUE_ANGLAIS);
  // The texts are equal and only the languages differ, which gives -2 rather than 0. Equality
  // therefore needs both the same text and the same language.
  EXPECT_EQ(a.nCompare(b, 0), -2);
  EXPECT_NE(a, b);
  // The setter returns the language held before the change.
  EXPECT_EQ(b.eSetLangue(LANGUE_FRANCAIS), LANGUE_ANGLAIS);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.nCompare(b, 0), 0);
  // Assigning a plain text replaces the text and keeps the language, so the comparison that
  // follows is decided by "abc" against "abd".
  b = L"abd";
  EXPECT_EQ(b.eGetLangue(), LANGUE_FRANCAIS);
  EXPECT_LT(a.nCompare(b, 0), 0);
  EXPECT_NE(a, b);
}

// ---------------------------------------------------------------------------
// CTStringPL

TEST(CTStringPL, MissingLanguageGivesAnEmptyText) {
  CTStringPL cl;
  EXPECT_STREQ(cl.pszRecupLibelleDeLangue(LANGUE_ALLEMAND), L"");
  EXPECT_TRUE(cl.bEstVide());
  // An empty text still creates an entry. That is why bEstVideTouteLangue holds while the count
  // below is 1: it judges the texts, not the number of entries.
  cl.SetLibelleDeLangue(L"", LANGUE_FRANCAIS);
  EXPECT_TRUE(cl.bEstVideTouteLangue());
  cl.SetLibelleDeLangue(L"x", LANGUE_AUCUNE);  // ignored
  EXPECT_EQ(cl.nGetNbLangue(), 1);
}

TEST(CTStringPL, SeedingALanguageFromAnother) {
  CTStringPL cl;
  cl.ChangeLangue(LANGUE_FRANCAIS, L"Bonjour");
  cl.AjouteLangue(LANGUE_ALLEMAND, LANGUE_FRANCAIS);
  EXPECT_EQ(Lire(cl), (Entrees{{1, L"Bonjour"}, {3, L"Bonjour"}}));
  // AjouteLangue adds an entry without switching to it, unlike ChangeLangue.
  EXPECT_EQ(cl.eGetLangueEnCours(), LANGUE_FRANCAIS);
  cl.SetLibelleDeLangue(L"Guten Tag", LANGUE_ALLEMAND);
  // German already has an entry, so its own text is kept and the source is ignored.
  cl.AjouteLangue(LANGUE_ALLEMAND, LANGUE_FRANCAIS);
  EXPECT_EQ(Lire(cl), (Entrees{{1, L"Bonjour"}, {3, L"Guten Tag"}}));
  // When the source language has no entry, the new one is still added, with an empty text.
  cl.AjouteLangue(LANGUE_ITALIEN, LANGUE_ESPAGNOL);  // source without an entry
  EXPECT_EQ(Lire(cl).back(), (std::pair<int, std::wstring>{11, L""}));
}

TEST(CTStringPL, ChangeLangueKeepsAnExistingText) {
  CTStringPL cl;
  cl.SetLibelleDeLangue(L"Hello", LANGUE_ANGLAIS);
  // A null text is accepted: the new French entry is created empty.
  cl.ChangeLangue(LANGUE_FRANCAIS, nullptr);
  // English exists already, so this call only makes it current and "Other" is not stored.
  cl.ChangeLangue(LANGUE_ANGLAIS, L"Other");
  EXPECT_EQ(cl.eGetLangueEnCours(), LANGUE_ANGLAIS);
  EXPECT_STREQ(cl.pszRecupLibelleDeLangue(LANGUE_ANGLAIS), L"Hello");
  EXPECT_STREQ(cl.pszRecupLibelleDeLangue(LANGUE_FRANCAIS), L"");
  cl.SetLibelleEnCours(L"Hi");
  EXPECT_STREQ(cl.pszRecupLibelleDeLangue(LANGUE_ANGLAIS), L"Hi");
  // Removing the current language leaves none current. The next SetLibelleEnCours then has no
  // entry to write to, and its text is dropped.
  cl.EnleveLangue(LANGUE_ANGLAIS);
  EXPECT_EQ(cl.eGetLangueEnCours(), LANGUE_AUCUNE);
  cl.SetLibelleEnCours(L"nowhere");
  EXPECT_EQ(Lire(cl), (Entrees{{1, L""}}));
  EXPECT_FALSE(cl.bEnleveLangueParIndice(1));
  EXPECT_FALSE(cl.bEnleveLangueParIndice(-1));
  EXPECT_TRUE(cl.bEnleveLangueParIndice(0));
  EXPECT_EQ(cl.nGetNbLangue(), 0);
}

TEST(CTStringPL, SynchroniseWithAList) {
  CTStringPL cl;
  cl.SetLibelleDeLangue(L"fr", LANGUE_FRANCAIS);
  cl.SetLibelleDeLangue(L"es", LANGUE_ESPAGNOL);
  cl.SetLibelleDeLangue(L"us", LANGUE_ANGLAIS_US);
  CListeLangue clListe;
  clListe.AjoutLangue(nullptr, LANGUE_ANGLAIS_US, 0);
  clListe.AjoutLangue(nullptr, LANGUE_FRANCAIS, 0);
  // Spanish is not in the list and loses its entry, and the rest take the list's order. No entry
  // receives "new", as both listed languages already have a text.
  cl.Synchronise(&clListe, L"new");
  EXPECT_EQ(Lire(cl), (Entrees{{4, L"us"}, {1, L"fr"}}));
  // The current language remains French even though US English is now the first entry.
  EXPECT_EQ(cl.eGetLangueEnCours(), LANGUE_FRANCAIS);

  // Languages the list lacks follow in their previous order.
  CTStringPL clTri;
  // The starting order is 11, 1, 7, 4. Sorting by the list brings 4 and 1 to the front and leaves
  // 11 before 7, so unlike Synchronise it removes nothing.
  for (eLANGUE e : {LANGUE_ITALIEN, LANGUE_FRANCAIS, LANGUE_DANOIS, LANGUE_ANGLAIS_US}) clTri.AjouteLangue(e);
  clTri.Synchronise_TrieLangue(&clListe);
  EXPECT_EQ(Lire(clTri), (Entrees{{4, L""}, {1, L""}, {11, L""}, {7, L""}}));
  clTri.TrieLangueAscendante();
  EXPECT_EQ(Lire(clTri), (Entrees{{1, L""}, {4, L""}, {7, L""}, {11, L""}}));

  // Building from a list gives one empty entry per language, in list order, and makes the first
  // one current.
  CTStringPL clDeListe(&clListe);
  EXPECT_EQ(Lire(clDeListe), (Entrees{{4, L""}, {1, L""}}));
  EXPECT_EQ(clDeListe.eGetLangueEnCours(), LANGUE_ANGLAIS_US);
  // The cast selects the constructor that takes a list, since nullptr alone has no pointee type to
  // choose by. A null list gives no entries.
  CTStringPL clVide(static_cast<CListeLangue*>(nullptr));
  EXPECT_EQ(clVide.nGetNbLangue(), 0);
  // The list may also come from another multi-language string. Entries 11 and 7, which it lacks,
  // are removed.
  clTri.SetListeLangue(&clDeListe);
  EXPECT_EQ(Lire(clTri), (Entrees{{4, L""}, {1, L""}}));
  clTri.SetListeLangue(&clListe);
  EXPECT_EQ(clTri.eGetLangueEnCours(), LANGUE_ANGLAIS_US);
  CListeLangue clRecu;
  clTri.GetListeLangue(&clRecu);
  EXPECT_EQ(clRecu.nGetNbLangue(), 0);  // no catalogue to add from
}

TEST(CTStringPL, CompleteStringForm) {
  CTStringPL cl;
  cl.SetLibelleDeLangue(L"A", LANGUE_FRANCAIS);
  cl.SetLibelleDeLangue(L"", LANGUE_ANGLAIS);
  cl.SetLibelleDeLangue(L"B", LANGUE_ALLEMAND);
  CTString clComplet;
  cl.GetChaineComplete(clComplet);
  // Each part is a language number padded to three digits, followed by its text, with a bar
  // between parts. English has an empty text and is left out, so this form does not preserve empty
  // entries.
  EXPECT_STREQ(clComplet.pszGet(), L"001A|003B");

  struct Cas {
    const wchar_t* psz;
    Entrees entrees;
    int nEnCours;
  };
  // Reading takes up to three characters as the number and the rest up to the bar as text. Reading
  // does not look for an existing entry, so language 1 can appear twice. Characters that are not
  // digits give number 0, and a closing bar produces one more entry. The first entry read becomes
  // the current language.
  const Cas cas[] = {
      {L"001A|003B", {{1, L"A"}, {3, L"B"}}, 1},
      {L"", {}, 0},
      {L"002Hello", {{2, L"Hello"}}, 2},
      {L"065|001x|001y", {{65, L""}, {1, L"x"}, {1, L"y"}}, 65},  // no lookup
      {L"01", {{1, L""}}, 1},
      {L"abcText|", {{0, L"Text"}, {0, L""}}, 0},
  };
  for (const Cas& c : cas) {
    CTStringPL clLu(c.psz);
    EXPECT_EQ(Lire(clLu), c.entrees) << c.psz;
    EXPECT_EQ(clLu.eGetLangueEnCours(), c.nEnCours) << c.psz;
  }
  CTStringPL clNombre;
  // Three digits are a minimum width: 1234 is written in full. Reading it back would split it
  // differently, as the reader takes three characters for the number.
  clNombre.SetLibelleDeLangue(L"z", static_cast<eLANGUE>(1234));
  clNombre.GetChaineComplete(clComplet);
  EXPECT_STREQ(clComplet.pszGet(), L"1234z");
}

TEST(CTStringPL, EqualityIgnoresOrder) {
  CTStringPL a(L"001Un|002One");
  CTStringPL b(L"002One|001Un");
  CTStringPL c(L"002ONE|001Un");
  EXPECT_TRUE(a.bEgal(b, 0));
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a == c);
  // The second argument 1 makes "One" and "ONE" equal. With 0, as in operator==, the case counts.
  EXPECT_TRUE(a.bEgal(c, 1));  // ignore case
  CTStringPL d(L"001Un");
  // A language found on one side only makes the strings unequal, even when the shared texts agree.
  EXPECT_FALSE(a.bEgal(d, 0));
  EXPECT_TRUE(a != d);
  EXPECT_FALSE(a.bTouteLangueEgale(0));
  CTStringPL e(L"001x|002X|003x");
  EXPECT_TRUE(e.bTouteLangueEgale(1));
  // One entry or none has nothing to differ from, so the answer is true.
  EXPECT_TRUE(d.bTouteLangueEgale(0));
  EXPECT_TRUE(CTStringPL().bTouteLangueEgale(0));
}

TEST(CTStringPL, TextsInEveryLanguage) {
  CTStringPL cl(L"001le chat|002the cat");
  // The French text is unchanged because "chat" does not contain "cat". The replacement is tried
  // on each entry separately.
  cl.Remplace(L"cat", L"dog");
  cl.ConcatTouteLangue(L"!");
  EXPECT_EQ(Lire(cl), (Entrees{{1, L"le chat!"}, {2, L"the dog!"}}));
  // The argument points into entry 1 of cl itself, so the text must survive while the entries are
  // being overwritten.
  cl.SetLibelleTouteLangue(cl.pclGetLangue(1)->pszGet());
  EXPECT_EQ(Lire(cl), (Entrees{{1, L"the dog!"}, {2, L"the dog!"}}));
  CTStringPL clCopie(cl);
  CTStringPL clAffecte;
  clAffecte = cl;
  EXPECT_TRUE(clCopie == cl);
  EXPECT_TRUE(clAffecte == cl);
  EXPECT_EQ(clAffecte.eGetLangueEnCours(), LANGUE_FRANCAIS);
  // Two texts of 8 characters at 4 bytes each, plus 8 more bytes per entry, after a header of 8: 8
  // + 2 * 40 = 88.
  EXPECT_EQ(cl.dwGetTailleSerialise(), 8u + (4 * 8 + 8) * 2);
  cl.SupprimeTouteLangue();
  EXPECT_EQ(cl.nGetNbLangue(), 0);
  EXPECT_EQ(cl.eGetLangueEnCours(), LANGUE_AUCUNE);
}

TEST(CTStringPL, SerialisedFormRoundTrips) {
  CTStringPL cl;
  cl.SetLibelleDeLangue(L"\u00e9t\u00e9", LANGUE_FRANCAIS);
  cl.SetLibelleDeLangue(L"\u043b\u0435\u0442\u043e", LANGUE_RUSSE);
  // Makes Russian, the second entry, current, so that the round trip shows the current language is
  // stored and not simply taken from the first entry.
  cl.ChangeLangue(LANGUE_RUSSE, nullptr);
  for (auto eMode : {CVJBuffer::MTS_UTF8_MARQUE, CVJBuffer::MTS_ANSI, CVJBuffer::MTS_UTF8_MARQUE_VIDE,
                     CVJBuffer::MTS_UTF8}) {
    CVJBuffer clBuffer;
    ASSERT_TRUE(cl.bSerialise(clBuffer, eMode));
    clBuffer.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    // The target starts with an entry of its own to show that loading replaces the content instead
    // of adding to it.
    CTStringPL clLu(L"099old");
    ASSERT_TRUE(clLu.bDeserialise(clBuffer, nullptr, eMode)) << eMode;
    EXPECT_EQ(Lire(clLu), Lire(cl)) << eMode;
    EXPECT_EQ(clLu.eGetLangueEnCours(), LANGUE_RUSSE);
    // Nothing may be left unread: a record that follows in the same buffer would otherwise be read
    // from the wrong place.
    EXPECT_EQ(clBuffer.dwGetReste(), 0u);
  }
  // Mode 2 stores each text in its language's code page.
  CVJBuffer clAnsi;
  ASSERT_TRUE(cl.bSerialise(clAnsi, CVJBuffer::MTS_ANSI));
  // The current language comes first, then the number of entries, then for each entry its language
  // and its text closed by a zero byte.
  const std::vector<u8> attendu = {16, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 0xE9, 't', 0xE9, 0,
                                   16, 0, 0, 0, 0xEB, 0xE5, 0xF2, 0xEE, 0};
  EXPECT_EQ(std::vector<u8>(clAnsi.pGetBuffer(), clAnsi.pGetBuffer() + clAnsi.dwGetSize()), attendu);
}

TEST(CTStringPL, DeserialiseAsksTheMachineForTheCodePage) {
  CTStringPL cl;
  cl.SetLibelleDeLangue(L"\u00e9", LANGUE_FRANCAIS);
  CVJBuffer clBuffer;
  ASSERT_TRUE(cl.bSerialise(clBuffer, CVJBuffer::MTS_ANSI));

  // The project declares French with the Cyrillic alphabet: byte E9 is then
  // read in code page 1251.
  CFakeVM clVM;
  // 204 is the character set that the fixed table gives for Russian (16). Declared here for
  // French, it overrides the usual choice of code page when the text is read.
  clVM.m_tabLangues.emplace(1, CFakeInfoLangue(204));
  clBuffer.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CTStringPL clLu;
  ASSERT_TRUE(clLu.bDeserialise(clBuffer, &clVM, nullptr, CVJBuffer::MTS_ANSI));
  EXPECT_STREQ(clLu.pszRecupLibelleDeLangue(LANGUE_FRANCAIS), L"\u0439");
  // One access to the language's data and one release: the reference taken during loading is given
  // back.
  EXPECT_EQ(clVM.m_tabLangues.at(1).m_nDonnees, 1);
  EXPECT_EQ(clVM.m_tabLangues.at(1).m_nReleases, 1);

  // A language the project lacks stops the reading.
  CFakeVM clSans;
  clBuffer.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  // clLu still held the French entry of the previous read. The count of 0 afterwards shows that
  // the old entries are cleared even when loading fails.
  EXPECT_FALSE(clLu.bDeserialise(clBuffer, &clSans, CVJBuffer::MTS_ANSI));
  EXPECT_EQ(clLu.nGetNbLangue(), 0);
}

TEST(CTStringPL, DamagedSerialisedFormsFail) {
  struct Cas {
    const char* pszNom;
    std::vector<u8> octets;
    size_t nEntrees;
  };
  // A failed load keeps the entries read completely before the damage. In the second case one
  // entry with an empty text is read before the data runs out, so one remains. Callers must
  // therefore look at the return value and not at the count.
  const Cas cas[] = {
      {"cut in the count", {1, 0, 0, 0, 2, 0}, 0},
      {"count beyond the data", {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 1, 0, 0, 0, 0}, 1},
      {"language cut short", {1, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 0, 2, 0}, 1},
      // The text of the one entry cut in its marked form: before, the
      // refused string was ignored and the entry added, the record loaded.
      {"text cut short", {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xCE, 0x88, 0xF1, 16, 0, 0, 0, 'a', 0}, 0},
  };
  for (const Cas& c : cas) {
    CVJBuffer cl;
    cl.Set(c.octets.data(), static_cast<unsigned long>(c.octets.size()));
    cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    CTStringPL clLu;
    EXPECT_FALSE(clLu.bDeserialise(cl, nullptr, CVJBuffer::MTS_UTF8_MARQUE)) << c.pszNom;
    EXPECT_EQ(static_cast<size_t>(clLu.nGetNbLangue()), c.nEntrees) << c.pszNom;
    // The automatic mode refuses each of them as well.
    CVJBuffer clAuto;
    // A second buffer is filled because the first read has moved the position of the other one.
    // Only the refusal is checked in this mode, not what remains loaded.
    clAuto.Set(c.octets.data(), static_cast<unsigned long>(c.octets.size()));
    clAuto.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    CTStringPL clAutoLu;
    EXPECT_FALSE(clAutoLu.bDeserialise(clAuto, nullptr, CVJBuffer::MTS_LECTURE)) << c.pszNom;
  }
}

// A subclass whose hooks give entries of its own type, or none.
class CTStringPLHook : public CTStringPL {
 public:
  struct CEntree : CTStringML {
    using CTStringML::CTStringML;
  };
  int m_nAllocs = 0;
  bool m_bRefuse = false;

 protected:
  // Called once per entry to be created. A null result means that no entry is added, and the
  // counter shows which operations come through here.
  CTStringML* __AllocLangue(eLANGUE e) override {
    ++m_nAllocs;
    return m_bRefuse ? nullptr : new CEntree(e);
  }
};

TEST(CTStringPL, AllocationHooks) {
  CTStringPLHook cl;
  cl.AjouteLangue(LANGUE_FRANCAIS);
  cl.ChangeLangue(LANGUE_ANGLAIS, L"x");
  // Both AjouteLangue and ChangeLangue must create their entries through the hook, hence two
  // calls.
  EXPECT_EQ(cl.m_nAllocs, 2);
  EXPECT_NE(dynamic_cast<CTStringPLHook::CEntree*>(cl.pclGetLangue(0)), nullptr);

  CTStringPL clSource(L"001a|002b");
  CVJBuffer clBuffer;
  ASSERT_TRUE(clSource.bSerialise(clBuffer, CVJBuffer::MTS_UTF8_MARQUE));
  // A marker byte after the record. Reading it back at the end proves that exactly the record was
  // consumed.
  clBuffer << u8{0x7E};
  clBuffer.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  cl.m_bRefuse = true;
  // Refused entries do not make the loading fail. Their texts still have to be read past, or the
  // position would stop inside the record.
  ASSERT_TRUE(cl.bDeserialise(clBuffer, nullptr, CVJBuffer::MTS_UTF8_MARQUE));
  EXPECT_EQ(cl.nGetNbLangue(), 0);  // no entry: the texts were skipped
  u8 by = 0;
  clBuffer >> by;
  EXPECT_EQ(by, 0x7E);
}

// ---------------------------------------------------------------------------
// Lookups with fallback to the preferred languages

CTStringPL Chaine(const Entrees& entrees) {
  CTStringPL cl;
  // The last language given becomes the current one. A language given twice would keep its first
  // text, as ChangeLangue does not overwrite.
  for (const auto& [e, s] : entrees) cl.ChangeLangue(static_cast<eLANGUE>(e), s.c_str());
  return cl;
}

void Liste(CListeLangue& cl, std::initializer_list<int> langues) {
  // Uses the form that needs no catalogue. The labels are absent and the last argument is the same
  // for all, as these tests depend only on the languages and their order.
  for (int e : langues) cl.AjoutLangue(nullptr, static_cast<eLANGUE>(e), 0);
}

TEST(CTStringPLPrefere, TheTable) {
  struct Cas {
    int e;
    std::vector<u32> ligne;
  };
  const Cas cas[] = {{0, {0, 0, 0, 0, 0}},  {1, {2, 4, 0, 0, 0}},   {2, {4, 0, 0, 0, 0}},  {3, {2, 4, 0, 0, 0}},
                     {4, {2, 0, 0, 0, 0}},  {6, {1, 4, 2, 0, 0}},   {14, {15, 2, 4, 0, 0}}, {15, {14, 2, 4, 0, 0}},
                     {34, {35, 2, 4, 0, 0}}, {35, {34, 2, 4, 0, 0}}, {57, {8, 2, 4, 0, 0}}, {65, {2, 4, 0, 0, 0}}};
  for (const Cas& c : cas) {
    // A row holds five numbers, so the range is copied whole, with its closing zeros, and compared
    // with the expected row.
    EXPECT_EQ(std::vector<u32>(geTabLanguePreferee[c.e], geTabLanguePreferee[c.e] + 5), c.ligne) << c.e;
  }
  EXPECT_EQ(CTStringPL::s_nGetSystemNation(), 0);
}

TEST(CTStringPLPrefere, LanguageOrItsFallback) {
  // English is at index 0 and French at index 1, the reverse of their numbers, so a result that
  // mixed up index and language would show.
  const CTStringPL cl = Chaine({{2, L"Hello"}, {1, L"Bonjour"}});
  struct Cas {
    int e;
    int nIndice;
    const wchar_t* psz;
  };
  const Cas cas[] = {
      {1, 1, L"Bonjour"}, {4, 0, L"Hello"},  // 4 falls back to 2
      {14, 0, L"Hello"},                     // none of 15; then 2
      {6, 1, L"Bonjour"},                    // French (Canada) to French
      {0, -1, L""},     {70, -1, L""},      // no row
  };
  for (const Cas& c : cas) {
    const eLANGUE e = static_cast<eLANGUE>(c.e);
    EXPECT_EQ(cl._nIndiceLanguePrefere(e), c.nIndice) << c.e;
    EXPECT_EQ(std::wstring(cl.pszRecupLibelleDeLangueOuPrefere(e)), c.psz) << c.e;
    EXPECT_EQ(cl.pczGetChaineLangueOuPrefere(e), c.nIndice < 0 ? nullptr : cl.pclGetLangue(c.nIndice)) << c.e;
  }
  // An entry is taken whatever its text.
  const CTStringPL vide = Chaine({{2, L""}, {4, L"US"}});
  // For French the row gives 2 before 4. Entry 2 is present, so the search ends there although its
  // text is empty. Callers who need a visible text must use the lookups for non-empty texts.
  EXPECT_EQ(std::wstring(vide.pszRecupLibelleDeLangueOuPrefere(LANGUE_FRANCAIS)), L"");
}

TEST(CTStringPLPrefere, FirstNonEmptyText) {
  CTStringPL cl = Chaine({{3, L"Hallo"}, {1, L""}, {2, L"Hello"}});
  eLANGUE eTrouvee = LANGUE_AUCUNE;
  // French has an entry, but an empty one, so the search moves on to 2 and reports that language
  // through the pointer.
  EXPECT_EQ(std::wstring(cl.pszRecupLibelleNonVide(&eTrouvee, LANGUE_FRANCAIS)), L"Hello");  // 1 empty: 2
  EXPECT_EQ(eTrouvee, LANGUE_ANGLAIS);
  EXPECT_EQ(cl._nIndiceLangueLibelleNonVide(LANGUE_FRANCAIS), 2);
  // Without a requested language there is no row to follow, so the first entry with a text wins:
  // index 0, German.
  EXPECT_EQ(std::wstring(cl.pszRecupLibelleNonVide(&eTrouvee, LANGUE_AUCUNE)), L"Hallo");  // entry order
  EXPECT_EQ(eTrouvee, LANGUE_ALLEMAND);
  // Neither 8 nor its row has a text: the entries in their order.
  EXPECT_EQ(cl._nIndiceLangueLibelleNonVide(LANGUE_ESPAGNOL), 2);
  const CTStringPL vide = Chaine({{1, L""}, {2, L""}});
  EXPECT_EQ(vide._nIndiceLangueLibelleNonVide(LANGUE_FRANCAIS), -1);
  EXPECT_EQ(vide.pszRecupLibelleNonVide(nullptr, LANGUE_AUCUNE), nullptr);
}

TEST(CTStringPLPrefere, RemovingEmptyTexts) {
  CTStringPL cl = Chaine({{1, L""}, {2, L"b"}, {3, L""}});
  cl.ChangeLangue(LANGUE_ALLEMAND, nullptr);
  cl.SupprimeTouteLangueLibelleVide();
  // Both empty entries go, the one at the front as well as the one at the end, so the removal must
  // not skip an entry when the indices shift.
  EXPECT_EQ(Lire(cl), (Entrees{{2, L"b"}}));
  EXPECT_EQ(cl.eGetLangueEnCours(), LANGUE_AUCUNE);
}

TEST(CTStringPLPrefere, SynchronisingWithALanguageList) {
  struct Cas {
    Entrees avant;
    std::initializer_list<int> liste;
    Entrees apres;
  };
  // In the third case 6 takes "B" from 1, the first language of its row. The row of 14 names 15, 2
  // and 4, none of them present, so it stays empty even though 1 has a text. An empty list removes
  // all entries.
  const Cas cas[] = {
      {{{2, L"A"}, {3, L"C"}}, {4, 2}, {{4, L"A"}, {2, L"A"}}},
      {{{2, L"A"}, {1, L"B"}}, {4, 1}, {{4, L""}, {1, L"B"}}},  // 2 goes first
      {{{1, L"B"}}, {6, 14, 1}, {{6, L"B"}, {14, L""}, {1, L"B"}}},
      {{{1, L"B"}, {2, L"A"}}, {}, {}},
  };
  for (const Cas& c : cas) {
    CTStringPL cl = Chaine(c.avant);
    CListeLangue liste;
    Liste(liste, c.liste);
    EXPECT_TRUE(cl.SynchronisePrefere(&liste));
    EXPECT_EQ(Lire(cl), c.apres);
  }
}

}  // namespace
}  // namespace vj
