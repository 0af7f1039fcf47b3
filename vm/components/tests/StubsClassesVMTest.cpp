// The class stubs of the border and the API call description, reached
// through the machine's own class table.
#include "vm/components/StubsClassesVM.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "include/STKLFonction.h"
#include "tests/support/ComposanteDessin.h"
#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeDessin.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "include/CCtxInfo.h"
#include "vm/components/CClasseDINO.h"
#include "vm/components/CGestComposante.h"
#include "vm/components/TablesComposanteVM.h"
#include "vm/objects/CObjetAPI.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "include/IObjetCollection.h"
#include "util/any/CAny_Intern.h"
#include "vm/objects/CObjetCadre.h"
#include "vm/objects/CObjetDefinitionTypeKL.h"
#include "include/IObjetCollectionCle.h"
#include "vm/startup/CObjetTacheParallele.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/objects/CObjetDescriptionTacheParallele.h"

namespace vj {
namespace {

using Getter = int (*)(void*, CCtxInfo*, CXError*);
using Setter = void (*)(void*, void**, CCtxInfo*, CXError*);
using Constructeur = void* (*)(void**, CCtxInfo*, CXError*);

struct STRetour {
  unsigned int nCode;
  u64 n;
};
std::vector<STRetour> gtabRetour;
void Enregistre(CCtxInfo*, void* p, unsigned int nCode) {
  u64 n = 0;
  if (nCode == 8) n = *static_cast<u32*>(p);
  if (nCode == 14) n = reinterpret_cast<u64>(*static_cast<void**>(p));
  gtabRetour.push_back({nCode, n});
}

class ClassesVM : public ::testing::Test {
 protected:
  void SetUp() override {
    gtabRetour.clear();
    CStubsClassesVM::ms_pfnRetourMethode = &Enregistre;
  }
  void TearDown() override { CStubsClassesVM::ms_pfnRetourMethode = &CStubsClassesVM::s_RetourMachine; }
  static const STKLOClasse& Classe(int n) { return *CTablesComposanteVM::s_clGet().ptabClasse()[n]; }
  test::CFakeStrMemAlloc m_clAllocateur;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAllocateur};
};

TEST_F(ClassesVM, BorderThroughItsStubs) {
  // A project machine that makes the lines and corners through the drawing
  // component its main machine's shop serves.
  test::CEnvironnementVM env;
  test::CFabriqueDessin clFabrique;
  test::CComposanteDessin clComposante(&clFabrique);
  ASSERT_TRUE(clComposante.bCharge());
  test::CVMTenue vm(env.pclCreeProjet());
  CCtxInfo clCtx(vm.pcl());
  const STKLOClasse& st = Classe(0);
  const auto* ptabC = static_cast<const STKLSyntaxe*>(st.ptabConstructeur);
  auto* piObjet = static_cast<IObjetComposante*>(reinterpret_cast<Constructeur>(ptabC[0].pfnFonction)(nullptr, &clCtx, nullptr));
  ASSERT_NE(piObjet, nullptr);
  void* p = piObjet->vpGetObjetC();
  EXPECT_EQ(clFabrique.m_tabTraits.size(), 4u);
  // Bords: written directly, read back.
  i32 nBords = 5;
  void* tab[] = {&nBords};
  reinterpret_cast<Setter>(st.ptabPropriete[3].pfnSet)(p, tab, &clCtx, nullptr);
  reinterpret_cast<Getter>(st.ptabPropriete[3].pfnGet)(p, &clCtx, nullptr);
  u32 nCouleur = 0xABCDEF;
  void* tabC[] = {&nCouleur};
  reinterpret_cast<Setter>(st.ptabPropriete[0].pfnSet)(p, tabC, &clCtx, nullptr);
  EXPECT_EQ(clFabrique.m_tabTraits[3]->m_nCouleur, 0xABCDEFu);
  reinterpret_cast<Getter>(st.ptabPropriete[0].pfnGet)(p, &clCtx, nullptr);
  ASSERT_EQ(gtabRetour.size(), 2u);
  EXPECT_EQ(gtabRetour[0].nCode, 8u);
  EXPECT_EQ(gtabRetour[0].n, 5u);
  EXPECT_EQ(gtabRetour[1].n, 0xABCDEFu);
  // The line and corner properties are read-only values, read and written
  // through their objects.
  EXPECT_EQ(st.ptabPropriete[5].pfnSet, nullptr);
  for (int i = 0; i < 13; ++i) EXPECT_EQ(st.ptabPropriete[i].nOptions, i < 5 ? 0x02 : 0x0E) << i;
  reinterpret_cast<void (*)(void*, CCtxInfo*, CXError*)>(st.pfnRAZ)(p, &clCtx, nullptr);
  EXPECT_EQ(static_cast<CObjetCadre*>(p)->nBords(), 15);
  piObjet->vRelease();
}

TEST_F(ClassesVM, WritingNomDLLOfAnAPIDescriptionSetsAdresseZero) {
  const STKLOClasse& st = Classe(1);
  const auto* ptabC = static_cast<const STKLSyntaxe*>(st.ptabConstructeur);
  auto* piObjet = static_cast<IObjetComposante*>(reinterpret_cast<Constructeur>(ptabC[0].pfnFonction)(nullptr, nullptr, nullptr));
  ASSERT_NE(piObjet, nullptr);
  auto* pcl = static_cast<CObjetAPI*>(piObjet->vpGetObjetC());
  int nCible = 0;
  void* pAdresse = &nCible;
  void* tabA[] = {&pAdresse};
  reinterpret_cast<Setter>(st.ptabPropriete[4].pfnSet)(pcl, tabA, nullptr, nullptr);
  EXPECT_EQ(pcl->pGetAdresse(), &nCible);
  const wchar_t* pszDLL = L"libm.so";
  void* tabN[] = {&pszDLL};
  reinterpret_cast<Setter>(st.ptabPropriete[3].pfnSet)(pcl, tabN, nullptr, nullptr);
  EXPECT_STREQ(pcl->pszGetNomDLL(), L"libm.so");
  reinterpret_cast<Getter>(st.ptabPropriete[4].pfnGet)(pcl, nullptr, nullptr);
  ASSERT_EQ(gtabRetour.size(), 1u);
  EXPECT_EQ(gtabRetour[0].nCode, 14u);
  EXPECT_EQ(gtabRetour[0].n, 0u);
  // Numero passes no name, the number and address 0.
  i32 nNumero = 12;
  void* tabNum[] = {&nNumero};
  reinterpret_cast<Setter>(st.ptabPropriete[5].pfnSet)(pcl, tabNum, nullptr, nullptr);
  EXPECT_EQ(pcl->nGetNumero(), 12);
  EXPECT_EQ(pcl->pGetAdresse(), nullptr);
  pcl->Release();
}

// The parameter list through the accessor: a collection that makes new
// empty parameter descriptions, grows when read past its end and takes only
// parameter descriptions (known by the type the class was declared with).
TEST_F(ClassesVM, TheParameterListOfAnAPIDescriptionIsItsCollection) {
  // The classes are declared: their type stubs keep their types.
  using StubType = ITypeDescription** (*)(ITypeDescription*);
  CGestComposante::STTypeDescription stTypeAPI, stTypeParametre;
  ASSERT_EQ(reinterpret_cast<StubType>(Classe(1).pfnType)(&stTypeAPI), &CObjetAPI::ms_piType);
  ASSERT_EQ(reinterpret_cast<StubType>(Classe(2).pfnType)(&stTypeParametre), &CObjetAPIParametre::ms_piType);
  EXPECT_EQ(CObjetAPI::ms_piType, &stTypeAPI);
  EXPECT_EQ(CObjetAPIParametre::ms_piType, &stTypeParametre);

  const STKLOClasse& st = Classe(1);
  ASSERT_EQ(st.nNbAccesseur, 1u);
  const auto* ptabA = static_cast<const STKLOAccesseur*>(st.ptabAccesseur);
  CObjetAPI* pcl = CObjetAPI::s_pclCreeObjet();
  EXPECT_EQ(pcl->vpiGetTypeReel(), &stTypeAPI);
  using Accesseur = void* (*)(void*, CCtxInfo*, CXError*);
  // The accessor answers the list's object face (one reference), which
  // gives the collection (one more).
  CTableauAPIParametre& clListe = pcl->clGetParametres();
  auto* piFace = static_cast<IObjetBase*>(reinterpret_cast<Accesseur>(ptabA[0].pfnAccesseur)(pcl, nullptr, nullptr));
  ASSERT_EQ(piFace, static_cast<IObjetBase*>(&clListe));
  IObjetCollection* pi = piFace->vpiGetIObjetCollection();
  ASSERT_EQ(pi, static_cast<IObjetCollection*>(&clListe));
  piFace->vRelease();
  IObjetCollectionModifiable* piModifiable = pi->vpiGetIObjetCollectionModifiable();
  ASSERT_NE(piModifiable, nullptr);
  EXPECT_TRUE(clListe.vbElementAutoExtensible());
  int n = -1;
  EXPECT_EQ(clListe.veAjouteElementCollectionVide(&n), IObjetCollection::kVE_FAIT);
  EXPECT_EQ(n, 0);
  CObjetAPIParametre* pclParametre = CObjetAPIParametre::s_pclCreeObjet();
  pclParametre->SetTypeDirect(12);
  EXPECT_EQ(piModifiable->veInsereElementCollection(0, pclParametre), IObjetCollection::kVE_FAIT);
  EXPECT_EQ(pclParametre->nGetCompteur(), 2);
  pclParametre->Release();  // the list holds its own reference
  // Something other than a parameter description is refused, and so is
  // nothing; the index out still tells the count before the call.
  CObjetAPI* pclAutre = CObjetAPI::s_pclCreeObjet();
  EXPECT_EQ(piModifiable->veAjouteElementCollection(pclAutre, &n), IObjetCollection::kVE_ECHEC);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(piModifiable->veAjouteElementCollection(nullptr, &n), IObjetCollection::kVE_ECHEC);
  pclAutre->Release();
  ASSERT_EQ(clListe.nGetNbElement(), 2);
  EXPECT_EQ(clListe.pclGetElement(0)->clGetType().wGetType(), 12);
  EXPECT_EQ(clListe.pclGetElement(1)->clGetType().wGetType(), 0);
  EXPECT_EQ(piModifiable->veEchangeElementCollection(0, 1), IObjetCollection::kVE_FAIT);
  IObjetBase* piPremier = pi->vpiGetElementCollection(0);
  ASSERT_NE(piPremier, nullptr);
  EXPECT_EQ(dynamic_cast<CObjetAPIParametre*>(piPremier)->clGetType().wGetType(), 0);
  piPremier->vRelease();
  // Reading position 4 of a list of two makes the three missing entries.
  IObjetBase* piCinquieme = pi->vpiGetElementCollection(4);
  ASSERT_NE(piCinquieme, nullptr);
  piCinquieme->vRelease();
  EXPECT_EQ(pi->vnGetNbElementCollection(), 5);
  EXPECT_EQ(pi->vpiGetElementCollection(-1), nullptr);
  EXPECT_EQ(clListe.veInsereElementCollectionVide(1), IObjetCollection::kVE_FAIT);
  EXPECT_EQ(clListe.veInsereElementCollectionVide(7), IObjetCollection::kVE_ECHEC);
  EXPECT_EQ(piModifiable->veDeplaceElementCollection(2, 0), IObjetCollection::kVE_FAIT);
  EXPECT_EQ(clListe.pclGetElement(0)->clGetType().wGetType(), 12);
  EXPECT_EQ(piModifiable->veSupprimeElementCollection(0), IObjetCollection::kVE_FAIT);
  EXPECT_EQ(pi->vnGetNbElementCollection(), 5);
  EXPECT_EQ(piModifiable->veSupprimeToutElementCollection(), IObjetCollection::kVE_FAIT);
  EXPECT_EQ(pi->vnGetNbElementCollection(), 0);
  EXPECT_EQ(clListe.veAjouteElementCollectionVide(nullptr), IObjetCollection::kVE_FAIT);
  piModifiable->vRelease();
  // The description goes first: the collection the language holds stays
  // valid, empty.
  pcl->Release();
  EXPECT_EQ(pi->vnGetNbElementCollection(), 0);
  pi->vRelease();
  CObjetAPI::ms_piType = nullptr;
  CObjetAPIParametre::ms_piType = nullptr;
}

// A native function the description below calls by its address.
extern "C" int VJ_TestQuaranteDeux() { return 42; }

TEST_F(ClassesVM, AnAPIDescriptionCalledAsAFunctionMakesANativeCall) {
  const STKLOClasse& st = Classe(1);
  const auto* ptabF = static_cast<const STKLSyntaxe*>(st.stFoncteur.ptabSyntaxe);
  ASSERT_NE(ptabF, nullptr);
  ASSERT_NE(ptabF[0].pfnFonction, nullptr);
  using Foncteur = int (*)(void*, void**, CCtxInfo*, CXError*);
  auto pfn = reinterpret_cast<Foncteur>(ptabF[0].pfnFonction);
  CObjetAPI* pcl = new CObjetAPI(CObjetAPI::kOPTION_DEFAUT, L"libvjabsente.so", L"cos");
  CCtxInfo clCtx(nullptr);
  _CXErrorModule0 clErreur;
  // A library that is not there: the call fails (2802), the integer 0 is
  // handed back as a dynamic value.
  pfn(pcl, nullptr, &clCtx, &clErreur);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 2802u);
  ASSERT_EQ(gtabRetour.size(), 1u);
  EXPECT_EQ(gtabRetour[0].nCode, 31u);
  // By address, without arguments: the function's integer.
  pcl->SetAdresse(reinterpret_cast<void*>(&VJ_TestQuaranteDeux));
  clErreur.RAZ();
  CAny clResultat = pcl->Foncteur(&clCtx, &clErreur);
  EXPECT_EQ(clErreur.eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  int n = 0;
  clResultat.nGetINT(&n);
  EXPECT_EQ(n, 42);
  pcl->Release();
}

// A description that describes nothing: no name, false and 0 for what it
// would ask of the described element.
TEST_F(ClassesVM, DescriptionsOfNothingAnswerFalseAndZero) {
  struct STCas {
    int nClasse;
    std::vector<int> tabBooleen;  // property indexes of the boolean rows
    int nFamille;                 // property index of Famille
  };
  // Procedure: Herite, Global, Virtuel; Variable: Herite, Global, Masque;
  // Propriete: Herite, Lecture, Ecriture, Global, Virtuel.
  const STCas tabCas[] = {{3, {1, 3, 4}, 2}, {5, {2, 4, 6}, 3}, {6, {2, 4, 5, 6, 8}, 3}};
  for (const STCas& stCas : tabCas) {
    const STKLOClasse& st = Classe(stCas.nClasse);
    const auto* ptabC = static_cast<const STKLSyntaxe*>(st.ptabConstructeur);
    auto* piObjet =
        static_cast<IObjetComposante*>(reinterpret_cast<Constructeur>(ptabC[0].pfnFonction)(nullptr, nullptr, nullptr));
    ASSERT_NE(piObjet, nullptr) << stCas.nClasse;
    void* p = piObjet->vpGetObjetC();
    gtabRetour.clear();
    for (int i : stCas.tabBooleen) reinterpret_cast<Getter>(st.ptabPropriete[i].pfnGet)(p, nullptr, nullptr);
    reinterpret_cast<Getter>(st.ptabPropriete[stCas.nFamille].pfnGet)(p, nullptr, nullptr);
    ASSERT_EQ(gtabRetour.size(), stCas.tabBooleen.size() + 1) << stCas.nClasse;
    for (std::size_t i = 0; i < stCas.tabBooleen.size(); ++i) {
      EXPECT_EQ(gtabRetour[i].nCode, 1u) << stCas.nClasse;
      EXPECT_EQ(gtabRetour[i].n, 0u) << stCas.nClasse;
    }
    EXPECT_EQ(gtabRetour.back().nCode, 8u);
    EXPECT_EQ(gtabRetour.back().n, 0u);
    // The name: an empty shared string.
    gtabRetour.clear();
    reinterpret_cast<Getter>(st.ptabPropriete[0].pfnGet)(p, nullptr, nullptr);
    ASSERT_EQ(gtabRetour.size(), 1u);
    EXPECT_EQ(gtabRetour[0].nCode, 121u);
    piObjet->vRelease();
  }
}

TEST_F(ClassesVM, ATaskObjectWithoutTaskAndATaskDescription) {
  // The task object without a task: ID 0, neither ended nor cancelled.
  const STKLOClasse& stTache = Classe(8);
  ASSERT_EQ(stTache.nNbConstructeur, 5u);
  const auto* ptabC = static_cast<const STKLSyntaxe*>(stTache.ptabConstructeur);
  auto* piTache =
      static_cast<IObjetComposante*>(reinterpret_cast<Constructeur>(ptabC[0].pfnFonction)(nullptr, nullptr, nullptr));
  ASSERT_NE(piTache, nullptr);
  void* pTache = piTache->vpGetObjetC();
  for (int i : {2, 3, 4}) reinterpret_cast<Getter>(stTache.ptabPropriete[i].pfnGet)(pTache, nullptr, nullptr);
  ASSERT_EQ(gtabRetour.size(), 3u);
  EXPECT_EQ(gtabRetour[0].nCode, 1u);
  EXPECT_EQ(gtabRetour[0].n, 0u);
  EXPECT_EQ(gtabRetour[1].n, 0u);
  EXPECT_EQ(gtabRetour[2].nCode, 8u);
  EXPECT_EQ(gtabRetour[2].n, 0u);
  piTache->vRelease();
  // The description: its options read and written, its parameters' array
  // handed with a reference, writing it changes nothing.
  const STKLOClasse& st = Classe(11);
  const auto* ptabD = static_cast<const STKLSyntaxe*>(st.ptabConstructeur);
  auto* piDescription =
      static_cast<IObjetComposante*>(reinterpret_cast<Constructeur>(ptabD[0].pfnFonction)(nullptr, nullptr, nullptr));
  ASSERT_NE(piDescription, nullptr);
  auto* pcl = static_cast<CObjetDescriptionTacheParallele*>(piDescription->vpGetObjetC());
  i32 nOption = 3;
  void* tabO[] = {&nOption};
  reinterpret_cast<Setter>(st.ptabPropriete[2].pfnSet)(pcl, tabO, nullptr, nullptr);
  EXPECT_EQ(pcl->nGetOption(), 3);
  CObjetTableau* pclAvant = pcl->pclGetParametres();
  reinterpret_cast<Setter>(st.ptabPropriete[1].pfnSet)(pcl, tabO, nullptr, nullptr);
  EXPECT_EQ(pcl->pclGetParametres(), pclAvant);
  gtabRetour.clear();
  reinterpret_cast<Getter>(st.ptabPropriete[1].pfnGet)(pcl, nullptr, nullptr);
  ASSERT_EQ(gtabRetour.size(), 1u);
  EXPECT_EQ(gtabRetour[0].nCode, 112u);
  pclAvant->vRelease();  // the reference the getter handed over
  piDescription->vRelease();
}

// A type definition object that wraps no definition answers its four
// accessors (members, properties, methods, bases) with its own object face,
// a reference taken on itself for the caller; that face gives its own
// empty keyed collection.
TEST_F(ClassesVM, ADefinitionOfNothingIsItsOwnEmptyCollection) {
  using Accesseur = void* (*)(void*, CCtxInfo*, CXError*);
  int nTrouve = 0;
  for (int c = 0; c < CTablesComposanteVM::kNB_CLASSES; ++c) {
    const STKLOClasse& st = Classe(c);
    if (st.nNbAccesseur != 4 || st.nNbConstructeur == 0) continue;
    const auto* ptabC = static_cast<const STKLSyntaxe*>(st.ptabConstructeur);
    auto* piObjet =
        static_cast<IObjetComposante*>(reinterpret_cast<Constructeur>(ptabC[0].pfnFonction)(nullptr, nullptr, nullptr));
    ASSERT_NE(piObjet, nullptr) << c;
    auto* pclObjet = dynamic_cast<CObjetDefinitionTypeKL*>(piObjet);
    if (pclObjet != nullptr) {
      ++nTrouve;
      for (std::uint32_t i = 0; i < st.nNbAccesseur; ++i) {
        void* p =
            reinterpret_cast<Accesseur>(st.ptabAccesseur[i].pfnAccesseur)(piObjet->vpGetObjetC(), nullptr, nullptr);
        auto* piFace = static_cast<IObjetBase*>(p);
        ASSERT_EQ(piFace, static_cast<IObjetBase*>(static_cast<CObjetComposante*>(pclObjet))) << i;
        EXPECT_EQ(pclObjet->nGetCompteur(), 2) << i;
        IObjetCollectionCle* piCle = piFace->vpiGetIObjetCollectionCle();
        ASSERT_EQ(piCle, static_cast<IObjetCollectionCle*>(pclObjet)) << i;
        EXPECT_EQ(piCle->vnGetNbElementCollectionCle(nullptr, nullptr), 0) << i;
        EXPECT_EQ(pclObjet->nGetCompteur(), 3) << i;
        piCle->vRelease();
        piFace->vRelease();
        EXPECT_EQ(pclObjet->nGetCompteur(), 1) << i;
      }
    }
    piObjet->vRelease();
  }
  EXPECT_EQ(nTrouve, 1);
}

TEST_F(ClassesVM, EveryClassHasItsStubsAndNoGlobalObject) {
  for (int c = 0; c < CTablesComposanteVM::kNB_CLASSES; ++c) {
    const STKLOClasse& st = Classe(c);
    EXPECT_NE(st.pfnRAZ, nullptr) << c;
    EXPECT_NE(st.pfnCopie, nullptr) << c;
    const auto* ptabC = static_cast<const STKLSyntaxe*>(st.ptabConstructeur);
    for (std::uint32_t k = 0; k < st.nNbConstructeur; ++k) EXPECT_NE(ptabC[k].pfnFonction, nullptr) << c << " " << k;
    for (std::uint32_t i = 0; i < st.nNbPropriete; ++i) {
      EXPECT_TRUE(st.ptabPropriete[i].pfnGet != nullptr || st.ptabPropriete[i].pfnGetObjet != nullptr) << c << " " << i;
    }
    ASSERT_NE(st.pfnObjetGlobal, nullptr) << c;
    EXPECT_EQ(reinterpret_cast<CClasseDINOExec::PFN_ObjetGlobal>(st.pfnObjetGlobal)(nullptr, nullptr), nullptr) << c;
  }
}

}  // namespace
}  // namespace vj

#include "vm/objects/CObjetDefinitionType.h"

namespace vj {
namespace {

TEST(NomReflexion, NameCopiedIntoANewSharedStringOrEmpty) {
  test::CFakeStrMemAlloc clAllocateur;
  test::CInstalleStrMemAlloc clInstalle(&clAllocateur);
  EXPECT_STREQ(CObjetDefinitionType::s_strNomReflexion(L"Client").pszGet(), L"Client");
  EXPECT_EQ(CObjetDefinitionType::s_strNomReflexion(L"Client").nGetCompteur(), 1);
  EXPECT_STREQ(CObjetDefinitionType::s_strNomReflexion(nullptr).pszGet(), L"");
  EXPECT_STREQ(CObjetDefinitionType::s_strNomReflexion(L"").pszGet(), L"");
  clAllocateur.nAccordees = 0;  // the allocator refuses
  EXPECT_STREQ(CObjetDefinitionType::s_strNomReflexion(L"Client").pszGet(), L"");
}

}  // namespace
}  // namespace vj

#include "vm/objects/CObjetAny.h"

namespace vj {
namespace {

TEST_F(ClassesVM, VariantMemberCloneIsItsComponentFace) {
  const STKLOClasse& st = Classe(7);
  const auto* ptabC = static_cast<const STKLSyntaxe*>(st.ptabConstructeur);
  auto* piObjet = static_cast<IObjetComposante*>(reinterpret_cast<Constructeur>(ptabC[0].pfnFonction)(nullptr, nullptr, nullptr));
  ASSERT_NE(piObjet, nullptr);
  void* p = piObjet->vpGetObjetC();
  auto* piClone = static_cast<IObjetComposante*>(
      reinterpret_cast<void* (*)(void*, CCtxInfo*, CXError*)>(st.pfnClone)(p, nullptr, nullptr));
  ASSERT_NE(piClone, nullptr);
  EXPECT_NE(piClone->vpGetObjetC(), p);
  EXPECT_EQ(static_cast<IObjetComposante*>(static_cast<CObjetAny*>(piClone->vpGetObjetC())), piClone);
  // Occurrence of an empty variant: 0; Existe: true.
  reinterpret_cast<Getter>(st.ptabPropriete[4].pfnGet)(p, nullptr, nullptr);
  ASSERT_EQ(gtabRetour.size(), 1u);
  EXPECT_EQ(gtabRetour[0].nCode, 8u);
  EXPECT_EQ(gtabRetour[0].n, 0u);
  EXPECT_NE(st.ptabAccesseur[0].pfnAccesseur, nullptr);
  piClone->vRelease();
  piObjet->vRelease();
}

}  // namespace
}  // namespace vj

namespace vj {
namespace {

// The task value (class 10): its class keeps the type it is declared with;
// a value made without task reads state 0, not ended, not cancelled, serial
// number 0, and reading its returned value is error 2933 with nothing
// handed over.
TEST_F(ClassesVM, ATaskValueWithoutTaskThroughItsStubs) {
  using StubType = ITypeDescription** (*)(ITypeDescription*);
  CGestComposante::STTypeDescription stType;
  const STKLOClasse& st = Classe(8);
  ASSERT_EQ(reinterpret_cast<StubType>(st.pfnType)(&stType), &CObjetTacheParallele::ms_piType);
  EXPECT_EQ(CObjetTacheParallele::ms_piType, &stType);
  ASSERT_EQ(st.nNbPropriete, 6u);
  const auto* ptabC = static_cast<const STKLSyntaxe*>(st.ptabConstructeur);
  _CXErrorModule0 clErreur;
  CCtxInfo clCtx;
  auto* pi = static_cast<IObjetComposante*>(
      reinterpret_cast<Constructeur>(ptabC[0].pfnFonction)(nullptr, &clCtx, &clErreur));
  auto* pcl = dynamic_cast<CObjetTacheParallele*>(pi);
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pcl->vpiGetTypeReel(), &stType);
  // Etat, Terminee, Annulee, ID, EtatInterne.
  for (int i = 1; i < 6; ++i) reinterpret_cast<Getter>(st.ptabPropriete[i].pfnGet)(pcl, &clCtx, &clErreur);
  ASSERT_EQ(gtabRetour.size(), 5u);
  const unsigned int tabCode[] = {8, 1, 1, 8, 8};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(gtabRetour[i].nCode, tabCode[i]) << i;
    EXPECT_EQ(gtabRetour[i].n, 0u) << i;
  }
  EXPECT_EQ(clErreur.eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  reinterpret_cast<Getter>(st.ptabPropriete[0].pfnGet)(pcl, &clCtx, &clErreur);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), static_cast<u32>(ERR_VM_TACHE_VIDE));
  EXPECT_EQ(gtabRetour.size(), 5u);
  pcl->vReleaseContexte(&clCtx);
  CObjetTacheParallele::ms_piType = nullptr;
}

}  // namespace
}  // namespace vj
