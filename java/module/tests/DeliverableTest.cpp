// The deliverable is a shared library that loads on its own and exports
// the module protocol's entry points, and nothing else of ours.
#include <set>
#include <string>

namespace {

const char* const kNOM_FICHIER = "/vj210jav.dylib";

// The entry points vj210jav exports.
const std::set<std::string> kEXPORTS = {
    "bInitLibrary",
    "TermLibrary",
    "Execution",
    "CommandeComposante",
    "pQueryProxy",
    "DLLRES_pLoadResourceModule",
    "DeclareProxy",
    "InfoComposante",
    "bInitKLCalcFromVM",
    "bInitKLConvFromVM",
    "JNI_OnLoad",
};

}  // namespace

#include "tests/support/DeliverableTests.h"

namespace {

TEST_F(Deliverable, AsksForJni16) {
  auto pfn = reinterpret_cast<int (*)(void*, void*)>(dlsym(m_h, "JNI_OnLoad"));
  ASSERT_NE(pfn, nullptr);
  EXPECT_EQ(pfn(nullptr, nullptr), 0x00010006);
}

}  // namespace
