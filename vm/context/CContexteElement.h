// CContexteElement: the context element of a machine: what ties the machine
// to its element and its execution context. A machine reads its execution
// context, its component and its global client context (the current
// language) here, and copies the two element words (for the element
// instance it attaches) and the last word at construction.
//
// One is made for each element an execution context finds or loads
// (CMainVM::pclCreeNouveauContexteElement): its set, the set's component
// face and context, the main machine's global client context and the
// execution element.
//
// A machine owns its context element once it has claimed it from the main
// machine's list of unclaimed ones (CMainVM::UtiliseContexte) and deletes it
// with itself. Plain data; one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "util/platform/VJTypes.h"
#include "util/strings/CTString.h"

namespace vj {

class CCompatAnsiUnicode;
class CContexteExecution;
class CContexteGlobalClient;
class CDumpBuffer;
class CElementExecution;
class CEnsembleBase;
class IComposant;
class IContexteClient;

class CContexteElement final {
 public:
  CContexteElement() = default;
  CContexteElement(const CContexteElement&) = delete;
  CContexteElement& operator=(const CContexteElement&) = delete;

  // The copy for a machine of a thread or of a parallel task: the execution
  // context, the component, the global client context and the two other
  // words; the name and the two element words empty.
  static CContexteElement* s_pclCopieThread(const CContexteElement& clSource);
  // The same copy made in the storage given (room and alignment for one
  // context element), which the caller ends with the destructor alone: a
  // parallel task's machine keeps its copy in its own block.
  static CContexteElement* s_pclCopieThreadDans(void* pPlace, const CContexteElement& clSource);
  // In a debug dump: a section holding a section with the uses of the
  // component interface and of the execution element; 0.
  int eSauveDumpDebogage(CDumpBuffer& clDump);
  // A copy is often made by one thread and deleted by another (a thread's
  // machine, a component's): the blocks of deleted context elements are
  // kept for the next ones (a bounded number) rather than given back to the
  // heap, whose lock the two threads would otherwise take in turn.
  static void* operator new(std::size_t n);
  static void operator delete(void* p) noexcept;

  CTString m_strNom;                                        // the element's name
  u32 m_nCompagnonNom = 0;                                  // the word that goes with the name
  u64 m_nInfoElement = 0;                                   // the two words handed to the element instance
  CContexteExecution* m_pclContexteExecution = nullptr;     // not owned
  IComposant* m_piComposant = nullptr;                      // not owned
  u32 m_nMot = 0;
  CContexteGlobalClient* m_pclContexteGlobalClient = nullptr;  // not owned
  // The object that carries the compatibility pair of the calling
  // component (the last word); null when none.
  const CCompatAnsiUnicode* m_pclCompatObjet = nullptr;
  IContexteClient* m_piContexteClient = nullptr;            // its procedure collections; not owned
  CEnsembleBase* m_pclEnsemble = nullptr;                   // the element's set; not owned
  CElementExecution* m_pclElementExecution = nullptr;       // the loaded element; not owned
  CTString m_strFichierPhysique;  // the element file it was loaded from (empty: a library's element)
  u32 m_nType = 0;                // the kind of that element

 private:
  // The fields of a thread's copy written into a new context element.
  static CContexteElement* __s_pclRemplitCopieThread(CContexteElement* pcl, const CContexteElement& clSource);
};

inline CContexteElement* CContexteElement::__s_pclRemplitCopieThread(CContexteElement* pcl, const CContexteElement& clSource) {
  pcl->m_pclContexteExecution = clSource.m_pclContexteExecution;
  pcl->m_piComposant = clSource.m_piComposant;
  pcl->m_nMot = clSource.m_nMot;
  pcl->m_pclContexteGlobalClient = clSource.m_pclContexteGlobalClient;
  pcl->m_pclCompatObjet = clSource.m_pclCompatObjet;
  pcl->m_piContexteClient = clSource.m_piContexteClient;
  pcl->m_pclEnsemble = clSource.m_pclEnsemble;
  return pcl;
}

inline CContexteElement* CContexteElement::s_pclCopieThread(const CContexteElement& clSource) {
  return __s_pclRemplitCopieThread(new CContexteElement(), clSource);
}

inline CContexteElement* CContexteElement::s_pclCopieThreadDans(void* pPlace, const CContexteElement& clSource) {
  return __s_pclRemplitCopieThread(::new (pPlace) CContexteElement(), clSource);
}

}  // namespace vj
