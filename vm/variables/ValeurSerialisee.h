// The serialised value of a variable: a self-contained block of bytes that
// a component gets from a variable of the language (through its variable
// interface) and later loads back into a variable of the same type. One
// serialisation buffer, pack method 1, coded from byte 8, no cipher;
// integers little-endian:
//
//   offset  size   content
//   0       4      12, the header's length
//   4       4      2, the format version
//   8       rest   the coded part (packed by pack method 1), holding:
//   8       4      2, the oldest reader version that reads the block
//   12      2      the variable's type word without the null bit 0x100
//   14      4      L: bytes from offset 14 to the end of the value data
//   18      L - 4  the value data
//
// Value data by base type: 34 (fixed array), 36 (structure), 37 (class
// instance), 62 (associative array), 113 (container): a u32 length n, then n
// bytes of the binary serialisation (CSerialiseBIN, with its own 24-byte
// header). Every other type: the serialised dynamic value (CAny::Serialise).
// The form reported: 1 binary serialisation, -1 dynamic value.
//
// Readers distrust the block: a header that is short, malformed or of a
// newer compatible version, a body that is empty or cannot be unpacked
// answer 2; a type word that differs answers 3; a section or binary length
// that reaches past the section, or a binary part refused, answers 0 with
// user error 2605. A refused block leaves the variable untouched.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

class CGeneriqueObjet;
class CSimpleBuffer;
class CVM;
class CXError;

struct ValeurSerialisee {
  static constexpr u32 kTAILLE_ENTETE = 12;
  static constexpr u32 kVERSION = 2;
  static constexpr u32 kVERSION_COMPAT = 2;
  static constexpr u32 kVERSION_MIN = 1;
  static constexpr u32 kPREMIER_OCTET_CODE = 8;
  static constexpr u16 kFLAG_NULL = 0x100;
  // Forms.
  static constexpr int kFORME_BINAIRE = 1;
  static constexpr int kFORME_ANY = -1;
  // Results of the reader.
  static constexpr int kLECTURE_ECHEC = 0;
  static constexpr int kLECTURE_FAITE = 1;
  static constexpr int kLECTURE_ENTETE = 2;
  static constexpr int kLECTURE_TYPE = 3;

  // Whether a base type travels as a binary serialisation.
  static bool s_bFormeBinaire(u16 wType);
  // Writes the value of the object (type word wType) into pclSortie, its
  // previous content replaced; 1 done (form in *pnForme), 0 failed (the
  // output and the form untouched).
  static int s_nEcrit(CGeneriqueObjet& clObjet, u16 wType, CSimpleBuffer* pclSortie, unsigned int nOptions,
                      CVM* pclVM, CXError* pclErreur, int* pnForme);
  // Loads a block into the object (type word wType); the results above.
  static int s_nLit(CGeneriqueObjet& clObjet, u16 wType, const CSimpleBuffer* pclEntree, unsigned int nOptions,
                    CVM* pclVM, CXError* pclErreur, int* pnForme);
};

}  // namespace vj
