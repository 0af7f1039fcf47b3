/*
 * Keeps a browse's place in a B-tree as node offset, write counter, record number and a copy of
 * the key, beside an optional pair of range bounds.
 */
#include "db/items/CLastItemKeyBTree.h"

#include <cstring>

#include "db/files/CNode.h"

namespace vj {

void CLastItemKeyBTree::xInitParsing(const u8* pKey, u32 nLength, int /*nOptions*/) {
  InitParsing();
  // Must follow the reset, which empties this buffer; a null or zero-length key leaves it empty.
  if (pKey != nullptr && nLength != 0) m_tabParcours.assign(pKey, pKey + nLength);
}

// The range bounds and their flag survive this reset.
void CLastItemKeyBTree::InitParsing() {
  m_bValide = false;
  m_oNoeud = -1;
  m_nEnregistrement = -1;
  m_nCompteurEcriture = 0;
  m_tabCle.clear();
  m_tabParcours.clear();
}

void CLastItemKeyBTree::xSetBTreePosition(const CNode* pclNode, int nIndex) {
  m_nEnregistrement = pclNode->__oGetKeyOffset(nIndex);
  m_oNoeud = pclNode->oGetOffset();
  m_nCompteurEcriture = pclNode->nGetWriteCounter();
  const u8* p = pclNode->pGetEntry(nIndex);
  // Copied, so the saved key doesn't depend on the node's buffer afterwards.
  m_tabCle.assign(p, p + pclNode->nGetKeyLength());
  m_bValide = true;
}

void CLastItemKeyBTree::SetRange(const u8* pLower, u32 nLower, const u8* pUpper, u32 nUpper) {
  m_tabBas.assign(pLower, pLower + nLower);
  m_tabHaut.assign(pUpper, pUpper + nUpper);
  m_nFlags |= kFLAG_INTERVALLE;
}

bool CLastItemKeyBTree::bInRange() const {
  if (!bHasRange() || m_tabBas.empty() || m_tabHaut.empty()) return true;
  // Bounds compare over the shorter length: lower "AB" and upper "ABC" tie on two bytes and pass.
  const size_t n = m_tabBas.size() < m_tabHaut.size() ? m_tabBas.size() : m_tabHaut.size();
  return std::memcmp(m_tabBas.data(), m_tabHaut.data(), n) <= 0;
}

}  // namespace vj
