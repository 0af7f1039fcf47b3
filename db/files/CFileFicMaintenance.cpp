// The operations of a data file as a whole: recount and repair, compaction,
// the rewrite of the whole header, the upgrade helpers and the record
// preload. The table kind calls them under the table's critical section.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/files/CFileFic.h"
#include "db/files/CFileMmo.h"
#include "db/manager/CQBManager.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/table/CNoteEntete.h"
#include "db/table/CTable.h"
#include "db/table/CUpgrade.h"
#include "include/IGaugeControl.h"
#include "util/any/CAny.h"
#include "util/files/CDiskFileCache.h"
#include "util/files/CDiskFileNoms.h"
#include "util/files/CXException_EOF.h"
#include "util/files/ErreurFichier.h"
#include "util/platform/CVJThread.h"
#include "util/platform/WinGuid.h"
#include "util/platform/WinThread.h"

namespace vj {

namespace {

constexpr unsigned int kMNT_SOURCE = 16;  // internal references 16.<point>
constexpr unsigned int kMNT_ERR_CHARSET = 70409;
constexpr unsigned int kMNT_ERR_OUVERT_AILLEURS = 71310;  // the file is open in another process
constexpr u32 kMNT_TRANCHE = 65536;
constexpr int kMNT_PRIORITE_PRELOAD = -15;

// Adds the record number (information 12) to an error passing by.
template <typename F>
void MntAvecNumero(i64 n, F&& f) {
  try {
    f();
  } catch (CXError& cl) {
    if (!cl.bHasInfo(CXError::EIT_RECNUM)) cl.AddInfo(CXError::EIT_RECNUM, &n);
    throw;
  }
}

// A gauge that moves by a share in a fixed number of increases.
class CMntJauge {
 public:
  CMntJauge(IGaugeControl* pi, double dPas, double dSeuilPas, int nMax)
      : m_pi(pi), m_dSeuilPas(dSeuilPas), m_dSeuil(dSeuilPas), m_nMax(nMax) {
    if (m_pi != nullptr) m_pi->SetStep(dPas);
  }
  // One increase each time the count reaches the threshold.
  bool bAvance(double dCompte) {
    if (m_pi == nullptr || m_nFaits >= m_nMax || static_cast<i64>(m_dSeuil) > dCompte) return false;
    m_pi->Increase();
    m_dSeuil += m_dSeuilPas;
    ++m_nFaits;
    return true;
  }
  void Termine() {
    if (m_pi == nullptr) return;
    for (; m_nFaits < m_nMax; ++m_nFaits) m_pi->Increase();
  }

 private:
  IGaugeControl* m_pi;
  double m_dSeuilPas;
  double m_dSeuil;
  int m_nMax;
  int m_nFaits = 0;
};

}  // namespace

// ---- recount ------------------------------------------------------------------------------

bool CFileFic::__xbReadAndCorrectRecord(CRecordQB* pcl, i64 o, i64* pllTete, bool bGarde, bool bRepare) {
  pcl->SetFile(this, m_pclBuffer);
  pcl->m_oOffset = o;
  SetRecordNumber(pcl);
  u32 nLu = 0;
  __xReessaie([&] { pcl->xRead(&nLu); }, QBGetHNbEssais(), o, m_nS);
  // A record cut short at the end of the file is damaged, taken off like
  // the invalid ones there; one inside the file means the file shrank.
  if (nLu < m_nS) {
    if (!bGarde) return false;
    throw CXException_EOF(&gstMyModuleInfo7);
  }
  const bool bJamaisEcrit = pcl->bJamaisEcrit();
  if (!m_pclDesc->bGetNullSupported()) pcl->SetAllPresent();
  bool bChange = false;
  if (bJamaisEcrit) {
    // A place never written: no record, cut off at the end of the file, a
    // blank deleted record inside it.
    if (!bGarde) return false;
    std::memset(pcl->pbyGetImage(), 0, pcl->nGetFirstCodedByte());
    pcl->SetAsDeleted();
    pcl->InitTime();
    bChange = true;
  } else if (!pcl->bValidHeader()) {
    if (bRepare) {
      pcl->UnsetAsInTransaction();
      bChange = true;
    } else if (!bGarde) {
      return false;
    } else {
      // A blank deleted record: header and bitmap zero but for the flag.
      std::memset(pcl->pbyGetImage(), 0, pcl->nGetFirstCodedByte());
      pcl->SetAsDeleted();
      bChange = true;
    }
  }
  if (pcl->bIsDeleted() && pcl->bIsCrossed()) {
    pcl->SetFlags(static_cast<u8>(pcl->byGetFlags() & ~CRecordQB::kFLAG_SUPPRIME));
    bChange = true;
  }
  if ((pcl->bIsDeleted() || pcl->bIsCrossed()) && pcl->bIsIndexed()) {
    pcl->UnsetAsIndexed();
    bChange = true;
  }
  if (pcl->bIsDeleted() && !pcl->bIsInTransaction()) {
    pcl->SetLink(*pllTete);
    *pllTete = pcl->m_llNumero;
    pcl->SetAsCrossed(false);
    __xWriteRecordWhole(pcl);
  } else if (bChange) {
    __xWriteRecordHeaderNoVersion(pcl);
  }
  return true;
}

void CFileFic::xUpdateFile(CDataAccess* pclAccess, CRecordQB* pclTravail, IGaugeControl* piJauge, u32* pnOptions,
                           CFileMmo* pclMmo, double dPart, IMemosDeTable* piMemos) {
  const bool bBlanc = (*pnOptions & kMAJ_BLANC) != 0;
  const bool bMemos = (*pnOptions & kMAJ_MEMOS) != 0 && pclMmo != nullptr && pclMmo->bIsOpen();
  if (bMemos) pclMmo->xUpdateFreeBlockList(pclAccess);
  // The walk goes from the end: a read-ahead stream fills backwards.
  if ((*pnOptions & kMAJ_LECTURE_ARRIERE) != 0) {
    auto* pclCache = dynamic_cast<CDiskFileCache*>(_piGetStream());
    if (pclCache != nullptr) pclCache->m_bForward = 0;
  }
  i64 nTaille = xoGetSize();
  const i64 S = static_cast<i64>(m_nS);
  if (nTaille > m_oR1 && (nTaille - m_oR1) % S != 0) {
    nTaille -= (nTaille - m_oR1) % S;
    xSetSize(nTaille, IXStream::GROW_TAILLE);
  }
  i64 nFin = nTaille;
  const i64 nRecords = nFin > m_oR1 ? (nFin - m_oR1) / S : 0;
  CMntJauge clJauge(piJauge, dPart / 100, static_cast<double>(nRecords) / 100, 100);
  m_stInfo.llActifs = m_stInfo.llSupprimes = m_stInfo.llBarres = 0;
  m_stInfo.llTeteChaine = -1;
  bool bGarde = false;
  i64 nTour = 0;
  for (i64 o = nFin - S; o >= m_oR1; o -= S) {
    ++nTour;
    clJauge.bAvance(static_cast<double>(nTour));
    const i64 n = _llRecordOffset2RecordNumber(o);
    bool bValide = true;
    MntAvecNumero(n, [&] { bValide = __xbReadAndCorrectRecord(pclTravail, o, &m_stInfo.llTeteChaine, bGarde, !bBlanc); });
    if (!bValide) {
      nFin -= S;
      continue;
    }
    if (pclTravail->bIsInTransaction()) *pnOptions &= ~kMAJ_COMPACTE;
    // A zone that lost the highest identifier given (an emptying whose
    // cut of the file did not reach the disk) never hands out one that a
    // record holds.
    m_stInfo.llMaxIdAuto = std::max(m_stInfo.llMaxIdAuto, __llIdentifiantDe(*pclTravail));
    switch (pclTravail->eGetState()) {
      case CRecordQB::ETAT_ACTIF: STHeaderInfo::Compte(m_stInfo.llActifs); break;
      case CRecordQB::ETAT_BARRE: STHeaderInfo::Compte(m_stInfo.llBarres); break;
      default:
        // A record deleted inside a transaction is in no count, as it is in
        // no chain, until its mark is freed (which counts it), as the writes
        // count it.
        if (!pclTravail->bIsInTransaction()) STHeaderInfo::Compte(m_stInfo.llSupprimes);
        break;
    }
    if (bMemos && piMemos != nullptr && !pclTravail->bIsDeleted())
      MntAvecNumero(n, [&] { piMemos->xCheckAndUpdateMemo(pclAccess, pclTravail, pclMmo, n); });
    bGarde = true;
  }
  if (nFin != nTaille) xSetSize(nFin, IXStream::GROW_TAILLE);
  clJauge.Termine();
  m_bInfoChangee = true;
  __xWriteHeaderInfo(nullptr);
  xFlush();
  m_bComptesHorsFichier = false;
}

// ---- compaction ---------------------------------------------------------------------------

bool CFileFic::__xbGetFreeRecNum(CRecordQB* pclTravail, i64 m, i64* pp, i64* pD, i64* pC, i64* pTete,
                                 bool* pbChaine) {
  if (*pC != 0 || !*pbChaine) {
    for (;;) {
      ++*pp;
      if (*pp >= m) return false;
      const int e = xeGetRecordState(*pp, pclTravail);
      if (e == CRecordQB::ETAT_ACTIF) continue;
      if (e == CRecordQB::ETAT_SUPPRIME) {
        --*pD;
        *pbChaine = false;
      } else {
        --*pC;
      }
      return true;
    }
  }
  if (*pTete == -1) return false;
  // A chain longer than the file loops; a link past the file is damage too.
  const i64 nNombre = xllGetRecordCountInFile();
  for (i64 nPas = 0; *pTete >= m; ++nPas) {
    if (nPas > nNombre || *pTete > nNombre) __xErreurChaine();
    __xReadRecordAsDeleted(pclTravail, _oRecordNumber2RecordOffset(*pTete));
    *pTete = pclTravail->llGetLink();
    --*pD;
    if (*pTete == -1) return false;
  }
  // A link that names no record would make the place before record 1 (the
  // default record) a hole for a record moved there.
  if (*pTete < 1) __xErreurChaine();
  const i64 f = *pTete;
  __xReadRecordAsDeleted(pclTravail, _oRecordNumber2RecordOffset(f));
  *pTete = pclTravail->llGetLink();
  *pp = f;
  return true;
}

void CFileFic::__xMoveActiveRecord(CDataAccess* pclAccess, CRecordQB* pclTravail, i64 nVers, i64 nDe) {
  __xReadRecord(pclAccess, nDe, pclTravail, kOPT_SANS_ATTENTE_TRS);
  const u8 byFlags = pclTravail->byGetFlags();
  pclTravail->m_llNumero = nVers;
  SetRecordOffset(pclTravail);
  __xWriteRecordWhole(pclTravail);
  __xFlushSecurite(pclAccess);
  pclTravail->UnsetAsIndexed();
  pclTravail->m_llNumero = nDe;
  SetRecordOffset(pclTravail);
  try {
    __xWriteRecordAsDeleted(pclTravail);
  } catch (...) {
    // The copy is withdrawn so that the record never exists twice.
    pclTravail->m_llNumero = nVers;
    SetRecordOffset(pclTravail);
    __xWriteRecordAsDeleted(pclTravail);
    __xFlushSecurite(pclAccess);
    throw;
  }
  try {
    __xFlushSecurite(pclAccess);
  } catch (const CXError&) {
    // The copy is on disk; the source lies in the part that is cut off.
  }
  pclTravail->m_llNumero = nVers;
  SetRecordOffset(pclTravail);
  pclTravail->SetFlags(byFlags);
}

void CFileFic::xCompact(CDataAccess* pclAccess, CRecordQB* pclTravail, IGaugeControl* piJauge, u32 nOptions,
                        CFileMmo* pclMmo, double dPart, IMemosDeTable* piMemos) {
  const bool bMemos = pclMmo != nullptr && pclMmo->bIsOpen();
  xUpdateFile(pclAccess, pclTravail, piJauge, &nOptions, pclMmo, dPart / 2, piMemos);
  if ((nOptions & kMAJ_COMPACTE) == 0) return;
  const i64 A = m_stInfo.llActifs;
  i64 D = m_stInfo.llSupprimes;
  i64 C = m_stInfo.llBarres;
  i64 nTete = m_stInfo.llTeteChaine;
  const i64 H = D + C;
  bool bChaine = H <= A;
  i64 p = 0;
  i64 t = A + H;
  i64 nReste = A;
  CMntJauge clJauge(piJauge, dPart / 200, static_cast<double>(H) / 100, 100);
  while ((D != 0 || C != 0) && nReste > 0) {
    i64 m = t;
    for (; m >= 1; --m) {
      __xReadRecordHeader(pclTravail, _oRecordNumber2RecordOffset(m));
      if (pclTravail->bIsActive() && !pclTravail->bIsInTransaction()) break;
    }
    if (m < 1) break;
    if (!__xbGetFreeRecNum(pclTravail, m, &p, &D, &C, &nTete, &bChaine)) break;
    const i64 f = p;
    __xMoveActiveRecord(pclAccess, pclTravail, f, m);
    if (bMemos && piMemos != nullptr) piMemos->xSetMemoRecNum(pclAccess, pclTravail, pclMmo, f);
    if (piJauge != nullptr && clJauge.bAvance(static_cast<double>(H - D - C)) && piJauge->nGetMax() != 0)
      xSetReindexationInProgress(static_cast<int>(piJauge->dGetCurrentValue() / piJauge->nGetMax() * 100));
    --nReste;
    t = m - 1;
  }
  m_stInfo.llSupprimes = 0;
  m_stInfo.llBarres = 0;
  m_stInfo.llTeteChaine = -1;
  m_bInfoChangee = true;
  __xWriteHeaderInfo(nullptr);
  xSetSize(m_oR1 + A * static_cast<i64>(m_nS), IXStream::GROW_TAILLE);
  if (piJauge != nullptr) {
    piJauge->Move(piJauge->nGetMax());
    xSetReindexationInProgress(100);
  }
}

bool CFileFic::xbGetActiveRecord(CDataAccess* pclAccess, CRecordQB* pclTravail, i64 n, i64* pnTrouve, i64* pnDernier,
                                 bool* pbDeplace) {
  *pbDeplace = false;
  __xReadRecordHeader(pclTravail, _oRecordNumber2RecordOffset(n));
  if (pclTravail->bIsActive() && !pclTravail->bIsInTransaction()) {
    __xReadRecord(pclAccess, n, pclTravail, kOPT_SANS_ATTENTE_TRS);
    *pnTrouve = n;
    return true;
  }
  for (; *pnDernier > n; --*pnDernier) {
    __xReadRecordHeader(pclTravail, _oRecordNumber2RecordOffset(*pnDernier));
    if (pclTravail->bIsActive() && !pclTravail->bIsInTransaction()) break;
  }
  if (*pnDernier <= n) return false;
  *pbDeplace = true;
  *pnTrouve = *pnDernier;
  *pnDernier = *pnTrouve - 1;
  __xMoveActiveRecord(pclAccess, pclTravail, n, *pnTrouve);
  return true;
}

void CFileFic::xEndCompact(i64 n) {
  m_stInfo.llSupprimes = 0;
  m_stInfo.llBarres = 0;
  m_stInfo.llTeteChaine = -1;
  m_bInfoChangee = true;
  __xWriteHeaderInfo(nullptr);
  xSetSize(m_oR1 + (n - 1) * static_cast<i64>(m_nS), IXStream::GROW_TAILLE);
}

// ---- header rewrite -----------------------------------------------------------------------

void CFileFic::__xTranslateRecords(i64 nNouveau, i64 nAncien) {
  i64 e = xoGetSize();
  if (e <= nAncien) return;
  const u32 nTampon = static_cast<u32>(e - nAncien < kMNT_TRANCHE ? e - nAncien : kMNT_TRANCHE);
  std::vector<u8> tab(nTampon);
  while (e > nAncien) {
    const i64 nDebut = e - nTampon < nAncien ? nAncien : e - nTampon;
    const u32 n = static_cast<u32>(e - nDebut);
    u32 nLu = 0;
    xRead(nDebut, tab.data(), n, &nLu);
    xWrite(nDebut + (nNouveau - nAncien), tab.data(), nLu, nullptr);
    if (PFN_PointDeplacement pfn = ms_pfnPointDeplacement.load()) pfn(nDebut);
    e = nDebut;
  }
}

void CFileFic::xUpgradeHeader(CDataAccess* pclAccess, const CUpgrade* pclUpgrade, const CTableDesc* pclAvant) {
  const u32 nVersion =
      (pclUpgrade != nullptr || pclAvant != nullptr || m_nVersion == 0) ? __dwGetFicVersion() : m_nVersion;
  const unsigned int nCtx = pclAccess != nullptr ? pclAccess->nGetContextID() : 0;
  if (pclUpgrade == nullptr) __xLockAndReadHeader(pclAccess, nCtx, CLocksE::LT_DIRECT);
  const i64 oZAvant = m_oZ;
  CVJBuffer* pclDesc = nullptr;
  CNoteEntete clGarde;
  bool bPresenceTenue = false;
  try {
    // Told before anything is written: a description that no longer fits
    // would move the records.
    if (pclUpgrade == nullptr && m_oBloc >= 0 && __xbDescriptionDeborde(m_oBloc + kTAILLE_BLOC_COMMUN, nVersion))
      __xPrendPresenceSeule(&bPresenceTenue);
    m_bInfoChangee = true;
    std::memset(m_abyBloc + kOFFSET_REINDEXATION, 0, kTAILLE_BLOC_COMMUN - kOFFSET_REINDEXATION);
    m_bHuge = m_pclDesc->m_bHuge;
    m_bReplique = m_pclDesc->m_bReplique;
    int nCrypt = m_pclDesc->m_nCryptDonnees;
    if (nCrypt == 3 && (m_pclDesc->m_nFlags & CTableDesc::kFLAG_VARIANTE_DONNEES) != 0 && !m_bMotDePasse) nCrypt = 0;
    m_eCrypt = nCrypt;
    m_ePack = 0;
    if (pclUpgrade != nullptr) {
      _GUID st{};
      UuidCreate(&st);
      static_assert(sizeof(st) == 16, "a table identifier is 16 bytes");
      std::memcpy(m_pclDesc->m_abyIdentifiant, &st, 16);
      const CTableDesc* pclSource = pclAvant != nullptr ? pclAvant : m_pclDesc;
      __CopieGUID(m_szGUIDAnalyse, (pclUpgrade->bForceAnalysisGUID() ? m_pclDesc : pclSource)->pszGetAnalysisGUID());
      __CopieGUID(m_szGUIDTable, (pclUpgrade->bForceTableGUID() ? m_pclDesc : pclSource)->pszGetTableGUID());
      m_pclDesc->m_nUpgrade = static_cast<i64>(std::time(nullptr));
    }
    i64 nOffset = 0;
    CQBFile::xWriteHeader(&nOffset);
    const i64 nH = nOffset;
    pclDesc = _xpclGetBufferWithTableDescription(&nOffset, nVersion);
    __SetHeaderKeyBuffer(pclDesc, nH);
    pclDesc->__CodeBuffer();
    const u32 nDNouveau = static_cast<u32>(pclDesc->dwGetSize());
    const i64 S = static_cast<i64>(m_nS);
    const bool bDeplace = m_oR1 < nH + kTAILLE_PREMIER_BLOC + nDNouveau + kTAILLE_INFO + S;
    // Records moved: other processes that have the file open keep the old
    // offsets of the zone and of every record, so the move waits until the
    // file is this process's alone, and no one opens it meanwhile.
    if (pclUpgrade == nullptr && bDeplace && !bPresenceTenue) __xPrendPresenceSeule(&bPresenceTenue);
    // Rewritten in place (no upgrade, no record moved): the former general
    // header, first block and description are kept aside until the new
    // ones are on disk, so that a kill in the middle leaves a header the
    // next open puts back whole (CNoteEntete).
    if (pclUpgrade == nullptr && !bDeplace) __xGardeEntete(&clGarde, nH + kTAILLE_PREMIER_BLOC + m_nD);
    // Records moved: the former first bytes and every record are kept
    // aside first, so that a kill in the middle of the move leaves a file
    // the next open puts back whole.
    if (pclUpgrade == nullptr && bDeplace) __xGardeDeplacement(&clGarde);
    if (bDeplace) {
      __xTranslateRecords(nH + kTAILLE_PREMIER_BLOC + nDNouveau + kMARGE_DESCRIPTION + kTAILLE_INFO + S, m_oR1);
      m_nA = nDNouveau + kMARGE_DESCRIPTION;
    } else {
      m_nA = static_cast<u32>(m_oR1 - nH - kTAILLE_PREMIER_BLOC - kTAILLE_INFO - S);
    }
    pclDesc->xToFile(this, nH + kTAILLE_PREMIER_BLOC, nullptr);
    m_nD = nDNouveau;
    __xWriteFirstHeader(nullptr, nH, nVersion);
    m_oZ = nH + kTAILLE_PREMIER_BLOC + m_nA;
    __xWriteHeaderInfo(nullptr);
    __xWriteDefaultRecord(nH);
    m_oR1 = m_oZ + kTAILLE_INFO + S;
    __RestoreRecordBuffer();
    if (m_bReplique || (m_llBas != 0 && m_llHaut != 0) || m_llReserve != 0)
      xSetIdAutoBounds(pclAccess, m_llBas, m_llHaut, m_llReserve);
    if (clGarde.bGardee()) {
      CQBFile::xFlush();
      clGarde.Fin();
    }
  } catch (...) {
    if (bPresenceTenue) RendPresenceSeule();
    if (pclDesc != nullptr) pclDesc->dwRelease();
    if (pclUpgrade == nullptr) __xUnlockHeader(pclAccess, nCtx, CLocksE::LT_DIRECT);
    if (m_oZ != oZAvant) __RegisterZone();
    throw;
  }
  if (bPresenceTenue) RendPresenceSeule();
  pclDesc->dwRelease();
  if (pclUpgrade == nullptr) __xUnlockHeader(pclAccess, nCtx, CLocksE::LT_DIRECT);
  // The zone moved with the records: the header locks follow it, once the
  // lock taken on the old bytes is given back.
  if (m_oZ != oZAvant) __RegisterZone();
}

bool CFileFic::__xbDescriptionDeborde(i64 nH, u32 nVersion) {
  i64 nOffset = nH;
  CVJBuffer* pcl = _xpclGetBufferWithTableDescription(&nOffset, nVersion);
  u64 nD = 0;
  try {
    __SetHeaderKeyBuffer(pcl, nH);
    pcl->__CodeBuffer();
    nD = pcl->dwGetSize();
  } catch (...) {
    pcl->dwRelease();
    throw;
  }
  pcl->dwRelease();
  return m_oR1 < nH + kTAILLE_PREMIER_BLOC + static_cast<i64>(nD) + kTAILLE_INFO + static_cast<i64>(m_nS);
}

void CFileFic::__xPrendPresenceSeule(bool* pbTenue) {
  // Other processes that have the file open keep the old offsets of the
  // zone and of every record: the move waits until the file is this
  // process's alone, and no one opens it meanwhile.
  if (!bPresenceSeule()) __xErreur(kMNT_SOURCE, 8, kMNT_ERR_OUVERT_AILLEURS);
  *pbTenue = true;
}

void CFileFic::__xGardeDeplacement(CNoteEntete* pclGarde) {
  const wchar_t* pszNom = pszGetNomFichier();
  if (pszNom == nullptr || *pszNom == 0 || !CDiskFileNoms::bExist(pszNom)) return;
  const i64 oFin = xoGetSize() > m_oR1 ? xoGetSize() : m_oR1;
  std::vector<u8> tab(static_cast<std::size_t>(m_oR1));
  u32 nLu = 0;
  xRead(0, tab.data(), static_cast<u32>(tab.size()), &nLu);
  bool b = nLu == tab.size() &&
           pclGarde->bCommenceDeplacement(pszNom, static_cast<u64>(m_oR1), static_cast<u64>(oFin), tab);
  if (b) {
    tab.resize(kMNT_TRANCHE);
    for (i64 o = m_oR1; b && o < oFin;) {
      const u32 n = static_cast<u32>(oFin - o < kMNT_TRANCHE ? oFin - o : kMNT_TRANCHE);
      xRead(o, tab.data(), n, &nLu);
      b = nLu == n && pclGarde->bTranche(tab.data(), n);
      o += n;
    }
    b = b && pclGarde->bDeplacementGarde();
  }
  if (!b) {
    pclGarde->Fin();
    _CXErrorModule7 cl;
    const std::wstring sNote = CNoteEntete::sNom(pszNom);
    (void)fichiers::bResultat(false, &cl, nullptr, sNote.c_str(), fichiers::MSG_ECRITURE, sNote.c_str());
    QBAddReferenceIE(&cl, kMNT_SOURCE, 7);
    throw cl;
  }
}

void CFileFic::__xGardeEntete(CNoteEntete* pclGarde, i64 nTaille) {
  // A data file inside a library file is rewritten by its element's own
  // means: only a file on disk keeps a note beside it.
  const wchar_t* pszNom = pszGetNomFichier();
  if (pszNom == nullptr || *pszNom == 0 || !CDiskFileNoms::bExist(pszNom)) return;
  std::vector<u8> tab(static_cast<std::size_t>(nTaille));
  u32 nLu = 0;
  xRead(0, tab.data(), static_cast<u32>(tab.size()), &nLu);
  if (nLu != tab.size() || !pclGarde->bGarde(pszNom, 0, tab)) {
    _CXErrorModule7 cl;
    const std::wstring sNote = CNoteEntete::sNom(pszNom);
    (void)fichiers::bResultat(false, &cl, nullptr, sNote.c_str(), fichiers::MSG_ECRITURE, sNote.c_str());
    QBAddReferenceIE(&cl, kMNT_SOURCE, 7);
    throw cl;
  }
}

void CFileFic::xSetCharset(CDataAccess* pclAccess, u32 nCharset) {
  if (nCharset == m_pclDesc->m_nCharset) return;
  if (m_nVersion == ((5u << 16) | 9u)) m_nVersion = (5u << 16) | 10u;
  if ((m_nVersion & 0xFFFF) < 10) __xErreur(kMNT_SOURCE, 6, kMNT_ERR_CHARSET);
  m_pclDesc->m_nCharset = nCharset;
  xUpgradeHeader(pclAccess, nullptr, nullptr);
}

void CFileFic::xChangeReplicationPath(CDataAccess* pclAccess, const wchar_t* pszChemin) {
  m_pclDesc->m_sReplication = pszChemin != nullptr ? pszChemin : L"";
  xUpgradeHeader(pclAccess, nullptr, nullptr);
}

void CFileFic::xChangeLogOperationPath(CDataAccess* pclAccess, const wchar_t* pszSauvegarde,
                                       const wchar_t* pszOperations, const wchar_t* pszSauvegardeLog) {
  auto Applique = [&](CTableDesc* pcl) {
    if (pszOperations != nullptr) pcl->m_sOperations = pszOperations;
    if (pszSauvegarde != nullptr) pcl->m_sSauvegarde = pszSauvegarde;
    if (pszSauvegardeLog != nullptr) pcl->m_sSauvegardeLog = pszSauvegardeLog;
  };
  Applique(m_pclDesc);
  xUpgradeHeader(pclAccess, nullptr, nullptr);
  CTableDesc* pclAcces = pclAccess != nullptr ? pclAccess->pclGetTableDesc() : nullptr;
  if (pclAcces != nullptr && pclAcces != m_pclDesc) Applique(pclAcces);
}

// ---- upgrade ------------------------------------------------------------------------------

void CFileFic::UpgradeGeneralHeaderInfo(const CFileFic* pclAncien, const CUpgrade* pclUpgrade, CAny* pclIdAuto) {
  const STHeaderInfo& st = pclAncien->stGetHeaderInfo();
  m_stInfo.nCompteur = st.nCompteur;
  m_stInfo.llActifs = st.llActifs;
  m_stInfo.llSupprimes = st.llSupprimes;
  m_stInfo.llBarres = st.llBarres;
  m_stInfo.llMaxIdAuto = st.llMaxIdAuto;
  m_stInfo.llTeteChaine = st.llTeteChaine;
  m_bInfoChangee = true;
  // Without a value to number from (none, or a null one) the old file's
  // highest identifier stands: -2 would give the next records 0 and below.
  if (pclUpgrade == nullptr || !pclUpgrade->bNewTableWithNewIDAuto() || pclIdAuto == nullptr ||
      pclIdAuto->bEstNull())
    return;
  long long ll = -1;
  if (pclIdAuto->nGetINT_64(&ll) != 0) return;
  pclIdAuto->__SetType(9);
  *static_cast<long long*>(pclIdAuto->pGetValeur()) = ll;
  m_stInfo.llMaxIdAuto = ll - 1;
}

void CFileFic::xUpgradeWriteRecord(CRecordQB* pclNouveau, const CRecordQB* pclAncien, bool bAjuste) {
  if (bAjuste) {
    if (pclNouveau->bIsDeleted() && !pclNouveau->bIsInTransaction()) {
      pclNouveau->SetLink(m_stInfo.llTeteChaine);
      m_stInfo.llTeteChaine = pclNouveau->m_llNumero;
    }
    auto Compteur = [this](const CRecordQB* pcl) -> i64& {
      return pcl->bIsActive() ? m_stInfo.llActifs : pcl->bIsDeleted() ? m_stInfo.llSupprimes : m_stInfo.llBarres;
    };
    if (pclAncien != nullptr && Compteur(pclAncien) > 0) --Compteur(pclAncien);
    STHeaderInfo::Compte(Compteur(pclNouveau));
    m_bInfoChangee = true;
  }
  __xWriteRecordWhole(pclNouveau);
}

// ---- preload ------------------------------------------------------------------------------

// The preload reads through a descriptor of its own, opened on the file's
// name: it never shares the table's stream (its position, its read block,
// its error), which a close releases and which the table's own reads move.
struct CFileFic::STPreLoad {
  CXFile clFichier;
  CFileFic* pclFic = nullptr;
  i64 llNombre = 0;
  i64 oR1 = 0;
  u32 nS = 0;
  int eEtat = 0;  // 0 running, 1 stop asked, 2 finished
  bool bLibereALaFin = true;
  CVJThread clThread;
};

bool CFileFic::bPreLoadRunning() {
  std::lock_guard<std::recursive_mutex> cl(m_mutexPreLoad);
  return m_pstPreLoad != nullptr && m_pstPreLoad->eEtat != 2;
}

void CFileFic::s_PreLoadRecordsThreadRoutine(CVJThread* pclThread) {
  pclThread->Started();
  auto* pst = static_cast<STPreLoad*>(pclThread->pGetParametre());
  CFileFic* pclFic = pst->pclFic;
  i64 llLectures = 0;
  try {
    if (PFN_PointPreLoad pfn = ms_pfnPointPreLoad.load()) pfn(pclThread);
    const i64 nTaille = pclThread->bMustStop() ? -1 : pst->clFichier.xoGetSize();
    if (nTaille < 0) {
      // Stopped before its first read.
    } else if (nTaille <= kPRELOAD_FICHIER_ENTIER) {
      std::vector<u8> tab(static_cast<std::size_t>(nTaille));
      u32 nLu = 0;
      if (!tab.empty()) pst->clFichier.xRead(0, tab.data(), static_cast<u32>(tab.size()), &nLu);
      llLectures = 1;
    } else {
      const i64 c = pst->llNombre;
      const i64 nPas = c < kPRELOAD_ECHANTILLON ? 1 : c / kPRELOAD_ECHANTILLON;
      std::vector<u8> tab(pst->nS > 0 ? pst->nS : 1);
      for (i64 i = 1; i < c && !pclThread->bMustStop(); i += nPas) {
        u32 nLu = 0;
        pst->clFichier.xRead(pst->oR1 + i * static_cast<i64>(pst->nS), tab.data(), static_cast<u32>(tab.size()),
                             &nLu);
        ++llLectures;
      }
    }
  } catch (...) {
    // Preloading only saves time: a failure ends it.
  }
  pst->clFichier.Close();
  pclFic->m_llLecturesPreLoad.store(llLectures);
  {
    std::lock_guard<std::recursive_mutex> cl(pclFic->m_mutexPreLoad);
    pst->eEtat = 2;
    if (pst->bLibereALaFin && pclFic->m_pstPreLoad == pst) {
      pst->clThread.Detache();
      pclFic->m_pstPreLoad = nullptr;
      delete pst;
    }
  }
  pclThread->Stopped();
}

void CFileFic::PreLoadRecords(CDataAccess* /*pclAccess*/) {
  __TerminatePreLoadThread();
  m_llLecturesPreLoad.store(0);
  STPreLoad* pst = nullptr;
  try {
    const wchar_t* pszNom = pszGetNomFichier();
    if (pszNom == nullptr || !bIsOpen()) return;
    pst = new STPreLoad();
    pst->pclFic = this;
    pst->clFichier.xOpen(pszNom, IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
                         IXStream::FLAG_AUCUN, nullptr);
    pst->llNombre = m_stInfo.llTotal();
    pst->oR1 = m_oR1;
    pst->nS = m_nS;
    std::lock_guard<std::recursive_mutex> cl(m_mutexPreLoad);
    m_pstPreLoad = pst;
    if (!pst->clThread.bStart(&s_PreLoadRecordsThreadRoutine, pst, nullptr, 0, nullptr, 0, 0)) {
      m_pstPreLoad = nullptr;
      throw 0;
    }
    SetThreadPriority(pst->clThread.nGetHandle(), kMNT_PRIORITE_PRELOAD);
  } catch (...) {
    if (pst != nullptr && m_pstPreLoad != pst) delete pst;
  }
}

void CFileFic::__TerminatePreLoadThread() {
  std::unique_lock<std::recursive_mutex> cl(m_mutexPreLoad);
  STPreLoad* pst = m_pstPreLoad;
  if (pst == nullptr) return;
  if (pst->eEtat == 0) {
    pst->eEtat = 1;
    pst->bLibereALaFin = false;
  }
  // The stop request ends its reads early; the thread needs none of this
  // file's locks to see it.
  cl.unlock();
  pst->clThread.Stop(0);
  cl.lock();
  while (pst->eEtat != 2) {
    cl.unlock();
    std::this_thread::yield();
    cl.lock();
  }
  // The thread has told its end: wait until it leaves its routine.
  cl.unlock();
  while (pst->clThread.bThreadRunning()) std::this_thread::yield();
  cl.lock();
  m_pstPreLoad = nullptr;
  delete pst;
}

void CFileFic::Close() {
  __TerminatePreLoadThread();
  CQBFile::Close();
}

}  // namespace vj
