// The special instruction's machine sub-operations run from assembled code:
// the indexed jump, the automation steps, the return value, the
// enumeration and combination instruction's refusals, and the optional
// concatenation at the start, the middle and the end of a chain (also on
// byte buffers, through the machine's entries).
#include <gtest/gtest.h>
#include "tests/support/assembleur/Assembleur.h"
#include "util/buffers/CVJBufferMark.h"
#include "vm/context/CElementExecution.h"
#include "vm/code/CCodeBlocExec.h"
#include "vm/code/CDelegue.h"
#include "vm/Source/CActionErreur.h"

#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/FakeValeursMachine.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/CXYString.h"
#include "util/strings/StrBlock.h"
#include "vm/Source/VMstack.h"
#include "vm/Source/tests/ProgrammeAsm.h"
#include "vm/code/CCodeExec.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CServicesValeurVM.h"

namespace vj {
namespace {

using test::CProgrammeAsm;
using test::CVMTenue;

class InstructionSpeciale : public ::testing::Test {
 protected:
  CXError& clErreur() {
    CXError& clThread = m_env.m_clThread.m_clErreur;
    return clThread.nGetUserErrorCode() != 0 ? clThread : *m_vm->pclGetErreur();
  }
  std::wstring sDebug() { return clErreur().pszGetDebugMessage(); }
  void RAZ() {
    m_vm->RAZ();
    m_env.m_clThread.m_clErreur.RAZ();
    m_env.m_clThread.m_nEtatException = 0;
  }
  CSLevel& clExecute(CProgrammeAsm& p) {
    EXPECT_EQ(p.sErreur(), "");
    EXPECT_TRUE(p.bExecute(m_vm.pcl()));
    return p.clResultat();
  }
  // The Unicode text a program returns.
  std::wstring sTexte(CProgrammeAsm& p) {
    CSLevel& cl = clExecute(p);
    EXPECT_EQ(cl.wGetTypeMasque(), 16) << sDebug();
    const auto* psz = static_cast<const wchar_t*>(cl.pGetPointeur());
    return psz != nullptr ? psz : L"";
  }

  test::CFakeStrMemAlloc m_clAllocateur;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAllocateur};
  test::CInstalleServicesValeur m_clInstalleServices{&gclServicesValeurVM};
  test::CEnvironnementVM m_env;
  // An element whose procedures the machine may keep delegates on, to its end:
  // it goes after the machine.
  CElementExecution m_clElement;
  CVMTenue m_vm{m_env.pclCreeProjet()};
};

// ---- Indexed jump ----------------------------------------------------------------

// Three entries after N = 2: 12 (100), 18 (200), the default 24 (300); each
// target is PushInt (5 bytes) and Return (1).
std::string sSautIndexe(int v, int nEntree1) {
  return " PushInt " + std::to_string(v) + "\n InstructionSpecial b:0x32 d:2 d:" + std::to_string(nEntree1) +
         " d:18 d:24\n PushInt 100\n Return\n PushInt 200\n Return\n PushInt 300\n Return";
}

TEST_F(InstructionSpeciale, AnIndexedJumpOutsideOneToNTakesTheDefault) {
  struct {
    int v;
    i32 nAttendu;
  } const tabCas[] = {{1, 100}, {2, 200}, {0, 300}, {3, 300}, {-1, 300}, {-2147483647, 300}};
  for (const auto& cas : tabCas) {
    CProgrammeAsm p(sSautIndexe(cas.v, 12));
    EXPECT_EQ(clExecute(p).Lit<i32>(), cas.nAttendu) << cas.v << sDebug();
    EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
  }
}

TEST_F(InstructionSpeciale, AnIndexedJumpToAnEntryOfZeroIsReported) {
  CProgrammeAsm p(sSautIndexe(1, 0));
  clExecute(p);
  EXPECT_EQ(clErreur().nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_SAUT_INDEXE));
  EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_FIN);
  RAZ();
  // A table longer than the code is damaged code.
  CProgrammeAsm q(" PushInt 1\n InstructionSpecial b:0x32 d:100 d:0\n PushInt 1\n Return");
  clExecute(q);
  EXPECT_EQ(clErreur().nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_MODULE_INVALIDE));
}

// ---- Automation ----------------------------------------------------------------------

TEST_F(InstructionSpeciale, AStepJumpsOnlyWhenTheCounterGoesFromOneToZeroUnderAutomation) {
  CProgrammeAsm p(
      " InstructionSpecial b:0x06 d:2\n"
      " InstructionSpecial b:0x06 d:9\n"  // the counter is not 0: nothing
      " InstructionSpecial b:0x07 j:saut\n"
      " PushInt 5\n Pop\n"
      " InstructionSpecial b:0x07 j:saut\n"
      " PushInt 1\n Return\n"
      "saut:\n PushInt 2\n Return");
  ASSERT_EQ(p.sErreur(), "");
  for (const bool bFiltre : {true, false}) {
    auto* pclFrame = new CCodeExec(p.pclTraitement());
    pclFrame->m_bFiltreAutomate = bFiltre ? 1 : 0;
    CSLevel clResultat;
    const bool b = m_vm->__bBeforeRun(nullptr, pclFrame, 0, 0);
    m_vm->SetValeurRetour(&clResultat);
    if (b) m_vm->__MainRun(nullptr, nullptr, nullptr);
    m_vm->__AfterRun();
    EXPECT_EQ(clResultat.Lit<i32>(), bFiltre ? 2 : 1) << bFiltre << sDebug();
  }
  // Without automation, a reset of the locals neither resets nor jumps.
  CProgrammeAsm q(" InstructionSpecial b:0x0A j:saut\n PushInt 1\n Return\nsaut:\n PushInt 2\n Return");
  EXPECT_EQ(clExecute(q).Lit<i32>(), 1) << sDebug();
}

// ---- Values -----------------------------------------------------------------------------

TEST_F(InstructionSpeciale, TheReturnValueWithoutACallInProgressIsReported) {
  CProgrammeAsm p(" InstructionSpecial b:0x40\n Return");
  clExecute(p);
  EXPECT_EQ(clErreur().nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_PAS_DE_VALEUR_RETOUR));
  RAZ();
  // Set by StoReturn, it is pushed.
  CProgrammeAsm q(" PushInt 7\n StoReturn\n InstructionSpecial b:0x40\n PushInt 1\n AddI4\n Return");
  EXPECT_EQ(clExecute(q).Lit<i32>(), 8) << sDebug();
}

TEST_F(InstructionSpeciale, TheOptionTestOfACombinationRefusesAnotherValue) {
  CProgrammeAsm p(" PushInt 1\n PushInt 2\n EnumCombi b:2\n Return");
  clExecute(p);
  EXPECT_NE(sDebug().find(L"UEL = 113"), std::wstring::npos) << sDebug();
  RAZ();
  CProgrammeAsm q(" EnumCombi b:9\n Return");
  clExecute(q);
  EXPECT_NE(sDebug().find(L"UEL = 111"), std::wstring::npos) << sDebug();
}

TEST_F(InstructionSpeciale, EnumerationLinksTheElementDoesNotHaveAndFiltersOverNoObject) {
  // No link of that number: a clear error (damaged code at place 111), for
  // the values, the options and the type definitions alike.
  for (const char* psz : {" EnumCombi b:0 d:3 d:1", " EnumCombi b:1 d:3 d:1", " EnumCombi b:5 d:3", " EnumCombi b:6 d:3"}) {
    CProgrammeAsm p(std::string(psz) + "\n PushInt 1\n Return");
    clExecute(p);
    EXPECT_EQ(clErreur().nGetUserErrorCode(), 1004u) << psz;
    RAZ();
  }
  // An option filter needs an object reference below the options.
  CProgrammeAsm q(" PushInt 1\n PushInt 2\n EnumCombi b:4\n Return");
  clExecute(q);
  EXPECT_NE(sDebug().find(L"UEL = 114"), std::wstring::npos) << sDebug();
}

// ---- Optional concatenation ---------------------------------------------------------------

TEST_F(InstructionSpeciale, AnOptionalSeparatorAtTheStartMiddleAndEnd) {
  struct {
    std::string sCorps;
    std::wstring sAttendu;
  } const tabCas[] = {
      // Start: S then b.
      {" PushStrW \", \"\n PushStrW \"b\"\n InstructionSpecial b:0x15", L", b"},
      {" PushStrW \", \"\n PushStrW \"\"\n InstructionSpecial b:0x15", L""},
      {" PushStrW \", \"\n PushStrW \", b\"\n InstructionSpecial b:0x15", L", b"},
      // Middle: a, S, b.
      {" PushStrW \"a\"\n PushStrW \", \"\n PushStrW \"b\"\n InstructionSpecial b:0x16", L"a, b"},
      {" PushStrW \"a, \"\n PushStrW \", \"\n PushStrW \"b\"\n InstructionSpecial b:0x16", L"a, b"},
      {" PushStrW \"\"\n PushStrW \", \"\n PushStrW \"b\"\n InstructionSpecial b:0x16", L"b"},
      {" PushStrW \"a\"\n PushStrW \", \"\n PushStrW \"\"\n InstructionSpecial b:0x16", L"a"},
      // End: a then S.
      {" PushStrW \"a\"\n PushStrW \", \"\n InstructionSpecial b:0x17", L"a, "},
      {" PushStrW \"a, \"\n PushStrW \", \"\n InstructionSpecial b:0x17", L"a, "},
      {" PushStrW \"\"\n PushStrW \", \"\n InstructionSpecial b:0x17", L""},
      // An integer before the separator is read as text.
      {" PushInt 12\n PushStrW \", \"\n PushStrW \"b\"\n InstructionSpecial b:0x16", L"12, b"},
  };
  for (const auto& cas : tabCas) {
    CProgrammeAsm p(cas.sCorps + "\n Return");
    EXPECT_EQ(sTexte(p), cas.sAttendu) << cas.sCorps;
    EXPECT_EQ(m_vm->nGetNbNiveaux(), 0) << cas.sCorps;
  }
}

TEST_F(InstructionSpeciale, TheMiddleFormLeavesTheFirstSlotAndTheVariableFormsTakeTheirSlots) {
  // 0x16 leaves S2 (the result) on the stack: the program returns it.
  CProgrammeAsm p(" PushInt 9\n PushStrW \"a\"\n PushStrW \", \"\n PushStrW \"b\"\n InstructionSpecial b:0x16\n Pop\n Return");
  EXPECT_EQ(clExecute(p).Lit<i32>(), 9) << sDebug();
  // In place into a local: [S] then b (0x14 takes three slots), or S
  // alone (0x1C takes two).
  CProgrammeAsm q(
      ".locale t DSTRW\n PushStrW \"a\"\n StoVarLoc t\n"
      " PushStrW \", \"\n PushStrW \"b\"\n FindVarLoc d:0 w:t\n InstructionSpecial b:0x14\n"
      " PushStrW \"; \"\n FindVarLoc d:0 w:t\n InstructionSpecial b:0x1C\n"
      " PushVarLoc t\n Return");
  EXPECT_EQ(sTexte(q), L"a, b; ") << sDebug();
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
}

// A byte-buffer slot (type 28) holding the bytes.
void Octets(CSLevel* pcl, const std::string& s) {
  CKLBIN cl(reinterpret_cast<const unsigned char*>(s.data()), static_cast<int>(s.size()));
  void* p = cl.pbyGetBuffer();
  strblock::Partage(p);
  pcl->__Vide();
  pcl->SetTypeSimple(28, true);
  pcl->SetPointeur(p);
}
std::string sOctets(const CSLevel* pcl) {
  const auto* pby = static_cast<const char*>(pcl->pGetPointeur());
  return pby != nullptr ? std::string(pby, strblock::Header(pby)->nLength) : std::string();
}

TEST_F(InstructionSpeciale, ByteBuffersFollowTheSameRuleByteForByte) {
  struct {
    std::string a, s, b, sAttendu;
  } const tabCas[] = {
      {std::string("a\0", 2), std::string("\0,", 2), "b", std::string("a\0\0,b", 5)},
      {std::string("a\0,", 3), std::string("\0,", 2), "b", std::string("a\0,b", 4)},
      {"", std::string("\0,", 2), "b", "b"},
      {"a", std::string("\0,", 2), std::string("\0,b", 3), std::string("a\0,b", 4)},
  };
  for (const auto& cas : tabCas) {
    CSLevel clA, clS, clB;
    Octets(&clA, cas.a);
    Octets(&clS, cas.s);
    Octets(&clB, cas.b);
    ASSERT_TRUE(m_vm->__bConcatenationOptionnelle_Milieu(&clA, &clS, &clB)) << sDebug();
    EXPECT_EQ(clA.wGetTypeMasque(), 28);
    EXPECT_EQ(sOctets(&clA), cas.sAttendu);
    for (CSLevel* pcl : {&clA, &clS, &clB}) pcl->Purge(m_vm.pcl());
  }
}

// A string slot of either width holding exactly these characters.
template <typename T>
void Texte(CSLevel* pcl, const std::basic_string<T>& s) {
  CXYString<T> cl(s.data(), static_cast<int>(s.size()));
  void* p = cl.pszGetBuffer();
  strblock::Partage(p);
  pcl->__Vide();
  pcl->SetTypeSimple(std::is_same_v<T, char> ? 19 : 16, true);
  pcl->SetPointeur(p);
}
template <typename T>
std::basic_string<T> sTexteDe(const CSLevel* pcl) {
  const auto* psz = static_cast<const T*>(pcl->pGetPointeur());
  return psz != nullptr ? std::basic_string<T>(psz, strblock::Header(psz)->nLength / sizeof(T)) : std::basic_string<T>();
}

TEST_F(InstructionSpeciale, TextsWithCharactersZeroKeepThemWhole) {
  using namespace std::string_literals;
  struct {
    std::wstring a, s, b, sAttendu;
  } const tabCas[] = {
      {L"a\0b"s, L", "s, L"c\0d"s, L"a\0b, c\0d"s},
      {L"a"s, L"\0;"s, L"\0;b"s, L"a\0;b"s},  // the value begins with the separator
      {L"a\0;"s, L"\0;"s, L"b"s, L"a\0;b"s},  // the text ends with it
      {L""s, L"\0;"s, L"b\0"s, L"b\0"s},
  };
  for (const auto& cas : tabCas) {
    for (const bool bLarge : {true, false}) {
      CSLevel clA, clS, clB;
      if (bLarge) {
        Texte(&clA, cas.a);
        Texte(&clS, cas.s);
        Texte(&clB, cas.b);
      } else {
        Texte(&clA, std::string(cas.a.begin(), cas.a.end()));
        Texte(&clS, std::string(cas.s.begin(), cas.s.end()));
        Texte(&clB, std::string(cas.b.begin(), cas.b.end()));
      }
      ASSERT_TRUE(m_vm->__bConcatenationOptionnelle_Milieu(&clA, &clS, &clB)) << sDebug();
      if (bLarge) {
        EXPECT_EQ(clA.wGetTypeMasque(), 16);
        EXPECT_EQ(sTexteDe<wchar_t>(&clA), cas.sAttendu);
      } else {
        EXPECT_EQ(clA.wGetTypeMasque(), 19);
        EXPECT_EQ(sTexteDe<char>(&clA), std::string(cas.sAttendu.begin(), cas.sAttendu.end()));
      }
      for (CSLevel* pcl : {&clA, &clS, &clB}) pcl->Purge(m_vm.pcl());
    }
  }
}

// ---- Error and exception choices declared by the code ----------------------------------

TEST_F(InstructionSpeciale, TheChoicesThatCompiledCodeDeclaresGoOnTheFramesChains) {
  // A procedure of the project for the error-procedure choice.
  std::vector<u8> tabBloc;
  assembleur::STErreurAsm stErreur;
  ASSERT_TRUE(assembleur::bAssembleBloc(".traitement PROC_ERR objet=0x77 code=0x20005\n Leave\n", tabBloc, &stErreur));
  CVJBufferMark b;
  b.Set(tabBloc.data(), static_cast<unsigned long>(tabBloc.size()));
  ASSERT_TRUE(m_env.m_clContexte.pclGetBlocCode()->bChargeElement(b, &m_clElement, false));
  // Options bit 3: the choices that end the treatment register the frame.
  CProgrammeAsm p(
      " InstructionSpecial b:0x12 d:0x112\n"
      " InstructionSpecial b:0x0D d:0x111\n"
      " InstructionSpecial b:0x12 d:0x201 q:0x77 d:0x20005 q:0\n"
      " InstructionSpecial b:0x13 d:0x101\n"
      " InstructionSpecial b:0x12 d:0x201 q:0x78 d:1 q:0\n"
      " Leave",
      600, "options=8");
  ASSERT_EQ(p.sErreur(), "");
  auto* pclFrame = new CCodeExec(p.pclTraitement());
  ASSERT_TRUE(m_vm->__bBeforeRun(nullptr, pclFrame, 0, 0));
  pclFrame->m_pbyCode = p.pclTraitement()->pbyGetCode();
  auto Execute = [&]() {
    ++pclFrame->m_pbyCode;  // the opcode, as the run loop reads it
    m_vm->Inst_InstructionSpecial();
  };
  // Leave returning a value: the value on top becomes the choice's, popped.
  CSLevel* pcl = m_vm->pclEmpileNiveau();
  pcl->SetTypeSimple(8, false);
  pcl->Ecrit<i32>(9);
  Execute();
  ASSERT_NE(pclFrame->pclGetActionErreur(), nullptr);
  EXPECT_EQ(pclFrame->pclGetActionErreur()->nGetAction(), 0x112u);
  i32 n = 0;
  EXPECT_EQ(pclFrame->pclGetActionErreur()->clGetValeur().nGetINT(&n), 0);
  EXPECT_EQ(n, 9);
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
  EXPECT_EQ(m_vm->pclGetCodeExecErreur(), pclFrame);
  // Leave: on top of the previous one.
  Execute();
  EXPECT_EQ(pclFrame->pclGetActionErreur()->nGetAction(), 0x111u);
  // The error procedure by identifier: a delegate on it.
  Execute();
  ASSERT_EQ(pclFrame->pclGetActionErreur()->nGetAction(), 0x201u);
  ASSERT_NE(pclFrame->pclGetActionErreur()->pclGetProcedure(), nullptr);
  EXPECT_EQ(pclFrame->pclGetActionErreur()->pclGetProcedure()->m_nIdElement, 0x77u);
  // An exception choice: on the exception chain, the frame registered.
  Execute();
  ASSERT_NE(pclFrame->pclGetActionException(), nullptr);
  EXPECT_EQ(pclFrame->pclGetActionException()->nGetAction(), 0x101u);
  EXPECT_EQ(m_vm->pclGetCodeExecException(), pclFrame);
  // A procedure that is not there: the choice stays the default.
  Execute();
  EXPECT_EQ(pclFrame->pclGetActionErreur()->nGetAction(), CActionErreur::kACTION_DEFAUT);
  EXPECT_EQ(pclFrame->pclGetActionErreur()->pclGetProcedure(), nullptr);
  m_vm->__AfterRun();
}

}  // namespace
}  // namespace vj
