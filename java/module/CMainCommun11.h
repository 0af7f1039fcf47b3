// CMainCommun11: the state of the Java bridge library as a whole: whether
// its start ran, its recursive mutex, the last error that its natives and
// its engine loader report into, and its own module handle.
//
// The start only sets a done flag (a second bInitLibrary does nothing) and
// the end ends everything at once.
//
// Threads: Java threads call the natives at any time. The mutex guards the
// engine loader (java/loader/CQBLoad.h) and the last error: take it, through
// CVerrou11, around every use of either. It may be taken again by the thread
// that holds it (the machine's end notification reaches the loader while it
// stops the machine).
#pragma once

#include <atomic>
#include <mutex>

#include "util/errors/ModuleInfo.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CXError;

class CMainCommun11 {
 public:
  // The first call (flag clear): the resource layer, the component base,
  // the engine loader (component 11, version 1, minimum engine version 1)
  // and the last error; then the flag. Later calls do nothing. True.
  static bool bInitLibraryCommon(HINSTANCE__* hInstance);
  // With the flag set: clears it, releases the last error, destroys the
  // engine loader, ends the module base and the resource layer. True.
  static bool bTermLibraryCommon();

  static std::recursive_mutex& s_Mutex();

  static std::atomic<bool> gbInitLibraryDone;
  // The shared last error (module 11); null before the start and after the end.
  static CXError* gpclLastError;
  static HINSTANCE__* ghInstance;
};

// The library's mutex held for a scope.
class CVerrou11 {
 public:
  CVerrou11() : m_cl(CMainCommun11::s_Mutex()) {}

 private:
  std::lock_guard<std::recursive_mutex> m_cl;
};

}  // namespace vj
