// A message pattern read against the arguments its caller passes.
#include "vm/startup/MessageVerifie.h"

#include <gtest/gtest.h>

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
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(bMotifConformeSignature(c.pszMotif, c.pszSignature), c.bConforme) << c.pszMotif;
  }
  EXPECT_FALSE(bMotifConformeSignature(nullptr, "s"));
  EXPECT_TRUE(bMotifConformeSignature(L"rien", nullptr));
  EXPECT_FALSE(bMotifConformeSignature(L"%s", nullptr));
}

}  // namespace
}  // namespace vj
