// CInstanceElement: the running element that a machine's code belongs to,
// as far as the machine uses it so far: its log identifier, its kind, the
// machine that created it, the list of the machines that run its code (one
// per thread; each machine is its own node, CListeVMElement), and the list
// of objects attached to it, which are told when one of its machines ends.
// The named and interface forms, names for messages and the search of the
// machine of a thread come with the variables' element instances.
//
// The lists are changed under CMainVM::ms_stSectionCritiqueListeVM when
// several threads run. Destroying an instance detaches both lists: their
// members stay linked to one another.
#pragma once

#include <atomic>

#include "util/platform/VJTypes.h"
#include "vm/Source/CListeVM.h"

namespace vj {

class CVM;

// An object attached to an element (a binding, an association): told when
// a machine of the element ends. Reference counted by its own rules.
class CObjetAttacheElement : public CZList {
 public:
  virtual void vAddRef() = 0;
  virtual void vRelease() = 0;
  virtual void vFinVM(CVM* pclVM) = 0;
};

class CInstanceElement {
 public:
  enum EType : int {
    TYPE_NOMME = 0,           // project, secondary context, collection of procedures
    TYPE_IHM = 2,             // interface element
    TYPE_THREAD_QB = 3,       // database-server thread
    TYPE_THREAD_EXTERNE = 4,  // external thread
    TYPE_CONTEXTE = 6,        // element of an execution context
  };

  // The next log identifier (the first instance gets 1).
  static inline std::atomic<u32> ms_nNextLogID{0};

  CInstanceElement(CVM* pclVM, EType eType)
      : m_nLogID(ms_nNextLogID.fetch_add(1, std::memory_order_relaxed) + 1), m_pclVM(pclVM), m_eType(eType) {}
  CInstanceElement(const CInstanceElement&) = delete;
  CInstanceElement& operator=(const CInstanceElement&) = delete;
  virtual ~CInstanceElement() {
    m_listeVM.Detache();
    m_listeObjetAttache.Detache();
  }

  u32 nGetLogID() const { return m_nLogID; }
  EType eGetType() const { return m_eType; }
  // The machine that created the element.
  CVM* pclGetVM() const { return m_pclVM; }
  CTZList<CListeVMElement>& clGetListeVM() { return m_listeVM; }
  CTZList<CObjetAttacheElement>& clGetListeObjetAttache() { return m_listeObjetAttache; }

 private:
  u32 m_nLogID;
  CTZList<CListeVMElement> m_listeVM;
  CTZList<CObjetAttacheElement> m_listeObjetAttache;
  CVM* m_pclVM;
  EType m_eType;
};

}  // namespace vj
