// CParametrageProcedure: the execution settings of a procedure as a library
// file stores them with each treatment description: a flag word and five
// settings (defaults 0, 100, 100, 1, 0, 720000). Stored form for a block of
// version V: V above 17, one marked section holding five u32 (the flags and
// the first four settings); otherwise five u32, then, for V = 16 only, a
// sixth. Without the sixth word, the fifth setting takes the first
// setting's value.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

class CVJBufferMark;

class CParametrageProcedure {
 public:
  static constexpr u32 kNB_REGLAGE = 5;

  // Reads the settings; throws the library's error when the buffer is cut
  // short (what was read stays).
  void DeserialiseExecution(CVJBufferMark& clBuffer, u32 nVersionBloc);

  u32 m_dwFlags = 0;
  u32 m_tabReglage[kNB_REGLAGE] = {100, 100, 1, 0, 720000};
};

}  // namespace vj
