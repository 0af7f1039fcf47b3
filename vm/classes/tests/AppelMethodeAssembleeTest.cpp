// Methods called by name from assembled code on the instance in the
// instance register: the call by name and the virtual call reach the most
// derived override, through a holder placed on the base class; an unknown
// method is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ClassesAssemblees.h"
#include "tests/support/EnvironnementVM.h"
#include "util/errors/CXError.h"
#include "vm/Source/CActionErreur.h"
#include "vm/Source/CVM.h"
#include "vm/Source/InstructionOutils.h"
#include "vm/Source/TabInst.h"
#include "vm/Source/VMstack.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CCodeExecNouvelle.h"
#include "vm/classes/CKLClass.h"
#include "vm/classes/CManipuleInstance.h"
#include "vm/code/CCodeBlocExec.h"
#include "vm/module/ErrorDef0.h"
#include "vm/variables/CInstanceClasse.h"

namespace vj::test {
namespace {

// Animal { virtual Cri() = 1; Appelle(): this.Cri() by name; Virtuel():
// the same through the virtual-call instruction; Inconnue(): an unknown
// method; Proche(): this.Cri() by name, the register filled just before
// the call; ProcheInconnue(): the same with an unknown method }, Chien :
// Animal { Cri() = 2 }.
constexpr const char* kTEXTE = R"(
.bloc version=8
.classe Animal code=0x500
.membre Age I4
.methode Cri code=0x10 virtuelle
.methode Appelle code=0x11
.methode Virtuel code=0x12
.methode Inconnue code=0x13
.methode Proche code=0x14
.methode ProcheInconnue code=0x15
.classe Chien code=0x600
.base Animal
.methode Cri code=0x10
.traitement CriAnimal objet=0x500 code=0x10
    PushInt 1
    Return
.traitement CriChien objet=0x600 code=0x10
    PushInt 2
    Return
.traitement Appelle objet=0x500 code=0x11
    POOPushThis
    PushVoid
    PushInt 0
    GenericCallMeth a:"Cri" d:0 d:2
    PushInt 10
    AddI4
    Return
.traitement Virtuel objet=0x500 code=0x12
    POOPushThis
    PushVoid
    PushInt 0
    FirstCallMethVirtuelle a:"Cri" q:0 q:0 q:0 d:0 d:2
    PushInt 20
    AddI4
    Return
.traitement Inconnue objet=0x500 code=0x13
    POOPushThis
    PushVoid
    PushInt 0
    GenericCallMeth a:"Aboie" d:0 d:2
    Return
.traitement Proche objet=0x500 code=0x14
    PushVoid
    PushInt 0
    POOPushThis
    GenericCallMeth a:"Cri" d:0 d:2
    PushInt 30
    AddI4
    Return
.traitement ProcheInconnue objet=0x500 code=0x15
    PushVoid
    PushInt 0
    POOPushThis
    GenericCallMeth a:"Aboie" d:0 d:2
    Return
)";

// The method called by name, without parameters, on the instance the
// holder designates: its integer result, -1 when the call fails.
i32 nAppelleParNom(CVM* pclVM, CManipuleInstance& cl, const wchar_t* pszMethode) {
  const int nNiveaux = pclVM->nGetNbNiveaux();
  pclVM->pclEmpileNiveau()->SetTypeSimple(0, false);
  CSLevel* pclCompte = pclVM->pclEmpileNiveau();
  pclCompte->SetTypeSimple(8, false);
  pclCompte->Ecrit<i32>(0);
  const bool b = pclVM->__bGenericCallMeth(&cl, pszMethode, 0, CVM::kAPPEL_EXPRESSION);
  const i32 n = b && pclVM->nGetNbNiveaux() > nNiveaux && pclVM->eGetModeExecution() == MODEEXEC_EXECUTION
                    ? pclVM->pclGetNiveau(1)->Lit<i32>()
                    : -1;
  pclVM->DepileVersNiveau(nNiveaux);
  return n;
}

// The error a call left: the thread's when it holds one, the machine's
// otherwise.
CXError& clErreurAppel(test::CEnvironnementVM& env, CVM* pclVM) {
  CXError& clThread = env.m_clThread.m_clErreur;
  return clThread.nGetUserErrorCode() != 0 ? clThread : *pclVM->pclGetErreur();
}

// The machine's and the thread's errors cleared after a call that failed.
void EffaceErreursAppel(test::CEnvironnementVM& env, CVM* pclVM) {
  pclVM->RAZ();
  env.m_clThread.m_clErreur.RAZ();
}

class AppelMethodeAssemblee : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_clClasses.bCharge(kTEXTE, m_vm.pcl())) << m_clClasses.sErreur();
    m_pclAnimal = m_clClasses.pclClasse(L"Animal");
    m_pclChien = m_clClasses.pclClasse(L"Chien");
    ASSERT_NE(m_pclAnimal, nullptr);
    ASSERT_NE(m_pclChien, nullptr);
  }
  // The method called by name on the instance seen as an Animal: its
  // integer result, -1 when the call fails.
  i32 nAppelle(CInstanceClasse* pcl, CKLClass* pclClasse, const wchar_t* pszMethode) {
    CManipuleInstance cl;
    cl._SetInstanceClasse(pcl, pclClasse->pclGetManipulateur()->pclGetManipClasseBase(m_pclAnimal),
                          CManipuleInstance::REFERENCE_AUCUNE);
    return nAppelleParNom(m_vm.pcl(), cl, pszMethode);
  }
  CXError& clErreur() { return clErreurAppel(m_env, m_vm.pcl()); }
  void EffaceErreurs() { EffaceErreursAppel(m_env, m_vm.pcl()); }
  // An instance of each class (m_pclUnChien, m_pclUnAnimal), released when
  // the test ends.
  void CreeInstances() {
    m_pclUnChien = m_pclChien->pclInitInstance(1, L"c", m_vm.pcl(), nullptr);
    m_pclUnAnimal = m_pclAnimal->pclInitInstance(1, L"a", m_vm.pcl(), nullptr);
    ASSERT_NE(m_pclUnChien, nullptr);
    ASSERT_NE(m_pclUnAnimal, nullptr);
  }
  void TearDown() override {
    if (m_pclUnChien != nullptr) CKLClass::s_bLibereInstance(m_pclUnChien, 0, m_vm.pcl());
    if (m_pclUnAnimal != nullptr) CKLClass::s_bLibereInstance(m_pclUnAnimal, 0, m_vm.pcl());
  }

  test::CEnvironnementVM m_env;
  test::CVMTenue m_vm{m_env.pclCreeProjet()};
  test::CClassesAssemblees m_clClasses{m_env.m_clContexte};
  CKLClass* m_pclAnimal = nullptr;
  CKLClass* m_pclChien = nullptr;
  CInstanceClasse* m_pclUnChien = nullptr;
  CInstanceClasse* m_pclUnAnimal = nullptr;
};

TEST_F(AppelMethodeAssemblee, ACallByNameAndAVirtualCallReachTheMostDerivedOverride) {
  CreeInstances();
  CInstanceClasse* pclChien = m_pclUnChien;
  CInstanceClasse* pclAnimal = m_pclUnAnimal;
  EXPECT_EQ(nAppelle(pclChien, m_pclChien, L"Appelle"), 12) << clErreur().nGetUserErrorCode();
  EXPECT_EQ(nAppelle(pclChien, m_pclChien, L"Virtuel"), 22) << clErreur().nGetUserErrorCode();
  EXPECT_EQ(nAppelle(pclAnimal, m_pclAnimal, L"Appelle"), 11) << clErreur().nGetUserErrorCode();
  EXPECT_EQ(nAppelle(pclAnimal, m_pclAnimal, L"Virtuel"), 21) << clErreur().nGetUserErrorCode();
  // A method the class does not have.
  EXPECT_EQ(nAppelle(pclChien, m_pclChien, L"Inconnue"), -1);
  EXPECT_EQ(clErreur().nGetUserErrorCode(), 2404u);
  EffaceErreurs();
}

// A call made again by the same spelled name answers as the first did, for
// each real class its own override, whatever was called between; another
// spelling finds the same method, and a name that is unknown stays unknown
// after known ones.
TEST_F(AppelMethodeAssemblee, ACallMadeAgainByNameAnswersForEachClassAsTheFirstDid) {
  CreeInstances();
  CInstanceClasse* pclChien = m_pclUnChien;
  CInstanceClasse* pclAnimal = m_pclUnAnimal;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(nAppelle(pclChien, m_pclChien, L"Appelle"), 12) << i;
    EXPECT_EQ(nAppelle(pclAnimal, m_pclAnimal, L"Appelle"), 11) << i;
    EXPECT_EQ(nAppelle(pclChien, m_pclChien, L"Cri"), 2) << i;
    EXPECT_EQ(nAppelle(pclAnimal, m_pclAnimal, L"Cri"), 1) << i;
    EXPECT_EQ(nAppelle(pclChien, m_pclChien, L"APPELLE"), 12) << i;
    EXPECT_EQ(nAppelle(pclChien, m_pclChien, L"Inconnue"), -1) << i;
    EXPECT_EQ(clErreur().nGetUserErrorCode(), 2404u) << i;
    EffaceErreurs();
    EXPECT_EQ(nAppelle(pclChien, m_pclChien, L"Aboie"), -1) << i;
    EffaceErreurs();
  }
}

// A call on this made again from the same place answers as the first did,
// for each real class its own override whatever was called between; a
// method the class does not have stays unknown there.
TEST_F(AppelMethodeAssemblee, ACallOnThisMadeAgainFromItsPlaceAnswersForEachClassAsTheFirstDid) {
  CreeInstances();
  CInstanceClasse* pclChien = m_pclUnChien;
  CInstanceClasse* pclAnimal = m_pclUnAnimal;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(nAppelle(pclChien, m_pclChien, L"Proche"), 32) << i;
    EXPECT_EQ(nAppelle(pclAnimal, m_pclAnimal, L"Proche"), 31) << i;
    EXPECT_EQ(nAppelle(pclChien, m_pclChien, L"Cri"), 2) << i;
    EXPECT_EQ(nAppelle(pclChien, m_pclChien, L"ProcheInconnue"), -1) << i;
    EXPECT_EQ(clErreur().nGetUserErrorCode(), 2404u) << i;
    EffaceErreurs();
    EXPECT_EQ(nAppelle(pclChien, m_pclChien, L"Proche"), 32) << i;
  }
}

// The frame of a method called by name, held by someone beyond its run:
// it then holds its instance with a reference of its own, given back when
// the frame goes; without it every count is back as it was after the call.
CCodeExec* gpclFrameGardee = nullptr;
PFNINST gpfnPushIntAvant = nullptr;
void InstPushIntGardeFrame(CVM* pclVM) {
  CCodeExec* pcl = pclVM->pclGetCodeExec();
  if (gpclFrameGardee == nullptr && pcl->m_bInstanceEmpruntee) {
    pcl->AddRef();
    gpclFrameGardee = pcl;
  }
  gpfnPushIntAvant(pclVM);
}

TEST_F(AppelMethodeAssemblee, AMethodFrameHeldBeyondItsRunHoldsItsInstanceUntilItGoes) {
  CInstanceClasse* pclChien = m_pclChien->pclInitInstance(1, L"c", m_vm.pcl(), nullptr);
  ASSERT_NE(pclChien, nullptr);
  const i32 nLangage = pclChien->nGetCompteLangage();
  const i32 nTotal = pclChien->nGetCompteTotal();
  EXPECT_EQ(nAppelle(pclChien, m_pclChien, L"Appelle"), 12);
  EXPECT_EQ(pclChien->nGetCompteLangage(), nLangage);
  EXPECT_EQ(pclChien->nGetCompteTotal(), nTotal);
  const int nOpcode = nChercheOpcode(GENERATION_17_N, "Inst_PushInt");
  ASSERT_GE(nOpcode, 0);
  gpclFrameGardee = nullptr;
  gpfnPushIntAvant = gpTabInst_17_N[nOpcode].load();
  {
    test::CEntreeRemplacee clRemplace(gpTabInst_17_N, static_cast<u8>(nOpcode), &InstPushIntGardeFrame);
    EXPECT_EQ(nAppelle(pclChien, m_pclChien, L"Appelle"), 12);
  }
  // The frame of Cri, called by name from Appelle, is still held.
  ASSERT_NE(gpclFrameGardee, nullptr);
  EXPECT_EQ(gpclFrameGardee->m_clInstance.pclGetInstance(), pclChien);
  EXPECT_EQ(pclChien->nGetCompteLangage(), nLangage + 1);
  EXPECT_EQ(pclChien->nGetCompteTotal(), nTotal + 1);
  gpclFrameGardee->Release();
  gpclFrameGardee = nullptr;
  EXPECT_EQ(pclChien->nGetCompteLangage(), nLangage);
  EXPECT_EQ(pclChien->nGetCompteTotal(), nTotal);
  CKLClass::s_bLibereInstance(pclChien, 0, m_vm.pcl());
}

// A method called by name on this, the register filled just before the
// call, borrows the frame's instance: no reference is taken for the call
// (one fewer than when other instructions come between), and a frame of it
// held beyond its run still holds the instance until it goes.
std::vector<i32> gtabCompteVu;
CInstanceClasse* gpclInstanceComptee = nullptr;
void InstPushIntCompte(CVM* pclVM) {
  gtabCompteVu.push_back(gpclInstanceComptee->nGetCompteTotal());
  InstPushIntGardeFrame(pclVM);
}

TEST_F(AppelMethodeAssemblee, AMethodCalledOnThisRightAfterTheRegisterBorrowsTheFramesInstance) {
  CInstanceClasse* pclChien = m_pclChien->pclInitInstance(1, L"c", m_vm.pcl(), nullptr);
  ASSERT_NE(pclChien, nullptr);
  const i32 nLangage = pclChien->nGetCompteLangage();
  const i32 nTotal = pclChien->nGetCompteTotal();
  EXPECT_EQ(nAppelle(pclChien, m_pclChien, L"Proche"), 32);
  EXPECT_EQ(pclChien->nGetCompteLangage(), nLangage);
  EXPECT_EQ(pclChien->nGetCompteTotal(), nTotal);
  const int nOpcode = nChercheOpcode(GENERATION_17_N, "Inst_PushInt");
  ASSERT_GE(nOpcode, 0);
  gpfnPushIntAvant = gpTabInst_17_N[nOpcode].load();
  gpclInstanceComptee = pclChien;
  std::vector<i32> tabAppelle, tabProche;
  {
    // PushInt 0 in the caller, 2 in Cri, 10 or 30 in the caller again.
    test::CEntreeRemplacee clRemplace(gpTabInst_17_N, static_cast<u8>(nOpcode), &InstPushIntCompte);
    gpclFrameGardee = reinterpret_cast<CCodeExec*>(1);  // nothing kept
    EXPECT_EQ(nAppelle(pclChien, m_pclChien, L"Appelle"), 12);
    tabAppelle.swap(gtabCompteVu);
    gpclFrameGardee = nullptr;  // Cri's frame kept
    EXPECT_EQ(nAppelle(pclChien, m_pclChien, L"Proche"), 32);
    tabProche.swap(gtabCompteVu);
  }
  ASSERT_EQ(tabAppelle.size(), 3u);
  ASSERT_EQ(tabProche.size(), 3u);
  // Appelle's PushInt 0 runs with the register's copy already made.
  EXPECT_EQ(tabProche[1], tabProche[0]);
  EXPECT_EQ(tabProche[1], tabAppelle[1] - 1);
  ASSERT_NE(gpclFrameGardee, nullptr);
  EXPECT_EQ(gpclFrameGardee->m_clInstance.pclGetInstance(), pclChien);
  EXPECT_EQ(pclChien->nGetCompteLangage(), nLangage + 1);
  EXPECT_EQ(pclChien->nGetCompteTotal(), nTotal + 1);
  gpclFrameGardee->Release();
  gpclFrameGardee = nullptr;
  EXPECT_EQ(pclChien->nGetCompteLangage(), nLangage);
  EXPECT_EQ(pclChien->nGetCompteTotal(), nTotal);
  CKLClass::s_bLibereInstance(pclChien, 0, m_vm.pcl());
}

// Nombre { Somme(a, b, c) = 100 a + 10 b + c }: its parameters from the
// block a call by name is given, the first call searching the method and
// the next ones finding it kept.
constexpr const char* kTEXTE_SOMME = R"(
.bloc version=8
.classe Nombre code=0x700
.methode Somme code=0x10
.traitement Somme objet=0x700 code=0x10
.parametre a I4
.parametre b I4
.parametre c I4
    PushVarLocI4 a
    PushInt 10
    MulI4
    PushVarLocI4 b
    AddI4
    PushInt 10
    MulI4
    PushVarLocI4 c
    AddI4
    Return
)";

class AppelMethodeParametres : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_clClasses.bCharge(kTEXTE_SOMME, m_vm.pcl())) << m_clClasses.sErreur();
    m_pclNombre = m_clClasses.pclClasse(L"Nombre");
    ASSERT_NE(m_pclNombre, nullptr);
    m_pclInstance = m_pclNombre->pclInitInstance(1, L"n", m_vm.pcl(), nullptr);
    ASSERT_NE(m_pclInstance, nullptr);
  }
  void TearDown() override {
    if (m_pclInstance != nullptr) CKLClass::s_bLibereInstance(m_pclInstance, 0, m_vm.pcl());
  }
  void Empile(i32 n) {
    CSLevel* pcl = m_vm->pclEmpileNiveau();
    pcl->SetTypeSimple(8, false);
    pcl->Ecrit<i32>(n);
  }
  // Somme called by name with the values given, those of a group in one
  // multi-value parameter: its result, -1 when the call fails; the stack
  // is back at its level either way.
  i32 nSomme(const std::vector<std::vector<i32>>& tabGroupes) {
    CManipuleInstance cl;
    cl._SetInstanceClasse(m_pclInstance, m_pclNombre->pclGetManipulateur(), CManipuleInstance::REFERENCE_AUCUNE);
    const int nNiveaux = m_vm->nGetNbNiveaux();
    m_vm->pclEmpileNiveau()->SetTypeSimple(0, false);
    for (const std::vector<i32>& tab : tabGroupes) {
      for (i32 n : tab) Empile(n);
      if (tab.size() > 1) m_vm->__CompacteMultiple(static_cast<int>(tab.size()), CSLevel::kTYPE_MULTI_VALEUR);
    }
    Empile(static_cast<i32>(tabGroupes.size()));
    const bool b = m_vm->__bGenericCallMeth(&cl, L"Somme", 0, CVM::kAPPEL_EXPRESSION);
    const i32 n = b && m_vm->nGetNbNiveaux() == nNiveaux + 1 && m_vm->eGetModeExecution() == MODEEXEC_EXECUTION
                      ? m_vm->pclGetNiveau(1)->Lit<i32>()
                      : -1;
    m_vm->DepileVersNiveau(nNiveaux);
    EffaceErreursAppel(m_env, m_vm.pcl());
    return n;
  }

  test::CEnvironnementVM m_env;
  test::CVMTenue m_vm{m_env.pclCreeProjet()};
  test::CClassesAssemblees m_clClasses{m_env.m_clContexte};
  CKLClass* m_pclNombre = nullptr;
  CInstanceClasse* m_pclInstance = nullptr;
};

// A call found kept takes its block as the first call did: the values of a
// multi-value parameter become parameters of their own, in order, whatever
// block the call before it had.
TEST_F(AppelMethodeParametres, ACallFoundKeptExpandsItsMultiValuesAsTheFirstCallDid) {
  const std::vector<std::vector<std::vector<i32>>> tabBlocs = {
      {{1}, {2}, {3}},
      {{1, 2, 3}},
      {{1, 2}, {3}},
      {{1}, {2, 3}},
      {{4}, {5}, {6}},
  };
  for (int nTour = 0; nTour < 3; ++nTour) {
    for (const auto& tabBloc : tabBlocs) {
      const i32 nAttendu = tabBloc == tabBlocs.back() ? 456 : 123;
      EXPECT_EQ(nSomme(tabBloc), nAttendu) << "turn " << nTour << ", " << tabBloc.size() << " parameter slots";
    }
  }
}

// Garde { Un() = 1; Boucle(): Un() called by name on this five times, the
// probe (opcode 0xFE) run before each call; Proche(): the probe, then Un()
// on this, 2 more; Compte(): Un() on this with the count the count probe
// (the same opcode) writes; Compte32(): the same in older code, whose first
// call becomes a fast call that hands the count on as it stands; Arbre():
// Branche(3), where Branche(d) counts 1 in each of its loop's three turns
// when d is 0, else adds Branche(d - 1) called on this }.
constexpr const char* kTEXTE_GARDE = R"(
.bloc version=8
.classe Garde code=0x800
.methode Un code=0x10
.methode Boucle code=0x11
.methode Proche code=0x12
.methode Compte code=0x13
.methode Compte32 code=0x14
.methode Arbre code=0x15
.methode Branche code=0x16
.traitement Un objet=0x800 code=0x10
    PushInt 1
    Return
.traitement Boucle objet=0x800 code=0x11
.locale i I4
.locale s I4
    PushInt 0
    StoVarLoc s
    PushInt 0
    StoVarLoc i
boucle:
    PushVarLocI4 i
    PushInt 4
    AboveI4_If corps
    PushVarLoc s
    Return
corps:
    .octets FE
    PushVarLocI4 s
    PushVoid
    PushInt 0
    POOPushThis
    GenericCallMeth a:"Un" d:0 d:2
    AddI4
    StoVarLoc s
    IncVarLocI4 i
    Jump boucle
.traitement Proche objet=0x800 code=0x12
    .octets FE
    PushVoid
    PushInt 0
    POOPushThis
    GenericCallMeth a:"Un" d:0 d:2
    PushInt 2
    AddI4
    Return
.traitement Compte objet=0x800 code=0x13
    PushVoid
    PushInt 0
    .octets FE
    POOPushThis
    GenericCallMeth a:"Un" d:0 d:2
    Return
.traitement Compte32 objet=0x800 code=0x14 version=300
    PushVoid
    PushInt 0
    .octets FE
    POOPushThis
    C10_FirstCallMethInstance32 d:0x800 d:0 d:0x10 a:"Garde" d:0 d:2
    Return
.traitement Arbre objet=0x800 code=0x15
    PushVoid
    PushInt 3
    PushInt 1
    POOPushThis
    GenericCallMeth a:"Branche" d:0 d:2
    Return
.traitement Branche objet=0x800 code=0x16
.parametre d I4
.locale i I4
.locale s I4
    PushInt 0
    StoVarLoc s
    PushInt 0
    StoVarLoc i
boucle:
    PushVarLocI4 i
    PushInt 2
    AboveI4_If corps
    PushVarLoc s
    Return
corps:
    PushVarLocI4 d
    PushInt 0
    AboveI4_If feuille
    PushVarLocI4 s
    PushVoid
    PushVarLocI4 d
    PushInt 1
    SubI4
    PushInt 1
    POOPushThis
    GenericCallMeth a:"Branche" d:0 d:2
    AddI4
    StoVarLoc s
    IncVarLocI4 i
    Jump boucle
feuille:
    IncVarLocI4 s
    IncVarLocI4 i
    Jump boucle
)";
constexpr u8 kOP_SONDE = 0xFE;
// The probe writes a slot below the base at the turn asked (counted from
// 0, -1 never), as damaged code would.
int gnTourSonde = -1;
int gnTourCourant = 0;
void InstSonde(CVM* pclVM) {
  if (gnTourCourant++ != gnTourSonde) return;
  CSLevel* pcl = pclVM->pclGetDebutPile() - 1;
  pcl->SetTypeSimple(8, false);
  pcl->Ecrit<i32>(7);
}

// The count the count probe (in place of the probe) writes on the count slot on top: past the
// slots the stack holds under it by gnCompte, or gnCompte itself when not
// relative.
i64 gnCompte = 0;
bool gbCompteRelatif = true;
void InstCompte(CVM* pclVM) {
  const i64 n = gbCompteRelatif ? pclVM->nGetNbNiveaux() - 2 + gnCompte : gnCompte;
  (pclVM->pclGetSommetPile() - 1)->Ecrit<i32>(static_cast<i32>(n));
}

class AppelMethodeGarde : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_clClasses.bCharge(kTEXTE_GARDE, m_vm.pcl())) << m_clClasses.sErreur();
    m_pclGarde = m_clClasses.pclClasse(L"Garde");
    ASSERT_NE(m_pclGarde, nullptr);
    m_pclInstance = m_pclGarde->pclInitInstance(1, L"g", m_vm.pcl(), nullptr);
    ASSERT_NE(m_pclInstance, nullptr);
    gnTourSonde = -1;
    gnTourCourant = 0;
  }
  void TearDown() override {
    gnTourSonde = -1;
    if (m_pclInstance != nullptr) CKLClass::s_bLibereInstance(m_pclInstance, 0, m_vm.pcl());
  }
  // The method called by name from outside any run: its integer result, -1
  // when the call fails.
  i32 nAppelle(const wchar_t* pszMethode) {
    CManipuleInstance cl;
    cl._SetInstanceClasse(m_pclInstance, m_pclGarde->pclGetManipulateur(), CManipuleInstance::REFERENCE_AUCUNE);
    return nAppelleParNom(m_vm.pcl(), cl, pszMethode);
  }
  CXError& clErreur() { return clErreurAppel(m_env, m_vm.pcl()); }
  void RAZ() {
    m_vm->RAZ();
    m_vm->pclGetErreur()->RAZ();
    m_env.m_clThread.m_clErreur.RAZ();
    m_env.m_clThread.m_nEtatException = 0;
    m_vm->SetModeExecution(MODEEXEC_EXECUTION, true);
  }

  test::CEnvironnementVM m_env;
  test::CVMTenue m_vm{m_env.pclCreeProjet()};
  test::CClassesAssemblees m_clClasses{m_env.m_clContexte};
  CKLClass* m_pclGarde = nullptr;
  CInstanceClasse* m_pclInstance = nullptr;
};

// A slot written below the base before a method called on this, at any
// turn of a loop of such calls (the first, which follows other code, and
// the later ones, which follow calls that found the guard empty), is seen
// at the end of that method's run; without it the calls run on.
TEST_F(AppelMethodeGarde, ASlotWrittenBelowTheBaseBeforeAMethodCallOnThisIsSeenAtItsEnd) {
  const test::CEntreeRemplacee clSonde(gpTabInst_17_N, kOP_SONDE, &InstSonde);
  for (int nTour = -1; nTour < 5; ++nTour) {
    SCOPED_TRACE(nTour);
    gnTourSonde = nTour;
    gnTourCourant = 0;
    const i32 n = nAppelle(L"Boucle");
    if (nTour < 0) {
      EXPECT_EQ(n, 5) << clErreur().nGetUserErrorCode();
      EXPECT_EQ(clErreur().nGetUserErrorCode(), 0u);
    } else {
      // (The method's call fails with the damaged code's error, and the
      // run ends on the error of the addition that follows it.)
      EXPECT_EQ(n, -1);
      EXPECT_EQ(gnTourCourant, nTour + 1);  // no turn after it
    }
    EXPECT_EQ(m_vm->pclGetDebutPile()[-1].wGetType(), 0);
    EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
    RAZ();
  }
}

// A loop that calls its own method on this runs each of its turns on its
// own frame's locals, whatever the loops of the frames it called left
// (the same code, the same places), the first time and the next ones.
TEST_F(AppelMethodeGarde, ALoopCallingItsOwnMethodOnThisCountsTheTurnsOfEachFrame) {
  for (int nFois = 0; nFois < 2; ++nFois) {
    EXPECT_EQ(nAppelle(L"Arbre"), 81) << clErreur().nGetUserErrorCode();
    EXPECT_EQ(clErreur().nGetUserErrorCode(), 0u);
    EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
    RAZ();
  }
}

// A method called on this that ends by its short end goes back to its
// treatment's kept frames without the instance it borrowed: the frame
// taken next designates nothing, holds no borrow mark and only its own
// reference, the instance's counts are back as they were, and the calls
// made again reuse the kept frames (none more kept). Over a loop of calls
// of a method without parameters (Boucle, Un) and a tree of calls with a
// parameter and locals (Arbre, Branche), each run twice.
TEST_F(AppelMethodeGarde, AMethodOnThisEndedShortGoesBackWithoutItsBorrowedInstance) {
  const test::CEntreeRemplacee clSonde(gpTabInst_17_N, kOP_SONDE, &InstSonde);
  CCodeBlocExec* pclBloc = m_env.m_clContexte.pclGetBlocCode();
  ASSERT_NE(pclBloc, nullptr);
  struct STCas {
    const wchar_t* pszMethode;
    u32 nCodeAppelee;
    i32 nResultat;
  };
  for (const STCas& stCas : {STCas{L"Boucle", 0x10, 5}, STCas{L"Arbre", 0x16, 81}}) {
    SCOPED_TRACE(testing::Message() << stCas.nCodeAppelee);
    const i32 nLangage = m_pclInstance->nGetCompteLangage();
    const i32 nTotal = m_pclInstance->nGetCompteTotal();
    u32 nGardees = 0;
    for (int nFois = 0; nFois < 2; ++nFois) {
      SCOPED_TRACE(nFois);
      gnTourCourant = 0;
      EXPECT_EQ(nAppelle(stCas.pszMethode), stCas.nResultat) << clErreur().nGetUserErrorCode();
      EXPECT_EQ(clErreur().nGetUserErrorCode(), 0u);
      EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
      EXPECT_EQ(m_pclInstance->nGetCompteLangage(), nLangage);
      EXPECT_EQ(m_pclInstance->nGetCompteTotal(), nTotal);
      CCodeTraitement* pclAppelee = pclBloc->pclGetCodeTraitement(0x800, stCas.nCodeAppelee);
      ASSERT_NE(pclAppelee, nullptr);
      const u32 n = pclAppelee->m_nNbFramesLibres.load();
      EXPECT_GE(n, 1u);
      if (nFois == 1) EXPECT_EQ(n, nGardees);
      nGardees = n;
      // (The kept frame taken and given back as it was.)
      CCodeExec* pclFrame = CCodeExec::s_pclNouvelle(pclAppelee, false);
      ASSERT_NE(pclFrame, nullptr);
      EXPECT_FALSE(pclFrame->m_clInstance.bDesigne());
      EXPECT_FALSE(pclFrame->m_bInstanceEmpruntee);
      EXPECT_EQ(pclFrame->nGetRef(), 1);
      pclFrame->Release();
    }
    RAZ();
  }
}

// The same when the instructions run outside the run loop (the embedding
// interface's run, which calls each handler itself), right after a run
// that ended with the guard empty: each handler's entry counts, so the
// method's run does not take the guard for known empty.
TEST_F(AppelMethodeGarde, ASlotWrittenBelowTheBaseBeforeAMethodCallOnThisOutsideTheLoopIsSeen) {
  const test::CEntreeRemplacee clSonde(gpTabInst_17_N, kOP_SONDE, &InstSonde);
  EXPECT_EQ(nAppelle(L"Proche"), 3) << clErreur().nGetUserErrorCode();
  CCodeBlocExec* pclBloc = m_env.m_clContexte.pclGetBlocCode();
  CCodeTraitement* pclProche = pclBloc != nullptr ? pclBloc->pclGetCodeTraitement(0x800, 0x12) : nullptr;
  ASSERT_NE(pclProche, nullptr);
  for (bool bSonde : {false, true}) {
    SCOPED_TRACE(bSonde);
    // A run that ends with the guard found empty, then the probe's write.
    EXPECT_EQ(nAppelle(L"Un"), 1) << clErreur().nGetUserErrorCode();
    gnTourSonde = bSonde ? 0 : -1;
    gnTourCourant = 0;
    auto* pclFrame = new CCodeExec(pclProche);
    pclFrame->m_clInstance.SetInstanceClasse(m_pclInstance, CManipuleInstance::REFERENCE_PROPRIETAIRE);
    CSLevel clResultat;
    const bool b = m_vm->bKLEExecute(pclFrame, nullptr, &clResultat, 0);
    // (The run that finds the guard written fails.)
    EXPECT_EQ(b, !bSonde) << clErreur().nGetUserErrorCode();
    EXPECT_EQ(gnTourCourant, 1);
    if (clResultat.bProprietaire()) clResultat.Purge(m_vm.pcl());
    EXPECT_EQ(m_vm->pclGetDebutPile()[-1].wGetType(), 0);
    RAZ();
  }
}

// A method call whose count the stack does not hold (one slot more, far
// more, a negative count, an empty stack) ends on the machine's error for
// damaged code at the call, before anything reads the parameters: nothing
// below the base is read as a parameter or written, and the stack is given
// back. (A count of 0 runs the method.)
TEST_F(AppelMethodeGarde, ACountTheStackDoesNotHoldIsDamagedCodeAndLeavesTheGuardAlone) {
  const test::CEntreeRemplacee clCompte(gpTabInst_17_N, kOP_SONDE, &InstCompte);
  const test::CEntreeRemplacee clCompte816(gpTabInst_8_16, kOP_SONDE, &InstCompte);
  // (The older code finds the class of its call in the context by name.)
  m_env.m_clContexte.m_tabClasses[L"Garde"] = m_pclGarde;
  auto GardeVide = [&] {
    for (int i = 1; i <= CVM::kNB_NIVEAU_GARDE; ++i) {
      if (m_vm->pclGetDebutPile()[-i].wGetType() != 0) return false;
    }
    return true;
  };
  auto LieuDommage = [&] {
    const wchar_t* psz = clErreur().pszGetDebugMessage();
    const std::wstring s = psz != nullptr ? psz : L"";
    return s.find(L"UEL = " + std::to_wstring(XCodeHorsLimite::kLIEU_PILE_SOUS_BASE)) != std::wstring::npos;
  };
  const struct {
    i64 nCompte;
    bool bRelatif;
  } tabCas[] = {{0, false}, {1, true}, {100000, true}, {0x7FFFFFFF, false}, {-1, false}, {-0x7FFFFFFF - 1, false}};
  for (const wchar_t* pszMethode : {L"Compte", L"Compte32"}) {
    for (const auto& cas : tabCas) {
      SCOPED_TRACE(std::to_string(cas.nCompte) + (pszMethode[6] != 0 ? " fast call" : ""));
      gnCompte = cas.nCompte;
      gbCompteRelatif = cas.bRelatif;
      const i32 n = nAppelle(pszMethode);
      if (!cas.bRelatif && cas.nCompte == 0) {
        EXPECT_EQ(n, 1) << clErreur().nGetUserErrorCode();
      } else {
        EXPECT_EQ(n, -1);
        EXPECT_EQ(clErreur().nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_MODULE_INVALIDE));
        EXPECT_TRUE(LieuDommage());
      }
      EXPECT_TRUE(GardeVide());
      EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
      RAZ();
    }
  }
  // The call by name on an empty stack (no count, no return slot), from
  // outside any run.
  CManipuleInstance cl;
  cl._SetInstanceClasse(m_pclInstance, m_pclGarde->pclGetManipulateur(), CManipuleInstance::REFERENCE_AUCUNE);
  ASSERT_EQ(m_vm->nGetNbNiveaux(), 0);
  EXPECT_FALSE(m_vm->__bGenericCallMeth(&cl, L"Un", 0, CVM::kAPPEL_EXPRESSION));
  EXPECT_EQ(clErreur().nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_MODULE_INVALIDE));
  EXPECT_TRUE(LieuDommage());
  EXPECT_TRUE(GardeVide());
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
  RAZ();
}

// Suite { Plus(n) = n + @K@ (an I8); Monte(): r (an I4) = Plus(i) stored
// just before the end of a counted loop's body, i from 1 to 5, s (an I8)
// summing the r of the turns before; Descend(): the same, i from 5 down to
// 1 }: 1000 s + r.
// One of the two loops: i from nDebut while pszTest's relation to nFin
// holds, pszPas its step.
std::string sTraitementSuite(const char* pszNom, const char* pszCode, int nDebut, const char* pszTest, int nFin,
                             const char* pszPas) {
  return std::string(".traitement ") + pszNom + " objet=0x900 code=" + pszCode +
         "\n.locale i I4\n.locale r I4\n.locale s I8\n"
         "    PushInt 0\n    StoVarLoc s\n    PushInt 0\n    StoVarLoc r\n    PushInt " + std::to_string(nDebut) +
         "\n    StoVarLoc i\n"
         "boucle:\n    PushVarLocI4 i\n    PushInt " + std::to_string(nFin) + "\n    " + pszTest + " corps\n"
         "    PushVarLoc s\n    PushInt 1000\n    Mul\n    PushVarLocI4 r\n    Add\n    Return\n"
         "corps:\n    PushVarLoc s\n    PushVarLocI4 r\n    Add\n    StoVarLoc s\n    PushVoid\n"
         "    PushVarLocI4 i\n    PushInt 1\n    POOPushThis\n    GenericCallMeth a:\"Plus\" d:0 d:2\n"
         "    StoVarLoc r\n    " + pszPas + " i\n    Jump boucle\n";
}
std::string sTexteSuite() {
  return std::string(R"(
.bloc version=8
.classe Suite code=0x900
.methode Plus code=0x10
.methode Monte code=0x11
.methode Descend code=0x12
.traitement Plus objet=0x900 code=0x10
.parametre n I4
    PushVarLocI4 n
    PushInt @K@
    AddI4
    Return
)") + sTraitementSuite("Monte", "0x11", 1, "AboveI4_If", 5, "IncVarLocI4") +
         sTraitementSuite("Descend", "0x12", 5, "BelowI4_If", 1, "DecVarLocI4");
}

// StoVarLoc's entry replaced by a call of its own handler: the same
// handler, which the run loop then leaves to it.
PFNINST gpfnStoVarLoc = nullptr;
void InstStoVarLocDelegue(CVM* pclVM) { gpfnStoVarLoc(pclVM); }

// What a run of a method gave: its answer, the error reported, the
// result's value (an I4 or an I8).
struct STIssueSuite {
  bool bExecute;
  u32 nErreur;
  i64 nValeur;
  bool operator==(const STIssueSuite&) const = default;
};

// The store of a method's result just before the end of a counted loop's
// body gives what StoVarLoc's handler gives: each turn's result stored, a
// result that no longer fits the I4 local (from the fourth turn, stored as
// the handler stores it), the stack full where the call finds it.
TEST(AppelMethodeFinDeBoucle, TheStoreOfACallsResultBeforeTheLoopsEndGivesWhatItsHandlerGives) {
  int nCas = 0;
  for (const char* pszK : {"3", "2147483643"}) for (const wchar_t* pszMethode : {L"Monte", L"Descend"}) {
    for (int nLibres = -1; nLibres <= 12; ++nLibres) {
      std::string sTexte = sTexteSuite();
      sTexte.replace(sTexte.find("@K@"), 3, pszK);
      test::CEnvironnementVM env;
      test::CVMTenue vm{env.pclCreeProjet()};
      test::CClassesAssemblees clClasses{env.m_clContexte};
      ASSERT_TRUE(clClasses.bCharge(sTexte.c_str(), vm.pcl())) << clClasses.sErreur();
      CKLClass* pclClasse = clClasses.pclClasse(L"Suite");
      ASSERT_NE(pclClasse, nullptr);
      CInstanceClasse* pclInstance = pclClasse->pclInitInstance(1, L"s", vm.pcl(), nullptr);
      ASSERT_NE(pclInstance, nullptr);
      const auto stIssue = [&] {
        CManipuleInstance cl;
        cl._SetInstanceClasse(pclInstance, pclClasse->pclGetManipulateur(), CManipuleInstance::REFERENCE_AUCUNE);
        const int nNiveaux = vm->nGetNbNiveaux();
        while (nLibres >= 0 && vm->pclGetLimitePile() - vm->pclGetSommetPile() > nLibres + 2) {
          vm->pclEmpileNiveau()->SetTypeSimple(8, false);
        }
        vm->pclEmpileNiveau()->SetTypeSimple(0, false);
        CSLevel* pclCompte = vm->pclEmpileNiveau();
        pclCompte->SetTypeSimple(8, false);
        pclCompte->Ecrit<i32>(0);
        const int nBase = vm->nGetNbNiveaux() - 2;
        STIssueSuite st{vm->__bGenericCallMeth(&cl, pszMethode, 0, CVM::kAPPEL_EXPRESSION), 0, 0};
        st.nErreur = clErreurAppel(env, vm.pcl()).nGetUserErrorCode();
        if (st.nErreur == 0 && vm->nGetNbNiveaux() > nBase) {
          const CSLevel* pcl = vm->pclGetNiveau(vm->nGetNbNiveaux() - nBase);
          st.nValeur = pcl->wGetTypeMasque() == 9 ? pcl->Lit<i64>() : pcl->Lit<i32>();
        }
        vm->DepileVersNiveau(nNiveaux);
        EffaceErreursAppel(env, vm.pcl());
        env.m_clThread.m_nEtatException = 0;
        vm->SetModeExecution(MODEEXEC_EXECUTION, true);
        return st;
      };
      const STIssueSuite stRapide = stIssue();
      const int nStoVarLoc = nChercheOpcode(GENERATION_17_N, "Inst_StoVarLoc");
      ASSERT_GE(nStoVarLoc, 0);
      gpfnStoVarLoc = gpTabInst_17_N[static_cast<u8>(nStoVarLoc)].load();
      STIssueSuite stGestionnaire{};
      {
        const test::CEntreeRemplacee clSto(gpTabInst_17_N, static_cast<u8>(nStoVarLoc), &InstStoVarLocDelegue);
        stGestionnaire = stIssue();
      }
      EXPECT_EQ(stRapide, stGestionnaire) << pszK << " " << nLibres << " free: " << stRapide.nErreur << " "
                                          << stRapide.nValeur << " against " << stGestionnaire.nErreur << " "
                                          << stGestionnaire.nValeur;
      if (nLibres < 0) {
        // (1000 times the sum of the first four results, then the last.)
        EXPECT_EQ(stRapide.nErreur, 0u);
        if (std::string(pszK) == "3") {
          EXPECT_EQ(stRapide.nValeur, pszMethode[0] == L'M' ? 1000 * (4 + 5 + 6 + 7) + 8 : 1000 * (8 + 7 + 6 + 5) + 4);
        }
      }
      CKLClass::s_bLibereInstance(pclInstance, 0, vm.pcl());
      ++nCas;
    }
  }
  EXPECT_EQ(nCas, 2 * 2 * 14);
}

// Calcul { Zero() = 7; Un(a) = a + 1; Deux(a, b) = 10 a + b; Trois(a, b,
// c) = 100 a + 10 b + c; Nom() = 1; Echoue(): a call of a method that does
// not exist; Reste(a) = a, returned over a slot it leaves above its base;
// Locale(a) = a + 3 through a local; Texte(a as a 16-bit integer) = 4, its
// parameter declared by the general road; EchoueGere(): Echoue's failing
// call with an exception block, chosen by a probe at its start, which
// returns 4 and lets the caller's loop go on (the error stays recorded) }, Derive : Calcul { Nom() = 2 }. Each caller
// sums, over three turns of a loop (i from 0 to 2), the results of one call
// on this: of a method with none to three arguments, with the register
// holding the frame's instance first, of a method that does not exist or
// that fails, and of the four others.
std::string sAppelant(const char* pszNom, const char* pszCode, const std::string& sBloc) {
  return std::string(".traitement ") + pszNom + " objet=0xB00 code=" + pszCode +
         "\n.locale i I4\n.locale s I4\n"
         "    PushInt 0\n    StoVarLoc s\n    PushInt 0\n    StoVarLoc i\n"
         "boucle:\n    PushVarLocI4 i\n    PushInt 2\n    AboveI4_If corps\n    PushVarLoc s\n    Return\n"
         "corps:\n    PushVarLocI4 s\n    PushVoid\n" + sBloc + "    AddI4\n    StoVarLoc s\n    IncVarLocI4 i\n"
         "    Jump boucle\n";
}
std::string sTexteCalcul() {
  const char* const pszSurThis = "    POOPushThis\n    GenericCallMeth a:";
  const char* const pszFin = " d:0 d:2\n";
  const auto Bloc = [&](const char* pszArguments, const char* pszAppel, const char* pszMethode) {
    return std::string(pszArguments) + pszAppel + "\"" + pszMethode + "\"" + pszFin;
  };
  return std::string(R"(
.bloc version=8
.classe Calcul code=0xB00
.methode Zero code=0x10
.methode Un code=0x11
.methode Deux code=0x12
.methode Trois code=0x13
.methode Nom code=0x14 virtuelle
.methode Echoue code=0x15
.methode SurThis0 code=0x20
.methode SurThis1 code=0x21
.methode SurThis2 code=0x22
.methode SurThis3 code=0x23
.methode SurThisNom code=0x24
.methode RegistrePlein code=0x25
.methode Absente code=0x26
.methode Echec code=0x27
.methode Reste code=0x16
.methode Locale code=0x17
.methode Texte code=0x18
.methode EchoueGere code=0x19
.methode SurThisReste code=0x28
.methode SurThisLocale code=0x29
.methode SurThisTexte code=0x2A
.methode EchecGere code=0x2B
.classe Derive code=0xC00
.base Calcul
.methode Nom code=0x14
.traitement Zero objet=0xB00 code=0x10
    PushInt 7
    Return
.traitement Un objet=0xB00 code=0x11
.parametre a I4
    PushVarLocI4 a
    PushInt 1
    AddI4
    Return
.traitement Deux objet=0xB00 code=0x12
.parametre a I4
.parametre b I4
    PushVarLocI4 a
    PushInt 10
    MulI4
    PushVarLocI4 b
    AddI4
    Return
.traitement Trois objet=0xB00 code=0x13
.parametre a I4
.parametre b I4
.parametre c I4
    PushVarLocI4 a
    PushInt 10
    MulI4
    PushVarLocI4 b
    AddI4
    PushInt 10
    MulI4
    PushVarLocI4 c
    AddI4
    Return
.traitement NomCalcul objet=0xB00 code=0x14
    PushInt 1
    Return
.traitement NomDerive objet=0xC00 code=0x14
    PushInt 2
    Return
.traitement Echoue objet=0xB00 code=0x15
    PushVoid
    PushInt 0
    POOPushThis
    GenericCallMeth a:"Inexistante" d:0 d:2
    Return
.traitement Reste objet=0xB00 code=0x16
.parametre a I4
    PushInt 9
    PushVarLocI4 a
    Return
.traitement Locale objet=0xB00 code=0x17
.parametre a I4
.locale t I4
    PushVarLocI4 a
    PushInt 3
    AddI4
    StoVarLoc t
    PushVarLocI4 t
    Return
.traitement Texte objet=0xB00 code=0x18
.parametre a I2
    PushInt 4
    Return
.traitement EchoueGere objet=0xB00 code=0x19 exception=cas
    .octets FE
    PushVoid
    PushInt 0
    POOPushThis
    GenericCallMeth a:"Inexistante" d:0 d:2
    Return
cas:
    PushInt 4
    Return
)") + sAppelant("SurThis0", "0x20", Bloc("    PushInt 0\n", pszSurThis, "Zero")) +
         sAppelant("SurThis1", "0x21", Bloc("    PushVarLocI4 i\n    PushInt 1\n", pszSurThis, "Un")) +
         sAppelant("SurThis2", "0x22", Bloc("    PushVarLocI4 i\n    PushInt 5\n    PushInt 2\n", pszSurThis, "Deux")) +
         sAppelant("SurThis3", "0x23",
                   Bloc("    PushVarLocI4 i\n    PushInt 5\n    PushInt 6\n    PushInt 3\n", pszSurThis, "Trois")) +
         sAppelant("SurThisNom", "0x24", Bloc("    PushInt 0\n", pszSurThis, "Nom")) +
         sAppelant("RegistrePlein", "0x25", "    POOPushThis\n" + Bloc("    PushInt 0\n", pszSurThis, "Zero")) +
         sAppelant("Absente", "0x26", Bloc("    PushInt 0\n", pszSurThis, "Inexistante")) +
         sAppelant("Echec", "0x27", Bloc("    PushInt 0\n", pszSurThis, "Echoue")) +
         sAppelant("SurThisReste", "0x28", Bloc("    PushVarLocI4 i\n    PushInt 1\n", pszSurThis, "Reste")) +
         sAppelant("SurThisLocale", "0x29", Bloc("    PushVarLocI4 i\n    PushInt 1\n", pszSurThis, "Locale")) +
         sAppelant("SurThisTexte", "0x2A", Bloc("    PushVarLocI4 i\n    PushInt 1\n", pszSurThis, "Texte")) +
         sAppelant("EchecGere", "0x2B", Bloc("    PushInt 0\n", pszSurThis, "EchoueGere"));
}

// The probe of EchoueGere: its frame's fatal errors go to its exception
// block.
int gnChoixCasErreur = 0;
void InstChoixCasErreur(CVM* pclVM) {
  ++gnChoixCasErreur;
  _CXErrorModule0 clErreur;
  EXPECT_TRUE(pclVM->bExceptionChangeParametre(static_cast<int>(CActionErreur::kACTION_CAS_ERREUR), nullptr,
                                                &clErreur));
}

// POOPushThis's entry replaced by its plain copy of the frame's instance
// into the register: the call that follows is then left to its own
// handler.
void InstPOOPushThisSeul(CVM* pclVM) { pclVM->clGetManipuleInstance() = pclVM->pclGetCodeExec()->m_clInstance; }

// Calls on this from a loop give what the two handlers give, and known
// answers: without arguments and with one to three, a method each class
// answers for itself, the register holding the frame's instance before the
// call, a method that does not exist and one that fails; each on an
// instance of the base class, one of the derived class, another of the
// base class and the first again (the same sites, another object, another
// class), twice. The instances' counts are back as they were after each
// call, and the stack at its level.
TEST(AppelMethodeSurThis, CallsOnThisGiveWhatTheirHandlersGiveForEachClassAndEachCount) {
  test::CEnvironnementVM env;
  test::CVMTenue vm{env.pclCreeProjet()};
  test::CClassesAssemblees clClasses{env.m_clContexte};
  ASSERT_TRUE(clClasses.bCharge(sTexteCalcul().c_str(), vm.pcl())) << clClasses.sErreur();
  CKLClass* pclCalcul = clClasses.pclClasse(L"Calcul");
  CKLClass* pclDerive = clClasses.pclClasse(L"Derive");
  ASSERT_NE(pclCalcul, nullptr);
  ASSERT_NE(pclDerive, nullptr);
  CInstanceClasse* pclUnCalcul = pclCalcul->pclInitInstance(1, L"c", vm.pcl(), nullptr);
  CInstanceClasse* pclUnDerive = pclDerive->pclInitInstance(1, L"d", vm.pcl(), nullptr);
  CInstanceClasse* pclAutreCalcul = pclCalcul->pclInitInstance(1, L"e", vm.pcl(), nullptr);
  ASSERT_NE(pclUnCalcul, nullptr);
  ASSERT_NE(pclAutreCalcul, nullptr);
  ASSERT_NE(pclUnDerive, nullptr);
  const int nPOOPushThis = nChercheOpcode(GENERATION_17_N, "Inst_POOPushThis");
  ASSERT_GE(nPOOPushThis, 0);
  const test::CEntreeRemplacee clSonde(gpTabInst_17_N, kOP_SONDE, &InstChoixCasErreur);
  const test::CEntreeRemplacee clSonde816(gpTabInst_8_16, kOP_SONDE, &InstChoixCasErreur);
  struct STCas {
    const wchar_t* pszMethode;
    i64 nCalcul;  // on a Calcul; -1: the run ends on the call's error
    i64 nDerive;  // on a Derive
    u32 nErreur;
  };
  const STCas tabCas[] = {
      {L"SurThis0", 3 * 7, 3 * 7, 0},
      {L"SurThis1", 1 + 2 + 3, 1 + 2 + 3, 0},
      {L"SurThis2", 5 + 15 + 25, 5 + 15 + 25, 0},
      {L"SurThis3", 56 + 156 + 256, 56 + 156 + 256, 0},
      {L"SurThisNom", 3 * 1, 3 * 2, 0},
      {L"RegistrePlein", 3 * 7, 3 * 7, 0},
      {L"Absente", -1, -1, 2404},
      {L"Echec", -1, -1, 2404},
      {L"SurThisReste", 0 + 1 + 2, 0 + 1 + 2, 0},
      {L"SurThisLocale", 3 + 4 + 5, 3 + 4 + 5, 0},
      {L"SurThisTexte", 3 * 4, 3 * 4, 0},
      {L"EchecGere", -1, -1, 2404},
  };
  const auto stIssue = [&](CInstanceClasse* pclInstance, CKLClass* pclClasse, const wchar_t* pszMethode) {
    CManipuleInstance cl;
    cl._SetInstanceClasse(pclInstance, pclClasse->pclGetManipulateur(), CManipuleInstance::REFERENCE_AUCUNE);
    const int nNiveaux = vm->nGetNbNiveaux();
    vm->pclEmpileNiveau()->SetTypeSimple(0, false);
    CSLevel* pclCompte = vm->pclEmpileNiveau();
    pclCompte->SetTypeSimple(8, false);
    pclCompte->Ecrit<i32>(0);
    STIssueSuite st{vm->__bGenericCallMeth(&cl, pszMethode, 0, CVM::kAPPEL_EXPRESSION), 0, -1};
    st.nErreur = clErreurAppel(env, vm.pcl()).nGetUserErrorCode();
    if (st.bExecute && st.nErreur == 0 && vm->nGetNbNiveaux() == nNiveaux + 1 &&
        vm->eGetModeExecution() == MODEEXEC_EXECUTION) {
      const CSLevel* pcl = vm->pclGetNiveau(1);
      st.nValeur = pcl->wGetTypeMasque() == 9 ? pcl->Lit<i64>() : pcl->Lit<i32>();
    }
    vm->DepileVersNiveau(nNiveaux);
    EXPECT_EQ(vm->nGetNbNiveaux(), nNiveaux);
    EffaceErreursAppel(env, vm.pcl());
    env.m_clThread.m_nEtatException = 0;
    vm->SetModeExecution(MODEEXEC_EXECUTION, true);
    return st;
  };
  int nCas = 0;
  for (const STCas& stCas : tabCas) {
    for (int nFois = 0; nFois < 2; ++nFois) {
      for (CInstanceClasse* const pclInstance : {pclUnCalcul, pclUnDerive, pclAutreCalcul, pclUnCalcul}) {
        const bool bDerive = pclInstance == pclUnDerive;
        SCOPED_TRACE(testing::Message() << "row " << (&stCas - tabCas) << " turn " << nFois << " instance "
                                        << (bDerive ? "d" : pclInstance == pclUnCalcul ? "c" : "e"));
        CKLClass* const pclClasse = bDerive ? pclDerive : pclCalcul;
        const i32 nLangage = pclInstance->nGetCompteLangage();
        const i32 nTotal = pclInstance->nGetCompteTotal();
        const STIssueSuite stRapide = stIssue(pclInstance, pclClasse, stCas.pszMethode);
        EXPECT_EQ(pclInstance->nGetCompteLangage(), nLangage);
        EXPECT_EQ(pclInstance->nGetCompteTotal(), nTotal);
        STIssueSuite stGestionnaires{};
        {
          const test::CEntreeRemplacee clSeul(gpTabInst_17_N, static_cast<u8>(nPOOPushThis), &InstPOOPushThisSeul);
          stGestionnaires = stIssue(pclInstance, pclClasse, stCas.pszMethode);
        }
        EXPECT_EQ(pclInstance->nGetCompteLangage(), nLangage);
        EXPECT_EQ(pclInstance->nGetCompteTotal(), nTotal);
        EXPECT_EQ(stRapide, stGestionnaires) << stRapide.nErreur << " " << stRapide.nValeur << " against "
                                             << stGestionnaires.nErreur << " " << stGestionnaires.nValeur;
        const i64 nAttendu = bDerive ? stCas.nDerive : stCas.nCalcul;
        EXPECT_EQ(stRapide.nValeur, nAttendu);
        EXPECT_EQ(stRapide.nErreur, stCas.nErreur);
        ++nCas;
      }
    }
  }
  EXPECT_EQ(nCas, 12 * 2 * 4);
  // (EchoueGere's probe ran at each of its callers' three turns, on each
  // road: the exception block took each failure.)
  EXPECT_EQ(gnChoixCasErreur, 2 * 2 * 4 * 3);
  CKLClass::s_bLibereInstance(pclUnCalcul, 0, vm.pcl());
  CKLClass::s_bLibereInstance(pclAutreCalcul, 0, vm.pcl());
  CKLClass::s_bLibereInstance(pclUnDerive, 0, vm.pcl());
  clClasses.bTermine(vm.pcl());
}

}  // namespace
}  // namespace vj::test
