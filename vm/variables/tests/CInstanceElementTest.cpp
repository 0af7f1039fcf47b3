// Element instances: log identifiers, the machine of a thread, names and
// the parent of a control.
#include "vm/variables/CInstanceElement.h"

#include <gtest/gtest.h>

#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeClasses.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/MachineLocale.h"
#include "vm/startup/CThread.h"

namespace vj {
namespace {

class CInstanceElementTest : public test::CTestAllocateurCompte {};

using test::CMachineLocale;

TEST_F(CInstanceElementTest, ConsecutiveLogIdentifiers) {
  CMachineLocale vm;
  CInstanceElementNom a(&vm, CInstanceElement::TYPE_NOMME);
  CInstanceElementNom b(&vm, CInstanceElement::TYPE_NOMME);
  EXPECT_EQ(b.nGetLogID(), a.nGetLogID() + 1);
  EXPECT_GE(a.nGetLogID(), 1u);
  EXPECT_EQ(a.vpclGetElementIHM(), &vm);
  EXPECT_EQ(a.vpclGetObjet(), nullptr);
  EXPECT_FALSE(a.vbDecritLog());
  a.vDecritLog();
  EXPECT_TRUE(a.vbDecritLog());
  a.SetLog(4, 9);
  EXPECT_EQ(a.vnGetRaisonLog(), 4);
  EXPECT_EQ(a.vnGetMessageLog(), 9);
}

TEST_F(CInstanceElementTest, TheMachineOfAThread) {
  CThread t1, t2, t3;
  CMachineLocale vmCreatrice, vm2, vmMorte;
  vmCreatrice.SetThread(&t1);
  vm2.SetThread(&t2);
  CInstanceElement clElement(&vmCreatrice, CInstanceElement::TYPE_CONTEXTE);
  clElement.clGetListeVM().Ajoute(&vm2);

  struct {
    CThread* pclThread;
    CInstanceElement::EVMThread eAttendu;
    CVM* pclAttendue;
  } cas[] = {
      {&t1, CInstanceElement::VMT_TROUVEE, &vmCreatrice},
      {&t2, CInstanceElement::VMT_TROUVEE, &vm2},
      {&t3, CInstanceElement::VMT_AUCUNE, nullptr},
  };
  for (const auto& c : cas) {
    CVM* pcl = &vmMorte;
    EXPECT_EQ(clElement.eGetVMThread(pcl, c.pclThread), c.eAttendu);
    EXPECT_EQ(pcl, c.pclAttendue);
  }
  // Without a thread given: the calling thread's, none gives 4.
  CVM* pcl = &vmMorte;
  EXPECT_EQ(clElement.eGetVMThread(pcl, nullptr), CInstanceElement::VMT_SANS_THREAD);
  EXPECT_EQ(pcl, nullptr);
  CThread::s_SetThreadCourant(&t2);
  EXPECT_EQ(clElement.eGetVMThread(pcl, nullptr), CInstanceElement::VMT_TROUVEE);
  EXPECT_EQ(pcl, &vm2);
  CThread::s_SetThreadCourant(nullptr);

  // A machine whose language has ended is found but not alive; a machine
  // destroyed has left the list.
  {
    auto* pclMourante = new CMachineLocale();
    pclMourante->SetThread(&t3);
    clElement.clGetListeVM().Ajoute(pclMourante);
    pclMourante->TermineKL(CVM::TERMINE_CONTEXTE);
    EXPECT_EQ(clElement.eGetVMThread(pcl, &t3), CInstanceElement::VMT_DETRUITE);
    EXPECT_EQ(pcl, pclMourante);
    pclMourante->Release();  // its node leaves the list with it
    EXPECT_EQ(clElement.eGetVMThread(pcl, &t3), CInstanceElement::VMT_AUCUNE);
  }
}

TEST_F(CInstanceElementTest, TheListsAreDetachedNotDestroyed) {
  CMachineLocale vm, vm2, vm3;
  {
    CInstanceElement clElement(&vm, CInstanceElement::TYPE_THREAD_EXTERNE);
    clElement.clGetListeVM().Ajoute(&vm2);
    clElement.clGetListeVM().Ajoute(&vm3);
  }
  // The two machines stay linked to each other.
  CListeVMElement* pcl2 = &vm2;
  CListeVMElement* pcl3 = &vm3;
  EXPECT_EQ(pcl2->pSuivant(), pcl3);
  EXPECT_EQ(pcl3->pSuivant(), pcl2);
}

TEST_F(CInstanceElementTest, NamesOfInterfaceElementsAndControls) {
  test::CFakeObjetAPCode clFenetre(L"W", nullptr);
  test::CFakeObjetAPCode clChamp(L"C", &clFenetre);
  test::CFakeContexteExecution clContexte(L"Projet.Contexte");
  CMachineLocale vmFenetre, vmChamp, vmSans;
  vmFenetre.SetObjetElement(&clFenetre);
  vmChamp.SetObjetElement(&clChamp);
  vmChamp.SetContexteExecution(&clContexte);

  CInstanceElementIHM clElementFenetre(2, &vmFenetre, nullptr);
  CInstanceElementIHM clElementChamp(7, &vmChamp, &clElementFenetre);
  CInstanceElementIHM clElementSans(2, &vmSans, nullptr);

  EXPECT_FALSE(clElementFenetre.vbEstChamp());
  EXPECT_EQ(clElementFenetre.vdwGetLogIDParent(), 0u);
  EXPECT_TRUE(clElementChamp.vbEstChamp());
  EXPECT_EQ(clElementChamp.vdwGetLogIDParent(), clElementFenetre.nGetLogID());
  EXPECT_EQ(clElementChamp.vdwGetTypeParentProjet(), 7u);
  EXPECT_EQ(clElementChamp.eGetType(), CInstanceElement::TYPE_IHM);
  EXPECT_EQ(clElementChamp.vnGetLogInit(), 11);
  EXPECT_EQ(clElementChamp.vnGetLogDesc(), 12);

  EXPECT_STREQ(clElementChamp.vpszGetNomCourtElement(), L"C");
  EXPECT_STREQ(clElementSans.vpszGetNomCourtElement(), L"");
  EXPECT_STREQ(clElementChamp.vpszGetNomCompletElement(), L"W.C");
  EXPECT_STREQ(clElementSans.vpszGetNomCompletElement(), L"");
  // The context and parent: the context's name, ":", the name up to its dot.
  EXPECT_STREQ(clElementChamp.vpszGetNomContexteEtParent(), L"Projet.Contexte:W");
  // Cached: a later change of name is not seen; the full name built afresh is.
  clChamp.m_sNom = L"D";
  EXPECT_STREQ(clElementChamp.vpszGetNomCompletElement(), L"W.C");
  CTString clNom;
  clElementChamp.vGetNomCompletElement(&clNom);
  EXPECT_STREQ(clNom.pszGet(), L"W.D");
  clElementSans.vGetNomCompletElement(&clNom);
  EXPECT_STREQ(clNom.pszGet(), L"");
}

}  // namespace
}  // namespace vj
