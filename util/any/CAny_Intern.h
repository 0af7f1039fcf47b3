// CAny_Intern: the kind of a dynamic value, and the empty kind itself.
//
// A dynamic value (CAny) delegates everything that depends on its type to a
// kind object built in place inside it: a table pointer, the 16-bit type word
// and 40 bytes of storage holding the value in its kind's native form. Every
// kind (CAnyKinds.h) derives from this class and adds no field, so the value
// changes kind by destroying the kind object and constructing another over
// the same bytes, without touching the heap. A kind object is never allocated
// by itself: the only `new` it offers is the placement one, and neither
// destructor frees memory.
//
// The virtual operations below keep their order: every kind has the same
// table layout. Statuses are 32-bit, 0 success. What this base does is the
// empty kind's behaviour, inherited by every kind that does not override a
// slot:
// - the destructors do nothing;
// - Duplique adds this value's null and 0x400 flags to the destination's
//   type word and does nothing else;
// - sizes, addresses and data: 102, outputs 0 / none;
// - nGetPCASTR, nGetPCWSTR, nGetSTRLEN: 105, outputs none / 0;
// - SetValue(p) does nothing, SetValue(p, n) calls SetValue(p);
// - bIsPositive: true; nIncremente, nDecremente: 105, value unchanged;
// - the useful-data operations call the data ones;
// - the text setters forward, dropping what they do not use: ANSI(p) and
//   UNICODE(p) call SetValue(p); ANSI(p, n) and UNICODE(p, n) call
//   SetValue(p, n); the _CP forms drop the code page; SetValueOption drops
//   the option word.
//
// The setters return a status where the string layer may fail (100 no
// memory, 108 too long); a kind that cannot fail returns 0.
#pragma once

#include <cstddef>
#include <cstring>
#include <new>

#include "util/platform/VJTypes.h"

namespace vj {

class CAny;

class CAny_Intern {
 public:
  // Bytes of the value storage (the largest native form: a time text of
  // ten 32-bit characters).
  static constexpr int kTAILLE_VALEUR = 40;

  // Type-word flags (high byte of the word).
  static constexpr u16 kFLAG_NULL = 0x100;          // the value is null
  static constexpr u16 kFLAG_FORME_SIMPLE = 0x400;  // a null item handed out plain (engine)
  static constexpr u16 kFLAGS = kFLAG_NULL | kFLAG_FORME_SIMPLE;

  CAny_Intern() noexcept {}  // leaves the storage as it is: see CAny::__SetType
  CAny_Intern(const CAny_Intern&) = delete;
  CAny_Intern& operator=(const CAny_Intern&) = delete;

  // Built only in place, inside a value; never freed by a destructor.
  static void* operator new(std::size_t, void* p) noexcept { return p; }
  static void operator delete(void*) noexcept {}
  static void operator delete(void*, void*) noexcept {}

  virtual ~CAny_Intern();
  virtual int Duplique(CAny* pclDest) const;
  virtual int nGetSize(unsigned long* pnTaille) const;
  virtual int nGetAdr(void** pp) const;
  virtual int nFillBuffer(void* p) const;
  virtual int nGetDataSize(unsigned long* pnTaille) const;
  virtual int nGetDataAdr(void** pp) const;
  virtual int nFillDataBuffer(void* p) const;
  virtual int SetValue(const void* p);
  virtual int SetValue(const void* p, unsigned long n);
  virtual int nGetPCASTR(const char** ppsz) const;
  virtual int nGetPCWSTR(const wchar_t** ppsz) const;
  virtual int nGetSTRLEN(unsigned long* pn) const;
  virtual bool bIsPositive() const;
  virtual int nGetUtilDataSize(unsigned long* pnTaille) const;
  virtual int nFillUtilDataBuffer(void* p) const;
  virtual int nIncremente();
  virtual int nDecremente();
  virtual int SetValueFromANSI(const void* p);
  virtual int SetValueFromANSI(const void* p, unsigned long n);
  virtual int SetValueFromUNICODE(const void* p);
  virtual int SetValueFromUNICODE(const void* p, unsigned long n);
  virtual int SetValueFromANSI_CP(int nCodePage, const void* p);
  virtual int SetValueFromANSI_CP(int nCodePage, const void* p, unsigned long n);
  virtual int SetValueFromUNICODE_CP(int nCodePage, const void* p);
  virtual int SetValueFromUNICODE_CP(int nCodePage, const void* p, unsigned long n);
  virtual int SetValueOption(const void* p, unsigned long n, unsigned int nOptions);

  // The whole type word (code in the low byte, flags in the high byte).
  u16 nGetType() const noexcept { return m_nType; }
  u16 nGetTypeCode() const noexcept { return static_cast<u16>(m_nType & 0xFF); }
  void __SetTypeWord(u16 n) noexcept { m_nType = n; }
  // Clears the null and 0x400 flags, then sets those of wFlags.
  void __FixeFlags(u16 wFlags) noexcept { m_nType = static_cast<u16>((m_nType & ~kFLAGS) | (wFlags & kFLAGS)); }

  // The 40 bytes of storage.
  unsigned char* pbyGetValeur() noexcept { return m_abyValeur; }
  const unsigned char* pbyGetValeur() const noexcept { return m_abyValeur; }

 protected:
  // The storage seen as the kind's native form.
  template <typename T>
  T& __Valeur() noexcept {
    static_assert(sizeof(T) <= kTAILLE_VALEUR && alignof(T) <= 8);
    return *std::launder(reinterpret_cast<T*>(m_abyValeur));
  }
  template <typename T>
  const T& __Valeur() const noexcept {
    static_assert(sizeof(T) <= kTAILLE_VALEUR && alignof(T) <= 8);
    return *std::launder(reinterpret_cast<const T*>(m_abyValeur));
  }
  // Duplique's common tail: the destination takes this value's flags.
  void __CopieFlags(CAny* pclDest) const noexcept;

  // Bodies the kinds share: every native form starts the storage, so its
  // address is the storage's (nGetAdr), and a form of n bytes is given and
  // copied out from there (nGetSize, nFillBuffer and their data forms).
  int __nAdrValeur(void** pp) const noexcept {
    *pp = const_cast<unsigned char*>(m_abyValeur);
    return 0;
  }
  static int __nTaille(unsigned long* pnTaille, std::size_t n) noexcept {
    *pnTaille = static_cast<unsigned long>(n);
    return 0;
  }
  // REQUIRES: n <= kTAILLE_VALEUR.
  int __nCopieValeur(void* p, std::size_t n) const noexcept {
    std::memcpy(p, m_abyValeur, n);
    return 0;
  }

 private:
  u16 m_nType = 0;
  alignas(8) unsigned char m_abyValeur[kTAILLE_VALEUR];
};
static_assert(sizeof(CAny_Intern) == 56, "table pointer, type word, 40 bytes of storage");

// The size n of the native form of the kinds of fixed size (declared with
// VJ_ANY_KIND_FIXE, CAnyKinds.h), by type code (the low byte of the word); 0
// for every other code, the empty kind included. Such a value owns nothing,
// its destruction releases nothing, and its copy is its n bytes with the
// rest of the storage zero.
namespace any_detail {
struct STTaillesFixes {
  u8 an[256] = {};
  constexpr STTaillesFixes() {
    an[2] = an[6] = 1;
    an[3] = an[7] = 2;
    an[1] = an[4] = an[8] = an[11] = 4;
    an[5] = an[9] = an[12] = an[14] = an[26] = an[27] = an[150] = 8;
    an[10] = 10;
    an[151] = 16;
  }
};
inline constexpr STTaillesFixes kTaillesFixes{};
}  // namespace any_detail
constexpr std::size_t nTailleKindFixe(u16 nCode) noexcept {
  return nCode < 256 ? any_detail::kTaillesFixes.an[nCode] : 0;
}

}  // namespace vj
