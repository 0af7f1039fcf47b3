// IChampTable: the table interface of a user-interface control, as the
// table control reader walks it. The component is outside the system: only
// these calls bind.
#pragma once

namespace vj {

class IObjetAPCode;

class IChampTable {
 public:
  // Row cursor operations.
  enum : int { CURSEUR_PREMIER = 0, CURSEUR_SUIVANT = 1, CURSEUR_PRECEDENT = 2, CURSEUR_FIN = 3,
               CURSEUR_TOTAL_SUIVANT = 4 };

  virtual int vAddRef() = 0;
  virtual int vRelease() = 0;
  // Moves the row cursor; true while a row is there.
  virtual bool vbCurseurLigne(int nOperation) = 0;
  // 1 when the rows are known only by walking them.
  virtual int vnConnaissanceLignes() = 0;
  // The k-th selected row (from 0); -1 after the last.
  virtual int vnGetLigneSelectionnee(int k) = 0;
  // Rows of automatic calculations (totals).
  virtual int vnGetNbLigneTotal() = 0;
  // A column by number (with a reference); null.
  virtual IObjetAPCode* vpiGetColonne(int nColonne) = 0;
  virtual unsigned int vdwGetCodePage() = 0;
  virtual int vnGetNumColonne(const wchar_t* pszNom) = 0;
  // Hierarchical tables: a row's depth, the hierarchy column.
  virtual int vnGetProfondeur(int nLigne) = 0;
  virtual int vnGetNumColonneHierarchique() = 0;
  // The current total row: the row the cells are read at, the label of its
  // calculation, its calculation type (0x7FFF0002, 0x7FFF0003, ...).
  virtual int vnGetLigneCalculCourante() = 0;
  virtual const wchar_t* vpszGetLibelleCalculCourant() = 0;
  virtual unsigned int vnGetTypeCalculCourant() = 0;

 protected:
  ~IChampTable() = default;
};

}  // namespace vj
