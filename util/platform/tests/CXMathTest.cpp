/*
 * Checks the primality test and decimal rounding against tables of exact results, including values
 * near the 32-bit limit.
 */
#include "util/platform/CXMath.h"

#include <gtest/gtest.h>

namespace vj {
namespace {

TEST(CXMath, BEstPremier) {
  struct Cas {
    unsigned long n;
    bool bPremier;
  };
  // 1 counts as prime here. 91 is 7 x 13, and 4294967295 is divisible by 3.
  const Cas cas[] = {{0, false}, {1, true},   {2, true},   {3, true},   {4, false},
                     {9, false}, {25, false}, {91, false}, {97, true},  {7919, true},
                     {4294967291ul, true},    {4294967295ul, false}};
  for (const Cas& c : cas) EXPECT_EQ(CXMath::bEstPremier(c.n), c.bPremier) << c.n;
}

TEST(CXMath, DRoundHalvesAwayFromZero) {
  struct Cas {
    double x;
    int decimales;
    double attendu;
  };
  // 2.125 is exact in binary, so it is a true half. A negative number of decimals acts as 0: 7.77
  // gives 8, not 10.
  const Cas cas[] = {{2.125, 2, 2.13}, {-2.5, 0, -3.0}, {2.5, 0, 3.0},    {-2.125, 2, -2.13},
                     {1.4, 0, 1.0},    {7.77, -1, 8.0}, {0.0, 3, 0.0},    {1.005, 2, 1.0},  // 1.005 is held as 1.00499...
                     {3e12, 0, 3e12},  {-3e12, 1, -3e12}};
  for (const Cas& c : cas) EXPECT_DOUBLE_EQ(CXMath::dRound(c.x, c.decimales), c.attendu) << c.x << " " << c.decimales;
}

}  // namespace
}  // namespace vj
