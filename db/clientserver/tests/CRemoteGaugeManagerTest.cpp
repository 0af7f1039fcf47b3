// The gauges servers move by id, and the id kept for one operation.
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "db/clientserver/CCacheManager.h"
#include "db/clientserver/CRemoteGaugeManager.h"
#include "tests/support/JaugeComptee.h"

namespace vj {

namespace {

// The process's manager for the length of a test.
class CRemoteGaugeManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_pclAvant = gpclCacheManager;
    m_pclGestion = new CCacheManager();
    m_pclGestion->dwAddRef();
    gpclCacheManager = m_pclGestion;
  }
  void TearDown() override {
    gpclCacheManager = m_pclAvant;
    m_pclGestion->dwRelease();
  }
  CCacheManager* m_pclAvant = nullptr;
  CCacheManager* m_pclGestion = nullptr;
};

TEST_F(CRemoteGaugeManagerTest, IdsRunFromOneAndUnknownIdsDoNothing) {
  test::CJaugeComptee clJauge(100);
  EXPECT_EQ(m_pclGestion->qwGaugeRegister(&clJauge), 1u);
  EXPECT_EQ(m_pclGestion->qwGaugeRegister(&clJauge), 2u);
  m_pclGestion->GaugeUnregister(2);
  m_pclGestion->GaugeUnregister(99);
  m_pclGestion->MoveUp(2, 40u);  // unregistered: nothing
  EXPECT_EQ(clJauge.dGetCurrentValue(), 0);
  EXPECT_EQ(m_pclGestion->piGetGauge(99), nullptr);
  m_pclGestion->RefreshAll(1, 0, 200, 12.7);
  EXPECT_EQ(clJauge.dGetCurrentValue(), 12);
  EXPECT_EQ(clJauge.nGetMax(), 200u);
  m_pclGestion->GaugeUnregister(1);
  EXPECT_EQ(m_pclGestion->nGetNbGauges(), 0u);
}

TEST_F(CRemoteGaugeManagerTest, MoveUpNeverGoesBackButForZero) {
  test::CJaugeComptee clJauge(100);
  const u64 qw = m_pclGestion->qwGaugeRegister(&clJauge);
  m_pclGestion->MoveUp(qw, 10u);
  m_pclGestion->MoveUp(qw, 5u);
  EXPECT_EQ(clJauge.dGetCurrentValue(), 10);
  m_pclGestion->MoveUp(qw, 0u);
  EXPECT_EQ(clJauge.dGetCurrentValue(), 0);
  m_pclGestion->MoveUp(qw, 7.9);
  EXPECT_EQ(clJauge.dGetCurrentValue(), 7);
  m_pclGestion->MoveUp(qw, 0.000001);
  EXPECT_EQ(clJauge.dGetCurrentValue(), 0);
  // The id is not left busy by a progress call: unregistering returns.
  m_pclGestion->GaugeUnregister(qw);
}

// A gauge whose moves and range changes throw.
class CJaugeQuiLeve : public test::CJaugeComptee {
 public:
  void SetMin(u32) override { throw std::runtime_error("min"); }
  void SetMax(u32) override { throw std::runtime_error("max"); }
  void Move(u32) override { throw std::runtime_error("move"); }
};

TEST_F(CRemoteGaugeManagerTest, AThrowingGaugeFreesItsId) {
  CJaugeQuiLeve clJauge;
  const u64 qw = m_pclGestion->qwGaugeRegister(&clJauge);
  EXPECT_THROW(m_pclGestion->RefreshAll(qw, 0, 10, 5), std::runtime_error);
  EXPECT_THROW(m_pclGestion->SetMin(qw, 1), std::runtime_error);
  EXPECT_THROW(m_pclGestion->SetMax(qw, 9), std::runtime_error);
  EXPECT_THROW(m_pclGestion->MoveUp(qw, 3u), std::runtime_error);
  EXPECT_THROW(m_pclGestion->MoveUp(qw, 0.0), std::runtime_error);
  // Each call gave the id back: it can be taken again, and unregistering
  // returns instead of waiting for ever.
  IGaugeControl* pi = m_pclGestion->piGetGauge(qw);
  EXPECT_EQ(pi, &clJauge);
  m_pclGestion->ReleaseGauge(qw);
  m_pclGestion->GaugeUnregister(qw);
  EXPECT_EQ(m_pclGestion->nGetNbGauges(), 0u);
  // The id kept for an operation is given back too, and its end survives
  // the gauge's refusal to move.
  { const CAutoRemoteGaugeId clId(&clJauge); }
  EXPECT_EQ(m_pclGestion->nGetNbGauges(), 0u);
}

TEST_F(CRemoteGaugeManagerTest, AnAutoIdEndsItsGaugeAtItsMaximum) {
  test::CJaugeComptee clJauge(100);
  clJauge.Move(30);
  {
    CAutoRemoteGaugeId clId(&clJauge);
    EXPECT_NE(clId.qwGetId(), 0u);
    EXPECT_EQ(m_pclGestion->nGetNbGauges(), 1u);
  }
  EXPECT_EQ(m_pclGestion->nGetNbGauges(), 0u);
  EXPECT_EQ(clJauge.dGetCurrentValue(), 100);
}

TEST_F(CRemoteGaugeManagerTest, AServersValueOutsideAGaugesRangeMovesItToAnEnd) {
  test::CJaugeComptee clJauge(100);
  const u64 qwId = m_pclGestion->qwGaugeRegister(&clJauge);
  const struct {
    double dValeur;
    double dPosition;
  } tabCas[] = {{12.9, 12}, {-5, 0}, {std::numeric_limits<double>::quiet_NaN(), 0}, {1e300, 4294967295.0},
                {std::numeric_limits<double>::infinity(), 4294967295.0}};
  for (const auto& st : tabCas) {
    m_pclGestion->RefreshAll(qwId, 0, 100, st.dValeur);
    EXPECT_EQ(clJauge.dGetCurrentValue(), st.dPosition) << st.dValeur;
  }
  clJauge.Move(0);
  m_pclGestion->MoveUp(qwId, 1e300);
  EXPECT_EQ(clJauge.dGetCurrentValue(), 4294967295.0);
  m_pclGestion->GaugeUnregister(qwId);
}

}  // namespace

}  // namespace vj
