// Pointer arrays and their release policies.
#include "util/containers/CTTableau.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vj {
namespace {

// Each element writes what is done to it into a shared journal.
std::vector<std::string>* g_pJournal = nullptr;

// Release and vRelease write different prefixes, so a journal entry tells which release policy ran
// and in what order. Each of these methods dereferences g_pJournal, so elements may only be
// released or destroyed between SetUp and TearDown.
struct CBase {
  explicit CBase(const char* psz) : m_sNom(psz) {}
  virtual ~CBase() { g_pJournal->push_back("~" + m_sNom); }
  void Release() { g_pJournal->push_back("Release " + m_sNom); }
  virtual void vRelease() { g_pJournal->push_back("vRelease " + m_sNom); }
  std::string m_sNom;
};

// Deleting one through a CBase pointer journals two lines, "~CDerive b" then "~b", because the
// base destructor runs after the derived one.
struct CDerive : CBase {
  using CBase::CBase;
  ~CDerive() override { g_pJournal->push_back("~CDerive " + m_sNom); }
};

class CTTableauPtrTest : public ::testing::Test {
 protected:
  void SetUp() override { g_pJournal = &m_journal; }
  // The locals of a test body are destroyed before this runs, so their destructors still find the
  // journal.
  void TearDown() override { g_pJournal = nullptr; }
  std::vector<std::string> m_journal;
};

TEST_F(CTTableauPtrTest, DestructionDeletesInIndexOrderAndSkipsNull) {
  {
    CTTableauPtr_DeleteRCV<CBase> t(4, 0);
    t.Ajoute(new CBase("a"));
    t.Ajoute(nullptr);
    t.Ajoute(new CDerive("b"));  // the most derived destructor runs
  }
  EXPECT_EQ(m_journal, (std::vector<std::string>{"~a", "~CDerive b", "~b"}));

  m_journal.clear();
  // Declared outside the inner block so that they outlive the array; their own "~" lines come only
  // after the check that the journal is empty.
  CBase a("a"), b("b");
  {
    CTTableauPtr<CBase> t(4, 0);  // owns nothing
    t.Ajoute(&a);
    t.Ajoute(nullptr);
    t.Ajoute(&b);
  }
  EXPECT_TRUE(m_journal.empty());
}

TEST_F(CTTableauPtrTest, SupprimeToutKeepsTheStorage) {
  CBase a("a"), b("b"), c("c");
  // With a step of 10, the first append takes the capacity from 0 to 10, the value checked after
  // the clear.
  CTTableauPtr_Release<CBase> t(10, 0);
  t.Ajoute(&a);
  t.Ajoute(&b);
  t.Ajoute(&c);
  const void* stockage = t.pGetData();
  t.SupprimeTout();
  EXPECT_EQ(m_journal, (std::vector<std::string>{"Release a", "Release b", "Release c"}));
  EXPECT_EQ(t.nGetNbElement(), 0);
  EXPECT_EQ(t.nGetNbAlloue(), 10);
  t.Ajoute(&a);
  EXPECT_EQ(t.pGetData(), stockage);
  t.SupprimeDernier(1);  // drops without releasing
  EXPECT_EQ(m_journal.size(), 3u);

  CTTableauPtr_Release<CBase> vide(4, 0);
  vide.SupprimeTout();
  EXPECT_EQ(m_journal.size(), 3u);
}

TEST_F(CTTableauPtrTest, SupprimeReleasesOneAndClosesTheGap) {
  struct Case {
    bool bNulAuMilieu;
    std::vector<std::string> attendu;
  };
  const Case cases[] = {{false, {"Release b"}}, {true, {}}};
  for (const Case& c : cases) {
    // Elements of the previous pass journal their own destruction: after the first one it holds
    // "Release b", "~c", "~b", "~a".
    m_journal.clear();
    CBase a("a"), b("b"), d("c");
    CTTableauPtr_Release<CBase> t(4, 0);
    t.Ajoute(&a);
    t.Ajoute(c.bNulAuMilieu ? nullptr : &b);
    t.Ajoute(&d);
    t.Supprime(1);
    EXPECT_EQ(m_journal, c.attendu);
    ASSERT_EQ(t.nGetNbElement(), 2);
    EXPECT_EQ(t[0], &a);
    EXPECT_EQ(t[1], &d);
    // Empties the array without a release, so its destructor finds nothing to release at the end
    // of the pass.
    t.SupprimeDernier(2);
  }
}

TEST_F(CTTableauPtrTest, PoliciesAndTheirSecondName) {
  CBase a("a");
  {
    CTTableauPtr_vRelease<CBase> t(4, 0);
    t.Ajoute(&a);
    t.Ajoute(&a);  // two references, two releases
  }
  EXPECT_EQ(m_journal, (std::vector<std::string>{"vRelease a", "vRelease a"}));
  m_journal.clear();
  {
    CTTableauPtrDeleteRCV<CBase> t(4, 0);
    t.Ajoute(new CBase("x"));
    t.Supprime(0);
    EXPECT_EQ(m_journal, (std::vector<std::string>{"~x"}));
    CBase* y = new CBase("y");
    t.Ajoute(y);
    t.Ajoute(new CBase("z"));
    t.Supprime(0, 1);  // a run: the pointer goes without a release
    EXPECT_EQ(m_journal.size(), 1u);
    // The array no longer holds y, so it is deleted by hand; z is still held and goes at the
    // closing brace, hence "~y" before "~z".
    delete y;
  }
  EXPECT_EQ(m_journal, (std::vector<std::string>{"~x", "~y", "~z"}));
}

// A release that looks at the array sees its element still in place and the
// old count.
struct CTemoin {
  CTTableauPtr_vRelease<CTemoin>* pTableau = nullptr;
  int nIndex = 0;
  std::vector<std::pair<int, bool>>* pVu = nullptr;
  void vRelease() { pVu->push_back({pTableau->nGetNbElement(), (*pTableau)[nIndex] == this}); }
};

TEST_F(CTTableauPtrTest, ReleaseSeesTheOldCount) {
  std::vector<std::pair<int, bool>> vu;
  CTTableauPtr_vRelease<CTemoin> t(4, 0);
  // The indexes 0 and 1 must match the order of the appends below, since vRelease looks itself up
  // by nIndex.
  CTemoin x{&t, 0, &vu}, y{&t, 1, &vu};
  t.Ajoute(&x);
  t.Ajoute(&y);
  t.SupprimeTout();
  // Both elements see a count of 2: it does not drop to 1 between the two releases.
  EXPECT_EQ(vu, (std::vector<std::pair<int, bool>>{{2, true}, {2, true}}));
}

TEST_F(CTTableauPtrTest, TypedInitialise) {
  CBase a("a");
  CTTableauPtr<CBase> t(4, 0);
  CBase* p = &a;
  EXPECT_TRUE(t.Initialise(p, 3));
  EXPECT_EQ(t.nGetNbElement(), 3);
  EXPECT_EQ(t[2], &a);
}

}  // namespace
}  // namespace vj
