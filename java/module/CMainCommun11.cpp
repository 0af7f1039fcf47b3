/*
 * Starts the services the bridge's parts share and ends them again, both under the one recursive
 * mutex. The flag is set last in the start and cleared first in the end, so repeating either call
 * returns true without effect. After an end, a new start builds everything again.
 */
#include "java/module/CMainCommun11.h"

#include "java/loader/CQBLoad.h"
#include "java/module/ErrorDef11.h"
#include "util/errors/ErreurMemoireLocale.h"
#include "util/errors/MessageResources.h"
#include "util/module/CBaseExecutionDLL.h"
#include "util/module/CKLLibrary.h"
#include "util/module/ModuleBase.h"

namespace vj {

std::atomic<bool> CMainCommun11::gbInitLibraryDone{false};
CXError* CMainCommun11::gpclLastError = nullptr;
HINSTANCE__* CMainCommun11::ghInstance = nullptr;

std::recursive_mutex& CMainCommun11::s_Mutex() {
  // Built on first use, so code running in another file's static initialiser also finds a
  // constructed mutex.
  static std::recursive_mutex s_mutex;
  return s_mutex;
}

bool CMainCommun11::bInitLibraryCommon(HINSTANCE__* hInstance) {
  CVerrou11 clVerrou;
  if (gbInitLibraryDone.load()) return true;
  ghInstance = hInstance;
  ghInstanceDll = hInstance;
  DLLRES_bInit(hInstance, 0);
  SetErreurMemoireLocale(&gstMyModuleInfo11, kMESSAGE_MEMOIRE_JAVA);
  CKLLibrary::bInit(hInstance);
  CQBLoad::s_InitQBLoad(hInstance, 11, 1, 1);
  gpclLastError = new _CXErrorModule11();
  gbInitLibraryDone.store(true);
  return true;
}

bool CMainCommun11::bTermLibraryCommon() {
  CVerrou11 clVerrou;
  if (!gbInitLibraryDone.load()) return true;
  gbInitLibraryDone.store(false);
  // The loader ends before the last error is deleted, because it reports into that object.
  CQBLoad::s_TermQBLoad();
  delete gpclLastError;
  gpclLastError = nullptr;
  CBaseExecutionDLL::s_TermineDLL();
  CKLLibrary::Term();
  SetErreurMemoireLocale(nullptr, 0);
  DLLRES_Term();
  return true;
}

}  // namespace vj
