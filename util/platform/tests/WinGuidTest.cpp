#include "util/platform/WinGuid.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <set>
#include <vector>

namespace vj {
namespace {

u64 Horodatage(const _GUID& g) {
  u8 b[16];
  std::memcpy(b, &g, 16);
  return static_cast<u64>(b[0]) << 24 | static_cast<u64>(b[1]) << 16 | static_cast<u64>(b[2]) << 8 | b[3] |
         static_cast<u64>(b[4]) << 40 | static_cast<u64>(b[5]) << 32 | static_cast<u64>(b[6] - 0x10) << 56 |
         static_cast<u64>(b[7]) << 48;
}

const u8* Octets(const _GUID& g) { return reinterpret_cast<const u8*>(&g); }

TEST(WinGuid, VersionVariantNodeAndOrder) {
  _GUID a, b;
  ASSERT_GE(UuidCreate(&a), 0);
  ASSERT_EQ(UuidCreate(&b), 0);
  for (const _GUID* g : {&a, &b}) {
    EXPECT_GE(Octets(*g)[6], 0x10);
    EXPECT_LE(Octets(*g)[6], 0x1F);
    EXPECT_GE(Octets(*g)[8], 0x80);
    EXPECT_LE(Octets(*g)[8], 0x9F);
    EXPECT_EQ(Octets(*g)[10] & 0x80, 0x80);
  }
  EXPECT_EQ(std::memcmp(Octets(a) + 8, Octets(b) + 8, 8), 0);  // one sequence and node per process
  EXPECT_LT(Horodatage(a), Horodatage(b));
  EXPECT_FALSE(IsEqualGUID(a, b));
  EXPECT_TRUE(IsEqualGUID(a, a));

  // The timestamp counts from 1582-10-15 in 100-ns units: now, give or take.
  const u64 nSecondes = (Horodatage(b) - 122192928000000000ull) / 10000000u;
  EXPECT_NEAR(static_cast<double>(nSecondes), static_cast<double>(::time(nullptr)), 5.0);
}

TEST(WinGuid, ManyInOneBurstAreDistinctAndIncreasing) {
  std::vector<_GUID> tab(5000);
  for (auto& g : tab) UuidCreate(&g);
  for (std::size_t i = 1; i < tab.size(); i++) {
    const u64 t0 = Horodatage(tab[i - 1]);
    const u64 t1 = Horodatage(tab[i]);
    ASSERT_LT(t0, t1) << i;
    // Within one microsecond the 100-ns count goes up by one.
    if (t1 / 10 == t0 / 10) {
      EXPECT_EQ(t1, t0 + 1) << i;
    }
    EXPECT_EQ(std::memcmp(Octets(tab[i]) + 10, Octets(tab[0]) + 10, 6), 0) << i;  // one node
  }
}

// Children made by fork, each asked for its GUIDs at the same moment:
// returns what each child made, child by child.
std::vector<std::vector<_GUID>> GuidsDeProcessus(int nProcessus, int nParProcessus) {
  int depart[2], retour[2];
  EXPECT_EQ(::pipe(depart), 0);
  EXPECT_EQ(::pipe(retour), 0);
  std::vector<pid_t> pids;
  for (int p = 0; p < nProcessus; p++) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(depart[1]);
      char c;
      while (::read(depart[0], &c, 1) > 0) {
      }  // the parent closes the pipe: everyone starts together
      std::vector<u8> tampon(1 + 16 * static_cast<std::size_t>(nParProcessus));
      tampon[0] = static_cast<u8>(p);
      bool bPremierLocal = true;
      for (int i = 0; i < nParProcessus; i++) {
        _GUID g;
        const int n = UuidCreate(&g);
        if (n != (i == 0 ? kRpcUuidLocalSeulement : 0)) bPremierLocal = false;
        std::memcpy(tampon.data() + 1 + 16 * i, &g, 16);
      }
      const ssize_t nEcrit = ::write(retour[1], tampon.data(), tampon.size());
      ::_exit(nEcrit == static_cast<ssize_t>(tampon.size()) && bPremierLocal ? 0 : 1);
    }
    pids.push_back(pid);
  }
  ::close(depart[0]);
  ::close(retour[1]);
  ::close(depart[1]);
  std::vector<std::vector<_GUID>> tab(static_cast<std::size_t>(nProcessus));
  const std::size_t nTaille = 1 + 16 * static_cast<std::size_t>(nParProcessus);
  std::vector<u8> tout;
  u8 bloc[4096];
  ssize_t n;
  while ((n = ::read(retour[0], bloc, sizeof bloc)) > 0) tout.insert(tout.end(), bloc, bloc + n);
  ::close(retour[0]);
  for (pid_t pid : pids) {
    int nStatut = 0;
    ::waitpid(pid, &nStatut, 0);
    EXPECT_TRUE(WIFEXITED(nStatut) && WEXITSTATUS(nStatut) == 0);
  }
  // Each child wrote its block in one write below PIPE_BUF or not: blocks may
  // interleave only when larger, so keep them small.
  EXPECT_EQ(tout.size(), nTaille * static_cast<std::size_t>(nProcessus));
  for (std::size_t o = 0; o + nTaille <= tout.size(); o += nTaille) {
    auto& dest = tab[tout[o]];
    dest.resize(static_cast<std::size_t>(nParProcessus));
    std::memcpy(dest.data(), tout.data() + o + 1, 16 * static_cast<std::size_t>(nParProcessus));
  }
  return tab;
}

TEST(WinGuid, ProcessesStartedTogetherMakeDistinctGuids) {
  _GUID avant;
  UuidCreate(&avant);  // the parent's node is drawn before the fork
  const auto tab = GuidsDeProcessus(8, 25);  // 8 * (1 + 400) bytes: each write stays atomic
  std::set<std::vector<u8>> tous, noeuds;
  for (const auto& guids : tab) {
    ASSERT_EQ(guids.size(), 25u);
    noeuds.insert(std::vector<u8>(Octets(guids[0]) + 10, Octets(guids[0]) + 16));
    for (const auto& g : guids) tous.insert(std::vector<u8>(Octets(g), Octets(g) + 16));
  }
  EXPECT_EQ(tous.size(), 8u * 25u);
  noeuds.insert(std::vector<u8>(Octets(avant) + 10, Octets(avant) + 16));
  EXPECT_EQ(noeuds.size(), 9u);  // every child drew its own node, none kept the parent's
}

}  // namespace
}  // namespace vj
