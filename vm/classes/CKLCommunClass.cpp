#include "vm/classes/CKLCommunClass.h"

namespace vj {

const CKLCommunClass::STInfoMethode* CKLCommunClass::_pclGetInfoMethode(const wchar_t*) const { return nullptr; }

bool CKLCommunClass::s_bDescriptionIdentique(const CKLCommunClass* a, const CKLCommunClass* b) {
  if (a == b) return true;
  if (a == nullptr || b == nullptr) return false;
  return a->vbDescriptionIdentique(*b);
}

}  // namespace vj
