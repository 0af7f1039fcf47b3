#include "vm/context/CElementExecution.h"

#include "vm/context/CDynamicLinker.h"
#include "vm/types/CLinkEnumerationCombinaison.h"

namespace vj {

namespace {

CLinkType* pclLien(CDynamicLinker* pclLinker, int n) {
  return pclLinker != nullptr ? dynamic_cast<CLinkType*>(pclLinker->__pclGetLink(n, nullptr)) : nullptr;
}

}  // namespace

CEnumerationExec* CElementExecution::pclGetEnumeration(int n) const {
  CLinkType* pcl = pclLien(m_pclLinker, n);
  return pcl != nullptr ? pcl->vpclGetCEnumerationExec() : nullptr;
}

CCombinaisonExec* CElementExecution::pclGetCombinaison(int n) const {
  CLinkType* pcl = pclLien(m_pclLinker, n);
  return pcl != nullptr ? pcl->vpclGetCCombinaisonExec() : nullptr;
}

}  // namespace vj
