#include "vm/context/CElementExecution.h"

#include "vm/context/CContexteExecution.h"
#include "vm/context/CDynamicLinker.h"
#include "vm/context/CFichierVJLPhysique.h"
#include "vm/types/CLinkEnumerationCombinaison.h"

namespace vj {

namespace {

CLinkType* pclLien(CDynamicLinker* pclLinker, int n) {
  return pclLinker != nullptr ? dynamic_cast<CLinkType*>(pclLinker->__pclGetLink(n, nullptr)) : nullptr;
}

}  // namespace

CElementExecution::CElementExecution(CContexteExecution* pclContexte, CDynamicLinker* pclLinker,
                                     CFichierVJLContexte* pclFichier)
    : m_pclContexte(pclContexte), m_pclFichierVJL(pclFichier), m_pclLinker(pclLinker) {
  if (pclFichier != nullptr) {
    m_clCompat = pclFichier->pclGetFichier()->clGetCompatAnsiUnicode();
    if (m_pclLinker == nullptr) m_pclLinker = &pclFichier->clGetDynamicLinker();
  }
}

CGestRessourceML* CElementExecution::pclGetGestRessourceML(u64 nIdRessource) {
  if (m_pclGestRessourceML == nullptr && m_pclContexte != nullptr) {
    m_pclGestRessourceML = m_pclContexte->pclGetGestRessourceML(nIdRessource, m_pclFichierVJL);
  }
  return m_pclGestRessourceML;
}

void CElementExecution::GetGUID(CTString& sSortie) const {
  if (m_pclFichierVJL != nullptr) {
    m_pclFichierVJL->pclGetFichier()->vclGetGUID().GUIDVersChaine(&sSortie);
  } else if (m_pclContexte != nullptr) {
    m_pclContexte->vGetGUID(sSortie);
  } else {
    sSortie = L"";
  }
}

CEnumerationExec* CElementExecution::pclGetEnumeration(int n) const {
  CLinkType* pcl = pclLien(m_pclLinker, n);
  return pcl != nullptr ? pcl->vpclGetCEnumerationExec() : nullptr;
}

CCombinaisonExec* CElementExecution::pclGetCombinaison(int n) const {
  CLinkType* pcl = pclLien(m_pclLinker, n);
  return pcl != nullptr ? pcl->vpclGetCCombinaisonExec() : nullptr;
}

}  // namespace vj
