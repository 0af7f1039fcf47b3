// The node factories of the SQL library's planners for two sources: the
// rule-based planner's cartesian product and join, the cost-based
// planner's join. Each node is made under its name with data access
// parameters of that name, holds the table manager's reference, and takes
// its sources and columns; on failure it is freed and the error goes on.
#include "db/query/CQueryCartesianOld.h"
#include "db/query/CQueryJoin.h"
#include "db/query/CQueryJoinOld.h"
#include "db/tablemanager/CTableManager.h"

namespace vj {

namespace {

template <class T>
IDataAccess* TMJ_xpiCreeNoeud(const wchar_t* pszNom, CDataAccessParameters* pclParametres, CContext* pclContexte,
                              IEnumInfoRubrique* piColonnes, IDataAccess* piGauche, IDataAccess* piDroite) {
  auto* pcl = new T(pszNom, pclParametres, pclContexte);
  pcl->AddTMRef();
  try {
    pcl->xInit(dynamic_cast<CDataAccess*>(piGauche), dynamic_cast<CDataAccess*>(piDroite), piColonnes);
  } catch (...) {
    (void)pcl->dwTMRelease();
    throw;
  }
  return pcl;
}

constexpr const wchar_t* kTMJ_CARTESIEN = L"CARTESIAN";
constexpr const wchar_t* kTMJ_JOINTURE = L"JOIN";

}  // namespace

IDataAccess* CTableManager::xpiCreateQueryCartesian_OldQueryOptimizer(IEnumInfoRubrique* piColonnes,
                                                                      IDataAccess* piGauche, IDataAccess* piDroite) {
  return TMJ_xpiCreeNoeud<CQueryCartesianOldQueryOptimizer>(
      kTMJ_CARTESIEN, xpclTakeDataAccessParameters(kTMJ_CARTESIEN, nullptr, true, true).get(), m_pclContext, piColonnes,
      piGauche, piDroite);
}

IDataAccess* CTableManager::xpiCreateQueryJoin_OldQueryOptimizer(IEnumInfoRubrique* piColonnes, IDataAccess* piGauche,
                                                                 IDataAccess* piDroite) {
  return TMJ_xpiCreeNoeud<CQueryJoinOldQueryOptimizer>(kTMJ_JOINTURE,
                                                       xpclTakeDataAccessParameters(kTMJ_JOINTURE, nullptr, true, true).get(),
                                                       m_pclContext, piColonnes, piGauche, piDroite);
}

IDataAccess* CTableManager::vxpiCreateQueryJoin_NewQueryOptimizer(IEnumInfoRubrique* piColonnes, IDataAccess* piGauche,
                                                                  IDataAccess* piDroite) {
  return TMJ_xpiCreeNoeud<CQueryJoinNewQueryOptimizer>(kTMJ_JOINTURE,
                                                       xpclTakeDataAccessParameters(kTMJ_JOINTURE, nullptr, true, true).get(),
                                                       m_pclContext, piColonnes, piGauche, piDroite);
}

}  // namespace vj
