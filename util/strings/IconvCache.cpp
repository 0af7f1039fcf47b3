#include "util/strings/IconvCache.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

namespace vj {

namespace {

const iconv_t kInvalide = reinterpret_cast<iconv_t>(-1);

}  // namespace

struct CIconvCache::STPool {
  std::string strFrom;
  std::string strTo;
  std::mutex mutex;
  std::vector<iconv_t> tabLibres;   // idle descriptors, reset
  int nPretes = 0;                  // descriptors on loan
  bool bRefuse = false;             // iconv does not know the pair
  bool bFini = false;               // the cache has ended: give back = close
};

namespace {

// The pools by "from\x1Fto". The registry itself lives in static storage and
// is never destroyed: converters may still run from other static destructors
// while the library or the process ends. What it holds (pools, descriptors)
// is given back at that end (CIconvCache::s_Termine); after it, descriptors
// are lent outside any pool and closed when given back.
struct STRegistre {
  std::shared_mutex mutex;
  std::map<std::string, std::unique_ptr<CIconvCache::STPool>, std::less<>> mapPools;
  bool bFini = false;
};

// Run when the library holding the cache is unloaded, or the process ends.
struct STFinRegistre {
  ~STFinRegistre() { CIconvCache::s_Termine(); }
};

STRegistre& __Registre() {
  alignas(STRegistre) static unsigned char s_abyRegistre[sizeof(STRegistre)];
  static STRegistre* s_pRegistre = new (s_abyRegistre) STRegistre;
  // Made after the registry, so ended before it would be.
  static STFinRegistre s_clFin;
  return *s_pRegistre;
}

// The pool of the descriptors lent after the end: never destroyed, holds none.
CIconvCache::STPool* __pPoolHorsCache() {
  alignas(CIconvCache::STPool) static unsigned char s_abyPool[sizeof(CIconvCache::STPool)];
  static CIconvCache::STPool* s_pPool = [] {
    auto* p = new (s_abyPool) CIconvCache::STPool;
    p->bFini = true;
    return p;
  }();
  return s_pPool;
}

// Builds the key into a stack buffer when it fits (the usual case: iconv
// names are short), else into strSecours.
std::string_view __svCle(const char* pszFrom, const char* pszTo, char (&szBuf)[128], std::string& strSecours) {
  const std::size_t nFrom = std::strlen(pszFrom);
  const std::size_t nTo = std::strlen(pszTo);
  if (nFrom + nTo + 1 <= sizeof(szBuf)) {
    std::memcpy(szBuf, pszFrom, nFrom);
    szBuf[nFrom] = '\x1F';
    std::memcpy(szBuf + nFrom + 1, pszTo, nTo);
    return std::string_view(szBuf, nFrom + nTo + 1);
  }
  strSecours.assign(pszFrom).append(1, '\x1F').append(pszTo);
  return strSecours;
}

// REQUIRES: the registry's lock held (shared or exclusive).
CIconvCache::STPool* __pTrouvePoolVerrouille(STRegistre& registre, std::string_view svCle) {
  auto it = registre.mapPools.find(svCle);
  return it != registre.mapPools.end() ? it->second.get() : nullptr;
}

}  // namespace

CIconvCache::CDescripteur::CDescripteur(CDescripteur&& autre) noexcept : m_pPool(autre.m_pPool), m_cd(autre.m_cd) {
  autre.m_pPool = nullptr;
  autre.m_cd = kInvalide;
}

CIconvCache::CDescripteur& CIconvCache::CDescripteur::operator=(CDescripteur&& autre) noexcept {
  if (this != &autre) {
    Rend();
    m_pPool = autre.m_pPool;
    m_cd = autre.m_cd;
    autre.m_pPool = nullptr;
    autre.m_cd = kInvalide;
  }
  return *this;
}

CIconvCache::CDescripteur::~CDescripteur() { Rend(); }

void CIconvCache::CDescripteur::Rend() {
  if (m_pPool == nullptr) return;
  // Back to the initial shift state, so the next borrower starts clean.
  iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
  bool bGarde = false;
  if (m_pPool != __pPoolHorsCache()) {
    std::lock_guard<std::mutex> verrou(m_pPool->mutex);
    --m_pPool->nPretes;
    if (!m_pPool->bFini && static_cast<int>(m_pPool->tabLibres.size()) < kMaxLibres) {
      m_pPool->tabLibres.push_back(m_cd);
      bGarde = true;
    }
  }
  if (!bGarde) iconv_close(m_cd);
  m_pPool = nullptr;
  m_cd = kInvalide;
}

CIconvCache::CDescripteur CIconvCache::s_Emprunte(const char* pszFrom, const char* pszTo) {
  if (pszFrom == nullptr || pszTo == nullptr) return CDescripteur();
  char szBuf[128];
  std::string strSecours;
  const std::string_view svCle = __svCle(pszFrom, pszTo, szBuf, strSecours);
  STRegistre& registre = __Registre();
  STPool* pPool = nullptr;
  // The loan is counted under the registry's lock: the end gives back only
  // the pools that lend nothing.
  const auto Prete = [&](STPool* p, iconv_t* pcd) {
    std::lock_guard<std::mutex> verrou(p->mutex);
    if (p->bRefuse) return false;
    ++p->nPretes;
    if (!p->tabLibres.empty()) {
      *pcd = p->tabLibres.back();
      p->tabLibres.pop_back();
    }
    return true;
  };
  iconv_t cd = kInvalide;
  {
    std::shared_lock<std::shared_mutex> lecture(registre.mutex);
    if (registre.bFini) {
      pPool = __pPoolHorsCache();
    } else if ((pPool = __pTrouvePoolVerrouille(registre, svCle)) != nullptr && !Prete(pPool, &cd)) {
      return CDescripteur();
    }
  }
  if (pPool == nullptr) {
    std::unique_lock<std::shared_mutex> ecriture(registre.mutex);
    if (registre.bFini) {
      pPool = __pPoolHorsCache();
    } else {
      pPool = __pTrouvePoolVerrouille(registre, svCle);
      if (pPool == nullptr) {
        auto pNouveau = std::make_unique<STPool>();
        pNouveau->strFrom = pszFrom;
        pNouveau->strTo = pszTo;
        pPool = pNouveau.get();
        registre.mapPools.emplace(std::string(svCle), std::move(pNouveau));
      }
      if (!Prete(pPool, &cd)) return CDescripteur();
    }
  }
  if (cd != kInvalide) return CDescripteur(pPool, cd);
  // Opened outside the locks: loading the tables may take a while.
  errno = 0;
  cd = iconv_open(pszTo, pszFrom);
  if (cd == kInvalide) {
    const int nErreur = errno;
    if (pPool != __pPoolHorsCache()) {
      std::lock_guard<std::mutex> verrou(pPool->mutex);
      --pPool->nPretes;
      // Only "unknown pair" is permanent; running out of descriptors is not.
      if (nErreur == EINVAL) pPool->bRefuse = true;
    }
    return CDescripteur();
  }
  return CDescripteur(pPool, cd);
}

void CIconvCache::s_Termine() {
  STRegistre& registre = __Registre();
  std::vector<std::unique_ptr<STPool>> tabFinis;
  {
    std::unique_lock<std::shared_mutex> ecriture(registre.mutex);
    if (registre.bFini) return;
    registre.bFini = true;
    for (auto it = registre.mapPools.begin(); it != registre.mapPools.end();) {
      STPool* p = it->second.get();
      std::lock_guard<std::mutex> verrou(p->mutex);
      p->bFini = true;
      for (iconv_t cd : p->tabLibres) iconv_close(cd);
      p->tabLibres.clear();
      p->tabLibres.shrink_to_fit();
      if (p->nPretes == 0) {
        tabFinis.push_back(std::move(it->second));
        it = registre.mapPools.erase(it);
      } else {
        // A descriptor still on loan: the pool stays for its giving back,
        // which closes it.
        ++it;
      }
    }
  }
}

int CIconvCache::s_nNbLibres(const char* pszFrom, const char* pszTo) {
  if (pszFrom == nullptr || pszTo == nullptr) return -1;
  char szBuf[128];
  std::string strSecours;
  const std::string_view svCle = __svCle(pszFrom, pszTo, szBuf, strSecours);
  STRegistre& registre = __Registre();
  std::shared_lock<std::shared_mutex> lecture(registre.mutex);
  STPool* pPool = __pTrouvePoolVerrouille(registre, svCle);
  if (pPool == nullptr) return -1;
  std::lock_guard<std::mutex> verrou(pPool->mutex);
  return static_cast<int>(pPool->tabLibres.size());
}

}  // namespace vj
