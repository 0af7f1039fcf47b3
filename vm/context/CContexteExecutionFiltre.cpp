// The element kinds that an enumeration mask of elements lists.
#include "vm/context/CContexteExecution.h"

namespace vj {

namespace {

struct STFiltre {
  u32 nBit;
  u32 nGenre;
  u32 nSousFlag;
};
// In listing order; 0x80 is listed only without 0x10.
constexpr STFiltre kFILTRES[] = {
    {0x2, 2, 0},          {0x20, 8, 0},         {0x100, 18, 0},     {0x10, 0x10002, 0}, {0x80, 0x10002, 1},
    {0x40, 0x10006, 0},   {0x200, 0x10005, 0},  {0x4, 3, 0},        {0x400, 21, 0},     {0x8, 5, 0},
};
constexpr u32 kBIT_CLASSES = 0x10;
constexpr u32 kBIT_CLASSES_SOUS = 0x80;

}  // namespace

int CContexteExecution::__s_nDetermineFiltreElement(u32 nMasque, u32* pnGenre, u32* pnSousFlag, int nCapacite) {
  int n = 0;
  for (const STFiltre& st : kFILTRES) {
    if ((nMasque & st.nBit) == 0) continue;
    if (st.nBit == kBIT_CLASSES_SOUS && (nMasque & kBIT_CLASSES) != 0) continue;
    if (n < nCapacite) {
      if (pnGenre != nullptr) pnGenre[n] = st.nGenre;
      if (pnSousFlag != nullptr) pnSousFlag[n] = st.nSousFlag;
    }
    ++n;
  }
  return n;
}

}  // namespace vj
