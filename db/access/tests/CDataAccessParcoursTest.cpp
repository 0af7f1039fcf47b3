// The browse key of a data access: an item or a full-text index named is
// kept with its order; an unknown name falls back to the default browse
// item in ascending order; the default item is the first key, else the
// first item that is no memo, else the first item.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/tables/CFTDesc.h"

namespace vj::test {

namespace {

struct STItemParcours {
  const wchar_t* pszNom;
  int nType;
  bool bCle;
};

// An access whose description holds those items and a full-text index
// "TEXTE".
class CAccesParcours {
 public:
  explicit CAccesParcours(const std::vector<STItemParcours>& tab) {
    auto* pclDesc = new CTableDesc();
    for (const STItemParcours& st : tab) {
      CItem* pcl = pclDesc->pclAddItem(new CItem(st.pszNom, static_cast<u16>(st.nType), st.nType == CItem::TYPE_TEXTE ? 10 : 8));
      if (st.bCle) {
        pcl->m_bCle = true;
        pcl->m_wCle = CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT;
        pcl->m_nTailleCle = 10;
      }
    }
    pclDesc->AddFTIndex(new CFTDesc(L"TEXTE", 0));
    cl.SetTableDesc(pclDesc);
    cl.xAddItemDatasToDataAccess(pclDesc);
  }
  CDataAccess cl;
};

}  // namespace

TEST(DataAccessParcours, TheDefaultBrowseItem) {
  const int M = CItem::TYPE_MEMO_TEXTE;
  const int T = CItem::TYPE_TEXTE;
  const struct {
    std::vector<STItemParcours> tab;
    const wchar_t* pszAttendu;
  } cas[] = {
      {{{L"M", M, false}, {L"S", T, false}, {L"K", T, true}}, L"K"},
      {{{L"M", M, false}, {L"S", T, false}}, L"S"},
      {{{L"M", M, false}}, L"M"},
      {{}, nullptr},
  };
  for (const auto& c : cas) {
    CAccesParcours st(c.tab);
    const wchar_t* psz = st.cl.pszGetDefaultParsingItemName();
    if (c.pszAttendu == nullptr) {
      EXPECT_EQ(psz, nullptr);
      EXPECT_EQ(st.cl.pclGetDefaultParsingItem(), nullptr);
      EXPECT_EQ(st.cl.pszGetQueryParseKey(), nullptr);
    } else {
      ASSERT_NE(psz, nullptr);
      EXPECT_EQ(std::wstring(psz), c.pszAttendu);
      // Nothing set: the default item is the browse key.
      EXPECT_EQ(std::wstring(st.cl.pszGetQueryParseKey()), c.pszAttendu);
    }
  }
}

TEST(DataAccessParcours, AnUnknownBrowseKeyFallsBackToTheDefaultItemAscending) {
  CAccesParcours st({{L"M", CItem::TYPE_MEMO_TEXTE, false}, {L"S", CItem::TYPE_TEXTE, false},
                     {L"K", CItem::TYPE_TEXTE, true}});
  CDataAccess& cl = st.cl;
  const struct {
    const wchar_t* pszNom;
    int eOrdre;
    const wchar_t* pszCle;
    int eOrdreAttendu;
  } cas[] = {
      {L"s", CDataAccess::kHORDRE_DESCENDANT, L"s", CDataAccess::kHORDRE_DESCENDANT},
      {L"X", CDataAccess::kHORDRE_DESCENDANT, L"K", CDataAccess::kHORDRE_ASCENDANT},
      {L"texte", CDataAccess::kHORDRE_DESCENDANT, L"texte", CDataAccess::kHORDRE_DESCENDANT},
      {nullptr, CDataAccess::kHORDRE_DESCENDANT, L"K", CDataAccess::kHORDRE_ASCENDANT},
      {L"", CDataAccess::kHORDRE_DESCENDANT, L"K", CDataAccess::kHORDRE_ASCENDANT},
      {L"M", CDataAccess::kHORDRE_ASCENDANT, L"M", CDataAccess::kHORDRE_ASCENDANT},
  };
  for (const auto& c : cas) {
    cl.xSetQueryParseKey(c.pszNom, c.eOrdre);
    EXPECT_EQ(std::wstring(cl.pszGetQueryParseKey()), c.pszCle) << (c.pszNom != nullptr ? c.pszNom : L"-");
    EXPECT_EQ(cl.eGetBrowseOrder(), c.eOrdreAttendu);
  }
  // The key read back may be set again as it stands.
  cl.xSetQueryParseKey(L"S", CDataAccess::kHORDRE_DESCENDANT);
  cl.xSetQueryParseKey(cl.pszGetQueryParseKey(), CDataAccess::kHORDRE_ASCENDANT);
  EXPECT_EQ(std::wstring(cl.pszGetQueryParseKey()), L"S");
  cl.xSetLeftParseKey(L"K");
  EXPECT_EQ(cl.eGetBrowseOrder(), CDataAccess::kHORDRE_ASCENDANT);
}

// A browse sets its key again at each step: the same name is known again
// while its item value keeps its name, unknown once that one takes
// another, and known again once another item value takes it.
TEST(DataAccessParcours, TheSameBrowseKeySetAgainFollowsTheItemValuesNames) {
  CAccesParcours st({{L"M", CItem::TYPE_MEMO_TEXTE, false}, {L"S", CItem::TYPE_TEXTE, false},
                     {L"K", CItem::TYPE_TEXTE, true}});
  CDataAccess& cl = st.cl;
  for (int i = 0; i < 3; ++i) {
    cl.xSetQueryParseKey(L"S", i == 1 ? CDataAccess::kHORDRE_DESCENDANT : CDataAccess::kHORDRE_ASCENDANT);
    EXPECT_EQ(std::wstring(cl.pszGetQueryParseKey()), L"S");
    EXPECT_EQ(cl.eGetBrowseOrder(), i == 1 ? CDataAccess::kHORDRE_DESCENDANT : CDataAccess::kHORDRE_ASCENDANT);
  }
  CItemData* pclS = cl.pclGetNItemData(1);
  CItem* pclAncien = pclS->pclGetItem();
  pclAncien->AddRef();
  auto* pclAutre = new CItem(L"Autre", CItem::TYPE_TEXTE, 10);
  pclAutre->AddRef();
  pclS->ChangeItem(pclAutre);
  pclAutre->dwRelease();
  for (int i = 0; i < 2; ++i) {
    cl.xSetQueryParseKey(L"S", CDataAccess::kHORDRE_DESCENDANT);
    EXPECT_EQ(std::wstring(cl.pszGetQueryParseKey()), L"K");
    EXPECT_EQ(cl.eGetBrowseOrder(), CDataAccess::kHORDRE_ASCENDANT);
  }
  cl.xSetQueryParseKey(L"Autre", CDataAccess::kHORDRE_DESCENDANT);
  cl.xSetQueryParseKey(L"Autre", CDataAccess::kHORDRE_DESCENDANT);
  EXPECT_EQ(std::wstring(cl.pszGetQueryParseKey()), L"Autre");
  pclS->ChangeItem(pclAncien);
  pclAncien->dwRelease();
  cl.xSetQueryParseKey(L"Autre", CDataAccess::kHORDRE_DESCENDANT);
  EXPECT_EQ(std::wstring(cl.pszGetQueryParseKey()), L"K");
  cl.xSetQueryParseKey(L"S", CDataAccess::kHORDRE_DESCENDANT);
  EXPECT_EQ(std::wstring(cl.pszGetQueryParseKey()), L"S");
  EXPECT_EQ(cl.eGetBrowseOrder(), CDataAccess::kHORDRE_DESCENDANT);
}

}  // namespace vj::test

#include <stdexcept>

#include "db/items/CLastItem.h"
#include "db/module/CXErrorModule7.h"
#include "util/errors/CXError.h"

namespace vj::test {

namespace {

// An access that records the browse steps asked of it, and fails one when
// told.
class CAccesEtapes : public CDataAccess {
 public:
  struct STEtape {
    std::wstring sCle;
    int eDirection;
    i64 nNombre;
    u64 nOptions;
  };
  void xHLitxxx(const wchar_t* pszCle, int eDirection, i64 nNombre, u64 nOptions) override {
    tab.push_back({pszCle != nullptr ? pszCle : L"", eDirection, nNombre, nOptions});
    if (bEchec) throw std::runtime_error("x");
  }
  std::vector<STEtape> tab;
  bool bEchec = false;
};

}  // namespace

TEST(DataAccessParcours, TheQueryEnginesStepsLoadIntoTheSourceRecord) {
  CAccesEtapes cl;
  // (No item value: the browse key of the access, named by none.)
  cl.xParseFirst(nullptr, 0x10);
  cl.xParseLast(nullptr, 0);
  cl.xParseNext(nullptr, 3, 0);
  cl.xParsePrevious(nullptr, 2, 0x8);
  const struct {
    int eDirection;
    i64 nNombre;
    u64 nOptions;
  } attendu[] = {{0, 1, 0x2011}, {1, 1, 0x2001}, {2, 3, 0x2001}, {3, 2, 0x2009}};
  ASSERT_EQ(cl.tab.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(cl.tab[i].sCle, L"");
    EXPECT_EQ(cl.tab[i].eDirection, attendu[i].eDirection) << i;
    EXPECT_EQ(cl.tab[i].nNombre, attendu[i].nNombre) << i;
    EXPECT_EQ(cl.tab[i].nOptions, attendu[i].nOptions) << i;
  }
  // The entry that never raises: a failure is an internal error.
  CXError clErreur(&gstMyModuleInfo7);
  EXPECT_TRUE(cl.bHLitxxx(L"K", 0, 1, 0, &clErreur));
  cl.bEchec = true;
  EXPECT_FALSE(cl.bHLitxxx(L"K", 0, 1, 0, &clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 72326u);
  // The base kind browses nothing: its internal error, as users see it.
  CDataAccess clBase;
  CXError clErreurBase(&gstMyModuleInfo7);
  EXPECT_FALSE(clBase.bHLitxxx(L"K", 0, 1, 0, &clErreurBase));
  EXPECT_EQ(clErreurBase.nGetUserErrorCode(), 70199u);
}

TEST(DataAccessParcours, ACancelledSearchIsForgottenByTheItemsBrowseState) {
  CAccesParcours st({{L"K", CItem::TYPE_TEXTE, true}, {L"S", CItem::TYPE_TEXTE, false}});
  CDataAccess& cl = st.cl;
  CItemData* pclK = cl.xpclGetItemData(L"K");
  pclK->xInitLastItem(true);
  CLastItem* pclEtat = pclK->pclGetLastItem();
  ASSERT_NE(pclEtat, nullptr);
  pclEtat->xInitParsing("AB", 2, true);
  ASSERT_EQ(pclEtat->eGetMode(), CLastItem::kMODE_EXACT);
  cl.xHAnnuleRecherche(L"K");
  EXPECT_EQ(pclEtat->eGetMode(), CLastItem::kMODE_AUCUN);
  EXPECT_TRUE(pclEtat->tabGetSearchValue().empty());
  EXPECT_EQ(cl.pclGetLastItemData(), pclK);
  // No name: the last one named.
  pclEtat->xInitParsing("AB", 2, false);
  cl.xHAnnuleRecherche(nullptr);
  EXPECT_EQ(pclEtat->eGetMode(), CLastItem::kMODE_AUCUN);
  // The key browse states, unvalidated or out of file.
  pclEtat->SetRecNum(4);
  cl.SetAllSavedPositionsToEndehors();
  EXPECT_EQ(pclEtat->llGetRecNum(), -1);
  cl.vUnvalidateAllSavedPositions();
  EXPECT_FALSE(pclEtat->vbValid());
}

namespace {

// An access given a routing the way a query gives one to its sources.
class CAccesRoute : public CDataAccess {
 public:
  void Route(u32 nTaille) { _SetRecordRouting(new CRecordRouting(nTaille)); }
  void SansRoute() { _SetRecordRouting(nullptr); }
};

}  // namespace

// The routing and the out-of-file and found flags go aside with the saved
// position and come back with it; a restore after a save made without a
// routing drops the routing set in between.
TEST(DataAccessParcours, TheRoutingAndFlagsComeBackWithTheSavedPosition) {
  CAccesRoute cl;
  EXPECT_EQ(cl.nGetRecordRoutingSize(), 0u);
  EXPECT_EQ(cl.nGetRecordRoutingOffset(), 0u);
  cl.Route(8);
  cl.SetRecordRoutingOffset(16);
  cl.SetHEnDehors(false);
  cl.SetHTrouve(true);
  cl.vxSaveCurrentRecordAndPosition();
  cl.SetRecordRoutingOffset(24);
  cl.SetHEnDehors(true);
  cl.SetHTrouve(false);
  cl.vxRestoreRecordAndPosition();
  EXPECT_EQ(cl.nGetRecordRoutingSize(), 8u);
  EXPECT_EQ(cl.nGetRecordRoutingOffset(), 16u);
  EXPECT_FALSE(cl.bGetHEnDehors());
  EXPECT_TRUE(cl.bGetHTrouve());
  // The routing a query dropped after the save comes back whole.
  cl.vxSaveCurrentRecordAndPosition();
  cl.SansRoute();
  cl.vxRestoreRecordAndPosition();
  EXPECT_EQ(cl.nGetRecordRoutingSize(), 8u);
  EXPECT_EQ(cl.nGetRecordRoutingOffset(), 16u);
  // Saved without a routing: the one set in between goes.
  CAccesRoute clSans;
  clSans.vxSaveCurrentRecordAndPosition();
  clSans.Route(8);
  clSans.SetRecordRoutingOffset(4);
  clSans.vxRestoreRecordAndPosition();
  EXPECT_EQ(clSans.nGetRecordRoutingSize(), 0u);
  EXPECT_EQ(clSans.nGetRecordRoutingOffset(), 0u);
}

}  // namespace vj::test
