// The machine's database context over the engine stand-in: its creation
// through the shop and its association with the engine context, counting,
// the answers of the engine passed on (modes, directories, filters, reads,
// positions, parameters, items) and the copies for other threads.
#include "vm/context/CContexteQB.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeItemData.h"
#include "tests/support/FakeLibShop.h"
#include "tests/support/FakeQBContextExtended.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/ValeursAny.h"
#include "util/errors/CXError.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/objects/CRubrique.h"

namespace vj {
namespace {

class ExecContexteQB : public ::testing::Test {
 protected:
  test::CFakeStrMemAlloc m_clAllocateur;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAllocateur};
  test::CFakeQBContextExtended m_qb{&gstMyModuleInfo0};
  CXError m_clErreur{&gstMyModuleInfo0};
};

TEST_F(ExecContexteQB, TheShopGivesObject72OfComponent7AndTheContextBecomesItsAssociate) {
  test::CFakeLibShop shop;
  EXPECT_EQ(CExecContexteQB::s_pclCreeContexteQB(&shop, &m_clErreur), nullptr);
  shop.Sert(72, 7, static_cast<IQBContextExtended*>(&m_qb));
  CExecContexteQB* pcl = CExecContexteQB::s_pclCreeContexteQB(&shop, &m_clErreur);
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(shop.m_sDernierNom, L"QBContextExtended");
  EXPECT_EQ(m_qb.piGetContexteAssocieVM(), static_cast<IContexteAssocieVM*>(pcl));
  EXPECT_EQ(pcl->piGetIQBContextExtended(), &m_qb);
  pcl->LibereReference_PourMacro(nullptr);
  EXPECT_EQ(m_qb.piGetContexteAssocieVM(), nullptr);
  EXPECT_EQ(m_qb.m_nRefExterne, 0);
  EXPECT_EQ(m_qb.m_nReleaseIVM, 1);
}

TEST_F(ExecContexteQB, AnEngineContextHasOneMachineSideObject) {
  EXPECT_EQ(CExecContexteQB::s_pclGetContexteQB(nullptr), nullptr);
  CExecContexteQB* a = CExecContexteQB::s_pclGetContexteQB(&m_qb);
  EXPECT_EQ(m_qb.m_nRefExterne, 2);
  CExecContexteQB* b = CExecContexteQB::s_pclGetContexteQB(&m_qb);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->nGetRef(), 2);
  b->LibereReference_PourMacro(nullptr);
  // The engine announces its release: the object forgets it.
  a->vNotifieLiberationContexte();
  EXPECT_FALSE(a->bCloseDataSource(L"X"));
  EXPECT_FALSE(a->bHMode(true, &m_clErreur));
  a->LibereReference_PourMacro(nullptr);
  EXPECT_EQ(m_qb.m_nRefExterne, 2);
}

TEST_F(ExecContexteQB, ModesDirectoriesAndTheEnginesAnswers) {
  CExecContexteQB* pcl = CExecContexteQB::s_pclGetContexteQB(&m_qb);
  ASSERT_TRUE(pcl->bHMode(false, &m_clErreur));
  EXPECT_EQ(m_qb.m_sModeFichier, L"*");
  EXPECT_EQ(m_qb.m_nMode, 1030);
  EXPECT_EQ(m_qb.m_nMethode, 1020);
  ASSERT_TRUE(pcl->bHMode(true, &m_clErreur));
  EXPECT_EQ(m_qb.m_nMode, 1031);
  ASSERT_TRUE(pcl->bHSubstRep(L"/data", &m_clErreur));
  EXPECT_EQ(m_qb.m_tabSubstitution[L"."], L"/data");
  // A refusal of the engine comes back with its error, raised to level 3
  // where the operation says so.
  m_qb.m_sEchec = L"bHMode";
  m_qb.m_nErreurEchec = 1023;
  m_qb.m_eNiveauEchec = CXError::ERRORLEVEL_2;
  EXPECT_FALSE(pcl->bHMode(true, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1023u);
  EXPECT_EQ(m_clErreur.eGetErrorLevel(), CXError::ERRORLEVEL_3);
  // The management of directories gives the engine's answer (it never
  // reported a refusal before).
  m_clErreur.RAZ();
  m_qb.m_sEchec = L"bHGereREP";
  EXPECT_FALSE(pcl->bHGereRep(true, L"x", &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1023u);
  m_qb.m_sEchec.clear();
  EXPECT_TRUE(pcl->bHGereRep(true, L"x", &m_clErreur));
  pcl->LibereReference_PourMacro(nullptr);
}

TEST_F(ExecContexteQB, AFilterWithoutBoundsRunsFromUPlus0000ToByte0xFF) {
  CExecContexteQB* pcl = CExecContexteQB::s_pclGetContexteQB(&m_qb);
  m_qb.AjouteFichier(L"F", L"K", {1});
  STManipAUB stCondition;
  wchar_t* pszFiltre = nullptr;
  ASSERT_TRUE(pcl->bHFiltreBorneCondition(L"F", L"K", nullptr, nullptr, stCondition, &pszFiltre, nullptr, &m_clErreur));
  EXPECT_EQ(m_qb.m_clMin.nGetTypeCode(), 16);
  EXPECT_EQ(m_qb.m_nLgMin, 1u);
  const wchar_t* pszMin = nullptr;
  m_qb.m_clMin.pclGetKind()->nGetPCWSTR(&pszMin);
  ASSERT_NE(pszMin, nullptr);
  EXPECT_EQ(pszMin[0], L'\0');
  EXPECT_EQ(m_qb.m_clMax.nGetTypeCode(), 19);
  EXPECT_EQ(m_qb.m_nLgMax, 1u);
  const auto& sMax = *static_cast<const CXYString<char>*>(m_qb.m_clMax.pGetValeur());
  EXPECT_EQ(static_cast<u8>(sMax.pszGet()[0]), 0xFF);
  ASSERT_NE(pszFiltre, nullptr);
  EXPECT_EQ(std::wstring(pszFiltre), L"K");
  pcl->LibereChaine(pszFiltre);
  EXPECT_EQ(pszFiltre, nullptr);
  EXPECT_TRUE(m_qb.m_tabChaines.empty());
  pcl->LibereReference_PourMacro(nullptr);
}

TEST_F(ExecContexteQB, ReadsTellTheEndFromAnErrorByTheEnginesLevel) {
  CExecContexteQB* pcl = CExecContexteQB::s_pclGetContexteQB(&m_qb);
  m_qb.AjouteFichier(L"F", L"K", {1, 2});
  void* p = nullptr;
  EXPECT_EQ(pcl->veHLitPremier(false, &p, L"F", L"K", nullptr, &m_clErreur), 0);
  EXPECT_EQ(m_qb.nCleCourante(L"F"), 2);
  EXPECT_EQ(pcl->veHLitSuivant(false, &p, nullptr, &m_clErreur), 0);
  EXPECT_EQ(pcl->veHLitSuivant(false, &p, nullptr, &m_clErreur), 1);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 0u);
  m_qb.m_sEchec = L"bKL_HLitSuivant";
  m_qb.m_nErreurEchec = 1023;
  EXPECT_EQ(pcl->veHLitSuivant(true, &p, nullptr, &m_clErreur), 2);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1023u);
  pcl->LibereContexteParcours(p);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(m_qb.nNbParcoursOuverts(), 0);
  pcl->LibereReference_PourMacro(nullptr);
}

// The query parameters go through the real engine
// (MainVMMoteurReel.APreparedQuerysParametersLiveInTheEnginesParameterSet).
TEST_F(ExecContexteQB, AnUnknownItemIsNotFound) {
  CExecContexteQB* pcl = CExecContexteQB::s_pclGetContexteQB(&m_qb);
  IQBItemData* pi = reinterpret_cast<IQBItemData*>(0x1);
  EXPECT_EQ(pcl->eGetRubrique(L"F", L"X", &pi, nullptr, &m_clErreur), 1);
  EXPECT_EQ(pi, nullptr);
  pcl->LibereReference_PourMacro(nullptr);
}

// An item as a value: the context makes the item value over the engine's
// item (its external reference then the value's own), with the same
// answers; with a machine too.
TEST_F(ExecContexteQB, AnItemComesAsAnItemValueOfTheContext) {
  test::CFakeItemData clItem(8, 0);
  m_qb.m_tabRubriques[L"CLIENT.NOM"] = &clItem;
  CExecContexteQB* pcl = CExecContexteQB::s_pclGetContexteQB(&m_qb);
  CRubrique* pclRubrique = nullptr;
  ASSERT_EQ(pcl->eGetRubrique(L"CLIENT", L"NOM", &pclRubrique, nullptr, &m_clErreur), 0);
  ASSERT_NE(pclRubrique, nullptr);
  EXPECT_EQ(pclRubrique->eGetType(), CGeneriqueObjet::TYPE_RUBRIQUE);
  EXPECT_EQ(clItem.m_nRefExterne, 2);  // the engine's own and the value's
  pclRubrique->vRelease();
  EXPECT_EQ(clItem.m_nRefExterne, 1);
  pclRubrique = reinterpret_cast<CRubrique*>(0x1);
  EXPECT_EQ(pcl->eGetRubrique(L"CLIENT", L"AGE", &pclRubrique, nullptr, &m_clErreur), 1);
  EXPECT_EQ(pclRubrique, nullptr);
  test::CEnvironnementVM env;
  test::CVMTenue clVM(env.pclCreeProjet());
  IQBItemData* pi = nullptr;
  ASSERT_EQ(pcl->eGetRubrique(L"CLIENT", L"NOM", &pi, clVM.pcl(), &m_clErreur), 0);
  EXPECT_EQ(m_qb.m_nAssistance, 0);  // closed after the fetch
  pi->nExternalRelease();
  pcl->LibereReference_PourMacro(nullptr);
}

TEST_F(ExecContexteQB, AThreadGetsACopyThroughTheEngineManager) {
  test::CFakeQBManager manager;
  test::CEnvironnementVM env;
  env.m_clMain.InitQBManager(&manager);
  m_qb.AjouteFichier(L"F", L"K", {4});
  CExecContexteQB* pcl = CExecContexteQB::s_pclGetContexteQB(&m_qb);
  CContexteQB* pclCopie = pcl->vpclCopie(CopieContexteQB::MODE_2, nullptr, &m_clErreur);
  ASSERT_NE(pclCopie, nullptr);
  EXPECT_EQ(manager.m_nDernieresOptions, 32);
  ASSERT_EQ(manager.m_tabCopies.size(), 1u);
  EXPECT_NE(pclCopie, static_cast<CContexteQB*>(pcl));
  EXPECT_EQ(manager.m_tabCopies[0]->m_tabFichiers.count(L"F"), 1u);
  pclCopie->vLibere(nullptr);
  CContexteQB* pclAutre = pcl->vpclCopie(CopieContexteQB::MODE_1, nullptr, &m_clErreur);
  EXPECT_EQ(manager.m_nDernieresOptions, 31);
  pclAutre->vLibere(nullptr);
  manager.m_bEchec = true;
  EXPECT_EQ(pcl->vpclCopie(CopieContexteQB::MODE_1, nullptr, &m_clErreur), nullptr);
  pcl->LibereReference_PourMacro(nullptr);
}

}  // namespace
}  // namespace vj
