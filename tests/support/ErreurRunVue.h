// The error a run of the machine leaves, as its caller sees it: the
// thread's when the run raised one there (an exception's road), else the
// machine's own. Header-only: only the machine's tests use it.
//
//   const CXError& clErreur = test::clErreurRun(m_env, m_vm.pcl());
//   test::LitErreurRun(st, m_env, m_vm.pcl());  // st.nErreur, st.sMessage, st.sDebug
#pragma once

#include <string>

#include "tests/support/EnvironnementVM.h"
#include "util/errors/CXError.h"
#include "vm/Source/CVM.h"

namespace vj::test {

inline const CXError& clErreurRun(CEnvironnementVM& clEnv, CVM* pclVM) {
  const u32 nThread = clEnv.m_clThread.m_clErreur.nGetUserErrorCode();
  return nThread != 0 ? clEnv.m_clThread.m_clErreur : *pclVM->pclGetErreur();
}

// The error's number into st.nErreur and, when there is one, its user and
// debug texts (empty where it has none) into st.sMessage and st.sDebug:
// any view of a run with these three fields.
template <class T>
void LitErreurRun(T& st, CEnvironnementVM& clEnv, CVM* pclVM) {
  const CXError& clErreur = clErreurRun(clEnv, pclVM);
  st.nErreur = clErreur.nGetUserErrorCode();
  if (st.nErreur != 0) {
    st.sMessage = clErreur.pszGetUserMessage() != nullptr ? clErreur.pszGetUserMessage() : L"";
    st.sDebug = clErreur.pszGetDebugMessage() != nullptr ? clErreur.pszGetDebugMessage() : L"";
  }
}

}  // namespace vj::test
