// The words of a full-text index over a file's current record through the
// context, as an array of the real machine: the index's filtered words in
// order; an index the file lacks gives its error and an empty array.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/items/CItemData.h"
#include "db/module/CXErrorModule7.h"
#include "db/tables/CTableAccess.h"
#include "include/IKLTableau.h"
#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/FakeValeursMachine.h"
#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"
#include "util/files/IXStream.h"
#include "util/strings/CXYString.h"
#include "vm/objects/CServicesValeurVM.h"

namespace vj {

namespace {

constexpr const char* kCTXLMT_ANALYSE =
    "analyse M generation=1\n"
    "table Note id=4 guid=G4 physique=note typebase=100 fulltext=FT:0\n"
    "rubrique Note Texte id=41 type=2 taille=40\n";

class ListeMotsContexte : private test::STStrMemAllocInstalle, public test::ContextesQB {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"m.vjd", kCTXLMT_ANALYSE));
    m_pclContexte = pclNouveauContexte(L"m.vjd", 1);
    m_pclContexte->SetVM(m_clVM.pcl());
  }
  void TearDown() override {
    if (m_pclContexte != nullptr) m_pclContexte->SetVM(nullptr);
  }
  unsigned int nErreurLevee() { return m_pclContexte->pclGetContextError()->nGetDetailId(); }
  // The texts of an array, which is given back.
  std::vector<std::wstring> tabTextes(IKLTableau* pi) {
    std::vector<std::wstring> tab;
    for (int i = 0; i < pi->vnGetNbElement(); ++i) {
      CXYString<wchar_t> s;
      _CXErrorModule7 e;
      EXPECT_TRUE(pi->vbLitChaine(i, s, &e));
      tab.emplace_back(s.pszGet() != nullptr ? s.pszGet() : L"");
    }
    pi->vRelease(m_clVM.pcl());
    return tab;
  }

  test::CInstalleServicesValeur m_clServices{&gclServicesValeurVM};
  test::CEnvironnementVM m_clEnv;
  test::CVMTenue m_clVM{m_clEnv.pclCreeProjet()};
  CContext* m_pclContexte = nullptr;
};

TEST_F(ListeMotsContexte, TheWordsOfTheCurrentRecordComeAsAnArrayOfTexts) {
  try {
    CDataAccess* pcl = m_pclContexte->xpclGetUserDataAccess(L"Note");
    pcl->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, 0, nullptr);
    CAny clTexte = test::AnyTexte(CXYString<char>("Le chat et le Chien"));
    pcl->xpclGetItemData(L"Texte")->xSetValue(nullptr, &clTexte, -1, 0);
    pcl->vpclCastToTableAccess()->xHAjoute(0);
  } catch (const CXError& e) {
    FAIL() << e.nGetUserErrorCode();
  }
  IKLTableau* pi = nullptr;
  ASSERT_TRUE(m_pclContexte->bQBTListeMot(&pi, L"Note", L"FT")) << nErreurLevee();
  ASSERT_NE(pi, nullptr);
  EXPECT_EQ(pi->vnGetType(), 16);
  // The index keeps case and every length: each distinct word once, in the
  // index's order.
  EXPECT_EQ(tabTextes(pi), (std::vector<std::wstring>{L"Chien", L"Le", L"chat", L"et", L"le"}));
  // An index the file lacks: its error, and an empty array all the same.
  pi = nullptr;
  EXPECT_FALSE(m_pclContexte->bQBTListeMot(&pi, L"Note", L"NON"));
  EXPECT_EQ(nErreurLevee(), 73520u);
  ASSERT_NE(pi, nullptr);
  EXPECT_TRUE(tabTextes(pi).empty());
}

}  // namespace
}  // namespace vj
