// The facts of a local table's data file read as properties: its GUIDs
// and generation from the open file, or from the header of a closed table
// that stays closed; another property number leaves the value alone; a
// missing file answers false with the system's error; the character set
// recorded and the version follow the file.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/files/tests/FichiersQBTest.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/table/CTableQB.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"

namespace vj::test {

namespace {

std::wstring sTexteProprieteDe(const CAny& cl) {
  const wchar_t* psz = nullptr;
  if (cl.nGetTypeCode() != 16 || cl.pclGetKind()->nGetPCWSTR(&psz) != 0 || psz == nullptr) return L"?";
  return psz;
}

// The 4 bytes of an integer or boolean value.
i32 nEntierProprieteDe(const CAny& cl) {
  void* p = nullptr;
  if (cl.pclGetKind()->nGetDataAdr(&p) != 0 || p == nullptr) return -1;
  i32 n = 0;
  std::memcpy(&n, p, 4);
  return n;
}

class ProprietesTableLocale : public FichiersQB {
 protected:
  void SetUp() override {
    FichiersQB::SetUp();
    m_pclDesc = pclDescClesTest(false, false);
    _CXErrorModule7 clErreur;
    ASSERT_TRUE(m_pclDesc->bSetAnalysisGUID(L"{AAAA-1}", &clErreur));
    ASSERT_TRUE(m_pclDesc->bSetTableGUID(L"{TTTT-2}", &clErreur));
    m_pclDesc->m_nGeneration = 7;
  }
  void TearDown() override {
    m_pclTable.reset();
    m_pclDesc->dwRelease();
  }
  // The table made over the path; created (its files then closed) when
  // asked.
  void Table(bool bCree) {
    m_pclTable.reset();
    if (bCree) {
      CTableQB cl(W(L"client").c_str(), 1031, 1);
      cl.xInit(nullptr, m_pclDesc, nullptr, nullptr, nullptr);
      cl.xHCreation(&m_clAcces, CCreateParameters{}, nullptr);
      cl.xDeleteAllLocks(&m_clAcces, 11);
    }
    m_pclTable = std::make_unique<CTableQB>(W(L"client").c_str(), 1031, 1);
    m_pclTable->xInit(nullptr, m_pclDesc, nullptr, nullptr, nullptr);
  }

  // The values' texts need the engine's string allocator.
  CFakeStrMemAlloc m_clAlloc;
  CInstalleStrMemAlloc m_clInstalle{&m_clAlloc};
  CContext m_clContexte{1};
  CDataAccess m_clAcces{L"CLIENT", nullptr, &m_clContexte};
  CTableDesc* m_pclDesc = nullptr;
  std::unique_ptr<CTableQB> m_pclTable;
};

}  // namespace

TEST_F(ProprietesTableLocale, AClosedTableGivesItsHeaderAndStaysClosed) {
  Table(true);
  CAny clValeur;
  _CXErrorModule7 clErreur;
  ASSERT_TRUE(m_pclTable->vbGetPropTableGUID(&m_clAcces, 0, &clValeur, &clErreur));
  EXPECT_EQ(sTexteProprieteDe(clValeur), L"{TTTT-2}");
  ASSERT_TRUE(m_pclTable->vbGetPropAnalysisGUID(&m_clAcces, 0, &clValeur, &clErreur));
  EXPECT_EQ(sTexteProprieteDe(clValeur), L"{AAAA-1}");
  ASSERT_TRUE(m_pclTable->vbGetPropGenerationNumber(&m_clAcces, 0, &clValeur, &clErreur));
  EXPECT_EQ(clValeur.nGetTypeCode(), 8);
  EXPECT_EQ(nEntierProprieteDe(clValeur), 7);
  ASSERT_TRUE(m_pclTable->vbGetPropPasswordProtected(&m_clAcces, nullptr, &clValeur, &clErreur));
  EXPECT_EQ(clValeur.nGetTypeCode(), 1);
  EXPECT_EQ(nEntierProprieteDe(clValeur), 0);
  EXPECT_EQ(m_pclTable->vxdwGetCharset(&m_clAcces), 0u);
  EXPECT_FALSE(m_pclTable->bIsOpen(&m_clAcces));
  EXPECT_FALSE(m_pclTable->pclGetFic()->bIsOpen());
}

TEST_F(ProprietesTableLocale, AnOpenTableGivesItsFileAndAnotherNumberLeavesTheValue) {
  Table(true);
  m_pclTable->xHOuvre(&m_clAcces, IXStream::ACCESS_LECTURE_ECRITURE, nullptr, 0);
  CAny clValeur;
  _CXErrorModule7 clErreur;
  ASSERT_TRUE(m_pclTable->vbGetPropTableGUID(&m_clAcces, 0, &clValeur, &clErreur));
  EXPECT_EQ(sTexteProprieteDe(clValeur), L"{TTTT-2}");
  ASSERT_TRUE(m_pclTable->vbGetPropGenerationNumber(&m_clAcces, 0, &clValeur, &clErreur));
  EXPECT_EQ(nEntierProprieteDe(clValeur), 7);
  CAny clAutre;
  clAutre.__SetType(8);
  i32 n = 41;
  clAutre.pclGetKind()->SetValue(&n);
  EXPECT_TRUE(m_pclTable->__bGetProperty(98, &m_clAcces, &clAutre, &clErreur));
  EXPECT_EQ(nEntierProprieteDe(clAutre), 41);
  // The version is the data file's modification counter: a write moves it.
  const int nAvant = m_pclTable->xnHVersion(&m_clAcces);
  m_pclTable->pclGetFic()->__xWriteHeaderInfo(&m_clAcces);
  EXPECT_EQ(m_pclTable->xnHVersion(&m_clAcces), nAvant + 1);
  m_pclTable->xDeleteAllLocks(&m_clAcces, 11);
}

TEST_F(ProprietesTableLocale, TheCharsetIsTheOneTheFileRecords) {
  Table(true);
  m_pclTable->xHOuvre(&m_clAcces, IXStream::ACCESS_LECTURE_ECRITURE, nullptr, 0);
  m_pclTable->pclGetFic()->xSetCharset(&m_clAcces, 1253);
  EXPECT_EQ(m_pclTable->vxdwGetCharset(&m_clAcces), 1253u);
  m_pclTable->xDeleteAllLocks(&m_clAcces, 11);
  m_pclDesc->m_nCharset = 0;
  Table(false);
  EXPECT_EQ(m_pclTable->vxdwGetCharset(&m_clAcces), 1253u);
  EXPECT_FALSE(m_pclTable->pclGetFic()->bIsOpen());
}

TEST_F(ProprietesTableLocale, AMissingFileAnswersFalseWithTheSystemError) {
  Table(false);
  CAny clValeur;
  for (int i = 0; i < 2; ++i) {
    _CXErrorModule7 clErreur;
    const bool b = i == 0 ? m_pclTable->vbGetPropPasswordProtected(&m_clAcces, nullptr, &clValeur, &clErreur)
                          : m_pclTable->vbGetPropTableGUID(&m_clAcces, 0, &clValeur, &clErreur);
    EXPECT_FALSE(b);
    EXPECT_EQ(clErreur.dwGetSystemErrorCode(), 2u) << i;
  }
  try {
    m_pclTable->vxdwGetCharset(&m_clAcces);
    ADD_FAILURE();
  } catch (const CXError& cl) {
    EXPECT_EQ(cl.dwGetSystemErrorCode(), 2u);
  }
}

}  // namespace vj::test
