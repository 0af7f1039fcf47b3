// A query's item values built from the SQL library's item descriptions,
// the look-ups by table alias and the identifying item value.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/files/tests/FichiersQBTest.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "tests/support/FakeEnumInfoRubrique.h"

namespace vj::test {

namespace {

// A query access that records the hooks it is asked for.
class CAccesRequeteHooks final : public CDataAccess {
 public:
  void _vxQuery_AddNormalItemData(CDataAccess* /*pclSource*/, IInfoRubrique* piInfo, const wchar_t* pszUnion) override {
    m_sAppels += L"normal " + std::wstring(piInfo->pszGetNomRubrique()) +
                 (pszUnion != nullptr ? L" " + std::wstring(pszUnion) : L"") + L";";
  }
  void _vxQuery_AddValuedItemData(CDataAccess* /*pclSource*/, IInfoRubrique* piInfo) override {
    m_sAppels += L"value " + std::wstring(piInfo->pszGetNomRubrique()) + L";";
  }
  void _vxAddItemData(CItemData* pcl) override { m_sAppels += L"add " + std::wstring(pcl->pszGetName()) + L";"; }
  void _vxQuery_InitCalculateItem() override { m_sAppels += L"calcul;"; }
  void _vxQuery_InitValuedRecord() override { m_sAppels += L"record;"; }
  std::wstring m_sAppels;
};

// A source of a given kind of access.
class CAccesSourceGenre final : public CDataAccess {
 public:
  explicit CAccesSourceGenre(int eGenre) : m_eGenre(eGenre) {}
  int eGetAccessType() const override { return m_eGenre; }

 private:
  int m_eGenre;
};

}  // namespace

TEST(DataAccessRequete, TheItemValuesComeFromTheDescriptionsByKind) {
  CTableDesc* pclDesc = pclDescClesTest(false, false);
  {
    CAccesSourceGenre clSource(1);
    clSource.xAddItemDatasToDataAccess(pclDesc);
    struct SCas {
      int eGenreSource;
      bool bTous;
      std::wstring sUnion;
      std::wstring sAttendu;
    };
    const std::vector<SCas> tabCas = {
        {1, true, L"", L"normal NOM;value TOTAL;calcul;record;"},
        {1, false, L"", L"normal CODE;calcul;record;"},
        // A union's branch: every item a plain one with the union's name.
        {12, true, L"U1", L"normal NOM U1;normal TOTAL U1;normal AUTRE U1;calcul;record;"},
    };
    for (const SCas& c : tabCas) {
      CAccesRequeteHooks cl;
      CAccesSourceGenre clGenre(c.eGenreSource);
      CFakeEnumInfoRubrique clEnum;
      clEnum.m_sUnion = c.sUnion;
      clEnum.m_tabTous = {
          {L"CLIENT", L"NOM", nullptr, 0}, {nullptr, L"TOTAL", nullptr, 1}, {L"CLIENT", L"AUTRE", nullptr, 7}};
      clEnum.m_tabPartiel = {{L"CLIENT", L"CODE", nullptr, 0}};
      cl._vxQuery_InitItemData(&clGenre, &clEnum, c.bTous);
      EXPECT_EQ(cl.m_sAppels, c.sAttendu);
    }
    // An item value already there is kept; a query left without item value
    // takes the source's identifying one.
    CAccesRequeteHooks cl;
    cl.xAddItemDatasToDataAccess(pclDesc);
    cl.SetAliasNameInQuery(L"C");
    CFakeEnumInfoRubrique clEnum;
    clEnum.m_tabTous = {{nullptr, L"NOM", nullptr, 0},
                        {L"C", L"CODE", nullptr, 0},
                        {L"X", L"ID", nullptr, 0},
                        {L"X", L"CODE", L"ALIAS", 0}};
    cl._vxQuery_InitItemData(&clSource, &clEnum, true);
    EXPECT_EQ(cl.m_sAppels, L"normal ID;calcul;record;");
    CAccesRequeteHooks clVide;
    CFakeEnumInfoRubrique clSans;
    clVide._vxQuery_InitItemData(&clSource, &clSans, true);
    EXPECT_EQ(clVide.m_sAppels, L"add ID;calcul;record;");
  }
  pclDesc->dwRelease();
}

TEST(DataAccessRequete, LookUpsByAliasAndTheIdentifyingItemValue) {
  CTableDesc* pclDesc = pclDescClesTest(false, false);
  {
    CDataAccess cl;
    EXPECT_EQ(cl.vpclQuery_GetOneItemData(), nullptr);
    cl.xAddItemDatasToDataAccess(pclDesc);
    cl.SetAliasNameInQuery(L"Clients");
    ASSERT_NE(cl.vpclQuery_GetOneItemData(), nullptr);
    EXPECT_STREQ(cl.vpclQuery_GetOneItemData()->pszGetName(), L"ID");
    EXPECT_EQ(cl.vpclQuery_GetItemData(nullptr, L"NOM", 1), cl.pclGetItemData(L"NOM"));
    EXPECT_EQ(cl.vpclQuery_GetItemData(L"CLIÉNTS", L"NOM", 1), cl.pclGetItemData(L"NOM"));
    EXPECT_EQ(cl.vpclQuery_GetItemData(L"AUTRE", L"NOM", 1), nullptr);
  }
  pclDesc->dwRelease();
  // Without an automatic identifier: the first key that is not composed.
  CTableDesc* pclCles = pclDescriptionTest();
  pclCles->dwAddRef();
  {
    CDataAccess clCles;
    clCles.xAddItemDatasToDataAccess(pclCles);
    EXPECT_STREQ(clCles.vpclQuery_GetOneItemData()->pszGetName(), L"NOM");
  }
  pclCles->dwRelease();

  std::vector<CDataAccess::_stQUERYMODIFIEDITEM*> tab;
  tab.push_back(new CDataAccess::_stQUERYMODIFIEDITEM{new u8[4], new u8[8]});
  tab.push_back(new CDataAccess::_stQUERYMODIFIEDITEM{});
  CDataAccess::_xQuery_DeleteTabQueryModifedItem(&tab);
  EXPECT_TRUE(tab.empty());
}

}  // namespace vj::test
