// Variables of structures and class instances, and dynamic arrays compared
// with lists of values, through the machine's own value services: members
// by name and through element access records, the class name, size and
// explicit release of an instance, the comparison's answers and texts, and
// the machine's run of a constructor.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <new>
#include <utility>
#include <string>
#include <vector>

#include "include/INAConnectionDescription.h"
#include "include/IQBContextExtended.h"
#include "include/IQBDescription.h"
#include "include/STAccesIndice.h"
#include "include/STManipAUB.h"
#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeClasses.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/FakeValeursMachine.h"
#include "tests/support/MoteurReelVM.h"
#include "tests/support/ValeursAny.h"
#include "tests/support/MachineLocale.h"
#include "util/any/CAny.h"
#include "util/any/CAnyKinds.h"
#include "util/errors/CXError.h"
#include "util/strings/CTString.h"
#include "util/strings/CXYString.h"
#include "util/strings/STTabAny.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CKLFilePile.h"
#include "vm/arrays/CObjetAssociatif.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/classes/CManipuleInstance.h"
#include "vm/classes/CObjetClasse.h"
#include "vm/code/CObjetProcedure.h"
#include "vm/components/CObjetDINO.h"
#include "vm/context/CContexteQB.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CObjetStructureDynamique.h"
#include "vm/objects/CFaceTableauVariant.h"
#include "vm/objects/CObjetAny.h"
#include "vm/objects/CServicesValeurVM.h"
#include "vm/types/CAssociatifCommun.h"
#include "vm/types/CMemoireKL.h"
#include "vm/utilities/CNomStandardPile.h"
#include "vm/variables/CInstanceClasse.h"
#include "vm/variables/CObjetProprieteStandardInstance.h"
#include "vm/variables/CVariable.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

using test::CClasseDeuxMembres;

// A list of integers as dynamic values, and the same list as one value
// (type 83) for a list of lists.
struct STListe {
  explicit STListe(std::initializer_list<i32> tabValeur) : tab(tabValeur.size()) {
    int i = 0;
    for (i32 n : tabValeur) tab[i++] = test::AnyEntier(8, static_cast<u32>(n));
    st.pclTab = tab.data();
    st.nNb = static_cast<int>(tab.size());
  }
  static CAny s_clValeur(std::initializer_list<i32> tabValeur) {
    STTabAny stCopie;
    stCopie.nNb = static_cast<int>(tabValeur.size());
    stCopie.pclTab = CAny_KLTABANY::s_pclAlloueTableau(stCopie.nNb);
    int i = 0;
    for (i32 n : tabValeur) stCopie.pclTab[i++] = test::AnyEntier(8, static_cast<u32>(n));
    CAny cl;
    CAny_KLTABANY::s_SetDirect(&cl, stCopie);
    return cl;
  }
  std::vector<CAny> tab;
  STTabAny st;
};

class CVariableServicesMachineTest : public test::CTestAllocateurCompte {
 protected:
  void SetUp() override {
    m_pclClasse = new CClasseDeuxMembres(L"Alpha");
    m_pclClasse->m_pstModule = &gstMyModuleInfo0;
    m_pclClasse->AddRef();
  }
  void TearDown() override {
    CInstanceClasse::s_PurgeInstance();
    m_pclClasse->Release();
    EXPECT_EQ(test::CObjetTest::nVivants(), 0);
    CTestAllocateurCompte::TearDown();
  }
  // A variable of the class's type (36 structure inline in m_aby, 35
  // composed, 37 an instance whose words are in m_aby).
  CVariableSpecial* pclVariable(u16 wType) {
    CTypeCommun clType(wType);
    clType.SetTypeStructure(m_pclClasse);
    auto* pcl = new CVariableSpecial(CVariable::kFLAGS_TEMPORAIRE, clType, m_aby, nullptr, nullptr);
    pcl->SetNom(L"V");
    return pcl;
  }
  // A new instance of the class whose words the memory takes.
  CInstanceClasse* Instance(i32 n) {
    CInstanceClasse* p = m_vm.pclAlloueInstanceClasse(m_pclClasse);
    CClasseDeuxMembres::SetMembres(p->pbyGetMembres(), CXYString<wchar_t>(), n);
    void* tab[3] = {p, m_pclClasse->pclGetManipulateur(), nullptr};
    std::memcpy(m_aby, tab, sizeof tab);
    return p;
  }
  unsigned int nErreur() const { return m_clErreur.nGetUserErrorCode(); }

  test::CInstalleServicesValeur m_clServices{&gclServicesValeurVM};
  test::CMachineLocale m_vm;
  CClasseDeuxMembres* m_pclClasse = nullptr;
  alignas(8) unsigned char m_aby[32] = {};
  CXError m_clErreur{&gstMyModuleInfo0};
};

TEST_F(CVariableServicesMachineTest, MembersByNameOfStructuresAndInstances) {
  CClasseDeuxMembres::SetMembres(m_aby, CXYString<wchar_t>(), 12);
  CNomStandardPile clN(L"N");
  CNomStandardPile clX(L"X");
  // A structure held in place.
  CVariableSpecial* pclStructure = pclVariable(36);
  CGeneriqueObjet* pclMembre = pclStructure->vpclGetSousElementNom(clN, nullptr, &m_clErreur);
  ASSERT_NE(pclMembre, nullptr) << m_clErreur.pszGetUserMessage();
  CSLevel cl;
  ASSERT_TRUE(pclMembre->vbEmpile(&cl, nullptr, &m_clErreur, 0));
  EXPECT_EQ(cl.Lit<i32>(), 12);
  pclMembre->vRelease();
  // An unknown member: the class's lookup names it with the class (2405).
  EXPECT_EQ(pclStructure->vpclGetSousElementNom(clX, nullptr, &m_clErreur), nullptr);
  EXPECT_EQ(nErreur(), static_cast<unsigned int>(ERR_VM_MEMBRE_COMPOSEE));
  pclStructure->vRelease();
  // A composed variable names the member and the class: 2405.
  CVariableSpecial* pclComposee = pclVariable(35);
  m_clErreur.RAZ();
  EXPECT_EQ(pclComposee->vpclGetSousElementNom(clX, nullptr, &m_clErreur), nullptr);
  EXPECT_EQ(nErreur(), static_cast<unsigned int>(ERR_VM_MEMBRE_COMPOSEE));
  EXPECT_NE(std::wstring(m_clErreur.pszGetUserMessage()).find(L"Alpha"), std::wstring::npos);
  pclComposee->vRelease();
  // A class instance, then the same instance destroyed (2402).
  CInstanceClasse* pclInstance = Instance(30);
  CVariableSpecial* pclObjet = pclVariable(37);
  pclMembre = pclObjet->vpclGetSousElementNom(clN, nullptr, &m_clErreur);
  ASSERT_NE(pclMembre, nullptr) << m_clErreur.pszGetUserMessage();
  ASSERT_TRUE(pclMembre->vbEmpile(&cl, nullptr, &m_clErreur, 0));
  EXPECT_EQ(cl.Lit<i32>(), 30);
  pclMembre->vRelease();
  EXPECT_EQ(pclInstance->nGetCompteLangage(), 1);  // the holder's reference was given back
  pclInstance->SetEtat(CInstanceClasse::kETAT_DETRUIT);
  m_clErreur.RAZ();
  EXPECT_EQ(pclObjet->vpclGetSousElementNom(clN, nullptr, &m_clErreur), nullptr);
  EXPECT_EQ(nErreur(), 2402u);
  pclObjet->vRelease();
}

TEST_F(CVariableServicesMachineTest, AStaticStructureIsCopiedIntoADynamicValueAsANewDynamicStructure) {
  CClasseDeuxMembres::SetMembres(m_aby, CXYString<wchar_t>(), 21);
  CSLevel cl;
  cl.EmpileObjetStructure(m_aby, m_pclClasse);
  CAny clValeur;
  ASSERT_TRUE(cl.bCopieObjetOuValeurAny(clValeur, 0, nullptr, &m_clErreur)) << m_clErreur.pszGetUserMessage();
  ASSERT_EQ(clValeur.nGetType(), 108);
  auto* pi = *static_cast<IObjetBase* const*>(clValeur.pGetValeur());
  ASSERT_NE(pi, nullptr);
  CObjetStructureDynamique* pclCopie = pi->vpclGetCObjetStructureDynamique();
  ASSERT_NE(pclCopie, nullptr);
  // A copy: the structure changes, the copy keeps what it was given.
  CClasseDeuxMembres::SetMembres(m_aby, CXYString<wchar_t>(), 22);
  EXPECT_EQ(CClasseDeuxMembres::nEntier(pclCopie->pbyGetMemoire()), 21);
  pclCopie->vRelease();
  cl.PurgeEtVide(nullptr);
  // Its named member through the structure's class.
  CNomStandardPile clN(L"N");
  CGeneriqueObjet* pclMembre = nullptr;
  cl.EmpileObjetStructure(m_aby, m_pclClasse);
  ASSERT_EQ(cl.eCreeSousElementNomme(pclMembre, clN, nullptr, &m_clErreur, 1), 1);
  CSLevel clLu;
  ASSERT_TRUE(pclMembre->vbEmpile(&clLu, nullptr, &m_clErreur, 0));
  EXPECT_EQ(clLu.Lit<i32>(), 22);
  pclMembre->vRelease();
  cl.PurgeEtVide(nullptr);
}

TEST_F(CVariableServicesMachineTest, AContainerIsReadAsADynamicValueOrCopiedIntoOne) {
  CKLFileCommun clDescription;
  clDescription.SetTypeElement(CTypeCommun(8));
  auto* pclFile = new CKLFile(clDescription);
  CSLevel clElement;
  clElement.SetTypeSimple(8, false);
  clElement.Ecrit<u64>(0);
  clElement.Ecrit<i32>(3);
  ASSERT_EQ(pclFile->veEnfileElement(&clElement, nullptr, &m_clErreur), CGeneriqueObjet::kVE_FAIT);
  CSLevel cl;
  cl.SetTypeSimple(113, false);
  cl.SetPointeur(pclFile);
  // Read: the dynamic value designates the container itself.
  CAny clValeur;
  ASSERT_TRUE(cl.bGetObjetOuValeurAny(clValeur, 0, nullptr, &m_clErreur)) << m_clErreur.pszGetUserMessage();
  ASSERT_EQ(clValeur.nGetType(), 108);
  auto* pi = *static_cast<IObjetBase* const*>(clValeur.pGetValeur());
  ASSERT_NE(pi, nullptr);
  CGeneriqueObjet* pcl = pi->vpclGetCGeneriqueObjet();
  EXPECT_EQ(pcl, static_cast<CGeneriqueObjet*>(pclFile));
  if (pcl != nullptr) pcl->vRelease();
  // Copied: a new container with the same elements.
  CAny clCopie;
  ASSERT_TRUE(cl.bCopieObjetOuValeurAny(clCopie, 0, nullptr, &m_clErreur)) << m_clErreur.pszGetUserMessage();
  ASSERT_EQ(clCopie.nGetType(), 108);
  pi = *static_cast<IObjetBase* const*>(clCopie.pGetValeur());
  ASSERT_NE(pi, nullptr);
  pcl = pi->vpclGetCGeneriqueObjet();
  ASSERT_NE(pcl, nullptr);
  EXPECT_NE(pcl, static_cast<CGeneriqueObjet*>(pclFile));
  EXPECT_EQ(static_cast<CObjetConteneur*>(pcl)->vnGetNbElement(), 1);
  pcl->vRelease();
  pclFile->vRelease();
}

TEST_F(CVariableServicesMachineTest, AccessRecordsReachAMemberOfAStructureOrAnInstance) {
  STAccesIndice st;
  st.pszMembre = L"N";
  CAny clValeur;
  // A structure: the member's value; an unknown member fails.
  CClasseDeuxMembres::SetMembres(m_aby, CXYString<wchar_t>(), 5);
  CVariableSpecial* pclStructure = pclVariable(36);
  ASSERT_TRUE(pclStructure->vbRecupereValeurAny(clValeur, &st, nullptr, &m_clErreur)) << m_clErreur.pszGetUserMessage();
  i32 n = 0;
  EXPECT_EQ(clValeur.nGetINT(&n), 0);
  EXPECT_EQ(n, 5);
  STAccesIndice stInconnu;
  stInconnu.pszMembre = L"X";
  EXPECT_FALSE(pclStructure->vbRecupereValeurAny(clValeur, &stInconnu, nullptr, &m_clErreur));
  EXPECT_EQ(nErreur(), static_cast<unsigned int>(ERR_VM_MEMBRE_COMPOSEE));
  // The write reaches the member's value object (which takes the value).
  const CAny clNouvelle = test::AnyEntier(8, 8);
  EXPECT_TRUE(pclStructure->vbAffecteValeurAny(clNouvelle, &st, nullptr, &m_clErreur)) << m_clErreur.pszGetUserMessage();
  EXPECT_FALSE(pclStructure->vbAffecteValeurAny(clNouvelle, &stInconnu, nullptr, &m_clErreur));
  // A null record: false, no error.
  m_clErreur.RAZ();
  EXPECT_FALSE(pclStructure->vbRecupereValeurAny(clValeur, nullptr, nullptr, &m_clErreur));
  EXPECT_EQ(nErreur(), 0u);
  pclStructure->vRelease();
  // A class instance: the member read; a destroyed one fails (2402).
  CInstanceClasse* pclInstance = Instance(44);
  CVariableSpecial* pclObjet = pclVariable(37);
  ASSERT_TRUE(pclObjet->vbRecupereValeurAny(clValeur, &st, nullptr, &m_clErreur)) << m_clErreur.pszGetUserMessage();
  EXPECT_EQ(clValeur.nGetINT(&n), 0);
  EXPECT_EQ(n, 44);
  EXPECT_EQ(pclInstance->nGetCompteLangage(), 1);
  pclInstance->SetEtat(CInstanceClasse::kETAT_DETRUIT);
  m_clErreur.RAZ();
  EXPECT_FALSE(pclObjet->vbRecupereValeurAny(clValeur, &st, nullptr, &m_clErreur));
  EXPECT_EQ(nErreur(), 2402u);
  pclObjet->vRelease();
}

TEST_F(CVariableServicesMachineTest, ClassNameSizeAndReleaseOfAnInstanceVariable) {
  CInstanceClasse* pclInstance = Instance(1);
  CVariableSpecial* pclObjet = pclVariable(37);
  // Property 21: the class name.
  ASSERT_TRUE(pclObjet->vbSetProperty(21, &m_clErreur));
  CSLevel cl;
  ASSERT_TRUE(pclObjet->vbEmpile(&cl, nullptr, &m_clErreur, 0)) << m_clErreur.pszGetUserMessage();
  ASSERT_EQ(cl.wGetTypeMasque(), 16);
  EXPECT_EQ(std::wstring(reinterpret_cast<const CXYString<wchar_t>*>(cl.pbyGetValeur())->pszGet()), L"Alpha");
  cl.PurgeEtVide(nullptr);
  pclObjet->vAnnulePropriete();
  // The size its class records.
  EXPECT_EQ(pclObjet->vnGetSize(nullptr, &m_clErreur), CClasseDeuxMembres::kTAILLE);
  // The address operator gives its members, as for an instance on the
  // stack, never its header.
  unsigned char* pbyAdresse = nullptr;
  ASSERT_TRUE(pclObjet->vbGetAdresse(pbyAdresse, nullptr, &m_clErreur));
  EXPECT_EQ(pbyAdresse, pclInstance->pbyGetMembres());
  EXPECT_EQ(pbyAdresse, CInstanceClasse::s_byOperateurAdresse(pclInstance));
  // The language's free: the destructor runs, the memory forgets the
  // instance; the size is then 0.
  pclInstance->AjouteReferenceFaible();  // keeps the block to look at it
  ASSERT_TRUE(pclObjet->vbLibereDynamique(nullptr, &m_clErreur)) << m_clErreur.pszGetUserMessage();
  EXPECT_EQ(m_pclClasse->m_nDestructeurs, 1);
  void* p = nullptr;
  std::memcpy(&p, m_aby, sizeof p);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(pclObjet->vnGetSize(nullptr, &m_clErreur), 0);
  pbyAdresse = m_aby;
  ASSERT_TRUE(pclObjet->vbGetAdresse(pbyAdresse, nullptr, &m_clErreur));
  EXPECT_EQ(pbyAdresse, nullptr);
  // A destroyed instance reads the empty class name and has no address.
  std::memcpy(m_aby, &pclInstance, sizeof pclInstance);
  pbyAdresse = m_aby;
  ASSERT_TRUE(pclObjet->vbGetAdresse(pbyAdresse, nullptr, &m_clErreur));
  EXPECT_EQ(pbyAdresse, nullptr);
  ASSERT_TRUE(pclObjet->vbSetProperty(21, &m_clErreur));
  ASSERT_TRUE(pclObjet->vbEmpile(&cl, nullptr, &m_clErreur, 0));
  EXPECT_TRUE(reinterpret_cast<const CXYString<wchar_t>*>(cl.pbyGetValeur())->bEstVide());
  cl.PurgeEtVide(nullptr);
  pclObjet->vAnnulePropriete();
  std::memset(m_aby, 0, sizeof m_aby);
  pclInstance->LibereReferenceFaible();
  pclObjet->vRelease();
}

// The class property of an instance that only its slot held (an instance
// a call returned): the selection ends the slot, the instance's destructor
// runs, and the property object still reads its block (the empty name of a
// freed instance); the block goes with the property object.
TEST_F(CVariableServicesMachineTest, TheClassPropertyOfAnInstanceOnlyItsSlotHeld) {
  CInstanceClasse* pclInstance = m_vm.pclAlloueInstanceClasse(m_pclClasse);
  ASSERT_NE(pclInstance, nullptr);
  ASSERT_EQ(pclInstance->nGetCompteTotal(), 1);
  CSLevel cl;
  cl.SetTypeSimple(37, true);
  cl.SetPointeur(pclInstance);
  auto* pclPropriete = new CObjetProprieteStandardInstance();
  ASSERT_TRUE(pclPropriete->bInitialise(&cl, 21, &m_clErreur));
  CGeneriqueObjet* pclCopie = pclPropriete->vpiCopie();
  cl.Purge(&m_vm);
  EXPECT_EQ(m_pclClasse->m_nDestructeurs, 1);
  EXPECT_EQ(pclInstance->nGetCompteTotal(), 2);  // the property object and its copy
  for (CGeneriqueObjet* pcl : {static_cast<CGeneriqueObjet*>(pclPropriete), pclCopie}) {
    CSLevel clNom;
    ASSERT_TRUE(pcl->vbEmpile(&clNom, &m_vm, &m_clErreur, 0));
    EXPECT_TRUE(reinterpret_cast<const CXYString<wchar_t>*>(clNom.pbyGetValeur())->bEstVide());
    clNom.PurgeEtVide(nullptr);
  }
  pclCopie->vRelease();
  EXPECT_EQ(pclInstance->nGetCompteTotal(), 1);
  pclPropriete->vRelease();  // the last reference: the block goes
}

// An object pointer without a declared class (0x4025) takes a reference on
// the instance a slot designates and gives it back for the next one; a
// null slot clears it; an integer is no instance (2407).
TEST_F(CVariableServicesMachineTest, AnObjectPointerHoldsOneReferenceOnItsInstance) {
  CInstanceClasse* pclA = m_vm.pclAlloueInstanceClasse(m_pclClasse);
  ASSERT_NE(pclA, nullptr);
  const i32 nAvant = pclA->nGetCompteTotal();
  // Untyped: no class in the descriptor.
  auto* pclPointeur = new CVariableSpecial(CVariable::kFLAGS_TEMPORAIRE, CTypeCommun(0x4025), m_aby, nullptr, nullptr);
  CSLevel cl;
  cl.SetTypeSimple(37, false);
  cl.SetPointeur(pclA);
  cl.Ecrit<void*>(m_pclClasse->pclGetManipulateur(), CSLevel::kOFFSET_MOT1);
  ASSERT_TRUE(pclPointeur->vbReferenceElement(&cl, nullptr, &m_clErreur)) << m_clErreur.pszGetUserMessage();
  void* tab[2] = {};
  std::memcpy(tab, m_aby, sizeof tab);
  EXPECT_EQ(tab[0], pclA);
  EXPECT_EQ(tab[1], m_pclClasse->pclGetManipulateur());
  EXPECT_EQ(pclA->nGetCompteTotal(), nAvant + 1);
  // The same instance again: no second reference.
  ASSERT_TRUE(pclPointeur->vbReferenceElement(&cl, nullptr, &m_clErreur));
  EXPECT_EQ(pclA->nGetCompteTotal(), nAvant + 1);
  // Null: the reference goes.
  cl.SetTypeSimple(37 | 0x100, false);
  cl.SetPointeur(nullptr);
  ASSERT_TRUE(pclPointeur->vbReferenceElement(&cl, nullptr, &m_clErreur));
  std::memcpy(tab, m_aby, sizeof tab);
  EXPECT_EQ(tab[0], nullptr);
  EXPECT_EQ(tab[1], nullptr);
  EXPECT_EQ(pclA->nGetCompteTotal(), nAvant);
  // An integer is no instance.
  cl.SetTypeSimple(8, false);
  cl.Ecrit<i32>(4);
  EXPECT_FALSE(pclPointeur->vbReferenceElement(&cl, nullptr, &m_clErreur));
  EXPECT_EQ(nErreur(), 2407u);
  cl.SetTypeSimple(0, false);
  pclPointeur->vRelease();
  CKLClass::s_bLibereInstance(pclA, 0, nullptr);
}

// A dynamic array copied into a dynamic value is a new array of the same
// description (its object face, kind 108); a native-object slot holding
// none gives kind 111 holding none.
TEST_F(CVariableServicesMachineTest, AnArrayIsCopiedIntoADynamicValueAsANewArray) {
  auto* pclTableau = new CObjetTableau();
  pclTableau->AddRef();
  pclTableau->vSetType(8);
  const int anDim[1] = {3};
  ASSERT_TRUE(pclTableau->bAllocDynamique(1, anDim, CObjetTableau::ARRAY_EXPLICITE, nullptr, 1, nullptr, nullptr));
  for (int i = 0; i < 3; ++i) {
    const i32 n = 10 * (i + 1);
    std::memcpy(pclTableau->pbyGetAdresseStructure(i), &n, sizeof n);
  }
  CSLevel cl;
  cl.SetTypeSimple(CTypeCommun::kTYPE_TABLEAU_DYN, false);
  cl.SetPointeur(pclTableau);
  CAny clValeur;
  ASSERT_TRUE(cl.bCopieObjetOuValeurAny(clValeur, 0, nullptr, &m_clErreur)) << m_clErreur.pszGetUserMessage();
  EXPECT_EQ(clValeur.nGetType(), 108);
  auto* pi = *static_cast<IObjetBase* const*>(clValeur.pGetValeur());
  ASSERT_NE(pi, nullptr);
  CObjetTableau* pclCopie = pi->vpclGetCObjetTableau();
  ASSERT_NE(pclCopie, nullptr);
  EXPECT_NE(pclCopie, pclTableau);
  ASSERT_EQ(pclCopie->nGetNbElement(), 3);
  i32 n = 0;
  std::memcpy(&n, pclCopie->pbyGetAdresseStructure(2), sizeof n);
  EXPECT_EQ(n, 30);
  EXPECT_EQ(pclTableau->nGetCompteur(), 1);  // the original is not shared
  clValeur = CAny();
  cl.SetTypeSimple(0, false);
  cl.SetPointeur(nullptr);
  pclTableau->vRelease();

  CAny clObjet;
  ASSERT_TRUE(CObjetDINO::s_bCloneVersVariant(nullptr, clObjet, 0, nullptr, &m_clErreur));
  EXPECT_EQ(clObjet.nGetType(), 111);
}

// The forced copy of a collection that is no dynamic array into a dynamic
// array: the array is emptied and takes the collection's elements (here
// the array another variable holds, handed over as that variable); a value
// that is no collection is refused and the array kept.
TEST_F(CVariableServicesMachineTest, AForcedCopyOfACollectionIntoADynamicArrayTakesItsElements) {
  auto pclNouveau = [](std::initializer_list<i32> tab) {
    auto* pcl = new CObjetTableau();
    pcl->AddRef();
    pcl->vSetType(8);
    const int anDim[1] = {static_cast<int>(tab.size())};
    pcl->bAllocDynamique(1, anDim, CObjetTableau::ARRAY_EXPLICITE, nullptr, 1, nullptr, nullptr);
    int i = 0;
    for (i32 n : tab) std::memcpy(pcl->pbyGetAdresseStructure(i++), &n, sizeof n);
    return pcl;
  };
  CObjetTableau* pclSource = pclNouveau({4, 5, 6});
  CObjetTableau* pclDestination = pclNouveau({9});
  void* pSource = pclSource;
  void* pDestination = pclDestination;
  const CTypeCommun clType(CTypeCommun::kTYPE_TABLEAU_DYN);
  auto* pclVariableSource = new CVariableSpecial(CVariable::kFLAGS_TEMPORAIRE, clType, &pSource, nullptr, nullptr);
  auto* pclVariable = new CVariableSpecial(CVariable::kFLAGS_TEMPORAIRE, clType, &pDestination, nullptr, nullptr);
  CSLevel cl;
  cl.SetTypeSimple(CTypeCommun::kTYPE_OBJET, false);
  cl.SetPointeur(static_cast<CGeneriqueObjet*>(pclVariableSource));
  ASSERT_TRUE(pclVariable->vbForceCopie(&cl, &m_vm, &m_clErreur)) << m_clErreur.pszGetUserMessage();
  EXPECT_EQ(pDestination, pclDestination);  // the array stays, its elements change
  ASSERT_EQ(pclDestination->nGetNbElement(), 3);
  for (int i = 0; i < 3; ++i) {
    i32 n = 0;
    std::memcpy(&n, pclDestination->pbyGetAdresseStructure(i), sizeof n);
    EXPECT_EQ(n, 4 + i);
  }
  EXPECT_EQ(pclSource->nGetNbElement(), 3);
  // An integer is no collection: the conversion's error, the array kept.
  CSLevel clEntier;
  clEntier.SetTypeSimple(8, false);
  clEntier.Ecrit<i32>(1);
  EXPECT_FALSE(pclVariable->vbForceCopie(&clEntier, &m_vm, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_CONVERSION));
  EXPECT_EQ(pclDestination->nGetNbElement(), 3);
  cl.SetTypeSimple(0, false);
  cl.SetPointeur(nullptr);
  pclVariableSource->vRelease();
  pclVariable->vRelease();
  pclSource->vRelease();
  pclDestination->vRelease();
}

// Dynamic-value variables reach the variant's home through the machine's
// services: the element count (property 23) of a dynamic value holding an
// array of three values is 3, of a simple value 0; an empty value is made
// an empty array of dynamic values.
TEST_F(CVariableServicesMachineTest, DynamicValuesReachTheVariantHome) {
  CAny clValeur;
  CObjetTableau* pclTableau = CObjetAny::s_pclCreeTableau(3, nullptr, &m_clErreur);
  ASSERT_NE(pclTableau, nullptr);
  auto* piFace = new CFaceTableauVariant(pclTableau);
  clValeur.__SetType(CObjetAny::kTYPE_TABLEAU_VARIANT, 0);
  clValeur.pclGetKind()->SetValue(static_cast<IObjetBase*>(piFace));
  piFace->vRelease();
  CVariable* pcl = CVariable::s_pclCreeVarTemp(CTypeCommun(31), &clValeur, nullptr, nullptr, 0);
  ASSERT_TRUE(pcl->vbSetProperty(23, &m_clErreur));
  CSLevel cl;
  ASSERT_TRUE(pcl->vbEmpile(&cl, nullptr, &m_clErreur, 0)) << m_clErreur.pszGetUserMessage();
  EXPECT_EQ(cl.Lit<i32>(), 3);
  clValeur = test::AnyEntier(8, 5);
  ASSERT_TRUE(pcl->vbEmpile(&cl, nullptr, &m_clErreur, 0));
  EXPECT_EQ(cl.Lit<i32>(), 0);
  pcl->vRelease();
  clValeur = CAny();
  ASSERT_TRUE(gclServicesValeurVM.vbCreeTableauAny(clValeur, nullptr, &m_clErreur));
  EXPECT_EQ(clValeur.nGetType(), CObjetAny::kTYPE_TABLEAU_VARIANT);
  EXPECT_EQ(gclServicesValeurVM.vnGetNbElementAny(clValeur), 0);
}

// A variant holding a class instance answers its attributes from the
// instance: a member by name (no property of that name), 2405 naming the
// class when it has neither.
TEST_F(CVariableServicesMachineTest, AnAttributeOfAVariantHoldingAnInstance) {
  CInstanceClasse* pclInstance = m_vm.pclAlloueInstanceClasse(m_pclClasse);
  ASSERT_NE(pclInstance, nullptr);
  CClasseDeuxMembres::SetMembres(pclInstance->pbyGetMembres(), CXYString<wchar_t>(), 41);
  auto* pclObjet = new CObjetClasse();
  pclObjet->clGetInstance()._SetInstanceClasse(pclInstance, m_pclClasse->pclGetManipulateur(),
                                               CManipuleInstance::kREFERENCE_FORTE);
  CAny clValeur;
  clValeur.__SetType(108);
  clValeur.pclGetKind()->SetValue(static_cast<IObjetBase*>(pclObjet));
  pclObjet->vRelease();
  CObjetAny* pclV = CObjetAny::s_pclCreeObjet(nullptr, nullptr);
  pclV->SetValeur(clValeur);
  clValeur = CAny();
  CNomStandardPile clN(L"N");
  CGeneriqueObjet* pcl = pclV->pclGetAttribut(clN, nullptr, &m_clErreur);
  ASSERT_NE(pcl, nullptr) << m_clErreur.nGetUserErrorCode();
  CSLevel cl;
  ASSERT_TRUE(pcl->vbEmpile(&cl, nullptr, &m_clErreur, 0));
  EXPECT_EQ(cl.Lit<i32>(), 41);
  pcl->vRelease();
  CNomStandardPile clX(L"X");
  EXPECT_EQ(pclV->pclGetAttribut(clX, nullptr, &m_clErreur), nullptr);
  EXPECT_EQ(nErreur(), static_cast<unsigned int>(ERR_VM_MEMBRE_COMPOSEE));
  pclV->vRelease();
  CKLClass::s_bLibereInstance(pclInstance, 0, nullptr);
}

TEST_F(CVariableServicesMachineTest, ADynamicArrayComparedWithAListOfValues) {
  auto* pclTableau = new CObjetTableau(CObjetTableau::ARRAY_EXPLICITE);
  pclTableau->vAddRef();
  pclTableau->SetTypeElement(CTypeCommun(8));
  const int n = 3;
  ASSERT_TRUE(pclTableau->bAllocDynamique(1, &n, CObjetTableau::ARRAY_EXPLICITE, nullptr, 1, nullptr, &m_clErreur));
  for (int i = 0; i < 3; ++i) {
    const i32 v = 10 * (i + 1);
    std::memcpy(pclTableau->pbyGetStockage() + 4 * i, &v, 4);
  }
  void* pTableau = pclTableau;
  auto* pclVariable = new CVariableSpecial(CVariable::kFLAGS_TEMPORAIRE,
                                           CTypeCommun(CTypeCommun::kTYPE_TABLEAU_DYN), &pTableau, nullptr, nullptr);
  struct STCas {
    std::initializer_list<i32> tab;
    int eAttendu;
    const wchar_t* pszTexte;
  };
  const STCas tabCas[] = {
      {{10, 20, 30}, CObjetTableau::kCOMPARAISON_EGAL, L""},
      {{10, 20, 31}, CObjetTableau::kCOMPARAISON_DIFFERENT, L"The array and the list of values hold different elements."},
      {{10, 20}, CObjetTableau::kCOMPARAISON_DIFFERENT, L"Dimension 1: the list of values has 2 elements, the array 3."},
  };
  for (const STCas& c : tabCas) {
    STListe clListe(c.tab);
    CTString clTexte;
    EXPECT_EQ(pclVariable->veCompareTableauValeur(clListe.st, &clTexte, &m_vm, &m_clErreur), c.eAttendu)
        << m_clErreur.pszGetUserMessage();
    EXPECT_EQ(std::wstring(clTexte.pszGet() != nullptr ? clTexte.pszGet() : L""), c.pszTexte);
  }
  // A list of lists has two dimensions, the array one.
  std::vector<CAny> tabLignes{STListe::s_clValeur({1, 2}), STListe::s_clValeur({3, 4})};
  STTabAny stExterne;
  stExterne.pclTab = tabLignes.data();
  stExterne.nNb = 2;
  CTString clTexte;
  EXPECT_EQ(pclVariable->veCompareTableauValeur(stExterne, &clTexte, &m_vm, &m_clErreur),
            CObjetTableau::kCOMPARAISON_DIFFERENT);
  EXPECT_EQ(std::wstring(clTexte.pszGet()), L"The list of values has 2 dimensions, the array 1.");
  // The slot's comparison answers the same; a freed array is not valid.
  STListe clListe({10, 20, 30});
  const STTabAny& st = clListe.st;
  CSLevel cl;
  cl.SetTypeSimple(CTypeCommun::kTYPE_TABLEAU_DYN, false);
  cl.SetPointeur(pclTableau);
  EXPECT_EQ(cl.eCompareTableauValeur(st, &clTexte, &m_vm, &m_clErreur), CObjetTableau::kCOMPARAISON_EGAL);
  pclTableau->Delete_USC(nullptr);
  EXPECT_EQ(cl.eCompareTableauValeur(st, &clTexte, &m_vm, &m_clErreur), CObjetTableau::kCOMPARAISON_DIFFERENT);
  EXPECT_EQ(std::wstring(clTexte.pszGet()), L"The array is not valid.");
  // Any other value cannot be compared: the forbidden "=".
  CSLevel clEntier;
  clEntier.SetTypeSimple(8, false);
  m_clErreur.RAZ();
  EXPECT_EQ(clEntier.eCompareTableauValeur(st, &clTexte, &m_vm, &m_clErreur), 0);
  EXPECT_EQ(nErreur(), static_cast<unsigned int>(ERR_VM_OPERATION_UNAIRE));
  pclVariable->vRelease();
  pclTableau->LibereReference(nullptr);
}

TEST_F(CVariableServicesMachineTest, TheProceduresRunBeforeAndAfterAProcedureAreMadeWhenFirstUsed) {
  auto* pclProcedure = new CObjetProcedure(0);
  void* pProcedure = pclProcedure;
  auto* pclVariable = new CVariableSpecial(CVariable::kFLAGS_TEMPORAIRE, CTypeCommun(61), &pProcedure, nullptr,
                                           nullptr);
  auto* pclSource = new CObjetProcedure(0);
  CSLevel cl;
  cl.SetTypeSimple(61, false);
  cl.SetPointeur(pclSource);
  // Writing property 36 sets the procedure run before.
  EXPECT_EQ(pclProcedure->pclGetAvant(false), nullptr);
  ASSERT_TRUE(pclVariable->vbSetProperty(36, &m_clErreur));
  EXPECT_TRUE(pclVariable->vbAffecte(&cl, &m_vm, &m_clErreur, 0)) << m_clErreur.pszGetUserMessage();
  EXPECT_NE(pclProcedure->pclGetAvant(false), nullptr);
  EXPECT_EQ(pclProcedure->pclGetApres(false), nullptr);
  pclVariable->vAnnulePropriete();
  // A compound addition through property 37 adds to the procedure run
  // after.
  ASSERT_TRUE(pclVariable->vbSetProperty(37, &m_clErreur));
  EXPECT_TRUE(pclVariable->vbIncrementeValeur(&cl, &m_vm, &m_clErreur)) << m_clErreur.pszGetUserMessage();
  EXPECT_NE(pclProcedure->pclGetApres(false), nullptr);
  pclVariable->vAnnulePropriete();
  pclVariable->vRelease();
  pclSource->LibereReference(nullptr);
  pclProcedure->LibereReference(nullptr);
}

// A reference assignment of a procedure, or of a container of the same
// description, makes the variable share the source's object (one reference
// more) and give back the one it held; a container of another description
// is refused (1149), and so is a container variable given a procedure.
TEST_F(CVariableServicesMachineTest, AReferenceSharesAProcedureOrAContainer) {
  auto* pclAncienne = new CObjetProcedure(0);
  auto* pclSource = new CObjetProcedure(0);
  pclAncienne->AddRef();  // kept to look at it
  void* pProcedure = pclAncienne;
  auto* pclVariable = new CVariableSpecial(CVariable::kFLAGS_TEMPORAIRE, CTypeCommun(61), &pProcedure, nullptr,
                                           nullptr);
  CSLevel cl;
  cl.SetTypeSimple(61, false);
  cl.SetPointeur(pclSource);
  ASSERT_TRUE(pclVariable->vbReferenceElement(&cl, &m_vm, &m_clErreur)) << m_clErreur.pszGetUserMessage();
  EXPECT_EQ(pProcedure, pclSource);
  EXPECT_EQ(pclSource->nGetRef(), 2);
  EXPECT_EQ(pclAncienne->nGetRef(), 1);
  pclVariable->vRelease();
  pclSource->LibereReference(nullptr);
  pclSource->LibereReference(nullptr);
  pclAncienne->LibereReference(nullptr);

  auto* pclDescription = new CKLFileCommun();
  pclDescription->AddRef();
  CKLFileCommun& clDescription = *pclDescription;
  clDescription.SetTypeElement(CTypeCommun(8));
  CKLFileCommun clAutreDescription;
  clAutreDescription.SetTypeElement(CTypeCommun(12));
  auto* pclFile = new CKLFile(clDescription);
  auto* pclAutre = new CKLFile(clDescription);
  auto* pclEtrangere = new CKLFile(clAutreDescription);
  pclFile->vAddRef();  // kept to look at it
  void* pConteneur = pclFile;
  CTypeCommun clType(113);
  clType.SetTypeStructure(pclDescription);
  auto* pclConteneur = new CVariableSpecial(CVariable::kFLAGS_TEMPORAIRE, clType, &pConteneur, nullptr, nullptr);
  clType.Init();
  cl.SetTypeSimple(113, false);
  cl.SetPointeur(pclAutre);
  ASSERT_TRUE(pclConteneur->vbReferenceElement(&cl, &m_vm, &m_clErreur)) << m_clErreur.pszGetUserMessage();
  EXPECT_EQ(pConteneur, pclAutre);
  EXPECT_EQ(pclAutre->nGetCompteur(), 2);
  EXPECT_EQ(pclFile->nGetCompteur(), 1);
  cl.SetPointeur(pclEtrangere);
  m_clErreur.SetUserErrorCode(0);
  EXPECT_FALSE(pclConteneur->vbReferenceElement(&cl, &m_vm, &m_clErreur));
  EXPECT_EQ(nErreur(), static_cast<unsigned int>(ERR_VM_AFFECTATION));
  EXPECT_EQ(pConteneur, pclAutre);
  auto* pclProcedure = new CObjetProcedure(0);
  cl.SetTypeSimple(61, false);
  cl.SetPointeur(pclProcedure);
  m_clErreur.SetUserErrorCode(0);
  EXPECT_FALSE(pclConteneur->vbReferenceElement(&cl, &m_vm, &m_clErreur));
  EXPECT_EQ(nErreur(), static_cast<unsigned int>(ERR_VM_AFFECTATION));
  pclProcedure->LibereReference(nullptr);
  pclConteneur->vRelease();
  pclAutre->vRelease();
  pclAutre->vRelease();
  pclEtrangere->vRelease();
  pclFile->vRelease();
  pclDescription->Release();
}

// The engine's analysis of the properties test: one file of integer keys.
constexpr const char* kPROPRIETES_ANALYSE =
    "analyse P generation=1\n"
    "table CLIENT id=1 guid=G1 abr=CL physique=client typebase=100\n"
    "rubrique CLIENT NUM id=11 type=5 taille=4 cle=1\n";
// A view filled in the calling thread.
constexpr int kVUE_SANS_TACHE = 0x1000;
// The type of a data source; the user of a connection.
constexpr int kPROPRIETE_TYPE = 12;
constexpr int kPROPRIETE_UTILISATEUR = 52;

// A text property of an engine's connection description, as the engine
// holds it.
std::wstring sTexte(IQBContextExtended* pi, INAConnectionDescription* piConnexion, int nPropriete) {
  CAny cl;
  if (!pi->bGetConnectionProperty(piConnexion, nPropriete, &cl, nullptr)) return L"?";
  CXYString<wchar_t> s;
  if (cl.__nFillString(&s, nullptr) >= 100) return L"?";
  return s.pszGet() != nullptr ? s.pszGet() : L"";
}

// A file, item or link description of the engine: its properties by
// element index and number.
class CDescriptionTest final : public IQBDescription {
 public:
  int nGetVersion() const override { return 1; }
  int nGetCompatSince() const override { return 1; }
  int nGetDllNum() const override { return 7; }
  unsigned int ExternalAddRef() override { return 1; }
  unsigned int nExternalRelease() override { return 0; }
  bool bGetProperty(int nIndice, int nPropriete, CAny* pcl, CXError*) const override {
    auto it = m_tab.find({nIndice, nPropriete});
    if (it == m_tab.end()) return false;
    *pcl = it->second;
    return true;
  }
  bool bSetProperty(int nIndice, int nPropriete, const CAny* pcl, CXError*) override {
    m_tab[{nIndice, nPropriete}] = *pcl;
    return true;
  }
  std::map<std::pair<int, int>, CAny> m_tab;
};

TEST_F(CVariableServicesMachineTest, DatabasePropertiesOfDatabaseVariablesGoToTheEngine) {
  test::CEnvironnementVM env;
  test::CMoteurReelVM moteur(&env.m_clMain, VJ_QB_PATH, VJ_ECRIT_ANALYSE_PATH);
  ASSERT_NE(moteur.pclContexte(), nullptr);
  ASSERT_NO_FATAL_FAILURE(moteur.OuvreAnalyse(kPROPRIETES_ANALYSE));
  ASSERT_NO_FATAL_FAILURE(moteur.AjouteEntiers(L"CLIENT", L"NUM", {3, 1, 2}));
  IQBContextExtended* piMoteur = moteur.pi();
  ASSERT_TRUE(piMoteur->bHCreeVueAU(L"VUE", L"CLIENT", L"*", L"", STManipAUB{}, kVUE_SANS_TACHE, 0))
      << moteur.nErreur();
  m_vm.SetContexteQB(moteur.pclContexte());
  CSLevel cl;
  auto Ecrit = [&](CVariableSpecial* pcl, int nPropriete, i32 n) {
    cl.SetTypeSimple(8, false);
    cl.Ecrit<u64>(0);
    cl.Ecrit<i32>(n);
    EXPECT_TRUE(pcl->vbSetProperty(nPropriete, &m_clErreur));
    const bool b = pcl->vbAffecte(&cl, &m_vm, &m_clErreur, 0);
    pcl->vAnnulePropriete();
    return b;
  };
  auto Lit = [&](CVariableSpecial* pcl, int nPropriete, i32& n) {
    EXPECT_TRUE(pcl->vbSetProperty(nPropriete, &m_clErreur));
    CSLevel clLu;
    const bool b = pcl->vbEmpile(&clLu, &m_vm, &m_clErreur, 0);
    pcl->vAnnulePropriete();
    if (b) n = clLu.Lit<i32>();
    clLu.PurgeEtVide(nullptr);
    return b;
  };
  // The engine's own answer for a source's integer property.
  auto nMoteur = [&](const wchar_t* pszSource, int nPropriete) {
    CAny clValeur;
    CXError clErreur{&gstMyModuleInfo0};
    EXPECT_TRUE(piMoteur->bGetProperty(pszSource, -1, nPropriete, &clValeur, &clErreur));
    long long ll = -1;
    EXPECT_EQ(clValeur.nGetINT_64(&ll), 0);
    return static_cast<i32>(ll);
  };
  i32 n = 0;
  // A view's data source, by its name: its type is the engine's.
  auto* pclNom = new (m_aby) CXYString<wchar_t>(L"VUE");
  auto* pclSource = new CVariableSpecial(CVariable::kFLAGS_TEMPORAIRE, CTypeCommun(20), m_aby, nullptr, nullptr);
  ASSERT_TRUE(Lit(pclSource, kPROPRIETE_TYPE, n)) << m_clErreur.pszGetUserMessage();
  EXPECT_EQ(n, nMoteur(L"VUE", kPROPRIETE_TYPE));
  // A write the engine refuses with an error of its own: that error stays.
  m_clErreur.RAZ();
  EXPECT_FALSE(Ecrit(pclSource, kPROPRIETE_TYPE, 12));
  {
    const CAny clValeur = test::AnyEntier(8, 12);
    CXError clErreur{&gstMyModuleInfo0};
    EXPECT_FALSE(piMoteur->bSetProperty(L"VUE", -1, kPROPRIETE_TYPE, &clValeur, &clErreur));
    EXPECT_NE(clErreur.nGetUserErrorCode(), 0u);
    EXPECT_EQ(nErreur(), clErreur.nGetUserErrorCode());
  }
  pclSource->vRelease();
  pclNom->~CXYString<wchar_t>();
  // A source the engine does not know, refused without an error of its
  // own: 1066 naming the source.
  pclNom = new (m_aby) CXYString<wchar_t>(L"REQ");
  pclSource = new CVariableSpecial(CVariable::kFLAGS_TEMPORAIRE, CTypeCommun(20), m_aby, nullptr, nullptr);
  m_clErreur.RAZ();
  EXPECT_FALSE(Lit(pclSource, kPROPRIETE_TYPE, n));
  EXPECT_EQ(nErreur(), static_cast<unsigned int>(ERR_VM_SOURCE_DONNEES));
  EXPECT_NE(std::wstring(m_clErreur.pszGetUserMessage()).find(L"REQ"), std::wstring::npos);
  pclSource->vRelease();
  pclNom->~CXYString<wchar_t>();
  // A file description: the description object, with the element index.
  constexpr int kPROPRIETE = 5;
  CDescriptionTest clDescription;
  IQBDescription* piDescription = &clDescription;
  std::memcpy(m_aby, &piDescription, sizeof piDescription);
  auto* pclFichier = new CVariableSpecial(CVariable::kFLAGS_TEMPORAIRE, CTypeCommun(53), m_aby, nullptr, nullptr);
  ASSERT_TRUE(Ecrit(pclFichier, kPROPRIETE, 3));
  EXPECT_EQ(clDescription.m_tab.size(), 1u);
  ASSERT_TRUE(Lit(pclFichier, kPROPRIETE, n));
  EXPECT_EQ(n, 3);
  EXPECT_FALSE(Lit(pclFichier, kPROPRIETE + 1, n));
  pclFichier->vRelease();
  // A connection description of the engine, through the database context:
  // the description holds what was written; none held is 1081 naming the
  // variable.
  INAConnectionDescription* piConnexion = moteur.pclContexte()->pclCreeDescriptionConnexion(L"CNX");
  ASSERT_NE(piConnexion, nullptr);
  std::memcpy(m_aby, &piConnexion, sizeof piConnexion);
  auto* pclConnexion = new CVariableSpecial(CVariable::kFLAGS_TEMPORAIRE, CTypeCommun(70), m_aby, nullptr, nullptr);
  pclConnexion->SetNom(L"CNX");
  // The user name is a text: the integer written goes as its text.
  ASSERT_TRUE(Ecrit(pclConnexion, kPROPRIETE_UTILISATEUR, 8)) << m_clErreur.pszGetUserMessage();
  EXPECT_EQ(sTexte(piMoteur, piConnexion, kPROPRIETE_UTILISATEUR), L"8");
  ASSERT_TRUE(pclConnexion->vbSetProperty(kPROPRIETE_UTILISATEUR, &m_clErreur));
  {
    CSLevel clLu;
    ASSERT_TRUE(pclConnexion->vbEmpile(&clLu, &m_vm, &m_clErreur, 0)) << m_clErreur.pszGetUserMessage();
    pclConnexion->vAnnulePropriete();
    CAny clValeur;
    ASSERT_TRUE(clLu.bGetValeurAny(clValeur, 0, &m_vm, &m_clErreur));
    CXYString<wchar_t> s;
    EXPECT_LT(clValeur.__nFillString(&s, nullptr), 100);
    EXPECT_EQ(std::wstring(s.pszGet() != nullptr ? s.pszGet() : L""), L"8");
    clLu.PurgeEtVide(nullptr);
  }
  std::memset(m_aby, 0, sizeof m_aby);
  m_clErreur.RAZ();
  EXPECT_FALSE(Lit(pclConnexion, kPROPRIETE_UTILISATEUR, n));
  EXPECT_EQ(nErreur(), static_cast<unsigned int>(ERR_VM_VARIABLE_INDISPONIBLE));
  pclConnexion->vRelease();
  piConnexion->Release();
  m_vm.SetContexteQB(nullptr);
}

// Value services that record the machine's constructor run.
class CServicesConstructeur final : public CServicesValeurVM {
 public:
  bool vbAppelConstructeur(CManipuleInstance& clInstance, int nClasseBase, unsigned int nSyntaxe, CVM* pclVM,
                           CXError*) override {
    m_pclInstance = clInstance.pclGetInstance();
    m_nClasseBase = nClasseBase;
    m_nSyntaxe = nSyntaxe;
    m_nNiveaux = pclVM->nGetNbNiveaux();
    m_wTypeResultat = pclVM->pclGetNiveau(2)->wGetType();
    m_wTypeSyntaxe = pclVM->pclGetNiveau(1)->wGetType();
    m_nSyntaxeEmpilee = pclVM->pclGetNiveau(1)->Lit<i32>();
    return m_bReponse;
  }
  CInstanceClasse* m_pclInstance = nullptr;
  int m_nClasseBase = 0;
  unsigned int m_nSyntaxe = 0;
  int m_nNiveaux = 0;
  u16 m_wTypeResultat = 0xFFFF;
  u16 m_wTypeSyntaxe = 0xFFFF;
  i32 m_nSyntaxeEmpilee = -1;
  bool m_bReponse = true;
};

TEST_F(CVariableServicesMachineTest, TheMachineRunsTheConstructorOfAnInstance) {
  CServicesConstructeur clServices;
  test::CInstalleServicesValeur clInstalle{&clServices};
  CInstanceClasse* pclInstance = Instance(0);
  const int nAvant = m_vm.nGetNbNiveaux();
  // Without an instance the holder designates none: the value services
  // run it, over an EMPTY slot and an I4 0, with the syntax chosen from
  // them; the answer is theirs.
  EXPECT_TRUE(m_vm.bConstructeur(nullptr));
  EXPECT_EQ(clServices.m_pclInstance, nullptr);
  EXPECT_EQ(clServices.m_nClasseBase, -1);
  EXPECT_EQ(clServices.m_nSyntaxe, 0xFFFFFFFFu);
  EXPECT_EQ(clServices.m_nNiveaux, nAvant + 2);
  EXPECT_EQ(clServices.m_wTypeResultat, 0);
  EXPECT_EQ(clServices.m_wTypeSyntaxe, 8);
  EXPECT_EQ(clServices.m_nSyntaxeEmpilee, 0);
  m_vm.bDepileNiveau(m_vm.nGetNbNiveaux() - nAvant);
  clServices.m_bReponse = false;
  EXPECT_FALSE(m_vm.bConstructeur(nullptr));
  m_vm.bDepileNiveau(m_vm.nGetNbNiveaux() - nAvant);
  // A class instance runs its class's constructor: a class without one
  // answers false, and the services are not asked.
  clServices.m_nNiveaux = 0;
  EXPECT_FALSE(m_vm.bConstructeur(pclInstance));
  EXPECT_EQ(clServices.m_nNiveaux, 0);
  m_vm.bDepileNiveau(m_vm.nGetNbNiveaux() - nAvant);
  std::memset(m_aby, 0, sizeof m_aby);
  CKLClass::s_bLibereInstance(pclInstance, 0, nullptr);
}

TEST_F(CVariableServicesMachineTest, AnAssociativeVariableReceivesANewArrayOfItsDescription) {
  auto* pd = new CAssociatifCommun();
  pd->SetTypeElement(CTypeCommun(8));
  pd->SetTypeCle(8);
  CTypeCommun clType(62);
  clType.SetTypeStructure(pd);  // the type holds the description's only reference
  alignas(8) unsigned char aby[8] = {};
  auto* pcl = new CVariableSpecial(CVariable::kFLAGS_TEMPORAIRE, clType, aby, nullptr, nullptr);
  void* p = pcl->pclAlloueTableauAssociatif(-1);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(CMemoireKL::s_pLitPointeur(aby), p);
  // The array held is let go when another one takes its place: the
  // allocation count of the fixture finds no leak.
  void* p2 = pcl->pclAlloueTableauAssociatif(-1);
  ASSERT_NE(p2, nullptr);
  EXPECT_EQ(CMemoireKL::s_pLitPointeur(aby), p2);
  static_cast<CObjetAssociatif*>(p2)->LibereReference(nullptr);
  CMemoireKL::s_EcritPointeur(aby, nullptr);
  pcl->vRelease();
  // Another type of variable gets nothing.
  alignas(8) unsigned char abyEntier[8] = {};
  auto* pclEntier = new CVariableSpecial(CVariable::kFLAGS_TEMPORAIRE, CTypeCommun(8), abyEntier, nullptr, nullptr);
  EXPECT_EQ(pclEntier->pclAlloueTableauAssociatif(-1), nullptr);
  pclEntier->vRelease();
}

}  // namespace
}  // namespace vj
