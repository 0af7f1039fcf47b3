// The start and end code of a context: a deferred treatment that fails
// after the initialisation code fails the start with the machine's error;
// the termination code closes the analysis of the context's own database
// context last, once (over a local engine seam); and the project's
// settings in the language variables of the real engine loaded through the
// shop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/EnvironnementVM.h"
#include "tests/support/MoteurReelVM.h"
#include "tests/support/QBContexteNeutre.h"
#include "tests/support/assembleur/Assembleur.h"
#include "util/buffers/CVJBufferMark.h"
#include "vm/Source/CCodeAExecuter.h"
#include "vm/Source/CInfoProchainAppel.h"
#include "vm/Source/CVM.h"
#include "vm/Source/TabInst.h"
#include "vm/Source/VMstack.h"
#include "vm/code/CCodeBlocExec.h"
#include "vm/code/CCodeInfo.h"
#include "vm/context/CContexteExecution.h"
#include "vm/context/CContexteQB.h"
#include "vm/context/CElementExecution.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"

namespace vj {
namespace {

using test::CVMTenue;

constexpr u8 kOP_ECHEC = 0xFE;

// The instruction of the test: the treatment fails with user error 1017.
void InstEchec(CVM* pclVM) {
  pclVM->pclGetErreur()->SetUserError(&gstMyModuleInfo0, ERR_VM_MEMBRE_INCONNU, L"differe");
  pclVM->__bSignaleErreurNiveau3();
}

// A procedure run at the end of the event (a deferred call of list 1).
constexpr const char* kPROGRAMME =
    ".traitement APRES objet=0x303 code=0x10003 automatisme=8\n"
    "    .octets FE\n";

class InitialisationProjet : public ::testing::Test {
 protected:
  InitialisationProjet() : m_clRemplacee(gpGetTabInst(600), kOP_ECHEC, &InstEchec), m_vm(m_env.pclCreeProjet()) {
    std::vector<u8> v;
    assembleur::STErreurAsm err;
    EXPECT_TRUE(assembleur::bAssembleBloc(kPROGRAMME, v, &err)) << err.nLigne << ": " << err.sMessage;
    CVJBufferMark b;
    b.Set(v.data(), static_cast<unsigned long>(v.size()));
    EXPECT_TRUE(m_env.m_clContexte.pclGetBlocCode()->bChargeElement(b, &m_clElement, false));
  }
  ~InitialisationProjet() override { m_vm->RAZ(); }

  test::CEntreeRemplacee m_clRemplacee;
  test::CEnvironnementVM m_env;
  CElementExecution m_clElement;
  CVMTenue m_vm;
};

TEST_F(InitialisationProjet, ADeferredTreatmentThatFailsAfterTheInitialisationCodeFailsTheStart) {
  // The call queued for the end of the event, as the instruction queues it.
  CInfoProchainAppel clInfo;
  CCodeInfo* pclInfo = m_vm->__pclGetInfoTraitementMono(0x303, 0x10003, clInfo, nullptr);
  ASSERT_NE(pclInfo, nullptr);
  m_vm->pclEmpileNiveau()->SetTypeSimple(0, false);
  CSLevel* pclNb = m_vm->pclEmpileNiveau();
  pclNb->SetTypeSimple(8, false);
  pclNb->Ecrit<i32>(0);
  CCodeAExecuter clCode;
  clCode.pclInfo = pclInfo;
  ASSERT_LT(m_vm->__eAppelProcedureUtilisateur(nullptr, clCode, 0, 0, 0), RESULTATCODE_ECHEC);
  // By the time it runs its treatment may no longer be called (flags 0x6):
  // the deferred run fails after the initialisation code (none here) has
  // succeeded, and the machine's error is the caller's.
  const u32 nFlags = pclInfo->m_dwFlagsInfo;
  pclInfo->m_dwFlagsInfo |= 0x6;
  _CXErrorModule0 clErreur;
  EXPECT_FALSE(m_env.m_clContexte._bExecuteInitProjet(&clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_TRAITEMENT_INTROUVABLE));
  pclInfo->m_dwFlagsInfo = nFlags;
  // Nothing is left to fail a second time.
  m_vm->RAZ();
  _CXErrorModule0 clErreur2;
  EXPECT_TRUE(m_env.m_clContexte._bExecuteInitProjet(&clErreur2));
}

// The engine's closing of the analysis, counted; refused when asked, which
// the real engine never does (its run is TerminaisonContexteQB below).
class CMoteurTerminaison final : public test::CQBContextNeutre {
 public:
  CXError* pclGetError() override { return &m_clErreur; }
  bool bHTermineContexteVM() override {
    ++m_nTerminaisons;
    if (!m_bRefus) return true;
    m_clErreur.SetUserError(&gstMyModuleInfo0, 70000);
    return false;
  }
  int m_nTerminaisons = 0;
  bool m_bRefus = false;

 private:
  CXError m_clErreur{&gstMyModuleInfo0};
};

TEST_F(InitialisationProjet, TheTerminationCodeClosesTheAnalysisOfItsOwnDatabaseContextOnce) {
  for (const bool bEchec : {false, true}) {
    CMoteurTerminaison qb;
    qb.m_bRefus = bEchec;
    CExecContexteQB* pclQB = CExecContexteQB::s_pclGetContexteQB(&qb);
    test::CFakeContexteExecution ctx(L"CTX");
    ctx.SetVMProjet(m_vm.pcl());
    ctx.SetContexteQBPropre(pclQB);
    pclQB->LibereReference_PourMacro(nullptr);  // the context holds its own
    _CXErrorModule0 clErreur;
    EXPECT_EQ(ctx.bExecuteTerminaisonContexte(&clErreur), !bEchec);
    EXPECT_EQ(qb.m_nTerminaisons, 1);
    // A second call runs nothing and succeeds.
    EXPECT_TRUE(ctx.bExecuteTerminaisonContexte(&clErreur));
    EXPECT_EQ(qb.m_nTerminaisons, 1);
    ctx.SetContexteQBPropre(nullptr);
    ctx.SetVMProjet(nullptr);
  }
}

// The engine's end of the machine's use of a context, over the real engine:
// the analysis it had opened is closed (its table no longer known) and can
// be opened again; the engine library, unloaded at the end, leaves nothing
// behind (the leak checker of the run).
TEST(TerminaisonContexteQB, TheEndOfTheMachinesUseClosesTheAnalysisAndTheEngineLeavesNothing) {
  test::CEnvironnementVM env;
  test::CMoteurReelVM moteur(&env.m_clMain, VJ_QB_PATH, VJ_ECRIT_ANALYSE_PATH);
  ASSERT_NO_FATAL_FAILURE(moteur.OuvreAnalyse("analyse T generation=1\n"
                                              "table CLIENT id=1 guid=G1 abr=CL physique=client typebase=100\n"
                                              "rubrique CLIENT NUM id=11 type=5 taille=4 cle=1\n"));
  IQBContextExtended* pi = moteur.pi();
  const int eTable = pi->eGetObjectType(L"CLIENT");
  EXPECT_NE(eTable, pi->eGetObjectType(L"INCONNU"));
  EXPECT_TRUE(pi->bHTermineContexteVM());
  EXPECT_EQ(pi->eGetObjectType(L"CLIENT"), pi->eGetObjectType(L"INCONNU"));
  ASSERT_NO_FATAL_FAILURE(moteur.OuvreAnalyse("analyse T generation=1\n"
                                              "table CLIENT id=1 guid=G1 abr=CL physique=client typebase=100\n"
                                              "rubrique CLIENT NUM id=11 type=5 taille=4 cle=1\n"));
  EXPECT_EQ(pi->eGetObjectType(L"CLIENT"), eTable);
  EXPECT_TRUE(pi->bHTermineContexteVM());
}

// The project's settings in the real engine's language variables 50 (a
// 64-bit integer) and 51 (a 32-bit flag), loaded through the shop.
TEST(InitialisationContexteQB, TheProjectsSettingsGoToTheEnginesLanguageVariables) {
  test::CEnvironnementVM env;
  test::CMoteurReelVM moteur(&env.m_clMain, VJ_QB_PATH, VJ_ECRIT_ANALYSE_PATH);
  CExecContexteQB* pcl = moteur.pclContexte();
  ASSERT_NE(pcl, nullptr);
  IQBContextExtended* pi = moteur.pi();
  void* p50 = nullptr;
  void* p51 = nullptr;
  ASSERT_TRUE(pi->bGetVariableAdresse(&p50, 50));
  ASSERT_TRUE(pi->bGetVariableAdresse(&p51, 51));
  _CXErrorModule0 clErreur;
  // A negative integer setting: the engine keeps 100000 in its place.
  ASSERT_TRUE(pcl->bInitialise(-5, true, true, nullptr, &clErreur));
  EXPECT_EQ(*static_cast<i64*>(p50), 100000);
  EXPECT_EQ(*static_cast<u32*>(p51), 1u);
  ASSERT_TRUE(pcl->bInitialise(250, false, true, nullptr, &clErreur));
  EXPECT_EQ(*static_cast<i64*>(p50), 250);
  EXPECT_EQ(*static_cast<u32*>(p51), 0u);
}

}  // namespace
}  // namespace vj
