// Binding targets and sources: links made through the global factory on
// first need, forwarders, renaming by the factory or the link; named
// collections by position, key and name.
#include "vm/objects/CObjetCible.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeGlobalFactory.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/ValeursAny.h"
#include "util/strings/CTString.h"
#include "vm/Source/CINiveauPileCommun.h"
#include "vm/objects/CObjetCollectionNom.h"
#include "vm/objects/CObjetSource.h"

namespace vj {
namespace {

class CCibleTest final : public CObjetCible {
 public:
  int vAddRef() override { return 1; }
  int vRelease() override { return 1; }
};

class CSourceTest final : public CObjetSource {
 public:
  int vAddRef() override { return 1; }
  int vRelease() override { return 1; }
};

TEST(ObjetCible, ForwardersWithoutALinkAnswerTrue) {
  test::CFakeGlobalFactory fabrique;
  CCibleTest cl;
  EXPECT_TRUE(cl.bSourceVersCible(nullptr, 0));
  EXPECT_TRUE(cl.bNotifieModificationObjetETAT(nullptr, 1, 2, nullptr));
  EXPECT_TRUE(cl.bSetValeurSourceIndice(3, nullptr, nullptr, 0));
  EXPECT_TRUE(fabrique.m_tabCibles.empty());  // forwarders make no link
  cl.SupprimeLiaison();
}

TEST(ObjetCible, SetUpMakesTheLinkOnceAndForwards) {
  test::CFakeGlobalFactory fabrique;
  fabrique.m_bReponseLiens = false;
  CCibleTest cl;
  EXPECT_FALSE(cl.bSetLiaisonSource(L"CLIENT.NOM", nullptr));  // the link's answer
  ASSERT_EQ(fabrique.m_tabCibles.size(), 1u);
  test::CFakeLiaisonCible& lien = *fabrique.m_tabCibles[0];
  EXPECT_EQ(lien.m_sDernier, L"CLIENT.NOM");
  EXPECT_TRUE(cl.bGetEtatLiaison());  // the link set the state flag handed over
  lien.m_bReponse = true;
  EXPECT_TRUE(cl.bSetLiaisonRubrique(nullptr, L"CLIENT", L"NOM", nullptr));
  EXPECT_EQ(fabrique.m_tabCibles.size(), 1u);
  EXPECT_TRUE(cl.bCibleVersSourceIndiceOBJ(2, nullptr, nullptr, 0));
  EXPECT_TRUE(cl.bGetValeurSourceObjet(nullptr, nullptr, nullptr, 0));
  lien.m_bReponse = false;
  EXPECT_FALSE(cl.bNotifieModification(1, 2, nullptr));
  const std::vector<std::string> attendu = {"vbSetLiaisonSource", "vbSetLiaisonRubrique",
                                            "vbCibleVersSourceIndiceOBJ", "vbGetValeurSourceObjet",
                                            "vbNotifieModification"};
  EXPECT_EQ(lien.m_tabAppels, attendu);
  cl.SupprimeLiaison();
  EXPECT_EQ(lien.m_tabAppels.back(), "vSupprimeLiaison");
  EXPECT_EQ(lien.m_nRef, 0);
  EXPECT_EQ(cl.piGetLiaisonCible(), nullptr);
}

TEST(ObjetCible, NoFactoryOrNoLinkMeansSetUpFails) {
  CCibleTest cl;
  EXPECT_FALSE(cl.bSetLiaisonSource(L"X", nullptr));  // no factory installed
  test::CFakeGlobalFactory fabrique;
  fabrique.m_bFabrique = false;
  EXPECT_FALSE(cl.bSetLiaisonRubrique(nullptr, L"F", L"R", nullptr));
}

TEST(ObjetCible, RenamingByTheFactoryAboveVersionTwoElseByTheLink) {
  test::CFakeStrMemAlloc alloc;
  test::CInstalleStrMemAlloc installe(&alloc);
  {
    test::CFakeGlobalFactory fabrique(3);
    CCibleTest cl;
    CTString s;
    cl.RenommeLiaisonSource(&s, L"A.B", L"A", L"C");
    EXPECT_EQ(std::wstring(s.pszGet()), L"fabrique:C/A.B");
    EXPECT_TRUE(fabrique.m_tabCibles.empty());
  }
  test::CFakeGlobalFactory fabrique(2);
  CCibleTest cl;
  CTString s;
  cl.RenommeLiaisonSource(&s, L"A.B", L"A", L"C");
  EXPECT_EQ(std::wstring(s.pszGet()), L"lien:C/A.B");
  EXPECT_EQ(fabrique.m_nRenommages, 0);
  fabrique.m_bFabrique = false;
  CCibleTest clSansLien;
  CTString sVide(L"avant");
  clSansLien.RenommeLiaisonSource(&sVide, L"A.B", L"A", L"C");
  EXPECT_EQ(std::wstring(sVide.pszGet()), L"avant");
}

TEST(ObjetCible, DestructorReleasesTheLink) {
  test::CFakeGlobalFactory fabrique;
  {
    CCibleTest cl;
    ASSERT_NE(cl._piCreeLiaisonCible(), nullptr);
  }
  EXPECT_EQ(fabrique.m_tabCibles[0]->m_nRef, 0);
}

TEST(ObjetSource, LinkOnFirstNeedWithAReferenceForTheCaller) {
  CSourceTest clSans;
  EXPECT_EQ(clSans.vpiGetILiaisonSource(), nullptr);
  test::CFakeGlobalFactory fabrique;
  {
    CSourceTest cl;
    ILiaisonSource* pi = cl.vpiGetILiaisonSource();
    ASSERT_NE(pi, nullptr);
    EXPECT_EQ(fabrique.m_tabSources[0]->m_nRef, 2);
    pi->vRelease();
    EXPECT_EQ(cl._piCreeLiaisonSource(), pi);
    EXPECT_EQ(fabrique.m_tabSources.size(), 1u);
  }
  EXPECT_EQ(fabrique.m_tabSources[0]->m_nRef, 0);
  EXPECT_EQ(fabrique.m_tabSources[0]->m_nSupprimees, 0);
}

// A named object that counts its references.
class CNomTest final : public CObjetNom {
 public:
  explicit CNomTest(const wchar_t* psz) : m_sNom(psz) {}
  int vAddRef() override { return ++m_nRef; }
  int vRelease() override { return --m_nRef; }
  const wchar_t* vpszGetNomObjet() override { return m_sNom.c_str(); }
  std::wstring m_sNom;
  int m_nRef = 1;
};

class CollectionNomTest : public test::CTestAllocateurCompte {
 protected:
  CollectionNomTest() : m_vm(m_env.pclCreeProjet()), m_ctx(m_vm.pcl()) {
    for (CNomTest* pcl : {&m_a, &m_b, &m_c}) m_pclCollection->clGetElements().xAjoute(pcl);
  }
  ~CollectionNomTest() override {
    if (m_pclCollection != nullptr) m_pclCollection->nRelease();
  }
  IObjetCollectionCle* cle() { return m_pclCollection->piGetCollectionCle(); }

  test::CEnvironnementVM m_env;
  test::CVMTenue m_vm;
  CCtxInfo m_ctx;
  CNomTest m_a{L"Nom"}, m_b{L"Prénom"}, m_c{L"Ville"};
  CObjetCollectionNom* m_pclCollection = new CObjetCollectionNom();
};

TEST_F(CollectionNomTest, ByPositionAndKey) {
  EXPECT_EQ(cle()->vnGetNbElementCollectionCle(&m_ctx, nullptr), 3);
  EXPECT_EQ(cle()->vpiGetElementCollectionCle(2, &m_ctx, nullptr), &m_c);
  EXPECT_EQ(cle()->vpiGetElementCollectionCle(3, &m_ctx, nullptr), nullptr);
  EXPECT_EQ(cle()->vpiGetElementCollectionCle(-1, &m_ctx, nullptr), nullptr);
  CAny clCle;
  ASSERT_TRUE(cle()->vbRemplitCleElementCollectionCle(1, &clCle, &m_ctx, nullptr));
  EXPECT_EQ(clCle.nGetType(), 16);
  EXPECT_EQ(std::wstring(test::ChaineW(clCle).pszGet()), L"Prénom");
  EXPECT_FALSE(cle()->vbRemplitCleElementCollectionCle(3, &clCle, &m_ctx, nullptr));
  EXPECT_EQ(cle()->vnReserveCollectionCle(), 0x80000003u);
}

TEST_F(CollectionNomTest, IntegerKeysAreOneBased) {
  _CXErrorModule0 clErreur;
  EXPECT_EQ(cle()->vpiGetElementCollectionCle(test::AnyEntier(8, 1), &m_ctx, &clErreur), &m_a);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 0u);
  EXPECT_EQ(cle()->vpiGetElementCollectionCle(test::AnyEntier(8, 4), &m_ctx, &clErreur), nullptr);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 1153u);  // invalid index (4, 3)
  _CXErrorModule0 clErreur0;
  EXPECT_EQ(cle()->vpiGetElementCollectionCle(test::AnyEntier(8, 0), &m_ctx, &clErreur0), nullptr);
  EXPECT_EQ(clErreur0.nGetUserErrorCode(), 1129u);  // the machine's answer to (0, 3)
}

// The collection hands the machine the key and its count.
class CCollectionTemoin final : public CObjetCollectionNom {
 public:
  void _vRemplitErreurIndiceInvalide(int nIndice, int nNombre, CCtxInfo*, CXError*) override {
    m_tabIndices.push_back({nIndice, nNombre});
  }
  void _vRemplitErreurElementIntrouvable(const CAny&, CCtxInfo*, CXError*) override { ++m_nIntrouvables; }
  std::vector<std::pair<int, int>> m_tabIndices;
  int m_nIntrouvables = 0;
};

TEST_F(CollectionNomTest, InvalidIndexCarriesTheKeyAndTheCount) {
  auto* pcl = new CCollectionTemoin();
  CNomTest a{L"A"}, b{L"B"}, c{L"C"};
  for (CNomTest* p : {&a, &b, &c}) {
    p->vAddRef();
    pcl->clGetElements().xAjoute(p);
  }
  IObjetCollectionCle* pi = pcl->piGetCollectionCle();
  EXPECT_EQ(pi->vpiGetElementCollectionCle(test::AnyEntier(8, 0), &m_ctx, nullptr), nullptr);
  EXPECT_EQ(pi->vpiGetElementCollectionCle(test::AnyEntier(8, 4), &m_ctx, nullptr), nullptr);
  EXPECT_EQ(pcl->m_tabIndices, (std::vector<std::pair<int, int>>{{0, 3}, {4, 3}}));
  EXPECT_EQ(pi->vpiGetElementCollectionCle(CAny(), &m_ctx, nullptr), nullptr);  // an empty key has no text
  EXPECT_EQ(pcl->m_nIntrouvables, 1);
  pcl->nRelease();
  EXPECT_EQ(a.m_nRef, 1);
}

TEST_F(CollectionNomTest, NamesInStandardForm) {
  _CXErrorModule0 clErreur;
  EXPECT_EQ(cle()->vpiGetElementCollectionCle(test::AnyTexte(CXYString<wchar_t>(L"PRENOM")), &m_ctx, &clErreur), &m_b);
  EXPECT_EQ(m_pclCollection->pclGetElement(L"ville"), &m_c);
  EXPECT_EQ(m_pclCollection->pclGetElement(L"Pays"), nullptr);
  EXPECT_EQ(cle()->vpiGetElementCollectionCle(test::AnyTexte(CXYString<wchar_t>(L"Pays")), &m_ctx, &clErreur), nullptr);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 1059u);  // unknown element
}

TEST_F(CollectionNomTest, ReleasesItsElementsWhenItGoes) {
  m_pclCollection->nAddRef();
  EXPECT_EQ(m_pclCollection->nRelease(), 1);
  EXPECT_EQ(m_a.m_nRef, 1);
  m_pclCollection->nRelease();
  m_pclCollection = nullptr;
  EXPECT_EQ(m_a.m_nRef, 0);
  EXPECT_EQ(m_b.m_nRef, 0);
  EXPECT_EQ(m_c.m_nRef, 0);
}

}  // namespace
}  // namespace vj
