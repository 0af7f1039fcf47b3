// CMatViewPlanificationImpl: the views of a refresh schedule of
// materialized views as a stored block keeps them, outside the language.
//
// The block: one byte (not read), u32 count of views, then the views as
// simple strings in the Unicode form (UTF-8, zero-terminated).
#pragma once

#include <string>
#include <vector>

#include "util/platform/VJTypes.h"

namespace vj {

class CMatViewPlanificationImpl {
 public:
  std::vector<std::wstring> tabViews;

  // The views become those of the block; false, the views unchanged, when
  // the block is damaged (too short for its count or a text).
  bool DeserialiseFileSystemTable(const void* p, unsigned int n);
};

}  // namespace vj
