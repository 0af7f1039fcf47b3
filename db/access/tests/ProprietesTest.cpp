// The property table: a number of 140 or more, or a negative one, reaches
// the kind's invalid getter; the data access column answers its rows from
// the access, its description and its table, refuses every write but the
// connection's, and the columns of the other kinds reach their objects.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "db/access/CDataAccess.h"
#include "db/access/Proprietes.h"
#include "db/context/CContext.h"
#include "db/files/tests/FichiersQBTest.h"
#include "db/items/CItemData.h"
#include "db/items/QBMiscValeurs.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/table/CTableQB.h"
#include "db/tables/CTableAccess.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/TableLocaleEcrite.h"
#include "util/any/CAny.h"

namespace vj::test {

namespace {

// Gives "?" for a value that is not text, for an error or for a null pointer, so a failed read
// can't pass for the empty text that one of the tests expects.
std::wstring sTexteDeValeur(const CAny& cl) {
  const wchar_t* psz = nullptr;
  if (cl.nGetTypeCode() != 16 || cl.pclGetKind()->nGetPCWSTR(&psz) != 0 || psz == nullptr) return L"?";
  return psz;
}

// The width follows the type code, 8 bytes for code 9 and 4 otherwise. The target is zeroed first
// and a 4-byte value is not sign-extended: on a little-endian machine a 32-bit -1 comes back as
// 4294967295. A plain -1 means that no data could be reached.
i64 nEntierDeValeur(const CAny& cl) {
  void* p = nullptr;
  if (cl.pclGetKind()->nGetDataAdr(&p) != 0 || p == nullptr) return -1;
  i64 n = 0;
  std::memcpy(&n, p, cl.nGetTypeCode() == 9 ? 8 : 4);
  return n;
}

class ProprietesAcces : public FichiersQB {
 protected:
  void SetUp() override {
    FichiersQB::SetUp();
    m_pclDesc = pclDescClesTest(false, false);
    CXError* pcl = &m_clErreur;
    // Set before the table is initialised on this description; the row test reads this text back
    // through the access as property 100.
    ASSERT_TRUE(m_pclDesc->bSetTableGUID(L"{TABLE-9}", pcl));
    m_pclTable = new CTableQB(W(L"client").c_str(), 1031, 1);
    m_pclTable->_AddRefQBManager(0);
    m_pclTable->xInit(nullptr, m_pclDesc, nullptr, nullptr, nullptr);
    m_pclAcces = CTableAccess::pclCreateTableAccess(L"CLIENT", m_pclTable, nullptr, &m_clContexte, 1, 0);
    // The access gets one value object for each item of the description before the table is
    // created through it.
    for (CItem* pclItem : m_pclDesc->tabGetItems()) m_pclAcces->xAddItemData(new CItemData(m_pclAcces, pclItem));
    m_pclTable->xHCreation(m_pclAcces, CCreateParameters{}, nullptr);
    m_pclAcces->SetAccess(IXStream::ACCESS_LECTURE_ECRITURE);
  }
  void TearDown() override {
    // The table, the access and the description are raw pointers made in SetUp, so they are handed
    // over together here.
    LibereTableLocale(m_pclTable, m_pclAcces, m_pclDesc);
  }
  // The tests name internal codes, while an error answers with its user code; both sides must go
  // through this translation to be compared.
  static unsigned int nCodeUtilisateur(unsigned int n) { return __nGetUserErrorCodeFromInternalUserErrorCode(n, 0); }

  CFakeStrMemAlloc m_clAlloc;
  // Has to stay declared after the allocator and before the context and the error: members are
  // built in this order and destroyed in reverse, so the allocator is in place for the whole life
  // of those that follow.
  CInstalleStrMemAlloc m_clInstalle{&m_clAlloc};
  CContext m_clContexte{1};
  CTableDesc* m_pclDesc = nullptr;
  CTableQB* m_pclTable = nullptr;
  CTableAccess* m_pclAcces = nullptr;
  _CXErrorModule7 m_clErreur;
};

}  // namespace

TEST_F(ProprietesAcces, ANumberOutsideTheTableReachesTheInvalidGetter) {
  // 140, 200 and -1 lie outside the table. 75 lies inside it and must still end in the same error,
  // 72106.
  for (const int n : {140, 200, -1, 75}) {
    CAny clValeur;
    // A new error for each number, so a code left by the previous turn can't satisfy the check.
    _CXErrorModule7 clErreur;
    EXPECT_FALSE(m_pclAcces->bGetProperty(n, &clValeur, &clErreur)) << n;
    EXPECT_EQ(clErreur.nGetUserErrorCode(), nCodeUtilisateur(72106)) << n;
  }
  // The kinds without functions answer false.
  CAny clValeur;
  EXPECT_FALSE(PROP_bGetProperty(m_pclAcces, -1, 8, 0, &clValeur, &m_clErreur));
  EXPECT_FALSE(PROP_bGetProperty(m_pclAcces, -1, 10, 0, &clValeur, &m_clErreur));
}

TEST_F(ProprietesAcces, OnlyTheConnectionIsWritten) {
  CAny clValeur;
  QBMISC_SetValeurEntier(&clValeur, 1);
  // Numbers 0, 12 and 97 can be read, as the other tests show, and are still refused for writing,
  // just like 140, which is out of range.
  for (const int n : {0, 12, 97, 140}) {
    _CXErrorModule7 clErreur;
    EXPECT_FALSE(m_pclAcces->bSetProperty(n, &clValeur, &clErreur)) << n;
    EXPECT_EQ(clErreur.nGetUserErrorCode(), nCodeUtilisateur(72107)) << n;
  }
  _CXErrorModule7 clErreur;
  // The result is ignored because an integer need not be a valid connection. What counts is that
  // the write is not turned away with 72107 like those above.
  m_pclAcces->bSetProperty(93, &clValeur, &clErreur);
  EXPECT_NE(clErreur.nGetUserErrorCode(), nCodeUtilisateur(72107));
}

TEST_F(ProprietesAcces, TheRowsOfTheAccessItsDescriptionAndItsTable) {
  CAny clValeur;
  ASSERT_TRUE(m_pclAcces->bGetProperty(0, &clValeur, &m_clErreur));
  EXPECT_EQ(sTexteDeValeur(clValeur), L"CLIENT");
  ASSERT_TRUE(m_pclAcces->bGetProperty(9, &clValeur, &m_clErreur));
  EXPECT_EQ(nEntierDeValeur(clValeur), 2);
  ASSERT_TRUE(m_pclAcces->bGetProperty(100, &clValeur, &m_clErreur));
  EXPECT_EQ(sTexteDeValeur(clValeur), L"{TABLE-9}");
  ASSERT_TRUE(m_pclAcces->bGetProperty(97, &clValeur, &m_clErreur));
  // The type code is checked as well as the value, because nEntierDeValeur chooses how many bytes
  // to read from it.
  EXPECT_EQ(clValeur.nGetTypeCode(), 4);
  EXPECT_EQ(nEntierDeValeur(clValeur), 0);
  ASSERT_TRUE(m_pclAcces->bGetProperty(95, &clValeur, &m_clErreur));
  EXPECT_EQ(clValeur.nGetTypeCode(), 9);
  ASSERT_TRUE(m_pclAcces->bGetProperty(96, &clValeur, &m_clErreur));
  EXPECT_EQ(clValeur.nGetTypeCode(), 1);
  // A table access without a current record is on a new one.
  ASSERT_TRUE(m_pclAcces->bGetProperty(128, &clValeur, &m_clErreur));
  EXPECT_EQ(nEntierDeValeur(clValeur), 1);
  ASSERT_TRUE(m_pclAcces->bGetProperty(123, &clValeur, &m_clErreur));
  EXPECT_EQ(nEntierDeValeur(clValeur), 1);
  // Without a connection description the connection's values are empty.
  ASSERT_TRUE(m_pclAcces->bGetProperty(52, &clValeur, &m_clErreur));
  EXPECT_EQ(sTexteDeValeur(clValeur), L"");
}

TEST(ProprietesType, TheProviderGivesTheTypeOfATableAndOfAQuery) {
  // Each row holds a provider, then the type expected for a table and for a query. Provider 0
  // gives 60 and 64, while 25 and -1 give 58 for both.
  struct {
    int eProvider;
    int nTable;
    int nRequete;
  } const tabCas[] = {{5, 54, 67}, {0, 60, 64}, {12, 79, 80}, {19, 93, 94}, {25, 58, 58}, {-1, 58, 58}};
  for (const auto& c : tabCas) {
    EXPECT_EQ(nPropTypeParFournisseur(c.eProvider, false), c.nTable) << c.eProvider;
    EXPECT_EQ(nPropTypeParFournisseur(c.eProvider, true), c.nRequete) << c.eProvider;
  }
}

TEST_F(ProprietesAcces, ATableWithoutConnectionHasTheTypeOfItsDescription) {
  CAny clValeur;
  CAny clDesc;
  ASSERT_TRUE(m_pclAcces->bGetProperty(12, &clValeur, &m_clErreur));
  // Compared with the description's own answer instead of a fixed number, so the test checks where
  // the value comes from and not which type it is.
  ASSERT_TRUE(m_pclDesc->bGetProperty(-1, 12, &clDesc, &m_clErreur));
  EXPECT_EQ(nEntierDeValeur(clValeur), nEntierDeValeur(clDesc));
}

TEST_F(ProprietesAcces, TheOtherKindsReachTheirObjects) {
  CAny clValeur;
  ASSERT_TRUE(PROP_bGetProperty(m_pclDesc, -1, 3, 0, &clValeur, &m_clErreur));
  EXPECT_EQ(sTexteDeValeur(clValeur), L"CLIENT");
  _CXErrorModule7 clErreur;
  // Number 150 is past the table here too, but this path answers with 70550, compared as it stands
  // without the translation used above.
  EXPECT_FALSE(PROP_bGetProperty(m_pclDesc, -1, 3, 150, &clValeur, &clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 70550u);
}

}  // namespace vj::test
