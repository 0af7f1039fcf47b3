// The XML and JSON component (vj210c04.dylib) loaded by the real library
// shop from its folder, as every run loads it: by the component number of
// the shop's table, then its objects by number.
#include <gtest/gtest.h>

#include "include/IContenuJSON.h"
#include "include/IElementJSON.h"
#include "include/IGestionnaireXML.h"
#include "include/INoeudXML.h"
#include "include/ITableauJSON.h"
#include "vm/components/CChargeurDLL.h"
#include "vm/components/CLibShop.h"
#include "vm/module/CXErrorModule0.h"

namespace vj {
namespace {

// Each test gets its own shop, made after the loader is initialised and destroyed before the
// loader is terminated.
class ComposanteXML : public ::testing::Test {
 protected:
  void SetUp() override {
    CChargeurDLL::s_Init(nullptr);
    m_pclShop = std::make_unique<CLibShop>(3, 17, nullptr);
    m_pclShop->SetCheminDLL(L"" VJ_COMPOSANTE_XML_DIR);  // the build folder of the component
  }
  void TearDown() override {
    // Dropped explicitly, because the member would otherwise outlive this method and the shop
    // would be destroyed only after s_Term.
    m_pclShop.reset();
    CChargeurDLL::s_Term();
  }
  std::unique_ptr<CLibShop> m_pclShop;
  _CXErrorModule0 m_clErreur;
};

TEST_F(ComposanteXML, TheShopLoadsComponent4AndItsObjects) {
  std::wstring sNom;
  ASSERT_TRUE(m_pclShop->bDLLDisponible(IContenuJSON::kCOMPOSANTE, 0));
  // The shop hands back an untyped pointer, so the cast is right only if the object number,
  // component number and name all belong to the same interface.
  auto* piContenu = static_cast<IContenuJSON*>(m_pclShop->pGetInterface4(
      IContenuJSON::kOBJET, IContenuJSON::kCOMPOSANTE, 0, false, IContenuJSON::kNOM, 0, &m_clErreur));
  ASSERT_NE(piContenu, nullptr) << m_clErreur.pszGetUserMessage();
  m_pclShop->GetNomDLL(IContenuJSON::kCOMPOSANTE, sNom);
  EXPECT_EQ(sNom, L"vj210c04.dylib");
  IElementJSON* piRacine = piContenu->vpiAnalyse("[1,[2,3]]", &m_clErreur);
  ASSERT_NE(piRacine, nullptr);
  ITableauJSON* piTableau = piRacine->vpiGetTableau();
  ASSERT_NE(piTableau, nullptr);
  // Only the top level counts: the elements are 1 and the inner array, so 2, although the text
  // holds three numbers.
  EXPECT_EQ(piTableau->vnGetNbElement(), 2);
  piTableau->vRelease();
  piRacine->vRelease();
  piContenu->vRelease();

  auto* piXML = static_cast<IGestionnaireXML*>(m_pclShop->pGetInterface4(
      IGestionnaireXML::kOBJET, IGestionnaireXML::kCOMPOSANTE, 0, false, IGestionnaireXML::kNOM, 0, &m_clErreur));
  ASSERT_NE(piXML, nullptr);
  const char kTEXTE[] = "<a x=\"1\"><b/></a>";
  // The length leaves out the terminating zero: the array takes 18 bytes and 17 are passed.
  INoeudXML* piDocument = piXML->vpiChargeDocument(kTEXTE, sizeof kTEXTE - 1, 0, &m_clErreur);
  ASSERT_NE(piDocument, nullptr);
  INoeudXML* pi = piDocument->vpiGetRacine(0);
  ASSERT_NE(pi, nullptr);
  EXPECT_STREQ(pi->vpszGetNom(), "a");
  EXPECT_STREQ(pi->vpszGetAttribut("x"), "1");
  // Every interface obtained here is released once, the node before its document and the document
  // before the manager that loaded it.
  pi->vRelease();
  piDocument->vRelease();
  piXML->vRelease();
}

}  // namespace
}  // namespace vj
