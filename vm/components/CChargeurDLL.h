// CChargeurDLL: the machine's end of the Execution protocol, both ways.
//
// Towards the other libraries it sends the numbered notifications through
// each library's Execution entry: the start-up with its record (3985,
// falling back to 3984), the end (4875), the memory dump (5238) and the
// locale change (4878). A library without Execution counts as started and
// ignores the rest.
//
// Towards them it answers the machine's own Execution (s_nExecution):
//   3052  a library asks for the early end of the application: the request
//         is recorded (answer 1) and carried out by s_bTermineSiDemande once
//         the library's call has returned, never while its code is on the
//         stack;
//   3053  the machine's global information by sub-code (s_dwGetInformation);
//   3645, 3795  the calling thread's machine state is made or freed;
//   3985, 4875  nothing, answer 1;   any other code: nothing, answer 0.
//
// One instance per process (ms_pclChargeurDLL), from the machine's
// bInitLibrary (s_Init) to its TermLibrary (s_Term).
#pragma once

#include <atomic>
#include <cstdint>

#include "util/errors/ModuleInfo.h"

namespace vj {

class CLibShop;
class IDumpMemoire;
class IInfoLocale;

class CChargeurDLL {
 public:
  // The main machine's end of an application and its per-thread state;
  // null until the main machine registers them.
  using PFN_Terminaison = void (*)();
  using PFN_OperationThread = std::intptr_t (*)(int nOperation);

  explicit CChargeurDLL(HINSTANCE__* hInstance) : m_hInstance(hInstance) {}

  static void s_Init(HINSTANCE__* hInstance);
  static void s_Term();
  // The machine's library handle; null before s_Init.
  static HINSTANCE__* s_hGetInstance();

  // Start of one library: its Execution, looked up by name in hDll, is
  // stored in pfnExecution (null when none: the library counts as started);
  // 3985 with the record built from the shop, then 3984 with the machine's
  // handle when 3985 answered 0 (its low byte decides).
  static bool s_bInitDLLExecution(HINSTANCE__* hDll, PFN_Execution& pfnExecution, const CLibShop* pclLibShop);
  static bool s_bInitDLLExecution(PFN_Execution pfnExecution, const CLibShop* pclLibShop);
  static PFN_Execution s_pfnInitDLLExecution(HINSTANCE__* hDll);
  // 4875 with 0 (nothing for a null entry); by handle: its answer, 0 when
  // the library has no Execution.
  static void s_TermDLLExecution(PFN_Execution pfnExecution);
  static std::intptr_t s_TermDLLExecution(HINSTANCE__* hDll);
  // 5238 / 4878; false for a null entry, else the low byte of the answer.
  static bool s_bDumpMemoire(PFN_Execution pfnExecution, IDumpMemoire* piDump);
  static bool s_bChangeInfoLocale(PFN_Execution pfnExecution, IInfoLocale* piInfoLocale);
  // No native call stack text on this platform: false, nothing filled.
  static bool s_bRemplitPileC(int nNiveau, wchar_t* pszBuffer, int nTaille, bool bFlag);

  // The machine's own Execution(code, parameter).
  static std::intptr_t s_nExecution(int nCode, void* pParametre);
  // The answer to information request nSousCode (3053).
  static std::intptr_t s_dwGetInformation(std::intptr_t nSousCode);
  // Code 3052: records the request (when early termination is allowed);
  // true.
  static bool s_bTerminaisonAnticipee(void* pParametre);
  // Carries out a recorded 3052 request: the registered end of the
  // application runs once; true when it ran. The shop calls it after every
  // outermost call into a library.
  static bool s_bTermineSiDemande();
  static bool s_bTerminaisonDemandee() { return ms_bTerminaisonDemandee.load(); }
  static void s_SetTerminaison(PFN_Terminaison pfn) { ms_pfnTerminaison = pfn; }
  static void s_SetOperationThread(PFN_OperationThread pfn) { ms_pfnOperationThread = pfn; }

  static CChargeurDLL* ms_pclChargeurDLL;

 private:
  HINSTANCE__* m_hInstance = nullptr;  // the machine's own library
  bool m_bTerminaisonAutorisee = true;  // early termination allowed

  static std::atomic<bool> ms_bTerminaisonDemandee;
  static PFN_Terminaison ms_pfnTerminaison;
  static PFN_OperationThread ms_pfnOperationThread;
};

}  // namespace vj
