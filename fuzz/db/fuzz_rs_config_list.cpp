// The replication configurations a server lists: the reply's body (a u32
// count of parts, each a u32 length and its bytes) whose part 0 begins with
// the count n of configurations and parts 1 to n hold one each, after its
// kind byte. Properties: a count the parts (or the reply's bytes) cannot
// hold is refused before anything is read; an accepted configuration writes
// a form that reads back into the same fields and writes the same bytes
// again.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CKLRSConfig.h"
#include "db/clientserver/CQBClient.h"
#include "db/context/TableauxObjetsKL.h"
#include "fuzz/FuzzVerifie.h"
#include "tests/support/CFakeVM.h"
#include "tests/support/FakeFoncSupported.h"
#include "util/buffers/CVJBuffer.h"

using namespace vj;
using fuzz::Verifie;

namespace {

std::vector<u8> FuzzRsForme(CKLRSConfig* pcl, const IFoncSupported* piPeer) {
  CVJBuffer cl;
  pcl->SerializeCS(piPeer, &cl);
  return std::vector<u8>(cl.pGetBuffer() + 1, cl.pGetBuffer() + cl.dwGetSize());
}

// The machine that makes the configurations' arrays of tables.
CFakeVM& FuzzRsVM() {
  static CFakeVM s_cl;
  return s_cl;
}

bool FuzzRsLit(const std::vector<u8>& tab, const IFoncSupported* piPeer, CKLRSConfig* pcl) {
  CVJBuffer cl;
  cl.Set(tab.data(), static_cast<unsigned long>(tab.size()));
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  return pcl->bDeserializeCS(piPeer, &cl, &FuzzRsVM());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  if (n < 1) return 0;
  // The first byte chooses the peer: with or without UTF-8 texts, the
  // universal-time byte and the server's value.
  const test::FakeFoncSupported clAncien{106, 116, 119};
  const test::FakeFoncSupported clRecent;
  const IFoncSupported* piPeer = (pData[0] & 1) != 0 ? static_cast<const IFoncSupported*>(&clRecent) : &clAncien;
  CVJBuffer clReponse;
  clReponse.Set(pData + 1, static_cast<unsigned long>(n - 1));
  u32 nNombre = 0;
  if (!CQBClient::s_bLitPremier32(clReponse.pGetBuffer(), clReponse.dwGetSize(), &nNombre)) return 0;
  if (!tabobjets::bNombreValide(clReponse, 1, nNombre)) {
    Verifie(static_cast<u64>(nNombre) + 1 > tabobjets::nNombreParties(clReponse) || nNombre > 0x7FFFFFFFu ||
            (static_cast<u64>(nNombre) + 1) * 4 > clReponse.dwGetSize() - 4);
    return 0;
  }
  for (u32 k = 0; k < nNombre; ++k) {
    CVJBuffer clPartie;
    // A part the body does not hold: the list is refused there.
    if (!CCorpsClientServeur::s_bLitPartie(clReponse.pGetBuffer(), clReponse.dwGetSize(), k + 1, &clPartie)) break;
    clPartie.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    u8 byGenre = 0;
    if (!clPartie.Get(&byGenre, 1)) continue;
    CKLRSConfig* pcl = CKLRSConfig::s_pclCreeObjet(nullptr, nullptr);
    if (pcl->bDeserializeCS(piPeer, &clPartie, &FuzzRsVM())) {
      Verifie(!pcl->bPasswordChange());
      const std::vector<u8> tab = FuzzRsForme(pcl, piPeer);
      CKLRSConfig* pclRelu = CKLRSConfig::s_pclCreeObjet(nullptr, nullptr);
      Verifie(FuzzRsLit(tab, piPeer, pclRelu));
      Verifie(pclRelu->nIdentifiant == pcl->nIdentifiant && pclRelu->sServeur == pcl->sServeur &&
              pclRelu->tabGetFichiers(nullptr) == pcl->tabGetFichiers(nullptr) && pclRelu->nValeurServeur == pcl->nValeurServeur);
      Verifie(FuzzRsForme(pclRelu, piPeer) == tab);
      pclRelu->dwRelease();
    }
    pcl->dwRelease();
  }
  return 0;
}
