// The size of the finite work of a crash test (an import of n records), so
// that the kills of test::CTestCrash land inside it however fast the build
// or the machine: a work sized for the debug build with the sanitizers ends
// in a few milliseconds in an optimised build, before the first kill.
#pragma once

#include <algorithm>
#include <chrono>

#include "tests/support/ProcessusTest.h"

namespace vj::test {

// The size of a work that outlasts every kill delay up to nMsMax
// milliseconds on this build and machine: prepare(n) in the parent makes
// the work of size n; ecrivain(-1), the rounds' own writer, runs it whole
// in a child, timed from its first report (where the rounds' delays start,
// given nRapportsPremierTour 1) to its end; remise() in the parent undoes
// what it wrote. From nMin, the size grows in proportion until the work
// lasts nMsMax at least (the rounds' writers, forked from the same parent,
// run as fast), and stays at nMax at most: a build slow enough keeps nMin,
// at the cost of one whole run. The last prepare(n) made is that of the
// size returned; a writer that failed ends the sizing there, for the rounds
// to report it.
template <typename P, typename E, typename R>
long long nTailleAuDelaDesTueurs(int nMsMax, long long nMin, long long nMax, P&& prepare, E&& ecrivain, R&& remise) {
  long long n = nMin;
  for (;;) {
    prepare(n);
    long long nMs = 0;
    int nCode = -1;
    {
      CProcessusEnfant clEnfant([&ecrivain] { return ecrivain(-1); });
      if (!clEnfant.bLance() || !clEnfant.bAttendRapports(1, 120000)) return n;
      const auto tDebut = std::chrono::steady_clock::now();
      nCode = clEnfant.nAttend();
      nMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - tDebut).count();
    }
    remise();
    if (nCode != 0 || nMs >= nMsMax || n >= nMax) return n;
    // An eighth more than the proportion, a quarter more at least: the work
    // is not quite linear.
    n = std::min(nMax, std::max(n + n / 4, n * nMsMax * 9 / 8 / std::max<long long>(nMs, 1) + 1));
  }
}

}  // namespace vj::test
