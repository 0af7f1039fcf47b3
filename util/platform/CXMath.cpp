#include "util/platform/CXMath.h"

#include <cmath>

namespace vj {

bool CXMath::bEstPremier(unsigned long n) {
  if (n == 2) return true;
  if (n % 2 == 0) return false;
  for (unsigned long i = 3; i <= n / i; i += 2) {
    if (n % i == 0) return false;
  }
  return true;
}

double CXMath::dRound(double x, int decimals) {
  const double facteur = decimals > 0 ? std::pow(10.0, decimals) : 1.0;
  // Truncated in double rather than through a 32-bit integer, so that large
  // values keep their magnitude instead of overflowing.
  const double entier = std::trunc(x < 0 ? x * facteur - 0.5 : x * facteur + 0.5);
  return entier / facteur;
}

}  // namespace vj
