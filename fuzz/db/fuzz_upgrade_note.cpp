// The note a structure upgrade keeps in its mark while it exchanges the
// old and the new files. Properties: an accepted note has at most its
// count of parts, each with non-empty paths and identities that agree with
// its kind; only a note with its end line may have begun; the note written
// back from what was read reads the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "db/table/CNoteEchange.h"
#include "fuzz/FuzzVerifie.h"

using namespace vj;
using fuzz::Verifie;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  const std::string s(reinterpret_cast<const char*>(pData), n);
  CNoteEchange::STContenu st;
  if (!CNoteEchange::bLit(s, &st)) return 0;
  Verifie(st.tabParties.size() <= CNoteEchange::kPARTIES_MAX);
  Verifie(st.bGenre || st.tabParties.empty());
  for (const CNoteEchange::STPartie& p : st.tabParties) {
    Verifie(!p.sAncien.empty() && !p.sNouveau.empty());
    Verifie(p.sAncien.find(L'\t') == std::wstring::npos && p.sNouveau.find(L'\t') == std::wstring::npos);
    if (p.eGenre == CNoteEchange::GENRE_ECHANGE) Verifie(p.nInodeAncien != 0 && p.nInodeNouveau != 0);
    if (p.eGenre == CNoteEchange::GENRE_VERS_ANCIEN) Verifie(p.nInodeAncien == 0 && p.nInodeNouveau != 0);
    if (p.eGenre == CNoteEchange::GENRE_VERS_NOUVEAU) Verifie(p.nInodeAncien != 0 && p.nInodeNouveau == 0);
  }
  if (!st.bFin) return 0;
  CNoteEchange::STContenu stRelu;
  Verifie(CNoteEchange::bLit(CNoteEchange::sEcrit(st.tabParties, st.sApres), &stRelu));
  Verifie(stRelu.bFin && stRelu.sApres == st.sApres && stRelu.tabParties.size() == st.tabParties.size());
  for (std::size_t i = 0; i < st.tabParties.size(); ++i) {
    const CNoteEchange::STPartie& a = st.tabParties[i];
    const CNoteEchange::STPartie& b = stRelu.tabParties[i];
    Verifie(a.eGenre == b.eGenre && a.nPeripheriqueAncien == b.nPeripheriqueAncien &&
            a.nInodeAncien == b.nInodeAncien && a.nPeripheriqueNouveau == b.nPeripheriqueNouveau &&
            a.nInodeNouveau == b.nInodeNouveau && a.sAncien == b.sAncien && a.sNouveau == b.sNouveau);
  }
  return 0;
}
