// The library whose code is running.
//
// The utility library is linked into every deliverable, so a few answers
// depend on which one it was linked into: the module information behind the
// resource commands (CommandeComposante), the labels of error dumps, and the
// short name and version of internal-error references ("VJQB" and
// "21.0.124.5" in the engine). Each deliverable declares itself once, while
// it is loaded (a static initialiser next to its module information);
// before that the answers are null and empty.
#pragma once

#include "util/errors/ModuleInfo.h"

namespace vj {

class CModuleCourant {
 public:
  // REQUIRES: called while the library loads (no other thread reads yet).
  static void Declare(const _stMyModuleInfo* pstModule, const wchar_t* pszNomCourt);

  // The running library's module information; null until declared.
  static const _stMyModuleInfo* pstGetModuleInfo() { return ms_pstModuleInfo; }
  // Its short name ("VJQB"); the empty text until declared.
  static const wchar_t* pszGetNomCourt() { return ms_pszNomCourt; }
  // Its version text; the empty text until declared.
  static const wchar_t* pszGetVersion();

 private:
  static const _stMyModuleInfo* ms_pstModuleInfo;
  static const wchar_t* ms_pszNomCourt;
};

}  // namespace vj
