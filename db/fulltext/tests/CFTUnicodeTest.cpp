// The full-text filters and the second tokenizer version through the real
// Unicode library: case and accent folding of UTF-8 words, the separators
// of version 2, and stemming in upper case.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "db/files/CQBConvertKey.h"
#include "db/fulltext/CFTStemmer.h"
#include "db/fulltext/CHTMLTokenizer.h"
#include "db/module/CXErrorModule7.h"
#include "include/IUnicodeManager.h"
#include "util/module/CProxyDll.h"

namespace vj {
namespace {

class TexteIntegralUnicode : public ::testing::Test {
 protected:
  void SetUp() override {
    _CXErrorModule7 clErreur;
    ASSERT_TRUE(m_clDll.bLoad(L"vj210uni.dylib", &clErreur, VJ_UNI_DIR, nullptr));
    m_piManager = static_cast<IUnicodeManager*>(m_clDll.pfnGetQueryProxy()(76));
    ASSERT_NE(m_piManager, nullptr);
    m_piAvant = CQBConvertKey::piGetUnicodeManager();
    CQBConvertKey::SetUnicodeManager(m_piManager);
  }
  void TearDown() override {
    CQBConvertKey::SetUnicodeManager(m_piAvant);
    m_clDll.Unload();
  }
  static std::vector<std::string> Mots(ITokenizer* pcl, const std::string& s) {
    std::vector<std::string> tab;
    pcl->vInitialize(s.data(), static_cast<u32>(s.size()), false, 0);
    CToken cl;
    while (pcl->vbGetNextToken(&cl, nullptr)) tab.push_back(cl.sGetValue());
    pcl->vTerminate();
    return tab;
  }
  CProxyDll m_clDll;
  IUnicodeManager* m_piManager = nullptr;
  IUnicodeManager* m_piAvant = nullptr;
};

// The library loaded here has no string allocator of the process: its
// mappings give nothing, and the filters fall back on ASCII letters
// instead of emptying the words.
TEST_F(TexteIntegralUnicode, AFailedMappingLeavesTheWordToTheAsciiMapping) {
  CFTFilterCaseAccent cl(true, true);
  CToken clMot;
  clMot.SetValueCopy("caf\xC3\xA9", 5);
  EXPECT_TRUE(cl.bFilter(&clMot));
  EXPECT_FALSE(clMot.bIsEmpty());
  EXPECT_EQ(clMot.sGetValue().substr(0, 3), "CAF");
}

TEST_F(TexteIntegralUnicode, VersionTwoSeparatesOnUnicodePunctuationAndTheDollar) {
  CSimpleTokenizer clV1(1);
  CSimpleTokenizer clV2(2);
  // Windows-1252: a no-break space (0xA0) between two letters.
  EXPECT_EQ(Mots(&clV1, "a\xA0" "b $100"), (std::vector<std::string>{"a\xC2\xA0" "b", "100"}));
  EXPECT_EQ(Mots(&clV2, "a\xA0" "b $100"), (std::vector<std::string>{"a", "b", "100"}));
  CMultiTokenizer clHTML(false, true, 2);
  EXPECT_EQ(Mots(&clHTML, "<br>un&nbsp;deux"), (std::vector<std::string>{"un", "deux"}));
}

TEST_F(TexteIntegralUnicode, ACaseInsensitiveIndexStoresUpperCaseStems) {
  CSimpleTokenizer cl(1);
  cl.AddFilter(std::make_unique<CFTFilterCaseAccent>(true, false));
  cl.AddFilter(std::make_unique<CFTFilterStemmer>(9, true));
  EXPECT_EQ(Mots(&cl, "Running dogs run"), (std::vector<std::string>{"RUN", "DOG", "RUN"}));
}

}  // namespace
}  // namespace vj
