// A thread's kept answers for short ASCII names: each name finds its own
// answer, under its mode and locale alone, among names of its length that
// share its first character or differ from it by that character only; the
// oldest answer goes when the ring is full.
#include "util/strings/NomsRetenus.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace vj {

namespace {

using CRetenus = CNomsRetenus<int, 8, 8>;

// Stand-ins for two locales: only their addresses are compared.
const IInfoLocale* piLocale(int n) {
  return reinterpret_cast<const IInfoLocale*>(static_cast<std::uintptr_t>(0x1000 * n));
}

const int* pTrouve(const CRetenus& cl, const wchar_t* psz, unsigned int nMode = 3, int nLocale = 1) {
  return cl.pTrouve(piLocale(nLocale), nMode, psz, CRetenus::s_nLongueurRetenue(psz));
}

}  // namespace

TEST(NomsRetenus, EachNameFindsItsOwnAnswerUnderItsModeAndLocale) {
  CRetenus cl;
  // Same length: the first character differs, or only a later one.
  const wchar_t* const tabNoms[] = {L"ville", L"solde", L"villa", L"salde", L"Ville", L"id"};
  for (int i = 0; i < 6; ++i) cl.Retiens(piLocale(1), 3, tabNoms[i], CRetenus::s_nLongueurRetenue(tabNoms[i]), i);
  for (int i = 0; i < 6; ++i) {
    const int* p = pTrouve(cl, tabNoms[i]);
    ASSERT_NE(p, nullptr) << i;
    EXPECT_EQ(*p, i);
  }
  for (const wchar_t* psz : {L"villes", L"vill", L"xille", L"villx", L"ID", L"i", L"sold"})
    EXPECT_EQ(pTrouve(cl, psz), nullptr);
  // Another mode or another locale: nothing kept.
  EXPECT_EQ(pTrouve(cl, L"ville", 1), nullptr);
  EXPECT_EQ(pTrouve(cl, L"ville", 3, 2), nullptr);
  cl.Retiens(piLocale(2), 3, L"ville", 5, 40);
  EXPECT_EQ(*pTrouve(cl, L"ville", 3, 2), 40);
  EXPECT_EQ(*pTrouve(cl, L"ville"), 0);
  // The ring of eight, seven held: the two oldest go with three more.
  cl.Retiens(piLocale(1), 3, L"nom", 3, 50);
  cl.Retiens(piLocale(1), 3, L"num", 3, 51);
  cl.Retiens(piLocale(1), 3, L"nul", 3, 52);
  EXPECT_EQ(pTrouve(cl, L"ville"), nullptr);
  EXPECT_EQ(pTrouve(cl, L"solde"), nullptr);
  EXPECT_EQ(*pTrouve(cl, L"villa"), 2);
  EXPECT_EQ(*pTrouve(cl, L"nom"), 50);
  EXPECT_EQ(*pTrouve(cl, L"num"), 51);
  EXPECT_EQ(*pTrouve(cl, L"nul"), 52);
  // What may be kept: ASCII, not empty, up to the length.
  EXPECT_EQ(CRetenus::s_nLongueurRetenue(L"abcdefgh"), 8u);
  EXPECT_EQ(CRetenus::s_nLongueurRetenue(L"abcdefghi"), 0u);
  EXPECT_EQ(CRetenus::s_nLongueurRetenue(L""), 0u);
  EXPECT_EQ(CRetenus::s_nLongueurRetenue(L"\u00e9t\u00e9"), 0u);
  EXPECT_EQ(CRetenus::s_nLongueurRetenue(nullptr), 0u);
}

}  // namespace vj
