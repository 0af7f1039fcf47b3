// IColonneDeTable: a column of a user-interface table, as the table control
// reader reads it. The component is outside the system: only these calls
// bind.
#pragma once

namespace vj {

class CXError;
class IObjetAPCode;

class IColonneDeTable {
 public:
  virtual const wchar_t* vpszGetTitre() = 0;
  virtual const wchar_t* vpszGetNom() = 0;
  // Whether the column has automatic operation 0, 1 or 2.
  virtual bool vbOperationAutomatique(int nOperation) = 0;
  // The cell of a row counted from 1 (with a reference); null.
  virtual IObjetAPCode* vpiGetCellule(int nLigne, CXError* pclErreur) = 0;

 protected:
  ~IColonneDeTable() = default;
};

}  // namespace vj
