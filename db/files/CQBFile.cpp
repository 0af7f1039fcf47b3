/*
 * Adds to CVJFile a common block, placed after the base header, that holds flags, GUIDs and the
 * encryption and packing methods, and manages opening, sharing and emptying the file. xOpen sets
 * the members, lets the base class open the stream, marks the file as in use and ends with xInit.
 * m_abyBloc mirrors the block stored at m_oBloc: small edits change it in memory and write it back
 * whole. Mapped access and lock tests go to the CDiskFile behind the stream, if there is one. The
 * optional read cache takes that stream's place and comes off before a close or reopen.
 */
#include "db/files/CQBFile.h"

#include <cerrno>
#include <cstring>
#include <cwchar>
#include <typeinfo>

#include "db/access/CDataAccessParameters.h"
#include "db/files/CVJCache.h"
#include "db/manager/CQBManager.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/table/CUpgrade.h"
#include "db/tables/CTableDesc.h"
#include "util/crypto/EffaceSecret.h"
#include "util/errors/ModuleInfo.h"
#include "util/files/CDiskFile.h"
#include "util/files/CDiskFileCache.h"
#include "include/IVM.h"
#include "include/IXVJLElement.h"
#include "include/STGetExecParam.h"
#include "util/files/CFSPath.h"
#include "util/files/CIXVJLElement.h"
#include "util/strings/Windows1252.h"

namespace vj {

namespace {

constexpr unsigned int kQBFILE_SOURCE = 9;  // internal references 9.<point>
constexpr unsigned int kQBF_ERR_HUGE = 70602;
constexpr unsigned int kQBF_ERR_NON_REPLIQUE = 70603;
constexpr unsigned int kQBF_ERR_OUVERTURE_VERROU = 71303;
constexpr unsigned int kQBF_ERR_CONFLIT = 71311;
constexpr int kQBF_PRODUIT_MULTI = 30;
// The smallest size xHDeleteAll leaves, even when the header ends earlier.
constexpr u32 kQBF_TAILLE_TYPEE = CVJFile::kTAILLE_ENTETE;
constexpr unsigned int kQBF_ERR_NOM = 72113;
constexpr std::size_t kQBF_TAILLE_CHEMIN = 260;  // characters of a file path, as the table manager allows

// A path longer than a table's path may be is refused by name before the
// file layer tries to hold it.
void QBF_xVerifieChemin(const wchar_t* pszPath, unsigned int nPoint) {
  // A null path passes; 260 characters are accepted and 261 refused.
  if (pszPath != nullptr && std::wcslen(pszPath) > kQBF_TAILLE_CHEMIN)
    xThrowError(CXError::EIT_PATHFIC, static_cast<const void*>(pszPath), kQBFILE_SOURCE, nPoint, kQBF_ERR_NOM,
                pszPath);
}

}  // namespace

CQBFile::CQBFile(u32 nType)
    : CVJFile(nType),
      m_eMode(CInformationDLL::ms_nCodeProduitExecution == kQBF_PRODUIT_MULTI ? HMODE_MULTI : HMODE_MONO),
      m_clLocks(this) {
  m_pclBuffer = new CVJBuffer(CVJBuffer::BUFFER_PACK_AUCUN, 0, 100);
  // This reference is the one the destructor gives back with dwRelease.
  m_pclBuffer->dwAddRef();
}

CQBFile::~CQBFile() {
  // The key opens every block of the file: no copy outlives the object.
  EffaceSecret(m_abyCle, sizeof(m_abyCle));
  // The cache has to come off here, while the stream it replaced still exists and before the base
  // class destructor runs.
  RetireCacheLecture();
  if (m_pclBuffer != nullptr) m_pclBuffer->dwRelease();
  delete[] m_pszChemin;
}

// Falls back from the stream's name to the path kept by xOpen, then to an empty string. The result
// is therefore never null and can go straight into an error text.
const wchar_t* CQBFile::pszGetNomFichier() const {
  const wchar_t* psz = pszGetName();
  if (psz != nullptr && *psz != 0) return psz;
  return m_pszChemin != nullptr ? m_pszChemin : L"";
}

CDiskFile* CQBFile::_pclDisque() const {
  IXStream* piFlux = _piGetStream();
  if (piFlux == nullptr) return nullptr;
  // An exact CDiskFile is cast at once, without the cost of dynamic_cast, which is left for
  // derived classes. Any other stream gives null, and the wrappers below then return false or do
  // nothing.
  return typeid(*piFlux) == typeid(CDiskFile) ? static_cast<CDiskFile*>(piFlux) : dynamic_cast<CDiskFile*>(piFlux);
}

CDiskFile* CQBFile::_pclDisqueSimple() const {
  IXStream* piFlux = _piGetStream();
  // Compares the exact type, so a class derived from CDiskFile gives null here although _pclDisque
  // accepts it.
  return piFlux != nullptr && typeid(*piFlux) == typeid(CDiskFile) ? static_cast<CDiskFile*>(piFlux) : nullptr;
}

bool CQBFile::bHeldByAnotherProcess(u64 nOffset, u64 nSize) const {
  const CDiskFile* pclDisque = _pclDisque();
  // The start value makes the answer false when the test could not be made. This is not the
  // negation of bLibreDesAutresProcessus: with no disk file, or after a failed test, both return
  // false, so neither false proves the opposite state.
  bool bTenu = false;
  return pclDisque != nullptr && pclDisque->bTestLock(nOffset, nSize, true, &bTenu) && bTenu;
}

bool CQBFile::bLibreDesAutresProcessus(u64 nOffset, u64 nSize) const {
  const CDiskFile* pclDisque = _pclDisque();
  bool bTenu = true;
  return pclDisque != nullptr && pclDisque->bTestLock(nOffset, nSize, true, &bTenu) && !bTenu;
}

bool CQBFile::bLockShareRange(u64 nOffset, u64 nSize) const {
  const CDiskFile* pclDisque = _pclDisque();
  return pclDisque != nullptr && pclDisque->bLockShare(nOffset, nSize);
}

bool CQBFile::bSeulAVerrouiller() const {
  const CDiskFile* pclDisque = _pclDisque();
  return pclDisque != nullptr && pclDisque->bSeulAVerrouiller();
}

bool CQBFile::bLocksAlone() const {
  const CDiskFile* pclDisque = _pclDisque();
  return pclDisque != nullptr && pclDisque->bLocksAlone();
}

bool CQBFile::bLitProjetee(i64 nOffset, void* p, u32 n) {
  CDiskFile* pclDisque = _pclDisque();
  // Without a disk file behind the stream, p is left untouched and the result is false, so a
  // caller can fall back on xRead.
  return pclDisque != nullptr && pclDisque->bLitProjetee(nOffset, p, n);
}

void CQBFile::PrechargeProjetee(i64 nOffset, u32 n) const {
  if (const CDiskFile* pclDisque = _pclDisque()) pclDisque->PrechargeProjetee(nOffset, n);
}

bool CQBFile::bEgalesProjetees(i64 o1, const void* p1, u32 n1, i64 o2, const void* p2, u32 n2) {
  CDiskFile* pclDisque = _pclDisque();
  // False does not prove that the bytes differ: it is also the answer when there is no disk file
  // to compare with.
  return pclDisque != nullptr && pclDisque->bEgalesProjetees(o1, p1, n1, o2, p2, n2);
}

bool CQBFile::bEcritProjetee(i64 nOffset, const void* p, u32 n) {
  CDiskFile* pclDisque = _pclDisque();
  return pclDisque != nullptr && pclDisque->bEcritProjetee(nOffset, p, n);
}

bool CQBFile::bEcritProjeteeDeux(i64 o1, const void* p1, u32 n1, i64 o2, const void* p2, u32 n2) {
  CDiskFile* pclDisque = _pclDisque();
  return pclDisque != nullptr && pclDisque->bEcritProjeteeDeux(o1, p1, n1, o2, p2, n2);
}

bool CQBFile::bEcritDeuxDansFenetre(i64 o1, const void* p1, u32 n1, i64 o2, const void* p2, u32 n2) {
  IXStream* piFlux = _piGetStream();
  return piFlux != nullptr && typeid(*piFlux) == typeid(CDiskFile) &&
         static_cast<CDiskFile*>(piFlux)->bEcritDeuxDansFenetre(o1, p1, n1, o2, p2, n2);
}

bool CQBFile::xbAjouteEnAttente(i64 nOffset, const void* p, u32 n) {
  IXStream* piFlux = _piGetStream();
  // Bytes are queued for a plain CDiskFile alone; for any other stream the answer is false and the
  // caller still has them to write. xEcritAttente makes the same type test, so it skips the
  // streams for which nothing could be queued here.
  return piFlux != nullptr && typeid(*piFlux) == typeid(CDiskFile) &&
         static_cast<CDiskFile*>(piFlux)->xbAjouteEnAttente(nOffset, p, n);
}

void CQBFile::xEcritAttente() {
  IXStream* piFlux = _piGetStream();
  if (piFlux != nullptr && typeid(*piFlux) == typeid(CDiskFile)) static_cast<CDiskFile*>(piFlux)->xEcritAttente();
}

bool CQBFile::bStocke16Projetee(i64 nOffset, const void* p, bool bLignes) {
  CDiskFile* pclDisque = _pclDisque();
  return pclDisque != nullptr && pclDisque->bStocke16Projetee(nOffset, p, bLignes);
}

bool CQBFile::bStocke1Projetee(i64 nOffset, u8 by) {
  CDiskFile* pclDisque = _pclDisque();
  return pclDisque != nullptr && pclDisque->bStocke1Projetee(nOffset, by);
}

void CQBFile::SetConnuJusque(i64 nFin) {
  if (CDiskFile* pclDisque = _pclDisque()) pclDisque->SetConnuJusque(nFin);
}

void CQBFile::xSetSizeOwned(bool b) {
  // When ownership of the size is given up, the vAvantPartage hook runs before the disk file is
  // told, and it runs even if the stream is not a disk file. Mapped writes are on only while the
  // size is owned and bWritesThroughMapping agrees, so giving up the size also turns them off.
  if (!b) vAvantPartage();
  CDiskFile* pclDisque = _pclDisque();
  if (pclDisque == nullptr) return;
  pclDisque->xSetSizeOwned(b);
  pclDisque->SetMappedWrites(b && bWritesThroughMapping());
}

void CQBFile::__PoseLecturesPartagees() {
  if (CDiskFile* pclDisque = _pclDisque()) pclDisque->SetSharedMappedReads(bReadsThroughSharedMapping());
}

bool CQBFile::bGetMappedWrites() const {
  const CDiskFile* pclDisque = _pclDisque();
  return pclDisque != nullptr && pclDisque->bGetMappedWrites();
}

void CQBFile::__CopieGUID(wchar_t* pszCible, const wchar_t* pszSource) {
  // The target must hold kTAILLE_GUID + 1 characters. At most kTAILLE_GUID - 1 are kept from the
  // source, since the last copied place is forced to zero; a null source gives an empty GUID.
  std::wmemset(pszCible, 0, kTAILLE_GUID + 1);
  if (pszSource == nullptr) return;
  std::wcsncpy(pszCible, pszSource, kTAILLE_GUID);
  pszCible[kTAILLE_GUID - 1] = 0;
}

void CQBFile::__GUIDVersBloc() {
  const wchar_t* apsz[2] = {m_szGUIDAnalyse, m_szGUIDTable};
  const u32 anOffsets[2] = {kOFFSET_GUID_ANALYSE, kOFFSET_GUID_TABLE};
  for (int i = 0; i < 2; ++i) {
    u8* p = m_abyBloc + anOffsets[i];
    // Cleared first, so a shorter GUID leaves no tail of the former one. The loop stops one byte
    // early, which keeps a closing zero in the block.
    std::memset(p, 0, kTAILLE_GUID);
    for (u32 j = 0; j + 1 < kTAILLE_GUID && apsz[i][j] != 0; ++j)
      p[j] = static_cast<u8>(STR_ToCP1252(apsz[i][j], '?', nullptr));
  }
}

void CQBFile::xInitVJBuffer(CVJBuffer* pclBuffer) const {
  pclBuffer->SetSize(0);
  pclBuffer->SetCryptMethod(static_cast<CVJBuffer::eBUFFER_CRYPTMETHOD>(m_eCrypt));
  // The key is handed over only when a cipher is in use. Both methods come from the members, so
  // this has to run again whenever they change, as xWriteHeader and xReadHeader do.
  if (m_eCrypt != 0) {
    const CVJBuffer::Cle* pCle = reinterpret_cast<const CVJBuffer::Cle*>(m_abyCle);
    pclBuffer->SetCryptKey(pCle);
  }
  pclBuffer->SetPackMethod(static_cast<CVJBuffer::eBUFFER_PACKMETHOD>(m_ePack));
  pclBuffer->Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
}

void CQBFile::SetCryptKey(const unsigned char* pbyKey) {
  if (pbyKey == nullptr)
    std::memset(m_abyCle, 0, sizeof(m_abyCle));
  else
    std::memcpy(m_abyCle, pbyKey, sizeof(m_abyCle));
  // A buffer already set to encrypt gets the new key at once; otherwise the key waits in m_abyCle
  // until xInitVJBuffer needs it. pbyKey must point to as many bytes as m_abyCle holds.
  if (m_pclBuffer != nullptr && m_pclBuffer->eGetCryptMethod() != CVJBuffer::BUFFER_CRYPT_AUCUN)
    m_pclBuffer->SetCryptKey(reinterpret_cast<const CVJBuffer::Cle*>(m_abyCle));
}

// ---- header -------------------------------------------------------------------------------

void CQBFile::xWriteHeader(i64* pnOffset) {
  // The base class writes its part and moves *pnOffset past it, and the common block goes right
  // behind. Flag bits not handled below keep the value they had in m_abyBloc.
  CVJFile::xWriteHeader(pnOffset);
  u8& byFlags = m_abyBloc[kOFFSET_FLAGS];
  if (m_bHuge)
    byFlags |= kFLAG_HUGE;
  else
    byFlags &= static_cast<u8>(~kFLAG_HUGE);
  // Both kind bits are cleared before one is set, so a file changed from one kind to the other
  // never carries the two together.
  byFlags &= static_cast<u8>(~kMASQUE_REPLICAT);
  if (m_bReplique) {
    byFlags |= kFLAG_REPLIQUE;
    if (m_eReplicat == HREPLICAT_2052) byFlags |= kFLAG_REPLICAT_2052;
    if (m_eReplicat == HREPLICAT_2051) byFlags |= kFLAG_REPLICAT_2051;
  } else {
    byFlags &= static_cast<u8>(~kFLAG_REPLIQUE);
    m_eReplicat = HREPLICAT_AUCUN;
  }
  m_abyBloc[kOFFSET_CRYPT] = static_cast<u8>(m_eCrypt);
  m_abyBloc[kOFFSET_PACK] = static_cast<u8>(m_ePack);
  __GUIDVersBloc();
  xWrite(*pnOffset, m_abyBloc, kTAILLE_BLOC_COMMUN, nullptr);
  // Remembered so that __xEcritBlocCommun can rewrite the block later without going through the
  // whole header.
  m_oBloc = *pnOffset;
  xInitVJBuffer(m_pclBuffer);
  *pnOffset += kTAILLE_BLOC_COMMUN;
}

void CQBFile::xReadHeader(i64* pnOffset) {
  CVJFile::xReadHeader(pnOffset);
  xRead(*pnOffset, m_abyBloc, kTAILLE_BLOC_COMMUN, nullptr);
  m_oBloc = *pnOffset;
  const u8 byFlags = m_abyBloc[kOFFSET_FLAGS];
  // Tested before any member is taken from the block, so a file this system cannot handle is
  // refused with the former settings still in place.
  if ((byFlags & kFLAG_HUGE) != 0 && !CDiskFile::bSystemSupportHugeFile(nullptr))
    xThrowError(CXError::EIT_PATHFIC, static_cast<const void*>(pszGetNomFichier()), kQBFILE_SOURCE, 2, kQBF_ERR_HUGE, pszGetNomFichier());
  m_bHuge = (byFlags & kFLAG_HUGE) != 0;
  m_bReplique = (byFlags & kFLAG_REPLIQUE) != 0;
  // If both kind bits are set, the 2051 one wins; without the replication flag they are ignored.
  m_eReplicat = !m_bReplique                          ? HREPLICAT_AUCUN
                : (byFlags & kFLAG_REPLICAT_2051) != 0 ? HREPLICAT_2051
                : (byFlags & kFLAG_REPLICAT_2052) != 0 ? HREPLICAT_2052
                                                       : HREPLICAT_AUCUN;
  m_eCrypt = m_abyBloc[kOFFSET_CRYPT];
  m_ePack = m_abyBloc[kOFFSET_PACK];
  wchar_t* apsz[2] = {m_szGUIDAnalyse, m_szGUIDTable};
  const u32 anOffsets[2] = {kOFFSET_GUID_ANALYSE, kOFFSET_GUID_TABLE};
  for (int i = 0; i < 2; ++i) {
    const u8* p = m_abyBloc + anOffsets[i];
    // An empty GUID in the file leaves the one given by the opener; a stored one replaces it.
    if (p[0] == 0) continue;
    std::wmemset(apsz[i], 0, kTAILLE_GUID + 1);
    for (u32 j = 0; j + 1 < kTAILLE_GUID && p[j] != 0; ++j) apsz[i][j] = STR_FromCP1252(static_cast<char>(p[j]));
  }
  xInitVJBuffer(m_pclBuffer);
  *pnOffset += kTAILLE_BLOC_COMMUN;
}

void CQBFile::__xEcritBlocCommun() {
  // A negative offset means that the header has not been placed yet, so there is nowhere to write
  // and the call does nothing.
  if (m_oBloc < 0) return;
  xWrite(m_oBloc, m_abyBloc, kTAILLE_BLOC_COMMUN, nullptr);
}

// ---- opening ------------------------------------------------------------------------------

void CQBFile::xOpen(const wchar_t* pszPath, const wchar_t* pszAnalysisGUID, const wchar_t* pszTableGUID, bool bHuge,
                    int eCryptMethod, int ePackMethod, eFORMAT eFormat, IXStream::eACCESS eAccess,
                    IXStream::eSHARE eShare, IXStream::eCREATE eCreate, IXStream::eFLAG eFlag,
                    int volatile* /*pnReserved*/, u64 nOptions) {
  // These members are set before the base class opens the file because xWriteHeader stores them in
  // the block. When xReadHeader runs instead, the file's own values replace them.
  m_eCrypt = eCryptMethod;
  m_ePack = ePackMethod;
  m_bHuge = bHuge;
  __CopieGUID(m_szGUIDAnalyse, pszAnalysisGUID);
  __CopieGUID(m_szGUIDTable, pszTableGUID);
  QBF_xVerifieChemin(pszPath, 7);
  if (pszPath != nullptr) {
    delete[] m_pszChemin;
    // Set to null before the allocation: if new throws, the destructor does not delete the old
    // path a second time.
    m_pszChemin = nullptr;
    const std::size_t n = std::wcslen(pszPath);
    m_pszChemin = new wchar_t[n + 1];
    std::wmemcpy(m_pszChemin, pszPath, n + 1);
  }
  if (bHuge && !CDiskFile::bSystemSupportHugeFile(nullptr))
    xThrowError(CXError::EIT_PATHFIC, static_cast<const void*>(pszPath), kQBFILE_SOURCE, 1, kQBF_ERR_HUGE, pszPath);
  if (eCreate == IXStream::CREATE_CREE) ReinitHeader();
  try {
    try {
      CVJFile::xOpen(pszPath, eFormat, eAccess, eShare, eCreate, eFlag);
    } catch (const CXError&) {
      const bool bCreation = eCreate == IXStream::CREATE_CREE || eCreate == IXStream::CREATE_OUVRE_OU_CREE;
      // A failed open is tried again only if the caller asked for the directory to be made, the
      // file may be created and there is a path. The plain rethrow still passes through the outer
      // handler, so an opening conflict is translated in either case.
      if ((nOptions & kOPTION_CREE_REPERTOIRE) == 0 || !bCreation || pszPath == nullptr) throw;
      const std::wstring sChemin(pszPath);
      const std::size_t nSep = sChemin.find_last_of(L'/');
      if (nSep == std::wstring::npos || nSep == 0) throw;
      // For /data/base/x the directory made is /data/base. Its result is not looked at: the second
      // open decides, and its error is the one reported.
      CDiskFile::bCreateDirectory(sChemin.substr(0, nSep).c_str(), nullptr);
      CVJFile::xOpen(pszPath, eFormat, eAccess, eShare, eCreate, eFlag);
    }
  } catch (const CXError& clErreur) {
    // Throws a translated error for a sharing conflict and returns for anything else, in which
    // case the next line passes the original on unchanged.
    __xTraduitConflitOuverture(clErreur, pszPath);
    throw;
  }
  // Comes after the open because the mark is a lock on the open file. On refusal the file is
  // closed again before the error goes out.
  if (!__bMarquePresence(eShare)) {
    Close();
    _CXErrorModule7 cl;
    cl.SetSystemError(kSYS_VIOLATION_PARTAGE, nullptr);
    cl.SetUserError(&gstMyModuleInfo7, kQBF_ERR_OUVERTURE_VERROU, pszPath != nullptr ? pszPath : L"");
    cl.AddInfo(CXError::EIT_PATHFIC, pszPath != nullptr ? pszPath : L"");
    throw cl;
  }
  m_eAccess = eAccess;
  m_eShare = eShare;
  __PoseLecturesPartagees();
  if (eCreate == IXStream::CREATE_CREE) __xEcritBlocCommun();
  xInit();
}

bool CQBFile::__bMarquePresence(IXStream::eSHARE eShare) {
  // The whole-file lock of an exclusive open covers the byte already.
  if (eShare == IXStream::SHARE_EXCLUSIF) return true;
  auto* pclDisque = dynamic_cast<CDiskFile*>(_piGetStream());
  if (pclDisque == nullptr || !pclDisque->bIsOpen()) return true;
  // errno is read right after this call fails, so nothing that could change it may come between
  // the two.
  if (pclDisque->bLockShare(kOCTET_PRESENCE, 1)) return true;
  // Only a conflict refuses the open; a lock the system cannot give
  // leaves the file as it was before presence existed.
  return static_cast<u32>(errno) != kSYS_VIOLATION_PARTAGE;
}

bool CQBFile::bPresenceSeule() {
  if (m_eShare == IXStream::SHARE_EXCLUSIF) return true;
  auto* pclDisque = dynamic_cast<CDiskFile*>(_piGetStream());
  if (pclDisque == nullptr || !pclDisque->bIsOpen()) return true;
  // Asks for the same byte with bLock, where __bMarquePresence took it shared. The true returned
  // above for an exclusive open or a stream that is not an open disk file means that no lock was
  // needed, not that one was taken.
  return pclDisque->bLock(kOCTET_PRESENCE, 1);
}

void CQBFile::RendPresenceSeule() {
  // Undoes bPresenceSeule by going back to the shared lock and not by unlocking, so that the file
  // still counts as open to others.
  if (m_eShare == IXStream::SHARE_EXCLUSIF) return;
  auto* pclDisque = dynamic_cast<CDiskFile*>(_piGetStream());
  if (pclDisque == nullptr || !pclDisque->bIsOpen()) return;
  (void)pclDisque->bLockShare(kOCTET_PRESENCE, 1);
}

void CQBFile::__xTraduitConflitOuverture(const CXError& clErreur, const wchar_t* pszPath) {
  // An error that already carries a user code is left alone, so a more precise message is not
  // overwritten. The copy keeps the details of the original error.
  if (clErreur.dwGetSystemErrorCode() != kSYS_CONFLIT_OUVERTURE || clErreur.nGetUserErrorCode() != 0) return;
  _CXErrorModule7 cl;
  cl.Copy(clErreur);
  cl.SetUserError(&gstMyModuleInfo7, kQBF_ERR_OUVERTURE_VERROU, pszPath);
  cl.AddInfo(CXError::EIT_PATHFIC, pszPath);
  throw cl;
}

void CQBFile::xOpenIndexBeforeReindex(const wchar_t* pszPath, const wchar_t* pszAnalysisGUID,
                                      const wchar_t* pszTableGUID, bool bHuge, int eCryptMethod, int ePackMethod,
                                      eFORMAT eFormat, IXStream::eACCESS eAccess, IXStream::eSHARE eShare,
                                      IXStream::eCREATE eCreate, IXStream::eFLAG eFlag) {
  m_eCrypt = eCryptMethod;
  m_ePack = ePackMethod;
  m_bHuge = bHuge;
  __CopieGUID(m_szGUIDAnalyse, pszAnalysisGUID);
  __CopieGUID(m_szGUIDTable, pszTableGUID);
  QBF_xVerifieChemin(pszPath, 8);
  if (bHuge && !CDiskFile::bSystemSupportHugeFile(nullptr))
    xThrowError(CXError::EIT_PATHFIC, static_cast<const void*>(pszPath), kQBFILE_SOURCE, 5, kQBF_ERR_HUGE, pszPath);
  // Unlike xOpen, this resets the header whatever eCreate says, and the common block is written
  // once the file is open.
  ReinitHeader();
  try {
    CVJFile::xOpenEx(pszPath, eFormat, eAccess, eShare, eCreate, eFlag, 1);
  } catch (const CXError& clErreur) {
    __xTraduitConflitOuverture(clErreur, pszPath);
    throw;
  }
  m_eAccess = eAccess;
  m_eShare = eShare;
  __PoseLecturesPartagees();
  __xEcritBlocCommun();
  xInit();
}

void CQBFile::xUpgradeMmoQBFileHeader(const CUpgrade* pclUpgrade, const CTableDesc* pclDesc, bool bKeepCipher) {
  if (pclUpgrade != nullptr && pclUpgrade->bForceAnalysisGUID()) __CopieGUID(m_szGUIDAnalyse, pclDesc->pszGetAnalysisGUID());
  if (pclUpgrade != nullptr && pclUpgrade->bForceTableGUID()) __CopieGUID(m_szGUIDTable, pclDesc->pszGetTableGUID());
  __GUIDVersBloc();
  m_abyBloc[kOFFSET_REINDEXATION] = 0;
  // The flags are built up from zero, so a bit that the description no longer asks for disappears.
  // The kind of replica is taken from this file, not from the description.
  u8 byFlags = 0;
  if (pclDesc->bGetHugeFile()) byFlags |= kFLAG_HUGE;
  if (pclDesc->bGetFileReplicated()) {
    byFlags |= kFLAG_REPLIQUE;
    if (m_eReplicat == HREPLICAT_2051) byFlags |= kFLAG_REPLICAT_2051;
    if (m_eReplicat == HREPLICAT_2052) byFlags |= kFLAG_REPLICAT_2052;
  }
  m_abyBloc[kOFFSET_FLAGS] = byFlags;
  const bool bVariante = (pclDesc->m_nFlags & CTableDesc::kFLAG_VARIANTE_MEMO) != 0;
  // With the variant flag set and method 3 in the description, 0 is stored unless bKeepCipher is
  // true; every other combination stores the description's method.
  m_abyBloc[kOFFSET_CRYPT] = bVariante && pclDesc->m_nCryptMemo == 3 && !bKeepCipher ? 0 : pclDesc->m_nCryptMemo;
  m_abyBloc[kOFFSET_PACK] = pclDesc->m_nPackMemo;
  __xEcritBlocCommun();
}

void CQBFile::xReopen(unsigned int nCtx, bool bFlushCache, IXStream::eACCESS eAccess, IXStream::eSHARE eShare,
                      IXStream::eCREATE eCreate, IXStream::eFLAG eFlag) {
  // The cache is removed and not put back here, so a caller that still wants one calls
  // bPoseCacheLecture again.
  RetireCacheLecture();
  const eFORMAT eFormat = static_cast<eFORMAT>(wGetFormat());
  // A file made again, or read again for what others wrote: no block of it
  // cached before stays true.
  if (eCreate == IXStream::CREATE_CREE || bFlushCache) __FlushBlocsCache();
  if (eCreate == IXStream::CREATE_CREE) {
    ReinitHeader();
    CVJFile::xReopen(eFormat, eAccess, eShare, eCreate, eFlag);
  } else if (bFlushCache) {
    CVJFile::xReopen(eFormat, eAccess, eShare, eCreate, eFlag);
  } else {
    // With no new file and no flush, the base class CXFile reopens the stream directly, bypassing
    // CVJFile::xReopen.
    CXFile::xReopen(eAccess, eShare, eCreate, eFlag);
  }
  if (!__bMarquePresence(eShare)) {
    _CXErrorModule7 cl;
    cl.SetSystemError(kSYS_VIOLATION_PARTAGE, nullptr);
    cl.AddInfo(CXError::EIT_PATHFIC, pszGetNomFichier());
    throw cl;
  }
  m_eAccess = eAccess;
  m_eShare = eShare;
  __PoseLecturesPartagees();
  // Runs last, because the recorded locks have to be taken on the stream just reopened.
  m_clLocks.xReLockAll(nCtx);
}

bool CQBFile::_bNewAccessNeedsReopen(IXStream::eACCESS* peAccess) const {
  // Reading needs a reopen only if the file is open for nothing or for writing alone. Any other
  // request needs one unless both the request and the current mode are read-write, so asking for
  // writing alone reopens each time.
  if (*peAccess == IXStream::ACCESS_LECTURE)
    return m_eAccess == IXStream::ACCESS_AUCUN || m_eAccess == IXStream::ACCESS_ECRITURE;
  return !(*peAccess == IXStream::ACCESS_LECTURE_ECRITURE && m_eAccess == IXStream::ACCESS_LECTURE_ECRITURE);
}

void CQBFile::xReopenSharedFile(unsigned int nCtx, IXStream::eACCESS eAccess, IXStream::eSHARE eShare,
                                IXStream::eCREATE eCreate) {
  if (eCreate != IXStream::CREATE_CREE) {
    // Access that is already wide enough returns at once, and eShare is then not looked at. A
    // creation skips this test, since it has to remake the file.
    const bool bCouvert =
        (eAccess == IXStream::ACCESS_LECTURE &&
         (m_eAccess == IXStream::ACCESS_LECTURE || m_eAccess == IXStream::ACCESS_LECTURE_ECRITURE)) ||
        (eAccess == IXStream::ACCESS_LECTURE_ECRITURE && m_eAccess == IXStream::ACCESS_LECTURE_ECRITURE);
    if (bCouvert) return;
  }
  const IXStream::eACCESS eAvant = m_eAccess;
  const IXStream::eSHARE eShareAvant = m_eShare;
  try {
    xReopen(nCtx, false, eAccess, eShare, eCreate, IXStream::FLAG_AUCUN);
  } catch (const CXError&) {
    try {
      // Goes back to the former access and sharing with CREATE_OUVRE_OU_CREE, so this second
      // attempt does not ask for the file to be made anew.
      xReopen(nCtx, false, eAvant, eShareAvant, IXStream::CREATE_OUVRE_OU_CREE, IXStream::FLAG_AUCUN);
    } catch (const CXError&) {
      // The first failure is the one the caller must see.
    }
    // The inner handler has ended by now, so this rethrows the first error and not that of the
    // attempt to go back.
    throw;
  }
}

bool CQBFile::bPoseCacheLecture(u32 nCapacite) {
  if (m_pclCacheLecture != nullptr) return true;
  auto* pclDisque = dynamic_cast<CDiskFile*>(_piGetStream());
  // Refuses a stream that is not an open disk file, and one that is a cache already, so that
  // caches are not stacked.
  if (pclDisque == nullptr || !pclDisque->bIsOpen() || dynamic_cast<CDiskFileCache*>(pclDisque) != nullptr)
    return false;
  // The cache's writes and cuts would leave a size held by the disk file
  // behind: the disk file measures again once the cache goes.
  m_bTailleAvantCache = pclDisque->bGetSizeOwned();
  // Done before the swap because xSetSizeOwned reaches the disk file through the current stream.
  if (m_bTailleAvantCache) xSetSizeOwned(false);
  auto* pclCache = new CDiskFileCache(nCapacite);
  // This reference belongs to m_pclCacheLecture, and RetireCacheLecture releases it.
  pclCache->dwAddRef();
  pclCache->Init(pclDisque);
  m_pclCacheLecture = pclCache;
  m_piAvantCache = _piSwapStream(pclCache);
  return true;
}

void CQBFile::RetireCacheLecture() {
  if (m_pclCacheLecture == nullptr) return;
  // The cast holds because bPoseCacheLecture installs a cache only over a CDiskFile. The old
  // stream goes back in place before the cache is released, so the file never points to a
  // destroyed object, and before xSetSizeOwned, which works on the current stream.
  auto* pclDisque = static_cast<CDiskFile*>(m_piAvantCache);
  (void)_piSwapStream(m_piAvantCache);
  m_pclCacheLecture->Restore(pclDisque);
  m_pclCacheLecture->dwRelease();
  m_pclCacheLecture = nullptr;
  m_piAvantCache = nullptr;
  if (m_bTailleAvantCache && pclDisque->bIsOpen()) {
    try {
      xSetSizeOwned(true);
    } catch (const CXError&) {  // the size is then asked of the system each time
    }
  }
  m_bTailleAvantCache = false;
}

void CQBFile::Close() {
  // Comes first so that the base class closes the real disk file and not the cache in front of it.
  RetireCacheLecture();
  m_clLocks.ReinitLocks();
  // Closed, the file is others' to change: its cached blocks go.
  __FlushBlocsCache();
  CVJFile::Close();
}

void CQBFile::__FlushBlocsCache() {
  if (CVJCacheAccess::mg_pclCache != nullptr) CVJCacheAccess::mg_pclCache->Flush(this);
}

void CQBFile::xHDeleteAll() {
  // The new header is written over the old one before the file is cut
  // behind it: a kill in between leaves a whole header, never a file too
  // short to hold one.
  __FlushBlocsCache();
  ReinitHeader();
  i64 nOffset = 0;
  try {
    xWriteHeader(&nOffset);
  } catch (const CXError&) {
    Close();
    throw;
  }
  __xEcritBlocCommun();
  // nOffset now stands just past the common block. Everything behind the header is cut off, but
  // the file keeps at least kQBF_TAILLE_TYPEE bytes.
  xSetSize(nOffset > kQBF_TAILLE_TYPEE ? nOffset : kQBF_TAILLE_TYPEE, IXStream::GROW_TAILLE);
  xInit();
}

// ---- the common block's small edits -------------------------------------------------------

void CQBFile::xSetReindexationInProgress(int nValue) {
  m_abyBloc[kOFFSET_REINDEXATION] = static_cast<u8>(nValue);
  __xEcritBlocCommun();
}

int CQBFile::xnGetReindexationInProgress() {
  const int n = QBGetHNbEssais();
  // A retry count of 3 allows 4 reads, and a negative one counts as 0, which allows a single read.
  // The 64-bit type keeps the + 1 from overflowing.
  const i64 nEssais = static_cast<i64>(n < 0 ? 0 : n) + 1;
  bool bTestFait = false;
  for (i64 i = 0;; ++i) {
    try {
      xRead(m_oBloc, m_abyBloc, kTAILLE_BLOC_COMMUN, nullptr);
      return m_abyBloc[kOFFSET_REINDEXATION];
    } catch (const CXError& clErreur) {
      const u32 nSys = clErreur.dwGetSystemErrorCode();
      bool bConflit = false;
      if (nSys == EACCES) {
        // EACCES may mean a lock or a plain refusal. The first time, the block's range is locked
        // as a probe: if that works, no lock stood in the way and the read is tried again without
        // calling it a conflict. Any later EACCES counts as a conflict without a probe.
        if (!bTestFait && bLockRange(static_cast<u64>(m_oBloc), kTAILLE_BLOC_COMMUN)) {
          bUnlockRange(static_cast<u64>(m_oBloc), kTAILLE_BLOC_COMMUN);
        } else {
          bConflit = true;
        }
        bTestFait = true;
      } else if (static_cast<i32>(nSys) <= static_cast<i32>(kSYS_CONFLIT_OUVERTURE)) {
        // The comparison above is signed, so it takes the codes from 0x80000000 up to the
        // constant.
        bConflit = true;
      } else {
        throw;
      }
      if (i + 1 >= nEssais) {
        // When the attempts run out, the original error goes out unless the last failure was a
        // conflict, which gets its own user code and level.
        if (!bConflit) throw;
        _CXErrorModule7 cl;
      cl.Copy(clErreur);
        cl.SetUserError(&gstMyModuleInfo7, kQBF_ERR_CONFLIT);
        cl.SetErrorLevel(CXError::ERRORLEVEL_2);
        throw cl;
      }
      WaitBeforeRetryLock();
    }
  }
}

void CQBFile::xSetTypeOfReplicat(int eKind) {
  if (!m_bReplique)
    xThrowError(CXError::EIT_PATHFIC, static_cast<const void*>(pszGetNomFichier()), kQBFILE_SOURCE, 3, kQBF_ERR_NON_REPLIQUE, pszGetNomFichier());
  u8& byFlags = m_abyBloc[kOFFSET_FLAGS];
  // Any value other than the two known kinds leaves both bits cleared. m_eReplicat changes after
  // the write, so it keeps its former value if the write throws.
  byFlags &= static_cast<u8>(~kMASQUE_REPLICAT);
  if (eKind == HREPLICAT_2051) byFlags |= kFLAG_REPLICAT_2051;
  if (eKind == HREPLICAT_2052) byFlags |= kFLAG_REPLICAT_2052;
  __xEcritBlocCommun();
  m_eReplicat = eKind;
}

void CQBFile::xChangeGUID(const wchar_t* pszAnalysisGUID, const wchar_t* pszTableGUID) {
  __CopieGUID(m_szGUIDAnalyse, pszAnalysisGUID);
  __CopieGUID(m_szGUIDTable, pszTableGUID);
  __GUIDVersBloc();
  __xEcritBlocCommun();
}

// ---- files inside a library file ----------------------------------------------------------

IXStream* CQBFile::xpiGetVJLElement(CDataAccessParameters* pclParametres, const wchar_t* pszPath, u32 nFileKind,
                                    IVM* piVM, u64* pnLibrary, bool bTestOnly) {
  if (piVM == nullptr || pclParametres == nullptr || pclParametres->eGetLocation() != kLOCATION_BIBLIOTHEQUE)
    return nullptr;
  IXVJLElement* piElement = nullptr;
  STGetElementVJL st;
  st.pszNomLogique = pszPath;
  st.pszNomPhysique = pszPath;
  st.nGenre = nFileKind;
  st.nFlags = 1;
  st.pclContexteAppelant = piVM->pGetContexteVM();
  // In a test no element is asked for, so a successful test also returns null; its outcome shows
  // in *pnLibrary and in the absence of an exception.
  st.ppiElement = bTestOnly ? nullptr : &piElement;
  st.nVersion = 1;
  st.nCompatibilite = 1;
  st.pszNomErreur = L"VJQB";
  CEnsembleBase* pclBibliotheque = pnLibrary != nullptr ? reinterpret_cast<CEnsembleBase*>(*pnLibrary) : nullptr;
  st.ppclEnsemble = &pclBibliotheque;
  // Kept from before the call, because the test for result 1 depends on whether the caller named a
  // library.
  const u64 nDemande = pnLibrary != nullptr ? *pnLibrary : 0;
  _CXErrorModule7 clErreur;
  const int n = piVM->eGetElement(&st, &clErreur);
  if (n == 0) {
    if (pnLibrary != nullptr) *pnLibrary = reinterpret_cast<u64>(pclBibliotheque);
    if (bTestOnly || piElement == nullptr) {
      if (piElement != nullptr) piElement->Release();
      return nullptr;
    }
    auto* pclFlux = new CIXVJLElement(piElement);
    // The caller receives the stream with this one reference and has to release it.
    pclFlux->dwAddRef();
    piElement->Release();  // the stream holds its own
    return pclFlux;
  }
  // The element was not delivered although a library was named, so this is an error. If none was
  // named, result 1 ends in null and the caller may look elsewhere.
  if (n == 1 && nDemande != 0) {
    unsigned int nCode = 0;
    if (nFileKind == kTYPE_INDEX_TEXTE)
      nCode = 71509;
    else if (nFileKind == kTYPE_MEMO)
      nCode = 71406;
    else if (nFileKind == kTYPE_INDEX)
      nCode = 71504;
    if (nCode != 0) {
      // The three known kinds get their own message in place of the one from the machine; for
      // other kinds its error goes out as it came.
      clErreur.RAZ();
      clErreur.SetUserError(&gstMyModuleInfo7, nCode, pszPath);
    }
    QBAddReferenceIE(&clErreur, kQBFILE_SOURCE, 6);
    throw clErreur;
  }
  if (n == 2) {
    QBAddReferenceIE(&clErreur, kQBFILE_SOURCE, 4);
    throw clErreur;
  }
  return nullptr;
}

// ---- lock conflicts -----------------------------------------------------------------------

bool CQBFile::__bCheckLockError(CXError& clErreur, bool* pbTestFait, i64 nOffset, u64 nSize) {
  // True means that the caller may try again and false that the error is no lock conflict.
  // pbTestFait must be the same variable, false at the start, for all attempts at one operation,
  // so that the probe for EACCES is made once.
  const u32 nSys = clErreur.dwGetSystemErrorCode();
  bool bConflit = false;
  if (nSys >= 0x80000000u && nSys <= 0x80000002u) {
    bConflit = true;
  } else if (nSys == EACCES) {
    if (!*pbTestFait && bLockRange(static_cast<u64>(nOffset), nSize)) {
      bUnlockRange(static_cast<u64>(nOffset), nSize);
      *pbTestFait = true;
      return true;  // retried without change
    }
    *pbTestFait = true;
    bConflit = true;
  }
  if (!bConflit) return false;
  // Only a confirmed conflict gets the user code; after a successful probe the error was left as
  // it came.
  clErreur.SetUserError(&gstMyModuleInfo7, kQBF_ERR_CONFLIT);
  clErreur.SetErrorLevel(CXError::ERRORLEVEL_2);
  return true;
}

}  // namespace vj
