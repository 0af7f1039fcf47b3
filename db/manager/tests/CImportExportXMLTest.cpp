/*
 * Checks that client records pass between a table and XML text in both directions, and that bad
 * documents give the expected error numbers. nImporte writes a text to client.xml and imports it,
 * sExporte exports the table and returns the bytes of the file, and tabLu turns the active records
 * into short strings to compare. These helpers share the writer access m_pclEcrivain, so the
 * records and the current record carry over from one call to the next. An import adds to the table
 * unless told to replace it, which is why some tests empty the table in between.
 */
#include "db/manager/CImportExportXML.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "db/items/QBMiscValeurs.h"
#include "db/manager/tests/ImportClientTest.h"
#include "db/tables/tests/TableAccesLocaleTest.h"
#include "tests/support/JaugeComptee.h"
#include "tests/support/MachineCalculTest.h"
#include "tests/support/ShopComposanteXML.h"

namespace vj {
namespace {

// CLIENT {NAME text 10 (key), CITY text 10 (null allowed), NOTES text 4 x 2}.
class ImportExportXML : public test::TableAccesLocale {
 protected:
  // The record size is computed once the last item is in, because it depends on them, and Prepare
  // needs the finished description. NOTES is an array item: the XML names its elements NOTES_1 and
  // NOTES_2, while xGetValue counts them from 0.
  void SetUp() override {
    TableAccesLocale::SetUp();
    ASSERT_TRUE(m_clMachine.bLiee());
    auto* pcl = test::pclDescriptionClient(L"NAME");
    pcl->pclAddItem(new CItem(L"CITY", CItem::TYPE_TEXTE, 10));
    pcl->pclAddItem(new CItem(L"NOTES", CItem::TYPE_TEXTE, 4, 2));
    pcl->bSetNullSupported(true, nullptr);
    pcl->ReComputeRecordSize();
    pcl->dwAddRef();
    Prepare(pcl, L"client");
  }
  // Returns the user error number of a CXError, or 0 when the import ends normally. The importer
  // is new at each call, so lists, root and options do not carry over, while the imported records
  // do.
  unsigned nImporte(const std::string& s, const wchar_t* pszAttributs = L"*", const char* pszRacine = "",
                    const wchar_t* pszItems = L"NAME,CITY,NOTES", u32 nOptions = 0) {
    {
      // The inner block closes the stream before the import opens the file; otherwise the last
      // bytes could still be in the buffer.
      std::ofstream f(A("client.xml"), std::ios::binary);
      f << s;
    }
    CImportExportXML cl;
    cl.SetDataAccess(m_pclEcrivain);
    cl.xSetItemList(pszItems);
    cl.xSetAttributeList(pszAttributs);
    cl.SetImportRoot(pszRacine);
    cl.xSetXMLFile(L"CLIENT", W(L"client.xml").c_str());
    try {
      cl.xHImportXML(nOptions);
    } catch (CXError& e) {
      return e.nGetUserErrorCode();
    }
    return 0;
  }
  // The file is read in binary mode so that CR LF pairs stay as written, which the byte
  // comparisons need. A CXError is not caught here and fails the calling test.
  std::string sExporte(const wchar_t* pszItems) {
    CImportExportXML cl;
    cl.SetDataAccess(m_pclEcrivain);
    cl.xSetItemList(pszItems);
    cl.xSetXMLFile(L"CLIENT", W(L"export.xml").c_str());
    cl.xHExportXML();
    std::ifstream f(A("export.xml"), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  }
  // NAME, CITY ("~" for null), NOTES joined by "|".
  std::vector<std::string> tabLu() {
    std::vector<std::string> tab;
    // n counts active records, while i runs over record numbers, which have holes after a
    // deletion. With number 1 deleted and number 2 active, n is 1: reading 1 throws and is passed
    // over, then 2 is kept. The bound of 1000 ends the loop if the count is never reached.
    const i64 n = m_pclTable->xllHNbEnr(m_pclEcrivain, 1, 0);
    for (i64 i = 1; static_cast<i64>(tab.size()) < n && i < 1000; ++i) {
      try {
        m_pclEcrivain->xHLit(i, 1, 0, false);
      } catch (CXError&) {
        continue;
      }
      std::string s;
      for (const wchar_t* pszItem : {L"NAME", L"CITY"}) {
        CAny cl;
        m_pclEcrivain->xpclGetItemData(pszItem)->xGetValue(&cl, -1, 0);
        std::wstring w;
        s += cl.bEstNull() ? std::string("~") : (QBMISC_bValeurChaine(&cl, &w), std::string(w.begin(), w.end()));
        s += ',';
      }
      for (int k = 0; k < 2; ++k) {
        CAny cl;
        m_pclEcrivain->xpclGetItemData(L"NOTES")->xGetValue(&cl, k, 0);
        std::wstring w;
        QBMISC_bValeurChaine(&cl, &w);
        s += std::string(w.begin(), w.end()) + (k == 0 ? "|" : "");
      }
      tab.push_back(s);
    }
    return tab;
  }

  test::CMachineCalculTest m_clMachine;
  test::CShopComposanteXML m_clShop;
};

// Importing A twice gives two records, so equal keys are accepted and nothing is merged. The third
// import passes option 1 and leaves B alone in the table.
TEST_F(ImportExportXML, OptionBitZeroReplacesTheTableElseTheImportAdds) {
  const std::string sA = "<QB_DOCUMENT><CLIENT><NAME>A</NAME></CLIENT></QB_DOCUMENT>";
  ASSERT_EQ(nImporte(sA), 0u);
  ASSERT_EQ(nImporte(sA), 0u);
  EXPECT_EQ(tabLu().size(), 2u);
  ASSERT_EQ(nImporte("<QB_DOCUMENT><CLIENT><NAME>B</NAME></CLIENT></QB_DOCUMENT>", L"*", "", L"NAME,CITY,NOTES", 1), 0u);
  ASSERT_EQ(tabLu().size(), 1u);
  EXPECT_EQ(tabLu()[0].substr(0, 2), "B,");
}

// Null must stay distinct from empty text: the null attribute is read as "~" and written back,
// though as an opening and a closing tag instead of the short form. The stylesheet line ends with
// LF alone where the others end with CR LF, so a change that makes line ends uniform breaks this
// comparison.
TEST_F(ImportExportXML, ARecordWithANullCityExportsByteForByte) {
  ASSERT_EQ(nImporte("<QB_DOCUMENT><CLIENT><NAME>A&quot;&amp;B</NAME><CITY>Paris</CITY></CLIENT>"
                     "<CLIENT><NAME>C</NAME><CITY null=\"yes\"/></CLIENT></QB_DOCUMENT>"),
            0u);
  ASSERT_EQ(tabLu(), (std::vector<std::string>{"A\"&B,Paris,|", "C,~,|"}));
  EXPECT_EQ(sExporte(L"NAME,CITY"),
            "<?xml version=\"1.0\" encoding=\"windows-1252\" standalone=\"yes\"?>\r\n"
            "<?xml-stylesheet href=\"export.xsl\" type=\"text/xsl\"?>\n"
            "<QB_DOCUMENT>\r\n"
            "\t<CLIENT>\r\n"
            "\t\t<NAME>A&quot;&amp;B</NAME>\r\n"
            "\t\t<CITY>Paris</CITY>\r\n"
            "\t</CLIENT>\r\n"
            "\t<CLIENT>\r\n"
            "\t\t<NAME>C</NAME>\r\n"
            "\t\t<CITY null=\"yes\"></CITY>\r\n"
            "\t</CLIENT>\r\n"
            "</QB_DOCUMENT>\r\n");
}

TEST_F(ImportExportXML, TheExportsGaugeFollowsTheRecordsWritten) {
  class CJaugeSuivie final : public test::CJaugeComptee {
   public:
    // Keeps the positions in call order, repeats included, before passing them on to the counting
    // gauge.
    void Move(u32 n) override {
      m_tabValeurs.push_back(n);
      CJaugeComptee::Move(n);
    }
    std::vector<u32> m_tabValeurs;
  } clJauge;
  ASSERT_EQ(nImporte("<R><CLIENT><NAME>A</NAME></CLIENT><CLIENT><NAME>B</NAME></CLIENT>"
                     "<CLIENT><NAME>C</NAME></CLIENT><CLIENT><NAME>D</NAME></CLIENT></R>"),
            0u);
  // A deleted record is neither written nor counted.
  m_pclEcrivain->xHSupprime(4, 0);
  // The export is set up by hand because sExporte has no gauge to pass, and the gauge must be in
  // place before xHExportXML runs.
  CImportExportXML cl;
  cl.SetDataAccess(m_pclEcrivain);
  cl.xSetItemList(L"NAME");
  cl.xSetXMLFile(L"CLIENT", W(L"export.xml").c_str());
  cl.SetGauge(&clJauge);
  cl.xHExportXML();
  // Ten steps go to each record: four imported less one deleted gives 3 x 10 = 30. The gauge
  // starts at 0, advances after each record and is set to its maximum once more at the end, hence
  // the second 30.
  EXPECT_EQ(clJauge.nGetMax(), 30u);
  EXPECT_EQ(clJauge.m_tabValeurs, (std::vector<u32>{0, 10, 20, 30, 30}));
}

TEST_F(ImportExportXML, TheStylesheetIsBuiltBesideTheDocumentUnlessTheBuilderFails) {
  ASSERT_EQ(nImporte("<R><CLIENT><NAME>A</NAME></CLIENT></R>"), 0u);
  (void)sExporte(L"NAME,NOTES");
  std::ifstream f(A("export.xsl"), std::ios::binary);
  const std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // The stylesheet selects records by the full path from the document element, and array elements
  // by item then element name, so it has to follow the names the export writes.
  EXPECT_NE(s.find("select=\"QB_DOCUMENT/CLIENT\""), std::string::npos) << s;
  EXPECT_NE(s.find("<xsl:value-of select=\"NOTES/NOTES_2\"/>"), std::string::npos) << s;
  // When the builder fails the export still succeeds, but the document must not refer to a
  // stylesheet: the processing instruction is left out.
  m_clShop.bSansFeuilleStyle = true;
  EXPECT_EQ(sExporte(L"NAME").find("xml-stylesheet"), std::string::npos);
}

TEST_F(ImportExportXML, AnArrayItemExportsItsElementsAndReadsBack) {
  ASSERT_EQ(nImporte("<QB_DOCUMENT><CLIENT><NAME>A</NAME><CITY>x&lt;y</CITY>"
                     "<NOTES><NOTES_1>ab</NOTES_1><NOTES_2>cd</NOTES_2></NOTES></CLIENT></QB_DOCUMENT>"),
            0u);
  const std::string s = sExporte(L"NAME,CITY,NOTES");
  EXPECT_NE(s.find("\t\t<NOTES>\r\n\t\t\t<NOTES_1>ab</NOTES_1>\r\n\t\t\t<NOTES_2>cd</NOTES_2>\r\n\t\t</NOTES>\r\n"),
            std::string::npos)
      << s;
  // The table is emptied first because the import adds: without this the comparison would find the
  // record twice.
  m_pclEcrivain->vxHSupprimeTout(nullptr);
  ASSERT_EQ(nImporte(s), 0u) << s;
  EXPECT_EQ(tabLu(), (std::vector<std::string>{"A,x<y,ab|cd"}));
  CImportExportXML cl;
  cl.SetDataAccess(m_pclEcrivain);
  cl.xSetItemList(L"NAME,NOTES");
  std::string sRecord;
  // Writes the current record, which is the one tabLu has just read. There is no declaration or
  // document element around it, so its indentation is one tab less than in a full export.
  cl.xHEnregistrementVersXML(&sRecord, 127);
  EXPECT_EQ(sRecord,
            "<CLIENT>\r\n\t<NAME>A</NAME>\r\n\t<NOTES>\r\n\t\t<NOTES_1>ab</NOTES_1>\r\n\t\t<NOTES_2>cd</NOTES_2>\r\n"
            "\t</NOTES>\r\n</CLIENT>\r\n");
}

TEST_F(ImportExportXML, TheDeclarationNamesTheEncodingWritten) {
  // The argument may be a code page, as 65001 for UTF-8, or a character set number, as 204, 128
  // and 0 below.
  EXPECT_EQ(CImportExportXML::s_sDeclaration(65001),
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n");
  // The Cyrillic set is written in its Windows code page, and says so.
  EXPECT_NE(CImportExportXML::s_sDeclaration(204).find("encoding=\"windows-1251\""), std::string::npos);
  EXPECT_NE(CImportExportXML::s_sDeclaration(128).find("encoding=\"Shift_JIS\""), std::string::npos);
  EXPECT_NE(CImportExportXML::s_sDeclaration(0).find("encoding=\"windows-1252\""), std::string::npos);
}

TEST_F(ImportExportXML, TheRootPathIsEvaluatedFromTheTop) {
  const std::string s =
      "<A><B><CLIENT><NAME>X</NAME></CLIENT></B><CLIENT><NOM>Y</NOM><NAME>Z</NAME></CLIENT></A>";
  // The root path names the element whose children are the records: under A/B there is X alone,
  // and the CLIENT directly under A is left out. With an empty path the children of the document
  // element are taken, whatever its name.
  ASSERT_EQ(nImporte(s, L"*", "A/B"), 0u);
  EXPECT_EQ(tabLu(), (std::vector<std::string>{"X,,|"}));
  EXPECT_EQ(nImporte(s, L"*", "B"), 72402u);  // "/B" is not the top element
  // A path that cannot be parsed gives the same error as one that finds nothing.
  EXPECT_EQ(nImporte(s, L"*", "//B["), 72402u);
  // An unknown element is ignored; a record of unknown elements adds nothing.
  m_pclEcrivain->vxHSupprimeTout(nullptr);
  // In the first record NOM is skipped and NAME is kept; the second has no known element, so one
  // record is written, not two.
  ASSERT_EQ(nImporte("<R><CLIENT><NOM>Y</NOM><NAME>Z</NAME></CLIENT><CLIENT><NOM>W</NOM></CLIENT></R>"), 0u);
  EXPECT_EQ(tabLu(), (std::vector<std::string>{"Z,,|"}));
}

TEST_F(ImportExportXML, AttributeNamesMapToTheItemsOfTheSameRank) {
  // N feeds NAME and C feeds CITY by position. Once names are given, the element called NAME is no
  // longer read, and NOTES, which has no name of its rank, stays empty. The record element is T,
  // so its name is not compared with CLIENT.
  ASSERT_EQ(nImporte("<R><T><N>P</N><C>Q</C><NAME>no</NAME></T></R>", L"N,C"), 0u);
  EXPECT_EQ(tabLu(), (std::vector<std::string>{"P,Q,|"}));
  // Four names for three items: a name without an item is an error, while an item without a name
  // is accepted.
  EXPECT_EQ(nImporte("<R/>", L"A,B,C,D"), 72331u);
}

TEST_F(ImportExportXML, ADamagedDocumentOrAMissingComponentIsRefused) {
  EXPECT_EQ(nImporte("<R><T><NAME>A</NAME></T>"), 72401u);
  // The external entity is not expanded: NAME comes out empty and the record is still added.
  EXPECT_EQ(nImporte("<!DOCTYPE R [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><R><T><NAME>&e;</NAME></T></R>"), 0u);
  // One record after two imports: the unclosed document wrote nothing, although its T element was
  // complete.
  EXPECT_EQ(tabLu(), (std::vector<std::string>{",,|"}));
  // An absent component gives the number of a damaged document, even though this text is well
  // formed.
  m_clShop.bAbsente = true;
  EXPECT_EQ(nImporte("<R/>"), 72401u);
}

// CLIENT {NAME text 10 (key), CITY Unicode text of 10 characters}.
class ExportXMLUnicode : public test::TableAccesLocale {
 protected:
  void SetUp() override {
    TableAccesLocale::SetUp();
    ASSERT_TRUE(m_clMachine.bLiee());
    auto* pcl = test::pclDescriptionClient(L"NAME");
    // The length is in bytes: 20 bytes hold the 10 characters, at two bytes each.
    pcl->pclAddItem(new CItem(L"CITY", CItem::TYPE_UNICODE, 20));
    pcl->ReComputeRecordSize();
    pcl->dwAddRef();
    Prepare(pcl, L"client");
  }
  test::CMachineCalculTest m_clMachine;
  test::CShopComposanteXML m_clShop;
};

TEST_F(ExportXMLUnicode, AUnicodeItemDeclaresUTF8AndWritesIt) {
  {
    std::ofstream f(A("client.xml"), std::ios::binary);
    // The text is U+041C, a Cyrillic capital, followed by e acute. Windows-1252 has no place for
    // the first and windows-1251 none for the second, so a correct result needs Unicode all the
    // way. Without a declaration, XML is read as UTF-8.
    f << "<R><CLIENT><NAME>A</NAME><CITY>\xD0\x9C\xC3\xA9</CITY></CLIENT></R>";
  }
  CImportExportXML cl;
  cl.SetDataAccess(m_pclEcrivain);
  // No item list is set, and both items are still read and written.
  cl.xSetXMLFile(L"CLIENT", W(L"client.xml").c_str());
  cl.xHImportXML(0);
  CImportExportXML clExport;
  clExport.SetDataAccess(m_pclEcrivain);
  clExport.xSetXMLFile(L"CLIENT", W(L"export.xml").c_str());
  clExport.xHExportXML();
  std::ifstream f(A("export.xml"), std::ios::binary);
  const std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // rfind with position 0 can match at the start alone, so a result of 0 means that the file
  // begins with this text.
  EXPECT_EQ(s.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                    "<?xml-stylesheet href=\"export.xsl\" type=\"text/xsl\"?>\n<QB_DOCUMENT>\r\n",
                    0),
            0u)
      << s;
  EXPECT_NE(s.find("\t\t<CITY>\xD0\x9C\xC3\xA9</CITY>\r\n"), std::string::npos) << s;
}

}  // namespace
}  // namespace vj
