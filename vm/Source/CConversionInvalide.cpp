/*
 * Turns a failed conversion into a user error: the constructors record the types, nGetErreur picks
 * an error number from them, and the RemplitErreur overloads name the types and fill the caller's
 * error object. The overloads taking an EUEL chain into the longest one, which does the work and
 * adds the place as a debug message. A record made from a slot holds the slot's address, not a
 * copy of its value, so the slot must outlive the filling.
 */
#include "vm/Source/CConversionInvalide.h"

#include "util/errors/CXError.h"
#include "util/strings/CTString.h"
#include "vm/Source/VMstack.h"
#include "vm/types/NomType.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

constexpr u16 kTYPE_BIN = 28;
constexpr u16 kTYPE_MEMOIMG = 30;
constexpr u16 kTYPE_80 = 80;
constexpr u16 kTYPE_119 = 119;

}  // namespace

CConversionInvalide::CConversionInvalide(const CSLevel* pclNiveau, const CTypeCommun& clCible)
    : m_clSource(pclNiveau->clGetType()), m_pValeur(pclNiveau), m_clCible(clCible) {}

CConversionInvalide::CConversionInvalide(const CSLevel* pclNiveau, u16 wCible)
    : m_clSource(pclNiveau->clGetType()), m_pValeur(pclNiveau), m_clCible(wCible) {}

CConversionInvalide::CConversionInvalide(const CSLevel* pclNiveau)
    : m_clSource(pclNiveau->clGetType()), m_pValeur(pclNiveau), m_clCible(pclNiveau->clGetType()),
      m_nMode(kMODE_UN_TYPE) {}

CConversionInvalide::CConversionInvalide(u16 wSource, CBaseTypeStructure* pclStructure, const CTypeCommun& clCible)
    : m_clSource(wSource), m_clCible(clCible) {
  // No value is recorded here, so the source is named from its type and structure alone.
  m_clSource.SetTypeStructure(pclStructure);
}

unsigned int CConversionInvalide::nGetErreur() const {
  const u16 s = m_clSource.wGetTypeMasque();
  const u16 t = m_clCible.wGetTypeMasque();
  unsigned int n;
  if (m_bFlag != 0) {
    n = ERR_VM_CONVERSION_1143;
  } else if (t == kTYPE_BIN && s == kTYPE_MEMOIMG) {
    n = ERR_VM_CONVERSION_1127;
  } else if (t == kTYPE_119) {
    n = ERR_VM_CONVERSION;
  } else {
    n = ERR_VM_CONVERSION_1021;
  }
  // Tested last and on its own: with the flag set, s = 28 and t = 80 give 1143 first, then 1184.
  if (s == kTYPE_BIN && t == kTYPE_80) n = ERR_VM_CONVERSION_1184;
  return n;
}

void CConversionInvalide::RemplitErreur(CXError* pclErreur, EUEL eLieu) const {
  RemplitErreur(pclErreur, eLieu, nGetErreur());
}

void CConversionInvalide::RemplitErreur(CXError* pclErreur, EUEL eLieu, unsigned int nErreur) const {
  RemplitErreur(pclErreur, eLieu, nErreur, nullptr);
}

void CConversionInvalide::RemplitErreur(CXError* pclErreur, EUEL eLieu, unsigned int nErreur,
                                        const wchar_t* pszTexte) const {
  if (pclErreur == nullptr) return;
  CTString clSource, clCible;
  // The source named from its value when the record keeps it (the slot's
  // value lies at the slot's address): the element type of an array, the
  // class of a native object.
  RemplitNomTypeKL(&clSource, m_clSource, m_pValeur, LANGUE_AUCUNE, NCAU_AUCUN);
  RemplitNomTypeKL(&clCible, m_clCible, nullptr, LANGUE_AUCUNE, NCAU_AUCUN);
  if (m_nMode == kMODE_DEUX_TYPES) {
    // A text moves the types to second and third place and drops the location from the arguments,
    // so the message of nErreur has to expect that order.
    if (pszTexte != nullptr) {
      pclErreur->SetUserError(&gstMyModuleInfo0, nErreur, pszTexte, clSource.pszGet(), clCible.pszGet());
    } else {
      // The texts of the conversion errors name the place after the two
      // types: without it they would be shown unformatted.
      pclErreur->SetUserError(&gstMyModuleInfo0, nErreur, clSource.pszGet(), clCible.pszGet(),
                              static_cast<int>(eLieu));
    }
  } else if (m_nMode == kMODE_UN_TYPE) {
    if (pszTexte != nullptr) {
      pclErreur->SetUserError(&gstMyModuleInfo0, nErreur, pszTexte, clSource.pszGet());
    } else {
      pclErreur->SetUserError(&gstMyModuleInfo0, nErreur, clSource.pszGet());
    }
  }
  // Runs for any mode: a mode other than 1 or 2 sets no user error but still reports its place.
  pclErreur->AddDebugMessagePrintf(L"UEL = %d", static_cast<int>(eLieu));
}

// A place typed as plain int lands here, as int does not convert implicitly to EUEL. Both types
// are named whatever m_nMode holds, and no debug message is added.
void CConversionInvalide::RemplitErreur(CXError* pclErreur, int nLieu, unsigned int nErreur) const {
  if (pclErreur == nullptr) return;
  CTString clSource, clCible;
  RemplitNomTypeKL(&clSource, m_clSource, m_pValeur, LANGUE_AUCUNE, NCAU_AUCUN);
  RemplitNomTypeKL(&clCible, m_clCible, nullptr, LANGUE_AUCUNE, NCAU_AUCUN);
  pclErreur->SetUserError(&gstMyModuleInfo0, nErreur, clSource.pszGet(), clCible.pszGet(), nLieu);
}

}  // namespace vj
