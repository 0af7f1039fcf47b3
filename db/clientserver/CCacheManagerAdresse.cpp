// The server clients opened from a server's address: shared by every user
// that asks for the same address while one is open, opened by the
// connector otherwise, given back to it with the last reference.
#include <cwchar>
#include <mutex>

#include "db/clientserver/CCacheManager.h"
#include "db/clientserver/CQBClient.h"
#include "db/connection/CConnecteurServeur.h"
#include "db/module/ErreursQB.h"

namespace vj {

namespace {

// Where the errors raised here come from; the server that cannot be reached.
constexpr unsigned int kCMA_SOURCE = 10;
constexpr unsigned int kCMA_POINT = 60;
constexpr unsigned int kCMA_ERREUR_INACCESSIBLE = 72333;

}  // namespace

CQBClient* CCacheManager::xOpenQBClient(const wchar_t* pszAdresse, CConnecteurServeur* pclConnecteur) {
  if (pszAdresse == nullptr) pszAdresse = L"";
  std::lock_guard<std::recursive_mutex> verrou(m_mutexClients);
  for (STClientOuvert& st : m_tabClients) {
    if (!st.pcl->vbEstOuvert()) continue;
    const wchar_t* pszDe = st.pclConnecteur != nullptr ? st.sAdresse.c_str() : st.pcl->vpszGetAdressePair();
    if (pszDe != nullptr && *pszAdresse != L'\0' && std::wcscmp(pszDe, pszAdresse) == 0) {
      ++st.nRef;
      return st.pcl;
    }
  }
  CQBClient* pclClient = nullptr;
  if (*pszAdresse != L'\0' && pclConnecteur != nullptr) pclClient = pclConnecteur->vxpclConnecteAdresse(pszAdresse);
  if (pclClient == nullptr) xThrowError(kCMA_SOURCE, kCMA_POINT, kCMA_ERREUR_INACCESSIBLE, pszAdresse);
  try {
    m_tabClients.push_back({pclClient, 1, pclConnecteur, pszAdresse});
  } catch (...) {
    pclConnecteur->vDeconnecte(pclClient);
    throw;
  }
  return pclClient;
}

}  // namespace vj
