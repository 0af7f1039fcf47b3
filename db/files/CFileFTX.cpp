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

void CFileFTX::vAvantPartage() noexcept {
  if (!m_fnAvantPartage || !bChangeHeld()) return;
  try {
    m_fnAvantPartage();
  } catch (...) {
    // The flag stays on disk: the file reads as damaged until a rebuild.
  }
}

}  // namespace vj
