// The multilingual resource block of an element: the texts of one language,
// by resource number, as the library file stores them. One home for its
// layout; CBlocRessourceIndex reads it, the fixture writer writes it.
//
// All integers little-endian.
//
//   | field                        | size | when                              |
//   |------------------------------|------|-----------------------------------|
//   | block version V              | u32  | always, in clear (0: no block)    |
//   | (rest packed and enciphered) |      | V >= 4, bytes after the first 4   |
//   | sub-version                  | u32  | V >= 5; above 7 refused           |
//   | (marked section begins)      |      | V >= 5                            |
//   | block identifier             | u64  | always                            |
//   | skipped word                 | u32  | V >= 3                            |
//   | text count C                 | u32  | always                            |
//   | first resource number        | u32  | V >= 2                            |
//   | maximum resource number M    | u32  | always                            |
//   | locale word                  | u32  | V >= 7                            |
//   | (marked section ends)        |      | V >= 5                            |
//   | total characters T           | u32  | always (terminators included)     |
//   | C text records               |      |                                   |
//
// A text record (in its own marked section from V >= 5): u32 resource
// number, u32 length N in characters, then the text: below V = 6, N + 1
// bytes of 8-bit text in the code page of the machine's character set
// (the last one the terminator); from V = 6, a string of the serialisation
// buffer read in its reading mode with code page 1252. A record numbered
// above M is not stored.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj::formatressource {

inline constexpr u32 kTAILLE_VERSION = 4;          // the clear version word
inline constexpr u32 kVERSION_CODEE = 4;           // packed and enciphered from this version
inline constexpr u32 kVERSION_SECTIONS = 5;        // sub-version and marked sections
inline constexpr u32 kVERSION_UNICODE = 6;         // texts as buffer strings
inline constexpr u32 kVERSION_LOCALE = 7;          // the locale word
inline constexpr u32 kVERSION_PREMIER_NUMERO = 2;  // the first resource number
inline constexpr u32 kVERSION_MOT_IGNORE = 3;      // the skipped word
inline constexpr u32 kSOUS_VERSION_MAX = 7;
inline constexpr u32 kCODE_PAGE_TEXTE = 1252;
inline constexpr u32 kTAILLE_ENREGISTREMENT_MIN = 8;  // number and length
// The largest maximum number a block may declare: the index table has one
// entry per number up to it.
inline constexpr u32 kNUMERO_MAX = 0xFFFFF;

// The password of coded resource blocks.
//
// This is obfuscation, not protection: the value is fixed by the format
// (every library file was written with it) and anyone holding a build can
// read it. It lives here only, for the reader and the test writer.
inline constexpr const wchar_t* kMOT_DE_PASSE = L"~ ^8 3 J;?";

}  // namespace vj::formatressource
