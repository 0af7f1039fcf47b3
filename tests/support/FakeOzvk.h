// Component 62's interface (object 19 "Ozvk"), a small fake: it counts its
// releases and hands out an execution interface of its own.
#pragma once

#include "include/IOzvk.h"

namespace vj::test {

class CFakeOzvk final : public IOzvk {
 public:
  void vRelease() override { ++m_nReleases; }
  void* vpGetExecution(int nOption) override {
    m_nDerniereOption = nOption;
    return &m_nExecution;
  }
  int m_nReleases = 0;
  int m_nDerniereOption = -1;
  int m_nExecution = 62;
};

}  // namespace vj::test
