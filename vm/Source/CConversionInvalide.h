// CConversionInvalide: the record of a failed conversion, from a source type
// to a target type, and the user error that reports it with the names of
// both types and the place of the failure (a code location, EUEL, added as
// the debug message "UEL = %d").
//
// Mode 2 names both types, mode 1 one type (source and target are the same).
// The user error of RemplitErreur(error, place) is chosen from the types
// (s source, t target, null flag removed):
//   the flag set: 1143; else t = 28 and s = 30: 1127; t = 119: 1019; any
//   other t: 1021; then, whatever that gave, s = 28 and t = 80: 1184.
// The older form RemplitErreur(error, int place, number) fills the given
// number (1019 by default) with both type names and the place as arguments.
// Nothing is done without an error object.
#pragma once

#include "vm/module/ErrorDef0.h"
#include "vm/types/CTypeCommun.h"

namespace vj {

class CBaseTypeStructure;
class CSLevel;
class CXError;

// Code locations of the machine, added to errors as "UEL = %d".
enum EUEL : int {};

class CConversionInvalide {
 public:
  static constexpr int kMODE_UN_TYPE = 1;
  static constexpr int kMODE_DEUX_TYPES = 2;

  CConversionInvalide(const CTypeCommun& clSource, const CTypeCommun& clCible)
      : m_clSource(clSource), m_clCible(clCible) {}
  CConversionInvalide(u16 wSource, u16 wCible) : m_clSource(wSource), m_clCible(wCible) {}
  explicit CConversionInvalide(u16 wType) : m_clSource(wType), m_clCible(wType), m_nMode(kMODE_UN_TYPE) {}
  explicit CConversionInvalide(const CTypeCommun& clType)
      : m_clSource(clType), m_clCible(clType), m_nMode(kMODE_UN_TYPE) {}
  CConversionInvalide(const CTypeCommun& clSource, u16 wCible) : m_clSource(clSource), m_clCible(wCible) {}
  CConversionInvalide(u16 wSource, const CTypeCommun& clCible) : m_clSource(wSource), m_clCible(clCible) {}
  // The slot's type and value.
  CConversionInvalide(const CSLevel* pclNiveau, const CTypeCommun& clCible);
  CConversionInvalide(const CSLevel* pclNiveau, u16 wCible);
  explicit CConversionInvalide(const CSLevel* pclNiveau);
  // A word with a structure description.
  CConversionInvalide(u16 wSource, CBaseTypeStructure* pclStructure, const CTypeCommun& clCible);

  // The error chosen from the types (above), then "UEL = %d".
  void RemplitErreur(CXError* pclErreur, EUEL eLieu) const;
  // User error nErreur with the type names by mode (mode 2 both, mode 1 the
  // source; another mode none), then "UEL = %d".
  void RemplitErreur(CXError* pclErreur, EUEL eLieu, unsigned int nErreur) const;
  // The same with a text as the first argument, before the type names.
  void RemplitErreur(CXError* pclErreur, EUEL eLieu, unsigned int nErreur, const wchar_t* pszTexte) const;
  // The older form (see above).
  void RemplitErreur(CXError* pclErreur, int nLieu, unsigned int nErreur = ERR_VM_CONVERSION) const;

  // The user error that RemplitErreur(error, place) fills.
  unsigned int nGetErreur() const;

  // The record's fields, in order.
 private:
  CTypeCommun m_clSource;
  const void* m_pValeur = nullptr;
  CTypeCommun m_clCible;

 public:
  u8 m_bFlag = 0;  // set by a caller: the error is 1143
  int m_nMode = kMODE_DEUX_TYPES;
};

}  // namespace vj
