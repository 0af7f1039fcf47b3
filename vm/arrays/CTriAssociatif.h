// The sort objects of the associative array: an indirect quicksort over an
// index table filled, at construction, with the entries in order (oldest
// first). A sort permutes the table; the array then takes that order
// (CObjetAssociatif::__ReordonneElement): entries never move in the block,
// and the occurrences of a duplicated key follow the sorted order.
//
//   CTriAssociatifCle         the prepared keys
//   CTriAssociatifCleValeur   the keys, the values breaking ties
//   CTriAssociatifValeurCle   the values, the keys breaking ties
//   CTriAssociatifProcedure   a procedure of the application, called with
//                             (value 1, key 1, value 2, key 2)
//
// Keys are compared through the data of their dynamic values, values
// through their typed memory, each with a comparison function of the typed
// memory (CComparaison) and its parameter block. A sort lives on the stack
// of the operation that runs it, under the lock its caller took.
#pragma once

#include "vm/types/CComparaison.h"
#include "vm/types/CTypeCommun.h"
#include "vm/utilities/CXTri.h"

namespace vj {

class CDelegue;
class CObjetAssociatif;
class CVM;
class CXError;

class CTriAssociatifBase : public CXTriIndirect {
 public:
  // The index table holds the entries in order.
  explicit CTriAssociatifBase(CObjetAssociatif* pclTableau);

  void SetComparaisonValeur(CComparaison::PFN_Compare pfn, const CComparaison::CParametre& st) {
    m_pfnValeur = pfn;
    m_stValeur = st;
  }
  void SetComparaisonCle(CComparaison::PFN_Compare pfn, const CComparaison::CParametre& st) {
    m_pfnCle = pfn;
    m_stCle = st;
  }
  CComparaison::CParametre& stGetParametreValeur() { return m_stValeur; }
  int nGetNbElement() const { return m_nNb; }

 protected:
  int __vnGetNbElement() override { return m_nNb; }
  // The order of the values / keys of real entries i and j.
  bool _bCompareValeur(int i, int j, int& n) const;
  bool _bCompareCle(int i, int j, int& n) const;

  CComparaison::PFN_Compare m_pfnValeur = nullptr;
  CComparaison::CParametre m_stValeur;
  CComparaison::PFN_Compare m_pfnCle = nullptr;
  CComparaison::CParametre m_stCle;
  CObjetAssociatif* m_pclTableau;
  int m_nNb = 0;
};

class CTriAssociatifCle final : public CTriAssociatifBase {
 public:
  using CTriAssociatifBase::CTriAssociatifBase;

 protected:
  bool __vbCompareElementReel(int i, int j, int& n, signed char) override { return _bCompareCle(i, j, n); }
};

class CTriAssociatifCleValeur final : public CTriAssociatifBase {
 public:
  using CTriAssociatifBase::CTriAssociatifBase;

 protected:
  bool __vbCompareElementReel(int i, int j, int& n, signed char) override {
    return _bCompareCle(i, j, n) && (n != 0 || _bCompareValeur(i, j, n));
  }
};

class CTriAssociatifValeurCle final : public CTriAssociatifBase {
 public:
  using CTriAssociatifBase::CTriAssociatifBase;

 protected:
  bool __vbCompareElementReel(int i, int j, int& n, signed char) override {
    return _bCompareValeur(i, j, n) && (n != 0 || _bCompareCle(i, j, n));
  }
};

class CTriAssociatifProcedure final : public CTriAssociatifBase {
 public:
  // pclVM runs the procedure (the machine its delegate chose).
  CTriAssociatifProcedure(CObjetAssociatif* pclTableau, CVM* pclVM, CDelegue* pclProcedure);

 protected:
  // False when the call fails (the machine's error holds why).
  bool __vbCompareElementReel(int i, int j, int& n, signed char) override;

 private:
  CVM* m_pclVM;
  CDelegue* m_pclProcedure;
  CTypeCommun m_clTypeCle;
};

}  // namespace vj
