// Regular expressions: compilation, its errors, and matching anywhere.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "uni/module/ErrorDef59.h"
#include "uni/regexp/CRegExpICU.h"
#include "util/errors/CXError.h"

namespace vj {

// Given to the error objects whose message texts are read below.
extern const _stMyModuleInfo gstMyModuleInfo59;

namespace {

struct STLibereRegExp {
  // unique_ptr does not call this for a null pointer. The objects are counted, so the reference is
  // released instead of deleting the object.
  void operator()(IRegExp* p) const { p->Release(); }
};
using PRegExp = std::unique_ptr<IRegExp, STLibereRegExp>;

TEST(RegExp, TheDotMatchesALineFeedAndAMatchAnywhereCounts) {
  PRegExp p(CRegExpICU::pclCreate(nullptr));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->vnGetVersion(), 2);
  CXError clErreur(&gstMyModuleInfo59);
  ASSERT_TRUE(p->vbCompile(L"a.c", &clErreur));
  EXPECT_TRUE(p->vbMatch(L"a\nc", &clErreur));
  EXPECT_TRUE(p->vbMatch(L"xxabcxx", &clErreur));
  EXPECT_FALSE(p->vbMatch(L"ac", &clErreur));
  // A null text is searched as an empty one, in which "a.c" finds nothing.
  EXPECT_FALSE(p->vbMatch(nullptr, &clErreur));
  // The same object takes a new pattern, which replaces the first.
  ASSERT_TRUE(p->vbCompile(L"b", &clErreur));
  EXPECT_TRUE(p->vbMatch(L"abc", &clErreur));
  // The + applies to the whole character, not to the second unit of its pair.
  ASSERT_TRUE(p->vbCompile(L"\U0001F600+$", &clErreur));
  EXPECT_TRUE(p->vbMatch(L"x\U0001F600\U0001F600", &clErreur));
}

TEST(RegExp, ModeOneIgnoresCase) {
  PRegExp p(CRegExpICU::pclCreate(nullptr));
  ASSERT_TRUE(p->vbCompileEx(L"HELLO", IRegExp::MODE_SANS_CASSE, nullptr));
  EXPECT_TRUE(p->vbMatch(L"say hello", nullptr));
  // The mode belongs to one compilation: compiling again in standard mode makes case count again.
  ASSERT_TRUE(p->vbCompileEx(L"HELLO", IRegExp::MODE_STANDARD, nullptr));
  EXPECT_FALSE(p->vbMatch(L"say hello", nullptr));
}

TEST(RegExp, MatchingBeforeCompilingIsUserErrorEight) {
  PRegExp p(CRegExpICU::pclCreate(nullptr));
  CXError clErreur(&gstMyModuleInfo59);
  EXPECT_FALSE(p->vbMatch(L"abc", &clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), ERRUNI_REGEXP_MATCH);
  EXPECT_NE(std::wstring(clErreur.pszGetUserMessage()).find(L"abc"), std::wstring::npos);
  // The debug message carries ICU's status as a number: U_ILLEGAL_ARGUMENT_ERROR, which is 1.
  EXPECT_NE(std::wstring(clErreur.pszGetDebugMessage()).find(L"Erreur 1"), std::wstring::npos);
  EXPECT_FALSE(p->vbMatch(L"abc", nullptr));
  // A pattern that did not compile leaves none: the same error.
  EXPECT_FALSE(p->vbCompile(L"(", nullptr));
  // A fresh error object, so that the code read below cannot come from the first failure.
  CXError clApres(&gstMyModuleInfo59);
  EXPECT_FALSE(p->vbMatch(L"abc", &clApres));
  EXPECT_EQ(clApres.nGetUserErrorCode(), ERRUNI_REGEXP_MATCH);
}

TEST(RegExp, CompileErrorsByKind) {
  // An unknown property counts as a malformed set even outside brackets. An unclosed group and a
  // repetition whose maximum is below its minimum are reported by position.
  struct {
    const wchar_t* pszPattern;
    unsigned int nErreur;
  } tab[] = {
      {L"ab(c", ERRUNI_REGEXP_POSITION},
      {L"a{3,1}", ERRUNI_REGEXP_POSITION},
      {L"[z-a]", ERRUNI_REGEXP_ENSEMBLE},
      {L"[\\p{Nonsense}]", ERRUNI_REGEXP_ENSEMBLE},
      {L"\\p{Nonsense}", ERRUNI_REGEXP_ENSEMBLE},
  };
  for (const auto& st : tab) {
    PRegExp p(CRegExpICU::pclCreate(nullptr));
    CXError clErreur(&gstMyModuleInfo59);
    EXPECT_FALSE(p->vbCompile(st.pszPattern, &clErreur)) << st.pszPattern;
    EXPECT_EQ(clErreur.nGetUserErrorCode(), st.nErreur) << st.pszPattern;
    // Each of the message texts must quote the pattern.
    EXPECT_NE(std::wstring(clErreur.pszGetUserMessage()).find(st.pszPattern), std::wstring::npos);
  }
  // The line and the offset where ICU stopped are in the message.
  PRegExp p(CRegExpICU::pclCreate(nullptr));
  CXError clErreur(&gstMyModuleInfo59);
  EXPECT_FALSE(p->vbCompile(L"abc)", &clErreur));
  ASSERT_EQ(clErreur.nGetUserErrorCode(), ERRUNI_REGEXP_POSITION);
  // The unmatched parenthesis is the fourth character of "abc)".
  EXPECT_NE(std::wstring(clErreur.pszGetUserMessage()).find(L"line 1, character 4"), std::wstring::npos)
      << clErreur.pszGetUserMessage();
}

TEST(RegExp, AnErrorWithoutAPositionIsUserErrorSeven) {
  UParseError st{};
  st.line = 0;
  st.offset = -1;
  CXError clErreur(&gstMyModuleInfo59);
  CRegExpICU::sUErrorCode2CXError(L"x", U_REGEX_INTERNAL_ERROR, st, &clErreur);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), ERRUNI_REGEXP);
  st.line = 2;
  st.offset = 5;
  // The line and offset come from the structure and are not worked out from the pattern: offset 5
  // is reported although the second line has only two characters.
  CRegExpICU::sUErrorCode2CXError(L"x\ny(", U_REGEX_MISMATCHED_PAREN, st, &clErreur);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), ERRUNI_REGEXP_POSITION);
  const std::wstring s = clErreur.pszGetUserMessage();
  EXPECT_NE(s.find(L"line 2"), std::wstring::npos) << s;
  EXPECT_NE(s.find(L"character 5"), std::wstring::npos) << s;
  // A null error object must simply be accepted.
  CRegExpICU::sUErrorCode2CXError(L"x", U_REGEX_INTERNAL_ERROR, st, nullptr);
  // A malformed set wins over the position.
  for (UErrorCode e : {U_MALFORMED_SET, U_REGEX_INVALID_RANGE, U_REGEX_PROPERTY_SYNTAX}) {
    CRegExpICU::sUErrorCode2CXError(L"[", e, st, &clErreur);
    EXPECT_EQ(clErreur.nGetUserErrorCode(), ERRUNI_REGEXP_ENSEMBLE);
  }
}

}  // namespace
}  // namespace vj

namespace vj {
namespace {

// A catastrophic pattern stops at the time limit with the match error; the
// limit outlives a new compilation, and 0 lifts it.
TEST(RegExp, AMatchPastTheTimeLimitFails) {
  PRegExp p(CRegExpICU::pclCreate(nullptr));
  // No expression exists yet: the limit is only stored, and the compilation that follows applies
  // it.
  p->vSetTimeLimit(5);
  ASSERT_TRUE(p->vbCompile(L"(a+)+$", nullptr));
  // The nested repetition can split thirty letters in 2^29 ways, and the final "b" makes each one
  // fail at the $. Trying them all takes far longer than the limit allows.
  const std::wstring sTexte = std::wstring(30, L'a') + L"b";
  CXError clErreur(&gstMyModuleInfo59);
  EXPECT_FALSE(p->vbMatch(sTexte.c_str(), &clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), ERRUNI_REGEXP_MATCH);
  // The limit is not set again: the failure below shows that it carried over to the new
  // expression.
  ASSERT_TRUE(p->vbCompile(L"(a+)+$", nullptr));
  CXError clEncore(&gstMyModuleInfo59);
  EXPECT_FALSE(p->vbMatch(sTexte.c_str(), &clEncore));
  EXPECT_EQ(clEncore.nGetUserErrorCode(), ERRUNI_REGEXP_MATCH);
  p->vSetTimeLimit(0);
  // The limit is lifted on the expression already compiled. The text matches at the first attempt,
  // so it needs no limit to finish quickly.
  EXPECT_TRUE(p->vbMatch(L"aaa", nullptr));
}

}  // namespace
}  // namespace vj
