#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "db/fulltext/CFTIndex.h"
#include "db/tables/CFTDesc.h"

namespace vj {
namespace {

// Little memory: the triples spill to temporary files in several blocks.
class CFTReindexArrayPetit : public CFTReindexArray {
 public:
  using CFTReindexArray::CFTReindexArray;

 protected:
  u64 nGetAvailableMemory() const override { return 64u << 10; }
};

TEST(TexteIntegralReconstruction, TriplesComeBackInTheTreesOrderThroughSpilledBlocks) {
  const CFTDesc clDesc(L"FT", 1);
  CFTIndex clIndex(&clDesc);
  CFTReindexArrayPetit cl(false, &clIndex);
  cl.xBeginInsertFor(10, L"");
  std::mt19937 gen(7);
  std::vector<std::tuple<std::string, i64, double>> tabAttendus;
  for (int i = 0; i < 5000; ++i) {
    const std::string sMot = "m" + std::to_string(gen() % 300);
    const i64 r = static_cast<i64>(i) + 1;
    const double d = 1.0 / static_cast<double>(i + 1);
    CToken clMot;
    clMot.SetValueCopy(sMot.data(), static_cast<u32>(sMot.size()));
    CTokenKey st;
    clMot.GetKey(&st);
    cl.xInsert(st, r, d);
    tabAttendus.emplace_back(sMot, r, d);
  }
  cl.xEndInsert();
  EXPECT_GT(cl.nGetBlockCount(), 1u);
  // The tree's order: the key's bytes, then the record number's
  // little-endian bytes.
  std::sort(tabAttendus.begin(), tabAttendus.end(), [](const auto& a, const auto& b) {
    if (std::get<0>(a) != std::get<0>(b)) return std::get<0>(a) < std::get<0>(b);
    for (int i = 0; i < 4; ++i) {
      const auto x = static_cast<u8>(std::get<1>(a) >> (8 * i));
      const auto y = static_cast<u8>(std::get<1>(b) >> (8 * i));
      if (x != y) return x < y;
    }
    return false;
  });
  const CTokenKey* pCle = nullptr;
  i64 r = -1;
  double d = 0;
  std::size_t i = 0;
  for (bool b = cl.bGetFirst(&pCle, &r, &d); b; b = cl.bGetNext(&pCle, &r, &d), ++i) {
    ASSERT_LT(i, tabAttendus.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(pCle->aby), strnlen(reinterpret_cast<const char*>(pCle->aby), 20)),
              std::get<0>(tabAttendus[i]));
    EXPECT_EQ(r, std::get<1>(tabAttendus[i]));
    EXPECT_DOUBLE_EQ(d, std::get<2>(tabAttendus[i]));
  }
  EXPECT_EQ(i, tabAttendus.size());
}

}  // namespace
}  // namespace vj
