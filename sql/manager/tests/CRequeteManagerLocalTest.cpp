// The local road of a SELECT through the query manager on real files: the
// plan's access returned as it is under mode 0x08 without DISTINCT or
// partial selection, a snapshot carrying DISTINCT and TOP otherwise, not
// filled under option 0x08, no snapshot under mode 0x20000000.
#include "sql/manager/CRequeteManager.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "tests/support/SelectSurFichiers.h"

namespace vj {
namespace {

class CRequeteManagerLocalTest : public test::CTestSelectSurFichiers {
 protected:
  // The statement of the text run through the local road.
  std::string sLocal(const wchar_t* psz, u32 nMode, unsigned nOption) {
    std::string s = sParse(psz);
    if (!s.empty()) return s;
    CCorrecteurSqlQBExec clCorrecteur(&m_clErreur, m_piTM);
    try {
      m_piResultat = m_clManager.__xpclGetTableAccessQueryQBSelect(L"R", CXYString<wchar_t>(psz), nMode,
                                                                   &clCorrecteur, m_pclSelect, nOption);
    } catch (const CXError& e) {
      const wchar_t* p = e.pszGetUserMessage();
      return "run " + std::string(p, p + wcslen(p));
    }
    return m_piResultat != nullptr ? "" : "no access";
  }
  // A union: its members first, then the statement under
  // "UNION_SRC0_<address>".
  std::string sUnion(const wchar_t* psz, u32 nMode, unsigned nOption) {
    std::string s = sParse(psz);
    if (!s.empty()) return s;
    CCorrecteurSqlQBExec clCorrecteur(&m_clErreur, m_piTM);
    try {
      if (!m_clManager.__xbExecuteUnion(CXYString<wchar_t>(psz), nMode, &clCorrecteur, m_pclSelect)) return "no union";
      wchar_t sz[64];
      std::swprintf(sz, 64, L"UNION_SRC0_%p", static_cast<void*>(m_pclSelect));
      m_pclSelect->SetNomRequete(sz);
      m_piResultat = m_clManager.__xpclGetTableAccessQueryQBSelect(sz, CXYString<wchar_t>(psz), nMode,
                                                                   &clCorrecteur, m_pclSelect, nOption);
    } catch (const CXError& e) {
      const wchar_t* p = e.pszGetUserMessage();
      return "run " + std::string(p, p + wcslen(p));
    }
    return m_piResultat != nullptr ? "" : "no access";
  }
  CRequeteManager m_clManager;
};

TEST_F(CRequeteManagerLocalTest, ModesAndOptionsDecideTheSnapshot) {
  // Mode 0x08, nothing to materialise: the plan's access itself.
  ASSERT_EQ(sLocal(L"SELECT id FROM C WHERE id >= 4", 0x08, 0x02), "");
  EXPECT_FALSE(m_piResultat->vbSnapShot());
  EXPECT_EQ(sLignesTriees({L"id"}), "4;5");
  // Without it: a snapshot.
  ASSERT_EQ(sLocal(L"SELECT id FROM C WHERE id >= 4", 0, 0x02), "");
  EXPECT_TRUE(m_piResultat->vbSnapShot());
  EXPECT_EQ(sLignesTriees({L"id"}), "4;5");
  // DISTINCT: a distinct snapshot, filled.
  ASSERT_EQ(sLocal(L"SELECT DISTINCT ville FROM C", 0x08, 0x02), "");
  EXPECT_TRUE(m_piResultat->vbSnapShot());
  EXPECT_EQ(sLignesTriees({L"ville"}), "10;20;30");
  // TOP through the snapshot, the key giving the order.
  ASSERT_EQ(sLocal(L"SELECT TOP 2 id FROM C ORDER BY id DESC", 0x08, 0x02), "");
  EXPECT_TRUE(m_piResultat->vbSnapShot());
  EXPECT_EQ(sLignes({L"id"}), "5;4");
  // Mode 0x20000000: the plan alone, even with a sort to do.
  ASSERT_EQ(sLocal(L"SELECT ville FROM C ORDER BY ville", 0x20000000, 0x02), "");
  EXPECT_FALSE(m_piResultat->vbSnapShot());
}

TEST_F(CRequeteManagerLocalTest, AUnionOfThreeRunsItsMembersFirst) {
  const wchar_t* pszAll = L"SELECT ville FROM C WHERE id = 1 UNION ALL SELECT ville FROM C WHERE id = 3 "
                          L"UNION ALL SELECT montant FROM K WHERE num = 102";
  ASSERT_EQ(sUnion(pszAll, 0, 0x02), "");
  ASSERT_EQ(m_pclSelect->nGetNbUnion(), 2);
  wchar_t sz[64];
  for (int i = 0; i < 2; ++i) {
    std::swprintf(sz, 64, L"UNION_SRC%d_%p", i + 1, static_cast<void*>(m_pclSelect->pclGetUnion(i)));
    EXPECT_STREQ(m_pclSelect->pclGetUnion(i)->vpszGetNomRequete(), sz);
    EXPECT_NE(m_pclSelect->pclGetUnion(i)->piGetDataAccess(), nullptr);
  }
  std::swprintf(sz, 64, L"UNION_%p", static_cast<void*>(m_pclSelect));
  EXPECT_STREQ(m_pclSelect->pszGetNomUnion(), sz);
  // The statement's access is the union's, not its own grouping access.
  EXPECT_NE(m_pclSelect->piGetDataAccess(), m_pclSelect->pclGetDataAccess());
}

// Each member is checked as a statement of its own, its columns bound to
// its own tables: unbound, its conditions matched no row and the union
// gave the head's rows alone.
TEST_F(CRequeteManagerLocalTest, AUnionGivesTheRowsOfEveryMember) {
  const struct {
    const wchar_t* psz;
    u32 nMode;
    const char* pszAttendu;
  } tab[] = {
      {L"SELECT id FROM C WHERE id <= 2 UNION ALL SELECT id FROM C WHERE id >= 2", 0, "1;2;2;3;4;5"},
      {L"SELECT id FROM C WHERE id <= 2 UNION SELECT id FROM C WHERE id >= 2", 0, "1;2;3;4;5"},
      // All UNION ALL under mode 0x08: the union's own access, direct.
      {L"SELECT id FROM C WHERE id <= 2 UNION ALL SELECT id FROM C WHERE id >= 2", 0x08, "1;2;2;3;4;5"},
      {L"SELECT ville FROM C WHERE id = 1 UNION ALL SELECT ville FROM C WHERE id = 3 "
       L"UNION ALL SELECT montant FROM K WHERE num = 102",
       0, "10;10;11"},
      {L"SELECT ville FROM C WHERE id = 1 UNION SELECT ville FROM C WHERE id = 3 "
       L"UNION SELECT montant FROM K WHERE num = 102",
       0, "10;11"},
  };
  for (const auto& st : tab) {
    const std::wstring sTexte(st.psz);
    SCOPED_TRACE(std::string(sTexte.begin(), sTexte.end()));
    ASSERT_EQ(sUnion(st.psz, st.nMode, 0x02), "");
    EXPECT_EQ(m_piResultat->vbSnapShot(), st.nMode == 0);
    const wchar_t* pszItem = sTexte.find(L"ville") != std::wstring::npos ? L"ville" : L"id";
    EXPECT_EQ(sLignesTriees({pszItem}), st.pszAttendu);
  }
  // A member that does not check stops the union with its error.
  const std::string s = sUnion(L"SELECT id FROM C UNION SELECT absente FROM K", 0, 0x02);
  EXPECT_EQ(s.rfind("run ", 0), 0u) << s;
  EXPECT_EQ(m_piResultat, nullptr);
}

}  // namespace
}  // namespace vj
