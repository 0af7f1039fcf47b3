// The 36 kinds of the dynamic value, one per value representation.
//
// Each derives from CAny_Intern, adds no field and holds its value in the
// 40-byte storage in the native form given beside it. The value (CAny)
// chooses the kind from the type code in __SetType and builds it in place;
// nothing else constructs a kind. What a kind does not override is the empty
// kind's behaviour (CAny_Intern.h).
//
// Common rules of the kinds:
// - sizes are given as native / data / useful data in bytes; the data
//   address is the storage itself (the characters for texts, the bytes for
//   28 and 29, the array for 83);
// - Duplique types the destination with this kind's code (16 for a 148 or
//   149 value; the object kinds keep the whole word, 111 stays 111) and sets
//   it from this value's native form, then gives it this value's null and
//   0x400 flags (the object kinds leave both clear);
// - the destructors release what the value owns (shared strings and buffers
//   one reference, owned strings freed, the decimal back to the machine's
//   factory, objects one reference, arrays element by element) and clear
//   the pointer;
// - increments and decrements report 1 when the value wrapped or left the
//   type's range (the new value is kept), 105 where the kind has none.
//
// The text kinds (16/148/149, 17, 18, 19, 24, 25, 81, 110, 128, 129) are
// defined in CAnyTextes.cpp, the others in CAnyNombres.cpp and
// CAnyObjets.cpp.
#pragma once

#include "util/any/CAny_Intern.h"
#include "util/platform/VJTypes.h"
#include "util/strings/STTabAny.h"

namespace vj {

class CAny;
class CObjetPoint;
class CObjetRectangle;
class ITraitement;

// The objects of the machine held by the kinds 108, 111 and 135 to 143. The
// value relies only on their first two virtual operations: add a reference,
// release one (which may destroy the object). The rest of their interface is
// the machine's.
class IObjetMachine {
 public:
  virtual unsigned int AddRef() = 0;
  virtual unsigned int Release() = 0;

 protected:
  ~IObjetMachine() = default;
};

// The machine's procedure objects (type word 141): their third operation
// gives the procedure they stand for.
class IObjetProcedure : public IObjetMachine {
 public:
  virtual ITraitement* piGetTraitement() = 0;

 protected:
  ~IObjetProcedure() = default;
};

// The slots every kind overrides: the copy, the native form's size, address
// and copy-out, the same three for the data, and SetValue(p).
#define VJ_ANY_KIND_VALEUR                                 \
  int Duplique(CAny* pclDest) const override;              \
  int nGetSize(unsigned long* pnTaille) const override;    \
  int nGetAdr(void** pp) const override;                   \
  int nFillBuffer(void* p) const override;                 \
  int nGetDataSize(unsigned long* pnTaille) const override; \
  int nGetDataAdr(void** pp) const override;               \
  int nFillDataBuffer(void* p) const override;             \
  int SetValue(const void* p) override

// ---- Fixed-size numbers, dates and durations: the native form is the data.
// Sizes n / n / n; nGetAdr, nFillBuffer, SetValue(p) the native form; the
// text setters are the base ones.
// Their sizes by type code are nTailleKindFixe (CAny_Intern.h).
#define VJ_ANY_KIND_FIXE \
  VJ_ANY_KIND_VALEUR;    \
  using CAny_Intern::SetValue

// 1: boolean as a 32-bit integer. SetValue(p, n): zero, then min(n, 4) bytes.
// Always positive; no increment.
class CAny_KLBOOL : public CAny_Intern {
 public:
  VJ_ANY_KIND_FIXE;
  int SetValue(const void* p, unsigned long n) override;
};

// 2, 3, 4, 5: unsigned 8, 16, 32, 64-bit integers. Always positive; status 1
// when the increment passes the top or the decrement passes 0 (5: when the
// new value has its top bit set).
class CAny_KLUI1 : public CAny_Intern {
 public:
  VJ_ANY_KIND_FIXE;
  bool bIsPositive() const override;
  int nIncremente() override;
  int nDecremente() override;
};
class CAny_KLUI2 : public CAny_Intern {
 public:
  VJ_ANY_KIND_FIXE;
  bool bIsPositive() const override;
  int nIncremente() override;
  int nDecremente() override;
};
class CAny_KLUI4 : public CAny_Intern {
 public:
  VJ_ANY_KIND_FIXE;
  bool bIsPositive() const override;
  int nIncremente() override;
  int nDecremente() override;
};
class CAny_KLUI8 : public CAny_Intern {
 public:
  VJ_ANY_KIND_FIXE;
  bool bIsPositive() const override;
  int nIncremente() override;
  int nDecremente() override;
};

// 6, 7, 8, 9 (and 15): signed 8, 16, 32, 64-bit integers. Positive when >= 0;
// the step wraps, status 1 from the top up or the bottom down (9: always 0).
class CAny_KLI1 : public CAny_Intern {
 public:
  VJ_ANY_KIND_FIXE;
  bool bIsPositive() const override;
  int nIncremente() override;
  int nDecremente() override;
};
class CAny_KLI2 : public CAny_Intern {
 public:
  VJ_ANY_KIND_FIXE;
  bool bIsPositive() const override;
  int nIncremente() override;
  int nDecremente() override;
};
class CAny_KLI4 : public CAny_Intern {
 public:
  VJ_ANY_KIND_FIXE;
  bool bIsPositive() const override;
  int nIncremente() override;
  int nDecremente() override;
};
class CAny_KLI8 : public CAny_Intern {
 public:
  VJ_ANY_KIND_FIXE;
  bool bIsPositive() const override;
  int nIncremente() override;
  int nDecremente() override;
};

// 14: unsigned pointer-size integer (8 bytes). Always positive; wraps, status 0.
class CAny_KLUIX : public CAny_Intern {
 public:
  VJ_ANY_KIND_FIXE;
  bool bIsPositive() const override;
  int nIncremente() override;
  int nDecremente() override;
};

// 10: currency, the ten bytes of CMoney. Positive when the top word's sign
// bit is clear; steps go through the currency's double form, status 1 when
// the result does not convert back.
class CAny_KLCY : public CAny_Intern {
 public:
  VJ_ANY_KIND_FIXE;
  bool bIsPositive() const override;
  int nIncremente() override;
  int nDecremente() override;
};

// 11: float. Positive when x >= 0 (not NaN); steps computed in double,
// status 1 when the result's magnitude passes the largest float.
class CAny_KLR4 : public CAny_Intern {
 public:
  VJ_ANY_KIND_FIXE;
  bool bIsPositive() const override;
  int nIncremente() override;
  int nDecremente() override;
};

// 12: double. Positive when x >= 0; steps always 0.
class CAny_KLR8 : public CAny_Intern {
 public:
  VJ_ANY_KIND_FIXE;
  bool bIsPositive() const override;
  int nIncremente() override;
  int nDecremente() override;
};

// 13: pointer to an IDecimal made by the machine's factory. Sizes 8 / 18 /
// 18. SetValue(p): p is an IDecimal, copied (IDecimal::Set); SetValue(p, n):
// from the 18-byte packed form (n not used); nGetDataAdr 105;
// nFillDataBuffer writes the 18-byte form. Positive when not negative; no
// increment. The destructor gives the decimal back to the factory.
class CAny_KLDECIMAL : public CAny_Intern {
 public:
  ~CAny_KLDECIMAL() override;
  VJ_ANY_KIND_VALEUR;
  int SetValue(const void* p, unsigned long n) override;
  bool bIsPositive() const override;
};

// 16, 148, 149: shared wide string CXYString<wchar_t> (one pointer, none =
// empty). Sizes 8 / 4 x length + 4 / 4 x length. nFillBuffer(p) and
// SetValue(p) share the CXYString at p; SetValue(p, n) copies n / 4
// characters; the ANSI setters convert from the locale's ANSI code page (or
// the given one); SetValueFromUNICODE(p) copies a zero-terminated wide text.
class CAny_KLDSTRW : public CAny_Intern {
 public:
  ~CAny_KLDSTRW() override;
  VJ_ANY_KIND_VALEUR;
  int SetValue(const void* p, unsigned long n) override;
  int nGetPCWSTR(const wchar_t** ppsz) const override;
  int nGetSTRLEN(unsigned long* pn) const override;
  int nGetUtilDataSize(unsigned long* pnTaille) const override;
  int nFillUtilDataBuffer(void* p) const override;
  int SetValueFromANSI(const void* p) override;
  int SetValueFromANSI(const void* p, unsigned long n) override;
  int SetValueFromUNICODE(const void* p) override;
  using CAny_Intern::SetValueFromUNICODE;
  int SetValueFromANSI_CP(int nCodePage, const void* p) override;
  int SetValueFromANSI_CP(int nCodePage, const void* p, unsigned long n) override;

  // Sets a type-16 value from n UTF-16 units, one character each (no pairs
  // combined); n < 1, or no character, releases the string.
  static int s_SetFromUTF16(CAny* pclValue, const unsigned short* p, int n);
};

// 17: one 8-bit character and a zero byte. Sizes 1 / 1 / 1. The Unicode
// setters convert one wide character (Windows-1252, or the given page).
class CAny_KLCARA : public CAny_Intern {
 public:
  VJ_ANY_KIND_VALEUR;
  using CAny_Intern::SetValue;
  int nGetPCASTR(const char** ppsz) const override;
  int nGetSTRLEN(unsigned long* pn) const override;
  int SetValueFromUNICODE(const void* p) override;
  using CAny_Intern::SetValueFromUNICODE;
  int SetValueFromUNICODE_CP(int nCodePage, const void* p) override;
  int SetValueFromUNICODE_CP(int nCodePage, const void* p, unsigned long n) override;
};

// 81: one wide character and a zero character. Sizes 4 / 4 / 4. The ANSI
// setters convert one byte (Windows-1252, or the given page).
class CAny_KLCARW : public CAny_Intern {
 public:
  VJ_ANY_KIND_VALEUR;
  using CAny_Intern::SetValue;
  int nGetPCWSTR(const wchar_t** ppsz) const override;
  int nGetSTRLEN(unsigned long* pn) const override;
  int SetValueFromANSI(const void* p) override;
  int SetValueFromANSI(const void* p, unsigned long n) override;
  int SetValueFromANSI_CP(int nCodePage, const void* p) override;
  int SetValueFromANSI_CP(int nCodePage, const void* p, unsigned long n) override;

  // When n >= 1 the first unit becomes the character.
  static int s_SetFromUTF16(CAny* pclValue, const unsigned short* p, int n);
};

// 18: pointer to an owned zero-terminated 8-bit string (none = empty). Sizes
// 8 / length + 1 / length.
class CAny_KLPSTRA : public CAny_Intern {
 public:
  ~CAny_KLPSTRA() override;
  VJ_ANY_KIND_VALEUR;
  int SetValue(const void* p, unsigned long n) override;
  int nGetPCASTR(const char** ppsz) const override;
  int nGetSTRLEN(unsigned long* pn) const override;
  int nGetUtilDataSize(unsigned long* pnTaille) const override;
  int nFillUtilDataBuffer(void* p) const override;
  int SetValueOption(const void* p, unsigned long n, unsigned int nOptions) override;

  int __CreateStr(const char* psz);
  int __CreateStr(const char* psz, unsigned long n);
  void __DeleteStr();
};

// 110: pointer to an owned zero-terminated wide string. Sizes 8 / 4 x length
// + 4 / 4 x length. SetValue(p, n): n / 4 characters; the ANSI setters
// convert from Windows-1252 (or the given page).
class CAny_KLPSTRW : public CAny_Intern {
 public:
  ~CAny_KLPSTRW() override;
  VJ_ANY_KIND_VALEUR;
  int SetValue(const void* p, unsigned long n) override;
  int nGetPCWSTR(const wchar_t** ppsz) const override;
  int nGetSTRLEN(unsigned long* pn) const override;
  int nGetUtilDataSize(unsigned long* pnTaille) const override;
  int nFillUtilDataBuffer(void* p) const override;
  int SetValueFromANSI(const void* p) override;
  int SetValueFromANSI(const void* p, unsigned long n) override;
  int SetValueFromANSI_CP(int nCodePage, const void* p) override;
  int SetValueFromANSI_CP(int nCodePage, const void* p, unsigned long n) override;
  int SetValueOption(const void* p, unsigned long n, unsigned int nOptions) override;

  int __CreateStr(const wchar_t* psz);
  int __CreateStr(const wchar_t* psz, unsigned long n);
  void __DeleteStr();

  // For a freshly typed value: n wide characters from n UTF-16 units (n < 1
  // leaves it).
  static int s_SetFromUTF16(CAny* pclValue, const unsigned short* p, int n);
};

// 19: shared 8-bit string CXYString<char>. Sizes 8 / length + 1 / length.
// nFillBuffer(p) and SetValue(p) share the CXYString at p; SetValue(p, n)
// and SetValueFromANSI(p, n) copy n bytes; SetValueFromANSI(p) copies a
// zero-terminated text; SetValueFromUNICODE(p) converts a zero-terminated
// wide text to the locale's ANSI code page.
class CAny_KLDSTRA : public CAny_Intern {
 public:
  ~CAny_KLDSTRA() override;
  VJ_ANY_KIND_VALEUR;
  int SetValue(const void* p, unsigned long n) override;
  int nGetPCASTR(const char** ppsz) const override;
  int nGetSTRLEN(unsigned long* pn) const override;
  int nGetUtilDataSize(unsigned long* pnTaille) const override;
  int nFillUtilDataBuffer(void* p) const override;
  int SetValueFromANSI(const void* p) override;
  using CAny_Intern::SetValueFromANSI;
  int SetValueFromUNICODE(const void* p) override;
  using CAny_Intern::SetValueFromUNICODE;
};

// 24: date text YYYYMMDD, 8 wide characters and a zero. Sizes 32 / 36 / 32.
class CAny_KLDATEW : public CAny_Intern {
 public:
  VJ_ANY_KIND_VALEUR;
  using CAny_Intern::SetValue;
  int nGetPCWSTR(const wchar_t** ppsz) const override;
  int nGetUtilDataSize(unsigned long* pnTaille) const override;
  int nFillUtilDataBuffer(void* p) const override;
  int SetValueFromANSI(const void* p) override;
  int SetValueFromANSI(const void* p, unsigned long n) override;
};

// 25: time text HHMMSSmmm, 9 wide characters and a zero. Sizes 36 / 40 /
// 4 x wcslen.
class CAny_KLTIMEW : public CAny_Intern {
 public:
  VJ_ANY_KIND_VALEUR;
  using CAny_Intern::SetValue;
  int nGetPCWSTR(const wchar_t** ppsz) const override;
  int nGetUtilDataSize(unsigned long* pnTaille) const override;
  int nFillUtilDataBuffer(void* p) const override;
  int SetValueFromANSI(const void* p) override;
  int SetValueFromANSI(const void* p, unsigned long n) override;
};

// 128: date text YYYYMMDD, 8 bytes and a zero. Sizes 8 / 9 / 8.
class CAny_KLDATEA : public CAny_Intern {
 public:
  VJ_ANY_KIND_VALEUR;
  using CAny_Intern::SetValue;
  int nGetPCASTR(const char** ppsz) const override;
  int nGetUtilDataSize(unsigned long* pnTaille) const override;
  int nFillUtilDataBuffer(void* p) const override;
  int SetValueFromUNICODE(const void* p) override;
  using CAny_Intern::SetValueFromUNICODE;
};

// 129: time text HHMMSSmmm, 9 bytes and a zero. Sizes 9 / 10 / strlen.
class CAny_KLTIMEA : public CAny_Intern {
 public:
  VJ_ANY_KIND_VALEUR;
  using CAny_Intern::SetValue;
  int nGetPCASTR(const char** ppsz) const override;
  int nGetUtilDataSize(unsigned long* pnTaille) const override;
  int nFillUtilDataBuffer(void* p) const override;
  int SetValueFromUNICODE(const void* p) override;
  using CAny_Intern::SetValueFromUNICODE;
};

// 26: CDateTimeBase (8 bytes). 27: CDureeBase (signed 64-bit milliseconds).
// Always positive; no increment.
class CAny_KLDATETIME : public CAny_Intern {
 public:
  VJ_ANY_KIND_FIXE;
};
class CAny_KLDUREE : public CAny_Intern {
 public:
  VJ_ANY_KIND_FIXE;
};

// 28: shared byte buffer CKLBIN. Sizes 8 / length / length. nFillBuffer(p)
// and SetValue(p) share the CKLBIN at p; SetValue(p, n) copies n bytes (0
// releases the buffer).
class CAny_KLBIN : public CAny_Intern {
 public:
  ~CAny_KLBIN() override;
  VJ_ANY_KIND_VALEUR;
  int SetValue(const void* p, unsigned long n) override;
};

// 29: a caller's buffer, pointer then byte size, never owned. Sizes 8 /
// size / size. SetValue(p): pointer p, size 0; SetValue(p, n): p and n.
class CAny_KLBUFFER : public CAny_Intern {
 public:
  VJ_ANY_KIND_VALEUR;
  int SetValue(const void* p, unsigned long n) override;
};

// 83: an owned array of values (STTabAny: pointer, count). Sizes 8 / count /
// count. SetValue(p): an array of one copy of the CAny at p; SetValue(p, n):
// copies of the n CAny at p; the data cannot be copied out (105).
class CAny_KLTABANY : public CAny_Intern {
 public:
  ~CAny_KLTABANY() override;
  VJ_ANY_KIND_VALEUR;
  int SetValue(const void* p, unsigned long n) override;
  int nFillUtilDataBuffer(void* p) const override;

  // A word of exactly 83: its array and count, true; false otherwise.
  static bool s_bGetDirect(STTabAny& st, const CAny& value);
  // Types the value 83 and takes the array over (no copy). REQUIRES: the
  // array was made by this kind's allocation (s_pclAlloueTableau).
  static void s_SetDirect(CAny* pclValue, const STTabAny& st);
  // An array of n empty values for s_SetDirect (none when n < 1 or memory
  // runs out).
  static CAny* s_pclAlloueTableau(int n);
};

// 30, 50, 65: counted objects (image memo CKLMemoImage, carrier, font), all
// CVJUnknown. Sizes 8 / 8 / 8. SetValue(p) stores the object at p and takes
// a reference.
class CAny_KLMEMOIMG : public CAny_Intern {
 public:
  ~CAny_KLMEMOIMG() override;
  VJ_ANY_KIND_VALEUR;
  using CAny_Intern::SetValue;
};
class CAny_KLCONVOYEUR : public CAny_Intern {
 public:
  ~CAny_KLCONVOYEUR() override;
  VJ_ANY_KIND_VALEUR;
  using CAny_Intern::SetValue;
};
class CAny_KLPOLICE : public CAny_Intern {
 public:
  ~CAny_KLPOLICE() override;
  VJ_ANY_KIND_VALEUR;
  using CAny_Intern::SetValue;
};

// 108, 135, 136, 141, 142, 143: an object of the machine (IObjetMachine).
// 111: the same under its own kind. Sizes 8 / 8 / 8. SetValue(p) releases
// the held object, stores the one at p and takes a reference. A copy keeps
// the whole type word (111 for 111) and never the flags.
class CAny_KLOBJET_BASE : public CAny_Intern {
 public:
  ~CAny_KLOBJET_BASE() override;
  VJ_ANY_KIND_VALEUR;
  using CAny_Intern::SetValue;
};
class CAny_KLDINO : public CAny_Intern {
 public:
  ~CAny_KLDINO() override;
  VJ_ANY_KIND_VALEUR;
  using CAny_Intern::SetValue;
};

// 150: point, x then y (signed 32-bit). 151: rectangle, four signed 32-bit
// numbers. Always positive; no increment.
// The machine library reads them into its point and rectangle objects
// (s_bGetDirect: false for a value of another type); only it defines them.
class CAny_KLPOINT : public CAny_Intern {
 public:
  VJ_ANY_KIND_FIXE;
  static bool s_bGetDirect(CObjetPoint& cl, const CAny& value);
};
class CAny_KLRECTANGLE : public CAny_Intern {
 public:
  VJ_ANY_KIND_FIXE;
  static bool s_bGetDirect(CObjetRectangle& cl, const CAny& value);
};

#undef VJ_ANY_KIND_FIXE
#undef VJ_ANY_KIND_VALEUR

}  // namespace vj
