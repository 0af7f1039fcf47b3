// What a name designates for the table manager: a table, an item of a
// table, a query or a connection.
#include <cwchar>
#include <string>

#include "db/access/CDataAccess.h"
#include "db/analysis/CAnalysis.h"
#include "db/tables/CTableDesc.h"
#include "db/tablemanager/CTableManager.h"

namespace vj {

int CTableManager::eGetObjectType(const wchar_t* pszNom) const {
  if (pszNom == nullptr || *pszNom == 0) return kOBJET_INCONNU;
  try {
    const CSection cs(this);
    if (const wchar_t* pszPoint = std::wcschr(pszNom, L'.')) {
      const std::wstring sTable(pszNom, static_cast<std::size_t>(pszPoint - pszNom));
      const wchar_t* pszRubrique = pszPoint + 1;
      if (!bTableNameExists(sTable.c_str(), static_cast<signed char>(0))) return kOBJET_INCONNU;
      if (const CDataAccess* pclAcces = pclGetUserDataAccessIfOpened(sTable.c_str())) {
        const CTableDesc* pclDesc = pclAcces->pclGetTableDesc();
        if (pclDesc != nullptr) return pclDesc->pclGetItem(pszRubrique) != nullptr ? kOBJET_RUBRIQUE : kOBJET_INCONNU;
      }
      const wchar_t* pszOriginal = pszGetOriginalName(sTable.c_str());
      if (const CTableDesc* pclDesc = m_hashTableDesc.pclGetTableDesc(pszOriginal, nullptr))
        return pclDesc->pclGetItem(pszRubrique) != nullptr ? kOBJET_RUBRIQUE : kOBJET_INCONNU;
      return m_pclAnalysis != nullptr && m_pclAnalysis->xbItemInTable(pszOriginal, pszRubrique) ? kOBJET_RUBRIQUE
                                                                                                  : kOBJET_INCONNU;
    }
    int eKind = kOBJET_INCONNU;
    if (bTableNameExists(pszNom, &eKind)) return eKind;
    if (m_pclAnalysis != nullptr && m_pclAnalysis->bConnectionExists(pszNom)) return kOBJET_CONNEXION;
  } catch (...) {
    // An unreadable analysis or a failed allocation: nothing known.
  }
  return kOBJET_INCONNU;
}

}  // namespace vj
