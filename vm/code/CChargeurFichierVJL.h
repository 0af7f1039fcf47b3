// CChargeurFichierVJL: the process-wide table of the library files that are
// open (CFichierVJLPhysique). Every open goes through it: a file already
// open that matches the request is shared and counted (its usage count),
// and a file is closed and destroyed when its last user unloads it.
//
// A library opens from a path (at an offset), as a component embedded in
// another library, from a resource of a module, or from a stream (a stream
// open never reuses a file). Searches scan the table from its last entry to
// its first and take the first match.
//
// One instance per process (ms_pclChargeur), made by s_Init at library
// start, which also gives the library reader its way to load page
// libraries, and destroyed by s_Term at library end (every file still open
// is closed and destroyed, the last first).
//
// Failures: none is answered and, when an error object is given, it
// receives the file's (or the stream's) own error turned into user error
// 1029 with the file name, plus a debug text that says which open failed.
//
// Threads: the contexts of several threads load and unload through the one
// loader (a thread's built-in loading a library, another's unloading one)
// without a lock of theirs held, so the loader takes its own: every
// operation that reads or changes the table or a usage count holds its
// recursive mutex (recursive: opening a page library of a library being
// read comes back through the loader on the same thread). Nothing under it
// runs the language's code or waits for another thread: it opens, reopens,
// closes and destroys files only.
#pragma once

#include <mutex>
#include <vector>

#include "util/platform/VJTypes.h"
#include "vm/context/CFichierVJLPhysique.h"

namespace vj {

class CContexteExecution;
class CXError;
class IInfoCtxCollecteur;
class IXStream;

class CChargeurFichierVJL {
 public:
  // The request's option that lets a library be looked for inside an
  // executable when it cannot be opened by path.
  static constexpr u32 kOPTION_EXE = 0x4;

  static inline CChargeurFichierVJL* ms_pclChargeur = nullptr;
  static void s_Init();
  static void s_Term();

  CChargeurFichierVJL();
  CChargeurFichierVJL(const CChargeurFichierVJL&) = delete;
  CChargeurFichierVJL& operator=(const CChargeurFichierVJL&) = delete;
  ~CChargeurFichierVJL();

  // By path (request name and offset). A matching file is reopened and
  // shared; else a new one is opened for execution (and, with kOPTION_EXE,
  // looked for inside an executable). nMot is stored in the new reader.
  CFichierVJLPhysique* pclChargeVJL(const STOuvreVJL& st, IInfoCtxCollecteur* pclCollecteur,
                                    CContexteExecution* pclContexte, CXError* pclErreur, u32 nMot);
  // A component embedded in another library: by path when the request has
  // a name, else by its container (st.pclParent) and offset.
  CFichierVJLPhysique* pclChargeVJLIntegre(const STOuvreVJL& st, CContexteExecution* pclContexte,
                                           CXError* pclErreur);
  // From a module resource; a matching file is shared without reopening.
  CFichierVJLPhysique* pclChargeVJLRessource(const _stMyModuleInfo* pstModule, HINSTANCE__* hModule,
                                             const wchar_t* pszNom, unsigned int nNumero,
                                             CContexteExecution* pclContexte, CXError* pclErreur);
  // From a stream (one reference taken by the file); always a new entry.
  CFichierVJLPhysique* pclChargeVJLFlux(IXStream* piStream, CContexteExecution* pclContexte, CXError* pclErreur);

  // One use less; at 0 the file leaves the table, is closed and destroyed.
  // A file the loader does not hold is left alone.
  void DechargeVJL(CFichierVJLPhysique* pclFichier);

  int nGetNbVJL() const {
    const std::lock_guard<std::recursive_mutex> cl(m_clMutex);
    return static_cast<int>(m_tabVJL.size());
  }
  CFichierVJLPhysique* pclGetVJL(int i) const {
    const std::lock_guard<std::recursive_mutex> cl(m_clMutex);
    return m_tabVJL[static_cast<std::size_t>(i)];
  }

  // Index of the file, -1 when absent.
  int __nChercheVJL(const CFichierVJLPhysique* pclFichier) const;
  int __nChercheVJL(const wchar_t* pszNom, long long nOffset) const;
  int __nChercheVJL(const _stMyModuleInfo* pstModule, HINSTANCE__* hModule, const wchar_t* pszNom,
                    unsigned int nNumero) const;
  int __nChercheVJL(const CFichierVJLPhysique* pclConteneur, long long nOffset) const;
  // Closes and destroys every file, the last first.
  void __DechargeTout();

 private:
  CFichierVJLPhysique* __pclReutilise(int i, CXError* pclErreur);
  CFichierVJLPhysique* __pclAjoute(CFichierVJLPhysique* pclFichier);
  // The reader's page-library hook.
  static CVJLFile* __s_pclChargeSousVJL(const STOuvreVJL& st, CXError* pclErreur);

  mutable std::recursive_mutex m_clMutex;  // the table's and the usage counts'
  std::vector<CFichierVJLPhysique*> m_tabVJL;
};

}  // namespace vj
