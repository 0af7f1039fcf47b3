// The SQL code of an object by name (property 124), asked before the
// name's kind: a view of the analysis gives its text, a table an empty text
// and true, anything else an empty text and false.
#include <gtest/gtest.h>

#include <string>

#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/items/QBMiscValeurs.h"
#include "db/module/CXErrorModule7.h"
#include "db/tablemanager/CTableManager.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/any/CAny.h"

namespace vj {

namespace {

constexpr const char* kTMSQLT_ANALYSE =
    "analyse Q generation=1\n"
    "table Client id=1 guid=G1 physique=client typebase=100\n"
    "rubrique Client Nom id=11 type=2 taille=20\n"
    "vue VueClients id=60 flags=0 membres=Nom sql=SELECT_Nom_FROM_Client\n";

class CodeSQLTableManager : private test::STStrMemAllocInstalle, public test::ContextesQB {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"q.vjd", kTMSQLT_ANALYSE));
    m_pclTM = pclNouveauContexte(L"q.vjd", 1)->pclGetTableManager();
  }
  static std::wstring sTexte(const CAny& a) {
    std::wstring s = L"<none>";
    EXPECT_EQ(a.nGetTypeCode(), 16);
    QBMISC_bValeurChaine(&a, &s);
    return s;
  }
  CTableManager* m_pclTM = nullptr;
};

TEST_F(CodeSQLTableManager, AViewGivesItsTextATableNothingAndTrue) {
  _CXErrorModule7 e;
  CAny a;
  ASSERT_TRUE(m_pclTM->bGetObjectProperty(L"VueClients", -1, 124, &a, &e));
  EXPECT_EQ(sTexte(a), L"SELECT_Nom_FROM_Client");
  ASSERT_TRUE(m_pclTM->bGetObjectProperty(L"Client", -1, 124, &a, &e));
  EXPECT_EQ(sTexte(a), L"");
  // Not opened to answer it.
  EXPECT_EQ(m_pclTM->pclGetUserDataAccessIfOpened(L"Client"), nullptr);
  EXPECT_FALSE(m_pclTM->bGetObjectProperty(L"Rien", -1, 124, &a, &e));
  EXPECT_EQ(sTexte(a), L"");
}

}  // namespace
}  // namespace vj
