#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "db/fulltext/CFTIndex.h"
#include "db/module/ErreursQB.h"
#include "db/tables/CFTDesc.h"
#include "tests/support/ErreurDe.h"

namespace vj {
namespace {

// Little memory: the triples spill to temporary files in several blocks.
class CFTReindexArrayPetit : public CFTReindexArray {
 public:
  using CFTReindexArray::CFTReindexArray;

 protected:
  u64 nGetAvailableMemory() const override { return 64u << 10; }
};

// Record numbers of 4 bytes and of 8 (a huge file).
TEST(TexteIntegralReconstruction, TriplesComeBackInTheTreesOrderThroughSpilledBlocks) {
  for (const bool bHuge : {false, true}) {
    SCOPED_TRACE(bHuge);
    const CFTDesc clDesc(L"FT", 1);
    CFTIndex clIndex(&clDesc);
    CFTReindexArrayPetit cl(bHuge, &clIndex);
    cl.xBeginInsert(std::numeric_limits<i64>::max(), L"");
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
      const char* pszCle = reinterpret_cast<const char*>(pCle->aby);
      EXPECT_EQ(std::string(pszCle, strnlen(pszCle, 20)), std::get<0>(tabAttendus[i]));
      EXPECT_EQ(r, std::get<1>(tabAttendus[i]));
      EXPECT_DOUBLE_EQ(d, std::get<2>(tabAttendus[i]));
    }
    EXPECT_EQ(i, tabAttendus.size());
  }
}

// The memory a rebuild sees and the allocations it asks for; sizes above
// a few megabytes are granted without being made.
class CFTReindexArrayMesure : public CFTReindexArray {
 public:
  CFTReindexArrayMesure(u64 nMemoire, int nEchecs) : CFTReindexArray(false, nullptr), m_nMemoire(nMemoire), m_nEchecs(nEchecs) {}
  std::vector<u64> m_tabDemandes;

 protected:
  u64 nGetAvailableMemory() const override { return m_nMemoire; }
  bool _vbAllocateBuffer(u64 nBytes) override {
    m_tabDemandes.push_back(nBytes);
    if (m_nEchecs > 0) {
      --m_nEchecs;
      return false;
    }
    return nBytes > (8u << 20) || CFTReindexArray::_vbAllocateBuffer(nBytes);
  }

 private:
  u64 m_nMemoire;
  int m_nEchecs;
};

TEST(TexteIntegralReconstruction, TheInsertionBufferTakesTheMemoryUpToItsCap) {
  constexpr u64 E = 40;  // key, 4-byte record number, weight, the sort's record number
  constexpr u64 kGio = 1ull << 30;
  struct Cas {
    u64 nMemoire;
    u64 nPlafond;
    int nEchecs;
    std::vector<u64> tabElementsDemandes;
  };
  const u64 n100 = (100ull << 20) / E;
  const Cas tabCas[] = {
      // 90 percent of 8 GiB is above the default cap of 2 GiB.
      {8 * kGio, CFTReindexArray::kBUFFER_MAX_DEFAUT, 0, {2 * kGio / E}},
      {8 * kGio, kGio, 0, {kGio / E}},
      // Without a cap: 0xFFFFFFF0 bytes at most.
      {8 * kGio, 0, 0, {0xFFFFFFF0ull / E}},
      {2 * kGio, 0, 0, {(2 * kGio * 9 / 10) / E}},
      // Up to 0x0FFFFFFF bytes the buffer takes all of it.
      {100ull << 20, CFTReindexArray::kBUFFER_MAX_DEFAUT, 0, {n100}},
      // A failed allocation retries with 80 percent of the elements.
      {100ull << 20, CFTReindexArray::kBUFFER_MAX_DEFAUT, 2, {n100, n100 * 8 / 10, n100 * 8 / 10 * 8 / 10}},
  };
  const u64 nAvant = CFTReindexArray::mg_nMaxBufferSize.load();
  for (const Cas& c : tabCas) {
    CFTReindexArray::mg_nMaxBufferSize = c.nPlafond;
    CFTReindexArrayMesure cl(c.nMemoire, c.nEchecs);
    cl.xBeginInsert(10, L"/tmp");
    std::vector<u64> tabAttendus;
    for (const u64 n : c.tabElementsDemandes) tabAttendus.push_back(n * E);
    EXPECT_EQ(cl.m_tabDemandes, tabAttendus) << c.nMemoire << " " << c.nPlafond;
    EXPECT_EQ(cl.nGetMaxPerBlock(), c.tabElementsDemandes.back());
    EXPECT_EQ(cl.sGetDirectory(), "/tmp");
  }
  CFTReindexArray::mg_nMaxBufferSize = nAvant;
  // Memory that never comes is the allocation's failure.
  CFTReindexArrayMesure clJamais(100ull << 20, 1000);
  EXPECT_THROW(clJamais.xBeginInsert(10, L""), std::bad_alloc);
}

TEST(TexteIntegralReconstruction, TheTemporaryDirectoryIsTheGivenOneOrTheSystems) {
  EXPECT_EQ(CFTReindexArray::_GetTempDir(L"/var/qb\u00e9"), "/var/qb\xC3\xA9");
  const char* psz = std::getenv("TMPDIR");
  const std::string sAvant = psz != nullptr ? psz : "";
  ::setenv("TMPDIR", "/nowhere/at/all", 1);
  EXPECT_EQ(test::nErreurDe([] { CFTReindexArray::_GetTempDir(L""); }), kQB_ERREUR_GPF);
  ::setenv("TMPDIR", "/", 1);
  EXPECT_EQ(CFTReindexArray::_GetTempDir(nullptr), "/");
  if (psz != nullptr)
    ::setenv("TMPDIR", sAvant.c_str(), 1);
  else
    ::unsetenv("TMPDIR");
}

}  // namespace
}  // namespace vj
