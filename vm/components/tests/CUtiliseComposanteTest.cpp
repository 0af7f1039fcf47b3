// The component user and the component variables over the fake component
// (component 3): its functions are prepared for calls, its variables are
// reached by address under the platform's availability rules, written
// with a notification, and dumped.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "include/IKLLibrary.h"
#include "include/STKLFonction.h"
#include "tests/support/PlusieursThreads.h"
#include "tests/support/ComposanteTest.h"
#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeClasseDINO.h"
#include "tests/support/FakeValeursMachine.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/ShopComposantesTest.h"
#include "tests/support/bibliotheques/TablesComposanteTest.h"
#include "util/errors/ModuleInfo.h"
#include "util/strings/CTString.h"
#include "vm/Source/VMstack.h"
#include "vm/Source/tests/ProgrammeAsm.h"
#include "vm/components/CChargeurDLL.h"
#include "vm/components/CGestComposanteExecution.h"
#include "vm/components/CLibShop.h"
#include "vm/components/CUtiliseComposante.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CDumpBuffer.h"
#include "vm/startup/CMainVM.h"
#include "vm/types/CompteMT.h"
#include "vm/variables/CVariable.h"

namespace vj {
namespace {

using test::CComposanteTest;
namespace tc = test_composante;

constexpr int kCOMPOSANTE = 3;

class UtiliseComposante : public ::testing::Test {
 protected:
  test::CUnSeulThread m_clUnSeul;  // outside the section with one thread
  void SetUp() override {
    m_pclShop = std::make_unique<test::CShopComposantesTest>();
    ASSERT_TRUE(m_pclShop->bAjoute(CComposanteTest::kFICHIER_A, kCOMPOSANTE));
    m_clFake.FixeErreur('A', &m_clErreurLib, nullptr);
    m_clFake.Vide();
    m_nProduitAvant = CInformationDLL::ms_nCodeProduitExecution;
    m_dwOptionsAvant = CInformationDLL::ms_dwOptions;
  }
  void TearDown() override {
    CInformationDLL::ms_nCodeProduitExecution = m_nProduitAvant;
    CInformationDLL::ms_dwOptions = m_dwOptionsAvant;
    m_vm->DepileVersNiveau(0);
    gpclMainVM->clGetUtiliseComposante().LibereComposante();
    m_pclShop.reset();
  }
  CSLevel* PushI4(i32 n) {
    CSLevel* pcl = m_vm->pclEmpileNiveau();
    pcl->SetTypeSimple(8, false);
    pcl->Ecrit<i32>(n);
    return pcl;
  }
  // The value of a component variable as the machine reads it.
  bool bLit(int nVariable, i32& n) {
    CVariableComposante* pcl = new CVariableComposante(kCOMPOSANTE, nVariable, -1);
    CSLevel* pclNiveau = m_vm->pclEmpileNiveau();
    const bool b = pcl->vbEmpile(pclNiveau, m_vm.pcl(), &m_clErreur, 0);
    if (b) n = pclNiveau->Lit<i32>(0);
    pcl->vRelease();
    m_vm->bDepileNiveau(1);
    return b;
  }
  bool bEcrit(int nVariable, i32 n) {
    CVariableComposante* pcl = new CVariableComposante(kCOMPOSANTE, nVariable, -1);
    const bool b = pcl->vbAffecte(PushI4(n), m_vm.pcl(), &m_clErreur, 0);
    pcl->vRelease();
    m_vm->bDepileNiveau(1);
    return b;
  }

  test::CFakeStrMemAlloc m_clAllocateur;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAllocateur};
  test::CEnvironnementVM m_env;
  test::CVMTenue m_vm{m_env.pclCreeProjet()};
  CComposanteTest m_clFake;
  std::unique_ptr<test::CShopComposantesTest> m_pclShop;
  _CXErrorModule0 m_clErreurLib;
  _CXErrorModule0 m_clErreur;
  int m_nProduitAvant = 0;
  u32 m_dwOptionsAvant = 0;
};

// ---- Functions ----------------------------------------------------------------------------------------------

TEST_F(UtiliseComposante, AComponentNotYetLoadedIsLoadedOnTheFirstRequest) {
  CUtiliseComposante clUtilise(gpclMainVM);
  EXPECT_EQ(clUtilise.pstGetInfo(kCOMPOSANTE), nullptr);
  IKLLibrary* piLib = clUtilise.vpiGetComposante(kCOMPOSANTE, &m_clErreur);
  ASSERT_NE(piLib, nullptr);
  ASSERT_NE(clUtilise.pstGetInfo(kCOMPOSANTE), nullptr);
  EXPECT_EQ(clUtilise.pstGetInfo(kCOMPOSANTE)->nNbVariable, tc::kNB_VARIABLES);
  // The second request reads the entry as it is.
  EXPECT_EQ(clUtilise.vpiGetComposante(kCOMPOSANTE, &m_clErreur), piLib);
  // An index no library answers fails with the loading's error.
  EXPECT_EQ(clUtilise.vpiGetComposante(40, &m_clErreur), nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 3014u);
}

// A secondary user receives a new instance of the component object; it is
// ended and released exactly once, whether the user gives it back through
// a main machine or ends when there is none (a user that outlives the
// machine that loaded for it can only drop its table): then the shop's end
// releases it.
TEST_F(UtiliseComposante, ASecondaryUsersNewInstanceIsReleasedOnceWithOrWithoutAMainMachine) {
  const struct {
    bool bMachineALaFin;
  } kCas[] = {{true}, {false}};
  for (const auto& c : kCas) {
    if (m_pclShop == nullptr) {
      m_pclShop = std::make_unique<test::CShopComposantesTest>();
      ASSERT_TRUE(m_pclShop->bAjoute(CComposanteTest::kFICHIER_A, kCOMPOSANTE));
    }
    m_clFake.Vide();
    const u8 bSecondaireAvant = CUtiliseComposante::ms_bUtilisationSecondaire.exchange(1);
    {
      CUtiliseComposante clUtilise(nullptr);
      CUtiliseComposante::ms_bUtilisationSecondaire = bSecondaireAvant;
      ASSERT_TRUE(clUtilise.bSecondaire());
      IKLLibrary* piLib = clUtilise.vpiGetComposante(kCOMPOSANTE, &m_clErreur);
      ASSERT_NE(piLib, nullptr);
      EXPECT_NE(piLib, m_pclShop->pclGet()->piGetComposante(kCOMPOSANTE, false, 0, &m_clErreur));
      CMainVM* pclMainAvant = gpclMainVM;
      if (!c.bMachineALaFin) gpclMainVM = nullptr;
      clUtilise.LibereComposante();
      gpclMainVM = pclMainAvant;
    }
    // The shop's own object and the user's instance were both made here.
    m_pclShop.reset();
    EXPECT_EQ(m_clFake.tabFiltre({"bFinInitKLL"}).size(), 2u) << c.bMachineALaFin;
    EXPECT_EQ(m_clFake.tabFiltre({"TermKLL"}).size(), 2u) << c.bMachineALaFin;
    EXPECT_EQ(m_clFake.tabFiltre({"Release"}).size(), 2u) << c.bMachineALaFin;
  }
}

TEST_F(UtiliseComposante, FunctionsArePreparedByIndexAndANewOneGivesTheVersionError) {
  CUtiliseComposante clUtilise(gpclMainVM);
  IKLLibrary* piLib = nullptr;
  const STKLFonction* pstFonction = nullptr;
  ASSERT_TRUE(clUtilise.vbPrepareAppelFonctionKL(kCOMPOSANTE, tc::kFONCTION_TEXTE, &piLib, &pstFonction, &m_clErreur));
  ASSERT_NE(pstFonction, nullptr);
  EXPECT_EQ(pstFonction->nFonction, tc::kFONCTION_TEXTE);
  EXPECT_EQ(piLib, clUtilise.pstGetInfo(kCOMPOSANTE)->piLibrairie);
  CTString strNom;
  EXPECT_TRUE(clUtilise.bGetNomFonctionKL(strNom, kCOMPOSANTE, tc::kFONCTION_TEXTE, nullptr));
  // One past the functions the component declares.
  EXPECT_FALSE(clUtilise.vbPrepareAppelFonctionKL(kCOMPOSANTE, tc::kNB_FONCTIONS, &piLib, &pstFonction, &m_clErreur));
  EXPECT_EQ(piLib, nullptr);
  EXPECT_EQ(pstFonction, nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), static_cast<unsigned int>(ERR_VM_VERSION_DLL));
  EXPECT_NE(std::wstring(m_clErreur.pszGetDebugMessage()).find(L"nouvelle fonction"), std::wstring::npos);
  EXPECT_FALSE(clUtilise.bGetNomFonctionKL(strNom, kCOMPOSANTE, tc::kNB_FONCTIONS, nullptr));
  EXPECT_TRUE(strNom.bEstVide());
}

// ---- Variables ----------------------------------------------------------------------------------------------

TEST_F(UtiliseComposante, AVariableIsLookedUpByNumberAndTestedForThePlatform) {
  CUtiliseComposante clUtilise(gpclMainVM);
  const STKLVariable* pst = nullptr;
  IKLLibrary* piLib = nullptr;
  CInformationDLL::ms_nCodeProduitExecution = 1;
  ASSERT_TRUE(clUtilise.vbPrepareAccesVariableKL(kCOMPOSANTE, tc::kVARIABLE_MOBILE, &piLib, &pst, &m_clErreur));
  EXPECT_EQ(pst->nNumero(), tc::kVARIABLE_MOBILE);
  EXPECT_EQ(clUtilise.__pstGetVariable(kCOMPOSANTE, tc::kVARIABLE_MOBILE), pst);
  // Bit 7 of its availability word: missing under product code 20.
  CInformationDLL::ms_nCodeProduitExecution = 20;
  pst = nullptr;
  EXPECT_FALSE(clUtilise.vbPrepareAccesVariableKL(kCOMPOSANTE, tc::kVARIABLE_MOBILE, &piLib, &pst, &m_clErreur));
  EXPECT_EQ(pst, nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), CUtiliseComposante::kERREUR_VARIABLE_INDISPONIBLE);
  m_clErreur.RAZ();
  EXPECT_TRUE(clUtilise.vbPrepareAccesVariableKL(kCOMPOSANTE, 0, &piLib, &pst, &m_clErreur));
  // A number the component does not declare: the version error.
  EXPECT_FALSE(clUtilise.vbPrepareAccesVariableKL(kCOMPOSANTE, 99, &piLib, &pst, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), static_cast<unsigned int>(ERR_VM_VERSION_DLL));
  EXPECT_NE(std::wstring(m_clErreur.pszGetDebugMessage()).find(L"nouvelle variable"), std::wstring::npos);
  EXPECT_EQ(clUtilise.__pstGetVariable(kCOMPOSANTE, 99), nullptr);
}

TEST_F(UtiliseComposante, AnAddressTheComponentRefusesReportsItsErrorCodeOneAs5008) {
  CUtiliseComposante clUtilise(gpclMainVM);
  STKLAppel st;
  CVariableComposante::s_InitAppel(st, m_vm.pcl(), kCOMPOSANTE, tc::kVARIABLE_REFUSEE, -1, 0);
  // The component's own last error says "not available" (code 1).
  m_clErreurLib.SetUserErrorCode(1);
  EXPECT_EQ(clUtilise.vpGetAdresseVariableKL(&st, nullptr, &m_clErreur), nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), CUtiliseComposante::kERREUR_VARIABLE_INDISPONIBLE);
  // Any other code is the component's error as it stands.
  m_clErreurLib.SetUserError(&gstMyModuleInfo0, ERR_VM_AFFECTATION);
  EXPECT_EQ(clUtilise.vpGetAdresseVariableKL(&st, nullptr, &m_clErreur), nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), static_cast<unsigned int>(ERR_VM_AFFECTATION));
  // The record names the variable and the element.
  CVariableComposante::s_InitAppel(st, m_vm.pcl(), kCOMPOSANTE, 0, 4, 0);
  const STKLVariable* pst = nullptr;
  EXPECT_NE(clUtilise.vpGetAdresseVariableKL(&st, &pst, &m_clErreur), nullptr);
  EXPECT_EQ(pst->nNumero(), 0);
  EXPECT_EQ(st.nSyntaxe, 4);
  EXPECT_EQ(st.nNbParametre, -1);
  EXPECT_EQ(st.bSectionGlobale, 1);
}

TEST_F(UtiliseComposante, AWriteReachesTheComponentsMemoryAndIsNotified) {
  ASSERT_TRUE(bEcrit(0, 1234)) << m_clErreur.nGetUserErrorCode();
  EXPECT_EQ(m_clFake.tabFiltre({"Ecriture"}).size(), 1u);
  m_clFake.Vide();
  i32 n = 0;
  ASSERT_TRUE(bLit(0, n));
  EXPECT_EQ(n, 1234);
  // A push sends no notification.
  EXPECT_TRUE(m_clFake.tabFiltre({"Ecriture"}).empty());
  EXPECT_EQ(m_clFake.tabFiltre({"Adresse"}).size(), 1u);
  // Increments are writes too.
  CVariableComposante* pcl = new CVariableComposante(kCOMPOSANTE, 0, -1);
  EXPECT_TRUE(pcl->vbIncremente(m_vm.pcl(), &m_clErreur));
  EXPECT_TRUE(pcl->vbIncremente(m_vm.pcl(), &m_clErreur));
  EXPECT_TRUE(pcl->vbDecremente(m_vm.pcl(), &m_clErreur));
  pcl->vRelease();
  EXPECT_EQ(m_clFake.tabFiltre({"Ecriture"}).size(), 3u);
  ASSERT_TRUE(bLit(0, n));
  EXPECT_EQ(n, 1235);
}

TEST_F(UtiliseComposante, ARefusedNotificationFailsTheWrite) {
  m_clErreurLib.SetUserErrorCode(1);
  EXPECT_FALSE(bEcrit(tc::kVARIABLE_LECTURE_SEULE, 7));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), CUtiliseComposante::kERREUR_VARIABLE_INDISPONIBLE);
  // A variable missing on the platform is neither read nor written.
  CInformationDLL::ms_nCodeProduitExecution = 20;
  m_clFake.Vide();
  EXPECT_FALSE(bEcrit(tc::kVARIABLE_MOBILE, 7));
  EXPECT_TRUE(m_clFake.tabFiltre({"Adresse", "Ecriture"}).empty());
}

TEST_F(UtiliseComposante, AFailedWriteSendsNoNotification) {
  CVariableComposante* pcl = new CVariableComposante(kCOMPOSANTE, 0, -1);
  // An array does not convert to an integer.
  CSLevel* pclNiveau = m_vm->pclEmpileNiveau();
  pclNiveau->SetTypeSimple(0x1022, false);
  pclNiveau->SetPointeur(nullptr);
  const bool b = pcl->vbAffecte(pclNiveau, m_vm.pcl(), &m_clErreur, 0);
  pcl->vRelease();
  EXPECT_FALSE(b);
  EXPECT_TRUE(m_clFake.tabFiltre({"Ecriture"}).empty());
  EXPECT_EQ(m_clFake.tabFiltre({"Adresse"}).size(), 1u);
}

TEST_F(UtiliseComposante, TheCallRecordSaysWhenTheLanguageSectionIsHeld) {
  const signed char bAvant = gbMTEnCours;
  gbMTEnCours = 1;
  const bool b = bEcrit(0, 5);
  gbMTEnCours = bAvant;
  ASSERT_TRUE(b);
  const auto tab = m_clFake.tabFiltre({"Adresse"});
  ASSERT_EQ(tab.size(), 1u);
  EXPECT_EQ(tab[0], "A Adresse 0 1");
  m_clFake.Vide();
  ASSERT_TRUE(bEcrit(0, 6));
  // Outside the section: the record's byte is 0.
  EXPECT_EQ(m_clFake.tabFiltre({"Adresse"}), std::vector<std::string>{"A Adresse"});
}

TEST_F(UtiliseComposante, TheValueObjectOfAComponentVariable) {
  CGeneriqueObjet* pcl = CVariableComposante::s_pclCreeVariableComposante(kCOMPOSANTE, 0, m_vm.pcl(), &m_clErreur);
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pcl->eGetType(), CGeneriqueObjet::TYPE_VARIABLE_COMPOSANTE);
  auto* pclVariable = static_cast<CVariableComposante*>(pcl);
  EXPECT_NE(pclVariable->pbyGetMemoire(), nullptr);
  EXPECT_EQ(pclVariable->vwGetFullType(m_vm.pcl()), 8);
  pcl->vRelease();
  // The component gives no address: nothing is made.
  m_clErreurLib.SetUserErrorCode(1);
  EXPECT_EQ(CVariableComposante::s_pclCreeVariableComposante(kCOMPOSANTE, tc::kVARIABLE_REFUSEE, m_vm.pcl(),
                                                             &m_clErreur),
            nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), CUtiliseComposante::kERREUR_VARIABLE_INDISPONIBLE);
}

TEST_F(UtiliseComposante, TheDumpWritesTheVariablesTheComponentGives) {
  ASSERT_TRUE(bEcrit(0, 42));
  ASSERT_TRUE(bEcrit(tc::kVARIABLE_MOBILE, 43));
  CDumpBuffer clDump(m_vm.pcl());
  EXPECT_EQ(gpclMainVM->clGetUtiliseComposante().eSauveDumpDebogageComposante(clDump), 0);
  clDump.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  u32 nMarque = 0, nVide = 0, nC = 0, nEntrees = 0, nIndice = 0, nMarqueEntree = 0, nVideEntree = 0, nN = 0, nX = 0;
  clDump >> nMarque >> nVide >> nC >> nEntrees >> nIndice >> nMarqueEntree >> nVideEntree >> nN >> nX;
  EXPECT_EQ(nC, 1u);
  EXPECT_EQ(nIndice, static_cast<u32>(kCOMPOSANTE));
  // Variables 0, 1 and 3 (2 has no address).
  EXPECT_EQ(nN, 3u);
  EXPECT_EQ(nX, static_cast<u32>(tc::kVARIABLE_LECTURE_SEULE));
  u32 nMarqueVariable = 0, nNumero = 0;
  clDump >> nMarqueVariable >> nNumero;
  EXPECT_EQ(nNumero, 0u);
  CAny clValeur;
  clDump.ChargeCAny(clValeur);
  EXPECT_EQ(clValeur.nGetTypeCode(), 8);
}


// Value services whose native-object wrapper is the one of an object of
// the TST component.
class CServicesDINO final : public CServicesValeur {
 public:
  void* vpGetObjetDINO(void* piComposante) override {
    if (piComposante == nullptr) return nullptr;
    ++m_nEnveloppes;
    return m_clObjet.pclDINO();
  }
  int m_nEnveloppes = 0;
  test::CComposanteTST m_clTST;
  test::CObjetTST m_clObjet{m_clTST.pclClasse(0)};
};

TEST_F(UtiliseComposante, AVariableOfAComponentObjectGivesItsNativeObjectNotAVariable) {
  CServicesDINO clServices;
  test::CInstalleServicesValeur clInstalle{&clServices};
  CGeneriqueObjet* pcl =
      CVariableComposante::s_pclCreeVariableComposante(kCOMPOSANTE, tc::kVARIABLE_OBJET, m_vm.pcl(), &m_clErreur);
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pcl->eGetType(), CGeneriqueObjet::TYPE_DINO);
  EXPECT_EQ(clServices.m_nEnveloppes, 1);
  pcl->vRelease();
}

// The instruction that names a component variable works with the one that
// follows it: a store writes the component's memory once and is not run
// again; any other instruction finds a reference to the variable.
TEST_F(UtiliseComposante, TheComponentVariableInstructionTakesTheStoreThatFollows) {
  m_clFake.Vide();
  test::CProgrammeAsm p(" PushInt 77\n FindVarLib b:3 w:0 w:0\n StoVar\n PushInt 5\n Return");
  ASSERT_EQ(p.sErreur(), "");
  ASSERT_TRUE(p.bExecute(m_vm.pcl()));
  EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), 0u);
  EXPECT_EQ(p.clResultat().Lit<i32>(), 5) << "the store ran once and left the stack balanced";
  EXPECT_EQ(m_clFake.tabFiltre({"Ecriture"}).size(), 1u);
  i32 n = 0;
  ASSERT_TRUE(bLit(0, n));
  EXPECT_EQ(n, 77);
  // Incremented in place, then read back through a reference slot.
  test::CProgrammeAsm q(" FindVarLib b:3 w:0 w:0\n IncVar\n FindVarLib b:3 w:0 w:0\n FindCtrl\n PushVar\n Return");
  ASSERT_EQ(q.sErreur(), "");
  ASSERT_TRUE(q.bExecute(m_vm.pcl()));
  EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), 0u);
  EXPECT_EQ(q.clResultat().Lit<i32>(), 78);
}

}  // namespace
}  // namespace vj
