/*
 * Checks that durations held as signed millisecond counts survive conversion to compact digit text
 * and back. The text is an optional sign, a day count of at least one digit, then two digits each
 * for hours, minutes and seconds, then three for milliseconds or two for hundredths. Each test
 * formats or parses literal cases through narrow, wide, binary or allocated forms and compares
 * exact results. Tests that allocate first install a fake allocator, so failures can be forced.
 */
#include "util/values/CDureeBase.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "tests/support/FakeStrMemAlloc.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/CXYString.h"
#include "util/strings/StringCreate.h"
#include "util/values/CDateTimeBase.h"

namespace vj {
namespace {

// The longest text, for LLONG_MIN, takes 22 characters plus the terminator, so 25 is enough.
std::string Millieme(long long n) {
  char sz[25];
  CDureeBase(n).VersChaine(sz);
  return sz;
}

std::wstring Centieme(long long n) {
  wchar_t sz[CDureeBase::kTailleChaine];
  CDureeBase(n).__nVersChaine(sz, CDureeBase::ms_cpszFormatAffichageCentieme, CDureeBase::kTailleChaine);
  return sz;
}

// The last term is 4 seconds and 5 milliseconds, which puts the value exactly halfway between two
// hundredths for the rounding test.
constexpr long long kUnJourDeuxHeures = kMilliParJour + 2 * kMilliParHeure + 3 * kMilliParMinute + 4005;

TEST(CDureeBase, MillisecondTextsRoundTrip) {
  struct Cas {
    long long n;
    const char* psz;
  };
  // Days are not padded but keep one digit even at zero, so -1 gives "-", "0", then "000000001".
  // LLONG_MIN has a magnitude one above LLONG_MAX, so it cannot be negated as a long long.
  const Cas cas[] = {
      {-90061001, "-1010101001"},
      {90061001, "1010101001"},
      {kUnJourDeuxHeures, "1020304005"},
      {0, "0000000000"},
      {-1, "-0000000001"},
      {45 * kMilliParJour, "45000000000"},
      {LLONG_MAX, "106751991167071255807"},
      {LLONG_MIN, "-106751991167071255808"},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(Millieme(c.n), c.psz) << c.n;
    // Starting from 7, which is not among the cases, shows that the parse really stored a value,
    // zero included.
    CDureeBase cl(7);
    EXPECT_EQ(cl.nDepuisChaine(c.psz), 0) << c.psz;
    EXPECT_EQ(cl.llGet(), c.n);
    const std::string s(c.psz);
    EXPECT_EQ(cl.nDepuisChaine(std::wstring(s.begin(), s.end()).c_str()), 0);
    EXPECT_EQ(cl.llGet(), c.n);
  }
}

TEST(CDureeBase, HundredthTexts) {
  struct Cas {
    long long n;
    const wchar_t* psz;
    // The value read back differs from n because hundredths drop the last digit: 994 ms is written
    // as 99 hundredths and returns as 990.
    long long nRelu;
  };
  const Cas cas[] = {
      {90061001, L"101010100", 90061000},
      {kUnJourDeuxHeures, L"102030401", kUnJourDeuxHeures - 5 + 10},  // 4.005 s rounds up to 4.01
      {-90061004, L"-101010100", -90061000},
      {59999, L"000010000", 60000},  // 59.999 s carries into the minute
      {994, L"000000099", 990},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(Centieme(c.n), c.psz) << c.n;
    CDureeBase cl;
    EXPECT_EQ(cl.nDepuisChaineCentieme(c.psz), 0);
    EXPECT_EQ(cl.llGet(), c.nRelu);
  }
}

TEST(CDureeBase, ReadingSignsAndBadTexts) {
  struct Cas {
    const wchar_t* psz;
    int nResultat;
    long long n;  // the value after the call, from 7
  };
  // The escapes are the full-width minus and plus signs. Their literals are split because a hex
  // escape would otherwise take in the digits that follow. The last nine characters are the fixed
  // fields, and whatever precedes them, after the sign, is the day count.
  const Cas cas[] = {
      {L"+1010101001", 0, 90061001},
      {L"\xFF0D" L"1010101001", 0, -90061001},
      {L"\xFF0B" L"1010101001", 0, 90061001},
      {L"010101001", 112, 7},   // no day digit
      {L"-010101001", 112, 7},
      {L"", 112, 7},
      {nullptr, 112, 7},
      {L"x010101001", 0, 3661001},          // a non-digit ends the day count
      {L"106751991167071255808", 112, 7},   // one past the largest duration
      {L"-106751991167071255809", 112, 7},
      {L"99999999999999999999000000000", 112, 7},
  };
  for (const Cas& c : cas) {
    CDureeBase cl(7);
    EXPECT_EQ(cl.nDepuisChaine(c.psz), c.nResultat) << (c.psz ? c.psz : L"(null)");
    EXPECT_EQ(cl.llGet(), c.n);
  }
  // Eight digits fill the hours, minutes, seconds and hundredths, leaving none for the days, so
  // the text is refused and the 7 stays.
  CDureeBase cl(7);
  EXPECT_EQ(cl.nDepuisChaineCentieme(L"01010100"), 112);
  EXPECT_EQ(cl.llGet(), 7);
}

TEST(CDureeBase, BinaryAndCutTexts) {
  // The array has no terminator, and its two trailing 9s must be ignored: the length passed, 11,
  // alone ends the text.
  const char octets[] = {'-', '1', '0', '1', '0', '1', '0', '1', '0', '0', '1', '9', '9'};
  CDureeBase cl;
  EXPECT_EQ(cl.nDepuisBinaire(octets, 11), 0);
  EXPECT_EQ(cl.llGet(), -90061001);
  EXPECT_EQ(cl.nDepuisBinaire(octets, 5), 112);
  wchar_t sz[5];
  // The return value is the full text length, 10, although only four characters and the terminator
  // fit in the buffer.
  EXPECT_EQ(CDureeBase(90061001).__nVersChaine(sz, CDureeBase::ms_pcszFormatAffichageMillieme, 5), 10);
  EXPECT_EQ(std::wstring(sz), L"1010");
  EXPECT_EQ(CDureeBase::nCompare(CDureeBase(-1), CDureeBase(1)), -1);
  EXPECT_EQ(CDureeBase::nCompare(CDureeBase(3), CDureeBase(3)), 0);
  // The difference of these extremes overflows a long long, so a comparison by subtraction would
  // fail here.
  EXPECT_EQ(CDureeBase::nCompare(CDureeBase(LLONG_MAX), CDureeBase(LLONG_MIN)), 1);
}

TEST(CDureeBase, BinaryBuffers) {
  test::CFakeStrMemAlloc alloc;
  // Declared after the allocator, so it is destroyed before it. The inner block releases the
  // buffers before live blocks are counted.
  test::CInstalleStrMemAlloc installe(&alloc);
  {
    const struct {
      long long n;
      const char* psz;
    } cas[] = {
        {-90061001, "-1010101001"},
        {0, "0000000000"},
        {LLONG_MIN, "-106751991167071255808"},
        {LLONG_MAX, "106751991167071255807"},
    };
    for (const auto& c : cas) {
      CKLBIN clBin;
      EXPECT_EQ(CDureeBase(c.n).nVersBinaire(&clBin, 0), 0);
      // The block holds the characters without a terminator, so the string is built from its size.
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(clBin.pbyGet()), static_cast<std::size_t>(clBin.nGetTaille())),
                c.psz);
      CDureeBase cl(7);
      EXPECT_EQ(cl.nDepuisBinaire(&clBin, 0), 0) << c.psz;
      EXPECT_EQ(cl.llGet(), c.n);
    }
    // A block too short for the fixed fields, or none, is refused.
    const CKLBIN clCourt(reinterpret_cast<const unsigned char*>("010101001"), 9);
    CDureeBase cl(7);
    EXPECT_EQ(cl.nDepuisBinaire(&clCourt, 0), 112);
    EXPECT_EQ(cl.nDepuisBinaire(static_cast<const CKLBIN*>(nullptr), 0), 112);
    EXPECT_EQ(cl.llGet(), 7);
    // An exhausted allocator gives its code.
    CKLBIN clVide;
    alloc.nAccordees = 0;
    EXPECT_EQ(CDureeBase(1).nVersBinaire(&clVide, 0), 100);
    EXPECT_TRUE(clVide.bEstVide());
    alloc.nAccordees = -1;
  }
  EXPECT_EQ(alloc.nBlocsVivants(), 0);
}

TEST(CDureeBase, SharedAndAllocatedTexts) {
  test::CFakeStrMemAlloc alloc;
  test::CInstalleStrMemAlloc installe(&alloc);
  CXYString<wchar_t> cl;
  EXPECT_EQ(CDureeBase(-90061001).nVersChaine(&cl), 0);
  EXPECT_EQ(std::wstring(cl.pszGet()), L"-1010101001");
  EXPECT_EQ(CDureeBase(-90061001).nVersChaineCentieme(&cl), 0);
  EXPECT_EQ(std::wstring(cl.pszGet()), L"-101010100");
  // The caller owns this text and must release it with STR_Delete.
  wchar_t* psz = CDureeBase(90061001).pszCreeChaine();
  ASSERT_NE(psz, nullptr);
  EXPECT_EQ(std::wstring(psz), L"1010101001");
  STR_Delete(psz);
  CDateTimeBase d;
  d.Set(2024, 1, 31, 13, 5, 9, 7);
  EXPECT_EQ(d.nVersChaine(&cl), 0);
  // Dates use fixed widths throughout: four digits for the year, two each for month to seconds,
  // three for milliseconds, so 7 ms becomes "007".
  EXPECT_EQ(std::wstring(cl.pszGet()), L"20240131130509007");
  psz = d.pszCreeChaine();
  ASSERT_NE(psz, nullptr);
  EXPECT_EQ(std::wstring(psz), L"20240131130509007");
  STR_Delete(psz);
  // An exhausted allocator gives its result code.
  cl.Vide();
  // The string was emptied first, so the next write has to ask for memory and meets the refusal.
  alloc.nAccordees = 0;
  EXPECT_EQ(d.nVersChaine(&cl), 100);
  EXPECT_TRUE(cl.bEstVide());
}

}  // namespace
}  // namespace vj
