// The default answers every data access inherits, and those a table access
// gives in their place.
#include <gtest/gtest.h>

#include "db/access/CDataAccess.h"
#include "db/query/CQuery.h"
#include "db/tables/CTableAccess.h"
#include "db/module/CXErrorModule7.h"
#include "db/tables/tests/TableAccesLocaleTest.h"
#include "tests/support/ErreurDe.h"
#include "util/any/CAny.h"

namespace vj::test {

TEST(DefaultOperations, AnAccessWithoutTablesHasNoIdentifiersNoSizeAndManagesItsIndexes) {
  CDataAccess clAcces(L"T", nullptr, nullptr);
  CQuery clNoeud;
  for (CDataAccess* pcl : {&clAcces, static_cast<CDataAccess*>(&clNoeud)}) {
    i64 llBas = 5, llHaut = 6;
    pcl->vxGetNextIdAutoBounds(3, &llBas, &llHaut);
    EXPECT_EQ(llBas, 0);
    EXPECT_EQ(llHaut, 0);
    pcl->vxSetIdAutoBounds(1, 2);
    pcl->vxSetTypeOfReplicat(1);
    EXPECT_EQ(pcl->vnSizeOf(), 0u);
    EXPECT_EQ(pcl->vpclGetSavedCurrentRecord(), nullptr);
    EXPECT_EQ(pcl->vpclGetSavedOriginalRecord(), nullptr);
    EXPECT_EQ(pcl->vpclGetFileRecord(), nullptr);
    IDataAccessForTable* pi = pcl;
    EXPECT_TRUE(pi->vbGereNDX());
    EXPECT_TRUE(pi->vbGereFTX());
    pi->vSetGestionIndex(false);  // nothing to switch
    EXPECT_TRUE(pi->vbGereNDX());
    pi->vxReOpen(2, false);
    // Neither runs SQL commands.
    EXPECT_EQ(nErreurDe([&] { pcl->vxExecuteSQLCommand(L"UPDATE T SET A = 1"); }), 72327u);
  }
  // The fill of either is over; neither has a file nor a replication
  // directory to show.
  for (CDataAccess* pcl : {&clAcces, static_cast<CDataAccess*>(&clNoeud)}) {
    CAny clValeur;
    _CXErrorModule7 clErreur;
    ASSERT_TRUE(pcl->bGetProperty(123, &clValeur, &clErreur));
    long long ll = 0;
    EXPECT_EQ(clValeur.nGetINT_64(&ll), 0);
    EXPECT_EQ(ll, 1);
    for (int nPropriete : {1, 84}) EXPECT_FALSE(pcl->bGetProperty(nPropriete, &clValeur, &clErreur)) << nPropriete;
  }
  // A plain access stands for one table, a node for several.
  EXPECT_TRUE(clAcces.bMonoTable());
  EXPECT_FALSE(static_cast<CDataAccess&>(clNoeud).bMonoTable());
}

TEST(DefaultOperations, ATableAccessSwitchesBothIndexManagementsTogether) {
  CTableAccess clAcces(L"T", nullptr, nullptr, 0);
  IDataAccessForTable* pi = &clAcces;
  pi->vSetGestionIndex(false);
  EXPECT_FALSE(pi->vbGereNDX());
  EXPECT_FALSE(pi->vbGereFTX());
  pi->vSetGestionIndex(true);
  EXPECT_TRUE(pi->vbGereNDX());
  EXPECT_TRUE(pi->vbGereFTX());
  // One table.
  CDataAccess* pclDA = &clAcces;
  EXPECT_TRUE(pclDA->bMonoTable());
  // Without a table: no identifiers, nothing set; the access counts itself.
  i64 llBas = 5, llHaut = 6;
  CDataAccess* pcl = &clAcces;
  pcl->vxGetNextIdAutoBounds(3, &llBas, &llHaut);
  EXPECT_EQ(llBas, 0);
  EXPECT_EQ(llHaut, 0);
  pcl->vxSetIdAutoBounds(1, 2);
  EXPECT_GE(pcl->vnSizeOf(), sizeof(CTableAccess));
  // The out-of-file flag, through either face.
  pcl->SetHEnDehors(false);
  EXPECT_FALSE(clAcces.bGetHEnDehors());
  clAcces.SetHEnDehors(true);
  EXPECT_TRUE(pcl->bGetHEnDehors());
}

namespace {

class TableAccesDefauts : public TableAccesLocale {
 protected:
  void SetUp() override {
    TableAccesLocale::SetUp();
    CTableDesc* pcl = pclDescriptionTest();
    pcl->dwAddRef();
    Prepare(pcl, L"client");
  }
};

}  // namespace

TEST_F(TableAccesDefauts, ATableAccessReservesAutomaticIdentifiersThroughItsTable) {
  CDataAccess* pcl = m_pclEcrivain;
  i64 llBas = 0, llHaut = 0;
  pcl->vxGetNextIdAutoBounds(10, &llBas, &llHaut);
  EXPECT_EQ(llBas, 1);
  EXPECT_EQ(llHaut, 10);
  pcl->vxGetNextIdAutoBounds(5, &llBas, &llHaut);
  EXPECT_EQ(llBas, 11);
  EXPECT_EQ(llHaut, 15);
}

}  // namespace vj::test
