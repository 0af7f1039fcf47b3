// What the fuzz targets share beside their inputs: the check that stops a
// run on a broken invariant (libFuzzer reports the abort with its input),
// the string allocator the machine's shared strings take their blocks
// from, installed once per process, and the folders of files they write.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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

// A fresh folder "/tmp/<name>_XXXXXX" for a target's files, removed with
// what it holds when the process ends normally (a run stopped by a broken
// invariant leaves it beside its input).
inline std::string sDossierTemporaire(const char* pszNom) {
  struct STDossiers {
    std::vector<std::string> tab;
    ~STDossiers() {
      std::error_code ec;
      for (const std::string& s : tab) std::filesystem::remove_all(s, ec);
    }
  };
  static STDossiers s_st;
  std::string s = std::string("/tmp/") + pszNom + "_XXXXXX";
  Verifie(::mkdtemp(s.data()) != nullptr);
  s_st.tab.push_back(s);
  return s;
}

}  // namespace vj::fuzz
