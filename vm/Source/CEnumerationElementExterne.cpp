#include "vm/Source/CEnumerationElementExterne.h"

#include <new>

namespace vj {

int CEnumerationElementExterne::vnTraiteElement(const wchar_t* pszNom, int, unsigned int nType, int nFlags) {
  if (m_bArrete) return kARRET;
  // The internal step, then the caller.
  bool bGarde = false;
  try {
    bGarde = m_clNoms.vbAjoute(pszNom, 0);
  } catch (const std::bad_alloc&) {
    bGarde = false;
  }
  if (!bGarde || (m_piAppelant != nullptr && m_piAppelant->vEnumereElement(pszNom, nType, nFlags) != 0)) {
    m_bArrete = true;
    return kARRET;
  }
  return 0;
}

}  // namespace vj
