// CContext: an engine context, the engine's state for one execution context
// of the machine: its number and its table manager (embedded, with the
// default data access parameters). Made and registered by the engine manager
// (CQBManager::xpclGetContext). Its operations come with the engine
// context and its interface.
//
// The manager's count of the context's users changes only under the
// manager's contexts mutex; an external reference (ExternalAddRef) is one
// such user, taken through the manager that made the context, so that the
// context outlives a walk of the manager over its contexts.
//
// What the manager's walks ask of a context (a memory dump, the closing of
// the data accesses to a file, the query of a timer, the end of its
// language component) is answered from what the context holds so far: its
// data accesses and queries come with the engine context itself.
#pragma once

#include <map>
#include <new>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "db/access/CDataAccessParameters.h"
#include "db/manager/CActionClient.h"
#include "db/tablemanager/CTableManager.h"
#include "db/module/CXErrorModule7.h"
#include "include/IQBContext.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CAny;
class CComposanteQuillbase;
class CDataAccess;
class CHashTableBounce;
class CXError;
class CNAQBConnection;
class CQBManager;
class CRequete;
class IDumpMemoire;
class IHistoryViews;
class IQBTransaction;
class IVM;

class CReconnectInfo;
class CCopyContextInfo;
class CHashInfoCpyCtx;
class IReconnectSession;

class CContext : public IQBContext {
 public:
  // pclManager: the manager that registers the context (null for one no
  // manager holds: its external references are then no-ops).
  explicit CContext(unsigned int nNumero, CQBManager* pclManager = nullptr)
      : m_nNumero(nNumero), m_pclManager(pclManager) {}
  virtual ~CContext();
  CContext(const CContext&) = delete;
  CContext& operator=(const CContext&) = delete;

  unsigned int nGetNumero() const { return m_nNumero; }
  // The local transaction running on the context (not owned; null: none),
  // and whether it is being committed or rolled back.
  IQBTransaction* piGetTransaction() const { return m_piTransaction; }
  void SetTransaction(IQBTransaction* pi) { m_piTransaction = pi; }
  bool bValidationOuAnnulationTransaction() const { return m_bFinTransaction; }
  void SetValidationOuAnnulationTransaction(bool b) { m_bFinTransaction = b; }
  // Whether the context keeps the journals of its journaled tables (on by
  // default).
  bool bGereJournal() const { return m_bGereJournal; }
  void SetGereJournal(bool b) { m_bGereJournal = b; }
  // The station identifier the application set (empty: none), which the
  // journal writes with each entry.
  const wchar_t* pszGetStationId() const { return m_sPosteId.c_str(); }
  void SetStationId(const wchar_t* psz) { m_sPosteId = psz != nullptr ? psz : L""; }
  CTableManager* pclGetTableManager() { return &m_clTableManager; }
  // The context's data access of a table name, opened on first use with
  // the structure checked and the description of an existing data file
  // (the road of every database function that names a table).
  CDataAccess* xpclGetUserDataAccess(const wchar_t* pszNom, const wchar_t* pszPassword = nullptr) {
    return m_clTableManager.xpclGetUserDataAccess(pszNom, 1, pszPassword, 1, 0, 0);
  }
  // The parameters of a table that has none of its own (its table
  // manager's).
  CDataAccessParameters* pclGetDefaultParameters() { return m_clTableManager.pclGetDefaultParameters(); }
  // The context's own mutex: held around its operations and around a copy
  // of it (taken before the manager's contexts mutex, never after).
  std::recursive_mutex& mutexContexte() { return m_mutexContexte; }

  // The manager's count of users (1 for its creator). REQUIRES: the
  // manager's contexts mutex held.
  int nGetRefManager() const { return m_nRefManager; }
  int nAddRefManager() { return ++m_nRefManager; }
  int nReleaseManager() { return --m_nRefManager; }
  // The machine that gave the last reference back.
  void SetVMLiberation(IVM* piVM) { m_piVMLiberation = piVM; }
  IVM* piGetVMLiberation() const { return m_piVMLiberation; }
  // The machine the context runs in (not owned; none outside one).
  IVM* piGetVM() const { return m_piVM; }
  void SetVM(IVM* piVM) { m_piVM = piVM; }
  // The context's language variables by number (empty when unset); the
  // triggers use 26 (the file), 2 (the position letter), 14 (the
  // function) and 3 (the return code of a before trigger).
  const wchar_t* pszGetVariable(int n) const {
    const auto it = m_mapVariables.find(n);
    return it != m_mapVariables.end() ? it->second.c_str() : L"";
  }
  void xSetVariable(int n, const wchar_t* psz) { m_mapVariables[n] = psz != nullptr ? psz : L""; }

  // One more user, through the manager (AddRefContext).
  void ExternalAddRef();
  // One user less (nReleaseContext with no machine): the last one destroys
  // the context. The users left. REQUIRES: the manager's contexts mutex not
  // held by this thread when this may be the last user.
  int nExternalRelease();

  // ---- What the manager's walks over its contexts ask of each.
  // Declares the context's memory into a dump.
  void vDumpMemoireInstance(IDumpMemoire* piDump);
  // Closes the context's client/server data accesses to that physical name
  // on that connection. The context opens none so far.
  void CloseDataAccessCSFromPhysicalName(CNAQBConnection* pclConnexion, const wchar_t* pszNom, signed char bForce);
  // Closes the context's local data accesses to that file.
  void CloseDataAccessClassicFromPhysicalName(const wchar_t* pszNom);
  // The query of the context that owns that timer, null when none (the
  // context runs no queries so far).
  CRequete* pclGetRequeteFromIdTimer(unsigned int nIdTimer);
  // The language component object the context is bound to (null: none).
  // ComposanteInit binds another and answers the previous one.
  CComposanteQuillbase* pclGetComposante() const { return m_pclComposante; }
  CComposanteQuillbase* ComposanteInit(CComposanteQuillbase* pcl);
  // Missing data files are created when an access opens them (off for a
  // new context).
  bool bAutoCreate() const { return m_bAutoCreate; }
  void FixeAutoCreateMode(bool b) { m_bAutoCreate = b; }

  // ---- Copy for another thread (CQBManager::xpclGetCopyOfContext).
  // Takes over the state of pclSource, recording in pclCopies each source
  // object and its copy (the source context itself first, unless already
  // there). So far the context's state is its language component binding,
  // which a light copy (option 0x20) leaves out; its settings, data
  // accesses, triggers and connections come with the engine context. REQUIRES: the
  // source's own mutex held. Throws std::bad_alloc.
  // pclInfo (may be null) learns the server clients of the source's
  // sessions; the copy takes no session (it opens its own).
  void vxCopyContext(CContext* pclSource, CHashTableBounce* pclCopies, CCopyContextInfo* pclInfo,
                     unsigned int nOptions);
  // After the servers copied their side: the copied objects take the ids
  // the servers gave their copies (pclCopiesServeur), found through the
  // source objects' copies (pclCopies). The context holds no client/server
  // object so far: nothing to patch.
  void vxPatchCopyContext(CHashTableBounce* pclCopies, CHashInfoCpyCtx* pclCopiesServeur);
  // Whether a failed copy should be tried again because the context
  // recovered a lost connection from that error (it holds none so far).
  bool bCatchCnxError(CXError* pclErreur);

  // ---- Sessions of the context's server connections, which a
  // reconnection opens again (not owned: each stays until removed, and its
  // holder removes it before it ends). Throws std::bad_alloc.
  void xAddSessionServeur(IReconnectSession* pi);
  void RemoveSessionServeur(IReconnectSession* pi);
  // Gives the record every session of the context (CQBManager::xReconnecte).
  void xReconnectSession(CReconnectInfo* pclInfo);

  // ---- The client on whose behalf the context works now: a server call
  // runs with its caller's information swapped in, and swapped back after.
  // REQUIRES: the context's thread (the main thread's machine).
  void SwapClientInfo(CClientInfo* pcl) { std::swap(m_clClientInfo, *pcl); }
  const CClientInfo& clGetClientInfo() const { return m_clClientInfo; }

  // ---- Windows the context opens.
  // Opens the window on that machine (the main thread's); false with the
  // error filled when it cannot.
  bool OpenWindowGUI(const wchar_t* pszFenetre, signed char bFlag, IVM* piVM, CXError* pclErreur);
  // Opens a window from any thread: on the main thread at once; from
  // another, as a request queued for the main thread (the manager's
  // bGetAction), waited for at most nAttenteMs. A request the main thread
  // has not taken by then is given up: false, the error's level 3 (the main
  // thread drops it later). One it has taken is waited for to its end.
  // REQUIRES: the context's own mutex not held by this thread.
  static constexpr unsigned int kATTENTE_FENETRE = 20000;
  bool bOpenWindow(const wchar_t* pszFenetre, signed char bFlag, IVM* piVM, bool bThreadPrincipal, CXError* pclErreur,
                   unsigned int nAttenteMs = kATTENTE_FENETRE);

  // The views the history search reads (not owned; null: none given).
  IHistoryViews* piGetHistoryViews() const { return m_piVuesHistorique; }
  void SetHistoryViews(IHistoryViews* pi) { m_piVuesHistorique = pi; }

 private:
  unsigned int m_nNumero;
  CQBManager* m_pclManager;
  int m_nRefManager = 1;
  IVM* m_piVMLiberation = nullptr;
  IVM* m_piVM = nullptr;
  std::map<int, std::wstring> m_mapVariables;
  std::recursive_mutex m_mutexContexte;
  CComposanteQuillbase* m_pclComposante = nullptr;  // not owned
  bool m_bAutoCreate = false;
  CTableManager m_clTableManager{this};
  IQBTransaction* m_piTransaction = nullptr;
  bool m_bFinTransaction = false;
  bool m_bGereJournal = true;
  std::wstring m_sPosteId;
  std::vector<IReconnectSession*> m_tabSessions;  // guarded by m_mutexContexte
  CClientInfo m_clClientInfo;
  IHistoryViews* m_piVuesHistorique = nullptr;

  // ---- Operation skeleton and error state (CContextOperation.cpp, CContextErreurs.cpp).
 public:
  // Levels of the context error beside 1, 2 and 3: run the operation again
  // (never left in an error once the operation returns), and the answers of
  // the assistance handed over to the machine unchanged.
  static constexpr int kNIVEAU_REESSAI = 0x40000001;
  static constexpr int kNIVEAU_ASSISTANCE_3 = 0x40000003;
  static constexpr int kNIVEAU_ASSISTANCE_4 = 0x40000004;
  static constexpr int kNIVEAU_ASSISTANCE_8 = 0x40000008;
  // The status byte of a call: kSTATUT_DEBUT at the start (repairs still
  // allowed); kSTATUT_ECHEC set by every catch routine; kSTATUT_FIN by the
  // memory and unknown-exception routines when they end the operation;
  // kSTATUT_REINDEXATION_AUTRE when the index is being rebuilt by another
  // program; kSTATUT_SANS_REPARATION, set by a caller, forbids the automatic
  // index repair; kSTATUT_POSITIONS is cleared once positions are repaired.
  static constexpr u8 kSTATUT_ECHEC = 0x1;
  static constexpr u8 kSTATUT_POSITIONS = 0x2;
  static constexpr u8 kSTATUT_DEBUT = kSTATUT_POSITIONS;
  static constexpr u8 kSTATUT_FIN = 0x4;
  static constexpr u8 kSTATUT_REINDEXATION_AUTRE = 0x8;
  static constexpr u8 kSTATUT_SANS_REPARATION = 0x20;
  // The options marker the language adds to a default set, removed first.
  static constexpr u32 kOPTION_DEFAUT = 0x80;
  // Accepted option sets of the function families (kOPTION_DEFAUT removed).
  static constexpr u32 kOPTIONS_PREMIER_DERNIER = 0x8 | 0x10 | 0x20 | 0x100 | 0x2000 | 0x4000 | 0x400000 | 0x80000000u;
  static constexpr u32 kOPTIONS_SUIVANT_PRECEDENT = 0x8 | 0x10 | 0x20 | 0x800 | 0x400000 | 0x80000000u;
  static constexpr u32 kOPTIONS_LIT = 0x8 | 0x10 | 0x20 | 0x10000000 | 0x80000000u;
  static constexpr u32 kOPTIONS_RECHERCHE = 0x8 | 0x10 | 0x20 | 0x1000 | 0x2000 | 0x4000 | 0x200000 | 0x80000000u;
  static constexpr u32 kOPTIONS_CHANGE_CLE = 0x4000 | 0x80000000u;
  static constexpr u32 kOPTIONS_SUR_ERREUR = 0x1 | 0x2 | 0x4 | 0x8 | 0x10 | 0x20 | 0x80 | 0x100 | 0x200 | 0x400;
  // The exact search option, removed with the generic one before the check.
  static constexpr u32 kOPTION_RECHERCHE_EXACTE = 0x80000;
  static constexpr u32 kOPTION_RECHERCHE_GENERIQUE = 0x1000;
  // Added to every call a language function makes into a data access.
  static constexpr u64 kOPTION_APPEL_LANGAGE = 0x2000000;
  // Call-mode flags: a call of the debugger (no per-call reset); the list
  // functions skip their option checks.
  static constexpr u32 kMODE_APPEL_DEBOGUEUR = 0x1;
  static constexpr u32 kMODE_APPEL_LISTE_SANS_CONTROLE = 0x2;

  // When a call looks its data access up: for reading, for writing, never
  // opening it.
  enum eOPENTIME { eOPENTIME_LECTURE = 0, eOPENTIME_ECRITURE = 1, eOPENTIME_SANS_OUVERTURE = 2 };

  // One call of a database function, on the caller's stack for the whole
  // call. The body fills pclAcces through xpclAccesAppel.
  struct STAppel {
    const wchar_t* pszTable = nullptr;  // the name argument (its table for errors)
    CDataAccess* pclAcces = nullptr;    // the data access found, or null
    u8 nStatut = kSTATUT_DEBUT;         // may carry kSTATUT_SANS_REPARATION from the caller
    bool bLecture = false;              // reading form: the previous error stays
    bool bNonFatal = false;             // a caught error becomes level 2
    // The result when the body never ended but the error was cleared (by
    // the assistance); null: true.
    bool (*pfnResultatSansCorps)(CDataAccess* pclAcces) = nullptr;
  };

  // Runs a database function: the operation lock, at each attempt the
  // per-call reset (or, in the reading form, the status without its
  // failure bit), the body, the catch routines, again while the error asks
  // for it (kNIVEAU_REESSAI), then the result: false when a failure left an
  // error, else the body's. fCorps(STAppel&) -> bool checks its options,
  // finds its access and does the work; it may throw. Allocates nothing
  // itself: it runs once per record in loops.
  template <class F>
  bool bOperation(STAppel& st, F&& fCorps) {
    std::lock_guard<std::recursive_mutex> verrou(m_mutexContexte);
    m_pclAccesRepare = nullptr;
    bool bResultat = false;
    bool bCorpsFini = false;
    do {
      bCorpsFini = false;
      try {
        __xDebutTentative(st);
        bResultat = fCorps(st);
        bCorpsFini = true;
        if (st.pclAcces != nullptr) m_clTableManager.SetLastUsedDataAccess(st.pclAcces);
      } catch (const std::bad_alloc&) {
        __CtxCatchMemory(&st.nStatut, st.bNonFatal, __pszTableOnError(st));
      } catch (CXError& clErreur) {
        __CtxCatchXError(&clErreur, &st.nStatut, st.bNonFatal, __pszTableOnError(st));
      } catch (...) {
        __CtxCatchAll(&st.nStatut, __pszTableOnError(st));
      }
    } while (m_clErreur.eGetErrorLevel() == kNIVEAU_REESSAI);
    return __bResultatOperation(st, bCorpsFini, bResultat);
  }

  // The option set without kOPTION_DEFAUT; 72302 for a bit outside nAcceptees.
  static u32 xnCheckOptions(u32 nOptions, u32 nAcceptees);
  // The same for a search: the exact option goes with the generic one first.
  static u32 xnCheckOptionsRecherche(u32 nOptions);
  // A kind or code inside [nMin, nMax]; 72302 else.
  static void xCheckBornes(int n, int nMin, int nMax);
  // A record number of the advance and go-back moves (72305 when
  // negative), of a read or state by number (72304 with the number).
  static void xCheckNumeroDeplacement(i64 nNumero);
  static void xCheckNumeroLecture(i64 nNumero);

  // The data access of a call: a non-empty name through the table manager
  // (made with the four creation arguments when it has to be), an empty or
  // null one the last used access (72117 when none); opened automatically
  // for reading or writing when it needs it (never for
  // eOPENTIME_SANS_OUVERTURE); with bCheckFillingError, the error of its
  // background filling is thrown.
  CDataAccess* xpclGetUserDataAccess(const wchar_t* pszNom, eOPENTIME eOuverture, signed char bCheck,
                                     const wchar_t* pszPassword, signed char bReadFileDescription, int nFlags,
                                     bool bCheckFillingError);
  // The same with the creation arguments of the data functions, kept in
  // the call.
  CDataAccess* xpclAccesAppel(STAppel& st, eOPENTIME eOuverture) {
    st.pclAcces = xpclGetUserDataAccess(st.pszTable, eOuverture, 1, nullptr, 1, 0, true);
    return st.pclAcces;
  }
  // The automatic open of an access at its first use (bEcriture: for
  // writing). Replaced by the files' own road when it lands: until then it
  // opens the access through the table manager's binding (CContextOuvertureAuto.cpp).
  void __xAutoOpen(CDataAccess* pclAcces, bool bEcriture);

  // ---- The error state.
  bool bError() const { return m_clErreur.eGetErrorLevel() != CXError::ERRORLEVEL_NONE; }
  CXError* pclGetContextError() { return &m_clErreur; }
  CXError* pclGetCurrentError() const { return m_pclErreurCourante; }
  int nGetCurrentSubError() const { return m_nSousErreur; }
  void __SetAllErrorTested();
  void __ClearError();
  // The per-call reset of the skeleton; throws 72307 to 72310 while an
  // error is untested.
  void __xOnContextTry();
  void __ShouldErrorBeTested(unsigned int nUtilisateur);
  void __InitLastErrorCall();
  void __xCheckTestedError();
  void __xErrorNotTested(unsigned int nErreur);
  bool __bSetCurrentError(int nNavigation);
  void __SetError_LogicalTableName(CXError* pclErreur, const wchar_t* pszTable);
  void __ChangeErrorUpdateTableKL(const wchar_t* pszNouveau, const wchar_t* pszAncien, CXError* pclErreur);
  // Whether the untested error of that kind is pending (false) or not.
  bool bErreurTestee(int eGenre) const { return m_tabErreurTestee[eGenre] != 0; }
  enum eGENREERREUR { eGENRE_DOUBLON = 0, eGENRE_INTEGRITE = 1, eGENRE_BLOCAGE = 2, eGENRE_MOTDEPASSE = 3 };
  // The old-syntax state the error functions keep: the last error number
  // (the user number minus 70000), the last-error kinds (1 after an error
  // of that kind), and whether caught errors are non-fatal.
  int nGetQBVarDerniereErreur() const { return m_nVarDerniereErreur; }
  void SetQBVarDerniereErreur(int n) { m_nVarDerniereErreur = n; }
  int nGetQBVarGenre(int eGenre) const { return m_tabVarGenre[eGenre]; }
  void SetQBVarGenre(int eGenre, int n) { m_tabVarGenre[eGenre] = n; }
  int nGetQBVarErreursNonFatales() const { return m_nVarErreursNonFatales; }
  void SetQBVarErreursNonFatales(int n) { m_nVarErreursNonFatales = n; }
  // The untested-error record.
  const wchar_t* pszGetFonctionNonTestee() const { return m_sFonctionNonTestee.c_str(); }
  const wchar_t* pszGetTraitementNonTeste() const { return m_sTraitementNonTeste.c_str(); }
  unsigned int nGetLigneNonTestee() const { return m_nLigneNonTestee; }
  // What the language binding tells of the call being run: the function's
  // name, the treatment's label and line. Not owned; null: the language
  // component's treatment, without function name.
  class ISourceAppel {
   public:
    virtual const wchar_t* vpszGetFonction() = 0;
    virtual const wchar_t* vpszGetTraitement() = 0;
    virtual unsigned int vnGetLigne() = 0;

   protected:
    ~ISourceAppel() = default;
  };
  void SetSourceAppel(ISourceAppel* pi) { m_piSourceAppel = pi; }
  // The call-mode flags and the call of the debugger.
  u32 nGetModeAppel() const { return m_nModeAppel; }
  void SetModeAppel(u32 n) { m_nModeAppel = n; }
  bool bDebuggerCall() const { return (m_nModeAppel & kMODE_APPEL_DEBOGUEUR) != 0; }
  // The access whose index was rebuilt automatically in this operation.
  CDataAccess* pclGetAccesRepare() const { return m_pclAccesRepare; }
  void SetAccesRepare(CDataAccess* pcl) { m_pclAccesRepare = pcl; }

  // ---- The error functions of the language.
  bool bHErreur(int* pnErreur, int nNavigation);
  bool bHErreurInfo(wchar_t** ppszTexte, int nInfo);
  bool bHErreurIntegrite(bool* pb);
  bool bHErreurDoublon(bool* pb);
  bool bHErreurBlocage(bool* pb);
  bool bHDoublon(bool* pb);
  bool bHDejaBloque(bool* pb);
  bool bHErreurModification(CAny* pclValeur, const wchar_t* pszTable, const wchar_t* pszRubrique, int nGenreValeur,
                            int nConflit);
  bool bHErreurEtatModification(int* pnEtat, const wchar_t* pszTable, int nConflit);
  bool bGetErrorContext(CXError** ppclContexte);
  void SetErrorContext(CXError** ppclContexte);
  void FreeErrorContext(CXError** ppclContexte);
  bool bSetExternalError(CXError* pclErreur);
  // Assistance kinds, conflict kinds, navigation codes and information
  // kinds of the error functions.
  static constexpr int kNAVIGATION_PREMIERE = 2000;
  static constexpr int kNAVIGATION_DERNIERE = 2005;
  static constexpr int kINFO_PREMIERE = 1070;
  static constexpr int kINFO_DERNIERE = 1094;
  static constexpr int kCONFLIT_PREMIER = 2010;
  static constexpr int kCONFLIT_DERNIER = 2012;
  static constexpr int kETAT_CONFLIT_DEFAUT = 64;
  // The user number of a memory exhaustion inside an operation, and the
  // message given to a caught error that has no text.
  static constexpr unsigned int kCODE_MEMOIRE = 70151;
  static constexpr unsigned int kMESSAGE_SANS_TEXTE = 8812;
  static constexpr unsigned int kMESSAGE_TRAITEMENT_LIGNE = 4687;

  // ---- Other members of the context.
  // Records modified; switches of the trigger management and debugging;
  // the state of an interrupted transaction.
  u64 nGetNbModifiedRecord64() const { return m_nNbEnrModifies; }
  void AddModifiedRecord(u64 n) { m_nNbEnrModifies += n; }
  bool bGereTrigger() const { return m_bGereTrigger; }
  void SetGereTrigger(bool b) { m_bGereTrigger = b; }
  bool bDebug() const { return m_bDebug; }
  void SetDebug(bool b) { m_bDebug = b; }
  int nGetTransactionInterrompue() const { return m_nTransactionInterrompue; }
  void SetTransactionInterrompue(int n) { m_nTransactionInterrompue = n; }
  // The old-syntax variables' own lock, taken inside the operation lock.
  std::recursive_mutex& mutexVariables() { return m_mutexVariables; }
  // The assistance's machine, window and nesting (AssistanceInit).
  IVM* piGetVMAssistance() const { return m_piVMAssistance; }
  unsigned int nGetAssistance() const { return m_nAssistance; }

 private:
  void __xDebutTentative(STAppel& st);
  const wchar_t* __pszTableOnError(const STAppel& st) const;
  bool __bResultatOperation(const STAppel& st, bool bCorpsFini, bool bResultat) const;
  void __CtxCatchMemory(u8* pnStatut, bool bNonFatal, const wchar_t* pszTable);
  void __CtxCatchXError(CXError* pclErreur, u8* pnStatut, bool bNonFatal, const wchar_t* pszTable);
  void __CtxCatchAll(u8* pnStatut, const wchar_t* pszTable);
  void __CatchFinAnormale(u8* pnStatut, const wchar_t* pszTable);
  // After a description change on the server: the server description of
  // the table the error names, when this context has it open there.
  void __SynchroniseDescriptionServeur();
  // The repairs and the assistance after a caught error (CContextAssistanceMinimale.cpp).
  bool __bRetryIndexError(u8* pnStatut);
  void __CallAssistance(u8* pnStatut);
  void __CallAssistanceDelegate(u8* pnStatut);
  bool __bHasAssistanceDelegate() const;
  bool __bReinitPositionAferReindexByOther(u8* pnStatut);
  // The kind of a user error number among the four the program tests; -1.
  static int __s_nGenreTeste(unsigned int nUtilisateur);
  // A new text for the caller (freed with std::free). Throws std::bad_alloc.
  static wchar_t* __s_pszNouveauTexte(const wchar_t* psz);

  _CXErrorModule7 m_clErreur;
  CXError* m_pclErreurCourante = &m_clErreur;
  int m_nSousErreur = -1;
  CDataAccess* m_pclAccesRepare = nullptr;  // not owned
  u8 m_tabErreurTestee[4] = {1, 1, 1, 1};
  int m_tabVarGenre[3] = {0, 0, 0};
  int m_nVarDerniereErreur = 0;
  int m_nVarErreursNonFatales = 0;
  std::wstring m_sFonctionNonTestee;
  std::wstring m_sTraitementNonTeste;
  unsigned int m_nLigneNonTestee = 0;
  ISourceAppel* m_piSourceAppel = nullptr;
  u32 m_nModeAppel = 0;
  u64 m_nNbEnrModifies = 0;
  bool m_bGereTrigger = true;
  bool m_bDebug = false;
  int m_nTransactionInterrompue = -1;
  std::recursive_mutex m_mutexVariables;
  IVM* m_piVMAssistance = nullptr;
  void* m_pFenetreAssistance = nullptr;
  unsigned int m_nAssistance = 0;
  bool m_bDansAssistance = false;
  const wchar_t* m_pszFenetreOuverte = nullptr;
  void* m_pBlocTravail = nullptr;  // work block (std::malloc), freed at the end
};

}  // namespace vj
