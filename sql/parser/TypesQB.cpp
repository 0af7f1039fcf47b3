#include "sql/parser/TypesQB.h"

#include "db/items/CInfoType.h"

namespace vj {

int nGetSizeAfterConversion(u32 eSource, u32 eCible, int nTaille, int) {
  if (eSource == eCible) return nTaille;
  const bool bSourceUnicode = eSource == 39 || eSource == 40;
  int nCaracteres = nTaille;
  if (bSourceUnicode) {
    nCaracteres = nTaille / 2;
  } else if (!bIsQBTypeTexte(eSource)) {
    const int n = CGetType::nGetSizeMaxAfterStringAConversion(eSource);
    if (n >= 0) nCaracteres = n;
  }
  if (eCible == 39 || eCible == 40) return nCaracteres * 2;
  if (bIsQBTypeTexte(eCible)) return nCaracteres;
  return nTaille;
}

}  // namespace vj
