#include "db/files/CFileNdx.h"

#include <cstring>
#include <optional>

#include "db/files/CFileFic.h"
#include "db/files/CNode.h"
#include "db/files/CVJCache.h"
#include "db/tables/CTableDesc.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "util/errors/ModuleInfo.h"
#include "util/files/CXException_EOF.h"

namespace vj {

namespace {

constexpr unsigned int kNDX_ERR_ENDOMMAGE = 71502;
constexpr unsigned int kNDX_ERR_VERSION = 71501;
constexpr unsigned int kNDX_ERR_REINDEXATION = 71506;
constexpr unsigned int kNDX_ERR_CONFLIT = 71311;
constexpr int kNDX_ESSAIS = 100000;

// The lock conflict that another process's hold on the file leaves after
// every try (level 2), with the system error that met it when there is one.
[[noreturn]] void ThrowConflit(const CXError* pclCause = nullptr) {
  _CXErrorModule7 cl;
  if (pclCause != nullptr) cl.Copy(*pclCause);
  cl.SetUserError(&gstMyModuleInfo7, kNDX_ERR_CONFLIT);
  cl.SetErrorLevel(CXError::ERRORLEVEL_2);
  throw cl;
}

}  // namespace

CFileNdx::CFileNdx(int nKeyCount) : CQBFile(kTYPE_INDEX) {
  const u16 n = static_cast<u16>(nKeyCount < 0 ? 0 : nKeyCount);
  std::memcpy(m_abyEntete + kOFF_NB_CLES, &n, 2);
  const i64 o = -1;
  std::memcpy(m_abyEntete + kOFF_RACINES, &o, 8);
  m_tabRacines.assign(n, -1);
}

CFileNdx::~CFileNdx() {
  if (CVJCacheAccess::mg_pclCache != nullptr) CVJCacheAccess::mg_pclCache->Flush(this);
}

void CFileNdx::__Ecrit32(u32 nOff, u32 v) { std::memcpy(m_abyEntete + nOff, &v, 4); }

u16 CFileNdx::nGetKeyCount() const {
  u16 n;
  std::memcpy(&n, m_abyEntete + kOFF_NB_CLES, 2);
  return n;
}
void CFileNdx::SetKeyCount(u16 n) { std::memcpy(m_abyEntete + kOFF_NB_CLES, &n, 2); }
u32 CFileNdx::dwGetIndexVersion() const { return __nLit32(kOFF_VERSION); }
void CFileNdx::SetModificationCounter(u32 n) { __Ecrit32(kOFF_VERSION, n); }
void CFileNdx::SetGenerationVersion(u32 n) { __Ecrit32(kOFF_GENERATION, n); }
u32 CFileNdx::dwGetGenerationVersion() const { return __nLit32(kOFF_GENERATION); }

void CFileNdx::ReinitHeader() {
  m_bEnteteVerifie = false;
  m_bSuitePropre = false;
  m_bChangeRetenue = false;
  m_bDonneesEnAttente = false;
  m_abyEntete[kOFF_OPERATION] = 0;
  const i64 o = -1;
  std::memcpy(m_abyEntete + kOFF_RACINES, &o, 8);
  m_oRacinesLues = -1;
  __Ecrit32(kOFF_VERSION, dwGetIndexVersion() + 1);
  m_nVersionEcrite = dwGetIndexVersion() + 1;
}

void CFileNdx::SetBTreeOffset(unsigned int nKey, i64 o) {
  if (nKey < m_tabRacines.size()) m_tabRacines[nKey] = o;
}
i64 CFileNdx::oGetBTreeOffset(unsigned int nKey) const {
  return nKey < m_tabRacines.size() ? m_tabRacines[nKey] : -1;
}

u16 CFileNdx::__wChecksum(const u8* p, u32 nDebut, u32 nFin) {
  u32 s = 0;
  u32 i = nDebut;
  for (; i + 4 <= nFin; i += 4) {
    u32 w;
    std::memcpy(&w, p + i, 4);
    s += w;
  }
  for (; i < nFin; ++i) s += p[i];
  return static_cast<u16>(s + (s >> 16));
}

u16 CFileNdx::__wCalculateChecksum() const { return __wChecksum(m_abyEntete, 2, kTAILLE_ENTETE_PARCOURS); }
u16 CFileNdx::__wCalculateTabBTreeChecksum() const {
  return __wChecksum(reinterpret_cast<const u8*>(m_tabRacines.data()), 0,
                     static_cast<u32>(m_tabRacines.size() * 8));
}

void CFileNdx::xInit() {
  if (m_oH >= 0) pclGetLocks()->SetUserLockFileZoneW(m_oH + 4, kTAILLE_ENTETE_PARCOURS);
  pclGetLocks()->SetBase(bGetHuge() ? CLocks::kBASE_HUGE : CLocks::kBASE_NORMALE);
}

void CFileNdx::__xCheckStructureVersion(u32 nVersion) const {
  if ((nVersion >> 16) != 4) xThrowIndexError(kSOURCE, 1, kNDX_ERR_VERSION);
}

void CFileNdx::__xWriteNdxHeader(i64 oH) {
  const u16 w = __wCalculateChecksum();
  std::memcpy(m_abyEntete, &w, 2);
  if (!__bEnteteProjetee(oH)) xWrite(oH + 4, m_abyEntete, kTAILLE_ENTETE_PARCOURS, nullptr);
}

bool CFileNdx::__bEnteteProjetee(i64 oH) {
  // Shared, a change's flag and its end (the checksum, the flag, the
  // version) change the header's first 16 bytes alone, under the zone's
  // lock: where the file's header differs from this one there only, those
  // bytes are stored into the mapping by one store instruction, which a
  // kill leaves whole or not at all, as it leaves the write call.
  u8 ab[kTAILLE_ENTETE_PARCOURS];
  if (!bLitProjetee(oH + 4, ab, kTAILLE_ENTETE_PARCOURS)) return false;
  if (std::memcmp(ab + 16, m_abyEntete + 16, kTAILLE_ENTETE_PARCOURS - 16) != 0) return false;
  return bStocke16Projetee(oH + 4, m_abyEntete);
}

void CFileNdx::xWriteHeader(i64* pnOffset) {
  if (m_bOuvertureReindex) {
    // The rebuild's open: the file is open again and nothing of it written
    // yet. Its header read lock goes first, on the zone where the parse
    // header is about to be written, so that no other process reads a
    // header of the rebuild (this one without roots, the file cut behind
    // it, the progress) with the zone free.
    m_bOuvertureReindex = false;
    m_oH = *pnOffset + CVJFile::kTAILLE_ENTETE + kTAILLE_BLOC_COMMUN;
    xInit();
    xLockHeader(m_pclAccesReindex, m_nCtxReindex, kVERROU_LECTURE);
  }
  if (m_bOuvertureCreation) {
    // The creation's mark: the lock first, as for a rebuild, then every
    // header written with the progress until xFinMarqueCreation.
    m_bOuvertureCreation = false;
    m_oH = *pnOffset + CVJFile::kTAILLE_ENTETE + kTAILLE_BLOC_COMMUN;
    xInit();
    xLockHeader(m_pclAccesMarque, m_nCtxMarque, kVERROU_LECTURE);
    m_bMarqueSequentielle = true;
    m_abyEntete[kOFF_PROGRESSION] = 1;
    m_bReindexeur = true;
  }
  CQBFile::xWriteHeader(pnOffset);
  const i64 oH = *pnOffset;
  const u32 nVersion = kVERSION_STRUCTURE;
  xWrite(oH, &nVersion, 4, nullptr);
  __xWriteNdxHeader(oH);
  if (m_oH == -1) m_oH = oH;
  *pnOffset = oH + 4 + kTAILLE_ENTETE_PARCOURS;
}

void CFileNdx::xReadHeader(i64* pnOffset) {
  m_bEnteteVerifie = false;
  m_bSuitePropre = false;
  // A file too short for its headers is an index whose creation a kill cut
  // between two of their writes, before its mark could be written (the
  // creation holds the file alone, so no one else is writing them): it is
  // damaged, and the open rebuilds it from the data file as it rebuilds an
  // interrupted change.
  const i64 nEntetes = *pnOffset + CVJFile::kTAILLE_ENTETE + kTAILLE_BLOC_COMMUN + 4 + kTAILLE_ENTETE_PARCOURS;
  if (xoGetSize() < nEntetes) {
    m_bInterruptionVue = true;
    xThrowIndexError(kSOURCE, 9, kNDX_ERR_ENDOMMAGE);
  }
  CQBFile::xReadHeader(pnOffset);
  m_oH = *pnOffset;
  u32 nVersion = 0;
  u32 nLu = 0;
  xRead(m_oH, &nVersion, 4, &nLu);
  if (nLu != 4) xThrowIndexError(kSOURCE, 1, kNDX_ERR_VERSION);
  __xCheckStructureVersion(nVersion);
  xInit();
  __xReadNdxHeader(m_oH, true);
  xReadTabBTree();
  *pnOffset = m_oH + 4 + kTAILLE_ENTETE_PARCOURS;
}

void CFileNdx::__xReadNdxHeader(i64 oH, bool bWithoutChecks) { __xReadNdxHeader(nullptr, oH, 0, bWithoutChecks); }

void CFileNdx::__xReadNdxHeader(CDataAccess* /*pclAccess*/, i64 oH, u32 nOptions, bool bWithoutChecks) {
  u8 ab[kTAILLE_ENTETE_PARCOURS];
  const int nEssais = 1 + ((nOptions & kOPTION_PEU_D_ESSAIS) != 0 ? 10 : kNDX_ESSAIS);
  bool bConflit = false;
  bool bTestFait = false;
  // A header that reads short or wrong, or with a progress, while nobody
  // holds the zone is read again at once before it is called damaged: the
  // lock test follows the read, and a rebuild under way at the read (it
  // holds the zone from before its first write to after its last) may
  // have written its last header and given the zone back in between.
  bool bRelu = false;
  std::optional<CXException_EOF> optFin;
  m_bInterruptionVue = false;
  for (int nEssai = 1;; ++nEssai) {
    optFin.reset();
    // A try that meets another process's lock or its change in progress
    // waits and tries again while tries remain.
    bool bReessaie = false;
    // The header of a rebuild's first steps (the file cut behind it, or a
    // header written over the former one): read again.
    bool bEtrange = false;
    u32 nLu = 0;
    try {
      xRead(oH + 4, ab, kTAILLE_ENTETE_PARCOURS, &nLu);
    } catch (const CXException_EOF& clFin) {
      // Cut before the header's end: as a read that comes short, but for
      // the error that a file found so passes on.
      optFin.emplace(clFin);
      nLu = 0;
    } catch (CXError& clErreur) {
      const u32 nSys = clErreur.dwGetSystemErrorCode();
      if (nSys >= 0x80000000u && nSys <= 0x80000002u) {
        bConflit = true;
      } else if (nSys == 13) {
        if (!bConflit && !bTestFait) {
          bTestFait = true;
          if (bLock(static_cast<u64>(oH + 4), kTAILLE_ENTETE_PARCOURS))
            bUnlock(static_cast<u64>(oH + 4), kTAILLE_ENTETE_PARCOURS);
          else
            bConflit = true;
        } else {
          bConflit = true;
        }
      } else {
        throw;
      }
      if (nEssai >= nEssais || (nEssai == 10 && pclGetLocks()->bAnotherProcessLockFile(CLocksE::LT_W))) {
        if (!bConflit) throw;
        ThrowConflit(&clErreur);
      }
      bReessaie = true;
    }
    if (!bReessaie) {
      const bool bEntier = nLu == kTAILLE_ENTETE_PARCOURS;
      // Whether another process holds the header's zone (locked for one
      // user, the file is nobody else's), asked of the system at once after
      // the read, but only when a flag of the header read says a change or
      // a rebuild is under way: no other header's reading depends on it.
      const bool bDrapeau = bEntier && (ab[kOFF_PROGRESSION] != 0 || ab[kOFF_OPERATION] == 1);
      const bool bZoneTenue = bDrapeau && !pclGetLocks()->bMonoUser() &&
                              bHeldByAnotherProcess(static_cast<u64>(oH + 4), kTAILLE_ENTETE_PARCOURS);
      u16 wStocke = 0;
      std::memcpy(&wStocke, ab, 2);
      if (!bEntier) {
        if (m_bReindexeur && optFin) throw *optFin;
        if (m_bReindexeur) xThrowIndexError(kSOURCE, 3, kNDX_ERR_ENDOMMAGE);
        bEtrange = true;
      } else if (ab[kOFF_PROGRESSION] != 0 && !m_bReindexeur) {
        // A rebuild holds the zone with a read lock, which takes a byte of
        // its mirror alone.
        if (bZoneTenue || pclGetLocks()->bZoneHeldByAnotherProcess(oH + 4, kTAILLE_ENTETE_PARCOURS))
          xThrowIndexError(kSOURCE, 5, kNDX_ERR_REINDEXATION);
        if (bRelu) {
          m_bInterruptionVue = true;
          xThrowIndexError(kSOURCE, 6, kNDX_ERR_ENDOMMAGE);
        }
        bRelu = true;
        continue;
      } else if (bWithoutChecks) {
        break;
      } else if (wStocke != __wChecksum(ab, 2, kTAILLE_ENTETE_PARCOURS)) {
        if (m_bReindexeur) xThrowIndexError(kSOURCE, 3, kNDX_ERR_ENDOMMAGE);
        bEtrange = true;
      } else if (ab[kOFF_OPERATION] != 1 || m_nVerrousEcriture + m_nVerrousLecture > 1) {
        break;
      } else {
        // The flag with nobody on the zone: a change was interrupted. With
        // the zone held, another process's change is in progress: a
        // conflict.
        if (!bZoneTenue && __bInterruptionConfirmee(oH)) {
          m_bInterruptionVue = true;
          xThrowIndexError(kSOURCE, 2, kNDX_ERR_ENDOMMAGE);
        }
        bConflit = true;
        bRelu = false;
        if (nEssai >= nEssais || (nEssai == 10 && pclGetLocks()->bAnotherProcessLockFile(CLocksE::LT_W))) {
          ThrowConflit();
        }
      }
    }
    if (bEtrange) {
      // Held elsewhere: a rebuild's first steps, or a header write under
      // way, waited for as a conflict (the rebuild's progress comes next,
      // 71506). Free: read again at once, then damage.
      if (__bZoneTenueAilleurs(oH)) {
        bConflit = true;
        bRelu = false;
        if (nEssai >= nEssais) {
          ThrowConflit();
        }
      } else if (bRelu) {
        if (optFin) throw *optFin;
        xThrowIndexError(kSOURCE, 3, kNDX_ERR_ENDOMMAGE);
      } else {
        bRelu = true;
        continue;
      }
    }
    WaitBeforeRetryLock();
  }
  std::memcpy(m_abyEntete, ab, kTAILLE_ENTETE_PARCOURS);
}

bool CFileNdx::xbAttendChangeAilleurs(int* pnAttentes) {
  if (!__bZoneTenueAilleurs(m_oH)) return false;
  if (++*pnAttentes >= 1 + kNDX_ESSAIS) ThrowConflit();
  WaitBeforeRetryLock();
  return true;
}

bool CFileNdx::__bZoneTenueAilleurs(i64 oH) {
  if (pclGetLocks()->bMonoUser()) return false;
  return bHeldByAnotherProcess(static_cast<u64>(oH + 4), kTAILLE_ENTETE_PARCOURS) ||
         pclGetLocks()->bZoneHeldByAnotherProcess(oH + 4, kTAILLE_ENTETE_PARCOURS);
}

void CFileNdx::xWriteTabBTree() {
  const u16 w = __wCalculateTabBTreeChecksum();
  std::memcpy(m_abyEntete + kOFF_CHECKSUM_RACINES, &w, 2);
  const i64 o = xoGetSizeFast();
  if (!m_tabRacines.empty()) xWrite(o, m_tabRacines.data(), static_cast<u32>(m_tabRacines.size() * 8), nullptr);
  std::memcpy(m_abyEntete + kOFF_RACINES, &o, 8);
  __xWriteNdxHeader(m_oH);
  m_oRacinesLues = o;
  m_nGenerationLue = dwGetGenerationVersion();
}

bool CFileNdx::__bLitRacines(i64 o, std::vector<i64>* ptab) {
  const u32 nOctets = static_cast<u32>(ptab->size() * 8);
  u32 nLu = 0;
  xRead(o, ptab->data(), nOctets, &nLu);
  u16 w;
  std::memcpy(&w, m_abyEntete + kOFF_CHECKSUM_RACINES, 2);
  return nLu == nOctets && w == __wChecksum(reinterpret_cast<const u8*>(ptab->data()), 0, nOctets);
}

void CFileNdx::xReadTabBTree() {
  // Read at the open, from the header read without checks: another
  // process's change may be writing the header or a new table at that
  // moment (stored in pieces into the shared mapping), and a table that
  // does not check is then no damage. While another process holds the
  // parse header's zone, the header and the table are read again after a
  // short wait (71311 once the waits reach the header read's tries); with
  // the zone free, once more at once (the test follows the read: the
  // change may have ended in between); wrong twice so, damage.
  int nAttentes = 0;
  for (bool bDernier = false;;) {
    const i64 o = __oRacinesEntete();
    const u16 n = nGetKeyCount();
    const bool bTable = o != -1 && n != 0 && n == m_tabRacines.size();
    std::vector<i64> tab(bTable ? n : 0);
    bool bLue = false;
    try {
      bLue = bTable && __bLitRacines(o, &tab);
    } catch (const CXError& cl) {
      if (bDernier || cl.nGetUserErrorCode() == kNDX_ERR_CONFLIT) throw;
    }
    if (bLue) {
      m_tabRacines.swap(tab);
      m_oRacinesLues = o;
      m_nGenerationLue = dwGetGenerationVersion();
      return;
    }
    if (bDernier) xThrowIndexError(kSOURCE, bTable ? 4 : 7, kNDX_ERR_ENDOMMAGE);
    bDernier = !xbAttendChangeAilleurs(&nAttentes);
    __xReadNdxHeader(m_oH, true);
  }
}

void CFileNdx::__xSuitRacines(CDataAccess* pclAccess, u32 nOptions) {
  // Another process saved the trees anew: the file was rebuilt or emptied
  // (cut behind its header, the trees written again at other offsets), or
  // a tree was made anew. Nodes cached at the former offsets, and the
  // header offsets the trees hold, are no longer the file's.
  constexpr int kESSAIS = 100;
  bool bRelu = false;
  // The waits for a header without roots while the zone is held, as many
  // as the header read's tries.
  const int nAttentesMax = 1 + ((nOptions & kOPTION_PEU_D_ESSAIS) != 0 ? 10 : kNDX_ESSAIS);
  int nAttentes = 0;
  for (int nEssai = 1;; ++nEssai) {
    const i64 o = __oRacinesEntete();
    const u16 n = nGetKeyCount();
    if (o == -1 || n == 0 || n != m_tabRacines.size()) {
      // The header a rebuild writes over the former one as it opens the
      // file anew holds no table of roots: while the rebuild holds the zone
      // (from before that write), the header is read again after a pause
      // (its progress comes next, 71506); with the zone free, read again
      // at once (a rebuild may have ended between the read and the test),
      // then damage.
      if (__bZoneTenueAilleurs(m_oH)) {
        if (++nAttentes >= nAttentesMax) {
          ThrowConflit();
        }
        bRelu = false;
        WaitBeforeRetryLock();
      } else {
        if (bRelu) xThrowIndexError(kSOURCE, 7, kNDX_ERR_ENDOMMAGE);
        bRelu = true;
      }
      __xReadNdxHeader(pclAccess, m_oH, nOptions, false);
      continue;
    }
    std::vector<i64> tab(n);
    bool bLue = false;
    try {
      bLue = __bLitRacines(o, &tab);
    } catch (const CXError& cl) {
      if (cl.nGetUserErrorCode() == kNDX_ERR_CONFLIT) throw;
    }
    if (bLue) {
      m_tabRacines.swap(tab);
      m_oRacinesLues = o;
      m_nGenerationLue = dwGetGenerationVersion();
      break;
    }
    // A table that does not read whole may be one that a rebuild begun
    // after the header's read has cut: the header read again tells (a
    // rebuild under way, 71506), or gives the table to read.
    u8 abAvant[kTAILLE_ENTETE_PARCOURS];
    std::memcpy(abAvant, m_abyEntete, kTAILLE_ENTETE_PARCOURS);
    __xReadNdxHeader(pclAccess, m_oH, nOptions, false);
    if (nEssai >= kESSAIS || std::memcmp(abAvant, m_abyEntete, kTAILLE_ENTETE_PARCOURS) == 0)
      xThrowIndexError(kSOURCE, 4, kNDX_ERR_ENDOMMAGE);
  }
  m_bSuitePropre = false;
  m_oTailleVue.store(0, std::memory_order_relaxed);
  if (CVJCacheAccess::mg_pclCache != nullptr) CVJCacheAccess::mg_pclCache->Flush(this);
  ++m_nEpoqueRacines;
}

void CFileNdx::xWriteNextVersion() {
  __Ecrit32(kOFF_VERSION, m_nVersionEcrite);
  xWriteTabBTree();
}

void CFileNdx::xStartParsing(int eOperation) { xStartParsing(nullptr, eOperation, 0); }

void CFileNdx::xStartParsing(CDataAccess* pclAccess, int eOperation, u32 nOptions) {
  // Locked for one user, a header this object checked so and wrote since
  // is still the file's; one left with a change or a rebuild marked is read
  // again and checked, and so is one read while the file was shared (the
  // file may have been rebuilt elsewhere before this process took it).
  const bool bCourant = m_bEnteteVerifie && pclGetLocks()->bMonoUser() &&
                        (m_abyEntete[kOFF_OPERATION] == 0 || m_bChangeRetenue || m_bDonneesEnAttente) &&
                        m_abyEntete[kOFF_PROGRESSION] == 0;
  if (m_nParcoursModif == 0 && !bCourant) {
    m_bEnteteVerifie = false;
    const u32 nVersionAvant = dwGetIndexVersion();
    __xReadNdxHeader(pclAccess, m_oH, nOptions, false);
    // A rebuild elsewhere may lay the trees out as before, at the same
    // offsets and with the same write counters: the era of the version,
    // which every rebuild moves on, tells it.
    if ((__oRacinesEntete() != m_oRacinesLues || dwGetGenerationVersion() != m_nGenerationLue ||
         nEreVersion(dwGetIndexVersion()) != nEreVersion(nVersionAvant)) &&
        !m_bReindexeur)
      __xSuitRacines(pclAccess, nOptions);
    m_bEnteteVerifie = pclGetLocks()->bMonoUser();
  }
  if (eOperation == eOPERATION_LECTURE) {
    if (m_nParcoursModif == 0) m_nVersionEcrite = dwGetIndexVersion();
    if (m_nParcoursLecture++ == 0 && m_nParcoursModif == 0) {
      m_bLuDansParcours = false;
      m_oRacinesParcours = __oRacinesEntete();
      m_nEreParcours = nEreVersion(dwGetIndexVersion());
    }
    return;
  }
  if (m_nParcoursModif == 0) {
    m_bChange = false;
    m_bEchec = false;
    m_bDrapeauEcrit = false;
    m_abyEntete[kOFF_OPERATION] = 1;
    m_nVersionEcrite = dwGetIndexVersion() + 1;
  }
  ++m_nParcoursModif;
}

void CFileNdx::xBeforeChange() {
  if (m_nParcoursModif == 0 || m_bDrapeauEcrit) return;
  __xWriteNdxHeader(m_oH);
  m_bDrapeauEcrit = true;
}

bool CFileNdx::__bLitEnteteParcours(u8* pab) {
  u32 nLu = 0;
  try {
    xRead(m_oH + 4, pab, kTAILLE_ENTETE_PARCOURS, &nLu);
  } catch (const CXError&) {
    return false;
  }
  return nLu == kTAILLE_ENTETE_PARCOURS;
}

bool CFileNdx::bChangeInterrompue(bool bMarqueSeule) {
  if (m_oH < 0) return false;
  u8 ab[kTAILLE_ENTETE_PARCOURS] = {};
  if (!__bLitEnteteParcours(ab)) return false;
  if (ab[kOFF_OPERATION] != 1 && ab[kOFF_PROGRESSION] == 0) return false;
  if (bMarqueSeule && ab[kOFF_PROGRESSION] == 0) return false;
  if (pclGetLocks()->bMonoUser()) return true;
  if (bHeldByAnotherProcess(static_cast<u64>(m_oH + 4), kTAILLE_ENTETE_PARCOURS)) return false;
  // A rebuild that runs elsewhere (its read lock on the zone's mirror).
  if (ab[kOFF_PROGRESSION] != 0 && pclGetLocks()->bZoneHeldByAnotherProcess(m_oH + 4, kTAILLE_ENTETE_PARCOURS))
    return false;
  // A flag seen set with the zone free after the read may be a change that
  // ended in between: the index is rebuilt for a flag still set under the
  // zone's bytes only.
  return ab[kOFF_PROGRESSION] != 0 || __bInterruptionConfirmee(m_oH);
}

bool CFileNdx::__bInterruptionConfirmee(i64 oH) {
  CLocks* pclLocks = pclGetLocks();
  if (m_nVerrousEcriture > 0 || pclLocks->bMonoUser() || pclLocks->bFileLockedByProcess()) return true;
  const auto bDrapeauLu = [&] {
    u8 ab[kTAILLE_ENTETE_PARCOURS];
    u32 nLu = 0;
    try {
      xRead(oH + 4, ab, kTAILLE_ENTETE_PARCOURS, &nLu);
    } catch (const CXError&) {
      return false;  // read again by the caller, with its own error handling
    }
    return nLu == kTAILLE_ENTETE_PARCOURS && ab[kOFF_OPERATION] == 1;
  };
  // Another open file of the same inode shares the process's locks: giving
  // the bytes back could free one of its own. The flag is read again after
  // the test instead, set still with the zone still free.
  if (!bLocksAlone())
    return bDrapeauLu() && !bHeldByAnotherProcess(static_cast<u64>(oH + 4), kTAILLE_ENTETE_PARCOURS);
  // A change holds the zone's intent byte, among these bytes, from before
  // it sets the flag until after it clears it; while they are held here
  // no change runs, and a flag still set is one that nobody will clear.
  if (!bLock(static_cast<u64>(oH + 4), kTAILLE_ENTETE_PARCOURS)) return false;
  const bool bDrapeau = bDrapeauLu();
  bUnlock(static_cast<u64>(oH + 4), kTAILLE_ENTETE_PARCOURS);
  return bDrapeau;
}

void CFileNdx::xEndParsing(int eOperation) {
  if (eOperation == eOPERATION_LECTURE) {
    if (m_nParcoursLecture > 0 && --m_nParcoursLecture == 0 && m_nParcoursModif == 0 && m_bLuDansParcours) {
      m_bLuDansParcours = false;
      if (__bReconstructionDepuisParcours()) xThrowIndexError(kSOURCE, 8, kNDX_ERR_REINDEXATION);
    }
    return;
  }
  if (m_nParcoursModif == 0) return;
  if (--m_nParcoursModif != 0) return;
  if (m_bEchec) m_bDonneesEnAttente = false;
  if (m_bChange || m_bDrapeauEcrit) {
    if (!m_bEchec && !m_bChangeRetenue && !m_bDonneesEnAttente) m_abyEntete[kOFF_OPERATION] = 0;
    const bool bVersion = m_bChange;
    const u32 nLue = dwGetIndexVersion();  // the version this change read under its lock
    if (m_bChange) __Ecrit32(kOFF_VERSION, m_nVersionEcrite);
    m_bChange = false;
    m_bDrapeauEcrit = false;
    m_bSuitePropre = m_bSuitePropre && !m_bEchec;
    __xWriteNdxHeader(m_oH);
    if (bVersion && !m_bEchec) {
      // The run goes on when the version read is this object's last one.
      if (!m_bSuitePropre || nLue != m_nVersionPropre) m_nVersionBase = nLue;
      m_nVersionPropre = m_nVersionEcrite;
      m_bSuitePropre = true;
    }
  } else {
    if (!m_bChangeRetenue && !m_bDonneesEnAttente) m_abyEntete[kOFF_OPERATION] = 0;
    m_nVersionEcrite = dwGetIndexVersion();
  }
}

void CFileNdx::xFinEnregistrementsEnAttente(bool bEcrits) {
  if (!m_bDonneesEnAttente) return;
  m_bDonneesEnAttente = false;
  if (!bEcrits || m_nParcoursModif != 0 || m_bChangeRetenue || m_abyEntete[kOFF_OPERATION] == 0 || m_oH < 0) return;
  m_abyEntete[kOFF_OPERATION] = 0;
  __xWriteNdxHeader(m_oH);
}

void CFileNdx::xThrowIfRebuildBegan() {
  if (m_nParcoursLecture == 0 || m_nParcoursModif != 0) return;
  bool bReconstruction = false;
  try {
    bReconstruction = __bReconstructionDepuisParcours();
  } catch (const CXError&) {  // the caller's error is the one passed on
    return;
  }
  if (bReconstruction) xThrowIndexError(kSOURCE, 8, kNDX_ERR_REINDEXATION);
}

bool CFileNdx::xbChangeBesideReads(CDataAccess* pclAccess) {
  if (!m_bLuDansParcours || m_nParcoursLecture == 0 || bAucunChangementACote()) return false;
  u8 ab[kTAILLE_ENTETE_PARCOURS];
  // A lock met or the file cut: the parse's end tells it.
  if (!__bLitEnteteParcours(ab)) return false;
  if (std::memcmp(ab + kOFF_VERSION, m_abyEntete + kOFF_VERSION, 4) == 0 &&
      ab[kOFF_OPERATION] == m_abyEntete[kOFF_OPERATION] && ab[kOFF_PROGRESSION] == m_abyEntete[kOFF_PROGRESSION]) {
    // No change ran beside the reads made so far.
    m_bLuDansParcours = false;
    return false;
  }
  if (CVJCacheAccess::mg_pclCache != nullptr) CVJCacheAccess::mg_pclCache->Flush(this);
  const u32 nVersionAvant = dwGetIndexVersion();
  m_bEnteteVerifie = false;
  __xReadNdxHeader(pclAccess, m_oH, 0, false);
  if (__oRacinesEntete() != m_oRacinesLues || dwGetGenerationVersion() != m_nGenerationLue ||
      nEreVersion(dwGetIndexVersion()) != nEreVersion(nVersionAvant))
    __xSuitRacines(pclAccess, 0);
  m_nVersionEcrite = dwGetIndexVersion();
  m_bLuDansParcours = false;
  return true;
}

bool CFileNdx::__bReconstructionDepuisParcours() {
  // Nobody else changes a file of one user or one this process holds whole;
  // the rebuilder reads its own trees.
  if (m_bReindexeur || m_oH < 0 || pclGetLocks()->bFileLockedByProcess()) return false;
  u8 ab[kTAILLE_ENTETE_PARCOURS];
  u32 nLu = 0;
  for (int nEssai = 1;; ++nEssai) {
    try {
      xRead(m_oH + 4, ab, kTAILLE_ENTETE_PARCOURS, &nLu);
      break;
    } catch (const CXException_EOF&) {
      return true;  // cut behind its header
    } catch (CXError& clErreur) {
      // Another process's lock on the zone: waited for as the parse's
      // first read waits.
      const u32 nSys = clErreur.dwGetSystemErrorCode();
      if (nSys != 13 && (nSys < 0x80000000u || nSys > 0x80000002u)) throw;
      if (nEssai > kNDX_ESSAIS) {
        ThrowConflit(&clErreur);
      }
    }
    WaitBeforeRetryLock();
  }
  // Cut behind its header, or a progress: a rebuild runs.
  if (nLu != kTAILLE_ENTETE_PARCOURS || ab[kOFF_PROGRESSION] != 0) return true;
  u16 wStocke;
  std::memcpy(&wStocke, ab, 2);
  if (wStocke != __wChecksum(ab, 2, kTAILLE_ENTETE_PARCOURS)) return false;  // torn by a write under way
  // The header of a rebuild's open (no table of roots), a cut file's bytes
  // read through the mapping (zeros: no keys), the trees saved anew, or a
  // rebuild ended (the version's era moved).
  i64 o;
  std::memcpy(&o, ab + kOFF_RACINES, 8);
  u16 nCles;
  std::memcpy(&nCles, ab + kOFF_NB_CLES, 2);
  u32 nVersion;
  std::memcpy(&nVersion, ab + kOFF_VERSION, 4);
  return o != m_oRacinesParcours || nCles != nGetKeyCount() || nEreVersion(nVersion) != m_nEreParcours;
}

void CFileNdx::xLockHeader(CDataAccess* pclAccess, unsigned int nCtx, int eType) {
  if (eType == kVERROU_LECTURE) {
    if (m_nVerrousLecture == 0 && m_nVerrousEcriture == 0) pclGetLocks()->xLockFileZoneW(pclAccess, nCtx, 4);
    ++m_nVerrousLecture;
  } else if (eType == kVERROU_ECRITURE) {
    if (m_nVerrousEcriture == 0) pclGetLocks()->xLockFileZoneW(pclAccess, nCtx, 6);
    ++m_nVerrousEcriture;
  }
}

void CFileNdx::xUnlockHeader(CDataAccess* pclAccess, unsigned int nCtx, int eType) {
  if (eType == kVERROU_LECTURE && m_nVerrousLecture > 0) {
    // Under the header's write too: a read begun before it gives its share
    // byte to the write.
    if (--m_nVerrousLecture == 0) pclGetLocks()->xUnlockFileZoneW(pclAccess, nCtx, 4);
  } else if (eType == kVERROU_ECRITURE && m_nVerrousEcriture > 0) {
    if (--m_nVerrousEcriture == 0) pclGetLocks()->xUnlockFileZoneW(pclAccess, nCtx, 6);
  }
}

void CFileNdx::vxRedefineHeader(const CTableDesc* pclDesc) {
  SetKeyCount(static_cast<u16>(pclDesc->nGetNumKeys()));
  __FreeTabBTree();
  __xInitTabBTree();
}

void CFileNdx::__xInitTabBTree() { m_tabRacines.assign(nGetKeyCount(), -1); }

void CFileNdx::xStartReindex(const wchar_t* pszName, const CTableDesc* pclDesc, const CFileFic* pclData,
                             CDataAccess* pclAccess, unsigned int nCtx) {
  // The file is cut behind its header: no cached node of it stays true.
  if (CVJCacheAccess::mg_pclCache != nullptr) CVJCacheAccess::mg_pclCache->Flush(this);
  m_bSuitePropre = false;
  m_oTailleVue.store(0, std::memory_order_relaxed);
  SetCryptKey(pclData->pbyGetCryptKey());
  vxRedefineHeader(pclDesc);
  SetGenerationVersion(pclData->dwGetGenerationVersion());
  __PrendVersionDuFichier();
  int eCrypt = pclDesc->m_nCryptIndex;
  if (eCrypt == 3 && (pclDesc->m_nFlags & 0x10) != 0 && !pclData->bPasswordProtected()) eCrypt = 0;
  // The mark of records written in sequence: its lock lies on the
  // descriptor the open closes; given back here, it is taken again with
  // the rebuild's (the progress it wrote stays in the file meanwhile).
  if (m_bMarqueSequentielle) {
    m_bMarqueSequentielle = false;
    xUnlockHeader(m_pclAccesMarque, m_nCtxMarque, kVERROU_LECTURE);
  }
  // The header read lock is taken inside the open, once the file is open
  // again and before its new header is written (xWriteHeader).
  const int nVerrousAvant = m_nVerrousLecture;
  m_bOuvertureReindex = true;
  m_pclAccesReindex = pclAccess;
  m_nCtxReindex = nCtx;
  try {
    xOpenIndexBeforeReindex(pszName, pclData->pszGetAnalysisGUID(), pclData->pszGetTableGUID(),
                            pclDesc->bGetHugeFile(), eCrypt, 0, static_cast<eFORMAT>(pclDesc->m_nFormat),
                            IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE_OU_CREE,
                            IXStream::FLAG_AUCUN);
    m_bOuvertureReindex = false;
    // An open that wrote no header (never so for a rebuild) still takes it.
    if (m_nVerrousLecture == nVerrousAvant) xLockHeader(pclAccess, nCtx, kVERROU_LECTURE);
    m_abyEntete[kOFF_OPERATION] = 1;
    xSetSize(m_oH + 4, IXStream::GROW_TAILLE);
    xSetReindexationInProgress(1, true);
  } catch (...) {
    m_bOuvertureReindex = false;
    if (m_nVerrousLecture > nVerrousAvant) {
      try {
        xUnlockHeader(pclAccess, nCtx, kVERROU_LECTURE);
      } catch (...) {  // the first failure is the one passed on
      }
    }
    throw;
  }
}

void CFileNdx::xMarqueSequentielle(CDataAccess* pclAccess, unsigned int nCtx) {
  if (m_bMarqueSequentielle) return;
  // The lock before the progress: no other process reads the progress
  // with the zone free while this one lives.
  xLockHeader(pclAccess, nCtx, kVERROU_LECTURE);
  try {
    // The header as the file holds it, written back with the progress.
    xStartParsing(pclAccess, eOPERATION_LECTURE, 0);
    xEndParsing(eOPERATION_LECTURE);
    xSetReindexationInProgress(1, true);
  } catch (...) {
    try {
      xUnlockHeader(pclAccess, nCtx, kVERROU_LECTURE);
    } catch (...) {  // the first failure is the one passed on
    }
    throw;
  }
  m_bMarqueSequentielle = true;
  m_pclAccesMarque = pclAccess;
  m_nCtxMarque = nCtx;
}

void CFileNdx::FinMarqueSequentielle() {
  if (!m_bMarqueSequentielle) return;
  m_bMarqueSequentielle = false;
  // The progress stays, in the file and in the image (read again at the
  // next parse): the records are still outside the keys.
  m_bReindexeur = false;
  try {
    xUnlockHeader(m_pclAccesMarque, m_nCtxMarque, kVERROU_LECTURE);
  } catch (...) {  // a lock the close gave back already
  }
}

void CFileNdx::PrepareMarqueCreation(CDataAccess* pclAccess, unsigned int nCtx) {
  m_bOuvertureCreation = true;
  m_pclAccesMarque = pclAccess;
  m_nCtxMarque = nCtx;
}

void CFileNdx::xFinMarqueCreation() {
  m_bOuvertureCreation = false;
  if (!m_bMarqueSequentielle) return;
  // The header without the progress, then the lock given back.
  m_abyEntete[kOFF_PROGRESSION] = 0;
  m_bReindexeur = false;
  __xWriteNdxHeader(m_oH);
  m_bMarqueSequentielle = false;
  xUnlockHeader(m_pclAccesMarque, m_nCtxMarque, kVERROU_LECTURE);
}

void CFileNdx::AbandonneMarqueCreation() {
  m_bOuvertureCreation = false;
  // A creation given up: its mark stays as a sequential write's does.
  FinMarqueSequentielle();
}

void CFileNdx::__PrendVersionDuFichier() {
  // The version stored now, when the file's header reads whole and sound
  // and is ahead of the one this object saw last: the rebuild's version
  // must lie past every version another process may have read.
  if (m_oH < 0 || !bIsOpen()) return;
  u8 ab[kTAILLE_ENTETE_PARCOURS];
  u32 nLu = 0;
  try {
    xRead(m_oH + 4, ab, kTAILLE_ENTETE_PARCOURS, &nLu);
  } catch (const CXError&) {
    return;
  }
  if (nLu != kTAILLE_ENTETE_PARCOURS) return;
  u16 wStocke;
  std::memcpy(&wStocke, ab, 2);
  if (wStocke != __wChecksum(ab, 2, kTAILLE_ENTETE_PARCOURS)) return;
  u32 nFichier;
  std::memcpy(&nFichier, ab + kOFF_VERSION, 4);
  const u32 nVu = dwGetIndexVersion();
  if (nFichier != nVu && nFichier - nVu < 0x80000000u) __Ecrit32(kOFF_VERSION, nFichier);
}

void CFileNdx::xEndReindex() {
  // The first version of the next era: another process that read any
  // version before the rebuild sees the era move and drops its nodes,
  // whatever offsets and write counters the new trees have.
  m_nVersionEcrite = (m_nVersionEcrite | kMASQUE_ERE_VERSION) + 1;
  __Ecrit32(kOFF_VERSION, m_nVersionEcrite);
  m_abyEntete[kOFF_OPERATION] = 0;
  m_abyEntete[kOFF_PROGRESSION] = 0;
  m_bChangeRetenue = false;
  m_bDonneesEnAttente = false;
  m_bReindexeur = false;
  xWriteTabBTree();
}

void CFileNdx::xSetReindexationInProgress(int nPercent, bool bWrite) {
  const unsigned int n = static_cast<unsigned int>(nPercent);
  m_abyEntete[kOFF_PROGRESSION] = static_cast<u8>(n > 100 ? 100 : n);
  m_bReindexeur = m_abyEntete[kOFF_PROGRESSION] != 0;
  if (bWrite) __xWriteNdxHeader(m_oH);
}

CVJBlock* CFileNdx::xpclCreateNewBlock(void* pParameter) {
  const auto* p = static_cast<const STNodeParametres*>(pParameter);
  auto* pcl = new CNode();
  try {
    pcl->xInit(this, pclGetBuffer(), p->nMaxKeys, p->nKeyLength, CNode::NODE_FEUILLE, p->bWithInfo);
  } catch (...) {
    delete pcl;
    throw;
  }
  pcl->SetModified(false);
  return pcl;
}

void CFileNdx::xThrowIndexError(unsigned int nSource, unsigned int nPoint, unsigned int nCode) const {
  const wchar_t* psz = pszGetNomFichier() != nullptr ? pszGetNomFichier() : L"";
  // A node or a tree header found damaged in a read parse: a rebuild
  // begun elsewhere since the parse's start may have cut the file or
  // written its new trees where the former ones were. The parse's flag
  // stays: a caller that takes this error and goes on in the same parse is
  // told again at the parse's end.
  if (nCode == kNDX_ERR_ENDOMMAGE && nSource != kSOURCE) const_cast<CFileNdx*>(this)->xThrowIfRebuildBegan();
  xThrowError(CXError::EIT_PATHNDX, static_cast<const void*>(psz), nSource, nPoint, nCode, psz);
}

}  // namespace vj
