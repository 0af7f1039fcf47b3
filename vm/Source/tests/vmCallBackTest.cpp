// Native callbacks: the exit record of the calling convention (attribute
// 17), and C callers of a procedure on the machine's thread and on a thread
// of their own.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "tests/support/EnvironnementVM.h"
#include "tests/support/assembleur/Assembleur.h"
#include "util/buffers/CVJBufferMark.h"
#include "include/CXPtrObjet.h"
#include "include/IAppelMethode.h"
#include "util/buffers/CSimpleBuffer.h"
#include "vm/Source/CVM.h"
#include "vm/Source/TraitementExterne.h"
#include "vm/code/CDelegue.h"
#include "vm/code/CCodeBlocExec.h"
#include "vm/code/CCodeCallBack.h"
#include "vm/code/CCodeInfo.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/context/CElementExecution.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CThread.h"
#include "vm/types/CompteMT.h"

namespace vj {
namespace {

class vmCallBack : public ::testing::Test {
 protected:
  vmCallBack() : m_bMTAvant(gbMTEnCours), m_vm(m_env.pclCreeProjet()) {
    std::vector<u8> v;
    assembleur::STErreurAsm err;
    EXPECT_TRUE(assembleur::bAssembleBloc(".bloc version=15\n"
                                          ".traitement SOMME objet=0x700 code=0x20005 convention=2\n"
                                          ".parametre a I4\n"
                                          ".parametre b I4\n"
                                          "    PushVarLocI4 a\n"
                                          "    PushVarLocI4 b\n"
                                          "    AddI4\n"
                                          "    Return\n"
                                          ".traitement SOMME_C objet=0x701 code=0x20006\n"
                                          ".parametre a I4\n"
                                          ".parametre b I4\n"
                                          "    PushVarLocI4 a\n"
                                          "    PushVarLocI4 b\n"
                                          "    AddI4\n"
                                          "    Return\n"
                                          ".traitement RIEN objet=0x702 code=0x20007 convention=1\n"
                                          ".parametre a I4\n"
                                          "    VReturn\n",
                                          v, &err))
        << err.nLigne << ": " << err.sMessage;
    CVJBufferMark b;
    b.Set(v.data(), static_cast<unsigned long>(v.size()));
    EXPECT_TRUE(m_env.m_clContexte.pclGetBlocCode()->bChargeElement(b, &m_clElement, false));
  }
  ~vmCallBack() override {
    m_vm->RAZ();
    gbMTEnCours = m_bMTAvant;
  }

  signed char m_bMTAvant;
  test::CEnvironnementVM m_env;
  CElementExecution m_clElement;
  test::CVMTenue m_vm;
};

// Attribute 17 above 1: the callback removes its arguments, two 4-byte
// parameters making 8; without the attribute (or with 0 or 1) the caller
// removes them.
TEST_F(vmCallBack, TheCallingConventionGivesTheExitRecord) {
  CCodeCallBack* pcl = m_vm->__nCreeCallBack(L"SOMME");
  ASSERT_NE(pcl, nullptr) << m_vm->pclGetErreur()->pszGetUserMessage();
  EXPECT_EQ(pcl->pclGetTraitement()->nGetTailleParametreCallback(), 8);
  // The first n parameters only (no more than are declared).
  const struct {
    int n, nTaille;
  } tabPremiers[] = {{0, 0}, {1, 4}, {2, 8}, {5, 8}, {-1, 0}};
  for (const auto& c : tabPremiers) {
    EXPECT_EQ(pcl->pclGetTraitement()->nGetTailleParametreCallback(c.n), c.nTaille) << c.n;
  }
  const std::vector<u8> vRetire(pcl->pbyGetCodeSortie(), pcl->pbyGetCodeSortie() + pcl->nGetTailleCodeSortie());
  EXPECT_EQ(vRetire, (std::vector<u8>{0x5F, 0x5E, 0x5B, 0x8B, 0xE5, 0x5D, 0xC2, 0x08, 0x00}));
  EXPECT_EQ(pcl->nGetTailleRetiree(), 8);
  for (const wchar_t* psz : {L"SOMME_C", L"RIEN"}) {
    CCodeCallBack* pclC = m_vm->__nCreeCallBack(psz);
    ASSERT_NE(pclC, nullptr);
    const std::vector<u8> v(pclC->pbyGetCodeSortie(), pclC->pbyGetCodeSortie() + pclC->nGetTailleCodeSortie());
    EXPECT_EQ(v, (std::vector<u8>{0x5F, 0x5E, 0x5B, 0x8B, 0xE5, 0x5D, 0xC3})) << psz;
    EXPECT_EQ(pclC->nGetTailleRetiree(), 0);
  }
}

// A C caller on the machine's thread gets the procedure's integer; a
// procedure that returns nothing answers 0.
TEST_F(vmCallBack, ACCallerGetsTheProceduresInteger) {
  CCodeCallBack* pcl = m_vm->__nCreeCallBack(L"SOMME");
  ASSERT_NE(pcl, nullptr);
  ASSERT_NE(pcl->pGetAdresse(), nullptr);
  auto pfn = reinterpret_cast<int (*)(int, int)>(pcl->pGetAdresse());
  const int nNiveaux = m_vm->nGetNbNiveaux();
  EXPECT_EQ(pfn(40, 2), 42);
  EXPECT_EQ(pfn(-5, 3), -2);
  EXPECT_EQ(m_vm->nGetNbNiveaux(), nNiveaux);
  CCodeCallBack* pclRien = m_vm->__nCreeCallBack(L"RIEN");
  ASSERT_NE(pclRien, nullptr);
  EXPECT_EQ(reinterpret_cast<int (*)(int)>(pclRien->pGetAdresse())(7), 0);
  EXPECT_EQ(m_vm->nGetNbNiveaux(), nNiveaux);
}

// Native code calling back from a thread of its own: the procedure runs on
// a machine of its own, and the caller gets its integer.
TEST_F(vmCallBack, AForeignThreadGetsTheProceduresIntegerOnAMachineOfItsOwn) {
  CCodeCallBack* pcl = m_vm->__nCreeCallBack(L"SOMME_C");
  ASSERT_NE(pcl, nullptr);
  auto pfn = reinterpret_cast<int (*)(int, int)>(pcl->pGetAdresse());
  int nResultat = -1;
  CThread* pclThreadVu = reinterpret_cast<CThread*>(1);
  std::thread t([&] {
    nResultat = pfn(20, 22);
    pclThreadVu = CThread::s_pclGetThreadCourant();
  });
  t.join();
  EXPECT_EQ(nResultat, 42);
  EXPECT_EQ(pclThreadVu, nullptr);  // the thread's run-time state is ended
  EXPECT_TRUE(bMTEnCours());
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// A procedure that does not exist gives no callback, the failure reported.
TEST_F(vmCallBack, AnUnknownProcedureGivesNoCallback) {
  EXPECT_EQ(m_vm->__nCreeCallBack(L"ABSENTE"), nullptr);
  m_vm->pclGetErreur()->RAZ();
  m_vm->RAZ();
}

// A treatment compiled outside is declared as a dynamic module and a
// delegate on it is handed back; in both buffer forms.
TEST_F(vmCallBack, ATreatmentCompiledOutsideIsDeclaredAndGivesADelegate) {
  std::vector<u8> v;
  assembleur::STErreurAsm err;
  ASSERT_TRUE(assembleur::bAssembleTraitement(".traitement DYNAMIQUE objet=0x800 code=0x20009\n"
                                              "    PushInt 7\n"
                                              "    Return\n",
                                              v, &err))
      << err.sMessage;
  _CXErrorModule0 clErreur;
  CSimpleBuffer clBuffer(v.data(), static_cast<unsigned long>(v.size()));
  CXPtrObjet<IAppelMethode> clMethode;
  ASSERT_TRUE(m_vm->vbDeclareTraitementExterne(L"DYNAMIQUE", &clBuffer, &clMethode, &clErreur))
      << clErreur.pszGetUserMessage();
  ASSERT_TRUE(clMethode);
  EXPECT_TRUE(clMethode.Get()->vbPossedeCode());

  // The compatibility record first.
  std::vector<u8> vSection{12, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0};
  vSection.insert(vSection.end(), v.begin(), v.end());
  STTraitementExterne st;
  ASSERT_TRUE(bLitTraitementExterne(vSection.data(), vSection.size(), st, &clErreur));
  EXPECT_EQ(st.clCompat, CCompatAnsiUnicode::Unicode);
  EXPECT_EQ(st.pbyCode, vSection.data() + 16);
  // A section running past the end, a wrong kind, no magic: 1004.
  for (std::vector<u8> vMauvais : {std::vector<u8>{40, 0, 0, 0, 1, 0, 0, 0, 3, 0}, std::vector<u8>{0x12, 0x34},
                                   std::vector<u8>{12, 0, 0, 0, 1, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0xB1, 0x0C}}) {
    clErreur.RAZ();
    EXPECT_FALSE(bLitTraitementExterne(vMauvais.data(), vMauvais.size(), st, &clErreur));
    EXPECT_EQ(clErreur.nGetUserErrorCode(), static_cast<u32>(ERR_VM_MODULE_INVALIDE));
  }
  CSimpleBuffer clCourt(vSection.data(), 10);
  clErreur.RAZ();
  EXPECT_FALSE(m_vm->vbDeclareTraitementExterne(L"X", &clCourt, nullptr, &clErreur));
}

}  // namespace
}  // namespace vj

