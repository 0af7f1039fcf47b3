/*
 * Converts bytes to and from Base64, quoted-printable, URL and hexadecimal text, and to and from
 * an unpadded Base64 in wide characters. For quoted-printable, URL and hexadecimal, the rules sit
 * in functions that handle one unit; the pointer-stepping functions and the whole-buffer ones both
 * go through them, so a changed rule reaches both. Whole-buffer functions with a char** output
 * hand over a malloc'ed area that the caller frees. Once both output pointers are known to be
 * non-null, a failure sets null and zero, while empty input gives a non-null, empty string.
 * CUUEncode stands apart and uses none of the shared helpers.
 */
#include "util/strings/TransferEncodings.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "util/strings/CKLBIN.h"
#include "util/strings/CXYString.h"

namespace vj {

namespace {

// The longest output a whole-buffer function may report.
constexpr std::size_t kMaxSortie = static_cast<std::size_t>(INT_MAX);

// Empty input may come with a null pointer; a null pointer with a length, or a negative length, is
// refused. The loops can therefore index p without testing it again.
bool __bParametresValides(const void* p, int n) { return n >= 0 && (p != nullptr || n == 0); }

void __Echec(char** ppOut, int* pnOut) {
  if (ppOut != nullptr) *ppOut = nullptr;
  if (pnOut != nullptr) *pnOut = 0;
}

// Allocates the worst case of an encoder's output plus its zero byte.
char* __pcAlloueSortie(std::size_t nMax) { return static_cast<char*>(std::malloc(nMax + 1)); }

// Ends the output with a zero byte, gives back the unused part of the area
// and hands it to the caller; an output longer than an int can report is
// refused.
void __Termine(char* pBuf, std::size_t nLen, char** ppOut, int* pnOut) {
  // The quoted-printable and URL encoders allocate their worst case without comparing it with this
  // limit, so the real length must be checked here, before the cast to int.
  if (nLen > kMaxSortie) {
    std::free(pBuf);
    __Echec(ppOut, pnOut);
    return;
  }
  pBuf[nLen] = 0;
  // When realloc fails the old block is still valid, so the larger area is handed over instead;
  // this is not an error.
  if (char* q = static_cast<char*>(std::realloc(pBuf, nLen + 1)); q != nullptr) pBuf = q;
  *ppOut = pBuf;
  *pnOut = static_cast<int>(nLen);
}

// Writes exactly three characters and no zero byte; the caller must have room for them.
inline void __EcritEchappement(unsigned char c, char prefixe, char* pOut) {
  pOut[0] = prefixe;
  pOut[1] = hexa[c >> 4];
  pOut[2] = hexa[c & 15];
}

inline bool __bChiffreHexa(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// The character must already have passed __bChiffreHexa, since anything else gives a meaningless
// number. The tests rely on the ASCII order of digits, capitals, small letters: 'b' passes the
// first two and gives 98 - 97 + 10 = 11.
inline unsigned __nValeurHexa(unsigned char c) {
  if (c <= '9') return c - '0';
  if (c <= 'F') return c - 'A' + 10;
  return c - 'a' + 10;
}

// The byte that strtol makes of at most two characters read in base 16.
char __cStrtol16(const char* p, std::size_t n) {
  // The copy stops strtol after two characters; on the source text it would run on into the digits
  // that follow. Parsing ends at the first character that is not a digit, without an error: "4G"
  // gives 4 and "G4" gives 0. A sign is accepted too, so "-1" gives 0xFF.
  char sz[3] = {0, 0, 0};
  std::memcpy(sz, p, n < 2 ? n : 2);
  return static_cast<char>(std::strtol(sz, nullptr, 16));
}

// How many of the nMax bytes at p a step function may read: up to and
// including the first byte, then stopping before a zero byte.
std::size_t __nDisponible(const char* p, std::size_t nMax) {
  // A unit that starts on the terminator still counts as one byte, so a step function called there
  // copies the zero and moves past it. Loops over a string must test for the end before each call.
  if (p[0] == 0) return 1;
  std::size_t n = 1;
  while (n < nMax && p[n] != 0) ++n;
  return n;
}

// ------------------------------------------------------------- Base64

inline bool __bIgnore64(unsigned char c) { return c == '\r' || c == '\n' || c == ' '; }

// Decodes one line [pDebut, pFin) and returns the end of its output.
char* __pcDecodeLigne64(const char* pDebut, const char* pFin, char* pOut) {
  // Padding is the final "=" or "==" of the line, skipped characters aside.
  const char* pFinUtile = pFin;
  while (pFinUtile > pDebut && __bIgnore64(static_cast<unsigned char>(pFinUtile[-1]))) --pFinUtile;
  std::size_t nPad = 0;
  if (pFinUtile > pDebut && pFinUtile[-1] == '=') {
    nPad = 1;
    if (pFinUtile - 1 > pDebut && pFinUtile[-2] == '=') nPad = 2;
  }
  // From here to pFinUtile the characters are padding. They are read as 'A', which is worth zero,
  // and the bytes they produce are taken off at the end.
  const char* pPad = pFinUtile - nPad;

  char* pOutLigne = pOut;
  const char* q = pDebut;
  for (;;) {
    // Places left unfilled keep the value zero, so a short group can go through Decode64 like a
    // full one.
    char groupe[4] = {'A', 'A', 'A', 'A'};
    int k = 0;
    while (k < 4 && q < pFin) {
      const char c = *q;
      if (!__bIgnore64(static_cast<unsigned char>(c))) groupe[k++] = (q >= pPad && q < pFinUtile) ? 'A' : c;
      ++q;
    }
    if (k == 4) {
      // Three bytes are written even when the group holds padding, so the output needs room for
      // them before the excess is dropped.
      Decode64(groupe, pOut);
      pOut += 3;
      continue;
    }
    // A short last group: two characters carry one byte, three carry two.
    if (k >= 2) {
      // Decode64 writes three bytes; the local array keeps the unused ones out of the caller's
      // area. A single leftover character carries only six bits and gives nothing.
      char octets[3];
      Decode64(groupe, octets);
      std::memcpy(pOut, octets, static_cast<std::size_t>(k - 1));
      pOut += k - 1;
    }
    break;
  }
  const std::size_t nEcrits = static_cast<std::size_t>(pOut - pOutLigne);
  // "QQ==" is read as "QQAA", gives three bytes and loses two, leaving one. "QQ=" is a group of
  // three, gives two bytes and loses one, with the same result. The smaller value is taken so that
  // a line holding only "=" cannot move the end before its start.
  return pOut - (nPad < nEcrits ? nPad : nEcrits);
}

// ---------------------------------------------------- Quoted-printable

inline bool __bCopieQP(unsigned char c) {
  // Line ends pass through unchanged. The space lies below '!', so it is escaped here, as are the
  // tab, '.', '=' and every byte above '~'.
  return c == '\n' || c == '\r' || (c >= '!' && c <= '~' && c != '.' && c != '=');
}

// The underscore stands for a space in this form, so a real underscore has to be escaped.
inline bool __bCopieQPMail(unsigned char c) { return __bCopieQP(c) && c != '_'; }

// Writes one byte in the chosen form; returns the characters written.
int __nEncodeUnQP(unsigned char c, bool bMail, char* pOut) {
  if (bMail && c == ' ') {
    *pOut = '_';
    return 1;
  }
  if (bMail ? __bCopieQPMail(c) : __bCopieQP(c)) {
    *pOut = static_cast<char>(c);
    return 1;
  }
  __EcritEchappement(c, '=', pOut);
  return 3;
}

// Must give the same count as __nEncodeUnQP for every byte: __TransferQP uses it to decide on a
// break before the unit is written.
inline int __nLargeurQP(unsigned char c, bool bMail) {
  if (bMail && c == ' ') return 1;
  return (bMail ? __bCopieQPMail(c) : __bCopieQP(c)) ? 1 : 3;
}

// One unit of quoted-printable text among the nDispo bytes at p; returns the
// bytes read and sets *pnEcrit to the bytes written (0 or 1).
std::size_t __nDecodeUnQP(const char* p, std::size_t nDispo, char* pOut, int* pnEcrit) {
  *pnEcrit = 0;
  if (p[0] == '=' && nDispo >= 2) {
    // An '=' at the end of a line is a soft break: it disappears together with the CR LF, or with
    // a lone CR or LF.
    if (p[1] == '\r') return (nDispo >= 3 && p[2] == '\n') ? 3 : 2;
    if (p[1] == '\n') return 2;
    // Both digits are required: "=41" gives 4 << 4 | 1 = 65. For "=4" at the end of the text or
    // "=ZZ", the '=' is copied as it is and the next characters are read as ordinary ones.
    if (nDispo >= 3 && __bChiffreHexa(static_cast<unsigned char>(p[1])) &&
        __bChiffreHexa(static_cast<unsigned char>(p[2]))) {
      *pOut = static_cast<char>(__nValeurHexa(static_cast<unsigned char>(p[1])) << 4 |
                                __nValeurHexa(static_cast<unsigned char>(p[2])));
      *pnEcrit = 1;
      return 3;
    }
  }
  *pOut = p[0];
  *pnEcrit = 1;
  return 1;
}

// Encodes n bytes; with nColonne, pszRupture is written after the nColonne-th
// character since the previous break, or before a unit that would pass it.
void __TransferQP(const char* p, int n, char** ppOut, int* pnOut, bool bMail, std::size_t nColonne,
                  const char* pszRupture) {
  // With either output pointer null nothing is written, not even to the other one.
  if (ppOut == nullptr || pnOut == nullptr) return;
  if (!__bParametresValides(p, n)) return __Echec(ppOut, pnOut);
  const std::size_t nRupture = pszRupture != nullptr ? std::strlen(pszRupture) : 0;
  // Worst case, with each byte escaped as three characters. With nColonne 73 and n = 100 this is
  // 300 characters and 300 / 71 = 4 breaks. nColonne must be 0 or more than 2, because of the
  // division below.
  const std::size_t nContenu = 3 * static_cast<std::size_t>(n);
  // Every break follows at least nColonne - 2 characters.
  const std::size_t nRuptures = nColonne != 0 ? nContenu / (nColonne - 2) : 0;
  char* pBuf = __pcAlloueSortie(nContenu + nRuptures * nRupture);
  if (pBuf == nullptr) return __Echec(ppOut, pnOut);

  char* q = pBuf;
  std::size_t nCol = 0;
  for (int i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(p[i]);
    const std::size_t nLargeur = static_cast<std::size_t>(__nLargeurQP(c, bMail));
    // An escape is never split over two lines: at column 71 of 73, a unit of three would reach 74,
    // so the break comes first. Line ends copied from the input count as ordinary characters and
    // do not restart the column.
    if (nColonne != 0 && nCol + nLargeur > nColonne) {
      std::memcpy(q, pszRupture, nRupture);
      q += nRupture;
      nCol = 0;
    }
    q += __nEncodeUnQP(c, bMail, q);
    nCol += nLargeur;
    // A full line is closed at once, even when no input is left, so a text of exactly nColonne
    // characters ends with a break.
    if (nColonne != 0 && nCol == nColonne) {
      std::memcpy(q, pszRupture, nRupture);
      q += nRupture;
      nCol = 0;
    }
  }
  __Termine(pBuf, static_cast<std::size_t>(q - pBuf), ppOut, pnOut);
}

// ------------------------------------------------------------------ URL

inline bool __bCopieURL(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Writes one or three characters. EncodeURL(CXYString<char>&) computes its size from the same
// rule, so the two must change together.
int __nEncodeUnURL(unsigned char c, char* pOut) {
  if (__bCopieURL(c)) {
    *pOut = static_cast<char>(c);
    return 1;
  }
  if (c == ' ') {
    *pOut = '+';
    return 1;
  }
  __EcritEchappement(c, '%', pOut);
  return 3;
}

// One unit of URL text among the nDispo bytes at p; writes one byte and
// returns the bytes read.
std::size_t __nDecodeUnURL(const char* p, std::size_t nDispo, char* pOut) {
  // The two characters are not checked as digits, unlike in quoted-printable: "%zz" gives a zero
  // byte. A '%' with fewer than two characters after it is copied. One byte is written in every
  // case, so callers advance their output by one without asking.
  if (p[0] == '%' && nDispo >= 3) {
    *pOut = __cStrtol16(p + 1, 2);
    return 3;
  }
  *pOut = p[0] == '+' ? ' ' : p[0];
  return 1;
}

// ---------------------------------------------------------- Hexadecimal

// One unit of hexadecimal text among the nDispo bytes at p; returns the
// bytes read and sets *pnEcrit to the bytes written (0 or 1).
std::size_t __nDecodeUnHexa(const char* p, std::size_t nDispo, char* pOut, int* pnEcrit) {
  *pnEcrit = 0;
  // Line ends are recognised only at the start of a pair. TransferHexaEncode respects this, as its
  // lines hold a whole number of pairs.
  if (p[0] == '\n') return 1;
  if (p[0] == '\r') return (nDispo >= 2 && p[1] == '\n') ? 2 : 1;
  // An odd last digit is read alone as the low half: "414" gives 0x41 and then 0x04.
  const std::size_t nLus = nDispo >= 2 ? 2 : 1;
  *pOut = __cStrtol16(p, nLus);
  *pnEcrit = 1;
  return nLus;
}

// The whole-buffer decoders: decodes [p, p + n) unit by unit with
// nDecodeUn(p, nDispo, pOut, pnEcrit), which returns the bytes read and sets
// the bytes written. No decoder writes more than it reads.
template <class FDecodeUn>
void __TransferDecode(const char* p, int n, char** ppOut, int* pnOut, FDecodeUn nDecodeUn) {
  if (ppOut == nullptr || pnOut == nullptr) return;
  if (!__bParametresValides(p, n)) return __Echec(ppOut, pnOut);
  // n bytes are enough because a unit never writes more than it reads; __Termine then gives back
  // the rest.
  char* pBuf = __pcAlloueSortie(static_cast<std::size_t>(n));
  if (pBuf == nullptr) return __Echec(ppOut, pnOut);
  char* o = pBuf;
  for (std::size_t i = 0, nTotal = static_cast<std::size_t>(n); i < nTotal;) {
    int nEcrit = 0;
    // The remaining length is passed so that a unit cut off by the end of the buffer is not read
    // past it. Each decoder returns at least 1, which is what makes this loop end.
    i += nDecodeUn(p + i, nTotal - i, o, &nEcrit);
    o += nEcrit;
  }
  __Termine(pBuf, static_cast<std::size_t>(o - pBuf), ppOut, pnOut);
}

}  // namespace

// ------------------------------------------------------------------ Base64

void Encode64(const char* p, char* pOut) {
  // Regroups 24 bits as four indexes of six. The bytes 77, 97, 110 give 19, 22, 5 and 46. The
  // unsigned casts keep bytes above 127 from becoming negative before the shifts. Three bytes are
  // always read and no zero byte is added.
  const unsigned b0 = static_cast<unsigned char>(p[0]);
  const unsigned b1 = static_cast<unsigned char>(p[1]);
  const unsigned b2 = static_cast<unsigned char>(p[2]);
  pOut[0] = AlphabetBase64[b0 >> 2];
  pOut[1] = AlphabetBase64[(b0 & 3) << 4 | b1 >> 4];
  pOut[2] = AlphabetBase64[(b1 & 15) << 2 | b2 >> 6];
  pOut[3] = AlphabetBase64[b2 & 63];
}

void Decode64(const char* p, char* pOut) {
  const unsigned c0 = static_cast<unsigned char>(cGetFromAlphabetBase64(p[0]));
  const unsigned c1 = static_cast<unsigned char>(cGetFromAlphabetBase64(p[1]));
  const unsigned c2 = static_cast<unsigned char>(cGetFromAlphabetBase64(p[2]));
  const unsigned c3 = static_cast<unsigned char>(cGetFromAlphabetBase64(p[3]));
  // The casts to char drop the bits that belong to the previous byte: for 19, 22, 5, 46 the second
  // one is 22 << 4 | 5 >> 2 = 353, kept as 97.
  pOut[0] = static_cast<char>(c0 << 2 | c1 >> 4);
  pOut[1] = static_cast<char>(c1 << 4 | c2 >> 2);
  pOut[2] = static_cast<char>(c2 << 6 | c3);
}

char cGetFromAlphabetBase64(char c) {
  if (c == '+') return 62;
  if (c == '/') return 63;
  if (c >= '0' && c <= '9') return static_cast<char>(c - '0' + 52);
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A');
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 26);
  // There is no error value: a character outside the alphabet comes back as its own code, '=' as
  // 61. This is why the line decoder replaces padding by 'A' first.
  return c;
}

// Rounds up to whole groups: n = 5 gives 6. The zero byte that TransferDecode adds is not counted.
int nMaxDecoded64(int n) { return n <= 0 ? 0 : 3 * (n / 4 + (n % 4 != 0 ? 1 : 0)); }

void TransferEncode(const char* p, int n, char** ppOut, int* pnOut, bool bLines) {
  if (ppOut == nullptr || pnOut == nullptr) return;
  if (!__bParametresValides(p, n)) return __Echec(ppOut, pnOut);
  const std::size_t nOctets = static_cast<std::size_t>(n);
  // Exact length, not a worst case. A line is 18 groups, that is 54 bytes or 72 characters: n = 55
  // with bLines gives 76 + 2 = 78. The break follows each full line, so n = 54 also ends with one.
  const std::size_t nLen = 4 * ((nOctets + 2) / 3) + (bLines ? 2 * (nOctets / 54) : 0);
  if (nLen > kMaxSortie) return __Echec(ppOut, pnOut);
  char* pBuf = __pcAlloueSortie(nLen);
  if (pBuf == nullptr) return __Echec(ppOut, pnOut);

  char* q = pBuf;
  std::size_t i = 0;
  std::size_t nGroupes = 0;
  for (; i + 3 <= nOctets; i += 3) {
    Encode64(p + i, q);
    q += 4;
    if (bLines && ++nGroupes % 18 == 0) {
      *q++ = '\r';
      *q++ = '\n';
    }
  }
  if (const std::size_t nReste = nOctets - i; nReste != 0) {
    // Missing bytes are encoded as zero, then the characters they produced are overwritten by '=':
    // one byte left gives two of them, two bytes left give one.
    const char dernier[3] = {p[i], nReste == 2 ? p[i + 1] : '\0', '\0'};
    Encode64(dernier, q);
    q[3] = '=';
    if (nReste == 1) q[2] = '=';
    q += 4;
  }
  __Termine(pBuf, static_cast<std::size_t>(q - pBuf), ppOut, pnOut);
}

int EncodeBuffer64(CKLBIN& buffer) {
  const std::size_t n = static_cast<std::size_t>(buffer.nGetTaille());
  // Checked before the encoding, with the final zero byte included, so the buffer is left as it
  // was when the text would be too long.
  if (4 * ((n + 2) / 3) + 1 > static_cast<std::size_t>(STRMEM_LONGUEUR_MAX)) return STRMEM_ERR_TROP_LONG;
  char* pTexte = nullptr;
  int nTexte = 0;
  TransferEncode(reinterpret_cast<const char*>(buffer.pbyGet()), static_cast<int>(n), &pTexte, &nTexte, false);
  if (pTexte == nullptr) return STRMEM_ERR_MEMOIRE;
  // The text and the zero byte that ends it.
  const int r = buffer.nAssign(reinterpret_cast<const unsigned char*>(pTexte), nTexte + 1, 0);
  // The text is only a temporary copy of this function's own, freed whether or not nAssign
  // succeeded.
  std::free(pTexte);
  return r;
}

// Only the CR is looked for; the LF is not checked. The last byte is left out of the search, so a
// CR in that place is not reported and the line decoder skips it as an ignored character.
const char* pcLookForCRLF(const char* p, int n) {
  if (p == nullptr || n < 2) return nullptr;
  return static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(n - 1)));
}

// pOut needs nMaxDecoded64(n) + 1 bytes and must not overlap p: its first byte is cleared before
// anything is read. Bad parameters therefore leave an empty string and a zero length.
void TransferDecode(char* p, int n, char* pOut, int* pnOut) {
  if (pnOut != nullptr) *pnOut = 0;
  if (pOut == nullptr) return;
  *pOut = 0;
  if (!__bParametresValides(p, n)) return;

  const char* q = p;
  const char* pFin = p + n;
  char* o = pOut;
  while (q < pFin) {
    const char* pCR = pcLookForCRLF(q, static_cast<int>(pFin - q));
    const char* pFinLigne = pCR != nullptr ? pCR : pFin;
    // Decoding line by line lets each line carry its own padding: "QQ==", CR LF, "Qg==" gives two
    // bytes. A lone LF does not end a line; it is skipped inside one.
    o = __pcDecodeLigne64(q, pFinLigne, o);
    q = pFinLigne;
    if (pCR != nullptr) {
      ++q;
      if (q < pFin && *q == '\n') ++q;
    }
  }
  *o = 0;
  if (pnOut != nullptr) *pnOut = static_cast<int>(o - pOut);
}

void TransferDecode(char* p, int n, char** ppOut, int* pnOut) {
  if (ppOut == nullptr || pnOut == nullptr) return;
  if (!__bParametresValides(p, n)) return __Echec(ppOut, pnOut);
  char* pBuf = static_cast<char*>(std::malloc(static_cast<std::size_t>(nMaxDecoded64(n)) + 1));
  if (pBuf == nullptr) return __Echec(ppOut, pnOut);
  TransferDecode(p, n, pBuf, pnOut);
  *ppOut = pBuf;
}

// -------------------------------------------------------- Quoted-printable

void EncodeQP(char** ppIn, char** ppOut) {
  *ppOut += __nEncodeUnQP(static_cast<unsigned char>(**ppIn), false, *ppOut);
  ++*ppIn;
}

void EncodeQP_Mail(char** ppIn, char** ppOut) {
  *ppOut += __nEncodeUnQP(static_cast<unsigned char>(**ppIn), true, *ppOut);
  ++*ppIn;
}

// Reads a zero-terminated text, at most three bytes and never past the terminator. A soft break
// moves only the input pointer, so the output may stay where it was.
void DecodeQP(char** ppIn, char** ppOut) {
  int nEcrit = 0;
  *ppIn += __nDecodeUnQP(*ppIn, __nDisponible(*ppIn, 3), *ppOut, &nEcrit);
  *ppOut += nEcrit;
}

void TransferQPEncode(char* p, int n, char** ppOut, int* pnOut) {
  __TransferQP(p, n, ppOut, pnOut, false, 0, nullptr);
}

void TransferQPEncodeAvecSoftRC(char* p, int n, char** ppOut, int* pnOut) {
  // The '=' of the break comes on top of the 73 characters, so a full line is 74 long.
  __TransferQP(p, n, ppOut, pnOut, false, 73, "=\r\n");
}

void TransferQPEncodeExtended(char* p, int n, char** ppOut, int* pnOut, bool bMail, bool bLines) {
  // These breaks have no '=', so TransferQPDecode copies them as data instead of removing them.
  __TransferQP(p, n, ppOut, pnOut, bMail, bLines ? 74 : 0, bLines ? "\r\n" : nullptr);
}

void TransferQPDecode(char* p, int n, char** ppOut, int* pnOut) {
  __TransferDecode(p, n, ppOut, pnOut, __nDecodeUnQP);
}

// --------------------------------------------------------------------- URL

void EncodeURL(char** ppIn, char** ppOut) {
  *ppOut += __nEncodeUnURL(static_cast<unsigned char>(**ppIn), *ppOut);
  ++*ppIn;
}

void DecodeURL(char** ppIn, char** ppOut) {
  *ppIn += __nDecodeUnURL(*ppIn, __nDisponible(*ppIn, 3), *ppOut);
  ++*ppOut;
}

int EncodeURL(CXYString<char>& str) {
  const char* p = str.pszGet();
  const int n = str.nGetLongueur();
  // Wider than int, because the total can reach three times the length.
  long long nLen = 0;
  for (int i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(p[i]);
    nLen += (__bCopieURL(c) || c == ' ') ? 1 : 3;
  }
  if (nLen > STRMEM_LONGUEUR_MAX) return STRMEM_ERR_TROP_LONG;
  // The result is built apart because p still points into str, and so that str keeps its value
  // when the allocation fails.
  CXYString<char> resultat;
  if (const int r = resultat.__nAlloueBloc(static_cast<int>(nLen), 0); r != STRMEM_OK) return r;
  char* o = resultat.pszGetBuffer();
  for (int i = 0; i < n; ++i) o += __nEncodeUnURL(static_cast<unsigned char>(p[i]), o);
  resultat.__FixeLongueur(static_cast<int>(nLen));
  str = std::move(resultat);
  return STRMEM_OK;
}

int DecodeURL(CXYString<char>& str) {
  const char* p = str.pszGet();
  const std::size_t n = static_cast<std::size_t>(str.nGetLongueur());
  CXYString<char> resultat;
  if (const int r = resultat.__nAlloueBloc(static_cast<int>(n), 0); r != STRMEM_OK) return r;
  char* o = resultat.pszGetBuffer();
  char* const pDebut = o;
  // Works from the length and not from a terminator, so zero bytes inside the string are decoded
  // like others. Decoding never lengthens the text, so n characters are enough.
  for (std::size_t i = 0; i < n; ++o) i += __nDecodeUnURL(p + i, n - i, o);
  resultat.__FixeLongueur(static_cast<int>(o - pDebut));
  str = std::move(resultat);
  return STRMEM_OK;
}

void TransferURLEncode(char* p, int n, char** ppOut, int* pnOut) {
  if (ppOut == nullptr || pnOut == nullptr) return;
  if (!__bParametresValides(p, n)) return __Echec(ppOut, pnOut);
  char* pBuf = __pcAlloueSortie(3 * static_cast<std::size_t>(n));
  if (pBuf == nullptr) return __Echec(ppOut, pnOut);
  char* o = pBuf;
  for (int i = 0; i < n; ++i) o += __nEncodeUnURL(static_cast<unsigned char>(p[i]), o);
  __Termine(pBuf, static_cast<std::size_t>(o - pBuf), ppOut, pnOut);
}

void TransferURLDecode(char* p, int n, char** ppOut, int* pnOut) {
  __TransferDecode(p, n, ppOut, pnOut, [](const char* q, std::size_t nDispo, char* pOut, int* pnEcrit) {
    *pnEcrit = 1;
    return __nDecodeUnURL(q, nDispo, pOut);
  });
}

// ------------------------------------------------------------- Hexadecimal

void EncodeHexa(const char** ppIn, char** ppOut) {
  const unsigned char c = static_cast<unsigned char>(**ppIn);
  (*ppOut)[0] = hexa[c >> 4];
  (*ppOut)[1] = hexa[c & 15];
  *ppOut += 2;
  ++*ppIn;
}

void DecodeHexa(const char** ppIn, char** ppOut) {
  int nEcrit = 0;
  *ppIn += __nDecodeUnHexa(*ppIn, __nDisponible(*ppIn, 2), *ppOut, &nEcrit);
  *ppOut += nEcrit;
}

void TransferHexaEncode(const char* p, int n, char** ppOut, int* pnOut, bool bLines) {
  constexpr std::size_t kChiffresParLigne = 74;
  if (ppOut == nullptr || pnOut == nullptr) return;
  if (!__bParametresValides(p, n)) return __Echec(ppOut, pnOut);
  const std::size_t nChiffres = 2 * static_cast<std::size_t>(n);
  // Breaks stand only between lines, never after the last: 37 bytes make 74 digits and no break,
  // 38 bytes make 76 digits and one, 78 in all. The test for zero keeps the unsigned subtraction
  // from wrapping.
  const std::size_t nLen =
      nChiffres + (bLines && nChiffres != 0 ? 2 * ((nChiffres - 1) / kChiffresParLigne) : 0);
  if (nLen > kMaxSortie) return __Echec(ppOut, pnOut);
  char* pBuf = __pcAlloueSortie(nLen);
  if (pBuf == nullptr) return __Echec(ppOut, pnOut);
  char* o = pBuf;
  const char* q = p;
  for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
    // Must match the count above, as the area has no spare room. 74 is even, so a break never
    // falls inside a pair.
    if (bLines && i != 0 && (2 * i) % kChiffresParLigne == 0) {
      *o++ = '\r';
      *o++ = '\n';
    }
    EncodeHexa(&q, &o);
  }
  __Termine(pBuf, static_cast<std::size_t>(o - pBuf), ppOut, pnOut);
}

void TransferHexaDecode(const char* p, int n, char** ppOut, int* pnOut) {
  __TransferDecode(p, n, ppOut, pnOut, __nDecodeUnHexa);
}

// ------------------------------------------------------------- Wide Base64

wchar_t CUUEncode::__cEncodeByte(unsigned char by) {
  if (by < 26) return static_cast<wchar_t>(L'A' + by);
  if (by < 52) return static_cast<wchar_t>(L'a' + (by - 26));
  if (by < 62) return static_cast<wchar_t>(L'0' + (by - 52));
  if (by == 62) return L'+';
  return L'/';
}

unsigned char CUUEncode::__byDecodeChar(wchar_t c) {
  if (c >= L'A' && c <= L'Z') return static_cast<unsigned char>(c - L'A');
  if (c >= L'a' && c <= L'z') return static_cast<unsigned char>(c - L'a' + 26);
  if (c >= L'0' && c <= L'9') return static_cast<unsigned char>(c - L'0' + 52);
  if (c == L'+') return 62;
  // Whatever is not in the alphabet is read as '/', and that includes '='. The text must therefore
  // be in the unpadded form that nEncode writes.
  return 63;
}

// Returns the characters written without the final zero, so pOut needs one more than that. With
// pOut null it only counts. Zero groups per line is refused, since it is used as a divisor.
unsigned long CUUEncode::nEncode(unsigned char* p, unsigned long n, unsigned long nGroupsPerLine,
                                 wchar_t* pOut) {
  if (nGroupsPerLine == 0 || (p == nullptr && n != 0)) {
    if (pOut != nullptr) *pOut = 0;
    return 0;
  }
  // The count: 4 per full group, 2 or 3 for a short one, 2 per line break.
  const unsigned long nGroupes = n / 3;
  const unsigned long nReste = n % 3;
  unsigned long nCount = 0;
  // For n = 5 and one group per line: 4 for the full group, 2 for its break, 3 for the two bytes
  // left, 9 in all. A count that does not fit gives 0.
  if (__builtin_mul_overflow(nGroupes, 4ul, &nCount) ||
      __builtin_add_overflow(nCount, 2 * (nGroupes / nGroupsPerLine), &nCount) ||
      __builtin_add_overflow(nCount, nReste == 0 ? 0ul : nReste + 1, &nCount)) {
    if (pOut != nullptr) *pOut = 0;
    return 0;
  }
  if (pOut == nullptr) return nCount;

  wchar_t* o = pOut;
  for (unsigned long g = 0; g < nGroupes; ++g) {
    const unsigned char* q = p + 3 * g;
    *o++ = __cEncodeByte(static_cast<unsigned char>(q[0] >> 2));
    *o++ = __cEncodeByte(static_cast<unsigned char>((q[0] & 3) << 4 | q[1] >> 4));
    *o++ = __cEncodeByte(static_cast<unsigned char>((q[1] & 15) << 2 | q[2] >> 6));
    *o++ = __cEncodeByte(static_cast<unsigned char>(q[2] & 63));
    // The break follows each complete line, even when no data comes after it; the count above
    // assumes this.
    if ((g + 1) % nGroupsPerLine == 0) {
      *o++ = L'\r';
      *o++ = L'\n';
    }
  }
  if (nReste != 0) {
    const unsigned char* q = p + 3 * nGroupes;
    const unsigned char b1 = nReste == 2 ? q[1] : 0;
    *o++ = __cEncodeByte(static_cast<unsigned char>(q[0] >> 2));
    *o++ = __cEncodeByte(static_cast<unsigned char>((q[0] & 3) << 4 | b1 >> 4));
    if (nReste == 2) *o++ = __cEncodeByte(static_cast<unsigned char>((b1 & 15) << 2));
  }
  *o = 0;
  return nCount;
}

unsigned long CUUEncode::nEncodeEtAlloue(unsigned char* p, unsigned long n, unsigned long nGroupsPerLine,
                                         wchar_t*& pOut) {
  // Returns 0 both on failure and for empty input; only pOut tells them apart, since empty input
  // still gets an allocated empty string.
  pOut = nullptr;
  if (nGroupsPerLine == 0 || (p == nullptr && n != 0)) return 0;
  const unsigned long nCount = nEncode(p, n, nGroupsPerLine, nullptr);
  unsigned long nOctets = 0;
  if (nCount == 0 && n != 0) return 0;  // a count that cannot be represented
  if (__builtin_add_overflow(nCount, 1ul, &nOctets) ||
      __builtin_mul_overflow(nOctets, sizeof(wchar_t), &nOctets))
    return 0;
  pOut = static_cast<wchar_t*>(std::malloc(nOctets));
  if (pOut == nullptr) return 0;
  return nEncode(p, n, nGroupsPerLine, pOut);
}

// With pOut null it only counts, so a first call can size the area for a second. No zero byte is
// added after the decoded bytes.
unsigned long CUUEncode::nDecode(const wchar_t* p, unsigned char* pOut) {
  if (p == nullptr) return 0;
  unsigned long nCount = 0;
  for (;;) {
    while (*p == L'\r' || *p == L'\n') ++p;
    // CR and LF are skipped only before a group, where nEncode puts them; inside a group they
    // would be read as 63.
    unsigned char v[4] = {0, 0, 0, 0};
    int k = 0;
    while (k < 4 && *p != 0) v[k++] = __byDecodeChar(*p++);
    if (k >= 2) {
      const unsigned char octets[3] = {static_cast<unsigned char>(v[0] << 2 | v[1] >> 4),
                                       static_cast<unsigned char>(v[1] << 4 | v[2] >> 2),
                                       static_cast<unsigned char>(v[2] << 6 | v[3])};
      const int nOctets = k - 1;
      if (pOut != nullptr) std::memcpy(pOut + nCount, octets, static_cast<std::size_t>(nOctets));
      nCount += static_cast<unsigned long>(nOctets);
    }
    // A group is short only when the final zero was reached. A text of whole groups ends through
    // one more round with k = 0.
    if (k < 4) break;
  }
  return nCount;
}

unsigned long CUUEncode::nDecodeEtAlloue(const wchar_t* p, unsigned char*& pOut) {
  pOut = nullptr;
  const unsigned long nCount = nDecode(p, nullptr);
  // Unlike nEncodeEtAlloue, a text that decodes to nothing leaves pOut null.
  if (nCount == 0) return 0;
  pOut = static_cast<unsigned char*>(std::malloc(nCount));
  if (pOut == nullptr) return 0;
  return nDecode(p, pOut);
}

}  // namespace vj
