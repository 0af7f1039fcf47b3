// CFileNdx: the index file (.ndx) of a table, holding one B-tree per key.
// Begun here with what its nodes (CNode) need of it: the modification
// counter read from its header (a node cached at that count is current),
// the stamp given to new nodes, and the errors of a damaged index raised
// with the file's name.
#pragma once

#include "db/files/CQBFile.h"

namespace vj {

class CFileNdx : public CQBFile {
 public:
  CFileNdx() : CQBFile(kTYPE_INDEX) {}

  // The index's modification counter, as last read from its header.
  u32 dwGetModificationCounter() const { return m_nCompteurModif; }
  void SetModificationCounter(u32 n) { m_nCompteurModif = n; }
  // The validation stamp of a node made now.
  u32 dwGetNewNodeStamp() const { return m_nCompteurModif + 1; }

  // Raises nCode with the file's name as parameter and file information,
  // internal reference <nSource>.<nPoint>.
  [[noreturn]] void xThrowIndexError(unsigned int nSource, unsigned int nPoint, unsigned int nCode) const;

 private:
  u32 m_nCompteurModif = 0;
};

}  // namespace vj
