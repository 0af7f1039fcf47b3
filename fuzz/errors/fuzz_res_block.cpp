// Reads any bytes as a library's resource block: walks it, looks up every
// number the block names and a few it does not, and decodes what is found.
// The block is exactly its stated size, so a read past it is caught.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "util/compress/CDataCompressor.h"
#include "util/errors/ResBlock.h"

using namespace vj;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nTaille) {
  const std::vector<u8> bloc(pData, pData + nTaille);
  CResAnsi::STLangue st(bloc.empty() ? nullptr : bloc.data(), bloc.size());
  CResAnsi::ConstruitTable(st);
  if (st.nNbRecherche > st.nNbEnregistrement || st.nNbEnregistrement > kRES_MAX_ENREGISTREMENTS) __builtin_trap();
  std::vector<u32> nombres = {0, 100, 257, 65535, 0x10064};
  for (u32 i = 0; i < st.nNbEnregistrement; ++i) nombres.push_back(bloc[st.dwOffsets[i] + 2] | bloc[st.dwOffsets[i] + 3] << 8);
  for (u32 n : nombres) {
    STRessourceModule req;
    req.dwNumero = n;
    if (!CResAnsi::_bGetRes(req, st)) continue;
    if (req.pbyDonnees < bloc.data() || req.pbyDonnees + req.dwLongueur > bloc.data() + bloc.size()) __builtin_trap();
    std::free(CDataCompressor::s_pszDeCompress(req));
  }
  return 0;
}
