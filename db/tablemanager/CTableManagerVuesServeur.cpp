// The client views of views that a database server builds: made from the
// server's reply by the server view factory and kept among the opened
// accesses under the view's name. The source's description is the table
// manager's, unless the server sends its own.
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

}  // namespace vj
