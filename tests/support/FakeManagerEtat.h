// A report manager for tests: it records the alphabets, the trailing-space
// settings and the ends it is given.
#pragma once

#include <utility>
#include <vector>

#include "include/IManagerEtat.h"

namespace vj::test {

class CFakeManagerEtat final : public IManagerEtat {
 public:
  void vSetAlphabet(int nAlphabet, int nSous) override { m_tabAlphabets.emplace_back(nAlphabet, nSous); }
  void vSetChampSansEspace(bool b) override { m_tabSansEspace.push_back(b); }
  void vTermine() override { ++m_nFins; }

  std::vector<std::pair<int, int>> m_tabAlphabets;
  std::vector<bool> m_tabSansEspace;
  int m_nFins = 0;
};

}  // namespace vj::test
