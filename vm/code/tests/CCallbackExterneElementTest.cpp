// The registry of the callbacks a host registers by element name.
#include <gtest/gtest.h>

#include "tests/support/FakeStrMemAlloc.h"
#include "vm/code/CCallbackExterneElement.h"

namespace vj {
namespace {

class CallbackExterneElement : public ::testing::Test {
 protected:
  test::CFakeStrMemAlloc m_clAllocateur;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAllocateur};
};

TEST_F(CallbackExterneElement, ACallbackTakenTwiceByTheSameNameIsFoundOnlyOnce) {
  auto* pclRacine = new CCallbackExterneElement();
  const CCallbackAW st{0x1122334455667788ull, 7, 3};
  CCallbackExterneElement* pclFils = pclRacine->pclAjouteCallbackElement(L"FenetreClient", st);
  EXPECT_EQ(pclRacine->__pclGetCallbackElement(L"FENETRECLIENT"), pclFils);  // standard comparison
  CCallbackExterneElement* pcl = pclRacine->pclTakeCallbackElement(L"FenetreClient");
  ASSERT_EQ(pcl, pclFils);
  EXPECT_EQ(pcl->stGetCallback().nIdElement, 0x1122334455667788ull);
  EXPECT_EQ(pcl->stGetCallback().nNumero, 7u);
  EXPECT_EQ(pcl->stGetCallback().nOption, 3u);
  EXPECT_EQ(pcl->nGetCompteur(), 2);
  EXPECT_EQ(pclRacine->pclTakeCallbackElement(L"FenetreClient"), nullptr);
  pcl->Release();
  pclRacine->Release();
}

TEST_F(CallbackExterneElement, ANameRegisteredAgainIsRegisteredTwice) {
  auto* pclRacine = new CCallbackExterneElement();
  CCallbackExterneElement* p1 = pclRacine->pclAjouteCallbackElement(L"E", CCallbackAW{1, 1, 0});
  CCallbackExterneElement* p2 = pclRacine->pclAjouteCallbackElement(L"E", CCallbackAW{2, 2, 0});
  EXPECT_EQ(pclRacine->nGetNbFils(), 2);
  CCallbackExterneElement* pclPremier = pclRacine->pclTakeCallbackElement(L"E");
  EXPECT_EQ(pclPremier, p1);
  CCallbackExterneElement* pclSecond = pclRacine->pclTakeCallbackElement(L"E");
  EXPECT_EQ(pclSecond, p2);
  EXPECT_EQ(pclRacine->__pclGetCallbackElement(L"E"), nullptr);
  EXPECT_EQ(pclRacine->__pclGetCallbackElement(L"Absent"), nullptr);
  pclPremier->Release();
  pclSecond->Release();
  pclRacine->Release();
}

}  // namespace
}  // namespace vj
