// CParametrageProcedure: the execution settings of a procedure: whether it
// runs in a thread of its own, on a timer, deferred or in the main thread,
// and the values that go with these modes. Seven 32-bit words:
//   0 record size (28)   1 mode bits (bit 0 thread, 1 timer, 2 and 3
//   deferred, 5 main thread; 16 to 18 set by the conversions of old
//   records)   2 timer value (100)   3 value 3 (100)   4 value 4 (1)
//   5 value 5, handed to the thread start (0)   6 value 6 (720000)
//
// Common stored form (SerialiseBRW / DeserialiseBRW), inside one marked
// section: u32 version (5 when written); words 1 to 5; from version 4 a
// marked section holding, from version 5, word 6.
// Compiled form (DeserialiseExecution, code version c): from 18 inside one
// marked section: words 1 to 5; c == 16 only: word 6; otherwise word 6 is a
// copy of word 2. No conversion of the mode bits.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

class CVJBuffer;
class CVJBufferMark;

class CParametrageProcedure {
 public:
  static constexpr u32 kTAILLE = 28;
  static constexpr u32 kNB_REGLAGE = 5;
  static constexpr u32 kVERSION_COMMUNE = 5;

  CParametrageProcedure() = default;
  // Words 1 to 6 from the source; the start values with no source.
  explicit CParametrageProcedure(const CParametrageProcedure* pclSource);
  CParametrageProcedure(const CParametrageProcedure& cl) : CParametrageProcedure(&cl) {}
  CParametrageProcedure& operator=(const CParametrageProcedure& cl) {
    bCopie(&cl);
    return *this;
  }

  // Words 1 to 6 take their start values.
  void RAZ();
  // Copies words 1 to 6; true when one of them differed. No source: the
  // start values and true.
  bool bCopie(const CParametrageProcedure* pclSource);

  void SerialiseBRW(CVJBuffer& cl) const;
  // Throws the library's error when the buffer is cut short; what was read
  // stays.
  void DeserialiseBRW(CVJBuffer& cl);
  void _SerialiseCommun(CVJBuffer& cl) const;
  // The version read.
  u32 _DeserialiseCommun(CVJBuffer& cl);

  // The compiled form; throws the library's error when the buffer is cut
  // short (what was read stays).
  void DeserialiseExecution(CVJBufferMark& clBuffer, u32 nVersionBloc);

  u32 m_dwTaille = kTAILLE;
  u32 m_dwFlags = 0;                                         // word 1
  u32 m_tabReglage[kNB_REGLAGE] = {100, 100, 1, 0, 720000};  // words 2 to 6
};

// The same record as the machine reads it from compiled code.
using CParametrageProcedureExecution = CParametrageProcedure;

}  // namespace vj
