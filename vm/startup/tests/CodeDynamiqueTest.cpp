// Code compiled while the application runs, through the compiler stand-in
// (the fixture assembler's text form): procedures entered and replaced by
// name, names of compiled code refused, code run and expressions evaluated
// at once on the calling machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "include/ICompilateurDynamique.h"
#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeCompilateur.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/strings/CTString.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/code/CCodeBlocExec.h"
#include "vm/code/CCodeInfo.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/code/FormatCode.h"
#include "vm/components/CGestComposante.h"
#include "vm/components/CLibShop.h"
#include "vm/context/CContexteExecution.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CMainVM.h"
#include "vm/startup/CThread.h"

namespace vj {
namespace {

// The main machine with the compiler stand-in served to it.
class CMainVMCompilateurDyn : public CMainVM {
 public:
  IComposanteCompilateur* vpiGetComposanteCompilateur(CXError*) override { return m_bSert ? &m_clComposante : nullptr; }
  test::CFakeComposanteCompilateur m_clComposante;
  bool m_bSert = true;
};

// Each test gets its own context, stack and main machine, and gpclMainVM points at that machine
// between SetUp and TearDown. The library shop is the exception: one object serves all the tests.
class CodeDynamique : public ::testing::Test {
 protected:
  void SetUp() override {
    m_pclAvant = gpclMainVM;
    gpclMainVM = &m_clMain;
    m_clMain.m_pclLibShop = &clShop();
    m_clMain.m_clComposante.m_clCompilateur.m_bAssemble = true;
  }
  // The stack is unwound first, while the main machine and its compiler are still in place. The
  // global pointer goes back last, once nothing more is asked of m_clMain.
  void TearDown() override {
    m_vm->DepileVersNiveau(0);
    m_clMain.__TermDynCompile();
    // The shop outlives the test, so the machine lets go of it before its own destruction.
    m_clMain.m_pclLibShop = nullptr;
    gpclMainVM = m_pclAvant;
  }
  // Made on the first call and not deleted, so the shop stays valid through every test and has no
  // destructor running at process exit.
  static CLibShop& clShop() {
    static CLibShop* pcl = new CLibShop(3, 17, &CGestComposante::s_clGet());
    return *pcl;
  }
  // Answers 0 when the procedure is entered, 1 when the compiler refuses the text, and 2 when the
  // name belongs to compiled code or no compiler is available.
  int nCompile(const wchar_t* pszNom, const wchar_t* pszCode,
               const CCompatAnsiUnicode& clCompat = CCompatAnsiUnicode::Unicode) {
    // Cleared first, so a message found afterwards comes from this compilation and not from an
    // earlier one.
    m_strMessage = L"";
    return m_env.m_clContexte.nCompilationDynamique(pszNom, pszCode, m_strMessage, clCompat, nullptr, nullptr,
                                                    m_vm.pcl(), &m_clErreur);
  }
  CCodeInfo* pclInfo(const wchar_t* pszNom, const wchar_t* pszConteneur = L"") {
    return m_env.m_clContexte.pclGetBlocCode()->pclGetInfoTraitementMulti(pszNom, pszConteneur);
  }
  // The call block of a run at once: an empty return slot and a count slot.
  void PrepareRetour() {
    // The return slot is pushed before the count, so it lies beneath it. After a run the tests
    // read the value with pclGetNiveau(2), then unwind to level 0 so that the next block starts
    // from an empty stack.
    CSLevel* pcl = m_vm->pclEmpileNiveau();
    pcl->__Vide();
    pcl = m_vm->pclEmpileNiveau();
    pcl->SetTypeSimple(8, false);
    pcl->Ecrit<i32>(0);
  }

  CMainVM* m_pclAvant = nullptr;
  test::CEnvironnementVM m_env;
  // Built from a project of m_env, so m_env must stay declared above it: members are constructed
  // in declaration order and destroyed in reverse.
  test::CVMTenue m_vm{m_env.pclCreeProjet()};
  CMainVMCompilateurDyn m_clMain;
  CTString m_strMessage;
  _CXErrorModule0 m_clErreur;
};

TEST_F(CodeDynamique, CompilingANameTwiceReplacesTheFirstProcedure) {
  ASSERT_EQ(nCompile(L"Calcul", L" PushInt 5\n Return"), 0) << m_strMessage.pszGet();
  CCodeInfo* pcl = pclInfo(L"Calcul");
  ASSERT_NE(pcl, nullptr);
  EXPECT_NE(pcl->m_dwFlagsInfo & formatcode::kINFO_MODULE_DYNAMIQUE, 0u);
  const CCodeTraitement* pclPremier = pcl->pclGetTraitement();
  ASSERT_NE(pclPremier, nullptr);
  const test::CFakeCompilateur& clCompilateur = m_clMain.m_clComposante.m_clCompilateur;
  EXPECT_TRUE(clCompilateur.m_tabModules.empty()) << "the module is given back";
  ASSERT_EQ(nCompile(L"Calcul", L" PushInt 6\n Return"), 0);
  EXPECT_EQ(pclInfo(L"Calcul"), pcl) << "the same entry, its code replaced";
  // The address is not compared with pclPremier: once the old code is freed, the new code may be
  // given the same address. The test with a running frame can compare them, because the frame
  // keeps the old code alive.
  ASSERT_NE(pcl->pclGetTraitement(), nullptr);
  // One module for each of the two compilations: the replaced code gives its module back as well
  // as the new one.
  EXPECT_EQ(clCompilateur.m_tabLiberes.size(), 2u);
  // In a container: the part before the last point.
  ASSERT_EQ(nCompile(L"COL_Outils.Somme", L" PushInt 1\n Return"), 0);
  // "COL_Outils.Somme" is split at its point: the procedure is found as "Somme" in the container
  // "COL_Outils", not under the whole text.
  EXPECT_NE(pclInfo(L"Somme", L"COL_Outils"), nullptr);
}

TEST_F(CodeDynamique, ANameOfCompiledCodeGivesTwoAndStays) {
  CCodeBlocExec* pclBloc = m_env.m_clContexte.pclGetBlocCode();
  // Entered directly in the code block, without the compiler, so the description lacks the dynamic
  // flag. That flag is what separates a replaceable procedure from one that must stay.
  CCodeInfo* pclFixe = pclBloc->pclCreeTraitement(77, 0, L"Fixe", L"", nullptr);
  ASSERT_NE(pclFixe, nullptr);
  EXPECT_EQ(nCompile(L"Fixe", L" PushInt 5\n Return"), 2);
  EXPECT_EQ(pclInfo(L"Fixe"), pclFixe);
  EXPECT_EQ(pclFixe->m_dwFlagsInfo & formatcode::kINFO_MODULE_DYNAMIQUE, 0u);
  EXPECT_TRUE(m_clMain.m_clComposante.m_clCompilateur.m_tabModules.empty()) << "the module is given back all the same";
}

// A description removed (as a dynamic module given back without a new one
// is) also leaves its name's chain: the name finds nothing after it.
TEST_F(CodeDynamique, ARemovedDescriptionIsNoLongerFoundByName) {
  CCodeBlocExec* pclBloc = m_env.m_clContexte.pclGetBlocCode();
  CCodeInfo* pcl = pclBloc->pclCreeTraitement(78, 0, L"Passe", L"", nullptr);
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pclInfo(L"Passe"), pcl);
  // The block keeps two ways to a description, by name and by identifier, and both must forget it.
  // From here pcl is used no more; the checks go through the look-ups.
  pclBloc->SupprimeTraitement(pcl);
  EXPECT_EQ(pclInfo(L"Passe"), nullptr);
  EXPECT_EQ(pclBloc->__pclGetTraitementRapide(78, 0), nullptr);
}

TEST_F(CodeDynamique, RefusedTextsAndAnUnavailableCompiler) {
  EXPECT_EQ(nCompile(L"Calcul", L" Bidule 3"), 1);
  // pszGet may give null for an empty string, and building a std::wstring from null is undefined,
  // so null is turned into an empty text first.
  EXPECT_NE(std::wstring(m_strMessage.pszGet() != nullptr ? m_strMessage.pszGet() : L""), L"");
  // A refused text leaves no half-made entry behind under its name.
  EXPECT_EQ(pclInfo(L"Calcul"), nullptr);
  // The compiler already used by the first compilation is ended before the component is withdrawn,
  // so the next compilation has to ask for it again.
  m_clMain.__TermDynCompile();
  m_clMain.m_bSert = false;
  // The same 2 as for a name of compiled code, so the answer alone does not tell the two cases
  // apart.
  EXPECT_EQ(nCompile(L"Calcul", L" PushInt 5\n Return"), 2);
  EXPECT_STREQ(m_strMessage.pszGet(), L"ERR");
}

TEST_F(CodeDynamique, ModeOneIsStoredAsTwo) {
  ASSERT_EQ(nCompile(L"Ansi", L" PushInt 5\n Return", CCompatAnsiUnicode::Version16), 0);
  CCodeInfo* pcl = pclInfo(L"Ansi");
  ASSERT_NE(pcl, nullptr);
  ASSERT_NE(pcl->pclGetTraitement(), nullptr);
  // The mode read back from the stored code is not the one passed in. Code that compares the two
  // must allow for this change.
  EXPECT_EQ(pcl->pclGetTraitement()->clGetCompat().nGetType(), static_cast<u32>(CCompatAnsiUnicode::COMPAT_COMPAT16));
  // The compiler was asked with the ANSI option.
  EXPECT_EQ(m_clMain.m_clComposante.m_clCompilateur.m_tabFlags.back() & 4u, 4u);
}

TEST_F(CodeDynamique, CodeRunsAtOnceAndExpressionsGiveTheirValue) {
  PrepareRetour();
  ASSERT_TRUE(m_env.m_clContexte.bExecuteCodeDynamique(L" PushInt 12\n Return", nullptr, nullptr, m_vm.pcl(),
                                                       &m_clErreur))
      << m_clErreur.nGetUserErrorCode();
  EXPECT_EQ(m_vm->pclGetNiveau(2)->Lit<i32>(), 12);
  m_vm->DepileVersNiveau(0);
  PrepareRetour();
  // Unlike code run at once, an expression needs no Return: the value it leaves, here 7, is the
  // result.
  ASSERT_TRUE(m_env.m_clContexte.bEvalueExpressionDynamique(L" PushInt 7", nullptr, m_vm.pcl(), &m_clErreur));
  EXPECT_EQ(m_vm->pclGetNiveau(2)->Lit<i32>(), 7);
  m_vm->DepileVersNiveau(0);
  // A text the compiler refuses: 1001 and its message.
  PrepareRetour();
  EXPECT_FALSE(m_env.m_clContexte.bExecuteCodeDynamique(L" Bidule", nullptr, nullptr, m_vm.pcl(), &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_ERREUR_COMPILATION));
  // Code run at once has no procedure name, so the compiler is given this fixed label instead.
  EXPECT_EQ(m_clMain.m_clComposante.m_clCompilateur.m_tabNoms.back(), L"Dynamic code|Dynamic code");
}

// Code that compiles and fails as it runs: the failure goes through the
// machine's own error road (the run is abandoned); nothing of it stays in
// the context's code block, every module is given back, and the next code
// runs as usual.
TEST_F(CodeDynamique, CodeThatFailsAsItRunsLeavesTheContextUsable) {
  CCodeBlocExec* pclBloc = m_env.m_clContexte.pclGetBlocCode();
  const int nAvant = pclBloc->nGetNbTraitement();
  // Three rounds, each a failure followed by a success, so that anything left by one failure would
  // show in the next evaluation or in the final counts.
  for (int i = 0; i < 3; ++i) {
    m_clErreur.RAZ();
    PrepareRetour();
    // Divides 5 by 0. The result is deliberately not checked, since the failure travels by the
    // machine's error road and not by this return value.
    m_env.m_clContexte.bExecuteCodeDynamique(L" PushInt 5\n PushInt 0\n DivI4\n Return", nullptr, nullptr,
                                             m_vm.pcl(), &m_clErreur);
    // The abandoned run may leave levels on the stack; unwinding to 0 removes them whatever their
    // number.
    m_vm->DepileVersNiveau(0);
    m_clErreur.RAZ();
    PrepareRetour();
    ASSERT_TRUE(m_env.m_clContexte.bEvalueExpressionDynamique(L" PushInt 9", nullptr, m_vm.pcl(), &m_clErreur))
        << m_clErreur.nGetUserErrorCode();
    EXPECT_EQ(m_vm->pclGetNiveau(2)->Lit<i32>(), 9) << i;
    m_vm->DepileVersNiveau(0);
  }
  EXPECT_EQ(pclBloc->nGetNbTraitement(), nAvant) << "code run at once enters nothing";
  EXPECT_TRUE(m_clMain.m_clComposante.m_clCompilateur.m_tabModules.empty()) << "every module given back";
}

TEST_F(CodeDynamique, AnExpressionWithoutValueIsAnErrorUnlessTheThreadWasStopped) {
  for (int nEtat : {0, 2, 3, 5}) {
    m_env.m_clThread.m_nEtat = nEtat;
    m_clErreur.RAZ();
    PrepareRetour();
    // VReturn ends the code without a value. In state 0 this is an error; in states 2, 3 and 5 the
    // evaluation answers true although there is no value to read.
    const bool b = m_env.m_clContexte.bEvalueExpressionDynamique(L" VReturn", nullptr, m_vm.pcl(), &m_clErreur);
    if (nEtat == 0) {
      EXPECT_FALSE(b);
      EXPECT_EQ(m_clErreur.nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_EXPRESSION_SANS_VALEUR));
    } else {
      EXPECT_TRUE(b) << nEtat;
    }
    m_vm->DepileVersNiveau(0);
  }
  // Back to the running state before TearDown works with the machine.
  m_env.m_clThread.m_nEtat = 0;
}

// ---- Treatments compiled for the host ------------------------------------------------------

// The host's request: a named treatment of identifier 0x55 and kind 3.
struct STRequeteHote {
  explicit STRequeteHote(const wchar_t* pszCode) {
    st.pszNomCode = L"TRT_Hote";
    st.pszNomCode2 = L"TRT_Hote";
    st.pszCode = pszCode;
    st.qwIdentifiant = 0x55;
    st.nGenre = 3;
    st.nMotHote = 9;
    // Points into this same object, so a copy would still refer to the original's request. Build
    // each request in place and keep it alive during the call.
    stCompile.pstRequete = &st;
  }
  STCompilationDynamique st;
  STCompile stCompile;
};

TEST_F(CodeDynamique, AHostTreatmentIsEnteredUnderItsIdentifierThenReplaced) {
  STRequeteHote r(L" PushInt 5\n Return");
  ASSERT_EQ(m_env.m_clContexte.dwCompileTraitement(&r.stCompile, &m_clErreur), 0u);
  CCodeBlocExec* pclBloc = m_env.m_clContexte.pclGetBlocCode();
  CCodeInfo* pcl = pclBloc->__pclGetTraitementRapide(0x55, 3);
  ASSERT_NE(pcl, nullptr);
  EXPECT_NE(pcl->m_dwFlagsInfo & formatcode::kINFO_MODULE_DYNAMIQUE, 0u);
  ASSERT_NE(pcl->pclGetTraitement(), nullptr);
  // The request sets no character mode, and the code is stored as Unicode.
  EXPECT_EQ(pcl->pclGetTraitement()->clGetCompat().nGetType(), CCompatAnsiUnicode::Unicode.nGetType());
  const test::CFakeCompilateur& clCompilateur = m_clMain.m_clComposante.m_clCompilateur;
  // The compiler saw the request's size and no option.
  EXPECT_EQ(clCompilateur.m_tabTailles.back(), static_cast<u32>(sizeof(STCompilationDynamique)));
  EXPECT_EQ(clCompilateur.m_tabFlags.back(), 0u);
  EXPECT_TRUE(clCompilateur.m_tabModules.empty()) << "the module is given back";
  // Again: the same entry, its code replaced.
  STRequeteHote r2(L" PushInt 6\n Return");
  ASSERT_EQ(m_env.m_clContexte.dwCompileTraitement(&r2.stCompile, &m_clErreur), 0u);
  EXPECT_EQ(pclBloc->__pclGetTraitementRapide(0x55, 3), pcl);
  EXPECT_TRUE(clCompilateur.m_tabModules.empty());
}

TEST_F(CodeDynamique, AHostTreatmentOfCompiledCodeIsKeptAndRefusedTextsGiveOne) {
  CCodeBlocExec* pclBloc = m_env.m_clContexte.pclGetBlocCode();
  CCodeInfo* pclFixe = pclBloc->pclCreeTraitement(0x55, 3, L"Fixe", L"", nullptr);
  ASSERT_NE(pclFixe, nullptr);
  STRequeteHote r(L" PushInt 5\n Return");
  // Answers 0 even though the new code is dropped, where a compilation by name answers 2. The
  // caller cannot learn from this result that the existing treatment was kept.
  EXPECT_EQ(m_env.m_clContexte.dwCompileTraitement(&r.stCompile, &m_clErreur), 0u);
  EXPECT_EQ(pclBloc->__pclGetTraitementRapide(0x55, 3), pclFixe);
  EXPECT_EQ(pclFixe->m_dwFlagsInfo & formatcode::kINFO_MODULE_DYNAMIQUE, 0u);
  EXPECT_TRUE(m_clMain.m_clComposante.m_clCompilateur.m_tabModules.empty()) << "the module is given back all the same";
  STRequeteHote rFaux(L" faux");
  EXPECT_EQ(m_env.m_clContexte.dwCompileTraitement(&rFaux.stCompile, &m_clErreur), 1u);
  // The compiler's text comes back in the caller's own record.
  EXPECT_NE(rFaux.stCompile.pszErreur, nullptr);
}

// The code of a dynamic procedure replaced or removed while a frame still
// runs it (another thread's call, or the procedure compiling itself again)
// stays whole until that frame ends; the entry takes the new code at once.
TEST_F(CodeDynamique, CodeReplacedOrRemovedWhileAFrameRunsItLivesUntilTheFrameEnds) {
  enum class EChange { Recompile, Supprime, Hote };
  for (EChange e : {EChange::Recompile, EChange::Supprime, EChange::Hote}) {
    SCOPED_TRACE(static_cast<int>(e));
    CCodeBlocExec* pclBloc = m_env.m_clContexte.pclGetBlocCode();
    STRequeteHote r(L" PushInt 5\n Return"), r2(L" PushInt 6\n Return");
    CCodeInfo* pcl = nullptr;
    if (e == EChange::Hote) {
      ASSERT_EQ(m_env.m_clContexte.dwCompileTraitement(&r.stCompile, &m_clErreur), 0u);
      pcl = pclBloc->__pclGetTraitementRapide(0x55, 3);
    } else {
      ASSERT_EQ(nCompile(L"Vivant", L" PushInt 5\n Return"), 0);
      pcl = pclInfo(L"Vivant");
    }
    ASSERT_NE(pcl, nullptr);
    CCodeExec* pclFrame = nullptr;
    // The frame made here stands for a call in progress: it holds the treatment until the Release
    // below.
    ASSERT_EQ(pclBloc->eGetExecTraitement(pcl, pclFrame, &m_clErreur), 0);
    ASSERT_NE(pclFrame, nullptr);
    CCodeTraitement* pclAncien = pclFrame->m_pclTraitement;
    ASSERT_EQ(pclAncien, pcl->pclGetTraitement());
    // Copied before the change, so the later comparison is against the original bytes and not
    // against memory that may have been altered.
    const std::vector<u8> vCode(pclAncien->pbyGetCode(), pclAncien->pbyGetCode() + pclAncien->nGetTailleCode());
    switch (e) {
      case EChange::Recompile:
        ASSERT_EQ(nCompile(L"Vivant", L" PushInt 6\n Return"), 0);
        EXPECT_NE(pcl->pclGetTraitement(), nullptr);
        EXPECT_NE(pcl->pclGetTraitement(), pclAncien);
        break;
      case EChange::Supprime:
        // A null module in place of a new one removes the procedure. The call still answers
        // non-null, so success is judged by the name no longer being found.
        EXPECT_NE(m_env.m_clContexte.pclDeclareModuleDynCompile(L"Vivant", nullptr, CCompatAnsiUnicode::Unicode,
                                                                &m_clErreur),
                  nullptr);
        EXPECT_EQ(pclInfo(L"Vivant"), nullptr);
        break;
      case EChange::Hote:
        ASSERT_EQ(m_env.m_clContexte.dwCompileTraitement(&r2.stCompile, &m_clErreur), 0u);
        EXPECT_NE(pcl->pclGetTraitement(), pclAncien);
        break;
    }
    // The running frame's code is the old one, byte for byte.
    ASSERT_EQ(pclFrame->m_pclTraitement, pclAncien);
    ASSERT_EQ(pclAncien->nGetTailleCode(), vCode.size());
    EXPECT_TRUE(std::equal(vCode.begin(), vCode.end(), pclAncien->pbyGetCode()));
    // The locals are released while the frame still exists; Release then gives up the frame's hold
    // on the old code.
    pclFrame->LibereVariableLocale(m_vm.pcl());
    pclFrame->Release();
    // Ending the old frame must not take the new code with it. The removed case is left out
    // because its entry is gone and pcl may no longer be read.
    if (e != EChange::Supprime) EXPECT_NE(pcl->pclGetTraitement(), nullptr);
  }
}

}  // namespace
}  // namespace vj
