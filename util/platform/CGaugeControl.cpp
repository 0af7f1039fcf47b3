#include "util/platform/CGaugeControl.h"

#include <climits>
#include <cmath>

namespace vj {
namespace {

// The value truncated toward zero, held to the int range: a value grown
// without bounds by Increase() must not make the conversion undefined.
int __nVersInt(double d) {
  if (std::isnan(d)) return 0;
  if (d >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (d <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(d);
}

}  // namespace

CGaugeControl::CGaugeControl(HWND hJauge, u32 nMin, u32 nMax, double dPas)
    : m_hJauge(hJauge), m_dPas(dPas), m_nMin(nMin), m_nMax(nMax), m_dValeur(nMin) {}

void CGaugeControl::Init(HWND hJauge, u32 nMin, u32 nMax, double dPas) {
  SetGauge(hJauge);
  SetMin(nMin);
  SetMax(nMax);
  SetStep(dPas);
  Move(nMin);
}

void CGaugeControl::SetGauge(HWND hJauge) { m_hJauge = hJauge; }

void CGaugeControl::SetMin(u32 nMin) {
  m_nMin = nMin;
  __vRefreshMin();
}

void CGaugeControl::SetMax(u32 nMax) {
  m_nMax = nMax;
  __vRefreshMax();
}

void CGaugeControl::SetStep(double dPas) { m_dPas = dPas; }

void CGaugeControl::Move(u32 nValeur) {
  if (std::trunc(m_dValeur) == static_cast<double>(nValeur)) return;
  m_dValeur = nValeur;
  RefreshValue();
}

void CGaugeControl::SetCurrentValue(double dValeur) {
  if (dValeur == m_dValeur) return;
  m_dValeur = dValeur;
  RefreshValue();
}

void CGaugeControl::Increase() {
  if (m_dPas == 0.0) return;
  m_dValeur += m_dPas;
  RefreshValue();
}

void CGaugeControl::Increase(double dIncrement) {
  const double dAncienne = m_dValeur;
  double dNouvelle = dAncienne + dIncrement;
  if (dNouvelle <= m_nMin) {
    dNouvelle = m_nMin;
  } else if (dNouvelle >= m_nMax) {
    dNouvelle = m_nMax;
  }
  m_dValeur = dNouvelle;
  if (m_dPas == 0.0) return;
  if (std::trunc(dNouvelle / m_dPas) != std::trunc(dAncienne / m_dPas)) RefreshValue();
}

void CGaugeControl::RefreshAll() {
  __vRefreshMin();
  __vRefreshMax();
  RefreshValue();
}

CGaugeControlEx::CGaugeControlEx(IJaugeExec* piJauge, u32 nMin, u32 nMax, double dPas) : m_piJauge(piJauge) {
  m_nMin = nMin;
  __vRefreshMin();
  m_nMax = nMax;
  __vRefreshMax();
  m_dPas = dPas;
  if (nMin != 0) {
    m_dValeur = nMin;
    RefreshValue();
  }
}

void CGaugeControlEx::Init(IJaugeExec* piJauge, u32 nMin, u32 nMax, double dPas) {
  m_piJauge = piJauge;
  m_hJauge = nullptr;
  SetMin(nMin);
  SetMax(nMax);
  SetStep(dPas);
  Move(nMin);
}

void CGaugeControlEx::SetGauge(HWND hJauge) {
  m_piJauge = nullptr;
  m_hJauge = hJauge;
}

void CGaugeControlEx::RefreshValue() {
  if (m_piJauge != nullptr) m_piJauge->vSetValeurJaugeExe(__nVersInt(m_dValeur));
}

HWND CGaugeControlEx::hGetGauge_Windows() const {
  return m_piJauge != nullptr ? m_piJauge->vhGetHwndPourCompat55() : m_hJauge;
}

void CGaugeControlEx::__vRefreshMin() {
  if (m_piJauge != nullptr) m_piJauge->vSetMinJaugeExe(static_cast<int>(m_nMin));
}

void CGaugeControlEx::__vRefreshMax() {
  if (m_piJauge != nullptr) m_piJauge->vSetMaxJaugeExe(static_cast<int>(m_nMax));
}

}  // namespace vj
