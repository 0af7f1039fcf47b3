/*
 * Compiles a pattern with ICU and searches texts for it, converting both from wide characters to
 * UTF-16. Each compilation first closes the previous expression, so a failed one leaves none and a
 * later match fails with the match error. The time limit is kept outside the expression and
 * applied again to each new one.
 */
#include "uni/regexp/CRegExpICU.h"

#include <new>

#include "uni/manager/TexteUTF16.h"
#include "uni/module/ErrorDef59.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

bool bEnsembleMalForme(UErrorCode nStatut) {
  return nStatut == U_MALFORMED_SET || nStatut == U_REGEX_INVALID_RANGE || nStatut == U_REGEX_PROPERTY_SYNTAX;
}

}  // namespace

CRegExpICU* CRegExpICU::pclCreate(CXError* /*pclErreur*/) { return new (std::nothrow) CRegExpICU(); }

CRegExpICU::~CRegExpICU() { __Ferme(); }

int CRegExpICU::Release() {
  // The count is read from the result of the subtraction, because the object may be gone by the
  // return.
  const int n = m_nRef.fetch_sub(1) - 1;
  if (n == 0) delete this;
  return n;
}

void CRegExpICU::__Ferme() {
  if (m_pExpression != nullptr) uregex_close(m_pExpression);
  // The null pointer makes a second call harmless: this runs before each compilation, after a
  // failed one and in the destructor.
  m_pExpression = nullptr;
}

void CRegExpICU::sUErrorCode2CXError(const wchar_t* pszPattern, UErrorCode nStatut, const UParseError& stErreur,
                                     CXError* pclErreur) {
  if (pclErreur == nullptr) return;
  const wchar_t* psz = pszPattern != nullptr ? pszPattern : L"";
  // Tested before the position, since ICU may give a position for a malformed set too.
  if (bEnsembleMalForme(nStatut)) SetErreurUni(pclErreur, ERRUNI_REGEXP_ENSEMBLE, psz);
  else if (stErreur.line > 0 && stErreur.offset > 0) {
    SetErreurUni(pclErreur, ERRUNI_REGEXP_POSITION, psz, static_cast<int>(stErreur.line),
                 static_cast<int>(stErreur.offset));
  } else {
    SetErreurUni(pclErreur, ERRUNI_REGEXP, psz);
  }
}

bool CRegExpICU::vbCompile(const wchar_t* pszPattern, CXError* pclErreur) {
  return vbCompileEx(pszPattern, MODE_STANDARD, pclErreur);
}

bool CRegExpICU::vbCompileEx(const wchar_t* pszPattern, int nMode, CXError* pclErreur) {
  __Ferme();
  UParseError stErreur{};
  UErrorCode nStatut = U_ZERO_ERROR;
  CTexteUTF16 clPattern;
  if (!clPattern.bDepuisWide(pszPattern, -1)) {
    nStatut = U_MEMORY_ALLOCATION_ERROR;
  } else {
    const uint32_t nDrapeaux = kDRAPEAU_POINT_TOUT | (nMode == MODE_SANS_CASSE ? kDRAPEAU_SANS_CASSE : 0);
    m_pExpression = uregex_open(clPattern.p(), clPattern.nLongueur(), nDrapeaux, &stErreur, &nStatut);
  }
  if (U_SUCCESS(nStatut) && m_pExpression != nullptr && m_nLimite > 0) {
    uregex_setTimeLimit(m_pExpression, m_nLimite, &nStatut);
  }
  if (U_SUCCESS(nStatut) && m_pExpression != nullptr) return true;
  // An expression that opened but refused its time limit is closed here as well.
  __Ferme();
  sUErrorCode2CXError(pszPattern, nStatut, stErreur, pclErreur);
  return false;
}

void CRegExpICU::vSetTimeLimit(int nLimite) {
  // A negative limit counts as 0, which means no limit to ICU.
  m_nLimite = nLimite > 0 ? nLimite : 0;
  if (m_pExpression == nullptr) return;
  UErrorCode nStatut = U_ZERO_ERROR;
  uregex_setTimeLimit(m_pExpression, m_nLimite, &nStatut);
}

bool CRegExpICU::vbMatch(const wchar_t* pszTexte, CXError* pclErreur) {
  UErrorCode nStatut = U_ZERO_ERROR;
  bool bTrouve = false;
  CTexteUTF16 clTexte;
  if (m_pExpression == nullptr) {
    nStatut = U_ILLEGAL_ARGUMENT_ERROR;
  } else if (!clTexte.bDepuisWide(pszTexte, -1)) {
    nStatut = U_MEMORY_ALLOCATION_ERROR;
  } else {
    // ICU reads the text while it matches, and keeps it until the next one:
    // the object holds it.
    m_tabTexte.assign(clTexte.p(), clTexte.p() + clTexte.nLongueur() + 1);
    uregex_setText(m_pExpression, m_tabTexte.data(), clTexte.nLongueur(), &nStatut);
    // A search from index 0 accepts a match anywhere, not only one of the whole text.
    if (U_SUCCESS(nStatut)) bTrouve = uregex_find(m_pExpression, 0, &nStatut);
  }
  if (U_FAILURE(nStatut)) {
    if (pclErreur != nullptr) {
      SetErreurUni(pclErreur, ERRUNI_REGEXP_MATCH, pszTexte != nullptr ? pszTexte : L"");
      pclErreur->AddDebugMessagePrintf(L"Erreur %d", static_cast<int>(nStatut));
    }
    return false;
  }
  return bTrouve;
}

}  // namespace vj
