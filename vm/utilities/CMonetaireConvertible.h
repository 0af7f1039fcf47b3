// A currency amount that may be invalid: the result of a conversion between
// currencies, of reading a text, or of a subtraction, any of which can fail.
//
// The invalid marker is the 80-bit value whose top byte is 0x80 and whose
// other bytes are 0 (gstInvalide, the currency minimum, which arithmetic
// never produces); a new object holds it. An operation on an invalid amount
// gives an invalid amount.
#pragma once

#include "util/values/CMoney.h"

namespace vj {

class CMonetaireConvertible : public CMoney {
 public:
  static const CMoney gstInvalide;

  CMonetaireConvertible();

  bool bEstInvalide() const;
  // this -= other; invalid when either was invalid or the subtraction fails.
  void Soustrait(const CMonetaireConvertible* pclAutre);
  // Reads a decimal text; on failure becomes invalid and returns false.
  bool bDepuisChaine(const wchar_t* psz);
  // The decimal text (kTAILLE_CHAINE_MONETAIRE characters); false when invalid.
  bool bVersChaine(wchar_t* psz) const;
  // The amount converted from one rate to the other through the euro: invalid
  // when this one is invalid or a conversion fails; a copy for equal rates.
  CMonetaireConvertible Converti(unsigned int nTauxDe, unsigned int nTauxVers) const;

 private:
  void __SetInvalide();
};
static_assert(sizeof(CMonetaireConvertible) == 10, "a convertible amount is a currency value");

}  // namespace vj
