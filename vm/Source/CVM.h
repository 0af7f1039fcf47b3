// CVM: the machine, the object that runs language code for one execution
// context. Every place where code runs has a machine of its own (the
// project, an element opened in its own context, a language thread, a
// parallel task, a secondary context, a thread started from outside, a
// database-server thread): it owns a value stack, its current frame and
// mode, its current error and its global variables, and it is the object
// that components see as IVM. Machines form a tree (parent, children) and
// are chained in one process-wide list. The single main machine (CMainVM)
// is a different class, reached through gpclMainVM.
//
// This header is shared by the machine's own files and by the instruction
// files (every Inst_ handler is a member, Instructions.h):
//   CVM.cpp           the object, its kinds, creation, counting, the list,
//                     and what the values ask of their machine (conversion,
//                     warnings, string mode, names, class instances)
//   vmPile.cpp        the value stack, the pushes of values and the readers
//   vmExecution.cpp   the run loop and the dispatch
//   vmModes.cpp       modes, generic actions, nations, termination
//   vmAppel.cpp       lookup of code by name, procedure calls
//   vmExecuteCode.cpp code run from outside the loop, delegates
//   TabInst.cpp       the opcode tables (the encoding is TabInst.h)
//   Instruction*.cpp  the handlers
//
// Life: a creation function (s_pclCreeVM_...) gives a new machine holding
// one reference; AddRef / Release count (atomically), and the last Release
// deletes it. Between construction and destruction the validity marker
// holds kMARQUE_VALIDE; TermineKL writes kMARQUE_TERMINEE first, and so does
// the destructor (the element instances read the marker as the machine's
// liveness, bVivante).
//
// Threads: a machine is run by one thread at a time (m_pclThread). The
// process-wide list is changed under ms_stSectionCritique and the lists of
// children and of element instances under the main machine's list mutex,
// both only while several threads run (gbMTEnCours). The reference count,
// the validity marker, the count of users of the global variables, the mode
// and the run flag are atomic: other threads' machines stop a machine by
// writing its mode, which it reads at its next instruction. Everything else
// belongs to the machine's thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "include/IVM.h"
#include "include/IVMExterne.h"
#include "include/IInfoCtxCollecteur.h"
#include "include/IVMFactory.h"
#include "include/eLANGUE.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/containers/CTTableau.h"
#include "util/containers/CXPtr_vRelease.h"
#include "util/errors/CXError.h"
#include "util/platform/VJTypes.h"
#include "vm/Source/CCodeAExecuter.h"
#include "vm/Source/CInfoProchainAppel.h"
#include "vm/code/CCacheTraitement.h"
#include "vm/Source/CCacheMembre.h"
#include "vm/Source/CCacheMethode.h"
#include "vm/Source/CListeTimer.h"
#include "vm/Source/CListeVM.h"
#include "vm/Source/CParametrePile.h"
#include "vm/Source/CStockage.h"
#include "vm/Source/Instructions.h"
#include "vm/Source/TabInst.h"
#include "vm/classes/CManipuleInstance.h"
#include "vm/code/CContexteBoucle.h"
#include "vm/code/CGestVar.h"
#include "vm/types/CComparaison.h"
#include "vm/context/CGetRessource.h"
#include "vm/startup/CGlobalInfo.h"
#include "vm/Source/VMstack.h"
#include "vm/startup/CIVMData.h"
#include "vm/startup/CThread.h"
#include "vm/startup/CThreadQueue.h"

namespace vj {

class CAppelComposante;
class CActionErreur;
class CAlphabet;
class CDebogageErreur;
class CDumpBuffer;
class CPileDebogueur;
class CPositionDebogueur;
class CElementExecution;
class CContexteGlobalClient;
class ILocalisation;
class CDelegue;
class CDemandeMiseAJour;
class CDelegueTraitementParametre;
class IInfoTraitement;
class ICDescriptionMethode;
class IAppelMethode;
class CExecuteCrossThread;
class CObjetProcedure;
class CGeneriqueProcedure;
class IEmpileParametreAppel;
class IAppelant;
class ISurchargeTraitement;
class CAny;
class CCtxInfo;
class ITypeDescription;
class IObjetComposante;
class ISectionCritiqueRelease;
struct STProprieteGenerique;
class IObjetSousElement;
class IObjetAttribut;
class IObjetTableau;
class IObjetTableauCle;
class IObjetCollectionCle;
class CBlocMemoire;
class CManagerMappingObjet;
struct STAppelProcedure;
class CCodeBlocExec;
class IKLLibrary;
struct STKLSyntaxe;
class CCacheTraitement;
class CChercheTraitementInterne;
struct CDescVariable;
class CParamNomPile;
class CCodeCallBack;
class CCallbackExterneElement;
class CContexteExterne;
class CCodeExec;
class CCodeInfo;
class CCodeTraitement;
class CGeneriqueObjet;
class CDescriptionProprieteLiaison;
class CProprieteChamp;
class CProprieteChampDirect;
class IObjetBase;
class CContexteAlphabet;
class CPourToutChaineBaseCommun;
class CContexteElement;
class CContexteExecution;
class CDateTimeBase;
class CExecContexteQB;
class CInfoAnalyseAppel;
class CKLBIN;
class CInfoTimer;
class CInstanceClasse;
class CInstanceElement;
class CAccesElement;
class CVisiteurElementAssocie;
class CAccesObjetIHM;
class CKLClass;
class CParametreTriElement;
class CKLCommunClass;
class CNomStandard;
class CMainVM;
class CManipuleInstance;
class CMultiValeurExterne;
class CVariable;
class CObjetAssociatif;
class CObjetConteneur;
class CHSauvePosition;
class CHFiltre;
class CHLit;
class CHLitRecherche;
class CGeneriquePourTout;
struct STInfoInitParcours;
struct STManipAUB;
class CObjetDINO;
class CClasseDINOExec;
class CListeAttributCommun;
class CProprieteComposante;
class CSLevel;
class CSubInt;
class CTString;
class CExceptionManager;
class CThread;
class CTypeCommun;
class CObjetTableau;
class CKLCommunArray;
class CTypeMultiple;
class CVMFactory;
class CVisiteurOperationContexte;
class CKLMemoImage;
class IComposant;
class CExtensionLangage;
class IExtensionLangage;
class IContexteAlphabet;
class IElementMultiple;
class IInfoProjet;
class IObjetAPCode;
struct STChercheTraitement;
struct STCompile;
struct STGetActionErreur;
struct STKLAppel;
struct STKLFonction;
struct STOCAW;
struct STParamProjet;
template <typename T>
class CXYString;

// The machine's value factory (object 102), kept for the whole process:
// decimals held by stack slots come from it and go back to it.
extern IVMFactory* gpiVMFactory;
// The process's factory, which gpiVMFactory designates unless a test
// installs another.
extern CVMFactory gclVMFactory;

// The modes of a machine. The run flag is set exactly when the mode is
// below 11, except where an operation says otherwise.
enum eMODEEXEC : int {
  MODEEXEC_AUCUN = 0,          // nothing runs (context-wide mode changes may set it)
  MODEEXEC_ERREUR = 1,         // an error was reported while nothing ran
  MODEEXEC_EXECUTION = 10,     // running, or ready to run
  MODEEXEC_QUITTE = 11,        // leave the current run (return instructions)
  MODEEXEC_ABANDON = 12,       // the current code stops, the program goes on
  MODEEXEC_ARRET_THREAD = 13,  // the machine's thread is being stopped by another machine
  MODEEXEC_FIN = 14,           // stop every run: end of program, fatal error, thread stopped
  MODEEXEC_UTILISE = 15,       // stop to use another program
  MODEEXEC_FERME = 16,         // stop the runs below a window that closes
  MODEEXEC_ERREUR_APPELANT = 20,  // stop to run an error handler of a caller
  MODEEXEC_EXCEPTION = 21,     // stop to run an exception handler
};

// The kinds of machines; 1 to 4, 8, 9, 11, 12 and 14 are chosen by
// components (piNewVMContexte) and differ only as the construction says.
enum eTYPEVM : int {
  TYPEVM_PROJET = 0,
  TYPEVM_THREAD = 5,
  TYPEVM_THREAD_EXTERNE = 6,
  TYPEVM_CONTEXTE_SECONDAIRE = 7,
  TYPEVM_THREAD_QB = 10,
  TYPEVM_ELEMENT = 13,
  TYPEVM_TACHE_PARALLELE = 15,
};

// A node of m_pclListeAny: a dynamic value to free at the end of the call.
struct STNoeudAny {
  STNoeudAny* pSuivant;
  CAny* pclValeur;
};

// Ends the n slots of a machine's stack array and frees it.
struct STLiberePileVM {
  int n = 0;
  void operator()(CSLevel* p) const;
};

// The machine's execution registers, saved and restored as blocks. The
// local context is saved around every run (__bBeforeRun / __AfterRun); the
// context, which goes on with the stack top and the current database
// context, around every entry from outside (__bSauveContexte). Each saved
// block is a copy of the structure in the thread's block allocator, and
// the block's own m_pSauveContexteLocal / m_pSauveContexte chain to the
// blocks saved before it.
// The registers a run writes itself, whichever road it came by: the only
// ones a call's save holds at first (CSauveLocaleRun), and the only ones
// that the readers of the saved chains read (the frame and the link).
struct STContexteRunVM {
  CCodeExec* m_pclCodeExec = nullptr;             // the current frame
  CCodeExec* m_pclCodeExecProcedure = nullptr;    // the frame lent to a running procedure object
  CSLevel* m_pclValeurRetour = nullptr;           // the return slot of the current run
  STNoeudAny* m_pclListeAny = nullptr;            // dynamic values to free at the end of the call
  void* m_pSauveContexteLocal = nullptr;          // the block of the previous local context
};
// The others: written only by the entries from outside, the handlers and
// the start of a run in another code version, each of which first
// completes the calls' saves that hold only the run's registers
// (__CompleteSauvesPartielles).
struct STContexteHorsRunVM {
  CCompatAnsiUnicode m_clCompatAnsiUnicode = CCompatAnsiUnicode::Invalide;  // text compatibility of the running code
  u32 m_nVersionCode = 0;                         // code version of the running frame
  EntreeInst* m_pTabInst = gpTabInst_17_N;        // its opcode table
  CAny* m_pclRetourAny = nullptr;                 // the return value of the current call
  CVM* m_pclVMPrecedenteThread = nullptr;         // the thread's machine before this one saved its context
  IObjetAPCode* m_piObjetAPCode = nullptr;        // the object whose code runs
  IObjetAPCode* m_piObjetAPCodeTroisieme = nullptr;  // the third object of the run (a child window)
  IObjetAPCode* m_piObjetAPCodeOrigine = nullptr;  // the object at the origin of the run

  bool operator==(const STContexteHorsRunVM&) const = default;
};
struct STContexteLocalVM : STContexteRunVM, STContexteHorsRunVM {
  // The version of a call's save that holds only its run's registers
  // (CVM::CSauveLocaleRun): no code has it (a code's version is 16 bits).
  static constexpr u32 kVERSION_SAUVE_PARTIELLE = 0xFFFFFFFF;
};
struct STContexteVM : STContexteLocalVM {
  CSLevel* m_pclSommetPile = nullptr;             // top of the value stack: the first free slot
  CInfoTimer* m_pclInfoTimer = nullptr;           // the timer whose code runs
  CExecContexteQB* m_pclContexteQB = nullptr;     // the current database context
  CContexteExecution* m_pclContexteComposant = nullptr;  // context of another component's code
  void* m_pSauveContexte = nullptr;               // the block of the previous context
};

class CVM : public IVM,
            public IVMExterne,
            public CListeVMElement,
            public CListeVMFille,
            public IInfoCtxCollecteur,
            public CGetRessource,
            protected STContexteVM {
 public:
  static constexpr u32 kMARQUE_VALIDE = 0xFEDCBA98;
  static constexpr u32 kMARQUE_TERMINEE = 0xBAADBAAD;
  static constexpr int kNB_THREAD_EXTERNE = 19;      // external thread identifiers 0 to 18
  static constexpr int kNB_NIVEAU_RESERVE = 50;      // slots beyond the stack limit
  static constexpr int kNB_NIVEAU_GARDE = 16;        // empty slots below the base (damaged code reads them)
  static constexpr int kNB_NIVEAU_BAS = 64;          // slots below a stack's first limit in force
  static constexpr int kNB_APPEL_IMBRIQUE_MAX = 600;  // a run is refused when more are nested
  static constexpr std::uintptr_t kALLOCATION_PILE_UNIQUE = 16534;  // bytes the guard may drop once
  static constexpr int kNB_SAUVE_CONTEXTE_MAX = 400;
  static constexpr const wchar_t* kpszFICHIER_SOURCE = L"vm";  // named by the errors of a limit
  static constexpr int kLIGNE_LIMITE_EXECUTION = 1170;
  static constexpr int kLIGNE_PILE_PLEINE = 1171;  // the top past the limit after an instruction
  static constexpr int kLIGNE_AGRANDIT_PILE = 15911;
  static constexpr u32 kOPTIONVM_PROFILER = 0x1;          // m_nOptionVM: the profiler may record
  static constexpr u32 kOPTIONVM_NOUVELLE_VM = 0x30;      // bits 4-5
  static constexpr u32 kOPTIONVM_APPEL = 0x40;            // bit 6
  static constexpr u32 kAPPEL_EXTERNE_CALLER = 0x1;       // m_nOptionAppelExterne: an external caller
  static constexpr u32 kAPPEL_EXTERNE_SANS_VALEUR = 0x2;  // a call without value is tolerated
  static constexpr u32 kAPPEL_EXTERNE_AFFICHE = 0x4;      // errors still shown to that caller
  static constexpr u16 kTYPE_INSTANCE_CLASSE = 37;        // a variable holding a class instance

  // ---- The thirty operations the machine appends after the interface, in
  // this order (slots 316 to 345 of its table): the overrides its other
  // faces need and its own virtual operations. Components never call them;
  // no virtual operation of the machine may be declared before them.
  // 316, 317: the screen density factor of images (its image-loader face).
  virtual void vSetFacteurDPI(EFacteurDPIImage eFacteur);
  virtual EFacteurDPIImage veGetFacteurDPI();
  // 318: the topology collector's context text (the project's name).
  void vRemplitContexte(CXYString<wchar_t>& strContexte) override;
  // 319 to 325: the arrays, slots and factory external code reaches
  // (IVMExterne). A slot outside the stack, and its end.
  CKLCommunArray* vpclGetKLArray(unsigned short nType, int nNbDim, int* pnDim) override;
  CSLevel* pclCreeNiveauPileTemporaire() override;
  void LibereNiveauPileTemporaire(CSLevel* pclNiveau) override;
  int nGetTailleElement(CKLCommunArray* pclTableau) override;
  unsigned char* pbyGetAdresseElement(CKLCommunArray* pclTableau, int nNbIndice, int* pnIndice,
                                      CXError* pclErreur) override;
  bool bConvertitNiveauPile(CSLevel* pclNiveau, unsigned short wType) override;
  IVMFactory* piGetVMFactory() const override;

 protected:
  // 326, 327.
  ~CVM() override;

 public:
  // 328: the machine that answers for this one's context (a task's machine
  // answers its instance machine's).
  virtual CVM* vpclGetVMContexte();
  // 329: whether the database context exists or can be made; otherwise
  // false, with user error 1023 on m_clErreur when bErreur.
  virtual bool __bVerifieContexteQB(signed char bErreur);
  // 330: a new variable object of a component's variable (one reference).
  virtual CGeneriqueObjet* __vpclCreeVariableComposante(int nComposante, int nVariable);
  // 331 to 343: the machine's end of its chain of language extensions (its
  // standard-language element calls these slots); below 0x10000 success.
  virtual int veAppelleGetterProprieteDINO(CVM* pclVM, CProprieteComposante& cl);
  virtual int veAppelleSetterProprieteDINO(CVM* pclVM, CProprieteComposante& cl);
  virtual int veAppelleGetterProprieteChamp(CVM* pclVM, CProprieteChamp& cl);
  virtual int veAppelleGetterProprieteChampDirect(CVM* pclVM, CProprieteChampDirect& cl);
  virtual int veAppelleSetterProprieteChamp(CVM* pclVM, CProprieteChamp& cl);
  virtual int veAppelleFonction(CVM* pclVM, CAppelComposante& cl);
  virtual int veAppelleMethodeDINO(CVM* pclVM, CAppelComposante& cl);
  virtual int veHSauvePosition_POUR_TOUT(CVM* pclVM, CHSauvePosition& cl);
  virtual int veHFiltre_POUR_TOUT(CVM* pclVM, CHFiltre& cl);
  virtual int veHLitPremier_POUR_TOUT(CVM* pclVM, CHLit& cl);
  virtual int veHLitRecherche_POUR_TOUT(CVM* pclVM, CHLitRecherche& cl);
  virtual int veHLitSuivant_POUR_TOUT(CVM* pclVM, CHLit& cl);
  virtual int veHRetourPosition_POUR_TOUT(CVM* pclVM, CInfoAnalyseAppel& cl);
  // 344: the machine as a resource receiver: pushes the text (8-bit in the
  // code page in the ANSI modes, else wide).
  virtual bool vbEmpileRessource(const wchar_t* pszTexte, int nCodePage);
  // 345: a control of the current window (the running object's, else the
  // machine's element's) by name as a value object (one reference): 0
  // found, 1 not found, 2 error (the machine's error filled).
  virtual int veGetChamp(CXPtr_vRelease<CGeneriqueObjet>& clResultat, const wchar_t* pszNom,
                         signed char bParentSeulement);

  enum ETermineKL : int {
    TERMINE_REATTACHE = 0,  // the machine is re-attached to another window, report or program
    TERMINE_CONTEXTE = 1,   // the execution context ends
  };

  // ---- Process-wide state.
  static inline int ms_nNbNiveauPile = 1066;      // slots of a machine's stack
  // Bytes of the local context and of the context (fixed for the process:
  // constants rather than values every constructor writes, so that machines
  // made at once on several threads do not race on them).
  static constexpr std::size_t ms_nTailleContexteLocal = sizeof(STContexteLocalVM);
  static constexpr std::size_t ms_nTailleContexte = sizeof(STContexteVM);
  static inline CVM* ms_pclPremier = nullptr;     // head of the process-wide list
  static inline std::recursive_mutex ms_stSectionCritique;  // guards that list
  static inline std::atomic<CThread*> ms_pclThreadEnSectionCritique{nullptr};
  static inline int ms_nNbReentranceSectionCritique = 0;
  // The global language critical section's hand-off queue.
  static inline CThreadQueue ms_clFileSectionCritiqueKL;
  static inline std::atomic<bool> ms_bTimerInactif{false};
  static inline std::atomic<bool> ms_bCacheChampOK{true};
  static inline int ms_nFiltreAutomatisme = -1;
  static inline std::atomic<bool> ms_bCacheTraitementActif{false};
  static inline bool ms_bTraiteExceptionLE = false;
  static inline std::atomic<bool> ms_bConserveValeurTableauAffectationMultiple{false};
  static inline std::atomic<bool> ms_bForceDestructeurObjetNonDynamique{false};
  static inline EntreeInst* m_gpTabInstDBG = gpTabInstDBG;  // the debugger's instructions

  // Process start and end: s_InitVM sets the statics (1066 slots a stack,
  // no thread in the language section); s_TermVM ends what s_InitVM
  // started. s_Init / s_Term start and end the list's mutex (it lives as
  // long as the process here).
  static void s_InitVM();
  static void s_TermVM();
  static void s_Init();
  static void s_Term();

  // ---- Creation: each gives a new machine holding one reference, with a
  // value stack of ms_nNbNiveauPile slots (none for a parallel task until
  // its task starts). A stack that cannot be allocated throws
  // std::bad_alloc and no machine is made.
  // Kind 0, no parent, on the main thread; a CInstanceProjet.
  static CVM* s_pclCreeVM_Projet(CContexteElement* pclContexte);
  // Kind 7, otherwise as the project.
  static CVM* s_pclCreeVM_ContexteSecondaire(CContexteElement* pclContexte);
  // An element's machine: when the context element belongs to another
  // execution context than the caller's, the parent is that context's
  // project machine and the caller the calling machine; otherwise the
  // caller is both. Kind 13 gets an autonomous element instance (kind 6).
  static CVM* s_pclCreeVM_Element(CVM* pclAppelante, CVM* pclTroisieme, CContexteElement* pclContexte,
                                  CThread* pclThread, eTYPEVM eType);
  // Kind 5: a copy of the creator's context element, the creator as parent
  // and caller, the creator's element instance (the machine joins its list).
  static CVM* s_pclCreeVM_Thread(CVM* pclCreatrice, CThread* pclThread);
  // As s_pclCreeVM_Thread, and the new machine uses this machine's global
  // variables.
  CVM* pclCreeVMThread(CThread* pclThread);
  // Kind 6: with a creator as a language thread; without, the project's
  // machine as parent, a context element from the global information and
  // an autonomous element instance (kind 4).
  static CVM* s_pclCreeVM_ThreadExterne(CVM* pclCreatrice, CThread* pclThread);
  // Kind 10: no parent, no context element, an autonomous instance (kind 3).
  static CVM* s_pclCreeVM_ThreadQB(CThread* pclThread);
  // Kind 15 (CVMTache) for a task of the instance's machine: no thread nor
  // stack yet, a copy of that machine's context element, joined to the
  // instance's list, not to the parent's children.
  static CVM* s_pclCreeVM_TacheParallele(CInstanceElement* pclInstance);
  // A machine for a component: without a context element, the main machine
  // makes one for the current project (null when it cannot); made by
  // s_pclCreeVM_Element on the given machine's thread (else this one's).
  // Option bits 4-5 of this machine at 16 become 32 in the new machine; this
  // machine's bits 4-5 end cleared; the call's three low flag bits give the
  // new machine option bit 6.
  CVM* __pclCreeNouvelleVM(CVM* pclTroisieme, eTYPEVM eType, CContexteElement* pclContexte, STKLAppel* pstAppel);
  CVM* piNewVMContexte(IVM* piTroisieme, eTYPEVM eType, void* pContexte) override;
  virtual CVM* vpiNewVMContexte(IVM* piTroisieme, eTYPEVM eType, void* pContexte, STKLAppel* pstAppel) override;
  CVM* piNouvelleVMContexteGlobal(IVM* piTroisieme, eTYPEVM eType) override;

  // ---- Life.
  void AddRef() override;
  // One reference less: the machine is deleted at 0; at a non-zero count
  // equal to m_nNbReferenceArretAuto its thread ends.
  void Release() override;
  // True while the marker is valid and the mode is 10.
  bool bValide() const override;

  // Copies the origin object, the element object and the attached window,
  // program and report of another machine (no references taken).
  void CopieContexte(const CVM* pclSource);
  // A new context element copied from this machine's (for a thread), put in
  // the main machine's list of unclaimed elements.
  CContexteElement* pGetCopieContexteVM() override;
  // Visits the context element, the machine, the frames of its runs (when
  // asked, innermost first) and then every child machine.
  void ExecuteOperation(CVisiteurOperationContexte* pclVisiteur);

  // ---- Accessors.
  CContexteElement* pGetContexteVM() const override { return m_pclContexteElement; }
  // Gives the machine another element context (owned from then on; null:
  // none); the previous one is deleted.
  void RemplaceContexteElement(CContexteElement* pclContexte);
  // The context element given at construction lies in the machine's own
  // block (a task machine's): it is ended in place, not deleted.
  void __SetContexteElementDansBloc() { m_bContexteElementDansBloc = m_pclContexteElement != nullptr; }
  CContexteExecution* pclGetContexteExecution() const;
  IComposant* piGetComposant() const override;
  IComposant* piGetComposantInterne() const override;
  bool bMemeComposant(IVM* piVM) const override;
  bool bAppartientComposant(IComposant* piComposant) const override;
  CMainVM* piGetMainVM() const override;
  // The execution context's project information, for argument 0 only.
  IInfoProjet* piGetInfoProjet(unsigned int nInfo) const override;
  // The project parameters: the execution context's with bit 0, else the
  // global information's.
  STParamProjet* pstGetParamProjet(unsigned int nOption) const override;
  unsigned long dwGetInfoContexte(unsigned int nInfo, unsigned long nParam) const override;
  // An information slot: the execution context's with bit 0 of nOption,
  // else the machine's own.
  CVJUnknown* pclGetInfoContexte(eINFOCONTEXTE eInfo, unsigned int nOption) const override;
  void SetInfoContexte(eINFOCONTEXTE eInfo, CVJUnknown* pclInfo, unsigned int nOption) override;
  // The type of an element named in the execution context; 0 when unknown.
  unsigned long dwGetType(const wchar_t* pszNom) override;
  unsigned long dwCompile(STCompile* pstCompile, CXError* pclErreur) override;
  // An element by description: the main machine's search (1, not found,
  // without a main machine).
  int eGetElement(STGetElementVJL* pst, CXError* pclErreur) override;
  // The machine's database context, made first by the thread when there is
  // none; null with the error filled when it cannot be made.
  CExecContexteQB* pclCreeContexteQB(CXError* pclErreur);
  // The object-mapping manager: the descriptions of the copies between
  // objects and data files, the table of the machine's thread (the
  // machine's own when it runs on no thread).
  CManagerMappingObjet& clGetManagerMappingObjet();
  // A new language array; null while arrays are not built.
  IKLTableau* piCreeTableau(EModeAgrandissement eMode) override;

  eTYPEVM eGetTypeVM() const { return m_eTypeVM; }
  CVM* pclGetVMParent() const { return m_pclVMParent; }
  CVM* pclGetVMAppelante() const { return m_pclVMAppelante; }
  CVM* pclGetVMTroisieme() const { return m_pclVMTroisieme; }
  CVM* pclGetVMSuivante() const { return m_pclVMSuivante; }
  CThread* pclGetThread() const { return m_pclThread; }
  void SetThread(CThread* pclThread) { m_pclThread = pclThread; }
  CInstanceElement* pclGetInstanceElement() const { return m_pclInstanceElement; }
  CGestVar* pclGetGestVar() const { return m_pclGestVar; }
  CGestVar& clGetGestVarPropre() { return m_clGestVar; }
  i32 nGetNbReference() const { return m_nNbReference.load(std::memory_order_relaxed); }
  i32 nGetNbUtilisateurGestVar() const { return m_nNbUtilisateurGestVar.load(std::memory_order_relaxed); }
  u32 nGetMarqueValide() const { return m_nMarqueValide.load(std::memory_order_acquire); }
  // Whether the validity marker holds kMARQUE_VALIDE, read with a full
  // barrier (the element instances ask it of a machine found in their list,
  // which may be ending on another thread).
  bool bVivante() const {
    std::atomic_thread_fence(std::memory_order_seq_cst);
    return m_nMarqueValide.load(std::memory_order_seq_cst) == kMARQUE_VALIDE;
  }
  int nGetNbAppelImbrique() const { return m_nNbAppelImbrique; }
  u32 nGetOptionDeclaration() const { return m_nOptionDeclaration; }
  void SetOptionDeclaration(u32 n) { m_nOptionDeclaration = n; }
  u32 nGetOptionVM() const { return m_nOptionVM; }
  void SetOptionVM(u32 n) { m_nOptionVM = n; }
  u32 nGetOptionAppelExterne() const { return m_nOptionAppelExterne; }
  void SetOptionAppelExterne(u32 n) { m_nOptionAppelExterne = n; }
  u32 nGetOptionGenerique() const { return m_nOptionGenerique; }
  u32 nGetEtatTraitement() const { return m_nEtatTraitement; }
  void SetEtatTraitement(u32 n) { m_nEtatTraitement = n; }
  bool bVMSpeciale() const { return m_bVMSpeciale != 0; }
  bool bExecutionInterdite() const { return m_bExecutionInterdite != 0; }
  u64 nGetInfoElement() const { return m_nInfoElement; }
  // The two words pending for the next element context (a search that
  // finds an element takes them and clears them here).
  void SetInfoElement(u64 n) { m_nInfoElement = n; }
  u8 bGetOptionGlobale() const { return m_bOptionGlobale; }
  const STCallbackExterne& stGetCallbackExterne() const { return m_stCallbackExterne; }
  const CCompatAnsiUnicode& clGetCompatAppelant() const { return m_clCompatAnsiUnicodeAppelant; }
  CInfoProchainAppel& clGetInfoProchainAppel() { return m_clInfoProchainAppel; }
  CListeTimer& clGetListeTimer() { return m_clListeTimer; }
  CEnsembleThread& tabGetThread() { return m_tabThread; }
  CVM* pclGetVMThreadExterne(int i) const { return m_tabVMThreadExterne[i]; }
  void SetVMThreadExterne(int i, CVM* pclVM) { m_tabVMThreadExterne[i] = pclVM; }
  // The machine that runs this machine's code on the external thread of a
  // kind (0 to 18): null when the main machine has no thread of that kind;
  // else the one kept, made on first request (this machine's execution
  // context and element context copied into it).
  CVM* __pclGetCTEVM(int eCTE);
  CContexteAlphabet* pclGetContexteNation() const { return m_pclContexteNation; }
  IObjetAPCode* piGetObjetElement() const { return m_piObjetElement; }
  void SetObjetElement(IObjetAPCode* pi) { m_piObjetElement = pi; }
  // The attached window (not counted) and the calling machine (not
  // counted here: the creation functions count theirs), for the tests of
  // the lookups that walk them.
  void SetFenetreAttachee(IObjetAPCode* pi) { m_pclFenetre = pi; }
  void SetVMAppelante(CVM* pcl) { m_pclVMAppelante = pcl; }
  void SetVMParent(CVM* pcl) { m_pclVMParent = pcl; }
  IObjetAPCode* piGetObjetAPCode() const { return m_piObjetAPCode; }
  void SetObjetAPCode(IObjetAPCode* pi) {
    __CompleteSauvesPartielles();
    m_piObjetAPCode = pi;
  }
  IObjetAPCode* piGetObjetAPCodeOrigine() const { return m_piObjetAPCodeOrigine; }
  CCodeExec* pclGetCodeExec() const { return m_pclCodeExec; }
  u32 nGetVersionCode() const { return m_nVersionCode; }
  EntreeInst* pGetTabInst() const { return m_pTabInst; }
  CSLevel* pclGetValeurRetour() const { return m_pclValeurRetour; }
  void SetValeurRetour(CSLevel* pcl) { m_pclValeurRetour = pcl; }
  CExecContexteQB* pclGetContexteQB() const { return m_pclContexteQB; }
  // The window attached to the machine (the engine's error assistance opens over it).
  IObjetAPCode* piGetFenetreAttachee() const { return m_pclFenetre; }
  void SetContexteQB(CExecContexteQB* pcl) { m_pclContexteQB = pcl; }
  int nGetNbSauveContexte() const { return m_nNbSauveContexte; }
  CTZList<CZList>& clGetListeTraitementDiffere() { return m_listeTraitementDiffere; }
  CTZList<CListeVMFille>& clGetListeVMFille() { return m_listeVMFille; }

  // The machine's current error object.
  // (final: a call on a machine is direct.)
  CXError* pclGetErreur() final { return &m_clErreur; }
  CXError& clGetErreurNonFatale() { return m_clErreurNonFatale; }
  bool bErreurNonFatale() const { return m_bErreurNonFatale != 0; }

  // The machine behind the face that external code holds.
  static CVM* s_pclGetVM(IVMExterne* pi) { return static_cast<CVM*>(pi); }
  IVMExterne* piGetVMExterne() { return this; }

  // ---- Value stack (vmPile.cpp). An array of ms_nNbNiveauPile slots: the
  // base is its first slot, the top the first free slot (the stack grows
  // upwards), the limit the slot kNB_NIVEAU_RESERVE before the end. A
  // level is a count of slots from the base. Instructions push without a
  // test: the run loop and the calls test the limit, and the reserve takes
  // what a statement pushes beyond it. Pushes whose size the reserve does
  // not bound (moves and copies of blocks) test the room themselves.
  // kNB_NIVEAU_GARDE empty slots lie below the base: damaged code that
  // reads or pops a few slots more than the stack holds touches them, and
  // the run loop reports a top below the base as damaged code
  // (__PileSousLaBase).
  // The limit and end in force start low: the limit kNB_NIVEAU_BAS slots
  // above the base, the end the reserve above it. Every test of the limit
  // or of the end that fails while they are low moves them to the whole
  // stack's (__bElevePile) and passes when the whole stack has the room, so
  // a run sees the stack's own limit; until then, every slot a run wrote
  // lies below the end in force (a push beyond the limit is a test's, the
  // reserve above a top at or below the limit is a handler's), and a
  // machine's end looks at no slot above it. The bounds of the whole stack
  // given to a caller (pclGetDebutPile, pclGetLimitePile, pclGetFinPile),
  // who may write anywhere in it, move them to the whole stack's first.
  // Allocates the array (or takes a stack an ended machine left, of the
  // same size) and sets base, top and limit; throws std::bad_alloc. Does
  // nothing when the machine has a stack (told inline: a worker's kept
  // machine has one at every task).
  void InitialisePileExecution() {
    if (!m_tabPile) __InitialisePileExecution();
  }
  void __InitialisePileExecution();
  // Pops every slot and gives the stack up: kept for a next machine (one
  // for the calling thread's next machine, then up to 16 in the process),
  // else freed.
  void TermineVM();
  // For a machine that serves another run (a worker's kept task machine):
  // pops every slot and makes its stack as new in place, its bounds in
  // force low again and its top at its base, as InitialisePileExecution
  // lays a stack a machine takes; a stack that holds anything left or is
  // not of the size a new one has now is given up as TermineVM gives it
  // (the next InitialisePileExecution then takes one).
  void RemetPileANeuf();
  // Frees the stacks kept for the next machines (the calling thread's and
  // the process's).
  static void s_LiberePilesLibres();
  // The slots from p up to the highest one that holds a byte other than
  // zero, as an ended machine counts them, read in vectors of nOctets bytes
  // (16, 32 or 64); -1 when the processor has no such vectors. nOctets 0
  // picks the widest the processor has.
  static int s_nNbNiveauTouche(const CSLevel* p, int nTotal, int nOctets = 0);
  // The whole stack's base, limit and end (see above: its end then looks
  // at the whole stack).
  CSLevel* pclGetDebutPile() {
    __bElevePile();
    return m_pclDebutPile;
  }
  CSLevel* pclGetLimitePile() {
    __bElevePile();
    return m_pclLimitePile;
  }
  CSLevel* pclGetFinPile() {
    __bElevePile();
    return m_pclFinPile;
  }
  CSLevel* pclGetSommetPile() const { return m_pclSommetPile; }
  // The base, and the limit in force, for a reader that writes nothing
  // above the limit (a push of its own tests it).
  const CSLevel* pclGetBasePile() const { return m_pclDebutPile; }
  const CSLevel* pclGetLimiteEnVigueur() const { return m_pclLimitePile; }
  const CSLevel* pclGetFinEnVigueur() const { return m_pclFinPile; }
  // Moves the limit and end in force to the whole stack's when they were
  // low; false when they already were the whole stack's (or there is no
  // stack).
  bool __bElevePile() {
    if (m_pclFinPile == m_pclFinPileEntiere) [[likely]] return false;
    return __bElevePileBasse();
  }
  bool __bElevePileBasse();
  // The stack's base, top and bounds laid on its array, the bounds in force
  // low (REQUIRES: an array).
  void __PoseBornesPile();
  // Pops every slot, then zeroes every slot a run wrote when none holds
  // anything its destruction would free: true when the array is then all
  // zero bytes, a new stack (false without an array).
  bool __bPileRemiseANeuf();
  // Whether the stack has no room for a push at pcl (at or past the limit,
  // or past the end), the bounds in force moved to the whole stack's first
  // when only they stand in the way.
  bool __bHorsLimite(const CSLevel* pcl) {
    return pcl >= m_pclLimitePile && (!__bElevePile() || pcl >= m_pclLimitePile);
  }
  bool __bHorsFin(const CSLevel* pcl) { return pcl >= m_pclFinPile && (!__bElevePile() || pcl >= m_pclFinPile); }
  // Whether no more than n whole slots lie between the top and the limit,
  // the same way.
  bool __bSansPlace(std::ptrdiff_t n) {
    return m_pclLimitePile - m_pclSommetPile <= n && (!__bElevePile() || m_pclLimitePile - m_pclSommetPile <= n);
  }
  // The level of the top (slots between the base and the top).
  int nGetNbNiveaux() const { return static_cast<int>(m_pclSommetPile - m_pclDebutPile); }
  // Whether n more slots may be pushed: false when they may (more than n
  // whole slots between the top and the limit), true when they may not,
  // with user error 1058 and the debug line "%s, %d" (vm, 15911).
  bool __bAgranditPileNiveau(int n);
  // The slot at the top, the top then moving one up; null when the array is
  // full. REQUIRES: the slot is empty (filled by the caller).
  CSLevel* pclEmpileNiveau() {
    if (m_pclSommetPile == nullptr || __bHorsFin(m_pclSommetPile)) return nullptr;
    return m_pclSommetPile++;
  }
  // Pops n slots, purging those whose owner flag is set. n < 1 does nothing.
  bool bDepileNiveau(int n);
  // Pops down to a level (no further than the base), purging owned slots.
  void DepileVersNiveau(int nNiveau);
  // The same two inline, for the steps of every call.
  // nDepuis -1 pops one more than n without forming n + 1 (a count and the
  // slot under it).
  // (The top is written once over slots that own nothing; an owner's purge
  // finds it on the owner's slot, and the pops go on from where the purge
  // leaves it.)
  void __DepileNiveauEnLigne(int n, int nDepuis = 0) {
    CSLevel* pcl = m_pclSommetPile;
    const CSLevel* pclBase = m_pclDebutPile;
    for (int i = nDepuis; i < n && pcl > pclBase; ++i) {
      --pcl;
      if (pcl->bProprietaire()) [[unlikely]] {
        m_pclSommetPile = pcl;
        pcl->Purge(this);
        pcl->__Vide();
        pcl = m_pclSommetPile;
        pclBase = m_pclDebutPile;
        continue;
      }
      // (Its owner flag is already clear: only its type to forget.)
      pcl->clGetType().__Oublie();
    }
    m_pclSommetPile = pcl;
  }
  void __DepileVersNiveauEnLigne(int nNiveau) {
    const int n = nGetNbNiveaux() - (nNiveau > 0 ? nNiveau : 0);
    if (n > 0) __DepileNiveauEnLigne(n);
  }
  // The slot n below the top (1: the last pushed); null past the base.
  // (The level in bytes, __nOctetsPile: no division by the slot's size.)
  CSLevel* pclGetNiveau(int n) {
    if (n < 1 || static_cast<std::intptr_t>(n) * kOCTETS_NIVEAU > __nOctetsPile()) return nullptr;
    return m_pclSommetPile - n;
  }
  // The bytes of the slots between the base and the top.
  static constexpr std::intptr_t kOCTETS_NIVEAU = sizeof(CSLevel);
  std::intptr_t __nOctetsPile() const {
    return reinterpret_cast<std::intptr_t>(m_pclSommetPile) - reinterpret_cast<std::intptr_t>(m_pclDebutPile);
  }
  // Ends the target, then takes the source into it.
  void __RemplaceNiveauPileTemporaire(CSLevel* pclCible, CSLevel* pclSource);
  // Moves the top n slots of another machine's stack onto this one's
  // (ownership goes with the bytes; nothing is copied or purged). The
  // source must not be running. Throws the 1058 error (nothing moved) when
  // this stack has no room for them.
  void __DeplacePile(CVM* pclSource, int n);
  // Copies n slots to the target, which moves up one slot per copy; a
  // multi-value slot (139) is expanded into its values. Nothing when n < 1.
  // REQUIRES: room for s_nNbNiveauCopiePile(pclSource, n) slots.
  static void CopiePile(CSLevel*& pclCible, const CSLevel* pclSource, int n);
  // The slots that CopiePile writes for those n slots.
  static int s_nNbNiveauCopiePile(const CSLevel* pclSource, int n);
  // CopiePile onto this machine's top; throws the 1058 error (nothing
  // pushed) when the stack has no room for the expansion.
  void CopiePileSommet(const CSLevel* pclSource, int n);
  // Opens m empty slots below the top n slots and returns the distance in
  // bytes the top moved (m slots). Throws the 1058 error (nothing moved)
  // when the stack has no room for m more.
  std::ptrdiff_t DecaleNiveau(int n, int m);
  // Records a dynamic value to free at the end of the call / frees them
  // all (one holder each, the one the caller hands over: a value still
  // held elsewhere stays).
  void __AddAny(CAny* pclValeur);
  void __FreeAny();
  // Resets every local variable of the current frame but the parameters
  // received from slots; false at the first failure (error on m_clErreur).
  bool __bRAZVariableLocal();

  // ---- Pushes of values (vmPile.cpp). The top slot is filled, then the top
  // moves up one slot; when it reaches the limit, the machine's error holds
  // user error 1058 with the debug line "%s, %d" (Source/VMstack, 1850) and
  // the answer is false (the filled slot stays pushed, in the reserve). A
  // push with no slot left in the array fills nothing and fails the same
  // way.
  // Typed memory of the type word (null flag kept), as CSLevel::bFill.
  bool bPush(const void* pValeur, unsigned short wType, CXError* pclErreur, const CTypeCommun* pclType);
  // A new shared copy of a wide text (none for an absent or empty one).
  bool __bPushStr(const wchar_t* psz);
  // ---- Readers of the stack (calculation options in force: none yet).
  // The slot nProfondeur below the top (1: the last pushed) as an integer;
  // false with the invalid conversion (place 60) in the machine's error.
  bool __bReadIntOnStack(int nProfondeur, int& nValeur);
  // The top slot as a wide string, then popped.
  bool bPopStringConversion(CXYString<wchar_t>& clValeur, const STOCAW* pstOptions, CXError* pclErreur);
  // Pops the top slot: 0 true, 1 false, 2 null, 3 not a boolean.
  int ePopBool();

  // ---- Run loop (vmExecution.cpp).
  // Runs the current frame (prepared by __bBeforeRun) until the run flag
  // drops; the outcome is in the mode, the run flag, the error and the
  // stack. pclContexte only goes to the log hook.
  // bAppelRapide: the run is an internal call made by the loop itself with a
  // count of parameters the stack holds (see m_nGenerationGarde), or a
  // handler's call that goes as one (EAppelRapide).
  // bAppel: the run of a call (__eRunFrame): its frame is new (no loop
  // open, no exception choice), so that the run's end may skip the steps
  // that only what a handler does makes needed when no handler ran
  // (m_nGenerationGarde); piObjet and piOrigine are the machine's own,
  // which the run then keeps (piOrigine is read again from the machine
  // where the run needs it, and may be anything).
  // bGenerationAnalyse: a call made by the loop (bAppelRapide set) whose
  // entry may take from the generation what the steps before found
  // (m_nGenerationSansAnalyse): the loop's own call of an internal
  // procedure, the call on this that proved its generation.
  // bObjetsRepris: the frame's variables were declared, just before the
  // run, by the kept declaration (__bPrepareRun's report).
  // True when the run's end found that only the loops' own code ran since
  // its start (a call's run, no analysis record): its short end.
  // stLocale: the local that the frame's kept declaration has just laid
  // for the loop to read at once (CGestVar::bRepriseDeclaration), or none.
  bool __MainRun(IObjetAPCode* piObjet, IObjetAPCode* piOrigine, CContexteExecution* pclContexte,
                 bool bAppelRapide = false, bool bAppel = false, bool bGenerationAnalyse = false,
                 CGestVar::STLocaleEntier4 stLocale = {}, bool bObjetsRepris = false);
  // Prepares a frame for __MainRun: saves the local context, makes the frame
  // current (mode 10, run flag), declares its variables. False when the
  // declaration fails (the frame is current all the same: __AfterRun).
  bool __bBeforeRun(const CManipuleInstance* pclInstance, CCodeExec* pclFrame, int nNbParam, unsigned int nOption);
  // The counterpart of __bBeforeRun, once the run is over.
  void __AfterRun();
  // A call's run of its frame, the three above in one pass (their bodies
  // inline here): the frame prepared, run with the call block's return
  // slot, the parameters popped, the return slot kept (bExpression, a value
  // required unless nOption allows a dynamic return) or popped, the frame
  // ended. RESULTATCODE_EXECUTE, or RESULTATCODE_ECHEC with the error.
  // (pclInfo: the description whose name the error of a missing value
  // gives, read only then; none gives an empty name.)
  // bInterne: the loop's own call of an internal procedure, whose short end
  // skips the frame's end steps; bGenerationAnalyse: see __MainRun.
  // bSurThisUnThread: the direct road's call on this, its frame new while
  // one thread ran, borrowing the caller's instance (__TermineRun's
  // bMethodeProuvee after a short end). bCompteTenu: the caller proved that
  // the stack holds the count's parameters and the return slot under the
  // machine's top (__bCompteTenu), which it has not moved since.
  int __eRunFrame(const CManipuleInstance* pclInstance, CCodeExec* pclFrame, const CCodeInfo* pclInfo, int nNbParam,
                  signed char bExpression, unsigned int nOption, bool bAppelRapide = false, bool bInterne = false,
                  bool bGenerationAnalyse = false, bool bSurThisUnThread = false, bool bCompteTenu = false);
  // Runs a prepared frame for the embedding interface and copies its result;
  // true unless the run ended in mode 1 or 14.
  bool bKLEExecute(CCodeExec* pclFrame, IObjetAPCode* piObjet, CSLevel* pclResultat, signed char bOption);
  // The handler of the opcodes that the newest table leaves unassigned.
  void NouvelleInstruction();
  // Switches the library-call entries of the tables to their traced forms
  // (the audit or the execution log starts); process-wide, never undone.
  static bool s_bActiveByteCodeEtendu();
  // Enters / leaves the critical section of a treatment: the lock of a
  // treatment that the code declares as such and, while several threads run
  // outside free mode, its place in the treatment's queue. The entry says in
  // nPris what it took (kSECTION_*) and the end gives back exactly that, so
  // that a thread mode changed during the run changes nothing of its end
  // (read again there, it left the queue held by a thread gone from it, or
  // handed on a queue another thread held). False when it cannot be
  // entered (stopped while it waited): nothing held, nPris 0.
  static constexpr u8 kSECTION_CODE = 1;
  static constexpr u8 kSECTION_FILE = 2;
  bool bDebutSectionCritiqueTraitement(CCodeTraitement* pclTraitement, u8& nPris);
  void FinSectionCritiqueTraitement(CCodeTraitement* pclTraitement, u8 nPris);
  // Saves / restores the context around an entry from outside. The block
  // keeps the kind of the entry and a pointer that describes it (kSAUVE_*),
  // so that a refused save can list the chain. Past kNB_SAUVE_CONTEXTE_MAX
  // saved contexts: false, user error 1058 with the source line, the
  // entry's description and those of the newest 20 blocks; nothing
  // changes.
  static constexpr int kSAUVE_EXECUTION_LE = 0;
  static constexpr int kSAUVE_FIN_INITIALISATION = 1;
  static constexpr int kSAUVE_APPEL_KL = 2;
  static constexpr int kSAUVE_APPEL_KL_REQUETE = 3;
  static constexpr int kSAUVE_EXECUTION_CODE = 4;         // info: the frame
  static constexpr int kSAUVE_CALLBACK = 5;               // info: the treatment
  static constexpr int kSAUVE_EXCEPTION = 6;              // info: the frame
  static constexpr int kSAUVE_ERREUR = 7;                 // info: the frame
  static constexpr int kSAUVE_EXTERNE = 8;
  static constexpr int kSAUVE_EXECUTION_TRAITEMENT = 9;   // info: the description
  static constexpr int kSAUVE_EXECUTION_PROCEDURE = 10;   // info: the description
  static constexpr int kSAUVE_EVALUATION_DEBOGUEUR = 11;
  static constexpr int kSAUVE_PROCEDURE_STOCKEE = 12;
  static constexpr int kLIGNE_SAUVE_CONTEXTE = 9067;
  static constexpr int kNB_INFO_CONTEXTE_MAX = 20;        // blocks described by a refused save
  bool __bSauveContexte(int nMode, void* pParametre);
  void __RestaureContexte();
  void RestaureContexte() { __RestaureContexte(); }
  // The debug line that describes one saved entry, added to m_clErreur.
  void __AjouteInfoContexte(int nType, void* pInfo);

  // ---- Threads as components see them (vmThreadVM.cpp).
  // Arms the automatic end of the machine's thread: the Release that
  // brings the count back to the present value ends it.
  void ActiveArretAutomatiqueThread();

  // ---- Saved local contexts and external languages (vmExterne.cpp).
  // The local registers into a new block (m_pSauveContexteLocal); the
  // procedure frame and the list of dynamic values cleared. Restore copies
  // them back and frees the block.
  void SauveContexteLocal();
  void RestaureContexteLocal();
  // The registers saved (kind 8) and a reference on the machine for a run
  // of an external language; false when the save is refused (1058).
  bool bPrepareExecutionExterne();
  void TermineExecutionExterne();
  // External code acting outside a key action: a reference, the local
  // registers saved, the origin object set to the element object.
  void DebutLangageExterneHorsVJTouche();
  void FinLangageExterneHorsVJTouche();
  // The machine of a delegate for an external run: on a known thread the
  // machine the delegate chooses from the thread's current one, its
  // registers saved (kind 8) and a reference taken (bNouveauThread false);
  // on an unknown thread the machine of a thread built for the delegate
  // (bNouveauThread true). Null when none.
  static CVM* s_pclPrepareTraitementExterne(CDelegue* pclDelegue, signed char& bNouveauThread);
  // Runs a delegate for an external caller; the procedure works on the
  // caller's slots (references of type 74). 2 from the delegate's machine
  // choice: nothing to run (true); another failure: internal error 158.
  static bool s_bExecuteTraitementExterne(CDelegue* pclDelegue, CSLevel* pclParam, int nNbParam, CSLevel* pclRetour,
                                          unsigned int nOption, CXError* pclErreur);
  static bool s_bExecuteTraitementExterne(CVM* pclVM, CDelegue* pclDelegue, CSLevel* pclParam, int nNbParam,
                                          CSLevel* pclRetour, unsigned int nOption, CXError* pclErreur);
  // A thread object and its machine for a delegate run from a thread the
  // run-time did not start: 0 built, 1 nothing to run, 2 failure (1185
  // for code that is not available).
  static int __s_eConstruitThreadTraitementExterne(CThread*& pclThread, CDelegue* pclDelegue,
                                                   IEmpileParametreAppel* piEmpile, unsigned int nOption,
                                                   CXError* pclErreur);
  void TermineThreadExecutionExterne();

  // ---- Objects seen by the machine (vmObjetIHM.cpp).
  // The pending host action: the text copied, the pending mark set.
  void __KLEStockeAction(const wchar_t* pszAction);
  // ---- Callbacks to the external language (vmCallbackLE.cpp).
  // After a run: a pending host action (m_bActionExterne, cleared) goes to
  // the host through the machine's adapted callback, else the main
  // machine's global one (its root element, when installed); without
  // either, with the main machine's trace option bit 4, "ESC" (any case)
  // closes the machine's object and any other action but "##User##" writes
  // the trace line "VJTouche = %s".
  void __KLECallbackExterne();
  // The callback registered for the external language under the name (taken
  // out of the main machine's registry) becomes the machine's adapted one,
  // with its external context (none: the main machine's current one); the
  // previous one is let go. Nothing when no callback bears the name.
  static void AdapteCallbackExterne(CVM* pclVM, const wchar_t* pszNom);
  CCallbackExterneElement* pclGetCallbackAdapte() const { return m_pclCallbackAdapte; }
  // The callback a call back to the host goes through, with one reference
  // (null: none), and its context.
  CCallbackExterneElement* __pclPrendCallbackLE(CContexteExterne*& pclContexte) const;
  // The separate program's functions of the user-interface component
  // (2 close, 0 information, 29 multitasking).
  void OBJ_Ferme();
  void OBJ_Info(const wchar_t* pszTexte);
  void OBJ_Multitache(int nValeur);
  // The process-wide array of attached reports (every machine's attached
  // report, in the order of attachment; made on first use), read and
  // changed under ms_stSectionCritique.
  static void __AjouteEtat(IObjetAPCode* pclEtat);
  static void __SupprimeEtat(IObjetAPCode* pclEtat);
  static inline std::vector<IObjetAPCode*>* ms_pclTableauEtat = nullptr;

  // ---- Windows, reports and separate programs attached to the machine
  // (vmFenetre.cpp).
  // Option bits of the common opening of a window.
  static constexpr unsigned int kOUVRE_MODAL = 0x1;      // component function 1, else 11
  static constexpr unsigned int kOUVRE_FILLE = 0x2;      // the parent window is given
  static constexpr unsigned int kOUVRE_RESSOURCE = 0x4;  // the resource only when the names fail
  static constexpr int kFONCTION_OUVRE_MODAL = 1;
  static constexpr int kFONCTION_OUVRE = 11;
  // The common opening of a window with the nNbParametre parameters that
  // the caller pushed: 0 opened, 1 refused (execution refused or stopping;
  // nothing called), 2 failed (user error 1319 naming the window). The
  // stack ends at the height it had before the parameters; bits 4-5 of
  // the machine's options end clear and its other options as they were.
  int nOuvreFenetreInterne(const wchar_t* pszNom, const wchar_t* pszNomAlternatif, _stINFORESOURCE* pstRessource,
                           unsigned int nOption, HWND__* hParent, int nNbParametre, IQBContextExtended* piContexte,
                           CXError* pclErreur);
  // Closes the attached window after stopping every descendant machine
  // (mode 16, run flag clear): the user-interface component closes it.
  // Nothing without a window. (A machine whose caller or parent handles an
  // action that ends the treatment does this.)
  void __FermeFenetreAssocie();
  // The elements associated with the running object: the class instance
  // of the current frame when it runs on one, else the element object's
  // associated element (1 without an element object).
  int __eParcourtElementAssocie(CVisiteurElementAssocie& clVisiteur);
  // The access object of the attached window or report (none).
  CAccesObjetIHM* pclGetAccesElement() const { return m_pclAccesElement; }
  IObjetAPCode* piGetObjetOBJ() const { return m_pclObjetOBJ; }
  IObjetAPCode* piGetEtat() const { return m_pclEtat; }
  // The element instance of an attached object (one this machine made
  // goes); the first word of the element information is cleared.
  void __AttacheInstanceElement(CInstanceElement* pclInstance);
  // The access object, the element object and the current and origin
  // objects are forgotten, the element's end logged, the cache emptied.
  void __DetacheObjet();

  // ---- Version-7 calls by name, of a window's procedures and of the host
  // action (InstructionVersion7.cpp).
  void __C07_ExCall(bool bResultat);
  void __C07_WinCall(bool bResultat);
  // The top slot as a wide text, stored as the pending host action; false
  // when the conversion failed (reported).
  bool __bC07_VJTouche();

  // ---- Native callbacks (vmCallBack.cpp).
  // A native callback on the procedure of that name (its code loaded);
  // null with the failure reported (__bErreurExecution). The caller owns it.
  CCodeCallBack* __nCreeCallBack(const wchar_t* pszNom);
  // Runs the treatment for native code with its raw arguments: on the
  // machine's own thread through __nExecuteCallBack; on any other thread
  // on a thread object and a machine of its own, built for the call and
  // ended after it. The procedure's integer result, 0 when it returns
  // nothing or cannot run.
  static int nExecuteCallBack(CVM* pclVM, CCodeTraitement* pclTraitement, CInstanceClasse* pclInstance,
                              unsigned char* pParam);
  int __nExecuteCallBack(CCodeTraitement* pclTraitement, CInstanceClasse* pclInstance,
                         IEmpileParametreAppel& clEmpile);

  // ---- Parameters of calls (vmParametre.cpp). The call block: see
  // CParametrePile.h.
  // The forms on the running procedure's parameters. k >= 0: the call
  // variant (k arguments already pushed for the call being built; the
  // parameters are pushed as object references, then a count slot of k +
  // their number); k < 0: the value variant (one multi-value slot). The
  // operands (To, From: N; FromTo: B on top, then A; On: C on top, then S)
  // are popped. Failures (1145 a bound below 1, 1146 a negative count, 1147
  // an end below its start) go through the execution error handling, whose
  // result is the answer.
  enum EFormeParametre : int { FORME_SUP, FORME_TOUT, FORME_TO, FORME_FROM, FORME_FROMTO, FORME_ON };
  bool __EmpileParametreSup(int k) { return __bEmpileParametreForme(FORME_SUP, k, __stGetParametresFrame()); }
  bool __EmpileParametreTout(int k) { return __bEmpileParametreForme(FORME_TOUT, k, __stGetParametresFrame()); }
  bool __EmpileParametreTo(int k) { return __bEmpileParametreForme(FORME_TO, k, __stGetParametresFrame()); }
  bool __EmpileParametreFrom(int k) { return __bEmpileParametreForme(FORME_FROM, k, __stGetParametresFrame()); }
  bool __EmpileParametreFromTo(int k) { return __bEmpileParametreForme(FORME_FROMTO, k, __stGetParametresFrame()); }
  bool __EmpileParametreOn(int k) { return __bEmpileParametreForme(FORME_ON, k, __stGetParametresFrame()); }
  // A form over a given view of the parameter frame.
  bool __bEmpileParametreForme(EFormeParametre eForme, int k, const STParametresFrame& stFrame);
  // The common core: parameters first .. end - 1 (end bounded by the
  // effective count). False with the machine's error filled.
  bool __bReempileParametre(const STParametresFrame& stFrame, int nPremier, int nFin, int k);
  // One parameter N of the running procedure (N, from 1, popped from the
  // stack): its value pushed, a reference on it pushed, or the value below
  // N assigned to it; a parameter beyond the frame's is user error 1144 (N,
  // effective count). Property 26 pushes the passed count, 23 the
  // effective count; another number is code newer than the machine. Errors
  // go through the execution error handling.
  enum EUnParametre : int { UNPARAMETRE_VALEUR, UNPARAMETRE_ADRESSE, UNPARAMETRE_AFFECTE };
  bool __EmpileUnParametreValeur() { return __bUnParametre(UNPARAMETRE_VALEUR, __stGetParametresFrame()); }
  bool __EmpileUnParametreAdresse() { return __bUnParametre(UNPARAMETRE_ADRESSE, __stGetParametresFrame()); }
  bool __AffecteUnParametre() { return __bUnParametre(UNPARAMETRE_AFFECTE, __stGetParametresFrame()); }
  bool __ProprieteParametre(int nPropriete) { return __bProprieteParametre(nPropriete, __stGetParametresFrame()); }
  bool __bUnParametre(EUnParametre eOperation, const STParametresFrame& stFrame);
  bool __bProprieteParametre(int nPropriete, const STParametresFrame& stFrame);
  // Copies parameters first .. last (from 1, last being the call's count,
  // the last parameter on top) onto the target's stack; how many.
  int nEmpileParametre(int nPremier, int nDernier, CVM* pclCible, CXError* pclErreur);
  // Copies parameter i of n onto the target's stack; false when i > n.
  bool bParametreEmpile(int i, int n, CVM* pclCible);
  // The parameters of the current frame as the forms see them.
  STParametresFrame __stGetParametresFrame();
  // Pushes an empty return slot, n slots of type 74 designating the given
  // slots, then a count slot of n.
  void __EmpileParametreExterne(CSLevel* tabNiveau, int n);
  // Lets the delegate push its bound parameters at the top; their number.
  int __nEmpileParametre(CDelegue* pclDelegue);
  // Pushes an empty return slot, then n values given as n pairs (address of
  // a native value, address of its CTypeCommun); no count slot. False with
  // m_clErreur filled when a push fails, every slot it pushed taken back.
  bool __bEmpileParametreCallback(int n, ...);
  // Expands the multi-value slots among the n parameters whose last one is
  // pclDernier (the block shifted up in place); true when it changed
  // anything (n then counts the expanded parameters).
  bool __bPreparePile(CSLevel* pclDernier, int& n);
  // Its rebuild of the block, once a multi-value was found (nEnPlus: the
  // slots the expansion adds).
  bool __bPreparePileMulti(CSLevel* pclPremier, CSLevel* pclDernier, int nEnPlus, int& n);
  // Prepares the call block on the stack (its count slot on top) for a
  // procedure call: multi-value parameters expanded (the count rewritten),
  // or the parameters of a single named-parameter list laid out in the
  // treatment's declared order. n receives the count; bModifie is set when
  // the block changed. False with m_clErreur filled. The syntax is chosen
  // among the description's overloads (the named list handed to the
  // chooser) unless bChoixSyntaxe is false. When a layout fails only the
  // return slot is left, and n is -1.
  bool __bPrepareParametreProcedure(const CCodeInfo*& pclInfo, bool& bModifie, int& n, bool bChoixSyntaxe = true);
  // A call's count the stack holds: the parameters it counts and the return
  // slot under them, above the base.
  // (In bytes, as pclGetNiveau.)
  bool __bCompteTenu(int n) const { return __bCompteTenu(n, m_pclSommetPile); }
  // The same below a top pclSommet.
  bool __bCompteTenu(int n, const CSLevel* pclSommet) const {
    return n >= 0 && (static_cast<std::intptr_t>(n) + 2) * kOCTETS_NIVEAU <=
                         reinterpret_cast<std::intptr_t>(pclSommet) - reinterpret_cast<std::intptr_t>(m_pclDebutPile);
  }
  // A count the stack does not hold is damaged code: true, with the
  // machine's error for it at the calling instruction; nothing popped.
  bool __bCompteHorsPile(int n) { return __bCompteHorsPile(n, m_pclSommetPile); }
  // The same below a top pclSommet.
  bool __bCompteHorsPile(int n, const CSLevel* pclSommet) {
    if (__bCompteTenu(n, pclSommet)) [[likely]] return false;
    __SignaleCompteHorsPile();
    return true;
  }
  [[gnu::noinline, gnu::cold]] void __SignaleCompteHorsPile();
  // Copies the slot at depth i + 1 below this machine's top onto the
  // target's stack; true.
  bool __bRepushArg(int i, CVM* pclCible);

  // ---- Return values (vmRetour.cpp).
  // The RETURN of a procedure: the top value goes into the return slot,
  // converted to the declared return type pclType (none: as it is); a
  // multi-value is checked against a declared multi-value's count (user
  // error 1009: values given, values expected).
  bool __bSetRetVal();
  bool __bSetRetValType(const CTypeMultiple* pclType);
  // Moves or converts one value into its target.
  bool __bTraiteRetVal(CSLevel* pclSource, CSLevel* pclCible, const CTypeCommun* pclType);
  // The return receiver: the slot's value or object copied into it and the
  // receiver cleared; 0 without one.
  int __RecupereValeurRetour(CSLevel* pclNiveau);
  // With a receiver: the top popped into it; without: popped and purged.
  bool __bRecupereValeurRetour(const CTypeCommun* pclType);
  void SetRetourAny(CAny* pclRetour) {
    __CompleteSauvesPartielles();
    m_pclRetourAny = pclRetour;
  }
  // Results of component functions. The native result (its type word,
  // the bits above the low 16 significant for 0x40084 and 0x50084 only)
  // converted into the slot, which is written without being purged (the
  // caller pushed it empty).
  static constexpr unsigned int kRETOUR_ENUMERATION = 0x40084;
  static constexpr unsigned int kRETOUR_COMBINAISON = 0x50084;
  void RetourComposante(CSLevel* pclNiveau, void* pValeur, unsigned int nType);
  // The result of a function with n parameters: into the slot at depth n + 1.
  void RetourFonctionComposante(int n, void* pValeur, unsigned int nType) override;
  // The same for a shared string or buffer of type w (16, 19) whose hold
  // the caller gives to the result slot: the slot shares nothing more and
  // the caller gives nothing back. False (the hold still the caller's)
  // when there is no such slot.
  bool bRetourChaineCedee(int n, void* pBloc, u16 w) noexcept;
  // The slot at depth n + 1 made a multi-value (139) / multi-type (140) of
  // nCompte empty elements; its address.
  CSLevel* vPrepareRetourMultiple(int n, int nCompte) override;
  CSLevel* vPrepareRetourMultiType(int n, int nCompte) override;
  // Element i of a multi-value slot.
  void vSetValeurRetourMultiType(CSLevel* pclMulti, int i, void* pValeur, unsigned int nType);
  // The dynamic value becomes the receiver of the next call, emptied.
  void SetCAnyForReturnValue(CAny* pclValeur) override;
  // No effect.
  void SetVariantForReturnValue(void*) override {}
  // Takes the receiver of the call's information as the return receiver.
  void __PrepareValeurRetour(CInfoProchainAppel& clInfo);
  // The next call's parameters are optional ones (a flag of its information).
  void ParamOptionnel() override;

  // ---- Lookup of code and calls of procedures (vmAppel.cpp).
  // One lookup of name and element part in the context of the lookup's
  // scope, through the current frame's cache and, when the process-wide
  // switch is on, the machine's; a result found there is added to them.
  // Not found: user error 1027 with the name.
  bool __bChercheTraitementInterne(CChercheTraitementInterne* pclRecherche, CXError* pclErreur);
  // One lookup of name and element part in the context of the lookup's
  // scope, without the caches; true when found (the results filled).
  bool __bGetInfoTraitement(CChercheTraitementInterne* pclRecherche) const;
  // A treatment by the forms of its name: "Proc", "Element.Proc",
  // ":Methode" and "::Methode" (the current object's; 2413 outside a class
  // instance), "Classe::Methode", and "Classe:Methode" (refused, 2412).
  // A plain name is tried with the machine's element as prefix first.
  bool __bChercheTraitement(CChercheTraitementInterne* pclRecherche, CXError* pclErreur);
  CCacheTraitement& clGetCacheTraitement() { return m_clCacheTraitement; }
  // The context a lookup of scope nPortee asks: another component's when
  // one is set; 3 (and 2 without a parent context) the project's; 1 the
  // machine's own.
  CContexteExecution* __pclGetContexteRecherche(int nPortee) const;
  // A new frame for a treatment (its description, else its identifier and
  // number looked up in the code blocks of the context); a result of
  // EResultatCode.
  int __eGetExecTraitement(const CCodeAExecuter& clCode, CCodeExec*& pclFrame, CXError* pclErreur);
  // Runs an element's treatment, its n parameters already on the stack
  // (popped in every case); true for results 0 and 1 (*pbExecute false for
  // 1). Nothing runs while execution is refused or the mode is above 10.
  bool vbExecuteCode(u64 nId, u32 nTraitement, CXError* pclErreur, int nNbParam, signed char* pbExecute);
  // The same, the treatment redefined by the procedure value that the
  // redefinitions give for its number (which runs even without code).
  bool vbExecuteCode(u64 nId, u32 nTraitement, ISurchargeTraitement* piSurcharge, CXError* pclErreur, int nNbParam,
                     signed char* pbExecute) override;
  // The language's ExecuteMethod: the method named on the class instance of
  // the object slot (1027 with the name when it holds none), chosen by the
  // instance's own class, run with the n parameters on top of the stack
  // (left there) and its value in the slot three below them.
  bool bFonctionExecuteMethode(CSLevel* pclObjet, const wchar_t* pszMethode, int nNbParam, CXError* pclErreur);
  // The same through a method's reflection description: the object slot,
  // the n parameters on top of the stack and the slot three below them go
  // to the description's run. No description: false.
  bool bFonctionExecuteDescription(CSLevel* pclObjet, ICDescriptionMethode* piDescription, int nNbParam,
                                   CXError* pclErreur);
  // The procedure call of compiled code: the call block (return slot, n
  // parameters, count slot) on the stack. Results of EResultatCode (0, 1
  // or 2). After the call the parameters and the count slot are gone, and
  // the return slot too unless the call is an expression; a call that
  // fails leaves none of the block.
  static constexpr unsigned int kAPPEL_EXPRESSION = 0x2;
  static constexpr unsigned int kAPPEL_ERREUR_NON_TRAITEE = 0x4;
  static constexpr unsigned int kAPPEL_RETOUR_ANY = 0x10;
  static constexpr unsigned int kAPPEL_SANS_CODE_TOLERE = 0x40000000;
  static constexpr unsigned int kAPPEL_INIT_INSTANCE = 0x4000000;  // the instance's database context first
  // The automatic-procedure bits of a description (its settings' mode
  // word) that defer a call: 0, 1, 2, 3 and 5.
  static constexpr u32 kMASQUE_AUTOMATISME = 0x2F;
  // Whether a description is automatic under the process-wide filter.
  static bool s_bAutomatique(const CCodeInfo* pclInfo);
  // Called instead of a call of an automatic procedure (its call block on
  // the stack): 0 failure, 1 done elsewhere (queued, started, run by another
  // thread), 2 run the call now.
  virtual int __nAppelProcedureDifferee(CManipuleInstance* pclInstance, const CCodeInfo* pclInfo, int nNbParam,
                                        signed char bExpression, CVM* pclVMCible);
  // Creates the database context of a class instance whose class carries
  // the database-context attribute (kind 4); true when there is nothing to
  // do. False with m_clErreur filled.
  bool __bInitInstance(CManipuleInstance* pclInstance);
  // The name by which an element object is known to the code (its own).
  static const wchar_t* s_cszGetNomOrigine(IObjetAPCode* piObjet);
  // A local procedure of a window, page or other interface object, its
  // call block on the stack: run on the object's machine (or on this one,
  // with the object's global variables, when that machine belongs to
  // another thread of the same execution context).
  bool __bAppelProcedureObjetIHM(IObjetAPCode* piObjet, const CCodeInfo* pclInfo, signed char bPrepare,
                                 signed char bExpression, unsigned int nOption);
  // The procedure named after an interface object and a dot.
  bool __bAppelProcedureObjetGenerique(CGeneriqueObjet* pclObjet, const wchar_t* pszNom, signed char bExpression,
                                       unsigned int nOption);
  // A method call on a value known only at run time (the call block on the
  // stack): class-like values by __bAppelMethode, the expression flag from
  // option bit 1; component objects by __bAppelleMethodeDINO with the
  // count of the count slot; any other kind is 2403.
  bool __bGenericCallMeth(CManipuleInstance* pclInstance, const wchar_t* pszMethode, signed char bOption,
                          unsigned int nOption);
  // The method of that name chosen by the instance's own class, its block
  // prepared (overload chosen) and called; a member holding a procedure
  // value is called in its place. False with the machine's error filled;
  // the block is gone.
  // eDepuisBoucle: a call on this from its handler (__bAppelMethodeSurThis),
  // APPEL_RAPIDE or APPEL_RAPIDE_GARDE_VIDE; a call found in the cache
  // with a block that needs no preparation then runs so.
  // pstSite: the call's site in compiled code, whose cell holds the name
  // (what is found is kept for it too).
  bool __bAppelMethode(CManipuleInstance* pclInstance, const wchar_t* pszMethode, signed char bExpression,
                       signed char bOption, unsigned int nOption, int eDepuisBoucle = APPEL_RAPIDE_AUCUN,
                       const CCacheMethode::STSite* pstSite = nullptr);
  // The commonest road of __bAppelMethode, for a holder of a class instance
  // whose method's description the cache gave, in the machine's own
  // context: true when it ran the call (its success in bResultat), false
  // when the call is none of its (nothing done that counts).
  // bSurThis: the call on this, whose count the caller proved (n, from a
  // count slot of the plain integer type, that the stack holds) and whose
  // holder, the running frame's, outlives the run and is one that
  // CManipuleInstance::s_bEmpruntable accepts, of an instance without
  // extensions: the new frame borrows it, with pclManipulateur (its
  // pclManipulateurEmprunte), without testing it again, and the holder lent
  // to the machine (m_pclInstancePretee) stays as it is.
  bool __bAppelMethodeDirecte(const CManipuleInstance* pclInstance, const CCodeInfo* pclInfo,
                              CContexteExecution* pclContexte, int n, signed char bExpression, unsigned int nOption,
                              int eDepuisBoucle, bool& bResultat, bool bSurThis = false,
                              CKLManipClass* pclManipulateur = nullptr);
  // The searches of __bAppelMethode that its cache of methods skips: the
  // method and its treatment's description in the context. Null when there
  // is none, the block gone: with the machine's error, or (pstMethode null)
  // after a member holding a procedure value was called in its place, its
  // success in bFoncteur.
  const CCodeInfo* __pclChercheMethode(CManipuleInstance* pclInstance, const wchar_t* pszNom,
                                       CContexteExecution* pclContexte, int n, signed char bExpression,
                                       const CKLCommunClass::STInfoMethode*& pstMethode, bool& bFoncteur);
  // A method of a component object called by name with the n parameters of
  // the block (the count slot on top); false with the machine's error.
  bool __bAppelleMethodeDINO(CManipuleInstance* pclInstance, const wchar_t* pszMethode, int n, bool bValeurRequise,
                             bool bFlag, unsigned int nOption);
  // How the run of a call made by a handler may go as the loop's own call
  // does (see m_nGenerationGarde): APPEL_RAPIDE, the run's count is one the
  // stack holds and it returns to code that writes nothing below the base
  // when it succeeds (its end looks at the guard unless nothing was counted
  // since it was found empty, and counts nothing); APPEL_RAPIDE_GARDE_VIDE,
  // the same with the guard known empty until the run (recorded so).
  enum EAppelRapide : int { APPEL_RAPIDE_AUCUN = 0, APPEL_RAPIDE = 1, APPEL_RAPIDE_GARDE_VIDE = 2 };
  // eAppelRapide (these three): how the run, if one is made, goes.
  int __eAppelProcedureUtilisateur(CManipuleInstance* pclInstance, const CCodeAExecuter& clCode, int nNbParam,
                                   signed char bExpression, unsigned int nOption,
                                   int eAppelRapide = APPEL_RAPIDE_AUCUN);
  int __eAppelEffectifProcedureUtilisateur(CManipuleInstance* pclInstance, const CCodeAExecuter& clCode,
                                           int nNbParam, signed char bExpression, unsigned int nOption,
                                           int eAppelRapide = APPEL_RAPIDE_AUCUN);
  int __eAppelEffectifProcedureCommun(int eResultat, const CManipuleInstance* pclInstance, CCodeExec* pclFrame,
                                      const CCodeInfo* pclInfo, int nNbParam, signed char bExpression,
                                      unsigned int nOption, int eAppelRapide = APPEL_RAPIDE_AUCUN);
  // A described procedure, its call block prepared first (no description:
  // false; bSyntaxe: the syntax chosen among its overloads); success is a
  // result below 2.
  bool __bAppelProcedureUtilisateur(CManipuleInstance* pclInstance, const CCodeInfo* pclInfo, signed char bPrepare,
                                    signed char bExpression, unsigned int nOption);
  // By name (scope 1); false with the lookup's error when absent.
  bool __bAppelProcedureUtilisateurNom(const wchar_t* pszNom, int nNbParam, signed char bExpression,
                                       unsigned int nOption);
  // The value of a procedure that ended: a value is required and the
  // return slot (on top) still empty is user error 1005 with the name of
  // its description pclInfo (empty without one). bSansActionFin: the frame
  // has no end action to look at (its run ended by its short end).
  bool __bTraiteValeurRetourProcedure(CCodeExec* pclFrame, bool bRequis, const CCodeInfo* pclInfo,
                                      bool bSansActionFin = false);

  // ---- Code run from outside the instruction loop, delegates, and the
  // calls that cross machines (vmExecuteCode.cpp, vmAppel.cpp).
  // The core of a run by identifier or description: n parameters on top of
  // the stack (popped in every case), the registers saved and restored, the
  // frame run (or the procedure value executed), the deferred treatments
  // run, a pending error or exception treatment run. A result of
  // EResultatCode; nothing runs (1) while execution is refused, the thread
  // is stopping or the mode is above 10. A timer's run takes the timer's
  // repetition count into the frame and, without a context of the call,
  // the timer's database context.
  int __eExecuteCode_AddRefRelease(CInfoProchainAppel& clInfo, const CCodeAExecuter& clCode,
                                   CGeneriqueProcedure* pclProcedure, CInstanceClasse* pclInstance,
                                   CInfoTimer* pclTimer, IObjetAPCode* piObjet, IObjetAPCode* piOrigine,
                                   IObjetAPCode* piTroisieme, int nNbParam, int);
  // The boolean wrappers: 0 and 1 succeed (*pbExecute false for 1); 2 copies
  // m_clErreur into the caller's error (reported outside execution without
  // one); 4 is user error 1185.
  bool bExecuteCodeInterne_AddRefRelease(CInfoProchainAppel& clInfo, const CCodeAExecuter& clCode,
                                         CGeneriqueProcedure* pclProcedure, CXError* pclErreur, int nNbParam,
                                         signed char* pbExecute);
  bool bExecuteCodeTraitement_AddRefRelease(CInfoProchainAppel& clInfo, const CCodeAExecuter& clCode,
                                            CInstanceClasse* pclInstance, IObjetAPCode* piObjet,
                                            IObjetAPCode* piOrigine, int nNbParam, int nOption, CXError* pclErreur,
                                            signed char* pbExecute);
  // A delegate's treatment with the given call information (its objects,
  // or the delegate's object, or the machine's), as bExecuteCodeTraitement_
  // AddRefRelease maps it.
  bool __bExecuteTraitement_AddRefRelease(CInfoProchainAppel& clInfo, CDelegue* pclDelegue, int nNbParam,
                                          int nOption, CXError* pclErreur, signed char* pbExecute);
  // The internal-call marker: 2 while a treatment runs by identifier from
  // outside, 3 while a timer's runs; 0 otherwise.
  static constexpr u8 kAPPEL_INTERNE_IDENTIFIANT = 2;
  static constexpr u8 kAPPEL_INTERNE_TIMER = 3;
  u8 nGetMarqueAppelInterne() const { return m_nMarqueAppelInterne; }
  void SetMarqueAppelInterne(u8 n) { m_nMarqueAppelInterne = n; }
  IObjetAPCode* piGetObjetTroisieme() const { return m_piObjetAPCodeTroisieme; }
  // What both wrappers make of a result e (bExceptionFin: a run that ended
  // the thread by an exception fails with the thread's error).
  bool __bRenduExecuteCode(int e, bool bExceptionFin, CXError* pclErreur, signed char* pbExecute);
  // One run: the count slot pushed, the frame prepared, run and ended (or
  // the procedure value executed with the frame lent to it), the count
  // slot popped. True when the preparation (or the value) succeeded.
  bool __bExecuteCodeTraitement(CCodeExec* pclFrame, CGeneriqueProcedure* pclProcedure, CSLevel* pclParam,
                                int nNbParam, CSLevel* pclRetour, CManipuleInstance* pclInstance,
                                IObjetAPCode* piObjet, IObjetAPCode* piOrigine, unsigned int nOption,
                                IAppelant* piAppelant = nullptr);
  // Takes the pending call information (the machine's is emptied).
  void __PrendInfoProchainAppel(CInfoProchainAppel& clInfo);
  // Runs a delegate with n parameters on the stack; the delegate's
  // treatment runs on this machine (kind 1 of its number: through the
  // element's call by identifier). Option bit 2: the caller's error object
  // receives an exception of the callee.
  bool bExecuteTraitement(CDelegue* pclDelegue, int nNbParam, CXError* pclErreur, int nOption);
  // The same for the face another library holds (false, the parameters
  // popped, for a face this machine did not give); the older form with
  // option 0 and the executed flag.
  bool bExecuteTraitement(IAppelMethode* piMethode, int nNbParam, CXError* pclErreur, int nOption) override;
  bool bExecuteMethode_OBSOLETE(void* pMethode, CXError* pclErreur, int nNbParam, signed char* pbExecute) override;
  bool __bExecuteDelegue_AddRefRelease(CDelegue* pclDelegue, int nNbParam, int nOption, signed char* pbExecute,
                                       CXError* pclErreur);
  // A resolved treatment run with the parameters a pusher gives: the
  // registers saved, the block pushed, the treatment run and its block
  // popped. 0 run, 1 the run ended in mode 12, 2 failure (m_clErreur, and
  // the caller's error object when given).
  int __eFonctionExecuteCode(const CCodeAExecuter& clCode, IEmpileParametreAppel& clEmpile, CSLevel* pclRetour,
                             CManipuleInstance* pclInstance, IObjetAPCode* piObjet, IObjetAPCode* piOrigine,
                             CExecContexteQB* pclContexteQB, unsigned int nOption, CVM* pclVMAppelante,
                             CGeneriqueProcedure* pclProcedure, CXError* pclErreur, IAppelant* piAppelant = nullptr);
  int eExecuteProcedure(const CCodeAExecuter& clCode, IEmpileParametreAppel& clEmpile, CSLevel* pclRetour,
                        CManipuleInstance* pclInstance, IObjetAPCode* piObjet, IObjetAPCode* piOrigine,
                        CExecContexteQB* pclContexteQB, unsigned int nOption, CVM* pclVMAppelante, CXError* pclErreur);
  // The call block (n parameters) on top of the stack; the description run
  // and the whole block popped (not with a procedure value, which pops it).
  // Option bit 2 lets through a treatment that may not be called directly.
  bool __bExecuteTraitementInterne(const CCodeInfo* pclInfo, CGeneriqueProcedure* pclProcedure, int nNbParam,
                                   CSLevel* pclRetour, CManipuleInstance* pclInstance, IObjetAPCode* piObjet,
                                   IObjetAPCode* piOrigine, CExecContexteQB* pclContexteQB, unsigned int nOption,
                                   IAppelant* piAppelant = nullptr, CCodeExec* pclParent = nullptr);
  // A procedure named by a string, with n given slots as parameters: 3 when
  // the name is unknown, else a result of __eFonctionExecuteCode. Scope 1
  // own context, 2 the parent one, 3 the project.
  int __eExecuteProcedure(const wchar_t* pszNom, int nPortee, CSLevel* pclParam, int nNbParam, CSLevel* pclRetour,
                          unsigned int nOption);
  // The execute-treatment function by name: 0 refused (1061); 8, 9 and 10 a
  // procedure of scope 3, 2 and 1; any other number an event of the
  // control of that name (a child of the running object, else of the
  // machine's element; unknown: the unknown-control error).
  bool __bFonctionExecute(const wchar_t* pszNom, unsigned int nTraitement, CSLevel* pclParam, int nNbParam,
                          CSLevel* pclRetour, unsigned int nOption);
  // The same on an interface object: its treatment of that (generic)
  // number, or the procedure value that redefines it, run with the object
  // as both objects; nothing to run is a success. Option bit 3: the host's
  // callback after the run.
  bool __bFonctionExecute(IObjetAPCode* piObjet, unsigned int nTraitement, CSLevel* pclParam, int nNbParam,
                          CSLevel* pclRetour, unsigned int nOption);
  // A control's treatment by its name (1076 when the control has none),
  // the n parameters on top of the stack, its value two slots below them.
  bool __bExecuteTraitementChamp(IObjetAPCode* piObjet, const wchar_t* pszTraitement, int nNbParam);
  // The older form: "Element..Procedure", or "Element.Treatment" (a
  // treatment name starting with "PRO" runs the procedure named like the
  // element), the whole name first tried as a procedure.
  bool bFonctionExecute55(const wchar_t* pszNom, int nNbParam);
  // The description of (identifier, treatment) in the component context or
  // the own one, with several codes per event (Multi) or one (Mono).
  CCodeInfo* __pclGetInfoTraitementMulti(u64 nId, u32 nTraitement, CInfoProchainAppel& clInfo, CXError* pclErreur);
  CCodeInfo* __pclGetInfoTraitementMono(u64 nId, u32 nTraitement, CInfoProchainAppel& clInfo, CXError* pclErreur);
  // Runs a procedure on the main thread: the name (or a procedure value on
  // the stack) with the n parameters on top of the stack, its value into
  // the slot below the name's. On the main thread the call is made here;
  // from another thread it is handed to the main thread (action 3) and
  // waited for, in steps of 100 ms: a project that ends meanwhile fails
  // it with 2943.
  bool bExecuteThreadPrincipal(const wchar_t* pszNom, int nNbParam, CXError* pclErreur);
  // The main thread's run of a request of another thread, on this machine.
  void __ExecuteCrossThread(CExecuteCrossThread* pclRequete);
  // A main-thread action as the main thread handles it (3: a cross-thread
  // request, run when its machine is still valid, then signalled).
  static void s_ActionThreadPrincipal(int nAction, void* pParametre);
  // Runs the interface update treatment (234) of the machine's interface
  // element with the parameter slots; nothing to run without one. A
  // failure is reported outside execution (CDemandeMiseAJourIHM.cpp).
  virtual bool vbExecuteMiseAJourIHM(CSLevel* tabParametres, int nNbParametre);
  // The language's interface update with the n parameters on top of the
  // stack: queued for the main thread (the parameters made values of their
  // own), or run at once (main thread only, else 1204).
  bool bDemandeMiseAJourIHM(int nNbParam, CXError* pclErreur);
  bool bExecuteMiseAJourIHM(int nNbParam, CXError* pclErreur);
  bool __bAppliqueMiseAJourIHM(CDemandeMiseAJour& clDemande);
  // Whether an element's treatment has code that loads; a description that
  // runs another element's treatment in its place answers with that
  // treatment's answer (a chain longer than 32 answers false).
  bool vbPossedeCode(u64 nId, u32 nTraitement, ISurchargeTraitement* piSurcharge = nullptr) override;
  // What a component may learn of an element's treatment (the caller frees
  // it): on its loaded code, or on nothing when it has none or its code is
  // not available; null when the code cannot be loaded (the error filled).
  IInfoTraitement* piGetInfoTraitement(u64 nId, u32 nTraitement, CXError* pclErreur) override;
  // The frame that was current before the running treatment started, else
  // the calling machine's current frame, else none.
  CCodeExec* __pclGetTraitementAppelant();
  // Compiled descriptions of elements, asked of the main machine: the
  // machine's error when not found (filled by the main machine), null when
  // found. By name (logical and physical names, the buffer receiving the
  // element's execution part, kind, flags); the older form also hands a text
  // to the search; from a library file in a module's resources (bit 9 of the
  // flags passed on as the reader's option); by request (a resource when it
  // names one, else the element in this machine's context, in the machine's
  // language, or in its nation context's).
  CXError* pclGetExec(const wchar_t* pszNomLogique, const wchar_t* pszNomPhysique, CSimpleBuffer* pclBuffer,
                      unsigned int nGenre, unsigned int nFlags) override;
  CXError* pclGetExec2_OBSOLETE(const wchar_t* pszNomLogique, const wchar_t* pszNomPhysique, CSimpleBuffer* pclBuffer,
                                unsigned int nGenre, CTString* pstrTexte, unsigned int nFlags) override;
  // (The machine given is not read: the request is this machine's.)
  CXError* pclGetExec(const wchar_t* pszNom, const _stINFORESOURCE* pstRessource, CSimpleBuffer* pclBuffer,
                      unsigned int nGenre, unsigned int nFlags, CVM* pclVM) override;
  CXError* pclGetExecEx(STGetExecParam* pst) override;
  CXError* __pclGetExecEx(STGetExecParam* pst, eLANGUE eLangue);
  // Binds event (nTraitement & 0xFFFF) of the current user-interface object
  // to the treatment (nId, nTraitement): a plain delegate on the machine's
  // context, handed to the object's event target. Nothing when the object
  // offers none.
  void __ActiveCode(u64 nId, u32 nTraitement);

  // Lookups that choose the machine. A method of a class (the forms of
  // __bChercheTraitement); the procedure and its machine (0 found, 3 not
  // found, 4 found without its machine); the machine that runs an
  // element's code.
  bool __bChercheMethode(CChercheTraitementInterne* pclRecherche, CXError* pclErreur);
  // The lookup in the component of that name (loaded in the context of the
  // lookup's scope, which becomes m_pclContexteComposant), with the element
  // part [pszElement, pszFinElement) and the name after pszFinElement;
  // false with the loader's error, or not found (no error).
  bool __bChercheDansComposant(CChercheTraitementInterne* pclRecherche, const wchar_t* pszComposant,
                               const wchar_t* pszElement, const wchar_t* pszFinElement, CXError* pclErreur);
  int __eChercheProcedure(CChercheTraitementInterne& clRecherche, CXError* pclErreur);
  CVM* __pclGetVMTraitement(const CCodeInfo* pclInfo);
  // A delegate (one reference) on a finished lookup: flag 0 when the
  // treatment has code or its own data, flag 1 for a treatment of the
  // global context; the object is this machine's origin when the lookup's
  // machine is this one. Kind 2 gives a deferred treatment's delegate,
  // every other kind a plain one.
  CDelegue* pclConstruitDelegue(CChercheTraitementInterne& clRecherche, int eType);
  // A delegate for a request by name; null when not found (the error
  // filled) or when the treatment's kind is never turned into a delegate.
  CDelegue* pclChercheDelegue(STChercheTraitement* pstRecherche, int eType, CXError* pclErreur);
  // The machine interface's form: the face of a plain delegate (one
  // reference for the caller), or null.
  IAppelMethode* piChercheTraitement(STChercheTraitement* pstRecherche, CXError* pclErreur, int nOption) override;
  // The older lookups: the identifiers of a procedure (name and element,
  // own context) and whether it has code / a delegate's face (one
  // reference; given back when no out-pointer is given) and whether it has
  // code. False with the lookup's error.
  bool bRecupereIdProcedureSeulement_OBSOLETE(const wchar_t* pszNom, const wchar_t* pszElement, u64* pnId,
                                              u32* pnTraitement, CXError* pclErreur, signed char* pbCode) override;
  bool bRecupereIdMethode_OBSOLETE(const wchar_t* pszNom, const wchar_t* pszElement, void** ppMethode,
                                   CXError* pclErreur, signed char* pbCode) override;

  // Procedure calls that cross machines: from the caller's side, then on
  // the target (the parameters copied into its stack, the value handed to
  // the caller's return slot, its error copied back).
  int __eAppelProcedureComposant(CVM* pclVMCible, CManipuleInstance* pclInstance, const CCodeInfo* pclInfo,
                                 int nNbParam, IObjetAPCode* piObjet, signed char bExpression, unsigned int nOption);
  int __eAppelProcedureContexte(CManipuleInstance* pclInstance, CVM* pclVMAppelante, const CCodeInfo* pclInfo,
                                int nNbParam, IObjetAPCode* piObjet, signed char bExpression, unsigned int nOption,
                                CSLevel* pclSommetAppelant, CContexteExecution* pclContexte);
  // A procedure of an execution context by name (the count slot pushed
  // here over the caller's return slot and parameters).
  bool bAppelleProcedureContexte(CContexteExecution* pclContexte, const wchar_t* pszNom, int nNbParam,
                                 signed char bExpression);
  // An internal procedure of the current treatment (-1: the treatment
  // itself), a new frame whose parent is the current one (vmExecution.cpp).
  bool __bExecuteProcedureInterne(int nIndice, int nNbParam, unsigned int nOption);
  // The same call made by the loop itself (see __MainRun), which reports
  // its failure or the error it raised as the call's handler does. The
  // count is the slot below pclSommet, the top the loop just gave the
  // machine.
  void __AppelProcedureInterneBoucle(int nIndice, const CSLevel* pclSommet, unsigned int nOption);
  // That report, out of the loops' road: the error raised, or (nullptr)
  // the one the call left in m_clErreur.
  [[gnu::noinline, gnu::cold]] void __EchecAppelBoucle(CXError* pclErreur);
  // The light road of the loop's call of an internal procedure, its value
  // kept (vmAppelLeger.cpp): when the treatment is a procedure of numbers
  // (CPlanLeger) and the run needs nothing the road does not hold (one
  // thread, no profiler, the table of the code's version, the
  // run flag set), the call and every call it makes of procedures of
  // numbers run here, on light frames of the machine's own stack, and true comes
  // back with the call's value in its return slot and the top above it, as
  // the general road leaves them. False, nothing of the machine changed
  // (the call block as it was, the top at pclSommet), when the call is for
  // the general road: at its start, or at any point of its run where the
  // road meets what it does not hold (a limit, a stop, a value it does not
  // convert), the work done given up (it wrote only above the block).
  // nIndice: the call's internal procedure (-1 the running treatment).
  bool __bAppelLeger(CSLevel* pclSommet, int nIndice);
  // Whether the light road already refused that call's callee for the
  // tables in force (its kept plan not eligible): the hook's first and, for
  // such a callee, only test, inline in the loop's call. False when the
  // callee is not found as the light road finds it, or its plan is not
  // decided yet (the light road then decides it or refuses otherwise).
  bool __bRefusLegerConnu(int nIndice) const;

  // The same for a call of pclTraitement, found by its caller (a method's
  // treatment that the direct road of a method call found, whose block
  // needs no preparation): the treatment's code sees nothing of an
  // instance, so the call needs no frame to hold one.
  // pclInstance: the holder of the method's instance, the calling frame's
  // (a call on this), which outlives the call, for the code's reads of its
  // members; null for none (a read then gives the call up).
  bool __bAppelLegerDe(CSLevel* pclSommet, CCodeTraitement* pclTraitement,
                       const CManipuleInstance* pclInstance = nullptr);
  // The light road's read of a member of the method's instance (POOPushThis
  // then PushMembreGeneriqueInstanceStd, the name's cell at pbyCellule in
  // clTraitement's code): true, the member pushed into pclNiveau as the two
  // handlers push it, when the site's read was kept for that holder, the
  // member is an integer of 4 or 8 bytes and the register holds nothing
  // (LECTURE_FAITE); else nothing written: LECTURE_AUTRE_GENRE when the
  // site's read was kept for a member of another type, LECTURE_NON_TENUE
  // otherwise. Reads no name and runs no code.
  enum eLECTURE_LEGERE { LECTURE_FAITE, LECTURE_NON_TENUE, LECTURE_AUTRE_GENRE };
  eLECTURE_LEGERE __eLitMembreLeger(CSLevel* pclNiveau, const CManipuleInstance& clInstance,
                                    const CCodeTraitement& clTraitement, const u8* pbyCellule);
  // Their one body, each road's own.
  template <bool kDepuisBoucle>
  bool __bProcedureInterne(int nIndice, int nNbParam, unsigned int nOption);
  // Pushes a procedure value (type 61, owned) on the internal procedure
  // nIndice of the current treatment, which keeps the current frame's
  // variables alive; false (m_clErreur) when there is no such procedure.
  static constexpr u16 kTYPE_PROCEDURE = 61;
  bool __bConstruitProcedureInterne(int nIndice);
  // A procedure value for a name (scope as the execute-treatment function
  // numbers it: 8 the project, 9 the parent context, any other the own
  // one), one reference. Not found: null with bNullSiAbsent, else an empty
  // value and the error lowered to a warning (level 2).
  CObjetProcedure* pclChercheProcedure(const wchar_t* pszNom, int nPortee, signed char bNullSiAbsent,
                                       CXError* pclErreur);
  // Whether a name handed to a call is in fact a procedure value on this
  // machine's stack (the text pointer inside a slot's value area): 0 it is
  // not; 1 it is, and pclDelegue holds its single procedure (one reference,
  // the previous one released); 2 it holds none or several (1177).
  int __eGetAppelMethodeUniqueParametre(const wchar_t* pszNom, CDelegue*& pclDelegue, CXError* pclErreur);
  // A procedure value: the call block (n in the count slot) on top.
  bool __bAppelleFoncteur(CGeneriqueProcedure* pclProcedure, signed char bExpression);
  void SetContexteComposant(CContexteExecution* pcl) { m_pclContexteComposant = pcl; }
  CContexteExecution* pclGetContexteComposant() const { return m_pclContexteComposant; }
  // A sort by the application's procedure: the two elements (typed memory
  // of the information's element type) pushed as two parameters and the
  // information's comparison procedure run on this machine; its answer
  // read as an integer. Any failure of the pushes or of the call throws
  // the integer exception CComparaison::kEXCEPTION_COMPARAISON, which the
  // sorting routine catches to fail the sort (vmComparaison.cpp).
  int nCallbackComparaison1(const void* p1, const void* p2, CComparaison::STInfoTri* pstInfo);

  // ---- Compatibility of parameters and the choice of a syntax
  // (vmSyntaxe.cpp). Codes: 0, 1 incompatible; 2 exact; 3 exact through an
  // object; 4 conversion; 5 close conversion; 7 equivalent integer; 8 the
  // carrier type on one side; 9 derived class.
  enum ECompatible : int {
    COMPATIBLE_NON = 0,
    COMPATIBLE_EXACT = 2,
    COMPATIBLE_PAR_OBJET = 3,
    COMPATIBLE_CONVERSION = 4,
    COMPATIBLE_PROCHE = 5,
    COMPATIBLE_ENTIER = 7,
    COMPATIBLE_CONVOYEUR = 8,
    COMPATIBLE_DERIVE = 9,
  };
  // A component parameter declared by its packed type (compiled code in
  // bits 0-7, flags 8-15, a kind for 132 in 16-31).
  int __eTypeCompatibleFonctionKL(unsigned int nType, int nComposante, const CSLevel* pclNiveau);
  // The table-driven test of a base type; bParObjet set when the value came
  // from an object.
  int __eTypeBaseCompatible(unsigned short wType, const CSLevel* pclNiveau, signed char& bParObjet);
  // The complex declared types (neither base type nor carrier).
  int __eTypeExecCompatible(unsigned short wType, unsigned int nType, const CTypeCommun* pclType,
                            const CSLevel* pclNiveau);
  // A treatment parameter declared by its description: structures by
  // their description, class instances by their class (code 9 with the
  // inheritance distance, 65536 for a parameter declared without a class),
  // enumerations by their values, combinations; the rest by the type word.
  int __eTypeCompatible(const CDescVariable* pclDesc, const CSLevel* pclNiveau, int& nDistance);
  // A treatment parameter declared by the type word of its description.
  int __eTypeCompatibleTraitement(unsigned short wDeclare, const CSLevel* pclNiveau);
  // The counters of one candidate syntax.
  struct STInfoSyntaxe {
    i32 nConversion = 0;     // codes 4 (and 8 for components)
    i32 nProche = 0;         // codes 5
    i32 nConvoyeur = 0;      // codes 8 (treatments)
    i32 nDerive = 0;         // codes 9 (treatments)
    i32 nDistance = 0;       // their inheritance distances
    i32 nReste = 0;          // exact when it reaches 0
    u8 bValide = 0;
    CCodeTraitement* pclTraitement = nullptr;
  };
  // A component's chooser: the syntaxes of a function (or of a native
  // constructor) and the number of parameters on the stack; nChoix 255
  // until chosen.
  class CDetermineSyntaxe {
   public:
    virtual ~CDetermineSyntaxe() = default;
    virtual void vRemplitErreur(CXError& clErreur) = 0;
    int m_nComposante = 0;
    int m_nNbSyntaxe = 0;
    const STKLSyntaxe* m_ptabSyntaxe = nullptr;
    int m_nNbParam = 0;
    int m_nChoix = 255;
  };
  class CDetermineSyntaxeFonction final : public CDetermineSyntaxe {
   public:
    CDetermineSyntaxeFonction(const STKLFonction* pFonction, const STKLFonction* pFonctionErreur, int nParam);
    void vRemplitErreur(CXError& clErreur) override;
    const STKLFonction* m_pstFonctionErreur;
  };
  bool __bDetermineSyntaxeFonctionKL(CDetermineSyntaxe& clChoix);
  void __DetermineSyntaxeFonctionKL(CDetermineSyntaxe& clChoix);
  void __RemplitInfoSyntaxeFonctionKL(const unsigned int* tabType, int nNbParamSyntaxe, int nParam,
                                      STInfoSyntaxe* pstInfo, int nComposante);
  // The treatment chooser: the description of the syntax that fits the
  // nParam slots below the count slot (with a named-parameter list, those
  // it lays out in each syntax's declared order); pclInfo when it has one
  // syntax; null with the machine's error filled (1037 when none fits). A
  // syntax whose code is not available counts as one without code and
  // leaves 1185 in the error.
  const CCodeInfo* __pclDetermineSyntaxe(const CCodeInfo* pclInfo, int nParam, CParamNomPile* pNomme,
                                         CCodeBlocExec* pclBloc);
  const CCodeInfo* __pclDetermineSyntaxe(const CCodeInfo* pclInfo, int nParam, CCodeBlocExec* pclBloc) {
    return __pclDetermineSyntaxe(pclInfo, nParam, nullptr, pclBloc);
  }
  void __RemplitInfoSyntaxe(CCodeTraitement* pclTraitement, CSLevel** tabParam, int nParam, STInfoSyntaxe* pstInfo);

  // ---- Stack-slot conversions for native receivers (vmConversionPile.cpp).
  // Results of the slot-level methods.
  enum EConvNiveau : int { CONVNIVEAU_NON_TRAITE = 0, CONVNIVEAU_OK = 1, CONVNIVEAU_ECHEC = 2 };
  // Converts a slot in place for a receiver: 1 converted, 2 failed (error
  // on m_clErreur). nNatif: the native type word (code in the low 16 bits).
  int eConvStackLevel(CSLevel* pclNiveau, const CTypeCommun& clCible, unsigned int nNatif, unsigned int nOptions,
                      const STOCAW* pstOptions);
  int __eConvTypeVornix(CSLevel* pclNiveau, const CTypeCommun& clCible, unsigned int nNatif, u16& wConversion,
                        const STOCAW*& pstOptions, STOCAW& stLocal, u32 nExtra);
  int __eConvStackToB(CSLevel* pclNiveau);
  // 1 when the slot already holds a shared string (DSTRA, DSTRW), else 0.
  int __eConvStackToUDSTR(CSLevel* pclNiveau);
  int __eConvStackToAU(CSLevel* pclNiveau, u32 nExtra);
  int __eConvStackToAUB(CSLevel* pclNiveau, u32 nExtra);
  int __eConvStackToUB(CSLevel* pclNiveau);
  int __eConvStackToAB(CSLevel* pclNiveau);
  // The slot converted through a temporary of type wType; 2 keeps the slot.
  int __eConvertitVers(CSLevel* pclNiveau, u16 wType);
  // The value area completed as a text-or-buffer record (kind = the slot's
  // type, the extra word); 1.
  static int s_eMarqueAUB(CSLevel* pclNiveau, u32 nExtra);
  // The address a native function receives for a parameter by address.
  void* __pGetAdresseParametre(CSLevel* pclNiveau, u16 wType);
  void* __pGetAdressePile(CSLevel* pclNiveau, u16 wType);
  // Releases a text-or-buffer array (every entry's string or buffer up to
  // the end entry, then the array made with new[]; null allowed).
  static void s_LibereTableauChaine(void* pTableau);
  // The type descriptor of a declared parameter (always true).
  bool __bConstruitTypeFonctionKL(CTypeCommun& clType, unsigned int nType, int nComposante);
  // The string mode of the running code: true for the ANSI modes.
  bool __bModeAnsi() const;
  // The first phase of the native conversions: targets that designate a
  // control (57, 4153, 123 its interface; 124 an interface of it by the
  // number in the native word's high half). 0 when the target is not one
  // of these or the slot designates no control.
  int __eConvPhaseChamp(CSLevel* pclNiveau, unsigned int nNatif);

  // ---- Controls designated by slots and names (vmConversionChamp.cpp).
  // Lookups: 0 found (the holder holds the control with one reference, what
  // it held released), 1 not found, 2 not reachable from this thread, 3
  // error. Trailing blanks are dropped; an empty name designates the object
  // whose code runs (the machine's element with bElement); "A.B" a control
  // B inside the element A under the run's origin object.
  int __eRechercheChamp(IObjetAPCode*& piHolder, const wchar_t* pszNom, bool bElement, bool bParentSeulement,
                        bool bCache);
  int __eRechercheChampEx(IObjetAPCode*& piHolder, const wchar_t* pszNom, bool bElement);
  // The control of that name or dotted path under the parent (one
  // reference), or null; with bParentSeulement the last part must run code
  // of its own.
  IObjetAPCode* __piGetObjetInterne(const wchar_t* pszNom, IObjetAPCode* piParent, bool bParentSeulement);
  // The control a slot designates (a control value, an object reference
  // to one, or a text naming one): 1 in the holder (with option bit 1 an
  // empty name that designates nothing is 1 with an empty holder), 2
  // failed (the unknown or unreachable control's error), 0 the slot
  // designates no control.
  int eGetChamp(CSLevel* pclNiveau, IObjetAPCode*& piHolder, unsigned int nOption);
  // The slot replaced by the control interface (57, owned, one reference).
  int __eConvChampInterfaceObjACode(CSLevel* pclNiveau, IObjetAPCode* piChamp);
  // The window object's interface (type 44, no reference kept), its value
  // (type 43), its handle (HWND, 15); the drawing context (66; 1086 when
  // the drawing object has none); a window's name (DSTRW). 0 when the
  // control has no such object, the slot then untouched.
  int __eConvChampInterface(CSLevel* pclNiveau, IObjetAPCode* piChamp);
  int __eConvChampObjet(CSLevel* pclNiveau, IObjetAPCode* piChamp);
  int __eConvChampHandle(CSLevel* pclNiveau, IObjetAPCode* piChamp);
  int __eConvChampHDC(CSLevel* pclNiveau, IObjetAPCode* piChamp);
  int __eConvChampWinName(CSLevel* pclNiveau, IObjetAPCode* piChamp);
  // A control converted to the target (its interface for 57, 123, 4153);
  // 0 for targets the user-interface component answers.
  int __eConvDirectChamp(CSLevel* pclNiveau, IObjetAPCode* piChamp, const CTypeCommun& clCible);
  // An object reference converted for a native receiver without reading its
  // value where the target wants the object itself (its control, its base
  // interface, its component variable, a generic interface), else by its
  // value: 1 the slot holds what the target wants, 0 the caller goes on, 2
  // failed.
  int __eConvDirectCGeneriqueObjet(CSLevel* pclNiveau, const CTypeCommun& clCible, unsigned int nNatif);
  // The machine of the interface object of that name (its full name into
  // pclNomComplet when given), or null.
  CVM* __pclGetVM(const wchar_t* pszNom, CTString* pclNomComplet);
  // Whether this machine's thread may reach interface objects.
  bool __bAutoriseIHM() const;

  // ---- Calls of component functions (vmFonctionKL.cpp). The call block:
  // the result slot, the n parameters (first lowest), nothing above.
  // The common entry; syntax 255: chosen from the parameters. bDuCode: the
  // syntax and the count are the running code's (a call instruction's): a
  // syntax that declares more parameters than the count is damaged code
  // (throws XCodeHorsLimite, nothing converted nor called).
  bool __bAppelleFonctionKL(int nComposante, int nFonction, int nSyntaxe, int& n, unsigned int nOption,
                            void* piInfo, CXError* pclErreur, bool bDuCode = false);
  bool __bAppelleFonctionKLDirect(int nComposante, int nFonction, int nSyntaxe, int& n, unsigned int nOption,
                                  void* piInfo, bool bDuCode = false);
  // ---- The chain of language extensions (vmExtension.cpp): hooks put in
  // front of the machine's own component calls. Null head: no hook, the
  // machine calls directly.
  // Puts the execution log's hook in front of the chain, once per machine,
  // when the log exists and runs (state bit 0) or asks for it (option bit
  // 0).
  void ActiveExtension();
  // The head of the chain: the first hook, or the machine's own element.
  IExtensionLangage* piGetExtension();
  // Puts a hook into the machine's chain by its position; the chain owns it
  // (a hook that finds no place is deleted).
  void AjouteExtensionLangage(CExtensionLangage* pclHook);
  bool bExtensionLogActive() const { return m_bExtensionLog; }
  void __LibereExtension();
  friend class CLangageStandard;
  // The flag word of a call record that enters the chain (the log's
  // options, bit 0 while the log runs).
  u32 __nFlagsAppelChaine();
  friend class CExtensionLangageVM;
  // The machine's end of the chain (its own link calls it): the native call
  // of the function the record names, made again as the function error
  // processing asks. 0 success, 0x10000 failure.
  static constexpr unsigned int kSTATUT_ECHEC = 0x10000;
  unsigned int veAppelleFonction(CAppelComposante& clAppel);
  // Ends the parameters of one native call: the temporary dynamic values
  // made while converting them are released.
  void __TermineParametreFonctionKL(unsigned char** tabParam, int nParam);
  // The machine's answer when it serves the page server: component 31
  // gives its functions no call (function 122 the web directory).
  bool __bAppelPageServeur(int nComposante, int nFonction, int n);
  // HPasse (component 7, function 65) on the machine's database context,
  // its boolean result in the return slot; the error goes to the library's.
  void __AppelleHPasse(IKLLibrary* piLib, int n);
  // The refusal of components 1, 21 and 31 in a parallel task (2941 with
  // message 8211); true when refused.
  bool __bRefuseDansTache(int nComposante, const STKLFonction* pstFonction);
  // The library object and the declaration of a function; false with the
  // error filled (3005 when the component or function is unknown).
  bool __bPrepareAppelFonctionInterne(int nComposante, int nFonction, IKLLibrary*& piLib,
                                      const STKLFonction*& pstFonction, CXError* pclErreur);
  bool __bVerifieSyntaxeFonctionKL(int nComposante, const STKLFonction* pstFonction, int nSyntaxe);
  bool __bPrepareParametreFonctionKL(CSLevel* pclPremier, const STKLSyntaxe* pstSyntaxe, int nComposante,
                                     unsigned char** tabParam, int nDebut);
  // Parameter i (0-based) of execution type nType by the general steps
  // (by value, the slot itself, an address): its native address into
  // pbyParam; false with the error filled.
  bool __bPrepareParametreGeneral(CSLevel* pclNiveau, int i, unsigned int nType, int nComposante,
                                  unsigned char*& pbyParam, int& nOptionCompatible);
  unsigned char* __pbPrepareParametre(unsigned int nType, CSLevel* pclNiveau);
  // One parameter by value: its type adapted to the code's string form,
  // the slot converted in place when it differs (a failure at level 3 puts
  // message 1190 with the number first and fails; a lower one becomes the
  // non-fatal error), then the native value's address. nOptionCompatible
  // is the machine's compatibility option for the conversions, read into
  // it on first need when it is below 0 (once for all parameters of a
  // call).
  bool __bParametreValeur(CSLevel* pclNiveau, int nNumero, CTypeCommun& clType, unsigned int nNatif,
                          unsigned char*& pbyValeur, int& nOptionCompatible);
  // The machine type word of a declared component type word.
  static unsigned int s_nTypeParametreExecution(unsigned int nDeclare);
  // The global language critical section around native calls
  // (vmThread.cpp): a first-come first-served hand-off queue, re-entrant
  // for its holder; false when the thread may not enter it (it is being
  // stopped). Leaving without holding it does nothing.
  bool bDebutSectionCritiqueKL();
  void FinSectionCritiqueKL();
  // The section taken for the current native call when several threads
  // run and the call neither requires it nor holds it; it is left at the
  // end of the call (the call record holds it).
  void vPrendSectionCritique(STKLAppel* pstAppel);
  // ---- The language's thread functions on this machine (vmThread.cpp).
  // Time-outs in hundredths of a second (-1: none); the ended flag is true
  // on entry and says whether the thread ended within the time.
  // Empty name: stop the current thread from outside; ".": end the
  // program; the current thread's name: stop it from inside; any other:
  // stop it and wait.
  bool bArreteThread(const wchar_t* pszNom, int nTimeout, bool& bFini, CXError* pclErreur);
  // "." gives 2909, an empty name or the current thread's own 2908.
  bool bThreadAttend(const wchar_t* pszNom, int nTimeout, bool& bFini, CXError* pclErreur);
  // Flags bit 0 stop, bit 1 wait. An unknown name succeeds with bFini true.
  bool bStopThread(const wchar_t* pszNom, const wchar_t* pszNomRecherche, unsigned int nFlags, int nTimeout,
                   bool& bFini, CXError* pclErreur);
  bool bArreteThreadCourant(CXError* pclErreur);
  // "." signals the main thread; an empty name or the current thread's own
  // gives 2903.
  void ThreadEnvoieSignal(const wchar_t* pszNom, CXError* pclErreur);
  bool bThreadAttendSignal(int nTimeout, bool& bRecu);
  void ThreadPause(int nDuree);
  // The body of a language thread on its own machine, run on that thread:
  // signals the start, runs the prepared frame, then ends the thread (out
  // of its sets and the table, the machine released, the record freed or
  // left pending). The return slot goes to pclResultat when given.
  void StartThread(CSLevel* pclResultat);
  // The end of a language thread: out of its machine's set and the
  // registry, this machine released; the record's after-release action.
  CApresLiberationThread* __pclTermineThreadLangage();
  // Slots pushed for the run prepared for a language thread (-2: none).
  int m_nNbParametreThread = -2;
  // Starts a named thread running a procedure (a procedure value or a name)
  // with the nNbParam top slots as parameters (vmThreadExecute.cpp). Option
  // bits: 0 and 3 the database copy mode, 2 wait until the thread began.
  // False with m_clErreur (2902 a name in use, 1027, 2918, 2922, 2901).
  bool bThreadExecute(const wchar_t* pszNom, int nOptions, const wchar_t* pszProcedure, int nNbParam,
                      STKLAppel* pstAppel);
  bool __bThreadExecuteAnonyme(CManipuleInstance* pclInstance, const CCodeInfo* pclInfo, int nNbParam, int nOptions);
  bool __bThreadExecute(CManipuleInstance* pclInstance, const CCodeAExecuter& clCode, const wchar_t* pszNom,
                        CSLevel* pclParam, int nNbParam, int nOptions, CVM* pclAppelant, STKLAppel* pstAppel);
  // On the new machine: the parameters pushed, the syntax chosen, the frame
  // made and the run prepared. 0, or the failure code (1 no code, 2, 4).
  int ePrepareParametreThread_SCCT(CManipuleInstance* pclInstance, const CCodeAExecuter& clCode,
                                   IEmpileParametreAppel* piEmpile, unsigned int nFlags, CVM* pclSource,
                                   CXError* pclErreur);
  // This machine becomes the thread's owning machine and the thread joins
  // its set. REQUIRES: the creation lock held.
  void __AttacheThread_SCCT(CThread* pclThread);
  // The instructions' common roads (InstructionAppel.cpp).
  void __LibCall(int nComposante, int nFonction, int nSyntaxe, bool bResultat, u32 nOptions, bool bTrace);
  // The direct road of a call of the machine's own function nFonction,
  // syntax nSyntaxe, over the n parameter slots at the top (the count slot
  // popped): true when it made the call as the general road would, its
  // parameters popped (n then 0) (vmIntegreDirect.cpp); false, the call
  // left to the general road.
  bool __bAppelIntegreDirect(int nFonction, int nSyntaxe, int& n);
  // The calls that the direct road made, since the machine was made.
  u64 nGetAppelsIntegresDirects() const { return m_nAppelsIntegresDirects; }
  // Those of them whose texts the run loop lent from their locals
  // (m_bParametresEmpruntes).
  u64 nGetAppelsEmpruntes() const { return m_nAppelsEmpruntes; }
  // The method calls that the light road ran whole, since the machine was
  // made (__bAppelMethodeDirecte).
  u64 nGetAppelsLegersMethode() const { return m_nAppelsLegersMethode; }
  void __LibCallMultiProduit(bool bTrace);
  // The oldest code's procedure call by identifier, rewritten into a fast
  // call at its first run (InstructionVersion7.cpp).
  void __C07_Call(bool bResultat);
  void __AppelProcDirect(int eForme);
  // The failure of a call instruction reported (level 2 raised to 3).
  void __RapporteErreurAppel();
  // A procedure call with the call block on the stack: the syntax chosen
  // first when asked; false with the machine's error filled.
  bool __bAppelProcedureUtilisateur(const CCodeInfo* pclInfo, bool bChoixSyntaxe, bool bResultat, u32 nOptions);
  // Pops the call block under the top (its count slot on top), when whole.
  void __DepileBlocAppel();
  // Pops the object reference on top; its object with one reference for
  // the caller (null when the slot held none).
  CGeneriqueObjet* __pclPrendObjetSommet();
  // The object forms of a call (the object slot on top of the call block):
  // a method of a class instance, a component object or (newest form) a
  // dynamic structure; the procedure named after an object reference; any
  // other value is 1052. The oldest form (10) takes only object
  // references. False with the machine's error filled; the block is gone.
  bool __bAppelObjetSommet(int eForme, const wchar_t* pszNom, bool bResultat, u32 nOptions);
  // A dynamic name "Element.Procedure" that no treatment answers: the
  // procedure of the element of that name (the oldest form reports an
  // unknown element as 1017); false with the machine's error filled.
  bool __bAppelNomPointe(int eForme, const wchar_t* pszNom, bool bResultat, u32 nOptions);
  // Windows are being driven for an external caller (functions of kind 'A'
  // are allowed in the variant product).
  static inline std::atomic<bool> ms_bPilotageExterne{false};
  // ---- The stack as components see it (vmParametreComposante.cpp).
  // Pushes: one slot each; with an error object, a top that reaches the
  // limit is user error 1058 (the slot stays pushed).
  bool bPushInt(int n, CXError* pclErreur = nullptr) override;
  bool bPushBoolean(bool b, CXError* pclErreur = nullptr);
  bool bPushVoid(CXError* pclErreur = nullptr) override;
  bool bPushStringW(const wchar_t* psz, CXError* pclErreur = nullptr) override;
  bool bPushStringA(const char* psz, CXError* pclErreur = nullptr) override;
  bool bPushDSTRW(const CXYString<wchar_t>& cl, CXError* pclErreur = nullptr) override;
  bool bPushDSTRA(const CXYString<char>& cl, CXError* pclErreur = nullptr) override;
  bool __bApresPushComposante(CXError* pclErreur);
  // Parameter i of n (from 1; n the top); null outside 1 .. n.
  CSLevel* __pclParametre(int i, int n);
  unsigned short vwGetTypeParametre(int i, int n);
  bool bParametreNULL(int i, int n) override;
  bool bParametreUnicode(int i, int n) override;
  bool bParametreGetAny(int i, int n, CAny* pclValeur, CXError* pclErreur) override;
  // The slot converted in place to a wide (8-bit) text; its characters.
  const wchar_t* vpszParametreGetPCWSTR(int i, int n, const STOCAW* pstOptions, CXError* pclErreur) override;
  const char* vpszParametreGetPCASTR(int i, int n, const STOCAW* pstOptions, CXError* pclErreur) override;
  // The native address of one parameter, as a component function gets it.
  void* __pGetParametre(int i, int nProfondeur, CTypeCommun& clType, unsigned int nNatif, unsigned int nOptions);
  void* __pParametreGetAdresse(int i, int n, unsigned int nNatif, unsigned int nOptions, CXError* pclErreur);
  void* pParametreGetAdresse(int i, int n, unsigned int nNatif, CXError* pclErreur) override;
  // Parameters i .. n appended to the string, each after the separator.
  bool vbParametreConcateneChaineW(int i, int n, CXYString<wchar_t>& clResultat, const wchar_t* pszSeparateur,
                                   CXError* pclErreur) override;
  bool vbParametreConcateneChaineA(int i, int n, CXYString<char>& clResultat, const char* pszSeparateur,
                                   CXError* pclErreur) override;
  // A text built from a format: each marker followed by a number k stands
  // for parameter k of i .. n (a single list of values gives its elements);
  // a marker without digits stays, a doubled one gives one. The wide form's
  // markers are "%" and U+FF05, the 8-bit form's "%". False with the error
  // of a parameter that gives no text.
  bool vbParametreConstruitChaineW(int i, int n, CXYString<wchar_t>& clResultat, const wchar_t* pszFormat,
                                   CXError* pclErreur);
  bool vbParametreConstruitChaineA(int i, int n, CXYString<char>& clResultat, const char* pszFormat,
                                   CXError* pclErreur);
  // The workers of the four: parameters i .. n asked for as the string
  // type word (separator form), or a format with its marker characters
  // (format form).
  template <typename T>
  bool __bParametreConcateneChaine(int i, int n, CXYString<T>& clResultat, const T* pszSeparateur, u16 wType,
                                   CXError* pclErreur);
  template <typename T>
  bool __bParametreConcateneChaine(int i, int n, CXYString<T>& clResultat, const T* pszFormat, const T* pszMarqueurs,
                                   u16 wType, CXError* pclErreur);
  // The elements of a list of values, or of an array object of one
  // dimension with its element memory, as a prepared parameter array of
  // strings of the type word (16 or 19): the address of each string, the
  // block of strings and the count. An array of several dimensions
  // prepares nothing (both outputs null) and succeeds. False with the
  // error of the first element that does not convert (nothing is left).
  bool __bPrepareParametreTableau(const STTabAny& stTab, u16 wChaine, void**& tabAdresse, void*& pBloc, int& nNb,
                                  CXError* pclErreur);
  bool __bPrepareParametreTableau_USC(const CKLCommunArray* pclTableau, unsigned char* pbyElements, u16 wChaine,
                                      void**& tabAdresse, void*& pBloc, int& nNb, CXError* pclErreur);
  // Releases a prepared parameter array (each string, the block, the
  // addresses); both outputs null afterwards.
  void __LibereParametreTableau(u16 wChaine, void**& tabAdresse, void*& pBloc);
  // The optional concatenation of the string operators: the separator slot
  // and the value slot (or none) converted in place to the form's string,
  // then the separator appended unless the result ends with it, the value
  // begins with it, or (with the flag) the result is empty; then the value.
  // False with m_clErreur when a slot cannot be converted.
  template <typename T>
  bool __bConcatenationOptionnelle(CXYString<T>& clResultat, CSLevel* pclSeparateur, CSLevel* pclValeur,
                                   bool bSansSeparateurSiVide);
  // The byte-buffer form: the slots converted to byte buffers (28).
  bool __bConcatenationOptionnelle(CKLBIN& clResultat, CSLevel* pclSeparateur, CSLevel* pclValeur,
                                   bool bSansSeparateurSiVide);
  // The optional start position of a search function (n is nAttendu or
  // one more); *pnDebut from 0.
  bool bVerifieParametreRecherche(CSLevel* tabParametre, int n, int nAttendu, int* pnDebut, CXError* pclErreur);
  // The machine type of a native text type adapted to a stack string
  // (Unicode C strings: DSTRW; ANSI C strings: DSTRA).
  static u16 s_wTypeChaineNatif(u16 wType);
  // ---- More readers, pushes and services on stacked parameters
  // (vmParametreLecture.cpp).
  bool __bPushStringCodePage(const wchar_t* psz, bool bAnsi, unsigned int nCodePage, CXError* pclErreur);
  // The variable interface of the slot at that depth: an object's, the one
  // a type-89 slot holds (one reference more); with bAccepteValeur any other
  // slot becomes an object reference on a new value object whose standalone
  // interface is given.
  bool __bArgIKLVariable(int nProfondeur, IKLVariable** ppi, bool bAccepteValeur, CXError* pclErreur);
  // The value (or, without bValeurSeule, the object or value) of the slot at
  // that depth; failure puts message 1190 with i first.
  bool __bArgAnyError(int i, int nProfondeur, CAny* pclValeur, bool bValeurSeule, CXError* pclErreur);
  // As the value form, null values kept null (an empty displayed value of a
  // window or report control too).
  bool __bArgAnyErrorNULL(int i, int nProfondeur, CAny* pclValeur, CXError* pclErreur);
  template <typename T>
  bool __bParametreGetCString(int i, int n, CXYString<T>& clResultat, const STOCAW* pstOptions, CXError* pclErreur);
  // The average of the n top slots (numbers, or durations alone); 0 for
  // none. 2341 a type outside the numbers, 2342 durations and numbers.
  bool bMoyenneParametre(CAny& clResultat, int n, CXError* pclErreur);
  // The family of the object the slot at depth n designates; -1 when none.
  int nGetFamilleObjetPremierParametre(int n, CXError* pclErreur);
  // The variant variable below the top slot cast to the type.
  bool bConversionVariant(unsigned int nType, CXError* pclErreur);
  // The binary content of the top slot.
  bool bContenuBinaire(CKLBIN* pclResultat, CXError* pclErreur);
  // A descriptor from a type code and an optional class or structure name
  // (2411 for an unknown name).
  bool __bRemplitType(CTypeCommun& clType, unsigned int nCode, const wchar_t* pszNom, CXError* pclErreur);
  // ---- Variables of components and components written in the language
  // (vmComposant.cpp).
  // The embedding host's doors: the top slot assigned to the variable and
  // popped; the variable's value pushed into the given slot. The embedding
  // flags are set around the access.
  bool bKLEEcritVariableKL(int nComposante, int nVariable, int nFlags, IObjetAPCode* piObjet, bool bFlag);
  bool bKLELitVariableKL(int nComposante, int nVariable, int nFlags, IObjetAPCode* piObjet, CSLevel* pclResultat,
                         bool bFlag);
  // Prepares a call into a component written in the language: the
  // component loaded or found becomes the machine's current component; with
  // an element name, an object reference on that element is pushed (1017
  // when unknown). Failures are execution errors.
  void __BeforeCompoCall(const wchar_t* pszComposant, const wchar_t* pszElement);
  void __SignaleErreurComposant();
  // The class's component becomes current when it is not the project.
  void __ChangeComposant(CKLClass* pclClasse);
  bool bComposantInfo(const wchar_t* pszNom, const wchar_t* pszRepertoire, int nInfo, CAny* pclResultat,
                      CXError* pclErreur);
  // The doors of components and of the host (vmFonctionKLEntree.cpp).
  // A call a component prepared on the stack (the return slot, then n
  // parameters): the next-call information taken, the context saved, the
  // result copied into the next call's return receiver, the context back
  // and the n + 1 slots purged.
  bool bAppelleFonctionKL(int nComposante, int nFonction, int nSyntaxe, int n) override;
  // A direct call from another component with its string mode (n
  // parameters on top; the return slot put under them): nothing runs on a
  // machine that refuses execution or is ending (the parameters purged,
  // true).
  bool bAppelDirectFonctionComposanteCompat(int nComposante, int nFonction, int nSyntaxe, int n,
                                            const CCompatAnsiUnicode& clCompat, CXError* pclErreur) override;
  bool bAppelDirectFonctionComposante(int nComposante, int nFonction, int nSyntaxe, int n,
                                      CCompatAnsiUnicode::ECompatAnsiUnicode eCompat, CXError* pclErreur) override;
  bool bAppelDirectFonctionComposanteUnicode(int nComposante, int nFonction, int nSyntaxe, int n,
                                             CXError* pclErreur) override;
  // The host's call: n parameters on top, the result copied into
  // pclResultat; the external-call flags set around it.
  bool bKLEAppelFonctionComposante(int nComposante, int nFonction, int nSyntaxe, int n, IObjetAPCode* piObjet,
                                   CSLevel* pclResultat, bool bAffiche);
  bool __bExecuteTraitementNom(const wchar_t* pszNom, int nGenre, int nNbParam, CSLevel* pclResultat);
  // A function without parameters whose wide text result is wanted.
  bool bAppelleFonctionKLInterne(CTString& strResultat, int nComposante, int nFonction, int nSyntaxe,
                                 CXError* pclErreur);
  // A procedure's face for a component (one reference), or null.
  IAppelMethode* piGetMethode(const wchar_t* pszElement, const wchar_t* pszMethode, CXError* pclErreur) override;
  // The component form of the execute-procedure function: the n parameters
  // on top run the procedure of that name through the machine's function
  // 0 of component 0; its value into pclResultat when given.
  bool bExecuteProcedure(const wchar_t* pszNom, int nNbParam, CSLevel* pclResultat);
  // The external language's run of a treatment by name (the execute
  // function's number: 10 a procedure) with the nNbParam parameters on top
  // (popped), its value into pclRetour. For the call the machine is marked
  // as run from outside (m_nOptionAppelExterne bits 0 and 1; bit 2 with
  // bOption: errors shown). Option bit 0: the host's callback after a
  // successful run; bit 1 is handed to the run.
  bool bKLEExecuteTraitement(const wchar_t* pszNom, unsigned int nTraitement, int nNbParam, CSLevel* pclRetour,
                             unsigned int nOption, signed char bOption);
  // A component call with n parameters then n + extra slots purged.
  bool bAppelleFonctionComposante(int nComposante, int nFonction, int nSyntaxe, int n, int nExtra, CXError* pclErreur);

  // ---- Execution errors (vmErreur.cpp). The levels of the error object
  // as the machine reads them.
  static constexpr int kNIVEAU_REESSAIE = 0x40000001;       // call the function again
  static constexpr int kNIVEAU_ABANDON = 0x40000003;        // the machine changes to mode 12
  static constexpr int kNIVEAU_FIN = 0x40000004;            // end the program after the error
  static constexpr int kNIVEAU_FIN_RELANCE = 0x40000008;    // the same, and restart it
  static constexpr int kNIVEAU_SANS_RESULTAT = 0x40000010;  // drop the function's result, go on
  static bool s_bNiveauWarning(int nNiveau) { return (nNiveau >= 0x10001 && nNiveau <= 0x10006) || nNiveau == 0x20001; }
  // Results of __nTraiteErreurFonctionKL.
  enum ETraiteErreurFonction : int {
    ERREURFONCTION_DECLENCHE = 0,   // raise it: the error is in m_clErreur
    ERREURFONCTION_CONTINUE = 1,
    ERREURFONCTION_ARRET = 2,       // an end of program or a mode change is under way
    ERREURFONCTION_REESSAIE = 3,    // call the function again (its result slot emptied)
    ERREURFONCTION_SANS_RESULTAT = 4,
  };
  // The error of an instruction (as a rule m_clErreur, or an error a
  // handler threw): true when execution goes on with the next instruction,
  // false when the mode and the run flag tell the loop to stop. A
  // non-fatal error is kept, completed, in m_clErreurNonFatale and sets
  // m_bErreurNonFatale (the flag the language reads as "an error
  // occurred"); a fatal one that nobody takes is displayed (when allowed)
  // and ends the program, only the current run for treatments 23 to 26, or
  // goes back to an external caller.
  bool __bErreurExecution(CXError* pclErreur);
  // The error of a built-in or component function: pclErreur is the called
  // library's error object (never m_clErreur); nNbParametre the call's
  // parameter count (its result slot lies just below them). A result of
  // ETraiteErreurFonction; the given error is reset except at level 1.
  int __nTraiteErreurFonctionKL(CXError* pclErreur, int nComposante, const STKLFonction* pstFonction, int nSyntaxe,
                                int nNbParametre, unsigned int nOption);
  // The error of code started outside the instruction loop.
  void __ErreurHorsExecution(CXError* pclErreur);
  // Acknowledges a database error (70000 to 79999) of m_clErreurNonFatale.
  void ValideErreurCouranteQB();

  // ---- Error information and the language's error functions.
  // Adds the call stack, the context's logical name and the date and time.
  void CompleteInfoErreur(CXError* pclErreur);
  // The frames of the calls, innermost first: the current frame, those of
  // the runs it is nested in (the saved local contexts), then the calling
  // machine's own list (a machine met twice is listed once).
  void RemplitPileAppel(CTTableauPtr<CCodeExec>& tabFrame);
  void __RemplitAppelLocaux(void* pSauve, CTTableauPtr<CCodeExec>& tabFrame);
  // The call stack as text, one line a frame ("caption (object), line n"),
  // each after the prefix; past 40 frames the 20 innermost, "...", and the
  // 20 outermost. Empty without a frame.
  static constexpr int kNB_LIGNE_PILE_ENTIERE = 40;
  static constexpr int kNB_LIGNE_PILE_BOUT = 20;
  void __RemplitPileAppel(CTString* pclPile, const wchar_t* pszPrefixe);
  // Adds the position of the current frame (an error that already carries
  // a treatment caption keeps its position) and completes the error.
  void __RemplitInformationErreur(CXError* pclErreur, signed char bLigneCourante);
  // ErreurDeclenche: a number from 1 to 1000 becomes the non-fatal error
  // (true); any other is user error 1128 in pclErreur (false).
  bool bErreurDeclenche(int nErreur, const wchar_t* pszMessage, CXError* pclErreur);
  // ErreurPropage: the message goes in front of the non-fatal error's.
  void ErreurPropage(const wchar_t* pszMessage);
  // ErreurInfo: information nInfo of the non-fatal error into the result (a
  // database error acknowledged first when bValideQB).
  void RemplitErreurInfo(int nInfo, CAny* pclResultat, signed char bValideQB, int nOption, signed char bOption);
  // The end-of-program message, shown by the user-interface component
  // (function 91 of component 1); the machine then ends (mode 14).
  void ErreurFinProgramme(const wchar_t* pszMessage);
  // Printing ends: the printing component's function 39, without
  // parameters (include/ComposanteImpression.h); the stack is left as it
  // was, whatever the call answered.
  void IFinImprime();
  // The project's first window (the element's name, the first window
  // parameter), opened by the user-interface component for this machine;
  // the first word of m_nInfoElement becomes 2. On failure the machine's
  // error goes to pclErreur with message 1319 (the name) in front.
  bool bFirstWindow(const wchar_t* pszNom, const wchar_t* pszParametre, CXError* pclErreur);
  // Opens an analysis through the database component (its function 66
  // with the analysis name and, when given, the password): true when the
  // call succeeds and answers true. An answer false gives the caller's
  // error level 3; an error of the call itself stays with the machine.
  bool bHOuvreAnalyse(const wchar_t* pszAnalyse, const wchar_t* pszMotDePasse, CXError* pclErreur);
  virtual void vSetErreurNonFatale(const CXError& clErreur) override;
  virtual void vPrepareErreurNonFatale(CXError& clErreur) override;
  void __TraiteErreurNonFatale(const CXError* pclErreur, signed char bErreurNonFatale);
  // Shows an error through the main machine's display; its result.
  int __nAfficheErreur(CXError* pclErreur, signed char bOption1, signed char bOption2, signed char bOption3);
  // Standard errors for components (each only when an error is given).
  virtual void vRemplitErreurElementIntrouvable(CXError* pclErreur, const CAny& clElement) override;
  virtual void vRemplitErreurElementInconnu(CXError* pclErreur, const wchar_t* pszNom) override;
  virtual void vRemplitErreurIndiceInvalide(CXError* pclErreur, int nIndice, int nMax) override;
  // The error of a function the running product does not allow: 5005 with
  // its language name and the application's name; a function whose name is
  // unknown gives 5009 for component 31 and 5002 for component 1. The
  // names of component functions come with the component registry: until
  // then they are unknown.
  void __RemplitErreurFonctionInterdite(int nComposante, int nFonction);
  // Error 3005 of a function of component 1 becomes 5002, of 31 5009.
  void __AdapteErreurFonctionKL(int nComposante);
  // The error of a property of a component object (m_clErreurProprieteDINO)
  // by its level: false with the fatal error copied into pclErreur.
  bool __bTraiteErreurProprieteDINO(CXError* pclErreur);
  CXError& clGetErreurProprieteDINO() { return m_clErreurProprieteDINO; }
  bool bErreurPropagee() const { return m_bErreurPropagee != 0; }
  void SetErreurNonFatale(bool b) { m_bErreurNonFatale = b ? 1 : 0; }

  // ---- Error-handling choices.
  // Applies the choice of the running code to m_clErreurNonFatale; true
  // when the failed call is to be made again.
  bool __bTraiteErreur();
  // The searches for the choice that applies.
  void __GetActionErreur(STGetActionErreur* pstAction);
  void __GetActionErreurPile(STGetActionErreur* pstAction);
  void __GetActionErreurContexte(STGetActionErreur* pstAction);
  // Applies a choice found (the loop on its action code); true for retry.
  bool __bAppliqueActionErreur(STGetActionErreur& stAction);
  // Calls the error procedure of a choice with the constant of *pnAction
  // and maps its result back into *pnAction; false when it cannot run.
  bool __bExecuteProcedureErreur(CActionErreur* pclAction, u32* pnAction);
  // Shows the error window; the resulting action word.
  int __nAfficheErreurNonFatale(int nMode, const CXError* pclErreur);
  // ErreurChangeParametre: a new choice (code 513: the procedure named by
  // the value; 274 and 278: the value to return; a value convertible to a
  // string takes the place of the message otherwise) pushed on the current
  // frame's error choices; false (error filled) when it cannot be made.
  // ErreurRestaureParametre pops it.
  bool bErreurChangeParametre(int nAction, const CAny* pclValeur, const wchar_t* pszMessage, CXError* pclErreur);
  void ErreurRestaureParametre();
  // Registers the current frame as the machine's error frame.
  void __EnregistreTraitementErreur();
  // Fills a choice from the operands of the current instruction (its code
  // word; 513: element identifier, treatment number and a component-name
  // cell, 8 bytes wide with bNomLong, else 4; 274 and 278: the value on top,
  // popped). False when a named component cannot be loaded.
  bool __bRemplitActionErreur(CActionErreur* pclAction, signed char bNomLong);
  // Fills a choice from the language's arguments (ErreurChangeParametre,
  // ExceptionChangeParametre): false with the error filled.
  bool __bRemplitActionErreur(CActionErreur* pclAction, int nAction, const CAny* pclValeur, const wchar_t* pszMessage,
                              CXError* pclErreur);
  // The instruction that declares a choice of the running treatment: a new
  // record filled from the code (a failure reported, a level-2 error raised
  // to 3), pushed on the frame's error or exception choices; an error choice
  // with bit 0x100 registers the frame as the error frame when bit 3 of the
  // treatment's options is set (bEnregistre), an exception choice the frame
  // as the exception frame.
  void __DeclareActionErreur(bool bException, signed char bNomLong, bool bEnregistre);
  // The choice record of ErreurChangeParametre and ExceptionChangeParametre
  // (procedure named by the value for 513; value kept for 274 and 278; the
  // value's text, else the message, as text otherwise); null with the error
  // filled (also without a current frame).
  // Writes an exception record (kind 0 handled, 1 not) into the context's
  // log writer, at the current treatment (bCodeCourant) or at the element.
  void __LogEcritException(CXError* pclErreur, int nType, bool bCodeCourant);
  std::unique_ptr<CActionErreur> __pclCreeActionErreur(int nAction, const CAny* pclValeur, const wchar_t* pszMessage,
                                                       CXError* pclErreur);

  // ---- Exceptions (vmException.cpp).
  // Finds and applies the exception choice for a fatal error; true when
  // something took it. bDejaStockee: the error already is the thread's
  // exception. The handling machine is given back when asked.
  bool __bTraiteException(CXError* pclErreur, signed char bDejaStockee, CVM** ppclVMTraitement);
  // The searches: the frames (then the caller machines), the registered
  // global handlers of this machine and its parents, those of the callers.
  void __GetActionException(STGetActionErreur* pstAction, signed char bPile);
  void __GetActionExceptionPile(STGetActionErreur* pstAction);
  void __GetActionExceptionContexte(STGetActionErreur* pstAction);
  void __GetActionExceptionContextePile(STGetActionErreur* pstAction);
  // Registers the machine's exception frame (one reference; the previous
  // one given back).
  void EnregistreTraitementException(CCodeExec* pclFrame);
  CCodeExec* pclGetCodeExecException() const { return m_pclCodeExecException; }
  CCodeExec* pclGetCodeExecExceptionEnAttente() const { return m_pclCodeExecExceptionEnAttente; }
  // Pushes / pops the current frame's exception choice.
  bool bExceptionChangeParametre(int nAction, const CAny* pclValeur, CXError* pclErreur);
  void ExceptionRestaureParametre();
  // Runs the pending exception handlers (this machine, then the machines
  // that handlers hand the exception to); false when a context could not be
  // saved.
  bool bExecuteTraitementException();
  // Runs a pending CASE ERROR block (the frame kept for it, whose top
  // choice is 257) in its own frame; true when there is none. False when
  // the context could not be saved.
  bool bExecuteTraitementErreur();
  bool __bExecuteTraitementErreur(CCodeExec* pclFrame);
  // What the runs of the error and exception treatments share before their
  // run: execution mode, a saved local context, the frame made current (one
  // reference, given back by the end of the run).
  void __PrepareRunTraitement(CCodeExec* pclFrame);
  // Records the frame whose CASE ERROR block runs once the runs of this
  // machine are left (one reference).
  void SetTraitementErreurEnAttente(CCodeExec* pclFrame);
  bool __bExecuteTraitementException(CCodeExec* pclFrame);
  // ExceptionPropage: 1 when a handler took the thread's exception, else the
  // exception is shown, the program ends and 0 is returned.
  int ExceptionPropage(const wchar_t* pszMessage);
  // ExceptionAffiche: 2 when the main machine asks to stop, else 1.
  int nExceptionAffiche();
  virtual void AcquitteException() override;
  // Keeps the dump prepared at the moment of an exception (owned from now
  // on; the previous one deleted); the dump kept, or null.
  void SetDumpException(CDumpBuffer* pclDump);
  CDumpBuffer* pclGetDumpException() const { return m_pclDumpException; }
  // The debugger records of an event (vmDebogage.cpp): the kind, the word
  // 0, the error (the assertion adds its message to the record's error and
  // completes it with the call stack, logical name and date), then, with a
  // machine, the stack of its frames and the position of its current frame.
  static void s_RemplitException(CDebogageErreur* pclDebogage, const CXError* pclErreur, CVM* pclVM = nullptr);
  static void s_RemplitErreur(CDebogageErreur* pclDebogage, const CXError* pclErreur, CVM* pclVM);
  static void s_RemplitWarning(CDebogageErreur* pclDebogage, const CXError* pclErreur, CVM* pclVM);
  static void s_RemplitAssertion(CDebogageErreur* pclDebogage, const wchar_t* pszMessage, CVM* pclVM);
  // A position from a frame (nothing without one) with the line given, or
  // with the frame's current line.
  static void s_RemplitPositionDebogueur(CPositionDebogueur& clPosition, CCodeExec* pclFrame, unsigned short nLigne);
  static void s_RemplitPositionDebogueur(CPositionDebogueur& clPosition, CCodeExec* pclFrame);
  // One position per frame of the machine's list, innermost first.
  static void __s_CompletePileDebogueur(CPileDebogueur* pclPile, CVM* pclVM);
  // The frame at a debug level (-1 the frame lent to a procedure object, 0
  // the current one, n the n-th of the frame list), its debug information
  // loaded; none past the list.
  CCodeExec* __pclGetTraitementDebug(int nNiveau);
  // The machine's part of a debug dump, one section: the references, the
  // calling object, the global variables, then a u32 count and the frames
  // from the oldest (the current frame left out when this machine writes
  // the dump, unless the buffer asks for it). 0, else the error code of
  // the last part that failed; a failure of the global variables ends it.
  int eSauveDumpDebogage(CDumpBuffer& clDump);
  // dbgInfo: numbered questions about the running code (codes below 4096)
  // and, from 0x1000000, about the machine itself. The result starts as an
  // empty string; strings are 8-bit (code page 1252) when the string
  // setting in force is ANSI. False only for code 4097.
  static constexpr int kINFO_DEBUG_TYPE_MAX = 151;
  static constexpr int kINFO_DEBUG_FAUX = 4096;
  static constexpr int kINFO_DEBUG_ECHEC = 4097;
  static constexpr int kINFO_DEBUG_INTERNE = 0x1000000;
  static constexpr int kINFO_DEBUG_SORTIE = 0x1000001;
  static constexpr int kINFO_DEBUG_VERSION = 0x1000003;
  static constexpr int kINFO_DEBUG_LANGUE = 0x1000004;
  static constexpr int kINFO_DEBUG_ERREUR = 0x1000005;
  bool bInfoDebug(int nInfo, CAny* pclResultat, const CAny* pclParametre, CXError* pclErreur);
  bool __bInfoDebugInterne(int nInfo, int nParametre, CAny* pclResultat, const CAny* pclParametre);
  void __InfoDebugChaine(CAny* pclResultat, const wchar_t* pszTexte);

  // ---- Execution log records of treatments and elements (vmLog.cpp).
  // The hooks around every run: the machine's event kind and number are
  // saved before and restored after; with the record's log bit, the start
  // record (kind 3, or 4 in the calling context and 5 in this one when the
  // run comes from a context of another log identifier) and the end
  // record (6, or 8 here and 7 there) are written, numbered by the log
  // writer's event counter.
  static constexpr int kEVENEMENT_LOG_TRAITEMENT = 3;
  static constexpr int kRAISON_LOG_TIMER = 3;
  void __AvantExecutionTraitement(CInfoAnalyseAppel* pclInfo, CContexteExecution* pclContexte);
  void __ApresExecutionTraitement(CInfoAnalyseAppel* pclInfo);
  // The description of an element, once (nothing without an execution
  // log), and the end of a described element.
  void LogElement(CInstanceElement* pclInstance, int nTypeEnregistrement);
  void LogElementTerm(CInstanceElement* pclInstance);
  // Appends a slot's value (u16 type, then its data; strings cut at 1024
  // units with "..."), and the count byte and values of the nNbParametre
  // slots below pclSommet, lowest first.
  void RempliNiveauPileLog(CKLBIN& clBin, const CSLevel* pclNiveau);
  // The log encoding of a string: its type word (16 or 19), a 16-bit count
  // of characters, the characters (4 or 1 bytes each); past 1024, the count
  // 1027, 1024 characters and "...". An absent string: count 0. Returns 0.
  template <typename T>
  static int __s_nConcatDSTR(CKLBIN& clBin, const CXYString<T>* pclTexte);
  void RemplitParametreLog(CKLBIN& clBin, const CSLevel* pclSommet, int nNbParametre);
  u16 __wGetThreadLog() const;
  // The line of the calling frame, 65535 without one.
  int __nGetLigneAppelante();
  int m_nTypeEvenementLog = 0;    // kind of the last log event (3 after a treatment start)
  u32 m_nNumEvenementLog = 0;     // its number
  int m_nRaisonExecutionLog = 0;  // why the coming run starts (kRAISON_LOG_TIMER), cleared by each start
  u8 m_bTraitementExceptionEnCours = 0;     // an exception handler runs
  CElementExecution* m_pclElementExecution = nullptr;  // the machine's element description (not owned), or none
  CCodeExec* pclGetCodeExecErreur() const { return m_pclCodeExecErreur; }
  CVM* pclGetVMTraitementErreur() const { return m_pclVMTraitementErreur; }

  // ---- Modes, nations and termination (vmModes.cpp).
  eMODEEXEC eGetModeExecution() const { return static_cast<eMODEEXEC>(m_eModeExecution.load(std::memory_order_relaxed)); }
  bool bExecution() const { return m_bExecution.load(std::memory_order_relaxed); }
  // A bound on the steps of the runs (none while negative, the default):
  // every jump, handler and run started counts one, and past n the run
  // ends as a fatal stop ends it (mode 14, the run flag cleared). For a
  // tool that runs code it cannot trust to an end; the loops' own forms
  // stay in force.
  void SetBudgetPas(i64 n) { m_nBudgetPas = n; }
  i64 nGetBudgetPas() const { return m_nBudgetPas; }
  // One step of the budget: false, the run stopped, when none is left.
  bool __bPasDuBudget();
  // Sets the mode and the run flag as given (the run loop and the steps that
  // consume a mode). A stop from another thread stores its mode with a
  // release order, so that whoever sees the mode sees what the stop wrote
  // before it (the thread's stop mark).
  void SetModeExecution(eMODEEXEC eMode, bool bExecution, std::memory_order eOrdre = std::memory_order_relaxed) {
    m_eModeExecution.store(eMode, eOrdre);
    m_bExecution.store(bExecution, std::memory_order_relaxed);
  }
  // Raises the mode: only when the current mode is lower, sets it with the
  // run flag (mode below 11).
  void ChangeMode(int nMode) override;
  // Modes that another thread may set at any moment (a stop: 14, with the
  // run flag cleared) are never lowered by the steps of the run below: each
  // changes the mode by an exchange, or leaves it as it is.
  // A return: the current run is left (11) unless a higher mode is already
  // there; the run flag cleared either way.
  void QuitteRun();
  // The start of a run: mode 10 with the run flag. A run inside another
  // one (a call from running code) keeps a mode of 14 and above, which
  // only a stop sets while code runs: set by another thread since the
  // caller's last instruction, it ends the call at once.
  void DebutModeRun() {
    if (m_eModeExecution.load(std::memory_order_relaxed) != MODEEXEC_EXECUTION ||
        !m_bExecution.load(std::memory_order_relaxed)) [[unlikely]] {
      __DebutModeRunAutre();
    }
  }
  // (Its form for a mode other than 10, or the run flag cleared.)
  void __DebutModeRunAutre();
  // The end of a run left by a return: back to 10 with the run flag, unless
  // the mode was raised meanwhile (the flag is set first, so that a stop
  // that comes after the exchange clears it after).
  void RendModeApresQuitte() { __RendModeExecutionDepuis(MODEEXEC_QUITTE); }
  // The end of a step that ran code which may have abandoned (12): back to
  // 10 with the run flag, by the same exchange (a stop from another thread
  // stays).
  void RendModeApresAbandon() { __RendModeExecutionDepuis(MODEEXEC_ABANDON); }
  [[gnu::always_inline]] void __RendModeExecutionDepuis(eMODEEXEC eDepuis) {
    if (m_eModeExecution.load(std::memory_order_relaxed) != eDepuis) return;
    m_bExecution.store(true, std::memory_order_relaxed);
    int n = eDepuis;
    if (!m_eModeExecution.compare_exchange_strong(n, MODEEXEC_EXECUTION)) [[unlikely]] {
      m_bExecution.store(n < MODEEXEC_QUITTE, std::memory_order_relaxed);
    }
  }
  // The end of a step that put the mode eAvant aside: eAvant back with its
  // run flag, unless the machine's thread was stopped meanwhile (the stop's
  // mode, 14 and above, stays; one set during the exchange too).
  void RestaureModeSaufArret(eMODEEXEC eAvant);
  // Sets the mode of the descendants (children of pclThread only when one is
  // given, every descendant of those); the machine keeps its own.
  void ChangeModeTouteFille(eMODEEXEC eMode, CThread* pclThread);
  // Refuses execution, unless this is the project's machine.
  void InterditExecution();
  // Clears the pending call information and pops n slots.
  void AnnuleExecution(int n) override;
  // Pops every slot, then mode 10 with the run flag.
  void RAZ();
  unsigned long dwActionGenerique(unsigned int nAction, unsigned long nValeur) override;
  // The making of native objects of component classes comes with the
  // native classes of components; until then no type makes one: null.
  IObjetComposante* vpiCreeObjetComposanteParID(const wchar_t* pszIdType, CXError* pclErreur) override;
  eLANGUE eGetLangueCourante() const override;
  eLANGUE veGetNationContexte() const override;
  IInfoLangue* vpiGetInfoLangueOuNull(eLANGUE eLangue, unsigned int nOption) override;
  IInfoLangue* vpiGetInfoLangueNationContexteOuNull() override;
  IElementMultiple* piGetElementMultiple() override;
  IElementMultiple* vpiGetElementMultipleNationContexte() override;
  bool ChangeNationGlobale(eLANGUE eLangue, CXError* pclErreur);
  void ChangeNationContexte(eLANGUE eLangue, CAlphabet* pclAlphabet);
  void vSetContexteAlphabet(IContexteAlphabet* piContexte) override;
  IContexteAlphabet* vpiGetContexteAlphabet() override;
  void TermineKL(ETermineKL eMode);
  // One more machine uses this machine's own global variables (a parallel
  // task when it is prepared); each ends its use with TermineVariable.
  void AjouteUtilisateurGestVar() { m_nNbUtilisateurGestVar.fetch_add(1, std::memory_order_relaxed); }
  // One user less; the last one ends the class instances of the variables,
  // then the manager.
  void TermineVariable(CVM* pclVM);
  bool bLibereVariable(CGestVar* pclGestVar);
  void FinInitialisation() override;
  // ---- Deferred procedures and timers (vmTraitementDiffere.cpp).
  // A procedure with an automatic-procedure word (its settings' mode bits,
  // filtered by ms_nFiltreAutomatisme) does not run where it is called: it
  // is queued on a deferred list (bit 2: list 0, the end of the current
  // treatment; bit 3: list 1, the end of the current event), started on a
  // timer (bit 1, the settings' period), on a thread (bit 0) or handed to
  // the main thread (bit 5). Lists 0 to 2 are drained at the drain points
  // (after a procedure call: 0; after a run by identifier: 0 and 1; at the
  // end of an initialisation: 0 to 2). A frame has a list 0 of its own,
  // moved onto the machine's at the end of its run.
  static constexpr u32 kAUTOMATISME_THREAD = 0x1;
  static constexpr u32 kAUTOMATISME_TIMER = 0x2;
  static constexpr u32 kAUTOMATISME_FIN_TRAITEMENT = 0x4;
  static constexpr u32 kAUTOMATISME_FIN_EVENEMENT = 0x8;
  static constexpr u32 kAUTOMATISME_TIMER_IMMEDIAT = 0x10;  // not from a timer: the call runs at once
  static constexpr u32 kAUTOMATISME_THREAD_PRINCIPAL = 0x20;
  static constexpr int kNB_LISTE_DIFFERE = 3;
  static constexpr int kMODE_TIMER_AUTOMATISME = 3;
  // List k (k = 0: the current frame's when there is one).
  CTZList<CZList>* __pclGetListeTraitementDiffere(int nListe);
  // Queues a call of the description whose n parameters lie below the
  // count slot on top of the stack (copied with their own references);
  // bDepile: the call block (n + 2 slots) leaves the stack. False with
  // m_clErreur filled when the parameters cannot be kept.
  bool __AjouteTraitementDiffere(const CManipuleInstance* pclInstance, const CCodeInfo* pclInfo, int nNbParam,
                                 int nListe, signed char bDepile, CVM* pclVMCible);
  // Drains lists 0 to nListeMax in their order; calls queued meanwhile wait
  // for the next drain; a call whose machine is gone (2) is skipped, a call
  // whose class instance is being destroyed does nothing. False at the
  // first failure, the calls not run deleted.
  bool bExecuteTraitementDiffere(int nListeMax);
  // Its drain, once a list holds a call.
  bool __bDraineTraitementDiffere(int nListeMax);
  bool __bExecuteTraitementDiffere(CDelegueTraitementParametre* pclDelegue);
  bool __bExecuteTraitementDiffereEffectif(CDelegueTraitementParametre* pclDelegue);
  // Deletes every pending call of the machine's three lists.
  void __VideTraitementDiffere();
  // Starts a timer for an automatic timer procedure (its call block on
  // top of the stack, then gone): 0 failure, 1 started, 2 run the call now.
  int __nLanceExecutionTimer(const CManipuleInstance* pclInstance, const CCodeInfo* pclInfo, unsigned int nExtra,
                             int nNbParam, unsigned int nPeriode, CVM* pclVMCible);
  // The language's timer functions: the procedure of that name on a timer
  // of the period (hundredths of a second) under the number (any free one
  // with kNUMERO_TIMER_LIBRE); the number, 0 on failure.
  int nSetTimer(const wchar_t* pszNom, int nPeriode, int nNumero, CXError* pclErreur, int nMode);
  // The user-interface component's call when a timer fires (n parameter
  // slots may lie on the stack): *pbExecute says whether the treatment ran.
  bool bExecuteTimer(void* pclInfoTimer, CXError* pclErreur, int nNbParam, signed char* pbExecute) override;
  // Ends the automatic behaviour of the procedure of that name: its queued
  // calls deleted, its timers stopped (its timer number -1), its threads
  // ended; false when it cannot be found. Without a name: the current
  // frame's automatic flag only.
  bool bFinAutomatismeProcedure(const wchar_t* pszNom, CXError* pclErreur);
  bool bFinAutomatismeProcedure(CXError* pclErreur);
  // Links the description to its loaded treatment (the own context's code
  // block) when it is not yet; nothing when the code cannot be loaded.
  void __ChargeTraitement(CCodeInfo* pclInfo);
  // Empties the object cache. (Most machines end with it empty, a task's
  // always: then no call.)
  void Termine() {
    if (!m_tabCacheObjet.empty()) __CacheVideObjet();
  }
  // The machines of the external threads: each gets mode 14 (run flag
  // clear), so do its descendants; each is released and its slot cleared.
  void __ArreteVMExterne();
  // Stops every thread that the machine started (ArreteToutThread over
  // m_tabThread).
  void ArreteToutThread();
  // Stops every thread of a set but the calling one and waits at most 10 s
  // for each (vmThread.cpp).
  static void ArreteToutThread(CEnsembleThread* pclEnsemble);
  // Ends the machine's thread (its count reached m_nNbReferenceArretAuto).
  void TermineThread();

  // ---- What the values ask of their machine.
  // The machine's conversion of a typed value into typed memory of another
  // type, with overflow detection: 0 exact, 1 to 5 success with a notice (2
  // truncation), 100 and above failure with the error filled and the
  // destination unchanged. Pointer-held results (13, 16, 19, 28, 148, 149)
  // hold one reference for the caller. The conversion matrix does the
  // work; the machine's compatibility options are added to nOptions.
  static int s_nConvertirDepassement(const void* pSource, const CTypeCommun& clSource, void* pDestination,
                                     const CTypeCommun& clDestination, unsigned int nOptions,
                                     const STOCAW* pstOptions, CVM* pclVM, CXError* pclErreur);
  // Step 1 of s_nConvertirDepassement: the value a native object (its
  // default property), an enumeration or a combination (its associated
  // value), a control (its value), a multiple value (its first slot) or a
  // multi-type value (its value of the target type) stands for, converted
  // in turn; 105 when there is none.
  static int s_nConvertirValeurAssociee(const void* pSource, const CTypeCommun& clSource, void* pDestination,
                                        const CTypeCommun& clDestination, unsigned int nOptions,
                                        const STOCAW* pstOptions, CVM* pclVM, CXError* pclErreur);
  // A slot converted into another slot. Type word form: a copy for the
  // same type, else the conversion (options bit 0 added, owner flag by the
  // type, null flag carried); true below code 100. Descriptor form (return
  // values, typed pops): instances by class, procedures, fonts, arrays,
  // containers and native objects by their descriptions, enumerations and
  // combinations into the target's, simple types by the type word form;
  // anything else refused with the invalid conversion (place 117).
  static bool s_bConvertirNiveauPile(CSLevel* pclSource, CSLevel* pclCible, u16 wType, unsigned int nOptions,
                                     const STOCAW* pstOptions, CVM* pclVM, CXError* pclErreur);
  static bool s_bConvertirNiveauPile(CSLevel* pclSource, CSLevel* pclCible, const CTypeCommun& clCible,
                                     unsigned int nOptions, const STOCAW* pstOptions, CVM* pclVM, CXError* pclErreur);
  // ---- Warnings and assertions (vmWarning.cpp). Whether a kind of
  // warning is wanted now: the execution log or, without it, the audit of
  // the context's log writer is running and its option word selects the
  // kind (none running: false). Virtual, as operations of the machine
  // interface.
  virtual bool AppelMacro_bWarningAnomalie() override;
  virtual bool AppelMacro_bWarningPerformance() override;
  virtual bool AppelMacro_bWarningUAC() override;
  virtual bool AppelMacro_bWarningInterne() override;
  // The same for one code at the current frame (the main machine decides).
  virtual bool AppelMacro_bWarningAnomalieUniqueCode(unsigned int nCode) override;
  virtual bool AppelMacro_bWarningPerformanceUniqueCode(unsigned int nCode) override;
  // Posts a warning at the current treatment / at a location (a level
  // 0x10005 warning only when the main machine allows its code).
  virtual void SignaleWarningExecutionCodeCourant(CXError* pclErreur) override;
  virtual void SignaleWarningExecutionLocalisation(CXError* pclErreur, ILocalisation* piLocalisation) override;
  // Records a failed assertion (no message: an empty text).
  virtual void TraiteAssert(const wchar_t* pszMessage);
  // The context's log writer, or null.
  CContexteGlobalClient* pclGetEcrivainJournal() const;
  static constexpr int kNIVEAU_WARNING_ANOMALIE = 0x10001;
  static constexpr int kNIVEAU_WARNING_UTILISATEUR = 0x10005;

  // ---- Code locations and resources (vmRessource.cpp). The caller owns
  // the location it receives.
  ILocalisation* piGetLocalisationCodeCourant() override;
  ILocalisation* piGetLocalisationCourante();
  ILocalisation* piGetLocalisationProjet();
  virtual ILocalisation* vpiGetLocalisationElement(const wchar_t* pszNom, u64 nIdElement) override;
  bool vbRecoitRessource(const wchar_t* pszTexte, u32 nLocale) override {
    return vbEmpileRessource(pszTexte, static_cast<int>(nLocale));
  }
  // Pushes resource n of the current treatment; false with m_clErreur.
  bool __bEmpileRessourceLocale(int nRessource);
  // The local lookup: the current treatment, then the frames of the saved
  // local contexts; false only without a current frame.
  bool bGetRessourceLocaleMT(CGetRessource& clRecepteur, int nRessource, CXError* pclErreur);
  bool __bGetRessourceLocaleMT(CGetRessource& clRecepteur, void* pSauve, int nRessource, CXError* pclErreur);
  // MessTraduit: numbers 1 to 500 are the project's; a name starting with
  // "." asks the project for the number, another name the element's
  // resources, an empty one the local lookup.
  bool bMessTraduit(CGetRessource& clRecepteur, int nRessource, CXError* pclErreur);
  bool bMessTraduit(CGetRessource& clRecepteur, const wchar_t* pszNom, int nRessource, CXError* pclErreur);
  // The string mode of the code being run: the first word of the current
  // text compatibility descriptor (vGetCompatAnsiUnicode); 1 and 2 are the
  // ANSI modes.
  virtual int vnGetModeChaine();
  static bool s_bModeAnsi(const CVM* pclVM) {
    if (pclVM == nullptr) return false;
    const int n = const_cast<CVM*>(pclVM)->vnGetModeChaine();
    return n == 1 || n == 2;
  }
  // Records a user error with a text (a variable's full name; empty when
  // none), when an error object is given.
  static void s_RemplitErreurObjetDynamique(CXError* pclErreur, int nErreur, const wchar_t* pszTexte);
  // Pushes the default property of a native object into the slot (no native
  // objects yet: false with an internal error).
  virtual bool bEmpileProprieteDefautDINO(CObjetDINO* pclObjet, CSLevel* pclNiveau, const CTypeCommun* pclType,
                                          CXError* pclErreur);
  // The full name of an interface object: the names along its parents,
  // outermost first, joined with dots (empty without an object).
  static void s_CreeNomParent(CTString* pclNom, IObjetAPCode* piObjet, int nMode);
  // A new instance of a class for the machine (one reference, members
  // initialised, in the global list); null with the machine's error filled.
  virtual CInstanceClasse* pclAlloueInstanceClasse(CKLClass* pclClasse);
  // A new instance made by its class (CKLClass::pclInitInstance) and
  // constructed with that syntax (all ones: the overload chosen from the
  // block on the stack); a failing constructor frees it again: null.
  CInstanceClasse* pclAlloueInstanceClasse(CKLClass* pclClasse, unsigned int nSyntaxe);
  // The language's + and - on two slots into a result slot; false with the
  // error recorded (vmOperateur.cpp, with the other operators below).
  virtual bool __bAddition(CSLevel* pclG, CSLevel* pclD, CSLevel* pclResultat, CXError* pclErreur);
  virtual bool __bSoustraction(CSLevel* pclG, CSLevel* pclD, CSLevel* pclResultat, CXError* pclErreur);

  // ---- Operators on stack slots (vmOperateur.cpp). Each hands the slots'
  // values and type words (null flag masked) to the calculation interface
  // (Calcul.h) with the machine's options word, writes the result, and when
  // the calculation refuses the operands turns them into plain values (an
  // object gives its value, a multi-type slot its first) and tries again;
  // when nothing changes it fills the operation error naming the operator.
  // True on success (notices included), false with the error filled. The
  // null-flag outputs are 1 when either operand carries the null flag.
  // The options word of the calculations: the second word of the machine's
  // compatibility descriptor, else of the caller's, else of the context
  // element's.
  u32 __nGetOptionsCalcul() const;
  bool __bMultiplication(CSLevel* pclG, CSLevel* pclD, CSLevel* pclResultat, CXError* pclErreur);
  bool __bDivision(CSLevel* pclG, CSLevel* pclD, CSLevel* pclResultat, CXError* pclErreur);
  bool __bModulo(CSLevel* pclG, CSLevel* pclD, CSLevel* pclResultat, CXError* pclErreur);
  bool __bNegation(CSLevel* pclOperande, CSLevel* pclResultat, CXError* pclErreur);
  bool __bNONLogique(CSLevel* pclOperande, signed char* pbResultat, CXError* pclErreur);
  bool __bOULogique(CSLevel* pclG, CSLevel* pclD, signed char* pbResultat, CXError* pclErreur);
  bool __bETLogique(CSLevel* pclG, CSLevel* pclD, signed char* pbResultat, CXError* pclErreur);
  bool __bEgalite(CSLevel* pclG, CSLevel* pclD, signed char* pbResultat, const wchar_t* pszOperateur,
                  signed char* pbNull, CXError* pclErreur);
  bool __bInferieur(CSLevel* pclG, CSLevel* pclD, signed char* pbResultat, const wchar_t* pszOperateur,
                    signed char* pbNull, CXError* pclErreur);
  bool __bSuperieur(CSLevel* pclG, CSLevel* pclD, signed char* pbResultat, const wchar_t* pszOperateur,
                    signed char* pbNull, CXError* pclErreur);
  bool bCompare(CSLevel* pclG, CSLevel* pclD, int* pnOrdre, signed char* pbNull, u32 nOptionsEnPlus,
                CXError* pclErreur);
  // String matching: the left starts with, contains or ends with the right,
  // exactly, flexibly or very flexibly; flexible and nearly-equal equality.
  bool __bCommencePar(CSLevel* pclG, CSLevel* pclD, signed char* pbResultat, const wchar_t* pszOperateur,
                      CXError* pclErreur);
  bool __bCommenceParSouple(CSLevel* pclG, CSLevel* pclD, signed char* pbResultat, const wchar_t* pszOperateur,
                            CXError* pclErreur);
  bool __bCommenceParTresSouple(CSLevel* pclG, CSLevel* pclD, signed char* pbResultat, const wchar_t* pszOperateur,
                                CXError* pclErreur);
  bool __bContient(CSLevel* pclG, CSLevel* pclD, signed char* pbResultat, const wchar_t* pszOperateur,
                   CXError* pclErreur);
  bool __bContientSouple(CSLevel* pclG, CSLevel* pclD, signed char* pbResultat, const wchar_t* pszOperateur,
                         CXError* pclErreur);
  bool __bContientTresSouple(CSLevel* pclG, CSLevel* pclD, signed char* pbResultat, const wchar_t* pszOperateur,
                             CXError* pclErreur);
  bool __bTerminePar(CSLevel* pclG, CSLevel* pclD, signed char* pbResultat, const wchar_t* pszOperateur,
                     CXError* pclErreur);
  bool __bTermineParSouple(CSLevel* pclG, CSLevel* pclD, signed char* pbResultat, const wchar_t* pszOperateur,
                           CXError* pclErreur);
  bool __bTermineParTresSouple(CSLevel* pclG, CSLevel* pclD, signed char* pbResultat, const wchar_t* pszOperateur,
                               CXError* pclErreur);
  bool __bSoupleEgal(CSLevel* pclG, CSLevel* pclD, signed char* pbResultat, const wchar_t* pszOperateur,
                     CXError* pclErreur);
  bool __bPresqueEgal(CSLevel* pclG, CSLevel* pclD, signed char* pbResultat, const wchar_t* pszOperateur,
                      CXError* pclErreur);
  // The error of an operator refused for its operands, by status: notices
  // (1 to 99, 5 a warning) answer true; failures fill the error (1085 a
  // division by zero, 1063, 1103, 1104, 1105 conversions, 1036 naming the
  // operator and both types, 1163 for one operand) and answer false.
  bool __bRemplitErreurOperation(const wchar_t* pszOperateur, int nStatut, const CTypeCommun& clTypeG,
                                 const CTypeCommun* pclTypeD, CXError* pclErreur);
  // ---- Error builders (vmErreurConstruction.cpp): the fixed shapes in which
  // the machine fills its errors, so that one failure always gives the same
  // user error and arguments. Each does nothing with a null error object
  // (the translators still answer their codes); none raises the error.
  // A result of the conversion matrix: 0 to 99 succeed (1 to 5 post warning
  // 1026, 1172, 1173, 1174 or 1181 of the running code when the machine
  // wants anomaly warnings; the error object is untouched); 100 1063, 110
  // 1104, 111 1103, 115 1105, 114 the error of the image memo the value
  // holds (s_RecupereErreurQBMemo); any other failure the invalid
  // conversion of the two types (place 69), answered as 104. Answers the
  // code.
  static int s_nTraiteErreurConversion(int nResultat, const void* pValeur, const CTypeCommun& clSource,
                                       const CTypeCommun& clCible, CVM* pclVM, CXError* pclErreur);
  // Copies into the error the current error of the engine context that the
  // image memo records as its data source; nothing without one.
  static void s_RecupereErreurQBMemo(CKLMemoImage* pclMemo, CXError* pclErreur);
  // A result of an operator or a conversion: true for success (1 sets
  // 1026, 2 1172 as notices), false for failure: 100 1063; 101 1085 with
  // the operand types; 104 without operation but with both types the
  // invalid conversion (place 154); 110 1104, 111 1103, 115 1105; any other
  // failure OperationInterdite (one or two operands) or, without operation
  // name or first type, 1035; the debug messages give the result and types.
  bool bRemplitErreur(CXError* pclErreur, const wchar_t* pszOperation, int nResultat, const CTypeCommun* pclType1,
                      void* pValeur1, const CTypeCommun* pclType2, void* pValeur2);
  // 1163 (operation, type name); with two operands 1036 (operation, both).
  void OperationInterdite(CXError* pclErreur, const wchar_t* pszOperation, const CTypeCommun& clType,
                          const void* pValeur);
  void OperationInterdite(CXError* pclErreur, const wchar_t* pszOperation, const CTypeCommun& clType1,
                          const void* pValeur1, const CTypeCommun& clType2, const void* pValeur2);
  // 1102 (property name, type name).
  void ProprieteInterdite(CXError* pclErreur, int nPropriete, const CTypeCommun& clType);
  void ProprieteInterdite(CXError* pclErreur, int nPropriete, u16 wType);
  // 1095 (property name, the three values).
  void ValeurPropriete(CXError* pclErreur, int nPropriete, int nValeur1, int nValeur2, int nValeur3);
  // The same two errors where no machine is at hand.
  static void s_ProprieteInterdite(CXError* pclErreur, int nPropriete, const CTypeCommun& clType);
  static void s_ValeurPropriete(CXError* pclErreur, int nPropriete, int nValeur1, int nValeur2, int nValeur3);
  // The name of a standard property of the machine (its number when the
  // resources have none).
  static void s_RemplitNomPropriete(CTString* pclNom, int nPropriete);
  // 1094 (name, type name) for a named variable with a type; else 1151.
  void DimensionInterditeVariable(CXError* pclErreur, const wchar_t* pszNom, const CTypeCommun* pclType);


  virtual const wchar_t* vpszGetDateFixe();
  virtual const wchar_t* vpszGetHeureFixe();
  // The current date-time, or the context's fixed one in its test mode.
  virtual void vInitDateHeure(CDateTimeBase& clDateHeure);
  // The local clock's date-time.
  static void s_InitDateHeureHorloge(CDateTimeBase& clDateHeure);

  // ---- What property objects and interface objects ask of their machine
  // (vmProprietes.cpp).
  // ---- The string compatibility setting (ANSI or Unicode strings and an
  // option word). The setting in force is, in this order: the machine's
  // forced setting (mode not 0); the setting of the current frame's
  // treatment, when the machine's thread is the calling thread; the
  // machine's default setting (mode not 0); the execution context's.
  // Modes 1 and 2 are ANSI, any other Unicode.
  // The mode in force.
  virtual int veGetCompatAnsiUnicode() override;
  // The setting in force and its mode, as the two entries here give them,
  // without their virtual call and the setting's copy (the string
  // relations ask it at every comparison).
  const CCompatAnsiUnicode& __clCompatEnVigueur() const;
  int __nModeCompatEnVigueur() const;
  // Stores the default setting (third place).
  virtual void vSetCompatAnsiUnicode(const CCompatAnsiUnicode& clCompat) override;
  // Copies the setting in force.
  virtual void vGetCompatAnsiUnicode(CCompatAnsiUnicode& clCompat) override;
  // The option word in force.
  virtual int vnGetOptionCompatible() override;
  // Whether the mode in force is 1 or 2.
  virtual bool vbCompatibleAnsi16() override;
  virtual bool vbCompatibleAlgo16() override;
  // Sets the forced setting (first place; Invalide: none).
  void SetCompatAnsiUnicodeForce(const CCompatAnsiUnicode& clCompat) { m_clCompatAnsiUnicodeForce = clCompat; }
  // True (error filled) when the running code may not change the interface
  // dynamically; false here.
  virtual bool vbInterditModificationDynamiqueIHM(CXError* pclErreur) override;
  // Calls a class property's getter (the result then on top of the stack) /
  // its setter (with the value on top of the stack as its argument), as a
  // call of the treatment's description in the context of the instance's
  // class; false with the machine's error filled: 2423 (getter) or 2424
  // (setter) with the property's name when the accessor has no code, 1185
  // when its code is not available.
  // The class's context (of the handle's class, else the one given) is
  // taken for the call when it is not the machine's own.
  virtual bool bAppelGetter(const wchar_t* pszNom, CManipuleInstance* pclInstance, CContexteExecution* pclContexte,
                            const CCodeInfo* pclInfo, unsigned int nOption);
  virtual bool bAppelSetter(const wchar_t* pszNom, CManipuleInstance* pclInstance, CContexteExecution* pclContexte,
                            const CCodeInfo* pclInfo, unsigned int nOption);
  // The request forms: the accessor's description found once (the class by
  // its name in the machine's context, then its context's treatment 0x1F0000
  // (setter) or 0x1E0000 (getter) of the request's element) and kept in the
  // request; false when either is missing.
  bool __bAppelSetter(STAppelProcedure* pstAppel, unsigned int nOption);
  bool __bAppelGetter(STAppelProcedure* pstAppel, unsigned int nOption);
  bool __bDescriptionAccesseur(STAppelProcedure* pstAppel, u32 nTraitement);
  // Assigns the slot to the default property of a native object (no native
  // objects yet: false with an internal error).
  virtual bool bAffecteProprieteDefautDINO(CObjetDINO* pclObjet, CSLevel* pclNiveau, CXError* pclErreur);
  // The property calls to interface objects: the machine's own link, last
  // of its language extensions; a status of CProprieteChamp.h. Report
  // objects read and write through the report object, window objects
  // through the main machine's object interface of the component (a direct
  // read through the control); other families answer kSTATUT_FAMILLE. The
  // static forms serve callers without a machine.
  virtual int veAppelleGetterProprieteChamp(CProprieteChamp& clAppel);
  virtual int veAppelleSetterProprieteChamp(CProprieteChamp& clAppel);
  virtual int veAppelleGetterProprieteChampDirect(CProprieteChampDirect& clAppel);
  static int s_eAppelleGetterProprieteChamp(CProprieteChamp& clAppel);
  static int s_eAppelleSetterProprieteChamp(CProprieteChamp& clAppel);
  static int s_eAppelleGetterProprieteChampDirect(CProprieteChampDirect& clAppel);
  // The value object (one reference) of an interface object: a window or a
  // report object by its family; null for another family (graphs have
  // their own values). The caller keeps its reference on the object.
  CGeneriqueObjet* pclCreeObjetGeneriqueFromObjetAPCode(IObjetAPCode* piObjet, CXError* pclErreur);
  // The same for windows and reports only, without looking whether a user
  // interface is available and without error: null for other kinds.
  static CGeneriqueObjet* s_pclCreeObjetIHMFromObjetAPCode(IObjetAPCode* piObjet);
  // A new chart element over the chart of a chart code object; null when
  // the code object has no chart.
  static CGeneriqueObjet* s_piCreateVariableFromObjetAPCodeGRF(IObjetAPCode* piObjet);
  // The value object (one reference) behind a base object: a component
  // object's language object (made when it has none yet), the value object
  // the object gives itself, a window control's access or a report
  // object's; null for other kinds.
  static CGeneriqueObjet* s_pclGetCGeneriqueObjetPourIObjetBase(IObjetBase* piObjet);

  // ---- Names resolved at run time (vmChercheElement.cpp). Every lookup
  // gives its object in a holder with one reference (what the holder held
  // before is dropped first); finding nothing is true with an empty holder;
  // false means m_clErreur is filled.
  // The lookup flags (nFiltre).
  static constexpr int kFILTRE_VARIABLE = 0x01;        // variables
  static constexpr int kFILTRE_CHAMP = 0x02;           // controls of the current window
  static constexpr int kFILTRE_QB = 0x04;              // data files, items, queries, parameters, connections
  static constexpr int kFILTRE_ONGLET = 0x08;          // "_Onglet" and a number
  static constexpr int kFILTRE_MEMBRE = 0x10;          // members of the current object, statics of its class
  static constexpr int kFILTRE_PARENT = 0x20;          // globals: always climb to the parent machine
  static constexpr int kFILTRE_SANS_PARAMETRE = 0x40;  // never a query.parameter object
  static constexpr int kFILTRE_MOT_SPECIAL = 0x80;     // the special keywords first (bGetElement)
  // The variable of that name as seen from the running code (the lookup
  // frame when one is set, else the current frame; the saved local
  // context's frame for code compiled at run time; then the globals up the
  // machines). Dotted names: an interface object's global, a variable's
  // sub-element, a collection's variable, a class's static member.
  bool __bGetVariable(const wchar_t* pszNom, CGeneriqueObjet*& pclResultat, int nFiltre);
  // The global of that name in this machine or an ancestor (one
  // reference); null when none.
  CGeneriqueObjet* __piGetVarGloContexte(const CNomStandard& clNom, int nFiltre);
  // The variable of a collection of procedures (one reference); null with
  // 1159 (no such collection) or 1016 (no such variable).
  CGeneriqueObjet* __piGetVariableCollection(const CNomStandard& clCollection, const CNomStandard& clNom);
  // The variables of the collection of that name (null when none); false
  // with the error filled.
  bool __bGetGestVar(const CNomStandard& clNom, CGestVar*& pclGestVar);
  // The globals of the running code: a collection's when its declaration
  // code runs, else the machine's own.
  CGestVar* pclGetGestVarGlobal();
  // A global of a window's machine, by name (else by position, while the
  // window machine's globals are ready). Takes over pclFenetre's reference.
  // Null with 1060 (no machine) or 1004 (no such variable).
  CGeneriqueObjet* __piGetVarFen(CGeneriqueObjet* pclFenetre, int nIndice, const CNomStandard* pclNom);
  // The base type of the value on top (a multi-type value's first, an
  // object's full type), the null bit cleared; 0 on an empty stack.
  int nTypeVariable();
  // Performs on a found object the instruction that follows the lookup
  // (push, store, increment, decrement, instance push, dynamic instance
  // check), moving past it; any other: the object pushed as a reference.
  bool __bActionVariable(CGeneriqueObjet* pclVariable, signed char bOption);

  // Elements: one name under a filter; a path whose shortest leading part
  // names an element (then sub-elements and properties); the general
  // lookup of the host and window-driving interfaces (pclCode: the frame
  // to search instead of the current one, for the call).
  bool __bChercheElementFiltre(const wchar_t* pszNom, CGeneriqueObjet*& pclResultat, int nFiltre);
  bool __bChercheElementEtendu(const wchar_t* pszNom, CGeneriqueObjet*& pclResultat, int nFiltre);
  bool bGetElement(CCodeExec* pclCode, const wchar_t* pszNom, CGeneriqueObjet*& pclResultat, int nFiltre);
  // The element a binding description names: its object name, then that
  // name followed by "." and the next element of its source path, and so
  // on; the shortest leading part that names an element wins, the elements
  // it took leave the source path. One reference; null when none does.
  CGeneriqueObjet* pclChercheElementFiltre(CDescriptionProprieteLiaison* pclDescription, int nFiltre);
  // The compatibility tab names ("_Onglet" and a number): a pane of the
  // running object's window's tab control; null for any other name.
  CGeneriqueObjet* __piGetSpecial(const wchar_t* pszNom);
  // Database objects as elements: any kind (-1, none without a context) or
  // a kind the engine's kind maps to (geTabMemeTypeQB); an item of a file
  // or a parameter of a prepared query.
  bool __bGetQBElem(const wchar_t* pszNom, int eType, CGeneriqueObjet*& pclResultat);
  bool __bGetQBItem(const wchar_t* pszFichier, const wchar_t* pszRubrique, signed char bObligatoire,
                    CGeneriqueObjet*& pclResultat);
  // The item of that name of a data-source variable: the machine's
  // database context made by its thread when it has none (false when that
  // fails), then asked for the item; true when an item came back (the
  // machine's error filled otherwise).
  bool __bCreeRubriqueSDD(CGeneriqueObjet* pclSource, const wchar_t* pszRubrique,
                          CXPtr_vRelease<CGeneriqueObjet>& pclResultat);
  // The machine of the element of that name (looked up from the machine's
  // own object); null when none.
  CVM* pclGetContexteElement(const wchar_t* pszNom);
  // The type of an element of the project (0 when unknown); 5 a query.
  static constexpr unsigned long kTYPE_ELEMENT_REQUETE = 5;
  // The open window of that name in the project of a context; the open
  // report of that name (the one opened last); either as a value object.
  static IObjetAPCode* __s_piChercheFenetre(const wchar_t* pszNom, CContexteExecution* pclContexte);
  static IObjetAPCode* __s_piChercheEtat(const wchar_t* pszNom);
  static IObjetAPCode* __s_piChercheParent(const wchar_t* pszNom, CContexteExecution* pclContexte);
  CGeneriqueObjet* __piGetElementContexte(const wchar_t* pszNom, CContexteExecution* pclContexte);
  // The control of a parent (with bParentSeulement, one that runs code of
  // its own), else an open window, else an open report; one reference.
  static IObjetAPCode* _s_piChercheElement(IObjetAPCode* piParent, const wchar_t* pszNom,
                                           signed char bParentSeulement);
  // The value object of the nearest window-like ancestor (kinds 1, 31, 32,
  // 95) of the machine's own object, else of that object; null without.
  CGeneriqueObjet* __piGetParent();
  // Whether an object runs code of its own (sub-kind 0 and kind 1, 31, 32,
  // 40, 43 or 95).
  static bool __s_bParentExecution(IObjetAPCode* piObjet);
  static const wchar_t* __s_pszGetNomElementAvecNomOrigineClone(IObjetAPCode* piObjet);
  static const wchar_t* __s_pszNomSourceIFrame(IObjetAPCode* piObjet);
  // The machine that runs a collection of procedures (read only).
  CVM* __pclGetVMCollection(const wchar_t* pszCollection, CThread* pclThread, signed char bGlobal);
  // The number of attached reports (ms_pclTableauEtat).
  static int s_nGetNbEtat();

  // ---- Indirection and direct references (vmIndirection.cpp).
  // The indirection kinds.
  static constexpr int kINDIRECTION_DROITS = -1;
  // The indirection of an instruction: the operands on the stack (a path
  // on an object, a component object and its key, or a name and a kind);
  // the object with one reference, null with m_clErreur filled.
  CGeneriqueObjet* __pclGetIndirection();
  // The lookup of a name by indirection kind.
  bool __bChercheElementIndirection(const wchar_t* pszNom, CGeneriqueObjet*& pclResultat, int nType,
                                    signed char bSignaleWarning);
  // The object of direct reference nIndice of the current frame (borrowed:
  // the frame's cache keeps it); null with m_clErreur filled. The
  // five-word form and the version-10 three-word form.
  CGeneriqueObjet* __piGetElementDirect(int nIndice);
  CGeneriqueObjet* __piGetElementDirect32_C10(int nIndice);
  CGeneriqueObjet* __piResoutElementDirect(int nIndice, int nForme, int nProfondeur);
  // The element of an access record of the embedding interface (left in
  // the record's result), and its value read or written (the value to
  // write on top of the stack, popped in every case); a result code of
  // CAccesElement. piObjet: the object whose code runs, for the call.
  int __nGetElement(CAccesElement& clAcces, IObjetAPCode* piObjet, CXError* pclErreur);
  int nLitPropElem(CAccesElement& clAcces, CAny* pclValeur, CMultiValeurExterne& clMultiValeur, IObjetAPCode* piObjet,
                   CXError* pclErreur);
  int nEcritPropElem(CAccesElement& clAcces, IObjetAPCode* piObjet, CXError* pclErreur);
  // A control (mode 1), one that runs code of its own (2), or the parent
  // window of the machine's object (3), pushed; false with 1017.
  bool __bChercheEtEmpileChamp(const wchar_t* pszNom, int nMode);

  // ---- Special keywords (vmMotSpecial.cpp): MySelf (0) to
  // MyInternalWindow (12); the object with one reference, null with the
  // error filled.
  static constexpr int kNB_MOT_SPECIAL = 13;
  struct STMotSpecial {
    int nCode;
    const wchar_t* pszMot;
  };
  static const STMotSpecial gstTabMotSpecial[2 * kNB_MOT_SPECIAL];
  CGeneriqueObjet* __piGetSpecial(int nMot);
  CGeneriqueObjet* __piGetMoiMeme();
  CGeneriqueObjet* __pclGetMaFenetre(CXError* pclErreur);
  CGeneriqueObjet* __piGetMonEtat();
  CGeneriqueObjet* __piGetMaSource();
  CGeneriqueObjet* __piGetMonParent();
  CGeneriqueObjet* __piGetMaPage(CXError* pclErreur);
  CGeneriqueObjet* __piGetMonChampPopup(CXError* pclErreur);
  CGeneriqueObjet* __piGetMonFichier();
  CGeneriqueObjet* __pclGetMaFenetreFille();
  CGeneriqueObjet* __pclGetMaFenetreCoulissante(int eCote);
  CGeneriqueObjet* __piGetMonElement();
  CGeneriqueObjet* __pclGetMaFenetreInterne(CXError* pclErreur);
  // The window the running code belongs to: this machine's, else its
  // parent's when an object runs, else (once) the calling machine's; its
  // code object with one reference, or null. bInterne: a running object
  // of kind 31 is itself the answer.
  IObjetAPCode* __piChercheFenetreCode(bool bInterne);
  // Whether this machine's thread has a user interface.
  bool __bAvecIHM() const;

  // ---- Members, properties, controls and the object cache (vmMembre.cpp).
  bool __bFindMembre(CManipuleInstance* pclInstance, const CNomStandard& clNom);
  // pstEnPlace: as CManipuleInstance::pclGetProprieteOuMembre's.
  bool __bPushMembreGeneriqueInstance(CManipuleInstance* pclInstance, const CNomStandard& clNom,
                                      CManipuleInstance::STMembreEnPlace* pstEnPlace = nullptr);
  bool __bFindMembreStatique_C17(const wchar_t* pszClasse, const CNomStandard& clNom);
  // The member (a property first) of an instance; null with the error.
  CGeneriqueObjet* __pclGetMembreInstance(CManipuleInstance* pclInstance, const CNomStandard& clNom);
  // The static member of a class by name (one reference), null when none.
  CGeneriqueObjet* __pclGetMembreStatique(CKLCommunClass* pclClasse, const CNomStandard& clNom);
  // Special properties of a parameter of the running procedure: a new
  // boolean value, or null when the object is no parameter.
  CGeneriqueObjet* piGetProprieteSpecialeDefaut(CGeneriqueObjet* pclObjet);
  CGeneriqueObjet* piGetProprieteSpecialeParAdresse(CGeneriqueObjet* pclObjet);
  // The object cache of controls found by name.
  IObjetAPCode* __piCacheChercheObjet(const wchar_t* pszNom, IObjetAPCode* piParent);
  void __CacheAjouteObjet(IObjetAPCode* piObjet, const wchar_t* pszNom, IObjetAPCode* piParent);
  int __nGetNbCacheObjet() const;
  // Makes the treatment cache of every machine of the process stale: each
  // machine drops it at its next search, on its own thread.
  static void s_VideCacheTraitement();
  // The operations of the name instructions: the window object on top
  // replaced by its global nom, the object on top by its sub-element nom
  // (both pushed as references); failures reported as execution errors.
  void __FindVarFenInt(const CNomStandard& clNom);
  void __FindSubElemByName(const CNomStandard& clNom);
  // The class of the running code (by its instance, or by the name of the
  // code's parent element); null with the internal error 164, 165 or 166.
  CKLClass* __pclGetClasseCourante(signed char bParNom);
  // Whether a control of that name exists (component 1 function 129, or
  // for an object of a report component 21 function 15); the blank
  // setting of controls (component 1 function 152).
  bool bChampExiste(const wchar_t* pszNom, signed char* pbExiste, CXError* pclErreur);
  bool __bChampExiste(const wchar_t* pszNom, signed char* pbExiste, int nComposante, int nFonction,
                      CXError* pclErreur);
  bool bChampSansEspace(int bSansEspace, signed char& bAncien, CXError* pclErreur);
  // The slot on top becomes a generic property object over its value
  // (bEvalue: the object's value first pushed into the slot, the object
  // kept as the property's owner unless the value is itself an object);
  // false with the error filled, the slot unchanged.
  bool __bPrepareProprieteGenerique(STProprieteGenerique& stPropriete, signed char bEvalue);
  // The type definition object of the class of that name pushed as a
  // native object (made on first use and kept by the class); false with
  // the class lookup's error. The flag is not read.
  bool __bChercheClasse(const CNomStandard& clNom, signed char bOption);
  // A property object over a standard property of a class (the class of
  // the project's context, its property by name); null when either is
  // missing.
  CGeneriqueObjet* __pclConstruitProprieteElement(const CNomStandard& clClasse, const CNomStandard& clPropriete);
  // The data file and the unique key the current class (found by its
  // instance, or with bParNom by the running code's name) is mapped to,
  // pushed as a wide string; false with 2434 / 2435 when it has none.
  bool __bEmpileFichierMapping(signed char bParNom);
  bool __bEmpileCleUniqueMapping(signed char bParNom);
  // Sub-elements and attributes of component objects, by name (bit 0 of
  // nOption added while a lookup frame is set) or by one or two keys given
  // as stack slots; the interface's answer (one reference) or null.
  IObjetBase* piGetSousElement(IObjetSousElement* piObjet, const CNomStandard& clNom, unsigned int nOption,
                               CXError* pclErreur);
  IObjetBase* piGetAttribut(IObjetAttribut* piObjet, const CNomStandard& clNom, unsigned int nOption,
                            CXError* pclErreur);
  IObjetBase* piGetSousElement(IObjetTableauCle* piObjet, CSLevel* pclCle1, CSLevel* pclCle2, CXError* pclErreur);
  IObjetBase* piGetSousElement(IObjetCollectionCle* piObjet, CSLevel* pclCle, CXError* pclErreur);
  // The sub-operations of the special instruction that name classes,
  // properties, parameters and procedures (InstructionSpecialeRecherche.cpp);
  // false for a sub-operation they do not serve.
  bool __bInstructionSpecialeRecherche(u8 s);

  // ---- Helpers of the look-up instructions (InstructionRecherche.cpp,
  // InstructionChamp.cpp).
  // False (damaged code, reported) when the stack holds fewer than n slots.
  bool __bVerifieNbNiveaux(int n);
  // A parameter's special property (25 default value, 27 by address); null
  // for another property or an object that is no parameter.
  CGeneriqueObjet* __pclProprieteSpecialeParametre(CGeneriqueObjet* pclObjet, int p);
  // The instance register designates element i1..in of the dynamic array
  // below the n index slots; every slot popped on success, reported on
  // failure.
  void __POOPushElementTableau(CSLevel* pclConteneur, int n);
  // Variable n of a declared table pushed as a reference; false with 1084
  // (not declared) or damaged code (no such variable).
  bool __bEmpileVariableGestVar(CGestVar* pclGestVar, int n);

  // ---- Instruction handlers (Instructions.h), and the report of those
  // still to be built: the code-too-recent error with the opcode and the
  // handler's name, raised to level 3 and reported.
#define VJ_DECLARE_INSTRUCTION(nom, etat) void nom();
  VJ_INSTRUCTIONS(VJ_DECLARE_INSTRUCTION)
#undef VJ_DECLARE_INSTRUCTION
  void __InstructionIndisponible(const char* pszNom);
  // The frame's code pointer is outside its treatment's code: user error
  // 1004 reported; the run stops unless the report moved it back inside.
  void __CodeHorsLimite(CCodeExec* pclFrame);
  // Damaged code took the top below the stack's base: the slots below the
  // base are emptied again, the top goes back to the base, and user error
  // 1004 is reported.
  void __PileSousLaBase(CCodeExec* pclFrame);
  // The top outside the base and the limit after an instruction: below the
  // base as __PileSousLaBase; past the limit (code that pushes without end)
  // the slots beyond the limit are released and the execution-limit error
  // (1058) is reported.
  void __PileHorsBornes(CCodeExec* pclFrame);
  // At the end of a run: damaged code that wrote below the base and left
  // the top at it is reported the same way.
  void __VerifieGardePile(CCodeExec* pclFrame);
  // A comparison that a chained comparison ran left the stack in another
  // shape than a comparison's: the slots from the top up to pclAttendu are
  // given up and user error 1004 is thrown (XCodeHorsLimite).
  [[noreturn]] void __FormeMultiEndommagee(CSLevel* pclAttendu);
  // The general push of a local, for a typed push whose local is not of
  // its type.
  void __EmpileLocaleGenerale(CGeneriqueObjet* pcl);
  // Throws the damaged-code error when the loop context holds no counted
  // loop (integer or real) whose counter, limit and step a next turn reads.
  void __VerifieBoucleComptee(bool bReel);
  // The named-parameter sub-operations 0x57 to 0x5C of the special
  // instruction (InstructionSpecial.cpp); a pack or collection operand the
  // stack does not hold is damaged code (1004).
  void __SpecialParamNom(u8 s);
  bool __bSignaleParamNomInvalide();
  // Variable n of the running element (the project's when the running
  // treatment has no description, else the machine's manager) initialised
  // with the options and the slot (none allowed); null on failure, the
  // machine's error filled (1004 for a number the element lacks).
  CVariable* __pclInitialiseVariable(int nIndice, unsigned int nOption, CSLevel* pclValeur);
  // Runs the destructors of the instance the handle designates: the class
  // level's destructor, the members that level declares, then each direct
  // base class in order, depth first; a level without destructor ends the
  // walk there (true). Nothing runs while execution is refused or the mode
  // is above 10. False at the first failure, the machine's error filled.
  bool bAppelDestructeur(CManipuleInstance* pclInstance);
  // From the release of an instance: the destructors with the mode set to
  // 10 for their time (nothing from mode 14 on); the mode is put back.
  bool bExecuteDestructeur(CInstanceClasse* pclInstance);
  // Runs the constructor of the instance (its own class, the syntax chosen
  // from the stack) over two pushed slots, an EMPTY one and an I4 0; the
  // constructor's answer (VMstackObjets.cpp).
  bool bConstructeur(CInstanceClasse* pclInstance);
  // The top slot read as an object or value (converted first to the wanted
  // type when one is given and differs), then popped (ended when it owns
  // its value); false on an empty stack or when it cannot be read.
  bool bPopObjetOuValeurAny(CAny& clValeur, const CTypeCommun* pclVoulu, int nOptions);
  // Runs a constructor of the instance the handle designates (the class
  // home does it, CServicesValeur::vbAppelConstructeur); false with the
  // machine's error filled.
  bool __bAppelConstructeur(CManipuleInstance* pclInstance, int nClasseBase, unsigned int nSyntaxe);
  // The instance a variable holds constructed with the syntax (all bits
  // set: chosen from the stack); reports its failure (none: the lookup's).
  void __ConstruitInstance(CVariable* pclVariable, unsigned int nSyntaxe);
  // Reads a byte k, sizes the declared array from the k slots on top and
  // pops them; reports its failure (none: the lookup's).
  void __AlloueTableau(CVariable* pclVariable);
  // ---- Component objects (CVMObjetDINO.cpp, CVMObjetDINOAppel.cpp). Every
  // operation on an object's native data runs inside the object's section;
  // native failures travel in m_clErreurMethodeDINO (level 1: success),
  // copied into the caller's error and reset after each call.
  // Constructs an object of the class with the n parameters on the stack
  // (above an empty return slot; syntax 255 chooses the constructor); the
  // n + 1 slots go in every case. The new object (one reference), or null
  // with m_clErreur filled (3309 for a class that has no instances).
  CObjetDINO* __pclAlloueObjetDINO(CClasseDINOExec* pclClasse, const CListeAttributCommun* pclAttributs, int nSyntaxe,
                                   int n);
  // The default constructor (an empty return slot pushed, no parameter).
  CObjetDINO* pclAlloueObjetDINO(CClasseDINOExec* pclClasse, const CListeAttributCommun* pclAttributs);
  // An object of the variable's class (with its attributes) into its
  // memory; a failure is reported (__bErreurExecution).
  bool __ObjetDINO(CVariable* pclVariable, int nSyntaxe, int n);
  // The class by its full type identifier; the new object pushed.
  bool __ObjetDINODynamique(const wchar_t* pszIdType, int nSyntaxe, int n);
  // An object of a type 111 with the default constructor: its component
  // object with a reference for the caller; null with m_clErreur filled.
  IObjetComposante* __piCreeDINO(const CTypeCommun* pclType);
  // The class's global object for the attributes, pushed.
  bool __bGetObjetGlobalDINO(const wchar_t* pszIdType, CListeAttributCommun& clAttributs);
  // Copy (the same object: true), clone (without clone function: a new
  // object into which the source is copied), exchange through a clone (the
  // same object: true, the component not called) and reset (3308 without
  // reset function). False / null with the given error filled.
  bool bCopieObjetDINO(CObjetDINO* pclCible, CObjetDINO* pclSource, CXError* pclErreur);
  CObjetDINO* pclCloneObjetDINO(CObjetDINO* pclObjet, CXError* pclErreur);
  bool bEchangeObjetDINO(CObjetDINO* pclA, CObjetDINO* pclB, CXError* pclErreur);
  bool bEchangeObjetDINO(void* pObjetA, void* pObjetB, CXError* pclErreur);
  bool bRAZObjetDINO(CObjetDINO* pclObjet, CXError* pclErreur);
  static bool s_bRAZObjetDINO(CObjetDINO* pclObjet, CVM* pclVM, CXError* pclErreur);
  // The interface of accessor number n of the object's class (one
  // reference); null for an object in error or without native address, or
  // with the accessor's error copied.
  IObjetBase* piGetInterfaceAccesseur(CObjetDINO* pclObjet, int nAccesseur, CXError* pclErreur);
  static IObjetBase* s_piGetInterfaceAccesseur(CVM* pclVM, CObjetDINO* pclObjet, int nAccesseur, CXError* pclErreur);
  // The native address of a component object for native code (a null
  // object accepted with option bit 0 when bNullAccepte).
  bool __bGetAdresseObjetDINO(void*& pAdresse, IObjetComposante* piObjet, ITypeDescription* piType, int nOptions,
                              bool bNullAccepte, CXError* pclErreur);
  // The value object of a chart's base object (none: charts belong to the
  // interface component).
  static CGeneriqueObjet* __s_piCreateVariableFromObjetAPCodeGRF(IObjetBase* piObjet);
  // A base object of a component object pushed into the slot as its
  // language object; any other family: the code-too-recent error (25).
  bool bEmpileObjetBase(CSLevel* pclNiveau, IObjetBase* piObjet, CXError* pclErreur);
  // Automation objects do not exist here: the operand slot goes.
  void __AlloueObjetAutomation(CVariable* pclVariable);
  // Methods: the machine's end of the chain for a method given by number
  // (the call names the object; with m_bObjetEnParametre it is also the
  // first of the call's parameters); 0 or kSTATUT_ECHEC.
  unsigned int __eAppelleMethodeDINO(CAppelComposante& cl);
  bool __bAppelleMethodeInstanceDINO(CObjetDINO* pclObjet, const wchar_t* pszIdType, int nComposante, int nFonction,
                                     int nSyntaxe, int n, unsigned int nOptions);
  // The object called as a function with its n parameters.
  bool __bAppelleFoncteurDINO(CObjetDINO* pclObjet, const wchar_t* pszIdType, int n, unsigned int nOptions);
  // The getter and setter of a native property (the machine's end of the
  // chain); below 0x10000 on success, kSTATUT_ECHEC with the record's error
  // (1161 no getter, 1160 no setter).
  static unsigned int s_eAppelleProprieteDINO(CVM* pclVM, CProprieteComposante& cl, bool bEcriture);
  unsigned int __eGetterProprieteDINO(CProprieteComposante& cl);
  unsigned int __eSetterProprieteDINO(CProprieteComposante& cl);
  CXError& clGetErreurMethodeDINO() { return m_clErreurMethodeDINO; }

 private:
  bool __bReponseMethodeDINO(CXError* pclErreur);
  bool __bRangeObjetDINO(CVariable* pclVariable, CObjetDINO* pclObjet);
  bool __bClasseAttendue(CObjetDINO* pclObjet, const wchar_t* pszIdType);
  unsigned int __eBoucleMethodeDINO(void* pfn, void* pObjet, unsigned char** tab, CCtxInfo& clCtx, int nComposante,
                                    const STKLFonction* pstFonction, int nSyntaxe, int n, u32 nOptions);
  unsigned int __eTraiteErreurProprieteDINO(CXError* pclErreur);
  bool __bProprieteDINO(int i, bool bEcriture);
  bool __bEmpileObjetReference(CGeneriqueObjet* pclObjet);
  bool __bProprieteDefautDINO(CObjetDINO* pclObjet, CSLevel* pclNiveau, const CTypeCommun* pclType, bool bEcriture,
                              CXError* pclErreur);

 public:
  // A list of values (a TABANY slot, 83) as an array of strings (type 125
  // layout: one view per element holding one reference, then an end entry
  // of kind 0): strings and buffers kept, other values as text of the
  // string type given (19 or 16); null when the slot is not a list or a
  // value has no text.
  STManipAUB* __pstConstruitTableauChaine(CSLevel* pclNiveau, const CTypeCommun& clTypeChaine);
  // The older declaration forms: reads a word, initialises that local /
  // that variable of the element (flags 0); the variable, or null (reported
  // at level 3 when bSignale).
  CVariable* __pclInitVarLocC14(bool bSignale, bool* pbAbsente = nullptr);
  CVariable* __pclInitVarFenC14(bool bSignale);
  // The value-to-variable operations through a reference slot.
  enum EModifieVarVal : int { MODIFIE_INCREMENTE, MODIFIE_DECREMENTE, MODIFIE_AJOUTE_I4, MODIFIE_AJOUTE_R8 };
  void __ModifieVarVal(int eOperation);
  // The older starts of counted loops (word n, then the name of a counter
  // by name, then the offset); bound kinds from the slots' types.
  void __InitBoucleC10(bool bReel);
  // The older loop starts (word n read already): an integer loop on local
  // n, a counter by name (0xFFFE: its 8-byte cell read here) or an
  // iteration loop (0xFFFF) / a real loop on local n. They start the loop
  // context and make the first test: false when the body must be skipped.
  bool __bInitialiseBoucleEntier_C10(unsigned short nVariable);
  bool __bInitialiseBoucleReel_C10(unsigned short nVariable);
  u8 __nGenreBorneC10(int n);

  // ---- What the instructions share (Instruction*.cpp).
  // The code-too-recent report of an instruction (new feature, the running
  // code's version, the place), raised to level 3 and reported; the
  // answer of the execution-error routine.
  bool __bSignaleCodeTropRecent(int nLieu);
  // Reports the machine's error after raising a level-2 error to level 3.
  bool __bSignaleErreurNiveau3();
  // The report of an instruction of a feature this machine does not offer
  // (user error 1195 naming the instruction in its debug message).
  void __SignaleFonctionnaliteAbsente(const wchar_t* pszInstruction);
  // Version-7 helpers (InstructionVersion7.cpp): a length from the code
  // that stays inside the treatment (else the damaged-code report); one
  // FOR ALL step, jumping when its flag (set before) is still set.
  bool __bC07_LongueurValide(u32 nLongueur);
  void __C07_PourTout(bool (CVM::*pfnEtape)(signed char*));
  bool __bC07_LitPremier(signed char* pbTrouve);
  bool __bC07_FiltreCondition(signed char* pbTrouve);
  // A resource instruction that could not push its resource: the error as
  // the resource service filled it (2504 when it filled none).
  bool __bSignaleRessourceAbsente(int nRessource);
  // Fills the error of an operand that should be a reference and is not
  // (user error 1053 with the slot's type name); not reported.
  void __RemplitErreurPasReference(const CSLevel* pclNiveau);
  // Local variable i of the current frame; null (the damaged-code error
  // reported) when the frame has no such local. Inline in
  // InstructionOutils.h: a declared local is read at once, anything else
  // (an added variable, a bad index) by __pclGetVariableLocaleAutre.
  inline CGeneriqueObjet* __pclGetVariableLocale(unsigned int i);
  CGeneriqueObjet* __pclGetVariableLocaleAutre(unsigned int i);
  // ---- Objects, members, method calls and dynamic instances
  // (InstructionObjet.cpp, InstructionMethode.cpp, InstructionInstance.cpp).
  // The instance register: what the last object instruction designated,
  // taken over (moved out, left empty) by the member and method
  // instruction that follows.
  CManipuleInstance& clGetManipuleInstance() { return m_clManipuleInstance; }
  // The register moved into clHolder (the register left empty).
  void __PrendManipuleInstance(CManipuleInstance& clHolder);
  // POOPushThis followed by GenericCallMeth: the method called on the
  // frame's instance through a holder that borrows it. False when not so.
  bool __bAppelMethodeSurThis();
  // The IS operator's answer: the instance in the slot is alive and its
  // class is pclClasse or derives from it.
  static bool s_bEstInstanceDe(const CSLevel* pclNiveau, const CKLCommunClass* pclClasse);
  // Typed members: the address of a member at nOffset in the member area
  // of the holder's instance or structure, for a member of nTaille bytes;
  // null with the machine's error filled when the holder has no member
  // area or the member does not lie inside the class's area (offsets come
  // from the code).
  unsigned char* __pbyAdresseMembre(const CManipuleInstance& clHolder, u32 nOffset, int nTaille);
  // In a treatment that works with 8-bit strings, the type word of a typed
  // member's type block is rewritten once in the code into its 8-bit form
  // (20 -> 134, 24 -> 128, 25 -> 129); the type to use is returned.
  u16 __wTypeMembre8Bits(unsigned char* pbyType);
  // The push and the store of a typed member (the register taken over).
  void __PushMembreType(u32 nOffset, unsigned char* pbyType, u32 nFlags, u32 nNumero, bool bFlags);
  void __StoMembreType(u32 nOffset, unsigned char* pbyType, u32 nFlags, u32 nNumero, bool bFlags);
  // The IS operator on the top slot for the class named in the code.
  void __POOOperateurIs(bool bDeuxCellules);
  // The instance register moved to a base class: with bit 0 of nOption a
  // copy of the frame's bound instance first; no name: the direct
  // ancestor; a name that is no base: user error 2419 (class, base name)
  // reported as an execution error.
  void __POOPushBaseClass(const wchar_t* pszClasse, int nOption);
  // The member instructions by name: the standard form and the name (or the
  // name alone), found (variable action) or pushed.
  void __FindMembreParNom(bool bStandard, bool bPush);
  // The same on the holder given (which it gives back at its end): a
  // member pushed from a site whose read the machine kept (CCacheMembre.h)
  // is pushed from the instance's memory without its search.
  void __FindMembreParNomTenu(CManipuleInstance& clHolder, bool bStandard, bool bPush);
  // POOPushThis followed by PushMembreGeneriqueInstanceStd: the member read
  // on the frame's instance through a holder that borrows it. False when
  // not so (nothing done).
  bool __bLitMembreSurThis();
  // The same in the start loop, pbyOperandes the read's operands (before
  // pbyFin): the member pushed into pclNiveau (below pclLimite) when its
  // site was kept and the register holds nothing to give back, the address
  // after the read's cells returned; null, nothing done, otherwise. No code
  // runs and nothing but the slot and the register (left empty) is
  // written.
  u8* __pbyLitMembreSurThisBoucle(u8* pbyOperandes, const u8* pbyFin, CSLevel* pclNiveau, const CSLevel* pclLimite);
  // The first call of a method of the instance register, rewritten into its
  // fast form (eForme: the generation of the form, InstructionMethode.cpp).
  void __FirstCallMethInstance(int eForme);
  // A dynamic instance from the code (eForme: the generation, 0 the
  // newest, 1 C18, 2 C10).
  void __InstanceDynamique(int eForme);
  // The dynamic array of the type-34 form: k dimension slots popped, the
  // element type read from the code, the array pushed.
  void __CreeInstanceDynamiqueTableau();
  // Reads a 32-bit length L and a type element from the L bytes that
  // follow in the code (loading options by the treatment's code version);
  // false with the machine's error filled.
  bool __bDeserialiseTypeElement(CTypeCommun& clType);
  // A new dynamic array (kind 0, the given element type) of nNbDim sizes,
  // one reference for the caller; when pclNiveau is given the slot holds
  // that reference (4130, owner). Null with the machine's error filled
  // (2329 a negative size, 1063 memory, 2303 more than 10 dimensions).
  CObjetTableau* __pclConstruitTableauDynamique(int nNbDim, const int* pnDim, const CTypeCommun& clType,
                                                CSLevel* pclNiveau);
  // The class instance of the class named (or given), allocated, pushed as
  // a user object; reported on failure.
  void __CreeInstanceDynamiqueClasse(const wchar_t* pszNom, CKLCommunClass* pclClasse, u32 nParametre);
  // A dynamic structure of that structure type pushed (type 4132, owned
  // by the slot); the inline form reads a u32 length and that many bytes
  // of a structure description from the code. Reported on failure.
  void __CreeInstanceDynamiqueStructure(CKLCommunClass* pclClasse);
  void __CreeInstanceDynamiqueStructure();
  // The type on the stack: a type definition (a component object of kind 3
  // class or 4 structure), else a class name as a string.
  void __CreeInstanceDynamiquePile();
  // ---- Optional concatenation (vmConcatenation.cpp). Each is true on
  // success and false, the machine's error filled, when a slot cannot be
  // converted. The chain begins with the optional part S before B: the
  // result replaces S.
  bool __bConcatenationOptionnelle_Debut(CSLevel* pclS, CSLevel* pclB);
  // S between A and B: the result replaces A (the form A + B would have).
  bool __bConcatenationOptionnelle_Milieu(CSLevel* pclA, CSLevel* pclS, CSLevel* pclB);
  // The chain ends with S: the result replaces A.
  bool __bConcatenationOptionnelle_Fin(CSLevel* pclA, CSLevel* pclS);
  // The variable receives [S] then B (none: S alone) in place, through its
  // read and write.
  bool __bConcatenationOptionnelle_Variable(CGeneriqueObjet* pclV, CSLevel* pclS, CSLevel* pclB);
  // The separator rule on a target slot in the form wForme (16, 19, 28),
  // the target converted in place first.
  bool __bConcatenationOptionnelleForme(CSLevel* pclCible, u16 wForme, CSLevel* pclSeparateur, CSLevel* pclValeur,
                                        bool bSansSeparateurSiVide);
  // The sub-operations of the special instruction besides the named
  // parameters (InstructionSpecial.cpp); false when the sub-operation is
  // not one of them.
  bool __bInstructionSpecialeMachine(u8 s);
  // The sub-operations on the host, callbacks, deferred runs, assertion
  // blocks, declared associative arrays, property accessors and class
  // instance copies (InstructionSpecialeObjet.cpp); false when the
  // sub-operation is not one of them.
  bool __bInstructionSpecialeObjet(u8 s);
  // Whether an assertion block runs: assertions active (external or
  // internal switch) and allowed, and either the main machine's launch
  // mode lacks bit 0x40 or this machine's assertion byte is set.
  bool __bAssertionActive() const;
  // A class property's getter (0x39, 0x3E) or setter (0x3A, 0x3F) through
  // an entry of the procedure-call table (InstructionAppel.cpp): the
  // accessor's description found once and kept in the entry's cache.
  void __ProprieteClasseTableAppel(u8 s);
  u8 m_bAssertion = 0;  // the machine's assertion byte (the main machine's when made)
  // The index count of a look-up instruction (InstructionRecherche.cpp):
  // false, reported, for more than ten (1151) or fewer slots than n plus
  // the nAutres the instruction also uses.
  bool __bLitNbIndice(int& n, int nAutres);
  // StoSubElem's direct road: the number at pclConteneur - 1 assigned to
  // the element of the associative array held by pclConteneur at the
  // integer key above it, the three slots' values left owning nothing (the
  // array's reference given back), the top not moved. 0 done; 1 failed
  // (the machine's error filled, not reported); 2 declined, nothing
  // changed. It runs no code and changes no frame, local nor table.
  // REQUIRES: the key and the value are integers owning nothing
  // (bEntierSansReste), the container an associative array's slot.
  int __eAffecteAssociatifDirect(CSLevel* pclConteneur);
  // ---- Arrays (vmTableau.cpp).
  // The built-in Dimension on the top nNbParam slots (not popped): one
  // slot gives its element count or size; more resize the dynamic array
  // the first designates (2306 not a dynamic array, 2308 a fixed one).
  bool bDimension(int nNbParam, unsigned long* pnResultat, CXError* pclErreur);
  // Resizes from nNbDim size slots on top (the top one the last size);
  // *pnResultat the element count afterwards, whatever the answer.
  bool __bChangeDimensionTableau(CObjetTableau* pclTableau, int nNbDim, unsigned long* pnResultat,
                                 CXError* pclErreur);
  // The built-in TableauInfo for arrays (info 1 to 14); an info it does not
  // know leaves the result as the caller set it.
  void TableauInfo(CObjetTableau* pclTableau, int nInfo, int nParam, CAny* pclResultat, CXError* pclErreur);
  // Runs a comparison or search procedure whose nNbParam parameters lie
  // on the stack above an empty return slot; the procedure must return a
  // 4-byte integer (2319 with its name otherwise, or when it cannot be
  // called). The return slot and the parameters are gone afterwards.
  bool __bAppelleCallbackComparaison(CDelegue* pclDelegue, int nNbParam, int& nResultat);
  // A sort of a collection of objects by procedure: the two objects as
  // object references.
  bool bCallbackComparaison(CDelegue* pclDelegue, CGeneriqueObjet* pclA, CGeneriqueObjet* pclB, int& nResultat,
                            CXError* pclErreur);
  // A sort of an associative array by procedure: first element, its key,
  // second element, its key (each over its memory with its type).
  bool bCallbackCompareAssociatif(CDelegue* pclDelegue, const void* pValeur1, const void* pCle1, const void* pValeur2,
                                  const void* pCle2, const CTypeCommun& clTypeValeur, const CTypeCommun& clTypeCle,
                                  int& nResultat);
  // A search by procedure: the element over its memory, then copies of the
  // nNbParametre extra slots.
  bool bCallbackRecherche(CDelegue* pclDelegue, const void* pElement, const CTypeCommun& clType,
                          CSLevel* pclParametres, int nNbParametre, int& nResultat);
  // ---- Sorts and searches on members (vmTriMembre.cpp). Answers of
  // ePrepareTriMembre.
  enum ETriMembre : int {
    TRI_MEMBRE_REFUSE = 0,   // general criteria that could not be read
    TRI_MEMBRE_ECHEC = 1,    // error filled (2316, 2328, 2318, 2405...)
    TRI_MEMBRE_SIMPLE = 2,   // member offsets in the sort information's criteria
    TRI_MEMBRE_GENERAL = 3,  // paths: the sort parameter prepared
  };
  // REQUIRES: stInfo.pstCritere has room for every criterion of
  // pszCriteres (the cut list) when the answer may be 2; pszTexte is the
  // criteria as written.
  int ePrepareTriMembre(const CTypeCommun& clTypeElement, const wchar_t* pszCriteres, const wchar_t* pszTexte,
                        CComparaison::STInfoTri& stInfo, CParametreTriElement& clParametre, int nOption,
                        CXError* pclErreur);
  // Reads a cut list of member names of the class into pstCritere (offset
  // of the member plus nDecalage, direction, type). With values (a
  // search) the slot of each criterion is converted in place to the
  // member's type and its value address goes into ppValeurs.
  bool bAnalyseCritereMembre(CKLClass* pclClasse, int nDecalage, const wchar_t* pszCriteres,
                             CComparaison::STCritereTri* pstCritere, int nInutilise, CSLevel* pclValeurs,
                             void** ppValeurs, CXError* pclErreur);
  // Allocation of a declared associative array variable from its operands
  // on the stack (from the bottom up, with parameters: key type, capacity,
  // default value; always the options on top); the slots are popped.
  bool __bAlloueTableauAssociatif(CVariable* pclVariable, signed char bParametres);

  // The current loop context.
  CContexteBoucle& clGetContexteBoucle() { return m_clContexteBoucle; }
  // Starts a counted loop (kind, limit kind and step kind, their operands
  // read at the code pointer); false when the loop must not run (the saved
  // context is then restored).
  bool __bInitialiseBoucle(eINITBOUCLE_ITERATEUR eIterateur, eINITBOUCLE_MAX eMax, eINITBOUCLE_PAS ePas);
  // The pieces of a start, on the current loop context. The step, then the
  // limit, then the start value come from the stack (kinds 1 and 3; kind 2
  // reads its 32-bit operand). They neither start a context nor test.
  bool __bInitialisePasEntier(eINITBOUCLE_PAS ePas);
  bool __bInitialiseMaxEntier(eINITBOUCLE_MAX eMax);
  bool __bInitialiseMinEntier();
  bool __bInitialisePasReel(eINITBOUCLE_PAS ePas);
  bool __bInitialiseMaxReel(eINITBOUCLE_MAX eMax);
  // Counter in local n's memory / an own counter by name / an own counter
  // from 1 with step 1 (LOOP (n)).
  bool __bInitialiseBoucleEntier(int nVariable, eINITBOUCLE_MAX eMax, eINITBOUCLE_PAS ePas);
  bool __bInitialiseBoucleReel(int nVariable, eINITBOUCLE_MAX eMax, eINITBOUCLE_PAS ePas);
  bool __bInitialiseBoucleCompteur(const wchar_t* pszNom, eINITBOUCLE_MAX eMax, eINITBOUCLE_PAS ePas);
  bool __bInitialiseBoucleIteration(eINITBOUCLE_MAX eMax, eINITBOUCLE_PAS ePas);
  // Loops counted without a variable: the start (start value popped, the
  // 8-byte name cell read) and the next turns with step 1 / with a step
  // popped; each turn pops its limit and answers whether the loop goes on.
  bool __bInitialiseBoucleCompteurLocal();
  bool __bIncrementeBoucleCompteurLocal();
  bool __bAjouteBoucleCompteurLocal();
  template <typename T>
  bool __bInitialiseBorne(u8 eGenre, T*& pAdresse, T& clStockage, int nSuivi, int nLieu);
  template <typename T>
  bool __bAdresseCompteurVariable(int nVariable, T*& pAdresse);
  bool __bPremierTestBoucle(bool bOK, bool bReel);
  // The loop context at depth n: 0 the current one, n the frame's saved
  // context n - 1 counted from the most recent (the loop just outside is
  // 1); null when the frame holds fewer.
  CContexteBoucle* __pclGetContexteBoucle(u32 n);
  // Saves the current loop context on the frame's loop stack and starts a
  // cleared one.
  void __InitialiseBoucle();
  // The FOR EACH instructions that push the current value or element of the
  // loop at the depth the code gives (through the iterator's operation).
  void __EmpileCourantPourTout(bool (CGeneriquePourTout::*pfnEmpile)(CSLevel*, CVM*, CXError*));
  // A walk over a data file from a saved position: its loop context opened,
  // then the answer of its first read: a failed read keeps the context open
  // for the error handling, no record ends the loop (a jump either way).
  void __OuvreBoucleFichier(signed char bCroissant, int nPosition, const wchar_t* pszFichier, const wchar_t* pszCle,
                            signed char bFiltre);
  bool __bPremiereLectureFichier(int eStatut, bool bTrouve, const wchar_t* pszFichier, const wchar_t* pszCle,
                                 signed char* pbSaut);
  // Ends the innermost open loop of the current frame: what the loop owns
  // is released (a data file's loop ends by bFinNormale: at its natural end
  // the filter goes and the position comes back, else the position is
  // only freed; a FOR EACH by reference gives the element variable its own
  // object back, holding the last accepted element), then the saved
  // context comes back. Always true.
  bool __bTermineUneBoucle(bool bFinNormale);
  // Ends every loop still open in the current frame. Always true.
  bool __bTermineToutBoucle();
  // ---- FOR EACH (vmBoucle.cpp).
  // Enters a FOR EACH on its iterator (owned from here on): 1 the body runs
  // with the first element, 0 there is none (the iterator is gone), 4 an
  // error in the machine's error (a null iterator too).
  int __nPourToutPremier(CGeneriquePourTout* pclIterateur, STInfoInitParcours& stInfo);
  // The next element: 2 another is current, 3 the loop has ended, 4 error.
  int __nPourToutSuivant();
  // The next element by the iterator's short road (vbSuivantDirect), for a
  // loop that pushes nothing at an element and has no condition: true, the
  // loop on its next element as __nPourToutSuivant's 2 leaves it (the
  // element variable already held the element); false, nothing changed.
  bool __bPourToutSuivantDirect() noexcept;
  // Counts the current element as accepted (the loop's condition held).
  void __PourToutValide();
  // Pushes the key and the value of the current element as the flags ask.
  void __PourToutPrepare();
  // Makes the element variable designate the current element; false when
  // the iterator gives none.
  bool __bPourToutSubstitueVariable();
  // The iterator over the value in the top slot (with bCleSurPile, the top
  // slot is a key restriction and the value lies below it); the slots are
  // taken. Null with the machine's error filled (1132: the value cannot be
  // walked; 1164: the capabilities asked are not offered).
  CGeneriquePourTout* __pclCreePourToutElement(STInfoInitParcours& stInfo, signed char bCleSurPile);
  // The iterator over the rows of the table-like control in the top slot
  // (taken); null with 1133 when the slot is not such a control.
  CGeneriquePourTout* __pclCreePourToutChamp(STInfoInitParcours& stInfo);
  // Whether a loop variable of type clVariable can designate elements of
  // type clElement; else user error 1135 " (<type>)" when an error is given.
  static bool s_bTypeCompatibleParcours(const CTypeCommun& clElement, const CTypeCommun& clVariable,
                                        CXError* pclErreur);
  // The frame's local nIndice, checked against the element type; false
  // when there is none or its type does not fit (error filled).
  bool bRecupereVariableParcours(int nIndice, const CTypeCommun& clElement, CVariable** ppVariable);
  // The current loop context when its iterator walks that container /
  // associative array; else null.
  CContexteBoucle* pclGetContexteBoucle(CObjetConteneur* pclConteneur);
  CContexteBoucle* pclGetContexteBoucle(CObjetAssociatif* pclTableau);
  // The starts of the automatic FOR EACH instruction: success, and *pbSaut
  // set when the loop is skipped (no element, or a failure).
  bool __bParcoursPremier_C12(CGeneriquePourTout* pclIterateur, STInfoInitParcours& stInfo, signed char* pbSaut);
  bool __bParcoursTableau_PremierValeur_C12(signed char bCroissant, signed char* pbSaut);
  bool __bParcoursTableau_PremierAdresse_C12(signed char bCroissant, signed char bSecondeVariable,
                                             signed char bCleSurPile, signed char* pbSaut);
  bool __bParcoursPositionOccurrence_C12(signed char bCroissant, signed char* pbSaut);
  bool __bParcoursExtraitChaine_C12(signed char bCroissant, signed char* pbSaut);
  bool __bParcoursChampPremier_C12(unsigned int nFlags, signed char bOperandes, signed char* pbSaut);
  // The next step: success, and *pbSaut set when another element is current.
  bool __bParcoursSuivant_C12(signed char* pbSaut);
  // ---- FOR EACH over a data file (vmBoucleFichier.cpp). The starts take
  // their operands from the stack (the file name lowest) and pop them on
  // success; *pbSaut: a start skips the loop (no record), the next step goes
  // back into the body. False with the machine's error (user message 1306
  // with the file and key item in front of a database error).
  bool __bParcoursQB_HLitPremier(signed char bCroissant, signed char* pbSaut);
  bool __bParcoursQB_HLitRecherche(signed char bCroissant, signed char bOption, signed char* pbSaut);
  bool __bParcoursQB_HFiltreCondition(signed char bCroissant, signed char* pbSaut);
  bool __bParcoursQB_HFiltreConditionCle(signed char bCroissant, signed char* pbSaut);
  bool __bParcoursQB_HFiltreMin(signed char bCroissant, signed char* pbSaut);
  bool __bParcoursQB_HFiltreMax(signed char bCroissant, signed char* pbSaut);
  bool __bParcoursQB_HFiltreMinMax(signed char bCroissant, signed char* pbSaut);
  bool __bParcoursQB_HLitSuivant(signed char* pbSaut);
  // The shared steps: save the position then start and read the first
  // record (HLP), or search it (HLR); the Interne forms start from a saved
  // position; the filter form saves, sets the filter, then reads.
  bool __bParcoursQB_HLP(signed char bCroissant, const wchar_t* pszFichier, const wchar_t* pszCle, signed char* pbSaut);
  bool __bParcoursQB_HLPInterne(signed char bCroissant, int nPosition, const wchar_t* pszFichier, const wchar_t* pszCle,
                                signed char* pbSaut, signed char bFiltre);
  bool __bParcoursQB_HLR(signed char bCroissant, signed char bOption, const wchar_t* pszFichier, const wchar_t* pszCle,
                         const CAny* pclValeur, signed char* pbSaut);
  bool __bParcoursQB_HLRInterne(signed char bCroissant, signed char bOption, int nPosition, const wchar_t* pszFichier,
                                const wchar_t* pszCle, const CAny* pclValeur, signed char* pbSaut, signed char bFiltre);
  bool __bParcoursQB_HFiltreBornePosition(signed char bCroissant, const wchar_t* pszFichier, const wchar_t* pszCle,
                                          const CAny* pclMin, const CAny* pclMax, const STManipAUB& stCondition,
                                          signed char* pbSaut);
  // The machine's own handlers of those steps (the end of the chain of
  // language extensions): 0, or kSTATUT_ECHEC with the machine's error.
  int __eHSauvePosition_POUR_TOUT(CHSauvePosition& cl);
  int __eHFiltre_POUR_TOUT(CHFiltre& cl);
  int __eHLitPremier_POUR_TOUT(CHLit& cl);
  int __eHLitRecherche_POUR_TOUT(CHLitRecherche& cl);
  int __eHLitSuivant_POUR_TOUT(CHLit& cl);
  int __eHRetourPosition_POUR_TOUT();
  // Ends WITH blocks (high 16 bits of the count) and loops (low 16 bits).
  bool __bTerminePlusieursBoucles(u32 nCompte);
  // Closes the innermost WITH block.
  void __TermineBlocAvec();
  // Gathers the n top slots into one slot of type wType (139 or 146).
  void __CompacteMultiple(int n, u16 wType);
  // Takes the three top slots (first operand lowest, then the second, then
  // the option) into a string iterator; false with the machine's error.
  bool __bInitialisePourToutChaine(CPourToutChaineBaseCommun* pclIterateur);
  // The iterators of FOR EACH over strings, from the three top slots (the
  // string lowest, then the separator(s) or the text sought, then the
  // option), which they take: the pieces of a string (8-bit for an 8-bit
  // string, wide for a wide one, else by the string setting in force;
  // several separators for a list of values) / the positions of a text
  // (8-bit when the text sought is 8-bit). The walk's options give the
  // flags. Null with the machine's error filled.
  CGeneriquePourTout* __pclCreePourToutExtraitChaine(STInfoInitParcours& stInfo);
  CGeneriquePourTout* __pclCreePourToutPositionOccurrence(STInfoInitParcours& stInfo);
  // The 1-based position of the first occurrence of any of the n texts
  // from 1-based nDebut (below 1: from the start); with the backwards bit
  // (0x1), of the occurrence that ends last at or before 1-based nDebut.
  // Among texts found at one place (the same start forwards, the same end
  // backwards) the longest wins, then the later; nTrouve receives its
  // index. Empty texts are never found. 0 when none (nTrouve -1). Bit 0x2
  // asks for whole words. T is char or wchar_t.
  template <typename T>
  static int __s_nPositionTabOptimise(const T* psz, int nLg, const T* const* tabTexte, const int* tabLg, int n,
                                      int nDebut, u32 nOptions, int& nTrouve);
  // The comparisons: value form and compare-and-branch form of a relation
  // over the machine's operations, the relation of two string slots.
  void __CompareValeur(int nRelation);
  void __CompareSaut(int nRelation);
  bool __bRelationChaine(int nRelation);
  // The same relation of two wide strings read where they lie (pG, pD: the
  // memory of each, which holds its block's address, as a wide string
  // slot's value does), without a slot of their own: what __bRelationChaine
  // answers two slots holding them.
  bool __bRelationChainesLarges(int nRelation, const void* pG, const void* pD);
  // The general binary arithmetic forms over an operation.
  void __OperationBinaire(bool (CVM::*pfnOperation)(CSLevel*, CSLevel*, CSLevel*, CXError*));
  // OR / AND of the two top slots, as a value or a compare-and-branch form.
  void __OperationLogique(bool bOU, bool bSaut);
  // The null tests: 0 IS NULL, 1 IS NOT NULL, 2 and 3 their branch forms.
  void __TestNull(int nForme);
  // The positions of a sub-string kind popped from the stack (-1 when
  // absent); false when a failed read stops the statement.
  bool __bLitPositions(u8 nGenre, int& p1, int& p2);
  // The string operator instruction: the operators by sub-code, the fast
  // relation of two string slots from an operator's base, the parts of a
  // string or byte-block local.
  void __OperateurChaine(int nSousCode);
  bool __bRelationChaineRapide(int nBase);
  // The sum of the two top slots, strings of either width that are not
  // null, made by the string addition; false, both left as they were, when
  // it is refused (memory, length, conversion).
  bool __bConcateneChaines();
  void __SousChaineLocale(int nSousCode);
  // The top slot's value as a 32-bit integer (converted when it is not
  // one); false when a failed conversion stops the statement.
  bool __bEntierNiveauSommet(int& n);
  // The sub-integer of kind nGenre, its positions popped (counted from 1;
  // for two, the second on top): 1 bit i, 2 bits i to 63, 3 bits up to j,
  // 4 n bits from i, 5 bits i to j, 7 unit i of the size the top slot gives
  // (6 bytes, 7 16-bit words, 8 32-bit words). Null with the machine's
  // error filled (an unknown kind or size: the code-too-recent report).
  CSubInt* __pclCreeSubInt(int nGenre);
  // Sub-codes 6 (extract), 7 (assign) and 8 (reference) of the bitwise
  // operator instruction on the sub-integer of kind nGenre.
  void __BinOpSousEntier(u8 nCode, u8 nGenre);
  // Converts the slot to the type word read at the code pointer (a
  // dynamic value or a multi-type word leaves it as it is).
  void __ConvertitNiveau(CSLevel* pclNiveau);

  // ---- Component objects (InstructionPooComposante.cpp): the services the
  // component object instruction hands its work to. Each answers false with
  // the machine's error filled; the instruction reports.
  bool __bServiceComposanteIndisponible();
  // A new object into an element (bElement) or local variable, with the
  // count n of parameters below; syntax 255 chooses the constructor.
  bool __bObjetDINOVariable(bool bElement, int nVariable, int nSyntaxe, int n);
  bool __GetProprieteDINO(int i);
  bool __SetProprieteDINO(int i);
  bool __FindProprieteDINO(int i);
  bool __FindAccesseurDINO(int i);
  // A method of the instance register's object, or (bPile) of the object
  // in the slot below the parameters.
  bool __bAppelleMethodeComposante(bool bPile, const wchar_t* pszIdType, int nComposante, int nFonction,
                                   int nSyntaxe, int n, u32 nOptions);
  bool __bAppelleMethodeStatiqueDINO(int n);
  bool __bObjetDINOReference(int nSyntaxe);
  bool __bEmpileDefinitionType(const wchar_t* pszIdType);
  bool __bGetObjetGlobalDINO(const wchar_t* pszIdType, const u8* pbyAttributs, int nTaille);
  bool __bAppelleFoncteurComposante(const wchar_t* pszIdType, int n, u32 nOptions);
  // A property of an element of the array a component object offers
  // through indexed accessor nAccesseur (vmProprieteElementTableau.cpp): the
  // row and column on top (from 1), the object below them or, with
  // bInstanceCourante, in the instance register; the value read pushed, or
  // the value below written (converted to nType) and popped. False with the
  // error filled.
  bool __EmpileProprieteElementTableau(int nAccesseur, int nPropriete, int bInstanceCourante);
  bool __AffecteProprieteElementTableau(int nAccesseur, int nPropriete, u32 nType, int bInstanceCourante);
  // The answers of the array interface's property operations.
  enum EResultatOperation : u32 {
    RESULTAT_OPERATION_FAIT = 0,
    RESULTAT_OPERATION_ECHEC = 0x80000001u,    // the error is filled
    RESULTAT_OPERATION_LIGNE = 0x80000006u,    // bad row
    RESULTAT_OPERATION_COLONNE = 0x80000007u,  // bad column
  };
  // The indices popped and the array face of the object's accessor (one
  // reference); false with the error filled.
  bool __bPrepareOperationProprieteElementTableau(int nAccesseur, IObjetTableau*& piTableau, int& nLigne,
                                                  int& nColonne, signed char bInstanceCourante);
  // True for a done operation; else the error of the answer filled (the
  // row or column check for a bad index, 1056 without detail). Releases
  // the array face.
  bool __TermineOperationProprieteElementTableau(EResultatOperation eResultat, IObjetTableau* piTableau, int nLigne,
                                                 int nColonne);

  // ---- The rest of the machine interface (vmInterface.cpp): the slots that
  // no other file of the machine serves. Versions and library number as
  // IVM says; the fixed answers of the features this build does not carry;
  // obsolete forms forwarding to their successors; and the operations whose
  // features are not built yet, which answer failure (false, 0 or null) and
  // put user error 1130 on the error object they are given.
  int nGetVersion() override { return kVERSION; }
  int nGetCompatSince() override { return kCOMPATIBLE_DEPUIS; }
  int nGetDllNum() override { return 0; }
  int nOperationThread(unsigned int nCode) override;
  const wchar_t* pszGetNomFenetreImpression_OBSOLETE() override { return pszGetNomApercu(); }
  // User error 1130 on the given error object, when there is one.
  static void RemplitIndisponible(CXError* pclErreur);
  bool bPushParam(const CAny*, CXError*) override;
  void SetCallingObject(IObjetAPCode*) override;
  bool bExecuteCode_OBSOLETE(u64, unsigned int, CXError*, int, signed char*) override;
  bool bExecuteProcedure_OBSOLETE(const wchar_t*, CXError*, int) override;
  void OBJ_Utilise(const wchar_t*) override;
  void OBJ_FinProgramme(signed char, const wchar_t*) override;
  void SetFenetre(IFenPrincipale*) override;
  bool bPushVariant(void*, CXError*) override;
  IKLLibrary* piGetComposante_OBSOLETE(int) override;
  void SetEtat(IObjetAPCodeETA*) override;
  bool bOBJ_ExecuteFinSession() override;
  void CallBackLE(const wchar_t*) override;
  int nOuvreFenetre(const wchar_t*, _stINFORESOURCE*, signed char, int, CXError*) override;
  int nOuvreFenetreFille(const wchar_t*, _stINFORESOURCE*, signed char, HWND__*, int, CXError*) override;
  int eGetMode() override;
  void SetCode(int) override;
  IKLLibrary* piGetComposante(int, CXError*) override;
  IObjetAPCode* piChercheObjet(const wchar_t*) override;
  void SetObjetOBJ(IObjetAPCodeOBJ*) override;
  int nTraiteErreur(CXError*, int) override;
  bool bPossedeCode_OBSOLETE(u64, unsigned int) override;
  void FinSectionCritiqueSansVerification() override;
  void DebutSectionCritiqueSansVerification() override;
  IVM* piGetVMThread_OBSOLETE(eCTE, const wchar_t*, void**, CXError*) override;
  bool bCreeThread(eCTE, CXError*) override;
  IKLLibrary* piGetComposanteThread(eCTE, int, CXError*) override;
  void DetruitThread(eCTE, CXError*) override;
  void SetUserContext_OBSOLETE(eCTE, void*) override;
  void* pGetUserContext_OBSOLETE(eCTE) override;
  void VideCacheOBJ() override;
  void CallBackLEMenu(const wchar_t*, const wchar_t*, int) override;
  bool bDeclareTraitementExterne_OBSOLETE(const wchar_t*, CSimpleBuffer*, void**, CXError*) override;
  void SetQBContext(IQBContextExtended*) override;
  void SetPage(IPagePrincipale*) override;
  void SetObjetPage(IObjetAPCodePage*) override;
  bool bIndirection(const wchar_t*, unsigned int, CAny*, CXError*) override;
  unsigned long dwRetourUtilisateur(HWND__*, unsigned int) override;
  unsigned long dwGetInformationModeTest(unsigned int) override;
  bool bAffecteVariableComposante(int, int, int, const CAny*, CXError*) override;
  bool bRecupereVariableComposante(int, int, int, CAny*, CXError*) override;
  IComposant* piGetComposantNom(const wchar_t*) override;
  bool bEmpileChamp(IObjetAPCode*, CXError*) override;
  bool bMCUInterdit() override;
  bool bMCUSuggestion() override;
  const wchar_t* pszGetMCUEmail() override;
  void ActiveMCU(signed char) override;
  unsigned long dwGetInfoMCU(int, unsigned int) override;
  unsigned long SetInfoMCU(int, unsigned long, unsigned int) override;
  IKLVariable* piGetVariable(const wchar_t*, unsigned int, CXError*) override;
  bool bOperationContexteQB(IQBContextExtended*, CXError*, unsigned int) override;
  void SetModeSpecial(unsigned int) override;
  IQBContextExtended* piGetContexteQB_OBSOLETE() override;
  void ActionDebogueur(unsigned int) override;
  bool bRemplitBufferSiteMap_OBSOLETE(CVJBufferMark*, unsigned int) override;
  void ActionThreadPrincipal(unsigned int, unsigned long) override;
  bool bMTEnCours() override;
  bool bThreadPrincipal() override;
  unsigned int uGetMessageMT_OBSOLETE() override;
  IObjetAPCode* piGetCallingObject() override;
  void* hGetObjetCourant() override;
  HWND__* hGetFenetreCourant() override;
  bool bParametreGetAnyNULL(int, int, CAny*, CXError*) override;
  bool bParametreGetIVariable(int, int, IKLVariable**, CXError*) override;
  int nParametreGetID_OBSOLETE(int, int) override;
  bool bParametreEmpile(int, int, IVM*) override;
  bool bEditeurTabulexInterdit() override;
  IParametreExecution* piGetParametreProjet() override;
  bool bDebutSectionCritiqueExSansVerification(unsigned int, unsigned int) override;
  bool bParametreGetValeur(int, int, CAny*) override;
  const wchar_t* pszGetNomApercu() override;
  int nGetStyleApercu() override;
  bool bDeplacementBoutonApercu() override;
  bool bChercheTypeElement(const wchar_t*, unsigned int*, CXError*) override;
  bool bParametreGetIVariableNom(int, int, IKLVariable**, unsigned int, CXError*) override;
  bool bParametreGetNomVariable(int, int, const wchar_t**, unsigned int, CXError*) override;
  bool bExecuteCodeAJAX_OBSOLETE(u64, unsigned int, CXError*, int, unsigned int) override;
  bool bExecuteProcedureAJAX(const wchar_t*, void*, CXError*, int, unsigned int) override;
  bool bExecutionAJAXEnCours() override;
  bool bTraitementAJAX_OBSOLETE(u64, unsigned int, int*) override;
  bool bExecuteTest(u64, unsigned int, CXError*, int, unsigned int) override;
  CActionPredefinie* pclGetActionPredefinie(u64, unsigned int) override;
  bool bPushString(const wchar_t*, CXError*) override;
  bool bPushBoolean(signed char, CXError*) override;
  IListeTestVM* piCreeListeTest(IListeTest*) override;
  IGroupeTestVM* piCreeGroupeTest(IGroupeTest*) override;
  ITestVM* piCreeTest(ITest*) override;
  void SetGroupeTestNext(IGroupeTest*, ITest*) override;
  const wchar_t* pszGetNomTestElement(const wchar_t*, unsigned int, CXError*) override;
  void SetContexteTest(STContexteTest*) override;
  int nEmpileParametre(int, int, IVM*, CXError*) override;
  bool bSetModeAJAX(signed char) override;
  IParametreSessionWeb* piGetParametreSessionWeb() override;
  bool bGetObjetAPCodeParametre(int, int, IObjetAPCode**, CXError*) override;
  bool bForceValeur(int, int, CXError*) override;
  void PrepareAppelProcedure() override;
  bool bEmpileParametreProcedure(CAny*, signed char, signed char*) override;
  bool bAppelleProcedure(u64, unsigned int, int) override;
  void TermineAppelProcedure(int) override;
  void SetContexteVMServeurQB(IContexteVMServeurQB*) override;
  bool bParametreGetIVariableValeur(int, int, IKLVariable**, CXError*) override;
  bool bEmpileRubriqueProcedure(IQBItemData*, int) override;
  void SetProfilerTemporairementInactif(signed char) override;
  IQBContextExtended* piGetContexteQB(CXError*) override;
  IQBContextExtended* piGetContexteQBDirect() override;
  bool bCLED_DEPRECATED() override;
  IKLTableau* piCreeTableauSansAgrandissement() override;
  bool bPushTableau(IKLTableau*, CXError*) override;
  void RetourMethodeComposante(CCtxInfo*, void*, unsigned int) override;
  IObjetAPCode* piChercheElement(const wchar_t*) override;
  bool bTermineGroupeTest(IGroupeTestVM*, CXError*) override;
  bool bTermineListeTest(IListeTestVM*, CXError*) override;
  bool vbGetAdresseObjetComposante(void*&, IObjetBase*, ITypeDescription*, int, CXError*) override;
  bool vbGetAdresseObjetComposante(void*&, IObjetComposante*, ITypeDescription*, int, CXError*) override;
  bool vbGetAdresseObjetComposante(void*&, CAny*, ITypeDescription*, int, CXError*) override;
  bool vbGetAdresseObjetComposanteParam(void*&, int, int, ITypeDescription*, int, CXError*) override;
  bool bAttacheFenetre(IFenPrincipale*, CXError*) override;
  int nOuvreFenetreFilleEx(const wchar_t*, _stINFORESOURCE*, signed char, HWND__*, int, IQBContextExtended*, CXError*) override;
  ITestVM* piSetTestEnCours(ITest*) override;
  IInfoCtxCollecteur* piGetIInfoCtxCollecteur() override;
  IImageLoader* vpiAsImageLoader() override;
  IThreadVM* piGetThreadCourant() override;
  bool vbParametreConstruitChaineW(const CXYString<wchar_t>&, int, int, CXYString<wchar_t>&, CXError*) override;
  bool bPushGenerique(void*, unsigned int, CXError*) override;
  bool bCopieMembreAMembre(CAny&, const CAny&, CXError*) override;
  bool bAlloueObjetDynamique(STAlloueObjetDynamique&, CXError*) override;
  IObjetComposante* vpiCreeObjetComposante(ITypeDescription*, CXError*) override;
  void vSetPlanAction(IPlanActionExec*) override;
  int veAjouteElementVide(IObjetBase*, IObjetBase**, CXError*) override;
  bool vbEnModeFabrique() override;
  bool vbParametreGetAnyObjet(int, int, CAny*, CXError*) override;
  bool vbParametreGetCAString(int, int, CXYString<char>&, const STOCAW*, CXError*) override;
  bool vbParametreGetCWString(int, int, CXYString<wchar_t>&, const STOCAW*, CXError*) override;
  IEvenementProfiler* vpiCreeEvenementProfiler() override;
  bool vbParametreConstruitChaineA(const CXYString<char>&, int, int, CXYString<char>&, CXError*) override;
  bool bPushStringW_Latin(const wchar_t*, CXError*) override;
  bool bPushStringW_Latin(const wchar_t*, signed char, CXError*) override;
  bool bPushStringW_ACP(const wchar_t*, CXError*) override;
  bool bPushStringW_ACP(const wchar_t*, signed char, CXError*) override;
  bool bPushStringW_Cur(const wchar_t*, CXError*) override;
  bool bPushStringW_Cur(const wchar_t*, signed char, CXError*) override;
  void SetFenetreFille(IObjetAPCode*) override;
  void vLibereSectionCritique(STKLAppel*) override;
  void vReprendSectionCritique(STKLAppel*) override;
  bool vbChargeToutComposantTKX(CXError*) override;
  bool bEnumereElement(IEnumerationElement*, const wchar_t*, int) override;
  ISurchargeTraitement* vpiDupliqueSurcharge(IObjetAPCode*, ISurchargeTraitement*) override;
  bool vbExecuteCodeAJAX(u64, unsigned int, ISurchargeTraitement*, CXError*, int) override;
  bool vbTraitementAJAX(u64, unsigned int, ISurchargeTraitement*) override;
  void vSetValeurRetourMultiType(void*, int, void*, unsigned int) override;
  IObjetAPCode* vpiGetMonChampPopup() override;
  unsigned short vwGetTypeParametre(int, int, unsigned int) override;
  CXError* vpclGetExecExNationContexte(STGetExecParam* pst) override;
  void vFinImpression() override;
  bool vbConstruitMultiValeurParametre(int, int, CAny&, CXError*) override;
  IVM* vpiInitialiseThreadExterne() override;
  void vTermineThreadExterne() override;
  ISectionCritiqueRelease* vpiEntreSectionCritiqueObjetComposante(IObjetComposante*, IObjetComposante*) override;
  unsigned short vwGetTypeRetourFonctionKL(int, int, int) override;
  bool vbVerifieParametreFonctionKL(int, int, int, CAny*, int*, CXError*) override;
  bool vbParametreGetIKLTableau(int, int, IKLTableau*&, unsigned short, ITypeDescription*, CXError*) override;
  bool vbParametreGetTabAny(int, int, STTabAny&, CXError*) override;
  IVM* vpiGetVMThread(eCTE, const wchar_t*, CXPtrObjet<IAppelMethode>*, CXError*) override;
  bool vbDeclareTraitementExterne(const wchar_t*, CSimpleBuffer*, CXPtrObjet<IAppelMethode>*, CXError*) override;
  void vSetContexteQBObjetAssocie(IQBContextExtended*) override;
  bool vbTelemetrieActive() override;
  int vnGetDelaiInactiviteTelemetrie_OBSOLETE() override;
  void vAjouteTempsExecutionTraitement_OBSOLETE(IObjetAPCode*, unsigned int, u64) override;
  void vAjouteTempsUtilisation_OBSOLETE(u64, u64) override;
  const wchar_t* vpszGetNomProjet() override;
  const wchar_t* vpszGetNomConfiguration() override;
  ITelemetrie* vpiGetTelemetrieFenetre() override;
  bool vbChargeComposant(STChargeComposant&) override;
  ICapturePile* vpiGetCapturePile(int, CXError*) override;
  int vnEmpileCapturePile(ICapturePile*) override;
  ITelemetrie* vpiGetTelemetrieEtat() override;
  ITelemetrie* vpiGetTelemetrieRequete(const wchar_t*) override;
  bool vbLoadBufferImage(const wchar_t*, CSimpleBuffer&, EFacteurDPIImage&, CXError*) override;
  // The language's name of a type word.
  void RemplitNomType(unsigned short nType, CXYString<wchar_t>& strNom) override;

 protected:
  CVM(CVM* pclParent, CVM* pclAppelante, CVM* pclTroisieme, CThread* pclThread, eTYPEVM eType,
      CContexteElement* pclContexte);

  CVM& operator=(const CVM&) = delete;

  // The task machine made as new reads and resets the machine's state.
  friend class CVMTache;
  // Joins the element instance's list of machines.
  void __RejointInstance(CInstanceElement* pclInstance);
  // The global variables in use.
  void SetGestVar(CGestVar* pclGestVar) { m_pclGestVar = pclGestVar; }
  // Before any write of a register of STContexteHorsRunVM, and before the
  // head of the local chain moves other than by a call's save: the calls'
  // saves that hold only their run's registers take the others, still the
  // machine's own, in (none are left after).
  void __CompleteSauvesPartielles() {
    const auto* pst = static_cast<const STContexteLocalVM*>(m_pSauveContexteLocal);
    if (pst != nullptr && pst->m_nVersionCode == STContexteLocalVM::kVERSION_SAUVE_PARTIELLE) [[unlikely]] {
      __CompleteSauvesPartiellesEnAttente();
    }
  }

 private:
  class CEntreeRun;
  class CSauveLocaleRun;
  void __CompleteSauvesPartiellesEnAttente();
  // The steps of __bBeforeRun after the save of the local context, and
  // those of __AfterRun before its restore.
  // pstLocale, when given, receives what the frame's kept declaration
  // leaves for the loop (CGestVar::bRepriseDeclaration), when it served.
  // pbRepris, when given, tells whether the variables were declared by the
  // kept declaration, by its inline road (CCodeExec::__bDeclarationReprise)
  // or by the one of a plan that makes strings (__bRepriseChainesRun), its
  // objects as made.
  bool __bPrepareRun(const CManipuleInstance* pclInstance, CCodeExec* pclFrame, int nNbParam, unsigned int nOption,
                     CGestVar::STLocaleEntier4* pstLocale = nullptr, bool* pbRepris = nullptr);
  // A procedure's run from outside the machine's code (a task's, a timer's,
  // a callback's, a call by name), its frame prepared and current, with the
  // local context saved as a call's is (CSauveLocaleRun: in this run's own
  // frame, the run's registers only, until a write of the others completes
  // it): __bBeforeRun, __MainRun with the objects given and pclRetour as
  // the return slot, __AfterRun, in one pass. The frame's caller is
  // forgotten before its end. False when the preparation failed.
  bool __bRunDepuisDehors(const CManipuleInstance* pclInstance, CCodeExec* pclFrame, int nNbParam,
                          unsigned int nOption, CSLevel* pclRetour, IObjetAPCode* piObjet, IObjetAPCode* piOrigine);
  // Its kept declaration of a plan that makes strings, once the inline road
  // declined (out of it: CCodeExec::__bDeclarationRepriseChaines): true,
  // the frame's variables taken back and where the machine stood then left
  // in the frame (CCodeExec::stGetRepriseChaines); false, nothing done, for
  // the frame's declaration to make (bDeclarationVariable, which tries
  // both kept roads again first). REQUIRES: as that road's.
  [[gnu::noinline]] bool __bRepriseChainesRun(CCodeExec* pclFrame, CCodeTraitement* pclTraitement, int nNbParam,
                                              CSLevel* pclSommet);
  // bModeRendu: the run's end gave back a return's mode and nothing since
  // sets it (a return's mode is set only inside a run, whose end gives it
  // back).
  // bSansEtapes: the frame is an internal procedure's, new for the loop's
  // own call, whose run ended by its short end (__MainRun): no instance,
  // nothing deferred (only handlers defer), so steps 1 to 3 find nothing.
  // bSauveRendLeCadre: the caller's CSauveLocaleRun::Restaure follows at
  // once and gives m_pclCodeExec its value (null on its road that does not).
  // bRepriseUnThread: the frame was taken while one thread ran (its parent
  // lent: CCodeExec::SetParentPrete) and its variables taken back by its
  // kept declaration; with bSansEtapes, its give-back is proven
  // (CCodeExec::RendRun's bProuve).
  // bMethodeProuvee: the frame is a method's on this, new for the direct
  // road while one thread ran (no parent, the caller's instance borrowed
  // as proven), its variables taken back by its kept declaration, and its
  // run ended by its short end: the same proofs hold (only handlers add
  // holders, start threads, search from a frame or write its call block)
  // once the borrow is forgotten, which gives nothing back.
  void __TermineRun(bool bModeRendu = false, bool bSansEtapes = false, bool bSauveRendLeCadre = false,
                    bool bRepriseUnThread = false, bool bMethodeProuvee = false);
  // __TermineRun's first two steps: the frame's saved context and its
  // deferred treatments given back to the machine.
  void __RendContexteEtDifferes(CCodeExec* pclFrame);
  // The last step of __AfterRun: the local context back from the save at
  // the head of the chain, whose block goes back to the allocator.
  void __RestaureSauveLocale();
  // A save of the local context held outside the allocator (pst) moved
  // into a block of it wherever the chains of saves still lead to it (the
  // chain of local saves, the local context of every full save); left out
  // of them when memory is refused. Nothing when nothing leads to it.
  void __DeplaceSauveLocale(const STContexteLocalVM* pst);

  // The creation steps that every form shares: the machine made, its stack
  // allocated (the machine goes if that fails).
  static CVM* __s_pclNouvelle(CVM* pclParent, CVM* pclAppelante, CVM* pclTroisieme, CThread* pclThread,
                              eTYPEVM eType, CContexteElement* pclContexte, bool bPile);
  // The block allocator of the saved contexts: the thread's, else the
  // machine's own.
  CBlocMemoire& __clGetBlocMemoire();
  // The limit steps of a run that may not start.
  void __EtapesLimite();
  // The end steps of __MainRun from the third, when more than the loop's own
  // code ran (or the analysis record was made): what the entry saved is
  // in clEntree, the record (or none) and the log's event; bObjetsRepris
  // and nGenerationDebut, __MainRun's (its report of the kept declaration
  // and the generation at its start).
  void __EtapesFinRun(CCodeExec* pclFrame, CEntreeRun& clEntree, CInfoAnalyseAppel* pclAnalyse, int nTypeEvenementSauve,
                      u32 nNumEvenementSauve, bool bObjetsRepris, u64 nGenerationDebut);
  // The steps of a run: the instructions of the frame's code while the run
  // flag is set (the code is [pbyDebut, pbyDebut + nTaille)); the commonest
  // ones run in the loop itself.
  void __BoucleRun(CCodeExec* pclFrame, const u8* pbyDebut, std::size_t nTaille);
  // The same steps up to the first that goes back or needs more than a few
  // registers; __BoucleRun goes on from there (a call's body that runs
  // straight through never enters it).
  // stLocale: a local of the frame it may read without its checks (see
  // __MainRun).
  void __BoucleDebutRun(CCodeExec* pclFrame, const u8* pbyDebut, std::size_t nTaille,
                        CGestVar::STLocaleEntier4 stLocale);
  // A step of the loop resolved once (vmExecution.cpp): the checks of its
  // instructions and locals made, what they found kept for the next times
  // the step runs while only the loop's own steps have run.
  struct STPasResolu {
    const u8* pc;                 // where the step starts
    void* pEtiquette;             // the loop's code for it
    unsigned char* pbyA;          // the memory of the local it changes or tests
    unsigned char* pbyB;          // the memory of the other local it reads, or null
    const void* pObjet;           // the array, the limit or the view it reads, or null
    u8* pcSuite;                  // where it goes on
    union {
      u8* pcSaut;                 // where it jumps
      unsigned char* pbyC;        // (a step that does not jump) the memory of a third local it reads, or null
    };
    const STPasResolu* pstSuite;  // the slot of the step at pcSuite
    const STPasResolu* pstSaut;   // the slot of the step at pcSaut
    const CCodeExec* pclFrame;    // the frame of the run that wrote it (the machine's current one)
    i32 n;                        // its constant (32 bits, as every step's)
    bool bSoustrait;              // a sum that subtracts its term
    u16 wType;                    // the type of the strings it pushes or stores (16 or 19), or 0
  };
  static constexpr unsigned int kNB_PAS_RESOLUS = 32;  // (one bit each in a 32-bit mask)
  // The resolved steps, shared by the nested runs, each with its own mask
  // of valid ones.
  struct STPasResolus {
    STPasResolu tab[kNB_PAS_RESOLUS];
    u64 nNbRun = 0;              // the runs of __BoucleRun begun (the only writers of steps)
    u64 nNbRunPreuve = ~u64{0};  // nNbRun when the call of the last proving handler began
  };
  STPasResolus m_stPasResolus;
  // The steps of nMasque (m_nPasGestionnaire, whose steps read no object:
  // an array, a loop's limit) that a run of pclFrame wrote in ptabPas (when
  // no run began since the proving handler's call did, nothing wrote over
  // the steps of the run that called it: all of them, which its caller
  // takes without this walk).
  [[gnu::noinline]] static u32 s_nPasGardables(const STPasResolu* ptabPas, u32 nMasque,
                                               const CCodeExec* pclFrame) noexcept;
  // The step of a walk's call block at pc (PushVoid, the pushes of a text,
  // the rank, a separator and the count, the call of a component function;
  // every byte before pbyFin, the kinds ptabGenre in force) written into
  // ptabPas for a run of pclFrame, with the steps of the stores after its
  // call (a constant into an I4 local, a string into a string local of its
  // kind), tabEtiquette the run loop's code of each of the three: the bits
  // of the slots written, none when the code at pc is no such block. And a
  // step that reads no object and does not jump written into its slot: its
  // bit.
  [[gnu::noinline]] static u32 s_nResoutBlocParcours(STPasResolu* ptabPas, const CCodeExec* pclFrame, u8* pc,
                                                     const u8* pbyFin, const std::atomic<std::uintptr_t>* ptabGenre,
                                                     u32 nVersionCode, void* const* tabEtiquette) noexcept;
  static u32 s_nEcritPas(STPasResolu* ptabPas, const CCodeExec* pclFrame, const u8* q, void* pEtiquette,
                         unsigned char* pbyA, unsigned char* pbyB, unsigned char* pbyC, u8* pcSuite, i32 n,
                         u16 wType) noexcept;
  // The top error choice of a frame (none: no choice, action 2). The
  // frames do not carry their choices yet: none.
  CActionErreur* __pclGetActionErreurFrame(CCodeExec* pclFrame);
  // Empties the object cache of members and properties.
  void __CacheVideObjet();
  // The end of a loop over a data file (the context names a file): at its
  // natural end the filter it set goes and the saved position comes back,
  // else the position is only freed; the browse state is released.
  void __TermineBoucleFichier(bool bFinNormale);
  // Ends the loops still open in a frame (the current one through the
  // machine's loop context).
  void __TermineBouclesFrame(CCodeExec* pclFrame);


  // Members, in the order of the machine's description (the execution
  // registers are the STContexteVM base).
  u64 m_nInfoElement = 0;                   // handed from the context element to the element instance
  std::atomic<u32> m_nMarqueValide{0};      // kMARQUE_VALIDE once built
  CCodeExec* m_pclCodeExecErreur = nullptr;            // error and exception frames (counted)
  CCodeExec* m_pclCodeExecErreurEnAttente = nullptr;
  CCodeExec* m_pclCodeExecException = nullptr;
  CCodeExec* m_pclCodeExecExceptionEnAttente = nullptr;
  CVM* m_pclVMTraitementErreur = nullptr;
  CVM* m_pclVMTraitementException = nullptr;
  CDumpBuffer* m_pclDumpException = nullptr;  // the dump prepared for the exception being handled (owned)
  CInfoProchainAppel m_clInfoProchainAppel;  // filled by components before a call
  CContexteBoucle m_clContexteBoucle;       // the current loop (Instruction*.cpp)
  CManipuleInstance m_clManipuleInstance;   // the instance register (InstructionObjet.cpp)
  // The holder of a method call that outlives the run it starts (a local of
  // the call's handler): the frame of that run designates its instance
  // without a reference of its own. Null otherwise.
  const CManipuleInstance* m_pclInstancePretee = nullptr;
  // Set while that holder itself designates its instance without a
  // reference (the running frame's, lent to a call on this).
  bool m_bInstancePreteeEmpruntee = false;
  CSLevel* m_pclDebutPile = nullptr;        // base of the value stack
  // The guard slots below the base are written only by damaged code, and
  // only code that may move the top by itself can write them: the handlers
  // and whatever a run returns to other than the loop's own internal call.
  // Each entry into such code counts one generation; the guard found empty
  // at the end of a run records the generation. A run of the loop's own
  // call that ends in the generation recorded met no such code since the
  // guard was found empty: its end does not look at the guard again (any
  // other run's end does).
  // Every entry of a handler counts one, wherever it is called from: at a
  // handler's start, one generation alone since the guard was found empty
  // is that handler's own (a method call on this then runs as the loop's
  // own call, __bAppelMethodeSurThis).
  // (64 bits: the count never comes round to a generation recorded long ago.)
  u64 m_nGenerationGarde = 0;
  u64 m_nGenerationGardeVide = ~u64{1};  // none recorded yet (neither the count nor the one before it)
  // The generation of the last run whose entry found no call-analysis
  // record possible (no profiler bit, no context, or neither a log object
  // nor analysis words in it; ~1: none yet, neither the count nor the one
  // before it). Those are written only by code that counts a generation
  // (handlers, runs other than the loop's own call): in that generation,
  // the loop's own call finds none possible either (and the call on this
  // in the generation its handler's entry counted next, when nothing else
  // counted: __bAppelMethodeDirecte).
  u64 m_nGenerationSansAnalyse = ~u64{1};
  // The frame of a handler that has just changed nothing the resolved
  // steps of a run of that frame read (a method call on this whose own run
  // ended well), until the run that called it takes the proof and keeps
  // its steps (__BoucleRun, which empties it before each handler); else
  // null.
  const CCodeExec* m_pclFrameSansEffet = nullptr;
  // Set by the machine's own call of a built-in that does nothing the
  // program could see but give its result (CTablesComposanteVM::
  // s_bSansEffet), on the machine's own component object, when it ended
  // without an error; the plain call handler empties it before its call and
  // reads it after (Inst_LibCall).
  bool m_bAppelSansEffet = false;
  // Set by the run loop when it pushed the call block of the plain call
  // handler's next call with its two text parameters borrowed from their
  // locals (slots of owner 0, no holder taken: pbyParametresEmpruntes):
  // __LibCall empties it at its start and, unless the built-ins' direct
  // road takes the call, takes the two holders then (the general road's
  // slots own their texts).
  bool m_bParametresEmpruntes = false;
  u64 m_nAppelsIntegresDirects = 0;  // see nGetAppelsIntegresDirects
  u64 m_nAppelsEmpruntes = 0;        // see nGetAppelsEmpruntes
  u64 m_nAppelsLegersMethode = 0;    // see nGetAppelsLegersMethode
  // The proof of a handler that began no run and changed nothing those
  // steps read (nor the frame's code but its position, nor its locals'
  // objects, nor the tables and frame in force, nor the kinds): its pushes
  // and pops alone, or values written into what no step reads.
  // Such a proof also holds for every frame below the running one (its
  // callers): none of the handlers that give one writes a variable's
  // object, a frame's code or the tables in force, whichever frame they
  // belong to; nor a guard slot below the stack's base (they hold nothing,
  // and a proof's operands are values: see m_nNonProuveesGardeVide). Each generation in which one was given counts once
  // (m_nNbGenerationsProuvees), so that a run loop's own call of an
  // internal procedure tells a callee whose every generation was a
  // proving handler's (see __BoucleRun).
  void __ProuveSansEffet() {
    m_pclFrameSansEffet = m_pclCodeExec;
    m_stPasResolus.nNbRunPreuve = m_stPasResolus.nNbRun;
    m_nNbGenerationsProuvees += m_nGenerationProuvee != m_nGenerationGarde ? 1 : 0;
    m_nGenerationProuvee = m_nGenerationGarde;
  }
  // The resolved steps that read no object of the run that calls a handler
  // (__BoucleRun, which writes its mask there whenever it changes), which a
  // handler that proves it changed nothing gives back as it found them.
  u32 m_nPasGestionnaire = 0;
  CSLevel* m_pclLimitePile = nullptr;       // its overflow limit in force
  CSLevel* m_pclFinPile = nullptr;          // one past its last slot in force
  CSLevel* m_pclFinPileEntiere = nullptr;   // one past the whole stack's last slot
  std::unique_ptr<CSLevel, STLiberePileVM> m_tabPile;
  std::atomic<i32> m_nNbReference{1};
  i32 m_nNbReferenceArretAuto = 0;          // the count at which the thread ends by itself
  CVM* m_pclVMParent = nullptr;             // each of the three held by a reference
  CVM* m_pclVMAppelante = nullptr;
  CVM* m_pclVMTroisieme = nullptr;
  CVM* m_tabVMThreadExterne[kNB_THREAD_EXTERNE] = {};  // machines of the external threads (counted)
  IExtensionLangage* m_piExtension = nullptr;  // head of the hooks (owned); null: none
  bool m_bExtensionLog = false;                // the execution log's hook is in the chain
  CStockage m_clStockage;                   // per-machine information slots
  CXError m_clErreur;                       // the current error
  CXError m_clErreurNonFatale;              // the last non-fatal error
  CXError m_clErreurProprieteDINO;          // the error of a component object's property
  CXError m_clErreurMethodeDINO;            // the method error of native calls (level 1: none)
  EFacteurDPIImage m_eFacteurDPI{};         // the screen density factor of images
  u8 m_bErreurNonFatale = 0;
  u8 m_bErreurPropagee = 0;
  u8 m_bExecutionInterdite = 0;
  u8 m_bTraitementErreurEnCours = 0;        // a CASE ERROR block is running
  u8 m_bRechercheActionEnCours = 0;         // guards the nested search in caller machines
  u8 m_bVMSpeciale = 0;                     // kind 2 with a third machine, kind 11 with a parent only
  u8 m_bRemplitPileEnCours = 0;             // the machine's frames are being listed
  CTZList<CListeVMFille> m_listeVMFille;    // the child machines
  int m_nNbSauveContexte = 0;               // saved contexts (at most 400)
  u32 m_nEtatTraitement = 0;                // bit 0: read by generic action 7
  int m_nNbAppelImbrique = 0;               // nested runs
  // The light road's frames (vmAppelLeger.cpp), made on its first call:
  // as many as runs may nest.
  std::unique_ptr<std::byte[]> m_pbyCadresLegers;
  CContexteAlphabet* m_pclContexteNation = nullptr;  // counted
  CListeTimer m_clListeTimer;
  CThread* m_pclThread = nullptr;           // the thread that runs the machine
  CEnsembleThread m_tabThread;              // the threads the machine started
  CExecContexteQB* m_pclContexteQBElement = nullptr;  // the associated database context (one reference)
  // The machine's image-loader face: images through the machine, its
  // density factor.
  class CChargeurImageVM final : public CIImageLoader {
   public:
    explicit CChargeurImageVM(CVM& clVM) noexcept : m_clVM(clVM) {}
    bool vbLoadBufferImage(const wchar_t* pszNom, CSimpleBuffer* pclBuffer, int* peFacteur,
                           CXError* pclErreur) override;
    void vSetFacteurDPI(int nFacteur) override;
    int veGetFacteurDPI() override;

   private:
    CVM& m_clVM;
  };
  CChargeurImageVM m_clChargeurImage{*this};
  u32 m_nOptionDeclaration = 0;             // bit 1: option of variable declaration
  CInstanceElement* m_pclInstanceElement = nullptr;
  std::uintptr_t m_nInfoElement2 = 0;       // the context element's last word
  CCompatAnsiUnicode m_clCompatAnsiUnicodeAppelant = CCompatAnsiUnicode::Invalide;  // of the calling component
  CCompatAnsiUnicode m_clCompatAnsiUnicodeForce = CCompatAnsiUnicode::Invalide;   // first place of the setting
  CCompatAnsiUnicode m_clCompatAnsiUnicodeDefaut = CCompatAnsiUnicode::Invalide;  // third place
  IObjetAPCode* m_piObjetElement = nullptr;  // the machine's own element object
  IObjetAPCode* m_pclFenetre = nullptr;     // the attached window, program and report
  IObjetAPCode* m_pclObjetOBJ = nullptr;
  IObjetAPCode* m_pclEtat = nullptr;
  CAccesObjetIHM* m_pclAccesElement = nullptr;  // the attached window's or report's access object (one reference)
  u8 m_bOptionGlobale = 0;                  // copied from the global information
  // The name table of m_clGestVar, made in place (declared first: it
  // outlives the manager).
  alignas(void*) unsigned char m_tabStockageHashGestVar[CGestVar::kTAILLE_STOCKAGE_HASH];
  CGestVar m_clGestVar;                     // the machine's own global variables
  std::atomic<i32> m_nNbUtilisateurGestVar{1};  // machines using m_clGestVar
  CGestVar* m_pclGestVar = &m_clGestVar;    // the global variables in use
  u32 m_nOptionGenerique = 0;               // generic actions 16, 17, 19
  u32 m_nOptionVM = kOPTIONVM_PROFILER;
  STKLAppel* m_pclAppelCourant = nullptr;   // the call record of a native call
  std::atomic<bool> m_bExecution{true};     // the run flag
  i64 m_nBudgetPas = -1;                    // the steps left to the runs (SetBudgetPas), negative: no bound
  std::atomic<int> m_eModeExecution{MODEEXEC_EXECUTION};
  u32 m_nOptionAppelExterne = 0;
  STCallbackExterne m_stCallbackExterne;    // the embedding host's pending callback
  u8 m_bActionExterne = 0;                  // a host action is pending
  std::wstring m_pszActionExterne;          // its text
  CCallbackExterneElement* m_pclCallbackAdapte = nullptr;  // adapted to this machine (one reference)
  CContexteExterne* m_pclContexteCallback = nullptr;       // its external context (null: the current one)
  u8 m_bRetourUtilisateur = 1;              // the user return is still allowed
  unsigned long m_nValeurPilotage = 0;      // kept from the last piloting callback
  CContexteElement* m_pclContexteElement = nullptr;  // owned (claimed from the main machine's list)
  // The context element lies in the machine's own block (a parallel task's
  // copy): it is ended by its destructor alone, never deleted.
  bool m_bContexteElementDansBloc = false;
  CTZListDelete<CZList> m_listeTraitementDiffere;  // deferred treatments (owned): list 0
  CTZListDelete<CZList> m_listeTraitementDiffere1;  // list 1 (end of the event)
  CTZListDelete<CZList> m_listeTraitementDiffere2;  // list 2 (end of an initialisation)
  CTZListDelete<CZList> m_listeObjet1;      // owned objects, deleted with the machine
  // The native callbacks this machine handed out (they live as long as it).
  struct SSupprimeCallBack {
    void operator()(CCodeCallBack* pcl) const;
  };
  std::vector<std::unique_ptr<CCodeCallBack, SSupprimeCallBack>> m_tabCallBack;
  CTZListDelete<CZList> m_listeObjet2;
  CVM* m_pclVMSuivante = nullptr;           // the process-wide list
  CVM* m_pclVMPrecedente = nullptr;
  std::unique_ptr<CBlocMemoire> m_pclBlocMemoirePropre;  // saved contexts without a thread
  std::unique_ptr<CManagerMappingObjet> m_pclManagerMappingObjet;  // made on first use
  std::vector<CGeneriqueObjet*> m_tabParametreFrame;  // the parameter objects the forms last read
  CCacheTraitement m_clCacheTraitement;               // the machine's last lookups by name
  CCodeExec* m_pclCodeExecRecherche = nullptr;  // the frame bGetElement searches, for its call only
  IObjetAPCode* m_piFenetreFille = nullptr;  // the current child window (not counted)
  u8 m_bRechercheFenetreAppelante = 0;        // guards the search of the running code's window in the caller
  u8 m_nMarqueAppelInterne = 0;                // the internal-call marker (kAPPEL_INTERNE_*)
  CExecContexteQB* m_pclContexteQBAppel = nullptr;  // the engine context SetQBContext named (one reference)
  // The cache of controls found by name: entries {name, object (one
  // reference), parent (not counted)}, several per name.
  struct STCacheObjet {
    std::wstring sNom;
    IObjetAPCode* piObjet;
    IObjetAPCode* piParent;
  };
  std::unordered_multimap<std::wstring, STCacheObjet> m_tabCacheObjet;  // by standard name
  eTYPEVM m_eTypeVM;
  CCacheMethode m_clCacheMethode;  // what the calls of methods by name found
  // The generation of the last proof of a handler that changed nothing
  // (__ProuveSansEffet), and the count of the generations in which one was
  // given (each counted once: never more than the generations counted
  // since any moment, and as many only when every one of them was a
  // proving handler's). (Last: the members before them keep their
  // places.)
  u64 m_nGenerationProuvee = ~u64{1};
  u64 m_nNbGenerationsProuvees = 0;
  // The generations counted less those proven when the guard was last
  // found empty by its test (~1: never; the generation of that test is
  // then taken as proven, a later proof of it not counted): while it is
  // still the same, every generation counted since was a proving
  // handler's, and none of those writes the guard (see m_nGenerationGarde).
  u64 m_nNonProuveesGardeVide = ~u64{1};
  CCacheMembre m_clCacheMembre;  // where the reads of members by name found them

 public:
  // The thread's record of the last handler entered that names this
  // machine, if any (moved under that record's lock, see
  // CExceptionManager): the machine's end clears it.
  std::atomic<CExceptionManager*> m_pclDetenteurReactivation{nullptr};
};

// A machine of kind 15 for one parallel task: it answers its instance
// machine's context, and its thread and stack are given when its task
// starts (SetThread, InitialisePileExecution).
class CVMTache final : public CVM {
 public:
  explicit CVMTache(CVM* pclVMInstance);
  CVM* vpclGetVMContexte() override;
  // A worker keeps the machine of the task it ran for its next task of the
  // same instance machine (CThreadTacheWorker::pclPrendVMTache), and the
  // scheduler that of a task a waiting thread ran in place for that
  // thread's next run in place (CParallelTaskScheduler::pclPrendVMEnPlace),
  // rather than ending it and making another. Once its task ended (run, end,
  // release and Termine done), bRemetANeuf makes it what a new machine of
  // its instance machine is, or answers false for a state it does not
  // reset (the machine is then ended, the next task making its own). The
  // rule, state by state, is beside the reset (CVMTacheReprise.cpp).
  bool bRemetANeuf();
  // Whether the machine, made as new, serves a task of pclParent: the same
  // instance machine, still running, with the same element instance and
  // global variables; the element context's copy and the global option are
  // taken again as a new machine takes them. False: end it.
  bool bRepriseParTache(CVM* pclParent);
  // Task machines made since the process started, and those not ended yet.
  static inline std::atomic<u64> ms_nNbFaites{0};
  static inline std::atomic<i64> ms_nNbVivantes{0};
  // A task's machine is made by the thread that runs the task, kept by a
  // worker for its next task and ended by the thread that gives it up
  // (a waiter that ran the task in place, a worker's end): its block is
  // kept for the next one (a few hundred blocks at most) rather than given
  // back to the heap, whose lock those threads would otherwise take in
  // turn. The block also holds, past the machine, the copy of its instance
  // machine's context element: one block a machine where there were two.
  static void* operator new(std::size_t n);
  static void operator delete(void* p) noexcept;

 private:
  ~CVMTache() override;
};

// Fills an internal error of the machine: user error 0 with the place of the
// failure (nLieu) and a detail, as "IE" reference in the debug message.
void RemplitErreurInterne(CXError* pclErreur, int nLieu, int nDetail);

}  // namespace vj
