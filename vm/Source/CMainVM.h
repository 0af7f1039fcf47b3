// CMainVM: the main machine of the process, as far as the value model uses
// it so far: its process-wide recursive sections (the general section, which
// guards the global list of class instances and the classes' instance
// counts; the section of the list of machines), the copy of a database
// context for an instance, and the thread key of the recycling pools
// (RecyclageThread.h). Start-up, the project and the rest of the main
// machine come with the machine's start-up.
#pragma once

#include <mutex>

#include "vm/Source/CContexteQB.h"

namespace vj {

class CVM;
class CXError;

class CMainVM {
 public:
  CMainVM() = delete;

  static std::recursive_mutex ms_stSectionCritiqueGenerale;
  static std::recursive_mutex ms_stSectionCritiqueListeVM;

  // A copy of a database context in a mode (the context's own copy); null
  // on failure with the error filled.
  static CContexteQB* pclCopieContexteQB(CContexteQB* pclContexte, CopieContexteQB::EMode eMode, CVM* pclVM,
                                         CXError* pclErreur);
};

// Holds a process-wide section while several language threads run (and
// nothing otherwise: one thread needs no lock).
class CSectionSiMT {
 public:
  explicit CSectionSiMT(std::recursive_mutex& clSection);
  ~CSectionSiMT();
  CSectionSiMT(const CSectionSiMT&) = delete;
  CSectionSiMT& operator=(const CSectionSiMT&) = delete;

 private:
  std::recursive_mutex* m_pclSection;
};

}  // namespace vj
