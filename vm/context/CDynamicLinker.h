// CDynamicLinker: the link table of a library file (or a component): one
// link per enumeration or combination type that the element's code uses
// (CLinkBase, CLinkEnumerationCombinaison.h), the buffer that holds the
// links' data, and the class loader through which links find their types.
//
// What the links need of it is here: a link by number, resolved before it
// is handed out, and the buffer positioned at a link's data; and the reading
// of the link block of a library file, which makes the links.
//
// Link block: stored in the library file's version block, packed (method 1)
// and enciphered (method 1) under the link password of FormatVJL.h. Once
// decoded, little-endian, [ ] a marked section (CVJBufferMark):
//   [ u32 version v
//     [ v > 1: u32 header word (kept, not interpreted)
//       [ u32 link count N
//         N x [ u32 kind; string first name; string second name;
//               the link's data (CLinkEnumerationCombinaison.h) ] ] ] ]
// Kind 1 makes an enumeration link, kind 2 a combination link, any other
// kind an empty entry (asking for it gives none). A link records the
// position of its data (from the buffer's start); the end of its section
// skips the data. An empty block has no links. A block that claims more
// links than its bytes can hold, or whose fields run past their section or
// the block, is damaged: the reading fails (message 28003 with the file's
// name) and the linker keeps no links.
//
// A linker reads at most once; reading again is asked only through a new
// linker (a library file context made for another set).
//
// Threads: a library file's links are shared by the threads of its
// context. Resolving a link reads the shared buffer, so resolutions take the
// linker's lock (recursive: resolving one link may resolve another through
// the class loader); a resolved link is read without it.
#pragma once

#include <mutex>

#include "util/buffers/CVJBufferMark.h"
#include "util/containers/CTTableau.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CGestPOO;
class CLinkBase;
class CVJLFile;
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

  // ---- Reading the link block (once: a linker already read, or a null
  // class manager, leaves everything as it is and answers true).
  // The link block of a library file (CVJLFile::GetBufferLink). False for a
  // damaged block, the reason in the error given (the file's name).
  bool Deserialise(CVJLFile& clFichier, CGestPOO* pclGestPOO, CXError* pclErreur);
  // The block of another linker (a component's element shares its
  // library's links): its buffer copied, then read.
  bool Deserialise(CDynamicLinker& clAutre, CGestPOO* pclGestPOO, CXError* pclErreur);
  // Reads the block in the buffer (decoded first when coded): the previous
  // links go, the class manager is recorded and the links are made.
  bool Deserialise(CGestPOO* pclGestPOO, CXError* pclErreur, const wchar_t* pszNom = L"");
  bool bLu() const noexcept { return m_bLu; }
  u32 nGetEntete() const noexcept { return m_nEntete; }

 private:
  void __VideLinks();

  u32 m_nEntete = 0;   // the block's header word (version 2 and later)
  bool m_bLu = false;  // the block was read
  CGestPOO* m_pclGestPOO;
  CVJBufferMark m_clBuffer{100, 100};
  CTTableauPtr<CLinkBase> m_tabLink{4, 30};  // owned: deleted with the linker
  std::recursive_mutex m_mutexResolution;
};

}  // namespace vj
