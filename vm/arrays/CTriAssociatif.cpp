// The sorts of the associative array: by key (values breaking ties when
// they can be compared), by value (keys breaking ties) and by members of the
// values. A sort permutes an index table of the entries in order and then
// gives the entries that order; entries never move in the block.
#include <cwchar>
#include <vector>

#include "util/errors/CXError.h"
#include "vm/Source/CVM.h"
#include "vm/Source/Calcul.h"
#include "vm/arrays/CObjetAssociatif.h"
#include "vm/module/ErrorDef0.h"
#include "vm/types/CComparaison.h"
#include "vm/utilities/CXTri.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

// The sort object: the index table filled with the entries in order.
class CTriAssociatifBase : public CXTriIndirect {
 public:
  explicit CTriAssociatifBase(CObjetAssociatif* pcl) : m_pclTableau(pcl) { m_nNb = pcl->nConstruitTableauTri(*this); }

  void SetComparaisonValeur(CComparaison::PFN_Compare pfn, const CComparaison::CParametre& st) {
    m_pfnValeur = pfn;
    m_stValeur = st;
  }
  void SetComparaisonCle(CComparaison::PFN_Compare pfn, const CComparaison::CParametre& st) {
    m_pfnCle = pfn;
    m_stCle = st;
  }

 protected:
  int __vnGetNbElement() override { return m_nNb; }
  int nCompareCle(int i, int j) const {
    return m_pfnCle(m_pclTableau->pclGetCle(i)->pGetValeur(), m_pclTableau->pclGetCle(j)->pGetValeur(), m_stCle);
  }
  int nCompareValeur(int i, int j) const {
    return m_pfnValeur(m_pclTableau->pbyGetValeur(i), m_pclTableau->pbyGetValeur(j), m_stValeur);
  }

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
  bool __vbCompareElementReel(int i, int j, int& n, signed char) override {
    n = nCompareCle(i, j);
    return true;
  }
};

class CTriAssociatifCleValeur final : public CTriAssociatifBase {
 public:
  using CTriAssociatifBase::CTriAssociatifBase;

 protected:
  bool __vbCompareElementReel(int i, int j, int& n, signed char) override {
    n = nCompareCle(i, j);
    if (n == 0) n = nCompareValeur(i, j);
    return true;
  }
};

class CTriAssociatifValeurCle final : public CTriAssociatifBase {
 public:
  using CTriAssociatifBase::CTriAssociatifBase;

 protected:
  bool __vbCompareElementReel(int i, int j, int& n, signed char) override {
    n = nCompareValeur(i, j);
    if (n == 0) n = nCompareCle(i, j);
    return true;
  }
};

CComparaison::CParametre stParametre(const CTypeCommun* pclType, u32 nOptions, CVM* pclVM) {
  CComparaison::CParametre st;
  st.nOffset = 0;
  st.pclType = pclType;
  st.bCompatAnsi = CVM::s_bModeAnsi(pclVM);
  st.nOption = nOptions;
  return st;
}

u32 eTrie(CObjetAssociatif* pcl, CTriAssociatifBase& clTri) {
  if (!clTri.bQuickSort()) return CGeneriqueObjet::kVE_ECHEC;
  pcl->__ReordonneElement(clTri.pnGetTabIndice());
  return CGeneriqueObjet::kVE_FAIT;
}

}  // namespace

u32 CObjetAssociatif::veTrieElementCle_USC(bool bCroissant, int, u32 nOptions, CVM* pclVM, CXError*) {
  if (nGetNbElement() < 2) return kVE_FAIT;
  const CTypeCommun clTypeCle(static_cast<u16>(nGetTypeCle()));
  const int nSens = bCroissant ? 0 : CComparaison::kDECROISSANT;
  const CComparaison::PFN_Compare pfnCle =
      CComparaison::s_pfnGetComparaison(clTypeCle, CComparaison::kDECIMAL_REFERENCE | nSens);
  const u16 wValeur = clGetTypeElement().wGetTypeMasque();
  if (bCanCompareEx(wValeur, wValeur, 0)) {
    CTriAssociatifCleValeur clTri(this);
    clTri.SetComparaisonCle(pfnCle, stParametre(&clTypeCle, nOptions, pclVM));
    clTri.SetComparaisonValeur(CComparaison::s_pfnGetComparaison(clGetTypeElement(), nSens),
                               stParametre(&clGetTypeElement(), nOptions, pclVM));
    return eTrie(this, clTri);
  }
  CTriAssociatifCle clTri(this);
  clTri.SetComparaisonCle(pfnCle, stParametre(&clTypeCle, nOptions, pclVM));
  return eTrie(this, clTri);
}

u32 CObjetAssociatif::veTrieElementValeur_USC(bool bCroissant, int, u32 nOptions, CVM* pclVM, CXError* pclErreur) {
  const u16 wValeur = clGetTypeElement().wGetTypeMasque();
  if (!bCanCompareEx(wValeur, wValeur, 0)) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_TRI_VALEUR);
    return kVE_ECHEC;
  }
  if (nGetNbElement() < 2) return kVE_FAIT;
  const CTypeCommun clTypeCle(static_cast<u16>(nGetTypeCle()));
  const int nSens = bCroissant ? 0 : CComparaison::kDECROISSANT;
  CTriAssociatifValeurCle clTri(this);
  clTri.SetComparaisonCle(CComparaison::s_pfnGetComparaison(clTypeCle, CComparaison::kDECIMAL_REFERENCE | nSens),
                          stParametre(&clTypeCle, nOptions, pclVM));
  clTri.SetComparaisonValeur(CComparaison::s_pfnGetComparaison(clGetTypeElement(), nSens),
                             stParametre(&clGetTypeElement(), nOptions, pclVM));
  return eTrie(this, clTri);
}

u32 CObjetAssociatif::veTrieMembre_USC(const wchar_t* pszCritere, u32, CVM*, CXError*) {
  // The text is cut on a copy that ends with two NULs; only the criteria
  // really read count (a text beginning with ';' holds none: nothing to
  // sort, success).
  const std::size_t n = pszCritere != nullptr ? std::wcslen(pszCritere) : 0;
  std::vector<wchar_t> tab(n + 2, L'\0');
  if (n > 0) std::wmemcpy(tab.data(), pszCritere, n);
  CParametreTri::s_nGetNbCritere(tab.data());
  int nLu = 0;
  CParametreTri::s_bLitCritere(tab.data(), nullptr, nullptr, nLu);
  if (nLu == 0 || nGetNbElement() < 2) return kVE_FAIT;
  // The members of the value type are reached through the class side's
  // preparation of member sorts, which this machine does not offer yet.
  return kVE_NON_OFFERT;
}

}  // namespace vj
