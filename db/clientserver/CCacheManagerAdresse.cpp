// The server clients opened from a server's address: found by the numeric
// address and port the address resolves to, shared by every user while
// registered, made by the connector or over TCP otherwise.
#include <netdb.h>

#include <chrono>
#include <cwchar>
#include <cwctype>
#include <mutex>
#include <string>

#include "db/clientserver/CCacheClient.h"
#include "db/clientserver/CCacheManager.h"
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CQBClientTCP.h"
#include "db/connection/CConnecteurServeur.h"
#include "db/manager/CQBManager.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "include/IVM.h"
#include "util/platform/Sockets.h"

namespace vj {

namespace {

// Where the errors raised here come from; the server that cannot be reached.
constexpr unsigned int kCMA_SOURCE = 10;
// kCMA_SOURCE and kCMA_POINT go with the error number in each throw of the opening below, so both
// of its failures report the same place.
constexpr unsigned int kCMA_POINT = 60;
constexpr unsigned int kCMA_ERREUR_INACCESSIBLE = 72333;

// Only the input is folded to lower case, as the reference already is. Both strings must end
// together, so LocalHost matches while localhos and localhost2 do not.
bool CMA_bLocalhost(const wchar_t* psz) {
  const wchar_t* pszRef = L"localhost";
  for (; *psz != L'\0' && *pszRef != L'\0'; ++psz, ++pszRef)
    if (std::towlower(static_cast<wint_t>(*psz)) != static_cast<wint_t>(*pszRef)) return false;
  return *psz == L'\0' && *pszRef == L'\0';
}

// The resolver's list, freed with the object.
struct CMA_Liste {
  addrinfo* pst = nullptr;
  ~CMA_Liste() {
    if (pst != nullptr) freeaddrinfo(pst);
  }
};

}  // namespace

// Returns an open client filed under one of the address's keys, with one more reference; a
// connection is made and filed only when none matches. The name is resolved before the mutex is
// taken, so a slow lookup does not hold up other openings.
CQBClient* CCacheManager::xOpenQBClient(const wchar_t* pszAdresse, CConnecteurServeur* pclConnecteur, IVM* piVM) {
  if (pszAdresse == nullptr) pszAdresse = L"";
  // The prefix is dropped for all that follows: \\SRV is resolved, passed to the connector and
  // named in errors as SRV.
  if (pszAdresse[0] == L'\\' && pszAdresse[1] == L'\\') pszAdresse += 2;
  if (*pszAdresse == L'\0') xThrowError(kCMA_SOURCE, kCMA_POINT, kCMA_ERREUR_INACCESSIBLE, pszAdresse);
  wchar_t szHote[kTAILLE_HOTE_EXTRAIT];
  unsigned short nPort = 0;
  ExtraitPort(pszAdresse, kPORT_DEFAUT, szHote, &nPort);

  CMA_Liste clListe;
  const auto tDebut = std::chrono::steady_clock::now();
  clListe.pst = pstGetAddrInfoTCP(szHote, nPort);
  const auto nMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - tDebut).count();
  // The macro is tested last, so the VM is asked only after a slow lookup.
  if (piVM != nullptr && nMs > kDELAI_RESOLUTION_LENTE && piVM->AppelMacro_bWarningPerformance()) {
    _CXErrorModule7 cl;
    const std::wstring sSecondes = std::to_wstring(static_cast<double>(nMs) / 1000.0);
    cl.SetUserError(&gstMyModuleInfo7, kERREUR_RESOLUTION_LENTE, szHote, sSecondes.c_str());
    piVM->SignaleWarningExecutionCodeCourant(&cl);
  }

  // The keys to look for, in the resolver's order.
  std::vector<std::wstring> tabCles;
  for (addrinfo* pst = clListe.pst; pst != nullptr; pst = pst->ai_next) {
    wchar_t sz[kTAILLE_IP_PORT] = L"";
    if (bConvertToIP(sz, pst, 1)) tabCles.emplace_back(sz);
  }
  if (CMA_bLocalhost(szHote)) tabCles.push_back(L"127.0.0.1:" + std::to_wstring(nPort));
  // Without a resolved address, host name and port make the key, so a later opening by that name
  // can find the client a connector made.
  if (clListe.pst == nullptr) {
    wchar_t sz[kTAILLE_NOM_HOTE];
    ConstruitNomAvecPort(sz, szHote, nPort);
    tabCles.emplace_back(sz);
  }

  // Held from the search to the filing, so two threads opening the same server cannot both miss it
  // and file two clients.
  std::lock_guard<std::recursive_mutex> verrou(m_mutexClients);
  // With the keys in the outer loop, the resolver's order decides between several matches, not the
  // order of the table.
  for (const std::wstring& sCle : tabCles) {
    for (STClientOuvert& st : m_tabClients) {
      if (!st.bInscrit || !st.pcl->vbEstOuvert() || st.sCle != sCle) continue;
      ++st.nRef;
      return st.pcl;
    }
  }
  CQBClient* pclClient = nullptr;
  bool bUsine = false;
  if (pclConnecteur != nullptr) pclClient = pclConnecteur->vxpclConnecteAdresse(pszAdresse);
  // A connector that answers null is an error; TCP is tried only when no connector was given.
  if (pclClient == nullptr && pclConnecteur != nullptr)
    xThrowError(kCMA_SOURCE, kCMA_POINT, kCMA_ERREUR_INACCESSIBLE, pszAdresse);
  if (pclClient == nullptr) {
    pclClient = CQBClient::xQBClientFactory(pszAdresse, clListe.pst);
    static_cast<CQBClientTCP*>(pclClient)->SetProprietaire(this);
    bUsine = true;
  }
  // Its own key: the peer it reached, else the first looked for.
  const wchar_t* pszPair = bUsine ? pclClient->vpszGetAdressePair() : nullptr;
  // A host with two addresses may be reached by the second, and the client is then filed under
  // that one.
  std::wstring sCle = pszPair != nullptr && *pszPair != L'\0' ? pszPair : tabCles.front();
  try {
    m_tabClients.push_back({pclClient, 1, bUsine ? nullptr : pclConnecteur, std::move(sCle), true, bUsine});
  } catch (...) {
    // A client that could not be filed is undone the way it was made: deleted if the factory made
    // it, else given back to its connector.
    if (bUsine)
      delete pclClient;
    else
      pclConnecteur->vDeconnecte(pclClient);
    throw;
  }
  // A shared client has returned above, so the try counts are sent only for a new one, and only
  // those that differ from the default.
  if (pclClient->vbIsFoncSupported(kFONC_ESSAIS) && gpclQBManager != nullptr) {
    const int nBlocage = gpclQBManager->nGetHNbEssais();
    const int nLecture = gpclQBManager->nGetHNbEssaisLecture();
    if (nBlocage != kNB_ESSAIS_DEFAUT) pclClient->dwSetHNbEssais(kESSAIS_BLOCAGE, nBlocage, nullptr);
    if (nLecture != kNB_ESSAIS_DEFAUT) pclClient->dwSetHNbEssais(kESSAIS_LECTURE, nLecture, nullptr);
  }
  return pclClient;
}

void CCacheManager::QBClientSocketError(CQBClient* pclClient) {
  if (gpclQBManager != nullptr) {
    CCacheManager* pcl = gpclQBManager->pclGetCacheManagerWithRef();
    if (pcl == nullptr) return;
    pcl->__RemoveQBClientFromHash(pclClient);
    gpclQBManager->ReleaseCacheManager();
    return;
  }
  if (gpclCacheManager != nullptr) gpclCacheManager->__RemoveQBClientFromHash(pclClient);
}

namespace {

// Runs f under the clients mutex of the process's manager, when there is one.
template <class F>
void CMA_SousClients(F&& f) {
  CCacheManager* pcl = gpclQBManager != nullptr ? gpclQBManager->pclGetCacheManagerWithRef() : gpclCacheManager;
  if (pcl == nullptr) return;
  try {
    // The lock's scope ends before either release of the manager: the mutex belongs to it and must
    // not be unlocked once it may be gone.
    const std::lock_guard<std::recursive_mutex> verrou(pcl->GetQBClientMutex());
    f();
  } catch (...) {
    if (gpclQBManager != nullptr) gpclQBManager->ReleaseCacheManager();
    throw;
  }
  if (gpclQBManager != nullptr) gpclQBManager->ReleaseCacheManager();
}

}  // namespace

void CCacheManager::InvalidatePageTRS(const CNAQBConnection* pclConnexion) {
  CMA_SousClients([&] { CCacheClient::InvalidatePageTRS(pclConnexion); });
}

void CCacheManager::InvalidatePageTRS(const wchar_t* pszListe) {
  CMA_SousClients([&] { CCacheClient::InvalidatePageTRS(pszListe); });
}

}  // namespace vj
