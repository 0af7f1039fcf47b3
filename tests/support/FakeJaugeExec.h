// A gauge executor for tests: records every call it receives, in order, and
// answers the window query with a window that the test chooses.
#pragma once

#include <vector>

#include "include/IJaugeExec.h"

namespace vj::test {

class CFakeJaugeExec : public IJaugeExec {
 public:
  enum class eAppel { MIN, MAX, VALEUR, HWND_COMPAT, ADDREF, RELEASE };
  struct STAppel {
    eAppel eType;
    int nValeur;  // the value sent; 0 for the calls without one
    bool operator==(const STAppel&) const = default;
  };

  explicit CFakeJaugeExec(HWND hFenetre = nullptr) : m_hFenetre(hFenetre) {}
  virtual ~CFakeJaugeExec() = default;

  int vnGetNumVersion_IJaugeExec() const override { return 1; }
  void vSetMinJaugeExe(int nMin) override { m_tabAppels.push_back({eAppel::MIN, nMin}); }
  void vSetMaxJaugeExe(int nMax) override { m_tabAppels.push_back({eAppel::MAX, nMax}); }
  void vSetValeurJaugeExe(int nValeur) override { m_tabAppels.push_back({eAppel::VALEUR, nValeur}); }
  HWND vhGetHwndPourCompat55() override {
    m_tabAppels.push_back({eAppel::HWND_COMPAT, 0});
    return m_hFenetre;
  }
  void vAddRefJE() override { m_tabAppels.push_back({eAppel::ADDREF, 0}); }
  void vReleaseJE() override { m_tabAppels.push_back({eAppel::RELEASE, 0}); }

  // The values sent by vSetValeurJaugeExe, in order.
  std::vector<int> tabValeurs() const {
    std::vector<int> tab;
    for (const auto& st : m_tabAppels) {
      if (st.eType == eAppel::VALEUR) tab.push_back(st.nValeur);
    }
    return tab;
  }

  std::vector<STAppel> m_tabAppels;
  HWND m_hFenetre;
};

}  // namespace vj::test
