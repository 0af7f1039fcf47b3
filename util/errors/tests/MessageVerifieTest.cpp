// A message pattern read against the arguments its caller passes.
#include "util/errors/MessageVerifie.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <string_view>

namespace vj {
namespace {

TEST(MessageVerifie, APatternReadsOnlyTheArgumentsOfTheSignature) {
  struct Cas {
    const wchar_t* pszMotif;
    const char* pszSignature;
    bool bConforme;
  } cas[] = {
      {L"", "", true},
      {L"sans argument", "ss", true},    // fewer read than passed
      {L"100%% sur", "", true},          // a percent written as such
      {L"%s et %s", "ss", true},
      {L"%-10.4ls|%s", "ss", true},
      {L"%ws", "s", false},              // "w" is the C library's width in bits
      {L"%wc%s", "ds", false},
      {L"%hc", "d", false},
      {L"%lc %C", "dd", true},
      {L"%d de %s", "ds", true},
      {L"%05hd %x %hhu %c %C", "ddddd", true},
      {L"%s et %s", "s", false},         // one more than passed
      {L"%s", "d", false},               // a text where an integer stands
      {L"%d", "s", false},
      {L"%S", "s", false},               // an 8-bit text
      {L"%hs", "s", false},
      {L"%ld", "d", false},              // wider than passed
      {L"%lld", "d", false},
      {L"%I64d", "d", false},
      {L"%zd", "d", false},
      {L"%f", "d", false},
      {L"%p", "d", false},
      {L"%n", "d", false},               // writes
      {L"%*d", "dd", false},             // a width from the arguments
      {L"%.*s", "ds", false},
      {L"%1$s", "s", false},             // numbered
      {L"100%", "", false},              // unfinished
      {L"%-", "s", false},
      {L"%l", "s", false},
      {L"%4096d|%.4096s", "ds", true},   // the widest field and longest precision
      {L"%4097d", "d", false},
      {L"%.4097s", "s", false},
      {L"%1111111122c", "d", false},     // the formatter would allocate it
      {L"%099999999999999999999d", "d", false},
      // 64-bit integers, floating values, other kinds
      {L"%lld de %s", "qs", true},
      {L"%llu %llx %lli", "qqq", true},
      {L"%d %u", "qq", true},            // the low half of a 64-bit integer's slot
      {L"%lld", "s", false},
      {L"%lls", "s", false},
      {L"%llc", "q", false},
      {L"%s", "q", false},
      {L"%f %.2g %E", "fff", true},
      {L"%lf", "f", false},
      {L"%Lf", "f", false},
      {L"%d", "f", false},
      {L"%f", "s", false},
      {L"%d", "?", false},               // an argument no conversion reads
      {L"%s", "?", false},
      {L"%c", "?", false},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(bMotifConformeSignature(c.pszMotif, c.pszSignature), c.bConforme) << c.pszMotif;
  }
  EXPECT_FALSE(bMotifConformeSignature(nullptr, "s"));
  EXPECT_TRUE(bMotifConformeSignature(L"rien", nullptr));
  EXPECT_FALSE(bMotifConformeSignature(L"%s", nullptr));
}

static_assert(std::string_view(kSIGNATURE_MESSAGE<>).empty());
static_assert(std::string_view(kSIGNATURE_MESSAGE<int, const wchar_t*, long long, unsigned short, double, wchar_t*,
                                                   std::nullptr_t, long, const char*, bool, wchar_t, float>) ==
              "dsqdfssq?ddf");

unsigned int nFormateSigne(const wchar_t* pszMotif, std::wstring* ps, const char* pszSignature, ...) {
  va_list args;
  va_start(args, pszSignature);
  wchar_t* p = nullptr;
  const unsigned int n = DLLRES_dwFormatMessageSignature(pszMotif, &p, pszSignature, args);
  va_end(args);
  *ps = p != nullptr ? p : L"<null>";
  std::free(p);
  return n;
}

TEST(MessageVerifie, APatternThatReadsOtherArgumentsFormatsAsItStands) {
  struct Cas {
    const wchar_t* pszMotif;
    const wchar_t* pszAttendu;  // null: formats to nothing
  } cas[] = {
      {L"Line %d of %s", L"Line 42 of <t%s%n>"},
      {L"%s of %lld", L"%s of %lld"},            // a text where the integer stands
      {L"%d of %s then %s", L"%d of %s then %s"},  // one more than passed
      {L"%d%n", L"%d%n"},
      {L"%1111111122d", L"%1111111122d"},
      {L"%*d", L"%*d"},
      {L"no conversion", L"no conversion"},
      {L"100%% of %d", L"100% of 42"},
      {L"ends %d %", nullptr},                    // unfinished: the formatter refuses it
  };
  for (const Cas& c : cas) {
    std::wstring s;
    const unsigned int n = nFormateSigne(c.pszMotif, &s, "ds", 42, L"<t%s%n>");
    if (c.pszAttendu == nullptr) {
      EXPECT_EQ(n, 0u) << c.pszMotif;
      EXPECT_EQ(s, L"<null>") << c.pszMotif;
    } else {
      EXPECT_EQ(s, c.pszAttendu) << c.pszMotif;
      EXPECT_EQ(n, s.size()) << c.pszMotif;
    }
  }
  // Arguments of unknown kinds: formatted as the plain formatter does.
  std::wstring s;
  EXPECT_EQ(nFormateSigne(L"%d-%d", &s, nullptr, 1, 2), 3u);
  EXPECT_EQ(s, L"1-2");
}

}  // namespace
}  // namespace vj
