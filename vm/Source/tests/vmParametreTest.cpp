// Parameters of calls and return values: the forms on the running
// procedure's parameters, the call block from slots, the expansion of
// multi-values, and the RETURN of one or several values.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeClasseDINO.h"
#include "tests/support/FakeObjetComposanteDINO.h"
#include "tests/support/FakeValeursMachine.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/ValeursAny.h"
#include "tests/support/MoteurReelVM.h"
#include "include/IQBItemData.h"
#include "vm/Source/CAppelProcedure.h"
#include "vm/Source/CParametrePile.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/Source/CVM.h"
#include "vm/components/CGestComposante.h"
#include "vm/components/CObjetDINO.h"
#include "vm/objects/CServicesValeurVM.h"
#include "vm/Source/VMstack.h"
#include "vm/module/ErrorDef0.h"
#include "util/any/CAny.h"
#include "util/strings/CXYString.h"
#include "vm/types/CTypeCommun.h"
#include "vm/variables/CVariable.h"
#include "include/CCtxInfo.h"
#include "vm/Source/tests/ProgrammeAsm.h"
#include "vm/objects/CGeneriqueObjet.h"
#include <cstring>

namespace vj {
namespace {

using test::CVMTenue;

// Gives each test a project machine, four integer variables holding 10, 20, 30 and 40, and a
// string allocator that can count and refuse blocks. The tests call the machine's parameter
// methods directly on this state, with no compiled procedure running.
class vmParametre : public ::testing::Test {
 protected:
  // Each variable is built on the address of its m_tabValeur cell, so an assignment made through
  // the variable shows up in the array; OneParameterByNumber relies on this when it reads 55 back
  // from m_tabValeur[3].
  vmParametre() : m_vm(m_env.pclCreeProjet()) {
    for (int i = 0; i < 4; ++i) {
      m_tabValeur[i] = 10 * (i + 1);
      m_tabVariable.push_back(CVariable::s_pclCreeVarTemp(CTypeCommun(8), &m_tabValeur[i], nullptr, nullptr, 0));
    }
  }
  ~vmParametre() override {
    // The stack is reset before the variables are released, because a test that stops early can
    // leave levels pointing at them (the call variant pushes such pointers).
    m_vm->RAZ();
    for (CVariable* pcl : m_tabVariable) pcl->vRelease();
  }
  // A procedure declaring 2 parameters called with 4.
  STParametresFrame stFrame() {
    STParametresFrame st;
    st.nPasse = 4;
    st.nDeclare = 2;
    // The frame borrows the vector's storage, so it is valid as long as m_tabVariable is not
    // resized. The cast reinterprets the array without adjusting its pointers, which relies on a
    // CVariable and its CGeneriqueObjet part sharing one address.
    st.tabParametre = reinterpret_cast<CGeneriqueObjet* const*>(m_tabVariable.data());
    st.nParametre = 4;
    return st;
  }
  // Pushes an integer level: in these tests type 8 is the one written and read as i32. The type is
  // set first, then the value.
  void Empile(i32 n) {
    CSLevel* p = m_vm->pclEmpileNiveau();
    p->SetTypeSimple(8, false);
    p->Ecrit<i32>(n);
  }
  // The values of the multi-value on top.
  std::vector<i32> tabMulti() {
    // Reads the elements without popping, so the multi-value stays on the stack and callers must
    // count it. A wrong type is reported by EXPECT, which does not stop the read that follows.
    std::vector<i32> tab;
    CSLevel* pcl = m_vm->pclGetNiveau(1);
    EXPECT_EQ(pcl->wGetType(), CSLevel::kTYPE_MULTI_VALEUR);
    auto* tabNiveau = static_cast<CSLevel*>(pcl->pGetPointeur());
    for (int i = 0; i < pcl->nGetCompte(); ++i) tab.push_back(tabNiveau[i].Lit<i32>());
    return tab;
  }

  // Declaration order matters here: the allocator is installed before the environment and the
  // machine exist, and since members are destroyed in reverse it is still installed while they are
  // torn down. m_vm is also initialised from m_env.
  test::CFakeStrMemAlloc m_clAllocateur;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAllocateur};
  test::CEnvironnementVM m_env;
  CVMTenue m_vm;
  i32 m_tabValeur[4];
  std::vector<CVariable*> m_tabVariable;
};

// A second argument of -1 asks for values gathered into one multi-value. Parameters are numbered
// from 1 and both bounds are inclusive; with 2 declared and 4 passed, FORME_SUP starts at
// parameter 3 and gives 30, 40.
TEST_F(vmParametre, ToutGivesEveryParameterPassedAndSupThoseBeyondTheDeclared) {
  EXPECT_TRUE(m_vm->__bEmpileParametreForme(CVM::FORME_TOUT, -1, stFrame()));
  EXPECT_EQ(tabMulti(), (std::vector<i32>{10, 20, 30, 40}));
  EXPECT_TRUE(m_vm->__bEmpileParametreForme(CVM::FORME_SUP, -1, stFrame()));
  EXPECT_EQ(tabMulti(), (std::vector<i32>{30, 40}));
  // FromTo 2..3 and To 3.
  Empile(2);
  // The end is pushed after the start, so it lies on top: 2 then 3 selects parameters 2 to 3,
  // which are 20 and 30.
  Empile(3);
  EXPECT_TRUE(m_vm->__bEmpileParametreForme(CVM::FORME_FROMTO, -1, stFrame()));
  EXPECT_EQ(tabMulti(), (std::vector<i32>{20, 30}));
  Empile(3);
  EXPECT_TRUE(m_vm->__bEmpileParametreForme(CVM::FORME_TO, -1, stFrame()));
  EXPECT_EQ(tabMulti(), (std::vector<i32>{10, 20, 30}));
  // Four forms leave one multi-value each, and the three bounds pushed for FROMTO and TO have been
  // consumed.
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 4);
}

// A second argument of 0 or more is the number of arguments the call already has. The extra
// parameters are then pushed one level each, as references, followed by the total on top.
TEST_F(vmParametre, TheCallVariantPushesReferencesAndACount) {
  Empile(99);  // an argument already pushed for the call
  EXPECT_TRUE(m_vm->__bEmpileParametreForme(CVM::FORME_SUP, 1, stFrame()));
  ASSERT_EQ(m_vm->nGetNbNiveaux(), 4);
  // The one argument already pushed plus parameters 3 and 4 make 3. With 99 at the bottom, the two
  // references and this count, the stack holds 4 levels.
  EXPECT_EQ(m_vm->pclGetNiveau(1)->Lit<i32>(), 3);
  EXPECT_EQ(m_vm->pclGetNiveau(2)->wGetType(), CTypeCommun::kTYPE_OBJET);
  EXPECT_EQ(m_vm->pclGetNiveau(2)->pGetPointeur(), m_tabVariable[3]);
  EXPECT_EQ(m_vm->pclGetNiveau(3)->pGetPointeur(), m_tabVariable[2]);
  m_vm->bDepileNiveau(4);
  // On with start 2 and count 0: no parameter, the count k alone.
  Empile(2);
  Empile(0);
  // The given count is carried into the result as it stands: the stack has no arguments below the
  // operands, yet 5 + 0 gives 5. Both operands are popped, which leaves the count as the single
  // level.
  EXPECT_TRUE(m_vm->__bEmpileParametreForme(CVM::FORME_ON, 5, stFrame()));
  ASSERT_EQ(m_vm->nGetNbNiveaux(), 1);
  EXPECT_EQ(m_vm->pclGetNiveau(1)->Lit<i32>(), 5);
  m_vm->bDepileNiveau(1);
  // From 5 of 4: the count alone; the value variant an empty multi-value.
  Empile(5);
  // A start beyond the last parameter is an empty range and not an error, unlike a bound below 1.
  // The count stays at 2 because nothing is added.
  EXPECT_TRUE(m_vm->__bEmpileParametreForme(CVM::FORME_FROM, 2, stFrame()));
  ASSERT_EQ(m_vm->nGetNbNiveaux(), 1);
  EXPECT_EQ(m_vm->pclGetNiveau(1)->Lit<i32>(), 2);
  m_vm->bDepileNiveau(1);
  Empile(5);
  EXPECT_TRUE(m_vm->__bEmpileParametreForme(CVM::FORME_FROM, -1, stFrame()));
  EXPECT_TRUE(tabMulti().empty());
}

// Runs each refused bound through the same checks: error code, a fragment of the message, error
// mode, and an empty stack. For FROMTO the operands read start then end, so {3, 2} means from 3 to
// 2.
TEST_F(vmParametre, BoundsBelow1AndEndsBeforeTheirStartFail) {
  struct STCas {
    CVM::EFormeParametre eForme;
    std::vector<i32> tabOperande;  // pushed in order (the last on top)
    unsigned int nErreur;
    const wchar_t* pszArguments;
  };
  const STCas tabCas[] = {
      {CVM::FORME_TO, {0}, ERR_VM_BORNE_PARAMETRE, L"0"},
      {CVM::FORME_FROM, {-1}, ERR_VM_BORNE_PARAMETRE, L"-1"},
      {CVM::FORME_FROMTO, {3, 2}, ERR_VM_FIN_AVANT_DEBUT, L"2 comes before the first 3"},
      {CVM::FORME_FROMTO, {0, 2}, ERR_VM_BORNE_PARAMETRE, L"0"},
      {CVM::FORME_ON, {2, -1}, ERR_VM_NB_PARAMETRE_NEGATIF, L"-1"},
  };
  for (const STCas& st : tabCas) {
    // Set again on each pass, since the case before left the machine in MODEEXEC_ERREUR and the
    // check below must see the mode change because of this case.
    m_vm->SetModeExecution(MODEEXEC_AUCUN, false);  // the error stays in the machine
    for (i32 n : st.tabOperande) Empile(n);
    EXPECT_FALSE(m_vm->__bEmpileParametreForme(st.eForme, -1, stFrame()));
    EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), st.nErreur);
    EXPECT_NE(std::wstring(m_vm->pclGetErreur()->pszGetUserMessage()).find(st.pszArguments), std::wstring::npos)
        << m_vm->pclGetErreur()->pszGetUserMessage();
    EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_ERREUR);
    EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);  // the operands were popped
  }
  // Puts the machine back in execution mode, as the last case left it in error mode when the
  // fixture's teardown begins.
  m_vm->SetModeExecution(MODEEXEC_EXECUTION, true);
}

TEST_F(vmParametre, ACallBlockFromSlotsExpandsAMultiValue) {
  CSLevel tab[2];
  tab[0].SetTypeSimple(8, false);
  tab[0].Ecrit<i32>(1);
  // The second slot counts as one level in tab but holds three elements, 2, 3 and 4, so two slots
  // stand for four parameters.
  tab[1].PrepareRetourMultiple(3);
  auto* tabElement = static_cast<CSLevel*>(tab[1].pGetPointeur());
  for (int i = 0; i < 3; ++i) {
    tabElement[i].SetTypeSimple(8, false);
    tabElement[i].Ecrit<i32>(i + 2);
  }
  CParametrePile cl(tab, 2);
  // The size takes the expansion into account: a return slot, 1 + 3 parameters and the count make
  // 6 levels. A caller can use it to know the room needed before anything is written.
  EXPECT_EQ(cl.nGetNbNiveauBloc(), 6);
  CSLevel* pclSommet = m_vm->pclGetSommetPile();
  CSLevel* pclAvant = pclSommet;
  // Returns the number of parameters, 4, while the pointer passed by reference moves past the
  // whole block, 6 levels. The order is the empty return slot (type 0), the parameters first to
  // last, then the count.
  EXPECT_EQ(cl.vnEmpileParametreAppel(pclSommet), 4);
  EXPECT_EQ(pclSommet - pclAvant, 6);
  EXPECT_EQ(pclAvant[0].wGetType(), 0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(pclAvant[1 + i].Lit<i32>(), i + 1);
  EXPECT_EQ(pclAvant[5].Lit<i32>(), 4);
  // The block was written through a local top pointer and cl was given no machine, so the levels
  // are purged one by one here instead of being popped. The source multi-value in tab[1] needs its
  // own purge afterwards.
  for (CSLevel* p = pclAvant; p < pclSommet; ++p) p->PurgeEtVide(m_vm.pcl());
  tab[1].Purge(m_vm.pcl());
}

// The four levels are 1, a multi-value {2, "trois"}, an empty multi-value and 4. Expansion must
// shift the levels around them while keeping their order and the string's type, 16.
TEST_F(vmParametre, PreparingTheStackExpandsMultiValuesInPlace) {
  Empile(1);
  CSLevel* pcl = m_vm->pclEmpileNiveau();
  pcl->PrepareRetourMultiple(2);
  auto* tab = static_cast<CSLevel*>(pcl->pGetPointeur());
  tab[0].SetTypeSimple(8, false);
  tab[0].Ecrit<i32>(2);
  ASSERT_TRUE(m_vm->__bPushStr(L"trois"));
  // The string is pushed as a level of its own, handed over to the element with Take, and its
  // level popped, so that the multi-value ends up as the level above 1.
  tab[1].Take(m_vm->pclGetNiveau(1));
  m_vm->bDepileNiveau(1);
  CSLevel* pclVide = m_vm->pclEmpileNiveau();
  pclVide->PrepareRetourMultiple(0);
  Empile(4);
  int n = 4;
  EXPECT_TRUE(m_vm->__bPreparePile(m_vm->pclGetNiveau(1), n));
  // The count is passed by reference and updated: 1 + 2 + 0 + 1 = 4. It matches the starting value
  // because the two-element multi-value adds a level and the empty one removes a level.
  EXPECT_EQ(n, 4);
  ASSERT_EQ(m_vm->nGetNbNiveaux(), 4);
  EXPECT_EQ(m_vm->pclGetNiveau(4)->Lit<i32>(), 1);
  EXPECT_EQ(m_vm->pclGetNiveau(3)->Lit<i32>(), 2);
  EXPECT_EQ(m_vm->pclGetNiveau(2)->wGetType(), 16);
  EXPECT_EQ(m_vm->pclGetNiveau(1)->Lit<i32>(), 4);
  // Nothing to expand: false, nothing changed.
  EXPECT_FALSE(m_vm->__bPreparePile(m_vm->pclGetNiveau(1), n));
}

TEST_F(vmParametre, AReturnOfThreeValuesDeclaredWithTwoFails) {
  CSLevel clRetour;
  m_vm->SetValeurRetour(&clRetour);
  CTypeMultiple clType;
  // The head of the declared type carries kTYPE_MULTI and the number of values expected, 2, which
  // is compared with the 3 elements of the multi-value pushed next.
  clType.clGetTete() = CTypeCommun(CTypeMultiple::kTYPE_MULTI, 2);
  CSLevel* pcl = m_vm->pclEmpileNiveau();
  pcl->PrepareRetourMultiple(3);
  EXPECT_FALSE(m_vm->__bSetRetValType(&clType));
  EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), ERR_VM_NB_VALEUR_RETOUR);
  EXPECT_NE(std::wstring(m_vm->pclGetErreur()->pszGetUserMessage()).find(L"3 values are returned but 2"),
            std::wstring::npos);
  // The refused return leaves its multi-value on the stack. It is popped here so that the later
  // count of 0 levels measures the accepted return alone.
  m_vm->bDepileNiveau(1);
  // Without a declared type the whole multi-value goes to the caller.
  pcl = m_vm->pclEmpileNiveau();
  pcl->PrepareRetourMultiple(3);
  EXPECT_TRUE(m_vm->__bSetRetVal());
  EXPECT_EQ(clRetour.wGetType(), CSLevel::kTYPE_MULTI_VALEUR);
  EXPECT_EQ(clRetour.nGetCompte(), 3);
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
  // A single value converted to the declared type.
  Empile(7);
  CTypeMultiple clReel;
  clReel.clGetTete() = CTypeCommun(12);
  // The integer 7 (type 8) reaches the slot as type 12, read as the double 7.0. The slot still
  // held the three-element multi-value of the previous return, which this one replaces.
  EXPECT_TRUE(m_vm->__bSetRetValType(&clReel));
  EXPECT_EQ(clRetour.wGetType(), 12);
  EXPECT_EQ(clRetour.Lit<double>(), 7.0);
  clRetour.PurgeEtVide(m_vm.pcl());
  // The machine was given the address of a local slot, so it must forget it before clRetour goes
  // out of scope; the fixture resets the machine after that point.
  m_vm->SetValeurRetour(nullptr);
}

// The parameter number, counted from 1, is taken from the top of the stack. VALEUR replaces it
// with the value, ADRESSE with a pointer to the variable itself, and AFFECTE takes the value lying
// below it and pushes nothing.
TEST_F(vmParametre, OneParameterByNumber) {
  Empile(3);
  EXPECT_TRUE(m_vm->__bUnParametre(CVM::UNPARAMETRE_VALEUR, stFrame()));
  ASSERT_EQ(m_vm->nGetNbNiveaux(), 1);
  EXPECT_EQ(m_vm->pclGetNiveau(1)->Lit<i32>(), 30);
  m_vm->bDepileNiveau(1);
  Empile(2);
  EXPECT_TRUE(m_vm->__bUnParametre(CVM::UNPARAMETRE_ADRESSE, stFrame()));
  EXPECT_EQ(m_vm->pclGetNiveau(1)->pGetPointeur(), m_tabVariable[1]);
  m_vm->bDepileNiveau(1);
  Empile(55);  // the value
  Empile(4);   // the parameter
  EXPECT_TRUE(m_vm->__bUnParametre(CVM::UNPARAMETRE_AFFECTE, stFrame()));
  EXPECT_EQ(m_tabValeur[3], 55);
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
  // Parameter 5 of 4: 1144 (5, 4).
  m_vm->SetModeExecution(MODEEXEC_AUCUN, false);
  Empile(5);
  EXPECT_FALSE(m_vm->__bUnParametre(CVM::UNPARAMETRE_VALEUR, stFrame()));
  EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), ERR_VM_PARAMETRE_INEXISTANT);
  EXPECT_NE(std::wstring(m_vm->pclGetErreur()->pszGetUserMessage()).find(L"Parameter 5 does not exist (the procedure has 4"),
            std::wstring::npos);
  // The number is popped on failure too, so the caller has nothing to clean up after the error.
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
  m_vm->SetModeExecution(MODEEXEC_EXECUTION, true);
  // The counts: 26 passed, 23 effective.
  STParametresFrame st = stFrame();
  // Passing 1 where 2 are declared separates the two counts: property 26 answers 1 and property 23
  // answers 2. nParametre stays at 4, so neither answer can come from it.
  st.nPasse = 1;
  EXPECT_TRUE(m_vm->__bProprieteParametre(26, st));
  EXPECT_TRUE(m_vm->__bProprieteParametre(23, st));
  EXPECT_EQ(m_vm->pclGetNiveau(2)->Lit<i32>(), 1);
  EXPECT_EQ(m_vm->pclGetNiveau(1)->Lit<i32>(), 2);
  m_vm->bDepileNiveau(2);
  m_vm->SetModeExecution(MODEEXEC_AUCUN, false);
  EXPECT_FALSE(m_vm->__bProprieteParametre(24, st));
  EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), ERR_VM_CODE_TROP_RECENT);
  m_vm->SetModeExecution(MODEEXEC_EXECUTION, true);
}

TEST_F(vmParametre, ParametersCopiedToAnotherMachine) {
  CVMTenue autre(CVM::s_pclCreeVM_ContexteSecondaire(m_env.pclNouveauContexte()));
  for (i32 n : {1, 2, 3}) Empile(n);
  // Parameters are numbered in push order, not by level: 3 is the top of the stack. The range 2 to
  // 3 is inclusive, arrives in the same order and returns the number pushed; a reversed range
  // pushes nothing and returns 0.
  EXPECT_EQ(m_vm->nEmpileParametre(2, 3, autre.pcl(), nullptr), 2);
  ASSERT_EQ(autre->nGetNbNiveaux(), 2);
  EXPECT_EQ(autre->pclGetNiveau(2)->Lit<i32>(), 2);
  EXPECT_EQ(autre->pclGetNiveau(1)->Lit<i32>(), 3);
  EXPECT_EQ(m_vm->nEmpileParametre(3, 2, autre.pcl(), nullptr), 0);
  // The second argument is the number of parameters on the source stack. Parameter 1 of 3 is
  // therefore the third level from the top, holding 1, and number 4 of 3 is refused with false.
  EXPECT_TRUE(m_vm->bParametreEmpile(1, 3, autre.pcl()));
  EXPECT_EQ(autre->pclGetNiveau(1)->Lit<i32>(), 1);
  EXPECT_FALSE(m_vm->bParametreEmpile(4, 3, autre.pcl()));
  autre->RAZ();
}

// A component object's result: its one language object takes the slot, and
// the reference that came with the pointer is given up; null leaves none.
TEST_F(vmParametre, AComponentObjectResultTakesTheSlotAndGivesUpItsReference) {
  test::CInstalleServicesValeur clServices(&gclServicesValeurVM);
  test::CComposanteTST clTST;
  CGestComposante::STTypeDescription stType;
  test::CFakeObjetComposanteDINO::s_RemplitType(stType, clTST.pclClasse(0));
  test::CFakeObjetComposanteDINO clObjet(&stType);
  clObjet.vAddRef();  // the result's reference, which passes to the machine
  Empile(0);
  // Type 0 marks an empty result slot. The parameter pushed above it puts the slot at level 2,
  // which is why RetourFonctionComposante is told 1 parameter and the results are read from level
  // 2.
  m_vm->pclGetNiveau(1)->SetTypeSimple(0, false);
  Empile(9);
  IObjetComposante* pi = &clObjet;
  m_vm->RetourFonctionComposante(1, &pi, 111);
  CSLevel* pcl = m_vm->pclGetNiveau(2);
  EXPECT_EQ(pcl->wGetTypeMasque(), 111);
  auto* pclObjet = static_cast<CObjetDINO*>(pcl->pGetPointeur());
  ASSERT_NE(pclObjet, nullptr);
  // The slot holds the sole reference on the language object, so purging the slot destroys that
  // object, which drops its link and brings the component object's count from 1 to 0.
  EXPECT_EQ(pclObjet->nGetCompteur(), 1);
  EXPECT_NE(clObjet.m_piLien, nullptr);
  EXPECT_EQ(clObjet.nReferences(), 1);  // the strong link's alone
  pcl->PurgeEtVide(m_vm.pcl());
  EXPECT_EQ(clObjet.nReferences(), 0);
  EXPECT_EQ(clObjet.m_piLien, nullptr);
  pi = nullptr;
  m_vm->RetourFonctionComposante(1, &pi, 111);
  EXPECT_EQ(m_vm->pclGetNiveau(2)->pGetPointeur(), nullptr);
  m_vm->bDepileNiveau(2);
}

TEST_F(vmParametre, ResultsOfComponentFunctions) {
  Empile(0);  // the result slot, then one parameter
  m_vm->pclGetNiveau(1)->SetTypeSimple(0, false);
  Empile(9);
  // An empty ANSI C string: an empty ANSI string, owned.
  char szVide[1] = {0};
  // The type passed in describes the native result, not the level: 18 becomes an owned string of
  // type 19, and 110 below becomes type 16. Each owned string is purged before the slot is used
  // again.
  m_vm->RetourFonctionComposante(1, szVide, 18);
  EXPECT_EQ(m_vm->pclGetNiveau(2)->wGetType(), 19);
  EXPECT_TRUE(m_vm->pclGetNiveau(2)->bProprietaire());
  m_vm->pclGetNiveau(2)->PurgeEtVide(m_vm.pcl());
  // A Unicode C string: a wide copy.
  wchar_t szTexte[] = L"abc";
  m_vm->RetourFonctionComposante(1, szTexte, 110);
  EXPECT_EQ(m_vm->pclGetNiveau(2)->wGetType(), 16);
  CXYString<wchar_t> clTexte;
  ASSERT_EQ(m_vm->pclGetNiveau(2)->eGetStringAU(clTexte, nullptr), 0);
  EXPECT_STREQ(clTexte.pszGetBuffer(), L"abc");
  m_vm->pclGetNiveau(2)->PurgeEtVide(m_vm.pcl());
  // Enumerations and combinations by the whole type word.
  u32 nValeur = 5;
  m_vm->RetourFonctionComposante(1, &nValeur, CVM::kRETOUR_ENUMERATION);
  EXPECT_EQ(m_vm->pclGetNiveau(2)->wGetType(), 135);
  EXPECT_FALSE(m_vm->pclGetNiveau(2)->bProprietaire());
  EXPECT_EQ(m_vm->pclGetNiveau(2)->Lit<u32>(), 5u);
  // The enumeration level owns nothing, so resetting its type is enough to empty the slot, where
  // the strings above needed PurgeEtVide.
  m_vm->pclGetNiveau(2)->SetTypeSimple(0, false);
  // 74, 139 and 140 write nothing; an integer fills by its type.
  m_vm->RetourFonctionComposante(1, &nValeur, 139);
  EXPECT_EQ(m_vm->pclGetNiveau(2)->wGetType(), 0);
  i32 n = -4;
  m_vm->RetourFonctionComposante(1, &n, 8);
  EXPECT_EQ(m_vm->pclGetNiveau(2)->wGetType(), 8);
  EXPECT_EQ(m_vm->pclGetNiveau(2)->Lit<i32>(), -4);
  // A multi-type result, element by element.
  CSLevel* pclMulti = m_vm->vPrepareRetourMultiType(1, 2);
  // Elements are indexed from 0, so 1 is the second of the two elements prepared in the slot.
  m_vm->vSetValeurRetourMultiType(pclMulti, 1, &n, 8);
  EXPECT_EQ(static_cast<CSLevel*>(pclMulti->pGetPointeur())[1].Lit<i32>(), -4);
  m_vm->bDepileNiveau(2);
}

TEST_F(vmParametre, AStringPushTheAllocatorRefusesPushesNothingAndReportsRefusedMemory) {
  // Each text's copy is over the allocator's 2,000 bytes; a short one and
  // the empty one still go through each pusher.
  m_clAllocateur.nOctetsMax = 2000;
  // With a 4-byte wchar_t, 600 characters and the terminator take 2,404 bytes, over the limit of
  // 2,000. The 8-bit text takes 2,101.
  const std::wstring sLong(600, L'w');
  const std::string sLongA(2100, 'a');
  const struct {
    const char* pszPusher;
    std::function<bool(CXError*, int)> Pousse;  // 0 the long text, 1 "ab", 2 ""
  } tabCas[] = {
      {"wide",
       [&](CXError* pcl, int n) { return m_vm->bPushStringW(n == 0 ? sLong.c_str() : n == 1 ? L"ab" : L"", pcl); }},
      {"8-bit",
       [&](CXError* pcl, int n) { return m_vm->bPushStringA(n == 0 ? sLongA.c_str() : n == 1 ? "ab" : "", pcl); }},
      {"machine",
       [&](CXError* pcl, int n) {
         // (The machine's own push reports into the machine's error.)
         const bool b = m_vm->__bPushStr(n == 0 ? sLong.c_str() : n == 1 ? L"ab" : L"");
         // Copies the machine's error code into the caller's error object, so that the shared
         // checks below can read one place for the three pushers.
         pcl->SetUserError(&gstMyModuleInfo0, m_vm->pclGetErreur()->nGetUserErrorCode());
         return b;
       }},
  };
  for (const auto& cas : tabCas) {
    const int nAvant = m_vm->nGetNbNiveaux();
    const int nBlocs = m_clAllocateur.nBlocsVivants();
    _CXErrorModule0 clErreur;
    EXPECT_FALSE(cas.Pousse(&clErreur, 0)) << cas.pszPusher;
    EXPECT_EQ(clErreur.nGetUserErrorCode(), ERR_VM_MEMOIRE_OPERATION) << cas.pszPusher;
    EXPECT_EQ(m_vm->nGetNbNiveaux(), nAvant) << cas.pszPusher;
    // A refused push must leave neither a level nor a block behind; the same block count is
    // compared again after the short texts have been pushed and popped.
    EXPECT_EQ(m_clAllocateur.nBlocsVivants(), nBlocs) << cas.pszPusher;
    for (int n = 1; n <= 2; ++n) {
      EXPECT_TRUE(cas.Pousse(&clErreur, n)) << cas.pszPusher << n;
      // The level must exist before it is read, so a missing one stops the test here.
      ASSERT_EQ(m_vm->nGetNbNiveaux(), nAvant + 1) << cas.pszPusher << n;
      CXYString<wchar_t> clTexte;
      ASSERT_EQ(m_vm->pclGetNiveau(1)->eGetStringAU(clTexte, nullptr), 0) << cas.pszPusher << n;
      EXPECT_STREQ(clTexte.pszGet(), n == 1 ? L"ab" : L"") << cas.pszPusher << n;
      m_vm->bDepileNiveau(1);
    }
    EXPECT_EQ(m_clAllocateur.nBlocsVivants(), nBlocs) << cas.pszPusher;
  }
}

TEST_F(vmParametre, AReturnWithoutSlotGoesToTheReceiverOfTheCall) {
  CAny clRecepteur;
  m_vm->SetCAnyForReturnValue(&clRecepteur);
  // The receiver is set first, then the return is prepared from the information of the next call;
  // without a return slot, __bSetRetVal then delivers 12 to clRecepteur and pops the level.
  m_vm->__PrepareValeurRetour(m_vm->clGetInfoProchainAppel());
  Empile(12);
  EXPECT_TRUE(m_vm->__bSetRetVal());
  int n = 0;
  EXPECT_EQ(clRecepteur.nGetINT(&n), 0);
  EXPECT_EQ(n, 12);
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
  // Without a receiver the value goes.
  Empile(13);
  EXPECT_TRUE(m_vm->__bSetRetVal());
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
  m_vm->ParamOptionnel();
  EXPECT_EQ(m_vm->clGetInfoProchainAppel().nGetMot(CInfoProchainAppel::kMOT_FLAGS) & 0x2, 0x2u);
  // The optional-parameter flag belongs to the next call's information, so it is cleared to keep
  // it from applying to a later call.
  m_vm->clGetInfoProchainAppel().Vide();
}

// The call object covers the top two levels and numbers them from 0 in push order, unlike the
// language forms, which count from 1: index 0 is 5 and index 1 is 6.
TEST_F(vmParametre, ANativeProcedureSeesTheParametersOfTheCall) {
  Empile(0);
  m_vm->pclGetNiveau(1)->SetTypeSimple(0, false);  // the return slot
  Empile(5);
  Empile(6);
  CAppelProcedure cl(m_vm.pcl(), 2);
  EXPECT_EQ(cl.vnGetVersionIAppelProcedure(), 2);
  EXPECT_EQ(cl.vpiGetVM(), static_cast<IVM*>(m_vm.pcl()));
  EXPECT_EQ(cl.vnGetNbParametre(), 2);
  CAny clValeur;
  _CXErrorModule0 clErreur(1151u);
  int n = 0;
  ASSERT_TRUE(cl.vbGetParametre_CAny(0, clValeur, &clErreur));
  EXPECT_EQ(clValeur.nGetINT(&n), 0);
  EXPECT_EQ(n, 5);
  ASSERT_TRUE(cl.vbGetValeurParametre_CAny(1, clValeur, &clErreur));
  EXPECT_EQ(clValeur.nGetINT(&n), 0);
  EXPECT_EQ(n, 6);
  // Outside the call: false, and an error that was held is reset.
  for (int i : {-1, 2}) {
    // The error is filled before each bad index, so that finding ERRORLEVEL_NONE afterwards proves
    // the call reset it.
    clErreur.SetUserError(&gstMyModuleInfo0, 1151);
    EXPECT_FALSE(cl.vbGetParametre_CAny(i, clValeur, &clErreur));
    EXPECT_EQ(clErreur.eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  }
  // The return value into the slot below the parameters.
  CAny clRetour;
  // The value is still 6 here: the two refused reads left clValeur as the last successful read had
  // set it. This is what level 3 must then contain.
  clRetour = clValeur;
  EXPECT_TRUE(cl.vbSetRetour_CAny(clRetour, &clErreur));
  EXPECT_EQ(m_vm->pclGetNiveau(3)->Lit<i32>(), 6);
  m_vm->bDepileNiveau(3);
}

}  // namespace
}  // namespace vj

namespace vj {
namespace {

// ---- Pushes of native callers -----------------------------------------------------------

class vmParametreNatif : public ::testing::Test {
 protected:
  vmParametreNatif() : m_vm(m_env.pclCreeProjet()) {}
  ~vmParametreNatif() override { m_vm->RAZ(); }
  // Appends the raw bytes of one native argument, with no padding between cells: three 32-bit
  // cells put the 64-bit one at offset 12. The type chosen here must match the size the reader
  // steps over for the declared type.
  template <typename T>
  void Cellule(T v) {
    const auto* pby = reinterpret_cast<const u8*>(&v);
    m_tabCellules.insert(m_tabCellules.end(), pby, pby + sizeof v);
  }
  test::CFakeStrMemAlloc m_clAllocateur;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAllocateur};
  test::CEnvironnementVM m_env;
  CVMTenue m_vm;
  std::vector<u8> m_tabCellules;
};

// Checks how each declared type narrows its cell and which level type it produces: 2 becomes 4 and
// 7 becomes 8, while 1, 9, 16 and 19 keep their number.
TEST_F(vmParametreNatif, ACallbackPushesItsNativeArgumentsByTheirDeclaredTypes) {
  // bool, unsigned 8 bits, signed 16 bits, signed 64 bits, a wide string,
  // an 8-bit string, a null wide string.
  test::CProgrammeAsm p(
      ".parametre b 1\n.parametre o 2\n.parametre m 7\n.parametre g 9\n.parametre w 16\n.parametre a 19\n"
      ".parametre v 16\n Leave");
  ASSERT_EQ(p.sErreur(), "");
  const wchar_t szTexte[] = L"texte";
  const char szAnsi[] = "ansi";
  Cellule<u32>(0x100);           // the low byte only: false
  Cellule<u32>(0xFFFFFF80u);     // the low byte, zero-extended
  Cellule<u32>(0x0000FFFEu);     // the low 16 bits, sign-extended
  Cellule<i64>(-5);              // a 64-bit cell
  Cellule<const wchar_t*>(szTexte);
  Cellule<const char*>(szAnsi);
  Cellule<const wchar_t*>(nullptr);
  // The address of the cells is taken after the last one is appended, because each insertion may
  // move the vector's storage.
  CParametreCallback cl(p.pclTraitement(), m_tabCellules.data());
  CSLevel* pclSommet = m_vm->pclGetSommetPile();
  CSLevel* const pclAvant = pclSommet;
  ASSERT_EQ(cl.vnEmpileParametreAppel(pclSommet), 7);
  ASSERT_EQ(pclSommet - pclAvant, 9);  // return slot, 7 parameters, count
  EXPECT_EQ(pclAvant[0].wGetType(), 0);
  EXPECT_EQ(pclAvant[1].wGetType(), 1);
  EXPECT_EQ(pclAvant[1].Lit<u32>(), 0u);
  EXPECT_EQ(pclAvant[2].wGetType(), 4);
  EXPECT_EQ(pclAvant[2].Lit<u32>(), 0x80u);
  EXPECT_EQ(pclAvant[3].wGetType(), 8);
  EXPECT_EQ(pclAvant[3].Lit<i32>(), -2);
  EXPECT_EQ(pclAvant[4].wGetType(), 9);
  EXPECT_EQ(pclAvant[4].Lit<i64>(), -5);
  EXPECT_EQ(pclAvant[5].wGetType(), 16);
  EXPECT_TRUE(pclAvant[5].bProprietaire());
  EXPECT_STREQ(static_cast<const wchar_t*>(pclAvant[5].pGetPointeur()), L"texte");
  EXPECT_NE(pclAvant[5].pGetPointeur(), static_cast<const void*>(szTexte));  // a copy
  EXPECT_EQ(pclAvant[6].wGetType(), 19);
  EXPECT_STREQ(static_cast<const char*>(pclAvant[6].pGetPointeur()), "ansi");
  EXPECT_EQ(pclAvant[7].wGetType(), 16);
  EXPECT_TRUE(pclAvant[7].pGetPointeur() == nullptr ||
              static_cast<const wchar_t*>(pclAvant[7].pGetPointeur())[0] == L'\0');
  EXPECT_EQ(pclAvant[8].wGetType(), 8);
  EXPECT_EQ(pclAvant[8].Lit<i32>(), 7);
  for (CSLevel* pcl = pclAvant; pcl < pclSommet; ++pcl) pcl->PurgeEtVide(m_vm.pcl());
  // Without declared parameters: the return slot and a count of 0.
  test::CProgrammeAsm pVide(" Leave");
  CParametreCallback clVide(pVide.pclTraitement(), nullptr);
  // Moves the local top back to the start of the purged block, so the second push writes over the
  // same levels. The null cell pointer goes with a procedure that declares no parameter.
  pclSommet = pclAvant;
  EXPECT_EQ(clVide.vnEmpileParametreAppel(pclSommet), 0);
  EXPECT_EQ(pclSommet - pclAvant, 2);
  EXPECT_EQ(pclAvant[1].Lit<i32>(), 0);
}

TEST_F(vmParametreNatif, SortCallbacksPushValuesThroughTemporaryVariables) {
  i32 n = 12;
  double d = 2.5;
  const CTypeCommun clI4(8), clR8(12);
  // After the number of values come pairs, the address of a value and then its type: n as type 8
  // and d as type 12. They are pushed in that order, so d ends on top.
  ASSERT_TRUE(m_vm->__bEmpileParametreCallback(2, static_cast<void*>(&n), &clI4, static_cast<void*>(&d), &clR8));
  ASSERT_EQ(m_vm->nGetNbNiveaux(), 3);  // the return slot and two values, no count
  EXPECT_EQ(m_vm->pclGetNiveau(3)->wGetType(), 0);
  EXPECT_EQ(m_vm->pclGetNiveau(2)->Lit<i32>(), 12);
  EXPECT_EQ(m_vm->pclGetNiveau(1)->Lit<double>(), 2.5);
  m_vm->DepileVersNiveau(0);
}

TEST_F(vmParametreNatif, AComponentPushesAProcedureParameterByValueOrByReference) {
  CAny clValeur = test::AnyEntier(8, 41);
  // By value: a slot of its own.
  ASSERT_TRUE(m_vm->bEmpileParametreProcedure(&clValeur, 0, nullptr));
  EXPECT_EQ(m_vm->pclGetNiveau(1)->wGetTypeMasque(), 8);
  EXPECT_EQ(m_vm->pclGetNiveau(1)->Lit<i32>(), 41);
  m_vm->bDepileNiveau(1);
  // By reference: an object on the value itself; the flag cleared, then set
  // when the procedure assigns it.
  signed char bModifie = 1;
  // bModifie starts at 1 so that the clearing can be seen. The pushed object works on clValeur
  // itself, which must therefore outlive the level; assigning 7 changes clValeur and sets the flag
  // to 1.
  ASSERT_TRUE(m_vm->bEmpileParametreProcedure(&clValeur, 1, &bModifie));
  EXPECT_EQ(bModifie, 0);
  CSLevel* pcl = m_vm->pclGetNiveau(1);
  EXPECT_EQ(pcl->wGetType(), CTypeCommun::kTYPE_OBJET);
  // The level owns the object it carries, so pclObjet must not be used after the pop below.
  EXPECT_TRUE(pcl->bProprietaire());
  auto* pclObjet = static_cast<CGeneriqueObjet*>(pcl->pGetPointeur());
  CSLevel clNouvelle;
  clNouvelle.SetTypeSimple(8, false);
  clNouvelle.Ecrit<i32>(7);
  _CXErrorModule0 clErreur;
  ASSERT_TRUE(pclObjet->vbAffecte(&clNouvelle, m_vm.pcl(), &clErreur, 0));
  EXPECT_EQ(bModifie, 1);
  i32 nLu = 0;
  EXPECT_EQ(clValeur.nGetINT(&nLu), 0);
  EXPECT_EQ(nLu, 7);
  m_vm->bDepileNiveau(1);
  // The machine's pushes of a call a component builds: its return slot.
  m_vm->PrepareAppelProcedure();
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 1);
  EXPECT_EQ(m_vm->pclGetNiveau(1)->wGetType(), 0);
  m_vm->bDepileNiveau(1);
}

TEST_F(vmParametreNatif, TheResultOfAComponentMethodGoesToTheSlotOfItsCall) {
  CSLevel clRetour;
  clRetour.SetTypeSimple(0, false);
  CCtxInfo clContexte(m_vm.pcl());
  clContexte.m_pclRetour = &clRetour;
  i32 n = 17;
  m_vm->RetourMethodeComposante(&clContexte, &n, 8);
  EXPECT_EQ(clRetour.wGetType(), 8);
  EXPECT_EQ(clRetour.Lit<i32>(), 17);
  // A context without slot writes nothing.
  CCtxInfo clSans(m_vm.pcl());
  // Neither a context whose slot was not set nor a null context is an error: the result is dropped
  // and the call returns.
  m_vm->RetourMethodeComposante(&clSans, &n, 8);
  m_vm->RetourMethodeComposante(nullptr, &n, 8);
}

// CLIENT {NUM a unique key, TAB an array of 3 integers}, in the real
// engine's files.
constexpr const char* kPARAMETRE_ANALYSE =
    "analyse P generation=1\n"
    "table CLIENT id=1 guid=G1 abr=CL physique=client typebase=100\n"
    "rubrique CLIENT NUM id=11 type=5 taille=4 cle=1\n"
    "rubrique CLIENT TAB id=12 type=5 taille=4 elements=3\n";

// Over the real engine loaded through the shop: the item's element read on
// the file's current record.
TEST(vmParametreMoteurReel, AnItemHandedToAProcedureIsReadForItsRecord) {
  test::CEnvironnementVM env;
  // The engine is built on the environment and the machine is created after the analysis is open;
  // being locals, they are destroyed in the reverse order.
  test::CMoteurReelVM moteur(&env.m_clMain, VJ_QB_PATH, VJ_ECRIT_ANALYSE_PATH);
  ASSERT_NE(moteur.pclContexte(), nullptr);
  ASSERT_NO_FATAL_FAILURE(moteur.OuvreAnalyse(kPARAMETRE_ANALYSE));
  CVMTenue vm(env.pclCreeProjet());
  // The record is added first, since the array element written and read below belongs to the
  // file's current record.
  ASSERT_NO_FATAL_FAILURE(moteur.AjouteEntiers(L"CLIENT", L"NUM", {1}));
  IQBItemData* pi = nullptr;
  ASSERT_EQ(moteur.pi()->eExternalGetItemData(L"CLIENT", L"TAB", &pi), 0);
  _CXErrorModule0 clErreur;
  const CAny clCinquante = test::AnyEntier(8, 55);
  ASSERT_TRUE(pi->bSetValue(&clCinquante, 2, &clErreur)) << clErreur.nGetUserErrorCode();
  pi->ExternalAddRef();
  // Taking a reference and releasing it reads the current count without changing it. This baseline
  // is compared at the end to show that neither the popped object nor the failed push kept a
  // reference.
  const int nReferences = pi->nExternalRelease();
  ASSERT_TRUE(vm->bEmpileRubriqueProcedure(pi, 2));
  CSLevel* pcl = vm->pclGetNiveau(1);
  EXPECT_EQ(pcl->wGetType(), CTypeCommun::kTYPE_OBJET);
  auto* pclObjet = static_cast<CGeneriqueObjet*>(pcl->pGetPointeur());
  CSLevel clValeur;
  clValeur.SetTypeSimple(0, false);
  // The level carries an object, not the value; the element is read when the object pushes itself
  // into clValeur, giving the 55 stored at the same index 2.
  ASSERT_TRUE(pclObjet->vbEmpile(&clValeur, vm.pcl(), &clErreur, 0));
  EXPECT_EQ(clValeur.Lit<i32>(), 55);
  clValeur.PurgeEtVide(vm.pcl());
  vm->bDepileNiveau(1);
  // An element that cannot be read (beyond the array): nothing pushed, the
  // object given back.
  EXPECT_FALSE(vm->bEmpileRubriqueProcedure(pi, 4));
  EXPECT_EQ(vm->nGetNbNiveaux(), 0);
  pi->ExternalAddRef();
  EXPECT_EQ(pi->nExternalRelease(), nReferences);
  // Gives up the reference obtained from eExternalGetItemData, after the last use of pi.
  pi->nExternalRelease();
  vm->RAZ();
}

}  // namespace
}  // namespace vj
