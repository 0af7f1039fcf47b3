// The name block of a language component: the names of its declared
// elements, handed over by InfoComposante(40) instead of names inside the
// entries. An entry then holds in its first word its 1-based name number.
//
// Block (little-endian):
//
//   offset        size  field
//   0             4     kMARQUE_DEBUT_1 or kMARQUE_DEBUT_1_BIS
//   4             4     kMARQUE_DEBUT_2 or kMARQUE_DEBUT_2_BIS
//   8             4     n, the length of the coded data (at most kTAILLE_MAX)
//   12            n     coded data
//   12 + n        4     kMARQUE_FIN_1 or kMARQUE_FIN_1_BIS
//   16 + n        4     kMARQUE_FIN_2 or kMARQUE_FIN_2_BIS
//
// The coded data is a serialisation buffer whose whole content is packed
// (method 1) and enciphered (own scrambler) under a 16-byte key built at run
// time, and then chained byte by byte: each stored byte is the coded byte
// XOR the stored byte before it (the first as it stands).
//
// Plain content:
//
//   u32 c                     number of elements (at most kNB_ELEMENTS_MAX)
//   c x u32                   offset of element k's record, from the start
//                             of the plain content (name number k + 1)
//   record: 3 x (u16 length, that many bytes of UTF-8): the French, English
//           and Chinese names (at most kNOM_OCTETS_MAX bytes each)
//
// A record gives the same name entries as names inside an entry would: the
// entry's flag bit 22 one French entry, bit 23 one English entry, otherwise
// French and English (CInfoComposante::GetNom).
//
// A damaged block (markers, lengths, offsets or records outside the content,
// a coded part that does not decode) gives no names: every reader checks
// each length and offset against what remains.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vj {

class CBlocNomComposante {
 public:
  static constexpr std::uint32_t kMARQUE_DEBUT_1 = 0x4D4F4E42;  // "BNOM"
  static constexpr std::uint32_t kMARQUE_DEBUT_1_BIS = 0x4D4F4E62;
  static constexpr std::uint32_t kMARQUE_DEBUT_2 = 0x00010000;
  static constexpr std::uint32_t kMARQUE_DEBUT_2_BIS = 0x00010001;
  static constexpr std::uint32_t kMARQUE_FIN_1 = 0x4E49464E;  // "NFIN"
  static constexpr std::uint32_t kMARQUE_FIN_1_BIS = 0x4E49466E;
  static constexpr std::uint32_t kMARQUE_FIN_2 = 0xFFFF0000;
  static constexpr std::uint32_t kMARQUE_FIN_2_BIS = 0xFFFF0001;
  static constexpr std::size_t kTAILLE_ENTETE = 12;
  static constexpr std::size_t kTAILLE_FIN = 8;
  static constexpr std::uint32_t kTAILLE_MAX = 64u << 20;
  static constexpr std::uint32_t kNB_ELEMENTS_MAX = 1u << 20;
  static constexpr std::size_t kNOM_OCTETS_MAX = 1024;

  using Noms = std::array<std::string, 3>;  // UTF-8: French, English, Chinese

  // The whole block for these names (element k has name number k + 1).
  static std::vector<std::uint8_t> s_Ecrit(const std::vector<Noms>& tabNoms);
  // The size of the block that begins at p, read from its header (the
  // component's own memory); 0 when the header is not a block's.
  static std::size_t s_nTailleBloc(const void* p);

  // Reads a block of nTaille bytes; false (and no names) when damaged.
  bool bPrepare(const void* pBloc, std::size_t nTaille);
  std::uint32_t nGetNbElement() const { return m_nElements; }
  // The three names of a name number (1-based); false outside the block or
  // for a damaged record.
  bool bGetNoms(std::uint32_t nNumero, Noms& tabNoms) const;

 private:
  std::vector<std::uint8_t> m_tabContenu;  // the plain content
  std::uint32_t m_nElements = 0;
};

}  // namespace vj
