// The buffer of a treatment compiled outside the machine and declared to
// it (CVM::vbDeclareTraitementExterne). Two forms:
//
//   the treatment itself         offset 0  u16 0x0CB1 (the treatment's
//                                          magic, FormatCode.h), then the
//                                          rest of its code: the current
//                                          compatibility (Version16)
//   a compatibility record first offset 0  u32 L, the section's length
//                                4         u32 1 (format), u32 kind,
//                                          u32 version (CCompatAnsiUnicode)
//                                4 + L     the treatment (magic 0x0CB1)
//
// bLitTraitementExterne checks every length against the buffer: a section
// that runs past the end, a kind outside 1 to 3 or a treatment that does
// not begin with the magic is refused with user error 1004 (damaged
// compiled code); nothing is read past the end.
#pragma once

#include "util/buffers/CVJBufferMark.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CXError;

struct STTraitementExterne {
  CCompatAnsiUnicode clCompat;
  const u8* pbyCode = nullptr;  // inside the buffer read
  u32 nTaille = 0;
};

bool bLitTraitementExterne(const u8* pby, u64 nTaille, STTraitementExterne& st, CXError* pclErreur);

}  // namespace vj
