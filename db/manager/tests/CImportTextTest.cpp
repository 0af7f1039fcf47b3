/*
 * Checks how delimited text becomes table records: cutting the separator text, recognising the
 * encoding, reading columns by item type, and the error number or option that applies when a line
 * is malformed. The first tests call the parser's steps directly, without a table. The others
 * write bytes to import.txt, run the import through nImporte and compare the records that tabLu
 * reads straight from the record buffer. Imports add to the table, so loops over cases empty it at
 * the start of each round. A last fixture covers a binary memo, an item that can take several
 * columns.
 */
#include "db/manager/CImportText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "db/module/CXErrorModule7.h"
#include "db/manager/tests/ImportClientTest.h"
#include "db/tables/tests/TableAccesLocaleTest.h"
#include "tests/support/JaugeComptee.h"
#include "tests/support/MachineCalculTest.h"

namespace vj {
namespace {

// CLIENT {NOM text 10 (key), VILLE text 12, QTE 4-byte integer, PRIX 8-byte real}.
CTableDesc* pclDescImport() {
  // The order of the items is relied on later: tabLu finds NOM, VILLE, QTE and PRIX at indexes 0
  // to 3. A new item goes at the end, before the record size is computed.
  auto* pcl = test::pclDescriptionClient(L"NOM");
  pcl->pclAddItem(new CItem(L"VILLE", CItem::TYPE_TEXTE, 12));
  pcl->pclAddItem(new CItem(L"QTE", 4, 4));
  pcl->pclAddItem(new CItem(L"PRIX", 7, 8));
  pcl->ReComputeRecordSize();
  return pcl;
}

struct STClient {
  std::string sNom, sVille;
  i32 nQte;
  double dPrix;
  // Reals are compared exactly. This works because the values used, such as 3.5 and 0.25, have an
  // exact binary form; a value like 0.1 would depend on how the text is converted.
  bool operator==(const STClient& o) const {
    return sNom == o.sNom && sVille == o.sVille && nQte == o.nQte && dPrix == o.dPrix;
  }
};

// GoogleTest calls this to show a record when a comparison fails. It is found through the type's
// namespace, so it must stay in the same one as STClient.
void PrintTo(const STClient& st, std::ostream* os) {
  *os << "{" << st.sNom << "," << st.sVille << "," << st.nQte << "," << st.dPrix << "}";
}

class ImportTexte : public test::TableAccesLocale {
 protected:
  void SetUp() override {
    TableAccesLocale::SetUp();
    ASSERT_TRUE(m_clMachine.bLiee());
    CTableDesc* pcl = pclDescImport();
    pcl->dwAddRef();
    Prepare(pcl, L"client");
  }
  // The stream closes when the method returns, so the bytes are on disk before the import opens
  // the file. Binary mode keeps the line ends exactly as the case gives them.
  void EcritTexte(const std::string& s) {
    std::ofstream f(A("import.txt"), std::ios::binary);
    f << s;
  }
  // Imports the bytes given; the error number, 0 for none.
  unsigned nImporte(const std::string& s, const wchar_t* pszSeparateurs = nullptr, u32 nOptions = 0,
                    const wchar_t* pszListe = L"NOM,VILLE,QTE,PRIX") {
    // A null separator text leaves the defaults in force: comma, double quote, CR LF and decimal
    // point. The options are set before xImport, which reads the file in one go.
    EcritTexte(s);
    CImportText cl(W(L"import.txt").c_str(), m_pclEcrivain, pszListe, pszSeparateurs);
    cl.SetOptions(nOptions);
    try {
      cl.xImport();
    } catch (CXError& e) {
      return e.nGetUserErrorCode();
    }
    return 0;
  }
  std::vector<STClient> tabLu() {
    std::vector<STClient> tab;
    // The active records in the order of their numbers (those that a
    // deletion of every record left are passed over).
    const i64 n = m_pclTable->xllHNbEnr(m_pclEcrivain, 1, 0);
    // Deleted numbers throw and are passed over, so i can go well beyond n: after several rounds
    // of deletion the first active record may have a high number. The bound of 10000 ends the loop
    // if the count is not reached.
    for (i64 i = 1; static_cast<i64>(tab.size()) < n && i < 10000; ++i) {
      try {
        m_pclEcrivain->xHLit(i, 1, 0, false);
      } catch (CXError&) {
        continue;
      }
      const CRecord* pcl = m_pclEcrivain->vpclGetCurrentRecord();
      STClient st{};
      const auto* p = reinterpret_cast<const char*>((*pcl)[0]);
      const auto& tabItems = m_pclDesc->tabGetItems();
      // strnlen stops at the item's length, so the read stays within the item even if no
      // terminator is found.
      st.sNom.assign(p + tabItems[0]->m_nOffset, strnlen(p + tabItems[0]->m_nOffset, 10));
      st.sVille.assign(p + tabItems[1]->m_nOffset, strnlen(p + tabItems[1]->m_nOffset, 12));
      // The numbers are copied bytewise because an item's offset in the record need not be aligned
      // for its type.
      std::memcpy(&st.nQte, p + tabItems[2]->m_nOffset, 4);
      std::memcpy(&st.dPrix, p + tabItems[3]->m_nOffset, 8);
      tab.push_back(st);
    }
    return tab;
  }

  test::CMachineCalculTest m_clMachine;
};

// E acute is the single byte E9 in the table, whatever the encoding of the file it came from.
const std::vector<STClient> kCLIENTS = {{"DUPONT", "Nantes", 3, 3.5}, {"Caf\xE9", "Brest", 12, 0.25}};

// Builds little-endian UTF-16 with its mark, low byte first: U+00E9 becomes E9 00. One unit is
// written per character, so the text must stay at or below U+FFFF.
std::string sUTF16(const std::u32string& s) {
  std::string r = "\xFF\xFE";
  for (char32_t c : s) {
    r.push_back(static_cast<char>(c & 0xFF));
    r.push_back(static_cast<char>(c >> 8));
  }
  return r;
}

TEST(ImportTexteSeparateurs, SeparatorTextIsCutAtTheCharacter127) {
  CImportText cl;
  // Three 127 in a row give an empty quote part, read as no quote (0). The LF after them is the
  // line separator, not the decimal one, which keeps its default.
  const wchar_t sz[] = {L';', 127, 127, 127, L'\n', 0};
  cl.xSetSeparator(sz);
  EXPECT_EQ(cl.sGetSeparateurChamp(), L";");
  EXPECT_EQ(cl.cGetGuillemet(), 0);
  EXPECT_EQ(cl.sGetSeparateurLigne(), L"\n");
  EXPECT_EQ(cl.cGetDecimal(), L'.');
  // The 127 in front is passed over, so the field separator is the tab. The quote is a single
  // character: the x that follows it is dropped.
  const wchar_t szTout[] = {127, L'\t', 127, L'\'', L'x', 127, L'|', 127, L';', 0};
  cl.xSetSeparator(szTout);
  EXPECT_EQ(cl.sGetSeparateurChamp(), L"\t");
  EXPECT_EQ(cl.cGetGuillemet(), L'\'');
  EXPECT_EQ(cl.sGetSeparateurLigne(), L"|");
  EXPECT_EQ(cl.cGetDecimal(), L';');
  // The defaults come back at every parse; a cut text keeps the rest.
  const wchar_t szCourt[] = {L'#', 0};
  cl.xSetSeparator(szCourt);
  EXPECT_EQ(cl.sGetSeparateurChamp(), L"#");
  EXPECT_EQ(cl.cGetGuillemet(), L'"');
  EXPECT_EQ(cl.sGetSeparateurLigne(), L"\r\n");
}

TEST(ImportTexteSeparateurs, SeparatorsThatMeetAreRefused) {
  // In order: field equal to line, field equal to quote, quote equal to line. The last pair is
  // accepted once quotes are switched off, since the quote then plays no part. The parse itself
  // accepts these texts; the refusal comes from the check, which needs both separators and options
  // set.
  struct {
    std::vector<wchar_t> tab;
    u32 nOptions;
    unsigned nErreur;
  } const tabCas[] = {
      {{L'\r', L'\n', 127, L'"', 127, L'\r', L'\n', 0}, 0, 70707},
      {{L',', 127, L',', 0}, 0, 70708},
      {{L';', 127, L'|', 127, L'|', 0}, 0, 70709},
      {{L';', 127, L'|', 127, L'|', 0}, CImportText::kOPT_SANS_GUILLEMETS, 0},
  };
  for (const auto& st : tabCas) {
    CImportText cl;
    cl.xSetSeparator(st.tab.data());
    cl.SetOptions(st.nOptions);
    unsigned n = 0;
    try {
      cl.__xCheckSeparator();
    } catch (CXError& e) {
      n = e.nGetUserErrorCode();
    }
    EXPECT_EQ(n, st.nErreur);
  }
}

TEST(ImportTexteSeparateurs, EncodingFromTheFirstBytes) {
  // Encoding 0 is single-byte text, 1 UTF-8, 2 UTF-16 and 3 UTF-32; nSaut is the length of the
  // mark to skip. FF FE 00 00 also begins with the UTF-16 mark, so the longer mark has to be tried
  // first. Those rows give their length because a string built from a plain literal stops at the
  // first NUL. Without a mark, C3 A9 is valid UTF-8, while a lone E9 is not and gives 0.
  struct {
    std::string s;
    int nEncodage, nSaut;
  } const tabCas[] = {
      {"\xFF\xFE" "a\0", 2, 2},  {"\xFE\xFF\0a", 2, 2},       {std::string("\xFF\xFE\0\0", 4), 3, 4},
      {std::string("\0\0\xFE\xFF", 4), 3, 4}, {"\xEF\xBB\xBF" "abc", 1, 3}, {"caf\xC3\xA9", 1, 0},
      {"caf\xE9", 0, 0},
  };
  for (const auto& st : tabCas) {
    // Starts at -1 so that a skip of 0 has to be written by the call.
    int nSaut = -1;
    EXPECT_EQ(CImportText::s_nAnalyseTypeFichier(reinterpret_cast<const u8*>(st.s.data()), st.s.size(), &nSaut),
              st.nEncodage)
        << st.s;
    EXPECT_EQ(nSaut, st.nSaut) << st.s;
  }
}

TEST_F(ImportTexte, TheSameRecordsFromUTF16AndUTF8WithOrWithoutMark) {
  const std::string sUTF8 = "\"DUPONT\",\"Nantes\",3,3.5\r\n\"Caf\xC3\xA9\",\"Brest\",12,0.25\r\n";
  const std::string tabTextes[] = {sUTF16(U"\"DUPONT\",\"Nantes\",3,3.5\r\n\"Caf\u00E9\",\"Brest\",12,0.25\r\n"),
                                   sUTF8, "\xEF\xBB\xBF" + sUTF8};
  for (const std::string& s : tabTextes) {
    // Without this the second text would add to the records of the first and the comparison would
    // find four.
    m_pclEcrivain->vxHSupprimeTout(nullptr);
    ASSERT_EQ(nImporte(s), 0u);
    EXPECT_EQ(tabLu(), kCLIENTS);
  }
}

TEST_F(ImportTexte, ARealReadsItsDecimalSeparatorAndCommas) {
  // The field separator is a tab, which leaves the comma free inside a number: 3,5 and 3;5 both
  // give 3.5, although the declared decimal separator is the semicolon.
  const wchar_t szSep[] = {L'\t', 127, L'"', 127, L'\r', L'\n', 127, L';', 0};
  ASSERT_EQ(nImporte("\"A\"\t\"V\"\t1\t3,5\r\n\"B\"\t\"W\"\t2\t3;5\r\n", szSep), 0u);
  const std::vector<STClient> tab = tabLu();
  ASSERT_EQ(tab.size(), 2u);
  EXPECT_EQ(tab[0].dPrix, 3.5);
  EXPECT_EQ(tab[1].dPrix, 3.5);
}

TEST_F(ImportTexte, ColumnErrorsAndWhatTheOptionsMakeOfThem) {
  // Without options the first bad line stops the import: 70702 for an empty text column, 70701 for
  // characters after the closing quote, 70704 for a text without its opening quote, 70706 for a
  // quote never closed, 70705 for too few columns. Ignoring lines drops the bad one of three and
  // keeps two. Switching quotes off does not excuse missing columns: "a,b" still gives 70705. In
  // the last row the heading has no quotes and would fail if it were not skipped, and the final
  // line needs no line end.
  struct {
    std::string s;
    u32 nOptions;
    unsigned nErreur;
    std::size_t nEnregistrements;
  } const tabCas[] = {
      {"\"a\",,\"b\",1,2\r\n", 0, 70702, 0},
      {"\"a\"x,\"b\",1,2\r\n", 0, 70701, 0},
      {"x\"a\",\"b\",1,2\r\n", 0, 70704, 0},
      {"\"a\",b,1,2\r\n", 0, 70704, 0},
      {"\"a\r\n", 0, 70706, 0},
      {"\"a\",\"b\",1\r\n", 0, 70705, 0},
      {"\"ok\",\"b\",1,2\r\n\"a\",,\"b\",1,2\r\n\"ok2\",\"c\",3,4\r\n", CImportText::kOPT_IGNORE_LIGNES, 0, 2},
      {"\"a\",,1,2\r\n", CImportText::kOPT_MANQUANTES, 0, 1},
      {"\"a\"\r\n", CImportText::kOPT_MANQUANTES, 0, 1},
      {"a,b,1,2\r\n", CImportText::kOPT_SANS_GUILLEMETS, 0, 1},
      {"a,b\r\n", CImportText::kOPT_SANS_GUILLEMETS, 70705, 0},
      {"NOM,VILLE,QTE,PRIX\r\n\"a\",\"b\",1,2", CImportText::kOPT_SAUTE_PREMIERE, 0, 1},
  };
  for (const auto& st : tabCas) {
    m_pclEcrivain->vxHSupprimeTout(nullptr);
    EXPECT_EQ(nImporte(st.s, nullptr, st.nOptions), st.nErreur) << st.s;
    EXPECT_EQ(tabLu().size(), st.nEnregistrements) << st.s;
  }
  // With missing columns allowed, an empty quoted column is an empty text.
  m_pclEcrivain->vxHSupprimeTout(nullptr);
  // The empty column still holds its place: 7 goes to QTE, not to VILLE.
  ASSERT_EQ(nImporte("\"a\",,7,2\r\n", nullptr, CImportText::kOPT_MANQUANTES), 0u);
  EXPECT_EQ(tabLu(), (std::vector<STClient>{{"a", "", 7, 2.0}}));
}

TEST_F(ImportTexte, OemTextMakesStringColumnsWindowsTextAndLetsTheirQuotesBeFollowed) {
  // 0x82 is e acute in the OEM page, a low quote in Windows-1252.
  const std::string s = "\"Caf\x82\"x,\"Br\x82st\" y,3,3.5\r\n";
  // The first line fails on the x after the quote, so nothing is written and the next import
  // starts from an empty table.
  EXPECT_EQ(nImporte(s), 70701u);
  ASSERT_EQ(nImporte(s, nullptr, CImportText::kOPT_OEM), 0u);
  EXPECT_EQ(tabLu(), (std::vector<STClient>{{"Caf\xE9", "Br\xE9st", 3, 3.5}}));
  m_pclEcrivain->vxHSupprimeTout(nullptr);
  // Without the OEM option the byte 82 is stored unchanged.
  ASSERT_EQ(nImporte("\"Caf\x82\",\"B\",3,3.5\r\n"), 0u);
  EXPECT_EQ(tabLu(), (std::vector<STClient>{{"Caf\x82", "B", 3, 3.5}}));
}

TEST_F(ImportTexte, TheGaugeRunsFromZeroToThirty) {
  EcritTexte("\"A\",\"V\",1,2\r\n\"B\",\"W\",3,4\r\n");
  test::CJaugeComptee clJauge;
  CImportText cl(W(L"import.txt").c_str(), m_pclEcrivain, L"NOM,VILLE,QTE,PRIX", nullptr);
  cl.SetGauge(&clJauge);
  cl.xImport();
  // Two lines give a maximum of 30, so unlike the XML export the gauge does not count ten per
  // record.
  EXPECT_EQ(clJauge.nGetMax(), 30u);
  EXPECT_EQ(clJauge.dGetCurrentValue(), 30.0);
}

TEST_F(ImportTexte, LineEndsLastLinesEmptyColumnsAndLongValues) {
  const wchar_t szCR[] = {L',', 127, L'"', 127, L'\r', 0};
  const wchar_t szLF[] = {L',', 127, L'"', 127, L'\n', 0};
  // Each case gives the records expected even when an error is: lines read before the faulty one
  // stay. In the long value, 16 letters go into an item of 10 and 9 are kept, ABCDEFGHI. In the
  // last case the empty second line stops the import, so "c" is never reached.
  struct {
    std::string s;
    const wchar_t* pszSeparateurs;
    unsigned nErreur;
    std::vector<STClient> tab;
  } const tabCas[] = {
      {"\"DUPONT\",\"Nantes\",3,3.5\r\"Caf\xE9\",\"Brest\",12,0.25\r", szCR, 0, kCLIENTS},
      {"\"DUPONT\",\"Nantes\",3,3.5\n\"Caf\xE9\",\"Brest\",12,0.25", szLF, 0, kCLIENTS},
      {"\"DUPONT\",\"Nantes\",3,3.5\r\n\"Caf\xE9\",\"Brest\",12,0.25", nullptr, 0, kCLIENTS},
      // A CR LF file read with LF lines: the CR ends the last column, which
      // is a real's text.
      {"\"DUPONT\",\"Nantes\",3,3.5\r\n", szLF, 0, {kCLIENTS[0]}},
      // Empty numerical columns are zeros; a quote is never doubled inside a
      // value: what follows the second one fails the line.
      {"\"a\",\"b\",,\r\n", nullptr, 0, {{"a", "b", 0, 0.0}}},
      {"\"a\"\"b\",\"c\",1,2\r\n", nullptr, 70701, {}},
      // A value longer than its item is cut to it.
      {"\"ABCDEFGHIJKLMNOP\",\"b\",1,2\r\n", nullptr, 0, {{"ABCDEFGHI", "b", 1, 2.0}}},
      // An empty line in the middle is a line of one empty column: the next
  // item finds none.
      {"\"a\",\"b\",1,2\r\n\r\n\"c\",\"d\",3,4\r\n", nullptr, 70705, {{"a", "b", 1, 2.0}}},
  };
  for (const auto& st : tabCas) {
    m_pclEcrivain->vxHSupprimeTout(nullptr);
    EXPECT_EQ(nImporte(st.s, st.pszSeparateurs), st.nErreur) << st.s;
    EXPECT_EQ(tabLu(), st.tab) << st.s;
  }
}

// A separator that the file's encoding cannot hold is searched as U+FFFD:
// never an empty one that would give empty lines without end.
TEST_F(ImportTexte, ASeparatorTheEncodingCannotHoldNeverEndsTheFile) {
  // In the first and third cases U+FFFD does not occur in the text, so the whole file is one line
  // and its CR LF pairs count for nothing. In the second, EF BF BD is U+FFFD in UTF-8 and cuts the
  // text in two. The bytes C3 A9 let the unmarked files be taken for UTF-8.
  struct {
    std::string s;
    wchar_t cSeparateur;
    int nLignes;
  } const tabCas[] = {
      {"\"caf\xC3\xA9\",\"b\",1,2\r\n\"x\",\"y\",3,4\r\n", static_cast<wchar_t>(0xD800), 1},
      {"\"caf\xC3\xA9\",\"b\",1,2\xEF\xBF\xBD\"x\",\"y\",3,4", static_cast<wchar_t>(0xDFFF), 2},
      {sUTF16(U"\"caf\u00E9\",\"b\",1,2\r\n"), static_cast<wchar_t>(0x110000), 1},
  };
  for (const auto& st : tabCas) {
    EcritTexte(st.s);
    const wchar_t szSep[] = {L',', 127, L'"', 127, st.cSeparateur, 0};
    CImportText cl(W(L"import.txt").c_str(), m_pclEcrivain, L"NOM", szSep);
    // Lines can be extracted between opening and closing the file; the test works at this level to
    // count them without importing.
    cl.__xOuvre();
    // The limit of 10 turns an endless run of empty lines into a failed comparison instead of a
    // test that hangs.
    int n = 0;
    while (n < 10 && cl.__xbExtractLine()) ++n;
    cl.__Ferme();
    EXPECT_EQ(n, st.nLignes) << st.s;
  }
}

TEST_F(ImportTexte, RecordsBeforeAnErrorStayWritten) {
  // Nothing is rolled back: the first line is already a record when the second one fails.
  EXPECT_EQ(nImporte("\"DUPONT\",\"Nantes\",3,3.5\r\n\"x\"y,\"b\",1,2\r\n"), 70701u);
  EXPECT_EQ(tabLu(), (std::vector<STClient>{kCLIENTS[0]}));
}

}  // namespace
}  // namespace vj

namespace vj {
namespace {

// CLIENT {NOM text 10, PHOTO binary memo}: the memo columns attach a file.
class ImportTexteMemo : public test::TableAccesLocale {
 protected:
  void SetUp() override {
    TableAccesLocale::SetUp();
    ASSERT_TRUE(m_clMachine.bLiee());
    auto* pcl = test::pclDescriptionClient(L"NOM");
    pcl->pclAddItem(new CItem(L"PHOTO", CItem::TYPE_MEMO_BINAIRE, 8))->m_wTypeKL = 29;
    pcl->ReComputeRecordSize();
    pcl->dwAddRef();
    Prepare(pcl, L"client");
  }
  test::CMachineCalculTest m_clMachine;
};

TEST_F(ImportTexteMemo, ABinaryMemoTakesAFileItsKindAndItsInformation) {
  {
    std::ofstream f(A("photo.jpg"), std::ios::binary);
    f << "octets";
  }
  // No CXError is caught here, so an import that fails ends the test. The inner block closes the
  // file before it is read.
  auto Importe = [this](const std::string& s) {
    {
      std::ofstream g(A("import.txt"), std::ios::binary);
      g << s;
    }
    CImportText cl(W(L"import.txt").c_str(), m_pclEcrivain, L"NOM,PHOTO", nullptr);
    cl.xImport();
  };
  // The record just written is still the current one.
  Importe("\"A\"," + A("photo.jpg") + ",wav,une note\r\n");
  CItemData* pclMemo = m_pclEcrivain->xpclGetItemData(L"PHOTO");
  ASSERT_NE(pclMemo->vpszGetMmoHeaderFileName(), nullptr);
  EXPECT_EQ(std::wstring(pclMemo->vpszGetMmoHeaderFileName()), W(L"photo.jpg"));
  // The kind follows the column, not the extension: the file is a jpg, but "wav" gives 1.
  EXPECT_EQ(pclMemo->veMmoHeaderGetUserType(), 1);
  ASSERT_NE(pclMemo->vpszMmoHeaderGetUserInfo(), nullptr);
  EXPECT_STREQ(pclMemo->vpszMmoHeaderGetUserInfo(), L"une note");
  // An empty file name empties the memo and takes no more columns.
  Importe("\"B\",\r\n");
  EXPECT_FALSE(pclMemo->vbAttachedFile());
  EXPECT_EQ(m_pclTable->xllHNbEnr(m_pclEcrivain, 1, 0), 2);
}

}  // namespace
}  // namespace vj
