// The main machine as the libraries reach it by slot (the primary table
// that goes on after the machine data interface), the wrappers it gives to
// component objects, the database component's load (the engine manager, the
// project's one database context, the descriptions), replication before the
// engine's start, the user-interface object's start through the gateway's
// second slot, the procedures loaded on demand, and the project's sets and
// library files.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "include/IInterfaceObjetIHM.h"
#include "include/IQBManager.h"
#include "include/IRplSynchro.h"
#include "include/IVMData.h"
#include "tests/support/ComposanteTest.h"
#include "tests/support/QBContexteNeutre.h"
#include "tests/support/IHMSansFenetre.h"
#include "tests/support/MachineDemarree.h"
#include "tests/support/assembleur/Assembleur.h"
#include "tests/support/assembleur/FichierBibliotheque.h"
#include "util/errors/ModuleInfo.h"
#include "util/module/CObjetComposanteBase.h"
#include "util/platform/WinUtf8.h"
#include "vm/code/CCodeBlocExec.h"
#include "vm/code/CCodeInfo.h"
#include "vm/code/FormatCode.h"
#include "vm/components/CLibShop.h"
#include "vm/components/CUtiliseComposante.h"
#include "vm/components/RegistreVersionRecente.h"
#include "vm/context/CContexteQB.h"
#include "vm/context/CFichierVJLPhysique.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CKLObjetComposante.h"
#include "vm/objects/CObjetComposante.h"
#include "vm/objects/CParametreExecution.h"
#include "vm/project/CInfoProjet.h"
#include "util/buffers/CVJBuffer.h"
#include "vm/startup/CIVMData.h"
#include "vm/startup/CMainVM.h"
#include "vm/utilities/PasserelleObjet.h"

namespace vj {
namespace {

// The folder of the test component libraries, in 8 bits.
std::string sRepertoireTest() {
  const std::wstring w = test::CComposanteTest::sRepertoire();
  return std::string(w.begin(), w.end());
}

// ---- The primary table ---------------------------------------------------------------------

// The slot a pointer to a virtual member designates (the pointer holds one
// more than the slot's offset in its table).
template <typename M>
std::ptrdiff_t nSlot(M pm) {
  struct {
    std::uintptr_t nPtr;
    std::ptrdiff_t nAjustement;
  } st;
  static_assert(sizeof(pm) == sizeof(st));
  std::memcpy(&st, &pm, sizeof st);
  return (st.nPtr & 1) != 0 ? static_cast<std::ptrdiff_t>((st.nPtr - 1) / sizeof(void*)) : -1;
}

TEST(MainVMTable, ThePrimaryTableGoesOnWithTheMachinesOwnOperationsInOrder) {
  EXPECT_EQ(nSlot(&IVMData::vpiAsImageLoader), 24);
  EXPECT_EQ(nSlot(&IVMData::m442EmptyMethodVMData), CIVMData::kPREMIER_SLOT_MAINVM - 1);
  using IP = IInfoProjet* (CMainVM::*)(CVJBuffer&, CXError*);
  using IS = IInfoProjet* (CMainVM::*)(const void*, CXError*);
  using CI = IComposant* (CMainVM::*)(const wchar_t*);
  using AE = int (CMainVM::*)(const CXError*);
  using CA = bool (CMainVM::*)(int, int, int*, int*, CXError*);
  const struct {
    std::ptrdiff_t nSlot;
    int nAttendu;  // counted from the first slot of the continuation
  } kCas[] = {
      {nSlot(&CMainVM::bExecutionAJAXEnCours), 0},
      {nSlot(&CMainVM::nGetVersionEditeurClient), 1},
      {nSlot(&CMainVM::hGetHWNDEditeurModeTest), 9},
      {nSlot(&CMainVM::vpiGetType), 10},
      {nSlot(&CMainVM::vpiAssocieObjetComposante), 11},
      {nSlot(&CMainVM::vbRemplitErreur), 16},
      {nSlot(&CMainVM::bInit_OBSOLETE), 17},
      {nSlot(&CMainVM::Term), 24},
      {nSlot(static_cast<AE>(&CMainVM::nAfficheErreur)), 33},
      {nSlot(&CMainVM::vSetCallBackFinProgramme), 35},
      {nSlot(&CMainVM::piCreeIUtiliseComposante), 45},
      {nSlot(&CMainVM::bInitWB), 49},
      {nSlot(static_cast<CI>(&CMainVM::vpiGetComposantInterne)), 50},
      {nSlot(static_cast<IP>(&CMainVM::vpiGetDeserialiseInfoProjet)), 54},
      {nSlot(static_cast<IS>(&CMainVM::vpiGetDeserialiseInfoProjet)), 55},
      {nSlot(&CMainVM::vpiGetVJLPrincipale), 56},
      {nSlot(&CMainVM::vbOperationContexteQB), 62},
      // The two destructors take 63 and 64.
      {nSlot(&CMainVM::vSetChampSansEspace), 65},
      {nSlot(static_cast<CA>(&CMainVM::vbChangeAlphabet)), 68},
      {nSlot(&CMainVM::_vbExecuteFermetureProjet), 73},
      {nSlot(&CMainVM::vdwGetTypeElement), 78},
      {nSlot(&CMainVM::vbActiveLogFonction), 80},
      {nSlot(&CMainVM::vExecuteOperation), 86},
      {nSlot(&CMainVM::vpclGetInfoProjet), 89},
      {nSlot(&CMainVM::vbAjouteModuleExterne), 91},
      {nSlot(&CMainVM::vbLoadBufferImage), 95},
      {nSlot(&CMainVM::veGetFacteurDPI), 97},
  };
  for (const auto& c : kCas) EXPECT_EQ(c.nSlot, CIVMData::kPREMIER_SLOT_MAINVM + c.nAttendu) << c.nAttendu;
}

// The same slots called the way another library calls them: through the
// raw table of the machine data interface.
TEST(MainVMTable, ALibraryCallingBySlotReachesTheMachine) {
  CMainVM cl;
  cl.m_strCheminExe = L"/opt/app/App";
  IVMData* pi = &cl;
  void** pTable = *reinterpret_cast<void***>(pi);
  const int k = CIVMData::kPREMIER_SLOT_MAINVM;
  EXPECT_EQ(reinterpret_cast<int (*)(IVMData*)>(pTable[k + 1])(pi), 2);
  EXPECT_STREQ(reinterpret_cast<const wchar_t* (*)(IVMData*)>(pTable[k + 6])(pi), L"/opt/app/App");
  EXPECT_EQ(reinterpret_cast<void* (*)(IVMData*)>(pTable[k + 56])(pi), nullptr);  // no library file yet
  reinterpret_cast<void (*)(IVMData*, int)>(pTable[k + 96])(pi, 3);
  EXPECT_EQ(cl.veGetFacteurDPI(), 3);
  EXPECT_EQ(reinterpret_cast<int (*)(IVMData*)>(pTable[k + 97])(pi), 3);
}

TEST(MainVMTable, ARecentActiveVersionSetsTheRegistrysFlag) {
  const u32 nAvant = CInformationDLL::ms_dwVersionActive;
  SetVersionRecenteRegistre(false);
  CMainVM::ModifieVersionActive(21);
  EXPECT_EQ(CInformationDLL::ms_dwVersionActive, 21u);
  EXPECT_FALSE(bVersionRecenteRegistre());
  CMainVM::ModifieVersionActive(22);
  EXPECT_TRUE(bVersionRecenteRegistre());
  SetVersionRecenteRegistre(false);
  CInformationDLL::ms_dwVersionActive = nAvant;
}

// ---- Wrappers of component objects -----------------------------------------------------------

class CObjetEssai final : public CObjetComposante {
 public:
  void* vpGetObjetC() override { return &m_nNatif; }
  ITypeDescription* vpiGetTypeReel() override { return nullptr; }
  IObjetBase* vpiGetObjetBase() override {
    vAddRef();
    return static_cast<IObjetBase*>(this);
  }
  void vCopie(CCtxInfo*, CXError*, IObjetComposante*) override {}
  unsigned long __vnGetTailleTotale() override { return sizeof(*this); }
  int m_nNatif = 42;
};

TEST(MainVMFactory, AComponentObjectGetsOneWrapperForItsWholeLife) {
  CMainVM cl;
  EXPECT_EQ(cl.vpiAssocieObjetComposante(nullptr), nullptr);
  auto* pcl = new CObjetEssai;
  IKLObjetComposante* pi = cl.vpiAssocieObjetComposante(pcl);
  ASSERT_NE(pi, nullptr);
  EXPECT_EQ(pcl->vpiGetKLObjetComposante(), pi);
  EXPECT_EQ(cl.vpiAssocieObjetComposante(pcl), pi);  // the same one again
  EXPECT_EQ(pi->vnGetVersionIKLObjetComposante(), CKLObjetComposante::kVERSION);
  // The native object of the object's own type; an error reported is kept.
  void* p = nullptr;
  EXPECT_TRUE(pi->vbGetObjetC(p, nullptr, 0, nullptr));
  EXPECT_EQ(p, &pcl->m_nNatif);
  EXPECT_EQ(pi->vpclGetErreur(), nullptr);
  _CXErrorModule0 e;
  e.SetUserError(&gstMyModuleInfo0, ERR_VM_COMPOSANTE_INCONNUE, 12);
  pcl->vNotifieErreurInstance(nullptr, &e, 0);
  ASSERT_NE(pi->vpclGetErreur(), nullptr);
  EXPECT_EQ(pi->vpclGetErreur()->nGetUserErrorCode(), static_cast<unsigned int>(ERR_VM_COMPOSANTE_INCONNUE));
  pcl->vNotifieInstanceOrpheline();
  EXPECT_TRUE(static_cast<CKLObjetComposante*>(pi)->bOrpheline());
  // The object's end takes the wrapper with it (the sanitizer sees a leak
  // or a double free otherwise).
  pcl->vRelease();
}

// ---- The database component and the user-interface object ------------------------------------

class CRplEssai final : public IRplSynchro {
 public:
  int Release() override { return ++m_nRelease; }
  int eInitReplication(IParametreExecution* pi, IQBManager* piManager, IQBContextExtended* piContexte,
                       CXError*) override {
    ++m_nAppels;
    m_piParametre = pi;
    m_piManager = piManager;
    m_piContexte = piContexte;
    return m_nReponse;
  }
  int m_nReponse = 2;
  int m_nAppels = 0;
  int m_nRelease = 0;
  IParametreExecution* m_piParametre = nullptr;
  IQBManager* m_piManager = nullptr;
  IQBContextExtended* m_piContexte = nullptr;
};

// The engine objects the test component library hands out: an engine
// context that notes the library, the project information and the
// directory substitutions it is given, and a manager that notes the machine
// and the engine's starts and answers as set. The component loading and the
// start protocol are what these tests show; the real engine's objects come
// through the shop in CMainVMMoteurReelTest.
class CMoteurComposante final : public test::CQBContextNeutre {
 public:
  CXError* pclGetError() override { return &m_clErreur; }
  void SetContexteAssocieVM(IContexteAssocieVM* pi) override { m_piAssocie = pi; }
  IContexteAssocieVM* piGetContexteAssocieVM() override { return m_piAssocie; }
  IKLLibrary* ComposanteInit(IKLLibrary* pi) override {
    IKLLibrary* piAvant = m_piLibrairie;
    m_piLibrairie = pi;
    ++m_nComposanteInit;
    return piAvant;
  }
  void FixeInfo(IInfoProjet* pi) override { m_piInfoProjet = pi; }
  bool bHSubstRep(const wchar_t* pszRepertoire, const wchar_t* pszSubstitut) override {
    m_tabSubstitution[pszRepertoire] = pszSubstitut != nullptr ? pszSubstitut : L"";
    return true;
  }
  bool bHTermineContexteVM() override { return true; }

  _CXErrorModule0 m_clErreur;
  IContexteAssocieVM* m_piAssocie = nullptr;
  IKLLibrary* m_piLibrairie = nullptr;  // the library given by ComposanteInit
  int m_nComposanteInit = 0;
  IInfoProjet* m_piInfoProjet = nullptr;
  std::map<std::wstring, std::wstring> m_tabSubstitution;
};

class CManagerComposante final : public IQBManager {
 public:
  void SetVMData(IVMData* pi) override { m_piVMData = pi; }
  int eInitQB(IParametreExecution* pi, CXError*, IQBContextExtended* piContexte, unsigned int) override {
    ++m_nInitQB;
    m_piParametreInit = pi;
    m_piContexteInit = piContexte;
    return m_nReponseInitQB;
  }
  IQBContextExtended* piGetCopyOfContext(IQBContext*, int, CXError*) override { return nullptr; }
  IVMData* m_piVMData = nullptr;
  int m_nInitQB = 0;
  IParametreExecution* m_piParametreInit = nullptr;
  IQBContextExtended* m_piContexteInit = nullptr;
  int m_nReponseInitQB = 1;
};

// The engine's objects outlive the machine (the machine gives its context
// back when it ends); the test component library is copied under the name
// of the component the test needs and hands the objects the test sets.
class MainVMComposantesQB : public test::CMachineDemarree<CMainVM> {
 protected:
  void TearDown() override {
    if (m_pclMain != nullptr) {
      m_pclMain->m_piQBManager = nullptr;
      m_pclMain->m_piObjetIHM = nullptr;
    }
    test::CMachineDemarree<CMainVM>::TearDown();
    for (void* h : m_tabCopies) dlclose(h);
  }
  std::wstring W(const std::string& s) const { return plateforme::swUTF8VersWide(s.c_str()).c_str(); }
  bool bShop() { return m_pclMain->bInitLibshop(W(m_clDossier.sChemin()).c_str(), nullptr, 0, 3); }
  // The test library copied as component n's library, opened, its objects
  // set.
  void Copie(int nComposante, const std::vector<std::pair<int, void*>>& tabObjets) {
    wchar_t szNom[261] = {};
    ASSERT_TRUE(m_pclMain->m_pclLibShop->bGetNomDLL(nComposante, szNom, nullptr));
    const std::wstring sNom = szNom;
    const std::string sSource = sRepertoireTest() + "/vjtestcompob.dylib";
    const std::string sCible = m_clDossier.sChemin() + "/" + std::string(sNom.begin(), sNom.end());
    std::filesystem::copy_file(sSource, sCible);
    void* h = dlopen(sCible.c_str(), RTLD_NOW);
    ASSERT_NE(h, nullptr) << dlerror();
    m_tabCopies.push_back(h);
    auto pfn = reinterpret_cast<void (*)(int, void*)>(dlsym(h, "TEST_FixeObjet"));
    ASSERT_NE(pfn, nullptr);
    for (const auto& [n, p] : tabObjets) pfn(n, p);
  }
  CMoteurComposante m_clMoteur;
  CManagerComposante m_clManager;
  test::CPasserelleIHM m_clPasserelle;
  std::vector<void*> m_tabCopies;
  int m_nDescription[3] = {};
};

TEST_F(MainVMComposantesQB, LoadingTheDatabaseComponentTwiceGivesTheProjectOneContext) {
  ASSERT_TRUE(bShop());
  Copie(7, {{72, static_cast<IQBContextExtended*>(&m_clMoteur)},
            {76, static_cast<IQBManager*>(&m_clManager)},
            {74, &m_nDescription[0]},
            {75, &m_nDescription[1]},
            {77, &m_nDescription[2]}});
  _CXErrorModule0 e;
  IKLLibrary* pi = m_pclMain->piChargeComposante(7, false);
  ASSERT_NE(pi, nullptr) << m_pclMain->pclGetErreurPrincipale()->pszGetUserMessage() << " / "
                         << m_pclMain->pclGetErreurPrincipale()->pszGetSystemErrorMessage();
  // The manager came first and knows the machine.
  EXPECT_EQ(m_pclMain->m_piQBManager, static_cast<IQBManager*>(&m_clManager));
  EXPECT_EQ(m_clManager.m_piVMData, static_cast<IVMData*>(m_pclMain.get()));
  CContexteQB* pclQB = m_pclMain->pclGetContexteQBPropre();
  ASSERT_NE(pclQB, nullptr);
  ASSERT_NE(pclQB->vpclGetContexteExec(), nullptr);
  EXPECT_EQ(pclQB->vpclGetContexteExec()->piGetIQBContextExtended(), &m_clMoteur);
  EXPECT_EQ(m_clMoteur.m_piLibrairie, pi);
  EXPECT_EQ(m_clMoteur.m_nComposanteInit, 1);
  // Again: the same library, the same context.
  EXPECT_EQ(m_pclMain->piChargeComposante(7, false), pi);
  EXPECT_EQ(m_pclMain->pclGetContexteQBPropre(), pclQB);
  EXPECT_EQ(m_clMoteur.m_nComposanteInit, 1);
  EXPECT_TRUE(m_pclMain->__bCheckContexteQB());
  // The descriptions come as the component gives them.
  EXPECT_EQ(static_cast<void*>(m_pclMain->piGetNewDescFile(&e)), &m_nDescription[0]);
  EXPECT_EQ(static_cast<void*>(m_pclMain->piGetNewDescItem(&e)), &m_nDescription[1]);
  EXPECT_EQ(static_cast<void*>(m_pclMain->piGetNewDescLink(&e)), &m_nDescription[2]);
  // A component user loads through the machine and gives back at its end
  // (the first user of the process shares the machine's library: whatever
  // other tests of the process made before, this one is made first).
  {
    const u8 bSecondaireAvant = CUtiliseComposante::ms_bUtilisationSecondaire;
    CUtiliseComposante::ms_bUtilisationSecondaire = 0;
    CUtiliseComposante clUtilise(m_pclMain.get());
    CUtiliseComposante::ms_bUtilisationSecondaire = bSecondaireAvant;
    EXPECT_EQ(clUtilise.piGetComposante(7, nullptr, &e), pi);
    ASSERT_NE(clUtilise.pstGetInfo(7), nullptr);
    EXPECT_EQ(clUtilise.nGetNbEntree(), 57);
  }
  EXPECT_TRUE(m_pclMain->m_pclLibShop->bComposanteCharge(7));
}

TEST_F(MainVMComposantesQB, AComponentThatDoesNotLoadLeavesNoContextAndTheNextRequestTriesAgain) {
  ASSERT_TRUE(bShop());
  // The manager is there; the library of component 7 is not.
  m_pclMain->InitQBManager(&m_clManager);
  EXPECT_EQ(m_pclMain->piChargeComposante(7, false), nullptr);
  EXPECT_EQ(m_pclMain->pclGetErreurPrincipale()->nGetUserErrorCode(), 72701u);
  EXPECT_EQ(m_pclMain->pclGetContexteQBPropre(), nullptr);
  EXPECT_FALSE(m_pclMain->__bCheckContexteQB());
  // Stored-procedure mode: the given context receives the library, the
  // project makes none.
  Copie(7, {{72, static_cast<IQBContextExtended*>(&m_clMoteur)}});
  m_pclMain->m_nModeLancement |= CMainVM::kMODE_PROCEDURE_STOCKEE;
  CMoteurComposante clAutre;
  CExecContexteQB* pclDonne = CExecContexteQB::s_pclGetContexteQB(&clAutre);
  IKLLibrary* pi = m_pclMain->piChargeComposante(7, false, pclDonne);
  ASSERT_NE(pi, nullptr);
  EXPECT_EQ(clAutre.m_piLibrairie, pi);
  EXPECT_EQ(m_pclMain->pclGetContexteQBPropre(), nullptr);
  pclDonne->LibereReference_PourMacro(nullptr);
}

// The component objects a copy of the test library made, and those it saw
// released (its journal, read as the calls come).
int gnObjetsFaits = 0;
int gnObjetsRendus = 0;
void NoteObjets(char, const char* pszQuoi, std::intptr_t, std::intptr_t) {
  const std::string s = pszQuoi;
  if (s == "bFinInitKLL") ++gnObjetsFaits;
  if (s == "Release") ++gnObjetsRendus;
}

// A new instance asked of the database component whose load cannot make the
// project's context is given back at once: nobody received it.
TEST_F(MainVMComposantesQB, ANewInstanceWhoseLoadFailsAfterwardsIsGivenBack) {
  ASSERT_TRUE(bShop());
  // The manager is there; the engine context is not.
  Copie(7, {{76, static_cast<IQBManager*>(&m_clManager)}});
  auto pfn = reinterpret_cast<void (*)(void (*)(char, const char*, std::intptr_t, std::intptr_t))>(
      dlsym(m_tabCopies.back(), "TEST_FixeJournal"));
  ASSERT_NE(pfn, nullptr);
  gnObjetsFaits = gnObjetsRendus = 0;
  pfn(&NoteObjets);
  EXPECT_EQ(m_pclMain->piChargeComposante(7, true), nullptr);
  EXPECT_EQ(m_pclMain->pclGetContexteQBPropre(), nullptr);
  // The shop's own object stays; the new instance was released.
  EXPECT_EQ(gnObjetsFaits, 2);
  EXPECT_EQ(gnObjetsRendus, 1);
  // The shop's own object alone fails the same way and stays the shop's.
  EXPECT_EQ(m_pclMain->piChargeComposante(7, false), nullptr);
  EXPECT_EQ(gnObjetsFaits, 2);
  EXPECT_EQ(gnObjetsRendus, 1);
  pfn(nullptr);
}

TEST_F(MainVMComposantesQB, ReplicationAnswersDecideTheEnginesStart) {
  _CXErrorModule0 e;
  // Without a parameter file there is nothing to start.
  EXPECT_TRUE(m_pclMain->bInitContexteQB(nullptr, &e));
  const std::string sDossier = m_clDossier.sChemin();
  std::FILE* pf = std::fopen((sDossier + "/app.rz").c_str(), "wb");
  ASSERT_NE(pf, nullptr);
  const std::string s = "[RPL]\r\nNBRPL=1\r\n";
  std::fwrite(s.data(), 1, s.size(), pf);
  std::fclose(pf);
  m_pclMain->m_strCheminExe = W(sDossier + "/app.bin").c_str();
  ASSERT_TRUE(m_pclMain->__bInitParametreExecution(2));
  m_pclMain->InitQBManager(&m_clManager);
  CExecContexteQB* pclContexte = CExecContexteQB::s_pclGetContexteQB(&m_clMoteur);
  const struct {
    int nReponse;
    bool bResultat;
    bool bFin;
    int nInitQB;
    bool bRelache;
  } kCas[] = {{0, false, false, 0, true}, {1, true, true, 0, false}, {3, true, false, 0, false},
              {6, true, false, 0, false}, {2, true, false, 1, false}, {9, true, false, 1, true}};
  for (const auto& c : kCas) {
    CRplEssai rpl;
    rpl.m_nReponse = c.nReponse;
    m_pclMain->m_piRplSynchro = &rpl;
    m_pclMain->m_bFinDemandee = false;
    m_clManager.m_nInitQB = 0;
    EXPECT_EQ(m_pclMain->bInitContexteQB(pclContexte, &e), c.bResultat) << c.nReponse;
    EXPECT_EQ(rpl.m_nAppels, 1);
    EXPECT_EQ(rpl.m_piContexte, &m_clMoteur);
    EXPECT_EQ(rpl.m_piManager, &m_clManager);
    EXPECT_EQ(m_pclMain->m_bFinDemandee, c.bFin) << c.nReponse;
    EXPECT_EQ(m_clManager.m_nInitQB, c.nInitQB) << c.nReponse;
    EXPECT_EQ(rpl.m_nRelease, c.bRelache ? 1 : 0) << c.nReponse;
    EXPECT_EQ(m_pclMain->m_piRplSynchro == nullptr, c.bRelache) << c.nReponse;
    m_pclMain->m_piRplSynchro = nullptr;
  }
  EXPECT_EQ(m_clManager.m_piContexteInit, &m_clMoteur);
  EXPECT_EQ(m_clManager.m_piParametreInit, static_cast<IParametreExecution*>(m_pclMain->piGetParametreProjet()));
  // The engine's own answer decides when it starts.
  CRplEssai rpl;
  m_pclMain->m_piRplSynchro = &rpl;
  m_clManager.m_nReponseInitQB = 0;
  EXPECT_FALSE(m_pclMain->bInitContexteQB(pclContexte, &e));
  m_pclMain->m_piRplSynchro = nullptr;
  pclContexte->LibereReference_PourMacro(nullptr);
}

TEST_F(MainVMComposantesQB, TheProjectIsAppliedToADatabaseContextWithItsDataDirectory) {
  _CXErrorModule0 e;
  EXPECT_FALSE(m_pclMain->vbOperationContexteQB(nullptr, &e));
  CExecContexteQB* pclContexte = CExecContexteQB::s_pclGetContexteQB(&m_clMoteur);
  auto* pclInfo = new CInfoProjet(0, nullptr);
  pclInfo->dwAddRef();
  m_pclMain->m_pclInfoProjet = pclInfo;
  // No parameter file: the engine needs no start; the data directory is
  // put in place of ".".
  m_pclMain->m_strRepertoireDonnees = W(m_clDossier.sChemin() + "/donnees/").c_str();
  ASSERT_TRUE(m_pclMain->vbOperationContexteQB(pclContexte, &e)) << e.pszGetUserMessage();
  EXPECT_EQ(m_clMoteur.m_piInfoProjet, static_cast<IInfoProjet*>(pclInfo));
  EXPECT_EQ(m_clMoteur.m_tabSubstitution[L"."], W(m_clDossier.sChemin() + "/donnees/"));
  m_pclMain->m_pclInfoProjet = nullptr;
  pclInfo->dwRelease();
  pclContexte->LibereReference_PourMacro(nullptr);
}

void FinInitEssai(void* p, u32 a, u32 b) { static_cast<std::vector<u32>*>(p)->insert(static_cast<std::vector<u32>*>(p)->end(), {a, b}); }

TEST_F(MainVMComposantesQB, TheUserInterfaceObjectComesFromTheGatewayAndLearnsWhatTheMachineHolds) {
  ASSERT_TRUE(bShop());
  Copie(1, {{18, static_cast<IOBJGate*>(&m_clPasserelle)}});
  // The gateway gives no object: 2003 with the library of component 1.
  EXPECT_FALSE(m_pclMain->bInitOBJVolee());
  wchar_t szNom[261] = {};
  ASSERT_TRUE(m_pclMain->m_pclLibShop->bGetNomDLL(1, szNom, nullptr));
  EXPECT_EQ(m_pclMain->pclGetErreurPrincipale()->nGetUserErrorCode(), static_cast<unsigned int>(ERR_VM_OBJET_IHM));
  EXPECT_NE(std::wstring(m_pclMain->pclGetErreurPrincipale()->pszGetUserMessage()).find(szNom), std::wstring::npos);
  OBJ_Term();

  test::CComposanteIHM ihm;
  m_pclMain->m_piObjetIHM = nullptr;  // not started yet
  m_clPasserelle.m_piObjetIHM = &ihm;
  CExecContexteQB* pclQB = CExecContexteQB::s_pclGetContexteQB(&m_clMoteur);
  m_pclMain->SetContexteQBPropre(pclQB);
  pclQB->LibereReference_PourMacro(nullptr);
  auto* pclInfo = new CInfoProjet(0, nullptr);
  pclInfo->dwAddRef();
  m_pclMain->m_pclInfoProjet = pclInfo;
  std::vector<u32> tabFinInit;
  m_pclMain->SetCallbackFinInit(&FinInitEssai, &tabFinInit);
  ASSERT_TRUE(m_pclMain->bInitOBJVolee()) << m_pclMain->pclGetErreurPrincipale()->pszGetUserMessage();
  EXPECT_EQ(m_pclMain->m_piObjetIHM, &ihm);
  EXPECT_EQ(ihm.m_tabDemarrage,
            (std::vector<std::wstring>{L"VMProjet", L"FinInit", L"InterfaceCode", L"ContexteQB", L"ProjetCharge"}));
  EXPECT_EQ(ihm.m_piContexteQB, &m_clMoteur);
  EXPECT_EQ(m_pclMain->m_piInterfaceCodeIHM, &ihm.m_clInterfaceCode);
  EXPECT_EQ(m_pclMain->m_piInterfaceCodeExterne, &ihm.m_clInterfaceCode);
  // The component ends its own initialisation: the machine's hook runs.
  ASSERT_NE(ihm.m_pfnFinInit, nullptr);
  ihm.m_pfnFinInit(ihm.m_pParametreFinInit, 3, 4);
  EXPECT_EQ(tabFinInit, (std::vector<u32>{3, 4}));
  // Started once: a second call asks nothing.
  EXPECT_TRUE(m_pclMain->bInitOBJVolee());
  EXPECT_EQ(ihm.m_tabDemarrage.size(), 5u);
  // A later database context reaches the object too.
  m_pclMain->vSetContexteQBObjetIHM(nullptr);
  EXPECT_EQ(ihm.m_piContexteQB, nullptr);

  OBJ_Term();
  m_pclMain->SetCallbackFinInit(nullptr, nullptr);
  m_pclMain->m_piInterfaceCodeIHM = nullptr;
  m_pclMain->m_piInterfaceCodeExterne = nullptr;
  m_pclMain->m_piObjetIHM = nullptr;
  m_pclMain->m_pclInfoProjet = nullptr;
  m_pclMain->SetContexteQBPropre(nullptr);
  pclInfo->dwRelease();
}

// ---- Procedures loaded on demand, sets and library files --------------------------------------

std::string sCode(u64 nObjet) {
  std::vector<u8> v;
  assembleur::STErreurAsm stErreur;
  const std::string s = ".bloc version=8\n.traitement T objet=" + std::to_string(nObjet) + " code=1\n    Leave\n";
  EXPECT_TRUE(assembleur::bAssembleBloc(s.c_str(), v, &stErreur)) << stErreur.sMessage;
  return std::string(v.begin(), v.end());
}

TEST_F(MainVMComposantesQB, AProcedureLoadedOnDemandIsMarkedThenUnloadedByItsName) {
  test::CFichierBibliotheque f;
  f.nFormat = 320;
  f.Ajoute({.sNomLogique = L"COL_Outils", .sNomPhysique = L"COL_Outils.vjw", .nType = 2, .tabLangues = {{1, "x"}}, .sCode = sCode(0x60)});
  ASSERT_TRUE(f.bEcrit(m_clDossier.sChemin() + "/LIB.VJL"));
  const std::wstring sChemin = W(m_clDossier.sChemin() + "/LIB.VJL");
  CContexteExecution::STOuvreVJL st;
  st.pszNom = sChemin.c_str();
  CFichierVJLContexte* pclVJL = m_pclMain->__pclChargeVJL(st, nullptr, nullptr);
  ASSERT_NE(pclVJL, nullptr);
  EXPECT_EQ(m_pclMain->vpiGetVJLAKP(), nullptr);  // a library opened by name is no page library

  _CXErrorModule0 e;
  CMainVM::ms_dwTypeFenetrePage = 2;
  EXPECT_FALSE(m_pclMain->bChargeProcedure(L"COL_Absente", &e));
  EXPECT_TRUE(m_pclMain->tabProcedureChargee().empty());
  ASSERT_TRUE(m_pclMain->bChargeProcedure(L"COL_Outils", &e)) << e.pszGetUserMessage();
  ASSERT_EQ(m_pclMain->tabProcedureChargee().size(), 1u);
  EXPECT_EQ(std::wstring(m_pclMain->tabProcedureChargee()[0].strNom.pszGet()), L"COL_Outils");
  const int nBloc = m_pclMain->tabProcedureChargee()[0].nBloc;
  EXPECT_GE(nBloc, 0);
  CCodeInfo* pclInfo = m_pclMain->pclGetBlocCode()->pclGetInfoTraitementMulti(0x60, 1);
  ASSERT_NE(pclInfo, nullptr);
  EXPECT_NE(pclInfo->m_dwFlagsInfo & formatcode::kINFO_PROCEDURE_GLOBALE, 0u);
  // A name never loaded: true, nothing changes.
  EXPECT_TRUE(m_pclMain->bDechargeProcedure(L"COL_Autre", &e));
  EXPECT_EQ(m_pclMain->tabProcedureChargee().size(), 1u);
  // By name, case and accents aside.
  EXPECT_TRUE(m_pclMain->bDechargeProcedure(L"col_outils", &e));
  EXPECT_TRUE(m_pclMain->tabProcedureChargee().empty());
  EXPECT_EQ(pclInfo->m_dwFlagsInfo & formatcode::kINFO_PROCEDURE_GLOBALE, 0u);
  m_pclMain->bDechargeVJL(pclVJL, nullptr, nullptr);
}

TEST_F(MainVMComposantesQB, ModulesOfTheHostAndSetsByName) {
  _CXErrorModule0 e;
  // Without a shop the module is refused.
  EXPECT_FALSE(m_pclMain->vbAjouteModuleExterne(40, L"libhote.dylib", true, nullptr, &e));
  EXPECT_EQ(e.nGetUserErrorCode(), static_cast<unsigned int>(ERR_VM_COMPOSANTE_INCONNUE));
  ASSERT_TRUE(bShop());
  void* h = dlopen((sRepertoireTest() + "/vjtestcompoa.dylib").c_str(), RTLD_NOW);
  ASSERT_NE(h, nullptr);
  m_tabCopies.push_back(h);
  EXPECT_TRUE(m_pclMain->vbAjouteModuleExterne(40, L"vjtestcompoa.dylib", false, static_cast<HINSTANCE__*>(h), &e))
      << e.pszGetUserMessage();
  std::wstring sNom;
  m_pclMain->m_pclLibShop->GetNomDLL(40, sNom);
  EXPECT_EQ(sNom, L"vjtestcompoa.dylib");
  // Fixed answers.
  EXPECT_TRUE(m_pclMain->bOperationQB());
  m_pclMain->OnChargementComposant(nullptr, nullptr);
  // An unknown set has no component.
  EXPECT_EQ(m_pclMain->vpiGetComposantInterne(L"INCONNU"), nullptr);
  EXPECT_EQ(m_pclMain->vpiGetComposantInterne(nullptr), nullptr);
  // A component user for the caller.
  auto* pclUtilise = static_cast<CUtiliseComposante*>(m_pclMain->piCreeIUtiliseComposante());
  ASSERT_NE(pclUtilise, nullptr);
  EXPECT_EQ(pclUtilise->nGetNbEntree(), 0);
  delete pclUtilise;
}

TEST_F(MainVMComposantesQB, AProjectDescriptionReadFromABufferIsGivenCountedOrNotAtAll) {
  _CXErrorModule0 e;
  CVJBuffer clVide;
  EXPECT_EQ(m_pclMain->vpiGetDeserialiseInfoProjet(clVide, &e), nullptr);
  EXPECT_EQ(m_pclMain->vpiGetDeserialiseInfoProjet(static_cast<const void*>(nullptr), &e), nullptr);
}

}  // namespace
}  // namespace vj
