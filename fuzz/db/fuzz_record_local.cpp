// A record of a table of 12 data bytes and 9 stored values read from its
// local serialised form, as a record of a data file (kind 3) or a record
// held in memory (kind 4, which also carries its origin and tag). Properties: a form whose counts do not describe
// that record, or that runs past the input, is refused and leaves the
// record as it was; a form read is written back byte for byte.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "db/items/CRecordGeneric.h"
#include "db/items/CRecordQB.h"
#include "fuzz/FuzzVerifie.h"
#include "util/buffers/CVJBuffer.h"

using namespace vj;
using fuzz::Verifie;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  if (n < 1 || (pData[0] != CRecordQB::kGENRE_LOCAL && pData[0] != CRecordGeneric::kGENRE_GENERIQUE)) return 0;
  const bool bGenerique = pData[0] == CRecordGeneric::kGENRE_GENERIQUE;
  CVJBuffer clBuf;
  clBuf.SetAll(pData, static_cast<unsigned long>(n));
  clBuf.Seek(1, CVJBuffer::BUFFER_SEEK_DEBUT);
  CRecordQB* pcl = bGenerique ? new CRecordGeneric(12, 9) : new CRecordQB(12, 9, 3);
  pcl->dwAddRef();
  pcl->m_llNumero = 77;
  auto* pclG = dynamic_cast<CRecordGeneric*>(pcl);
  if (pclG != nullptr) pclG->SetTag(5);
  if (pcl->bDeserialize(&clBuf, 0)) {
    Verifie(pcl->nGetDataSize() == 12 && pcl->nGetHeaderSize() == 10 && pcl->nGetSizeOnDisk() == 22);
    const u64 nLu = clBuf.dwGetOffset();
    CVJBuffer clEcrit;
    Verifie(pcl->bSerialize(&clEcrit, 0));
    Verifie(clEcrit.dwGetSize() == nLu);
    Verifie(std::memcmp(clEcrit.pGetBuffer(), pData, static_cast<std::size_t>(clEcrit.dwGetSize())) == 0);
  } else {
    Verifie(pcl->vllGetRecnum() == 77 && pcl->nGetSizeOnDisk() == 22 && pcl->nGetMemoCount() == 0);
    Verifie(pclG == nullptr || (pclG->dwGetTag() == 5 && pclG->vllGetOriginalRecNum() == -1));
  }
  pcl->dwRelease();
  return 0;
}
