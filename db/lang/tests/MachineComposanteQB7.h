// A machine for the tests of component 7: it gives one engine context (or
// none, filling the error with 70001) and keeps what a stub hands back; a
// text result may make the hand-over throw, as a machine may.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "db/component/CComposanteQuillbase.h"
#include "db/lang/FonctionsQB7.h"
#include "db/module/CXErrorModule7.h"
#include "include/IQBContextExtended.h"
#include "include/IKLVariable.h"
#include "include/STKLFonction.h"
#include "tests/support/CVMSansEffet.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/strings/StrBlock.h"

namespace vj::test {

// A machine that gives one engine context (or none, filling the error) and
// keeps what a stub hands back.
class CVMComposanteQB7 final : public CVMSansEffet {
 public:
  IQBContextExtended* piGetContexteQB(CXError* pclErreur) override {
    ++m_nContextes;
    if (m_piContexte == nullptr && pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo7, 70001);
    return m_piContexte;
  }
  void RetourFonctionComposante(int nNbParametre, void* pValeur, unsigned int nCode) override {
    m_nNbParametre = nNbParametre;
    m_nCode = nCode;
    if (nCode == 1 || nCode == 8) m_llValeur = *static_cast<const int*>(pValeur);
    if (nCode == 9) m_llValeur = *static_cast<const long long*>(pValeur);
    if (nCode == 31) m_nTypeValeur = static_cast<const CAny*>(pValeur)->nGetType();
    if (nCode == 111) m_pObjet = *static_cast<void* const*>(pValeur);  // the object's reference comes along
    if (nCode == 28) {
      // A buffer's bytes (null: an empty one).
      const auto* pby = static_cast<const unsigned char*>(pValeur);
      m_tabOctets.assign(pby, pby + (pby != nullptr ? strblock::Header(pby)->nLength : 0));
    }
    if (nCode == 19) {
      // An 8-bit string's characters.
      const auto* psz = static_cast<const char*>(pValeur);
      m_sTexteA = psz != nullptr ? psz : "(null)";
    }
    if (nCode == 121) {
      // The string's characters: the stub still holds its reference.
      const auto* psz = static_cast<const wchar_t*>(pValeur);
      m_sTexte = psz != nullptr ? psz : L"(null)";
      m_nReferences = psz != nullptr ? strblock::Header(psz)->nCount : 0;
      if (m_bLance) throw std::runtime_error("slot");
    }
  }
  // The extra arguments of a call, by their 1-based number from
  // m_nPremierArgument; a number outside them fails with 70002.
  bool bParametreGetAny(int nArgument, int /*nMot*/, CAny* pclValeur, CXError* pclErreur) override {
    m_tabArgumentsLus.push_back(nArgument);
    const int k = nArgument - m_nPremierArgument;
    if (k < 0 || k >= static_cast<int>(m_tabArguments.size())) {
      if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo7, 70002);
      return false;
    }
    *pclValeur = m_tabArguments[static_cast<std::size_t>(k)];
    return true;
  }
  // The variables of the extra arguments, by their 1-based number from
  // m_nPremierArgument; a number outside them (or a null entry) fails with
  // 70002.
  bool bParametreGetIVariableValeur(int nArgument, int /*nMot*/, IKLVariable** ppi, CXError* pclErreur) override {
    m_tabArgumentsLus.push_back(nArgument);
    const int k = nArgument - m_nPremierArgument;
    if (k < 0 || k >= static_cast<int>(m_tabVariables.size()) || m_tabVariables[static_cast<std::size_t>(k)] == nullptr) {
      if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo7, 70002);
      return false;
    }
    *ppi = m_tabVariables[static_cast<std::size_t>(k)];
    return true;
  }
  // The variables themselves (SQLAssocie binds them), from the same table.
  bool bParametreGetIVariable(int nArgument, int nMot, IKLVariable** ppi, CXError* pclErreur) override {
    return bParametreGetIVariableValeur(nArgument, nMot, ppi, pclErreur);
  }
  std::vector<IKLVariable*> m_tabVariables;
  // The argument (1-based) that the language gave as the null value; 0:
  // none.
  bool bParametreNULL(int nArgument, int /*nMot*/) override {
    m_tabNullsLus.push_back(nArgument);
    return nArgument == m_nArgumentNull ||
           std::find(m_tabArgumentsNull.begin(), m_tabArgumentsNull.end(), nArgument) != m_tabArgumentsNull.end();
  }
  int m_nArgumentNull = 0;
  std::vector<int> m_tabArgumentsNull;  // more arguments given as the null value
  std::vector<int> m_tabNullsLus;
  IQBContextExtended* m_piContexte = nullptr;
  std::vector<CAny> m_tabArguments;
  int m_nPremierArgument = 3;
  std::vector<int> m_tabArgumentsLus;
  std::vector<unsigned char> m_tabOctets;
  int m_nContextes = 0;
  int m_nNbParametre = -1;
  unsigned int m_nCode = 0;
  long long m_llValeur = -99;
  int m_nTypeValeur = -1;
  void* m_pObjet = nullptr;  // the component object of the last code 111
  std::wstring m_sTexte;
  std::string m_sTexteA;  // the last 8-bit text handed back
  int m_nReferences = 0;
  bool m_bLance = false;
};

// A call installed on a component as the machine installs it, for the
// time of a scope.
class CAppelInstalleQB7 {
 public:
  CAppelInstalleQB7(IKLLibrary& iLib, STKLAppel& stAppel) : m_iLib(iLib), m_pstAvant(iLib.ChangeContexteAppel(&stAppel)) {}
  ~CAppelInstalleQB7() { m_iLib.ChangeContexteAppel(m_pstAvant); }
  CAppelInstalleQB7(const CAppelInstalleQB7&) = delete;
  CAppelInstalleQB7& operator=(const CAppelInstalleQB7&) = delete;

 private:
  IKLLibrary& m_iLib;
  STKLAppel* m_pstAvant;
};

// The fixture of the facade tests: component 7 called through its stubs
// as the machine calls them, over an engine context TContexte that writes
// each call it receives as one line in m_sAppel.
template <class TContexte>
class CAppelsQB7 : public STStrMemAllocInstalle, public testing::Test {
 protected:
  using PFN_StubQB7 = int (*)(STKLAppel*, void*, void**);
  CAppelsQB7() {
    m_clVM.m_piContexte = &m_clContexte;
    m_stAppel.piVM = &m_clVM;
    m_stAppel.nComposante = 7;
  }
  // Syntax s of a function called with these arguments (nNbParametre, when
  // given, the count the machine says); the line the engine context wrote.
  std::wstring sAppelle(const char* pszFonction, int s, std::vector<void*> tabArguments, int nNbParametre = -1) {
    m_clContexte.m_sAppel = L"(none)";
    const STKLFonction& st = gstTabFonction7[nPositionFonctionQB7(pszFonction)];
    EXPECT_LT(s, st.nNbSyntaxe) << pszFonction;
    if (s >= st.nNbSyntaxe) return L"";
    auto pfn = reinterpret_cast<PFN_StubQB7>(st.ptabSyntaxe[s].pfnFonction);
    EXPECT_NE(pfn, nullptr) << pszFonction << " " << s;
    if (pfn == nullptr) return L"";
    m_stAppel.nNbParametre = nNbParametre >= 0 ? nNbParametre : static_cast<int>(tabArguments.size());
    const CAppelInstalleQB7 clAppel(m_clComposante, m_stAppel);
    pfn(&m_stAppel, static_cast<IKLLibrary*>(&m_clComposante), tabArguments.empty() ? nullptr : tabArguments.data());
    return m_clContexte.m_sAppel;
  }
  CComposanteQuillbase m_clComposante;
  CVMComposanteQB7 m_clVM;
  TContexte m_clContexte;
  STKLAppel m_stAppel{};
};

}  // namespace vj::test
