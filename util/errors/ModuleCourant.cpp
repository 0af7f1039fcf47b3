/*
 * Holds borrowed pointers, not copies: what Declare receives must outlive every later read.
 */
#include "util/errors/ModuleCourant.h"

namespace vj {

// Constant initialisation precedes all dynamic initialisers, so it cannot overwrite an early
// Declare.
const _stMyModuleInfo* CModuleCourant::ms_pstModuleInfo = nullptr;
const wchar_t* CModuleCourant::ms_pszNomCourt = L"";

void CModuleCourant::Declare(const _stMyModuleInfo* pstModule, const wchar_t* pszNomCourt) {
  ms_pstModuleInfo = pstModule;
  ms_pszNomCourt = pszNomCourt != nullptr ? pszNomCourt : L"";
}

const wchar_t* CModuleCourant::pszGetVersion() {
  // A declared module may still have a null version; that also gives empty text.
  return ms_pstModuleInfo != nullptr && ms_pstModuleInfo->pszVersion != nullptr ? ms_pstModuleInfo->pszVersion : L"";
}

}  // namespace vj
