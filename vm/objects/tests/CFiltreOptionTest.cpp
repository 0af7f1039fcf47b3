// The option filter: reading whether a combination variable holds options,
// adding and removing them by assigning a boolean, its preparations' errors,
// its copy and its recycled memory.
#include "vm/startup/CMainVM.h"
#include "vm/objects/CFiltreOption.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/FakeEnumerations.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/FakeValeursMachine.h"
#include "util/strings/CXYString.h"
#include "vm/Source/VMstack.h"
#include "vm/types/CMemoireKL.h"
#include "vm/types/CObjetCombinaison.h"
#include "vm/variables/CVariable.h"
#include "vm/utilities/CRecyclageThread.h"

namespace vj {
namespace {

using test::Option;
using test::STRef;

class FiltreOptionTest : public test::CTestAllocateurCompte {
 protected:
  void SetUp() override {
    m_pclType = test::pclDeclare(*m_pclGest, new CCombinaisonExec(L"Style", m_pclElement->clElement()));
    m_pclType->DeclareMembre(Option(L"A", STRef{0, 0}));
    m_pclType->DeclareMembre(Option(L"B", STRef{0, 1}));
    m_pclType->DeclareMembre(Option(L"C", STRef{0, 2}));
    ASSERT_TRUE(m_pclType->bConstruitOptionReelle());
  }
  void TearDown() override {
    Vide();
    m_pclElement.reset();
    m_pclGest.reset();
    CTestAllocateurCompte::TearDown();
  }
  // A slot holding the combination of the names (owned).
  void Combinaison(CSLevel& cl, const wchar_t* psz) {
    cl.SetTypeSimple(136, true);
    cl.SetPointeur(m_pclType->pclDepuisChaine(CXYString<wchar_t>(psz), 0, nullptr));
  }
  // A combination variable over the fixture's memory (one reference, for
  // the filter that takes it); its value ended by Vide.
  CVariable* pclVariable() {
    return new CVariableSpecial(CVariable::kETAT_INITIALISE | CVariable::kETAT_DISPONIBLE, CTypeCommun(136), m_abyValeur,
                                nullptr, nullptr);
  }
  void Vide() { CMemoireKL::TermMemoire(m_abyValeur, CTypeCommun(136), nullptr, 1, 0, nullptr); }
  std::wstring TexteVariable() const {
    CXYString<wchar_t> s;
    CCombinaisonExecCommun::__s_ConstruitChaine(CObjetCombinaison::s_pclLitMemoire(m_abyValeur), s, L"+", L"");
    return s.pszGet();
  }
  // A filter over a variable holding the names, indexed by other names.
  CFiltreOption* pclFiltre(const wchar_t* pszValeur, const wchar_t* pszIndice) {
    Vide();
    if (pszValeur != nullptr) {
      CObjetCombinaison::s_EcritMemoire(m_abyValeur,
                                        m_pclType->pclDepuisChaine(CXYString<wchar_t>(pszValeur), 0, nullptr));
    }
    auto* pcl = new CFiltreOption(pclVariable());
    CSLevel cl;
    Combinaison(cl, pszIndice);
    EXPECT_TRUE(pcl->bPrepareCombinaison(&cl, &m_clErreur));
    EXPECT_EQ(cl.pGetPointeur(), nullptr);
    cl.PurgeEtVide(nullptr);
    return pcl;
  }
  bool bLit(CFiltreOption* pcl) {
    CSLevel cl;
    EXPECT_TRUE(pcl->vbEmpile(&cl, nullptr, &m_clErreur, 0));
    EXPECT_EQ(cl.wGetType(), 1);
    return cl.Lit<i32>() != 0;
  }

  std::unique_ptr<CGestPOOExec> m_pclGest = std::make_unique<CGestPOOExec>(nullptr);
  std::unique_ptr<test::CElementTest> m_pclElement = std::make_unique<test::CElementTest>(m_pclGest.get());
  CCombinaisonExec* m_pclType = nullptr;
  CXError m_clErreur{&gstMyModuleInfo0};
  alignas(8) unsigned char m_abyValeur[8] = {};
};

TEST_F(FiltreOptionTest, ReadsWhetherTheOptionsAreHeld) {
  const struct {
    const wchar_t* pszValeur;  // null: a variable never set
    const wchar_t* pszIndice;
    bool bAttendu;
  } cas[] = {
      {L"A+B", L"A", true}, {L"A+B", L"A+B", true}, {L"A+B", L"A+C", false},
      {L"", L"A", false},   {nullptr, L"A", false}, {L"A", L"", false},
  };
  for (const auto& k : cas) {
    CFiltreOption* pcl = pclFiltre(k.pszValeur, k.pszIndice);
    EXPECT_EQ(pcl->eGetType(), CGeneriqueObjet::TYPE_FILTRE_OPTION);
    EXPECT_EQ(pcl->vwGetFullType(nullptr), 1);
    EXPECT_EQ(bLit(pcl), k.bAttendu) << (k.pszValeur != nullptr ? k.pszValeur : L"(none)") << " / " << k.pszIndice;
    pcl->vRelease();
  }
}

TEST_F(FiltreOptionTest, AssigningAddsOrRemoves) {
  CFiltreOption* pcl = pclFiltre(L"A", L"B+C");
  CSLevel clVrai;
  clVrai.SetTypeSimple(1, false);
  clVrai.Ecrit<i32>(1);
  ASSERT_TRUE(pcl->vbAffecte(&clVrai, nullptr, &m_clErreur, 0)) << m_clErreur.pszGetUserMessage() << m_clErreur.pszGetDebugMessage();
  EXPECT_EQ(pcl->eGetMode(), CModifieCombinaison::MODE_AJOUTE);
  EXPECT_EQ(TexteVariable(), L"A+B+C");
  EXPECT_TRUE(bLit(pcl));
  // Setting it to false removes its options.
  CSLevel clFaux;
  clFaux.SetTypeSimple(8, false);
  clFaux.Ecrit<i32>(0);
  ASSERT_TRUE(pcl->vbAffecte(&clFaux, nullptr, &m_clErreur, 0));
  EXPECT_EQ(pcl->eGetMode(), CModifieCombinaison::MODE_SUPPRIME);
  EXPECT_EQ(TexteVariable(), L"A");
  EXPECT_FALSE(bLit(pcl));
  // The copy shares the target and the options, not the mode.
  auto* pclCopie = static_cast<CFiltreOption*>(pcl->vpiCopie());
  EXPECT_EQ(pclCopie->pclGetCible(), pcl->pclGetCible());
  EXPECT_EQ(pclCopie->clGetOptions().pclGet(), pcl->clGetOptions().pclGet());
  EXPECT_EQ(pclCopie->eGetMode(), CModifieCombinaison::MODE_AUCUN);
  pclCopie->vRelease();
  pcl->vRelease();
}

TEST_F(FiltreOptionTest, PreparationErrors) {
  auto* pcl = new CFiltreOption(pclVariable());
  CSLevel cl;
  cl.SetTypeSimple(8, false);
  cl.Ecrit<i32>(3);
  EXPECT_FALSE(pcl->bPrepareCombinaison(&cl, &m_clErreur));
  EXPECT_NE(std::wstring(m_clErreur.pszGetUserMessage()).find(L"115"), std::wstring::npos);
  // A value that does not convert to a boolean (no machine bound here).
  CSLevel clTexte;
  Combinaison(clTexte, L"A");
  EXPECT_FALSE(pcl->bPrepareModification(&clTexte, &m_clErreur));
  EXPECT_NE(std::wstring(m_clErreur.pszGetUserMessage()).find(L"112"), std::wstring::npos);
  clTexte.PurgeEtVide(nullptr);
  // Without its options the modification has no mode to apply.
  CManipuleCombinaison clValeur;
  EXPECT_FALSE(pcl->bApplique(clValeur));
  pcl->vRelease();
}

TEST_F(FiltreOptionTest, RecycledPerThread) {
  CMainVM::s_InitThread();  // the thread's table of pools
  CFiltreOption::TermRecyclage(0);
  CFiltreOption::InitRecyclage(7, CRecyclageThread::s_nGetCle(), 2);
  auto* pcl = new CFiltreOption(pclVariable());
  void* p = pcl;
  pcl->vRelease();
  EXPECT_EQ(CFiltreOption::s_nGetNbRecycle(), 1);
  pcl = new CFiltreOption(pclVariable());
  EXPECT_EQ(static_cast<void*>(pcl), p);
  EXPECT_EQ(CFiltreOption::s_nGetNbRecycle(), 0);
  pcl->vRelease();
  CFiltreOption::TermRecyclage(0);
  EXPECT_EQ(CFiltreOption::s_nGetNbRecycle(), 0);
  CFiltreOption::InitRecyclage(7, CRecyclageThread::s_nGetCle(), 0);  // nothing kept after this test
  CMainVM::s_TermThread();
}

}  // namespace
}  // namespace vj
