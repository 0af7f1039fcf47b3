/*
 * Maps an analysis item type to a type number of the language by one switch, several item types
 * sharing a result: 2, 10, 11, 14 and 23 give 18. Values without a case, such as 0, 1 or 20, give
 * 0.
 */
#include "util/values/TypesAnalyse.h"

namespace vj {

u16 wKLTypeOfAnalysisType(unsigned int eAnalyse) {
  switch (eAnalyse) {
    case 2: case 10: case 11: case 14: case 23: return 18;
    case 3: return 7;
    case 4: return 6;
    case 5: case 33: case 38: return 8;
    case 6: return 11;
    case 7: case 13: return 12;
    case 8: case 9: return 3;
    case 12: return 17;
    case 15: case 16: case 29: return 19;
    case 17: return 10;
    case 18: case 30: return 29;
    case 24: case 25: return 9;
    case 26: return 4;
    case 27: return 5;
    case 28: return 28;
    case 34: return 26;
    case 35: return 27;
    case 36: return 2;
    case 37: return 1;
    case 39: return 110;
    case 40: return 16;
    case 41: return 13;
    case 42: return 135;
    case 43: return 136;
    default: return 0;
  }
}

}  // namespace vj
