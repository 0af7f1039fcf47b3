// Unpacks any bytes as a packed block into exactly the room its header asks
// for (capped), so that a write past the room, a read past the input or a
// result other than the stated length is caught; what unpacks must pack and
// unpack back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "util/compress/CCompresseur.h"

using namespace vj;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nTaille) {
  CZLWCompresseur& cl = CCompresseur::ms_clCompresseurZLW;
  const std::vector<u8> entree(pData, pData + nTaille);  // exactly the input
  cl.vdwTailleEntree(entree.data(), entree.size());
  const u32 nAnnonce = cl.dwTailleDecompression(entree.data(), entree.size());
  const u64 nPlace = nAnnonce == kBLOC_TAILLE_INCONNUE ? 64 : (nAnnonce < (1u << 20) ? nAnnonce : (1u << 20));
  std::vector<u8> sortie(nPlace);
  const u32 n = cl.dwDecompression(entree.data(), entree.size(), sortie.data(), sortie.size());
  if (n == kBLOC_TAILLE_INCONNUE || n == 0) return 0;
  if (n != nAnnonce) __builtin_trap();

  std::vector<u8> bloc(cl.dwTailleBufferCompression(n));
  const u32 m = cl.dwCompression(sortie.data(), n, bloc.data(), bloc.size());
  if (m == 0 || m > n + 5u) __builtin_trap();
  bloc.resize(m);
  std::vector<u8> retour(n);
  if (cl.dwDecompression(bloc.data(), bloc.size(), retour.data(), retour.size()) != n) __builtin_trap();
  if (retour != std::vector<u8>(sortie.begin(), sortie.begin() + n)) __builtin_trap();
  return 0;
}
