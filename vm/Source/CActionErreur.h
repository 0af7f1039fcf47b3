// CActionErreur: an error or exception choice that a treatment declares (the
// error-handling choices build it in full). What the run loop reads of it
// so far: its flag word.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

class CActionErreur {
 public:
  static constexpr u32 kFLAG_EXCEPTION_10 = 0x10;
  static constexpr u32 kFLAG_EXCEPTION_100 = 0x100;

  explicit CActionErreur(u32 nFlags = 0) : m_nFlags(nFlags) {}
  u32 nGetFlags() const { return m_nFlags; }

 private:
  u32 m_nFlags;
};

}  // namespace vj
