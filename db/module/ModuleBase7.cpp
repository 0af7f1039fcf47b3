#include "db/module/ModuleBase7.h"

#include <iterator>
#include <new>

#include "db/access/CLink.h"
#include "db/analysis/CVJDInfoRubrique.h"
#include "db/component/CComposanteQuillbase.h"
#include "db/context/CContext.h"
#include "db/items/CItem.h"
#include "db/manager/CQBManager.h"
#include "db/manager/CQBUtil.h"
#include "db/module/CExecutionQB.h"
#include "db/module/CTransactionUtils.h"
#include "db/tables/CTableDesc.h"
#include "util/platform/CVJThread.h"

namespace vj {

CQBManager* gpclQBManager = nullptr;
CQBUtil* gpclQBUtil = nullptr;
int gnIDSQL = 0;
int gnIDOLEDB = 0;
int gnIDSQLS = 0;
int gnIDSSCE = 0;
int gnIDORA = 0;
int gnIDOLITE = 0;
int gnIDAS400 = 0;
int gnIDXBASE = 0;
int gnIDMYSQL = 0;
int gnIDMARIADB = 0;
int gnIDPOSTGRESQL = 0;
int gnIDINFORMIX = 0;
int gnIDDB2 = 0;
int gnIDSYBASE = 0;
int gnIDPROGRESS = 0;
int gnIDXML = 0;
int gnIDSQLITE = 0;

namespace {

// Components that ask the engine for its handshake.
constexpr int kCOMPOSANTE_JAVA = 11;
constexpr int kCOMPOSANTE_SQL = 28;
constexpr int kCOMPOSANTE_401 = 401;
constexpr int kCOMPOSANTE_404 = 404;
// The SQL library must be newer than this; the engine answers the next one.
constexpr unsigned int kVERSION_SQL_MIN = 73;

// Objects the engine serves: {object, version, compatible since}.
const STDeclareProxy gstProxyExport7[] = {
    {OBJETQB_CONTEXTE_1, 94, 69},
    {OBJETQB_CONTEXTE, nVersionProxy(94, 118), nVersionProxy(69, 48)},
    {OBJETQB_73, 12, 10},
    {OBJETQB_TABLEDESC, nVersionProxy(1, 19), nVersionProxy(1, 9)},
    {OBJETQB_ITEM, nVersionProxy(1, 27), nVersionProxy(1, 17)},
    {OBJETQB_MANAGER, 15, 2},
};
// Objects it needs: {component, object, version}: the machine's machine
// data, the transaction component's helper.
const STDeclareProxy gstProxyImport7[] = {
    {0, 1, 22},
    {14, 141, 4},
};

CBaseExecutionDLL* pclCreeExecution7() { return new (std::nothrow) CExecutionQB(); }

void ResetIdentifiants() {
  for (int* pn : {&gnIDSQL, &gnIDOLEDB, &gnIDSQLS, &gnIDSSCE, &gnIDORA, &gnIDOLITE, &gnIDAS400, &gnIDXBASE, &gnIDMYSQL,
                  &gnIDMARIADB, &gnIDPOSTGRESQL, &gnIDINFORMIX, &gnIDDB2, &gnIDSYBASE, &gnIDPROGRESS, &gnIDXML,
                  &gnIDSQLITE}) {
    *pn = 0;
  }
}

// The engine's threads tell the machine through the data interface that the
// machine handed the engine manager.
IVMData* piGetVMData7() { return gpclQBManager != nullptr ? gpclQBManager->piGetVMData() : nullptr; }

bool bInitLibrary7(HINSTANCE__* /*hInstance*/) {
  gpclQBManager = new (std::nothrow) CQBManager();
  CVJThread::SetGetVMData(&piGetVMData7);
  if (gpclQBManager == nullptr || !gpclQBManager->bInit()) return false;
  gpclQBUtil = new (std::nothrow) CQBUtil();
  ResetIdentifiants();
  return true;
}

void TermLibrary7() {
  try {
    if (gpclQBManager != nullptr) {
      gpclQBManager->Term();
      delete gpclQBManager;
    }
  } catch (...) {
  }
  gpclQBManager = nullptr;
  CVJThread::SetGetVMData(nullptr);
  delete gpclQBUtil;
  gpclQBUtil = nullptr;
  CVJDInfoRubrique::s_Term();
}

}  // namespace

extern const STModuleBase gstModuleBase7 = {
    &pclCreeExecution7,
    &bInitLibrary7,
    &TermLibrary7,
    gstProxyExport7,
    static_cast<u16>(std::size(gstProxyExport7)),
    gstProxyImport7,
    static_cast<u16>(std::size(gstProxyImport7)),
};

void* pQueryProxy7(int nObjet) {
  if (nObjet == OBJETQB_COMPOSANTE) return static_cast<IKLLibrary*>(new (std::nothrow) CComposanteQuillbase());
  return KLL_pQueryOtherProxy(nObjet);
}

namespace {

// A new T, null when memory runs out (T's blocks come from its recycler,
// which has no form that answers null).
template <class T>
T* pclNouveauOuNul() {
  try {
    return new T();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

void* KLL_pQueryOtherProxy(int nObjet) {
  switch (nObjet) {
    case OBJETQB_CONTEXTE_1:
    case OBJETQB_CONTEXTE:
      return gpclQBManager != nullptr ? static_cast<IQBContextExtended*>(gpclQBManager->xpclGetContext()) : nullptr;
    case OBJETQB_TABLEDESC:
      return static_cast<IQBDataSourceDescription*>(pclNouveauOuNul<CTableDesc>());
    case OBJETQB_ITEM:
      return static_cast<IQBItemDescription*>(pclNouveauOuNul<CItem>());
    case OBJETQB_MANAGER:
      return static_cast<IQBManager*>(gpclQBManager);
    case OBJETQB_LINK:
      return static_cast<IQBLinkDescription*>(new (std::nothrow) CLink());
    case OBJETQB_TRANSACTION:
      return static_cast<IQBTransactionUtils*>(new (std::nothrow) CTransactionUtils());
    default:
      return nullptr;
  }
}

bool bDLLCompatible7(int nComposante, unsigned int nVersion, int* pnReponse) {
  int nReponse = 0;
  bool bCompatible = false;
  switch (nComposante) {
    case kCOMPOSANTE_JAVA:
      nReponse = 1;
      bCompatible = nVersion != 0;
      break;
    case kCOMPOSANTE_SQL:
      nReponse = static_cast<int>(kVERSION_SQL_MIN) + 1;
      bCompatible = nVersion > kVERSION_SQL_MIN;
      gnIDSQL = static_cast<int>(nVersion);
      break;
    case kCOMPOSANTE_401:
      nReponse = 2;
      bCompatible = nVersion != 0;
      break;
    case kCOMPOSANTE_404:
      nReponse = 1;
      bCompatible = nVersion != 0;
      break;
    default:
      return false;
  }
  if (pnReponse != nullptr) *pnReponse = nReponse;
  return bCompatible;
}

}  // namespace vj
