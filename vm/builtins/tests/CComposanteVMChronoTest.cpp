// Stopwatches: the elapsed-time arithmetic at given instants, the built-ins
// on the component's table (start, pause, resume, reset, value, the error
// of a number never started), and the timer built-ins outside a timer.
#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>

#include "util/errors/CXError.h"
#include "vm/builtins/CTableauChrono.h"
#include "vm/builtins/tests/ComposanteVMTest.h"

namespace vj {
namespace {

using ComposanteVM = test::ComposanteVM;

// Microseconds become the nanoseconds of tv_nsec, so nMicro stays within 0 to 999'999 for a
// normalized timespec.
timespec t(long nSecondes, long nMicro) { return timespec{nSecondes, nMicro * 1000}; }

TEST(ChronoNumero, ElapsedTimeIsAccumulatedPlusSecondsAndMicrosecondsTruncated) {
  CChronoNumero cl;
  // Starting late in a second makes the microsecond difference negative below: 1 - 999'999 =
  // -999'998 us gives -999 ms, hence 2000 - 999 = 1001. Rounding down would give 1000.
  cl.Debut(t(100, 999'999));
  // 2000 ms, then -999.998 ms truncated toward zero.
  EXPECT_EQ(cl.nValeur(t(102, 1)), 1001);
  // 3000 ms, then -499.999 ms truncated to -499: 2501.
  EXPECT_EQ(cl.nFin(t(103, 500'000)), 2501);
  // Stopped: the accumulated time, whatever the clock says.
  EXPECT_EQ(cl.nValeur(t(500, 0)), 2501);
  // A second stop adds nothing to the total.
  EXPECT_EQ(cl.nFin(t(600, 0)), 2501);
  // Resumed: the new run is added; resuming a running one keeps its start.
  cl.Reprend(t(1000, 0));
  // Were the start moved to 1005, the reading at 1001 would be 2501 - 4000 = -1499 instead of 2501
  // + 1000 = 3501.
  cl.Reprend(t(1005, 0));
  EXPECT_EQ(cl.nValeur(t(1001, 0)), 3501);
  // Reset while running: it must also stop the stopwatch, or the reading at 2000 would count the
  // 1000 s since the resume.
  cl.RAZ();
  EXPECT_EQ(cl.nValeur(t(2000, 0)), 0);
  EXPECT_EQ(cl.m_bEnCours, 0);
}

TEST(ChronoNumero, TheTableFindsByNumberAndAddsOnce) {
  CTableauChrono tab;
  EXPECT_EQ(tab.pclCherche(7), nullptr);
  CChronoNumero& cl = tab.clChercheOuAjoute(7);
  cl.m_nCumul = 5;
  tab.clChercheOuAjoute(3);
  // Both addresses are taken after 3 was added, so nothing here relies on cl staying valid across
  // an insertion.
  EXPECT_EQ(&tab.clChercheOuAjoute(7), tab.pclCherche(7));
  EXPECT_EQ(tab.pclCherche(7)->m_nCumul, 5);
  EXPECT_EQ(tab.nGetNbElement(), 2);
  CChronoNumero a, b;
  a.m_nNumero = 9;
  b.m_nNumero = 4;
  // For close numbers the result is the exact difference, 9 - 4, not just a sign.
  EXPECT_EQ(CChronoNumero::s_nCompareChronoNumero(a, b), 5);
  EXPECT_EQ(CChronoNumero::s_nCompareChronoNumero(a, a), 0);
}

TEST(ChronoNumero, NumbersFarApartCompareBySignWithoutOverflow) {
  struct STCas {
    i32 nA, nB;
    int nSigne;  // -1, 0, 1
  };
  // A plain 32-bit subtraction fails on these pairs: INT32_MIN - 1 would wrap to INT32_MAX and
  // order the smallest number last.
  const STCas tab[] = {
      {INT32_MIN, 1, -1},        {INT32_MIN, INT32_MAX, -1}, {INT32_MAX, INT32_MIN, 1},
      {INT32_MAX, -1, 1},        {INT32_MIN, INT32_MIN, 0},  {-1, INT32_MAX, -1},
      {INT32_MIN + 1, INT32_MIN, 1}, {9, 4, 1},
  };
  for (const STCas& c : tab) {
    CChronoNumero a, b;
    a.m_nNumero = c.nA;
    b.m_nNumero = c.nB;
    const int n = CChronoNumero::s_nCompareChronoNumero(a, b);
    // Reduces n to -1, 0 or 1, since only the sign matters for distant numbers.
    EXPECT_EQ((n > 0) - (n < 0), c.nSigne) << c.nA << " " << c.nB;
  }
}

TEST_F(ComposanteVM, StopwatchesOfTheLowestAndHighestNumbersLiveSideBySide) {
  // Started out of numeric order, with both extremes present before any lookup.
  for (i64 n : {static_cast<i64>(INT32_MIN), static_cast<i64>(INT32_MAX), i64{1}, i64{-1}, i64{0}}) {
    Appelle("ChronoDebut", {n});
  }
  for (i64 n : {static_cast<i64>(INT32_MAX), static_cast<i64>(INT32_MIN), i64{0}}) {
    Appelle("ChronoFin", {n});
    Appelle("ChronoRAZ", {n});
    EXPECT_EQ(Appelle("ChronoValeur", {n}).m_nScalaire, 0u) << n;
  }
  // Checked before the failing call below, so it covers every start, stop, reset and reading
  // above.
  EXPECT_EQ(m_pcl->pclGetError()->eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  // Never started: 1125 still.
  Appelle("ChronoValeur", {INT32_MIN + 1});
  EXPECT_EQ(m_pcl->pclGetError()->nGetUserErrorCode(), 1125u);
}

TEST_F(ComposanteVM, AStopwatchNeverStartedIs1125AndAnswersZero) {
  for (const char* psz : {"ChronoValeur", "ChronoFin", "ChronoRAZ", "ChronoReprend"}) {
    // Clears the previous pass's error, so each built-in has to raise 1125 itself.
    m_pcl->RAZError();
    const CResultatStub cl = Appelle(psz, {7});
    EXPECT_EQ(m_pcl->pclGetError()->nGetUserErrorCode(), 1125u) << psz;
    EXPECT_EQ(m_pcl->pclGetError()->eGetErrorLevel(), CXError::ERRORLEVEL_3) << psz;
    EXPECT_EQ(cl.m_nScalaire, 0u) << psz;
  }
  // The message left by the last pass names the stopwatch number.
  EXPECT_NE(std::wstring(m_pcl->pclGetError()->pszGetUserMessage()).find(L"7"), std::wstring::npos);
}

TEST_F(ComposanteVM, StopwatchBuiltInsAnswerDurationsInMilliseconds) {
  Appelle("ChronoDebut", {1});
  const CResultatStub clFin = Appelle("ChronoFin", {1});
  EXPECT_EQ(clFin.m_nCode, 27u);
  const CResultatStub clValeur = Appelle("ChronoValeur", {1});
  // Equal however long passes between the two calls, because the stopwatch is stopped.
  EXPECT_EQ(clValeur.m_nScalaire, clFin.m_nScalaire);
  Appelle("ChronoReprend", {1});
  Appelle("ChronoRAZ", {1});
  EXPECT_EQ(Appelle("ChronoValeur", {1}).m_nScalaire, 0u);
  EXPECT_EQ(m_pcl->pclGetError()->eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
}

TEST_F(ComposanteVM, OutsideATimerTimerAnswersMinusOne) {
  // Must outlive the calls below: st keeps only a raw pointer to the machine.
  test::CVMTenue vm(m_env.pclCreeProjet());
  STKLAppel st;
  st.piVM = vm.operator->();
  // The scalar is unsigned; the cast brings back the signed -1.
  EXPECT_EQ(static_cast<i32>(Appelle("Timer", {}, &st).m_nScalaire), -1);
  EXPECT_EQ(static_cast<i32>(Appelle("TimerSys", {}, &st).m_nScalaire), -1);
  // FinTimer() asks the main machine to stop timer -1; its boolean answer.
  EXPECT_LE(Appelle("FinTimer", {}, &st).m_nScalaire, 1u);
}

}  // namespace
}  // namespace vj
