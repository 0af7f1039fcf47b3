// An image object for tests: counts its references (without deleting
// itself), answers the interface version the test chooses and writes the
// bytes the test gives it.
#pragma once

#include <vector>

#include "include/IImageKL.h"
#include "util/strings/CKLBIN.h"

namespace vj::test {

class CFakeImageKL : public IImageKL {
 public:
  explicit CFakeImageKL(int nVersion, std::vector<unsigned char> octets = {})
      : m_nVersion(nVersion), m_octets(std::move(octets)) {}
  u32 dwAddRef() override { return static_cast<u32>(++m_nRef); }
  u32 dwRelease() override { return static_cast<u32>(--m_nRef); }
  int nGetVersionInterface() override { return m_nVersion; }
  bool bEcritKLBIN(CKLBIN& clBin) override {
    ++m_nEcritures;
    return clBin.nAssign(m_octets.data(), static_cast<int>(m_octets.size()), 0) == 0;
  }

  int m_nRef = 0;
  int m_nEcritures = 0;

 private:
  int m_nVersion;
  std::vector<unsigned char> m_octets;
};

}  // namespace vj::test
