// Sorts by the application's procedure: the machine calls the comparison
// procedure for each pair the sorting routine hands it.
#include "util/errors/CXError.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/code/CObjetProcedure.h"
#include "vm/types/CComparaison.h"
#include "vm/types/CTypeCommun.h"

namespace vj {

namespace {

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
  if (pstInfo->pclProcedure->veExecuteInterne(st.tab, 2, &st.clRetour, nullptr, nullptr, 0, this) != 0 ||
      !st.clRetour.bConvertit(8, this, nullptr)) {
    throw CComparaison::kEXCEPTION_COMPARAISON;
  }
  return st.clRetour.Lit<i32>();
}

}  // namespace vj
