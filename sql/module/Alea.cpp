/*
 * One mutex serialises seeding and drawing, so no draw sees a half-filled ring; until nInitRand
 * has run, the zeroed ring yields only zeros.
 */
#include "sql/module/Alea.h"

#include <cstdlib>
#include <mutex>

namespace vj {

u32 alea_tabMM[kALEA_NB_CASES] = {};
// The gaps between the indices are the lags: 55 - 0 = 55 and 55 - 31 = 24.
int alea_ptMM = 55;
int alea_pt24MM = 31;
int alea_pt55MM = 0;

namespace {

std::mutex gmtxAlea;

}  // namespace

u32 alea_AdditiveLagged() {
  std::lock_guard<std::mutex> verrou(gmtxAlea);
  const u32 v = alea_tabMM[alea_pt55MM] + alea_tabMM[alea_pt24MM];
  alea_tabMM[alea_ptMM] = v;
  // The mask wraps only because the size is a power of two: 63 + 1 = 64, and 64 & 63 = 0.
  alea_ptMM = (alea_ptMM + 1) & (kALEA_NB_CASES - 1);
  alea_pt24MM = (alea_pt24MM + 1) & (kALEA_NB_CASES - 1);
  alea_pt55MM = (alea_pt55MM + 1) & (kALEA_NB_CASES - 1);
  return v;
}

int nInitRand() {
  std::lock_guard<std::mutex> verrou(gmtxAlea);
  int nPasses = 0;
  bool bImpair = false;
  bool bPair = false;
  // Even slots add up to even numbers, so an all-even ring would never draw an odd one.
  while (!(bImpair && bPair)) {
    ++nPasses;
    bImpair = bPair = false;
    for (u32& n : alea_tabMM) {
      const u32 a = static_cast<u32>(std::rand());
      const u32 b = static_cast<u32>(std::rand());
      n = a + (b << 16);
      if ((n & 1u) != 0) {
        bImpair = true;
      } else {
        bPair = true;
      }
    }
  }
  return nPasses;
}

}  // namespace vj
