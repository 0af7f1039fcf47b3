// The readers' side of the marked sections of a serialisation buffer
// (CVJBufferMark.h: u32 L counting its own field, then L - 4 bytes), for
// readers that distrust their input: a section is taken only when its
// length field is whole, counts at least itself plus the bytes the reader
// needs, and ends inside the buffer. Every reader of the machine's stored
// descriptions opens and closes its sections through these two.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

class CVJBuffer;

// Opens the section at the cursor: its end (nFin) and its length field
// (nLongueur). False when the length field is cut short (the cursor goes to
// the buffer's end), shorter than itself plus nMin bytes, or when the
// section reaches past the buffer (the cursor goes to the recorded end, at
// most the buffer's end). On success the cursor is after the length field
// and nFin is at most the buffer's size.
bool bOuvreSection(CVJBuffer& buffer, u32 nMin, u32& nFin, u32& nLongueur);
inline bool bOuvreSection(CVJBuffer& buffer, u32& nFin) {
  u32 nLongueur = 0;
  return bOuvreSection(buffer, 0, nFin, nLongueur);
}
// Closes a section opened above: true when what was read stayed inside it;
// the cursor goes to its end in every case.
bool bFermeSection(CVJBuffer& buffer, u32 nFin);
// The bytes left between the cursor and a section's end (0 past it).
u64 nResteSection(const CVJBuffer& buffer, u32 nFin);

}  // namespace vj
