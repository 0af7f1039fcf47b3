// CInfoAnalyseAppel: the call-analysis record of one run of code. Its flag
// word says what the execution log and the audit want of the run (bit 0:
// log the run; bits 0 and 16: its parameters and result); it is the OR of
// the global client context's two analysis words when a context is given
// and asked for, else 0. The record lives on the stack of the run that
// makes it; the logs of runs in progress come with the execution log.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

class CContexteGlobalClient;

class CInfoAnalyseAppel {
 public:
  static constexpr u32 kFLAG_LOG = 0x1;
  static constexpr u32 kFLAG_PARAMETRES = 0x10000;

  CInfoAnalyseAppel(CContexteGlobalClient* pclContexte, signed char bAnalyse);
  CInfoAnalyseAppel(const CInfoAnalyseAppel&) = delete;
  CInfoAnalyseAppel& operator=(const CInfoAnalyseAppel&) = delete;

  u32 nGetFlags() const { return m_nFlags; }
  bool bActif() const { return (m_nFlags & kFLAG_LOG) != 0; }

 private:
  u32 m_nFlags;
};

}  // namespace vj
