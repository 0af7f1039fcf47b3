// The container of a debug dump, read as the machine reads it (the input is
// the container's bytes, after the typed header of a file).
// Properties:
// - the reader never reads outside the bytes given (an exactly sized
//   block), whatever lengths H, I, D and E claim;
// - a length beyond what remains is refused as an invalid container;
// - an accepted container leaves the file positioned inside the input and
//   its content in the buffer; a container the machine wrote reads back to
//   the same content.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz/FuzzVerifie.h"
#include "util/errors/CXError.h"
#include "util/files/CMemoryStream.h"
#include "util/files/CXFile.h"
#include "vm/startup/CDumpBuffer.h"
#include "vm/startup/FormatDump.h"

using namespace vj;
using fuzz::Verifie;

namespace {

// The machine's reader, which also reads the information block.
class CLecteurComplet final : public CDumpBuffer {
 public:
  CLecteurComplet() : CDumpBuffer(nullptr) {}
  int __veChargeInfo(CXFile& clFichier, unsigned int n, CXError* pclErreur) override {
    CVJBufferMark cl;
    if (!_s_bChargeBufferCode(clFichier, n, cl, pclErreur)) return formatdump::kCHARGE_INVALIDE;
    CDumpBuffer clInfo(nullptr);
    clInfo._bDeserialise(cl, pclErreur);
    Verifie(cl.dwGetOffset() <= cl.dwGetSize());
    return 0;
  }
};

// Reads a container from the bytes; the content read, or the result.
int eLit(std::vector<u8>& tab, CDumpBuffer& clLu, i64& nPosition) {
  auto* pclFlux = new CMemoryStream();
  pclFlux->dwAddRef();
  int e = formatdump::kCHARGE_FICHIER;
  if (pclFlux->bAssociate(tab.empty() ? nullptr : tab.data(), static_cast<u32>(tab.size()))) {
    CXFile clFichier(pclFlux);
    if (clFichier.bOpen(L"", IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
                        IXStream::FLAG_AUCUN, nullptr)) {
      CXError clErreur(&gstMyModuleInfo0);
      e = clLu.__eChargeFichier(clFichier, false, &clErreur);
      nPosition = clFichier.oGetOffset();
    }
  }
  pclFlux->dwRelease();
  return e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nTaille) {
  fuzz::InstalleAllocateurChaines();
  std::vector<u8> tab(pData, pData + nTaille);
  CLecteurComplet clLu;
  i64 nPosition = 0;
  const int e = eLit(tab, clLu, nPosition);
  if (e == formatdump::kCHARGE_OK) {
    Verifie(nPosition >= 0 && static_cast<std::size_t>(nPosition) <= nTaille);
    // The content read, written again in a container, reads back the same.
    CDumpBuffer clEcrit(nullptr);
    if (clLu.dwGetSize() > 0) clEcrit.Set(clLu.pGetBuffer(), static_cast<unsigned long>(clLu.dwGetSize()));
    std::vector<u8> tabConteneur;
    clEcrit.ConstruitConteneur(tabConteneur);
    CDumpBuffer clRelu(nullptr);
    Verifie(eLit(tabConteneur, clRelu, nPosition) == formatdump::kCHARGE_OK);
    Verifie(clRelu.dwGetSize() == clLu.dwGetSize());
    Verifie(clLu.dwGetSize() == 0 ||
            std::memcmp(clRelu.pGetBuffer(), clLu.pGetBuffer(), static_cast<std::size_t>(clLu.dwGetSize())) == 0);
  }
  return 0;
}
