// An execution parameter file held in memory (sections of keys, a cipher
// key), and a password written as such a file holds it: enciphered with the
// file's key by the engine's parameter cipher, then UU-encoded.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <map>
#include <string>
#include <vector>

#include "include/IParametreExecution.h"
#include "util/crypto/CCryptRC5.h"
#include "util/strings/TransferEncodings.h"

namespace vj::test {

class CParametresEnMemoire : public IParametreExecution {
 public:
  bool m_bDisponible = true;
  std::wstring m_sCle = L"la cle";
  std::map<std::wstring, std::map<std::wstring, std::wstring>> m_tab;
  long long m_nMaxEntier = 0x7FFFFFFF;

  int nGetVersion() override { return 1; }
  int nGetCompatSince() override { return 1; }
  int nGetDllNum() override { return 0; }
  void StdVersion_EmptySlot_1() override {}
  void StdVersion_EmptySlot_2() override {}
  void StdVersion_EmptySlot_3() override {}
  const wchar_t* pszGetNomApplication() override { return L"APP"; }
  const wchar_t* pszGetNomPhysiqueComplet() override { return L"/app/app.rz"; }
  bool bDisponible() override { return m_bDisponible; }
  int nLitChaine(const wchar_t* c, const wchar_t* d, wchar_t* b, int n) override {
    return nLitChaineSection(L"", c, d, b, n);
  }
  int nLitChaineSection(const wchar_t* s, const wchar_t* c, const wchar_t* d, wchar_t* b, int n) override {
    std::wstring v = d != nullptr ? d : L"";
    auto it = m_tab.find(s);
    if (it != m_tab.end() && it->second.count(c) != 0) v = it->second.at(c);
    // A value read from the file is a C string: it ends at its first zero.
    v.resize(std::wcslen(v.c_str()));
    if (v.size() > static_cast<std::size_t>(n - 1)) v.resize(static_cast<std::size_t>(n - 1));
    std::wmemcpy(b, v.c_str(), v.size() + 1);
    return static_cast<int>(v.size());
  }
  int nLitEntier(const wchar_t* c, int d) override { return nLitEntierSection(L"", c, d); }
  // As a profile reads a number: its leading digits (and sign), the
  // default when there are none; numbers beyond m_nMaxEntier read as it.
  int nLitEntierSection(const wchar_t* s, const wchar_t* c, int d) override {
    auto it = m_tab.find(s);
    if (it == m_tab.end() || it->second.count(c) == 0) return d;
    const std::wstring& v = it->second.at(c);
    std::size_t i = 0;
    const bool bMoins = !v.empty() && v[0] == L'-';
    if (bMoins) ++i;
    if (i >= v.size() || v[i] < L'0' || v[i] > L'9') return d;
    long long n = 0;
    for (; i < v.size() && v[i] >= L'0' && v[i] <= L'9'; ++i) n = std::min<long long>(n * 10 + (v[i] - L'0'), m_nMaxEntier);
    return static_cast<int>(bMoins ? -n : n);
  }
  const wchar_t* pszGetCleCryptage() override { return m_sCle.c_str(); }
  int nLitChaineML(const wchar_t*, const wchar_t*, const wchar_t*, wchar_t*, int) override { return 0; }
  int nLitChaineSectionML(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, wchar_t*,
                          int) override {
    return 0;
  }
  int nLitEntierML(const wchar_t*, const wchar_t*, int d) override { return d; }
  int nLitEntierSectionML(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, int d) override { return d; }
  const wchar_t* pszGetNomStandardApplication() override { return L"app"; }
  bool bEcritChaine(const wchar_t*, const wchar_t*) override { return false; }
  bool bEcritChaineSection(const wchar_t*, const wchar_t*, const wchar_t*) override { return false; }
  bool bEcritEntier(const wchar_t*, int) override { return false; }
  bool bEcritEntierSection(const wchar_t*, const wchar_t*, int) override { return false; }
};

inline std::wstring sMotDePasseParametres(const std::string& s, const std::wstring& sCle) {
  CCryptRC5 cl(12);
  cl.bSetPassword(sCle.c_str());
  std::vector<unsigned char> tab(s.begin(), s.end());
  cl.Crypt(tab.data(), tab.size());
  wchar_t* p = nullptr;
  CUUEncode::nEncodeEtAlloue(tab.data(), tab.size(), 1000, p);
  std::wstring r = p;
  std::free(p);
  return r;
}

}  // namespace vj::test
