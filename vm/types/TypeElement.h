// The serialised type element: the one home of its layout.
//
// Compiled code describes the type of every variable, parameter, result,
// member and element with a type element; the debugger's memory dumps write
// the same form. CTypeCommun::SerialiseTypeElement writes one and
// CTypeCommun::bDeserialiseTypeElement reads one (CTypeCommunSerialise.cpp);
// CTypeMultiple writes and reads the result form. Little-endian, unaligned,
// inside a marked serialisation buffer (CVJBufferMark). A "string" is the
// buffer's marked UTF-8 string (an empty one is one zero byte), read in
// string mode 0 with code page 1252 for the old 8-bit form. A "section" is
// the buffer's marked section: u32 L counting its own field, then L - 4 bytes.
//
// Element:
//   u16  W, the type word, then by W:
//   0-12, 14, 18, 26, 27, 31, 32, 50, 53-55, 65, 70, 81, 110, 138, 139, 150,
//   151, 0x1020, 0x4025, 16, 19, 28 (dynamic), 17, 20, 24, 25, 128, 129, 134
//                          nothing
//   13                     u32 (precision << 8) | scale
//   21, 22, 23             u32 length in bytes
//   77 / 78 / 79           u32 size: a fixed BIN (28) / 8-bit string (19) /
//                          Unicode string (16); W is never kept
//   34, 0x1022, 62, 35, 36, 0x1024
//                          the description's simple form (its vSave)
//   0x1124                 nothing: a member whose type is the dynamic
//                          structure being read (read back as 0x1024)
//   37, 0x1025             string: the class's full name
//   111, 0x106F            string: the native class's full type identifier
//   72, 0x1048, 137, 0x1089 string: the .NET / WinRT class's name (see the
//                          options)
//   61                     section holding u32 1
//   135, 136               i32 type number (-1 none); with option 0x10 the
//                          type manager's dump form
//   87                     extended form: section { u16 W2 (36, 0x1024, 113,
//                          0x1022); the description's extended form }
//   47                     nothing, accepted with option 4 only
//   50                     also the placeholder written for a complex type
//                          that links no description (and for 133)
// Any other word is left to the type manager (vbTypeInconnu).
//
// Result form (CTypeMultiple): section { u32 version (1, skipped); element
// (the head); when the head is 139: i32 n, then n elements }. A reader takes
// n only while every element can still have its 2-byte word inside the
// section.
//
// Damaged input: a word, number or string cut short, an unresolved name, a
// section that does not fit the buffer, more than kPROFONDEUR_MAX elements
// nested in one another (an array of arrays of...). The readers answer
// false; after a failed extended or result form the cursor is at the
// section's end (at most the buffer's end), after a failed simple element
// where reading stopped.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj::typeelement {

// Type words of the stored form that no descriptor keeps.
inline constexpr u16 kMOT_ETENDU = 87;          // the extended form follows
inline constexpr u16 kMOT_BIN_FIXE = 77;        // a fixed BIN, u32 size
inline constexpr u16 kMOT_CHAINEA_FIXE = 78;    // a fixed 8-bit string, u32 length
inline constexpr u16 kMOT_CHAINEW_FIXE = 79;    // a fixed Unicode string, u32 length
inline constexpr u16 kMOT_STRUCTURE_LUE = 0x1124;  // the dynamic structure being read
inline constexpr u16 kMOT_SANS_DESCRIPTION = 50;   // a complex type without its description
inline constexpr u16 kMOT_DEBOGAGE = 47;        // accepted with option 4

inline constexpr u32 kTAILLE_MOT_TYPE = 2;     // a type word
inline constexpr u32 kTAILLE_NOMBRE = 4;
inline constexpr u32 kVERSION_MULTIPLE = 1;     // written at the start of the result form
inline constexpr u32 kCONTENU_PROCEDURE = 1;    // the u32 in the section of 61
inline constexpr i32 kNUMERO_AUCUN = -1;        // 135 / 136 without a type
// Elements nested in one another (a description's element type) read from
// one buffer: a deeper one is refused.
inline constexpr int kPROFONDEUR_MAX = 64;
// Bytes of an extended section before the description: the length field and W2.
inline constexpr u32 kENTETE_ETENDU = 6;

// Option bits, handed on to the descriptions' own readers and writers.
inline constexpr u32 kOPT_NET = 0x01;            // .NET / WinRT names present and resolved
inline constexpr u32 kOPT_NET_SANS_NOM = 0x02;   // with 0x01: 0x1048 has no name; without: 72, 0x1048 have none
inline constexpr u32 kOPT_DEBOGAGE = 0x04;       // structures by the debug reader; 47 accepted
inline constexpr u32 kOPT_DUMP = 0x10;           // enumerations and combinations in dump form
inline constexpr u32 kOPT_PLATEFORME_UNICODE = 0x80;  // 19, 78 widen to 16 on forced platforms 1 and 3
inline constexpr u32 kOPT_ELARGIT = 0x100;       // 17->81, 19/78->16, 128->24, 129->25, 134->20
inline constexpr u32 kOPT_RETRECIT = 0x200;      // 24->128, 25->129, 20->134

}  // namespace vj::typeelement
