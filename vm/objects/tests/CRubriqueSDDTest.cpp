// Items of data source variables, over the real engine's items (loaded
// through the shop, its files in a private folder): fetched again under the
// variable's new source name once the variable is bound to another source,
// and the availability check.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "include/IQBItemData.h"
#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeClasses.h"
#include "tests/support/MachineCalculTest.h"
#include "tests/support/MoteurReelVM.h"
#include "tests/support/ValeursAny.h"
#include "tests/support/MachineLocale.h"
#include "util/errors/CXError.h"
#include "vm/Source/VMstack.h"
#include "vm/objects/CRubrique.h"
#include "vm/variables/CVariable.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

// Two sources of one item ID; then REQ_B without it (another data file).
constexpr const char* kSOURCES_ANALYSE =
    "analyse S generation=1\n"
    "table REQ_A id=1 guid=G1 abr=RA physique=req_a typebase=100\n"
    "rubrique REQ_A ID id=11 type=5 taille=4 cle=1\n"
    "table REQ_B id=2 guid=G2 abr=RB physique=req_b typebase=100\n"
    "rubrique REQ_B ID id=21 type=5 taille=4 cle=1\n";
constexpr const char* kSANS_ID_ANALYSE =
    "analyse S generation=1\n"
    "table REQ_A id=1 guid=G1 abr=RA physique=req_a typebase=100\n"
    "rubrique REQ_A ID id=11 type=5 taille=4 cle=1\n"
    "table REQ_B id=2 guid=G2 abr=RB physique=req_b2 typebase=100\n"
    "rubrique REQ_B AUTRE id=22 type=5 taille=4 cle=1\n";

class CRubriqueSDDTest : public test::CTestMachineCalcul {
 protected:
  void SetUp() override {
    test::CTestMachineCalcul::SetUp();
    m_moteur.emplace(&m_env.m_clMain, VJ_QB_PATH, VJ_ECRIT_ANALYSE_PATH);
    ASSERT_NE(m_moteur->pclContexte(), nullptr);
    ASSERT_NO_FATAL_FAILURE(m_moteur->OuvreAnalyse(kSOURCES_ANALYSE));
  }
  // Everything the engine holds goes before the blocks are counted.
  void TearDown() override {
    m_moteur.reset();
    test::CTestMachineCalcul::TearDown();
  }
  static int nReferences(IQBItemData* pi) {
    pi->ExternalAddRef();
    return pi->nExternalRelease();
  }
  test::CEnvironnementVM m_env;
  test::CMachineLocale m_vm;
  CXError m_clErreur{&gstMyModuleInfo0};
  std::optional<test::CMoteurReelVM> m_moteur;
};

TEST_F(CRubriqueSDDTest, SuitLaSourceDeSaVariable) {
  IQBContextExtended* piMoteur = m_moteur->pi();
  ASSERT_NO_FATAL_FAILURE(m_moteur->AjouteEntiers(L"REQ_A", L"ID", {1}));
  ASSERT_NO_FATAL_FAILURE(m_moteur->AjouteEntiers(L"REQ_B", L"ID", {2}));
  IQBItemData* piA = nullptr;
  IQBItemData* piB = nullptr;
  ASSERT_EQ(piMoteur->eExternalGetItemData(L"REQ_A", L"ID", &piA), 0);
  ASSERT_EQ(piMoteur->eExternalGetItemData(L"REQ_B", L"ID", &piB), 0);
  const int nA = nReferences(piA);
  const int nB = nReferences(piB);
  // The data source variable: its value names the source, its element
  // index word counts the new sources.
  CXYString<wchar_t> sSource(L"REQ_B");
  unsigned char aby[8];
  std::memcpy(aby, &sSource, sizeof aby);
  auto* pclVariable = new CVariable(0, CTypeCommun::TypeDSTRW, aby, nullptr, nullptr);
  pclVariable->SetIndiceElement(1);
  auto* pcl = new CRubriqueSDD(piA, pclVariable, L"REQ_A", L"ID", m_moteur->pclContexte());
  EXPECT_EQ(pcl->veVerifieDisponibilite(&m_vm, &m_clErreur), 0);
  CSLevel cl;
  ASSERT_TRUE(pcl->vbEmpile(&cl, &m_vm, &m_clErreur, 0));
  EXPECT_EQ(cl.Lit<i32>(), 1);
  cl.PurgeEtVide(&m_vm);
  EXPECT_EQ(pcl->piGetRubrique(), piA);  // not fetched again

  pclVariable->SetIndiceElement(2);  // bound to another source
  EXPECT_EQ(pcl->veVerifieDisponibilite(nullptr, &m_clErreur), 1);
  ASSERT_TRUE(pcl->vbEmpile(&cl, &m_vm, &m_clErreur, 0)) << m_clErreur.nGetUserErrorCode();
  EXPECT_EQ(cl.Lit<i32>(), 2);
  cl.PurgeEtVide(&m_vm);
  EXPECT_STREQ(pcl->pszGetFichier(), L"REQ_B");
  EXPECT_EQ(pcl->piGetRubrique(), piB);
  EXPECT_EQ(nReferences(piA), nA);
  EXPECT_EQ(nReferences(piB), nB + 1);

  // The new source lacks the item: 2.
  ASSERT_TRUE(piMoteur->bHFerme(L"*"));
  const std::wstring sAutre = m_moteur->EcritAnalyse(kSANS_ID_ANALYSE, "b.vjd");
  ASSERT_TRUE(piMoteur->bHOuvreAnalyse(sAutre.c_str(), nullptr)) << m_moteur->nErreur();
  ASSERT_FALSE(piB->bStillAvailable());
  const int nLache = nReferences(piB);  // the engine's own given back
  EXPECT_EQ(pcl->veVerifieDisponibilite(&m_vm, &m_clErreur), 2);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1022u);
  EXPECT_EQ(nReferences(piB), nLache - 1);
  pcl->vRelease();
  pclVariable->vRelease();
  piA->nExternalRelease();
  piB->nExternalRelease();
}

}  // namespace
}  // namespace vj
