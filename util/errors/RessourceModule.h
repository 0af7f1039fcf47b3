// STRessourceModule: the request that finds one packed message text in a
// library's resource block and then describes it to the text decoder
// (CDataCompressor).
//
// Callers fill {number, 0, null, 0, 0, -1} and hand it to the module's
// lookup, which sets the other fields when it finds the record.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

inline constexpr u32 kRESTYPE_UTF8 = 1;   // the text unpacks to UTF-8
inline constexpr u32 kRESTYPE_UTF16 = 2;  // the text unpacks to UTF-16 (little-endian)

struct STRessourceModule {
  u32 dwNumero = 0;                  // the message asked for (only its low 16 bits are compared)
  u32 dwReserve = 0;                 // 0
  const u8* pbyDonnees = nullptr;    // set by the lookup: the record's packed text
  u32 dwLongueur = 0;                // set by the lookup: the record's length field
  u32 dwType = 0;                    // set by the lookup: kRESTYPE_UTF8 or kRESTYPE_UTF16
  i32 nUtilisation = -1;             // set by the lookup: the record's usage value (0-3)
};

}  // namespace vj
