// Values handed to a host that embeds the machine: the record's layout,
// each slot type's kind and fields, multiple values, and the copy into the
// host's array by its version and capacity.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <type_traits>

#include "include/STVJExtern.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/Octets.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/CXYString.h"
#include "vm/Source/VMstack.h"
#include "vm/context/CContexteExterne.h"
#include "vm/context/CValeurExterne.h"

namespace vj {
namespace {

// A field of a packed record, read by value (a reference to it could be
// misaligned).
#define V(x) static_cast<std::decay_t<decltype(x)>>(x)

// Strings come from a counting allocator: no block is left behind.
class CValeurExterne : public test::CTestAllocateurCompte {};

TEST_F(CValeurExterne, RecordsKeepTheirFieldOrderWithPointersWidened) {
  EXPECT_EQ(sizeof(STValeurExterne), 68u);
  EXPECT_EQ(offsetof(STValeurExterne, nGenre), 0u);
  EXPECT_EQ(offsetof(STValeurExterne, nValeur), 2u);
  EXPECT_EQ(offsetof(STValeurExterne, nBas), 6u);
  EXPECT_EQ(offsetof(STValeurExterne, nHaut), 10u);
  EXPECT_EQ(offsetof(STValeurExterne, dValeur), 14u);
  EXPECT_EQ(offsetof(STValeurExterne, pszUnicode), 22u);
  EXPECT_EQ(offsetof(STValeurExterne, pbyBinaire), 30u);
  EXPECT_EQ(offsetof(STValeurExterne, bNull), 38u);
  EXPECT_EQ(offsetof(STValeurExterne, pszAnsi), 40u);
  EXPECT_EQ(offsetof(STValeurExterne, abyHote), 48u);
  EXPECT_EQ(sizeof(_STVJExtern), 42u);
  EXPECT_EQ(offsetof(_STVJExtern, nVersion), 0u);
  EXPECT_EQ(offsetof(_STVJExtern, pContexte), 2u);
  EXPECT_EQ(offsetof(_STVJExtern, ptabValeur), 10u);
  EXPECT_EQ(offsetof(_STVJExtern, pstErreur), 18u);
  EXPECT_EQ(offsetof(_STVJExtern, nNbValeur), 34u);
  EXPECT_EQ(offsetof(_STVJExtern, nCapacite), 38u);
  EXPECT_EQ(sizeof(_STVJErreur), 22u);
  EXPECT_EQ(offsetof(_STVJErreur, pszMessage), 4u);
  EXPECT_EQ(offsetof(_STVJErreur, bAfficheErreur), 12u);
  EXPECT_EQ(offsetof(_STVJErreur, pszMessageA), 14u);
}

TEST_F(CValeurExterne, TheBytesOfAnIntegerRecord) {
  CSLevel cl;
  cl.SetTypeSimple(8, false);
  cl.Ecrit<i32>(-2);
  vj::CValeurExterne v;
  ASSERT_TRUE(v.bSet(cl));
  EXPECT_EQ(test::Hex(&v.stGet(), 22),
            "02 00 FE FF FF FF FE FF FF FF FF FF FF FF 00 00 00 00 00 00 00 00");
}

TEST_F(CValeurExterne, IntegersFillTheWordAtTwoAndThePairAtSixAndTen) {
  struct {
    u16 wType;
    std::int64_t nValeur;
    std::uint16_t nGenre;
    std::uint32_t n2, n6, n10;
  } tab[] = {
      {1, 1, 1, 1, 1, 0},
      {8, 7, 2, 7, 7, 0},
      {8, -1, 2, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},
      {14, 300, 2, 300, 300, 0},
      {9, 0x123456789LL, 3, 0x23456789, 0x23456789, 1},
      {4, -5, 3, 0xFFFFFFFB, 0xFFFFFFFB, 0xFFFFFFFF},
  };
  for (const auto& st : tab) {
    CSLevel cl;
    cl.SetTypeSimple(st.wType, false);
    if (st.nGenre == 3) cl.Ecrit<std::int64_t>(st.nValeur);
    else cl.Ecrit<i32>(static_cast<i32>(st.nValeur));
    vj::CValeurExterne v;
    ASSERT_TRUE(v.bSet(cl)) << st.wType;
    EXPECT_EQ(V(v.stGet().nGenre), st.nGenre) << st.wType;
    EXPECT_EQ(V(v.stGet().nValeur), st.n2) << st.wType;
    EXPECT_EQ(V(v.stGet().nBas), st.n6) << st.wType;
    EXPECT_EQ(V(v.stGet().nHaut), st.n10) << st.wType;
  }
}

TEST_F(CValeurExterne, RealsAndTheNullFlag) {
  CSLevel cl;
  cl.SetTypeSimple(12 | 0x100, false);
  cl.Ecrit<double>(2.5);
  vj::CValeurExterne v;
  ASSERT_TRUE(v.bSet(cl));
  EXPECT_EQ(V(v.stGet().nGenre), 4);
  EXPECT_EQ(V(v.stGet().dValeur), 2.5);
  EXPECT_EQ(V(v.stGet().bNull), 1);
  CSLevel f;
  f.SetTypeSimple(11, false);
  f.Ecrit<float>(0.5f);
  ASSERT_TRUE(v.bSet(f));
  EXPECT_EQ(V(v.stGet().dValeur), 0.5);
  EXPECT_EQ(V(v.stGet().bNull), 0);
}

TEST_F(CValeurExterne, StringsAreSharedAndAnEmptyOneIsNeverNull) {
  CXYString<wchar_t> s(L"abc");
  CSLevel cl;
  cl.SetTypeSimple(16, false);
  std::memcpy(cl.pbyGetValeur(), &s, sizeof s);  // the slot designates s's block, s keeps it
  vj::CValeurExterne v;
  ASSERT_TRUE(v.bSet(cl));
  EXPECT_EQ(V(v.stGet().nGenre), 8);
  EXPECT_EQ(V(v.stGet().nValeur), 3u);
  EXPECT_EQ(V(v.stGet().pszUnicode), s.pszGet()) << "shared, not copied";
  EXPECT_EQ(s.nGetCompteur(), 2);

  CSLevel vide;
  vide.SetTypeSimple(16, false);
  ASSERT_TRUE(v.bSet(vide));
  EXPECT_EQ(V(v.stGet().nGenre), 8);
  EXPECT_EQ(V(v.stGet().nValeur), 0u);
  ASSERT_NE(V(v.stGet().pszUnicode), nullptr);
  EXPECT_STREQ(V(v.stGet().pszUnicode), L"");
  EXPECT_EQ(s.nGetCompteur(), 1) << "setting again released the shared text";
}

TEST_F(CValeurExterne, CharactersHeldInTheSlotAreCopied) {
  CSLevel a;
  a.SetTypeSimple(17, false);
  a.pbyGetValeur()[0] = 'x';
  vj::CValeurExterne v;
  ASSERT_TRUE(v.bSet(a));
  EXPECT_EQ(V(v.stGet().nGenre), 5);
  EXPECT_EQ(V(v.stGet().nValeur), 1u);
  EXPECT_STREQ(V(v.stGet().pszAnsi), "x");
  CSLevel w;
  w.SetTypeSimple(81, false);
  w.Ecrit<u32>(L'y');
  ASSERT_TRUE(v.bSet(w));
  EXPECT_EQ(V(v.stGet().nGenre), 8);
  EXPECT_STREQ(V(v.stGet().pszUnicode), L"y");
}

TEST_F(CValeurExterne, BinaryAndUnsupportedTypes) {
  const unsigned char aby[] = {1, 2, 3};
  CKLBIN b(aby, 3);
  CSLevel cl;
  cl.SetTypeSimple(28, false);
  std::memcpy(cl.pbyGetValeur(), &b, sizeof b);
  vj::CValeurExterne v;
  ASSERT_TRUE(v.bSet(cl));
  EXPECT_EQ(V(v.stGet().nGenre), 6);
  EXPECT_EQ(V(v.stGet().nValeur), 3u);
  EXPECT_EQ(V(v.stGet().pbyBinaire), b.pbyGet());

  CSLevel autre;
  autre.SetTypeSimple(111, false);
  EXPECT_FALSE(v.bSet(autre));
  EXPECT_EQ(V(v.stGet().nGenre), 0);
  EXPECT_EQ(V(v.stGet().pbyBinaire), nullptr);
}

TEST_F(CValeurExterne, TheOtherFormOfAStringIsConvertedOnce) {
  CXYString<wchar_t> s(L"abc");
  CSLevel cl;
  cl.SetTypeSimple(16, false);
  std::memcpy(cl.pbyGetValeur(), &s, sizeof s);
  vj::CValeurExterne v;
  ASSERT_TRUE(v.bSet(cl));
  const char* psz = v.GetValeur_ASTR();
  EXPECT_STREQ(psz, "abc");
  EXPECT_EQ(v.GetValeur_ASTR(), psz);
  EXPECT_EQ(v.GetValeur_WSTR(), s.pszGet());
}

// A multiple value of n integer slots 10, 11, ...
void MultiValeur(CSLevel& cl, int n) {
  cl.PrepareRetourMultiple(n);
  auto* tab = static_cast<CSLevel*>(cl.pGetPointeur());
  for (int i = 0; i < n; ++i) {
    tab[i].SetTypeSimple(8, false);
    tab[i].Ecrit<i32>(10 + i);
  }
}

class CContexteExterneTest : public test::CTestAllocateurCompte {
 protected:
  void SetUp() override {
    std::memset(&m_st, 0, sizeof m_st);
    std::memset(m_tab, 0xAA, sizeof m_tab);
    m_st.ptabValeur = m_tab;
    m_ctx.Associe(&m_st);
  }
  void TearDown() override {
    m_ctx.Termine();
    m_ctx.clGetValeurRetour().RAZ();
    CTestAllocateurCompte::TearDown();
  }
  _STVJExtern m_st;
  STValeurExterne m_tab[4];
  CContexteExterne m_ctx{0};
};

TEST_F(CContexteExterneTest, AssociationLinksBothWaysAndTheEndUnlinks) {
  EXPECT_EQ(V(m_st.pContexte), &m_ctx);
  EXPECT_NE(m_ctx.ptabGetIdentifiant(), nullptr);
  m_ctx.Termine();
  EXPECT_EQ(V(m_st.pContexte), nullptr);
  EXPECT_EQ(m_ctx.ptabGetIdentifiant(), nullptr);
}

TEST_F(CContexteExterneTest, AnOldStructureReceivesExactlyOneRecord) {
  m_st.nVersion = 15;
  m_st.nCapacite = 4;
  m_ctx.InitValeurRetour();
  EXPECT_EQ(V(m_tab[0].nGenre), 0);
  EXPECT_EQ(V(m_tab[1].nGenre), 0xAAAA) << "beyond the capacity of 1: untouched";
  CSLevel cl;
  MultiValeur(cl, 3);
  ASSERT_TRUE(m_ctx.clGetValeurRetour().bSet(cl));
  m_ctx.CompleteValeurRetour();
  EXPECT_EQ(V(m_st.nNbValeur), 1u);
  EXPECT_EQ(V(m_tab[0].nValeur), 10u);
  EXPECT_EQ(V(m_tab[1].nGenre), 0xAAAA);
  cl.Purge(nullptr);
}

TEST_F(CContexteExterneTest, AMultipleValueFillsAsManyRecordsAsFit) {
  struct {
    std::uint32_t nCapacite;
    std::uint32_t nAttendu;
  } tab[] = {{4, 3}, {3, 3}, {2, 2}};
  for (const auto& st : tab) {
    std::memset(m_tab, 0xAA, sizeof m_tab);
    m_st.nVersion = 16;
    m_st.nCapacite = st.nCapacite;
    m_ctx.InitValeurRetour();
    CSLevel cl;
    MultiValeur(cl, 3);
    ASSERT_TRUE(m_ctx.clGetValeurRetour().bSet(cl));
    m_ctx.CompleteValeurRetour();
    EXPECT_EQ(V(m_st.nNbValeur), st.nAttendu);
    for (std::uint32_t i = 0; i < st.nAttendu; ++i) {
      EXPECT_EQ(V(m_tab[i].nGenre), 2);
      EXPECT_EQ(V(m_tab[i].nValeur), 10 + i);
      EXPECT_EQ(m_tab[i].abyHote[0], 0xAA) << "the host's own bytes are kept";
    }
    for (std::uint32_t i = st.nAttendu; i < st.nCapacite; ++i) EXPECT_EQ(V(m_tab[i].nGenre), 0) << "cleared";
    cl.Purge(nullptr);
  }
}

TEST_F(CContexteExterneTest, AParameterListCannotCross) {
  CSLevel cl;
  cl.SetTypeSimple(CSLevel::kTYPE_PARAMETRES, false);
  EXPECT_FALSE(m_ctx.clGetValeurRetour().bSet(cl));
}

}  // namespace
}  // namespace vj
