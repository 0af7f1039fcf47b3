// CCompteThreadSysteme: the system threads that run the language's threads,
// counted from their start to the very end of their routine, after their
// per-thread pools have been given back. Those threads are detached (a
// record may be released by its own thread), so nobody can join them:
// whoever must not go on while one of them still runs the machine's code
// (a host unloading the library, a test ending its world) waits here for
// the count to reach zero. Thread-safe.
#pragma once

namespace vj {

class CCompteThreadSysteme {
 public:
  // One more thread about to start; one less when its routine ends (or
  // when its start failed).
  static void s_Debut();
  static void s_Fin();
  static int s_nGetNbActif();
  // True once no such thread runs; false when the time-out (milliseconds,
  // on the monotonic clock) expired first.
  static bool s_bAttendFin(int nMillisecondes);
};

}  // namespace vj
