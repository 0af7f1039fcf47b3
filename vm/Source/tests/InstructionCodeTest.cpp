// Instructions run from assembled code: operands bounded by their
// treatment's code, the named-parameter packs of the special instruction,
// the declarations that construct instances and size arrays, and the
// exchange of native objects.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>

#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeClasseNative.h"
#include "tests/support/FakeClasses.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/FakeValeursMachine.h"
#include "util/any/CAny.h"
#include "util/any/CAnyKinds.h"
#include "util/strings/StrBlock.h"
#include "vm/Source/CParamNomPile.h"
#include "vm/Source/CPourToutChaine.h"
#include "vm/Source/InstructionOutils.h"
#include "vm/Source/tests/ProgrammeAsm.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/classes/CManipuleInstance.h"
#include "vm/code/CGestVar.h"
#include "vm/components/CClasseDINO.h"
#include "vm/components/CGestComposante.h"
#include "vm/components/CInfoComposante.h"
#include "vm/components/CObjetDINO.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/objects/CObjetStructureDynamique.h"
#include "vm/objects/CServicesValeurVM.h"
#include "vm/variables/CVariable.h"

namespace vj {
namespace {

using test::CProgrammeAsm;
using test::CVMTenue;

// Runs assembled programs on a machine built once per test. A failed run leaves an error and a
// finished mode behind, so a test that runs more than one failing program calls RAZ() between
// them.
class InstructionCode : public ::testing::Test {
 protected:
  // A true return from bExecute does not mean the program succeeded: the tests of damaged code
  // pass through here too. They tell the outcome from clErreur(), the execution mode and the type
  // of the result. The checks are EXPECT, so a program that did not assemble is still run and its
  // text is reported first.
  CSLevel& clExecute(CProgrammeAsm& p) {
    EXPECT_EQ(p.sErreur(), "");
    EXPECT_TRUE(p.bExecute(m_vm.pcl()));
    return p.clResultat();
  }
  // An error can land on the thread or on the machine. The thread's one wins when its code is
  // non-zero; otherwise the machine's is returned, even if it is empty.
  CXError& clErreur() {
    CXError& clThread = m_env.m_clThread.m_clErreur;
    return clThread.nGetUserErrorCode() != 0 ? clThread : *m_vm->pclGetErreur();
  }
  std::wstring sDebug() { return clErreur().pszGetDebugMessage(); }
  // Clears all three places a failure leaves its mark. Since clErreur() looks at the thread first,
  // an error left there would hide the machine's error in the next case.
  void RAZ() {
    m_vm->RAZ();
    m_env.m_clThread.m_clErreur.RAZ();
    m_env.m_clThread.m_nEtatException = 0;
  }
  // Builds the fragment that identifies a place of failure in the debug message, e.g. 45 gives
  // "UEL = 45". Tests search for it because several different failures share one user error code.
  static std::wstring sLieu(int n) { return L"UEL = " + std::to_wstring(n); }

  // Declaration order matters here: the allocator is installed before the environment and the
  // machine are built, and is destroyed after them, so strings they still hold at the end can be
  // given back to it.
  test::CFakeStrMemAlloc m_clAllocateur;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAllocateur};
  // The memory of variables the machine's manager holds: they outlive it.
  i32 m_nGlobale = 0;
  void* m_pTableau = nullptr;  // a declared dynamic array
  test::CEnvironnementVM m_env;
  CVMTenue m_vm{m_env.pclCreeProjet()};
};

// ---- Operands inside the code ----------------------------------------------------

TEST_F(InstructionCode, AnInstructionCutByTheEndOfItsCodeIsDamagedCode) {
  // Where a body starts with PushInt 1, that instruction is whole and runs before the cut one. The
  // value it pushes must not come out as the result, which is why the loop checks for a result of
  // type 0.
  struct {
    const char* pszCorps;
    unsigned int nVersion;
  } const tabCas[] = {
      {" PushInt 1\n .octets A3 01", 600},           // the last operand cut
      {" PushInt 1\n .octets 4B 08 00 01", 600},     // PushValEx: its form word cut
      {" PushInt 1\n .octets 4B 08 00 01 00 05", 600},  // its 10 bytes of value cut
      {" PushInt 1\n .octets 09 00 00 00", 600},     // a cell cut
      {" PushInt 1\n .octets 07 58 00", 600},        // a special sub-operation's cells cut
      {" PushInt 1\n .octets 54 22 00 00 07", 600},  // InitVar 34: its syntax cut
      {" PushInt 1", 600},                           // runs off the end
      {" Jump j:1000", 600},                         // jumps past the end
      {" Jump j:-100", 600},                         // jumps before the start
      {" PushInt 1\n .octets 09 01", 300},           // older code: a constant's value cut
  };
  for (const auto& cas : tabCas) {
    CProgrammeAsm p(cas.pszCorps, cas.nVersion);
    clExecute(p);
    EXPECT_EQ(clErreur().nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_MODULE_INVALIDE)) << cas.pszCorps;
    // The error code alone would also match other kinds of damaged code. The place number shows
    // that it was the bound on the code that stopped the run.
    EXPECT_NE(sDebug().find(sLieu(XCodeHorsLimite::kLIEU_CODE_HORS_LIMITE)), std::wstring::npos)
        << cas.pszCorps << " " << sDebug();
    EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_FIN) << cas.pszCorps;
    EXPECT_EQ(p.clResultat().wGetType(), 0) << cas.pszCorps;
    // The same machine serves every case, so its finished mode and error are cleared before the
    // next program.
    RAZ();
  }
}

// Counterpart of the cut programs: Return ends exactly at the last byte of the code, and the bound
// must not refuse it. The mode stays MODEEXEC_EXECUTION after a normal return, whereas a stopped
// run shows MODEEXEC_FIN.
TEST_F(InstructionCode, AWholeLastInstructionStillRuns) {
  CProgrammeAsm p(" PushInt 7\n Return");
  CSLevel& cl = clExecute(p);
  EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_EXECUTION) << sDebug();
  EXPECT_EQ(cl.Lit<i32>(), 7);
}

// ---- Named-parameter packs ---------------------------------------------------------

class ParametreNommeCode : public InstructionCode {
 protected:
  // The packs' slots are released by the machine's value services.
  test::CInstalleServicesValeur m_clInstalleServices{&gclServicesValeurVM};
  // m_f is the callee, with three integer parameters a, b and c. It is not executed; its treatment
  // only gives nConstruitPile the names and the order against which a pack is laid out.
  ParametreNommeCode() : m_f(".parametre a I4\n.parametre b I4\n.parametre c I4\n Leave") {}
  // The pack the program returns.
  CParamNomPile* pclPack(CSLevel& cl) {
    // The type is checked before the cast, and a result of another type gives null, so callers
    // assert on the pointer before using it. The pack still belongs to the result slot: callers do
    // not release it.
    EXPECT_EQ(cl.wGetTypeMasque(), CParamNomPile::kTYPE_NIVEAU);
    return cl.wGetTypeMasque() == CParamNomPile::kTYPE_NIVEAU ? static_cast<CParamNomPile*>(cl.pGetPointeur())
                                                               : nullptr;
  }
  CProgrammeAsm m_f;
};

// Sub-operation 0x57 takes the number of positional values, already on the stack, then the number
// of named ones to come. 0x58 fills one named place by index from the top slot, with the standard
// name first and the name as written second.
TEST_F(ParametreNommeCode, APackOfOnePositionalAndOneNamedLaysOutAsTheCallee) {
  // f(1, b = 5)
  CProgrammeAsm p(
      " PushInt 1\n InstructionSpecial b:0x57 b:1 b:1\n PushInt 5\n"
      " InstructionSpecial b:0x58 b:0 a:\"B\" a:\"b\"\n Return");
  CParamNomPile* pcl = pclPack(clExecute(p));
  ASSERT_NE(pcl, nullptr);
  // Return moved the pack into the result, so neither the positional 1 nor the named 5 is left on
  // the stack.
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
  ASSERT_EQ(pcl->nGetNbPositionnel(), 1);
  ASSERT_EQ(pcl->nGetNbNomme(), 1);
  EXPECT_STREQ(pcl->stGetNomme(0).pszNom, L"b");
  EXPECT_STREQ(pcl->stGetNomme(0).pszNomStandard, L"B");
  CSLevel tab[3];
  CXError clErreurPack{&gstMyModuleInfo0};
  // The pack holds two values but three slots are built, one per parameter of the callee: a takes
  // the positional 1, b is matched by name and takes 5, and c, which was not given, stays of type
  // 0.
  ASSERT_EQ(pcl->nConstruitPile(tab, m_f.pclTraitement(), &clErreurPack), 3);
  EXPECT_EQ(tab[0].Lit<i32>(), 1);
  EXPECT_EQ(tab[1].Lit<i32>(), 5);
  EXPECT_EQ(tab[2].wGetType(), 0);
}

TEST_F(ParametreNommeCode, APackWithoutPositionalAndAMultipleValueSpreads) {
  // A pack with no values at all is still a pack, not an empty result, so a call without arguments
  // takes the same path as the others.
  CProgrammeAsm p(" InstructionSpecial b:0x57 b:0 b:0\n Return");
  CParamNomPile* pcl = pclPack(clExecute(p));
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pcl->nGetNbPositionnel(), 0);
  // Two values packed as one multiple value give two positional slots.
  CProgrammeAsm q(" PushInt 1\n PushInt 2\n CompacteMultiValeur b:2\n InstructionSpecial b:0x57 b:1 b:0\n Return");
  pcl = pclPack(clExecute(q));
  ASSERT_NE(pcl, nullptr);
  ASSERT_EQ(pcl->nGetNbPositionnel(), 2);
  // Spreading keeps the order of the pushes: index 0 is the 1 and index 1 is the 2.
  EXPECT_EQ(pcl->clGetPositionnel(1).Lit<i32>(), 2);
}

TEST_F(ParametreNommeCode, ADynamicCollectionBecomesThePackAndACountOfOne) {
  // c = 7 gathered at run time, then f(1, <collection>).
  CProgrammeAsm p(
      " PushInt 7\n InstructionSpecial b:0x5A d:0 a:\"C\" a:\"c\"\n"
      " PushInt 9\n InstructionSpecial b:0x5B d:0 a:\"B\" a:\"b\"\n"
      " PushInt 1\n PushInt 1\n InstructionSpecial b:0x59 d:0\n"
      " PushInt 1\n EquI4_If faux\n Return\n"
      "faux:\n PushVoid\n Return",
      600, "nommes=1");
  CParamNomPile* pcl = pclPack(clExecute(p));
  ASSERT_NE(pcl, nullptr) << sDebug();
  EXPECT_EQ(pcl->nGetNbPositionnel(), 1);
  ASSERT_EQ(pcl->nGetNbNomme(), 2);
  CSLevel tab[3];
  CXError clErreurPack{&gstMyModuleInfo0};
  // c was gathered before b, yet the slots come out as 1, 9, 7: the callee's declaration decides
  // the order, not the order of gathering.
  ASSERT_EQ(pcl->nConstruitPile(tab, m_f.pclTraitement(), &clErreurPack), 3);
  EXPECT_EQ(tab[0].Lit<i32>(), 1);
  EXPECT_EQ(tab[1].Lit<i32>(), 9);
  EXPECT_EQ(tab[2].Lit<i32>(), 7);
}

TEST_F(ParametreNommeCode, WithoutTheCollectionTheDynamicPackLeavesTheStack) {
  // Nothing was gathered, so 0x59 adds no pack and the positional count of 0 stays on top. AddI4
  // then computes 5 + 0 = 5; anything left above the 5 would spoil the sum.
  CProgrammeAsm p(" PushInt 5\n PushInt 0\n InstructionSpecial b:0x59 d:0\n AddI4\n Return", 600, "nommes=1");
  EXPECT_EQ(clExecute(p).Lit<i32>(), 5);
}

TEST_F(ParametreNommeCode, AParameterOfACollectionAsAnObject) {
  // 0x5C gives a reference by name, which PushVar reads and StoVar writes. "A" was gathered with
  // 4. "Z" was not, and writing 10 through its reference creates it, so the second read finds it
  // and the sum is 4 + 10 = 14.
  CProgrammeAsm p(
      " PushInt 4\n InstructionSpecial b:0x5B d:0 a:\"A\" a:\"a\"\n"
      " InstructionSpecial b:0x5C d:0 a:\"A\" a:\"a\"\n PushVar\n"
      " PushInt 10\n InstructionSpecial b:0x5C d:0 a:\"Z\" a:\"z\"\n StoVar\n"
      " InstructionSpecial b:0x5C d:0 a:\"Z\" a:\"z\"\n PushVar\n AddI4\n Return",
      600, "nommes=1");
  EXPECT_EQ(clExecute(p).Lit<i32>(), 14) << sDebug();
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
}

TEST_F(ParametreNommeCode, PackOperandsTheStackDoesNotHoldAreDamagedCode) {
  // In order: a named value with no pack beneath it, named index 1 in a pack announcing one named
  // place (only 0 exists), three positional values announced on an empty stack, and collection 4
  // in a program that has one.
  for (const char* psz : {" PushInt 5\n InstructionSpecial b:0x58 b:0 a:\"B\" a:\"b\"\n Return",
                          " InstructionSpecial b:0x57 b:0 b:1\n PushInt 5\n"
                          " InstructionSpecial b:0x58 b:1 a:\"B\" a:\"b\"\n Return",
                          " InstructionSpecial b:0x57 b:3 b:0\n Return",
                          " PushInt 1\n InstructionSpecial b:0x5A d:4 a:\"B\" a:\"b\"\n Return"}) {
    CProgrammeAsm p(psz, 600, "nommes=1");
    clExecute(p);
    EXPECT_EQ(clErreur().nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_MODULE_INVALIDE)) << psz;
    EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_FIN) << psz;
    RAZ();
  }
}

TEST_F(InstructionCode, SpecialSubOperationsOutsideThePacks) {
  CProgrammeAsm p(" InstructionSpecial b:0x68\n PushInt 1\n Return");
  clExecute(p);
  EXPECT_NE(sDebug().find(sLieu(45)), std::wstring::npos) << sDebug();
  EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_FIN);
  RAZ();
  // The associated object of a frame without bound instance: reported (no
  // associated object), and the run ends.
  CProgrammeAsm q(" InstructionSpecial b:0x52\n PushInt 1\n Return");
  clExecute(q);
  // A negative check: the text naming this sub-operation must be absent from the message. The end
  // of the run is required separately, so the message alone does not decide the test.
  EXPECT_EQ(sDebug().find(L"Inst_InstructionSpecial 0x52"), std::wstring::npos) << sDebug();
  EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_FIN);
}

// ---- Declarations that construct and size --------------------------------------------

class DeclarationCode : public InstructionCode {
 protected:
  // The count of living native objects and the journal are global and shared by the tests, so they
  // are reset before anything else. The assertions are fatal: without the component's class a test
  // body could not create its objects.
  void SetUp() override {
    test::RAZNatif();
    ASSERT_TRUE(m_clRegistre.bChargeComposante(14, &test::InfoComposanteNAT, true));
    m_pclCompteur = m_clRegistre.pclGetInfoComposante(14)->pclGetClasse(0);
    ASSERT_NE(m_pclCompteur, nullptr);
  }
  // The stack is emptied first, since slots may still hold references to native objects. The count
  // of zero then requires each test to have released the objects it created itself.
  void TearDown() override {
    m_vm->DepileVersNiveau(0);
    EXPECT_EQ(test::CObjetNatif::ms_nVivants, 0);
  }
  // A native object of the counter class holding the value.
  CObjetDINO* pclNatif(int nValeur) {
    // The value is written straight into the native object, without going through a constructor,
    // and the journal is cleared afterwards: a test sees only the entries of the operation it
    // examines. The caller owns the reference returned, or gets null if the allocation fails.
    CObjetDINO* pcl = m_vm->pclAlloueObjetDINO(m_pclCompteur, nullptr);
    if (pcl != nullptr) test::CObjetNatif::s_p(pcl->pGetObjetC())->m_nValeur = nValeur;
    test::gtabJournalNatif.clear();
    return pcl;
  }
  // The pointer must be the address of a CObjetDINO itself, as the variables' memory holds it: the
  // cast from void* makes no adjustment and no check.
  static int nValeur(void* p) {
    return test::CObjetNatif::s_p(static_cast<CObjetDINO*>(p)->pGetObjetC())->m_nValeur;
  }
  // A variable of the machine's manager over the memory at pp; its number.
  std::string sVariable(const CTypeCommun& clType, void** pp) {
    // The variable works on the caller's memory rather than on its own, so the test can read
    // through pp what the program stored.
    CVariable* pcl = CVariable::s_pclCreeVarTemp(clType, pp, nullptr, nullptr, 0);
    pcl->AjouteFlags(0x1);  // initialised: a declaration keeps the object
    m_vm->pclGetGestVar()->AjouteVariable(pcl);
    // This gives back the creator's reference; the manager keeps the variable, which programs then
    // reach by number. New variables go at the end, so the number is the count minus one. It is
    // returned as text to be pasted into assembly source.
    pcl->vRelease();
    return std::to_string(m_vm->pclGetGestVar()->nGetNbVariable() - 1);
  }
  test::CInstalleServicesValeur m_clInstalleServices{&gclServicesValeurVM};
  CGestComposante m_clRegistre;
  CClasseDINOExec* m_pclCompteur = nullptr;
};

// The native object a holder designates is constructed again from the
// call block on the stack, by the syntax the code names or the one the
// parameters choose: the holder keeps its object, which takes the new
// value, and the return slot stays as a class constructor leaves it.
TEST_F(DeclarationCode, ANativeObjectIsConstructedFromTheCallBlock) {
  CObjetDINO* pclObjet = pclNatif(3);
  ASSERT_NE(pclObjet, nullptr);
  using Journal = std::vector<std::string>;
  struct {
    std::vector<i32> tabParam;
    // 0xFFFFFFFF names no syntax and leaves the choice to the parameters; 1 names the syntax
    // itself.
    unsigned int nSyntaxe;
    int nAttendu;
    Journal tabJournal;
  } const tabCas[] = {
      {{7}, 0xFFFFFFFFu, 7, {"constructeur 1 7", "copie"}},
      {{}, 0xFFFFFFFFu, 0, {"constructeur 0 n=0", "copie"}},
      {{9}, 1, 9, {"constructeur 1 9", "copie"}},
  };
  // The cases run in turn on the same object, whose value goes 3, 7, 0, 9. The final 9 is what the
  // failing constructor further down has to leave intact.
  for (const auto& cas : tabCas) {
    test::gtabJournalNatif.clear();
    // The call block is built from the bottom: an empty return slot, the parameters, then their
    // count on top. For {7} that makes three slots: void, 7 and 1. The call removes the count and
    // the parameters and leaves one slot.
    m_vm->pclEmpileNiveau()->__Vide();
    for (i32 n : cas.tabParam) {
      CSLevel* pcl = m_vm->pclEmpileNiveau();
      pcl->SetTypeSimple(8, false);
      pcl->Ecrit<i32>(n);
    }
    CSLevel* pclCompte = m_vm->pclEmpileNiveau();
    pclCompte->SetTypeSimple(8, false);
    pclCompte->Ecrit<i32>(static_cast<i32>(cas.tabParam.size()));
    CManipuleInstance clInstance;
    clInstance.SetObjetDINO(pclObjet);
    EXPECT_TRUE(m_vm->__bAppelConstructeur(&clInstance, -1, cas.nSyntaxe)) << cas.nSyntaxe << sDebug();
    EXPECT_EQ(nValeur(pclObjet), cas.nAttendu) << cas.nSyntaxe;
    EXPECT_EQ(test::gtabJournalNatif, cas.tabJournal) << cas.nSyntaxe;
    EXPECT_EQ(m_vm->nGetNbNiveaux(), 1) << cas.nSyntaxe;  // the return slot
    EXPECT_EQ(test::CObjetNatif::ms_nVivants, 1) << cas.nSyntaxe;  // the new object went once copied
    // The holder took a reference on the object. Giving it back on each turn keeps the one from
    // pclNatif as the last, which the end of the test releases.
    clInstance.bLibereReferenceInstance(m_vm.pcl());
    m_vm->DepileVersNiveau(0);
  }
  // A failing constructor leaves the object as it was, with the
  // component's error.
  test::gtabJournalNatif.clear();
  m_vm->pclEmpileNiveau()->__Vide();
  // These are not two parameters: -1 is the only parameter, which the constructor refuses, and 1
  // is the count on top of it.
  for (i32 n : {-1, 1}) {
    CSLevel* pcl = m_vm->pclEmpileNiveau();
    pcl->SetTypeSimple(8, false);
    pcl->Ecrit<i32>(n);
  }
  {
    CManipuleInstance clInstance;
    clInstance.SetObjetDINO(pclObjet);
    EXPECT_FALSE(m_vm->__bAppelConstructeur(&clInstance, -1, 0xFFFFFFFFu));
    EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), 1150u);
    // The new object is built apart and copied over only on success, so the failure leaves the 9
    // of the last case above.
    EXPECT_EQ(nValeur(pclObjet), 9);
    clInstance.bLibereReferenceInstance(m_vm.pcl());
  }
  m_vm->DepileVersNiveau(0);
  RAZ();
  // A count the stack does not hold, and a base class (native classes have
  // none), are damaged code; nothing is popped.
  for (int nBase : {-1, 0}) {
    CSLevel* pcl = m_vm->pclEmpileNiveau();
    pcl->SetTypeSimple(8, false);
    pcl->Ecrit<i32>(nBase < 0 ? 5 : 0);
    CManipuleInstance clInstance;
    clInstance.SetObjetDINO(pclObjet);
    EXPECT_FALSE(m_vm->__bAppelConstructeur(&clInstance, nBase, 0xFFFFFFFFu));
    EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_MODULE_INVALIDE));
    EXPECT_EQ(m_vm->nGetNbNiveaux(), 1);
    clInstance.bLibereReferenceInstance(m_vm.pcl());
    m_vm->DepileVersNiveau(0);
    RAZ();
  }
  // One entry for the three calls since the journal was cleared: the failing constructor ran
  // without any "copie" after it, and the two refused calls did not reach the class.
  EXPECT_EQ(test::gtabJournalNatif, (Journal{"constructeur 1 -1"}));
  pclObjet->vRelease();
}

TEST_F(DeclarationCode, ADeclaredArrayTakesItsDimensionsFromTheStack) {
  // The same declaration in its two encodings, each with the version that goes with it. The number
  // of the variable is only known at run time, so the body stops just before it and is completed
  // further down.
  for (const auto& [sCorps, nVersion] :
       {std::pair{std::string(" PushInt 3\n PushInt 4\n InitVar b:131 w:"), 600u},
        std::pair{std::string(" PushInt 3\n PushInt 4\n C14_TabVarFen "), 509u}}) {
    auto* pclDescription = new CObjetTableau(CObjetTableau::ARRAY_FIXE);
    pclDescription->SetTypeElement(CTypeCommun(8));
    // The two calls fix the number of dimensions. Their size of 1 does not last: the program's 3
    // and 4 replace it, giving 3 * 4 = 12 elements.
    pclDescription->AddDim(1);
    pclDescription->AddDim(1);
    CTypeCommun clType(CTypeCommun::kTYPE_TABLEAU_DYN);
    clType.SetTypeStructure(pclDescription);
    void* pTableau = nullptr;
    const std::string sN = sVariable(clType, &pTableau);
    const std::string sCompte = nVersion == 600u ? " b:2" : " 2";
    CProgrammeAsm p(sCorps + sN + sCompte + "\n PushInt 1\n Return", nVersion);
    EXPECT_EQ(clExecute(p).Lit<i32>(), 1) << sCorps << sDebug();
    ASSERT_NE(pTableau, nullptr) << sCorps;
    auto* pclTableau = static_cast<CObjetTableau*>(pTableau);
    // The first dimension is the lowest slot.
    EXPECT_EQ(pclTableau->nGetNbElement(), 12) << sCorps;
    EXPECT_EQ(pclTableau->nGetDim(0), 3) << sCorps;
    EXPECT_EQ(pclTableau->nGetDim(1), 4) << sCorps;
    EXPECT_EQ(m_vm->nGetNbNiveaux(), 0) << sCorps;
    RAZ();
    // The array made by the program sits in the test's own memory, so the test drops its
    // reference, then clears the pointer so that the variable no longer designates it.
    pclTableau->LibereReference(nullptr);
    pTableau = nullptr;
  }
}

// The arrays' own home makes the declared array from the sizes the code
// pushed, and the sizes leave the stack.
TEST_F(InstructionCode, ADeclaredDynamicArrayIsMadeByTheArraysHome) {
  test::CInstalleServicesValeur clInstalle(&gclServicesValeurVM);
  struct {
    const char* pszForme;
    const char* pszCompte;  // the count operand's prefix
    unsigned int nVersion;
  } const tabCas[] = {{"InitVar b:131 w:", " b:", 600}, {"C14_TabVarFen ", " ", 509}};
  // Both forms share one text pattern. For variable N the first program reads "InitVar b:131 w:N
  // b:2" at version 600 and "C14_TabVarFen N 2" at version 509.
  for (const auto& [sForme, pszCompte, nVersion] : tabCas) {
    auto* pclDescription = new CObjetTableau(CObjetTableau::ARRAY_FIXE);
    pclDescription->SetTypeElement(CTypeCommun(8));
    pclDescription->AddDim(1);
    pclDescription->AddDim(1);
    CTypeCommun clType(CTypeCommun::kTYPE_TABLEAU_DYN);
    clType.SetTypeStructure(pclDescription);
    // The variable stays in the manager until the machine goes, after this loop has ended. Its
    // memory is therefore the fixture's field, not a local.
    CVariable* pcl = CVariable::s_pclCreeVarTemp(clType, &m_pTableau, nullptr, nullptr, 0);
    pcl->AjouteFlags(0x1);
    m_vm->pclGetGestVar()->AjouteVariable(pcl);
    pcl->vRelease();
    const std::string sN = std::to_string(m_vm->pclGetGestVar()->nGetNbVariable() - 1);
    CProgrammeAsm p(std::string(" PushInt 2\n PushInt 3\n ") + sForme + sN + pszCompte + "2\n PushInt 1\n Return", nVersion);
    EXPECT_EQ(clExecute(p).Lit<i32>(), 1) << sForme << sDebug();
    ASSERT_NE(m_pTableau, nullptr) << sForme;
    auto* pclTableau = static_cast<CObjetTableau*>(m_pTableau);
    // The 2 and the 3 pushed by the program give 2 * 3 = 6 elements.
    EXPECT_EQ(pclTableau->nGetNbElement(), 6) << sForme;
    EXPECT_EQ(m_vm->nGetNbNiveaux(), 0) << sForme;
    // One size for two dimensions: the array's own refusal stops the
    // statement, and the size still leaves the stack.
    CProgrammeAsm q(std::string(" PushInt 4\n ") + sForme + sN + pszCompte + "1\n PushInt 1\n Return", nVersion);
    clExecute(q);
    EXPECT_EQ(clErreur().nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_TABLEAU_NB_DIMENSION)) << sForme;
    EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_FIN) << sForme;
    // The refusal comes before anything is replaced: the variable still designates the first
    // array, which the test can then release.
    EXPECT_EQ(m_pTableau, pclTableau) << sForme;
    RAZ();
    pclTableau->LibereReference(nullptr);
    m_pTableau = nullptr;
  }
}

TEST_F(InstructionCode, ALocalThatHoldsNoInstanceIsReported) {
  // An integer local is enough to provoke the error, since it can hold no instance to construct.
  // The older and newer encodings must report it with the same code.
  for (const auto& [psz, nVersion] : {std::pair{".locale a I4\n InitVar b:2 w:a\n PushInt 1\n Return", 600u},
                                      std::pair{".locale a I4\n C14_ConstrVarLoc a\n PushInt 1\n Return", 509u}}) {
    CProgrammeAsm p(psz, nVersion);
    clExecute(p);
    EXPECT_EQ(clErreur().nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_INSTANCE)) << psz << sDebug();
    EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_FIN) << psz;
    RAZ();
  }
}

TEST_F(InstructionCode, AnArrayDeclarationOnAVariableThatIsNoArrayIsCodeTooRecent) {
  // The count and the size are well formed; only the type of t is wrong. The place number 145
  // identifies this refusal in the message.
  CProgrammeAsm p(".locale t I4\n PushInt 3\n InitVar b:3 w:t b:1\n PushInt 1\n Return");
  clExecute(p);
  EXPECT_NE(sDebug().find(sLieu(145)), std::wstring::npos) << sDebug();
  EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_FIN);
}

TEST_F(InstructionCode, AVariableOfTheElementByNumber) {
  // Unlike the arrays' variables, this one is added without the flag for an initialised variable,
  // so the declaration finds it still to be initialised.
  CVariable* pcl = CVariable::s_pclCreeVarTemp(CTypeCommun::TypeI4, &m_nGlobale, nullptr, nullptr, 0);
  m_vm->pclGetGestVar()->AjouteVariable(pcl);
  pcl->vRelease();
  const int n = m_vm->pclGetGestVar()->nGetNbVariable() - 1;
  const std::string sN = std::to_string(n);
  // 132: initialised from the top slot; the older form initialises only.
  CProgrammeAsm p(" PushInt 42\n InitVar b:132 w:" + sN + "\n PushInt 1\n Return");
  EXPECT_EQ(clExecute(p).Lit<i32>(), 1) << sDebug();
  EXPECT_EQ(m_nGlobale, 42);
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
  CProgrammeAsm q(" C14_InitVarFen " + sN + "\n PushInt 1\n Return", 509);
  EXPECT_EQ(clExecute(q).Lit<i32>(), 1) << sDebug();
  // A number the element lacks is damaged code; the slot still goes.
  CProgrammeAsm r(" PushInt 42\n InitVar b:132 w:" + std::to_string(n + 1) + "\n PushInt 1\n Return");
  clExecute(r);
  EXPECT_EQ(clErreur().nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_MODULE_INVALIDE));
  EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_FIN);
}

// ---- Exchange of native objects --------------------------------------------------------

TEST_F(DeclarationCode, TwoNativeObjectsOfOneClassExchangeTheirValues) {
  CObjetDINO* pclObjetA = pclNatif(1);
  CObjetDINO* pclObjetB = pclNatif(2);
  ASSERT_NE(pclObjetA, nullptr);
  ASSERT_NE(pclObjetB, nullptr);
  void* pA = pclObjetA;
  void* pB = pclObjetB;
  // Each variable designates its object through the test's local pointer. The exchange can thus be
  // checked both on the pointers, which must not move, and on the values, which must.
  CVariable* pclA = CVariable::s_pclCreeVarTemp(CTypeCommun(111), &pA, nullptr, nullptr, 0);
  CVariable* pclB = CVariable::s_pclCreeVarTemp(CTypeCommun(111), &pB, nullptr, nullptr, 0);
  CSLevel* pcl = m_vm->pclEmpileNiveau();
  pcl->SetTypeSimple(CTypeCommun::kTYPE_OBJET, true);
  // The slot keeps an untyped pointer, so the conversion to CGeneriqueObjet is made before storing
  // it: the address of that base may differ from the address of the variable.
  pcl->SetPointeur(static_cast<CGeneriqueObjet*>(pclA));
  pcl = m_vm->pclEmpileNiveau();
  pcl->SetTypeSimple(CTypeCommun::kTYPE_OBJET, true);
  pcl->SetPointeur(static_cast<CGeneriqueObjet*>(pclB));
  // The instruction is called directly instead of from assembled code, because its operands are
  // references to variables the test built by hand.
  m_vm->Inst_Swap();
  EXPECT_EQ(nValeur(pA), 2);
  EXPECT_EQ(nValeur(pB), 1);
  EXPECT_EQ(pA, pclObjetA);  // the objects stay, their values move
  EXPECT_EQ(test::CObjetNatif::ms_nVivants, 2);  // the clone, released
  // Through the class's clone, then its copies.
  EXPECT_EQ(test::gtabJournalNatif, (std::vector<std::string>{"clone", "copie", "copie"}));
  // The references stay on the stack.
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 2);
  // Popping the slots lets go of the variables, which is why they are not released by name. The
  // objects are not theirs to release: the two vRelease calls at the end give back the references
  // from pclNatif.
  m_vm->bDepileNiveau(2);
  pA = nullptr;
  pB = nullptr;
  pclObjetA->vRelease();
  pclObjetB->vRelease();
}

}  // namespace
}  // namespace vj

namespace vj {
namespace {

// ---- FOR EACH piece cut by several separators -------------------------------------------

class PourToutMulti : public InstructionCode {
 protected:
  // Walks the pieces of psz cut by the separators (a list of values: texts,
  // or an integer for n >= 0); each piece and its key as text; "!" when the
  // initialisation fails.
  template <typename S>
  std::wstring sParcours(u32 nFlags, const wchar_t* psz, std::initializer_list<const wchar_t*> tabSeparateur,
                         int nEntier = -1, bool bListe = true) {
    CVM* pcl = m_vm.pcl();
    STInfoInitParcours stInfo;
    CPourToutExtraitChaineMulti<S> clIt(pcl, stInfo, nFlags);
    CXYString<wchar_t> clTexte(psz);
    CSLevel* pclNiveau = pcl->pclEmpileNiveau();
    pclNiveau->SetTypeSimple(16, true);
    pclNiveau->SetPointeur(clTexte.pszGetBuffer());
    // The slot and clTexte now designate the same buffer, and each gives it back in its own time.
    // Partage takes the second share; without it the buffer would be released twice.
    strblock::Partage(clTexte.pszGetBuffer());
    pclNiveau = pcl->pclEmpileNiveau();
    if (bListe) {
      // The integer, when there is one, goes after the texts. n must count it, since it sizes the
      // array here and is also stored in the slot as the number of elements.
      const int n = static_cast<int>(tabSeparateur.size()) + (nEntier >= 0 ? 1 : 0);
      CAny* tab = CAny_KLTABANY::s_pclAlloueTableau(n);
      int i = 0;
      for (const wchar_t* pszSep : tabSeparateur) tab[i++].__nSetString(pszSep, -1, nullptr);
      if (nEntier >= 0) {
        // The type is set before the value is written, because the write goes directly into the
        // storage of the CAny as an integer of that type.
        tab[i].__SetType(8);
        *static_cast<i32*>(tab[i].pGetValeur()) = nEntier;
      }
      pclNiveau->SetTypeSimple(CSLevel::kTYPE_TABLEAU_ANY, true);
      pclNiveau->SetPointeur(tab);
      // A list slot carries two things: the pointer to the array and, in its second word, the
      // number of elements, which the pointer alone does not give.
      pclNiveau->Ecrit<int>(n, CSLevel::kOFFSET_MOT1);
    } else {
      // A plain integer where the list is expected, used to provoke the failure of the
      // initialisation.
      pclNiveau->SetTypeSimple(8, false);
      pclNiveau->Ecrit<i32>(1);
    }
    // The third operand the initialisation expects on top of the text and the separators; here it
    // is left empty.
    pcl->pclEmpileNiveau()->SetTypeSimple(0, false);
    // On success the initialisation consumes its three operands, as checked just below. On failure
    // the stack is emptied here, so the caller gets "!" and can still read the error.
    if (!pcl->__bInitialisePourToutChaine(&clIt)) {
      pcl->DepileVersNiveau(0);
      return L"!";
    }
    EXPECT_EQ(pcl->nGetNbNiveaux(), 0);
    std::wstring s;
    for (int e = clIt.vePremier(pcl, nullptr); e == CGeneriquePourTout::PARCOURS_ELEMENT;
         e = clIt.veSuivant(pcl, nullptr)) {
      CSLevel cl;
      clIt.vbEmpileValeurCourant(&cl, pcl, nullptr);
      // The type of the piece follows the iterator, 19 for narrow strings and 16 for wide ones,
      // although the text pushed is wide in both cases.
      EXPECT_EQ(cl.wGetType(), (std::is_same_v<S, CXYString<char>> ? 19 : 16));
      if constexpr (std::is_same_v<S, CXYString<char>>) {
        const char* p = reinterpret_cast<const CXYString<char>*>(cl.pbyGetValeur())->pszGet();
        // Widening character by character is enough because the texts of these tests are plain
        // ASCII. A null pointer stands for an empty piece.
        for (const char* q = p != nullptr ? p : ""; *q != 0; ++q) s += static_cast<wchar_t>(*q);
      } else {
        const wchar_t* p = reinterpret_cast<const CXYString<wchar_t>*>(cl.pbyGetValeur())->pszGet();
        s += p != nullptr ? p : L"";
      }
      // The slot holds a share of the piece's string, which is given back before the next turn.
      // The key is an integer and needs no such step.
      cl.Purge(pcl);
      CSLevel clCle;
      clIt.vbEmpileCleCourant(0, &clCle, pcl, nullptr);
      // The key is the position in the whole text, counted from 1, where the piece starts. For
      // "a;b,c" the pieces start at 1, 3 and 5, giving "a@1;b@3;c@5;".
      s += L"@" + std::to_wstring(clCle.Lit<i32>()) + L";";
    }
    return s;
  }
};

TEST_F(PourToutMulti, PiecesCutByAnyOfSeveralSeparators) {
  struct {
    const wchar_t* pszChaine;
    std::initializer_list<const wchar_t*> tabSep;
    // 1 walks from the start and 0 from the end; the keys stay the same, only the order changes. A
    // separator at either edge yields an empty piece: "a,b;" has four characters and ends with
    // "@5;". An empty text yields no piece at all.
    u32 nFlags;
    const wchar_t* pszAttendu;
  } const tabCas[] = {
      {L"a;b,c", {L",", L";"}, 1, L"a@1;b@3;c@5;"},
      {L"a;b,c", {L",", L";"}, 0, L"c@5;b@3;a@1;"},
      {L"a,,b", {L",", L",,"}, 1, L"a@1;b@4;"},   // the longer wins where both begin
      {L"a,,b", {L",,", L","}, 1, L"a@1;b@4;"},
      {L"a,,b", {L",", L",,"}, 0, L"b@4;a@1;"},   // and where both end
      {L"a,b;", {L",", L";"}, 1, L"a@1;b@3;@5;"},
      {L";a", {L",", L";"}, 0, L"a@2;@1;"},
      {L"a,b", {L"", L"-"}, 1, L"a,b@1;"},        // empty separators never cut
      {L"", {L","}, 1, L""},
  };
  for (const auto& cas : tabCas) {
    EXPECT_EQ(sParcours<CXYString<wchar_t>>(cas.nFlags, cas.pszChaine, cas.tabSep), cas.pszAttendu)
        << cas.pszChaine << " " << cas.nFlags;
    // The narrow iterator must give the same pieces and keys as the wide one, from the same wide
    // operands.
    EXPECT_EQ(sParcours<CXYString<char>>(cas.nFlags, cas.pszChaine, cas.tabSep), cas.pszAttendu)
        << cas.pszChaine << " " << cas.nFlags;
  }
}

TEST_F(PourToutMulti, AValueOfTheListThatIsNoTextCutsAsItsText) {
  // The list holds "," and the integer 5, which cuts as the text "5": "a5b,c" is cut at positions
  // 2 and 4.
  EXPECT_EQ(sParcours<CXYString<wchar_t>>(1, L"a5b,c", {L","}, 5), L"a@1;b@3;c@5;");
}

TEST_F(PourToutMulti, SeparatorsThatAreNoListFailTheLoop) {
  // The empty list is not what fails here: the last argument puts an integer in place of the list.
  // The message is read after the stack has been emptied, which leaves the error in place.
  EXPECT_EQ(sParcours<CXYString<wchar_t>>(1, L"a,b", {}, -1, false), L"!");
  EXPECT_NE(sDebug().find(sLieu(106)), std::wstring::npos) << sDebug();
}

TEST(PositionTabOptimise, TheFirstOrLastOccurrenceOfAnyText) {
  const wchar_t* tab[] = {L"b", L"bc", L"x"};
  // The lengths run parallel to the texts and must match them entry by entry.
  const int tabLg[] = {1, 2, 1};
  int k = 0;
  // In "abcabc" both "b" and "bc" begin at 2, and the longer one is kept, so k receives its index
  // 1. Positions, including the starting one, count from 1.
  EXPECT_EQ(CVM::__s_nPositionTabOptimise(L"abcabc", 6, tab, tabLg, 3, 1, 0, k), 2);
  EXPECT_EQ(k, 1);
  EXPECT_EQ(CVM::__s_nPositionTabOptimise(L"abcabc", 6, tab, tabLg, 3, 3, 0, k), 5);
  // Backwards from 5: "b" at 5 ends there; "bc" at 2 ends at 3.
  EXPECT_EQ(CVM::__s_nPositionTabOptimise(L"abcabc", 6, tab, tabLg, 3, 5, kPOSITION_ARRIERE, k), 5);
  EXPECT_EQ(k, 0);
  // From 6, "bc" at 5 now ends within reach, and it wins over "b" because it ends further on. From
  // 5 it was out of reach, since its last character is at 6.
  EXPECT_EQ(CVM::__s_nPositionTabOptimise(L"abcabc", 6, tab, tabLg, 3, 6, kPOSITION_ARRIERE, k), 5);
  EXPECT_EQ(k, 1);
  // Not found is position 0, which no match can have, together with an index of -1.
  EXPECT_EQ(CVM::__s_nPositionTabOptimise(L"aaa", 3, tab, tabLg, 3, 1, 0, k), 0);
  EXPECT_EQ(k, -1);
}

}  // namespace
}  // namespace vj

namespace vj {
namespace {

TEST_F(InstructionCode, TheMachineChoosesTheStringIteratorByItsOperands) {
  CVM* pcl = m_vm.pcl();
  // Pushes the three operands of the loop from the bottom: the text, one separator or a list of
  // them, and an empty slot. Every call pushes a full set, because creating the iterator consumes
  // it.
  auto Empile = [&](bool bAnsi, bool bListe) {
    CSLevel* pclNiveau = pcl->pclEmpileNiveau();
    if (bAnsi) {
      CXYString<char> cl("a;b");
      pclNiveau->SetTypeSimple(19, true);
      pclNiveau->SetPointeur(cl.pszGetBuffer());
      // The local string ends with this block while the slot lives on, so the slot needs its own
      // share of the buffer.
      strblock::Partage(cl.pszGetBuffer());
    } else {
      CXYString<wchar_t> cl(L"a;b");
      pclNiveau->SetTypeSimple(16, true);
      pclNiveau->SetPointeur(cl.pszGetBuffer());
      strblock::Partage(cl.pszGetBuffer());
    }
    pclNiveau = pcl->pclEmpileNiveau();
    if (bListe) {
      CAny* tab = CAny_KLTABANY::s_pclAlloueTableau(1);
      tab[0].__nSetString(L";", -1, nullptr);
      pclNiveau->SetTypeSimple(CSLevel::kTYPE_TABLEAU_ANY, true);
      pclNiveau->SetPointeur(tab);
      pclNiveau->Ecrit<int>(1, CSLevel::kOFFSET_MOT1);
    } else {
      CXYString<wchar_t> cl(L";");
      pclNiveau->SetTypeSimple(16, true);
      pclNiveau->SetPointeur(cl.pszGetBuffer());
      strblock::Partage(cl.pszGetBuffer());
    }
    pcl->pclEmpileNiveau()->SetTypeSimple(0, false);
  };
  STInfoInitParcours stInfo;
  stInfo.nOptions = 0x41;
  for (const bool bAnsi : {false, true}) {
    for (const bool bListe : {false, true}) {
      Empile(bAnsi, bListe);
      // The iterator belongs to the caller, and the unique_ptr deletes it on every turn, even when
      // an assertion leaves the test early.
      std::unique_ptr<CGeneriquePourTout> pclIt(pcl->__pclCreePourToutExtraitChaine(stInfo));
      ASSERT_NE(pclIt, nullptr) << sDebug();
      EXPECT_EQ(pcl->nGetNbNiveaux(), 0);
      CGeneriquePourTout* p = pclIt.get();
      // The machine returns only the base type, so the class it chose is found by trying both
      // character widths. The list alone must decide between the single and the multiple iterator;
      // the width of the text decides the type of the pieces.
      const bool bMulti = dynamic_cast<CPourToutExtraitChaineMulti<CXYString<char>>*>(p) != nullptr ||
                          dynamic_cast<CPourToutExtraitChaineMulti<CXYString<wchar_t>>*>(p) != nullptr;
      EXPECT_EQ(bMulti, bListe);
      EXPECT_EQ(static_cast<CPourToutChaineBaseCommun*>(p)->vwGetTypeChaine(), bAnsi ? 19 : 16);
      // "a;b" has two pieces, so the third step must report the end, whichever iterator was
      // chosen.
      ASSERT_EQ(p->vePremier(pcl, nullptr), CGeneriquePourTout::PARCOURS_ELEMENT);
      ASSERT_EQ(p->veSuivant(pcl, nullptr), CGeneriquePourTout::PARCOURS_ELEMENT);
      EXPECT_EQ(p->veSuivant(pcl, nullptr), CGeneriquePourTout::PARCOURS_FIN);
    }
  }
  // The stack is empty at this point, so the operands are lacking: no iterator is returned and the
  // error is that of damaged code.
  EXPECT_EQ(pcl->__pclCreePourToutPositionOccurrence(stInfo), nullptr);
  EXPECT_EQ(pcl->pclGetErreur()->nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_MODULE_INVALIDE));
}

}  // namespace
}  // namespace vj

namespace vj {
namespace {

// ---- Values into variables, currency locals, older loop starts, OTHER CASE -----------

TEST_F(InstructionCode, ValueToVariableAndOlderLoopCases) {
  // The first four cases push a value, then a reference to the local with C16_FindVarLoc, and the
  // operation applies the one to the other: 5 + 3 = 8, 5 - 3 = 2, the text "3" converted and added
  // to 5, and 2 + 3 = 5 as a real.
  struct {
    const char* pszCorps;
    unsigned int nVersion;
    // One double covers integer and real results alike, since these small values are represented
    // exactly.
    double dAttendu;
  } const tabCas[] = {
      {".locale n I4\n PushInt 5\n StoVarLoc n\n PushInt 3\n C16_FindVarLoc n\n IncVarVal\n PushVarLocI4 n\n Return",
       600, 8},
      {".locale n I4\n PushInt 5\n StoVarLoc n\n PushInt 3\n C16_FindVarLoc n\n DecVarVal\n PushVarLocI4 n\n Return",
       600, 2},
      {".locale n I4\n PushInt 5\n StoVarLoc n\n PushStrW \"3\"\n C16_FindVarLoc n\n AddVarI4\n PushVarLocI4 n\n Return",
       600, 8},
      {".locale r R8\n PushInt 2\n StoVarLoc r\n PushInt 3\n C16_FindVarLoc r\n AddVarR8\n PushVarLocR8 r\n Return", 600,
       5},
      {".locale c CY\n PushInt 1\n StoVarLoc c\n IncVarLocCY c\n IncVarLocCY c\n DecVarLocCY c\n PushVarLoc c\n"
       " ConvSL0 w:8\n Return",
       600, 2},
      // FOR i = 1 TO 5, older form: five turns.
      {".locale i I4\n.locale n I4\n PushInt 0\n StoVarLoc n\n PushInt 1\n PushInt 5\n PushInt 1\n"
       " C10_ForLocalIntInit w:i j:fin\ncorps:\n IncVarLocI4 n\n ForLocalIntNext corps\nfin:\n PushVarLocI4 n\n Return",
       509, 5},
      // FOR i = 1 TO 0 STEP -1: twice.
      {".locale i I4\n.locale n I4\n PushInt 0\n StoVarLoc n\n PushInt 1\n PushInt 0\n PushInt -1\n"
       " C10_ForLocalIntInit w:i j:fin\ncorps:\n IncVarLocI4 n\n ForLocalIntNext corps\nfin:\n PushVarLocI4 n\n Return",
       509, 2},
      // Four iterations without a counter.
      {".locale n I4\n PushInt 0\n StoVarLoc n\n PushInt 4\n C10_ForLocalIntInit w:0xFFFF j:fin\ncorps:\n"
       " IncVarLocI4 n\n ForLocalIntNext corps\nfin:\n PushVarLocI4 n\n Return",
       509, 4},
      // A counter by name from 1 to 3: the counters pushed add up to 6.
      {".locale n I4\n PushInt 0\n StoVarLoc n\n PushInt 1\n PushInt 3\n PushInt 1\n"
       " C10_ForLocalIntInit w:0xFFFE a:\"cpt\" j:fin\ncorps:\n PushVarLocI4 n\n PushCptLoc 0\n AddI4\n StoVarLoc n\n"
       " ForLocalIntNext corps\nfin:\n PushVarLocI4 n\n Return",
       509, 6},
      // A real loop from 1 to 3: three turns.
      {".locale r R8\n.locale n I4\n PushInt 0\n StoVarLoc n\n PushInt 1\n PushInt 3\n PushInt 1\n"
       " C10_ForLocalRealInit w:r j:fin\ncorps:\n IncVarLocI4 n\n ForLocalRealNext corps\nfin:\n PushVarLocI4 n\n Return",
       509, 3},
      {" PushInt 3\n AutreCas\n PushInt 1\n Return", 600, 1},
  };
  for (const auto& cas : tabCas) {
    CProgrammeAsm p(cas.pszCorps, cas.nVersion);
    CSLevel& cl = clExecute(p);
    EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_EXECUTION) << cas.pszCorps << sDebug();
    // Type 12 is the real result and is read as a double. The other results are read as integers;
    // the currency case converts its value before returning: 1 + 1 + 1 - 1 = 2.
    const double d = cl.wGetTypeMasque() == 12 ? cl.Lit<double>() : cl.Lit<i32>();
    EXPECT_EQ(d, cas.dAttendu) << cas.pszCorps;
    EXPECT_EQ(m_vm->nGetNbNiveaux(), 0) << cas.pszCorps;
  }
}

TEST_F(InstructionCode, AValueToVariableWithoutReferenceIsDamagedCode) {
  // The top slot is the integer 4 where a reference to a variable is expected, so there is nothing
  // to add the 3 to. The run ends before the PushInt 1 can give a result.
  CProgrammeAsm p(" PushInt 3\n PushInt 4\n IncVarVal\n PushInt 1\n Return");
  clExecute(p);
  EXPECT_EQ(clErreur().nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_MODULE_INVALIDE));
  EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_FIN);
}

}  // namespace
}  // namespace vj

namespace vj {
namespace {

TEST_F(InstructionCode, AMultipleParameterCarriesAStaticStructureAsItsDynamicReference) {
  test::CInstalleServicesValeur clServices{&gclServicesValeurVM};
  auto* pclClasse = new test::CClasseDeuxMembres(L"Point");
  pclClasse->m_pstModule = &gstMyModuleInfo0;
  // The test holds its own reference on the class for as long as the slots and the structure's
  // reference use it, and gives it back at the very end.
  pclClasse->AddRef();
  // The static structure itself: plain memory owned by the test, which the slot only designates.
  // It must outlive the packed value, so it is declared outside the block.
  alignas(8) unsigned char aby[test::CClasseDeuxMembres::kTAILLE] = {};
  {
    CVM* pcl = m_vm.pcl();
    CSLevel* pclNiveau = pcl->pclEmpileNiveau();
    pclNiveau->SetTypeSimple(8, false);
    pclNiveau->Ecrit<i32>(1);
    pclNiveau = pcl->pclEmpileNiveau();
    pclNiveau->SetTypeSimple(36, false);
    pclNiveau->clGetType().SetTypeStructure(pclClasse);
    pclNiveau->SetPointeur(aby);
    // Replaces the two top slots by a single one holding both, in the order they were pushed: the
    // integer at index 0, the structure at index 1.
    pcl->__CompacteMultiple(2, CSLevel::kTYPE_PARAMETRES);
    ASSERT_EQ(pcl->nGetNbNiveaux(), 1);
    CSLevel* pclMulti = pcl->pclGetNiveau(1);
    ASSERT_EQ(pclMulti->wGetTypeMasque(), CSLevel::kTYPE_PARAMETRES);
    ASSERT_EQ(pclMulti->nGetCompte(), 2);
    const CSLevel* tab = static_cast<const CSLevel*>(pclMulti->pGetPointeur());
    EXPECT_EQ(tab[0].Lit<i32>(), 1);
    ASSERT_EQ(tab[1].wGetTypeMasque(), CTypeCommun::kTYPE_STRUCTURE_DYN);
    // Asking again for the same memory must give the same object: the reference is shared, not
    // made anew. This request itself takes one more reference, which the next statement gives
    // back.
    EXPECT_EQ(tab[1].pGetPointeur(),
              static_cast<void*>(CObjetStructureDynamique::s_pclReferenceStructureStatique(aby, pclClasse)));
    static_cast<CObjetStructureDynamique*>(tab[1].pGetPointeur())->LibereReferenceStructure(pcl);
    // Popping the packed value drops the reference it carried. With the one from the check already
    // returned, the total read after the block is 0.
    pcl->bDepileNiveau(1);
  }
  EXPECT_EQ(CObjetStructureDynamique::s_nGetNbReference(), 0);
  pclClasse->Release();
}

}  // namespace
}  // namespace vj
