/*
 * Reads the text in one forward pass: a cursor, m_pCourant, moves towards m_pFin and is shared by
 * every method here. _vbGetNextToken asks __bMotBrut for words, which looks at one byte at a time
 * and hands what follows a backslash to __bTraiteCommande. The control handlers answer true when
 * the word being built ends there, and false when it goes on. The code page, the fallback count
 * and the picture flag last from one call to the next, so vInitialize must come before the first
 * word. The version number chooses between two sets of rules, the first mostly looser about where
 * a control ends.
 */
#include "db/fulltext/CRTFTokenizer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "util/strings/CodePages.h"

namespace vj {

namespace {

// Letters past this length are still consumed but dropped, so a huge control cannot grow the
// string.
constexpr u32 kRTF_MOT_MAX = 1024;
// In the font table a longer word is cut here, and its remainder is passed over as ordinary bytes.
constexpr u32 kRTF_MOT_POLICE_MAX = 50;

// Only s is lowered, so psz must already be in lower case, as the tables below are.
bool bRTFEgal(const std::string& s, const char* psz) {
  const std::size_t n = std::strlen(psz);
  if (s.size() != n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != psz[i]) return false;
  }
  return true;
}

// The word begins with the prefix (ignoring case) followed by a digit or
// a minus sign when bSigne.
bool bRTFPrefixeNombre(const std::string& s, const char* psz, bool bSigne) {
  const std::size_t n = std::strlen(psz);
  // The size test guarantees that s[n] exists. The digit test keeps longer controls apart: "f2"
  // matches the prefix "f", while "fs24" and "fcharset0" do not.
  if (s.size() <= n || !bRTFEgal(s.substr(0, n), psz)) return false;
  const char c = s[n];
  return (c >= '0' && c <= '9') || (bSigne && c == '-');
}

// Gives -1 for anything but a hexadecimal digit; callers check with __bHexa before combining
// digits.
int nRTFHexa(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool bRTFFinDeMot(char c) { return c == 0 || c == '\t' || c == '\n' || c == '\r' || c == '\\' || c == '{' || c == '}' || c == ' '; }

// Compared with the whole control word; a match drops the rest of the group that holds it.
const char* const tabRTFDestinations[] = {
    "*",        "author",  "buptim",  "colortbl", "comment", "creatim",  "doccomm",  "footer",     "footerf",
    "footerl",  "footerr", "footnote", "ftncn",   "ftnsep",  "ftnsepc",  "header",   "headerf",    "headerl",
    "headerr",  "info",    "keywords", "operator", "printim", "private1", "revtim",   "rxe",        "stylesheet",
    "subject",  "tc",      "title",   "txe",      "xe"};

// From version 2 on, these controls end a word, as "par" does in every version.
const char* const tabRTFCoupuresV2[] = {"bullet", "column",    "emdash",    "emspace", "endash",
                                        "enspace", "ldblquote", "line",      "lquote",  "page",
                                        "qmspace", "rdblquote", "rquote",    "sect",    "tab"};

}  // namespace

void CRTFTokenizer::vInitialize(const void* pText, u32 nSize, bool /*bUnicode*/, u32 /*nCharset*/) {
  const char* p = static_cast<const char*>(pText);
  m_pDebut = m_pCourant = p;
  m_pFin = p != nullptr ? p + nSize : p;
  // A null text gives an empty range, and memchr must not be called on it.
  if (p != nullptr)
    if (const void* pZero = std::memchr(p, 0, nSize)) m_pFin = static_cast<const char*>(pZero);
  m_nPageCourante = 1252;
  m_nRemplacement = 1;
  m_nPoliceDefaut = -1;
  m_nProfondeur = 0;
  m_bImage = false;
}

bool CRTFTokenizer::__bHexa(const char* p, int n) const {
  // The length comes first, so an escape truncated by the end of the text is refused without
  // reading past it.
  if (m_pFin - p < n) return false;
  for (int i = 0; i < n; ++i)
    if (nRTFHexa(p[i]) < 0) return false;
  return true;
}

// Called inside a group whose opening brace has been read; n counts the groups opened since. From
// "a{b}c}d" the inner pair takes n to 1 and back to 0, the next closing brace ends the skip, and
// the cursor is left on "d".
void CRTFTokenizer::__SauteGroupe() {
  int n = 0;
  while (m_pCourant < m_pFin) {
    const char c = *m_pCourant++;
    if (c == '\\' && m_pCourant < m_pFin) {
      ++m_pCourant;  // an escaped brace does not count
      continue;
    }
    if (c == '{') ++n;
    if (c == '}') {
      if (n == 0) {
        --m_nProfondeur;
        return;
      }
      --n;
    }
  }
}

// A word that s_bKeepValidUTF8 refuses is passed over and the next one tried, so false means that
// the text is exhausted.
bool CRTFTokenizer::_vbGetNextToken(CToken* pclWord) {
  while (__bMotBrut(pclWord))
    if (s_bKeepValidUTF8(pclWord)) return true;
  return false;
}

bool CRTFTokenizer::__bMotBrut(CToken* pclWord) {
  pclWord->Clear();
  for (;;) {
    // The last word may have no separator after it and is still returned.
    if (m_pCourant >= m_pFin) return !pclWord->bIsEmpty();
    const char c = *m_pCourant;
    if (std::strchr("\t !\",.:;<>?", c) != nullptr) {
      ++m_pCourant;
      if (!pclWord->bIsEmpty()) return true;
      continue;
    }
    if (c == '\n' || c == '\r') {
      ++m_pCourant;
      // Later versions read through a line break, so a word broken across two source lines comes
      // out whole.
      if (nGetVersion() == 1 && !pclWord->bIsEmpty()) return true;
      continue;
    }
    if (c == '\\') {
      ++m_pCourant;
      // Most controls leave the word open: "bon\b jour" gives "bonjour", the blank belonging to
      // the control.
      if (__bTraiteCommande(pclWord) && !pclWord->bIsEmpty()) return true;
      continue;
    }
    if (c == '{') {
      ++m_nProfondeur;
      // A group inherits the code page and restores it on closing, so a font chosen inside does
      // not leak out. Braces do not end a word.
      m_tabPages.push_back(m_nPageCourante);
      ++m_pCourant;
      continue;
    }
    if (c == '}') {
      --m_nProfondeur;
      if (!m_tabPages.empty()) {
        m_nPageCourante = m_tabPages.back();
        m_tabPages.pop_back();
      }
      ++m_pCourant;
      continue;
    }
    // Set by "pict". Controls of the picture are still interpreted; the first plain byte after
    // them begins its data, and the rest of the group is dropped.
    if (m_bImage) {
      __SauteGroupe();
      m_bImage = false;
      continue;
    }
    ++m_pCourant;
    if (bIsSeparator7bits(c)) {
      if (!pclWord->bIsEmpty()) return true;
      continue;
    }
    pclWord->AddCaract(c, static_cast<unsigned int>(m_nPageCourante));
  }
}

// The byte itself is already consumed. In code page 932, 0x82 is a lead byte and takes a trail
// byte, while 0xB1 stands alone.
u32 CRTFTokenizer::__GetCharSequence(u8 by) {
  const int nPage = m_nPageCourante;
  bool bTete = false;
  switch (nPage) {
    case 932: bTete = by >= 0x80 && !(by >= 0xA1 && by <= 0xDF); break;
    case 936:
    case 950:
    case 1361: bTete = by >= 0x81 && by <= 0xFE; break;
    case 949: bTete = by >= 0x80; break;
    default: break;
  }
  char ab[2] = {static_cast<char>(by), 0};
  int n = 1;
  if (bTete && m_pCourant < m_pFin) {
    const char c = *m_pCourant;
    // The trail byte may be escaped too: "\'82\'a0" in code page 932 is the single character
    // U+3042.
    if (c == '\\' && m_pFin - m_pCourant >= 4 && m_pCourant[1] == '\'' && __bHexa(m_pCourant + 2, 2)) {
      ab[1] = static_cast<char>(nRTFHexa(m_pCourant[2]) * 16 + nRTFHexa(m_pCourant[3]));
      m_pCourant += 4;
      n = 2;
    } else if (c != '{' && c != '}' && c != '\\' && std::strchr("\t !\",.:;<>?\n\r", c) == nullptr && c != 0) {
      ab[1] = c;
      ++m_pCourant;
      n = 2;
    }
  }
  wchar_t w[4] = {};
  const int nCars = MultiByteToWideChar(static_cast<unsigned int>(nPage), 0, ab, n, w, 4);
  // 0 tells the caller that nothing could be converted, and it then adds nothing.
  return nCars > 0 ? static_cast<u32>(w[0]) : 0;
}

bool CRTFTokenizer::__bTraite8bitsChar(CToken* pclWord) {
  const u8 by = static_cast<u8>(nRTFHexa(m_pCourant[1]) * 16 + nRTFHexa(m_pCourant[2]));
  // The cursor was on the apostrophe, and the caller has checked the two digits after it.
  m_pCourant += 3;
  if (nGetVersion() == 1) {
    // The escaped byte 0 adds nothing (a document in UTF-8 would copy it).
    if (by != 0) pclWord->AddCaract(static_cast<char>(by), static_cast<unsigned int>(m_nPageCourante));
    return false;
  }
  const u32 c = __GetCharSequence(by);
  if (c == 0) return false;
  if (bIsSeparatorChar32(static_cast<wchar_t>(c))) return true;
  s_AddUTF8(pclWord, c);
  return false;
}

void CRTFTokenizer::__SauteRemplacement() {
  for (int i = 0; i < m_nRemplacement && m_pCourant < m_pFin && *m_pCourant != '{'; ++i) {
    if (*m_pCourant == '\\' && m_pFin - m_pCourant >= 4 && m_pCourant[1] == '\'' && __bHexa(m_pCourant + 2, 2))
      m_pCourant += 4;
    else
      ++m_pCourant;
  }
}

bool CRTFTokenizer::__bTraiteUniCharV2(int nCode, CToken* pclWord) {
  __SauteRemplacement();
  // The parameter is a signed 16-bit number: -26215 is U+9999.
  u32 c = static_cast<u32>(nCode) & 0xFFFF;
  if (c >= 0xDC00 && c <= 0xDFFF) return false;
  if (c >= 0xD800 && c <= 0xDBFF) {
    // A character beyond 16 bits comes as two controls, its high then its
    // low surrogate; a high one without its low one gives nothing.
    const char* p = m_pCourant;
    if (m_pFin - p < 3 || p[0] != '\\' || (p[1] != 'u' && p[1] != 'U')) return false;
    p += 2;
    const bool bNegatif = *p == '-';
    if (bNegatif) ++p;
    if (p >= m_pFin || *p < '0' || *p > '9') return false;
    u32 n = 0;
    for (; p < m_pFin && *p >= '0' && *p <= '9'; ++p) n = (n * 10 + static_cast<u32>(*p - '0')) & 0xFFFF;
    // The same signed form as the first half: -9216 becomes 0xDC00.
    if (bNegatif) n = (0x10000 - n) & 0xFFFF;
    if (n < 0xDC00 || n > 0xDFFF) return false;
    // The cursor moves only once the low half is confirmed; otherwise the next control is left to
    // be read for itself.
    m_pCourant = p;
    if (m_pCourant < m_pFin && *m_pCourant == ' ') ++m_pCourant;
    __SauteRemplacement();
    // For example 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 = U+1F600.
    c = 0x10000 + ((c - 0xD800) << 10) + (n - 0xDC00);
  }
  if (bIsSeparatorChar32(static_cast<wchar_t>(c))) return true;
  s_AddUTF8(pclWord, c);
  return false;
}

// nPolice remembers the last font number seen, so that the "fcharset" after it is filed under that
// font: "\f2\fcharset128" sets the page of font 2. Font names are passed over, and the closing
// brace of the table ends the reading.
void CRTFTokenizer::__FontTable() {
  int nImbrication = 0;
  int nPolice = 0;
  while (m_pCourant < m_pFin) {
    const char c = *m_pCourant;
    if (c == '\\') {
      ++m_pCourant;
      std::string s;
      while (m_pCourant < m_pFin && !bRTFFinDeMot(*m_pCourant) && s.size() < kRTF_MOT_POLICE_MAX) s += *m_pCourant++;
      if (bRTFPrefixeNombre(s, "f", false)) {
        nPolice = std::atoi(s.c_str() + 1);
        if (nGetVersion() == 1 && nPolice > 1024) nPolice = 0;
      } else if (bRTFPrefixeNombre(s, "fcharset", false)) {
        m_tabPolices[nPolice] = static_cast<int>(dwGetCodePageFromCharset(std::atoi(s.c_str() + 8)));
        if (nPolice > m_nPoliceMax) m_nPoliceMax = nPolice;
      }
      continue;
    }
    ++m_pCourant;
    if (c == '{') ++nImbrication;
    if (c == '}') {
      if (nImbrication == 0) {
        --m_nProfondeur;
        return;
      }
      --nImbrication;
    }
  }
}

bool CRTFTokenizer::__bTraiteCommande(CToken* pclWord) {
  if (m_pCourant < m_pFin && *m_pCourant == '\'' && __bHexa(m_pCourant + 1, 2)) return __bTraite8bitsChar(pclWord);
  // Version 1 takes exactly four hexadecimal digits after "u", without fallback characters. This
  // must precede the word loop, which would swallow the text that follows.
  if (nGetVersion() == 1 && m_pCourant < m_pFin && *m_pCourant == 'u' && __bHexa(m_pCourant + 1, 4)) {
    u32 n = 0;
    for (int i = 1; i <= 4; ++i) n = n * 16 + static_cast<u32>(nRTFHexa(m_pCourant[i]));
    s_AddUTF8(pclWord, n);
    m_pCourant += 5;
    return false;
  }
  if (nGetVersion() > 1 && m_pCourant < m_pFin && *m_pCourant == '~') {
    ++m_pCourant;
    return true;
  }
  std::string s;
  bool bBlancLu = false;  // the blank that ended the word, consumed with it
  while (m_pCourant < m_pFin) {
    const char c = *m_pCourant;
    if (bRTFFinDeMot(c)) {
      // The blank that ends a control is part of it; any other ending byte stays for the caller to
      // read.
      if (c == ' ') {
        ++m_pCourant;
        bBlancLu = true;
      }
      break;
    }
    const bool bAlnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    // In version 2 the word ends before anything but a letter or a digit,
    // or the minus sign of a number right after the letters ("\u-26215").
    const bool bSigne = c == '-' && !s.empty() && s.back() > '9' && m_pCourant + 1 < m_pFin && m_pCourant[1] >= '0' &&
                        m_pCourant[1] <= '9';
    if (nGetVersion() > 1 && !bAlnum && !bSigne) break;
    if (s.size() < kRTF_MOT_MAX) s += c;
    ++m_pCourant;
  }
  for (const char* psz : tabRTFDestinations) {
    if (!bRTFEgal(s, psz)) continue;
    __SauteGroupe();
    return false;
  }
  if (bRTFEgal(s, "fonttbl")) {
    __FontTable();
    return false;
  }
  if (bRTFEgal(s, "par")) return true;
  if (bRTFEgal(s, "pict")) {
    // The group is not skipped at once, so that a "bin" control in it is still seen and its raw
    // bytes, which may hold braces, are jumped by count.
    m_bImage = true;
    return true;
  }
  if (nGetVersion() > 1)
    for (const char* psz : tabRTFCoupuresV2)
      if (bRTFEgal(s, psz)) return true;
  // An escaped backslash separates words and is not added to them.
  if (s.empty() && m_pCourant < m_pFin && *m_pCourant == '\\') {
    ++m_pCourant;
    return true;
  }
  if (bRTFPrefixeNombre(s, "f", false)) {
    const int n = std::atoi(s.c_str() + 1);
    // A font above the highest one in the table leaves the code page alone; one within the range
    // but without an entry selects page 0.
    if (n >= 0 && n <= m_nPoliceMax) {
      auto it = m_tabPolices.find(n);
      m_nPageCourante = it != m_tabPolices.end() ? it->second : 0;
    }
    return false;
  }
  if (bRTFPrefixeNombre(s, "uc", true)) {
    const int n = std::atoi(s.c_str() + 2);
    m_nRemplacement = n < 0 ? 0 : n;
    return false;
  }
  if (nGetVersion() > 1 && bRTFPrefixeNombre(s, "u", true)) return __bTraiteUniCharV2(std::atoi(s.c_str() + 1), pclWord);
  if (bRTFPrefixeNombre(s, "ansicpg", false)) {
    m_nPageCourante = std::atoi(s.c_str() + 7);
    return false;
  }
  if (bRTFPrefixeNombre(s, "deff", false)) {
    m_nPoliceDefaut = std::atoi(s.c_str() + 4);
    return false;
  }
  if (s.size() >= 3 && bRTFEgal(s.substr(0, 3), "bin")) {
    // One blank or tab after the count, then the data: a tab ends the
    // word without being consumed by it.
    if (!bBlancLu && m_pCourant < m_pFin && *m_pCourant == '\t') ++m_pCourant;
    const long n = std::strtol(s.c_str() + 3, nullptr, 16);
    // The jump is held to the bytes that remain, so an excessive count stops at the end of the
    // text.
    if (n > 0) m_pCourant += std::min<long>(n, m_pFin - m_pCourant);
    m_bImage = false;
    return false;
  }
  // Unknown controls are dropped without ending the word.
  return false;
}

}  // namespace vj
