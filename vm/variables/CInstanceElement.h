// CInstanceElement: a running element of the application (the project, a
// secondary context, a collection of procedures, a window, a report or
// another interface object, the code of an external or database-server
// thread). The machine makes one when it creates the machine that runs the
// element; the element gives the running element an identity for logs,
// finds the machine that runs its code in a given thread, names it for
// messages, and stands for its interface element in the associations of
// class instances (through its creating machine).
//
// Family:
//   CInstanceElement       kinds 3, 4, 6 (the autonomous form, elsewhere)
//   CInstanceElementNom    named elements: log reason, message and flag, the
//                          context-and-parent name (cached)
//   CInstanceElementIHM    interface elements (kind 2): parent element,
//                          project type, full name (cached)
//
// An element keeps two lists: the machines that run its code, one per
// thread (each machine is its own node, CListeVMElement), and the objects
// attached to it (bindings, associations), which are told when one of its
// machines ends.
//
// Log identifiers come from one process-wide counter (the first is 1). The
// lists are changed, and the list of machines is searched, under the
// machine-list section (CMainVM::ms_stSectionCritiqueListeVM) while several
// threads run; the creating machine's own thread is answered without it.
// The cached names are filled on first use without a lock.
#pragma once

#include <atomic>

#include "util/platform/VJTypes.h"
#include "util/strings/CTString.h"
#include "vm/Source/CListeVM.h"
#include "vm/utilities/CZList.h"
#include "vm/variables/ISourceAssociation.h"

namespace vj {

class CListeDelegue;
class CThread;
class CVM;

// An object attached to an element (a binding, an association): told when
// a machine of the element ends. Reference counted by its own rules.
class CObjetAttacheElement : public CZList {
 public:
  virtual void vAddRef() = 0;
  virtual void vRelease() = 0;
  virtual void vFinVM(CVM* pclVM) = 0;
};

class CInstanceElement : public ISourceAssociation {
 public:
  enum EType : int {
    TYPE_NOMME = 0,            // project, secondary context, collection of procedures
    TYPE_IHM = 2,              // interface element
    TYPE_THREAD_QB = 3,        // database-server thread
    TYPE_THREAD_EXTERNE = 4,   // external thread
    TYPE_CONTEXTE = 6,         // element of an execution context
  };
  // Answers of eGetVMThread.
  enum EVMThread : int { VMT_TROUVEE = 0, VMT_AUCUNE = 1, VMT_DETRUITE = 2, VMT_SANS_THREAD = 4 };

  CInstanceElement(CVM* pclVM, EType eType);
  CInstanceElement(const CInstanceElement&) = delete;
  CInstanceElement& operator=(const CInstanceElement&) = delete;
  // Tells its delegates that it is freed, then detaches the other two
  // lists: their members stay linked to one another.
  virtual ~CInstanceElement();

  u32 nGetLogID() const noexcept { return m_nLogID; }
  EType eGetType() const noexcept { return m_eType; }
  CVM* pclGetVM() const noexcept { return m_pclVM; }
  // The machines that run the element's code, one per thread.
  CTZList<CListeVMElement>& clGetListeVM() noexcept { return m_clListeVM; }
  CTZList<CObjetAttacheElement>& clGetListeObjetAttache() noexcept { return m_clListeObjetAttache; }
  // The delegates that run in this element (each links itself); when the
  // element is freed each is told (CDelegue::vSignaleLiberationElement).
  CTZList<CListeDelegue>& clGetListeDelegue() noexcept { return m_clListeDelegue; }
  // The code the delegates describe is about to go (the application ends):
  // each forgets its description, which would point at freed code.
  void OublieCodeDesDelegues();

  // The machine of the element that runs in a thread (the calling one when
  // none is given); the machine out-value is set even when it is no longer
  // alive (2).
  EVMThread eGetVMThread(CVM*& pclVM, CThread* pclThread);

  // ---- The element's identity (virtual slots in order).
  CVM* vpclGetElementIHM() override { return m_pclVM; }
  CInstanceClasse* vpclGetObjet() override { return nullptr; }
  virtual const wchar_t* vpszGetNomCourtElement();
  virtual const wchar_t* vpszGetNomCompletElement();
  virtual const wchar_t* vpszGetNomContexteEtParent();
  virtual void vGetNomCompletElement(CTString* pclNom);
  virtual u32 vdwGetTypeParentProjet();
  virtual bool vbEstChamp();
  virtual bool vbDecritLog();
  virtual void vDecritLog();
  virtual int vnGetRaisonLog();
  virtual int vnGetMessageLog();
  virtual u32 vdwGetLogIDParent();
  virtual int vnGetLogInit();
  virtual int vnGetLogDesc();

  // The next identifier to be given (process-wide).
  static std::atomic<u32> ms_nNextLogID;

 private:
  u32 m_nLogID;
  CTZList<CListeVMElement> m_clListeVM;
  CTZList<CObjetAttacheElement> m_clListeObjetAttache;
  CTZList<CListeDelegue> m_clListeDelegue;
  CVM* m_pclVM;
  EType m_eType;
};

class CInstanceElementNom : public CInstanceElement {
 public:
  CInstanceElementNom(CVM* pclVM, EType eType);

  // The context's full logical name, ":", then the element's full name up
  // to its first dot (cached).
  const wchar_t* vpszGetNomContexteEtParent() override;
  bool vbDecritLog() override { return m_bDecritLog != 0; }
  void vDecritLog() override { m_bDecritLog = 1; }
  int vnGetRaisonLog() override { return m_nRaisonLog; }
  int vnGetMessageLog() override { return m_nMessageLog; }
  void SetLog(int nRaison, int nMessage) noexcept {
    m_nRaisonLog = nRaison;
    m_nMessageLog = nMessage;
  }

 private:
  int m_nRaisonLog = 0;
  int m_nMessageLog = 0;
  u8 m_bDecritLog = 0;
  CTString m_clNomContexteEtParent;
};

class CInstanceElementIHM : public CInstanceElementNom {
 public:
  // Kind 2; pclParent is set for a control (the element of its window).
  CInstanceElementIHM(u32 dwTypeProjet, CVM* pclVM, CInstanceElement* pclParent);

  // The short name of the machine's interface object, or empty.
  const wchar_t* vpszGetNomCourtElement() override;
  // The full name along the parents (cached; empty without an interface
  // object).
  const wchar_t* vpszGetNomCompletElement() override;
  // Built afresh each time.
  void vGetNomCompletElement(CTString* pclNom) override;
  u32 vdwGetTypeParentProjet() override { return m_dwTypeProjet; }
  bool vbEstChamp() override { return m_pclParent != nullptr; }
  u32 vdwGetLogIDParent() override { return m_pclParent != nullptr ? m_pclParent->nGetLogID() : 0; }
  int vnGetLogInit() override { return 11; }
  int vnGetLogDesc() override { return 12; }

  // The two element words that the attaching machine hands over (its
  // m_nInfoElement, low word first) and the sub-kind word; 0 until set.
  void SetMotElement(int i, u32 n) noexcept { m_anMotElement[i & 1] = n; }
  u32 nGetMotElement(int i) const noexcept { return m_anMotElement[i & 1]; }
  void SetSousType(u32 n) noexcept { m_nSousType = n; }
  u32 nGetSousType() const noexcept { return m_nSousType; }

 private:
  CInstanceElement* m_pclParent;
  u32 m_dwTypeProjet;
  u32 m_anMotElement[2] = {0, 0};
  u32 m_nSousType = 0;
  CTString m_clNomComplet;
};

}  // namespace vj
