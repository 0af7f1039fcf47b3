// The registry of the callbacks a host registers by element name.
#include <gtest/gtest.h>

#include "tests/support/FakeStrMemAlloc.h"
#include "vm/startup/CCallbackExterneElement.h"

namespace vj {
namespace {

class CallbackExterneElement : public ::testing::Test {
 protected:
  // Members are built in declaration order and destroyed in reverse, so the allocator must stay
  // above the installer that holds its address.
  test::CFakeStrMemAlloc m_clAllocateur;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAllocateur};
  // Only the addresses serve, as distinct user pointers that tell one registration from another.
  int m_nUtilisateur1 = 1, m_nUtilisateur2 = 2;
};

TEST_F(CallbackExterneElement, ACallbackTakenTwiceByTheSameNameIsFoundOnlyOnce) {
  auto* pclRacine = new CCallbackExterneElement(CCallbackAW{}, nullptr, L"");
  // The function address is an arbitrary value that is compared and never called.
  const CCallbackAW st = CCallbackAW::s_W(reinterpret_cast<void*>(0x1122), &m_nUtilisateur1);
  CCallbackExterneElement* pclFils = pclRacine->pclAjouteCallbackElement(L"FenêtreClient", st, nullptr);
  // This lookup leaves the entry available: the take that follows still finds it.
  EXPECT_EQ(pclRacine->__pclGetCallbackElement(L"FENETRECLIENT"), pclFils);  // standard comparison
  CCallbackExterneElement* pcl = pclRacine->pclTakeCallbackElement(L"FenetreClient");
  ASSERT_EQ(pcl, pclFils);
  EXPECT_EQ(pcl->clGetCallback().pfnW, reinterpret_cast<void*>(0x1122));
  EXPECT_EQ(pcl->clGetCallback().pUtilisateur, &m_nUtilisateur1);
  // Of these two references the test gives back one through pcl; after that it releases only the
  // root.
  EXPECT_EQ(pcl->nGetCompteur(), 2);
  EXPECT_EQ(pclRacine->pclTakeCallbackElement(L"FenetreClient"), nullptr);
  pcl->Release();
  pclRacine->Release();
}

TEST_F(CallbackExterneElement, ANameRegisteredAgainIsRegisteredTwice) {
  auto* pclRacine = new CCallbackExterneElement(CCallbackAW{}, nullptr, L"");
  CCallbackExterneElement* p1 =
      pclRacine->pclAjouteCallbackElement(L"E", CCallbackAW::s_W(nullptr, &m_nUtilisateur1), nullptr);
  CCallbackExterneElement* p2 =
      pclRacine->pclAjouteCallbackElement(L"E", CCallbackAW::s_W(nullptr, &m_nUtilisateur2), nullptr);
  // The second registration neither replaces the first nor is refused.
  EXPECT_EQ(pclRacine->nGetNbFils(), 2);
  CCallbackExterneElement* pclPremier = pclRacine->pclTakeCallbackElement(L"E");
  EXPECT_EQ(pclPremier, p1);
  // p1 is already taken, so the same name now yields p2: duplicates come out in registration
  // order.
  CCallbackExterneElement* pclSecond = pclRacine->pclTakeCallbackElement(L"E");
  EXPECT_EQ(pclSecond, p2);
  // With both entries taken, even the plain lookup answers null, as it does for a name never
  // registered.
  EXPECT_EQ(pclRacine->__pclGetCallbackElement(L"E"), nullptr);
  EXPECT_EQ(pclRacine->__pclGetCallbackElement(L"Absent"), nullptr);
  pclPremier->Release();
  pclSecond->Release();
  pclRacine->Release();
}

}  // namespace
}  // namespace vj
