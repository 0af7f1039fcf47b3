// EXPLAIN over the real engine: the one row of the one column "EXPLAIN",
// an XML document of the XML component whose root "explain" holds the
// engine's plan; the SELECT planned and never run (the engine's count of
// records read stays); without the component, the shop's error.
#include "sql/statements/CRequeteExplain.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "include/CompteurLecturesQB.h"
#include "include/IEnumInfoRubrique.h"
#include "include/IGestionnaireXML.h"
#include "include/IItemData.h"
#include "include/INoeudXML.h"
#include "sql/manager/CRequeteManager.h"
#include "sql/module/CXErrorModule28.h"
#include "tests/support/CopiesContexte.h"
#include "tests/support/DefinitionsSQL.h"
#include "tests/support/FakeLibShop.h"
#include "util/strings/CXYStringConversion.h"
#include "xml/document/DocumentXML.h"

namespace vj {
namespace {

void* pComposanteXML(int nObjet) {
  return nObjet == IGestionnaireXML::kOBJET ? static_cast<IGestionnaireXML*>(CGestionnaireXML::s_pclGet()) : nullptr;
}

class ExplainSQL : public test::CDefinitionsSQL {
 protected:
  void SetUp() override {
    test::CDefinitionsSQL::SetUp();
    if (HasFatalFailure()) return;
    m_piShopAvant = CInformationDLL::ms_piLibShop;
    CInformationDLL::ms_piLibShop = &m_clShop;
    m_clShop.SertBibliotheque(IGestionnaireXML::kCOMPOSANTE, &pComposanteXML);
    ASSERT_TRUE(Execute(L"CREATE TABLE s (a INT, b INT)").bExecute);
    for (int i = 1; i <= 3; ++i) ASSERT_TRUE(bAjoute(L"s", {{L"a", i}, {L"b", 10 * i}}));
    ctx()->bHFerme(L"*");
  }
  void TearDown() override {
    if (m_piResultat != nullptr) m_piResultat->dwRelease();
    m_piResultat = nullptr;
    CInformationDLL::ms_piLibShop = m_piShopAvant;
    test::CDefinitionsSQL::TearDown();
  }
  // The engine's count of records read.
  static u64 nLus() {
    void* h = ::dlopen(VJ_QB_PATH, RTLD_NOW | RTLD_NOLOAD);
    auto pfn = h != nullptr ? reinterpret_cast<PFN_nGetNbEnregistrementsLus>(::dlsym(h, kEXPORT_NB_ENREGISTREMENTS_LUS))
                            : nullptr;
    if (h != nullptr) ::dlclose(h);
    return pfn != nullptr ? pfn() : ~u64{0};
  }
  // The checked EXPLAIN of the text, its result made under "R"; the user
  // error thrown otherwise.
  unsigned nExplique(CRequeteExplain* pcl) {
    if (!Verifie(pcl).bVerifie) return ~0u;
    try {
      m_piResultat = pcl->xpclCreeDataAccess(&m_clManager, L"R", 0);
    } catch (const CXError& e) {
      return e.nGetUserErrorCode();
    }
    return m_piResultat != nullptr ? 0u : ~0u;
  }
  // The rows of a SELECT run on the manager's local road.
  int nLignesSelect(const wchar_t* psz) {
    auto* pcl = dynamic_cast<CRequeteSelect*>(Parse(psz));
    if (pcl == nullptr || !Verifie(pcl).bVerifie) return -1;
    pcl->SetNomRequete(L"Q");
    IDataAccess* pi = m_clManager.xpclGetTableAccesQuery(L"Q", 0, m_piTM, pcl, 0x27);
    if (pi == nullptr) return -1;
    int n = 0;
    for (pi->xParseFirst(nullptr, 1); !pi->bGetHEnDehors() && n < 100; pi->xParseNext(nullptr, 1, 1)) ++n;
    pi->dwRelease();
    return n;
  }
  // The values of the result's column "EXPLAIN", one per row.
  std::vector<std::string> tabLignes() {
    std::vector<std::string> tab;
    m_piResultat->xParseFirst(nullptr, 1);
    for (int n = 0; !m_piResultat->bGetHEnDehors() && n < 10; ++n) {
      IItemData* pi = m_piResultat->piGetItemData(L"EXPLAIN");
      if (pi == nullptr) return {"no column"};
      CAny cl;
      pi->xGetValue(&cl, 0, 0);
      CXYString<wchar_t> s;
      cl.__nFillString(&s, nullptr);
      tab.emplace_back(PCWSTR_To_UTF8(s.pszGet()).pszGet());
      m_piResultat->xParseNext(nullptr, 1, 1);
    }
    return tab;
  }

  test::CFakeLibShop m_clShop;
  ILibShop* m_piShopAvant = nullptr;
  IDataAccess* m_piResultat = nullptr;
};

TEST_F(ExplainSQL, TheStatementDescribesItsOneColumnAndWritesBackItsSelect) {
  auto* pcl = static_cast<CRequeteExplain*>(Parse(L"EXPLAIN SELECT a, b FROM s WHERE a > 1 ORDER BY b"));
  ASSERT_NE(pcl, nullptr);
  ASSERT_EQ(pcl->eGetTypeRequete(), eRequeteExplain);
  ASSERT_NE(pcl->pclGetRequete(), nullptr);
  EXPECT_EQ(pcl->piGetExplainSource(), static_cast<ICommandeSql*>(pcl->pclGetRequete()));
  CXYString<wchar_t> sSelect;
  ASSERT_TRUE(pcl->pclGetRequete()->bGetSQL(&sSelect, 0));
  CXYString<wchar_t> s;
  ASSERT_TRUE(pcl->bGetSQL(&s, 0));
  EXPECT_EQ(std::wstring(s.pszGet()), L"EXPLAIN " + std::wstring(sSelect.pszGet()));
  IEnumInfoRubrique* pi = pcl->piGetEnumInfoRubrique();
  ASSERT_NE(pi, nullptr);
  IInfoRubrique* piColonne = pi->piEnumRubriqueOUT(1);
  ASSERT_NE(piColonne, nullptr);
  EXPECT_STREQ(piColonne->vpszGetNomAlias(), L"EXPLAIN");
  EXPECT_EQ(piColonne->eGetTypeRubrique(), 0);
  EXPECT_EQ(piColonne->eGetTypeQB(), 29);
  EXPECT_EQ(pi->piEnumRubriqueOUT(0), nullptr);
  EXPECT_EQ(pi->piEnumRubriqueInvisibleEtOUT(1), piColonne);
  EXPECT_EQ(pi->piEnumRubriqueInvisibleEtOUT(0), nullptr);
  EXPECT_EQ(pi->piEnumRubriqueAll(1), nullptr);
  EXPECT_EQ(pi->piEnumFichierFrom(1), nullptr);
  EXPECT_EQ(pi->piEnumRubriqueOrderBy(1), nullptr);
}

TEST_F(ExplainSQL, OneRowOfOneColumnHoldsThePlanAndNoRecordIsRead) {
  // Twenty rows in s: a run of the SELECT would read them all.
  for (int i = 4; i <= 20; ++i) ASSERT_TRUE(bAjoute(L"s", {{L"a", i}, {L"b", 10 * i}}));
  ctx()->bHFerme(L"*");
  auto* pcl = static_cast<CRequeteExplain*>(Parse(L"EXPLAIN SELECT a, b FROM s WHERE a > 1"));
  ASSERT_NE(pcl, nullptr);
  const u64 nAvant = nLus();
  ASSERT_NE(nAvant, ~u64{0});
  ASSERT_EQ(nExplique(pcl), 0u);
  // Planned without the execute-now option.
  EXPECT_EQ(m_clManager.m_nOption, 0x25);
  EXPECT_EQ(m_clManager.m_nMode, 0x1000000);
  EXPECT_TRUE(pcl->pclGetRequete()->vbExplain());
  const std::vector<std::string> tab = tabLignes();
  ASSERT_EQ(tab.size(), 1u);
  // The text is a document of the component, root "explain", the engine's
  // plan under it.
  INoeudXML* piDocument = CGestionnaireXML::s_pclGet()->vpiChargeDocument(
      tab[0].data(), static_cast<int>(tab[0].size()), 0, nullptr);
  ASSERT_NE(piDocument, nullptr) << tab[0];
  INoeudXML* piRacine = piDocument->vpiGetRacine(0);
  piDocument->vRelease();
  ASSERT_NE(piRacine, nullptr);
  EXPECT_STREQ(piRacine->vpszGetNom(), "explain");
  INoeudXML* piPlan = piRacine->vpiGetFils(0, INoeudXML::kELEMENT);
  ASSERT_NE(piPlan, nullptr) << tab[0];
  EXPECT_STREQ(piPlan->vpszGetNom(), "plan") << tab[0];
  // The table read, with its condition.
  EXPECT_NE(tab[0].find("name=\"s\""), std::string::npos) << tab[0];
  EXPECT_NE(tab[0].find("a &gt; 1"), std::string::npos) << tab[0];
  piPlan->vRelease();
  piRacine->vRelease();
  // The records read are at most the result's own row, put in its table
  // and read into its snapshot, then read here: none of s's.
  EXPECT_LE(nLus(), nAvant + 2);
  // The count does see s's records when the SELECT runs.
  const u64 nAvantSelect = nLus();
  EXPECT_EQ(nLignesSelect(L"SELECT a, b FROM s WHERE a > 1"), 19);
  EXPECT_GE(nLus(), nAvantSelect + 20);
}

TEST_F(ExplainSQL, WithoutTheXMLComponentTheShopsErrorAndNothingElse) {
  m_clShop.SertBibliotheque(IGestionnaireXML::kCOMPOSANTE, nullptr);
  m_clShop.SetErreurAbsent(70001);
  auto* pcl = static_cast<CRequeteExplain*>(Parse(L"EXPLAIN SELECT a FROM s"));
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(nExplique(pcl), 70001u);
  EXPECT_EQ(m_piResultat, nullptr);
  EXPECT_EQ(m_clShop.m_sDernierNom, L"GestionnaireXML");
}

// A copy for another context holds a copy of the SELECT, made once: one
// the map of copies already holds is taken.
TEST_F(ExplainSQL, AContextCopyCopiesTheSelectThroughTheMapOfCopies) {
  auto* pcl = static_cast<CRequeteExplain*>(Parse(L"EXPLAIN SELECT a FROM s WHERE b = 20"));
  ASSERT_NE(pcl, nullptr);
  CXYString<wchar_t> sSource;
  ASSERT_TRUE(pcl->bGetSQL(&sSource, 0));
  for (bool bDejaCopie : {false, true}) {
    test::CCopiesContexte clCopies(16);
    CCommandeSql* pclSelectCopie = nullptr;
    if (bDejaCopie) {
      pclSelectCopie = pcl->pclGetRequete()->vxpclCopyContext(nullptr, &clCopies, nullptr, 0);
      ASSERT_NE(pclSelectCopie, nullptr);
      pclSelectCopie->dwAddRef();
    }
    CCommandeSql* pclCopie = pcl->vxpclCopyContext(nullptr, &clCopies, nullptr, 0);
    ASSERT_NE(pclCopie, nullptr);
    pclCopie->dwAddRef();
    ASSERT_EQ(pclCopie->eGetTypeRequete(), eRequeteExplain);
    auto* pclExplain = static_cast<CRequeteExplain*>(pclCopie);
    ASSERT_NE(pclExplain->pclGetRequete(), nullptr);
    EXPECT_NE(pclExplain->pclGetRequete(), pcl->pclGetRequete());
    if (bDejaCopie) EXPECT_EQ(static_cast<CCommandeSql*>(pclExplain->pclGetRequete()), pclSelectCopie);
    CXYString<wchar_t> s;
    ASSERT_TRUE(pclCopie->bGetSQL(&s, 0));
    EXPECT_STREQ(s.pszGet(), sSource.pszGet());
    ASSERT_NE(pclCopie->piGetEnumInfoRubrique()->piEnumRubriqueOUT(1), nullptr);
    pclCopie->vTerm(1);
    pclCopie->dwRelease();
    if (pclSelectCopie != nullptr) {
      pclSelectCopie->vTerm(1);
      pclSelectCopie->dwRelease();
    }
  }
}

// Only a SELECT is explained: anything else is a syntax error, and runs
// nothing.
// Through the query manager as the engine runs a text: the one row of the
// plan under the caller's name, alone or after another statement; an
// unknown table the planner's error. (Before: the manager had no road for
// EXPLAIN and answered its internal error.)
TEST_F(ExplainSQL, TheQueryManagerRunsExplainLocally) {
  struct Cas {
    const wchar_t* pszTexte;
    bool bPlan;
  };
  const Cas tabCas[] = {
      {L"EXPLAIN SELECT a, b FROM s WHERE a > 1", true},
      {L"EXPLAIN SELECT a, b FROM s ORDER BY b DESC", true},
      {L"SELECT a FROM s; EXPLAIN SELECT b FROM s", true},
      {L"EXPLAIN SELECT a FROM nowhere", false},
  };
  CRequeteManager clManager;
  for (const Cas& c : tabCas) {
    SCOPED_TRACE(testing::Message() << PCWSTR_To_UTF8(c.pszTexte).pszGet());
    _CXErrorModule28 clErreur;
    m_piResultat = static_cast<IRequeteManager*>(&clManager)
                       ->piGetDataAccess(&clErreur, L"R", 0, CCompatAnsiUnicode::Unicode, m_piTM,
                                         CXYString<wchar_t>(c.pszTexte), nullptr, nullptr);
    if (!c.bPlan) {
      EXPECT_EQ(m_piResultat, nullptr);
      EXPECT_NE(clErreur.nGetUserErrorCode(), 0u);
      continue;
    }
    ASSERT_NE(m_piResultat, nullptr) << clErreur.nGetUserErrorCode();
    const std::vector<std::string> tab = tabLignes();
    ASSERT_EQ(tab.size(), 1u);
    EXPECT_NE(tab[0].find("<explain"), std::string::npos) << tab[0];
    EXPECT_NE(tab[0].find("name=\"s\""), std::string::npos) << tab[0];
    m_piResultat->dwRelease();
    m_piResultat = nullptr;
  }
  EXPECT_EQ(nEnregistrements(L"s"), 3);
}

TEST_F(ExplainSQL, ExplainOfADeleteIsRefusedAndTheRowsStay) {
  for (const wchar_t* psz : {L"EXPLAIN DELETE FROM s", L"EXPLAIN UPDATE s SET a = 0"}) {
    EXPECT_EQ(Parse(psz), nullptr) << psz;
    EXPECT_EQ(m_clErreur.nGetEntree(), 1) << psz;
  }
  EXPECT_EQ(nEnregistrements(L"s"), 3);
}

}  // namespace
}  // namespace vj
