// The full-text filters and the second tokenizer version through the real
// Unicode library: case and accent folding of UTF-8 words, the separators
// of version 2, and stemming in upper case.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "db/files/tests/UnicodeReelTest.h"
#include "db/fulltext/CFTStemmer.h"
#include "db/fulltext/CHTMLTokenizer.h"
#include "db/fulltext/tests/MotsTest.h"

namespace vj {
namespace {

class TexteIntegralUnicode : public test::UnicodeReel {};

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
  EXPECT_EQ(test::MotsDecoupes(&clV1, "a\xA0" "b $100"), (std::vector<std::string>{"a\xC2\xA0" "b", "100"}));
  EXPECT_EQ(test::MotsDecoupes(&clV2, "a\xA0" "b $100"), (std::vector<std::string>{"a", "b", "100"}));
  CMultiTokenizer clHTML(false, true, 2);
  EXPECT_EQ(test::MotsDecoupes(&clHTML, "<br>un&nbsp;deux"), (std::vector<std::string>{"un", "deux"}));
}

TEST_F(TexteIntegralUnicode, ACaseInsensitiveIndexStoresUpperCaseStems) {
  CSimpleTokenizer cl(1);
  cl.AddFilter(std::make_unique<CFTFilterCaseAccent>(true, false));
  cl.AddFilter(std::make_unique<CFTFilterStemmer>(9, true));
  EXPECT_EQ(test::MotsDecoupes(&cl, "Running dogs run"), (std::vector<std::string>{"RUN", "DOG", "RUN"}));
}

}  // namespace
}  // namespace vj
