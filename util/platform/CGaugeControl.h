// CGaugeControl: the state of one progress gauge (range, step, current
// value) and the decision of when its display must be refreshed. On this
// platform it has no display of its own: its refresh operations do nothing,
// and the window it is given is only kept and returned.
//
// CGaugeControlEx drives a gauge executor (IJaugeExec) that the caller
// hands to the engine: the refreshes send the minimum, the maximum and the
// current value (truncated toward zero, held to the int range) to it. The
// executor is not owned and no reference is taken: it must outlive the
// gauge.
//
// The display changes once per step: Increase(x) refreshes only when the
// value crosses a multiple of the step, however small the increments. A
// step of 0 never refreshes through Increase.
//
// Not locked: one operation reports to one gauge.
#pragma once

#include "include/IGaugeControl.h"
#include "include/IJaugeExec.h"

namespace vj {

class CGaugeControl : public IGaugeControl {
 public:
  CGaugeControl() = default;
  // The current value starts at the minimum; nothing is refreshed.
  CGaugeControl(HWND hJauge, u32 nMin, u32 nMax, double dPas);

  // SetGauge, SetMin, SetMax, SetStep, then Move(nMin).
  void Init(HWND hJauge, u32 nMin, u32 nMax, double dPas) override;
  void SetGauge(HWND hJauge) override;
  void SetMin(u32 nMin) override;   // then __vRefreshMin
  void SetMax(u32 nMax) override;   // then __vRefreshMax
  void SetStep(double dPas) override;
  // Nothing when the current value truncated equals nValeur; else it
  // becomes nValeur and is refreshed.
  void Move(u32 nValeur) override;
  // Grows the value by the step, without bounds, and refreshes (not with a
  // step of 0).
  void Increase() override;
  // Grows the value by dIncrement, held to the range; refreshes only when
  // the value divided by the step changes its integer part.
  void Increase(double dIncrement) override;
  void RefreshValue() override {}
  void RefreshAll() override;  // minimum, maximum, value
  HWND hGetGauge_Windows() const override { return m_hJauge; }
  double dGetStep() const override { return m_dPas; }
  u32 nGetMin() const override { return m_nMin; }
  u32 nGetMax() const override { return m_nMax; }
  double dGetCurrentValue() const override { return m_dValeur; }
  // Nothing when equal; else stores and refreshes.
  void SetCurrentValue(double dValeur) override;
  ~CGaugeControl() override = default;

 protected:
  virtual void __vRefreshMin() {}
  virtual void __vRefreshMax() {}

  HWND m_hJauge = nullptr;  // kept and returned, never used here
  double m_dPas = 1.0;      // refresh granularity
  u32 m_nMin = 0;
  u32 m_nMax = 100;
  double m_dValeur = 0.0;
};

class CGaugeControlEx : public CGaugeControl {
 public:
  CGaugeControlEx() = default;
  // Sends the minimum and the maximum to the executor; with a minimum other
  // than 0 the value starts there and is sent too.
  CGaugeControlEx(IJaugeExec* piJauge, u32 nMin, u32 nMax, double dPas);

  using CGaugeControl::Init;
  // Keeps the executor, clears the window, then SetMin, SetMax, SetStep and
  // Move(nMin).
  void Init(IJaugeExec* piJauge, u32 nMin, u32 nMax, double dPas);
  // Keeps the window and drops the executor.
  void SetGauge(HWND hJauge) override;
  void RefreshValue() override;
  // With an executor, the executor's window; else the window kept.
  HWND hGetGauge_Windows() const override;

 protected:
  void __vRefreshMin() override;
  void __vRefreshMax() override;

 private:
  IJaugeExec* m_piJauge = nullptr;  // not owned
};

}  // namespace vj
