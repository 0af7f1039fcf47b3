// A server table's filters, counts and statistics over a scripted server:
// the request each sends (its number, fields and parts read back), what
// the server's key does to the filter items and the pages' marks, and
// what an activation tells the server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/access/CFilterProperty.h"
#include "db/items/CRecordedPosition.h"
#include "db/tablemanager/tests/AccesTableServeur.h"
#include "tests/support/CVMSansEffet.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"

namespace vj {

namespace {

using test::kDEBUT;
using test::kLIT;

// These three masks cover the filter marks within a page's browse state. The tests clear and
// compare these bits alone, so any other bit of the state can change without disturbing them.
constexpr i32 kCLE_FILTRE = CCachePage::kPARCOURS_FILTRE_ACTIF;
constexpr i32 kCHANGE = CCachePage::kPARCOURS_FILTRE_CHANGE;
constexpr i32 kRESPECTE = CCachePage::kPARCOURS_FILTRE_TOUTES_CLES;

// A filter's reply naming that key.
test::STReponseScriptee DAQBFT_stCle(const char* pszCle) {
  // The reply holds a single part: two leading bytes, then the key's name. The name given here is
  // what xpzHFiltre returns and what selects the filter item, whatever key the condition itself
  // mentions.
  test::STReponseScriptee st;
  st.byStatus = test::STReponseScriptee::kLIGNES;
  std::vector<u8> tab{0x5A, 1};
  test::AjouteTexte(&tab, pszCle);
  st.tabParties = {tab};
  return st;
}

// A count's reply.
test::STReponseScriptee DAQBFT_stCompte(i64 ll) {
  test::STReponseScriptee st;
  st.byStatus = test::STReponseScriptee::kLIGNES;
  std::vector<u8> tab{0x5A};
  // The count goes out as eight bytes, lowest first: 300 would give 2C 01 and six zeros. The cast
  // to unsigned before the shift gives a negative count the same plain bit pattern.
  for (int i = 0; i < 8; ++i) tab.push_back(static_cast<u8>(static_cast<u64>(ll) >> (8 * i)));
  st.tabParties = {tab};
  return st;
}

// The parts a request body carries after its fields.
std::vector<std::vector<u8>> DAQBFT_tabParties(test::CLecteurCorps* pcl) {
  // The reader moves forward with each call, so every fixed field must have been read before this
  // one, or a field would be taken for the number of parts. The first u32 is that number.
  std::vector<std::vector<u8>> tab(pcl->n32());
  // The inner n32 reads the part's length and the outer call then takes that many bytes, so the
  // reader ends just after the last part.
  for (std::vector<u8>& t : tab) t = pcl->tab(pcl->n32());
  return tab;
}

// A machine whose one meaningful answer is whether it is in its compatible mode. The form of a
// condition depends on that answer.
class CVMCompatible final : public CVMSansEffet {
 public:
  explicit CVMCompatible(bool b) : m_b(b) {}
  bool vbCompatibleAlgo16() override { return m_b; }

 private:
  bool m_b;
};

}  // namespace

// Shared by most of the tests below: it reads and clears the filter marks on the pages of the
// scripted table's CODE and NOM keys.
class FiltresTableServeur : public test::AccesTableServeur {
 protected:
  // Goes from the item's name to its data, then to its cache page, and keeps just the three filter
  // marks, so a test can compare the result with an exact combination.
  i32 nMarques(const wchar_t* pszItem) {
    return m_pclAcces->xpclGetCachePage(m_pclAcces->xpclGetItemData(pszItem))->nGetBrowseState() &
           (kCLE_FILTRE | kCHANGE | kRESPECTE);
  }
  CItemData* pclItem(const wchar_t* psz) { return m_pclAcces->xpclGetItemData(psz); }
  // Called between two steps of a test so that the marks read afterwards come from the second step
  // and are not left over from the first.
  void EffaceMarques() {
    for (const wchar_t* psz : {L"CODE", L"NOM"}) {
      CCachePage* pcl = m_pclAcces->xpclGetCachePage(pclItem(psz));
      pcl->SetBrowseState(pcl->nGetBrowseState() & ~(kCLE_FILTRE | kCHANGE | kRESPECTE));
    }
  }
};

TEST_F(FiltresTableServeur, AConditionMakesTheServersKeyTheFilterItemAndMovesItsMarkFromTheFormerKeysPage) {
  // A reply is queued before the call that uses it, since the call sends its request and reads the
  // answer before it returns.
  m_pclCanal->AjouteReponse(DAQBFT_stCle("NOM"));
  // The condition is about CODE but the result is NOM: the key comes from the server's answer and
  // is not worked out from the text.
  EXPECT_EQ(m_pclAcces->xpzHFiltre(L"CODE>'0002'", 0), L"NOM");
  ASSERT_EQ(nRequetes(), 1u);
  EXPECT_EQ(stRequete(0).nCode, CDataAccessQBClient::kREQUETE_FILTRE);
  {
    // The fields are read in the order they were written, and the check that nothing remains shows
    // that this form of the request carries no bounds and no options after the condition.
    test::CLecteurCorps cl(stRequete(0).tabParties[0]);
    EXPECT_EQ(cl.n32(), 77u);
    (void)cl.n32();  // the access's registry id
    EXPECT_EQ(cl.s(), "CODE>'0002'");
    EXPECT_EQ(cl.nReste(), 0u);
  }
  // One key answers for both filter items when the filter comes from a condition.
  EXPECT_EQ(m_pclAcces->pclGetFilterItem(), pclItem(L"NOM"));
  EXPECT_EQ(m_pclAcces->pclGetFilterItem2(), pclItem(L"NOM"));
  EXPECT_EQ(nMarques(L"NOM"), kCLE_FILTRE | kCHANGE | kRESPECTE);
  // Without this the marks set by the first filter would still be there and would hide what the
  // second one sets.
  EffaceMarques();
  m_pclCanal->AjouteReponse(DAQBFT_stCle("CODE"));
  EXPECT_EQ(m_pclAcces->xpzHFiltre(L"NOM='A'", 0), L"CODE");
  EXPECT_EQ(m_pclAcces->pclGetFilterItem(), pclItem(L"CODE"));
  EXPECT_EQ(nMarques(L"CODE"), kCLE_FILTRE | kCHANGE | kRESPECTE);
  // A change of filter concerns every key's page, so NOM also gets the changed and respected
  // marks. The mark of the filter's key belongs to CODE's page alone.
  EXPECT_EQ(nMarques(L"NOM"), kCHANGE | kRESPECTE);
  const auto* pclPropriete = dynamic_cast<const CFilterProperty*>(m_pclAcces->pclGetFilterProperty());
  // The cast gives null if the property is of another class, so this check has to come before the
  // condition is read.
  ASSERT_NE(pclPropriete, nullptr);
  EXPECT_EQ(pclPropriete->sGetCondition(), L"NOM='A'");
  EXPECT_TRUE(m_pclAcces->bFiltreActif());
  EXPECT_TRUE(m_pclAcces->bNbEnrNeedParse(nullptr));
}

TEST_F(FiltresTableServeur, AFilterTheServerRefusesChangesNeitherTheFilterNorTheMarks) {
  m_pclCanal->AjouteReponse(DAQBFT_stCle("NOM"));
  m_pclAcces->xpzHFiltre(L"A", 0);
  // With the marks at zero beforehand, the zero expected at the end shows that the refused call
  // set none.
  EffaceMarques();
  _CXErrorModule7 clErreur;
  clErreur.SetUserError(&gstMyModuleInfo7, 70003u);
  m_pclCanal->AjouteReponse(test::CCanalServeurScripte::stReponseErreur(clErreur));
  // The error raised by the server reaches the caller with its own number, 70003. The item and
  // condition checked next are still those of filter A, so the access takes up a new filter once
  // the server has accepted it and not before.
  EXPECT_EQ(test::nErreurDe([&] { m_pclAcces->xpzHFiltre(L"B", 0); }), 70003u);
  EXPECT_EQ(m_pclAcces->pclGetFilterItem(), pclItem(L"NOM"));
  EXPECT_EQ(dynamic_cast<const CFilterProperty*>(m_pclAcces->pclGetFilterProperty())->sGetCondition(), L"A");
  EXPECT_EQ(nMarques(L"NOM"), 0);
}

// Option 0x40 keeps the condition in Unicode unless the server lacks
// function 106 and the machine is not in its compatible mode; the Unicode
// form also needs function 34.
TEST_F(FiltresTableServeur, TheConditionsFormFollowsTheServerAndTheMachine) {
  // Each row gives the option, the functions the server announces, the machine's state and the
  // request expected from them.
  struct STCas {
    int nOptions;
    bool b106;
    bool b34;
    int eMachine;  // -1 none, 0 not compatible, 1 compatible
    u32 nRequete;
  };
  // The first three rows lack function 106 and differ by the machine alone: not compatible gives
  // the plain request, compatible or absent gives the Unicode one. In the fourth, 106 makes the
  // machine irrelevant. The fifth lacks 34 and falls back to the plain request, and the last has
  // no option at all.
  const STCas atab[] = {
      {0x40, false, true, 0, CDataAccessQBClient::kREQUETE_FILTRE},
      {0x40, false, true, 1, CDataAccessQBClient::kREQUETE_FILTRE_AU},
      {0x40, false, true, -1, CDataAccessQBClient::kREQUETE_FILTRE_AU},
      {0x40, true, true, 0, CDataAccessQBClient::kREQUETE_FILTRE_AU},
      {0x40, true, false, 1, CDataAccessQBClient::kREQUETE_FILTRE},
      {0, true, true, -1, CDataAccessQBClient::kREQUETE_FILTRE},
  };
  for (const STCas& st : atab) {
    SCOPED_TRACE(testing::Message() << st.nOptions << " " << st.b106 << st.b34 << " " << st.eMachine);
    test::CCanalServeurScripte* pcl = m_pclCanal;
    // The channel serves all the rows, so its list is emptied for the count of one request below
    // to concern this row alone.
    pcl->m_tabRequetes.clear();
    // Both functions are withdrawn first because an announcement made for one row would otherwise
    // last into the next.
    for (const int n : {IFoncSupported::kFONC_UNICODE, static_cast<int>(CDataAccessQBClient::kFONC_FILTRE_AU)}) pcl->Retire(n);
    if (st.b106) pcl->Annonce(IFoncSupported::kFONC_UNICODE);
    if (st.b34) pcl->Annonce(CDataAccessQBClient::kFONC_FILTRE_AU);
    CVMCompatible clVM(st.eMachine == 1);
    // The context receives the address of an object local to this turn of the loop. It has to be
    // set back to null before the turn ends, or the context would keep a pointer to a destroyed
    // machine.
    m_clContexte.SetVM(st.eMachine >= 0 ? &clVM : nullptr);
    pcl->AjouteReponse(DAQBFT_stCle("CODE"));
    m_pclAcces->xpzHFiltre(L"CODE='1'", st.nOptions);
    ASSERT_EQ(pcl->m_tabRequetes.size(), 1u);
    EXPECT_EQ(pcl->m_tabRequetes[0].nCode, st.nRequete);
    test::CLecteurCorps cl(pcl->m_tabRequetes[0].tabParties[0]);
    (void)cl.n32();
    (void)cl.n32();
    // This byte exists in the Unicode request alone and stands before the condition. It must be
    // read there and skipped for the plain request, or the text read next would start at the wrong
    // place.
    if (st.nRequete == CDataAccessQBClient::kREQUETE_FILTRE_AU) EXPECT_EQ(cl.n8(), 1);  // the wide flag
    EXPECT_EQ(cl.s(), "CODE='1'");
    // The property keeps the option as given.
    EXPECT_EQ(dynamic_cast<const CFilterProperty*>(m_pclAcces->pclGetFilterProperty())->bWithCondition(),
              st.nOptions == 0x40);
    m_clContexte.SetVM(nullptr);
  }
}

// The size of the low bound is left to be measured and that of the high bound is given, so that
// both ways show in one request.
TEST_F(FiltresTableServeur, RawBoundsGoInTheBoundsPartASizeOfMinusOneMeasuredFromTheItem) {
  m_pclCanal->AjouteReponse(DAQBFT_stCle("CODE"));
  // As an array of char the literal holds five bytes with its terminator, so the five bytes taken
  // for the measured bound stay inside it.
  const char szMin[] = "0002";
  const char szMax[] = "0005";
  EXPECT_EQ(m_pclAcces->xpzHFiltre(L"CODE", szMin, -1, true, szMax, 4, false, L"", true), L"CODE");
  ASSERT_EQ(nRequetes(), 1u);
  EXPECT_EQ(stRequete(0).nCode, CDataAccessQBClient::kREQUETE_FILTRE_BRUT);
  test::CLecteurCorps cl(stRequete(0).tabParties[0]);
  EXPECT_EQ(cl.n32(), 77u);
  EXPECT_EQ(cl.s(), "CODE");
  // The two bytes say whether the low and the high bound belong to the filter, in that order: true
  // and false in the call give 1 and 0 here.
  EXPECT_EQ(cl.n8(), 1);
  EXPECT_EQ(cl.n8(), 0);
  EXPECT_EQ(cl.s(), "");
  EXPECT_EQ(cl.n8(), 1);
  EXPECT_EQ(cl.n32(), pclPageCode()->nGetId());
  const std::vector<std::vector<u8>> tab = DAQBFT_tabParties(&cl);
  ASSERT_EQ(tab.size(), 2u);
  // After the leading 15, each bound is a four-byte length, lowest byte first, and its bytes. The
  // low bound has length 5 because the measured size takes in the final zero. The high bound has
  // the 4 that was passed, and no zero.
  EXPECT_EQ(tab[0], (std::vector<u8>{15, 5, 0, 0, 0, '0', '0', '0', '2', 0, 4, 0, 0, 0, '0', '0', '0', '5'}));
  EXPECT_EQ(tab[1], std::vector<u8>{0});  // the page has no position yet
  const auto* pclPropriete = dynamic_cast<const CFilterProperty*>(m_pclAcces->pclGetFilterProperty());
  ASSERT_NE(pclPropriete, nullptr);
  EXPECT_EQ(pclPropriete->sGetKey(), L"CODE");
  // The property keeps the measured size of 5 and not the -1 of the call, so the bound can be used
  // again later without the caller's buffer.
  EXPECT_EQ(pclPropriete->stGetMin().tabOctets.size(), 5u);
  EXPECT_TRUE(pclPropriete->stGetMin().bIncluse);
  EXPECT_EQ(pclPropriete->stGetMax().tabOctets, (std::vector<u8>{'0', '0', '0', '5'}));
}

TEST_F(FiltresTableServeur, TypedBoundsGoAsValuesAndTheConditionsFormChoosesTheRequest) {
  m_pclCanal->Annonce(IFoncSupported::kFONC_UNICODE);
  m_pclCanal->Annonce(CDataAccessQBClient::kFONC_FILTRE_AU);
  const CAny clMin = test::AnyTexte(CXYString<char>("0002"));
  // Both functions are announced, so the option is the one thing that differs between the two
  // calls and it alone decides between the two requests.
  for (const int nOptions : {0, 0x40}) {
    m_pclCanal->AjouteReponse(DAQBFT_stCle("CODE"));
    m_pclAcces->xpzHFiltre(L"CODE", &clMin, true, nullptr, false, L"", nOptions, false);
  }
  ASSERT_EQ(nRequetes(), 2u);
  EXPECT_EQ(stRequete(0).nCode, CDataAccessQBClient::kREQUETE_FILTRE_BORNES);
  EXPECT_EQ(stRequete(1).nCode, CDataAccessQBClient::kREQUETE_FILTRE_BORNES_AU);
  test::CLecteurCorps cl(stRequete(0).tabParties[0]);
  EXPECT_EQ(cl.n32(), 77u);
  EXPECT_EQ(cl.s(), "CODE");
  EXPECT_EQ(cl.n8(), 1);
  EXPECT_EQ(cl.n8(), 0);
  EXPECT_EQ(cl.s(), "");
  EXPECT_EQ(cl.n8(), 0);
  (void)cl.n32();
  const std::vector<std::vector<u8>> tab = DAQBFT_tabParties(&cl);
  ASSERT_EQ(tab.size(), 2u);
  // The low bound as a value, then the open high bound as an empty one.
  CVJBuffer clBornes;
  // The first byte is the leading 15, checked below, and is not part of the values. The two bounds
  // follow it back to back in serialised form.
  clBornes.Set(tab[0].data() + 1, static_cast<unsigned long>(tab[0].size() - 1));
  // Reading has to start at the first value, so the position is put back to the beginning after
  // the buffer is filled.
  clBornes.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  EXPECT_EQ(tab[0][0], 15);
  CAny clLu;
  ASSERT_TRUE(clLu.Deserialise(clBornes));
  EXPECT_EQ(std::string(test::ChaineA(clLu).pszGet()), "0002");
  CAny clVide;
  // The second read goes on where the first stopped. A null high bound still takes its place in
  // the part, so the reader finds two values whether or not the range is open.
  ASSERT_TRUE(clVide.Deserialise(clBornes));
  EXPECT_EQ(clBornes.dwGetReste(), 0u);
}

// Deactivated, then activated: the filter item comes back without a new
// filter; a server with function 0 is told each time, the pages' current
// server positions sent and their new ones read back.
TEST_F(FiltresTableServeur, DeactivationAndActivationTellOnlyAServerWithFunctionZero) {
  // Both turns use the same access, so the second starts with the filter that the first left
  // active on CODE.
  for (const bool bFonction0 : {false, true}) {
    SCOPED_TRACE(bFonction0);
    // A read comes first so that CODE's page has a current position. That is the one position the
    // activation requests carry below.
    m_pclCanal->AjouteReponse(stPage(0, 1, 10, kDEBUT));
    m_pclAcces->xHLitxxx(L"CODE", 0, 1, kLIT);
    m_pclCanal->AjouteReponse(DAQBFT_stCle("CODE"));
    m_pclAcces->xpzHFiltre(L"CODE>'0'", 0);
    if (bFonction0) m_pclCanal->Annonce(CDataAccessQBClient::kFONC_ACTIVATION_FILTRE);
    // The read and the filter sent requests of their own. They are dropped here so that the counts
    // below concern the deactivation and the activation alone.
    m_pclCanal->m_tabRequetes.clear();
    if (bFonction0) {
      // One answer for the deactivation and one for the activation, with different record numbers
      // so that the test can tell which of them the page kept.
      for (const i64 ll : {5, 6}) {
        test::STReponseScriptee st;
        st.byStatus = test::STReponseScriptee::kLIGNES;
        const CQBClient::CPair clPair(m_pclCanal);
        CLastItemKeyBTree clPos(5);
        clPos.SetRecNum(ll);
        CVJBuffer cl(0, 64);
        clPos.bSerializeCS(&cl, &clPair, CLastItem::kCS_GARDES);
        // The bytes are copied into the reply because the buffer they come from disappears at the
        // end of this turn, before the reply is used.
        st.tabParties = {std::vector<u8>(cl.pGetBuffer(), cl.pGetBuffer() + cl.dwGetSize())};
        m_pclCanal->AjouteReponse(st);
      }
    }
    m_pclAcces->xHDesactiveFiltre(L"CODE");
    EXPECT_EQ(m_pclAcces->pclGetFilterItem(), nullptr);
    // The item is moved aside and not forgotten, which lets the activation bring it back with no
    // condition and no bounds given again.
    EXPECT_EQ(m_pclAcces->pclGetSetAsideFilterItem(), pclItem(L"CODE"));
    // The changed mark is left out of this comparison because placing the filter had already set
    // it, so it would say nothing about the deactivation.
    EXPECT_EQ(nMarques(L"CODE") & (kCLE_FILTRE | kRESPECTE), 0);
    m_pclAcces->xHActiveFiltre(L"CODE");
    EXPECT_EQ(m_pclAcces->pclGetFilterItem(), pclItem(L"CODE"));
    EXPECT_EQ(m_pclAcces->pclGetSetAsideFilterItem(), nullptr);
    EXPECT_EQ(nMarques(L"CODE") & (kCLE_FILTRE | kRESPECTE), kCLE_FILTRE | kRESPECTE);
    if (!bFonction0) {
      EXPECT_EQ(nRequetes(), 0u);
      continue;
    }
    ASSERT_EQ(nRequetes(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(stRequete(i).nCode, CDataAccessQBClient::kREQUETE_ACTIVATION_FILTRE);
      test::CLecteurCorps cl(stRequete(i).tabParties[0]);
      EXPECT_EQ(cl.n32(), 77u);
      EXPECT_EQ(cl.n32(), 1u);            // one position sent
      EXPECT_EQ(cl.n8(), i == 0 ? 0 : 1);  // off, then on
      const std::vector<std::vector<u8>> tab = DAQBFT_tabParties(&cl);
      ASSERT_EQ(tab.size(), 1u);
      test::CLecteurCorps clPartie(tab[0]);
      EXPECT_EQ(clPartie.n8(), 15);
      EXPECT_EQ(clPartie.n32(), pclPageCode()->nGetId());
      // The part opens with 15, the page's id and the key's name. The serialised position comes
      // after them and is not read here.
      EXPECT_EQ(clPartie.s(), "CODE");
    }
    // The page holds the position of the second answer.
    ASSERT_NE(pclPageCode()->pclGetCurrentServerPosition(), nullptr);
    // Record 6 comes from the second answer. Had the page kept the deactivation's answer, this
    // would be 5.
    EXPECT_EQ(pclPageCode()->pclGetCurrentServerPosition()->llGetRecNum(), 6);
  }
}

TEST_F(FiltresTableServeur, CountsAreTheServersAndMinusOneWhenItGivesNone) {
  m_pclCanal->AjouteReponse(DAQBFT_stCompte(42));
  EXPECT_EQ(m_pclAcces->xllHNbEnr(3, 1), 42);
  test::STReponseScriptee stSans;
  // A success that carries no part has no count in it, and the access reports -1, which no real
  // count can be.
  stSans.byStatus = test::STReponseScriptee::kSUCCES;
  m_pclCanal->AjouteReponse(stSans);
  EXPECT_EQ(m_pclAcces->xllHNbEnr(3, 1), -1);
  ASSERT_EQ(nRequetes(), 2u);
  EXPECT_EQ(stRequete(0).nCode, CDataAccessQBClient::kREQUETE_NB_ENR);
  test::CLecteurCorps cl(stRequete(0).tabParties[0]);
  EXPECT_EQ(cl.n32(), 77u);
  // The body carries the two arguments in the reverse order of the call: xllHNbEnr(3, 1) writes 1,
  // then 3.
  EXPECT_EQ(cl.n32(), 1u);
  EXPECT_EQ(cl.n32(), 3u);
  // Statistics of a key: the context's server id, the access's, the key.
  m_pclCanal->AjouteReponse(DAQBFT_stCompte(7));
  EXPECT_EQ(m_pclAcces->xllHStatNbEnr(L"CODE"), 7);
  m_pclCanal->AjouteReponse(DAQBFT_stCompte(2));
  EXPECT_EQ(m_pclAcces->xllHStatNbDoublon(L"CODE"), 2);
  m_pclCanal->AjouteReponse(stSans);
  EXPECT_EQ(m_pclAcces->vxlGetStatTime(L"CODE"), -1);
  const u32 anRequetes[] = {CDataAccessQBClient::kREQUETE_STAT_NB_ENR, CDataAccessQBClient::kREQUETE_STAT_NB_DOUBLON,
                            CDataAccessQBClient::kREQUETE_STAT_TEMPS};
  // The two plain counts are requests 0 and 1, so the three statistics start at 2, in the order of
  // the calls.
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(stRequete(2 + i).nCode, anRequetes[i]);
    test::CLecteurCorps clStat(stRequete(2 + i).tabParties[0]);
    EXPECT_EQ(clStat.n32(), m_pclAcces->nGetIdContexteServeur());
    EXPECT_EQ(clStat.n32(), 77u);
    EXPECT_EQ(clStat.s(), "CODE");
  }
  // The local engine's statistics are not served.
  EXPECT_EQ(m_pclAcces->xllStatNbRecord(L"CODE"), -1);
  EXPECT_FALSE(m_pclAcces->xbGetStatistic(L"CODE", nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0));
}

TEST_F(FiltresTableServeur, StatisticsAreComputedByTheSecondRequestOnlyWithBAndFunction98) {
  struct STCas {
    int b;
    bool b98;
    u32 nRequete;
  };
  // The first two rows each lack one of the two conditions, b or function 98, and give the
  // ordinary request. The last has both.
  const STCas atab[] = {{0, true, CDataAccessQBClient::kREQUETE_STAT_CALCULE},
                        {1, false, CDataAccessQBClient::kREQUETE_STAT_CALCULE},
                        {1, true, CDataAccessQBClient::kREQUETE_STAT_CALCULE_EX}};
  for (const STCas& st : atab) {
    SCOPED_TRACE(st.b);
    if (st.b98) m_pclCanal->Annonce(CDataAccessQBClient::kFONC_STAT_CALCULE_EX);
    m_pclCanal->m_tabRequetes.clear();
    m_pclCanal->AjouteReponse(test::STReponseScriptee());
    m_pclAcces->xHStatCalcule(L"*", 2, st.b);
    ASSERT_EQ(nRequetes(), 1u);
    EXPECT_EQ(stRequete(0).nCode, st.nRequete);
    test::CLecteurCorps cl(stRequete(0).tabParties[0]);
    (void)cl.n32();
    EXPECT_EQ(cl.n32(), 77u);
    EXPECT_EQ(cl.s(), "*");
    EXPECT_EQ(cl.n32(), 2u);
    // The fields before this point are the same in both requests. The extended one has four more
    // bytes after them and the ordinary one ends here.
    EXPECT_EQ(cl.nReste(), st.nRequete == CDataAccessQBClient::kREQUETE_STAT_CALCULE_EX ? 4u : 0u);
    // The function is withdrawn at the end of the row so that a later row that says the server
    // lacks it finds it absent.
    m_pclCanal->Retire(CDataAccessQBClient::kFONC_STAT_CALCULE_EX);
  }
}

TEST_F(FiltresTableServeur, ARangeCountSendsItsRawBounds) {
  m_pclCanal->AjouteReponse(DAQBFT_stCompte(3));
  const CAny clMin = test::AnyTexte(CXYString<char>("0001"));
  EXPECT_EQ(m_pclAcces->xllHStatNbEnrIntervalle(L"CODE", &clMin, nullptr), 3);
  ASSERT_EQ(nRequetes(), 1u);
  EXPECT_EQ(stRequete(0).nCode, CDataAccessQBClient::kREQUETE_STAT_INTERVALLE);
  test::CLecteurCorps cl(stRequete(0).tabParties[0]);
  (void)cl.n32();
  EXPECT_EQ(cl.n32(), 77u);
  EXPECT_EQ(cl.s(), "CODE");
  const std::vector<std::vector<u8>> tab = DAQBFT_tabParties(&cl);
  ASSERT_EQ(tab.size(), 1u);
  // The next check steps back four bytes from the end, which needs at least the leading byte and
  // one length to be present.
  ASSERT_GE(tab[0].size(), 5u);
  EXPECT_EQ(tab[0][0], 15);
  // The high bound not given is empty.
  EXPECT_EQ(std::vector<u8>(tab[0].end() - 4, tab[0].end()), (std::vector<u8>{0, 0, 0, 0}));
}

}  // namespace vj

#include "db/clientserver/CReconnectInfo.h"
#include "util/containers/CHashTableBounce.h"

namespace vj {

// A filter on a key set aside before a lost link replays its key, its two
// bounds as values of the key and, with function 40, its set-aside byte.
TEST_F(FiltresTableServeur, AReconnectionReplaysAKeyFilterWithItsBoundsAndItsSetAsideByte) {
  // The set-aside byte expected at the end of the part depends on this function being announced.
  m_pclCanal->Annonce(CDataAccessQBClient::kFONC_FILTRE_MIS_DE_COTE);
  m_pclCanal->AjouteReponse(DAQBFT_stCle("CODE"));
  const char szMin[] = "0002";
  m_pclAcces->xpzHFiltre(L"CODE", szMin, 4, true, nullptr, 0, false, L"", false);
  // The deactivation is what should make the last byte 1. The filter must still be replayed with
  // its key and bounds although it no longer applies.
  m_pclAcces->xHDesactiveFiltre(L"CODE");
  CReconnectInfo clInfo;
  // The connection must be registered before the access writes anything, because the body is later
  // asked for by that connection.
  clInfo.xAddConnexion(m_pclCnx);
  m_pclAcces->xPreReconnect(&clInfo);
  m_pclAcces->vxReconnect(&clInfo);
  CCorpsClientServeur* pclCorps = clInfo.pclGetCorps(m_pclCnx);
  ASSERT_NE(pclCorps, nullptr);
  // The body has to be completed before its parts can be picked out of its buffer by number.
  ASSERT_TRUE(pclCorps->bTermineSerialisation());
  CVJBuffer clPartie;
  ASSERT_TRUE(CCorpsClientServeur::s_bLitPartie(pclCorps->clGetCorps().pGetBuffer(), pclCorps->clGetCorps().dwGetSize(),
                                                0, &clPartie));
  const std::vector<u8> tab(clPartie.pGetBuffer(), clPartie.pGetBuffer() + clPartie.dwGetSize());
  // The tail: u32 1, the key, the low bound as a value of the key, an
  // empty high bound, the set-aside byte.
  std::vector<u8> tabFin{1, 0, 0, 0, 'C', 'O', 'D', 'E', 0};
  CAny clMin;
  // The expected bound is built by the item itself from the same four bytes. It therefore has the
  // key's own type, whatever that type's serialised layout is.
  m_pclAcces->xpclGetItemData(L"CODE")->SetCAny(&clMin, szMin, 4);
  CVJBuffer clValeurs;
  clMin.Serialise(clValeurs);
  // The high bound was null in the call and is expected as a serialised empty value, not as
  // missing bytes.
  CAny().Serialise(clValeurs);
  tabFin.insert(tabFin.end(), clValeurs.pGetBuffer(), clValeurs.pGetBuffer() + clValeurs.dwGetSize());
  tabFin.push_back(1);
  // The next line steps back by the length of the expected tail, so a shorter part must stop the
  // test here.
  ASSERT_GE(tab.size(), tabFin.size());
  EXPECT_EQ(std::vector<u8>(tab.end() - static_cast<long>(tabFin.size()), tab.end()), tabFin);
}

TEST_F(FiltresTableServeur, TheCopyOfACountedAccessSharesItsRecordCacheAndCountsOnceMore) {
  ASSERT_TRUE(m_pclAcces->bCountedUser());
  CCacheEnreg* pclCache = m_pclAcces->pclGetCacheEnreg();
  ASSERT_NE(pclCache, nullptr);
  // The count is taken before the copy and compared by difference, so the test does not depend on
  // how many users the cache already has.
  const int nAvant = pclCache->nGetUsers();
  CHashTableBounce clCopies(17);
  // The table that records the copies looks objects up by address, and both functions must be in
  // place before the copy uses it.
  clCopies.SetCmp(&CHashTableBounce::nPtrCompare);
  clCopies.SetHashVal(&CHashTableBounce::dwPtrHashVal);
  CDataAccessQBClient* pclCopie = m_pclAcces->vxpclCopyContext(&m_clContexte, &clCopies, nullptr, 0);
  ASSERT_NE(pclCopie, nullptr);
  EXPECT_EQ(pclCopie->pclGetCacheEnreg(), pclCache);
  EXPECT_TRUE(pclCopie->bCountedUser());
  EXPECT_EQ(pclCache->nGetUsers(), nAvant + 1);
  // The copy belongs to the caller. Destroying it must give back its single use of the cache and
  // leave the original's use alone.
  delete pclCopie;
  EXPECT_EQ(pclCache->nGetUsers(), nAvant);
}

}  // namespace vj

namespace vj {

// After the access's part, a held write lock's: {server access id, record
// number, lock type, record version}.
TEST_F(FiltresTableServeur, AReconnectionReplaysTheWriteLocksTheAccessHolds) {
  m_pclCanal->AjouteReponse(test::STReponseScriptee());
  // Record 3 is locked with type 2, and both values come back in the lock's part below.
  m_pclAcces->xHBloqueNumEnr(3, 2);
  CReconnectInfo clInfo;
  clInfo.xAddConnexion(m_pclCnx);
  m_pclAcces->xPreReconnect(&clInfo);
  m_pclAcces->vxReconnect(&clInfo);
  CCorpsClientServeur* pclCorps = clInfo.pclGetCorps(m_pclCnx);
  ASSERT_NE(pclCorps, nullptr);
  ASSERT_TRUE(pclCorps->bTermineSerialisation());
  // Part 0 is the access's and part 1 the lock's. An access with a single lock writes exactly
  // these two.
  ASSERT_EQ(pclCorps->nGetNbParties(), 2u);
  CVJBuffer clPartie;
  ASSERT_TRUE(CCorpsClientServeur::s_bLitPartie(pclCorps->clGetCorps().pGetBuffer(), pclCorps->clGetCorps().dwGetSize(),
                                                1, &clPartie));
  // The fifteen bytes are the access id 77 on four, record 3 on eight, then lock type 2 and a
  // record version of 0 on the last three.
  EXPECT_EQ(std::vector<u8>(clPartie.pGetBuffer(), clPartie.pGetBuffer() + clPartie.dwGetSize()),
            (std::vector<u8>{77, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0}));
}

// An access never opened on the server writes nothing.
TEST_F(FiltresTableServeur, AnAccessNeverOpenedOnTheServerWritesNoPart) {
  CDataAccessQBClient clAcces(L"AUTRE", nullptr, &m_clContexte, true);
  // The access knows its connection but its server id is 0, unlike the fixture's access, which has
  // 77. Both steps of the reconnection are still run on it, and neither may register it.
  clAcces.SetServeur(m_pclCnx, 0);
  CReconnectInfo clInfo;
  clInfo.xAddConnexion(m_pclCnx);
  clAcces.xPreReconnect(&clInfo);
  clAcces.vxReconnect(&clInfo);
  EXPECT_TRUE(clInfo.tabGetObjets(m_pclCnx).empty());
}

}  // namespace vj

#include "db/clientserver/CCacheClient.h"
#include "util/buffers/CSimpleBuffer.h"

namespace vj {

// A position restored with its filter (option 0x8) sets aside, locally,
// another filter that is active; then the position's filter items come
// back, their key's page marked 0x8 and every page bound to the filter.
TEST_F(FiltresTableServeur, APositionRestoredWithItsFilterSetsAsideAnotherAndMarksItsOwnKey) {
  constexpr u32 kAVEC_FILTRE = 0x8;
  // This clears CODE's page alone. NOM's marks must stay, since the first half of the test checks
  // that restoring the position takes them away.
  const auto EffaceCode = [this] {
    CCachePage* pcl = pclPageCode();
    pcl->SetBrowseState(pcl->nGetBrowseState() & ~(kCLE_FILTRE | kCHANGE | kRESPECTE));
  };
  // A position saved without filter; then a filter on NOM.
  m_pclCanal->AjouteReponse(stPage(0, 1, 10, kDEBUT));
  m_pclAcces->xHLitxxx(L"CODE", 0, 1, kLIT);
  CRecordedPosition* pclSans = m_pclAcces->xpclHSauvePosition(L"CODE", 0);
  m_pclCanal->AjouteReponse(DAQBFT_stCle("NOM"));
  m_pclAcces->xpzHFiltre(L"NOM='A'", 0);
  EffaceCode();
  // The list is emptied just before the restoration, so the count of zero after it shows that the
  // whole exchange of filters is done without the server.
  m_pclCanal->m_tabRequetes.clear();
  m_pclAcces->xHRetourPosition(pclSans, kAVEC_FILTRE);
  EXPECT_EQ(nRequetes(), 0u);
  // The position was saved with no filter, so restoring it with its filter leaves none active. The
  // one on NOM is set aside and can still be activated.
  EXPECT_EQ(m_pclAcces->pclGetFilterItem(), nullptr);
  EXPECT_EQ(m_pclAcces->pclGetSetAsideFilterItem(), pclItem(L"NOM"));
  EXPECT_EQ(nMarques(L"NOM") & (kCLE_FILTRE | kRESPECTE), 0);
  // A saved position is counted by references and given back with dwRelease, not deleted.
  pclSans->dwRelease();
  // A position saved under a filter on CODE, restored once it is off.
  m_pclCanal->AjouteReponse(DAQBFT_stCle("CODE"));
  m_pclAcces->xpzHFiltre(L"CODE>'0'", 0);
  EffaceMarques();
  m_pclCanal->AjouteReponse(stPage(0, 1, 10, kDEBUT));
  m_pclAcces->xHLitxxx(L"CODE", 0, 1, kLIT);
  // The position is saved while the filter on CODE is active, and so takes that filter with it.
  CRecordedPosition* pclAvec = m_pclAcces->xpclHSauvePosition(L"CODE", 0);
  m_pclAcces->xHDesactiveFiltre(L"CODE");
  // The marks are cleared again after the deactivation, so the ones found at the end can come from
  // the restoration alone.
  EffaceMarques();
  m_pclCanal->m_tabRequetes.clear();
  m_pclAcces->xHRetourPosition(pclAvec, kAVEC_FILTRE);
  EXPECT_EQ(nRequetes(), 0u);
  EXPECT_EQ(m_pclAcces->pclGetFilterItem(), pclItem(L"CODE"));
  EXPECT_EQ(nMarques(L"CODE") & (kCLE_FILTRE | kRESPECTE), kCLE_FILTRE | kRESPECTE);
  // NOM is not the filter's key, yet its page must respect the filter too: a later walk by NOM has
  // to show the same records as one by CODE.
  EXPECT_EQ(nMarques(L"NOM") & kRESPECTE, kRESPECTE);
  pclAvec->dwRelease();
}

// The server's answer to a reconnection: the same cache key leaves the
// access's key pages where they are, another moves them all to it.
TEST_F(FiltresTableServeur, AReconnectionsAnswerMovesThePagesOnlyForAnotherCacheKey) {
  (void)pclPageCode();
  (void)m_pclAcces->xpclGetCachePage(pclItem(L"NOM"));
  const std::wstring sCle = m_pclAcces->sGetCleCache();
  ASSERT_EQ(sCle, L"srv|Base|CLIENT");
  // The pages are counted under the bare table name although the access's cache key is already the
  // full one. This is the starting point that the first answer must leave alone.
  const std::size_t nAvant = CCacheClient::nGetPageCount(L"CLIENT");
  // Both key pages must exist before the answer, and the subtraction further down is unsigned, so
  // a smaller count would wrap round.
  ASSERT_GE(nAvant, 2u);
  // Builds the server's answer by hand, the new id, the cache key and two empty texts, and has the
  // access read it.
  const auto Patch = [this](u32 nId, const char* pszCle) {
    std::vector<u8> tab;
    test::Ajoute32(&tab, nId);
    test::AjouteTexte(&tab, pszCle);
    test::AjouteTexte(&tab, "");
    test::AjouteTexte(&tab, "");
    CSimpleConstBufferConveyor cl(tab.data(), tab.size());
    CReconnectInfo clInfo;
    m_pclAcces->vxReconnectPatch(&clInfo, &cl);
  };
  Patch(78, "srv|Base|CLIENT");
  // The new id is taken even when the cache key is the same and no page moves.
  EXPECT_EQ(m_pclAcces->nGetIdServeur(), 78u);
  EXPECT_EQ(CCacheClient::nGetPageCount(L"CLIENT"), nAvant);
  EXPECT_EQ(CCacheClient::nGetPageCount(L"srv|Base|CLIENT"), 0u);
  Patch(79, "srv2|Base|CLIENT");
  EXPECT_EQ(m_pclAcces->sGetCleCache(), L"srv2|Base|CLIENT");
  // The two pages of CODE and NOM leave the old name together. Pages of the same name that belong
  // to others would stay counted there.
  EXPECT_EQ(CCacheClient::nGetPageCount(L"CLIENT"), nAvant - 2);
  EXPECT_EQ(CCacheClient::nGetPageCount(L"srv2|Base|CLIENT"), 2u);
}

// The context's filter functions reach a server table's access: bounds as
// raw bytes or as values, a deactivation and an activation.
TEST_F(FiltresTableServeur, TheContextsFilterFunctionsReachTheServerTablesAccess) {
  // The context's access of the name for the test, the fixture's own after.
  struct CEnregistre {
    // The registration lasts as long as this object. Its destructor also runs when an ASSERT
    // leaves the test early, so the manager does not keep the fixture's access after the test.
    CTableManager* pclTM;
    CDataAccessQBClient* pcl;
    CEnregistre(CTableManager* p, CDataAccessQBClient* pclAcces) : pclTM(p), pcl(pclAcces) {
      // A reference is added before the access is handed over, so that the manager's use of it is
      // counted apart from the fixture's.
      pcl->AddTMRef();
      pclTM->__xAddOpenedDataAccess(pcl);
    }
    ~CEnregistre() { pclTM->__bRemoveOpenedDataAccess(pcl); }
  } clEnregistre(m_pclTM, m_pclAcces);
  wchar_t* psz = nullptr;
  m_pclCanal->AjouteReponse(DAQBFT_stCle("CODE"));
  // Bounds given as a pointer and a size select the raw overload, while CAny bounds further down
  // select the typed one. Each leads to its own request.
  ASSERT_TRUE(m_clContexte.bHFiltre(&psz, L"CLIENT", L"CODE", "0002", 4, "0005", 4, nullptr))
      << m_clContexte.pclGetContextError()->nGetUserErrorCode();
  ASSERT_NE(psz, nullptr);
  EXPECT_STREQ(psz, L"CODE");
  // The key's name is allocated by the context and belongs to the caller, who must return it
  // through the same context.
  m_clContexte.FreeMemory(psz);
  psz = nullptr;
  ASSERT_EQ(nRequetes(), 1u);
  EXPECT_EQ(stRequete(0).nCode, CDataAccessQBClient::kREQUETE_FILTRE_BRUT);
  EXPECT_EQ(m_pclAcces->pclGetFilterItem(), pclItem(L"CODE"));
  m_pclCanal->AjouteReponse(DAQBFT_stCle("CODE"));
  const CAny clMin = test::AnyTexte(CXYString<char>("0003"));
  ASSERT_TRUE(m_clContexte.bHFiltre(&psz, L"CLIENT", L"CODE", &clMin, nullptr, L""))
      << m_clContexte.pclGetContextError()->nGetUserErrorCode();
  m_clContexte.FreeMemory(psz);
  ASSERT_EQ(nRequetes(), 2u);
  EXPECT_EQ(stRequete(1).nCode, CDataAccessQBClient::kREQUETE_FILTRE_BORNES);
  ASSERT_TRUE(m_clContexte.bHDesactiveFiltre(L"CLIENT", L"CODE"));
  EXPECT_EQ(m_pclAcces->pclGetFilterItem(), nullptr);
  ASSERT_TRUE(m_clContexte.bHActiveFiltre(L"CLIENT", L"CODE"));
  EXPECT_EQ(m_pclAcces->pclGetFilterItem(), pclItem(L"CODE"));
  // The count stays at two: this server has not announced function 0, so the deactivation and the
  // activation are done locally.
  EXPECT_EQ(nRequetes(), 2u);
}

}  // namespace vj

namespace vj {

// The reconnection writes the mode the access opened in (read and write:
// 0xC0000000, open 1) and the allocation flag it opened with.
TEST_F(FiltresTableServeur, AReconnectionWritesTheModeAndAllocationTheAccessOpenedWith) {
  // The fixture's access is already open, so it is closed on this side first. The opening below
  // then sets the mode and the flag that the reconnection must repeat.
  m_pclAcces->FermeLocalement(false);
  test::STReponseScriptee st;
  st.byStatus = test::STReponseScriptee::kLIGNES;
  st.tabParties = {{0x5A, 0}};
  m_pclCanal->AjouteReponse(st);
  m_pclAcces->xHOuvre(2, 0, nullptr);
  CReconnectInfo clInfo;
  clInfo.xAddConnexion(m_pclCnx);
  m_pclAcces->xPreReconnect(&clInfo);
  m_pclAcces->vxReconnect(&clInfo);
  CCorpsClientServeur* pclCorps = clInfo.pclGetCorps(m_pclCnx);
  ASSERT_NE(pclCorps, nullptr);
  ASSERT_TRUE(pclCorps->bTermineSerialisation());
  CVJBuffer clPartie;
  ASSERT_TRUE(CCorpsClientServeur::s_bLitPartie(pclCorps->clGetCorps().pGetBuffer(), pclCorps->clGetCorps().dwGetSize(),
                                                0, &clPartie));
  const std::vector<u8> tab(clPartie.pGetBuffer(), clPartie.pGetBuffer() + clPartie.dwGetSize());
  test::CLecteurCorps cl(tab);
  EXPECT_EQ(cl.n32(), 9u);
  EXPECT_EQ(cl.n32(), 77u);
  // The mode, the open value and the allocation flag stand between the server id and the table's
  // name, in that order.
  EXPECT_EQ(cl.n32(), 0xC0000000u);
  EXPECT_EQ(cl.n32(), 1u);
  EXPECT_EQ(cl.n32(), 1u);
  EXPECT_EQ(cl.s(), "CLIENT");
}

}  // namespace vj

#include "tests/support/MachineConversionLiee.h"

namespace vj {

namespace {

// The table with its 1-byte unsigned key NUM as well.
class FiltresEntierServeur : public test::AccesTableServeur {
 protected:
  FiltresEntierServeur() : test::AccesTableServeur(false, true) {}
  test::CMachineConversionLiee m_clConversion;  // values convert as under the machine
};

}  // namespace

// A bound past the key's range takes the range's end it passes, in the
// filter or not as its side says: the server is sent that end, where the
// cast's low bits would have filtered other values (300 as 44).
TEST_F(FiltresEntierServeur, ABoundPastAnIntegerKeysRangeIsSentAsTheEndItPasses) {
  // Each row gives the two bounds as the caller writes them, then the values and the inclusions
  // expected in the request.
  struct STCas {
    int nMin;
    bool bMinInclus;
    int nMax;
    bool bMaxInclus;
    u8 nMinEnvoye;
    bool bMinEnvoyeInclus;
    u8 nMaxEnvoye;
    bool bMaxEnvoyeInclus;
  };
  // A low bound of 300 becomes 255 excluded, since nothing in the key reaches 300. A high bound
  // below 300 becomes 255 included, since every value qualifies. Likewise -1000 excluded as a low
  // bound becomes 0 included. The last row has a true 44, which must pass unchanged.
  const STCas atab[] = {
      {300, true, -5, true, 255, false, 0, false},  {-5, true, 300, true, 0, true, 255, true},
      {256, false, 2, false, 255, false, 2, false}, {5, true, 300, false, 5, true, 255, true},
      {-1000, false, 255, true, 0, true, 255, true}, {0, true, 44, true, 0, true, 44, true},
  };
  for (const STCas& st : atab) {
    SCOPED_TRACE(testing::Message() << st.nMin << " " << st.nMax);
    m_pclCanal->m_tabRequetes.clear();
    m_pclCanal->AjouteReponse(DAQBFT_stCle("NUM"));
    const CAny clMin = test::AnyEntier32(st.nMin);
    const CAny clMax = test::AnyEntier32(st.nMax);
    m_pclAcces->xpzHFiltre(L"NUM", &clMin, st.bMinInclus, &clMax, st.bMaxInclus, L"", 0, false);
    ASSERT_EQ(nRequetes(), 1u);
    EXPECT_EQ(stRequete(0).nCode, CDataAccessQBClient::kREQUETE_FILTRE_BORNES);
    test::CLecteurCorps cl(stRequete(0).tabParties[0]);
    EXPECT_EQ(cl.n32(), 77u);
    EXPECT_EQ(cl.s(), "NUM");
    // These flags are the adjusted ones. In the first row the caller includes both bounds, yet
    // both are sent as excluded, which leaves the filter empty as it should be.
    EXPECT_EQ(cl.n8(), st.bMinEnvoyeInclus ? 1 : 0);
    EXPECT_EQ(cl.n8(), st.bMaxEnvoyeInclus ? 1 : 0);
    (void)cl.s();
    (void)cl.n8();
    (void)cl.n32();
    const std::vector<std::vector<u8>> tab = DAQBFT_tabParties(&cl);
    ASSERT_EQ(tab.size(), 2u);
    CVJBuffer clBornes;
    clBornes.Set(tab[0].data() + 1, static_cast<unsigned long>(tab[0].size() - 1));
    clBornes.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    CAny clLuMin;
    CAny clLuMax;
    ASSERT_TRUE(clLuMin.Deserialise(clBornes));
    ASSERT_TRUE(clLuMax.Deserialise(clBornes));
    // The bounds were given as 32-bit integers and are read back as one unsigned byte, the width
    // of the key.
    EXPECT_EQ(test::Lit<u8>(clLuMin), st.nMinEnvoye);
    EXPECT_EQ(test::Lit<u8>(clLuMax), st.nMaxEnvoye);
  }
}

// A range count takes both its bounds: one past the key's range takes the
// end it passes, and a range that ends before the key's least value or
// starts after its greatest holds no record, nothing asked.
TEST_F(FiltresEntierServeur, ARangeCountPastAnIntegerKeysRangeSendsItsEndsOrCountsNothing) {
  // There are no inclusion fields here, unlike for the filter. An end that passes the range can be
  // pulled in to 0 or 255, but a range wholly outside has no pair of included ends to stand for
  // it.
  struct STCas {
    int nMin;
    int nMax;
    bool bDemande;
    u8 nMinEnvoye;
    u8 nMaxEnvoye;
  };
  // From 2 to 256 becomes 2 to 255 and is asked. From 300 to 400 starts above 255 and from -10 to
  // -1 ends below 0, so both count 0 without a request.
  const STCas atab[] = {{-5, 300, true, 0, 255}, {2, 256, true, 2, 255}, {300, 400, false, 0, 0},
                        {-10, -1, false, 0, 0},  {256, 3, false, 0, 0},  {0, 44, true, 0, 44}};
  for (const STCas& st : atab) {
    SCOPED_TRACE(testing::Message() << st.nMin << " " << st.nMax);
    m_pclCanal->m_tabRequetes.clear();
    // A reply is queued just for the rows that ask. One left unused would stay in the queue and
    // could answer a later row.
    if (st.bDemande) m_pclCanal->AjouteReponse(DAQBFT_stCompte(3));
    const CAny clMin = test::AnyEntier32(st.nMin);
    const CAny clMax = test::AnyEntier32(st.nMax);
    // The 3 comes from the scripted reply, while the 0 is the access's own answer.
    EXPECT_EQ(m_pclAcces->xllHStatNbEnrIntervalle(L"NUM", &clMin, &clMax), st.bDemande ? 3 : 0);
    ASSERT_EQ(nRequetes(), st.bDemande ? 1u : 0u);
    if (!st.bDemande) continue;
    test::CLecteurCorps cl(stRequete(0).tabParties[0]);
    (void)cl.n32();
    EXPECT_EQ(cl.n32(), 77u);
    EXPECT_EQ(cl.s(), "NUM");
    const std::vector<std::vector<u8>> tab = DAQBFT_tabParties(&cl);
    ASSERT_EQ(tab.size(), 1u);
    // Each bound is a length of 1 on four bytes, then the key's single byte. For 2 to 256 the part
    // is 15, 1, 0, 0, 0, 2, 1, 0, 0, 0, 255.
    EXPECT_EQ(tab[0], (std::vector<u8>{15, 1, 0, 0, 0, st.nMinEnvoye, 1, 0, 0, 0, st.nMaxEnvoye}));
  }
}

}  // namespace vj
