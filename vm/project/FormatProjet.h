// The stored layouts of the project description, in one place for the reader
// (this folder) and the test writer (tests/support/assembleur/DescriptionProjet).
//
// Set record (CInfoEnsemble::vbCharge), little-endian, [ ] a marked section
// (util/buffers/CVJBufferMark.h):
//   u16 V in clear, 5 to 511 (V >> 8 at most 1)
//   V below 317: nothing more (the project's old layout follows, read by
//   CInfoProjet). From 317 every byte after the first two is packed (method 1)
//   and enciphered (method 1) under kMOT_DE_PASSE_PARTIE_EXEC:
//   u16 V2, the inner version the extensions test
//   u32 N, N times [string logical name; element record]
//   string directory; u32 stored word
//   V >= 318: [u32 M, M times [string path; u32 in-library flag]]
//
// Element record: u32 (R | E << 16); [string physical; u32 type; u32; u32
// struck out; u64 element id; u32 save counter; string; u64 compilation id;
// string; string; R >= 1: u32 public; R >= 2: string logical name].
// Project element: then [u32 first word; u32; u32 page type; u32 execution;
// u32 fourth word; u32 K, K strings; string last; E != 0: u64 last value,
// serialised multilingual text].
//
// The project's own record follows the set's part; CInfoProjet.cpp lists its
// items in order with the versions that carry them.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

// The password of the coded part of set records and of the execution parts
// of internal components.
//
// This is obfuscation, not protection: the value is fixed by the format
// (every library file was written with it) and anyone holding a build can
// read it. It lives here only, for the reader and the test writer.
inline constexpr const wchar_t* kMOT_DE_PASSE_PARTIE_EXEC = L"Ta vieille barque glisse vers le quai si calme.";

// The default password of the user-rights data: the value with which the
// user-rights data of existing applications were created. Like the one
// above, a fixed value of the format, not a secret.
inline constexpr const wchar_t* kMOT_DE_PASSE_TESSARO_DEFAUT = L"MBLHQN4862";

// Versions of the set record.
inline constexpr u32 kVERSION_ENSEMBLE_MIN = 5;
inline constexpr u32 kVERSION_ENSEMBLE_CODE = 317;      // coded part and inner version from here
inline constexpr u32 kVERSION_ENSEMBLE_AUTRES = 318;    // other files from here
inline constexpr u32 kPREMIER_OCTET_CODE = 2;
inline constexpr u32 kVERSION_ENSEMBLE_COURANTE = 319;  // _wVersionSupl of a plain set
inline constexpr u32 kVERSION_COMMUN_COURANTE = 385;    // _wVersionSupl of the common part
inline constexpr u32 kVERSION_PROJET_MAX = 384;         // the newest project record read here

// The deepest internal component below the project (the project is depth
// 0, the components of its record 1). Each level is a frame of the reader;
// no project nests its components this deep, and a record that does is
// damaged.
inline constexpr u32 kPROFONDEUR_COMPOSANTS_MAX = 64;

// The machine's message of a set record whose version is not read here.
inline constexpr unsigned int kMSG_VERSION_ENSEMBLE = 25573;

// A stored 0xFFFFFFFF fourth word of a project element reads as this.
inline constexpr u32 kQUATRIEME_MOT_DEFAUT = 128;

// Old element type codes and their current values.
inline u32 sdwMigrationTypeVJFile(u32 n) {
  switch (n) {
    case 258: return 2;
    case 259: return 8;
    case 260: return 18;
    case 261: return 20;
    default: return n;
  }
}

}  // namespace vj
