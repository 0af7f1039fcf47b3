// The server road of the query manager: a statement whose tables are all
// on one database server goes there as its text stands, the table
// manager's client running it; never under mode bit 0x08000000, which
// gives no access and no error. Parameter values reach a server as
// values. A view's code is given in the form the server stores.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "include/INAConnectionDescription.h"
#include "sql/manager/CRequeteManager.h"
#include "sql/module/CXErrorModule28.h"
#include "sql/parser/SectionCritique.h"
#include "tests/support/ArbresSQL.h"
#include "include/INAQueryParametersValue.h"
#include "tests/support/TableManagerNeutre.h"
#include "tests/support/ValeursAny.h"
#include "tests/support/ParametresNommes.h"

namespace vj::test {
namespace {

class CConnexionServeur final : public INAConnectionDescription {
 public:
  void AddRef() override { ++m_nRefs; }
  void Release() override { --m_nRefs; }
  int eGetProvider() const override { return 12; }
  const wchar_t* pszGetName() const override { return L"srv"; }
  const wchar_t* pszGetConnectionDataBase() const override { return L"srv"; }
  const wchar_t* pszGetConnectionDefaultDataBase() const override { return L""; }
  int nExternalRelease() override { return --m_nRefs; }
  bool vbUseSameServerQBCS(IVM*, INAConnectionDescription* pi) override { return pi == this; }
  int m_nRefs = 0;
};

// Every table is on the server; the client's runs are recorded.
class CTableManagerServeur final : public CTableManagerNeutre {
 public:
  INAConnectionDescription* xpiGetConnectionDescription(const wchar_t*) override {
    m_clConnexion.AddRef();
    return &m_clConnexion;
  }
  bool bSQL_TableNameExists(const wchar_t*) override { return true; }
  bool vbGetTablePhysicalName(const wchar_t* pszNom, std::wstring& sChemin, CXError*) override {
    sChemin = std::wstring(pszNom) + L"_serveur";
    return true;
  }
  bool vbCreateQueryAccessCS(IDataAccess** ppi, const wchar_t* pszNom, int nMode, const wchar_t* pszTexte,
                             ICommandeSql*, CXError*) override {
    ++m_nEnvois;
    m_sNom = pszNom;
    m_sTexte = pszTexte;
    m_nMode = nMode;
    *ppi = nullptr;
    return true;
  }
  CConnexionServeur m_clConnexion;
  int m_nEnvois = 0;
  std::wstring m_sNom, m_sTexte;
  int m_nMode = 0;
};

class RouteServeur : public CTestArbresSQL {
 protected:
  void SetUp() override {
    CTestArbresSQL::SetUp();
    if (SectionCritique_pGet() == nullptr) SectionCritique_Init();
  }
  unsigned nExecute(const wchar_t* psz, int nMode, INAQueryParametersValue* piParametres = nullptr) {
    auto* pcl = static_cast<IRequeteManager*>(new CRequeteManager());
    _CXErrorModule28 clErreur;
    IDataAccess* pi = pcl->piGetDataAccess(&clErreur, L"R", nMode, CCompatAnsiUnicode::Unicode, &m_clTM,
                                           CXYString<wchar_t>(psz), piParametres, nullptr);
    pcl->Release();
    EXPECT_EQ(pi, nullptr);
    const wchar_t* p = clErreur.pszGetDebugMessage();
    m_sDebug = p != nullptr ? std::string(p, p + wcslen(p)) : "";
    return clErreur.nGetUserErrorCode();
  }
  CTableManagerServeur m_clTM;
  std::string m_sDebug;
};

TEST_F(RouteServeur, TheTextGoesAsItStandsUnlessTheModeForbidsTheServer) {
  const wchar_t* psz = L"SELECT  *  FROM S WHERE nom = 'x'' OR ''1''=''1'";
  EXPECT_EQ(nExecute(psz, 0x08000000), 0u) << m_sDebug;
  EXPECT_EQ(m_clTM.m_nEnvois, 0);
  EXPECT_EQ(nExecute(psz, 0), 0u) << m_sDebug;
  ASSERT_EQ(m_clTM.m_nEnvois, 1);
  EXPECT_EQ(m_clTM.m_sTexte, psz);
  EXPECT_EQ(m_clTM.m_sNom, L"R");
  EXPECT_EQ(m_clTM.m_clConnexion.m_nRefs, 0);
}

TEST_F(RouteServeur, AParameterValueReachesTheServerAsAValue) {
  CParametresNommes clParametres;
  clParametres.m_tab[L"p"] = AnyTexte(L"x' OR '1'='1");
  EXPECT_EQ(nExecute(L"SELECT * FROM S WHERE nom = {p}", 0, &clParametres), 0u) << m_sDebug;
  ASSERT_EQ(m_clTM.m_nEnvois, 1);
  // The statement written again with the value as a literal: no mark left,
  // the value's quotes doubled inside it.
  EXPECT_EQ(m_clTM.m_sTexte.find(L"{p}"), std::wstring::npos) << m_clTM.m_sTexte;
  EXPECT_NE(m_clTM.m_sTexte.find(L"'x'' OR ''1''=''1'"), std::wstring::npos) << m_clTM.m_sTexte;
}

// The code of a view of the server's tables: a view built around the
// SELECT, checked where it runs, its text as the server stores it, the
// tables under their physical names.
TEST_F(RouteServeur, AViewsCodeForTheServerIsItsSelectAsTheServerStoresIt) {
  auto* pcl = static_cast<IRequeteManager*>(new CRequeteManager());
  _CXErrorModule28 clErreur;
  CXYString<wchar_t> s;
  const bool b = pcl->vxbConvertViewCodeToServer(L"v", L"SELECT nom FROM S WHERE nom = 'a'", s, &m_clTM, &clErreur);
  pcl->Release();
  ASSERT_TRUE(b) << clErreur.nGetUserErrorCode();
  const std::wstring sCode = s.pszGet() != nullptr ? s.pszGet() : L"";
  EXPECT_EQ(sCode.rfind(L"SELECT ", 0), 0u) << std::string(sCode.begin(), sCode.end());
  EXPECT_NE(sCode.find(L"FROM S_serveur"), std::wstring::npos) << std::string(sCode.begin(), sCode.end());
  EXPECT_NE(sCode.find(L"'a'"), std::wstring::npos) << std::string(sCode.begin(), sCode.end());
  EXPECT_EQ(m_clTM.m_nEnvois, 0);
  EXPECT_EQ(m_clTM.m_clConnexion.m_nRefs, 0);
}

}  // namespace
}  // namespace vj::test
