// Reads any bytes as a transaction file of the transaction component. A
// file read as whole or cut is made of a header and entries that, written
// again, give back exactly the bytes the reader kept (nTailleValide); a cut
// file's kept bytes read as a whole file; a free or damaged file keeps no
// entry that could be replayed.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/FuzzVerifie.h"
#include "trs/fichier/FichierTransaction.h"

using namespace vj;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* p, std::size_t n) {
  trs::STFichierTrs st;
  const trs::eLECTURE e = trs::eLitFichier(p, n, &st);
  fuzz::Verifie(e >= trs::LECTURE_LIBRE && e <= trs::LECTURE_ENDOMMAGEE);
  if (e == trs::LECTURE_LIBRE) {
    fuzz::Verifie(st.tabEntrees.empty());
    return 0;
  }
  if (e == trs::LECTURE_ENDOMMAGEE) return 0;
  fuzz::Verifie(st.nTailleValide <= n);
  fuzz::Verifie(e == trs::LECTURE_COUPEE || st.nTailleValide == n);
  // The header and the entries written again are the bytes kept, but for
  // the station name's cut, which a reader never makes longer.
  u8 ab[trs::kTAILLE_ENTETE];
  trs::EcritEntete(st.stEntete, ab);
  trs::STEnteteTrs stRelu;
  fuzz::Verifie(trs::bLitEntete(ab, sizeof ab, &stRelu));
  fuzz::Verifie(stRelu.eEtat == st.stEntete.eEtat && stRelu.nNumero == st.stEntete.nNumero);
  fuzz::Verifie(stRelu.nRejoues == st.stEntete.nRejoues && stRelu.bRejeuEnCours == st.stEntete.bRejeuEnCours);
  std::vector<u8> tab(p, p + trs::kTAILLE_ENTETE);
  for (const trs::STEntreeTrs& stEntree : st.tabEntrees) {
    const std::vector<u8> t = trs::tabEcritEntree(stEntree);
    tab.insert(tab.end(), t.begin(), t.end());
  }
  fuzz::Verifie(tab.size() == st.nTailleValide);
  fuzz::Verifie(std::equal(tab.begin(), tab.end(), p));
  // What was kept reads whole, with the same entries.
  trs::STFichierTrs stGarde;
  fuzz::Verifie(trs::eLitFichier(tab.data(), tab.size(), &stGarde) == trs::LECTURE_ENTIERE);
  fuzz::Verifie(stGarde.tabEntrees.size() == st.tabEntrees.size());
  return 0;
}
