// Threads and the language critical section as components see them on a
// machine.
#include <gtest/gtest.h>

#include "include/CXPtrObjet.h"
#include "include/IAppelMethode.h"
#include "include/IKLLibrary.h"
#include "tests/support/EnvironnementVM.h"
#include "vm/Source/CVM.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/types/CompteMT.h"

namespace vj {
namespace {

class vmThreadVM : public ::testing::Test {
 protected:
  vmThreadVM() : m_bMTAvant(gbMTEnCours), m_vm(m_env.pclCreeProjet()) {}
  ~vmThreadVM() override { gbMTEnCours = m_bMTAvant; }
  signed char m_bMTAvant;
  test::CEnvironnementVM m_env;
  test::CVMTenue m_vm;
};

// Without a second thread every section operation does nothing, and the
// Ex form still answers true.
TEST_F(vmThreadVM, WithoutASecondThreadTheSectionOperationsDoNothing) {
  gbMTEnCours = 0;
  STKLAppel st;
  m_vm->DebutSectionCritiqueSansVerification();
  EXPECT_EQ(CVM::ms_pclThreadEnSectionCritique.load(), nullptr);
  EXPECT_TRUE(m_vm->bDebutSectionCritiqueExSansVerification(1, 2));
  EXPECT_EQ(CVM::ms_pclThreadEnSectionCritique.load(), nullptr);
  m_vm->vPrendSectionCritique(&st);
  m_vm->vReprendSectionCritique(&st);
  EXPECT_EQ(st.bSectionTenue, 0);
  m_vm->FinSectionCritiqueSansVerification();
  EXPECT_EQ(CVM::ms_pclThreadEnSectionCritique.load(), nullptr);
}

// With several threads the plain forms enter and leave; a record that is
// not the machine's current call changes nothing.
TEST_F(vmThreadVM, TheSectionIsEnteredAndLeftOnlyForTheCurrentCall) {
  gbMTEnCours = 1;
  m_vm->DebutSectionCritiqueSansVerification();
  EXPECT_EQ(CVM::ms_pclThreadEnSectionCritique.load(), &m_env.m_clThread);
  m_vm->FinSectionCritiqueSansVerification();
  EXPECT_EQ(CVM::ms_pclThreadEnSectionCritique.load(), nullptr);
  EXPECT_TRUE(m_vm->bDebutSectionCritiqueExSansVerification(0, 0));
  EXPECT_EQ(CVM::ms_pclThreadEnSectionCritique.load(), &m_env.m_clThread);
  m_vm->FinSectionCritiqueSansVerification();

  STKLAppel st;  // not the machine's current call
  st.bSectionGlobale = 1;
  m_vm->vReprendSectionCritique(&st);
  EXPECT_EQ(st.bSectionTenue, 0);
  st.bSectionTenue = 1;
  m_vm->vLibereSectionCritique(&st);
  EXPECT_EQ(st.bSectionTenue, 1);
  st.bSectionGlobale = 0;
  st.bSectionTenue = 0;
  m_vm->vPrendSectionCritique(&st);
  EXPECT_EQ(st.bSectionTenue, 0);
  EXPECT_EQ(CVM::ms_pclThreadEnSectionCritique.load(), nullptr);
}

// The machine of an unknown external thread: user error 1063, no machine.
TEST_F(vmThreadVM, TheMachineOfAnUnknownExternalThreadIs1063) {
  _CXErrorModule0 clErreur;
  CXPtrObjet<IAppelMethode> clMethode;
  EXPECT_EQ(m_vm->vpiGetVMThread(static_cast<eCTE>(5), nullptr, &clMethode, &clErreur), nullptr);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), static_cast<u32>(ERR_VM_MEMOIRE_OPERATION));
  EXPECT_FALSE(clMethode);
  void* p = nullptr;
  clErreur.RAZ();
  EXPECT_EQ(m_vm->piGetVMThread_OBSOLETE(static_cast<eCTE>(5), nullptr, &p, &clErreur), nullptr);
  EXPECT_EQ(p, nullptr);
}

// The automatic end is armed at the present count.
TEST_F(vmThreadVM, TheAutomaticEndIsArmedAtThePresentCount) {
  m_vm->AddRef();
  m_vm->ActiveArretAutomatiqueThread();
  EXPECT_EQ(m_vm->nGetNbReference(), 2);
  m_vm->Release();
  EXPECT_EQ(m_vm->nGetNbReference(), 1);
}

// The test runs on the main thread, alone: the machine of the main thread
// says so, and says that several threads run once a second one is counted.
TEST_F(vmThreadVM, ThreadsAsTheMachineSeesThem) {
  gbMTEnCours = 0;
  EXPECT_TRUE(m_vm->bThreadPrincipal());
  EXPECT_FALSE(m_vm->bMTEnCours());
  gbMTEnCours = 1;
  EXPECT_TRUE(m_vm->bMTEnCours());
}

}  // namespace
}  // namespace vj
