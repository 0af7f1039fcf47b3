#include "util/containers/CTTableau.h"
#include "util/containers/Croissance.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace vj {
namespace {

std::vector<int> Contenu(const CTTableau<int>& t) {
  return std::vector<int>(t.pGetData(), t.pGetData() + t.nGetNbElement());
}

TEST(CTableauDeBuffer, StepOfOneBecomesTwentyPastHundredSlots) {
  CTTableau<u32> t(1, 0);
  std::vector<int> capacites;
  for (u32 i = 0; i < 141; ++i) {
    t.xAjoute(i);
    if (capacites.empty() || capacites.back() != t.nGetNbAlloue()) capacites.push_back(t.nGetNbAlloue());
  }
  std::vector<int> attendu;
  for (int c = 1; c <= 101; ++c) attendu.push_back(c);
  attendu.push_back(121);
  attendu.push_back(141);
  EXPECT_EQ(capacites, attendu);
  for (u32 i = 0; i < 141; ++i) ASSERT_EQ(t[static_cast<int>(i)], i);
}

// A million appends: small arrays keep their steps, then every growth adds
// at least half the capacity, so the array moves a few dozen times, not
// fifty thousand (time linear in the count).
TEST(CTableauDeBuffer, AppendsGrowGeometricallyPastTheThreshold) {
  struct Cas { int nPas; int nTailleMax; };
  // Step 1: 101 growths of one slot, 8 of 20, then about 21 of half again.
  for (const Cas c : {Cas{1, 135}, Cas{64, 30}, Cas{100000, 10}}) {
    CTTableau<int> t(c.nPas, 0);
    int nCroissances = 0, nCapacite = 0;
    for (int i = 0; i < 1000000; ++i) {
      t.xAjoute(i);
      if (t.nGetNbAlloue() != nCapacite) {
        const int nAvant = nCapacite;
        nCapacite = t.nGetNbAlloue();
        ++nCroissances;
        if (nAvant >= kCroissanceGeometrique) {
          ASSERT_GE(nCapacite, nAvant + nAvant / 2) << c.nPas;
        }
      }
    }
    EXPECT_LE(nCroissances, c.nTailleMax) << c.nPas;
    EXPECT_EQ(t[999999], 999999);
    EXPECT_EQ(t[0], 0);
  }
}

// Arrays grown in turns, so that neither block can grow where it lies:
// the capacities are the growth rule's (a model of it here), every slot up
// to the capacity is storage of the block (written in full; the sanitizer
// build catches a slot past it), the items are a vector's, and a growth that
// the block has room for keeps it (the storage moves far fewer times than
// it grows).
template <int N>
struct STGros {
  unsigned char ab[N];
};
template <class T>
void CroissanceEnAlternance(int nPas, int nAjouts) {
  auto nModele = [nPas](int nCapacite) {
    const int nPasEffectif = nPas == 1 && nCapacite > 100 && sizeof(T) <= 256 ? 20 : nPas;
    return static_cast<int>(nCapaciteCroissante(nCapacite, static_cast<long>(nCapacite) + nPasEffectif));
  };
  CTTableau<T> t(nPas, 0), u(nPas, 0);
  std::vector<unsigned char> v;
  int nCapacite = 0, nCroissances = 0, nDeplacements = 0;
  const void* pAvant = nullptr;
  for (int i = 0; i < nAjouts; ++i) {
    T x;
    std::memset(&x, i & 0xFF, sizeof x);
    t.xAjoute(x);
    u.xAjoute(x);
    v.push_back(static_cast<unsigned char>(i & 0xFF));
    if (t.nGetNbAlloue() != nCapacite) {
      ASSERT_EQ(t.nGetNbAlloue(), nModele(nCapacite)) << sizeof(T) << " step " << nPas << " at " << i;
      nCapacite = t.nGetNbAlloue();
      ++nCroissances;
      if (t.pGetData() != pAvant) ++nDeplacements;
      pAvant = t.pGetData();
      // The slots past the count are the block's: written, then read back
      // below through the items that fill them.
      for (int k = t.nGetNbElement(); k < nCapacite; ++k) std::memset(&t[k], 0xEE, sizeof(T));
    }
    ASSERT_EQ(u.nGetNbAlloue(), t.nGetNbAlloue());
  }
  for (int i = 0; i < nAjouts; ++i) {
    for (const CTTableau<T>* p : {&t, &u}) {
      const auto* pby = reinterpret_cast<const unsigned char*>(&(*p)[i]);
      ASSERT_EQ(pby[0], v[static_cast<std::size_t>(i)]) << sizeof(T) << " step " << nPas << " item " << i;
      ASSERT_EQ(pby[sizeof(T) - 1], v[static_cast<std::size_t>(i)]);
    }
  }
  if (nPas == 1 && sizeof(T) <= 8) EXPECT_LT(nDeplacements * 4, nCroissances) << sizeof(T);
}

TEST(CTableauDeBuffer, ArraysGrownInTurnsKeepTheRulesCapacitiesAndTheirItems) {
  for (int nPas : {1, 3, 64}) {
    CroissanceEnAlternance<int>(nPas, 3000);
    CroissanceEnAlternance<STGros<1>>(nPas, 600);
    CroissanceEnAlternance<STGros<24>>(nPas, 600);
    CroissanceEnAlternance<STGros<300>>(nPas, 300);
  }
}

// Two arrays appended in turns, each item read from the other array's count
// just stored (a count kept stale in a register, or an item's store taken for
// a count's, would show), up to sizes on both sides of a page (1,024 ints),
// of the heap's mapped blocks (32,768 ints) and well past them; then shrunk
// to their counts, grown again by the rule, reserved (by the rule) and filled:
// the items, counts and capacities against a vector's and the rule's.
TEST(CTableauDeBuffer, ArraysInTurnsAcrossPageAndMappedSizesThenShrinkAndReserve) {
  for (const int n : {1023, 1024, 1025, 32767, 32768, 32769, 300000}) {
    CTTableau<int> t(1, 0), u(64, 0);
    std::vector<int> vt, vu;
    for (int i = 0; i < n; ++i) {
      const int a = u.nGetNbElement() * 2;
      if (i % 3 == 0) {
        ASSERT_TRUE(t.Ajoute(a));
      } else {
        t.xAjoute(a);
      }
      vt.push_back(a);
      const int b = -t.nGetNbElement();
      u.xAjoute(b);
      vu.push_back(b);
      ASSERT_EQ(t.nGetNbElement(), i + 1) << n;
      ASSERT_EQ(u.nGetNbElement(), i + 1) << n;
    }
    ASSERT_EQ(Contenu(t), vt) << n;
    ASSERT_EQ(Contenu(u), vu) << n;
    EXPECT_EQ(t.xCompacter(), n);
    EXPECT_EQ(t.nGetNbAlloue(), n) << n;
    EXPECT_EQ(u.Compacter(), n);
    EXPECT_EQ(u.nGetNbAlloue(), n) << n;
    t.xAjoute(7);
    vt.push_back(7);
    EXPECT_EQ(t.nGetNbAlloue(), static_cast<int>(nCapaciteCroissante(n, n + (n > 100 ? 20 : 1)))) << n;
    u.xAlloueMemoire(n + 5000);
    const int nReserve = static_cast<int>(nCapaciteCroissante(n, n + 5000));  // half again at least when large
    EXPECT_EQ(u.nGetNbAlloue(), nReserve) << n;
    const int* pReserve = u.pGetData();
    for (int i = 0; i < 5000; ++i) {
      u.xAjoute(i);
      vu.push_back(i);
    }
    EXPECT_EQ(u.pGetData(), pReserve) << n;  // the reserve held every append
    EXPECT_EQ(u.nGetNbAlloue(), nReserve) << n;
    EXPECT_EQ(Contenu(t), vt) << n;
    EXPECT_EQ(Contenu(u), vu) << n;
  }
}

// The inline append of items up to 16 bytes grows through the virtual
// Agrandir (a derived array's own growth) and stores the item's copy taken
// before the storage moves: an item of ours appended at full capacity at
// every size on both sides of 16 bytes, by both forms, against a vector;
// a growth that answers true without making room refuses the append with
// nothing written, as the base's road does.
template <class T>
class CTTableauCompteCroissances : public CTTableau<T> {
 public:
  using CTTableau<T>::CTTableau;
  bool Agrandir() override {
    ++m_nAppels;
    return m_bSansPlace || CTableauDeBuffer::Agrandir();
  }
  int m_nAppels = 0;
  bool m_bSansPlace = false;
};

template <int N>
void AjoutsParLaCroissanceVirtuelle() {
  CTTableauCompteCroissances<STGros<N>> t(1, 0);
  std::vector<unsigned char> v;
  auto Item = [](int i) {
    STGros<N> x;
    std::memset(&x, i & 0xFF, sizeof x);
    return x;
  };
  int nCroissances = 0;
  for (int i = 0; i < 300; ++i) {
    const bool bPlein = t.nGetNbElement() == t.nGetNbAlloue();
    nCroissances += bPlein ? 1 : 0;
    // At full capacity the item is one of ours (the last one), which the
    // growth moves.
    const bool bDuTableau = bPlein && t.nGetNbElement() > 0;
    const unsigned char by = bDuTableau ? v.back() : static_cast<unsigned char>(i & 0xFF);
    if (i % 2 == 0) {
      if (bDuTableau) t.xAjoute(t[t.nGetNbElement() - 1]); else t.xAjoute(Item(i));
    } else {
      ASSERT_TRUE(bDuTableau ? t.Ajoute(t[t.nGetNbElement() - 1]) : t.Ajoute(Item(i)));
    }
    v.push_back(by);
    ASSERT_EQ(t.m_nAppels, nCroissances) << N << " at " << i;
  }
  ASSERT_EQ(t.nGetNbElement(), 300);
  for (int i = 0; i < 300; ++i) {
    const auto* pby = reinterpret_cast<const unsigned char*>(&t[i]);
    ASSERT_EQ(pby[0], v[static_cast<std::size_t>(i)]) << N << " item " << i;
    ASSERT_EQ(pby[N - 1], v[static_cast<std::size_t>(i)]) << N << " item " << i;
  }
  while (t.nGetNbElement() < t.nGetNbAlloue()) t.xAjoute(Item(1));
  t.m_bSansPlace = true;
  const int nAvant = t.nGetNbElement();
  EXPECT_FALSE(t.Ajoute(Item(2)));
  EXPECT_THROW(t.xAjoute(t[0]), std::bad_alloc);
  EXPECT_EQ(t.nGetNbElement(), nAvant);
  EXPECT_EQ(t.nGetNbAlloue(), nAvant);
}

TEST(CTableauDeBuffer, InlineAppendGrowsThroughTheVirtualGrowthAndKeepsItsOwnItem) {
  AjoutsParLaCroissanceVirtuelle<1>();
  AjoutsParLaCroissanceVirtuelle<4>();
  AjoutsParLaCroissanceVirtuelle<8>();
  AjoutsParLaCroissanceVirtuelle<12>();
  AjoutsParLaCroissanceVirtuelle<16>();
  AjoutsParLaCroissanceVirtuelle<17>();
  AjoutsParLaCroissanceVirtuelle<24>();
}

// A local array appended in a loop: its storage's address may stay in a
// register from append to append (the item is stored as a T). Items of the
// members' own types (an int like the count, a pointer like the storage,
// the storage's own address and the count read at each append) and records
// of 1 to 16 bytes, at steps 1 and 64, through every growth up to 5,000
// items, against the same appends to std::vector.
template <class T, class F>
void AjoutsLocaux(F fItem) {
  for (int nPas : {1, 64}) {
    CTTableau<T> t(nPas, 0);
    std::vector<T> v;
    for (int i = 0; i < 5000; ++i) {
      const T x = fItem(t, i);
      if (i % 3 == 2) {
        ASSERT_TRUE(t.Ajoute(x));
      } else {
        t.xAjoute(x);
      }
      v.push_back(x);
      ASSERT_EQ(t.nGetNbElement(), i + 1);
    }
    for (int i = 0; i < 5000; ++i) {
      ASSERT_TRUE(t[i] == v[static_cast<std::size_t>(i)]) << sizeof(T) << " step " << nPas << " item " << i;
    }
  }
}

struct STOctetEtMot {
  u8 a;
  u32 b;
  bool operator==(const STOctetEtMot&) const = default;
};
struct STSeize {
  u64 a;
  u64 b;
  bool operator==(const STSeize&) const = default;
};

TEST(CTableauDeBuffer, LocalArrayAppendsMatchTheVectorForEveryKindOfItem) {
  AjoutsLocaux<int>([](const CTTableau<int>& t, int i) { return i % 2 == 0 ? t.nGetNbElement() : -i; });
  AjoutsLocaux<u8>([](const CTTableau<u8>&, int i) { return static_cast<u8>(i * 7); });
  AjoutsLocaux<double>([](const CTTableau<double>&, int i) { return i * 0.5; });
  AjoutsLocaux<void*>([](const CTTableau<void*>& t, int) { return static_cast<void*>(t.pGetData()); });
  AjoutsLocaux<int*>([](const CTTableau<int*>&, int i) { return reinterpret_cast<int*>(static_cast<std::uintptr_t>(i) * 8); });
  AjoutsLocaux<STOctetEtMot>([](const CTTableau<STOctetEtMot>& t, int i) {
    STOctetEtMot x{};
    x.a = static_cast<u8>(i);
    x.b = static_cast<u32>(t.nGetNbAlloue());
    return x;
  });
  AjoutsLocaux<STSeize>([](const CTTableau<STSeize>& t, int i) {
    return STSeize{static_cast<u64>(i), reinterpret_cast<std::uintptr_t>(t.pGetData())};
  });
}

TEST(CTableauDeBuffer, ReserveAndExtendGrowGeometricallyWhenLarge) {
  CTTableau<int> t(4, 0);
  t.xAlloueMemoire(1000);
  EXPECT_EQ(t.nGetNbAlloue(), 1000);  // from empty: exactly what was asked
  for (int i = 0; i < 1000; ++i) t.xAjoute(i);
  t.xAgranditMemoire(1);
  EXPECT_EQ(t.nGetNbAlloue(), 1500);
  t.xEtend(1600, 7, 0);
  EXPECT_EQ(t.nGetNbAlloue(), 2250);
  EXPECT_EQ(t.nGetNbElement(), 1601);
  t.xAlloueMemoire(10000);  // more than half again: exactly
  EXPECT_EQ(t.nGetNbAlloue(), 10000);
  EXPECT_EQ(t[1600], 7);
  EXPECT_EQ(t[999], 999);
}

TEST(CTableauDeBuffer, LargeItemsKeepTheirStep) {
  struct Gros { char b[300]; };
  CTTableau<Gros> t(1, 0);
  Gros g{};
  for (int i = 0; i < 103; ++i) t.xAjoute(g);
  EXPECT_EQ(t.nGetNbAlloue(), 103);
}

TEST(CTableauDeBuffer, RemoveCompactsPastThreshold) {
  CTTableau<int> t(50, 30);
  for (int i = 0; i < 50; ++i) t.xAjoute(i);
  ASSERT_EQ(t.nGetNbAlloue(), 50);
  for (int k = 0; k < 30; ++k) t.xSupprimeCompacte(0);
  EXPECT_EQ(t.nGetNbAlloue(), 50);  // 30 free slots are tolerated
  t.xSupprimeCompacte(0);
  EXPECT_EQ(t.nGetNbElement(), 19);
  EXPECT_EQ(t.nGetNbAlloue(), 19);
  EXPECT_EQ(t[0], 31);
  EXPECT_EQ(t[18], 49);
}

TEST(CTableauDeBuffer, ExtendPastTheEnd) {
  CTTableau<int> t(4, 0);
  t.xEtend(5, 42, -1);
  EXPECT_EQ(Contenu(t), (std::vector<int>{-1, -1, -1, -1, -1, 42}));
  EXPECT_EQ(t.nGetNbAlloue(), 9);  // i + step
  t.xEtend(2, 7, -1);               // inside: overwrites
  t.xEtend(6, 8, -1);               // at the end: appends
  EXPECT_EQ(Contenu(t), (std::vector<int>{-1, -1, 7, -1, -1, 42, 8}));
  t.xEtend(8, 9, 0);  // past the count, within the capacity
  EXPECT_EQ(Contenu(t), (std::vector<int>{-1, -1, 7, -1, -1, 42, 8, 0, 9}));
  EXPECT_EQ(t.nGetNbAlloue(), 9);
}

TEST(CTableauDeBuffer, CapacityBeyondIntRangeThrows) {
  CTTableau<char> t(10, 0);
  EXPECT_THROW(t.xEtend(INT_MAX - 1, 'a', 'b'), std::bad_alloc);
  EXPECT_EQ(t.nGetNbElement(), 0);
  EXPECT_EQ(t.pGetData(), nullptr);
}

TEST(CTableauDeBuffer, ReserveOperations) {
  CTTableau<int> t(8, 0);
  t.xAlloueMemoire(5);
  EXPECT_EQ(t.nGetNbAlloue(), 5);  // exactly the missing slots
  t.xAlloueMemoire(3);
  EXPECT_EQ(t.nGetNbAlloue(), 5);
  t.xAjoute(1);
  t.xAgranditMemoire(4);  // 1 + 4 fits in 5
  EXPECT_EQ(t.nGetNbAlloue(), 5);
  t.xAgranditMemoire(6);  // shortfall 2 rounded to the step
  EXPECT_EQ(t.nGetNbAlloue(), 13);
  t.xAgranditMemoire(0);
  EXPECT_EQ(t.nGetNbAlloue(), 13);
  EXPECT_EQ(t.nGetPas(), 8);

  CTTableau<int> u(1, 0);
  for (int i = 0; i < 101; ++i) u.xAjoute(i);
  u.xAlloueMemoire(102);  // a missing slot of 1 follows the step rule
  EXPECT_EQ(u.nGetNbAlloue(), 121);
  EXPECT_EQ(u.nGetPas(), 1);
}

TEST(CTableauDeBuffer, InsertRemoveMoveSwap) {
  CTTableau<int> t(2, 0);
  for (int i = 0; i < 5; ++i) t.xAjoute(i);
  t.xInsere(9, 0);
  t.xInsere(8, 6);
  t.xInsere(7, 3);
  EXPECT_EQ(Contenu(t), (std::vector<int>{9, 0, 1, 7, 2, 3, 4, 8}));
  t.Supprime(1, 0);
  t.Supprime(1, 2);
  EXPECT_EQ(Contenu(t), (std::vector<int>{9, 7, 2, 3, 4, 8}));
  t.Deplace(0, 4);
  EXPECT_EQ(Contenu(t), (std::vector<int>{7, 2, 3, 4, 9, 8}));
  t.Deplace(5, 1);
  EXPECT_EQ(Contenu(t), (std::vector<int>{7, 8, 2, 3, 4, 9}));
  t.Swap(0, 5);
  EXPECT_EQ(Contenu(t), (std::vector<int>{9, 8, 2, 3, 4, 7}));
  t.SetAt(1, 2);
  t.SupprimeDernier(2);
  EXPECT_EQ(Contenu(t), (std::vector<int>{9, 8, 1, 3}));
  EXPECT_EQ(t.xCompacter(), 4);
  EXPECT_EQ(t.nGetNbAlloue(), 4);
  t.SupprimeToutEtLibere();
  EXPECT_EQ(t.nGetNbElement(), 0);
  EXPECT_EQ(t.nGetNbAlloue(), 0);
  EXPECT_EQ(t.pGetData(), nullptr);
  EXPECT_EQ(t.xCompacter(), 0);
}

// An item taken from the array itself survives the growth that moves it.
TEST(CTableauDeBuffer, OwnItemSurvivesGrowth) {
  CTTableau<long> t(1, 0);
  t.xAjoute(11);
  t.xAjoute(t[0]);
  t.xInsere(t[1], 0);
  t.xEtend(6, t[0], t[2]);
  std::vector<long> v(t.pGetData(), t.pGetData() + t.nGetNbElement());
  EXPECT_EQ(v, (std::vector<long>{11, 11, 11, 11, 11, 11, 11}));
  t.xInitialise(t[3], 2);
  EXPECT_EQ(t.nGetNbElement(), 2);
  EXPECT_EQ(t[1], 11);
}

TEST(CTableauDeBuffer, InitialiseDuplicateRecupereExchange) {
  CTTableau<int> a(3, 0);
  a.xInitialise(5, 4);
  EXPECT_EQ(Contenu(a), (std::vector<int>{5, 5, 5, 5}));
  EXPECT_EQ(a.nGetNbAlloue(), 4);

  CTTableau<int> b(7, 1);
  b.xAjoute(1);
  b._Duplique(a);
  EXPECT_EQ(Contenu(b), Contenu(a));
  EXPECT_EQ(b.nGetNbAlloue(), 4);
  EXPECT_NE(b.pGetData(), a.pGetData());

  CTTableau<int> c(3, 0);
  void* stockage = a.pGetData();
  c.Recupere(a);
  EXPECT_EQ(c.pGetData(), stockage);
  EXPECT_EQ(c.nGetNbElement(), 4);
  EXPECT_EQ(a.pGetData(), nullptr);
  EXPECT_EQ(a.nGetNbElement(), 0);
  EXPECT_EQ(a.nGetNbAlloue(), 0);

  b.xAjoute(6);
  CTableauDeBuffer::EchangeTableau(&b, &c);
  EXPECT_EQ(Contenu(b), (std::vector<int>{5, 5, 5, 5}));
  EXPECT_EQ(Contenu(c), (std::vector<int>{5, 5, 5, 5, 6}));
  EXPECT_EQ(b.nGetPas(), 3);
  EXPECT_EQ(c.nGetPas(), 7);
  EXPECT_EQ(c.nGetSeuil(), 1);
}

TEST(CTableauDeBuffer, PermuteMultiple) {
  struct Case {
    int first;
    std::vector<_STBlocATrier> blocs;
    std::vector<int> attendu;
  };
  const Case cases[] = {
      {0, {{3, 2}, {0, 3}}, {3, 4, 0, 1, 2, 5, 6, 7}},
      {2, {{5, 1}, {2, 3}}, {0, 1, 5, 2, 3, 4, 6, 7}},
      {1, {{2, 1}, {3, 1}, {1, 1}}, {0, 2, 3, 1, 4, 5, 6, 7}},  // 2 and 3 continue one another
      {8, {}, {0, 1, 2, 3, 4, 5, 6, 7}},
      // Runs outside the range leave the array as it was.
      {0, {{6, 3}}, {0, 1, 2, 3, 4, 5, 6, 7}},
      {4, {{0, 2}}, {0, 1, 2, 3, 4, 5, 6, 7}},
      {0, {{0, -1}}, {0, 1, 2, 3, 4, 5, 6, 7}},
      {0, {{0, 5}, {0, 5}}, {0, 1, 2, 3, 4, 5, 6, 7}},
  };
  for (const Case& c : cases) {
    CTTableau<int> t(10, 0);
    for (int i = 0; i < 8; ++i) t.xAjoute(i);
    std::vector<_STBlocATrier> blocs = c.blocs;
    t.PermuteMultiple(c.first, blocs.data(), blocs.size());
    EXPECT_EQ(Contenu(t), c.attendu) << c.first;
    EXPECT_EQ(t.nGetNbAlloue(), 10);
  }
}

int nCritere(long ctx, const void* item) { return static_cast<const int*>(item) == reinterpret_cast<const int*>(ctx) ? 0 : 1; }

TEST(CTableauDeBuffer, LinearSearchOnPointers) {
  int x = 0, y = 0, z = 0;
  CTTableauPtr<int> t(4, 0);
  t.xAjoute(&x);
  t.xAjoute(nullptr);
  t.xAjoute(&y);
  EXPECT_EQ(t.nRechercheLineaireCriterePointeur(reinterpret_cast<long>(&y), nCritere), 2);
  EXPECT_EQ(t.pRechercheLineaireCriterePointeur(reinterpret_cast<long>(&y), nCritere), &y);
  EXPECT_EQ(t.nRechercheLineaireCriterePointeur(reinterpret_cast<long>(&z), nCritere), -1);
  EXPECT_EQ(t.pRechercheLineaireCriterePointeur(reinterpret_cast<long>(&z), nCritere), nullptr);
}

struct CCompte {
  static std::vector<int>* ms_pJournal;
  int n;
  void dwRelease() { ms_pJournal->push_back(n); }
};
std::vector<int>* CCompte::ms_pJournal = nullptr;

TEST(CTableauDeBuffer, ReleasingPointerArray) {
  std::vector<int> journal;
  CCompte::ms_pJournal = &journal;
  CCompte a{1}, b{2}, c{3};
  {
    CTTableauPtr_dwRelease<CCompte> t(2, 0);
    t.xAjoute(&a);
    t.xAjoute(nullptr);
    t.xAjoute(&b);
    t.xAjoute(&c);
  }
  EXPECT_EQ(journal, (std::vector<int>{1, 2, 3}));
  {
    CTTableauPtr<CCompte> t(2, 0);  // frees its storage only
    t.xAjoute(&a);
  }
  EXPECT_EQ(journal.size(), 3u);
}

}  // namespace
}  // namespace vj
