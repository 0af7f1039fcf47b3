// CAny: the dynamic value of the language, as every library holds it outside
// the machine's own stack (item, default and key values of the engine,
// expressions of the SQL library, values exchanged with components).
//
// A value carries one value of any basic type, tagged by a 16-bit type word
// (low byte the type code, high byte the flags 0x100 null and 0x400 plain
// form of a null item), and changes type in place. The per-type behaviour is
// a kind object (CAny_Intern and CAnyKinds.h) built over the value's own
// bytes: changing type never touches the heap. The value does not know the
// language's conversion and operator rules: casts call the machine's
// conversion routine bound at start-up (LiaisonVM.h), operators its
// calculation functions (CAnyOperateurs.h), decimals come from its value
// factory. Nothing here converts or makes a decimal before that binding.
//
// Copying: assignment types the destination with the source's code and lets
// the source kind's Duplique set it: shared strings and buffers are shared,
// owned strings and decimals copied, object counts raised, arrays copied
// element by element; the flags follow (object kinds excepted). The holder
// count is not copied.
//
// Statuses are 32-bit: 0 success; 1 to 99 success (1 to 5 with a notice of
// the machine's conversion); 102 the empty value has no data; 103 null
// operand; 104 a binary value not of 8 bytes; 105 wrong type; 115 not a
// byte; 100 and above from a conversion: failed, the value unchanged. Values
// never throw for a status.
//
// Threads: a value is not locked, one thread uses it at a time; the strings
// and buffers it shares are counted atomically, so values on different
// threads may share them. The holder count is a plain integer that changes
// only under its holders' own lock.
#pragma once

#include <cstddef>
#include <cstring>
#include <new>

#include "include/STManipAUB.h"
#include "include/STOCAW.h"
#include "util/any/CAny_Intern.h"
#include "util/platform/VJTypes.h"
#include "util/strings/STTabAny.h"

namespace vj {

template <typename T>
class CXYString;
class CTString;
class CVJBuffer;
class ITraitement;

class CAny {
 public:
  static constexpr u16 kFLAG_NULL = CAny_Intern::kFLAG_NULL;
  static constexpr u16 kFLAG_FORME_SIMPLE = CAny_Intern::kFLAG_FORME_SIMPLE;
  static constexpr u16 kFLAGS = CAny_Intern::kFLAGS;

  // Empty kind, type word 0, holder count 0.
  CAny() noexcept { ::new (static_cast<void*>(m_abyKind)) CAny_Intern(); }
  CAny(const CAny& other) : CAny() {
    if (!__bCopieFixe(other)) __Copie(other);
  }
  CAny& operator=(const CAny& other) {
    if (this != &other && !__bCopieFixe(other)) __Copie(other);
    return *this;
  }
  // Becomes the value of the fixed-size type code nCode (a kind of at most
  // 8 bytes) made of n's low bytes, flags 0: the bytes and type word a copy
  // of such a value, freshly made, would leave. False, nothing done, when
  // the code is not such a kind or the present kind releases something.
  bool bAffecteFixe(u16 nCode, u64 n) noexcept {
    const std::size_t nTaille = nTailleKindFixe(nCode);
    if (nTaille == 0 || nTaille > sizeof(u64)) return false;
    const u16 nDest = nGetTypeCode();
    if (nDest != nCode) {
      if (nDest != 0 && nTailleKindFixe(nDest) == 0) return false;
      __ConstruitKind(nCode);
    }
    u64 an[5] = {nTaille >= 8 ? n : n & ((u64{1} << (8 * nTaille)) - 1), 0, 0, 0, 0};
    static_assert(sizeof an == CAny_Intern::kTAILLE_VALEUR);
    std::memcpy(pclGetKind()->pbyGetValeur(), an, sizeof an);
    pclGetKind()->__SetTypeWord(nCode);
    return true;
  }
  // Releases what the value holds.
  ~CAny() { pclGetKind()->~CAny_Intern(); }

  // ---- Holders that keep a heap value through a pointer.
  // REQUIRES: the value came from new, and the holder's lock is held.
  u32 dwAddRef() noexcept { return ++m_nDetenteurs; }
  // At 0 the value is destroyed and its memory freed. Returns the new count.
  u32 dwRelease() noexcept;
  u32 dwGetRefCount() const noexcept { return m_nDetenteurs; }

  // ---- Kind and type word.
  CAny_Intern* pclGetKind() noexcept { return std::launder(reinterpret_cast<CAny_Intern*>(m_abyKind)); }
  const CAny_Intern* pclGetKind() const noexcept {
    return std::launder(reinterpret_cast<const CAny_Intern*>(m_abyKind));
  }
  u16 nGetType() const noexcept { return pclGetKind()->nGetType(); }        // the whole word
  u16 nGetTypeCode() const noexcept { return pclGetKind()->nGetTypeCode(); }  // its low byte
  bool bEstNull() const noexcept { return (nGetType() & kFLAG_NULL) != 0; }
  u16 nGetFlags() const noexcept { return static_cast<u16>(nGetType() & kFLAGS); }
  // Clears the null and 0x400 flags, then sets those of wFlags.
  void SetFlags(u16 wFlags) noexcept { pclGetKind()->__FixeFlags(wFlags); }
  void SetNull(bool b) noexcept {
    SetFlags(static_cast<u16>(b ? (nGetFlags() | kFLAG_NULL) : (nGetFlags() & ~kFLAG_NULL)));
  }
  // The 40 bytes of storage (the native form of the kind).
  void* pGetValeur() noexcept { return pclGetKind()->pbyGetValeur(); }
  const void* pGetValeur() const noexcept { return pclGetKind()->pbyGetValeur(); }

  // Installs the kind of the low byte of nType (15 is stored as 9, unknown
  // codes give the empty kind and word 0); the word becomes that code alone,
  // flags clear. A word equal to the current one changes nothing (value and
  // flags kept). Without bSansInit the storage gets the kind's initial value
  // (a new decimal from the factory for 13); with it the storage is left for
  // the caller to fill at once. 0, or 100 when no decimal could be made (the
  // value is then empty).
  int __SetType(unsigned short nType, signed char bSansInit = 0);

  // ---- Typed reads without conversion; each compares the whole word, so a
  // null value is refused. nGetINT, nGetINT_64 and nGetBitField_64 zero
  // their output first; nGetBYTE and nGetREAL leave it on refusal.
  // 2, 6 the byte as stored; 3, 7 / 4, 8 / 5, 9, 14 the pattern read
  // unsigned when at most 255, else 115; other words 115.
  int nGetBYTE(unsigned char& by) const;
  int nGetINT(int* pn) const;                        // 1, 8; 2, 3 zero-, 6, 7 sign-extended; else 105
  int nGetINT_64(long long* pn) const;               // 1, 6, 7, 8 sign-, 2, 3, 4 zero-extended, 9; else 105
  int nGetBitField_64(unsigned long long& n) const;  // 2-4 zero-, 6-8 sign-extended, 5, 9, 14; else 105
  int nGetREAL(double* pd) const;                    // 12, 11 widened; else 105

  // A view of a 16, 148, 149, 19 or 28 value (no share); 105 otherwise.
  int nGetManipAUB(STManipAUB* pst) const;

  // Makes a shared string (16, 148, 149, 19) private; 0 for other values.
  int nUnshare();

  // The value as text into a shared string, the value unchanged: strings are
  // shared, other texts copied, the rest converted by the machine (to 16,
  // resp. 19). On failure the target is unchanged.
  int __nFillString(CXYString<wchar_t>* pcl, const STOCAW* pstOptions) const;
  int __nFillString(CXYString<char>* pcl, const STOCAW* pstOptions) const;

  // Converts in place through the machine's routine (options and option
  // word handed on). Same code: 0 at once. Failure (>= 100): unchanged.
  // Success: the new type, flags kept.
  int __nCastTo(unsigned short nType, const STOCAW* pstOptions, unsigned int nOptions);

  // A pointer to the value's text, converting the value in place (to 16,
  // resp. 19, option word 1) when it has none. ppsz may be none.
  int __nCastToString(const wchar_t** ppsz, const STOCAW* pstOptions);
  int __nCastToString(const char** ppsz, const STOCAW* pstOptions);

  // The value becomes an 8-bit string (19, flags clear) converted from n
  // wide characters in the options' code page (none: the locale's ANSI one).
  int __nSetString(const wchar_t* psz, int n, const STOCAW* pstOptions);

  // Takes over a raw 40-byte value of type nType (the machine's result),
  // owning what it refers to; what the value held is released first.
  void __TransfertValeurInterne(unsigned short nType, unsigned char* pbyValeur);
  // The reverse: hands the raw 40-byte value over to pbyValeur, with what it
  // refers to; the value becomes empty (type 0) without releasing anything.
  void __ExtraitValeurInterne(unsigned char* pbyValeur) noexcept;

  // A type-28 value of exactly 8 bytes becomes a duration (27), resp. a
  // date-time (26), of those bytes, flags clear; otherwise 104, unchanged.
  int nCastFrom_BIN_DUREE_To_DUREE();
  int nCastFrom_BIN_DATEHEURE_To_DATEHEURE();

  // Converts the wide text (as type 110, option word 1) into a raw value of
  // nType at pDestination (>= 40 bytes). The conversion's status.
  static int __s_nCastTo(void* pDestination, const wchar_t* psz, unsigned short nType, const STOCAW* pstOptions);

  // For a word of exactly 141 holding an object: the procedure it stands
  // for; otherwise none.
  ITraitement* piGetTraitement() const;

  // ---- Serialised form (CAnySerialise.cpp; the layout in AnyRecord.h).
  // Appends one record at the buffer's cursor.
  void Serialise(CVJBuffer& buffer) const;
  // Reads one record of either form at the cursor; the cursor ends after it.
  // A damaged record (a length past the buffer's end or short of the
  // header, or a header longer than the record) answers false with the
  // value, the cursor and the buffer as they were; a text, buffer or decimal
  // that cannot be made answers false after the record. A coded part that
  // cannot be decoded throws, as every read of the buffer does.
  bool Deserialise(CVJBuffer& buffer);

 private:
  // Copy of another value (other != this).
  void __Copie(const CAny& other);
  // The course of a copy that the kinds' Duplique would take, without them,
  // over a destination whose kind releases nothing (empty or of fixed
  // size): the source's code and flags, and its fixed-size value,
  // respectively its shared string (one more share); the rest of the
  // storage zero. False, nothing done, for any other pair.
  bool __bCopieFixe(const CAny& other) noexcept {
    const u16 nSource = other.nGetTypeCode();
    const std::size_t n = nTailleKindFixe(nSource);
    if (n == 0) return false;
    const u16 nDest = nGetTypeCode();
    if (nDest != nSource) {
      if (nDest != 0 && nTailleKindFixe(nDest) == 0) return false;
      __ConstruitKind(nSource);
    }
    // The n bytes (n <= 16) as two masked words, then zeros.
    u64 an[5];
    std::memcpy(an, other.pclGetKind()->pbyGetValeur(), 2 * sizeof(u64));
    an[0] &= n >= 8 ? ~u64{0} : (u64{1} << (8 * n)) - 1;
    an[1] &= n >= 16 ? ~u64{0} : n > 8 ? (u64{1} << (8 * (n - 8))) - 1 : 0;
    an[2] = an[3] = an[4] = 0;
    static_assert(sizeof an == CAny_Intern::kTAILLE_VALEUR);
    std::memcpy(pclGetKind()->pbyGetValeur(), an, sizeof an);
    pclGetKind()->__SetTypeWord(static_cast<u16>(nSource | other.nGetFlags()));
    return true;
  }
  bool __bCopieTexte(const CAny& other) noexcept;
  // A binary buffer's copy (28) over a buffer or a destination that
  // releases nothing, sharing the block; false, nothing done, otherwise.
  bool __bCopieBinaire(const CAny& other) noexcept;
  // Builds the kind of a type code over the present one, which releases
  // nothing (the storage left as it is).
  void __ConstruitKind(u16 nCode) noexcept;

  u32 m_nDetenteurs = 0;
  alignas(8) unsigned char m_abyKind[sizeof(CAny_Intern)];
};
static_assert(sizeof(CAny) == 64, "holder count, then the kind: table pointer, type word, 40 bytes");
static_assert(alignof(CAny) == 8);

// Reads one record of the older form (no marker) at the cursor. Its count is
// cut to the bytes left; false, with nothing read, when the type word or the
// count is cut short; failures otherwise as Deserialise.
bool LoadAnyFromBuffer(CVJBuffer& buffer, CAny& value);

// The printable form of a value (traces, error details): the prefix (none or
// empty: nothing), then "<Empty>", "<NULL>", "<ERROR>" or the value's text;
// with bDetail its type, data size and (at most 500) data bytes in hex. 0,
// or the status of a failed conversion. An absent value reads "<NULL>".
int nGetString(CXYString<wchar_t>* pcl, const CAny& value, const wchar_t* pszPrefixe, signed char bDetail);
int nGetString(CXYString<wchar_t>* pcl, const CAny* pclValue, const wchar_t* pszPrefixe, signed char bDetail);
int nGetString(CTString* pcl, const CAny& value, const wchar_t* pszPrefixe, signed char bDetail);
int nGetString(CTString* pcl, const CAny* pclValue, const wchar_t* pszPrefixe, signed char bDetail);

}  // namespace vj
