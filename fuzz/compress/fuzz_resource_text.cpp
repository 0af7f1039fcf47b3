// Decodes any bytes as a packed resource text. The first byte chooses the
// text kind (low two bits) and the room of the wide buffer (the rest, times
// four); the buffers are exactly their stated size, so a write past them is
// caught.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "util/compress/CDataCompressor.h"

using namespace vj;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nTaille) {
  if (nTaille < 1) return 0;
  const std::vector<u8> texte(pData + 1, pData + nTaille);
  STRessourceModule st;
  st.pbyDonnees = texte.data();
  st.dwLongueur = static_cast<u32>(texte.size());
  st.dwType = pData[0] & 3;
  const int nPlace = (pData[0] >> 2) * 4;

  std::vector<wchar_t> large(static_cast<size_t>(nPlace));
  int n = nPlace;
  const int r = CDataCompressor::s_nDeCompress(large.data(), &n, st);
  if (r == CDataCompressor::kDC_OK) {
    if (n < 0 || n >= nPlace || large[static_cast<size_t>(n)] != L'\0') __builtin_trap();
  } else if (r == CDataCompressor::kDC_TROP_PETIT) {
    if (n != (nPlace > 0 ? nPlace - 1 : 0)) __builtin_trap();
  } else if (n != -1) {
    __builtin_trap();
  }

  wchar_t* psz = CDataCompressor::s_pszDeCompress(st);
  std::free(psz);

  std::vector<u8> octets(static_cast<size_t>(nPlace));
  int nOctets = nPlace;
  CDataCompressor clDecodeur;
  clDecodeur.nDeCompress(octets.data(), &nOctets, texte.data(), static_cast<int>(texte.size()));
  return 0;
}
