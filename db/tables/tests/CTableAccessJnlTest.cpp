// The access to a table's journal files: bound by its data file's name, and
// naming the journal's columns by their English aliases too.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "db/files/tests/FichiersQBTest.h"
#include "db/items/CItemData.h"
#include "db/table/CTableQB.h"
#include "db/tables/CTableAccessJnl.h"
#include "tests/support/TableLocaleEcrite.h"
#include "util/containers/CHashTableBounce.h"
#include "util/files/IXStream.h"

namespace vj::test {

namespace {

// One reference of the caller's.
CTableDesc* pclDescriptionJournal(bool bLog) {
  // The new description's counter is raised before it is returned; the fixture keeps the pointer
  // in m_pclDesc and gives that reference back in TearDown.
  auto* pcl = new CTableDesc();
  pcl->dwAddRef();
  pcl->m_sNomLogique = L"JNL_CLIENT";
  pcl->m_bLog = bLog;
  // The order of the items fixes the record's layout: eight bytes of ID_Operation at offset 0,
  // then Numero_Enregistrement at offset 8, which the golden file test reads by raw offset.
  pcl->pclAddItem(new CItem(L"ID_Operation", 5, 8));
  pcl->pclAddItem(new CItem(L"Numero_Enregistrement", 5, 8));
  // Runs after the last item is added, so that the size covers both.
  pcl->ReComputeRecordSize();
  return pcl;
}

// Owns the description and the table; the access from pclOuvre belongs to the test, which deletes
// it before TearDown gives up the table under it.
class TableAccesJnl : public FichiersQB {
 protected:
  // The journal table over the files at the name given without extension
  // (created empty unless they are there), and a journal access to it.
  CTableAccessJnl* pclOuvre(bool bLog, const wchar_t* pszNom = L"jnl", bool bCree = true) {
    m_pclDesc = pclDescriptionJournal(bLog);
    const std::wstring sChemin = W(pszNom);
    if (bCree) {
      // Lives for this block only, so the helper is destroyed before the table object is built on
      // the same name.
      CTableLocaleEcrite cl(m_pclDesc, sChemin.c_str());
    }
    m_pclTable = new CTableQB(sChemin.c_str(), 1031, 1);
    // The fixture's hold on the table, given back in TearDown.
    m_pclTable->_AddRefQBManager(0);
    m_pclTable->xInit(nullptr, m_pclDesc, nullptr, nullptr, nullptr);
    CTableAccessJnl* pcl = CTableAccessJnl::pclCreateTableAccessJnl(L"JNL_CLIENT", m_pclTable, nullptr, nullptr, 1, 0);
    pcl->xAddItemDatasToDataAccess(m_pclDesc);
    return pcl;
  }
  // Also runs after a fatal assertion, even one that stops a test before pclOuvre, hence the null
  // checks. The table goes before the description it was initialized with.
  void TearDown() override {
    if (m_pclTable != nullptr) m_pclTable->dwReleaseQBManager(0);
    if (m_pclDesc != nullptr) m_pclDesc->dwRelease();
  }
  CTableDesc* m_pclDesc = nullptr;
  CTableQB* m_pclTable = nullptr;
};

}  // namespace

TEST_F(TableAccesJnl, BoundByItsDataFileNameAndNamingColumnsByTheirAliases) {
  CTableAccessJnl* pcl = pclOuvre(true);
  EXPECT_EQ(pcl->eGetAccessType(), 4);
  ASSERT_NE(pcl->pszGetFullTableName(), nullptr);
  EXPECT_EQ(std::wstring(pcl->pszGetFullTableName()), W(L"jnl") + L".fic");
  CItemData* pclNumero = pcl->pclGetItemData(L"Numero_Enregistrement");
  ASSERT_NE(pclNumero, nullptr);
  // Compares pointers: an alias must give the very item value of the column, not an equal one. The
  // next line finds it in capitals too.
  EXPECT_EQ(pcl->pclGetItemData(L"Record_Number"), pclNumero);
  EXPECT_EQ(pcl->pclGetItemData(L"RECORD_NUMBER"), pclNumero);
  EXPECT_EQ(pcl->pclGetItemData(L"Operation_ID"), pcl->pclGetItemData(L"ID_Operation"));
  EXPECT_EQ(pcl->pclGetItemData(L"Record_Status"), nullptr);  // an alias of a column it lacks
  pcl->_vTerminate();
  EXPECT_EQ(pcl->pszGetFullTableName(), nullptr);
  delete pcl;
}

TEST_F(TableAccesJnl, AContextCopyIsAJournalAccessOfTheSameDataFile) {
  CTableAccessJnl* pcl = pclOuvre(true);
  CHashTableBounce clCopies(0);
  // The table of copies is keyed by address, so both its comparison and its hash are set to the
  // pointer versions before the copy uses it.
  clCopies.SetCmp(&CHashTableBounce::nPtrCompare);
  clCopies.SetHashVal(&CHashTableBounce::dwPtrHashVal);
  CTableAccess* pclCopie = pcl->vxpclCopyContext(nullptr, &clCopies, nullptr, 0);
  auto* pclJnl = dynamic_cast<CTableAccessJnl*>(pclCopie);
  ASSERT_NE(pclJnl, nullptr);
  EXPECT_EQ(pclJnl->eGetAccessType(), 4);
  EXPECT_EQ(pclJnl->pclGetTable(), m_pclTable);
  ASSERT_NE(pclJnl->pszGetFullTableName(), nullptr);
  EXPECT_NE(pclJnl->pszGetFullTableName(), pcl->pszGetFullTableName());  // its own copy
  EXPECT_EQ(std::wstring(pclJnl->pszGetFullTableName()), W(L"jnl") + L".fic");
  // The copy goes first, so that the next check shows the source's name outliving it.
  delete pclCopie;
  EXPECT_EQ(std::wstring(pcl->pszGetFullTableName()), W(L"jnl") + L".fic");
  delete pcl;
}

TEST_F(TableAccesJnl, AnOrdinaryTableKnowsNoAliases) {
  CTableAccessJnl* pcl = pclOuvre(false);
  // The column is found by its own name, so the null for its alias below comes from the journal
  // flag, the one thing that differs from the first test.
  EXPECT_NE(pcl->pclGetItemData(L"Numero_Enregistrement"), nullptr);
  EXPECT_EQ(pcl->pclGetItemData(L"Record_Number"), nullptr);
  delete pcl;
}

// A journal data file of two operations (operation 101 on record 41, 102 on
// record 42) as this engine writes it, "[n]" standing for n zero bytes.
const char* const kJOURNAL_DORE =
    "544c4d001400000001000700000015[75]50d3cd68ba94a55d910aa828ade1a6045f7a8c0c83887e45cd3ebd971ada8bff63"
    "bdfbb8177665c90177dc36b6469fa857b069977a364dd1115b51e16566735047d223afec6ea76d5a97343682a9a6ee0a5c62"
    "0da73fe5fa613cfc4a8a5c9171c04d1b9a9e57d02820faec837178652f990c7b30061cb03f1e2ea8be14fe906403a4e0bb02"
    "234e7707d998ea30c290d623ebe8660b51840e73d32b8f8a[1024]0300000002[31]ffffffffffffffff088e2382fc227bb8"
    "c0b046091888d2950db4cede185b9715ef0001002327276b00c0650000000000000029[8]01002327276b00c066000000000"
    "000002a00000000000000";

// Expands the text to bytes: two hex digits give one byte, "[75]" gives 75 zeros. It relies on
// digits coming in pairs and on each bracket being closed.
std::vector<u8> tabJournalDore() {
  std::vector<u8> tab;
  const std::string s = kJOURNAL_DORE;
  for (std::size_t i = 0; i < s.size();) {
    if (s[i] == '[') {
      const std::size_t nFin = s.find(']', i);
      // The count lies strictly between the brackets: for "[75]" at i = 0, nFin is 3 and the
      // length 2.
      tab.insert(tab.end(), std::stoul(s.substr(i + 1, nFin - i - 1)), 0);
      i = nFin + 1;
    } else {
      tab.push_back(static_cast<u8>(std::stoul(s.substr(i, 2), nullptr, 16)));
      i += 2;
    }
  }
  return tab;
}

TEST_F(TableAccesJnl, AGoldenJournalFileReadsThroughTheJournalAccess) {
  const std::vector<u8> tab = tabJournalDore();
  // Catches a digit or a zero run lost from the text before the file is blamed on the reader.
  ASSERT_EQ(tab.size(), 1390u);
  {
    FILE* f = std::fopen(A("dore.fic").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(tab.data(), 1, tab.size(), f), tab.size());
    // Closing flushes the buffered bytes, which must be in the file before the access opens it.
    std::fclose(f);
  }
  // False keeps the helper from creating empty files over the bytes just written.
  CTableAccessJnl* pcl = pclOuvre(true, L"dore", false);
  // The flag opens the access on the table it already has. A plain open would unbind it and look
  // the table up by name, which needs a context, and this access was made with none.
  pcl->xHOuvre(IXStream::ACCESS_LECTURE, CTableAccess::kOUVERTURE_SANS_FERMER, nullptr);
  ASSERT_NE(pcl->pclGetItemData(L"Record_Number"), nullptr);
  // Record 1 must give operation 101 on record 41, record 2 operation 102 on record 42.
  for (i64 n = 1; n <= 2; ++n) {
    pcl->xHLit(n, 1, 0, false);
    ASSERT_FALSE(pcl->bGetHEnDehors());
    EXPECT_EQ(pcl->llHNumEnr(), n);
    i64 nOperation = 0;
    i64 nEnregistrement = 0;
    std::memcpy(&nOperation, (*pcl->vpclGetCurrentRecord())[0], 8);
    std::memcpy(&nEnregistrement, (*pcl->vpclGetCurrentRecord())[8], 8);
    EXPECT_EQ(nOperation, 100 + n);
    EXPECT_EQ(nEnregistrement, 40 + n);
  }
  EXPECT_EQ(pcl->xeHEtat(1, 0), 1);
  // Beyond its two records: out of range, nothing raised.
  pcl->xHLit(3, 1, 0, false);
  EXPECT_TRUE(pcl->bGetHEnDehors());
  // Takes the access as an argument, so it has to come before the delete.
  m_pclTable->xDeleteAllLocks(pcl, 11);
  delete pcl;
}

}  // namespace vj::test
