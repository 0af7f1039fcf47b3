// What a server answers to a write through one of its views: the list of
// tables whose cached pages go, and the record as the server stored it;
// and the view's new id in the answer to a reconnection.
// The first byte refuses server functions (bit 0: 106, bit 1: 1).
// Properties: a refused list leaves the cursor where it was and the names
// as they were; an accepted one holds no more names than its bytes after
// the count; a record read or refused never reads past its bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "db/clientserver/IFoncSupported.h"
#include "db/clientserver/CSnapShotQBClient.h"
#include "db/clientserver/ListeTablesCS.h"
#include "db/items/CRecordGeneric.h"
#include "fuzz/FuzzVerifie.h"
#include "tests/support/FakeFoncSupported.h"
#include "util/buffers/CSimpleBuffer.h"
#include "util/buffers/CVJBuffer.h"

using namespace vj;
using fuzz::Verifie;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  fuzz::InstalleAllocateurChaines();
  if (n < 1) return 0;
  test::FakeFoncSupported clPeer;
  if ((pData[0] & 1) != 0) clPeer.Refuse(IFoncSupported::kFONC_UNICODE);
  if ((pData[0] & 2) != 0) clPeer.Refuse(1);
  const std::size_t nReste = n - 1;
  CVJBuffer cl;
  if (nReste != 0) cl.SetAll(pData + 1, static_cast<unsigned long>(nReste));
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  std::vector<std::wstring> tab{L"avant"};
  if (listetables::bLitListeTables(&cl, &clPeer, &tab)) {
    Verifie(nReste >= 4 && tab.size() <= nReste - 4);
    Verifie(cl.dwGetOffset() <= nReste);
  } else {
    Verifie(cl.dwGetOffset() == 0);
    Verifie(tab.size() == 1 && tab[0] == L"avant");
  }
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CRecordGeneric clRecord(16, 3);
  const bool bLu = (pData[0] & 2) == 0 ? clRecord.bDeserializeCS(&cl, &clPeer, 0, nullptr)
                                       : clRecord.bDeserialize(&cl, 0);
  Verifie(cl.dwGetOffset() <= nReste);
  if (!bLu) Verifie((pData[0] & 2) != 0 || cl.dwGetOffset() == 0);
  const CSimpleConstBufferConveyor clReponse(pData + 1, nReste);
  u32 nId = 0;
  Verifie(CSnapShotQBClient::s_bLitIdReconnexion(&clReponse, &nId) == (nReste >= 4));
  return 0;
}
