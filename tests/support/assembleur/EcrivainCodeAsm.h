// The writer of the fixture assembler: turns a treatment or a code block of
// the model (ModeleAsm.h) into the bytes the machine loads. Little-endian,
// packed; offsets are from the treatment header. What it chooses among the
// layouts of vm/code/FormatCode.h:
//
// Treatment (code version 400 and later: 8-byte address cells; below: 4):
//   0     u16 0x0CB1               magic (bytes B1 0C)
//   2     u16 code version
//   4     u32 instruction section  always the byte after the header
//   8     u32 type section         0
//   12    u32 string section
//   16    u32 debug section        0
//   20    u32 direct cache         0
//   24    u32 string-end marker
//   28    cell the treatment's name (a place of its string's chain)
//   48/44 u64 resource identifier
//   56/52 u32 procedure-call table 0
//   60/56 u32 end offset, 64/60 error handler offset, 68/64 exception
//         handler offset: from the first instruction byte, 0 when absent
//   72/68 u32 return description   0
//   76    u32 internal procedures  their section, 0 when the treatment has none
//   80    u32 named-parameter slot count
//   The header is 84 bytes (72 in the 4-byte-cell layout); bytes not listed
//   are 0.
// Sections, in this order after the header:
//   instructions  u16 0xDEC0, u32 X = 6 + code length, the code; the
//                 descriptor section starts at the section's offset + X
//   descriptors   u16 0xFAFA, u16 locals, u32 0, u16 globals, u32 0, u8 min,
//                 u8 max, u8 flags (bit 0 when globals follow), u16 0xAEAE,
//                 local entries, u16 0xADAD, global entries
//     local entry:  cell name, cell standard name (521 and later), u32 0,
//                   u16 parameter number, u32 L, L bytes of description
//                   (an undescribed local: an empty name cell only)
//     global entry: u16 identifier, cell name, cell standard name (521 and
//                   later), u16 parameter number, u32 L, description
//     description:  u32 0, u8 flags, type element, empty attribute list
//                   (402 and later)
//   strings       u16 0xDADA, one entry per distinct text, the end of list;
//                 then the string-end marker u16 0x1BC0
//     up to 509:  u16 n, u32 link, n bytes of Windows-1252 text; end u16 0xADAD
//     510, 511:   u16 w, u32 link, w bytes: UTF-16 text with its zero unit, or
//                 8-bit text with its zero byte; end u16 0xADAD
//     512 on:     u32 h, u32 link, the data padded to 4 bytes; h = byte length,
//                 plus bit 29 for UTF-16 text (no zero unit); end u32 0xFF000000
//   A string's link is the offset of the first cell that uses it; each cell
//   holds the offset of the next one, the last 0. An empty text is an empty
//   cell outside every chain.
//   direct references, call table: see README.md (.direct, .appel)
//   internal procedures (code version 600 and later): u16 0xD3FF, u32 n, n
//                 u32 offsets of the records; each record u32 12 (its
//                 treatment follows it), u32 0, u32 0 (default line), then
//                 the internal procedure's whole treatment, written as any
//                 other
//
// Code block (block version V, 6 and later):
//   u16 0xDEC0, u16 V, [u16 header length 18: V >= 11], [u32 element word:
//   V >= 7], u32 treatment count N, u32 descriptions length D, the N
//   descriptions (marked sections from V = 8), [u32 0: an empty code
//   information block, V >= 9], then the code area: the treatments side by
//   side in the order of the text.
//   Description: u64 object identifier, u32 code identifier, string name,
//   string parent name (the buffer's string form), u32 code offset, u32 code
//   size, then from V = 8: execution settings (u32 0, 100, 100, 1, 0, and
//   720000 for V = 16; above 17 inside a marked section), u32 flags; V >= 11:
//   u32 0 extra bytes, u32 0; V >= 12: u16 0; V >= 13: u32 0; V >= 14: u64 0
//   overridden identifier, u32 0; V >= 15: an empty attribute list.
#pragma once

#include <vector>

#include "tests/support/assembleur/ModeleAsm.h"
#include "vm/code/FormatCode.h"
#include "util/platform/VJTypes.h"

namespace vj::assembleur {

// The layouts' magic numbers, markers, offsets and version thresholds are
// the machine's (vm/code/FormatCode.h); the writer only adds the block
// versions it knows how to write.
inline constexpr u32 kVERSION_BLOC_MAX = 20;

// Header size of a treatment of a code version.
int nTailleEnteteTraitement(u32 nVersionCode);

// The treatment's bytes. False with the error (and its line) for an
// undefined label, or a text that its string form cannot hold (not
// Windows-1252 before code version 510, too long).
bool bEcritTraitement(const STTraitementAsm& st, std::vector<u8>& vOctets, STErreurAsm* pErreur);

// The code block of every treatment. False as bEcritTraitement, or for a
// block version out of range.
bool bEcritBloc(const STBlocAsm& st, std::vector<u8>& vOctets, STErreurAsm* pErreur);

// The standard form of a name as the assembler computes it by default: upper
// case, accents of Latin-1 letters removed.
std::wstring sNomStandard(const std::wstring& sNom);

}  // namespace vj::assembleur
