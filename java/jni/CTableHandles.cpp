#include "java/jni/CTableHandles.h"

#include <cwchar>
#include <iterator>

#include "java/module/ErrorDef11.h"

namespace vj {

CTableHandles& CTableHandles::s_Get() {
  static CTableHandles s_cl;
  return s_cl;
}

jlong CTableHandles::nAjoute(eGenreHandle eGenre, void* pObjet) {
  std::lock_guard<std::mutex> cl(m_mutex);
  const jlong n = m_nSuivant++;
  m_tab.emplace(n, STEntree{eGenre, pObjet});
  m_tabParObjet.emplace(pObjet, n);
  return n;
}

void* CTableHandles::pTrouve(jlong nHandle, eGenreHandle eGenre) const {
  std::lock_guard<std::mutex> cl(m_mutex);
  const auto it = m_tab.find(nHandle);
  return it != m_tab.end() && it->second.eGenre == eGenre ? it->second.pObjet : nullptr;
}

void* CTableHandles::pTrouve(jlong nHandle, eGenreHandle eGenre, CXError* pclErreur) const {
  void* p = pTrouve(nHandle, eGenre);
  if (p == nullptr) s_ErreurHandle(pclErreur, nHandle);
  return p;
}

void* CTableHandles::pTrouveTenu(jlong nHandle, eGenreHandle eGenre, void (*pfnTiens)(void*)) const {
  std::lock_guard<std::mutex> cl(m_mutex);
  const auto it = m_tab.find(nHandle);
  if (it == m_tab.end() || it->second.eGenre != eGenre) return nullptr;
  pfnTiens(it->second.pObjet);
  return it->second.pObjet;
}

void* CTableHandles::pRetire(jlong nHandle, eGenreHandle eGenre) {
  std::lock_guard<std::mutex> cl(m_mutex);
  const auto it = m_tab.find(nHandle);
  if (it == m_tab.end() || it->second.eGenre != eGenre) return nullptr;
  void* p = it->second.pObjet;
  m_tab.erase(it);
  __RetireIndex(nHandle, p);
  return p;
}

void CTableHandles::__RetireIndex(jlong nHandle, const void* pObjet) {
  auto [it, itFin] = m_tabParObjet.equal_range(pObjet);
  for (; it != itFin; ++it) {
    if (it->second == nHandle) {
      m_tabParObjet.erase(it);
      return;
    }
  }
}

jlong CTableHandles::nTrouveHandle(const void* pObjet, eGenreHandle eGenre) const {
  if (pObjet == nullptr) return 0;
  std::lock_guard<std::mutex> cl(m_mutex);
  jlong nPremier = 0;
  auto [it, itFin] = m_tabParObjet.equal_range(pObjet);
  for (; it != itFin; ++it) {
    const auto itEntree = m_tab.find(it->second);
    if (itEntree != m_tab.end() && itEntree->second.eGenre == eGenre && (nPremier == 0 || it->second < nPremier)) {
      nPremier = it->second;
    }
  }
  return nPremier;
}

void CTableHandles::Oublie(eGenreHandle eGenre) {
  std::lock_guard<std::mutex> cl(m_mutex);
  for (auto it = m_tab.begin(); it != m_tab.end();) {
    if (it->second.eGenre == eGenre) {
      __RetireIndex(it->first, it->second.pObjet);
      it = m_tab.erase(it);
    } else {
      ++it;
    }
  }
}

std::vector<void*> CTableHandles::tabRetireTout(eGenreHandle eGenre) {
  std::vector<void*> tab;
  std::lock_guard<std::mutex> cl(m_mutex);
  for (auto it = m_tab.begin(); it != m_tab.end();) {
    if (it->second.eGenre == eGenre) {
      tab.push_back(it->second.pObjet);
      __RetireIndex(it->first, it->second.pObjet);
      it = m_tab.erase(it);
    } else {
      ++it;
    }
  }
  return tab;
}

int CTableHandles::nGetNb() const {
  std::lock_guard<std::mutex> cl(m_mutex);
  return static_cast<int>(m_tab.size());
}

void CTableHandles::s_ErreurHandle(CXError* pclErreur, jlong nHandle) {
  wchar_t sz[32];
  std::swprintf(sz, std::size(sz), L"%lld", static_cast<long long>(nHandle));
  SetErreurJava(pclErreur, ERRJAVA_HANDLE, sz);
}

}  // namespace vj
