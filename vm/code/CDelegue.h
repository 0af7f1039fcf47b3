// CDelegue: the machine's reference to a treatment that runs later, from
// another place or another thread: a procedure value, the procedure of an
// error choice, a timer's procedure, a deferred treatment, an internal
// procedure that keeps its parent frame alive. It holds the treatment (its
// element identifier, treatment number and description), the element
// instance in which it runs, the object whose code runs, and optionally a
// class instance (one reference held).
//
// What the machine's calls use of it is here: the identity of the treatment,
// its parent frame (internal procedures), its repetition count (timers), the
// parameters it saved (deferred runs and timers) and the machine on which it
// must run (eGetVMExecution).
//
// Every delegate is linked into the list of its element instance (its
// CListeDelegue node, changed under CMainVM::ms_stSectionCritiqueListeVM
// while several threads run). When the element is freed it tells each
// delegate (vSignaleLiberationElement): a treatment of the global context
// moves to the project's element and stays valid; any other delegate loses
// its element and becomes invalid (bValide false, nothing runs it).
//
// Reference counted (atomic): made with one reference, deleted at the last
// Release.
//
// Two faces go to other libraries and to the language's values: the method
// face (IAppelMethode, the delegate itself) and the root-object face
// (IObjetBase, family 19, an inner object that counts on the delegate's
// count and opens the method face).
#pragma once

#include <atomic>

#include "include/IAppelMethode.h"
#include "include/IObjetBase.h"
#include "util/platform/VJTypes.h"
#include "vm/code/CMultiNiveauPile.h"
#include "vm/utilities/CZList.h"

namespace vj {

class CCodeExec;
class CCodeInfo;
class CInstanceClasse;
class CInstanceElement;
class IVM;
class CSLevel;
class CThread;
class CXError;
class CVM;
class IObjetAPCode;

// The node that links a delegate into its element instance's list.
class CListeDelegue : public CZList {};
// The node that links a deferred delegate into a deferred list.
class CListeTraitementDiffere : public CZList {};
// The node that links a delegate into the list of the description it runs
// (CCodeInfo::m_clListeDelegue; changed under
// CMainVM::ms_stSectionCritiqueListeVM while several threads run).
class CListeDelegueInfo : public CZList {};
// The node that links a delegate into the main machine's method-call list
// (CMainVM::AjouteAppelMethode; the list holds one reference).
class CListeAppelMethode : public CZList {};

class CDelegue : public IAppelMethode, public CListeDelegue, public CListeAppelMethode, public CListeDelegueInfo {
 public:
  static constexpr u32 kFLAG_CODE = 0x1;              // the treatment has code or its own data
  static constexpr u32 kFLAG_CONTEXTE_GLOBAL = 0x2;   // may run on the calling machine of the same project
  static constexpr u32 kGENRE_PAR_IDENTIFIANT = 0x1;  // high half of a number run through the element's call

  // Answers of eGetVMExecution.
  enum EVMExecution : int { VME_TROUVEE = 0, VME_AUTRE_THREAD = 1, VME_AUCUNE = 2 };

  // One reference, no treatment (identifiers all ones), no instance.
  CDelegue(CInstanceElement* pclElement, u32 nFlags);
  CDelegue(const CDelegue&) = delete;
  CDelegue& operator=(const CDelegue&) = delete;

  void AddRef() { m_nRef.fetch_add(1, std::memory_order_relaxed); }
  void Release();
  i32 nGetRef() const { return m_nRef.load(std::memory_order_relaxed); }

  // Holds the class instance with one reference (the previous one given back).
  void SetInstance(CInstanceClasse* pclInstance);
  CInstanceClasse* pclGetInstance() const { return m_pclInstance; }
  CInstanceElement* pclGetElement() const { return m_pclElement; }
  u32 nGetFlags() const { return m_nFlags; }
  // An element instance is set.
  bool bValide() const { return m_pclElement != nullptr; }
  // The element instance is being freed (it has unlinked this delegate): a
  // treatment of the global context moves to the project's element of the
  // element's execution context when that one exists and differs; in
  // every case the class instance is released; a delegate that did not
  // move loses its element.
  virtual void vSignaleLiberationElement(CVM* pclVM);
  // The node back to the delegate.
  static CDelegue* s_pclDepuisListe(CListeDelegue* p) { return static_cast<CDelegue*>(p); }
  static CDelegue* s_pclDepuisListeAppelMethode(CListeAppelMethode* p) { return static_cast<CDelegue*>(p); }
  static CDelegue* s_pclDepuisListeInfo(CListeDelegueInfo* p) { return static_cast<CDelegue*>(p); }
  // The description it runs (none: it forgets the one it had), linked into
  // that description's delegates: destroyed with its code (a block
  // unloaded, a store ended), the description sets m_pclInfo back to none.
  void SetInfo(CCodeInfo* pclInfo);
  bool vbPossedeCode() const override { return (m_nFlags & kFLAG_CODE) != 0; }

  // ---- The face other libraries hold (IAppelMethode).
  void vAddRef() override { AddRef(); }
  void vRelease() override { Release(); }
  unsigned short vwGetTypeRetour() const override { return kTYPE_RETOUR_LIBRE; }
  const wchar_t* vpszGetNom() const override;
  // The face with one reference more.
  IAppelMethode* vpiGetIAppelMethode() {
    AddRef();
    return this;
  }
  // The delegate behind a face this machine gave; null for another one.
  static CDelegue* s_pclDepuisIAppelMethode(IAppelMethode* pi) { return dynamic_cast<CDelegue*>(pi); }
  // The root-object face with one reference more.
  IObjetBase* vpiGetObjetBase() {
    AddRef();
    return &m_clFaceObjetBase;
  }
  static CDelegue* s_pclDepuisIObjetBase(IObjetBase* pi);
  static constexpr unsigned short kTYPE_RETOUR_LIBRE = 50;  // no declared return type

  // The frame whose variables the treatment sees (internal procedures); none.
  virtual CCodeExec* vpclGetTraitementParent() { return nullptr; }
  // The repetition count of a timer's treatment; 0.
  virtual u32 vdwGetNbRepetition() { return 0; }
  // Pushes the saved parameters at pclDestination; how many (none here).
  virtual int vnPreparePile(CSLevel* pclDestination);
  // The machine that runs the delegate for a caller: none without element
  // instance (2); a treatment of the global context whose project is the
  // caller's runs on the caller (0), refused when the caller belongs to
  // another thread than the calling one (1); otherwise the element's
  // machine for the thread (0), or the element's own answer.
  virtual int eGetVMExecution(CVM*& pclVM, CVM* pclAppelante, CThread* pclThread) const;

  // ---- The machine that runs the delegate, with the errors of a search.
  // Answers of _eGetVM.
  enum EGetVM : int { GETVM_ECHEC = 0, GETVM_INUTILE = 1, GETVM_TROUVEE = 2, GETVM_TROUVEE_CODE = 3 };
  static constexpr unsigned int kOPTION_SANS_VM = 0x1;  // no machine is no error
  static constexpr int kFAMILLE_DELEGUE = 19;
  // 0 failure (internal error 174 without element instance, 161 for a
  // thread without machine, 162 an element without machine, 163 a machine
  // of another thread, with "RVME = %d"), 1 no machine needed (option bit
  // 0), 2 found, 3 found and the treatment has code (flag bit 0). Without
  // a caller the current thread's machine is the caller; a thread the
  // run-time does not know gets a thread of its own for the delegate, whose
  // machine stops by itself.
  int _eGetVM(CVM*& pclVM, CVM* pclAppelant, unsigned int nOption, CXError* pclErreur);
  // _eGetVM with the machine found given one reference.
  virtual int veGetVM(CVM*& pclVM, IVM* piAppelant, unsigned int nOption, CXError* pclErreur);
  // The machine without caller or option: with one reference / without.
  virtual IVM* vpiGetVM(CXError* pclErreur);
  virtual IVM* vpiGetVM_OBSOLETE();
  // The machine of the element instance, or none.
  virtual IVM* vpiGetVMOrigine();
  virtual bool vbVerifieParametre() { return true; }
  virtual int veGetFamille() { return kFAMILLE_DELEGUE; }
  virtual bool vbAutoriseAJAX() { return false; }
  // Where the treatment runs for its caller.
  virtual CInstanceElement* vpclGetElementOrigine() { return m_pclElement; }
  // One reference less; at 0 what it holds is released with that machine
  // (_vLibere) and the delegate deleted.
  void LibereReference(CVM* pclVM);
  // The class instance given back when one is held and _eGetVM answers 3.
  void LibereInstance();

  u64 m_nIdElement = ~u64{0};
  u32 m_nTraitement = ~u32{0};
  CCodeInfo* m_pclInfo = nullptr;        // the description (not owned; written by SetInfo)
  IObjetAPCode* m_piObjet = nullptr;     // the object whose code runs (not counted)
  u32 m_nMotContexte = 0;                // the creating machine's context word (same machine only)
  i32 m_nIdCode = -1;                    // the code identifier, -1 when none

 protected:
  virtual ~CDelegue();
  // What the last reference releases with a machine (nothing here).
  virtual void _vLibere(CVM*) {}

 private:
  // The root-object face: its count is the delegate's.
  class CFaceObjetBase final : public IObjetBase {
   public:
    explicit CFaceObjetBase(CDelegue& clDelegue) : m_clDelegue(clDelegue) {}
    int vAddRef() override;
    int vRelease() override;
    int veGetFamille() override { return m_clDelegue.veGetFamille(); }
    IAppelMethode* vpiGetIAppelMethode() override { return m_clDelegue.vpiGetIAppelMethode(); }
    bool vbEgaliteObjet(IObjetBase* piAutre) override { return s_pclDepuisIObjetBase(piAutre) == &m_clDelegue; }
    CDelegue& m_clDelegue;
  };

  std::atomic<i32> m_nRef{1};
  CFaceObjetBase m_clFaceObjetBase{*this};
  CInstanceElement* m_pclElement;
  u32 m_nFlags;
  CInstanceClasse* m_pclInstance = nullptr;
};

// The delegate of a treatment: a treatment of the global context runs for
// its caller in the project's element of its element's execution context.
class CDelegueTraitementCommun : public CDelegue {
 public:
  CDelegueTraitementCommun(CInstanceElement* pclElement, u32 nFlags) : CDelegue(pclElement, nFlags) {}
  CInstanceElement* vpclGetElementOrigine() override;

 protected:
  ~CDelegueTraitementCommun() override = default;
};

// The plain delegate of a found treatment: AJAX is allowed by bit 0 of its
// description's flags.
class CDelegueTraitement final : public CDelegueTraitementCommun {
 public:
  CDelegueTraitement(CInstanceElement* pclElement, u32 nFlags) : CDelegueTraitementCommun(pclElement, nFlags) {}
  bool vbAutoriseAJAX() override;

 private:
  ~CDelegueTraitement() override = default;
};

// A delegate that carries a saved copy of call parameters: stack slots
// copied with their own references and prepared as objects or values, so
// that they outlive the call block they came from. vnPreparePile moves them
// onto a stack once; afterwards there are none. The block is freed, and
// slots never moved ended, by the destructor.
class CDelegueTraitementParametre : public CDelegueTraitementCommun {
 public:
  CDelegueTraitementParametre(CInstanceElement* pclElement, u32 nFlags)
      : CDelegueTraitementCommun(pclElement, nFlags) {}
  // Copies the n slots from pclParam (the originals stay as they are):
  // false with the error filled when a slot cannot be prepared, nothing
  // kept then. No parameter allocates nothing.
  bool bSauveParametre(CSLevel* pclParam, int nNbParam, CVM* pclVM, CXError* pclErreur);
  // Moves the saved slots to pclDestination (ownership moves) and frees
  // the block; how many.
  int vnPreparePile(CSLevel* pclDestination) override;
  // Copies of the saved slots at pclDestination (each with its own
  // references), the saved ones kept (a timer runs them at every firing);
  // how many.
  int nCopiePile(CSLevel* pclDestination) const;
  int nGetNbParametre() const { return m_clSauve.nGetNb(); }

 protected:
  ~CDelegueTraitementParametre() override;

 private:
  CMultiNiveauPile m_clSauve;
};

// A deferred treatment's delegate (built for a lookup of the deferred kind,
// for a queued call or a timer): the number of times its treatment is to
// run, its saved parameters, the extra word of the call, and its node in a
// deferred list. A list that holds it owns it (deleting it unlinks it).
class CDelegueTraitementDiffere final : public CDelegueTraitementParametre, public CListeTraitementDiffere {
 public:
  CDelegueTraitementDiffere(CInstanceElement* pclElement, u32 nFlags)
      : CDelegueTraitementParametre(pclElement, nFlags) {}
  u32 vdwGetNbRepetition() override { return m_nNbRepetition; }
  // Saves the parameters and records the treatment (its identifiers and
  // description), the repetition count and the extra word.
  bool bExecutionDifferee(const CCodeInfo* pclInfo, u32 nRepetition, int nNbParam, CSLevel* pclParam, CVM* pclVM,
                          CXError* pclErreur);
  static CDelegueTraitementDiffere* s_pclDepuisListe(CZList* p) {
    return static_cast<CDelegueTraitementDiffere*>(static_cast<CListeTraitementDiffere*>(p));
  }
  u32 m_nNbRepetition = 0;

  // A list's owner deletes it through its node.
  ~CDelegueTraitementDiffere() override = default;
};

// The delegate of an internal procedure: it keeps the frame of the treatment
// that declares the procedure (its variables, which the procedure sees)
// alive as long as it lives.
class CDelegueProcedureInterne final : public CDelegue {
 public:
  // Captures the parent frame (one reference and one variable count).
  CDelegueProcedureInterne(CInstanceElement* pclElement, u32 nFlags, CCodeInfo* pclInfo, CCodeExec* pclParent);
  CCodeExec* vpclGetTraitementParent() override { return m_pclParent; }
  CInstanceElement* vpclGetElementOrigine() override { return pclGetElement(); }

 private:
  ~CDelegueProcedureInterne() override;
  void vSignaleLiberationElement(CVM* pclVM) override;
  // The parent frame's locals released with the machine, its reference
  // given back.
  void _vLibere(CVM* pclVM) override;
  CCodeExec* m_pclParent;
};

}  // namespace vj
