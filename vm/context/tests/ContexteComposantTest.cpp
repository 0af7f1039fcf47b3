// The contexts of components: their database context (their own or their
// parent's), the load record of an external component, the data directory
// of a secondary context, its full logical name; and the sets that a
// project description's internal components become at start.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/DossierTemporaire.h"
#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeCollecteurTopo.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/assembleur/FichierBibliotheque.h"
#include "util/platform/WinUtf8.h"
#include "vm/code/CChargeurFichierVJL.h"
#include "vm/context/CComposantExec.h"
#include "vm/context/CContexteQB.h"
#include "vm/context/CEnsembleComposant.h"
#include "vm/library/CTableauDescComposant.h"
#include "vm/library/FormatVJL.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/project/CInfoEnsembleCommunPrj.h"
#include "vm/project/CInfoProjet.h"
#include "vm/startup/CDumpBuffer.h"
#include "vm/startup/CLogAudit.h"
#include "vm/startup/CThread.h"
#include "vm/startup/FormatLog.h"
#include "vm/Source/CVisiteurOperationContexte.h"

namespace vj {
namespace {

// A database context that counts the references its holders take.
class CContexteQBCompte final : public CContexteQB {
 public:
  CContexteQB* vpclCopie(CopieContexteQB::EMode, CVM*, CXError*) override { return nullptr; }
  void vLibere(CVM*) override { --m_nRef; }  // a thread record's reference
  void vAjouteReference() override { ++m_nRef; }
  void vLibereReference(CVM*) override { --m_nRef; }
  int m_nRef = 0;
};

class ContexteComposant : public test::CTestAllocateurCompte {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dossier.bCree());
    CChargeurFichierVJL::s_Init();
  }
  void TearDown() override {
    CChargeurFichierVJL::s_Term();
    test::CTestAllocateurCompte::TearDown();
  }
  // The library file of a component, opened through the loader.
  CFichierVJLPhysique* pclFichier(const char* pszNom, u32 nFlags) {
    test::CFichierBibliotheque f;
    f.nFormat = 320;
    f.nFlags = nFlags;
    f.bBlocVersion = true;
    f.sVersion = L"1.0";
    f.sGUID = L"0123456789ABCDEF0123456789ABCDEF";
    f.Ajoute({.sNomLogique = L"FEN_A", .nType = 2, .tabLangues = {{1, "x"}}});
    const std::string s = m_dossier.A(pszNom);
    EXPECT_TRUE(f.bEcrit(s));
    _CXErrorModule0 e;
    return m_clCharge.pclChargeVJL(plateforme::swUTF8VersWide(s.c_str()).c_str(), nullptr, &e, 0);
  }
  test::CDossierTemporaire m_dossier;
  CContexteExecution m_clCharge;  // opens the files
};

TEST_F(ContexteComposant, AComponentSharesItsParentsDatabaseContextUnlessItIsIndependent) {
  CContexteQBCompte clQB;
  CContexteExecution clParent;
  clParent.SetContexteQBPropre(&clQB);
  CThread clThread;
  CDescComposant st;
  st.m_sNom = L"PARTAGE";
  {
    auto* pclEnsemble = new CEnsembleComposantExterneAutonome(L"PARTAGE", CVJGUID(), nullptr);
    auto* pcl = new CComposantExterneExec(pclEnsemble, &st, &clParent, pclFichier("PARTAGE.VJL", 0));
    clParent.AjouteEnsemblePropre(pclEnsemble);
    _CXErrorModule0 e;
    EXPECT_EQ(pcl->pclGetContexteQBContexte(nullptr, nullptr, &e), &clQB);
    // Every thread of the component gets the parent's too.
    pcl->pstNouveauThread_SansSC(&clThread, nullptr);
    EXPECT_EQ(pcl->pclGetContexteQBContexte(&clThread, nullptr, &e), &clQB);
    EXPECT_EQ(clQB.m_nRef, 3);  // the parent, the component, the thread record
  }
  {
    st.m_sNom = L"AUTONOME";
    auto* pclEnsemble = new CEnsembleComposantExterneAutonome(L"AUTONOME", CVJGUID(), nullptr);
    auto* pcl = new CComposantExterneExec(pclEnsemble, &st, &clParent,
                                          pclFichier("AUTONOME.VJL", formatvjl::kFLAG_CONTEXTE_INDEPENDANT));
    clParent.AjouteEnsemblePropre(pclEnsemble);
    _CXErrorModule0 e;
    // Its own (none here: no engine makes one), never the parent's.
    EXPECT_EQ(pcl->pclGetContexteQBContexte(nullptr, nullptr, &e), nullptr);
    EXPECT_TRUE(pclEnsemble->vbContexteQBAutonome());
  }
  clParent.LibereCommun();  // the components go, and their references
  EXPECT_EQ(clQB.m_nRef, 0);
}

TEST_F(ContexteComposant, TheLoadRecordOfAnExternalComponent) {
  test::CEnvironnementVM env;
  test::CJournalEnregistreur& j = env.m_clGlobal;
  j.Journal(1, 0, 0x20000);
  CDescComposant st;
  st.m_sNom = L"Compo";
  auto* pclEnsemble = new CEnsembleComposantExterneAutonome(L"Compo", CVJGUID(), nullptr);
  CComposantExterneExec* pcl = new CComposantExterneExec(pclEnsemble, &st, nullptr, pclFichier("COMPO.VJL", 0));
  pcl->LogChargementComposantExterne(&j);
  const std::wstring sNom = j.pclGetLogAudit()->pclGetLog()->pszGetNom();
  j.pclGetLogAudit()->Termine();
  pclEnsemble->vLibereContexte();
  delete pclEnsemble;
  std::string sChemin;
  ASSERT_TRUE(plateforme::bWideVersUTF8(sNom.c_str(), sChemin));
  std::ifstream f(sChemin, std::ios::binary);
  const std::vector<u8> tab((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::size_t n = 20;
  std::vector<u8> r;
  std::vector<u8> tabComposant;
  while (formatlog::bLitTrame(tab, n, r)) {
    if (!r.empty() && r[0] == formatlog::kCOMPOSANT) tabComposant = r;
  }
  ASSERT_GE(tabComposant.size(), 2u + 2 + 5 + 2 + 32 + 8);
  EXPECT_EQ(tabComposant[1], 0);
  // Enciphered from the third byte on with the holder's key.
  CLogAudit clCle;
  clCle.Uncrypt(tabComposant.data() + 2, static_cast<unsigned long>(tabComposant.size() - 2));
  EXPECT_EQ(tabComposant[2] | tabComposant[3] << 8, 5);
  EXPECT_EQ(std::string(tabComposant.begin() + 4, tabComposant.begin() + 9), "Compo");
}

TEST_F(ContexteComposant, TheDataDirectoryOfAComponentWithAnAnalysisFollowsTheProduct) {
  CContexteSecondaire clParent(nullptr, nullptr);
  clParent.SetRepertoireExecution(L"/parent");
  ASSERT_TRUE(clParent.bInitQB(false, false, CContexteSecondaire::LOCALISE_PRODUIT, nullptr));
  EXPECT_STREQ(clParent.vpszGetRepertoireDonnees(), L"/parent");
  auto* pclInfo = new CInfoProjet(0, nullptr);
  pclInfo->dwAddRef();
  pclInfo->SetAnalyse(L"ANA.vjd");
  const struct {
    int nProduit;
    int eMode;
    const wchar_t* pszAttendu;
  } tab[] = {{0, 0, L"/propre"},  {6, 0, L"/propre"},  {20, 0, L"/propre"}, {3, 0, L"/parent"},
             {3, 1, L"/propre"},  {0, 2, L"/parent"},  {0, 7, L"/parent"}};
  for (const auto& c : tab) {
    test::CEnvironnementVM env;  // the product codes are fixed once per main machine
    env.m_clMain.SetCodeProduit(c.nProduit, c.nProduit, c.nProduit);
    CContexteSecondaire cl(nullptr, &clParent);
    cl.SetRepertoireExecution(L"/propre");
    cl.SetDescriptionAnalyse(pclInfo);
    _CXErrorModule0 e;
    // No engine makes the database context: the analysis is not opened.
    EXPECT_FALSE(cl.bInitQB(true, false, c.eMode, &e));
    EXPECT_STREQ(cl.vpszGetRepertoireDonnees(), c.pszAttendu) << c.nProduit << " " << c.eMode;
  }
  // Without an analysis and without force: the parent's directory, nothing
  // made yet.
  CContexteSecondaire cl(nullptr, &clParent);
  cl.SetRepertoireExecution(L"/propre");
  EXPECT_TRUE(cl.bInitQB(true, false, 0, nullptr));
  EXPECT_STREQ(cl.vpszGetRepertoireDonnees(), L"/parent");
  pclInfo->dwRelease();
}

TEST_F(ContexteComposant, TheFullLogicalNameOfASecondaryContext) {
  CDescComposant a, b;
  a.m_sNom = L"A";
  b.m_sNom = L"B";
  CContexteExecution clRacine;
  auto* pclA = new CEnsembleComposantExterneAutonome(L"A", CVJGUID(), nullptr);
  auto* pclCtxA = new CComposantExterneExec(pclA, &a, &clRacine, nullptr);
  auto* pclB = new CEnsembleComposantExterneAutonome(L"B", CVJGUID(), nullptr);
  auto* pclCtxB = new CComposantExterneExec(pclB, &b, pclCtxA, nullptr);
  EXPECT_STREQ(pclCtxA->vpszGetNomLogiqueComplet(), L"A");  // no leading point under an empty name
  EXPECT_STREQ(pclCtxB->vpszGetNomLogiqueComplet(), L"A.B");
  EXPECT_TRUE(pclCtxB->_vbComposantEnCoursNom(L"b"));
  pclB->vLibereContexte();
  delete pclB;
  pclA->vLibereContexte();
  delete pclA;
}

// ---- Internal components at start

CInfoComposantInterne* pclInterne(CInfoProjet* pclInfo, const wchar_t* pszNom, bool bPartage) {
  auto* p = new CInfoComposantInterne(nullptr, pclInfo);
  p->m_sNomComposant = pszNom;
  p->m_bPartage = bPartage ? 1 : 0;
  p->m_bSecond = 1;
  pclInfo->AjouteInfoEnsemble(p);
  return p;
}

TEST_F(ContexteComposant, InternalComponentsBecomeSetsOnceEach) {
  auto* pclInfo = new CInfoProjet(0, nullptr);
  pclInfo->dwAddRef();
  pclInfo->m_bValeurStockee = true;
  pclInterne(pclInfo, L"PARTAGE", true);
  pclInterne(pclInfo, L"AUTONOME", false);
  CInfoComposantInterne* pclNonChoisi = pclInterne(pclInfo, L"AUTRE", true);
  pclNonChoisi->m_bSecond = 0;
  CContexteExecution ctx;
  // A set of that name exists already (names compared ignoring case).
  ctx.AjouteEnsemblePropre(new CEnsembleComposantInternePartage_C14(L"partage", &ctx));
  _CXErrorModule0 e;
  ASSERT_TRUE(ctx._bInitialiseProjet(pclInfo, pclInfo, nullptr, nullptr, &e));
  ASSERT_EQ(ctx.nGetNbEnsemblePropre(), 2);
  CEnsembleBase* pclAutonome = ctx.pclGetEnsemblePropre(1);
  EXPECT_EQ(pclAutonome->nGetType(), CEnsembleBase::kINTERNE_AUTONOME);
  ASSERT_NE(pclAutonome->pclGetContexte(), nullptr);
  EXPECT_NE(pclAutonome->pclGetContexte()->vpclGetCComposantInterneExec(), nullptr);
  // The new context sees the other set; the old set's context (this one) is
  // not changed.
  EXPECT_EQ(pclAutonome->pclGetContexte()->pclChercheEnsembleVisible(L"PARTAGE"), ctx.pclGetEnsemblePropre(0));
  // A second start makes no second set.
  ASSERT_TRUE(ctx._bInitialiseProjet(pclInfo, pclInfo, nullptr, nullptr, &e));
  EXPECT_EQ(ctx.nGetNbEnsemblePropre(), 2);
  // A shared internal component of a newer description: kind 202; of an
  // older one (no stored value): kind 203.
  CContexteExecution ctx2, ctx3;
  ASSERT_TRUE(ctx2._bInitialiseProjet(pclInfo, pclInfo, nullptr, nullptr, &e));
  EXPECT_EQ(ctx2.pclGetEnsemblePropre(0)->nGetType(), CEnsembleBase::kINTERNE_PARTAGE);
  pclInfo->m_bValeurStockee = false;
  ASSERT_TRUE(ctx3._bInitialiseProjet(pclInfo, pclInfo, nullptr, nullptr, &e));
  EXPECT_EQ(ctx3.pclGetEnsemblePropre(0)->nGetType(), CEnsembleBase::kINTERNE_PARTAGE_C14);
  // The internal component's face for the other libraries, and what it
  // takes from its parent.
  auto* pclInterne = dynamic_cast<CComposantInterneExec*>(pclAutonome->pclGetContexte());
  ASSERT_NE(pclInterne, nullptr);
  IComposantInterneExec* pi = pclInterne;
  EXPECT_EQ(pi->nGetVersionIComposantInterneExec(), 2);
  EXPECT_EQ(pi->vpiGetContexteQB(), nullptr);  // no database context of its own
  EXPECT_EQ(pi->vpiGetMainVM(), static_cast<IVM*>(pclInterne->pclGetVMProjet()));
  EXPECT_EQ(pclInterne->vwGetLogID(), ctx.vwGetLogID());
  EXPECT_EQ(&pclInterne->vclGetEncrypteur(), &ctx.vclGetEncrypteur());
  // Its dumps: an outer section, an empty one, the secondary context's
  // record and an empty one.
  for (const bool bTrame : {true, false}) {
    CDumpBuffer clDump(nullptr);
    ASSERT_EQ(bTrame ? pclInterne->veSauveDumpDebogageTrame(clDump) : pclInterne->veSauveDumpDebogageContenu(clDump), 0);
    const u64 nTaille = clDump.dwGetOffset();
    clDump.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    EXPECT_EQ(CVJBufferMark::s_dwReadBeginMark(&clDump, nullptr), nTaille);
    EXPECT_EQ(CVJBufferMark::s_dwReadBeginMark(&clDump, nullptr), 8u);  // empty
    const u64 nFinBase = CVJBufferMark::s_dwReadBeginMark(&clDump, nullptr);
    clDump.Seek(nFinBase, CVJBuffer::BUFFER_SEEK_DEBUT);
    EXPECT_EQ(CVJBufferMark::s_dwReadBeginMark(&clDump, nullptr), nFinBase + 4);  // empty, the last
    EXPECT_EQ(nFinBase + 4, nTaille);
  }
  ctx.LibereCommun();
  ctx2.LibereCommun();
  ctx3.LibereCommun();
  pclInfo->dwRelease();
}

}  // namespace
}  // namespace vj

namespace vj {
namespace {

class ChargementComposant : public ContexteComposant {
 protected:
  std::wstring sEcrit(const char* pszNom, u32 nFlags) {
    test::CFichierBibliotheque f;
    f.nFormat = 320;
    f.nFlags = nFlags;
    f.bBlocVersion = true;
    f.sVersion = L"1.0";
    f.sGUID = L"00112233445566778899AABBCCDDEEFF";
    f.Ajoute({.sNomLogique = L"FEN_A", .nType = 2, .tabLangues = {{1, "x"}}});
    const std::string s = m_dossier.A(pszNom);
    EXPECT_TRUE(f.bEcrit(s));
    return plateforme::swUTF8VersWide(s.c_str());
  }
  void Declare(CContexteExecution& ctx, const wchar_t* pszNom, const std::wstring& sFichier) {
    CContexteExecution::STAjouteComposant st;
    st.pszNom = pszNom;
    st.pszFichier = sFichier.c_str();
    st.pszVersion = L"1.0";
    ASSERT_TRUE(ctx.bAjouteComposant(&st));
  }
};

TEST_F(ChargementComposant, AnAutonomousComponentGetsItsOwnContextAndMachine) {
  test::CEnvironnementVM env;
  CContexteExecution ctx;
  Declare(ctx, L"Auto", sEcrit("AUTO.VJL", 0));
  _CXErrorModule0 e;
  CEnsembleBase* p = nullptr;
  ASSERT_EQ(ctx.eGetComposant(L"Auto", nullptr, 0, p, 0, nullptr, &e), 0) << e.pszGetUserMessage();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->nGetType(), CEnsembleBase::kEXTERNE_AUTONOME);
  CContexteExecution* pclContexte = p->pclGetContexte();
  ASSERT_NE(pclContexte, nullptr);
  ASSERT_NE(pclContexte->vpclGetCComposantExterneExec(), nullptr);
  EXPECT_EQ(pclContexte->m_pclParent, &ctx);
  EXPECT_NE(pclContexte->pclGetVMProjet(), nullptr);
  EXPECT_STREQ(pclContexte->vpszGetNomLogique(), L"Auto");
  EXPECT_EQ(ctx.nGetNbEnsemblePropre(), 1);
  // Found again without a second load.
  EXPECT_EQ(ctx.nChargeComposant(L"AUTO", nullptr, 0, nullptr, &e), 5);
  EXPECT_EQ(ctx.pclChargeComposant(L"auto", nullptr, &e), pclContexte);
  EXPECT_EQ(CChargeurFichierVJL::ms_pclChargeur->nGetNbVJL(), 1);
  ctx.LibereCommun();
  EXPECT_EQ(ctx.nGetNbEnsemblePropre(), 0);
  EXPECT_EQ(CChargeurFichierVJL::ms_pclChargeur->nGetNbVJL(), 0);  // the file went back with the context
}

// The project's own context (no parent) tells the topology collector of
// each component it loads, with the file's version; a context under
// another does not. The component's context is visited as a component.
TEST_F(ChargementComposant, TheProjectsContextTellsTheTopologyOfItsComponents) {
  test::CEnvironnementVM env;
  test::CFakeCollecteurTopo clCollecteur;
  test::CInstalleCollecteurTopo clInstalle(&clCollecteur);
  CContexteExecution ctx;
  Declare(ctx, L"Auto", sEcrit("AUTO.VJL", 0));
  _CXErrorModule0 e;
  CEnsembleBase* p = nullptr;
  ASSERT_EQ(ctx.eGetComposant(L"Auto", nullptr, 0, p, 0, nullptr, &e), 0) << e.pszGetUserMessage();
  ASSERT_EQ(clCollecteur.tabComposants.size(), 1u);
  EXPECT_EQ(clCollecteur.tabComposants[0].first, L"Auto");
  EXPECT_EQ(clCollecteur.tabComposants[0].second, L"1.0");
  // Found again: not told twice.
  ASSERT_EQ(ctx.eGetComposant(L"Auto", nullptr, 0, p, 0, nullptr, &e), 0);
  EXPECT_EQ(clCollecteur.tabComposants.size(), 1u);
  struct CVisiteur final : CVisiteurOperationContexte {
    std::vector<int> tab;  // 1 component, 2 internal component
    bool vbExecuteOperationVM() override { return false; }
    void vOperationComposant(CContexteExecution*) override { tab.push_back(1); }
    void vOperationComposantInterne(CContexteExecution*) override { tab.push_back(2); }
  } clVisiteur;
  p->pclGetContexte()->vExecuteOperation(&clVisiteur);
  EXPECT_EQ(clVisiteur.tab, std::vector<int>{1});
  ctx.LibereCommun();
  // Under a parent.
  CContexteExecution ctxParent, ctxEnfant;
  ctxEnfant.m_pclParent = &ctxParent;
  Declare(ctxEnfant, L"Sous", sEcrit("SOUS.VJL", 0));
  ASSERT_EQ(ctxEnfant.eGetComposant(L"Sous", nullptr, 0, p, 0, nullptr, &e), 0) << e.pszGetUserMessage();
  EXPECT_EQ(clCollecteur.tabComposants.size(), 1u);
  ctxEnfant.LibereCommun();
  ctxEnfant.m_pclParent = nullptr;
}

TEST_F(ChargementComposant, ASharedComponentRunsInTheCallersContext) {
  test::CEnvironnementVM env;
  CContexteExecution ctx;
  Declare(ctx, L"Part", sEcrit("PART.VJL", formatvjl::kFLAG_CONTEXTE_PROJET));
  _CXErrorModule0 e;
  CEnsembleBase* p = nullptr;
  ASSERT_EQ(ctx.eGetComposant(L"Part", nullptr, 0, p, 0, nullptr, &e), 0) << e.pszGetUserMessage();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->nGetType(), CEnsembleBase::kEXTERNE_PARTAGE);
  EXPECT_EQ(p->pclGetContexte(), &ctx);
  // Its file took a library slot of the context, from 1 on.
  ASSERT_GE(ctx.nGetNbVJL(), 2);
  ASSERT_NE(ctx.pclGetVJL(1), nullptr);
  EXPECT_EQ(ctx.pclGetVJL(1)->eGetType(), CFichierVJLContexte::VJL_COMPOSANT_PARTAGE);
  EXPECT_TRUE(ctx.pclGetVJL(1)->bInitialise());
  ctx.LibereCommun();
}

TEST_F(ChargementComposant, AfterTheEndWasRequestedALoadWithoutForceLeavesNothing) {
  test::CEnvironnementVM env;
  env.m_clMain.m_bFinDemandee = true;
  CContexteExecution ctx;
  Declare(ctx, L"Auto", sEcrit("AUTO.VJL", 0));
  _CXErrorModule0 e;
  CEnsembleBase* p = nullptr;
  EXPECT_EQ(ctx.eGetComposant(L"Auto", nullptr, 0, p, 0, nullptr, &e), 2);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(ctx.nGetNbEnsemblePropre(), 0);
  EXPECT_EQ(ctx.nGetNbEnsembleVisible(), 0);
  EXPECT_EQ(CChargeurFichierVJL::ms_pclChargeur->nGetNbVJL(), 0);
  // With force it loads.
  ASSERT_EQ(ctx.eGetComposant(L"Auto", nullptr, 0, p, 1, nullptr, &e), 0) << e.pszGetUserMessage();
  ctx.LibereCommun();
  EXPECT_EQ(CChargeurFichierVJL::ms_pclChargeur->nGetNbVJL(), 0);
}

}  // namespace
}  // namespace vj

namespace vj {
namespace {

TEST_F(ChargementComposant, ProjectInformationOfAnExternalComponentComesFromItsFile) {
  test::CEnvironnementVM env;
  CContexteExecution ctx;
  Declare(ctx, L"Auto", sEcrit("AUTO.VJL", 0));
  _CXErrorModule0 e;
  CEnsembleBase* p = nullptr;
  ASSERT_EQ(ctx.eGetComposant(L"Auto", nullptr, 0, p, 0, nullptr, &e), 0) << e.pszGetUserMessage();
  CContexteExecution* pcl = p->pclGetContexte();
  pcl->vpclGetVJLPrincipale()->pclGetFichier()->SetNomProjet(L"PROJET_FICHIER");
  CAny cl;
  const CAny* pclVide = &cl;
  // No own description in this file: item 2 leaves the value, 16 is the
  // file's project name.
  pcl->vRemplitProjetInfo(2, &cl, false);
  EXPECT_EQ(pclVide->nGetType(), 0);
  pcl->vRemplitProjetInfo(16, &cl, false);
  const wchar_t* psz = nullptr;
  ASSERT_EQ(cl.__nCastToString(&psz, nullptr), 0);
  EXPECT_STREQ(psz, L"PROJET_FICHIER");
  // The component's information: 10 loaded, 11 its name, 12 loaded at start.
  pcl->vRemplitInformation(10, &cl, false);
  int n = 0;
  ASSERT_EQ(cl.nGetINT(&n), 0);
  EXPECT_EQ(n, 5);
  pcl->vRemplitInformation(11, &cl, false);
  ASSERT_EQ(cl.__nCastToString(&psz, nullptr), 0);
  EXPECT_STREQ(psz, L"Auto");
  // Its version: the description's, or, when the application's flags have
  // 0x10, the library file's own.
  pcl->vpclGetVJLPrincipale()->pclGetFichier()->SetVersion(L"7.3");
  pcl->vRemplitInformation(2, &cl, false);
  ASSERT_EQ(cl.__nCastToString(&psz, nullptr), 0);
  EXPECT_STREQ(psz, L"1.0");
  env.m_clMain.m_nFlagsApplication = CMainVM::kAPPLICATION_VERSION_FICHIER;
  pcl->vRemplitInformation(2, &cl, false);
  ASSERT_EQ(cl.__nCastToString(&psz, nullptr), 0);
  EXPECT_STREQ(psz, L"7.3");
  env.m_clMain.m_nFlagsApplication = 0;
  // Its elements are not searched among the global components: none here.
  EXPECT_EQ(env.m_clMain.veGetExecComposantGlobal(nullptr, 0, 0, &e), 1);
  ctx.LibereCommun();
}


TEST_F(ChargementComposant, TheDumpOfAnExternalComponentDescribesItBeforeItsContext) {
  test::CEnvironnementVM env;
  CContexteExecution ctx;
  Declare(ctx, L"Auto", sEcrit("AUTO.VJL", 0));
  _CXErrorModule0 e;
  CEnsembleBase* p = nullptr;
  ASSERT_EQ(ctx.eGetComposant(L"Auto", nullptr, 0, p, 0, nullptr, &e), 0) << e.pszGetUserMessage();
  CContexteExecution* pcl = p->pclGetContexte();
  CDumpBuffer clDump(nullptr);
  ASSERT_EQ(pcl->veSauveDumpDebogageTrame(clDump), 0);
  const u64 nTaille = clDump.dwGetOffset();
  clDump.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  EXPECT_EQ(CVJBufferMark::s_dwReadBeginMark(&clDump, nullptr), nTaille);
  EXPECT_EQ(CVJBufferMark::s_dwReadBeginMark(&clDump, nullptr), 8u);  // empty
  CVJBufferMark::s_dwReadBeginMark(&clDump, nullptr);  // the description
  u32 nLocalise = 9;
  CTString sNomId, sGUID, sNom, sRepertoire, sFichier, sVersion;
  u32 nOptions = 9, nMode = 9;
  clDump >> nLocalise >> sNomId >> sGUID >> sNom >> sRepertoire >> sFichier >> sVersion >> nOptions >> nMode;
  EXPECT_EQ(nLocalise, 0u);
  EXPECT_STREQ(sNomId.pszGet(), L"Auto");
  EXPECT_STREQ(sNom.pszGet(), L"Auto");
  EXPECT_NE(std::wstring(sFichier.pszGet()).find(L"AUTO.VJL"), std::wstring::npos);
  EXPECT_STREQ(sVersion.pszGet(), L"1.0");
  EXPECT_EQ(nOptions, 0u);
  EXPECT_EQ(nMode, 0u);
  CDumpBuffer clContenu(nullptr);
  EXPECT_EQ(pcl->veSauveDumpDebogageContenu(clContenu), 0);
  // Without a parent everything is allowed; with one, the parent decides.
  EXPECT_TRUE(pcl->vbAutoriseElementTKX(L"FEN_A", 2));
  ctx.LibereCommun();
}

}  // namespace
}  // namespace vj
