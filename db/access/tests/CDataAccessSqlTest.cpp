// A data access as the SQL library sees it: the order of the slots it
// shares with the library, the browses and searches that reach the kind
// of access, the entries that never raise, and the answers of the base.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/module/ErreursQB.h"
#include "include/IDataAccess.h"
#include "tests/support/FakeSQLFilter.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

// The slot of a virtual operation in its class's table (the Itanium form
// of a pointer to a virtual member: one plus the slot's offset in bytes).
template <class F>
std::intptr_t DataAccessSqlSlot(F f) {
  // A pointer to a virtual member is two words here, the slot word and an adjustment of the
  // object's address. The copy below takes the first word alone, so a platform with another layout
  // must fail to compile instead of yielding wrong slots.
  static_assert(sizeof(F) == 2 * sizeof(std::intptr_t));
  std::intptr_t n = 0;
  std::memcpy(&n, &f, sizeof(n));
  // With 8-byte pointers, slot 2 is held as 2 * 8 + 1 = 17: 17 % 8 gives 1 and (17 - 1) / 8 gives
  // back 2. This is an EXPECT because gtest's ASSERT forms return without a value, which a
  // function with a result does not allow; a bad pointer is reported and the division still runs.
  EXPECT_EQ(n % static_cast<std::intptr_t>(sizeof(void*)), 1) << "not a virtual operation";
  return (n - 1) / static_cast<std::intptr_t>(sizeof(void*));
}

// The order of the list is the expectation itself. A virtual operation added, removed or moved in
// one of these interfaces shifts the slots after it, and callers built on the earlier table would
// then reach the wrong operation.
TEST(DataAccessSql, TheSlotsSharedWithTheSqlLibraryFollowOneAnotherInOrder) {
  using S = IDataAccessSqlOp;
  using A = IDataAccess;
  const std::intptr_t tab[] = {
      DataAccessSqlSlot(&CVJUnknown::dwRelease),
      DataAccessSqlSlot(&S::piGetItemData),
      DataAccessSqlSlot(&S::vpiQuery_GetItemData),
      DataAccessSqlSlot(&S::piGetOpFullText),
      DataAccessSqlSlot(&S::vxpiCopyContext),
      DataAccessSqlSlot(&S::bGetInterfaceHashReference),
      DataAccessSqlSlot(&S::vxSetFilter),
      DataAccessSqlSlot(&S::piGetTableDesc),
      DataAccessSqlSlot(&S::piGetDefaultParsingItem),
      DataAccessSqlSlot(&S::xAddResetFilterEntry_OldQueryOptimizer),
      DataAccessSqlSlot(&S::piGetLink),
      DataAccessSqlSlot(&S::xSetQueryParseKey),
      DataAccessSqlSlot(&S::xHConstruitValCle),
      DataAccessSqlSlot(&S::pszGetQueryParseKey),
      DataAccessSqlSlot(&S::pszGetName),
      DataAccessSqlSlot(&S::pszGetAliasNameInQuery),
      DataAccessSqlSlot(&S::xllStatNbRecordRange),
      DataAccessSqlSlot(&S::xllHNbEnr),
      DataAccessSqlSlot(&S::xllStatNbRecord),
      DataAccessSqlSlot(&S::xllStatNbDDuplicates),
      DataAccessSqlSlot(&S::xSetAliasNameInQuery),
      DataAccessSqlSlot(&S::xHOuvre),
      DataAccessSqlSlot(&S::pszGetALIASNAMEINQUERY),
      DataAccessSqlSlot(&S::xHModifie),
      DataAccessSqlSlot(&S::xHAjoute),
      DataAccessSqlSlot(&A::SetQueryMode),
      DataAccessSqlSlot(&A::SetDistinctRecord),
      DataAccessSqlSlot(&A::SetPartOption),
      DataAccessSqlSlot(&A::SetPartNumber),
      DataAccessSqlSlot(&A::SetPartPercent),
      DataAccessSqlSlot(&A::SetHaving),
      DataAccessSqlSlot(&A::SetBreakable),
      DataAccessSqlSlot(&A::vxExecuteSQLCommand),
      DataAccessSqlSlot(&A::eGetAccessType),
      DataAccessSqlSlot(&A::xHCreeVue),
      DataAccessSqlSlot(&A::vxSetSQLCode),
      DataAccessSqlSlot(&A::xParseFirst),
      DataAccessSqlSlot(&A::xParseLast),
      DataAccessSqlSlot(&A::xParseNext),
      DataAccessSqlSlot(&A::xParsePrevious),
      DataAccessSqlSlot(&A::xSearch),
      DataAccessSqlSlot(&A::xHAnnuleRecherche),
      DataAccessSqlSlot(&A::bGetHEnDehors),
      DataAccessSqlSlot(&A::bGetHTrouve),
      DataAccessSqlSlot(&A::xHExecuteVue),
      DataAccessSqlSlot(&A::piGetFilter),
      DataAccessSqlSlot(&A::vbSnapShot),
      DataAccessSqlSlot(&A::bStatAvailable),
      DataAccessSqlSlot(&A::vxdwGetCharset),
      DataAccessSqlSlot(&A::StopFilling),
      DataAccessSqlSlot(&A::vbQuery),
      DataAccessSqlSlot(&A::bFirstComponentInComposedKey),
      DataAccessSqlSlot(&A::xSetFilterLeft_OldQueryOptimizer),
      DataAccessSqlSlot(&A::xSetFilterJointureSelectionSeule_OldQueryOptimizer),
      DataAccessSqlSlot(&A::xSetFilterJointureUniquement_OldQueryOptimizer),
      DataAccessSqlSlot(&A::SetPartOffset),
      DataAccessSqlSlot(&A::piGetItemDataIndice),
      DataAccessSqlSlot(&A::piGetCopyRecord),
      DataAccessSqlSlot(&A::bHLitxxx),
      DataAccessSqlSlot(&A::bHLit),
      DataAccessSqlSlot(&A::piGetCopyDefaultRecord),
      DataAccessSqlSlot(&A::bHAjoute),
      DataAccessSqlSlot(&A::bHModifie),
      DataAccessSqlSlot(&A::bHSupprime),
      DataAccessSqlSlot(&A::bHOuvre),
      DataAccessSqlSlot(&A::pszHFiltre),
      DataAccessSqlSlot(&A::SetFiltreJoin),
      DataAccessSqlSlot(&A::xAddResetFilterEntry),
      DataAccessSqlSlot(&A::vExplain),
      DataAccessSqlSlot(&A::vxHBuildKeyValueByIndice),
      DataAccessSqlSlot(&A::vxllStatNbRecordRangeByIndice),
      DataAccessSqlSlot(&A::bHOuvreInterne),
      DataAccessSqlSlot(&A::viGetQueryAccess),
      DataAccessSqlSlot(&A::vRemplitTabItemDataRestant),
      DataAccessSqlSlot(&A::vxResetFilter),
      DataAccessSqlSlot(&A::vInitTelemetry),
  };
  EXPECT_EQ(tab[0], 2);  // after the two destructor forms
  // Each slot is compared with the one before it and not with a fixed number, so one inserted
  // operation fails at the place of insertion and not for the rest of the list. With the first at
  // 2, entry i stands at slot i + 2.
  for (size_t i = 1; i < std::size(tab); ++i) EXPECT_EQ(tab[i], tab[i - 1] + 1) << "slot " << i;
}

TEST(DataAccessSql, EveryFaceReachesTheSameAccess) {
  CContext clContexte(4);
  auto* pcl = new CDataAccess(L"T", nullptr, &clContexte);
  pcl->AddTMRef();
  IDataAccess* pi = pcl;
  // Equal addresses mean that a holder of the IDataAccess pointer finds its table of operations at
  // the very start of the object, with no adjustment.
  EXPECT_EQ(static_cast<void*>(pi), static_cast<void*>(pcl));  // the primary face
  // This face may lie at another address inside the object, so it is checked by the name it
  // answers and not by its address.
  IDataAccessForTable* piTable = pcl;
  EXPECT_STREQ(piTable->vpszGetName(), pi->pszGetName());
  pi->dwAddRef();
  // One dwAddRef and one dwRelease come back to 0 although AddTMRef was called before: the
  // holder's reference is not part of the count returned here.
  EXPECT_EQ(pi->dwRelease(), 0u);  // the holder's end closes it through the table manager (a leak else)
}

// An access whose reads, browses, searches and filters answer as asked.
class CAccesSql : public CDataAccess {
 public:
  CAccesSql() : CDataAccess(L"Clients", nullptr, nullptr) {}
  // The failure that __Echoue raises: none, a CXError as the engine raises it, or an exception of
  // another type. The entries that catch must treat the last two differently.
  enum eECHEC { AUCUN, MOTEUR, AUTRE };
  struct STAppel {
    std::wstring sItem;
    int eDirection;
    i64 nNumero;
    u64 nOptions;
  };
  void xHLitxxx(const wchar_t* pszItem, int eDirection, i64 nNumero, u64 nOptions) override {
    // The call is recorded before the failure, so a test can read what arrived even when the
    // browse raises. A null item is written "(none)", which keeps it apart from an empty name.
    m_tabAppels.push_back({pszItem != nullptr ? pszItem : L"(none)", eDirection, nNumero, nOptions});
    __Echoue();
  }
  void xHRecherche(void* piMachine, const wchar_t* pszItem, const CAny* pclValeur, u64 nOptions) override {
    m_bMachine = piMachine != nullptr;
    m_pclCherche = pclValeur;
    // A search is recorded in the same list with direction -1, a value that the four browses (0 to
    // 3) do not use, and with number 0 because it receives none.
    m_tabAppels.push_back({pszItem != nullptr ? pszItem : L"(none)", -1, 0, nOptions});
  }
  // No record is read: the flag alone is set, and vxbHLit draws its answer from it.
  void xHLit(i64 /*n*/, u64 /*nOptions*/, int /*eLock*/, bool /*b*/) override { SetHEnDehors(m_bDehors); }
  std::wstring xpzHFiltre(const wchar_t* pszCondition, int /*nOptions*/) override {
    __Echoue();
    return std::wstring(L"[") + pszCondition + L"]";
  }
  i64 vxllStatNbRecordRange(CItemData* pcl, const CAny* /*pclMin*/, const CAny* /*pclMax*/, bool bMinInclus,
                            bool /*bMaxInclus*/, bool /*b1*/, bool /*b2*/) override {
    m_pclCompte = pcl;
    // The two results differ only by the lower bound's inclusion, which shows that this flag
    // arrives unchanged through the calling entry.
    return bMinInclus ? 7 : 6;
  }
  std::vector<STAppel> m_tabAppels;
  eECHEC m_eEchec = AUCUN;
  // Starts true so that the false expected after a search can only come from the call having
  // passed a null machine.
  bool m_bMachine = true;
  bool m_bDehors = false;
  const CAny* m_pclCherche = nullptr;
  CItemData* m_pclCompte = nullptr;

 private:
  void __Echoue() const {
    if (m_eEchec == MOTEUR) xThrowError(27, 99, 71027u, L"A", L"T");
    // An int is no CXError, so a handler for CXError alone would let it through.
    if (m_eEchec == AUTRE) throw 5;
  }
};

TEST(DataAccessSql, BrowsesAndSearchesReachTheKindOfAccess) {
  CAccesSql cl;
  auto* pclDesc = new CTableDesc();
  pclDesc->pclAddItem(new CItem(L"Nom", CItem::TYPE_UNICODE, 16));
  cl.SetTableDesc(pclDesc);
  // The item values are made from the description's items; the look-up of "NOM" below needs them
  // in place first.
  cl.xAddItemDatasToDataAccess(pclDesc);
  IDataAccess* pi = &cl;
  IItemData* piNom = pi->piGetItemData(L"NOM");
  ASSERT_NE(piNom, nullptr);
  pi->xParseFirst(piNom, 0x10);
  pi->xParseLast(nullptr, 0);
  pi->xParseNext(piNom, 12, 0);
  pi->xParsePrevious(piNom, 13, 0x20);
  const struct {
    const wchar_t* pszItem;
    int eDirection;
    i64 nNumero;
    u64 nOptions;
  } cas[] = {{L"Nom", 0, 1, 0x2011}, {L"(none)", 1, 1, 0x2001}, {L"Nom", 2, 12, 0x2001}, {L"Nom", 3, 13, 0x2021}};
  ASSERT_EQ(cl.m_tabAppels.size(), std::size(cas));
  for (size_t i = 0; i < std::size(cas); ++i) {
    EXPECT_EQ(cl.m_tabAppels[i].sItem, cas[i].pszItem) << i;
    EXPECT_EQ(cl.m_tabAppels[i].eDirection, cas[i].eDirection) << i;
    EXPECT_EQ(cl.m_tabAppels[i].nNumero, cas[i].nNumero) << i;
    EXPECT_EQ(cl.m_tabAppels[i].nOptions, cas[i].nOptions) << i;
  }
  CAny clValeur;
  // A search adds 0x1 alone, without the 0x2000 of the browses: 0x10 becomes 0x11. The value must
  // arrive as the same object, hence the comparison of addresses below.
  pi->xSearch(piNom, &clValeur, 0x10);
  EXPECT_FALSE(cl.m_bMachine);
  EXPECT_EQ(cl.m_pclCherche, &clValeur);
  EXPECT_EQ(cl.m_tabAppels.back().nOptions, 0x11u);
  // Reading by number: whether the access stands on a record afterwards.
  EXPECT_TRUE(cl.vxbHLit(3, 0, 1, false));
  cl.m_bDehors = true;
  EXPECT_FALSE(cl.vxbHLit(3, 0, 1, false));
  // Counts of a key between two values go to the item value's count.
  EXPECT_EQ(pi->xllStatNbRecordRange(L"nom", &clValeur, &clValeur, true, true, false, false), 7);
  // The key was given as "nom" and the item is "Nom": the name is resolved whatever its case
  // before the count is asked for.
  EXPECT_EQ(cl.m_pclCompte, cl.pclGetNItemData(0));
  EXPECT_EQ(pi->vxllStatNbRecordRangeByIndice(0, &clValeur, &clValeur, false, true, false, false), 6);
  CXError clErreur(&gstMyModuleInfo7);
  try {
    // Index 1 is just past the only item value, so the entry must raise and the overridden count
    // is not what answers.
    pi->vxllStatNbRecordRangeByIndice(1, &clValeur, &clValeur, false, true, false, false);
    ADD_FAILURE();
  } catch (const CXError& e) {
    EXPECT_EQ(e.nGetUserErrorCode(), 71037u);
  }
  // The search on an item is forgotten; it becomes the last one named.
  pi->xHAnnuleRecherche(L"NOM");
  EXPECT_EQ(cl.pclGetLastItemData(), cl.pclGetNItemData(0));
}

TEST(DataAccessSql, TheBrowseAndFilterEntriesNeverRaise) {
  CAccesSql cl;
  IDataAccess* pi = &cl;
  CXError clErreur(&gstMyModuleInfo7);
  // The same hook as the raising browses, but the options and the number come from the caller, and
  // success is told by the result.
  EXPECT_TRUE(pi->bHLitxxx(L"Nom", 2, 5, 0x1, &clErreur));
  EXPECT_EQ(cl.m_tabAppels.back().nNumero, 5);
  // The hook returns a std::wstring by value while this entry returns a pointer, so the text has
  // to be kept somewhere that outlives the call.
  EXPECT_STREQ(pi->pszHFiltre(L"Nom>1", 0, &clErreur), L"[Nom>1]");
  cl.m_eEchec = CAccesSql::MOTEUR;
  EXPECT_FALSE(pi->bHLitxxx(L"Nom", 0, 1, 0, &clErreur));
  // The CXError raised inside is carried into the caller's object; its code is compared in the
  // translated form, not as the raw 71027.
  EXPECT_EQ(clErreur.nGetUserErrorCode(), __nGetUserErrorCodeFromInternalUserErrorCode(71027u, 0));
  const struct {
    CAccesSql::eECHEC eEchec;
    bool bFiltre;
    const wchar_t* pszPlace;
  } cas[] = {{CAccesSql::AUTRE, false, L"=27.53"}, {CAccesSql::AUTRE, true, L"=27.60"}};
  for (const auto& c : cas) {
    cl.m_eEchec = c.eEchec;
    // A new error object for each case, so that no code or message of the case before can satisfy
    // the checks.
    CXError cl2(&gstMyModuleInfo7);
    if (c.bFiltre) {
      EXPECT_EQ(pi->pszHFiltre(L"x", 0, &cl2), nullptr);
    } else {
      EXPECT_FALSE(pi->bHLitxxx(L"Nom", 0, 1, 0, &cl2));
    }
    EXPECT_EQ(cl2.nGetUserErrorCode(), 72326u);
    const std::wstring s = cl2.pszGetDebugMessage();
    EXPECT_NE(s.find(L"##InternalError##"), std::wstring::npos) << s;
    EXPECT_NE(s.find(c.pszPlace), std::wstring::npos) << s;
  }
  // The failure is still AUTRE from the loop's last turn, so an exception is really raised here.
  EXPECT_FALSE(pi->bHLitxxx(L"Nom", 0, 1, 0, nullptr));  // swallowed without an error object
}

TEST(DataAccessSql, WhatTheBaseAnswers) {
  CDataAccess cl(L"cl\u00e9", nullptr, nullptr);
  auto* pclDesc = new CTableDesc();
  pclDesc->pclAddItem(new CItem(L"Nom", CItem::TYPE_UNICODE, 16));
  cl.SetTableDesc(pclDesc);
  cl.xAddItemDatasToDataAccess(pclDesc);
  IDataAccess* pi = &cl;
  // The browse key: the default browse item until one is set (the only
  // item here: no key, no memo).
  EXPECT_STREQ(pi->pszGetQueryParseKey(), L"Nom");
  // The order is kept apart from the name: the key reads the same before and after, and only
  // eGetBrowseOrder shows the change, as 1011.
  pi->xSetQueryParseKey(L"Nom", IDataAccessE::ORDRE_DESCENDANT);
  EXPECT_STREQ(pi->pszGetQueryParseKey(), L"Nom");
  EXPECT_EQ(cl.eGetBrowseOrder(), 1011);
  pi->xSetQueryParseKey(nullptr, IDataAccessE::ORDRE_ASCENDANT);
  EXPECT_STREQ(pi->pszGetQueryParseKey(), L"Nom");
  // The item of a table of the query: the alias whatever its case and accents.
  EXPECT_EQ(pi->vpiQuery_GetItemData(L"CLE", L"nom", 1), pi->piGetItemDataIndice(0));
  EXPECT_EQ(pi->vpiQuery_GetItemData(L"Cl\u00e9", L"nom", 1), pi->piGetItemDataIndice(0));
  EXPECT_EQ(pi->vpiQuery_GetItemData(nullptr, L"nom", 1), pi->piGetItemDataIndice(0));
  EXPECT_EQ(pi->vpiQuery_GetItemData(L"AUTRE", L"nom", 1), nullptr);
  // An index past the end answers null here, whereas the count by index raises 71037 for it.
  EXPECT_EQ(pi->piGetItemDataIndice(1), nullptr);
  // Starts at a value other than 0, so the 0 below proves that the entry writes the side even when
  // there is no link.
  int nCote = 5;
  EXPECT_EQ(pi->piGetLink(&nCote, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(nCote, 0);
  EXPECT_EQ(pi->viGetQueryAccess(), nullptr);
  EXPECT_EQ(pi->piGetOpFullText(nullptr, L"FT", L"x", false), nullptr);
  EXPECT_FALSE(pi->bStatAvailable(L"Nom"));
  EXPECT_EQ(pi->piGetDefaultParsingItem(), pi->piGetItemDataIndice(0));
  // Starts non-null to show that a refused look-up clears the caller's pointer and does not leave
  // the old one.
  IDataAccess* piCopie = pi;
  EXPECT_FALSE(pi->bGetInterfaceHashReference(&piCopie, nullptr, 0));
  EXPECT_EQ(piCopie, nullptr);
  // What the kinds carry: 72326 from the base.
  const auto Erreur = [](auto&& f) {
    // Gives the user error code of the CXError raised, or 0 when nothing is raised, so a call that
    // wrongly succeeds fails the comparison. Other exception types pass through and fail the test.
    try {
      f();
    } catch (const CXError& e) {
      return e.nGetUserErrorCode();
    }
    return 0u;
  };
  EXPECT_EQ(Erreur([&] { pi->xllHNbEnr(0, 0); }), 72326u);
  EXPECT_EQ(Erreur([&] { pi->xllStatNbRecord(L"Nom"); }), 72326u);
  EXPECT_EQ(Erreur([&] { pi->xHExecuteVue(L"V"); }), 72119u);
  EXPECT_EQ(Erreur([&] { pi->xParseFirst(nullptr, 0); }), 72326u);
  // An unknown key name raises 71036, distinct from the 71037 of an index out of range.
  EXPECT_EQ(Erreur([&] { pi->xllStatNbRecordRange(L"X", nullptr, nullptr, 0, 0, 0, 0); }), 71036u);
  // The callback of the enumeration sees this access once.
  int nAppels = 0;
  // The callback's own result becomes the answer, and both user pointers reach it untouched: the
  // first carries the counter, the second must still be null.
  EXPECT_TRUE(cl.vEnumarateDataAccess(
      [](CDataAccess* pcl, void* p1, void* p2) {
        ++*static_cast<int*>(p1);
        return pcl != nullptr && p2 == nullptr;
      },
      &nAppels, nullptr));
  EXPECT_EQ(nAppels, 1);
  // A missing callback is answered with false and is not called.
  EXPECT_FALSE(cl.vEnumarateDataAccess(nullptr, nullptr, nullptr));
}

// The record entries that write are the access's own writes (their tests
// are with the writing); without a description there is no default record
// to copy, and that is no failure.
TEST(DataAccessSql, TheDefaultRecordCopyIsNoneWithoutADescription) {
  CDataAccess cl(L"T", nullptr, nullptr);
  IDataAccess* pi = &cl;
  CXError clErreur(&gstMyModuleInfo7);
  EXPECT_EQ(pi->piGetCopyDefaultRecord(0, &clErreur), nullptr);
  // A null result could also mean a failure; the code left at 0 is what tells the two apart.
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 0u);
}

TEST(DataAccessSql, TheJoinFiltersOfTheOldOptimiserHoldOneReferenceUntilTermination) {
  test::CFakeSQLFilter clGauche(L"A");
  test::CFakeSQLFilter clSelection(L"B");
  test::CFakeSQLFilter clJointure(L"C");
  // Declared after the three filters, so it is destroyed before them and the references it holds
  // cannot outlast their targets.
  CDataAccess cl(L"T", nullptr, nullptr);
  IDataAccess* pi = &cl;
  pi->xSetFilterLeft_OldQueryOptimizer(&clGauche);
  pi->xSetFilterJointureSelectionSeule_OldQueryOptimizer(&clSelection);
  pi->xSetFilterJointureUniquement_OldQueryOptimizer(&clJointure);
  // Setting the filter already held must leave the count at 1: a second reference would still be
  // there after the single release at termination, and a release before the new reference could
  // end the filter.
  pi->xSetFilterJointureUniquement_OldQueryOptimizer(&clJointure);
  EXPECT_EQ(clGauche.m_nRef, 1);
  EXPECT_EQ(clJointure.m_nRef, 1);
  EXPECT_EQ(cl.piGetFilterJointureSelectionSeule_OldQueryOptimizer(), &clSelection);
  // A reset or the rest of the filter's item values need a filter of the
  // SQL library; without one, nothing.
  pi->vxResetFilter(true);
  pi->vRemplitTabItemDataRestant();
  // Terminated by hand so that the counts can be read while the access still exists; each of the
  // three filters must have given back its one reference.
  cl._vTerminate();
  EXPECT_EQ(clGauche.m_nRef, 0);
  EXPECT_EQ(clSelection.m_nRef, 0);
  EXPECT_EQ(clJointure.m_nRef, 0);
}

}  // namespace

}  // namespace vj
