// CBaseExecutionDLL: a library's execution object, the receiver of the
// machine's global notifications (Execution 3985 start-up, 4875 end, 4879
// language changed, 4963 dynamic types, 5238 memory dump, 5684/5864
// application deactivated/reactivated), and the library's binding to the
// machine library's own Execution entry.
//
// One object per library, reached through gpclExecutionDLL. It is created by
// the first start-up notification (or by s_bInitialiseMoiMeme, for a library
// that starts without the machine's shop) and destroyed by the notification
// that brings the start-up count back to 0, by TermLibrary (s_TermineDLL) or
// by s_TermineMoiMeme. A library gives its own class (the engine's
// CExecutionQB) through its module base (ModuleBase.h) and overrides the
// hooks; the defaults do nothing and succeed.
//
// The machine's global information is read with the machine's Execution
// 3053 and a sub-code into the class-wide fields of CInformationDLL.
//
// Threads: the machine calls the notifications one at a time; the count and
// the fields are plain values.
#pragma once

#include <cstdint>

#include "util/errors/ModuleInfo.h"

namespace vj {

class CXError;
class IDumpMemoire;

// The start-up record, parameter of Execution 3985 (32 bytes).
struct STInitDLL {
  std::size_t nTaille;  // the record's size in bytes; the shop is read only above 15
  HINSTANCE__* hVM;     // the machine library's handle; null when the caller is not the machine
  u32 nUtilisation1;    // handed to vSetUtilisation
  u32 nUtilisation2;
  ILibShop* piLibShop;  // the library shop
};
static_assert(sizeof(STInitDLL) == 32);

// The record of the machine's Execution 3184 (fill a buffer with the native call stack).
struct STRemplitPileC {
  i32 n;
  wchar_t* pszBuffer;
  i32 nCapacite;
  i8 bFlag;
};

// Notification codes, both directions.
enum eCodeExecution : int {
  EXEC_VM_FIN_DLL = 3052,            // to the machine: the library ends without 4875
  EXEC_VM_INFO = 3053,               // to the machine: global information by sub-code
  EXEC_VM_PILE_C = 3184,             // to the machine: native call stack
  EXEC_VM_DEBUT_THREAD = 3645,       // to the machine: a thread of the library starts
  EXEC_VM_FIN_THREAD = 3795,         // to the machine: it ends
  EXEC_INIT_ANCIEN = 3984,           // the shop's fall-back start-up: not answered
  EXEC_INIT = 3985,                  // start-up, parameter an STInitDLL*
  EXEC_TERMINE = 4875,               // end
  EXEC_INFO_LOCALE = 4878,           // parameter the new IInfoLocale*
  EXEC_CHANGE_LANGUE = 4879,
  EXEC_TYPES_DINO = 4963,            // parameter a CXError*
  EXEC_DUMP_MEMOIRE = 5238,          // parameter an IDumpMemoire*
  EXEC_DESACTIVE_APPLICATION = 5684,
  EXEC_REACTIVE_APPLICATION = 5864,
};

// The machine's answer to sub-code 11.
enum eModeSmartphone : int { MODE_SMARTPHONE_AUCUN = 0 };

class CBaseExecutionDLL : public CInformationDLL {
 public:
  CBaseExecutionDLL() = default;
  CBaseExecutionDLL(const CBaseExecutionDLL&) = delete;
  CBaseExecutionDLL& operator=(const CBaseExecutionDLL&) = delete;

  // ---- the library's hooks
  // Runs when the object is initialised; false makes the start-up fail.
  virtual bool vbInitialiseDLL() { return true; }
  // The start-up record's two usage values.
  virtual void vSetUtilisation(unsigned int /*n1*/, unsigned int /*n2*/) {}
  virtual void vTermineDLL() {}
  virtual void vChangeLangue() {}
  virtual void vDesactiveApplication() {}
  virtual void vReactiveApplication() {}
  virtual bool vbInitialiseTypeDINO(CXError* /*pclErreur*/) { return true; }
  virtual bool vbDumpMemoire(IDumpMemoire* /*piDump*/) { return false; }
  // Frees every block still cached by the library's memory recyclers.
  virtual ~CBaseExecutionDLL();

  // ---- start and end of the object
  // Start-up of Execution 3985: with a handle, binds the machine's Execution
  // (false when it has none) and reads the global information; the shop is
  // piLibShop, else the machine's; then vbInitialiseDLL. Without a handle
  // only vbInitialiseDLL.
  bool __bInitialiseInterne__INTERNE__(HINSTANCE__* hVM, ILibShop* piLibShop);
  // Binds from a handle when one is given (false when it has no
  // Execution), then vbInitialiseDLL.
  bool __bInitialiseMoiMeme(HINSTANCE__* hVM);
  // Sets the termination flag and calls vTermineDLL.
  void __TermineDLLInterne__INTERNE__();

  // ---- the machine through this object's binding
  void _InitLibShopMoiMeme();
  bool _bUtiliseNET();
  bool _bRemplitPileC(int n, wchar_t* pszBuffer, int nCapacite, signed char bFlag);
  eModeSmartphone _eGetModeSmartphone();
  // The machine's answer to (nCode, pParametre); 0 when it is not bound.
  std::intptr_t _nExecutionVM(int nCode, void* pParametre);

  HINSTANCE__* hGetHinstanceVM() const { return m_hVM; }
  PFN_Execution pfnGetExecutionVM() const { return m_pfnExecutionVM; }
  bool bGetTermine() const { return m_bMoiMemeOuTermine; }

  // ---- class-wide: the library's execution object; each does nothing (or
  // answers 0, false, null) when there is none
  // Initialisation without the machine's start-up notification: true when
  // the object exists; else creates it, binds it when a handle is given and
  // runs vbInitialiseDLL, and marks it self-initialised. A failed object is
  // destroyed (false), so that a later call tries again.
  static bool s_bInitialiseMoiMeme(HINSTANCE__* hVM);
  // The end of the library: when the object is not self-initialised nor
  // ending, tells a bound machine (Execution 3052) and destroys the object.
  static void s_TermineDLL();
  // Destroys the object without telling the machine.
  static void s_TermineMoiMeme();
  // Asks the machine for the library shop when none is known yet.
  static void s_InitLibShopMoiMeme();
  // Tell the machine that a thread of this library starts or ends; its answer.
  static std::intptr_t s_DebutThread();
  static std::intptr_t s_FinThread();
  // Has the machine fill the buffer with the native call stack; false when
  // it is not bound or answers 0.
  static bool s_bRemplitPileC(int n, wchar_t* pszBuffer, int nCapacite, signed char bFlag);
  static eModeSmartphone s_eGetModeSmartphone();
  static HINSTANCE__* s_hGetHinstanceVM();

  // A new execution object of the library's class (ModuleBase.h); null when
  // memory runs out.
  static CBaseExecutionDLL* s_pclCree();
  // Destroys the object and clears gpclExecutionDLL.
  static void s_Detruit();

  // Start-up notifications (3985) not yet matched by an end (4875).
  static int ms_nNbInitialisation;

 private:
  // Binds the machine's Execution from a handle; false when it has none.
  bool __bLie(HINSTANCE__* hVM);

  HINSTANCE__* m_hVM = nullptr;              // the machine library's handle
  PFN_Execution m_pfnExecutionVM = nullptr;  // its Execution; null when not bound
  bool m_bMoiMemeOuTermine = false;          // self-initialised, or termination begun
};

// The library's execution object; null when there is none.
extern CBaseExecutionDLL* gpclExecutionDLL;

}  // namespace vj
