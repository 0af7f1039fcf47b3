// The byte block made from a list of dynamic values: kept apart from
// CKLBIN.cpp because it needs the dynamic value (STTabAny.h).
#include "util/strings/CKLBIN.h"
#include "util/strings/STTabAny.h"

namespace vj {

int CKLBIN::nAssignInit(const STTabAny& values) {
  const int n = values.nNb;
  if (n <= 0) {
    Vide();
    return STRMEM_OK;
  }
  if (n > STRMEM_LONGUEUR_MAX) return STRMEM_ERR_TROP_LONG;
  // Every value is checked before anything is allocated.
  for (int i = 0; i < n; i++) {
    unsigned char by = 0;
    const int r = STTabAny_nGetBYTE(values, i, by);
    if (r != STRMEM_OK) return STRMEM_ERR_PAS_OCTET;
  }
  CKLBIN resultat;
  const int r = __nNouveauBloc(&resultat.m_pby, n, 0);
  if (r != STRMEM_OK) return r;
  for (int i = 0; i < n; i++) STTabAny_nGetBYTE(values, i, resultat.m_pby[i]);
  resultat.__FixeLongueur(static_cast<u32>(n));
  __Prend(resultat);
  return STRMEM_OK;
}

}  // namespace vj
