// The language filter's condition text over a real local table (the
// engine's core in the utility object's library): parsed as a condition
// alone, bound to the filtered table, its pre-filter giving the key and
// the ranges; the texts that do not parse, that name another column or that
// hold no condition are refused.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "include/IDataAccess.h"
#include "include/ITableManager.h"
#include "sql/expressions/CConditionSimple.h"
#include "sql/filters/CBorne.h"
#include "sql/filters/CFilter.h"
#include "sql/filters/CHFilter.h"
#include "sql/filters/CPreFilter.h"
#include "sql/parser/SectionCritique.h"
#include "tests/support/AccesStatistiques.h"
#include "tests/support/ArbresSQL.h"
#include "tests/support/DossierTemporaire.h"
#include "tests/support/ErreurDe.h"
#include "util/any/CAnyOperateurs.h"

namespace vj::test {
namespace {

// T1(a and b keys without duplicates, s a key ignoring case and accents,
// t a key keeping them, u).
const char kANALYSE[] =
    "analyse A generation=1\n"
    "table T1 id=1 guid=G1 abr=T1 physique=t1 typebase=100\n"
    "rubrique T1 a id=11 type=5 taille=4 cle=1\n"
    "rubrique T1 b id=12 type=5 taille=4 cle=1\n"
    "rubrique T1 s id=13 type=2 taille=20 cle=2 options=5\n"
    "rubrique T1 t id=14 type=2 taille=20 cle=2\n"
    "rubrique T1 u id=15 type=2 taille=20\n";

class HFilterTexte : public CTestArbresSQL {
 protected:
  void SetUp() override {
    CTestArbresSQL::SetUp();
    if (SectionCritique_pGet() == nullptr) SectionCritique_Init();
    ASSERT_TRUE(m_clDossier.bCree());
    m_h = dlopen(VJ_UTIL_MOTEUR_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(m_h, nullptr);
    auto pfnFait = reinterpret_cast<ITableManager* (*)(const wchar_t*, const char*, std::string*)>(
        dlsym(m_h, "pVJTableManagerReel"));
    m_pfnFin = reinterpret_cast<void (*)()>(dlsym(m_h, "VJFinTableManagerReel"));
    auto pfnAcces = reinterpret_cast<IDataAccess* (*)(const wchar_t*)>(dlsym(m_h, "piVJAccesReel"));
    ASSERT_TRUE(pfnFait != nullptr && m_pfnFin != nullptr && pfnAcces != nullptr);
    std::string sRaison;
    m_piTM = pfnFait(m_clDossier.wChemin().c_str(), kANALYSE, &sRaison);
    ASSERT_NE(m_piTM, nullptr) << sRaison;
    IDataAccess* pi = pfnAcces(L"T1");
    ASSERT_NE(pi, nullptr);
    m_piReel = pi;
    // The engine's statistics come from the stand-in.
    m_pclStat = std::make_unique<CAccesStatistiques>(pi);
    m_pclStat->m_llNbEnr = 1000;
    m_pclStat->Valeurs(L"a", {{3, 10}, {4, 10}, {5, 10}});
    m_pclStat->Valeurs(L"b", {{6, 10}, {7, 10}, {8, 10}});
    // Any range of a text key: 3 records.
    m_pclStat->Valeurs(L"s", {{0, 3}});
    m_pclStat->Valeurs(L"t", {{0, 3}});
    m_piAcces = m_pclStat.get();
  }
  void TearDown() override {
    m_pclStat.reset();
    // Closed as the SQL library closes its accesses.
    if (m_piReel != nullptr) m_piTM->CloseDataAccess(m_piReel);
    if (m_pfnFin != nullptr) m_pfnFin();
    if (m_h != nullptr) dlclose(m_h);
    CTestArbresSQL::TearDown();
  }
  // The bounds of the pre-filter's first range as "a>5<9" texts.
  static std::vector<std::wstring> Bornes(CHFilter& cl) {
    std::vector<std::wstring> tab;
    CPreFilter* pcl = cl.pclGetConditionSimple()->pclGetPreFilter();
    int nD = 0, nF = 0;
    pcl->GetPlage(0, &nD, &nF);
    for (int i = nD; i < nF; ++i) {
      CBorne* pclB = pcl->tabGetListe()[static_cast<std::size_t>(i)];
      std::wstring s = pclB->pszGetNomColonne();
      auto Cote = [&](COpExpression* pclV, eOPEXPRESSION e) {
        int n = 0;
        if (pclV == nullptr || pclV->pclGetValeur() == nullptr || pclV->pclGetValeur()->nGetINT(&n) != 0) return;
        s += TabCaracOp[e].pszTexte + std::to_wstring(n);
      };
      Cote(pclB->pclGetMin(), pclB->eGetOpMin());
      if (pclB->eGetOpMin() != op::kEGAL) Cote(pclB->pclGetMax(), pclB->eGetOpMax());
      tab.push_back(s);
    }
    return tab;
  }

  CDossierTemporaire m_clDossier;
  void* m_h = nullptr;
  void (*m_pfnFin)() = nullptr;
  ITableManager* m_piTM = nullptr;
  std::unique_ptr<CAccesStatistiques> m_pclStat;
  IDataAccess* m_piAcces = nullptr;
  IDataAccess* m_piReel = nullptr;
};

TEST_F(HFilterTexte, AConditionTextBecomesTheConditionOfTheTableWithItsRangesAndKey) {
  CHFilter cl(m_piTM, m_piAcces);
  cl.xInit(CXYString<wchar_t>(L"b > 5 AND b < 9 AND u <> 'x'"), 64, nullptr);
  ASSERT_NE(cl.pclGetConditionSimple(), nullptr);
  EXPECT_TRUE(cl.bIsActif());
  EXPECT_TRUE(cl.bCouvreTout());
  EXPECT_EQ(cl.clGetConditionPlus(), CXYString<wchar_t>(L"b > 5 AND b < 9 AND u <> 'x'"));
  // One key read in its order: u stays unbounded beside b.
  EXPECT_EQ(Bornes(cl), (std::vector<std::wstring>{L"b>5<9", L"u"}));
  EXPECT_STREQ(cl.pszGetNomCle(), L"b");
  cl.xInit(CXYString<wchar_t>(L"a = 3 OR a = 4"), 0, nullptr);
  ASSERT_NE(cl.pclGetConditionSimple(), nullptr);
  EXPECT_EQ(cl.pclGetConditionSimple()->pclGetPreFilter()->nGetNbPlage(), 2);
  EXPECT_STREQ(cl.pszGetNomCle(), L"a");
  // The key given stays the filter's.
  cl.xInit(CXYString<wchar_t>(L"a = 3 AND b >= 6"), 0, L"b");
  EXPECT_STREQ(cl.pszGetNomCle(), L"b");
  // An empty text: bounds only.
  cl.xInit(CXYString<wchar_t>(), 0, L"a");
  EXPECT_EQ(cl.pclGetConditionSimple(), nullptr);
  EXPECT_TRUE(cl.bIsActif());
}

TEST_F(HFilterTexte, TheKeyRangeFilterBrowsesTheKeyTheTextsConditionProposes) {
  auto* pcl = new CFilter(m_piTM, m_piAcces);
  pcl->AddRef();
  pcl->xInit(CXYString<wchar_t>(L"a >= 3 AND a <= 7"), 64, nullptr);
  EXPECT_STREQ(pcl->pszGetParseKey(), L"a");
  EXPECT_EQ(pcl->nGetNbInterval(), 1);
  EXPECT_FALSE(pcl->bAucunEnreg());
  ASSERT_NE(pcl->piGetHFilter(), nullptr);
  EXPECT_EQ(pcl->piGetHFilter()->clGetConditionPlus(), CXYString<wchar_t>(L"a >= 3 AND a <= 7"));
  // A condition that cannot hold.
  pcl->xInit(CXYString<wchar_t>(L"a > 7 AND a < 3"), 64, nullptr);
  EXPECT_TRUE(pcl->bAucunEnreg());
  EXPECT_EQ(pcl->Release(), 0);
}

TEST_F(HFilterTexte, ATextThatDoesNotParseNamesAnotherColumnOrHoldsNoConditionIsRefused) {
  struct {
    const wchar_t* pszTexte;
    const wchar_t* pszMessage;  // a part of the message, or the reference
  } tab[] = {
      {L"a >", nullptr},
      {L"zz = 1", L"zz"},
      {L"T2.a = 1", L"T2"},
      {L"a + 1", L"=2.3"},
  };
  for (const auto& st : tab) {
    CHFilter cl(m_piTM, m_piAcces);
    const STErreurDe stE = stErreurDe([&] { cl.xInit(CXYString<wchar_t>(st.pszTexte), 0, nullptr); });
    EXPECT_EQ(stE.nCode, 56000001u) << st.pszTexte;
    EXPECT_FALSE(cl.bIsActif()) << st.pszTexte;
    EXPECT_EQ(cl.pclGetConditionSimple(), nullptr) << st.pszTexte;
    if (st.pszMessage == nullptr) continue;
    try {
      cl.xInit(CXYString<wchar_t>(st.pszTexte), 0, nullptr);
    } catch (const CXError& clE) {
      const std::wstring s = std::wstring(clE.pszGetUserMessage()) + L"|" + clE.pszGetDebugMessage();
      EXPECT_NE(s.find(st.pszMessage), std::wstring::npos) << st.pszTexte << ": " << std::string(s.begin(), s.end());
    }
  }
}

TEST_F(HFilterTexte, ALikePrefixRangesOnlyAKeyIgnoringCaseAndAccents) {
  CHFilter cl(m_piTM, m_piAcces);
  for (const wchar_t* pszColonne : {L"s", L"t", L"u"}) {
    const std::wstring sTexte = std::wstring(pszColonne) + L" LIKE 'ab%'";
    cl.xInit(CXYString<wchar_t>(sTexte.c_str()), 0, nullptr);
    ASSERT_NE(cl.pclGetConditionSimple(), nullptr) << sTexte;
    CPreFilter* pcl = cl.pclGetConditionSimple()->pclGetPreFilter();
    const bool bCle = std::wstring(pszColonne) == L"s";
    if (!bCle) {
      // The LIKE stays: at most an unbounded bound, each record checked.
      for (CBorne* pclB : pcl->tabGetListe()) {
        EXPECT_EQ(pclB->pclGetMin(), nullptr) << sTexte;
        EXPECT_EQ(pclB->pclGetMax(), nullptr) << sTexte;
      }
      continue;
    }
    ASSERT_EQ(pcl->tabGetListe().size(), 1u);
    CBorne* pclB = pcl->tabGetListe()[0];
    EXPECT_EQ(pclB->eGetOpMin(), op::kSUP_EGAL);
    EXPECT_EQ(pclB->eGetOpMax(), op::kINFERIEUR);
    ASSERT_NE(pclB->pclGetMax(), nullptr);
    EXPECT_TRUE(pclB->pclGetMax()->vbIsBorneSupLike());
    EXPECT_STREQ(cl.pszGetNomCle(), L"s");
  }
  // The key-range filter reads the key from the prefix up to, not
  // including, the prefix's upper key.
  auto* pclFiltre = new CFilter(m_piTM, m_piAcces);
  pclFiltre->AddRef();
  pclFiltre->xInit(CXYString<wchar_t>(L"s LIKE 'ab%'"), 0, nullptr);
  EXPECT_STREQ(pclFiltre->pszGetParseKey(), L"s");
  const stTabInterval* pst = pclFiltre->pclGetTabInterval();
  ASSERT_GE(pst->nNombre, 1u);
  ISQLInterval* pi = pst->ppiIntervalles[0];
  ASSERT_NE(pi->pclGetValMin(), nullptr);
  ASSERT_NE(pi->pclGetValMax(), nullptr);
  EXPECT_TRUE(pi->bIsMinIn());
  EXPECT_FALSE(pi->bIsMaxIn());
  signed char bEgal = 1;
  nEgalite(*pi->pclGetValMin(), *pi->pclGetValMax(), &bEgal, 0);
  EXPECT_EQ(bEgal, 0);
  EXPECT_EQ(pclFiltre->Release(), 0);
}

}  // namespace
}  // namespace vj::test
