// IDecimal: the decimal number of up to 38 digits as every library sees it.
//
// Decimals cross library boundaries as IDecimal pointers: the machine's value
// factory hands them out (and takes them back; the interface has no
// destructor), dynamic values hold them, and the database engine writes and
// reads them in their memory forms and asks each for its 32-byte sortable
// key. Every IDecimal in the system is a CDecimal (util/values/CDecimal.h),
// so an implementation may read another one's fields directly. Slot order is
// fixed: keep it.
//
// Result codes of the operations returning an int: a bit set, 0 when exact;
// 1 digits were dropped, 2 overflow (the value does not fit 128 bits, the
// target precision, the target type or the output buffer), 4 alone an
// invalid operation. The value is always left defined.
#pragma once

namespace vj {

// A format record as the formatting of values hands it to nVersChaine.
struct _stFMTINFO {
  unsigned short nFlags;  // 1 left-justify, 2 zero fill, 8 "+", 16 groups of three
  wchar_t cConversion;    // "f", "d", "e", "x", "o" ... (see CDecimal::nConvertChaine)
  int nLargeur;           // field width
  int nPrecision;         // fraction digits, -1 for all of them
};

class IDecimal {
 public:
  // Rounding modes of nArronditInfSup.
  enum eTYPEARRONDI : int {
    TA_PROCHE = 0,  // to nearest, halves away from zero
    TA_INF = 1,     // toward minus infinity
    TA_SUP = 2,     // toward plus infinity
    TA_ZERO = 3,    // toward zero (any other value too)
  };

  // Bytes of the memory form of a precision p: the smallest N with
  // 10^p - 1 <= 2^(8N-1) - 1; 0 for precision 0 (the 18-byte form).
  static constexpr unsigned char mg_PToN[39] = {0,  1,  1,  2,  2,  3,  3,  4,  4,  4,  5,  5,  6,
                                                6,  6,  7,  7,  8,  8,  9,  9,  9,  10, 10, 11, 11,
                                                11, 12, 12, 13, 13, 13, 14, 14, 15, 15, 16, 16, 16};

  virtual void* pGetUtileData() = 0;                              // the 16-byte mantissa
  virtual int nGetUtileDataSize() = 0;                            // mg_PToN[precision]
  virtual void SetUtileData(int nPrecision, int nScale, const void* p) = 0;
  virtual void CopyMinData(void* p) = 0;                          // mg_PToN[precision] low bytes
  virtual void CopyFullData(void* p) = 0;                         // the 16 bytes
  virtual void GetPSB(void* p) = 0;                               // 18 bytes: precision, scale, mantissa
  virtual void SetPSB(const void* p) = 0;
  virtual int nToCleQB(void* pCle) = 0;                           // the 32-byte sortable key
  virtual int nFromCleQB(const void* pCle) = 0;
  virtual void Set(const IDecimal* pi) = 0;                       // copy: value, precision, scale
  virtual int nVersChaine(wchar_t* psz, _stFMTINFO* pstFormat, int nTaille) = 0;
  virtual int nSetAbs() = 0;
  virtual int nArrondit(int nChiffres) = 0;
  virtual int nSetIntPart() = 0;
  virtual int nSetDecPart() = 0;
  virtual int nGetDotNetDecimal(int& nBas, int& nMilieu, int& nHaut, signed char& bNegatif,
                                unsigned char& nScale) = 0;
  virtual int nSetOpposite() = 0;
  virtual int nGetVersion() = 0;
  virtual int nSetAndCastChaineDec(const wchar_t* psz) = 0;
  virtual int nToMemory(void* p, int nPrecision, int nScale) = 0;
  virtual void FromMemory(const void* p, int nPrecision, int nScale) = 0;
  virtual int nPrecision() const = 0;
  virtual int nScale() const = 0;
  virtual bool bNegatif() const = 0;
  virtual int nCastTo(int nPrecision, int nScale) = 0;
  virtual void SetToMin() = 0;
  virtual void SetToMax() = 0;
  virtual int vnGetR8(double* pd) = 0;
  virtual int nArronditInfSup(int nChiffres, eTYPEARRONDI eMode) = 0;

 protected:
  // Decimals are released by whoever made them, never through the interface.
  ~IDecimal() = default;
};

}  // namespace vj
