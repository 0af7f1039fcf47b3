// Binding targets and sources: links made through the global factory on
// first need, forwarders, renaming by the factory or the link; named
// collections by position, key and name.
#include "vm/objects/CObjetCible.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/FakeValeursMachine.h"
#include "tests/support/ValeursAny.h"
#include "util/errors/CXError.h"
#include "util/strings/CTString.h"
#include "vm/module/ErrorDef0.h"
#include "vm/Source/CINiveauPileCommun.h"
#include "vm/objects/CGeneriqueAccesPropriete.h"
#include "vm/objects/CLiaisonCible.h"
#include "vm/objects/CLiaisonSource.h"
#include "vm/objects/CObjetCollectionNom.h"
#include "vm/objects/CObjetSource.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

// One step of a binding path over a value object: the object itself, its
// value read and written; "Valeur" is the value property.
class CEtapeObjetCible final : public CGeneriqueAccesPropriete {
 public:
  explicit CEtapeObjetCible(std::wstring sNom) : m_sNom(std::move(sNom)) {}
  bool __vbValeur() override { return m_sNom == L"Valeur"; }
  bool __vbLecture() override { return true; }
  bool __vbEcriture() override { return true; }
  void __vRemplitType(CTypeCommun& cl, signed char) override { cl = CTypeCommun::TypeI4; }
  CGeneriqueObjet* __vpiGetObjet(CGeneriqueObjet* pcl, CVM*, CXError*) override {
    pcl->vAddRef();
    return pcl;
  }
  bool __vbEmpile(CGeneriqueObjet* pcl, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override {
    return pcl->vbEmpile(pclNiveau, pclVM, pclErreur, 0);
  }
  bool __vbAffecte(CGeneriqueObjet* pcl, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override {
    return pcl->vbAffecte(pclNiveau, pclVM, pclErreur, 0);
  }
  CGeneriqueAccesPropriete* __vpclAjoutePropriete(const CNomStandard&, EOperateurPropriete, CVM*,
                                                  CXError*) override {
    return nullptr;
  }

 private:
  std::wstring m_sNom;
};

// A value with an integer, on a machine.
class CValeurObjetCible final : public test::CObjetTest {
 public:
  CValeurObjetCible(CVM* pclVM, i32 n) : m_pclVM(pclVM) { Ecrit(n); }
  void Ecrit(i32 n) {
    m_clValeur.SetTypeSimple(8, false);
    m_clValeur.Ecrit<i32>(n);
  }
  i32 nLit() const { return m_clValeur.Lit<i32>(); }
  CVM* vpclGetVM() override { return m_pclVM; }
  CGeneriqueAccesPropriete* vpclConstruitPropriete(const CNomStandard& clNom, EOperateurPropriete, CVM*,
                                                   CXError*) override {
    return new CEtapeObjetCible(clNom.pszGetNom() != nullptr ? clNom.pszGetNom() : L"");
  }

 private:
  CVM* m_pclVM;
};

// The component object of a value object (none: a component that stands
// for no value).
class CComposanteObjetCible final : public IObjetBase {
 public:
  explicit CComposanteObjetCible(CGeneriqueObjet* pcl) : m_pcl(pcl) {}
  int vAddRef() override { return ++m_nRef; }
  int vRelease() override { return --m_nRef; }
  CGeneriqueObjet* vpclGetCGeneriqueObjet() override {
    if (m_pcl != nullptr) m_pcl->vAddRef();
    return m_pcl;
  }
  CGeneriqueObjet* m_pcl;
  int m_nRef = 1;
};

// A binding target embedding the target side, over a component object.
class CCibleTest final : public CObjetCible {
 public:
  explicit CCibleTest(IObjetBase* pi) : m_pi(pi) {}
  int vAddRef() override { return 1; }
  int vRelease() override { return 1; }
  IObjetBase* vpiGetObjetBase() override {
    if (m_pi != nullptr) m_pi->vAddRef();
    return m_pi;
  }
  CLiaisonCible* pclLien() const { return static_cast<CLiaisonCible*>(piGetLiaisonCible()); }

 private:
  IObjetBase* m_pi;
};

class CSourceTest final : public CObjetSource {
 public:
  int vAddRef() override { return 1; }
  int vRelease() override { return 1; }
};

// A factory over the machine's own that says it is of version 2 (renaming
// by the link); it counts the renamings it is asked.
class CFabriqueVersion2 final : public IGlobalFactory {
 public:
  explicit CFabriqueVersion2(IGlobalFactory* pi) : m_pi(pi) {}
  int vnGetVersionIGlobalFactory() override { return 2; }
  IKLObjetComposante* vpiAssocieObjetComposante(IObjetComposante* pi) override {
    return m_pi->vpiAssocieObjetComposante(pi);
  }
  bool vbRemplitErreur(CXError* pcl, int a, int b, int c) override { return m_pi->vbRemplitErreur(pcl, a, b, c); }
  ILiaisonSource* vpiCreeLiaisonSource(IObjetSource* pi) override { return m_pi->vpiCreeLiaisonSource(pi); }
  ILiaisonCible* vpiCreeLiaisonCible(IObjetCible* pi) override { return m_pi->vpiCreeLiaisonCible(pi); }
  CXYString<wchar_t> vcsRenommeLiaisonSource(const wchar_t* psz, const wchar_t* pszAncien,
                                             const wchar_t* pszNouveau) override {
    ++m_nRenommages;
    return m_pi->vcsRenommeLiaisonSource(psz, pszAncien, pszNouveau);
  }
  int m_nRenommages = 0;

 private:
  IGlobalFactory* m_pi;
};

// Targets and sources whose links the machine's global factory makes (the
// main machine of the environment), over values on a machine.
class ObjetCible : public ::testing::Test {
 protected:
  ObjetCible() : m_piFabriqueAvant(CInformationDLL::ms_piGlobalFactory) {
    CInformationDLL::ms_piGlobalFactory = &m_env.m_clMain;
  }
  ~ObjetCible() override {
    CInformationDLL::ms_piGlobalFactory = m_piFabriqueAvant;
    m_pclCible->vRelease();
    m_pclSource->vRelease();
  }
  // The references on a link.
  static int nReferences(CAddRefRelease* pcl) {
    pcl->AddRef();
    return pcl->Release();
  }

  test::CFakeStrMemAlloc m_clAllocateur;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAllocateur};
  test::CEnvironnementVM m_env;
  test::CVMTenue m_vm{m_env.pclCreeProjet()};
  IGlobalFactory* m_piFabriqueAvant;
  CValeurObjetCible* m_pclCible = new CValeurObjetCible(m_vm.pcl(), 0);
  CValeurObjetCible* m_pclSource = new CValeurObjetCible(m_vm.pcl(), 42);
  CComposanteObjetCible m_clObjetCible{m_pclCible};
  CComposanteObjetCible m_clObjetSource{m_pclSource};
  CXError m_clErreur{&gstMyModuleInfo0};
};

TEST_F(ObjetCible, ForwardersWithoutALinkAnswerTrue) {
  CCibleTest cl(&m_clObjetCible);
  EXPECT_TRUE(cl.bSourceVersCible(nullptr, 0));
  EXPECT_TRUE(cl.bNotifieModificationObjetETAT(nullptr, 1, 2, nullptr));
  EXPECT_TRUE(cl.bSetValeurSourceIndice(3, nullptr, nullptr, 0));
  EXPECT_EQ(cl.piGetLiaisonCible(), nullptr);  // forwarders make no link
  cl.SupprimeLiaison();
  EXPECT_EQ(m_pclCible->nLit(), 0);
}

TEST_F(ObjetCible, SetUpMakesTheLinkOnceAndForwards) {
  CCibleTest cl(&m_clObjetCible);
  // The link's answer: a source that does not exist (3402), the state it
  // gives (0) handed over.
  EXPECT_FALSE(cl.bSetLiaisonSource(L"Inconnue.Nom\tValeur", &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 3402u);
  ASSERT_NE(cl.piGetLiaisonCible(), nullptr);
  CLiaisonCible* pclLien = cl.pclLien();
  EXPECT_EQ(pclLien->pclGetObjetLiaison(), m_pclCible);
  EXPECT_FALSE(cl.bGetEtatLiaison());
  // The same link establishes a given source: a value binding (state 1).
  m_clErreur.RAZ();
  EXPECT_TRUE(cl.bSetLiaisonRubrique(&m_clObjetSource, L"", L"Client\tValeur", &m_clErreur));
  EXPECT_EQ(cl.pclLien(), pclLien);
  EXPECT_TRUE(cl.bGetEtatLiaison());
  ASSERT_EQ(pclLien->nGetNbLien(), 1);
  // Each operation goes to the link, its answer given back.
  m_pclCible->Ecrit(7);
  EXPECT_TRUE(cl.bCibleVersSourceObjet(&m_clObjetSource, nullptr, &m_clErreur, 0));
  EXPECT_EQ(m_pclSource->nLit(), 7);
  CAny clValeur;
  EXPECT_TRUE(cl.bGetValeurSourceObjet(&m_clObjetSource, &clValeur, &m_clErreur, 0));
  int n = 0;
  EXPECT_EQ(clValeur.nGetINT(&n), 0);
  EXPECT_EQ(n, 7);
  m_pclSource->Ecrit(9);
  EXPECT_TRUE(cl.bSourceVersCibleObjet(&m_clObjetSource, nullptr, &m_clErreur, 0));
  EXPECT_EQ(m_pclCible->nLit(), 9);
  // Given with the source object, the links belong to no binding source:
  // the plain form has no source to read.
  EXPECT_FALSE(cl.bSourceVersCible(&m_clErreur, 0));
  EXPECT_FALSE(cl.bSourceVersCibleObjetPAGE(&m_clObjetSource, nullptr, &m_clErreur, 0));
  // The removal goes to the link, which lets its links go; the target
  // gives its reference back.
  pclLien->AddRef();
  cl.SupprimeLiaison();
  EXPECT_EQ(cl.piGetLiaisonCible(), nullptr);
  EXPECT_EQ(pclLien->nGetNbLien(), 0);
  EXPECT_FALSE(pclLien->bEtablie());
  EXPECT_EQ(pclLien->Release(), 0);
}

TEST_F(ObjetCible, NoFactoryOrNoLinkMeansSetUpFails) {
  CCibleTest cl(&m_clObjetCible);
  CInformationDLL::ms_piGlobalFactory = nullptr;
  EXPECT_FALSE(cl.bSetLiaisonSource(L"Client\tValeur", nullptr));  // no factory installed
  CInformationDLL::ms_piGlobalFactory = &m_env.m_clMain;
  // A target that stands for no value gets no link from the factory.
  CComposanteObjetCible clVide(nullptr);
  CCibleTest clSansValeur(&clVide);
  EXPECT_FALSE(clSansValeur.bSetLiaisonRubrique(&m_clObjetSource, L"", L"Client\tValeur", nullptr));
  EXPECT_EQ(clSansValeur.piGetLiaisonCible(), nullptr);
}

TEST_F(ObjetCible, RenamingByTheFactoryAboveVersionTwoElseByTheLink) {
  {
    // The machine's factory is of version 5: it renames, no link is made.
    CCibleTest cl(&m_clObjetCible);
    CTString s;
    cl.RenommeLiaisonSource(&s, L"A.B", L"A", L"C");
    EXPECT_EQ(std::wstring(s.pszGet()), L"C.B");
    EXPECT_EQ(cl.piGetLiaisonCible(), nullptr);
  }
  CFabriqueVersion2 fabrique(&m_env.m_clMain);
  CInformationDLL::ms_piGlobalFactory = &fabrique;
  CCibleTest cl(&m_clObjetCible);
  CTString s;
  cl.RenommeLiaisonSource(&s, L"A.B", L"A", L"C");
  EXPECT_EQ(std::wstring(s.pszGet()), L"C.B");
  EXPECT_NE(cl.piGetLiaisonCible(), nullptr);  // the link renamed
  EXPECT_EQ(fabrique.m_nRenommages, 0);
  // No link can be made: the result is left as it was.
  CComposanteObjetCible clVide(nullptr);
  CCibleTest clSansLien(&clVide);
  CTString sVide(L"avant");
  clSansLien.RenommeLiaisonSource(&sVide, L"A.B", L"A", L"C");
  EXPECT_EQ(std::wstring(sVide.pszGet()), L"avant");
  cl.SupprimeLiaison();
  CInformationDLL::ms_piGlobalFactory = &m_env.m_clMain;
}

// A target that ends with its link: the link is released and, held
// elsewhere, lives on without calling the ended target (its reference on
// it ends with it).
TEST_F(ObjetCible, DestructorReleasesTheLink) {
  {
    CCibleTest cl(&m_clObjetCible);
    ASSERT_NE(cl._piCreeLiaisonCible(), nullptr);
    EXPECT_EQ(nReferences(cl.pclLien()), 1);
  }
  CLiaisonCible* pclLien = nullptr;
  {
    CCibleTest cl(&m_clObjetCible);
    ASSERT_NE(cl._piCreeLiaisonCible(), nullptr);
    pclLien = cl.pclLien();
    pclLien->AddRef();
    EXPECT_EQ(nReferences(pclLien), 2);
  }
  EXPECT_EQ(nReferences(pclLien), 1);
  EXPECT_EQ(pclLien->pclGetObjetLiaison(), m_pclCible);
  EXPECT_EQ(pclLien->Release(), 0);
}

class ObjetSource : public ObjetCible {};

TEST_F(ObjetSource, LinkOnFirstNeedWithAReferenceForTheCaller) {
  CSourceTest clSans;
  CInformationDLL::ms_piGlobalFactory = nullptr;
  EXPECT_EQ(clSans.vpiGetILiaisonSource(), nullptr);
  CInformationDLL::ms_piGlobalFactory = &m_env.m_clMain;
  CLiaisonSource* pclLien = nullptr;
  {
    CSourceTest cl;
    ILiaisonSource* pi = cl.vpiGetILiaisonSource();
    ASSERT_NE(pi, nullptr);
    pclLien = pi->vpclGetCLiaisonSource();
    ASSERT_NE(pclLien, nullptr);
    EXPECT_EQ(nReferences(pclLien), 2);  // the source's and ours
    // A value the first target bound it to.
    pclLien->SetObjetLiaison(m_pclSource);
    EXPECT_EQ(cl._piCreeLiaisonSource(), pi);
    EXPECT_EQ(nReferences(pclLien), 2);
  }
  // The source's end gave its reference back without removing the
  // bindings: the bound value stays until the last reference goes; the
  // link, its reference on the ended source ended with it, never calls it.
  EXPECT_EQ(nReferences(pclLien), 1);
  EXPECT_EQ(pclLien->pclGetObjetLiaison(), m_pclSource);
  EXPECT_EQ(pclLien->Release(), 0);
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
