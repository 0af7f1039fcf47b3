// Copies for another engine context of item values, browse states, saved
// positions and light states (each object copied once per copy operation,
// found again in the bounce table), and the copies of positions after the
// servers' copy of a context, with what they report for it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/access/CQueryRecCount.h"
#include "db/clientserver/CCacheClient.h"
#include "db/clientserver/CCachePage.h"
#include "db/clientserver/CCopyContextInfo.h"
#include "db/clientserver/ICopyContextInfo.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CLastItem.h"
#include "db/items/CLastItemLight.h"
#include "db/items/CRecordQB.h"
#include "db/items/CRecordedPosition.h"
#include "db/manager/CHashInfoCpyCtx.h"
#include "db/manager/CQBUtil.h"
#include "db/tables/CTableDesc.h"
#include "include/IItemData.h"
#include "tests/support/FakeSQLFilter.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/any/CAny.h"
#include "util/any/CAny_Intern.h"
#include "util/buffers/CVJBuffer.h"
#include "util/containers/CHashTableBounce.h"
#include "util/containers/CTTableau.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

// Builds a text value by hand. The type code comes first, because pclGetKind() then gives the kind
// object that takes the text. The size passed is in bytes and leaves out the terminator: L"abc"
// counts 3 times sizeof(wchar_t).
CAny ContexteTexte(const wchar_t* psz) {
  CAny cl;
  cl.__SetType(16);
  cl.pclGetKind()->SetValue(psz, static_cast<unsigned long>(std::wcslen(psz) * sizeof(wchar_t)));
  cl.SetFlags(0);
  return cl;
}

// Gives L"?" when the value does not read as text or reads as a null pointer. A failed read thus
// shows up as a plain mismatch, and no wstring is built from null, which would be undefined. An
// empty text stays L"", distinct from the failure mark.
std::wstring ContexteLit(const CAny& cl) {
  const wchar_t* psz = nullptr;
  if (cl.pclGetKind()->nGetPCWSTR(&psz) != 0 || psz == nullptr) return L"?";
  return psz;
}

// The bounce table of a copy operation: keyed by address.
class CCopiesTest final : public CHashTableBounce {
 public:
  // The comparison and the hash go together: both work on the pointer itself, so two lookups of
  // one address agree on the hash and on equality. Changing one alone would make registered
  // objects impossible to find.
  explicit CCopiesTest(unsigned n) : CHashTableBounce(n) {
    SetCmp(&CHashTableBounce::nPtrCompare);
    SetHashVal(&CHashTableBounce::dwPtrHashVal);
  }
};

// Gives the copy recorded for an address, or null when the operation has no entry for it, so a
// test can compare the result directly with the expected pointer.
void* ContexteCopie(const CHashTableBounce& cl, const void* p) {
  void* pCopie = nullptr;
  return cl.bGetElement(p, &pCopie, nullptr) ? pCopie : nullptr;
}

// What the objects report for the servers' copy, in order.
class CInfoCopieTest final : public ICopyContextInfo {
 public:
  using Entree = std::tuple<char, u32, u32>;  // R with reference, N without, F filter place
  // Leaves no entry in m_tab: the expected sequences cover the requests and the filter places
  // alone.
  void AddInfo(CQBClient*, u32, u32, u32) override {}
  void AddRequestAndRef(CQBClient*, u32 nId, u32 eType) override { m_tab.emplace_back('R', nId, eType); }
  void AddRequestNoRef(CQBClient*, u32 nId, u32 eType) override { m_tab.emplace_back('N', nId, eType); }
  // The place is stored as unsigned to fit the common tuple, so filter 11 at place 2 becomes {'F',
  // 11, 2}. A place of -1 would appear as 4294967295.
  void AddRefFilterPos(CQBClient*, u32 nId, int nPosition) override {
    m_tab.emplace_back('F', nId, static_cast<u32>(nPosition));
  }
  bool bCopyReqInNoeud() const override { return false; }
  void CopyReqInNoeud(bool) override {}
  void AddSrv(CQBClient*) override {}
  std::vector<Entree> m_tab;
};

// A source access with a Unicode key U (12 units) and its current record;
// the target access stands for the access's own copy in the new context.
class ItemDataContexte : public test::CTestAllocateurCompte {
 protected:
  // Sets up one item over the whole record: 24 bytes at offset 0, in the item, in its description
  // and in the CRecordQB alike. These sizes must change together. The key flags are set before the
  // holder and its browse state exist; the cache page test relies on U being a key.
  ItemDataContexte() {
    auto* pclDesc = new CTableDesc();
    m_pclU = new CItem(L"U", CItem::TYPE_UNICODE, 24);
    m_pclU->m_nOffset = 0;
    m_pclU->m_wTypeKL = 16;
    m_pclU->m_wCle = CItem::kCLE_DOUBLONS | CItem::kCLE_TRI_BINAIRE;
    pclDesc->pclAddItem(m_pclU);
    m_clSource.SetTableDesc(pclDesc);
    m_clSource.SetSourceType(1);
    m_clSource.SetCurrentRecord(new CRecordQB(24, 1, 0));
    m_pclDonnee = new CItemData(&m_clSource, m_pclU);
    m_pclDonnee->AddRef();
    // Makes the browse state that the tests then fetch with pclGetLastItem() and fill.
    m_pclDonnee->xInitLastItem(true);
    // Registers the target access as the copy of the source one before anything is copied. Copied
    // holders and states look their access up here. Without the entry they could not be bound to
    // m_clCible, as the last part of the position list test shows with a null access.
    m_clCopies.bAddElement(&m_clSource, &m_clCible);
  }
  // The holder's cached values go before the allocator's count.
  void TearDown() override {
    // Done here and not in a destructor, because the base TearDown checks the allocator's count
    // straight after. The two accesses are members and are still alive at this point, so the
    // holder goes before the access it points to.
    m_pclDonnee->dwRelease();
    m_pclDonnee = nullptr;
    CTestAllocateurCompte::TearDown();
  }

  CDataAccess m_clSource{L"CLIENT", nullptr, nullptr};
  CDataAccess m_clCible{L"CLIENT", nullptr, nullptr};
  CItem* m_pclU = nullptr;
  CItemData* m_pclDonnee = nullptr;
  CCopiesTest m_clCopies{215};
};

}  // namespace

// Gives the holder a cached value, browse bounds, a record number and flags, copies it through the
// interface, then checks which parts are shared (the item), mapped (the access) or duplicated (the
// value and the browse state).
TEST_F(ItemDataContexte, AHolderIsCopiedOnceWithItsBrowseStateAndValues) {
  CAny clAbc = ContexteTexte(L"abc");
  m_pclDonnee->xSetValue(&clAbc, 0, 0);
  m_pclDonnee->xFillCAny(0);
  CLastItem* pclEtat = m_pclDonnee->pclGetLastItem();
  ASSERT_NE(pclEtat, nullptr);
  pclEtat->xInitParsing("ab", 2, true);
  // The two bounds differ, so a copy that swapped start and end would be noticed.
  pclEtat->InitParsing({'a'}, true, {'z'}, true);
  pclEtat->SetRecNum(5);
  m_pclDonnee->SetKeyInUse(true);
  CAny clLu;
  CXError clErreur(nullptr);
  ASSERT_TRUE(m_pclDonnee->bGetValue(&clLu, -1, &clErreur));  // flag 0x04
  // Taken just before the copy, so that the later comparison isolates the single reference the
  // copied holder adds to the shared item.
  const u32 nReferencesItem = m_pclU->m_nRefInterne.n.load();

  IItemData* piSource = m_pclDonnee;
  IItemData* piDeja = nullptr;
  // Nothing is registered for the holder yet: a lookup alone must fail and must not create the
  // copy.
  EXPECT_FALSE(piSource->bGetInterfaceHashReference(&piDeja, &m_clCopies, 0));
  IItemData* piCopie = piSource->vxpiCopyContext(nullptr, &m_clCopies, nullptr, 0);
  ASSERT_NE(piCopie, nullptr);
  auto* pclCopie = static_cast<CItemData*>(piCopie);
  // The copy comes back without a reference for the caller. This AddRef is the only one counted,
  // even after the second copy request below, which is why the use count is expected to be 1 and
  // one dwRelease at the end is enough.
  pclCopie->AddRef();
  // Found again, never copied twice in one operation.
  EXPECT_EQ(piSource->vxpiCopyContext(nullptr, &m_clCopies, nullptr, 0), piCopie);
  ASSERT_TRUE(piSource->bGetInterfaceHashReference(&piDeja, &m_clCopies, 0));
  EXPECT_EQ(piDeja, piCopie);
  // A null source is a success whose copy is null. piDeja still holds the earlier copy at this
  // point, so the null read next was really written by this call.
  EXPECT_TRUE(CItemData::s_bGetInterfaceHashReference(nullptr, &piDeja, &m_clCopies, 0));
  EXPECT_EQ(piDeja, nullptr);

  // The flags are carried over except kFLAG_LU. The bGetValue call before the copy is there so
  // that the source has been read and the masking is put to the test.
  EXPECT_EQ(pclCopie->byGetFlags(), m_pclDonnee->byGetFlags() & ~CItemData::kFLAG_LU);
  EXPECT_EQ(pclCopie->pclGetItem(), m_pclU);  // shared
  EXPECT_EQ(m_pclU->m_nRefInterne.n.load(), nReferencesItem + 1);
  EXPECT_EQ(pclCopie->pclGetDataAccess(), &m_clCible);
  EXPECT_EQ(pclCopie->nGetUseCount(), 1);
  // The cached value is the copy's own.
  CAny* pclValeur = pclCopie->xpclGetCAny(0);
  EXPECT_NE(pclValeur, m_pclDonnee->xpclGetCAny(0));
  EXPECT_EQ(ContexteLit(*pclValeur), L"abc");
  // Cached values are registered in the bounce table too, under the address of the source's value,
  // like the holder itself.
  EXPECT_EQ(ContexteCopie(m_clCopies, m_pclDonnee->xpclGetCAny(0)), pclValeur);
  // The browse state: same kind and fields, bound to the copy.
  CLastItem* pclEtatCopie = pclCopie->pclGetLastItem();
  ASSERT_NE(pclEtatCopie, nullptr);
  EXPECT_NE(pclEtatCopie, pclEtat);
  EXPECT_EQ(pclEtatCopie->veGetType(), 7);
  EXPECT_EQ(pclEtatCopie->pclGetItemData(), pclCopie);
  EXPECT_EQ(pclEtatCopie->pclGetDataAccess(), &m_clCible);
  EXPECT_EQ(pclEtatCopie->llGetRecNum(), 5);
  EXPECT_EQ(pclEtatCopie->eGetMode(), CLastItem::kMODE_AUCUN);
  EXPECT_EQ(pclEtatCopie->tabGetStart(), std::vector<u8>{'a'});
  EXPECT_EQ(pclEtatCopie->tabGetEnd(), std::vector<u8>{'z'});
  EXPECT_EQ(pclEtatCopie->byGetTestFlags(), pclEtat->byGetTestFlags());
  EXPECT_EQ(pclEtatCopie->nGetKeySize(), pclEtat->nGetKeySize());
  // Patching registers a holder as its own copy, once.
  CCopiesTest clPatch(7);
  pclCopie->vxPatchCopyContext(&clPatch, nullptr, false);
  EXPECT_EQ(ContexteCopie(clPatch, pclCopie), pclCopie);
  EXPECT_EQ(ContexteCopie(clPatch, pclEtatCopie), pclEtatCopie);
  // The count after the first pass, which registered the holder and its browse state. The second
  // pass must find them and add nothing.
  const unsigned nAvant = clPatch.dwGetNumElement();
  pclCopie->vxPatchCopyContext(&clPatch, nullptr, false);
  EXPECT_EQ(clPatch.dwGetNumElement(), nAvant);
  pclCopie->dwRelease();
}

// Follows one cache page through its life: settings made before it exists, creation on request, a
// change of limit, invalidation, a copy, a new item description and its release.
TEST_F(ItemDataContexte, TheBrowseCachePageFollowsTheSettingsAndTheCopies) {
  // The setters return the former value: 0 here, as nothing was set, and 10 further down when 20
  // replaces it. The settings are kept by the holder until a page is created, which then takes 10,
  // 2 and 5.
  EXPECT_EQ(m_pclDonnee->dwSetCachePageSizeManagment(10), 0u);
  m_pclDonnee->dwSetCachePageMinManagment(2);
  m_pclDonnee->dwSetCachePageMaxManagment(5);
  CLastItem* pclEtat = m_pclDonnee->pclGetLastItem();
  // With false the call only reports an existing page, hence null. With true it creates the page
  // the first time and gives the same one afterwards.
  EXPECT_EQ(pclEtat->xpclGetCachePage(false), nullptr);
  CCachePage* pclPage = pclEtat->xpclGetCachePage(true);
  ASSERT_NE(pclPage, nullptr);
  EXPECT_EQ(pclEtat->xpclGetCachePage(true), pclPage);
  EXPECT_NE(pclPage->nGetId(), 0u);
  EXPECT_EQ(CCacheClient::pclGetPage(pclPage->nGetId()), pclPage);
  // The access is named CLIENT: pages are counted by table name whatever its case.
  EXPECT_EQ(CCacheClient::nGetPageCount(L"client"), 1u);
  EXPECT_EQ(pclPage->pclGetItem(), m_pclDonnee);
  EXPECT_EQ(pclPage->nGetPageSize(), 10u);
  EXPECT_EQ(pclPage->nGetMin(), 2u);
  EXPECT_EQ(pclPage->nGetMax(), 5u);
  EXPECT_NE(pclPage->byGetFlags() & CCachePage::kPAGE_PAR_CLE, 0);
  // A new limit empties the page and reloads the limits.
  pclPage->SetFlags(static_cast<u8>(pclPage->byGetFlags() | CCachePage::kPAGE_REMPLIE | CCachePage::kPAGE_DEBUT));
  EXPECT_EQ(m_pclDonnee->dwSetCachePageSizeManagment(20), 10u);
  EXPECT_EQ(pclPage->nGetPageSize(), 20u);
  EXPECT_EQ(pclPage->byGetFlags() & CCachePage::kPAGE_REMPLIE, 0);
  // Invalidating the browse state invalidates the page's position.
  auto* pclHors = new CLastItem(4);
  // The position is handed to the page and the test does not release it. It must stay alive until
  // the copy's own position has been compared with it.
  pclPage->SetOutOfPagePosition(pclHors);
  pclEtat->vUnvalidate();
  EXPECT_FALSE(pclHors->vbValid());
  // The copy for another context has a page of its own, filed under the
  // source's table, without slots, its position copied.
  CItemData* pclCopie = m_pclDonnee->vxpclCopyContext(nullptr, &m_clCopies, nullptr, 0);
  pclCopie->AddRef();
  CCachePage* pclPageCopie = pclCopie->pclGetLastItem()->pclGetCachePage();
  ASSERT_NE(pclPageCopie, nullptr);
  EXPECT_NE(pclPageCopie, pclPage);
  EXPECT_NE(pclPageCopie->nGetId(), pclPage->nGetId());
  EXPECT_EQ(pclPageCopie->pclGetItem(), pclCopie);
  EXPECT_EQ(pclPageCopie->nGetPageSize(), 20u);
  EXPECT_EQ(pclPageCopie->byGetFlags(), CCachePage::kPAGE_PAR_CLE | CCachePage::kPAGE_DEBUT);
  ASSERT_NE(pclPageCopie->pclGetOutOfPagePosition(), nullptr);
  EXPECT_NE(pclPageCopie->pclGetOutOfPagePosition(), pclHors);
  // The target access is named CLIENT as well, so the source's page and the copy's are counted
  // together.
  EXPECT_EQ(CCacheClient::nGetPageCount(L"CLIENT"), 2u);
  // Read before the release: the last reference to the copied holder takes its browse state and
  // page with it, and only the id can still be looked up afterwards.
  const u32 nIdCopie = pclPageCopie->nGetId();
  pclCopie->dwRelease();
  EXPECT_EQ(CCacheClient::pclGetPage(nIdCopie), nullptr);
  // A description change carries the page over to the new browse state.
  auto* pclNouveau = new CItem(L"U", CItem::TYPE_UNICODE, 24);
  // The new item gets no m_wCle, so it is not a key. That is what makes the page lose
  // kPAGE_PAR_CLE and report a changed structure, although the page object itself is kept.
  pclNouveau->m_wTypeKL = 16;
  pclNouveau->AddRef();
  m_pclDonnee->UpdateItemData(pclNouveau);
  EXPECT_EQ(m_pclDonnee->pclGetLastItem()->pclGetCachePage(), pclPage);
  EXPECT_TRUE(pclPage->bStructureChanged());  // no longer a key: the browse is not valid
  EXPECT_EQ(pclPage->byGetFlags() & CCachePage::kPAGE_PAR_CLE, 0);
  const u32 nId = pclPage->nGetId();
  m_pclDonnee->pclGetLastItem()->ReleaseCachePage();
  EXPECT_EQ(CCacheClient::pclGetPage(nId), nullptr);
  EXPECT_EQ(m_pclDonnee->pclGetLastItem()->pclGetCachePage(), nullptr);
  pclNouveau->dwRelease();
}

TEST_F(ItemDataContexte, ListsOfHoldersAndRecordsOfTheSqlEngine) {
  // One holder twice around a null: the copied list must keep the length and the gap, and give the
  // same copy in both places.
  std::vector<IItemData*> tabSource = {m_pclDonnee, nullptr, m_pclDonnee};
  std::vector<IItemData*> tabCible;
  CItemData::xCopyArrayIItemData(&tabCible, tabSource, nullptr, &m_clCopies, nullptr, 0, true);
  ASSERT_EQ(tabCible.size(), 3u);
  EXPECT_EQ(tabCible[1], nullptr);
  EXPECT_EQ(tabCible[0], tabCible[2]);
  auto* pclCopie = static_cast<CItemData*>(tabCible[0]);
  // Each filled slot of the target holds its own reference: one copy in two slots counts 2, hence
  // the two dwRelease calls at the end.
  EXPECT_EQ(pclCopie->nGetUseCount(), 2);
  // A record of the access, read and written through the holder.
  auto* pclRecord = new CRecordQB(24, 1, 0);
  pclRecord->dwAddRef();
  CAny clXy = ContexteTexte(L"xy");
  CXError clErreur(nullptr);
  IItemData* pi = m_pclDonnee;
  ASSERT_TRUE(pi->bSetValueRecord(pclRecord, &clXy, -1, 0, &clErreur));
  CAny clLu;
  ASSERT_TRUE(pi->bGetValueRecord(pclRecord, &clLu, 0, &clErreur));
  EXPECT_EQ(ContexteLit(clLu), L"xy");
  ASSERT_TRUE(pi->bGetValueRecord(m_clSource.vpclGetCurrentRecord(), &clLu, 0, &clErreur));
  // Empty text and not L"?": the read succeeded, and "xy" went into the other record alone.
  EXPECT_EQ(ContexteLit(clLu), L"");  // the current record untouched
  EXPECT_FALSE(pi->bGetValueRecord(nullptr, &clLu, 0, &clErreur));
  pclRecord->dwRelease();
  pclCopie->dwRelease();
  pclCopie->dwRelease();
}

// The SQL library's road: the utility object's arrays, the same copies.
TEST_F(ItemDataContexte, TheUtilityObjectCopiesTheSqlEnginesArraysOfHolders) {
  CTTableau<IItemData*> tabSource(1, 30);
  tabSource.xAjoute(m_pclDonnee);
  tabSource.xAjoute(nullptr);
  tabSource.xAjoute(m_pclDonnee);
  CTTableau<IItemData*> tabCible(1, 30);
  tabCible.xAjoute(nullptr);  // what the target held goes
  CQBUtil clUtil;
  clUtil.xCopyArrayIItemData(&tabCible, &tabSource, &m_clCopies, nullptr, 0, 1);
  // The target began with one entry. Appending would give 4 elements; 3 shows that the old content
  // was replaced.
  ASSERT_EQ(tabCible.nGetNbElement(), 3);
  EXPECT_EQ(tabCible[1], nullptr);
  EXPECT_EQ(tabCible[0], tabCible[2]);
  // The cast compares both sides as IItemData pointers, the form in which the array stores them.
  EXPECT_NE(tabCible[0], static_cast<IItemData*>(m_pclDonnee));
  auto* pclCopie = static_cast<CItemData*>(tabCible[0]);
  EXPECT_EQ(pclCopie->nGetUseCount(), 2);
  pclCopie->dwRelease();
  pclCopie->dwRelease();
}

// Builds a list with a filter, a record count, a saved record and browse states. It is copied once
// with the access and filter registered, and once with an empty table, to tell what is mapped from
// what is duplicated.
TEST(PositionContexte, AListCopiesItsEntriesOnceAndMapsWhatItHolds) {
  test::CFakeSQLFilter clFiltre(L"NOM");
  test::CFakeSQLFilter clFiltreCopie(L"NOM");
  CDataAccess clAcces(L"T", nullptr, nullptr);
  CDataAccess clAccesCopie(L"T", nullptr, nullptr);
  auto* pclCourant = new CRecordQB(8, 0, 0);
  clAcces.SetCurrentRecord(pclCourant);
  (*pclCourant)[0][0] = 'a';
  auto* pclCompte = new CQueryRecCount();
  // The number 12 is the first one added, so searching the copied count for it must give index 1:
  // the indices start at 1.
  pclCompte->Add(12);
  auto* pclListe = new CRecordedPositionList();
  pclListe->dwAddRef();
  pclListe->SetDataAccess(&clAcces);
  pclListe->SaveFilter(&clFiltre, 3, pclCompte);
  // Keeps the current record, with its 'a', in the list. The copy must hold a different record
  // object with the same byte.
  pclListe->SaveItemValues();
  pclListe->SetRecNumPosition(12);
  auto* pclEtat = new CLastItemKeyBTree(4);
  pclEtat->SetDataAccess(&clAcces);
  pclEtat->xSetValue(reinterpret_cast<const u8*>("KEYS"), 4);
  pclEtat->SetKeyRecNum(12);
  pclListe->xAdd(pclEtat);
  pclListe->xAdd(pclEtat);  // one state twice: copied once

  CCopiesTest clCopies(215);
  clCopies.bAddElement(&clAcces, &clAccesCopie);
  // The table is keyed by raw address and returns untyped pointers, so both filters are registered
  // as ISQLFilter, the type under which the list holds them. The address of the whole object could
  // differ from that of its interface part, and the lookup would then fail.
  clCopies.bAddElement(static_cast<ISQLFilter*>(&clFiltre), static_cast<ISQLFilter*>(&clFiltreCopie));
  CRecordedPosition* pclCopie = pclListe->vxpclCopyContext(nullptr, &clCopies, nullptr, 0);
  ASSERT_NE(pclCopie, nullptr);
  pclCopie->dwAddRef();
  EXPECT_EQ(pclCopie->veGetType(), 0);
  EXPECT_EQ(pclCopie->llGetRecNum(), 12);
  EXPECT_EQ(pclCopie->pclGetDataAccess(), &clAccesCopie);
  EXPECT_EQ(pclCopie->piGetFilter(), &clFiltreCopie);
  EXPECT_EQ(clFiltreCopie.m_nRef, 1);
  // The copied list counts as a user of a place in the filter copy, besides holding a reference to
  // it.
  EXPECT_EQ(clFiltreCopie.m_tabUtilisateurs[pclCopie->nGetFilterPosition()], 1);
  EXPECT_EQ(pclCopie->nGetBoundIndex(), 3u);
  ASSERT_NE(pclCopie->pclGetRecCount(), nullptr);
  EXPECT_NE(pclCopie->pclGetRecCount(), pclCompte);
  CQueryRecCount::stEntree stEntree;
  ASSERT_TRUE(pclCopie->pclGetRecCount()->bSearch(12, &stEntree));
  EXPECT_EQ(stEntree.nIndice, 1u);
  ASSERT_NE(pclCopie->pclGetSavedCurrent(), nullptr);
  EXPECT_NE(pclCopie->pclGetSavedCurrent(), pclListe->pclGetSavedCurrent());
  EXPECT_EQ((*static_cast<CRecordQB*>(pclCopie->pclGetSavedCurrent()))[0][0], 'a');
  ASSERT_EQ(pclCopie->nGetNumPosition(), 2u);
  // The state was added twice to the source. Both slots must lead to one copied state, or browsing
  // through one slot would no longer affect the other.
  EXPECT_EQ(pclCopie->pclGetPosition(0), pclCopie->pclGetPosition(1));
  auto* pclEtatCopie = dynamic_cast<CLastItemKeyBTree*>(pclCopie->pclGetPosition(0));
  ASSERT_NE(pclEtatCopie, nullptr);
  EXPECT_NE(pclEtatCopie, pclEtat);
  EXPECT_EQ(pclEtatCopie->nGetRecord(), 12);
  EXPECT_EQ(std::memcmp(pclEtatCopie->pGetFullKey(), "KEYS", 4), 0);
  EXPECT_EQ(pclEtatCopie->pclGetDataAccess(), &clAccesCopie);
  pclCopie->dwRelease();
  EXPECT_EQ(clFiltreCopie.m_nRef, 0);
  // Releasing the list gives its place back: the user count falls to 0 but the entry remains. It
  // is reached through begin() because the list that knew the place is gone.
  EXPECT_EQ(clFiltreCopie.m_tabUtilisateurs.begin()->second, 0);
  // A filter the operation did not copy stays behind with its place.
  CCopiesTest clSansFiltre(7);
  pclCopie = pclListe->vxpclCopyContext(nullptr, &clSansFiltre, nullptr, 0);
  pclCopie->dwAddRef();
  EXPECT_EQ(pclCopie->piGetFilter(), nullptr);
  EXPECT_EQ(pclCopie->nGetFilterPosition(), -1);
  EXPECT_EQ(pclCopie->pclGetDataAccess(), nullptr);
  pclCopie->dwRelease();
  pclListe->dwRelease();
  EXPECT_EQ(clFiltre.m_nRef, 0);
}

// Takes a state that holds server ids instead of objects, checks what it reports for duplication,
// then makes its copy from a table of old and new ids.
TEST(PositionContexte, AfterTheServersCopyIdsAreThoseOfTheDuplicates) {
  // There is no object at this address: it serves as a key only, and code that dereferenced it on
  // these paths would fault.
  auto* pclClient = reinterpret_cast<CQBClient*>(static_cast<std::uintptr_t>(0x1000));
  // A B-tree state as read from a server (raw ids): its form with the ids
  // of the data access 10, filter 11 at place 2, record count 12, filter
  // items 13 and 14, and the remote item value 20.
  CLastItemKeyBTree clEcrit(4);
  clEcrit.xSetValue(reinterpret_cast<const u8*>("KEYS"), 4);
  clEcrit.SetRecNumPosition(7);
  CVJBuffer clForme(0, 100);
  ASSERT_TRUE(clEcrit.bSerializeCS(&clForme, nullptr, 0));
  std::vector<u8> tab(clForme.pGetBuffer(), clForme.pGetBuffer() + clForme.dwGetSize());
  // Writes through memcpy because offsets such as 2 and 6 are not aligned for a 4-byte integer.
  auto Pose = [&](std::size_t nOffset, u32 n) { std::memcpy(tab.data() + nOffset, &n, 4); };
  // The offsets follow the layout written by bSerializeCS, for example three adjacent 4-byte ids
  // at 2, 6 and 10. A change to that layout must be matched here, or the ids land in other fields.
  Pose(2, 10);
  Pose(6, 11);
  Pose(10, 12);
  Pose(26, 2);
  Pose(38, 13);
  Pose(42, 14);
  Pose(54, 20);
  CVJBuffer clLecture(0, 100);
  clLecture.Set(tab.data(), static_cast<unsigned long>(tab.size()));
  clLecture.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  // Raw mode keeps the ids as numbers and does not turn them into objects, so no context is needed
  // and bIdsServeur() holds.
  CRecordedPosition* pclEtat = xpclReadRecordedPositionCS(&clLecture, nullptr, CRecordedPosition::kLIT_IDS_BRUTS);
  ASSERT_NE(pclEtat, nullptr);
  pclEtat->dwAddRef();
  ASSERT_TRUE(pclEtat->bIdsServeur());
  // What the servers must duplicate: ids of 0 are not reported.
  CInfoCopieTest clInfo;
  pclEtat->vGetInfoForServer(pclClient, &clInfo);
  // The last figure is the kind of request, except in the F entry, where it is the filter's place.
  // The comparison covers the order too: the remote item value comes after what the state reports
  // for its filter.
  const std::vector<CInfoCopieTest::Entree> tabAttendu = {{'R', 10, 0}, {'R', 12, 2}, {'N', 13, 3}, {'N', 14, 3},
                                                          {'R', 11, 1}, {'F', 11, 2}, {'N', 20, 3}};
  EXPECT_EQ(clInfo.m_tab, tabAttendu);
  // Reported twice (two copies of the state) to the copy's own record:
  // counted references, the items duplicated without any, the place twice.
  CCopyContextInfo clReel;
  pclEtat->vGetInfoForServer(pclClient, &clReel);
  pclEtat->vGetInfoForServer(pclClient, &clReel);
  // Each row gives an id with its kind, then the reference count expected: access 10 of kind 0 was
  // reported twice with a reference, so 2. Items 13, 14 and 20 were reported without one: they are
  // known, with a count of 0.
  const std::pair<u32, u32> tabRequetes[][2] = {{{10, 0}, {2, 0}}, {{12, 2}, {2, 0}}, {{11, 1}, {2, 0}},
                                                {{13, 3}, {0, 0}}, {{14, 3}, {0, 0}}, {{20, 3}, {0, 0}}};
  for (const auto& aCas : tabRequetes) {
    // Starts at a value no row expects, so an output left unwritten is not mistaken for 0 or 2.
    u32 n = 99;
    ASSERT_TRUE(clReel.bGetRequest(pclClient, aCas[0].first, aCas[0].second, &n)) << aCas[0].first;
    EXPECT_EQ(n, aCas[1].first) << aCas[0].first;
  }
  EXPECT_EQ(clReel.nGetFilterPosCount(pclClient, 11, 2), 2u);
  std::vector<CQBClient*> tabServeurs;
  clReel.ListServer(&tabServeurs);
  // The server is listed once, however many requests were reported for it.
  EXPECT_EQ(tabServeurs, std::vector<CQBClient*>{pclClient});
  // The answer: the access and filter (the latter under kind 4), one item
  // and the remote item value; the record count and the other item have no
  // duplicate.
  CHashInfoCpyCtx clTable;
  clTable.Add(pclClient, 10, CHashInfoCpyCtx::kGENRE_ACCES, 100);
  clTable.Add(pclClient, 11, CHashInfoCpyCtx::kGENRE_TOUT, 111);
  clTable.Add(pclClient, 13, CHashInfoCpyCtx::kGENRE_ITEM_DATA, 113);
  clTable.Add(pclClient, 20, CHashInfoCpyCtx::kGENRE_ITEM_DATA, 120);
  // Id 12 is entered for another client only. The copy must still get 0 for its record count,
  // which shows that duplicates are looked up by client as well as by id.
  clTable.Add(reinterpret_cast<CQBClient*>(static_cast<std::uintptr_t>(0x2000)), 12, CHashInfoCpyCtx::kGENRE_COMPTE, 999);
  CRecordedPosition* pclCopie = pclEtat->vxpclGetCopyServer(pclClient, &clTable);
  ASSERT_NE(pclCopie, nullptr);
  pclCopie->dwAddRef();
  EXPECT_TRUE(pclCopie->bIdsServeur());
  // In order: access 10 becomes 100, filter 11 becomes 111, the record count has no duplicate,
  // item 13 becomes 113, and item 14 has none. A missing duplicate gives 0 and not the old id,
  // which would designate the source's object.
  const u32 anAttendu[5] = {100, 111, 0, 113, 0};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(pclCopie->nGetServerId(i), anAttendu[i]) << i;
  EXPECT_EQ(pclCopie->nGetFilterPosition(), 2);
  EXPECT_EQ(pclCopie->llGetRecNum(), 7);
  auto* pclB = dynamic_cast<CLastItemKeyBTree*>(pclCopie);
  ASSERT_NE(pclB, nullptr);
  EXPECT_EQ(pclB->nGetRemoteItemId(), 120u);
  EXPECT_EQ(std::memcmp(pclB->pGetFullKey(), "KEYS", 4), 0);
  // Nothing is released through server ids.
  pclCopie->dwRelease();
  pclEtat->dwRelease();
}

TEST(PositionContexte, LightStatesCopyTheirPlaceAndOwnTheirKey) {
  auto* pcl = new CLastItemKeyBTreeLight(6);
  pcl->dwAddRef();
  pcl->m_llNumEnr = 9;
  pcl->m_oNoeud = 512;
  pcl->m_nCompteur = 3;
  pcl->m_llEnrCle = 9;
  // Six bytes without terminator, exactly the key size given to the constructor.
  std::memcpy(pcl->m_tabCle.data(), "abcdef", 6);
  CCopiesTest clCopies(7);
  CLastItemLight* pclCopie = pcl->vxpclCopyContext(nullptr, &clCopies, nullptr, 0);
  pclCopie->dwAddRef();
  auto* pclB = dynamic_cast<CLastItemKeyBTreeLight*>(pclCopie);
  ASSERT_NE(pclB, nullptr);
  EXPECT_EQ(pclB->nGetValueSize(), 6u);
  EXPECT_EQ(pclB->m_llNumEnr, 9);
  EXPECT_EQ(pclB->m_oNoeud, 512);
  EXPECT_EQ(pclB->m_nCompteur, 3u);
  EXPECT_EQ(pclB->m_llEnrCle, 9);
  // Each state has its own key buffer, so releasing or changing one leaves the other's key intact.
  EXPECT_NE(pclB->m_tabCle.data(), pcl->m_tabCle.data());
  EXPECT_EQ(std::memcmp(pclB->m_tabCle.data(), "abcdef", 6), 0);
  EXPECT_EQ(ContexteCopie(clCopies, pcl), pclCopie);
  auto* pclM = new CLastItemKeyMemoryLight(4);
  pclM->dwAddRef();
  pclM->m_oPosition = 77;
  CLastItemLight* pclMCopie = pclM->vxpclCopyContext(nullptr, &clCopies, nullptr, 0);
  pclMCopie->dwAddRef();
  // The copy is made through the base class pointer; its kind shows that the derived type is kept
  // and not reduced to the base.
  EXPECT_EQ(pclMCopie->veGetKind(), 5);
  EXPECT_EQ(dynamic_cast<CLastItemKeyMemoryLight*>(pclMCopie)->m_oPosition, 77);
  // The casts give the list a single element type. Each of the four states received one dwAddRef
  // and gets one release; pclB is only another view of pclCopie and must not be released again.
  for (CLastItemLight* p : {static_cast<CLastItemLight*>(pcl), pclCopie, static_cast<CLastItemLight*>(pclM), pclMCopie}) {
    p->dwRelease();
  }
}

}  // namespace vj
