// A table access opens its local table's files: a missing file is created
// only under the context's automatic creation, and nothing but a missing
// file (a wrong password, say) ever turns into a creation.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "db/context/CContext.h"
#include "db/files/tests/FichiersQBTest.h"
#include "db/items/CItemData.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "db/table/CTableQB.h"
#include "db/tables/CTableAccess.h"
#include "tests/support/ErreurDe.h"

namespace vj::test {

namespace {

// The accesses are bound to the tests' own tables, which no table manager
// knows: they open without closing first.
constexpr u64 kOAT_SANS_FERMER = CTableAccess::kOUVERTURE_SANS_FERMER;

class OuvertureAccesTable : public FichiersQB {
 protected:
  // A keyed table of that name, bound to a new access of the context.
  struct STTable {
    STTable(const std::wstring& sChemin, CContext* pclContexte) {
      pclDesc = pclDescriptionTest();
      pclDesc->dwAddRef();
      pclDesc->__UpdateTabKey();
      pclDesc->__UpdateTabMemo();
      pclTable = new CTableQB(sChemin.c_str(), 1031, 1);
      pclTable->_AddRefQBManager(0);  // the test's own
      pclTable->xInit(nullptr, pclDesc, nullptr, nullptr, nullptr);
      pclAcces = CTableAccess::pclCreateTableAccess(L"CLIENT", pclTable, nullptr, pclContexte, 1, 0);
    }
    ~STTable() {
      pclTable->xDeleteAllLocks(pclAcces, 11);
      delete pclAcces;
      pclTable->dwReleaseQBManager(0);
      pclDesc->dwRelease();
    }
    STTable(const STTable&) = delete;
    STTable& operator=(const STTable&) = delete;
    CTableDesc* pclDesc = nullptr;
    CTableQB* pclTable = nullptr;
    CTableAccess* pclAcces = nullptr;
  };
  bool bExiste(const char* psz) const {
    struct stat st {};
    return ::stat(A(psz).c_str(), &st) == 0;
  }
};

}  // namespace

TEST_F(OuvertureAccesTable, AMissingFileIsCreatedOnlyUnderAutomaticCreation) {
  CContext clContexte(1);
  STTable st(W(L"absent"), &clContexte);
  // The opening gives the cursor its item values, one per item.
  EXPECT_EQ(st.pclAcces->vnGetNumItem(), 0);
  EXPECT_EQ(st.pclAcces->vpclGetItemByIndice(0), nullptr);
  CXError clErreur(&gstMyModuleInfo7);
  EXPECT_FALSE(st.pclAcces->bHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, kOAT_SANS_FERMER, L"secret", false, &clErreur));
  EXPECT_EQ(clErreur.dwGetSystemErrorCode(), 2u);
  EXPECT_FALSE(bExiste("absent.fic"));
  EXPECT_FALSE(bExiste("absent.ndx"));

  clContexte.FixeAutoCreateMode(true);
  CXError clErreur2(&gstMyModuleInfo7);
  ASSERT_TRUE(st.pclAcces->bHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, kOAT_SANS_FERMER, L"secret", false, &clErreur2))
      << clErreur2.nGetUserErrorCode();
  EXPECT_TRUE(bExiste("absent.fic"));
  EXPECT_TRUE(bExiste("absent.ndx"));
  EXPECT_TRUE(st.pclTable->pclGetFic()->bPasswordProtected());
  EXPECT_TRUE(st.pclTable->bIsOpen(st.pclAcces));
  EXPECT_EQ(st.pclAcces->veGetAccess(), IXStream::ACCESS_LECTURE_ECRITURE);
  ASSERT_EQ(st.pclAcces->vnGetNumItem(), st.pclDesc->nGetNumItems());
  for (int i = 0; i < st.pclDesc->nGetNumItems(); ++i) {
    CItem* pclItem = st.pclDesc->pclGetItem(i);
    EXPECT_EQ(st.pclAcces->vpclGetItemByIndice(i), pclItem);
    EXPECT_EQ(st.pclAcces->vpclGetItemByName(pclItem->pszGetName()), pclItem);
  }
  EXPECT_EQ(st.pclAcces->nGetNumItemDataMemo(), static_cast<u32>(st.pclDesc->nGetNumMemos()));
  EXPECT_EQ(st.pclAcces->nGetNumItemDataKey(), static_cast<u32>(st.pclDesc->nGetNumKeys()));
  // The new file is empty: its first record is past its end.
  EXPECT_FALSE(st.pclAcces->vxbHLit(1, 1, 0, false));
  EXPECT_TRUE(st.pclAcces->bGetHEnDehors());
}

TEST_F(OuvertureAccesTable, AnErrorOtherThanAMissingFileIsNeverACreation) {
  CContext clContexte(1);
  clContexte.FixeAutoCreateMode(true);
  {
    STTable st(W(L"protege"), &clContexte);
    st.pclAcces->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, kOAT_SANS_FERMER, L"secret");
    ASSERT_TRUE(st.pclTable->pclGetFic()->bPasswordProtected());
  }
  {
    // A wrong password is refused as such, and the file stays as it was.
    STTable st(W(L"protege"), &clContexte);
    try {
      st.pclAcces->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, kOAT_SANS_FERMER, L"autre");
      ADD_FAILURE();
    } catch (const CXError& e) {
      EXPECT_EQ(e.nGetUserErrorCode(), 70407u);
    }
  }
  STTable st(W(L"protege"), &clContexte);
  EXPECT_NO_THROW(st.pclAcces->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, kOAT_SANS_FERMER, L"secret"));
}

TEST_F(OuvertureAccesTable, AnAccessWithoutContextCreatesNothing) {
  STTable st(W(L"sans"), nullptr);
  {
    const ::vj::test::STErreurDe stErreur = ::vj::test::stErreurDe([&] { (void)st.pclAcces->xHOuvre(IXStream::ACCESS_LECTURE, kOAT_SANS_FERMER, nullptr); });
    EXPECT_EQ(stErreur.nSysteme, 2u);
    EXPECT_TRUE(stErreur.bAMessage(28139));
  }
  EXPECT_FALSE(bExiste("sans.fic"));
}

}  // namespace vj::test
