// CFileFTX: the full-text index file of a table. It is an index file whose
// table of roots holds one entry per full-text index of the table instead
// of one per key; everything else is the index file's.
#pragma once

#include <functional>
#include <utility>

#include "db/files/CFileNdx.h"

namespace vj {

class CFileFTX : public CFileNdx {
 public:
  explicit CFileFTX(int nIndexCount = 0) : CFileNdx(nIndexCount) {}

  // One entry per full-text index of the description, all -1.
  void vxRedefineHeader(const CTableDesc* pclDesc) override;
  bool bFullText() const override { return true; }
  // What writes the entries the file's indexes keep in memory, run when the
  // file stops being this process's alone; a failure there leaves the
  // file's flag set.
  void SetBeforeSharing(std::function<void()> fn) { m_fnAvantPartage = std::move(fn); }
  void vAvantPartage() noexcept override;

 private:
  std::function<void()> m_fnAvantPartage;
};

}  // namespace vj
