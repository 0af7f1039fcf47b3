// The snapshots the table manager makes: the language's views of one or two
// accesses (plain, fusion, join), the materialised results of queries, the
// copies that give a second access on a snapshot, the numbers of unnamed
// views and the temporary names of their files.
#include <string>

#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/tablemanager/CTableManager.h"

namespace vj {

void CTableManager::__xNoeudOuInstantaneAVenir(const wchar_t* pszQuoi) {
  _CXErrorModule7 cl;
  cl.SetUserError(&gstMyModuleInfo7, kQB_ERREUR_GPF);
  QBAddReferenceIE(&cl, kTM_SOURCE, 100);
  std::wstring s = L"not built yet: ";
  s += pszQuoi != nullptr ? pszQuoi : L"";
  cl.AddDebugMessageNoFormat(s.c_str());
  cl.AddDebugMessageNoFormat(kQB_INTERNAL_ERROR);
  throw cl;
}

int CTableManager::nGetNewSnapshotId() {
  const CSection cs(this);
  for (;;) {
    const int n = static_cast<int>(++m_nLastSnapshotId);
    const std::wstring s = std::to_wstring(n);
    if (!bTableNameExists(s.c_str(), static_cast<signed char>(0))) return n;
  }
}

}  // namespace vj
