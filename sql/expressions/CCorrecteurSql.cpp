#include "sql/expressions/CCorrecteurSql.h"

#include "util/strings/CTString.h"

namespace vj {

// A binder that knows no table describes no item: the outputs stay as the
// caller set them.
bool CCorrecteurSql::vbGetInfo(const wchar_t*, CTableauView*, const wchar_t*, ICommandeForOp*, u32&, unsigned&, int*,
                               int*, CXYString<wchar_t>&, CAny*, IEnumerationVM**, ICombinaisonVM**, signed char,
                               tagRECT) {
  return true;
}

CTString CCorrecteurSql::clGetNomBaseExt(const wchar_t*) const { return CTString(); }

}  // namespace vj
