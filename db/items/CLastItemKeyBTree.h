// CLastItemKeyBTree: where a browse on a key stands in its B-tree: the node
// and the full key of the entry last reached, the node's write counter then
// (a node rewritten since makes the position stale), and the range the
// browse keeps to. The tree reads it and saves positions into it; the
// browse that owns it validates and invalidates it.
#pragma once

#include <vector>

#include "util/platform/VJTypes.h"

namespace vj {

class CNode;

class CLastItemKeyBTree {
 public:
  static constexpr u32 kFLAG_INTERVALLE = 0x10;

  CLastItemKeyBTree() = default;
  virtual ~CLastItemKeyBTree() = default;

  // A new parse on the key (its first nLength bytes): no position yet.
  void xInitParsing(const u8* pKey, u32 nLength, int nOptions);
  void InitParsing();

  // Saves the entry nIndex of the node as the position.
  void xSetBTreePosition(const CNode* pclNode, int nIndex);

  virtual bool vbValid() const { return m_bValide; }
  virtual void vUnvalidate() { m_bValide = false; }
  void Validate() { m_bValide = true; }

  // Bounds: the browse keeps to [lower, upper] over their lengths.
  void SetRange(const u8* pLower, u32 nLower, const u8* pUpper, u32 nUpper);
  bool bHasRange() const { return (m_nFlags & kFLAG_INTERVALLE) != 0; }
  // The range is not empty.
  bool bInRange() const;

  i64 oGetNode() const { return m_oNoeud; }
  i64 nGetRecord() const { return m_nEnregistrement; }
  u32 nGetWriteCounter() const { return m_nCompteurEcriture; }
  const u8* pGetFullKey() const { return m_tabCle.data(); }
  u32 nGetFullKeyLength() const { return static_cast<u32>(m_tabCle.size()); }
  const std::vector<u8>& tabGetLower() const { return m_tabBas; }
  const std::vector<u8>& tabGetUpper() const { return m_tabHaut; }
  const std::vector<u8>& tabGetParsedKey() const { return m_tabParcours; }

 private:
  bool m_bValide = false;
  u32 m_nFlags = 0;
  i64 m_oNoeud = -1;
  i64 m_nEnregistrement = -1;
  u32 m_nCompteurEcriture = 0;
  std::vector<u8> m_tabCle;
  std::vector<u8> m_tabParcours;
  std::vector<u8> m_tabBas;
  std::vector<u8> m_tabHaut;
};

}  // namespace vj
