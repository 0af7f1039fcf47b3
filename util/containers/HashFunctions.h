// Hash functions over texts, numbers and addresses shared by the hash
// tables. Every hash is an unsigned 32-bit value; sums wrap modulo 2^32.
//
// - djb2: 5381, then hash * 33 + each character taken as a 32-bit value; the
//   empty (or absent) text gives 5381.
// - dwHashValT / dwHashValTA: the sum of the characters (wide: 32-bit values;
//   8-bit: bytes taken as signed, so 0x80..0xFF add -128..-1).
// - dwHashValTi / dwHashValTiA: the same sums of the C library's upper-case
//   mapping (current locale) of each character. Only values 0 to 255 have a
//   mapping there; other wide values add themselves.
// The four sums give 0 for an absent or empty text.
// - dwHashTexteMappe: djb2 over the text mapped by STR_nMapStringEx in a
//   mapping mode (3: upper case without accents, the form of logical names);
//   the mapping is made in a buffer of length + 1 characters, on the stack
//   for texts of up to 255 characters, else on the heap (std::bad_alloc when
//   it cannot be had). An absent text hashes as the empty one (5381).
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

u32 dwHashDjb2(const wchar_t* psz);
// djb2 over n characters (the terminator not needed).
u32 dwHashDjb2(const wchar_t* p, unsigned long n);

u32 dwHashValT(const wchar_t* psz);
u32 dwHashValTA(const char* psz);
u32 dwHashValTi(const wchar_t* psz);
u32 dwHashValTiA(const char* psz);

u32 dwHashTexteMappe(const wchar_t* psz, unsigned int nMode);

// The C library's upper-case mapping of a wide character value; values
// outside 0..255 map to themselves.
u32 dwHashUpperChar(u32 c);

// High 32 bits XOR low 32 bits.
inline u32 dwHashPlie64(u64 v) { return static_cast<u32>(v >> 32) ^ static_cast<u32>(v); }

}  // namespace vj
