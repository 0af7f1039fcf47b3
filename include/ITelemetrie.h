// ITelemetrie: a telemetry object of the machine, for a window, a report
// or a query (IVM::vpiGetTelemetrie...). Whoever gets one holds one
// reference and gives it back with Release. A query's view tells it, at
// the end of each fill, how many active records the fill left and how
// long it took; what the machine does with them is its own business.
#pragma once

namespace vj {

class ITelemetrie {
 public:
  virtual void Release() = 0;                                          // 0
  virtual void vAjouteMesure(long long llNbEnr, unsigned int nDureeMs) = 0;  // 1

 protected:
  ~ITelemetrie() = default;
};

}  // namespace vj
