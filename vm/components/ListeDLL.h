// The binary library list ("***KLL list***") that the main machine hands to
// the library shop: which file serves which library and component number.
//
//   offset  width  content
//   0       14     ASCII "***KLL list***" (no terminator)
//   14      u16    version, 0x5800 to 0x5901 inclusive
//   16      u16    flags; bit 0: names are UTF-8, else Windows-1252
//   18             entries, one after the other:
//                    u8 flags (bit 7 set: end of the list)
//                    file name, 8-bit text with its NUL (at most 260 characters)
//                    u16 library number, u16 component number
//                    4 more bytes when the version is above 0x5800, and 4
//                    more again above 0x5900 (not read)
// Numbers are little-endian. The reader never reads beyond the size it is
// given: a list that ends inside an entry, or without an end mark, is
// damaged.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "util/platform/VJTypes.h"

namespace vj {

class CXError;

inline constexpr char kLISTE_DLL_ENTETE[] = "***KLL list***";
inline constexpr std::size_t kLISTE_DLL_TAILLE_ENTETE = 14;
inline constexpr std::size_t kLISTE_DLL_DEBUT = 18;
inline constexpr u16 kLISTE_DLL_VERSION_MIN = 0x5800;
inline constexpr u16 kLISTE_DLL_VERSION_MAX = 0x5901;
inline constexpr u8 kLISTE_DLL_FIN = 0x80;
inline constexpr std::size_t kLISTE_DLL_NOM_MAX = 260;

struct STEntreeListeDLL {
  u8 nFlags;
  std::wstring sNom;
  u16 nLibrairie;
  u16 nComposante;
};

// Reads the list and hands each entry to pfnEntree in order; an entry it
// refuses (false) ends the reading with false. A bad header fails with user
// error 3007, a version out of range with 3008, a damaged list with 3016.
bool bLitListeDLL(const void* pListe, std::size_t nTaille, const std::function<bool(const STEntreeListeDLL&)>& pfnEntree,
                  CXError* pclErreur);

}  // namespace vj
