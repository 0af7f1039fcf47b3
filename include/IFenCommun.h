// IFenCommun: the common window interface of a user-interface control, as
// the table control reader reaches it (from the control's IObjetAPCodeOBJ).
// The component is outside the system: only these calls bind. Objects
// returned "with a reference" are the caller's to release.
#pragma once

namespace vj {

class CAny;
class CXError;
class IChampTable;
class IObjetAPCode;

class IFenCommun {
 public:
  virtual int vAddRef() = 0;
  virtual int vRelease() = 0;
  // Columns of a table: count, column by number (with a reference), the
  // column number shown at a display position.
  virtual int vnGetNbColonne() = 0;
  virtual IObjetAPCode* vpiGetColonne(int nColonne) = 0;
  virtual int vnGetColonneAffichage(int nPosition) = 0;
  // Attributes of a repeated zone (numbered from 0): count, attribute (with a
  // reference), the name of the field associated with an attribute and the
  // property it feeds (null when none).
  virtual int vnGetNbAttribut() = 0;
  virtual IObjetAPCode* vpiGetAttribut(int nAttribut) = 0;
  virtual const wchar_t* vpszGetChampAssocie(int nAttribut, int& nPropriete) = 0;
  // A property of one attribute of a repeated zone, by number, or by the
  // attribute's name when the number is negative.
  virtual bool vbGetProprieteAttribut(int nAttribut, const wchar_t* pszNom, int nPropriete, CAny* pclValeur,
                                      CXError* pclErreur) = 0;
  // The control reads row nLigne while it is forced; -1 stops forcing.
  virtual void vForceLigneCourante(int nLigne) = 0;
  virtual unsigned int vdwGetCodePage() = 0;
  // The column number of a name; -1 when none.
  virtual int vnGetNumColonne(const wchar_t* pszNom) = 0;
  // The table interface of a table field (with a reference); null.
  virtual IChampTable* vpiGetChampTable() = 0;

 protected:
  ~IFenCommun() = default;
};

}  // namespace vj
