// How the table manager's operations for the SQL library report: an engine
// error raised inside is copied into the library's error object; any other
// failure (memory included) becomes 72326, an internal error carrying the
// reference of the operation. Neither escapes.
#pragma once

#include <utility>

#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "util/errors/CXError.h"

namespace vj {

// The error object (when given) gets 72326 with the reference a.b.
inline void TMSQL_ErreurInterne(CXError* pclErreur, unsigned int a, unsigned int b) {
  if (pclErreur == nullptr) return;
  pclErreur->SetUserError(&gstMyModuleInfo7, kQB_ERREUR_GPF);
  QBAddReferenceIE(pclErreur, a, b);
  pclErreur->AddDebugMessageNoFormat(kQB_INTERNAL_ERROR);
}

// The error object (when given) gets that user error of the engine.
inline void TMSQL_Erreur(CXError* pclErreur, unsigned int nCode) {
  if (pclErreur == nullptr) return;
  pclErreur->SetUserError(&gstMyModuleInfo7, nCode);
}

// Runs f (which answers true or false) and answers what it answers; a
// failure goes into the error object as said above and gives false.
template <class F>
bool TMSQL_bProtege(CXError* pclErreur, unsigned int a, unsigned int b, F&& f) {
  try {
    return std::forward<F>(f)();
  } catch (const CXError& cl) {
    if (pclErreur != nullptr) pclErreur->Copy(cl);
  } catch (...) {
    TMSQL_ErreurInterne(pclErreur, a, b);
  }
  return false;
}

}  // namespace vj
