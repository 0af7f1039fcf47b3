// The table access's record count, from the table it binds on demand.
#include "db/table/CTable.h"
#include "db/tables/CTableAccess.h"
#include "util/files/IXStream.h"

namespace vj {

i64 CTableAccess::xllHNbEnr(u64 nOptions, int eEtat) {
  CDataAccess::CSection cs(this);
  return __xpclTableLiee(IXStream::ACCESS_AUCUN)->xllHNbEnr(this, static_cast<u32>(eEtat), nOptions);
}

}  // namespace vj
