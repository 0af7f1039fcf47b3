// The process-wide atom table: names (compared without regard to case) and
// the 16-bit numbers that stand for them.
//
// New atoms take the next value of a counter that starts at 1; values are
// never reused. Each atom counts its additions; it goes when its count falls
// to none. The table is locked, so threads may use it at once, and it is
// freed when the library is unloaded.
#pragma once

namespace vj {

// Null: 0. A name already present gets one more reference and its atom;
// otherwise a new atom is appended. 0 as well when the counter has run out.
unsigned short AddAtom(const wchar_t* name);
// The atom of the name; 0 when none or when the name is null.
unsigned short FindAtom(const wchar_t* name);
// The name cut to the buffer (terminated); the result is the smaller of the
// name's length and `size`. 0 for an unknown atom or a size below 1.
unsigned GetAtomName(unsigned short atom, wchar_t* buffer, int size);
// One reference less, the atom goes at none. 0 on success; the atom itself
// when it is unknown.
unsigned short DeleteAtom(unsigned short atom);

}  // namespace vj
