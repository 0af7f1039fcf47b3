/*
 * Checks a table that finds counted interfaces by name, with case and accents set aside, and that
 * must balance each reference it takes. CCompte starts at one, the test's own reference, so
 * anything above one is held by the table. Adding takes a reference; removing, emptying and
 * destroying the table give it back. A scoped CEchecAllocation makes memory run out at a chosen
 * allocation, to show that a refused addition leaves neither an entry nor a reference.
 */
#include "vm/utilities/CHashStringToPtr.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/EchecAllocation.h"

namespace vj {
namespace {

// A counted interface that says how many references are held on it.
class CCompte : public IInterfaceAddRefRelease {
 public:
  int vAddRef() override { return ++m_nRefs; }
  // Reaching zero deletes nothing, since the tests keep these objects on the stack.
  int vRelease() override { return --m_nRefs; }
  int m_nRefs = 1;
};

TEST(CHashStringToPtr, NamesInStandardForm) {
  CHashStringToPtr t;
  EXPECT_EQ(t.nGetNbBuckets(), 17u);
  CCompte a;
  ASSERT_TRUE(t.bAjoute(L"\u00C9l\u00E8ve", &a));
  EXPECT_EQ(a.m_nRefs, 2);
  for (const wchar_t* psz : {L"ELEVE", L"eleve", L"\u00C9l\u00E8ve"}) {
    IInterfaceAddRefRelease* pi = nullptr;
    const wchar_t* pszTrouve = t.pszCherche(psz, &pi);
    ASSERT_NE(pszTrouve, nullptr) << psz;
    EXPECT_EQ(std::wstring(pszTrouve), L"\u00C9l\u00E8ve");  // the stored form
    EXPECT_EQ(pi, &a);
  }
  EXPECT_EQ(a.m_nRefs, 2);  // lookups take no reference
  EXPECT_EQ(t.pszCherche(L"eleves", nullptr), nullptr);
  EXPECT_FALSE(t.bSupprime(L"eleves"));
  EXPECT_TRUE(t.bSupprime(L"ELEVE"));
  EXPECT_EQ(a.m_nRefs, 1);
  EXPECT_EQ(t.dwGetNumElement(), 0u);
}

TEST(CHashStringToPtr, TheNewerOfTwoEqualNamesFirst) {
  CCompte a, b;
  {
    CHashStringToPtr t;
    t.bAjoute(L"nom", &a);
    t.bAjoute(L"NOM", &b);
    // An entry may hold no interface, and its removal below must cope with the null.
    t.bAjoute(L"vide", nullptr);
    IInterfaceAddRefRelease* pi = nullptr;
    EXPECT_EQ(std::wstring(t.pszCherche(L"nom", &pi)), L"NOM");
    EXPECT_EQ(pi, &b);
    EXPECT_TRUE(t.bSupprime(L"nom"));
    EXPECT_EQ(b.m_nRefs, 1);
    // Removing the newer entry uncovers the older one, which still has its own spelling and
    // interface.
    EXPECT_EQ(std::wstring(t.pszCherche(L"nom", &pi)), L"nom");
    EXPECT_EQ(pi, &a);
    EXPECT_TRUE(t.bSupprime(L"vide"));
  }
  EXPECT_EQ(a.m_nRefs, 1);  // the destructor gave the rest back
}

TEST(CHashStringToPtr, EmptiedAndRefused) {
  CCompte a;
  CHashStringToPtr t;
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(t.bAjoute((L"n" + std::to_wstring(i)).c_str(), &a));
  // One object under 20 names is counted once per name: 1 + 20.
  EXPECT_EQ(a.m_nRefs, 21);
  t.SupprimeTout();
  EXPECT_EQ(a.m_nRefs, 1);
  EXPECT_EQ(t.dwGetNumElement(), 0u);

  for (int i = 0; i < 8; ++i) t.bAjoute((L"m" + std::to_wstring(i)).c_str(), &a);
  {
    test::CEchecAllocation echec(0);  // the name cannot be copied
    EXPECT_FALSE(t.bAjoute(L"x", &a));
  }
  EXPECT_EQ(a.m_nRefs, 9);
  EXPECT_EQ(t.dwGetNumElement(), 8u);
  t.SupprimeTout();
  EXPECT_EQ(a.m_nRefs, 1);
}

TEST(CHashStringToPtr, RefusedEntryGivesBackTheNameAndTheReference) {
  CCompte a;
  CHashStringToPtr t;
  // Eight entries fill the table's first storage, so the ninth needs a growth as well as a copy of
  // its name.
  for (int i = 0; i < 8; ++i) t.bAjoute((L"m" + std::to_wstring(i)).c_str(), &a);
  {
    test::CEchecAllocation echec(1);  // the copy granted, the growth refused
    EXPECT_FALSE(t.bAjoute(L"x", &a));
  }
  // 1 + 8: nothing remains of the refused ninth.
  EXPECT_EQ(a.m_nRefs, 9);
  EXPECT_EQ(t.pszCherche(L"x", nullptr), nullptr);
}

TEST(CHashStringToPtr, HashOfTheStandardForm) {
  EXPECT_EQ(dwHashValTl(nullptr), 0u);
  EXPECT_EQ(dwHashValTl(L""), 0u);
  // Accent and case are removed before hashing, and this two-letter name gives the sum of its
  // codes, 69 + 65 = 134.
  EXPECT_EQ(dwHashValTl(L"\u00E9a"), static_cast<u32>(L'E' + L'A'));
  EXPECT_EQ(dwHashValTl(L"Ab"), dwHashValTl(L"aB"));
}

}  // namespace
}  // namespace vj
