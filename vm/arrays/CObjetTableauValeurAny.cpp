// One element of an array read or written as a dynamic value through an
// element access record (components and charts): the row, for arrays of
// two dimensions the column too, both from 1, and a member of the element
// by name when the record names one (the element must then be a structure
// or a class instance). The record's member cache is not needed here: the
// member is found by name through the element's class at each access.
#include <limits>

#include "include/STAccesIndice.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/strings/CXYString.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/classes/CManipuleInstance.h"
#include "vm/module/ErrorDef0.h"
#include "vm/variables/CInfoVariable.h"
#include "vm/variables/CVariable.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

// The address of the element the record designates; null with the error
// (2303 an array of more than two dimensions or a record that does not fit
// it, 2329 an index below 1, 2304 an index past its dimension).
unsigned char* pbyElementAcces(const CKLCommunArray& clDescription, unsigned char* pbyStockage,
                               const STAccesIndice& st, CXError* pclErreur) {
  const int nDim = clDescription.nGetNbDim();
  if (nDim < 1 || nDim > 2 || pbyStockage == nullptr) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_TABLEAU_NB_INDICE, nDim, nDim < 1 ? 1 : 2);
    return nullptr;
  }
  const int an[2] = {st.nLigne, st.nColonne};
  i64 nRang = 0;
  for (int i = 0; i < nDim; ++i) {
    if (an[i] < 1) {
      if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_DIMENSION_NEGATIVE);
      return nullptr;
    }
    if (an[i] > clDescription.nGetDim(i)) {
      if (pclErreur != nullptr) {
        pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_TABLEAU_INDICE, i + 1, clDescription.nGetDim(i), an[i]);
      }
      return nullptr;
    }
    nRang = nRang * clDescription.nGetDim(i) + (an[i] - 1);
  }
  return pbyStockage + nRang * clDescription.nGetTailleElement();
}

// Runs f on the value object of the element or of its member (one
// reference, released after); false when it cannot be reached.
template <typename F>
bool bSurElement(const CKLCommunArray& clDescription, unsigned char* pbyStockage, STAccesIndice* pst,
                 CXError* pclErreur, F f) {
  if (pst == nullptr) return false;
  unsigned char* pby = pbyElementAcces(clDescription, pbyStockage, *pst, pclErreur);
  if (pby == nullptr) return false;
  const CTypeCommun& clElement = clDescription.clGetTypeElement();
  if (pst->pszMembre != nullptr) {
    CManipuleInstance clInstance;
    const CInfoVariable clInfo(nullptr);
    if (!CVariable::s_bCreeInstance(clInstance, pby, clElement, clInfo, pclErreur)) return false;
    CGeneriqueObjet* pclMembre = clInstance.pclGetMembre(pst->pszMembre, nullptr, pclErreur);
    if (pclMembre == nullptr) return false;
    const bool b = f(pclMembre);
    pclMembre->vRelease();
    clInstance.bLibereReferenceInstance(nullptr);
    return b;
  }
  CVariable* pcl = CVariable::s_pclCreeVarTemp(clElement, pby, nullptr, &clDescription.clGetAttributs(), 0);
  const bool b = f(pcl);
  pcl->vRelease();
  return b;
}

}  // namespace

bool CObjetTableau::bAffecteValeur_USC(const CKLCommunArray& clDescription, unsigned char* pbyStockage,
                                         const CAny& clValeur, STAccesIndice* pst, CXError* pclErreur) {
  if (pst == nullptr) return true;  // no element designated: nothing to write
  return bSurElement(clDescription, pbyStockage, pst, pclErreur,
                     [&](CGeneriqueObjet* pcl) { return pcl->vbAffecteAny(clValeur, nullptr, pclErreur); });
}

bool CObjetTableau::bRecupereValeur_USC(const CKLCommunArray& clDescription, unsigned char* pbyStockage,
                                          CAny& clValeur, STAccesIndice* pst, CXError* pclErreur) {
  if (pst == nullptr) {  // no element designated: the empty Variant
    clValeur = CAny();
    return true;
  }
  return bSurElement(clDescription, pbyStockage, pst, pclErreur,
                     [&](CGeneriqueObjet* pcl) { return pcl->vbEmpileAny(clValeur, 0, nullptr, pclErreur); });
}

bool CObjetTableau::bRecupereChaineGRF_USC(const CKLCommunArray& clDescription, unsigned char* pbyStockage,
                                             CXYString<wchar_t>* pclValeur, STAccesIndice* pst, CXError* pclErreur) {
  if (pst == nullptr) {  // no element designated: the string released, empty
    if (pclValeur != nullptr) *pclValeur = CXYString<wchar_t>();
    return true;
  }
  return bSurElement(clDescription, pbyStockage, pst, pclErreur, [&](CGeneriqueObjet* pcl) {
    return pcl->vbRecupereChaineGRF(pclValeur, nullptr, nullptr, pclErreur);
  });
}

bool CObjetTableau::bRecupereDoubleGRF_USC(const CKLCommunArray& clDescription, unsigned char* pbyStockage,
                                             double* pdValeur, STAccesIndice* pst, CXError* pclErreur) {
  if (pst == nullptr) {  // no element designated: the quiet NaN with the sign bit set
    if (pdValeur != nullptr) *pdValeur = -std::numeric_limits<double>::quiet_NaN();
    return true;
  }
  return bSurElement(clDescription, pbyStockage, pst, pclErreur, [&](CGeneriqueObjet* pcl) {
    return pcl->vbRecupereDoubleGRF(pdValeur, nullptr, nullptr, pclErreur);
  });
}

}  // namespace vj
