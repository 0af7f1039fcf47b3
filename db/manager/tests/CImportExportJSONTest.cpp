#include "db/manager/CImportExportJSON.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "db/manager/tests/ImportClientTest.h"
#include "db/tables/tests/TableAccesLocaleTest.h"
#include "tests/support/JaugeComptee.h"
#include "tests/support/MachineCalculTest.h"
#include "tests/support/ShopComposanteXML.h"

namespace vj {
namespace {

// CLIENT {NOM text 10 (key), QTE 4-byte integer, NOTES three 4-byte integers}.
class ImportJSON : public test::TableAccesLocale {
 protected:
  void SetUp() override {
    TableAccesLocale::SetUp();
    ASSERT_TRUE(m_clMachine.bLiee());
    auto* pcl = test::pclDescriptionClient(L"NOM");
    pcl->pclAddItem(new CItem(L"QTE", 4, 4));
    pcl->pclAddItem(new CItem(L"NOTES", 4, 4, 3));
    pcl->m_bNull = bNullSupporte();
    pcl->ReComputeRecordSize();
    pcl->dwAddRef();
    Prepare(pcl, L"client");
  }
  virtual bool bNullSupporte() const { return false; }
  unsigned nImporte(const std::string& s, const wchar_t* pszAttributs = L"*", u32 nOptions = 0) {
    {
      std::ofstream f(A("client.json"), std::ios::binary);
      f << s;
    }
    CImportExportJSON cl;
    cl.SetDataAccess(m_pclEcrivain);
    cl.xSetItemList(L"NOM,QTE,NOTES");
    cl.xSetAttributeList(pszAttributs);
    cl.xSetJSONFile(L"CLIENT", W(L"client.json").c_str());
    try {
      cl.xHImportJSON(nOptions);
    } catch (CXError& e) {
      return e.nGetUserErrorCode();
    }
    return 0;
  }
  struct STLu {
    std::string sNom;
    i32 nQte;
    std::vector<i32> tabNotes;
    bool operator==(const STLu& o) const { return sNom == o.sNom && nQte == o.nQte && tabNotes == o.tabNotes; }
  };
  std::vector<STLu> tabLu() {
    std::vector<STLu> tab;
    const i64 n = m_pclTable->xllHNbEnr(m_pclEcrivain, 1, 0);
    for (i64 i = 1; static_cast<i64>(tab.size()) < n && i < 1000; ++i) {
      try {
        m_pclEcrivain->xHLit(i, 1, 0, false);
      } catch (CXError&) {
        continue;
      }
      const auto* p = reinterpret_cast<const char*>((*m_pclEcrivain->vpclGetCurrentRecord())[0]);
      const auto& tabItems = m_pclDesc->tabGetItems();
      STLu st{};
      st.sNom.assign(p + tabItems[0]->m_nOffset, strnlen(p + tabItems[0]->m_nOffset, 10));
      std::memcpy(&st.nQte, p + tabItems[1]->m_nOffset, 4);
      st.tabNotes.resize(3);
      std::memcpy(st.tabNotes.data(), p + tabItems[2]->m_nOffset, 12);
      tab.push_back(st);
    }
    return tab;
  }

  test::CMachineCalculTest m_clMachine;
  test::CShopComposanteXML m_clShop;
};

TEST_F(ImportJSON, EachObjectOfTheFirstMemberIsARecord) {
  ASSERT_EQ(nImporte(R"({"CLIENT":[{"NOM":"A","QTE":3,"NOTES":[1,2,3]},)"
                     R"({"NOM":"B","NOTES":[4],"AUTRE":1,"QTE2":{"x":1}},)"
                     R"(17,{"nom":"C","QTE":[5,6,7]}]})"),
            0u);
  // B keeps A's QTE, an element that is no object adds nothing, a plain
  // item keeps the last value of an array, names compare without case.
  EXPECT_EQ(tabLu(), (std::vector<STLu>{{"A", 3, {1, 2, 3}}, {"B", 3, {4, 2, 3}}, {"C", 7, {4, 2, 3}}}));
  EXPECT_EQ(m_clShop.m_sDernierNom, L"ContenuJSON");
}

TEST_F(ImportJSON, TwoRecordsExportAsOneObjectHoldingAnArrayOfTwo) {
  ASSERT_EQ(nImporte(R"({"CLIENT":[{"NOM":"A","QTE":3,"NOTES":[1,2,3]},{"NOM":"B","QTE":4,"NOTES":[5,6,7]}]})"), 0u);
  CImportExportJSON cl;
  cl.SetDataAccess(m_pclEcrivain);
  cl.xSetItemList(L"NOM,QTE,NOTES");
  cl.xSetJSONFile(L"CLIENT", W(L"export.json").c_str());
  cl.xHExportJSON();
  std::ifstream f(A("export.json"), std::ios::binary);
  const std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // Read back through the component: one member, an array of two objects.
  m_pclEcrivain->vxHSupprimeTout(nullptr);
  ASSERT_EQ(nImporte(s), 0u) << s;
  EXPECT_EQ(tabLu(), (std::vector<STLu>{{"A", 3, {1, 2, 3}}, {"B", 4, {5, 6, 7}}})) << s;
  EXPECT_EQ(s.rfind("{\"CLIENT\":[{", 0), 0u) << s;
  EXPECT_NE(s.find("\"NOTES\":[1,2,3]"), std::string::npos) << s;
}

TEST_F(ImportJSON, TheExportsGaugeFollowsTheRecordsAndTheCurrentRecordIsTheTablesMember) {
  ASSERT_EQ(nImporte(R"({"CLIENT":[{"NOM":"A","QTE":3},{"NOM":"B","QTE":4},{"NOM":"C","QTE":5}]})"), 0u);
  CImportExportJSON cl;
  cl.SetDataAccess(m_pclEcrivain);
  cl.xSetItemList(L"NOM,QTE");
  cl.xSetJSONFile(L"CLIENT", W(L"export.json").c_str());
  test::CJaugeComptee clJauge;
  cl.SetGauge(&clJauge);
  cl.xHExportJSON();
  EXPECT_EQ(clJauge.nGetMax(), 30u);
  EXPECT_EQ(clJauge.m_tabMouvements, (std::vector<u32>{0, 10, 20, 30, 30}));
  m_pclEcrivain->xHLit(2, 1, 0, false);
  std::string sTexte;
  cl.xHEnregistrementVersJSON(&sTexte);
  EXPECT_EQ(sTexte, R"({"CLIENT":{"NOM":"B","QTE":4}})");
}

TEST_F(ImportJSON, AttributeNamesMapToTheItemsOfTheSameRank) {
  ASSERT_EQ(nImporte(R"({"T":[{"N":"X","Q":9,"NOM":"ignored"}]})", L"N,Q"), 0u);
  EXPECT_EQ(tabLu(), (std::vector<STLu>{{"X", 9, {0, 0, 0}}}));
  EXPECT_EQ(nImporte(R"({"T":[]})", L"A,B,C,D"), 72331u);
}

TEST_F(ImportJSON, DocumentsOfAnotherShapeAndAMissingComponentAreRefused) {
  EXPECT_EQ(nImporte(R"([{"NOM":"A"}])"), 74402u);
  EXPECT_EQ(nImporte(R"({"CLIENT":{"NOM":"A"}})"), 74402u);
  EXPECT_EQ(nImporte(R"({})"), 74402u);
  EXPECT_EQ(nImporte(R"({"CLIENT":[)"), 74402u);
  EXPECT_TRUE(tabLu().empty());
  m_clShop.bAbsente = true;
  EXPECT_EQ(nImporte(R"({"CLIENT":[]})"), 74401u);
}

TEST_F(ImportJSON, AUTF8MarkBeforeTheDocumentIsPassedOver) {
  struct {
    std::string s;
    unsigned nErreur;
    std::size_t nEnregistrements;
  } const tabCas[] = {
      {"\xEF\xBB\xBF{\"CLIENT\":[{\"NOM\":\"A\",\"QTE\":3}]}", 0, 1},
      {"{\"CLIENT\":[{\"NOM\":\"A\",\"QTE\":3}]}", 0, 1},
      {"\xEF\xBB\xBF", 74402, 0},
      {"\xEF\xBB\xBF[{\"NOM\":\"A\"}]", 74402, 0},
      {"\xEF\xBB{\"CLIENT\":[]}", 74402, 0},
  };
  for (const auto& st : tabCas) {
    m_pclEcrivain->vxHSupprimeTout(nullptr);
    EXPECT_EQ(nImporte(st.s), st.nErreur) << st.s;
    EXPECT_EQ(tabLu().size(), st.nEnregistrements) << st.s;
  }
}

TEST_F(ImportJSON, ANullGivesTheDefaultValueWhereTheTableHasNoNull) {
  ASSERT_EQ(nImporte(R"({"CLIENT":[{"NOM":"A","QTE":3,"NOTES":[1,2,3]},)"
                     R"({"NOM":"B","QTE":null,"NOTES":[null,5]},{"NOM":"C","NOTES":null}]})"),
            0u);
  EXPECT_EQ(tabLu(), (std::vector<STLu>{{"A", 3, {1, 2, 3}}, {"B", 0, {0, 5, 3}}, {"C", 0, {0, 0, 0}}}));
}

TEST_F(ImportJSON, OptionBitZeroReplacesTheTableElseTheImportAdds) {
  ASSERT_EQ(nImporte(R"({"CLIENT":[{"NOM":"A","QTE":1}]})"), 0u);
  ASSERT_EQ(nImporte(R"({"CLIENT":[{"NOM":"B","QTE":2}]})"), 0u);
  EXPECT_EQ(tabLu().size(), 2u);
  ASSERT_EQ(nImporte(R"({"CLIENT":[{"NOM":"C","QTE":3}]})", L"*", 1), 0u);
  EXPECT_EQ(tabLu(), (std::vector<STLu>{{"C", 3, {0, 0, 0}}}));
}

class ImportJSONNull : public ImportJSON {
 protected:
  bool bNullSupporte() const override { return true; }
};

TEST_F(ImportJSONNull, ANullGivesANullWhereTheItemTakesOne) {
  ASSERT_EQ(nImporte(R"({"CLIENT":[{"NOM":"A","QTE":3,"NOTES":[1,2,3]},{"NOM":"B","QTE":null,"NOTES":[null,5]}]})"),
            0u);
  ASSERT_EQ(tabLu().size(), 2u);
  const CItem* pclQte = m_pclDesc->tabGetItems()[1];
  m_pclEcrivain->xHLit(1, 1, 0, false);
  EXPECT_TRUE(m_pclEcrivain->vpclGetCurrentRecord()->vbItemValueDefined(pclQte));
  m_pclEcrivain->xHLit(2, 1, 0, false);
  EXPECT_FALSE(m_pclEcrivain->vpclGetCurrentRecord()->vbItemValueDefined(pclQte));
  // An array item takes no null: its element goes back to the default.
  EXPECT_EQ(tabLu()[1].tabNotes, (std::vector<i32>{0, 5, 3}));
}

}  // namespace
}  // namespace vj
