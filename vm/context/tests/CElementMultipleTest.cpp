// Lists of every element of a kind across a context's libraries: filling
// replaces, entries keep the slots' order, raw entries read back their
// bytes; the enumeration that filters by user rights.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tests/support/EnvironnementVM.h"
#include "util/buffers/CSimpleBuffer.h"
#include "vm/context/CElementMultiple.h"
#include "vm/context/CTabElementMultiple.h"

namespace vj {
namespace {

// A context whose "libraries" add, in slot order, one raw entry per text of
// the kind asked.
class CContexteBibliotheques final : public test::CFakeContexteExecution {
 public:
  void vRechercheElementMultiple(STRechercheMultiple* pst) override {
    ++m_nRecherches;
    m_eLangue = pst->eLangue;
    for (const std::string& s : m_tabSlots[pst->nType]) {
      CSimpleBuffer cl(s.data(), static_cast<unsigned long>(s.size()));
      pst->pclTab->AjouteBuffer(&cl);
      EXPECT_EQ(cl.nGetSize(), 0u) << "the entry took the bytes over";
    }
  }
  std::map<unsigned int, std::vector<std::string>> m_tabSlots;
  int m_nRecherches = 0;
  eLANGUE m_eLangue = LANGUE_AUCUNE;
};

std::string sLit(IElementMultiple* pi, int i) {
  CSimpleBuffer cl;
  EXPECT_TRUE(pi->bRemplitBufferElement(i, &cl, 0));
  return std::string(static_cast<const char*>(cl.pGetData()), static_cast<std::size_t>(cl.nGetSize()));
}

TEST(CElementMultiple, EnumeratingAgainReplacesTheEntriesInSlotOrder) {
  CContexteBibliotheques ctx;
  ctx.m_tabSlots[9] = {"projet", "biblio1", "biblio2"};
  ctx.m_tabSlots[2] = {"fenetre"};
  IElementMultiple* pi = ctx.CContexteExecution::piCreeElementMultiple(static_cast<eLANGUE>(1));
  ASSERT_NE(pi, nullptr);
  EXPECT_EQ(pi->nGetVersion(), 1);
  ASSERT_EQ(pi->nEnumereElement(9, 0), 3);
  EXPECT_EQ(ctx.m_eLangue, static_cast<eLANGUE>(1)) << "the list's language goes with the search";
  EXPECT_EQ(sLit(pi, 0), "projet");
  EXPECT_EQ(sLit(pi, 2), "biblio2");
  ASSERT_EQ(pi->nEnumereElement(2, 0), 1);
  EXPECT_EQ(sLit(pi, 0), "fenetre");
  EXPECT_EQ(pi->nEnumereElement(77, 0), 0);
  EXPECT_EQ(ctx.m_nRecherches, 3);
  pi->Release();
}

// The list goes to other components through its interface: an index
// outside the entries, or no buffer, reads nothing and answers false.
TEST(CElementMultiple, AnIndexOutsideTheEntriesReadsNothing) {
  CContexteBibliotheques ctx;
  ctx.m_tabSlots[9] = {"projet", "biblio1"};
  IElementMultiple* pi = ctx.CContexteExecution::piCreeElementMultiple(static_cast<eLANGUE>(1));
  ASSERT_NE(pi, nullptr);
  for (int i : {0, 1, 2, -1}) {
    CSimpleBuffer cl;
    EXPECT_FALSE(pi->bRemplitBufferElement(i, &cl, 0)) << "before any enumeration: " << i;
  }
  ASSERT_EQ(pi->nEnumereElement(9, 0), 2);
  for (int i : {2, 3, -1, -2147483647 - 1, 2147483647}) {
    CSimpleBuffer cl;
    EXPECT_FALSE(pi->bRemplitBufferElement(i, &cl, 0)) << i;
    EXPECT_EQ(cl.nGetSize(), 0u) << i;
  }
  EXPECT_FALSE(pi->bRemplitBufferElement(0, nullptr, 0));
  EXPECT_EQ(sLit(pi, 1), "biblio1");
  pi->Release();
}

// An owner that records what reaches it.
class CProprietaire final : public CEnumerationElementContexte {
 public:
  using CEnumerationElementContexte::CEnumerationElementContexte;
  int vnTraiteElement(const wchar_t* pszNom, int nValeur, unsigned int nType, int nFlags) override {
    m_tab.push_back(std::wstring(pszNom) + L"/" + std::to_wstring(nValeur) + L"/" + std::to_wstring(nType) + L"/" +
                    std::to_wstring(nFlags));
    return 0;
  }
  std::vector<std::wstring> m_tab;
};

// Rights that refuse the elements whose name starts with "X" (answer 5).
class CDroits final : public IDroitsElement {
 public:
  int veAutoriseElement(const wchar_t* pszNom, int nValeur, unsigned int nType) override {
    m_tab.push_back(std::wstring(pszNom) + L"/" + std::to_wstring(nValeur) + L"/" + std::to_wstring(nType));
    return pszNom[0] == L'X' ? 5 : 0;
  }
  std::vector<std::wstring> m_tab;
};

TEST(CElementMultiple, WithTheRightsOptionARefusedElementNeverReachesTheOwner) {
  CDroits droits;
  CEnumerationElementContexte::s_SetDroits(&droits);
  CProprietaire avec(42, CEnumerationElementContexte::kOPTION_DROITS);
  EXPECT_EQ(avec.vEnumereElement(L"FEN", 2, 7), 0);
  EXPECT_EQ(avec.vEnumereElement(L"XSECRET", 2, 7), 5);
  EXPECT_EQ(avec.m_tab, (std::vector<std::wstring>{L"FEN/42/2/7"}));
  EXPECT_EQ(droits.m_tab, (std::vector<std::wstring>{L"FEN/42/2", L"XSECRET/42/2"}));

  CProprietaire sans(1, 0);
  EXPECT_EQ(sans.vEnumereElement(L"XSECRET", 3, 0), 0);
  EXPECT_EQ(sans.m_tab.size(), 1u) << "without the option the rights are not asked";
  EXPECT_EQ(droits.m_tab.size(), 2u);

  CEnumerationElementContexte::s_SetDroits(nullptr);
  CProprietaire sansDroits(1, CEnumerationElementContexte::kOPTION_DROITS);
  EXPECT_EQ(sansDroits.vEnumereElement(L"XSECRET", 3, 0), 0);
  EXPECT_EQ(sansDroits.m_tab.size(), 1u) << "no manager: every element passes";
}

}  // namespace
}  // namespace vj
