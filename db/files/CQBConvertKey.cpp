/*
 * Turns a typed value into key bytes in one pass: __nConvertKey picks a converter from the item
 * type, and that converter writes into the caller's buffer and returns how many bytes count.
 * Numbers are laid out high byte first with the sign adjusted, while texts are cut or mapped to
 * the key size, padded with zeros and, on request, turned into sort weights. The size functions
 * give the buffer size a type needs, which has to be known before converting. Conversions share
 * two things: the Unicode manager pointer and the fast-sort table, which is filled once and then
 * read.
 */
#include "db/files/CQBConvertKey.h"

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "db/manager/CQBManager.h"
#include "db/module/ModuleBase7.h"
#include "include/IUnicodeManager.h"
#include "util/strings/StringLocale.h"
#include "util/strings/StringMap.h"
#include "util/values/CDecimal.h"

namespace vj {

namespace {

// Atomic, so one thread can install a manager while others build keys. The pointer is borrowed:
// storing it takes no reference.
std::atomic<IUnicodeManager*> g_piConvertKeyUnicode{nullptr};

// The fast-sort weight of one UTF-16 unit, as stored (its bytes compare as
// a big-endian number). Letters of the Latin-1 range sort without case
// first, then lower before upper case: 'a' < 'A' < 'b' < 'B'; every other
// unit keeps its code point order after them.
constexpr u16 ConvertKeyFastWeight(u32 u) {
  // The three branches permute the range 0x41-0x7A: 'a' gets 0x41, 'A' 0x42, 'z' 0x73, 'Z' 0x74,
  // '[' 0x75. No two units share a weight, so weighting alone never makes different texts equal.
  // Units below 0x41, digits among them, keep their value and come before the letters.
  u32 w = u;
  if (u >= 0x41 && u <= 0x5A) {
    w = 0x41 + (u - 0x41) * 2 + 1;
  } else if (u >= 0x61 && u <= 0x7A) {
    w = 0x41 + (u - 0x61) * 2;
  } else if (u >= 0x5B && u <= 0x60) {
    w = 0x41 + 52 + (u - 0x5B);
  }
  // The swap puts the high byte first in little-endian memory: weight 0x0041 is held as 0x4100 and
  // lies in the key as 00 41.
  return static_cast<u16>(((w & 0xFF) << 8) | (w >> 8));
}

// The first caller fills the table, whichever thread or static initialiser that is. Going through
// this function, as _nUNICODE_to_Key does, works even while tabUCS2FastSort is still null during
// start-up.
const u16* ConvertKeyFastTable() {
  static const u16* const s_pTable = [] {
    static u16 s_a[65536];
    for (u32 u = 0; u < 65536; ++u) s_a[u] = ConvertKeyFastWeight(u);
    return s_a;
  }();
  return s_pTable;
}

// Fills from the last byte back, so 0x0102 in two bytes becomes 01 02. Storing single bytes means
// that pDest needs no alignment.
void ConvertKeyBigEndian(u8* pDest, u64 v, int nSize) {
  for (int i = nSize - 1; i >= 0; --i) {
    pDest[i] = static_cast<u8>(v);
    v >>= 8;
  }
}

}  // namespace

const u16* const CQBConvertKey::tabUCS2FastSort = ConvertKeyFastTable();

void CQBConvertKey::SetUnicodeManager(IUnicodeManager* pi) { g_piConvertKeyUnicode.store(pi); }
IUnicodeManager* CQBConvertKey::piGetUnicodeManager() {
  if (IUnicodeManager* pi = g_piConvertKeyUnicode.load(); pi != nullptr) return pi;
  return gpclQBManager != nullptr ? gpclQBManager->vpiGetUnicodeManager() : nullptr;
}

// An item of size 10 takes 11 bytes as type 1 (room for a closing zero), 20 as type 17 (two digits
// per byte) and 22 as type 20 (two bytes per unit and a closing zero unit). Type 22 ignores nSize.
int CQBConvertKey::nCalculateKeySize(u16 nItemType, int nSize) {
  switch (nItemType) {
    case 1:
    case 12:
      return nSize + 1;
    case 17:
      return nSize * 2;
    case 20:
    case 21:
      return nSize * 2 + 2;
    case 22:
      return CDecimal::kTAILLE_CLE;
    default:
      return nSize;
  }
}

// These codes are numbered differently from the item types above: 21 gives nSize + 1 here but
// nSize * 2 + 2 there, so the two functions cannot stand in for each other.
int CQBConvertKey::nCalculateKeySizeAnalysis(u16 nAnalysisType, int nSize) {
  switch (nAnalysisType) {
    case 13:
      return 32;
    case 16:
    case 110:
      return nSize * 2 + 2;
    case 18:
    case 19:
    case 21:
    case 22:
    case 23:
    case 24:
    case 25:
    case 128:
    case 129:
      return nSize + 1;
    case 28:
      return nSize * 2;
    default:
      return nSize;
  }
}

// The flipped top bit moves negative values below positive ones in unsigned byte order: -1 becomes
// 7F, 0 becomes 80 and 127 becomes FF.
void CQBConvertKey::_I1_to_Key(void* pDest, i8 v) { *static_cast<u8*>(pDest) = static_cast<u8>(v) ^ 0x80; }
void CQBConvertKey::_UI1_to_Key(void* pDest, u8 v) { *static_cast<u8*>(pDest) = v; }
void CQBConvertKey::_I2_to_Key(void* pDest, i16 v) {
  ConvertKeyBigEndian(static_cast<u8*>(pDest), static_cast<u16>(v) ^ 0x8000u, 2);
}
void CQBConvertKey::_UI2_to_Key(void* pDest, u16 v) { ConvertKeyBigEndian(static_cast<u8*>(pDest), v, 2); }
void CQBConvertKey::_I4_to_Key(void* pDest, i32 v) {
  ConvertKeyBigEndian(static_cast<u8*>(pDest), static_cast<u32>(v) ^ 0x80000000u, 4);
}
void CQBConvertKey::_UI4_to_Key(void* pDest, u32 v) { ConvertKeyBigEndian(static_cast<u8*>(pDest), v, 4); }
void CQBConvertKey::_I8_to_Key(void* pDest, i64 v) {
  ConvertKeyBigEndian(static_cast<u8*>(pDest), static_cast<u64>(v) ^ 0x8000000000000000ull, 8);
}
void CQBConvertKey::_UI8_to_Key(void* pDest, u64 v) { ConvertKeyBigEndian(static_cast<u8*>(pDest), v, 8); }
void CQBConvertKey::_R4_to_Key(void* pDest, float v) { __Rx_to_Key(pDest, &v, 4); }
void CQBConvertKey::_R8_to_Key(void* pDest, double v) { __Rx_to_Key(pDest, &v, 8); }

// The last byte in little-endian memory holds the sign. Among negative values a greater magnitude
// has greater bits, so inverting them all reverses that order and clears the sign as well. As
// floats, -2.0 gives 3F FF FF FF, -1.0 gives 40 7F FF FF and 1.0 gives BF 80 00 00.
void CQBConvertKey::__Rx_to_Key(void* pDest, const void* pValue, int nSize) {
  const u8* pSrc = static_cast<const u8*>(pValue);
  u8* pOut = static_cast<u8*>(pDest);
  const bool bNegatif = (pSrc[nSize - 1] & 0x80) != 0;
  for (int i = 0; i < nSize; ++i) {
    const u8 b = pSrc[nSize - 1 - i];
    pOut[i] = bNegatif ? static_cast<u8>(~b) : b;
  }
  if (!bNegatif) pOut[0] |= 0x80;
}

void CQBConvertKey::_DateTime_to_Key(void* pDest, const void* pValue) {
  const u8* pSrc = static_cast<const u8*>(pValue);
  u8* pOut = static_cast<u8*>(pDest);
  // Each half is reversed on its own and keeps its place, so the half stored first decides the
  // order and the second breaks ties. With no sign flip, the halves compare as unsigned numbers.
  for (int h = 0; h < 2; ++h)
    for (int i = 0; i < 4; ++i) pOut[h * 4 + i] = pSrc[h * 4 + 3 - i];
}

void CQBConvertKey::_CY_to_Key(void* pDest, const void* pValue) {
  const u8* pSrc = static_cast<const u8*>(pValue);
  u8* pOut = static_cast<u8*>(pDest);
  for (int i = 0; i < 10; ++i) pOut[i] = pSrc[9 - i];
  pOut[0] ^= 0x80;
}

void CQBConvertKey::_Decimal_to_Key(void* pDest, const void* pValue, int nIntegerDigits, int nFractionDigits) {
  CDecimal clDecimal(nIntegerDigits + nFractionDigits, nFractionDigits);
  clDecimal.FromMemory(pValue, nIntegerDigits + nFractionDigits, nFractionDigits);
  clDecimal.nToCleQB(pDest);
}

int CQBConvertKey::_nBin_to_Key(void* pDest, int nKeySize, const void* pValue, int nValueSize) {
  static constexpr char kHexa[] = "0123456789abcdef";
  if (nKeySize <= 0) return 0;
  const u8* pSrc = static_cast<const u8*>(pValue);
  char* pOut = static_cast<char*>(pDest);
  int n = pSrc == nullptr || nValueSize < 0 ? 0 : nValueSize;
  // The value is cut to the digit pairs that fit. Bytes 0A FF in a key of 6 give "0aff00" and the
  // result 4, because the fill is not counted.
  if (n > nKeySize / 2) n = nKeySize / 2;
  for (int i = 0; i < n; ++i) {
    pOut[2 * i] = kHexa[pSrc[i] >> 4];
    pOut[2 * i + 1] = kHexa[pSrc[i] & 0x0F];
  }
  std::memset(pOut + 2 * n, '0', static_cast<size_t>(nKeySize - 2 * n));
  return 2 * n;
}

int CQBConvertKey::_nCombination_to_Key(void* pDest, int nKeySize, const void* pValue, int nValueSize) {
  if (pValue == nullptr || nKeySize <= 0 || nValueSize <= 0) return 0;
  const int n = nKeySize < nValueSize ? nKeySize : nValueSize;
  std::memcpy(pDest, pValue, static_cast<size_t>(n));
  return n;
}

int CQBConvertKey::_nSTR_to_Key(void* pDest, int nKeySize, const char* pszText, int nTextSize, u16 wKeyOptions,
                                int nCharset) {
  if (nKeySize <= 0) return 0;
  char* pOut = static_cast<char*>(pDest);
  // An empty or absent text's key is all zeros, as the engine stores it:
  // what the destination held before (a former value's key) is not it.
  if (pszText == nullptr || nTextSize <= 0) {
    std::memset(pOut, 0, static_cast<size_t>(nKeySize));
    return 0;
  }
  unsigned int nMap = 0;
  if (wKeyOptions & kOPTION_IGNORE_CASSE) nMap |= STRMAP_MAJUSCULE;
  if (wKeyOptions & kOPTION_IGNORE_ACCENTS) nMap |= STRMAP_SANS_ACCENT;
  if (wKeyOptions & kOPTION_IGNORE_PONCTUATION) nMap |= STRMAP_SANS_PONCTUATION;
  int nLongueur;
  if (nMap != 0) {
    std::memset(pOut, 0, static_cast<size_t>(nKeySize));
    // Without a character set, the Latin table (that of the French
    // language): by the character tables in every process.
    nLongueur = STR_nMapStringEx_Charset(nCharset >= 0 ? static_cast<unsigned int>(nCharset) : 0u, nMap, pOut,
                                         static_cast<unsigned long>(nKeySize), pszText, nTextSize);
    if (nLongueur < 0) nLongueur = 0;
    if (nLongueur > nKeySize - 1) nLongueur = nKeySize - 1;
  } else {
    nLongueur = nTextSize < nKeySize ? nTextSize : nKeySize;
    std::memcpy(pOut, pszText, static_cast<size_t>(nLongueur));
    std::memset(pOut + nLongueur, 0, static_cast<size_t>(nKeySize - nLongueur));
    // A text that fills the slot loses its last byte to the closing zero below, so the length is
    // one less.
    if (nLongueur == nKeySize) nLongueur = nKeySize - 1;
  }
  pOut[nKeySize - 1] = 0;
  if (nCharset >= 0) {
    // The sort mapping writes over pOut and therefore reads from a copy. The length returned stays
    // that of the text before this step.
    std::string sCopie(pOut, static_cast<size_t>(nKeySize));
    STR_MapStringSortEx_Charset(static_cast<unsigned int>(nCharset), pOut, static_cast<unsigned long>(nKeySize),
                                sCopie.data(), nLongueur);
  }
  return nLongueur;
}

int CQBConvertKey::_nUNICODE_to_Key(void* pDest, int nKeySize, const void* pText, int nTextSize, u16 wKeyOptions,
                                    u32 nFlags) {
  if (nKeySize <= 0) return 0;
  // An empty or absent text's key is all zeros (see _nSTR_to_Key).
  if (pText == nullptr || nTextSize <= 0 || nKeySize < 2) {
    std::memset(pDest, 0, static_cast<size_t>(nKeySize));
    return 0;
  }
  const bool bWide = (nFlags & kCONVERSION_WCHAR) != 0;
  const int nUnites = nKeySize / 2;
  // The key's slot may start at any byte (a component after an odd-sized
  // one): the units are made aside and copied in.
  std::vector<u16> tabSortie(static_cast<size_t>(nUnites), 0);
  u16* pOut = tabSortie.data();
  const bool bTri = (wKeyOptions & (kOPTION_TRI_RAPIDE | kOPTION_TRI_BINAIRE)) != 0;
  // Case is folded only together with fast or binary sort; without either, the case option leaves
  // the key unchanged.
  const bool bCasse = (wKeyOptions & kOPTION_IGNORE_CASSE) != 0 && bTri;
  const bool bPonct = (wKeyOptions & kOPTION_IGNORE_PONCTUATION) != 0;
  const bool bAccent = (wKeyOptions & kOPTION_IGNORE_ACCENTS) != 0;
  std::u16string sUnites;
  if (bWide) {
    const wchar_t* p = static_cast<const wchar_t*>(pText);
    const int n = nTextSize / static_cast<int>(sizeof(wchar_t));
    for (int i = 0; i < n; ++i) {
      const u32 c = static_cast<u32>(p[i]);
      // With a 32-bit wchar_t, a character beyond 0xFFFF becomes a surrogate pair: 0x1F600 gives
      // 0xD83D and 0xDE00.
      if (c >= 0x10000 && c <= 0x10FFFF) {
        sUnites.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
        sUnites.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
      } else {
        sUnites.push_back(static_cast<char16_t>(c));
      }
    }
  } else {
    sUnites.resize(static_cast<size_t>(nTextSize / 2));
    std::memcpy(sUnites.data(), pText, sUnites.size() * 2);
  }
  // The final copy covers whole units, so with an odd nKeySize the last byte gets its zero here.
  std::memset(pDest, 0, static_cast<size_t>(nKeySize));
  if (sUnites.empty()) return 0;
  int nLongueur;
  IUnicodeManager* piUnicode = piGetUnicodeManager();
  if ((bPonct || bAccent || bCasse) && piUnicode != nullptr) {
    piUnicode->MapString2(pOut, static_cast<unsigned int>(nUnites), reinterpret_cast<const u16*>(sUnites.data()),
                          static_cast<unsigned int>(sUnites.size()), bPonct, bAccent,
                          bCasse ? IUnicodeManager::CASE_MAJUSCULE : IUnicodeManager::CASE_AUCUNE);
    nLongueur = 0;
    while (nLongueur < nUnites - 1 && pOut[nLongueur] != 0) ++nLongueur;
  } else {
    nLongueur = static_cast<int>(sUnites.size()) < nUnites ? static_cast<int>(sUnites.size()) : nUnites;
    std::memcpy(pOut, sUnites.data(), static_cast<size_t>(nLongueur) * 2);
    if (nLongueur == nUnites) nLongueur = nUnites - 1;
  }
  pOut[nUnites - 1] = 0;
  // Fast sort wins if both sort bits are set. Either way 0 stays 0, so the padding still sorts
  // first; with neither bit the units keep their memory order.
  if (wKeyOptions & kOPTION_TRI_RAPIDE) {
    for (int i = 0; i < nUnites - 1; ++i) pOut[i] = ConvertKeyFastTable()[pOut[i]];
  } else if (wKeyOptions & kOPTION_TRI_BINAIRE) {
    for (int i = 0; i < nUnites - 1; ++i) pOut[i] = static_cast<u16>((pOut[i] << 8) | (pOut[i] >> 8));
  }
  std::memcpy(pDest, pOut, static_cast<size_t>(nUnites) * 2);
  return nLongueur * 2;
}

int CQBConvertKey::__nConvertKey(void* pDest, int nKeySize, const void* pValue, int nValueSize, u16 nItemType,
                                 u16 wKeyOptions, int nIntegerDigits, int nFractionDigits, int nCharset,
                                 u32 nFlags) {
  if (pDest == nullptr || nKeySize <= 0) return 0;
  // Fixed-size types need n bytes in both value and key; otherwise the result is 0 and pDest is
  // not written. An empty text also returns 0, but its slot is zeroed.
  auto bFixe = [&](int n) { return pValue != nullptr && nValueSize >= n && nKeySize >= n; };
  const u8* p = static_cast<const u8*>(pValue);
  switch (nItemType) {
    case 1:
    case 12: {
      const int n = _nSTR_to_Key(pDest, nKeySize, static_cast<const char*>(pValue), nValueSize, wKeyOptions,
                                 nCharset);
      if (n > 0) {
        // A last byte of 0xFF, trailing spaces and zeros aside, is put back unchanged after the
        // mapping. For 'A', 'B', 0xFF and two spaces in a key of 6, nFin goes from 5 to 3 and
        // pDest[2] becomes 0xFF.
        int nFin = nValueSize < nKeySize - 1 ? nValueSize : nKeySize - 1;
        while (nFin > 0 && (p[nFin - 1] == ' ' || p[nFin - 1] == 0)) --nFin;
        if (nFin > 0 && p[nFin - 1] == 0xFF) static_cast<u8*>(pDest)[nFin - 1] = 0xFF;
      }
      return n;
    }
    case 2:
    case 19:
      if (!bFixe(1)) return 0;
      _I1_to_Key(pDest, static_cast<i8>(p[0]));
      return 1;
    case 8:
    case 18:
      if (!bFixe(1)) return 0;
      _UI1_to_Key(pDest, p[0]);
      return 1;
    case 3:
    case 9: {
      if (!bFixe(2)) return 0;
      u16 v;
      // memcpy allows a value at any address. Types 3 and 9 differ by the flip alone: 0 gives 80
      // 00 for type 3 and 00 00 for type 9.
      std::memcpy(&v, p, 2);
      if (nItemType == 3) v ^= 0x8000;
      ConvertKeyBigEndian(static_cast<u8*>(pDest), v, 2);
      return 2;
    }
    case 4:
    case 10:
    case 23: {
      if (!bFixe(4)) return 0;
      u32 v;
      std::memcpy(&v, p, 4);
      if (nItemType == 4) v ^= 0x80000000u;
      ConvertKeyBigEndian(static_cast<u8*>(pDest), v, 4);
      return 4;
    }
    case 5:
    case 16:
    case 11: {
      if (!bFixe(8)) return 0;
      u64 v;
      std::memcpy(&v, p, 8);
      if (nItemType != 11) v ^= 0x8000000000000000ull;
      ConvertKeyBigEndian(static_cast<u8*>(pDest), v, 8);
      return 8;
    }
    case 6:
    case 7: {
      const int n = nItemType == 6 ? 4 : 8;
      if (!bFixe(n)) return 0;
      __Rx_to_Key(pDest, p, n);
      return n;
    }
    case 14:
      if (!bFixe(10)) return 0;
      _CY_to_Key(pDest, p);
      return 10;
    case 15:
      if (!bFixe(8)) return 0;
      _DateTime_to_Key(pDest, p);
      return 8;
    case 17:
      return _nBin_to_Key(pDest, nKeySize, pValue, nValueSize);
    case 20:
    case 21:
      return _nUNICODE_to_Key(pDest, nKeySize, pValue, nValueSize, wKeyOptions, nFlags);
    case 22:
      if (pValue == nullptr || nKeySize < CDecimal::kTAILLE_CLE) return 0;
      _Decimal_to_Key(pDest, pValue, nIntegerDigits, nFractionDigits);
      return CDecimal::kTAILLE_CLE;
    case 24:
      return _nCombination_to_Key(pDest, nKeySize, pValue, nValueSize);
    default:
      return 0;
  }
}

}  // namespace vj
