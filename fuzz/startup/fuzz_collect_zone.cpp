// Writes collector records into any zone: the input is the zone itself
// (its header fields and size come from another process), followed by
// nothing else; the record's texts are fixed, long and short.
// Properties:
// - no byte outside the slot the header designates is written, apart from
//   the used and dropped counters;
// - a record written (1) lies wholly inside the zone after its header and
//   increases the used count by one; a dropped one (2) changes only the
//   dropped count; 0 leaves the zone as it was, but for an abandoned record
//   whose slot (inside the zone) is left all zero;
// - a written record starts with "4" CR LF and ends with the version text
//   and its zero inside the slot.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/FuzzVerifie.h"
#include "vm/startup/CCollecteurTopo.h"

using namespace vj;
using fuzz::Verifie;

namespace {

vj::u32 Lit(const std::vector<vj::u8>& tab, std::size_t n) {
  return tab[n] | tab[n + 1] << 8 | tab[n + 2] << 16 | static_cast<vj::u32>(tab[n + 3]) << 24;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nTaille) {
  if (nTaille < 1) return 0;
  const bool bLong = (pData[0] & 1) != 0;
  std::vector<vj::u8> tabZone(pData + 1, pData + nTaille);
  const std::vector<vj::u8> tabAvant = tabZone;
  CCollecteurTopo::STRecord st;
  st.nType = 3;
  st.sApplication = "App";
  st.sLogin = "user";
  st.sDate = "20260101120000000";
  st.sVersion = "21.0";
  st.sRessource = bLong ? std::string(300, 'r') : "res";
  st.sContexte = "ctx";
  // The vector's own storage: a write past its end is caught.
  vj::u8* pZone = tabZone.empty() ? nullptr : tabZone.data();
  const int n = CCollecteurTopo::s_nEcritRecord(pZone, tabZone.size(), st);
  using namespace zonecollecte;
  if (n == 0) {
    if (tabZone == tabAvant) return 0;
    // An abandoned record: only its slot changed, to zeros.
    Verifie(tabZone.size() >= kTAILLE_ENTETE);
    const std::uint64_t nTailleSlot = Lit(tabAvant, kOFFSET_TAILLE_SLOT);
    const std::uint64_t nDebut =
        Lit(tabAvant, kOFFSET_SLOTS) + static_cast<std::uint64_t>(Lit(tabAvant, kOFFSET_UTILISES)) * nTailleSlot;
    Verifie(nDebut >= kTAILLE_ENTETE && nDebut + nTailleSlot <= tabZone.size());
    for (std::size_t i = 0; i < tabZone.size(); ++i) {
      const bool bSlot = i >= nDebut && i < nDebut + nTailleSlot;
      Verifie(bSlot ? tabZone[i] == 0 : tabZone[i] == tabAvant[i]);
    }
    return 0;
  }
  Verifie(tabZone.size() >= kTAILLE_ENTETE);
  if (n == 2) {
    Verifie(Lit(tabZone, kOFFSET_PERDUS) == Lit(tabAvant, kOFFSET_PERDUS) + 1);
    for (std::size_t i = 0; i < tabZone.size(); ++i) {
      if (i < kOFFSET_PERDUS || i >= kOFFSET_PERDUS + 4) Verifie(tabZone[i] == tabAvant[i]);
    }
    return 0;
  }
  Verifie(n == 1);
  const vj::u32 nUtilises = Lit(tabAvant, kOFFSET_UTILISES);
  Verifie(Lit(tabZone, kOFFSET_UTILISES) == nUtilises + 1);
  const std::uint64_t nTailleSlot = Lit(tabAvant, kOFFSET_TAILLE_SLOT);
  const std::uint64_t nDebut = Lit(tabAvant, kOFFSET_SLOTS) + static_cast<std::uint64_t>(nUtilises) * nTailleSlot;
  Verifie(nDebut >= kTAILLE_ENTETE && nDebut + nTailleSlot <= tabZone.size());
  for (std::size_t i = 0; i < tabZone.size(); ++i) {
    const bool bSlot = i >= nDebut && i < nDebut + nTailleSlot;
    const bool bCompteur = i >= kOFFSET_UTILISES && i < kOFFSET_UTILISES + 4;
    if (!bSlot && !bCompteur) Verifie(tabZone[i] == tabAvant[i]);
  }
  const char* p = reinterpret_cast<const char*>(tabZone.data() + nDebut);
  Verifie(std::memcmp(p, "4\r\n", 3) == 0);
  const std::string sSlot(p, nTailleSlot);
  const std::size_t nVersion = sSlot.find(std::string("\r\n21.0\0", 7));
  Verifie(nVersion != std::string::npos);
  return 0;
}
