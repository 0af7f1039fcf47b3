// IQBManager: the process-wide engine manager (object 76 of the database
// component), which the main machine holds. Slots in the manager's order
// (versions 15, 2, 7); the machine calls the copy of an engine context for
// another thread (9) and the transfer of a machine command to the other side
// of a client-server link (21). The other slots have neutral answers here so
// that stand-ins give only what they are asked.
#pragma once

namespace vj {

template <typename T>
class CXYString;

class CAny;
class CSimpleBuffer;
class CXError;
class IActionVMInfo;
class IOnHErrorDelegate;
class IParametreExecution;
class IQBContext;
class IQBContextExtended;
class IVM;
class IVMData;
class ILibShop;
class IUnicodeManager;

class IQBManager {
 public:
  // Copy options the machine passes to piGetCopyOfContext.
  static constexpr int kCOPIE_MODE_2 = 32;  // copy mode 2 of a thread
  static constexpr int kCOPIE = 31;         // any other copy mode

  virtual int nGetVersion() { return 15; }                                                    // 0
  virtual int nGetCompatSince() { return 2; }                                                 // 1
  virtual int nGetDllNum() { return 7; }                                                      // 2
  virtual void StdVersion_EmptySlot_1() {}                                                    // 3
  virtual void StdVersion_EmptySlot_2() {}                                                    // 4
  virtual void StdVersion_EmptySlot_3() {}                                                    // 5
  virtual int Release() { return 0; }                                                         // 6
  virtual void SetVMData(IVMData*) {}                                                         // 7
  virtual void m57EmptyMethodQBManager() {}                                                   // 8
  // A new engine context copied from the given one for another thread (one
  // external reference for the caller); null with the error filled.
  virtual IQBContextExtended* piGetCopyOfContext(IQBContext* piContexte, int nOptions, CXError* pclErreur) = 0;  // 9
  virtual void SetLibShop_OBSOLETE(ILibShop*) {}                                              // 10
  virtual void m71EmptyMethodQBManager() {}                                                   // 11
  virtual void m72EmptyMethodQBManager() {}                                                   // 12
  virtual int eInitQB(IParametreExecution*, CXError*, IQBContextExtended*, unsigned int) { return 0; }  // 13
  virtual void m83EmptyMethodQBManager() {}                                                   // 14
  virtual void m84EmptyMethodQBManager() {}                                                   // 15
  virtual void m85EmptyMethodQBManager() {}                                                   // 16
  virtual void m86EmptyMethodQBManager() {}                                                   // 17
  virtual void m87EmptyMethodQBManager() {}                                                   // 18
  virtual bool bGetAction(IVM*, IActionVMInfo*, CXError*, signed char*) { return false; }    // 19
  virtual void* piGetInterfProcQB(const wchar_t*) { return nullptr; }                         // 20
  // Hands the bytes of a machine command (CCommandeClientServeur) to the
  // other side of the link; false when nothing was sent.
  virtual bool bTransfertVMCommand(CSimpleBuffer* /*pclCommande*/, unsigned int /*nOption*/) { return false; }  // 21
  // The application's language changed (the main machine tells the bound
  // engine manager); after the slots above.
  virtual void ChangeNation(int /*nLangue*/) {}                                                  // 22
  // Ends the manager (its contexts, block cache and drivers).
  virtual void Term() {}                                                                      // 23
  // Reads a server address; every text result is a block for FreeMemory.
  virtual bool ParseURL(const wchar_t* /*pszTexte*/, int* /*pbFichier*/, wchar_t** /*ppszUser*/,
                        wchar_t** /*ppszPassword*/, wchar_t** /*ppszHost*/, unsigned short* /*pnPort*/,
                        wchar_t** /*ppszBase*/, wchar_t** /*ppszFichier*/) {
    return false;
  }                                                                                           // 24
  // Frees a block the manager gave and clears the pointer.
  virtual void FreeMemory(void** /*pp*/) {}                                                   // 25
  virtual void m148EmptyMethodQBManager() {}                                                  // 26
  virtual bool bDispatchUIMessage() { return false; }                                         // 27
  // The engine's case-sensitive string cache.
  virtual const wchar_t* __vpszGetStringFromCaseSensitiveCache__(const wchar_t* /*psz*/) { return nullptr; }  // 28
  virtual void __vReleaseStringFromCaseSensitiveCache__(const wchar_t* /*psz*/) {}             // 29
  virtual void __vAddRefFromCaseSensitiveCache__(const wchar_t* /*psz*/) {}                    // 30
  virtual void* vpGetSQLInterface(int /*nInterface*/, CXError* /*pclErreur*/) { return nullptr; }  // 31
  virtual void vFreeSQLInterface(int /*nInterface*/, void* /*p*/) {}                           // 32
  virtual void SetOnHErrorDelegate(IOnHErrorDelegate* /*piDelegate*/) {}                       // 33

 protected:
  virtual ~IQBManager() = default;                                                            // 34-35

 public:
  virtual IUnicodeManager* vpiGetUnicodeManager() { return nullptr; }                         // 36
  virtual bool vbParseDefaultExpression(const CXYString<wchar_t>& /*sTexte*/, unsigned short /*nType*/,
                                        CAny& /*clValeur*/, CXError& /*clErreur*/) {
    return false;
  }                                                                                           // 37
};

}  // namespace vj
