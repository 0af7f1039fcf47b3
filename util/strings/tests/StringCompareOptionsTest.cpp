/*
 * Checks comparisons driven by a set of option bits. The options are turned into locale flags, the
 * texts are prepared under them (trimmed, folded, stripped), and the prepared texts are then
 * compared by code, by digit value or lexically. The fixture keeps a fake locale installed, so a
 * test can both rely on its mapping rules and read the LCID and flags of its last call. Further
 * tests cover long texts on a small stack and the case where no locale is installed.
 */
#include "util/strings/StringCompareOptions.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <cstring>
#include <cwchar>
#include <string>

#include "tests/support/FakeInfoLocale.h"

namespace vj {
namespace {

int nSigne(int n) { return n > 0 ? 1 : (n < 0 ? -1 : 0); }

class StringCompareOptions : public ::testing::Test {
 protected:
  // Declaration order matters: the scope below takes the address of this fake, and being destroyed
  // first it puts the previous locale back while the fake still exists.
  test::CFakeInfoLocale m_fake;
  test::CInfoLocaleScope m_scope{&m_fake};
};

TEST(OptionKL2FlagSTR, KnownAnswers) {
  struct Case { int options; unsigned int flags; };
  // Flags add up bit by bit: 0x114 is 0x100, 0x010 and 0x004, giving 0x800 + 1 + 2 = 0x803. Some
  // options take precedence: 0x040 over 0x010 (0x050 gives 0x100) and 0x002 over 0x100 (0x102
  // gives 4). The options 0x001, 0x008 and 0x080 produce no flag.
  const Case cases[] = {{0x010, 1},     {0x020, 1},     {0x050, 0x100}, {0x040, 0x100}, {0x006, 6},
                        {0x100, 0x800}, {0x102, 4},     {0x001, 0},     {0x008, 0},     {0x080, 0},
                        {0x114, 0x803}, {0x000, 0}};
  for (const Case& c : cases) EXPECT_EQ(OptionKL2FlagSTR(c.options), c.flags) << std::hex << c.options;
}

TEST_F(StringCompareOptions, WideCases) {
  struct Case { const wchar_t* a; const wchar_t* b; int options; int expected; };
  // Without 0x080, "x10" is below "x9" because '1' is below '9'; with it, 10 is above 9. In 0x098
  // the bits 0x080, 0x010 and 0x008 work together, so 'b' equals 'B' and then 2 is below 10.
  const Case cases[] = {
      {L"abc", L"ABC", 0x010, 0},
      {L"abc", L"ABC", 0x000, 1},
      {L"  x ", L"x", 0x001, 0},
      {L"\t\nx\r", L"x", 0x001, 0},
      {L"\x00C9lan", L"ELAN", 0x014, 0},
      {L"x10", L"x9", 0x080, 1},
      {L"x10", L"x9", 0x000, -1},
      {L"ab", L"abc", 0x000, -1},
      {L"a-b c", L"abc", 0x002, 0},
      {L"a b", L"ab", 0x100, 0},
      {L"b", L"A", 0x008, 1},      // lexical: a before b
      {L"b", L"A", 0x000, 1},      // code: 'b' > 'A'
      {L"a", L"B", 0x000, 1},      // code: 'a' > 'B'
      {L"a", L"B", 0x008, -1},     // lexical
      {L"b2", L"B10", 0x098, -1},  // lexical, numeric, case ignored
      {L"", L"", 0x0FF, 0},
  };
  for (const Case& c : cases) {
    // A length of -1 means the text runs to its terminator.
    EXPECT_EQ(nSigne(STR_ChaineCompareW(c.a, -1, c.b, -1, c.options)), c.expected)
        << static_cast<const void*>(c.a) << " options " << std::hex << c.options;
  }
}

TEST_F(StringCompareOptions, EightBitCases) {
  struct Case { const char* a; const char* b; int options; int expected; };
  const Case cases[] = {
      {"abc", "ABC", 0x010, 0},     {"  x ", "x", 0x001, 0},   {"\xC9lan", "ELAN", 0x014, 0},
      {"x10", "x9", 0x080, 1},      {"ab", "abc", 0x000, -1},  {"a", "B", 0x008, -1},
      {"ab", "abc", 0x008, -1},     {"abc", "ab", 0x008, 1},   {"ab9", "ab!", 0x080, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(nSigne(STR_ChaineCompareA(c.a, -1, c.b, -1, c.options)), c.expected)
        << c.a << " / " << c.b << " options " << std::hex << c.options;
  }
}

TEST_F(StringCompareOptions, LexicalUsesTheCurrentLcidAndTheSignBit) {
  m_fake.SetLCID(3082);
  STR_ChaineCompareW(L"a", 1, L"b", 1, 0x008);
  EXPECT_EQ(m_fake.stDernierAppel().nLCID, 3082u);
  EXPECT_EQ(m_fake.stDernierAppel().nFlags, 0x20000000u);
  // The sign bit of the options passes into the flags of the wide form: 0x20000000 with 0x80000000
  // makes 0xA0000000. The cast is needed because the literal does not fit a signed int.
  STR_ChaineCompareW(L"a", 1, L"b", 1, static_cast<int>(0x80000008));
  EXPECT_EQ(m_fake.stDernierAppel().nFlags, 0xA0000000u);
  STR_ChaineCompareA("a", 1, "b", 1, static_cast<int>(0x80000008));
  EXPECT_EQ(m_fake.stDernierAppel().nFlags, 0x20000000u);  // no effect on the 8-bit form
  EXPECT_EQ(m_fake.stDernierAppel().nLCID, 3082u);
  // Preparation maps under the current LCID.
  STR_ChaineCompareW(L"a", 1, L"b", 1, 0x010);
  EXPECT_FALSE(m_fake.stDernierAppel().bAvecLCID);
  EXPECT_EQ(m_fake.stDernierAppel().nFlags, 1u);
}

TEST_F(StringCompareOptions, Prepare) {
  wchar_t out[8];
  // 0x011 trims both ends and folds to upper case. The inner space stays, and the result, 4,
  // leaves out the terminator.
  EXPECT_EQ(STR_PrepareChaineW(0x011, L"  ab c ", -1, out, 8), 4);
  EXPECT_STREQ(out, L"AB C");
  // The destination size counts the terminator, so room for 3 keeps 2 characters even though 4
  // were offered.
  EXPECT_EQ(STR_PrepareChaineW(0, L"abcdef", 4, out, 3), 2);  // cut to the destination
  EXPECT_STREQ(out, L"ab");
  EXPECT_EQ(STR_PrepareChaineW(0x010, L"abcdef", -1, out, 3), 2);
  EXPECT_STREQ(out, L"AB");
  EXPECT_EQ(STR_PrepareChaineW(0x001, L"   ", -1, out, 8), 0);
  EXPECT_STREQ(out, L"");
  // With a size of 0 there is no room even for a terminator, and the answer is 0.
  EXPECT_EQ(STR_PrepareChaineW(0, L"x", -1, out, 0), 0);
  char outA[8];
  // 0x100 removes the inner space as well as the outer ones, and 0x004 strips the accents.
  EXPECT_EQ(STR_PrepareChaineA(0x104, " \xE9 t\xE9 ", -1, outA, 8), 3);
  EXPECT_STREQ(outA, "ete");
}

// Long texts take their work buffers from the heap: a comparison of two
// 100,000-character texts runs on a thread with a 64 KiB stack.
TEST_F(StringCompareOptions, LongTextsOnASmallStack) {
  struct Contexte {
    std::wstring a, b;
    // The starting value is positive, so the final check fails if the thread never stores a
    // result.
    int n = 99;
  } ctx;
  ctx.a.assign(100000, L'x');
  ctx.b = ctx.a;
  // The difference sits in the last character, which forces the comparison through the whole text.
  ctx.b.back() = L'y';
  pthread_attr_t attr;
  ASSERT_EQ(pthread_attr_init(&attr), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attr, 64 * 1024), 0);
  pthread_t th;
  // A lambda without captures converts to the plain function pointer that pthread_create takes;
  // the texts and the result travel through the context pointer.
  auto fn = [](void* p) -> void* {
    Contexte* c = static_cast<Contexte*>(p);
    c->n = STR_ChaineCompareW(c->a.c_str(), static_cast<int>(c->a.size()), c->b.c_str(),
                              static_cast<int>(c->b.size()), 0x001);
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&th, &attr, fn, &ctx), 0);
  // The join has to come before ctx.n is read, and before ctx leaves scope while the thread uses
  // it.
  pthread_join(th, nullptr);
  pthread_attr_destroy(&attr);
  EXPECT_LT(ctx.n, 0);
  std::string la(70000, 'q');
  EXPECT_EQ(STR_ChaineCompareA(la.c_str(), -1, la.c_str(), -1, 0x010), 0);
}

TEST(StringCompareOptionsSansLocale, FallsBackOnTheDefaultRules) {
  EXPECT_EQ(STR_ChaineCompareW(L"\x00C9lan", -1, L"ELAN", -1, 0x014), 0);
  EXPECT_EQ(STR_ChaineCompareA("abc", -1, "ABC", -1, 0x018), 0);
}

}  // namespace
}  // namespace vj
