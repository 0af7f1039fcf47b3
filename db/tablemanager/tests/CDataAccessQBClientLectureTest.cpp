// A server table read by number and by key over a scripted server: the
// reads the cache page serves without a request, the page requests it
// sends (counted on the channel, their fields read back), the locks a read
// with lock books, searches sent in the server's form, and the errors of
// reads that cannot be.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "db/clientserver/CCacheEnreg.h"
#include "db/clientserver/CCachePage.h"
#include "db/clientserver/CQBClient.h"
#include "db/connection/CNAQBConnection.h"
#include "db/context/CContext.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CLastItem.h"
#include "db/items/CRecordQB.h"
#include "db/tablemanager/CDataAccessQBClient.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableDesc.h"
#include "tests/support/CanalServeurScripte.h"
#include "tests/support/ConnecteurServeurScripte.h"
#include "tests/support/CorpsRequeteLu.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/buffers/CVJBuffer.h"

namespace vj {
namespace {

// Page flags of a reply: the browse's first record, its last.
constexpr u8 kDEBUT = 0x08;
constexpr u8 kFIN = 0x10;
constexpr u32 kLIT = 0x1;

// The fields of a page request (1000), as the server reads them.
struct STPageLue {
  u32 nAcces = 0;
  std::string sCle;
  u8 byDirection = 0;
  i64 llPas = 0;
  u32 nOptions = 0;
  u32 nTaille = 0;
  i64 llNumero = 0;
};

STPageLue LitPage(const std::vector<u8>& tab) {
  test::CLecteurCorps cl(tab);
  STPageLue st;
  st.nAcces = cl.n32();
  st.sCle = cl.s();
  st.byDirection = cl.n8();
  st.llPas = static_cast<i64>(cl.n(8));
  st.nOptions = cl.n32();
  (void)cl.n8();   // filter
  (void)cl.n32();  // page id
  (void)cl.n32();  // minimum
  (void)cl.n32();  // maximum
  st.nTaille = cl.n32();
  st.llNumero = static_cast<i64>(cl.n(8));
  (void)cl.n8();
  return st;
}

class LectureServeur : public testing::Test {
 protected:
  LectureServeur() {
    m_pclTM->SetIdContexte(9);
    m_pclTM->SetConnecteurServeur(&m_clConnecteur);
    m_pclCnx = m_pclTM->xOpenConnection(L"Cnx", L"Moi", L"MotSecret", L"srv:4900", L"Base", L"VornixQB7", -1,
                                        nullptr, 0);
    m_pclCanal = m_clConnecteur.pclCanal(L"srv:4900");
    m_pclCanal->Annonce(CCacheEnreg::kFONC_ENREG_CS);
    m_pclCanal->Annonce(CCachePage::kFONC_POSITIONS_GARDES);
    m_pclDesc = new CTableDesc();
    m_pclDesc->dwAddRef();
    m_pclDesc->m_sNomLogique = L"CLIENT";
    m_pclCode = m_pclDesc->pclAddItem(new CItem(L"CODE", CItem::TYPE_TEXTE, 5));
    m_pclCode->m_bCle = true;
    m_pclCode->m_wCle = CItem::kCLE_UNIQUE | CItem::kCLE_ASCENDANT;
    m_pclCode->m_nTailleCle = 5;
    m_pclDesc->pclAddItem(new CItem(L"NOM", CItem::TYPE_UNICODE, 40));
    m_pclDesc->ReComputeRecordSize();
    m_pclDesc->__UpdateTabKey();
    m_pclDesc->xCreateDefaultRecord();
    m_pclAcces = new CDataAccessQBClient(L"CLIENT", nullptr, &m_clContexte, true);
    m_pclAcces->SetServeur(m_pclCnx, 0);
    m_pclAcces->xConstructor();
    test::STReponseScriptee st;
    st.byStatus = test::STReponseScriptee::kLIGNES;
    std::vector<u8> tabLiaison{0x5A};
    test::Ajoute32(&tabLiaison, 77);
    test::AjouteTexte(&tabLiaison, "srv|Base|CLIENT");
    test::AjouteTexte(&tabLiaison, "CLIENT.FIC");
    test::AjouteTexte(&tabLiaison, "trois");
    test::Ajoute32(&tabLiaison, 1252);
    st.tabParties = {tabLiaison, {0x5A, 0, 0, 0, 0, 0, 0, 0, 0}};
    m_pclCanal->AjouteReponse(st);
    m_pclAcces->xInit(0, 0);
    m_pclAcces->SetTableDesc(m_pclDesc);
    m_pclAcces->xAddItemDatasToDataAccess(m_pclDesc);
    m_pclAcces->_vxSetCachePage(L"CODE", CDataAccessQBClient::kSTATUS_PAGE_TAILLE, 10);
    m_pclAcces->_vxSetCachePage(L"NOM", CDataAccessQBClient::kSTATUS_PAGE_TAILLE, 10);
    m_pclCanal->m_tabRequetes.clear();
  }
  ~LectureServeur() override {
    delete m_pclAcces;
    m_pclDesc->dwRelease();
    m_pclTM->CloseCurrentAnalysis();
  }

  // A record of that number: its code the number in four digits, its
  // name the text given.
  CRecordQB* pclEnreg(i64 llNumero, const std::wstring& sNom = L"") {
    CRecordQB* pcl = dynamic_cast<CRecordQB*>(m_pclDesc->pclGetDefaultRecord())->vxpclGetClone(7);
    pcl->dwAddRef();
    pcl->m_llNumero = llNumero;
    char sz[8];
    std::snprintf(sz, sizeof sz, "%04d", static_cast<int>(llNumero % 10000));
    std::memcpy((*pcl)[m_pclCode->m_nOffset], sz, 4);
    const CItem* pclNom = m_pclDesc->pclGetItem(L"NOM");
    std::memset((*pcl)[pclNom->m_nOffset], 0, 40);
    std::memcpy((*pcl)[pclNom->m_nOffset], sNom.c_str(), std::min<std::size_t>(sNom.size(), 10) * 4);
    return pcl;
  }
  // A page reply of that kind and flags, its lines records llDe onward,
  // each with its position.
  test::STReponseScriptee stPage(u8 byGenre, i64 llDe, int n, u8 byFlags = 0, bool bTrouve = false) {
    const CQBClient::CPair clPair(m_pclCanal);
    CVJBuffer cl(0, 256);
    for (int i = 0; i < n; ++i) {
      const i64 ll = llDe + i;
      cl << static_cast<u8>(0x03 | (bTrouve ? 0x04 : 0)) << ll;
      CRecordQB* pcl = pclEnreg(ll);
      pcl->bSerializeCS(&cl, &clPair, 0);
      pcl->dwRelease();
      CLastItemKeyBTree clPos(5);
      clPos.SetRecNum(ll);
      clPos.bSerializeCS(&cl, &clPair, CLastItem::kCS_GARDES);
    }
    test::STReponseScriptee st;
    st.byStatus = test::STReponseScriptee::kLIGNES;
    std::vector<u8> tabEntete{0};
    test::Ajoute32(&tabEntete, static_cast<u32>(n));
    tabEntete.push_back(static_cast<u8>(byGenre | byFlags));
    st.tabParties = {std::vector<u8>(cl.pGetBuffer(), cl.pGetBuffer() + cl.dwGetSize()), tabEntete};
    return st;
  }
  i64 llCourant() const { return m_pclAcces->vpclGetCurrentRecord()->vllGetRecnum(); }
  std::size_t nRequetes() const { return m_pclCanal->m_tabRequetes.size(); }
  const test::CCanalServeurScripte::STRequete& stRequete(std::size_t i) const { return m_pclCanal->m_tabRequetes[i]; }
  CCachePage* pclPageCode() { return m_pclAcces->xpclGetCachePage(m_pclAcces->xpclGetItemData(L"CODE")); }

  test::CFakeStrMemAlloc m_clAlloc;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAlloc};
  CContext m_clContexte{9};
  CTableManager* m_pclTM = m_clContexte.pclGetTableManager();
  test::CConnecteurServeurScripte m_clConnecteur;
  CNAQBConnection* m_pclCnx = nullptr;
  test::CCanalServeurScripte* m_pclCanal = nullptr;
  CTableDesc* m_pclDesc = nullptr;
  CItem* m_pclCode = nullptr;
  CDataAccessQBClient* m_pclAcces = nullptr;
};

}  // namespace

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

}  // namespace vj
