/*
 * Binds a table to its data, index, memo and full-text files, taken from a library when the data
 * file is found there and from disk otherwise. Initialisation runs in a fixed order: hold the
 * description, locate the elements, build the identification, create the file objects, then apply
 * mode and locks. The location step fills the element pointers and the library number, which the
 * later steps read. Closing keeps the file objects and binds them to their elements again, so the
 * table can be reopened; the destructor frees both.
 */
#include "db/table/CTableQB.h"

#include <string>

#include "db/access/CDataAccessParameters.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "util/files/CDiskFileNoms.h"
#include "util/files/IXStream.h"

namespace vj {

namespace {

// The memo status (status 5) of the parameters. The parameters keep no
// statuses yet: the default, memos managed without automatic reading.
int nCTableQBStatutMemo(const CDataAccessParameters* /*pclParametres*/) { return 1002; }

// Marks an identification with its library: number 12 gives character 1, a space, then "12".
// Tables of the same name on disk and in a library thus get different identifications.
std::wstring sCTableQBSuffixeBibliotheque(u64 nBibliotheque) {
  std::wstring s = L"\x01 ";
  s += std::to_wstring(nBibliotheque);
  return s;
}

}  // namespace

CTableQB::CTableQB(const wchar_t* pszNom, int eDataType, int eMode, int eLockMethod)
    : CTableDisk(pszNom, eDataType, eMode, eLockMethod) {}

CTableQB::~CTableQB() { __CloseAndFreeFiles(); }

void CTableQB::xInit(CTableManager* /*pclTableManager*/, CTableDesc* pclDesc,
                     CNAQBConnectionDescription* /*pclConnexion*/, CDataAccessParameters* pclParametres, IVM* piVM) {
  CSectionTable cs(this);
  // Refused before anything is stored, so the table holds neither description nor files when this
  // error leaves.
  if (pclDesc->bHasComputedColumnVolatileNatif()) {
    _CXErrorModule7 cl;
    cl.SetUserError(&gstMyModuleInfo7, 72354);
    QBAddReferenceIE(&cl, kSOURCE, 17);
    cl.AddDebugMessageNoFormat(kQB_INTERNAL_ERROR);
    throw cl;
  }
  // Must come before the location and allocation steps, which read the description back through
  // pclGetTableDesc().
  CTable::xInit(pclDesc);
  std::wstring sId = pszGetName();
  sId += pclDesc->pszGetExtension();
  // Without parameters no library is searched and the element pointers stay as they were.
  if (pclParametres != nullptr) __xInitLocation(pclParametres, piVM, &m_nBibliotheque);
  if (m_nBibliotheque != 0) sId += sCTableQBSuffixeBibliotheque(m_nBibliotheque);
  SetIdentification(sId.c_str());
  // Needs the elements already located, since each new file object is given its stream here; the
  // mode comes after because it is set on the objects just created.
  __xAllocFiles();
  __SetMode(eGetMode(), eGetLockMethod());
}

IXStream* CTableQB::__xpiElement(CDataAccessParameters* pclParametres, const wchar_t* pszChemin, u32 nGenre,
                                 IVM* piVM, u64* pnBibliotheque, bool bTestOnly) {
  return CQBFile::xpiGetVJLElement(pclParametres, pszChemin, nGenre, piVM, pnBibliotheque, bTestOnly);
}

std::wstring CTableQB::sCreateIdentification(CDataAccessParameters* pclParametres, const CTableDesc* pclDesc,
                                             const wchar_t* pszChemin, IVM* piVM) {
  std::wstring s = sCreateIdentificationBase(pclDesc, pszChemin);
  u64 nBibliotheque = 0;
  // A test-only lookup: the returned element is ignored and only the library number is used, 0
  // meaning no suffix.
  __xpiElement(pclParametres, s.c_str(), CVJFile::kTYPE_DONNEES, piVM, &nBibliotheque, true);
  if (nBibliotheque != 0) s += sCTableQBSuffixeBibliotheque(nBibliotheque);
  return s;
}

// The caller owns the buffer and frees it with delete[]; the extra character holds the terminating
// zero.
wchar_t* CTableQB::xpszCreateIdentification(CDataAccessParameters* pclParametres, const CTableDesc* pclDesc,
                                            const wchar_t* pszChemin, IVM* piVM) {
  const std::wstring s = sCreateIdentification(pclParametres, pclDesc, pszChemin, piVM);
  auto* psz = new wchar_t[s.size() + 1];
  std::wmemcpy(psz, s.c_str(), s.size() + 1);
  return psz;
}

bool CTableQB::bExist(CDataAccessParameters* pclParametres, const wchar_t* pszChemin, IVM* piVM) {
  // A library is consulted only when piVM is given. A nonzero number settles the answer; otherwise
  // the disk decides.
  if (piVM != nullptr) {
    u64 nBibliotheque = 0;
    __xpiElement(pclParametres, pszChemin, CVJFile::kTYPE_DONNEES, piVM, &nBibliotheque, true);
    if (nBibliotheque != 0) return true;
  }
  return CDiskFileNoms::bExist(pszChemin);
}

// Takes the pointer by reference and clears it, so releasing the same element twice does nothing
// the second time.
void CTableQB::__Release(IXStream*& pi) {
  if (pi != nullptr) pi->dwRelease();
  pi = nullptr;
}

void CTableQB::__FreeVJLElement() {
  m_eLocation = kLOCATION_DISQUE;
  __Release(m_piElementFic);
  __Release(m_piElementNdx);
  __Release(m_piElementMmo);
  __Release(m_piElementFTX);
}

// The data file decides for the whole table. Anything held from an earlier location is released
// first.
void CTableQB::__xInitLocation(CDataAccessParameters* pclParametres, IVM* piVM, u64* pnBibliotheque) {
  __FreeVJLElement();
  *pnBibliotheque = 0;
  const CTableDesc* pclDesc = pclGetTableDesc();
  std::wstring sNom = pszGetName();
  u64 nBibliotheque = 0;
  m_piElementFic = __xpiElement(pclParametres, (sNom + pclDesc->pszGetExtension()).c_str(), CVJFile::kTYPE_DONNEES,
                                piVM, &nBibliotheque, false);
  // Not in a library: the location stays on disk, the number stays 0, and the companions are not
  // looked up, leaving their elements null.
  if (m_piElementFic == nullptr) return;
  m_eLocation = kLOCATION_BIBLIOTHEQUE;
  *pnBibliotheque = nBibliotheque;
  // The companions come from the data file's library, which must hold them.
  u64 n = nBibliotheque;
  if (__bIndexFile())
    m_piElementNdx = __xpiElement(pclParametres, (sNom + L".ndx").c_str(), CVJFile::kTYPE_INDEX, piVM, &n, false);
  // The lookup takes n by address and may change it, so it is set back to the data file's library
  // before each companion.
  n = nBibliotheque;
  if (pclDesc->bHasMemoInFile() && nCTableQBStatutMemo(pclParametres) != kMEMO_NON_GERE)
    m_piElementMmo = __xpiElement(pclParametres, (sNom + L".mmo").c_str(), CVJFile::kTYPE_MEMO, piVM, &n, false);
  n = nBibliotheque;
  if (__bFTIndexFile())
    m_piElementFTX =
        __xpiElement(pclParametres, (sNom + L".ftx").c_str(), CVJFile::kTYPE_INDEX_TEXTE, piVM, &n, false);
}

// Creates only the objects still missing, so a repeated call keeps the existing ones. On disk the
// element handed over is null.
void CTableQB::__xAllocFiles() {
  CTableDesc* pclDesc = pclGetTableDesc();
  if (m_pclFic == nullptr) {
    m_pclFic = std::make_unique<CFileFic>(pclDesc);
    m_pclFic->SetStream(m_piElementFic);
  }
  if (m_pclNdx == nullptr && __bIndexFile()) {
    m_pclNdx = std::make_unique<CFileNdx>(pclDesc->nGetNumKeys());
    m_pclNdx->SetStream(m_piElementNdx);
  }
  if (m_pclFTX == nullptr && __bFTIndexFile()) {
    m_pclFTX = std::make_unique<CFileFTX>(pclDesc->nGetNumFTIndex());
    m_pclFTX->SetStream(m_piElementFTX);
  }
  if (m_pclMmo == nullptr && pclDesc->bHasMemoInFile()) {
    m_pclMmo = std::make_unique<CFileMmo>();
    m_pclMmo->SetStream(m_piElementMmo);
  }
}

void CTableQB::__SetAccess(IXStream::eACCESS e) {
  // Files from a library are opened for reading only, whatever access was asked.
  SetAccess(m_eLocation == kLOCATION_BIBLIOTHEQUE ? IXStream::ACCESS_LECTURE : e);
}

void CTableQB::__SetMode(int eMode, int eLockMethod) {
  (void)CTableDisk::xeSetMode(0, eMode, eLockMethod);
  const auto Regle = [eMode, eLockMethod](CQBFile* pcl) {
    pcl->SetMode(eMode);
    pcl->pclGetLocks()->SetLockMethod(eLockMethod);
  };
  if (m_pclFic != nullptr) Regle(m_pclFic.get());
  if (m_pclNdx != nullptr && __bIndexFile()) Regle(m_pclNdx.get());
  if (m_pclMmo != nullptr) Regle(m_pclMmo.get());
}

bool CTableQB::__bIndexFile() const {
  const CTableDesc* pclDesc = pclGetTableDesc();
  if (pclDesc == nullptr) return false;
  // The first key tells, as a count of them all would (asked at each
  // write's start and end).
  for (const CItem* pcl : pclDesc->tabGetItems())
    if (pcl->m_bCle) return true;
  return false;
}

bool CTableQB::__bFTIndexFile() const {
  const CTableDesc* pclDesc = pclGetTableDesc();
  return pclDesc != nullptr && pclDesc->nGetNumFTIndex() > 0;
}

bool CTableQB::bIsOpen(CDataAccess* /*pclAccess*/) {
  CSectionTable cs(this);
  // The data file alone tells whether the table is open; the companions are not consulted.
  return m_pclFic != nullptr && m_pclFic->bIsOpen();
}

CRecordQB* CTableQB::vxpclNewDefaultRecord(u32 /*nOptions*/) {
  CSectionTable cs(this);
  // Null until the file objects have been allocated.
  return m_pclFic != nullptr ? m_pclFic->xpclCreateDefaultRecord() : nullptr;
}

void CTableQB::__CloseFiles() {
  __FreeBTree();
  // Pending full-text work is written while the files are still open and before the index list is
  // cleared. A failure must not escape: the closing below would be skipped, and the destructor
  // comes through here.
  try {
    xWriteFTPending(nullptr);
  } catch (...) {
    // The full-text file's flag stays on disk: it reads as damaged until
    // a rebuild.
  }
  m_tabFTIndex.clear();
  // Each file bound again to its element, so that a later open finds it.
  const auto Ferme = [](CQBFile* pcl, IXStream* piElement) {
    // A table without keys, memos or full-text indexes has no object for that companion.
    if (pcl == nullptr) return;
    pcl->Close();
    pcl->SetStream(piElement);
  };
  Ferme(m_pclFic.get(), m_piElementFic);
  Ferme(m_pclNdx.get(), m_piElementNdx);
  Ferme(m_pclMmo.get(), m_piElementMmo);
  Ferme(m_pclFTX.get(), m_piElementFTX);
}

// The order matters: files are closed, then destroyed, and only then are the elements they were
// bound to released.
void CTableQB::__CloseAndFreeFiles() {
  __CloseFiles();
  __LibereCopiesDeModification();
  m_pclFic.reset();
  m_pclNdx.reset();
  m_pclMmo.reset();
  m_pclFTX.reset();
  __FreeVJLElement();
}

}  // namespace vj
