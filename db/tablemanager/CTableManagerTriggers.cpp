// The listing of a context's client-side triggers, table by table.
#include <cstdlib>
#include <cwchar>
#include <new>
#include <string>
#include <vector>

#include "db/items/CItemNameExtractor.h"
#include "db/tablemanager/CTableManager.h"

namespace vj {

void CTableManager::xHListeTrigger(std::wstring* ps, const wchar_t* pszNom) {
  CDataAccessParameters* pcl = xpclGetDataAccessParameters(pszNom, nullptr, false, true);
  if (pcl != nullptr) pcl->xHListeTrigger(ps);
}

void CTableManager::xHListeTrigger(wchar_t** ppszResultat, const wchar_t* pszNoms) {
  *ppszResultat = nullptr;
  std::vector<std::wstring> tabNoms;
  if (pszNoms != nullptr && *pszNoms != 0) {
    CItemNameExtractor cl;
    cl.xExtraction(pszNoms, &tabNoms, false);
  } else {
    tabNoms.emplace_back(L"*");
  }
  std::wstring s;
  const CSection cs(this);
  for (const std::wstring& sNom : tabNoms) {
    if (sNom != L"*") {
      xHListeTrigger(&s, sNom.c_str());
      continue;
    }
    // Every table: the ones the context holds parameters for (the
    // analysis's list of tables comes with the listings).
    unsigned int nCurseur = 0;
    CDataAccessParameters* pcl = nullptr;
    while (bParseDataAccessParameter(&nCurseur, &pcl)) pcl->xHListeTrigger(&s);
  }
  auto* psz = static_cast<wchar_t*>(std::malloc((s.size() + 1) * sizeof(wchar_t)));
  if (psz == nullptr) throw std::bad_alloc();
  std::wmemcpy(psz, s.c_str(), s.size() + 1);
  *ppszResultat = psz;
}

}  // namespace vj
