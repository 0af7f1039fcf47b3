// The table manager's JSON, XML and spreadsheet transfers: the journal entry
// each one writes (and those it never writes), the user access's position an
// export puts back, the stylesheet option and the spreadsheet's default file.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/access/CJournalSaveTable.h"
#include "db/access/CJournalTable.h"
#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/items/CItemData.h"
#include "db/items/CRecord.h"
#include "db/module/ErreursQB.h"
#include "db/table/CTable.h"
#include "db/tablemanager/CDataAccessQBClient.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/CTableDesc.h"
#include "tests/support/FakeDocumentXLS.h"
#include "tests/support/FakeLibShop.h"
#include "tests/support/JaugeComptee.h"
#include "tests/support/MachineCalculTest.h"
#include "tests/support/ShopComposanteXML.h"
#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/files/IXStream.h"
#include "util/strings/CXYString.h"

namespace vj::test {

namespace {

// Client as the shared analysis has it, journaled under the all-operations
// method.
constexpr const char* kTMIE_ANALYSE =
    "analyse A generation=1\n"
    "table Client id=1 guid=G1 abr=CL physique=client typebase=100 flag=32\n"
    "rubrique Client IDClient id=11 type=24 taille=8 cle=1\n"
    "rubrique Client Nom id=12 type=2 taille=30\n"
    "rubrique Client Ville id=13 type=2 taille=20\n";

// An access whose kind the test chooses and which records the journal
// calls it receives; its journal can be made to fail.
class CAccesTransfertEspion final : public CDataAccess {
 public:
  // The name and parameters go to the real base class, while the three last arguments are merely
  // stored and given back by the overrides below.
  CAccesTransfertEspion(CDataAccessParameters* pclParametres, CContext* pclContexte, int eGenre, bool bRequete,
                        bool bVue)
      : CDataAccess(L"CLIENT", pclParametres, pclContexte), m_eGenre(eGenre), m_bRequete(bRequete), m_bVue(bVue) {}
  int eGetAccessType() const override { return m_eGenre; }
  bool vbQuery() const override { return m_bRequete; }
  bool vbSnapShot() const override { return m_bVue; }
  // Granting the lock lets the caller go on to its next steps. The calls are gathered in one
  // string, so a single comparison checks their order, their arguments and the absence of others.
  bool vxbLockJournal(int eCode, i64 n) override {
    m_sAppels += "lock " + std::to_string(eCode) + " " + std::to_string(n) + ";";
    return true;
  }
  void vxSuperFonctionStart() override { m_sAppels += "start;"; }
  void vxJournal(int eCode, i64 n) override {
    m_sAppels += "journal " + std::to_string(eCode) + " " + std::to_string(n) + ";";
    // The call is recorded before the throw, so a failed entry still shows as "journal" in
    // m_sAppels, followed by whatever the caller does to clean up.
    if (m_bEchec) xThrowError(32, 99, 70001u);
  }
  void vxUnLockJournal() override { m_sAppels += "unlock;"; }

  std::string m_sAppels;
  bool m_bEchec = false;

 private:
  int m_eGenre;
  bool m_bRequete;
  bool m_bVue;
};

// A gauge that fails when the export reaches its end, after every record
// was browsed.
class CJaugeEchecFin final : public CJaugeComptee {
 public:
  void Move(u32 n) override {
    // Throws instead of forwarding, so the base class does not see this position; other positions
    // go through as usual.
    if (n == 30) xThrowError(32, 98, 70002u);
    CJaugeComptee::Move(n);
  }
};

class TableManagerTransferts : public ContextesQB {
 protected:
  void SetUp() override {
    // Values become text through the machine.
    ASSERT_TRUE(m_clMachine.bLiee());
    // The folder and its analysis have to be there before a context is made on them. The
    // fatal-failure guard stops the set-up, leaving m_pclContexte null, if they could not be
    // written.
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"a.vjd", kTMIE_ANALYSE));
    m_pclContexte = pclNouveauContexte();
  }
  CTableManager* tm() { return m_pclContexte->pclGetTableManager(); }
  CDataAccess* pclClient() { return m_pclContexte->xpclGetUserDataAccess(L"Client"); }
  // Records 1 to 3: Alpha, Beta, Gamma.
  void Remplit() {
    CDataAccess* pcl = pclClient();
    // Opened for reading and writing because the adds below go through this same access.
    pcl->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, 0, nullptr);
    const char* apsz[] = {"Alpha", "Beta", "Gamma"};
    for (int i = 0; i < 3; ++i) {
      // Identifiers follow the insertion order, 1 for Alpha, 2 for Beta and 3 for Gamma, so record
      // number and identifier agree in a table that was empty.
      CAny clId = AnyEntier(9, static_cast<u64>(i + 1));
      CAny clNom = AnyTexte(CXYString<char>(apsz[i]));
      pcl->xpclGetItemData(L"IDClient")->xSetValue(nullptr, &clId, -1, 0);
      pcl->xpclGetItemData(L"Nom")->xSetValue(nullptr, &clNom, -1, 0);
      pcl->vpclCastToTableAccess()->xHAjoute(0);
    }
  }
  // The operation codes of the table's journal, oldest first.
  std::vector<u64> tabCodesJournal() {
    CTableAccess* pcl = pclClient()->vpclCastToTableAccess();
    // The journal may not be open yet when a test first asks for its codes, so it is opened on
    // demand and a later call reuses it.
    if (pcl->pclGetJournal() == nullptr) pcl->vxOpenJournal(CJournalTable::kOUVRE, 0);
    std::vector<u64> tab;
    // Without a journal the list is empty, which also gives callers a valid starting count of 0.
    if (pcl->pclGetJournal() == nullptr) return tab;
    CJournalTable& cl = pcl->pclGetJournal()->clGetOperationTable();
    CTableAccess* pclOp = cl.pclGetAccess();
    // Reads the first operation by its identifier. The out-of-file flag is tested before a code is
    // taken, so an empty journal adds nothing and the last entry is not taken twice.
    pclOp->xHLitxxx(L"ID_Operation", CTable::PARSE_PREMIER, 1, 1);
    while (!pclOp->bGetHEnDehors()) {
      tab.push_back(cl._xnGetEntier(L"ID_FonctionKL"));
      pclOp->xHLitxxx(L"ID_Operation", CTable::PARSE_SUIVANT, 1, 1);
    }
    return tab;
  }
  // Widens character by character, which is right for the plain ASCII names used here and would
  // not decode accented ones.
  std::wstring W(const char* psz) { return m_clDossier.W(std::wstring(psz, psz + std::strlen(psz)).c_str()); }
  // The active records of Client, read through the user's access.
  i64 nActifs() {
    CDataAccess* pcl = pclClient();
    // Opened for reading before counting, so the count can be asked after an import that wrote the
    // file through an access of its own.
    pcl->xHOuvre(IXStream::ACCESS_LECTURE, 0, nullptr);
    return pcl->vpclCastToTableAccess()->xllHNbEnr(0, 1);
  }

  CMachineCalculTest m_clMachine;
  CContext* m_pclContexte = nullptr;
};

}  // namespace

TEST(TableManagerTransfertJournal, OnlyALocalTableJournalsAndAQueryOrViewExportsWithoutEntry) {
  CContext clContexte(1);
  CDataAccessParameters* pclParametres =
      clContexte.pclGetTableManager()->xpclGetDataAccessParameters(L"CLIENT", nullptr, true, true);
  // The test holds one reference of its own, so the description outlives the successive spies it
  // is given to; the matching release is at the end.
  auto* pclDesc = new CTableDesc();
  pclDesc->SetLogMethod(CJournalSaveTable::kLOG_TOUT);
  pclDesc->dwAddRef();
  struct SCas {
    int eGenre;
    bool bRequete, bVue, bExport;
    const char* pszAttendu;
  };
  // Expected calls for each case. A successful entry is lock, start, journal, with no unlock from
  // the caller; an empty string means that not even the lock was asked for. The query is refused
  // on export yet accepted on import.
  const SCas tabCas[] = {
      {0, false, false, true, "lock 397 -1;start;journal 397 -1;"},
      {0, false, false, false, "lock 397 -1;start;journal 397 -1;"},
      {CDataAccessQBClient::kTYPE, false, false, true, ""},
      {CDataAccessQBClient::kTYPE, false, false, false, ""},
      {0, true, false, true, ""},
      {0, false, true, true, ""},
      // An import writes through its own access, whatever the user's is.
      {0, true, false, false, "lock 397 -1;start;journal 397 -1;"},
  };
  for (const SCas& c : tabCas) {
    // A new spy for each case, so the recorded string starts empty and no call leaks from one case
    // to the next.
    CAccesTransfertEspion cl(pclParametres, &clContexte, c.eGenre, c.bRequete, c.bVue);
    cl.SetTableDesc(pclDesc);
    CTableManager::_xJournalTransfert(&cl, CTableManager::kJNL_EXPORT_JSON, c.bExport);
    EXPECT_EQ(cl.m_sAppels, c.pszAttendu) << c.eGenre << c.bRequete << c.bVue << c.bExport;
  }
  // A journal entry that cannot be written gives its lock back and passes on.
  CAccesTransfertEspion cl(pclParametres, &clContexte, 0, false, false);
  cl.SetTableDesc(pclDesc);
  cl.m_bEchec = true;
  try {
    CTableManager::_xJournalTransfert(&cl, CTableManager::kJNL_IMPORT_XML, false);
    // Reached when nothing was thrown: without it a swallowed error would let the test pass.
    ADD_FAILURE() << "no error";
  } catch (CXError& e) {
    EXPECT_EQ(e.nGetUserErrorCode(), 70001u);
  }
  // Compared with the successful cases, a final "unlock;" is added: the lock is given back after
  // the failure and before the error reaches the caller.
  EXPECT_EQ(cl.m_sAppels, "lock 191 -1;start;journal 191 -1;unlock;");
  pclDesc->dwRelease();
}

TEST_F(TableManagerTransferts, EachTransferJournalsItsCodeOnce) {
  ASSERT_NO_FATAL_FAILURE(Remplit());
  CShopComposanteXML clShop;
  // The adds made by Remplit may be journaled already. Their count is noted so that they can be
  // cut from the list compared at the end.
  const size_t nAvant = tabCodesJournal().size();
  {
    // The inner block closes the stream, and so flushes the file, before an import reads it.
    std::ofstream f(std::filesystem::path(W("in.xml")), std::ios::binary);
    f << "<?xml version=\"1.0\"?><D><Client><IDClient>7</IDClient><Nom>Delta</Nom></Client></D>";
  }
  {
    std::ofstream f(std::filesystem::path(W("in.json")), std::ios::binary);
    f << "{\"Client\":[{\"IDClient\":8,\"Nom\":\"Epsilon\"}]}";
  }
  try {
    // The order of these four calls fixes the expected list: the XML export gives 101, 10, 14, 14,
    // the JSON export 397, 10, 14, 14, the XML import 191, 0 and the JSON import 401, 0. Each
    // input holds one record, hence a single add per import.
    tm()->xHExportXML(L"Client", W("out.xml").c_str(), L"*", 0, nullptr);
    tm()->xHExportJSON(L"Client", W("out.json").c_str(), L"*", 0, nullptr);
    tm()->xHImportXML(L"Client", W("in.xml").c_str(), L"*", L"*", 0, nullptr, nullptr);
    tm()->xHImportJSON(L"Client", W("in.json").c_str(), L"*", L"*", 0, nullptr);
  } catch (CXError& e) {
    FAIL() << e.nGetUserErrorCode();
  }
  std::vector<u64> tab = tabCodesJournal();
  // Guards the erase below: with fewer entries than before, begin() plus nAvant would lie past the
  // end of the vector.
  ASSERT_GE(tab.size(), nAvant);
  tab.erase(tab.begin(), tab.begin() + static_cast<std::ptrdiff_t>(nAvant));
  // Each export's entry precedes its browse (first, next, next), each
  // import's its add.
  EXPECT_EQ(tab, (std::vector<u64>{101, 10, 14, 14, 397, 10, 14, 14, 191, 0, 401, 0}));
}

TEST_F(TableManagerTransferts, AnExportPutsTheUserAccessBackOnItsRecordAlsoWhenItFails) {
  ASSERT_NO_FATAL_FAILURE(Remplit());
  CShopComposanteXML clShop;
  CTableAccess* pcl = pclClient()->vpclCastToTableAccess();
  // Placed on the middle record, neither the first nor the last, so that an export which leaves
  // the access at either end of its browse is noticed.
  pcl->xHLit(2, 1, 0, false);
  try {
    tm()->xHExportJSON(L"Client", W("out.json").c_str(), L"*", 0, nullptr);
  } catch (CXError& e) {
    FAIL() << e.nGetUserErrorCode();
  }
  EXPECT_EQ(pcl->llHNumEnr(), 2);
  CJaugeEchecFin clJauge;
  try {
    // The gauge throws once the records have been browsed, when the access is furthest from record
    // 2. The error must reach the caller, and the position must still be put back on the way.
    tm()->xHExportXML(L"Client", W("out.xml").c_str(), L"*", 0, &clJauge);
    ADD_FAILURE() << "no error";
  } catch (CXError& e) {
    EXPECT_EQ(e.nGetUserErrorCode(), 70002u);
  }
  // The browse runs off the end of the table, so the out-of-file state has to be restored along
  // with the record number.
  EXPECT_FALSE(pcl->bGetHEnDehors());
  EXPECT_EQ(pcl->llHNumEnr(), 2);
}

TEST_F(TableManagerTransferts, AnXMLExportWritesItsStylesheetUnlessOptionEight) {
  ASSERT_NO_FATAL_FAILURE(Remplit());
  CShopComposanteXML clShop;
  try {
    // Option 8 comes first and the default second, on two file names, so the two results can be
    // told apart: avec.xml must bring avec.xsl while sans.xml has no sheet beside it.
    tm()->xHExportXML(L"Client", W("sans.xml").c_str(), L"*", 8, nullptr);
    tm()->xHExportXML(L"Client", W("avec.xml").c_str(), L"*", 0, nullptr);
  } catch (CXError& e) {
    FAIL() << e.nGetUserErrorCode();
  }
  EXPECT_FALSE(std::filesystem::exists(W("sans.xsl")));
  EXPECT_TRUE(std::filesystem::exists(W("avec.xsl")));
}

TEST_F(TableManagerTransferts, TheCurrentRecordBecomesTextWithoutMoving) {
  ASSERT_NO_FATAL_FAILURE(Remplit());
  CShopComposanteXML clShop;
  CTableAccess* pcl = pclClient()->vpclCastToTableAccess();
  // Record 3 is the one named Gamma; finding that name in both texts shows that the current record
  // was used and not the first.
  pcl->xHLit(3, 1, 0, false);
  std::string sJSON, sXML;
  try {
    tm()->xHEnregistrementVersJSON(&sJSON, L"Client", L"Nom");
    tm()->xHEnregistrementVersXML(&sXML, L"Client", L"Nom", 0);
  } catch (CXError& e) {
    FAIL() << e.nGetUserErrorCode();
  }
  EXPECT_NE(sJSON.find("\"Nom\""), std::string::npos) << sJSON;
  EXPECT_NE(sJSON.find("Gamma"), std::string::npos) << sJSON;
  EXPECT_NE(sXML.find("<Nom>Gamma</Nom>"), std::string::npos) << sXML;
  // Checked after both conversions, so a move made by either of them would show.
  EXPECT_EQ(pcl->llHNumEnr(), 3);
}

TEST_F(TableManagerTransferts, ASpreadsheetImportWithoutPathReadsTheTablesFile) {
  ASSERT_NO_FATAL_FAILURE(Remplit());
  const size_t nAvant = tabCodesJournal().size();
  CFakeLibShop clShop;
  CFakeDocumentXLS clDocument;
  // The import below is given an empty path. The fake document expects this name, so the file
  // looked for has to be built from the table's name and the .xls extension.
  clDocument.m_sFichier = L"Client.xls";
  clDocument.m_tabLignes = {{L"9", L"Zeta"}};
  clShop.Sert(IDocumentXLS::kOBJET, IDocumentXLS::kCOMPOSANTE, static_cast<IDocumentXLS*>(&clDocument));
  // The component shop is a process-wide pointer. The previous one is kept and put back after the
  // import, because clShop is a local that dies with the test.
  ILibShop* piAvant = CInformationDLL::ms_piLibShop;
  CInformationDLL::ms_piLibShop = &clShop;
  try {
    tm()->xHImportXLS(L"Client", L"", 1, L"IDClient,Nom", 0, nullptr);
  } catch (CXError& e) {
    // Records the failure without leaving the function, unlike FAIL(), so that the shop pointer is
    // still restored below.
    ADD_FAILURE() << e.nGetUserErrorCode();
  }
  CInformationDLL::ms_piLibShop = piAvant;
  // One opening under the expected name is enough; a count of 0 would mean the default file was
  // not asked for.
  EXPECT_EQ(clDocument.m_nOuvertures, 1);
  std::vector<u64> tab = tabCodesJournal();
  ASSERT_GE(tab.size(), nAvant);
  tab.erase(tab.begin(), tab.begin() + static_cast<std::ptrdiff_t>(nAvant));
  // 382 is the entry of the spreadsheet import and 0 that of its one added row, in that order: the
  // transfer is journaled before it writes.
  EXPECT_EQ(tab, (std::vector<u64>{382, 0}));
}

}  // namespace vj::test

namespace vj::test {

// Each of the three imports, its bit 0 clear, into a table whose data file
// is not there yet: the file is made and takes the records.
TEST_F(TableManagerTransferts, AnXMLImportMakesTheMissingDataFileAndFillsIt) {
  CShopComposanteXML clShop;
  {
    std::ofstream f(std::filesystem::path(W("in.xml")), std::ios::binary);
    f << "<?xml version=\"1.0\"?><D><Client><IDClient>7</IDClient><Nom>Delta</Nom></Client></D>";
  }
  // Remplit is deliberately not called here, as its opening and adds would make the data file. The
  // assertion keeps the test from passing on a file that was already there.
  ASSERT_FALSE(std::filesystem::exists(std::filesystem::path(W("client.fic"))));
  try {
    // With options at 0 the bit 0 is clear, the case in which a missing data file is made rather
    // than reported.
    tm()->xHImportXML(L"Client", W("in.xml").c_str(), L"*", L"*", 0, nullptr, nullptr);
  } catch (CXError& e) {
    FAIL() << e.nGetUserErrorCode();
  }
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(W("client.fic"))));
  // The count opens the new file through the user's access, so the record must really have been
  // written and not merely accepted by the import.
  EXPECT_EQ(nActifs(), 1);
}

TEST_F(TableManagerTransferts, AJSONImportMakesTheMissingDataFileAndFillsIt) {
  CShopComposanteXML clShop;
  {
    std::ofstream f(std::filesystem::path(W("in.json")), std::ios::binary);
    f << "{\"Client\":[{\"IDClient\":8,\"Nom\":\"Epsilon\"},{\"IDClient\":9,\"Nom\":\"Zeta\"}]}";
  }
  ASSERT_FALSE(std::filesystem::exists(std::filesystem::path(W("client.fic"))));
  try {
    tm()->xHImportJSON(L"Client", W("in.json").c_str(), L"*", L"*", 0, nullptr);
  } catch (CXError& e) {
    FAIL() << e.nGetUserErrorCode();
  }
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(W("client.fic"))));
  // Two objects in the array, so two records: creating the file for the first must not be
  // repeated, and empty it, for the second.
  EXPECT_EQ(nActifs(), 2);
}

TEST_F(TableManagerTransferts, ASpreadsheetImportMakesTheMissingDataFileAndFillsIt) {
  CFakeLibShop clShop;
  CFakeDocumentXLS clDocument;
  clDocument.m_sFichier = W("in.xls");
  // Each inner list is one row, its cells in the order of the item list given to the import: 9
  // goes to IDClient and Zeta to Nom.
  clDocument.m_tabLignes = {{L"9", L"Zeta"}, {L"10", L"Eta"}, {L"11", L"Theta"}};
  clShop.Sert(IDocumentXLS::kOBJET, IDocumentXLS::kCOMPOSANTE, static_cast<IDocumentXLS*>(&clDocument));
  ILibShop* piAvant = CInformationDLL::ms_piLibShop;
  CInformationDLL::ms_piLibShop = &clShop;
  ASSERT_FALSE(std::filesystem::exists(std::filesystem::path(W("client.fic"))));
  try {
    tm()->xHImportXLS(L"Client", W("in.xls").c_str(), 1, L"IDClient,Nom", 0, nullptr);
  } catch (CXError& e) {
    ADD_FAILURE() << e.nGetUserErrorCode();
  }
  // Restored before the checks, which need the table manager but no longer the fake component.
  CInformationDLL::ms_piLibShop = piAvant;
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(W("client.fic"))));
  EXPECT_EQ(nActifs(), 3);
}

}  // namespace vj::test
