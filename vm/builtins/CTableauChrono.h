// The stopwatches of the language: any number of them, each known by an
// integer, kept by the machine's component object and searched linearly by
// number. Times are read from the monotonic clock (a change of the wall
// clock never makes a stopwatch jump or go back); values are milliseconds.
//
// Entries are never removed; the first ChronoDebut of a number adds its
// entry. All access runs under the language's critical section.
#pragma once

#include <cstdint>
#include <ctime>

#include "util/containers/CTTableau.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CChronoNumero {
 public:
  // The difference of the numbers (0: the same stopwatch), held to the
  // range of an int: numbers far apart (the lowest and the highest) have a
  // difference that an int cannot hold.
  static int s_nCompareChronoNumero(const CChronoNumero& a, const CChronoNumero& b) {
    const i64 n = static_cast<i64>(a.m_nNumero) - static_cast<i64>(b.m_nNumero);
    return n > INT32_MAX ? INT32_MAX : n < INT32_MIN ? INT32_MIN : static_cast<int>(n);
  }

  // Running from now with nothing accumulated.
  void Debut(const timespec& t) noexcept;
  // Stopped, nothing accumulated.
  void RAZ() noexcept;
  // A stopped stopwatch runs again from now, keeping what it accumulated.
  void Reprend(const timespec& t) noexcept;
  // Running: the elapsed time at t; stopped: the accumulated time.
  i64 nValeur(const timespec& t) const noexcept;
  // Stops a running stopwatch (the elapsed time accumulated); the
  // accumulated time.
  i64 nFin(const timespec& t) noexcept;

  u8 m_bEnCours = 0;       // 1 while the stopwatch runs
  i64 m_nDebutSecondes = 0;  // the last start or resume
  i32 m_nDebutMicro = 0;
  i64 m_nCumul = 0;        // milliseconds of the runs already ended
  i32 m_nNumero = 0;
};

class CTableauChrono : public CTTableau<CChronoNumero> {
 public:
  static constexpr int kPAS = 10;
  static constexpr int kSEUIL = 30;
  CTableauChrono() : CTTableau<CChronoNumero>(kPAS, kSEUIL) {}

  // The stopwatch of the number; null when it was never started.
  CChronoNumero* pclCherche(int nNumero) const;
  // The stopwatch of the number, added when missing.
  CChronoNumero& clChercheOuAjoute(int nNumero);
  // The monotonic clock.
  static timespec s_tMaintenant() noexcept;
};

}  // namespace vj
