// CCodeExec: one running call of a treatment (its execution frame). The run
// loop reads the frame's code pointer (its instruction pointer), its
// treatment, its object, the loops still open, its exception choice and its
// local variables; the end of a run frees the locals, hands the deferred
// treatments on to the machine and releases the frame.
//
// The frame is the variable manager of its call (CGestVar): it declares the
// treatment's locals and parameters from the caller's stack slots
// (bDeclarationVariable) and keeps the cache of treatment searches made from
// it (CCacheTraitement). Local variables may also be given to it
// (AjouteVariableLocale).
//
// Reference counted: made with one reference, deleted at the last Release
// (atomic counts while several threads run). A frame belongs to the thread
// of the machine that runs it. A second count governs its variables: the
// end of the run gives back one (LibereVariableLocale); a child frame or an
// internal-procedure delegate that must keep seeing them captures the frame
// (Capture: one reference and one variable count more), and the variables
// go when the last of them gives its count back. A child frame that an
// internal call runs at once while one thread runs borrows its parent
// instead (SetParentPrete), and captures it only when it is held beyond
// its run.
//
// Every live frame is in one process-wide list (under ms_stSectionCritique).
// s_VideCacheTraitement makes every frame's treatment search cache stale
// when code is unloaded; each frame drops it on its own thread. The memory of frames comes from the calling
// thread's recycling pool (CRecyclageThread.h) once InitRecyclage has given
// the class its pool.
#pragma once

#include "util/platform/CVerrouLegerReentrant.h"
#include "vm/utilities/PoolsRecyclage.h"
#include <atomic>
#include <cassert>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "include/ITraitementTestVM.h"
#include "include/eLANGUE.h"
#include "util/platform/VJTypes.h"
#include "vm/code/CCacheTraitement.h"
#include "vm/code/CContexteBoucle.h"
#include "vm/code/CGestVar.h"
#include "vm/types/CompteMT.h"
#include "vm/classes/CManipuleInstance.h"
#include "vm/utilities/CRecyclageThread.h"
#include "vm/utilities/CZList.h"

namespace vj {

class CPlanDeclaration;

class CActionErreur;
class CCodeTraitement;
class CContexteElement;
class CElementExecution;
class CExecContexteQB;
class CGeneriqueObjet;
class IAppelant;
class CGetRessource;
class CNomStandard;
class CParamNomDynamique;
class CSLevel;
class CVM;
class CXError;
class IObjetAPCode;

// A local exception block's record: what the frame restores when the block
// ends.
struct STExceptionLocaleCodeExec {
  u32 nMot = 0;                 // set to 0 when the block begins
  u32 nProfondeur = 0;          // value-stack slots in use when it began
  CSLevel* pclAvec = nullptr;   // the WITH link then
};

// What a call changes in its frame besides the frame's tables, each field
// as a new frame has it: the run loop and the instructions read and write
// them. A frame taken back for a new call gets the block back whole, in one
// assignment (a field added here is reset with the others), but after a
// proven run (CCodeExec::__bRendDirectEnLigne's bProuve), which wrote only
// the object and the machine: those two are reset alone (a field added
// here that a run's preparation or entry writes is reset there too;
// builds with assertions compare the block with a new frame's).
struct STEtatAppelCodeExec {
  IObjetAPCode* m_piObjetAPCode = nullptr;       // the object whose code runs
  CVM* m_pclVM = nullptr;                        // the machine that runs the frame
  // Who asked for the run from outside (a next-call description, a
  // request of another thread; not counted): it may receive the
  // exceptions the frame leaves untaken.
  IAppelant* m_piAppelant = nullptr;
  CSLevel* m_pclAvec = nullptr;                  // the slot of the innermost WITH object, or none
  i32 m_nCompteurAutomate = 0;                   // test automation: the step counter
  u32 m_nNbRepetition = 0;                       // the runs asked of a timer's treatment (0: not set)
  u8 m_bProcedureAutomatique = 1;                // cleared when the procedure's automatism ends
  u8 m_bFiltreAutomate = 0;                      // set when the process runs under test automation
  u8 m_bProcedureErreur = 0;                     // the frame runs its error procedure
  u8 m_bExceptionEnAttente = 0;                  // set while an error or exception handler runs
  bool operator==(const STEtatAppelCodeExec&) const = default;
};

// The same for what a run's end leaves as a new frame has it when the frame
// holds nothing of what a call seldom uses (its rare mark): its direct
// give-back leaves these fields as they are, the frame's emptying resets
// them. The run's end clears the saved context and the borrow mark before
// its give-back; loops open only with the rare mark.
struct STEtatAppelLaisseCodeExec {
  CExecContexteQB* m_pclContexteQBSauve = nullptr;  // the machine's database context while an instance's runs
  int m_nNbBoucle = 0;                              // loops still open
  // Set while the frame's instance designates the caller's instance
  // without a reference of its own (the caller's holder outlives the run):
  // the end of the run gives it one when the frame is held beyond it.
  bool m_bInstanceEmpruntee = false;
};

// The same for what only the frame itself reads: its handlers, its end
// action, its parameters' bookkeeping, its lent parent. Each writer of
// those but the collection's search and the parent's loan sets the rare
// mark (a frame without it still holds a new frame's values there, which
// its direct give-back then leaves as they are; the collection, which a
// collection's procedures search for their globals, and the lent parent
// are forgotten by that give-back instead).
struct STEtatAppelInterneCodeExec {
  CGestVar* m_pclGestVarCol = nullptr;  // the procedure collection, once found
  // The parent while it is lent (CCodeExec::SetParentPrete; null when it is
  // captured or there is none: the frame has one or the other).
  CCodeExec* m_pclParentPrete = nullptr;
  u8* m_pbyTraitementExceptionGlobal = nullptr;
  u8* m_pbyTraitementException = nullptr;
  u32 m_nActionFin = 0;                           // the pending end action
  int m_nOptionnelSuivant = 0;
  bool m_bDumpTraitementExceptionGlobal = false;
  bool m_bDumpTraitementException = false;
  bool operator==(const STEtatAppelInterneCodeExec&) const = default;
};

// And what the frame alone reads that its direct give-back leaves as it
// is: the local exception block's handler and record, which only a frame
// with the rare mark arms (every other writer puts back a new frame's
// values), and the passed parameters, which every run's declaration writes
// before anything reads them (a run that fails before it reads none).
struct STEtatAppelInterneLaisseCodeExec {
  u8* m_pbyTraitementExceptionLocal = nullptr;
  CSLevel* m_pclBaseParametre = nullptr;          // the slot above the last parameter
  STExceptionLocaleCodeExec m_stExceptionLocale;
  int m_nNbParametrePasse = 0;
  bool m_bDumpTraitementExceptionLocal = false;
};

class CCodeExec : public CGestVar,
                  public CCacheTraitement,
                  public ITraitementTestVM,
                  public STEtatAppelCodeExec,
                  public STEtatAppelLaisseCodeExec,
                  private STEtatAppelInterneCodeExec,
                  private STEtatAppelInterneLaisseCodeExec {
 public:
  // The code pointer at the start of the treatment's code.
  explicit CCodeExec(CCodeTraitement* pclTraitement);
  CCodeExec(const CCodeExec&) = delete;
  CCodeExec& operator=(const CCodeExec&) = delete;

  // A frame for a call of the treatment: the one its last ended call gave
  // back (as a new frame is), else a new one. The nothrow form answers null
  // when memory is refused; the forms given bMT are given whether several
  // threads run, as their caller has just read it.
  // (Inline, in CCodeExecNouvelle.h.)
  static inline CCodeExec* s_pclNouvelle(CCodeTraitement* pclTraitement);
  static inline CCodeExec* s_pclNouvelle(CCodeTraitement* pclTraitement, bool bMT);
  static inline CCodeExec* s_pclNouvelle(CCodeTraitement* pclTraitement, const std::nothrow_t&) noexcept;
  static inline CCodeExec* s_pclNouvelle(CCodeTraitement* pclTraitement, const std::nothrow_t&, bool bMT) noexcept;
  // Deletes the frames a treatment kept for its next calls (the treatment
  // goes).
  static void s_DetruitFramesLibres(CCodeTraitement* pclTraitement);

  // (A frame whose parent is lent captures it first: see SetParentPrete.)
  void AddRef() {
    if (m_pclParentPrete != nullptr) [[unlikely]] __CaptureParentPrete();
    nAjouteCompteMT(m_nRef);
  }
  // One reference less; at 0 the frame ends: a frame of a treatment from a
  // code block is emptied as its destruction would and kept by the
  // treatment for a next call (as many as the treatment's maximum, 32 unless
  // set: a recursion reuses them as it comes back and goes down again; a
  // kept frame holds no reference on the treatment), any other is deleted.
  void Release() {
    if (nRetireCompteMT(m_nRef) != 0) return;
    __Fin();
  }
  i32 nGetRef() const { return m_nRef; }
  // The run's own reference given back at its end, once its variables went:
  // a frame only the run holds (one thread running), kept by its treatment
  // and holding nothing a new frame does not but its parent, goes back to
  // its treatment's kept frames in one pass; any other as Release.
  // bEnLigne: that pass inline (CCodeExecNouvelle.h), for the run's end.
  // bProuve: the run's end proved what the pass would test first (see
  // __bRendDirectEnLigne), which it then leaves out (builds with
  // assertions check it).
  template <bool bEnLigne = false>
  [[gnu::always_inline]] void RendRun(bool bProuve = false) {
    assert(!bProuve || m_nRef == 1);
    if (bProuve || m_nRef == 1) {
      if constexpr (bEnLigne) {
        if (__bRendDirectEnLigne(bProuve)) return;
      } else if (__bRendDirect()) {
        return;
      }
    }
    Release();
  }
  // One reference and one variable count more (the variables outlive the
  // run until every capture is given back). Both counts change atomically
  // only while several threads run (another thread changes them only then);
  // the flag is read once for the two.
  void Capture() { Capture(bMTEnCours()); }
  // The same given whether several threads run, as the caller has just
  // read it (no code run since).
  void Capture(bool bMT) {
    if (m_pclParentPrete != nullptr) [[unlikely]] __CaptureParentPrete();
    if (bMT) {
      std::atomic_ref<i32>(m_nRef).fetch_add(1, std::memory_order_relaxed);
      m_nNbVariableCapture.fetch_add(1, std::memory_order_relaxed);
    } else {
      ++m_nRef;
      m_nNbVariableCapture.store(m_nNbVariableCapture.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    }
  }
  // The frame whose variables this one sees; a given parent is captured,
  // and given back (variable count, then reference) when this frame goes.
  void SetParent(CCodeExec* pclParent) { SetParent(pclParent, bMTEnCours()); }
  // The same given bMT, as Capture's.
  void SetParent(CCodeExec* pclParent, bool bMT) {
    m_pclParent = pclParent;
    if (pclParent != nullptr) pclParent->Capture(bMT);
  }
  // The same for a frame that runs at once, nested in the run of its
  // parent, the running frame (a call of an internal procedure), while one
  // thread runs: the parent is lent, not captured. Its run holds it, its
  // reference and its variable count, until it ends, and it ends after
  // this frame's run, below which it runs; so the frame needs the capture
  // only when it is held beyond its run, which takes a holder more: the
  // first one (AddRef, Capture) captures the parent then, while it still
  // runs. A frame that ends with its parent still lent (its run its only
  // holder) forgets it without giving anything back. Nothing but the
  // give-backs reads the parent's counts, which the lent parent leaves as
  // its run and its other holders hold them.
  // REQUIRES: pclParent the machine's running frame (or null), the frame
  // run by the caller now, one thread running.
  // (The lent parent is held apart: a give-back finds no captured parent,
  // and forgets the lent one by a store.)
  void SetParentPrete(CCodeExec* pclParent) { m_pclParentPrete = pclParent; }
  CCodeExec* pclGetParent() const { return m_pclParent != nullptr ? m_pclParent : m_pclParentPrete; }
  // Whether the parent is lent (the tests' view).
  bool bParentPrete() const { return m_pclParentPrete != nullptr; }
  i32 nGetNbVariableCapture() const { return m_nNbVariableCapture.load(std::memory_order_relaxed); }

  // ---- The process-wide list of live frames.
  static inline CCodeExec* ms_pclPremier = nullptr;
  // A light reentrant lock: every frame's making and end take it while
  // several threads run.
  static inline CVerrouLegerReentrant ms_stSectionCritique;
  static void s_Init() {}
  static void s_Term() {}
  // Makes the treatment search cache of every live frame stale (code of a
  // set of procedures or of a component was unloaded): no frame answers a
  // search recorded before, and each drops its table at its next search or
  // at its end, on its own thread (no other thread writes it).
  static void s_VideCacheTraitement();
  CCodeExec* pclGetSuivant() const { return m_pclSuivant; }

  // ---- Memory: the class's pool of the per-thread recycling tables.
  static constexpr int kPOOL = recyclage::POOL_CODE_EXEC;
  static void InitRecyclage(unsigned int nPool, unsigned int nCle, int nMax) {
    TRecyclage<CCodeExec>::InitRecyclage(nPool, nCle, nMax);
  }
  static void TermRecyclage(signed char b) { TRecyclage<CCodeExec>::TermRecyclage(b); }
  static void* operator new(std::size_t n) { return TRecyclage<CCodeExec>::pAlloue(n); }
  static void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
      return TRecyclage<CCodeExec>::pAlloue(n);
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
  }
  static void operator delete(void* p, std::size_t n) noexcept { TRecyclage<CCodeExec>::Libere(p, n); }
  static void operator delete(void* p, const std::nothrow_t&) noexcept {
    TRecyclage<CCodeExec>::Libere(p, sizeof(CCodeExec));
  }

  // ---- What the run loop reads and writes.
  u8* m_pbyCode;                                 // the instruction pointer
  const u8* m_pbyFinCode;                        // the end of the treatment's code (operands are read before it)
  CCodeTraitement* m_pclTraitement;              // the treatment (not owned)
  CActionErreur* m_pclActionException = nullptr;  // head of the exception choices (owned, innermost first)
  CTZList<CZList> m_listeTraitementDiffere;       // deferred treatments registered by the frame
  // The same list, for adding to it.
  CTZList<CZList>* pclGetListeTraitementDiffereAjout() {
    m_stMarques.bUsageRare = true;
    return &m_listeTraitementDiffere;
  }
  // The instance whose method the frame runs (none for a procedure): the
  // machine copies the caller's holder into it before the run; what it
  // holds by reference goes with the frame.
  CManipuleInstance m_clInstance;

  // ---- The error choices of the running treatment: a chain of records,
  // innermost first, owned by the frame (destroyed with it).
  // Pushes the record (it keeps the previous head).
  void SetActionErreur(CActionErreur* pclAction);
  // Pops and destroys the innermost record, when there is one.
  void RestaureActionErreur();
  CActionErreur* pclGetActionErreur() const { return m_pclActionErreur; }
  // The same for the exception choices, except that the outermost one is
  // never popped by RestaureActionException.
  void SetActionException(CActionErreur* pclAction);
  void RestaureActionException();
  CActionErreur* pclGetActionException() const { return m_pclActionException; }

  // ---- Handlers of errors and exceptions (all addresses inside the
  // treatment's code; 0 when not armed). Each jump answers whether it moved
  // the instruction pointer.
  // To code start + the treatment's error (exception) handler offset, when
  // the offset is not 0.
  bool bGotoErreur();
  bool bGotoException();
  // To the global exception handler when it is armed; disarms it.
  bool bGotoTraitementExceptionGlobal();
  // The instruction pointer goes to the treatment's end (its end offset, or
  // its last code byte without one) and the pending end action is set:
  // code 3 (4 for exceptions) stays only when the innermost error
  // (exception) choice carries a value, else 0; other codes as given.
  void TermineTraitementErreur(u32 nCode);
  void TermineTraitementException(u32 nCode);
  u32 nGetActionFin() const { return m_nActionFin; }
  void SetActionFin(u32 n) {
    m_stMarques.bUsageRare = true;
    m_nActionFin = n;
  }

  // Local exception blocks: the handler at code start + nOffset is armed,
  // the current record saved and replaced by {0, depth, WITH link}.
  // REQUIRES: nOffset inside the code (the instruction checks it).
  void DebutTraitementExceptionLocal(u32 nOffset, u32 nProfondeur, bool bDump);
  // Disarms the local handler, answers the current record's depth and
  // restores the enclosing record (whose handler stays disarmed).
  u32 uFinTraitementExceptionLocal();
  using STExceptionLocale = STExceptionLocaleCodeExec;
  const STExceptionLocale& stGetExceptionLocale() const { return m_stExceptionLocale; }
  std::size_t nGetNbExceptionLocaleSauvee() const { return m_tabExceptionLocale.size(); }

  // Arming from the exception instruction (address inside the code).
  void ArmeTraitementException(u8* pbyAdresse, bool bDump) {
    m_stMarques.bUsageRare = true;
    m_pbyTraitementException = pbyAdresse;
    m_bDumpTraitementException = bDump;
  }
  void ArmeTraitementExceptionGlobal(u8* pbyAdresse, bool bDump) {
    m_stMarques.bUsageRare = true;
    m_pbyTraitementExceptionGlobal = pbyAdresse;
    m_bDumpTraitementExceptionGlobal = bDump;
  }
  u8* pbyGetTraitementExceptionLocal() const { return m_pbyTraitementExceptionLocal; }
  u8* pbyGetTraitementException() const { return m_pbyTraitementException; }
  u8* pbyGetTraitementExceptionGlobal() const { return m_pbyTraitementExceptionGlobal; }

  // Exception dispatch: the local block's handler, else the treatment
  // exception handler, each used once (0x8102, 0x8103), else 0. A dump is
  // prepared for the machine when the handler's dump byte asks.
  u32 nGotoTraitementExceptionLocal(CVM* pclVM, CVM* pclVMAppelante, const CXError* pclErreur);
  // Whether the global handler is armed (a dump prepared when asked); the
  // pointer does not move.
  bool bTraitementExceptionGlobal(CVM* pclVM, CVM* pclVMAppelante, const CXError* pclErreur);

  // The treatment's resource (CCodeTraitement::bGetRessource).
  bool bGetRessource(CGetRessource& clRecepteur, int nNumero, bool bThreadSafe, eLANGUE eLangue, CXError* pclErreur);

  // The user procedure collection of the treatment (its variables): found
  // by the treatment's parent name in the client context of the machine's
  // element context, then kept; null when none (user error 1193 with the
  // parent name when an error object is given).
  virtual CGestVar* vpclGetGestVarCol(CXError* pclErreur);
  // A variable by name: the frame and its parents (__pclGetVariable), then
  // the treatment's procedure collection. One reference for the caller, or
  // null.
  CGeneriqueObjet* pclGetVariableTraitement(const CNomStandard& clNom, bool bMembre);
  // The element variables of the loops in progress, the frame's own
  // variables (then, with bMembre, a member of the instance the method runs
  // on), a static member of the treatment's class (the class the parent
  // name designates; "::name" asks for one directly), a member of the
  // instance (":name"); else the same in the parent frame.
  CGeneriqueObjet* __pclGetVariable(const CNomStandard& clNom, bool bMembre);
  // The static member of that name of the class named by the parent name
  // (one reference), null when there is none.
  CGeneriqueObjet* __pclGetMembreStatique(const CNomStandard& clNom);
  // A member of the instance the method runs on (one reference), or null.
  CGeneriqueObjet* __pclGetMembreInstance(const wchar_t* pszNom);

  // ---- Resolution of names computed at run time.
  // The cache of the last ten indirections resolved in the frame, most
  // recent first. Takes the name; objects of kinds 2 and 7 are not kept.
  void AjouteDerniereIndirection(wchar_t* pszNom, int nNumero, CGeneriqueObjet* pclObjet);
  // The entry of that name (case-blind) and number, moved to the front,
  // with one more reference; null when none.
  CGeneriqueObjet* piChercheDerniereIndirection(const wchar_t* pszNom, int nNumero);
  void __InitDerniereIndirection();
  void __PurgeDerniereIndirection() {
    if (m_bIndirectionInit) __PurgeDerniereIndirectionRemplie();
  }
  void __PurgeDerniereIndirectionRemplie();

  // ---- Loops and WITH blocks of the running code.
  // Saves the machine's current loop context (most recent last); the count
  // of open loops follows.
  void EmpileBoucle(const CContexteBoucle& clBoucle) {
    m_stMarques.bUsageRare = true;
    m_tabBoucle.push_back(clBoucle);
    m_nNbBoucle = static_cast<int>(m_tabBoucle.size());
  }
  // Gives back the loop context saved last; false when none is saved.
  bool bDepileBoucle(CContexteBoucle& clBoucle) {
    if (m_tabBoucle.empty()) return false;
    clBoucle = m_tabBoucle.back();
    m_tabBoucle.pop_back();
    m_nNbBoucle = static_cast<int>(m_tabBoucle.size());
    return true;
  }
  // Saved context k (0 the one saved last); null when there is none.
  CContexteBoucle* pclGetBoucleSauvee(u32 k) {
    return k < m_tabBoucle.size() ? &m_tabBoucle[m_tabBoucle.size() - 1 - k] : nullptr;
  }

  // ---- Local variables: value objects, each held by one reference.
  // Adds a local (flag bParametre: received from a slot, kept by the reset
  // of locals).
  void AjouteVariableLocale(CGeneriqueObjet* pclVariable, bool bParametre);
  int nGetNbVariableLocale() const { return nGetNbVariable(); }
  CGeneriqueObjet* pclGetVariableLocale(int i) const { return pclGetVariable(i); }
  bool bVariableLocaleParametre(int i) const {
    if ((nGetFlags(i) & kFLAG_RECU) != 0) return true;
    return static_cast<std::size_t>(i) < m_tabRecuParametre.size() && m_tabRecuParametre[static_cast<std::size_t>(i)];
  }
  // Gives back one variable count; the last one frees the local variables.
  // (Inline: a run's end gives back its frame's and its parent's.
  // bEnLigne: the kept variables' end inline too, CGestVarReprise.h;
  // bObjetsFaits: its objects proven as made, CGestVar::bTermineEnGardantEnLigne.)
  template <bool bEnLigne = false>
  void LibereVariableLocale(CVM* pclVM, [[maybe_unused]] bool bObjetsFaits = false) {
    i32 n = 0;
    if (bMTEnCours()) {
      n = m_nNbVariableCapture.fetch_sub(1, std::memory_order_acq_rel) - 1;
    } else {
      n = m_nNbVariableCapture.load(std::memory_order_relaxed) - 1;
      m_nNbVariableCapture.store(n, std::memory_order_relaxed);
    }
    if (n > 0) return;
    // Variables a direct plan made, found as made, are kept with their
    // block (a frame that wrote nothing rare added nothing to its
    // parameters' tables).
    if constexpr (bEnLigne) {
      if (!m_stMarques.bUsageRare && bTermineEnGardantEnLigne(bObjetsFaits)) return;
    } else if (!m_stMarques.bUsageRare && bTermineEnGardant()) {
      return;
    }
    __LibereVariablesHorsLigne(pclVM);
  }

  // Declares the locals and takes the nNbParam parameters from the
  // machine's stack (the count slot just below the top, the parameters
  // under it, the first lowest); false with the machine's error filled
  // (1083 and its 1-based number for a mandatory parameter left out).
  // REQUIRES: m_pclVM set. Option bit 1: more parameters than declared are
  // accepted.
  virtual bool bDeclarationVariable(int nNbParam, unsigned int nOption, signed char bOptionDeclaration,
                                    CContexteElement* pclContexteElement);
  // Its first road, inline for the internal call's run: a frame its
  // treatment pclTraitement kept declared by the plan, whose call passes
  // the plan's count, takes its variables back at once; false, the frame
  // then declared by bDeclarationVariable, when the road does not serve.
  // REQUIRES: m_pclVM set; pclTraitement the frame's treatment, not null;
  // pclSommet m_pclVM's top slot (the caller holds it: read back through
  // the frame, it would wait for the store of m_pclVM).
  // pstLocale: as CGestVar::bRepriseDeclaration's.
  inline bool __bDeclarationReprise(CCodeTraitement* pclTraitement, int nNbParam, CSLevel* pclSommet,
                                    STLocaleEntier4* pstLocale = nullptr);
  // The same for a plan that makes dynamic strings
  // (CGestVar::bRepriseDeclarationChaines), which bDeclarationVariable
  // tries after it (the calls' inline road keeps the numbers' alone);
  // false, nothing done, for any other plan or a frame not kept declared
  // by it.
  [[gnu::noinline]] bool __bDeclarationRepriseChaines(const CPlanDeclaration& clPlan, int nNbParam, CSLevel* pclSommet,
                                                      STLocaleEntier4* pstLocale);
  // The same inline (CCodeExecNouvelle.h), for the call's road.
  inline bool __bDeclarationRepriseChainesEnLigne(const CPlanDeclaration& clPlan, int nNbParam, CSLevel* pclSommet,
                                                  STLocaleEntier4* pstLocale);
  // Where the machine stood when that road last served a run's preparation
  // (CVM::__bRepriseChainesRun: its generation and its count of proven
  // generations, CVM::m_nGenerationGarde and m_nNbGenerationsProuvees),
  // for the end of the run it declared; the generation ~1 before it ever
  // served.
  struct STRepriseChaines {
    u64 nGeneration = ~u64{1};
    u64 nProuvees = 0;
  };
  const STRepriseChaines& stGetRepriseChaines() const { return m_stRepriseChaines; }
  void SetRepriseChaines(const STRepriseChaines& st) { m_stRepriseChaines = st; }
  // What stands for parameter n, null when none.
  CGeneriqueObjet* piGetParametre(int n) const;
  // Whether the object stands for one of the parameters.
  bool bParametre(const CGeneriqueObjet* pcl) const;
  // Whether parameter n was passed by reference (its slot an object reference).
  bool bParAdresse(int n) const;
  // Takes the next optional parameter: true when it was given.
  bool bSkipNextDefault();
  // Gives local n (a parameter not passed) the default value in the slot
  // (a multi-type slot gives its first value); the parameter now stands for
  // that local. False with the machine's error filled.
  bool bValeurParamDefaut(int n, CSLevel* pclValeur);
  // The named-parameter collection n built at run time: for adding
  // (created on first use; null for an n beyond the treatment's count), or
  // taken out of the frame for use (null when there is none; the caller
  // then owns it).
  CParamNomDynamique* pclGetParamNomDynamiqueAjout(int n);
  std::unique_ptr<CParamNomDynamique> pclGetParamNomDynamiqueUtilisation(int n);
  int nGetNbParametrePasse() const { return m_nNbParametrePasse; }
  // The slot above the last parameter: the frame's own slots start there
  // (null before the declaration).
  CSLevel* pclGetBaseParametre() const { return m_pclBaseParametre; }
  // Whether parameter n (below the treatment's maximum) holds its default
  // value; false otherwise.
  bool bValeurDefaut(int n) const;
  // Gives the frame its cache of direct references: one empty entry per
  // direct-cache entry of the treatment; true.
  bool bInitCacheDirect();
  // Whether the frame holds no direct-cache table (a treatment without
  // direct cache then needs no bInitCacheDirect).
  bool bCacheDirectVide() const { return m_tabCacheDirect.empty(); }
  // Purges the treatment search cache, releases every object the direct
  // cache holds (one reference each) and frees it.
  void TermineCacheDirect();
  // Direct-cache entry i, null when empty or out of range; the setter takes
  // the reference the caller gives (released by TermineCacheDirect).
  CGeneriqueObjet* pclGetCacheDirect(int i) const {
    return static_cast<std::size_t>(i) < m_tabCacheDirect.size() ? m_tabCacheDirect[static_cast<std::size_t>(i)] : nullptr;
  }
  bool bSetCacheDirect(int i, CGeneriqueObjet* pcl);
  int nGetNbCacheDirect() const { return static_cast<int>(m_tabCacheDirect.size()); }

  // ---- Identity, for the debugger, the logs and ITraitementTestVM users.
  // The treatment's element (the main machine's default element for a
  // treatment without description); null without treatment.
  virtual CElementExecution* vclGetElementExecution();
  // The treatment's debug identifiers (-1 / 0 without treatment).
  virtual u64 vqwGetIdObjet();
  virtual const u64* vpqwGetIdObjet();
  virtual u32 vdwGetIdCode();
  virtual u32 vdwGetTypeFichier();
  virtual const wchar_t* vpszGetLibelle();
  virtual const wchar_t* vpszGetNomInterneCode();
  virtual const wchar_t* vpszGetNomParent();  // empty when none
  virtual void vLoadDebugInfo();
  // The line of the instruction pointer (minus one byte when bAvant).
  virtual int vnGetLigneCourante(bool bAvant);
  CCodeExec* vpclGetCCodeExec() override { return this; }
  virtual void vForceByteCodeFromNatif() {}
  int vnGetVersionITraitementTestVM() override { return 1; }
  // The machine's frames hold no test blocks: none for any window, none to
  // take off.
  int veGetBlocSurFenetre(const wchar_t*, void**) override { return 1; }
  void* vpiDepileBlocSur() override { return nullptr; }
  // After loading the debug information: 1 label, 2 display name, 3 current
  // line (the byte before the pointer), 4 internal name, 5 file kind, 6 code
  // identifier, 7 address of the object identifier, 8 1 for code older than
  // 600; texts and addresses as integers; 0 for any other item.
  virtual unsigned long dwGetInfoGenerique(unsigned long nInfo);

  // ---- Debug dump (CCodeExecDump.cpp). The frame's record: an outer
  // section holding the identity section (u64 object id, u32 code id,
  // strings label, parent name, internal name, u32 file kind, u32 element
  // word, string project debug identifier, u32 current line, then the uses
  // of the machine, the procedure collection and the element), the use of
  // the element, and the variables. Code without a description (dynamic
  // code) or an element without GUID writes 0 and "" for the word and the
  // identifier. 0 when written, else the error code of the variables.
  int eSauveDumpDebogage(CDumpBuffer& clBuffer);

 protected:
  virtual ~CCodeExec();

 private:
  // What the destructor gives back, leaving the frame as a new one of its
  // treatment; false (the frame then only fit to be deleted) when it holds
  // what a new frame does not.
  bool __bVidePourReprise();
  // The first steps of an end: the error and exception actions, the last
  // indirection, the parent frame given back; then its last ones: the
  // direct caches, the variables, the deferred treatments.
  void __VideActions();
  void __VideVariables();
  // The constructor's part for a frame taken back from pclTraitement's kept
  // frames (its own treatment; bMT: whether several threads run, as the
  // take read it).
  inline void __Reprend(CCodeTraitement* pclTraitement, bool bMT);
  // s_pclNouvelle's take: the frame the treatment kept last, taken back,
  // or null when it keeps none (fnMT: whether several threads run, asked
  // once the treatment is found to keep frames).
  template <class FnMT>
  static inline CCodeExec* __s_pclReprise(CCodeTraitement* pclTraitement, FnMT fnMT);
  // Its road while several threads run: the thread's own kept frames
  // first (CFramesGardeesThread), then the treatment's list under its flag.
  [[gnu::noinline]] static CCodeExec* __s_pclRepriseMT(CCodeTraitement* pclTraitement);
  // The list's first frame taken off it (null when empty).
  // REQUIRES: the list is the caller's alone (its flag held, or one thread).
  static inline CCodeExec* __s_pclDepile(CCodeTraitement* pclTraitement);
  // Its new frame; the nothrow form answers null when memory is refused.
  static inline CCodeExec* __s_pclCree(CCodeTraitement* pclTraitement);
  static CCodeExec* __s_pclCree(CCodeTraitement* pclTraitement, const std::nothrow_t&) noexcept;
  // Release's end, at the last reference: the frame kept or deleted.
  void __Fin();
  // RendRun's road: false, nothing done, for a frame it does not serve.
  bool __bRendDirect();
  // Its steps inline (in CCodeExecNouvelle.h). bProuve: the frame's run
  // began while one thread ran, its variables were taken back by its kept
  // declaration (which writes their flags and values only) and it ended
  // without a handler run in it (no generation counted since its start):
  // nothing but the run holds the frame (only handlers add holders, and
  // its parent is lent or it has none, so no nested call captured it), no
  // thread started (while one runs, only a handler of this thread starts
  // another), its search cache is as the take left it, empty (only
  // handlers search from a frame; a frame taken back or made has none), and
  // it designates no instance (a method's forgot the one it borrowed).
  inline bool __bRendDirectEnLigne(bool bProuve = false);
  // The same give-back while several threads run, for a frame that may be
  // kept and holds nothing of what a call seldom uses (both marks tested):
  // without a parent, an instance designated, a search cache, a capture or
  // a variable left (a task's procedure, a call from outside), it goes back
  // to its treatment's kept frames under their lock, the treatment's
  // reference given back by its count's atomic road, as the frame's general
  // end does after its emptying; false, nothing done, for any other.
  [[gnu::noinline]] bool __bRendDirectPlusieursThreads();
  // The frame, emptied, on its treatment's kept frames; deleted when the
  // treatment keeps enough already. bSansCode: one thread runs and no code
  // ran since the count of kept frames was found below the maximum, at
  // nNbGardees, and the treatment's count above 1.
  inline void __Garde(CCodeTraitement* pclTraitement, bool bSansCode = false, u32 nNbGardees = 0);
  // The give-back's last steps: the frame as a new one is, then kept.
  // REQUIRES: its count a new frame's (1), no rare mark.
  // bProuve: as __bRendDirectEnLigne's.
  inline void __RemetPourReprise(CCodeTraitement* pclTraitement, bool bSansCode, u32 nNbGardees = 0,
                                 bool bProuve = false);
  // __bRendDirect's road when the parent's, the instance's or the
  // treatment's give-back may run code; true (the frame kept or deleted).
  [[gnu::noinline]] bool __RendAvecCode(CCodeTraitement* pclTraitement);
  // The variables freed (the last variable count given back).
  void __LibereVariablesHorsLigne(CVM* pclVM);
  // bDeclarationVariable for every frame but one kept declared.
  bool __bDeclarationVariableGenerale(int nNbParam, unsigned int nOption, signed char bOptionDeclaration,
                                      CContexteElement* pclContexteElement);
  CCodeExec* m_pclFrameLibreSuivante = nullptr;    // the chain of frames kept by the treatment
  // A thread's own kept frames chain and end them as the treatment's list does.
  friend class CFramesGardeesThread;
  // The two marks of the give-back, side by side: its direct road tests
  // both at once.
  struct STMarques {
    // Made by s_pclNouvelle for a treatment with a description: a plain
    // frame its treatment may keep (its treatment and the description stay
    // as long as the frame runs: a treatment is described once, when it is
    // made).
    bool bReprenable = false;
    // Set by every writer of what a call seldom uses (error and exception
    // choices, indirections, the direct cache, deferred treatments, loops,
    // local exception blocks, optional and named parameters, locals given):
    // a frame without it goes back to its treatment without looking at
    // them.
    bool bUsageRare = false;
  };
  static_assert(sizeof(STMarques) == 2);
  STMarques m_stMarques;
  bool __bDeclareLocal(int n, unsigned int nOption);
  // The same by the treatment's declaration plan (n at most the declared
  // parameters).
  bool __bDeclareLocalPlan(const CPlanDeclaration& clPlan, int n, unsigned int nOption);
  // Declares the treatment's globals into their manager (the procedure
  // collection for its declaration code, else the machine's globals).
  // The globals of a treatment without description, as a dynamic block of
  // the global variables reached through the element context.
  bool __bDeclareGlobalDynamique(CContexteElement* pclContexteElement);
  bool __bDeclareGlobal(int n, CContexteElement* pclContexteElement, unsigned int nOption);
  void __LibereVariables(CVM* pclVM);
  i32 m_nRef = 1;
  std::atomic<i32> m_nNbVariableCapture{1};       // the variable count
  CCodeExec* m_pclParent = nullptr;               // captured
  // The lent parent captured: it becomes m_pclParent.
  [[gnu::noinline]] void __CaptureParentPrete();
  CCodeExec* m_pclSuivant = nullptr;              // the process-wide list
  CCodeExec* m_pclPrecedent = nullptr;
  CActionErreur* m_pclActionErreur = nullptr;
  void __PrepareDumpException(CVM* pclVM, const CXError* pclErreur);
  u8* __pbyFin() const;
  std::vector<STExceptionLocale> m_tabExceptionLocale;  // the enclosing records, innermost last
  struct STIndirection {
    wchar_t* pszNom = nullptr;                     // owned (malloc)
    int nNumero = 0;
    CGeneriqueObjet* pclObjet = nullptr;           // one reference held
  };
  static constexpr int kNB_INDIRECTION = 10;
  STIndirection m_tabIndirection[kNB_INDIRECTION];
  bool m_bIndirectionInit = false;
  std::vector<CGeneriqueObjet*> m_tabCacheDirect;  // one reference per entry held
  std::vector<bool> m_tabRecuParametre;           // by local given with AjouteVariableLocale: received from a slot
  std::vector<u8> m_tabOptionnel;                 // by optional parameter: 1 not given
  // The named-parameter collections built at run time, by slot (the
  // treatment's count; made on first use).
  std::vector<std::unique_ptr<CParamNomDynamique>> m_tabParamNomDynamique;
  std::vector<CContexteBoucle> m_tabBoucle;       // saved loop contexts, most recent last
  // (Last: the members before it keep their places. Only the road above
  // writes it; a frame kept or made again keeps it, its reader comparing
  // its generation with its run's start.)
  STRepriseChaines m_stRepriseChaines;
};

}  // namespace vj
