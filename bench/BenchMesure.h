// Timing shared by the benchmarks: our code and its anchor measured in one
// process, in turns, the best round of each kept, and one line printed per
// case with both times and their ratio (ours / anchor: below 1 is faster).
//
// Run a Release build pinned to one core (taskset -c N): the rounds
// alternate so that both sides see the same machine state.
#pragma once

#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>

namespace vj::bench {

using CHorloge = std::chrono::steady_clock;

// Keeps the compiler from dropping a computation whose result is unused.
template <class T>
inline void Garde(const T& v) {
  asm volatile("" : : "r,m"(v) : "memory");
}

// Seconds taken by one call of f.
template <class F>
double dDuree(F&& f) {
  const CHorloge::time_point t0 = CHorloge::now();
  f();
  return std::chrono::duration<double>(CHorloge::now() - t0).count();
}

// Processor seconds (user and system, the whole process) taken by one call
// of f: what Lua's os.clock measures, so that a side timed against a Lua
// anchor is measured the same way whatever the load of the machine.
template <class F>
double dDureeProcesseur(F&& f) {
  auto Maintenant = [] {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
  };
  const double t0 = Maintenant();
  f();
  return Maintenant() - t0;
}

// Wall and processor seconds of one run.
struct STDurees {
  double dMur = 0;
  double dProcesseur = 0;
};

// The process's processor seconds so far (user and system, every thread),
// or with bEnfants those of the child processes it has waited for.
inline double dProcesseurMaintenant(bool bEnfants = false) {
  if (bEnfants) {
    rusage ru{};
    getrusage(RUSAGE_CHILDREN, &ru);
    return static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
           1e-6 * static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec);
  }
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

// Both times of one call of f. The processor time is what the work cost
// whatever else the machine runs, where the wall time also holds the waits
// for a core of a loaded machine; with bEnfants it is that of the child
// processes f waited for (a program run as a process of its own).
template <class F>
STDurees stDurees(F&& f, bool bEnfants = false) {
  const double p0 = dProcesseurMaintenant(bEnfants);
  const CHorloge::time_point t0 = CHorloge::now();
  f();
  STDurees st;
  st.dMur = std::chrono::duration<double>(CHorloge::now() - t0).count();
  st.dProcesseur = dProcesseurMaintenant(bEnfants) - p0;
  return st;
}

// Keeps in *pst the best of each time of *pst and st (st alone when first).
inline void GardeMeilleur(STDurees* pst, const STDurees& st, bool bPremier) {
  if (bPremier || st.dMur < pst->dMur) pst->dMur = st.dMur;
  if (bPremier || st.dProcesseur < pst->dProcesseur) pst->dProcesseur = st.dProcesseur;
}

struct CDuel {
  double dNous = std::numeric_limits<double>::infinity();   // best round, seconds
  double dAncre = std::numeric_limits<double>::infinity();
  double dRapport() const { return dNous / dAncre; }
};

// nTours rounds, each timing ours then the anchor; the best of each side.
template <class FN, class FA>
CDuel Duel(int nTours, FN&& fNous, FA&& fAncre) {
  CDuel d;
  for (int i = 0; i < nTours; i++) {
    const double n = dDuree(fNous);
    const double a = dDuree(fAncre);
    if (n < d.dNous) d.dNous = n;
    if (a < d.dAncre) d.dAncre = a;
  }
  return d;
}

// One line: the case, both times per unit (nUnites units per round, named
// pszUnite) in nanoseconds, and the ratio.
inline void Affiche(const char* pszCas, const CDuel& d, double nUnites, const char* pszUnite) {
  std::printf("%-44s ours %10.2f ns/%s   anchor %10.2f ns/%s   ratio %6.2f\n", pszCas, 1e9 * d.dNous / nUnites,
              pszUnite, 1e9 * d.dAncre / nUnites, pszUnite, d.dRapport());
  std::fflush(stdout);
}

// Put before every anchor script: meilleur(f) is the best time, in seconds,
// of three calls of f, each of which must answer a true value.
inline constexpr const char* kLUA_MEILLEUR = R"(
local function meilleur(f)
  local m = math.huge
  for _ = 1, 3 do
    local t0 = os.clock()
    local r = f()
    local d = os.clock() - t0
    if d < m then m = d end
    assert(r)
  end
  return m
end
)";

// Runs a Lua 5.4 script (the `lua5.4` program, as a separate process), after
// kLUA_MEILLEUR, that prints nTemps numbers, one per line: the anchor's times
// in seconds. False when lua5.4 cannot be run or prints fewer numbers.
inline bool bTempsLua(const char* pszScript, double* pTemps, int nTemps) {
  char szFichier[] = "/tmp/vjbenchluaXXXXXX";
  const int h = mkstemp(szFichier);
  if (h < 0) return false;
  FILE* pf = fdopen(h, "w");
  if (pf == nullptr) {
    std::remove(szFichier);
    return false;
  }
  std::fputs(kLUA_MEILLEUR, pf);
  std::fputs(pszScript, pf);
  std::fclose(pf);
  const std::string sCommande = std::string("lua5.4 ") + szFichier;
  FILE* pp = popen(sCommande.c_str(), "r");
  bool b = pp != nullptr;
  for (int i = 0; b && i < nTemps; ++i) b = std::fscanf(pp, "%lf", &pTemps[i]) == 1;
  if (pp != nullptr && pclose(pp) != 0) b = false;
  std::remove(szFichier);
  return b;
}

}  // namespace vj::bench
