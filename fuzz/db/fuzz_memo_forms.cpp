// The serialised forms of text and binary memos read from arbitrary bytes
// (after their tag): the first byte picks the kind and the form. A refused
// form answers false; an accepted one written again and read back writes
// the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "db/files/CMemoQBBinary.h"
#include "fuzz/FuzzVerifie.h"
#include "util/errors/CXError.h"

using namespace vj;
using fuzz::Verifie;

namespace {

bool FuzzFormeLit(CMemo& cl, int nForme, CVJBuffer* pcl) {
  if (cl.dwGetKind() == CMemoE::kMEMO_TEXTE) {
    auto& t = static_cast<CMemoQBText&>(cl);
    return nForme == 0 ? t.bDeserialize(pcl, 0) : nForme == 1 ? t.bDeserializeCS(pcl, nullptr, 0) : t.bDeserializeCSOld(pcl, 0);
  }
  auto& b = static_cast<CMemoQBBinary&>(cl);
  return nForme == 0 ? b.bDeserialize(pcl, 0) : nForme == 1 ? b.bDeserializeCS(pcl, nullptr, 0) : b.bDeserializeCSOld(pcl, 0);
}

void FuzzFormeEcrit(const CMemo& cl, int nForme, CVJBuffer* pcl) {
  if (cl.dwGetKind() == CMemoE::kMEMO_TEXTE) {
    const auto& t = static_cast<const CMemoQBText&>(cl);
    nForme == 0 ? t.bSerialize(pcl, 0) : nForme == 1 ? t.bSerializeCS(pcl, nullptr, 0) : t.bSerializeCSOld(pcl, 0);
    return;
  }
  const auto& b = static_cast<const CMemoQBBinary&>(cl);
  nForme == 0 ? b.bSerialize(pcl, 0) : nForme == 1 ? b.bSerializeCS(pcl, nullptr, 0) : b.bSerializeCSOld(pcl, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  fuzz::InstalleAllocateurChaines();
  if (n < 1) return 0;
  const bool bBinaire = (pData[0] & 1) != 0;
  const int nForme = (pData[0] >> 1) % 3;
  CVJBuffer clEntree(0, 100);
  if (n > 1) clEntree.Set(pData + 1, static_cast<unsigned long>(n - 1));
  clEntree.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CMemoQBText clTexte;
  CMemoQBBinary clBin;
  CMemo& cl = bBinaire ? static_cast<CMemo&>(clBin) : static_cast<CMemo&>(clTexte);
  try {
    if (!FuzzFormeLit(cl, nForme, &clEntree)) return 0;
  } catch (const CXError&) {
    return 0;  // a content the allocator refuses
  }
  CVJBuffer clUn(0, 100);
  FuzzFormeEcrit(cl, nForme, &clUn);
  clUn.Seek(1, CVJBuffer::BUFFER_SEEK_DEBUT);
  CMemoQBText clTexte2;
  CMemoQBBinary clBin2;
  CMemo& cl2 = bBinaire ? static_cast<CMemo&>(clBin2) : static_cast<CMemo&>(clTexte2);
  Verifie(FuzzFormeLit(cl2, nForme, &clUn));
  Verifie(clUn.dwGetReste() == 0);
  CVJBuffer clDeux(0, 100);
  FuzzFormeEcrit(cl2, nForme, &clDeux);
  Verifie(clUn.dwGetSize() == clDeux.dwGetSize() &&
          std::memcmp(clUn.pGetBuffer(), clDeux.pGetBuffer(), clUn.dwGetSize()) == 0);
  return 0;
}
