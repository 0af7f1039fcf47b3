// Reads any bytes as an element's multilingual resource block of one
// language (its clear version word first; packed and enciphered from
// version 4). Properties:
// - a refused block holds no text and no number;
// - an accepted block's every number from 0 to its maximum has no text or a
//   terminated text inside the block's store, and nothing answers beyond
//   the maximum or below 0.
#include <cstddef>
#include <cstdint>
#include <cwchar>

#include "fuzz/FuzzVerifie.h"
#include "vm/context/CGestRessourceML.h"
#include "vm/context/CGetRessource.h"

using namespace vj;
using fuzz::Verifie;

namespace {

class CRecepteur : public CGetRessource {
 public:
  bool vbRecoitRessource(const wchar_t* psz, u32) override {
    if (psz != nullptr) m_n += std::wcslen(psz);
    return true;
  }
  std::size_t m_n = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nTaille) {
  fuzz::InstalleAllocateurChaines();
  CBlocRessourceIndex cl(LANGUE_FRANCAIS);
  const bool bAccepte = cl.bDeserialise(pData, nTaille);
  CRecepteur r;
  if (!bAccepte) {
    Verifie(cl.nGetNumeroMax() == -1 && cl.pszGetTexte(0) == nullptr && !cl.bGetRessource(r, 0));
    return 0;
  }
  const int nMax = cl.nGetNumeroMax();
  Verifie(nMax >= 0);
  for (int n = 0; n <= nMax && n < 4096; ++n) {
    if (cl.pszGetTexte(n) != nullptr) Verifie(cl.bGetRessource(r, n));
  }
  Verifie(cl.pszGetTexte(-1) == nullptr && cl.pszGetTexte(nMax + 1) == nullptr);
  return 0;
}
