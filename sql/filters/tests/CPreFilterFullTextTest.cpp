// Pre-filters of MATCH ... AGAINST conditions over a real local table with a
// full-text index (the engine's core in the utility object's library): the
// full-text bound of the search and its estimate.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "include/IDataAccess.h"
#include "include/IOpFullTextQB.h"
#include "include/ITableManager.h"
#include "sql/expressions/CColonne.h"
#include "sql/expressions/CCorrecteurSqlQBExec.h"
#include "sql/expressions/COpColonne.h"
#include "sql/expressions/COpFullText.h"
#include "sql/filters/CBorne.h"
#include "sql/filters/CPreFilter.h"
#include "sql/module/CGestionErreur.h"
#include "sql/statements/CListeColonne.h"
#include "tests/support/ArbresSQL.h"
#include "tests/support/DossierTemporaire.h"

namespace vj::test {
namespace {

// T1(title, body) with FT_TB over both.
const char kANALYSE[] =
    "analyse A generation=1\n"
    "table T1 id=1 guid=G1 abr=T1 physique=t1 typebase=100 fulltext=FT_TB:0,1\n"
    "rubrique T1 title id=11 type=2 taille=40\n"
    "rubrique T1 body id=12 type=2 taille=60\n";

// Runs one MATCH search against a real engine that SetUp loads with dlopen, so the counts the test
// reads come from rows it inserted. Functions of that library are reached through pointers found
// by dlsym, and nothing obtained from it may be used once TearDown has closed it.
class PreFilterFullText : public CTestArbresSQL {
 protected:
  void SetUp() override {
    CTestArbresSQL::SetUp();
    ASSERT_TRUE(m_clDossier.bCree());
    // RTLD_NOW makes an unresolved symbol fail here rather than in the middle of a test;
    // RTLD_LOCAL keeps the library's symbols out of the global scope, hence the dlsym lookups.
    m_h = dlopen(VJ_UTIL_MOTEUR_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(m_h, nullptr);
    // dlsym returns an untyped pointer, so the compiler can't check these signatures against the
    // library: a change there must be repeated in the casts.
    auto pfnFait = reinterpret_cast<ITableManager* (*)(const wchar_t*, const char*, std::string*)>(
        dlsym(m_h, "pVJTableManagerReel"));
    m_pfnFin = reinterpret_cast<void (*)()>(dlsym(m_h, "VJFinTableManagerReel"));
    m_pfnAcces = reinterpret_cast<IDataAccess* (*)(const wchar_t*)>(dlsym(m_h, "piVJAccesReel"));
    m_pfnAjoute = reinterpret_cast<long long (*)(const wchar_t*, const wchar_t* const*, const char* const*, int)>(
        dlsym(m_h, "llVJAjouteTextesReel"));
    ASSERT_TRUE(pfnFait != nullptr && m_pfnFin != nullptr && m_pfnAcces != nullptr && m_pfnAjoute != nullptr);
    std::string sRaison;
    m_piTM = pfnFait(m_clDossier.wChemin().c_str(), kANALYSE, &sRaison);
    ASSERT_NE(m_piTM, nullptr) << sRaison;
    m_clCommande.AjouteFrom(L"T1");
    m_clCommande.m_nTables = 1;
  }
  // Also runs when an ASSERT stopped SetUp halfway, hence the null tests. The filter goes before
  // the expressions it was built on, and the engine is ended before its code is unloaded.
  void TearDown() override {
    m_pclFiltre.reset();
    m_clCommande.LibereAgregats();
    for (COpExpression* pcl : m_tabRefs) pcl->dwRelease();
    m_tabRefs.clear();
    if (m_pfnFin != nullptr) m_pfnFin();
    if (m_h != nullptr) dlclose(m_h);
    CTestArbresSQL::TearDown();
  }
  // Builds MATCH(title, body) with the columns in the order FT_TB lists them (0, then 1).
  COpFullText* Match_(const wchar_t* pszTexte) {
    auto* pclListe = new CListeOpColonne();
    pclListe->AjouteColonne(new COpColonne(new CColonne(L"T1", L"title", -1, nullptr, nullptr), &m_clCommande));
    pclListe->AjouteColonne(new COpColonne(new CColonne(L"T1", L"body", -1, nullptr, nullptr), &m_clCommande));
    return new COpFullText(pclListe, LitTexte(pszTexte), 0, &m_clCommande);
  }

  CDossierTemporaire m_clDossier;
  // Null until SetUp fills them, which is how TearDown knows what there is to undo.
  void* m_h = nullptr;
  void (*m_pfnFin)() = nullptr;
  IDataAccess* (*m_pfnAcces)(const wchar_t*) = nullptr;
  long long (*m_pfnAjoute)(const wchar_t*, const wchar_t* const*, const char* const*, int) = nullptr;
  ITableManager* m_piTM = nullptr;
  CSqlErreur m_clErreur;
  std::unique_ptr<CPreFilter> m_pclFiltre;
};

TEST_F(PreFilterFullText, ASearchAloneGivesOneFullTextBoundEstimatedAtThreeQuartersOfItsRecords) {
  const wchar_t* tabNoms[] = {L"title", L"body"};
  // Ten identical rows, each holding "alpha", so the search matches all of them.
  for (int i = 0; i < 10; ++i) {
    const char* tabTextes[] = {"alpha", "beta"};
    ASSERT_GT(m_pfnAjoute(L"T1", tabNoms, tabTextes, 2), 0);
  }
  IDataAccess* piAcces = m_pfnAcces(L"T1");
  ASSERT_NE(piAcces, nullptr);
  CCorrecteurSqlQBExec clBinder(&m_clErreur, m_piTM);
  COpFullText* pcl = Tient(Match_(L"alpha"));
  ASSERT_TRUE(pcl->bVerifie(&clBinder, 0));
  IOpFullTextQB* piOp = pcl->piGetOpFullTextQB(piAcces);
  ASSERT_NE(piOp, nullptr);
  // The operator's own count is the full 10; the estimates below are derived from it.
  ASSERT_EQ(piOp->llGetStat(), 10);
  m_pclFiltre = std::make_unique<CPreFilter>(pcl, false, false, false);
  m_pclFiltre->xLanceRecherche(piAcces, nullptr);
  ASSERT_EQ(m_pclFiltre->tabGetListe().size(), 1u);
  CBorne* pclBorne = m_pclFiltre->tabGetListe()[0];
  // The index spans two columns, so the bound names no single one and carries the full-text
  // operator instead.
  EXPECT_EQ(pclBorne->pclGetColonne(), nullptr);
  EXPECT_EQ(pclBorne->piGetFullText(), piOp);
  EXPECT_TRUE(pclBorne->bFlag(CBorne::kCONSTANTE | CBorne::kSUR_CLE));
  EXPECT_EQ(pclBorne->eGetOpMin(), op::kSUPERIEUR);
  // Three quarters of 10 is 7.5, cut to the whole number 7.
  EXPECT_EQ(pclBorne->llGetStat(), 7);
  EXPECT_EQ(m_pclFiltre->llGetNbEnr(), 7);
  EXPECT_EQ(m_pclFiltre->clGetCleParcours(), CXYString<wchar_t>(piOp->pszGetName()));
}

}  // namespace
}  // namespace vj::test
