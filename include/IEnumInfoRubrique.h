// IEnumInfoRubrique: the SQL library's enumeration of the items of a query.
// Each enumeration takes true for its first item and false for the next,
// and gives null at the end: every item, or the part that follows the
// count of the partial enumeration. The name of the union the items come
// from (null: none).
#pragma once

namespace vj {

class IInfoRubrique;

class IEnumInfoRubrique {
 public:
  virtual IInfoRubrique* piEnumRubriqueAll(bool bPremier) = 0;      // 0
  virtual int piGetPartielNbElement() = 0;                          // 1
  virtual IInfoRubrique* piEnumRubriquePartiel(bool bPremier) = 0;  // 2
  virtual const wchar_t* pszGetNomUnion() = 0;                      // 3

 protected:
  ~IEnumInfoRubrique() = default;
};

}  // namespace vj
