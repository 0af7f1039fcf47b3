// The client/server form of a query's parameter set (count, then flag
// word, name and value per parameter) read into a set that held a
// parameter. The first byte chooses whether the peer takes Unicode texts
// (bit 0); the rest is the form. Properties: a read never passes the
// bytes; a refused form leaves the set empty; an accepted one holds no
// more parameters than its bytes can carry, names them all again through
// the set's walk, and writes back a form that reads again to the same
// bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "db/clientserver/IFoncSupported.h"
#include "db/query/CQueryParametersValue.h"
#include "fuzz/FuzzVerifie.h"
#include "util/any/CAny.h"
#include "util/buffers/CVJBuffer.h"

using namespace vj;
using fuzz::Verifie;

namespace {

class CPairFuzzParametres final : public IFoncSupported {
 public:
  explicit CPairFuzzParametres(bool bUnicode) : m_bUnicode(bUnicode) {}
  bool bIsFoncSupported(int n) const override { return n == kFONC_UNICODE && m_bUnicode; }
  const wchar_t* vpszGetPeerComputerName() const override { return L"fuzz"; }

 private:
  bool m_bUnicode;
};

std::vector<u8> ParametresOctets(const CVJBuffer& cl) {
  return std::vector<u8>(cl.pGetBuffer(), cl.pGetBuffer() + cl.dwGetSize());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  fuzz::InstalleAllocateurChaines();
  if (n < 1) return 0;
  const CPairFuzzParametres clPair((pData[0] & 1) != 0);
  CVJBuffer clLu(0, 256);
  if (n > 1) clLu.Set(pData + 1, static_cast<unsigned long>(n - 1));
  clLu.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  auto* pcl = new CQueryParametersValue(L"REQ");
  pcl->AddRef();
  const CAny clAvant;
  pcl->xSetParameterValue(L"pAvant", &clAvant);
  const bool bLu = pcl->bDeserializeCS(&clLu, &clPair, 0);
  Verifie(clLu.dwGetOffset() <= n - 1);
  if (!bLu) {
    Verifie(pcl->dwGetNbParameter() == 0);
    pcl->dwRelease();
    return 0;
  }
  // Each parameter takes at least its flag word, a name terminator and a
  // value's first byte.
  Verifie(pcl->dwGetNbParameter() <= (n - 1) / 6);
  unsigned int nCurseur = 0;
  unsigned int nNoms = 0;
  while (const wchar_t* psz = pcl->pszGetParameterName(&nCurseur)) {
    Verifie(pcl->bParameterExist(psz));
    ++nNoms;
  }
  Verifie(nNoms == pcl->dwGetNbParameter());

  CVJBuffer clEcrit(0, 256);
  Verifie(pcl->bSerializeCS(&clEcrit, &clPair, 0));
  const std::vector<u8> tab = ParametresOctets(clEcrit);
  auto* pclRelu = new CQueryParametersValue();
  pclRelu->AddRef();
  clEcrit.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  Verifie(pclRelu->bDeserializeCS(&clEcrit, &clPair, 0));
  Verifie(clEcrit.dwGetReste() == 0);
  Verifie(pclRelu->dwGetNbParameter() == pcl->dwGetNbParameter());
  CVJBuffer clEncore(0, 256);
  Verifie(pclRelu->bSerializeCS(&clEncore, &clPair, 0));
  Verifie(ParametresOctets(clEncore) == tab);
  pclRelu->dwRelease();
  pcl->dwRelease();
  return 0;
}
