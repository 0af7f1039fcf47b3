// String built-ins: the search primitives and the search built-ins over one
// table of cases, the walks of PositionOccurrence and their records, the
// comparisons, and extraction by position with its errors and markers.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "util/errors/CXError.h"
#include "util/strings/StringChar.h"
#include "util/strings/StringCompare.h"
#include "util/strings/StringCompareOptions.h"
#include "vm/builtins/tests/ComposanteVMTest.h"
#include "vm/builtins/tests/VuesTexte.h"
#include "vm/Source/CPourToutChaine.h"
#include "vm/startup/CMainVM.h"

namespace vj {
namespace {

using ComposanteVM = test::ComposanteVM;
using test::sTexte;

constexpr int kPREMIER = static_cast<int>(0x80000000u);
constexpr int kSUIVANT = static_cast<int>(0x80000001u);
constexpr int kPRECEDENT = static_cast<int>(0x80000002u);
constexpr int kDERNIER = static_cast<int>(0x80000003u);

class Chaine : public ComposanteVM {
 protected:
  unsigned int nErreur() const { return m_pcl->pclGetError()->nGetUserErrorCode(); }
  std::wstring sMessage() const { return m_pcl->pclGetError()->pszGetUserMessage(); }
  void SetModeTolerant(bool b) { gpclMainVM->SetModeExecution(b ? 1u : 0u); }
  test::CVuesTexte v;
};

TEST_F(Chaine, SearchTable) {
  const STManipAUB* banana = v.W(L"banana");
  struct STCas {
    const char* pszCas;
    i32 nObtenu;
    i32 nAttendu;
  };
  int nIndice = -7;
  auto Tab = [&](std::initializer_list<const STManipAUB*> l) { return *v.Liste(l); };
  const STCas tab[] = {
      {"a from the end, start 0", m_pcl->Position(banana, v.W(L"a"), 0, 1), 6},
      {"a from the end, start 5", m_pcl->Position(banana, v.W(L"a"), 5, 1), 4},
      {"an from the end, start 2: begins at 2", m_pcl->Position(banana, v.W(L"an"), 2, 1), 2},
      {"list an from the end, start 2: must end by 2",
       m_pcl->__nPositionTab(banana, 2, 1, Tab({v.W(L"an")}), nIndice), 0},
      {"list ba from the end, start 2", m_pcl->__nPositionTab(banana, 2, 1, Tab({v.W(L"ba")}), nIndice), 1},
      {"list a/an/ana", m_pcl->__nPositionTab(banana, 1, 0, Tab({v.W(L"a"), v.W(L"an"), v.W(L"ana")}), nIndice), 2},
      {"  its index", nIndice, 2},
      {"list an/na", m_pcl->__nPositionTab(banana, 1, 0, Tab({v.W(L"an"), v.W(L"na")}), nIndice), 2},
      {"  its index", nIndice, 0},
      {"list na/an", m_pcl->__nPositionTab(banana, 1, 0, Tab({v.W(L"na"), v.W(L"an")}), nIndice), 2},
      {"  its index", nIndice, 1},
      {"whole word: an not in banana", m_pcl->Position(banana, v.W(L"an"), 1, 2), 0},
      {"whole word: an in b an a", m_pcl->Position(v.W(L"b an a"), v.W(L"an"), 1, 2), 3},
      {"soft: E in cafe with an accent", m_pcl->Position(v.W(L"caf\u00e9"), v.W(L"E"), 1, 4), 4},
      {"empty searched text", m_pcl->Position(banana, v.W(L""), 1, 0), 0},
      {"list of empty texts", m_pcl->Position(banana, v.Liste({v.W(L""), v.W(L"")}), 1, 0), 0},
      {"start past the text forwards", m_pcl->Position(banana, v.W(L"a"), 7, 0), 0},
      {"start past the text backwards: the last character", m_pcl->Position(banana, v.W(L"a"), 9, 1), 6},
      {"list, start past the text backwards", m_pcl->Position(banana, v.Liste({v.W(L"a")}), 9, 1), 0},
      {"Unicode text, ANSI searched", m_pcl->Position(v.W(L"caf\u00e9"), v.A("\xE9"), 1, 0), 4},
      {"ANSI text, buffer searched", m_pcl->Position(v.A("abc"), v.B("c"), 1, 0), 3},
      {"two buffers", m_pcl->Position(v.B(std::string("a\0b", 3)), v.B("b"), 1, 0), 3},
      {"PositionOccurrence aa in aaaa, rank 2 (overlapping)",
       m_pcl->PositionOccurrence(v.W(L"aaaa"), v.W(L"aa"), 2, 0), 2},
      {"  the list form", m_pcl->PositionOccurrence(v.W(L"aaaa"), v.Liste({v.W(L"aa")}), 2, 0), 3},
      {"  rank 0", m_pcl->PositionOccurrence(v.W(L"aaaa"), v.W(L"aa"), 0, 0), 0},
      {"  from the end, rank 2", m_pcl->PositionOccurrence(banana, v.W(L"a"), 2, 1), 4},
      {"ChaineOccurrence aa in aaaa", m_pcl->ChaineOccurrence(v.W(L"aaaa"), v.W(L"aa"), 0), 3},
      {"  the list form", m_pcl->ChaineOccurrence(v.W(L"aaaa"), v.Liste({v.W(L"aa")}), 0), 2},
      {"  from the end counts the same", m_pcl->ChaineOccurrence(banana, v.W(L"a"), 1), 3},
      {"Contient with an empty list", static_cast<i32>(m_pcl->Contient(banana, v.Liste({}), 0)), 0},
      {"Contient nan", static_cast<i32>(m_pcl->Contient(banana, v.Liste({v.W(L"x"), v.W(L"nan")}), 0)), 1},
      {"Contient from the end: only what ends at 1", static_cast<i32>(m_pcl->Contient(banana, v.Liste({v.W(L"nan")}), 1)), 0},
      {"ChaineCommencePar Hello he 16", m_pcl->ChaineCommencePar(v.W(L"Hello"), v.W(L"he"), 16), 2},
      {"ChaineCommencePar Hello he", m_pcl->ChaineCommencePar(v.W(L"Hello"), v.W(L"he"), 0), 0},
      {"ChaineCommencePar blanks Hello, Hel, 1", m_pcl->ChaineCommencePar(v.W(L"  Hello"), v.W(L"Hel"), 1), 5},
      {"ChaineCommencePar list: the greatest",
       m_pcl->ChaineCommencePar(v.W(L"Hello"), v.Liste({v.W(L"H"), v.W(L"Hel"), v.W(L"x")}), 0), 3},
      {"ChaineCommencePar empty prefix", m_pcl->ChaineCommencePar(v.W(L"Hello"), v.W(L""), 0), 0},
      {"ChaineFinitPar file.txt .TXT 16", m_pcl->ChaineFinitPar(v.W(L"file.txt"), v.W(L".TXT"), 16), 4},
      {"ChaineFinitPar ANSI", m_pcl->ChaineFinitPar(v.A("file.txt"), v.A("txt"), 0), 3},
      {"TailleCommune abcd abxy", m_pcl->TailleCommune(v.W(L"abcd"), v.W(L"abxy"), 0), 2},
      {"TailleCommune xyz abz from the end", m_pcl->TailleCommune(v.W(L"xyz"), v.W(L"abz"), 1), 1},
      {"TailleCommune the big cat / dog, 2", m_pcl->TailleCommune(v.W(L"the big cat"), v.W(L"the big dog"), 2), 7},
      {"TailleCommune the big / the big dog, 2", m_pcl->TailleCommune(v.W(L"the big"), v.W(L"the big dog"), 2), 7},
      {"TailleCommune soft", m_pcl->TailleCommune(v.W(L"\u00c9t\u00e9"), v.W(L"ete"), 4), 3},
      {"TailleCommune buffer drops whole words", m_pcl->TailleCommune(v.B("the big cat"), v.B("the big dog"), 2), 8},
      {"ChaineCompare abc abd", m_pcl->ChaineCompare(v.W(L"abc"), v.W(L"abd"), 0), -1},
      {"ChaineCompare ab abc", m_pcl->ChaineCompare(v.W(L"ab"), v.W(L"abc"), 0), -1},
      {"ChaineCompare ABC abc 16", m_pcl->ChaineCompare(v.W(L"ABC"), v.A("abc"), 16), 0},
      {"not a text", m_pcl->Position(v.Autre(), v.W(L"a"), 1, 0), 0},
      {"the walk key of a", static_cast<i32>(CComposanteVM::s_nCleParcoursChaine(L"a", 1)), 177670},
      {"  the same in 8 bits", static_cast<i32>(CComposanteVM::s_nCleParcoursChaine("a", 1)), 177670},
  };
  for (const STCas& c : tab) EXPECT_EQ(c.nObtenu, c.nAttendu) << c.pszCas;
  EXPECT_EQ(nErreur(), 0u);
}

// Prefixes and suffixes of texts trimmed of their white space (option 1
// alone): the first length k from the prefix's own on whose k units trim to
// the trimmed prefix, found in one pass; over a text of 1,000,000 units, a
// comparison for each k would take hours.
TEST_F(Chaine, TrimmedPrefixesAndSuffixesInOnePass) {
  const std::wstring sBlancs(999998, L' ');
  const STManipAUB* pstA = v.W(std::wstring(1000000, L'a'));
  const STManipAUB* pstBlancsAb = v.W(sBlancs + L"ab");
  const STManipAUB* pstAbBlancs = v.W(L"ab" + sBlancs);
  const STManipAUB* pstXBlancsA = v.A("x" + std::string(999999, ' '));
  struct STCas {
    const char* pszCas;
    i32 nObtenu;
    i32 nAttendu;
  };
  const STCas tab[] = {
      {"long: no such start", m_pcl->ChaineCommencePar(pstA, v.W(L"ab"), 1), 0},
      {"long: no such end", m_pcl->ChaineFinitPar(pstA, v.W(L"ba"), 1), 0},
      {"long: the start after the blanks", m_pcl->ChaineCommencePar(pstBlancsAb, v.W(L"ab"), 1), 1000000},
      {"long: the end before the blanks", m_pcl->ChaineFinitPar(pstAbBlancs, v.W(L"ab"), 1), 1000000},
      {"long: the end of a start", m_pcl->ChaineFinitPar(pstBlancsAb, v.W(L"\tab "), 1), 4},
      {"long ANSI: x and a blank", m_pcl->ChaineCommencePar(pstXBlancsA, v.A("x "), 1), 2},
      {"blanks around the prefix", m_pcl->ChaineCommencePar(v.W(L"  Hel   x"), v.W(L" Hel  "), 1), 6},
      {"  that cannot end where the text goes on", m_pcl->ChaineCommencePar(v.W(L"  Hello"), v.W(L"  Hel  "), 1), 0},
      {"a prefix of blanks: blanks start the text", m_pcl->ChaineCommencePar(v.W(L"   x"), v.W(L"  "), 1), 2},
      {"  or not", m_pcl->ChaineCommencePar(v.W(L"x   "), v.W(L"  "), 1), 0},
      {"a suffix after blanks", m_pcl->ChaineFinitPar(v.W(L"file.txt  "), v.W(L"txt"), 1), 5},
      {"an ANSI suffix", m_pcl->ChaineFinitPar(v.A("a\xE9\t"), v.A("\xE9"), 1), 2},
      {"a bit without effect keeps the road", m_pcl->ChaineCommencePar(v.W(L" ab"), v.W(L"ab"), 1 | 0x200), 3},
      {"a mapping takes the comparisons", m_pcl->ChaineCommencePar(v.W(L" Ab"), v.W(L"ab"), 1 | 16), 3},
  };
  for (const STCas& c : tab) EXPECT_EQ(c.nObtenu, c.nAttendu) << c.pszCas;
}

// Prefixes and suffixes under the mappings (2 punctuation and blanks, 4
// accents, 16 and 32 case, 64 lower case, 0x100 blanks, alone and with
// trimming): the first length from the prefix's own whose units compare
// equal, in units of the text. Known answers, a text of 1,000,000 units
// (one comparison for each length would take hours), and every short text
// of a small alphabet against the rule's own loop.
TEST_F(Chaine, MappedPrefixesAndSuffixesWithoutOneComparisonPerLength) {
  struct STCas {
    const char* pszCas;
    i32 nObtenu;
    i32 nAttendu;
  };
  auto nRegle = [](const std::wstring& t, const std::wstring& c, int nOptions, bool bFin) {
    const int n = static_cast<int>(t.size());
    const int m = static_cast<int>(c.size());
    if (m == 0 || m > n) return 0;
    for (int k = m; k <= n; ++k) {
      const wchar_t* p = bFin ? t.data() + (n - k) : t.data();
      if (STR_ChaineCompareW(p, k, c.data(), m, nOptions) == 0) return k;
    }
    return 0;
  };
  const std::wstring sBlancs(999998, L' ');
  const std::wstring sPoints(999998, L'.');
  const STManipAUB* pstBlancs = v.W(L"a" + sBlancs + L"b");
  const STManipAUB* pstPoints = v.W(L"A" + sPoints + L"B!");
  const STManipAUB* pstPointsA = v.A("a" + std::string(999998, ',') + "b");
  const STCas tab[] = {
      {"2: punctuation dropped", m_pcl->ChaineCommencePar(v.W(L"a.b-c d"), v.W(L"abc"), 2), 5},
      {"2: the suffix", m_pcl->ChaineFinitPar(v.W(L"x, y. z!"), v.W(L"yz"), 2), 5},
      {"2: no such start", m_pcl->ChaineCommencePar(v.W(L"a.x.b"), v.W(L"ab"), 2), 0},
      {"2: the prefix's own punctuation", m_pcl->ChaineCommencePar(v.W(L"ab..c"), v.W(L"a.b"), 2), 3},
      {"0x100: blanks dropped", m_pcl->ChaineCommencePar(v.W(L"a b\tc"), v.W(L"abc"), 0x100), 5},
      {"0x100: punctuation kept", m_pcl->ChaineCommencePar(v.W(L"a.b"), v.W(L"ab"), 0x100), 0},
      {"0x100: the suffix", m_pcl->ChaineFinitPar(v.W(L"xa b "), v.W(L"ab"), 0x100), 4},
      {"0x100 and 16", m_pcl->ChaineCommencePar(v.W(L"A B c"), v.W(L"ab"), 0x100 | 16), 3},
      {"2 and 4", m_pcl->ChaineCommencePar(v.W(L"\u00c9-t\u00e9!x"), v.W(L"Ete"), 2 | 4 | 16), 4},
      {"2 and 32", m_pcl->ChaineFinitPar(v.W(L"Hello, World"), v.W(L"oworld"), 2 | 32), 8},
      {"2 and 64", m_pcl->ChaineCommencePar(v.W(L"H.E.L.L.O"), v.W(L"hel"), 2 | 64), 5},
      {"2 and 1", m_pcl->ChaineCommencePar(v.W(L"  a.b  c"), v.W(L" ab "), 2 | 1), 5},
      {"4 alone: one length", m_pcl->ChaineCommencePar(v.W(L"\u00e9t\u00e9"), v.W(L"et"), 4), 2},
      {"16 alone: one length", m_pcl->ChaineFinitPar(v.W(L"abCD"), v.W(L"cd"), 16), 2},
      {"ANSI 2 and 16", m_pcl->ChaineCommencePar(v.A("A;b,C"), v.A("abc"), 2 | 16), 5},
      {"ANSI 0x100 suffix", m_pcl->ChaineFinitPar(v.A("x y z"), v.A("yz"), 0x100), 3},
      {"long 0x100: the whole text", m_pcl->ChaineCommencePar(pstBlancs, v.W(L"ab"), 0x100), 1000000},
      {"long 0x100: the end", m_pcl->ChaineFinitPar(pstBlancs, v.W(L"ab"), 0x100), 1000000},
      {"long 0x100: no such start", m_pcl->ChaineCommencePar(pstBlancs, v.W(L"ac"), 0x100), 0},
      {"long 2 and 16: up to the B", m_pcl->ChaineCommencePar(pstPoints, v.W(L"ab"), 2 | 16), 1000000},
      {"long 2: the end", m_pcl->ChaineFinitPar(pstPoints, v.W(L"AB"), 2), 1000001},
      {"long ANSI 2", m_pcl->ChaineCommencePar(pstPointsA, v.A("ab"), 2), 1000000},
      {"long, marks after the answer", m_pcl->ChaineCommencePar(v.W(L"a.b" + std::wstring(999997, L'\u0301')),
                                                               v.W(L"ab"), 2 | 4), 3},
      {"long, a zero unit after the answer", m_pcl->ChaineFinitPar(v.W(std::wstring(999997, L'\0') + L"a b"),
                                                                  v.W(L"ab"), 0x100), 3},
  };
  for (const STCas& c : tab) EXPECT_EQ(c.nObtenu, c.nAttendu) << c.pszCas;
  // Wide texts with marks from U+0300 and accents ignored take the rule's
  // loop, as do the lexical and numeric-aware orders.
  for (const wchar_t* psz : {L"e\u0301.t\u00e9", L"\u00e9\u0301 t", L"E.T\u0300"}) {
    for (const int nOptions : {2 | 4, 4 | 0x100 | 16, 2 | 8, 0x100 | 0x80}) {
      EXPECT_EQ(m_pcl->ChaineCommencePar(v.W(psz), v.W(L"et"), nOptions), nRegle(psz, L"et", nOptions, false))
          << testing::PrintToString(std::wstring(psz)) << " " << nOptions;
      EXPECT_EQ(m_pcl->ChaineFinitPar(v.W(psz), v.W(L"t\u00e9"), nOptions), nRegle(psz, L"t\u00e9", nOptions, true))
          << testing::PrintToString(std::wstring(psz)) << " " << nOptions;
    }
  }

  // Every text of up to 5 units of a small alphabet, against the rule.
  const wchar_t kAlphabet[] = {L'a', L'A', L'\u00e9', L' ', L'.', L'b'};
  const std::wstring tabPrefixe[] = {L"a", L"ab", L"a b", L" a", L"A.", L"\u00e9b", L".", L"a  "};
  const int tabOptions[] = {2, 0x100, 2 | 16, 0x100 | 4, 2 | 64, 1 | 2, 1 | 0x100 | 32, 2 | 4 | 16};
  int nCas = 0;
  for (int nLongueur = 1; nLongueur <= 5; ++nLongueur) {
    int nTextes = 1;
    for (int i = 0; i < nLongueur; ++i) nTextes *= 6;
    for (int nCode = 0; nCode < nTextes; ++nCode) {
      std::wstring t;
      for (int i = 0, x = nCode; i < nLongueur; ++i, x /= 6) t += kAlphabet[x % 6];
      const STManipAUB* pstTexte = v.W(t);
      for (const std::wstring& c : tabPrefixe) {
        const STManipAUB* pstPrefixe = v.W(c);
        for (const int nOptions : tabOptions) {
          ASSERT_EQ(m_pcl->ChaineCommencePar(pstTexte, pstPrefixe, nOptions), nRegle(t, c, nOptions, false))
              << testing::PrintToString(t) << " / " << testing::PrintToString(c) << " " << nOptions;
          ASSERT_EQ(m_pcl->ChaineFinitPar(pstTexte, pstPrefixe, nOptions), nRegle(t, c, nOptions, true))
              << testing::PrintToString(t) << " / " << testing::PrintToString(c) << " " << nOptions;
          ++nCas;
        }
      }
    }
  }
  EXPECT_GT(nCas, 500000);
}

// The one-text search as its rule says, candidate by candidate: the start
// (0: the direction's default, clamped from the end), exact or soft
// characters, whole words between white space or punctuation.
template <typename T>
int nPositionReference(const std::basic_string<T>& t, const std::basic_string<T>& c, int nDebut, u32 nOptions) {
  const int n = static_cast<int>(t.size());
  const int m = static_cast<int>(c.size());
  if (m == 0 || n < m) return 0;
  auto bEgal = [&](T a, T b) {
    if (a == b) return true;
    if ((nOptions & 4) == 0) return false;
    if constexpr (std::is_same_v<T, wchar_t>) {
      return STR_nCompareCharSoupleW(a, b) == 0;
    } else {
      return STR_nCompareCharSoupleA(a, b) == 0;
    }
  };
  auto bBord = [&](int i) {
    if (i < 0 || i >= n) return true;
    if constexpr (std::is_same_v<T, wchar_t>) {
      return STR_bWhiteCharOrPunctW(t[static_cast<std::size_t>(i)]);
    } else {
      return STR_bWhiteCharOrPunctA(t[static_cast<std::size_t>(i)]);
    }
  };
  auto bEn = [&](int i) {
    for (int k = 0; k < m; ++k) {
      if (!bEgal(t[static_cast<std::size_t>(i + k)], c[static_cast<std::size_t>(k)])) return false;
    }
    return (nOptions & 2) == 0 || (bBord(i - 1) && bBord(i + m));
  };
  if ((nOptions & 1) == 0) {
    for (int i = nDebut < 1 ? 0 : nDebut - 1; i + m <= n; ++i) {
      if (bEn(i)) return i + 1;
    }
    return 0;
  }
  for (int i = std::min(nDebut == 0 ? n - 1 : nDebut - 1, n - m); i >= 0; --i) {
    if (bEn(i)) return i + 1;
  }
  return 0;
}

TEST_F(Chaine, PositionOfOneTextAsItsRuleSaysWithEveryOption) {
  // Texts with repeats, accents, capitals, words, non-Latin characters,
  // and the empty text; every option word, every start.
  const std::vector<std::wstring> tabTexte = {L"",
                                              L"banana",
                                              L"un D\u00e9ux deux, DEUX.deux",
                                              L"\u03b1\u03b2\u03b1 \u03b1\u03b2 x\u4e2d\u03b1\u03b2",
                                              L"aaaa aa a",
                                              L"\u00e9t\u00e9 ETE \u00c9t\u00e9-ete"};
  const std::vector<std::wstring> tabCherche = {L"",   L"a",     L"an",   L"deux", L"\u03b1\u03b2",
                                                L"aa", L"ete", L"ETE", L"x",    L"banana!"};
  for (const std::wstring& sTexte : tabTexte) {
    for (const std::wstring& sCherche : tabCherche) {
      for (u32 nOptions = 0; nOptions < 8; ++nOptions) {
        for (int nDebut = 0; nDebut <= static_cast<int>(sTexte.size()) + 2; ++nDebut) {
          EXPECT_EQ(m_pcl->Position(v.W(sTexte), v.W(sCherche), nDebut, static_cast<int>(nOptions)),
                    nPositionReference(sTexte, sCherche, nDebut, nOptions))
              << sTexte.size() << " " << sCherche.size() << " options " << nOptions << " start " << nDebut;
          // The same in 8 bits, for the texts that have them.
          bool bLatin = true;
          for (wchar_t c : sTexte + sCherche) bLatin = bLatin && c < 0x100;
          if (!bLatin) continue;
          const std::string aTexte(sTexte.begin(), sTexte.end());
          const std::string aCherche(sCherche.begin(), sCherche.end());
          EXPECT_EQ(m_pcl->Position(v.A(aTexte), v.A(aCherche), nDebut, static_cast<int>(nOptions)),
                    nPositionReference(aTexte, aCherche, nDebut, nOptions))
              << aTexte << " / " << aCherche << " options " << nOptions << " start " << nDebut;
        }
      }
    }
  }
}

TEST_F(Chaine, NegativeStartsAndRanksRaise1101) {
  const STManipAUB* banana = v.W(L"banana");
  EXPECT_EQ(m_pcl->Position(banana, v.W(L"a"), -1, 0), 0);
  EXPECT_EQ(nErreur(), 1101u);
  EXPECT_NE(sMessage().find(L"-1"), std::wstring::npos) << sMessage();
  m_pcl->RAZError();
  EXPECT_EQ(m_pcl->Position(banana, v.Liste({v.W(L"a")}), -2, 0), 0);
  EXPECT_EQ(nErreur(), 1101u);
  m_pcl->RAZError();
  // The list form checks its rank against the text.
  EXPECT_EQ(m_pcl->PositionOccurrence(banana, v.Liste({v.W(L"a")}), 0, 0), 0);
  EXPECT_EQ(nErreur(), 1101u);
  m_pcl->RAZError();
  EXPECT_EQ(m_pcl->PositionOccurrence(banana, v.Liste({v.W(L"a")}), 7, 0), 0);
  EXPECT_EQ(nErreur(), 1101u);
}

TEST_F(Chaine, BrowsingGivesEachOccurrenceThenZeroTwiceThen1113) {
  const STManipAUB* banana = v.W(L"banana");
  const STManipAUB* a = v.W(L"a");
  std::vector<i32> tab;
  tab.push_back(m_pcl->PositionOccurrence(banana, a, kPREMIER, 0));
  for (int i = 0; i < 4; ++i) tab.push_back(m_pcl->PositionOccurrence(banana, a, kSUIVANT, 0));
  EXPECT_EQ(tab, (std::vector<i32>{2, 4, 6, 0, 0}));
  EXPECT_EQ(nErreur(), 0u);
  EXPECT_EQ(m_pcl->PositionOccurrence(banana, a, kSUIVANT, 0), 0);
  EXPECT_EQ(nErreur(), 1113u);
  m_pcl->RAZError();
  // From the end.
  tab = {m_pcl->PositionOccurrence(banana, a, kDERNIER, 0)};
  for (int i = 0; i < 3; ++i) tab.push_back(m_pcl->PositionOccurrence(banana, a, kPRECEDENT, 0));
  EXPECT_EQ(tab, (std::vector<i32>{6, 4, 2, 0}));
  // A backward walk refuses next; previous without a walk is 1115.
  EXPECT_EQ(m_pcl->PositionOccurrence(banana, a, kSUIVANT, 0), 0);
  EXPECT_EQ(nErreur(), 1113u);
  m_pcl->RAZError();
  EXPECT_EQ(m_pcl->PositionOccurrence(banana, a, kPRECEDENT, 0), 0);  // exhausted: the record goes
  EXPECT_EQ(m_pcl->PositionOccurrence(banana, a, kPRECEDENT, 0), 0);
  EXPECT_EQ(nErreur(), 1115u);
  m_pcl->RAZError();
  // The list form walks without overlapping: aa in aaaaa at 1 and 3.
  const STManipAUB* aaaaa = v.W(L"aaaaa");
  STManipAUB* const* ppListe = v.Liste({v.W(L"aa")});
  tab = {m_pcl->PositionOccurrence(aaaaa, ppListe, kPREMIER, 0)};
  for (int i = 0; i < 2; ++i) tab.push_back(m_pcl->PositionOccurrence(aaaaa, ppListe, kSUIVANT, 0));
  EXPECT_EQ(tab, (std::vector<i32>{1, 3, 0}));
  // Only the four ranks below -0x7FFFFFFC are steps: 0x80000004 is a count.
  EXPECT_EQ(m_pcl->PositionOccurrence(banana, a, static_cast<int>(0x80000004u), 0), 0);
}

TEST_F(Chaine, AWalkOfAnEmptyTextFindsNothing) {
  // Its key is the one of the empty text; its record goes as any other.
  const STManipAUB* vide = v.W(L"");
  EXPECT_EQ(m_pcl->PositionOccurrence(vide, v.W(L"a"), kPREMIER, 0), 0);
  EXPECT_EQ(m_pcl->PositionOccurrence(vide, v.W(L"a"), kSUIVANT, 0), 0);  // frees the record
  EXPECT_EQ(nErreur(), 0u);
  EXPECT_EQ(m_pcl->PositionOccurrence(vide, v.W(L"a"), kSUIVANT, 0), 0);
  EXPECT_EQ(nErreur(), 1113u);
  m_pcl->RAZError();
  EXPECT_EQ(m_pcl->PositionOccurrence(v.A(""), v.A("a"), kDERNIER, 0), 0);
  EXPECT_EQ(nErreur(), 0u);
}

TEST_F(Chaine, WalksOfTextsWithOneKeyShareARecordAndMoreThanFiveOverflow) {
  // The view's extra word is the key when the machine sets it.
  const STManipAUB* t1 = v.W(L"banana", 42);
  const STManipAUB* t2 = v.W(L"ananas", 42);
  EXPECT_EQ(m_pcl->PositionOccurrence(t1, v.W(L"a"), kPREMIER, 0), 2);
  EXPECT_EQ(m_pcl->PositionOccurrence(t2, v.W(L"a"), kPREMIER, 0), 1);  // restarts the shared record
  // The shared record stands after the 1 of ananas: banana's next step
  // searches from 2.
  EXPECT_EQ(m_pcl->PositionOccurrence(t1, v.W(L"a"), kSUIVANT, 0), 2);
  // Eight walks at once: five fixed records and three in the overflow.
  std::vector<const STManipAUB*> tabTexte;
  for (int i = 0; i < 8; ++i) tabTexte.push_back(v.W((std::wstring(static_cast<std::size_t>(i + 1), L'x') + L"a").c_str()));
  for (int i = 0; i < 8; ++i) EXPECT_EQ(m_pcl->PositionOccurrence(tabTexte[i], v.W(L"a"), kPREMIER, 0), i + 2) << i;
  for (int i = 0; i < 8; ++i) EXPECT_EQ(m_pcl->PositionOccurrence(tabTexte[i], v.W(L"a"), kSUIVANT, 0), 0) << i;
  for (int i = 7; i >= 0; --i) EXPECT_EQ(m_pcl->PositionOccurrence(tabTexte[i], v.W(L"a"), kSUIVANT, 0), 0) << i;
  EXPECT_EQ(nErreur(), 0u);
  for (int i = 0; i < 8; ++i) {
    std::lock_guard<CVerrouLeger> verrou(m_pcl->mutexParcoursChaine());
    const std::wstring s(static_cast<std::size_t>(i + 1), L'x');
    EXPECT_EQ(m_pcl->__pstChercheContexteParcoursChaine(CComposanteVM::s_nCleParcoursChaine((s + L"a").c_str(), i + 2)),
              nullptr);
  }
  // bFinInit empties the fixed records.
  EXPECT_EQ(m_pcl->PositionOccurrence(t1, v.W(L"a"), kPREMIER, 0), 2);
  EXPECT_TRUE(m_pcl->bFinInit());
  EXPECT_EQ(m_pcl->PositionOccurrence(t1, v.W(L"a"), kSUIVANT, 0), 0);
  EXPECT_EQ(nErreur(), 1113u);
}

TEST_F(Chaine, ConcurrentWalksAndErrorsStayWithTheirThread) {
  // Each thread walks its own text with its own call record; the errors of
  // one thread's calls never reach another's.
  constexpr int kNB = 6;
  std::atomic<int> nEchecs{0};
  std::vector<std::thread> tab;
  for (int t = 0; t < kNB; ++t) {
    tab.emplace_back([&, t] {
      CXYString<wchar_t> sTexte((std::wstring(static_cast<std::size_t>(t), L'y') + L"abababab").c_str());
      CXYString<wchar_t> sA(L"a");
      const STManipAUB stTexte{sTexte.pszGetBuffer(), 16, 0};
      const STManipAUB stA{sA.pszGetBuffer(), 16, 0};
      STKLAppel stAppel;
      stAppel.nFonction = t;
      for (int n = 0; n < 200; ++n) {
        m_pcl->ChangeContexteAppel(&stAppel);
        if (m_pcl->pstGetAppelCourant() != &stAppel) ++nEchecs;
        std::vector<i32> tabPos{m_pcl->PositionOccurrence(&stTexte, &stA, kPREMIER, 0)};
        while (tabPos.back() != 0) tabPos.push_back(m_pcl->PositionOccurrence(&stTexte, &stA, kSUIVANT, 0));
        if (tabPos != std::vector<i32>{t + 1, t + 3, t + 5, t + 7, 0}) ++nEchecs;
        m_pcl->PositionOccurrence(&stTexte, &stA, kSUIVANT, 0);  // frees the record
        if (m_pcl->pclGetError()->eGetErrorLevel() != CXError::ERRORLEVEL_NONE) ++nEchecs;
        if (t % 2 == 0) {
          m_pcl->Position(&stTexte, &stA, -1, 0);
          if (m_pcl->pclGetError()->nGetUserErrorCode() != 1101) ++nEchecs;
          m_pcl->RAZError();
        }
        m_pcl->ChangeContexteAppel(nullptr);
      }
    });
  }
  for (std::thread& th : tab) th.join();
  EXPECT_EQ(nEchecs.load(), 0);
}

// The stubs hand views and lists to the method of their overload.
u64 gnRetour = 0;
unsigned int gnCodeRetour = 0;
void Enregistre(STKLAppel*, void* p, unsigned int nCode) {
  gnCodeRetour = nCode;
  gnRetour = nCode == 8 || nCode == 1 ? *static_cast<u32*>(p) : 0;
}

TEST_F(Chaine, StubsReachTheOverloadOfTheirSyntax) {
  CStubsComposanteVM::ms_pfnRetour = &Enregistre;
  const STManipAUB* banana = v.W(L"banana");
  const STManipAUB* na = v.W(L"na");
  STManipAUB* const* ppListe = v.Liste({v.W(L"x"), v.W(L"nan")});
  struct STCas {
    int nPosition, nSyntaxe;
    std::vector<void*> tab;
    u64 nAttendu;
  };
  const STCas tab[] = {
      {36, 0, {const_cast<STManipAUB*>(banana), const_cast<STManipAUB*>(na)}, 3},   // Position(banana, na)
      {36, 3, {const_cast<STManipAUB*>(banana), const_cast<STManipAUB**>(ppListe)}, 3},  // with a list
      {283, 0, {const_cast<STManipAUB*>(banana), const_cast<STManipAUB**>(ppListe)}, 1},  // Contient
      {22, 0, {const_cast<STManipAUB*>(banana), const_cast<STManipAUB*>(na)}, 2},   // ChaineOccurrence
  };
  for (const STCas& c : tab) {
    STKLAppel st;
    st.nNbParametre = static_cast<int>(c.tab.size());
    std::vector<void*> tabParametre = c.tab;
    gnCodeRetour = 0;
    CStubsComposanteVM::s_nExecuteSyntaxe(c.nPosition, c.nSyntaxe, &st, static_cast<IKLLibrary*>(m_pcl),
                                          tabParametre.data());
    EXPECT_EQ(gnRetour, c.nAttendu) << c.nPosition << "/" << c.nSyntaxe;
    EXPECT_NE(gnCodeRetour, 0u);
  }
  CStubsComposanteVM::ms_pfnRetour = &CStubsComposanteVM::s_RetourMachine;
}

TEST_F(Chaine, AStubWithoutRecipeReadsOnlyTheDeclaredCells) {
  // MotOccurrence declares one parameter: a call with further values has
  // one cell, exactly (ASan reports a read past it).
  CStubsComposanteVM::ms_pfnRetour = &Enregistre;
  CXYString<wchar_t> strTexte(L"un deux trois");
  auto tabCellule = std::make_unique<void*[]>(1);
  tabCellule[0] = &strTexte;
  STKLAppel st;
  st.nNbParametre = 40;
  gnRetour = 0;
  CStubsComposanteVM::s_nExecuteSyntaxe(289, 0, &st, static_cast<IKLLibrary*>(m_pcl), tabCellule.get());
  EXPECT_EQ(gnRetour, 3u);
  const CStubsComposanteVM::STLiaison* pst = CStubsComposanteVM::s_clGet().pstGetLiaison(289, 0);
  ASSERT_NE(pst, nullptr);
  EXPECT_FALSE(pst->bRecette);
  EXPECT_EQ(CStubsComposanteVM::s_nNbCellule(*pst), 1);
  CStubsComposanteVM::ms_pfnRetour = &CStubsComposanteVM::s_RetourMachine;
}

// ---- Length, characters and extraction --------------------------------------------------

TEST_F(Chaine, LengthAndCodes) {
  EXPECT_EQ(m_pcl->Taille(v.W(L"\u00e9t\u00e9")), 3);
  EXPECT_EQ(m_pcl->Taille(v.A("abc")), 3);
  EXPECT_EQ(m_pcl->Taille(v.B(std::string("a\0c", 3))), 3);
  EXPECT_EQ(m_pcl->Taille(v.W(L"")), 0);
  EXPECT_EQ(m_pcl->Taille(v.Autre()), 0);
  EXPECT_EQ(m_pcl->Asc(v.A("\xE9t")), 233);
  EXPECT_EQ(m_pcl->Asc(v.B("\xFF")), 255);
  EXPECT_EQ(m_pcl->Asc(v.W(L"\u20ac")), 0x20AC);
  EXPECT_EQ(m_pcl->Asc(v.A("")), 0);
  CResultatStub cl;
  m_pcl->Caract(65, cl);
  EXPECT_EQ(cl.m_nCode, 19u);
  EXPECT_EQ(sTexte(cl), L"A");
  m_pcl->Caract(0, cl);
  EXPECT_EQ(cl.m_strChaineA.nGetLongueur(), 1);
  for (int nCode : {256, -1}) {
    CResultatStub clErreur;
    m_pcl->Caract(nCode, clErreur);
    EXPECT_EQ(nErreur(), 2701u) << nCode;
    EXPECT_NE(sMessage().find(std::to_wstring(nCode)), std::wstring::npos) << sMessage();
    EXPECT_NE(sMessage().find(L"255"), std::wstring::npos) << sMessage();
    EXPECT_EQ(clErreur.m_nCode, 19u);
    EXPECT_TRUE(clErreur.m_strChaineA.bEstVide());
    m_pcl->RAZError();
  }
  m_pcl->CaractUnicode(0x1F600, cl);
  EXPECT_EQ(cl.m_nCode, 16u);
  EXPECT_EQ(sTexte(cl), L"\U0001F600");
  m_pcl->CaractUnicode(-5, cl);
  EXPECT_EQ(nErreur(), 2701u);
  EXPECT_EQ(cl.m_nCode, 16u);
}

TEST_F(Chaine, ExtractionTable) {
  const STManipAUB* abcdef = v.W(L"abcdef");
  struct STCas {
    const char* pszCas;
    std::function<void(CResultatStub&)> f;
    std::wstring sAttendu;
  };
  const STCas tab[] = {
      {"Gauche 2", [&](CResultatStub& c) { m_pcl->Gauche(abcdef, 2, c); }, L"ab"},
      {"Gauche 10", [&](CResultatStub& c) { m_pcl->Gauche(abcdef, 10, c); }, L"abcdef"},
      {"Gauche 0", [&](CResultatStub& c) { m_pcl->Gauche(abcdef, 0, c); }, L""},
      {"Droite 2", [&](CResultatStub& c) { m_pcl->Droite(abcdef, 2, c); }, L"ef"},
      {"Droite 10", [&](CResultatStub& c) { m_pcl->Droite(abcdef, 10, c); }, L"abcdef"},
      {"Milieu from 0", [&](CResultatStub& c) { m_pcl->Milieu(abcdef, 0, 0x7FFFFFFF, c); }, L"abcdef"},
      {"Milieu from 1", [&](CResultatStub& c) { m_pcl->Milieu(abcdef, 1, 0x7FFFFFFF, c); }, L"abcdef"},
      {"Milieu from 3 for 2", [&](CResultatStub& c) { m_pcl->Milieu(abcdef, 3, 2, c); }, L"cd"},
      {"Milieu from 3 for 100", [&](CResultatStub& c) { m_pcl->Milieu(abcdef, 3, 100, c); }, L"cdef"},
      {"Milieu from 7", [&](CResultatStub& c) { m_pcl->Milieu(abcdef, 7, 2, c); }, L""},
      {"Tronque 2", [&](CResultatStub& c) { m_pcl->Tronque(abcdef, 2, 1, c); }, L"ab"},
      {"Tronque 2, 0", [&](CResultatStub& c) { m_pcl->Tronque(abcdef, 2, 0, c); }, L"abcd"},
      {"Gauche without length", [&](CResultatStub& c) { m_pcl->Gauche(v.W(L"a  "), c); }, L"a"},
      {"Droite without length", [&](CResultatStub& c) { m_pcl->Droite(v.A("  a"), c); }, L"a"},
      {"tabulations are kept", [&](CResultatStub& c) { m_pcl->Gauche(v.W(L"a\t "), c); }, L"a\t"},
      {"only blanks", [&](CResultatStub& c) { m_pcl->Droite(v.W(L"   "), c); }, L""},
  };
  for (const STCas& c : tab) {
    CResultatStub cl;
    c.f(cl);
    EXPECT_EQ(sTexte(cl), c.sAttendu) << c.pszCas;
    EXPECT_TRUE(cl.m_nCode == 16u || cl.m_nCode == 19u) << c.pszCas;
  }
  EXPECT_EQ(nErreur(), 0u);
  // Each kind gives its own kind back.
  for (const STManipAUB* pst : {v.W(L"abcdef"), v.A("abcdef"), v.B("abcdef")}) {
    for (int n = 0; n < 4; ++n) {
      CResultatStub cl;
      if (n == 0) m_pcl->Gauche(pst, 2, cl);
      if (n == 1) m_pcl->Droite(pst, 2, cl);
      if (n == 2) m_pcl->Milieu(pst, 2, 2, cl);
      if (n == 3) m_pcl->Tronque(pst, 2, 0, cl);
      EXPECT_EQ(cl.m_nCode, pst->nType) << n;
      EXPECT_EQ(sTexte(cl).size(), n == 3 ? 4u : 2u) << n;
    }
  }
  CResultatStub cl;
  m_pcl->Gauche(v.Autre(), 2, cl);
  EXPECT_EQ(cl.m_nCode, 16u);
  EXPECT_TRUE(cl.m_strChaine.bEstVide());
}

// Two texts of one kind go to the extraction as they are; the same texts
// as buffers (8 bits) or with a separator of the other kind (Unicode) go
// through the harmoniser's copies: both give the same fields, by rank and
// in walks forwards and backwards, of the same kind and code.
TEST_F(Chaine, FieldsOfTextsOfOneKindMatchTheHarmonisedOnes) {
  const char* tabTexte[] = {"a;b;;c", ";x;", "", "abc", "a;;", ";;;;", "ab;;cd;;"};
  const char* tabSeparateur[] = {";", ";;", "x"};
  const int tabRang[] = {1, 2, 3, 5, -1};
  for (bool bUnicode : {false, true}) {
    for (const char* pszTexte : tabTexte) {
      for (const char* pszSeparateur : tabSeparateur) {
        const std::string sT(pszTexte), sS(pszSeparateur);
        const std::wstring wT(sT.begin(), sT.end()), wS(sS.begin(), sS.end());
        // The road of one kind, then the harmonised one.
        auto Vues = [&](bool bDirect) -> std::pair<const STManipAUB*, const STManipAUB*> {
          if (bUnicode) return bDirect ? std::pair{v.W(wT), v.W(wS)} : std::pair{v.A(sT), v.W(wS)};
          return bDirect ? std::pair{v.A(sT), v.A(sS)} : std::pair{v.B(sT), v.B(sS)};
        };
        auto Champs = [&](bool bDirect) {
          std::vector<std::wstring> tab;
          const std::pair<const STManipAUB*, const STManipAUB*> stVues = Vues(bDirect);
          const STManipAUB* pT = stVues.first;
          const STManipAUB* pS = stVues.second;
          auto Un = [&](int nRang, int nDirection) {
            CResultatStub r;
            m_pcl->ExtraitChaine(pT, nRang, pS, nDirection, r);
            tab.push_back(sTexte(r) + L"|" + std::to_wstring(r.m_eGenre) + L"|" + std::to_wstring(r.m_nCode) + L"|" +
                          std::to_wstring(nErreur()));
            m_pcl->RAZError();
          };
          for (int nRang : tabRang) {
            Un(nRang, 0);
            Un(nRang, 1);
          }
          // Whole walks: every field, the marker, then steps past the end
          // (the error of a walk that is over), each way.
          Un(kPREMIER, 0);
          for (int i = 0; i < 8; ++i) Un(kSUIVANT, 0);
          Un(kDERNIER, 0);
          for (int i = 0; i < 8; ++i) Un(kPRECEDENT, 0);
          return tab;
        };
        const std::vector<std::wstring> tabDirect = Champs(true);
        const std::vector<std::wstring> tabHarmonise = Champs(false);
        EXPECT_EQ(tabDirect, tabHarmonise) << bUnicode << " '" << pszTexte << "' by '" << pszSeparateur << "'";
      }
    }
  }
}

// A forward walk at one separator, step by step through the built-in,
// gives the fields that the shared step (FOR EACH's) cuts, each as the
// field's own string of the text's kind (an empty field the empty text),
// then the end marker and the error of a walk that is over; the result
// may already hold a string, even one shared with another holder, which
// keeps its own text.
template <typename T>
std::vector<std::wstring> ChampsDuPasPartage(const std::basic_string<T>& sT, const std::basic_string<T>& sS) {
  const CXYString<T> str(sT.data(), static_cast<int>(sT.size()));
  const CXYString<T> strSeparateur(sS.data(), static_cast<int>(sS.size()));
  STParcoursChaine st;
  std::vector<std::wstring> tab;
  for (int i = 0; i < 64 && st.nPosition != -1; ++i) {
    CXYString<T> strChamp;
    int nDebut = 0;
    CComposanteVM::s_nExtraitChaineSuivant(st, str, strSeparateur, strChamp, nDebut);
    const int n = strChamp.bEstVide() ? 0 : strChamp.nGetLongueur();
    tab.emplace_back(strChamp.pszGet(), strChamp.pszGet() + n);
  }
  return tab;
}

TEST_F(Chaine, AForwardWalkGivesTheFieldsOfTheSharedStep) {
  const char* tabTexte[] = {"a;b;;c", ";x;", "", "abc", "a;;", ";;;;", "ab;;cd;;", ";", "abcdefghi;abcdefghi;"};
  const char* tabSeparateur[] = {";", ";;", "x", "abc", ""};
  for (bool bUnicode : {false, true}) {
    const u32 nGenre = bUnicode ? CResultatStub::CHAINE : CResultatStub::CHAINE_A;
    const u32 nCode = bUnicode ? 16 : 19;
    for (const char* pszTexte : tabTexte) {
      for (const char* pszSeparateur : tabSeparateur) {
        for (int nAvant = 0; nAvant < 3; ++nAvant) {
          const std::string sT(pszTexte), sS(pszSeparateur);
          const std::wstring wT(sT.begin(), sT.end()), wS(sS.begin(), sS.end());
          const std::vector<std::wstring> tabAttendu = bUnicode ? ChampsDuPasPartage(wT, wS) : ChampsDuPasPartage(sT, sS);
          const STManipAUB* pT = bUnicode ? v.W(wT) : v.A(sT);
          const STManipAUB* pS = bUnicode ? v.W(wS) : v.A(sS);
          const std::string sLieu = std::to_string(bUnicode) + " '" + sT + "' by '" + sS + "', " + std::to_string(nAvant);
          // What the result holds before the step: nothing, a string of
          // its own, a string shared with another holder.
          CXYString<wchar_t> strAutreW(L"an older text, longer than any field");
          CXYString<char> strAutreA("an older text, longer than any field");
          auto Pas = [&](int nRang) {
            CResultatStub r;
            if (nAvant == 1) {
              r.SetChaine(CXYString<wchar_t>(L"own"), 16);
              r.SetChaineA(CXYString<char>("own"), 19);
            } else if (nAvant == 2) {
              r.SetChaine(strAutreW, 16);
              r.SetChaineA(strAutreA, 19);
            }
            m_pcl->ExtraitChaine(pT, nRang, pS, 0, r);
            return r;
          };
          for (std::size_t i = 0; i <= tabAttendu.size() + 1; ++i) {
            const CResultatStub r = Pas(i == 0 ? kPREMIER : kSUIVANT);
            if (i < tabAttendu.size()) {
              EXPECT_EQ(sTexte(r), tabAttendu[i]) << sLieu << " field " << i;
              EXPECT_EQ(static_cast<u32>(r.m_eGenre), nGenre) << sLieu << " field " << i;
              EXPECT_EQ(r.m_nCode, nCode) << sLieu << " field " << i;
              const bool bVide = bUnicode ? r.m_strChaine.bEstVide() : r.m_strChaineA.bEstVide();
              EXPECT_EQ(bVide, tabAttendu[i].empty()) << sLieu << " field " << i;
              EXPECT_EQ(nErreur(), 0u) << sLieu << " field " << i;
            } else {
              // The marker (the end-of-text unit in the text's kind), then
              // the error of the walk that is over.
              EXPECT_EQ(sTexte(r), std::wstring(1, wchar_t(4))) << sLieu << " end " << i;
              EXPECT_EQ(static_cast<u32>(r.m_eGenre), nGenre) << sLieu << " end " << i;
              EXPECT_EQ(nErreur(), i == tabAttendu.size() ? 0u : 1113u) << sLieu << " end " << i;
            }
            m_pcl->RAZError();
          }
          EXPECT_EQ(std::wstring(strAutreW.pszGet()), L"an older text, longer than any field") << sLieu;
          EXPECT_EQ(std::string(strAutreA.pszGet()), "an older text, longer than any field") << sLieu;
        }
      }
    }
  }
}

// A search of one unit forwards, exact, ends at the scan's find; whole
// words and the other options keep the full comparison. Against a plain
// scan over every start, in both widths, for units found, absent, at both
// ends and beside punctuation.
template <typename T>
void RechercheUneUnite(const std::basic_string<T>& s, bool (*fSepare)(T)) {
  const int n = static_cast<int>(s.size());
  for (T c : {T(';'), T('a'), T('b'), T('z'), T(' ')}) {
    for (u32 nOptions : {0u, kPOSITION_MOT_ENTIER}) {
      for (int nDebut = -1; nDebut <= n + 1; ++nDebut) {
        int nAttendu = 0;
        for (int i = nDebut < 1 ? 0 : nDebut - 1; i < n && nAttendu == 0; ++i) {
          if (s[static_cast<std::size_t>(i)] != c) continue;
          const bool bMot = (i == 0 || fSepare(s[static_cast<std::size_t>(i - 1)])) &&
                            (i + 1 == n || fSepare(s[static_cast<std::size_t>(i + 1)]));
          if (nOptions == 0 || bMot) nAttendu = i + 1;
        }
        EXPECT_EQ(nPositionSousChaine(s.data(), n, &c, 1, nDebut, nOptions), nAttendu)
            << sizeof(T) << " '" << static_cast<char>(c) << "' from " << nDebut << " options " << nOptions;
      }
    }
  }
}

TEST_F(Chaine, ASearchOfOneUnitEndsAtTheScan) {
  for (const char* psz : {"a;b;;c;", ";ab a;b", "", "a", "b a,b;a"}) {
    const std::string s(psz);
    RechercheUneUnite<char>(s, [](char c) { return STR_bWhiteCharOrPunctA(c); });
    RechercheUneUnite<wchar_t>(std::wstring(s.begin(), s.end()), [](wchar_t c) { return STR_bWhiteCharOrPunctW(c); });
  }
}

// The walk's key, eight units a turn, is the plain h * 33 + c of every
// unit: lengths on both sides of eight and their multiples, 8-bit units
// above 127 (taken as signed) and wide units above 0xFFFF.
TEST_F(Chaine, TheWalksKeyIsThePlainHashOfEveryUnit) {
  std::string sA;
  std::wstring sW;
  for (int i = 0; i < 41; ++i) {
    sA += static_cast<char>(i * 37 + 200);
    sW += static_cast<wchar_t>(i % 3 == 0 ? 0x10000 + i * 4099 : i * 251);
  }
  for (int n = 0; n <= 41; ++n) {
    u32 hA = 5381, hW = 5381;
    for (int i = 0; i < n; ++i) {
      hA = hA * 33 + static_cast<u32>(static_cast<i32>(static_cast<signed char>(sA[static_cast<std::size_t>(i)])));
      hW = hW * 33 + static_cast<u32>(sW[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(CComposanteVM::s_nCleParcoursChaine(sA.data(), n), hA) << n;
    EXPECT_EQ(CComposanteVM::s_nCleParcoursChaine(sW.data(), n), hW) << n;
  }
}

// The walk's key over long texts (hashed in vectors where the processor
// has them, 32 units a turn): the same plain hash at every length around
// the turns and the remainders, 8-bit units above 127 and wide units above
// 0xFFFF or negative.
TEST_F(Chaine, TheWalksKeyOfLongTextsIsThePlainHash) {
  std::string sA;
  std::wstring sW;
  for (int i = 0; i < 5000; ++i) {
    sA += static_cast<char>(i * 37 + 200);
    sW += static_cast<wchar_t>(i % 5 == 0 ? 0x10000 + i * 4099 : i % 7 == 0 ? -i : i * 251);
  }
  std::vector<int> tabLongueur;
  for (int n = 56; n <= 300; ++n) tabLongueur.push_back(n);
  for (int n : {1023, 1024, 1025, 4095, 4096, 4097, 5000}) tabLongueur.push_back(n);
  for (int n : tabLongueur) {
    u32 hA = 5381, hW = 5381;
    for (int i = 0; i < n; ++i) {
      hA = hA * 33 + static_cast<u32>(static_cast<i32>(static_cast<signed char>(sA[static_cast<std::size_t>(i)])));
      hW = hW * 33 + static_cast<u32>(sW[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(CComposanteVM::s_nCleParcoursChaine(sA.data(), n), hA) << n;
    EXPECT_EQ(CComposanteVM::s_nCleParcoursChaine(sW.data(), n), hW) << n;
    // Not aligned: the same units one place on.
    u32 hA1 = 5381;
    for (int i = 1; i < n; ++i) {
      hA1 = hA1 * 33 + static_cast<u32>(static_cast<i32>(static_cast<signed char>(sA[static_cast<std::size_t>(i)])));
    }
    EXPECT_EQ(CComposanteVM::s_nCleParcoursChaine(sA.data() + 1, n - 1), hA1) << n;
  }
}

// The fields the shared step (FOR EACH's) cuts, as the results read back
// (8-bit units byte by byte).
template <typename T>
std::vector<std::wstring> ChampsAttendus(const std::basic_string<T>& sT, const std::basic_string<T>& sS) {
  std::vector<std::wstring> tab = ChampsDuPasPartage(sT, sS);
  if constexpr (std::is_same_v<T, char>) {
    for (std::wstring& s : tab) {
      for (wchar_t& c : s) c = static_cast<wchar_t>(static_cast<unsigned char>(static_cast<char>(c)));
    }
  }
  return tab;
}

// The whole walk of one text through the built-in: every field, then the
// marker (the end-of-text unit) and, one step on, error 1113.
template <typename T>
std::vector<std::wstring> ParcoursComplet(CComposanteVM& cl, const STManipAUB* pT, const STManipAUB* pS, int nMax,
                                          bool& bFinJuste) {
  std::vector<std::wstring> tab;
  for (int i = 0; i < nMax; ++i) {
    CResultatStub r;
    cl.ExtraitChaine(pT, i == 0 ? kPREMIER : kSUIVANT, pS, 0, r);
    if (sTexte(r) == std::wstring(1, wchar_t(4))) break;
    tab.push_back(sTexte(r));
  }
  CResultatStub r;
  cl.ExtraitChaine(pT, kSUIVANT, pS, 0, r);
  bFinJuste = cl.pclGetError()->nGetUserErrorCode() == 1113 && sTexte(r) == std::wstring(1, wchar_t(4));
  cl.RAZError();
  return tab;
}

// A walk at a separator of one unit: the fields on both sides of a group of
// 16 units (fields of 0 to 40 units, the separator first or last in a
// group, a text without it, separators at both ends), 8-bit units above 127
// and wide units whose low byte is the separator's or above 0xFFFF, against
// the shared step's fields.
TEST_F(Chaine, AWalkAtOneUnitGivesTheSharedStepsFieldsAcrossGroups) {
  std::vector<std::vector<int>> tabFormes = {{0},          {15},       {16},         {17},          {40},
                                             {0, 0, 0},    {15, 0},    {16, 16, 16}, {1, 14, 15},   {31, 32, 33, 0},
                                             {0, 40, 0},   {5, 9, 12}, {3, 20, 3},   {14, 1, 0, 16}};
  for (bool bUnicode : {false, true}) {
    for (const std::vector<int>& tabLg : tabFormes) {
      std::wstring wT;
      int k = 0;
      for (std::size_t f = 0; f < tabLg.size(); ++f) {
        if (f > 0) wT += L';';
        for (int i = 0; i < tabLg[f]; ++i, ++k) {
          // Units of every kind but the separator.
          const wchar_t c = k % 4 == 0 ? L'a' + static_cast<wchar_t>(k % 26)
                            : k % 4 == 1 ? (bUnicode ? static_cast<wchar_t>(0x013B) : static_cast<wchar_t>(0xE9))
                            : k % 4 == 2 ? (bUnicode ? static_cast<wchar_t>(0x1F600) : static_cast<wchar_t>(0xBB))
                                         : L'x';
          wT += c;
        }
      }
      std::string sT;
      for (wchar_t c : wT) sT += static_cast<char>(c);
      const std::vector<std::wstring> tabAttendu =
          bUnicode ? ChampsAttendus(wT, std::wstring(L";")) : ChampsAttendus(sT, std::string(";"));
      const STManipAUB* pT = bUnicode ? v.W(wT) : v.A(sT);
      const STManipAUB* pS = bUnicode ? v.W(std::wstring(L";")) : v.A(std::string(";"));
      bool bFin = false;
      const std::vector<std::wstring> tab = ParcoursComplet<wchar_t>(*m_pcl, pT, pS, 64, bFin);
      EXPECT_EQ(tab, tabAttendu) << bUnicode << " form of " << tabLg.size() << " fields, first " << tabLg[0];
      EXPECT_TRUE(bFin) << bUnicode << " form of " << tabLg.size() << " fields, first " << tabLg[0];
    }
  }
}

// Long texts (their keys remembered and hashed in vectors): two walks in
// turns keep their own records; a copy of a text in another block, or in
// the other width, continues its walk (the key is the characters'); a text
// changed between two steps has no walk (1113) and leaves the other's; a
// separator of three units and two threads walking their own texts at once
// on the one object.
TEST_F(Chaine, LongWalksInTurnsAcrossCopiesChangesAndThreads) {
  auto Texte = [](int nChamps, char cMarque) {
    std::string s;
    for (int i = 0; i < nChamps; ++i) {
      s += std::string(static_cast<std::size_t>(i % 23), cMarque) + std::to_string(i) + ";";
    }
    return s;
  };
  const std::string sA = Texte(60, 'a'), sB = Texte(70, 'b');
  ASSERT_GE(sA.size(), 300u);
  auto Champ = [](const std::string& s, int nRang) {  // 0-based field at ";"
    std::size_t d = 0;
    for (int i = 0; i < nRang; ++i) d = s.find(';', d) + 1;
    const std::size_t f = s.find(';', d);
    const std::string c = s.substr(d, f == std::string::npos ? std::string::npos : f - d);
    return std::wstring(c.begin(), c.end());
  };
  const STManipAUB* pA = v.A(sA);
  const STManipAUB* pB = v.A(sB);
  const STManipAUB* pACopie = v.A(sA);  // another block, the same characters
  const STManipAUB* pAW = v.W(std::wstring(sA.begin(), sA.end()));
  std::string sAChange = sA;
  sAChange[100] = 'z';
  const STManipAUB* pAChange = v.A(sAChange);
  const STManipAUB* pSep = v.A(std::string(";"));
  const STManipAUB* pSepW = v.W(std::wstring(L";"));
  auto Pas = [&](const STManipAUB* pT, const STManipAUB* pS, int nRang) {
    CResultatStub r;
    m_pcl->ExtraitChaine(pT, nRang, pS, 0, r);
    return sTexte(r);
  };
  EXPECT_EQ(Pas(pA, pSep, kPREMIER), Champ(sA, 0));
  EXPECT_EQ(Pas(pB, pSep, kPREMIER), Champ(sB, 0));
  int nA = 1, nB = 1;
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(Pas(pA, pSep, kSUIVANT), Champ(sA, nA++)) << i;
    EXPECT_EQ(Pas(pB, pSep, kSUIVANT), Champ(sB, nB++)) << i;
  }
  EXPECT_EQ(Pas(pACopie, pSep, kSUIVANT), Champ(sA, nA++));
  EXPECT_EQ(Pas(pAW, pSepW, kSUIVANT), Champ(sA, nA++));
  EXPECT_EQ(nErreur(), 0u);
  EXPECT_EQ(Pas(pAChange, pSep, kSUIVANT), std::wstring(1, wchar_t(4)));
  EXPECT_EQ(nErreur(), 1113u);
  m_pcl->RAZError();
  EXPECT_EQ(Pas(pA, pSep, kSUIVANT), Champ(sA, nA++));
  EXPECT_EQ(Pas(pB, pSep, kSUIVANT), Champ(sB, nB++));
  // To the end: the last field (empty, after the last separator), then the
  // marker.
  while (nA < 60) EXPECT_EQ(Pas(pA, pSep, kSUIVANT), Champ(sA, nA++));
  EXPECT_EQ(Pas(pA, pSep, kSUIVANT), L"");
  EXPECT_EQ(Pas(pA, pSep, kSUIVANT), std::wstring(1, wchar_t(4)));
  EXPECT_EQ(nErreur(), 0u);
  // A separator of three units over a long text.
  std::string sC;
  for (int i = 0; i < 40; ++i) sC += std::string(static_cast<std::size_t>(i % 19), 'c') + "<->";
  bool bFin = false;
  EXPECT_EQ(ParcoursComplet<char>(*m_pcl, v.A(sC), v.A(std::string("<->")), 64, bFin),
            ChampsAttendus(sC, std::string("<->")));
  EXPECT_TRUE(bFin);
  // Two threads, each its own long text (in its width), walked whole many
  // times on the one object.
  std::atomic<int> nEchecs{0};
  std::vector<std::thread> tabThread;
  for (int t = 0; t < 2; ++t) {
    tabThread.emplace_back([&, t] {
      const std::string s = Texte(50 + t, t == 0 ? 'p' : 'q');
      CXYString<wchar_t> strW(std::wstring(s.begin(), s.end()).c_str());
      CXYString<char> strA(s.c_str());
      CXYString<wchar_t> strSepW(L";");
      CXYString<char> strSepA(";");
      const STManipAUB stT = t == 0 ? STManipAUB{strW.pszGetBuffer(), 16, 0} : STManipAUB{strA.pszGetBuffer(), 19, 0};
      const STManipAUB stS =
          t == 0 ? STManipAUB{strSepW.pszGetBuffer(), 16, 0} : STManipAUB{strSepA.pszGetBuffer(), 19, 0};
      STKLAppel stAppel;
      stAppel.nFonction = t;
      m_pcl->ChangeContexteAppel(&stAppel);
      for (int n = 0; n < 100; ++n) {
        bool bFinThread = false;
        const std::vector<std::wstring> tab = ParcoursComplet<wchar_t>(*m_pcl, &stT, &stS, 100, bFinThread);
        if (!bFinThread || tab.size() != static_cast<std::size_t>(51 + t)) ++nEchecs;
        for (std::size_t i = 0; i < tab.size(); ++i) {
          if (tab[i] != Champ(s, static_cast<int>(i))) ++nEchecs;
        }
      }
      m_pcl->ChangeContexteAppel(nullptr);
    });
  }
  for (std::thread& th : tabThread) th.join();
  EXPECT_EQ(nEchecs.load(), 0);
}

TEST_F(Chaine, NegativeLengthsAndPositionsGiveTheMarkerUnlessModeBitOne) {
  const STManipAUB* abcdef = v.W(L"abcdef");
  CResultatStub cl;
  m_pcl->Gauche(abcdef, -1, cl);
  EXPECT_EQ(nErreur(), 1100u);
  EXPECT_EQ(m_pcl->pclGetError()->eGetErrorLevel(), CXError::ERRORLEVEL_2);
  EXPECT_EQ(cl.m_nCode, 110u);
  EXPECT_EQ(sTexte(cl), std::wstring(1, L'\x04'));
  m_pcl->RAZError();
  CResultatStub clA;
  m_pcl->Droite(v.A("abc"), -3, clA);
  EXPECT_EQ(nErreur(), 1100u);
  EXPECT_EQ(clA.m_nCode, 18u);
  EXPECT_EQ(sTexte(clA), std::wstring(1, L'\x04'));
  m_pcl->RAZError();
  CResultatStub clB;
  m_pcl->Milieu(v.B("abc"), 1, -1, clB);
  EXPECT_EQ(nErreur(), 1100u);
  EXPECT_EQ(clB.m_eGenre, CResultatStub::AUCUN);  // no marker for a buffer
  m_pcl->RAZError();
  CResultatStub clP;
  m_pcl->Milieu(abcdef, -2, 1, clP);
  EXPECT_EQ(nErreur(), 1101u);
  EXPECT_EQ(clP.m_nCode, 110u);
  m_pcl->RAZError();
  // Under mode bit 0x1: silent, an empty text, the rest of the text.
  SetModeTolerant(true);
  CResultatStub cl2;
  m_pcl->Gauche(abcdef, -1, cl2);
  EXPECT_EQ(cl2.m_nCode, 16u);
  EXPECT_TRUE(cl2.m_strChaine.bEstVide());
  CResultatStub cl3;
  m_pcl->Milieu(abcdef, -2, -1, cl3);
  EXPECT_EQ(sTexte(cl3), L"abcdef");
  EXPECT_EQ(nErreur(), 0u);
  SetModeTolerant(false);
}

}  // namespace
}  // namespace vj
