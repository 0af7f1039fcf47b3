// Built-ins called by assembled code in the test's own process: the machine
// is component 0 of a test shop, the code's component calls go through the
// function table to the stubs and the component object, and the results
// come back on the stack.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/ShopComposantesTest.h"
#include "util/strings/StrBlock.h"
#include "vm/Source/tests/ProgrammeAsm.h"

namespace vj {
namespace {

class IntegresAssembles : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_clShop.bAjouteMachine()); }
  void TearDown() override { m_env.m_clThread.LibereComposante(); }
  // The text of a Unicode string result.
  static std::wstring sTexte(const CSLevel& cl) {
    const auto* psz = static_cast<const wchar_t*>(cl.pGetPointeur());
    if (cl.wGetTypeMasque() != 16 || psz == nullptr) return L"<not a Unicode text>";
    return std::wstring(psz, strblock::Header(psz)->nLength / sizeof(wchar_t));
  }
  test::CFakeStrMemAlloc m_alloc;
  test::CInstalleStrMemAlloc m_installe{&m_alloc};
  test::CEnvironnementVM m_env;
  test::CShopComposantesTest m_clShop;
  test::CVMTenue m_vm{m_env.pclCreeProjet()};
};

TEST_F(IntegresAssembles, SearchReplaceFieldsAndCaseFromCode) {
  struct STCas {
    const char* pszCode;
    std::wstring sAttendu;  // empty: an integer
    i32 nAttendu;
  };
  const STCas tab[] = {
      // Position("banana", "na")
      {" PushVoid\n PushStrW \"banana\"\n PushStrW \"na\"\n PushInt 2\n Fonction Position 0\n Return", L"", 3},
      // Remplace("abcabc", "b", "xy")
      {" PushVoid\n PushStrW \"abcabc\"\n PushStrW \"b\"\n PushStrW \"xy\"\n PushInt 3\n Fonction Remplace 0\n Return",
       L"axycaxyc", 0},
      // ExtraitChaine("a;b;c", 2, ";")
      {" PushVoid\n PushStrW \"a;b;c\"\n PushInt 2\n PushStrW \";\"\n PushInt 3\n Fonction ExtraitChaine 1\n Return",
       L"b", 0},
      // Majuscule("abc")
      {" PushVoid\n PushStrW \"abc\"\n PushInt 1\n Fonction Majuscule 0\n Return", L"ABC", 0},
  };
  for (const STCas& c : tab) {
    test::CProgrammeAsm p(c.pszCode);
    ASSERT_EQ(p.sErreur(), "") << c.pszCode;
    ASSERT_TRUE(p.bExecute(m_vm.pcl())) << c.pszCode;
    EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), 0u) << c.pszCode;
    if (c.sAttendu.empty()) {
      EXPECT_EQ(p.clResultat().Lit<i32>(), c.nAttendu) << c.pszCode;
    } else {
      EXPECT_EQ(sTexte(p.clResultat()), c.sAttendu) << c.pszCode;
    }
  }
}

}  // namespace
}  // namespace vj
