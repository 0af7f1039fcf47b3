/*
 * Expands packed message texts in two stages. nDeCompress splits byte pairs into symbols and turns
 * these into text bytes through the four tables; s_nDeCompress then reads those bytes as UTF-8 or
 * UTF-16LE and writes wide characters through CEcritureLarge, which does the cutting and
 * terminating. s_pszDeCompress allocates a buffer large enough for the result and calls
 * s_nDeCompress. The input, the output count and the locked set live in the decoder object and are
 * reset by each nDeCompress, while the pending shift is a local passed along by reference.
 */
#include "util/compress/CDataCompressor.h"

#include <algorithm>
#include <cstring>

#include "util/platform/XMalloc.h"

namespace vj {

// Set 0: lower-case letters and the commonest marks; set 1: capitals, line
// feed, quotes and brackets; set 2: digits and the other ASCII signs; set 3:
// the zero byte (UTF-16 texts) and the bytes of accented letters and
// typographic signs in UTF-8.
const u8 CDataCompressor::tabCharset1[32] = {
    0x20, 0x25, 0x27, 0x2C, 0x2D, 0x2E, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j',
    'k',  'l',  'm',  'n',  'o',  'p',  'q', 'r', 's', 't', 'u', 'v', 'w', 'x', 'y', 'z'};
const u8 CDataCompressor::tabCharset2[32] = {
    0x0A, 0x22, 0x28, 0x29, 0x3A, 0x3F, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J',
    'K',  'L',  'M',  'N',  'O',  'P',  'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z'};
const u8 CDataCompressor::tabCharset3[32] = {
    0x09, 0x0D, 0x21, 0x23, 0x24, 0x26, 0x2A, 0x2B, 0x2F, '0',  '1',  '2',  '3',  '4',  '5',  '6',
    '7',  '8',  '9',  0x3B, 0x3C, 0x3D, 0x3E, 0x40, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F, 0x7B, 0x7C, 0x7D};
// Two entries short of the others because symbols 38 and 39 are escapes under this set. Like the
// others it must stay ascending, since _nGetValue searches by halves.
const u8 CDataCompressor::tabCharset4[30] = {
    0x00, 0x60, 0x7E, 0x80, 0x89, 0x93, 0x94, 0x98, 0x99, 0x9C, 0x9D, 0xA0, 0xA2, 0xA4, 0xA6,
    0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0xAE, 0xAF, 0xB4, 0xB6, 0xB9, 0xBB, 0xBC, 0xC2, 0xC3, 0xE2};

namespace {

struct STJeu {
  const u8* pbyOctets;
  int nTaille;
};

// Indexed by set number, which is also the value of the one-shot shift symbols 0-3.
const STJeu gstJeux[4] = {
    {CDataCompressor::tabCharset1, 32},
    {CDataCompressor::tabCharset2, 32},
    {CDataCompressor::tabCharset3, 32},
    {CDataCompressor::tabCharset4, 30},
};

constexpr u32 kSYMBOLES_PAR_GROUPE_MAX = CSS_NB_SYMBOLES * CSS_NB_SYMBOLES * CSS_NB_SYMBOLES;  // 64000
// Inputs of up to 169 bytes fit (169 + 84 + 2 = 255); 170 bytes need 257 and go to the heap.
constexpr u32 kTRAVAIL_SUR_PILE = 256;
constexpr char32_t kREMPLACEMENT = 0xFFFD;

// Room that always holds a decoded text and its terminator: a two-byte group
// gives at most three bytes, an escape no more than it reads.
u64 nTailleTravail(u32 nEntree) { return static_cast<u64>(nEntree) + nEntree / 2 + 2; }

// Writes code points into a wide buffer of nCapacite characters, keeping
// room for the terminator; remembers whether anything was cut.
class CEcritureLarge {
 public:
  CEcritureLarge(wchar_t* psz, int nCapacite) : m_psz(psz), m_nCapacite(nCapacite > 0 ? nCapacite : 0) {}
  void Ajoute(char32_t c) {
    // One place stays free for the terminator: a capacity of 4 takes three characters. Once one is
    // refused the count stops moving, so the result is a plain prefix of the text.
    if (m_nEcrits + 1 < m_nCapacite) {
      m_psz[m_nEcrits++] = static_cast<wchar_t>(c);
    } else {
      m_bCoupe = true;
    }
  }
  // Terminates; false when the text (or its terminator) did not fit.
  bool bTermine() {
    // Without any room not even an empty text can be terminated, so this counts as cut.
    if (m_nCapacite == 0) return false;
    m_psz[m_nEcrits] = L'\0';
    return !m_bCoupe;
  }
  int nEcrits() const { return m_nEcrits; }

 private:
  wchar_t* m_psz;
  int m_nCapacite;
  int m_nEcrits = 0;
  bool m_bCoupe = false;
};

// UTF-8 up to the first zero byte; each ill-formed sequence (as far as it
// was read) becomes U+FFFD.
void DecodeUTF8(const u8* p, u32 n, CEcritureLarge& cl) {
  u32 i = 0;
  while (i < n && p[i] != 0) {
    const u8 b = p[i];
    if (b < 0x80) {
      cl.Ajoute(b);
      ++i;
      continue;
    }
    u32 nSuite = 0;
    char32_t c = 0;
    // The narrowed ranges refuse overlong forms (E0, F0), surrogates (ED) and values above
    // U+10FFFF (F4) at the second byte.
    u8 byMin = 0x80, byMax = 0xBF;  // range of the first continuation byte
    if (b >= 0xC2 && b <= 0xDF) {
      nSuite = 1;
      c = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      nSuite = 2;
      c = b & 0x0F;
      if (b == 0xE0) byMin = 0xA0;
      if (b == 0xED) byMax = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      nSuite = 3;
      c = b & 0x07;
      if (b == 0xF0) byMin = 0x90;
      if (b == 0xF4) byMax = 0x8F;
    } else {
      // Stray continuation bytes, C0, C1 and F5-FF cannot start a sequence; each is replaced
      // singly.
      cl.Ajoute(kREMPLACEMENT);
      ++i;
      continue;
    }
    ++i;
    bool bValide = true;
    for (u32 k = 0; k < nSuite; ++k) {
      const u8 byLo = k == 0 ? byMin : 0x80, byHi = k == 0 ? byMax : 0xBF;
      // The offending byte is not consumed and starts the next sequence: E2 82 41 gives U+FFFD,
      // then 'A'.
      if (i >= n || p[i] < byLo || p[i] > byHi) {
        bValide = false;
        break;
      }
      c = (c << 6) | (p[i] & 0x3F);
      ++i;
    }
    cl.Ajoute(bValide ? c : kREMPLACEMENT);
  }
}

// UTF-16LE up to the first zero unit; an odd last byte is ignored, a
// surrogate without its partner becomes U+FFFD.
void DecodeUTF16(const u8* p, u32 n, CEcritureLarge& cl) {
  const u32 nUnites = n / 2;
  u32 i = 0;
  while (i < nUnites) {
    const char32_t u = static_cast<char32_t>(p[2 * i] | p[2 * i + 1] << 8);
    if (u == 0) break;
    ++i;
    if (u >= 0xD800 && u <= 0xDBFF && i < nUnites) {
      const char32_t v = static_cast<char32_t>(p[2 * i] | p[2 * i + 1] << 8);
      if (v >= 0xDC00 && v <= 0xDFFF) {
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600. If the second unit is no low
        // surrogate, i stays on it and it is read afresh.
        cl.Ajoute(0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00));
        ++i;
        continue;
      }
    }
    cl.Ajoute(u >= 0xD800 && u <= 0xDFFF ? kREMPLACEMENT : u);
  }
}

}  // namespace

// Binary search, valid only while the tables stay sorted. In set 0 'a' is at index 6, so its
// symbol is 14.
int CDataCompressor::_nGetValue(u8 byOctet, eCHARSET eJeu) {
  if (eJeu < CHARSET_1 || eJeu > CHARSET_4) return -1;
  const STJeu& st = gstJeux[eJeu];
  const u8* pFin = st.pbyOctets + st.nTaille;
  const u8* p = std::lower_bound(st.pbyOctets, pFin, byOctet);
  if (p == pFin || *p != byOctet) return -1;
  return static_cast<int>(p - st.pbyOctets) + CSS_PREMIER_CARACTERE;
}

int CDataCompressor::_nGetCharsetSwitch(eCHARSET eJeu) {
  if (eJeu < CHARSET_1 || eJeu > CHARSET_4) return CSS_PREMIER_CARACTERE;
  return CSS_LOCK_1 + static_cast<int>(eJeu);
}

int CDataCompressor::_nGetCharset(int nSymbole) {
  if (nSymbole >= CSS_SHIFT_1 && nSymbole <= CSS_SHIFT_4) return nSymbole;
  if (nSymbole >= CSS_LOCK_1 && nSymbole <= CSS_LOCK_4) return nSymbole - CSS_LOCK_1;
  return -1;
}

void CDataCompressor::_AddASCIIDigit(u8 byOctet) {
  // Counting goes on past the capacity, so the caller learns the full length even when the output
  // is too small or null.
  if (m_nSortie < m_nCapacite) m_pbySortie[m_nSortie] = byOctet;
  ++m_nSortie;
}

void CDataCompressor::_AddASCIIDigit(int nSymbole, int& nShift) {
  if (nSymbole < CSS_LOCK_1) {
    // A second shift in a row replaces the first; a character uses the pending shift up.
    nShift = nSymbole;
  } else if (nSymbole < CSS_PREMIER_CARACTERE) {
    m_nJeuVerrouille = nSymbole - CSS_LOCK_1;
    nShift = -1;
  } else {
    // Set 3 has no bytes for its escape symbols, and nothing has symbols
    // past 39: such a symbol adds nothing rather than read past a table.
    const STJeu& st = gstJeux[__nJeuEnEffet(nShift)];
    const int nIndice = nSymbole - CSS_PREMIER_CARACTERE;
    if (nIndice < st.nTaille) _AddASCIIDigit(st.pbyOctets[nIndice]);
    nShift = -1;
  }
}

// Copies an escape's bytes, which follow the current group at nPosition.
int CDataCompressor::__nEchappe(int nSymbole, u32& nPosition) {
  if (nPosition >= m_nEntree) return kDC_ECHAPPE_COUPE;
  if (nSymbole == CSS_ECHAPPE_OCTET) {
    _AddASCIIDigit(m_pbyEntree[nPosition++]);
    return kDC_OK;
  }
  const u32 nCompte = m_pbyEntree[nPosition++];
  // nPosition never exceeds m_nEntree here, so the subtraction cannot wrap. A count of zero is
  // valid and copies nothing.
  if (m_nEntree - nPosition < nCompte) return kDC_ECHAPPE_COUPE;
  for (u32 i = 0; i < nCompte; ++i) _AddASCIIDigit(m_pbyEntree[nPosition + i]);
  nPosition += nCompte;
  return kDC_OK;
}

int CDataCompressor::nDeCompress(u8* pbySortie, int* pnCapacite, const u8* pbyEntree, int nEntree) {
  m_pbyEntree = pbyEntree;
  m_nEntree = nEntree > 0 && pbyEntree != nullptr ? static_cast<u32>(nEntree) : 0;
  m_pbySortie = pbySortie;
  m_nCapacite = pnCapacite != nullptr && *pnCapacite > 0 && pbySortie != nullptr ? static_cast<u32>(*pnCapacite) : 0;
  m_nSortie = 0;
  m_nJeuVerrouille = CHARSET_1;
  int nShift = -1;

  const auto fnFin = [&](int nResultat) {
    // Set on failure too: the count then tells how many bytes were decoded before the damage.
    if (pnCapacite != nullptr) *pnCapacite = static_cast<int>(std::min<u32>(m_nSortie, 0x7FFFFFFF));
    return nResultat;
  };

  u32 i = 0;
  while (m_nEntree - i >= 2) {
    const u8 g = m_pbyEntree[i], h = m_pbyEntree[i + 1];
    i += 2;
    if (g == 0 || h == 0) return fnFin(kDC_INVALIDE);
    const u32 m = (g - 1u) * 255u + (h - 1u);
    // Two bytes can name more than three symbols' worth of values.
    if (m >= kSYMBOLES_PAR_GROUPE_MAX) return fnFin(kDC_INVALIDE);
    // The pair 91, 67 gives m = 90 * 255 + 66 = 23016, hence symbols 14, 15 and 16: "abc" under
    // set 0.
    const int nSymboles[3] = {static_cast<int>(m / 1600), static_cast<int>(m / 40 % 40), static_cast<int>(m % 40)};
    for (int nSymbole : nSymboles) {
      // Tested anew for each symbol, because a shift or lock earlier in the same group may have
      // just selected set 3. __nEchappe moves i past the literal bytes, so the next group starts
      // right after them.
      if (__nJeuEnEffet(nShift) == CHARSET_4 && nSymbole >= CSS_ECHAPPE_OCTET) {
        const int nResultat = __nEchappe(nSymbole, i);
        if (nResultat != kDC_OK) return fnFin(nResultat);
        nShift = -1;
        break;
      }
      _AddASCIIDigit(nSymbole, nShift);
    }
  }
  if (i < m_nEntree) {
    const u8 b = m_pbyEntree[i];
    if (b == 0 || b > CSS_NB_SYMBOLES) return fnFin(kDC_INVALIDE);
    const int nSymbole = b - 1;
    // A lone shift has no character left to act on and is dropped. An escape here has no bytes to
    // follow it, so the input is cut short.
    if (nSymbole >= CSS_LOCK_1) {
      if (__nJeuEnEffet(nShift) == CHARSET_4 && nSymbole >= CSS_ECHAPPE_OCTET) return fnFin(kDC_ECHAPPE_COUPE);
      _AddASCIIDigit(nSymbole, nShift);
    }
  }

  // Strictly less, as the terminator needs a place: a text that exactly fills the buffer loses its
  // last byte and counts as too long.
  if (m_nSortie < m_nCapacite) {
    m_pbySortie[m_nSortie] = 0;
    return fnFin(kDC_OK);
  }
  if (m_nCapacite > 0) m_pbySortie[m_nCapacite - 1] = 0;
  return fnFin(kDC_TROP_PETIT);
}

int CDataCompressor::s_nDeCompress(wchar_t* pszSortie, int* pnNombre, STRessourceModule& stRessource) {
  if (pnNombre == nullptr) return kDC_INVALIDE;
  const auto fnEchec = [&](int nResultat) {
    *pnNombre = -1;
    return nResultat;
  };
  if (stRessource.dwType != kRESTYPE_UTF8 && stRessource.dwType != kRESTYPE_UTF16) return fnEchec(kDC_INVALIDE);
  const u32 nEntree = stRessource.pbyDonnees != nullptr ? stRessource.dwLongueur : 0;
  // A null pointer is accepted only with length zero, which decodes as an empty text.
  if (nEntree == 0 && stRessource.dwLongueur != 0) return fnEchec(kDC_INVALIDE);
  // Keeps the work size within an int: 0x3FFFFFFF bytes need 0x60000000.
  if (nEntree > 0x7FFFFFFF / 2) return fnEchec(kDC_INVALIDE);

  const u64 nTravail = nTailleTravail(nEntree);
  u8 byPile[kTRAVAIL_SUR_PILE];
  u8* pbyTravail = byPile;
  if (nTravail > kTRAVAIL_SUR_PILE) {
    pbyTravail = static_cast<u8*>(XMALLOC_pNew_(nTravail));
    if (pbyTravail == nullptr) return fnEchec(kDC_MEMOIRE);
  }
  // Frees the work buffer on every return below, unless it is the array on the stack.
  struct SLibere {
    u8* p;
    u8* pPile;
    ~SLibere() {
      if (p != pPile) XMALLOC_Del_(p);
    }
  } stLibere{pbyTravail, byPile};

  CDataCompressor clDecodeur;
  int nOctets = static_cast<int>(nTravail);
  const int nResultat = clDecodeur.nDeCompress(pbyTravail, &nOctets, stRessource.pbyDonnees, static_cast<int>(nEntree));
  if (nResultat != kDC_OK && nResultat != kDC_TROP_PETIT) return fnEchec(nResultat);
  // nOctets counts bytes that were not written as well, so it is limited to what the buffer holds
  // before its terminator.
  const u32 nTexte = std::min<u64>(static_cast<u64>(nOctets), nTravail - 1);

  // *pnNombre is still the capacity here; it becomes the result only after decoding. A null output
  // counts as no room.
  CEcritureLarge clEcriture(pszSortie, pszSortie != nullptr ? *pnNombre : 0);
  if (stRessource.dwType == kRESTYPE_UTF8) {
    DecodeUTF8(pbyTravail, nTexte, clEcriture);
  } else {
    DecodeUTF16(pbyTravail, nTexte, clEcriture);
  }
  // bTermine must stay on the left of the &&: it writes the terminator, which is needed even when
  // the first stage was cut.
  const bool bComplet = clEcriture.bTermine() && nResultat == kDC_OK;
  *pnNombre = clEcriture.nEcrits();
  return bComplet ? kDC_OK : kDC_TROP_PETIT;
}

wchar_t* CDataCompressor::s_pszDeCompress(STRessourceModule& stRessource) {
  if (stRessource.dwLongueur > 0x7FFFFFFF / 2) return nullptr;
  // Each wide character comes from at least one decoded byte, so room for the bytes is also enough
  // for the characters.
  const u64 nCaracteres = nTailleTravail(stRessource.dwLongueur);
  wchar_t* psz = static_cast<wchar_t*>(XMALLOC_pNew_(nCaracteres * sizeof(wchar_t)));
  if (psz == nullptr) return nullptr;
  int nNombre = static_cast<int>(nCaracteres);
  // A cut text is refused like a damaged one, so the caller gets the whole text or null.
  if (s_nDeCompress(psz, &nNombre, stRessource) != kDC_OK) {
    XMALLOC_Del_(psz);
    return nullptr;
  }
  return psz;
}

}  // namespace vj
