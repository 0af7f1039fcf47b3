/*
 * Keeps two tables, each under its own recursive mutex: the server clients shared by reference
 * count, and the object references waiting to be given back to their servers. Queued references
 * add up per object and schedule a collector round; ReSize then drains them server by server, the
 * serializer taking entries out of the queue as it writes them and the request leaving afterwards.
 * The queue names connections by address and follows that address, so a connection must be
 * forgotten before it is destroyed. Closing a client's last reference removes its entry, then
 * returns the client to its connector or deletes it. Retry counts are atomics, also pushed to the
 * registered clients.
 */
#include "db/clientserver/CCacheManager.h"

#include <iterator>

#include "db/clientserver/CQBClient.h"
#include "db/connection/CConnecteurServeur.h"
#include "db/connection/CNAQBConnection.h"
#include "util/buffers/CVJBuffer.h"

namespace vj {

CCacheManager* gpclCacheManager = nullptr;

void CCacheManager::SetHNbEssais(int eKind, int nEssais) {
  if (eKind == kESSAIS_BLOCAGE)
    m_nEssaisBlocage.store(nEssais);
  else if (eKind == kESSAIS_LECTURE)
    m_nEssaisLecture.store(nEssais);
  else
    return;
  // Unknown kinds have returned by now, so this counts accepted calls, even those that give the
  // same value again.
  m_nNbChangements.fetch_add(1);
  // Every registered client whose server takes them; a server that refuses
  // keeps its own count.
  std::lock_guard<std::recursive_mutex> verrou(m_mutexClients);
  // The mutex stays held across the calls, so no other thread can take a client out of the table
  // and delete it while it is in use.
  for (const STClientOuvert& st : m_tabClients) {
    if (!st.bInscrit || !st.pcl->vbIsFoncSupported(kFONC_ESSAIS)) continue;
    st.pcl->dwSetHNbEssais(static_cast<signed char>(eKind), nEssais, nullptr);
  }
}

int CCacheManager::nGetHNbEssais(int eKind) const {
  return eKind == kESSAIS_LECTURE ? m_nEssaisLecture.load() : m_nEssaisBlocage.load();
}

CCacheManager::~CCacheManager() {
  // Unregistering comes first, so that the collector no longer holds a manager whose members are
  // being destroyed.
  if (m_bInscrit) CGarbageCollector::Unregister(this);
  // The clients this manager made over TCP end with it, whatever their
  // holders.
  std::vector<CQBClient*> tab;
  {
    // Pointers are gathered under the mutex and deleted after it is released, because a client's
    // threads may still report to this manager and need it to finish. Clients not made here only
    // lose their entry.
    std::lock_guard<std::recursive_mutex> verrou(m_mutexClients);
    for (const STClientOuvert& st : m_tabClients)
      if (st.bUsine) tab.push_back(st.pcl);
    m_tabClients.clear();
  }
  for (CQBClient* pcl : tab) delete pcl;
}

void CCacheManager::DiscardObjectRefOnDisconnectedServer() {
  m_nNbAbandons.fetch_add(1);
  std::lock_guard<std::recursive_mutex> verrou(m_mutexReferences);
  for (auto it = m_tabReferences.begin(); it != m_tabReferences.end();) {
    // The connection is followed here, so every queued entry must still name a living one.
    const CQBClient* pclClient = __pclConnexion(it->first)->pclGetClient();
    if (pclClient == nullptr || !pclClient->vbEstOuvert())
      it = m_tabReferences.erase(it);
    else
      ++it;
  }
}

void CCacheManager::ForgetObjectRefOfConnection(const CNAQBConnection* pclConnexion) {
  if (pclConnexion == nullptr) return;
  std::lock_guard<std::recursive_mutex> verrou(m_mutexReferences);
  // Only addresses are compared and the connection's client is never read, so this works even when
  // the client is already gone.
  for (auto it = m_tabReferences.begin(); it != m_tabReferences.end();)
    it = __pclConnexion(it->first) == pclConnexion ? m_tabReferences.erase(it) : std::next(it);
}

void CCacheManager::xAddPositionObjectRefToFreeOnServer(CNAQBConnection* pclConnexion, u32 nId, u32 eType,
                                                        int nExtra, u32 nCompte) {
  if (pclConnexion == nullptr) return;
  std::lock_guard<std::recursive_mutex> verrou(m_mutexReferences);
  // A new key starts at 0, so queuing 2 and then 3 for one object leaves a single entry of 5.
  // __Cle zeroes the place except for kind 1: kind 0 at places 7 and 9 shares one entry, while
  // kind 1 keeps two.
  m_tabReferences[__Cle(pclConnexion, nId, eType, nExtra)] += nCompte;
  __PlanifieLiberation();
}

void CCacheManager::__PlanifieLiberation() {
  if (!m_bInscrit) {
    CGarbageCollector::Register(this);
    m_bInscrit = true;
  }
  // Rounds do not pile up: however many references are queued, one pending round is enough to
  // drain them. The caller holds the references mutex, which also guards m_bInscrit.
  if (nGetNbResize() == 0) AddResize(dwGetPeriod());
}

u32 CCacheManager::nGetPositionObjectRef(const CNAQBConnection* pclConnexion, u32 nId, u32 eType,
                                         int nExtra) const {
  std::lock_guard<std::recursive_mutex> verrou(m_mutexReferences);
  const auto it = m_tabReferences.find(__Cle(pclConnexion, nId, eType, nExtra));
  return it != m_tabReferences.end() ? it->second : 0;
}

std::size_t CCacheManager::nGetNbPositionObjectRef() const {
  std::lock_guard<std::recursive_mutex> verrou(m_mutexReferences);
  return m_tabReferences.size();
}

CQBClient* CCacheManager::__xpclFreePositionObjectRefOnServerSerialize2(CVJBuffer* pclCorps, const wchar_t** ppszBase,
                                                                        CNAQBConnection* pclConnexion,
                                                                        bool bMemeVide) {
  std::lock_guard<std::recursive_mutex> verrou(m_mutexReferences);
  CQBClient* pclClient = nullptr;
  if (pclConnexion != nullptr)
    pclClient = pclConnexion->pclGetClient();
  else if (!m_tabReferences.empty())
    pclClient = __pclConnexion(m_tabReferences.begin()->first)->pclGetClient();
  // With a connection given, only its own entries match. Without one, entries of every connection
  // sharing the first entry's client match, so they travel in one request.
  const auto bPrise = [&](const CleRef& st) {
    const CNAQBConnection* pcl = __pclConnexion(st);
    return pclConnexion != nullptr ? pcl == pclConnexion : pcl->pclGetClient() == pclClient;
  };
  // The count precedes the entries in the message, so the queue is walked twice under one hold of
  // the mutex; otherwise the two could disagree. It counts entries, not references: one object
  // with 5 references adds 1.
  u32 nCompte = 0;
  for (const auto& [st, n] : m_tabReferences)
    if (bPrise(st)) ++nCompte;
  if (pclClient == nullptr || (nCompte == 0 && !bMemeVide)) return nullptr;
  const bool bGenres = pclClient->vbIsFoncSupported(kFONC_GENRES_REFERENCES);
  *pclCorps << kPARTIE_REFERENCES << nCompte;
  const wchar_t* pszBase = nullptr;
  for (auto it = m_tabReferences.begin(); it != m_tabReferences.end();) {
    if (!bPrise(it->first)) {
      ++it;
      continue;
    }
    const auto& [nConnexion, nId, eType, nExtra] = it->first;
    if (bGenres) *pclCorps << static_cast<u8>(eType);
    *pclCorps << nId << it->second;
    if (bGenres && eType == kGENRE_FILTRE) *pclCorps << static_cast<u32>(nExtra);
    // The key is part of the map's entry, so everything read through it must come before the erase
    // below.
    if (const CNAQBConnectionDescription* pcl = __pclConnexion(it->first)->pclGetDescription(); pcl != nullptr)
      pszBase = pcl->pszGetConnectionDataBase();
    it = m_tabReferences.erase(it);
  }
  if (ppszBase != nullptr) *ppszBase = pszBase;
  return pclClient;
}

// The serializer releases its lock on return, so the request is sent without this method holding
// the queue's mutex. Having nothing to send counts as success.
bool CCacheManager::__bEnvoieReferences(CNAQBConnection* pclConnexion) {
  CVJBuffer clCorps(0, 10000);
  CQBClient* pclClient = __xpclFreePositionObjectRefOnServerSerialize2(&clCorps, nullptr, pclConnexion, false);
  return pclClient == nullptr || pclClient->vbEnvoieRequete(kREQUETE_LIBERE_REFERENCES, clCorps);
}

bool CCacheManager::FreePositionObjectRefOnServer(CNAQBConnection* pclConnexion) {
  if (pclConnexion == nullptr) return true;
  return __bEnvoieReferences(pclConnexion);
}

bool CCacheManager::__FreePositionObjectRefOnServer() {
  bool bToutes = true;
  for (;;) {
    {
      std::lock_guard<std::recursive_mutex> verrou(m_mutexReferences);
      if (m_tabReferences.empty()) break;
      // A connection without a client has nowhere to send its references.
      const CNAQBConnection* pcl = __pclConnexion(m_tabReferences.begin()->first);
      // The serializer returns null for such a connection and leaves its entries queued, so
      // without this removal the loop would never end. Otherwise each pass takes out at least one
      // entry, even if the server then refuses the request.
      if (pcl->pclGetClient() == nullptr) {
        for (auto it = m_tabReferences.begin(); it != m_tabReferences.end();)
          it = __pclConnexion(it->first)->pclGetClient() == nullptr ? m_tabReferences.erase(it) : std::next(it);
        continue;
      }
    }
    if (!__bEnvoieReferences(nullptr)) bToutes = false;
  }
  return bToutes;
}

void CCacheManager::ReSize() {
  __FreePositionObjectRefOnServer();
  // Other threads may have queued references while the requests were being sent; those need a new
  // round unless they already scheduled one.
  std::lock_guard<std::recursive_mutex> verrou(m_mutexReferences);
  if (!m_tabReferences.empty() && nGetNbResize() == 0) AddResize(dwGetPeriod());
}

void CCacheManager::AddRefQBClient(CQBClient* pclClient) {
  if (pclClient == nullptr) return;
  std::lock_guard<std::recursive_mutex> verrou(m_mutexClients);
  for (STClientOuvert& st : m_tabClients) {
    if (st.pcl == pclClient) {
      ++st.nRef;
      return;
    }
  }
  const wchar_t* pszCle = pclClient->vpszGetAdressePair();
  // A client added this way has no connector and is not marked as made here, so its last close
  // only removes the entry.
  m_tabClients.push_back({pclClient, 1, nullptr, pszCle != nullptr ? pszCle : L""});
}

void CCacheManager::FermeQBClient(CQBClient* pclClient) {
  CConnecteurServeur* pclConnecteur = nullptr;
  bool bSupprime = false;
  {
    std::lock_guard<std::recursive_mutex> verrou(m_mutexClients);
    for (auto it = m_tabClients.begin(); it != m_tabClients.end(); ++it) {
      if (it->pcl != pclClient) continue;
      // The connector and the deletion flag are copied before the erase destroys the entry that
      // holds them. The loop then breaks, since the erase invalidates the iterator. An unknown
      // client leaves both copies unset and nothing happens.
      if (--it->nRef == 0) {
        pclConnecteur = it->pclConnecteur;
        bSupprime = it->bUsine;
        m_tabClients.erase(it);
      }
      break;
    }
  }
  // Given back outside the table's mutex: the transport may take its own,
  // and a link's threads report to this manager until they end.
  if (pclConnecteur != nullptr) pclConnecteur->vDeconnecte(pclClient);
  if (bSupprime) delete pclClient;
}

void CCacheManager::__RemoveQBClientFromHash(const CQBClient* pclClient) {
  std::lock_guard<std::recursive_mutex> verrou(m_mutexClients);
  // Only the flag is cleared. The entry must stay, because its holders' references are still
  // counted in it and their last close looks it up.
  for (STClientOuvert& st : m_tabClients)
    if (st.pcl == pclClient) st.bInscrit = false;
}

bool CCacheManager::bIsRegistered(const CQBClient* pclClient) const {
  std::lock_guard<std::recursive_mutex> verrou(m_mutexClients);
  for (const STClientOuvert& st : m_tabClients)
    if (st.pcl == pclClient) return st.bInscrit;
  return false;
}

// No reference is added for the client given, so it is sure to last only while the caller holds
// the clients mutex or a reference of its own. Clients whose link failed are walked too.
bool CCacheManager::bParseQBClient(unsigned int* pnCurseur, CQBClient** ppclClient) const {
  std::lock_guard<std::recursive_mutex> verrou(m_mutexClients);
  if (*pnCurseur >= m_tabClients.size()) return false;
  *ppclClient = m_tabClients[*pnCurseur].pcl;
  ++*pnCurseur;
  return true;
}

u32 CCacheManager::nGetQBClientRef(const CQBClient* pclClient) const {
  std::lock_guard<std::recursive_mutex> verrou(m_mutexClients);
  for (const STClientOuvert& st : m_tabClients) {
    if (st.pcl == pclClient) return st.nRef;
  }
  return 0;
}

}  // namespace vj
