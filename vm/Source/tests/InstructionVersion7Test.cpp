// Target tests, the features this machine does not offer, and the
// exception, automation, loop and stack instructions of code of version
// 102 and below, run from assembled code.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/FakeValeursMachine.h"
#include "tests/support/assembleur/EnregistrementClasse.h"
#include "vm/Source/CVM.h"
#include "vm/Source/InstructionOutils.h"
#include "vm/Source/VMstack.h"
#include "vm/Source/tests/ProgrammeAsm.h"
#include "util/buffers/CVJBufferMark.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/types/CTypeCommun.h"
#include "vm/module/ErrorDef0.h"
#include "vm/classes/CKLClass.h"
#include "vm/objects/CObjetStructureDynamique.h"
#include "vm/objects/CServicesValeurVM.h"
#include "vm/startup/CMainVM.h"
#include "vm/startup/CThread.h"

namespace vj {
namespace {

using test::CProgrammeAsm;
using test::CVMTenue;

class InstructionCible : public ::testing::Test {
 protected:
  CSLevel& clExecute(CProgrammeAsm& p) {
    EXPECT_EQ(p.sErreur(), "");
    EXPECT_TRUE(p.bExecute(m_vm.pcl()));
    return p.clResultat();
  }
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

  test::CFakeStrMemAlloc m_clAllocateur;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAllocateur};
  // The machine's value services: without them a slot holding a dynamic
  // structure, an instance or a native object releases nothing.
  test::CInstalleServicesValeur m_clInstalleServices{&gclServicesValeurVM};
  test::CEnvironnementVM m_env;
  CVMTenue m_vm{m_env.pclCreeProjet()};
};

// ---- Targets and unavailable features -------------------------------------------------------

TEST_F(InstructionCible, TheTargetTestContinuesOnACommonBitAndJumpsOtherwise) {
  ASSERT_EQ(gpclMainVM->m_nMasqueCible, 0x200000u);  // the default target flags
  struct {
    const char* pszMasque;
    i32 nAttendu;
  } const tabCas[] = {{"0x200000", 1}, {"0x1", 2}, {"0x300001", 1}, {"0", 2}};
  for (const auto& cas : tabCas) {
    CProgrammeAsm p(std::string(" TestCible d:") + cas.pszMasque + " j:autre\n PushInt 1\n Return\nautre:\n PushInt 2\n Return");
    EXPECT_EQ(clExecute(p).Lit<i32>(), cas.nAttendu) << cas.pszMasque;
    EXPECT_EQ(clErreur().nGetUserErrorCode(), 0u) << cas.pszMasque;
  }
  // A failing test with an offset of 0 goes on with the next instruction.
  CProgrammeAsm p(" TestCible d:0x1 j:0\n PushInt 3\n Return");
  EXPECT_EQ(clExecute(p).Lit<i32>(), 3);
  // Flags replaced by the host.
  gpclMainVM->m_nMasqueCible = 0x1;
  CProgrammeAsm q(" TestCible d:0x1 j:autre\n PushInt 1\n Return\nautre:\n PushInt 2\n Return");
  EXPECT_EQ(clExecute(q).Lit<i32>(), 1);
  gpclMainVM->m_nMasqueCible = CMainVM::kMASQUE_CIBLE_DEFAUT;
}

TEST_F(InstructionCible, AnExternalOperationReportsTheErrorOfItsRange) {
  struct {
    int nOperation;
    unsigned int nErreur;
  } const tabCas[] = {{0, 1195}, {37, 1195}, {38, 1194}, {40, 1194}, {54, 1194}, {57, 1195}, {58, 1195}};
  for (const auto& cas : tabCas) {
    CProgrammeAsm p(" PushInt 4\n OperationExterne b:" + std::to_string(cas.nOperation) + "\n Return");
    clExecute(p);
    EXPECT_EQ(clErreur().nGetUserErrorCode(), cas.nErreur) << cas.nOperation;
    EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_FIN) << cas.nOperation;
    RAZ();
  }
  for (int nOperation : {55, 56, 59, 255}) {
    CProgrammeAsm p(" OperationExterne b:" + std::to_string(nOperation) + "\n Return");
    clExecute(p);
    EXPECT_NE(sDebug().find(L"UEL = 18"), std::wstring::npos) << nOperation << " " << sDebug();
    RAZ();
  }
}

TEST_F(InstructionCible, AnExternalOperationOnAFullStackIsALimitBeforeItsOperand) {
  test::CTraitementTest clCode(600, {40});
  ASSERT_TRUE(m_vm->__bBeforeRun(nullptr, clCode.pclFrame(), 0, 0));
  CVM* pcl = m_vm.pcl();
  const int nLimite = static_cast<int>(pcl->pclGetLimitePile() - pcl->pclGetDebutPile());
  const int nAvant = pcl->nGetNbNiveaux();
  while (pcl->nGetNbNiveaux() < nLimite) ASSERT_NE(pcl->pclEmpileNiveau(), nullptr);
  const u8* pbyAvant = pcl->pclGetCodeExec()->m_pbyCode;
  pcl->Inst_OperationExterne();
  EXPECT_EQ(clErreur().nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_LIMITE_EXECUTION));
  EXPECT_NE(sDebug().find(L"InstructionVersion8, 1732"), std::wstring::npos) << sDebug();
  EXPECT_EQ(pcl->pclGetCodeExec()->m_pbyCode, pbyAvant);  // the operand was not read
  pcl->DepileVersNiveau(nAvant);
  pcl->__AfterRun();
}

// The machine's error held before is not what these report: they fill
// their own.
TEST_F(InstructionCible, AutomationAndTestInstructionsReportAnErrorOfTheirOwn) {
  for (const char* psz : {"InstructionAutomation", "InstructionTest"}) {
    m_vm->pclGetErreur()->SetUserError(&gstMyModuleInfo0, ERR_VM_MEMBRE_INCONNU, L"ancien");
    CProgrammeAsm p(std::string(" ") + psz + "\n PushInt 1\n Return");
    clExecute(p);
    EXPECT_EQ(clErreur().nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_FONCTIONNALITE_ABSENTE)) << psz;
    const std::string sNom(psz);
    EXPECT_NE(sDebug().find(std::wstring(sNom.begin(), sNom.end())), std::wstring::npos) << psz;
    EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_FIN);
    RAZ();
  }
}

// ---- Version 7 -----------------------------------------------------------------------------

TEST_F(InstructionCible, AMemberStoreOfAutomationDropsNPlusThreeSlots) {
  CProgrammeAsm p(" PushInt 10\n PushInt 1\n PushInt 2\n PushInt 3\n PushInt 4\n PushInt 5\n"
                  " C07_StoAutomMember b:2\n Return",
                  102);
  EXPECT_EQ(clExecute(p).Lit<i32>(), 10);
  EXPECT_EQ(clErreur().nGetUserErrorCode(), 0u) << sDebug();
  // A count that reaches below the frame's slots is damaged code.
  CProgrammeAsm q(" PushInt 1\n PushInt 2\n C07_StoAutomMember b:200\n Return", 102);
  clExecute(q);
  EXPECT_EQ(clErreur().nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_MODULE_INVALIDE));
  EXPECT_NE(sDebug().find(L"UEL = 11272"), std::wstring::npos) << sDebug();
}

TEST_F(InstructionCible, OldAutomationCallsDropTheirOperandsSilently) {
  struct {
    const char* pszInstruction;
    int nOperandes;
  } const tabCas[] = {{"C07_AutomCall", 2},   {"C07_VAutomCall", 2},   {"C07_AutomStoCall", 2},
                      {"C07_AutomCreate", 1}, {"C07_OLEVarFen", 0},    {"C07_OLEVarLoc", 0},
                      {"C07_PushAutomMember", 0}};
  for (const auto& cas : tabCas) {
    std::string s = " PushInt 7\n";
    for (int i = 0; i < cas.nOperandes; ++i) s += " PushInt 99\n";
    CProgrammeAsm p(s + " " + cas.pszInstruction + "\n Return", 102);
    EXPECT_EQ(clExecute(p).Lit<i32>(), 7) << cas.pszInstruction;
    EXPECT_EQ(clErreur().nGetUserErrorCode(), 0u) << cas.pszInstruction;
  }
}

TEST_F(InstructionCible, FindingAControlReports1017WithItsName) {
  CProgrammeAsm p(" C10_PushStr32 a:\"Calendrier\"\n C07_FindOCX\n Return", 102);
  clExecute(p);
  EXPECT_EQ(clErreur().nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_MEMBRE_INCONNU));
  EXPECT_NE(std::wstring(clErreur().pszGetUserMessage()).find(L"Calendrier"), std::wstring::npos);
}

TEST_F(InstructionCible, EnteringAnOldHandlerKeepsTheStackAndLeavingEmptiesTheRecord) {
  // A local exception pending: the newer form would cut the stack back to
  // the block's depth; the old one leaves it.
  m_env.m_clThread.m_nEtatException = 3;
  CProgrammeAsm p(" PushInt 9\n PushInt 8\n C07_EnterException\n Return", 102);
  EXPECT_EQ(clExecute(p).Lit<i32>(), 8);
  EXPECT_EQ(m_env.m_clThread.m_nEtatException, 4);
  m_env.m_clThread.VideReactivation();
  m_env.m_clThread.m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_MEMBRE_INCONNU, L"x");
  CProgrammeAsm q(" C07_LeaveException\n PushInt 1\n Return", 102);
  EXPECT_EQ(clExecute(q).Lit<i32>(), 1);
  EXPECT_EQ(m_env.m_clThread.m_nEtatException, 0);
  EXPECT_EQ(m_env.m_clThread.m_clErreur.nGetUserErrorCode(), 0u);
}

TEST_F(InstructionCible, TheOldDuplicationPushesACopyOfTheTop) {
  CProgrammeAsm p(" PushInt 6\n C07_Dup\n AddI4\n Return", 102);
  EXPECT_EQ(clExecute(p).Lit<i32>(), 12);
  EXPECT_EQ(clErreur().nGetUserErrorCode(), 0u) << sDebug();
}


// The code of an old array of one dimension of I4: u8 1, u32 m, m bytes of
// the type element (read with the type options of these versions).
std::vector<u8> CodeTableauSeul() {
  CVJBufferMark b;
  CTypeCommun(8).SerialiseTypeElement(b, 514, nullptr, nullptr);
  std::vector<u8> tab = {1};
  const u32 m = static_cast<u32>(b.dwGetSize());
  for (int i = 0; i < 4; ++i) tab.push_back(static_cast<u8>(m >> (8 * i)));
  tab.insert(tab.end(), b.pGetBuffer(), b.pGetBuffer() + m);
  return tab;
}

TEST_F(InstructionCible, AnOldArrayTakesItsSizeFromTheStackAndFillingTheLastSlotIsALimitAfterThePush) {
  for (const bool bPlein : {false, true}) {
    RAZ();
    test::CTraitementTest clCode(102, CodeTableauSeul());
    ASSERT_TRUE(m_vm->__bBeforeRun(nullptr, clCode.pclFrame(), 0, 0));
    CVM* pcl = m_vm.pcl();
    const int nAvant = pcl->nGetNbNiveaux();
    const int nLimite = static_cast<int>(pcl->pclGetLimitePile() - pcl->pclGetDebutPile());
    // The size on top: the last free slot when the stack is full.
    if (bPlein) {
      while (pcl->nGetNbNiveaux() < nLimite - 1) ASSERT_NE(pcl->pclEmpileNiveau(), nullptr);
    }
    CSLevel* pclTaille = pcl->pclEmpileNiveau();
    pclTaille->SetTypeSimple(8, false);
    pclTaille->Ecrit<i32>(3);
    const int nNiveaux = pcl->nGetNbNiveaux();
    pcl->Inst_C07_AlloueTableauSeul();
    // The array replaces its size in both cases.
    ASSERT_EQ(pcl->nGetNbNiveaux(), nNiveaux) << bPlein;
    CSLevel* pclTableau = pcl->pclGetSommetPile() - 1;
    ASSERT_EQ(pclTableau->wGetTypeMasque(), CTypeCommun::kTYPE_TABLEAU_DYN) << bPlein;
    EXPECT_EQ(static_cast<CObjetTableau*>(pclTableau->pGetPointeur())->nGetNbElement(), 3);
    if (bPlein) {
      EXPECT_EQ(clErreur().nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_LIMITE_EXECUTION));
      EXPECT_NE(sDebug().find(L"InstructionVersion7, 432"), std::wstring::npos) << sDebug();
    } else {
      EXPECT_EQ(clErreur().nGetUserErrorCode(), 0u) << sDebug();
    }
    // The array goes with its slot (the slot owns it).
    EXPECT_TRUE(pclTableau->bProprietaire());
    static_cast<CObjetTableau*>(pclTableau->pGetPointeur())->LibereReference(pcl);
    pclTableau->SetPointeur(nullptr);
    pclTableau->__Vide();
    pcl->DepileVersNiveau(nAvant);
    pcl->__AfterRun();
  }
}

// An old array instruction whose dimension count lies past the code's
// end (the code ends at its opcode) reads nothing there: the damaged code
// is reported, the stack left as it was.
TEST_F(InstructionCible, AnOldArrayAtTheCodesEndReadsNothingPastIt) {
  const u8 nOp = static_cast<u8>(nChercheOpcode(GENERATION_7, "Inst_C07_AlloueTableauSeul"));
  // The code alone in its block: a byte read past it is outside the block.
  const std::unique_ptr<u8[]> pby(new u8[1]{nOp});
  CCodeTraitement clTraitement(102, pby.get(), 1);
  CCodeExec* pclFrame = new test::CFrameTest(&clTraitement, 0);
  ASSERT_TRUE(m_vm->__bBeforeRun(nullptr, pclFrame, 0, 0));
  CVM* pcl = m_vm.pcl();
  const int nAvant = pcl->nGetNbNiveaux();
  CSLevel* pclTaille = pcl->pclEmpileNiveau();
  pclTaille->SetTypeSimple(8, false);
  pclTaille->Ecrit<i32>(3);
  pclFrame->m_pbyCode = const_cast<u8*>(clTraitement.pbyGetCode()) + 1;
  bool bHorsCode = false;
  try {
    pcl->Inst_C07_AlloueTableauSeul();
  } catch (const XCodeHorsLimite&) {
    bHorsCode = true;
  }
  EXPECT_TRUE(bHorsCode);
  EXPECT_EQ(pcl->nGetNbNiveaux(), nAvant + 1);
  EXPECT_EQ(pcl->pclGetSommetPile()[-1].Lit<i32>(), 3);
  pcl->DepileVersNiveau(nAvant);
  pcl->__AfterRun();
}

// The structure is the result's own: releasing the result frees it (and
// its class with it).
TEST_F(InstructionCible, AnOldStructureIsReadFromItsDescriptionAndPushedOwned) {
  // A record of the oldest layout (these code versions are below 200).
  asm_::STClasse st;
  st.sNom = L"Point";
  for (u32& n : st.anTaille) n = 8;
  st.tabMembre.push_back({L"X", 2, 8, {}, -1});
  st.tabMembre.push_back({L"Y", 2, 8, {}, -1});
  for (u32& n : st.tabMembre[1].anOffset) n = 4;
  CVJBufferMark b;
  asm_::EcritClasse(b, st, 81);
  std::string sOctets;
  for (u64 i = 0; i < b.dwGetSize(); ++i) {
    char sz[4];
    std::snprintf(sz, sizeof sz, "%02X ", b.pGetBuffer()[i]);
    sOctets += sz;
  }
  CProgrammeAsm p(" C07_NewStruct d:" + std::to_string(b.dwGetSize()) + "\n .octets " + sOctets + "\n Return", 102);
  CSLevel& cl = clExecute(p);
  ASSERT_EQ(cl.wGetTypeMasque(), CTypeCommun::kTYPE_STRUCTURE_DYN) << sDebug();
  EXPECT_TRUE(cl.bProprietaire());
  auto* pclStructure = static_cast<CObjetStructureDynamique*>(cl.pGetPointeur());
  ASSERT_NE(pclStructure, nullptr);
  ASSERT_NE(pclStructure->pclGetClasse(), nullptr);
  EXPECT_STREQ(pclStructure->pclGetClasse()->clGetNom().pszGet(), L"Point");
  EXPECT_EQ(pclStructure->pclGetClasse()->nGetNbMembre(), 2);
  EXPECT_EQ(clErreur().nGetUserErrorCode(), 0u) << sDebug();
  cl.PurgeEtVide(m_vm.pcl());
}

TEST_F(InstructionCible, AnOldStructureWhoseDescriptionCannotBeLoadedPushesNothing) {
  // Two bytes are no description: reported, and the allocation that
  // follows has nothing to make.
  CProgrammeAsm p(" PushInt 4\n C07_NewStruct d:2\n .octets 01 02\n Return", 102);
  EXPECT_EQ(clExecute(p).Lit<i32>(), 0);
  EXPECT_EQ(clErreur().nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_MODULE_INVALIDE));
  EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_FIN);
}

}  // namespace
}  // namespace vj
