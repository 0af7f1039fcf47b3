// SQL work handed to the other side: locks of a native database's tables
// and of the records a query reads (through the driver), and the SQL text
// of a query sent to a database server in the form that server takes.
#include <mutex>
#include <new>
#include <string>

#include "db/clientserver/CQBClient.h"
#include "db/connection/CNAQBConnection.h"
#include "db/connection/CNAQBConnectionDescription.h"
#include "db/context/CContext.h"
#include "db/manager/CHashNativeDriver.h"
#include "db/manager/CQBManager.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tablemanager/TenueInformationParseur.h"
#include "include/INADriver.h"
#include "include/IRequeteManager.h"
#include "include/IVM.h"
#include "util/errors/CXError.h"
#include "util/platform/CAUString.h"
#include "util/platform/WinUtf8.h"
#include "util/strings/CTStringAnsi.h"
#include "util/strings/CXYString.h"

namespace vj {

namespace {

// Functions of the server.
constexpr u32 kTMVS_FONC_SQL_LARGE = 108;
constexpr u32 kTMVS_FONC_SQL_MIXTE = 86;
// Mode bit of a text the server reads as Unicode.
constexpr int kTMVS_MODE_UNICODE = 64;
constexpr unsigned int kTMVS_CP1252 = 1252;
// Mode bit of a lock query parsed without the context's tables.
constexpr int kTMVS_MODE_SANS_TABLES = 4;
// An unexpected failure of the SQL library.
constexpr unsigned int kTMVS_ERREUR_INTERNE = 72329;

// The driver of a description's provider, given back at the end of a scope.
class CTMVS_Pilote {
 public:
  explicit CTMVS_Pilote(const CNAQBConnectionDescription* pclDesc) {
    const int nDll = pclDesc != nullptr ? CHashNativeDriver::nGetNumNativeDll(pclDesc->eGetProvider()) : -1;
    if (nDll < 0 || gpclQBManager == nullptr) xThrowError(32, 160, kQB_ERREUR_GPF);
    m_pclDrivers = &gpclQBManager->clGetDrivers();
    m_piDriver = m_pclDrivers->xpiGetDriver(nDll);
  }
  ~CTMVS_Pilote() { m_pclDrivers->ReleaseDriver(m_piDriver); }
  CTMVS_Pilote(const CTMVS_Pilote&) = delete;
  CTMVS_Pilote& operator=(const CTMVS_Pilote&) = delete;
  INADriver* operator->() const { return m_piDriver; }
  // The driver's last error raised, with the connection's source.
  [[noreturn]] void xErreur(const CNAQBConnectionDescription* pclDesc, unsigned int nPoint) const {
    const INAError* pi = m_piDriver->piGetLastError();
    _CXErrorModule7 cl;
    cl.SetUserError(&gstMyModuleInfo7, kQB_ERREUR_GPF);
    QBAddReferenceIE(&cl, 32, nPoint);
    cl.AddDebugMessagePrintf(L"driver error %d: %ls (%ls)", pi != nullptr ? pi->nGetCode() : 0,
                             pi != nullptr && pi->pszGetMessage() != nullptr ? pi->pszGetMessage() : L"",
                             pclDesc->pszGetConnectionDataBase() != nullptr ? pclDesc->pszGetConnectionDataBase()
                                                                            : L"");
    throw cl;
  }

 private:
  CHashNativeDriver* m_pclDrivers = nullptr;
  INADriver* m_piDriver = nullptr;
};

}  // namespace

std::string CTableManager::__xsTexteMixte(const wchar_t* pszTexte, int nMode) const {
  // The query manager gives the mixed form as a view of its own texts; it is
  // handed no buffer to write into (their sizes are nowhere agreed).
  CTStringAnsi clAnsi;
  clAnsi._Set(pszTexte != nullptr ? pszTexte : L"", -1, kTMVS_CP1252);
  CAUStringManip clResultat(clAnsi.pszGet());
  IRequeteManager* piManager = CQBManager::xpiGetRequeteManager();
  struct STRend {
    IRequeteManager* pi;
    ~STRend() { CQBManager::FreeRequeteManager(pi); }
  } clRend{piManager};
  piManager->vQueryStringConversion(pszTexte, nMode, nullptr, nullptr, &clResultat);
  // The form the request carries: u8 flags of the view, then its text
  // (8-bit as it stands, wide as UTF-8), without terminator.
  std::string s(1, static_cast<char>(clResultat.byGetFlags() & ~CAUStringManip::kUnicode));
  if (clResultat.bUnicode()) {
    std::string sUTF8;
    if (clResultat.pszUnicode() != nullptr && plateforme::bWideVersUTF8(clResultat.pszUnicode(), sUTF8)) {
      s[0] = static_cast<char>(s[0] | CAUStringManip::kUTF8);
      s += sUTF8;
    }
  } else if (clResultat.pszAnsi() != nullptr) {
    s += clResultat.pszAnsi();
  }
  return s;
}

void CTableManager::xSQLBloqueRequete(CNAQBConnectionDescription* pclDesc, int nMode, const wchar_t* pszTexte,
                                      const wchar_t* pszNom) {
  IRequeteManager* piManager = CQBManager::xpiGetRequeteManager();
  struct STRend {
    IRequeteManager* pi;
    ~STRend() { CQBManager::FreeRequeteManager(pi); }
  } clRend{piManager};
  ISQLParserInformation* piInfo = nullptr;
  {
    // The SQL library calls the table manager back while it parses: the
    // section is given up meanwhile, the query initialisation held.
    struct STHorsSection {
      const CTableManager* pcl;
      int nProfondeur;
      std::unique_lock<std::recursive_mutex> clInit;
      ~STHorsSection() {
        if (clInit.owns_lock()) clInit.unlock();
        pcl->EnterCritical(nProfondeur);
      }
    } stHors{this, nLeaveCritical(), std::unique_lock<std::recursive_mutex>(m_mutexQueryInit)};
    _CXErrorModule7 clErreur;
    try {
      ITableManager* piTables = (nMode & kTMVS_MODE_SANS_TABLES) != 0 ? nullptr : this;
      piInfo = piManager->piGetNewSQLParserInformation(&clErreur, pszNom, piTables,
                                                       CXYString<wchar_t>(pszTexte != nullptr ? pszTexte : L""),
                                                       nMode, nullptr);
    } catch (const CXError&) {
      throw;
    } catch (const std::bad_alloc&) {
      throw;
    } catch (...) {
      _CXErrorModule7 cl;
      cl.SetUserError(&gstMyModuleInfo7, kTMVS_ERREUR_INTERNE);
      QBAddReferenceIE(&cl, kTM_SOURCE, 23);
      cl.AddDebugMessageNoFormat(kQB_INTERNAL_ERROR);
      throw cl;
    }
    if (piInfo == nullptr) {
      if (clErreur.eGetErrorLevel() != CXError::ERRORLEVEL_NONE) {
        _CXErrorModule7 clCopie;
        clCopie = clErreur;
        clErreur.__RAZALL();
        throw clCopie;
      }
      xThrowError(kTM_SOURCE, 24, kQB_ERREUR_GPF);
    }
  }
  const CTenueInformationParseur clTenue(piInfo);
  const CTMVS_Pilote clPilote(pclDesc);
  if (!clPilote->bLockQueryRecords(pclDesc, piInfo)) clPilote.xErreur(pclDesc, 163);
}

void CTableManager::xSQLBloqueTable(CNAQBConnectionDescription* pclDesc, const wchar_t* pszTable) {
  const CTMVS_Pilote clPilote(pclDesc);
  if (!clPilote->bLockTable(pclDesc, pszTable)) clPilote.xErreur(pclDesc, 161);
}

u32 CTableManager::__dwSendQueryToServer(CNAQBConnection* pclCnx, const wchar_t* pszNom, const wchar_t* pszTexte,
                                         int nMode, const CVJBuffer& clRequete, CVJBuffer* pclReponse,
                                         CXError* pclErreur) {
  CQBClient* pclClient = pclCnx != nullptr ? pclCnx->pclGetClient() : nullptr;
  if (pclClient == nullptr) xThrowError(kTM_SOURCE, 162, kQB_ERREUR_GPF);
  // Unicode texts: kept for a server that reads them, and for a machine
  // that keeps the version-16 algorithms; cleared for any other machine.
  if ((nMode & kTMVS_MODE_UNICODE) != 0 && !pclClient->vbIsFoncSupported(IFoncSupported::kFONC_UNICODE)) {
    IVM* piVM = m_pclContext != nullptr ? m_pclContext->piGetVM() : nullptr;
    if (piVM != nullptr && !piVM->vbCompatibleAlgo16()) nMode &= ~kTMVS_MODE_UNICODE;
  }
  const auto nModeEnvoye = static_cast<u32>(nMode);
  if (pclClient->vbIsFoncSupported(kTMVS_FONC_SQL_LARGE))
    return pclClient->dwHExecuteRequeteSQLSessionW(m_nIdContexte, pszNom, nModeEnvoye, pszTexte, clRequete,
                                                   pclReponse, pclErreur);
  if (pclClient->vbIsFoncSupported(kTMVS_FONC_SQL_MIXTE)) {
    const std::string sMixte = __xsTexteMixte(pszTexte, nMode);
    return pclClient->dwHExecuteRequeteSQLSessionAU(m_nIdContexte, pszNom, nModeEnvoye, sMixte, clRequete,
                                                    pclReponse, pclErreur);
  }
  CTStringAnsi clTexte;
  clTexte._Set(pszTexte != nullptr ? pszTexte : L"", -1, kTMVS_CP1252);
  const std::string s8 = clTexte.pszGet() != nullptr ? clTexte.pszGet() : "";
  return pclClient->dwHExecuteRequeteSQLSession(m_nIdContexte, pszNom, nModeEnvoye, s8, clRequete, pclReponse,
                                                pclErreur);
}

}  // namespace vj
