// The forms without exceptions: a member named like its x twin without the x
// (bRead beside xRead, oGetSize beside xoGetSize) runs the twin and turns
// what the twin throws into a result, so that the machine library, whose
// members never throw, and the other libraries, whose members throw the
// library's error, share one body per operation.
//
// The error the twin throws is moved into the error object given (the
// object's own, or the caller's for a class function), so the reason stays
// there whether the twin failed on the object itself or on a file it opened
// for the occasion. A memory failure (std::bad_alloc) is written there as
// level 3, the running library's module and the debug text
// "##MemoryException##". Nothing else is caught: any other exception is a
// fault of the program and goes on.
#pragma once

#include <new>

#include "util/errors/CXError.h"

namespace vj {

// The error object of a memory failure: reset, level 3, module information,
// "##MemoryException##". Nothing for null.
void NoteErreurMemoire(CXError* pclErreur);

// Runs f(); true when it returned, false when it threw the library's error
// (moved into pclErreur when given) or ran out of memory.
template <typename F>
bool bSansException(CXError* pclErreur, F&& f) {
  try {
    f();
    return true;
  } catch (CXError& cl) {
    if (pclErreur != nullptr && pclErreur != &cl) pclErreur->LightCopy(&cl);
    return false;
  } catch (const std::bad_alloc&) {
    NoteErreurMemoire(pclErreur);
    return false;
  }
}

// The same for a twin that gives a value: its value, or nEchec when it threw.
template <typename T, typename F>
T ValeurSansException(CXError* pclErreur, T nEchec, F&& f) {
  T n = nEchec;
  if (!bSansException(pclErreur, [&] { n = f(); })) return nEchec;
  return n;
}

}  // namespace vj
