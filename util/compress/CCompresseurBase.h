// CCompresseurBase: the abstract compressor behind the serialisation buffer
// and the database engine: the packed-block header (BlocCompresse.h), the size
// queries every reader of a packed block needs, and a recursive mutex held
// around each whole packing or unpacking.
//
// One compressor object is shared by every buffer of the process, so the
// public calls store their arguments in the object only while they hold the
// mutex; a subclass's _dwCompression / _dwDecompression read them from there.
// The size queries read only the block they are given and take no lock.
//
// Results are 32-bit; kBLOC_TAILLE_INCONNUE (0xFFFFFFFF, "-1") marks an
// unknown method, a header the given bytes do not hold, or a damaged block.
#pragma once

#include <mutex>

#include "util/compress/BlocCompresse.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CCompresseurBase {
 public:
  CCompresseurBase() = default;
  CCompresseurBase(const CCompresseurBase&) = delete;
  CCompresseurBase& operator=(const CCompresseurBase&) = delete;
  virtual ~CCompresseurBase() = default;

  // Whole length of the packed block at pBloc (nTaille bytes readable):
  // 5 + n for method 0, 11 + p for methods 2 and 4, -1 otherwise.
  virtual u32 vdwTailleEntree(const void* pBloc, u64 nTaille) const;
  // Unpacked length the block's header states; -1 as above.
  virtual u32 dwTailleDecompression(const void* pBloc, u64 nTaille) const;
  // Output room a caller provides for packing n bytes: n + 7.
  virtual u64 dwTailleBufferCompression(u64 nTaille) const;

  // Packs pEntree into pSortie, which has nSortie bytes of room (at least
  // dwTailleBufferCompression(nEntree)); returns the packed block's length,
  // 0 when the room is too small or the input too long for a block.
  // REQUIRES: pEntree and pSortie do not overlap.
  u32 dwCompression(const void* pEntree, u64 nEntree, void* pSortie, u64 nSortie);
  // Unpacks the block at pEntree (nEntree bytes readable, which may run past
  // the block) into pSortie (nSortie bytes of room, at least the stated
  // unpacked length); returns the unpacked length, 0 for a block of unknown
  // method or a stored block larger than the room, -1 for a damaged block.
  u32 dwDecompression(const void* pEntree, u64 nEntree, void* pSortie, u64 nSortie);

 protected:
  virtual u32 _dwCompression() = 0;
  virtual u32 _dwDecompression() = 0;
  // Writes the header of method byMethode at the start of the output; the
  // unpacked length is the input length.
  virtual void _EcritEntete(u8 byMethode, u32 dwTaillePackee);

  // The stored form of the input: header and bytes; returns input length + 5.
  u32 _dwCompresseCopie();
  // Copies a stored block's bytes to the output; 0 when the room is smaller
  // than the stored length, -1 when the input does not hold them.
  u32 _dwDecompresseCopie();

  // Set for the length of one public call, under the mutex.
  const u8* m_pbyEntree = nullptr;
  u64 m_nTailleEntree = 0;
  u8* m_pbySortie = nullptr;
  u64 m_nTailleSortie = 0;

 private:
  class CAppel;  // holds the mutex and the arguments for one call

  std::recursive_mutex m_clMutex;
};

}  // namespace vj
