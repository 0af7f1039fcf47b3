// CGaugeMulti and CGaugeFils: one progress control driven through several
// consecutive operations.
//
// The whole is cut into steps, each with its start and its share of the
// whole (fractions of 1); each step has a child gauge that the operation of
// that step reports to as to any gauge. A child tells its parent whenever
// its progress changes by a whole percent, and the parent moves the user's
// control to start + fraction x share of its range.
//
// Child gauges keep their address while the multi-step gauge lives, even
// when steps are added. Gauges belong to the thread that runs the operation
// they follow: not locked.
#pragma once

#include <memory>
#include <vector>

#include "util/platform/CGaugeControl.h"

namespace vj {

class CGaugeMulti;

class CGaugeFils : public CGaugeControl {
 public:
  CGaugeFils() = default;
  ~CGaugeFils() override = default;
  // 0 to 100, step 1, value 0, reporting step nEtape to pclParent.
  void Init(CGaugeMulti* pclParent, unsigned int nEtape);
  using CGaugeControl::Init;
  // Adds dIncrement, held to the range; the parent hears of it when the
  // whole percent changes.
  void Increase(double dIncrement) override;
  using CGaugeControl::Increase;
  // Tell the parent the current fraction.
  void RefreshValue() override;
  void RefreshAll() override;

 protected:
  void __vRefreshMin() override {}
  void __vRefreshMax() override {}

 private:
  double __dFraction() const;

  CGaugeMulti* m_pclParent = nullptr;
  unsigned int m_nEtape = 0;
};

class CGaugeMulti {
 public:
  // piControle may be null: the steps are followed, nothing is shown.
  explicit CGaugeMulti(IGaugeControl* piControle);
  // The same, then SetNbEtape(nCount, the nCount shares).
  CGaugeMulti(IGaugeControl* piControle, unsigned int nCount, ...);
  CGaugeMulti(const CGaugeMulti&) = delete;
  CGaugeMulti& operator=(const CGaugeMulti&) = delete;

  // n equal steps; the last takes what the others leave (1 - their sum).
  void SetNbPart(unsigned int n);
  // n steps of the shares given as n doubles; the last one given is
  // replaced by 1 - the sum of the others.
  void SetNbEtape(unsigned int n, ...);
  // Advances to the next step (added when beyond the last, with no share)
  // and answers its child gauge.
  CGaugeFils* pclGetNextJauge();
  // Advances to the next step and reports its start.
  void SauteEtapeJauge();
  // One step whose child goes from 0 to nMax; that child.
  CGaugeFils* pclConvertInSimpleGauge(unsigned int nMax);
  // Progress dFraction of step nEtape; a step beyond the last is ignored.
  void SetCurrentValue(unsigned int nEtape, double dFraction);

  unsigned int nGetNbEtapes() const { return static_cast<unsigned int>(m_tabEtapes.size()); }
  int nGetEtapeCourante() const { return m_nEtapeCourante; }
  double dGetDebut(unsigned int n) const { return m_tabEtapes[n]->dDebut; }
  double dGetPart(unsigned int n) const { return m_tabEtapes[n]->dPart; }

 private:
  struct clEtape {
    double dDebut = 0.0;  // fraction of the whole where the step begins
    double dPart = 0.0;   // fraction of the whole the step covers
    CGaugeFils clFils;
  };
  void __Dispose(const std::vector<double>& tabParts);
  void __Avance();

  IGaugeControl* m_piControle;
  std::vector<std::unique_ptr<clEtape>> m_tabEtapes;
  int m_nEtapeCourante = -1;
};

}  // namespace vj
