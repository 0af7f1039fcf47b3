#include "vm/classes/CKLCommunClass.h"

namespace vj {

bool CKLCommunClass::s_bDescriptionIdentique(const CKLCommunClass* a, const CKLCommunClass* b) {
  if (a == b) return true;
  if (a == nullptr || b == nullptr) return false;
  return a->vbDescriptionIdentique(*b);
}

}  // namespace vj
