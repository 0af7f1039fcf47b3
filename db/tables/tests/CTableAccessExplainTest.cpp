// The explanation of a table access: its "plan" element, written into a
// document of the XML component.
#include <gtest/gtest.h>

#include "db/files/tests/FichiersQBTest.h"
#include "db/tables/CTableAccess.h"
#include "include/IGestionnaireXML.h"
#include "include/INoeudXML.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/ShopComposanteXML.h"
#include "util/errors/CXError.h"
#include "util/errors/ModuleInfo.h"

namespace vj::test {

TEST(TableAccesExplication, APlanOfTypeTableNamedAfterTheAccess) {
  CFakeStrMemAlloc clAlloc;
  CInstalleStrMemAlloc clInstalle(&clAlloc);
  CShopComposanteXML clShop;
  CXError clErreur(&gstMyModuleInfo7);
  auto* piGestionnaire = static_cast<IGestionnaireXML*>(
      clShop.pGetInterface1(IGestionnaireXML::kOBJET, IGestionnaireXML::kCOMPOSANTE, IGestionnaireXML::kNOM, &clErreur));
  ASSERT_NE(piGestionnaire, nullptr);
  const char szDocument[] = "<explain/>";
  INoeudXML* piDocument = piGestionnaire->vpiChargeDocument(szDocument, sizeof szDocument - 1, 0, &clErreur);
  ASSERT_NE(piDocument, nullptr);
  INoeudXML* piRacine = piDocument->vpiGetRacine(0);
  piDocument->vRelease();
  ASSERT_NE(piRacine, nullptr);

  CTableAccess clAcces(L"Société", nullptr, nullptr, 0);
  clAcces.vExplain(piRacine);
  clAcces.vExplain(nullptr);  // nothing to write into
  INoeudXML* piPlan = piRacine->vpiGetFils(0, INoeudXML::kELEMENT);
  ASSERT_NE(piPlan, nullptr);
  EXPECT_STREQ(piPlan->vpszGetNom(), "plan");
  EXPECT_STREQ(piPlan->vpszGetAttribut("type"), "table");
  EXPECT_STREQ(piPlan->vpszGetAttribut("name"), "Soci\xC3\xA9t\xC3\xA9");
  // One plan per explanation, nothing else.
  EXPECT_FALSE(piPlan->vbSuivant(INoeudXML::kELEMENT, 0));
  piPlan->vRelease();
  piRacine->vRelease();
}

}  // namespace vj::test
