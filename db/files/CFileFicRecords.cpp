// The records of the data file: numbering, reads, the deleted-record chain,
// additions, changes and deletions with their counters in the header-info
// zone, and the locks around them. Every change runs under the header write
// lock, so the counters and the chain head it reads are those it writes.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <iterator>
#include <set>
#include <thread>

#include "db/access/CDataAccess.h"
#include "db/files/CFileFic.h"
#include "db/manager/CQBManager.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "util/files/CXException_EOF.h"

namespace vj {

namespace {

constexpr unsigned int kREC_SOURCE = 5;
constexpr unsigned int kREC_ERR_CHAINE = 70413;
constexpr unsigned int kREC_ERR_LIMITE = 70601;
constexpr unsigned int kREC_ERR_TRANSACTION = 72502;
// The data file damaged: a place never written inside it.
constexpr unsigned int kREC_ERR_ENDOMMAGE = 70404;
constexpr int kREC_ATTENTES_TRANSACTION = 20;

unsigned int RecContexte(const CDataAccess* pcl) { return pcl != nullptr ? pcl->nGetContextID() : 0; }

[[noreturn]] void RecFinFichier() { throw CXException_EOF(&gstMyModuleInfo7); }

// Adds the record number (information 12) to an error passing by.
template <typename F>
void RecAvecNumero(i64 n, F&& f) {
  try {
    f();
  } catch (CXError& cl) {
    if (!cl.bHasInfo(CXError::EIT_RECNUM)) cl.AddInfo(CXError::EIT_RECNUM, &n);
    throw;
  }
}

}  // namespace

// ---- numbering and objects ----------------------------------------------------------------

i64 CFileFic::xllGetRecordCountInFile() {
  const i64 nTaille = xoGetSize();
  const i64 n = nTaille <= m_oR1 ? 0 : (nTaille - m_oR1) / static_cast<i64>(m_nS);
  m_llEnrVus.store(n, std::memory_order_relaxed);
  return n;
}

void CFileFic::xValidRecordNumber(i64 n) {
  if (n < 1 || n > xllGetRecordCountInFile()) RecFinFichier();
}

CRecordQB* CFileFic::xpclCreateNewRecord() {
  // The null flags the file took with its record size from the same
  // description (__PrendTailleEnregistrement), as its reads check a record
  // against: not counted again item by item (two records made for every
  // new access).
  auto* pcl = new CRecordQB(m_nS, m_nNbNull);
  pcl->dwAddRef();
  pcl->SetFile(this, m_pclBuffer);
  return pcl;
}

CRecordQB* CFileFic::pclReadableRecord(CRecord* pcl) const {
  if (pcl == nullptr) return nullptr;
  CRecordQB* pclQB = pclCommeRecordQB(pcl);
  if (pclQB != nullptr && pclQB->bReadableInPlaceOfNew(m_nS, m_nNbNull))
    return pclQB;
  pcl->dwRelease();
  return nullptr;
}

CRecordQB* CFileFic::xpclCreateDefaultRecord() {
  CRecordQB* pcl = xpclCreateNewRecord();
  try {
    s_xFillDefaultRecord(m_pclDesc, pcl);
  } catch (...) {
    pcl->dwRelease();
    throw;
  }
  pcl->SetFile(this, m_pclBuffer);
  return pcl;
}

void CFileFic::__xFlushSecurite(CDataAccess* pclAccess) {
  if (pclAccess != nullptr && pclAccess->vnGetSecurityStatus() >= CDataAccess::kSECURITE_FLUSH) xFlush();
}

// ---- low-level reads and writes -----------------------------------------------------------

void CFileFic::__xReadRecordHeader(CRecordQB* pcl, i64 o) {
  pcl->SetFile(this, m_pclBuffer);
  pcl->m_oOffset = o;
  SetRecordNumber(pcl);
  u32 nLu = 0;
  __xReessaie([&] { pcl->xReadHeader(&nLu); }, QBGetHNbEssais(), o, m_nS);
  if (nLu < pcl->nGetFirstCodedByte()) RecFinFichier();
  if (!m_pclDesc->bGetNullSupported()) pcl->SetAllPresent();
}

void CFileFic::__xReadRecordAsDeleted(CRecordQB* pcl, i64 o) {
  pcl->SetFile(this, m_pclBuffer);
  pcl->m_oOffset = o;
  SetRecordNumber(pcl);
  u32 nLu = 0;
  __xReessaie([&] { pcl->xRead(&nLu); }, QBGetHNbEssais(), o, m_nS);
  if (nLu < m_nS) RecFinFichier();
}

void CFileFic::__xWriteRecordWhole(CRecordQB* pcl) {
  s_PointEcriture(POINT_AVANT_ENREGISTREMENT);
  pcl->SetFile(this, m_pclBuffer);
  __xReessaie([&] { pcl->xWrite(); }, QBGetHNbEssais(), pcl->m_oOffset, m_nS);
}

void CFileFic::__xWriteRecordAsDeleted(CRecordQB* pcl) {
  pcl->SetAsDeleted();
  __xWriteRecordWhole(pcl);
}

void CFileFic::__xWriteRecordHeaderNoVersion(CRecordQB* pcl, bool bTenu) {
  s_PointEcriture(POINT_AVANT_ENREGISTREMENT);
  if (bTenu && __bEnteteStockee(pcl)) return;
  pcl->SetFile(this, m_pclBuffer);
  __xReessaie([&] { pcl->xWriteHeader(); }, QBGetHNbEssais(), pcl->m_oOffset, m_nS);
}

bool CFileFic::__bLitRecordProjete(CRecordQB* pcl, i64 o) {
  // The copy is the system's copy of the file, as the call's read gives
  // it; the record held against every other writer, no write can meet it
  // half done. One user, the file's reads already go through its mapping.
  if (!pcl->bImageEnClair() || pcl->nGetSizeOnDisk() != m_nS) return false;
  pcl->vxUndefineAllKeyValue();
  return bLitProjetee(o, pcl->pbyGetImage(), m_nS);
}

bool CFileFic::__bEnteteStockee(const CRecordQB* pcl) {
  const u32 n = pcl->nGetFirstCodedByte();
  u8 ab[64];
  if (n > sizeof(ab) || !bLitProjetee(pcl->m_oOffset, ab, n)) return false;
  const u8* pby = pcl->pbyGetImage();
  u32 nDiffere = n;
  for (u32 i = 0; i < n; ++i) {
    if (ab[i] == pby[i]) continue;
    if (nDiffere != n) return false;
    nDiffere = i;
  }
  // The same header: the file holds what the call would write.
  if (nDiffere == n) return true;
  return bStocke1Projetee(pcl->m_oOffset + nDiffere, pby[nDiffere]);
}

i64 CFileFic::_xoGetNextFreeRecNum(i64 n, CRecordQB* pcl) {
  __xReadRecordAsDeleted(pcl, _oRecordNumber2RecordOffset(n));
  return pcl->llGetLink();
}

// ---- reading ------------------------------------------------------------------------------

CRecordQB* CFileFic::__xReadRecord(CDataAccess* pclAccess, i64 n, CRecordQB* pcl, u64 nOptions) {
  if (n < 1) RecFinFichier();
  CRecordQB* pclLu = pcl != nullptr ? pcl : xpclCreateNewRecord();
  try {
    const i64 o = _oRecordNumber2RecordOffset(n);
    pclLu->SetFile(this, m_pclBuffer);
    pclLu->m_oOffset = o;
    u32 nLu = 0;
    if ((nOptions & kOPT_LECTURE_TENUE) != 0 && __bLitRecordProjete(pclLu, o))
      nLu = m_nS;
    else
      RecAvecNumero(n, [&] { __xReessaie([&] { pclLu->xRead(&nLu); }, QBGetHNbEssais(), o, m_nS); });
    if (nLu < m_nS) RecFinFichier();
    // A place never written is no record of zeros: the file is damaged
    // (the reindex takes the place off).
    if (pclLu->bJamaisEcrit()) RecAvecNumero(n, [&] { __xErreur(kREC_SOURCE, 14, kREC_ERR_ENDOMMAGE); });
    if (!m_pclDesc->bGetNullSupported()) pclLu->SetAllPresent();
    if (pclLu->bIsInTransaction() && (nOptions & kOPT_SANS_ATTENTE_TRS) == 0 &&
        !__bRecordInTransactionByTableAccess(pclAccess, n)) {
      // A flagged record nobody holds: its transaction may be ending.
      for (int nAttentes = 0;; ++nAttentes) {
        // The owner may be another process, or another context of this one.
        if (m_clLocks.bZoneLocked(RecContexte(pclAccess), o, m_nS, 1) || m_clLocks.bZoneHeldInProcess(o, m_nS)) break;
        CRecordQB clEntete(m_nS, static_cast<u32>(m_pclDesc->nGetNumItemPhysicallyInFic()));
        __xReadRecordHeader(&clEntete, o);
        if (!clEntete.bIsInTransaction()) {
          u32 nRelu = 0;
          pclLu->xRead(&nRelu);
          if (nRelu < m_nS) RecFinFichier();
          break;
        }
        if (nAttentes >= kREC_ATTENTES_TRANSACTION) {
          _CXErrorModule7 cl;
          cl.SetUserError(&gstMyModuleInfo7, kREC_ERR_TRANSACTION, m_pclDesc->pszGetLogicalName());
          QBAddReferenceIE(&cl, kREC_SOURCE, 7);
          cl.AddInfo(CXError::EIT_LOGICALTABLENAME, m_pclDesc->pszGetLogicalName());
          cl.AddInfo(CXError::EIT_RECNUM, &n);
          cl.AddInfo(CXError::EIT_PATHFIC, pszGetNomFichier());
          throw cl;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    }
    pclLu->m_llNumero = n;
  } catch (...) {
    if (pcl == nullptr) pclLu->dwRelease();
    throw;
  }
  return pclLu;
}

bool CFileFic::bLitEnregistrementProjete(i64 n, CRecordQB* pcl, u64 nOptions) {
  // A held read (kOPT_LECTURE_TENUE) reads a file whose size is not owned,
  // which this copy never serves.
  if (n < 1 || (nOptions & kOPT_LECTURE_TENUE) != 0 || pcl->CRecordQB::nGetSizeOnDisk() != m_nS) return false;
  CDiskFile* pclDisque = _pclDisqueSimple();
  if (pclDisque == nullptr) return false;
  pcl->SetFile(this, m_pclBuffer);
  pcl->m_oOffset = _oRecordNumber2RecordOffset(n);
  if (!pcl->bLitDejaProjete(pclDisque) || pcl->bJamaisEcrit()) return false;
  if (!m_pclDesc->bGetNullSupported()) pcl->SetAllPresent();
  if (pcl->bIsInTransaction()) return false;
  pcl->m_llNumero = n;
  return true;
}

int CFileFic::xeGetRecordState(i64 n, CRecordQB* pcl) {
  CRecordQB clTemp(m_nS, static_cast<u32>(m_pclDesc->nGetNumItemPhysicallyInFic()));
  CRecordQB* p = pcl != nullptr ? pcl : &clTemp;
  xValidRecordNumber(n);
  __xReadRecordHeader(p, _oRecordNumber2RecordOffset(n));
  return p->eGetState();
}

i64 CFileFic::xllGetClosestActiveRecNum(i64 n) {
  const i64 c = xllGetRecordCountInFile();
  if (c == 0) return -1;
  CRecordQB cl(m_nS, static_cast<u32>(m_pclDesc->nGetNumItemPhysicallyInFic()));
  const i64 nDebut = n < c ? n : c;
  for (i64 i = nDebut < 1 ? 1 : nDebut; i <= c; ++i) {
    __xReadRecordHeader(&cl, _oRecordNumber2RecordOffset(i));
    if (cl.bIsActive()) return i;
  }
  for (i64 i = nDebut - 1; i >= 1; --i) {
    __xReadRecordHeader(&cl, _oRecordNumber2RecordOffset(i));
    if (cl.bIsActive()) return i;
  }
  return -1;
}

bool CFileFic::__bRecordInTransactionByTableAccess(CDataAccess* pclAccess, i64 n) const {
  if (pclAccess == nullptr || !pclAccess->vbTransactionParticipation()) return false;
  if (m_pclDesc->m_bTransaction || m_pclDesc->m_bLog) return false;
  if (!pclAccess->vbContextTransactionOpen()) return false;
  return m_clLocks.eGetLockTypeOnZone(pclAccess->nGetContextID(), nullptr, _oRecordNumber2RecordOffset(n), m_nS,
                                      CLocksE::GETLOCK_EFFECTIF) != CLocksE::LT_NONE;
}

bool CFileFic::bRecordHeldByAnother(CDataAccess* pclAccess, i64 n) const {
  return m_clLocks.bZoneHeldByAnother(RecContexte(pclAccess), _oRecordNumber2RecordOffset(n), m_nS);
}

void CFileFic::xForEachDeletedInTransaction(CDataAccess* pclAccess, PFN_SupprimeEnTransaction pfn, void* pContexte) {
  const i64 c = xllGetRecordCountInFile();
  // No place past the header's counts: no deletion waits for its
  // transaction, and no record is read.
  if (c <= m_stInfo.llTotal()) {
    m_setSupprimesTrs.clear();
    return;
  }
  const i64 nHorsComptes = c - m_stInfo.llTotal();
  CRecordQB clEntete(m_nS, static_cast<u32>(m_pclDesc->nGetNumItemPhysicallyInFic()));
  const auto bSupprimeEnTransaction = [&](i64 n) {
    ms_llEntetesSupprimesTrs.fetch_add(1, std::memory_order_relaxed);
    __xReadRecordHeader(&clEntete, _oRecordNumber2RecordOffset(n));
    return clEntete.bIsDeleted() && clEntete.bIsInTransaction();
  };
  // This process's own deletions still waiting for their transaction.
  std::vector<i64> tabTrouves;
  for (auto it = m_setSupprimesTrs.begin(); it != m_setSupprimesTrs.end();) {
    if (*it > c || !bSupprimeEnTransaction(*it)) {
      it = m_setSupprimesTrs.erase(it);
      continue;
    }
    tabTrouves.push_back(*it);
    ++it;
  }
  // Each of them counted out by the header as its deletion wrote it: when
  // they are all the places the counts leave out, no other process's
  // transaction deleted any. Else the other processes' deletions are among
  // the records they hold.
  if (static_cast<i64>(tabTrouves.size()) < nHorsComptes) {
    std::vector<i64> tabTenus;
    const i64 nSondes = m_clLocks.nZonesHeldByAnotherProcess(_oRecordNumber2RecordOffset(1), m_nS, c, &tabTenus);
    ms_llSondesSupprimesTrs.fetch_add(nSondes, std::memory_order_relaxed);
    for (const i64 k : tabTenus) {
      const i64 n = k + 1;
      if (m_setSupprimesTrs.count(n) == 0 && bSupprimeEnTransaction(n)) tabTrouves.push_back(n);
    }
  }
  for (const i64 n : tabTrouves) {
    CRecordQB* pcl = __xReadRecord(pclAccess, n, nullptr, kOPT_SANS_ATTENTE_TRS);
    try {
      pfn(pContexte, n, pcl);
    } catch (...) {
      pcl->dwRelease();
      throw;
    }
    pcl->dwRelease();
  }
}

void CFileFic::xRefuseHeldRecord(CDataAccess* pclAccess, i64 n) {
  if (!bRecordHeldByAnother(pclAccess, n)) return;
  // The short lock of a write, refused as it would be for a change of the
  // record; taken after all (the transaction ended meanwhile), given back.
  const unsigned int nCtx = RecContexte(pclAccess);
  const i64 o = _oRecordNumber2RecordOffset(n);
  RecAvecNumero(n, [&] { m_clLocks.xLockZone(nCtx, o, m_nS, CLocksE::LT_EXCLUSIF, 0); });
  m_clLocks.xUnlockZone(nCtx, o, m_nS, CLocksE::LT_EXCLUSIF);
}

// ---- the deleted-record chain -------------------------------------------------------------

i64 CFileFic::_xllGetFreeRecNum(u16* pnVersion, u32* pnTemps) {
  const i64 nTaille = xoGetSize();
  if (m_stInfo.llTeteChaine == -1) {
    const i64 nLimite = m_bHuge ? kLIMITE_HUGE : kLIMITE_NORMALE;
    if (nTaille + static_cast<i64>(m_nS) > nLimite) __xErreur(kREC_SOURCE, 8, kREC_ERR_LIMITE);
    *pnVersion = 0;
    *pnTemps = 0;
    return nTaille <= m_oR1 ? 1 : (nTaille - m_oR1) / static_cast<i64>(m_nS) + 1;
  }
  const i64 nTete = m_stInfo.llTeteChaine;
  const i64 nNombre = nTaille <= m_oR1 ? 0 : (nTaille - m_oR1) / static_cast<i64>(m_nS);
  // A head outside the file, a head that is no deleted record or a link
  // outside the file is a damaged chain: its record must not be taken.
  if (nTete < 1 || nTete > nNombre) RecFinFichier();
  CRecordQB cl(m_nS, static_cast<u32>(m_pclDesc->nGetNumItemPhysicallyInFic()));
  const i64 nLien = _xoGetNextFreeRecNum(nTete, &cl);
  // A deleted record still in a transaction is in no chain: its
  // transaction's rollback gives it back.
  if (!cl.bIsDeleted() || cl.bIsInTransaction() || (nLien != -1 && (nLien < 1 || nLien > nNombre)) ||
      nLien == nTete)
    RecFinFichier();
  m_stInfo.llTeteChaine = nLien;
  if (m_stInfo.llSupprimes > 0) --m_stInfo.llSupprimes;
  m_bInfoChangee = true;
  *pnVersion = cl.wGetVersion();
  *pnTemps = cl.dwGetTime();
  return nTete;
}

i64 CFileFic::xllGetRecNumUsedForNextAdd() {
  if (m_stInfo.llTeteChaine != -1) return m_stInfo.llTeteChaine;
  const i64 nTaille = oGetSize();
  if (nTaille < 0) return -1;
  return nTaille <= m_oR1 ? 1 : (nTaille - m_oR1) / static_cast<i64>(m_nS) + 1;
}

void CFileFic::__xErreurChaine() const {
  _CXErrorModule7 cl;
  cl.SetUserError(&gstMyModuleInfo7, kREC_ERR_CHAINE, m_pclDesc->pszGetLogicalName());
  QBAddReferenceIE(&cl, kREC_SOURCE, 12);
  cl.AddInfo(CXError::EIT_PATHFIC, pszGetNomFichier());
  throw cl;
}

void CFileFic::_xExtractRecordFromDeletedRecordList(CDataAccess* pclAccess, i64 n) {
  const i64 nNombre = xllGetRecordCountInFile();
  CRecordQB clPrec(m_nS, static_cast<u32>(m_pclDesc->nGetNumItemPhysicallyInFic()));
  CRecordQB clCour(m_nS, static_cast<u32>(m_pclDesc->nGetNumItemPhysicallyInFic()));
  i64 nPrec = -1;
  i64 nCour = m_stInfo.llTeteChaine;
  for (i64 nPas = 0; nCour != -1 && nCour != n; ++nPas) {
    if (nPas > nNombre || nCour < 1 || nCour > nNombre) __xErreurChaine();
    nPrec = nCour;
    nCour = _xoGetNextFreeRecNum(nCour, &clPrec);
  }
  if (nCour == -1) return;
  const i64 nLien = _xoGetNextFreeRecNum(n, &clCour);
  if (nPrec == -1) {
    m_stInfo.llTeteChaine = nLien;
  } else {
    __xReadRecordAsDeleted(&clPrec, _oRecordNumber2RecordOffset(nPrec));
    clPrec.SetLink(nLien);
    __xWriteRecordAsDeleted(&clPrec);
    __xFlushSecurite(pclAccess);
  }
  if (m_stInfo.llSupprimes > 0) --m_stInfo.llSupprimes;
  m_bInfoChangee = true;
  __xWriteHeaderInfo(pclAccess);
}

void CFileFic::xCheckDeletedRecordLinks(CDataAccess* pclAccess) {
  const i64 nNombre = xllGetRecordCountInFile();
  CRecordQB cl(m_nS, static_cast<u32>(m_pclDesc->nGetNumItemPhysicallyInFic()));
  i64 n = m_stInfo.llTeteChaine;
  // A chain longer than the file loops.
  for (i64 nPas = 0; n != -1; ++nPas) {
    if (n < 1 || n > nNombre || nPas > nNombre) {
      _CXErrorModule7 clErr;
      clErr.SetUserError(&gstMyModuleInfo7, kREC_ERR_CHAINE, pclAccess != nullptr ? pclAccess->pszGetName() : L"");
      QBAddReferenceIE(&clErr, kREC_SOURCE, 12);
      clErr.AddInfo(CXError::EIT_PATHFIC, pszGetNomFichier());
      clErr.AddInfo(CXError::EIT_LOGICALTABLENAME, m_pclDesc->pszGetLogicalName());
      if (pclAccess != nullptr) pclAccess->AddInfoToError(&clErr);
      throw clErr;
    }
    n = _xoGetNextFreeRecNum(n, &cl);
  }
}

void CFileFic::_xCompleteFileWithDeletedRecord(CDataAccess* pclAccess, i64 nCount) {
  if (nCount <= 0) return;
  CRecordQB cl(m_nS, static_cast<u32>(m_pclDesc->nGetNumItemPhysicallyInFic()));
  cl.SetFile(this, m_pclBuffer);
  cl.SetAsDeleted();
  cl.InitTime();
  for (const CItem* pclItem : m_pclDesc->tabGetItems()) {
    const bool bMemo = pclItem->m_nType == CItem::TYPE_MEMO_TEXTE || pclItem->m_nType == CItem::TYPE_MEMO_BINAIRE ||
                       pclItem->m_nType == CItem::TYPE_MEMO_UNICODE;
    if (bMemo && pclItem->bStocke()) std::memset(cl[pclItem->m_nOffset], 0xFF, pclItem->nGetTailleDisque());
  }
  const i64 nPremier = xllGetRecordCountInFile() + 1;
  for (i64 i = 0; i < nCount; ++i) {
    const i64 n = nPremier + i;
    cl.m_llNumero = n;
    SetRecordOffset(&cl);
    cl.SetLink(i + 1 < nCount ? n + 1 : m_stInfo.llTeteChaine);
    __xWriteRecordAsDeleted(&cl);
  }
  if (__builtin_add_overflow(m_stInfo.llSupprimes, nCount, &m_stInfo.llSupprimes)) m_stInfo.llSupprimes = INT64_MAX;
  __xFlushSecurite(pclAccess);
  m_stInfo.llTeteChaine = nPremier;
  m_bInfoChangee = true;
}

void CFileFic::xUndoGrowth(CDataAccess* pclAccess, i64 oTaille, const STHeaderInfo& stAvant) {
  if (oTaille < m_oR1 || oTaille >= xoGetSize()) return;
  // The zone goes first: a process killed before the cut leaves places
  // past the counts, which the next adds pass by, never counts that the
  // file does not hold.
  m_stInfo.llActifs = stAvant.llActifs;
  m_stInfo.llSupprimes = stAvant.llSupprimes;
  m_stInfo.llBarres = stAvant.llBarres;
  m_stInfo.llTeteChaine = stAvant.llTeteChaine;
  m_bInfoChangee = true;
  __xWriteHeaderInfo(pclAccess);
  xSetSize(oTaille, IXStream::GROW_TAILLE);
  // On disk at the level that flushes each write before the caller frees
  // the memos the places named: a power cut must not bring them back.
  __xFlushSecurite(pclAccess);
  (void)xllGetRecordCountInFile();
}

// ---- changing -----------------------------------------------------------------------------

void CFileFic::xAdd(CDataAccess* pclAccess, CRecordQB* pcl, u64 nOptions, u16* pnVersion, u32* pnTemps) {
  pcl->SetAsActive();
  u16 nVersionSlot = 0;
  u32 nTempsSlot = 0;
  i64 n;
  try {
    n = _xllGetFreeRecNum(&nVersionSlot, &nTempsSlot);
  } catch (const CXError& clErreur) {
    if (clErreur.nGetUserErrorCode() != 0 || clErreur.dwGetSystemErrorCode() != 0) throw;
    // A damaged deleted-record chain.
    _CXErrorModule7 cl;
    cl.SetUserError(&gstMyModuleInfo7, kREC_ERR_CHAINE, m_pclDesc->pszGetLogicalName());
    QBAddReferenceIE(&cl, kREC_SOURCE, 12);
    cl.AddInfo(CXError::EIT_LOGICALTABLENAME, m_pclDesc->pszGetLogicalName());
    cl.AddInfo(CXError::EIT_PATHFIC, pszGetNomFichier());
    if (pclAccess != nullptr) pclAccess->AddInfoToError(&cl);
    throw cl;
  }
  pcl->m_llNumero = n;
  if ((nOptions & kOPT_VERSION_SLOT) != 0) {
    pcl->SetVersion(nVersionSlot);
    pcl->SetTime(nTempsSlot);
  } else if ((nOptions & kOPT_GARDE_VERSION) == 0) {
    pcl->SetVersion(static_cast<u16>(nVersionSlot + 1));
    if ((nOptions & kOPT_GARDE_TEMPS) == 0) pcl->InitTime();
  }
  if (pnVersion != nullptr) *pnVersion = pcl->wGetVersion();
  if (pnTemps != nullptr) *pnTemps = pcl->dwGetTime();
  SetRecordOffset(pcl);
  STHeaderInfo::Compte(m_stInfo.llActifs);
  m_bInfoChangee = true;
  __xWriteHeaderInfo(pclAccess);
  s_PointEcriture(POINT_AJOUT_ZONE);
  RecAvecNumero(n, [&] {
    if (!__xbEnregistrementEnAttente(pcl)) __xWriteRecordWhole(pcl);
  });
  s_PointEcriture(POINT_AJOUT_ENREGISTREMENT);
  __xFlushSecurite(pclAccess);
}

bool CFileFic::__xbEnregistrementEnAttente(CRecordQB* pcl) {
  // A record in clear of the file's size, at the file's end (the stream
  // refuses any other place): kept with the group's records before it.
  return m_bAjoutsGroupes && pcl->bImageEnClair() && pcl->nGetSizeOnDisk() == m_nS &&
         xbAjouteEnAttente(pcl->m_oOffset, pcl->pbyGetImage(), m_nS);
}

void CFileFic::__xCheckRecordWithinLimit(i64 n) const {
  const i64 nLimite = m_bHuge ? kLIMITE_HUGE : kLIMITE_NORMALE;
  const i64 S = static_cast<i64>(m_nS);
  if (n >= 1 && (nLimite - m_oR1 < S || n - 1 > (nLimite - m_oR1 - S) / S))
    __xErreur(kREC_SOURCE, 8, kREC_ERR_LIMITE);
}

bool CFileFic::_xpclGrowFileAndGetRecord(CDataAccess* pclAccess, i64 n, CRecordQB* pcl, u64 nOptions,
                                         i64 llTaille, const u32* pnTemps) {
  // A place past the file's limit: refused before the file grows by a byte
  // (the gap before it would be written first).
  __xCheckRecordWithinLimit(n);
  const i64 oFin = _oRecordNumber2RecordOffset(n) + static_cast<i64>(m_nS);
  if (oFin <= llTaille) {
    __xReadRecord(pclAccess, n, pcl, nOptions & kOPT_LECTURE_TENUE);
    return false;
  }
  // Counted from the last whole record: a record cut short by a crash at the
  // end of the file is written over like the others.
  const i64 nEntiers = llTaille <= m_oR1 ? 0 : (llTaille - m_oR1) / static_cast<i64>(m_nS);
  _xCompleteFileWithDeletedRecord(pclAccess, n - 1 - nEntiers);
  pcl->SetFile(this, m_pclBuffer);
  pcl->m_llNumero = n;
  SetRecordOffset(pcl);
  pcl->SetVersion(1);
  if (pnTemps != nullptr)
    pcl->SetTime(*pnTemps);
  else
    pcl->InitTime();
  if (pcl->bIsDeleted()) {
    // The place joins the deleted chain once it is written: the head never
    // names a place the file does not hold.
    pcl->SetLink(m_stInfo.llTeteChaine);
    RecAvecNumero(n, [&] { __xWriteRecordWhole(pcl); });
    __xFlushSecurite(pclAccess);
    m_stInfo.llTeteChaine = n;
    STHeaderInfo::Compte(m_stInfo.llSupprimes);
    m_bInfoChangee = true;
    __xWriteHeaderInfo(pclAccess);
    return true;
  }
  // A record: the zone goes first, as for an add, with the automatic
  // identifier the record may have drawn, so that no record on disk holds
  // an identifier the zone could hand out again.
  STHeaderInfo::Compte(pcl->bIsCrossed() ? m_stInfo.llBarres : m_stInfo.llActifs);
  m_bInfoChangee = true;
  __xWriteHeaderInfo(pclAccess);
  RecAvecNumero(n, [&] { __xWriteRecordWhole(pcl); });
  __xFlushSecurite(pclAccess);
  return true;
}

void CFileFic::xModify(CDataAccess* pclAccess, CRecordQB* pclDisque, CRecordQB* pclNouveau) {
  const i64 n = pclDisque->m_llNumero;
  RecAvecNumero(n, [&] {
    if (pclDisque->bIsDeleted() && !pclDisque->bIsInTransaction()) _xExtractRecordFromDeletedRecordList(pclAccess, n);
    if (pclDisque->bIsCrossed()) {
      if (m_stInfo.llBarres > 0) --m_stInfo.llBarres;
      m_bInfoChangee = true;
    }
    if (!pclDisque->bIsActive()) {
      STHeaderInfo::Compte(m_stInfo.llActifs);
      m_bInfoChangee = true;
    }
    pclNouveau->SetAsActive();
    pclNouveau->m_llNumero = n;
    pclNouveau->m_oOffset = pclDisque->m_oOffset;
    pclNouveau->SetVersion(static_cast<u16>(pclDisque->wGetVersion() + 1));
    pclNouveau->InitTime();
    __xWriteRecordWhole(pclNouveau);
    __xFlushSecurite(pclAccess);
    __xWriteHeaderInfo(pclAccess);
  });
}

void CFileFic::xCross(CDataAccess* pclAccess, CRecordQB* pcl) {
  RecAvecNumero(pcl->m_llNumero, [&] {
    pcl->SetAsCrossed(true);
    __xWriteRecordHeaderNoVersion(pcl);
    __xFlushSecurite(pclAccess);
    STHeaderInfo::Compte(m_stInfo.llBarres);
    if (m_stInfo.llActifs > 0) --m_stInfo.llActifs;
    m_bInfoChangee = true;
    __xWriteHeaderInfo(pclAccess);
  });
}

void CFileFic::xUncross(CDataAccess* pclAccess, CRecordQB* pcl) {
  if (!pcl->bIsCrossed()) return;
  RecAvecNumero(pcl->m_llNumero, [&] {
    pcl->SetAsCrossed(false);
    __xWriteRecordHeaderNoVersion(pcl);
    __xFlushSecurite(pclAccess);
    if (m_stInfo.llBarres > 0) --m_stInfo.llBarres;
    STHeaderInfo::Compte(m_stInfo.llActifs);
    m_bInfoChangee = true;
    __xWriteHeaderInfo(pclAccess);
  });
}

void CFileFic::xDelete(CDataAccess* pclAccess, CRecordQB* pcl, bool /*bEntier*/) {
  RecAvecNumero(pcl->m_llNumero, [&] {
    if (pcl->bIsActive()) {
      if (m_stInfo.llActifs > 0) --m_stInfo.llActifs;
    } else if (pcl->bIsCrossed()) {
      if (m_stInfo.llBarres > 0) --m_stInfo.llBarres;
      pcl->SetAsCrossed(false);
    }
    CRecordQB clTravail(m_nS, static_cast<u32>(m_pclDesc->nGetNumItemPhysicallyInFic()));
    clTravail.CopyFrom(*pcl);
    clTravail.m_llNumero = pcl->m_llNumero;
    clTravail.m_oOffset = pcl->m_oOffset;
    // Inside a transaction the record joins the chain when its transaction
    // ends (xFreeTransactionRecord writes its link then): till then it keeps
    // its values, whose keys other writers must not take meanwhile.
    if (!pcl->bIsInTransaction()) clTravail.SetLink(m_stInfo.llTeteChaine);
    __xWriteRecordAsDeleted(&clTravail);
    s_PointEcriture(POINT_SUPPRESSION_ENREGISTREMENT);
    __xFlushSecurite(pclAccess);
    pcl->SetAsDeleted();
    if (!pcl->bIsInTransaction()) {
      STHeaderInfo::Compte(m_stInfo.llSupprimes);
      m_stInfo.llTeteChaine = pcl->m_llNumero;
    }
    m_bInfoChangee = true;
    __xWriteHeaderInfo(pclAccess);
    // Out of the header's counts now: the next duplicate checks find its
    // keys here without walking the file.
    if (pcl->bIsInTransaction()) m_setSupprimesTrs.insert(pcl->m_llNumero);
  });
}

void CFileFic::xFreeTransactionRecord(CDataAccess* pclAccess, CRecordQB* pcl) {
  pcl->UnsetAsInTransaction();
  if (pcl->bIsDeleted()) {
    pcl->SetLink(m_stInfo.llTeteChaine);
    __xWriteRecordAsDeleted(pcl);
    STHeaderInfo::Compte(m_stInfo.llSupprimes);
    m_stInfo.llTeteChaine = pcl->m_llNumero;
    m_bInfoChangee = true;
    __xWriteHeaderInfo(pclAccess);
    m_setSupprimesTrs.erase(pcl->m_llNumero);
    return;
  }
  // The record is held by the transaction until its mark is freed: the
  // mark's bit alone changes, stored into the mapping where it can be.
  __xWriteRecordHeaderNoVersion(pcl, true);
  __xFlushSecurite(pclAccess);
}

i64 CFileFic::xllRemetSupprimesHorsChaine(CDataAccess* pclAccess, i64 n, i64 nNombre) {
  const i64 nFichier = xllGetRecordCountInFile();
  const i64 nPremier = std::max<i64>(n, 1);
  const i64 nDernier = nNombre <= 0 || n > nFichier ? 0 : std::min<i64>(nFichier, n + (nNombre - 1));
  CRecordQB cl(m_nS, static_cast<u32>(m_pclDesc->nGetNumItemPhysicallyInFic()));
  std::set<i64> setHors;
  for (i64 k = nPremier; k <= nDernier; ++k) {
    RecAvecNumero(k, [&] { __xReadRecordHeader(&cl, _oRecordNumber2RecordOffset(k)); });
    if (cl.bIsDeleted() && !cl.bIsInTransaction()) setHors.insert(k);
  }
  // What the chain holds stays where it is.
  i64 nCour = setHors.empty() ? -1 : m_stInfo.llTeteChaine;
  for (i64 nPas = 0; nCour != -1 && !setHors.empty(); ++nPas) {
    if (nPas > nFichier || nCour < 1 || nCour > nFichier) __xErreurChaine();
    setHors.erase(nCour);
    nCour = _xoGetNextFreeRecNum(nCour, &cl);
  }
  // Each one as a deletion chains its record: the record with its link,
  // then the zone; a kill between leaves it out still, for the next call.
  for (const i64 k : setHors) {
    RecAvecNumero(k, [&] {
      __xReadRecordAsDeleted(&cl, _oRecordNumber2RecordOffset(k));
      cl.m_llNumero = k;
      cl.SetLink(m_stInfo.llTeteChaine);
      __xWriteRecordAsDeleted(&cl);
      __xFlushSecurite(pclAccess);
      STHeaderInfo::Compte(m_stInfo.llSupprimes);
      m_stInfo.llTeteChaine = k;
      m_bInfoChangee = true;
      __xWriteHeaderInfo(pclAccess);
    });
  }
  return static_cast<i64>(setHors.size());
}

CFileFic::eMARQUE_TENUE CFileFic::xeFreeHeldTransactionMark(CDataAccess* pclAccess, i64 n, CRecordQB* pcl) {
  if (n < 1) return MARQUE_AUTRE;
  pcl->SetFile(this, m_pclBuffer);
  const u32 nEntete = pcl->nGetFirstCodedByte();
  u8 ab[64];
  if (!pcl->bImageEnClair() || pcl->nGetSizeOnDisk() != m_nS || nEntete == 0 || nEntete > sizeof(ab))
    return MARQUE_AUTRE;
  const i64 o = _oRecordNumber2RecordOffset(n);
  if (!bLitProjetee(o, ab, nEntete)) return MARQUE_AUTRE;
  // A header of zeros is a place never written: the general road raises
  // its damage. A deleted record joins the chain there.
  bool bZeros = true;
  for (u32 i = 0; i < nEntete && bZeros; ++i) bZeros = ab[i] == 0;
  const u8 byDrapeaux = ab[0];
  if (bZeros || (byDrapeaux & CRecordQB::kFLAG_SUPPRIME) != 0) return MARQUE_AUTRE;
  if ((byDrapeaux & CRecordQB::kFLAG_TRANSACTION) == 0 || bRecordHeldByAnother(pclAccess, n)) return MARQUE_ABSENTE;
  // The header as xFreeTransactionRecord writes it: the mark's bit alone
  // changes, the one byte stored into the mapping, else the header written.
  const u8 byLibre = static_cast<u8>(byDrapeaux & ~CRecordQB::kFLAG_TRANSACTION);
  s_PointEcriture(POINT_AVANT_ENREGISTREMENT);
  if (!bStocke1Projetee(o, byLibre)) {
    std::memcpy(pcl->pbyGetImage(), ab, nEntete);
    pcl->pbyGetImage()[0] = byLibre;
    pcl->m_oOffset = o;
    pcl->m_llNumero = n;
    __xReessaie([&] { pcl->xWriteHeader(); }, QBGetHNbEssais(), o, m_nS);
  }
  __xFlushSecurite(pclAccess);
  return MARQUE_LIBEREE;
}

// ---- record locks -------------------------------------------------------------------------

void CFileFic::xPrepareForReading(CDataAccess* pclAccess, i64 n) {
  RecAvecNumero(n, [&] {
    m_clLocks.xLockZone(RecContexte(pclAccess), _oRecordNumber2RecordOffset(n), m_nS, CLocksE::LT_PARTAGE, 0);
  });
}

void CFileFic::xEndReading(CDataAccess* pclAccess, i64 n) {
  m_clLocks.xUnlockZone(RecContexte(pclAccess), _oRecordNumber2RecordOffset(n), m_nS, CLocksE::LT_PARTAGE);
}

void CFileFic::xPrepareForModifying(CDataAccess* pclAccess, i64 n, int eDemande) {
  const unsigned int nCtx = RecContexte(pclAccess);
  __xLockAndReadHeader(pclAccess, nCtx, CLocksE::LT_DIRECT);
  try {
    RecAvecNumero(n, [&] {
      const i64 o = _oRecordNumber2RecordOffset(n);
      // The lock of the change replaces the context's own on the record:
      // the end gives that one back.
      const int eUser = m_clLocks.eGetLockTypeOnZone(nCtx, nullptr, o, m_nS, CLocksE::GETLOCK_USER);
      const bool bUser = eUser == CLocksE::LT_W || eUser == CLocksE::LT_RW;
      if (bUser) m_tabVerrousAvantChangement.push_back(STVerrouAvantChangement{nCtx, n, eUser});
      try {
        if (eDemande > CLocksE::LT_NONE)
          m_clLocks.xeUserLockZone(pclAccess, nCtx, o, m_nS, CLocksE::LT_RW, 0);
        else
          m_clLocks.xLockZone(nCtx, o, m_nS, CLocksE::LT_EXCLUSIF, 0);
      } catch (...) {
        if (bUser) m_tabVerrousAvantChangement.pop_back();
        throw;
      }
    });
  } catch (...) {
    __xUnlockHeader(pclAccess, nCtx, CLocksE::LT_DIRECT);
    throw;
  }
}

void CFileFic::xEndModifying(CDataAccess* pclAccess, i64 n, int eDemande, int eAvant, int eGarde) {
  __xFinEcriture(pclAccess, n, eDemande, eAvant, eGarde, true);
}

void CFileFic::xEndDeleting(CDataAccess* pclAccess, i64 n, int eDemande, int eAvant, int eGarde) {
  __xFinEcriture(pclAccess, n, eDemande, eAvant, eGarde, false);
}

void CFileFic::__xFinEcriture(CDataAccess* pclAccess, i64 n, int eDemande, int eAvant, int eGarde,
                              bool bReprendW) {
  const unsigned int nCtx = RecContexte(pclAccess);
  const i64 o = _oRecordNumber2RecordOffset(n);
  int eUser = CLocksE::LT_AUCUN;
  for (auto it = m_tabVerrousAvantChangement.rbegin(); it != m_tabVerrousAvantChangement.rend(); ++it) {
    if (it->nCtx != nCtx || it->n != n) continue;
    eUser = it->eUser;
    m_tabVerrousAvantChangement.erase(std::next(it).base());
    break;
  }
  if (eDemande < CLocksE::LT_W && eGarde == 0 && eAvant != CLocksE::LT_W && eAvant != CLocksE::LT_RW &&
      m_nVerrousEcriture == 1 && m_nVerrousLecture == 0) {
    // The record's lock and the header zone's go together, as the header
    // lock's last release gives it back.
    m_nVerrousEcriture = 0;
    __TailleStable(false);
    m_clLocks.xUnlockZoneThenFileZoneW(pclAccess, nCtx, o, m_nS);
    return;
  }
  try {
    if (eDemande < CLocksE::LT_W && eGarde == 0) {
      if (eAvant != CLocksE::LT_W && eAvant != CLocksE::LT_RW)
        m_clLocks.xUnlockZone(nCtx, o, m_nS, CLocksE::LT_EXCLUSIF);
      else if (eUser != CLocksE::LT_AUCUN)
        m_clLocks.xeUserLockZone(pclAccess, nCtx, o, m_nS, eUser, 0);
      else
        m_clLocks.xUserUnlockZone(nCtx, o, m_nS, CLocksE::DELETE_USER);
    } else if ((bReprendW && eDemande == CLocksE::LT_W) || eGarde != 0) {
      // Without a kind asked, the context's own lock is kept beside the
      // transaction's.
      const int eType = eDemande >= CLocksE::LT_W || eUser == CLocksE::LT_AUCUN ? eDemande : eUser;
      m_clLocks.xeUserLockZone(pclAccess, nCtx, o, m_nS, eType, eGarde);
    }
  } catch (...) {
    __xUnlockHeader(pclAccess, nCtx, CLocksE::LT_DIRECT);
    throw;
  }
  __xUnlockHeader(pclAccess, nCtx, CLocksE::LT_DIRECT);
}

int CFileFic::xeLockRecord(CDataAccess* pclAccess, i64 n, int eType, int eTrsType, bool bNouveau) {
  int nAvant = CLocksE::LT_NONE;
  RecAvecNumero(n, [&] {
    nAvant = m_clLocks.xeUserLockZone(pclAccess, RecContexte(pclAccess), _oRecordNumber2RecordOffset(n), m_nS, eType,
                                      eTrsType, bNouveau);
  });
  return nAvant;
}

void CFileFic::xUnlockRecord(CDataAccess* pclAccess, i64 n, int nMode) {
  RecAvecNumero(n, [&] {
    m_clLocks.xUserUnlockZone(RecContexte(pclAccess), _oRecordNumber2RecordOffset(n), m_nS, nMode);
  });
}

void CFileFic::xUnlockRecordsTRS(CDataAccess* pclAccess, i64 n, i64 nNombre) {
  if (nNombre <= 0) return;
  RecAvecNumero(n, [&] {
    m_clLocks.xUserUnlockZonesTRS(RecContexte(pclAccess), _oRecordNumber2RecordOffset(n), m_nS, nNombre);
  });
}

int CFileFic::eGetLockTypeOnRecord(CDataAccess* pclAccess, i64 n, int nMode) const {
  return m_clLocks.eGetLockTypeOnZone(RecContexte(pclAccess), nullptr, _oRecordNumber2RecordOffset(n), m_nS, nMode);
}

// ---- transactions left and crossed-out records ---------------------------------------------

void CFileFic::xFreeAllTransactionRecord(CDataAccess* pclAccess) {
  const unsigned int nCtx = RecContexte(pclAccess);
  CRecordQB cl(m_nS, static_cast<u32>(m_pclDesc->nGetNumItemPhysicallyInFic()));
  for (i64 n = xllGetRecordCountInFile(); n >= 1; --n) {
    const i64 o = _oRecordNumber2RecordOffset(n);
    bool bEnCours = false;
    for (int nPassage = 0;; ++nPassage) {
      try {
        __xReadRecordHeader(&cl, o);
      } catch (const CXError&) {
        bEnCours = true;
        break;
      }
      if (!cl.bIsInTransaction() || __bRecordInTransactionByTableAccess(pclAccess, n)) {
        bEnCours = true;
        break;
      }
      // Held by a live transaction of another context or process.
      if (m_clLocks.bZoneLockedTRS(nCtx, o, m_nS)) {
        bEnCours = true;
        break;
      }
      if (nPassage >= 2) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (bEnCours) continue;
    RecAvecNumero(n, [&] {
      __xReadRecordAsDeleted(&cl, o);
      cl.UnsetAsInTransaction();
      if (!cl.bIsDeleted()) {
        __xWriteRecordHeaderNoVersion(&cl);
        return;
      }
      __xLockAndReadHeader(pclAccess, nCtx, CLocksE::LT_DIRECT);
      try {
        cl.SetLink(m_stInfo.llTeteChaine);
        __xWriteRecordAsDeleted(&cl);
        STHeaderInfo::Compte(m_stInfo.llSupprimes);
        m_stInfo.llTeteChaine = n;
        m_bInfoChangee = true;
        __xWriteHeaderInfo(pclAccess);
      } catch (...) {
        __xUnlockHeader(pclAccess, nCtx, CLocksE::LT_DIRECT);
        throw;
      }
      __xUnlockHeader(pclAccess, nCtx, CLocksE::LT_DIRECT);
    });
  }
  // The deleted places a kill left out of the chain (between such a
  // place's record and the zone, as inside the loop above) go back too.
  __xLockAndReadHeader(pclAccess, nCtx, CLocksE::LT_DIRECT);
  try {
    (void)xllRemetSupprimesHorsChaine(pclAccess, 1, xllGetRecordCountInFile());
  } catch (...) {
    __xUnlockHeader(pclAccess, nCtx, CLocksE::LT_DIRECT);
    throw;
  }
  __xUnlockHeader(pclAccess, nCtx, CLocksE::LT_DIRECT);
  xFlush();
}

void CFileFic::xFreeAllCrossedRecord(CDataAccess* pclAccess) {
  const i64 nTotal = m_stInfo.llTotal();
  const i64 nFichier = xllGetRecordCountInFile();
  CRecordQB cl(m_nS, static_cast<u32>(m_pclDesc->nGetNumItemPhysicallyInFic()));
  for (i64 n = 1; n <= nTotal && n <= nFichier && m_stInfo.llBarres > 0; ++n) {
    __xReadRecordHeader(&cl, _oRecordNumber2RecordOffset(n));
    if (!cl.bIsCrossed()) continue;
    RecAvecNumero(n, [&] {
      const u8 byFlags = cl.byGetFlags();
      const u16 nVersion = cl.wGetVersion();
      const u32 nTemps = cl.dwGetTime();
      cl.InitFresh();
      cl.SetFlags(byFlags);
      cl.SetVersion(nVersion);
      cl.SetTime(nTemps);
      cl.m_llNumero = n;
      SetRecordOffset(&cl);
      cl.SetLink(m_stInfo.llTeteChaine);
      __xWriteRecordAsDeleted(&cl);
      STHeaderInfo::Compte(m_stInfo.llSupprimes);
      --m_stInfo.llBarres;
      m_stInfo.llTeteChaine = n;
      m_bInfoChangee = true;
      if (pclAccess != nullptr && pclAccess->vnGetSecurityStatus() >= CDataAccess::kSECURITE_FLUSH)
        __xWriteHeaderInfo(pclAccess);
    });
  }
  m_bInfoChangee = true;
  __xWriteHeaderInfo(pclAccess);
}

void CFileFic::xReplaceRecord(CDataAccess* pclAccess, CRecordQB* pclDisque, CRecordQB* pclNouveau) {
  const i64 n = pclNouveau->m_llNumero;
  CRecordQB clDisque(m_nS, static_cast<u32>(m_pclDesc->nGetNumItemPhysicallyInFic()));
  if (pclDisque == nullptr) {
    const i64 llTaille = xoGetSize();
    if (_oRecordNumber2RecordOffset(n) + static_cast<i64>(m_nS) > llTaille) {
      _xpclGrowFileAndGetRecord(pclAccess, n, pclNouveau, 0, llTaille, nullptr);
      return;
    }
    // The record is there: the image put back replaces it, read apart so
    // that the new image is not overwritten by the read.
    __xReadRecord(pclAccess, n, &clDisque, kOPT_SANS_ATTENTE_TRS);
    clDisque.m_llNumero = n;
    pclDisque = &clDisque;
  }
  RecAvecNumero(n, [&] {
    pclNouveau->m_oOffset = pclDisque->m_oOffset;
    pclNouveau->m_llNumero = pclDisque->m_llNumero;
    const bool bDisqueChaine = pclDisque->bIsDeleted() && !pclDisque->bIsInTransaction();
    if (pclNouveau->bIsActive() && !pclDisque->bIsActive()) {
      if (bDisqueChaine)
        _xExtractRecordFromDeletedRecordList(pclAccess, n);
      else if (pclDisque->bIsCrossed() && m_stInfo.llBarres > 0)
        --m_stInfo.llBarres;
      STHeaderInfo::Compte(m_stInfo.llActifs);
    } else if (pclNouveau->bIsDeleted() && !pclDisque->bIsDeleted()) {
      if (pclDisque->bIsActive()) {
        if (m_stInfo.llActifs > 0) --m_stInfo.llActifs;
      } else if (m_stInfo.llBarres > 0) {
        --m_stInfo.llBarres;
      }
      pclNouveau->SetLink(m_stInfo.llTeteChaine);
      m_stInfo.llTeteChaine = n;
      STHeaderInfo::Compte(m_stInfo.llSupprimes);
    } else if (pclNouveau->bIsCrossed() && !pclDisque->bIsCrossed()) {
      if (pclDisque->bIsActive()) {
        if (m_stInfo.llActifs > 0) --m_stInfo.llActifs;
      } else if (bDisqueChaine) {
        _xExtractRecordFromDeletedRecordList(pclAccess, n);
      }
      STHeaderInfo::Compte(m_stInfo.llBarres);
    }
    m_bInfoChangee = true;
    __xWriteRecordWhole(pclNouveau);
    __xFlushSecurite(pclAccess);
    __xWriteHeaderInfo(pclAccess);
  });
}

CRecordQB* CFileFic::xpclGetRecord(CDataAccess* pclAccess, i64 n, int nMode, bool* pbGrown, const CItem* pclIdAuto,
                                   CRecordQB* pcl, u64 nOptions, i64 llTaille, const u32* pnTemps) {
  if (pbGrown != nullptr) *pbGrown = false;
  if (nMode != 0) return __xReadRecord(pclAccess, n, pcl, nOptions);
  CRecordQB* pclEnr = pcl != nullptr ? pcl : xpclCreateDefaultRecord();
  try {
    // A place grown for a record the caller writes after (a modification
    // past the end) is a deleted one until then: a process killed in
    // between leaves a place of the deleted chain, never an active record
    // that nobody wrote.
    if (pcl == nullptr) pclEnr->SetAsDeleted();
    const i64 oFin = _oRecordNumber2RecordOffset(n) + static_cast<i64>(m_nS);
    if (oFin > llTaille) __xCheckRecordWithinLimit(n);  // before an identifier is drawn
    if (oFin > llTaille && pclIdAuto != nullptr) __xHModifeHEcrit_SetIdAuto(pclIdAuto, pclEnr, nOptions);
    const bool b = _xpclGrowFileAndGetRecord(pclAccess, n, pclEnr, nOptions, llTaille, pnTemps);
    if (pbGrown != nullptr) *pbGrown = b;
  } catch (...) {
    if (pcl == nullptr) pclEnr->dwRelease();
    throw;
  }
  return pclEnr;
}

bool CFileFic::xbIsActiveRecord(i64 n, CRecordQB* pcl) { return xeGetRecordState(n, pcl) == CRecordQB::ETAT_ACTIF; }

bool CFileFic::xbIsActiveRecordAndNotInTransaction(CRecordQB* pcl, i64 n) {
  CRecordQB clTemp(m_nS, static_cast<u32>(m_pclDesc->nGetNumItemPhysicallyInFic()));
  CRecordQB* p = pcl != nullptr ? pcl : &clTemp;
  return xeGetRecordState(n, p) == CRecordQB::ETAT_ACTIF && !p->bIsInTransaction();
}

bool CFileFic::__xbGetActiveRecNumNotInTransaction(CRecordQB* pcl, i64* pn) {
  const i64 nMax = xllGetRecordCountInFile();
  for (i64 n = *pn < nMax ? *pn : nMax; n >= 1; --n) {
    if (xbIsActiveRecordAndNotInTransaction(pcl, n)) {
      *pn = n;
      return true;
    }
  }
  return false;
}

void CFileFic::xHRecordInfo(i64 n, u16* pnVersion, u32* pnTemps, u8* pnFlags, int nMode) {
  if (pnVersion == nullptr && pnTemps == nullptr) return;
  xValidRecordNumber(n);
  CRecordQB cl(m_nS, static_cast<u32>(m_pclDesc->nGetNumItemPhysicallyInFic()));
  __xReadRecordHeader(&cl, _oRecordNumber2RecordOffset(n));
  const u16 nVersion = cl.wGetVersion();
  const u32 nTemps = cl.dwGetTime();
  const u8 nFlags = cl.byGetFlags();
  if (nMode > 0) {
    if (pnVersion != nullptr) cl.SetVersion(*pnVersion);
    if (pnTemps != nullptr) cl.SetTime(*pnTemps);
    RecAvecNumero(n, [&] { __xWriteRecordHeaderNoVersion(&cl); });
  }
  if (nMode == 0 || nMode == 2) {
    if (pnVersion != nullptr) *pnVersion = nVersion;
    if (pnTemps != nullptr) *pnTemps = nTemps;
    if (pnFlags != nullptr) *pnFlags = nFlags;
  }
}

// ---- automatic identifiers of records ------------------------------------------------------

void CFileFic::__xSetIdAuto(const CItem* pclItem, CRecordQB* pcl) {
  const bool b8 = pclItem->m_nTypeAnalyse == CItem::kANALYSE_IDAUTO_8;
  const i64 n = xllGetNextIdAuto(b8 ? INT64_MAX : INT32_MAX);
  if (b8) {
    std::memcpy((*pcl)[pclItem->m_nOffset], &n, 8);
  } else {
    const i32 n32 = static_cast<i32>(n);
    std::memcpy((*pcl)[pclItem->m_nOffset], &n32, 4);
  }
}

void CFileFic::SetMaxIdAuto(const CItem* pclItem, CRecordQB* pcl) {
  i64 n;
  if (pclItem->m_nTypeAnalyse == CItem::kANALYSE_IDAUTO_8) {
    std::memcpy(&n, (*pcl)[pclItem->m_nOffset], 8);
  } else {
    i32 n32;
    std::memcpy(&n32, (*pcl)[pclItem->m_nOffset], 4);
    n = n32;
  }
  if (n > m_stInfo.llMaxIdAuto) {
    m_stInfo.llMaxIdAuto = n;
    m_bInfoChangee = true;
  }
}

void CFileFic::__xHModifeHEcrit_SetIdAuto(const CItem* pclItem, CRecordQB* pcl, u64 nOptions) {
  if ((nOptions & (kOPT_ID_GARDE | kOPT_ID_AUCUN)) == 0 || (nOptions & kOPT_ID_FORCE) != 0)
    __xSetIdAuto(pclItem, pcl);
  else if ((nOptions & kOPT_ID_GARDE) != 0)
    SetMaxIdAuto(pclItem, pcl);
}

}  // namespace vj
