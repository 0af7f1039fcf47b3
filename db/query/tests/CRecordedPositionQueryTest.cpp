// Positions of queries and the client's B-tree browse states: their
// client/server bytes, nested positions read back through the object
// reader, what cascades to nested positions, context copies, and damaged
// or too deeply nested forms refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/clientserver/CLastItemKeyBTreeTRS.h"
#include "db/clientserver/CSerialiseClientServeur.h"
#include "db/items/CLastItem.h"
#include "db/query/CRecordedPositionQuery.h"
#include "tests/support/FakeFoncSupported.h"
#include "tests/support/Octets.h"
#include "util/buffers/CVJBuffer.h"
#include "util/containers/CHashTableBounce.h"

namespace vj {

namespace {

// The bytes are copied out of the local buffer, so the result outlives it. A failed write is
// reported by a non-fatal check and whatever was written is still returned, so the byte
// comparisons of the calling test then run on a partial form.
std::vector<u8> PosQForme(const CRecordedPosition& cl, const IFoncSupported* pi) {
  CVJBuffer clBuf(0, 100);
  EXPECT_TRUE(cl.bSerializeCS(&clBuf, pi, 0));
  return std::vector<u8>(clBuf.pGetBuffer(), clBuf.pGetBuffer() + clBuf.dwGetSize());
}

// The empty separator gives one unbroken run of hex digits, two per byte, so expected forms can be
// built by joining string pieces.
std::string PosQHex(const std::vector<u8>& tab) { return test::Hex(tab.data(), tab.size(), ""); }

// Read by the object reader, as the bytes come from a peer.
CObjetLu PosQLit(const std::vector<u8>& tab, const IFoncSupported* pi, std::size_t* pnReste = nullptr) {
  // An empty vector is not handed to Set, because its data pointer may be null. The cursor is put
  // back at the start before reading. What is left unread goes out through pnReste, so a caller
  // can check that the reader took the whole form and not just an acceptable beginning of it.
  CVJBuffer clBuf(0, 100);
  if (!tab.empty()) clBuf.Set(tab.data(), static_cast<unsigned long>(tab.size()));
  clBuf.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CObjetLu cl = CSerialiseClientServeur::pclDeserializeObjectCS(&clBuf, pi, CRecordedPosition::kLIT_IDS_BRUTS, nullptr);
  if (pnReste != nullptr) *pnReste = clBuf.dwGetReste();
  return cl;
}

// The base part of a fresh position at record number n: three ids, the
// record number, SQL filter active, filter position, no position data,
// keep count, two filter items, cache index, bound index; the valid byte
// follows with capability 18.
std::string PosQBase(const char* pszNumero) {
  // pszNumero is the record number as 16 hex digits, low byte first: 5 is "0500000000000000" and
  // -1 is sixteen F. The part takes 12 bytes of ids, 8 of record number and eight 4-byte fields,
  // 52 in all. With the kind byte before it and the valid byte after it, whatever a derived
  // position adds starts at offset 54, an offset several tests below use directly.
  return std::string("00000000" "00000000" "00000000") + pszNumero +
         "00000000" "FFFFFFFF" "00000000" "00000000" "00000000" "00000000" "FFFFFFFF" "00000000";
}

// Table of the copies made during one context copy, from each original to its copy. Keys are
// compared and hashed as pointers, so two positions with equal content remain two entries. A test
// that needs an independent operation creates a new table.
class CPosQCopies final : public CHashTableBounce {
 public:
  CPosQCopies() : CHashTableBounce(16) {
    SetCmp(&CHashTableBounce::nPtrCompare);
    SetHashVal(&CHashTableBounce::dwPtrHashVal);
  }
};

}  // namespace

// Pins the exact bytes of a nested form, then reads them back and writes them again. Nested
// positions are written in place, left side before right, each from its own kind byte, and a
// single 00 stands where a missing one would begin.
TEST(QueryPosition, TheFormsBytes) {
  const test::FakeFoncSupported clPeer;
  // A cartesian position whose left side is a union (member 3, no member
  // position) and whose right side is missing.
  CRecordedPositionCartesian clCart;
  clCart.SetRecNumPosition(5);
  auto* pclUnion = new CRecordedPositionUnion();
  pclUnion->SetMember(3, nullptr);
  clCart.SetSides(pclUnion, nullptr);
  const std::vector<u8> tab = PosQForme(clCart, &clPeer);
  // 1B is kind 27, the cartesian position, and 1D is kind 29, the union. The union was given no
  // record number, hence the sixteen F. Of the two last 00 bytes, the first is the union's absent
  // member position and the second the absent right side. The whole is 54 + 54 + 4 + 1 + 1 = 114
  // bytes.
  EXPECT_EQ(PosQHex(tab), "1B" + PosQBase("0500000000000000") + "01" + "1D" + PosQBase("FFFFFFFFFFFFFFFF") + "01" +
                              "03000000" "00" + "00");
  // Without capability 18 neither base part carries its valid byte.
  const test::FakeFoncSupported clAncien({CRecordedPosition::kFONC_POSITION_VALIDE});
  // The peer's capabilities apply to nested positions too: both valid bytes go, so the form
  // shrinks from 114 to 112 bytes and everything after each base part moves up.
  EXPECT_EQ(PosQHex(PosQForme(clCart, &clAncien)),
            "1B" + PosQBase("0500000000000000") + "1D" + PosQBase("FFFFFFFFFFFFFFFF") + "03000000" "00" "00");

  // Starts at 1 so that the 0 expected below can only come from the reader having consumed the
  // buffer.
  std::size_t nReste = 1;
  CObjetLu clLu = PosQLit(tab, &clPeer, &nReste);
  EXPECT_EQ(nReste, 0u);
  auto* pclCart = dynamic_cast<CRecordedPositionCartesian*>(clLu.pclGetObject());
  ASSERT_NE(pclCart, nullptr);
  EXPECT_EQ(pclCart->veGetType(), 3);
  EXPECT_EQ(pclCart->llGetRecNum(), 5);
  auto* pclGauche = dynamic_cast<CRecordedPositionUnion*>(pclCart->pclGetLeft());
  ASSERT_NE(pclGauche, nullptr);
  EXPECT_EQ(pclGauche->veGetType(), 4);
  EXPECT_EQ(pclGauche->nGetMemberIndex(), 3u);
  EXPECT_EQ(pclGauche->pclGetMemberPosition(), nullptr);
  EXPECT_EQ(pclCart->pclGetRight(), nullptr);
  // Writing the object that was read must give the same bytes, which also covers the base fields
  // that have no check of their own here.
  EXPECT_EQ(PosQForme(*pclCart, &clPeer), tab);
}

TEST(QueryPosition, ASelectionCarriesItsSourcesBrowseState) {
  const test::FakeFoncSupported clPeer;
  auto* pclEtat = new CLastItemKeyBTree(4);
  // The qualified name calls the CLastItem version directly, without virtual dispatch. The two
  // bytes given here are the search value expected after the round trip.
  pclEtat->CLastItem::xInitParsing("AB", 2, false);
  pclEtat->SetRecNum(12);
  pclEtat->SetKeyRecNum(12);
  CRecordedPositionQuery clQ;
  // The new state is handed over without a reference of the test's own, so the query position's
  // reference is what keeps it alive.
  clQ.SetInner(pclEtat);
  const std::vector<u8> tab = PosQForme(clQ, &clPeer);
  // Offsets 54 and 55 are read just below, so the form must have at least 56 bytes.
  ASSERT_GE(tab.size(), 56u);
  // u8 28, the base part with its valid byte, then the inner state from
  // its own kind byte 31 and the inner 30.
  EXPECT_EQ(tab[0], CRecordedPositionQuery::kGENRE_CS);
  EXPECT_EQ(tab[54], CLastItemKeyBTree::kGENRE_CS);
  EXPECT_EQ(tab[55], CLastItem::kGENRE_CS);
  CObjetLu clLu = PosQLit(tab, &clPeer);
  auto* pclQ = dynamic_cast<CRecordedPositionQuery*>(clLu.pclGetObject());
  ASSERT_NE(pclQ, nullptr);
  auto* pclInterne = dynamic_cast<CLastItemKeyBTree*>(pclQ->pclGetInner());
  ASSERT_NE(pclInterne, nullptr);
  EXPECT_EQ(pclInterne->llGetRecNum(), 12);
  EXPECT_EQ(pclInterne->nGetRecord(), 12);
  EXPECT_EQ(pclInterne->tabGetSearchValue(), (std::vector<u8>{'A', 'B'}));
  EXPECT_EQ(PosQForme(*pclQ, &clPeer), tab);
}

// The nested positions get references of their own from the test, so they can still be inspected
// after the cartesian position is gone and their counts checked.
TEST(QueryPosition, MovesCascadeToTheNestedPositions) {
  auto* pclGauche = new CLastItem(4);
  auto* pclDroite = new CLastItem(4);
  pclGauche->dwAddRef();
  pclDroite->dwAddRef();
  pclGauche->SetRecNum(3);
  pclDroite->SetRecNum(4);
  {
    CRecordedPositionCartesian clCart;
    clCart.SetSides(pclGauche, pclDroite);
    // dwAddRef returns the new count. A new position starts at 0, so 3 shows that SetSides took
    // exactly one reference. The extra one is given back at once.
    EXPECT_EQ(pclGauche->dwAddRef(), 3u);  // the test's, the position's, this one
    pclGauche->dwRelease();
    // Gives the holder a number other than -1, so that the -1 checked after vSetHEndehors is a
    // real change.
    clCart.SetRecNumPosition(9);
    clCart.vUnvalidate();
    EXPECT_FALSE(pclGauche->vbValid());
    EXPECT_FALSE(pclDroite->vbValid());
    clCart.vSetHEndehors();
    EXPECT_EQ(pclGauche->llGetRecNum(), -1);
    EXPECT_EQ(pclDroite->llGetRecNum(), -1);
    EXPECT_EQ(clCart.llGetRecNum(), -1);
    // vSetHEndehors has already brought this side to -1. It needs a number again, or the check
    // after Deactivate would pass without any cascade.
    pclDroite->SetRecNum(4);
    clCart.Deactivate();
    EXPECT_EQ(pclDroite->llGetRecNum(), -1);
    EXPECT_EQ(clCart.nGetNumPosition(), 1u);
    // A position that is not a list counts as one position and returns itself, even for index 7.
    EXPECT_EQ(clCart.pclGetPosition(7), &clCart);
  }
  // Each nested position was released once with its holder.
  EXPECT_EQ(pclGauche->dwAddRef(), 2u);
  // Back to 1, the test's own reference. The release that follows is the last one for the left
  // side, as the next is for the right.
  EXPECT_EQ(pclGauche->dwRelease(), 1u);
  pclGauche->dwRelease();
  pclDroite->dwRelease();
}

// The same union is copied twice, each time with a fresh table. The first operation must create a
// copy of the member position, the second must reuse the one already recorded in its table.
TEST(QueryPosition, AContextCopyCopiesOrSharesTheNested) {
  auto* pclEtat = new CLastItem(4);
  pclEtat->SetRecNum(7);
  CRecordedPositionUnion clU;
  clU.SetMember(2, pclEtat);
  clU.SetRecNumPosition(7);
  {
    CPosQCopies clCopies;
    CRecordedPosition* pclCopie = clU.vxpclCopyContext(nullptr, &clCopies, nullptr, 0);
    ASSERT_NE(pclCopie, nullptr);
    // The copy comes back without a reference for the caller. The test takes one here, and the
    // matching dwRelease disposes of the copy along with its hold on the member position.
    pclCopie->dwAddRef();
    auto* pclUCopie = dynamic_cast<CRecordedPositionUnion*>(pclCopie);
    ASSERT_NE(pclUCopie, nullptr);
    EXPECT_EQ(pclUCopie->nGetMemberIndex(), 2u);
    EXPECT_EQ(pclUCopie->llGetRecNum(), 7);
    ASSERT_NE(pclUCopie->pclGetMemberPosition(), nullptr);
    EXPECT_NE(pclUCopie->pclGetMemberPosition(), pclEtat);
    EXPECT_EQ(pclUCopie->pclGetMemberPosition()->llGetRecNum(), 7);
    pclCopie->dwRelease();
  }
  {
    // A nested position already copied in the operation is shared.
    CPosQCopies clCopies;
    // Copying the member position by itself records it in the table under its original's address.
    // The union's copy then finds that entry and holds the same object instead of making a second
    // one.
    CRecordedPosition* pclDeja = pclEtat->vxpclCopyContext(nullptr, &clCopies, nullptr, 0);
    pclDeja->dwAddRef();
    CRecordedPosition* pclCopie = clU.vxpclCopyContext(nullptr, &clCopies, nullptr, 0);
    pclCopie->dwAddRef();
    EXPECT_EQ(static_cast<CRecordedPositionUnion*>(pclCopie)->pclGetMemberPosition(), pclDeja);
    pclCopie->dwRelease();
    // The test's reference keeps this copy valid after the union's copy has let go of it, so it is
    // released last.
    pclDeja->dwRelease();
  }
}

// The copy has to go down two levels: the list's query position and that position's inner state
// must both be new objects, not references to the originals.
TEST(QueryPosition, AListOfPositionsCopiesItsQueryPositions) {
  CRecordedPositionList clListe;
  auto* pclQ = new CRecordedPositionQuery();
  pclQ->SetInner(new CLastItem(2));
  clListe.xAdd(pclQ);
  CPosQCopies clCopies;
  CRecordedPosition* pclCopie = clListe.vxpclCopyContext(nullptr, &clCopies, nullptr, 0);
  ASSERT_NE(pclCopie, nullptr);
  pclCopie->dwAddRef();
  ASSERT_EQ(pclCopie->nGetNumPosition(), 1u);
  auto* pclQCopie = dynamic_cast<CRecordedPositionQuery*>(pclCopie->pclGetPosition(0));
  ASSERT_NE(pclQCopie, nullptr);
  EXPECT_NE(pclQCopie, pclQ);
  EXPECT_NE(pclQCopie->pclGetInner(), nullptr);
  EXPECT_NE(pclQCopie->pclGetInner(), pclQ->pclGetInner());
  pclCopie->dwRelease();
}

TEST(QueryPosition, DamagedFormsAreRefused) {
  const test::FakeFoncSupported clPeer;
  CRecordedPositionQuery clQ;
  auto* pclU = new CRecordedPositionUnion();
  pclU->SetMember(1, new CLastItem(2));
  clQ.SetInner(pclU);
  const std::vector<u8> tab = PosQForme(clQ, &clPeer);
  // Tries each non-empty proper prefix. With n = 54, for example, the form stops just before the
  // nested kind byte, and the reader must return nothing rather than a query position without its
  // inner one.
  for (std::size_t n = 1; n < tab.size(); ++n) {
    const std::vector<u8> tabCourt(tab.begin(), tab.begin() + static_cast<long>(n));
    EXPECT_TRUE(PosQLit(tabCourt, &clPeer).bVide()) << n;
  }
  // A nested kind that is no position.
  std::vector<u8> tabAutre = tab;
  // Offset 54 is the kind byte of the nested union, right after the outer kind byte, the 52 bytes
  // of the base part and the valid byte. The remaining bytes are unchanged, so the refusal comes
  // from the kind.
  tabAutre[54] = 23;
  EXPECT_TRUE(PosQLit(tabAutre, &clPeer).bVide());
}

TEST(QueryPosition, AUnionPositionReadsBackWithItsMemberIndexAndTheMembersPosition) {
  const test::FakeFoncSupported clPeer;
  CRecordedPositionUnion clU;
  auto* pclMembre = new CLastItem(2);
  pclMembre->SetRecNum(41);
  clU.SetMember(3, pclMembre);
  const std::vector<u8> tab = PosQForme(clU, &clPeer);
  // u8 29, the base part with its valid byte, u32 3, the member from its
  // own kind byte.
  ASSERT_GT(tab.size(), 59u);
  EXPECT_EQ(tab[0], CRecordedPositionUnion::kGENRE_CS);
  // Offsets 54 to 57 hold the member index, low byte first. The member's kind byte follows at 58
  // with no presence flag between them, since a 00 there already means no member position.
  EXPECT_EQ(PosQHex(std::vector<u8>(tab.begin() + 54, tab.begin() + 58)), "03000000");
  EXPECT_EQ(tab[58], CLastItem::kGENRE_CS);
  CObjetLu clLu = PosQLit(tab, &clPeer);
  auto* pclRelu = dynamic_cast<CRecordedPositionUnion*>(clLu.pclGetObject());
  ASSERT_NE(pclRelu, nullptr);
  EXPECT_EQ(pclRelu->nGetMemberIndex(), 3u);
  ASSERT_NE(pclRelu->pclGetMemberPosition(), nullptr);
  EXPECT_EQ(pclRelu->pclGetMemberPosition()->llGetRecNum(), 41);
  EXPECT_EQ(PosQForme(*pclRelu, &clPeer), tab);
}

TEST(QueryPosition, NestingIsBounded) {
  const test::FakeFoncSupported clPeer;
  // Builds nNiveaux query positions one inside the other and returns the form of the outermost.
  // The loop starts at 1 because the innermost already exists: 40 levels take 39 turns.
  auto Chaine = [&](int nNiveaux) {
    auto* pcl = new CRecordedPositionQuery();
    pcl->dwAddRef();
    for (int i = 1; i < nNiveaux; ++i) {
      auto* pclAutour = new CRecordedPositionQuery();
      pclAutour->dwAddRef();
      // SetInner must come before the release below. The new outer position then holds the inner
      // one, and the local reference can go; in the other order the inner one would lose its last
      // reference first.
      pclAutour->SetInner(pcl);
      pcl->dwRelease();
      pcl = pclAutour;
    }
    std::vector<u8> tab = PosQForme(*pcl, &clPeer);
    // Releasing the outermost position lets go of the whole chain, each level releasing the one it
    // holds. The bytes were taken before that.
    pcl->dwRelease();
    return tab;
  };
  // The bound applies to reading: both chains are written without error, but 40 levels are read
  // back and 200 are refused. A change to the limit has to keep it between these two depths.
  EXPECT_FALSE(PosQLit(Chaine(40), &clPeer).bVide());
  EXPECT_TRUE(PosQLit(Chaine(200), &clPeer).bVide());
}

TEST(ClientBTreeState, TheFormCarriesTheSecondState) {
  const test::FakeFoncSupported clPeer;
  CLastItemKeyBTreeTRS cl(2);
  cl.SetRecNum(4);
  cl.xSetValue(reinterpret_cast<const u8*>("AB"), 2);
  cl.SetMode(0x07);
  cl.SetSelector(1);
  cl.pclGetSecond()->SetRecNum(8);
  cl.pclGetSecond()->xSetValue(reinterpret_cast<const u8*>("CD"), 2);
  // Mode 7 comes back as 3, its two low bits, and 3 is also the byte the form carries further
  // down.
  EXPECT_EQ(cl.byGetMode(), 3);
  ASSERT_NE(cl.vpGetFusionnedValue(), nullptr);
  // With selector 1 the value returned is the second state's "CD", not the "AB" of the state
  // itself.
  EXPECT_EQ(cl.vpGetFusionnedValue()[0], 'C');
  const std::vector<u8> tab = PosQForme(cl, &clPeer);
  // u8 43, the state from its kind byte 31, mode, selector, the second
  // state from its kind byte 31.
  CLastItemKeyBTree clSeul(2);
  // A plain state with the same record number and value supplies the expected bytes of the
  // embedded first state, so this test does not have to spell out that layout.
  clSeul.SetRecNum(4);
  clSeul.xSetValue(reinterpret_cast<const u8*>("AB"), 2);
  const std::vector<u8> tabSeul = PosQForme(clSeul, &clPeer);
  ASSERT_GT(tab.size(), tabSeul.size() + 3);
  EXPECT_EQ(tab[0], CLastItemKeyBTreeTRS::kGENRE_CS_TRS);
  EXPECT_EQ(std::vector<u8>(tab.begin() + 1, tab.begin() + 1 + static_cast<long>(tabSeul.size())), tabSeul);
  // With S the size of the plain state's form, the mode is at 1 + S, the selector at 2 + S and the
  // second state's kind byte at 3 + S. 1F is 31.
  EXPECT_EQ(PosQHex(std::vector<u8>(tab.begin() + 1 + static_cast<long>(tabSeul.size()),
                                    tab.begin() + 4 + static_cast<long>(tabSeul.size()))),
            "03" "01" "1F");

  CObjetLu clLu = PosQLit(tab, &clPeer);
  auto* pclLu = dynamic_cast<CLastItemKeyBTreeTRS*>(clLu.pclGetObject());
  ASSERT_NE(pclLu, nullptr);
  EXPECT_EQ(pclLu->byGetMode(), 3);
  EXPECT_EQ(pclLu->byGetSelector(), 1);
  EXPECT_EQ(pclLu->llGetRecNum(), 4);
  EXPECT_EQ(pclLu->pclGetSecond()->llGetRecNum(), 8);
  EXPECT_EQ(pclLu->vpGetFusionnedValue()[1], 'D');
  EXPECT_EQ(PosQForme(*pclLu, &clPeer), tab);
  // An inner kind byte other than 31 is a damaged form.
  std::vector<u8> tabFaux = tab;
  // Offset 1 is the first state's kind byte. It becomes 30, a valid kind elsewhere, but not
  // accepted at this place.
  tabFaux[1] = CLastItem::kGENRE_CS;
  EXPECT_TRUE(PosQLit(tabFaux, &clPeer).bVide());
  // Starts again from the good form, so that the second state's kind byte, at 3 + S, is the only
  // damage in the next attempt.
  tabFaux = tab;
  tabFaux[3 + tabSeul.size()] = CLastItem::kGENRE_CS;
  EXPECT_TRUE(PosQLit(tabFaux, &clPeer).bVide());

  // A list of the client's positions holds it like any browse state.
  CRecordedPositionList clListe;
  clListe.xAdd(new CLastItemKeyBTreeTRS(2));
  const std::vector<u8> tabListe = PosQForme(clListe, &clPeer);
  CVJBuffer clBuf(0, 100);
  clBuf.Set(tabListe.data(), static_cast<unsigned long>(tabListe.size()));
  clBuf.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  // This reader returns a bare pointer instead of a CObjetLu, so the test takes and gives back the
  // reference itself.
  CRecordedPosition* pclListe = xpclReadRecordedPositionCS(&clBuf, &clPeer, CRecordedPosition::kLIT_IDS_BRUTS);
  ASSERT_NE(pclListe, nullptr);
  pclListe->dwAddRef();
  EXPECT_NE(dynamic_cast<CLastItemKeyBTreeTRS*>(pclListe->pclGetPosition(0)), nullptr);
  pclListe->dwRelease();
}

TEST(ClientBTreeState, ContextCopyTakesBothStates) {
  CLastItemKeyBTreeTRS cl(2);
  cl.SetRecNum(4);
  cl.SetSelector(1);
  // Mode 2 fits in the two bits that are kept, so the copy must show it unchanged.
  cl.SetMode(2);
  cl.pclGetSecond()->SetRecNum(8);
  cl.pclGetSecond()->xSetValue(reinterpret_cast<const u8*>("CD"), 2);
  CPosQCopies clCopies;
  CRecordedPosition* pclCopie = cl.vxpclCopyContext(nullptr, &clCopies, nullptr, 0);
  ASSERT_NE(pclCopie, nullptr);
  pclCopie->dwAddRef();
  auto* pcl = dynamic_cast<CLastItemKeyBTreeTRS*>(pclCopie);
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pcl->llGetRecNum(), 4);
  EXPECT_EQ(pcl->byGetSelector(), 1);
  EXPECT_EQ(pcl->byGetMode(), 2);
  EXPECT_EQ(pcl->pclGetSecond()->llGetRecNum(), 8);
  ASSERT_NE(pcl->vpGetFusionnedValue(), nullptr);
  EXPECT_EQ(pcl->vpGetFusionnedValue()[0], 'C');
  pclCopie->dwRelease();
}

// Gives the second state settings beyond number and value, then compares whole forms, so that a
// field forgotten by the context copy shows up as a byte difference.
TEST(ClientBTreeState, ContextCopyKeepsTheSecondStatesWholeForm) {
  const test::FakeFoncSupported clPeer;
  CLastItemKeyBTreeTRS cl(2);
  cl.SetRecNum(4);
  cl.SetSelector(1);
  CLastItemKeyBTree* pclSecond = cl.pclGetSecond();
  pclSecond->SetRecNum(8);
  pclSecond->xSetValue(reinterpret_cast<const u8*>("CD"), 2);
  pclSecond->SetKeepCount(3);
  pclSecond->SetFilter(true);
  pclSecond->SetTestFlag(CLastItem::kTEST_CLE_PARCOURS, true);
  // An upper bound with nothing below it stays exclusive.
  static_cast<CLastItem*>(pclSecond)->InitParsing({'A', 'A'}, true, {0, 0}, false);
  // Makes sure the bound really is exclusive before the copy; otherwise the same check on the copy
  // would prove nothing.
  ASSERT_FALSE(pclSecond->bEndInclusive());
  std::vector<u8> tab = PosQForme(cl, &clPeer);
  // The second state's form ends the whole one; its three server ids
  // follow its two kind bytes and are read as they stand: 5, 6, 7.
  const std::size_t nIds = tab.size() - PosQForme(*pclSecond, &clPeer).size() + 2;
  // Each id takes 4 bytes, low byte first, and is 0 in a fresh position. Writing one byte at nIds,
  // nIds + 4 and nIds + 8 is therefore enough to make them 5, 6 and 7.
  for (u8 i = 0; i < 3; ++i) tab[nIds + 4u * i] = static_cast<u8>(5 + i);
  CObjetLu clLu = PosQLit(tab, &clPeer);
  auto* pclLu = dynamic_cast<CLastItemKeyBTreeTRS*>(clLu.pclGetObject());
  ASSERT_NE(pclLu, nullptr);
  // Reading must lose nothing, so that any difference found at the end comes from the context copy
  // alone.
  ASSERT_EQ(PosQForme(*pclLu, &clPeer), tab);

  CPosQCopies clCopies;
  // The object copied is the one read back, not cl, because the ids 5, 6 and 7 were put into the
  // bytes and exist only there.
  CRecordedPosition* pclCopie = pclLu->vxpclCopyContext(nullptr, &clCopies, nullptr, 0);
  ASSERT_NE(pclCopie, nullptr);
  pclCopie->dwAddRef();
  auto* pcl = dynamic_cast<CLastItemKeyBTreeTRS*>(pclCopie);
  ASSERT_NE(pcl, nullptr);
  const CLastItemKeyBTree* pclCopieSecond = pcl->pclGetSecond();
  EXPECT_NE(pclCopieSecond, pclLu->pclGetSecond());
  EXPECT_TRUE(pclCopieSecond->bIdsServeur());
  EXPECT_EQ(pclCopieSecond->nGetServerId(0), 5u);
  EXPECT_EQ(pclCopieSecond->nGetServerId(2), 7u);
  EXPECT_EQ(pclCopieSecond->nGetKeepCount(), 3u);
  EXPECT_EQ(pclCopieSecond->llGetRecNum(), 8);
  EXPECT_FALSE(pclCopieSecond->bEndInclusive());
  // Compares every byte of both states, including those without a check of their own above, such
  // as the middle id, the filter and the test flag. Hex strings make a mismatch readable in the
  // failure message.
  EXPECT_EQ(PosQHex(PosQForme(*pcl, &clPeer)), PosQHex(tab));
  pclCopie->dwRelease();
}

}  // namespace vj
