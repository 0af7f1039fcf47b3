// Objects read by their kind byte, in local and client/server forms. The
// first byte picks the reader (bit 0: client/server) and refuses the
// peer's capabilities 18 and 23 (bits 1 and 2); the rest is the object.
// Properties: a read ends inside the bytes and keeps the kind it read; an
// object that does not come back holds nothing; records, browse states and
// item descriptions read written again read back and write the same bytes;
// so do positions of queries (nested to any depth the reader accepts) and
// the client's B-tree browse states.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "db/clientserver/CSerialiseClientServeur.h"
#include "db/items/CItem.h"
#include "db/items/CLastItem.h"
#include "db/items/CRecordGeneric.h"
#include "db/items/CRecordQB.h"
#include "db/items/CRecordedPosition.h"
#include "fuzz/FuzzBuffer.h"
#include "fuzz/FuzzVerifie.h"
#include "tests/support/FakeFoncSupported.h"
#include "util/buffers/CVJBuffer.h"

using namespace vj;
using fuzz::Verifie;

namespace {

std::vector<u8> ObjetsOctets(const CVJBuffer& cl) {
  return std::vector<u8>(cl.pGetBuffer(), cl.pGetBuffer() + cl.dwGetSize());
}

// The object's own form again, when it has one to compare.
bool bObjetsEcrit(const CObjetLu& cl, bool bCS, const IFoncSupported* piPeer, u32 nOptions, CVJBuffer* p) {
  if (CItem* pcl = cl.pclGetItem()) return pcl->bSerialize(p, nOptions);
  CVJUnknown* pclObjet = cl.pclGetObject();
  if (auto* pcl = dynamic_cast<CRecordQB*>(pclObjet)) {
    return bCS ? pcl->bSerializeCS(p, piPeer, nOptions) : pcl->bSerialize(p, nOptions);
  }
  if (auto* pcl = dynamic_cast<CRecordedPosition*>(pclObjet)) return bCS && pcl->bSerializeCS(p, piPeer, nOptions);
  return false;
}

CObjetLu ObjetsLit(CVJBuffer* p, bool bCS, const IFoncSupported* piPeer, u32 nOptions) {
  return bCS ? CSerialiseClientServeur::pclDeserializeObjectCS(p, piPeer, nOptions, nullptr)
             : CSerializeRPC::pclDeserializeObject(p, nOptions);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  fuzz::InstalleAllocateurChaines();
  if (n < 2) return 0;
  const bool bCS = (pData[0] & 1) != 0;
  test::FakeFoncSupported clPeer;
  if ((pData[0] & 2) != 0) clPeer.Refuse(CRecordedPosition::kFONC_POSITION_VALIDE);
  if ((pData[0] & 4) != 0) clPeer.Refuse(CLastItemKeyBTree::kFONC_NUMERO_CLE);
  // Raw ids: nothing is looked up in a registry.
  const u32 nOptions = CRecordedPosition::kLIT_IDS_BRUTS;
  ++pData;
  --n;
  CVJBuffer clLu;
  fuzz::RemplitBuffer(clLu, pData, n, false, 0);
  CObjetLu cl = ObjetsLit(&clLu, bCS, &clPeer, nOptions);
  Verifie(clLu.dwGetOffset() <= n);
  Verifie(cl.byGetGenre() == pData[0]);
  if (cl.bVide()) return 0;
  CVJBuffer clEcrit(0, 256);
  if (!bObjetsEcrit(cl, bCS, &clPeer, nOptions, &clEcrit)) return 0;
  const std::vector<u8> tab = ObjetsOctets(clEcrit);
  clEcrit.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CObjetLu clRelu = ObjetsLit(&clEcrit, bCS, &clPeer, nOptions);
  Verifie(!clRelu.bVide() && clEcrit.dwGetReste() == 0);
  CVJBuffer clEncore(0, 256);
  Verifie(bObjetsEcrit(clRelu, bCS, &clPeer, nOptions, &clEncore));
  Verifie(ObjetsOctets(clEncore) == tab);
  return 0;
}
