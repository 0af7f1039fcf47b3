// A fake of the engine operations the execution parameter file's sections
// drive, shared by the tests and the fuzz target of the engine's sections
// (CParametresRZ); the file itself is tests/support/ParametresEnMemoire.h.
#pragma once

#include <string>
#include <vector>

#include "db/manager/CParametresRZ.h"
#include "db/module/CXErrorModule7.h"
#include "tests/support/ParametresEnMemoire.h"

namespace vj::test {

// The engine calls, recorded one a line; the call named m_sEchec fails.
class CContexteJournal : public IContexteRZ {
 public:
  std::vector<std::wstring> m_tab;
  std::wstring m_sEchec;
  int m_nFournisseur = 1;
  _CXErrorModule7 m_clErreur;

  bool __b(const std::wstring& s) {
    m_tab.push_back(s);
    if (!m_sEchec.empty() && s.rfind(m_sEchec, 0) == 0) {
      m_clErreur.SetUserError(&gstMyModuleInfo7, 70701);
      return false;
    }
    return true;
  }
  static std::wstring N(const wchar_t* p) { return p != nullptr ? p : L"(null)"; }
  bool bHDecritConnexion(const wchar_t* a, const wchar_t* u, const wchar_t* p, const wchar_t* s, const wchar_t* b,
                         const wchar_t* f, int n, const wchar_t* i, int) override {
    return __b(L"decrit " + N(a) + L"," + N(u) + L"," + N(p) + L"," + N(s) + L"," + N(b) + L"," + N(f) + L"," +
               std::to_wstring(n) + L"," + N(i));
  }
  bool bHOuvreConnexion(const wchar_t* a) override { return __b(L"ouvre " + N(a)); }
  bool bHChangeConnexion(const wchar_t* f, const wchar_t* c) override { return __b(L"cnx " + N(f) + L"," + N(c)); }
  bool bHChangeRep(const wchar_t* f, const wchar_t* r) override { return __b(L"rep " + N(f) + L"," + N(r)); }
  bool bHChangeNom(const wchar_t* f, const wchar_t* n) override { return __b(L"nom " + N(f) + L"," + N(n)); }
  bool bHPasse(const wchar_t* f, const wchar_t* p) override { return __b(L"passe " + N(f) + L"," + N(p)); }
  bool bHAnnuleDeclaration(const wchar_t* f) override { return __b(L"annule " + N(f)); }
  bool bHDeclareExterne(const wchar_t* c, const wchar_t* f, const wchar_t* x) override {
    return __b(L"declare " + N(c) + L"," + N(f) + L"," + N(x));
  }
  bool bHCreationSiInexistant(const wchar_t* f, int) override { return __b(L"cree " + N(f)); }
  int nGetFournisseur(const wchar_t*) override { return m_nFournisseur; }
  CXError* pclGetError() override { return &m_clErreur; }
};

}  // namespace vj::test
