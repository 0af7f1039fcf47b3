// The context's view functions over a real data file: a view made by name
// with its options and creation parameter, run again, erased, sorted and
// destroyed; the checks of names, options and merge operations; the
// numbered forms; and the process-wide counter of server views taken by
// many threads at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CLastItem.h"
#include "db/items/CRecord.h"
#include "db/query/CSnapShot.h"
#include "db/table/CTableMemory.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableAccess.h"
#include "tests/support/FakeSQLFilter.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/PlusieursThreads.h"
#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/files/IXStream.h"
#include "util/strings/CXYString.h"

namespace vj::test {

namespace {

// Every view of these tests fills on the calling thread.
constexpr int kVUES_SANS_THREAD = 0x1000;

}  // namespace

// Fixture with three Client records, added in the order Gamma, Alpha, Beta under the identifiers
// 1, 2, 3. Record order and name order differ on purpose: a test that reads Alpha, Beta, Gamma
// proves a sort, one that reads them as stored would give Gamma first.
class ContexteVues : public ContexteQB {
 protected:
  void SetUp() override {
    ContexteQB::SetUp();
    CDataAccess* pcl = ctx().xpclGetUserDataAccess(L"Client");
    pcl->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, 0, nullptr);
    const char* apszNom[] = {"Gamma", "Alpha", "Beta"};
    // Each turn fills the access's items and then adds the record, so the values must be set
    // before xHAjoute. The identifier is i + 1: Alpha, at index 1, gets 2. Ville is left unset.
    for (int i = 0; i < 3; ++i) {
      CAny clId = AnyEntier(9, static_cast<u64>(i + 1));
      CAny clNom = AnyTexte(CXYString<char>(apszNom[i]));
      pcl->xpclGetItemData(L"IDClient")->xSetValue(nullptr, &clId, -1, 0);
      pcl->xpclGetItemData(L"Nom")->xSetValue(nullptr, &clNom, -1, 0);
      pcl->vpclCastToTableAccess()->xHAjoute(0);
    }
  }
  // Null in two cases: no access is open under the name, or the one that is open is not a view,
  // since the cast fails on a plain table.
  CSnapShot* pclVue(const wchar_t* pszNom) {
    return dynamic_cast<CSnapShot*>(ctx().pclGetTableManager()->pclGetUserDataAccessIfOpened(pszNom));
  }
  // The rows of the view's own table (-1: no such view).
  i64 nLignes(const wchar_t* pszNom) {
    // The count comes from the memory table itself, not from a read through the context. A view
    // that fills on a worker has to be waited for first, or the count may be partial. The result
    // -1 keeps a missing view apart from an existing one with no rows, which gives 0.
    CSnapShot* pcl = pclVue(pszNom);
    const auto* pclTable = pcl != nullptr ? dynamic_cast<const CTableMemory*>(pcl->pclGetTable()) : nullptr;
    return pclTable != nullptr ? pclTable->llGetRecordCount() : -1;
  }
  // Creates a view on Client without a condition and adds 0x1000 to whatever options the test
  // gives. The fill then runs on the calling thread, so the tests can count rows as soon as this
  // returns true.
  bool bCree(const wchar_t* pszVue, int nOptions, unsigned int nParametre = 0, const wchar_t* pszTri = L"",
             const wchar_t* pszRubriques = L"*") {
    return ctx().bHCreeVue(pszVue, L"Client", pszRubriques, pszTri, L"", nOptions | kVUES_SANS_THREAD, nParametre);
  }
  std::wstring sDebug() { return ctx().pclGetContextError()->pszGetDebugMessage(); }

  // Declared before m_installe, which takes its address: members are built in this order and
  // destroyed in reverse, so the allocator outlives the object that installs it.
  CFakeStrMemAlloc m_alloc;
  CInstalleStrMemAlloc m_installe{&m_alloc};
};

TEST_F(ContexteVues, AViewOfATableHoldsItsRecordsAndBecomesTheCurrentAccess) {
  ASSERT_TRUE(bCree(L"V", 0)) << nErreurLevee();
  EXPECT_EQ(nLignes(L"V"), 3);
  // Creation alone makes the view the last used access; the test reads nothing through it
  // beforehand.
  EXPECT_EQ(ctx().pclGetTableManager()->pclGetLastUsedDataAccess(), pclVue(L"V"));
  // The program's own cursor on the source is not the view's.
  EXPECT_NE(pclVue(L"V")->vpclGetSourceDataAccess(), ctx().pclGetTableManager()->pclGetUserDataAccessIfOpened(L"Client"));
}

// The options are 0 here, without the 0x1000 that bCree adds, so the wait has to come before the
// rows are counted. The view is destroyed only after its fill has ended.
TEST_F(ContexteVues, AViewFilledOnAWorkerHoldsEveryRecordOnceItsFillEnds) {
  ASSERT_TRUE(ctx().bHCreeVue(L"W", L"Client", L"*", L"", L"", 0, 0)) << nErreurLevee();
  ASSERT_NE(pclVue(L"W"), nullptr);
  pclVue(L"W")->vxWaitUntilFillTerminated();
  EXPECT_EQ(nLignes(L"W"), 3);
  EXPECT_TRUE(ctx().bHDetruitVue(L"W")) << nErreurLevee();
}

// The parameter given at creation wins when it is not 0, then the context's setting, then 100.
// With setting 7, giving 0 yields 7 and giving 5 yields 5; with setting 0, giving 0 yields 100.
TEST_F(ContexteVues, ACreationParameterBelow1IsTheContextsSettingElse100) {
  struct STCas {
    unsigned int nReglage;
    unsigned int nDonne;
    unsigned int nRemis;
  };
  int i = 0;
  for (const STCas& st : {STCas{0, 0, 100}, STCas{7, 0, 7}, STCas{7, 5, 5}, STCas{0, 250, 250}}) {
    // Views of earlier cases stay open, so each case takes a new name, P1 to P4; a repeated name
    // would be refused.
    const std::wstring sNom = L"P" + std::to_wstring(++i);
    // The setting belongs to the context and would carry over from the case before, so every case
    // writes it, including a 0 that clears the earlier 7.
    ctx().SetViewCreateParameter(st.nReglage);
    ASSERT_TRUE(bCree(sNom.c_str(), 0, st.nDonne)) << nErreurLevee();
    EXPECT_EQ(pclVue(sNom.c_str())->nGetCreateParameter(), st.nRemis) << st.nReglage << " " << st.nDonne;
  }
}

TEST_F(ContexteVues, AnAccumulatingViewRunTwiceDoublesItsRowsAnotherKeepsThem) {
  // Without the unique identifier: the rows added again are no duplicates.
  ASSERT_TRUE(bCree(L"Cumul", 0x20, 0, L"", L"Nom,Ville")) << nErreurLevee();
  ASSERT_TRUE(bCree(L"Simple", 0, 0, L"", L"Nom,Ville")) << nErreurLevee();
  EXPECT_EQ(nLignes(L"Cumul"), 3);
  // Creation already ran each view once. This second run adds 3 rows to the 3 that Cumul holds,
  // giving 6, while Simple is emptied of its old rows or has them replaced and stays at 3. Simple
  // runs last, which is why it is the current access at the end.
  ASSERT_TRUE(ctx().bHExecuteVue(L"Cumul", L"")) << nErreurLevee();
  ASSERT_TRUE(ctx().bHExecuteVue(L"Simple", L"")) << nErreurLevee();
  EXPECT_EQ(nLignes(L"Cumul"), 6);
  EXPECT_EQ(nLignes(L"Simple"), 3);
  EXPECT_EQ(ctx().pclGetTableManager()->pclGetLastUsedDataAccess(), pclVue(L"Simple"));
}

TEST_F(ContexteVues, AViewStoredWithoutExecutionHoldsNoRowUntilItRuns) {
  ASSERT_TRUE(bCree(L"Plus", 0x02)) << nErreurLevee();
  // 0, not -1: the view exists under its name with its memory table, only its rows are absent.
  // Running it later with an empty condition loads the 3 records.
  EXPECT_EQ(nLignes(L"Plus"), 0);
  ASSERT_TRUE(ctx().bHExecuteVue(L"Plus", L"")) << nErreurLevee();
  EXPECT_EQ(nLignes(L"Plus"), 3);
  // Erased, it holds none again.
  ASSERT_TRUE(ctx().bHEffaceVue(L"Plus")) << nErreurLevee();
  EXPECT_EQ(nLignes(L"Plus"), 0);
}

// After each refusal of a new name, nLignes gives -1, which shows that no half-made view stays
// registered. A clash with a table of the analysis and a clash with an open view have different
// errors, 70113 and 70112, so callers can tell them apart.
TEST_F(ContexteVues, OptionsAndNamesAreCheckedBeforeAnythingIsMade) {
  EXPECT_FALSE(bCree(L"V", 0x80));
  EXPECT_EQ(nErreurLevee(), 72302u);
  EXPECT_EQ(nLignes(L"V"), -1);
  // The name of a table of the analysis, of an open view.
  EXPECT_FALSE(bCree(L"Client", 0));
  EXPECT_EQ(nErreurLevee(), 70113u);
  ASSERT_TRUE(bCree(L"V", 0)) << nErreurLevee();
  EXPECT_FALSE(bCree(L"V", 0));
  EXPECT_EQ(nErreurLevee(), 70112u);
  // Duplicates removed without a sort item; an unknown sort item.
  EXPECT_FALSE(bCree(L"D", 0x08));
  EXPECT_EQ(nErreurLevee(), 71907u);
  EXPECT_EQ(nLignes(L"D"), -1);
  EXPECT_FALSE(bCree(L"T", 0, 0, L"Inconnue"));
  EXPECT_EQ(nErreurLevee(), 71905u);
  EXPECT_EQ(nLignes(L"T"), -1);
}

// Client is open as a table, so the name is found and the refusal comes from its kind. The three
// functions share the error 72119, which bHDetruitVue also gives for a table.
TEST_F(ContexteVues, TheFunctionsOfOneViewRefuseATable) {
  EXPECT_FALSE(ctx().bHEffaceVue(L"Client"));
  EXPECT_EQ(nErreurLevee(), 72119u);
  EXPECT_FALSE(ctx().bHExecuteVue(L"Client", L""));
  EXPECT_EQ(nErreurLevee(), 72119u);
  EXPECT_FALSE(ctx().bHTrieVue(L"Client", L"Nom"));
  EXPECT_EQ(nErreurLevee(), 72119u);
}

TEST_F(ContexteVues, ASortedViewIsReadInTheOrderOfItsSortItem) {
  ASSERT_TRUE(bCree(L"V", 0, 0, L"Nom")) << nErreurLevee();
  std::vector<std::string> tab;
  // The first read stands outside the loop so that its failure is reported with the error; inside
  // the loop condition it would just leave an empty list.
  bool b = ctx().bHLitPremier(L"V", L"Nom", 0);
  EXPECT_TRUE(b) << nErreurLevee() << " " << testing::PrintToString(sDebug());
  for (; b; b = ctx().bHLitSuivant(L"V", L"Nom", 0)) {
    CDataAccess* pcl = pclVue(L"V");
    // The offset is looked up in the view's own description, not in that of Client, because the
    // record being read is the view's.
    const u32 nOffset = pcl->pclGetTableDesc()->pclGetItem(L"Nom")->m_nOffset;
    const char* p = reinterpret_cast<const char*>((*pcl->vpclGetCurrentRecord())[nOffset]);
    // strnlen stops at 30 bytes, so a text that fills its field with no ending zero is not read
    // past it.
    tab.emplace_back(p, strnlen(p, 30));
  }
  EXPECT_EQ(tab, (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
  // Sorting again and erasing the indexes keep the rows.
  ASSERT_TRUE(ctx().bHTrieVue(L"V", L"IDClient")) << nErreurLevee();
  ASSERT_TRUE(ctx().bHEffaceVueIndex(L"V")) << nErreurLevee();
  EXPECT_EQ(nLignes(L"V"), 3);
}

// Two outcomes for a name that is not a view: an unknown one succeeds with nothing to do, so a
// program may destroy without testing first, while a table's name fails with 72119 and the table
// stays.
TEST_F(ContexteVues, DestroyingAnUnknownNameDoesNothingAndATableIsNoView) {
  EXPECT_TRUE(ctx().bHDetruitVue(L"Aucune"));
  EXPECT_FALSE(ctx().bHDetruitVue(L"Client"));
  EXPECT_EQ(nErreurLevee(), 72119u);
  EXPECT_EQ(nNiveau(), 2);
  ASSERT_TRUE(bCree(L"V", 0)) << nErreurLevee();
  EXPECT_TRUE(ctx().bHDetruitVue(L"V")) << nErreurLevee();
  EXPECT_EQ(pclVue(L"V"), nullptr);
  // The name is free again.
  EXPECT_TRUE(bCree(L"V", 0)) << nErreurLevee();
}

// The cases are built so that one check at a time can fail. The first uses 128, a valid operation,
// with the refused option 0x80; the next uses the unknown operation 64 with valid options; the
// last uses the join, 2048, with V as both sources. None of them leaves a view F.
TEST_F(ContexteVues, MergesCheckTheirOptionsTheirOperationAndAJoinOfAViewWithItself) {
  ASSERT_TRUE(bCree(L"V", 0)) << nErreurLevee();
  EXPECT_FALSE(ctx().bHFusionneVue(L"F", L"V", L"V", 128, L"", L"", 0x80, 0));
  EXPECT_EQ(nErreurLevee(), 72302u);
  EXPECT_FALSE(ctx().bHFusionneVue(L"F", L"V", L"V", 64, L"", L"", 0, 0));
  EXPECT_EQ(nErreurLevee(), 71917u);
  EXPECT_FALSE(ctx().bHFusionneVue(L"F", L"V", L"V", 2048, L"", L"", 0, 0));
  EXPECT_EQ(nErreurLevee(), 71918u);
  EXPECT_EQ(nLignes(L"F"), -1);
  // A numbered merge names one operation by one bit.
  int nVue = -1;
  // Here the operation travels in the options. 0x80 | 0x100 sets two operation bits and is refused
  // like no bit at all. No numbered view was made in this test, yet the error is 71917, so the
  // operation is checked before the sources. The number starts at -1 so that the 0 written on
  // failure is seen.
  EXPECT_FALSE(ctx().bHCreeVueDeVue_55(&nVue, 1, 2, 0x80 | 0x100, L""));
  EXPECT_EQ(nErreurLevee(), 71917u);
  EXPECT_EQ(nVue, 0);
  EXPECT_FALSE(ctx().bHCreeVueDeVue_55(&nVue, 1, 2, 0, L""));
  EXPECT_EQ(nErreurLevee(), 71917u);
}

// The number handed back, written in decimal, is the view's ordinary name: number 5 would be found
// as L"5". That is how the named functions and nLignes reach it.
TEST_F(ContexteVues, ANumberedViewIsNamedByItsNumber) {
  int nVue = 0;
  ASSERT_TRUE(ctx().bHCreeVue_55(&nVue, L"Client", L"*", L"", L"", kVUES_SANS_THREAD, 0)) << nErreurLevee();
  ASSERT_GT(nVue, 0);
  EXPECT_EQ(nLignes(std::to_wstring(nVue).c_str()), 3);
  int nAutre = 0;
  ASSERT_TRUE(ctx().bHCreeVue_55(&nAutre, L"Client", L"*", L"", L"", kVUES_SANS_THREAD, 0)) << nErreurLevee();
  EXPECT_NE(nAutre, nVue);
  // A failed creation gives 0.
  EXPECT_FALSE(ctx().bHCreeVue_55(&nAutre, L"Client", L"*", L"", L"", 0x80, 0));
  // nAutre still held the number of the second view; a failed call overwrites it with 0, so a
  // program can't go on using a stale number.
  EXPECT_EQ(nAutre, 0);
  // The old sort only forgets the current access.
  EXPECT_TRUE(ctx().bHTrieVue_55(nVue, 1, true));
  EXPECT_EQ(ctx().pclGetTableManager()->pclGetLastUsedDataAccess(), nullptr);
}

// Identifiers 2 to 3 leave out Gamma, whose identifier is 1, and keep Alpha and Beta. The view
// must take over the program's filter to choose its rows without altering that filter or keeping
// it on its own access to the table.
TEST_F(ContexteVues, AViewOfATableTheProgramFiltersHoldsOnlyTheRowsWithinTheFilter) {
  // The program's own access to Client keeps the identifiers 2 to 3.
  const i64 nMin = 2;
  const i64 nMax = 3;
  wchar_t* psz = nullptr;
  // The bounds are passed by address with their size in bytes, here 8 each. The text handed back
  // through psz is released by the context's FreeMemory.
  ASSERT_TRUE(ctx().bHFiltre(&psz, L"Client", L"IDClient", &nMin, sizeof nMin, &nMax, sizeof nMax, L""))
      << nErreurLevee();
  ctx().FreeMemory(psz);
  // The same checks run for a fill on the calling thread, view F, and for one that may use a
  // worker, view FT. The second pass also shows that the first left the program's filter in place,
  // since it expects the same two rows.
  for (const bool bThread : {false, true}) {
    const wchar_t* pszVue = bThread ? L"FT" : L"F";
    ASSERT_TRUE(ctx().bHCreeVue(pszVue, L"Client", L"*", L"", L"", bThread ? 0 : kVUES_SANS_THREAD, 0))
        << nErreurLevee();
    CSnapShot* pclVueF = pclVue(pszVue);
    ASSERT_NE(pclVueF, nullptr);
    // Needed when the fill is on a worker: the rows and the source access's filter are looked at
    // only once it has ended.
    pclVueF->vxWaitUntilFillTerminated();
    // Alpha and Beta, in the order of the filter's key.
    std::vector<std::string> tab;
    const CTableMemory* pclTable = dynamic_cast<const CTableMemory*>(pclVueF->pclGetTable());
    ASSERT_NE(pclTable, nullptr);
    const CItem* pclNom = pclVueF->pclGetItemData(L"Nom")->pclGetItem();
    // Record numbers start at 1 and the last equals the count. Reading the memory table directly
    // leaves the view's cursor alone.
    for (i64 n = 1; n <= pclTable->llGetRecordCount(); ++n) {
      const char* p = reinterpret_cast<const char*>((*pclTable->pclGetRecord(n))[pclNom->m_nOffset]);
      tab.emplace_back(p, strnlen(p, 30));
    }
    EXPECT_EQ(tab, (std::vector<std::string>{"Alpha", "Beta"})) << bThread;
    // The view's own access to the table has no filter left; the
    // program's keeps its own.
    const CItemData* pclCle = pclVueF->vpclGetSourceDataAccess()->pclGetItemData(L"IDClient");
    ASSERT_NE(pclCle, nullptr);
    // Either state passes: no last item at all, or one whose filter is inactive. The pointer is
    // tested first because an item that was never filtered may have none.
    EXPECT_FALSE(pclCle->pclGetLastItem() != nullptr && pclCle->pclGetLastItem()->bFilterActive()) << bThread;
    CDataAccess* pclProgramme = ctx().pclGetTableManager()->pclGetUserDataAccessIfOpened(L"Client");
    ASSERT_NE(pclProgramme, nullptr);
    const CItemData* pclFiltre = pclProgramme->pclGetFilterItem();
    EXPECT_TRUE(pclFiltre != nullptr && pclFiltre->pclGetLastItem() != nullptr &&
                pclFiltre->pclGetLastItem()->bFilterActive());
  }
  // Once the program's filter is off, a view holds every row again.
  ASSERT_TRUE(ctx().bHDesactiveFiltre(L"Client", L"IDClient")) << nErreurLevee();
  // Views copy their rows at creation, so the effect of removing the filter is checked on a new
  // view, G, and not on F or FT.
  ASSERT_TRUE(bCree(L"G", 0)) << nErreurLevee();
  EXPECT_EQ(nLignes(L"G"), 3);
}

// Here the filter is held by a filter object, not set by bHFiltre. Its interval starts at 2,
// included, and has an empty upper bound, so identifiers 2 and 3 match and the view holds 2 rows.
TEST_F(ContexteVues, AViewOfATableWhoseProgramsAccessHoldsAFilterExpressionTakesItsKeyAndBounds) {
  // The SQL library's filter of the program's access, holding the
  // language filter IDClient from 2 on, without a condition of its own.
  CFakeHFilter clLangage(L"", L"IDClient");
  clLangage.m_bBornes = true;
  clLangage.m_clIntervalle = CFakeSQLInterval(AnyEntier(9, 2), true, CAny(), true);
  CFakeSQLFilter clFiltre(L"IDClient");
  // clFiltre keeps only a pointer to clLangage, which therefore has to be declared first to
  // outlive it.
  clFiltre.m_piHFilter = &clLangage;
  CDataAccess* pclProgramme = ctx().xpclGetUserDataAccess(L"Client");
  pclProgramme->vxSetFilter(&clFiltre);
  ASSERT_TRUE(pclProgramme->bActiveISQLFilter());
  const bool bCreee = bCree(L"E", 0);
  // Taken off before anything can end the test: both filter objects are locals, and an ASSERT that
  // returned earlier would leave the program's access pointing at destroyed objects.
  pclProgramme->vxSetFilter(nullptr);
  ASSERT_TRUE(bCreee) << nErreurLevee();
  EXPECT_EQ(nLignes(L"E"), 2);
  const CItemData* pclCle = pclVue(L"E")->vpclGetSourceDataAccess()->pclGetItemData(L"IDClient");
  EXPECT_FALSE(pclCle->pclGetLastItem() != nullptr && pclCle->pclGetLastItem()->bFilterActive());
}

// Client with its name a text key.
class ContexteVuesCleTexte : public ContextesQB {
 protected:
  // Four records with identifiers 1 to 4. Delta is added before Beta, so key order and record
  // order differ for the two names that the filter keeps. The analysis is written out here because
  // this test needs a key on Nom.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"a.vjd",
                                           "analyse A generation=1\n"
                                           "table Client id=1 guid=G1 abr=CL physique=client typebase=100\n"
                                           "rubrique Client IDClient id=11 type=24 taille=8 cle=1\n"
                                           "rubrique Client Nom id=12 type=2 taille=30 cle=2\n"));
    m_pclContexte = pclNouveauContexte(L"a.vjd");
    CDataAccess* pcl = m_pclContexte->xpclGetUserDataAccess(L"Client");
    pcl->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, 0, nullptr);
    const char* apszNom[] = {"Gamma", "Alpha", "Delta", "Beta"};
    for (int i = 0; i < 4; ++i) {
      CAny clId = AnyEntier(9, static_cast<u64>(i + 1));
      CAny clNom = AnyTexte(CXYString<char>(apszNom[i]));
      pcl->xpclGetItemData(L"IDClient")->xSetValue(nullptr, &clId, -1, 0);
      pcl->xpclGetItemData(L"Nom")->xSetValue(nullptr, &clNom, -1, 0);
      pcl->vpclCastToTableAccess()->xHAjoute(0);
    }
  }
  CContext* m_pclContexte = nullptr;
  CFakeStrMemAlloc m_alloc;
  CInstalleStrMemAlloc m_installe{&m_alloc};
};

// The bounds are raw bytes with their length, 1 for "B" and 2 for "Dz", no ending zero counted.
// Alpha sorts before "B" and Gamma after "Dz"; Delta stays because its second letter, e, comes
// before z. The rows come in key order, Beta then Delta, though Delta has the lower record number.
TEST_F(ContexteVuesCleTexte, AViewOfATableTheProgramFiltersOnATextKeyHoldsTheRowsBetweenItsBounds) {
  wchar_t* psz = nullptr;
  ASSERT_TRUE(m_pclContexte->bHFiltre(&psz, L"Client", L"Nom", "B", 1, "Dz", 2, L""))
      << m_pclContexte->pclGetContextError()->nGetDetailId();
  m_pclContexte->FreeMemory(psz);
  ASSERT_TRUE(m_pclContexte->bHCreeVue(L"V", L"Client", L"*", L"", L"", kVUES_SANS_THREAD, 0))
      << m_pclContexte->pclGetContextError()->nGetDetailId();
  auto* pclVue = dynamic_cast<CSnapShot*>(m_pclContexte->pclGetTableManager()->pclGetUserDataAccessIfOpened(L"V"));
  ASSERT_NE(pclVue, nullptr);
  const auto* pclTable = dynamic_cast<const CTableMemory*>(pclVue->pclGetTable());
  ASSERT_NE(pclTable, nullptr);
  const CItem* pclNom = pclVue->pclGetItemData(L"Nom")->pclGetItem();
  std::vector<std::string> tab;
  for (i64 n = 1; n <= pclTable->llGetRecordCount(); ++n) {
    const char* p = reinterpret_cast<const char*>((*pclTable->pclGetRecord(n))[pclNom->m_nOffset]);
    tab.emplace_back(p, strnlen(p, 30));
  }
  EXPECT_EQ(tab, (std::vector<std::string>{"Beta", "Delta"}));
}

// The counter is shared by the whole process, so the test can't expect given values, only that 8
// times 2000 calls yield 16000 different numbers, none of them 0.
TEST(CompteurVuesServeur, ThreadsTakingNumbersAtOnceNeverShareOne) {
  const CPlusieursThreads clThreads;
  constexpr int kTHREADS = 8;
  constexpr int kNOMBRES = 2000;
  std::vector<std::vector<u32>> tab(kTHREADS);
  std::vector<std::thread> tabThreads;
  for (int i = 0; i < kTHREADS; ++i) {
    // Each thread writes only to its own vector, and the outer vector already has its full size,
    // so no lock is needed. The index is captured by value because the loop goes on changing i
    // while the threads run.
    tabThreads.emplace_back([&tab, i] {
      tab[static_cast<std::size_t>(i)].reserve(kNOMBRES);
      for (int n = 0; n < kNOMBRES; ++n) tab[static_cast<std::size_t>(i)].push_back(CContext::nNextServerViewNumber());
    });
  }
  for (std::thread& cl : tabThreads) cl.join();
  std::set<u32> clVus;
  // Safe to read only after the joins above. The set drops repeats, so a single number given twice
  // makes its size fall short of 16000.
  for (const std::vector<u32>& t : tab) clVus.insert(t.begin(), t.end());
  EXPECT_EQ(clVus.size(), static_cast<std::size_t>(kTHREADS * kNOMBRES));
  EXPECT_EQ(clVus.count(0), 0u);
}

}  // namespace vj::test

namespace vj::test {

namespace {

// Two tables of one description: IDClient a 4-byte integer, a unique key;
// Nom a text.
constexpr const char* kVUES_ANALYSE_FUSION =
    "analyse A generation=1\n"
    "table TA id=1 guid=G1 abr=TA physique=ta typebase=100\n"
    "rubrique TA IDClient id=11 type=5 taille=4 cle=1\n"
    "rubrique TA Nom id=12 type=2 taille=30\n"
    "table TB id=2 guid=G2 abr=TB physique=tb typebase=100\n"
    "rubrique TB IDClient id=21 type=5 taille=4 cle=1\n"
    "rubrique TB Nom id=22 type=2 taille=30\n";

}  // namespace

// Fixture for merges of two tables with the same items, TA and TB, which start empty: each test
// fills them with Remplit and so chooses which identifiers overlap. A record's name is derived
// from its identifier, so a later read shows whether a write reached the right record and no
// other.
class ContexteVuesFusionnees : public ContextesQB {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"f.vjd", kVUES_ANALYSE_FUSION));
    m_pclContexte = pclNouveauContexte(L"f.vjd");
  }
  CContext& ctx() { return *m_pclContexte; }
  unsigned int nErreurLevee() { return ctx().pclGetContextError()->nGetDetailId(); }
  // Records of those identifiers, named "n<identifier>".
  void Remplit(const wchar_t* pszTable, const std::vector<int>& tabId) {
    CDataAccess* pcl = ctx().xpclGetUserDataAccess(pszTable);
    pcl->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, 0, nullptr);
    for (const int n : tabId) {
      // A 32-bit value, to match the 4-byte IDClient of this analysis; the other fixtures use an
      // 8-byte one.
      CAny clId = AnyEntier32(n);
      CAny clNom = AnyTexte(CXYString<char>(("n" + std::to_string(n)).c_str()));
      pcl->xpclGetItemData(L"IDClient")->xSetValue(nullptr, &clId, -1, 0);
      pcl->xpclGetItemData(L"Nom")->xSetValue(nullptr, &clNom, -1, 0);
      pcl->vpclCastToTableAccess()->xHAjoute(0);
    }
  }
  CSnapShot* pclVue(const wchar_t* pszNom) {
    return dynamic_cast<CSnapShot*>(ctx().pclGetTableManager()->pclGetUserDataAccessIfOpened(pszNom));
  }
  // Reads the access's current record, so a successful read such as bHLit has to come first.
  // nTaille bounds the text when it fills its field without a zero.
  static std::string Texte(CDataAccess* pcl, const wchar_t* pszItem, std::size_t nTaille) {
    const char* p = reinterpret_cast<const char*>(
        (*pcl->vpclGetCurrentRecord())[pcl->pclGetTableDesc()->pclGetItem(pszItem)->m_nOffset]);
    return std::string(p, strnlen(p, nTaille));
  }
  static i64 Id(CDataAccess* pcl) {
    i32 n = 0;
    // Copies exactly the item's 4 bytes; memcpy is used because the offset within the record need
    // not be aligned for an integer.
    std::memcpy(&n, (*pcl->vpclGetCurrentRecord())[pcl->pclGetTableDesc()->pclGetItem(L"IDClient")->m_nOffset], 4);
    return n;
  }
  // The identifiers of the view's rows in row order (none: no such view).
  std::vector<i64> tabIds(const wchar_t* pszVue) {
    // A missing view and an empty one both give an empty list, so a test that must tell them apart
    // uses pclVue as well. The loop moves the view's cursor to its last row, and a test has to
    // read its row again before changing it.
    std::vector<i64> tab;
    CSnapShot* pcl = pclVue(pszVue);
    const auto* pclTable = pcl != nullptr ? dynamic_cast<const CTableMemory*>(pcl->pclGetTable()) : nullptr;
    if (pclTable == nullptr) return tab;
    for (i64 n = 1; n <= pclTable->llGetRecordCount(); ++n) {
      // The qualified name calls CTableAccess's own read without virtual dispatch. It makes row n
      // the current record, which Id then reads.
      pcl->CTableAccess::xHLit(n, 0, 0, false);
      tab.push_back(Id(pcl));
    }
    return tab;
  }

  CFakeStrMemAlloc m_alloc;
  CInstalleStrMemAlloc m_installe{&m_alloc};
  CContext* m_pclContexte = nullptr;
};

// With {1, 2, 3} and {2, 3, 4}: 256 keeps what is in one source only, 1 and 4; 512 what is in
// both, 2 and 3; 1024 what is in the first but not the second, 1.
TEST_F(ContexteVuesFusionnees, EachMergeOfTwoTablesKeepsTheRecordsItsOperationNames) {
  Remplit(L"TA", {1, 2, 3});
  Remplit(L"TB", {2, 3, 4});
  struct STCas {
    int eOperation;
    std::vector<i64> tabIds;
  };
  int i = 0;
  for (const STCas& st : {STCas{256, {1, 4}}, STCas{512, {2, 3}}, STCas{1024, {1}}}) {
    const std::wstring sNom = L"F" + std::to_wstring(++i);
    ASSERT_TRUE(ctx().bHFusionneVue(sNom.c_str(), L"TA", L"TB", st.eOperation, L"IDClient", L"IDClient", 0, 0))
        << st.eOperation << " " << nErreurLevee();
    EXPECT_EQ(tabIds(sNom.c_str()), st.tabIds) << st.eOperation;
    EXPECT_EQ(pclVue(sNom.c_str())->eGetAccessType(), 7);
    // Every merged view is made to write back, with the parameter 100.
    EXPECT_TRUE(pclVue(sNom.c_str())->bFlag(CSnapShot::kF_VERS_FICHIER));
    // The merge was given 0 as its creation parameter, so this is the default applied.
    EXPECT_EQ(pclVue(sNom.c_str())->nGetCreateParameter(), 100u);
    EXPECT_EQ(ctx().pclGetTableManager()->pclGetLastUsedDataAccess(), pclVue(sNom.c_str()));
  }
}

// Both item names are empty and the merge still compares on IDClient: 2 is in both tables and
// goes, 1 stays.
TEST_F(ContexteVuesFusionnees, AnEmptyFirstItemIsTheFirstItemOfTheFirstSource) {
  Remplit(L"TA", {1, 2});
  Remplit(L"TB", {2});
  ASSERT_TRUE(ctx().bHFusionneVue(L"F", L"TA", L"TB", 1024, L"", L"", 0, 0)) << nErreurLevee();
  EXPECT_EQ(tabIds(L"F"), (std::vector<i64>{1}));
}

// The union puts the ten rows of TA first, so row 12 is record 12 - 10 = 2 of TB, with identifier
// 12. Changing it takes three steps: the value is set in the view's current record, bHModifie
// stores it in the view's row, and bHVueVersFichier carries it to the source.
TEST_F(ContexteVuesFusionnees, AUnionOfTenAndFiveGivesFifteenAndRowTwelveWritesBackIntoTheSecondSource) {
  Remplit(L"TA", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  Remplit(L"TB", {11, 12, 13, 14, 15});
  ASSERT_TRUE(ctx().bHFusionneVue(L"U", L"TA", L"TB", 128, L"IDClient", L"IDClient", 0, 0)) << nErreurLevee();
  ASSERT_EQ(tabIds(L"U").size(), 15u);
  // Row 12: the second source's record 2, renamed in the view and written
  // back.
  ASSERT_TRUE(ctx().bHLit(L"U", 12, 0)) << nErreurLevee();
  CSnapShot* pcl = pclVue(L"U");
  EXPECT_EQ(Id(pcl), 12);
  CAny clNom = AnyTexte(CXYString<char>("douze"));
  pcl->xpclGetItemData(L"Nom")->xSetValue(nullptr, &clNom, -1, 0);
  ASSERT_TRUE(ctx().bHModifie(L"U", 12, 0)) << nErreurLevee();
  ASSERT_TRUE(ctx().bHVueVersFichier(L"U")) << nErreurLevee();
  CDataAccess* pclTB = ctx().xpclGetUserDataAccess(L"TB");
  ASSERT_TRUE(ctx().bHLit(L"TB", 2, 0)) << nErreurLevee();
  EXPECT_EQ(Texte(pclTB, L"Nom", 30), "douze");
  // The other records of TB keep their first names: record 1 is "n11", record 3 is "n13". Together
  // with the ten of TA checked below, this shows that the write-back touched record 2 of TB alone.
  for (const i64 n : {1, 3, 4, 5}) {
    ASSERT_TRUE(ctx().bHLit(L"TB", n, 0)) << nErreurLevee();
    EXPECT_EQ(Texte(pclTB, L"Nom", 30), "n" + std::to_string(10 + n));
  }
  CDataAccess* pclTA = ctx().xpclGetUserDataAccess(L"TA");
  for (i64 n = 1; n <= 10; ++n) {
    ASSERT_TRUE(ctx().bHLit(L"TA", n, 0)) << nErreurLevee();
    EXPECT_EQ(Texte(pclTA, L"Nom", 30), "n" + std::to_string(n));
  }
}

TEST_F(ContexteVuesFusionnees, AMergedViewStoredWithoutExecutionHoldsNoRowUntilItRuns) {
  Remplit(L"TA", {1, 2});
  Remplit(L"TB", {3});
  ASSERT_TRUE(ctx().bHFusionneVue(L"F", L"TA", L"TB", 128, L"IDClient", L"IDClient", 0x02, 0)) << nErreurLevee();
  EXPECT_TRUE(tabIds(L"F").empty());
  // The stored view remembers its operation, sources and items, since running it needs only its
  // name. It then holds the rows of TA followed by that of TB.
  ASSERT_TRUE(ctx().bHExecuteVue(L"F", L"")) << nErreurLevee();
  EXPECT_EQ(tabIds(L"F"), (std::vector<i64>{1, 2, 3}));
}

// Only the identifier 2 is in both tables, so the join has one row. Both sources have an item Nom,
// and the second one's is reached as TB_Nom. The last case gives the table TA twice: the refusal
// of a source joined with itself covers tables as well as views.
TEST_F(ContexteVuesFusionnees, AJoinOfTwoTablesPairsEqualValuesAndAJoinOfAViewWithItselfIsRefused) {
  Remplit(L"TA", {1, 2});
  Remplit(L"TB", {2, 5});
  ASSERT_TRUE(ctx().bHFusionneVue(L"J", L"TA", L"TB", 2048, L"IDClient", L"IDClient", 0, 0)) << nErreurLevee();
  EXPECT_EQ(pclVue(L"J")->eGetAccessType(), 8);
  ASSERT_TRUE(ctx().bHLit(L"J", 1, 0)) << nErreurLevee();
  EXPECT_EQ(Texte(pclVue(L"J"), L"TB_Nom", 30), "n2");
  EXPECT_EQ(tabIds(L"J").size(), 1u);
  EXPECT_FALSE(ctx().bHFusionneVue(L"K", L"TA", L"TA", 2048, L"IDClient", L"IDClient", 0, 0));
  EXPECT_EQ(nErreurLevee(), 71918u);
  EXPECT_EQ(pclVue(L"K"), nullptr);
}

TEST_F(ContexteVuesFusionnees, ANumberedMergeOfTwoNumberedViewsNamesItsOperationByOneBit) {
  Remplit(L"TA", {1, 2, 3});
  Remplit(L"TB", {2, 3, 4});
  int n1 = 0;
  int n2 = 0;
  ASSERT_TRUE(ctx().bHCreeVue_55(&n1, L"TA", L"*", L"", L"", 0x1000, 0)) << nErreurLevee();
  ASSERT_TRUE(ctx().bHCreeVue_55(&n2, L"TB", L"*", L"", L"", 0x1000, 0)) << nErreurLevee();
  int nVue = 0;
  // 0x200 is 512, the operation that keeps what is in both sources. 0x1000 is an option, not an
  // operation, and doesn't count as a second bit.
  ASSERT_TRUE(ctx().bHCreeVueDeVue_55(&nVue, n1, n2, 0x200 | 0x1000, L"IDClient")) << nErreurLevee();
  ASSERT_GT(nVue, 0);
  EXPECT_EQ(tabIds(std::to_wstring(nVue).c_str()), (std::vector<i64>{2, 3}));
}

TEST_F(ContexteVuesFusionnees, APlainViewMadeToWriteBackWritesItsRowsIntoItsTableAnotherIsRefused) {
  Remplit(L"TA", {1, 2});
  // 0x04 makes the view able to write back; S, created below without it, is refused with 71908.
  ASSERT_TRUE(ctx().bHCreeVue(L"R", L"TA", L"*", L"", L"", 0x04 | 0x1000, 0)) << nErreurLevee();
  ASSERT_TRUE(ctx().bHLit(L"R", 2, 0)) << nErreurLevee();
  CAny clNom = AnyTexte(CXYString<char>("deux"));
  pclVue(L"R")->xpclGetItemData(L"Nom")->xSetValue(nullptr, &clNom, -1, 0);
  ASSERT_TRUE(ctx().bHModifie(L"R", 2, 0)) << nErreurLevee();
  ASSERT_TRUE(ctx().bHVueVersFichier(L"R")) << nErreurLevee();
  CDataAccess* pclTA = ctx().xpclGetUserDataAccess(L"TA");
  ASSERT_TRUE(ctx().bHLit(L"TA", 2, 0)) << nErreurLevee();
  EXPECT_EQ(Texte(pclTA, L"Nom", 30), "deux");
  // Record 1 was not modified in the view and keeps "n1", so the write-back leaves the other
  // record's content as it was.
  ASSERT_TRUE(ctx().bHLit(L"TA", 1, 0)) << nErreurLevee();
  EXPECT_EQ(Texte(pclTA, L"Nom", 30), "n1");
  // Without the write-back option the view keeps its rows to itself.
  ASSERT_TRUE(ctx().bHCreeVue(L"S", L"TA", L"*", L"", L"", 0x1000, 0)) << nErreurLevee();
  EXPECT_FALSE(ctx().bHVueVersFichier(L"S"));
  EXPECT_EQ(nErreurLevee(), 71908u);
}

// The write-back crosses two levels: row 12 of U is row 2 of VB, which is record 2 of TB. One call
// on U must update both. VA and VB are created with 0x04, as plain views need it to write to their
// tables.
TEST_F(ContexteVuesFusionnees, AUnionOfTwoViewsWritesRowTwelveThroughTheSecondViewIntoItsTable) {
  Remplit(L"TA", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  Remplit(L"TB", {11, 12, 13, 14, 15});
  ASSERT_TRUE(ctx().bHCreeVue(L"VA", L"TA", L"*", L"", L"", 0x04 | 0x1000, 0)) << nErreurLevee();
  ASSERT_TRUE(ctx().bHCreeVue(L"VB", L"TB", L"*", L"", L"", 0x04 | 0x1000, 0)) << nErreurLevee();
  ASSERT_TRUE(ctx().bHFusionneVue(L"U", L"VA", L"VB", 128, L"IDClient", L"IDClient", 0, 0)) << nErreurLevee();
  ASSERT_EQ(tabIds(L"U").size(), 15u);
  ASSERT_TRUE(ctx().bHLit(L"U", 12, 0)) << nErreurLevee();
  CSnapShot* pcl = pclVue(L"U");
  EXPECT_EQ(Id(pcl), 12);
  CAny clNom = AnyTexte(CXYString<char>("douze"));
  pcl->xpclGetItemData(L"Nom")->xSetValue(nullptr, &clNom, -1, 0);
  ASSERT_TRUE(ctx().bHModifie(L"U", 12, 0)) << nErreurLevee();
  ASSERT_TRUE(ctx().bHVueVersFichier(L"U")) << nErreurLevee();
  // The second view's row and its table's record.
  ASSERT_TRUE(ctx().bHLit(L"VB", 2, 0)) << nErreurLevee();
  EXPECT_EQ(Texte(pclVue(L"VB"), L"Nom", 30), "douze");
  CDataAccess* pclTB = ctx().xpclGetUserDataAccess(L"TB");
  ASSERT_TRUE(ctx().bHLit(L"TB", 2, 0)) << nErreurLevee();
  EXPECT_EQ(Texte(pclTB, L"Nom", 30), "douze");
  // The neighbours that a wrong row number or a wrong source would hit: record 3 of TB, and record
  // 2 of TA, which has the same number in the first source.
  ASSERT_TRUE(ctx().bHLit(L"TB", 3, 0)) << nErreurLevee();
  EXPECT_EQ(Texte(pclTB, L"Nom", 30), "n13");
  CDataAccess* pclTA = ctx().xpclGetUserDataAccess(L"TA");
  ASSERT_TRUE(ctx().bHLit(L"TA", 2, 0)) << nErreurLevee();
  EXPECT_EQ(Texte(pclTA, L"Nom", 30), "n2");
}

}  // namespace vj::test
