// CProxyDll: the handle of one run-time library loaded by file name.
//
// bLoad finds the file, opens it with the system's dynamic loader, starts it
// through its bInitLibrary and binds the entries through which the rest of
// the system reaches it (pQueryProxy, pQueryProxyEx, DeclareProxy,
// CommandeComposante); Unload ends it with TermLibrary, then closes it. A
// missing entry is not a failure: it stays null and callers test it.
//
// Where a library is looked for: in the directory given, and only there;
// without one, in the directory of the running executable, and only there.
// The current directory is never searched: a library planted there would run
// its bInitLibrary with the application's rights.
//
// The executable's path comes from GetModuleFileNameW, file tests from the
// disk file layer. Load failures go into the caller's error (when one is given) as the
// running library's user error 72701 with the path, the loader's message as
// the system message, and the debug text naming the library whose code
// loads (CModuleCourant). Paths are at most 259 wide characters; they reach
// the loader in UTF-8.
//
// The same file holds the registration with the machine of a library that a
// library loaded itself (bInitDLLFromVM, TermDLLFromVM), through the machine
// library's handle kept when the machine bound its conversions.
//
// Threads: a CProxyDll belongs to one owner at a time; ms_szCheminLib and the
// machine's handle are set while the machine starts.
#pragma once

#include <cstdint>
#include <string>

#include "util/errors/ModuleInfo.h"
#include "util/module/ModuleBase.h"

namespace vj {

class CXError;

using PFN_pQueryProxyEx = void* (*)(int, unsigned int, unsigned int, unsigned int);
using PFN_DeclareProxy = void (*)(const STDeclareProxy**, u16*, const STDeclareProxy**, u16*);
using PFN_CommandeComposante = long (*)(long, long);

// Room of the path buffers, terminator included.
inline constexpr int kTAILLE_CHEMIN_DLL = 260;

class CProxyDll {
 public:
  CProxyDll() = default;
  // Describes a library already loaded (usually the calling one): the handle
  // and factory entries as given, the calling library's own DeclareProxy, no
  // command entry.
  CProxyDll(HINSTANCE__* hDll, PFN_pQueryProxy pfnQueryProxy, PFN_pQueryProxyEx pfnQueryProxyEx);
  CProxyDll(const CProxyDll&) = delete;
  CProxyDll& operator=(const CProxyDll&) = delete;

  // Finds, opens and starts the library pszFichier: in pszRepertoire when
  // one is given and not empty, else in the executable's directory. True
  // when it is loaded and its entries bound. A file that cannot be opened
  // fills pclErreur (may be null); a library without bInitLibrary, or whose
  // bInitLibrary refuses, gives false without error and stays open (the
  // owner's Unload closes it). pszCheminComplet, when given (room for
  // kTAILLE_CHEMIN_DLL characters), receives the path that was opened. An
  // object that already holds a library unloads it first.
  bool bLoad(const wchar_t* pszFichier, CXError* pclErreur, const wchar_t* pszRepertoire, wchar_t* pszCheminComplet);
  // The path bLoad opens for pszFichier: in pszRepertoire when one is given
  // and not empty, else in the executable's directory, a "/" between. False
  // when the executable's directory is unknown (sChemin then empty) or when
  // the path does not fit kTAILLE_CHEMIN_DLL (sChemin then holds it).
  static bool s_bCheminLibrairie(const wchar_t* pszFichier, const wchar_t* pszRepertoire, std::wstring& sChemin);
  // Binds the four entries from the handle by name.
  void Link();
  // Binds CommandeComposante only.
  void InitCommande();
  // When a library is held: its TermLibrary (when it has one), then the
  // handle is closed and every field cleared. Nothing otherwise.
  void Unload();
  // The library's start-up notification as a library that loads another one:
  // Execution(3985, {32, null, 4, 0, null}); true when it has no Execution.
  bool bInitDLLExecution();
  // Its Execution(4875, null) when it has one; its answer, else 0.
  std::intptr_t TermDLLExecution();

  HINSTANCE__* hGetHandle() const { return m_hDll; }
  PFN_pQueryProxy pfnGetQueryProxy() const { return m_pfnQueryProxy; }
  PFN_pQueryProxyEx pfnGetQueryProxyEx() const { return m_pfnQueryProxyEx; }
  PFN_DeclareProxy pfnGetDeclareProxy() const { return m_pfnDeclareProxy; }
  PFN_CommandeComposante pfnGetCommandeComposante() const { return m_pfnCommandeComposante; }

  // Every library is taken as available: the load itself decides.
  static bool bDLLDisponible(const wchar_t* /*pszFichier*/, const wchar_t* /*pszRepertoire1*/,
                             const wchar_t* /*pszRepertoire2*/) {
    return true;
  }
  // Sets ms_szCheminLib: leading blanks skipped, at most 259 characters
  // kept, one trailing LF removed, a "/" appended when missing. A null or
  // blank text empties it.
  static void SetCheminLib(const wchar_t* pszChemin);
  // Builds a full path into pszSortie (kTAILLE_CHEMIN_DLL characters): in
  // pszRepertoire1 when one is given and the file exists there (true); else
  // in pszRepertoire2 when one is given, with whether the file exists there;
  // else the bare file name and false.
  static bool s_bConstruitCheminDLL(wchar_t* pszSortie, const wchar_t* pszFichier, const wchar_t* pszRepertoire2,
                                    const wchar_t* pszRepertoire1);
  // Fills the error with a load failure of pszChemin, whatever it held;
  // nothing when the error is null.
  static void _InitErreurChargement(CXError* pclErreur, const wchar_t* pszTexteSysteme, const wchar_t* pszChemin);
  // Records one failed attempt: the first of a load (bPremier, then cleared)
  // or one into a clear error fills the error; a later one is added to it as
  // a sub-error.
  static void _AddErreurChargement(signed char& bPremier, CXError* pclErreur, const wchar_t* pszTexteSysteme,
                                   const wchar_t* pszChemin);

  static wchar_t ms_szCheminLib[kTAILLE_CHEMIN_DLL];  // the library directory of SetCheminLib

 private:
  // dlopen of one path; records the failure.
  bool __bOuvre(const wchar_t* pszChemin, signed char& bPremier, CXError* pclErreur);

  HINSTANCE__* m_hDll = nullptr;
  PFN_pQueryProxy m_pfnQueryProxy = nullptr;
  PFN_pQueryProxyEx m_pfnQueryProxyEx = nullptr;
  PFN_DeclareProxy m_pfnDeclareProxy = nullptr;
  PFN_CommandeComposante m_pfnCommandeComposante = nullptr;
};

// The machine library's handle, kept when the machine bound this library's
// conversions or calculations (bInitKLConvFromVM, bInitKLCalcFromVM succeeded);
// null before.
extern HINSTANCE__* ghInstanceVMConversion;

// Has the machine register a library that this library loaded itself: the
// machine's InitDLL(library); false when the machine is not known or lacks
// the entry.
bool bInitDLLFromVM(HINSTANCE__* hDll);
// The same through InitDLLEx(library, options, 0) when the machine has it,
// else InitDLL(library).
bool bInitDLLFromVM(HINSTANCE__* hDll, unsigned int nOptions);
// The machine's TermDLL(library) when it has it.
void TermDLLFromVM(HINSTANCE__* hDll);

}  // namespace vj
