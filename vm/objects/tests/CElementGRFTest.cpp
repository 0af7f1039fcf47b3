// Graph series and tab panes of the old form as values: series as doubles,
// graph properties through the stack accessor, sub-elements, refused
// operations; the names of panes and the active pane.
#include "vm/objects/CElementGRF.h"

#include <gtest/gtest.h>

#include <string>

#include "include/CNomStandard.h"
#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeClasses.h"
#include "tests/support/IHMSansFenetre.h"
#include "tests/support/MachineCalculTest.h"
#include "tests/support/ValeursAny.h"
#include "tests/support/MachineLocale.h"
#include "util/errors/CXError.h"
#include "vm/Source/CIndiceSubElem.h"
#include "vm/Source/VMstack.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

class CNom final : public CNomStandard {
 public:
  explicit CNom(const wchar_t* psz) : CNomStandard(psz, psz) {}
  void __vConstruitNomStandard() const override {}
};

class CElementGRFTest : public test::CTestMachineCalcul {
 protected:
  void TearDown() override {
    m_pclIhm.reset();
    CTestMachineCalcul::TearDown();
  }
  test::CEnvironnementVM m_env;
  std::unique_ptr<test::CComposanteIHM> m_pclIhm = std::make_unique<test::CComposanteIHM>();
  test::CMachineLocale m_vm;
  CXError m_clErreur{&gstMyModuleInfo0};
};

TEST_F(CElementGRFTest, SeriesEnDoubleEtProprietesDuGraphe) {
  test::CGrapheIHM graphe(L"GR_Ventes", 3, IObjetAPCode::FAMILLE_GRAPHE);
  graphe.m_tabSeries[{2, CElementGRF::kPOINT_SERIE}] = 7.0;
  graphe.SetPropriete(1, test::AnyTexte(CXYString<wchar_t>(L"Titre")));
  auto* pcl = new CElementGRF(&graphe, CElementGRF::kSERIE_GRAPHE);
  EXPECT_EQ(graphe.nGetRef(), 2);
  EXPECT_EQ(pcl->eGetType(), 9);
  EXPECT_EQ(pcl->vwGetFullType(&m_vm), 31);
  EXPECT_EQ(pcl->veGetPropType(), 8);
  EXPECT_EQ(pcl->vnGetTypeChamp(), 1);

  // The graph's default property through the stack accessor.
  CSLevel cl;
  ASSERT_TRUE(pcl->vbEmpile(&cl, &m_vm, &m_clErreur, 0));
  EXPECT_EQ(cl.wGetTypeMasque(), 16);
  cl.PurgeEtVide(&m_vm);

  CIndiceSubElem clDeux(2);
  CGeneriqueObjet* pclSerie = pcl->vpclGetSousElementIndice(clDeux, &m_vm, &m_clErreur);
  ASSERT_NE(pclSerie, nullptr);
  EXPECT_EQ(pclSerie->vnGetTypeChamp(), 2);
  ASSERT_TRUE(pclSerie->vbEmpile(&cl, &m_vm, &m_clErreur, 0));
  EXPECT_EQ(cl.wGetType(), 12);
  EXPECT_EQ(cl.Lit<double>(), 7.0);
  cl.PurgeEtVide(&m_vm);
  cl.SetTypeSimple(8, false);
  cl.Ecrit<i32>(5);
  ASSERT_TRUE(pclSerie->vbAffecte(&cl, &m_vm, &m_clErreur, 0));
  EXPECT_EQ((graphe.m_tabSeries[{2, CElementGRF::kPOINT_SERIE}]), 5.0);
  // A value that is no number (an empty one) fails with the conversion's error.
  CSLevel clVide;
  EXPECT_FALSE(pclSerie->vbAffecte(&clVide, &m_vm, &m_clErreur, 0));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1021u);
  // A series indexed again: nothing, no error.
  CXError clSans(&gstMyModuleInfo0);
  EXPECT_EQ(pclSerie->vpclGetSousElementIndice(clDeux, &m_vm, &clSans), nullptr);
  EXPECT_EQ(clSans.nGetUserErrorCode(), 0u);
  EXPECT_FALSE(pclSerie->vbIncremente(&m_vm, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1014u);
  EXPECT_EQ(std::wstring(m_clErreur.pszGetDebugMessage()).find(CElementGRF::kMESSAGE_INCREMENTE) != std::wstring::npos,
            true);
  EXPECT_EQ(pcl->vpclGetSousElementNom(CNom(L"X"), &m_vm, &m_clErreur), nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1071u);
  pclSerie->vRelease();
  pcl->vRelease();
  EXPECT_EQ(graphe.nGetRef(), 1);
}

TEST(COngletPourCompat55, NomsSpeciaux) {
  int n = -1;
  EXPECT_TRUE(COngletPourCompat55::s_bNomSpecial(L"_Onglet12", n));
  EXPECT_EQ(n, 12);
  EXPECT_TRUE(COngletPourCompat55::s_bNomSpecial(L"_ONGLET3", n));
  EXPECT_EQ(n, 3);
  for (const wchar_t* psz : {L"_Onglet12a", L"_Onglet", L"Onglet12", L"_Ongle12", L"_Onglet-1", L"_Onglet99999999999"}) {
    EXPECT_FALSE(COngletPourCompat55::s_bNomSpecial(psz, n)) << psz;
  }
}

TEST_F(CElementGRFTest, FauxAffecteAOngletDeuxActiveLeVolet) {
  test::CFenetreIHM* pclFenetre = m_pclIhm->pclNouvelleFenetre(L"FEN_Saisie");
  test::CChampIHM* pclOnglet = pclFenetre->pclOnglet();
  pclOnglet->SetPropriete(COngletPourCompat55::kPROPRIETE_VOLET_ACTIF, test::AnyEntier(8, 1));
  m_vm.SetObjetElement(pclFenetre);
  COngletPourCompat55* pcl = COngletPourCompat55::s_pclCree(L"_Onglet2", &m_vm);
  m_vm.SetObjetElement(nullptr);
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pcl->nGetVolet(), 2);
  EXPECT_EQ(pcl->eGetType(), 2);
  EXPECT_EQ(pcl->veGetPropType(), 3);

  CSLevel cl;
  ASSERT_TRUE(pcl->vbEmpile(&cl, &m_vm, &m_clErreur, 0));
  EXPECT_EQ(cl.wGetType(), 1);
  EXPECT_EQ(cl.Lit<i32>(), 0);
  cl.SetTypeSimple(1, false);
  cl.Ecrit<i32>(0);  // false
  ASSERT_TRUE(pcl->vbAffecte(&cl, &m_vm, &m_clErreur, 0));
  EXPECT_EQ(test::Lit<i32>(*pclOnglet->pclGetPropriete(36)), 2);
  ASSERT_TRUE(pcl->vbEmpile(&cl, &m_vm, &m_clErreur, 0));
  EXPECT_EQ(cl.Lit<i32>(), 1);

  IObjetAPCode* pi = pcl->vpiGetObjetAPCode(&m_vm, &m_clErreur);
  EXPECT_EQ(pi, static_cast<IObjetAPCode*>(pclOnglet));
  pi->vRelease();
  EXPECT_FALSE(pcl->vbIncremente(&m_vm, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1075u);
  unsigned char* pby = nullptr;
  EXPECT_FALSE(pcl->vbGetAdresse(pby, &m_vm, &m_clErreur));
  EXPECT_NE(std::wstring(m_clErreur.pszGetDebugMessage()).find(L"_OngletX"), std::wstring::npos);
  pcl->vRelease();
  EXPECT_EQ(pclOnglet->nGetRef(), 1);
  // Without a tab control: no pane.
  test::CFenetreIHM* pclAutre = m_pclIhm->pclNouvelleFenetre(L"FEN_Autre");
  m_vm.SetObjetElement(pclAutre);
  EXPECT_EQ(COngletPourCompat55::s_pclCree(L"_Onglet1", &m_vm), nullptr);
  m_vm.SetObjetElement(nullptr);
}

}  // namespace
}  // namespace vj
