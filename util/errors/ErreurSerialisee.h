// The serialised form of an error: the one home of its layout.
//
// CXError::Serialise writes, and CXError::bDeserialise reads, one error at
// the cursor of a marked serialisation buffer (CVJBufferMark.h). The
// machine's debug dumps and the debugger's error records carry it, and the
// binary concatenation of values packs it, so these bytes are a stored
// format: little-endian, unaligned, never changed.
//
//   u32  12   header size          } the marked buffer's header
//   u32  1    version              } (s_WriteEntete); a reader skips header
//   u32  1    compatibility version} bytes beyond 12
//   u32  error level
//   u32  user error code
//   S    user message
//   S    debug message
//   S    name of the language function that failed
//   S    module name
//   S    module version
//   u8   syntax number of that function
//   u32  detail id
//   u32  n, then n sections {u32 L, u32 message id}
//   u32  n, then n sections {u32 L, u32 kind, the value by kind: eGetFormeInfo}
//   u32  system error code
//   S    system error message
//   S    caption of the code treatment where the error arose
//   u16  line in that treatment
//   u16  thread of that treatment
//   u32  n, then n sections {u32 L, a whole error from its header on}
//   S    object name
//   S    reserved: always the empty text
//   u32  user error code in the legacy numbering
//
// S is a string in mode 1 of the serialisation buffer (marked UTF-8; an
// empty or missing text is one zero byte); it is read in mode 0, so an older
// 8-bit text (Windows-1252) reads too. A section's L counts its own 4 bytes
// and its content; a reader moves to the section's end after what it
// understands, so a later writer may lengthen any entry.
//
// What a reader refuses as damaged (the error is then partly filled): a
// header below 12 bytes, of version 0 or of compatibility version above 1; a
// field, string or section cut by the end of the bytes; a section whose L is
// below 4, reaches past the end, or ends before what it holds; a count larger
// than the bytes left can hold (each entry of a list takes at least its
// smallest section); sub-errors nested deeper than kPROFONDEUR_MAX.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj::erreurserialisee {

inline constexpr u32 kTAILLE_ENTETE = 12;
inline constexpr u32 kVERSION = 1;
inline constexpr u32 kVERSION_COMPATIBLE = 1;  // the reader reads up to this compatibility version
inline constexpr u32 kTAILLE_LONGUEUR = 4;     // the L field of a section

// The smallest sections of each list, what bounds a count by the bytes left.
inline constexpr u32 kSECTION_ID_MIN = kTAILLE_LONGUEUR + 4;
inline constexpr u32 kSECTION_INFO_MIN = kTAILLE_LONGUEUR + 4;
// An error with every text empty and no list entry.
inline constexpr u32 kERREUR_MIN = kTAILLE_ENTETE + 4 + 4 + 5 * 1 + 1 + 4 + 4 + 4 + 4 + 1 + 1 + 2 + 2 + 4 + 1 + 1 + 4;
inline constexpr u32 kSECTION_ERREUR_MIN = kTAILLE_LONGUEUR + kERREUR_MIN;
// Sub-errors within sub-errors: no error of the system nests this deep, and
// the reader's stack stays small whatever the bytes say.
inline constexpr int kPROFONDEUR_MAX = 32;

// The value a typed information entry carries after its kind.
enum eFORME_INFO : u8 {
  FI_RIEN,      // the kind alone (also any kind outside 1 to 42)
  FI_TEXTE,     // S
  FI_ENTIER64,  // 8 bytes, the low word first
  FI_ENTIER32,  // u32
};

constexpr eFORME_INFO eGetFormeInfo(u32 nKind) {
  switch (nKind) {
    case 12:
      return FI_ENTIER64;
    case 15: case 16: case 17: case 30: case 41: case 42:
      return FI_ENTIER32;
    case 21: case 29: case 34: case 35: case 36: case 37: case 38: case 39: case 40:
      return FI_RIEN;
    default:
      return nKind >= 1 && nKind <= 42 ? FI_TEXTE : FI_RIEN;
  }
}

}  // namespace vj::erreurserialisee
