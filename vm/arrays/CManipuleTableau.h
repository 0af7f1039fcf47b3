// CManipuleTableau: the checks of an access to an element of a
// two-dimension array that a component offers (IObjetTableau). The language
// counts rows and columns from 1, the array from 0; a check receives the
// language's number and fills the error the array's own refusal stands for.
#pragma once

namespace vj {

class CXError;
class IObjetTableau;

class CManipuleTableau {
 public:
  // True when row nLigne (from 1) lies within the array's rows; else false
  // with user error 2304 (dimension 1, the row count, the row).
  static bool s_bVerifieIndiceLigne(IObjetTableau* piTableau, int nLigne, CXError* pclErreur);
  // The same for column nColonne (dimension 2).
  static bool s_bVerifieIndiceColonne(IObjetTableau* piTableau, int nColonne, CXError* pclErreur);
};

}  // namespace vj
