// Library files read from memory: the header area, the version block, the
// index, every entry's parts in two languages, every entry's element stream
// read whole, and the used-component table. Whatever the bytes, the reader
// answers (true or false) and every part it gives lies inside the input.
// Each element is also read as the engine reads a data file kept inside a
// library, through the stream over the element: what it gives matches the
// element's own reads and stays inside the element, also once the library
// closed while the stream is still held.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "util/buffers/CSimpleBuffer.h"
#include "util/files/CIXVJLElement.h"
#include "util/files/CMemoryStream.h"
#include "vm/library/CTableauDescComposant.h"
#include "vm/library/CVJLFile.h"
#include "vm/library/CXVJLElement.h"
#include "vm/module/ErrorDef0.h"
#include "util/errors/ModuleInfo.h"

namespace vj {
extern const _stMyModuleInfo gstMyModuleInfo0;  // vm/module/ModuleInfo0.cpp
}  // namespace vj

using namespace vj;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  std::vector<u8> tab(pData, pData + n);
  auto* pcl = new CMemoryStream();
  pcl->dwAddRef();
  if (!pcl->bAssociate(tab.data(), static_cast<u32>(tab.size()))) {
    pcl->dwRelease();
    return 0;
  }
  std::vector<IXStream*> tabFlux;
  {
    CVJLFile cl;
    const bool bOuvert = cl.vbOuvreStream(pcl);
    if (bOuvert) {
      for (int i = 0; i < cl.nGetNbElement() && i < 64; ++i) {
        CVJLIndex* p = cl.pclGetIndexFile(i);
        for (u32 nLangue : {1u, 6u}) {
          CSimpleBuffer b;
          if (cl.bGetSimpleBuffer(p, &b, nLangue) && b.nGetSize() > n) __builtin_trap();
        }
        CSimpleBuffer b;
        if (cl.bGetBufferCode(p, &b) && b.nGetSize() > n) __builtin_trap();
        CXVJLElement* pclElement = cl.pclGetElementVJL(p, nullptr);
        if (pclElement->bOpen(nullptr, L"", IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
                              IXStream::FLAG_AUCUN, nullptr)) {
          u8 ab[64];
          u32 nLu = 0;
          u64 nTotal = 0;
          while (pclElement->bRead(nullptr, ab, sizeof(ab), &nLu) && nLu != 0 && nTotal <= n) nTotal += nLu;
          if (nTotal > n) __builtin_trap();
          // The same bytes through the stream over the element.
          auto* pclFlux = new CIXVJLElement(pclElement);
          pclFlux->dwAddRef();
          const i64 oTaille = pclElement->oGetSize(nullptr);
          for (i64 o : {i64{0}, oTaille / 2, oTaille - 1, oTaille}) {
            u8 abFlux[64];
            u8 abDirect[64];
            u32 nFlux = 0;
            u32 nDirect = 0;
            const bool bFlux = pclFlux->bRead(o, abFlux, sizeof(abFlux), &nFlux);
            const bool bDirect = pclElement->bRead(nullptr, o, abDirect, sizeof(abDirect), &nDirect);
            if (bFlux != bDirect || nFlux != nDirect || nFlux > sizeof(abFlux)) __builtin_trap();
            if (bFlux && o >= 0 && static_cast<u64>(o) + nFlux > static_cast<u64>(oTaille)) __builtin_trap();
            if (bFlux && std::memcmp(abFlux, abDirect, nFlux) != 0) __builtin_trap();
          }
          tabFlux.push_back(pclFlux);
        }
      }
      cl.pclGetIndex(L"A", nullptr, nullptr);
      cl.pclGetIndex(nullptr, L"x/y.vjw", nullptr);
      CTableauDescComposant t;
      t.bInitialise(cl.clGetBufferComposant(), nullptr);
    }
    cl.Close();
    // Streams still held once the library closed answer within bounds.
    for (IXStream* pclFlux : tabFlux) {
      u8 ab[4];
      u32 nLu = 0;
      if (pclFlux->bRead(0, ab, sizeof(ab), &nLu) && nLu > sizeof(ab)) __builtin_trap();
    }
  }
  for (IXStream* pclFlux : tabFlux) pclFlux->dwRelease();
  pcl->dwRelease();
  return 0;
}
