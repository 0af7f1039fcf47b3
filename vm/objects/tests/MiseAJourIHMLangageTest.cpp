// The language's interface update requests on a machine: queued for the
// machine of its element (parameters made values of their own) with the
// main thread told to drain the queue; from a global procedure only the
// drain is asked; run at once only on the main thread (1204 elsewhere).
#include <gtest/gtest.h>

#include <thread>

#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeClasses.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "vm/module/ErrorDef0.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/objects/CDemandeMiseAJourIHM.h"
#include "vm/startup/CMainVM.h"

namespace vj {
namespace {

using test::CVMTenue;

class MiseAJourIHMLangage : public ::testing::Test {
 protected:
  void TearDown() override {
    CListeDemandeMiseAJourIHM::s_Term();
    m_vm->SetObjetElement(nullptr);
  }
  test::CFakeStrMemAlloc m_clAllocateur;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAllocateur};
  test::CEnvironnementVM m_env;
  CVMTenue m_vm{m_env.pclCreeProjet()};
};

TEST_F(MiseAJourIHMLangage, AGlobalProcedureOnlyAsksTheMainThreadToDrain) {
  ASSERT_TRUE(m_vm->bPushInt(4));
  _CXErrorModule0 clErreur;
  EXPECT_TRUE(m_vm->bDemandeMiseAJourIHM(1, &clErreur));
  EXPECT_EQ(m_env.m_clMain.m_nActionEnAttente.load(), CMainVM::kACTION_MISE_A_JOUR_IHM);
  EXPECT_EQ(CListeDemandeMiseAJourIHM::s_nGetNbDemande(), 0);
  m_vm->bDepileNiveau(1);
}

TEST_F(MiseAJourIHMLangage, TheRequestOfAnElementsMachineIsQueuedOnceForEqualParameters) {
  test::CFakeObjetAPCode clFenetre(L"FEN", nullptr);
  m_vm->SetObjetElement(&clFenetre);
  _CXErrorModule0 clErreur;
  for (int nFois = 0; nFois < 2; ++nFois) {
    ASSERT_TRUE(m_vm->bPushInt(4));
    ASSERT_TRUE(m_vm->bPushStringW(L"texte"));
    EXPECT_TRUE(m_vm->bDemandeMiseAJourIHM(2, &clErreur));
    m_vm->bDepileNiveau(2);  // the queue keeps its own copies
  }
  EXPECT_EQ(CListeDemandeMiseAJourIHM::s_nGetNbDemande(), 1);
  EXPECT_EQ(m_env.m_clMain.m_nActionEnAttente.load(), CMainVM::kACTION_MISE_A_JOUR_IHM);
}

TEST_F(MiseAJourIHMLangage, AnImmediateUpdateOffTheMainThreadIs1204) {
  _CXErrorModule0 clErreur;
  unsigned int nErreur = 0;
  bool b = true;
  std::thread t([&] {
    b = m_vm->bExecuteMiseAJourIHM(0, &clErreur);
    nErreur = clErreur.nGetUserErrorCode();
  });
  t.join();
  EXPECT_FALSE(b);
  EXPECT_EQ(nErreur, ERR_VM_MISE_A_JOUR_HORS_PRINCIPAL);
  // On the main thread, with no element to update, there is nothing to do.
  EXPECT_TRUE(m_vm->bExecuteMiseAJourIHM(0, &clErreur));
}

}  // namespace
}  // namespace vj
