// The external-database road of a union's head on real files: a driver
// stand-in over the engine's tables runs the text it is handed; the
// members ran before, on their own; the union of them all is made here,
// its snapshot removing the duplicates of a UNION without ALL.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "include/ISQLParserInformation.h"
#include "sql/manager/CRequeteManager.h"
#include "tests/support/SelectSurFichiers.h"
#include "tests/support/TableManagerRelais.h"

namespace vj::test {
namespace {

// Tables of a driver of the new method whose queries run on the engine's
// own files: the text the driver is handed is parsed, checked and run
// through the local road.
class CTableManagerPilote final : public CTableManagerRelais {
 public:
  explicit CTableManagerPilote(ITableManager* pi) : CTableManagerRelais(pi) {}
  ~CTableManagerPilote() override { Libere(); }
  void vxSQL_GetNativeDriverVersion(int* pnDriver, unsigned int* pnVersion, const wchar_t* pszNom) override {
    m_sConnexion = pszNom != nullptr ? pszNom : L"";
    *pnDriver = m_nDriver;
    *pnVersion = m_nVersion;
  }
  IDataAccess* vxpclCreateQueryAccessNative(const wchar_t* pszNom, const wchar_t*, int nMode,
                                            ISQLParserInformation* piInfo, const IQueryExecution*) override {
    m_tabTextes.emplace_back(piInfo->pszGetRequete());
    m_eType = piInfo->eGetType();
    CSqlErreur clErreur;
    CParserSql clParser(CXYString<wchar_t>(piInfo->pszGetRequete()), 0, nullptr, eOptimiseurNouveau, 0, &clErreur, 1,
                        0);
    if (!SectionCritique_bParse(&clParser)) return nullptr;
    auto* pcl = dynamic_cast<CRequeteSelect*>(clParser.pclGetRequete(0));
    if (pcl == nullptr) return nullptr;
    pcl->dwAddRef();
    m_tabRequetes.push_back(pcl);
    pcl->vSetTableManager(this);
    pcl->SetNomRequete(pszNom);
    CCorrecteurSqlQBExec clCorrecteur(&clErreur, this);
    if (!pcl->bVerification(&clCorrecteur)) return nullptr;
    IDataAccess* pi = m_clLocal.__xpclGetTableAccessQueryQBSelect(pszNom, CXYString<wchar_t>(piInfo->pszGetRequete()),
                                                                  static_cast<u32>(nMode) | 0x08, &clCorrecteur, pcl,
                                                                  0x02);
    if (pi != nullptr) m_tabAcces.push_back(pi);
    return pi;
  }
  void Libere() {
    for (IDataAccess* pi : m_tabAcces) pi->dwRelease();
    m_tabAcces.clear();
    for (CRequeteSelect* pcl : m_tabRequetes) {
      pcl->vTerm(1);
      pcl->dwRelease();
    }
    m_tabRequetes.clear();
  }

  int m_nDriver = 16;  // the new method
  unsigned int m_nVersion = 0;
  std::wstring m_sConnexion;
  std::vector<std::wstring> m_tabTextes;
  int m_eType = -1;

 private:
  CRequeteManager m_clLocal;
  std::vector<CRequeteSelect*> m_tabRequetes;
  std::vector<IDataAccess*> m_tabAcces;
};

class CRequeteManagerExterneFichiersTest : public CTestSelectSurFichiers {
 protected:
  void TearDown() override {
    Libere();
    if (m_pclPilote != nullptr) m_pclPilote->Libere();
    m_pclPilote.reset();
    CTestSelectSurFichiers::TearDown();
  }
  // The union's members run locally, then its head on the driver.
  std::string sUnionExterne(const wchar_t* psz, unsigned nOption, int nDriver = 16, unsigned int nVersion = 0) {
    Libere();
    if (m_pclPilote != nullptr) m_pclPilote->Libere();
    m_pclPilote = std::make_unique<CTableManagerPilote>(m_piTM);
    m_pclPilote->m_nDriver = nDriver;
    m_pclPilote->m_nVersion = nVersion;
    std::string s = sParse(psz);
    if (!s.empty()) return s;
    m_pclSelect->vSetTableManager(m_pclPilote.get());
    CCorrecteurSqlQBExec clCorrecteur(&m_clErreur, m_pclPilote.get());
    try {
      m_clManager.__xbExecuteUnion(CXYString<wchar_t>(psz), 0, &clCorrecteur, m_pclSelect);
      m_piResultat = m_clManager.__xpclGetTableAccessQueryExt(L"R", CXYString<wchar_t>(psz), 0, &clCorrecteur,
                                                              m_pclSelect, nullptr, nOption);
    } catch (const CXError& e) {
      const wchar_t* p = e.pszGetUserMessage();
      return "run " + std::string(p, p + wcslen(p));
    }
    return m_piResultat != nullptr ? "" : "no access";
  }
  CRequeteManager m_clManager;
  std::unique_ptr<CTableManagerPilote> m_pclPilote;
};

TEST_F(CRequeteManagerExterneFichiersTest, AUnionsHeadGoesToTheDriverAloneAndTheUnionIsMadeOfEveryMember) {
  const struct {
    const wchar_t* psz;
    const char* pszAttendu;
  } tab[] = {
      {L"SELECT ville FROM C WHERE id = 1 UNION ALL SELECT ville FROM C WHERE id = 3 "
       L"UNION ALL SELECT montant FROM K WHERE num = 102",
       "10;10;11"},
      {L"SELECT ville FROM C WHERE id = 1 UNION SELECT ville FROM C WHERE id = 3 "
       L"UNION SELECT montant FROM K WHERE num = 102",
       "10;11"},
  };
  for (const auto& st : tab) {
    const std::wstring sTexte(st.psz);
    SCOPED_TRACE(std::string(sTexte.begin(), sTexte.end()));
    ASSERT_EQ(sUnionExterne(st.psz, 0x02), "");
    // The head's own text, its condition regenerated: no member in it.
    ASSERT_EQ(m_pclPilote->m_tabTextes.size(), 1u);
    const std::wstring& sDonne = m_pclPilote->m_tabTextes[0];
    EXPECT_EQ(sDonne.rfind(L"SELECT ville FROM C WHERE", 0), 0u) << std::string(sDonne.begin(), sDonne.end());
    EXPECT_EQ(sDonne.find(L"UNION"), std::wstring::npos);
    EXPECT_EQ(m_pclPilote->m_sConnexion, L"C");
    // A snapshot named after the statement, filled; the statement's access.
    EXPECT_TRUE(m_piResultat->vbSnapShot());
    EXPECT_STREQ(m_piResultat->pszGetName(), L"R");
    EXPECT_EQ(m_pclSelect->piGetDataAccess(), m_piResultat);
    EXPECT_EQ(sLignesTriees({L"ville"}), st.pszAttendu);
  }
  // Without option 0x02: the query access over the union, no snapshot.
  ASSERT_EQ(sUnionExterne(tab[0].psz, 0), "");
  EXPECT_FALSE(m_piResultat->vbSnapShot());
  EXPECT_EQ(sLignesTriees({L"ville"}), "10;10;11");
}

// A driver of the old method gets the text as given with the statement
// parsed from it; the statement keeps the driver's access.
TEST_F(CRequeteManagerExterneFichiersTest, TheOldMethodHandsTheWholeTextAndTheParsedStatement) {
  const wchar_t* psz = L"SELECT id, nom FROM C WHERE id >= 4";
  ASSERT_EQ(sUnionExterne(psz, 0x02, 15, 2), "");
  ASSERT_EQ(m_pclPilote->m_tabTextes.size(), 1u);
  EXPECT_EQ(m_pclPilote->m_tabTextes[0], psz);
  EXPECT_EQ(m_pclPilote->m_eType, 1);
  EXPECT_EQ(m_pclSelect->piGetDataAccess(), m_piResultat);
  EXPECT_EQ(sLignesTriees({L"id", L"nom"}), "4,carla;5,abby");
  // The new method: the text parsed again, its condition regenerated.
  ASSERT_EQ(sUnionExterne(psz, 0x02, 15, 3), "");
  EXPECT_NE(m_pclPilote->m_tabTextes[0], psz);
  EXPECT_EQ(m_pclPilote->m_tabTextes[0].rfind(L"SELECT id, nom FROM C WHERE", 0), 0u);
  EXPECT_EQ(sLignesTriees({L"id", L"nom"}), "4,carla;5,abby");
}

}  // namespace
}  // namespace vj::test
