/*
 * Translates query option bits into view option bits, one by one.
 */
#include "db/manager/QBMiscModes.h"

namespace vj {

namespace {

constexpr int kQBMM_GARDE = 0x2000;
constexpr int kQBMM_REQUETE_INTERRUPTIBLE = 0x2;
constexpr int kQBMM_VUE_INTERRUPTIBLE = 0x40;
constexpr int kQBMM_REQUETE_100 = 0x100;
constexpr int kQBMM_VUE_800000 = 0x800000;

}  // namespace

int xnConvertQueryModeToViewMode(int nMode) {
  // For example, 0x2102 gives 0x2000 + 0x40 + 0x800000 = 0x802040.
  int n = nMode & kQBMM_GARDE;
  if ((nMode & kQBMM_REQUETE_INTERRUPTIBLE) != 0) n |= kQBMM_VUE_INTERRUPTIBLE;
  if ((nMode & kQBMM_REQUETE_100) != 0) n |= kQBMM_VUE_800000;
  return n;
}

}  // namespace vj
