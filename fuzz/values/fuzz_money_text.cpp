// Reads any bytes as currency text (each byte one character) and checks the
// reader's promises: a value read writes a decimal text that reads back to
// the same value, and its hexadecimal text reads back too. The hexadecimal
// reader, which upper-cases its text in place, gets its own copy of exactly
// the input's size. The number formatter is given the same text in a buffer
// of its required room, with the width, decimals, digits, alignment and
// flags of the first bytes.
#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <vector>

#include "util/values/CMoney.h"
#include "util/values/FmtNum.h"

using namespace vj;

namespace {

void Verifie(bool b) {
  if (!b) __builtin_trap();
}

bool bEgaux(const CMoney& a, const CMoney& b) { return nCmpMonetaire(&a, &b) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nTaille) {
  std::vector<wchar_t> texte(nTaille + 1);
  for (size_t i = 0; i < nTaille; i++) texte[i] = pData[i];
  texte[nTaille] = 0;

  CMoney m;
  if (pstChaineVersMonetaire(&m, texte.data()) != nullptr) {
    wchar_t sz[kTAILLE_CHAINE_MONETAIRE];
    CMoney n;
    Verifie(pstChaineVersMonetaire(&n, pszMonetaireVersChaineC(sz, &m)) != nullptr && bEgaux(m, n));
    Verifie(pstChaineHexaVersMonetaire(&n, pszMonetaireVersChaineHexa(sz, &m)) != nullptr && bEgaux(m, n));
    pszMonetaireVersChaineOctale(sz, &m);
    u8 abCle[kTAILLE_CLE_MONETAIRE];
    MonetaireVersCleQB(abCle, &m);
    CMoney copie = m;
    pstArrMonetaire(&copie, static_cast<short>(nTaille % 8));
    copie = m;
    pstArrMonetaireSup(&copie, static_cast<short>(nTaille % 8));
    copie = m;
    pstEntMonetaire(&copie);
  }
  std::vector<wchar_t> hexa(texte);
  pstChaineHexaVersMonetaire(&m, hexa.data());

  if (nTaille >= 5) {
    std::vector<wchar_t> travail(nTaille - 5 + 1 < kTAILLE_FMTNUM ? kTAILLE_FMTNUM : nTaille - 5 + 1);
    for (size_t i = 5; i < nTaille; i++) travail[i - 5] = pData[i];
    travail[nTaille - 5] = 0;
    const int nLargeur = static_cast<int>(pData[0] % 100) - 1;
    const int nDecimales = static_cast<int>(pData[1] % 100) - 1;
    const int nSignificatifs = pData[2] % 40;
    FmtNum(travail.data(), nLargeur, nDecimales, nSignificatifs, pData[3] % 3, static_cast<signed char>(pData[4] & 1),
           static_cast<signed char>(pData[4] & 2));
    Verifie(std::wcslen(travail.data()) < static_cast<size_t>(kTAILLE_FMTNUM));
  }
  return 0;
}
