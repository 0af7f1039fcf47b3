// The explanation of a table access: its "plan" element, written into a
// document of the XML component.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/files/tests/FichiersQBTest.h"
#include "db/tables/CTableAccess.h"
#include "include/IGestionnaireXML.h"
#include "include/INoeudXML.h"
#include "db/items/CItemData.h"
#include "db/module/CXErrorModule7.h"
#include "db/query/CQueryAccess.h"
#include "tests/support/FakeSQLFilter.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/PiloteNatifTest.h"
#include "tests/support/ShopComposanteXML.h"
#include "util/errors/CXError.h"
#include "util/errors/ModuleInfo.h"
#include "util/strings/CXYStringConversion.h"

namespace vj::test {


// The tests explain an access into a root element and read the result back: the "plan" child, its
// attributes, then its own children by index. The first test uses an access without a table, while
// the others use a table of the test driver and a fake filter whose text, key and ranges decide
// the children. The fake string allocator is installed first in each test, so it outlives every
// object declared after it. The nodes a test obtains are released by that test, the root last.
TEST(TableAccesExplication, APlanOfTypeTableNamedAfterTheAccess) {
  CFakeStrMemAlloc clAlloc;
  CInstalleStrMemAlloc clInstalle(&clAlloc);
  CShopComposanteXML clShop;
  INoeudXML* piRacine = clShop.piRacineExplication(&gstMyModuleInfo7);
  ASSERT_NE(piRacine, nullptr);

  CTableAccess clAcces(L"Société", nullptr, nullptr, 0);
  clAcces.vExplain(piRacine);
  clAcces.vExplain(nullptr);  // nothing to write into
  INoeudXML* piPlan = piRacine->vpiGetFils(0, INoeudXML::kELEMENT);
  ASSERT_NE(piPlan, nullptr);
  EXPECT_STREQ(piPlan->vpszGetNom(), "plan");
  EXPECT_STREQ(piPlan->vpszGetAttribut("type"), "table");
  // The access was named with a wide string and the attribute is UTF-8, so each U+00E9 is expected
  // as the two bytes C3 A9.
  EXPECT_STREQ(piPlan->vpszGetAttribut("name"), "Soci\xC3\xA9t\xC3\xA9");
  // One plan per explanation, nothing else.
  EXPECT_FALSE(piPlan->vbSuivant(INoeudXML::kELEMENT, 0));
  piPlan->vRelease();
  piRacine->vRelease();
}

TEST(TableAccesExplication, TheFilterGivesItsTextAndAnIndexScanPerRangeWithRecords) {
  CFakeStrMemAlloc clAlloc;
  CInstalleStrMemAlloc clInstalle(&clAlloc);
  // A table the test driver serves (its library loaded before the XML
  // shop stands in for the library shop).
  CPiloteNatifDuTest clPilote;
  CTableNative* pclTable = clPilote.pclTable(pclDescriptionTest());
  CShopComposanteXML clShop;
  CTableAccess* pcl = CTableAccess::pclCreateTableAccess(L"CLIENT", pclTable, nullptr, nullptr, 1, 0);
  pcl->xAddItemDatasToDataAccess(pclTable->pclGetTableDesc());
  CFakeSQLFilter clFiltre(L"NOM");
  clFiltre.m_sSQL = L"NOM > 'D\u00e9'";
  // One flag per range, true where the range gives no record. With the middle one set, two scans
  // are expected while the filter is active and three while it is not.
  clFiltre.m_tabAucunEnreg = {false, true, false};
  pcl->vxSetFilter(&clFiltre);
  // The plan's elements: the filter's text, then the index scans.
  auto Elements = [&](bool bActif) {
    if (bActif) {
      pcl->ActivateISQLFilter();
    } else {
      pcl->DeactivateISQLFilter();
    }
    INoeudXML* piRacine = clShop.piRacineExplication(&gstMyModuleInfo7);
    pcl->vExplain(piRacine);
    INoeudXML* piPlan = piRacine->vpiGetFils(0, INoeudXML::kELEMENT);
    std::vector<std::string> tab;
    // No count is asked for: the loop ends at the first index for which there is no element.
    for (int i = 0;; ++i) {
      INoeudXML* pi = piPlan->vpiGetFils(i, INoeudXML::kELEMENT);
      if (pi == nullptr) break;
      std::string s = pi->vpszGetNom();
      if (s == "filter") s += std::string("=") + CWString_To_UTF8(pi->sGetTexte()).pszGet();
      // Only elements with a "key" attribute get this suffix, so a scan on NOM reads "index-scan
      // key=NOM" and the filter element keeps just its text.
      if (const char* psz = pi->vpszGetAttribut("key")) s += std::string(" key=") + psz;
      tab.push_back(s);
      pi->vRelease();
    }
    piPlan->vRelease();
    piRacine->vRelease();
    return tab;
  };
  // This narrow literal matches the converted text only when the compiler encodes it as UTF-8, the
  // default of GCC and Clang.
  const std::string sFiltre = "filter=NOM > 'D\u00e9'";
  // An active filter skips the range that gives no record.
  EXPECT_EQ(Elements(true), (std::vector<std::string>{sFiltre, "index-scan key=NOM", "index-scan key=NOM"}));
  // Deactivating the filter does not remove its text from the plan; it only stops the empty range
  // from being left out.
  EXPECT_EQ(Elements(false),
            (std::vector<std::string>{sFiltre, "index-scan key=NOM", "index-scan key=NOM", "index-scan key=NOM"}));
  // A parse key that is no key of the access scans no index.
  clFiltre.m_sCle = L"COMPTEUR";
  // The three range flags are still set here, so it is the key alone that removes the scans.
  EXPECT_EQ(Elements(true), (std::vector<std::string>{sFiltre}));
  // The filter is a local of the test, so the access lets go of it while both still exist.
  pcl->vxSetFilter(nullptr);
  delete pcl;
  pclTable->dwReleaseQBManager(0);
}

TEST(TableAccesExplication, ASelectionOnAFilteredTableGivesOnlyTheTablesPlan) {
  CFakeStrMemAlloc clAlloc;
  CInstalleStrMemAlloc clInstalle(&clAlloc);
  CPiloteNatifDuTest clPilote;
  CTableNative* pclTable = clPilote.pclTable(pclDescriptionTest());
  CShopComposanteXML clShop;
  CTableAccess* pcl = CTableAccess::pclCreateTableAccess(L"CLIENT", pclTable, nullptr, nullptr, 1, 0);
  pcl->xAddItemDatasToDataAccess(pclTable->pclGetTableDesc());
  CFakeSQLFilter clFiltre(L"NOM");
  clFiltre.m_sSQL = L"NOM = 'A'";
  // A single range that has records, hence exactly one index scan below.
  clFiltre.m_tabAucunEnreg = {false};
  pcl->vxSetFilter(&clFiltre);
  pcl->ActivateISQLFilter();
  {
    // The inner block ends the selection's life before the access it was built on is deleted.
    CQueryAccess clSelection(L"REQ", L"SELECT * FROM CLIENT WHERE NOM = 'A'", pcl, nullptr, nullptr);
    INoeudXML* piRacine = clShop.piRacineExplication(&gstMyModuleInfo7);
    ASSERT_NE(piRacine, nullptr);
    clSelection.vExplain(piRacine);
    INoeudXML* piPlan = piRacine->vpiGetFils(0, INoeudXML::kELEMENT);
    ASSERT_NE(piPlan, nullptr);
    EXPECT_STREQ(piPlan->vpszGetAttribut("type"), "table");
    // The name is the access's, not the selection's own "REQ", which shows whose plan was written.
    EXPECT_STREQ(piPlan->vpszGetAttribut("name"), "CLIENT");
    std::vector<std::string> tab;
    for (int i = 0;; ++i) {
      INoeudXML* pi = piPlan->vpiGetFils(i, INoeudXML::kELEMENT);
      if (pi == nullptr) break;
      std::string sElement = pi->vpszGetNom();
      if (const char* psz = pi->vpszGetAttribut("key")) sElement += std::string(" key=") + psz;
      tab.push_back(sElement);
      pi->vRelease();
    }
    EXPECT_EQ(tab, (std::vector<std::string>{"filter", "index-scan key=NOM"}));
    // The selection adds no plan of its own.
    EXPECT_FALSE(piPlan->vbSuivant(INoeudXML::kELEMENT, 0));
    piPlan->vRelease();
    piRacine->vRelease();
    clSelection._vTerminate();
  }
  pcl->vxSetFilter(nullptr);
  delete pcl;
  // The table's reference is given back last, once the access created on it is gone.
  pclTable->dwReleaseQBManager(0);
}

}  // namespace vj::test
