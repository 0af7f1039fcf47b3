// The machine's database context over the real engine loaded through the
// shop (its files in a private folder): its creation through a shop and
// its association with the engine context, counting, its filters, reads,
// items and the copies for other threads; over local seams the engine's
// and the engine manager's refusals (modes, directories, a copy).
#include "vm/context/CContexteQB.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeLibShop.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/MoteurReelVM.h"
#include "tests/support/QBContexteNeutre.h"
#include "tests/support/ValeursAny.h"
#include "include/IQBManager.h"
#include "include/IContexteAssocieVM.h"
#include "include/IQBItemData.h"
#include "util/errors/CXError.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/objects/CRubrique.h"

namespace vj {
namespace {

// The engine's answers to modes and directories, noted; each refused with
// its error at its level when named in m_sEchec (the real engine never
// refuses what the machine asks here).
class CMoteurModes final : public test::CQBContextNeutre {
 public:
  CXError* pclGetError() override { return &m_clErreur; }
  bool bHMode(int* pn, const wchar_t* pszFichier, int nMode, int nMethode) override {
    *pn = 0;
    m_sFichier = pszFichier;
    m_nMode = nMode;
    m_nMethode = nMethode;
    return !bEchoue(L"bHMode");
  }
  bool bHGereREP(bool* pb, bool, const wchar_t*, void*) override {
    *pb = true;
    return !bEchoue(L"bHGereREP");
  }
  bool bHSubstRep(const wchar_t* pszRepertoire, const wchar_t* pszSubstitut) override {
    m_tabSubstitution[pszRepertoire] = pszSubstitut != nullptr ? pszSubstitut : L"";
    return !bEchoue(L"bHSubstRep");
  }
  std::wstring m_sEchec;
  unsigned int m_nErreurEchec = 70000;
  CXError::eERRORLEVEL m_eNiveauEchec = CXError::ERRORLEVEL_3;
  std::wstring m_sFichier;
  int m_nMode = 0, m_nMethode = 0;
  std::map<std::wstring, std::wstring> m_tabSubstitution;

 private:
  bool bEchoue(const wchar_t* psz) {
    if (m_sEchec != psz) return false;
    m_clErreur.SetUserError(&gstMyModuleInfo0, m_nErreurEchec);
    m_clErreur.SetErrorLevel(m_eNiveauEchec);
    return true;
  }
  CXError m_clErreur{&gstMyModuleInfo0};
};

TEST(ExecContexteQBModes, ModesDirectoriesAndTheEnginesAnswers) {
  test::CFakeStrMemAlloc clAllocateur;
  test::CInstalleStrMemAlloc clInstalle{&clAllocateur};
  CMoteurModes qb;
  CXError clErreur{&gstMyModuleInfo0};
  CExecContexteQB* pcl = CExecContexteQB::s_pclGetContexteQB(&qb);
  ASSERT_TRUE(pcl->bHMode(false, &clErreur));
  EXPECT_EQ(qb.m_sFichier, L"*");
  EXPECT_EQ(qb.m_nMode, 1030);
  EXPECT_EQ(qb.m_nMethode, 1020);
  ASSERT_TRUE(pcl->bHMode(true, &clErreur));
  EXPECT_EQ(qb.m_nMode, 1031);
  ASSERT_TRUE(pcl->bHSubstRep(L"/data", &clErreur));
  EXPECT_EQ(qb.m_tabSubstitution[L"."], L"/data");
  // A refusal of the engine comes back with its error, raised to level 3
  // where the operation says so.
  qb.m_sEchec = L"bHMode";
  qb.m_nErreurEchec = 1023;
  qb.m_eNiveauEchec = CXError::ERRORLEVEL_2;
  EXPECT_FALSE(pcl->bHMode(true, &clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 1023u);
  EXPECT_EQ(clErreur.eGetErrorLevel(), CXError::ERRORLEVEL_3);
  // The management of directories gives the engine's answer (it never
  // reported a refusal before).
  clErreur.RAZ();
  qb.m_sEchec = L"bHGereREP";
  EXPECT_FALSE(pcl->bHGereRep(true, L"x", &clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 1023u);
  qb.m_sEchec.clear();
  EXPECT_TRUE(pcl->bHGereRep(true, L"x", &clErreur));
  pcl->LibereReference_PourMacro(nullptr);
}

// CLIENT {NUM an integer unique key, NOM a text key with duplicates}, in
// the real engine's files.
constexpr const char* kEXECQB_ANALYSE =
    "analyse X generation=1\n"
    "table CLIENT id=1 guid=G1 abr=CL physique=client typebase=100\n"
    "rubrique CLIENT NUM id=11 type=5 taille=4 cle=1\n"
    "rubrique CLIENT NOM id=12 type=2 taille=20 cle=2\n";

// The machine's database context over the real engine, loaded through the
// shop over files of a private folder: NUM 1 "B", 2 "A", 3 "C".
class ExecContexteQBMoteurReel : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(m_moteur.pclContexte(), nullptr);
    ASSERT_NO_FATAL_FAILURE(m_moteur.OuvreAnalyse(kEXECQB_ANALYSE));
    for (const auto& [n, psz] : {std::pair{1, "B"}, std::pair{2, "A"}, std::pair{3, "C"}}) {
      ASSERT_NO_FATAL_FAILURE(m_moteur.Ajoute(
          L"CLIENT", {{L"NUM", test::AnyEntier(9, static_cast<u64>(n))}, {L"NOM", test::AnyTexte(CXYString<char>(psz))}}));
    }
  }
  CExecContexteQB* pcl() { return m_moteur.pclContexte(); }

  test::CEnvironnementVM m_env;
  test::CMoteurReelVM m_moteur{&m_env.m_clMain, VJ_QB_PATH, VJ_ECRIT_ANALYSE_PATH};
  CXError m_clErreur{&gstMyModuleInfo0};
};

// A filter without bounds on a text key runs from the empty text to byte
// 0xFF: every record is kept, the key named back.
TEST_F(ExecContexteQBMoteurReel, AFilterWithoutBoundsKeepsEveryRecordOfTheTextKey) {
  STManipAUB stCondition;
  wchar_t* pszFiltre = nullptr;
  ASSERT_TRUE(pcl()->bHFiltreBorneCondition(L"CLIENT", L"NOM", nullptr, nullptr, stCondition, &pszFiltre, nullptr,
                                            &m_clErreur))
      << m_clErreur.nGetUserErrorCode() << " " << m_moteur.nErreur();
  ASSERT_NE(pszFiltre, nullptr);
  EXPECT_EQ(std::wstring(pszFiltre), L"NOM");
  pcl()->LibereChaine(pszFiltre);
  EXPECT_EQ(pszFiltre, nullptr);
  EXPECT_EQ(m_moteur.nParcourus(L"CLIENT", L"NOM"), 3);
}

// Reads from the last record backwards reach the end without an error
// (1); a read the engine refuses (an unknown file) is 2 with its error.
TEST_F(ExecContexteQBMoteurReel, ReadsTellTheEndFromAnErrorByTheEnginesLevel) {
  void* p = nullptr;
  EXPECT_EQ(pcl()->veHLitPremier(false, &p, L"CLIENT", L"NUM", nullptr, &m_clErreur), 0);
  EXPECT_EQ(m_moteur.nEntierCourant(L"CLIENT"), 3);
  EXPECT_EQ(pcl()->veHLitSuivant(false, &p, nullptr, &m_clErreur), 0);
  EXPECT_EQ(m_moteur.nEntierCourant(L"CLIENT"), 2);
  EXPECT_EQ(pcl()->veHLitSuivant(false, &p, nullptr, &m_clErreur), 0);
  EXPECT_EQ(pcl()->veHLitSuivant(false, &p, nullptr, &m_clErreur), 1);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 0u);
  pcl()->LibereContexteParcours(p);
  EXPECT_EQ(p, nullptr);
  void* q = nullptr;
  EXPECT_EQ(pcl()->veHLitPremier(true, &q, L"INCONNU", L"NUM", nullptr, &m_clErreur), 2);
  EXPECT_NE(m_clErreur.nGetUserErrorCode(), 0u);
  pcl()->LibereContexteParcours(q);
  EXPECT_EQ(q, nullptr);
}

// An item as a value: the context makes the item value over the engine's
// item, which reads the current record; an unknown item is not found; with
// a machine too.
TEST_F(ExecContexteQBMoteurReel, AnItemComesAsAnItemValueOfTheContext) {
  ASSERT_NO_FATAL_FAILURE(m_moteur.Positionne(L"CLIENT", L"NUM", 2));
  CRubrique* pclRubrique = nullptr;
  ASSERT_EQ(pcl()->eGetRubrique(L"CLIENT", L"NUM", &pclRubrique, nullptr, &m_clErreur), 0);
  ASSERT_NE(pclRubrique, nullptr);
  EXPECT_EQ(pclRubrique->eGetType(), CGeneriqueObjet::TYPE_RUBRIQUE);
  CAny cl;
  ASSERT_TRUE(pclRubrique->piGetRubrique()->bGetValue(&cl, -1, &m_clErreur));
  long long ll = 0;
  EXPECT_EQ(cl.nGetINT_64(&ll), 0);
  EXPECT_EQ(ll, 2);
  pclRubrique->vRelease();
  pclRubrique = reinterpret_cast<CRubrique*>(0x1);
  EXPECT_EQ(pcl()->eGetRubrique(L"CLIENT", L"AGE", &pclRubrique, nullptr, &m_clErreur), 1);
  EXPECT_EQ(pclRubrique, nullptr);
  test::CVMTenue clVM(m_env.pclCreeProjet());
  IQBItemData* pi = nullptr;
  ASSERT_EQ(pcl()->eGetRubrique(L"CLIENT", L"NOM", &pi, clVM.pcl(), &m_clErreur), 0);
  ASSERT_NE(pi, nullptr);
  ASSERT_TRUE(pi->bGetValue(&cl, -1, &m_clErreur));
  const char* psz = nullptr;
  const wchar_t* pszW = nullptr;
  if (cl.pclGetKind()->nGetPCASTR(&psz) == 0 && psz != nullptr) {
    EXPECT_STREQ(psz, "A");
  } else {
    ASSERT_EQ(cl.pclGetKind()->nGetPCWSTR(&pszW), 0);
    EXPECT_STREQ(pszW, L"A");
  }
  pi->nExternalRelease();
}

// A thread's copy through the real engine manager is another context that
// reads the same files, in either mode.
TEST_F(ExecContexteQBMoteurReel, AThreadsCopyReadsTheSameFiles) {
  for (CopieContexteQB::EMode eMode : {CopieContexteQB::MODE_2, CopieContexteQB::MODE_1}) {
    CContexteQB* pclCopie = pcl()->vpclCopie(eMode, nullptr, &m_clErreur);
    ASSERT_NE(pclCopie, nullptr) << m_clErreur.nGetUserErrorCode();
    EXPECT_NE(pclCopie, static_cast<CContexteQB*>(pcl()));
    auto* pclExec = static_cast<CExecContexteQB*>(pclCopie);
    IQBContextExtended* pi = pclExec->piGetIQBContextExtended();
    ASSERT_NE(pi, nullptr);
    EXPECT_NE(pi, m_moteur.pi());
    int nNombre = 0;
    bool bDehors = true;
    for (bool b = pi->bHLitPremier(L"CLIENT", L"NUM", 0); b && pi->bHEnDehors(&bDehors, L"CLIENT") && !bDehors;
         b = pi->bHLitSuivant(L"CLIENT", L"NUM", 0)) {
      ++nNombre;
    }
    EXPECT_EQ(nNombre, 3);
    pi->bHFerme(L"*");
    pclCopie->vLibere(nullptr);
  }
}

// An engine context of the real engine (a copy of the test's, through the
// real engine manager) served by a shop as object 72 of component 7: the
// machine-side object is made over it and becomes its associate, until it
// goes.
TEST_F(ExecContexteQBMoteurReel, TheShopGivesObject72OfComponent7AndTheContextBecomesItsAssociate) {
  test::CFakeLibShop shop;
  EXPECT_EQ(CExecContexteQB::s_pclCreeContexteQB(&shop, &m_clErreur), nullptr);
  IQBManager* piManager = m_env.m_clMain.m_piQBManager;
  ASSERT_NE(piManager, nullptr);
  IQBContextExtended* piCopie = piManager->piGetCopyOfContext(m_moteur.pi(), IQBManager::kCOPIE, &m_clErreur);
  ASSERT_NE(piCopie, nullptr) << m_clErreur.nGetUserErrorCode();
  shop.Sert(72, 7, static_cast<IQBContextExtended*>(piCopie));
  CExecContexteQB* pcl = CExecContexteQB::s_pclCreeContexteQB(&shop, &m_clErreur);
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(shop.m_sDernierNom, L"QBContextExtended");
  EXPECT_EQ(piCopie->piGetContexteAssocieVM(), static_cast<IContexteAssocieVM*>(pcl));
  EXPECT_EQ(pcl->piGetIQBContextExtended(), piCopie);
  piCopie->ExternalAddRef();  // the test's, to see it after
  pcl->LibereReference_PourMacro(nullptr);
  EXPECT_EQ(piCopie->piGetContexteAssocieVM(), nullptr);
  piCopie->bHFerme(L"*");
  EXPECT_EQ(piCopie->nExternalRelease(), 0);
}

TEST_F(ExecContexteQBMoteurReel, AnEngineContextHasOneMachineSideObject) {
  EXPECT_EQ(CExecContexteQB::s_pclGetContexteQB(nullptr), nullptr);
  IQBManager* piManager = m_env.m_clMain.m_piQBManager;
  ASSERT_NE(piManager, nullptr);
  IQBContextExtended* piCopie = piManager->piGetCopyOfContext(m_moteur.pi(), IQBManager::kCOPIE, &m_clErreur);
  ASSERT_NE(piCopie, nullptr) << m_clErreur.nGetUserErrorCode();
  CExecContexteQB* a = CExecContexteQB::s_pclGetContexteQB(piCopie);
  CExecContexteQB* b = CExecContexteQB::s_pclGetContexteQB(piCopie);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->nGetRef(), 2);
  b->LibereReference_PourMacro(nullptr);
  // The engine announces its release: the object forgets it.
  a->vNotifieLiberationContexte();
  EXPECT_FALSE(a->bCloseDataSource(L"X"));
  EXPECT_FALSE(a->bHMode(true, &m_clErreur));
  a->LibereReference_PourMacro(nullptr);
  // The engine context keeps the reference the forgotten object held.
  piCopie->SetContexteAssocieVM(nullptr);
  piCopie->bHFerme(L"*");
  EXPECT_EQ(piCopie->nExternalRelease(), 1);
  EXPECT_EQ(piCopie->nExternalRelease(), 0);
}

TEST_F(ExecContexteQBMoteurReel, AnUnknownItemIsNotFound) {
  IQBItemData* pi = reinterpret_cast<IQBItemData*>(0x1);
  EXPECT_EQ(pcl()->eGetRubrique(L"CLIENT", L"X", &pi, nullptr, &m_clErreur), 1);
  EXPECT_EQ(pi, nullptr);
}

// The engine manager's copy for a thread, the options of each mode noted,
// and refused when asked (the real manager copies in either mode).
class CManagerCopies final : public IQBManager {
 public:
  explicit CManagerCopies(IQBManager* pi) : m_piReel(pi) {}
  IQBContextExtended* piGetCopyOfContext(IQBContext* pi, int nOptions, CXError* pclErreur) override {
    m_nOptions = nOptions;
    if (!m_bRefus) return m_piReel->piGetCopyOfContext(pi, nOptions, pclErreur);
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, 70010);
    return nullptr;
  }
  IQBManager* m_piReel;
  int m_nOptions = 0;
  bool m_bRefus = false;
};

TEST_F(ExecContexteQBMoteurReel, AThreadGetsACopyThroughTheEngineManager) {
  IQBManager* piReel = m_env.m_clMain.m_piQBManager;
  ASSERT_NE(piReel, nullptr);
  CManagerCopies clManager(piReel);
  m_env.m_clMain.m_piQBManager = &clManager;
  CContexteQB* pclCopie = pcl()->vpclCopie(CopieContexteQB::MODE_2, nullptr, &m_clErreur);
  ASSERT_NE(pclCopie, nullptr) << m_clErreur.nGetUserErrorCode();
  EXPECT_EQ(clManager.m_nOptions, 32);
  EXPECT_NE(pclCopie, static_cast<CContexteQB*>(pcl()));
  static_cast<CExecContexteQB*>(pclCopie)->piGetIQBContextExtended()->bHFerme(L"*");
  pclCopie->vLibere(nullptr);
  CContexteQB* pclAutre = pcl()->vpclCopie(CopieContexteQB::MODE_1, nullptr, &m_clErreur);
  ASSERT_NE(pclAutre, nullptr);
  EXPECT_EQ(clManager.m_nOptions, 31);
  static_cast<CExecContexteQB*>(pclAutre)->piGetIQBContextExtended()->bHFerme(L"*");
  pclAutre->vLibere(nullptr);
  clManager.m_bRefus = true;
  EXPECT_EQ(pcl()->vpclCopie(CopieContexteQB::MODE_1, nullptr, &m_clErreur), nullptr);
  m_env.m_clMain.m_piQBManager = piReel;
}

}  // namespace
}  // namespace vj
