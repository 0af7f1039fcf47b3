#include "sql/parser/TypeAgrege.h"

namespace vj {

namespace {

// An integer type as (bytes, unsigned); false for another type.
bool bEntierAgrege(u32 e, int* pnOctets, bool* pbNonSigne) {
  switch (e) {
    case 4: *pnOctets = 1; *pbNonSigne = false; return true;
    case 36: case 37: *pnOctets = 1; *pbNonSigne = true; return true;
    case 3: *pnOctets = 2; *pbNonSigne = false; return true;
    case 8: case 9: *pnOctets = 2; *pbNonSigne = true; return true;
    case 5: case 38: *pnOctets = 4; *pbNonSigne = false; return true;
    case 26: case 33: *pnOctets = 4; *pbNonSigne = true; return true;
    case 24: case 25: *pnOctets = 8; *pbNonSigne = false; return true;
    case 27: *pnOctets = 8; *pbNonSigne = true; return true;
    default: return false;
  }
}

u32 eEntierDe(int nOctets, bool bNonSigne) {
  switch (nOctets) {
    case 1: return bNonSigne ? 36 : 4;
    case 2: return bNonSigne ? 9 : 3;
    case 4: return bNonSigne ? 26 : 5;
    default: return bNonSigne ? 27 : 25;
  }
}

bool bReelAgrege(u32 e) { return e == 6 || e == 7 || e == 13; }
bool bTexteAgrege(u32 e) { return e == 2 || e == 12 || e == 15 || e == 23 || e == 29 || e == 39 || e == 40; }
bool bMemoAgrege(u32 e) { return e == 15 || e == 29 || e == 40; }
bool bUnicodeAgrege(u32 e) { return e == 39 || e == 40; }
bool bDateAgrege(u32 e) { return e == 11 || e == 14 || e == 34; }
bool bBinaireAgrege(u32 e) { return e == 16 || e == 18 || e == 28 || e == 30; }

}  // namespace

u32 eGetAggregatedType(u32 a, u32 b) {
  if (a == 0) return b;
  if (b == 0 || a == b) return a;
  int na = 0, nb = 0;
  bool ua = false, ub = false;
  const bool bEntierA = bEntierAgrege(a, &na, &ua);
  const bool bEntierB = bEntierAgrege(b, &nb, &ub);
  if (bEntierA && bEntierB) {
    if (ua == ub) return eEntierDe(na > nb ? na : nb, ua);
    // Signs differ: the signed type wide enough for the unsigned one.
    const int nNonSigne = ua ? na : nb;
    const int nSigne = ua ? nb : na;
    if (nNonSigne == 8) return 27;
    const int n = nNonSigne * 2 > nSigne ? nNonSigne * 2 : nSigne;
    return eEntierDe(n > 8 ? 8 : n, false);
  }
  const bool bNumA = bEntierA || bReelAgrege(a) || a == 17 || a == 41;
  const bool bNumB = bEntierB || bReelAgrege(b) || b == 17 || b == 41;
  if (bNumA && bNumB) {
    if ((a == 41 && bEntierB) || (b == 41 && bEntierA)) return 41;
    if ((a == 17 && bEntierB) || (b == 17 && bEntierA)) return 17;
    return 7;
  }
  if (bTexteAgrege(a) && bTexteAgrege(b)) {
    const bool bUnicode = bUnicodeAgrege(a) || bUnicodeAgrege(b);
    if (bMemoAgrege(a) || bMemoAgrege(b)) return bUnicode ? 40 : 29;
    return bUnicode ? 39 : 2;
  }
  if (bDateAgrege(a) && bDateAgrege(b)) return 34;
  if (bDateAgrege(a) && bTexteAgrege(b)) return b;
  if (bDateAgrege(b) && bTexteAgrege(a)) return a;
  if (bBinaireAgrege(a) && bBinaireAgrege(b)) return 30;
  return bUnicodeAgrege(a) || bUnicodeAgrege(b) ? 40 : 29;
}

unsigned nQBTypeToSize(u32 e) {
  switch (e) {
    case 4: case 12: case 36: case 37: return 1;
    case 3: case 8: case 9: return 2;
    case 5: case 6: case 11: case 26: case 33: case 38: return 4;
    case 10: return 6;
    case 7: case 13: case 14: case 24: case 25: case 27: case 34: case 35: return 8;
    case 15: case 16: case 18: case 29: case 30: case 40: return 8;
    case 17: return 10;
    default: return kTAILLE_VARIABLE;
  }
}

}  // namespace vj
