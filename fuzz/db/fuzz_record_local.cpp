// A record of a table of 12 data bytes and 9 stored values read from its
// local serialised form, as a record of a data file (kind 3) or a record
// held in memory (kind 4, which also carries its origin and tag), with the
// memos of its entries in their object forms. Properties: a form whose
// counts do not describe that record, or that runs past the input, is
// refused and leaves the record as it was; a form read without memos is
// written back byte for byte, one with memos reads back from what is
// written and is then written the same way again; each memo is held once.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "db/items/CRecordGeneric.h"
#include "db/items/CRecordQB.h"
#include "fuzz/FuzzVerifie.h"
#include "util/buffers/CVJBuffer.h"

using namespace vj;
using fuzz::Verifie;

namespace {

bool FuzzRecLocalAMemos(const CRecordQB& cl) {
  bool b = false;
  for (u32 i = 0; i < cl.nGetMemoCount(); ++i) {
    const CVJUnknown* pcl = cl.pstGetMemoDefine(i)->pclMemo;
    Verifie(pcl == nullptr || pcl->dwGetRefCount() == 1);
    b = b || pcl != nullptr;
  }
  return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  fuzz::InstalleAllocateurChaines();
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
    if (!FuzzRecLocalAMemos(*pcl)) {
      Verifie(clEcrit.dwGetSize() == nLu);
      Verifie(std::memcmp(clEcrit.pGetBuffer(), pData, static_cast<std::size_t>(clEcrit.dwGetSize())) == 0);
    } else {
      CRecordQB* pclLu = bGenerique ? new CRecordGeneric(12, 9) : new CRecordQB(12, 9, 3);
      pclLu->dwAddRef();
      clEcrit.Seek(1, CVJBuffer::BUFFER_SEEK_DEBUT);
      Verifie(pclLu->bDeserialize(&clEcrit, 0) && clEcrit.dwGetReste() == 0);
      CVJBuffer clBis;
      Verifie(pclLu->bSerialize(&clBis, 0));
      Verifie(clBis.dwGetSize() == clEcrit.dwGetSize() &&
              std::memcmp(clBis.pGetBuffer(), clEcrit.pGetBuffer(), static_cast<std::size_t>(clBis.dwGetSize())) == 0);
      pclLu->dwRelease();
    }
  } else {
    Verifie(pcl->vllGetRecnum() == 77 && pcl->nGetSizeOnDisk() == 22 && pcl->nGetMemoCount() == 0);
    Verifie(pclG == nullptr || (pclG->dwGetTag() == 5 && pclG->vllGetOriginalRecNum() == -1));
  }
  pcl->dwRelease();
  return 0;
}
