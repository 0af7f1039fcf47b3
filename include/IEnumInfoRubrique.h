// IEnumInfoRubrique: the SQL library's enumerations over the parts of a
// statement: its output columns, grouping, HAVING, ORDER BY, FROM entries,
// parameters, joins, assignments and inserted columns, and its partial
// selection (TOP, BOTTOM, LIMIT). Each enumeration takes true for its first
// element and false for the next, and gives null at the end. The name of
// the union the columns come from (null: none).
#pragma once

namespace vj {

class IExpOpExpression;
class IInfoFrom;
class IInfoJointure;
class IInfoOrderBy;
class IInfoRubrique;
template <class T>
class ITTableau;

class IEnumInfoRubrique {
 public:
  // The output columns (the invisible ones left out).
  virtual IInfoRubrique* piEnumRubriqueOUT(signed char bPremier) = 0;             // 0
  virtual IInfoRubrique* piEnumRubriqueHaving(signed char bPremier) = 0;          // 1
  virtual IInfoRubrique* piEnumRubriqueGroupe(signed char bPremier) = 0;          // 2
  // Every column: the selected ones, then the grouping, then HAVING's.
  virtual IInfoRubrique* piEnumRubriqueAll(signed char bPremier) = 0;             // 3
  virtual int nGetNbRubriqueGroupe() = 0;                                         // 4
  // For each sort key the select entry it designates.
  virtual IInfoRubrique* piEnumRubriqueOrderBy(signed char bPremier) = 0;         // 5
  virtual IInfoFrom* piEnumFichierFrom(signed char bPremier) = 0;                 // 6
  // The sort keys themselves (position and direction).
  virtual IInfoOrderBy* piEnumRubriqueClauseOrder(signed char bPremier) = 0;      // 7
  virtual IInfoRubrique* piEnumRubriqueClauseGroupe(signed char bPremier) = 0;    // 8
  virtual const wchar_t* pszEnumNomParametre(signed char bPremier) = 0;           // 9
  virtual int eGetOptionJointure_OBSOLETE() = 0;                                  // 10
  virtual const wchar_t* pszGetNomUnion() = 0;                                    // 11
  virtual ITTableau<IExpOpExpression*>* vpiEnumJointureON(signed char bPremier) = 0;  // 12
  virtual bool bDistinct() = 0;                                                   // 13
  virtual int ePartiel() = 0;                                                     // 14
  virtual int vnNbPartiel_OBSOLETE() = 0;                                         // 15
  virtual bool bPourCent() = 0;                                                   // 16
  virtual IInfoRubrique* piEnumRubriqueUpdate(signed char bPremier) = 0;          // 17
  virtual IInfoRubrique* piEnumRubriqueInsert(signed char bPremier) = 0;          // 18
  virtual int vnPartielOffset_OBSOLETE() = 0;                                     // 19
  virtual int eGetOptionJointure() = 0;                                           // 20
  // Every join element (each with a reference), or null when there is none;
  // the caller releases the array.
  virtual ITTableau<IInfoJointure*>* piGetListeInfoJointure() = 0;                // 21
  // The offset and the row count of the partial selection, as evaluable
  // expressions with one reference for the caller (null: none).
  virtual IExpOpExpression* piGetPartielOffset() = 0;                             // 22
  virtual IExpOpExpression* piGetPartielNbElement() = 0;                          // 23
  // The invisible and the output columns.
  virtual IInfoRubrique* piEnumRubriqueInvisibleEtOUT(signed char bPremier) = 0;  // 24

 protected:
  ~IEnumInfoRubrique() = default;
};

}  // namespace vj
