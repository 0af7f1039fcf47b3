// The client/server forms of item values, browse states and saved
// positions, and the local form of a browse state. The first byte picks
// the reader, the peer's capabilities and the reader's flags; the rest is
// the form. Properties: a read ends, sound or refused, never past the
// bytes; a sound read writes back a form that reads again to the same
// bytes, and a position's copy for another context writes those bytes too.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/clientserver/IFoncSupported.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CLastItem.h"
#include "db/items/CRecordedPosition.h"
#include "fuzz/FuzzVerifie.h"
#include "util/buffers/CVJBuffer.h"
#include "util/containers/CHashTableBounce.h"

using namespace vj;
using fuzz::Verifie;

namespace {

class CPairFuzzFormes final : public IFoncSupported {
 public:
  explicit CPairFuzzFormes(u8 by) : m_by(by) {}
  bool bIsFoncSupported(int n) const override {
    return (n == 18 && (m_by & 1) != 0) || (n == 23 && (m_by & 2) != 0);
  }
  const wchar_t* vpszGetPeerComputerName() const override { return L"fuzz"; }

 private:
  u8 m_by;
};

// The bounce table of a copy operation: keyed by address.
class CCopiesFormes final : public CHashTableBounce {
 public:
  CCopiesFormes() : CHashTableBounce(7) {
    SetCmp(&CHashTableBounce::nPtrCompare);
    SetHashVal(&CHashTableBounce::dwPtrHashVal);
  }
};

CVJBuffer* FormesTampon(const uint8_t* p, size_t n) {
  auto* pcl = new CVJBuffer(0, 256);
  if (n != 0) pcl->Set(p, static_cast<unsigned long>(n));
  pcl->Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  return pcl;
}

std::vector<u8> FormesOctets(const CVJBuffer& cl) {
  return std::vector<u8>(cl.pGetBuffer(), cl.pGetBuffer() + cl.dwGetSize());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  fuzz::InstalleAllocateurChaines();
  if (n < 1) return 0;
  const u8 byChoix = pData[0];
  const CPairFuzzFormes clPair(static_cast<u8>(byChoix >> 2));
  // Raw ids: nothing is looked up in a registry.
  const u32 nFlags = CRecordedPosition::kLIT_IDS_BRUTS | ((byChoix & 0x10) != 0 ? CLastItem::kCS_GARDES : 0);
  ++pData;
  --n;
  switch (byChoix & 3) {
    case 0: {  // a position of any kind
      CVJBuffer* pcl = FormesTampon(pData, n);
      CRecordedPosition* pclPos = xpclReadRecordedPositionCS(pcl, &clPair, nFlags);
      Verifie(pcl->dwGetOffset() <= n);
      delete pcl;
      if (pclPos == nullptr) break;
      pclPos->dwAddRef();
      CVJBuffer clEcrit(0, 256);
      Verifie(pclPos->bSerializeCS(&clEcrit, &clPair, nFlags));
      const std::vector<u8> tab = FormesOctets(clEcrit);
      clEcrit.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
      CRecordedPosition* pclRelu = xpclReadRecordedPositionCS(&clEcrit, &clPair, nFlags);
      Verifie(pclRelu != nullptr);
      pclRelu->dwAddRef();
      CVJBuffer clEncore(0, 256);
      Verifie(pclRelu->bSerializeCS(&clEncore, &clPair, nFlags));
      Verifie(FormesOctets(clEncore) == tab);
      pclRelu->dwRelease();
      // A copy for another context keeps the server's ids and writes the
      // same form; each entry is copied once.
      CCopiesFormes clCopies;
      CRecordedPosition* pclCopie = pclPos->vxpclCopyContext(nullptr, &clCopies, nullptr, 0);
      Verifie(pclCopie != nullptr);
      pclCopie->dwAddRef();
      CVJBuffer clCopie(0, 256);
      Verifie(pclCopie->bSerializeCS(&clCopie, &clPair, nFlags));
      Verifie(FormesOctets(clCopie) == tab);
      pclCopie->dwRelease();
      pclPos->dwRelease();
      break;
    }
    case 1: {  // the local form of a browse state
      CVJBuffer* pcl = FormesTampon(pData, n);
      CLastItem clEtat(8);
      const bool b = clEtat.bDeserialize(pcl);
      Verifie(pcl->dwGetOffset() <= n);
      delete pcl;
      if (!b) break;
      CVJBuffer clEcrit(0, 256);
      Verifie(clEtat.bSerialize(&clEcrit));
      const std::vector<u8> tab = FormesOctets(clEcrit);
      clEcrit.Seek(1, CVJBuffer::BUFFER_SEEK_DEBUT);
      CLastItem clRelu(0);
      Verifie(clRelu.bDeserialize(&clEcrit));
      CVJBuffer clEncore(0, 256);
      Verifie(clRelu.bSerialize(&clEncore));
      Verifie(FormesOctets(clEncore) == tab);
      break;
    }
    default: {  // an item value with its browse state
      auto* pclDesc = new CTableDesc();
      CItem* pclItem = pclDesc->pclAddItem(new CItem(L"K", CItem::TYPE_TEXTE, 12));
      pclItem->m_wCle = CItem::kCLE_DOUBLONS;
      CDataAccess clAcces(L"FUZZ", nullptr, nullptr);
      clAcces.SetTableDesc(pclDesc);
      auto* pclDonnee = new CItemData(&clAcces, pclItem);
      pclDonnee->AddRef();
      pclDonnee->xInitLastItem(true);
      CVJBuffer* pcl = FormesTampon(pData, n);
      const bool b = pclDonnee->bDeserialize(pcl, 0);
      Verifie(pcl->dwGetOffset() <= n);
      delete pcl;
      if (b) {
        CVJBuffer clEcrit(0, 256);
        Verifie(pclDonnee->bSerialize(&clEcrit, CItemData::kCS_AVEC_ETAT));
        clEcrit.Seek(1, CVJBuffer::BUFFER_SEEK_DEBUT);
        Verifie(pclDonnee->bDeserialize(&clEcrit, 0));
      }
      pclDonnee->dwRelease();
      break;
    }
  }
  return 0;
}
