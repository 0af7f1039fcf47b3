// Increments of variables: integers wrap, dates move by a day or by the
// selected year or month, times by their part around midnight, date-times
// carry into the date, durations by their unit; a decimal that would
// overflow is refused unchanged; bAdd refuses what it cannot add (1163).
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/FakeValeursMachine.h"
#include "vm/objects/CServicesValeurVM.h"
#include "util/errors/CXError.h"
#include "util/values/CDateTimeBase.h"
#include "util/values/CDecimal.h"
#include "vm/Source/VMstack.h"
#include "vm/module/ErrorDef0.h"
#include "vm/variables/CVariable.h"

namespace vj {

// Changes values in place through a temporary CVariable and then reads the caller's memory
// directly, so a result that is not written through would show. Most cases use bIncremente, which
// builds, steps and releases a variable in one call; the constants and the fixed buffer drive the
// variable themselves, because they add a given amount. A refusal is checked by its false result
// and, in most cases, by its error code and the unchanged memory. The error object belongs to the
// fixture, so the code can be read after the variable is gone.
extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

class CVariableIncrementeTest : public test::CTestAllocateurCompte {
 protected:
  // ++ (or --) on a variable over memory, property n selected when n >= 0.
  bool bIncremente(const CTypeCommun& clType, void* pMemoire, int n = -1, bool bMoins = false) {
    CVariable* pcl = CVariable::s_pclCreeVarTemp(clType, pMemoire, nullptr, nullptr, 0);
    // Property 0 is a real one, the year of a date, so -1 stands for no selection.
    if (n >= 0) {
      EXPECT_TRUE(pcl->vbSetProperty(n, &m_clErreur));
    }
    // The result is kept in a local because the variable must be released before returning, on
    // refusal as well.
    const bool b = bMoins ? pcl->vbDecremente(nullptr, &m_clErreur) : pcl->vbIncremente(nullptr, &m_clErreur);
    pcl->vRelease();
    return b;
  }

  test::CInstalleServicesValeur m_installe{&gclServicesValeurVM};
  CXError m_clErreur{&gstMyModuleInfo0};
};

TEST_F(CVariableIncrementeTest, IntegersWrap) {
  u8 by = 255;
  // 255 + 1 is 256, which leaves 0 in one byte; the other integers wrap at their own width in the
  // same way.
  ASSERT_TRUE(bIncremente(CTypeCommun(2), &by));
  EXPECT_EQ(by, 0);
  i32 n = INT_MIN;
  ASSERT_TRUE(bIncremente(CTypeCommun(8), &n, -1, true));
  EXPECT_EQ(n, INT_MAX);
  i16 w = 32767;
  ASSERT_TRUE(bIncremente(CTypeCommun(7), &w));
  EXPECT_EQ(w, -32768);
  i64 q = -1;
  ASSERT_TRUE(bIncremente(CTypeCommun(9), &q));
  EXPECT_EQ(q, 0);
  double d = 1.5;
  ASSERT_TRUE(bIncremente(CTypeCommun(12), &d));
  EXPECT_EQ(d, 2.5);
}

TEST_F(CVariableIncrementeTest, ADecimalThatWouldOverflowIsRefusedUnchanged) {
  // Precision 2 (one byte), scale 0 holding 127.
  const CTypeCommun clType(13, (2u << 8) | 0u);
  CDecimal cl(2, 0);
  // 127 is the largest signed byte, so one more does not fit the single byte of storage.
  cl.nSetI8(127);
  alignas(8) unsigned char aby[18] = {};
  cl.nToMemory(aby, 2, 0);
  unsigned char abyAvant[18];
  // All 18 bytes are kept for comparison, not only the one in use, so a write beyond the value
  // would also be seen.
  std::memcpy(abyAvant, aby, sizeof aby);
  EXPECT_FALSE(bIncremente(clType, aby));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), static_cast<unsigned int>(ERR_VM_INCREMENTE));
  EXPECT_EQ(std::memcmp(aby, abyAvant, sizeof aby), 0);
  // 98 moves to 99.
  cl = CDecimal(2, 0);
  cl.nSetI8(98);
  cl.nToMemory(aby, 2, 0);
  ASSERT_TRUE(bIncremente(clType, aby));
  CDecimal clLu(2, 0);
  clLu.FromMemory(aby, 2, 0);
  long long n = 0;
  clLu.nGetI8(&n);
  EXPECT_EQ(n, 99);
}

TEST_F(CVariableIncrementeTest, DatesMoveByADayOrByTheSelectedPart) {
  // Properties 0, 1 and 2 are the year, the month and the day; -1 moves by a day. A day that the
  // new month lacks falls back to its last one: 31 January plus a month gives 28 February, and 29
  // February 2024 plus a year gives 28 February 2025.
  struct {
    const wchar_t* psz;
    int n;
    const wchar_t* pszAttendu;
  } const tab[] = {
      {L"20230228", -1, L"20230301"}, {L"20240228", -1, L"20240229"}, {L"20230131", 1, L"20230228"},
      {L"20231231", 2, L"20240101"},  {L"20240229", 0, L"20250228"},
  };
  for (const auto& c : tab) {
    wchar_t sz[9];
    std::wcscpy(sz, c.psz);
    ASSERT_TRUE(bIncremente(CTypeCommun(24), sz, c.n)) << c.psz;
    EXPECT_EQ(std::wstring(sz), c.pszAttendu);
  }
  // A stored date outside the calendar cannot move: 1104.
  wchar_t sz[9];
  // Month 13 and day 40 are digits of the right length but no date.
  std::wcscpy(sz, L"20231340");
  EXPECT_FALSE(bIncremente(CTypeCommun(24), sz));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), static_cast<unsigned int>(ERR_VM_DATE_INVALIDE));
}

TEST_F(CVariableIncrementeTest, TheEmptyDateHasNothingToMoveFrom) {
  // The empty text and its zeros, both widths, by a day (no property and
  // the day's), a year and a month, up and down: 1104, the text as it was.
  for (const char* pszDate : {"", "00000000"}) {
    for (int n : {-1, 2, 0, 1}) {
      for (bool bMoins : {false, true}) {
        wchar_t sz[9] = {};
        char sza[9] = {};
        // Writes the same text in both widths; the arrays start zeroed, so the empty date is nine
        // zero units.
        for (int i = 0; pszDate[i] != 0; ++i) sz[i] = static_cast<wchar_t>(sza[i] = pszDate[i]);
        // Cleared before each call, so that every refusal has to set the code itself and cannot
        // pass on the previous one's.
        m_clErreur.RAZ();
        EXPECT_FALSE(bIncremente(CTypeCommun(24), sz, n, bMoins)) << '"' << pszDate << "\" " << n << bMoins;
        EXPECT_EQ(m_clErreur.nGetUserErrorCode(), static_cast<unsigned int>(ERR_VM_DATE_INVALIDE));
        EXPECT_STREQ(sza, pszDate);
        // Compares all nine units, beyond the terminator too: for the empty date, digits written
        // after the first zero would be caught.
        for (int i = 0; i < 9; ++i) EXPECT_EQ(sz[i], static_cast<wchar_t>(sza[i])) << i;
        m_clErreur.RAZ();
        EXPECT_FALSE(bIncremente(CTypeCommun(128), sza, n, bMoins)) << '"' << pszDate << "\" " << n << bMoins;
        EXPECT_EQ(m_clErreur.nGetUserErrorCode(), static_cast<unsigned int>(ERR_VM_DATE_INVALIDE));
        EXPECT_STREQ(sza, pszDate);
      }
    }
  }
}

TEST_F(CVariableIncrementeTest, TimesWrapAtMidnightAndDateTimesCarry) {
  wchar_t sz[10];
  std::wcscpy(sz, L"233000000");
  // 23:30 plus one hour gives 00:30; a time alone has no day to carry into.
  ASSERT_TRUE(bIncremente(CTypeCommun(25), sz, 3));
  EXPECT_EQ(std::wstring(sz), L"003000000");
  char sza[10];
  std::strcpy(sza, "235959999");
  // Property 6 is the last part, the milliseconds: 999 + 1 carries through seconds, minutes and
  // hours until all are zero.
  ASSERT_TRUE(bIncremente(CTypeCommun(129), sza, 6));
  EXPECT_STREQ(sza, "000000000");
  CDateTimeBase dt;
  dt.Set(2023, 12, 31, 23, 30, 0, 0);
  // The same hour step on a date-time carries on through day, month and year, from 31 December
  // 2023 to 1 January 2024.
  ASSERT_TRUE(bIncremente(CTypeCommun(26), &dt, 3));
  EXPECT_EQ(dt.nGetAnnee(), 2024);
  EXPECT_EQ(dt.nGetMois(), 1);
  EXPECT_EQ(dt.nGetJour(), 1);
  EXPECT_EQ(dt.nGetHeure(), 0);
  EXPECT_EQ(dt.nGetMinute(), 30);
}

TEST_F(CVariableIncrementeTest, DurationsMoveByTheUnitOfTheProperty) {
  // Each pair is a property and its step in milliseconds; 2 and 28 both move by a day. Starting
  // from 10 rather than 0 shows that the unit is added and not stored: 10 becomes 86400010, then
  // 10 again.
  for (const auto& [n, nUnite] : {std::pair{2, 86400000LL}, {28, 86400000LL}, {3, 3600000LL}, {31, 1000LL}, {32, 1LL}}) {
    i64 D = 10;
    ASSERT_TRUE(bIncremente(CTypeCommun(27), &D, n));
    EXPECT_EQ(D, 10 + nUnite) << n;
    ASSERT_TRUE(bIncremente(CTypeCommun(27), &D, n, true));
    EXPECT_EQ(D, 10) << n;
  }
}

TEST_F(CVariableIncrementeTest, ConstantsAreAddedToNumbersOnly) {
  i32 n = 5;
  CVariable* pcl = CVariable::s_pclCreeVarTemp(CTypeCommun(8), &n, nullptr, nullptr, 0);
  EXPECT_TRUE(pcl->bAdd(-7, &m_clErreur));
  EXPECT_EQ(n, -2);
  // An integer variable refuses a real constant outright instead of rounding it, so n stays at -2.
  EXPECT_FALSE(pcl->bAdd(1.5, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), static_cast<unsigned int>(ERR_VM_OPERATION_UNAIRE));
  EXPECT_EQ(n, -2);
  pcl->vRelease();
  float f = 1.0f;
  pcl = CVariable::s_pclCreeVarTemp(CTypeCommun(11), &f, nullptr, nullptr, 0);
  EXPECT_TRUE(pcl->bAdd(1.5, &m_clErreur));
  // 1.0, 1.5 and 2.5 are exact in binary, so plain equality is enough.
  EXPECT_EQ(f, 2.5f);
  pcl->vRelease();
  u8 by = 250;
  pcl = CVariable::s_pclCreeVarTemp(CTypeCommun(2), &by, nullptr, nullptr, 0);
  // 250 + 10 is 260, and 260 - 256 leaves 4: a constant wraps just as a step does.
  EXPECT_TRUE(pcl->bAdd(10, &m_clErreur));
  EXPECT_EQ(by, 4);
  pcl->vRelease();
}

TEST_F(CVariableIncrementeTest, AFixedBufferTakesAnAdditionUnchanged) {
  unsigned char aby[17] = "0123456789abcdef";
  CVariable* pcl = CVariable::s_pclCreeVarTemp(CTypeCommun(28, 16), aby, nullptr, nullptr, 0);
  CSLevel cl;
  cl.SetTypeSimple(8, false);
  cl.Ecrit<u64>(0);
  cl.Ecrit<i32>(3);
  // Success here does not mean a change: the call returns true and the 16 bytes stay as they were.
  EXPECT_TRUE(pcl->vbIncrementeValeur(&cl, nullptr, &m_clErreur));
  pcl->vRelease();
  EXPECT_EQ(std::memcmp(aby, "0123456789abcdef", 16), 0);
}

}  // namespace
}  // namespace vj
