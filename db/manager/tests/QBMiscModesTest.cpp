// The view options a query's mode asks of the view of its result.
#include <gtest/gtest.h>

#include "db/manager/QBMiscModes.h"

namespace vj {

TEST(QBMiscModes, AQueryModeKeepsOnlyTheBitsAViewTakes) {
  struct STCas {
    int nMode;
    int nVue;
  } const tabCas[] = {{0, 0},           {0x2000 | 0x100 | 0x2 | 0x1 | 0x40 | 0x10000, 0x2000 | 0x800000 | 0x40},
                      {0x2, 0x40},      {0x100, 0x800000},
                      {0x2000, 0x2000}, {0x1 | 0x4 | 0x800000, 0}};
  for (const STCas& st : tabCas) EXPECT_EQ(xnConvertQueryModeToViewMode(st.nMode), st.nVue) << st.nMode;
}

}  // namespace vj
