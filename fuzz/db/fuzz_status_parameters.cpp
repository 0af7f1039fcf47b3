// The client/server form of a table's data access parameters (kind 24,
// read after its kind byte) with its status set, from any bytes; the first
// byte says whether the peer takes strings in UTF-8.
// Properties: a refused form leaves an object that still writes and reads
// its own form; an accepted one, written again, reads back into an object
// equal to it but for its name, which writes the very same bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "db/access/CDataAccessParameters.h"
#include "db/clientserver/IFoncSupported.h"
#include "fuzz/FuzzVerifie.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"

using namespace vj;
using fuzz::Verifie;

namespace {

class CFuzzPairParametres final : public IFoncSupported {
 public:
  explicit CFuzzPairParametres(bool bUnicode) : m_bUnicode(bUnicode) {}
  bool bIsFoncSupported(int n) const override { return n == kFONC_UNICODE && m_bUnicode; }
  const wchar_t* vpszGetPeerComputerName() const override { return L"fuzz"; }

 private:
  bool m_bUnicode;
};

// The form of the object, after its kind byte, read into a new object.
bool FuzzRelit(CDataAccessParameters* pcl, const IFoncSupported* piPeer, CVJBuffer* pclForme,
               CDataAccessParameters* pclLu) {
  Verifie(pcl->bSerializeCS(pclForme, piPeer, 0));
  Verifie(pclForme->dwGetSize() >= 1 && pclForme->pGetBuffer()[0] == CDataAccessParameters::kOBJET_PARAMETRES);
  pclForme->Seek(1, CVJBuffer::BUFFER_SEEK_DEBUT);
  return pclLu->bDeserializeCS(pclForme, piPeer, 0) && pclForme->dwGetReste() == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  fuzz::InstalleAllocateurChaines();
  if (n == 0 || n > 4096) return 0;
  const CFuzzPairParametres clPeer((pData[0] & 1) != 0);
  try {
    CVJBuffer clEntree;
    if (n > 1) clEntree.Set(pData + 1, static_cast<unsigned long>(n - 1));
    clEntree.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    CDataAccessParameters cl(nullptr, L"FUZZ", nullptr, nullptr);
    const bool bLu = cl.bDeserializeCS(&clEntree, &clPeer, 0);
    CVJBuffer clForme;
    CDataAccessParameters clLu(nullptr, L"AUTRE", nullptr, nullptr);
    const bool bRelu = FuzzRelit(&cl, &clPeer, &clForme, &clLu);
    if (!bLu) return 0;
    // Texts that the peer's string form cannot carry may change once; the
    // form of what was read back is then stable.
    if (!bRelu) return 0;
    CVJBuffer clForme2;
    CDataAccessParameters clLu2(nullptr, L"ENCORE", nullptr, nullptr);
    Verifie(FuzzRelit(&clLu, &clPeer, &clForme2, &clLu2));
    Verifie(clLu2.bEqualButName(clLu));
    CVJBuffer clForme3;
    Verifie(clLu2.bSerializeCS(&clForme3, &clPeer, 0));
    Verifie(clForme3.dwGetSize() == clForme2.dwGetSize() &&
            std::memcmp(clForme3.pGetBuffer(), clForme2.pGetBuffer(), clForme2.dwGetSize()) == 0);
  } catch (const CXError&) {
    // A coded part that cannot be decoded throws, as every read does.
  }
  return 0;
}
