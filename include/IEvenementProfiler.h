// IEvenementProfiler: one event of a machine's profiler, as the machine
// hands it out (CVM::vpiCreeEvenementProfiler; null when no profiler
// runs). Slots in this order: its version, the start of the event (a
// word, the event's kind, two more words, all 0 but the kind when the
// machine measures its own work), the end of the event, which also
// releases the object.
#pragma once

namespace vj {

class IEvenementProfiler {
 public:
  virtual int vnGetVersion() = 0;
  virtual void vDebut(unsigned int nMot, unsigned int nType, unsigned int nMot2, unsigned int nMot3) = 0;
  virtual void vFin() = 0;

 protected:
  ~IEvenementProfiler() = default;
};

}  // namespace vj
