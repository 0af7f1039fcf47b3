/*
 * Extends two steps of the base registry. Loading a component first runs the base load, then calls
 * the component's execution entry point, if it has one, and its answer decides whether the load
 * stands. Adding a class runs the base registration, then passes the resulting type to the
 * record's own function. The static addresses that function returns are kept in m_tabTypesDonnes,
 * which the destructor walks under the same mutex.
 */
#include "vm/components/CGestComposanteExecution.h"

#include "util/errors/CXError.h"
#include "vm/components/CLibShop.h"
#include "vm/module/ErrorDef0.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {
constexpr int kUEL_TYPES_REFUSES = 125;
}  // namespace

bool CGestComposanteExecution::vbChargeComposante(CDllDesc* pclDesc, bool bNomsMaintenant, CXError* pclErreur) {
  if (!CGestComposante::vbChargeComposante(pclDesc, bNomsMaintenant, pclErreur)) return false;
  const PFN_Execution pfn = pclDesc->vpfnGetExecution();
  if (pfn == nullptr) return true;
  // An answer other than kREPONSE_REFUS counts as acceptance, so 0 or 1 lets the load succeed.
  if (pfn(kEXECUTION_TYPES, pclErreur) != kREPONSE_REFUS) return true;
  if (pclErreur != nullptr) {
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_TYPES_DINO, pclDesc->vnGetNumero());
    pclErreur->AddDebugMessagePrintf(L"UEL = %d", kUEL_TYPES_REFUSES);
  }
  return false;
}

CGestComposanteExecution::~CGestComposanteExecution() {
  std::lock_guard<std::mutex> clVerrou(m_mtxTypesDonnes);
  for (const auto& [ppiStatique, piType] : m_tabTypesDonnes) {
    if (*ppiStatique == piType) *ppiStatique = nullptr;
  }
}

CGestComposante::STTypeDescription* CGestComposanteExecution::vpclAjouteClasseComposante(const STKLOClasse* pst,
                                                                                         CInfoComposante& clLecteur,
                                                                                         bool bNomsMaintenant) {
  STTypeDescription* pstType = CGestComposante::vpclAjouteClasseComposante(pst, clLecteur, bNomsMaintenant);
  if (pstType == nullptr || pst->pfnType == nullptr) return pstType;
  ITypeDescription** ppiStatique = reinterpret_cast<PFN_TypeClasse>(pst->pfnType)(pstType);
  // Without an address there is nothing to clear later.
  if (ppiStatique != nullptr) {
    std::lock_guard<std::mutex> clVerrou(m_mtxTypesDonnes);
    m_tabTypesDonnes.emplace_back(ppiStatique, pstType);
  }
  return pstType;
}

}  // namespace vj
