// The lookups of multi-language strings that fall back to preferred
// languages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "util/strings/CListeLangue.h"
#include "util/strings/CTStringPL.h"

namespace vj {
namespace {

using Entrees = std::vector<std::pair<int, std::wstring>>;

// Flattens the entries in index order into pairs of language number and text, so one comparison
// checks order, languages and texts together. The texts are copied into std::wstring, so the
// result outlives later changes to cl.
Entrees Lire(const CTStringPL& cl) {
  Entrees v;
  for (int i = 0; i < cl.nGetNbLangue(); ++i) {
    v.emplace_back(cl.pclGetLangue(i)->eGetLangue(), cl.pclGetLangue(i)->pszGet());
  }
  return v;
}

// Entries come out in the given order and the last one ends up as the current language, since
// ChangeLangue also switches to the language it adds.
CTStringPL Chaine(const Entrees& entrees) {
  CTStringPL cl;
  for (const auto& [e, s] : entrees) cl.ChangeLangue(static_cast<eLANGUE>(e), s.c_str());
  return cl;
}

// The three-argument AjoutLangue records the language even without a label.
void Liste(CListeLangue& cl, std::initializer_list<int> langues) {
  for (int e : langues) cl.AjoutLangue(nullptr, static_cast<eLANGUE>(e), 0);
}

TEST(CTStringPLPrefere, TheTable) {
  struct Cas {
    int e;
    std::vector<u32> ligne;
  };
  // Each row lists the languages to try, in order, with zeros filling the unused places: for 6 the
  // search goes to 1, then 4, then 2.
  const Cas cas[] = {{0, {0, 0, 0, 0, 0}},  {1, {2, 4, 0, 0, 0}},   {2, {4, 0, 0, 0, 0}},  {3, {2, 4, 0, 0, 0}},
                     {4, {2, 0, 0, 0, 0}},  {6, {1, 4, 2, 0, 0}},   {14, {15, 2, 4, 0, 0}}, {15, {14, 2, 4, 0, 0}},
                     {34, {35, 2, 4, 0, 0}}, {35, {34, 2, 4, 0, 0}}, {57, {8, 2, 4, 0, 0}}, {65, {2, 4, 0, 0, 0}}};
  for (const Cas& c : cas) {
    EXPECT_EQ(std::vector<u32>(geTabLanguePreferee[c.e], geTabLanguePreferee[c.e] + 5), c.ligne) << c.e;
  }
  EXPECT_EQ(CTStringPL::s_nGetSystemNation(), 0);
}

TEST(CTStringPLPrefere, LanguageOrItsFallback) {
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
  // Row 1 begins with 2, and entry 2 exists, so its empty text is returned and the "US" of entry 4
  // is not reached.
  EXPECT_EQ(std::wstring(vide.pszRecupLibelleDeLangueOuPrefere(LANGUE_FRANCAIS)), L"");
}

TEST(CTStringPLPrefere, FirstNonEmptyText) {
  // Indices here are 0 for language 3, 1 for language 1 and 2 for language 2.
  CTStringPL cl = Chaine({{3, L"Hallo"}, {1, L""}, {2, L"Hello"}});
  eLANGUE eTrouvee = LANGUE_AUCUNE;
  EXPECT_EQ(std::wstring(cl.pszRecupLibelleNonVide(&eTrouvee, LANGUE_FRANCAIS)), L"Hello");  // 1 empty: 2
  EXPECT_EQ(eTrouvee, LANGUE_ANGLAIS);
  EXPECT_EQ(cl._nIndiceLangueLibelleNonVide(LANGUE_FRANCAIS), 2);
  EXPECT_EQ(std::wstring(cl.pszRecupLibelleNonVide(&eTrouvee, LANGUE_AUCUNE)), L"Hallo");  // entry order
  EXPECT_EQ(eTrouvee, LANGUE_ALLEMAND);
  // Neither 8 nor its row has a text: the entries in their order.
  EXPECT_EQ(cl._nIndiceLangueLibelleNonVide(LANGUE_ESPAGNOL), 2);
  const CTStringPL vide = Chaine({{1, L""}, {2, L""}});
  EXPECT_EQ(vide._nIndiceLangueLibelleNonVide(LANGUE_FRANCAIS), -1);
  // The pointer that receives the language may be null. When no entry has a text the result is a
  // null pointer, not an empty string, so callers must test it.
  EXPECT_EQ(vide.pszRecupLibelleNonVide(nullptr, LANGUE_AUCUNE), nullptr);
}

TEST(CTStringPLPrefere, RemovingEmptyTexts) {
  CTStringPL cl = Chaine({{1, L""}, {2, L"b"}, {3, L""}});
  cl.ChangeLangue(LANGUE_ALLEMAND, nullptr);
  cl.SupprimeTouteLangueLibelleVide();
  EXPECT_EQ(Lire(cl), (Entrees{{2, L"b"}}));
  // The current language was 3, whose entry has just been removed for being empty, so no language
  // is current any more.
  EXPECT_EQ(cl.eGetLangueEnCours(), LANGUE_AUCUNE);
}

TEST(CTStringPLPrefere, SynchronisingWithALanguageList) {
  struct Cas {
    Entrees avant;
    std::initializer_list<int> liste;
    Entrees apres;
  };
  // The result follows the list's order. In the first case 4 is missing and takes "A" from 2, the
  // first language of its row, while 3 is dropped. In the second, 2 is removed before 4 is filled,
  // so 4 finds nothing to copy and stays empty.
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
