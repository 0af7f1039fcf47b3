// The XML and JSON exports read back: a table holding an item of each type
// exports, imports again into the emptied table as the same values, and that
// exports again to the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <iterator>
#include <string>
#include <vector>

#include "db/manager/CImportExportJSON.h"
#include "db/manager/CImportExportXML.h"
#include "db/manager/tests/ImportClientTest.h"
#include "db/tables/tests/TableAccesLocaleTest.h"
#include "tests/support/JaugeComptee.h"
#include "tests/support/MachineCalculTest.h"
#include "tests/support/ShopComposanteXML.h"
#include "util/any/CAny.h"

namespace vj {
namespace {

struct STType {
  const wchar_t* pszNom;
  u16 nStockage, nTaille;
  u8 nDimension;
};
const STType kTYPES[] = {
    {L"I1", 3, 1, 1}, {L"I2", 2, 2, 1}, {L"I4", 4, 4, 1}, {L"I8", 5, 8, 1}, {L"N4", 8, 4, 1},
    {L"N8", 9, 8, 1}, {L"R4", 6, 4, 1}, {L"R8", 7, 8, 1}, {L"M", 14, 10, 1}, {L"D", 10, 8, 1},
    {L"H", 11, 9, 1}, {L"DH", 15, 8, 1}, {L"DU", 16, 8, 1}, {L"B", 19, 1, 1}, {L"C", 18, 1, 1},
    {L"MT", CItem::TYPE_MEMO_TEXTE, 8, 1}, {L"U", CItem::TYPE_UNICODE, 24, 1},
    {L"MU", CItem::TYPE_MEMO_UNICODE, 8, 1}, {L"T", CItem::TYPE_TEXTE, 4, 3},
};

class AllerRetour : public test::TableAccesLocale {
 protected:
  void SetUp() override {
    TableAccesLocale::SetUp();
    ASSERT_TRUE(m_clMachine.bLiee());
    auto* pcl = test::pclDescriptionClient(L"NAME");
    for (const STType& st : kTYPES) pcl->pclAddItem(new CItem(st.pszNom, st.nStockage, st.nTaille, st.nDimension));
    pcl->ReComputeRecordSize();
    pcl->dwAddRef();
    Prepare(pcl, L"client");
  }
  void Pose(const wchar_t* pszItem, const std::wstring& s, int nIndice = -1) {
    CAny cl;
    const CXYString<wchar_t> clTexte(s.c_str(), static_cast<int>(s.size()));
    cl.__SetType(16);
    cl.pclGetKind()->SetValue(&clTexte);
    cl.SetFlags(0);
    m_pclEcrivain->xpclGetItemData(pszItem)->xSetValue(&cl, nIndice, 0);
  }
  std::vector<std::wstring> tabLu() {
    std::vector<std::wstring> tab;
    const i64 n = m_pclTable->xllHNbEnr(m_pclEcrivain, 1, 0);
    for (i64 i = 1; static_cast<i64>(tab.size()) < n && i < 1000; ++i) {
      try {
        m_pclEcrivain->xHLit(i, 1, 0, false);
      } catch (CXError&) {
        continue;
      }
      std::wstring s;
      auto Lit = [&](const wchar_t* pszItem, int nIndice) {
        CAny cl;
        m_pclEcrivain->xpclGetItemData(pszItem)->xGetValue(&cl, nIndice, 0);
        CXYString<wchar_t> w;
        nGetString(&w, cl, nullptr, 0);
        s += std::wstring(w.pszGet() != nullptr ? w.pszGet() : L"", static_cast<std::size_t>(w.nGetLongueur())) + L";";
      };
      Lit(L"NAME", -1);
      for (const STType& st : kTYPES) {
        if (st.nDimension == 1) Lit(st.pszNom, -1);
        for (int k = 0; st.nDimension > 1 && k < st.nDimension; ++k) Lit(st.pszNom, k);
      }
      tab.push_back(s);
    }
    return tab;
  }
  std::string sLit(const char* psz) {
    std::ifstream f(A(psz), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  }
  test::CMachineCalculTest m_clMachine;
  test::CShopComposanteXML m_clShop;
};

// Three records: every type with a value (texts holding what XML escapes,
// memos with line ends, a Unicode text), one with most items left at their
// defaults, one whose reals are not finite (what JSON numbers cannot hold).
TEST_F(AllerRetour, EveryItemTypeExportsAndReadsBackToTheSameValuesAndBytes) {
  Pose(L"NAME", L"A<&>'\"b");
  for (const auto& [psz, s] : std::vector<std::pair<const wchar_t*, std::wstring>>{
           {L"I1", L"7"}, {L"I2", L"-5"}, {L"I4", L"-70000"}, {L"I8", L"-9000000000"}, {L"N4", L"123"},
           {L"N8", L"456"}, {L"R4", L"0.5"}, {L"R8", L"-1234.5678"}, {L"M", L"12.34"}, {L"D", L"20261231"},
           {L"H", L"235959990"}, {L"DH", L"20261231235959990"}, {L"B", L"1"}, {L"C", L"z"},
           {L"MT", L"ligne 1\r\nligne 2\ttab"}, {L"U", L"\u0436\u00e9\u4e2d"}, {L"MU", L"m\u0436\r\nn"}}) {
    Pose(psz, s);
  }
  Pose(L"T", L"a", 0);
  Pose(L"T", L"<b>", 1);
  Pose(L"T", L"c", 2);
  CAny clDuree;
  clDuree.__SetType(8);
  *static_cast<i64*>(clDuree.pGetValeur()) = 1234;
  m_pclEcrivain->xpclGetItemData(L"DU")->xSetValue(&clDuree, -1, 0);
  m_pclEcrivain->xHAjoute(0);
  m_pclEcrivain->vxHRAZ(L"*", 0, nullptr);
  Pose(L"NAME", L"Z");
  Pose(L"DH", L"20270102030405006");
  m_pclEcrivain->xHAjoute(0);
  Pose(L"NAME", L"INF");
  Pose(L"R8", L"1e400");
  Pose(L"R4", L"-1e400");
  m_pclEcrivain->xHAjoute(0);
  std::vector<std::wstring> tabAvant = tabLu();
  std::sort(tabAvant.begin(), tabAvant.end());
  ASSERT_EQ(tabAvant.size(), 3u);
  EXPECT_NE(tabAvant[1].find(L";inf;inf;"), std::wstring::npos) << tabAvant[1];
  for (const bool bXML : {true, false}) {
    const char* pszFichier = bXML ? "export.xml" : "export.json";
    const std::wstring sFichier = W(bXML ? L"export.xml" : L"export.json");
    auto Exporte = [&] {
      if (bXML) {
        CImportExportXML cl;
        cl.SetDataAccess(m_pclEcrivain);
        cl.xSetXMLFile(L"CLIENT", sFichier.c_str());
        cl.xHExportXML();
      } else {
        CImportExportJSON cl;
        cl.SetDataAccess(m_pclEcrivain);
        cl.xSetJSONFile(L"CLIENT", sFichier.c_str());
        cl.xHExportJSON();
      }
      return sLit(pszFichier);
    };
    const std::string s = Exporte();
    m_pclEcrivain->vxHSupprimeTout(nullptr);
    try {
      if (bXML) {
        CImportExportXML cl;
        cl.SetDataAccess(m_pclEcrivain);
        cl.xSetXMLFile(L"CLIENT", sFichier.c_str());
        cl.xHImportXML(0);
      } else {
        CImportExportJSON cl;
        cl.SetDataAccess(m_pclEcrivain);
        cl.xSetJSONFile(L"CLIENT", sFichier.c_str());
        cl.xHImportJSON(0);
      }
    } catch (CXError& e) {
      ADD_FAILURE() << bXML << " " << e.nGetUserErrorCode() << " " << s;
    }
    std::vector<std::wstring> tabApres = tabLu();
    std::sort(tabApres.begin(), tabApres.end());
    EXPECT_EQ(tabApres, tabAvant) << bXML;
    EXPECT_EQ(Exporte(), s) << bXML;
  }
}

// The current record as JSON text keeps every member too.
TEST_F(AllerRetour, ARecordWithARealNotFiniteIsWholeJSONText) {
  Pose(L"NAME", L"INF");
  Pose(L"R8", L"1e400");
  m_pclEcrivain->xHAjoute(0);
  CImportExportJSON cl;
  cl.SetDataAccess(m_pclEcrivain);
  cl.xSetItemList(L"NAME,R8,I4");
  std::string s;
  cl.xHEnregistrementVersJSON(&s);
  EXPECT_EQ(s, "{\"CLIENT\":{\"NAME\":\"INF\",\"R8\":\"inf\",\"I4\":0}}");
}

// A gauge whose move past the start fails as no engine error does.
class CJaugeQuiEchoue : public test::CJaugeComptee {
 public:
  void Move(u32 n) override {
    if (n > 0) throw std::runtime_error("jauge");
  }
};

// An export that fails, whatever the failure, leaves no partial file.
TEST_F(AllerRetour, AnExportThatFailsLeavesNoFile) {
  for (const wchar_t* psz : {L"A", L"B", L"C"}) {
    Pose(L"NAME", psz);
    m_pclEcrivain->xHAjoute(0);
  }
  for (const bool bXML : {true, false}) {
    const char* pszFichier = bXML ? "echec.xml" : "echec.json";
    CJaugeQuiEchoue clJauge;
    bool bEchec = false;
    try {
      if (bXML) {
        CImportExportXML cl;
        cl.SetDataAccess(m_pclEcrivain);
        cl.SetGauge(&clJauge);
        cl.xSetXMLFile(L"CLIENT", W(L"echec.xml").c_str());
        cl.xHExportXML();
      } else {
        CImportExportJSON cl;
        cl.SetDataAccess(m_pclEcrivain);
        cl.SetGauge(&clJauge);
        cl.xSetJSONFile(L"CLIENT", W(L"echec.json").c_str());
        cl.xHExportJSON();
      }
    } catch (const std::runtime_error&) {
      bEchec = true;
    }
    EXPECT_TRUE(bEchec) << bXML;
    EXPECT_FALSE(std::ifstream(A(pszFichier)).good()) << bXML;
  }
}

}  // namespace
}  // namespace vj
