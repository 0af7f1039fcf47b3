#include "vm/context/CEnumerationElementExterne.h"

namespace vj {

int CEnumerationElementExterne::vnTraiteElement(const wchar_t* pszNom, int, unsigned int nType, int nFlags) {
  if (m_bArrete) return kSTOP;
  // The internal step: the full name joins the collection.
  m_tabNom.emplace_back(pszNom != nullptr ? pszNom : L"");
  if (m_piRecepteur != nullptr && m_piRecepteur->vEnumereElement(m_tabNom.back().c_str(), nType, nFlags) != 0) {
    m_bArrete = true;
    return kSTOP;
  }
  return 0;
}

}  // namespace vj
