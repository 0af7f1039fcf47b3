#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>

#include "tests/support/FakeStrMemAlloc.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/values/CKLMemoImage.h"

namespace vj {
namespace {

class AnyMemoImage : public ::testing::Test {
 protected:
  void SetUp() override {
    char szModele[] = "/tmp/vjmemoXXXXXX";
    ASSERT_NE(mkdtemp(szModele), nullptr);
    m_sDossier = szModele;
  }
  void TearDown() override {
    unlink((m_sDossier + "/image.bin").c_str());
    rmdir(m_sDossier.c_str());
  }
  std::wstring sNom(const char* psz) const {
    const std::string s = m_sDossier + "/" + psz;
    return std::wstring(s.begin(), s.end());
  }

  test::CFakeStrMemAlloc m_alloc;
  test::CInstalleStrMemAlloc m_installe{&m_alloc};
  std::string m_sDossier;
};

TEST_F(AnyMemoImage, TheNamedFileBecomesABinaryValue) {
  const unsigned char tab[5] = {0x89, 'P', 'N', 'G', 0x00};
  FILE* f = fopen((m_sDossier + "/image.bin").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(fwrite(tab, 1, sizeof tab, f), sizeof tab);
  fclose(f);

  auto* pclMemo = new CKLMemoImage;
  pclMemo->SetNomImage(sNom("image.bin").c_str());
  std::unique_ptr<CAny> pclValeur(CKLMemoImage::s_pclBinFromMemoImage(pclMemo));
  delete pclMemo;
  ASSERT_NE(pclValeur, nullptr);
  EXPECT_EQ(pclValeur->nGetType(), 28);
  EXPECT_EQ(pclValeur->dwGetRefCount(), 0u);
  unsigned long n = 0;
  void* p = nullptr;
  ASSERT_EQ(pclValeur->pclGetKind()->nGetDataSize(&n), 0);
  ASSERT_EQ(pclValeur->pclGetKind()->nGetDataAdr(&p), 0);
  ASSERT_EQ(n, sizeof tab);
  EXPECT_EQ(std::memcmp(p, tab, sizeof tab), 0);
}

TEST_F(AnyMemoImage, NoNameGivesNoValueAndTouchesNoFile) {
  CKLMemoImage clMemo;
  EXPECT_EQ(CKLMemoImage::s_pclBinFromMemoImage(&clMemo), nullptr);
  clMemo.SetNomImage(L"");
  EXPECT_EQ(CKLMemoImage::s_pclBinFromMemoImage(&clMemo), nullptr);
  EXPECT_EQ(CKLMemoImage::s_pclBinFromMemoImage(nullptr), nullptr);
}

TEST_F(AnyMemoImage, AMissingFileThrowsTheFileError) {
  CKLMemoImage clMemo;
  clMemo.SetNomImage(sNom("absent.bin").c_str());
  EXPECT_THROW(CKLMemoImage::s_pclBinFromMemoImage(&clMemo), CXError);
}

}  // namespace
}  // namespace vj
