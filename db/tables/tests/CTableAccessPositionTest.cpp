// Saved positions of a table access over real files: one key's position
// and the list of every key's, returns with the record read again or taken
// from its clones, the filter state brought back; places in per mille, a
// change of key, the moves of a table control; and query mode's writes
// over the records a browse kept.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/files/CFileFic.h"
#include "db/files/CLocks.h"
#include "db/items/CItemData.h"
#include "db/items/CLastItem.h"
#include "db/items/CRecordedPosition.h"
#include "db/module/CXErrorModule7.h"
#include "db/table/CTableQB.h"
#include "db/table/tests/TableLocaleQBTest.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CHashRecNumPtr.h"
#include "db/tables/CTableAccess.h"
#include "include/IUpdate.h"
#include "tests/support/FakeSQLFilter.h"
#include "tests/support/TableLocaleEcrite.h"
#include "util/containers/CHashTableBounce.h"
#include "util/errors/CXError.h"

namespace vj::test {

namespace {

class PositionsTableAccess : public TableLocaleQB {
 protected:
  void SetUp() override { OuvreSur({"CLAUDE", "ANNE", "DENIS", "BRUNO"}); }
  u32 Compteur() const {
    u32 n = 0;
    std::memcpy(&n, (*m_pclAcces->vpclGetCurrentRecord())[0] + 10, 4);
    return n;
  }
  void Lit(int eDirection) { m_pclAcces->xHLitxxx(L"NOM", eDirection, 1, 1); }
  // A query-mode operation begun over records 1, 2 and 3.
  void GardeLesTrois() {
    m_pclAcces->xQueryMode_StartOperation(0);
    for (i64 n : {1, 2, 3}) {
      m_pclAcces->xHLit(n, 1, 0, false);
      m_pclAcces->SetHTrouve(true);
      m_pclAcces->xQueryMode_KeepCurrentRecNum();
    }
  }
  // Record 1 holds the written counter, records 2 and 3 another.
  void VerifieLePremierSeulEcrit(u32 nValeur) {
    std::vector<u32> tab;
    for (i64 n : {1, 2, 3}) {
      m_pclAcces->xHLit(n, 1, 0, false);
      tab.push_back(Compteur());
    }
    EXPECT_EQ(tab[0], nValeur);
    EXPECT_NE(tab[1], nValeur);
    EXPECT_NE(tab[2], nValeur);
  }
};

}  // namespace

TEST_F(PositionsTableAccess, AKeysPositionBringsTheBrowseBack) {
  Lit(CTable::PARSE_PREMIER);
  Lit(CTable::PARSE_SUIVANT);
  ASSERT_EQ(Nom(), "BRUNO");
  CRecordedPosition* pcl = m_pclAcces->xpclHSauvePosition(L"NOM", 0);
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pcl->veGetType(), 7);
  auto* pclPlace = dynamic_cast<CLastItem*>(pcl);
  ASSERT_NE(pclPlace, nullptr);
  EXPECT_NE(pclPlace->byGetTestFlags() & CLastItem::kTEST_CLE_PARCOURS, 0);
  EXPECT_EQ(pclPlace->byGetTestFlags() & CLastItem::kTEST_FILTRE_ACTIF, 0);
  Lit(CTable::PARSE_SUIVANT);
  Lit(CTable::PARSE_SUIVANT);
  ASSERT_EQ(Nom(), "DENIS");

  m_pclAcces->xHRetourPosition(pcl, 0);
  EXPECT_EQ(Nom(), "BRUNO");
  EXPECT_TRUE(m_pclAcces->bGetHTrouve());
  EXPECT_FALSE(m_pclAcces->bGetHEnDehors());
  EXPECT_EQ(m_pclAcces->pclGetLastItemData(), m_pclAcces->pclGetItemData(L"NOM"));
  // The key goes on from there.
  Lit(CTable::PARSE_SUIVANT);
  EXPECT_EQ(Nom(), "CLAUDE");
  m_pclAcces->xHLiberePosition(pcl);
  pcl->dwRelease();
  // No position: nothing.
  m_pclAcces->xHRetourPosition(nullptr, 0);
  EXPECT_EQ(Nom(), "CLAUDE");
}

TEST_F(PositionsTableAccess, TheListOfAllKeysKeepsTheRecordAndTheStartedKeys) {
  // Nothing started: a list without key positions, with the record number.
  m_pclAcces->xHLit(3, 1, 0, false);
  CRecordedPosition* pclVide = m_pclAcces->xpclHSauvePosition(L"*", 0);
  ASSERT_NE(pclVide, nullptr);
  EXPECT_EQ(pclVide->veGetType(), 0);
  EXPECT_EQ(pclVide->nGetNumPosition(), 0u);
  EXPECT_EQ(pclVide->llGetRecNum(), 3);
  EXPECT_EQ(pclVide->pclGetDataAccess(), m_pclAcces);

  Lit(CTable::PARSE_DERNIER);
  ASSERT_EQ(Nom(), "DENIS");
  CRecordedPosition* pcl = m_pclAcces->xpclHSauvePosition(nullptr, 0);
  ASSERT_EQ(pcl->nGetNumPosition(), 1u);
  EXPECT_EQ(pcl->llGetRecNum(), 3);

  m_pclAcces->xHLit(2, 1, 0, false);
  ASSERT_EQ(Nom(), "ANNE");
  m_pclAcces->xHRetourPosition(pcl, 0);
  EXPECT_EQ(Nom(), "DENIS");
  EXPECT_FALSE(m_pclAcces->bGetHEnDehors());
  Lit(CTable::PARSE_PRECEDENT);
  EXPECT_EQ(Nom(), "CLAUDE");

  // A list without record is out of range.
  pclVide->SetRecNumPosition(-1);
  m_pclAcces->xHRetourPosition(pclVide, 0);
  EXPECT_TRUE(m_pclAcces->bGetHEnDehors());
  pcl->dwRelease();
  pclVide->dwRelease();
}

TEST_F(PositionsTableAccess, ClonesOfTheRecordsComeBackInsteadOfAReread) {
  m_pclAcces->xHLit(1, 1, 0, false);
  ASSERT_EQ(Nom(), "CLAUDE");
  // A change of the current record not written.
  (*m_pclAcces->vpclGetCurrentRecord())[0][0] = 'K';
  CRecordedPosition* pcl = m_pclAcces->xpclHSauvePosition(L"*", CTableAccess::kPOS_ENREGISTREMENTS);
  ASSERT_NE(pcl->pclGetSavedCurrent(), nullptr);
  m_pclAcces->xHLit(4, 1, 0, false);
  ASSERT_EQ(Nom(), "BRUNO");
  m_pclAcces->xHRetourPosition(pcl, 0);
  EXPECT_EQ(Nom(), "KLAUDE");
  EXPECT_EQ(m_pclAcces->llHNumEnr(), 1);
  pcl->dwRelease();
}

TEST_F(PositionsTableAccess, AReturnWithTheFilterStateBringsTheFilterBack) {
  m_pclAcces->xpzHFiltre(L"NOM", "B", 1, true, "C", 1, true, nullptr, 0);
  Lit(CTable::PARSE_PREMIER);
  ASSERT_EQ(Nom(), "BRUNO");
  CRecordedPosition* pcl = m_pclAcces->xpclHSauvePosition(L"NOM", 0);
  EXPECT_NE(dynamic_cast<CLastItem*>(pcl)->byGetTestFlags() & CLastItem::kTEST_FILTRE_ACTIF, 0);
  m_pclAcces->xHDesactiveFiltre(L"NOM");
  Lit(CTable::PARSE_DERNIER);
  ASSERT_EQ(Nom(), "DENIS");

  m_pclAcces->xHRetourPosition(pcl, CTableAccess::kPOS_FILTRE);
  EXPECT_EQ(Nom(), "BRUNO");
  EXPECT_TRUE(m_pclAcces->pclGetItemData(L"NOM")->pclGetLastItem()->bFilterActive());
  Lit(CTable::PARSE_SUIVANT);
  EXPECT_EQ(Nom(), "CLAUDE");
  Lit(CTable::PARSE_SUIVANT);
  EXPECT_TRUE(m_pclAcces->bGetHEnDehors());
  EXPECT_EQ(Nom(), "CLAUDE");
  pcl->dwRelease();
}

// Under a filter item other than the SQL filter's key (names compared
// without regard to case or accents), a return with the filter state gives
// the filter its own key again, when it has an interval.
TEST_F(PositionsTableAccess, AReturnWithTheFilterStateGivesTheSQLFilterItsOwnKeyAgain) {
  CFakeSQLFilter clFiltre(L"NOM");
  clFiltre.m_tabIntervalles = {{CFakeSQLInterval()}};
  m_pclAcces->vxSetFilter(&clFiltre);
  Lit(CTable::PARSE_PREMIER);
  CItemData* pclNom = m_pclAcces->pclGetItemData(L"NOM");
  CItemData* pclCompteur = m_pclAcces->pclGetItemData(L"COMPTEUR");
  const auto Retour = [&](CItemData* pclFiltre) {
    m_pclAcces->SetFilterItems(pclFiltre, pclFiltre);
    CRecordedPosition* pcl = m_pclAcces->xpclHSauvePosition(L"*", 0);
    m_pclAcces->xHRetourPosition(pcl, CTableAccess::kPOS_MODE_REQUETE);
    m_pclAcces->xHLiberePosition(pcl);
    pcl->dwRelease();
  };
  Retour(pclCompteur);
  EXPECT_EQ(m_pclAcces->pclGetFilterItem(), pclCompteur);
  ASSERT_EQ(clFiltre.m_tabClesDonnees.size(), 1u);
  EXPECT_EQ(clFiltre.m_tabClesDonnees[0], L"NOM");
  // The filter's own key, in another case: nothing.
  clFiltre.m_sCle = L"nom";
  Retour(pclNom);
  EXPECT_EQ(clFiltre.m_tabClesDonnees.size(), 1u);
  // No interval: nothing either.
  clFiltre.m_tabIntervalles.clear();
  Retour(pclCompteur);
  EXPECT_EQ(clFiltre.m_tabClesDonnees.size(), 1u);
  m_pclAcces->vxSetFilter(nullptr);
}

// Key order: ANNE (2), BRUNO (4), CLAUDE (1), DENIS (3).
TEST_F(PositionsTableAccess, ATableControlMovesAKeptPositionAndLeavesTheAccessAlone) {
  m_pclAcces->xHLit(3, 1, 0, false);
  const auto Garde = [&] {
    // The kept place, read through a second access of the same table.
    CRecordedPosition* pcl = const_cast<CRecordedPosition*>(m_pclAcces->pclGetVirtualMovePosition());
    if (pcl == nullptr) return std::string("none");
    m_pclAcces->vxSaveCurrentRecordAndPosition();
    m_pclAcces->xHRetourPosition(pcl, 0);
    const std::string s = m_pclAcces->bGetHEnDehors() ? std::string("out") : Nom();
    m_pclAcces->vxRestoreRecordAndPosition();
    return s;
  };
  const auto Bouge = [&](i64 n, u32 eGenre) {
    m_pclAcces->vxTableVirtualMove(L"NOM", &n, eGenre, nullptr);
    return n;
  };
  EXPECT_EQ(Bouge(0, 2), 0);
  EXPECT_EQ(Garde(), "none");
  EXPECT_EQ(Bouge(2, 2), 2);  // from the first
  EXPECT_EQ(Garde(), "CLAUDE");
  EXPECT_EQ(Bouge(1, 0), 1);  // from the kept place
  EXPECT_EQ(Garde(), "DENIS");
  EXPECT_EQ(Bouge(-2, 0), -2);
  EXPECT_EQ(Garde(), "BRUNO");
  // Past the first record: the moves made are counted.
  EXPECT_EQ(Bouge(-10, 0), -1);
  EXPECT_EQ(Bouge(-1, 3), -1);  // from the last
  EXPECT_EQ(Garde(), "CLAUDE");
  // The access's own record and place are as they were.
  EXPECT_EQ(m_pclAcces->llHNumEnr(), 3);
  EXPECT_EQ(Nom(), "DENIS");
  EXPECT_FALSE(m_pclAcces->bGetHEnDehors());
}

// A copy for another context takes neither the kept virtual position nor
// the numbers of a query-mode operation under way.
TEST_F(PositionsTableAccess, AContextCopyLeavesTheVirtualPositionAndTheQueryNumbersBehind) {
  i64 n = 1;
  m_pclAcces->vxTableVirtualMove(L"NOM", &n, 2, nullptr);
  ASSERT_NE(m_pclAcces->pclGetVirtualMovePosition(), nullptr);
  m_pclAcces->xQueryMode_StartOperation(CTableAccess::kREQ_GARDE_STATUTS | CTableAccess::kREQ_GARDE_INTEGRITE);
  m_pclAcces->xHLit(1, 1, 0, false);
  m_pclAcces->SetHTrouve(true);
  m_pclAcces->xQueryMode_KeepCurrentRecNum();
  CHashTableBounce clCopies(0);
  clCopies.SetCmp(&CHashTableBounce::nPtrCompare);
  clCopies.SetHashVal(&CHashTableBounce::dwPtrHashVal);
  CTableAccess* pcl = m_pclAcces->vxpclCopyContext(nullptr, &clCopies, nullptr, 0);
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pcl->pclGetVirtualMovePosition(), nullptr);
  EXPECT_EQ(pcl->pclGetQueryRecNums(), nullptr);
  EXPECT_EQ(pcl->llHNumEnr(), 1);
  EXPECT_EQ(m_pclAcces->pclGetQueryRecNums()->nGetCount(), 1u);
  m_pclTable->xDeleteAllLocks(pcl, 11);
  delete pcl;
  m_pclAcces->xQueryMode_EndOperation();
}

// In record order: CLAUDE 1, ANNE 2, DENIS 3, BRUNO 4.
TEST_F(PositionsTableAccess, APlaceInPerMilleReadsItsRecord) {
  m_pclAcces->xHPositionne(L"COMPTEUR", 250, 0, 0);
  EXPECT_FALSE(m_pclAcces->bGetHEnDehors());
  EXPECT_EQ(Nom(), "CLAUDE");
  EXPECT_EQ(m_pclAcces->pclGetLastItemData(), m_pclAcces->pclGetItemData(L"COMPTEUR"));
  int n = -1;
  m_pclAcces->xHLit(3, 1, 0, false);
  m_pclAcces->xHPositionCourante(&n, L"COMPTEUR", 0, 0);
  EXPECT_EQ(n, 750);
  m_pclAcces->_xHPositionCourante(&n, m_pclAcces->pclGetItemData(L"COMPTEUR"), 0);
  EXPECT_EQ(n, 750);
  // Nothing at 0: out of range, the record kept.
  m_pclAcces->xHPositionne(L"COMPTEUR", 0, 0, 0);
  EXPECT_TRUE(m_pclAcces->bGetHEnDehors());
  EXPECT_EQ(Nom(), "DENIS");
  // A key never browsed has no place.
  EXPECT_EQ(nErreurDe([&] { m_pclAcces->xHPositionCourante(&n, L"VALEUR", 0, 0); }), 71025u);
}

TEST_F(PositionsTableAccess, AChangeOfKeyGoesOnFromTheCurrentRecord) {
  m_pclAcces->xHLit(4, 1, 0, false);  // BRUNO
  m_pclAcces->xHChangeCle(L"NOM", false, 0);
  EXPECT_FALSE(m_pclAcces->bGetHEnDehors());
  EXPECT_EQ(m_pclAcces->pclGetParseKey(), m_pclAcces->pclGetItemData(L"NOM"));
  Lit(CTable::PARSE_SUIVANT);
  EXPECT_EQ(Nom(), "CLAUDE");
  Lit(CTable::PARSE_PRECEDENT);
  Lit(CTable::PARSE_PRECEDENT);
  EXPECT_EQ(Nom(), "ANNE");
  // An item that is no key takes the record's number: record order goes on
  // from it.
  m_pclAcces->xHLit(2, 1, 0, false);
  m_pclAcces->xHChangeCle(L"COMPTEUR", false, 0);
  m_pclAcces->xHLitxxx(L"COMPTEUR", CTable::PARSE_SUIVANT, 1, 1);
  EXPECT_EQ(Nom(), "DENIS");
  // Kept: the search value of the former browse.
  m_pclAcces->xHRecherche(L"NOM", "DENIS", 5, 0x3, 0);
  ASSERT_TRUE(m_pclAcces->bGetHTrouve());
  m_pclAcces->xHLit(2, 1, 0, false);
  m_pclAcces->xHChangeCle(L"NOM", true, 0);
  const CLastItem* pclEtat = m_pclAcces->pclGetItemData(L"NOM")->pclGetLastItem();
  EXPECT_EQ(pclEtat->eGetMode(), CLastItem::kMODE_EXACT);
  EXPECT_FALSE(pclEtat->tabGetSearchValue().empty());
  Lit(CTable::PARSE_SUIVANT);
  EXPECT_EQ(Nom(), "BRUNO");  // ANNE's next
}

namespace {

// Assignments that set COMPTEUR to a value, counting the records they
// change; from the failing call on they refuse with 70403. They read a
// table (every value computed before the first write) or the record alone
// (each record written as computed), as m_bLisentDesTables says.
class CUpdateCompteur : public IUpdate {
 public:
  bool bUpdate(IDataAccess* piAcces, CXError* pclErreur) override {
    if (++m_nAppels == m_nEchec) {
      pclErreur->SetUserError(&gstMyModuleInfo7, 70403);
      return false;
    }
    auto* pclAcces = static_cast<CTableAccess*>(static_cast<CDataAccess*>(piAcces));
    std::memcpy((*pclAcces->vpclGetCurrentRecord())[0] + 10, &m_nValeur, 4);
    return true;
  }
  bool bValeurRubriqueDefinie(const wchar_t* /*pszItem*/) override { return true; }
  bool bValeursLisentDesTables() override { return m_bLisentDesTables; }
  bool m_bLisentDesTables = true;
  u32 m_nValeur = 7;
  int m_nAppels = 0;
  int m_nEchec = -1;
};

}  // namespace

TEST_F(PositionsTableAccess, QueryModeModifiesEachKeptRecordOnce) {
  for (const bool bLisent : {true, false}) {
    SCOPED_TRACE(bLisent);
    m_pclAcces->xQueryMode_StartOperation(0);
    Lit(CTable::PARSE_PREMIER);
    while (!m_pclAcces->bGetHEnDehors()) {
      if (Nom() != "CLAUDE") m_pclAcces->xQueryMode_KeepCurrentRecNum();
      if (Nom() == "BRUNO") m_pclAcces->xQueryMode_KeepCurrentRecNum();  // kept once
      Lit(CTable::PARSE_SUIVANT);
    }
    ASSERT_EQ(m_pclAcces->pclGetQueryRecNums()->nGetCount(), 3u);
    CUpdateCompteur clUpdate;
    clUpdate.m_bLisentDesTables = bLisent;
    clUpdate.m_nValeur = bLisent ? 7 : 8;
    CDataAccess::_stSQLOPERATION st{3, &clUpdate};
    m_pclAcces->xQueryMode_ExecuteOperation(&st, CTableAccess::kREQ_PAUSES);
    EXPECT_EQ(clUpdate.m_nAppels, 3);
    EXPECT_EQ(st.llEcrits, 3);
    m_pclAcces->xQueryMode_EndOperation();
    EXPECT_EQ(m_pclAcces->pclGetQueryRecNums(), nullptr);
    for (const auto& [n, nAttendu] : {std::pair<i64, u32>{1, 0}, {2, 7}, {3, 7}, {4, 7}}) {
      m_pclAcces->xHLit(n, 1, 0, false);
      EXPECT_EQ(Compteur(), nAttendu == 0 ? 0 : clUpdate.m_nValeur) << n;
    }
  }
}

TEST_F(PositionsTableAccess, AFailingAssignmentRaisesItsErrorAndKeepsWhatWasDone) {
  // Both roads: the values all computed first, or each record written as
  // computed; the record before the failing one written, none after.
  for (const bool bLisent : {true, false}) {
    SCOPED_TRACE(bLisent);
    GardeLesTrois();
    CUpdateCompteur clUpdate;
    clUpdate.m_nEchec = 2;
    clUpdate.m_bLisentDesTables = bLisent;
    clUpdate.m_nValeur = bLisent ? 7 : 9;
    CDataAccess::_stSQLOPERATION st{3, &clUpdate};
    EXPECT_EQ(nErreurDe([&] { m_pclAcces->xQueryMode_ExecuteOperation(&st, 0); }), 70403u);
    EXPECT_EQ(st.llEcrits, 1);
    EXPECT_EQ(clUpdate.m_nAppels, 2);
    m_pclAcces->xQueryMode_EndOperation();
    VerifieLePremierSeulEcrit(clUpdate.m_nValeur);
  }
}

// A record another context holds stops the statement at its write, on both
// roads: the records before it written, it and those after not.
TEST_F(PositionsTableAccess, ARecordAnotherContextHoldsStopsTheWritesAtIt) {
  CFileFic* pclFic = m_pclTable->pclGetFic();
  for (const bool bLisent : {true, false}) {
    SCOPED_TRACE(bLisent);
    GardeLesTrois();
    CDataAccess clAutre(5);  // another context
    pclFic->xeLockRecord(&clAutre, 2, CLocksE::LT_RW, 0);
    CUpdateCompteur clUpdate;
    clUpdate.m_bLisentDesTables = bLisent;
    clUpdate.m_nValeur = bLisent ? 7 : 9;
    CDataAccess::_stSQLOPERATION st{3, &clUpdate};
    EXPECT_NE(nErreurDe([&] { m_pclAcces->xQueryMode_ExecuteOperation(&st, 0); }), 0u);
    EXPECT_EQ(st.llEcrits, 1);
    m_pclAcces->xQueryMode_EndOperation();
    pclFic->xUnlockRecord(&clAutre, 2, CLocksE::DELETE_USER);
    VerifieLePremierSeulEcrit(clUpdate.m_nValeur);
  }
}

// The context's own access to the name follows the query's writes on its
// record: its original record takes the modified record, and it reads the
// last one processed; a deletion marks its original record deleted.
TEST_F(PositionsTableAccess, TheContextsOwnAccessFollowsTheQuerysWrites) {
  m_pclAcces->xHLit(2, 1, 0, false);  // ANNE
  m_clContexte.pclGetTableManager()->SetLastUsedDataAccess(m_pclAcces);
  CTableAccess* pclRequete = CTableAccess::pclCreateTableAccess(L"CLIENT", m_pclTable, nullptr, &m_clContexte, 1, 0);
  pclRequete->xAddItemDatasToDataAccess(m_pclDesc);
  pclRequete->SetAccess(IXStream::ACCESS_LECTURE_ECRITURE);
  const auto Garde = [&](i64 n) {
    pclRequete->xQueryMode_StartOperation(CTableAccess::kREQ_GARDE_STATUTS | CTableAccess::kREQ_GARDE_INTEGRITE);
    pclRequete->xHLit(n, 1, 0, false);
    pclRequete->SetHTrouve(true);
    pclRequete->xQueryMode_KeepCurrentRecNum();
  };
  const auto CompteurDe = [](const CRecord* pcl) {
    u32 n = 0;
    std::memcpy(&n, (*pcl)[0] + 10, 4);
    return n;
  };
  Garde(2);
  CUpdateCompteur clUpdate;
  CDataAccess::_stSQLOPERATION stModifie{3, &clUpdate};
  pclRequete->xQueryMode_ExecuteOperation(&stModifie, 0);
  pclRequete->xQueryMode_EndOperation();
  EXPECT_EQ(CompteurDe(m_pclAcces->vpclGetOriginalRecord()), 7u);
  EXPECT_EQ(Compteur(), 7u);  // read again
  Garde(2);
  CDataAccess::_stSQLOPERATION stSupprime{5, nullptr};
  pclRequete->xQueryMode_ExecuteOperation(&stSupprime, 0);
  pclRequete->xQueryMode_EndOperation();
  EXPECT_TRUE(m_pclAcces->vpclGetOriginalRecord()->bIsDeleted());
  m_clContexte.pclGetTableManager()->SetLastUsedDataAccess(nullptr);
  m_pclTable->xDeleteAllLocks(pclRequete, 11);
  delete pclRequete;
}

// The kept numbers of a write, a few held in place and more past them:
// none, one, the room's four and past it, each record written once.
class PositionsTableAccessSept : public PositionsTableAccess {
 protected:
  void SetUp() override { OuvreSur({"CLAUDE", "ANNE", "DENIS", "BRUNO", "EMILE", "FANNY", "GASTON"}); }
};

TEST_F(PositionsTableAccessSept, QueryModeWritesEveryKeptRecordHowManyItKeeps) {
  u32 nValeur = 20;
  for (const bool bLisent : {true, false}) {
    for (const i64 nGardes : {0, 1, 4, 5, 7}) {
      SCOPED_TRACE(testing::Message() << bLisent << " " << nGardes);
      ++nValeur;
      m_pclAcces->xQueryMode_StartOperation(0);
      for (i64 n = 1; n <= nGardes; ++n) {
        m_pclAcces->xHLit(n, 1, 0, false);
        m_pclAcces->SetHTrouve(true);
        m_pclAcces->xQueryMode_KeepCurrentRecNum();
      }
      CUpdateCompteur clUpdate;
      clUpdate.m_bLisentDesTables = bLisent;
      clUpdate.m_nValeur = nValeur;
      CDataAccess::_stSQLOPERATION st{3, &clUpdate};
      m_pclAcces->xQueryMode_ExecuteOperation(&st, 0);
      m_pclAcces->xQueryMode_EndOperation();
      EXPECT_EQ(clUpdate.m_nAppels, nGardes);
      EXPECT_EQ(st.llEcrits, nGardes);
      for (i64 n = 1; n <= 7; ++n) {
        m_pclAcces->xHLit(n, 1, 0, false);
        if (n <= nGardes)
          EXPECT_EQ(Compteur(), nValeur) << n;
        else
          EXPECT_NE(Compteur(), nValeur) << n;
      }
    }
  }
}

TEST_F(PositionsTableAccess, QueryModeDeletesTheKeptRecords) {
  m_pclAcces->xQueryMode_StartOperation(CTableAccess::kREQ_GARDE_STATUTS | CTableAccess::kREQ_GARDE_INTEGRITE);
  for (i64 n : {2, 4}) {
    m_pclAcces->xHLit(n, 1, 0, false);
    m_pclAcces->SetHTrouve(true);
    m_pclAcces->xQueryMode_KeepCurrentRecNum();
  }
  // Not found: not kept.
  m_pclAcces->xHLit(1, 1, 0, false);
  m_pclAcces->SetHTrouve(false);
  m_pclAcces->xQueryMode_KeepCurrentRecNum();
  CDataAccess::_stSQLOPERATION st{5, nullptr};
  m_pclAcces->xQueryMode_ExecuteOperation(&st, 0);
  m_pclAcces->xQueryMode_EndOperation();
  for (const auto& [n, eEtat] : {std::pair<i64, int>{1, 1}, {2, 4}, {3, 1}, {4, 4}})
    EXPECT_EQ(m_pclAcces->xeHEtat(n, 0), eEtat) << n;
}

}  // namespace vj::test
