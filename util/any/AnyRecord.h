// The serialised form of a dynamic value: the one home of its layout.
//
// CAny::Serialise writes, and CAny::Deserialise reads, one record at the
// cursor of a serialisation buffer. Records are stored inside larger files
// and buffers (the option records of enumerations and combinations, the
// machine's debug dumps), so these bytes are a file format: little-endian,
// unaligned, never changed.
//
// Current record:
//   offset 0      u16  kMARQUEUR (0x8001)
//   offset 2      u32  L: bytes after this field (rest of the header + value)
//   offset 6      u16  H: header bytes after the length field, value
//                      excluded; written as kTAILLE_ENTETE (4)
//   offset 8      u16  the type word (type code, 0x100 null, 0x400 plain form)
//   offset 6 + H  L-H  the value bytes (V = L - H), by type code: stGetForme
// A later writer may put more header fields before the value (H > 4); a
// reader finds the value at 6 + H and the next record at 6 + L. A record
// whose L is below kLONGUEUR_MIN or above the bytes left after the length
// field, or whose H is above L, is damaged: the reader refuses it whole.
//
// Older record (no marker; read only):
//   u16  the type word
//   u32  N: value bytes (absent, like the value, when the type code is 0)
//   N    the value: 16 and 110 as 32-bit characters (one above U+10FFFF or a
//        surrogate code point is damage) and a 4-byte zero, 19 as
//        8-bit text and its zero, 13 as the 18-byte decimal form, any other
//        type as its kind's 8-bit text form.
//
// A reader tells the forms apart by the first u16: both bits of the marker
// set means a current record.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj::anyrecord {

inline constexpr u16 kMARQUEUR = 0x8001;
inline constexpr u32 kOFFSET_LONGUEUR = 2;
inline constexpr u32 kOFFSET_TAILLE_ENTETE = 6;
inline constexpr u32 kFIN_LONGUEUR = 6;          // end of the length field: H and L count from here
inline constexpr u32 kOFFSET_TYPE = 8;
inline constexpr u16 kTAILLE_ENTETE = 4;         // H as written: H and the type word
// The least L a reader takes: H and the type word lie inside the record.
inline constexpr u32 kLONGUEUR_MIN = 4;

// Older record.
inline constexpr u32 kANCIEN_TAILLE_TYPE = 2;
inline constexpr u32 kANCIEN_TAILLE_N = 4;
inline constexpr u32 kANCIEN_TERMINATEUR_LARGE = 4;  // the 32-bit zero after 16 and 110

// Value bytes of a current record by type code.
enum eFORME : u8 {
  FORME_AUCUNE,   // no value bytes: only the type word is kept
  FORME_FIXE,     // nOctets bytes of the native form as held
  FORME_DECIMAL,  // the 18-byte packed form of the decimal (GetPSB / SetPSB)
  FORME_UTF16,    // UTF-16 units and one zero unit: a character above U+FFFF
                  // as a surrogate pair, what is no character as U+FFFD; a
                  // surrogate out of its pair is damage
  FORME_CARW,     // one 16-bit unit: a character above U+FFFF, or what is no
                  // character, as U+FFFD; a surrogate is damage
  FORME_ANSI,     // 8-bit text and its zero (an absent text as the empty one)
  FORME_BINAIRE,  // the bytes (none for an empty buffer)
  FORME_ETROIT,   // nOctets wide characters, each as its low byte, no terminator
};

struct STForme {
  eFORME eForme;
  u8 nOctets;  // FORME_FIXE, FORME_DECIMAL, FORME_CARW, FORME_ETROIT: the bytes
};

inline constexpr u32 kTAILLE_DECIMAL = 18;
inline constexpr u32 kTAILLE_UNITE = 2;  // one 16-bit unit

// The one table of value bytes, for the writer and the reader.
constexpr STForme stGetForme(u8 nTypeCode) {
  switch (nTypeCode) {
    case 1: case 4: case 8: case 11:
      return {FORME_FIXE, 4};
    case 2: case 6: case 17:
      return {FORME_FIXE, 1};
    case 3: case 7:
      return {FORME_FIXE, 2};
    case 5: case 9: case 12: case 14: case 26: case 27: case 128:
      return {FORME_FIXE, 8};
    case 10:
      return {FORME_FIXE, 10};
    case 129:
      return {FORME_FIXE, 9};
    case 13:
      return {FORME_DECIMAL, kTAILLE_DECIMAL};
    case 16: case 110:
      return {FORME_UTF16, 0};
    case 18: case 19:
      return {FORME_ANSI, 0};
    case 24:
      return {FORME_ETROIT, 8};
    case 25:
      return {FORME_ETROIT, 9};
    case 28:
      return {FORME_BINAIRE, 0};
    case 81:
      return {FORME_CARW, kTAILLE_UNITE};
    default:  // 0, 29, 30, 50, 65, 83, 108, 111, 135-143, 148-151 and the empty kind
      return {FORME_AUCUNE, 0};
  }
}

// Older records: kinds whose native form holds a reference (a pointer to a
// caller's buffer, an object or an array). A reader never takes record bytes
// for them: such a record yields the typed value with its initial contents.
constexpr bool bTypeReference(u8 nTypeCode) {
  switch (nTypeCode) {
    case 29: case 30: case 50: case 65: case 83: case 108: case 111:
      return true;
    default:
      return nTypeCode >= 135 && nTypeCode <= 143;
  }
}

// Older records: kinds whose 8-bit text setter copies or converts exactly the
// count it is given, so the record bytes can be handed to it in place. Every
// other kind reads its fixed native form and gets a bounded copy instead.
constexpr bool bTypeTexteBorne(u8 nTypeCode) {
  switch (nTypeCode) {
    case 18: case 19: case 28: case 148: case 149:
      return true;
    default:
      return false;
  }
}

}  // namespace vj::anyrecord
