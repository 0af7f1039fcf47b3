// The access to a table's journal files: bound by its data file's name, and
// naming the journal's columns by their English aliases too.
#include <gtest/gtest.h>

#include "db/files/tests/FichiersQBTest.h"
#include "db/items/CItemData.h"
#include "db/tables/CTableAccessJnl.h"

namespace vj::test {

namespace {

CTableDesc* pclDescriptionJournal(bool bLog) {
  auto* pcl = new CTableDesc();
  pcl->m_sNomLogique = L"JNL_CLIENT";
  pcl->m_bLog = bLog;
  pcl->pclAddItem(new CItem(L"ID_Operation", 5, 8));
  pcl->pclAddItem(new CItem(L"Numero_Enregistrement", 5, 8));
  pcl->ReComputeRecordSize();
  return pcl;
}

class TableAccesJnl : public FichiersQB {
 protected:
  CTableAccessJnl* pclOuvre(bool bLog) {
    m_pclTable = new CTableFichierTest(pclDescriptionJournal(bLog));
    m_pclTable->_AddRefQBManager(0);
    Cree(*m_pclTable, L"jnl.fic");
    CTableAccessJnl* pcl = CTableAccessJnl::pclCreateTableAccessJnl(L"JNL_CLIENT", m_pclTable, nullptr, nullptr, 1, 0);
    for (CItem* pclItem : m_pclTable->pclGetTableDesc()->tabGetItems()) {
      auto* pclDonnee = new CItemData(pcl, pclItem);
      pcl->xAddItemData(pclDonnee);
    }
    return pcl;
  }
  void TearDown() override {
    if (m_pclTable == nullptr) return;
    m_pclTable->Ferme();
    m_pclTable->dwReleaseQBManager(0);
  }
  CTableFichierTest* m_pclTable = nullptr;
};

}  // namespace

TEST_F(TableAccesJnl, BoundByItsDataFileNameAndNamingColumnsByTheirAliases) {
  CTableAccessJnl* pcl = pclOuvre(true);
  EXPECT_EQ(pcl->eGetAccessType(), 4);
  ASSERT_NE(pcl->pszGetFullTableName(), nullptr);
  EXPECT_STREQ(pcl->pszGetFullTableName(), L"TEST.fic");
  CItemData* pclNumero = pcl->pclGetItemData(L"Numero_Enregistrement");
  ASSERT_NE(pclNumero, nullptr);
  EXPECT_EQ(pcl->pclGetItemData(L"Record_Number"), pclNumero);
  EXPECT_EQ(pcl->pclGetItemData(L"RECORD_NUMBER"), pclNumero);
  EXPECT_EQ(pcl->pclGetItemData(L"Operation_ID"), pcl->pclGetItemData(L"ID_Operation"));
  EXPECT_EQ(pcl->pclGetItemData(L"Record_Status"), nullptr);  // an alias of a column it lacks
  pcl->_vTerminate();
  EXPECT_EQ(pcl->pszGetFullTableName(), nullptr);
  delete pcl;
}

TEST_F(TableAccesJnl, AnOrdinaryTableKnowsNoAliases) {
  CTableAccessJnl* pcl = pclOuvre(false);
  EXPECT_NE(pcl->pclGetItemData(L"Numero_Enregistrement"), nullptr);
  EXPECT_EQ(pcl->pclGetItemData(L"Record_Number"), nullptr);
  delete pcl;
}

}  // namespace vj::test
