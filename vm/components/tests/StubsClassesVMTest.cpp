// The class stubs of the border and the API call description, reached
// through the machine's own class table.
#include "vm/components/StubsClassesVM.h"

#include <gtest/gtest.h>

#include <vector>

#include "include/STKLFonction.h"
#include "tests/support/CFakeVM.h"
#include "tests/support/FakeDessin.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "vm/Source/CCtxInfo.h"
#include "vm/components/TablesComposanteVM.h"
#include "vm/objects/CObjetAPI.h"
#include "vm/objects/CObjetCadre.h"

namespace vj {
namespace {

using Getter = int (*)(void*, CCtxInfo*, CXError*);
using Setter = void (*)(void*, void**, CCtxInfo*, CXError*);
using Constructeur = void* (*)(void**, CCtxInfo*, CXError*);

struct STRetour {
  unsigned int nCode;
  u64 n;
};
std::vector<STRetour> gtabRetour;
void Enregistre(CCtxInfo*, void* p, unsigned int nCode) {
  u64 n = 0;
  if (nCode == 8) n = *static_cast<u32*>(p);
  if (nCode == 14) n = reinterpret_cast<u64>(*static_cast<void**>(p));
  gtabRetour.push_back({nCode, n});
}

class ClassesVM : public ::testing::Test {
 protected:
  void SetUp() override {
    gtabRetour.clear();
    CStubsClassesVM::ms_pfnRetourMethode = &Enregistre;
  }
  void TearDown() override { CStubsClassesVM::ms_pfnRetourMethode = &CStubsClassesVM::s_RetourMachine; }
  static const STKLOClasse& Classe(int n) { return *CTablesComposanteVM::s_clGet().ptabClasse()[n]; }
  test::CFakeStrMemAlloc m_clAllocateur;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAllocateur};
};

TEST_F(ClassesVM, BorderThroughItsStubs) {
  test::CFabriqueDessin clFabrique;
  CFakeVM clVM;
  clVM.m_pfnCreeObjet = clFabrique.fn();
  CCtxInfo clCtx(&clVM);
  const STKLOClasse& st = Classe(0);
  const auto* ptabC = static_cast<const STKLSyntaxe*>(st.ptabConstructeur);
  auto* piObjet = static_cast<IObjetComposante*>(reinterpret_cast<Constructeur>(ptabC[0].pfnFonction)(nullptr, &clCtx, nullptr));
  ASSERT_NE(piObjet, nullptr);
  void* p = piObjet->vpGetObjetC();
  EXPECT_EQ(clFabrique.m_tabTraits.size(), 4u);
  // Bords: written directly, read back.
  i32 nBords = 5;
  void* tab[] = {&nBords};
  reinterpret_cast<Setter>(st.ptabPropriete[3].pfnSet)(p, tab, &clCtx, nullptr);
  reinterpret_cast<Getter>(st.ptabPropriete[3].pfnGet)(p, &clCtx, nullptr);
  u32 nCouleur = 0xABCDEF;
  void* tabC[] = {&nCouleur};
  reinterpret_cast<Setter>(st.ptabPropriete[0].pfnSet)(p, tabC, &clCtx, nullptr);
  EXPECT_EQ(clFabrique.m_tabTraits[3]->m_nCouleur, 0xABCDEFu);
  reinterpret_cast<Getter>(st.ptabPropriete[0].pfnGet)(p, &clCtx, nullptr);
  ASSERT_EQ(gtabRetour.size(), 2u);
  EXPECT_EQ(gtabRetour[0].nCode, 8u);
  EXPECT_EQ(gtabRetour[0].n, 5u);
  EXPECT_EQ(gtabRetour[1].n, 0xABCDEFu);
  // The line and corner properties are read-only values, read and written
  // through their objects.
  EXPECT_EQ(st.ptabPropriete[5].pfnSet, nullptr);
  for (int i = 0; i < 13; ++i) EXPECT_EQ(st.ptabPropriete[i].nOptions, i < 5 ? 0x02 : 0x0E) << i;
  reinterpret_cast<void (*)(void*, CCtxInfo*, CXError*)>(st.pfnRAZ)(p, &clCtx, nullptr);
  EXPECT_EQ(static_cast<CObjetCadre*>(p)->nBords(), 15);
  piObjet->vRelease();
}

TEST_F(ClassesVM, WritingNomDLLOfAnAPIDescriptionSetsAdresseZero) {
  const STKLOClasse& st = Classe(1);
  const auto* ptabC = static_cast<const STKLSyntaxe*>(st.ptabConstructeur);
  auto* pcl = static_cast<CObjetAPI*>(reinterpret_cast<Constructeur>(ptabC[0].pfnFonction)(nullptr, nullptr, nullptr));
  ASSERT_NE(pcl, nullptr);
  int nCible = 0;
  void* pAdresse = &nCible;
  void* tabA[] = {&pAdresse};
  reinterpret_cast<Setter>(st.ptabPropriete[4].pfnSet)(pcl, tabA, nullptr, nullptr);
  EXPECT_EQ(pcl->pGetAdresse(), &nCible);
  const wchar_t* pszDLL = L"libm.so";
  void* tabN[] = {&pszDLL};
  reinterpret_cast<Setter>(st.ptabPropriete[3].pfnSet)(pcl, tabN, nullptr, nullptr);
  EXPECT_STREQ(pcl->pszGetNomDLL(), L"libm.so");
  reinterpret_cast<Getter>(st.ptabPropriete[4].pfnGet)(pcl, nullptr, nullptr);
  ASSERT_EQ(gtabRetour.size(), 1u);
  EXPECT_EQ(gtabRetour[0].nCode, 14u);
  EXPECT_EQ(gtabRetour[0].n, 0u);
  // Numero passes no name, the number and address 0.
  i32 nNumero = 12;
  void* tabNum[] = {&nNumero};
  reinterpret_cast<Setter>(st.ptabPropriete[5].pfnSet)(pcl, tabNum, nullptr, nullptr);
  EXPECT_EQ(pcl->nGetNumero(), 12);
  EXPECT_EQ(pcl->pGetAdresse(), nullptr);
  pcl->Release();
}

TEST_F(ClassesVM, ClassesNotHeldYetHaveNoStubsAndNoGlobalObject) {
  EXPECT_NE(Classe(2).pfnRAZ, nullptr);  // the API parameter is held
  EXPECT_NE(Classe(1).ptabPropriete[1].pfnGet, nullptr);
  const STKLOClasse& st = Classe(3);
  EXPECT_EQ(st.pfnRAZ, nullptr);
  EXPECT_EQ(reinterpret_cast<void* (*)(void*, void*)>(st.pfnObjetGlobal)(nullptr, nullptr), nullptr);
}

}  // namespace
}  // namespace vj

#include "vm/objects/CObjetDefinitionType.h"

namespace vj {
namespace {

TEST(NomReflexion, NameCopiedIntoANewSharedStringOrEmpty) {
  test::CFakeStrMemAlloc clAllocateur;
  test::CInstalleStrMemAlloc clInstalle(&clAllocateur);
  EXPECT_STREQ(CObjetDefinitionType::s_strNomReflexion(L"Client").pszGet(), L"Client");
  EXPECT_EQ(CObjetDefinitionType::s_strNomReflexion(L"Client").nGetCompteur(), 1);
  EXPECT_STREQ(CObjetDefinitionType::s_strNomReflexion(nullptr).pszGet(), L"");
  EXPECT_STREQ(CObjetDefinitionType::s_strNomReflexion(L"").pszGet(), L"");
  clAllocateur.nAccordees = 0;  // the allocator refuses
  EXPECT_STREQ(CObjetDefinitionType::s_strNomReflexion(L"Client").pszGet(), L"");
}

}  // namespace
}  // namespace vj

#include "vm/objects/CObjetAny.h"

namespace vj {
namespace {

TEST_F(ClassesVM, VariantMemberCloneIsItsComponentFace) {
  const STKLOClasse& st = Classe(7);
  const auto* ptabC = static_cast<const STKLSyntaxe*>(st.ptabConstructeur);
  auto* piObjet = static_cast<IObjetComposante*>(reinterpret_cast<Constructeur>(ptabC[0].pfnFonction)(nullptr, nullptr, nullptr));
  ASSERT_NE(piObjet, nullptr);
  void* p = piObjet->vpGetObjetC();
  auto* piClone = static_cast<IObjetComposante*>(
      reinterpret_cast<void* (*)(void*, CCtxInfo*, CXError*)>(st.pfnClone)(p, nullptr, nullptr));
  ASSERT_NE(piClone, nullptr);
  EXPECT_NE(piClone->vpGetObjetC(), p);
  EXPECT_EQ(static_cast<IObjetComposante*>(static_cast<CObjetAny*>(piClone->vpGetObjetC())), piClone);
  // Occurrence of an empty variant: 0; Existe: true.
  reinterpret_cast<Getter>(st.ptabPropriete[4].pfnGet)(p, nullptr, nullptr);
  ASSERT_EQ(gtabRetour.size(), 1u);
  EXPECT_EQ(gtabRetour[0].nCode, 8u);
  EXPECT_EQ(gtabRetour[0].n, 0u);
  EXPECT_NE(st.ptabAccesseur[0].pfnAccesseur, nullptr);
  piClone->vRelease();
  piObjet->vRelease();
}

}  // namespace
}  // namespace vj
