// CInfoProchainAppel: the information that components leave on a machine
// for the next call it makes (its option byte and eight words: the calling
// object, the child window, the engine context and the rest; the execution
// of code blocks gives each its meaning). The machine only fills and clears
// it so far.
#pragma once

#include <cstdint>

#include "util/platform/VJTypes.h"

namespace vj {

class CInfoProchainAppel {
 public:
  static constexpr int kNB_MOT = 8;

  u8 nGetOption() const { return m_nOption; }
  void SetOption(u8 n) { m_nOption = n; }
  std::uintptr_t nGetMot(int i) const { return m_tabMot[i]; }
  void SetMot(int i, std::uintptr_t n) { m_tabMot[i] = n; }
  // Clears the option byte and the eight words.
  void Vide() {
    m_nOption = 0;
    for (std::uintptr_t& n : m_tabMot) n = 0;
  }

 private:
  u8 m_nOption = 0;
  std::uintptr_t m_tabMot[kNB_MOT] = {};
};

}  // namespace vj
