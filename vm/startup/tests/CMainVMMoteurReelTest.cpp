// The main machine binds the real database engine library through its
// library shop: object 76 of component 7 is the engine manager, which takes
// the machine's data interface and the language changes in the slots the
// machine calls, and is given back when the machine ends its engine part.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "include/INAConnectionDescription.h"
#include "include/IQBContextExtended.h"
#include "include/IQBDescription.h"
#include "include/IQBManager.h"
#include "tests/support/MachineMoteurReel.h"
#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"
#include "util/strings/CXYString.h"
#include "vm/components/CLibShop.h"
#include "vm/context/CContexteQB.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/objects/CParametreAny.h"
#include "vm/startup/CMainVM.h"

namespace vj {

namespace {

// The engine binds its dynamic values to the real machine library, as a
// run does: the loader answers that library's handle.
class MainVMMoteurReel : public test::CMachineMoteurReel {
 protected:
  // The machine's database context made through the shop over the engine
  // library, and its engine context.
  void CreeContexte() {
    ASSERT_NO_FATAL_FAILURE(DemarreShop(VJ_QB_PATH));
    _CXErrorModule0 e;
    ASSERT_TRUE(m_pclMain->bInitQBManager(&e)) << e.pszGetUserMessage();
    m_pclContexte = m_pclMain->pclCreeContexteQB(nullptr, m_pclMain.get(), nullptr, nullptr, &e);
    ASSERT_NE(m_pclContexte, nullptr) << e.pszGetUserMessage();
    m_piContexte = m_pclContexte->piGetIQBContextExtended();
    ASSERT_NE(m_piContexte, nullptr);
  }
  CExecContexteQB* m_pclContexte = nullptr;
  IQBContextExtended* m_piContexte = nullptr;
};

TEST_F(MainVMMoteurReel, TheEngineManagerTakesTheMachineAndItsLanguage) {
  ASSERT_NO_FATAL_FAILURE(DemarreShop(VJ_QB_PATH));
  wchar_t szNom[261] = {};
  ASSERT_TRUE(m_pclMain->m_pclLibShop->bGetNomDLL(7, szNom, nullptr));
  const std::filesystem::path clNom(szNom);
  EXPECT_EQ(clNom.filename().string(), "vj210qb.dylib");

  _CXErrorModule0 e;
  ASSERT_TRUE(m_pclMain->bInitQBManager(&e)) << e.pszGetUserMessage() << " / " << e.pszGetSystemErrorMessage();
  IQBManager* pi = m_pclMain->m_piQBManager;
  ASSERT_NE(pi, nullptr);
  EXPECT_EQ(pi->nGetVersion(), 15);
  EXPECT_EQ(pi->nGetCompatSince(), 2);
  EXPECT_EQ(pi->nGetDllNum(), 7);
  EXPECT_EQ(pi->Release(), 0);  // the manager is not counted
  // Asked again, the same manager.
  EXPECT_TRUE(m_pclMain->bInitQBManager(&e));
  EXPECT_EQ(m_pclMain->m_piQBManager, pi);
  // A language change reaches the manager, which answers its other slots
  // as before (a slot out of place would land elsewhere).
  bool bChange = false;
  EXPECT_TRUE(m_pclMain->vbChangeNationGlobale(LANGUE_ALLEMAND, bChange, &e));
  EXPECT_TRUE(bChange);
  pi->ChangeNation(LANGUE_FRANCAIS);
  EXPECT_EQ(pi->nGetDllNum(), 7);
  // Server addresses through the loaded library.
  int bFichier = -1;
  wchar_t* pszHost = nullptr;
  unsigned short nPort = 0;
  ASSERT_TRUE(pi->ParseURL(L"qbcs://srv:4999/db", &bFichier, nullptr, nullptr, &pszHost, &nPort, nullptr, nullptr));
  EXPECT_STREQ(pszHost, L"srv");
  EXPECT_EQ(nPort, 4999);
  pi->FreeMemory(reinterpret_cast<void**>(&pszHost));
  EXPECT_EQ(pszHost, nullptr);
  // The machine's end of its engine part gives the manager back.
  m_pclMain->TermQB();
  EXPECT_EQ(m_pclMain->m_piQBManager, nullptr);
}

// Object 74 of the engine, handed out through the shop, is a table
// description that the machine reads and changes by property number
// through the family's description face.
TEST_F(MainVMMoteurReel, ATableDescriptionOfTheEngineTakesAndGivesItsProperties) {
  ASSERT_NO_FATAL_FAILURE(DemarreShop(VJ_QB_PATH));
  _CXErrorModule0 e;
  auto* pi = static_cast<IQBDescription*>(m_pclMain->m_pclLibShop->pGetInterface1(74, 7, L"table", &e));
  ASSERT_NE(pi, nullptr) << e.pszGetUserMessage();
  EXPECT_EQ(pi->nGetDllNum(), 7);
  pi->ExternalAddRef();
  CAny clNom;
  const CXYString<wchar_t> sNom(L"COMMANDE");
  clNom.__SetType(16);
  clNom.pclGetKind()->SetValue(&sNom);
  clNom.SetFlags(0);
  ASSERT_TRUE(pi->bSetProperty(0, 0, &clNom, &e));
  CAny cl;
  ASSERT_TRUE(pi->bGetProperty(0, 0, &cl, &e));
  const wchar_t* psz = nullptr;
  ASSERT_EQ(cl.pclGetKind()->nGetPCWSTR(&psz), 0);
  EXPECT_STREQ(psz, L"COMMANDE");
  // The data type of a new description: a data file.
  ASSERT_TRUE(pi->bGetProperty(0, 12, &cl, &e));
  int n = 0;
  ASSERT_EQ(cl.nGetINT(&n), 0);
  EXPECT_EQ(n, 51);
  // A number past the table.
  EXPECT_FALSE(pi->bGetProperty(0, 140, &cl, &e));
  EXPECT_EQ(pi->nExternalRelease(), 0u);
}

// The machine's database context made through the shop holds a new engine
// context of the loaded library (object 72), bound to the engine's
// component, answering by position and filling its own error.
TEST_F(MainVMMoteurReel, TheDatabaseContextHoldsAnEngineContextOfTheLibrary) {
  ASSERT_NO_FATAL_FAILURE(CreeContexte());
  CExecContexteQB* pcl = m_pclContexte;
  IQBContextExtended* pi = m_piContexte;
  EXPECT_EQ(pi->nGetVersion(), 7733342);
  EXPECT_EQ(pi->nGetCompatSince(), 3145797);
  EXPECT_EQ(pi->nGetDllNum(), 7);
  EXPECT_NE(pi->piGetKLLibrary(), nullptr);  // the engine's component, given by the machine
  EXPECT_EQ(pi->pclGetError()->eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  IQBItemData* piRubrique = nullptr;
  // An unknown file is "not found", without an error; no file named and
  // none used yet is a failure the context's error tells.
  EXPECT_EQ(pi->eExternalGetItemData(L"INCONNU", L"NOM", &piRubrique), 1);
  EXPECT_EQ(pi->pclGetError()->eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  EXPECT_EQ(pi->eExternalGetItemData(L"", L"NOM", &piRubrique), 2);
  EXPECT_EQ(piRubrique, nullptr);
  EXPECT_NE(pi->pclGetError()->nGetUserErrorCode(), 0u);
  pcl->LibereReference_PourMacro(nullptr);
  m_pclMain->TermQB();
}

// The machine reads the error of a real engine context through the
// interface's places: the failed call's number, its text (given back
// through the context), the untested-error rule.
TEST_F(MainVMMoteurReel, TheMachineReadsTheErrorOfARealEngineContext) {
  ASSERT_NO_FATAL_FAILURE(CreeContexte());
  CExecContexteQB* pcl = m_pclContexte;
  IQBContextExtended* pi = m_piContexte;
  int n = -1;
  EXPECT_TRUE(pi->bHErreur(&n, 2000));
  EXPECT_EQ(n, 0);
  // A navigation code out of range fails the call with 72302 (70501 for
  // the program), the error's own functions read it.
  EXPECT_FALSE(pi->bHErreur(&n, 2006));
  EXPECT_TRUE(pi->bError());
  EXPECT_TRUE(pi->bHErreur(&n, 2000));
  EXPECT_EQ(n, 70501);
  wchar_t* psz = nullptr;
  EXPECT_TRUE(pi->bHErreurInfo(&psz, IQBContextExtended::kINFO_ERREUR));
  ASSERT_NE(psz, nullptr);
  EXPECT_NE(psz[0], L'\0');
  pi->FreeMemory(psz);
  EXPECT_EQ(pi->pclGetError()->nGetUserErrorCode(), 70501u);
  // No table used yet: a conflict state of the last used one fails.
  int nEtat = 0;
  EXPECT_FALSE(pi->bHErreurEtatModification(&nEtat, L"", 2010));
  EXPECT_EQ(nEtat, 64);
  EXPECT_EQ(pi->pclGetError()->nGetUserErrorCode(), 70211u);
  pcl->LibereReference_PourMacro(nullptr);
  m_pclMain->TermQB();
}

// The lists, journal functions and location list of a real engine context
// answer the machine at their places: a context without analysis lists
// nothing, refuses a file filter without a name filter (72328) and a mode
// out of range (72302), and names no trigger file outside a trigger.
TEST_F(MainVMMoteurReel, TheListsAndJournalsOfARealEngineContextAnswerAtTheirPlaces) {
  ASSERT_NO_FATAL_FAILURE(CreeContexte());
  IQBContextExtended* pi = m_piContexte;
  wchar_t* psz = reinterpret_cast<wchar_t*>(1);
  EXPECT_TRUE(pi->bHListeFichier(&psz, 0));
  EXPECT_TRUE(psz == nullptr || *psz == 0);
  pi->FreeMemory(psz);
  psz = reinterpret_cast<wchar_t*>(1);
  EXPECT_FALSE(pi->bHListeFichier(&psz, 0x20000));
  EXPECT_EQ(psz, nullptr);
  EXPECT_EQ(pi->pclGetError()->nGetDetailId(), 72302u);
  EXPECT_FALSE(pi->bHListeREP(&psz, L"", L"*", L"x", 0));
  EXPECT_EQ(pi->pclGetError()->nGetDetailId(), 70108u);  // no analysis: no location list
  bool b = false;
  EXPECT_FALSE(pi->bHGereJournal(&b, 2, L"*"));
  EXPECT_TRUE(b);
  EXPECT_EQ(pi->pclGetError()->nGetDetailId(), 72302u);
  EXPECT_EQ(pi->pszGetTriggerFileName(), nullptr);
  EXPECT_EQ(pi->nHGetHashDescription(L"CLIENT", 0), 0u);
  EXPECT_FALSE(pi->bHJournalRecree(L"CLIENT", 16));
  EXPECT_EQ(pi->pclGetError()->nGetDetailId(), 72302u);
  m_pclContexte->LibereReference_PourMacro(nullptr);
  m_pclMain->TermQB();
}

// The parameters the program gives a prepared query live in the engine's
// parameter set of that query: names without case, a value read back, a
// parameter object for a name the set has, the engine's 71703 for one it
// has not (raised as 71703).
TEST_F(MainVMMoteurReel, APreparedQuerysParametersLiveInTheEnginesParameterSet) {
  ASSERT_NO_FATAL_FAILURE(CreeContexte());
  CExecContexteQB* pcl = m_pclContexte;
  _CXErrorModule0 e;
  ASSERT_TRUE(pcl->vbSetValeurParametre(L"REQ_Clients", L"pVille", test::AnyEntier(8, 5), &e))
      << e.pszGetUserMessage();
  EXPECT_TRUE(pcl->bEstParametreRequete(L"req_clients", L"PVILLE"));
  EXPECT_FALSE(pcl->bEstParametreRequete(L"REQ_Clients", L"pPays"));
  CAny cl;
  ASSERT_TRUE(pcl->vbGetValeurParametre(L"REQ_CLIENTS", L"pville", cl, &e)) << e.pszGetUserMessage();
  EXPECT_EQ(test::Lit<i32>(cl), 5);
  CGeneriqueObjet* pclParametre = pcl->pclGetParametreRequetePreparee(L"REQ_Clients", L"pVille", nullptr, &e);
  ASSERT_NE(dynamic_cast<CParametreRequete*>(pclParametre), nullptr);
  pclParametre->vRelease();
  EXPECT_EQ(pcl->pclGetParametreRequetePreparee(L"REQ_Clients", L"pPays", nullptr, &e), nullptr);
  EXPECT_FALSE(pcl->vbGetValeurParametre(L"REQ_Clients", L"pPays", cl, &e));
  EXPECT_EQ(m_piContexte->pclGetError()->nGetDetailId(), 71703u);
  EXPECT_TRUE(cl.bEstNull());
  pcl->LibereReference_PourMacro(nullptr);
  m_pclMain->TermQB();
}

// A connection description made by the machine comes from the engine
// context: named after the first free name, its properties read and
// written by number through the engine, an unknown number refused.
TEST_F(MainVMMoteurReel, AConnectionDescriptionsValuesGoThroughTheEngine) {
  ASSERT_NO_FATAL_FAILURE(CreeContexte());
  CExecContexteQB* pcl = m_pclContexte;
  INAConnectionDescription* pi = pcl->pclCreeDescriptionConnexion(L"CNX");
  ASSERT_NE(pi, nullptr) << m_piContexte->pclGetError()->pszGetUserMessage();
  _CXErrorModule0 e;
  ASSERT_TRUE(pcl->bSetProprieteConnexion(pi, 52, test::AnyTexte(L"moi"), nullptr, &e)) << e.pszGetUserMessage();
  CAny cl;
  ASSERT_TRUE(pcl->bGetProprieteConnexion(pi, 52, cl, nullptr, &e)) << e.pszGetUserMessage();
  const wchar_t* psz = nullptr;
  ASSERT_EQ(cl.pclGetKind()->nGetPCWSTR(&psz), 0);
  EXPECT_STREQ(psz, L"moi");
  ASSERT_TRUE(pcl->bGetProprieteConnexion(pi, 93, cl, nullptr, &e));
  ASSERT_EQ(cl.pclGetKind()->nGetPCWSTR(&psz), 0);
  EXPECT_STREQ(psz, L"CNX");
  EXPECT_FALSE(pcl->bGetProprieteConnexion(pi, 5, cl, nullptr, &e));
  EXPECT_EQ(e.nGetUserErrorCode(), 72302u);
  // The name is now the context's: the next description takes CNX1.
  INAConnectionDescription* pi2 = pcl->pclCreeDescriptionConnexion(L"CNX");
  ASSERT_NE(pi2, nullptr);
  ASSERT_TRUE(pcl->bGetProprieteConnexion(pi2, 93, cl, nullptr, &e));
  ASSERT_EQ(cl.pclGetKind()->nGetPCWSTR(&psz), 0);
  EXPECT_STREQ(psz, L"CNX1");
  pi2->Release();
  pi->Release();
  pcl->LibereReference_PourMacro(nullptr);
  m_pclMain->TermQB();
}

}  // namespace

}  // namespace vj
