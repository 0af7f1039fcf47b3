// CGestionDLL: a native library in use by one native call (CAppelAPI). It
// opens the library by name (dlopen, RTLD_NOW; a bare name not found as
// given is tried again in the executable's directory), finds a function of
// it by exported name, and closes it again when it goes, if it opened the
// library and the call asked for the close.
//
// The name "*..." designates the machine library itself (never closed). A
// library whose file name without directory and extension is "user32" in
// any letter case is never closed either.
//
// Errors: opening fails with the user error the caller names (2802 for the
// calls: the name, errno after the first attempt as system error, dlerror's
// text as system message); a function given by ordinal cannot be found on
// this platform (2809, the platform's name); a missing export is 2803 (the
// function, the library; errno as system error).
//
// One call at a time; dlopen and dlsym are safe from any thread.
#pragma once

#include <cstdint>

#include "util/strings/CTString.h"

namespace vj {

class CAppelAPI;
class CXError;

class CGestionDLL {
 public:
  explicit CGestionDLL(signed char bFermeApres) : m_bFermeApres(bFermeApres != 0) {}
  // Closes the handle when it was opened here and the close was asked for.
  ~CGestionDLL();
  CGestionDLL(const CGestionDLL&) = delete;
  CGestionDLL& operator=(const CGestionDLL&) = delete;

  // Opens the named library; null with user error nErreur (the name),
  // errno and dlerror's text in pclErreur (when given).
  static void* s_hChargeDLL(const wchar_t* pszNom, int nErreur, CXError* pclErreur);
  // Remembers the name and opens the library (the machine's own for a name
  // that begins with "*"); false with the error filled.
  bool bChargeDLL(const wchar_t* pszNom, CXError* pclErreur);
  // The address of the call's function in the library; 0 with the error
  // (2803 also for a name longer than kTAILLE_NOM_EXPORT characters).
  std::uintptr_t nGetAdresse(CAppelAPI& clAppel, CXError* pclErreur);

  void* hGetHandle() const noexcept { return m_hDLL; }
  bool bOuverteIci() const noexcept { return m_bOuverteIci; }
  // Whether a library name designates the system library that is never
  // closed ("user32" in any case, any directory, any extension).
  static bool s_bBibliothequeSysteme(const wchar_t* pszNom);

  // The platform's name in the refusal of ordinals.
  static constexpr const wchar_t* kPLATEFORME = L"Linux";
  // Room for the exported name in Windows-1252.
  static constexpr int kTAILLE_NOM_EXPORT = 255;

 private:
  CTString m_sNom;
  bool m_bOuverteIci = false;  // opened by this object and not a system library
  bool m_bFermeApres;
  void* m_hDLL = nullptr;
};

}  // namespace vj
