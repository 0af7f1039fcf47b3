// CInfoToken: the place of a stretch of SQL text, as four 16-bit positions
// (start line, end line, start column, end column). The parser sets them on
// every node; errors and warnings are reported at them.
#pragma once

#include "util/platform/VJTypes.h"
#include "util/platform/WinRect.h"

namespace vj {

struct CInfoToken {
  u16 nLigneDebut = 0;
  u16 nLigneFin = 0;
  u16 nColonneDebut = 0;
  u16 nColonneFin = 0;

  // Copies the four positions of another token; nothing from null.
  void CopieSimple(const CInfoToken* pcl) {
    if (pcl != nullptr) *this = *pcl;
  }
  // The positions as a rectangle: left start column, top start line, right
  // end column, bottom end line.
  tagRECT stGetPosition() const {
    tagRECT st{};
    st.left = nColonneDebut;
    st.top = nLigneDebut;
    st.right = nColonneFin;
    st.bottom = nLigneFin;
    return st;
  }
};

}  // namespace vj
