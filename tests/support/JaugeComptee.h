// A progress gauge for the tests of long operations: it keeps what it is
// told (range, step, value, every value it is moved to) and counts the
// steps it is asked to take.
#pragma once

#include <vector>

#include "include/IGaugeControl.h"

namespace vj::test {

class CJaugeComptee : public IGaugeControl {
 public:
  explicit CJaugeComptee(u32 nMax = 100) : m_nMax(nMax) {}
  void Init(HWND, u32, u32 nMax, double) override { m_nMax = nMax; }
  void SetGauge(HWND) override {}
  void SetMin(u32) override {}
  void SetMax(u32 n) override { m_nMax = n; }
  void SetStep(double d) override { m_dPas = d; }
  void Move(u32 n) override {
    m_dValeur = n;
    m_tabMouvements.push_back(n);
  }
  void Increase() override {
    ++m_nIncrements;
    m_dValeur += m_dPas;
  }
  void Increase(double d) override { m_dValeur += d; }
  void RefreshValue() override {}
  void RefreshAll() override {}
  HWND hGetGauge_Windows() const override { return nullptr; }
  double dGetStep() const override { return m_dPas; }
  u32 nGetMin() const override { return 0; }
  u32 nGetMax() const override { return m_nMax; }
  double dGetCurrentValue() const override { return m_dValeur; }
  void SetCurrentValue(double d) override { m_dValeur = d; }

  std::vector<u32> m_tabMouvements;
  int m_nIncrements = 0;
  double m_dPas = 0;
  double m_dValeur = 0;
  u32 m_nMax;
};

}  // namespace vj::test
