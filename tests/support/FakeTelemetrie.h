// A telemetry object of the machine for the tests: it keeps the measures it
// is told, in order, and counts the references given back (it lives as long
// as the test that made it).
#pragma once

#include <utility>
#include <vector>

#include "include/ITelemetrie.h"

namespace vj::test {

class CFakeTelemetrie final : public ITelemetrie {
 public:
  void Release() override { ++m_nReleases; }
  void vAjouteMesure(long long llNbEnr, unsigned int nDureeMs) override {
    m_tabMesures.emplace_back(llNbEnr, nDureeMs);
  }

  std::vector<std::pair<long long, unsigned int>> m_tabMesures;
  int m_nReleases = 0;
};

}  // namespace vj::test
