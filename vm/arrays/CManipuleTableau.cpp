/*
 * Checks a row or column number counted from 1 against the array's size, both checks sharing
 * bVerifie, which fills the error.
 */
#include "vm/components/CManipuleCollection.h"

#include "include/IObjetTableau.h"
#include "util/errors/CXError.h"
#include "vm/module/ErrorDef0.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {
bool bVerifie(int nDimension, int nTaille, int nIndice, CXError* pclErreur) {
  // With 3 rows, 1 to 3 pass, while 0 and 4 are refused.
  if (nIndice >= 1 && nIndice <= nTaille) return true;
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_TABLEAU_INDICE, nDimension, nTaille, nIndice);
  return false;
}
}  // namespace

bool CManipuleTableau::s_bVerifieIndiceLigne(IObjetTableau* piTableau, int nLigne, CXError* pclErreur) {
  // A null array counts as having no rows, so every number is refused.
  return bVerifie(1, piTableau != nullptr ? piTableau->vnGetNbLigneTableau() : 0, nLigne, pclErreur);
}

bool CManipuleTableau::s_bVerifieIndiceColonne(IObjetTableau* piTableau, int nColonne, CXError* pclErreur) {
  return bVerifie(2, piTableau != nullptr ? piTableau->vnGetNbColonneTableau() : 0, nColonne, pclErreur);
}

}  // namespace vj
