// CRechercheProcedure: the binary search of an array's rows with a
// procedure of the application as the comparer. Each comparison has the
// machine that runs the procedure call it with the row (over its memory,
// of the element type), the searched value and the option; the procedure's
// integer answer orders the searched value against the row. A failed call
// copies the machine's error into the error object kept and fails the
// search. The rows are not changed; the object holds no reference.
#pragma once

#include "util/platform/VJTypes.h"
#include "vm/utilities/CXTri.h"

namespace vj {

class CDelegue;
class CSLevel;
class CTypeCommun;
class CVM;
class CXError;

class CRechercheProcedure final : public CXRecherche {
 public:
  // The storage, the row count, the element type, the bytes of one row, the
  // procedure, the searched value's slot and the extra-value count (the
  // option), the calling machine and the error object (may be null).
  CRechercheProcedure(unsigned char* pbyStockage, int nNbLigne, const CTypeCommun& clType, unsigned long nTailleLigne,
                      CDelegue* pclProcedure, CSLevel* pclValeur, int nOption, CVM* pclVM, CXError* pclErreur)
      : m_pbyStockage(pbyStockage),
        m_nNbLigne(nNbLigne),
        m_clType(clType),
        m_nTailleLigne(nTailleLigne),
        m_pclProcedure(pclProcedure),
        m_pclValeur(pclValeur),
        m_nOption(nOption),
        m_pclVM(pclVM),
        m_pclErreur(pclErreur) {}

 protected:
  int __vnGetNbElement() override { return m_nNbLigne; }
  // The procedure's answer for row i.
  bool __vbCompareElement(int i, int& nResultat) override;
  // The order check compares two rows the same way (the first as the
  // searched value): rows the procedure cannot order count as in order.
  bool __vbCompareElement(int, int, int& nResultat) override {
    nResultat = 0;
    return true;
  }

 private:
  unsigned char* m_pbyStockage;
  int m_nNbLigne;
  const CTypeCommun& m_clType;
  unsigned long m_nTailleLigne;
  CDelegue* m_pclProcedure;
  CSLevel* m_pclValeur;
  int m_nOption;
  CVM* m_pclVM;
  CXError* m_pclErreur;
};

}  // namespace vj
