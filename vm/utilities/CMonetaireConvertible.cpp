// The convertible amount: the invalid marker guards every operation.
#include "vm/utilities/CMonetaireConvertible.h"

#include <cstring>

#include "vm/utilities/CTauxDeChange.h"

namespace vj {

const CMoney CMonetaireConvertible::gstInvalide = {{0, 0, 0, 0, 0x8000}};

CMonetaireConvertible::CMonetaireConvertible() : CMoney(gstInvalide) {}

void CMonetaireConvertible::__SetInvalide() { static_cast<CMoney&>(*this) = gstInvalide; }

bool CMonetaireConvertible::bEstInvalide() const { return std::memcmp(awMot, gstInvalide.awMot, sizeof awMot) == 0; }

void CMonetaireConvertible::Soustrait(const CMonetaireConvertible* pclAutre) {
  // The marker is a number too: subtracting from it or subtracting it could
  // give an ordinary amount.
  if (bEstInvalide() || pclAutre->bEstInvalide() || pstSubMonetaire(this, pclAutre) == nullptr) __SetInvalide();
}

bool CMonetaireConvertible::bDepuisChaine(const wchar_t* psz) {
  if (pstChaineVersMonetaire(this, psz) != nullptr) return true;
  __SetInvalide();
  return false;
}

bool CMonetaireConvertible::bVersChaine(wchar_t* psz) const {
  if (bEstInvalide()) return false;
  pszMonetaireVersChaineC(psz, this);
  return true;
}

CMonetaireConvertible CMonetaireConvertible::Converti(unsigned int nTauxDe, unsigned int nTauxVers) const {
  CMonetaireConvertible clResultat;
  if (bEstInvalide()) return clResultat;
  if (!bChangeDevise_MONETAIRE(*this, &clResultat, nTauxDe, nTauxVers)) clResultat.__SetInvalide();
  return clResultat;
}

}  // namespace vj
