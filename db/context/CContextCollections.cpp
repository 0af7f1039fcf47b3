// Collections of procedures stored on a server: the stored-element
// operations of the interface with the collection kind, called through the
// interface so that the element operations' own checks and requests apply.
#include "db/context/CContext.h"

namespace vj {

bool CContext::bHCreationCollection(const wchar_t* pszConnexion, const wchar_t* pszNom, unsigned int nOptions) {
  IQBContextExtended* pi = this;
  return pi->bHUpdateElement(pszConnexion, pszNom, kELEMENT_COLLECTION, nOptions);
}

bool CContext::bHCheckCollection(const wchar_t* pszConnexion, const wchar_t* pszNom, const wchar_t* pszTexte,
                                 int* pnResultat) {
  IQBContextExtended* pi = this;
  return pi->bHCheckElement(pszConnexion, pszNom, pszTexte, kELEMENT_COLLECTION, pnResultat);
}

bool CContext::bHSupprimeCollection(const wchar_t* pszConnexion, const wchar_t* pszNom) {
  IQBContextExtended* pi = this;
  return pi->bHSupprimeElement(pszConnexion, pszNom, kELEMENT_COLLECTION);
}

}  // namespace vj
