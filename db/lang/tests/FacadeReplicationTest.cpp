// The replication, view, full-text list, parameter and later functions of
// the language through their stubs: what reaches the engine context for
// each overload, the functions that raise their error without asking for a
// context, and the null texts of the string kinds 0x79 and 0x7E, which
// alone arrive as the shared empty text.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "db/clientserver/CKLRSConfig.h"
#include "db/component/CComposanteQuillbase.h"
#include "db/lang/FonctionsQB7.h"
#include "db/lang/tests/ContexteEnregistreurQB7.h"
#include "db/lang/tests/MachineComposanteQB7.h"
#include "include/IGaugeControl.h"
#include "include/STKLFonction.h"
#include "tests/support/FakeJaugeExec.h"
#include "tests/support/ValeursAny.h"

namespace vj {
namespace {

using test::sArg;
using test::sNum;

// A text that is the shared empty text, or quoted, or null.
std::wstring sArgVide(const wchar_t* psz) {
  return psz == CXYString<wchar_t>::ChaineVide ? L"(empty)" : sArg(psz);
}

class CContexteReplicationQB7 final : public test::CContexteEnregistreurQB7 {
 public:
  bool bHUpdateTableKL(const wchar_t* f, unsigned int o, const wchar_t* p, const wchar_t* r,
                       IGaugeControl* pi) override {
    return J(L"bHUpdateTableKL " + sArg(f) + L" " + sNum(o) + L" " + sArg(p) + L" " + sArgVide(r) + L" " +
             (pi != nullptr ? L"gauge" : L"nogauge"));
  }
  bool bHListeIndexFullText(wchar_t** pp, const wchar_t* f, const wchar_t* a, const wchar_t* p,
                            unsigned int o) override {
    *pp = nullptr;
    return J(L"bHListeIndexFullText " + sArg(f) + L" " + sArg(a) + L" " + sArg(p) + L" " + sNum(o));
  }
  bool bHListeSynonyme(CXYString<wchar_t>* ps, const wchar_t* f, const wchar_t* p1, const wchar_t* p2,
                       const wchar_t* p3) override {
    ps->nAffecteConversion(L"syn", 3);
    return J(L"bHListeSynonyme " + sArg(f) + L" " + sArgVide(p1) + L" " + sArgVide(p2) + L" " + sArgVide(p3));
  }
  bool bHListeMotVide(CXYString<wchar_t>* ps, const wchar_t* f, const wchar_t* p1, const wchar_t* p2,
                      const wchar_t* p3) override {
    ps->nAffecteConversion(L"vide", 4);
    return J(L"bHListeMotVide " + sArg(f) + L" " + sArgVide(p1) + L" " + sArgVide(p2) + L" " + sArgVide(p3));
  }
  bool bHRSInit(const wchar_t* c, int a, int b, const wchar_t* p, int d, int e) override {
    return J(L"bHRSInit " + sArg(c) + L" " + sNum(a) + L" " + sNum(b) + L" " + sArgVide(p) + L" " + sNum(d) + L" " +
             sNum(e));
  }
  bool bHRSSupprimeConfig(const wchar_t* c, int n, unsigned long long ll, unsigned int o) override {
    return J(L"bHRSSupprimeConfig " + sArg(c) + L" " + sNum(n) + L" " + sNum(static_cast<long long>(ll)) + L" " +
             sNum(o));
  }
  bool bHRSListeConfig(IKLTableau** pp, const wchar_t* c, unsigned int o) override {
    *pp = nullptr;
    return J(L"bHRSListeConfig " + sArg(c) + L" " + sNum(o));
  }
  bool bHRafraichitVue(const wchar_t* c, const wchar_t* v, unsigned int o) override {
    return J(L"bHRafraichitVue " + sArg(c) + L" " + sArg(v) + L" " + sNum(o));
  }
  bool bHChargeParametre(CAny* pcl, const wchar_t* c, const wchar_t* n, const CAny* d) override {
    *pcl = test::AnyEntier32(12);
    return J(L"bHChargeParametre " + sArg(c) + L" " + sArg(n) + L" " + (d != nullptr ? L"value" : L"novalue"));
  }
  bool bHListeParametre(wchar_t** pp, const wchar_t* c) override {
    *pp = nullptr;
    return J(L"bHListeParametre " + sArg(c));
  }
  bool bHDbg(wchar_t** pp, const wchar_t* c, unsigned int n, const wchar_t* t) override {
    *pp = nullptr;
    return J(L"bHDbg " + sArg(c) + L" " + sNum(n) + L" " + sArg(t));
  }
  bool bHInfoAnalyse(CXYString<wchar_t>& s, const wchar_t* a, const wchar_t* p) override {
    s.nAffecteConversion(L"G1\r\n1", 5);
    return J(L"bHInfoAnalyse " + sArg(a) + L" " + sArg(p));
  }
  bool bHEnregistre(const wchar_t* f, unsigned long long o) override {
    return J(L"bHEnregistre " + sArg(f) + L" " + sNum(static_cast<long long>(o)));
  }
  bool bCompareItemValue(const wchar_t* f, const wchar_t* r, const CAny*, const CAny*, int* pn) override {
    *pn = -1;
    return J(L"bCompareItemValue " + sArg(f) + L" " + sArg(r));
  }
  bool bHRSAjouteConfig(const wchar_t* c, CKLRSConfig* pcl, bool b, IGaugeControl* pi) override {
    return J(L"bHRSAjouteConfig " + sArg(c) + L" " + (pcl != nullptr ? L"config" : L"null") + L" " + sNum(b) + L" " +
             (pi != nullptr ? L"gauge" : L"nogauge"));
  }
  bool bHRSSupprimeConfig(const wchar_t* c, CKLRSConfig* pcl, unsigned int o) override {
    return J(L"bHRSSupprimeConfig " + sArg(c) + L" " + (pcl != nullptr ? L"config" : L"null") + L" " + sNum(o));
  }
  bool bQBTListeMot(IKLTableau** pp, const wchar_t* f, const wchar_t* i) override {
    *pp = nullptr;
    return J(L"bQBTListeMot " + sArg(f) + L" " + sArg(i));
  }
  bool bHChangeMotDePasse(const wchar_t* f, const wchar_t* p) override {
    return J(L"bHChangeMotDePasse " + sArg(f) + L" " + sArg(p));
  }
  bool bHSauveParametre(const wchar_t* c, const wchar_t* n, const CAny* v) override {
    return J(L"bHSauveParametre " + sArg(c) + L" " + sArg(n) + L" " + (v != nullptr ? L"value" : L"novalue"));
  }
  bool bHInfoVue(wchar_t** pp, const wchar_t* c, const wchar_t* v, int n) override {
    *pp = nullptr;
    return J(L"bHInfoVue " + sArg(c) + L" " + sArg(v) + L" " + sNum(n));
  }
  bool bHListePersoDossier(CXYString<wchar_t>& s, const wchar_t* a, const wchar_t* p) override {
    s.Vide();
    return J(L"bHListePersoDossier " + sArg(a) + L" " + sArg(p));
  }
  bool bHErreurMotDePasse(bool* pb) override {
    *pb = true;
    return J(L"bHErreurMotDePasse");
  }
};

class ComposanteQB7Replication : public test::CAppelsQB7<CContexteReplicationQB7> {};

struct STCasRep {
  const char* pszFonction;
  int nSyntaxe;
  std::vector<void*> tab;
  const wchar_t* pszAttendu;
  std::vector<int> tabNulls;  // the arguments the language gives as the null value
};

}  // namespace

TEST_F(ComposanteQB7Replication, EveryOverloadReachesTheEngineWithItsFixedValues) {
  const wchar_t* c = L"CNX";
  const wchar_t* f = L"Client";
  const wchar_t* p = L"secret";
  const wchar_t* r = L"/sauve";
  const wchar_t* t = L"mot";
  const wchar_t* pszNul = nullptr;
  int n = 3;
  int o = 5;
  int q = 4;  // no bit 0
  int v = 0x20;
  long long ll = 0x20;
  int k = 0x100;  // low byte 0
  CAny clValeur = test::AnyEntier32(7);
  test::CFakeJaugeExec clJauge;
  IJaugeExec* pj = &clJauge;
  CKLRSConfig* pcfg = CKLRSConfig::s_pclCreeObjet(nullptr, nullptr);
  const std::vector<STCasRep> tabCas = {
      // A password adds bit 0 to the options; given as the null value it
      // leaves them, and so does the null value of the directory.
      {"HModifieStructure", 1, {&f, &q, &p}, L"bHUpdateTableKL 'Client' 5 'secret' null gauge", {}},
      {"HModifieStructure", 1, {&f, &o, &p}, L"bHUpdateTableKL 'Client' 5 'secret' null gauge", {}},
      {"HModifieStructure", 1, {&f, &q, &p}, L"bHUpdateTableKL 'Client' 4 null null gauge", {3}},
      {"HModifieStructure", 0, {&f, &q, &p, &r}, L"bHUpdateTableKL 'Client' 5 'secret' '/sauve' gauge", {}},
      {"HModifieStructure", 0, {&f, &q, &p, &r}, L"bHUpdateTableKL 'Client' 5 'secret' null gauge", {4}},
      {"HModifieStructure", 0, {&f, &q, &p, &pszNul}, L"bHUpdateTableKL 'Client' 5 'secret' (empty) gauge", {}},
      {"HModifieStructure", 4, {&f, &v, &pszNul, &pszNul, &pj}, L"bHUpdateTableKL 'Client' 32 null null gauge",
       {3, 4}},
      {"HModifieStructure", 2, {&f, &q}, L"bHUpdateTableKL 'Client' 4 null null nogauge", {}},
      {"HModifieStructure", 3, {&f}, L"bHUpdateTableKL 'Client' 0 null null nogauge", {}},
      // The full-text indexes: options 256 and null texts when omitted.
      {"HListeIndexFullText", 0, {&f}, L"bHListeIndexFullText 'Client' null null 256", {}},
      {"HListeIndexFullText", 1, {&f, &o}, L"bHListeIndexFullText 'Client' null null 5", {}},
      {"HListeIndexFullText", 2, {&f, &t}, L"bHListeIndexFullText 'Client' 'mot' null 256", {}},
      {"HListeIndexFullText", 3, {&f, &t, &p}, L"bHListeIndexFullText 'Client' 'mot' 'secret' 256", {}},
      {"HListeIndexFullText", 4, {&f, &t, &o}, L"bHListeIndexFullText 'Client' 'mot' null 5", {}},
      {"HListeIndexFullText", 5, {&f, &t, &p, &o}, L"bHListeIndexFullText 'Client' 'mot' 'secret' 5", {}},
      // Synonyms and empty words: null texts of kind 0x79 arrive as the
      // shared empty text, the omitted ones as null.
      {"HListeSynonyme", 0, {&f, &pszNul}, L"bHListeSynonyme 'Client' (empty) null null", {}},
      {"HListeSynonyme", 1, {&f, &t, &pszNul}, L"bHListeSynonyme 'Client' 'mot' (empty) null", {}},
      {"HListeSynonyme", 2, {&f, &t, &t, &t}, L"bHListeSynonyme 'Client' 'mot' 'mot' 'mot'", {}},
      {"HListeMotVide", 0, {&f, &t}, L"bHListeMotVide 'Client' 'mot' null null", {}},
      {"HListeMotVide", 2, {&f, &pszNul, &pszNul, &pszNul}, L"bHListeMotVide 'Client' (empty) (empty) (empty)",
       {}},
      // Replication: the identifier form's option becomes 0 or 1; HRSInit's
      // text is null for the null value, the shared empty text for a null.
      {"HRSSupprimeConfig", 0, {&c, &n, &o}, L"bHRSSupprimeConfig 'CNX' 3 0 1", {}},
      {"HRSSupprimeConfig", 2, {&c, &n}, L"bHRSSupprimeConfig 'CNX' 3 0 0", {}},
      {"HRSInit", 0, {&c, &n, &o, &p, &n, &o}, L"bHRSInit 'CNX' 3 5 'secret' 3 5", {}},
      {"HRSInit", 0, {&c, &n, &o, &p, &n, &o}, L"bHRSInit 'CNX' 3 5 null 3 5", {4}},
      {"HRSInit", 0, {&c, &n, &o, &pszNul, &n, &o}, L"bHRSInit 'CNX' 3 5 (empty) 3 5", {}},
      {"HRSListeConfig", 0, {&c}, L"bHRSListeConfig 'CNX' 0", {}},
      {"HRafraichitVue", 0, {&c, &f}, L"bHRafraichitVue 'CNX' 'Client' 0", {}},
      {"HRafraichitVue", 1, {&c, &f, &o}, L"bHRafraichitVue 'CNX' 'Client' 5", {}},
      // Parameters: the load with a text alone names no connection.
      {"HChargeParametre", 0, {&c, &t, &clValeur}, L"bHChargeParametre 'CNX' 'mot' value", {}},
      {"HChargeParametre", 1, {&t, &clValeur}, L"bHChargeParametre null 'mot' value", {}},
      {"HChargeParametre", 2, {&t}, L"bHChargeParametre null 'mot' novalue", {}},
      {"HListeParametre", 0, {&c}, L"bHListeParametre 'CNX'", {}},
      {"HDbg", 0, {&c, &n}, L"bHDbg 'CNX' 3 null", {}},
      {"HDbg", 1, {&c, &n, &t}, L"bHDbg 'CNX' 3 'mot'", {}},
      {"HInfoAnalyse", 2, {}, L"bHInfoAnalyse null null", {}},
      {"HInfoAnalyse", 1, {&f}, L"bHInfoAnalyse 'Client' null", {}},
      {"HEnregistre", 0, {&f}, L"bHEnregistre 'Client' 128", {}},
      {"HEnregistre", 1, {&f, &ll}, L"bHEnregistre 'Client' 32", {}},
      {"HEnregistre", 2, {}, L"bHEnregistre null 128", {}},
      {"HCompareRubrique", 0, {&f, &t, &clValeur, &clValeur}, L"bCompareItemValue 'Client' 'mot'", {}},
      {"HErreurMotDePasse", 0, {}, L"bHErreurMotDePasse", {}},
      // The flag's low byte; a gauge given goes as a controller.
      {"HRSAjouteConfig", 0, {&c, &pcfg, &k, &pj}, L"bHRSAjouteConfig 'CNX' config 0 gauge", {}},
      {"HRSAjouteConfig", 1, {&c, &pcfg, &n}, L"bHRSAjouteConfig 'CNX' config 1 nogauge", {}},
      {"HRSSupprimeConfig", 1, {&c, &pcfg, &o}, L"bHRSSupprimeConfig 'CNX' config 5", {}},
      {"HRSSupprimeConfig", 3, {&c, &pcfg}, L"bHRSSupprimeConfig 'CNX' config 0", {}},
      {"HFTListeMot", 0, {&f, &t}, L"bQBTListeMot 'Client' 'mot'", {}},
      {"HChangeMotDePasse", 0, {&f, &p}, L"bHChangeMotDePasse 'Client' 'secret'", {}},
      {"HSauveParametre", 0, {&c, &t, &clValeur}, L"bHSauveParametre 'CNX' 'mot' value", {}},
      {"HInfoVue", 0, {&c, &f, &n}, L"bHInfoVue 'CNX' 'Client' 3", {}},
      {"HListePersoDossier", 2, {}, L"bHListePersoDossier null null", {}},
  };
  for (const STCasRep& st : tabCas) {
    m_clVM.m_tabArgumentsNull = st.tabNulls;
    EXPECT_EQ(sAppelle(st.pszFonction, st.nSyntaxe, st.tab), st.pszAttendu) << st.pszFonction << " " << st.nSyntaxe;
  }
  pcfg->dwRelease();
}

TEST_F(ComposanteQB7Replication, ResultsComeBackInTheirShapes) {
  const wchar_t* f = L"Client";
  const wchar_t* t = L"mot";
  CAny clValeur = test::AnyEntier32(7);
  EXPECT_EQ(sAppelle("HListeSynonyme", 0, {&f, &t}), L"bHListeSynonyme 'Client' 'mot' null null");
  EXPECT_EQ(m_clVM.m_nCode, 121u);
  EXPECT_EQ(m_clVM.m_sTexte, L"syn");
  sAppelle("HInfoAnalyse", 2, {});
  EXPECT_EQ(m_clVM.m_sTexte, L"G1\r\n1");
  sAppelle("HCompareRubrique", 0, {&f, &t, &clValeur, &clValeur});
  EXPECT_EQ(m_clVM.m_nCode, 8u);
  EXPECT_EQ(m_clVM.m_llValeur, -1);
  sAppelle("HChargeParametre", 2, {&t});
  EXPECT_EQ(m_clVM.m_nCode, 31u);
  EXPECT_EQ(m_clVM.m_nTypeValeur, test::AnyEntier32(12).nGetType());
  sAppelle("HErreurMotDePasse", 0, {});
  EXPECT_EQ(m_clVM.m_nCode, 1u);
  EXPECT_EQ(m_clVM.m_llValeur, 1);
  // A built text of a failed operation is empty, the error handed over.
  m_clContexte.m_bReponse = false;
  m_clContexte.m_clErreur.SetUserError(&gstMyModuleInfo7, 73234u);
  sAppelle("HListeMotVide", 0, {&f, &t});
  EXPECT_EQ(m_clVM.m_sTexte, L"(null)");
  EXPECT_EQ(m_clComposante.pclGetError()->nGetUserErrorCode(), 73234u);
}

// Without a connection the parameter functions raise 73269, the log
// analysis 72321, and none asks for a context; the synchronisation of a
// file answers false and raises nothing.
TEST_F(ComposanteQB7Replication, SomeFunctionsAnswerWithoutTheEngine) {
  const wchar_t* n = L"nom";
  const wchar_t* t = L"texte";
  int k = 1;
  CXYString<wchar_t> s1, s2, s3, s4, s5;
  CXYString<wchar_t>* ps1 = &s1;
  CXYString<wchar_t>* ps2 = &s2;
  CXYString<wchar_t>* ps3 = &s3;
  CXYString<wchar_t>* ps4 = &s4;
  CXYString<wchar_t>* ps5 = &s5;
  IJaugeExec* pj = nullptr;
  CAny clValeur = test::AnyEntier32(7);
  struct STCas {
    const char* pszFonction;
    int nSyntaxe;
    std::vector<void*> tab;
    unsigned int nCode;
    unsigned int nErreur;
  };
  const std::vector<STCas> tabCas = {
      {"HListeParametre", 1, {}, 121, 73269},
      {"HSauveParametre", 1, {&n, &clValeur}, 1, 73269},
      {"HSupprimeParametre", 1, {&n}, 1, 73269},
      {"__HAnalyseLog", 0, {&t, &t, &t, &k, &ps1, &ps2, &ps3, &ps4, &ps5, &pj}, 1, 72321},
      {"HSynchroniseFichier", 0, {&n}, 1, 0},
  };
  for (const STCas& st : tabCas) {
    m_clComposante.pclGetError()->RAZ();
    const int nContextes = m_clVM.m_nContextes;
    m_clVM.m_llValeur = -99;
    EXPECT_EQ(sAppelle(st.pszFonction, st.nSyntaxe, st.tab), L"(none)") << st.pszFonction;
    EXPECT_EQ(m_clVM.m_nContextes, nContextes) << st.pszFonction;
    EXPECT_EQ(m_clVM.m_nCode, st.nCode) << st.pszFonction;
    if (st.nCode == 1) EXPECT_EQ(m_clVM.m_llValeur, 0) << st.pszFonction;
    if (st.nCode == 121) EXPECT_EQ(m_clVM.m_sTexte, L"(null)");
    EXPECT_EQ(m_clComposante.pclGetError()->nGetUserErrorCode(), st.nErreur) << st.pszFonction;
  }
  // The internal reference of the engine's own errors goes with them.
  sAppelle("HListeParametre", 1, {});
  const wchar_t* pszDebug = m_clComposante.pclGetError()->pszGetDebugMessage();
  ASSERT_NE(pszDebug, nullptr);
  EXPECT_NE(std::wstring(pszDebug).find(L"Module=<VJQB>"), std::wstring::npos) << pszDebug;
  // The point of save does nothing and hands nothing back.
  m_clVM.m_nCode = 0;
  EXPECT_EQ(sAppelle("__HPointDeSauvegarde", 0, {}), L"(none)");
  EXPECT_EQ(m_clVM.m_nCode, 0u);
}

// Exactly twelve stubs read a parameter of the string kinds 0x79 or 0x7E,
// and so replace a null text by the shared empty one.
TEST(ComposanteQB7Tables, TwelveStubsTakeTextsOfTheKindsThatReadNullAsEmpty) {
  std::set<std::string> tabStubs;
  for (int i = 0; i < kNB_FONCTIONS_QB7; ++i) {
    const STKLFonction& st = gstTabFonction7[i];
    // An entry that uses another's syntaxes has no stubs of its own.
    if (st.ptabSyntaxe == nullptr || gtabFonctionQB7[i].nPositionSyntaxes != i) continue;
    for (int s = 0; s < st.nNbSyntaxe; ++s) {
      const STKLSyntaxe& stS = st.ptabSyntaxe[s];
      if (stS.pfnFonction == nullptr) continue;
      const int n = stS.nNbParametre & STKLSyntaxe::kPARAMETRES;
      const auto* ptab = static_cast<const std::uint32_t*>(stS.ptabType);
      for (int k = 1; k <= n; ++k)
        if (ptab[k] == 0x79 || ptab[k] == 0x7E)
          tabStubs.insert(std::string(gtabFonctionQB7[i].pszNom) + "_" + std::to_string(s));
    }
  }
  const std::set<std::string> kATTENDUS = {
      "HModifieStructure_0", "HModifieStructure_4", "HRSInit_0", "HListeSynonyme_0",
      "HListeSynonyme_1",    "HListeSynonyme_2",    "HListeMotVide_0", "HListeMotVide_1",
      "HListeMotVide_2",     "__HAnalyseLog_0",     "HDupliqueBaseDeDonnees_0", "HDupliqueBaseDeDonnees_1"};
  EXPECT_EQ(tabStubs, kATTENDUS);
}

// The result types of the syntax entries, entries that use another's
// syntaxes counted with them, those without a stub too.
TEST(ComposanteQB7Tables, TheResultTypesOfTheSyntaxesCountAsDeclared) {
  std::map<std::uint32_t, int> tabTypes;
  for (int i = 0; i < kNB_FONCTIONS_QB7; ++i) {
    const STKLFonction& st = gstTabFonction7[i];
    for (int s = 0; s < st.nNbSyntaxe; ++s)
      ++tabTypes[*static_cast<const std::uint32_t*>(st.ptabSyntaxe[s].ptabType)];
  }
  const std::map<std::uint32_t, int> kATTENDUS = {{0, 16},   {0x9, 22}, {0xE, 1},  {0x13, 7},  {0x1C, 4},
                                                  {0x1E, 1}, {0x1F, 17}, {0x4B, 10}, {0x4006F, 1}, {0x70, 6},
                                                  {1, 733},  {8, 139},  {0x79, 172}, {0x82, 5}};
  for (const auto& [nType, n] : kATTENDUS) EXPECT_EQ(tabTypes[nType], n) << std::hex << nType;
  // The two texts of the run-time code page.
  for (const char* psz : {"HClusterInfoSynchronisation", "HClusterInfoErreurSynchronisation"})
    EXPECT_EQ(*static_cast<const std::uint32_t*>(gstTabFonction7[nPositionFonctionQB7(psz)].ptabSyntaxe[0].ptabType),
              0x82u)
        << psz;
}


// The parameters of the stubs counted by how they reach the facade, each
// stub once (entries that use another's syntaxes add none), and the object
// parameters of the syntax entries, every entry counted. A connection's
// description: its name a connection argument, its texts general ones.
TEST(ComposanteQB7Tables, TheParameterKindsOfTheStubsCountAsDeclared) {
  std::map<std::string, int> tabGenres;
  int nObjets = 0;
  for (int i = 0; i < kNB_FONCTIONS_QB7; ++i) {
    const STKLFonction& st = gstTabFonction7[i];
    const bool bPropre = gtabFonctionQB7[i].nPositionSyntaxes == i;
    for (int s = 0; s < st.nNbSyntaxe; ++s) {
      const STKLSyntaxe& stS = st.ptabSyntaxe[s];
      const int n = stS.nNbParametre & STKLSyntaxe::kPARAMETRES;
      const auto* ptab = static_cast<const std::uint32_t*>(stS.ptabType);
      for (int k = 1; k <= n; ++k) {
        const std::uint32_t t = ptab[k];
        if ((t & 0xFF) == 0x6F) ++nObjets;
        if (!bPropre || stS.pfnFonction == nullptr) continue;
        std::string sGenre;
        if (t == 0x79 || t == 0x7E) {
          sGenre = "empty-text";
        } else if (t == 0x8 || t == 0x208 || t == 0x8008) {
          sGenre = "int";
        } else if (t == 0xB) {
          sGenre = "float";
        } else if (t == 0x800C) {
          sGenre = "double";
        } else if (t == 0x800A) {
          sGenre = "money";
        } else if (t == 0x53 || t == 0x253) {
          sGenre = "values";
        } else if (t == 0x4010) {
          sGenre = "wide-variable";
        } else if (t == 0x4012) {
          sGenre = "ansi-variable";
        } else if (t == 0x35 || t == 0x36 || t == 0x37) {
          sGenre = "description";
        } else if (t == 0x1E) {
          sGenre = "memo";
        } else if ((t & 0xFFFF) == 0x6F) {
          sGenre = "object" + std::to_string(t >> 16);
        } else {
          continue;
        }
        ++tabGenres[sGenre];
      }
    }
  }
  const std::map<std::string, int> kATTENDUS = {
      {"empty-text", 19},   {"int", 395},         {"float", 1},        {"double", 2},  {"money", 1},
      {"values", 23},       {"wide-variable", 5}, {"ansi-variable", 9}, {"description", 13}, {"memo", 4},
      {"object1", 34},      {"object2", 8},       {"object3", 8},      {"object4", 6}, {"object5", 1},
      {"object6", 6},       {"object7", 5},       {"object8", 4}};
  EXPECT_EQ(tabGenres, kATTENDUS);
  EXPECT_EQ(nObjets, 74);
  // A connection described in full: its name, then user, password, source,
  // database and provider, the access, the extended information and the
  // cursor options.
  const STKLFonction& stOuvre = gstTabFonction7[nPositionFonctionQB7("HOuvreConnexion")];
  ASSERT_EQ(stOuvre.nNbSyntaxe, 11);
  const auto* ptab = static_cast<const std::uint32_t*>(stOuvre.ptabSyntaxe[10].ptabType);
  EXPECT_EQ(std::vector<std::uint32_t>(ptab, ptab + 10),
            (std::vector<std::uint32_t>{1, 0x45, 0x7A, 0x7A, 0x7A, 0x7A, 0x7A, 0x8, 0x7A, 0x8}));
}

}  // namespace vj
