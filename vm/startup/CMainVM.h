// CMainVM: the main machine of the process. It is at once the project's
// execution context (CContexteExecution) and the global client context
// (CContexteGlobalClient); it carries the product codes and information,
// the command line of the run, the execution log and audit holder and the
// topology collector, the warnings already shown, the machine's tables of
// loaded components, and the services the machines use. It owns the context elements that no machine
// has claimed yet, keeps the three values it hands to the next machine made
// for a component, answers the generic actions that a machine does not
// answer itself, stops the timers of a machine, calls the piloting callback
// of the host, fills the error of code newer than the machine, and copies a
// database context for a class instance. The main machine itself
// (execution contexts, start-up, the user-interface component, the error
// display) comes with the machine's start-up; until then every operation
// answers as a main machine with nothing to do.
//
// One main machine per process (gpclMainVM). Its list of unclaimed context
// elements is guarded by its own mutex. Two process-wide recursive
// sections, each held only while several threads run (CSectionSiMT):
// ms_stSectionCritiqueListeVM guards the element instances' lists of
// machines and the machines' lists of children; ms_stSectionCritiqueGenerale
// (CSectionGeneraleSiMT) guards the global list of class instances, the
// classes' instance counts and the code stores' changes, and its holder
// waits out the frames' look-ups made without it (CSectionGenerale).
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>

#include <unordered_set>

#include "include/IMainVM.h"
#include "include/IGlobalFactory.h"
#include "include/STGetExecParam.h"
#include "include/IVMEditeurClient.h"
#include "util/crypto/CCryptHomeMade.h"
#include "util/platform/CVerrouLegerReentrant.h"
#include "util/platform/VJTypes.h"
#include "vm/types/CompteMT.h"
#include "util/strings/CTString.h"
#include "vm/context/CContexteExecution.h"
#include "vm/context/CContexteGlobalClient.h"
#include "vm/context/CContexteQB.h"
#include "vm/context/CGetRessource.h"
#include "vm/startup/CCallbackExterneElement.h"
#include "vm/startup/CCollecteurTopo.h"
#include "vm/startup/CDumpMemoire.h"
#include "vm/startup/CEnumerationElementDirect.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/startup/CIVMData.h"
#include "vm/startup/CObjetSynchroKL.h"
#include "vm/startup/CSectionGenerale.h"
#include "vm/startup/CThread.h"
#include "vm/startup/CThreadQueue.h"
#include "vm/startup/CFonctionTrace.h"
#include "vm/startup/CIVMData.h"
#include "vm/utilities/CRecyclageThread.h"
#include "vm/utilities/CZList.h"

namespace vj {

class CAccesElement;
class CClasseDINO;
struct STOuvreVJLLE;
class CCodeInfo;
class CCodeTraitement;
class CManipuleInstance;
class IEmpileParametreAppel;
struct CCodeAExecuter;
class CCopieContexteQB;
class CCodeExec;
class CContexteElement;
class CGestPOOExec;
class CSourceClasseProjet;
class CInfoProjet;
class CLibShop;
class CLigneCommande;
class CParametreExecution;
class CVisiteurOperationContexte;
class CVMProjet;
class CDumpBuffer;
class CLogAudit;
class CLogExecution;
class CDebogageErreur;
class CListeTimer;
class CInfoTimer;
class CDelegue;
class CListeAppelMethode;
class CCodeInfo;
class CExecContexteQB;
class ITkwUtilisateur;
class CInfoLocale;
class CManipuleInstance;
class CThread;
struct CContexteLangageExterne;
class IKLLibrary;
class CVM;
class CVJMFile;
class CKLBIN;
class CAny;
class CXError;
class CParallelTask;
class IQBManager;
class ICompilateur;
class IComposanteCompilateur;
struct STCompile;
struct STCompilationDynamique;
class CActionThreadPrincipal;
class CSimpleBuffer;
class CElementExecution;
class IInterfaceObjetIHM;
class IInterfaceCodeIHM;
class IRplSynchro;
class IQBLinkDescription;
class IQBItemDescription;
class IQBDataSourceDescription;
class CUtiliseComposante;
class CVJLFile;
class CInfoLocale;
class IManagerEtat;
class IOBJGate;
class IObjetAPCode;
class IQBContextExtended;
class IXStream;

// The machine's table entry of a loaded component: its library and its
// function and variable tables (InfoComposante 34, 33, 26, 25). A null
// library marks an empty entry.
struct STInfoComposante {
  IKLLibrary* piLibrairie = nullptr;
  i32 nNbFonction = 0;
  void* pTabFonction = nullptr;
  i32 nNbVariable = 0;
  void* pTabVariable = nullptr;
};

// A warning already shown at one place of the code.
struct STWarningIgnore {
  u32 nWarning;
  u32 nIdCode;   // identity of the code block
  u32 nLigne;    // current line of the code block
  bool operator==(const STWarningIgnore&) const = default;
};

// Its bases, in this order: the machine data interface (primary), the
// editor-client interface, the project execution context, the global client
// context, the global factory, the image loader and the main-machine
// interface; the other libraries reach the interfaces by slot.
// Paths of the start-up: the directory part of a path (with its final
// separator) and its file name; a final separator added; the path of the
// running process's executable.
void DecoupeChemin(const wchar_t* pszChemin, CTString& strRepertoire, CTString& strNom);
void AjouteSeparateur(CTString& str);
void CheminExecutable(CTString& str);

class CContexteExterne;
class CSLevel;
struct _STVJExtern;
struct _STInitLE;

class CMainVM : public CIVMData,
                public IVMEditeurClient,
                public CContexteExecution,
                public CContexteGlobalClient,
                public IGlobalFactory,
                public CIImageLoader,
                public CIMainVM {
 public:
  // Reasons of RemplitErreurCPLRecente.
  enum eRAISONCPL : int {
    CPL_CODE_TROP_RECENT = 0,
    CPL_NOUVELLE_FONCTIONNALITE = 1,
    CPL_NOUVEAU_TYPE = 2,
    CPL_NOUVEAU_MESSAGE_CS = 3,
    CPL_NOUVELLE_PROPRIETE = 4,
    CPL_NOUVEL_ACCESSEUR = 5,
  };

  // The section of the lists of machines (element instances' lists and
  // machines' children).
  static inline std::recursive_mutex ms_stSectionCritiqueListeVM;
  // The general section: the global list of class instances and the
  // classes' instance counts, the code stores' changes; a treatment's frame
  // is looked up while several threads run without it, counted as a call
  // its holder waits out (CSectionGenerale), or under it while it is held.
  static inline CSectionGenerale ms_stSectionCritiqueGenerale;
  // The host's pilot callback (installed when either form is set) and the
  // external-caller context that installed it.
  static inline CCallbackAW ms_clCallbackPilotage{};
  static inline CContexteExterne* ms_pclContextePilotage = nullptr;

  // The product name and the full name made from it ("%s MacOS 32 bits").
  class CInformationProduit {
   public:
    CInformationProduit() { SetNom(L"Vornix"); }
    void SetNom(const wchar_t* pszNom);
    CTString m_strNom, m_strNomComplet;
  };

  // hInstance: the library's own module handle, given to the library shop.
  explicit CMainVM(HINSTANCE__* hInstance = nullptr);
  CMainVM(const CMainVM&) = delete;
  CMainVM& operator=(const CMainVM&) = delete;
  // Deletes the context elements that no machine claimed.
  virtual ~CMainVM();

  // ---- Process-wide: the thread section (component loading, the threads'
  // records in the contexts) while several threads run. A light reentrant
  // lock: every task's run takes it for its thread's record and its end,
  // held a few instructions each time, where a system mutex's pair costs
  // several times the hold.
  static inline CVerrouLegerReentrant ms_stSectionCritiqueThread;
  // The process-wide assertion flag: follows bit 23 ("+EA") of the log and
  // audit holder's combined options.
  static inline std::atomic<bool> ms_bAssertActifInterne{false};
  // The external assertion switch (false at start) and the re-entry guard
  // of assertions (true at start, false while an assertion is treated).
  static inline std::atomic<bool> ms_bAssertActifExterne{false};
  static inline std::atomic<bool> ms_bAssertAutorise{true};

  // ---- Unclaimed context elements (owned by the main machine until a
  // machine claims one).
  void EnregistreContexte(CContexteElement* pclContexte);
  // Takes the element out of the list: its caller owns it from then on.
  void UtiliseContexte(CContexteElement* pclContexte);
  // Takes the element out of the list and deletes it.
  void AnnuleContexte(CContexteElement* pclContexte);
  // Deletes every element still unclaimed (the machine's end).
  void __PurgeContexte();
  bool bContexteEnAttente(const CContexteElement* pclContexte) const;
  // A new context element for the current project, registered as
  // unclaimed; null when none can be made (here: a copy of the project
  // machine's element, registered; null without a project machine).
  virtual CContexteElement* vpclCreeContexteElementProjet();
  // A new context element for an element of a set (its set, the set's
  // component face and execution context, this global client context and
  // the element), registered as unclaimed.
  CContexteElement* pclCreeNouveauContexteElement(CEnsembleBase* pclEnsemble, CElementExecution* pclElement);

  // ---- The project's state: 0 at start, 1 once its initialisation code
  // ran, 2 once it is ending (threads waiting for the main thread read it).
  static constexpr int kPROJET_DEMARRE = 0;
  static constexpr int kPROJET_INITIALISE = 1;
  static constexpr int kPROJET_FIN = 2;
  std::atomic<int> m_nEtatProjet{kPROJET_DEMARRE};
  // ---- Main-thread actions (CMainVMActions.cpp): work that another thread
  // hands to the main thread. The user-interface object receives the
  // action's code (3 run a cross-thread request, then post its signal; 4 run
  // the next queued action; 5 drain the interface update requests) and the
  // component calls the machine back once on the main thread per action
  // (CVM::s_ActionThreadPrincipal).
  static constexpr int kACTION_CROSS_THREAD = 3;
  static constexpr int kACTION_FILE = 4;
  static constexpr int kACTION_MISE_A_JOUR_IHM = 5;  // drains the interface update requests
  // Posted by a thread that is not the main thread (a null thread counts as
  // another thread when a main thread object exists); an action posted from
  // the main thread itself is dropped. A cross-thread request (3) that
  // cannot be handed over (no user-interface object, or posted from the
  // main thread) fails at once: its caller is told rather than left waiting.
  void DeclencheActionThreadPrincipal(CThread* pclThread, int nAction, void* pParametre);
  // The same from another thread (the interpreter's form).
  virtual void DeclencheActionThreadPrincipal(int nAction, void* pParametre);
  // Queues a parallel task that must run on the main thread, then wakes it
  // (action 4, parameter 0) when a user-interface object exists.
  void DeclencheActionThreadPrincipal(CParallelTask* pclTache);
  // Runs the first queued action, if any, and deletes it (one per call).
  void TraiteActionThreadPrincipal(CVM* pclVM);
  // The timer form of the callback: one queued action, no machine.
  static void __s_TimerActionThreadPrincipal(void* hFenetre, unsigned int nMessage, std::uintptr_t nIdentifiant,
                                             unsigned long nTemps);
  // Number of actions waiting (tests and dumps).
  std::size_t nGetNbActionThreadPrincipal();
  // Deletes the actions that never ran (the machine's end).
  void __VideActionThreadPrincipal();

  // ---- Trace output (CFonctionTrace) and the dynamic compiler
  // (CMainVMCompilation.cpp).
  CFonctionTrace m_clFonctionTrace{this};
  // The trace options: with kOPTION_TRACE_ACTION_EXTERNE, a host action
  // that no callback of the host receives is traced ("ESC" closes the
  // object).
  static constexpr u8 kOPTION_TRACE_ACTION_EXTERNE = 0x10;
  u8 m_nOptionTrace = 0;
  // 1 the compiler is ready, 2 a preparation is in progress (or failed
  // before: the machine does not try again), 0 failure. The in-progress
  // mark is taken atomically: two threads never prepare at once.
  int nInitDynCompile(CVM* pclVM, CXError* pclErreur);
  // 0 with the module, 1 with the compiler's error text, 2 with "ERR" when
  // the compiler is not ready.
  int nCompilation(const wchar_t* pszNomCode, const wchar_t* pszCode, CElementExecution* pclElement,
                   CTString& strErreur, void*& pModule, bool bOption, CVM* pclVM, CXError* pclErreur);
  int nCompilation(STCompile* pstCompile, STCompilationDynamique* pstRequete, CVM* pclVM, CXError* pclErreur);
  void LibereBlocCompilation(void* pModule);
  // The compiler component, asked of the library shop ("MainKL", object 15
  // of component 26, version 0xD0007); null with the error filled.
  virtual IComposanteCompilateur* vpiGetComposanteCompilateur(CXError* pclErreur);
  void __TermDynCompile();
  IComposanteCompilateur* m_piComposanteCompilateur = nullptr;
  ICompilateur* m_piCompilateur = nullptr;  // set: the compiler is ready
  std::atomic<bool> m_bDynCompileEnCours{false};

  // ---- The three values for the next machine of a component.
  std::uintptr_t m_tabValeurAttente[3] = {0, 0, 0};

  // ---- Product and version.
  // Only the first call counts; publishes the real and execution codes.
  void SetCodeProduit(int nReel, int nFenetre, int nExecution);
  int nGetCodeProduitReel() const { return m_nCodeProduitReel; }
  int nGetCodeProduitFenetre() const { return m_nCodeProduitFenetre; }
  int nGetCodeProduitExecution() const { return m_nCodeProduitExecution; }
  static void ModifieVersionActive(u32 nVersion);
  // Code 50: the machine's version stamp (12 characters and two blanks),
  // as an address; any other code 0.
  static std::uintptr_t s_dwGetInformation(int nCode);
  // The internal language from the third character of the stamp: "C" 4,
  // "A" 9, anything else 12.
  static int s_nLangueInterneTampon(const char* pszTampon);
  static void ChangeLangueInterne(int nLangue);
  static const char* const ms_pszTamponVersion;
  CInformationProduit m_clInformationProduit;

  // ---- Services.
  // The main machine's generic actions (1 analysis path, 2 product 20, 3
  // real product code, 4 alphabet, 6 no directory management, 8 exception
  // window, 9 local time into a _SYSTEMTIME, 10 start the user-interface
  // object, 15 automatic database error assistance); others 0.
  unsigned long dwActionGenerique(unsigned int nAction, unsigned long nValeur) override;
  bool m_bSansGestionRepertoire = false;  // set by action 6
  void* m_pclFenetreException = nullptr;  // the window of an uncaught error, when one is shown
  CInfoProjet* m_pclInfoProjet = nullptr;  // the project description of the run (not owned here)

  // The text form of the main library file's GUID (the first library-file
  // context's); empty before any library file is loaded.
  void vGetGUID(CTString& strOut) override;
  // The project description of the run, as the element search reads it.
  CInfoEnsemble* _vpclGetInfoEnsemble() override;

  // ---- Warnings shown once per place of the code: true when no code (or a
  // code without identity) is given, or when the warning was not shown at
  // the code's current line (remembered when bMemorise).
  virtual bool bAutoriseWarninExecution(CCodeExec* pclCode, unsigned int nWarning, signed char bMemorise);

  // ---- Command line of the run (shared; one reference held).
  void SetLigneCommande(CLigneCommande* pclLigne);
  // The command line; an empty one made and kept when none was given.
  CLigneCommande* pclGetLigneCommande();
  // The location-list file: as a string and as a copy of at most 260
  // characters.
  void SetRepFichier(const wchar_t* pszChemin);
  CTString m_strRepFichier;
  wchar_t m_szRepFichier[261] = {};

  // ---- Execution log and audit (the global client context holds them;
  // Termine ends both when the machine goes).
  CLogExecution* pclGetLogExecution() const;
  // The log writer of the project's machines receives their treatment and
  // element records in this execution log.
  CLogExecution* vpclGetLogExecution() override { return pclGetLogExecution(); }
  // Under the holder's lock; without a log, one lock-free read and no lock.
  bool vbAvecLogExecution(void (*pfn)(CLogExecution*, void*), void* pContexte) override;
  // The file of a log or audit made from the pattern (naming below) with
  // the extension "vlog" or "vaudit"; true unless the activation gives 0.
  bool __bInitLogExecution(const wchar_t* pszMotif, int nOptions, CXError* pclErreur);
  bool __bInitAuditExecution(const wchar_t* pszMotif, int nOptions, CXError* pclErreur);
  // The same while the application runs: a new file receives its opening
  // records (launch, then a thread start per thread).
  bool vbActiveLogFonction(const wchar_t* pszMotif, int nOptions, CXError* pclErreur) override;
  // A pattern beginning with "?" asks the user first (message 6404); a
  // "no" gives true and nothing else; a "yes" proposes the default name in
  // the file selector (6402, 6403): cancelled gives true, failed false.
  bool vbActiveAuditFonction(const wchar_t* pszMotif, int nOptions, CVM* pclVM, CXError* pclErreur) override;
  // The user's answer to a yes-or-no question (function 6 of the
  // user-interface component, the question as its one parameter); false
  // when the call fails.
  virtual bool vbQuestionUtilisateur(CVM* pclVM, const wchar_t* pszQuestion, bool& bOui, CXError* pclErreur);
  // The file selector (function 186 of the standard-functions component)
  // with the title and filter messages, the proposed path (replaced by the
  // chosen one) and the extension: 0 chosen, 1 cancelled, 2 failed.
  static int __s_nSelecteurFichier(unsigned int nTitre, unsigned int nFiltre, CXYString<wchar_t>& strChemin,
                                   const wchar_t* pszExtension, CVM* pclVM, CXError* pclErreur);
  // The machine asks through this one (tests answer in its place).
  virtual int vnSelecteurFichier(unsigned int nTitre, unsigned int nFiltre, CXYString<wchar_t>& strChemin,
                                 const wchar_t* pszExtension, CVM* pclVM, CXError* pclErreur) {
    return __s_nSelecteurFichier(nTitre, nFiltre, strChemin, pszExtension, pclVM, pclErreur);
  }
  static constexpr unsigned int kMSG_AUDIT_QUESTION = 6404;
  static constexpr unsigned int kMSG_AUDIT_TITRE = 6402;
  static constexpr unsigned int kMSG_AUDIT_FILTRE = 6403;
  // The opening records of a file switched on while the application runs:
  // the launch record, then the component-loaded record of every external
  // component (COpDemarreLog), under the general section while several
  // threads run.
  void __InitialiseLog(CLogExecution* pclLog);
  // Visits the contexts: this one as the main context, then its
  // sub-elements (the external components' contexts it knows).
  void vExecuteOperation(CVisiteurOperationContexte* pclVisiteur) override;
  // The launch record into both files (or into one writer).
  void __LogLancement();
  void __LogLancement(CLogExecution* pclLog);
  // The thread-start record of a thread of the language: the debug
  // information of the thread's code (none: empty names) is loaded, then the
  // record goes to both files when one is active; the second form writes it
  // into one writer only.
  void __LogDebutThread(CThread* pclThread, CCodeExec* pclCode);
  void __LogDebutThread(CLogExecution* pclLog, CThread* pclThread, CCodeExec* pclCode);
  // The same for a thread that the application did not start (empty code
  // names).
  void __LogDebutThreadExterne(CThread* pclThread);
  // The thread-end record into both files when one is active.
  void __LogFinThread(CThread* pclThread);
  // File naming for logs, audits and dumps: an empty pattern is
  // "[%RepDonneesUtilisateur%][%NomExe%]_[%Date%]_[%Heure%]"; markers
  // (French then English spelling, any case) are replaced; the result is
  // cut to 260 characters.
  void __FormateNomFichier(wchar_t (&szOut)[261], const wchar_t* pszMotif);
  void FormateNomFichierExtension(wchar_t (&szOut)[261], const wchar_t* pszMotif, const wchar_t* pszExtension);
  CTString m_strCheminExe;          // full path of the executable
  CTString m_strRepertoireDonnees;  // the project's data directory (empty: the execution directory)
  CTString m_strRepertoireUtilisateur;  // the user's data directory from the directory list
  u32 m_nModeLancement = 0;         // launch mode word
  // The application's flags: bit 0x10 makes a component's version
  // question answered by the component's own library file.
  u32 m_nFlagsApplication = 0;
  static constexpr u32 kAPPLICATION_VERSION_FICHIER = 0x10;
  u8 m_nMasqueTypeTest = 0;         // the kinds of test the test mode runs (none set here)
  CTString m_strNomProjet;          // the project's name (empty without a project description)

  // ---- The topology collector, published to the other libraries.
  CCollecteurTopo m_clCollecteurTopo;

  // ---- Components (the machine's tables used by the function-call road).
  CLibShop* m_pclLibShop = nullptr;  // owned when start-up made it (m_bLibShopPossede)
  bool m_bLibShopPossede = false;
  // Loads a component through the shop (under the thread section while
  // several threads run); null with the main error filled. After the
  // database component (7) loads: in stored-procedure mode the database
  // context given receives the library; otherwise, when the project has no
  // database context yet, one is made and becomes the project's (its first
  // thread record's, the project machine's, the user-interface object's).
  IKLLibrary* piChargeComposante(int nComposante, bool bFlag, CExecContexteQB* pclContexteQB = nullptr);
  bool __bApresChargementComposante(int nComposante, IKLLibrary* piLibrairie, CExecContexteQB* pclContexteQB);
  // Launch mode bit 10: stored-procedure mode.
  static constexpr u32 kMODE_PROCEDURE_STOCKEE = 0x400;
  // What three components need before they load: 1 (refused with 3005 in
  // product 30 unless a modal window is piloted; else the user-interface
  // object starts), 21 (the report manager starts), 7 (the engine manager
  // is asked of the shop when missing). False with the main error filled.
  bool __bAvantChargementComposante(int nComposante);
  // The user-interface object: true when it exists; else the gateway
  // starts and gives it (user error 2003 with the library of component 1
  // when it gives none).
  bool bInitOBJVolee();
  // In test mode or when the shop's flags of component 1 ask for it.
  bool bInitOBJLancement();
  // The end-of-initialisation hook handed to the user-interface object:
  // the machine is its parameter.
  static void __s_FinInit(void* pMainVM, unsigned int a, unsigned int b);
  // The user-interface code interface (one reference held) and the same as
  // the default code interface of external callers (not counted).
  IInterfaceCodeIHM* m_piInterfaceCodeIHM = nullptr;
  IInterfaceCodeIHM* m_piInterfaceCodeExterne = nullptr;
  // The report manager, asked of the shop ("ManagerEtatExe", object 90 of
  // component 21, version 8) when missing; it then receives the no-space
  // field flag and the alphabet.
  bool __bInitETAVolee();
  // The engine manager ("QBManager", object 76 of component 7, version 15)
  // asked of the shop when missing; InitQBManager keeps a given one.
  // Both give the manager the machine data interface (its slot 7).
  bool bInitQBManager(CXError* pclErreur);
  void InitQBManager(IQBManager* piManager);
  // Component 7 loaded at launch: in test mode or when the shop's flags of
  // 7 ask for it. Loaded whenever the project's database context or the
  // manager is missing.
  bool bInitQBLancement();
  bool __bCheckContexteQB();
  // A new database context (re-entrant calls get the one being made);
  // without a library, component 7 is loaded through the thread's
  // component user. It receives the library and, when given, the project's
  // information. Null with the error filled.
  CExecContexteQB* pclCreeContexteQB(CInfoProjet* pclInfoProjet, CContexteExecution* pclContexte,
                                     CThread* pclThread, IKLLibrary* piLibrairie, CXError* pclErreur);
  // The project context's database context for a thread without one.
  CContexteQB* _vpclCreeContexteQB_SansSC(CContexteThread* pstThread, CXError* pclErreur) override;
  CExecContexteQB* m_pclContexteQBEnCreation = nullptr;  // re-entrancy guard (main thread only)
  // The component user of the main thread (component 7 for a new context).
  CUtiliseComposante& clGetUtiliseComposante();
  // Replication (the execution parameter file's "RPL"/"NBRPL" 1), then the
  // engine manager's start (its slot 13) with the parameter file.
  bool bInitContexteQB(CExecContexteQB* pclContexte, CXError* pclErreur);
  IRplSynchro* m_piRplSynchro = nullptr;  // the replication synchroniser (another library's)
  // New descriptions from the database component: link (77), item (75),
  // data file (74).
  IQBLinkDescription* piGetNewDescLink(CXError* pclErreur);
  IQBItemDescription* piGetNewDescItem(CXError* pclErreur);
  IQBDataSourceDescription* piGetNewDescFile(CXError* pclErreur);
  // ---- Procedures loaded on demand: the element found by name with the
  // window-page type (else by its name as a file path), its procedures
  // marked loaded in the project code index, {name, block} recorded.
  struct STProcedureChargee {
    CTString strNom;
    int nBloc = -1;
  };
  bool bChargeProcedure(const wchar_t* pszNom, CXError* pclErreur);
  // The treatment caches emptied, then the first record of that name
  // (case and accents aside) unloaded and removed; true also when none.
  bool bDechargeProcedure(const wchar_t* pszNom, CXError* pclErreur);
  void VideCacheTraitement();
  void __PurgeChargeProcedure();
  const std::vector<STProcedureChargee>& tabProcedureChargee() const { return m_tabProcedureChargee; }
  // ---- The method-call list: delegates whose calls are pending, each held
  // with one reference (CMainVMFin.cpp). Appending takes a reference;
  // __TermineAppelMethode (a context's or the project's end, the internal
  // termination) forgets the language's registered test error procedure
  // and has every delegate release the instance it holds, leaving them
  // listed; __PurgeAppelMethode (internal termination) unlinks every entry
  // and drops its reference. Under the general section while several
  // threads run.
  void AjouteAppelMethode(CDelegue* pclDelegue);
  void __TermineAppelMethode();
  void __PurgeAppelMethode();
  CTZList<CListeAppelMethode> m_clListeAppelMethode;
  // The window-page type: 0x10002 with window product code 30, else 2.
  static inline u32 ms_dwTypeFenetrePage = 2;
  static constexpr int kPRODUIT_FENETRE_PAGE = 30;     // the window product code of page projects
  static constexpr u32 kTYPE_FENETRE_PAGE = 2;
  static constexpr u32 kTYPE_FENETRE_PAGE_30 = 0x10002;
  IQBManager* m_piQBManager = nullptr;  // the engine manager (another library's object)
  bool m_bPilotageActif = false;       // a modal window is piloted by an external caller
  IOBJGate* m_piPasserelleIHM = nullptr;  // the gateway ("ObjGate") once started
  // Makes room for the number (number + 50 entries) and loads the entry.
  bool bMAJTableauComposante(STInfoComposante*& pstTable, int& nNbEntree, int nComposante, bool bFlag,
                             CExecContexteQB* pclContexteQB, CXError* pclErreur);
  bool bMAJTableauComposante(STInfoComposante*& pstTable, int& nNbEntree, int nComposante, bool bFlag,
                             CXError* pclErreur) {
    return bMAJTableauComposante(pstTable, nNbEntree, nComposante, bFlag, nullptr, pclErreur);
  }
  void LibereComposante(STInfoComposante*& pstTable, int& nNbEntree);
  // The component number of a type identifier: the three digits after its
  // first two characters; the component loaded; -1 with the error filled.
  int __nChargeComposanteType(const wchar_t* pszIdentifiant, CXError* pclErreur);
  // A native object type (word 111 without its null flag) needs its
  // component: loaded from the identifier of the type's class; true when
  // the class is known (else user error 3309 with the type's name, "UEL =
  // 169"); any other type needs nothing (true).
  bool bChargeComposanteType(const CTypeCommun& clType, CXError* pclErreur);
  // The type of a full identifier: from the registry, else after loading
  // the component that the identifier names; checked as above; null.
  const CTypeCommun* pclGetTypeParIDComplet(const wchar_t* pszIdentifiant, CXError* pclErreur);
  // The registry's type of the identifier, without loading.
  const CTypeCommun* pclGetTypeDescriptionParIDComplet(const wchar_t* pszIdentifiant);
  // The native class of the type of that name; null for another type.
  CClasseDINO* pclGetClasseDINO(const wchar_t* pszNom, CXError* pclErreur);
  CXError* pclGetErreurPrincipale() { return m_pclErreurPrincipale.get(); }
  // Ends every timer of the list and empties it.
  virtual void ArreteListeTimer(CListeTimer* pclListe, CVM* pclVM);

  // ---- The timer service (CMainVMTimer.cpp). Every timer of the process
  // by number, under its own mutex. A timer starts a platform timer through
  // the user-interface component with ten times the period it is given
  // (the language's periods count hundredths of a second); when the
  // platform timer fires, the component calls s_bDeclencheTimer, which runs
  // the timer on its machine (CVM::bExecuteTimer) and keeps the timer alive
  // for that run even when the run ends it.
  // Modes: bit 1 the component's alternative start; bit 2 a one-shot timer
  // (its flag bit 0). Timer gives 0, TimerSys 2, automatic procedures 3.
  static constexpr int kNUMERO_TIMER_LIBRE = 0x40000000;  // an automatic number (0x40000001 upwards)
  static constexpr int kNUMERO_TIMER_SUIVANT = -1;       // one above the highest number
  static constexpr int kNUMERO_TIMER_MAX = 0x3FFFFFFF;   // the numbers a program chooses: 1 to this
  static constexpr unsigned int kERR_NUMERO_TIMER = 1030;
  static constexpr int kMODE_TIMER_UNIQUE = 0x4;
  static constexpr unsigned int kFACTEUR_PERIODE_TIMER = 10;
  // Starts (or restarts under the same number) a timer of pclVM that runs
  // the delegate (one reference taken), owned by piObjet, with its runs in
  // the database context; the machine's list records the number. The
  // number, 0 when the platform timer cannot start (the error filled) or
  // with user error 1030 for a number outside 1 to kNUMERO_TIMER_MAX that
  // names no timer.
  int nStartTimer(CVM* pclVM, CListeTimer* pclListe, int nPeriode, CDelegue* pclDelegue, IObjetAPCode* piObjet,
                  CExecContexteQB* pclContexteQB, int nNumero, int nMode, CXError* pclErreur);
  // Ends a timer: its platform timer stopped, out of its list and of the
  // service; bOption 1 also drops the delegate at once. True, also for a
  // number that names no running timer.
  bool bEndTimer(int nNumero, signed char bOption, CVM* pclVM);
  // Stops one timer: the treatment that carries its number forgets it (-1),
  // and its platform timer is killed through the user-interface objects
  // and the timer deactivated (bOption: drop the delegate at once).
  void __ObjEndTimer(CInfoTimer* pclTimer, signed char bOption, CVM* pclVM);
  // The same with option 1, its number left in its list (the list is being
  // walked); true.
  bool bEndTimerInterne(int nNumero, CVM* pclVM);
  // Ends every timer (the machine's end).
  void __VideTimer();
  // Ends every timer whose delegate runs that treatment.
  void ArreteTimer(const CCodeInfo* pclInfo, CVM* pclVM);
  // The running timer of a number, or null.
  CInfoTimer* pclGetTimer(int nNumero);
  int nGetNbTimer();
  // The user-interface component's call when a platform timer fires (the
  // pointer it was given): false for a timer that no longer exists.
  static bool s_bDeclencheTimer(void* pTimer, CXError* pclErreur, signed char* pbExecute);
  // The piloting callback (code 1 an element's initialisation ended, 2 it is
  // detached); returns the value to keep for the next call. Here: the value.
  virtual unsigned long dwCallbackPilotage(CVM* pclVM, IObjetAPCode* piObjet, int nCode, unsigned long nValeur);
  // The object interface of the user-interface component, set when the
  // component is initialised (null: none; not owned).
  IInterfaceObjetIHM* m_piObjetIHM = nullptr;
  // Gives the user-interface object an engine context (null: none).
  virtual void vSetContexteQBObjetIHM(IQBContextExtended* piContexte);
  // A copy of a database context in a mode (the context's own copy), one
  // reference for the caller; null on failure with the error filled.
  static CContexteQB* pclCopieContexteQB(CContexteQB* pclContexte, CopieContexteQB::EMode eMode, CVM* pclVM,
                                         CXError* pclErreur);

  // Fills the error of code or data newer than the machine: user error 1050
  // (1007 with the two library names when gpclMainVM->m_bNommeBibliotheques), the
  // reason's debug lines, the versions for reasons 0 to 2, "UEL = %d" with
  // the number, then "INS = %d" and "CSI = %d" when not -1.
  // Static: without a main machine, the error does not name the libraries.
  static void RemplitErreurCPLRecente(CXError* pclErreur, eRAISONCPL eRaison, int nValeur, int nNumero,
                                      int nINS = -1, int nCSI = -1);
  // Fills the error of code older than the machine accepts: user error 1051
  // (1006 with the two library names when gpclMainVM->m_bNommeBibliotheques),
  // "Code trop ancien" and the three version lines.
  static void RemplitErreurVMRecente(CXError* pclErreur, int nVersionCode);
  bool m_bNommeBibliotheques = false;

  // The execution mode bits: bit 0 makes sub-string extractions take a
  // start position below 1 as 1.
  u32 nGetModeExecution() const noexcept override { return m_nModeExecution.load(std::memory_order_relaxed); }
  void SetModeExecution(u32 n) noexcept { m_nModeExecution.store(n, std::memory_order_relaxed); }

  // ---- End of program and error display, as the execution errors call
  // them. The application's end and the error window come with start-up;
  // here each answers as a main machine with no application to end and no
  // window to show (the display answers 0).
  // Serialises the display of unhandled fatal errors (held only while
  // several threads run).
  static inline std::recursive_mutex ms_stSectionCritiqueErreur;
  // Ends the application (restarting it when bRelance).
  virtual void FinProgramme(const wchar_t* pszMessage, signed char bOption1, signed char bOption2, signed char bRelance);
  // The same after an error.
  virtual void FinProgrammeErreur(CXError* pclErreur, signed char bRelance);
  // Hands an error to the caller of the embedding interface.
  virtual void KLERemplitErreur(const CXError& clErreur);
  // Shows an error that no code handled (CMainVMErreur.cpp): nothing once
  // the program is ending or for user error 2943; the spy output when it is
  // on; else the exception window (bContinue: going on is offered, while
  // the project's code runs; bTitreExecution: message 4202 as title and no
  // project text) in the language given, or the last-resort box when the
  // window does not open. 1 go on (the window's 1 also relaunches the
  // application at its end), 2 the user asked to debug. The last argument
  // is not used.
  virtual int nAfficheErreur(CVM* pclVM, const CXError* pclErreur, signed char bOption, signed char bContinue,
                             signed char bTitreExecution, int eLangue, const wchar_t* pszTitre);
  static constexpr unsigned int kERREUR_SANS_AFFICHAGE = 2943;
  // The full dump of the error in a message box without owner, with an
  // empty caption and the error style.
  void __AfficheErreurDernierRecours(const CXError* pclErreur);
  // The spy output the display offers the error to (XASS_bWriteSpy unless a
  // test replaced it).
  using PFN_EcritEspion = bool (*)(const wchar_t* pszTexte, int nLongueur, const wchar_t* pszPrefixe,
                                   const wchar_t* pszSuffixe);
  static PFN_EcritEspion ms_pfnEcritEspion;
  // The incident component "CCFeedback": loaded once through the project's
  // context (state 1 present, 2 absent); true when present.
  static constexpr int kINCIDENTS_INCONNU = 0;
  static constexpr int kINCIDENTS_PRESENT = 1;
  static constexpr int kINCIDENTS_ABSENT = 2;
  int m_nEtatIncidents = kINCIDENTS_INCONNU;
  bool bComposantMesIncidents(CVM* pclVM);
  // Files an incident through "FeedbackVM" (the main library's e-mail
  // address, the two texts, an empty buffer, the dump) then
  // "NouvelleDemandeVM"; false when the component is absent or a call fails.
  bool bAjouteIncidentMesIncidents(CVM* pclVM, const wchar_t* pszCourt, const wchar_t* pszComplet,
                                   const CKLBIN& clDump);
  // While the user rights start (m_bDemarrageTKX), adds message 5839.
  void CompleteContexteErreur(CXError* pclErreur);
  // The language's information kind nInfo of an error (or of its sub-error
  // nSousErreur when not 0, counted from 1) into the value: texts in
  // Unicode, or Windows-1252 with bAnsi.
  static void s_RemplitInformationErreur(const CXError* pclErreur, int nInfo, CAny* pclResultat, int nSousErreur,
                                         signed char bAnsi);
  // The fillers of the information kinds (texts in Unicode, or Windows-1252
  // with bAnsi; absent texts are null strings).
  static void __RemplitMessageCompletErreur(const CXError* pclErreur, CAny* pclResultat, signed char bAnsi);
  static void __RemplitMessageCourtErreur(const CXError* pclErreur, CAny* pclResultat, signed char bAnsi);
  static void __RemplitInfoSupplementaireErreur(const CXError* pclErreur, CAny* pclResultat, signed char bAnsi);
  static void __RemplitFonctionComposanteErreur(const CXError* pclErreur, CAny* pclResultat, signed char bAnsi);
  static void __RemplitElementErreur(const CXError* pclErreur, CAny* pclResultat, signed char bAnsi);
  static void __RemplitTraitementErreur(const CXError* pclErreur, CAny* pclResultat, signed char bAnsi);
  static void __RemplitSubErreurChaine(const CXError* pclErreur, int eInfo, CAny* pclResultat, signed char bAnsi);
  static void __RemplitNumEnregErreur(const CXError* pclErreur, CAny* pclResultat, signed char bAnsi);
  static void __RemplitMessageSystemeErreur(const CXError* pclErreur, CAny* pclResultat, signed char bAnsi);
  static void __RemplitMessageDebug(const CXError* pclErreur, CAny* pclResultat, signed char bAnsi);
  static void __RemplitErreurComplet(const CXError* pclErreur, CAny* pclResultat, signed char bAnsi);
  // The owner window of the machine's windows: none on this platform.
  static void* __hGetFenetreEnCours() { return nullptr; }
  // The application's name: the executable's file name without extension;
  // when empty (or in product 30) the started program's.
  void RemplitNomEXE(CTString& strNom);
  // The clipboard is component 8's; without it nothing happens.
  void VersPressePapier(const wchar_t* pszTexte);
  // The key callback of the machine window being driven: made current by
  // AvantPilotage (the previous one returned), restored by ApresPilotage;
  // the user-interface component hands every key to TraiteToucheFenetre.
  struct STCallbackTouche {
    void (*pfnTouche)(void* pContexte, const wchar_t* pszTouche) = nullptr;
    std::uintptr_t nMot = 0;
    void* pContexte = nullptr;
  };
  void AvantPilotage(const STCallbackTouche& st, STCallbackTouche* pstAvant);
  void ApresPilotage(const STCallbackTouche& stAvant);
  void TraiteToucheFenetre(const wchar_t* pszTouche);
  bool bFenetrePilotee() const { return m_stCallbackTouche.pfnTouche != nullptr; }
  // A debug dump of the application with the record as its error, into
  // the block (the form below, flag 0) or the file of that exact path.
  bool bSauveDumpDebogageBuffer(CKLBIN& clBuffer, CDebogageErreur* pclDebogage);
  bool bSauveDumpDebogageFichier(const wchar_t* pszFichier, CDebogageErreur* pclDebogage, CVM* pclVM = nullptr);

  // ---- Debug dumps of the application (CMainVMDump.cpp).
  // The dump of the machine with the caller's flag: into the file the
  // pattern names (extension "vdump", created for its owner only), into a
  // block (the file's image: typed header and container), into the audit
  // (an event of sub-kind 10 carrying the audit form). Filled under the
  // general section while several threads run.
  bool bSauveDumpDebogageFichier(const wchar_t* pszMotif, CVM* pclVM, u8 nFlag, CDebogageErreur* pclDebogage,
                                 CXError* pclErreur);
  bool bSauveDumpDebogageBuffer(CKLBIN& clBuffer, CVM* pclVM, u8 nFlag, CDebogageErreur* pclDebogage);
  bool bSauveDumpDebogageAudit(CLogAudit& clLog, CVM* pclVM, u8 nFlag, CDebogageErreur* pclDebogage);
  // Fills a dump buffer: the information block (its failure gives 1),
  // then the content: a section { section header 8 compatible from 7;
  // section { u32 6 }; the frames; the contents }. 0 or the failure.
  int __eSauveDumpDebogage(CDumpBuffer& clDump);
  int __eRemplitInfoDumpDebogage(CDumpBuffer& clDump);
  // The frames' part: a section { a section with the declarations of the
  // main machine, its project context, its editor-client face and its
  // global client context, the threads (a section with the main thread's
  // declaration and dump; u32 count; a section per other thread), the
  // project's principal set, a section with the project's element-execution
  // object, the class manager and the project machine; then the global
  // client context's frames (its global components), the project context's
  // frames and an empty section }.
  virtual int _eSauveDumpDebogageTrame(CDumpBuffer& clDump);
  // The contexts' part: every context visited (CVisiteurDumpDebogage: u32
  // tag, then a section with its declaration and its content), the shared
  // objects, u32 0. The first failure stops the walk and is the answer.
  virtual int __eSauveDumpDebogageContenu(CDumpBuffer& clDump);
  // Writes a filled dump to the file of that path (typed header of type
  // 0x110005, then the container); false with the file's error.
  bool __bSauveDumpDebogageFichier(CDumpBuffer& clDump, const wchar_t* pszChemin, CXError* pclErreur);
  // A dump of the machine filled now (flag 1), under the general section
  // while several threads run; null when filling fails. The handling of an
  // exception keeps it, so that a handler that runs later dumps the state
  // of the moment of the error.
  CDumpBuffer* pclPrepareDump(CVM* pclVM, CDebogageErreur* pclDebogage);
  // The general section taken while several threads run (whether it was),
  // and given back.
  bool __bStopTousThreads();
  void __GoTousThreads(bool bPris);

  // ---- Memory dumps and footprints (CMainVMDump.cpp).
  // Writes the header, then has the contexts, the loaded libraries and the
  // class instances declare their memory.
  void DumpMemoire(CDumpMemoire& clDump);
  // DumpMemoire under the general section while several threads run; true
  // when the dump holds no error, else its error copied out.
  bool __bDumpMemoire(CDumpMemoire& clDump, CXError* pclErreur);
  // A dump asked while one is written answers true at once; otherwise
  // __bDumpMemoireInterne.
  bool bDumpMemoire(const wchar_t* pszMotif, CContexteGlobalClient* pclClient, CVM* pclVM, CXError* pclErreur);
  // The same with "?" for the application's global client context and the
  // project's machine, the main error receiving the failure.
  void DumpMemoireInteractif();
  // A complete dump into the file the pattern names ("vmem"). A pattern
  // beginning with "?": when the client's audit is active the dump goes
  // into it (sub-kind 11) and message 6379 is shown; otherwise the file is
  // asked for (messages 6381, 6382; cancelled: true, no selector: false),
  // and once written message 6380 is shown with its path. The messages
  // go through the user-interface component's information function.
  bool __bDumpMemoireInterne(const wchar_t* pszMotif, CContexteGlobalClient* pclClient, CVM* pclVM,
                             CXError* pclErreur);
  bool __bDumpMemoireFichier(CEmpreinteMemoire& clEmpreinte, CDumpMemoire::EModeDump eMode, const wchar_t* pszChemin,
                             CVM* pclVM, CXError* pclErreur);
  // The footprint of the blocks that exist now (emptied first); then the
  // difference dump against it, into a file or into the audit (sub-kind
  // 12). The footprint is kept after a difference dump.
  bool bDebutDiffMemoire(CVM* pclVM, CXError* pclErreur);
  bool bFinDiffMemoire(const wchar_t* pszMotif, CVM* pclVM, CXError* pclErreur);
  bool bDumpMemoireAudit(CLogAudit& clLog, u8 nSousGenre, CVM* pclVM, CXError* pclErreur);
  bool bFinDiffMemoireAudit(CLogAudit& clLog, CVM* pclVM, CXError* pclErreur);
  bool __bDumpMemoireAudit(CEmpreinteMemoire& clEmpreinte, CDumpMemoire::EModeDump eMode, CLogAudit& clLog,
                           u8 nSousGenre, CVM* pclVM, CXError* pclErreur);
  CEmpreinteMemoire& clGetEmpreinteMemoire() { return m_clEmpreinteMemoire; }
  static constexpr unsigned int kMSG_DUMP_MEMOIRE_AUDIT = 6379;
  static constexpr unsigned int kMSG_DUMP_MEMOIRE_ECRIT = 6380;
  static constexpr unsigned int kMSG_DUMP_MEMOIRE_TITRE = 6381;
  static constexpr unsigned int kMSG_DUMP_MEMOIRE_FILTRE = 6382;

 private:
  CEmpreinteMemoire m_clEmpreinteMemoire;   // of difference dumps
  std::atomic<bool> m_bDumpMemoireEnCours{false};

 public:

  // ---- The message file (CMainVMMessages.cpp).
  // Sets the process-wide message file: 0 set or cleared, 1 the path names
  // no file, 2 the file is no message file. Every library and this one
  // learn the path (command 1).
  int nChangeFichierVJM(const wchar_t* pszChemin);
  // The machine's loader of message-file texts, handed to the other
  // libraries by the shop: (number, buffer, capacity) -> the text's full
  // length (0 none), at most capacity characters and a terminator written.
  static int __s_nLoadStringVJM(unsigned int n, wchar_t* pszBuffer, int nCapacite);
  int __nLoadStringVJM(unsigned int n, wchar_t* pszBuffer, int nCapacite);
  // The language change of the application: the global context's change,
  // the engine manager, the alphabet of the language, the project's message
  // file of the language (kept when it names none), the user-interface
  // object. bChange tells whether the language changed.
  bool vbChangeNationGlobale(eLANGUE eLangue, bool& bChange, CXError* pclErreur) override;

 private:
  bool __bOuvreFichierVJM(const wchar_t* pszChemin);  // REQUIRES: m_clVerrouVJM held
  void __LibereFichierVJM();
  std::mutex m_clVerrouVJM;                   // the reader below and its reads
  std::unique_ptr<CVJMFile> m_pclFichierVJM;  // opened on the first text asked
  STCallbackTouche m_stCallbackTouche;

 public:
  // The host's form: the error shown with no machine, in the current
  // language, without title.
  int nAfficheErreur(const CXError* pclErreur) override;
  CTString m_strBibliotheque1, m_strBibliotheque2;

  // ---- Exceptions and warnings.
  // Set when the error display asked to stop (ExceptionAffiche answers 2).
  bool m_bExceptionArret = false;
  // The character set of the machine (old 8-bit resource texts).
  int m_nJeuCaracteres = 0;

  // ---- The machine data interface (CMainVMInterfaces.cpp).
  eLANGUE eGetLangueCourante() const override { return CContexteGlobalClient::eGetLangueCourante(); }
  // The project context's compilation of the request (no machine).
  unsigned long dwCompile(STCompile* pstCompile, CXError* pclErreur) override;
  // 1 sets up the calling thread, 2 ends it (each gives 1); 3 sets it up,
  // marks several threads running and gives the creation of the caller's
  // external thread of kind 6; 4 destroys that thread, ends the set-up and
  // gives the destruction's result; anything else 0.
  int nOperationThread(unsigned int nOperation) override;
  IVMEditeurClient* piGetEditeurClient() override { return this; }
  // The kind of an element named in the project (0 unknown).
  unsigned long dwGetType(const wchar_t* pszNom) override { return vdwGetTypeElement(pszNom, nullptr); }
  // The search of an element in the library files that modules hold in
  // their resources only: null found, else the main error.
  CXError* pclGetExec(const wchar_t* pszNom, const _stINFORESOURCE* pstRessource, CSimpleBuffer* pclBuffer,
                      unsigned int nGenre, unsigned int nFlags, CVM* pclVM) override;
  // A new empty list of the project's elements in the current language.
  IElementMultiple* piGetElementMultiple() override { return piCreeElementMultiple(eGetLangueCourante()); }
  // Closes again the library file that the element holds (reopened by
  // each access).
  void FermeVJLElement(CElementExecution* pclElement) override;
  IImageLoader* vpiAsImageLoader() override { return this; }
  // Per-thread set-up and end of the machine (the recycling pools,
  // CMainVMRecyclage.cpp). s_InitThread: nothing when the calling thread
  // has its recycling block; else a block is made and installed and every
  // pooled class registers its pool (key, limit 10) in slot order (a
  // process whose recycling was never prepared prepares it first).
  // s_TermThread: each pooled class empties its list, in slot order, then
  // the block goes (s_RecyclageTermThread).
  static void s_InitThread();
  static void s_TermThread();
  // The process-wide recycling: the recycler lock, the list of blocks and
  // the thread key (ms_dwIndexTlsTabRecycleur), then the calling thread's
  // block; the key, or -1 (kCLE_RECYCLEUR_AUCUNE) when the key or the
  // block could not be made. Made again after s_RecyclageTermProcess.
  static constexpr u32 kCLE_RECYCLEUR_AUCUNE = 0xFFFFFFFFu;
  static u32 s_dwRecyclageInitProcess();
  // A new block for the calling thread, on the list (the first ever is
  // also gpstTabRecycleur) and installed under the key; false without key.
  static bool s_bRecyclageInitThread();
  // The calling thread's block taken off the key, off the list and freed.
  static void s_RecyclageTermThread();
  // The key deleted, every block freed, the list deleted, the key -1.
  static void s_RecyclageTermProcess();
  // Every pooled class registers its pool with the key and a limit of 10,
  // in slot order; every pooled class empties the calling thread's list.
  static void s_InitRecyclagePools();
  static void s_TermRecyclagePools();
  // Atomic: threads that start at once may both prepare the recycling; the
  // key is made once, under the recycler lock.
  static inline std::atomic<u32> ms_dwIndexTlsTabRecycleur{kCLE_RECYCLEUR_AUCUNE};
  // Taken alone, only around the list of blocks.
  static inline std::recursive_mutex ms_stSectionCritiqueRecycleur;
  // The blocks of every thread (owned); null before the process's start.
  static inline std::vector<STRecycleur*>* ms_pclTabRecycleur = nullptr;
  // A block made and put on the list, not installed; a block taken off the
  // list and freed (nothing for a block not on it); every block freed.
  static STRecycleur* __s_pclCreeRecycleur();
  static void __s_SupprimeRecycleur(STRecycleur* pst);
  static void __s_SupprimeToutRecycleur();
  // The external thread of a kind for the calling thread: made, or
  // destroyed (CMainVMThread.cpp); false with the error filled.
  static constexpr int kTHREAD_EXTERNE_LIBRAIRIE = 6;
  virtual bool bCreeThreadExterne(int nGenre, CXError* pclErreur);
  virtual bool bDetruitThreadExterne(int nGenre, CXError* pclErreur);

  // ---- The editor-client interface: version 2, the executable path, the
  // execution parameter file; the rest answers nothing.
  int nGetVersionEditeurClient() override { return 2; }
  unsigned long nActionGeneriqueEditeurClient(unsigned int, unsigned long) override { return 0; }
  const wchar_t* pszGetNomEditeurTabulex() override { return nullptr; }
  const wchar_t* pszGetCheminFichierTabulex() override { return nullptr; }
  bool bExtraitTabulex(const wchar_t*, const wchar_t*) override { return false; }
  const wchar_t* pszGetNomProjetTabulex() override { return m_strCheminExe.pszGet(); }
  CParametreExecution* piGetParametreProjet() override { return m_pclParametreExecution.get(); }
  bool bOuvreEtatEditeurModeTest(const wchar_t*) override { return false; }
  void* hGetHWNDEditeurModeTest() override { return nullptr; }
  std::unique_ptr<CParametreExecution> m_pclParametreExecution;  // the execution parameter file (start-up's)

  // ---- The global factory (version 5).
  int vnGetVersionIGlobalFactory() override { return 5; }
  // The language-side wrapper of a component object (CKLObjetComposante):
  // the one it keeps, else a new one associated with it; null for none.
  IKLObjetComposante* vpiAssocieObjetComposante(IObjetComposante* piObjet) override;
  // The two sides of data bindings: a binding source for a value, a
  // binding target for an interface object (null when no value object
  // stands behind it); each with one reference for the caller.
  ILiaisonSource* vpiCreeLiaisonSource(IObjetSource* piSource) override;
  ILiaisonCible* vpiCreeLiaisonCible(IObjetCible* piCible) override;
  // The source name with its prefix replaced (the binding description's rule).
  CXYString<wchar_t> vcsRenommeLiaisonSource(const wchar_t* pszSource, const wchar_t* pszAncien,
                                             const wchar_t* pszNouveau) override;
  // The type declared under that name by the components; internal error
  // 124 (detail 7471) with the name when there is none.
  const CTypeCommun* vpiGetType(const wchar_t* pszNom, CXError* pclErreur) override;
  // Fills the error through the machine's conversion error: the number and
  // two types (-1: no type).
  bool vbRemplitErreur(CXError* pclErreur, int nNumero, int nType1, int nType2) override;
  // An empty external type list (CManagerTypeExterne) with one reference.
  IEnumerationCombinaisonManager* vpiAlloueEnumerationCombinaisonManager() override;

  // ---- The main-machine interface and the settings.
  // Calls vbChangeAlphabet with the main error: false on failure, else true
  // when the alphabet or its sub-value changed.
  bool vbSetAlphabet(int nAlphabet, int nSous) override;
  // The global context's change; when the values change: the locale
  // information, the libraries (the shop's notice), the user-interface
  // object (-1 refuses) and the report manager learn the new alphabet.
  bool vbChangeAlphabet(int nAlphabet, int nSous, int* pnAncien, int* pnAncienSous, CXError* pclErreur) override;
  // The global context's own change, without the notices.
  using CContexteGlobalClient::vbChangeAlphabet;
  // The global context's flag, then the report manager's.
  void vSetChampSansEspace(bool bSansEspace) override;
  void vForceCreationAutoFichierQB() override { CContexteExecution::ms_bForceCreationAutoFichierQB = true; }
  void SetHistoriqueConnexion(bool bHistorique) override { m_bHistoriqueConnexion = bHistorique; }
  void SetRepertoireTKX(const wchar_t* pszRepertoire, const wchar_t* pszRepertoireDroits) override;
  IInfoProjet* vpiGetInfoProjet() override;
  // The project context's own internal component (none for the project).
  IComposant* vpiGetComposantInterne() override { return CContexteExecution::vpiGetComposantInterne(); }

  // ---- The rest of the primary table (the slots that follow the machine
  // data interface, CIVMData.h). An operation that serves nothing on this
  // platform keeps the main-machine interface's answer.
  bool bInit_OBSOLETE() override { return CIMainVM::bInit_OBSOLETE(); }
  bool bInitLinux() override { return CIMainVM::bInitLinux(); }
  void* piGetInterfaceExeBase() override { return CIMainVM::piGetInterfaceExeBase(); }
  bool bChargeProjetTest(const wchar_t* psz, CXError* pcl) override { return CIMainVM::bChargeProjetTest(psz, pcl); }
  bool bChargeProjetExec(const wchar_t* psz, CXError* pcl) override { return CIMainVM::bChargeProjetExec(psz, pcl); }
  bool bExecuteInit(CXError* pcl) override { return CIMainVM::bExecuteInit(pcl); }
  bool bExecuteTerm(CXError* pcl) override { return CIMainVM::bExecuteTerm(pcl); }
  void Term() override { CIMainVM::Term(); }
  void SetRepertoireQB(const wchar_t* psz) override { CIMainVM::SetRepertoireQB(psz); }
  void SetRepertoireWEB(const wchar_t* psz) override {
    m_strRepertoireWEB.Set(psz);  // kept for the page server's answers
    CIMainVM::SetRepertoireWEB(psz);
  }
  void SetParametreSessionWeb(const wchar_t* psz) override { CIMainVM::SetParametreSessionWeb(psz); }
  void ForcePremierePage(const wchar_t* psz) override { CIMainVM::ForcePremierePage(psz); }
  int Nation() override { return CIMainVM::Nation(); }
  int nGetNation() override { return CIMainVM::nGetNation(); }
  void SetNation(int n) override { CIMainVM::SetNation(n); }
  void vSetLangueNation(int n) override { CIMainVM::vSetLangueNation(n); }
  void SetCallBackErreur(void* pfn, void* p) override { CIMainVM::SetCallBackErreur(pfn, p); }
  // The end-of-program hook that FinProgramme calls.
  void vSetCallBackFinProgramme(void (*pfn)(const wchar_t*, signed char, void*), void* pParametre) override {
    m_pfnFinProgramme = pfn;
    m_pParametreFinProgramme = pParametre;
  }
  unsigned long dwFinRequete() override { return CIMainVM::dwFinRequete(); }
  void DeclareDllSupplementaire(const wchar_t* psz) override { CIMainVM::DeclareDllSupplementaire(psz); }
  void* pclGetListeElementProjet() override { return CIMainVM::pclGetListeElementProjet(); }
  int nRemplitTableauLangueProjet(int* p, int n) override { return CIMainVM::nRemplitTableauLangueProjet(p, n); }
  void SansPremierePage() override { CIMainVM::SansPremierePage(); }
  unsigned long dwInformationSemiDynamique(unsigned int n) override {
    return CIMainVM::dwInformationSemiDynamique(n);
  }
  const wchar_t* pszGetPageAccueil_OBSOLETE() override { return CIMainVM::pszGetPageAccueil_OBSOLETE(); }
  unsigned long dwGetFlagOptimProjet_OBSOLETE() override { return CIMainVM::dwGetFlagOptimProjet_OBSOLETE(); }
  // A new component user (CUtiliseComposante), owned by the caller.
  void* piCreeIUtiliseComposante() override;
  bool bActiveDebogage(CXError* pcl) override { return CIMainVM::bActiveDebogage(pcl); }
  bool bInitWB() override { return CIMainVM::bInitWB(); }
  // The set of that name in the project context, its component and that
  // component's interface; null at any missing step.
  IComposant* vpiGetComposantInterne(const wchar_t* pszNom) override;
  bool vbExecuteProcedurePlanifiee(const wchar_t* psz, CXError* pcl) override {
    return CIMainVM::vbExecuteProcedurePlanifiee(psz, pcl);
  }
  // A new project description for product 30 read from the buffer, one
  // reference for the caller; null (nothing kept) when it does not read.
  // The session-record form gives null.
  IInfoProjet* vpiGetDeserialiseInfoProjet(CVJBuffer& clBuffer, CXError* pclErreur) override;
  IInfoProjet* vpiGetDeserialiseInfoProjet(const void*, CXError*) override { return nullptr; }
  // The library file of the first library-file context of the project;
  // of the first whose kind is 2 or 3. Null when there is none.
  IVJLFile* vpiGetVJLPrincipale() override;
  IVJLFile* vpiGetVJLAKP() override;
  bool vbSetPageAKPPourFinInitDepuisSessionPrelancee(const wchar_t* psz) override {
    return CIMainVM::vbSetPageAKPPourFinInitDepuisSessionPrelancee(psz);
  }
  void vGetInformationDebogageAKP(void* p) override { CIMainVM::vGetInformationDebogageAKP(p); }
  int __veInitialiseBlocCodeFichierNom(const wchar_t* pszNomLogique, const wchar_t* pszNomPhysique, u32 nType,
                                       CEnsembleBase* pclEnsemble, CElementExecution*& pclElement,
                                       CXError* pclErreur) override {
    return CContexteExecution::__veInitialiseBlocCodeFichierNom(pszNomLogique, pszNomPhysique, nType, pclEnsemble,
                                                               pclElement, pclErreur);
  }
  int __veInitialiseBlocCodeFichierOuvert(CEltProjetFile& clFichier, STRechercheInterne* pst,
                                          CEnsembleBase* pclEnsemble, signed char a, signed char c,
                                          CXError* pclErreur) override {
    return CContexteExecution::__veInitialiseBlocCodeFichierOuvert(clFichier, pst, pclEnsemble, a, c, pclErreur);
  }
  // The project applied to a database context: the project description
  // handed over, the context initialised (bInitContexteQB), and the data
  // directory (the project's test data directory in test mode) substituted
  // for "." when there is one.
  bool vbOperationContexteQB(CContexteQB* pclContexte, CXError* pclErreur) override;
  // A resource block: the library files (unless a test run asks an element
  // file directly, or the search forbids them), then the element files on
  // disk (__eGetResDirect). 0 found, 1 not found, 2 error.
  int veChargeBlocRessource(STRechercheBlocRessource* pst, CXError* pclErreur) override;
  // The project's whole element search (0 found, 1 not found, 2 error).
  int veGetExecContexte(STRechercheInterne* pst, CEnsembleBase* pclEnsemble, int nFlag, bool bParents,
                        CXError* pclErreur) override;
  void vRechercheElementMultiple(STRechercheMultiple* pst) override {
    CContexteExecution::vRechercheElementMultiple(pst);
  }
  bool vbRechercheNomTestElement(const wchar_t* psz) override {
    return CContexteExecution::vbRechercheNomTestElement(psz);
  }
  // The kind of an element named in the project (0 unknown).
  u32 vdwGetTypeElement(const wchar_t* pszNom, CContexteElement* pclContexte) override;
  int veSauveDumpDebogageContenu(CDumpBuffer& clDump) override {
    return CContexteExecution::veSauveDumpDebogageContenu(clDump);
  }
  // The shop (the record's component directory, creation mode 3), the main
  // thread and the contexts; on failure the main error goes to pclErreur
  // and the machine's Term runs.
  bool vbInitExterne(const _STInitLE* pstInit, CXError* pclErreur) override;
  // Forwards to the shop (CLibShop::bAddExterne); false without a shop.
  bool vbAjouteModuleExterne(int nNumero, const wchar_t* pszNom, bool bLangage, HINSTANCE__* hModule,
                             CXError* pclErreur) override;
  void vSetFacteurDPI(int n) override { CIImageLoader::vSetFacteurDPI(n); }
  int veGetFacteurDPI() override { return CIImageLoader::veGetFacteurDPI(); }
  bool vbConstruitNomPhysiqueCPL(const wchar_t*, wchar_t*, int) override { return false; }
  // Fixed answers: the main machine's database operation is always done;
  // a component loaded in a context needs nothing of it.
  bool bOperationQB() const { return true; }
  void OnChargementComposant(CEnsembleBase*, CVJLFile*) {}
  bool m_bHistoriqueConnexion = false;
  CTString m_strRepertoireTKX, m_strRepertoireDroits;
  // The loaded component libraries as text (the shop's list; bTout with
  // the test-mode bit of the launch mode word).
  void ListeDLL(std::wstring& s);
  // The name of the user-interface library to use, and that it was asked
  // for (the first element is opened again).
  void OBJ_Utilise(const wchar_t* pszNom);
  const wchar_t* pszGetOBJUtilise() const { return m_bOBJUtilise ? m_strOBJUtilise.pszGet() : nullptr; }
  bool m_bOBJUtilise = false;
  // Closing every window (user-interface object), ending the reports
  // (report manager); nothing without them.
  void TermineOBJ();
  void FermeTouteFenetre();
  void TermineETA();
  // The report manager ("ManagerEtatExe"), when the reports component gave
  // one (not owned).
  IManagerEtat* m_piManagerEtat = nullptr;
  // The native-access product name and version, kept by the library shop.
  void SetNomProduitAccesNatif(const wchar_t* pszNom);
  void SetVersionProduitAccesNatif(const wchar_t* pszVersion);
  // The end-of-initialisation hook: called by __FinInit with (its
  // parameter, a, b).
  using PFN_FinInit = void (*)(void* pParametre, u32 nCode, u32 nValeur);
  void SetCallbackFinInit(PFN_FinInit pfn, void* pParametre) {
    m_pfnFinInit = pfn;
    m_pParametreFinInit = pParametre;
  }
  void __FinInit(u32 a, u32 b);
  static void s_FinInit(u32 a, u32 b);
  // The element names gathered by an enumeration.
  CEnumerationElementDirect m_clEnumerationElement;

  // ---- The topology collector at launch and at the end (start-up calls
  // these): it starts with the program name and the program path (launch
  // modes 1 and 4, the embedding interface: no path); the main library
  // either switches it off and ends it (its topology collection is off) or
  // gives it its version text; it ends with the application.
  void InitCollecteurTopo(const wchar_t* pszNomProgramme, const wchar_t* pszCheminProgramme);
  void CollecteurTopoVJLPrincipale(bool bCollecteInactive, const wchar_t* pszVersion);
  void TermCollecteurTopo() { m_clCollecteurTopo.Term(); }

 private:
  CTString m_strOBJUtilise;
  PFN_FinInit m_pfnFinInit = nullptr;
  void* m_pParametreFinInit = nullptr;

 public:
  // ---- Start of an application (CMainVMDemarrage.cpp). Every step answers
  // false (or 0) with the reason in the main error; only the outermost run
  // shows it.
  // The launch mode word's bits.
  static constexpr u32 kMODE_EXECUTABLE = 0x1;
  static constexpr u32 kMODE_SECOND_CHEMIN = 0x2;
  static constexpr u32 kMODE_SERVICE = 0x4;
  static constexpr u32 kMODE_TEST = 0x10;
  static constexpr u32 kMODE_TEST_EXE = 0x40;
  static constexpr u32 kMODE_TEST_BIS = 0x80;
  static constexpr u32 kMODE_TEST_AUTO = 0x200;
  static constexpr u32 kMODE_DESCRIPTION_VJL = 0x20000000;
  static constexpr u32 kMASQUE_MODE = 0x27F;
  // The whole run of an application: shop, launch mode, project, its code,
  // its end. False only when the shop or the launch mode cannot be
  // prepared (the error shown); true once the application has run, however
  // it ended. The closing code's integer goes to *pnCodeSortie when given.
  bool bMainRunExec(const wchar_t* pszProgramme, CLigneCommande* pclLigne, u32 nModeLancement, int* pnCodeSortie);
  // Steps 1 to 5 of the run only.
  bool __bPrepareApplication(const wchar_t* pszProgramme, CLigneCommande* pclLigne, u32 nModeLancement,
                             int* pnCodeSortie);
  // Makes the library shop (nothing when it exists) with the machine as
  // component 0; pListe/nTailleListe: a binary library list, or none.
  bool bInitLibshop(const wchar_t* pszRepertoire, const void* pListe, std::size_t nTailleListe, int nModeCreation);
  bool bInitModeVM(const wchar_t* pszProgramme, const wchar_t* pszSecondChemin, CLigneCommande* pclLigne,
                   const wchar_t* pszParametre, void* hLanceur);
  bool __bInitParametreExecution(int nGenre);
  // The host's handovers; each shows the main error when it fails.
  bool _bDonneVJL(const wchar_t* pszChemin, i64 nOffset, bool bAbsolu);
  bool bInitDLL(const wchar_t* pszRepertoire, const void* pListe, std::size_t nTailleListe);
  // The main library file from a stream.
  bool bDonneVJLNET(IXStream* piFlux);
  bool bInitVJL(const void* pListe, std::size_t nTailleListe, const wchar_t* pszChemin);
  // The shorter start of other environments: the shop (mode 3) and the
  // executable's path and name, with no target flags; on failure the main
  // error goes to pclErreur.
  bool bInitDotNet(CXError* pclErreur) override;
  // The process-wide locale information: made and published by the
  // constructor, started by the shop's creation and ended with the shop,
  // deleted by the destructor.
  CInfoLocale* m_pclInfoLocalePropre = nullptr;
  bool bInitMainThread();
  CThread* pclGetThreadPrincipal() const { return m_pclThreadPrincipal; }
  // The project-machine marker that the constructor made (the facade).
  CVMProjet* pclGetVMProjetMarqueur() const { return m_pclVMProjetMarqueur; }
  HINSTANCE__* hGetInstance() const { return m_hInstance; }
  bool __bInitContexte();
  bool __bExecutionPrincipale();
  bool __bInitialisationPrincipaleApplication();
  bool __bExecutionProjet();
  // 0 failure, 1 go on, 2 stop without error.
  int __eInitialiseExecutionProjet();
  bool __bChargeDescriptionProjet(CXError* pclErreur);
  // The description element searched in that library file (none: 2002).
  bool __bChargeDescriptionProjetVJL(CFichierVJLContexte* pclVJL, CXError* pclErreur);
  bool __bInitInfoProjet(const wchar_t* pszRepertoire, const wchar_t* pszNom, const CSimpleBuffer& clBuffer);
  bool __bChargeVJLPrincipale(const wchar_t* pszChemin, i64 nOffset, bool bAbsolu);
  // An opened library file joins the project context as a file of that kind
  // (CFichierVJLContexte::VJL_...) with the project set, and the context's
  // component descriptions take the file's (over the test-mode table in
  // test mode); false with the main error when they do not read.
  bool __bTermineChargementVJL(CFichierVJLPhysique* pclFichier, int nGenre);
  bool __bExecutePremierElement(int nGenre);
  bool __bExecuteElement(int nGenre);
  // The first window opened through the user-interface object; a name
  // "set.element" of a loaded set opens in that set's machine.
  bool __bOuvrePremiereFenetre(const wchar_t* pszNom, const wchar_t* pszParametre);
  // The host's request for the start of an element file's content
  // (KL_SetParam 1017): the set named (none: the project; an unknown set:
  // nothing), the file name (its path part removed), and 30 bytes that
  // receive up to 29 bytes of the content and a zero byte.
  struct STContenuFichier {
    const wchar_t* pszEnsemble;
    const wchar_t* pszFichier;
    u8 abContenu[30];
  };
  static constexpr std::size_t kTAILLE_CONTENU_FICHIER = 29;
  void LitContenuFichier(STContenuFichier* pst);
  // The project code block deleted at the end of the main run.
  void __TerminaisonPrincipaleApplication();
  // Printing ends (the project machine's IFinImprime) when the printing
  // component was loaded.
  void __FinExecutionPrincipaleApplication();
  // The project and global contexts ended, the end message shown when
  // asked, the external library files forgotten.
  void __TermineExecutionProjet(bool bAffiche);
  // The text shown by the project machine (CVM::ErreurFinProgramme) when
  // the user-interface object exists or can be started, otherwise the
  // platform's box titled with the program's name; the end message when
  // there is one.
  void MessageBoxErreur(const wchar_t* pszTexte);
  void __AfficheMessage();
  // Classes and collections: the main library file initialised (bit 29
  // outside test mode, or a test of a built executable), else the project's
  // collections declared.
  bool __bDeclarationCollectionClasse();
  // No description in a library file: the description's element file next
  // to the program, then the project's own element file ("%s.vjp.vcp";
  // missing: 1082, "Chargement du projet sans VJL").
  bool __bInitProjetSansVJL(const CSimpleBuffer& clBuffer);
  // The project's language: the requested one; else, for a project with the
  // automatic language, the system's when the project describes it; else
  // the project's default. The answer of the change.
  bool __bChoisitLangue(CInfoProjet* pclInfo);
  eLANGUE m_eLangueDemandee = static_cast<eLANGUE>(-1);  // none
  // ---- User rights and analysis at start (CMainVMDemarrage.cpp).
  // The order of the two: the project's settings carry no order word, so a
  // project runs its user rights (when it has any) before its analysis.
  static constexpr int kORDRE_TKX_AVANT_ANALYSE = 1;
  static constexpr int kORDRE_ANALYSE_AVANT_TKX = 2;
  int m_nOrdreTKX = kORDRE_TKX_AVANT_ANALYSE;
  // (CMainVMDroits.cpp) 0 failure, 1 go on, 2 stop without error.
  int __eInitTKWUtilisateurEtOuvreAnalyse(bool bGestionRepertoire);
  int __eInitTKWUtilisateur();
  bool __bOuvreAnalyse(const wchar_t* pszRepertoireDonnees, bool bGestionRepertoire);
  // A collection for the user rights: 0 failure, 1 loaded (and declared),
  // 2 absent.
  int __nChargeCollection(const wchar_t* pszNom);
  // An internal component set for the user rights: 0 failure, 1 loaded
  // (its classes declared), 2 no such set.
  int __nChargeComposantInterne(const wchar_t* pszNom, int nFlag);
  // Checks while running: with the user-rights object its slot 20 decides
  // (a refusal: 1028 with the name); without: false, 1025 with the name and
  // "UEL = 118".
  bool vbAutoriseElementContexteTKX(const wchar_t* pszNom, void* pContexte, CXError* pclErreur);
  bool vbAutoriseElementTKX(const wchar_t* pszNom, CXError* pclErreur) {
    return vbAutoriseElementContexteTKX(pszNom, nullptr, pclErreur);
  }
  // The object's answer to slot 22; none without the object. The
  // contexts' operation (void in both tables) forwards to it.
  void* pChargeComposantTKX(CVM* pclVM, const wchar_t* pszNom);
  void vChargeComposantTKX(CVM* pclVM, const wchar_t* pszNom) override { pChargeComposantTKX(pclVM, pszNom); }
  // The project context's checks (a type given) go to the user rights.
  bool vbAutoriseElementTKX(const wchar_t* pszNom, u32 nType) override;
  bool vbAutoriseElementContexteTKX(const wchar_t* pszNom, u32 nType) override;
  // The user-rights object asked of the library shop (object 31 of
  // component 2, version 3); the error filled when there is none.
  virtual ITkwUtilisateur* vpiDemandeTKWUtilisateur(CXError* pclErreur);
  // Releases the user-rights object and stops filtering elements.
  void __LibereTKWUtilisateur();
  ITkwUtilisateur* m_piTKX = nullptr;  // the user-rights object while it runs
  bool m_bDemarrageTKX = false;
  // The engine side of the project made ready: component 7 loaded when the
  // project's database context or the engine manager is missing.
  bool __bPrepareComposanteQB();
  // The project's database context (none before the database component).
  CExecContexteQB* pclGetContexteQBProjet() const;

  // ---- End of an application (CMainVMFin.cpp).
  void OBJ_FinProgramme(signed char bExecuteFermeture, const wchar_t* pszMessage);
  bool __bFinExecutionProjet(bool bSucces);
  bool _vbExecuteFermetureProjet(CXError* pclErreur) override;
  // The internal termination in its fixed order; a second run finds every
  // owned object released and releases nothing twice.
  void TerminaisonInterne();
  void TermLibshop(bool bGarde);
  void TermMainThread();
  void __DechargeToutVJL();
  // The library file opened from that module resource, unloaded.
  void __DechargeVJL(const _stMyModuleInfo* pstModule, HINSTANCE__* hInstance, const wchar_t* pszTypeRessource,
                     unsigned int nRessource);
  void __RelanceApplication();
  // Pieces of the termination: the project information emptied and
  // released; the project machine and the threads' contexts; the database
  // side (the project's database context, the engine manager detached and
  // released); the user-interface side (the object detached, the gateway's
  // start given back); the project and global contexts ended with the class
  // instances; log, audit, termination and shop together.
  void TermProjet();
  void __TermContexte();
  void TermQB();
  void TermOBJ();
  void TermineContexteProjet();
  void __TerminaisonGenerale();
  // The termination code of the project context, then of the global
  // context; true only when both succeed.
  bool bTerminaisonExterne(CXError* pclErreur);
  // The application deactivated (the project machine runs event 0x30010,
  // every library is told, the main library file closes on the fly) and
  // reactivated (the file reopens, the libraries are told, event 0x30011).
  // The machine's answer; true without a project machine.
  static constexpr u32 kEVENEMENT_SUSPENSION = 0x30010;
  static constexpr u32 kEVENEMENT_REPRISE = 0x30011;
  bool bExecuteSuspensionApplication();
  bool bExecuteRepriseApplication();
  // The execution mode of the contexts once the end is asked.
  static constexpr int kMODE_CONTEXTE_FIN = 14;
  // The end-of-program hook: (message, run closing code, parameter).
  using PFN_FinProgramme = void (*)(const wchar_t*, signed char, void*);
  PFN_FinProgramme m_pfnFinProgramme = nullptr;
  void* m_pParametreFinProgramme = nullptr;

  // ---- Project information and directories (CMainVMProjet.cpp).
  // Directory identifiers: 6 the execution directory, 7 in test mode the
  // project's directory, 8 the data files directory (the execution
  // directory when empty); 1 to 5 (the user and common data and global
  // directories that the markers name) have no directory here.
  static constexpr int kREP_DONNEES_UTILISATEUR = 1;
  static constexpr int kREP_EXECUTION = 6;
  static constexpr int kREP_PROJET = 7;
  static constexpr int kREP_DONNEES = 8;
  static constexpr int kTAILLE_REPERTOIRE = 261;  // 260 characters and the terminator
  static constexpr unsigned int kFLAG_SANS_CREATION = 0x1;
  // The project description's name; without one, the name override.
  const wchar_t* pszGetNomProjet() const;
  void vForceNomProjet(const wchar_t* pszNom) { m_strNomProjetForce = pszNom; }
  // The registry key is not given out in this system.
  const wchar_t* pszGetRegistre() const { return nullptr; }
  // A project description whose user-rights mode is not 0.
  bool bTKXActif() const;
  // Empties out; then the first library file's company; then, when still
  // empty and bDefaut, "Applications <product>".
  void GetSociete(CXYString<wchar_t>& strOut, bool bDefaut);
  // Stores the key; with component 8 loaded and the main interpreter, calls
  // its function 300 (syntax 1) with 0 and the key; else 0.
  unsigned long ForceRegistre(const wchar_t* pszCle);
  // REQUIRES: pszBuffer holds kTAILLE_REPERTOIRE characters. The buffer is
  // emptied first; false (empty) for an identifier without directory.
  bool bRemplitRepertoire(wchar_t* pszBuffer, int nRepertoire, unsigned int nFlags) override;
  bool bRemplitRepertoireIdentifie(wchar_t* pszBuffer, int nRepertoire, unsigned int nFlags);
  // A leading directory marker (French or English, any case and accents)
  // replaced by its directory; the result cut to 260 characters.
  void PrepareRepertoire(wchar_t (&szBuffer)[kTAILLE_REPERTOIRE], const wchar_t* pszTexte);
  // An empty base gives the execution directory without its separator;
  // otherwise base/company/application, created unless kFLAG_SANS_CREATION.
  bool __bCompleteRepertoireApplication(wchar_t (&szBuffer)[kTAILLE_REPERTOIRE], unsigned int nFlags);
  // In test mode the directory of the project file (with a separator),
  // otherwise the empty text.
  void GetRepertoireWPF(CTString& strOut) const;
  void RemplitNomType(unsigned short nType, CXYString<wchar_t>& strNom) override;
  // The project information of a code into the value (an 8-bit text with
  // bAnsi, else a wide one); the empty text when its source is missing.
  static constexpr unsigned int kINFO_GUID = 0x87654321u;
  void vRemplitProjetInfo(u32 nCode, CAny* pclValeur, bool bAnsi) override;
  // Opens and initialises the external library files of the host's list
  // (in test mode a relative name is made absolute against the project
  // file's directory); false at the first failure.
  bool __vbChargeVJLExterne(CVM* pclVM, CXError* pclErreur) override;
  // The logical names of the project's windows, one per call: null in
  // *ppsz rebuilds the list and gives the first; false at the end.
  bool bEnumereFenetre_Pour_TKWDecritMenu_UNIQUEMENT(const wchar_t** ppsz);
  const wchar_t* vpszGetRepertoireDonnees() override;
  const wchar_t* vpszGetRepertoireExecution() override { return m_strRepertoireExecution.pszGet(); }
  const wchar_t* vpszGetNomLogique() override { return L""; }
  const wchar_t* vpszGetNomLogiqueComplet() override { return L""; }
  IInfoProjet* vpclGetInfoProjet() override;
  bool bExecutionAJAXEnCours() override { return false; }
  CTString m_strNomProjetForce;  // vForceNomProjet
  CTString m_strRegistreForce;   // ForceRegistre
  static constexpr int kCOMPOSANTE_REGISTRE = 8;
  static constexpr int kFONCTION_REGISTRE = 300;

 private:
  std::vector<CTString> m_tabEnumereFenetre;
  std::size_t m_nEnumereFenetre = 0;

 public:
  // ---- Element requests and images by screen density (CMainVMImage.cpp).
  // The search of a request in the project context (its names, kind,
  // buffer, calling element, language: the request's when not 0, else
  // eLangue): the main error on failure, null when found. The found element
  // context goes through the request's field 7; a request that asks for an
  // external library file needs a record reaching the end of its field 10.
  virtual CXError* pclGetExecContexte(STGetExecParam* pst, eLANGUE eLangue, CVM* pclVM);
  // The central search of an element: the project context's search of the
  // set (the calling element's or the project's when none is given), its
  // results copied back into the caller's record; a found element that
  // the project's user rights refuse gives 2 (unless the search carries
  // kSANS_DROITS); not found gives 1, with 1025 naming the element
  // ("Chargement de la partie execution d'un objet", its physical or
  // logical name, the kind looked for) when an error object is given; an
  // error 2 with the error copied. 0 found.
  int eGetExecInterne(STRechercheInterne* pst, CEnsembleBase* pclEnsemble, CXError* pclErreur);
  // The set to search (CMainVMRecherche.cpp): a set already given answers 1
  // as it stands; "component.element" searches the element in that
  // component's set (looked up from the calling element's context; a first
  // part that names no component keeps the name whole; a failed lookup
  // answers 2); a name without a point is first looked for among the
  // elements integrated in the calling element's own file (any answer but
  // 1 is the search's); the set left empty becomes the calling element's.
  // bAutreEnsemble tells that the component's set is not the caller's.
  static constexpr u32 kFLAGS_INTEGRE = 0x3;
  int __ePrepareRecherche(STRechercheInterne* pst, CEnsembleBase*& pclEnsemble, bool& bAutreEnsemble,
                          CXError* pclErreur);
  // An element integrated in an element file (of that kind): absent, or of
  // another kind than the search's, 1; present, its execution part read
  // into the search; 2 when the file cannot be read (its error copied).
  int __eGetElementIntegre(STRechercheInterne* pst, CEnsembleBase* pclEnsemble, const wchar_t* pszFichier, u32 nType,
                           u32 nFlags, CXError* pclErreur);
  // The kind of such an integrated element, 0 when there is none.
  u32 __dwRechercheElementIntegre(const wchar_t* pszNom, const wchar_t* pszFichier, u32 nType, u32 nFlags);
  // Searches the element in the current language so that its code gets
  // loaded; true when found.
  bool bForceChargementCode(const wchar_t* pszNomLogique, u32 nType, CContexteElement* pclAppelant,
                            CXError* pclErreur);
  // The element of a request in a library file outside the project, opened
  // on its own for this search: 0 found (its execution part read into the
  // request's buffer, its number given back when the record reaches field
  // 12, result kind 11), 1 absent or of another kind, 2 the file or the
  // part unreadable (the error copied into the main error).
  int __eGetExecExterne(STGetExecParam* pst);
  // A resource block found directly in the project's element files: by
  // name, the project element of that name (its kind given back), its file
  // in a test run, then the file of that name beside the executable (never
  // in the process's working directory), then the name itself as a file of
  // the type its header gives; with neither name nor number, the given
  // file as a resource file. By number: 1 (only library files number
  // their elements).
  static constexpr u32 kTYPE_FICHIER_RESSOURCE = 4097;
  static constexpr unsigned int kERR_SANS_PARTIE_RESSOURCE = 2503;
  static constexpr unsigned int kERR_PARTIE_RESSOURCE_ILLISIBLE = 2505;
  int __eGetResDirect(STRechercheBlocRessource* pst, const wchar_t* pszFichier, bool bTest, CXError* pclErreur);
  // The resource part of an element file into the search's buffer: 1 no
  // such file; 2 unreadable (2503 without resource part, 2505 when the
  // part cannot be read in the search's language, both with their debug
  // lines); 0 read.
  int __eGetResFile(STRechercheBlocRessource* pst, const wchar_t* pszFichier, u32 nType, u32 nFlags,
                    CXError* pclErreur);
  CXError* pclGetExecEx(STGetExecParam* pst) override;
  // The search of a request that names a library file held in a module's
  // resources (its field 15); a request without one is searched as
  // pclGetExecContexte does. Reading library files out of module resources
  // comes with the resource forms of the loader: until then such an element
  // is not found (1025, with the resource's group and identifier).
  virtual CXError* pclGetExecRessource(STGetExecParam* pst, eLANGUE eLangue, CVM* pclVM);
  // The element of a request in the project context: its interface asked
  // with version 0 gives 3002, with compatibility 2 or more 3003 (both 2);
  // otherwise 0 found (the set and element context given back), 1 not
  // found, 2 error.
  static constexpr unsigned int kERR_ELEMENT_SANS_VERSION = 3002;
  static constexpr unsigned int kERR_ELEMENT_TROP_RECENT = 3003;
  int eGetElement(STGetElementVJL* pst, CXError* pclErreur) override;
  CXError* pclGetExec(const wchar_t* pszNomLogique, const wchar_t* pszNomPhysique, CSimpleBuffer* pclBuffer,
                      unsigned int nGenre, unsigned int nFlags) override;
  // Density factors 0 to 4 and their two families of markers ("@dpi2x",
  // "@dpi320").
  static constexpr int kNB_FACTEUR_DPI = 5;
  static constexpr unsigned int kERR_ELEMENT_INTROUVABLE = 1025;
  struct STImageDPI {
    CXYString<wchar_t> strNom;
    int eFacteur = 0;
  };
  // The best existing variant of an image name that ends with a marker: the
  // variants of the marker's family from the requested factor down to 0,
  // the first for which bExiste answers true. False for a name without
  // marker (or whose "@" is its first character), a factor above 4, or when
  // no variant exists.
  // The verifier is anything called with a candidate name that answers
  // whether that image exists (the machine's own is CVerifImage, which asks
  // the element search).
  template <class TVerif>
  static bool DPI_bSelectImage(const wchar_t* pszNom, int eFacteur, TVerif&& clVerif, STImageDPI& stOut) {
    return __DPI_bSelectImage(
        pszNom, eFacteur, [&clVerif](const wchar_t* psz) { return static_cast<bool>(clVerif(psz)); }, stOut);
  }
  static bool __DPI_bSelectImage(const wchar_t* pszNom, int eFacteur,
                                 const std::function<bool(const wchar_t*)>& bExiste, STImageDPI& stOut);
  // Loads the best variant (the forced factor replaces the caller's) into
  // the buffer; the factor of what was loaded goes back through peFacteur
  // (0 when the name was loaded as it stands). False with the search's error
  // copied into pclErreur.
  bool bLoadBufferImage(const wchar_t* pszNom, CSimpleBuffer* pclBuffer, int* peFacteur, eLANGUE eLangue, CVM* pclVM,
                        CXError* pclErreur);
  bool vbLoadBufferImage(const wchar_t* pszNom, CSimpleBuffer* pclBuffer, int* peFacteur, CXError* pclErreur) override;

  // ---- Element code files and class descriptions (CMainVMFichierCode.cpp).
  // Code block file (type 0xC0001): a typed header of 20 bytes, then the
  // code block to the end of the file. Class description file (type
  // 0xC0002): after the header two u32; from their end the second u32 plus 4
  // bytes are skipped; then a u32 length and that many bytes of a
  // serialisation buffer, coded or not, whose decoded bytes are the
  // description. Every length is checked against the file's size.
  static constexpr u32 kTYPE_FICHIER_CODE = 0xC0001;
  static constexpr u32 kTYPE_FICHIER_DESCRIPTION_CLASSE = 0xC0002;
  // The code block of a code block file into the buffer (a file of exactly
  // 20 bytes gives an empty block); false when it does not open or read.
  static bool s_bChargeBlocCodeFichier(const wchar_t* pszChemin, CSimpleBuffer* pclBuffer);
  // The decoded class description; false with the file's error (or 1024 for
  // a length past the file's end) in pclErreur.
  static bool s_bChargeDescriptionClasse(const wchar_t* pszChemin, CSimpleBuffer* pclBuffer, CXError* pclErreur);
  // The code file of an element file of a kind, next to the element's file:
  // its directory, its name without extension, the kind's object and code
  // extensions. False (empty) for a kind without code file. Never a name in
  // the working directory: a code file planted there does not run.
  static bool s_bNomFichierCode(const wchar_t* pszCheminElement, u32 nType, CTString& strOut);

  // ---- Embedding interface (CMainVMEmbarque.cpp). A host program drives
  // the machine through its structure (_STVJExtern): each entry answers a
  // small result code (0 success) and fills the host's error record on
  // failure. Entries run under the embedding lock with the host's context
  // pushed (it becomes the current external context).
  // The flags of an external-caller context.
  static constexpr int kCTX_LE_AVANT_DEMARRAGE = 0x1;  // made before the machine started
  static constexpr int kCTX_LE_ENREGISTREMENT = 0x2;   // registration only
  static constexpr int kCTX_LE_DIRECT = 0x4;           // the context of a host thread
  int nKLEInitEx(_STVJExtern* pst, const _STInitLE* pstInit);
  void KLETerm(_STVJExtern* pst);
  int nKLEInitProjet(_STVJExtern* pst);
  int nKLETermProjet(_STVJExtern* pst);
  // pnIndice: the library index written back when given.
  int nKLEOuvreVJL(_STVJExtern* pst, const wchar_t* pszChemin, int* pnIndice);
  // bAvecLongueur: the nKLEEmpileEx form (nLongueur bytes or characters).
  int nKLEEmpile(_STVJExtern* pst, const void* pValeur, std::int64_t nLongueur, int nType, bool bAvecLongueur);
  int nKLEExecuteProcedure(_STVJExtern* pst, const wchar_t* pszNom, int nNbParam, u32 nOptions);
  int nKLEExecute(_STVJExtern* pst, const wchar_t* pszTexte);
  // An entry of a subsystem this machine does not hold: 1 (or the code
  // given) with error 2010 naming it.
  int nKLEIndisponible(_STVJExtern* pst, const wchar_t* pszEntree, int nCode);
  void KLEReprise(_STVJExtern* pst);
  // Unloads a library file the host opened; its errors are kept to itself.
  void KLEFermeVJL(_STVJExtern* pst, int nIndice);
  CContexteExterne* pclGetContexteExterneCourant() const { return m_pclContexteExterneCourant; }
  // Library files held as resources (module instance or module
  // information, resource number), and the open with options of the open
  // record (bits 0-1: 0 plain, 1 with the global context and project
  // information, else 3 without initialising).
  int nKLEOuvreVJLRes(_STVJExtern* pst, const _stMyModuleInfo* pstModule, HINSTANCE__* hModule, int nRessource);
  int nKLEOuvreVJLEx(_STVJExtern* pst, const _stMyModuleInfo* pstModule, STOuvreVJLLE* pstOuvre);
  void KLEFermeVJLRes(_STVJExtern* pst, const _stMyModuleInfo* pstModule, HINSTANCE__* hModule, int nRessource);
  // A treatment of a kind with nNbParam parameters pushed (procedures:
  // kind 10), a component function, a language variable written (the
  // value last pushed) or read into the return values.
  int nKLEExecuteTraitement(_STVJExtern* pst, const wchar_t* pszNom, int nGenre, int nNbParam, u32 nOptions);
  int nKLEAppelle(_STVJExtern* pst, int nComposante, int nFonction, int nSyntaxe, int nNbParam, u32 nOptions);
  int nKLEEcritVariableKL(_STVJExtern* pst, int nComposante, int nVariable, int nFlags);
  int nKLELitVariableKL(_STVJExtern* pst, int nComposante, int nVariable, int nFlags);
  // The value of a named element into the return values (10 none, 8 not
  // returned).
  int nKLEEvalue(_STVJExtern* pst, const wchar_t* pszNom);
  // A treatment compiled through the dynamic compiler (5 with 1054).
  int nKLECompile(_STVJExtern* pst, const wchar_t* pszNom, const wchar_t* pszCode);
  int nKLEChampExiste(_STVJExtern* pst, const wchar_t* pszNom, int* pbExiste);
  // The properties of interface elements: the access record built by the
  // entry; a write takes the value last pushed; a read fills the return
  // values, or pclValeur when given (the "Any" forms).
  int nKLEEcritPropElem(_STVJExtern* pst, CAccesElement& clAcces);
  int nKLELitPropElem(_STVJExtern* pst, CAccesElement& clAcces, CAny* pclValeur);
  int nKLEOperation(_STVJExtern* pst, int nOperation, std::intptr_t a, std::intptr_t b);
  int nKLEGetQBContext(_STVJExtern* pst, void** ppOut);
  int nKLESetQBContext(_STVJExtern* pst, IQBContextExtended* piContexte);
  // Faces of the machine for the host: 0 with the pointer, 1 without.
  int nKLEGetVMData(_STVJExtern* pst, void** ppOut);
  int nKLEGetVM(_STVJExtern* pst, void** ppOut);
  int nKLEGetLibShop(_STVJExtern* pst, void** ppOut);
  int nKLEGetIEXE(_STVJExtern* pst, void** ppOut);
  int nKLESetParent(_STVJExtern* pst, void* hParent);
  // Callbacks: the root element (bModule: it belongs to the current
  // context), a named element under a parent (else the root), the pilot
  // callback, the compatibility callback.
  int nKLESetCallback(_STVJExtern* pst, const CCallbackAW& clCallback, bool bModule);
  CCallbackExterneElement* pKLESetCallbackElement(_STVJExtern* pst, CCallbackExterneElement* pclParent,
                                                  const wchar_t* pszNom, const CCallbackAW& clCallback);
  int nKLESetPECallback(_STVJExtern* pst, const CCallbackAW& clCallback);
  int nKLESetCompatible(_STVJExtern* pst, const CCallbackAW& clCallback);
  CCallbackExterneElement* pclGetCallbackRacine() const { return m_pclCallbackRacine; }
  const CCallbackAW& clGetCallbackCompatible() const { return m_clCallbackCompatible; }
  // Language code calls the host: the callback (an element, else the
  // root's) with the name; the menu form sets the return value to the
  // option's text and number first.
  void KLECallbackExterne(CVM* pclVM, IObjetAPCode* piObjet, CCallbackExterneElement* pclCallback,
                          CContexteExterne* pclContexte, const wchar_t* pszNom);
  void KLECallbackMenu(CVM* pclVM, IObjetAPCode* piObjet, CCallbackExterneElement* pclCallback,
                       CContexteExterne* pclContexte, const wchar_t* pszNom, const wchar_t* pszTexte, int nNumero);
  // A modal window driven by an external caller: the context pushed, the
  // root callback replaced, the pilot flag set; undone by ApresPilotage.
  void AvantPilotage(CContexteExterne* pclContexte, const CCallbackAW& clCallback);
  void ApresPilotage();
  // The machine of the context (else the project machine); the element
  // context of a name; the context's machine replaced or given back.
  CVM* pKLEGetContexteElement(_STVJExtern* pst);
  CVM* pKLEChercheContexteElement(_STVJExtern* pst, CVM* pclVM, const wchar_t* pszNom);
  CVM* pKLEModifieContexteElement(_STVJExtern* pst, CVM* pclVM);
  CVM* pKLERestaureContexteElement(_STVJExtern* pst, CVM* pclVM);
  // Host threads: an odd operation makes the calling thread's direct
  // context and machine, a negative one ends them; 19 otherwise.
  int nKLEOPMT(_STVJExtern* pst, int nOperation);
  // The text compiled into a code object for the execution of text (5 with
  // 1054 and the compiler's message; 6 when no code object can be made).
  int nCompilationDynamique(CContexteExterne* pcl, const wchar_t* pszTexte, CCodeExec*& pclFrame);
  int m_nNbDemarrageLE = 0;          // hosts initialised
  bool m_bProjetLEDemarre = false;   // the embedded project is initialised
  int m_nPremierVJLLE = -1;          // the first library index opened by a host
 private:
  class CPorteeLE;
  bool __bEmpileContexteExterne(CContexteExterne* pcl);
  void __DepileContexteExterne();
  void __KLERemplitErreurRecord(CContexteExterne* pcl, const CXError* pclErreur);
  int __nKLERetourne(CContexteExterne* pcl, CSLevel* pclResultat);
  static CContexteExterne* __s_pclContexte(_STVJExtern* pst);
  std::recursive_mutex m_mtxLE;      // the embedding lock
  CContexteExterne* m_pclContexteExterneCourant = nullptr;
  std::vector<CContexteExterne*> m_tabPileContexteExterne;
  // The common frame of the calls: the context's machine runs the work,
  // the result goes into the return values, failures into the record.
  int __nKLEFinAppel(CContexteExterne* pcl, CVM* pclVM, bool bOk, CSLevel* pclResultat);
  CVM* __pclGetVMLE(CContexteExterne* pcl);
  bool __bChargeDescriptionProjetLE(CContexteExterne* pcl, CXError* pclErreur);
  bool _bInitialiseVJLAvecCI(int nSlot, CXError* pclErreur);
  // The library files the host opened from resources, to close them by
  // the same designation.
  struct STVJLRessourceLE {
    const _stMyModuleInfo* pstModule;
    HINSTANCE__* hModule;
    int nRessource;
    int nSlot;
  };
  std::vector<STVJLRessourceLE> m_tabVJLRessourceLE;
  CCallbackExterneElement* m_pclCallbackRacine = nullptr;  // the root callback element (one reference)
  CCallbackAW m_clCallbackCompatible{};                    // the compatibility callback
 public:
  CGetRessourceLE m_clRessourceLE;  // the resource supplier for embedded hosts

  int m_nNbDemarrage = 0;           // 1 during a run
  int* m_pnCodeSortie = nullptr;    // the host's exit code
  bool m_bFinDemandee = false;
  bool m_bExecuteFermeture = true;  // run the closing code at the end
  CTString m_strMessageFin;
  bool m_bRelance = false;
  int m_nEtapeFin = 0;              // 2 once the run has ended
  CTString m_strCheminProgramme;    // the main library file as the host named it
  CTString m_strRepertoireExecution;  // with a final separator
  CTString m_strNomProgramme;
  CTString m_strParametrePremiereFenetre;
  CTString m_strPremierElement;     // empty: the project's first window
  int m_nTypePremierElement = 0;
  void* m_hLanceur = nullptr;       // the test launcher's handle (launch modes 48 and 112)
  // Host parameters (KL_SetParam).
  CTString m_strCleRegistre;        // 1009
  static constexpr u32 kMASQUE_CIBLE_DEFAUT = 0x200000;
  u32 m_nMasqueCible = kMASQUE_CIBLE_DEFAUT;  // 1016: the target flags that compiled code tests
  CTString m_strInfoLDAP;           // 1029
  CTString m_strRepDonnees;         // KL_DonneREP
  wchar_t m_szRepDonnees[261] = {};

  // ---- Threads of the language (CMainVMThread.cpp). Every lock here is
  // taken only once several threads run (gbMTEnCours). Lock order: the
  // hand-off queue lock, then the creation lock, then the thread lock; the
  // external lock is taken alone. Names are compared in their search form
  // (upper case without accents); the main thread's name is ".".
  static inline std::recursive_mutex ms_stSectionCritiqueThreadExterne;
  static inline std::recursive_mutex ms_stSectionCritiqueCreationThread;
  static inline std::atomic<i32> ms_nNumThreadAutomatique{0};
  // The host's hourglass (shown, hidden); none without an executable
  // interface.
  static inline void (*ms_pfnSablier)(bool bAffiche) = nullptr;
  static void s_Sablier(bool bAffiche);
  // The page server: set while the process answers a web request in that
  // mode; the component calls of its own component (31) are then answered
  // by the machine (function 122: the web directory).
  static inline std::atomic<bool> ms_bExecutionRequeteSylvek{false};
  const wchar_t* pszGetRepertoireWEB() const { return m_strRepertoireWEB.pszGet(); }
  // The context of the calling thread when an external language runs it
  // in the machine (its library slots are searched first); none otherwise.
  // Set and cleared by the bridge around the thread's run.
  CContexteLangageExterne* pclGetContexteLangageExterneThread() const;
  static void s_SetContexteLangageExterneThread(CContexteLangageExterne* pcl);
  CTString m_strRepertoireWEB;  // the web directory of the page server
  static constexpr int kNB_THREAD_EXTERNE = 19;  // external-thread kinds 0 to 18
  // Thread mode bits: 0 free mode (no per-procedure section, no check that
  // a procedure already runs in a thread); 1 reported only.
  static constexpr u32 kMODE_THREAD_LIBRE = 0x1;
  // n = 0 the main thread, n >= 1 entry n - 1 of the table (unchecked).
  CThread* pclGetThread(int n);
  int nGetNbThreadTable();
  // The first table thread of that search name. REQUIRES: the thread lock.
  CThread* __pclGetThread(const wchar_t* pszNomRecherche);
  bool bThreadExiste(const wchar_t* pszNomRecherche);
  // The state of the table thread of that name, or -1.
  int nGetEtatThread(const wchar_t* pszNom);
  // -1 reads; otherwise bit 0 leaves free mode, then bit 1 (when not free)
  // enters it. The mode before: (1 free clear, 2 set) + (4 bit 1 clear, 8 set).
  int nModeThread(int nDemande);
  // (Read without the thread section: one word, written under it.)
  u32 nGetModeThread() const { return m_nModeThread.load(std::memory_order_acquire); }
  i32 nGetNbThread();
  void AjouteThread(CThread* pclThread, CCodeExec* pclFrame);
  // Asks a table thread to stop (errors to the stop error), logs its end,
  // takes it out of the table and counts it off; others are left alone.
  void StopThread(CThread* pclThread);
  void SupprimeThreadArretService(CThread* pclThread);
  void __AjouteThread_DansSection();
  void __SupprimeThread_DansSection();
  // A new application thread (kind 1) for the procedure; null with user
  // error 1027 (the procedure's name, "UEL = 133") when its code
  // information refuses threads (flag bits 1 or 2).
  CThread* pclAlloueThread(const wchar_t* pszNom, const CCodeInfo* pclInfo, int nOptions, CThread* pclParent,
                           CXError* pclErreur);
  // "<prefix> - %03d" or "Automatique - %03d" with the counter, skipping
  // names that a table thread bears; the counter never goes back.
  CTString cszGetNomThreadAutomatique(const wchar_t* pszPrefixe);
  // False with 2918 (new name, running thread's name, procedure) or 2922
  // (procedure) when a table thread already runs that procedure.
  bool bVerifieProcedureThread(const wchar_t* pszNom, const CCodeInfo* pclInfo, CXError* pclErreur);
  void FinAutomatismeProcedureThread(const CCodeInfo* pclInfo);
  // The thread's machine made from the caller's, the run prepared, the
  // thread registered (table, the caller's set, the execution context), its
  // database context settled: with option bit 0 (mode 1) or 3 (mode 2) the
  // copy of the owning machine's context is prepared in the copy record
  // (the start performs it), or, when that machine has none, the new
  // machine makes its own at once. 0, or the preparation's failure code
  // (nothing registered then; 2 when the new context cannot be made).
  int eConstruitThread_SCCT(CThread* pclThread, CVM* pclAppelant, CManipuleInstance* pclInstance,
                            const CCodeAExecuter& clCode, IEmpileParametreAppel* piEmpile, unsigned int nFlags,
                            int nOptions, CCopieContexteQB& clCopie, CXError* pclErreur);
  // Undoes the registration of a thread whose start failed and frees it.
  void AnnuleThread_SCCT(CThread* pclThread);
  // The same without freeing the record (its machine released).
  void __AnnuleInscriptionThread_SCCT(CThread* pclThread);
  bool bStopThreadInterne(CThread* pclThread, CXPtr_Release<CWaitableRefEvent>& clSignalFin, CXError* pclErreur);
  // 1 no such thread; else its end signal taken and 2 (no stop asked), 3
  // stop asked, 0 the stop failed.
  int eStopThreadExterne(const wchar_t* pszNomRecherche, CXPtr_Release<CWaitableRefEvent>& clSignalFin, bool bArret,
                         CXError* pclErreur);
  struct STArreteThread {
    CWaitableRefEvent* pclSignalFin = nullptr;  // one reference
    pthread_t hThread = 0;
    CTString strNom;
  };
  // Stops every thread of the set but the calling one; their end signals.
  void StopToutThread(CEnsembleThread& clEnsemble, std::vector<STArreteThread>& tabArret);
  // Signals the table thread's synchronisation signal (null: the main
  // thread's); an unknown name does nothing.
  void ThreadEnvoieSignal(const wchar_t* pszNomRecherche);
  // Ends the program.
  void StopThreadPrincipal();
  CXError& clGetErreurArret() { return m_clErreurArret; }
  // External threads, by kind (0 to 18) and key: made once per (kind, key),
  // counted per use; not in the table.
  CThread* pclCreeThreadExterne(int eCTE, void* pCle, CXError* pclErreur);
  CThread* pclGetThreadExterne(int eCTE);
  bool bDetruitThreadExterne(int eCTE, void* pCle, CXError* pclErreur);
  // The use count of the entry of a (kind, key); 0 when none.
  int nGetUtilisationThreadExterne(int eCTE, void* pCle);
  // Stops and deletes every external thread (the end of the machine);
  // false at the first stop that fails.
  bool bSupprimeToutThreadExterne(CXError* pclErreur);
  // A machine for an external thread: a thread machine made from the
  // project's machine, known to its execution context (one reference for
  // the caller, given back with LibereVMThreadExterne).
  CVM* pclCreeVMThreadExterne(CThread* pclThread);
  void LibereVMThreadExterne(CVM* pclVM);
  // A foreign thread that wants to run language code: an automatically
  // named record (kind 12 when flags bit 0 is set, else 6; no parent), its
  // machine made from the machine given, the per-thread pools set up, the
  // record made current. The new machine; CVM::vTermineThreadExterne undoes
  // it all.
  static constexpr unsigned int kFLAG_THREAD_EXTERNE_INIT = 0x1;
  IVM* vpiInitialiseThreadExterne(IVM* piVM, unsigned int nFlags) override;
  IVM* vpiInitialiseThreadExterne_OBSOLETE(IVM* piVM) override { return vpiInitialiseThreadExterne(piVM, 0); }
  // The end of a thread's run: the execution contexts are told, then the
  // record's after-release action (null when none).
  CApresLiberationThread* pclTermineThread(CThread* pclThread);
  // Passes an information to the global components' contexts, then to the
  // project's (kINFORMATION_FIN_THREAD with a thread: that thread ended,
  // its records in the contexts go).
  void __TransmetInformation(unsigned int nCode, CThread* pclThread);
  // ---- Named synchronisation and critical sections (CMainVMSynchro.cpp).
  bool bSignalCree(const wchar_t* pszNom, int nMode, int nEtat, int nOptions, CXError* pclErreur);
  bool bSignalModifie(const wchar_t* pszNom, int nEtat, CXError* pclErreur);
  bool bSignalAttend(const wchar_t* pszNom, int nTimeout, int nInutilise, int* pnObtenu, CThread* pclThread,
                     CXError* pclErreur);
  void SignalDetruit(const wchar_t* pszNom);
  bool bSemaphoreCree(const wchar_t* pszNom, int nMaximum, int nPris, int nOptions, CXError* pclErreur);
  bool bSemaphoreDebut(const wchar_t* pszNom, int nTimeout, bool& bObtenu, CThread* pclThread, CXError* pclErreur);
  bool bSemaphoreFin(const wchar_t* pszNom, int nNombre, int* pnPrecedent, CXError* pclErreur);
  void SemaphoreDetruit(const wchar_t* pszNom);
  bool bMutexCree(const wchar_t* pszNom, bool bOption, int nInutilise, CXError* pclErreur);
  bool bMutexDebut(const wchar_t* pszNom, int nTimeout, bool& bObtenu, CThread* pclThread, CXError* pclErreur);
  bool bMutexFin(const wchar_t* pszNom, CXError* pclErreur);
  void MutexDetruit(const wchar_t* pszNom);
  // REQUIRES for the four lookups: the thread lock.
  CKLSignal* __pclCreeSignal(const wchar_t* pszNom, const wchar_t* pszNomRecherche, int nMode, int nEtat, int nOptions,
                             CXError* pclErreur);
  CKLSignal* __pclGetSignal(const wchar_t* pszNom, const wchar_t* pszNomRecherche, bool bCree, CXError* pclErreur);
  CKLSemaphore* __pclCreeSemaphore(const wchar_t* pszNom, const wchar_t* pszNomRecherche, int nMaximum, int nPris,
                                   int nOptions, CXError* pclErreur);
  CKLSemaphore* __pclGetSemaphore(const wchar_t* pszNom, const wchar_t* pszNomRecherche, bool bCree,
                                  CXError* pclErreur);
  CKLMutex* __pclCreeMutex(const wchar_t* pszNom, const wchar_t* pszNomRecherche, bool bOption, CXError* pclErreur);
  CKLMutex* __pclGetMutex(const wchar_t* pszNom, const wchar_t* pszNomRecherche, bool bCree, CXError* pclErreur);
  // The user section of that name (null name: the automatic section, made
  // whatever bCree says); without bCree an unknown name gives 2911.
  // REQUIRES: the thread lock.
  CKLSectionCritique* pclGetSectionCritique(const wchar_t* pszNom, bool bCree, CXError* pclErreur);
  bool __bDebutSectionCritiqueUtilisateur(CThread* pclThread, const wchar_t* pszNom, CXError* pclErreur);
  bool __bFinSectionCritiqueUtilisateur(CThread* pclThread, const wchar_t* pszNom, CXError* pclErreur);
  // The 8-bit form: the name read as Windows-1252 (null: the automatic
  // section); operation 0 begins the section, any other ends it.
  static constexpr int kOPERATION_SECTION_DEBUT = 0;
  bool bOperationSectionCritiqueUtilisateur(int nOperation, const char* pszNom, CThread* pclThread,
                                            CXError* pclErreur);
  // A procedure's section: outside free mode, queue for it (true: the
  // thread is in the treatment's queue, its owner or a waiter); a thread
  // that must wait gets its internal signal (one reference) in clReveil.
  // The mode is read once, here: the end leaves the queue when the entry
  // entered it (the mode may change in between), by the queue's own Sort.
  bool bDebutSectionCritiqueTraitement(CCodeTraitement* pclTraitement, CThread* pclThread,
                                       CXPtr_Release<CWaitableRefEvent>& clReveil);
  // The global language critical section.
  CThreadQueue& clGetFileSectionCritique() { return m_clFileSectionCritique; }

 private:
  // An external-thread chain: the first entry is embedded, the others
  // follow it.
  struct CThreadExterne {
    CThread* pclThread = nullptr;
    void* pCle = nullptr;
    i32 nUtilisation = 0;
    CThreadExterne* pclSuivant = nullptr;
    CThreadExterne* pclGetThread(void* pCleCherchee);
    CThreadExterne* pclAjoute(CThread* pcl, void* pCleAjoutee);
    void Supprime(CThreadExterne* pclEntree);
  };
  // Written under the thread section; read by every run of a treatment
  // while several threads run, without it.
  std::atomic<u32> m_nModeThread{kMODE_THREAD_LIBRE};
  i32 m_nNbThread = 0;
  CTTableau<CThread*> m_tabThread{8, 16};
  CThreadExterne m_tabThreadExterne[kNB_THREAD_EXTERNE];
  _CXErrorModule0 m_clErreurArret;
  CTZList<CKLSemaphore> m_clListeSemaphore;
  CTZList<CKLMutex> m_clListeMutex;
  // Mutexes destroyed while a thread held them: their names are free, and
  // each waits here (with the registry's reference) for its holder's last
  // release, which frees it unlocked.
  CTZList<CKLMutex> m_clListeMutexDetruits;
  CTZList<CKLSignal> m_clListeSignal;
  std::vector<CKLSectionCritique*> m_tabSectionCritique;
  CKLSectionCritique* m_pclSectionCritiqueAutomatique = nullptr;
  CThreadQueue m_clFileSectionCritique;
  // Releases the named objects and sections still registered.
  void __LibereSynchro();

 public:

 private:
  std::atomic<u32> m_nModeExecution{0};
  mutable std::mutex m_clMutexContexte;
  std::vector<CContexteElement*> m_tabContexteAttente;

  bool m_bCodesProduitFixes = false;
  int m_nCodeProduitReel = 0;
  int m_nCodeProduitFenetre = 0;
  int m_nCodeProduitExecution = 0;

  struct HashWarning {
    std::size_t operator()(const STWarningIgnore& st) const noexcept {
      return static_cast<std::size_t>(((st.nWarning + 2u) * (st.nLigne + 2u)) ^ st.nIdCode);
    }
  };
  std::recursive_mutex m_clMutexAction;  // the main-thread action lock
  CTZQueue<CActionThreadPrincipal> m_clFileAction;
  std::size_t m_nNbAction = 0;
  std::recursive_mutex m_clMutexWarning;
  std::unordered_set<STWarningIgnore, HashWarning> m_setWarning;

  CLigneCommande* m_pclLigneCommande = nullptr;
  std::unique_ptr<CXError> m_pclErreurPrincipale;
  // Owned by the run (start-up makes them, the internal termination ends them).
  CThread* m_pclThreadPrincipal = nullptr;
  CElementExecution* m_pclElementProjet = nullptr;
  CInfoProjet* m_pclInfoProjetPossede = nullptr;  // one reference held
  CTString m_strAnalyse;  // the text behind action 1
  std::vector<STProcedureChargee> m_tabProcedureChargee;
  // The project's set (the principal set, owned).
  CEnsembleBase* m_pclEnsemblePrincipal = nullptr;
  // The project-machine marker (owned; a class with only a virtual table,
  // the project facade of the machine).
  CVMProjet* m_pclVMProjetMarqueur = nullptr;
  HINSTANCE__* m_hInstance = nullptr;  // the module instance (constructor argument)
  std::unique_ptr<CUtiliseComposante> m_pclUtiliseComposante;
  std::mutex m_clMutexTimer;
  std::map<int, std::shared_ptr<CInfoTimer>> m_tabTimer;  // the timers by number
  int m_nDernierTimer = 0;                                // the last free number given
  // The project context's object manager and where it takes its classes
  // (owned; made by __bInitContexte, ended and deleted by __TermContexte).
  CGestPOOExec* m_pclGestPOOProjet = nullptr;
  CSourceClasseProjet* m_pclSourceClasseProjet = nullptr;
};

extern CMainVM* gpclMainVM;

// Holds a process-wide section while several language threads run, and
// nothing otherwise (one thread needs no lock). Whether it locks is decided
// once, when it is made.
class CSectionSiMT {
 public:
  explicit CSectionSiMT(std::recursive_mutex& clSection) : m_pclSection(bMTEnCours() ? &clSection : nullptr) {
    if (m_pclSection != nullptr) m_pclSection->lock();
  }
  explicit CSectionSiMT(CVerrouLegerReentrant& clSection) : m_pclSectionLegere(bMTEnCours() ? &clSection : nullptr) {
    if (m_pclSectionLegere != nullptr) m_pclSectionLegere->lock();
  }
  // The general section has its own (CSectionGeneraleSiMT).
  explicit CSectionSiMT(CSectionGenerale& clSection) = delete;
  ~CSectionSiMT() {
    if (m_pclSection != nullptr) m_pclSection->unlock();
    if (m_pclSectionLegere != nullptr) m_pclSectionLegere->unlock();
  }
  CSectionSiMT(const CSectionSiMT&) = delete;
  CSectionSiMT& operator=(const CSectionSiMT&) = delete;

 private:
  std::recursive_mutex* m_pclSection = nullptr;
  CVerrouLegerReentrant* m_pclSectionLegere = nullptr;
};

}  // namespace vj
