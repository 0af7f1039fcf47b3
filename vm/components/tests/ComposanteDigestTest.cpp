// The message digest component (vj210c10.dylib) loaded by the real library
// shop from its folder, as the SQL functions MD5, SHA and SHA1 ask for it:
// objects 107 and 108 under the name "MessageDigest".
#include <gtest/gtest.h>

#include <string>

#include "util/buffers/IMessageDigest.h"
#include "vm/components/CChargeurDLL.h"
#include "vm/components/CLibShop.h"
#include "vm/module/CXErrorModule0.h"

namespace vj {
namespace {

class ComposanteDigest : public ::testing::Test {
 protected:
  void SetUp() override {
    CChargeurDLL::s_Init(nullptr);
    m_pclShop = std::make_unique<CLibShop>(3, 17, nullptr);
    m_pclShop->SetCheminDLL(L"" VJ_COMPOSANTE_DIGEST_DIR);  // the build folder of the component
  }
  void TearDown() override {
    m_pclShop.reset();
    CChargeurDLL::s_Term();
  }
  std::string Hex(IMessageDigest* pi, const char* psz) {
    pi->Reset();
    pi->AddData(reinterpret_cast<const unsigned char*>(psz), static_cast<unsigned>(std::strlen(psz)));
    unsigned char ab[64];
    pi->FinalDigest(ab);
    pi->Reset();
    std::string s;
    char sz[3];
    for (u32 i = 0; i < pi->dwGetDigestSize(); ++i) {
      std::snprintf(sz, sizeof sz, "%02x", ab[i]);
      s += sz;
    }
    return s;
  }
  std::unique_ptr<CLibShop> m_pclShop;
  _CXErrorModule0 m_clErreur;
};

TEST_F(ComposanteDigest, TheShopLoadsComponent10AndItsDigests) {
  ASSERT_TRUE(m_pclShop->bDLLDisponible(10, 0));
  auto* piMD5 = static_cast<IMessageDigest*>(
      m_pclShop->pGetInterface4(107, 10, 1, true, L"MessageDigest", 28, &m_clErreur));
  ASSERT_NE(piMD5, nullptr) << m_clErreur.pszGetUserMessage();
  EXPECT_EQ(piMD5->dwGetDigestSize(), 16u);
  EXPECT_EQ(Hex(piMD5, "abc"), "900150983cd24fb0d6963f7d28e17f72");
  auto* piSHA = static_cast<IMessageDigest*>(
      m_pclShop->pGetInterface4(108, 10, 1, true, L"MessageDigest", 28, &m_clErreur));
  ASSERT_NE(piSHA, nullptr) << m_clErreur.pszGetUserMessage();
  EXPECT_EQ(Hex(piSHA, "abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
  piSHA->Release();
  piMD5->Release();
  std::wstring sNom;
  m_pclShop->GetNomDLL(10, sNom);
  EXPECT_EQ(sNom, L"vj210c10.dylib");
}

// Without the library in its folder the shop says so and gives nothing.
TEST_F(ComposanteDigest, WithoutTheLibraryTheShopsError) {
  CLibShop clAutre(3, 17, nullptr);
  clAutre.SetCheminDLL(L"/nonexistent-folder-of-components");
  EXPECT_EQ(clAutre.pGetInterface4(107, 10, 1, true, L"MessageDigest", 28, &m_clErreur), nullptr);
  EXPECT_NE(m_clErreur.nGetUserErrorCode(), 0u);
}

}  // namespace
}  // namespace vj
