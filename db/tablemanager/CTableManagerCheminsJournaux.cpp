// The journal directories the language gives one table or every table
// ("*"): moved with the table's data file when it exists, kept by the
// table's parameters for its next opening.
#include <cwchar>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/access/CDataAccessParameters.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableAccess.h"

namespace vj {

namespace {

// The source type of an access on a table.
constexpr int kTMCJ_SOURCE_TABLE = 1;

bool TMCJ_bVide(const wchar_t* psz) { return psz == nullptr || *psz == 0; }

// Turns an empty path into null, so the methods below meet a single form of absent path.
const wchar_t* TMCJ_pszOuAbsent(const wchar_t* psz) { return TMCJ_bVide(psz) ? nullptr : psz; }

}  // namespace

// Three steps in order: change the paths of the existing table, record them in its parameters,
// then close the access so that the next opening starts from them. An access that is null or not
// on a table is ignored.
void CTableManager::xHPathJNL(CDataAccess* pclAcces, const wchar_t* pszSauvegarde, const wchar_t* pszOperation,
                              const wchar_t* pszCopie) {
  // The overload by name already holds this lock when it calls here, so the lock must stay
  // re-entrant on one thread.
  const CSection cs(this);
  if (pclAcces == nullptr || pclAcces->eGetSourceType() != kTMCJ_SOURCE_TABLE) return;
  // Without a data file there is no journal to move: the paths wait for
  // the file's creation.
  if (xbTableExistsOnDisk(pclAcces->pszGetName())) {
    if (CTableAccess* pclTable = pclAcces->vpclCastToTableAccess(); pclTable != nullptr)
      pclTable->vxChangeLogOperationPath(pszSauvegarde, pszOperation, pszCopie);
  }
  // Done even when there is no data file; this is how the paths wait for it.
  if (CDataAccessParameters* pclParametres = pclAcces->pclGetParameters(); pclParametres != nullptr)
    pclParametres->xSetPathJNL(pszSauvegarde, pszOperation, pszCopie);
  pclAcces->vxHFerme(true, false);
}

void CTableManager::xHPathJNL(const wchar_t* pszNom, const wchar_t* pszSauvegarde, const wchar_t* pszOperation,
                              const wchar_t* pszCopie) {
  const CSection cs(this);
  // No name means the last used access.
  CDataAccess* pclAcces =
      TMCJ_bVide(pszNom) ? xpclGetLastUsedDataAccess() : xpclGetUserDataAccess(pszNom, 1, nullptr, 1, 0, 0);
  xHPathJNL(pclAcces, pszSauvegarde, pszOperation, pszCopie);
}

// One table or, with "*", the default parameters, the known parameters and then the analysis's
// tables.
void CTableManager::xHChangeRepJournal(const wchar_t* pszNom, const wchar_t* pszSauvegarde,
                                       const wchar_t* pszOperation, const wchar_t* pszCopie, u32 /*nOptions*/) {
  const CSection cs(this);
  pszSauvegarde = TMCJ_pszOuAbsent(pszSauvegarde);
  pszOperation = TMCJ_pszOuAbsent(pszOperation);
  pszCopie = TMCJ_pszOuAbsent(pszCopie);
  // A null name belongs to the single-table case, and must be tested before wcscmp reads it.
  if (pszNom == nullptr || std::wcscmp(pszNom, L"*") != 0) {
    xHPathJNL(pszNom, pszSauvegarde, pszOperation, pszCopie);
    // The access was closed just above; it is looked up again by name and made the last used one.
    // The "*" case leaves the last used access alone.
    SetLastUsedDataAccess(TMCJ_bVide(pszNom) ? xpclGetLastUsedDataAccess()
                                             : xpclGetUserDataAccess(pszNom, 1, nullptr, 1, 0, 0));
    return;
  }
  // Gathered before any is changed, so the parse is over when xSetPathJNL runs. They are set
  // before the tables, and keep the paths even if a table fails later.
  std::vector<CDataAccessParameters*> tab{&m_clDefaultParameters};
  unsigned int nCurseur = 0;
  CDataAccessParameters* pcl = nullptr;
  while (bParseDataAccessParameter(&nCurseur, &pcl)) tab.push_back(pcl);
  for (CDataAccessParameters* p : tab) p->xSetPathJNL(pszSauvegarde, pszOperation, pszCopie);
  unsigned int nTables = 0;
  _stTABLEDESCRIPTION* pListe = nullptr;
  __xMakeObjectDescriptionArray(OBJECTLIST_TABLE, m_pclAnalysis, kLISTE_PROGRAMME, &nTables, &pListe, 1, L"\t");
  try {
    // Each description serves as a table name; empty ones are skipped. The first table that throws
    // stops the loop.
    for (unsigned int i = 0; i < nTables; ++i)
      if (!TMCJ_bVide(pListe[i].pszDescription)) xHPathJNL(pListe[i].pszDescription, pszSauvegarde, pszOperation, pszCopie);
  } catch (...) {
    // The array is freed on both ways out, with the count it was made with.
    FreeDescriptionArray(&pListe, nTables);
    throw;
  }
  FreeDescriptionArray(&pListe, nTables);
}

}  // namespace vj
