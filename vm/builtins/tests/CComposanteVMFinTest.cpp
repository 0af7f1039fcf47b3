// Record-to-value copies over the real engine loaded through the shop (its
// files in a private folder): a name that is not a data file is refused
// with 1066 in both directions; a value that cannot take a record is
// refused with 1162.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/ClassesExecution.h"
#include "tests/support/FakeValeursMachine.h"
#include "tests/support/MoteurReelVM.h"
#include "tests/support/ValeursAny.h"
#include "util/errors/CXError.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/builtins/tests/ComposanteVMTest.h"
#include "vm/context/CContexteQB.h"
#include "vm/objects/CObjetStructureDynamique.h"
#include "vm/objects/CServicesValeurVM.h"
#include "vm/types/CMemoireKL.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

// Client {IDClient a unique key, Nom and Couleur integers}.
constexpr const char* kFIN_ANALYSE =
    "analyse V generation=1\n"
    "table Client id=1 guid=G1 abr=CL physique=client typebase=100\n"
    "rubrique Client IDClient id=11 type=5 taille=4 cle=1\n"
    "rubrique Client Nom id=12 type=5 taille=4\n"
    "rubrique Client Couleur id=13 type=5 taille=4\n";

class FinVM : public test::ComposanteVM {
 protected:
  void SetUp() override {
    ComposanteVM::SetUp();
    m_moteur.emplace(&m_env.m_clMain, VJ_QB_PATH, VJ_ECRIT_ANALYSE_PATH);
    ASSERT_NE(m_moteur->pclContexte(), nullptr);
    ASSERT_NO_FATAL_FAILURE(m_moteur->OuvreAnalyse(kFIN_ANALYSE));
    // Client: 1 (Nom 10, Couleur 101), 2 (20, 102).
    for (u64 n : {1u, 2u}) {
      ASSERT_NO_FATAL_FAILURE(m_moteur->Ajoute(L"Client", {{L"IDClient", test::AnyEntier(8, n)},
                                                           {L"Nom", test::AnyEntier(8, 10 * n)},
                                                           {L"Couleur", test::AnyEntier(8, 100 + n)}}));
    }
    m_vm = std::make_unique<test::CVMTenue>(m_env.pclCreeProjet());
    m_st.piVM = m_vm->pcl();
    // The thread's database context is the real engine's.
    m_pstThread = m_env.m_clContexte.pstNouveauThread_SansSC(&m_env.m_clThread, m_vm->pcl());
    m_pstThread->pclContexteQB = m_moteur->pclContexte();
  }
  void TearDown() override {
    if (m_pstThread != nullptr) m_pstThread->pclContexteQB = nullptr;  // the engine's, going first
    m_vm.reset();
    m_moteur.reset();
    ComposanteVM::TearDown();
  }
  void Copie(const char* pszMethode, const wchar_t* pszFichier) {
    m_clValeur.SetTypeSimple(8, false);
    m_clValeur.Ecrit<i32>(3);
    std::vector<STArgumentStub> tab = {stElement(&m_clValeur), stElement(&pszFichier), stConstante(0)};
    m_pcl->RAZError();
    AppelleAvec(pszMethode, tab, &m_st);
  }

  std::optional<test::CMoteurReelVM> m_moteur;
  std::unique_ptr<test::CVMTenue> m_vm;
  CContexteExecution::CContexteThread* m_pstThread = nullptr;
  STKLAppel m_st;
  CSLevel m_clValeur;
};

TEST_F(FinVM, ANameThatIsNotADataFileIsRefusedBothWays) {
  for (const char* psz : {"FichierVersMemoire", "MemoireVersFichier"}) {
    Copie(psz, L"PasUnFichier");
    EXPECT_EQ(m_pcl->pclGetError()->nGetUserErrorCode(), 1066u) << psz;
    EXPECT_NE(std::wstring(m_pcl->pclGetError()->pszGetUserMessage()).find(L"PasUnFichier"), std::wstring::npos);
  }
}

TEST_F(FinVM, TheRecordGoesIntoAStructureMemberByMappedName) {
  test::CInstalleServicesValeur clServices{&gclServicesValeurVM};  // the slot visits as its structure
  // The current record: Nom 11, Couleur 4.
  ASSERT_NO_FATAL_FAILURE(m_moteur->Ajoute(L"Client", {{L"IDClient", test::AnyEntier(8, 3)},
                                                       {L"Nom", test::AnyEntier(8, 11)},
                                                       {L"Couleur", test::AnyEntier(8, 4)}}));
  ASSERT_NO_FATAL_FAILURE(m_moteur->Positionne(L"Client", L"IDClient", 3));
  test::CClasseTest* pclClient = test::CClasseTest::s_pclCree(L"Client");
  pclClient->AjouteMembre(L"Couleur", CTypeCommun(static_cast<u16>(8)));
  pclClient->AjouteMembre(L"Poids", CTypeCommun(static_cast<u16>(8)));  // no item of the file: kept
  pclClient->AjouteMembre(L"Nom", CTypeCommun(static_cast<u16>(8)));
  CObjetStructureDynamique* pcl =
      CObjetStructureDynamique::s_pclAlloueStructureDynamique(pclClient, m_vm->pcl(), m_pcl->pclGetError());
  ASSERT_NE(pcl, nullptr);
  const i32 tabAvant[3] = {0, 77, 0};
  std::memcpy(pcl->pbyGetMemoire(), tabAvant, sizeof tabAvant);
  ASSERT_TRUE(pcl->vbEmpileDirect(&m_clValeur));
  const wchar_t* pszFichier = L"Client";
  std::vector<STArgumentStub> tab = {stElement(&m_clValeur), stElement(&pszFichier), stConstante(0)};
  m_pcl->RAZError();
  AppelleAvec("FichierVersMemoire", tab, &m_st);
  EXPECT_EQ(m_pcl->pclGetError()->eGetErrorLevel(), CXError::ERRORLEVEL_NONE) << m_pcl->pclGetError()->pszGetUserMessage();
  i32 tabApres[3] = {};
  std::memcpy(tabApres, pcl->pbyGetMemoire(), sizeof tabApres);
  EXPECT_EQ(tabApres[0], 4);
  EXPECT_EQ(tabApres[1], 77);
  EXPECT_EQ(tabApres[2], 11);
  // The language section taken for the copy is left.
  EXPECT_EQ(CVM::ms_clFileSectionCritiqueKL.nGetProprietaire(), static_cast<pthread_t>(0));
  m_clValeur.Purge(m_vm->pcl());
  pcl->vRelease();
  pclClient->Release();
}

// An array of structures takes one row per record of the file, in the
// file's order, each row's members from the items of their names; what it
// held goes. An array whose elements cannot take a record is kept as it is.
TEST_F(FinVM, TheRecordsGoIntoAnArrayOneRowEach) {
  test::CInstalleServicesValeur clServices{&gclServicesValeurVM};
  test::CClasseTest* pclClient = test::CClasseTest::s_pclCree(L"Client");
  pclClient->AjouteMembre(L"Couleur", CTypeCommun(static_cast<u16>(8)));
  pclClient->AjouteMembre(L"Nom", CTypeCommun(static_cast<u16>(8)));
  CTypeCommun clType(CTypeCommun::kTYPE_STRUCTURE_DYN);
  clType.SetTypeStructure(pclClient);
  int nDim = 3;
  CObjetTableau* pclTableau = m_vm->pcl()->__pclConstruitTableauDynamique(1, &nDim, clType, &m_clValeur);
  ASSERT_NE(pclTableau, nullptr);
  const wchar_t* pszFichier = L"Client";
  std::vector<STArgumentStub> tab = {stElement(&m_clValeur), stElement(&pszFichier), stConstante(0)};
  m_pcl->RAZError();
  AppelleAvec("FichierVersMemoire", tab, &m_st);
  EXPECT_EQ(m_pcl->pclGetError()->eGetErrorLevel(), CXError::ERRORLEVEL_NONE) << m_pcl->pclGetError()->pszGetUserMessage();
  ASSERT_EQ(pclTableau->nGetNbElement(), 2);
  for (int i = 0; i < 2; ++i) {
    auto* pclLigne = static_cast<CObjetStructureDynamique*>(CMemoireKL::s_pLitPointeur(pclTableau->pbyGetAdresseStructure(i)));
    ASSERT_NE(pclLigne, nullptr) << i;
    i32 tabMembre[2] = {};
    std::memcpy(tabMembre, pclLigne->pbyGetMemoire(), sizeof tabMembre);
    EXPECT_EQ(tabMembre[0], 101 + i) << i;
    EXPECT_EQ(tabMembre[1], 10 * (i + 1)) << i;
  }
  EXPECT_EQ(CVM::ms_clFileSectionCritiqueKL.nGetProprietaire(), static_cast<pthread_t>(0));
  m_clValeur.Purge(m_vm->pcl());
  m_clValeur.__Vide();

  // Integers take no record: the array is kept, no error.
  pclTableau = m_vm->pcl()->__pclConstruitTableauDynamique(1, &nDim, CTypeCommun(8), &m_clValeur);
  ASSERT_NE(pclTableau, nullptr);
  m_pcl->RAZError();
  AppelleAvec("FichierVersMemoire", tab, &m_st);
  EXPECT_EQ(m_pcl->pclGetError()->eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  EXPECT_EQ(pclTableau->nGetNbElement(), 3);
  m_clValeur.Purge(m_vm->pcl());
  m_clValeur.__Vide();
  pclClient->Release();
}

TEST_F(FinVM, AnIntegerCannotTakeARecord) {
  Copie("FichierVersMemoire", L"Client");
  EXPECT_EQ(m_pcl->pclGetError()->nGetUserErrorCode(), 1162u);
}

}  // namespace
}  // namespace vj
