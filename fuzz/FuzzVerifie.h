// What the fuzz targets share beside their inputs: the check that stops a
// run on a broken invariant (libFuzzer reports the abort with its input),
// and the string allocator the machine's shared strings take their blocks
// from, installed once per process.
#pragma once

#include <cstdlib>

#include "util/errors/ModuleInfo.h"
#include "util/strings/CStrMemAlloc.h"

namespace vj::fuzz {

inline void Verifie(bool b) {
  if (!b) std::abort();
}

inline void InstalleAllocateurChaines() {
  static const bool bInit = [] {
    CInformationModule::ms_piStrMemAlloc = new CStrMemAlloc();
    return true;
  }();
  (void)bInit;
}

}  // namespace vj::fuzz
