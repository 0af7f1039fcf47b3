// The client/server forms of the saved positions of queries (a selection's
// 28, a cartesian product's 27, a union's 29), nested in each other and
// around the positions of tables, read by the engine's position reader.
// The first byte gives the peer's capabilities (bits 2 and 3) and the
// reader's flags (bit 4); the rest is the form. Properties: a read ends,
// sound or refused, never past the bytes; what is accepted nests no deeper
// than the reader's bound, is written back as a form that reads again to
// the same nesting and the same bytes, and lets go of every nested
// position once (the leak checker sees the rest); its copy for another
// context writes the same bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "db/clientserver/IFoncSupported.h"
#include "db/items/CLastItem.h"
#include "db/items/CRecordedPosition.h"
#include "db/query/CRecordedPositionQuery.h"
#include "fuzz/FuzzVerifie.h"
#include "util/buffers/CVJBuffer.h"
#include "util/containers/CHashTableBounce.h"

using namespace vj;
using fuzz::Verifie;

namespace {

class CPairFuzzPositions final : public IFoncSupported {
 public:
  explicit CPairFuzzPositions(u8 by) : m_by(by) {}
  bool bIsFoncSupported(int n) const override {
    return (n == 18 && (m_by & 1) != 0) || (n == 23 && (m_by & 2) != 0);
  }
  const wchar_t* vpszGetPeerComputerName() const override { return L"fuzz"; }

 private:
  u8 m_by;
};

class CCopiesPositions final : public CHashTableBounce {
 public:
  CCopiesPositions() : CHashTableBounce(7) {
    SetCmp(&CHashTableBounce::nPtrCompare);
    SetHashVal(&CHashTableBounce::dwPtrHashVal);
  }
};

// The depth of the query positions nested in a position (1: itself), and
// their kinds in depth-first order.
int PositionsProfondeur(const CRecordedPosition* pcl, std::vector<int>* ptabKinds) {
  if (pcl == nullptr) {
    ptabKinds->push_back(-1);
    return 0;
  }
  ptabKinds->push_back(pcl->veGetType());
  const auto* pclNiche = dynamic_cast<const CRecordedPositionNested*>(pcl);
  if (pclNiche == nullptr) return 1;
  const int nNiches = dynamic_cast<const CRecordedPositionCartesian*>(pcl) != nullptr ? 2 : 1;
  int n = 0;
  for (int i = 0; i < nNiches; ++i) {
    const int nFils = PositionsProfondeur(pclNiche->pclGetNested(i), ptabKinds);
    if (nFils > n) n = nFils;
  }
  if (const auto* pclU = dynamic_cast<const CRecordedPositionUnion*>(pcl)) ptabKinds->push_back(static_cast<int>(pclU->nGetMemberIndex() & 0xFFFF));
  return n + 1;
}

std::vector<u8> PositionsOctets(const CVJBuffer& cl) {
  return std::vector<u8>(cl.pGetBuffer(), cl.pGetBuffer() + cl.dwGetSize());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  fuzz::InstalleAllocateurChaines();
  if (n < 1) return 0;
  const u8 byChoix = pData[0];
  const CPairFuzzPositions clPair(static_cast<u8>(byChoix >> 2));
  const u32 nFlags = CRecordedPosition::kLIT_IDS_BRUTS | ((byChoix & 0x10) != 0 ? CLastItem::kCS_GARDES : 0);
  CVJBuffer clLu(0, 256);
  if (n > 1) clLu.Set(pData + 1, static_cast<unsigned long>(n - 1));
  clLu.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CRecordedPosition* pclPos = xpclReadRecordedPositionCS(&clLu, &clPair, nFlags);
  Verifie(clLu.dwGetOffset() <= n - 1);
  if (pclPos == nullptr) return 0;
  pclPos->dwAddRef();
  std::vector<int> tabKinds;
  Verifie(PositionsProfondeur(pclPos, &tabKinds) <= kPROFONDEUR_MAX_POSITIONS_CS);

  CVJBuffer clEcrit(0, 256);
  Verifie(pclPos->bSerializeCS(&clEcrit, &clPair, nFlags));
  const std::vector<u8> tab = PositionsOctets(clEcrit);
  clEcrit.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CRecordedPosition* pclRelu = xpclReadRecordedPositionCS(&clEcrit, &clPair, nFlags);
  Verifie(pclRelu != nullptr);
  Verifie(clEcrit.dwGetReste() == 0);
  pclRelu->dwAddRef();
  std::vector<int> tabKindsRelus;
  (void)PositionsProfondeur(pclRelu, &tabKindsRelus);
  Verifie(tabKindsRelus == tabKinds);
  CVJBuffer clEncore(0, 256);
  Verifie(pclRelu->bSerializeCS(&clEncore, &clPair, nFlags));
  Verifie(PositionsOctets(clEncore) == tab);
  pclRelu->dwRelease();

  CCopiesPositions clCopies;
  CRecordedPosition* pclCopie = pclPos->vxpclCopyContext(nullptr, &clCopies, nullptr, 0);
  Verifie(pclCopie != nullptr);
  pclCopie->dwAddRef();
  CVJBuffer clCopie(0, 256);
  Verifie(pclCopie->bSerializeCS(&clCopie, &clPair, nFlags));
  Verifie(PositionsOctets(clCopie) == tab);
  pclCopie->dwRelease();
  pclPos->dwRelease();
  return 0;
}
