// Image memos into texts and buffers (file name first, then the record's
// memo through the data source, then the loaded bytes), and the validity of
// time and date texts.
#include "vm/Source/ExtraitMemoImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/support/FakeStrMemAlloc.h"
#include "util/any/CAny.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/CXYString.h"
#include "util/values/CKLMemoImage.h"
#include "vm/Source/Conversion.h"
#include "vm/Source/TabCalcul.h"
#include "vm/types/CServicesValeur.h"

namespace vj {
namespace {

// A data source that reads every memo as the same bytes, or refuses.
class CServicesMemo final : public CServicesValeur {
 public:
  CKLBIN clContenu;
  bool bRefuse = false;
  // A null source is refused just as bRefuse refuses, so the fake answers only once SetContexteQB
  // has given the memo an address. The type is set before pclGetKind() is asked for the object
  // that receives the bytes.
  bool vbLitMemoEnregistrement(void* pSource, const wchar_t*, const wchar_t*, long long, CAny* pclValeur) override {
    if (bRefuse || pSource == nullptr) return false;
    pclValeur->__SetType(28);
    pclValeur->pclGetKind()->SetValue(&clContenu);
    return true;
  }
};

// Puts its own data source in the global gpclServicesValeur for the length of one test; TearDown
// puts the previous pointer back, since m_clServices dies with the fixture.
class ExtraitMemoImage : public test::CTestAllocateurCompte {
 protected:
  void SetUp() override {
    m_pclAvant = gpclServicesValeur;
    gpclServicesValeur = &m_clServices;
  }
  void TearDown() override {
    gpclServicesValeur = m_pclAvant;
    // Both buffers are emptied here because the members themselves are destroyed only after the
    // base class's TearDown has run.
    m_clServices.clContenu.Vide();
    m_clMemo.SetBinData(CKLBIN());
    test::CTestAllocateurCompte::TearDown();
  }
  // The memo converted into a text target, as text.
  std::wstring sTexte(u16 nCible, u32 nOptions, int& nCode) {
    CKLMemoImage* pcl = &m_clMemo;
    // Raw storage for whichever target type is asked for. It starts at zero, so a pointer target
    // that the conversion leaves unwritten reads as "(null)".
    alignas(8) unsigned char ab[40] = {};
    const STOCAW st{1252};
    nCode = nConversionDepassementInterne(&pcl, KLT_MEMOIMG, ab, nCible, nOptions, &st);
    std::wstring s;
    if (nCible == KLT_DSTRW) s = reinterpret_cast<const CWString*>(ab)->pszGet();
    if (nCible == KLT_PSTRW) {
      const wchar_t* psz = nullptr;
      std::memcpy(&psz, ab, sizeof psz);
      s = psz != nullptr ? psz : L"(null)";
    }
    if (nCible == KLT_DSTRA || nCible == KLT_PSTRA) {
      const char* psz = nullptr;
      std::memcpy(&psz, ab, sizeof psz);
      // A DSTRA target holds a string object, not a bare pointer, so the pointer copied above is
      // replaced by the object's own text.
      if (nCible == KLT_DSTRA) psz = reinterpret_cast<const CAString*>(ab)->pszGet();
      s = psz != nullptr ? std::wstring(psz, psz + std::strlen(psz)) : L"(null)";
    }
    // Only after s has its own copy, as the text read above may belong to the converted value.
    FinConversion(ab, nCible);
    return s;
  }

  CServicesMemo m_clServices;
  CServicesValeur* m_pclAvant = nullptr;
  CKLMemoImage m_clMemo;
};

TEST_F(ExtraitMemoImage, TheFileNameComesFirst) {
  // Bytes are loaded as well as the name: a conversion that preferred them would give "x".
  const unsigned char ab[4] = {'x', 0, 0, 0};
  m_clMemo.SetBinData(CKLBIN(ab, 4));
  m_clMemo.SetNomImage(L"/images/photo.png");
  int n = -1;
  for (u16 nCible : {KLT_DSTRW, KLT_DSTRA, KLT_PSTRA, KLT_PSTRW}) {
    EXPECT_EQ(sTexte(nCible, 0, n), L"/images/photo.png") << nCible;
    EXPECT_EQ(n, 0);
  }
  m_clMemo.SetNomImage(nullptr);
}

TEST_F(ExtraitMemoImage, TheRecordsMemoThroughItsDataSource) {
  const unsigned char ab[7] = {'a', 'b', 'c', 'd', 'e', 'f', 'g'};
  m_clServices.clContenu = CKLBIN(ab, 7);
  // Only the address matters: the fake data source compares it with null and never reads it.
  int nSource = 0;
  m_clMemo.SetContexteQB(&nSource);
  int n = -1;
  // Seven bytes are one wide character and three bytes dropped.
  EXPECT_EQ(sTexte(KLT_DSTRW, 0, n), std::wstring(1, static_cast<wchar_t>(0x64636261)));
  // With a four-byte wchar_t, 7 / 4 gives one character, 0x64636261 from "abcd" in little-endian
  // order, and "efg" is lost. Code 5 comes with a usable text.
  EXPECT_EQ(n, 5);
  // With this option each byte is one character, so nothing is dropped and the code is 0.
  EXPECT_EQ(sTexte(KLT_DSTRW, kCONV_BIN_TEXTE_ANSI, n), L"abcdefg");
  EXPECT_EQ(n, 0);
  // Into a buffer: the bytes themselves.
  CKLMemoImage* pcl = &m_clMemo;
  alignas(8) unsigned char abBin[40] = {};
  ASSERT_EQ(nConversionDepassementInterne(&pcl, KLT_MEMOIMG, abBin, KLT_BIN, 0, nullptr), 0);
  EXPECT_EQ(reinterpret_cast<const CKLBIN*>(abBin)->nGetTaille(), 7);
  FinConversion(abBin, KLT_BIN);
  // A data source that refuses: 114.
  m_clServices.bRefuse = true;
  sTexte(KLT_DSTRA, 0, n);
  EXPECT_EQ(n, 114);
  EXPECT_EQ(nConversionDepassementInterne(&pcl, KLT_MEMOIMG, abBin, KLT_BIN, 0, nullptr), 114);
  // The context points to a local variable, so it is cleared before that variable goes.
  m_clMemo.SetContexteQB(nullptr);
}

// No name, no source and no bytes: a string object comes out empty and a bare pointer null, both
// with code 0, while a buffer target gives 104.
TEST_F(ExtraitMemoImage, AnEmptyMemo) {
  int n = -1;
  EXPECT_EQ(sTexte(KLT_DSTRW, 0, n), L"");
  EXPECT_EQ(n, 0);
  EXPECT_EQ(sTexte(KLT_PSTRW, 0, n), L"(null)");
  EXPECT_EQ(n, 0);
  CKLMemoImage* pcl = &m_clMemo;
  alignas(8) unsigned char ab[40] = {};
  EXPECT_EQ(nConversionDepassementInterne(&pcl, KLT_MEMOIMG, ab, KLT_BIN, 0, nullptr), 104);
  FinConversion(ab, KLT_BIN);
  // Loaded bytes without a name.
  const unsigned char abTexte[2] = {'o', 'k'};
  m_clMemo.SetBinData(CKLBIN(abTexte, 2));
  EXPECT_EQ(sTexte(KLT_PSTRA, 0, n), L"ok");
  EXPECT_EQ(n, 0);
}

// The accepted texts have 0, 4, 6, 7 or 9 characters: "1230599" is 12:30:59 and one more digit,
// while "12300" stops in the middle of the seconds.
TEST(ValiditeKL, Times) {
  const struct {
    const wchar_t* psz;
    bool bValide;
  } aCas[] = {
      {L"", true},      {L"1230", true},    {L"123000", true}, {L"235959999", true}, {L"2400", false},
      {L"1260", false}, {L"12300", false},  {L"12a0", false},  {L"123060", false},   {L"1230599", true},
      {L"12", false},   {L"2359599999", false},
  };
  for (const auto& c : aCas) EXPECT_EQ(bHeureValideKL(c.psz), c.bValide) << std::wstring(c.psz);
  EXPECT_TRUE(bHeureValideKL(nullptr));
  EXPECT_TRUE(bDateValideKL(nullptr));
  EXPECT_TRUE(bDateValideKL(L""));
  // 2024 is a leap year and 2023 is not, so the same day differs.
  EXPECT_TRUE(bDateValideKL(L"20240229"));
  EXPECT_FALSE(bDateValideKL(L"20230229"));
}

TEST(ValiditeKL, HeapTextsOfBytes) {
  const wchar_t sz[3] = {L'a', L'b', 0};
  // The size is in bytes: with a four-byte wchar_t, 10 holds two whole characters and half of the
  // terminator.
  wchar_t* psz = STR_pszCreateFromBinaryW(sz, 10);
  ASSERT_NE(psz, nullptr);
  EXPECT_STREQ(psz, L"ab");
  std::free(psz);
  // Null with size 0 still gives a heap block holding an empty text, which the caller frees.
  psz = STR_pszCreateFromBinaryW(nullptr, 0);
  ASSERT_NE(psz, nullptr);
  EXPECT_STREQ(psz, L"");
  std::free(psz);
  char* pszA = STR_pszCreateFromBinaryA("abc", 2);
  EXPECT_STREQ(pszA, "ab");
  std::free(pszA);
}

}  // namespace
}  // namespace vj
