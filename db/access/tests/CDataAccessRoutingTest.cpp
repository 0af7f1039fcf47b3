// Record routing of an access on a table, the view functions of an access
// that is no view, and the search state form.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/access/CDataAccessRoutingTable.h"
#include "db/items/CRecordQB.h"
#include "tests/support/ErreurDe.h"
#include "util/buffers/CVJBuffer.h"
#include "util/containers/CHashTableBounce.h"
#include "util/platform/CAUString.h"

namespace vj::test {

namespace {

class CAccesRouteTable final : public CDataAccessRoutingTable {
 public:
  using CDataAccessRoutingTable::CDataAccessRoutingTable;
};

std::vector<u8> tabRouteOctets(const CVJBuffer& cl) {
  const auto* p = static_cast<const u8*>(cl.pGetBuffer());
  return std::vector<u8>(p, p + cl.dwGetSize());
}

i64 llRouteLu(const CRecord& cl, u32 nOffset) {
  i64 ll = 0;
  std::memcpy(&ll, cl[nOffset], sizeof(ll));
  return ll;
}

}  // namespace

TEST(DataAccessRouting, ATableAccessWritesAndReadsItsRecordNumberInTheResultRecord) {
  CAccesRouteTable cl;
  EXPECT_EQ(cl.nGetRecordRoutingSize(), 0u);
  EXPECT_EQ(cl.nGetRecordRoutingOffset(), 0u);
  cl.xInitRouting();
  EXPECT_EQ(cl.nGetRecordRoutingSize(), 8u);
  EXPECT_EQ(cl.nGetRecordRoutingOffset(), 0u);
  cl.SetRecordRoutingOffset(8);
  // A second call keeps the first routing.
  cl.xInitRouting();
  EXPECT_EQ(cl.nGetRecordRoutingOffset(), 8u);

  auto* pclCourant = new CRecordQB(12, 0);
  auto* pclOriginal = new CRecordQB(12, 0);
  pclCourant->m_llNumero = 7;
  pclOriginal->m_llNumero = 7;
  cl.SetCurrentRecord(pclCourant);
  cl.SetOriginalRecord(pclOriginal);
  CRecordQB clResultat(24, 0);
  cl.SerializeRouting(&clResultat);
  EXPECT_EQ(llRouteLu(clResultat, 8), 7);
  EXPECT_EQ(llRouteLu(clResultat, 0), 0);  // the slot only
  pclCourant->m_llNumero = 3;
  cl.SetHEnDehors(true);
  cl.DeserializeRouting(&clResultat);
  EXPECT_EQ(pclCourant->vllGetRecnum(), 7);
  EXPECT_EQ(pclOriginal->vllGetRecnum(), 7);
  EXPECT_FALSE(cl.bGetHEnDehors());
  // A result record without source record: -1 comes back.
  cl.SerializeRoutingNewRecord(&clResultat);
  EXPECT_EQ(llRouteLu(clResultat, 8), -1);
  cl.SetHEnDehors(true);
  cl.DeserializeRouting(&clResultat);
  EXPECT_EQ(pclCourant->vllGetRecnum(), -1);
  EXPECT_EQ(pclOriginal->vllGetRecnum(), -1);
  EXPECT_FALSE(cl.bGetHEnDehors());
  EXPECT_EQ(cl.vllGetOriginalRecNum(pclCourant), -1);
  EXPECT_EQ(cl.nGetRecordRoutingSizeFromSource(), 0u);
  EXPECT_EQ(cl.nGetRecordRoutingOffsetFromSource(), 0u);
  // A slot that does not lie inside the result record, or no routing at
  // all, is refused before any byte is touched.
  CRecordQB clCourt(12, 0);
  EXPECT_EQ(nErreurDe([&] { cl.SerializeRouting(&clCourt); }), 72326u);
  EXPECT_EQ(nErreurDe([&] { cl.SerializeRoutingNewRecord(&clCourt); }), 72326u);
  EXPECT_EQ(nErreurDe([&] { cl.DeserializeRouting(&clCourt); }), 72326u);
  CAccesRouteTable clSans;
  EXPECT_EQ(nErreurDe([&] { clSans.SerializeRouting(&clResultat); }), 72326u);
}

TEST(DataAccessRouting, AnAccessOfNoTableHasNoRouting) {
  CDataAccess cl;
  CRecordQB clResultat(16, 0);
  EXPECT_EQ(nErreurDe([&] { cl.xInitRouting(); }), 72326u);
  EXPECT_EQ(nErreurDe([&] { cl.SerializeRouting(&clResultat); }), 72326u);
  EXPECT_EQ(nErreurDe([&] { cl.SerializeRoutingNewRecord(&clResultat); }), 72326u);
  EXPECT_EQ(nErreurDe([&] { cl.DeserializeRouting(&clResultat); }), 72326u);
}

// A table routing's copy keeps its kind, offset and size, and the map
// gives the copy for the source; a routing saved with the position keeps
// its kind too.
TEST(DataAccessRouting, TheCopyOfATableRoutingKeepsItsSlotAndIsInTheMap) {
  CRecordRoutingTAS clSource;
  clSource.SetRoutingOffset(24);
  CHashTableBounce clCopies(0);
  clCopies.SetCmp(&CHashTableBounce::nPtrCompare);
  clCopies.SetHashVal(&CHashTableBounce::dwPtrHashVal);
  std::unique_ptr<CRecordRouting> pclCopie(clSource.vxpclCopyContext(nullptr, &clCopies, nullptr, 0));
  ASSERT_NE(pclCopie, nullptr);
  EXPECT_NE(dynamic_cast<CRecordRoutingTAS*>(pclCopie.get()), nullptr);
  EXPECT_EQ(pclCopie->nGetRoutingOffset(), 24u);
  EXPECT_EQ(pclCopie->nGetRoutingSize(), 8u);
  void* p = nullptr;
  ASSERT_TRUE(clCopies.bGetElement(&clSource, &p, nullptr));
  EXPECT_EQ(p, pclCopie.get());

  CAccesRouteTable cl;
  cl.xInitRouting();
  cl.SetRecordRoutingOffset(4);
  cl.vxSaveCurrentRecordAndPosition();
  cl.SetRecordRoutingOffset(12);
  cl.vxRestoreRecordAndPosition();
  EXPECT_EQ(cl.nGetRecordRoutingOffset(), 4u);
  EXPECT_NE(dynamic_cast<CRecordRoutingTAS*>(cl.pclGetRecordRouting()), nullptr);
}

// Every view function raises 72119 on an access that is no view, each with
// its own reference; the text form goes through the source-text form.
TEST(DataAccessVues, AnAccessThatIsNoViewRefusesEveryViewFunction) {
  CAccesRouteTable cl;
  const CAUStringManip clTexte(L"V");
  const std::vector<_stITEMNAMEORDERED> tabTri = {{L"A", 1010}, {L"B", 1011}};
  CITTableauItemsTries clTri(tabTri);
  struct SCas {
    const wchar_t* pszReference;
    std::function<void()> f;
  };
  const std::vector<SCas> tabCas = {
      {L"=27.29\r", [&] { cl.xHCreeVue(clTri, nullptr, 0, 0); }},
      {L"=27.8\r", [&] { cl.xHCreeVue(clTexte, clTexte, nullptr, nullptr); }},
      {L"=27.9\r", [&] { cl.xHExecuteVue(L"V"); }},
      {L"=27.9\r", [&] { cl.xHExecuteVue(clTexte); }},
      {L"=27.27\r", [&] { cl.xHFusionneVue(&cl, &cl, 0); }},
      {L"=27.10\r", [&] { cl.xHVueVersFichier(); }},
      {L"=27.11\r", [&] { cl.xHTrieVue(L"+A"); }},
      {L"=27.12\r", [&] { cl.xHEffaceVueIndex(); }},
      {L"=27.13\r", [&] { cl.xHDetruitVue(); }},
      {L"=27.14\r", [&] { cl.xHEffaceVue(); }},
  };
  for (const SCas& c : tabCas) {
    try {
      c.f();
      ADD_FAILURE() << "no error";
    } catch (const CXError& e) {
      EXPECT_EQ(e.nGetUserErrorCode(), 72119u);
      EXPECT_NE(std::wstring(e.pszGetDebugMessage()).find(c.pszReference), std::wstring::npos)
          << std::wstring(e.pszGetDebugMessage()).size();
    }
  }
}

// The search state: the flags alone, then with the three words and the
// marker of no last item value (4 + 12 + 1 bytes).
TEST(DataAccessEtatRecherche, TheFormHoldsWhatItsFlagsAnnounce) {
  CAccesRouteTable cl;
  CVJBuffer clVide;
  ASSERT_TRUE(cl.bSerialize(&clVide, 0));
  EXPECT_EQ(tabRouteOctets(clVide), (std::vector<u8>{0, 0, 0, 0}));
  cl.SetHEnDehors(false);
  cl.SetHTrouve(true);
  cl.vSetActiveKLSearch(true);
  CVJBuffer clForme;
  ASSERT_TRUE(cl.bSerialize(&clForme, 5));
  const std::vector<u8> tabAttendu = {5, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0};
  EXPECT_EQ(tabRouteOctets(clForme), tabAttendu);

  // Read back by the stored flags, whatever the argument.
  CAccesRouteTable clLu;
  EXPECT_TRUE(clLu.bGetHEnDehors());
  CVJBuffer clEntree;
  clEntree.SetAll(tabAttendu.data(), static_cast<unsigned long>(tabAttendu.size()));
  ASSERT_TRUE(clLu.bDeserialize(&clEntree, 0));
  EXPECT_FALSE(clLu.bGetHEnDehors());
  EXPECT_TRUE(clLu.bGetHTrouve());
  EXPECT_TRUE(clLu.bActiveKLSearch());
  EXPECT_EQ(clEntree.dwGetReste(), 0u);

  // Short forms and a last item value the access lacks are refused.
  for (std::size_t n = 0; n < tabAttendu.size(); ++n) {
    CAccesRouteTable clCourt;
    CVJBuffer clCourte;
    clCourte.SetAll(tabAttendu.data(), static_cast<unsigned long>(n));
    EXPECT_FALSE(clCourt.bDeserialize(&clCourte, 0)) << n;
  }
  std::vector<u8> tabMarque = tabAttendu;
  tabMarque.back() = 1;
  CVJBuffer clMarque;
  clMarque.SetAll(tabMarque.data(), static_cast<unsigned long>(tabMarque.size()));
  EXPECT_FALSE(clLu.bDeserialize(&clMarque, 0));
}

}  // namespace vj::test
