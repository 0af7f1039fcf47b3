// CVJDCache<T>: the records of an analysis that its users share, found by
// logical name, abbreviation, GUID text and 64-bit identifier (names and
// GUIDs compared without regard to case or accents). A record in the cache
// holds exactly one reference for it; every look-up adds one for the
// caller. At its limit an addition first releases the records that only the
// cache holds, half the limit at a time, so the cache may stay above its
// limit while users hold records (it then walks again only once it has
// grown by half the limit). One recursive mutex guards the four
// tables; it is taken after the analysis lock, never before.
//
// T gives AddRef, Release, nRef, pszGetNom, pszGetAbr, pszGetGUID and
// hGetJetonPtr (the address of its identifier, stable while it lives).
#pragma once

#include <mutex>
#include <vector>

#include "db/analysis/CVJDHashTable.h"
#include "util/containers/CHashTableBounce.h"

namespace vj {

template <typename T>
class CVJDCache {
 public:
  explicit CVJDCache(int nLimite) : m_nLimite(nLimite), m_nSeuil(nLimite) {
    for (CHashTableBounce* p : {&m_clNoms, &m_clGUIDs, &m_clAbreviations}) {
      p->SetCmp(&CHashTableBounce::nStringLogiqueCompare);
      p->SetHashVal(&CHashTableBounce::dwStringLogiqueHashVal);
    }
    m_clJetons.SetCmp(&CVJDHashTableI8::nVJDI8Cmp);
    m_clJetons.SetHashVal(&CVJDHashTableI8::dwVJDI8HashVal);
  }
  ~CVJDCache() { EmptyCache(); }
  CVJDCache(const CVJDCache&) = delete;
  CVJDCache& operator=(const CVJDCache&) = delete;

  // A record with one reference for the caller, or null.
  T* pclGetFromCache(i64 hJeton) {
    std::lock_guard<std::recursive_mutex> cl(m_clMutex);
    return __pclTrouve(m_clJetons, &hJeton);
  }
  T* pclGetFromCacheGUID(const wchar_t* pszGUID) {
    if (pszGUID == nullptr || pszGUID[0] == 0) return nullptr;
    std::lock_guard<std::recursive_mutex> cl(m_clMutex);
    return __pclTrouve(m_clGUIDs, pszGUID);
  }
  // A two-character name is an abbreviation first, then a name.
  T* pclGetFromCache(const wchar_t* pszNom) {
    if (pszNom == nullptr || pszNom[0] == 0) return nullptr;
    std::lock_guard<std::recursive_mutex> cl(m_clMutex);
    if (pszNom[1] != 0 && pszNom[2] == 0)
      if (T* p = __pclTrouve(m_clAbreviations, pszNom)) return p;
    return __pclTrouve(m_clNoms, pszNom);
  }

  // Purges, then adds the record under each of its keys with the cache's
  // reference. A record already held under its identifier is not added again.
  void xAddToCache(T* p) {
    _PurgeCache();
    std::lock_guard<std::recursive_mutex> cl(m_clMutex);
    if (m_clJetons.bGetElement(p->hGetJetonPtr(), nullptr, nullptr)) return;
    // Added identifier first: a failure below takes the record out again.
    m_clJetons.xAddElement(const_cast<i64*>(p->hGetJetonPtr()), p);
    try {
      m_clNoms.xAddElement(const_cast<wchar_t*>(p->pszGetNom()), p);
      if (p->pszGetGUID()[0] != 0) m_clGUIDs.xAddElement(const_cast<wchar_t*>(p->pszGetGUID()), p);
      if (p->pszGetAbr()[0] != 0) m_clAbreviations.xAddElement(const_cast<wchar_t*>(p->pszGetAbr()), p);
    } catch (...) {
      __Retire(p);
      throw;
    }
    p->AddRef();
  }

  // Releases, while the cache holds at least its limit, the records only
  // the cache holds: at most half the limit (at least one).
  void _PurgeCache() {
    std::lock_guard<std::recursive_mutex> cl(m_clMutex);
    if (static_cast<int>(m_clJetons.dwGetNumElement()) < m_nSeuil) return;
    const int nMax = m_nLimite / 2 > 0 ? m_nLimite / 2 : 1;
    // The walk gathers first: removing while walking would move the slots.
    std::vector<T*> tab;
    unsigned nPos = 0;
    void* pValeur = nullptr;
    while (static_cast<int>(tab.size()) < nMax && m_clJetons.bParseTable(&nPos, 0, &pValeur, nullptr)) {
      T* p = static_cast<T*>(pValeur);
      if (p->nRef() == 1) tab.push_back(p);
    }
    if (static_cast<int>(tab.size()) >= nMax) m_clJetons.StopParsing();
    for (T* p : tab) {
      __Retire(p);
      p->Release();
    }
    // While users hold what is left, the next walk waits for half the limit
    // more: additions stay linear when nothing can go.
    const int nReste = static_cast<int>(m_clJetons.dwGetNumElement());
    m_nSeuil = nReste + nMax > m_nLimite ? nReste + nMax : m_nLimite;
  }

  // Releases the cache's reference of every record and empties the tables.
  void EmptyCache() {
    std::lock_guard<std::recursive_mutex> cl(m_clMutex);
    std::vector<T*> tab;
    unsigned nPos = 0;
    void* pValeur = nullptr;
    while (m_clJetons.bParseTable(&nPos, 0, &pValeur, nullptr)) tab.push_back(static_cast<T*>(pValeur));
    for (CHashTableBounce* pTable : {&m_clNoms, &m_clGUIDs, &m_clAbreviations, &m_clJetons}) pTable->DeleteAll(7);
    for (T* p : tab) p->Release();
  }

  int nGetNbRecords() {
    std::lock_guard<std::recursive_mutex> cl(m_clMutex);
    return static_cast<int>(m_clJetons.dwGetNumElement());
  }
  int nGetLimite() const { return m_nLimite; }

 private:
  T* __pclTrouve(const CHashTableBounce& clTable, const void* pKey) {
    void* pValeur = nullptr;
    if (!clTable.bGetElement(pKey, &pValeur, nullptr)) return nullptr;
    T* p = static_cast<T*>(pValeur);
    p->AddRef();
    return p;
  }
  // Out of the four tables (only the entries that are this record's).
  void __Retire(T* p) {
    auto Retire = [p](CHashTableBounce& clTable, const void* pKey) {
      void* pValeur = nullptr;
      if (clTable.bGetElement(pKey, &pValeur, nullptr) && pValeur == p) clTable.bDeleteElement(pKey, nullptr, nullptr);
    };
    Retire(m_clNoms, p->pszGetNom());
    if (p->pszGetGUID()[0] != 0) Retire(m_clGUIDs, p->pszGetGUID());
    if (p->pszGetAbr()[0] != 0) Retire(m_clAbreviations, p->pszGetAbr());
    Retire(m_clJetons, p->hGetJetonPtr());
  }

  CHashTableBounce m_clNoms{7};
  CHashTableBounce m_clGUIDs{7};
  CHashTableBounce m_clJetons{7};
  CHashTableBounce m_clAbreviations{7};
  int m_nLimite;
  int m_nSeuil;  // the count at which the next purge walks
  std::recursive_mutex m_clMutex;
};

}  // namespace vj
