// CDynamicLinker: the link table of a library file (or a component): one
// link per enumeration or combination type that the element's code uses
// (CLinkBase, CLinkEnumerationCombinaison.h), the buffer that holds the
// links' data, and the class loader through which links find their types.
//
// What the links need of it is here: a link by number, resolved before it
// is handed out, and the buffer positioned at a link's data. The reading of
// the library file's link block, which makes the links, belongs to the
// library file context and builds on this class (AjouteLink is its way in).
//
// Threads: a library file's links are shared by the threads of its
// context. Resolving a link reads the shared buffer, so resolutions take the
// linker's lock (recursive: resolving one link may resolve another through
// the class loader); a resolved link is read without it.
#pragma once

#include <mutex>

#include "util/buffers/CVJBufferMark.h"
#include "util/containers/CTTableau.h"

namespace vj {

class CGestPOO;
class CLinkBase;
class CXError;

class CDynamicLinker {
 public:
  explicit CDynamicLinker(CGestPOO* pclGestPOO = nullptr) : m_pclGestPOO(pclGestPOO) {}
  CDynamicLinker(const CDynamicLinker&) = delete;
  CDynamicLinker& operator=(const CDynamicLinker&) = delete;
  ~CDynamicLinker();

  // Link i when 0 <= i < count, the entry is a link, and it resolves (its
  // vbVerifieValidite with this linker and the error object); else null.
  CLinkBase* __pclGetLink(int i, CXError* pclErreur);
  // The buffer positioned at the link's data. REQUIRES: the caller holds
  // the resolution lock (links call it while resolving).
  CVJBufferMark& clGetBuffer(const CLinkBase* pclLink);
  // The buffer itself, where the link data are written or loaded.
  CVJBufferMark& clGetBuffer() noexcept { return m_clBuffer; }
  CGestPOO* pclGetGestPOO() const noexcept { return m_pclGestPOO; }
  std::recursive_mutex& mutexResolution() noexcept { return m_mutexResolution; }

  // Appends an entry (taken over; null for a link of a kind not known).
  void AjouteLink(CLinkBase* pclLink);
  int nGetNbLink() const noexcept { return m_tabLink.nGetNbElement(); }

 private:
  CGestPOO* m_pclGestPOO;
  CVJBufferMark m_clBuffer{100, 100};
  CTTableauPtr<CLinkBase> m_tabLink{4, 30};  // owned: deleted with the linker
  std::recursive_mutex m_mutexResolution;
};

}  // namespace vj
