#include "util/strings/IconvCache.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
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
  bool bRefuse = false;             // iconv does not know the pair
};

namespace {

// The pools by "from\x1Fto". Never destroyed: converters may still run from
// other static destructors while the process ends.
struct STRegistre {
  std::shared_mutex mutex;
  std::map<std::string, std::unique_ptr<CIconvCache::STPool>, std::less<>> mapPools;
};

STRegistre& __Registre() {
  static STRegistre* s_pRegistre = new STRegistre;
  return *s_pRegistre;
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

CIconvCache::STPool* __pTrouvePool(const char* pszFrom, const char* pszTo, bool bCree) {
  char szBuf[128];
  std::string strSecours;
  const std::string_view svCle = __svCle(pszFrom, pszTo, szBuf, strSecours);
  STRegistre& registre = __Registre();
  {
    std::shared_lock<std::shared_mutex> lecture(registre.mutex);
    auto it = registre.mapPools.find(svCle);
    if (it != registre.mapPools.end()) return it->second.get();
  }
  if (!bCree) return nullptr;
  std::unique_lock<std::shared_mutex> ecriture(registre.mutex);
  auto it = registre.mapPools.find(svCle);
  if (it != registre.mapPools.end()) return it->second.get();
  auto pPool = std::make_unique<CIconvCache::STPool>();
  pPool->strFrom = pszFrom;
  pPool->strTo = pszTo;
  CIconvCache::STPool* pResult = pPool.get();
  registre.mapPools.emplace(std::string(svCle), std::move(pPool));
  return pResult;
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
  {
    std::lock_guard<std::mutex> verrou(m_pPool->mutex);
    if (static_cast<int>(m_pPool->tabLibres.size()) < kMaxLibres) {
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
  STPool* pPool = __pTrouvePool(pszFrom, pszTo, true);
  {
    std::lock_guard<std::mutex> verrou(pPool->mutex);
    if (pPool->bRefuse) return CDescripteur();
    if (!pPool->tabLibres.empty()) {
      iconv_t cd = pPool->tabLibres.back();
      pPool->tabLibres.pop_back();
      return CDescripteur(pPool, cd);
    }
  }
  // Opened outside the lock: loading the tables may take a while.
  errno = 0;
  iconv_t cd = iconv_open(pszTo, pszFrom);
  if (cd == kInvalide) {
    // Only "unknown pair" is permanent; running out of descriptors is not.
    if (errno == EINVAL) {
      std::lock_guard<std::mutex> verrou(pPool->mutex);
      pPool->bRefuse = true;
    }
    return CDescripteur();
  }
  return CDescripteur(pPool, cd);
}

int CIconvCache::s_nNbLibres(const char* pszFrom, const char* pszTo) {
  if (pszFrom == nullptr || pszTo == nullptr) return -1;
  STPool* pPool = __pTrouvePool(pszFrom, pszTo, false);
  if (pPool == nullptr) return -1;
  std::lock_guard<std::mutex> verrou(pPool->mutex);
  return static_cast<int>(pPool->tabLibres.size());
}

}  // namespace vj
