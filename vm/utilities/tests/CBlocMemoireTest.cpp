#include "vm/utilities/CBlocMemoire.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tests/support/EchecAllocation.h"
#include "vm/utilities/CBufferStream.h"

namespace vj {
namespace {

using test::CEchecAllocation;

u32 nMot(const void* p) {
  u32 n;
  std::memcpy(&n, p, 4);
  return n;
}

long nUtilise(const CBlocMemoire& b) { return b.pGetCourant()->pGetCurseur() - b.pGetCourant()->pGetBase(); }

TEST(CBlocMemoire, SizesAndLayoutOfAllocations) {
  CBlocMemoire b;
  const CUnBlocMemoire* bloc = b.pGetCourant();
  ASSERT_NE(bloc, nullptr);
  EXPECT_EQ(bloc->nGetLibre(), 10480u - 4);
  EXPECT_EQ(nMot(bloc->pGetBase() - 4), 0u);  // the leading 0

  struct Case {
    unsigned long n;
    long nOctets;
  };
  const Case cases[] = {{1, 16}, {8, 16}, {9, 24}, {0, 8}};
  long nTotal = 0;
  for (const Case& c : cases) {
    unsigned char* p = static_cast<unsigned char*>(b.pAlloue(c.n));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 8, 0u);
    nTotal += c.nOctets;
    EXPECT_EQ(nUtilise(b), nTotal) << c.n;
    // Header before the payload, trailer after it, both the total.
    EXPECT_EQ(nMot(p - 4), static_cast<u32>(c.nOctets));
    EXPECT_EQ(nMot(p + c.nOctets - 8), static_cast<u32>(c.nOctets));
  }
}

// An allocator made with its first block deferred holds none until its
// first allocation, which makes the same block as an allocator made with
// one (its size, its leading 0, the same layout); a release before any
// block is ignored, and a refused first block is made by a later
// allocation.
TEST(CBlocMemoire, AFirstBlockDeferredIsMadeByTheFirstAllocation) {
  CBlocMemoire b(CBlocMemoire::kPREMIER_BLOC_DIFFERE);
  EXPECT_EQ(b.pGetCourant(), nullptr);
  b.Libere(nullptr);
  int nLocal = 0;
  b.Libere(&nLocal);  // not one of its allocations: ignored
  EXPECT_EQ(b.pGetCourant(), nullptr);
  unsigned char* p = static_cast<unsigned char*>(b.pAlloue(9));
  ASSERT_NE(p, nullptr);
  const CUnBlocMemoire* bloc = b.pGetCourant();
  ASSERT_NE(bloc, nullptr);
  EXPECT_EQ(bloc->pGetAncien(), nullptr);
  EXPECT_EQ(nMot(bloc->pGetBase() - 4), 0u);
  EXPECT_EQ(p - 4, bloc->pGetBase());
  EXPECT_EQ(nMot(p - 4), 24u);
  EXPECT_EQ(bloc->nGetLibre(), 10480u - 4 - 24);
  b.Libere(p);
  EXPECT_EQ(b.pGetCourant(), bloc);  // the block stays
  EXPECT_EQ(nUtilise(b), 0);

  // A large first request: its own block of twice its size.
  CBlocMemoire c(CBlocMemoire::kPREMIER_BLOC_DIFFERE);
  ASSERT_NE(c.pAlloue(8000), nullptr);
  EXPECT_EQ(c.pGetCourant()->nGetLibre(), 16000u - 4 - 8008);

  CBlocMemoire d(CBlocMemoire::kPREMIER_BLOC_DIFFERE);
  {
    CEchecAllocation echec(0);
    EXPECT_EQ(d.pAlloue(16), nullptr);
    EXPECT_EQ(d.pGetCourant(), nullptr);
  }
  ASSERT_NE(d.pAlloue(16), nullptr);
  EXPECT_NE(d.pGetCourant(), nullptr);
}

TEST(CBlocMemoire, OutOfOrderReleasesAreReclaimedByTheLast) {
  CBlocMemoire b;
  void* a = b.pAlloue(10);
  void* p = b.pAlloue(20);
  void* c = b.pAlloue(30);
  b.Libere(p);
  EXPECT_EQ(nMot(static_cast<unsigned char*>(p) - 4), 0u);  // header zeroed
  EXPECT_EQ(b.pGetCourant()->nGetTrous(), 1u);
  b.Libere(a);
  EXPECT_EQ(b.pGetCourant()->nGetTrous(), 2u);
  EXPECT_GT(nUtilise(b), 0);
  b.Libere(c);  // the walk back reclaims p and a
  EXPECT_EQ(nUtilise(b), 0);
  EXPECT_EQ(b.pGetCourant()->nGetTrous(), 0u);
  EXPECT_EQ(b.pGetCourant()->nGetLibre(), 10480u - 4);
  b.Libere(nullptr);
  b.Libere(c);  // released already: ignored
  EXPECT_EQ(nUtilise(b), 0);
}

TEST(CBlocMemoire, ANewBlockForALargeRequestAndBack) {
  CBlocMemoire b;
  const CUnBlocMemoire* premier = b.pGetCourant();
  void* petit = b.pAlloue(10000);
  ASSERT_NE(b.pAlloue(6000), nullptr);  // no room left: a block of 12,000 bytes
  const CUnBlocMemoire* second = b.pGetCourant();
  ASSERT_NE(second, premier);
  EXPECT_EQ(second->pGetAncien(), premier);
  EXPECT_EQ(second->nGetLibre(), 12000u - 4 - 6008);
  void* gros = second->pGetBase() + 4;
  void* autre = b.pAlloue(16);
  b.Libere(gros);
  EXPECT_EQ(b.pGetCourant(), second);
  b.Libere(autre);  // the second block empties: the first is current again
  EXPECT_EQ(b.pGetCourant(), premier);
  b.Libere(petit);
  EXPECT_EQ(b.pGetCourant(), premier);  // the last block stays
  EXPECT_EQ(nUtilise(b), 0);

  // Releasing into an older block that empties frees it from behind.
  CBlocMemoire c;
  void* x = c.pAlloue(16);
  void* y = c.pAlloue(20000);
  const CUnBlocMemoire* tete = c.pGetCourant();
  c.Libere(x);
  EXPECT_EQ(tete->pGetAncien(), nullptr);
  c.Libere(y);
  EXPECT_EQ(c.pGetCourant(), tete);
}

TEST(CBlocMemoire, RandomStackOfContexts) {
  CBlocMemoire b;
  std::mt19937 gen(11);
  std::vector<std::pair<unsigned char*, unsigned long>> pile;
  for (int k = 0; k < 4000; ++k) {
    if (pile.empty() || gen() % 3 != 0) {
      const unsigned long n = gen() % 4 == 0 ? gen() % 9000 : gen() % 200;
      unsigned char* p = static_cast<unsigned char*>(b.pAlloue(n));
      ASSERT_NE(p, nullptr);
      std::memset(p, static_cast<int>(k & 0xFF), n);
      pile.push_back({p, n});
    } else {
      // Mostly the last one, sometimes one below it.
      const size_t i = gen() % 4 == 0 && pile.size() > 1 ? pile.size() - 2 : pile.size() - 1;
      b.Libere(pile[i].first);
      pile.erase(pile.begin() + static_cast<long>(i));
    }
  }
  while (!pile.empty()) {
    b.Libere(pile.back().first);
    pile.pop_back();
  }
  EXPECT_EQ(b.pGetCourant()->pGetAncien(), nullptr);
  EXPECT_EQ(nUtilise(b), 0);
}

TEST(CBlocMemoire, ExhaustedHeapGivesNull) {
  CBlocMemoire b;
  {
    CEchecAllocation echec(0);
    EXPECT_NE(b.pAlloue(64), nullptr);  // room in the first block
    EXPECT_EQ(b.pAlloue(20000), nullptr);
    EXPECT_EQ(b.vAllocate(20000), nullptr);
  }
  {
    CEchecAllocation echec(0);
    CBlocMemoire sansBloc;
    EXPECT_EQ(sansBloc.pGetCourant(), nullptr);
    EXPECT_EQ(sansBloc.pAlloue(8), nullptr);
    sansBloc.Libere(nullptr);
  }
  EXPECT_EQ(b.pAlloue(~0ul), nullptr);
}

TEST(CBufferStream, GrowsByOneThousandTwentyFourCharacters) {
  CBufferStream s(true, 1000);
  std::wstring attendu;
  int nCroissances = 0;
  for (int i = 0; i < 1500; ++i) {
    const int nAvant = s.nGetCapacite();
    const wchar_t c = static_cast<wchar_t>(L'a' + i % 26);
    s << c;
    attendu += c;
    if (s.nGetCapacite() != nAvant) ++nCroissances;
  }
  EXPECT_EQ(nCroissances, 1);
  EXPECT_EQ(s.nGetCapacite(), 2024);
  EXPECT_EQ(std::wstring(s.pGetBuffer(), static_cast<size_t>(s.nGetLongueur())), attendu);
  s << L"" << static_cast<const wchar_t*>(nullptr);
  EXPECT_EQ(s.nGetLongueur(), 1500);
  EXPECT_FALSE(s.bEchec());
}

TEST(CBufferStream, RefusedGrowthKeepsTheText) {
  CBufferStream s(true, 4);
  s << L"abc";  // the limit: 3 characters
  {
    CEchecAllocation echec(0);
    s << L"de";
  }
  EXPECT_TRUE(s.bEchec());
  EXPECT_EQ(std::wstring(s.pGetBuffer(), static_cast<size_t>(s.nGetLongueur())), L"abc");
  s << L'd';  // memory is back
  EXPECT_EQ(s.nGetLongueur(), 4);

  wchar_t* pPris = nullptr;
  {
    CBufferStream t(false, 8);  // the caller takes the buffer
    t << L"xy";
    pPris = t.pGetBuffer();
  }
  EXPECT_EQ(pPris[1], L'y');
  XMALLOC_Del_(pPris);
}

}  // namespace
}  // namespace vj
