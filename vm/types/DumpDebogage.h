// The value records of debugger dumps: what the debugger reads for every
// value of a running program. One writer: CMemoireKL::eSauveDumpDebogageValeur
// (CMemoireKLDump.cpp), which class members, array elements and native
// objects come back to.
//
// Little-endian, no padding. A section is a u32 length that counts the
// bytes after it, then those bytes (CDumpBuffer::nDebutSection /
// FinSectionValeur). A type element is CTypeCommun::SerialiseTypeElement with
// options 0x10 (its own sections are those of the type elements).
//
// Value record: a section { u32 type code (the type word AND 0xFEFF), payload }.
//
//   code                         payload
//   0 and kinds without a form   none (code written as 0)
//   1, 4, 8, 11                  4 bytes          2, 6    1 byte
//   3, 7                         2 bytes          5, 9, 12, 26, 27   8 bytes
//   10                           10 bytes
//   13                           u8 precision, u8 scale, 16-byte mantissa
//   14                           u32 4, 4 bytes
//   16, 20                       u32 0x80000000, u32 n, n UTF-16 units
//   81                           u32 0x80000000, u32 1, 1 UTF-16 unit
//   17                           u32 0, u32 1, 1 byte
//   19, 134                      u32 0, u32 n, n bytes
//   21                           u32 0, u32 n (the length byte), n bytes
//   22                           u32 0, u32 N (extra word), the N bytes
//   23                           u32 0, u32 n (up to the zero), n bytes
//   24 / 25                      8 / 9 bytes: the low byte of each character
//   128 / 129                    8 / 9 bytes
//   28                           u32 n, n bytes
//   31                           u16 type word; then (type 0 or a size
//                                known) u32 size and, when not 0, the data
//   150 / 151                    8 / 16 bytes
//   135                          section { buffer string: the value's name }
//   136                          section { buffer string: the options joined
//                                by " + ", or "0" }
//   113                          section { section { u32 0 } }
//   0x1022                       section { u32 kind; section { u32 n dims,
//                                u32 per dim, element type element };
//                                a value record per element }
//   35, 36, 37, 0x1025, 0x4025,  written by the value's home (the value
//   0x1024, 62, 111, 0x106F      services):
//     35, 36                     section { members written by the class }
//     37, 0x1025, 0x4025         section { type element of 37 with its
//                                class, members }, empty when null,
//                                finished, an error instance or already
//                                written
//     0x1024                     section { members }, empty when none
//     62                         section { section { u32 options & 0xFFFF,
//                                u32 key type word, element type element };
//                                u32 entry count; per entry in walk order:
//                                section { key as given (a dynamic value),
//                                value record } }, empty when not readable
//     111, 0x106F                the native object's own record
//
// Container elements, when a container writes them, are each a section
// holding a value record (CSerialiseConteneurDumpDebogage).
//
// An array or a dynamic structure met again in the same dump (through a
// cycle or a second reference) is an empty section, as a class instance is.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj::dumpdebogage {

inline constexpr u16 kMASQUE_TYPE = 0xFEFF;
inline constexpr u32 kMARQUE_UNICODE = 0x80000000u;
inline constexpr u32 kMARQUE_ANSI = 0;
inline constexpr unsigned int kOPTIONS_TYPE_ELEMENT = 0x10;
inline constexpr u32 kTAILLE_UIX = 4;
inline constexpr const wchar_t* kSEPARATEUR_OPTIONS = L" + ";
inline constexpr const wchar_t* kAUCUNE_OPTION = L"0";

}  // namespace vj::dumpdebogage
