// The SQL library carries the machine's regular expressions (one source).
#include "vm/utilities/CRegExp.h"

#include <gtest/gtest.h>

namespace vj {
namespace {

TEST(RegExpSql, SameExpressionsAsTheMachine) {
  CRegExp cl;
  ASSERT_EQ(cl.nCompile(L"a+"), 0);
  EXPECT_EQ(cl.nMatch(L"caaat", 1, 0), 3);
  EXPECT_TRUE(bRegExpMatch(L"c.*t", L"caaat"));
}

}  // namespace
}  // namespace vj
