// Before a restore makes its file again, the context closes the access it
// holds open under the rebuilt file's name, so that no access of the
// program keeps reading the former file.
#include "db/access/CJournalSrcRestore.h"
#include "db/context/CContext.h"
#include "db/module/CXErrorModule7.h"
#include "db/tables/CTableAccess.h"

namespace vj {

void CJournalSrcRestore::__xHFermeDansContexte() {
  const wchar_t* pszNom = m_pclJournalise->pszGetName();
  // An empty name would close the context's last used access instead.
  if (m_pclContexte == nullptr || pszNom == nullptr || *pszNom == 0) return;
  _CXErrorModule7 clEchec;
  (void)m_pclContexte->pclHFerme(pszNom, &clEchec);
  if (clEchec.nGetUserErrorCode() != 0 || clEchec.dwGetSystemErrorCode() != 0) throw clEchec;
}

}  // namespace vj
