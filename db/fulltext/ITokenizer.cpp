#include "db/fulltext/ITokenizer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>
#include <mutex>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "db/files/CQBConvertKey.h"
#include "include/IUnicodeManager.h"
#include "util/strings/CodePages.h"

namespace vj {

void ITokenizer::vTerminate() {
  // The texts' storage serves the next record's values.
  for (auto& ps : m_tabBuffers) {
    ps->clear();
    m_tabLibres.push_back(std::move(ps));
  }
  m_tabBuffers.clear();
  m_pDebut = m_pCourant = m_pFin = nullptr;
  m_nPosition = 0;
}

bool ITokenizer::vbGetNextToken(CToken* pclWord, u32* pnPosition) {
  for (;;) {
    pclWord->Clear();
    if (!_vbGetNextToken(pclWord)) return false;
    if (!bFilter(pclWord, false)) continue;
    if (pnPosition != nullptr) *pnPosition = m_nPosition;
    ++m_nPosition;
    return true;
  }
}

bool ITokenizer::bFilter(CToken* pclWord, bool bForPrefix) {
  for (const auto& pcl : m_tabFiltres) {
    if (bForPrefix && !pcl->bUseForBegin()) continue;
    if (!pcl->bFilter(pclWord)) return false;
  }
  return true;
}

void ITokenizer::xCompatibleWithBegin() const {
  for (const auto& pcl : m_tabFiltres) pcl->xCompatibleWithBegin();
}

u32 ITokenizer::s_nCharLength(const char* p, const char* pEnd) {
  const auto c = static_cast<unsigned char>(*p);
  const u32 n = c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
  for (u32 i = 1; i < n; ++i)
    if (p + i >= pEnd || (static_cast<unsigned char>(p[i]) & 0xC0) != 0x80) return 1;
  return n;
}

namespace {

// An ASCII character that is no letter or digit. In version 2 too: every
// such character is a space, a control, a punctuation or a symbol for the
// Unicode library, and its letters and digits none.
// A Windows code page of a character set whose bytes below 0x80 are ASCII.
bool bTokPageASCII(unsigned int nPage) {
  return nPage == 874 || nPage == 932 || nPage == 936 || nPage == 949 || nPage == 950 || (nPage >= 1250 && nPage <= 1258) ||
         nPage == kCodePageUTF8;
}

constexpr bool bTokSeparateurASCII(unsigned int c) { return !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')); }

}  // namespace

bool ITokenizer::bIsSeparator(const char* p, const char* pEnd) const {
  const auto c = static_cast<unsigned char>(*p);
  if (c < 0x80) return bTokSeparateurASCII(c);
  IUnicodeManager* pi = m_nVersion > 1 ? CQBConvertKey::piGetUnicodeManager() : nullptr;
  if (pi == nullptr) return false;
  const u32 n = s_nCharLength(p, pEnd);
  u32 nCode = n == 1 ? c : c & (0xFF >> (n + 1));
  for (u32 i = 1; i < n; ++i) nCode = nCode << 6 | (static_cast<unsigned char>(p[i]) & 0x3F);
  return pi->bIsSpaceOrPunctuationOrControlOrSymbol(static_cast<wchar_t>(nCode));
}

bool ITokenizer::bIsSeparator7bits(char c) const {
  const auto b = static_cast<unsigned char>(c);
  if (b >= 0x80) return false;
  return bIsSeparatorChar32(static_cast<wchar_t>(b));
}

bool ITokenizer::bIsSeparatorChar32(wchar_t c) const {
  if (c >= 0 && c < 0x80) return bTokSeparateurASCII(static_cast<unsigned int>(c));
  IUnicodeManager* pi = m_nVersion > 1 ? CQBConvertKey::piGetUnicodeManager() : nullptr;
  if (pi != nullptr) return pi->bIsSpaceOrPunctuationOrControlOrSymbol(c);
  if (c >= 0x80) return false;
  return !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
}

u32 ITokenizer::s_nEncodeUTF8(u32 nCodePoint, char* pOut) {
  const u32 c = nCodePoint;
  if (c < 0x80) {
    pOut[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    pOut[0] = static_cast<char>(0xC0 | c >> 6);
    pOut[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c >= 0xD800 && c <= 0xDFFF) return 0;
  if (c < 0x10000) {
    pOut[0] = static_cast<char>(0xE0 | c >> 12);
    pOut[1] = static_cast<char>(0x80 | (c >> 6 & 0x3F));
    pOut[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
  }
  if (c > 0x10FFFF) return 0;
  pOut[0] = static_cast<char>(0xF0 | c >> 18);
  pOut[1] = static_cast<char>(0x80 | (c >> 12 & 0x3F));
  pOut[2] = static_cast<char>(0x80 | (c >> 6 & 0x3F));
  pOut[3] = static_cast<char>(0x80 | (c & 0x3F));
  return 4;
}

namespace {

// The length of the valid UTF-8 character at p, 0 when there is none.
u32 nTokUTF8Valide(const u8* p, const u8* pFin) {
  const u8 c = *p;
  if (c < 0x80) return 1;
  u32 nSuite = 0;
  u32 nMin = 0;
  u32 v = 0;
  if (c >= 0xC2 && c <= 0xDF) {
    nSuite = 1, nMin = 0x80, v = c & 0x1Fu;
  } else if (c >= 0xE0 && c <= 0xEF) {
    nSuite = 2, nMin = 0x800, v = c & 0x0Fu;
  } else if (c >= 0xF0 && c <= 0xF4) {
    nSuite = 3, nMin = 0x10000, v = c & 0x07u;
  } else {
    return 0;
  }
  if (static_cast<u32>(pFin - p) <= nSuite) return 0;
  for (u32 j = 1; j <= nSuite; ++j) {
    if ((p[j] & 0xC0) != 0x80) return 0;
    v = v << 6 | (p[j] & 0x3Fu);
  }
  if (v < nMin || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
  return nSuite + 1;
}

}  // namespace

bool ITokenizer::s_bKeepValidUTF8(CToken* pclWord) {
  const u8* p = reinterpret_cast<const u8*>(pclWord->pGetBytes());
  const u8* pFin = p + pclWord->nGetLength();
  const u8* q = p;
  while (q < pFin && nTokUTF8Valide(q, pFin) > 0) q += nTokUTF8Valide(q, pFin);
  if (q == pFin) return !pclWord->bIsEmpty();
  std::string s(reinterpret_cast<const char*>(p), static_cast<size_t>(q - p));
  while (q < pFin) {
    const u32 n = nTokUTF8Valide(q, pFin);
    if (n == 0) {
      ++q;
      continue;
    }
    s.append(reinterpret_cast<const char*>(q), n);
    q += n;
  }
  pclWord->Clear();
  if (!s.empty()) pclWord->AddBuffer(s.data(), static_cast<u32>(s.size()));
  return !s.empty();
}

void ITokenizer::s_AddUTF8(CToken* pclWord, u32 nCodePoint) {
  // No word holds a zero byte: the text's own zero ends it, and a word of
  // nothing else would take the empty word's key.
  if (nCodePoint == 0) return;
  char ab[4];
  const u32 n = s_nEncodeUTF8(nCodePoint, ab);
  if (n > 0) pclWord->AddBuffer(ab, n);
}

namespace {

// A single-byte code page's bytes in UTF-8, each converted alone once: the
// conversion of a text is then the bytes' conversions one after the other.
// A byte that does not convert alone sends the texts that hold it to the
// conversion of the whole text.
// Whether the UTF-8 character at p (n bytes) is a combining mark of the
// scripts of the Windows single-byte pages (Latin and Vietnamese
// diacritics, Cyrillic, Hebrew, Arabic and Thai marks).
bool bTokMarqueCombinante(const char* p, u32 n) {
  const auto* pby = reinterpret_cast<const unsigned char*>(p);
  u32 nCode = 0;
  if (n == 2) nCode = (pby[0] & 0x1Fu) << 6 | (pby[1] & 0x3Fu);
  else if (n == 3) nCode = (pby[0] & 0x0Fu) << 12 | (pby[1] & 0x3Fu) << 6 | (pby[2] & 0x3Fu);
  else return false;
  return (nCode >= 0x0300 && nCode <= 0x036F) || (nCode >= 0x0483 && nCode <= 0x0489) ||
         (nCode >= 0x0591 && nCode <= 0x05C7) || (nCode >= 0x0610 && nCode <= 0x061A) ||
         (nCode >= 0x064B && nCode <= 0x065F) || nCode == 0x0670 || (nCode >= 0x06D6 && nCode <= 0x06ED) ||
         nCode == 0x0E31 || (nCode >= 0x0E34 && nCode <= 0x0E3A) || (nCode >= 0x0E47 && nCode <= 0x0E4E);
}

struct STTokPageSimple {
  char aby[256][4] = {};
  u8 anLongueur[256] = {};
  bool abSeul[256] = {};
};

const STTokPageSimple* pstTokPageSimple(unsigned int nPage) {
  // The Windows single-byte pages whose bytes below 0x80 are ASCII.
  static constexpr unsigned int kPAGES[] = {874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258};
  static std::once_flag s_aOnce[std::size(kPAGES)];
  static STTokPageSimple s_aPages[std::size(kPAGES)];
  const auto* pFin = std::end(kPAGES);
  const auto* p = std::find(std::begin(kPAGES), pFin, nPage);
  if (p == pFin) return nullptr;
  const auto i = static_cast<std::size_t>(p - std::begin(kPAGES));
  std::call_once(s_aOnce[i], [&] {
    STTokPageSimple& st = s_aPages[i];
    // ASCII bytes are copied as they are, by the conversion too.
    for (unsigned int c = 0; c < 0x80; ++c) st.abSeul[c] = true;
    for (unsigned int c = 0x80; c < 256; ++c) {
      const char cOctet = static_cast<char>(c);
      char ab[8] = {};
      const unsigned long n = MultiByteToUTF8(nPage, &cOctet, 1, ab, sizeof ab, 0);
      if (n == 0 || n > 4) continue;
      std::memcpy(st.aby[c], ab, n);
      st.anLongueur[c] = static_cast<u8>(n);
      st.abSeul[c] = true;
    }
    // A mark that may join the character before it (the conversion of
    // some pages composes them) converts alone only when no byte before it
    // changes the pair's conversion.
    for (unsigned int c = 0x80; c < 256; ++c) {
      if (!st.abSeul[c] || !bTokMarqueCombinante(st.aby[c], st.anLongueur[c])) continue;
      for (unsigned int b = 1; b < 256 && st.abSeul[c]; ++b) {
        if (!st.abSeul[b]) continue;
        const char abPaire[2] = {static_cast<char>(b), static_cast<char>(c)};
        char abAttendu[8] = {};
        u32 nAttendu = 0;
        if (b < 0x80) {
          abAttendu[nAttendu++] = static_cast<char>(b);
        } else {
          std::memcpy(abAttendu, st.aby[b], st.anLongueur[b]);
          nAttendu = st.anLongueur[b];
        }
        std::memcpy(abAttendu + nAttendu, st.aby[c], st.anLongueur[c]);
        nAttendu += st.anLongueur[c];
        char ab[16] = {};
        const unsigned long n = MultiByteToUTF8(nPage, abPaire, 2, ab, sizeof ab, 0);
        st.abSeul[c] = n == nAttendu && std::memcmp(ab, abAttendu, n) == 0;
      }
    }
  });
  return &s_aPages[i];
}

// The text in UTF-8 when each of its bytes converts alone: ASCII as it is
// in a page whose bytes below 0x80 are ASCII (bASCII, or a page of its own
// table), the others by the page's table; false, *ps in any state, at a
// byte neither serves. Runs of eight ASCII bytes go as one word.
bool bTokConvertitSimple(const unsigned char* pby, u32 nSize, const STTokPageSimple* pst, bool bASCII,
                         std::string* ps) {
  if (pst == nullptr && !bASCII) return false;
  ps->resize(static_cast<std::size_t>(nSize) * (pst != nullptr ? 4 : 1));
  char* const pDebut = ps->data();
  char* pSortie = pDebut;
  u32 i = 0;
  while (i < nSize) {
    if (nSize - i >= 8) {
      u64 n;
      std::memcpy(&n, pby + i, 8);
      if ((n & 0x8080808080808080ull) == 0) {
        std::memcpy(pSortie, &n, 8);
        pSortie += 8;
        i += 8;
        continue;
      }
    }
    const unsigned char c = pby[i++];
    if (c < 0x80) {
      *pSortie++ = static_cast<char>(c);
      continue;
    }
    if (pst == nullptr || !pst->abSeul[c]) return false;
    std::memcpy(pSortie, pst->aby[c], 4);
    pSortie += pst->anLongueur[c];
  }
  ps->resize(static_cast<std::size_t>(pSortie - pDebut));
  return true;
}

}  // namespace

void ITokenizer::_xAllocateUTF8(const void* pText, u32 nSize, bool bUnicode, u32 nCharset) {
  std::unique_ptr<std::string> ps;
  if (!m_tabLibres.empty()) {
    ps = std::move(m_tabLibres.back());
    m_tabLibres.pop_back();
  } else {
    ps = std::make_unique<std::string>();
  }
  if (pText != nullptr && nSize > 0) {
    if (bUnicode) {
      const int nUnites = static_cast<int>(nSize / 2);
      // A value may lie at any offset of its record: its units are copied
      // to aligned storage first.
      std::vector<unsigned short> tabUnites(static_cast<std::size_t>(nUnites));
      if (nUnites > 0) std::memcpy(tabUnites.data(), pText, static_cast<std::size_t>(nUnites) * 2);
      const unsigned short* p = tabUnites.data();
      const int n = UTF16ToMultiByte(kCodePageUTF8, 0, p, nUnites, nullptr, 0, nullptr, nullptr);
      if (n > 0) {
        ps->resize(static_cast<std::size_t>(n));
        const int nEcrits = UTF16ToMultiByte(kCodePageUTF8, 0, p, nUnites, ps->data(), n, nullptr, nullptr);
        ps->resize(nEcrits > 0 ? static_cast<std::size_t>(nEcrits) : 0);
      }
    } else if (const unsigned int nPage = dwGetCodePageFromCharset(static_cast<int>(nCharset));
               !bTokConvertitSimple(static_cast<const unsigned char*>(pText), nSize, pstTokPageSimple(nPage),
                                    bTokPageASCII(nPage), ps.get())) {
      // Each byte gives at most 4 UTF-8 bytes, and the terminator one more.
      ps->resize(static_cast<std::size_t>(nSize) * 4 + 1);
      const auto* p = static_cast<const char*>(pText);
      const unsigned long n = nPage != 0 ? MultiByteToUTF8(nPage, p, nSize, ps->data(), ps->size(), 0)
                                         : MultiByteToUTF8_CurrentCharset(p, nSize, ps->data(), ps->size(), 0);
      ps->resize(n);
    }
  }
  m_pDebut = m_pCourant = ps->data();
  m_pFin = ps->data() + ps->size();
  m_tabBuffers.push_back(std::move(ps));
}

// What the plain tokenizer knows of a page to cut a value's words on its
// own bytes: the page's table of bytes converted alone (null for a page
// whose ASCII text alone is read so), whether every byte converts alone
// into one character, and the bytes that separate words (a byte above 0x7F
// by the character it converts into, as the converted text is cut).
struct CSimpleTokenizer::STPageLue {
  unsigned int nPage = 0;
  IUnicodeManager* piManager = nullptr;
  bool bLisible = false;
  const STTokPageSimple* pstPage = nullptr;
  bool abSeul[256] = {};
  bool bToutSeul = false;
  bool abSeparateur[256] = {};
};

CSimpleTokenizer::CSimpleTokenizer(u32 nVersion) : ITokenizer(nVersion) {}

CSimpleTokenizer::~CSimpleTokenizer() = default;

const CSimpleTokenizer::STPageLue& CSimpleTokenizer::__stPage(u32 nCharset) {
  const unsigned int nPage = dwGetCodePageFromCharset(static_cast<int>(nCharset));
  IUnicodeManager* pi = nGetVersion() > 1 ? CQBConvertKey::piGetUnicodeManager() : nullptr;
  if (m_pstPage == nullptr || m_pstPage->nPage != nPage || m_pstPage->piManager != pi) {
    auto pst = std::make_unique<STPageLue>();
    pst->nPage = nPage;
    pst->piManager = pi;
    pst->pstPage = pstTokPageSimple(nPage);
    pst->bLisible = pst->pstPage != nullptr || bTokPageASCII(nPage);
    for (unsigned int c = 0; c < 0x80; ++c) {
      pst->abSeul[c] = true;
      pst->abSeparateur[c] = bTokSeparateurASCII(c);
    }
    pst->bToutSeul = pst->pstPage != nullptr;
    for (unsigned int c = 0x80; c < 256 && pst->pstPage != nullptr; ++c) {
      const char* pUtf8 = pst->pstPage->aby[c];
      const u32 n = pst->pstPage->anLongueur[c];
      // One whole character, so that the converted text's scan takes it
      // as one.
      pst->abSeul[c] = pst->pstPage->abSeul[c] && n != 0 && s_nCharLength(pUtf8, pUtf8 + n) == n;
      if (!pst->abSeul[c]) {
        pst->bToutSeul = false;
        continue;
      }
      const auto b = static_cast<unsigned char>(pUtf8[0]);
      if (n == 1) {
        pst->abSeparateur[c] = b < 0x80 ? bTokSeparateurASCII(b) : false;
        continue;
      }
      u32 nCode = b & (0xFFu >> (n + 1));
      for (u32 i = 1; i < n; ++i) nCode = nCode << 6 | (static_cast<unsigned char>(pUtf8[i]) & 0x3Fu);
      pst->abSeparateur[c] = pi != nullptr && pi->bIsSpaceOrPunctuationOrControlOrSymbol(static_cast<wchar_t>(nCode));
    }
    m_pstPage = std::move(pst);
  }
  return *m_pstPage;
}

bool CSimpleTokenizer::__bLitSurPlace(const u8* pby, u32 nSize, u32 nCharset) {
  const STPageLue& st = __stPage(nCharset);
  if (!st.bLisible) return false;
  if (st.bToutSeul) return true;
  u32 i = 0;
#if defined(__SSE2__)
  // Sixteen bytes at a time, each byte above 0x7F asked of the table.
  for (; nSize - i >= 16; i += 16) {
    auto m = static_cast<u32>(
        _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pby + i))));
    for (; m != 0; m &= m - 1)
      if (!st.abSeul[pby[i + static_cast<u32>(std::countr_zero(m))]]) return false;
  }
#endif
  while (i < nSize) {
    if (nSize - i >= 8) {
      u64 n;
      std::memcpy(&n, pby + i, 8);
      if ((n & 0x8080808080808080ull) == 0) {
        i += 8;
        continue;
      }
    }
    if (!st.abSeul[pby[i++]]) return false;
  }
  return true;
}

const u8* ITokenizer::s_pRawWordEnd(const u8* p, const u8* pFin, const bool* abSeparateurs, bool* pbASCII) {
  u8 nOu = 0;
#if defined(__SSE2__)
  // Sixteen bytes at a time: an ASCII byte separates unless it is a letter
  // or a digit (told by comparisons, bytes above 0x7F being negative), a
  // byte above 0x7F as the table says.
  const __m128i v20 = _mm_set1_epi8(0x20);
  const __m128i vAvant0 = _mm_set1_epi8('0' - 1);
  const __m128i vApres9 = _mm_set1_epi8('9' + 1);
  const __m128i vAvantA = _mm_set1_epi8('a' - 1);
  const __m128i vApresZ = _mm_set1_epi8('z' + 1);
  while (pFin - p >= 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i y = _mm_or_si128(x, v20);
    const __m128i vChiffre = _mm_and_si128(_mm_cmpgt_epi8(x, vAvant0), _mm_cmpgt_epi8(vApres9, x));
    const __m128i vLettre = _mm_and_si128(_mm_cmpgt_epi8(y, vAvantA), _mm_cmpgt_epi8(vApresZ, y));
    const auto nHauts = static_cast<u32>(_mm_movemask_epi8(x));
    u32 nFins = ~(static_cast<u32>(_mm_movemask_epi8(_mm_or_si128(vChiffre, vLettre))) | nHauts) & 0xFFFF;
    for (u32 m = nHauts; m != 0; m &= m - 1) {
      const auto k = static_cast<u32>(std::countr_zero(m));
      if (abSeparateurs[p[k]]) nFins |= 1u << k;
    }
    if (nFins != 0) {
      const auto k = static_cast<u32>(std::countr_zero(nFins));
      *pbASCII = nOu == 0 && (nHauts & ((1u << k) - 1)) == 0;
      return p + k;
    }
    nOu |= nHauts != 0 ? 0x80 : 0;
    p += 16;
  }
#endif
  while (p < pFin && !abSeparateurs[*p]) nOu |= *p++;
  *pbASCII = nOu < 0x80;
  return p;
}

bool CSimpleTokenizer::vbGetRawText(const u8** ppDebut, const u8** ppFin, const bool** ppabSeparateurs) const {
  if (m_pstLue == nullptr) return false;
  *ppDebut = reinterpret_cast<const u8*>(m_pCourant);
  *ppFin = reinterpret_cast<const u8*>(m_pFin);
  *ppabSeparateurs = m_pstLue->abSeparateur;
  return true;
}

void CSimpleTokenizer::vRawWord(const u8* p, u32 n, CToken* pclWord) const {
  const STTokPageSimple* pstPage = m_pstLue != nullptr ? m_pstLue->pstPage : nullptr;
  u32 i = 0;
  while (i < n && p[i] < 0x80) ++i;
  if (i == n || pstPage == nullptr) {
    pclWord->SetValue(reinterpret_cast<const char*>(p), n);
    return;
  }
  pclWord->UseBuffer();
  std::vector<u8>* ptab = pclWord->pclGetBuffer();
  ptab->resize(static_cast<std::size_t>(n) * 4);
  u8* pSortie = ptab->data();
  std::memcpy(pSortie, p, i);
  pSortie += i;
  for (; i < n; ++i) {
    const u8 c = p[i];
    if (c < 0x80) {
      *pSortie++ = c;
      continue;
    }
    std::memcpy(pSortie, pstPage->aby[c], 4);
    pSortie += pstPage->anLongueur[c];
  }
  ptab->resize(static_cast<std::size_t>(pSortie - ptab->data()));
}

void CSimpleTokenizer::vTerminate() {
  m_pstLue = nullptr;
  ITokenizer::vTerminate();
}

bool CSimpleTokenizer::vbInitializeInPlace(const void* pText, u32 nSize, bool bUnicode, u32 nCharset,
                                           const bool** ppabAcceptes) {
  // vInitialize's reading in place, but for the look at the bytes above
  // 0x7F, left to the caller.
  m_pstLue = nullptr;
  m_pDebut = m_pCourant = m_pFin = nullptr;
  const bool bSansZero = m_bSuivanteSansZero && !bUnicode;
  m_bSuivanteSansZero = false;
  const auto* pby = static_cast<const u8*>(pText);
  if (pby == nullptr || nSize == 0 || bUnicode) return false;
  const auto* pZero = bSansZero ? nullptr : static_cast<const u8*>(std::memchr(pby, 0, nSize));
  if (pZero != nullptr && pZero != pby && pZero[-1] >= 0x80) return false;
  const STPageLue& st = __stPage(nCharset);
  if (!st.bLisible) return false;
  *ppabAcceptes = st.bToutSeul ? nullptr : st.abSeul;
  m_pstLue = &st;
  m_pDebut = m_pCourant = static_cast<const char*>(pText);
  m_pFin = m_pDebut + (pZero != nullptr ? static_cast<u32>(pZero - pby) : nSize);
  return true;
}

void CSimpleTokenizer::vInitialize(const void* pText, u32 nSize, bool bUnicode, u32 nCharset) {
  m_pstLue = nullptr;
  // A value its caller cut at its first zero holds none: not sought again.
  const bool bSansZero = m_bSuivanteSansZero && !bUnicode;
  m_bSuivanteSansZero = false;
  // A value its page converts byte by byte is read where it lies, up to
  // its first zero (where the converted text's words end too) when the
  // conversion would have been cut there (a zero after a byte above 0x7F
  // leaves the whole value to the conversion, which may refuse what
  // follows it).
  if (const auto* pby = static_cast<const u8*>(pText); pby != nullptr && nSize > 0 && !bUnicode) {
    const auto* pZero = bSansZero ? nullptr : static_cast<const u8*>(std::memchr(pby, 0, nSize));
    const u32 n = pZero != nullptr ? static_cast<u32>(pZero - pby) : nSize;
    if ((pZero == nullptr || pZero == pby || pZero[-1] < 0x80) && __bLitSurPlace(pby, n, nCharset)) {
      m_pstLue = m_pstPage.get();
      m_pDebut = m_pCourant = static_cast<const char*>(pText);
      m_pFin = m_pDebut + n;
      return;
    }
  }
  // Cut where the character before the zero is whole (an ASCII byte, a
  // unit that is no surrogate), so that the conversion's text up to its
  // zero stays as it was.
  if (const auto* pby = static_cast<const u8*>(pText); pby != nullptr && nSize > 0) {
    if (!bUnicode) {
      const auto* pZero = bSansZero ? nullptr : static_cast<const u8*>(std::memchr(pby, 0, nSize));
      if (pZero != nullptr && (pZero == pby || pZero[-1] < 0x80)) nSize = static_cast<u32>(pZero - pby);
    } else {
      const auto Unite = [&](u32 i) { return static_cast<u32>(pby[2 * i] | pby[2 * i + 1] << 8); };
      for (u32 i = 0, n = nSize / 2; i < n; ++i) {
        if (Unite(i) != 0) continue;
        if (i == 0 || Unite(i - 1) < 0xD800 || Unite(i - 1) > 0xDFFF) nSize = 2 * i;
        break;
      }
    }
  }
  _xAllocateUTF8(pText, nSize, bUnicode, nCharset);
}

namespace {

// The ASCII separators, by byte (the zero byte among them).
struct STTokSeparateurs {
  bool ab[128] = {};
  constexpr STTokSeparateurs() {
    for (unsigned int c = 0; c < 128; ++c) ab[c] = bTokSeparateurASCII(c);
  }
};
constexpr STTokSeparateurs kTOK_SEPARATEURS;

}  // namespace

bool CSimpleTokenizer::_vbGetNextToken(CToken* pclWord) {
  if (m_pstLue != nullptr) {
    // The value's own bytes: each byte one character, told by the page's
    // table; a word outside ASCII converted byte by byte.
    const bool* const abSeparateur = m_pstLue->abSeparateur;
    const auto* p = reinterpret_cast<const u8*>(m_pCourant);
    const auto* const pFin = reinterpret_cast<const u8*>(m_pFin);
    while (p < pFin && abSeparateur[*p]) ++p;
    if (p >= pFin) {
      m_pCourant = m_pFin;
      return false;
    }
    const u8* const pMot = p;
    bool bASCII = true;
    p = s_pRawWordEnd(p, pFin, abSeparateur, &bASCII);
    m_pCourant = reinterpret_cast<const char*>(p);
    const auto n = static_cast<u32>(p - pMot);
    if (bASCII) {
      pclWord->SetValue(reinterpret_cast<const char*>(pMot), n);
      return true;
    }
    vRawWord(pMot, n, pclWord);
    return true;
  }
  // An ASCII byte is one character, told by the table; the others are
  // asked.
  const char* p = m_pCourant;
  const char* const pFin = m_pFin;
  while (p < pFin && *p != 0) {
    const auto c = static_cast<unsigned char>(*p);
    if (c < 0x80) {
      if (!kTOK_SEPARATEURS.ab[c]) break;
      ++p;
    } else {
      if (!bIsSeparator(p, pFin)) break;
      p += s_nCharLength(p, pFin);
    }
  }
  if (p >= pFin || *p == 0) {
    m_pCourant = pFin;
    return false;
  }
  const char* pMot = p;
  while (p < pFin) {
    const auto c = static_cast<unsigned char>(*p);
    if (c < 0x80) {
      if (kTOK_SEPARATEURS.ab[c]) break;
      ++p;
    } else {
      if (bIsSeparator(p, pFin)) break;
      p += s_nCharLength(p, pFin);
    }
  }
  m_pCourant = p;
  pclWord->SetValue(pMot, static_cast<u32>(p - pMot));
  return true;
}

}  // namespace vj
