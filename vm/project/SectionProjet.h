// Reading helpers shared by the readers of the project description: marked
// sections that always progress, and strings into CTString.
//
// A section whose length field says less than its own 4 bytes would leave
// the reader where it started; a count of such sections could then run for
// billions of rounds over the same bytes. The readers here take it as a
// damaged record: the buffer's read error (message 28003) is thrown.
#pragma once

#include "util/buffers/CVJBufferMark.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CTString;

namespace projet {

// Throws the machine's error of a damaged record (message 28003, level 3).
[[noreturn]] void xErreurLecture(const wchar_t* pszQuoi);

// Opens the section at the cursor; returns its end. Throws on a length below
// 4 or a field cut short.
unsigned int xDebutSection(CVJBuffer& cl);
// Leaves the section at its recorded end (never before the cursor's start
// of the section, never past the used end).
inline void FinSection(CVJBuffer& cl, unsigned int nFin) { CVJBufferMark::s_ReadEndMark(&cl, nFin); }

u32 xLitU32(CVJBuffer& cl);
u64 xLitU64(CVJBuffer& cl);
// A string in the buffer's current mode, Windows-1252 for 8-bit text.
void xLitChaine(CVJBuffer& cl, CTString& s);
// A flag: a u32 of which the low byte is kept.
inline u8 xLitDrapeau(CVJBuffer& cl) { return static_cast<u8>(xLitU32(cl) & 0xFF); }

}  // namespace projet
}  // namespace vj
