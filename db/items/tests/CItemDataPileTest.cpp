// Item values exchanged with the machine's own value stack: a value pushed
// on a real stack level of the database kind is written into the current
// record by bKL_SetValue and reads back, through bGetValue and through
// bKL_GetValue onto another level, as the machine calls them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "db/access/CDataAccess.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CRecordQB.h"
#include "db/module/ErreursQB.h"
#include "db/tables/CTableDesc.h"
#include "include/IQBItemData.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/any/CAny.h"
#include "util/any/CAny_Intern.h"
#include "util/errors/CXError.h"
#include "vm/Source/CINiveauPileCommun.h"
#include "vm/Source/VMstack.h"

namespace vj {

namespace {

// An access of four items: U Unicode (analysis type 39, 12 units), A ANSI
// (2, 11 bytes), N a 4-byte integer (5) and T an array of 3 such integers.
class ItemDataPile : public test::CTestAllocateurCompte {
 protected:
  ItemDataPile() {
    auto* pclDesc = new CTableDesc();
    m_pclU = Ajoute(pclDesc, L"U", 39, 24, 1, 0);
    m_pclA = Ajoute(pclDesc, L"A", 2, 11, 1, 24);
    m_pclN = Ajoute(pclDesc, L"N", 5, 4, 1, 35);
    m_pclT = Ajoute(pclDesc, L"T", 5, 4, 3, 39);
    m_clAcces.SetTableDesc(pclDesc);
    m_clAcces.SetCurrentRecord(new CRecordQB(51, 4, 0));
    for (CItem* pcl : {m_pclU, m_pclA, m_pclN, m_pclT}) {
      auto* pclDonnee = new CItemData(&m_clAcces, pcl);
      pclDonnee->AddRef();
      m_tabDonnees[m_nDonnees++] = pclDonnee;
    }
  }
  ~ItemDataPile() override {
    m_clEcrit.PurgeEtVide(nullptr);
    m_clLu.PurgeEtVide(nullptr);
    for (int i = 0; i < m_nDonnees; ++i) m_tabDonnees[i]->dwRelease();
  }
  static CItem* Ajoute(CTableDesc* pclDesc, const wchar_t* pszNom, u16 eQBType, u16 nTaille, u8 nDimension,
                       u32 nOffset) {
    auto* pcl = new CItem(pszNom, 0, nTaille, nDimension);
    pcl->SetAnalysisType(eQBType);
    pcl->m_nOffset = nOffset;
    return pclDesc->pclAddItem(pcl);
  }
  IQBItemData* pi(int i) const { return m_tabDonnees[i]; }
  // The slot's text: 16 wide, 19 8-bit.
  std::wstring TexteLu() const {
    if (m_clLu.wGetTypeMasque() == 19) {
      const auto* psz = static_cast<const char*>(m_clLu.pGetPointeur());
      return psz != nullptr ? std::wstring(psz, psz + std::strlen(psz)) : L"";
    }
    const auto* psz = static_cast<const wchar_t*>(m_clLu.pGetPointeur());
    return psz != nullptr ? psz : L"";
  }
  // A dynamic value as the item gives it: a wide or 8-bit text, or a
  // 4-byte integer.
  static std::wstring TexteAny(const CAny& cl) {
    const u16 nType = cl.nGetTypeCode();
    if (nType == 16 || nType == 110) {
      const wchar_t* psz = nullptr;
      if (cl.pclGetKind()->nGetPCWSTR(&psz) != 0) return L"?";
      return psz != nullptr ? psz : L"";
    }
    if (nType == 18 || nType == 19) {
      const char* psz = nullptr;
      if (cl.pclGetKind()->nGetPCASTR(&psz) != 0) return L"?";
      return psz != nullptr ? std::wstring(psz, psz + std::strlen(psz)) : L"";
    }
    if (nType == 8) {
      void* p = nullptr;
      if (cl.pclGetKind()->nGetDataAdr(&p) != 0 || p == nullptr) return L"?";
      i32 n = 0;
      std::memcpy(&n, p, sizeof n);
      return std::to_wstring(n);
    }
    return L"?" + std::to_wstring(nType);
  }

  CDataAccess m_clAcces{L"CLIENT", nullptr, nullptr};
  CItem* m_pclU = nullptr;
  CItem* m_pclA = nullptr;
  CItem* m_pclN = nullptr;
  CItem* m_pclT = nullptr;
  CItemData* m_tabDonnees[4] = {};
  int m_nDonnees = 0;
  CSLevel m_clEcrit;
  CSLevel m_clLu;
  CXError m_clErreur{nullptr};
};

}  // namespace

TEST_F(ItemDataPile, TextsFromTheStackReadBack) {
  struct {
    int nItem;
    const wchar_t* pszPousse;
    const wchar_t* pszLu;
  } const tabCas[] = {{0, L"héllo", L"héllo"}, {1, L"abc", L"abc"}, {0, L"", L""}};
  for (const auto& c : tabCas) {
    CINiveauPileQB clEcrit(nullptr, &m_clEcrit);
    clEcrit.EmpileChaine(c.pszPousse);
    ASSERT_TRUE(pi(c.nItem)->bKL_SetValue(&clEcrit, -1, &m_clErreur)) << c.pszPousse;
    CAny cl;
    ASSERT_TRUE(pi(c.nItem)->bGetValue(&cl, -1, &m_clErreur));
    EXPECT_EQ(TexteAny(cl), c.pszLu);
    CINiveauPileQB clLu(nullptr, &m_clLu);
    ASSERT_TRUE(pi(c.nItem)->bKL_GetValue(&clLu, -1, &m_clErreur)) << c.pszPousse;
    EXPECT_EQ(TexteLu(), c.pszLu);
    EXPECT_TRUE(m_clAcces.vpclGetCurrentRecord()->vbItemValueDefined(m_tabDonnees[c.nItem]->pclGetItem()));
  }
}

TEST_F(ItemDataPile, NumbersAndArrayElementsFromTheStackReadBack) {
  CINiveauPileQB clEcrit(nullptr, &m_clEcrit);
  clEcrit.EmpileEntier(-42);
  ASSERT_TRUE(pi(2)->bKL_SetValue(&clEcrit, -1, &m_clErreur));
  clEcrit.EmpileEntier(7);
  ASSERT_TRUE(pi(3)->bKL_SetValue(&clEcrit, 2, &m_clErreur));
  CAny cl;
  ASSERT_TRUE(pi(2)->bGetValue(&cl, -1, &m_clErreur));
  EXPECT_EQ(TexteAny(cl), L"-42");
  CINiveauPileQB clLu(nullptr, &m_clLu);
  ASSERT_TRUE(pi(3)->bKL_GetValue(&clLu, 2, &m_clErreur));
  EXPECT_EQ(m_clLu.wGetTypeMasque(), 8);
  EXPECT_EQ(m_clLu.Lit<i32>(0), 7);
  ASSERT_TRUE(pi(3)->bKL_GetValue(&clLu, 1, &m_clErreur));
  EXPECT_EQ(m_clLu.Lit<i32>(0), 0);
  // The holder's checks come before the stack: no index on an array.
  clEcrit.EmpileEntier(1);
  EXPECT_FALSE(pi(3)->bKL_SetValue(&clEcrit, -1, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), __nGetUserErrorCodeFromInternalUserErrorCode(71010, 0));
}

}  // namespace vj
