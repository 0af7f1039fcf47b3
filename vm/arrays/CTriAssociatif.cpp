// The sorts of the associative array: by key (values breaking ties when
// they can be compared), by value (keys breaking ties), by members of the
// values and by a procedure of the application. A sort permutes an index
// table of the entries in order and then gives the entries that order;
// entries never move in the block.
#include "vm/arrays/CTriAssociatif.h"

#include <cwchar>
#include <vector>

#include "util/errors/CXError.h"
#include "vm/Source/CVM.h"
#include "vm/Source/Calcul.h"
#include "vm/arrays/CObjetAssociatif.h"
#include "vm/code/CDelegue.h"
#include "vm/code/CObjetProcedure.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CThread.h"
#include "vm/types/CParametreTriElement.h"

namespace vj {

// Every sort here has the same shape: an entry point chooses comparison functions and their
// parameters, builds a sort object on the stack and passes it to __bTrieElement. That runs the
// quicksort, which compares entries by index through the sort object and back into the array, and
// applies the resulting order only on success. The outcome is kVE_FAIT, kVE_ECHEC or, for member
// sorts alone, kVE_NON_OFFERT. Arrays of fewer than two entries succeed without sorting, but
// outside the key sort the arguments are checked first, so a bad request fails whatever the size.
extern const _stMyModuleInfo gstMyModuleInfo0;

// ---- Sort objects ------------------------------------------------------------------------------

CTriAssociatifBase::CTriAssociatifBase(CObjetAssociatif* pcl) : m_pclTableau(pcl) {
  // The array fills this object while only its base part exists, so nConstruitTableauTri cannot
  // rely on members or overrides of the derived sort classes.
  m_nNb = pcl->nConstruitTableauTri(*this);
}

// False means that no comparison took place and n was left as it was, so n is meaningful only
// after true.
bool CTriAssociatifBase::_bCompareValeur(int i, int j, int& n) const {
  return m_pclTableau->bCompareValeur(i, j, n, m_pfnValeur, m_stValeur);
}

bool CTriAssociatifBase::_bCompareCle(int i, int j, int& n) const {
  return m_pclTableau->bCompareCle(i, j, n, m_pfnCle, m_stCle);
}

CTriAssociatifProcedure::CTriAssociatifProcedure(CObjetAssociatif* pclTableau, CVM* pclVM, CDelegue* pclProcedure)
    : CTriAssociatifBase(pclTableau),
      m_pclVM(pclVM),
      m_pclProcedure(pclProcedure),
      m_clTypeCle(static_cast<u16>(pclTableau->nGetTypeCle())) {}

// The procedure receives value then key for each entry and decides the whole order by itself, so
// there is no separate tie-break and the last argument is ignored.
bool CTriAssociatifProcedure::__vbCompareElementReel(int i, int j, int& n, signed char) {
  return m_pclVM->bCallbackCompareAssociatif(m_pclProcedure, m_pclTableau->pbyGetValeur(i),
                                             m_pclTableau->pclGetCle(i)->pGetValeur(), m_pclTableau->pbyGetValeur(j),
                                             m_pclTableau->pclGetCle(j)->pGetValeur(),
                                             m_pclTableau->clGetTypeElement(), m_clTypeCle, n);
}

// ---- The array's side ----------------------------------------------------------------------------

bool CObjetAssociatif::bCompareValeur(int i, int j, int& nResultat, PFN_Compare pfn,
                                      const CComparaison::CParametre& st) const {
  // Both indexes must name entries in use before their values are read; otherwise nResultat stays
  // untouched.
  if (pfn == nullptr || !bEntreeUtilisee(i) || !bEntreeUtilisee(j)) return false;
  nResultat = pfn(pbyGetValeur(i), pbyGetValeur(j), st);
  return true;
}

bool CObjetAssociatif::bCompareCle(int i, int j, int& nResultat, PFN_Compare pfn,
                                   const CComparaison::CParametre& st) const {
  if (pfn == nullptr || !bEntreeUtilisee(i) || !bEntreeUtilisee(j)) return false;
  nResultat = pfn(pclGetCle(i)->pGetValeur(), pclGetCle(j)->pGetValeur(), st);
  return true;
}

// Runs the sort and commits it. Comparisons can leave the quicksort from any depth by throwing an
// int, which is turned into false here.
bool CObjetAssociatif::__bTrieElement(CTriAssociatifBase& clTri, CVM* pclVM, CXError* pclErreur) {
  bool b = false;
  try {
    b = clTri.bQuickSort();
  } catch (int) {
    // A comparison procedure that failed: the machine's error says why.
    if (pclVM != nullptr && pclErreur != nullptr && pclErreur != pclVM->pclGetErreur()) {
      pclErreur->Copy(*pclVM->pclGetErreur());
    }
    return false;
  }
  if (!b) return false;
  // Reached only after a complete sort, so a failure halfway leaves the array in its previous
  // order.
  __ReordonneElement(clTri.pnGetTabIndice());
  return true;
}

namespace {

// The type is kept by pointer, so it must outlive the sort; callers declare their local key type
// before the sort object for that reason.
CComparaison::CParametre stParametre(const CTypeCommun* pclType, u32 nOptions, CVM* pclVM) {
  CComparaison::CParametre st;
  st.nOffset = 0;
  st.pclType = pclType;
  st.bCompatAnsi = CVM::s_bModeAnsi(pclVM);
  st.nOption = nOptions;
  return st;
}

}  // namespace

u32 CObjetAssociatif::veTrieElementCle_USC(bool bCroissant, int, u32 nOptions, CVM* pclVM, CXError* pclErreur) {
  if (nGetNbElement() < 2) return kVE_FAIT;
  const CTypeCommun clTypeCle(static_cast<u16>(nGetTypeCle()));
  // The same direction flag goes to keys and values, so ties follow the main order: descending,
  // two equal keys with values 1 and 2 come out as 2, then 1.
  const int nSens = bCroissant ? 0 : CComparaison::kDECROISSANT;
  const CComparaison::PFN_Compare pfnCle =
      CComparaison::s_pfnGetComparaison(clTypeCle, CComparaison::kDECIMAL_REFERENCE | nSens);
  const u16 wValeur = clGetTypeElement().wGetTypeMasque();
  // Asks whether the value type can be compared with itself; if not, the sort falls back to keys
  // alone.
  if (bCanCompareEx(wValeur, wValeur, 0)) {
    CTriAssociatifCleValeur clTri(this);
    clTri.SetComparaisonCle(pfnCle, stParametre(&clTypeCle, nOptions, pclVM));
    clTri.SetComparaisonValeur(CComparaison::s_pfnGetComparaison(clGetTypeElement(), nSens),
                               stParametre(&clGetTypeElement(), nOptions, pclVM));
    return __bTrieElement(clTri, pclVM, pclErreur) ? kVE_FAIT : kVE_ECHEC;
  }
  CTriAssociatifCle clTri(this);
  clTri.SetComparaisonCle(pfnCle, stParametre(&clTypeCle, nOptions, pclVM));
  return __bTrieElement(clTri, pclVM, pclErreur) ? kVE_FAIT : kVE_ECHEC;
}

u32 CObjetAssociatif::veTrieElementValeur_USC(bool bCroissant, int, u32 nOptions, CVM* pclVM, CXError* pclErreur) {
  const u16 wValeur = clGetTypeElement().wGetTypeMasque();
  // Checked before the count, so even an empty array reports an error when its values cannot be
  // compared.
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
  return __bTrieElement(clTri, pclVM, pclErreur) ? kVE_FAIT : kVE_ECHEC;
}

u32 CObjetAssociatif::veTrieMembre_USC(const wchar_t* pszCritere, u32 nOptions, CVM* pclVM, CXError* pclErreur) {
  // The text is cut on a copy that ends with two NULs. Only the criteria
  // really read count: a text beginning with ';' holds none, and a table
  // sized by the cut's count would hand unfilled criteria to the
  // comparison; such a text sorts nothing and succeeds.
  const std::size_t n = pszCritere != nullptr ? std::wcslen(pszCritere) : 0;
  // For "a;b", n is 3 and the buffer holds 5 characters, the last two staying NUL. A null text is
  // handled as an empty one.
  std::vector<wchar_t> tab(n + 2, L'\0');
  if (n > 0) std::wmemcpy(tab.data(), pszCritere, n);
  // Called for the cut it makes in the buffer; its count is deliberately dropped.
  CParametreTri::s_nGetNbCritere(tab.data());
  int nLu = 0;
  CParametreTri::s_bLitCritere(tab.data(), nullptr, nullptr, nLu);
  // Tested before the machine, so a text without criteria succeeds even when pclVM is null.
  if (nLu == 0) return kVE_FAIT;
  if (pclVM == nullptr) return kVE_NON_OFFERT;
  std::vector<CComparaison::STCritereTri> tabCritere(static_cast<std::size_t>(nLu));
  CComparaison::STInfoTri stInfo;
  stInfo.nNbCritere = nLu;
  // stInfo points into the vector, which must not be resized or destroyed before the sort ends.
  stInfo.pstCritere = tabCritere.data();
  stInfo.pclVM = pclVM;
  stInfo.pclTypeElement = &clGetTypeElement();
  CParametreTriElement clParametre(&clGetTypeElement(), pclVM, pclErreur);
  // Takes both the cut copy and the untouched text, and its result selects which comparison is
  // used below.
  const int e = pclVM->ePrepareTriMembre(clGetTypeElement(), tab.data(), pszCritere != nullptr ? pszCritere : L"",
                                         stInfo, clParametre, static_cast<int>(nOptions), pclErreur);
  const u16 wValeur = clGetTypeElement().wGetTypeMasque();
  CComparaison::CParametre stValeur = stParametre(&clGetTypeElement(), nOptions, pclVM);
  CComparaison::PFN_Compare pfnValeur = nullptr;
  switch (e) {
    case CVM::TRI_MEMBRE_ECHEC:
      return kVE_ECHEC;
    case CVM::TRI_MEMBRE_SIMPLE:
      // nOffset carries an address here instead of an offset, so stInfo must stay alive until the
      // sort is over.
      stValeur.nOffset = reinterpret_cast<std::uintptr_t>(&stInfo);
      pfnValeur = CComparaison::s_pfnGetComparaisonMembre(wValeur, stInfo, stValeur);
      break;
    case CVM::TRI_MEMBRE_GENERAL:
      // The cast to the base comes first because the integer loses the type, and a base part may
      // lie at another address than the whole object.
      stValeur.nOffset = reinterpret_cast<std::uintptr_t>(static_cast<CParametreTri*>(&clParametre));
      pfnValeur = CComparaison::s_pfnGetComparaisonMultiCritre(wValeur);
      break;
    default:
      return kVE_NON_OFFERT;
  }
  if (nGetNbElement() < 2) return kVE_FAIT;
  // The keys break ties in the direction of the first criterion.
  const bool bCroissant = e != CVM::TRI_MEMBRE_SIMPLE || tabCritere[0].bCroissant != 0;
  const CTypeCommun clTypeCle(static_cast<u16>(nGetTypeCle()));
  CTriAssociatifValeurCle clTri(this);
  clTri.SetComparaisonValeur(pfnValeur, stValeur);
  clTri.SetComparaisonCle(
      CComparaison::s_pfnGetComparaison(clTypeCle,
                                        CComparaison::kDECIMAL_REFERENCE | (bCroissant ? 0 : CComparaison::kDECROISSANT)),
      stParametre(&clTypeCle, nOptions, pclVM));
  return __bTrieElement(clTri, pclVM, pclErreur) ? kVE_FAIT : kVE_ECHEC;
}

u32 CObjetAssociatif::veTrieProcedure_USC(CObjetProcedure* pclProcedure, CVM* pclVM, CXError* pclErreur) {
  CDelegue* pclDelegue = pclProcedure != nullptr ? pclProcedure->pclGetTraitementUnique(pclErreur) : nullptr;
  if (pclDelegue == nullptr) return kVE_ECHEC;
  // The machine that runs the procedure, found before anything moves.
  CVM* pclVMExecution = nullptr;
  // The machine found may differ from pclVM; it is the one that runs the comparisons and holds
  // their errors.
  if (pclDelegue->eGetVMExecution(pclVMExecution, pclVM, CThread::s_pclGetThreadCourant()) != CDelegue::VME_TROUVEE ||
      pclVMExecution == nullptr) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_CALLBACK_SANS_ENTIER,
                                                      pclDelegue->vpszGetNom() != nullptr ? pclDelegue->vpszGetNom() : L"");
    return kVE_ECHEC;
  }
  if (nGetNbElement() < 2) return kVE_FAIT;
  CTriAssociatifProcedure clTri(this, pclVMExecution, pclDelegue);
  if (__bTrieElement(clTri, pclVMExecution, pclErreur)) return kVE_FAIT;
  // A failed call left its error in the running machine.
  if (pclErreur != nullptr && pclErreur != pclVMExecution->pclGetErreur() &&
      pclVMExecution->pclGetErreur()->nGetUserErrorCode() != 0) {
    pclErreur->Copy(*pclVMExecution->pclGetErreur());
  }
  return kVE_ECHEC;
}

}  // namespace vj
