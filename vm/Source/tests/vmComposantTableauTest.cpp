// What components reach of arrays and components through the machine: the
// array's own interface pushed and read back as a parameter, the arrays'
// face (size, copy), arrays expanded as the parameters of a format, the
// dynamic-array rule of parameter compatibility, typed slot conversions
// of arrays and instances, native objects' interfaces (by their class's
// interface entry and by their array interface), a window handle's control,
// and the components by number, by name and their elements.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "include/IInterfaceObjetBase.h"
#include "include/IObjetBase.h"
#include "include/IObjetTableau.h"
#include "include/STKLFonction.h"
#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeClasseDINO.h"
#include "tests/support/FakeClasses.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/IHMSansFenetre.h"
#include "tests/support/FakeValeursMachine.h"
#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"
#include "util/strings/CXYString.h"
#include "util/strings/STTabAny.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/classes/CKLClass.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/components/CClasseDINO.h"
#include "vm/Source/CEnumerationElementExterne.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CServicesValeurVM.h"
#include "vm/startup/CMainVM.h"
#include "vm/startup/CThread.h"
#include "vm/types/CTypeCommun.h"
#include "vm/variables/CInstanceClasse.h"
#include "vm/variables/CVariable.h"

namespace vj {
extern const _stMyModuleInfo gstMyModuleInfo0;
namespace {

using test::CVMTenue;

class ComposantTableau : public ::testing::Test {
 protected:
  void TearDown() override { m_vm->DepileVersNiveau(0); }
  // A new array of one dimension of 4-byte integers (one reference, the
  // test's).
  CObjetTableau* pclTableauEntiers(std::initializer_list<i32> tab) {
    auto* pcl = new CObjetTableau();
    pcl->vAddRef();
    _CXErrorModule0 e;
    EXPECT_TRUE(pcl->vbAlloue(8, static_cast<int>(tab.size()), m_vm.pcl(), &e));
    int i = 0;
    for (i32 n : tab) *reinterpret_cast<i32*>(pcl->pbyGetAdresseStructure(i++)) = n;
    return pcl;
  }
  CObjetTableau* pclTableauDeuxDimensions() {
    auto* pcl = new CObjetTableau();
    pcl->vAddRef();
    pcl->vSetType(8);
    const int anDim[2] = {2, 2};
    _CXErrorModule0 e;
    EXPECT_TRUE(pcl->bAllocDynamique(2, anDim, CObjetTableau::ARRAY_EXPLICITE, nullptr, 1, m_vm.pcl(), &e));
    return pcl;
  }
  // A description of a dynamic array: dimensions and element type (one
  // reference, the type's).
  CTypeCommun clDescription(int nNbDim, u16 wElement) {
    auto* pcl = new CObjetTableau();
    pcl->SetTypeElement(CTypeCommun(wElement));
    pcl->SetNbDim(nNbDim);
    for (int i = 0; i < nNbDim; ++i) pcl->SetDim(i, CKLCommunArray::kDIM_OUVERTE);
    CTypeCommun cl(CTypeCommun::kTYPE_TABLEAU_DYN);
    cl.SetTypeStructure(pcl);
    return cl;
  }
  // The array pushed as a dynamic-array slot that holds one reference.
  CSLevel* pclEmpileTableau(CObjetTableau* pcl) {
    EXPECT_TRUE(m_vm->bPushTableau(pcl, nullptr));
    return m_vm->pclGetNiveau(1);
  }
  test::CFakeStrMemAlloc m_clAllocateur;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAllocateur};
  test::CInstalleServicesValeur m_clServices{&gclServicesValeurVM};
  test::CEnvironnementVM m_env;
  CVMTenue m_vm{m_env.pclCreeProjet()};
};

// ---- The array's own interface ---------------------------------------------------------------

TEST_F(ComposantTableau, AnArrayPushedByItsInterfaceIsReadBackAsTheSameInterface) {
  CObjetTableau* pcl = pclTableauEntiers({4, 5, 6});
  IKLTableau* piFace = pcl;
  CSLevel* pclNiveau = pclEmpileTableau(pcl);
  EXPECT_EQ(pclNiveau->wGetTypeMasque(), CTypeCommun::kTYPE_TABLEAU_DYN);
  EXPECT_TRUE(pclNiveau->bProprietaire());
  EXPECT_EQ(pclNiveau->pGetPointeur(), pcl);
  EXPECT_EQ(pcl->nGetCompteur(), 2);  // the test's and the slot's
  IKLTableau* pi = nullptr;
  ASSERT_TRUE(m_vm->vbParametreGetIKLTableau(1, 1, pi, 0, nullptr, nullptr));
  EXPECT_EQ(pi, piFace);
  // A native parameter of type 112 receives the same interface.
  unsigned char* pby = m_vm->__pbPrepareParametre(112, pclNiveau);
  ASSERT_NE(pby, nullptr);
  EXPECT_EQ(*reinterpret_cast<IKLTableau**>(pby), piFace);
  // Parameter 2 of 1: false, the caller's error emptied; a slot of another
  // type gives none.
  _CXErrorModule0 e;
  e.SetUserError(&gstMyModuleInfo0, ERR_VM_INTERNE);
  EXPECT_FALSE(m_vm->vbParametreGetIKLTableau(2, 1, pi, 0, nullptr, &e));
  EXPECT_EQ(e.eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  ASSERT_TRUE(m_vm->bPushInt(3));
  pi = piFace;
  EXPECT_TRUE(m_vm->vbParametreGetIKLTableau(2, 2, pi, 0, nullptr, nullptr));
  EXPECT_EQ(pi, nullptr);
  // Purging the slots gives back the slot's reference.
  m_vm->DepileVersNiveau(0);
  EXPECT_EQ(pcl->nGetCompteur(), 1);
  pcl->vRelease(m_vm.pcl());
}

TEST_F(ComposantTableau, AnArrayReturnedByAComponentKeepsTheReferenceThatCameWithIt) {
  CObjetTableau* pcl = pclTableauEntiers({9});
  pcl->vAddRef();  // the reference handed over with the result
  ASSERT_NE(m_vm->pclEmpileNiveau(), nullptr);  // the return slot
  ASSERT_TRUE(m_vm->bPushInt(1));               // the call's one parameter
  m_vm->RetourFonctionComposante(1, static_cast<IKLTableau*>(pcl), 112);
  CSLevel* pclRetour = m_vm->pclGetNiveau(2);
  EXPECT_EQ(pclRetour->wGetTypeMasque(), CTypeCommun::kTYPE_TABLEAU_DYN);
  EXPECT_EQ(pclRetour->pGetPointeur(), pcl);
  EXPECT_EQ(pcl->nGetCompteur(), 2);
  m_vm->DepileVersNiveau(0);
  EXPECT_EQ(pcl->nGetCompteur(), 1);
  pcl->vRelease(m_vm.pcl());
}

TEST_F(ComposantTableau, ANullArrayIsPushedAsAnEmptyDynamicArray) {
  CSLevel* pclNiveau = pclEmpileTableau(nullptr);
  EXPECT_EQ(pclNiveau->wGetTypeMasque(), CTypeCommun::kTYPE_TABLEAU_DYN);
  EXPECT_EQ(pclNiveau->pGetPointeur(), nullptr);
  IKLTableau* pi = reinterpret_cast<IKLTableau*>(1);
  EXPECT_TRUE(m_vm->vbParametreGetIKLTableau(1, 1, pi, 0, nullptr, nullptr));
  EXPECT_EQ(pi, nullptr);
  unsigned char* pby = m_vm->__pbPrepareParametre(112, pclNiveau);
  ASSERT_NE(pby, nullptr);
  EXPECT_EQ(*reinterpret_cast<IKLTableau**>(pby), nullptr);
}

TEST_F(ComposantTableau, TheArraysFaceSizesAndCopiesElements) {
  CObjetTableau* pclSource = pclTableauEntiers({7, 8});
  auto* pclCible = new CObjetTableau();
  pclCible->vAddRef();
  _CXErrorModule0 e;
  ASSERT_TRUE(static_cast<IKLTableau*>(pclCible)->vbCopie(pclSource, m_vm.pcl(), &e));
  EXPECT_EQ(pclCible->nGetNbDim(), 1);
  EXPECT_EQ(pclCible->nGetDim(0), 2);
  EXPECT_EQ(pclCible->clGetTypeElement().wGetType(), 8);
  EXPECT_EQ(*reinterpret_cast<i32*>(pclCible->pbyGetAdresseStructure(1)), 8);
  // Sizing again ends what it held.
  ASSERT_TRUE(static_cast<IKLTableau*>(pclCible)->vbAlloue(16, 3, m_vm.pcl(), &e));
  EXPECT_EQ(pclCible->nGetDim(0), 3);
  EXPECT_EQ(pclCible->clGetTypeElement().wGetType(), 16);
  EXPECT_FALSE(static_cast<IKLTableau*>(pclCible)->vbAlloue(16, -1, m_vm.pcl(), &e));
  EXPECT_EQ(e.nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_DIMENSION_NEGATIVE));
  // An interface that is not an array of the machine.
  e.RAZ();
  EXPECT_FALSE(static_cast<IKLTableau*>(pclCible)->vbCopie(nullptr, m_vm.pcl(), &e));
  EXPECT_EQ(e.nGetUserErrorCode(), CObjetTableau::kERREUR_PAS_TABLEAU);
  pclCible->vRelease(m_vm.pcl());
  pclSource->vRelease(m_vm.pcl());
}

// ---- Arrays as the parameters of a format --------------------------------------------------------

TEST_F(ComposantTableau, AOneDimensionArrayGivesItsElementsToTheFormat) {
  CObjetTableau* pcl = pclTableauEntiers({1, 2, 3});
  pclEmpileTableau(pcl);
  CXYString<wchar_t> cl;
  ASSERT_TRUE(m_vm->vbParametreConstruitChaineW(1, 1, cl, L"%1-%2-%3|%4", nullptr));
  EXPECT_STREQ(cl.pszGet(), L"1-2-3|");
  CXYString<char> clA;
  ASSERT_TRUE(m_vm->vbParametreConstruitChaineA(1, 1, clA, "%3%1", nullptr));
  EXPECT_STREQ(clA.pszGet(), "31");
  m_vm->DepileVersNiveau(0);
  pcl->vRelease(m_vm.pcl());
}

TEST_F(ComposantTableau, ArraysArePreparedAsStringsOfTheTypeAndSeveralDimensionsAreNot) {
  // A list of values.
  CAny tab[2] = {test::AnyEntier(8, 12), test::AnyTexte(CXYString<wchar_t>(L"b"))};
  void** tabAdresse = nullptr;
  void* pBloc = nullptr;
  int nNb = -1;
  _CXErrorModule0 e;
  ASSERT_TRUE(m_vm->__bPrepareParametreTableau(STTabAny{tab, 2}, 19, tabAdresse, pBloc, nNb, &e));
  ASSERT_EQ(nNb, 2);
  EXPECT_STREQ(*static_cast<const char* const*>(tabAdresse[0]), "12");
  EXPECT_STREQ(*static_cast<const char* const*>(tabAdresse[1]), "b");
  EXPECT_EQ(*static_cast<i32*>(pBloc), 2);  // the block's count
  m_vm->__LibereParametreTableau(19, tabAdresse, pBloc);
  EXPECT_EQ(tabAdresse, nullptr);
  EXPECT_EQ(pBloc, nullptr);
  // An array object of one dimension.
  CObjetTableau* pcl = pclTableauEntiers({5, 6});
  ASSERT_TRUE(m_vm->__bPrepareParametreTableau_USC(pcl, pcl->pbyGetStockage(), 16, tabAdresse, pBloc, nNb, &e));
  ASSERT_EQ(nNb, 2);
  EXPECT_STREQ(*static_cast<const wchar_t* const*>(tabAdresse[1]), L"6");
  m_vm->__LibereParametreTableau(16, tabAdresse, pBloc);
  pcl->vRelease(m_vm.pcl());
  // Two dimensions: nothing prepared, success.
  CObjetTableau* pcl2 = pclTableauDeuxDimensions();
  ASSERT_TRUE(m_vm->__bPrepareParametreTableau_USC(pcl2, pcl2->pbyGetStockage(), 16, tabAdresse, pBloc, nNb, &e));
  EXPECT_EQ(tabAdresse, nullptr);
  EXPECT_EQ(pBloc, nullptr);
  EXPECT_EQ(nNb, 0);
  pcl2->vRelease(m_vm.pcl());
}

// ---- The dynamic-array rule of parameter compatibility ---------------------------------------------

TEST_F(ComposantTableau, ADynamicArrayParameterTakesArraysOfItsDimensionsAndByReferenceItsElementType) {
  CObjetTableau* pclUne = pclTableauEntiers({1});
  CObjetTableau* pclDeux = pclTableauDeuxDimensions();
  CDescVariable stDesc;
  stDesc.m_wType = CTypeCommun::kTYPE_TABLEAU_DYN;
  stDesc.m_clType = clDescription(1, 12);  // one dimension of reals
  int nDistance = -1;
  CSLevel* pcl = pclEmpileTableau(pclUne);
  // By value: the dimensions decide.
  EXPECT_EQ(m_vm->__eTypeCompatible(&stDesc, pcl, nDistance), 2);
  EXPECT_EQ(nDistance, 0);
  // By reference: the element type too.
  stDesc.m_dwFlags = CDescVariable::kFLAG_REFERENCE;
  EXPECT_EQ(m_vm->__eTypeCompatible(&stDesc, pcl, nDistance), 0);
  stDesc.m_clType = clDescription(1, 8);
  EXPECT_EQ(m_vm->__eTypeCompatible(&stDesc, pcl, nDistance), 2);
  // Another number of dimensions: incompatible.
  CSLevel* pcl2 = pclEmpileTableau(pclDeux);
  EXPECT_EQ(m_vm->__eTypeCompatible(&stDesc, pcl2, nDistance), 0);
  // A list of values always fits, an integer never.
  CAny tab[1];
  CSLevel* pclListe = m_vm->pclEmpileNiveau();
  pclListe->SetTypeSimple(CSLevel::kTYPE_TABLEAU_ANY, false);
  pclListe->SetPointeur(tab);
  pclListe->Ecrit<i32>(1, CSLevel::kOFFSET_MOT1);
  EXPECT_EQ(m_vm->__eTypeCompatible(&stDesc, pclListe, nDistance), 2);
  ASSERT_TRUE(m_vm->bPushInt(1));
  EXPECT_EQ(m_vm->__eTypeCompatible(&stDesc, m_vm->pclGetNiveau(1), nDistance), 0);
  // A declaration without description takes only lists.
  stDesc.m_clType = CTypeCommun(CTypeCommun::kTYPE_TABLEAU_DYN);
  EXPECT_EQ(m_vm->__eTypeCompatible(&stDesc, pcl, nDistance), 0);
  EXPECT_EQ(m_vm->__eTypeCompatible(&stDesc, pclListe, nDistance), 2);
  pclListe->__Vide();
  m_vm->DepileVersNiveau(0);
  pclUne->vRelease(m_vm.pcl());
  pclDeux->vRelease(m_vm.pcl());
}

// ---- Typed slot conversions of arrays and instances ------------------------------------------------

TEST_F(ComposantTableau, ADynamicArrayIsCopiedIntoATypedSlotOnlyWhenItMatchesTheDescription) {
  CObjetTableau* pcl = pclTableauEntiers({1, 2});
  CSLevel* pclSource = pclEmpileTableau(pcl);
  CSLevel clCible;
  _CXErrorModule0 e;
  EXPECT_FALSE(CVM::s_bConvertirNiveauPile(pclSource, &clCible, clDescription(2, 8), 0, nullptr, m_vm.pcl(), &e));
  EXPECT_EQ(e.nGetUserErrorCode(), 2338u);  // the dimension count
  e.RAZ();
  ASSERT_TRUE(CVM::s_bConvertirNiveauPile(pclSource, &clCible, clDescription(1, 8), 0, nullptr, m_vm.pcl(), &e));
  EXPECT_EQ(clCible.pGetPointeur(), pcl);
  clCible.Purge(m_vm.pcl());
  m_vm->DepileVersNiveau(0);
  pcl->vRelease(m_vm.pcl());
}

TEST_F(ComposantTableau, AnInstanceIsCastToAClassOfItsHierarchyOrRefused) {
  auto* pclB = new test::CClasseDeuxMembres(L"B");
  auto* pclC = new test::CClasseDeuxMembres(L"C", pclB);
  auto* pclX = new test::CClasseDeuxMembres(L"X");
  for (auto* p : {pclB, pclC, pclX}) p->AddRef();
  CInstanceClasse* pclInstance = m_vm->pclAlloueInstanceClasse(pclC);
  // The cast itself.
  CInstanceClasse* pclResultat = nullptr;
  CKLManipClass* pclManip = nullptr;
  ASSERT_TRUE(CKLClass::s_bCaste(pclInstance, pclC->pclGetManipulateur(), pclB, pclResultat, pclManip));
  EXPECT_EQ(pclResultat, pclInstance);
  // The node of B in the tree of C's instances.
  CKLManipClass* pclNoeudB = pclC->pclGetManipulateur()->pclGetManipClasseBase(pclB);
  ASSERT_NE(pclNoeudB, nullptr);
  EXPECT_NE(pclNoeudB, pclC->pclGetManipulateur());
  EXPECT_EQ(pclManip, pclNoeudB);
  EXPECT_FALSE(CKLClass::s_bCaste(pclInstance, pclC->pclGetManipulateur(), pclX, pclResultat, pclManip));
  EXPECT_EQ(pclResultat, nullptr);
  // Through a typed slot conversion.
  CSLevel* pclSource = m_vm->pclEmpileNiveau();
  pclSource->EmpileObjetUtilisateur(pclInstance, nullptr);
  CTypeCommun clB(37);
  clB.SetTypeStructure(pclB);
  CSLevel clCible;
  _CXErrorModule0 e;
  ASSERT_TRUE(CVM::s_bConvertirNiveauPile(pclSource, &clCible, clB, 0, nullptr, m_vm.pcl(), &e));
  EXPECT_EQ(clCible.pGetPointeur(), pclInstance);
  EXPECT_EQ(clCible.Lit<CKLManipClass*>(CSLevel::kOFFSET_MOT1), pclNoeudB);
  clCible.Purge(m_vm.pcl());
  CTypeCommun clX(37);
  clX.SetTypeStructure(pclX);
  EXPECT_FALSE(CVM::s_bConvertirNiveauPile(pclSource, &clCible, clX, 0, nullptr, m_vm.pcl(), &e));
  EXPECT_EQ(e.nGetUserErrorCode(), 1021u);
  m_vm->DepileVersNiveau(0);
  CKLClass::s_bLibereInstance(pclInstance, 0, m_vm.pcl());
  clB.Init();
  clX.Init();
  for (auto* p : {pclX, pclC, pclB}) p->Release();
}

// ---- Interfaces of native objects ---------------------------------------------------------------

// An interface that counts its references.
class CInterfaceCompte final : public IInterfaceObjetBase {
 public:
  int vAddRef() override { return ++m_nRef; }
  int vRelease() override { return --m_nRef; }
  int m_nRef = 0;
};
CInterfaceCompte gclInterface7;
void* gpNatifVu = nullptr;
IInterfaceObjetBase* AccesseurInterface7(void* pNatif) {
  gpNatifVu = pNatif;
  return &gclInterface7;
}

// A native object whose native data is known.
class CObjetNatif final : public CObjetDINO {
 public:
  explicit CObjetNatif(CClasseDINOExec* pcl) : m_pclClasse(pcl) {}
  void vAddRef() override {}
  void vRelease() override {}
  unsigned short vwGetFullType(CVM*) override { return 111; }
  CClasseDINOExec* vpclGetClasseDINO() override { return m_pclClasse; }
  IObjetComposante* vpiGetObjetComposante() override { return m_piComposante; }
  int veVerifieValidite(CXError*) override { return kOBJET_VALIDE; }
  bool vbSerialisationSpecifique(int) override { return false; }
  void* vpGetAdresseNative() override { return &m_nDonnees; }
  bool vbEmpilePropriete(const STElementDINO&, CSLevel*, CVM*, CXError*) override { return false; }
  bool vbAffectePropriete(const STElementDINO&, CSLevel*, CVM*, CXError*) override { return false; }
  CGeneriqueObjet* vpclGetSousElementAccesseur(const STElementDINO&, CIndiceSubElem&, CVM*, CXError*) override {
    return nullptr;
  }
  CGeneriqueObjet* vpclGetAttribut(const CNomStandard&, CVM*, CXError*) override { return nullptr; }
  IObjetBase* vpiGetAccesseurIndice(int, CVM*, CXError*) override { return nullptr; }
  bool vbDumpMemoire(const wchar_t*, IDumpMemoire&, void*&, CVM*, CXError*) override { return false; }
  CClasseDINOExec* m_pclClasse;
  IObjetComposante* m_piComposante = nullptr;
  int m_nDonnees = 0;
};

const STKLOInterface gtabInterface[] = {{7, 0, &AccesseurInterface7}, {9, 0, nullptr}};

TEST_F(ComposantTableau, ANativeObjectGivesTheInterfaceItsClassDeclaresThroughTheEntrysAccessor) {
  STKLOClasse st{};
  st.pszNom[0] = "Outil";
  st.pszNom[1] = "Tool";
  st.pszTypeID = "+:013:9:TST:Outil";
  st.nNbInterface = 2;
  st.ptabInterface = gtabInterface;
  CClasseDINOExec clClasse(L"+:013:9:TST:Outil");
  clClasse.SetDescriptionClasse(&st, true);
  CObjetNatif clObjet(&clClasse);
  auto Empile = [&]() {
    CSLevel* pcl = m_vm->pclEmpileNiveau();
    pcl->SetTypeSimple(111, false);
    pcl->SetPointeur(&clObjet);
    return pcl;
  };
  CSLevel* pcl = Empile();
  EXPECT_EQ(m_vm->eConvStackLevel(pcl, CTypeCommun(124, 7), (7u << 16) | 124u, 0, nullptr), 1);
  EXPECT_EQ(pcl->wGetTypeMasque(), 124);
  EXPECT_TRUE(pcl->bProprietaire());
  EXPECT_EQ(pcl->pGetPointeur(), static_cast<IInterfaceObjetBase*>(&gclInterface7));
  EXPECT_EQ(gpNatifVu, &clObjet.m_nDonnees);
  EXPECT_EQ(gclInterface7.m_nRef, 1);  // the slot's
  // A declared interface without accessor, and an undeclared one: 128.
  for (unsigned int n : {9u, 11u}) {
    CSLevel* pclAutre = Empile();
    EXPECT_EQ(m_vm->eConvStackLevel(pclAutre, CTypeCommun(124, n), (n << 16) | 124u, 0, nullptr), 2);
    EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), 1021u);
    EXPECT_NE(std::wstring(m_vm->pclGetErreur()->pszGetDebugMessage()).find(L"UEL = 128"), std::wstring::npos);
    m_vm->pclGetErreur()->RAZ();
    m_vm->DepileVersNiveau(m_vm->nGetNbNiveaux() - 1);
  }
  m_vm->DepileVersNiveau(0);
  EXPECT_EQ(gclInterface7.m_nRef, 0);
}

TEST_F(ComposantTableau, ANativeObjectOfAnotherClassIsRefusedWithDetail127) {
  STKLOClasse st{};
  st.pszNom[0] = "Autre";
  st.pszNom[1] = "Other";
  st.pszTypeID = "+:013:8:TST:Autre";
  CClasseDINOExec clClasse(L"+:013:8:TST:Autre");
  clClasse.SetDescriptionClasse(&st, true);
  CObjetNatif clObjet(nullptr);
  CSLevel* pcl = m_vm->pclEmpileNiveau();
  pcl->SetTypeSimple(111, false);
  pcl->SetPointeur(&clObjet);
  CTypeCommun clCible(111);
  clCible.SetTypeStructure(&clClasse);
  EXPECT_EQ(m_vm->eConvStackLevel(pcl, clCible, 111, 0, nullptr), 2);
  EXPECT_NE(std::wstring(m_vm->pclGetErreur()->pszGetDebugMessage()).find(L"UEL = 127"), std::wstring::npos);
  m_vm->pclGetErreur()->RAZ();
  // The same (classless) descriptor: accepted as it is.
  EXPECT_EQ(m_vm->eConvStackLevel(pcl, CTypeCommun(111), 111, 0, nullptr), 1);
  clCible.__Oublie();
  m_vm->DepileVersNiveau(0);
}

// A component's array interface that answers slots 11 and 12.
class CTableauComposante final : public IObjetTableau {
 public:
  int vAddRef() override { return ++m_nRef; }
  int vRelease() override { return --m_nRef; }
  int vnGetNbLigneTableau() override { return 0; }
  int vnGetNbColonneTableau() override { return 0; }
  IObjetBase* vpiGetElementTableau(int, int) override { return nullptr; }
  bool vbColonneAutoExtensible() override { return m_bColonne; }
  void* vpiGetIObjetTableauModifiable() override { return m_pModifiable; }
  int m_nRef = 0;
  bool m_bColonne = true;
  void* m_pModifiable = nullptr;
};
class CBaseComposante final : public IObjetBase {
 public:
  int vAddRef() override { return ++m_nRef; }
  int vRelease() override { return --m_nRef; }
  IObjetTableau* vpiGetIObjetTableau() override {
    if (m_piTableau != nullptr) m_piTableau->vAddRef();
    return m_piTableau;
  }
  int m_nRef = 0;
  IObjetTableau* m_piTableau = nullptr;
};
class CComposanteAvecBase final : public IObjetComposante {
 public:
  int vAddRef() override { return 1; }
  int vRelease() override { return 1; }
  IObjetBase* vpiGetObjetBase() override {
    m_pclBase->vAddRef();
    return m_pclBase;
  }
  void* vpGetObjetC() override { return nullptr; }
  ITypeDescription* vpiGetTypeReel() override { return nullptr; }
  IKLObjetComposante* vpiGetKLObjetComposante() override { return nullptr; }
  void vSetKLObjetComposante(IKLObjetComposante*) override {}
  IObjetComposante* vpiGetObjetSynchronisation() override { return this; }
  void vNotifieLiberationExplicite() override {}
  bool vbGetObjetC(void*&, ITypeDescription*, int, CXError*) override { return false; }
  void* vpGetSafeObjetC(ITypeDescription*) override { return nullptr; }
  bool vbEgaliteObjet(IObjetComposante* pi) override { return pi == this; }
  int veDumpMemoire(const wchar_t*, IDumpMemoire*, void*&) override { return 0; }
  void* vpGetInterfaceC() override { return nullptr; }
  void vCopie(CCtxInfo*, CXError*, IObjetComposante*) override {}
  void vNotifieErreurInstance(IVM*, CXError*, int) override {}
  void vNotifieInstanceOrpheline() override {}
  CBaseComposante* m_pclBase = nullptr;
};

TEST_F(ComposantTableau, TheArrayInterfaceOfANativeObjectGivesTheValuesOfTypes0x20084And0x30084) {
  CTableauComposante clTableau;
  int nModifiable = 0;
  clTableau.m_pModifiable = &nModifiable;
  CBaseComposante clBase;
  clBase.m_piTableau = &clTableau;
  CComposanteAvecBase clComposante;
  clComposante.m_pclBase = &clBase;
  CObjetNatif clObjet(nullptr);
  clObjet.m_piComposante = &clComposante;
  auto Convertit = [&](unsigned int nNatif) {
    CSLevel* pcl = m_vm->pclEmpileNiveau();
    pcl->SetTypeSimple(111, false);
    pcl->SetPointeur(&clObjet);
    const int e = m_vm->eConvStackLevel(pcl, CTypeCommun(132), nNatif, 0, nullptr);
    return std::make_pair(e, pcl);
  };
  auto [e1, pcl1] = Convertit(0x20084);
  EXPECT_EQ(e1, 1);
  EXPECT_EQ(pcl1->Lit<std::uintptr_t>(CSLevel::kOFFSET_MOT1), 1u);
  auto [e2, pcl2] = Convertit(0x30084);
  EXPECT_EQ(e2, 1);
  EXPECT_EQ(pcl2->Lit<void*>(CSLevel::kOFFSET_MOT1), &nModifiable);
  EXPECT_EQ(*reinterpret_cast<void**>(m_vm->__pbPrepareParametre(0x30084, pcl2)), &nModifiable);
  // Every interface given back.
  EXPECT_EQ(clTableau.m_nRef, 0);
  EXPECT_EQ(clBase.m_nRef, 0);
  // A zero value, or no array interface: not handled here.
  clTableau.m_bColonne = false;
  EXPECT_NE(Convertit(0x20084).first, 1);
  clBase.m_piTableau = nullptr;
  EXPECT_NE(Convertit(0x30084).first, 1);
  m_vm->DepileVersNiveau(0);
}

// A parameter declared as a base object (type 133) receives the component
// object's base interface, lent as the native object is: however often it
// is prepared, the interface's count ends where it began.
TEST_F(ComposantTableau, ABaseObjectParameterIsLentLikeTheNativeObject) {
  CBaseComposante clBase;
  CComposanteAvecBase clComposante;
  clComposante.m_pclBase = &clBase;
  CObjetNatif clObjet(nullptr);
  clObjet.m_piComposante = &clComposante;
  CSLevel* pcl = m_vm->pclEmpileNiveau();
  pcl->SetTypeSimple(111, false);
  pcl->SetPointeur(&clObjet);
  for (int i = 0; i < 3; ++i) {
    unsigned char* pby = m_vm->__pbPrepareParametre(133, pcl);
    ASSERT_NE(pby, nullptr) << i;
    EXPECT_EQ(*reinterpret_cast<IObjetBase**>(pby), static_cast<IObjetBase*>(&clBase)) << i;
  }
  EXPECT_EQ(clBase.m_nRef, 0);
  m_vm->DepileVersNiveau(0);
}

// ---- A string variable by reference -----------------------------------------------------------------

TEST_F(ComposantTableau, AStringVariableGivesItsInterfaceAndForAWideOneTheAddressOfItsStorage) {
  for (const u16 w : {u16{16}, u16{19}}) {
    void* pChaine = nullptr;  // an empty shared string
    CVariable* pclVariable = CVariable::s_pclCreeVarTemp(CTypeCommun(w), &pChaine, nullptr, nullptr, 0);
    unsigned char* pbyStockage = nullptr;
    ASSERT_TRUE(pclVariable->vbGetAdresse(pbyStockage, m_vm.pcl(), nullptr));
    CSLevel* pcl = m_vm->pclEmpileNiveau();
    pcl->SetTypeSimple(CSLevel::kTYPE_OBJET, true);
    pcl->SetPointeur(static_cast<CGeneriqueObjet*>(pclVariable));  // the slot's reference
    ASSERT_EQ(m_vm->eConvStackLevel(pcl, CTypeCommun(89), 89, 0, nullptr), 1) << w;
    EXPECT_EQ(pcl->wGetTypeMasque(), 89);
    EXPECT_TRUE(pcl->bProprietaire());
    EXPECT_NE(pcl->pGetPointeur(), nullptr);  // the variable interface
    EXPECT_EQ(pcl->Lit<void*>(CSLevel::kOFFSET_MOT1), w == 16 ? static_cast<void*>(pbyStockage) : nullptr) << w;
    m_vm->DepileVersNiveau(0);
  }
}

// ---- A window handle's control ---------------------------------------------------------------------

TEST_F(ComposantTableau, AWindowHandleGivesItsControlAndZeroANullInteger) {
  test::CComposanteIHM clIHM;
  test::CFenetreIHM* pclFenetre = clIHM.pclNouvelleFenetre(L"FEN");
  const int nRefAvant = pclFenetre->nGetRef();
  CSLevel* pcl = m_vm->pclEmpileNiveau();
  pcl->SetTypeSimple(8, false);
  pcl->Ecrit<i32>(static_cast<i32>(pclFenetre->m_nHandle));
  ASSERT_EQ(m_vm->eConvStackLevel(pcl, CTypeCommun(123), 123, 0, nullptr), 1);
  EXPECT_EQ(pcl->wGetTypeMasque(), 57);
  EXPECT_TRUE(pcl->bProprietaire());
  EXPECT_EQ(pcl->pGetPointeur(), pclFenetre->pi());
  EXPECT_EQ(pclFenetre->nGetRef(), nRefAvant + 1);  // the slot's; the lookup's given back
  // Handle 0: a null integer.
  CSLevel* pclZero = m_vm->pclEmpileNiveau();
  pclZero->SetTypeSimple(8, false);
  ASSERT_EQ(m_vm->eConvStackLevel(pclZero, CTypeCommun(123), 123, 0, nullptr), 1);
  EXPECT_EQ(pclZero->wGetType(), 8 | CTypeCommun::kFLAG_NULL);
  m_vm->DepileVersNiveau(0);
  EXPECT_EQ(pclFenetre->nGetRef(), nRefAvant);
}

// ---- Components by number and by name, their elements -------------------------------------------------

class CThreadComposante final : public CThread {
 public:
  IKLLibrary* vpiGetComposante(int nComposante, CXError*) override {
    m_nDemande = nComposante;
    return reinterpret_cast<IKLLibrary*>(&m_nDemande);
  }
  int m_nDemande = -1;
};

TEST_F(ComposantTableau, AComponentByNumberComesThroughTheMachinesThread) {
  CThreadComposante clThread;
  CThread* pclAvant = m_vm->pclGetThread();
  m_vm->SetThread(&clThread);
  EXPECT_EQ(m_vm->piGetComposante(7, nullptr), reinterpret_cast<IKLLibrary*>(&clThread.m_nDemande));
  EXPECT_EQ(clThread.m_nDemande, 7);
  m_vm->SetThread(pclAvant);
  // The test's main machine loads nothing: the thread's user reports it.
  _CXErrorModule0 e;
  EXPECT_EQ(m_vm->piGetComposante(7, &e), nullptr);
  EXPECT_EQ(e.nGetUserErrorCode(), 3005u);
  EXPECT_EQ(m_vm->piGetComposante_OBSOLETE(7), nullptr);
  // No external thread of that kind: none.
  EXPECT_EQ(m_vm->piGetComposanteThread(static_cast<eCTE>(3), 7, nullptr), nullptr);
  EXPECT_EQ(m_vm->piGetComposantNom(L"INCONNU"), nullptr);
}

TEST_F(ComposantTableau, AComponentThatIsNotFoundFillsTheRecordsErrorAndLeavesItsValuesEmpty) {
  _CXErrorModule0 e;
  IVM::STChargeComposant st;
  st.pszNom = L"INCONNU";
  st.pclErreur = &e;
  st.pCode = &st;
  EXPECT_FALSE(m_vm->vbChargeComposant(st));
  EXPECT_EQ(e.nGetUserErrorCode(), 3103u);
  EXPECT_EQ(st.pCode, nullptr);
  EXPECT_EQ(st.pVJLPrincipale, nullptr);
}

// A project whose walk gives two windows (kind 2) and a report (kind 8).
class CProjetElements final : public test::CFakeContexteExecution {
 public:
  void vParcourtElementContexte(CEnumerationElementContexte& e, int nType, bool) override {
    m_tabGenres.push_back(nType);
    if (nType == 2) {
      e.vEnumereElement(L"FEN1", 2, 1);
      e.vEnumereElement(L"FEN2", 2, 1);
    } else if (nType == 8) {
      e.vEnumereElement(L"ETAT1", 8, 1);
    }
  }
  std::vector<int> m_tabGenres;
};
class CRecepteur final : public IVM::IEnumerationElement {
 public:
  int vEnumereElement(const wchar_t* pszNom, unsigned int nType, int) override {
    m_tabNoms.push_back(std::wstring(pszNom) + L":" + std::to_wstring(nType));
    return static_cast<int>(m_tabNoms.size()) == m_nArret ? 1 : 0;
  }
  std::vector<std::wstring> m_tabNoms;
  int m_nArret = 0;
};

TEST_F(ComposantTableau, TheElementWalkHandsEachElementOfTheAskedKindsToTheReceiverUntilItStops) {
  CProjetElements clProjet;
  CRecepteur clRecepteur;
  {
    CEnumerationElementExterne clEnum(&clRecepteur, 0x2 | 0x20);  // windows, reports
    EXPECT_TRUE(clProjet.bParcoursElement(nullptr, clEnum, m_vm.pcl(), nullptr));
    EXPECT_EQ(clProjet.m_tabGenres, (std::vector<int>{2, 8}));
    EXPECT_EQ(clRecepteur.m_tabNoms, (std::vector<std::wstring>{L"FEN1:2", L"FEN2:2", L"ETAT1:8"}));
    ASSERT_EQ(clEnum.clGetNoms().nGetNbElements(), 3);
    EXPECT_STREQ(clEnum.clGetNoms()[2].pszGet(), L"ETAT1");
  }
  // A receiver that stops at the second element sees no more.
  clRecepteur.m_tabNoms.clear();
  clRecepteur.m_nArret = 2;
  CEnumerationElementExterne clEnum(&clRecepteur, 0x2 | 0x20);
  EXPECT_TRUE(clProjet.bParcoursElement(nullptr, clEnum, m_vm.pcl(), nullptr));
  EXPECT_EQ(clRecepteur.m_tabNoms.size(), 2u);
  EXPECT_TRUE(clEnum.bArrete());
  // An unknown component: 3103.
  _CXErrorModule0 e;
  EXPECT_FALSE(clProjet.bParcoursElement(L"INCONNU", clEnum, m_vm.pcl(), &e));
  EXPECT_EQ(e.nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_COMPOSANT_INTROUVABLE));
  // The machine's entry walks the main machine's project.
  EXPECT_TRUE(m_vm->bEnumereElement(&clRecepteur, nullptr, 0x2));
  EXPECT_FALSE(m_vm->bEnumereElement(&clRecepteur, L"INCONNU", 0x2));
}

}  // namespace
}  // namespace vj
