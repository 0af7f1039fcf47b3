// The number of the engine error a call throws, and what it says.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "util/errors/CXError.h"

namespace vj::test {

// The number of an engine error, 0 when it threw none.
template <typename F>
unsigned int nErreurDe(F&& f) {
  try {
    f();
  } catch (const CXError& cl) {
    return cl.nGetUserErrorCode();
  }
  return 0;
}

// What the engine error a call throws says (nothing when it threw none).
struct STErreurDe {
  bool bLevee = false;
  unsigned int nCode = 0;     // the program's number
  unsigned int nSysteme = 0;  // the system's
  int eNiveau = 0;
  std::wstring sMessage;
  std::vector<unsigned int> tabMessages;  // the numbers of the messages it carries

  bool bAMessage(unsigned int n) const {
    return std::find(tabMessages.begin(), tabMessages.end(), n) != tabMessages.end();
  }
};

template <typename F>
STErreurDe stErreurDe(F&& f) {
  STErreurDe st;
  try {
    f();
  } catch (const CXError& cl) {
    st.bLevee = true;
    st.nCode = cl.nGetUserErrorCode();
    st.nSysteme = cl.dwGetSystemErrorCode();
    st.eNiveau = cl.eGetErrorLevel();
    st.sMessage = cl.pszGetUserMessage();
    for (unsigned int i = 0; i < cl.nNumErrorId(); ++i) st.tabMessages.push_back(cl.nGetErrorId(i));
  }
  return st;
}

}  // namespace vj::test
