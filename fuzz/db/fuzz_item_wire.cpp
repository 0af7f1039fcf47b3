// An item description read from its client/server form (to a peer whose
// capabilities the second byte refuses, bit i refusing the i-th of 9, 13,
// 25, 32, 33, 106, 109 and 126; the third byte's bit 0 asks for the reduced
// form, bit 1 gives the machine's own list of types, holding an enumeration
// and a combination) or
// from its object form (first byte 23). Properties: a refused form
// leaves the item and the cursor as they were; an accepted one is written
// again (or refused as the peer's, 72354 or 73234), reads back, and is then
// written the same way twice.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "db/items/CItem.h"
#include "fuzz/FuzzVerifie.h"
#include "tests/support/FakeFoncSupported.h"
#include "include/IEnumerationVM.h"
#include "tests/support/TypesMachine.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"

using namespace vj;
using fuzz::Verifie;

namespace {

constexpr int kFUZZ_ITEM_CAPACITES[] = {9, 13, 25, 32, 33, 106, 109, 126};

// Writes the item in the chosen form, without its marker or kind byte;
// false when the peer cannot take it.
bool FuzzItemEcrit(const CItem& cl, bool bObjet, const IFoncSupported* pi, u32 nOptions,
                   IEnumerationCombinaisonManager* piListe, std::vector<u8>* ptab) {
  CVJBuffer clBuf;
  if (bObjet) {
    Verifie(cl.bSerialize(&clBuf, 0));
  } else {
    try {
      cl.SerializeCS(&clBuf, pi, nOptions, piListe);
    } catch (const CXError& e) {
      Verifie(e.nGetUserErrorCode() == 72354 || e.nGetUserErrorCode() == 73234 || e.nGetUserErrorCode() == 71050);
      return false;
    }
  }
  const auto* p = static_cast<const u8*>(clBuf.pGetBuffer());
  Verifie(clBuf.dwGetSize() >= 1);
  ptab->assign(p + 1, p + clBuf.dwGetSize());
  return true;
}

bool FuzzItemLit(CItem* pcl, const std::vector<u8>& tab, bool bObjet, const IFoncSupported* pi, u32 nOptions,
                 IEnumerationCombinaisonManager* piListe) {
  CVJBuffer clBuf;
  clBuf.SetAll(tab.data(), static_cast<unsigned long>(tab.size()));
  const bool b = bObjet ? pcl->bDeserialize(&clBuf, 0) : pcl->bDeserializeCS(&clBuf, pi, nOptions, piListe);
  if (!b) Verifie(clBuf.dwGetOffset() == 0);
  return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  fuzz::InstalleAllocateurChaines();
  if (n < 3) return 0;
  const bool bObjet = pData[0] == CItem::kGENRE_OBJET;
  test::FakeFoncSupported clPeer;
  for (int i = 0; i < 8; ++i)
    if ((pData[1] & (1 << i)) != 0) clPeer.Refuse(kFUZZ_ITEM_CAPACITES[i]);
  const u32 nOptions = (pData[2] & 1) != 0 ? CItem::kOPT_FORME_REDUITE : 0;
  test::CListeTypesMachine clListe;
  Verifie(clListe.bChargee());
  IEnumerationVM* piEnumeration = clListe.pi()->vpiGetEnumeration(0);
  Verifie(piEnumeration != nullptr);
  const int nRefAvant = test::nReferences(piEnumeration);
  IEnumerationCombinaisonManager* piListe = (pData[2] & 2) != 0 ? clListe.pi() : nullptr;
  const std::vector<u8> tab(pData + 3, pData + n);
  auto* pcl = new CItem(L"AVANT", 4, 4);
  pcl->AddRef();
  if (!FuzzItemLit(pcl, tab, bObjet, &clPeer, nOptions, piListe)) {
    Verifie(pcl->m_sNom == L"AVANT" && pcl->m_nTaille == 4 && pcl->m_nType == 4);
  } else {
    Verifie(pcl->m_nDimension >= 1 && pcl->m_tabComposantes.size() <= tab.size());
    std::vector<u8> tabEcrit;
    if (FuzzItemEcrit(*pcl, bObjet, &clPeer, nOptions, piListe, &tabEcrit)) {
      auto* pclLu = new CItem();
      pclLu->AddRef();
      Verifie(FuzzItemLit(pclLu, tabEcrit, bObjet, &clPeer, nOptions, piListe));
      std::vector<u8> tabBis;
      Verifie(FuzzItemEcrit(*pclLu, bObjet, &clPeer, nOptions, piListe, &tabBis));
      Verifie(tabBis == tabEcrit);
      pclLu->dwRelease();
    }
  }
  pcl->dwRelease();
  // Every reference the items took on the enumeration is given back.
  Verifie(test::nReferences(piEnumeration) == nRefAvant);
  piEnumeration->vRelease();
  return 0;
}
