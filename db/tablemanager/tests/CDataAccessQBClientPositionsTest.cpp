// A server table's saved positions, the place of its browse, the moves by
// a count, the change of browse key and a record's version and time, over
// a scripted server: what goes without a request, what each request
// sends (its fields and position parts read back), and what its answer
// changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/clientserver/CRecordedPositionQBClient.h"
#include "db/items/CRecordedPosition.h"
#include "db/module/ErreursQB.h"
#include "db/tablemanager/tests/AccesTableServeur.h"
#include "tests/support/CVMSansEffet.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/ValeursAny.h"

namespace vj {

namespace {

using test::kDEBUT;
using test::kLIT;

// The bytes of a key position of that record number (key bytes given) as
// the server writes it.
std::vector<u8> DAQPT_tabPosition(const test::CCanalServeurScripte* pclCanal, i64 llNumero, const char* pszCle = "0000") {
  // The pair built from the channel is what bSerializeCS writes for, and DAQPT_llNumero builds the
  // same kind of pair to read back. Writer and reader must be given the same channel, or a
  // position may not read back as it was written.
  const CQBClient::CPair clPair(pclCanal);
  // The key is 5 bytes long: the four characters of the text and its closing zero, as in "0003".
  // xSetValue below is told 5 bytes as well, so pszCle must point to at least that many.
  CLastItemKeyBTree clPos(5);
  clPos.SetRecNum(llNumero);
  clPos.xSetValue(reinterpret_cast<const u8*>(pszCle), 5);
  CVJBuffer cl(0, 64);
  clPos.bSerializeCS(&cl, &clPair, CLastItem::kCS_GARDES);
  // The bytes are copied out because the local buffer, and the memory it owns, goes away when the
  // helper returns.
  return std::vector<u8>(cl.pGetBuffer(), cl.pGetBuffer() + cl.dwGetSize());
}

// The parts a request body carries after its fields (u32 count, each a
// u32 length and its bytes).
std::vector<std::vector<u8>> DAQPT_tabParties(test::CLecteurCorps* pcl) {
  std::vector<std::vector<u8>> tab(pcl->n32());
  // The inner n32() reads the length first, then tab() takes that many bytes, so the reader stands
  // on the next part's length at each turn. Call this once the fixed fields have been read, or the
  // part count is taken from a field.
  for (std::vector<u8>& t : tab) t = pcl->tab(pcl->n32());
  return tab;
}

// The record number a position part names (its base part's).
i64 DAQPT_llNumero(const test::CCanalServeurScripte* pclCanal, const std::vector<u8>& tab) {
  const CQBClient::CPair clPair(pclCanal);
  CVJBuffer cl;
  cl.Set(tab.data(), static_cast<unsigned long>(tab.size()));
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CRecordedPosition* pcl = xpclReadRecordedPositionCS(&cl, &clPair, 0x220);
  // A part that gives no position yields -2, which matches none of the record numbers the tests
  // expect (2, 3 and 5). The comparison then fails with a readable value instead of the test
  // reading through a null pointer.
  if (pcl == nullptr) return -2;
  // The helper holds its own reference while it reads the number, and copies the number out before
  // the release, since the release may destroy the object.
  pcl->dwAddRef();
  const i64 ll = pcl->llGetRecNum();
  pcl->dwRelease();
  return ll;
}

// A virtual machine that says yes to performance warnings and keeps their codes in order of
// arrival. A test can then count the warnings a call raised as well as check which they were.
class CVMAvis final : public CVMSansEffet {
 public:
  bool AppelMacro_bWarningPerformance() override { return true; }
  void SignaleWarningExecutionCodeCourant(CXError* pcl) override {
    // The code is kept rather than the pointer, so the list stays readable whatever becomes of the
    // error object after the call.
    m_tabAvis.push_back(pcl->nGetUserErrorCode());
  }
  std::vector<unsigned int> m_tabAvis;
};

}  // namespace

// Adds to the server table fixture a browse of CODE already under way and a reply that holds a
// position. Tests that need a key not yet browsed leave Parcourt out.
class PositionsTableServeur : public test::AccesTableServeur {
 protected:
  // Records 1 to 10 in the page of CODE, the current on record nCourant.
  void Parcourt(int nCourant) {
    // One reply is queued for the whole walk: the first read takes the page and the moves that
    // follow are served from its slots. Parcourt(3) reads record 1, then moves twice, to 2 and 3.
    // Keep nCourant between 1 and 10, as the single page holds no more.
    m_pclCanal->AjouteReponse(stPage(0, 1, 10, kDEBUT));
    m_pclAcces->xHLitxxx(L"CODE", 0, 1, kLIT);
    for (int i = 1; i < nCourant; ++i) m_pclAcces->xHLitxxx(L"CODE", 2, 1, kLIT);
    // A fatal assertion in a helper leaves the helper, not the test that called it, so a failure
    // here is followed by the test's own failures.
    ASSERT_EQ(llCourant(), nCourant);
    // The request that filled the page is forgotten, so in the tests request 0 is the first one
    // sent after the walk.
    m_pclCanal->m_tabRequetes.clear();
  }
  // A reply of one part holding a position.
  test::STReponseScriptee stPosition(i64 llNumero) {
    test::STReponseScriptee st;
    st.byStatus = test::STReponseScriptee::kLIGNES;
    st.tabParties = {DAQPT_tabPosition(m_pclCanal, llNumero)};
    return st;
  }
};

// The save and the return are both served by the page. The copy given to the caller shares the
// server position with the slot, and carries the slot's index so that the return can find it
// again.
TEST_F(PositionsTableServeur, APositionSavedFromTheSlotsComesBackInThemWithoutARequest) {
  Parcourt(3);
  CRecordedPosition* pcl = m_pclAcces->xpclHSauvePosition(L"CODE", 0);
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(nRequetes(), 0u);
  EXPECT_EQ(pcl->llGetRecNum(), 3);
  // Slots count from 0 and the page starts at record 1, so record 3 lies in slot 2.
  EXPECT_EQ(pcl->nGetCacheIndex(), 2);
  // The slot's position is the page's; the caller holds a copy of it.
  const CCachePage::stENREG_POSITION* pst = pclPageCode()->pstGetSlot(2);
  EXPECT_NE(static_cast<CRecordedPosition*>(pst->pclPosition), pcl);
  EXPECT_NE(pst->byFlags & CCachePage::kSLOT_POSITION_DONNEE, 0);
  // Two different client objects point to one server position: the copy is made at the client's
  // level and the server's part is shared by both.
  EXPECT_EQ(dynamic_cast<CRecordedPositionQBClient*>(pcl)->pclGetRecordedPositionServer(),
            pst->pclPosition->pclGetRecordedPositionServer());
  // Four moves take the browse from record 3 to record 7, still within the page. The return
  // therefore has a real distance to cover, and record 3 is still in its slot.
  for (int i = 0; i < 4; ++i) m_pclAcces->xHLitxxx(L"CODE", 2, 1, kLIT);
  ASSERT_EQ(llCourant(), 7);
  m_pclAcces->xHRetourPosition(pcl, 0);
  EXPECT_EQ(nRequetes(), 0u);
  EXPECT_EQ(llCourant(), 3);
  EXPECT_EQ(pclPageCode()->nGetCurrent(), 2u);
  EXPECT_TRUE(m_pclAcces->bGetHTrouve());
  EXPECT_FALSE(m_pclAcces->bGetHEnDehors());
  pcl->dwRelease();
}

TEST_F(PositionsTableServeur, AReturnOnceThePageMovedOnAsksTheServerWhichPlacesTheBrowseThere) {
  Parcourt(3);
  CRecordedPosition* pcl = m_pclAcces->xpclHSauvePosition(L"CODE", 0);
  // The page moves on to records 21 to 30: record 3 is no longer there.
  m_pclCanal->AjouteReponse(stPage(0, 21, 10));
  // The scripted page decides where the browse lands, not the sum 3 + 20: the current record
  // becomes the first one of the page received, 21.
  m_pclAcces->xHLitxxx(L"CODE", 2, 20, kLIT);
  ASSERT_EQ(llCourant(), 21);
  m_pclCanal->m_tabRequetes.clear();
  // The server answers: found, the record 3 with its data, a new position.
  test::STReponseScriptee st;
  st.byStatus = test::STReponseScriptee::kLIGNES;
  // The answer is one part in a fixed order: a flag byte, the record number on 8 bytes with the
  // lowest first (3, then seven zeros), the record's data, then the new position. The flags tell
  // that the record and the found state are there.
  std::vector<u8> tab{CCachePage::kRETOUR_ENREG | CCachePage::kRETOUR_TROUVE, 3, 0, 0, 0, 0, 0, 0, 0};
  const std::vector<u8> tabEnreg3 = tabEnreg(3);
  tab.insert(tab.end(), tabEnreg3.begin(), tabEnreg3.end());
  // This position has the key bytes "0003" where the saved one was built by the page, and it is
  // the one the page must keep after the return.
  const std::vector<u8> tabPos = DAQPT_tabPosition(m_pclCanal, 3, "0003");
  tab.insert(tab.end(), tabPos.begin(), tabPos.end());
  st.tabParties = {tab};
  m_pclCanal->AjouteReponse(st);
  m_pclAcces->xHRetourPosition(pcl, 0);
  ASSERT_EQ(nRequetes(), 1u);
  EXPECT_EQ(stRequete(0).nCode, CQBClient::kREQUETE_RETOUR_POSITION);
  test::CLecteurCorps cl(stRequete(0).tabParties[0]);
  EXPECT_EQ(cl.n32(), 77u);
  EXPECT_EQ(cl.s(), "CODE");
  EXPECT_EQ(cl.n32(), pclPageCode()->nGetId());
  EXPECT_EQ(cl.n32(), 0x2u) << "the record's data asked";
  const std::vector<std::vector<u8>> tabParties = DAQPT_tabParties(&cl);
  ASSERT_EQ(tabParties.size(), 1u);
  EXPECT_EQ(DAQPT_llNumero(m_pclCanal, tabParties[0]), 3) << "the saved record's number";
  EXPECT_EQ(llCourant(), 3);
  EXPECT_TRUE(m_pclAcces->bGetHTrouve());
  EXPECT_FALSE(m_pclAcces->bGetHEnDehors());
  // The page emptied onto the server's new position.
  EXPECT_EQ(pclPageCode()->byGetFlags() & CCachePage::kPAGE_REMPLIE, 0);
  ASSERT_NE(pclPageCode()->pclGetOutOfPagePosition(), nullptr);
  EXPECT_EQ(pclPageCode()->pclGetOutOfPagePosition()->llGetRecNum(), 3);
  // The next read goes on from there.
  m_pclCanal->AjouteReponse(stPage(2, 4, 10));
  m_pclAcces->xHLitxxx(L"CODE", 2, 1, kLIT);
  // The return was request 0, so the page read is request 1. It names record 3, which the emptied
  // page can take from its out-of-page position alone; the scripted page then starts at record 4.
  EXPECT_EQ(test::LitPage(stRequete(1).tabParties[0]).llNumero, 3);
  EXPECT_EQ(llCourant(), 4);
  pcl->dwRelease();
}

// Checks the use counts of the record cache when the answered record is already in it. A use kept
// too long would leave records held after the page is emptied, and one given back twice would
// disturb the pages that follow.
TEST_F(PositionsTableServeur, AReturnAnsweredWithARecordTheRecordCacheHoldsGivesBackOnlyItsUse) {
  struct STCas {
    i64 llDe;       // the first record of the page read after the save
    i64 llRetour;   // the record the server answers
  };
  // The page read again from its start (the slot's position replaced), the
  // record answered held by it; or answered with another record it holds.
  const STCas atab[] = {{1, 3}, {1, 7}, {21, 25}};
  for (const STCas& stCas : atab) {
    SCOPED_TRACE(testing::Message() << stCas.llDe << " " << stCas.llRetour);
    Parcourt(3);
    CRecordedPosition* pcl = m_pclAcces->xpclHSauvePosition(L"CODE", 0);
    ASSERT_NE(pcl, nullptr);
    m_pclCanal->AjouteReponse(stPage(0, stCas.llDe, 10, stCas.llDe == 1 ? kDEBUT : 0));
    // This read takes a new reply although the page is already filled. In the case {21, 25},
    // record 25 can be in the record cache only if the page of records 21 to 30 has come in.
    m_pclAcces->xHLitxxx(L"CODE", 0, 1, kLIT);
    CCacheEnreg* pclCache = m_pclAcces->pclGetCacheEnreg();
    ASSERT_TRUE(pclCache->bRecordInCache(stCas.llRetour));
    m_pclCanal->m_tabRequetes.clear();
    test::STReponseScriptee st;
    st.byStatus = test::STReponseScriptee::kLIGNES;
    std::vector<u8> tab{CCachePage::kRETOUR_ENREG | CCachePage::kRETOUR_TROUVE};
    // The record number is written lowest byte first: 25 gives 0x19 and seven zeros.
    for (int i = 0; i < 8; ++i) tab.push_back(static_cast<u8>(stCas.llRetour >> (8 * i)));
    // The answered record is given version 9, so that the check on the current record's version
    // shows it comes from the answer and not from the copy already cached.
    const std::vector<u8> tabEnregRetour = tabEnreg(stCas.llRetour, 9);
    tab.insert(tab.end(), tabEnregRetour.begin(), tabEnregRetour.end());
    const std::vector<u8> tabPos = DAQPT_tabPosition(m_pclCanal, stCas.llRetour);
    tab.insert(tab.end(), tabPos.begin(), tabPos.end());
    st.tabParties = {tab};
    m_pclCanal->AjouteReponse(st);
    m_pclAcces->xHRetourPosition(pcl, 0);
    ASSERT_EQ(nRequetes(), 1u);
    EXPECT_EQ(stRequete(0).nCode, CQBClient::kREQUETE_RETOUR_POSITION);
    EXPECT_EQ(llCourant(), stCas.llRetour);
    EXPECT_EQ(m_pclAcces->vpclGetCurrentRecord()->vnGetVersion(), 9);
    // The page emptied gave its uses back, the return its own: nothing
    // is left held, and the record cache serves the next page as before.
    EXPECT_EQ(pclCache->nGetNbRecords(), 0u);
    m_pclCanal->AjouteReponse(stPage(0, 1, 10, kDEBUT));
    m_pclAcces->xHLitxxx(L"CODE", 0, 1, kLIT);
    EXPECT_EQ(llCourant(), 1);
    EXPECT_EQ(pclCache->nGetNbRecords(), 10u);
    // Ten records with one use each: the new page is their sole holder, so nothing of the return
    // or of the earlier pages is left in the counts.
    for (i64 ll = 1; ll <= 10; ++ll) EXPECT_EQ(pclCache->nGetUses(ll), 1u);
    pcl->dwRelease();
  }
}

// Without a call to Parcourt the page has no position to copy, so the save has to ask the server.
// The position received is then shared between the page and the caller's object.
TEST_F(PositionsTableServeur, APositionOfAKeyNeverBrowsedIsTheServers) {
  m_pclCanal->AjouteReponse(stPosition(0));
  CRecordedPosition* pcl = m_pclAcces->xpclHSauvePosition(L"CODE", 0);
  ASSERT_EQ(nRequetes(), 1u);
  EXPECT_EQ(stRequete(0).nCode, CQBClient::kREQUETE_POSITION_NON_COMMENCEE);
  test::CLecteurCorps cl(stRequete(0).tabParties[0]);
  EXPECT_EQ(cl.n32(), 77u);
  EXPECT_EQ(cl.s(), "CODE");
  EXPECT_EQ(cl.n32(), pclPageCode()->nGetId());
  auto* pclQB = dynamic_cast<CRecordedPositionQBClient*>(pcl);
  ASSERT_NE(pclQB, nullptr);
  ASSERT_NE(pclQB->pclGetRecordedPositionServer(), nullptr);
  // The page holds it as its out-of-page position.
  EXPECT_EQ(pclPageCode()->pclGetOutOfPagePosition(), pclQB->pclGetRecordedPositionServer());
  EXPECT_EQ(pclQB->byGetTestFlags() & CLastItem::kTEST_CLE_PARCOURS, 0) << "saved from a key not positioned";
  EXPECT_NE(pcl->byGetFlags() & CRecordedPosition::kFLAG_VALIDE, 0);
  // A damaged answer is refused.
  test::STReponseScriptee stAbime = stPosition(0);
  // Three bytes are too few for a position, so the save must raise an error rather than hand back
  // an object half read. The first position is not affected and is released after this.
  stAbime.tabParties[0].resize(3);
  m_pclCanal->AjouteReponse(stAbime);
  EXPECT_EQ(test::nErreurDe([&] { m_pclAcces->xpclHSauvePosition(L"CODE", 0)->dwRelease(); }), kQB_ERREUR_GPF);
  pcl->dwRelease();
}

// A filled page is normally enough to save a position, as the first test shows. Once its state
// says that the filter changed, the slot's position is sent to the server, which answers with one
// brought up to date.
TEST_F(PositionsTableServeur, APageWhoseFilterChangedAsksTheServerToBringThePositionUpToDate) {
  Parcourt(2);
  // The bit is added to the state already there, so the page remains a browse in progress apart
  // from the changed filter.
  pclPageCode()->SetBrowseState(pclPageCode()->nGetBrowseState() | CCachePage::kPARCOURS_FILTRE_CHANGE);
  m_pclCanal->AjouteReponse(stPosition(2));
  CRecordedPosition* pcl = m_pclAcces->xpclHSauvePosition(L"CODE", 0);
  ASSERT_EQ(nRequetes(), 1u);
  EXPECT_EQ(stRequete(0).nCode, CQBClient::kREQUETE_POSITION_A_JOUR);
  test::CLecteurCorps cl(stRequete(0).tabParties[0]);
  (void)cl.n32();
  (void)cl.s();
  (void)cl.n32();
  const std::vector<std::vector<u8>> tabParties = DAQPT_tabParties(&cl);
  ASSERT_EQ(tabParties.size(), 1u);
  EXPECT_EQ(DAQPT_llNumero(m_pclCanal, tabParties[0]), 2) << "the current server position sent";
  EXPECT_EQ(pcl->llGetRecNum(), 2);
  EXPECT_NE(dynamic_cast<CLastItem*>(pcl)->byGetTestFlags() & CLastItem::kTEST_CLE_PARCOURS, 0);
  pcl->dwRelease();
}

// Saving with "*" builds a list in place of a single position. Keys without a page are left out,
// so with CODE browsed and NOM not, the list holds one position, beside the record number and the
// saved current record.
TEST_F(PositionsTableServeur, SavingAllKeysMakesAListOfThePagedKeysAndTheRecordNumber) {
  Parcourt(4);
  CRecordedPosition* pcl = m_pclAcces->xpclHSauvePosition(L"*", 1);
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pcl->veGetType(), 0);
  EXPECT_EQ(pcl->nGetNumPosition(), 1u) << "NOM has no page";
  EXPECT_EQ(pcl->llGetRecNum(), 4);
  EXPECT_NE(pcl->pclGetSavedCurrent(), nullptr);
  for (int i = 0; i < 3; ++i) m_pclAcces->xHLitxxx(L"CODE", 2, 1, kLIT);
  ASSERT_EQ(llCourant(), 7);
  // Its saved records come back: nothing is read again.
  m_pclAcces->xHRetourPosition(pcl, 0);
  EXPECT_EQ(nRequetes(), 0u);
  EXPECT_EQ(llCourant(), 4);
  // The original record comes back together with the current one. Record 4 then lies in slot 3 of
  // the page, counted from 0.
  EXPECT_EQ(m_pclAcces->vpclGetOriginalRecord()->vllGetRecnum(), 4);
  EXPECT_EQ(pclPageCode()->nGetCurrent(), 3u);
  pcl->dwRelease();
}

TEST_F(PositionsTableServeur, ThePlaceInTheKeyIsTheServersAnswerOrMinusOneWithoutPosition) {
  // The key has not been browsed yet, so the call raises its error. No reply is scripted for it,
  // and Parcourt clears the request list afterwards, so the counts below start from the walk.
  EXPECT_EQ(test::nErreurDe([&] {
              int n = 0;
              m_pclAcces->xHPositionCourante(&n, L"CODE", 100, 0);
            }),
            CDataAccessQBClient::kERREUR_PARCOURS_NON_COMMENCE);
  Parcourt(2);
  test::STReponseScriptee st;
  st.byStatus = test::STReponseScriptee::kLIGNES;
  // The value follows the part's first byte: 42, 0, 0, 0 reads as 42, lowest byte first.
  st.tabParties = {{0x5A, 42, 0, 0, 0}};
  m_pclCanal->AjouteReponse(st);
  int n = 0;
  // The two last arguments travel as they are, 1000 then 7, after the key name and before the part
  // with the current position.
  m_pclAcces->xHPositionCourante(&n, L"CODE", 1000, 7);
  EXPECT_EQ(n, 42);
  ASSERT_EQ(nRequetes(), 1u);
  EXPECT_EQ(stRequete(0).nCode, CQBClient::kREQUETE_POSITION_COURANTE);
  test::CLecteurCorps cl(stRequete(0).tabParties[0]);
  EXPECT_EQ(cl.n32(), 77u);
  EXPECT_EQ(cl.s(), "CODE");
  EXPECT_EQ(cl.n32(), 1000u);
  EXPECT_EQ(cl.n32(), 7u);
  const std::vector<std::vector<u8>> tabParties = DAQPT_tabParties(&cl);
  ASSERT_EQ(tabParties.size(), 1u);
  EXPECT_EQ(DAQPT_llNumero(m_pclCanal, tabParties[0]), 2);
  // Status 1: the place is 0.
  m_pclCanal->AjouteReponse(test::STReponseScriptee());
  m_pclAcces->xHPositionCourante(&n, L"CODE", 1000, 0);
  EXPECT_EQ(n, 0);
  // Without a server position, -1 and no request.
  pclPageCode()->Empty(true, true);
  m_pclAcces->xHPositionCourante(&n, L"CODE", 1000, 0);
  EXPECT_EQ(n, -1);
  EXPECT_EQ(nRequetes(), 2u);
}

// The count goes both ways: the caller's value is sent, and the variable then receives the one the
// server answers. Mode 1 adds the position to start from, while mode 0 ends the body after the
// mode.
TEST_F(PositionsTableServeur, AMoveByACountSendsTheCountAndInModeOneThePosition) {
  Parcourt(5);
  struct STCas {
    u32 eMode;
    std::size_t nParties;
  };
  const STCas atab[] = {{0, 0}, {1, 1}};
  for (const STCas& stCas : atab) {
    SCOPED_TRACE(stCas.eMode);
    m_pclCanal->m_tabRequetes.clear();
    test::STReponseScriptee st;
    st.byStatus = test::STReponseScriptee::kLIGNES;
    // After the first byte, FD followed by seven FF is -3 on 8 bytes, lowest byte first. It
    // differs from the -5 asked, so the check shows that the variable takes the server's count and
    // not its own value back.
    st.tabParties = {{0x5A, 0xFD, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
    m_pclCanal->AjouteReponse(st);
    i64 ll = -5;
    m_pclAcces->vxTableVirtualMove(L"CODE", &ll, stCas.eMode, nullptr);
    EXPECT_EQ(ll, -3);
    ASSERT_EQ(nRequetes(), 1u);
    EXPECT_EQ(stRequete(0).nCode, CQBClient::kREQUETE_DEPLACEMENT);
    test::CLecteurCorps cl(stRequete(0).tabParties[0]);
    EXPECT_EQ(cl.n32(), 77u);
    EXPECT_EQ(cl.s(), "CODE");
    EXPECT_EQ(static_cast<i64>(cl.n(8)), -5);
    EXPECT_EQ(cl.n32(), stCas.eMode);
    if (stCas.nParties == 0) {
      // In mode 0 even the part count is absent, so nothing may be left in the body. Reading parts
      // here would run past its end.
      EXPECT_EQ(cl.nReste(), 0u);
    } else {
      const std::vector<std::vector<u8>> tabParties = DAQPT_tabParties(&cl);
      ASSERT_EQ(tabParties.size(), 1u);
      // The second pass still names record 5: the move made in the first pass did not change the
      // position the page sends.
      EXPECT_EQ(DAQPT_llNumero(m_pclCanal, tabParties[0]), 5);
    }
  }
  // A refusal leaves the count at 0.
  test::STReponseScriptee stErreur;
  stErreur.byStatus = test::STReponseScriptee::kERREUR;
  m_pclCanal->AjouteReponse(stErreur);
  i64 ll = 4;
  EXPECT_NE(test::nErreurDe([&] { m_pclAcces->vxTableVirtualMove(L"CODE", &ll, 0, nullptr); }), 0u);
  // The variable held 4 before the call, so the 0 shows that the count is reset even though the
  // call ends with an error.
  EXPECT_EQ(ll, 0);
}

TEST_F(PositionsTableServeur, AChangeOfKeyEmptiesThePageOntoTheServersPositionOnTheNewKey) {
  Parcourt(3);
  CItemData* pclNom = m_pclAcces->xpclGetItemData(L"NOM");
  // Both passes put back the same search value and search state before the change, so what is left
  // afterwards depends on bGarde alone. The second pass changes to the key already being browsed
  // and still sends its request.
  for (const bool bGarde : {true, false}) {
    SCOPED_TRACE(bGarde);
    m_pclCanal->m_tabRequetes.clear();
    CCachePage* pclPage = m_pclAcces->xpclGetCachePage(pclNom);
    // The item is given a search value first, otherwise its mode would not tell a value kept from
    // one dropped.
    pclNom->pclGetLastItem()->xInitParsing("AB", 2, false);
    pclPage->SetBrowseState(pclPage->nGetBrowseState() | CCachePage::kPARCOURS_RECHERCHE);
    m_pclCanal->AjouteReponse(stPosition(3));
    m_pclAcces->xHChangeCle(L"NOM", bGarde, 0x4000);
    ASSERT_EQ(nRequetes(), 1u);
    EXPECT_EQ(stRequete(0).nCode, CQBClient::kREQUETE_CHANGE_CLE);
    test::CLecteurCorps cl(stRequete(0).tabParties[0]);
    EXPECT_EQ(cl.n32(), 77u);
    EXPECT_EQ(cl.n32(), pclPage->nGetId());
    EXPECT_EQ(static_cast<i64>(cl.n(8)), 3);
    EXPECT_EQ(cl.s(), "NOM");
    EXPECT_EQ(cl.n8(), bGarde ? 1 : 0);
    EXPECT_EQ(cl.n32(), 0x4000u);
    EXPECT_EQ(DAQPT_tabParties(&cl).size(), 1u) << "the current record";
    ASSERT_NE(pclPage->pclGetOutOfPagePosition(), nullptr);
    EXPECT_EQ(pclPage->pclGetOutOfPagePosition()->llGetRecNum(), 3);
    EXPECT_NE(pclNom->byGetFlags() & CItemData::kFLAG_CLE_PARCOURS, 0);
    EXPECT_NE(pclNom->byGetFlags() & CItemData::kFLAG_FILTRE_BORNE, 0) << "the filter kept forward";
    // With bGarde true the search value and the page's search state both survive the change; with
    // false both are cleared. The two must agree, or the page would claim a search that its item
    // no longer holds.
    EXPECT_EQ(pclNom->pclGetLastItem()->eGetMode() != CLastItem::kMODE_AUCUN, bGarde);
    EXPECT_EQ((pclPage->nGetBrowseState() & CCachePage::kPARCOURS_RECHERCHE) != 0, bGarde);
  }
}

TEST_F(PositionsTableServeur, ARecordsVersionAndTimeComeFromTheRecordCacheOrTheServer) {
  Parcourt(2);
  u16 wVersion = 0;
  u32 nTemps = 0;
  // Record 2 is in the page just read, so mode 0 finds it in the record cache and sends nothing.
  // The modes 1 and 2 below ask the server about the same record.
  m_pclAcces->vxHRecordInfo(2, &wVersion, &nTemps, 0);
  EXPECT_EQ(nRequetes(), 0u);
  struct STCas {
    int eMode;
    bool bVersion;
    u16 wAttendue;
  };
  // In mode 2 both values are taken from the reply, except a version whose pointer is null: the
  // variable then keeps its 7. In mode 1 the same reply leaves both at 7 and 9.
  const STCas atab[] = {{2, true, 0x1234}, {2, false, 7}, {1, true, 7}};
  for (const STCas& stCas : atab) {
    SCOPED_TRACE(stCas.eMode);
    m_pclCanal->m_tabRequetes.clear();
    test::STReponseScriptee st;
    st.byStatus = test::STReponseScriptee::kLIGNES;
    // After the first byte come the version on 2 bytes and the time on 4, lowest byte first: 34 12
    // gives 0x1234, and 78 56 34 12 gives 0x12345678.
    st.tabParties = {{0x5A, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12}};
    m_pclCanal->AjouteReponse(st);
    wVersion = 7;
    nTemps = 9;
    m_pclAcces->vxHRecordInfo(2, stCas.bVersion ? &wVersion : nullptr, &nTemps, stCas.eMode);
    ASSERT_EQ(nRequetes(), 1u);
    EXPECT_EQ(stRequete(0).nCode, CQBClient::kREQUETE_INFO_ENREG);
    test::CLecteurCorps cl(stRequete(0).tabParties[0]);
    EXPECT_EQ(cl.n32(), 77u);
    EXPECT_EQ(static_cast<i64>(cl.n(8)), 2);
    // A null version pointer is told to the server by this byte set to 1, and the 2-byte field
    // after it is sent as 0. The field stays in the body so that the ones that follow keep their
    // place.
    EXPECT_EQ(cl.n8(), stCas.bVersion ? 0 : 1);
    EXPECT_EQ(cl.n16(), stCas.bVersion ? 7 : 0);
    EXPECT_EQ(cl.n8(), 0);
    EXPECT_EQ(cl.n32(), 9u);
    EXPECT_EQ(cl.n32(), static_cast<u32>(stCas.eMode));
    EXPECT_EQ(wVersion, stCas.wAttendue);
    EXPECT_EQ(nTemps, stCas.eMode == 1 ? 9u : 0x12345678u);
  }
}

TEST_F(PositionsTableServeur, ARecordsVersionAndTimeAnnouncedAndNotAllThereAreADamagedReply) {
  struct STCas {
    u8 byStatus;
    std::vector<std::vector<u8>> tabParties;
    bool bErreur;
  };
  // A whole answer takes 7 bytes: one in front, two of version and four of time. The first case
  // has 6, the second 1 and the third 3, and a status that announces values makes each of them an
  // error.
  const STCas atab[] = {
      {test::STReponseScriptee::kLIGNES, {{0x5A, 0x34, 0x12, 0x78, 0x56, 0x34}}, true},  // the time cut short
      {test::STReponseScriptee::kLIGNES, {{0x5A}}, true},                                // no values
      {test::STReponseScriptee::kLIGNES, {{0x5A, 0x34, 0x12}}, true},                    // the version alone
      {test::STReponseScriptee::kSUCCES, {{0x5A}}, false},  // done without values: the caller's stay
  };
  for (const STCas& stCas : atab) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(stCas.byStatus) << " " << stCas.tabParties.size());
    test::STReponseScriptee st;
    st.byStatus = stCas.byStatus;
    st.tabParties = stCas.tabParties;
    m_pclCanal->AjouteReponse(st);
    u16 wVersion = 7;
    u32 nTemps = 9;
    if (stCas.bErreur) {
      EXPECT_EQ(test::nErreurDe([&] { m_pclAcces->vxHRecordInfo(2, &wVersion, &nTemps, 2); }), kQB_ERREUR_GPF);
    } else {
      m_pclAcces->vxHRecordInfo(2, &wVersion, &nTemps, 2);
    }
    // The caller's 7 and 9 must survive in all the cases, even where the version could be read:
    // nothing is written until both values are there.
    EXPECT_EQ(wVersion, 7);
    EXPECT_EQ(nTemps, 9u);
  }
}

TEST_F(PositionsTableServeur, TheBanOnModificationsAndItsEndAreRequestsThatRaiseARefusal) {
  m_pclCanal->AjouteReponse(test::STReponseScriptee());
  // Two plain successes are queued, one for each call, and are used up in the order of the calls.
  m_pclCanal->AjouteReponse(test::STReponseScriptee());
  m_pclAcces->xHInterditModif();
  m_pclAcces->xHFinInterditModif();
  ASSERT_EQ(nRequetes(), 2u);
  EXPECT_EQ(stRequete(0).nCode, CQBClient::kREQUETE_INTERDIT_MODIF);
  EXPECT_EQ(stRequete(1).nCode, CQBClient::kREQUETE_FIN_INTERDIT_MODIF);
  test::CLecteurCorps cl(stRequete(0).tabParties[0]);
  EXPECT_EQ(cl.n32(), 77u);
  test::STReponseScriptee stErreur;
  stErreur.byStatus = test::STReponseScriptee::kERREUR;
  m_pclCanal->AjouteReponse(stErreur);
  EXPECT_NE(test::nErreurDe([&] { m_pclAcces->xHInterditModif(); }), 0u);
}

TEST_F(PositionsTableServeur, ASearchOnAnItemThatIsNoKeyWarnsOfItsCostWhenTheMachineAsks) {
  CVMAvis clVM;
  // Each search takes its own reply of one page, so one is queued before each of the two calls.
  m_pclCanal->AjouteReponse(stPage(0, 1, 1, kDEBUT, true));
  const CAny clValeur = test::AnyTexte(L"0001");
  m_pclAcces->xHRecherche(&clVM, L"NOM", &clValeur, kLIT);
  ASSERT_EQ(clVM.m_tabAvis.size(), 1u);
  EXPECT_EQ(clVM.m_tabAvis[0], CDataAccessQBClient::kWARNING_RECHERCHE_SANS_CLE);
  m_pclCanal->AjouteReponse(stPage(0, 1, 1, kDEBUT, true));
  const CAny clCode = test::AnyTexte(CXYString<char>("0001"));
  m_pclAcces->xHRecherche(&clVM, L"CODE", &clCode, kLIT);
  // The list still holds the single warning of the search on NOM, since the same machine object
  // serves both searches and is not cleared between them.
  EXPECT_EQ(clVM.m_tabAvis.size(), 1u) << "a key search costs nothing more";
}

TEST_F(PositionsTableServeur, TheQuerysBrowseReadsItsParseKeyWithTheQueryOptions) {
  // The key has to be set before the browse, as the browse call itself names none: the request's
  // "CODE" can come only from here.
  m_pclAcces->xSetQueryParseKey(L"CODE", CDataAccess::kHORDRE_ASCENDANT);
  m_pclCanal->AjouteReponse(stPage(0, 1, 10, kDEBUT));
  m_pclAcces->xQueryMode_ParseTable(0, 1, kLIT, nullptr, false);
  ASSERT_EQ(nRequetes(), 1u);
  const test::STPageLue st = test::LitPage(stRequete(0).tabParties[0]);
  EXPECT_EQ(st.sCle, "CODE");
  // The caller's option is kept and two bits are added to it by the query's browse, so the request
  // differs from that of a plain read with the same option.
  EXPECT_EQ(st.nOptions, kLIT | 0x40002000u);
  EXPECT_EQ(llCourant(), 1);
}

}  // namespace vj

namespace vj {

TEST_F(PositionsTableServeur, AServersErrorComesWithTheDatabaseInFrontButAReconnectionsAlone) {
  struct STCas {
    unsigned int nErreur;
    bool bMessage;
  };
  // Two server errors differ in one respect: 71311 comes with message 3496 added to it, while
  // 75104 comes without. The code itself reaches the caller unchanged in both cases.
  const STCas atab[] = {{71311, true}, {75104, false}};
  for (const STCas& stCas : atab) {
    SCOPED_TRACE(stCas.nErreur);
    _CXErrorModule7 clServeur;
    clServeur.SetUserErrorCode(stCas.nErreur);
    m_pclCanal->AjouteReponse(test::CCanalServeurScripte::stReponseErreur(clServeur));
    const test::STErreurDe st = test::stErreurDe([&] { m_pclAcces->xHLit(5, 0, 2, false); });
    ASSERT_TRUE(st.bLevee);
    EXPECT_EQ(st.nCode, stCas.nErreur);
    EXPECT_EQ(st.bAMessage(3496), stCas.bMessage);
  }
  // No reply at all is no server's error.
  const test::STErreurDe st = test::stErreurDe([&] { m_pclAcces->xHLit(5, 0, 2, false); });
  EXPECT_EQ(st.nCode, kQB_ERREUR_GPF);
  EXPECT_FALSE(st.bAMessage(3496));
}

}  // namespace vj
