// The code information block of an element: what the element's code block
// carries besides its treatments (its name and number, the types it
// declares, its common attributes and its string compatibility setting).
// The execution context reads it into the element when the code block is
// loaded (CContexteExecution::bDeserialiseInformationCode) and declares the
// types with its class manager.
//
// Layout (little-endian; [ ] a marked section: u32 length L counted from the
// length field, then L - 4 bytes; strings in the buffer's string forms):
//   u32 size S (>= 12), u32 version V (>= 1), u32 oldest reader version
//       (<= 3), then S - 12 bytes skipped
//   [ u32 0xE1E1E1E1
//     [ string name; u32 number ]
//     u32 0xE2E2E2E2
//     u32 type count N
//     N x [ string name (Windows-1252); u16 kind; the kind's description ]
//           kind 36 structure, 135 enumeration, 136 combination; any other
//           kind is skipped to the end of its section
//     V >= 2: u32 0xE3E3E3E3; the common attributes (CListeAttributCommun)
//     V >= 3: the string compatibility setting (CCompatAnsiUnicode) ]
//
// The element's compatibility is set first to Version16 and replaced only
// from version 3. A bad header, a wrong marker, a failed type declaration or
// a field that runs past its section or the block refuses the block (false,
// no error text: the code block's loader reports the element). A type count
// larger than the bytes left can hold is damaged.
#pragma once

#include <string>
#include <vector>

#include "util/buffers/CVJBufferMark.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CElementExecution;
class CGestPOO;
class CListeAttributCommun;

namespace informationcode {

inline constexpr u32 kMARQUE_NOM = 0xE1E1E1E1;
inline constexpr u32 kMARQUE_TYPES = 0xE2E2E2E2;
inline constexpr u32 kMARQUE_ATTRIBUTS = 0xE3E3E3E3;
inline constexpr unsigned int kVERSION_LECTEUR = 3;  // the newest block this reader knows
inline constexpr unsigned int kVERSION_MIN = 1;
inline constexpr u16 kTYPE_STRUCTURE = 36;
inline constexpr u16 kTYPE_ENUMERATION = 135;
inline constexpr u16 kTYPE_COMBINAISON = 136;
// A type section holds at least its length field.
inline constexpr u64 kTAILLE_TYPE_MIN = 4;

// Reads the block at the cursor into the element, declaring its types with
// the class manager (none: a block that declares types is refused). True
// when the whole block was read.
bool bLitInformationCode(CVJBufferMark& cl, CElementExecution& clElement, CGestPOO* pclGestPOO);

// One type description as the writer takes it: name, kind and the kind's
// own description bytes.
struct STTypeEcrit {
  std::wstring sNom;
  u16 nType = 0;
  std::vector<u8> vDescription;
};

// Writes a block (the attributes and compatibility written from versions 2
// and 3). For tests and the seeds of fuzz targets.
void EcritInformationCode(CVJBufferMark& cl, u32 nVersion, u32 nVersionLecteur, const wchar_t* pszNom, u32 nNumero,
                          const std::vector<STTypeEcrit>& tabTypes, const CListeAttributCommun* pclAttributs,
                          const CCompatAnsiUnicode& clCompat);

}  // namespace informationcode
}  // namespace vj
