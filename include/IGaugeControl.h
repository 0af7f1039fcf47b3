// IGaugeControl: the progress gauge that the engine's long operations
// (backups, restores, copies, imports, reindexing, structure changes) report
// to. It keeps a range, a step and a current value and decides when the
// display must be refreshed. The slot order is fixed; CGaugeControl
// implements it.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

struct HWND__;  // a window; opaque on this platform
using HWND = HWND__*;

class IGaugeControl {
 public:
  virtual void Init(HWND hJauge, u32 nMin, u32 nMax, double dPas) = 0;
  virtual void SetGauge(HWND hJauge) = 0;
  virtual void SetMin(u32 nMin) = 0;
  virtual void SetMax(u32 nMax) = 0;
  virtual void SetStep(double dPas) = 0;
  virtual void Move(u32 nValeur) = 0;
  virtual void Increase() = 0;
  virtual void Increase(double dIncrement) = 0;
  virtual void RefreshValue() = 0;
  virtual void RefreshAll() = 0;
  virtual HWND hGetGauge_Windows() const = 0;
  virtual double dGetStep() const = 0;
  virtual u32 nGetMin() const = 0;
  virtual u32 nGetMax() const = 0;
  virtual double dGetCurrentValue() const = 0;
  virtual void SetCurrentValue(double dValeur) = 0;
  virtual ~IGaugeControl() = default;
};

}  // namespace vj
