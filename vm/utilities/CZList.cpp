#include "vm/utilities/CZList.h"

namespace vj {

// Each deletion unlinks the deleted node, which brings the next one to the
// front (respectively the back).
void CZList::DeleteAll() {
  while (m_pSuivant != this) delete m_pSuivant;
}

void CZList::DeleteAllFromEnd() {
  while (m_pPrecedent != this) delete m_pPrecedent;
}

}  // namespace vj
