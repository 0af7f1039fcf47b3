/*
 * Cuts HTML text into words and chooses, value by value, which tokenizer reads a text. The HTML
 * tokenizer moves one cursor, m_pCourant, up to m_pFin: tags go to _bTraiteBalise, character
 * references to nConvertHTML_UTF8, and the other characters gather into runs added to the word.
 * m_bMeta carries state from one token to the next, while the cursor is inside a meta tag's
 * keywords. The choosing tokenizer looks for markers in the raw value, initializes the one it
 * picks and draws its tokens from it, so vInitialize comes before any token.
 */
#include "db/fulltext/CHTMLTokenizer.h"

#include <cstring>
#include <string>

namespace vj {

namespace {

char cHTMLMinuscule(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The text at p begins with the motif, ignoring case, the whole motif
// inside the text.
bool bHTMLCommencePar(const char* p, const char* pFin, const char* pszMotif) {
  // The motif must be written in lower case, since the text's side alone is lowered.
  const std::size_t n = std::strlen(pszMotif);
  if (static_cast<std::size_t>(pFin - p) < n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (cHTMLMinuscule(p[i]) != pszMotif[i]) return false;
  return true;
}

}  // namespace

// "&#233;" has its ";" at index 5: the digits give 233, pOut receives the bytes C3 A9 and a zero,
// and the result is 6, the bytes to step over.
int nConvertHTML_UTF8(const char* pText, int nLength, char* pOut) {
  pOut[0] = 0;
  const int n = nLength < 0 ? static_cast<int>(std::strlen(pText)) : nLength;
  const auto Numerique = [&](int nDebut, int nBase) {
    int nFin = nDebut;
    while (nFin < n && pText[nFin] != ';') ++nFin;
    if (nFin >= n) return 0;
    // A full code point; a surrogate or a number above U+10FFFF is no
    // reference (the ampersand is then an ordinary character).
    u32 v = 0;
    for (int i = nDebut; i < nFin; ++i) {
      const char c = pText[i];
      int d = -1;
      if (c >= '0' && c <= '9') d = c - '0';
      if (nBase == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
      if (nBase == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
      if (d < 0) break;
      v = v * static_cast<u32>(nBase) + static_cast<u32>(d);
      // Testing after each digit also keeps v from overflowing: it is at most 0x10FFFF before the
      // next multiplication by 16.
      if (v > 0x10FFFF) return 0;
    }
    const u32 nOctets = ITokenizer::s_nEncodeUTF8(v, pOut);
    if (nOctets == 0) return 0;
    pOut[nOctets] = 0;
    return nFin + 1;
  };
  // The hexadecimal form goes first because "&#x" also satisfies the decimal test below. The
  // shortest forms are "&#xA;" with 5 bytes and "&#9;" with 4.
  if (n >= 5 && pText[0] == '&' && pText[1] == '#' && (pText[2] == 'x' || pText[2] == 'X')) return Numerique(3, 16);
  if (n >= 4 && pText[0] == '&' && pText[1] == '#') return Numerique(2, 10);
  for (const STHTMLENTITE& st : tabHTML_UTF8) {
    // The length is compared first so that memcmp does not read past the text. Names are matched
    // with their case.
    if (st.nLongueur > n || std::memcmp(pText, st.szTexte, st.nLongueur) != 0) continue;
    std::memcpy(pOut, st.abyUTF8, 4);
    pOut[4] = 0;
    return st.nLongueur;
  }
  return 0;
}

void CHTMLTokenizer::vInitialize(const void* pText, u32 nSize, bool bUnicode, u32 nCharset) {
  // The object serves one value after another, and a text that ends inside a keywords value leaves
  // the flag set.
  m_bMeta = false;
  _xAllocateUTF8(pText, nSize, bUnicode, nCharset);
  // The cut at the first zero byte is made on the converted text; in UTF-16 input every ASCII
  // character carries a zero byte.
  if (const void* p = std::memchr(m_pDebut, 0, static_cast<std::size_t>(m_pFin - m_pDebut)))
    m_pFin = static_cast<const char*>(p);
}

bool CHTMLTokenizer::__bCommencePar(const char* pszMotif) const {
  return bHTMLCommencePar(m_pCourant, m_pFin, pszMotif);
}

// Leaves the cursor just after the motif, or at the end of the text when the motif is missing: an
// unclosed comment takes all that follows.
void CHTMLTokenizer::__SauteJusqua(const char* pszMotif) {
  while (m_pCourant < m_pFin && !__bCommencePar(pszMotif)) ++m_pCourant;
  m_pCourant = m_pCourant < m_pFin ? m_pCourant + std::strlen(pszMotif) : m_pFin;
}

void CHTMLTokenizer::__SauteBalise() {
  bool bGuillemets = false;
  while (m_pCourant < m_pFin) {
    const char c = *m_pCourant++;
    // A ">" between double quotes does not close the tag, as in <a title="a>b">.
    if (c == '"') bGuillemets = !bGuillemets;
    if (c == '>' && !bGuillemets) return;
  }
}

bool CHTMLTokenizer::_bTraiteBalise() {
  if (__bCommencePar("<!--")) {
    // Passing the opening first keeps its own dashes from being taken as part of the closing
    // "-->".
    m_pCourant += 4;
    __SauteJusqua("-->");
    return false;
  }
  if (__bCommencePar("<script>")) {
    __SauteJusqua("</script>");
    return false;
  }
  if (__bCommencePar("<style>")) {
    __SauteJusqua("</style>");
    return false;
  }
  if (__bCommencePar("<meta")) {
    m_pCourant += 5;
    _ParseMeta();
    return false;
  }
  // Decided before the skip, which moves the cursor off the tag's name.
  const bool bCoupe = __bCommencePar("<br>") || __bCommencePar("</p>") || __bCommencePar("</title>");
  __SauteBalise();
  return bCoupe;
}

// On <meta name="keywords" content="a,b"> the quoted name sets bMotsCles, "content" sets bContenu,
// and the next opening quote returns with the cursor on "a" and m_bMeta set. A meta tag without
// that sequence is consumed up to its ">".
void CHTMLTokenizer::_ParseMeta() {
  bool bMotsCles = false;
  bool bContenu = false;
  bool bGuillemets = false;
  while (m_pCourant < m_pFin) {
    const char c = *m_pCourant;
    if (c == '"') {
      if (bContenu && bMotsCles && !bGuillemets) {
        // The keywords' value is read as the document's text.
        m_bMeta = true;
        ++m_pCourant;
        return;
      }
      if (!bGuillemets && __bCommencePar("\"keywords\"")) {
        bMotsCles = true;
        m_pCourant += 10;
        if (m_pCourant < m_pFin) ++m_pCourant;
        continue;
      }
      bGuillemets = !bGuillemets;
      ++m_pCourant;
      continue;
    }
    if (c == '>' && !bGuillemets) {
      ++m_pCourant;
      return;
    }
    if (__bCommencePar("name")) {
      m_pCourant += 4;
      continue;
    }
    if (__bCommencePar("content")) {
      m_pCourant += 7;
      bContenu = true;
      continue;
    }
    // Spaces and "=" alone may stand between "content" and its quote; any other character means
    // the next quote opens something else.
    if (c != ' ' && c != '=') bContenu = false;
    ++m_pCourant;
  }
}

bool CHTMLTokenizer::_vbGetNextToken(CToken* pclWord) {
  // In "caf&eacute;<b>s</b> x" the run "caf" is added at the "&", then the decoded letter, then
  // "s" at the next "<"; the space ends the word, "cafés".
  pclWord->Clear();
  const char* pSuite = nullptr;  // the characters of the word not added yet
  const auto AjouteSuite = [&] {
    if (pSuite == nullptr) return;
    // The run's length is measured up to the cursor, so this must be called before the cursor
    // moves over a tag, a reference or a separator.
    pclWord->Add(pSuite, static_cast<u32>(m_pCourant - pSuite));
    pSuite = nullptr;
  };
  for (;;) {
    if (m_pCourant >= m_pFin) {
      if (pSuite == nullptr) return false;
      AjouteSuite();
      return true;
    }
    const char c = *m_pCourant;
    if (c == '<') {
      AjouteSuite();
      // A breaking tag with no word gathered goes on, so successive breaks yield no empty words.
      if (_bTraiteBalise() && !pclWord->bIsEmpty()) return true;
      continue;
    }
    if (c == '"' && m_bMeta) {
      AjouteSuite();
      // The closing quote is passed first: __SauteBalise starts outside quotes and would otherwise
      // take it as an opening one and ignore the tag's ">".
      ++m_pCourant;
      __SauteBalise();
      m_bMeta = false;
      if (!pclWord->bIsEmpty()) return true;
      continue;
    }
    if (c == '&') {
      char ab[8];
      const int n = nConvertHTML_UTF8(m_pCourant, static_cast<int>(m_pFin - m_pCourant), ab);
      if (n > 0) {
        AjouteSuite();
        m_pCourant += n;
        const std::size_t nOctets = std::strlen(ab);
        // In version 1 a decoded separator joins the word; in other versions it ends the word, as
        // a plain one does.
        if (nGetVersion() == 1 || nOctets == 0 || !bIsSeparator(ab, ab + nOctets)) {
          pclWord->AddBuffer(ab, static_cast<u32>(nOctets));
          continue;
        }
        if (!pclWord->bIsEmpty()) return true;
        continue;
      }
    }
    if (bIsSeparator(m_pCourant, m_pFin)) {
      AjouteSuite();
      m_pCourant += s_nCharLength(m_pCourant, m_pFin);
      if (!pclWord->bIsEmpty()) return true;
      continue;
    }
    // An "&" that starts no known reference also arrives here, unless it is a separator, and is
    // kept as an ordinary character.
    if (pSuite == nullptr) pSuite = m_pCourant;
    m_pCourant += s_nCharLength(m_pCourant, m_pFin);
  }
}

// ---- The choice of a tokenizer per value.

void CMultiTokenizer::vInitialize(const void* pText, u32 nSize, bool bUnicode, u32 nCharset) {
  const auto* pby = static_cast<const u8*>(pText);
  const u32 nCars = bUnicode ? nSize / 2 : nSize;
  // Character i of the value, in lower case when ASCII (0 beyond it).
  const auto Car = [&](u32 i) -> char {
    // The 0 returned past the end matches no marker character, so a marker cut off by the end of
    // the value is not found.
    if (pby == nullptr || i >= nCars) return 0;
    const u32 c = bUnicode ? static_cast<u32>(pby[2 * i] | pby[2 * i + 1] << 8) : pby[i];
    // Every character outside ASCII becomes 0x80, which no marker contains, so the value can be
    // probed without converting it.
    return c < 0x80 ? cHTMLMinuscule(static_cast<char>(c)) : static_cast<char>(0x80);
  };
  const auto bA = [&](u32 i, const char* psz) {
    for (u32 k = 0; psz[k] != 0; ++k)
      if (Car(i + k) != psz[k]) return false;
    return true;
  };
  m_pclChoisi = &m_clSimple;
  // RTF is tested first and at the very start; the HTML markers may stand anywhere in the value.
  if (m_bRTF && nSize >= (bUnicode ? 12u : 6u) && bA(0, "{\\rtf")) {
    m_pclChoisi = &m_clRTF;
  } else if (m_bHTML) {
    bool bHTML = false;
    for (const char* psz : {"<html>", "<head>", "<body>", "<!doctype html", "<title>", "<!--", "<br"})
      for (u32 i = 0; !bHTML && i < nCars; ++i) bHTML = bA(i, psz);
    if (bHTML) m_pclChoisi = &m_clHTML;
  }
  m_pclChoisi->vInitialize(pText, nSize, bUnicode, nCharset);
}

void CMultiTokenizer::vTerminate() {
  // All three are terminated, whichever was chosen, so each must accept this without having been
  // initialized for the last value. m_pclChoisi is kept, and pclGetChosen still answers
  // afterwards.
  m_clSimple.vTerminate();
  m_clRTF.vTerminate();
  m_clHTML.vTerminate();
  ITokenizer::vTerminate();
}

}  // namespace vj
