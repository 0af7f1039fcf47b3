// Packs any bytes into exactly the room the compressor asks for and unpacks
// them back: the block must be no longer than the input + 5, its header must
// describe it, and the bytes must come back unchanged.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "util/compress/CCompresseur.h"

using namespace vj;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nTaille) {
  CZLWCompresseur& cl = CCompresseur::ms_clCompresseurZLW;
  const std::vector<u8> entree(pData, pData + nTaille);
  std::vector<u8> bloc(cl.dwTailleBufferCompression(nTaille));
  const u32 m = cl.dwCompression(entree.data(), entree.size(), bloc.data(), bloc.size());
  if (m == 0 || m > nTaille + 5) __builtin_trap();
  bloc.resize(m);
  if (cl.vdwTailleEntree(bloc.data(), bloc.size()) != m) __builtin_trap();
  if (cl.dwTailleDecompression(bloc.data(), bloc.size()) != nTaille) __builtin_trap();
  std::vector<u8> retour(nTaille);
  if (cl.dwDecompression(bloc.data(), bloc.size(), retour.data(), retour.size()) != nTaille) __builtin_trap();
  if (retour != entree) __builtin_trap();
  return 0;
}
