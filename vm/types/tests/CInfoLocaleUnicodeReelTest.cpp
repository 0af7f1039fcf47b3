// The machine's locale information over the real Unicode library, loaded
// through the library shop: the collator of the current LCID decides.
#include <gtest/gtest.h>

#include <cwchar>

#include "include/ILibShop.h"
#include "include/ILocale.h"
#include "tests/support/FakeInfoLocale.h"
#include "tests/support/UnicodeReel.h"
#include "util/strings/StringCompare.h"
#include "util/strings/StringLocale.h"
#include "vm/types/CInfoLocale.h"

namespace vj {
namespace {

// Runs the locale object against the real Unicode library, first with the library's manager handed
// in by the fixture, then with the manager obtained through the global library shop. Comparison
// tests set the current locale before comparing, and the results show which collation rules were
// applied. The last test gives a path without the library and expects an accent- and case-blind
// comparison to work with no manager at all.
class InfoLocaleUnicodeReel : public ::testing::Test {
 protected:
  void SetUp() override {
    m_piManager = m_clUnicode.piGetManager();
    // A fatal failure here leaves SetUp at once and GoogleTest skips the test body, so no test
    // dereferences a null manager.
    ASSERT_NE(m_piManager, nullptr) << "vj210uni.dylib in " << VJ_UNI_DIR;
    m_cl.SetUnicodeManager(m_piManager);
    m_cl.InitInfoLocale();
  }
  void TearDown() override { m_cl.TermInfoLocale(); }

  // Declared before m_cl and therefore destroyed after it, so the library's holder outlives the
  // locale object that was given its manager.
  test::CUnicodeReel m_clUnicode{VJ_UNI_DIR};
  IUnicodeManager* m_piManager = nullptr;
  CInfoLocale m_cl;
};

TEST_F(InfoLocaleUnicodeReel, TheShopGivesTheLibrarysManagerOnEveryRequest) {
  EXPECT_EQ(m_piManager->nGetDllNum(), 59);
  EXPECT_EQ(m_piManager->nGetVersion(), 1);
  EXPECT_EQ(m_clUnicode.piGetManager(), m_piManager);
}

TEST_F(InfoLocaleUnicodeReel, TheCurrentLCIDsCollatorCompares) {
  // Swedish sorts a with diaeresis after z, German with the a.
  m_cl.vSetCurrentLocale(0, 0x041D);
  // The literal is split because a hex escape takes every hex digit that follows: written in one
  // piece, the a would join \xE4.
  EXPECT_EQ(m_cl.vnCompareString(0x041D, 0, L"\xE4" L"a", -1, L"za", -1), 1);
  m_cl.vSetCurrentLocale(0, 0x0407);
  EXPECT_EQ(m_cl.vnCompareString(0x0407, 0, L"\xE4" L"a", -1, L"za", -1), -1);
  // The options go to the collator: case and accents ignored.
  m_cl.vSetCurrentLocale(0, 0x040C);
  EXPECT_EQ(m_cl.vnCompareString(0x040C, INFOLOC_IGNORE_CASSE | INFOLOC_IGNORE_ACCENT, L"\xE9l\xE8ve", -1, L"ELEVE",
                                 -1),
            0);
  EXPECT_NE(m_cl.vnCompareString(0x040C, 0, L"\xE9l\xE8ve", -1, L"ELEVE", -1), 0);
}

TEST_F(InfoLocaleUnicodeReel, ALocaleObjectOfTheLibraryServesTheKeyConvention) {
  ILocale* pi = m_piManager->piGetLocaleFromLCID(0x040C, nullptr);
  ASSERT_NE(pi, nullptr);
  // The key ends in 0xFFFF, which must rank above any continuation: after the common "ab" it meets
  // z and still compares as superior.
  const wchar_t szCle[] = {L'a', L'b', static_cast<wchar_t>(0xFFFF), 0};
  EXPECT_EQ(pi->eCompareQBWide(szCle, L"abzzz", -1), ILocale::RC_SUPERIEUR);
  // A count of 0 shows that the test held the last reference.
  EXPECT_EQ(pi->Release(), 0);
}

TEST_F(InfoLocaleUnicodeReel, MappingsGoThroughTheManager) {
  wchar_t sz[8];
  // The 3 counts the letters without the terminator, which EXPECT_STREQ still needs in sz.
  EXPECT_EQ(m_cl.vnMapString(1036, INFOLOC_IGNORE_CASSE | INFOLOC_IGNORE_ACCENT, sz, 8, L"\xE9t\xE9", -1), 3);
  EXPECT_STREQ(sz, L"ETE");
}

TEST_F(InfoLocaleUnicodeReel, TheLatinVariantIsNotNeededWithACollator) {
  test::CInfoLocaleScope clScope(&m_cl);
  EXPECT_FALSE(CInfoLocale::s_CompareStringLogiqueCompatLatinNecessaire());
  EXPECT_EQ(STR_nCompareW(L"\xE9l\xE8ve", L"ELEVE", STRCMP_STANDARD), 0);
}

// The shop of the machine's global information for a test's scope.
class CShopGlobalScope {
 public:
  explicit CShopGlobalScope(ILibShop* pi) : m_piAvant(CInformationDLL::ms_piLibShop) {
    CInformationDLL::ms_piLibShop = pi;
  }
  // Being a destructor, this also restores the previous shop when an ASSERT leaves the test early.
  ~CShopGlobalScope() { CInformationDLL::ms_piLibShop = m_piAvant; }
  // A copy would put the saved shop back a second time, possibly over a newer one.
  CShopGlobalScope(const CShopGlobalScope&) = delete;
  CShopGlobalScope& operator=(const CShopGlobalScope&) = delete;

 private:
  ILibShop* m_piAvant;
};

TEST(InfoLocaleShop, TheStartAsksTheShopForTheUnicodeLibrarysManager) {
  test::CUnicodeReel clUnicode(VJ_UNI_DIR);
  // Declared after clUnicode, so the global pointer is restored before the shop it refers to is
  // destroyed.
  CShopGlobalScope clScope(clUnicode.pclGetShop());
  CInfoLocale cl;
  cl.InitInfoLocale();
  ASSERT_NE(cl.piGetUnicodeManager(), nullptr);
  EXPECT_EQ(cl.piGetUnicodeManager(), clUnicode.piGetManager());
  for (int i = 0; i < 8; ++i) EXPECT_NE(cl.piGetLocalePrereglee(i), nullptr) << i;
  cl.vSetCurrentLocale(0, 0x041D);
  EXPECT_EQ(cl.vnCompareString(0x041D, 0, L"\xE4" L"a", -1, L"za", -1), 1);
  cl.TermInfoLocale();
  EXPECT_EQ(cl.piGetUnicodeManager(), nullptr);
}

TEST(InfoLocaleShop, WithoutTheLibraryTheLatinRulesStay) {
  test::CUnicodeReel clUnicode(L"/nulle/part");
  CShopGlobalScope clScope(clUnicode.pclGetShop());
  CInfoLocale cl;
  cl.InitInfoLocale();
  EXPECT_EQ(cl.piGetUnicodeManager(), nullptr);
  EXPECT_EQ(cl.vnCompareString(0x040C, INFOLOC_IGNORE_CASSE | INFOLOC_IGNORE_ACCENT, L"\xE9t\xE9", -1, L"ETE", -1), 0);
}

}  // namespace
}  // namespace vj
