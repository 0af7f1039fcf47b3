#include "util/containers/ITemplateHashTable.h"

#include <gtest/gtest.h>

#include "tests/support/FakeStrMemAlloc.h"
#include "util/strings/CXYString.h"

namespace vj {
namespace {

using CTableI = CITemplateHashTable<CTemplateHashTableChaineI<CXYString<wchar_t>, int, const wchar_t*>>;

class CITemplateHashTableTest : public test::STStrMemAllocInstalle, public testing::Test {};

// The hash is 5381, then h * 33 + each upper-cased character: lower and
// upper case hash alike, an accent does not.
TEST_F(CITemplateHashTableTest, HashesUpperCasedCharactersFrom5381) {
  CHashCompStringI<CXYString<wchar_t>> h;
  EXPECT_EQ(h(L""), 5381u);
  EXPECT_EQ(h(L"ab"), (5381u * 33 + L'A') * 33 + L'B');
  EXPECT_EQ(h(L"ab"), h(L"AB"));
  EXPECT_TRUE(h(L"T1", L"t1"));
  EXPECT_FALSE(h(L"e", L"\u00E9"));
  EXPECT_FALSE(h(L"ab", L"abc"));
}

// Through the interface, an entry added is found in any case, with its
// stored key; one added twice is not merged.
TEST_F(CITemplateHashTableTest, TheInterfaceAddsAndFindsIgnoringCase) {
  CTableI clTable(7);
  ITemplateHashTable<CXYString<wchar_t>, int, const wchar_t*>* pi = &clTable;
  pi->vAddElement(CXYString<wchar_t>(L"Client"), 3);
  pi->vAddElement(CXYString<wchar_t>(L"CLIENT"), 4);
  int n = 0;
  CXYString<wchar_t> sCle;
  ASSERT_TRUE(pi->vbGetElement(L"client", &n, &sCle));
  EXPECT_TRUE(n == 3 || n == 4);
  EXPECT_EQ(clTable.nGetCount(), 2u);
  EXPECT_FALSE(pi->vbGetElement(L"Cliente", nullptr, nullptr));
  for (int i = 0; i < 100; ++i) pi->vAddElement(CXYString<wchar_t>(std::to_wstring(i).c_str()), i);
  ASSERT_TRUE(pi->vbGetElement(L"57", &n, nullptr));
  EXPECT_EQ(n, 57);
}

}  // namespace
}  // namespace vj
