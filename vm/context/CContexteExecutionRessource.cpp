// The multilingual resources of an execution context: one resource manager
// per element or element file, made on demand, and the search of resource
// blocks through the context's library files.
//
// Threads: every thread that runs the context's code asks for managers (the
// resource instructions, a treatment's first resource), so the table is
// walked and grown under the general critical section when several threads
// run; that section also guards what a manager learns as it loads (its
// identifier, its blocks), and nothing taken under it takes another lock.
#include "util/buffers/CSimpleBuffer.h"
#include "util/strings/StringCompare.h"
#include "vm/context/CContexteExecution.h"
#include "vm/context/CGestRessourceML.h"
#include "vm/startup/CMainVM.h"

namespace vj {

CGestRessourceML* CContexteExecution::pclGetGestRessourceML(u64 nIdElement, CFichierVJLContexte* pclFichier) {
  CFichierVJLPhysique* pclPhysique = pclFichier != nullptr ? pclFichier->pclGetFichier() : nullptr;
  CSectionGeneraleSiMT clSection(CMainVM::ms_stSectionCritiqueGenerale);
  for (const auto& p : m_tabGestRessource) {
    if (p->qwGetIdRessource() == nIdElement && (pclFichier == nullptr || p->pclGetFichier() == pclPhysique)) {
      return p.get();
    }
  }
  m_tabGestRessource.push_back(std::make_unique<CGestRessourceML>(pclPhysique, nIdElement, this));
  return m_tabGestRessource.back().get();
}

CGestRessourceML* CContexteExecution::pclGetGestRessourceMLByName(const wchar_t* pszNom, signed char bParNom) {
  const wchar_t* psz = pszNom != nullptr ? pszNom : L"";
  CSectionGeneraleSiMT clSection(CMainVM::ms_stSectionCritiqueGenerale);
  for (const auto& p : m_tabGestRessource) {
    if (STR_nCompareW(p->pszGetNom(), psz, 3) == 0) return p.get();
  }
  m_tabGestRessource.push_back(std::make_unique<CGestRessourceML>(nullptr, psz, this, bParNom));
  return m_tabGestRessource.back().get();
}

bool CContexteExecution::_bCreeGestionnaireRessource(const wchar_t* pszNom, const CSimpleBuffer* pclBloc,
                                                     eLANGUE eLangue) {
  CSectionGeneraleSiMT clSection(CMainVM::ms_stSectionCritiqueGenerale);
  CGestRessourceML* pcl = pclGetGestRessourceMLByName(pszNom, 0);
  if (pcl->__nGetBloc(eLangue) >= 0) return true;
  return pcl->bChargeBlocRessource(pclBloc, eLangue);
}

bool CContexteExecution::bGetRessourceMT(CGetRessource& clRecepteur, const wchar_t* pszNom, int nRessource,
                                         eLANGUE eLangue, CXError* pclErreur) {
  return pclGetGestRessourceMLByName(pszNom, 0)->bGetRessource(clRecepteur, nRessource, 1, eLangue, pclErreur);
}

bool CContexteExecution::bGetRessourceProjetMT(CGetRessource& clRecepteur, int nRessource, eLANGUE eLangue,
                                               CXError* pclErreur) {
  return pclGetGestRessourceML(0, nullptr)->bGetRessource(clRecepteur, nRessource, 1, eLangue, pclErreur);
}

bool CContexteExecution::bEmpileRessourceGlobale(CGetRessource& clRecepteur, u64 nIdElement, int nRessource,
                                                 eLANGUE eLangue, CXError* pclErreur) {
  return pclGetGestRessourceML(nIdElement, nullptr)->bGetRessource(clRecepteur, nRessource, 0, eLangue, pclErreur);
}

int CContexteExecution::veChargeBlocRessource(STRechercheBlocRessource* pst, CXError* pclErreur) {
  return __eGetResVJL(pst, pclErreur);
}

int CContexteExecution::__eGetResVJL(STRechercheBlocRessource* pst, CXError* pclErreur) {
  const std::lock_guard<std::recursive_mutex> clVerrou(m_clMutexVJL);
  for (const auto& p : m_tabVJL) {
    if (p == nullptr || p->pclGetFichier() == nullptr) continue;
    const int e = p->pclGetFichier()->eGetBlocRessource(pst, pclErreur);
    if (e != 1) return e;
  }
  return 1;
}

}  // namespace vj
