// Parses any text (2 bytes a character; the first character, when it is
// below 0x20, cuts the text into a root and a description) as a binding
// description, as a single element path and as a path with object, then
// standardises and renames it. Properties: every split path ends with its
// one terminator (empty name, operator 0) and holds no other empty name;
// operators are 1 to 4; a failed split leaves the path empty; a standard
// form is no longer than its text and its depth is -1 only when empty; a
// renaming with no old prefix gives the name back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzVerifie.h"
#include "vm/objects/CDescriptionLiaison.h"

using namespace vj;
using fuzz::Verifie;

namespace {

void VerifieChemin(const CDescriptionProprieteLiaison::STChemin& st) {
  const int n = st.nGetNbElement();
  Verifie(n >= 1);
  Verifie(st.tabOperateur.size() == st.tabNom.size());
  Verifie(st.tabNom.back().empty() && st.tabOperateur.back() == 0);
  for (int i = 0; i + 1 < n; ++i) {
    Verifie(!st.tabNom[static_cast<std::size_t>(i)].empty());
    const int op = st.tabOperateur[static_cast<std::size_t>(i)];
    Verifie(op >= 1 && op <= 4);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::wstring s;
  for (size_t i = 0; i + 1 < size; i += 2) {
    const wchar_t c = static_cast<wchar_t>(data[i] | (data[i + 1] << 8));
    if (c != 0) s.push_back(c);
  }
  std::wstring sRacine;
  std::wstring sTexte = s;
  if (!s.empty() && s[0] < 0x20 && s[0] != L'\t' && s[0] != L'\r' && s[0] != L'\n') {
    const std::size_t nCoupe = static_cast<std::size_t>(s[0]) % (s.size() + 1);
    sRacine = s.substr(1, nCoupe > 0 ? nCoupe - 1 : 0);
    sTexte = nCoupe < s.size() ? s.substr(nCoupe) : std::wstring();
  }

  CDescriptionLiaison cl;
  const bool bOk = cl.bDeserialise(sRacine.c_str(), sTexte.c_str());
  for (int i = 0; i < cl.nGetNbPropriete(); ++i) {
    VerifieChemin(cl[i].stGetSource());
    VerifieChemin(cl[i].stGetCible());
  }
  if (bOk && sTexte.empty()) Verifie(cl.nGetNbPropriete() == 0);

  CDescriptionProprieteLiaison::STChemin st;
  if (CDescriptionProprieteLiaison::__s_bDecoupeChaine(sTexte.c_str(), st)) {
    VerifieChemin(st);
    std::wstring sObjet;
    CDescriptionProprieteLiaison::STChemin stObjet;
    Verifie(CDescriptionProprieteLiaison::__s_bDecoupeNomProprieteAvecObjet(sTexte.c_str(), sObjet, stObjet));
    VerifieChemin(stObjet);
    Verifie(stObjet.nGetNbElement() == (st.nGetNbElement() > 1 ? st.nGetNbElement() - 1 : 1));
  } else {
    Verifie(st.nGetNbElement() == 0);
  }

  std::wstring sStandard;
  int nProfondeur = 0;
  const int n = CDescriptionLiaison::__s_nStandardiseLiaison(sTexte.c_str(), -1, sStandard, nProfondeur);
  Verifie(n == static_cast<int>(sStandard.size()) && sStandard.size() <= sTexte.size());
  Verifie((nProfondeur == -1) == sTexte.empty());
  Verifie(CDescriptionLiaison::s_RenommeLiaisonSource(sTexte.c_str(), L"", L"x") == sTexte);
  CDescriptionLiaison::s_RenommeLiaisonSource(sTexte.c_str(), sRacine.c_str(), L"Nouveau");
  return 0;
}
