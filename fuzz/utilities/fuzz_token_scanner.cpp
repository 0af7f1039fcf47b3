// Scans any text (2 bytes a character) for tokens in every content kind,
// with and without points, for identifiers around every position and for
// an ellipsis. Properties: a token's end lies between its start and the
// text's end; no token means the end is the start, or the text's end for an
// unclosed quote; an identifier found lies inside the text, begins with a
// beginning character and holds only continuing ones and the extra
// characters allowed.
#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <vector>

#include "fuzz/FuzzVerifie.h"
#include "vm/utilities/CaracteresIdentifiant.h"

using namespace vj;
using fuzz::Verifie;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<wchar_t> tab;
  for (size_t i = 0; i + 1 < size; i += 2) {
    const wchar_t c = static_cast<wchar_t>(data[i] | (data[i + 1] << 8));
    if (c != 0) tab.push_back(c);
  }
  tab.push_back(0);
  const wchar_t* psz = tab.data();
  const int nTexte = static_cast<int>(tab.size()) - 1;
  for (const TypeContenuChaine::Type e : {TypeContenuChaine::MOTS, TypeContenuChaine::CODE,
                                          TypeContenuChaine::MOT_CHIFFRE}) {
    for (const bool bPoints : {false, true}) {
      const wchar_t* p = psz;
      while (*p != 0) {
        TokenKelvish::Type eType = TokenKelvish::MOT;
        const wchar_t* pszFin = pszGetFinCorrespondant(p, eType, e, bPoints);
        Verifie(pszFin >= p && pszFin <= psz + nTexte);
        if (eType == TokenKelvish::AUCUN) {
          Verifie(pszFin == p || pszFin == psz + nTexte);
          if (pszFin == psz + nTexte && pszFin != p) break;
          ++p;
        } else {
          Verifie(pszFin > p);
          Verifie(eType == TokenKelvish::NOMBRE || eType == TokenKelvish::MOT || eType == TokenKelvish::CHAINE);
          p = pszFin;
        }
      }
    }
  }
  for (int nPosition = -1; nPosition <= nTexte + 1; ++nPosition) {
    int nDebut = 0, nLongueur = 0;
    if (!bDelimiteIdentifiant(psz, nPosition, nDebut, nLongueur, L".")) {
      Verifie(nDebut == -1 && nLongueur == 0);
      continue;
    }
    Verifie(nDebut >= 0 && nLongueur > 0 && nDebut + nLongueur <= nTexte);
    Verifie(bCaractereIdentifiantPremier(psz[nDebut]));
    for (int i = nDebut + 1; i < nDebut + nLongueur; ++i) Verifie(bCaractereIdentifiantSuivant(psz[i]) || psz[i] == L'.');
  }
  const wchar_t* pszPoints = pszGetPointSuspension(psz);
  Verifie(pszPoints == nullptr || (pszPoints >= psz && pszPoints < psz + nTexte));
  (void)bIdentifiantValide(psz);
  return 0;
}
