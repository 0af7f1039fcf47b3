// The context's location list: the list file of its analysis (CREP), bound
// when the analysis opens and unbound when it closes, in which the table
// manager records where the data files of the analysis's tables are opened
// or created, and through which tools enumerate them, each listed data file
// optionally checked against the analysis.
#include <cwchar>
#include <string>

#include "db/analysis/CAnalysis.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/access/CDataAccess.h"
#include "db/table/CTableQB.h"
#include "db/tables/CTableDesc.h"
#include "db/tablemanager/CTableManager.h"
#include "util/files/CDiskFileChemins.h"
#include "util/strings/StringCompare.h"

namespace vj {

namespace {

// Keeps the location list in step with the open analysis and walks it for callers. The additions
// filter what may enter: without an open analysis, or when the table's analysis GUID differs from
// the open one's, they return without writing or raising. An enumeration starts with
// xbGetREPFirst, goes on with xbGetREPNext on the same handle, and ends with GetREPClose; both
// reads pass their result through __bCheckREPEntries, which can move on past entries. The methods
// that use m_clREP hold the manager's section while they do.
bool TML_bMemeGUID(const wchar_t* a, const wchar_t* b) {
  // Case is ignored, so "AB-1" matches "ab-1". An empty GUID matches nothing, not even another
  // empty one; b needs no such test, since a non-empty a cannot equal an empty b.
  return a != nullptr && b != nullptr && *a != 0 && wcscasecmp(a, b) == 0;
}

}  // namespace

void CTableManager::xAddREP(CTableQB* pclTable) {
  if (pclTable == nullptr) return;
  const CSection cs(this);
  if (m_pclAnalysis == nullptr || pclTable->eGetLocation() == CTableQB::kLOCATION_BIBLIOTHEQUE) return;
  const CTableDesc* pclDesc = pclTable->pclGetTableDesc();
  if (pclDesc == nullptr || !TML_bMemeGUID(pclDesc->pszGetAnalysisGUID(), m_pclAnalysis->pszGetGUIDAnalyse())) return;
  m_clREP.xAdd(pclTable);
}

void CTableManager::xAddREP(const wchar_t* pszGUIDAnalyse, const wchar_t* pszGUIDTable, const wchar_t* pszLogique,
                            const wchar_t* pszChemin, const wchar_t* pszServeur, const wchar_t* pszAdresse,
                            const wchar_t* pszBase) {
  const CSection cs(this);
  // The GUID is the caller's word here: no description is looked up to confirm that the table
  // belongs to the analysis.
  if (m_pclAnalysis == nullptr || !TML_bMemeGUID(pszGUIDAnalyse, m_pclAnalysis->pszGetGUIDAnalyse())) return;
  m_clREP.xAdd(pszGUIDTable, pszLogique, pszChemin, pszServeur, pszAdresse, pszBase);
}

void CTableManager::xAddREP(const wchar_t* pszNom, const wchar_t* pszChemin) {
  const CSection cs(this);
  if (m_pclAnalysis == nullptr) return;
  const CDataAccess* pcl = xpclGetUserDataAccess(pszNom, 0, nullptr, 0, 0, 0);
  // The caller gives only a name, so both the analysis GUID to compare and the table GUID to
  // record come from the description behind its data access.
  const CTableDesc* pclDesc = pcl->pclGetTableDesc();
  if (pclDesc == nullptr || !TML_bMemeGUID(pclDesc->pszGetAnalysisGUID(), m_pclAnalysis->pszGetGUIDAnalyse())) return;
  m_clREP.xAdd(pclDesc->pszGetTableGUID(), pszNom, pszChemin);
}

void CTableManager::xDelREP(void** pHandle) {
  const CSection cs(this);
  m_clREP.xDelLine(pHandle);
}

void CTableManager::xCleanREP() {
  const CSection cs(this);
  m_clREP.xClean();
}

void CTableManager::GetREPClose(void** pHandle) { CREP::GetClose(pHandle); }

wchar_t* CTableManager::pszGetRepList(const wchar_t* pszRepertoire, const wchar_t* pszCheminAnalyse,
                                      const wchar_t* pszGUIDAnalyse) {
  return CREP::pszGetRepList(pszRepertoire, pszCheminAnalyse, pszGUIDAnalyse);
}

// Returns the mode in force before the call, so that a caller can put it back later. With mode 1
// in force, a call with 0 and no name returns 1 and leaves the list closed.
u32 CTableManager::xdwManageREP(u32 dwMode, const wchar_t* pszNom, const wchar_t* pszSecond) {
  const CSection cs(this);
  const u32 dwAvant = m_clREP.dwGetManagement();
  // The mode is set before the named list is opened, and the closing for mode 0 comes last: a name
  // given with mode 0 is opened, then closed and forgotten.
  m_clREP.SetManagement(dwMode);
  if (m_pclAnalysis != nullptr && pszNom != nullptr && *pszNom != 0) m_clREP.xOpenSpecific(pszNom, pszSecond);
  if (dwMode == 0) m_clREP.CloseAndForgetName();
  return dwAvant;
}

bool CTableManager::xbGetREPFirst(void** pHandle, wchar_t* pszGUID, unsigned nGUID, wchar_t* pszLogique,
                                  unsigned nLogique, wchar_t* pszChemin, unsigned nChemin, IInfoRepCS* piServeur,
                                  u32* pnFlags, bool* pbErreur, CXError* pclErreur) {
  const CSection cs(this);
  // Asking for flags is what turns the check on; with a null pnFlags the entries come back as
  // listed, their files unchecked.
  const bool bVerifie = pnFlags != nullptr;
  const bool bLue = m_clREP.xbGetFirst(pHandle, pszGUID, nGUID, pszLogique, nLogique, pszChemin, nChemin,
                                       piServeur, bVerifie, bVerifie);
  return __bCheckREPEntries(bLue, pHandle, pszGUID, nGUID, pszLogique, nLogique, pszChemin, nChemin, piServeur,
                            pnFlags, pbErreur, pclErreur);
}

bool CTableManager::xbGetREPNext(void** pHandle, wchar_t* pszGUID, unsigned nGUID, wchar_t* pszLogique,
                                 unsigned nLogique, wchar_t* pszChemin, unsigned nChemin, IInfoRepCS* piServeur,
                                 u32* pnFlags, bool* pbErreur, CXError* pclErreur) {
  const CSection cs(this);
  const bool bLue =
      m_clREP.xbGetNext(pHandle, pszGUID, nGUID, pszLogique, nLogique, pszChemin, nChemin, piServeur);
  return __bCheckREPEntries(bLue, pHandle, pszGUID, nGUID, pszLogique, nLogique, pszChemin, nChemin, piServeur,
                            pnFlags, pbErreur, pclErreur);
}

bool CTableManager::__bCheckREPEntries(bool bLue, void** pHandle, wchar_t* pszGUID, unsigned nGUID,
                                       wchar_t* pszLogique, unsigned nLogique, wchar_t* pszChemin, unsigned nChemin,
                                       IInfoRepCS* piServeur, u32* pnFlags, bool* pbErreur, CXError* pclErreur) {
  // Reset ahead of the early return, so an unchecked enumeration also leaves the caller's flag
  // false.
  if (pbErreur != nullptr) *pbErreur = false;
  if (pnFlags == nullptr) return bLue;
  // Turns skipped entries into further reads. If the list holds a journal, then a table's file,
  // the first check gives false, the next read overwrites the same buffers, and the second check
  // returns true with the table's entry.
  while (bLue) {
    try {
      // The logical name becomes the one the file holds; a server's entry
      // is read through that server (the entry's server part).
      if (__xbCheckREPEntry(pszChemin, piServeur, pszLogique, nLogique, pnFlags)) return true;
    } catch (const CXError& e) {
      if (pclErreur != nullptr) pclErreur->Copy(e);
      if (pbErreur != nullptr) *pbErreur = true;
      // A failed check still counts as an entry: the path stays in the buffers beside the error,
      // and the caller can go on with xbGetREPNext.
      return true;
    }
    // Outside the try: an error raised while reading the list itself goes up to the caller instead
    // of being reported as a bad entry.
    bLue = m_clREP.xbGetNext(pHandle, pszGUID, nGUID, pszLogique, nLogique, pszChemin, nChemin, piServeur);
  }
  return false;
}

bool CTableManager::__xbCheckREPEntry(const wchar_t* pszChemin, IInfoRepCS* piServeur, wchar_t* pszLogique,
                                      unsigned nLogique, u32* pnFlags) {
  // The check of the structure upgrade: a journal or transaction file is
  // skipped, a file that cannot be read or matches no table raises.
  bool bErreur = false;
  _CXErrorModule7 clErreur;
  if (bCheckFICStructure(pszChemin, piServeur, nullptr, pszLogique, nLogique, nullptr, 0, pnFlags, &bErreur,
                         &clErreur))
    return true;
  // False from the check has two meanings, and only bErreur tells a file to skip from a failure.
  if (bErreur) throw clErreur;
  return false;
}

}  // namespace vj
