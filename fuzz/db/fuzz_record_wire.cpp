// A record of a table of 12 data bytes and 9 stored values read from its
// client/server form, as a record of a data file (kind 37) or a record held
// in memory (kind 38); the second byte's bit 0 asks for the memo list a
// server sends (0x800), bit 1 drops the memos first (0x400), bit 2 makes the
// table's records 200 data bytes (an image too large to lie in the record's
// object, in a block of its own; seed `valid_disk_record_large`).
// Properties: a form whose counts do not describe that record, or that runs
// past the input, is refused and leaves the record and the cursor as they
// were; a form read without a memo list is written back byte for byte;
// memos read are held once.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "db/items/CRecordGeneric.h"
#include "db/items/CRecordQB.h"
#include "fuzz/FuzzVerifie.h"
#include "tests/support/FakeFoncSupported.h"
#include "util/buffers/CVJBuffer.h"

using namespace vj;
using fuzz::Verifie;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  fuzz::InstalleAllocateurChaines();
  if (n < 2 || (pData[0] != CRecordQB::kGENRE_CS && pData[0] != CRecordGeneric::kGENRE_GENERIQUE_CS)) return 0;
  const bool bGenerique = pData[0] == CRecordGeneric::kGENRE_GENERIQUE_CS;
  u32 nFlags = 0;
  if ((pData[1] & 1) != 0) nFlags |= CRecord::kCS_AVEC_MEMOS;
  if ((pData[1] & 2) != 0) nFlags |= CRecord::kCS_DETRUIT_MEMOS;
  const u32 nDonnees = (pData[1] & 4) != 0 ? 200 : 12;
  // The form is the kind byte and what follows the flag byte.
  CVJBuffer clBuf;
  clBuf << pData[0];
  clBuf.Set(pData + 2, static_cast<unsigned long>(n - 2));
  clBuf.Seek(1, CVJBuffer::BUFFER_SEEK_DEBUT);
  test::FakeFoncSupported clPeer;
  CRecordQB* pcl = bGenerique ? new CRecordGeneric(nDonnees, 9) : new CRecordQB(nDonnees, 9, 3);
  pcl->dwAddRef();
  pcl->m_llNumero = 77;
  auto* pclG = dynamic_cast<CRecordGeneric*>(pcl);
  if (pclG != nullptr) pclG->SetTag(5);
  if (pcl->bDeserializeCS(&clBuf, &clPeer, nFlags, nullptr)) {
    Verifie(pcl->nGetDataSize() == nDonnees && pcl->nGetHeaderSize() == 10 && pcl->nGetSizeOnDisk() == 10 + nDonnees);
    for (u32 i = 0; i < pcl->nGetMemoCount(); ++i) {
      const CVJUnknown* pclMemo = pcl->pstGetMemoDefine(i)->pclMemo;
      Verifie(pclMemo == nullptr || pclMemo->dwGetRefCount() == 1);
    }
    if ((nFlags & CRecord::kCS_AVEC_MEMOS) == 0) {
      const u64 nLu = clBuf.dwGetOffset();
      CVJBuffer clEcrit;
      Verifie(pcl->bSerializeCS(&clEcrit, &clPeer, 0));
      Verifie(clEcrit.dwGetSize() == nLu);
      Verifie(std::memcmp(clEcrit.pGetBuffer(), clBuf.pGetBuffer(), static_cast<std::size_t>(nLu)) == 0);
    }
  } else {
    Verifie(clBuf.dwGetOffset() == 1);
    Verifie(pcl->vllGetRecnum() == 77 && pcl->nGetSizeOnDisk() == 10 + nDonnees && pcl->nGetMemoCount() == 0);
    Verifie(pclG == nullptr || (pclG->dwGetTag() == 5 && pclG->vllGetOriginalRecNum() == -1));
  }
  pcl->dwRelease();
  return 0;
}
