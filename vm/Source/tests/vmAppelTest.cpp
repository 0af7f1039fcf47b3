// Lookup of code by name and procedure calls: procedures without code as
// statements and as expressions, the forms of method names, the caches of
// lookups, and a treatment without code run by identifier.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/EnvironnementVM.h"
#include "tests/support/assembleur/Assembleur.h"
#include "util/buffers/CVJBufferMark.h"
#include "vm/context/CElementExecution.h"
#include "vm/Source/CCodeAExecuter.h"
#include "vm/Source/CVM.h"
#include "include/STGetExecParam.h"
#include "vm/Source/VMstack.h"
#include "vm/code/CCacheTraitement.h"
#include "vm/code/CCodeBlocExec.h"
#include "vm/code/CCodeInfo.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"

namespace vj {
namespace {

using test::CVMTenue;

// Runs each test on its own environment and project machine, calling the machine's lookup and call
// methods directly rather than running a whole program. A test registers or loads treatments in
// the project's code block, pushes the slots a caller would push, makes the call, then checks
// three things together: the result code, the error recorded and the number of slots left. The
// stack, the error and the execution mode belong to the machine and last from one call to the next
// within a test, so a test that makes several calls clears or restores them in between.
class vmAppel : public ::testing::Test {
 protected:
  vmAppel() : m_vm(m_env.pclCreeProjet()) {}
  ~vmAppel() override { m_vm->RAZ(); }
  // Runs once the test body's locals are destroyed but before the fixture's destructor, so a test
  // frame still counted here was kept by something other than the body.
  void TearDown() override { EXPECT_EQ(test::CFrameTest::nVivants(), 0); }
  // A global procedure without code.
  CCodeInfo* pclProcedure(const wchar_t* pszNom, u64 nId) { return m_clBloc.pclCreeTraitement(nId, 0x10000, pszNom, L"", nullptr); }
  // Type 8 is the 32-bit integer slot, read back with Lit<i32>.
  void Empile(i32 n) {
    CSLevel* p = m_vm->pclEmpileNiveau();
    p->SetTypeSimple(8, false);
    p->Ecrit<i32>(n);
  }
  // The call block: the return slot, n parameters, the count.
  void EmpileAppel(int n) {
    // For n = 2 the slots are, from the bottom, the empty return slot, 0, 1, then the count 2: n +
    // 2 slots in all, which the call must take.
    m_vm->pclEmpileNiveau()->SetTypeSimple(0, false);
    for (int i = 0; i < n; ++i) Empile(i);
    Empile(n);
  }

  // Must stay declared before m_clBloc and m_vm, which are both initialised from it; members are
  // destroyed in reverse order, so the machine goes first.
  test::CEnvironnementVM m_env;
  // The code block of the project's context, where the tests load code.
  CCodeBlocExec& m_clBloc = *m_env.m_clContexte.pclGetBlocCode();
  CVMTenue m_vm;
};

TEST_F(vmAppel, AProcedureWithoutCodeAsAStatementReturns1AndTakesItsWholeCallBlock) {
  CCodeAExecuter clCode;
  clCode.pclInfo = pclProcedure(L"VIDE", 1);
  Empile(77);  // the caller's own slot stays
  // With n = 0 the block is still two slots, the return slot and the count. With n = 5 the stack
  // goes from 1 slot to 8 and must come back to 1.
  for (int n : {0, 2, 5}) {
    EmpileAppel(n);
    EXPECT_EQ(m_vm->__eAppelProcedureUtilisateur(nullptr, clCode, n, 0, 0), RESULTATCODE_SANS_CODE);
    EXPECT_EQ(m_vm->nGetNbNiveaux(), 1) << n;  // exactly n + 2 slots fewer
    // Reading the value as well as the depth shows that the slot left is the caller's and not a
    // remnant of the block.
    EXPECT_EQ(m_vm->pclGetNiveau(1)->Lit<i32>(), 77);
  }
  EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), 0u);
}

TEST_F(vmAppel, AProcedureWithoutCodeAsAnExpressionGives1005WithItsName) {
  CCodeAExecuter clCode;
  clCode.pclInfo = pclProcedure(L"SansValeur", 1);
  EmpileAppel(2);
  EXPECT_EQ(m_vm->__eAppelProcedureUtilisateur(nullptr, clCode, 2, 1, CVM::kAPPEL_EXPRESSION), RESULTATCODE_ECHEC);
  EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), ERR_VM_PROCEDURE_SANS_VALEUR);
  EXPECT_NE(std::wstring(m_vm->pclGetErreur()->pszGetUserMessage()).find(L"<SansValeur>"), std::wstring::npos);
  // The failed call takes its block too: all four slots are gone, so the caller has nothing to
  // clean up after the error.
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
  // Tolerated for a caller that accepts calls without value, or by the
  // call's option.
  m_vm->pclGetErreur()->RAZ();
  // This option is set on the machine and stays in force for later calls. It is put back to 0
  // below so that the last call is tolerated by its own option alone.
  m_vm->SetOptionAppelExterne(CVM::kAPPEL_EXTERNE_SANS_VALEUR);
  EmpileAppel(1);
  EXPECT_EQ(m_vm->__eAppelProcedureUtilisateur(nullptr, clCode, 1, 1, CVM::kAPPEL_EXPRESSION), RESULTATCODE_SANS_CODE);
  m_vm->SetOptionAppelExterne(0);
  EmpileAppel(1);
  EXPECT_EQ(m_vm->__eAppelProcedureUtilisateur(nullptr, clCode, 1, 1, CVM::kAPPEL_SANS_CODE_TOLERE),
            RESULTATCODE_SANS_CODE);
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
  EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), 0u);
}

TEST_F(vmAppel, ProceduresCalledByName) {
  pclProcedure(L"PAR_NOM", 3);
  EmpileAppel(1);
  // The procedure was registered as PAR_NOM: the lookup by name ignores case.
  EXPECT_TRUE(m_vm->__bAppelProcedureUtilisateurNom(L"par_nom", 1, 0, 0));
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
  EXPECT_FALSE(m_vm->__bAppelProcedureUtilisateurNom(L"INCONNUE", 0, 0, 0));
  EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), ERR_VM_TRAITEMENT_INTROUVABLE);
  m_vm->pclGetErreur()->RAZ();
}

TEST_F(vmAppel, MethodNamesOutsideAClassInstanceAndAfterAClassWithOneColon) {
  struct STCas {
    const wchar_t* pszNom;
    unsigned int nErreur;
    const wchar_t* pszMessage;
  };
  const STCas tabCas[] = {
      {L":m", ERR_VM_METHODE_SANS_INSTANCE, L"<m>"},
      {L"::m", ERR_VM_METHODE_SANS_INSTANCE, L"<m>"},
      {L"Cls:m", ERR_VM_METHODE_FORME, L"<m> cannot be called this way on the class <Cls>"},
      {L"", ERR_VM_TRAITEMENT_INTROUVABLE, L""},
  };
  for (const STCas& st : tabCas) {
    // The search and the error are new for each case, so a code or message left by the previous
    // form cannot satisfy the checks.
    CChercheTraitementInterne cl(m_vm.pcl(), st.pszNom);
    _CXErrorModule0 clErreur;
    EXPECT_FALSE(m_vm->__bChercheTraitement(&cl, &clErreur)) << st.pszNom;
    EXPECT_EQ(clErreur.nGetUserErrorCode(), st.nErreur) << st.pszNom;
    EXPECT_NE(std::wstring(clErreur.pszGetUserMessage()).find(st.pszMessage), std::wstring::npos)
        << clErreur.pszGetUserMessage();
  }
}

TEST_F(vmAppel, ElevenDistinctLookupsEvictTheOldestCachedOne) {
  // The flag is static, shared by every machine, so its value is saved here and put back at the
  // end.
  const bool bAvant = CVM::ms_bCacheTraitementActif;
  CVM::ms_bCacheTraitementActif = true;
  std::vector<std::wstring> tabNom;
  // One more than the ten entries each cache turns out to keep. The lookups below run in this
  // order, which makes PROC0 the oldest.
  for (int i = 0; i < 11; ++i) {
    tabNom.push_back(L"PROC" + std::to_wstring(i));
    pclProcedure(tabNom.back().c_str(), static_cast<u64>(10 + i));
  }
  test::CTraitementTest clCode(600, {0x0B});
  CCodeExec* pclFrame = clCode.pclFrame();
  // Makes pclFrame the running frame, so that the lookups fill its cache as well as the machine's.
  // __AfterRun ends this run before clCode, which supplies the frame, is destroyed.
  ASSERT_TRUE(m_vm->__bBeforeRun(nullptr, pclFrame, 0, 0));
  for (const std::wstring& s : tabNom) {
    CChercheTraitementInterne cl(m_vm.pcl(), s.c_str());
    EXPECT_TRUE(m_vm->__bChercheTraitement(&cl, nullptr));
    EXPECT_NE(cl.m_pclResultat, nullptr);
  }
  // The frame is itself a cache, through its base class; the cast gives both list entries the same
  // pointer type. The caches are probed directly, because __bChercheTraitement would find PROC0
  // again through the context and hide its eviction.
  for (CCacheTraitement* pclCache : {static_cast<CCacheTraitement*>(pclFrame), &m_vm->clGetCacheTraitement()}) {
    CChercheTraitementInterne clPremier(m_vm.pcl(), tabNom[0].c_str());
    EXPECT_FALSE(pclCache->bChercheTraitementCache(clPremier));
    for (int i = 1; i < 11; ++i) {
      CChercheTraitementInterne cl(m_vm.pcl(), tabNom[static_cast<std::size_t>(i)].c_str());
      EXPECT_TRUE(pclCache->bChercheTraitementCache(cl)) << i;
    }
  }
  // Found again through the context, the first is cached again.
  CChercheTraitementInterne cl(m_vm.pcl(), tabNom[0].c_str());
  EXPECT_TRUE(m_vm->__bChercheTraitement(&cl, nullptr));
  CChercheTraitementInterne clPremier(m_vm.pcl(), tabNom[0].c_str());
  EXPECT_TRUE(m_vm->clGetCacheTraitement().bChercheTraitementCache(clPremier));
  m_vm->__AfterRun();
  CVM::ms_bCacheTraitementActif = bAvant;
}

TEST_F(vmAppel, ATreatmentWithoutCodeRunByIdentifierRunsNothingAndTakesItsParameters) {
  m_clBloc.pclCreeTraitement(42, 0x180003, L"EVENEMENT", L"FEN", nullptr);
  for (i32 n : {1, 2, 3}) Empile(n);
  // Starts at 1 so that the 0 checked below must have been written by the call.
  signed char bExecute = 1;
  _CXErrorModule0 clErreur;
  // Returns true although nothing ran; bExecute tells the difference. No count slot is pushed for
  // this call: the 2 passed removes the slots holding 3 and 2, and leaves the 1.
  EXPECT_TRUE(m_vm->vbExecuteCode(42, 0x180003, &clErreur, 2, &bExecute));
  EXPECT_EQ(bExecute, 0);
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 1);
  EXPECT_EQ(m_vm->nGetEtatTraitement(), 0u);
  // A machine that has stopped runs nothing and takes the parameters too.
  m_vm->SetModeExecution(MODEEXEC_QUITTE, false);
  EXPECT_TRUE(m_vm->vbExecuteCode(42, 0x180003, &clErreur, 1, &bExecute));
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
  m_vm->SetModeExecution(MODEEXEC_EXECUTION, true);
}

TEST_F(vmAppel, TheFormsOnParametersReadTheRunningFrame) {
  // A procedure declaring 2 parameters, called with 4.
  std::vector<u8> v;
  assembleur::STErreurAsm err;
  ASSERT_TRUE(assembleur::bAssembleBloc(".traitement P objet=0x100 code=0x10000\n"
                                        ".parametre a I4\n"
                                        ".parametre b I4\n"
                                        "    PushInt 0\n"
                                        "    Leave\n",
                                        v, &err))
      << err.nLigne << ": " << err.sMessage;
  CElementExecution clElement;
  CVJBufferMark b;
  b.Set(v.data(), static_cast<unsigned long>(v.size()));
  ASSERT_TRUE(m_clBloc.bChargeElement(b, &clElement, false));
  CCodeAExecuter clCode;
  // These two identifiers must match objet= and code= in the assembled text, or the frame is not
  // found.
  clCode.nIdElement = 0x100;
  clCode.nTraitement = 0x10000;
  CCodeExec* pclFrame = nullptr;
  ASSERT_EQ(m_vm->__eGetExecTraitement(clCode, pclFrame, m_vm->pclGetErreur()), RESULTATCODE_EXECUTE);
  for (i32 n : {10, 20, 30, 40}) Empile(n);
  Empile(4);
  ASSERT_TRUE(m_vm->__bBeforeRun(nullptr, pclFrame, 4, 0x2)) << m_vm->pclGetErreur()->pszGetUserMessage();
  // The four values and their count leave the stack before the forms are asked, so that each
  // form's result is the only slot on it.
  m_vm->bDepileNiveau(5);
  // Copies a multiple-value slot, an array of nGetCompte() slots behind its pointer, into a
  // vector. The values are read before the slot is popped, and the pop leaves the stack ready for
  // the next form.
  auto tabMulti = [&]() {
    std::vector<i32> tab;
    CSLevel* pcl = m_vm->pclGetNiveau(1);
    EXPECT_EQ(pcl->wGetType(), CSLevel::kTYPE_MULTI_VALEUR);
    auto* tabNiveau = static_cast<CSLevel*>(pcl->pGetPointeur());
    for (int i = 0; i < pcl->nGetCompte(); ++i) tab.push_back(tabNiveau[i].Lit<i32>());
    m_vm->bDepileNiveau(1);
    return tab;
  };
  EXPECT_TRUE(m_vm->__EmpileParametreTout(-1));
  EXPECT_EQ(tabMulti(), (std::vector<i32>{10, 20, 30, 40}));
  // Only the values past the declared parameters: 4 passed less 2 declared leaves the last two, 30
  // and 40.
  EXPECT_TRUE(m_vm->__EmpileParametreSup(-1));
  EXPECT_EQ(tabMulti(), (std::vector<i32>{30, 40}));
  EXPECT_TRUE(m_vm->__ProprieteParametre(26));
  // The number of values passed, 4, not the 2 parameters declared.
  EXPECT_EQ(m_vm->pclGetNiveau(1)->Lit<i32>(), 4);
  m_vm->bDepileNiveau(1);
  m_vm->__AfterRun();
}

TEST_F(vmAppel, DescriptionsOfElementsAreAskedOfTheMainMachine) {
  // Not found: the main machine's error, 1025 with the name.
  CXError* pcl = m_vm->pclGetExec(L"FEN_Inconnue", nullptr, nullptr, 2, 0);
  // A request that fails answers with a non-null error object, so the pointer is asserted before
  // its code is read.
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pcl->nGetUserErrorCode(), 1025u);
  STGetExecParam st;
  st.pszNomLogique = L"FEN_Autre";
  pcl = m_vm->pclGetExecEx(&st);
  ASSERT_NE(pcl, nullptr);
  EXPECT_NE(std::wstring(pcl->pszGetUserMessage()).find(L"FEN_Autre"), std::wstring::npos);
  EXPECT_NE(m_vm->vpclGetExecExNationContexte(&st), nullptr);
  // A library file held in a module's resources: not found, the resource
  // named in the debug message.
  _stINFORESOURCE stRessource;
  // The group and the identifier set here are the texts looked for in the debug message below.
  stRessource.pszGroupe = L"VJL";
  stRessource.nIdentifiant = 7;
  pcl = m_vm->pclGetExec(L"FEN_Ressource", &stRessource, nullptr, 2, 0, nullptr);
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pcl->nGetUserErrorCode(), 1025u);
  EXPECT_NE(std::wstring(pcl->pszGetDebugMessage()).find(L"Groupe de ressource : VJL"), std::wstring::npos);
  EXPECT_NE(std::wstring(pcl->pszGetDebugMessage()).find(L"Identifiant de ressource : 7"), std::wstring::npos);
  pcl->RAZ();
}

}  // namespace
}  // namespace vj
