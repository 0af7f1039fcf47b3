// The class record: one per class or structure of a compiled library file,
// read (never written) by CKLCommunClass::bDeserialise. Little-endian. A
// string is in the buffer's automatic form (one 0 byte; a marked UTF-8
// block; or zero-terminated Windows-1252). A mark is a u32 length counted
// from its own first byte; the reader goes to its end when it closes it,
// so later writers may append fields inside a mark. V is the record's
// version; "-" a skipped word.
//
//   u16 0xA1C1, u16 V (81 at least), [V>=82] u16 compatibility (96 at most)
//   [V>=89] mark {
//     8 bytes reserved
//     header       u16 0xA2C1, [V>=82] mark { string name, u64 class code,
//                  u16 -, u32 -, [V>=85] platform tables, [V=88] properties,
//                  [V>=90] attribute list }
//     inheritance  u16 0xA3C1, u16 N, N × ([V>=82] mark) { string, u8 access }
//     members      u16 0xA4C1, u16 N, N × ([V>=82] mark) { string,
//                  [V<91] u32 O[1], u8 access, type element, offsets,
//                  [V>=90] attribute list }
//     methods      u16 0xA6C1, u16 N, N × ([V>=82] mark) { string, u64 code,
//                  u32 kind, u8 access, [V>=90] attributes, [V>=92] u32 K,
//                  K × mark { u64 code, u32 kind } }
//     constants    u16 0xA5C1, u16 N, N × ([V>=82] mark) { string, u8 access,
//                  dynamic value }
//     [V=87 or V>=89] properties u16 0xA7C1, u16 N, N × mark { string,
//                  u64 code, type element, u8 read, u8 write, u32 flags,
//                  [V>=90] attributes }
//   }
//   u16 0x1C1A
//
// Platform tables (instance size S[p], base part size B[p], p = 0 to 7):
//   85-90   S1 S0 - S3 B1 B0 - B3, [V>=86] S6 B6 (85: S6=S1, B6=B1); S7=S3
//   91-92   mark {S1 S0 - S3 S6 S7}, mark {same for B}
//   93-94   mark {- S1(=S0) S3 - - - S6 S7}, mark {same for B}
//   95+     mark {S0 S1 S3 - - - S6 S7}, mark {same for B}
// Member offsets O[p] after the type:
//   <91     [V>=83] O0 (else O1), [V>=84] O3 - (else O1), [V>=86] O6 (else O1); O7=O3
//   91-92   mark {O1 O0 O3 - O6 O7}
//   93-95   mark {w0 O1 - O3 - - O6 O7}; w0 is O0 from 95 (else O0=O1)
//   96+     as 93-95, the third word the critical-section index
#pragma once

#include "util/platform/VJTypes.h"

namespace vj::classerecord {

inline constexpr u16 kMAGIC_RECORD = 0xA1C1;
inline constexpr u16 kMAGIC_ENTETE = 0xA2C1;
inline constexpr u16 kMAGIC_HERITAGE = 0xA3C1;
inline constexpr u16 kMAGIC_MEMBRES = 0xA4C1;
inline constexpr u16 kMAGIC_CONSTANTES = 0xA5C1;
inline constexpr u16 kMAGIC_METHODES = 0xA6C1;
inline constexpr u16 kMAGIC_PROPRIETES = 0xA7C1;
inline constexpr u16 kMAGIC_FIN = 0x1C1A;

inline constexpr u16 kVERSION_MIN = 81;
inline constexpr u16 kCOMPAT_MAX = 96;
inline constexpr u16 kVERSION_COURANTE = 96;
inline constexpr u32 kTAILLE_RESERVE = 8;
inline constexpr int kNB_PLATEFORME = 8;

// Type-loading options added for old records.
inline constexpr u32 kOPT_VERSION_81 = 0x2;
inline constexpr u32 kOPT_AVANT_93 = 0x200;

}  // namespace vj::classerecord
