// CInfoKLAppel: the call information the machine hands to a component
// function (through IInfoKLAppel) when the call opens an element that comes
// first of its kind: the project's first window (flag bit 0), first page
// (bit 1) or first report (bit 2). The component asks it before it opens the
// element, and a window opened first becomes the application's main one.
#pragma once

#include "include/IInfoKLAppel.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CInfoKLAppel : public IInfoKLAppel {
 public:
  static constexpr u32 kPREMIERE_FENETRE = 0x1;
  static constexpr u32 kPREMIERE_PAGE = 0x2;
  static constexpr u32 kPREMIER_ETAT = 0x4;

  explicit CInfoKLAppel(u32 nFlags = 0) noexcept : m_nFlags(nFlags) {}
  virtual ~CInfoKLAppel() = default;

  virtual bool vbPremiereFenetre() const { return (m_nFlags & kPREMIERE_FENETRE) != 0; }
  virtual bool vbPremierePage() const { return (m_nFlags & kPREMIERE_PAGE) != 0; }
  virtual bool vbPremierEtat() const { return (m_nFlags & kPREMIER_ETAT) != 0; }
  // Any of the three.
  bool bPremierElement() const { return vbPremiereFenetre() || vbPremierePage() || vbPremierEtat(); }

  u32 nGetFlags() const noexcept { return m_nFlags; }
  void SetFlags(u32 nFlags) noexcept { m_nFlags = nFlags; }

 private:
  u32 m_nFlags;
};

}  // namespace vj
