// A table description read from its client/server form, after its tag, with
// its types section (the machine's own lists of types load it). The first
// byte refuses capabilities of the peer (bit i the i-th of 11, 13, 27, 30,
// 106, 117, 124 and 130); the second chooses the options (bit 0 the real
// kind, bit 1 no names) and bit 2 refuses the full-text binaries (120);
// its bit 3 also uses the description on a record of its layout: every
// element's used size, every key's bytes, a value from text and a value
// cast to each item, made or refused, never past the record.
// Properties: a refused form fills the error; an accepted one holds the
// items, keys and memo items its counts state, full-text indexes on its
// own items with one filter a kind, is written again (or refused as the
// peer's, 71050, 72354, 73234, or 73506 to 73508 for full-text lists the
// peer cannot take), reads back (unless an indexed item's name cannot be
// told apart in the index's item list), and is then written the same way
// twice.
#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <new>
#include <set>
#include <vector>

#include "db/items/CRecordQB.h"
#include "db/module/CXErrorModule7.h"
#include "db/tables/CTableDesc.h"
#include "fuzz/FuzzVerifie.h"
#include "include/IGlobalFactory.h"
#include "tests/support/FakeFoncSupported.h"
#include "util/any/CAny.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"
#include "util/errors/ModuleInfo.h"
#include "vm/classes/CManagerTypeExterne.h"

using namespace vj;
using fuzz::Verifie;

namespace {

constexpr int kFUZZ_TDESC_CAPACITES[] = {11, 13, 27, 30, 106, 117, 124, 130};

class CFuzzTDescFabrique final : public IGlobalFactory {
 public:
  int vnGetVersionIGlobalFactory() override { return 3; }
  IKLObjetComposante* vpiAssocieObjetComposante(IObjetComposante*) override { return nullptr; }
  bool vbRemplitErreur(CXError*, int, int, int) override { return false; }
  IEnumerationCombinaisonManager* vpiAlloueEnumerationCombinaisonManager() override {
    return new CManagerTypeExterne();
  }
};

CFuzzTDescFabrique gclFuzzTDescFabrique;

bool FuzzTDescLit(CTableDesc* pcl, const u8* p, std::size_t n, const IFoncSupported* pi, u32 nOptions) {
  CVJBuffer cl;
  cl.SetAll(p, static_cast<unsigned long>(n));
  _CXErrorModule7 e;
  const bool b = pcl->bDeserializeCS(&cl, pi, nOptions, nullptr, &e);
  if (!b) Verifie(e.nGetUserErrorCode() != 0);
  return b;
}

// Written without its tag; false when the peer cannot take it.
bool FuzzTDescEcrit(const CTableDesc& cl, const IFoncSupported* pi, u32 nOptions, std::vector<u8>* ptab) {
  CVJBuffer clBuf;
  _CXErrorModule7 e;
  if (!cl.bSerializeCS(&clBuf, pi, nOptions, &e)) {
    const unsigned int n = e.nGetUserErrorCode();
    Verifie(n == 71050 || n == 72354 || n == 73234 || (n >= 73506 && n <= 73508));
    return false;
  }
  Verifie(clBuf.dwGetSize() >= 1 && clBuf.pGetBuffer()[0] == CTableDesc::kTAG_CS);
  ptab->assign(clBuf.pGetBuffer() + 1, clBuf.pGetBuffer() + clBuf.dwGetSize());
  return true;
}

// A record of the description's layout, its items' values read from it and
// its keys made from it: each answers or is refused by an error.
void FuzzTDescUtilise(CTableDesc* pcl) {
  auto* pclRecord = new CRecordQB(pcl->nGetDiskRecordSize(), static_cast<u32>(pcl->nGetNumItemPhysicallyInFic()),
                                  static_cast<u32>(pcl->nGetNumKeys()));
  pclRecord->dwAddRef();
  for (CItem* pclItem : pcl->tabGetItems()) {
    try {
      const u32 nMax = pclItem->bComposedKey() ? pclItem->nGetTotalSize() : pclItem->nGetItemSize();
      for (int i = 0; i < static_cast<int>(pclItem->nGetDimension()); ++i)
        Verifie(pclItem->nGetValueSize(pclRecord, i) <= nMax);
      if (pclItem->bIsKey()) (void)pclRecord->vxpGetKeyValueEx(-1, nullptr, pclItem);
      // A value from text written into it, and a value cast to it.
      wchar_t szTexte[] = L"12,5";
      pclItem->xSetValueFromString(1252, pclRecord, szTexte, 0);
      CAny clValeur;
      clValeur.__SetType(16);
      clValeur.pclGetKind()->SetValue(L"12", 2 * sizeof(wchar_t));
      clValeur.SetNull(false);
      const void* pData = nullptr;
      unsigned nTaille = 0;
      pclItem->xGetPtrAndSizeWithCast(&pData, &nTaille, &clValeur, nullptr, nullptr, 0);
    } catch (const CXError&) {
    } catch (const std::bad_alloc&) {
    }
  }
  pclRecord->dwRelease();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nTaille) {
  if (nTaille < 2) return 0;
  CInformationDLL::ms_piGlobalFactory = &gclFuzzTDescFabrique;
  test::FakeFoncSupported clPeer;
  for (int i = 0; i < 8; ++i)
    if ((pData[0] & (1u << i)) != 0) clPeer.Refuse(kFUZZ_TDESC_CAPACITES[i]);
  u32 nOptions = 0;
  if ((pData[1] & 1) != 0) nOptions |= CTableDesc::kCS_GENRE_REEL;
  if ((pData[1] & 2) != 0) nOptions |= CTableDesc::kCS_SANS_NOMS;
  if ((pData[1] & 4) != 0) clPeer.Refuse(120);
  const bool bUtilise = (pData[1] & 8) != 0;
  auto* pcl = new CTableDesc();
  pcl->dwAddRef();
  if (FuzzTDescLit(pcl, pData + 2, nTaille - 2, &clPeer, nOptions)) {
    int nCles = 0;
    int nMemos = 0;
    for (const CItem* pclItem : pcl->tabGetItems()) {
      nCles += pclItem->bIsKey() ? 1 : 0;
      nMemos += pclItem->bMemo() ? 1 : 0;
    }
    Verifie(pcl->nGetKeyListSize() == nCles && pcl->nGetMemoListSize() == nMemos);
    if (bUtilise) FuzzTDescUtilise(pcl);
    // Names with "+" or empty ones do not come back through an item list.
    bool bNomsSurs = true;
    for (int i = 0; i < pcl->nGetNumFTIndex(); ++i) {
      const CFTDesc* pclFT = pcl->pclGetFTIndex(i);
      std::set<u32> tabGenres;
      for (const CFTDesc::STFiltre& st : pclFT->m_tabFiltres) Verifie(tabGenres.insert(st.nGenre).second);
      for (u32 n : pclFT->m_tabItems) {
        Verifie(n < static_cast<u32>(pcl->nGetNumItems()));
        const wchar_t* psz = pcl->pclGetItem(static_cast<int>(n))->pszGetName();
        if (psz[0] == 0 || std::wcschr(psz, L'+') != nullptr) bNomsSurs = false;
      }
    }
    std::vector<u8> tab;
    if (bNomsSurs && FuzzTDescEcrit(*pcl, &clPeer, nOptions, &tab)) {
      CTableDesc clRelu;
      Verifie(FuzzTDescLit(&clRelu, tab.data(), tab.size(), &clPeer, nOptions));
      Verifie(clRelu.nGetNumItems() == pcl->nGetNumItems());
      std::vector<u8> tab2;
      Verifie(FuzzTDescEcrit(clRelu, &clPeer, nOptions, &tab2));
      CTableDesc clTroisieme;
      Verifie(FuzzTDescLit(&clTroisieme, tab2.data(), tab2.size(), &clPeer, nOptions));
      std::vector<u8> tab3;
      Verifie(FuzzTDescEcrit(clTroisieme, &clPeer, nOptions, &tab3));
      Verifie(tab3 == tab2);
    }
  }
  pcl->dwRelease();
  CInformationDLL::ms_piGlobalFactory = nullptr;
  return 0;
}
