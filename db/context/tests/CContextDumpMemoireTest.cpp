// The context in a memory dump: itself with its number, then each of its
// open accesses that holds memory of its own, linked to it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "include/IDumpMemoire.h"

namespace vj {

namespace {

// Keeps every declaration and link.
class CDumpRetenu final : public IDumpMemoire {
 public:
  // One declaration as it was received. A null name is kept as an empty sNom, and bNom tells it
  // from a name that was really empty.
  struct STBloc {
    const void* p;
    int nGenre;
    unsigned long long nTaille;
    std::wstring sNom;
    int nExtra;
    bool bNom;
  };
  std::vector<STBloc> tabBlocs;
  std::vector<std::pair<const void*, const void*>> tabLiens;
  int vnGetVersionIDumpMemoire() override { return 1; }
  void vDeclareMemoire_OBSOLETE(const void*, int, unsigned long long, const wchar_t*, const wchar_t*) override {}
  // The pair keeps its direction, from the holder to what it holds; the last argument is dropped.
  void vDeclareUtilisation(const void* pDe, const void* pVers, int) override { tabLiens.emplace_back(pDe, pVers); }
  // Both forms end in tabBlocs; a block declared through this one has 0 as its extra number.
  void* vpDeclareMemoire(const void* p, int n, unsigned long long t, const wchar_t* psz) override {
    return vpDeclareMemoireEx(p, n, t, psz, 0);
  }
  // Typed values and CAny are accepted but not recorded, so they would not show in the counts
  // below.
  void* vpDeclareMemoire_KLTYPE(const void* p, int, const wchar_t*) override { return const_cast<void*>(p); }
  void* vpDeclareMemoire_CAny(const CAny* p, const wchar_t*) override { return const_cast<CAny*>(p); }
  void* vpDeclareMemoireEx(const void* p, int n, unsigned long long t, const wchar_t* psz, int nExtra) override {
    // The null test comes first because a std::wstring cannot be built from a null pointer.
    tabBlocs.push_back({p, n, t, psz != nullptr ? psz : L"", nExtra, psz != nullptr});
    return const_cast<void*>(p);
  }
};

using DumpMemoireContexte = test::ContexteQB;

}  // namespace

TEST_F(DumpMemoireContexte, AContextWithoutOpenAccessDeclaresItselfAlone) {
  CDumpRetenu cl;
  ctx().vDumpMemoireInstance(&cl);
  ASSERT_EQ(cl.tabBlocs.size(), 1u);
  EXPECT_EQ(cl.tabBlocs[0].p, &ctx());
  EXPECT_EQ(cl.tabBlocs[0].nGenre, 5);
  EXPECT_EQ(cl.tabBlocs[0].nTaille, 0u);
  // The context passes a null name, not an empty one.
  EXPECT_FALSE(cl.tabBlocs[0].bNom);
  EXPECT_EQ(cl.tabBlocs[0].nExtra, 1);  // the context's number
  EXPECT_TRUE(cl.tabLiens.empty());
}

TEST_F(DumpMemoireContexte, AnOpenTableIsDeclaredOnceWithItsSizeAndNameAndLinkedToTheContext) {
  // The creation leaves the file open for this context, which the lookup below relies on.
  ASSERT_TRUE(ctx().bHCreation(L"Client", nullptr));
  CDataAccess* pclAcces = ctx().pclGetTableManager()->pclGetUserDataAccessIfOpened(L"Client");
  ASSERT_NE(pclAcces, nullptr);
  // A precondition of the test: only an access with memory of its own is expected in the dump.
  ASSERT_NE(pclAcces->vnSizeOf(), 0u);
  CDumpRetenu cl;
  ctx().vDumpMemoireInstance(&cl);
  // The context comes first, then the access; a table declared twice would make 3.
  ASSERT_EQ(cl.tabBlocs.size(), 2u);
  EXPECT_EQ(cl.tabBlocs[1].p, pclAcces);
  EXPECT_EQ(cl.tabBlocs[1].nGenre, 6);
  EXPECT_EQ(cl.tabBlocs[1].nTaille, pclAcces->vnSizeOf());
  EXPECT_EQ(cl.tabBlocs[1].sNom, L"Client");
  ASSERT_EQ(cl.tabLiens.size(), 1u);
  EXPECT_EQ(cl.tabLiens[0].first, &ctx());
  EXPECT_EQ(cl.tabLiens[0].second, pclAcces);
}

}  // namespace vj
