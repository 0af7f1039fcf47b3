// Browse states and saved positions: the search and range tests, bounds
// made inclusive, the local and client/server forms with the peer's
// capabilities, and damaged forms refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/clientserver/IFoncSupported.h"
#include "db/items/CItem.h"
#include "db/items/CLastItem.h"
#include "db/items/CLastItemLight.h"
#include "db/items/CRecordQB.h"
#include "db/items/CRecordedPosition.h"
#include "tests/support/FakeSQLFilter.h"
#include "tests/support/Octets.h"
#include "util/buffers/CVJBuffer.h"
#include "util/module/CRecycleurMemoire.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#define VJ_TEST_ASAN 1
#endif
#endif

namespace vj {

namespace {

class CPairEtats final : public IFoncSupported {
 public:
  explicit CPairEtats(std::vector<int> tab) : m_tab(std::move(tab)) {}
  bool bIsFoncSupported(int n) const override {
    for (int i : m_tab) {
      if (i == n) return true;
    }
    return false;
  }
  const wchar_t* vpszGetPeerComputerName() const override { return L"serveur"; }

 private:
  std::vector<int> m_tab;
};

std::vector<u8> LastItemOctets(const char* psz) { return std::vector<u8>(psz, psz + std::char_traits<char>::length(psz)); }

std::vector<u8> LastItemForme(const CRecordedPosition& cl, const IFoncSupported* pi, u32 nFlags) {
  CVJBuffer clBuf(0, 100);
  EXPECT_TRUE(cl.bSerializeCS(&clBuf, pi, nFlags));
  return std::vector<u8>(clBuf.pGetBuffer(), clBuf.pGetBuffer() + clBuf.dwGetSize());
}

CRecordedPosition* LastItemRelit(const std::vector<u8>& tab, const IFoncSupported* pi, u32 nFlags) {
  CVJBuffer clBuf(0, 100);
  clBuf.Set(tab.data(), static_cast<unsigned long>(tab.size()));
  clBuf.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  return xpclReadRecordedPositionCS(&clBuf, pi, nFlags);
}

}  // namespace

TEST(LastItem, GenericSearchMatchesTheLongerKeyExactDoesNot) {
  CItem clK(L"K", CItem::TYPE_TEXTE, 10);
  clK.m_wCle = CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT;
  CLastItem cl(0);
  cl.SetItem(&clK);
  const std::vector<u8> tabCle = LastItemOctets("ABC");
  cl.xInitParsing("AB", 2, false);
  EXPECT_TRUE(cl.xbTestSearchSuccess(tabCle.data(), 3));
  EXPECT_TRUE(cl.xbTestParseSuccess(tabCle.data(), 3));
  cl.xInitParsing("AB", 2, true);
  EXPECT_FALSE(cl.xbTestSearchSuccess(tabCle.data(), 3));
  EXPECT_TRUE(cl.xbTestSearchSuccess(LastItemOctets("AB").data(), 2));
  // A known result stands until the position moves.
  cl.SetSearch(true);
  EXPECT_TRUE(cl.xbTestSearchSuccess(tabCle.data(), 3));
  cl.SetRecNum(4);
  EXPECT_FALSE(cl.xbTestSearchSuccess(tabCle.data(), 3));
  EXPECT_TRUE(cl.vbValid());
}

TEST(LastItem, ExclusiveBoundsBecomeInclusive) {
  CItem clI(L"I", 4, 4);
  clI.m_wCle = CItem::kCLE_DOUBLONS;
  CLastItem cl(0);
  cl.SetItem(&clI);
  cl.InitParsing({0, 0, 0, 5}, false, {0, 0, 1, 0}, false);
  EXPECT_EQ(cl.tabGetStart(), (std::vector<u8>{0, 0, 0, 6}));
  EXPECT_EQ(cl.tabGetEnd(), (std::vector<u8>{0, 0, 0, 0xFF}));
  EXPECT_TRUE(cl.bStartInclusive());
  EXPECT_TRUE(cl.bEndInclusive());
  EXPECT_TRUE(cl.bFilterActive());
  const std::vector<u8> tab5{0, 0, 0, 5}, tab6{0, 0, 0, 6}, tabFin{0, 0, 1, 0};
  EXPECT_FALSE(cl._xbInRange(tab5.data(), 4));
  EXPECT_TRUE(cl._xbInRange(tab6.data(), 4));
  EXPECT_FALSE(cl._xbInRange(tabFin.data(), 4));
  // A start bound that cannot move stays exclusive.
  cl.InitParsing({0xFF, 0xFF}, false, {}, true);
  EXPECT_FALSE(cl.bStartInclusive());
  EXPECT_EQ(cl.tabGetStart(), (std::vector<u8>{0xFF, 0xFF}));
  EXPECT_FALSE(cl._xbInRange(std::vector<u8>{0xFF, 0xFF}.data(), 2));
}

// The bounds of a key that sorts as its bytes are read in place; every
// other key goes through its item's order. Both answer alike over keys of
// every length, known or not, against bounds inclusive or not (a bound
// that cannot move stays exclusive), shorter and longer than the key.
TEST(LastItem, ABoundReadAsBytesAnswersAsTheItemsOrder) {
  CItem clI(L"I", 4, 4);
  CItem clT(L"T", CItem::TYPE_TEXTE, 6);
  CItem clUB(L"UB", CItem::TYPE_UNICODE, 6);
  clUB.m_wCle = CItem::kCLE_TRI_BINAIRE;
  CItem clUL(L"UL", CItem::TYPE_UNICODE, 6);
  CItem clC(L"C", CItem::TYPE_BINAIRE, 8);
  clC.m_wCle = CItem::kCLE_COMPOSEE | CItem::kCLE_DOUBLONS;
  clC.SetComponent(0, &clT, 0);
  clC.SetComponent(1, &clI, 0);
  clC.bCorrectSize();
  CItem clCL(L"CL", CItem::TYPE_BINAIRE, 10);
  clCL.m_wCle = CItem::kCLE_COMPOSEE | CItem::kCLE_DOUBLONS;
  clCL.SetComponent(0, &clUL, 0);
  clCL.SetComponent(1, &clI, 0);
  clCL.bCorrectSize();
  struct STBornes {
    std::vector<u8> tabDebut;
    bool bDebutInclus;
    std::vector<u8> tabFin;
    bool bFinInclus;
  };
  const std::vector<STBornes> tabBornes = {
      {{}, true, {}, true},
      {{0, 0, 0, 5}, true, {0, 0, 1, 0}, true},
      {{0, 0, 0, 5}, false, {0, 0, 1, 0}, false},
      {{0xFF, 0xFF}, false, {}, true},
      {{}, true, {0, 0}, false},
      {{0x41}, true, {0x41, 0x42, 0x43}, true},
      {{0x41, 0x42}, false, {0x42}, false},
      {{0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49}, true, {0xFF}, true},
      {{0, 0, 0, 0, 0, 0, 0, 7}, true, {0, 0, 0, 0, 0, 0, 0, 9}, true},
  };
  const std::vector<std::vector<u8>> tabCles = {
      {},
      {0},
      {0x41},
      {0x41, 0x42},
      {0x41, 0x42, 0x43},
      {0x42},
      {0, 0, 0, 4},
      {0, 0, 0, 5},
      {0, 0, 0, 6},
      {0, 0, 1, 0},
      {0, 0, 1, 1},
      {0xFF, 0xFF},
      {0xFF, 0xFF, 0},
      {0, 0, 0, 0, 0, 0, 0, 8},
      {0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A},
  };
  int nVrais = 0;
  int nFaux = 0;
  for (CItem* pclItem : {static_cast<CItem*>(nullptr), &clI, &clT, &clUB, &clUL, &clC, &clCL}) {
    CLastItem cl(16);
    if (pclItem != nullptr) cl.SetItem(pclItem);
    for (const STBornes& st : tabBornes) {
      cl.InitParsing(st.tabDebut, st.bDebutInclus, st.tabFin, st.bFinInclus);
      for (const std::vector<u8>& tabCle : tabCles) {
        // An unknown length reads as far as the bound: the key's bytes
        // then zeros.
        std::vector<u8> tab(tabCle);
        tab.resize(16, 0);
        for (const u32 n : {static_cast<u32>(tabCle.size()), CLastItem::kLONGUEUR_INCONNUE}) {
          const bool b = cl._xbInRange(tab.data(), n);
          EXPECT_EQ(b, cl._xbInRangeGeneral(tab.data(), n))
              << (pclItem != nullptr ? "item" : "no item") << ", key of " << tabCle.size() << " bytes, length " << n;
          ++(b ? nVrais : nFaux);
        }
      }
    }
  }
  EXPECT_GT(nVrais, 100);
  EXPECT_GT(nFaux, 100);
  // Known answers: a 4-byte key between inclusive bounds, a shorter key
  // equal over its length sorting before the bound, an unknown length.
  CLastItem cl(0);
  cl.SetItem(&clI);
  cl.InitParsing({0, 0, 0, 5}, true, {0, 0, 1, 0}, true);
  EXPECT_TRUE(cl._xbInRange(std::vector<u8>{0, 0, 0, 5}.data(), 4));
  EXPECT_TRUE(cl._xbInRange(std::vector<u8>{0, 0, 1, 0}.data(), CLastItem::kLONGUEUR_INCONNUE));
  EXPECT_FALSE(cl._xbInRange(std::vector<u8>{0, 0, 1, 1}.data(), 4));
  EXPECT_FALSE(cl._xbInRange(std::vector<u8>{0, 0, 0, 5}.data(), 3));
  EXPECT_TRUE(cl._xbInRange(std::vector<u8>{0, 0, 1, 0}.data(), 3));
}

// A range given as bytes is the range its vectors give: the same bounds,
// inclusions, marks and mode, each set over the former one (longer,
// shorter, none), for no item, a whole number and a linguistic Unicode
// text (whose exclusive bounds stay exclusive); the bytes go into the
// buffers the state already held.
TEST(LastItem, BoundsGivenAsBytesSetTheRangeTheirVectorsSet) {
  CItem clI(L"I", 4, 4);
  clI.m_wCle = CItem::kCLE_DOUBLONS;
  CItem clUL(L"UL", CItem::TYPE_UNICODE, 6);
  const std::vector<std::pair<std::vector<u8>, bool>> tabBornes = {
      {{0, 0, 0, 5}, false},
      {{0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49}, true},
      {{}, false},
      {{0xFF, 0xFF}, false},
      {{0, 0}, false},
      {{0x41}, true},
      {{}, true},
  };
  int nExclus = 0;
  for (CItem* pclItem : {static_cast<CItem*>(nullptr), &clI, &clUL}) {
    CLastItem clVecteurs(16);
    CLastItem clOctets(16);
    if (pclItem != nullptr) {
      clVecteurs.SetItem(pclItem);
      clOctets.SetItem(pclItem);
    }
    for (const auto& stDebut : tabBornes) {
      for (const auto& stFin : tabBornes) {
        clVecteurs.xInitParsing("AB", 2, true);
        clOctets.xInitParsing("AB", 2, true);
        clVecteurs.InitParsing(stDebut.first, stDebut.second, stFin.first, stFin.second);
        clOctets.InitParsing(stDebut.first.data(), static_cast<u32>(stDebut.first.size()), stDebut.second,
                             stFin.first.data(), static_cast<u32>(stFin.first.size()), stFin.second);
        EXPECT_EQ(clOctets.tabGetStart(), clVecteurs.tabGetStart());
        EXPECT_EQ(clOctets.tabGetEnd(), clVecteurs.tabGetEnd());
        EXPECT_EQ(clOctets.bStartInclusive(), clVecteurs.bStartInclusive());
        EXPECT_EQ(clOctets.bEndInclusive(), clVecteurs.bEndInclusive());
        EXPECT_EQ(clOctets.byGetTestFlags(), clVecteurs.byGetTestFlags());
        EXPECT_EQ(clOctets.eGetMode(), clVecteurs.eGetMode());
        nExclus += clVecteurs.bStartInclusive() ? 0 : 1;
      }
    }
  }
  EXPECT_GT(nExclus, 10);
  // Known answers: an exclusive start moved one up; no bound given; a
  // shorter start written into the buffer of the longer one before it.
  CLastItem cl(0);
  cl.SetItem(&clI);
  const u8 abyLong[] = {0, 0, 0, 0, 0, 0, 0, 9};
  const u8 abyCinq[] = {0, 0, 0, 5};
  cl.InitParsing(abyLong, 8, true, nullptr, 0, true);
  const u8* pDebut = cl.tabGetStart().data();
  cl.InitParsing(abyCinq, 4, false, nullptr, 0, true);
  EXPECT_EQ(cl.tabGetStart(), (std::vector<u8>{0, 0, 0, 6}));
  EXPECT_EQ(cl.tabGetStart().data(), pDebut);
  EXPECT_TRUE(cl.bStartInclusive());
  EXPECT_TRUE(cl.tabGetEnd().empty());
  EXPECT_TRUE(cl.bFilterActive());
}

TEST(LastItem, MinimumBelowMaximum) {
  CLastItem cl(0);
  cl.InitParsing(LastItemOctets("AB"), true, LastItemOctets("ABC"), true);
  EXPECT_TRUE(cl.bMinInferiorToMax());
  cl.InitParsing(LastItemOctets("ABC"), true, LastItemOctets("AB"), true);
  EXPECT_FALSE(cl.bMinInferiorToMax());
  cl.InitParsing({}, true, LastItemOctets("A"), true);
  EXPECT_TRUE(cl.bMinInferiorToMax());
  // The same bytes over the shorter length (an equality's bounds), with
  // no item and a whole number's key: in order when the end is not the
  // shorter; other bytes by the key's order.
  CItem clI(L"I", 4, 4);
  clI.m_wCle = CItem::kCLE_DOUBLONS;
  const struct {
    const char* pszDebut;
    const char* pszFin;
    bool bOrdre;
  } cas[] = {
      {"AB", "AB", true}, {"AB", "ABC", true}, {"ABC", "AB", false}, {"AC", "AB", false}, {"AB", "AC", true},
  };
  for (CItem* pclItem : {static_cast<CItem*>(nullptr), &clI}) {
    CLastItem clEtat(0);
    if (pclItem != nullptr) clEtat.SetItem(pclItem);
    for (const auto& c : cas) {
      clEtat.InitParsing(LastItemOctets(c.pszDebut), true, LastItemOctets(c.pszFin), true);
      EXPECT_EQ(clEtat.bMinInferiorToMax(), c.bOrdre) << c.pszDebut << " " << c.pszFin;
    }
  }
}

// A range set from bytes again and again (a join's inner side at each
// outer record): bounds of the former lengths written over, others of
// their own lengths; exclusive ones made inclusive on the bytes written;
// the known results forgotten.
TEST(LastItem, ARangeSetAgainFromBytesTakesEachNewBoundWhateverItsLength) {
  const struct {
    std::vector<u8> tabDebut;
    bool bDebutInclus;
    std::vector<u8> tabFin;
    bool bFinInclus;
    std::vector<u8> tabDebutAttendu;
    std::vector<u8> tabFinAttendu;
  } cas[] = {
      {{'A', 'B'}, true, {'A', 'B'}, true, {'A', 'B'}, {'A', 'B'}},
      {{'C', 'D'}, true, {'C', 'D'}, true, {'C', 'D'}, {'C', 'D'}},  // the same lengths
      {{'C', 'D'}, false, {'C', 'E'}, false, {'C', 'E'}, {'C', 'D'}},
      {{'A', 'B', 'C'}, true, {'A'}, true, {'A', 'B', 'C'}, {'A'}},  // other lengths
      {{}, true, {'X', 'Y'}, true, {}, {'X', 'Y'}},
      {{'X', 'Y'}, true, {}, true, {'X', 'Y'}, {}},
      {{'P', 'Q'}, true, {'R', 'S'}, true, {'P', 'Q'}, {'R', 'S'}},
      {{'P', 0x00}, false, {'R', 'S'}, true, {'P', 0x01}, {'R', 'S'}},
  };
  CLastItem cl(0);
  for (const auto& c : cas) {
    const std::size_t n = &c - cas;
    cl.SetSearch(true);
    cl.SetFilter(true);
    const auto Donnees = [](const std::vector<u8>& tab) { return tab.empty() ? nullptr : tab.data(); };
    cl.InitParsing(Donnees(c.tabDebut), static_cast<u32>(c.tabDebut.size()), c.bDebutInclus, Donnees(c.tabFin),
                   static_cast<u32>(c.tabFin.size()), c.bFinInclus);
    EXPECT_EQ(cl.tabGetStart(), c.tabDebutAttendu) << n;
    EXPECT_EQ(cl.tabGetEnd(), c.tabFinAttendu) << n;
    // Exclusive bounds that move become inclusive.
    EXPECT_TRUE(cl.bStartInclusive()) << n;
    EXPECT_TRUE(cl.bEndInclusive()) << n;
    EXPECT_TRUE(cl.bFilterActive()) << n;
    EXPECT_EQ(cl.byGetTestFlags() & (CLastItem::kTEST_RECHERCHE_CONNU | CLastItem::kTEST_INTERVALLE_CONNU), 0) << n;
  }
}

TEST(LastItem, LocalFormRoundTrip) {
  CLastItem cl(6);
  cl.xInitParsing("ABCDEFGH", 8, true);  // cut to the key size
  cl.InitParsing(LastItemOctets("A"), true, LastItemOctets("Z"), true);
  cl.xInitParsing("ABCDEFGH", 8, true);
  cl.SetRecCountIndex(9);
  CVJBuffer clBuf(0, 100);
  ASSERT_TRUE(cl.bSerialize(&clBuf));
  clBuf.Seek(1, CVJBuffer::BUFFER_SEEK_DEBUT);
  CLastItem clLu(0);
  ASSERT_TRUE(clLu.bDeserialize(&clBuf));
  EXPECT_EQ(clLu.tabGetSearchValue(), LastItemOctets("ABCDEF"));
  EXPECT_EQ(clLu.tabGetStart(), LastItemOctets("A"));
  EXPECT_EQ(clLu.eGetMode(), CLastItem::kMODE_EXACT);
  EXPECT_EQ(clLu.nGetRecCountIndex(), 9u);
  EXPECT_TRUE(clLu.bFilterActive());
}

TEST(LastItem, ClientServerFormFollowsThePeersCapabilities) {
  CLastItemKeyBTree cl(4);
  cl.SetRecNum(77);
  cl.SetKeyRecNum(77);
  cl.xSetValue(LastItemOctets("WXYZ").data(), 4);
  cl.RecordPosition();
  const CPairEtats clTout({18, 23});
  const CPairEtats clRien({});
  const std::vector<u8> tabTout = LastItemForme(cl, &clTout, 0);
  const std::vector<u8> tabRien = LastItemForme(cl, &clRien, 0);
  EXPECT_EQ(tabTout.size(), tabRien.size() + 1 + 8);  // the valid byte, the key record number
  EXPECT_EQ(tabTout[0], 31);
  EXPECT_EQ(tabTout[1], 30);
  CRecordedPosition* pcl = LastItemRelit(tabRien, &clRien, 0);
  ASSERT_NE(pcl, nullptr);
  pcl->dwAddRef();
  auto* pclB = dynamic_cast<CLastItemKeyBTree*>(pcl);
  ASSERT_NE(pclB, nullptr);
  EXPECT_EQ(pclB->nGetRecord(), -1);
  EXPECT_EQ(pclB->llGetRecNum(), 77);
  EXPECT_EQ(std::vector<u8>(pclB->pGetFullKey(), pclB->pGetFullKey() + pclB->nGetFullKeyLength()), LastItemOctets("WXYZ"));
  pcl->dwRelease();
  pcl = LastItemRelit(tabTout, &clTout, 0);
  ASSERT_NE(pcl, nullptr);
  pcl->dwAddRef();
  EXPECT_EQ(dynamic_cast<CLastItemKeyBTree*>(pcl)->nGetRecord(), 77);
  pcl->dwRelease();
}

// A tree key's place recorded into a light state and given back: a light
// state of a tree's key takes the record number, the key's record number
// and the key (zeros after it, as long as the buffer holds); one of
// another kind the record number alone; none, nothing.
TEST(LastItem, ATreeKeysPlaceGoesIntoALightStateOfItsKindAndTheRecordNumberIntoAnother) {
  CLastItemKeyBTree cl(4);
  cl.SetRecNum(77);
  cl.SetKeyRecNum(78);
  cl.xSetValue(LastItemOctets("WXYZ").data(), 4);
  CLastItemKeyBTreeLight clArbre(6);
  CLastItemKeyBTreeLight clCourt(2);
  CLastItemKeyMemoryLight clMemoire(4);
  CLastItemLight clSimple(4);
  cl.RecordPosition(&clArbre);
  cl.RecordPosition(&clCourt);
  cl.RecordPosition(&clMemoire);
  cl.RecordPosition(&clSimple);
  cl.RecordPosition(static_cast<CLastItemLight*>(nullptr));
  EXPECT_EQ(clArbre.m_llNumEnr, 77);
  EXPECT_EQ(clArbre.m_llEnrCle, 78);
  EXPECT_EQ(clArbre.m_tabCle, (std::vector<u8>{'W', 'X', 'Y', 'Z', 0, 0}));
  EXPECT_EQ(clArbre.m_nLongueurCle, 4u);
  EXPECT_EQ(clCourt.m_tabCle, (std::vector<u8>{'W', 'X'}));
  EXPECT_EQ(clCourt.m_nLongueurCle, 2u);
  EXPECT_EQ(clMemoire.m_llNumEnr, 77);
  EXPECT_EQ(clMemoire.m_oPosition, -1);
  EXPECT_EQ(clSimple.m_llNumEnr, 77);
  // Given back to a state elsewhere: the tree's kind its whole place, the
  // others the record number.
  for (const CLastItemLight* pclLeger : {static_cast<const CLastItemLight*>(&clArbre),
                                         static_cast<const CLastItemLight*>(&clMemoire),
                                         static_cast<const CLastItemLight*>(&clSimple)}) {
    CLastItemKeyBTree clRendu(4);
    clRendu.SetKeyRecNum(5);
    clRendu.xSetValue(LastItemOctets("ABCD").data(), 4);
    clRendu.RewindPosition(pclLeger);
    const bool bArbre = pclLeger == &clArbre;
    EXPECT_EQ(clRendu.llGetRecNum(), 77);
    EXPECT_EQ(clRendu.nGetRecord(), bArbre ? 78 : 5);
    EXPECT_EQ(std::vector<u8>(clRendu.pGetFullKey(), clRendu.pGetFullKey() + clRendu.nGetFullKeyLength()),
              LastItemOctets(bArbre ? "WXYZ" : "ABCD"));
  }
}

TEST(LastItem, PositionsWithoutCapability18LeaveTheValidFlag) {
  CRecordedPositionList cl;
  auto* pclEtat = new CLastItem(2);
  pclEtat->SetRecNum(5);
  cl.xAdd(pclEtat);
  const CPairEtats clAvec({18});
  const CPairEtats clSans({});
  const std::vector<u8> tabAvec = LastItemForme(cl, &clAvec, 0);
  const std::vector<u8> tabSans = LastItemForme(cl, &clSans, 0);
  EXPECT_EQ(tabAvec.size(), tabSans.size() + 2);  // one valid byte for the list, one for its entry
  CRecordedPosition* pcl = LastItemRelit(tabSans, &clSans, CRecordedPosition::kLIT_IDS_BRUTS);
  ASSERT_NE(pcl, nullptr);
  pcl->dwAddRef();
  EXPECT_EQ(pcl->veGetType(), 0);
  ASSERT_EQ(pcl->nGetNumPosition(), 1u);
  EXPECT_EQ(pcl->pclGetPosition(1), nullptr);
  EXPECT_EQ(pcl->pclGetPosition(0)->llGetRecNum(), 5);
  EXPECT_TRUE(pcl->bIdsServeur());
  pcl->dwRelease();
}

TEST(LastItem, DamagedFormsAreRefused) {
  CLastItemKeyBTree cl(4);
  cl.xInitParsing(LastItemOctets("AB").data(), 2, 0);
  cl.xSetValue(LastItemOctets("WXYZ").data(), 4);
  CRecordedPositionList clListe;
  auto* pclEtat = new CLastItemKeyBTree(4);
  pclEtat->xSetValue(LastItemOctets("QRST").data(), 4);
  clListe.xAdd(pclEtat);
  const CPairEtats clTout({18, 23});
  for (const CRecordedPosition* pclSource : {static_cast<const CRecordedPosition*>(&cl),
                                             static_cast<const CRecordedPosition*>(&clListe)}) {
    const std::vector<u8> tab = LastItemForme(*pclSource, &clTout, 0);
    for (std::size_t n = 0; n < tab.size(); ++n) {
      CRecordedPosition* pcl = LastItemRelit(std::vector<u8>(tab.begin(), tab.begin() + static_cast<long>(n)), &clTout,
                                     CRecordedPosition::kLIT_IDS_BRUTS);
      EXPECT_EQ(pcl, nullptr) << n;
      delete pcl;
    }
  }
  // A size beyond the bytes left: the search value says 1000 bytes.
  std::vector<u8> tab = LastItemForme(cl, &clTout, 0);
  // Kinds 31 and 30, the base part (53), item id, four flags, recorded
  // number, key size, mode, range, count index, three flags.
  const std::size_t iValeur = 2 + 53 + 4 + 4 + 8 + 4 + 1 + 1 + 4 + 3;
  ASSERT_EQ(tab[iValeur], 15);
  tab[iValeur + 1] = 0xE8;
  tab[iValeur + 2] = 0x03;
  EXPECT_EQ(LastItemRelit(tab, &clTout, CRecordedPosition::kLIT_IDS_BRUTS), nullptr);
  // A list cannot hold a list.
  std::vector<u8> tabListe = LastItemForme(clListe, &clTout, 0);
  ASSERT_EQ(tabListe[1 + 53 + 4], 31);
  tabListe[1 + 53 + 4] = 26;
  EXPECT_EQ(LastItemRelit(tabListe, &clTout, CRecordedPosition::kLIT_IDS_BRUTS), nullptr);
}


namespace {

class CPositionDeTest final : public CRecordedPositionSimple {
 public:
  int veGetType() const override { return 3; }
};

}  // namespace

TEST(RecordedPosition, RecordsAreRestoredOnlyWhenSaved) {
  CDataAccess clAcces(L"T", nullptr, nullptr);
  auto* pclCourant = new CRecordQB(8, 0, 0);
  pclCourant->dwAddRef();
  clAcces.SetCurrentRecord(pclCourant);
  (*pclCourant)[0][0] = 'a';
  auto* pcl = new CPositionDeTest();
  pcl->dwAddRef();
  pcl->SetDataAccess(&clAcces);
  pcl->RestoreRecords();  // nothing saved: nothing changes
  EXPECT_EQ((*pclCourant)[0][0], 'a');
  pcl->SaveItemValues();
  ASSERT_NE(pcl->pclGetSavedCurrent(), nullptr);
  EXPECT_EQ(pcl->pclGetSavedOriginal(), nullptr);
  (*pclCourant)[0][0] = 'b';
  pcl->RestoreRecords();
  EXPECT_EQ((*pclCourant)[0][0], 'a');
  pcl->dwRelease();
  pclCourant->dwRelease();
}

TEST(RecordedPosition, AKeptPlaceOutlivesReturnsAndThePosition) {
  test::CFakeSQLFilter clFiltre(L"NOM");
  {
    CDataAccess clAcces(L"T", nullptr, nullptr);
    clAcces.vxSetFilter(&clFiltre);
    clAcces.ActivateISQLFilter();
    auto* pcl = new CPositionDeTest();
    pcl->dwAddRef();
    pcl->SetDataAccess(&clAcces);
    pcl->SaveFilter(&clFiltre, 2, nullptr);
    EXPECT_EQ(pcl->nGetFilterPosition(), 0);
    EXPECT_NE(pcl->byGetFlags() & CRecordedPosition::kFLAG_FILTRE_SQL_ACTIF, 0);
    pcl->SetKeepCount(1);
    clAcces.DeactivateISQLFilter();
    clAcces.vxSetFilter(nullptr);
    pcl->xRestoreFilter(0);
    EXPECT_EQ(clAcces.piGetFilter(), &clFiltre);
    EXPECT_TRUE(clAcces.bActiveISQLFilter());
    EXPECT_EQ(clAcces.nGetCurrentBound(), 2u);
    EXPECT_EQ(clFiltre.m_tabRetours, std::vector<int>{0});
    EXPECT_EQ(pcl->nGetFilterPosition(), 0);  // kept
    pcl->dwRelease();
    EXPECT_EQ(clFiltre.m_tabUtilisateurs[0], 1);  // not released with the position
    // Without keeping, a return uses the place up.
    pcl = new CPositionDeTest();
    pcl->dwAddRef();
    pcl->SetDataAccess(&clAcces);
    pcl->SaveFilter(&clFiltre, 0, nullptr);
    pcl->xRestoreFilter(0);
    EXPECT_EQ(clFiltre.m_tabUtilisateurs[1], 0);
    EXPECT_EQ(pcl->nGetFilterPosition(), -1);
    pcl->dwRelease();
  }
  EXPECT_EQ(clFiltre.m_nRef, 0);
}

TEST(RecordedPosition, RawIdsReleaseNothing) {
  test::CFakeSQLFilter clFiltre;
  CRecordedPositionList cl;
  const CPairEtats clPair({18});
  const std::vector<u8> tab = LastItemForme(cl, &clPair, 0);
  CRecordedPosition* pcl = LastItemRelit(tab, &clPair, CRecordedPosition::kLIT_IDS_BRUTS);
  ASSERT_NE(pcl, nullptr);
  pcl->dwAddRef();
  EXPECT_TRUE(pcl->bIdsServeur());
  EXPECT_EQ(pcl->piGetFilter(), nullptr);
  EXPECT_EQ(pcl->pclGetDataAccess(), nullptr);
  pcl->dwRelease();
}

TEST(LastItem, AMemoryStateTravelsWithItsIndexPosition) {
  CLastItemKeyMemory cl(4);
  cl.SetIndexMemoryPosition(12, true);
  cl.SetRecNum(3);
  const CPairEtats clPair({18});
  const std::vector<u8> tab = LastItemForme(cl, &clPair, 0);
  ASSERT_EQ(tab[0], 32);
  EXPECT_EQ(tab[1], 30);
  CRecordedPosition* pcl = LastItemRelit(tab, &clPair, CRecordedPosition::kLIT_IDS_BRUTS);
  ASSERT_NE(pcl, nullptr);
  pcl->dwAddRef();
  auto* pclM = dynamic_cast<CLastItemKeyMemory*>(pcl);
  ASSERT_NE(pclM, nullptr);
  EXPECT_EQ(pclM->oGetIndexMemoryPosition(), 12);
  EXPECT_TRUE(pclM->bOnEntry());
  EXPECT_EQ(pclM->llGetRecNum(), 3);
  pcl->dwRelease();
  std::vector<u8> tabFaux(tab);
  tabFaux.back() = 2;  // the on-entry flag is 0 or 1
  EXPECT_EQ(LastItemRelit(tabFaux, &clPair, CRecordedPosition::kLIT_IDS_BRUTS), nullptr);
}

// A tree's state records its key and gets it back whole, whatever the
// key's length and the one it had between: the lengths copied in place by
// covering loads (4 to 16 bytes), those around them, the recycled block's
// (kOCTETS_RECYCLES) and past it, and a change of length either way.
TEST(LastItem, ATreeStatesRecordedKeyComesBackWholeAtEveryLength) {
  constexpr std::size_t kBLOC = CLastItemKeyBTree::CCleEtat::kOCTETS_RECYCLES;
  const std::size_t tabLongueurs[] = {0, 1, 3, 4, 5, 7, 8, 9, 15, 16, 17, 40, kBLOC - 1, kBLOC, kBLOC + 1, 3 * kBLOC};
  const auto Octets = [](std::size_t n, u8 byDebut) {
    std::vector<u8> tab(n);
    for (std::size_t i = 0; i < n; ++i) tab[i] = static_cast<u8>(byDebut + i * 7);
    return tab;
  };
  // A key of no byte given by a pointer that is one (a null one sets none).
  static const u8 kVide = 0;
  const auto Pose = [](CLastItemKeyBTree& cl, const std::vector<u8>& tab) {
    cl.xSetValue(tab.empty() ? &kVide : tab.data(), static_cast<u32>(tab.size()));
  };
  const auto Cle = [](const CLastItemKeyBTree& cl) {
    return std::vector<u8>(cl.pGetFullKey(), cl.pGetFullKey() + cl.nGetFullKeyLength());
  };
  for (const std::size_t nGarde : tabLongueurs) {
    for (const std::size_t nEntre : tabLongueurs) {
      CLastItemKeyBTree cl(0);
      // A recorded key of the same length first, then the one kept.
      const std::vector<u8> tabAvant = Octets(nGarde, 0x90);
      const std::vector<u8> tabGarde = Octets(nGarde, 0x11);
      const std::vector<u8> tabEntre = Octets(nEntre, 0xA3);
      Pose(cl, tabAvant);
      cl.RecordPosition();
      Pose(cl, tabGarde);
      cl.RecordPosition();
      Pose(cl, tabEntre);
      EXPECT_EQ(Cle(cl), tabEntre) << nGarde << " " << nEntre;
      cl.RewindPosition();
      EXPECT_EQ(Cle(cl), tabGarde) << nGarde << " " << nEntre;
      // Rewound again over a key of the same length, then recorded anew.
      Pose(cl, Octets(nGarde, 0x5C));
      cl.RewindPosition();
      EXPECT_EQ(Cle(cl), tabGarde) << nGarde << " " << nEntre;
      Pose(cl, tabEntre);
      cl.RecordPosition();
      Pose(cl, tabAvant);
      cl.RewindPosition();
      EXPECT_EQ(Cle(cl), tabEntre) << nGarde << " " << nEntre;
    }
  }
}

// A tree state's place recorded into a light state (a tree step's record
// before it, a saved position): the record number, the node's fields and
// the key, its length and zeros past it to the buffer's end, whatever the
// buffer's length beside the key's (as long, longer, shorter, none);
// rewound, the key comes back. (The tree's light kind is final: no kind
// derived from it can take the tree's place.)
TEST(LastItem, ALightStateTakesATreeStatesPlaceAtEveryLengthOfKeyAndBuffer) {
  const std::size_t tabLongueurs[] = {0, 1, 3, 4, 5, 7, 8, 9, 15, 16, 17, 40};
  for (const std::size_t nCle : tabLongueurs) {
    std::vector<u8> tabCle(nCle);
    for (std::size_t i = 0; i < nCle; ++i) tabCle[i] = static_cast<u8>(0xA1 + i * 5);
    static const u8 kVide = 0;
    std::vector<std::size_t> tabTampons = {nCle, nCle + 8, 0};
    if (nCle > 0) tabTampons.push_back(nCle - 1);
    for (const std::size_t nTampon : tabTampons) {
      {
        CLastItemKeyBTree cl(0);
        cl.xSetValue(nCle == 0 ? &kVide : tabCle.data(), static_cast<u32>(nCle));
        cl.SetRecNum(41);
        auto pclLeger = std::make_unique<CLastItemKeyBTreeLight>(static_cast<u32>(nTampon));
        // What an earlier record left in it.
        std::fill(pclLeger->m_tabCle.begin(), pclLeger->m_tabCle.end(), 0xEE);
        pclLeger->m_oNoeud = 77;
        pclLeger->m_nCompteur = 78;
        pclLeger->m_nEpoque = 79;
        pclLeger->m_llEnrCle = 80;
        pclLeger->m_nLongueurCle = 81;
        cl.RecordPosition(pclLeger.get());
        const std::size_t n = std::min(nCle, nTampon);
        std::vector<u8> tabAttendu(nTampon, 0);
        std::copy_n(tabCle.begin(), n, tabAttendu.begin());
        const std::string sCas = std::to_string(nCle) + " " + std::to_string(nTampon);
        EXPECT_EQ(pclLeger->m_tabCle, tabAttendu) << sCas;
        EXPECT_EQ(pclLeger->m_nLongueurCle, n) << sCas;
        EXPECT_EQ(pclLeger->m_llNumEnr, 41) << sCas;
        EXPECT_EQ(pclLeger->m_oNoeud, -1) << sCas;
        EXPECT_EQ(pclLeger->m_nCompteur, 0u) << sCas;
        EXPECT_EQ(pclLeger->m_nEpoque, 0u) << sCas;
        EXPECT_EQ(pclLeger->m_llEnrCle, -1) << sCas;
        // Rewound over another key: the recorded part of this one.
        CLastItemKeyBTree clAutre(0);
        const u8 abyAutre[3] = {1, 2, 3};
        clAutre.xSetValue(abyAutre, 3);
        clAutre.RewindPosition(pclLeger.get());
        EXPECT_EQ(std::vector<u8>(clAutre.pGetFullKey(), clAutre.pGetFullKey() + clAutre.nGetFullKeyLength()),
                  std::vector<u8>(tabCle.begin(), tabCle.begin() + static_cast<long>(n)))
            << sCas;
        EXPECT_EQ(clAutre.llGetRecNum(), 41) << sCas;
      }
    }
  }
  // Another kind of light state takes the record number alone; none, nothing.
  CLastItemKeyBTree cl(0);
  const u8 aby[4] = {9, 8, 7, 6};
  cl.xSetValue(aby, 4);
  cl.SetRecNum(12);
  CLastItemKeyMemoryLight clMemoire(4);
  cl.RecordPosition(&clMemoire);
  EXPECT_EQ(clMemoire.m_llNumEnr, 12);
  EXPECT_EQ(clMemoire.m_oPosition, -1);
  cl.RecordPosition(static_cast<CLastItemLight*>(nullptr));
}

// A state's key takes bytes of any length in turn, from elsewhere or from
// its own bytes, and its copies hold the same bytes: a block of the
// recycler's size up to it, of the heap past it, written over while it has
// the room; more keys made and ended than the recycler keeps.
TEST(LastItem, AStatesKeyHoldsTheBytesItIsGivenAtEveryLengthAndFromItsOwn) {
  using CCle = CLastItemKeyBTree::CCleEtat;
  constexpr std::size_t kBLOC = CCle::kOCTETS_RECYCLES;
  const auto Octets = [](std::size_t n, u8 byDebut) {
    std::vector<u8> tab(n);
    for (std::size_t i = 0; i < n; ++i) tab[i] = static_cast<u8>(byDebut + i * 13);
    return tab;
  };
  const auto Texte = [](const CCle& cl) { return std::vector<u8>(cl.begin(), cl.end()); };
  const std::size_t tabSuite[] = {0, 5, kBLOC, kBLOC + 1, 16, 3 * kBLOC, kBLOC, 1, 0, kBLOC - 1, 2 * kBLOC};
  std::vector<CCle> tabGardes;
  CCle cl;
  EXPECT_TRUE(cl.empty());
  EXPECT_EQ(cl.size(), 0u);
  u8 by = 1;
  for (const std::size_t n : tabSuite) {
    SCOPED_TRACE(n);
    const std::vector<u8> tab = Octets(n, by++);
    cl.assign(tab.data(), tab.data() + tab.size());
    EXPECT_EQ(Texte(cl), tab);
    EXPECT_EQ(cl.empty(), n == 0);
    // Its own bytes past the first, then its own bytes whole.
    if (n > 1) {
      cl.assign(cl.data() + 1, cl.data() + cl.size());
      EXPECT_EQ(Texte(cl), std::vector<u8>(tab.begin() + 1, tab.end()));
    }
    cl.assign(cl.data(), cl.data() + cl.size());
    const CCle clCopie(cl);
    CCle clAutre;
    clAutre = clCopie;
    clAutre = clAutre;
    EXPECT_EQ(Texte(clCopie), Texte(cl));
    EXPECT_EQ(Texte(clAutre), Texte(cl));
    for (int i = 0; i < 40; ++i) tabGardes.push_back(clCopie);
  }
  for (const CCle& clGarde : tabGardes) EXPECT_LE(clGarde.size(), 3 * kBLOC);
  tabGardes.clear();
  cl.clear();
  EXPECT_TRUE(cl.empty());
}

TEST(LastItem, SameRecordNeedsTheSameAccessRecordAndItem) {
  CDataAccess clAcces(L"T", nullptr, nullptr);
  CDataAccess clAutreAcces(L"U", nullptr, nullptr);
  CItem clK(L"K", CItem::TYPE_TEXTE, 10);
  CItem clL(L"L", CItem::TYPE_TEXTE, 10);
  CLastItem clA(0), clB(0);
  for (CLastItem* pcl : {&clA, &clB}) {
    pcl->SetDataAccess(&clAcces);
    pcl->SetItem(&clK);
    pcl->SetRecNum(8);
  }
  EXPECT_TRUE(clA.vbOnSameRecord(&clB));
  clB.SetItem(&clL);
  EXPECT_FALSE(clA.vbOnSameRecord(&clB));
  clB.SetItem(&clK);
  clB.SetRecNum(9);
  EXPECT_FALSE(clA.vbOnSameRecord(&clB));
  clB.SetRecNum(8);
  clB.SetDataAccess(&clAutreAcces);
  EXPECT_FALSE(clA.vbOnSameRecord(&clB));
}

}  // namespace vj

namespace vj {

TEST(LastItem, TheFormsBytes) {
  CLastItem cl(6);
  cl.xInitParsing("AB", 2, true);
  cl.SetRecCountIndex(9);
  CVJBuffer clLocal(0, 100);
  ASSERT_TRUE(cl.bSerialize(&clLocal));
  // u8 18, the four u32 test flags, i64 recorded record number, u32 key
  // size, u8 mode, u32 range active, u32 record count index, the search
  // value (u8 15, u32 size, bytes) and two empty bounds (u8 0).
  EXPECT_EQ(test::Hex(clLocal.pGetBuffer(), clLocal.dwGetSize(), ""),
            "12" "00000000" "00000000" "00000000" "00000000" "FFFFFFFFFFFFFFFF" "06000000" "01" "00000000" "09000000"
            "0F" "02000000" "4142" "00" "00");
  CLastItem clCS(4);
  clCS.xInitParsing("AB", 2, false);
  clCS.SetRecNum(5);
  const CPairEtats clValide({18});
  // u8 30, the position's base part (three ids, record number, SQL filter
  // active, filter position, position data size, keep count, two filter
  // items, cache index, bound index, then the valid byte with capability
  // 18), the item value id, the four test flags, the recorded record
  // number, key size, mode, range active, record count index, flag 0x20,
  // the two bound options, the three values, and with the writer's flag
  // 0x200 the two filter-keeping flags.
  const std::string sBase = "1E" "00000000" "00000000" "00000000" "0500000000000000" "00000000" "FFFFFFFF" "00000000"
                            "00000000" "00000000" "00000000" "FFFFFFFF" "00000000";
  const std::string sEtat = "00000000" "00" "00" "00" "00" "FFFFFFFFFFFFFFFF" "04000000" "00" "00" "00000000" "00"
                            "01" "01" "0F" "02000000" "4142" "00" "00";
  const std::vector<u8> tabSans = LastItemForme(clCS, nullptr, 0);
  EXPECT_EQ(test::Hex(tabSans.data(), static_cast<unsigned>(tabSans.size()), ""), sBase + sEtat);
  const std::vector<u8> tabAvec = LastItemForme(clCS, &clValide, CLastItem::kCS_GARDES);
  EXPECT_EQ(test::Hex(tabAvec.data(), static_cast<unsigned>(tabAvec.size()), ""), sBase + "01" + sEtat + "00" "00");
  // A list: u8 26, its base part, u32 count, each entry in its own form.
  CRecordedPositionList clListe;
  clListe.SetRecNumPosition(5);
  auto* pclEntree = new CLastItem(4);
  pclEntree->xInitParsing("AB", 2, false);
  pclEntree->SetRecNum(5);
  clListe.xAdd(pclEntree);
  const std::vector<u8> tabListe = LastItemForme(clListe, nullptr, 0);
  EXPECT_EQ(test::Hex(tabListe.data(), static_cast<unsigned>(tabListe.size()), ""),
            "1A" + sBase.substr(2) + "01000000" + sBase + sEtat);
  // The memory kind: u8 32, the whole form from its u8 30, i64 index
  // position, i64 recorded one, u8 on-entry flag.
  CLastItemKeyMemory clM(4);
  clM.xInitParsing("AB", 2, false);
  clM.SetRecNum(5);
  clM.SetIndexMemoryPosition(3, true);
  const std::vector<u8> tabM = LastItemForme(clM, nullptr, 0);
  EXPECT_EQ(test::Hex(tabM.data(), static_cast<unsigned>(tabM.size()), ""),
            "20" + sBase + sEtat + "0300000000000000" "FFFFFFFFFFFFFFFF" "01");
}

}  // namespace vj

namespace vj {

namespace {

// A derived state with members of its own is larger than its base: its
// block is the heap's, given back to it.
class CLastItemPlusGrand final : public CLastItemKeyBTree {
 public:
  explicit CLastItemPlusGrand(u32 n) : CLastItemKeyBTree(n) {}
  u64 m_anEnPlus[4] = {1, 2, 3, 4};
};

// One state of each kind with a search value, bounds and flags, ended
// through its base, then another of the same kind: it comes in the block
// the first left, as a new state (no value, no bound, no flag, its own key
// size and kind); the recycler of that kind counts the block while it
// waits, unreadable under the address checker, and keeps no more than its
// bound.
template <class T>
void LastItemRecycle(int eType) {
  CRecycleurMemoire& clRecycleur = clRecycleurExactDe<T, CLastItem::kMAX_ETATS_LIBRES>();
  CLastItem* pclAvant = new T(12);
  const std::vector<u8> tabCle = LastItemOctets("ABCDEF");
  pclAvant->xInitParsing(tabCle.data(), static_cast<u32>(tabCle.size()), true);
  pclAvant->InitParsing(LastItemOctets("AA"), false, LastItemOctets("ZZ"), false);
  pclAvant->SetFilterFlag(true);
  pclAvant->SetRecNum(41);
  void* pBloc = pclAvant;
  const std::size_t nLibres = clRecycleur.nGetNbLibres();
  delete pclAvant;
  EXPECT_EQ(clRecycleur.nGetNbLibres(), nLibres + 1) << eType;
#ifdef VJ_TEST_ASAN
  EXPECT_TRUE(__asan_address_is_poisoned(static_cast<char*>(pBloc) + sizeof(void*))) << eType;
#endif
  std::unique_ptr<CLastItem> pcl(new T(7));
  EXPECT_EQ(static_cast<void*>(pcl.get()), pBloc) << eType;  // the block cached last comes back first
  EXPECT_EQ(clRecycleur.nGetNbLibres(), nLibres) << eType;
  EXPECT_EQ(pcl->veGetType(), eType);
  EXPECT_EQ(pcl->nGetKeySize(), 7u) << eType;
  EXPECT_TRUE(pcl->tabGetSearchValue().empty()) << eType;
  EXPECT_TRUE(pcl->tabGetStart().empty()) << eType;
  EXPECT_TRUE(pcl->tabGetEnd().empty()) << eType;
  EXPECT_FALSE(pcl->bFilterActive()) << eType;
  EXPECT_EQ(pcl->byGetTestFlags(), 0) << eType;
  EXPECT_TRUE(pcl->bStartInclusive() && pcl->bEndInclusive()) << eType;
  EXPECT_EQ(pcl->llGetRecNum(), CLastItem(7).llGetRecNum()) << eType;
  pcl.reset();

  // More states ended at once than the bound: the recycler keeps its bound.
  std::vector<std::unique_ptr<CLastItem>> tab;
  for (std::size_t i = 0; i < CLastItem::kMAX_ETATS_LIBRES + 10; ++i) tab.emplace_back(new T(4));
  tab.clear();
  EXPECT_EQ(clRecycleur.nGetNbLibres(), CLastItem::kMAX_ETATS_LIBRES) << eType;
}

}  // namespace

TEST(LastItem, AStateMadeInARecycledBlockStartsAsANewOneOfItsKind) {
  static_assert(sizeof(CLastItemKeyBTree) != sizeof(CLastItem) && sizeof(CLastItemKeyMemory) != sizeof(CLastItem));
  LastItemRecycle<CLastItem>(1);
  LastItemRecycle<CLastItemKeyBTree>(7);
  LastItemRecycle<CLastItemKeyMemory>(5);
  // A larger derived state takes and gives back a heap block (the
  // sanitizers catch a block handed to the wrong side), the recyclers of
  // its bases untouched.
  CRecycleurMemoire& clBase = clRecycleurExactDe<CLastItemKeyBTree, CLastItem::kMAX_ETATS_LIBRES>();
  const std::size_t nLibres = clBase.nGetNbLibres();
  for (int i = 0; i < 3; ++i) {
    CLastItem* pcl = new CLastItemPlusGrand(9);
    EXPECT_EQ(static_cast<CLastItemPlusGrand*>(pcl)->m_anEnPlus[3], 4u);
    EXPECT_EQ(pcl->veGetType(), 7);
    delete pcl;
    EXPECT_EQ(clBase.nGetNbLibres(), nLibres);
  }
}

}  // namespace vj
