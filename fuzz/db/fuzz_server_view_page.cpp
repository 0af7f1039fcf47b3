// What a server sends for a view it builds: the creation reply's routing,
// source description and state parts, the execution reply, and pushed pages. The first byte
// refuses server functions (bit 0: 1, bit 1: 3, bit 2: 106, bit 3: 127) and
// bit 4 sends the rest to the page sorter as call data instead of reading
// it as one page body.
// Properties: a refused state part or source description leaves the cursor
// where it was (an accepted description is a whole one, released here); an
// accepted routing part takes its 12 bytes and sizes a routing area no
// larger than a frame, a refused one leaves the cursor; a page never appends more
// lines than its header counts nor more than its bytes can hold, and stops
// at once when the view is stopped; the sorter hands pages over in number
// order, each of the view's generation, and holds none it handed over.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CTrameSorter.h"
#include "db/clientserver/IFoncSupported.h"
#include "db/clientserver/TrameClientServeur.h"
#include "db/clientserver/VueServeurFormats.h"
#include "db/items/CRecordGeneric.h"
#include "db/tables/CTableDesc.h"
#include "fuzz/FuzzVerifie.h"
#include "tests/support/FakeFoncSupported.h"
#include "util/buffers/CVJBuffer.h"

using namespace vj;
using fuzz::Verifie;

namespace {

class CFuzzDestination final : public vueserveur::IDestinationPage {
 public:
  CRecord* vpclGetLigneMemo(u32 nId) override { return (nId & 1) != 0 ? &m_clMemo : nullptr; }
  void vxAjouteLigne(CRecord* pcl) override {
    Verifie(pcl != nullptr);
    Verifie(!m_bArret);
    if (++m_nLignes == 3) m_bArret = true;
  }
  bool vbArret() const override { return m_bArret; }
  CRecordGeneric m_clMemo{16, 3};
  u64 m_nLignes = 0;
  bool m_bArret = false;
};

class CFuzzVue final : public CTrameSorter::IVue {
 public:
  u8 vbyGetGeneration() const override { return 2; }
  bool vbArret() const override { return false; }
  bool vxbTraitePage(const u8* pby, std::size_t n) override {
    u32 nPage = 0;
    u8 byGeneration = 0;
    Verifie(vueserveur::bLitNumeroPage(pby, n, &nPage, &byGeneration));
    Verifie(byGeneration == 2);
    Verifie(nPage == m_nSuivante);
    ++m_nSuivante;
    return (nPage & 7) != 0;
  }
  u32 m_nSuivante = 1;
};

void LitParties(const u8* p, std::size_t n, const IFoncSupported& clPeer) {
  CVJBuffer cl;
  if (n != 0) cl.SetAll(p, static_cast<unsigned long>(n));
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  vueserveur::STRoutage stR;
  if (vueserveur::bLitRoutage(&cl, &stR))
    Verifie(cl.dwGetOffset() == vueserveur::kTAILLE_ROUTAGE && stR.nTaille <= trame::kTAILLE_MAX);
  else
    Verifie(cl.dwGetOffset() == 0);
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  vueserveur::STEtatApresCreation stE;
  if (!vueserveur::bLitEtatApresCreation(&cl, &clPeer, &stE))
    Verifie(cl.dwGetOffset() == 0);
  else
    Verifie(cl.dwGetOffset() <= n && (stE.byCle != 0 || stE.sTri.empty()));
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  if (CTableDesc* pclDesc = vueserveur::pclLitDescriptionSource(&cl, &clPeer)) {
    Verifie(cl.dwGetOffset() <= n);
    pclDesc->dwRelease();
  } else {
    Verifie(cl.dwGetOffset() == 0);
  }
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  vueserveur::STExecution stX;
  (void)vueserveur::bLitExecution(&cl, &stX);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  fuzz::InstalleAllocateurChaines();
  if (n < 1) return 0;
  test::FakeFoncSupported clPeer;
  const int anFonctions[] = {vueserveur::kFONC_PAGE_NOUVELLE, vueserveur::kFONC_MEMOS_PAGE,
                             IFoncSupported::kFONC_UNICODE, vueserveur::kFONC_SQL_VUE};
  for (int k = 0; k < 4; ++k)
    if ((pData[0] & (1 << k)) != 0) clPeer.Refuse(anFonctions[k]);
  const u8* p = pData + 1;
  const std::size_t nReste = n - 1;
  LitParties(p, nReste, clPeer);
  if ((pData[0] & 0x10) == 0) {
    CRecordGeneric clPage(16, 3);
    CFuzzDestination clDest;
    vueserveur::STEntetePage st;
    (void)vueserveur::xbLitPage(p, nReste, &clPeer, &clPage, &clDest, &st);
    Verifie(clDest.m_nLignes <= st.nLignes && clDest.m_nLignes <= 3);
    Verifie(clDest.m_nLignes * 2 <= nReste);
    return 0;
  }
  // Call data one after the other, each a u16 length and its bytes.
  CFuzzVue clVue;
  CTrameSorter clSorter;
  clSorter.SetVue(&clVue);
  std::size_t i = 0;
  bool bFin = false;
  while (i + 2 <= nReste && !bFin) {
    const std::size_t nLongueur = static_cast<std::size_t>(p[i] | (p[i + 1] << 8));
    i += 2;
    const std::size_t nPris = nLongueur < nReste - i ? nLongueur : nReste - i;
    (void)clSorter.AddTrame(p + i, nPris);
    i += nPris;
    const std::size_t nAvant = clSorter.nGetNbTrames();
    clSorter.Post();  // never waits
    bFin = !clSorter.bProcess();
    Verifie(clSorter.nGetNbTrames() <= nAvant);
    Verifie(clSorter.nGetAttendue() == clVue.m_nSuivante);
  }
  return 0;
}
