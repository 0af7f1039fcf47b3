// CDecimal: the language's fixed-point decimal of up to 38 digits.
//
// A value is a 128-bit two's complement mantissa with a scale (digits after
// the decimal point, 0 to 38) and a declared precision (total digits, 0 to
// 38; 0 means none, the decimal then living in memory in its 18-byte form).
// The value is mantissa / 10^scale. Invariant: precision >= scale; every
// constructor and setter taking both stores max(precision, scale), and
// precisions and scales outside 0 to 38 (a damaged 18-byte form, a wrong
// argument) are brought back into that range.
//
// The class is the one implementation of IDecimal (include/IDecimal.h): the
// machine, the database engine and the SQL engine all compute with it, and
// the engine stores its memory forms and its 32-byte sortable key. All the
// arithmetic is done here on fixed stack buffers, without allocation and
// without exceptions; every loss of digits and every overflow is reported by
// the result code of IDecimal (1 digits dropped, 2 overflow, 4 invalid), and
// the value is always left defined.
//
// A value "fits" a precision p when it needs no more than mg_PToN[p] bytes
// in two's complement (precision 0 always fits): the byte count is checked,
// never the digit count, so a decimal of precision 3 (2 bytes) holds 32767.
//
// Memory forms:
//   used bytes   mg_PToN[p] bytes: the low bytes of the mantissa, little-endian
//   PSB form     18 bytes: precision, scale, the 16-byte mantissa
//   full data    16 bytes: the mantissa
//   currency     10 bytes: 80-bit count of millionths (precision 23, scale 6)
//   sortable key 32 bytes: (mantissa * 10^(38 - scale)) as a 256-bit integer
//                with its top bit inverted, most significant byte first, so
//                that bytewise order is numeric order and equal values (1.5,
//                1.50) have equal keys.
#pragma once

#include "include/IDecimal.h"
#include "util/platform/VJTypes.h"

namespace vj {

namespace decimal_detail {
constexpr auto Puissances10_128() {
  struct STTable {
    unsigned __int128 a[39];
  } t{};
  unsigned __int128 p = 1;
  for (int i = 0; i < 39; i++, p *= 10) t.a[i] = p;
  return t;
}
inline constexpr auto kPuissances10_128 = Puissances10_128();
}  // namespace decimal_detail

class CDecimal final : public IDecimal {
 public:
  static constexpr int kPRECISION_MAX = 38;
  static constexpr int kTAILLE_PSB = 18;        // bytes of the PSB form
  static constexpr int kTAILLE_CLE = 32;        // bytes of the sortable key
  static constexpr int kTAILLE_MANTISSE = 16;   // bytes of the full data
  static constexpr int kTAILLE_MONETAIRE = 10;  // bytes of the currency form
  static constexpr int kVERSION = 6;

  // The largest precision whose values all fit N signed bytes, N = 0 to 16.
  static constexpr unsigned char mg_NToP_Signe[17] = {0, 2, 4, 6, 9, 11, 14, 16, 18, 21, 23, 26, 28, 31, 33, 35, 38};
  static constexpr u32 mg_Puiss10[10] = {1u,      10u,      100u,      1000u,      10000u,
                                         100000u, 1000000u, 10000000u, 100000000u, 1000000000u};
  static constexpr const unsigned __int128* mg_Puiss10_128 = decimal_detail::kPuissances10_128.a;  // 10^0 to 10^38
  // Indexed by the significant bytes above the low 16 of a 32- or 48-byte
  // intermediate: the value plus one is the digits to drop so that the
  // result fits 128 bits.
  static constexpr unsigned char mg_NToP_NonSigne_32[17] = {0,  2,  5,  7,  10, 12, 14, 17, 19,
                                                            22, 24, 27, 29, 31, 34, 36, 39};
  static constexpr unsigned char mg_NToP_NonSigne_48[33] = {0,  2,  5,  7,  10, 12, 14, 17, 19, 22, 24,
                                                            27, 29, 31, 34, 36, 39, 41, 43, 46, 48, 51,
                                                            53, 55, 58, 60, 63, 65, 67, 70, 72, 75, 77};

  // Value 0; precision = max(precision, scale).
  CDecimal(int nPrecision, int nScale);
  CDecimal(const CDecimal& o);
  CDecimal& operator=(const CDecimal& o);

  // ---- IDecimal ----------------------------------------------------------------
  void* pGetUtileData() override { return m_anMantisse; }
  int nGetUtileDataSize() override { return mg_PToN[m_nPrecision]; }
  // Precision 0 reads the PSB form; else mg_PToN[precision] bytes,
  // sign-extended from the top bit of the last one.
  void SetUtileData(int nPrecision, int nScale, const void* p) override;
  void CopyMinData(void* p) override;
  void CopyFullData(void* p) override;
  void GetPSB(void* p) override;
  void SetPSB(const void* p) override;
  // Writes the 32-byte key; 0 for every valid decimal.
  int nToCleQB(void* pCle) override;
  // Reads a key at this decimal's own scale (set precision and scale first):
  // floor division by 10^(38 - scale), 1 when digits are lost, 2 when the
  // value does not fit 128 bits (the low 16 bytes are kept).
  int nFromCleQB(const void* pCle) override;
  void Set(const IDecimal* pi) override;
  // nConvertChaine with the record's flags, letter, width and precision (null:
  // the standard conversion 1, 'f', 0, -1).
  int nVersChaine(wchar_t* psz, _stFMTINFO* pstFormat, int nTaille) override;
  int nSetAbs() override;
  int nArrondit(int nChiffres) override;  // to nearest, halves away from zero
  // Floor to scale 0 (-1.5 gives -2), precision kept.
  int nSetIntPart() override;
  // |value - integer part toward zero| (-1.25 gives 0.25), precision 38.
  int nSetDecPart() override;
  int nGetDotNetDecimal(int& nBas, int& nMilieu, int& nHaut, signed char& bNegatif, unsigned char& nScale) override;
  int nSetOpposite() override;
  int nGetVersion() override { return kVERSION; }
  int nSetAndCastChaineDec(const wchar_t* psz) override { return nSetChaineDec(psz); }
  int nToMemory(void* p, int nPrecision, int nScale) override;
  void FromMemory(const void* p, int nPrecision, int nScale) override;
  int nPrecision() const override { return m_nPrecision; }
  int nScale() const override { return m_nScale; }
  bool bNegatif() const override { return (m_anMantisse[3] & 0x80000000u) != 0; }
  int nCastTo(int nPrecision, int nScale) override;
  // The extremes of the memory size N = mg_PToN[precision]: +-(2^(8N-1) - 1);
  // 0 for precision 0.
  void SetToMin() override;
  void SetToMax() override;
  int vnGetR8(double* pd) override { return nGetR8(pd); }
  int nArronditInfSup(int nChiffres, eTYPEARRONDI eMode) override;

  // ---- plain access ------------------------------------------------------------
  static bool __bIsZero(const void* pMantisse);  // the 16 bytes all zero
  // Copies the value, then casts back to this decimal's own precision and scale.
  int nSetDecimal(const CDecimal* pcl);
  static int s_nGetPrecisionMaxDansNOctet(int n);  // mg_NToP_Signe[n]
  static int s_nGetPrecisionMinPourNOctet(int n);  // mg_NToP_Signe[n] + 1

  // ---- precision and scale -----------------------------------------------------
  int nCastScale(int nScale);          // precision raised to the scale when lower
  int nCastPrecision(int nPrecision);  // 2 when the value does not fit
  int nCastFitPrecision();             // the precision the value's bytes give

  // ---- from other types --------------------------------------------------------
  // The integer times 10^scale, precision and scale kept; 2 on 128-bit overflow.
  int nSetI4(int n);
  int nSetUI4(unsigned int n);
  int nSetI8(long long n);
  int nSetUI8(unsigned long long n);
  // Precision 38, scale 0, set, then nCastFitPrecision.
  int nSetAndCastI4(int n);
  int nSetAndCastUI4(unsigned int n);
  int nSetAndCastI8(long long n);
  int nSetAndCastUI8(unsigned long long n);
  // The 10-byte currency form converted to this decimal's scale.
  int nSetMoney(const void* pMonetaire);
  int nSetAndCastMoney(const void* pMonetaire);  // precision 23, scale 6
  // Decimal text, precision and scale taken from it: blanks, a sign, digits,
  // "." or "," and fraction digits, an exponent ("D", "E", "d", "e"). Parsing
  // stops at the first other character; no character is an error. Beyond
  // 38 fraction digits (exponent included) the extra digits are dropped
  // (truncated, 1). 2 when the mantissa leaves 128 bits. Null or empty: 0
  // with precision 0 and scale 0. Reads nothing past the terminator.
  template <typename T>
  int nSetChaineDec(const T* psz);
  // Hexadecimal text ("0"-"9", "A"-"F" only; 4 for any other character, the
  // value then unchanged) into the raw mantissa, last two digits byte 0; more
  // than 32 digits keep the last 32 and give 2.
  int nSetChaineHex(const wchar_t* psz);
  // Through the text of 15 (double) or 7 then 6 (float) significant digits.
  // An infinity gives 0 and 2, a NaN 0 and 4.
  int nSetAndCastR8(double d);
  int nSetAndCastR4(float f);

  // ---- to other types ----------------------------------------------------------
  // Truncated toward zero (1 when digits dropped); 2 when the integer part
  // exceeds 31 (63) bits, the low bits with the sign still stored.
  int nGetI4(int* pn) const;
  int nGetI8(long long* pn) const;
  // 4 for a negative value (nothing stored); 2 beyond 32 (64) bits.
  int nGetUI4(unsigned int* pn) const;
  int nGetUI8(unsigned long long* pn) const;
  int nGetR8(double* pd) const;  // always 1
  int nGetR4(float* pf) const;   // always 1
  // The 10-byte currency form at scale 6 (floor, 1); 2 when it does not fit.
  int nGetMoney(void* pMonetaire) const;

  // ---- arithmetic --------------------------------------------------------------
  // Results through a third decimal (which may be an operand), at precision
  // 38; a zero operand of nMul, or a zero dividend of nDiv or nMod, gives 0
  // with precision 0 and scale 0. Division and remainder by zero return 4 and
  // leave the result unchanged.
  static int nAdd(const CDecimal* pclA, const CDecimal* pclB, CDecimal* pclResultat);
  static int nSub(const CDecimal* pclA, const CDecimal* pclB, CDecimal* pclResultat);
  static int nMul(const CDecimal* pclA, const CDecimal* pclB, CDecimal* pclResultat);
  static int nDiv(const CDecimal* pclA, const CDecimal* pclB, CDecimal* pclResultat);
  // Remainder of the integer parts, scale 0, with the dividend's sign.
  static int nMod(const CDecimal* pclA, const CDecimal* pclB, CDecimal* pclResultat);
  int nIncrement();  // plus one unit of the integer part
  int nDecrement();
  int nMul2(unsigned char n);   // mantissa * 2^n
  int nDiv2(unsigned char n);   // mantissa / 2^n, floor
  int nMul10(unsigned char n);  // mantissa * 10^n
  int nDiv10(unsigned char n);  // mantissa / 10^n, floor
  int nAddUInt32(unsigned int n);  // mantissa + n; 2 when the sum leaves 128 signed bits
  // The common scale of an addition whose alignment to pclAutre's (larger)
  // scale overflows this decimal.
  int nGetMaxScale(const CDecimal* pclAutre) const;

  // ---- comparison and text -----------------------------------------------------
  // Negative, zero or positive.
  int nCompare(const CDecimal* pcl) const;
  // Formatted text into psz, which holds nTaille characters and a terminator.
  // Conversion: "X"/"x" hexadecimal, "O"/"o" octal (unsigned: fraction
  // floored, a negative value as its shortest two's complement digits, 0 as
  // "0"), "D"/"d" integer (floor), "E"/"e" exponent form, any other decimal.
  // Flags: 1 left-justify, 2 zero fill, 8 "+", 16 groups of three digits.
  // Precision -1: every fraction digit without trailing zeros; p >= 0: p
  // fraction digits, rounded half away from zero (1). 2 when the text does
  // not fit (psz then empty).
  int nConvertChaine(wchar_t* psz, unsigned short nFlags, wchar_t cConversion, int nLargeur, int nPrecision,
                     int nTaille) const;

 private:
  unsigned __int128 __nBrut() const;
  __int128 __nMantisse() const;
  void __SetMantisse(__int128 v);
  void __SetZeroSansPrecision();
  bool __bTient(int nPrecision) const;

  int m_nPrecision;       // 0 to 38
  int m_nScale;           // 0 to 38, never above the precision
  u32 m_anMantisse[4];    // little-endian two's complement
};

}  // namespace vj
