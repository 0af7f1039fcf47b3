// The fixture of the tests that take a component object of the bag class
// (component 14, whose elements are boxes of component 13): both test
// components loaded, the bag's and the box's type descriptions filled, and
// one machine wrapper over the fake native bag.
#pragma once

#include <gtest/gtest.h>

#include "tests/support/FakeComposanteSac.h"
#include "util/errors/CXError.h"
#include "vm/components/CGestComposante.h"
#include "vm/components/CObjetDINO.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace test {

class ObjetSacDINO : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_clRegistre.bChargeComposante(13, &test::InfoComposanteTST, true));
    ASSERT_TRUE(m_clRegistre.bChargeComposante(14, &test::InfoComposanteSAC, true));
    m_pclBoite = m_clRegistre.pclGetInfoComposante(13)->pclGetClasse(0);
    m_pclSac = m_clRegistre.pclGetInfoComposante(14)->pclGetClasse(0);
    ASSERT_NE(m_pclSac, nullptr);
    CFakeObjetComposanteDINO::s_RemplitType(m_stTypeBoite, m_pclBoite);
    CFakeObjetComposanteDINO::s_RemplitType(m_stTypeSac, m_pclSac);
    m_stSac.clListe.m_piTypeElement = &m_stTypeBoite;
    m_pclObjet = CObjetDINO::s_pclGetKLObjetDINO(&m_clComposante, 1);
    ASSERT_NE(m_pclObjet, nullptr);
  }
  void TearDown() override {
    if (m_pclObjet != nullptr) m_pclObjet->vRelease();
  }
  const STElementDINO* Accesseur(const wchar_t* psz) { return m_pclSac->pclGetAccesseur(psz); }

  CGestComposante m_clRegistre;
  CClasseDINOExec* m_pclBoite = nullptr;
  CClasseDINOExec* m_pclSac = nullptr;
  CGestComposante::STTypeDescription m_stTypeBoite;
  CGestComposante::STTypeDescription m_stTypeSac;
  STSac m_stSac;
  CFakeObjetComposanteDINO m_clComposante{&m_stTypeSac, &m_stSac};
  CObjetDINO* m_pclObjet = nullptr;
  CXError m_clErreur{&gstMyModuleInfo0};
};

}  // namespace test
}  // namespace vj
