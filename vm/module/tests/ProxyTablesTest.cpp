// The machine library's proxy tables as DeclareProxy hands them out: the
// objects it serves and the one it needs, 12 bytes an entry.
#include <gtest/gtest.h>

#include "tests/support/Octets.h"
#include "util/module/ModuleBase.h"

namespace vj {

extern const STModuleBase gstModuleBase0;

namespace {

TEST(ProxyTables0, ExportAndImportBytes) {
  ASSERT_EQ(gstModuleBase0.nNbExports, 2);
  ASSERT_EQ(gstModuleBase0.nNbImports, 1);
  // u32 object, u16 version major, minor, u16 compatible-since major, minor.
  EXPECT_EQ(test::Hex(gstModuleBase0.pstExports, 24),
            "01 00 00 00 16 00 00 00 13 00 00 00 "
            "02 00 00 00 16 00 74 00 13 00 06 00");
  // u32 component, u16 object, u16 0, u16 required major, minor.
  EXPECT_EQ(test::Hex(gstModuleBase0.pstImports, 12), "07 00 00 00 48 00 00 00 5E 00 76 00");
}

}  // namespace
}  // namespace vj
