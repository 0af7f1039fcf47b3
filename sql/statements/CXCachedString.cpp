/*
 * Moves one held use of the cache from text to text: the changes of m_psz give the old use back
 * through __Libere before taking the new one. SetString has the cache find the text, while
 * SetCached, which copies go through, only adds a use to a pointer already in the cache.
 */
#include "sql/statements/CXCachedString.h"

#include "include/IQBManager.h"
#include "include/IQBUtil.h"
#include "sql/manager/CSQLManager.h"

namespace vj {

IQBManager* CXCachedString::s_piCache() {
  IQBUtil* pi = CSQLManager::s_piGetQBUtil();
  return pi != nullptr ? pi->piGetQBManager() : nullptr;
}

CXCachedString::CXCachedString(const CXCachedString& other) { SetCached(other.m_psz); }

CXCachedString& CXCachedString::operator=(const CXCachedString& other) {
  if (this != &other) SetCached(other.m_psz);
  return *this;
}

CXCachedString& CXCachedString::operator=(CXCachedString&& other) noexcept {
  if (this != &other) {
    __Libere();
    m_psz = other.m_psz;
    // The use changes hands without the cache being told, so the source must forget it or its
    // destructor would give it back twice.
    other.m_psz = nullptr;
  }
  return *this;
}

void CXCachedString::__Libere() {
  if (m_psz == nullptr) return;
  if (IQBManager* pi = s_piCache()) pi->__vReleaseStringFromCaseSensitiveCache__(m_psz);
  m_psz = nullptr;
}

void CXCachedString::SetString(const wchar_t* psz) {
  if (psz != nullptr && psz == m_psz) return;
  __Libere();
  if (psz == nullptr) return;
  if (IQBManager* pi = s_piCache()) m_psz = pi->__vpszGetStringFromCaseSensitiveCache__(psz);
}

void CXCachedString::SetCached(const wchar_t* pszCache) {
  if (pszCache == m_psz) return;
  __Libere();
  if (pszCache == nullptr) return;
  if (IQBManager* pi = s_piCache()) {
    pi->__vAddRefFromCaseSensitiveCache__(pszCache);
    m_psz = pszCache;
  }
}

}  // namespace vj
