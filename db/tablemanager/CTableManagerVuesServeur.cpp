// The client views of views that a database server builds: made from the
// server's reply by the server view factory and kept among the opened
// accesses under the view's name.
#include "db/access/CDataAccess.h"
#include "db/clientserver/CSnapShotFactoryQBClient.h"
#include "db/clientserver/CSnapShotQBClient.h"
#include "db/query/CSnapShot.h"
#include "db/tablemanager/CTableManager.h"
#include "util/buffers/CVJBuffer.h"

namespace vj {

CDataAccess* CTableManager::xpclGetNewSnapShotClientServeurAndKeepIt(CNAQBConnection* pclCnx, const wchar_t* pszVue,
                                                                     const wchar_t* pszSource,
                                                                     const wchar_t* pszRubriques,
                                                                     const CVJBuffer& clReponse) {
  const CSection cs(this);
  // The source's description and items come from an access of its own,
  // never opened: the server reads the table.
  CDataAccess* pclSource = xpclGetNewDataAccess(pszSource, 0, nullptr, nullptr, 0, kFLAG_SANS_SERVEUR, 0);
  CSnapShot* pcl = nullptr;
  try {
    CSnapShotFactoryQBClient clFabrique(this);
    clFabrique.xInitQBClient(pclCnx, pszVue, pclSource, pszRubriques, clReponse);
    pcl = clFabrique.pclGetSnapShot();
    pcl->AddTMRef();
    // Its pages find it from now on.
    static_cast<CSnapShotQBClient*>(pcl)->xRegisterServeur();
  } catch (...) {
    CloseDataAccess(pclSource);
    throw;
  }
  CloseDataAccess(pclSource);
  return __xpclRegisterNewView(pcl);
}

}  // namespace vj
