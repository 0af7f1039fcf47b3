// The key test of a protected data file: whether a 16-byte cipher key is
// the one the file was written with, told from the key-check value of its
// description block. The first byte chooses the form of the input: a file
// written here under the 16 key bytes that follow (a secure description or
// not), then one byte of it changed where the next bytes say, or the
// input's bytes as a data file and its last 16 bytes as the key.
// Properties: a file written under a key and read back whole accepts that
// key and refuses it with any one bit changed; whatever the bytes, the test
// answers the same twice and never fails otherwise.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "db/files/CFileFic.h"
#include "db/items/CItem.h"
#include "db/tables/CTableDesc.h"
#include "fuzz/FuzzVerifie.h"
#include "fuzz/db/FuzzFluxFic.h"
#include "util/files/CMemoryStream.h"

using namespace vj;
using fuzz::Verifie;

namespace {

// The file's bytes read as a data file, and the key tested on it: the
// answer for the key itself (-1 when the file is refused), which a second
// test repeats.
int nFuzzCleTeste(std::vector<u8>& tab, const u8* pbyCle) {
  auto* pclFlux = new CMemoryStream();
  pclFlux->dwAddRef();
  int n = -1;
  if (!tab.empty() && pclFlux->bAssociate(tab.data(), static_cast<u32>(tab.size()))) {
    CFileFic cl(nullptr);
    if (fuzz::bOuvreFic(cl, pclFlux, IXStream::ACCESS_LECTURE, IXStream::CREATE_OUVRE)) {
      const bool b = cl.bGoodCryptKey(pbyCle);
      Verifie(cl.bGoodCryptKey(pbyCle) == b);
      n = b ? 1 : 0;
    }
  }
  pclFlux->dwRelease();
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  fuzz::InstalleAllocateurChaines();
  if (n < 1) return 0;
  if ((pData[0] & 1) != 0) {
    if (n < 17) return 0;
    std::vector<u8> tab(pData + 1, pData + n - 16);
    (void)nFuzzCleTeste(tab, pData + n - 16);
    return 0;
  }
  u8 abyCle[16] = {};
  std::memcpy(abyCle, pData + 1, n - 1 < 16 ? n - 1 : 16);
  auto* pclDesc = new CTableDesc();
  pclDesc->m_sNomLogique = L"CLIENT";
  pclDesc->m_bSecure = (pData[0] & 2) != 0;
  pclDesc->pclAddItem(new CItem(L"NOM", CItem::TYPE_TEXTE, 10));
  pclDesc->ReComputeRecordSize();
  std::vector<u8> tab;
  {
    CFileFic cl(pclDesc);
    cl.SetCryptKey(abyCle);
    cl.SetPasswordProtected(true);
    auto* pclFlux = new fuzz::CFluxFic();
    pclFlux->dwAddRef();
    if (fuzz::bOuvreFic(cl, pclFlux, IXStream::ACCESS_LECTURE_ECRITURE, IXStream::CREATE_CREE))
      tab.assign(pclFlux->pGetAddress(), pclFlux->pGetAddress() + pclFlux->xoGetSize());
    cl.Close();
    pclFlux->dwRelease();
  }
  Verifie(!tab.empty());
  if (n >= 20) {
    // One byte changed: the file may be refused, or take the key or not.
    const std::size_t o = (static_cast<std::size_t>(pData[17]) << 8 | pData[18]) % tab.size();
    tab[o] ^= pData[19] | 1;
    (void)nFuzzCleTeste(tab, abyCle);
    return 0;
  }
  Verifie(nFuzzCleTeste(tab, abyCle) == 1);
  for (int nBit = 0; nBit < 128; nBit += 9) {
    u8 abyAutre[16];
    std::memcpy(abyAutre, abyCle, 16);
    abyAutre[nBit / 8] ^= static_cast<u8>(1u << (nBit % 8));
    Verifie(nFuzzCleTeste(tab, abyAutre) == 0);
  }
  return 0;
}
