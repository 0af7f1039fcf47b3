// A procedure collection running in a client context: its identity as a
// running element, the use count of its description, its declaration and
// termination code, and its lookup by name.
#include "vm/code/CContexteCollectionProcedure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/EnvironnementVM.h"
#include "tests/support/assembleur/Assembleur.h"
#include "util/buffers/CSimpleBuffer.h"
#include "vm/code/CCacheTraitement.h"
#include "vm/code/CCodeInfo.h"
#include "vm/context/CContexteExecution.h"
#include "vm/context/CContexteElement.h"
#include "vm/Source/CVM.h"
#include "vm/Source/TabInst.h"
#include "vm/Source/VMstack.h"
#include "vm/context/CElementExecution.h"
#include "vm/module/CXErrorModule0.h"

namespace vj {
namespace {

CElementExecution* pclChargeCollection(CContexteExecution& ctx, const std::string& sSource, const wchar_t* pszNom) {
  std::vector<u8> vBloc;
  assembleur::STErreurAsm stErreur;
  EXPECT_TRUE(assembleur::bAssembleBloc(sSource.c_str(), vBloc, &stErreur)) << stErreur.sMessage;
  CSimpleBuffer b;
  b.CopyBuffer(vBloc.data(), static_cast<unsigned long>(vBloc.size()));
  return ctx.__pclChargeElement(&b, pszNom, nullptr, false, nullptr);
}

TEST(CollectionProcedure, AnswersAsARunningCollectionAndCountsTheUsesOfItsDescription) {
  CElementExecution clElement;
  clElement.m_clNomLogique = L"COL_Outils";
  CDescriptionCollectionProcedure stDescription;
  stDescription.pclElement = &clElement;
  {
    CContexteCollectionProcedure cl(&stDescription, nullptr);
    EXPECT_EQ(stDescription.nMot2, 1u);
    CContexteCollectionProcedure cl2(&stDescription, nullptr);
    EXPECT_EQ(stDescription.nMot2, 2u);
    EXPECT_EQ(static_cast<int>(cl.eGetType()), 1);
    EXPECT_EQ(cl.vdwGetTypeParentProjet(), 7u);
    EXPECT_EQ(cl.vnGetLogInit(), 7);
    EXPECT_EQ(cl.vnGetLogDesc(), 10);
    EXPECT_STREQ(cl.vpszGetNomCompletElement(), L"COL_Outils");
    EXPECT_STREQ(cl.vpszGetNomCourtElement(), L"COL_Outils");
    CTString s;
    cl.vGetNomCompletElement(&s);
    EXPECT_EQ(s, CTString(L"COL_Outils"));
    // The named element's defaults.
    EXPECT_FALSE(cl.vbDecritLog());
    cl.vDecritLog();
    EXPECT_TRUE(cl.vbDecritLog());
    EXPECT_FALSE(cl.vbEstChamp());
    EXPECT_EQ(cl.vdwGetLogIDParent(), 0u);
    EXPECT_EQ(cl.vpclGetFichierVJL(), nullptr);
  }
  // The description stays; only its count goes back.
  EXPECT_EQ(stDescription.nMot2, 0u);
}

TEST(CollectionProcedure, DeclaringRunsTheDeclarationCodeOnceAndTheCollectionIsFoundByName) {
  test::CEnvironnementVM env;
  test::CVMTenue vm(env.pclCreeProjet());
  CContexteExecution& ctx = env.m_clContexte;
  CElementExecution* pclElement = pclChargeCollection(
      ctx,
      ".bloc version=8\n.traitement Decl parent=COL_Outils objet=0x50 code=720896\n    PushInt 1\n    Return\n"
      ".traitement Term parent=COL_Outils objet=0x50 code=720898\n    PushInt 2\n    Return\n"
      ".traitement Somme parent=COL_Outils objet=0x50 code=1\n    Leave\n",
      L"COL_Outils");
  ASSERT_NE(pclElement, nullptr);
  CDescriptionCollectionProcedure* pclDescription = ctx._pclCreeDescriptionCollection(pclElement);
  _CXErrorModule0 clErreur;
  ASSERT_TRUE(ctx.bDeclarationCollection(pclDescription, vm.pcl(), &clErreur)) << clErreur.pszGetDebugMessage();
  ASSERT_EQ(ctx.nGetNbCollection(), 1);
  // Declared once.
  ASSERT_TRUE(ctx.bDeclarationCollection(pclDescription, vm.pcl(), &clErreur));
  EXPECT_EQ(ctx.nGetNbCollection(), 1);
  CContexteCollectionProcedure* pcl = ctx.pclGetCollection(pclDescription);
  ASSERT_NE(pcl, nullptr);
  EXPECT_TRUE(pcl->bHashTable());
  EXPECT_EQ(pclDescription->nMot2, 1u);
  // Found by its name in any form, as the variables of the collection.
  EXPECT_EQ(ctx.pclGetCollectionUtilisateur(L"col_outils"), static_cast<CGestVar*>(pcl));
  EXPECT_EQ(ctx.pclGetCollectionUtilisateur(L"COL_Autre"), nullptr);
  // A procedure named after the collection runs on this machine.
  {
    CChercheTraitementInterne clRecherche(vm.pcl(), L"COL_Outils.Somme");
    ASSERT_EQ(vm->__eChercheProcedure(clRecherche, &clErreur), 0) << clErreur.pszGetDebugMessage();
    EXPECT_EQ(clRecherche.m_pclVMResultat, vm.pcl());
    ASSERT_NE(clRecherche.m_pclResultat, nullptr);
    EXPECT_EQ(clRecherche.m_pclResultat->m_qwIdObjet, 0x50u);
  }
  // Its termination code runs, then its end.
  EXPECT_TRUE(ctx.bExecuteTerminaisonCollection(nullptr, vm.pcl(), &clErreur)) << clErreur.pszGetDebugMessage();
  ctx.TermineCollection(nullptr, vm.pcl());
  EXPECT_EQ(ctx.nGetNbCollection(), 0);
  EXPECT_EQ(pclDescription->nMot2, 0u);
}

TEST(CollectionProcedure, ACollectionOfTheGlobalContextRunsOnThatContextsMachine) {
  test::CEnvironnementVM env;
  test::CVMTenue vm(env.pclCreeProjet());
  // The global context (the main machine's) holds the collection and has a
  // machine of its own.
  auto* pclElementGlobal = new CContexteElement();
  pclElementGlobal->m_strNom = L"GLOBAL";
  pclElementGlobal->m_pclContexteExecution = &env.m_clMain;
  pclElementGlobal->m_pclContexteGlobalClient = &env.m_clGlobal;
  test::CVMTenue vmGlobal(CVM::s_pclCreeVM_ContexteSecondaire(pclElementGlobal));
  env.m_clMain.SetVMProjet(vmGlobal.pcl());
  CElementExecution* pclElement = pclChargeCollection(
      env.m_clMain, ".bloc version=8\n.traitement Somme parent=COL_Globale objet=0x60 code=1\n    Leave\n",
      L"COL_Globale");
  ASSERT_NE(pclElement, nullptr);
  CDescriptionCollectionProcedure* pclDescription = env.m_clMain._pclCreeDescriptionCollection(pclElement);
  _CXErrorModule0 clErreur;
  ASSERT_TRUE(env.m_clMain.bDeclarationCollection(pclDescription, vmGlobal.pcl(), &clErreur))
      << clErreur.pszGetDebugMessage();
  // Looked up from a machine of another context: found there, run there.
  {
    CChercheTraitementInterne clRecherche(vm.pcl(), L"COL_Globale.Somme");
    ASSERT_EQ(vm->__eChercheProcedure(clRecherche, &clErreur), 0) << clErreur.pszGetUserMessage();
    EXPECT_EQ(clRecherche.m_pclVMResultat, vmGlobal.pcl());
    ASSERT_NE(clRecherche.m_pclResultat, nullptr);
    EXPECT_EQ(clRecherche.m_pclResultat->m_qwIdObjet, 0x60u);
    EXPECT_EQ(vm->pclGetContexteComposant(), nullptr);
  }
  // A procedure the collection does not have: not found.
  {
    CChercheTraitementInterne clRecherche(vm.pcl(), L"COL_Globale.Absente");
    EXPECT_EQ(vm->__eChercheProcedure(clRecherche, &clErreur), 3);
  }
  // From the global context's own machine the collection is its own.
  {
    CChercheTraitementInterne clRecherche(vmGlobal.pcl(), L"COL_Globale.Somme");
    ASSERT_EQ(vmGlobal->__eChercheProcedure(clRecherche, &clErreur), 0);
    EXPECT_EQ(clRecherche.m_pclVMResultat, vmGlobal.pcl());
  }
  EXPECT_TRUE(env.m_clMain.bExecuteTerminaisonCollection(nullptr, vmGlobal.pcl(), &clErreur));
  env.m_clMain.TermineCollection(nullptr, vmGlobal.pcl());
  env.m_clMain.SetVMProjet(nullptr);
}

// What the termination codes ran, in order (opcode 0x4C in this test: the
// top slot's integer, popped).
std::vector<i32> gtabTerminaisons;
void MarqueTerminaison(CVM* pclVM) {
  gtabTerminaisons.push_back(pclVM->pclGetNiveau(1)->Lit<i32>());
  pclVM->bDepileNiveau(1);
}

TEST(CollectionProcedure, UnloadingOneLibraryRunsOnlyItsCollectionsTerminationLastDeclaredFirst) {
  test::CEnvironnementVM env;
  test::CVMTenue vm(env.pclCreeProjet());
  test::CEntreeRemplacee clMarque{gpTabInst_17_N, 0x4C, &MarqueTerminaison};
  gtabTerminaisons.clear();
  CContexteExecution& ctx = env.m_clContexte;
  // Two libraries stand for themselves by their addresses.
  int nX = 0;
  int nY = 0;
  auto* pclX = reinterpret_cast<CFichierVJLContexte*>(&nX);
  auto* pclY = reinterpret_cast<CFichierVJLContexte*>(&nY);
  struct STCollection {
    const wchar_t* pszNom;
    u64 nObjet;
    int nMarque;
    CFichierVJLContexte* pclVJL;
  };
  const STCollection tab[] = {{L"COL_A1", 0x51, 1, pclX}, {L"COL_B1", 0x53, 3, pclY}, {L"COL_A2", 0x52, 2, pclX}};
  _CXErrorModule0 clErreur;
  for (const STCollection& st : tab) {
    std::string sNom;
    for (const wchar_t* p = st.pszNom; *p != 0; ++p) sNom += static_cast<char>(*p);
    const std::string sObjet = std::to_string(st.nObjet);
    CElementExecution* pclElement = pclChargeCollection(
        ctx,
        ".bloc version=8\n.traitement Term parent=" + sNom + " objet=" + sObjet + " code=720898\n    PushInt " +
            std::to_string(st.nMarque) + "\n    .octets 4C\n    Leave\n",
        st.pszNom);
    ASSERT_NE(pclElement, nullptr);
    pclElement->m_pclFichierVJL = st.pclVJL;
    ASSERT_TRUE(ctx.bDeclarationCollection(ctx._pclCreeDescriptionCollection(pclElement), vm.pcl(), &clErreur))
        << clErreur.pszGetDebugMessage();
  }
  ASSERT_EQ(ctx.nGetNbCollection(), 3);
  // Library X: its two collections, the last declared first.
  EXPECT_TRUE(ctx.bExecuteTerminaisonCollection(pclX, vm.pcl(), &clErreur)) << clErreur.pszGetDebugMessage();
  EXPECT_EQ(gtabTerminaisons, (std::vector<i32>{2, 1}));
  ctx.TermineCollection(pclX, vm.pcl());
  ASSERT_EQ(ctx.nGetNbCollection(), 1);
  EXPECT_STREQ(ctx.pclGetCollection(0)->vpszGetNomCompletElement(), L"COL_B1");
  // The rest when the context ends.
  EXPECT_TRUE(ctx.bExecuteTerminaisonCollection(nullptr, vm.pcl(), &clErreur));
  EXPECT_EQ(gtabTerminaisons, (std::vector<i32>{2, 1, 3}));
  ctx.TermineCollection(nullptr, vm.pcl());
  EXPECT_EQ(ctx.nGetNbCollection(), 0);
}

}  // namespace
}  // namespace vj
