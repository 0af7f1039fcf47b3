// A server table read by number and by key over a scripted server: the
// reads the cache page serves without a request, the page requests it
// sends (counted on the channel, their fields read back), the locks a read
// with lock books, searches sent in the server's form, and the errors of
// reads that cannot be.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "db/tablemanager/tests/AccesTableServeur.h"
#include "tests/support/ErreurDe.h"

namespace vj {

using LectureServeur = test::AccesTableServeur;
using test::kDEBUT;
using test::kFIN;
using test::kLIT;
using test::LitPage;
using test::STPageLue;

TEST_F(LectureServeur, NextIsServedFromTheSlotsThenByOneMorePageThenByANewPage) {
  struct STCas {
    i64 llPas;
    std::size_t nRequetes;  // after the first page
    i64 llPasEnvoye;
    i64 llAtteint;
  };
  // The current record in slot 3 of slots 0 to 9 (records 1 to 10).
  const STCas atab[] = {{6, 0, 0, 10}, {7, 1, 1, 11}, {8, 1, 8, 12}};
  for (const STCas& st : atab) {
    SCOPED_TRACE(st.llPas);
    m_pclCanal->m_tabRequetes.clear();
    m_pclCanal->AjouteReponse(stPage(0, 1, 10, kDEBUT));
    m_pclAcces->xHLitxxx(L"CODE", 0, 1, kLIT);
    ASSERT_EQ(nRequetes(), 1u);
    EXPECT_EQ(LitPage(stRequete(0).tabParties[0]).byDirection, 0);
    EXPECT_EQ(LitPage(stRequete(0).tabParties[0]).nTaille, 10u);
    for (int i = 0; i < 3; ++i) m_pclAcces->xHLitxxx(L"CODE", 2, 1, kLIT);
    ASSERT_EQ(llCourant(), 4);
    ASSERT_EQ(nRequetes(), 1u);
    if (st.llPas == 7) m_pclCanal->AjouteReponse(stPage(2, 11, 1));
    if (st.llPas == 8) m_pclCanal->AjouteReponse(stPage(0, 12, 10));
    m_pclAcces->xHLitxxx(L"CODE", 2, st.llPas, kLIT);
    ASSERT_EQ(nRequetes(), 1 + st.nRequetes);
    if (st.nRequetes != 0) {
      const STPageLue stLu = LitPage(stRequete(1).tabParties[0]);
      EXPECT_EQ(stRequete(1).nCode, CQBClient::kREQUETE_PAGE);
      EXPECT_EQ(stLu.nAcces, 77u);
      EXPECT_EQ(stLu.sCle, "CODE");
      EXPECT_EQ(stLu.byDirection, 2);
      EXPECT_EQ(stLu.llPas, st.llPasEnvoye);
    }
    if (st.llPas == 8) {
      // The page emptied first: the request starts from the record the
      // current position was on.
      EXPECT_EQ(LitPage(stRequete(1).tabParties[0]).llNumero, 4);
    }
    EXPECT_EQ(llCourant(), st.llAtteint);
    EXPECT_TRUE(m_pclAcces->bGetHTrouve());
    EXPECT_FALSE(m_pclAcces->bGetHEnDehors());
  }
}

TEST_F(LectureServeur, APageSizeSetToZeroInTheMiddleOfABrowseStandsForOneSlot) {
  for (const int eDirection : {2, 3, 4}) {
    SCOPED_TRACE(eDirection);
    m_pclAcces->_vxSetCachePage(L"CODE", CDataAccessQBClient::kSTATUS_PAGE_TAILLE, 10);
    m_pclCanal->AjouteReponse(stPage(0, 1, 10, kDEBUT));
    m_pclAcces->xHLitxxx(L"CODE", 0, 1, kLIT);
    for (int i = 0; i < 3; ++i) m_pclAcces->xHLitxxx(L"CODE", 2, 1, kLIT);
    ASSERT_EQ(llCourant(), 4);
    // The program sets the key's page size to 0: the page empties onto
    // its current position.
    (void)m_pclAcces->vxnSetStatus(L"CODE", CDataAccessQBClient::kSTATUS_PAGE_TAILLE, 0, true);
    m_pclCanal->m_tabRequetes.clear();
    const i64 llAttendu = eDirection == 2 ? 5 : eDirection == 3 ? 3 : 4;
    m_pclCanal->AjouteReponse(stPage(static_cast<u8>(eDirection == 4 ? 0 : eDirection), llAttendu, 1));
    m_pclAcces->xHLitxxx(L"CODE", eDirection, 1, kLIT);
    ASSERT_EQ(nRequetes(), 1u);
    EXPECT_EQ(LitPage(stRequete(0).tabParties[0]).nTaille, 1u);
    EXPECT_EQ(llCourant(), llAttendu);
    EXPECT_TRUE(m_pclAcces->bGetHTrouve());
  }
}

TEST_F(LectureServeur, NextOnTheLastRecordOfTheBrowseIsOutOfFileWithoutARequest) {
  m_pclCanal->AjouteReponse(stPage(0, 1, 3, kDEBUT | kFIN));
  m_pclAcces->xHLitxxx(L"CODE", 0, 1, kLIT);
  m_pclAcces->xHLitxxx(L"CODE", 2, 2, kLIT);
  ASSERT_EQ(llCourant(), 3);
  m_pclAcces->xHLitxxx(L"CODE", 2, 1, kLIT);
  EXPECT_EQ(nRequetes(), 1u);
  EXPECT_TRUE(m_pclAcces->bGetHEnDehors());
  EXPECT_FALSE(m_pclAcces->bGetHTrouve());
  EXPECT_EQ(llCourant(), 3);
  EXPECT_EQ(pclPageCode()->nGetCurrent(), 2u);
}

TEST_F(LectureServeur, AReadWithALockAlwaysAsksTheServerAndBooksTheLock) {
  struct STCas {
    u32 nOption;
    u8 byType;
  };
  const STCas atab[] = {{0x10, 2}, {0x20, 3}};
  for (const STCas& st : atab) {
    SCOPED_TRACE(st.nOption);
    m_pclCanal->m_tabRequetes.clear();
    m_pclCanal->AjouteReponse(stPage(0, 1, 10, kDEBUT));
    m_pclAcces->xHLitxxx(L"CODE", 0, 1, kLIT);
    // The next record is in the page; the lock still goes to the server.
    m_pclCanal->AjouteReponse(stPage(0, 2, 10));
    m_pclAcces->xHLitxxx(L"CODE", 2, 1, kLIT | st.nOption);
    ASSERT_EQ(nRequetes(), 2u);
    EXPECT_EQ(LitPage(stRequete(1).tabParties[0]).nOptions, kLIT | st.nOption);
    EXPECT_EQ(llCourant(), 2);
    CLockDescQBClient clVerrou;
    ASSERT_TRUE(m_pclAcces->pclGetCacheEnreg()->bGetLockDesc(2, &clVerrou));
    EXPECT_EQ(clVerrou.byType, st.byType);
    EXPECT_EQ(clVerrou.byFlags, 6);
    EXPECT_EQ(clVerrou.nIdContexte, 9u);
    m_pclAcces->pclGetCacheEnreg()->xSetRecordUnlocked(2);
  }
}

TEST_F(LectureServeur, FullPagesOfAHundredTakeTenRequestsForAThousandRecords) {
  m_pclAcces->_vxSetCachePage(L"CODE", CDataAccessQBClient::kSTATUS_PAGE_TAILLE, 100);
  EXPECT_EQ(m_pclAcces->dwGetCachePage(L"CODE", CDataAccessQBClient::kSTATUS_PAGE_TAILLE), 100u);
  m_pclCanal->AjouteReponse(stPage(0, 1, 100, kDEBUT));
  for (int i = 1; i < 10; ++i) m_pclCanal->AjouteReponse(stPage(2, 1 + 100 * i, 100, i == 9 ? kFIN : 0));
  m_pclAcces->xHLitxxx(L"CODE", 0, 1, kLIT);
  for (int i = 0; i < 999; ++i) m_pclAcces->xHLitxxx(L"CODE", 2, 1, kLIT);
  EXPECT_EQ(nRequetes(), 10u);
  EXPECT_EQ(llCourant(), 1000);
  m_pclAcces->xHLitxxx(L"CODE", 2, 1, kLIT);
  EXPECT_TRUE(m_pclAcces->bGetHEnDehors());
  EXPECT_EQ(nRequetes(), 10u);
}

TEST_F(LectureServeur, AReadByNumberComesFromTheRecordCacheOrFromTheServer) {
  m_pclCanal->AjouteReponse(stPage(0, 1, 10, kDEBUT));
  m_pclAcces->xHLitxxx(L"CODE", 0, 1, kLIT);
  // Held by the page, so in the record cache: nothing sent.
  m_pclAcces->xHLit(5, 0, 0, false);
  EXPECT_EQ(nRequetes(), 1u);
  EXPECT_EQ(llCourant(), 5);
  EXPECT_EQ(m_pclAcces->vpclGetOriginalRecord()->vllGetRecnum(), 5);
  EXPECT_TRUE(m_pclAcces->bGetHTrouve());
  EXPECT_FALSE(m_pclAcces->bGetHEnDehors());
  // Not cached, and with a read-write lock: asked, and the lock booked.
  const CQBClient::CPair clPair(m_pclCanal);
  CVJBuffer clEnreg(0, 64);
  CRecordQB* pcl = pclEnreg(50);
  pcl->bSerializeCS(&clEnreg, &clPair, 0);
  pcl->dwRelease();
  test::STReponseScriptee st;
  st.byStatus = test::STReponseScriptee::kLIGNES;
  st.tabParties = {{0}, std::vector<u8>(clEnreg.pGetBuffer(), clEnreg.pGetBuffer() + clEnreg.dwGetSize())};
  m_pclCanal->AjouteReponse(st);
  m_pclAcces->xHLit(50, 0x20, 3, true);
  ASSERT_EQ(nRequetes(), 2u);
  EXPECT_EQ(stRequete(1).nCode, CQBClient::kREQUETE_LIT);
  const std::vector<u8> tabAttendu{77, 0, 0, 0, 50, 0, 0, 0, 0, 0, 0, 0, 0x20, 0, 0, 0, 3, 1};
  EXPECT_EQ(stRequete(1).tabParties[0], tabAttendu);
  EXPECT_EQ(llCourant(), 50);
  CLockDescQBClient clVerrou;
  ASSERT_TRUE(m_pclAcces->pclGetCacheEnreg()->bGetLockDesc(50, &clVerrou));
  EXPECT_EQ(clVerrou.byType, 3);
  EXPECT_EQ(clVerrou.byFlags, 6);
  EXPECT_EQ(clVerrou.nIdContexte, 9u);
  // Out of file: the current record stays, found is set.
  test::STReponseScriptee stDehors;
  stDehors.byStatus = test::STReponseScriptee::kLIGNES;
  stDehors.tabParties = {{1}};
  m_pclCanal->AjouteReponse(stDehors);
  m_pclAcces->xHLit(60, 0, 0, false);
  EXPECT_EQ(nRequetes(), 3u);
  EXPECT_TRUE(m_pclAcces->bGetHEnDehors());
  EXPECT_TRUE(m_pclAcces->bGetHTrouve());
  EXPECT_EQ(llCourant(), 50);
  // Number 0 without a current record of the original's: 70403.
  m_pclAcces->vpclGetOriginalRecord()->m_llNumero = -1;
  EXPECT_EQ(test::nErreurDe([&] { m_pclAcces->xHLit(0, 0, 0, false); }), 70403u);
}

TEST_F(LectureServeur, ARecordRewrittenInTheRecordCacheOnAnotherThreadIsReadWhole) {
  m_pclCanal->AjouteReponse(stPage(0, 1, 10, kDEBUT));
  m_pclAcces->xHLitxxx(L"CODE", 0, 1, kLIT);
  CCacheEnreg* pclCache = m_pclAcces->pclGetCacheEnreg();
  ASSERT_TRUE(pclCache->bRecordInCache(1));
  ASSERT_TRUE(pclCache->bRecordInCache(2));
  // Two forms of records 1 and 2, which differ in their whole name.
  const std::wstring asNoms[2] = {L"AAAAAAAAAA", L"BBBBBBBBBB"};
  CRecordQB* apcl[2][2];
  for (int f = 0; f < 2; ++f) {
    for (int n = 0; n < 2; ++n) apcl[f][n] = pclEnreg(n + 1, asNoms[f]);
  }
  const u32 nNom = m_pclDesc->pclGetItem(L"NOM")->m_nOffset;
  std::vector<u8> atabNoms[2];
  for (int f = 0; f < 2; ++f) atabNoms[f].assign((*apcl[f][0])[nNom], (*apcl[f][0])[nNom] + 40);
  // Another thread rewrites the cached records in place, as a page or a
  // write of another access brings their newer form, while this one moves
  // between them through the key's page.
  std::atomic<bool> bFin{false};
  std::thread clEcrivain([&] {
    for (int i = 0; !bFin.load(); ++i) {
      for (int n = 0; n < 2; ++n) {
        if (CRecord* pcl = pclCache->pclGetRecordWithCacheRefAndUpdate(apcl[i % 2][n]))
          pclCache->RecordReleaseRef(pcl);
      }
    }
  });
  int nMelanges = 0;
  for (int i = 0; i < 2000; ++i) {
    m_pclAcces->xHLitxxx(L"CODE", i % 2 == 0 ? 2 : 3, 1, kLIT);
    auto* pclCourant = dynamic_cast<CRecordQB*>(m_pclAcces->vpclGetCurrentRecord());
    ASSERT_NE(pclCourant, nullptr);
    ASSERT_EQ(pclCourant->vllGetRecnum(), i % 2 == 0 ? 2 : 1);
    const std::vector<u8> tabNom((*pclCourant)[nNom], (*pclCourant)[nNom] + 40);
    // The form the page brought first, or one of the two.
    const bool bPage = std::all_of(tabNom.begin(), tabNom.end(), [](u8 by) { return by == 0; });
    if (!bPage && tabNom != atabNoms[0] && tabNom != atabNoms[1]) ++nMelanges;
  }
  bFin = true;
  clEcrivain.join();
  EXPECT_EQ(nMelanges, 0);
  EXPECT_EQ(nRequetes(), 1u);
  for (auto& apclForme : apcl) {
    for (CRecordQB* pcl : apclForme) pcl->dwRelease();
  }
}

TEST_F(LectureServeur, ReadsThatCannotBeAreRefusedWithTheirErrors) {
  // A browse continued on a key never browsed.
  EXPECT_EQ(test::nErreurDe([&] { m_pclAcces->xHLitxxx(L"CODE", 2, 1, kLIT); }), 71025u);
  // Skipping duplicates on an item that is no key.
  EXPECT_EQ(test::nErreurDe([&] { m_pclAcces->xHLitxxx(L"NOM", 0, 1, kLIT | 0x800); }), 71032u);
  EXPECT_EQ(nRequetes(), 0u);
  // Next after a change of structure.
  m_pclCanal->AjouteReponse(stPage(0, 1, 10, kDEBUT));
  m_pclAcces->xHLitxxx(L"CODE", 0, 1, kLIT);
  pclPageCode()->UpgradeStructure(true);
  EXPECT_EQ(test::nErreurDe([&] { m_pclAcces->xHLitxxx(L"CODE", 2, 1, kLIT); }), 72132u);
  EXPECT_EQ(test::nErreurDe([&] { m_pclAcces->xHLitxxx(L"CODE", 3, 1, kLIT); }), 72132u);
  EXPECT_EQ(nRequetes(), 1u);
}

TEST_F(LectureServeur, AKeySearchAtTheEdgeOfAPageThatDoesNotEndTheBrowseAsksTheServer) {
  m_pclCanal->AjouteReponse(stPage(0, 1, 10, kDEBUT));
  m_pclAcces->xHLitxxx(L"CODE", 0, 1, kLIT);
  // Inside the page: found there.
  m_pclAcces->xHRecherche(L"CODE", "0005", 4, kLIT, false);
  EXPECT_EQ(nRequetes(), 1u);
  EXPECT_EQ(llCourant(), 5);
  EXPECT_TRUE(m_pclAcces->bGetHTrouve());
  // On the last slot, and the page does not end the browse.
  m_pclCanal->AjouteReponse(stPage(0, 10, 10, 0, true));
  m_pclAcces->xHRecherche(L"CODE", "0010", 4, kLIT, false);
  ASSERT_EQ(nRequetes(), 2u);
  EXPECT_EQ(stRequete(1).nCode, CQBClient::kREQUETE_PAGE_RECHERCHE);
  EXPECT_EQ(llCourant(), 10);
  EXPECT_TRUE(m_pclAcces->bGetHTrouve());
}

TEST_F(LectureServeur, ASearchOnAUnicodeItemGivenNarrowIsSentInUtf16) {
  for (const std::size_t nCars : {3u, 600u}) {
    SCOPED_TRACE(nCars);
    m_pclCanal->m_tabRequetes.clear();
    const std::wstring s(nCars, L'\u00E9');
    m_pclCanal->AjouteReponse(stPage(0, 1, 1, 0, true));
    m_pclAcces->xHRecherche(L"NOM", s.c_str(), static_cast<int>(4 * nCars), kLIT, false);
    EXPECT_EQ(m_pclAcces->bLastSearchOnHeap(), nCars > 511);
    ASSERT_EQ(nRequetes(), 1u);
    test::CLecteurCorps cl(stRequete(0).tabParties[0]);
    EXPECT_EQ(cl.n32(), 77u);
    EXPECT_EQ(cl.s(), "NOM");
    (void)cl.n32();
    (void)cl.n8();
    for (int i = 0; i < 4; ++i) (void)cl.n32();
    EXPECT_EQ(cl.n32(), 1u);  // one part
    (void)cl.n32();
    ASSERT_EQ(cl.n32(), 2 * nCars);
    EXPECT_EQ(cl.n16(), 0x00E9u);
  }
}

TEST_F(LectureServeur, AJumpToAPlaceFillsThePageFromThereAndTheBrowseGoesOnFromIt) {
  m_pclCanal->AjouteReponse(stPage(0, 51, 10));
  m_pclAcces->xHPositionne(L"CODE", 50, 0, 0);
  ASSERT_EQ(nRequetes(), 1u);
  EXPECT_EQ(stRequete(0).nCode, CQBClient::kREQUETE_POSITIONNE);
  test::CLecteurCorps cl(stRequete(0).tabParties[0]);
  EXPECT_EQ(cl.n32(), 77u);
  EXPECT_EQ(cl.s(), "CODE");
  EXPECT_EQ(cl.n32(), 50u);
  EXPECT_EQ(llCourant(), 51);
  EXPECT_FALSE(m_pclAcces->bGetHEnDehors());
  // The key was placed: next is served from the page.
  m_pclAcces->xHLitxxx(L"CODE", 2, 1, kLIT);
  EXPECT_EQ(llCourant(), 52);
  EXPECT_EQ(nRequetes(), 1u);
  // Nothing at that place: out of file.
  m_pclCanal->AjouteReponse(stPage(0, 1, 0));
  m_pclAcces->xHPositionne(L"CODE", 101, 0, 0);
  EXPECT_TRUE(m_pclAcces->bGetHEnDehors());
  EXPECT_FALSE(m_pclAcces->bGetHTrouve());
}

}  // namespace vj

namespace vj {

// A record of a key's page rewritten in place with another key (another
// access's write, another page's reply): the page's index follows it, so
// a search inside the page answers by the keys the records have now.
TEST_F(LectureServeur, ASearchInAPageWhoseCachedRecordTookAnotherKeyAnswersByTheKeysNow) {
  struct SCas {
    const char* pszCle;
    i64 llAttendu;
    bool bTrouve;
  };
  const SCas tabCas[] = {
      // Not found: the last record below the key.
      {"0005", 4, false},
      {"0099", 5, true},  // record 5 where it now stands
      {"0100", 5, false},
      {"0007", 7, true},
  };
  for (const SCas& c : tabCas) {
    SCOPED_TRACE(c.pszCle);
    m_pclCanal->AjouteReponse(stPage(0, 1, 10, kDEBUT | kFIN));
    m_pclAcces->xHLitxxx(L"CODE", 0, 1, kLIT);
    m_pclCanal->m_tabRequetes.clear();
    CCacheEnreg* pclCache = m_pclAcces->pclGetCacheEnreg();
    CRecordQB* pclForme = pclEnreg(5);
    std::memcpy((*pclForme)[m_pclCode->m_nOffset], "0099", 4);
    CRecord* pcl = pclCache->pclGetRecordWithCacheRefAndUpdate(pclForme);
    ASSERT_NE(pcl, nullptr);
    pclCache->RecordReleaseRef(pcl);
    pclForme->dwRelease();
    m_pclAcces->xHRecherche(L"CODE", c.pszCle, 4, kLIT, false);
    EXPECT_EQ(nRequetes(), 0u);
    EXPECT_EQ(llCourant(), c.llAttendu);
    EXPECT_EQ(m_pclAcces->bGetHTrouve(), c.bTrouve);
  }
}

}  // namespace vj

#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"

#include "tests/support/MachineConversionLiee.h"

namespace vj {

namespace {

// The table with its 1-byte unsigned key NUM as well.
class LectureEntierServeur : public test::AccesTableServeur {
 protected:
  LectureEntierServeur() : test::AccesTableServeur(false, true) {}
  test::CMachineConversionLiee m_clConversion;  // values convert as under the machine
};

}  // namespace

// A number no value of the 1-byte key is finds nothing without asking the
// server, where the cast's low bits would have asked for another value's
// records (300 as 44, -1 as 255); the key's own values are asked for.
TEST_F(LectureEntierServeur, ASearchForANumberPastAnIntegerKeysRangeFindsNothingWithoutAsking) {
  struct STCas {
    CAny clValeur;
    bool bDemande;
  };
  const STCas atab[] = {{test::AnyEntier32(300), false},       {test::AnyEntier32(-1), false},
                        {test::AnyEntier32(256), false},       {test::AnyEntier(9, u64{1} << 40), false},
                        {test::AnyEntier32(255), true},        {test::AnyEntier32(0), true},
                        {test::AnyEntier(2, 44), true}};
  for (const u32 nOptions : {kLIT, kLIT | 0x1000u}) {
    for (const STCas& st : atab) {
      SCOPED_TRACE(testing::Message() << test::Lit<i64>(st.clValeur) << " " << nOptions);
      m_pclCanal->m_tabRequetes.clear();
      // The page holds nothing of the former case's answer.
      m_pclAcces->xpclGetCachePage(m_pclAcces->xpclGetItemData(L"NUM"))->Empty(false, true);
      if (st.bDemande) m_pclCanal->AjouteReponse(stPage(0, 4, 1, kDEBUT | kFIN, true));
      m_pclAcces->xHRecherche(nullptr, L"NUM", &st.clValeur, nOptions);
      ASSERT_EQ(nRequetes(), st.bDemande ? 1u : 0u);
      EXPECT_EQ(m_pclAcces->bGetHTrouve(), st.bDemande);
      if (st.bDemande) {
        EXPECT_EQ(stRequete(0).nCode, CQBClient::kREQUETE_PAGE_RECHERCHE);
      } else {
        EXPECT_TRUE(m_pclAcces->bGetHEnDehors());
      }
    }
  }
}

}  // namespace vj
