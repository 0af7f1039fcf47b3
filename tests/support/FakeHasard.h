// "Hasard", the random-number object of another run-time component (object
// 6 of component 8, include/IHasard.h), as the fake library shop serves it
// (CFakeLibShop::ServeHasard). Its draws come from a generator seeded by
// the test, so that a run repeats draw for draw on every platform (the
// minimal standard generator, whose sequence the C++ library fixes); a test
// may instead give the draws one by one, each brought within the bounds
// asked. References are counted. Header-only.
//
//   test::CFakeLibShop shop;
//   test::CFakeHasard& h = shop.ServeHasard(56);   // seed 56
//   CInformationDLL::ms_piLibShop = &shop;          // spiGetHasard finds it
#pragma once

#include <algorithm>
#include <cstddef>
#include <random>
#include <utility>
#include <vector>

#include "include/IHasard.h"

namespace vj::test {

class CFakeHasard final : public IHasard {
 public:
  explicit CFakeHasard(unsigned int nGraine = 1) : m_clGenerateur(nGraine == 0 ? 1u : nGraine) {}
  // The draws given in order (then again from the first), instead of the
  // generator's.
  explicit CFakeHasard(std::vector<int> tabTirages) : m_tabTirages(std::move(tabTirages)) {}

  void vAddRef() override { ++m_nRef; }
  void vRelease() override { --m_nRef; }
  int vnTire(int nMin, int nMax) override {
    ++m_nTirages;
    if (nMax < nMin) return nMin;
    if (!m_tabTirages.empty()) return std::clamp(m_tabTirages[m_iTirage++ % m_tabTirages.size()], nMin, nMax);
    const unsigned long nEtendue = static_cast<unsigned long>(static_cast<long>(nMax) - nMin) + 1;
    return nMin + static_cast<int>(m_clGenerateur() % nEtendue);
  }

  int m_nRef = 1;       // the shop's own
  int m_nTirages = 0;   // draws asked

 private:
  std::minstd_rand m_clGenerateur{1};
  std::vector<int> m_tabTirages;
  std::size_t m_iTirage = 0;
};

}  // namespace vj::test
