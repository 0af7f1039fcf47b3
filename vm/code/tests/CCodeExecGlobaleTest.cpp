// The globals a frame declares (into the machine's globals, or into the
// procedure collection for the collection's declaration code), and the
// treatment's procedure collection found through the client context.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/EnvironnementVM.h"
#include "util/strings/StringMap.h"
#include "vm/Source/tests/ProgrammeAsm.h"
#include "vm/code/CContexteCollectionProcedure.h"
#include "vm/context/CContexteClient.h"
#include "vm/context/CElementExecution.h"
#include "vm/module/ErrorDef0.h"
#include "vm/utilities/CNomStandardPile.h"

namespace vj {
namespace {

class CCodeExecGlobale : public ::testing::Test {
 protected:
  CCodeExecGlobale() { m_vm->pGetContexteVM()->m_piContexteClient = &m_clClient; }
  test::CEnvironnementVM m_env;
  CContexteClient m_clClient;
  test::CVMTenue m_vm{m_env.pclCreeProjet()};
};

TEST_F(CCodeExecGlobale, TheGlobalsGoToTheMachinesGlobalsOnce) {
  test::CProgrammeAsm p(".globale 1 Compteur I4\n PushInt 1\n Return");
  ASSERT_EQ(p.sErreur(), "");
  ASSERT_TRUE(p.bExecute(m_vm.pcl()));
  CGestVar* pclGlobales = m_vm->pclGetGestVar();
  EXPECT_EQ(pclGlobales->nGetEtat(), CGestVar::ETAT_DECLARE);
  CGeneriqueObjet* pcl = pclGlobales->piGetVarNom(CNomStandardPile(L"compteur"));
  ASSERT_NE(pcl, nullptr);
  pcl->vRelease();
  // A second run keeps the same variable.
  ASSERT_TRUE(p.bExecute(m_vm.pcl()));
  EXPECT_EQ(pclGlobales->pclGetVariable(0), pcl);
}

TEST_F(CCodeExecGlobale, TheGlobalsOfADynamicModuleAreADynamicBlockOfTheGlobals) {
  test::CProgrammeAsm p(".globale 1 Total I4\n.globale 2 Nom DSTRW\n PushInt 1\n Return");
  ASSERT_EQ(p.sErreur(), "");
  // A dynamically compiled module: its treatment has no description.
  CCodeInfo* pclDescription = p.pclTraitement()->pclGetDescription();
  p.pclTraitement()->SetDescription(nullptr);
  CGestVar* pclGlobales = m_vm->pclGetGestVar();
  const int nAvant = pclGlobales->nGetNbBlocDynamique();
  const bool bRun = p.bExecute(m_vm.pcl());
  p.pclTraitement()->SetDescription(pclDescription);
  ASSERT_TRUE(bRun);
  EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), 0u);
  EXPECT_EQ(pclGlobales->nGetNbBlocDynamique(), nAvant + 1);
  for (const wchar_t* psz : {L"total", L"NOM"}) {
    CGeneriqueObjet* pcl = pclGlobales->piGetVarNom(CNomStandardPile(psz));
    ASSERT_NE(pcl, nullptr) << psz;
    pcl->vRelease();
  }
}

TEST_F(CCodeExecGlobale, TheProcedureCollectionIsFoundByTheParentNameElse1193) {
  test::CProgrammeAsm p(" Return");
  ASSERT_EQ(p.sErreur(), "");
  auto* pclFrame = new CCodeExec(p.pclTraitement());
  ASSERT_TRUE(m_vm->__bBeforeRun(nullptr, pclFrame, 0, 0));
  _CXErrorModule0 clErreur;
  EXPECT_EQ(pclFrame->vpclGetGestVarCol(&clErreur), nullptr);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), ERR_VM_COLLECTION_ABSENTE);
  // A collection of the client context whose element is named as the
  // treatment's parent (in any form).
  const std::wstring sParent = pclFrame->vpszGetNomParent();
  CElementExecution clElement;
  wchar_t* pszStandard = STR_pszCreateStandard(sParent.c_str());
  clElement.m_clNomLogiqueStandard = pszStandard != nullptr ? pszStandard : L"";
  std::free(pszStandard);
  CDescriptionCollectionProcedure stDescription{&clElement};
  auto* pclCollection = new CContexteCollectionProcedure(&stDescription, m_vm.pcl());
  ASSERT_TRUE(pclCollection->bStartDeclare(0, 0, 0, 0, 0, m_vm.pcl()));
  m_clClient.AjouteCollection(pclCollection);
  EXPECT_EQ(pclFrame->vpclGetGestVarCol(nullptr), pclCollection);
  m_vm->__AfterRun();
  m_clClient.TermineCollection(nullptr, m_vm.pcl());
}

}  // namespace
}  // namespace vj
