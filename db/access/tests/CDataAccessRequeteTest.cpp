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

  // A table named in turn against accesses of other aliases, each asked
  // twice (the second meets the answer the thread kept of the first): each
  // answer is the comparison's of that name with that access's alias,
  // whatever the access before it or its own alias before a change; names
  // about the room the answers are kept in (30 characters, 31, 40) and
  // ones written with an accent take the same answers.
  CTableDesc* pclAutre = pclDescClesTest(false, false);
  {
    const std::wstring s30(30, L'T');
    const std::wstring s31(31, L'T');
    const std::wstring s40(40, L'T');
    CDataAccess clA;
    CDataAccess clB;
    CDataAccess clC;
    clA.xAddItemDatasToDataAccess(pclAutre);
    clB.xAddItemDatasToDataAccess(pclAutre);
    clC.xAddItemDatasToDataAccess(pclAutre);
    clA.SetAliasNameInQuery(L"Clients");
    clB.SetAliasNameInQuery(L"C");
    clC.SetAliasNameInQuery(s30.c_str());
    const struct {
      CDataAccess* pcl;
      const wchar_t* pszTable;
      bool bTrouve;
    } tab[] = {
        {&clA, L"CLIENTS", true},  {&clB, L"CLIENTS", false}, {&clB, L"c", true},
        {&clA, L"c", false},       {&clA, L"clients", true},  {&clA, L"CLI\u00c9NTS", true},
        {&clB, L"CLI\u00c9NTS", false}, {&clC, s30.c_str(), true}, {&clC, s31.c_str(), false},
        {&clC, s40.c_str(), false}, {&clA, s30.c_str(), false}, {&clC, L"t", false},
        {&clB, L"C", true},        {&clC, s30.c_str(), true},
    };
    for (const auto& st : tab) {
      SCOPED_TRACE(testing::Message() << (st.pcl == &clA ? "A " : st.pcl == &clB ? "B " : "C ") << st.pszTable);
      for (int k = 0; k < 2; ++k)
        EXPECT_EQ(st.pcl->vpclQuery_GetItemData(st.pszTable, L"NOM", 1),
                  st.bTrouve ? st.pcl->pclGetItemData(L"NOM") : nullptr);
    }
    // Another alias for the access last asked: the same name answers by it.
    EXPECT_NE(clC.vpclQuery_GetItemData(s30.c_str(), L"NOM", 1), nullptr);
    clC.SetAliasNameInQuery(s31.c_str());
    EXPECT_EQ(clC.vpclQuery_GetItemData(s30.c_str(), L"NOM", 1), nullptr);
    EXPECT_NE(clC.vpclQuery_GetItemData(s31.c_str(), L"NOM", 1), nullptr);
    clC.SetAliasNameInQuery(s40.c_str());
    EXPECT_NE(clC.vpclQuery_GetItemData(s40.c_str(), L"NOM", 1), nullptr);
    EXPECT_EQ(clC.vpclQuery_GetItemData(s31.c_str(), L"NOM", 1), nullptr);
    clB.SetAliasNameInQuery(L"D");
    EXPECT_EQ(clB.vpclQuery_GetItemData(L"C", L"NOM", 1), nullptr);
    EXPECT_NE(clB.vpclQuery_GetItemData(L"d", L"NOM", 1), nullptr);
  }
  pclAutre->dwRelease();

  std::vector<CDataAccess::_stQUERYMODIFIEDITEM*> tab;
  tab.push_back(new CDataAccess::_stQUERYMODIFIEDITEM{new u8[4], new u8[8]});
  tab.push_back(new CDataAccess::_stQUERYMODIFIEDITEM{});
  CDataAccess::_xQuery_DeleteTabQueryModifedItem(&tab);
  EXPECT_TRUE(tab.empty());
}

}  // namespace vj::test
