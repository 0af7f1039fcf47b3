// CCompresseur: the compressor front end that a packing serialisation buffer
// owns. It is bound to the one compressor engine of the process,
// ms_clCompresseurZLW, whose recursive mutex serialises every packing and
// unpacking; the front end's own fields are not locked, a front end belongs
// to one buffer.
//
// The owner writes the four public areas directly before each call. The
// recorded method only remembers what was asked for: packing always goes
// through the LZW engine, which chooses the stored or the packed form by
// itself, and unpacking follows the block's own method byte.
#pragma once

#include "util/compress/CZLWCompresseur.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CCompresseur {
 public:
  static constexpr u8 kMETHODE_NON_FIXEE = 255;

  // Binds the shared engine; records method 4 for any non-zero method, else 0.
  explicit CCompresseur(int nMethode);
  CCompresseur(const CCompresseur&) = delete;
  CCompresseur& operator=(const CCompresseur&) = delete;

  // Binds the shared engine and records method 4 for a non-zero method; a
  // request for 0 leaves a bound front end unchanged.
  void ChangeMethodeCompression(int nMethode);

  // Packs the input area into the output area; the packed block's length,
  // 0 when the output room is below m_pclCompresseur->dwTailleBufferCompression.
  u32 dwCompression();
  // Unpacks the block in the input area into the output area; the unpacked
  // length, 0 for a block of unknown method, -1 for a damaged block. nType is
  // not used: the block's method byte decides.
  u32 dwDecompression(int nType);

  // The engine every front end drives, alive from library load to unload.
  static CZLWCompresseur ms_clCompresseurZLW;

  CCompresseurBase* m_pclCompresseur = nullptr;  // also answers the size queries
  u8 m_byMethode = kMETHODE_NON_FIXEE;
  const void* m_pEntree = nullptr;
  u64 m_nTailleEntree = 0;
  void* m_pSortie = nullptr;
  u64 m_nTailleSortie = 0;  // room
};

}  // namespace vj
