// A text import run end to end by the data access: into an existing or an
// empty file, added record by record or written in sequence and
// reindexed, and the checks it switches put back once it ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/tables/tests/TableAccesLocaleTest.h"
#include "tests/support/MachineCalculTest.h"
#include "db/items/CRecordQB.h"
#include "db/module/CXErrorModule7.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"

namespace vj::test {

namespace {

class ImportAcces : public TableAccesLocale {
 protected:
  void SetUp() override {
    TableAccesLocale::SetUp();
    ASSERT_TRUE(m_clMachine.bLiee());
    CTableDesc* pcl = pclDescriptionTest();
    pcl->dwAddRef();
    Prepare(pcl, L"client");
  }
  // Imports the text through the writer; the error number, 0 for none.
  unsigned nImporte(const std::string& s, u32 nOptions) {
    {
      std::ofstream f(A("import.txt"), std::ios::binary);
      f << s;
    }
    try {
      m_pclEcrivain->_xHImporteTexte(W(L"import.txt").c_str(), L"NOM,COMPTEUR", nullptr, nOptions, nullptr);
    } catch (CXError& e) {
      return e.nGetUserErrorCode();
    }
    return 0;
  }
  // The names of the active records in the order of their numbers.
  std::vector<std::string> tabNoms() {
    std::vector<std::string> tab;
    const i64 n = m_pclTable->xllHNbEnr(m_pclEcrivain, 1, 0);
    for (i64 i = 1; static_cast<i64>(tab.size()) < n && i < 1000; ++i) {
      try {
        tab.push_back(NomLu(i));
      } catch (CXError&) {
      }
    }
    return tab;
  }
  CMachineCalculTest m_clMachine;
};

constexpr u32 kSANS_OPTION = 0;

}  // namespace

TEST_F(ImportAcces, AnExistingFileKeepsItsRecordsAndTakesTheNewOnesAdded) {
  Ajoute("ALBERT");
  EXPECT_FALSE(m_pclEcrivain->_xbImportSequential(kSANS_OPTION));
  ASSERT_EQ(nImporte("\"BERTHE\",2\r\n\"CAMILLE\",3\r\n", kSANS_OPTION), 0u);
  EXPECT_EQ(tabNoms(), (std::vector<std::string>{"ALBERT", "BERTHE", "CAMILLE"}));
}

TEST_F(ImportAcces, CreatingAnewEmptiesTheFileBeforeTheImport) {
  Ajoute("ALBERT");
  EXPECT_TRUE(m_pclEcrivain->_xbImportSequential(CDataAccess::kIMPORT_CREE));
  ASSERT_EQ(nImporte("\"BERTHE\",2\r\n", CDataAccess::kIMPORT_CREE), 0u);
  EXPECT_EQ(tabNoms(), std::vector<std::string>{"BERTHE"});
}

TEST_F(ImportAcces, EachRecordStartsFromTheCurrentRecordOfTheOpenAccessOfTheName) {
  CAny clValeur;
  clValeur.__SetType(8);
  *static_cast<i64*>(clValeur.pGetValeur()) = 99;
  // A record of its own (an access never opened shares the table's).
  CXError clErreur(&gstMyModuleInfo7);
  CRecord* pclPropre = m_pclAcces->piGetCopyRecord(CRecordQB::kCLONE_DONNEES, nullptr, &clErreur);
  ASSERT_NE(pclPropre, nullptr);
  m_pclAcces->SetCurrentRecord(pclPropre);
  pclPropre->dwRelease();
  m_pclAcces->xpclGetItemData(L"VALEUR")->xSetValue(nullptr, &clValeur, -1, 0);
  m_clContexte.pclGetTableManager()->SetLastUsedDataAccess(m_pclAcces);
  ASSERT_EQ(nImporte("\"ALBERT\",1\r\n\"BERTHE\",2\r\n", kSANS_OPTION), 0u);
  m_clContexte.pclGetTableManager()->SetLastUsedDataAccess(nullptr);
  ASSERT_EQ(tabNoms(), (std::vector<std::string>{"ALBERT", "BERTHE"}));
  for (const i64 n : {1, 2}) {
    m_pclEcrivain->xHLit(n, 1, 0, false);
    CAny cl;
    m_pclEcrivain->xpclGetItemData(L"VALEUR")->vxGetValue(&cl, nullptr, -1, 0);
    long long ll = -1;
    cl.nGetINT_64(&ll);
    EXPECT_EQ(ll, 99) << n;
  }
}

TEST_F(ImportAcces, OnlyAnEmptyLocalFileWithoutChecksOrJournalIsWrittenInSequence) {
  struct {
    u32 nOptions;
    int eSource;
    bool bSequentiel;
  } const tabCas[] = {
      {kSANS_OPTION, 1, true},
      {kSANS_OPTION, 2, true},
      {CDataAccess::kIMPORT_CREE, 1, true},
      {CDataAccess::kIMPORT_DOUBLONS, 1, false},
      {CDataAccess::kIMPORT_INTEGRITE, 1, false},
      {kSANS_OPTION, 18, false},
  };
  for (const auto& st : tabCas) {
    m_pclEcrivain->SetSourceType(st.eSource);
    EXPECT_EQ(m_pclEcrivain->_xbImportSequential(st.nOptions), st.bSequentiel) << st.nOptions << " " << st.eSource;
  }
  m_pclEcrivain->SetSourceType(1);
}

TEST_F(ImportAcces, AnEmptyFileWrittenInSequenceIsReindexedAtTheEnd) {
  ASSERT_EQ(nImporte("\"CAMILLE\",3\r\n\"ALBERT\",1\r\n\"BERTHE\",2\r\n", kSANS_OPTION), 0u);
  EXPECT_EQ(tabNoms(), (std::vector<std::string>{"CAMILLE", "ALBERT", "BERTHE"}));
  // The key was rebuilt: a browse on it gives the names in order.
  std::vector<std::string> tab;
  m_pclEcrivain->xHLitxxx(L"NOM", CTable::PARSE_PREMIER, 1, 1);
  while (!m_pclEcrivain->bGetHEnDehors()) {
    tab.push_back(Nom(m_pclEcrivain->vpclGetCurrentRecord()));
    m_pclEcrivain->xHLitxxx(L"NOM", CTable::PARSE_SUIVANT, 1, 1);
  }
  EXPECT_EQ(tab, (std::vector<std::string>{"ALBERT", "BERTHE", "CAMILLE"}));
}

// What an import that stops on an error wrote stays written, and its key
// holds it, whether it was added or written in sequence.
TEST_F(ImportAcces, TheRecordsBeforeAnErrorAreFoundByTheirKey) {
  // In turn: into the empty file, into the file made anew, into the file
  // the previous row filled.
  struct {
    u32 nOptions;
    bool bSequentiel;
    std::vector<std::string> tabCle;
  } const tabCas[] = {
      {kSANS_OPTION, true, {"ALBERT", "CAMILLE"}},
      {CDataAccess::kIMPORT_CREE, true, {"ALBERT", "CAMILLE"}},
      {kSANS_OPTION, false, {"ALBERT", "ALBERT", "CAMILLE", "CAMILLE"}},
  };
  for (const auto& st : tabCas) {
    EXPECT_EQ(m_pclEcrivain->_xbImportSequential(st.nOptions), st.bSequentiel);
    EXPECT_EQ(nImporte("\"CAMILLE\",3\r\n\"ALBERT\",1\r\n\"BERTHE\"\r\n", st.nOptions), 70705u);
    std::vector<std::string> tab;
    m_pclEcrivain->xHLitxxx(L"NOM", CTable::PARSE_PREMIER, 1, 1);
    while (!m_pclEcrivain->bGetHEnDehors()) {
      tab.push_back(Nom(m_pclEcrivain->vpclGetCurrentRecord()));
      m_pclEcrivain->xHLitxxx(L"NOM", CTable::PARSE_SUIVANT, 1, 1);
    }
    EXPECT_EQ(tab, st.tabCle) << st.nOptions << " " << st.bSequentiel;
  }
}

TEST_F(ImportAcces, AShortLineFailsWith70705UnlessSkippedOrCompleted) {
  EXPECT_EQ(nImporte("\"ALBERT\",1\r\n\"BERTHE\"\r\n", kSANS_OPTION), 70705u);
  EXPECT_EQ(nImporte("\"CAMILLE\"\r\n\"DANIEL\",4\r\n", 0x0040), 0u);
  EXPECT_EQ(nImporte("\"EMILE\"\r\n", 0x4000), 0u);
  const std::vector<std::string> tab = tabNoms();
  EXPECT_EQ(std::count(tab.begin(), tab.end(), "DANIEL"), 1);
  EXPECT_EQ(std::count(tab.begin(), tab.end(), "CAMILLE"), 0);
  EXPECT_EQ(std::count(tab.begin(), tab.end(), "EMILE"), 1);
}

TEST_F(ImportAcces, ThePassedOverChecksComeBackOnceTheImportEndsOrFails) {
  for (const std::string s : {"\"ALBERT\",1\r\n", "\"BERTHE\"\r\n"}) {
    ASSERT_TRUE(m_pclEcrivain->bGetDuplicatesCheck(static_cast<const wchar_t*>(nullptr)));
    ASSERT_FALSE(m_pclEcrivain->bIntegrityDisconnected());
    nImporte(s, kSANS_OPTION);
    EXPECT_TRUE(m_pclEcrivain->bGetDuplicatesCheck(static_cast<const wchar_t*>(nullptr))) << s;
    EXPECT_FALSE(m_pclEcrivain->bIntegrityDisconnected()) << s;
  }
  // An access whose integrity was off before keeps it off.
  m_pclEcrivain->DisconnectIntegrity();
  EXPECT_EQ(nImporte("\"CAMILLE\",3\r\n", CDataAccess::kIMPORT_INTEGRITE), 0u);
  EXPECT_TRUE(m_pclEcrivain->bIntegrityDisconnected());
}

TEST_F(ImportAcces, TheFirstLineSkippedLeavesAOneLineFileImportingNothing) {
  EXPECT_EQ(nImporte("\"ALBERT\",1\r\n", 0x8000), 0u);
  EXPECT_EQ(tabNoms(), std::vector<std::string>{});
}

}  // namespace vj::test
