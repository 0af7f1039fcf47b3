// Values written in line by the hot reads: an integer of the four integer
// kinds, an owned 8-bit text into an empty value. Each leaves the kind,
// bytes and type word the value's general calls leave (bAffecteFixe,
// __SetType then the kind's SetValue), without their calls and their
// switches over every type code: an associative array's integer keys and
// the engine's item values read from a record take them at every read.
//
// Threads: as the value's own (one thread a value).
#pragma once

#include <cstring>
#include <new>

#include "util/any/CAny.h"
#include "util/any/CAnyKinds.h"
#include "util/platform/VJTypes.h"

namespace vj {

// The integer kinds, by whole type word (a null value is not one of them):
// the bytes of their value, 0 for any other word. (A table of the first
// ten words: one bound test and one load, where a switch over four cases
// was a chain of compares at every read.)
inline unsigned int nOctetsEntier(u16 w) noexcept {
  static constexpr unsigned char kOctets[10] = {0, 0, 0, 0, 4, 8, 0, 0, 4, 8};
  return w < sizeof kOctets ? kOctets[w] : 0u;
}

// bAffecteFixe for the integer types 4, 5, 8 and 9: the same kind, bytes
// and type word, the kind built here. False, nothing done, over a kind that
// releases something. Any other code: bAffecteFixe's. Always in line, for
// a caller of one read a call (the item value's read of a record: out of
// line, its call and frame were some 40 instructions a number).
[[gnu::always_inline]] inline bool bAffecteEntierEnLigne(CAny& cl, u16 wType, u64 n) noexcept {
  const unsigned int nOctets = nOctetsEntier(wType);
  if (nOctets == 0) return cl.bAffecteFixe(wType, n);
  const u16 nDest = cl.nGetTypeCode();
  if (nDest != wType) {
    if (nDest != 0 && nTailleKindFixe(nDest) == 0) return false;
    void* const p = static_cast<void*>(cl.pclGetKind());
    switch (wType) {
      case 4: ::new (p) CAny_KLUI4; break;
      case 5: ::new (p) CAny_KLUI8; break;
      case 8: ::new (p) CAny_KLI4; break;
      case 9: ::new (p) CAny_KLI8; break;
    }
  }
  const u64 an[5] = {nOctets == 4 ? (n & 0xFFFFFFFFu) : n, 0, 0, 0, 0};
  static_assert(sizeof an == CAny_Intern::kTAILLE_VALEUR);
  std::memcpy(cl.pGetValeur(), an, sizeof an);
  cl.pclGetKind()->__SetTypeWord(wType);
  return true;
}

// The same, in line where the compiler finds it worth it (an associative
// array's key roads, some of them compiled with the machine's loop, whose
// frame every inlined body enlarges).
inline bool bAffecteEntier(CAny& cl, u16 wType, u64 n) noexcept { return bAffecteEntierEnLigne(cl, wType, n); }

// REQUIRES: an empty value (type word 0). It becomes the owned 8-bit text
// (18) of at most n bytes of p, up to their first zero, as __SetType(18) and
// then the kind's SetValue(p, n) leave it: the kind built over zeroed
// storage, then its text's copy (whose status, as SetValue's, is returned:
// a copy refused leaves the text empty).
inline int nAffecteTexteAnsiSurVide(CAny& cl, const char* p, unsigned long n) {
  constexpr u16 kTEXTE_ANSI = 18;
  auto* pclKind = ::new (static_cast<void*>(cl.pclGetKind())) CAny_KLPSTRA;
  pclKind->__SetTypeWord(kTEXTE_ANSI);
  std::memset(pclKind->pbyGetValeur(), 0, CAny_Intern::kTAILLE_VALEUR);
  return pclKind->__CreateStr(p, n);
}

}  // namespace vj
