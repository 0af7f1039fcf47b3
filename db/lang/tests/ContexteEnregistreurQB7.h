// The engine contexts the facade tests give component 7: each writes the
// call it receives as one line into m_sAppel (the operation, then its
// arguments as sArg and sNum write them) and answers
// m_bReponse; the texts the component frees are counted.
#pragma once

#include <cstdlib>
#include <string>

#include "db/module/CXErrorModule7.h"
#include "tests/support/QBContexteNeutre.h"

namespace vj::test {

// A text argument quoted, or "null".
inline std::wstring sArg(const wchar_t* psz) {
  return psz != nullptr ? L"'" + std::wstring(psz) + L"'" : L"null";
}
inline std::wstring sNum(long long n) { return std::to_wstring(n); }

class CContexteEnregistreurQB7 : public CQBContextNeutre {
 public:
  CXError* pclGetError() override { return &m_clErreur; }
  void FreeMemory(void* p) override {
    ++m_nLiberes;
    std::free(p);
  }
  bool J(const std::wstring& s) {
    m_sAppel = s;
    return m_bReponse;
  }

  _CXErrorModule7 m_clErreur;
  bool m_bReponse = true;
  std::wstring m_sAppel;
  int m_nLiberes = 0;
};

}  // namespace vj::test
