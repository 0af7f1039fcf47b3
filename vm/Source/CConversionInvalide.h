// CConversionInvalide: the record of a failed conversion, from a source type
// to a target type, and the user error that reports it with the names of
// both types (as the messages show them) and the place of the failure.
// Which of the machine's conversion errors (1019, 1021, 1127, 1143, 1184) a
// failed conversion of the matrix (Conversion.h) deserves is chosen where
// the interpreter turns the matrix's codes into errors; here a failure
// reports 1019 unless the caller names the error. Nothing is done without
// an error object.
#pragma once

#include "vm/module/ErrorDef0.h"
#include "vm/types/CTypeCommun.h"

namespace vj {

class CXError;

class CConversionInvalide {
 public:
  CConversionInvalide(const CTypeCommun& clSource, const CTypeCommun& clCible)
      : m_clSource(clSource), m_clCible(clCible) {}
  CConversionInvalide(u16 wSource, u16 wCible) : m_clSource(wSource), m_clCible(wCible) {}

  void RemplitErreur(CXError* pclErreur, int nLieu, unsigned int nErreur = ERR_VM_CONVERSION) const;

 private:
  CTypeCommun m_clSource;
  CTypeCommun m_clCible;
};

}  // namespace vj
