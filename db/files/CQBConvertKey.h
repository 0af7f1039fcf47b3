// CQBConvertKey: turns one typed item value into key bytes whose byte order
// is the order of the values, so that the B-trees compare keys as plain byte
// strings. A class of static operations; the table kinds derive from it.
//
// Forms, by item type (CItem numbering):
//   1, 12      text            mapped text (key size = item size + 1)
//   2, 19      signed 8 bits   the byte, top bit flipped
//   3, 4, 5/16 signed 16/32/64 big-endian, top bit flipped
//   6, 7       4/8-byte real   big-endian; negative: every bit inverted,
//                              positive: the sign bit set
//   8/18, 9, 10/23, 11  unsigned 8/16/32/64   big-endian
//   14         currency        the 10 bytes big-endian, top bit flipped
//   15         date-time       each 32-bit half big-endian, low half first
//   17         binary          two lower-case hex digits per byte, '0' fill
//   20, 21     Unicode text    UTF-16 units (key size = size * 2 + 2)
//   22         decimal         its 32-byte sortable key
//   24         combination     the value's bytes
//   other      nothing (length 0)
//
// Key options (the item's key flags): 0x0001 fast sort, 0x0002 binary sort
// (Unicode only), 0x0020 accents, 0x0040 punctuation, 0x0080 case ignored.
//
// The fast-sort weights (tabUCS2FastSort) are stored in index files through
// the keys built with them: they never change.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

class IUnicodeManager;

class CQBConvertKey {
 public:
  static constexpr u16 kOPTION_TRI_RAPIDE = 0x0001;
  static constexpr u16 kOPTION_TRI_BINAIRE = 0x0002;
  static constexpr u16 kOPTION_IGNORE_ACCENTS = 0x0020;
  static constexpr u16 kOPTION_IGNORE_PONCTUATION = 0x0040;
  static constexpr u16 kOPTION_IGNORE_CASSE = 0x0080;
  // Conversion flag: a Unicode value comes as wchar_t characters.
  static constexpr u32 kCONVERSION_WCHAR = 0x10;

  // The 65,536 fast-sort weights, indexed by the UTF-16 unit; each weight is
  // stored so that weights compare as big-endian bytes.
  static const u16* const tabUCS2FastSort;

  // The Unicode manager that maps Unicode keys with options and gives the
  // items their collators: the one set here (by a test), else the running
  // engine manager's (null when neither has one: such keys are copied as
  // they are).
  static void SetUnicodeManager(IUnicodeManager* pi);
  static IUnicodeManager* piGetUnicodeManager();

  // Key sizes by item type, and by analysis type code.
  static int nCalculateKeySize(u16 nItemType, int nSize);
  static int nCalculateKeySizeAnalysis(u16 nAnalysisType, int nSize);

  // The dispatcher: the number of key bytes produced (0 for an unsupported
  // type or an empty text). REQUIRES: pDest holds nKeySize bytes.
  static int __nConvertKey(void* pDest, int nKeySize, const void* pValue, int nValueSize, u16 nItemType,
                           u16 wKeyOptions, int nIntegerDigits, int nFractionDigits, int nCharset, u32 nFlags);

  static void _I1_to_Key(void* pDest, i8 v);
  static void _UI1_to_Key(void* pDest, u8 v);
  static void _I2_to_Key(void* pDest, i16 v);
  static void _UI2_to_Key(void* pDest, u16 v);
  static void _I4_to_Key(void* pDest, i32 v);
  static void _UI4_to_Key(void* pDest, u32 v);
  static void _I8_to_Key(void* pDest, i64 v);
  static void _UI8_to_Key(void* pDest, u64 v);
  static void _R4_to_Key(void* pDest, float v);
  static void _R8_to_Key(void* pDest, double v);
  // pValue: the value's bytes in memory (little-endian), nSize 4 or 8.
  static void __Rx_to_Key(void* pDest, const void* pValue, int nSize);
  // pValue: two little-endian 32-bit halves.
  static void _DateTime_to_Key(void* pDest, const void* pValue);
  // pValue: 10 little-endian bytes.
  static void _CY_to_Key(void* pDest, const void* pValue);
  // pValue: the decimal's stored bytes of precision integer + fraction digits.
  static void _Decimal_to_Key(void* pDest, const void* pValue, int nIntegerDigits, int nFractionDigits);
  static int _nBin_to_Key(void* pDest, int nKeySize, const void* pValue, int nValueSize);
  static int _nCombination_to_Key(void* pDest, int nKeySize, const void* pValue, int nValueSize);
  static int _nSTR_to_Key(void* pDest, int nKeySize, const char* pszText, int nTextSize, u16 wKeyOptions,
                          int nCharset);
  static int _nUNICODE_to_Key(void* pDest, int nKeySize, const void* pText, int nTextSize, u16 wKeyOptions,
                              u32 nFlags);
};

}  // namespace vj
