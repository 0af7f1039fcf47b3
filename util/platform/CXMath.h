// Two numeric routines: a primality test and decimal rounding.
#pragma once

namespace vj {

class CXMath {
 public:
  // 2 is prime, other even numbers (0 included) are not; an odd n is prime
  // when no odd i from 3 with i * i <= n divides it, so 1 counts as prime.
  static bool bEstPremier(unsigned long n);
  // x rounded to `decimals` places (none when decimals <= 0), halves away
  // from zero. The scaling is done in double precision: a decimal half that
  // a double cannot hold exactly rounds by the value the double holds.
  static double dRound(double x, int decimals);
};

}  // namespace vj
