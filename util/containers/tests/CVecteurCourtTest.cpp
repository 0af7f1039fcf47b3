#include "util/containers/CVecteurCourt.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace vj {
namespace {

// Elements that count themselves alive and may refuse to be copied.
struct STCompteVC {
  static inline int ms_nVivants = 0;
  static inline int ms_nCopiesAvantRefus = -1;  // -1: every copy accepted
  std::string s;
  STCompteVC() { ++ms_nVivants; }
  explicit STCompteVC(std::string t) : s(std::move(t)) { ++ms_nVivants; }
  STCompteVC(const STCompteVC& o) : s(o.s) {
    if (ms_nCopiesAvantRefus == 0) throw std::runtime_error("copy refused");
    if (ms_nCopiesAvantRefus > 0) --ms_nCopiesAvantRefus;
    ++ms_nVivants;
  }
  // A move that may throw: the growth copies instead.
  STCompteVC(STCompteVC&& o) : STCompteVC(static_cast<const STCompteVC&>(o)) {}
  STCompteVC& operator=(const STCompteVC&) = default;
  STCompteVC& operator=(STCompteVC&&) = default;
  ~STCompteVC() { --ms_nVivants; }
  bool operator==(const STCompteVC& o) const { return s == o.s; }
};

template <class V>
std::vector<std::string> VC_Textes(const V& v) {
  std::vector<std::string> tab;
  for (const auto& e : v) tab.push_back(e.s);
  return tab;
}

template <class V>
bool VC_bEnPlace(const V& v) {
  const auto* pDebut = reinterpret_cast<const unsigned char*>(&v);
  const auto* p = reinterpret_cast<const unsigned char*>(v.data());
  return p >= pDebut && p < pDebut + sizeof v;
}

// Random steps of every kind on a short vector and on a std::vector side
// by side: the same elements after each, the room in place while it holds,
// and as many elements alive as both hold.
template <std::size_t N>
void VC_CompareAuVecteur(unsigned nGraine) {
  std::mt19937 gen(nGraine);
  {
    CVecteurCourt<STCompteVC, N> v;
    std::vector<STCompteVC> r;
    for (int nPas = 0; nPas < 3000; ++nPas) {
      const std::string s = std::to_string(nPas);
      switch (gen() % 12) {
        case 0: v.push_back(STCompteVC(s)); r.push_back(STCompteVC(s)); break;
        case 1: v.emplace_back(s); r.emplace_back(s); break;
        case 2:  // an element of its own, at full room too
          if (!v.empty()) {
            const std::size_t i = gen() % v.size();
            v.push_back(v[i]);
            r.push_back(STCompteVC(r[i]));
          }
          break;
        case 3:
          if (!v.empty()) {
            v.pop_back();
            r.pop_back();
          }
          break;
        case 4: {
          const std::size_t n = gen() % 6;
          v.resize(n);
          r.resize(n);
          break;
        }
        case 5: {
          const std::size_t n = gen() % 6;
          if (!v.empty() && gen() % 2 == 0) {
            const std::size_t i = gen() % v.size();
            const STCompteVC c(r[i]);
            v.resize(n, v[i]);
            r.resize(n, c);
          } else {
            v.resize(n, STCompteVC(s));
            r.resize(n, STCompteVC(s));
          }
          break;
        }
        case 6: {
          const std::size_t n = gen() % 4;
          v.assign(n, STCompteVC(s));
          r.assign(n, STCompteVC(s));
          break;
        }
        case 7:
          if (!v.empty()) {
            const std::size_t i = gen() % v.size();
            v.erase(v.begin() + i);
            r.erase(r.begin() + static_cast<std::ptrdiff_t>(i));
          }
          break;
        case 8: {
          CVecteurCourt<STCompteVC, N> c(v);
          EXPECT_EQ(VC_Textes(c), VC_Textes(v));
          CVecteurCourt<STCompteVC, N> m(std::move(c));
          EXPECT_TRUE(c.empty());
          EXPECT_EQ(VC_Textes(m), VC_Textes(v));
          v = std::move(m);
          break;
        }
        case 9: {
          CVecteurCourt<STCompteVC, N> c;
          c.emplace_back("x");
          c = v;
          EXPECT_EQ(VC_Textes(c), VC_Textes(v));
          v = c;
          break;
        }
        case 10:
          v.clear();
          r.clear();
          break;
        case 11:
          v = {STCompteVC(s), STCompteVC(s + "b")};
          r = {STCompteVC(s), STCompteVC(s + "b")};
          break;
      }
      ASSERT_EQ(VC_Textes(v), VC_Textes(r)) << nPas;
      ASSERT_EQ(v.size(), r.size());
      if (v.capacity() == N) ASSERT_TRUE(VC_bEnPlace(v));
      ASSERT_EQ(STCompteVC::ms_nVivants, static_cast<int>(2 * r.size())) << nPas;
    }
  }
  EXPECT_EQ(STCompteVC::ms_nVivants, 0);
}

TEST(CVecteurCourt, StepsOfEveryKindAsAStdVector) {
  for (unsigned nGraine = 1; nGraine <= 4; ++nGraine) {
    VC_CompareAuVecteur<1>(nGraine);
    VC_CompareAuVecteur<3>(nGraine);
  }
}

// Up to N elements the list is in the object, a copy too; past N it moves
// to the heap, and a move hands that array over.
TEST(CVecteurCourt, TheFirstElementsLiveInPlace) {
  CVecteurCourt<std::string, 1> v;
  EXPECT_TRUE(v.empty());
  v.push_back("un");
  EXPECT_TRUE(VC_bEnPlace(v));
  EXPECT_EQ(v.capacity(), 1u);
  CVecteurCourt<std::string, 1> c(v);
  EXPECT_TRUE(VC_bEnPlace(c));
  EXPECT_EQ(c[0], "un");
  v.push_back("deux");
  EXPECT_FALSE(VC_bEnPlace(v));
  const std::string* pTas = v.data();
  CVecteurCourt<std::string, 1> m(std::move(v));
  EXPECT_EQ(m.data(), pTas);
  EXPECT_TRUE(v.empty());
  EXPECT_EQ(v.capacity(), 1u);
  EXPECT_EQ(m.front(), "un");
  EXPECT_EQ(m.back(), "deux");
  m.clear();
  EXPECT_EQ(m.capacity(), 2u);  // clear keeps the room
}

// A copy refused while the list grows leaves it as it was; one refused by a
// constructor leaves nothing alive.
TEST(CVecteurCourt, ARefusedCopyLeavesTheListAsItWas) {
  {
    CVecteurCourt<STCompteVC, 1> v;
    v.emplace_back("a");
    const STCompteVC c("b");
    STCompteVC::ms_nCopiesAvantRefus = 0;
    EXPECT_THROW(v.push_back(c), std::runtime_error);  // the new element refused
    STCompteVC::ms_nCopiesAvantRefus = 1;
    EXPECT_THROW(v.push_back(c), std::runtime_error);  // the old one's copy refused
    STCompteVC::ms_nCopiesAvantRefus = -1;
    EXPECT_EQ(VC_Textes(v), std::vector<std::string>{"a"});
    EXPECT_EQ(v.capacity(), 1u);
    v.push_back(c);
    v.push_back(c);
    STCompteVC::ms_nCopiesAvantRefus = 1;
    auto Copie = [&] { const CVecteurCourt<STCompteVC, 1> w(v); };
    EXPECT_THROW(Copie(), std::runtime_error);
    STCompteVC::ms_nCopiesAvantRefus = -1;
    EXPECT_EQ(STCompteVC::ms_nVivants, 4);
  }
  EXPECT_EQ(STCompteVC::ms_nVivants, 0);
}

// A reserve within the room changes nothing (the elements in place stay
// there); past it the elements move to a room of exactly that size; a
// growth whose copy is refused leaves the list and its room as they were.
TEST(CVecteurCourt, AReserveGrowsOnlyPastTheRoomAndARefusedOneLeavesTheList) {
  {
    CVecteurCourt<STCompteVC, 2> v;
    v.emplace_back("a");
    for (const std::size_t n : {0u, 1u, 2u}) {
      v.reserve(n);
      EXPECT_EQ(v.capacity(), 2u) << n;
      EXPECT_TRUE(VC_bEnPlace(v)) << n;
    }
    v.reserve(3);
    EXPECT_EQ(v.capacity(), 3u);
    EXPECT_FALSE(VC_bEnPlace(v));
    const STCompteVC* p = v.data();
    v.reserve(3);
    v.reserve(1);
    EXPECT_EQ(v.capacity(), 3u);
    EXPECT_EQ(v.data(), p);
    EXPECT_EQ(VC_Textes(v), std::vector<std::string>{"a"});
    v.emplace_back("b");
    STCompteVC::ms_nCopiesAvantRefus = 1;  // the second element's copy refused
    EXPECT_THROW(v.reserve(10), std::runtime_error);
    STCompteVC::ms_nCopiesAvantRefus = -1;
    EXPECT_EQ(v.capacity(), 3u);
    EXPECT_EQ(v.data(), p);
    EXPECT_EQ((VC_Textes(v)), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(STCompteVC::ms_nVivants, 2);
  }
  EXPECT_EQ(STCompteVC::ms_nVivants, 0);
}

}  // namespace
}  // namespace vj
