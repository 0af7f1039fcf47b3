// The reply of a stored procedure run on the server
// (procserveur::bLitReponse): the first input byte gives the number of
// parameters (0 to 63), the rest is the reply's body (a u32 count of parts,
// each a u32 length and its bytes) whose part 0 holds the presence bitmap,
// the result and the parameters' new values. Properties: a refused reply
// leaves the answer untouched; an accepted one names each parameter at most
// once, in increasing order and below the count; written again in the same
// form it is accepted again with the same parameters and writes the same
// bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "db/clientserver/ProcedureServeur.h"
#include "fuzz/FuzzVerifie.h"
#include "tests/support/FakeFoncSupported.h"
#include "util/any/CAny.h"

using namespace vj;
using fuzz::Verifie;

namespace {

void FuzzPrVerifieForme(const procserveur::STReponse& st, u32 nParametres) {
  u32 nPrecedent = 0;
  bool bPremier = true;
  for (const auto& pr : st.tabNouvelles) {
    Verifie(pr.first < nParametres);
    Verifie(bPremier || pr.first > nPrecedent);
    nPrecedent = pr.first;
    bPremier = false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  fuzz::InstalleAllocateurChaines();
  if (n < 1) return 0;
  const u32 nParametres = pData[0] & 0x3F;
  const test::FakeFoncSupported clPeer;
  procserveur::STReponse st;
  st.tabNouvelles.emplace_back(99u, CAny());
  if (!procserveur::bLitReponse(&clPeer, pData + 1, n - 1, nParametres, &st)) {
    Verifie(st.tabNouvelles.size() == 1 && st.tabNouvelles[0].first == 99u && !st.bResultat);
    return 0;
  }
  FuzzPrVerifieForme(st, nParametres);
  const std::vector<u8> tab = procserveur::tabEcritReponse(&clPeer, nParametres, st);
  procserveur::STReponse stRelu;
  Verifie(procserveur::bLitReponse(&clPeer, tab.data(), tab.size(), nParametres, &stRelu));
  Verifie(stRelu.bResultat == st.bResultat && stRelu.tabNouvelles.size() == st.tabNouvelles.size());
  for (std::size_t i = 0; i < st.tabNouvelles.size(); ++i)
    Verifie(stRelu.tabNouvelles[i].first == st.tabNouvelles[i].first);
  Verifie(procserveur::tabEcritReponse(&clPeer, nParametres, stRelu) == tab);
  return 0;
}
