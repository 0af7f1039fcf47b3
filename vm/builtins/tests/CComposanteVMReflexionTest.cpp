// Reflection, enumeration and element-walk built-ins: the language's type
// numbers (the correspondence table and the slot on top of a machine's
// stack), TypeVar's text codes, the redirection of the control functions,
// an enumeration value from an unknown associated value, and the kind
// filter and positions of the element walk.
#include <gtest/gtest.h>

#include <memory>

#include "tests/support/FakeEnumerations.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/builtins/tests/ComposanteVMTest.h"
#include "vm/module/CXErrorModule0.h"

namespace vj {
namespace {

using test::STRef;
using test::Valeur;

class ReflexionVM : public test::ComposanteVM {
 protected:
  u32 nErreur() const { return m_pcl->pclGetError()->nGetUserErrorCode(); }
};

TEST_F(ReflexionVM, TypeVariableOfABooleanAnIntegerAndADynamicWideString) {
  struct STCas {
    int nType;
    i32 nAttendu;
  };
  for (const STCas& st : {STCas{1, 17}, STCas{8, 3}, STCas{16, 0}, STCas{3, 2}, STCas{12, 8}, STCas{20, 12},
                          STCas{37, 20}, STCas{134, 12}, STCas{152, -1}, STCas{153, 0}, STCas{-1, 0}}) {
    EXPECT_EQ(CComposanteVM::s_nTypeVariable(st.nType), st.nAttendu) << st.nType;
  }
  // Through the built-in: the slot on top of the calling machine's stack.
  test::CVMTenue vm(m_env.pclCreeProjet());
  STKLAppel stAppel;
  stAppel.piVM = vm.pcl();
  for (const STCas& st : {STCas{1, 17}, STCas{8, 3}}) {
    CSLevel* pcl = vm->pclEmpileNiveau();
    pcl->SetTypeSimple(static_cast<u16>(st.nType), false);
    pcl->Ecrit<i32>(1);
    std::vector<STArgumentStub> tab;
    EXPECT_EQ(static_cast<i32>(AppelleAvec("TypeVariable", tab, &stAppel).m_nScalaire), st.nAttendu) << st.nType;
    vm->bDepileNiveau(1);
  }
}

TEST_F(ReflexionVM, TypeVarGivesTextsTheCodeOfTheCharacterMode) {
  EXPECT_EQ(CComposanteVM::s_nTypeVar(121, false, 0), 16);
  EXPECT_EQ(CComposanteVM::s_nTypeVar(121, true, 0), 19);
  EXPECT_EQ(CComposanteVM::s_nTypeVar(110, true, 0), 16);
  EXPECT_EQ(CComposanteVM::s_nTypeVar(110, true, 0x80000), 19);
  EXPECT_EQ(CComposanteVM::s_nTypeVar(14, false, 0), 8);
  EXPECT_EQ(CComposanteVM::s_nTypeVar(128, false, 0), 24);
  EXPECT_EQ(CComposanteVM::s_nTypeVar(8, true, 0), 8);
}

TEST_F(ReflexionVM, ControlFunctionsGoToTheComponentOfTheFamily) {
  struct STCas {
    int nFamille;
    bool bSupprime;
    i32 nComposante;
    i32 nFonction;
  };
  for (const STCas& st : {STCas{1, true, 31, 321}, STCas{1, false, 31, 322}, STCas{0, true, 1, 235},
                          STCas{2, false, 21, 14}}) {
    STKLAppel stAppel;
    _CXErrorModule0 clErreur;
    EXPECT_TRUE(CComposanteVM::s_bRedirigeChamp(st.nFamille, st.bSupprime, &stAppel, &clErreur));
    EXPECT_EQ(static_cast<int>(clErreur.eGetErrorLevel()), 0x40000010) << st.nFamille;
    EXPECT_EQ(stAppel.nComposante, st.nComposante);
    EXPECT_EQ(stAppel.nFonction, st.nFonction);
  }
  STKLAppel stAppel;
  _CXErrorModule0 clErreur;
  EXPECT_FALSE(CComposanteVM::s_bRedirigeChamp(5, true, &stAppel, &clErreur));
  EXPECT_EQ(clErreur.eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  EXPECT_EQ(stAppel.nFonction, 0);
}

TEST_F(ReflexionVM, AnUnknownAssociatedValueAnswersTheDefaultWithoutError) {
  test::CFakeGestPOO clGest;
  test::CElementTest clElement(&clGest);
  CEnumerationExec* e = clGest.pclAjoute(new CEnumerationExec(L"Couleur", clElement.clElement()));
  e->DeclareMembre(Valeur(L"Rouge", STRef{0, 0}));
  e->DeclareMembre(Valeur(L"Vert", STRef{0, 1}));
  ASSERT_TRUE(e->bConstruitValeurReelle());
  CValeurEnumerationExec* v = e->pclGetValeurTable(1);
  CAny clInconnue;
  EXPECT_EQ(m_pcl->EnumerationDepuisValeur(e, &clInconnue, v, true), v);
  EXPECT_EQ(nErreur(), 0u);
  EXPECT_EQ(m_pcl->EnumerationDepuisValeur(e, &clInconnue, nullptr, false), nullptr);
  EXPECT_EQ(nErreur(), 1196u);
  EXPECT_NE(std::wstring(m_pcl->pclGetError()->pszGetUserMessage()).find(L"Couleur"), std::wstring::npos);
  // The check lowers the error to a non-fatal one.
  m_pcl->RAZError();
  EXPECT_FALSE(m_pcl->EnumerationVerifieValeur(e, &clInconnue));
  EXPECT_EQ(m_pcl->pclGetError()->eGetErrorLevel(), CXError::ERRORLEVEL_2);
  m_pcl->RAZError();
  EXPECT_TRUE(m_pcl->EnumerationVerifieNom(e, L"vert"));
  EXPECT_FALSE(m_pcl->EnumerationVerifieNom(e, L"Bleu"));
  EXPECT_EQ(m_pcl->pclGetError()->eGetErrorLevel(), CXError::ERRORLEVEL_2);
}

TEST_F(ReflexionVM, TheElementWalkFilterAndItsPositions) {
  EXPECT_EQ(CComposanteVM::s_nFiltreEnumereElement(-130), 0x77E);
  EXPECT_EQ(CComposanteVM::s_nFiltreEnumereElement(0), 0);
  EXPECT_EQ(CComposanteVM::s_nFiltreEnumereElement(0x20000000), 0x2000077E);
  EXPECT_EQ(CComposanteVM::s_nFiltreEnumereElement(0x4), 0x4);
  // Before any walk, and past the end of a walk that found nothing: empty.
  EXPECT_EQ(m_pcl->__pszGetElement(false, 0, nullptr).nGetLongueur(), 0);
  EXPECT_EQ(m_pcl->__pszGetElement(true, -130, nullptr).nGetLongueur(), 0);
  EXPECT_EQ(m_pcl->__pszGetElement(false, 0, nullptr).nGetLongueur(), 0);
}

}  // namespace
}  // namespace vj
