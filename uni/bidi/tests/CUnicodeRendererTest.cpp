// Bidirectional reordering against the Unicode character test file
// (Debian's unicode-data), and the renderer's own cases.
#include <gtest/gtest.h>
#include <unicode/ubidi.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/FakeStrMemAlloc.h"
#include "uni/bidi/CUnicodeRenderer.h"
#include "util/strings/CXYString.h"

namespace vj {
namespace {

constexpr const char* kFICHIER_TEST = "/usr/share/unicode/BidiCharacterTest.txt";

// A line of the test file: the text, the paragraph direction asked (0 LTR,
// 1 RTL, 2 auto), the resolved paragraph level and the visual order.
struct STCas {
  std::wstring sTexte;
  int nDirection = 0;
  int nNiveau = 0;
  std::vector<int> tabOrdre;
  int nLigne = 0;
};

bool bExplicite(wchar_t c) { return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069); }

bool bLitCas(const std::string& sLigne, STCas& st) {
  std::vector<std::string> tabChamps;
  std::stringstream ss(sLigne);
  for (std::string s; std::getline(ss, s, ';');) tabChamps.push_back(s);
  if (tabChamps.size() != 5 || tabChamps[3].find('x') != std::string::npos) return false;
  std::stringstream ssTexte(tabChamps[0]);
  for (std::string s; ssTexte >> s;) {
    const wchar_t c = static_cast<wchar_t>(std::stoul(s, nullptr, 16));
    if (bExplicite(c)) return false;
    st.sTexte.push_back(c);
  }
  st.nDirection = std::stoi(tabChamps[1]);
  st.nNiveau = std::stoi(tabChamps[2]);
  std::stringstream ssOrdre(tabChamps[4]);
  for (int n; ssOrdre >> n;) st.tabOrdre.push_back(n);
  return st.tabOrdre.size() == st.sTexte.size();
}

// The direction of a paragraph the text tells by itself (first strong
// character), as ICU finds it.
UBiDiDirection eDirectionPropre(const std::wstring& s) {
  std::u16string s16;
  for (wchar_t c : s) s16.push_back(static_cast<char16_t>(c));  // the file's texts are in the BMP
  return ubidi_getBaseDirection(s16.data(), static_cast<int32_t>(s16.size()));
}

// A few dozen lines spread over the file whose paragraph level the
// renderer's default directions give: every line of automatic direction,
// and lines of a stated direction that their first strong character agrees
// with.
std::vector<STCas> tabCasChoisis() {
  std::ifstream f(kFICHIER_TEST);
  std::vector<STCas> tab;
  int nLigne = 0;
  int nEligibles = 0;
  for (std::string s; std::getline(f, s);) {
    ++nLigne;
    if (s.empty() || s[0] == '#') continue;
    STCas st;
    st.nLigne = nLigne;
    if (!bLitCas(s, st)) continue;
    if (st.nDirection == 2) {
      tab.push_back(st);
      continue;
    }
    const UBiDiDirection e = eDirectionPropre(st.sTexte);
    const bool bAccord = e == UBIDI_NEUTRAL || (e == UBIDI_LTR) == (st.nDirection == 0);
    if (bAccord && st.nNiveau == st.nDirection && ++nEligibles % 1000 == 0) tab.push_back(st);
  }
  return tab;
}

class Renderer : public test::CTestAllocateurCompte {
 protected:
  std::wstring sReordonne(const std::wstring& s, IUnicodeRenderer::ETextDirection e, unsigned int nOptions = 0) {
    CXYString<wchar_t> cl;
    EXPECT_TRUE(m_cl.bReorderText(s.c_str(), &cl, e, nOptions, nullptr));
    return cl.bEstVide() ? std::wstring() : std::wstring(cl.pszGet(), cl.nGetLongueur());
  }
  CUnicodeRenderer m_cl;
};

TEST_F(Renderer, LinesOfTheCharacterTestFileComeOutInTheirVisualOrder) {
  const std::vector<STCas> tab = tabCasChoisis();
  ASSERT_GE(tab.size(), 40u) << kFICHIER_TEST << " (Debian's unicode-data) is needed";
  int nGauche = 0;
  int nDroite = 0;
  for (const STCas& st : tab) {
    std::wstring sAttendu;
    for (int n : st.tabOrdre) sAttendu.push_back(st.sTexte[static_cast<std::size_t>(n)]);
    const auto e = st.nNiveau == 1 ? IUnicodeRenderer::TD_DROITE_GAUCHE : IUnicodeRenderer::TD_GAUCHE_DROITE;
    EXPECT_EQ(sReordonne(st.sTexte, e), sAttendu) << "line " << st.nLigne;
    (st.nNiveau == 1 ? nDroite : nGauche)++;
    if (st.nNiveau != 0) continue;
    // The same after a long left-to-right start made of characters beyond
    // the BMP (the UTF-16 conversions both ways, and buffers on the heap):
    // in a left-to-right paragraph the start changes nothing after it.
    std::wstring sDebut;
    for (int i = 0; i < 300; ++i) sDebut += L"\U0001D400 ";
    EXPECT_EQ(sReordonne(sDebut + st.sTexte, IUnicodeRenderer::TD_GAUCHE_DROITE), sDebut + sAttendu)
        << "line " << st.nLigne;
  }
  EXPECT_GT(nGauche, 10);
  EXPECT_GT(nDroite, 10);
}

TEST_F(Renderer, AHebrewWordAndDigitsInARightToLeftParagraph) {
  EXPECT_EQ(sReordonne(L"\u05E9\u05DC\u05D5\u05DD 123", IUnicodeRenderer::TD_DROITE_GAUCHE),
            L"123 \u05DD\u05D5\u05DC\u05E9");
  for (auto e : {IUnicodeRenderer::TD_GAUCHE_DROITE, IUnicodeRenderer::TD_DROITE_GAUCHE}) {
    EXPECT_EQ(sReordonne(L"plain text, 42.", e), L"plain text, 42.");
  }
}

TEST_F(Renderer, ArabicShapingGivesPresentationForms) {
  const std::wstring s = sReordonne(L"\u0633\u0644\u0627\u0645", IUnicodeRenderer::TD_DROITE_GAUCHE,
                                    IUnicodeRenderer::kOPTION_FORMES_ARABES);
  ASSERT_FALSE(s.empty());
  for (wchar_t c : s) EXPECT_TRUE(c >= 0xFE70 && c <= 0xFEFC) << std::hex << static_cast<int>(c);
  // Without the option the letters stay as they are.
  EXPECT_EQ(sReordonne(L"\u0633\u0644", IUnicodeRenderer::TD_DROITE_GAUCHE), L"\u0644\u0633");
}

TEST_F(Renderer, EmptyNullAndBadInput) {
  CXYString<wchar_t> cl(L"old");
  EXPECT_TRUE(m_cl.bReorderText(L"", &cl, IUnicodeRenderer::TD_GAUCHE_DROITE, 0, nullptr));
  EXPECT_TRUE(cl.bEstVide());
  EXPECT_TRUE(m_cl.bReorderText(nullptr, &cl, IUnicodeRenderer::TD_DROITE_GAUCHE, 0, nullptr));
  EXPECT_FALSE(m_cl.bReorderText(L"abc", nullptr, IUnicodeRenderer::TD_GAUCHE_DROITE, 0, nullptr));
  const wchar_t szMauvais[] = {L'a', static_cast<wchar_t>(0xDC00), static_cast<wchar_t>(0x7FFFFFFF), 0};
  EXPECT_EQ(sReordonne(szMauvais, IUnicodeRenderer::TD_GAUCHE_DROITE), L"a\uFFFD\uFFFD");
  EXPECT_EQ(m_cl.nGetDllNum(), 59);
  EXPECT_EQ(m_cl.Release(), 0);
}

}  // namespace
}  // namespace vj
