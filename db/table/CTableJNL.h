// CTableJNL: the table of a journal file, a local table in every respect,
// made as a table of data type 2 so that the journal's accesses find a table
// of their own kind.
#pragma once

#include "db/table/CTableQB.h"

namespace vj {

class CTableJNL : public CTableQB {
 public:
  static constexpr int kDATATYPE_JOURNAL = 2;

  CTableJNL(const wchar_t* pszNom, int eMode, int eLockMethod)
      : CTableQB(pszNom, kDATATYPE_JOURNAL, eMode, eLockMethod) {}
  ~CTableJNL() override = default;
};

}  // namespace vj
