// What a name designates for the table manager: a table, an item of a
// table, a query, a link or a connection.
#include <cwchar>
#include <string>

#include "db/access/CDataAccess.h"
#include "db/analysis/CAnalysis.h"
#include "db/analysis/CVJDInfoLiaison.h"
#include "db/tables/CTableDesc.h"
#include "db/tablemanager/CTableManager.h"

namespace vj {

namespace {
// The constraint word of a link that only orders two tables: not a link
// the program may name.
constexpr u32 kTMTO_LIAISON_HIERARCHIQUE = 0x40;
}  // namespace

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
    if (bLinkNameExists(pszNom)) return kOBJET_LIAISON;
    if (bConnectionExists(pszNom)) return kOBJET_CONNEXION;
  } catch (...) {
    // An unreadable analysis or a failed allocation: nothing known.
  }
  return kOBJET_INCONNU;
}

bool CTableManager::bLinkNameExists(const wchar_t* pszNom) const {
  if (pszNom == nullptr || *pszNom == 0) return false;
  try {
    const CSection cs(this);
    if (m_clLinkCache.bLinkExist(pszNom)) return true;
    if (m_pclAnalysis == nullptr) return false;
    CVJDInfoLiaison clLiaison(m_pclAnalysis);
    return m_pclAnalysis->xbGetInfoLiaison(pszNom, &clLiaison) &&
           clLiaison.nGetContrainte() != kTMTO_LIAISON_HIERARCHIQUE;
  } catch (...) {
    return false;
  }
}

bool CTableManager::bConnectionExists(const wchar_t* pszNom) const {
  if (pszNom == nullptr || *pszNom == 0) return false;
  try {
    const CSection cs(this);
    if (__pclFindConnection(pszNom) != nullptr) return true;
    return m_pclAnalysis != nullptr && m_pclAnalysis->bConnectionExists(pszNom);
  } catch (...) {
    return false;
  }
}

}  // namespace vj
