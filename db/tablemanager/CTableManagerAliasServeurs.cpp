// The copies of a context's aliases kept elsewhere: a database server keeps
// those of its tables, and the XML driver manages the aliases of its own.
#include <string>
#include <vector>

#include "db/clientserver/CQBClient.h"
#include "db/connection/CNAQBConnection.h"
#include "db/connection/CNAQBConnectionDescription.h"
#include "db/manager/CHashNativeDriver.h"
#include "db/manager/CQBManager.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "db/tables/CTableDesc.h"
#include "db/tablemanager/CTableManager.h"
#include "include/INADriver.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

// The places of this file's errors.
// The table manager as the source of errors.
constexpr unsigned int kTMAS_SOURCE = 32;
// Point carried by an error when the driver itself refuses; the next one marks a missing library
// number, manager or alias service.
constexpr unsigned int kTMAS_PT_PILOTE = 80;
constexpr unsigned int kTMAS_PT_SERVICE = 81;

// Reads the driver's last error, so it has to run while the driver is still held. The user sees
// the general engine error; the driver's own code and text go only into the debug message, as 0
// and an empty text when the driver gives none.
[[noreturn]] void TMAS_xErreurPilote(INADriver* piDriver) {
  const INAError* pi = piDriver->piGetLastError();
  _CXErrorModule7 cl;
  cl.SetUserError(&gstMyModuleInfo7, kQB_ERREUR_GPF);
  QBAddReferenceIE(&cl, kTMAS_SOURCE, kTMAS_PT_PILOTE);
  cl.AddDebugMessagePrintf(L"driver error %d: %ls", pi != nullptr ? pi->nGetCode() : 0,
                           pi != nullptr && pi->pszGetMessage() != nullptr ? pi->pszGetMessage() : L"");
  throw cl;
}

// A server's refusal raised with the text that names the server.
[[noreturn]] void TMAS_xErreurServeur(CXError& cl, const wchar_t* pszServeur) {
  // The name travels as extra information on the error the client filled in; a null name becomes
  // an empty text.
  cl.AddInfo(CXError::EIT_INFOSERVEUR, pszServeur != nullptr ? pszServeur : L"");
  throw cl;
}

}  // namespace

// A non-null ptabAlias creates the aliases, a null one cancels them. bIgnoreRefus silences only a
// false answer from the driver: a missing service, or an exception thrown on the way, still
// reaches the caller.
void CTableManager::__xAliasXML(CNAQBConnectionDescription* pclDesc, const std::vector<std::wstring>& tabNoms,
                                const std::vector<CTableDesc*>& tabDescs, const std::vector<std::wstring>* ptabAlias,
                                bool bIgnoreRefus) {
  // Callers need not test the provider: a description of another kind, or none, is simply nothing
  // to do.
  if (pclDesc == nullptr || pclDesc->eGetProvider() != CNAQBConnectionDescription::kPROVIDER_XML) return;
  const int nDriver = CHashNativeDriver::nGetNumNativeDll(pclDesc->eGetProvider());
  if (nDriver < 0 || gpclQBManager == nullptr) xThrowError(kTM_SOURCE, kTMAS_PT_SERVICE, kQB_ERREUR_GPF);
  CHashNativeDriver& clDrivers = gpclQBManager->clGetDrivers();
  // Obtained before the try block: if this call throws there is no driver to give back, and from
  // here on both ways out release it once.
  INADriver* piDriver = clDrivers.xpiGetDriver(nDriver);
  try {
    auto* piAlias = static_cast<INADriverAlias*>(piDriver->pGetService(INADriver::kSERVICE_ALIAS));
    if (piAlias == nullptr) xThrowError(kTM_SOURCE, kTMAS_PT_SERVICE, kQB_ERREUR_GPF);
    INAContext stContexte;
    stContexte.nIdContexte = m_nIdContexte;
    std::vector<const wchar_t*> tabPszNoms;
    std::vector<INADataSourceDescription*> tabPiDescs;
    std::vector<const wchar_t*> tabPszAlias;
    // Builds parallel arrays with one entry per name, since the driver gets a single count for all
    // of them. Missing descriptions or aliases are filled with null: 3 names with 1 description
    // give {d0, null, null}. The text pointers belong to the caller's vectors, which must not
    // change before the driver returns.
    for (std::size_t i = 0; i < tabNoms.size(); ++i) {
      tabPszNoms.push_back(tabNoms[i].c_str());
      tabPiDescs.push_back(i < tabDescs.size() ? tabDescs[i] : nullptr);
      if (ptabAlias != nullptr) tabPszAlias.push_back(i < ptabAlias->size() ? (*ptabAlias)[i].c_str() : nullptr);
    }
    const auto n = static_cast<u32>(tabNoms.size());
    const bool b = ptabAlias != nullptr
                       ? piAlias->bCreateAlias(&stContexte, pclDesc, tabPszNoms.data(), tabPiDescs.data(),
                                               tabPszAlias.data(), n)
                       : piAlias->bCancelAlias(&stContexte, pclDesc, tabPszNoms.data(), tabPiDescs.data(), n);
    // Raised inside the try block, so the driver's error is read first and the driver released
    // afterwards.
    if (!b && !bIgnoreRefus) TMAS_xErreurPilote(piDriver);
  } catch (...) {
    clDrivers.ReleaseDriver(piDriver);
    throw;
  }
  clDrivers.ReleaseDriver(piDriver);
}

// An alias that leads to no server connection is ignored without error. The connection is opened
// if needed, and a failure to open it is thrown.
void CTableManager::__xAnnuleAliasServeur(const wchar_t* pszAlias) {
  CNAQBConnection* pclConnexion = xpclGetQBServer(pszAlias, true);
  CQBClient* pclClient = pclConnexion != nullptr ? pclConnexion->pclGetClient() : nullptr;
  if (pclClient == nullptr) return;
  const CNAQBConnectionDescription* pclDesc = pclConnexion->pclGetDescription();
  _CXErrorModule7 clErreur;
  // Any status but success is raised, with the connection's database as the server text.
  if (pclClient->dwHAnnuleAlias(pclDesc, m_nIdContexte, pszAlias, &clErreur) != CQBClient::kSTATUT_SUCCES)
    TMAS_xErreurServeur(clErreur, pclDesc != nullptr ? pclDesc->pszGetConnectionDataBase() : nullptr);
}

// Works in three passes: copy the alias keys, find the client behind each, then send one
// cancellation per client. The alias table itself is only read.
void CTableManager::CancelAllAliasCS() {
  const CSection cs(this);
  std::vector<std::wstring> tabCles;
  unsigned int nPos = 0;
  void* pValeur = nullptr;
  void* pCle = nullptr;
  while (m_clAlias.bParseTable(&nPos, false, &pValeur, &pCle)) tabCles.emplace_back(static_cast<wchar_t*>(pCle));
  // Each server once, however many aliases reach it.
  std::vector<CQBClient*> tabClients;
  for (const std::wstring& s : tabCles) {
    CNAQBConnection* pclConnexion = xpclGetQBServer(s.c_str(), true);
    CQBClient* pclClient = pclConnexion != nullptr ? pclConnexion->pclGetClient() : nullptr;
    if (pclClient == nullptr) continue;
    bool bVu = false;
    // Clients are compared by pointer. If aliases A and B lead to one client and C to another, the
    // list ends with two entries and two calls are made.
    for (const CQBClient* p : tabClients) bVu = bVu || p == pclClient;
    if (!bVu) tabClients.push_back(pclClient);
  }
  // The first refusal is thrown at once, so clients later in the list are then not called.
  for (CQBClient* pclClient : tabClients) {
    _CXErrorModule7 clErreur;
    if (pclClient->dwCancelAllAlias(m_nIdContexte, &clErreur) != CQBClient::kSTATUT_SUCCES)
      TMAS_xErreurServeur(clErreur, pclClient->vpszGetNom());
  }
}

}  // namespace vj
