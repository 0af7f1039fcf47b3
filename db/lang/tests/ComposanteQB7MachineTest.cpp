// A text result of component 7 handed to the real machine: shared as a
// Unicode string, or in an ANSI string mode stored as 8-bit text of code
// page 1252.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "db/component/CComposanteQuillbase.h"
#include "db/lang/FonctionsQB7.h"
#include "db/lang/TablesQB7.h"
#include "tests/support/CVMSansEffet.h"
#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/QBContexteNeutre.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/module/ModuleExports.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/components/CGestComposante.h"
#include "vm/components/CInfoComposante.h"

namespace vj {
namespace {

// An engine context whose error information is one accented text.
class CContexteTexteQB7 final : public test::CQBContextNeutre {
 public:
  bool bHErreurInfo(wchar_t** ppsz, int /*nInfo*/) override {
    *ppsz = static_cast<wchar_t*>(std::malloc(5 * sizeof(wchar_t)));
    std::wcscpy(*ppsz, L"caf\u00e9");
    return true;
  }
  void FreeMemory(void* p) override { std::free(p); }
};

// The engine context from the test, the result to the real machine.
class CVMRelaisQB7 final : public CVMSansEffet {
 public:
  explicit CVMRelaisQB7(CVM* pclVM) : m_pclVM(pclVM) {}
  IQBContextExtended* piGetContexteQB(CXError*) override { return &m_clContexte; }
  void RetourFonctionComposante(int nNbParametre, void* pValeur, unsigned int nCode) override {
    m_pclVM->RetourFonctionComposante(nNbParametre, pValeur, nCode);
  }
  CVM* m_pclVM;
  CContexteTexteQB7 m_clContexte;
};

class ComposanteQB7Machine : public testing::Test {
 protected:
  // HErreurInfo() called as the machine calls it, its result in a slot.
  CSLevel* pclAppelle() {
    CSLevel* pcl = m_vm->pclEmpileNiveau();
    pcl->SetTypeSimple(0, false);
    STKLAppel stAppel;
    stAppel.piVM = &m_clRelais;
    stAppel.nComposante = 7;
    stAppel.nNbParametre = 0;
    const STKLFonction& st = gstTabFonction7[nPositionFonctionQB7("HErreurInfo")];
    auto pfn = reinterpret_cast<int (*)(STKLAppel*, void*, void**)>(st.ptabSyntaxe[1].pfnFonction);
    STKLAppel* pstAvant = m_clComposante.ChangeContexteAppel(&stAppel);
    IKLLibrary* piLib = &m_clComposante;
    pfn(&stAppel, piLib, nullptr);
    m_clComposante.ChangeContexteAppel(pstAvant);
    return m_vm->pclGetNiveau(1);
  }
  test::CFakeStrMemAlloc m_clAllocateur;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAllocateur};
  test::CEnvironnementVM m_env;
  test::CVMTenue m_vm{m_env.pclCreeProjet()};
  CVMRelaisQB7 m_clRelais{m_vm.pcl()};
  CComposanteQuillbase m_clComposante;
};

TEST_F(ComposanteQB7Machine, ATextResultIsUnicodeOrInAnAnsiModeCodePage1252) {
  CSLevel* pcl = pclAppelle();
  ASSERT_EQ(pcl->wGetType(), 16);
  EXPECT_EQ(std::wcscmp(static_cast<const wchar_t*>(pcl->pGetPointeur()), L"caf\u00e9"), 0);
  pcl->PurgeEtVide(m_vm.pcl());
  m_vm->bDepileNiveau(1);
  m_vm->vSetCompatAnsiUnicode(CCompatAnsiUnicode(1, 16));
  pcl = pclAppelle();
  ASSERT_EQ(pcl->wGetType(), 19);
  const unsigned char kATTENDU[] = {'c', 'a', 'f', 0xE9, 0};
  EXPECT_EQ(std::memcmp(pcl->pGetPointeur(), kATTENDU, sizeof(kATTENDU)), 0);
  pcl->PurgeEtVide(m_vm.pcl());
  m_vm->bDepileNiveau(1);
}

// The machine's registry reads the engine's declarations and finds its
// functions, constants and variables by their names from the block.
TEST(ComposanteQB7Registre, TheMachineRegistersTheEnginesDeclarationsByName) {
  CGestComposante cl;
  ASSERT_TRUE(cl.bChargeComposante(7, &exports::InfoComposante, false));
  auto* pclLecteur = dynamic_cast<CInfoComposanteBloc*>(cl.pclGetInfoComposante(7));
  ASSERT_NE(pclLecteur, nullptr);
  EXPECT_EQ(pclLecteur->nGetNbNom(), 1238u);
  CNomElementComposante tab;
  pclLecteur->vGetNomFonction(tab, gstTabFonction7[10]);
  ASSERT_FALSE(tab.empty());
  EXPECT_EQ(tab[0].tabNom[0], L"HLitPremier");
  cl._AjouteComposante(7, 0, false, 0, 0);
  cl.Tri();
  const STKLFonction* pst = nullptr;
  int nIdentifiant = -1;
  ASSERT_TRUE(cl.bChercheFonction(L"HLitPremier", pst, nIdentifiant));
  EXPECT_EQ(pst, &gstTabFonction7[10]);
  ASSERT_TRUE(cl.bChercheFonction(L"HAjoute_372", pst, nIdentifiant));
  EXPECT_EQ(pst->ptabSyntaxe, gstTabFonction7[0].ptabSyntaxe);
  const STKLConstante* pstConstante = nullptr;
  ASSERT_TRUE(cl.bChercheConstante(L"hDroitTous", pstConstante));
  EXPECT_STREQ(reinterpret_cast<const wchar_t*>(pstConstante->nValeur), L"ALL#");
  // A provider declared in French and again in English: one constant either way.
  ASSERT_TRUE(cl.bChercheConstante(L"hODBC", pstConstante));
  EXPECT_STREQ(reinterpret_cast<const wchar_t*>(pstConstante->nValeur), L"MSDASQL");
  const STKLVariable* pstVariable = nullptr;
  ASSERT_TRUE(cl.bChercheVariable(L"hVariableQB52", pstVariable));
  EXPECT_EQ(pstVariable->nNumero(), 52);
}

}  // namespace
}  // namespace vj
