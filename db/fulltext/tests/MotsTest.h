// The words a tokenizer cuts from a text, in their order.
#pragma once

#include <string>
#include <vector>

#include "db/fulltext/CToken.h"
#include "db/fulltext/ITokenizer.h"

namespace vj::test {

inline std::vector<std::string> MotsDecoupes(ITokenizer* pcl, const std::string& s, bool bUnicode = false) {
  std::vector<std::string> tab;
  pcl->vInitialize(s.data(), static_cast<u32>(s.size()), bUnicode, 0);
  CToken cl;
  while (pcl->vbGetNextToken(&cl, nullptr)) tab.push_back(cl.sGetValue());
  pcl->vTerminate();
  return tab;
}

}  // namespace vj::test
