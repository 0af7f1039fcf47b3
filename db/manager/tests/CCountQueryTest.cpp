/*
 * Checks when a repeated query raises a warning, through a machine that records warnings instead
 * of showing them. SQL texts and named queries are counted apart, with code 73712 for the first
 * and 73711 for the second. Time-dependent tests move a clock held by the fixture, so no test has
 * to wait.
 */
#include "db/manager/CCountQuery.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/CVMSansEffet.h"
#include "tests/support/MachineCalculTest.h"
#include "tests/support/ValeursAny.h"
#include "util/errors/CXError.h"

namespace vj {
namespace {

using test::AnyEntier32;
using test::AnyTexte;

// A machine that keeps the warnings posted to it: number, argument text.
class CQMachine final : public CVMSansEffet {
 public:
  // Both warning routes fill this one list, in the order of arrival.
  std::vector<std::pair<unsigned, std::wstring>> m_tab;
  int m_nLocalisees = 0;
  void SignaleWarningExecutionCodeCourant(CXError* p) override { m_tab.push_back({p->nGetUserErrorCode(), __s(p)}); }
  void SignaleWarningExecutionLocalisation(CXError* p, ILocalisation*) override {
    ++m_nLocalisees;
    m_tab.push_back({p->nGetUserErrorCode(), __s(p)});
  }
  static std::wstring __s(CXError* p) { return p->pszGetUserMessage() != nullptr ? p->pszGetUserMessage() : L""; }
};

class CompteRequetes : public ::testing::Test {
 protected:
  void SetUp() override {
    // The counter reads the fixture's field through this clock, so adding to m_nMaintenant is
    // enough to make time pass.
    m_cl.SetHorloge([this] { return m_nMaintenant; });
  }
  std::vector<unsigned> tabCodes() const {
    std::vector<unsigned> tab;
    for (const auto& st : m_vm.m_tab) tab.push_back(st.first);
    return tab;
  }
  std::int64_t m_nMaintenant = 1000000;
  CCountQuery m_cl;
  CQMachine m_vm;
};

TEST_F(CompteRequetes, SameSQLOnSameConnectionWithinAMinuteWarnsOnce) {
  m_cl.CountQuery(&m_vm, L"SELECT * FROM CLIENT", L"CNX");
  m_nMaintenant += 30;
  m_cl.CountQuery(&m_vm, L"SELECT * FROM CLIENT", L"CNX");
  ASSERT_EQ(tabCodes(), (std::vector<unsigned>{73712}));
  EXPECT_NE(m_vm.m_tab[0].second.find(L"SELECT * FROM CLIENT"), std::wstring::npos);
  // Another connection, another case, no connection: no warning.
  m_cl.CountQuery(&m_vm, L"SELECT * FROM CLIENT", L"AUTRE");
  m_cl.CountQuery(&m_vm, L"select * from client", L"CNX");
  m_cl.CountQuery(&m_vm, L"SELECT * FROM CLIENT", nullptr);
  m_cl.CountQuery(&m_vm, L"SELECT * FROM CLIENT", L"");
  // The second 73712 comes from the call with an empty connection, which repeats the one made with
  // null; the other connection and the lower-case text add nothing.
  EXPECT_EQ(tabCodes(), (std::vector<unsigned>{73712, 73712}));  // none and empty are one connection
  // 61 s after the first recording, nothing.
  m_nMaintenant += 31;
  // The clock is now at 1000061. The repeat at 1000030 did not extend the first recording, or this
  // call, 31 seconds after it, would warn.
  m_cl.CountQuery(&m_vm, L"SELECT * FROM CLIENT", L"CNX");
  EXPECT_EQ(tabCodes().size(), 2u);
}

// Parameter values compare by the language's equality: the machine bound.
class CompteRequetesValeurs : public test::CTestMachineCalcul {
 protected:
  std::vector<unsigned> tabCodes() const {
    std::vector<unsigned> tab;
    for (const auto& st : m_vm.m_tab) tab.push_back(st.first);
    return tab;
  }
  CQMachine m_vm;
};

TEST_F(CompteRequetesValeurs, NamedQueriesCompareTheirParameterValues) {
  CCountQuery m_cl;
  const CAny tab1a[] = {AnyEntier32(1), AnyTexte(L"a")};
  const CAny tab1b[] = {AnyEntier32(1), AnyTexte(L"b")};
  // Begins with the same two values as tab1a, so only the number of parameters tells them apart.
  const CAny tab3[] = {AnyEntier32(1), AnyTexte(L"a"), AnyEntier32(2)};
  m_cl.CountQuery(&m_vm, nullptr, L"REQ_CLIENTS", L"CNX", 2, tab1a);
  m_cl.CountQuery(&m_vm, nullptr, L"REQ_CLIENTS", L"CNX", 2, tab1b);
  m_cl.CountQuery(&m_vm, nullptr, L"REQ_CLIENTS", L"CNX", 3, tab3);
  EXPECT_TRUE(tabCodes().empty());
  m_cl.CountQuery(&m_vm, nullptr, L"REQ_CLIENTS", L"CNX", 2, tab1a);
  ASSERT_EQ(tabCodes(), (std::vector<unsigned>{73711}));
  EXPECT_NE(m_vm.m_tab[0].second.find(L"REQ_CLIENTS"), std::wstring::npos);
  // This repeats the tab1b call above, so it warns; a non-null location sends the warning through
  // the other route, whose override ignores the pointer and counts the call.
  m_cl.CountQuery(&m_vm, reinterpret_cast<ILocalisation*>(&m_vm), L"REQ_CLIENTS", L"CNX", 2, tab1b);
  EXPECT_EQ(m_vm.m_nLocalisees, 1);
}

TEST_F(CompteRequetes, TheThousandAndFirstNamedQueryIsNotRecorded) {
  // The names R0 to R999 all differ, so they fill the registry without any warning.
  for (int i = 0; i < 1000; ++i) m_cl.CountQuery(&m_vm, nullptr, (L"R" + std::to_wstring(i)).c_str(), nullptr, 0, nullptr);
  EXPECT_EQ(m_cl.nGetNbVJR(), 1000u);
  m_cl.CountQuery(&m_vm, nullptr, L"R1000", nullptr, 0, nullptr);
  // If the call before had been recorded, this one would be a repeat and would warn.
  m_cl.CountQuery(&m_vm, nullptr, L"R1000", nullptr, 0, nullptr);
  EXPECT_TRUE(tabCodes().empty());
  EXPECT_EQ(m_cl.nGetNbVJR(), 1000u);
  // The SQL registry is apart.
  m_cl.CountQuery(&m_vm, L"SELECT 1", nullptr);
  EXPECT_EQ(m_cl.nGetNbSQL(), 1u);
  m_nMaintenant += 61;
  // One SQL call 61 seconds later empties both registries of their old entries: the thousand names
  // go, and SELECT 2 takes the place of SELECT 1.
  m_cl.CountQuery(&m_vm, L"SELECT 2", nullptr);
  EXPECT_EQ(m_cl.nGetNbVJR(), 0u);
  EXPECT_EQ(m_cl.nGetNbSQL(), 1u);
}

}  // namespace
}  // namespace vj
