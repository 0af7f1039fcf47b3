// The binary serialisation of language values: the one home of its layout.
// CSerialiseBIN writes it (CSerialiseBIN.cpp) and reads it back
// (CSerialiseBINLecture.cpp); stored data and other programs depend on these
// bytes. Integers little-endian; u8/u16/u32 unsigned, i32 signed.
//
// Container (one buffer, exactly 24 + C + D bytes):
//   offset 0       4   "TLM" and a zero byte
//   offset 4       4   version: 6 (4 in compatibility-16 mode)
//   offset 8       4   second version: 5 (1 in compatibility-16 mode)
//   offset 12      4   0
//   offset 16      4   C, length of the class description block
//   offset 20      4   D, length of the data block
//   offset 24      C   class description block
//   offset 24 + C  D   data block
//
// Class description block: u32 N, then N sections (u32 L, L bytes), each:
//   u32 class number; short name; members: u32 M, M sections {standard
//   name, u16 type word}; bases (version >= 2): u32 B, B sections {declared
//   name}; properties (version >= 3): u32 P, P sections {standard name, u16
//   type word}; accessors (version >= 3): u32 A, A sections {standard name};
//   full name (version >= 4). A name is the marked UTF-8 string of
//   CVJBuffer::SetString (a zero-terminated Windows-1252 string in
//   compatibility-16 mode). Type words: flag 0x100 cleared; 24 and 25 stand
//   for 128 and 129 when read.
//
// Data block: the root's own bytes when the root is an array, associative
// array or container; then every instance in number order:
//   class instance, structure:  "CLA1" u32 description number, per direct
//                               base "CLB1" u32 L <base walk> "CLB2", then
//                               each member taking part by its type, "CLA2"
//   component object:           "D101" u32 description number, properties,
//                               accessor blocks, "CLA2"
// Marked blocks: a mark ending in '1', u32 L (the body's length), the body,
// the same mark ending in '2'. Marks are four ASCII bytes in stream order.
//
// Values by type (flag 0x100 cleared):
//   1                  u8 0 or 1
//   2, 6 / 3, 7        1 / 2 bytes as held
//   4, 8, 11           4 bytes as held
//   5, 9, 12, 26, 27   8 bytes as held
//   10                 10 bytes as held
//   13                 u8 precision, u8 scale, the decimal's memory
//                      (mg_PToN[precision] bytes, 18 for precision 0)
//   14                 i64, all 64 bits of the value
//   16, 81             u32 0x80000000, u32 n, n UTF-16 units
//   17, 19, 21, 22, 23 u32 0, u32 n, n bytes
//   24, 25             9 / 10 bytes: the low byte of each wide character
//   128, 129           9 / 10 bytes as held
//   28                 u32 n, n bytes
//   31                 "VAR1" u32 L u16 type code, payload, "VAR2"
//   34, 112, 0x1022    "TAB1" u32 L u32 d, d x u32 sizes, u16 element
//                      type, the elements, "TAB2"
//   36, 0x1024         u32 instance number (0xFFFFFFFF: none)
//   37, 0x1025, 0x4025 u32 instance number (0xFFFFFFFF: none)
//   62                 "ASS1" u32 L u32 H, u16 key type, i32 options,
//                      complete value type, i32 n, n x {u32 E, key
//                      variant, value}, "ASS2"
//   113                "C001" u32 L u32 H, description (H bytes), u32 n,
//                      n elements, "C002"
//   111, 133, 4207     u32 instance number, 0xFFFFFFFF none, 0xFFFFFFFE
//                      then "D102" u32 L and the object's own bytes
//   30                 u32 L, then u16 0 and the image name (u32
//                      0x80000000, u32 n, n UTF-16 units), or u16 2 and
//                      the data bytes, or u16 1 (nothing)
//   135, 136           u32 L, u32 n, n wide characters (4 bytes each)
//   150 / 151          8 / 16 bytes as held
//   any other          u32 0 (nothing in compatibility-16 mode)
//
// A reader distrusts every length, count and number: a read that would
// leave the block fails the read; a damaged container gives user error
// 2605.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj::formatbin {

// A mark as the u32 that reads its four bytes in stream order.
constexpr u32 Marque(const char (&s)[5]) noexcept {
  return static_cast<u32>(static_cast<u8>(s[0])) | (static_cast<u32>(static_cast<u8>(s[1])) << 8) |
         (static_cast<u32>(static_cast<u8>(s[2])) << 16) | (static_cast<u32>(static_cast<u8>(s[3])) << 24);
}

inline constexpr u32 kTAILLE_ENTETE = 24;
inline constexpr u32 kOFFSET_VERSION = 4;
inline constexpr u32 kOFFSET_VERSION2 = 8;
inline constexpr u32 kOFFSET_ZERO = 12;
inline constexpr u32 kOFFSET_TAILLE_CLASSES = 16;
inline constexpr u32 kOFFSET_TAILLE_DONNEES = 20;
inline constexpr u8 kSIGNATURE[4] = {'T', 'L', 'M', 0};
inline constexpr u32 kVERSION = 6;
inline constexpr u32 kVERSION2 = 5;
inline constexpr u32 kVERSION_COMPAT16 = 4;
inline constexpr u32 kVERSION2_COMPAT16 = 1;
inline constexpr u32 kVERSION2_LIMITE = 7;  // a second version of 7 or more is refused

// Versions from which a description carries bases / properties and
// accessors / its full name; from which an unknown type is a sized block.
inline constexpr u32 kVERSION_BASES = 2;
inline constexpr u32 kVERSION_PROPRIETES = 3;
inline constexpr u32 kVERSION_NOM_COMPLET = 4;
inline constexpr u32 kVERSION_BLOC_INCONNU = 6;

inline constexpr u32 kCLA1 = Marque("CLA1");
inline constexpr u32 kCLA2 = Marque("CLA2");
inline constexpr u32 kCLB1 = Marque("CLB1");
inline constexpr u32 kCLB2 = Marque("CLB2");
inline constexpr u32 kD101 = Marque("D101");
inline constexpr u32 kD102 = Marque("D102");
inline constexpr u32 kTAB1 = Marque("TAB1");
inline constexpr u32 kTAB2 = Marque("TAB2");
inline constexpr u32 kASS1 = Marque("ASS1");
inline constexpr u32 kASS2 = Marque("ASS2");
inline constexpr u32 kC001 = Marque("C001");
inline constexpr u32 kC002 = Marque("C002");
inline constexpr u32 kVAR1 = Marque("VAR1");
inline constexpr u32 kVAR2 = Marque("VAR2");
inline constexpr u32 kBAE1 = Marque("BAE1");
inline constexpr u32 kBAE2 = Marque("BAE2");

inline constexpr u32 kREFERENCE_NULLE = 0xFFFFFFFFu;
inline constexpr u32 kREFERENCE_SPECIFIQUE = 0xFFFFFFFEu;  // a component object's own block follows
inline constexpr u32 kMARQUEUR_UNICODE = 0x80000000u;      // a string of UTF-16 units
inline constexpr u32 kPRECISION_MAX = 38;
// The kinds of an image memo's content.
inline constexpr u16 kMEMO_IMAGE_NOM = 0;
inline constexpr u16 kMEMO_IMAGE_VIDE = 1;
inline constexpr u16 kMEMO_IMAGE_DONNEES = 2;
inline constexpr u32 kTAILLE_DECIMAL_PSB = 18;  // memory of a decimal of precision 0
// Arrays held by dynamic values that hold arrays...: a reader follows them
// this many levels deep at most (the reading recursion and the release of
// what it built stay bounded whatever the stream says).
inline constexpr int kPROFONDEUR_MAX = 256;

// The date and time codes as older readers know them.
constexpr u16 wTypeEcrit16(u16 w) noexcept { return w == 128 ? u16{24} : w == 129 ? u16{25} : w; }
// A description's type word as read: 24 and 25 are the 8-bit forms.
constexpr u16 wTypeDescriptionLu(u16 w) noexcept { return w == 24 ? u16{128} : w == 25 ? u16{129} : w; }
// A variant's type code: 24 <-> 128 and 25 <-> 129 exchanged (both ways).
constexpr u16 wEchangeDateHeure(u16 w) noexcept {
  switch (w) {
    case 24: return 128;
    case 128: return 24;
    case 25: return 129;
    case 129: return 25;
    default: return w;
  }
}

}  // namespace vj::formatbin
