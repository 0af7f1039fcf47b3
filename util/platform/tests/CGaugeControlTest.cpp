/*
 * Tests a progress gauge at two levels: the base class, which keeps the range, step and value and
 * decides when to refresh, and the derived class, which sends those refreshes to an executor. A
 * counting subclass observes the first, a fake executor that records its calls in order observes
 * the second. Several tests clear the recorded calls after set-up, so that only the calls of the
 * step under test are compared.
 */
#include "util/platform/CGaugeControl.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "tests/support/FakeJaugeExec.h"

namespace vj {
namespace {

using test::CFakeJaugeExec;
using eAppel = CFakeJaugeExec::eAppel;

// Makes a distinct handle from a number; the tests only compare it and need no real window.
HWND Fenetre(unsigned long n) { return reinterpret_cast<HWND>(n); }

// Counts the refreshes that the base class decides on.
class CGaugeCompteur : public CGaugeControl {
 public:
  using CGaugeControl::CGaugeControl;
  // The overrides count and do nothing else, so a test sees the decision to refresh apart from its
  // effect.
  void RefreshValue() override { m_nValeur++; }
  void __vRefreshMin() override { m_nMin++; }
  void __vRefreshMax() override { m_nMax++; }
  int m_nValeur = 0, m_nMin = 0, m_nMax = 0;
};

TEST(GaugeControl, Defaults) {
  CGaugeControl g;
  EXPECT_EQ(g.hGetGauge_Windows(), nullptr);
  EXPECT_EQ(g.dGetStep(), 1.0);
  EXPECT_EQ(g.nGetMin(), 0u);
  EXPECT_EQ(g.nGetMax(), 100u);
  EXPECT_EQ(g.dGetCurrentValue(), 0.0);

  CGaugeCompteur c(Fenetre(7), 5, 50, 2.5);
  EXPECT_EQ(c.hGetGauge_Windows(), Fenetre(7));
  // The value starts at the minimum, not at 0.
  EXPECT_EQ(c.dGetCurrentValue(), 5.0);
  EXPECT_EQ(c.dGetStep(), 2.5);
  EXPECT_EQ(c.m_nValeur + c.m_nMin + c.m_nMax, 0);
}

TEST(GaugeControl, SmallIncrementsRefreshOncePerStep) {
  CFakeJaugeExec exec;
  CGaugeControlEx g(&exec, 0, 100, 10);
  // Drops the range that the constructor has just sent.
  exec.m_tabAppels.clear();
  // Each call adds a tenth of the step; only the tenth, which brings the value to 10, sends
  // anything.
  for (int i = 0; i < 10; i++) g.Increase(1.0);
  EXPECT_EQ(exec.tabValeurs(), std::vector<int>{10});
  EXPECT_EQ(g.dGetCurrentValue(), 10.0);
  // 10 + 500 is held to the maximum, and that is the value sent.
  g.Increase(500.0);
  EXPECT_EQ(g.dGetCurrentValue(), 100.0);
  EXPECT_EQ(exec.tabValeurs(), (std::vector<int>{10, 100}));
}

TEST(GaugeControl, IncreaseIsHeldToTheRange) {
  const struct {
    u32 nMin, nMax;
    // The expected values can be compared exactly: they are whole numbers or, like 95.5, have an
    // exact binary form.
    double dDepart, dIncrement, dAttendu;
  } cas[] = {
      {0, 100, 3, -5, 0},       // below the minimum
      {0, 100, 3, -3, 0},       // at the minimum
      {10, 100, 50, -45, 10},
      {0, 100, 95, 5, 100},     // at the maximum
      {0, 100, 95, 0.5, 95.5},
      {0, 100, 99, 1e300, 100},
  };
  for (const auto& c : cas) {
    CGaugeCompteur g(nullptr, c.nMin, c.nMax, 1);
    g.SetCurrentValue(c.dDepart);
    g.Increase(c.dIncrement);
    EXPECT_EQ(g.dGetCurrentValue(), c.dAttendu) << c.dDepart << " + " << c.dIncrement;
  }
}

// The value still moves by an explicit amount, but with a step of 0 no refresh follows; the form
// without argument then adds 0.
TEST(GaugeControl, ZeroStepNeverRefreshesThroughIncrease) {
  CGaugeCompteur g(nullptr, 0, 100, 0);
  g.Increase(30);
  EXPECT_EQ(g.dGetCurrentValue(), 30.0);
  g.Increase();
  EXPECT_EQ(g.dGetCurrentValue(), 30.0);
  EXPECT_EQ(g.m_nValeur, 0);
}

// Unlike the form with an amount, this one is not held to the maximum: four steps of 4 reach 16 in
// a range ending at 10, with a refresh each time.
TEST(GaugeControl, IncreaseByTheStepIsUnbounded) {
  CGaugeCompteur g(nullptr, 0, 10, 4);
  for (int i = 0; i < 4; i++) g.Increase();
  EXPECT_EQ(g.dGetCurrentValue(), 16.0);
  EXPECT_EQ(g.m_nValeur, 4);
}

TEST(GaugeControl, MoveAndSetCurrentValueRefreshOnlyOnChange) {
  CGaugeCompteur g;
  g.Move(5);
  // The value is already 5, so this second call must not count.
  g.Move(5);
  EXPECT_EQ(g.m_nValeur, 1);
  g.SetCurrentValue(5.7);  // differs from 5: refreshed
  EXPECT_EQ(g.m_nValeur, 2);
  g.Move(5);               // 5.7 truncated is 5: nothing
  EXPECT_EQ(g.m_nValeur, 2);
  // The skipped Move has not written its 5 either: the fraction is kept.
  EXPECT_EQ(g.dGetCurrentValue(), 5.7);
  g.SetCurrentValue(5.7);
  EXPECT_EQ(g.m_nValeur, 2);
}

TEST(GaugeControl, BoundsAndRefreshAll) {
  CGaugeCompteur g;
  g.SetMin(3);
  g.SetMax(30);
  // Changing the step refreshes nothing, whereas each bound refreshes itself alone.
  g.SetStep(0.5);
  EXPECT_EQ(g.m_nMin, 1);
  EXPECT_EQ(g.m_nMax, 1);
  EXPECT_EQ(g.m_nValeur, 0);
  // The counters are never reset, so each one goes up by exactly one here.
  g.RefreshAll();
  EXPECT_EQ(g.m_nMin, 2);
  EXPECT_EQ(g.m_nMax, 2);
  EXPECT_EQ(g.m_nValeur, 1);

  g.Init(Fenetre(9), 4, 40, 2);
  EXPECT_EQ(g.hGetGauge_Windows(), Fenetre(9));
  EXPECT_EQ(g.nGetMin(), 4u);
  EXPECT_EQ(g.nGetMax(), 40u);
  EXPECT_EQ(g.dGetStep(), 2.0);
  // Init puts the value back to the new minimum and refreshes it once, which takes the value
  // counter from 1 to 2.
  EXPECT_EQ(g.dGetCurrentValue(), 4.0);
  EXPECT_EQ(g.m_nValeur, 2);
}

TEST(GaugeControlEx, ConstructorSendsTheRange) {
  const struct {
    u32 nMin;
    // Compared with their order. With a minimum of 0 the value is already there and is not sent;
    // with 7 it changes and follows the bounds.
    std::vector<CFakeJaugeExec::STAppel> appels;
  } cas[] = {
      {0, {{eAppel::MIN, 0}, {eAppel::MAX, 200}}},
      {7, {{eAppel::MIN, 7}, {eAppel::MAX, 200}, {eAppel::VALEUR, 7}}},
  };
  for (const auto& c : cas) {
    CFakeJaugeExec exec;
    CGaugeControlEx g(&exec, c.nMin, 200, 5);
    EXPECT_EQ(exec.m_tabAppels, c.appels) << c.nMin;
    EXPECT_EQ(g.dGetStep(), 5.0);
    EXPECT_EQ(g.dGetCurrentValue(), static_cast<double>(c.nMin));
  }
}

TEST(GaugeControlEx, InitAndRefreshesReachTheExecutor) {
  CFakeJaugeExec exec(Fenetre(42));
  CGaugeControlEx g;
  g.SetGauge(Fenetre(3));
  // The executor's own window, 42, replaces the 3 set before.
  g.Init(&exec, 2, 20, 1);
  EXPECT_EQ(exec.m_tabAppels,
            (std::vector<CFakeJaugeExec::STAppel>{{eAppel::MIN, 2}, {eAppel::MAX, 20}, {eAppel::VALEUR, 2}}));
  EXPECT_EQ(g.hGetGauge_Windows(), Fenetre(42));
  exec.m_tabAppels.clear();

  // Sent as 7, since the executor takes whole numbers and the fraction is cut off.
  g.SetCurrentValue(7.9);
  g.RefreshAll();
  EXPECT_EQ(exec.m_tabAppels, (std::vector<CFakeJaugeExec::STAppel>{
                                  {eAppel::VALEUR, 7}, {eAppel::MIN, 2}, {eAppel::MAX, 20}, {eAppel::VALEUR, 7}}));
  exec.m_tabAppels.clear();

  // Values beyond the int range are held to it.
  g.SetCurrentValue(-1e12);
  // SetCurrentValue does not hold to the 2 to 20 range as Increase does; only the number sent is
  // limited, to what an int can carry.
  g.SetCurrentValue(1e12);
  EXPECT_EQ(exec.tabValeurs(), (std::vector<int>{INT_MIN, INT_MAX}));

  // A window drops the executor.
  exec.m_tabAppels.clear();
  g.SetGauge(Fenetre(5));
  g.Move(9);
  g.RefreshAll();
  EXPECT_TRUE(exec.m_tabAppels.empty());
  EXPECT_EQ(g.hGetGauge_Windows(), Fenetre(5));
}

TEST(GaugeControlEx, WithoutAnExecutorNothingIsSent) {
  CGaugeControlEx g;
  g.Init(Fenetre(11), 0, 10, 1);
  // Five times the step, so a refresh is due; without an executor it has no effect and the value
  // still advances.
  g.Increase(5);
  g.RefreshAll();
  EXPECT_EQ(g.hGetGauge_Windows(), Fenetre(11));
  EXPECT_EQ(g.dGetCurrentValue(), 5.0);

  CFakeJaugeExec exec;
  CGaugeControlEx h(&exec, 0, 10, 1);
  h.Init(Fenetre(12), 0, 10, 1);  // the base Init sets a window: the executor goes
  // Cleared after Init, so that the check below covers only what Increase would send.
  exec.m_tabAppels.clear();
  h.Increase(5);
  EXPECT_TRUE(exec.m_tabAppels.empty());
  EXPECT_EQ(h.hGetGauge_Windows(), Fenetre(12));
}

}  // namespace
}  // namespace vj
