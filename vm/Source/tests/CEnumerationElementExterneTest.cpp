// The machine's enumeration of the project's elements for a caller: the
// kinds its mask lists, in the mask's order, the names kept as a string
// collection, the caller asked after each, a refusal that stops the walk,
// and a named component's elements under the component's name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "include/IVM.h"
#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "vm/Source/CEnumerationElementExterne.h"
#include "vm/context/CContexteExecution.h"
#include "vm/context/CEnsembleBase.h"
#include "vm/context/CEnumerationElementContexte.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"

namespace vj {
namespace {

// Windows (kind 2) FEN1 and FEN2, a report (kind 3) ETAT.
class CContexteListe final : public CContexteExecution {
 public:
  void vParcourtElementContexte(CEnumerationElementContexte& e, int nType, bool) override {
    m_tabGenres.push_back(nType);
    if (nType == 2) {
      if (e.vEnumereElement(L"FEN1", 2, 0) != 0) return;
      e.vEnumereElement(L"FEN2", 2, 0);
    } else if (nType == 3) {
      e.vEnumereElement(L"ETAT", 3, 0);
    }
  }
  std::vector<int> m_tabGenres;
};

// A component set that lists its window FENC under its own name.
class CEnsembleListe final : public CEnsembleBase {
 public:
  CEnsembleListe(const wchar_t* pszNom, CContexteExecution* p) : CEnsembleBase(kPRINCIPAL, pszNom, L"", p) {}
  CContexteExecution* vpclGetContexteExecutionAutonome() override { return pclGetContexte(); }
  bool vbContexteQBAutonome() override { return false; }
  void vLibereContexte() override {}
  void vParcourtElementEnsembleFils(CEnumerationElementContexte& e, int nType, bool) override {
    m_nDrapeaux = e.nGetDrapeaux();
    const CContexteEnumeration clPrefixe(e, pszGetNom());
    if (nType == 2) e.vEnumereElement(L"FENC", 2, 0);
  }
  u8 m_nDrapeaux = 0;
};

// The caller: records each name, refuses the one it is told to.
class CAppelant final : public IVM::IEnumerationElement {
 public:
  int vEnumereElement(const wchar_t* pszNom, unsigned int nType, int) override {
    m_tab.push_back(std::wstring(pszNom) + L":" + std::to_wstring(nType));
    return m_sRefus == pszNom ? 1 : 0;
  }
  std::vector<std::wstring> m_tab;
  std::wstring m_sRefus;
};

// The names are shared strings of the module's allocator.
class EnumerationElementExterne : public ::testing::Test {
 protected:
  test::CFakeStrMemAlloc m_clAllocateur;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAllocateur};
};

std::vector<std::wstring> tabNoms(CEnumerationElementExterne& cl) {
  std::vector<std::wstring> tab;
  for (int i = 0; i < cl.clGetNoms().nGetNbElements(); ++i) tab.emplace_back(cl.clGetNoms()[i].pszGet());
  return tab;
}

TEST_F(EnumerationElementExterne, TheKindsOfTheMaskInItsOrderEachNameKeptThenGivenToTheCaller) {
  CContexteListe ctx;
  CAppelant clAppelant;
  // Reports (0x4) and windows (0x2): windows come first.
  CEnumerationElementExterne cl(&clAppelant, 0x4 | 0x2);
  _CXErrorModule0 clErreur;
  EXPECT_TRUE(ctx.bParcoursElement(nullptr, cl, nullptr, &clErreur));
  EXPECT_EQ(ctx.m_tabGenres, (std::vector<int>{2, 3}));
  EXPECT_EQ(clAppelant.m_tab, (std::vector<std::wstring>{L"FEN1:2", L"FEN2:2", L"ETAT:3"}));
  EXPECT_EQ(tabNoms(cl), (std::vector<std::wstring>{L"FEN1", L"FEN2", L"ETAT"}));
  EXPECT_FALSE(cl.bArrete());
}

TEST_F(EnumerationElementExterne, ACallerThatRefusesStopsTheWalk) {
  CContexteListe ctx;
  CAppelant clAppelant;
  clAppelant.m_sRefus = L"FEN1";
  CEnumerationElementExterne cl(&clAppelant, 0x4 | 0x2);
  _CXErrorModule0 clErreur;
  EXPECT_TRUE(ctx.bParcoursElement(nullptr, cl, nullptr, &clErreur));
  // The refused name was kept by the internal step; nothing after it.
  EXPECT_EQ(clAppelant.m_tab, (std::vector<std::wstring>{L"FEN1:2"}));
  EXPECT_EQ(tabNoms(cl), (std::vector<std::wstring>{L"FEN1"}));
  EXPECT_TRUE(cl.bArrete());
  EXPECT_EQ(cl.vEnumereElement(L"AUTRE", 2, 0), CEnumerationElementExterne::kARRET);
}

TEST_F(EnumerationElementExterne, ANamedComponentListsItsElementsUnderItsName) {
  CContexteListe ctx;
  auto* pclEnsemble = new CEnsembleListe(L"COMPO", nullptr);
  ctx.AjouteEnsemblePropre(pclEnsemble);
  CAppelant clAppelant;
  CEnumerationElementExterne cl(&clAppelant, 0x2);
  _CXErrorModule0 clErreur;
  EXPECT_TRUE(ctx.bParcoursElement(L"compo", cl, nullptr, &clErreur));
  EXPECT_EQ(clAppelant.m_tab, (std::vector<std::wstring>{L"COMPO.FENC:2"}));
  EXPECT_EQ(pclEnsemble->m_nDrapeaux, CEnumerationElementContexte::kDRAPEAU_COMPOSANT);
  EXPECT_TRUE(ctx.m_tabGenres.empty());  // the project's own elements are not listed
  // A component the context does not know.
  CEnumerationElementExterne clInconnu(&clAppelant, 0x2);
  EXPECT_FALSE(ctx.bParcoursElement(L"INCONNU", clInconnu, nullptr, &clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_COMPOSANT_INTROUVABLE));
}

// Through the machine's interface: the walk of the machine's context, whose
// own sets' contexts list their elements.
TEST_F(EnumerationElementExterne, TheMachineWalksItsProjectContext) {
  CContexteListe clComposant;  // outlives the project context's set
  test::CEnvironnementVM env;
  test::CVMTenue vm{env.pclCreeProjet()};
  env.m_clContexte.AjouteEnsemblePropre(new CEnsembleListe(L"LIB", &clComposant));
  CAppelant clAppelant;
  EXPECT_TRUE(vm->bEnumereElement(&clAppelant, nullptr, 0x2));
  EXPECT_EQ(clAppelant.m_tab, (std::vector<std::wstring>{L"FEN1:2", L"FEN2:2"}));
  clAppelant.m_tab.clear();
  EXPECT_TRUE(vm->bEnumereElement(&clAppelant, L"LIB", 0x2));
  EXPECT_EQ(clAppelant.m_tab, (std::vector<std::wstring>{L"LIB.FENC:2"}));
  EXPECT_FALSE(vm->bEnumereElement(&clAppelant, L"ABSENT", 0x2));
  EXPECT_EQ(vm->pclGetErreur()->nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_COMPOSANT_INTROUVABLE));
}

}  // namespace
}  // namespace vj
