// CUnicodeReel: the Unicode library as the machine reaches it, for a test's
// scope: a library shop of its own loads vj210uni.dylib from the given
// directory (the build's) and hands out its manager, object 76 of
// component 59, as the machine's locale information asks for it. The
// library is unloaded when the scope ends: whatever holds its objects
// (CInfoLocale::TermInfoLocale) must give them back first.
//
// The shop has no machine handle: the library starts without reading the
// machine's global information, which its manager does not need.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "include/IUnicodeManager.h"
#include "vm/components/CChargeurDLL.h"
#include "vm/components/CLibShop.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/types/CInfoLocale.h"

namespace vj::test {

class CUnicodeReel {
 public:
  explicit CUnicodeReel(const wchar_t* pszRepertoire) {
    CChargeurDLL::s_Init(nullptr);
    m_pclShop = std::make_unique<CLibShop>(3, 17, nullptr);
    m_pclShop->SetCheminDLL(pszRepertoire);
  }
  ~CUnicodeReel() {
    m_pclShop.reset();
    CChargeurDLL::s_Term();
  }
  CUnicodeReel(const CUnicodeReel&) = delete;
  CUnicodeReel& operator=(const CUnicodeReel&) = delete;

  // The manager, loading the library on the first request; null (with the
  // shop's error) when it does not load.
  IUnicodeManager* piGetManager() {
    return static_cast<IUnicodeManager*>(m_pclShop->piGetInterface(
        CInfoLocale::kOBJET_UNICODE_MANAGER, CInfoLocale::kCOMPOSANTE_UNICODE, CInfoLocale::kNOM_UNICODE_MANAGER,
        &m_clErreur));
  }
  CLibShop* pclGetShop() const { return m_pclShop.get(); }
  const _CXErrorModule0& clGetErreur() const { return m_clErreur; }

 private:
  std::unique_ptr<CLibShop> m_pclShop;
  _CXErrorModule0 m_clErreur;
};

}  // namespace vj::test
