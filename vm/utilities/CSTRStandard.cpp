#include "vm/utilities/CSTRStandard.h"

#include <cstdlib>
#include <cwchar>

#include "util/strings/StringCreate.h"

namespace vj {

CSTRStandard::~CSTRStandard() {
  if (m_pszNom != nullptr) free(const_cast<wchar_t*>(m_pszNomStandard));  // the block
}

void CSTRStandard::__vConstruitNomStandard() const {
  // Only an object that never held a name gets here: its standard form is empty.
  m_pszNomStandard = L"";
}

bool CSTRStandard::bCopie(const CNomStandard& nom) {
  if (&nom == this) return true;
  const wchar_t* pszStandard = nom.pszGetNomStandard();
  if (pszStandard == nullptr) return false;
  const wchar_t* pszNom = nom.pszGetNom();
  const size_t nLgStandard = wcslen(pszStandard);
  const size_t nLgNom = wcslen(pszNom);
  const size_t nTotal = nLgStandard + nLgNom + 2;

  // The block of an object that never held a name is the static empty text.
  wchar_t* pBloc = (m_pszNom == nullptr) ? nullptr : const_cast<wchar_t*>(m_pszNomStandard);
  wchar_t* pNouveau;
  if (pBloc == nullptr) {
    pNouveau = STR_pszCreate(static_cast<unsigned long>(nTotal - 1));
  } else {
    pNouveau = static_cast<wchar_t*>(realloc(pBloc, nTotal * sizeof(wchar_t)));
  }
  if (pNouveau == nullptr) return false;
  wmemcpy(pNouveau, pszStandard, nLgStandard + 1);
  wmemcpy(pNouveau + nLgStandard + 1, pszNom, nLgNom + 1);
  m_pszNomStandard = pNouveau;
  m_pszNom = pNouveau + nLgStandard + 1;
  return true;
}

bool CSTRStandard::bChangeCasse(const wchar_t* pszTexte) {
  if (pszTexte == nullptr || m_pszNom == nullptr) return false;
  const size_t nLg = wcslen(m_pszNom);
  if (wcslen(pszTexte) != nLg) return false;
  wmemcpy(const_cast<wchar_t*>(m_pszNom), pszTexte, nLg);
  return true;
}

}  // namespace vj
