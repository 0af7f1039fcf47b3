// CParametreTriElement: the criteria of a sort or a search on members of
// the elements of one type (structures, classes and native objects),
// described by paths of members. It holds what every comparison uses: the
// machine, its error object and the element type. The reading of a path
// into an access chain is the sort subsystem's (_vbAjouteCritere of the
// derived sorters); this base makes no criterion of its own.
#pragma once

#include "vm/types/CComparaison.h"

namespace vj {

class CGeneriqueObjet;
class CTypeCommun;
class CVM;
class CXError;

class CParametreTriElement : public CParametreTri {
 public:
  CParametreTriElement(const CTypeCommun* pclTypeElement, CVM* pclVM, CXError* pclErreur)
      : m_pclTypeElement(pclTypeElement), m_pclVM(pclVM), m_pclErreur(pclErreur) {}
  virtual ~CParametreTriElement() = default;

  // No criterion: every pair is equal.
  bool bCompareElement(CGeneriqueObjet*, CGeneriqueObjet*, int& nResultat) override {
    nResultat = 0;
    return true;
  }
  bool bCompareElement(CGeneriqueObjet*, int& nResultat) override {
    nResultat = 0;
    return true;
  }

  const CTypeCommun* pclGetTypeElement() const { return m_pclTypeElement; }
  CVM* pclGetVM() const { return m_pclVM; }
  CXError* pclGetErreur() const { return m_pclErreur; }

 private:
  const CTypeCommun* m_pclTypeElement;
  CVM* m_pclVM;
  CXError* m_pclErreur;
};

}  // namespace vj
