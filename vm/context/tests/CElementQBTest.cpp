// Database elements as values over the machine's database context, on the
// real engine loaded through the shop (its files in a private folder): the
// element itself or its value pushed, sub-elements (items, query
// parameters, errors), indices, the current source's name, and the
// reference held on the context; properties read and written over a local
// engine seam (no property of a data file is an integer the program may
// write).
#include "vm/context/CElementQB.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "include/IQBItemData.h"
#include "vm/Source/VMstack.h"
#include "vm/utilities/CNomStandardPile.h"
#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/MachineCalculTest.h"
#include "tests/support/MoteurReelVM.h"
#include "tests/support/QBContexteNeutre.h"
#include "tests/support/ValeursAny.h"
#include "vm/Source/CIndiceSubElem.h"
#include "vm/context/CContexteQB.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CParametreAny.h"
#include "vm/objects/CRubrique.h"

namespace vj {
namespace {

class ElementQB : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(m_pclQB, nullptr); }
  // The machine's allocator for the whole test, the environment's machines
  // included.
  test::CMachineCalculTest m_clMachine;
  test::CEnvironnementVM m_env;
  test::CMoteurReelVM m_moteur{&m_env.m_clMain, VJ_QB_PATH, VJ_ECRIT_ANALYSE_PATH};
  test::CVMTenue m_vm{m_env.pclCreeProjet()};
  CExecContexteQB* m_pclQB = m_moteur.pclContexte();
  CXError m_clErreur{&gstMyModuleInfo0};
};

// Properties of sources by name: kept by "source#property" (a refusal
// without an error of its own when there is none).
class CMoteurProprietes final : public test::CQBContextNeutre {
 public:
  CXError* pclGetError() override { return &m_clErreur; }
  bool bSetProperty(const wchar_t* pszNom, int, int nPropriete, const CAny* pcl, CXError*) override {
    m_tabProprietes[std::wstring(pszNom) + L"#" + std::to_wstring(nPropriete)] = *pcl;
    return true;
  }
  bool bGetProperty(const wchar_t* pszNom, int, int nPropriete, CAny* pcl, CXError*) override {
    auto it = m_tabProprietes.find(std::wstring(pszNom) + L"#" + std::to_wstring(nPropriete));
    if (it == m_tabProprietes.end()) return false;
    *pcl = it->second;
    return true;
  }
  std::map<std::wstring, CAny> m_tabProprietes;

 private:
  CXError m_clErreur{&gstMyModuleInfo0};
};

TEST_F(ElementQB, AnElementHoldsItsContextAndPushesItselfWithOptionBit0) {
  auto* pcl = new CElementQB(L"CLIENT", CElementQB::kGENRE_FICHIER, m_pclQB);
  EXPECT_EQ(m_pclQB->nGetRef(), 2);
  EXPECT_EQ(pcl->vwGetFullType(m_vm.pcl()), 47);
  CSLevel cl;
  ASSERT_TRUE(pcl->vbEmpile(&cl, m_vm.pcl(), &m_clErreur, 1));
  EXPECT_EQ(cl.wGetTypeMasque(), CSLevel::kTYPE_OBJET);
  EXPECT_EQ(cl.pGetPointeur(), static_cast<CGeneriqueObjet*>(pcl));
  EXPECT_TRUE(cl.bProprietaire());
  cl.Purge(m_vm.pcl());
  CGeneriqueObjet* pclCopie = pcl->vpiCopie();
  EXPECT_EQ(m_pclQB->nGetRef(), 3);
  pclCopie->vRelease();
  pcl->vRelease();
  EXPECT_EQ(m_pclQB->nGetRef(), 1);
}

TEST(ElementQBProprietes, ThePropertyIsReadAndWrittenThroughTheContext) {
  test::CFakeStrMemAlloc clAllocateur;
  test::CInstalleStrMemAlloc clInstalle{&clAllocateur};
  test::CEnvironnementVM env;
  test::CVMTenue vm{env.pclCreeProjet()};
  CMoteurProprietes qb;
  CExecContexteQB* pclQB = CExecContexteQB::s_pclGetContexteQB(&qb);
  CXError clErreur{&gstMyModuleInfo0};
  auto* pcl = new CElementQB(L"CLIENT", CElementQB::kGENRE_FICHIER, pclQB);
  // A refusal without an error of the engine: 1066 with the name.
  CSLevel cl;
  EXPECT_FALSE(pcl->vbEmpile(&cl, vm.pcl(), &clErreur, 0));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 1066u);
  qb.m_tabProprietes[L"CLIENT#0"] = test::AnyEntier(8, 41);
  ASSERT_TRUE(pcl->vbIncremente(vm.pcl(), &clErreur)) << clErreur.nGetUserErrorCode();
  EXPECT_EQ(test::Lit<i32>(qb.m_tabProprietes[L"CLIENT#0"]), 42);
  pcl->vRelease();
  pclQB->LibereReference_PourMacro(nullptr);
}

// A query's sub-element is a parameter of that name; a link has none.
TEST_F(ElementQB, SubElementsOfAQueryAreItsParameters) {
  auto* pclRequete = new CElementQB(L"REQ", CElementQB::kGENRE_REQUETE, m_pclQB);
  auto* pclLiaison = new CElementQB(L"L", CElementQB::kGENRE_LIAISON, m_pclQB);
  CNomStandardPile clInconnu(L"P1");
  CGeneriqueObjet* pclParam = pclRequete->vpclGetSousElementNom(clInconnu, m_vm.pcl(), &m_clErreur);
  ASSERT_NE(pclParam, nullptr);
  auto* pclParametre = dynamic_cast<CParametreRequete*>(pclParam);
  ASSERT_NE(pclParametre, nullptr);
  EXPECT_EQ(std::wstring(pclParametre->pszGetParametre()), L"P1");
  pclParam->vRelease();
  EXPECT_EQ(pclLiaison->vpclGetSousElementNom(clInconnu, m_vm.pcl(), &m_clErreur), nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1070u);
  CIndiceSubElem clIndices;
  EXPECT_EQ(pclLiaison->vpclGetSousElementIndice(clIndices, m_vm.pcl(), &m_clErreur), nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1090u);
  pclRequete->vRelease();
  pclLiaison->vRelease();
  EXPECT_EQ(m_pclQB->nGetRef(), 1);
}

// CLIENT {NUM a unique key, NOM a text}, in the real engine's files.
constexpr const char* kELEMENTQB_ANALYSE =
    "analyse E generation=1\n"
    "table CLIENT id=1 guid=G1 abr=CL physique=client typebase=100\n"
    "rubrique CLIENT NUM id=11 type=5 taille=4 cle=1\n"
    "rubrique CLIENT NOM id=12 type=2 taille=20\n";

// A file's sub-elements over the real engine loaded through the shop: an
// item of the file, read on the current record; an unknown name is 1022;
// indices are 1089.
TEST(ElementQBMoteurReel, SubElementsOfAFileAreItsItemsOrErrors) {
  test::CEnvironnementVM env;
  test::CVMTenue vm(env.pclCreeProjet());
  test::CMoteurReelVM moteur(&env.m_clMain, VJ_QB_PATH, VJ_ECRIT_ANALYSE_PATH);
  ASSERT_NE(moteur.pclContexte(), nullptr);
  ASSERT_NO_FATAL_FAILURE(moteur.OuvreAnalyse(kELEMENTQB_ANALYSE));
  ASSERT_NO_FATAL_FAILURE(moteur.Ajoute(
      L"CLIENT", {{L"NUM", test::AnyEntier(8, 4)}, {L"NOM", test::AnyTexte(CXYString<char>("Martin"))}}));
  ASSERT_NO_FATAL_FAILURE(moteur.Positionne(L"CLIENT", L"NUM", 4));
  CExecContexteQB* pclQB = moteur.pclContexte();
  CXError clErreur(&gstMyModuleInfo0);
  auto* pclFichier = new CElementQB(L"CLIENT", CElementQB::kGENRE_FICHIER, pclQB);
  EXPECT_EQ(pclQB->nGetRef(), 2);
  CNomStandardPile clNom(L"NOM");
  CGeneriqueObjet* pclRub = pclFichier->vpclGetSousElementNom(clNom, vm.pcl(), &clErreur);
  ASSERT_NE(pclRub, nullptr) << clErreur.nGetUserErrorCode();
  auto* pclRubrique = dynamic_cast<CRubrique*>(pclRub);
  ASSERT_NE(pclRubrique, nullptr);
  CAny cl;
  ASSERT_TRUE(pclRubrique->piGetRubrique()->bGetValue(&cl, -1, &clErreur));
  const char* psz = nullptr;
  const wchar_t* pszW = nullptr;
  if (cl.pclGetKind()->nGetPCASTR(&psz) == 0 && psz != nullptr) {
    EXPECT_STREQ(psz, "Martin");
  } else {
    ASSERT_EQ(cl.pclGetKind()->nGetPCWSTR(&pszW), 0);
    EXPECT_STREQ(pszW, L"Martin");
  }
  pclRub->vRelease();
  CNomStandardPile clInconnu(L"P1");
  EXPECT_EQ(pclFichier->vpclGetSousElementNom(clInconnu, vm.pcl(), &clErreur), nullptr);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 1022u);
  CIndiceSubElem clIndices;
  EXPECT_EQ(pclFichier->vpclGetSousElementIndice(clIndices, vm.pcl(), &clErreur), nullptr);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 1089u);
  pclFichier->vRelease();
  EXPECT_EQ(pclQB->nGetRef(), 1);
}

TEST_F(ElementQB, TheCurrentSourceReadsAsItsName) {
  auto* pcl = new CMaSourceQB(L"CLIENT", CElementQB::kGENRE_FICHIER, m_pclQB);
  CSLevel cl;
  ASSERT_TRUE(pcl->vbEmpile(&cl, m_vm.pcl(), &m_clErreur, 0));
  ASSERT_EQ(cl.wGetTypeMasque(), 16);
  EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(cl.pGetPointeur())), L"CLIENT");
  cl.Purge(m_vm.pcl());
  CGeneriqueObjet* pclCopie = pcl->vpiCopie();
  EXPECT_NE(dynamic_cast<CMaSourceQB*>(pclCopie), nullptr);
  pclCopie->vRelease();
  pcl->vRelease();
}

}  // namespace
}  // namespace vj
