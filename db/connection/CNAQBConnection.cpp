/*
 * Opens, checks and closes a connection according to the provider number of its description: a
 * server client from a connector, a native driver, or nothing for local files. xOpen keeps the
 * table manager it was given, because xClose finds through it the connector that takes the client
 * back. The open flag and the link are separate states: xReconnect looks for connections still
 * flagged open whose client has lost its link. TerminateCS only writes into the caller's request,
 * while xChangeNation and xSetLocale call the client directly.
 */
#include "db/connection/CNAQBConnection.h"

#include <utility>

#include "db/clientserver/CCacheManager.h"
#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CReconnectInfo.h"
#include "db/connection/CConnecteurServeur.h"
#include "db/connection/CConnecteurServeurTCP.h"
#include "db/manager/CHashNativeDriver.h"
#include "db/manager/CQBManager.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "db/tablemanager/CTableManager.h"
#include "util/containers/CHashTableBounce.h"

namespace vj {

namespace {

// Where the connection's own errors come from (their internal reference).
constexpr unsigned int kCNX_SOURCE = 33;

}  // namespace

CNAQBConnection::CNAQBConnection(CContext* pclContexte, CNAQBConnectionDescription* pclDescription, bool bDecrite)
    : m_pclContexte(pclContexte), m_pclDescription(pclDescription), m_bDecrite(bDecrite) {
  if (m_pclDescription != nullptr) {
    m_pclDescription->dwAddRef();
    // A copy, so renaming the description later leaves the registry key unchanged.
    m_sCle = m_pclDescription->pszGetName();
  }
}

CNAQBConnection::~CNAQBConnection() {
  // The references queued to give back on its server name this object:
  // they go with it, before the collector's round can follow them.
  if (gpclCacheManager != nullptr) gpclCacheManager->ForgetObjectRefOfConnection(this);
  // A destructor is noexcept by default: an exception leaving it would end the process.
  try {
    xClose();
  } catch (...) {
    // A connection going away is closed whatever its server says.
  }
  if (m_pclDescription != nullptr) m_pclDescription->dwRelease();
}

bool CNAQBConnection::bValidConnection() const {
  // The open flag is not consulted for a server, so a connection whose link dropped is invalid
  // while bEstOuverte still answers true.
  if (bServeur()) return m_pclClient != nullptr && m_pclClient->vbEstOuvert();
  return m_bOuverte;
}

void CNAQBConnection::xReconnect(CReconnectInfo* pclInfo) const {
  if (!bServeur() || !m_bOuverte) return;
  // A null client on a connection flagged open counts as a lost link too.
  if (m_pclClient != nullptr && m_pclClient->vbEstOuvert()) return;
  if (m_nTransactions != 0) xThrowError(kCNX_SOURCE, 5, 73262u, m_pclDescription->pszGetName());
  if (pclInfo != nullptr) pclInfo->xAddConnexion(this);
}

namespace {

// The context's connector, else the link over TCP.
CConnecteurServeur* CNX_pclConnecteur(const CTableManager* pclManager) {
  CConnecteurServeur* pcl = pclManager != nullptr ? pclManager->pclGetConnecteurServeur() : nullptr;
  return pcl != nullptr ? pcl : &CConnecteurServeurTCP::s_clGet();
}

}  // namespace

void CNAQBConnection::xOpen(CTableManager* pclManager) {
  // An open connection also keeps the manager that first opened it, whichever one is passed now.
  if (m_bOuverte) return;
  const int eProvider = m_pclDescription != nullptr ? m_pclDescription->eGetProvider() : 0;
  if (eProvider == CNAQBConnectionDescription::kPROVIDER_SERVEUR) {
    CConnecteurServeur* pclConnecteur = CNX_pclConnecteur(pclManager);
    // If this throws, m_pclClient stays null and m_bOuverte false, since the flag is set only at
    // the end.
    m_pclClient = pclConnecteur->vxpclConnecte(m_pclDescription);
    // Must follow the assignment of m_pclClient: SetSimulationReseau forwards the pair only to a
    // client already held.
    if (gpclQBManager != nullptr)
      SetSimulationReseau(gpclQBManager->nGetSimulationFixeDefaut(), gpclQBManager->nGetSimulationPar10000Defaut());
  } else if (eProvider != CNAQBConnectionDescription::kPROVIDER_LOCAL) {
    // A negative number means that no native driver serves this provider.
    const int nDriver = CHashNativeDriver::nGetNumNativeDll(eProvider);
    if (nDriver < 0 || gpclQBManager == nullptr)
      xThrowError(kCNX_SOURCE, 2, 72333u, m_pclDescription->pszGetConnectionProvider());
    m_piDriver = gpclQBManager->clGetDrivers().xpiGetDriver(nDriver);
  }
  m_pclManager = pclManager;
  m_bOuverte = true;
}

void CNAQBConnection::SetSimulationReseau(u32 nFixe, u32 nPar10000) {
  // Kept even without a client, so the getters answer it.
  m_nDelaiFixe = nFixe;
  m_nDelaiPar10000 = nPar10000;
  if (m_pclClient != nullptr) m_pclClient->SetSimulationReseau(nFixe, nPar10000);
}

void CNAQBConnection::xClose() {
  // All three are tested because SetOuverte and SetClient change the flag and the client
  // independently; a client held by a connection flagged closed is still given back.
  if (!m_bOuverte && m_pclClient == nullptr && m_piDriver == nullptr) return;
  m_bOuverte = false;
  m_nTransactions = 0;
  // The member is emptied before the call, so if vDeconnecte throws, a second xClose, such as the
  // destructor's, does not give the same client back twice.
  if (CQBClient* pclClient = std::exchange(m_pclClient, nullptr)) {
    CNX_pclConnecteur(m_pclManager)->vDeconnecte(pclClient);
  }
  if (INADriver* piDriver = std::exchange(m_piDriver, nullptr)) {
    if (gpclQBManager != nullptr) gpclQBManager->clGetDrivers().ReleaseDriver(piDriver);
  }
  // Forgotten only now: the connector above was looked up through it.
  m_pclManager = nullptr;
}

void CNAQBConnection::xConnexionDiagnostic(std::wstring* psSortie, const wchar_t* /*pszOptions*/,
                                           unsigned int /*nOptions*/) const {
  psSortie->clear();
  // A database server has no driver to ask: its diagnostic is empty.
  if (m_pclDescription == nullptr || bServeur()) return;
  *psSortie += L"Provider: " + std::to_wstring(m_pclDescription->eGetProvider()) + L" " +
               m_pclDescription->pszGetConnectionProvider() + L"\r\n";
  *psSortie += std::wstring(L"Source: ") + m_pclDescription->pszGetConnectionDataBase() + L"\r\n";
  *psSortie += std::wstring(L"Database: ") + m_pclDescription->pszGetConnectionDefaultDataBase() + L"\r\n";
  *psSortie += std::wstring(L"User: ") + m_pclDescription->pszGetConnectionUserName() + L"\r\n";
  *psSortie += m_bOuverte ? L"Open" : L"Closed";
}

// With 3 identifiers, a count of 5 (3 + registry + caller) sends flag 1 and a count of 6 sends 0,
// as someone else still uses the session. The three parts are written in every case, the second
// one left empty without a client, so their positions in the request stay fixed.
void CNAQBConnection::TerminateCS(const u32* pIdentifiants, unsigned int nIdentifiants,
                                  CCorpsClientServeur* pclRequete) {
  // The registry's reference, the caller's and the identifiers' ones: no
  // other holder uses the session.
  const bool bFin = dwGetRefCount() <= nIdentifiants + 2;
  *pclRequete->pclGetBufferPourAjoutPartie() << (bFin ? kTERMINE_SESSION : 0u);
  pclRequete->bFinBufferPourAjoutPartie();
  CVJBuffer* pclPartie = pclRequete->pclGetBufferPourAjoutPartie();
  if (gpclCacheManager != nullptr && m_pclClient != nullptr)
    gpclCacheManager->GetPositionObjectRefOnServer(pclPartie, this);
  pclRequete->bFinBufferPourAjoutPartie();
  pclPartie = pclRequete->pclGetBufferPourAjoutPartie();
  for (unsigned int i = 0; i < nIdentifiants; ++i) *pclPartie << pIdentifiants[i];
  *pclPartie << 0u;
  pclRequete->bFinBufferPourAjoutPartie();
  // Released last, because the test at the top counts these references; the caller's own keeps the
  // object alive through the loop.
  for (unsigned int i = 0; i < nIdentifiants; ++i) dwRelease();
}

void CNAQBConnection::xChangeNation(int nNation, CHashTableBounce* pclClients) {
  if (m_pclClient == nullptr) return;
  if (pclClients != nullptr && pclClients->bGetElement(m_pclClient, nullptr, nullptr)) return;
  m_pclClient->vxChangeNation(nNation);
  // Added after the call: if vxChangeNation throws, the client stays out of the set and another
  // connection sharing it will try again.
  if (pclClients != nullptr) pclClients->xAddElement(m_pclClient, m_pclClient);
}

// Needs a set of its own: a client already added by xChangeNation would be found here and not
// receive the locale.
void CNAQBConnection::xSetLocale(unsigned int nLocale, CHashTableBounce* pclClients) {
  if (m_pclClient == nullptr) return;
  if (pclClients != nullptr && pclClients->bGetElement(m_pclClient, nullptr, nullptr)) return;
  m_pclClient->vxSetLocale(nLocale);
  if (pclClients != nullptr) pclClients->xAddElement(m_pclClient, m_pclClient);
}

}  // namespace vj
