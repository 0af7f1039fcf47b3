/*
 * Checks the import of spreadsheet rows into a table against a fake document, so no spreadsheet
 * program is needed. SetUp registers the fake in a fake component shop and puts that shop in a
 * static pointer, where the importer finds it; TearDown puts the previous shop back. A test fills
 * the rows of the document, calls nImporte with option bits, then compares the strings of tabLu,
 * the fake's call counts or the state of the writer access. Rows are added to the table unless an
 * option replaces it.
 */
#include "db/manager/CImportXLS.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "db/items/CRecordQB.h"
#include "db/items/QBMiscValeurs.h"
#include "db/module/CXErrorModule7.h"
#include "db/manager/tests/ImportClientTest.h"
#include "db/tables/tests/TableAccesLocaleTest.h"
#include "tests/support/FakeDocumentXLS.h"
#include "tests/support/FakeLibShop.h"
#include "tests/support/MachineCalculTest.h"

namespace vj {
namespace {

// CLIENT {A text 10 (key), B text 4 x 2, N 4-byte integer (null allowed)}.
class ImportXLS : public test::TableAccesLocale {
 protected:
  void SetUp() override {
    TableAccesLocale::SetUp();
    ASSERT_TRUE(m_clMachine.bLiee());
    auto* pcl = test::pclDescriptionClient(L"A");
    // This virtual call reaches the derived fixture because SetUp runs on a complete object; from
    // the constructor it would give the base answer. The key must be set before Prepare receives
    // the description.
    if (bCleUnique()) pcl->tabGetItems()[0]->m_wCle = CItem::kCLE_UNIQUE | CItem::kCLE_ASCENDANT;
    pcl->pclAddItem(new CItem(L"B", CItem::TYPE_TEXTE, 4, 2));
    pcl->pclAddItem(new CItem(L"N", 4, 4));
    pcl->bSetNullSupported(true, nullptr);
    pcl->ReComputeRecordSize();
    pcl->dwAddRef();
    Prepare(pcl, L"client");
    m_clDocument.m_sFichier = W(L"client.xls");
    // The cast hands over the address of the interface part of the fake, which is what the
    // importer will use.
    m_clShop.Sert(IDocumentXLS::kOBJET, IDocumentXLS::kCOMPOSANTE, static_cast<IDocumentXLS*>(&m_clDocument));
    m_piAvant = CInformationDLL::ms_piLibShop;
    CInformationDLL::ms_piLibShop = &m_clShop;
  }
  // A's key refuses duplicates (else it takes them).
  virtual bool bCleUnique() const { return false; }
  void TearDown() override {
    // The shop pointer is static and outlives the fixture: left in place, it would point to a
    // destroyed object during the next test.
    CInformationDLL::ms_piLibShop = m_piAvant;
    TableAccesLocale::TearDown();
  }
  // Returns the user error number, or 0. Without a file name it asks for the one the fake document
  // opens; the sheet number starts at 1.
  unsigned nImporte(u32 nOptions, const wchar_t* pszFichier = nullptr, int nFeuille = 1) {
    CImportXLS cl;
    cl.SetDataAccess(m_pclEcrivain);
    cl.xSetItemList(L"A,B,N");
    cl.xSetXLSFile(L"CLIENT", pszFichier != nullptr ? pszFichier : m_clDocument.m_sFichier.c_str());
    try {
      cl.xHImportXLS(nullptr, nOptions, nFeuille);
    } catch (CXError& e) {
      return e.nGetUserErrorCode();
    }
    return 0;
  }
  // A, B's elements joined by "|", N ("~" for null).
  std::vector<std::string> tabLu() {
    std::vector<std::string> tab;
    const i64 n = m_pclTable->xllHNbEnr(m_pclEcrivain, 1, 0);
    for (i64 i = 1; static_cast<i64>(tab.size()) < n && i < 1000; ++i) {
      try {
        m_pclEcrivain->xHLit(i, 1, 0, false);
      } catch (CXError&) {
        continue;
      }
      // Index -1 is for a plain item, 0 and 1 for the elements of B. Null is tested before the
      // conversion to text, so that it shows as "~" and not as some text value.
      auto texte = [&](const wchar_t* pszItem, int nIndice) {
        CAny cl;
        m_pclEcrivain->xpclGetItemData(pszItem)->xGetValue(&cl, nIndice, 0);
        if (cl.bEstNull()) return std::string("~");
        CXYString<wchar_t> s;
        nGetString(&s, cl, nullptr, 0);
        return std::string(s.pszGet(), s.pszGet() + s.nGetLongueur());
      };
      tab.push_back(texte(L"A", -1) + "," + texte(L"B", 0) + "|" + texte(L"B", 1) + "," + texte(L"N", -1));
    }
    return tab;
  }
  using L = test::CFakeDocumentXLS::Ligne;

  test::CMachineCalculTest m_clMachine;
  test::CFakeLibShop m_clShop;
  test::CFakeDocumentXLS m_clDocument;
  ILibShop* m_piAvant = nullptr;
};

TEST_F(ImportXLS, EachRowIsARecordAndAnArrayItemTakesConsecutiveCells) {
  // Three items read four cells: A one, B two, N one. A change in the number of elements of B
  // shifts the cell of N.
  m_clDocument.m_tabLignes = {L{L"A", L"b1", L"b2", L"7"}, L{L"C", L"x", L"y", L"8"}, L{L"D", L"", L"", L"9"}};
  ASSERT_EQ(nImporte(0), 0u);
  EXPECT_EQ(tabLu(), (std::vector<std::string>{"A,b1|b2,7", "C,x|y,8", "D,|,9"}));
  EXPECT_EQ(m_clShop.m_sDernierNom, L"DocumentXLS");
  // One import opens, closes and releases the document once each; the counts are read before the
  // second import adds to them.
  EXPECT_EQ(m_clDocument.m_nOuvertures, 1);
  EXPECT_EQ(m_clDocument.m_nFermetures, 1);
  EXPECT_EQ(m_clDocument.m_nLiberations, 1);
  m_pclEcrivain->vxHSupprimeTout(nullptr);
  ASSERT_EQ(nImporte(CImportXLS::kOPT_SANS_PREMIERE), 0u);
  EXPECT_EQ(tabLu().size(), 2u);
}

TEST_F(ImportXLS, OptionBitZeroReplacesTheTableElseTheImportAdds) {
  m_clDocument.m_tabLignes = {L{L"A", L"b1", L"b2", L"7"}};
  ASSERT_EQ(nImporte(0), 0u);
  ASSERT_EQ(nImporte(0), 0u);
  EXPECT_EQ(tabLu().size(), 2u);
  m_clDocument.m_tabLignes = {L{L"C", L"x", L"y", L"8"}};
  ASSERT_EQ(nImporte(CImportXLS::kOPT_CREE), 0u);
  EXPECT_EQ(tabLu(), (std::vector<std::string>{"C,x|y,8"}));
}

TEST_F(ImportXLS, UnreadableCellsLeaveTheRowOutOrResetTheirItems) {
  // A nullopt cell cannot be read, unlike an empty string, which is a readable empty cell. Cells
  // beyond the end of a short row count as unreadable too.
  m_clDocument.m_tabLignes = {L{std::nullopt, std::nullopt, std::nullopt, std::nullopt}, L{L"E", L"p"}};
  ASSERT_EQ(nImporte(CImportXLS::kOPT_CELLULES_MANQUANTES), 0u);
  // Each row adds a record: the unreadable cells reset their items (this
  // table's description has no default record: a reset leaves the bytes).
  const std::vector<std::string> tab = tabLu();
  ASSERT_EQ(tab.size(), 2u);
  EXPECT_EQ(tab[0], ",|,0");
  // The remaining items are not compared, since a reset leaves whatever bytes the record held.
  EXPECT_EQ(tab[1].substr(0, 2), "E,");
}

TEST_F(ImportXLS, AnUnreadableCellEndsItsItem) {
  m_clDocument.m_tabLignes = {L{std::nullopt, std::nullopt, std::nullopt, std::nullopt}, L{L"E", L"p"}};
  ASSERT_EQ(nImporte(0), 0u);
  // Row 0 adds nothing; in row 1 B's second cell is missing: B ends there
  // (its first element kept) and N is not read.
  EXPECT_EQ(tabLu(), (std::vector<std::string>{"E,p|,0"}));
}

TEST_F(ImportXLS, AnEmptyCellIsNullForANumericalItemAndEmptyForAText) {
  // N becomes null because its cell was read and found empty; when its cell is not read at all it
  // shows 0 instead.
  m_clDocument.m_tabLignes = {L{L"", L"", L"", L""}};
  ASSERT_EQ(nImporte(0), 0u);
  EXPECT_EQ(tabLu(), (std::vector<std::string>{",|,~"}));
}

TEST_F(ImportXLS, NoComponentOrAFileThatDoesNotOpenIs72403) {
  m_clDocument.m_tabLignes = {L{L"A"}};
  // The file does not open: there is nothing to close, but the document is still released.
  EXPECT_EQ(nImporte(0, W(L"autre.xls").c_str()), 72403u);
  // The file opens but has no sheet 2, so this attempt closes and releases. That makes one close
  // and two releases over both calls.
  EXPECT_EQ(nImporte(0, nullptr, 2), 72403u);
  EXPECT_EQ(m_clDocument.m_nFermetures, 1);
  EXPECT_EQ(m_clDocument.m_nLiberations, 2);
  // With the component withdrawn there is no document at all, and the error number is the same.
  m_clShop.Retire(IDocumentXLS::kOBJET, IDocumentXLS::kCOMPOSANTE);
  EXPECT_EQ(nImporte(0), 72403u);
  EXPECT_TRUE(tabLu().empty());
}

class ImportXLSCleUnique : public ImportXLS {
 protected:
  bool bCleUnique() const override { return true; }
};

TEST_F(ImportXLSCleUnique, DuplicatesAndIntegrityChecksFollowBitsTwoAndThreeWhileTheImportRuns) {
  m_clDocument.m_tabLignes = {L{L"A", L"b1", L"b2", L"7"}};
  // The option bits keep a check on: without them the import switches off the duplicates check and
  // disconnects integrity. With kOPT_DOUBLONS alone, duplicates are checked and integrity stays
  // disconnected.
  struct {
    u32 nOptions;
    bool bDoublons, bIntegriteCoupee;
  } const tabCas[] = {
      {0, false, true},
      {CImportXLS::kOPT_DOUBLONS, true, true},
      {CImportXLS::kOPT_INTEGRITE, false, false},
      {CImportXLS::kOPT_DOUBLONS | CImportXLS::kOPT_INTEGRITE, true, false},
  };
  for (const auto& st : tabCas) {
    m_pclEcrivain->vxHSupprimeTout(nullptr);
    // Both start at the opposite of what is expected, so a callback that never runs fails the
    // comparison.
    bool bDoublons = !st.bDoublons, bCoupee = !st.bIntegriteCoupee;
    // The fake calls this while a row is being read, the moment when the temporary settings are in
    // force.
    m_clDocument.m_fnALaLecture = [&] {
      bDoublons = m_pclEcrivain->xpclGetItemData(L"A")->bGetDuplicatesCheck();
      bCoupee = m_pclEcrivain->bIntegrityDisconnected();
    };
    ASSERT_EQ(nImporte(st.nOptions), 0u) << st.nOptions;
    EXPECT_EQ(bDoublons, st.bDoublons) << st.nOptions;
    EXPECT_EQ(bCoupee, st.bIntegriteCoupee) << st.nOptions;
    // Both come back once the import ends, also when it fails.
    EXPECT_TRUE(m_pclEcrivain->xpclGetItemData(L"A")->bGetDuplicatesCheck());
    EXPECT_FALSE(m_pclEcrivain->bIntegrityDisconnected());
    // A missing sheet makes the import fail, to check that the settings are restored on that path
    // as well.
    EXPECT_EQ(nImporte(st.nOptions, nullptr, 2), 72403u);
    EXPECT_TRUE(m_pclEcrivain->xpclGetItemData(L"A")->bGetDuplicatesCheck());
    EXPECT_FALSE(m_pclEcrivain->bIntegrityDisconnected());
  }
  // What the status does: the same A twice passes unchecked, not checked.
  m_clDocument.m_fnALaLecture = nullptr;
  m_clDocument.m_tabLignes = {L{L"A"}, L{L"A"}};
  m_pclEcrivain->vxHSupprimeTout(nullptr);
  EXPECT_EQ(nImporte(0), 0u);
  EXPECT_EQ(tabLu().size(), 2u);
  m_pclEcrivain->vxHSupprimeTout(nullptr);
  // The second A is refused with 70907, and the first one stays written.
  EXPECT_EQ(nImporte(CImportXLS::kOPT_DOUBLONS), 70907u);
  EXPECT_EQ(tabLu().size(), 1u);
}

TEST_F(ImportXLS, WithoutBitFiveTheOpenTablesRecordIsTheDefaultElseEveryItemIsReset) {
  // A record of its own for the open access (one never opened shares the
  // table's), N 42 in it.
  CXError clErreur(&gstMyModuleInfo7);
  CRecord* pclPropre = m_pclAcces->piGetCopyRecord(CRecordQB::kCLONE_DONNEES, nullptr, &clErreur);
  ASSERT_NE(pclPropre, nullptr);
  // The access holds the record from here on, which is why the reference obtained with the copy
  // can be released on the next line.
  m_pclAcces->SetCurrentRecord(pclPropre);
  pclPropre->dwRelease();
  CAny clValeur;
  QBMISC_SetValeurEntier(&clValeur, 42);
  m_pclAcces->xpclGetItemData(L"N")->xSetValue(nullptr, &clValeur, -1, 0);
  // The import finds the open table through the last used access, so N = 42 can serve as its
  // default although the import writes through another access.
  m_clContexte.pclGetTableManager()->SetLastUsedDataAccess(m_pclAcces);
  // N's cell cannot be read: with the missing-cells flag it is reset, to
  // its default with bit 5, from the kept record without it.
  m_clDocument.m_tabLignes = {L{L"A", L"b1", L"b2"}};
  const unsigned nAvec = nImporte(CImportXLS::kOPT_CELLULES_MANQUANTES | CImportXLS::kOPT_RAZ);
  const unsigned nSans = nImporte(CImportXLS::kOPT_CELLULES_MANQUANTES);
  // Cleared before the assertions, because a failing ASSERT leaves the test at once and would skip
  // it.
  m_clContexte.pclGetTableManager()->SetLastUsedDataAccess(nullptr);
  ASSERT_EQ(nAvec, 0u);
  ASSERT_EQ(nSans, 0u);
  // Both imports added a row: the first, with the reset bit, gives N = 0, and the second takes 42
  // from the kept record.
  EXPECT_EQ(tabLu(), (std::vector<std::string>{"A,b1|b2,0", "A,b1|b2,42"}));
}

}  // namespace
}  // namespace vj
