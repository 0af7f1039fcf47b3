// Data bindings between values and interface targets: making both sides,
// establishing from a description (a given source or an element found by
// name), transfers both ways with the readable and writable sides, the
// value link, removal and re-establishment, and a source value that ends.
#include "vm/objects/CLiaisonCible.h"

#include <gtest/gtest.h>

#include <string>

#include "include/IObjetBase.h"
#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/FakeValeursMachine.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "vm/Source/VMstack.h"
#include "vm/Source/tests/ProgrammeAsm.h"
#include "vm/code/CGestVar.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CGeneriqueAccesPropriete.h"
#include "vm/objects/CLiaisonSource.h"
#include "vm/utilities/CNomStandardPile.h"
#include "vm/variables/CVariable.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

using test::CObjetTest;

// One step of a test path: the object itself, its value read and written.
// "Valeur" is the value property; "LectureSeule" cannot be written,
// "EcritureSeule" cannot be read.
class CEtape : public CGeneriqueAccesPropriete {
 public:
  explicit CEtape(std::wstring sNom) : m_sNom(std::move(sNom)) {}
  bool __vbValeur() override { return m_sNom == L"Valeur"; }
  bool __vbLecture() override { return m_sNom != L"EcritureSeule"; }
  bool __vbEcriture() override { return m_sNom != L"LectureSeule"; }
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

// A value with an integer, on a machine, whose paths are test steps.
class CValeurLiee : public CObjetTest {
 public:
  CValeurLiee(CVM* pclVM, i32 n) : m_pclVM(pclVM) { Ecrit(n); }
  void Ecrit(i32 n) {
    m_clValeur.SetTypeSimple(8, false);
    m_clValeur.Ecrit<i32>(n);
  }
  i32 nLit() const { return m_clValeur.Lit<i32>(); }
  CVM* vpclGetVM() override { return m_pclVM; }
  CGeneriqueAccesPropriete* vpclConstruitPropriete(const CNomStandard& clNom, EOperateurPropriete, CVM*,
                                                   CXError*) override {
    return new CEtape(clNom.pszGetNom() != nullptr ? clNom.pszGetNom() : L"");
  }

 private:
  CVM* m_pclVM;
};

// A component object standing for a value object.
class CObjetComposante final : public IObjetBase {
 public:
  explicit CObjetComposante(CGeneriqueObjet* pcl) : m_pcl(pcl) {}
  int vAddRef() override { return ++m_nRef; }
  int vRelease() override { return --m_nRef; }
  CGeneriqueObjet* vpclGetCGeneriqueObjet() override {
    if (m_pcl != nullptr) m_pcl->vAddRef();
    return m_pcl;
  }
  CGeneriqueObjet* m_pcl;
  int m_nRef = 1;
};

// A binding target of the interface: its component object.
class CCible final : public IObjetCible {
 public:
  explicit CCible(IObjetBase* pi) : m_pi(pi) {}
  int vAddRef() override { return ++m_nRef; }
  int vRelease() override { return --m_nRef; }
  IObjetBase* vpiGetObjetBase() override {
    if (m_pi != nullptr) m_pi->vAddRef();
    return m_pi;
  }
  IObjetBase* m_pi;
  int m_nRef = 1;
};

i32 nEntier(const CAny& cl) {
  int n = -1;
  EXPECT_EQ(cl.nGetINT(&n), 0);
  return n;
}
CAny clEntier(i32 n) {
  CAny cl;
  cl.__SetType(8);
  cl.pclGetKind()->SetValue(&n);
  cl.SetFlags(0);
  return cl;
}

class CLiaisonTest : public ::testing::Test {
 protected:
  CLiaisonTest() : m_pclCible(new CValeurLiee(m_vm.pcl(), 0)), m_pclSource(new CValeurLiee(m_vm.pcl(), 42)) {}
  ~CLiaisonTest() override {
    m_pclCible->vRelease();
    m_pclSource->vRelease();
    EXPECT_EQ(CObjetTest::nVivants(), 0);
  }
  // The binding of the target value (the machine's factory makes it).
  CLiaisonCible* pclLiaison() {
    ILiaisonCible* pi = m_env.m_clMain.vpiCreeLiaisonCible(&m_clCible);
    return static_cast<CLiaisonCible*>(pi);
  }

  test::CFakeStrMemAlloc m_clAllocateur;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAllocateur};
  test::CEnvironnementVM m_env;
  test::CVMTenue m_vm{m_env.pclCreeProjet()};
  CValeurLiee* m_pclCible;
  CValeurLiee* m_pclSource;
  CObjetComposante m_clObjetCible{m_pclCible};
  CObjetComposante m_clObjetSource{m_pclSource};
  CCible m_clCible{&m_clObjetCible};
  CXError m_clErreur{&gstMyModuleInfo0};
};

TEST_F(CLiaisonTest, TheMachineMakesBothSidesOnlyForATargetWithAValueObject) {
  CLiaisonCible* pcl = pclLiaison();
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pcl->vnGetVersionILiaisonCible(), 4);
  EXPECT_EQ(pcl->pclGetObjetLiaison(), m_pclCible);
  EXPECT_EQ(m_clCible.m_nRef, 2);  // the binding holds the target
  EXPECT_EQ(m_clObjetCible.m_nRef, 1);  // its component object was given back
  pcl->vRelease();
  EXPECT_EQ(m_clCible.m_nRef, 1);

  CObjetComposante clVide(nullptr);
  CCible clSansValeur(&clVide), clSansObjet(nullptr);
  EXPECT_EQ(m_env.m_clMain.vpiCreeLiaisonCible(&clSansValeur), nullptr);
  EXPECT_EQ(m_env.m_clMain.vpiCreeLiaisonCible(&clSansObjet), nullptr);
  EXPECT_EQ(clVide.m_nRef, 1);

  ILiaisonSource* pi = m_env.m_clMain.vpiCreeLiaisonSource(nullptr);
  ASSERT_NE(pi, nullptr);
  EXPECT_EQ(pi->vnGetVersionILiaisonSource(), 1);
  EXPECT_EQ(static_cast<ILiaisonSource*>(pi->vpclGetCLiaisonSource()), pi);
  EXPECT_FALSE(pi->vbNotifieModification(1, 2, nullptr));
  pi->vRelease();
  EXPECT_STREQ(m_env.m_clMain.vcsRenommeLiaisonSource(L"Client.Nom", L"client", L"Fiche").pszGet(), L"Fiche.Nom");
}

TEST_F(CLiaisonTest, AGivenSourceIsCopiedBothWaysAndTheValueLinkReadsAndWrites) {
  CLiaisonCible* pcl = pclLiaison();
  signed char bEtat = 0;
  ASSERT_TRUE(pcl->vbSetLiaisonRubrique(&m_clObjetSource, L"", L"Client\tValeur", bEtat, &m_clErreur));
  EXPECT_EQ(bEtat, 1);
  EXPECT_TRUE(pcl->bEtablie());
  ASSERT_EQ(pcl->nGetNbLien(), 1);
  EXPECT_EQ(pcl->pclGetLienValeur(), pcl->pclGetLien(0));
  EXPECT_TRUE(pcl->vbLectureSource());
  EXPECT_TRUE(pcl->vbEcritureSource());

  // Given with the source object, the source links belong to no binding
  // source: the plain forms have no source to read.
  EXPECT_FALSE(pcl->vbSourceVersCible(&m_clErreur, 0));
  ASSERT_TRUE(pcl->vbSourceVersCibleObjet(&m_clObjetSource, nullptr, &m_clErreur, 0));
  EXPECT_EQ(m_pclCible->nLit(), 42);
  m_pclCible->Ecrit(7);
  ASSERT_TRUE(pcl->vbCibleVersSourceObjet(&m_clObjetSource, nullptr, &m_clErreur, 0));
  EXPECT_EQ(m_pclSource->nLit(), 7);
  // A target given to the transfer replaces the bound one.
  CValeurLiee* pclAutre = new CValeurLiee(m_vm.pcl(), 0);
  CObjetComposante clAutre(pclAutre);
  ASSERT_TRUE(pcl->vbSourceVersCibleObjet(&m_clObjetSource, &clAutre, &m_clErreur, 0));
  EXPECT_EQ(pclAutre->nLit(), 7);
  EXPECT_EQ(m_pclCible->nLit(), 7);

  CAny clValeur;
  ASSERT_TRUE(pcl->vbGetValeurSourceObjet(&m_clObjetSource, &clValeur, &m_clErreur, 0));
  EXPECT_EQ(nEntier(clValeur), 7);
  clValeur = clEntier(9);
  ASSERT_TRUE(pcl->vbSetValeurSourceObjet(&m_clObjetSource, &clValeur, &m_clErreur, 0));
  EXPECT_EQ(m_pclSource->nLit(), 9);

  // Every page form answers false and does nothing.
  EXPECT_FALSE(pcl->vbSourceVersCibleObjetPAGE(&m_clObjetSource, nullptr, &m_clErreur, 0));
  EXPECT_FALSE(pcl->vbCibleVersSourceObjetPAGE(&m_clObjetSource, nullptr, &m_clErreur, 0));
  EXPECT_FALSE(pcl->vbSourceVersCibleIndicePAGE(0, nullptr, &m_clErreur, 0));
  EXPECT_FALSE(pcl->vbCibleVersSourceIndicePAGE(0, nullptr, &m_clErreur, 0));
  EXPECT_EQ(m_pclSource->nLit(), 9);

  pcl->vSupprimeLiaison();
  pcl->vRelease();
  pclAutre->vRelease();
}

TEST_F(CLiaisonTest, TwoLinksAreNoValueBindingButTheValueLinkStillReads) {
  CLiaisonCible* pcl = pclLiaison();
  signed char bEtat = 1;
  ASSERT_TRUE(pcl->vbSetLiaisonRubrique(&m_clObjetSource, L"", L"A\tValeur\r\nB\tTexte", bEtat, &m_clErreur));
  EXPECT_EQ(bEtat, 0);
  EXPECT_EQ(pcl->nGetNbLien(), 2);
  ASSERT_NE(pcl->pclGetLienValeur(), nullptr);
  CAny clValeur;
  ASSERT_TRUE(pcl->vbGetValeurSourceObjet(&m_clObjetSource, &clValeur, &m_clErreur, 0));
  EXPECT_EQ(nEntier(clValeur), 42);
  pcl->vSupprimeLiaison();
  pcl->vRelease();
}

TEST_F(CLiaisonTest, AWriteOnlySourceAndAReadOnlyTargetCopyNothing) {
  CLiaisonCible* pcl = pclLiaison();
  signed char bEtat = 0;
  ASSERT_TRUE(pcl->vbSetLiaisonRubrique(&m_clObjetSource, L"", L"Client.EcritureSeule\tLectureSeule", bEtat,
                                        &m_clErreur));
  EXPECT_FALSE(pcl->vbLectureSource());
  EXPECT_TRUE(pcl->vbEcritureSource());
  EXPECT_TRUE(pcl->vbSourceVersCibleObjet(&m_clObjetSource, nullptr, &m_clErreur, 0));
  EXPECT_EQ(m_pclCible->nLit(), 0);
  // The other way both sides qualify.
  m_pclCible->Ecrit(5);
  EXPECT_TRUE(pcl->vbCibleVersSourceObjet(&m_clObjetSource, nullptr, &m_clErreur, 0));
  EXPECT_EQ(m_pclSource->nLit(), 5);
  // Without a value link the value cannot be read.
  CAny clValeur;
  EXPECT_FALSE(pcl->vbGetValeurSourceObjet(&m_clObjetSource, &clValeur, &m_clErreur, 0));
  pcl->vSupprimeLiaison();
  pcl->vRelease();
}

TEST_F(CLiaisonTest, ATransferAfterRemovalEstablishesTheBindingAgain) {
  CLiaisonCible* pcl = pclLiaison();
  signed char bEtat = 0;
  ASSERT_TRUE(pcl->vbSetLiaisonRubrique(&m_clObjetSource, L"", L"Client\tValeur", bEtat, &m_clErreur));
  pcl->vSupprimeLiaison();
  EXPECT_FALSE(pcl->bEtablie());
  EXPECT_EQ(pcl->nGetNbLien(), 0);
  EXPECT_EQ(pcl->pclGetLienValeur(), nullptr);
  EXPECT_EQ(pcl->nGetCompteur(), 1);  // the links gave their references back
  ASSERT_TRUE(pcl->vbSourceVersCibleObjet(&m_clObjetSource, nullptr, &m_clErreur, 0));
  EXPECT_TRUE(pcl->bEtablie());
  EXPECT_EQ(pcl->nGetNbLien(), 1);
  EXPECT_EQ(m_pclCible->nLit(), 42);
  pcl->vSupprimeLiaison();
  pcl->vRelease();
}

TEST_F(CLiaisonTest, BadDescriptionsAndMissingSourcesLeaveTheTargetWithoutLinks) {
  CLiaisonCible* pcl = pclLiaison();
  signed char bEtat = 0;
  ASSERT_TRUE(pcl->vbSetLiaisonRubrique(&m_clObjetSource, L"", L"Client\tValeur", bEtat, &m_clErreur));
  // An element with no character: 3401 with the description and the root.
  EXPECT_FALSE(pcl->vbSetLiaisonRubrique(&m_clObjetSource, L"Fiche", L"Client..\tValeur", bEtat, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 3401u);
  const std::wstring sMessage = m_clErreur.pszGetUserMessage();
  EXPECT_NE(sMessage.find(L"Client..\tValeur"), std::wstring::npos);
  EXPECT_NE(sMessage.find(L"Fiche"), std::wstring::npos);
  EXPECT_EQ(pcl->nGetNbLien(), 0);
  EXPECT_FALSE(pcl->bEtablie());

  // A source found by name that does not exist: 3402 with its name.
  m_clErreur.RAZ();
  EXPECT_FALSE(pcl->vbSetLiaisonSource(L"Inconnue.Nom\tValeur", bEtat, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 3402u);
  EXPECT_NE(std::wstring(m_clErreur.pszGetUserMessage()).find(L"Inconnue"), std::wstring::npos);
  EXPECT_EQ(pcl->nGetNbLien(), 0);
  EXPECT_EQ(bEtat, 0);
  // A source object with no value object behind it.
  CObjetComposante clVide(nullptr);
  EXPECT_FALSE(pcl->vbSetLiaisonRubrique(&clVide, L"", L"Client\tValeur", bEtat, &m_clErreur));
  pcl->vRelease();
}

// The global factory of the machine makes the variable's binding source.
class CLiaisonVariableTest : public CLiaisonTest {
 protected:
  CLiaisonVariableTest() : m_piFabriqueAvant(CInformationDLL::ms_piGlobalFactory) {
    CInformationDLL::ms_piGlobalFactory = &m_env.m_clMain;
  }
  ~CLiaisonVariableTest() override { CInformationDLL::ms_piGlobalFactory = m_piFabriqueAvant; }
  IGlobalFactory* m_piFabriqueAvant;
};

TEST_F(CLiaisonVariableTest, AVariableFoundByNameIsBoundThroughItsBindingSourceUntilItEnds) {
  test::CProgrammeAsm p(".globale 1 Client I4\n PushInt 1\n Return");
  ASSERT_EQ(p.sErreur(), "");
  ASSERT_TRUE(p.bExecute(m_vm.pcl()));
  CGeneriqueObjet* pclVariable = m_vm->pclGetGestVar()->piGetVarNom(CNomStandardPile(L"client"));
  ASSERT_NE(pclVariable, nullptr);

  CLiaisonCible* pcl = pclLiaison();
  signed char bEtat = 0;
  ASSERT_TRUE(pcl->vbSetLiaisonSource(L"CLIENT\tValeur", bEtat, &m_clErreur)) << m_clErreur.pszGetUserMessage();
  EXPECT_EQ(bEtat, 1);
  CLiaisonSource* pclSource = pclVariable->vpclGetLiaisonSource(m_vm.pcl(), nullptr);
  ASSERT_NE(pclSource, nullptr);
  EXPECT_EQ(pclSource->pclGetObjetLiaison(), pclVariable);
  ASSERT_EQ(pclSource->nGetNbLien(), 1);
  EXPECT_EQ(pclSource->pclGetLien(0)->pclGetContrePartie(), pcl->pclGetLien(0));

  // The plain forms reach the variable through its binding source.
  m_pclCible->Ecrit(31);
  ASSERT_TRUE(pcl->vbCibleVersSource(&m_clErreur, 0));
  CAny clValeur;
  ASSERT_TRUE(pcl->vbGetValeurSource(&clValeur, &m_clErreur, 0));
  EXPECT_EQ(nEntier(clValeur), 31);
  m_pclCible->Ecrit(0);
  ASSERT_TRUE(pcl->vbSourceVersCible(&m_clErreur, 0));
  EXPECT_EQ(m_pclCible->nLit(), 31);

  // The variable ends its binding source: the target loses the paired link
  // and its value link, and the next transfer finds the variable again.
  static_cast<CVariable*>(pclVariable)->pclGetObjetSource()->SupprimeLiaison();
  EXPECT_EQ(pcl->nGetNbLien(), 0);
  EXPECT_EQ(pcl->pclGetLienValeur(), nullptr);
  EXPECT_FALSE(pcl->bEtablie());
  ASSERT_TRUE(pcl->vbGetValeurSource(&clValeur, &m_clErreur, 0));
  EXPECT_EQ(nEntier(clValeur), 31);
  EXPECT_EQ(pcl->nGetNbLien(), 1);

  pcl->vSupprimeLiaison();
  pcl->vRelease();
  pclVariable->vRelease();
}

}  // namespace
}  // namespace vj
