// What the base data access answers to the operations of the kinds that
// keep tables.
#include "db/access/CDataAccess.h"

namespace vj {

void CDataAccess::vxGetNextIdAutoBounds(i64 /*llNombre*/, i64* pllBas, i64* pllHaut) {
  if (pllBas != nullptr) *pllBas = 0;
  if (pllHaut != nullptr) *pllHaut = 0;
}

}  // namespace vj
