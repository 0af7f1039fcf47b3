// CReindexInfo: builds a B-tree bottom-up from its full keys given in
// ascending order. Leaves are filled to a fill rate (a leaf is closed when
// its key count x 100 / max keys reaches it), inner levels completely; the
// last key of every closed node climbs one level with the node's offset;
// the nodes of a level are chained left to right; every node is written
// once, where it was created, one after another from the first offset.
// A node waits until its right neighbour exists, so that it is written
// with both links. Nodes written one right after the other in the file
// (the leaves between two inner nodes) go out in one write, up to
// mg_nMaxRunSize bytes: the file gets the same bytes in the same order,
// in fewer calls.
#pragma once

#include <atomic>
#include <vector>

#include "db/files/CBTree.h"

namespace vj {

class CReindexInfo {
 public:
  CReindexInfo(CBTree* pclTree, i64 oFirst, u32 nFillRate);
  virtual ~CReindexInfo();
  CReindexInfo(const CReindexInfo&) = delete;
  CReindexInfo& operator=(const CReindexInfo&) = delete;

  // Appends the next full key and its stored offset.
  void xInsert(const u8* pFullKey, i64 oOffset);
  void xInsert(const u8* pFullKey, i64 oOffset, double dInfo);
  // Closes every level; the root's offset and the number of levels; the
  // first offset after the last node.
  i64 xoFlush(i64* poRoot, u32* pnLevels);

  u32 nGetFillRate() const { return m_nRemplissage; }

  // The most bytes of nodes gathered for one write (settable; below one
  // node's size, every node is written alone).
  static constexpr u32 kSUITE_MAX_DEFAUT = 1u << 20;
  static std::atomic<u32> mg_nMaxRunSize;

 private:
  CNode* __xpclNouveau();
  // Links the level's waiting node to the current one, writes and drops it.
  void __xWritePending(u32 nNiveau);
  void _xReplaceNode(u32 nNiveau);
  void _xReferenceNode(u32 nNiveau, bool bFlush);
  void _xWriteNode(u32 nNiveau, CNode* pclNode);
  void _xFlushNode(u32 nNiveau);
  // The gathered nodes written.
  void __xWriteRun();

  CBTree* m_pclArbre;
  i64 m_oSuivant;
  u32 m_nRemplissage;
  CNode* m_tabCourants[CBTree::kPROFONDEUR_MAX] = {};
  CNode* m_tabEnAttente[CBTree::kPROFONDEUR_MAX] = {};
  // The nodes gathered, from m_oSuite on.
  std::vector<u8> m_tabSuite;
  i64 m_oSuite = -1;
};

}  // namespace vj
