// The operations of every data access that a table access answers through
// its table, and its out-of-file flag under its critical section.
#include "db/table/CTable.h"
#include "db/tables/CTableAccess.h"

namespace vj {

void CTableAccess::vxGetNextIdAutoBounds(i64 llNombre, i64* pllBas, i64* pllHaut) {
  if (CTable* pcl = pclGetTable())
    pcl->vxGetNextIdAutoBounds(this, llNombre, pllBas, pllHaut);
  else
    CDataAccess::vxGetNextIdAutoBounds(llNombre, pllBas, pllHaut);
}

void CTableAccess::vxSetIdAutoBounds(i64 llBas, i64 llHaut) {
  if (CTable* pcl = pclGetTable()) pcl->vxSetIdAutoBounds(this, llBas, llHaut);
}

void CTableAccess::vxSetTypeOfReplicat(int eReplicat) {
  if (CTable* pcl = pclGetTable()) pcl->vxSetTypeOfReplicat(this, eReplicat);
}

void CTableAccess::SetHEnDehors(bool b) {
  CSection cl(this);
  CDataAccess::SetHEnDehors(b);
}

bool CTableAccess::bGetHEnDehors() const {
  CSection cl(this);
  return CDataAccess::bGetHEnDehors();
}

}  // namespace vj
