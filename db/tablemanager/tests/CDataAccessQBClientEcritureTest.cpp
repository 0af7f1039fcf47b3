// A server table written over a scripted server: the locks each write books
// or drops in the record cache, the records a modification conflict keeps,
// crossing out and deleting as the current record shows them, delete all
// with its pages, the pages a write's answer names, and the record state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/clientserver/CCacheClient.h"
#include "db/clientserver/CReconnectInfo.h"
#include "db/files/CMemoQBBinary.h"
#include "db/module/ErreursQB.h"
#include "db/table/CCreateParameters.h"
#include "db/tablemanager/tests/AccesTableServeur.h"
#include "tests/support/ErreurDe.h"
#include "util/buffers/CSimpleBuffer.h"

namespace vj {

using EcritureServeur = test::AccesTableServeur;

namespace {

// The answer of a write: the record written (version wVersion), then the
// pages to empty.
test::STReponseScriptee DAQBE_Reponse(const std::vector<u8>& tabEnreg, const std::vector<u32>& tabPages = {}) {
  // Part 0 is the record and part 1 the pages: a leading byte 0x5A, a count on four bytes, then
  // one id of four bytes each. An empty list still writes its count of 0, so part 1 is five bytes
  // long; with one id it is nine.
  test::STReponseScriptee st;
  st.byStatus = test::STReponseScriptee::kLIGNES;
  std::vector<u8> tabPagesPartie{0x5A};
  test::Ajoute32(&tabPagesPartie, static_cast<u32>(tabPages.size()));
  for (const u32 n : tabPages) test::Ajoute32(&tabPagesPartie, n);
  st.tabParties = {tabEnreg, tabPagesPartie};
  return st;
}

}  // namespace

TEST_F(EcritureServeur, AnAddBooksTheLockItsOptionsHoldWithTheVersionOfTheAnswer) {
  struct STCas {
    u64 nOptions;
    bool bReserve;
  };
  // 0x10 and 0x20 hold a lock and must leave a booking; 0x8 and 0 must leave none.
  const STCas atab[] = {{0x10, true}, {0x20, true}, {0x8, false}, {0, false}};
  i64 ll = 30;
  for (const STCas& st : atab) {
    SCOPED_TRACE(st.nOptions);
    // The number goes up on each turn, 31 to 34, so a booking left by an earlier case cannot be
    // taken for this one's.
    m_pclCanal->AjouteReponse(DAQBE_Reponse(tabEnreg(++ll, 7)));
    m_pclAcces->vxHAjoute(st.nOptions);
    EXPECT_EQ(m_pclCanal->m_tabRequetes.back().nCode, CQBClient::kREQUETE_AJOUTE);
    EXPECT_EQ(llCourant(), ll);
    EXPECT_EQ(m_pclAcces->vpclGetOriginalRecord()->vllGetRecnum(), ll);
    CLockDescQBClient clVerrou;
    ASSERT_EQ(m_pclAcces->pclGetCacheEnreg()->bGetLockDesc(ll, &clVerrou), st.bReserve);
    if (!st.bReserve) continue;
    EXPECT_EQ(clVerrou.byType, CDataAccessQBClient::s_eLockType(st.nOptions));
    EXPECT_EQ(clVerrou.wVersion, 7);
    EXPECT_EQ(clVerrou.byFlags, 6);
    EXPECT_EQ(clVerrou.nIdContexte, 9u);
  }
}

// One lock on record 5 followed through four writes. The booking's version and the record's can
// part: after the third write the booking stays at 2 while the current record is at 3, because
// only the modify refreshes it.
TEST_F(EcritureServeur, AWriteWithoutLockDropsTheBookingTheSameLockKeepsItAModifyRefreshesItsVersion) {
  // Record 5 read with a write lock: booked, version 1.
  m_pclCanal->AjouteReponse(DAQBE_Reponse(tabEnreg(5, 1)));
  m_pclAcces->vxHAjoute(0x10);
  CLockDescQBClient clVerrou;
  ASSERT_TRUE(m_pclAcces->pclGetCacheEnreg()->bGetLockDesc(5, &clVerrou));
  EXPECT_EQ(clVerrou.wVersion, 1);
  // A modify that keeps the lock: the booking takes the new version.
  m_pclCanal->AjouteReponse(DAQBE_Reponse(tabEnreg(5, 2)));
  // Record number 0 stands for the current record, which the add just made number 5.
  m_pclAcces->vxHModifie(0, 0x10);
  EXPECT_EQ(m_pclCanal->m_tabRequetes.back().nCode, CQBClient::kREQUETE_MODIFIE);
  ASSERT_TRUE(m_pclAcces->pclGetCacheEnreg()->bGetLockDesc(5, &clVerrou));
  EXPECT_EQ(clVerrou.wVersion, 2);
  // A write that keeps it leaves the booking as it was.
  m_pclCanal->AjouteReponse(DAQBE_Reponse(tabEnreg(5, 3)));
  m_pclAcces->xHEcrit(5, 0x10);
  EXPECT_EQ(m_pclCanal->m_tabRequetes.back().nCode, CQBClient::kREQUETE_ECRIT);
  ASSERT_TRUE(m_pclAcces->pclGetCacheEnreg()->bGetLockDesc(5, &clVerrou));
  EXPECT_EQ(clVerrou.wVersion, 2);
  EXPECT_EQ(m_pclAcces->vpclGetCurrentRecord()->vnGetVersion(), 3);
  // A write without lock drops it.
  m_pclCanal->AjouteReponse(DAQBE_Reponse(tabEnreg(5, 4)));
  m_pclAcces->xHEcrit(5, 0);
  EXPECT_FALSE(m_pclAcces->pclGetCacheEnreg()->bGetLockDesc(5, &clVerrou));
}

// Three states of record 8 meet here: as it was read (version 1, text 0008), as the caller meant
// to write it (text 9999) and as the server has it now (version 6). The refused modify must keep
// all three apart, since the original record is overwritten with the server's before the caller
// can look.
TEST_F(EcritureServeur, AModifyInConflictKeepsTheThreeRecordsAndTakesTheServersAsTheOriginal) {
  m_pclCanal->AjouteReponse(DAQBE_Reponse(tabEnreg(8, 1)));
  m_pclAcces->vxHAjoute(0);
  // The record to write differs from the one read.
  std::memcpy((*m_pclAcces->vpclGetCurrentRecord())[m_pclCode->m_nOffset], "9999", 4);
  // The engine's modification conflict as the server raises it.
  test::STReponseScriptee st;
  // The error is raised and caught on the spot to get a real CXError to put into the reply, with
  // the fields xThrowError gives it.
  try {
    xThrowError(1, 1, 70408u);
  } catch (const CXError& e) {
    st = test::CCanalServeurScripte::stReponseErreur(e);
  }
  // The server's current record goes behind what the error fills, so it must be added after
  // stReponseErreur has made the reply.
  st.tabParties.push_back(tabEnreg(8, 6));
  m_pclCanal->AjouteReponse(st);
  const test::STErreurDe stErreur = test::stErreurDe([&] { m_pclAcces->vxHModifie(0, 0); });
  EXPECT_EQ(stErreur.nCode, 70408u);
  CRecord* pclLu = m_pclAcces->pclGetConflictRecord(CDataAccessQBClient::kCONFLIT_LU);
  CRecord* pclServeur = m_pclAcces->pclGetConflictRecord(CDataAccessQBClient::kCONFLIT_SERVEUR);
  CRecord* pclAEcrire = m_pclAcces->pclGetConflictRecord(CDataAccessQBClient::kCONFLIT_A_ECRIRE);
  ASSERT_NE(pclLu, nullptr);
  ASSERT_NE(pclServeur, nullptr);
  ASSERT_NE(pclAEcrire, nullptr);
  EXPECT_EQ(pclServeur->vnGetVersion(), 6);
  EXPECT_EQ(pclLu->vnGetVersion(), 1);
  EXPECT_EQ(std::memcmp((*pclAEcrire)[m_pclCode->m_nOffset], "9999", 4), 0);
  EXPECT_EQ(std::memcmp((*pclLu)[m_pclCode->m_nOffset], "0008", 4), 0);
  // The original record is now the server's.
  EXPECT_TRUE(m_pclAcces->vpclGetOriginalRecord()->bSameContent(pclServeur, true));
  EXPECT_EQ(m_pclAcces->vpclGetOriginalRecord()->vnGetVersion(), 6);
  CAny clValeur;
  m_pclAcces->vxErrModifiy_GetItemDataValue(&clValeur, L"CODE", -1, CDataAccessQBClient::kCONFLIT_A_ECRIRE);
  int eEtat = 0;
  EXPECT_TRUE(m_pclAcces->bErrStatusModifiy(CDataAccessQBClient::kCONFLIT_SERVEUR, &eEtat));
  EXPECT_EQ(eEtat, CRecord::ETAT_ACTIF);
}

TEST_F(EcritureServeur, CrossingOutMarksTheRecordsOnlyWhenItIsTheCurrentOne) {
  m_pclCanal->AjouteReponse(test::AccesTableServeur::stPage(0, 1, 10, test::kDEBUT));
  m_pclAcces->xHLitxxx(L"CODE", 0, 1, test::kLIT);
  m_pclAcces->xHLitxxx(L"CODE", 2, 2, test::kLIT);
  ASSERT_EQ(llCourant(), 3);
  // Another record: out of the page, the current one untouched.
  m_pclCanal->AjouteReponse(test::STReponseScriptee{});
  m_pclAcces->xHRaye(7, 0);
  EXPECT_EQ(m_pclCanal->m_tabRequetes.back().nCode, CQBClient::kREQUETE_RAYE);
  // Record 7 sat in one of the ten slots, so nine remain occupied; the current record, 3, keeps
  // its state.
  EXPECT_EQ(pclPageCode()->nGetOccupied(), 9);
  EXPECT_TRUE(m_pclAcces->vpclGetCurrentRecord()->bIsActive());
  // The current one: both records crossed out and unindexed; the current
  // goes out of the page on its position.
  m_pclCanal->AjouteReponse(test::STReponseScriptee{});
  m_pclAcces->xHRaye(0, 0);
  for (const CRecord* pcl : {m_pclAcces->vpclGetCurrentRecord(), m_pclAcces->vpclGetOriginalRecord()}) {
    EXPECT_TRUE(pcl->bIsCrossed());
    EXPECT_FALSE(pcl->bIsIndexed());
  }
  EXPECT_EQ(pclPageCode()->nGetOccupied(), 8);
  // Record 3 has left its slot while still being current, so the page must keep a position for it
  // apart from the slots; without one the next read would have nothing to start from.
  EXPECT_NE(pclPageCode()->byGetFlags() & CCachePage::kPAGE_HORS_PAGE, 0);
  EXPECT_NE(pclPageCode()->pclGetOutOfPagePosition(), nullptr);
  // The next record is the one after the crossed one, from the slots.
  m_pclAcces->xHLitxxx(L"CODE", 2, 1, test::kLIT);
  EXPECT_EQ(llCourant(), 4);
  EXPECT_EQ(nRequetes(), 3u);
}

TEST_F(EcritureServeur, ADeleteTakesTheRecordOutOfThePagesAndDropsItsLock) {
  m_pclCanal->AjouteReponse(test::AccesTableServeur::stPage(0, 1, 10, test::kDEBUT));
  // The 0x10 added to the read options books a lock on the record read, which the delete then has
  // to drop with the record.
  m_pclAcces->xHLitxxx(L"CODE", 0, 1, test::kLIT | 0x10);
  ASSERT_EQ(m_pclAcces->pclGetCacheEnreg()->nGetNbRecordLocks(), 1u);
  m_pclCanal->AjouteReponse(test::STReponseScriptee{});
  m_pclAcces->vxHSupprime(0, 0);
  EXPECT_EQ(m_pclCanal->m_tabRequetes.back().nCode, CQBClient::kREQUETE_SUPPRIME);
  EXPECT_TRUE(m_pclAcces->vpclGetCurrentRecord()->bIsDeleted());
  EXPECT_TRUE(m_pclAcces->vpclGetOriginalRecord()->bIsDeleted());
  EXPECT_EQ(m_pclAcces->pclGetCacheEnreg()->nGetNbRecordLocks(), 0u);
  EXPECT_EQ(pclPageCode()->nGetOccupied(), 9);
}

TEST_F(EcritureServeur, AfterTheCurrentRecordOfAWrappedPageIsDeletedNextAndPreviousReadItsNeighboursFromTheSlots) {
  struct STCas {
    int eDirection;
    i64 llAtteint;
  };
  // From the deleted record 9, direction 2 must reach 10 in slot 9 and direction 3 must reach 8 in
  // slot 7.
  const STCas atab[] = {{2, 10}, {3, 8}};
  for (const STCas& st : atab) {
    SCOPED_TRACE(st.eDirection);
    // Both cases share one fixture, so the request list is cleared to make the counts below start
    // at zero for each.
    m_pclCanal->m_tabRequetes.clear();
    // Records 1 to 8 in slots 0 to 7, then 9 to 12 in slots 8, 9, 0 and 1:
    // the ring wraps, the current on 9 in slot 8.
    m_pclCanal->AjouteReponse(test::AccesTableServeur::stPage(0, 1, 8, test::kDEBUT));
    m_pclAcces->xHLitxxx(L"CODE", 0, 1, test::kLIT);
    // Seven steps from record 1 reach record 8, the last one filled, so the following move has to
    // ask for more records.
    for (int i = 0; i < 7; ++i) m_pclAcces->xHLitxxx(L"CODE", 2, 1, test::kLIT);
    m_pclCanal->AjouteReponse(test::AccesTableServeur::stPage(2, 9, 4));
    m_pclAcces->xHLitxxx(L"CODE", 2, 1, test::kLIT);
    ASSERT_EQ(llCourant(), 9);
    // Ten slots and twelve records: 11 and 12 overwrote 1 and 2, so the oldest record left is 3,
    // in slot 2.
    ASSERT_EQ(pclPageCode()->nGetFirst(), 2u);
    ASSERT_EQ(nRequetes(), 2u);
    m_pclCanal->AjouteReponse(test::STReponseScriptee{});
    m_pclAcces->vxHSupprime(0, 0);
    ASSERT_EQ(nRequetes(), 3u);
    m_pclAcces->xHLitxxx(L"CODE", st.eDirection, 1, test::kLIT);
    EXPECT_EQ(llCourant(), st.llAtteint);
    EXPECT_TRUE(m_pclAcces->bGetHTrouve());
    // The count has not moved since the delete, so the neighbour came out of the slots and not
    // from a new page.
    EXPECT_EQ(nRequetes(), 3u);
  }
}

TEST_F(EcritureServeur, DeleteAllNeedsItsFunctionAndEmptiesEveryPageOfTheTable) {
  m_pclCanal->AjouteReponse(test::AccesTableServeur::stPage(0, 1, 10, test::kDEBUT));
  m_pclAcces->xHLitxxx(L"CODE", 0, 1, test::kLIT);
  // Refused before anything leaves or changes: the request count stays at 1 and the page stays
  // filled, since the records are still on the server.
  EXPECT_EQ(test::nErreurDe([&] { m_pclAcces->vxHSupprimeTout(); }), 73234u);
  EXPECT_EQ(nRequetes(), 1u);
  EXPECT_NE(pclPageCode()->byGetFlags() & CCachePage::kPAGE_REMPLIE, 0);
  m_pclCanal->Annonce(CDataAccessQBClient::kFONC_SUPPRIME_TOUT);
  m_pclCanal->AjouteReponse(test::STReponseScriptee{});
  m_pclAcces->vxHSupprimeTout();
  EXPECT_EQ(m_pclCanal->m_tabRequetes.back().nCode, CQBClient::kREQUETE_SUPPRIME_TOUT);
  EXPECT_EQ(pclPageCode()->byGetFlags() & CCachePage::kPAGE_REMPLIE, 0);
  EXPECT_EQ(pclPageCode()->nGetOccupied(), 0);
}

TEST_F(EcritureServeur, DeleteAllEmptiesThePagesAReconnectionMovedToAnotherCacheKey) {
  m_pclCanal->Annonce(CDataAccessQBClient::kFONC_SUPPRIME_TOUT);
  // Each pass fills the page, has a reconnection give the access a cache key, then deletes all.
  // The second key differs from the first in its first field, so the page has to be found under
  // the key it was moved to.
  for (const char* pszCle : {"srv|Base|CLIENT", "srv2|Base|CLIENT"}) {
    SCOPED_TRACE(pszCle);
    m_pclCanal->AjouteReponse(test::AccesTableServeur::stPage(0, 1, 10, test::kDEBUT));
    m_pclAcces->xHLitxxx(L"CODE", 0, 1, test::kLIT);
    ASSERT_NE(pclPageCode()->byGetFlags() & CCachePage::kPAGE_REMPLIE, 0);
    // The server's answer to a reconnection, with that cache key.
    std::vector<u8> tab;
    test::Ajoute32(&tab, 77);
    test::AjouteTexte(&tab, pszCle);
    test::AjouteTexte(&tab, "");
    test::AjouteTexte(&tab, "");
    CSimpleConstBufferConveyor cl(tab.data(), tab.size());
    CReconnectInfo clInfo;
    m_pclAcces->vxReconnectPatch(&clInfo, &cl);
    // The reconnection leaves the page filled, so the emptying checked below is the work of the
    // delete alone.
    ASSERT_NE(pclPageCode()->byGetFlags() & CCachePage::kPAGE_REMPLIE, 0);
    m_pclCanal->AjouteReponse(test::STReponseScriptee{});
    m_pclAcces->vxHSupprimeTout();
    EXPECT_EQ(m_pclCanal->m_tabRequetes.back().nCode, CQBClient::kREQUETE_SUPPRIME_TOUT);
    // No record the server no longer has is read from the slots.
    EXPECT_EQ(pclPageCode()->byGetFlags() & CCachePage::kPAGE_REMPLIE, 0);
    EXPECT_EQ(pclPageCode()->nGetOccupied(), 0);
  }
}

// What a native statement or a server view's write does to the tables it
// changed, by their names: the pages a reconnection moved to another
// cache key are among them.
TEST_F(EcritureServeur, ATablesPagesEmptiedByItsNameAreFoundAfterAReconnectionMovedThem) {
  for (const char* pszCle : {"srv|Base|CLIENT", "srv2|Base|CLIENT"}) {
    SCOPED_TRACE(pszCle);
    m_pclCanal->AjouteReponse(test::AccesTableServeur::stPage(0, 1, 10, test::kDEBUT));
    m_pclAcces->xHLitxxx(L"CODE", 0, 1, test::kLIT);
    ASSERT_NE(pclPageCode()->byGetFlags() & CCachePage::kPAGE_REMPLIE, 0);
    std::vector<u8> tab;
    test::Ajoute32(&tab, 77);
    test::AjouteTexte(&tab, pszCle);
    test::AjouteTexte(&tab, "");
    test::AjouteTexte(&tab, "");
    CSimpleConstBufferConveyor cl(tab.data(), tab.size());
    CReconnectInfo clInfo;
    m_pclAcces->vxReconnectPatch(&clInfo, &cl);
    // Another table's name leaves the page; its own empties it.
    CCacheClient::InvalidatePageOfTable(L"COMMANDE");
    EXPECT_NE(pclPageCode()->byGetFlags() & CCachePage::kPAGE_REMPLIE, 0);
    // The lower-case name must empty the page of CLIENT: table names are matched here without
    // regard to case.
    CCacheClient::InvalidatePageOfTable(L"client");
    EXPECT_EQ(pclPageCode()->byGetFlags() & CCachePage::kPAGE_REMPLIE, 0);
    EXPECT_EQ(pclPageCode()->nGetOccupied(), 0);
  }
}

TEST_F(EcritureServeur, AWriteEmptiesThePagesItsAnswerNames) {
  m_pclCanal->AjouteReponse(test::AccesTableServeur::stPage(0, 1, 10, test::kDEBUT));
  m_pclAcces->xHLitxxx(L"CODE", 0, 1, test::kLIT);
  // The pointer is kept so that the same page object is examined after each write, and its id can
  // be named in the answers.
  CCachePage* pcl = pclPageCode();
  ASSERT_NE(pcl->byGetFlags() & CCachePage::kPAGE_REMPLIE, 0);
  // Another page's id leaves this one filled; its own empties it.
  m_pclCanal->AjouteReponse(DAQBE_Reponse(tabEnreg(40), {pcl->nGetId() + 1000}));
  m_pclAcces->vxHAjoute(0);
  EXPECT_NE(pcl->byGetFlags() & CCachePage::kPAGE_REMPLIE, 0);
  m_pclCanal->AjouteReponse(DAQBE_Reponse(tabEnreg(41), {pcl->nGetId()}));
  m_pclAcces->vxHAjoute(0);
  EXPECT_EQ(pcl->byGetFlags() & CCachePage::kPAGE_REMPLIE, 0);
}

TEST_F(EcritureServeur, AWriteAskingPositionsEmptiesThePageOntoTheServersPosition) {
  m_pclCanal->AjouteReponse(test::AccesTableServeur::stPage(0, 1, 10, test::kDEBUT));
  m_pclAcces->xHLitxxx(L"CODE", 0, 1, test::kLIT);
  CCachePage* pcl = pclPageCode();
  // The answer names the page with the server's position on record 41.
  test::STReponseScriptee st = DAQBE_Reponse(tabEnreg(41));
  // Part 1 is built again by hand, since the helper writes only ids: 0x5A, the count 1, the page's
  // id, then the serialised position straight after the id it belongs to.
  std::vector<u8> tabPages{0x5A};
  test::Ajoute32(&tabPages, 1);
  test::Ajoute32(&tabPages, pcl->nGetId());
  const CQBClient::CPair clPair(m_pclCanal);
  CLastItemKeyBTree clPos(5);
  clPos.SetRecNum(41);
  CVJBuffer clP(0, 64);
  clPos.bSerializeCS(&clP, &clPair, CLastItem::kCS_GARDES);
  tabPages.insert(tabPages.end(), clP.pGetBuffer(), clP.pGetBuffer() + clP.dwGetSize());
  st.tabParties[1] = tabPages;
  m_pclCanal->AjouteReponse(st);
  // With option 0x40 the page is emptied and yet keeps the position on record 41, held apart from
  // its slots.
  m_pclAcces->vxHAjoute(0x40);
  EXPECT_EQ(pcl->byGetFlags() & CCachePage::kPAGE_REMPLIE, 0);
  ASSERT_NE(pcl->pclGetOutOfPagePosition(), nullptr);
  EXPECT_EQ(pcl->pclGetOutOfPagePosition()->llGetRecNum(), 41);
  // The next read goes on from it.
  m_pclCanal->AjouteReponse(test::AccesTableServeur::stPage(2, 42, 5));
  m_pclAcces->xHLitxxx(L"CODE", 2, 1, test::kLIT);
  // The request sent for the next record carries 41, the number set in the position, so the
  // reading resumes behind it and 42 becomes current.
  EXPECT_EQ(test::LitPage(m_pclCanal->m_tabRequetes.back().tabParties[0]).llNumero, 41);
  EXPECT_EQ(llCourant(), 42);
}

TEST_F(EcritureServeur, TheRecordStateComesFromTheRecordCacheOrTheServerAnd64WhenNobodyTells) {
  m_pclCanal->AjouteReponse(test::AccesTableServeur::stPage(0, 1, 10, test::kDEBUT));
  m_pclAcces->xHLitxxx(L"CODE", 0, 1, test::kLIT);
  // Records 4 and 0, the latter meaning the current one, are both known from the page read, so the
  // count stays at 1.
  EXPECT_EQ(m_pclAcces->xeHEtat(4, 0), CRecord::ETAT_ACTIF);
  EXPECT_EQ(m_pclAcces->xeHEtat(0, 0), CRecord::ETAT_ACTIF);
  EXPECT_EQ(nRequetes(), 1u);
  m_pclCanal->AjouteReponse(test::STReponseScriptee{});
  // A reply without any part holds no state; the access then answers 64 and raises nothing.
  EXPECT_EQ(m_pclAcces->xeHEtat(50, 0), 64);
  test::STReponseScriptee st;
  st.byStatus = test::STReponseScriptee::kLIGNES;
  st.tabParties = {{0x5A, CRecord::ETAT_BARRE}};
  m_pclCanal->AjouteReponse(st);
  EXPECT_EQ(m_pclAcces->xeHEtat(51, 0), CRecord::ETAT_BARRE);
  EXPECT_EQ(nRequetes(), 3u);
}

TEST_F(EcritureServeur, TheLockInformationNeverRaises) {
  // A non-null start value shows that the refused call itself sets the pointer to null; the value
  // 1 must not be dereferenced.
  wchar_t* psz = reinterpret_cast<wchar_t*>(1);
  // No reply left: refused, no text, nothing raised.
  m_pclAcces->xHInfoBlocage(&psz, 3);
  EXPECT_EQ(psz, nullptr);
  test::STReponseScriptee st;
  st.byStatus = test::STReponseScriptee::kLIGNES;
  st.tabParties = {{'P', 'O', 'S', 'T', 'E', 0}};
  m_pclCanal->AjouteReponse(st);
  m_pclAcces->xHInfoBlocage(&psz, 3);
  ASSERT_NE(psz, nullptr);
  EXPECT_EQ(std::wstring(psz), L"POSTE");
  // The text is allocated with new[] and belongs to the caller, who has to free it in the same
  // form.
  delete[] psz;
}

TEST_F(EcritureServeur, RequestsOfNewerServersFallBackOrAreRefusedWithoutTheirFunctions) {
  // Without function 48 the table's unlock, then every booking dropped.
  m_pclCanal->AjouteReponse(DAQBE_Reponse(tabEnreg(5, 1)));
  m_pclAcces->vxHAjoute(0x10);
  ASSERT_EQ(m_pclAcces->pclGetCacheEnreg()->nGetNbRecordLocks(), 1u);
  m_pclCanal->AjouteReponse(test::STReponseScriptee{});
  // Only the request depends on what the server announced: the table's unlock here, the wider one
  // after Annonce below. The caller makes the same call in both cases.
  m_pclAcces->xHDebloqueFichierAndDeleteAllLocks();
  EXPECT_EQ(m_pclCanal->m_tabRequetes.back().nCode, CQBClient::kREQUETE_DEBLOQUE_FICHIER);
  EXPECT_EQ(m_pclAcces->pclGetCacheEnreg()->nGetNbRecordLocks(), 0u);
  m_pclCanal->Annonce(CDataAccessQBClient::kFONC_DEBLOQUE_TOUT);
  m_pclCanal->AjouteReponse(test::STReponseScriptee{});
  m_pclAcces->xHDebloqueFichierAndDeleteAllLocks();
  EXPECT_EQ(m_pclCanal->m_tabRequetes.back().nCode, CQBClient::kREQUETE_DEBLOQUE_TOUT);
  // The transaction's requests need their functions.
  const std::size_t n = nRequetes();
  // No reply is queued: both calls raise 73234 before sending, and unlike the unlock above they
  // have no older request to fall back on.
  EXPECT_EQ(test::nErreurDe([&] { m_pclAcces->vxFreeTransactionRecord(5, 0); }), 73234u);
  EXPECT_EQ(test::nErreurDe([&] { m_pclAcces->xHTransactionLibere(); }), 73234u);
  EXPECT_EQ(nRequetes(), n);
}

TEST_F(EcritureServeur, CancellingASearchEmptiesItsPageAndTellsTheServerItsId) {
  m_pclCanal->AjouteReponse(test::AccesTableServeur::stPage(0, 1, 10, test::kDEBUT));
  m_pclAcces->xHLitxxx(L"CODE", 0, 1, test::kLIT);
  m_pclCanal->AjouteReponse(test::STReponseScriptee{});
  m_pclAcces->xHAnnuleRecherche(L"CODE");
  ASSERT_EQ(nRequetes(), 2u);
  EXPECT_EQ(stRequete(1).nCode, CQBClient::kREQUETE_ANNULE_RECHERCHE);
  test::CLecteurCorps cl(stRequete(1).tabParties[0]);
  EXPECT_EQ(cl.n32(), 77u);
  // The second field is the id of the page that served the search; emptying the page has not
  // changed it, so it can still be compared afterwards.
  EXPECT_EQ(cl.n32(), pclPageCode()->nGetId());
  EXPECT_EQ(pclPageCode()->byGetFlags() & CCachePage::kPAGE_REMPLIE, 0);
}

}  // namespace vj

namespace vj {

class EcritureMemoServeur : public test::AccesTableServeur {
 protected:
  EcritureMemoServeur() : test::AccesTableServeur(true) {}
};

TEST_F(EcritureMemoServeur, TheMemosAWriteSentCountAsReadAndUnchangedOnceItIsAnswered) {
  ASSERT_EQ(m_pclAcces->nGetNumItemDataMemo(), 1u);
  // Status 1002 makes the access manage the memo PHOTO; 1000, set for the last case, makes it
  // leave the memo alone.
  m_pclAcces->xpclGetItemData(L"PHOTO")->xSetMemoStatus(1002);
  struct STCas {
    bool bModifie;
    u8 byFlags;
    bool bReconcilie;
  };
  // A memo counts as sent when it is modified or defined by the user: the first two cases are
  // reconciled, the third is neither and stays as it was, and the fourth is modified but not
  // managed by the access.
  const STCas atab[] = {{true, 0, true}, {false, CRecord::kMEMO_DEFINI_UTILISATEUR, true}, {false, 0, false},
                        {true, 0, false}};
  i64 ll = 40;
  // st has to stay a reference: the last case is recognised by its address in atab, which a copy
  // would never match.
  for (const STCas& st : atab) {
    SCOPED_TRACE(testing::Message() << st.bModifie << " " << int{st.byFlags} << " " << st.bReconcilie);
    // The last case: a memo the access does not manage stays as it is.
    if (&st == &atab[3]) m_pclAcces->xpclGetItemData(L"PHOTO")->xSetMemoStatus(1000);
    CRecord* pclCourant = m_pclAcces->vpclGetCurrentRecord();
    // On the first turn there is no current record yet, so a plain add makes the one that the memo
    // is put on.
    if (pclCourant == nullptr) {
      m_pclCanal->AjouteReponse(DAQBE_Reponse(tabEnreg(++ll)));
      m_pclAcces->vxHAjoute(0);
      pclCourant = m_pclAcces->vpclGetCurrentRecord();
    }
    auto* pclMemo = new CMemoQBBinary();
    const u8 ab[] = {1, 2, 3};
    pclMemo->SetData(ab, 3);
    // Set after SetData, so that the flag wanted by the case stands whatever SetData did to it.
    pclMemo->SetModified(st.bModifie);
    pclCourant->SetMemo(0, pclMemo);
    pclCourant->SetMemoDefine(0, st.byFlags);
    m_pclCanal->AjouteReponse(DAQBE_Reponse(tabEnreg(++ll)));
    m_pclAcces->vxHAjoute(0);
    const CRecord::stMEMODEFINE* pst = m_pclAcces->vpclGetCurrentRecord()->pstGetMemoDefine(0);
    ASSERT_NE(pst, nullptr);
    auto* pclApres = dynamic_cast<CMemo*>(pst->pclMemo);
    ASSERT_NE(pclApres, nullptr);
    if (st.bReconcilie) EXPECT_FALSE(pclApres->bIsModified());
    EXPECT_EQ((pst->byFlags & CRecord::kMEMO_LU_FICHIER) != 0, st.bReconcilie);
    // By this formula the user flag survives only without reconciliation. No case has that flag
    // and stays unreconciled, so false is expected on all four turns.
    EXPECT_EQ((pst->byFlags & CRecord::kMEMO_DEFINI_UTILISATEUR) != 0,
              (st.byFlags & CRecord::kMEMO_DEFINI_UTILISATEUR) != 0 && !st.bReconcilie);
  }
}

}  // namespace vj

namespace vj {

// A creation of the access open on the server (1019) sends its links alone
// and gives the Unicode items described for the creation the context's
// creation language: without one, 71046.
TEST_F(EcritureServeur, ACreationOfTheOpenAccessGivesItsUnicodeItemsTheContextsLanguage) {
  m_pclDesc->pclGetItem(L"NOM")->SetDescribedUnicodeLocale(L"##CREATION##\t##CREATION##\t##CREATION##");
  const auto Reponse = [this] {
    test::STReponseScriptee st;
    st.byStatus = test::STReponseScriptee::kLIGNES;
    std::vector<u8> tab{0x5A};
    test::AjouteTexte(&tab, "srv|Base|CLIENT");
    test::AjouteTexte(&tab, "CLIENT.FIC");
    test::AjouteTexte(&tab, "trois");
    st.tabParties = {tab};
    m_pclCanal->AjouteReponse(st);
  };
  Reponse();
  // The request does leave and its answer is used up: the error comes afterwards, for want of a
  // language, which is why the count at the end is 2 and a second answer has to be queued.
  EXPECT_EQ(test::nErreurDe([&] { m_pclAcces->xHCreation(CCreateParameters(), nullptr); }), 71046u);
  m_clContexte.SetCreateLocale(L"fr-FR");
  Reponse();
  // A page of the table filled before: the new file empties it.
  CCachePage* pclAutre = new CCachePage();
  pclAutre->dwAddRef();
  CCacheClient::RegisterPageForCopyOfContext(pclAutre, L"CLIENT");
  // The flag alone is set, with no record behind it; it is enough to tell whether the creation
  // empties a page other than the access's own.
  pclAutre->SetFlags(CCachePage::kPAGE_REMPLIE);
  m_pclAcces->xHCreation(CCreateParameters(), nullptr);
  EXPECT_EQ(pclAutre->byGetFlags() & CCachePage::kPAGE_REMPLIE, 0);
  // Taken off the register before the test's reference goes, so the register is not left with a
  // pointer to a destroyed page.
  CCacheClient::RemovePage(pclAutre);
  pclAutre->dwRelease();
  ASSERT_EQ(nRequetes(), 2u);
  EXPECT_EQ(stRequete(1).nCode, CDataAccessQBClient::kREQUETE_CREATION_ACCES);
  EXPECT_EQ(m_pclDesc->m_sLocaleCreation, L"fr-FR");
  EXPECT_NE(m_pclAcces->vpclGetCurrentRecord(), nullptr);
}

}  // namespace vj
