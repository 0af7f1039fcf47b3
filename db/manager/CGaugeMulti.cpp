#include "db/manager/CGaugeMulti.h"

#include <cmath>
#include <cstdarg>

namespace vj {

void CGaugeFils::Init(CGaugeMulti* pclParent, unsigned int nEtape) {
  m_pclParent = pclParent;
  m_nEtape = nEtape;
  m_nMin = 0;
  m_nMax = 100;
  m_dPas = 1.0;
  m_dValeur = 0.0;
}

double CGaugeFils::__dFraction() const {
  if (m_nMax <= m_nMin) return 0.0;
  return (m_dValeur - m_nMin) / (static_cast<double>(m_nMax) - m_nMin);
}

void CGaugeFils::Increase(double dIncrement) {
  const double dAvant = std::floor(100.0 * __dFraction());
  m_dValeur += dIncrement;
  if (m_dValeur < m_nMin) m_dValeur = m_nMin;
  if (m_dValeur > m_nMax) m_dValeur = m_nMax;
  const double dFraction = __dFraction();
  if (std::floor(100.0 * dFraction) != dAvant && m_pclParent != nullptr) {
    m_pclParent->SetCurrentValue(m_nEtape, dFraction);
  }
}

void CGaugeFils::RefreshValue() {
  if (m_pclParent != nullptr) m_pclParent->SetCurrentValue(m_nEtape, __dFraction());
}

void CGaugeFils::RefreshAll() { RefreshValue(); }

CGaugeMulti::CGaugeMulti(IGaugeControl* piControle) : m_piControle(piControle) {}

CGaugeMulti::CGaugeMulti(IGaugeControl* piControle, unsigned int nCount, ...) : m_piControle(piControle) {
  std::vector<double> tab;
  va_list args;
  va_start(args, nCount);
  for (unsigned int i = 0; i < nCount; ++i) tab.push_back(va_arg(args, double));
  va_end(args);
  __Dispose(tab);
}

void CGaugeMulti::SetNbPart(unsigned int n) {
  __Dispose(std::vector<double>(n, n == 0 ? 0.0 : 1.0 / n));
}

void CGaugeMulti::SetNbEtape(unsigned int n, ...) {
  std::vector<double> tab;
  va_list args;
  va_start(args, n);
  for (unsigned int i = 0; i < n; ++i) tab.push_back(va_arg(args, double));
  va_end(args);
  __Dispose(tab);
}

void CGaugeMulti::__Dispose(const std::vector<double>& tabParts) {
  m_tabEtapes.clear();
  double dDebut = 0.0;
  for (std::size_t i = 0; i < tabParts.size(); ++i) {
    auto pst = std::make_unique<clEtape>();
    pst->dDebut = dDebut;
    pst->dPart = i + 1 == tabParts.size() ? 1.0 - dDebut : tabParts[i];
    pst->clFils.Init(this, static_cast<unsigned int>(i));
    dDebut += pst->dPart;
    m_tabEtapes.push_back(std::move(pst));
  }
  m_nEtapeCourante = -1;
}

void CGaugeMulti::__Avance() {
  ++m_nEtapeCourante;
  while (static_cast<std::size_t>(m_nEtapeCourante) >= m_tabEtapes.size()) {
    auto pst = std::make_unique<clEtape>();
    pst->dDebut = 1.0;
    pst->dPart = 0.0;
    pst->clFils.Init(this, static_cast<unsigned int>(m_tabEtapes.size()));
    m_tabEtapes.push_back(std::move(pst));
  }
}

CGaugeFils* CGaugeMulti::pclGetNextJauge() {
  __Avance();
  return &m_tabEtapes[static_cast<std::size_t>(m_nEtapeCourante)]->clFils;
}

void CGaugeMulti::SauteEtapeJauge() {
  __Avance();
  SetCurrentValue(static_cast<unsigned int>(m_nEtapeCourante), 0.0);
}

CGaugeFils* CGaugeMulti::pclConvertInSimpleGauge(unsigned int nMax) {
  SetNbPart(1);
  CGaugeFils* pcl = pclGetNextJauge();
  pcl->SetMax(nMax);
  return pcl;
}

void CGaugeMulti::SetCurrentValue(unsigned int nEtape, double dFraction) {
  if (nEtape >= m_tabEtapes.size()) return;
  const clEtape& st = *m_tabEtapes[nEtape];
  const double dTotal = st.dDebut + dFraction * st.dPart;
  if (m_piControle == nullptr) return;
  const double dMin = m_piControle->nGetMin();
  const double dMax = m_piControle->nGetMax();
  m_piControle->SetCurrentValue(dMin + (dMax - dMin) * dTotal);
}

}  // namespace vj
