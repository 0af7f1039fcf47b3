#include "db/files/CFileFTX.h"

#include <cstring>

#include "db/tables/CTableDesc.h"

namespace vj {

void CFileFTX::vxRedefineHeader(const CTableDesc* pclDesc) {
  const u16 n = static_cast<u16>(pclDesc->nGetNumFTIndex());
  SetKeyCount(n);
  __FreeTabBTree();
  __xInitTabBTree();
}

}  // namespace vj
