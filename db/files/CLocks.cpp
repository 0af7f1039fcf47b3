#include "db/files/CLocks.h"

#include <algorithm>
#include <cstdio>

#include "db/files/CQBFile.h"
#include "db/manager/CQBManager.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "util/files/ErreurFichier.h"

namespace vj {

namespace {

constexpr unsigned int kLOCKS_SOURCE = 16;  // internal references 16.<point>
constexpr unsigned int kLOCKS_ERR_RW_CONTEXTE = 71301;
constexpr unsigned int kLOCKS_ERR_W_CONTEXTE = 71302;
constexpr unsigned int kLOCKS_ERR_RW_PROCESSUS = 71304;
constexpr unsigned int kLOCKS_ERR_W_PROCESSUS = 71305;
constexpr unsigned int kLOCKS_ERR_RW_VERS_W = 71306;
constexpr unsigned int kLOCKS_ERR_W_VERS_RW = 71307;
constexpr unsigned int kLOCKS_ERR_ZONE_RW_VERS_W = 71308;
constexpr unsigned int kLOCKS_ERR_ZONE_W_PLUS = 71309;
constexpr unsigned int kLOCKS_ERR_VERROU = 71310;
constexpr unsigned int kLOCKS_ERR_CONFLIT = 71311;
constexpr unsigned int kLOCKS_ERR_DEVERROU = 71312;
constexpr unsigned int kLOCKS_ERR_ZONE_CONTEXTE = 71313;

}  // namespace

// ---- CLockDesc and its table ---------------------------------------------------------------

bool CLockDesc::operator==(const CLockDesc& cl) const {
  const bool bZone = m_nOffset == cl.m_nOffset && m_nSize == cl.m_nSize;
  const bool bType = nGetEffectiveType() == cl.nGetEffectiveType();
  switch (m_byCompare) {
    case COMPARE_ACCES: return bZone && bType && m_nContextID == cl.m_nContextID && m_pclAccess == cl.m_pclAccess;
    case COMPARE_CONTEXTE_TYPE: return bZone && bType && m_nContextID == cl.m_nContextID;
    case COMPARE_TYPE: return bZone && bType;
    case COMPARE_CONTEXTE: return bZone && m_nContextID == cl.m_nContextID;
    case COMPARE_ZONE: return bZone;
    default: return false;
  }
}

CLockDesc* CHashTableLocks::pclFind(const CLockDesc& clKey) const {
  const auto [itDebut, itFin] = m_tab.equal_range(s_nHash(clKey.m_nOffset, clKey.m_nSize));
  for (auto it = itDebut; it != itFin; ++it)
    if (clKey == *it->second) return it->second;
  return nullptr;
}

void CHashTableLocks::Add(CLockDesc* pcl) {
  pcl->dwAddRef();
  try {
    m_tab.emplace(s_nHash(pcl->m_nOffset, pcl->m_nSize), pcl);
  } catch (...) {
    pcl->dwRelease();
    throw;
  }
}

bool CHashTableLocks::bRemove(CLockDesc* pcl) {
  const auto [itDebut, itFin] = m_tab.equal_range(s_nHash(pcl->m_nOffset, pcl->m_nSize));
  for (auto it = itDebut; it != itFin; ++it) {
    if (it->second != pcl) continue;
    m_tab.erase(it);
    return true;
  }
  return false;
}

std::vector<CLockDesc*> CHashTableLocks::tabAll() const {
  std::vector<CLockDesc*> tab;
  tab.reserve(m_tab.size());
  for (const auto& st : m_tab) tab.push_back(st.second);
  return tab;
}

void CHashTableLocks::RemoveAll() {
  for (auto& st : m_tab) st.second->dwRelease();
  m_tab.clear();
}

// ---- set-up -------------------------------------------------------------------------------

CLocks::CLocks(CQBFile* pclFile)
    : m_pclFile(pclFile),
      m_clTable(&m_clReserve),
      m_clTrs(&m_clReserve),
      m_tabPartages(decltype(m_tabPartages)::allocator_type(&m_clReserve)),
      m_tabIntentions(decltype(m_tabIntentions)::allocator_type(&m_clReserve)),
      m_tabFenetre(decltype(m_tabFenetre)::allocator_type(&m_clReserve)) {
  m_clProbe.dwAddRef();
}

CLocks::~CLocks() {
  __ReleaseDesc(&m_pclRW);
  __ReleaseDesc(&m_pclW);
}

bool CLocks::bLockSetByProcess() const {
  return !m_clTable.bEmpty() || m_pclW != nullptr || m_pclRW != nullptr || m_bMonoUser;
}

int CLocks::eGetLockTypeOnFile(unsigned int nCtx) const {
  if (m_pclW != nullptr && m_pclW->m_nContextID == nCtx) return LT_W;
  if (m_pclRW != nullptr && m_pclRW->m_nContextID == nCtx) return LT_RW;
  return 0;
}

void CLocks::ReinitLocks() {
  __ReleaseDesc(&m_pclRW);
  __ReleaseDesc(&m_pclW);
  m_clTable.RemoveAll();
  m_clTrs.RemoveAll();
  m_tabPartages.clear();
  m_tabIntentions.clear();
  // The system dropped the file's locks with its descriptor.
  m_tabFenetre.clear();
  m_bPrisDepuisOuverture = false;
  m_bSuiviSur = true;
  if (m_bMonoUser && m_pclFile != nullptr) m_pclFile->xSetSizeOwned(false);
  m_bMonoUser = false;
  m_bZoneFichier = false;
  m_pclAccesZoneFichier = nullptr;
  m_eZoneFichier = 0;
  m_bLectureSousEcriture = false;
}

void CLocks::__ReleaseDesc(CLockDesc** ppcl) {
  if (*ppcl == nullptr) return;
  (*ppcl)->dwRelease();
  *ppcl = nullptr;
}

// ---- attempts and physical bytes ----------------------------------------------------------

int CLocks::__nT() {
  const int n = QBGetHNbEssais();
  return std::max(1, std::min(n, 5));
}

int CLocks::__nR() {
  const int n = __nT();
  return n == 1 ? 2 : n;
}

void CLocks::__Attente() { WaitBeforeRetryLock(); }

bool CLocks::__bLock(i64 nOffset, u64 nSize) const {
  if (nSize == 0 || !m_pclFile->bLockRange(static_cast<u64>(nOffset), nSize)) return false;
  m_bPrisDepuisOuverture = true;
  __SuitPris(nOffset, nSize);
  return true;
}

bool CLocks::__bUnlock(i64 nOffset, u64 nSize) const {
  if (nSize == 0) return true;
  // A failed call may have freed nothing: the bytes stay followed as held.
  if (!m_pclFile->bUnlockRange(static_cast<u64>(nOffset), nSize)) return false;
  __SuitLibere(nOffset, nSize);
  return true;
}

void CLocks::__SuitPris(i64 nOffset, u64 nSize) const {
  if (m_nZ < 0 || m_nB <= 0) return;
  i64 a = std::max(nOffset, m_nZ + 2);
  i64 z = std::min(nOffset + static_cast<i64>(std::min<u64>(nSize, static_cast<u64>(INT64_MAX - nOffset))),
                   m_nZ + m_nB + 2);
  if (a >= z) return;
  // Merged with the ranges it touches or overlaps.
  auto it = m_tabFenetre.upper_bound(a);
  if (it != m_tabFenetre.begin()) {
    auto itAvant = std::prev(it);
    if (itAvant->second >= a) it = itAvant;
  }
  while (it != m_tabFenetre.end() && it->first <= z) {
    a = std::min(a, it->first);
    z = std::max(z, it->second);
    it = m_tabFenetre.erase(it);
  }
  m_tabFenetre.emplace(a, z);
}

void CLocks::__SuitLibere(i64 nOffset, u64 nSize) const {
  if (m_tabFenetre.empty() || m_nZ < 0 || m_nB <= 0) return;
  const i64 a = std::max(nOffset, m_nZ + 2);
  const i64 z = std::min(nOffset + static_cast<i64>(std::min<u64>(nSize, static_cast<u64>(INT64_MAX - nOffset))),
                         m_nZ + m_nB + 2);
  if (a >= z) return;
  auto it = m_tabFenetre.upper_bound(a);
  if (it != m_tabFenetre.begin() && std::prev(it)->second > a) --it;
  while (it != m_tabFenetre.end() && it->first < z) {
    const i64 o = it->first;
    const i64 e = it->second;
    it = m_tabFenetre.erase(it);
    // What lies outside the freed range stays held.
    if (o < a) m_tabFenetre.emplace(o, a);
    if (e > z) {
      m_tabFenetre.emplace(z, e);
      break;
    }
  }
}

bool CLocks::bHeaderZoneAloneInItsSpan() const { return __bFenetreVide() && m_pclFile->bLocksAlone(); }

void CLocks::__FenetreDeplacee() {
  // Before any lock of this opening the window holds nothing yet.
  if (m_bPrisDepuisOuverture) m_bSuiviSur = false;
  m_tabFenetre.clear();
}

bool CLocks::__bTenuAilleurs(i64 nOffset, u64 nSize) const {
  return nSize != 0 && m_pclFile->bHeldByAnotherProcess(static_cast<u64>(nOffset), nSize);
}

bool CLocks::__bLockEssais(i64 nOffset, u64 nSize, int nEssais) const {
  for (int i = 0; i < nEssais; ++i) {
    if (__bLock(nOffset, nSize)) return true;
    if (i + 1 < nEssais) __Attente();
  }
  return false;
}

void CLocks::__xErreur(unsigned int nCode, unsigned int nPoint, u32 nSysteme, unsigned int nAutreCtx) const {
  const wchar_t* pszNom = m_pclFile->pszGetNomFichier();
  _CXErrorModule7 cl;
  cl.SetUserError(&gstMyModuleInfo7, nCode, pszNom, nAutreCtx);
  QBAddReferenceIE(&cl, kLOCKS_SOURCE, nPoint);
  if (nSysteme != 0) cl.SetSystemError(nSysteme, nullptr);
  cl.AddDebugMessagePrintf(L"##(CLocks)- CtxId=<%u>, LockType=<%d>, Offset=<%d>, Size=<%d>##",
                           m_clProbe.m_nContextID, m_clProbe.nGetEffectiveType(),
                           static_cast<int>(static_cast<u32>(m_clProbe.m_nOffset)),
                           static_cast<int>(static_cast<u32>(m_clProbe.m_nSize)));
  cl.AddInfo(CXError::EIT_PATHFIC, pszNom);
  throw cl;
}

// ---- zone primitives ----------------------------------------------------------------------

// The turn probe of lock method 1021: the turn byte taken and freed at once,
// each failure using one of the attempts.
bool CLocks::__bTourPossible(int* pnEssais) {
  if (m_nMethode != LOCKMETHOD_TOUR) return true;
  const i64 nTour = m_clProbe.m_nOffset + m_nB + 1;
  while (*pnEssais > 0) {
    --*pnEssais;
    if (__bLock(nTour, 1)) {
      __bUnlock(nTour, 1);
      return true;
    }
    __Attente();
  }
  return false;
}

// ---- W locks held by intent bytes ---------------------------------------------------------

bool CLocks::__bEnIntention(i64 X, u64 N) const {
  const auto it = m_tabIntentions.find(X);
  return it != m_tabIntentions.end() && it->second == N;
}

bool CLocks::__bPrendIntention() {
  const i64 X = m_clProbe.m_nOffset;
  const u64 N = m_clProbe.m_nSize;
  if (N < 2 || m_nMethode == LOCKMETHOD_TOUR) return false;
  const i64 n = static_cast<i64>(N);
  const bool bAvant = __bEnIntention(X - n, N);
  const bool bApres = __bEnIntention(X + n, N);
  // The first of a run holds its write byte: taken first, it is the usual
  // form of the lock when the intent bytes cannot be had.
  if (!bAvant && !__bLock(X + m_nB + 2, 1)) return false;
  const i64 nDebut = bAvant ? X - n + 2 : X + 1;
  const i64 nFin = bApres ? X + n : X + 1;
  if (!__bLock(nDebut, static_cast<u64>(nFin - nDebut + 1))) return !bAvant;
  try {
    m_tabIntentions.emplace(X, N);
  } catch (...) {
    // The range stops short of the neighbours' intent bytes.
    __bUnlock(nDebut, static_cast<u64>(nFin - nDebut + 1));
    if (!bAvant) __bUnlock(X + m_nB + 2, 1);
    throw;
  }
  // The next zone no longer begins its run.
  if (bApres) __bUnlock(X + n + m_nB + 2, 1);
  return true;
}

void CLocks::__RetireIntention(i64 X, u64 N, bool bGardeEcriture) {
  if (!__bEnIntention(X, N)) return;
  const i64 n = static_cast<i64>(N);
  const bool bAvant = __bEnIntention(X - n, N);
  const bool bApres = __bEnIntention(X + n, N);
  if (m_pclRW == nullptr && !m_bMonoUser) {
    if (bGardeEcriture && bAvant) __xPrendEcriture(X + m_nB + 2, 34);
    // The next zone begins its run now.
    if (bApres) __xPrendEcriture(X + n + m_nB + 2, 35);
    const i64 nDebut = bAvant ? X - n + 2 : X + 1;
    const i64 nFin = bApres ? X + n : X + 1;
    __bUnlock(nDebut, static_cast<u64>(nFin - nDebut + 1));
    if (!bGardeEcriture && !bAvant) __bUnlock(X + m_nB + 2, 1);
  }
  m_tabIntentions.erase(X);
}

void CLocks::__xPrendEcriture(i64 o, unsigned int nPoint) {
  // A write byte is taken before any byte goes, so that the zones stay
  // held throughout: only a direct exclusive lock of another process,
  // which gives way when it meets the intent byte, holds it meanwhile.
  for (int i = 0; i < 102; ++i) {
    if (__bLock(o, 1)) return;
    __Attente();
  }
  __xErreur(kLOCKS_ERR_CONFLIT, nPoint, fichiers::kViolationPartage);
}

CLockDesc* CLocks::__pclIntentionTRSSeule(unsigned int nCtx, i64 X, u64 N) const {
  if (!__bEnIntention(X, N)) return nullptr;
  CLockDesc clCle(nullptr, nCtx, X, N, 0, 0);
  clCle.m_byCompare = CLockDesc::COMPARE_CONTEXTE;
  CLockDesc* pcl = m_clTable.pclFind(clCle);
  if (pcl == nullptr || pcl->m_nOffset != X || pcl->m_nSize != N || pcl->nGetUserType() >= LT_W ||
      pcl->nGetTrsType() != LT_W || pcl->nGetEffectiveType() != LT_W)
    return nullptr;
  return pcl;
}

void CLocks::xUserUnlockZonesTRS(unsigned int nCtx, i64 nOffset, u64 nSize, i64 nNombre) {
  const i64 n = static_cast<i64>(nSize);
  std::vector<CLockDesc*> tab;
  for (i64 k = nNombre; k > 0;) {
    // From the last zone back, the zones that follow each other held so.
    tab.clear();
    for (i64 j = k; j > 0; --j) {
      CLockDesc* pcl = __pclIntentionTRSSeule(nCtx, nOffset + (j - 1) * n, nSize);
      if (pcl == nullptr) break;
      tab.push_back(pcl);
    }
    if (tab.size() < 2) {
      const i64 X = nOffset + (k - 1) * n;
      xUserUnlockZone(nCtx, X, nSize, DELETE_TRS);
      xUserUnlockZone(nCtx, X, nSize, DELETE_USER);
      --k;
      continue;
    }
    // The zones from A to the last one, Y, leave their run at once: what
    // their releases one after the other from Y back to A free, the bytes
    // from A's intent byte (from the one after the zone before it, when
    // that one stays in the run) to Y's (to the zone after it's, when that
    // one stays and begins its run), and A's write byte when A began it.
    const i64 Y = nOffset + (k - 1) * n;
    const i64 A = Y - static_cast<i64>(tab.size() - 1) * n;
    __SetProbe(tab.back()->m_pclAccess, nCtx, A, nSize, tab.back()->nGetUserType(), LT_W);
    if (m_pclRW == nullptr && !m_bMonoUser) {
      const bool bAvant = __bEnIntention(A - n, nSize);
      const bool bApres = __bEnIntention(Y + n, nSize);
      if (bApres) __xPrendEcriture(Y + n + m_nB + 2, 35);
      const i64 nDebut = bAvant ? A - n + 2 : A + 1;
      const i64 nFin = bApres ? Y + n : Y + 1;
      __bUnlock(nDebut, static_cast<u64>(nFin - nDebut + 1));
      if (!bAvant) __bUnlock(A + m_nB + 2, 1);
    }
    for (CLockDesc* pcl : tab) {
      m_tabIntentions.erase(pcl->m_nOffset);
      m_clTable.bRemove(pcl);
      pcl->dwRelease();
    }
    k -= static_cast<i64>(tab.size());
  }
}

bool CLocks::_bSetShareLock() {
  const i64 X = m_clProbe.m_nOffset;
  const u64 N = m_clProbe.m_nSize;
  const std::pair<i64, u64> clCle(X, N);
  if (auto it = m_tabPartages.find(clCle); it != m_tabPartages.end()) {
    // The process holds a share byte of the zone already.
    ++it->second.nNombre;
    return true;
  }
  int nSondes = __nR() - 1;
  if (m_nMethode == LOCKMETHOD_TOUR && !__bTourPossible(&nSondes)) return false;
  for (int nPasse = 0; nPasse < 2; ++nPasse) {
    for (u64 i = 3; i <= N; ++i) {
      const i64 nOctet = X + m_nB + static_cast<i64>(i);
      if (!__bLock(nOctet, 1)) continue;
      if (m_nodPartageLibre.empty()) {
        m_tabPartages.emplace(clCle, STPartage{nOctet, 1});
      } else {
        // The node the last share lock given back left: no allocation for
        // the short share lock of each record read.
        m_nodPartageLibre.key() = clCle;
        m_nodPartageLibre.mapped() = STPartage{nOctet, 1};
        m_tabPartages.insert(std::move(m_nodPartageLibre));
        m_nodPartageLibre = {};
      }
      return true;
    }
    if (nPasse == 0) __Attente();
  }
  return false;
}

void CLocks::__OubliePartage(i64 nOffset, u64 nSize) {
  const auto it = m_tabPartages.find({nOffset, nSize});
  if (it == m_tabPartages.end() || --it->second.nNombre > 0) return;
  if (m_nodPartageLibre.empty())
    m_nodPartageLibre = m_tabPartages.extract(it);
  else
    m_tabPartages.erase(it);
}

void CLocks::_DeleteShareLock() {
  const auto it = m_tabPartages.find({m_clProbe.m_nOffset, m_clProbe.m_nSize});
  if (it == m_tabPartages.end()) return;
  if (--it->second.nNombre > 0) return;
  __bUnlock(it->second.nOctet, 1);
  if (m_nodPartageLibre.empty())
    m_nodPartageLibre = m_tabPartages.extract(it);
  else
    m_tabPartages.erase(it);
}

bool CLocks::_bSetReadLock(bool bSansIntention) {
  const i64 X = m_clProbe.m_nOffset;
  int nEssais = __nR();
  if (!__bTourPossible(&nEssais)) return false;
  while (nEssais-- > 0) {
    if (bSansIntention) {
      if (__bLock(X + m_nB + 2, 1)) return true;
    } else if (__bLock(X + 1, 1)) {
      const bool bEcriture = __bLock(X + m_nB + 2, 1);
      __bUnlock(X + 1, 1);
      if (bEcriture) return true;
    }
    if (nEssais > 0) __Attente();
  }
  return false;
}

bool CLocks::_bSetExclusiveLock() {
  const i64 X = m_clProbe.m_nOffset;
  const u64 N = m_clProbe.m_nSize;
  const i64 nTour = X + m_nB + 1;
  int nEssais = __nR();
  if (m_nMethode == LOCKMETHOD_TOUR) {
    bool bTour = false;
    while (nEssais > 0 && !bTour) {
      --nEssais;
      bTour = __bLock(nTour, 1);
      if (!bTour) __Attente();
    }
    if (!bTour) return false;
  }
  while (nEssais-- > 0) {
    if (__bLock(X + 1, 1)) {
      if (__bLock(X + m_nB + 2, N - 1)) return true;
      __bUnlock(X + 1, 1);
    }
    if (nEssais > 0) __Attente();
  }
  if (m_nMethode == LOCKMETHOD_TOUR) __bUnlock(nTour, 1);
  return false;
}

bool CLocks::__bUnlockSaufPartage(i64 nOffset, u64 nSize) {
  const auto it = m_tabPartages.find({m_clProbe.m_nOffset, m_clProbe.m_nSize});
  if (it == m_tabPartages.end()) return __bUnlock(nOffset, nSize);
  const i64 nOctet = it->second.nOctet;
  const i64 nFin = nOffset + static_cast<i64>(nSize);
  if (nOctet < nOffset || nOctet >= nFin) return __bUnlock(nOffset, nSize);
  const bool bAvant = __bUnlock(nOffset, static_cast<u64>(nOctet - nOffset));
  return __bUnlock(nOctet + 1, static_cast<u64>(nFin - nOctet - 1)) && bAvant;
}

void CLocks::_bDeleteExclusiveLock() {
  const i64 X = m_clProbe.m_nOffset;
  if (m_nMethode == LOCKMETHOD_TOUR) __bUnlock(X + m_nB + 1, 1);
  __bUnlock(X + 1, 1);
  __bUnlockSaufPartage(X + m_nB + 2, m_clProbe.m_nSize - 1);
}

bool CLocks::_bSetDirectExclusiveLock() {
  const i64 X = m_clProbe.m_nOffset;
  const u64 N = m_clProbe.m_nSize;
  const int T = __nT();
  int k = 0;
  bool bPlage = false;
  while (k < T && !bPlage) {
    ++k;
    bPlage = __bLock(X + m_nB + 2, N - 1);
    if (!bPlage && k < T) __Attente();
  }
  if (!bPlage) return false;
  for (int i = 0; i < T - k + 1; ++i) {
    if (__bLock(X + 1, 1)) return true;
    __Attente();
  }
  __bUnlock(X + m_nB + 2, N - 1);
  return false;
}

void CLocks::_DeleteDirectExclusiveLock() {
  const i64 X = m_clProbe.m_nOffset;
  const u64 N = m_clProbe.m_nSize;
  if (X == m_nZ && N == m_nS && N >= 2 && __bFenetreVide() && m_pclFile->bLocksAlone() &&
      m_tabPartages.find({X, N}) == m_tabPartages.end()) {
    // The header zone, with no other byte of the process between its intent
    // byte and its share bytes: both parts given back at once.
    __bUnlock(X + 1, static_cast<u64>(m_nB) + N);
    return;
  }
  __bUnlockSaufPartage(X + m_nB + 2, N - 1);
  __bUnlock(X + 1, 1);
}

bool CLocks::__bRelockDesc(CLockDesc* pcl, bool bCompte) {
  const CLockDesc clSauve = m_clProbe;
  __SetProbe(pcl->m_pclAccess, pcl->m_nContextID, pcl->m_nOffset, pcl->m_nSize, pcl->nGetUserType(),
             pcl->nGetTrsType());
  bool bOk = true;
  switch (pcl->nGetEffectiveType()) {
    case LT_W: bOk = _bSetReadLock(); break;
    case LT_RW: bOk = _bSetExclusiveLock(); break;
    case LT_PARTAGE:
      // A share byte, remembered as the process's for the zone; counted
      // once more for each description when the counts start again.
      if (bCompte || m_tabPartages.find({pcl->m_nOffset, pcl->m_nSize}) == m_tabPartages.end())
        bOk = _bSetShareLock();
      break;
    default: break;
  }
  m_clProbe.m_pclAccess = clSauve.m_pclAccess;
  m_clProbe.m_nContextID = clSauve.m_nContextID;
  m_clProbe.m_nOffset = clSauve.m_nOffset;
  m_clProbe.m_nSize = clSauve.m_nSize;
  m_clProbe.m_byTypes = clSauve.m_byTypes;
  return bOk;
}

std::vector<std::pair<i64, i64>> CLocks::__tabOctetsTenus() const {
  std::vector<std::pair<i64, i64>> tab;
  const auto Ajoute = [&tab](i64 o, u64 n) {
    if (n != 0) tab.emplace_back(o, o + static_cast<i64>(n));
  };
  for (const auto& st : m_tabPartages) Ajoute(st.second.nOctet, 1);
  for (const CLockDesc* pcl : m_clTable.tabAll()) {
    const i64 X = pcl->m_nOffset;
    const u64 N = pcl->m_nSize;
    switch (pcl->nGetEffectiveType()) {
      case LT_W:
        if (__bEnIntention(X, N)) {
          const i64 n = static_cast<i64>(N);
          // Its intent byte, with the bytes up to the next one's in its run.
          Ajoute(X + 1, __bEnIntention(X + n, N) ? N : 1);
          if (!__bEnIntention(X - n, N)) Ajoute(X + m_nB + 2, 1);
        } else {
          Ajoute(X + m_nB + 2, 1);
        }
        break;
      case LT_RW:
      case LT_EXCLUSIF:
        if (m_nMethode == LOCKMETHOD_TOUR) Ajoute(X + m_nB + 1, 1);
        Ajoute(X + 1, 1);
        Ajoute(X + m_nB + 2, N - 1);
        break;
      case LT_DIRECT:
        Ajoute(X + 1, 1);
        Ajoute(X + m_nB + 2, N - 1);
        break;
      default: break;  // a share lock's byte is among the reads in progress
    }
  }
  std::sort(tab.begin(), tab.end());
  return tab;
}

bool CLocks::__bUnlockRegion(i64 nOffset, u64 nSize) {
  const i64 nFin = nOffset + static_cast<i64>(nSize);
  bool bOk = true;
  // A share description whose byte the region alone held (taken under a
  // file lock) takes one of its own first, while the region still holds
  // it: then it is among the bytes kept below.
  for (CLockDesc* pcl : m_clTable.tabAll())
    if (pcl->nGetEffectiveType() == LT_PARTAGE) bOk = __bRelockDesc(pcl) && bOk;
  i64 o = nOffset;
  for (const auto& [a, z] : __tabOctetsTenus()) {
    if (z <= o) continue;
    if (a >= nFin) break;
    if (a > o) bOk = __bUnlock(o, static_cast<u64>(a - o)) && bOk;
    o = z;
  }
  if (o < nFin) bOk = __bUnlock(o, static_cast<u64>(nFin - o)) && bOk;
  return bOk;
}

bool CLocks::__bDerniereLiberation(unsigned int nCtx, int eType) const {
  const bool bRW = m_pclRW != nullptr && m_pclRW->m_nContextID == nCtx;
  const bool bW = m_pclW != nullptr && m_pclW->m_nContextID == nCtx;
  if (eType == LT_DIRECT) return m_bMonoUser && m_pclRW == nullptr && m_pclW == nullptr;
  return (bRW || bW) && !m_bMonoUser;
}

void CLocks::__xPrendVerrousTRS(bool bErreur) {
  if (m_clTrs.bEmpty()) return;
  // Taken as if no file lock were held: physically, on bytes the file
  // lock still holds for the process.
  CLockDesc* pclW = m_pclW;
  CLockDesc* pclRW = m_pclRW;
  const bool bMono = m_bMonoUser;
  m_pclW = nullptr;
  m_pclRW = nullptr;
  m_bMonoUser = false;
  bool bEchec = false;
  for (CLockDesc* pcl : m_clTrs.tabAll()) {
    try {
      xeUserLockZone(pcl->m_pclAccess, pcl->m_nContextID, pcl->m_nOffset, pcl->m_nSize, LT_NONE, pcl->nGetTrsType());
    } catch (const CXError&) {
      bEchec = true;
      continue;
    } catch (...) {
      m_pclW = pclW;
      m_pclRW = pclRW;
      m_bMonoUser = bMono;
      throw;
    }
    m_clTrs.bRemove(pcl);
    pcl->dwRelease();
  }
  m_pclW = pclW;
  m_pclRW = pclRW;
  m_bMonoUser = bMono;
  if (bEchec && bErreur) __xErreur(kLOCKS_ERR_VERROU, 32, fichiers::kViolationPartage);
}

// ---- whole-file locks ---------------------------------------------------------------------

bool CLocks::bAnotherProcessLockFile(int eType) const {
  switch (eType) {
    case LT_W:
      // The write byte held elsewhere without the share bytes: a W lock; with
      // them, a passing exclusive lock of the header zone.
      if (!__bTenuAilleurs(m_nZ + m_nB + 2, 1)) return false;
      return !__bTenuAilleurs(m_nZ + m_nB + 3, 1);
    case LT_RW: return __bTenuAilleurs(0, 1);
    case LT_PARTAGE: return __bTenuAilleurs(m_nZ + m_nB + 1, m_nS);
    default: return true;
  }
}

void CLocks::__xLockFileW(unsigned int /*nCtx*/) {
  // Region 3 (no other process holds a record, node or block), then
  // region 2, each with its T attempts; region 3 goes back at once. It is
  // held for one attempt at a time: kept through the waits for region 2,
  // it kept every record from every other process. A change elsewhere
  // that held the header zone (region 2 among its bytes) could then not
  // lock its record, nor a reader take its share lock of one (71311),
  // while this lock waited for that change to end (71310).
  const int T = __nT();
  int nEchecs3 = 0;
  int nEchecs2 = 0;
  for (;;) {
    if (!__bLock(__nRegion3(), __nRegion3Taille())) {
      if (++nEchecs3 >= T) {
        __xErreur(bAnotherProcessLockFile(LT_RW) ? kLOCKS_ERR_RW_PROCESSUS : kLOCKS_ERR_VERROU,
                  bAnotherProcessLockFile(LT_RW) ? 7 : 8, fichiers::kViolationPartage);
      }
      __Attente();
      continue;
    }
    const bool bRegion2 = __bLock(__nRegion2(), 1);
    // Region 3 freed but for the bytes of the zones this process holds.
    __bUnlockRegion(__nRegion3(), __nRegion3Taille());
    if (bRegion2) return;
    if (++nEchecs2 >= T) {
      const bool bW = bAnotherProcessLockFile(LT_W);
      __xErreur(bW ? kLOCKS_ERR_W_PROCESSUS : kLOCKS_ERR_VERROU, bW ? 9 : 10, fichiers::kViolationPartage);
    }
    __Attente();
  }
}

void CLocks::__xLockFileMONOUSER(unsigned int /*nCtx*/) {
  const int T = __nT();
  if (!__bLockEssais(__nRegion3(), __nRegion3Taille(), T)) {
    const bool bRW = bAnotherProcessLockFile(LT_RW);
    __xErreur(bRW ? kLOCKS_ERR_RW_PROCESSUS : kLOCKS_ERR_VERROU, bRW ? 11 : 12, fichiers::kViolationPartage);
  }
  if (!__bLockEssais(__nRegion2(), 1, T)) {
    __bUnlockRegion(__nRegion3(), __nRegion3Taille());
    const bool bW = bAnotherProcessLockFile(LT_W);
    __xErreur(bW ? kLOCKS_ERR_W_PROCESSUS : kLOCKS_ERR_VERROU, bW ? 13 : 14, fichiers::kViolationPartage);
  }
  if (!__bLockEssais(0, static_cast<u64>(__nRegion1Taille()), T)) {
    __bUnlockRegion(__nRegion2(), 1);
    __bUnlockRegion(__nRegion3(), __nRegion3Taille());
    __xErreur(kLOCKS_ERR_VERROU, 15, fichiers::kViolationPartage);
  }
}

void CLocks::_xLockFileWToRW(CDataAccess* pclAccess, unsigned int nCtx) {
  if (!m_bMonoUser) {
    const int T = __nT();
    if (!__bLockEssais(__nRegion3(), __nRegion3Taille(), T)) __xErreur(kLOCKS_ERR_W_VERS_RW, 5, fichiers::kViolationPartage);
    if (!__bLockEssais(0, static_cast<u64>(__nRegion1Taille()), T)) {
      __bUnlockRegion(__nRegion3(), __nRegion3Taille());
      __xErreur(kLOCKS_ERR_W_VERS_RW, 6, fichiers::kViolationPartage);
    }
  }
  m_pclRW = m_pclW;
  m_pclW = nullptr;
  m_pclRW->m_pclAccess = pclAccess;
  m_pclRW->m_nContextID = nCtx;
  m_pclRW->m_nOffset = 0;
  m_pclRW->m_nSize = static_cast<u64>(2 * m_nB + 1);
  m_pclRW->SetTypes(LT_RW, 0);
}

void CLocks::_xLockFileRWToW(CDataAccess* pclAccess, unsigned int nCtx) {
  if (!m_bMonoUser) {
    if (!__bUnlockRegion(__nRegion3(), __nRegion3Taille()))
      __xErreur(kLOCKS_ERR_RW_VERS_W, 3, fichiers::kViolationPartage);
    if (!__bUnlockRegion(0, static_cast<u64>(__nRegion1Taille()))) {
      __bLockEssais(__nRegion3(), __nRegion3Taille(), __nT());
      __xErreur(kLOCKS_ERR_RW_VERS_W, 4, fichiers::kViolationPartage);
    }
  }
  m_pclW = m_pclRW;
  m_pclRW = nullptr;
  m_pclW->m_pclAccess = pclAccess;
  m_pclW->m_nContextID = nCtx;
  m_pclW->m_nOffset = m_nZ + m_nB + 1;
  m_pclW->m_nSize = m_nS;
  m_pclW->SetTypes(LT_W, 0);
}

void CLocks::_xUnlockFileW(unsigned int /*nCtx*/) {
  if (!__bUnlock(__nRegion2(), 1)) __xErreur(kLOCKS_ERR_DEVERROU, 2, fichiers::kViolationPartage);
}

void CLocks::_xUnlockFileRW(unsigned int /*nCtx*/) {
  if (!__bUnlockRegion(__nRegion3(), __nRegion3Taille()))
    __xErreur(kLOCKS_ERR_DEVERROU, 1, fichiers::kViolationPartage);
  __bUnlockRegion(__nRegion2(), 1);
  __bUnlockRegion(0, static_cast<u64>(__nRegion1Taille()));
}

bool CLocks::_xbFileLockedByContext(unsigned int nCtx, i64 nOffset, u64 nSize, int /*eType*/) {
  if (m_bMonoUser && m_pclW == nullptr && m_pclRW == nullptr) return true;
  if (m_pclRW != nullptr) {
    if (m_pclRW->m_nContextID != nCtx) __xErreur(kLOCKS_ERR_RW_CONTEXTE, 18, 0, m_pclRW->m_nContextID);
    return true;
  }
  if (m_pclW != nullptr) {
    if (m_pclW->m_nContextID != nCtx) __xErreur(kLOCKS_ERR_W_CONTEXTE, 19, 0, m_pclW->m_nContextID);
    return true;
  }
  CLockDesc clCle(nullptr, nCtx, nOffset, nSize, 0, 0);
  clCle.m_byCompare = CLockDesc::COMPARE_CONTEXTE;
  const CLockDesc* pcl = m_clTable.pclFind(clCle);
  if (pcl != nullptr && pcl->nGetUserType() == LT_PARTAGE) __xErreur(kLOCKS_ERR_CONFLIT, 28, 0);
  return false;
}

void CLocks::_xCheckContextLockFile(CDataAccess* pclAccess, unsigned int nCtx, int eType) {
  if ((eType == LT_DIRECT && m_bMonoUser) || (eType == LT_RW && m_pclRW != nullptr) ||
      (eType == LT_W && m_pclW != nullptr))
    return;
  if (!m_bMonoUser || m_pclW != nullptr || m_pclRW != nullptr) {
    if (m_pclW != nullptr)
      _xLockFileWToRW(pclAccess, nCtx);
    else if (m_pclRW != nullptr)
      _xLockFileRWToW(pclAccess, nCtx);
    return;
  }
  // Mono-user alone: the description is recorded over it.
  if (eType == LT_RW)
    m_pclRW = new CLockDesc(pclAccess, nCtx, 0, static_cast<u64>(2 * m_nB + 1), LT_RW, 0);
  else if (eType == LT_W)
    m_pclW = new CLockDesc(pclAccess, nCtx, m_nZ + m_nB + 1, m_nS, LT_W, 0);
  else
    return;
  (eType == LT_RW ? m_pclRW : m_pclW)->dwAddRef();
}

int CLocks::xeLockFile(CDataAccess* pclAccess, unsigned int nCtx, int eType) {
  const int nResultat = eGetLockTypeOnFile(nCtx);
  if (eType == LT_NONE) return nResultat;
  const bool bW = eType == LT_W;
  const i64 nOffset = bW ? m_nZ + m_nB + 1 : 0;
  const u64 nSize = bW ? m_nS : static_cast<u64>(2 * m_nB + 1);
  __SetProbe(pclAccess, nCtx, nOffset, nSize, eType, 0);
  if (_xbFileLockedByContext(nCtx, nOffset, nSize, eType)) {
    _xCheckContextLockFile(pclAccess, nCtx, eType);
    return nResultat;
  }
  // Wait until no process reads the header: its share bytes held elsewhere.
  const int n = QBGetHNbEssais();
  const i64 nEssais = static_cast<i64>(n < 0 ? 0 : n) + 1;
  for (i64 i = 0;; ++i) {
    if (!__bTenuAilleurs(m_nZ + m_nB + 3, m_nS - 2)) break;
    if (i + 1 >= nEssais) __xErreur(kLOCKS_ERR_CONFLIT, 30, fichiers::kViolationPartage);
    __Attente();
  }
  if (eType == LT_DIRECT) {
    __xLockFileMONOUSER(nCtx);
    m_bMonoUser = true;
    // The file is this process's alone now: its size is known from here.
    if (m_pclFile != nullptr) m_pclFile->xSetSizeOwned(true);
  } else if (eType == LT_RW) {
    __xLockFileMONOUSER(nCtx);
    m_bMonoUser = false;
    try {
      m_pclRW = new CLockDesc(pclAccess, nCtx, 0, static_cast<u64>(2 * m_nB + 1), LT_RW, 0);
      m_pclRW->dwAddRef();
    } catch (...) {
      _xUnlockFileRW(nCtx);
      throw;
    }
  } else if (bW) {
    __xLockFileW(nCtx);
    try {
      m_pclW = new CLockDesc(pclAccess, nCtx, m_nZ + m_nB + 1, m_nS, LT_W, 0);
      m_pclW->dwAddRef();
    } catch (...) {
      __bUnlock(__nRegion2(), 1);
      throw;
    }
  }
  return nResultat;
}

void CLocks::_xUserUnlockFile(unsigned int nCtx) {
  if (m_pclRW != nullptr && m_pclRW->m_nContextID == nCtx) {
    if (!m_bMonoUser) _xUnlockFileRW(nCtx);
    __ReleaseDesc(&m_pclRW);
  }
  if (m_pclW != nullptr && m_pclW->m_nContextID == nCtx) {
    if (!m_bMonoUser) _xUnlockFileW(nCtx);
    __ReleaseDesc(&m_pclW);
  }
}

void CLocks::xUnlockFile(unsigned int nCtx, int eType, int nMode) {
  if ((nMode & DELETE_GARDE_TRS) == 0 && __bDerniereLiberation(nCtx, eType)) __xPrendVerrousTRS(true);
  if (eType == LT_DIRECT) {
    if (m_bMonoUser) {
      // What the file keeps in memory while it is this process's alone
      // reaches it before another process can have it.
      if (m_pclFile != nullptr) m_pclFile->xSetSizeOwned(false);
      _xUnlockFileRW(nCtx);
      m_bMonoUser = false;
    }
  } else {
    _xUserUnlockFile(nCtx);
  }
  if ((nMode & DELETE_GARDE_TRS) == 0) __SetTRSLocksOnFileUnlock();
}

void CLocks::__SetTRSLocksOnFileUnlock() {
  for (CLockDesc* pcl : m_clTrs.tabAll()) {
    m_clTrs.bRemove(pcl);
    try {
      xeUserLockZone(pcl->m_pclAccess, pcl->m_nContextID, pcl->m_nOffset, pcl->m_nSize, LT_NONE, pcl->nGetTrsType());
    } catch (const CXError&) {
      // The transaction lock is lost with its error: the transaction's owner
      // sees the conflict on its next write.
    }
    pcl->dwRelease();
  }
}

// ---- the header zone ----------------------------------------------------------------------

void CLocks::xLockFileZoneW(CDataAccess* pclAccess, unsigned int nCtx, int eType) {
  __SetProbe(pclAccess, nCtx, m_nZ, m_nS, eType, 0);
  if (_xbFileLockedByContext(nCtx, m_nZ, m_nS, eType)) {
    if (!m_bMonoUser && m_pclW != nullptr && eType == LT_DIRECT)
      __bLockEssais(m_nZ, m_nS, __nT());  // the real header bytes; a failure is ignored
    return;
  }
  // The header's write taken while this process reads it: the read's
  // share byte stays its own under the write.
  const bool bSousEcriture = m_bZoneFichier && m_eZoneFichier == LT_PARTAGE && eType == LT_DIRECT &&
                             m_tabPartages.find({m_nZ, m_nS}) != m_tabPartages.end();
  __SetProbe(nullptr, nCtx, m_nZ, m_nS, eType, 0);
  if (!_xbCheckContextLockZone(0)) __xLockZonePhysique(eType);
  m_bZoneFichier = true;
  m_pclAccesZoneFichier = pclAccess;
  m_eZoneFichier = eType;
  if (bSousEcriture) m_bLectureSousEcriture = true;
}

void CLocks::xUnlockFileZoneW(CDataAccess* /*pclAccess*/, unsigned int nCtx, int eType) {
  if (m_bZoneFichier && eType == LT_PARTAGE && m_eZoneFichier == LT_DIRECT) {
    // The end of a read under the header's write: its share byte, which
    // the write holds too, goes with the write. A read that began under
    // the write took none.
    if (m_bLectureSousEcriture) {
      m_bLectureSousEcriture = false;
      __OubliePartage(m_nZ, m_nS);
    }
  } else if (m_bZoneFichier) {
    xUnlockZone(nCtx, m_nZ, m_nS, eType);
    if (eType == LT_DIRECT && m_bLectureSousEcriture) {
      // The read under way keeps the zone by its share byte, kept through
      // the write's release; its own release frees it.
      m_bLectureSousEcriture = false;
      m_eZoneFichier = LT_PARTAGE;
    } else {
      m_bZoneFichier = false;
      m_pclAccesZoneFichier = nullptr;
      m_eZoneFichier = 0;
    }
  } else if (!m_bMonoUser && m_pclW != nullptr && eType == LT_DIRECT) {
    __bUnlock(m_nZ, m_nS);
  }
}

bool CLocks::__bZoneEtEnteteSeules(i64 X, u64 N) const {
  if (!m_bSuiviSur || m_nZ < 0 || m_nB <= 0 || N < 2 || X < m_nZ + static_cast<i64>(m_nS) ||
      X > m_nB - static_cast<i64>(N))
    return false;
  // No lasting lock, run, file lock or other context's lock of the zone:
  // the header zone is this call's own, the zone's lock a short one.
  if (!m_bZoneFichier || m_bMonoUser || m_pclRW != nullptr || m_pclW != nullptr || !m_clTable.bEmpty() ||
      !m_tabIntentions.empty())
    return false;
  // The intent bytes and the mirror below the header: the zone's intent
  // byte alone. Above the header's mirror, up to the zone's: the other
  // zones' turn, write and share bytes, which only share locks hold
  // without a description or an intent byte.
  if (m_tabFenetre.size() != 1 || m_tabFenetre.begin()->first != X + 1 || m_tabFenetre.begin()->second != X + 2)
    return false;
  // Another open file of the same inode would share the descriptor's locks.
  if (!m_pclFile->bLocksAlone()) return false;
  const i64 nFin = X + m_nB + static_cast<i64>(N) + 1;
  for (const auto& st : m_tabPartages)
    if (st.second.nOctet < nFin) return false;
  return true;
}

void CLocks::xUnlockZoneThenFileZoneW(CDataAccess* pclAccess, unsigned int nCtx, i64 nOffset, u64 nSize) {
  if (!__bZoneEtEnteteSeules(nOffset, nSize)) {
    xUnlockZone(nCtx, nOffset, nSize, LT_EXCLUSIF);
    xUnlockFileZoneW(pclAccess, nCtx, LT_DIRECT);
    return;
  }
  // The zone's turn, intent, write and share bytes and the header zone's
  // intent, write and share bytes: nothing else of the process lies between.
  __SetProbe(nullptr, nCtx, nOffset, nSize, LT_EXCLUSIF, 0);
  __bUnlock(m_nZ + 1, static_cast<u64>(nOffset - m_nZ + m_nB) + nSize);
  m_bZoneFichier = false;
  m_pclAccesZoneFichier = nullptr;
  m_eZoneFichier = 0;
}

void CLocks::xUserLockFileZoneW(CDataAccess* pclAccess, unsigned int nCtx, int eType) {
  CLockDesc clCle(nullptr, nCtx, m_nZ, m_nS, 0, 0);
  clCle.m_byCompare = CLockDesc::COMPARE_CONTEXTE;
  const CLockDesc* pclTenu = m_clTable.pclFind(clCle);
  if (pclTenu != nullptr && pclTenu->nGetUserType() != LT_NONE) return;
  if (eGetLockTypeOnFile(nCtx) != 0) return;
  __SetProbe(pclAccess, nCtx, m_nZ, m_nS, eType, 0);
  if (bAnotherProcessLockFile(LT_W) || bAnotherProcessLockFile(LT_RW)) __xErreur(kLOCKS_ERR_VERROU, 29, 0);
  if (!_xbCheckContextLockZone(0)) __xLockZonePhysique(eType);
  auto* pcl = new CLockDesc(m_clProbe);
  pcl->m_byCompare = CLockDesc::COMPARE_ACCES;
  try {
    m_clTable.Add(pcl);
  } catch (...) {
    delete pcl;
    __UnlockZoneParType(eType);
    throw;
  }
}

void CLocks::xUserUnlockFileZoneW(CDataAccess* /*pclAccess*/, unsigned int nCtx, int eType) {
  CLockDesc clCle(nullptr, nCtx, m_nZ, m_nS, eType, 0);
  clCle.m_byCompare = CLockDesc::COMPARE_CONTEXTE_TYPE;
  CLockDesc* pcl = m_clTable.pclFind(clCle);
  if (pcl == nullptr) return;
  m_clTable.bRemove(pcl);
  pcl->dwRelease();
  __SetProbe(nullptr, nCtx, m_nZ, m_nS, eType, 0);
  xUnlockZone(nCtx, m_nZ, m_nS, eType);
}

// ---- zones --------------------------------------------------------------------------------

void CLocks::__xLockZonePhysique(int eEffectif) {
  bool bOk;
  switch (eEffectif) {
    case LT_DIRECT: bOk = _bSetDirectExclusiveLock(); break;
    case LT_EXCLUSIF: bOk = _bSetExclusiveLock(); break;
    case LT_PARTAGE: bOk = __bWParProcessus() || _bSetShareLock(); break;
    default: bOk = false; break;
  }
  if (!bOk) __xErreur(kLOCKS_ERR_CONFLIT, 17, fichiers::kViolationPartage);
}

void CLocks::__UnlockZoneParType(int eType) {
  switch (eType) {
    case LT_DIRECT: _DeleteDirectExclusiveLock(); break;
    case LT_EXCLUSIF: _bDeleteExclusiveLock(); break;
    case LT_PARTAGE:
      if (!__bWParProcessus()) _DeleteShareLock();
      break;
    default: break;
  }
}

bool CLocks::_xbCheckContextLockZone(int eTrsType) {
  CLockDesc clCle = m_clProbe;
  clCle.m_byCompare = CLockDesc::COMPARE_ZONE;
  CLockDesc* pcl = m_clTable.pclFind(clCle);
  if (pcl == nullptr) return false;
  if (pcl->m_nContextID == m_clProbe.m_nContextID) {
    const int nUser = m_clProbe.nGetUserType();
    if (eTrsType == LT_NONE)
      m_clProbe.SetTypes(nUser, 0);
    else
      m_clProbe.SetTypes(nUser, eTrsType != 0 ? eTrsType : pcl->nGetTrsType());
    _xChangeLockType(pcl, __nR());
    return true;
  }
  // Reading meets a W lock or another reading of another context without
  // conflict.
  const int eTenu = pcl->nGetEffectiveType();
  if ((eTenu == LT_W || eTenu == LT_PARTAGE) && m_clProbe.nGetUserType() == LT_PARTAGE) return false;
  __xErreur(kLOCKS_ERR_ZONE_CONTEXTE, 20, 0, pcl->m_nContextID);
}

void CLocks::__xLockZone(unsigned int nCtx, i64 nOffset, u64 nSize, int eType, int eTrsType) {
  __SetProbe(nullptr, nCtx, nOffset, nSize, eType, 0);
  _xbFileLockedByContext(nCtx, nOffset, nSize, eType);
  if (m_bMonoUser || m_pclRW != nullptr) return;
  __SetProbe(nullptr, nCtx, nOffset, nSize, eType, 0);
  if (_xbCheckContextLockZone(eTrsType)) return;
  const int eEffectif = eTrsType != 0 && eTrsType >= eType ? eTrsType : eType;
  __xLockZonePhysique(eEffectif);
}

void CLocks::xUnlockZone(unsigned int nCtx, i64 nOffset, u64 nSize, int eType) {
  if (m_bMonoUser || m_pclRW != nullptr) return;
  __SetProbe(nullptr, nCtx, nOffset, nSize, eType, 0);
  CLockDesc clCle = m_clProbe;
  clCle.m_byCompare = CLockDesc::COMPARE_ZONE;
  CLockDesc* pcl = m_clTable.pclFind(clCle);
  if (pcl != nullptr) {
    if (pcl->nGetUserType() == LT_EXCLUSIF) {
      const int nTrs = pcl->nGetTrsType();
      m_clProbe.SetTypes(0, nTrs);
      if (nTrs == LT_W) _xChangeRWLockZone(pcl);
      else pcl->SetTypes(0, nTrs);
      return;
    }
    // A read beside another context's W or share lock took its own share
    // byte (xLockZone): it goes with the read. A read of the context's own
    // locked zone took none.
    const int eTenu = pcl->nGetEffectiveType();
    if (eType == LT_PARTAGE && pcl->m_nContextID != nCtx && (eTenu == LT_W || eTenu == LT_PARTAGE))
      __UnlockZoneParType(LT_PARTAGE);
    return;
  }
  __UnlockZoneParType(eType);
}

void CLocks::_xChangeLockType(CLockDesc* pclHeld, int nBudget) {
  const int a = pclHeld->nGetEffectiveType();
  const int d = m_clProbe.nGetEffectiveType();
  if (a == d) {
    pclHeld->m_byTypes = m_clProbe.m_byTypes;
    return;
  }
  if (d == LT_PARTAGE) return;
  // A zone of a run takes its write byte and leaves the run first: the
  // changes below start from the usual form.
  if (a == LT_W) __RetireIntention(pclHeld->m_nOffset, pclHeld->m_nSize, true);
  if (a == LT_W)
    _xChangeWLockZone(pclHeld, nBudget);
  else if (a == LT_RW)
    _xChangeRWLockZone(pclHeld);
}

void CLocks::_xChangeWLockZone(CLockDesc* pclHeld, int nBudget) {
  nBudget = std::max(nBudget, 100);
  const i64 X = m_clProbe.m_nOffset;
  const u64 N = m_clProbe.m_nSize;
  const i64 nTour = X + m_nB + 1;
  if (!m_bMonoUser) {
    const bool bTour = m_nMethode == LOCKMETHOD_TOUR;
    if (bTour) {
      while (!__bLock(nTour, 1))
        if (--nBudget <= 0) __xErreur(kLOCKS_ERR_ZONE_W_PLUS, 23, fichiers::kViolationPartage);
    }
    while (!__bLock(X + 1, 1)) {
      if (--nBudget <= 0) {
        if (bTour) __bUnlock(nTour, 1);
        __xErreur(kLOCKS_ERR_ZONE_W_PLUS, 27, fichiers::kViolationPartage);
      }
    }
    if (!__bUnlock(X + m_nB + 2, 1)) {
      __bUnlock(X + 1, 1);
      __xErreur(kLOCKS_ERR_ZONE_W_PLUS, 24, fichiers::kViolationPartage);
    }
    while (!__bLock(X + m_nB + 2, N - 1)) {
      if (--nBudget <= 0) {
        __bUnlockSaufPartage(X + m_nB + 2, N - 1);
        __bLockEssais(X + m_nB + 2, 1, 11);
        __bUnlock(X + 1, 1);
        if (bTour) __bUnlock(nTour, 1);
        __xErreur(kLOCKS_ERR_ZONE_W_PLUS, 25, fichiers::kViolationPartage);
      }
      __Attente();
    }
  }
  if (m_clProbe.nGetEffectiveType() == LT_EXCLUSIF && m_clProbe.nGetTrsType() <= LT_NONE) {
    m_clTable.bRemove(pclHeld);
    pclHeld->dwRelease();
  } else {
    pclHeld->m_byTypes = m_clProbe.m_byTypes;
  }
}

void CLocks::_xChangeRWLockZone(CLockDesc* pclHeld) {
  const int d = m_clProbe.nGetEffectiveType();
  const i64 X = m_clProbe.m_nOffset;
  const u64 N = m_clProbe.m_nSize;
  if (d == LT_EXCLUSIF) {
    m_clTable.bRemove(pclHeld);
    pclHeld->dwRelease();
    return;
  }
  if (d != LT_W) return;
  if (__bWParProcessus()) {
    // The W file lock covers the zone's write: its locks go with it.
    __bUserUnlockDesc(pclHeld, DELETE_USER | DELETE_TRS);
    return;
  }
  if (m_pclRW == nullptr && !m_bMonoUser) {
    if (!__bUnlockSaufPartage(X + m_nB + 2, N - 1))
      __xErreur(kLOCKS_ERR_ZONE_RW_VERS_W, 21, fichiers::kViolationPartage);
    bool bEcriture = false;
    for (int i = 0; i < 102 && !bEcriture; ++i) bEcriture = __bLock(X + m_nB + 2, 1);
    if (!bEcriture) __xErreur(kLOCKS_ERR_ZONE_RW_VERS_W, 22, fichiers::kViolationPartage);
    if (!__bUnlock(X + 1, 1)) __xErreur(kLOCKS_ERR_ZONE_RW_VERS_W, 31, fichiers::kViolationPartage);
    if (m_nMethode == LOCKMETHOD_TOUR) __bUnlock(X + m_nB + 1, 1);
  }
  pclHeld->m_byTypes = m_clProbe.m_byTypes;
}

int CLocks::xeUserLockZone(CDataAccess* pclAccess, unsigned int nCtx, i64 nOffset, u64 nSize, int eType,
                           int eTrsType, bool bInconnue) {
  CLockDesc clCle(nullptr, nCtx, nOffset, nSize, 0, 0);
  clCle.m_byCompare = CLockDesc::COMPARE_CONTEXTE;
  const CLockDesc* pclTenu = m_clTable.pclFind(clCle);
  const int nResultat = pclTenu != nullptr ? pclTenu->nGetUserType() : LT_NONE;
  const int nHeld = pclTenu != nullptr ? pclTenu->nGetTrsType() : LT_NONE;
  if (eType == LT_NONE) {
    if (eTrsType == 0 || eTrsType == nHeld) return nResultat;
    eType = 0;
  }
  const int d = eTrsType != 0 ? eTrsType : (nHeld != LT_NONE ? nHeld : 0);
  const int eEffectif = std::max(d, eType);
  __SetProbe(pclAccess, nCtx, nOffset, nSize, eType, d);
  _xbFileLockedByContext(nCtx, nOffset, nSize, eEffectif);
  __SetProbe(pclAccess, nCtx, nOffset, nSize, eType, d);
  if ((eEffectif == LT_W && m_pclW != nullptr) || m_pclRW != nullptr) {
    if (d != 0) {
      CLockDesc clZone(nullptr, nCtx, nOffset, nSize, 0, 0);
      clZone.m_byCompare = CLockDesc::COMPARE_ZONE;
      if (m_clTrs.pclFind(clZone) == nullptr) {
        auto* pcl = new CLockDesc(pclAccess, nCtx, nOffset, nSize, 0, d);
        try {
          m_clTrs.Add(pcl);
        } catch (...) {
          delete pcl;
          throw;
        }
      }
    }
    return nResultat;
  }
  if (_xbCheckContextLockZone(d)) return nResultat;
  if (!m_bMonoUser) {
    if (m_pclW == nullptr && !(m_bZoneFichier && m_pclAccesZoneFichier == pclAccess && pclAccess != nullptr) &&
        bAnotherProcessLockFile(LT_W))
      __xErreur(kLOCKS_ERR_CONFLIT, 26, fichiers::kViolationPartage);
    bool bOk;
    if (eEffectif == LT_W)
      // A transaction's lock of a record it adds joins the run of the
      // records it added before.
      bOk = (bInconnue && d >= LT_W && __bPrendIntention()) || _bSetReadLock(bInconnue);
    else if (eEffectif == LT_RW)
      bOk = _bSetExclusiveLock();
    else
      bOk = false;
    if (!bOk) __xErreur(kLOCKS_ERR_CONFLIT, 16, fichiers::kViolationPartage);
  }
  auto* pcl = new CLockDesc(m_clProbe);
  pcl->m_byCompare = CLockDesc::COMPARE_ACCES;
  try {
    m_clTable.Add(pcl);
  } catch (...) {
    delete pcl;
    if (!m_bMonoUser) {
      if (eEffectif == LT_W && __bEnIntention(nOffset, nSize))
        __RetireIntention(nOffset, nSize, false);
      else if (eEffectif == LT_W)
        _DeleteReadLock();
      else
        _bDeleteExclusiveLock();
    }
    throw;
  }
  return nResultat;
}

bool CLocks::__bUserUnlockDesc(CLockDesc* pcl, int nMode) {
  __SetProbe(pcl->m_pclAccess, pcl->m_nContextID, pcl->m_nOffset, pcl->m_nSize, pcl->nGetUserType(),
             pcl->nGetTrsType());
  const bool bUser = (nMode & DELETE_USER) != 0;
  const bool bTrs = (nMode & DELETE_TRS) != 0;
  if (bUser && !bTrs && pcl->nGetTrsType() >= LT_W) {
    m_clProbe.SetTypes(0, pcl->nGetTrsType());
    _xChangeLockType(pcl, __nR());
    if ((nMode & DELETE_GARDE_ACCES) == 0) pcl->m_pclAccess = nullptr;
    return false;
  }
  if (!bUser && pcl->nGetUserType() >= LT_W) {
    m_clProbe.SetTypes(pcl->nGetUserType(), 0);
    _xChangeLockType(pcl, __nR());
    return false;
  }
  if (pcl->nGetTrsType() >= LT_W && (nMode & DELETE_GARDE_TRS) != 0) {
    auto* pclTrs = new CLockDesc(pcl->m_pclAccess, pcl->m_nContextID, pcl->m_nOffset, pcl->m_nSize, 0,
                                 pcl->nGetTrsType());
    try {
      m_clTrs.Add(pclTrs);
    } catch (...) {
      delete pclTrs;
      throw;
    }
  }
  // The zones of the lock table hold their bytes also under a W file lock
  // (taken again after region 3): only an RW or mono-user lock, which covers
  // them, keeps them.
  const int eEffectif = pcl->nGetEffectiveType();
  if (eEffectif == LT_W && __bEnIntention(pcl->m_nOffset, pcl->m_nSize))
    __RetireIntention(pcl->m_nOffset, pcl->m_nSize, false);
  else if (eEffectif == LT_W && m_pclRW == nullptr && !m_bMonoUser)
    _DeleteReadLock();
  else if (eEffectif == LT_RW && m_pclRW == nullptr && !m_bMonoUser)
    _bDeleteExclusiveLock();
  else if (eEffectif == LT_PARTAGE)
    _DeleteShareLock();
  m_clTable.bRemove(pcl);
  pcl->dwRelease();
  return true;
}

void CLocks::xUserUnlockZone(unsigned int nCtx, i64 nOffset, u64 nSize, int nMode) {
  CLockDesc clCle(nullptr, nCtx, nOffset, nSize, 0, 0);
  clCle.m_byCompare = CLockDesc::COMPARE_CONTEXTE;
  CLockDesc* pcl = m_clTable.pclFind(clCle);
  if (pcl == nullptr) return;
  __bUserUnlockDesc(pcl, nMode);
}

void CLocks::xRemoveTRSLockOnFileLocked(CDataAccess* /*pclAccess*/, unsigned int nCtx, i64 nOffset, u64 nSize) {
  // The context and the zone name the entry: the access may have gone.
  CLockDesc clCle(nullptr, nCtx, nOffset, nSize, 0, 0);
  clCle.m_byCompare = CLockDesc::COMPARE_CONTEXTE;
  CLockDesc* pcl = m_clTrs.pclFind(clCle);
  if (pcl == nullptr) return;
  m_clTrs.bRemove(pcl);
  pcl->dwRelease();
}

bool CLocks::bZoneLocked(unsigned int nCtx, i64 nOffset, u64 nSize, int nFlag) const {
  if (m_pclW != nullptr || m_pclRW != nullptr || m_bMonoUser) return nFlag == 0;
  CLockDesc clCle(nullptr, nCtx, nOffset, nSize, 0, 0);
  clCle.m_byCompare = CLockDesc::COMPARE_CONTEXTE;
  if (m_clTable.pclFind(clCle) != nullptr) return true;
  if (__bTenuAilleurs(nOffset + m_nB + 2, nSize - 1)) return true;
  return __bTenuAilleurs(nOffset + 1, 1);
}

bool CLocks::bZoneHeldByAnotherProcess(i64 nOffset, u64 nSize) const {
  if (m_pclW != nullptr || m_pclRW != nullptr || m_bMonoUser || nSize == 0) return false;
  return __bTenuAilleurs(nOffset + m_nB + 2, nSize - 1) || __bTenuAilleurs(nOffset + 1, 1);
}

i64 CLocks::nZonesHeldByAnotherProcess(i64 nOffset, u64 nS, i64 nNombre, std::vector<i64>* pTab) const {
  if (m_pclW != nullptr || m_pclRW != nullptr || m_bMonoUser || nS == 0 || nNombre <= 0) return 0;
  const i64 s = static_cast<i64>(nS);
  i64 nTests = 0;
  // Zones [a, z) held: the intent bytes a zone's X + 1 (one per zone, the
  // bytes between them no zone's but a run's), or the mirrors' write and
  // share bytes from X + B + 2 to X + B + nS (the turn bytes between two
  // zones' mirrors, a short wait's, are within the block too).
  const auto bTenus = [&](i64 a, i64 z) {
    const i64 oA = nOffset + a * s;
    ++nTests;
    if (__bTenuAilleurs(oA + 1, static_cast<u64>((z - a - 1) * s + 1))) return true;
    ++nTests;
    return __bTenuAilleurs(oA + m_nB + 2, static_cast<u64>((z - a) * s - 1));
  };
  // Depth first, the lower half first: the zones come out in order.
  std::vector<std::pair<i64, i64>> tabPile{{0, nNombre}};
  while (!tabPile.empty()) {
    const auto [a, z] = tabPile.back();
    tabPile.pop_back();
    if (!bTenus(a, z)) continue;
    if (z - a == 1) {
      pTab->push_back(a);
      continue;
    }
    const i64 m = a + (z - a) / 2;
    tabPile.emplace_back(m, z);
    tabPile.emplace_back(a, m);
  }
  return nTests;
}

bool CLocks::bZoneHeldInProcess(i64 nOffset, u64 nSize) const {
  CLockDesc clCle(nullptr, 0, nOffset, nSize, 0, 0);
  clCle.m_byCompare = CLockDesc::COMPARE_ZONE;
  return m_clTable.pclFind(clCle) != nullptr || m_clTrs.pclFind(clCle) != nullptr;
}

bool CLocks::bZoneHeldByAnother(unsigned int nCtx, i64 nOffset, u64 nSize) const {
  CLockDesc clCle(nullptr, nCtx, nOffset, nSize, 0, 0);
  clCle.m_byCompare = CLockDesc::COMPARE_CONTEXTE;
  if (m_clTable.pclFind(clCle) != nullptr || m_clTrs.pclFind(clCle) != nullptr) return false;
  if (bZoneHeldInProcess(nOffset, nSize)) return true;
  return bZoneLocked(nCtx, nOffset, nSize, 1);
}

bool CLocks::bZoneLockedTRS(unsigned int nCtx, i64 nOffset, u64 nSize) const {
  if (m_pclW == nullptr && m_pclRW == nullptr && !m_bMonoUser) return bZoneLocked(nCtx, nOffset, nSize, 1);
  CLockDesc clCle(nullptr, nCtx, nOffset, nSize, 0, 0);
  clCle.m_byCompare = CLockDesc::COMPARE_CONTEXTE;
  return m_clTrs.pclFind(clCle) != nullptr;
}

int CLocks::eGetLockTypeOnZone(unsigned int nCtx, const CDataAccess* pclAccess, i64 nOffset, u64 nSize,
                               int eKind) const {
  if (m_clTable.bEmpty()) return LT_NONE;
  CLockDesc clCle(nullptr, nCtx, nOffset, nSize, 0, 0);
  clCle.m_byCompare = CLockDesc::COMPARE_CONTEXTE;
  const CLockDesc* pcl = m_clTable.pclFind(clCle);
  if (pcl == nullptr || (pclAccess != nullptr && pcl->m_pclAccess != pclAccess)) return LT_NONE;
  switch (eKind) {
    case GETLOCK_USER: return pcl->nGetUserType();
    case GETLOCK_TRS: return pcl->nGetTrsType();
    default: return pcl->nGetEffectiveType();
  }
}

// ---- release and rebinding ----------------------------------------------------------------

template <class F>
void CLocks::__xDeleteLocksWhere(F bConcerne, int nMode) {
  // Most accesses end holding no lock of a record or zone (a statement's
  // read, a closed cursor): an empty table has no description to gather,
  // walk or copy; the file's own lock below is looked at all the same.
  const bool bDescriptions = !m_clTable.bEmpty();
  if (m_bMonoUser) {
    if (bDescriptions) {
      for (CLockDesc* pcl : m_clTable.tabAll()) {
        if (!bConcerne(pcl)) continue;
        // A transaction's lock outlives the access that took it (a statement's
        // own access closed before the COMMIT) unless it is asked to go, as
        // when the file is shared: the transaction's end lets it go.
        if ((nMode & DELETE_TRS) == 0 && pcl->nGetTrsType() >= LT_W) {
          pcl->SetTypes(0, pcl->nGetTrsType());
          if ((nMode & DELETE_GARDE_ACCES) == 0) pcl->m_pclAccess = nullptr;
          continue;
        }
        if (pcl->nGetEffectiveType() == LT_W && __bEnIntention(pcl->m_nOffset, pcl->m_nSize))
          m_tabIntentions.erase(pcl->m_nOffset);
        m_clTable.bRemove(pcl);
        pcl->dwRelease();
      }
    }
    if (m_pclW != nullptr && bConcerne(m_pclW)) __ReleaseDesc(&m_pclW);
    if (m_pclRW != nullptr && bConcerne(m_pclRW)) __ReleaseDesc(&m_pclRW);
    return;
  }
  if (bDescriptions)
    for (CLockDesc* pcl : m_clTable.tabAll())
      if (bConcerne(pcl)) __bUserUnlockDesc(pcl, nMode);
  if (m_pclW != nullptr && bConcerne(m_pclW)) {
    __xPrendVerrousTRS(false);
    _xUserUnlockFile(m_pclW->m_nContextID);
    __SetTRSLocksOnFileUnlock();
  }
  if (m_pclRW != nullptr && bConcerne(m_pclRW)) {
    if ((nMode & DELETE_GARDE_TRS) == 0) __xPrendVerrousTRS(false);
    _xUserUnlockFile(m_pclRW->m_nContextID);
    if ((nMode & DELETE_GARDE_TRS) == 0) __SetTRSLocksOnFileUnlock();
  }
}

void CLocks::xDeleteAllLocksSetByDataAccess(CDataAccess* pclAccess, int nMode) {
  __xDeleteLocksWhere([pclAccess](const CLockDesc* pcl) { return pcl->m_pclAccess == pclAccess; }, nMode);
}

void CLocks::xDeleteAllLocksSetByContext(unsigned int nCtx) {
  __xDeleteLocksWhere([nCtx](const CLockDesc* pcl) { return pcl->m_nContextID == nCtx; }, DELETE_USER | DELETE_TRS);
}

void CLocks::xDeleteAllLocks() {
  if (m_bMonoUser) {
    m_clTable.RemoveAll();
    m_tabIntentions.clear();
    __ReleaseDesc(&m_pclW);
    __ReleaseDesc(&m_pclRW);
    return;
  }
  for (CLockDesc* pcl : m_clTable.tabAll()) __bUserUnlockDesc(pcl, DELETE_USER | DELETE_TRS);
  if (m_pclW != nullptr) {
    __xPrendVerrousTRS(false);
    _xUserUnlockFile(m_pclW->m_nContextID);
    __SetTRSLocksOnFileUnlock();
  }
  if (m_pclRW != nullptr) {
    __xPrendVerrousTRS(false);
    _xUserUnlockFile(m_pclRW->m_nContextID);
    __SetTRSLocksOnFileUnlock();
  }
}

void CLocks::xReLockAll(unsigned int nCtx) {
  m_tabPartages.clear();
  // The reopened file lost every byte: the zones of runs are taken again in
  // the usual form.
  m_tabIntentions.clear();
  if (m_bMonoUser) {
    __SetProbe(nullptr, nCtx, 0, static_cast<u64>(2 * m_nB + 1), LT_DIRECT, 0);
    __xLockFileMONOUSER(nCtx);
  } else if (m_pclW != nullptr) {
    __SetProbe(m_pclW->m_pclAccess, m_pclW->m_nContextID, m_pclW->m_nOffset, m_pclW->m_nSize, LT_W, 0);
    __xLockFileW(m_pclW->m_nContextID);
  } else if (m_pclRW != nullptr) {
    __SetProbe(m_pclRW->m_pclAccess, m_pclRW->m_nContextID, 0, m_pclRW->m_nSize, LT_RW, 0);
    __xLockFileMONOUSER(m_pclRW->m_nContextID);
  }
  if (m_bMonoUser && m_pclW == nullptr && m_pclRW == nullptr) return;
  // A zone another process took while the file was closed is no longer
  // this process's: its description goes, and the reopen fails.
  bool bPerdu = false;
  for (CLockDesc* pcl : m_clTable.tabAll()) {
    if (m_pclRW != nullptr || m_bMonoUser || __bRelockDesc(pcl, true)) continue;
    m_clTable.bRemove(pcl);
    pcl->dwRelease();
    bPerdu = true;
  }
  if (bPerdu) __xErreur(kLOCKS_ERR_VERROU, 33, fichiers::kViolationPartage);
}

}  // namespace vj
