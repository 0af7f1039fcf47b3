// The current record as one text and one item's value as the language
// reads it: every item keeps its place, empty elements take no separator
// after them, and an undefined value is an empty text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "db/access/CDataAccess.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CRecordQB.h"
#include "db/tables/CTableDesc.h"
#include "tests/support/MachineCalculTest.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"

namespace vj {
namespace {

// NOM text 11, B a binary memo, QTE a 4-byte integer, T three texts of 5.
class TexteAcces : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
    // bound machine.
    ASSERT_TRUE(m_clMachine.bLiee());
    m_pclDesc = new CTableDesc();
    m_pclDesc->m_sNomLogique = L"CLIENT";
    // The order of these calls gives the item numbers used below, counted from 1: NOM 1, B 2, QTE
    // 3, T 4.
    m_pclDesc->pclAddItem(new CItem(L"NOM", CItem::TYPE_TEXTE, 11));
    m_pclDesc->pclAddItem(new CItem(L"B", CItem::TYPE_MEMO_BINAIRE, 8))->m_wTypeKL = 29;
    m_pclDesc->pclAddItem(new CItem(L"QTE", 4, 4));
    m_pclDesc->pclAddItem(new CItem(L"T", CItem::TYPE_TEXTE, 5, 3));
    // Must come after the last item is added and before the record is created, whose buffer takes
    // its size from this result.
    m_pclDesc->ReComputeRecordSize();
    m_clAcces.SetTableDesc(m_pclDesc);
    m_clAcces.SetCurrentRecord(new CRecordQB(m_pclDesc->nGetRecordSizeOnDisk(), 4, 0));
    m_clAcces.xAddItemDatasToDataAccess(m_pclDesc);
    m_clAcces.vxHRAZ(L"*", 0, nullptr);
  }
  void TearDown() override { m_clAcces.vpclGetCurrentRecord()->DestroyAllMemo(true); }
  // Writes a text value through the item's own conversion, so L"7" ends up as an integer in QTE.
  // nElement counts from 0 for the array T and is -1 for an item that is not an array. The length
  // is passed in bytes, without the terminator.
  void Pose(const wchar_t* pszItem, int nElement, const std::wstring& s) {
    CAny cl;
    cl.__SetType(16);
    cl.pclGetKind()->SetValue(s.c_str(), static_cast<unsigned long>(s.size() * sizeof(wchar_t)));
    cl.SetFlags(0);
    m_clAcces.xpclGetItemData(pszItem)->xSetValue(nullptr, &cl, nElement, 0);
  }
  // The last argument, 1, asks for wide text (type 16). The "?" stands in for a missing text, so
  // the comparison fails instead of reading a null pointer.
  std::wstring sEnregistrement(const wchar_t* pszItem, const wchar_t* pszElement) {
    CAny cl;
    m_clAcces.xHRecupereEnregistrement(&cl, pszItem, pszElement, 1);
    EXPECT_EQ(cl.nGetTypeCode(), 16);
    const wchar_t* psz = nullptr;
    return cl.pclGetKind()->nGetPCWSTR(&psz) == 0 && psz != nullptr ? psz : L"?";
  }
  // The same record with last argument 0, which gives ANSI text (type 19).
  std::string sEnregistrementAnsi() {
    CAny cl;
    m_clAcces.xHRecupereEnregistrement(&cl, L";", L"|", 0);
    EXPECT_EQ(cl.nGetTypeCode(), 19);
    const char* psz = nullptr;
    return cl.pclGetKind()->nGetPCASTR(&psz) == 0 && psz != nullptr ? psz : "?";
  }

  // Declared first, so it is built before the data access and destroyed after it.
  test::CMachineCalculTest m_clMachine;
  CTableDesc* m_pclDesc = nullptr;
  CDataAccess m_clAcces{L"CLIENT", nullptr, nullptr};
};

TEST_F(TexteAcces, ABinaryMemoKeepsItsPlaceAndAnEmptyElementTakesNoSeparator) {
  Pose(L"NOM", -1, L"DUPONT");
  Pose(L"QTE", -1, L"7");
  Pose(L"T", 0, L"a");
  Pose(L"T", 1, L"");
  Pose(L"T", 2, L"c");
  // B leaves nothing between its two semicolons; in T, "a|" is followed directly by "c", as the
  // empty middle element adds neither text nor separator.
  EXPECT_EQ(sEnregistrement(L";", L"|"), L"DUPONT;;7;a|c");
  EXPECT_EQ(sEnregistrementAnsi(), "DUPONT;;7;a|c");
  Pose(L"T", 1, L"b");
  // Without separators: tabs.
  EXPECT_EQ(sEnregistrement(nullptr, L""), L"DUPONT\t\t7\ta\tb\tc");
}

TEST_F(TexteAcces, AnUndefinedItemContributesNoTextButKeepsItsPlace) {
  Pose(L"NOM", -1, L"DUPONT");
  m_clAcces.vpclGetCurrentRecord()->vItemValueDefined(m_clAcces.xpclGetItemData(L"QTE")->pclGetItem(), false, 0);
  // Four items give three separators; B, QTE and the never filled T are all empty.
  EXPECT_EQ(sEnregistrement(L";", L"|"), L"DUPONT;;;");
}

TEST_F(TexteAcces, AnItemGivesItsValueAnUndefinedOneAnEmptyTextAndNumberZeroAnError) {
  Pose(L"NOM", -1, L"DUPONT");
  Pose(L"QTE", -1, L"42");
  CAny cl;
  m_clAcces.xHRecupereRubrique(&cl, 3, -1, nullptr);
  const char* psz = nullptr;
  ASSERT_EQ(cl.nGetTypeCode(), 19);
  ASSERT_EQ(cl.pclGetKind()->nGetPCASTR(&psz), 0);
  EXPECT_STREQ(psz, "42");
  // Space mode 1 on a text item of 11: ten characters, padded.
  m_clAcces.xpclGetItemData(L"NOM")->eSetSpace(1);
  CAny clNom;
  m_clAcces.xHRecupereRubrique(&clNom, 1, -1, nullptr);
  ASSERT_EQ(clNom.nGetTypeCode(), 19);
  ASSERT_EQ(clNom.pclGetKind()->nGetPCASTR(&psz), 0);
  EXPECT_STREQ(psz, "DUPONT    ");
  // QTE still held 42, so the empty text below comes from the undefined mark, not from a missing
  // value.
  m_clAcces.vpclGetCurrentRecord()->vItemValueDefined(m_clAcces.xpclGetItemData(L"QTE")->pclGetItem(), false, 0);
  CAny clVide;
  m_clAcces.xHRecupereRubrique(&clVide, 3, -1, nullptr);
  EXPECT_EQ(clVide.nGetTypeCode(), 18);
  // Undefined is told apart by type 18, not by a null value.
  EXPECT_FALSE(clVide.bEstNull());
  ASSERT_EQ(clVide.pclGetKind()->nGetPCASTR(&psz), 0);
  EXPECT_STREQ(psz, "");
  // The numbers just outside the valid range 1 to 4. Without an exception nErreur stays 0 and the
  // check fails.
  for (const int n : {0, 5}) {
    unsigned nErreur = 0;
    try {
      m_clAcces.xHRecupereRubrique(&cl, n, -1, nullptr);
    } catch (CXError& e) {
      nErreur = e.nGetUserErrorCode();
    }
    EXPECT_EQ(nErreur, 71037u) << n;
  }
}

}  // namespace
}  // namespace vj
