// The SQL library's operations on the table manager (ITableManager). Those
// whose work comes with the queries, snapshots, SQL accesses, connections
// and views of the table manager refuse for now: the raising ones with
// 72326, the others fill their error object with it and answer false or
// null. Each refusal names its place (32.<slot>).
#include <string>

#include "db/access/CDataAccess.h"
#include "db/access/DataAccessDe.h"
#include "db/context/CContext.h"
#include "db/manager/CQBUtil.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "db/query/CQueryUnion.h"
#include "db/query/CQueryUnionBinaire.h"
#include "db/tablemanager/CTableManager.h"
#include "include/IQBUtil.h"
#include "util/errors/CXError.h"

namespace vj {

bool CTableManager::__bPasEncore(CXError* pclErreur, unsigned int nPoint) {
  // The SQL library reads the engine's own number: no translation here.
  if (pclErreur == nullptr) return false;
  pclErreur->SetUserError(&gstMyModuleInfo7, kQB_ERREUR_GPF);
  QBAddReferenceIE(pclErreur, kTM_SOURCE, nPoint);
  pclErreur->AddDebugMessageNoFormat(kQB_INTERNAL_ERROR);
  return false;
}

void CTableManager::m94EmptyMethodTableManager() {}

void CTableManager::m100EmptyMethodTableManager() {}

IQBContextExtended* CTableManager::piGetContext() { return m_pclContext; }

IQBUtil* CTableManager::piGetQBUtil() { return gpclQBUtil; }

void CTableManager::CloseDataAccess(IDataAccess* piAcces) { CloseDataAccess(DataAccess_pclDe(piAcces)); }

IDataAccess* CTableManager::xpiCreateQueryUnion(ICommandeSql* piCommande, const wchar_t* pszNom) {
  const CParametresTenus pclParametres = xpclTakeDataAccessParameters(pszNom, nullptr, true, true);
  auto* pcl = new CQueryUnion(pszNom, pclParametres.get(), m_pclContext);
  pcl->AddTMRef();
  try {
    pcl->xInit(piCommande);
  } catch (...) {
    CSection cs(this);
    (void)pcl->dwTMRelease();
    throw;
  }
  return pcl;
}

IDataAccess* CTableManager::vpiCreateQueryUnionForJoin(IDataAccess* piPremier, IDataAccess* piSecond,
                                                        IEnumInfoRubrique* piColonnes, const wchar_t* pszNom,
                                                        CXError* pclErreur) {
  CQueryUnionBinaire* pcl = nullptr;
  try {
    const CParametresTenus pclParametres = xpclTakeDataAccessParameters(pszNom, nullptr, true, true);
    pcl = new CQueryUnionBinaire(pclParametres.get(), m_pclContext);
    pcl->AddTMRef();
    pcl->xInit(dynamic_cast<CDataAccess*>(piPremier), dynamic_cast<CDataAccess*>(piSecond), piColonnes);
    return pcl;
  } catch (const CXError& e) {
    if (pcl != nullptr) (void)pcl->dwTMRelease();
    if (pclErreur != nullptr) *pclErreur = e;
  } catch (...) {
    if (pcl != nullptr) (void)pcl->dwTMRelease();
    __bPasEncore(pclErreur, 31);
  }
  return nullptr;
}

}  // namespace vj
