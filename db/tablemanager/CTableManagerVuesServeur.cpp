// The client views of views that a database server builds: made from the
// server's reply by the server view factory and kept among the opened
// accesses under the view's name. The source's description is the table
// manager's, unless the server sends its own. A query the server ran and
// made a view of comes back as such a view, its description the server's.
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/clientserver/CSnapShotFactoryQBClient.h"
#include "db/clientserver/CSnapShotQBClient.h"
#include "db/manager/QBMiscModes.h"
#include "db/query/CSnapShot.h"
#include "db/tablemanager/CTableManager.h"
#include "util/buffers/CVJBuffer.h"

namespace vj {

CDataAccess* CTableManager::xpclGetNewSnapShotClientServeurAndKeepIt(CNAQBConnection* pclCnx, const wchar_t* pszVue,
                                                                     const wchar_t* pszSource,
                                                                     const wchar_t* pszRubriques,
                                                                     const CVJBuffer& clReponse) {
  const CSection cs(this);
  CSnapShot* pcl = nullptr;
  {
    CSnapShotFactoryQBClient clFabrique(this);
    clFabrique.xInitQBClient(pclCnx, pszVue, pszSource, nullptr, 0, pszRubriques, 0, clReponse);
    pcl = clFabrique.pclGetSnapShot();
    pcl->AddTMRef();
    // Its pages find it from now on.
    static_cast<CSnapShotQBClient*>(pcl)->xRegisterServeur();
  }
  return __xpclRegisterNewView(pcl);
}

CDataAccess* CTableManager::xpclGetNewSnapShotQueryClientServeur(CNAQBConnection* pclCnx, const wchar_t* pszNom,
                                                                 const CVJBuffer& clReponse) {
  const CSection cs(this);
  CSnapShotFactoryQBClient clFabrique(this);
  clFabrique.xInitQBClient(pclCnx, 0u, pszNom, clReponse);
  CSnapShot* pcl = clFabrique.pclGetSnapShot();
  pcl->AddTMRef();
  // The server's calls find it from now on, as a view on a table.
  static_cast<CSnapShotQBClient*>(pcl)->xRegisterServeur();
  return pcl;
}

CDataAccess* CTableManager::__xpclVueRequeteServeur(CNAQBConnection* pclCnx, const wchar_t* pszNom, int nMode,
                                                    const CVJBuffer& clReponse,
                                                    const std::vector<CNAQBConnection*>* ptabConnexions,
                                                    u32 nParametre) {
  auto* pcl = static_cast<CSnapShotQBClient*>(xpclGetNewSnapShotQueryClientServeur(pclCnx, pszNom, clReponse));
  try {
    if (ptabConnexions != nullptr)
      for (CNAQBConnection* pclAutre : *ptabConnexions) pcl->AddConnection(pclAutre);
    pcl->CSnapShot::xHCreeVue(L"", std::wstring(), xnConvertQueryModeToViewMode(nMode), nParametre);
  } catch (...) {
    CloseDataAccess(pcl);
    throw;
  }
  return pcl;
}

}  // namespace vj
