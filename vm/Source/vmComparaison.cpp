// Sorts by the application's procedure: the machine calls the comparison
// procedure for each pair the sorting routine hands it.
#include "util/errors/CXError.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/code/CDelegue.h"
#include "vm/code/CObjetProcedure.h"
#include "vm/module/ErrorDef0.h"
#include "vm/types/CComparaison.h"
#include "vm/types/CTypeCommun.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

constexpr u16 kTYPE_ENTIER = 8;

// Two parameter slots and the return slot, ended on every exit.
struct STNiveauxComparaison {
  explicit STNiveauxComparaison(CVM* pcl) : pclVM(pcl) {}
  ~STNiveauxComparaison() {
    for (CSLevel& cl : tab) cl.PurgeEtVide(pclVM);
    clRetour.PurgeEtVide(pclVM);
  }
  CVM* pclVM;
  CSLevel tab[2];
  CSLevel clRetour;
};

}  // namespace

int CVM::nCallbackComparaison1(const void* p1, const void* p2, CComparaison::STInfoTri* pstInfo) {
  if (pstInfo == nullptr || pstInfo->pclProcedure == nullptr || pstInfo->pclTypeElement == nullptr) {
    throw CComparaison::kEXCEPTION_COMPARAISON;
  }
  const CTypeCommun& clType = *pstInfo->pclTypeElement;
  STNiveauxComparaison st(this);
  if (!st.tab[0].bFill(p1, clType.wGetType(), &clType, nullptr) ||
      !st.tab[1].bFill(p2, clType.wGetType(), &clType, nullptr)) {
    throw CComparaison::kEXCEPTION_COMPARAISON;
  }
  const bool bExecute = pstInfo->pclProcedure->veExecuteInterne(st.tab, 2, &st.clRetour, nullptr, nullptr, 0, this) == 0;
  // The procedure must give a 4-byte integer, nothing else (a boolean is
  // no order): 2319 with its name, as when it could not be called (1005).
  if (bExecute ? st.clRetour.wGetType() != kTYPE_ENTIER
               : m_clErreur.nGetUserErrorCode() == ERR_VM_PROCEDURE_SANS_VALEUR) {
    const CDelegue* pclDelegue = pstInfo->pclProcedure->pclGetTraitementUnique(nullptr);
    const wchar_t* pszNom = pclDelegue != nullptr ? pclDelegue->vpszGetNom() : nullptr;
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_CALLBACK_SANS_ENTIER, pszNom != nullptr ? pszNom : L"");
  }
  if (!bExecute || st.clRetour.wGetType() != kTYPE_ENTIER) throw CComparaison::kEXCEPTION_COMPARAISON;
  return st.clRetour.Lit<i32>();
}

}  // namespace vj
