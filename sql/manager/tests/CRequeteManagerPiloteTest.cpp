// The external road to the native test driver through a real engine
// context: the driver the table's connection names, and the version the
// driver states at its loading, choose the information it is handed while
// it runs the statement. The engine loads no driver stating less than
// version 33: through it, driver 15 always takes the text parsed again,
// driver 101 the statement as parsed (the version thresholds themselves
// are shown on a table manager that states any version,
// CRequeteManagerExterneTest.cpp). A parameter's value reaches the driver
// as a value.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "include/IDataAccess.h"
#include "include/INADataSourceDescription.h"
#include "include/ITableDesc.h"
#include "include/ITableManager.h"
#include "sql/expressions/CCorrecteurSqlQBExec.h"
#include "sql/manager/CRequeteManager.h"
#include "sql/module/CGestionErreur.h"
#include "sql/module/CXErrorModule28.h"
#include "sql/parser/SectionCritique.h"
#include "sql/statements/CCommandeSqlRub.h"
#include "tests/support/ArbresSQL.h"
#include "tests/support/DossierTemporaire.h"
#include "tests/support/ParametresNommes.h"
#include "tests/support/ValeursAny.h"
#include "tests/support/bibliotheques/EtatDriverTest.h"
#include "util/platform/WinUtf8.h"

namespace vj::test {
namespace {

// Article lives in the external database of connection 8, of the driver
// given; of a native base type (200) it is the driver's native table, on
// which the placement puts a statement.
std::string sAnalyse(int nDriver, int nTypeBase = 103) {
  return "analyse A generation=1\n"
         "connexion 8 nom=Externe dll=" +
         std::to_string(nDriver) +
         " base=EXT utilisateur=U motdepasse=Pw\n"
         "table Article id=5 guid=G5 physique=article typebase=" + std::to_string(nTypeBase) + " type=0 connexion=8\n"
         "rubrique Article IDArticle id=51 type=24 taille=8 cle=1\n"
         "rubrique Article Nom id=52 type=2 taille=20\n";
}

class CSelectArticle final : public CCommandeSqlRub {
 public:
  CSelectArticle() : CCommandeSqlRub(0, CCompatAnsiUnicode::Unicode, eOptimiseurNouveau, 0, 1) {
    SetType(eRequeteSelect);
    nAjouteTable(L"Article", nullptr, nullptr, nullptr);
  }
  CCommandeSqlRub* xpclGetDuplicate(signed char) const override { return nullptr; }
  // "SELECT IDArticle FROM Article": the FROM clause ends at 28.
  int nGetFromClauseStop() const override { return 28; }
};

class RoutePiloteNatif : public CTestArbresSQL {
 protected:
  void SetUp() override {
    CTestArbresSQL::SetUp();
    if (SectionCritique_pGet() == nullptr) SectionCritique_Init();
    ASSERT_TRUE(m_clDossier.bCree());
    // The driver's library held by the test, its state read.
    const std::string sPilote = std::string(VJ_TEST_BIBLIOTHEQUES) + "/vjtestdriver33.dylib";
    m_hPilote = dlopen(sPilote.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(m_hPilote, nullptr) << dlerror();
    auto pfnEtat = reinterpret_cast<test_driver::STEtatDriverTest* (*)()>(dlsym(m_hPilote, "TEST_pstEtat"));
    ASSERT_NE(pfnEtat, nullptr);
    m_pst = pfnEtat();
    m_h = dlopen(VJ_UTIL_MOTEUR_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(m_h, nullptr);
    m_pfnFait = reinterpret_cast<ITableManager* (*)(const wchar_t*, const char*, std::string*)>(
        dlsym(m_h, "pVJTableManagerReel"));
    m_pfnFin = reinterpret_cast<void (*)()>(dlsym(m_h, "VJFinTableManagerReel"));
    auto pfnPilote = reinterpret_cast<void (*)(const wchar_t*)>(dlsym(m_h, "VJPiloteNatifReel"));
    ASSERT_TRUE(m_pfnFait != nullptr && m_pfnFin != nullptr && pfnPilote != nullptr);
    pfnPilote(plateforme::swUTF8VersWide(VJ_TEST_BIBLIOTHEQUES).c_str());
  }
  void TearDown() override {
    if (m_pfnFin != nullptr) m_pfnFin();
    if (m_h != nullptr) dlclose(m_h);
    if (m_hPilote != nullptr) dlclose(m_hPilote);
    CTestArbresSQL::TearDown();
  }
  // A new engine context whose table is of the driver given; the road run
  // for a SELECT on Article with that text.
  void Route(int nDriverAttendu, const wchar_t* pszTexte) {
    m_pst->nExecutions = 0;
    m_pst->piDescriptionLignes = nullptr;
    std::string sRaison;
    ITableManager* piTM = m_pfnFait(m_clDossier.wChemin().c_str(), sAnalyse(nDriverAttendu).c_str(), &sRaison);
    ASSERT_NE(piTM, nullptr) << sRaison;
    int nDriver = 0;
    unsigned int nLue = 0;
    piTM->vxSQL_GetNativeDriverVersion(&nDriver, &nLue, L"Article");
    ASSERT_EQ(nDriver, nDriverAttendu);
    if (nDriverAttendu == 15) ASSERT_EQ(nLue, 33u);
    auto* pcl = new CSelectArticle();
    pcl->dwAddRef();
    CSqlErreur clErreur;
    CCorrecteurSqlQBExec clCorrecteur(&clErreur, piTM);
    CRequeteManager clManager;
    try {
      clManager.__xpclGetTableAccessQueryExt(L"REQ", CXYString<wchar_t>(pszTexte), 0, &clCorrecteur, pcl, nullptr);
    } catch (const CXError& cl) {
      ADD_FAILURE() << cl.nGetUserErrorCode() << " " << std::wstring(cl.pszGetDebugMessage()).size();
    }
    pcl->dwRelease();
  }

  // The text with its parameters' values run through the query manager
  // on a new engine context whose table is a native table of the driver
  // given; the error number (0 none) and its internal reference.
  unsigned int nExecute(int nDriver, const wchar_t* pszTexte, INAQueryParametersValue* piParametres,
                        std::wstring* psReference) {
    m_pst->nExecutions = 0;
    m_pst->piDescriptionLignes = nullptr;
    std::string sRaison;
    ITableManager* piTM = m_pfnFait(m_clDossier.wChemin().c_str(), sAnalyse(nDriver, 200).c_str(), &sRaison);
    EXPECT_NE(piTM, nullptr) << sRaison;
    if (piTM == nullptr) return 1;
    auto* pi = static_cast<IRequeteManager*>(new CRequeteManager());
    _CXErrorModule28 clErreur;
    IDataAccess* piAcces = pi->piGetDataAccess(&clErreur, L"REQ", 0, CCompatAnsiUnicode::Unicode, piTM,
                                               CXYString<wchar_t>(pszTexte), piParametres, nullptr);
    pi->Release();
    if (piAcces != nullptr) piAcces->dwRelease();
    const wchar_t* psz = clErreur.pszGetDebugMessage();
    *psReference = psz != nullptr ? psz : L"";
    return clErreur.nGetUserErrorCode();
  }

  CDossierTemporaire m_clDossier;
  void* m_hPilote = nullptr;
  void* m_h = nullptr;
  test_driver::STEtatDriverTest* m_pst = nullptr;
  ITableManager* (*m_pfnFait)(const wchar_t*, const char*, std::string*) = nullptr;
  void (*m_pfnFin)() = nullptr;
};

TEST_F(RoutePiloteNatif, Driver101TakesTheStatementAsParsed) {
  Route(101, L"SELECT IDArticle FROM Article");
  EXPECT_EQ(m_pst->nExecutions, 1);
  EXPECT_TRUE(m_pst->bInfoParseur);
  EXPECT_STREQ(m_pst->szDerniereRequeteInfo, L"SELECT IDArticle FROM Article");
  // The statement given: a SELECT without WHERE, whose new WHERE goes just
  // after its FROM clause.
  EXPECT_EQ(m_pst->eDernierTypeInfo, 1);
  EXPECT_EQ(m_pst->nDernierNouveauWhereInfo, 29);
}

TEST_F(RoutePiloteNatif, Driver15AtTheVersionTheEngineLoadsTakesTheTextParsedAgain) {
  // A statement the parser makes today: the one the driver is told of is
  // the parse of the text, not the one given.
  Route(15, L"COMMIT");
  EXPECT_EQ(m_pst->nExecutions, 1);
  EXPECT_STREQ(m_pst->szDerniereRequeteInfo, L"COMMIT");
  EXPECT_EQ(m_pst->eDernierTypeInfo, 12);
  EXPECT_EQ(m_pst->nDernierNouveauWhereInfo, 0);
}

// A parameter's value reaches the driver as a value, on either method: the
// statement placed on the driver by its native table, written again from
// its tree, the value one literal whose quotes are doubled, so that the
// driver's database reads one value and selects no extra row. (The test
// driver gives no rows here: the SELECT ends without access, 1.15.)
TEST_F(RoutePiloteNatif, AParametersValueReachesTheDriverAsAValue) {
  CParametresNommes clParametres;
  clParametres.m_tab[L"p"] = AnyTexte(L"x' OR '1'='1");
  for (int nDriver : {101, 15}) {
    std::wstring sReference;
    EXPECT_EQ(nExecute(nDriver, L"SELECT IDArticle FROM Article WHERE Nom = {p}", &clParametres, &sReference),
              28000002u)
        << nDriver;
    EXPECT_NE(sReference.find(L"=1.15"), std::wstring::npos) << nDriver;
    EXPECT_EQ(m_pst->nExecutions, 1) << nDriver;
    EXPECT_TRUE(m_pst->bInfoParseur) << nDriver;
    const std::wstring s = m_pst->szDerniereRequeteInfo;
    EXPECT_EQ(s.find(L"{p}"), std::wstring::npos) << nDriver << " " << std::string(s.begin(), s.end());
    EXPECT_NE(s.find(L"WHERE ( Nom = 'x'' OR ''1''=''1' )"), std::wstring::npos)
        << nDriver << " " << std::string(s.begin(), s.end());
    EXPECT_EQ(m_pst->eDernierTypeInfo, 1) << nDriver;
  }
}

// The access the driver's rows are read through (a SELECT's, and a DELETE's
// on the external database) is the caller's alone once the query manager
// has run the statement: it reads the rows, and the caller's release is its
// last holder's, so the table manager closes it.
TEST_F(RoutePiloteNatif, TheDriversAccessIsTheCallersAloneOnceTheStatementRan) {
  for (int nDriver : {101, 15}) {
    SCOPED_TRACE(nDriver);
    std::string sRaison;
    ITableManager* piTM = m_pfnFait(m_clDossier.wChemin().c_str(), sAnalyse(nDriver, 200).c_str(), &sRaison);
    ASSERT_NE(piTM, nullptr) << sRaison;
    // The driver gives two records of Article's layout.
    _CXErrorModule28 clErreur;
    ITableDesc* piDesc = piTM->vpiGetTableDesc(L"Article", &clErreur);
    ASSERT_NE(piDesc, nullptr);
    INADataSourceDescription* piLignes = piDesc->piGetNADataSourceDescription();
    m_pst->piDescriptionLignes = piLignes;
    m_pst->nTailleLigne = piLignes->nGetDiskRecordSize();
    m_pst->nLignes = 2;
    std::memset(m_pst->abyLignes, 0, sizeof m_pst->abyLignes);
    m_pst->szParcours[0] = 0;
    for (const wchar_t* psz : {L"SELECT IDArticle FROM Article", L"DELETE FROM Article WHERE IDArticle = 1"}) {
      SCOPED_TRACE(std::wstring(psz).size());
      const int nRefsPilote = m_pst->nRefs;
      auto* pi = static_cast<IRequeteManager*>(new CRequeteManager());
      IDataAccess* piAcces = pi->piGetDataAccess(&clErreur, L"REQ", 0, CCompatAnsiUnicode::Unicode, piTM,
                                                 CXYString<wchar_t>(psz), nullptr, nullptr);
      pi->Release();
      ASSERT_NE(piAcces, nullptr) << clErreur.pszGetUserMessage();
      int nLignes = 0;
      for (bool b = piAcces->bHLitxxx(nullptr, 0, 1, 1, &clErreur); b && !piAcces->bGetHEnDehors();
           b = piAcces->bHLitxxx(nullptr, 2, 1, 1, &clErreur))
        ++nLignes;
      EXPECT_EQ(nLignes, 2);
      const u32 nReste = piAcces->dwRelease();
      EXPECT_EQ(nReste, 0u);
      // The access is gone: its table holds the driver no more.
      EXPECT_EQ(m_pst->nRefs, nRefsPilote);
      for (u32 n = nReste; n > 0;) n = piAcces->dwRelease();
    }
    m_pst->piDescriptionLignes = nullptr;
    m_pst->nLignes = 0;
    piLignes->nExternalRelease();
    piDesc->dwRelease();
  }
}

// A CREATE VIEW on the external database's table runs its own statement,
// which refuses a view whose query was not bound to the table manager
// (28000015: not where it stands), the view never asked for; it is not
// the manager's error of a statement without road (1.2). Locally the
// check refuses it before (1.12).
TEST_F(RoutePiloteNatif, ACreateViewOnTheExternalDatabaseRunsItsOwnStatement) {
  std::wstring sReference;
  EXPECT_EQ(nExecute(101, L"CREATE VIEW v AS SELECT IDArticle FROM Article", nullptr, &sReference), 28000015u);
  EXPECT_EQ(sReference.find(L"=1.2\r"), std::wstring::npos) << std::string(sReference.begin(), sReference.end());
  EXPECT_EQ(m_pst->nExecutions, 0);
}

}  // namespace
}  // namespace vj::test
