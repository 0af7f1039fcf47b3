// The full-text searches of a table access: made by its table, kept by the
// access for reuse, and browsed like a key.
#include <string>
#include <vector>

#include "db/fulltext/COpFullTextQB.h"
#include "db/table/CTable.h"
#include "db/tables/CTableAccess.h"
#include "util/files/CXException_EOF.h"
#include "util/strings/StringCompare.h"

namespace vj {

// The returned operation carries a reference for the caller, who must release it, whether it was
// just made or found among the kept ones. Null means a null index name, another table's name, or a
// table that made none.
COpFullTextQB* CTableAccess::piGetOpFullText(const wchar_t* pszTable, const wchar_t* pszIndex, const wchar_t* pszTexte,
                                             bool bAll) {
  if (pszIndex == nullptr) return nullptr;
  if (pszTexte == nullptr) pszTexte = L"";
  CDataAccess::CSection cs(this);
  // A null or empty table name skips this test and accepts this access's table.
  if (pszTable != nullptr && *pszTable != 0 && STR_nCompareW(pszTable, pszGetName(), 3) != 0) return nullptr;
  CTable* pclTable = __xpclTableLiee(IXStream::ACCESS_AUCUN);
  for (COpFullTextQB* pcl : m_tabOpFullText) {
    if (!pcl->bSame(pszIndex, pszTexte, bAll)) continue;
    pcl->dwAddRef();
    return pcl;
  }
  COpFullTextQB* pcl = pclTable->piGetOpFullText(this, pszIndex, pszTexte, bAll);
  if (pcl == nullptr) return nullptr;
  // The table's reference is the bag's; the caller gets one more.
  m_tabOpFullText.push_back(pcl);
  pcl->dwAddRef();
  return pcl;
}

// Lends the kept pointer without adding a reference, unlike piGetOpFullText: a caller that keeps
// it past __ReleaseOpFullText needs its own.
COpFullTextQB* CTableAccess::pclGetOpFullTextByName(const wchar_t* pszNom) const {
  if (pszNom == nullptr) return nullptr;
  for (COpFullTextQB* pcl : m_tabOpFullText)
    if (std::wcscmp(pcl->pszGetName(), pszNom) == 0) return pcl;
  return nullptr;
}

void CTableAccess::vGetFullTextWordList(const wchar_t* pszIndex, std::vector<std::wstring>* ptab) {
  CDataAccess::CSection cs(this);
  __xpclTableLiee(IXStream::ACCESS_AUCUN)->vGetFullTextWordList(this, pszIndex, ptab);
}

bool CTableAccess::vxbCheckFTIndex(const wchar_t* pszIndex, i64 n, std::wstring* psRapport) {
  CDataAccess::CSection cs(this);
  try {
    return __xpclTableLiee(IXStream::ACCESS_AUCUN)->vxbCheckFTIndex(this, pszIndex, n, psRapport);
  } catch (const CXException_EOF&) {
    // Reaching the end of file during the check counts as a success, not an error.
    return true;
  }
}

void CTableAccess::__xParseTableFullText(COpFullTextQB* pclOp, int eDirection, i64 nNombre, u64 nOptions) {
  CDataAccess::CSection cs(this);
  CTable* pclTable = __xpclTableLiee(IXStream::ACCESS_AUCUN);
  SetHTrouve(false);
  SetHEnDehors(true);
  try {
    int eAvant = 0;
    // The table is always asked to read, while __xAfterParse below receives the caller's own
    // kOPT_LIRE choice.
    pclTable->xHLitFullText(this, pclOp, eDirection, nNombre, nOptions | kOPT_LIRE, &eAvant);
    __xAfterParse(nullptr, (nOptions & kOPT_LIRE) != 0, true, true);
  } catch (CXException_EOF&) {
    // Running out of results is a normal end: the pending record is dropped and both flags are set
    // again, since the read may have changed them.
    __FreeNextCurrentRecord();
    SetHTrouve(false);
    SetHEnDehors(true);
  } catch (...) {
    __FreeNextCurrentRecord();
    throw;
  }
}

// Gives up only the list's references, so an operation a caller still holds outlives this call.
void CTableAccess::__ReleaseOpFullText() {
  for (COpFullTextQB* pcl : m_tabOpFullText) pcl->dwRelease();
  m_tabOpFullText.clear();
}

}  // namespace vj
