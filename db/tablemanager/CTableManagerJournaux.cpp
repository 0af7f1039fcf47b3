// The journal settings the language applies to one table or to every table
// ("*"): the journal information text and the re-creation of journals.
#include <cwchar>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/access/CDataAccessParameters.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableDesc.h"

namespace vj {

namespace {

// The journal method of a description that keeps no journal.
constexpr int kTMJN_SANS_JOURNAL = 90;

bool TMJN_bTous(const wchar_t* pszNom) { return pszNom != nullptr && std::wcscmp(pszNom, L"*") == 0; }

}  // namespace

void CTableManager::xHJournalInfo(const wchar_t* pszNom, const wchar_t* pszInfo) {
  const CSection cs(this);
  if (!TMJN_bTous(pszNom)) {
    xpclGetDataAccessParameters(pszNom, nullptr, true, true)->xSetJournalInfo(pszInfo);
    return;
  }
  // The sets first, the walk ended: telling a server may fail midway.
  std::vector<CDataAccessParameters*> tab{&m_clDefaultParameters};
  unsigned int nCurseur = 0;
  CDataAccessParameters* pcl = nullptr;
  while (bParseDataAccessParameter(&nCurseur, &pcl)) tab.push_back(pcl);
  for (CDataAccessParameters* p : tab) p->xSetJournalInfo(pszInfo);
}

void CTableManager::xHJournalRecree(const wchar_t* pszNom, u32 nOptions) {
  const CSection cs(this);
  if (!TMJN_bTous(pszNom)) {
    CDataAccess* pclAcces = pszNom != nullptr && *pszNom != 0 ? xpclGetUserDataAccess(pszNom, 1, nullptr, 1, 0, 0)
                                                              : xpclGetLastUsedDataAccess();
    pclAcces->vxJournalRecree(nOptions);
    return;
  }
  std::vector<CDataAccess*> tab;
  unsigned int nCurseur = 0;
  while (CDataAccess* pcl = pclParseOpenedDataAccess(&nCurseur)) {
    const CTableDesc* pclDesc = pcl->pclGetTableDesc();
    if (pclDesc != nullptr && pclDesc->eGetLogMethod() != kTMJN_SANS_JOURNAL) tab.push_back(pcl);
  }
  for (CDataAccess* pcl : tab) pcl->vxJournalRecree(nOptions);
}

}  // namespace vj
