// The world around a machine, for the machine's tests: a main machine that
// records what it is asked, the global information, the main thread, an
// execution context (with its global client context) whose answers are
// scripted, variables and frames whose behaviour is scripted, and the
// scoped replacement of an opcode table entry by a test handler.
// Header-only: only the machine's tests use it.
//
//   test::CEnvironnementVM env;            // installs gpclMainVM, gpclGlobalInfo, the thread
//   test::CVMTenue vm(env.pclCreeProjet());  // the project's machine, released at the end
#pragma once

#include <atomic>
#include <cstring>
#include <cwchar>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/CFakeVM.h"
#include "util/buffers/CSimpleBuffer.h"
#include "tests/support/JournalEnregistreur.h"
#include "vm/Source/CVM.h"
#include "vm/Source/TabInst.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/context/CContexteElement.h"
#include "vm/context/CContexteExecution.h"
#include "vm/context/CContexteGlobalClient.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/LiaisonCalculMachine.h"
#include "vm/objects/CObjetBase.h"
#include "vm/objects/CServicesValeurVM.h"
#include "vm/project/CInfoProjet.h"
#include "vm/startup/CGlobalInfo.h"
#include "vm/startup/CMainVM.h"
#include "vm/startup/CThread.h"
#include "vm/variables/CInstanceElement.h"
#include "vm/variables/CVariable.h"

namespace vj::test {

// A main machine that records the generic actions, the piloting callbacks
// and the engine contexts given to its interface object.
class CFakeMainVM : public CMainVM {
 public:
  unsigned long dwActionGenerique(unsigned int nAction, unsigned long nValeur) override {
    m_tabActions.emplace_back(nAction, nValeur);
    return m_nReponseAction;
  }
  unsigned long dwCallbackPilotage(CVM* pclVM, IObjetAPCode* piObjet, int nCode, unsigned long nValeur) override {
    m_tabPilotage.push_back({pclVM, piObjet, nCode, nValeur});
    return nValeur + 1;
  }
  void vSetContexteQBObjetIHM(IQBContextExtended* pi) override {
    ++m_nContexteQBIHM;
    m_piContexteQBIHM = pi;
  }
  void FinProgramme(const wchar_t* pszMessage, signed char bOption, signed char, signed char bRelance) override {
    m_tabFinProgramme.push_back(bRelance != 0);
    m_tabMessageFin.push_back({pszMessage != nullptr ? pszMessage : L"", bOption});
  }
  void FinProgrammeErreur(CXError* pclErreur, signed char bRelance) override {
    m_tabFinProgrammeErreur.push_back({pclErreur->nGetUserErrorCode(), bRelance != 0});
  }
  void KLERemplitErreur(const CXError& clErreur) override { m_tabErreurExterne.push_back(clErreur.nGetUserErrorCode()); }
  // Main-thread actions are kept for the test's main thread to run.
  void DeclencheActionThreadPrincipal(int nAction, void* pParametre) override {
    m_nActionEnAttente.store(nAction);
    m_pActionEnAttente.store(pParametre);
  }
  std::atomic<int> m_nActionEnAttente{0};
  std::atomic<void*> m_pActionEnAttente{nullptr};
  int nAfficheErreur(CVM*, const CXError* pclErreur, signed char b1, signed char b2, signed char b3, int,
                     const wchar_t*) override {
    m_tabAffichage.push_back({pclErreur->nGetUserErrorCode(), pclErreur->pszGetUserMessage(), b1, b2, b3});
    return 0;
  }

  // The warning codes refused (none by default), and the calls.
  bool bAutoriseWarninExecution(CCodeExec*, unsigned int nCode, signed char bMemorise) override {
    m_tabAutoriseWarning.emplace_back(nCode, bMemorise != 0);
    for (unsigned int n : m_tabWarningRefuse) {
      if (n == nCode) return false;
    }
    return true;
  }
  std::vector<unsigned int> m_tabWarningRefuse;
  std::vector<std::pair<unsigned int, bool>> m_tabAutoriseWarning;

  struct STPilotage {
    CVM* pclVM;
    IObjetAPCode* piObjet;
    int nCode;
    unsigned long nValeur;
  };
  std::vector<std::pair<unsigned int, unsigned long>> m_tabActions;
  unsigned long m_nReponseAction = 0;
  std::vector<STPilotage> m_tabPilotage;
  int m_nContexteQBIHM = 0;
  // The ends of program (restart or not), the ends after an error (user
  // error, restart), the errors handed to an embedding caller and the
  // errors displayed (user error, user message, the three flags).
  std::vector<bool> m_tabFinProgramme;
  std::vector<std::pair<std::wstring, int>> m_tabMessageFin;  // the message and flag of each end
  std::vector<std::pair<unsigned int, bool>> m_tabFinProgrammeErreur;
  std::vector<unsigned int> m_tabErreurExterne;
  struct STAffichage {
    unsigned int nErreur;
    std::wstring strMessage;
    signed char b1, b2, b3;
  };
  std::vector<STAffichage> m_tabAffichage;
  IQBContextExtended* m_piContexteQBIHM = reinterpret_cast<IQBContextExtended*>(1);
};

// An execution context whose name, languages, fixed date and time, element
// types and information are scripted.
class CFakeContexteExecution : public CContexteExecution {
 public:
  CFakeContexteExecution() = default;
  explicit CFakeContexteExecution(const wchar_t* pszNom) : m_sNom(pszNom) {}
  // Whether the context is that of an internal component.
  bool vbComposantInterne() override { return m_bComposantInterne; }
  bool m_bComposantInterne = false;
  // The resource blocks: the answer given (0 found: the block's bytes, 1
  // not found, 2 error) and the requests (name or identifier, language).
  int veChargeBlocRessource(STRechercheBlocRessource* pst, CXError*) override {
    m_tabDemandesRessource.push_back({pst->pszNom != nullptr ? pst->pszNom : L"", pst->nIdentifiant, pst->eLangue});
    if (m_eBlocRessource != 0) return m_eBlocRessource;
    if (pst->pclBufferSortie != nullptr) {
      pst->pclBufferSortie->SetSize(static_cast<unsigned long>(m_sBlocRessource.size()));
      if (!m_sBlocRessource.empty()) std::memcpy(pst->pclBufferSortie->pGetData(), m_sBlocRessource.data(), m_sBlocRessource.size());
    }
    return 0;
  }
  struct STDemandeRessource {
    std::wstring sNom;
    u64 nIdentifiant;
    eLANGUE eLangue;
  };
  int m_eBlocRessource = 1;
  std::string m_sBlocRessource;
  std::vector<STDemandeRessource> m_tabDemandesRessource;
  const wchar_t* vpszGetNomLogiqueComplet() override { return m_sNom.c_str(); }
  const wchar_t* vpszGetDateFixe() override { return m_pszDate; }
  const wchar_t* vpszGetHeureFixe() override { return m_pszHeure; }
  IInfoLangue* vpiGetInfoLangue(eLANGUE eLangue) override {
    m_tabLanguesDemandees.push_back(eLangue);
    auto it = m_tabLangues.find(eLangue);
    if (it == m_tabLangues.end()) return nullptr;
    ++it->second.m_nDonnees;
    return &it->second;
  }
  IElementMultiple* piCreeElementMultiple(eLANGUE eLangue) override {
    m_tabElementsMultiples.push_back(eLangue);
    return nullptr;
  }
  bool bRechercheElement(const wchar_t* pszNom, unsigned int* pnType, CVM*, CXError*) override {
    if (pszNom == nullptr || std::wcscmp(pszNom, L"FEN_Principale") != 0) return false;
    *pnType = 65538;
    return true;
  }
  IInfoProjet* vpclGetInfoProjet() override { return &m_clInfoProjet; }
  STParamProjet* vpstGetParamProjet() override { return reinterpret_cast<STParamProjet*>(&m_nParamProjet); }
  // The components and classes a test declares, and the machine that runs
  // the context's code (the project machine when none is set).
  CContexteExecution* pclChargeComposant(const wchar_t* pszNom, CVM* pclVM, CXError* pclErreur) override {
    auto it = m_tabComposants.find(pszNom != nullptr ? pszNom : L"");
    if (it == m_tabComposants.end()) return CContexteExecution::pclChargeComposant(pszNom, pclVM, pclErreur);
    return it->second;
  }
  CKLCommunClass* pclGetClasse(const wchar_t* pszNom, CVM*, CXError*) override {
    auto it = m_tabClasses.find(pszNom != nullptr ? pszNom : L"");
    return it != m_tabClasses.end() ? it->second : nullptr;
  }
  CVM* pclGetMainVMThread(CThread* pclThread) override {
    return m_pclVMThread != nullptr ? m_pclVMThread : CContexteExecution::pclGetMainVMThread(pclThread);
  }

  std::wstring m_sNom;
  const wchar_t* m_pszDate = nullptr;
  const wchar_t* m_pszHeure = nullptr;
  std::map<int, CFakeInfoLangue> m_tabLangues;
  std::vector<eLANGUE> m_tabLanguesDemandees;
  std::vector<eLANGUE> m_tabElementsMultiples;
  CInfoProjet m_clInfoProjet{0, nullptr};  // an empty project description
  int m_nParamProjet = 0;
  std::map<std::wstring, CContexteExecution*> m_tabComposants;
  std::map<std::wstring, CKLCommunClass*> m_tabClasses;
  CVM* m_pclVMThread = nullptr;
};

// A variable: a value object of a type word, whose reset succeeds or fails
// as asked and whose end (the manager's TermVar) is recorded with the mode
// of the machine at that time.
class CVariableTest : public CObjetBase {
 public:
  explicit CVariableTest(u16 wType = 8) : m_wType(wType) { ++nVivants(); }
  static int& nVivants() {
    static int n = 0;
    return n;
  }
  int eGetType() override { return 1; }
  unsigned short vwGetFullType(CVM*) override { return m_wType; }
  bool vbRAZMemoire(int, CVM*, CXError* pclErreur) override {
    ++m_nRAZ;
    if (m_bEchecRAZ && pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, 1162, L"test");
    return !m_bEchecRAZ;
  }
  bool vbLibereDynamique(CVM* pclVM, CXError*) override {
    ++m_nFin;
    m_eModeFin = pclVM != nullptr ? pclVM->eGetModeExecution() : MODEEXEC_AUCUN;
    return true;
  }

  u16 m_wType;
  bool m_bEchecRAZ = false;
  int m_nRAZ = 0;
  int m_nFin = 0;
  eMODEEXEC m_eModeFin = MODEEXEC_AUCUN;

 protected:
  ~CVariableTest() override { --nVivants(); }
};

// A real variable of type 37 over its own three words, whose instance word
// holds a witness: ending it (CVariable::TermVar) hands the witness to the
// value services' release of instances, which this object (installed as the
// machine's services while it lives; the machine's own answers otherwise)
// records with the mode of the machine at that time.
class CVariableInstanceTemoin final : public CServicesValeurVM {
 public:
  CVariableInstanceTemoin() : m_pclAvant(gpclServicesValeur) {
    gpclServicesValeur = this;
    void* p = &m_nTemoin;
    std::memcpy(m_aby, &p, sizeof p);
    m_pclVariable = new CVariableSpecial(CVariable::kETAT_INITIALISE | CVariable::kETAT_DISPONIBLE, CTypeCommun(37),
                                         m_aby, nullptr, nullptr);
  }
  ~CVariableInstanceTemoin() override {
    m_pclVariable->vRelease();
    gpclServicesValeur = m_pclAvant;
  }
  CVariableInstanceTemoin(const CVariableInstanceTemoin&) = delete;
  CVariableInstanceTemoin& operator=(const CVariableInstanceTemoin&) = delete;

  CVariable* pcl() const { return m_pclVariable; }
  void vLibereReferenceInstance(void* pInstance, ISourceAssociation* piSource, CVM* pclVM) override {
    if (pInstance != &m_nTemoin) {
      CServicesValeurVM::vLibereReferenceInstance(pInstance, piSource, pclVM);
      return;
    }
    ++m_nFin;
    m_eModeFin = pclVM != nullptr ? pclVM->eGetModeExecution() : MODEEXEC_AUCUN;
  }

  int m_nFin = 0;
  eMODEEXEC m_eModeFin = MODEEXEC_AUCUN;

 private:
  CServicesValeur* m_pclAvant;
  int m_nTemoin = 0;
  alignas(8) unsigned char m_aby[24] = {};
  CVariable* m_pclVariable;
};

// A frame whose declaration fails when asked, whose generic information is
// its value, and which counts itself while alive.
class CFrameTest : public CCodeExec {
 public:
  explicit CFrameTest(CCodeTraitement* pclTraitement, unsigned long nInfo = 0)
      : CCodeExec(pclTraitement), m_nInfo(nInfo) {
    ++nVivants();
  }
  static int& nVivants() {
    static int n = 0;
    return n;
  }
  bool bDeclarationVariable(int, unsigned int, signed char, CContexteElement*) override { return !m_bEchecDeclaration; }
  unsigned long dwGetInfoGenerique(unsigned long nInfo) override { return m_nInfo + nInfo; }

  unsigned long m_nInfo;
  bool m_bEchecDeclaration = false;

 protected:
  ~CFrameTest() override { --nVivants(); }
};

// A treatment over its own code bytes.
class CTraitementTest {
 public:
  CTraitementTest(u32 nVersion, std::vector<u8> tabCode) : m_tabCode(std::move(tabCode)) {
    m_tabCode.push_back(0);  // never read: the tests stop before
    m_pclTraitement = new CCodeTraitement(nVersion, m_tabCode.data(), static_cast<u32>(m_tabCode.size()));
  }
  ~CTraitementTest() { delete m_pclTraitement; }
  CTraitementTest(const CTraitementTest&) = delete;
  CTraitementTest& operator=(const CTraitementTest&) = delete;
  CCodeTraitement* operator->() const { return m_pclTraitement; }
  CCodeTraitement* pcl() const { return m_pclTraitement; }
  // A new frame at the start of the code (one reference).
  CFrameTest* pclFrame(unsigned long nInfo = 0) const { return new CFrameTest(m_pclTraitement, nInfo); }

 private:
  std::vector<u8> m_tabCode;
  CCodeTraitement* m_pclTraitement;
};

// One reference on a machine, released at the end of the scope.
class CVMTenue {
 public:
  explicit CVMTenue(CVM* pcl = nullptr) : m_pcl(pcl) {}
  ~CVMTenue() { Libere(); }
  CVMTenue(const CVMTenue&) = delete;
  CVMTenue& operator=(const CVMTenue&) = delete;
  void Libere() {
    if (m_pcl != nullptr) m_pcl->Release();
    m_pcl = nullptr;
  }
  CVM* operator->() const { return m_pcl; }
  CVM* pcl() const { return m_pcl; }

 private:
  CVM* m_pcl;
};

// An entry of an opcode table replaced for a scope.
class CEntreeRemplacee {
 public:
  CEntreeRemplacee(EntreeInst* pTable, u8 nOpcode, PFNINST pfn)
      : m_pEntree(&pTable[nOpcode]), m_pfnAvant(m_pEntree->load()) {
    m_pEntree->store(pfn);
  }
  ~CEntreeRemplacee() { m_pEntree->store(m_pfnAvant); }
  CEntreeRemplacee(const CEntreeRemplacee&) = delete;
  CEntreeRemplacee& operator=(const CEntreeRemplacee&) = delete;

 private:
  EntreeInst* m_pEntree;
  PFNINST m_pfnAvant;
};

// The main machine, the global information, the main thread, a project
// execution context and the conversion and calculation of the machine's own
// dynamic values (as its start binds them), installed for the life of the
// object.
class CEnvironnementVM {
 public:
  CEnvironnementVM()
      : m_pclMainAvant(gpclMainVM),
        m_pclInfoAvant(gpclGlobalInfo),
        m_pclThreadAvant(CThread::s_pclGetThreadCourant()),
        m_stConversionAvant(gstLiaisonConversion),
        m_stCalculAvant(gstLiaisonCalcul) {
    LieConversionMachine(nullptr);
    LieCalculMachine(nullptr);
    gpclMainVM = &m_clMain;
    gpclGlobalInfo = &m_clInfo;
    m_clInfo.m_pclThreadPrincipal = &m_clThread;
    CThread::s_SetThreadCourant(&m_clThread);
    m_clGlobal.SetAnalyse(0, 0);
  }
  ~CEnvironnementVM() {
    gpclMainVM = m_pclMainAvant;
    gpclGlobalInfo = m_pclInfoAvant;
    CThread::s_SetThreadCourant(m_pclThreadAvant);
    gstLiaisonCalcul = m_stCalculAvant;
    gstLiaisonConversion = m_stConversionAvant;
  }
  CEnvironnementVM(const CEnvironnementVM&) = delete;
  CEnvironnementVM& operator=(const CEnvironnementVM&) = delete;

  // A new context element of the project's execution context (the machine
  // made on it owns it).
  CContexteElement* pclNouveauContexte(const wchar_t* pszNom = nullptr) {
    auto* pcl = new CContexteElement();
    pcl->m_strNom = pszNom;
    pcl->m_pclContexteExecution = &m_clContexte;
    pcl->m_pclContexteGlobalClient = &m_clGlobal;
    return pcl;
  }
  // The project's machine, known to the global information and to its
  // execution context.
  CVM* pclCreeProjet() {
    CVM* pcl = CVM::s_pclCreeVM_Projet(pclNouveauContexte(L"PROJET"));
    m_clInfo.m_pclVMProjet = pcl;
    m_clContexte.SetVMProjet(pcl);
    return pcl;
  }
  // The project's machine as an application has it: its execution context
  // is the main machine, which a thread's end notice reaches (the records
  // a thread leaves there are ended by it). Its code goes to the main
  // machine's code store.
  CVM* pclCreeProjetApplication() {
    CContexteElement* pclContexte = pclNouveauContexte(L"PROJET");
    pclContexte->m_pclContexteExecution = &m_clMain;
    CVM* pcl = CVM::s_pclCreeVM_Projet(pclContexte);
    m_clInfo.m_pclVMProjet = pcl;
    m_clMain.SetVMProjet(pcl);
    return pcl;
  }

  CFakeMainVM m_clMain;
  CGlobalInfo m_clInfo;
  CThread m_clThread;
  CJournalEnregistreur m_clGlobal;
  CFakeContexteExecution m_clContexte;

 private:
  CMainVM* m_pclMainAvant;
  CGlobalInfo* m_pclInfoAvant;
  CThread* m_pclThreadAvant;
  STLiaisonConversion m_stConversionAvant;
  STLiaisonCalcul m_stCalculAvant;
};

// Runs a frame on a machine as the calls do: prepared, run, ended. The
// result of the preparation.
inline bool bExecuteFrame(CVM* pclVM, CCodeExec* pclFrame) {
  const bool b = pclVM->__bBeforeRun(nullptr, pclFrame, 0, 0);
  if (b) pclVM->__MainRun(nullptr, nullptr, nullptr);
  pclVM->__AfterRun();
  return b;
}

}  // namespace vj::test
