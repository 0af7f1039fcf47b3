// IVisiteurEnumerationCombinaisonVM: the visitor a library hands to an
// external enumeration (IEnumerationVM::veParcoursValeur) or combination
// (ICombinaisonVM::veParcoursOption) to be given its values or options one
// by one. Its third operation (after the two destructors) is the visit: the
// value's or option's name, a second text (for an enumeration value the
// name of the value it stands for, different for an alias; for an option
// the text of the value it currently stands for, its options joined by
// "+", empty when none) and the associated value. The visit code drives the
// walk: 1 and 2 go on, 0 stops with success, 3 stops with an error; a
// complete walk answers 1.
#pragma once

namespace vj {

class CAny;

class IVisiteurEnumerationCombinaisonVM {
 protected:
  virtual ~IVisiteurEnumerationCombinaisonVM() = default;

 public:
  virtual int veVisite(const wchar_t* pszNom, const wchar_t* pszTexte, const CAny* pclValeur) = 0;
};

}  // namespace vj
