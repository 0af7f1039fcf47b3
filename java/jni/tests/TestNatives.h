// The fixture of the tests of the natives over a context: the bridge's
// common library started, the engine loader simulated over the shop
// m_clShop, and the context m_clCtx (of class TContexte) registered as
// the context handle m_h; all taken back in the reverse order. js and
// sJava convert texts between the two sides; sDernier is the last line of
// the context's journal, for the contexts that keep one.
//
//   class NativesSQL : public vj::test::CTestNatives<CContexteSQL> { ... };
#pragma once

#include <gtest/gtest.h>
#include <jni.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "include/IQBContextExtended.h"
#include "java/jni/CTableHandles.h"
#include "java/jni/tests/ChargeurSimule.h"
#include "java/jni/tests/JVMTest.h"
#include "java/module/CMainCommun11.h"
#include "tests/support/FakeLibShop.h"

namespace vj::test {

template <class TContexte>
class CTestNatives : public CTestJVM {
 protected:
  void SetUp() override {
    CTestJVM::SetUp();
    CMainCommun11::bInitLibraryCommon(nullptr);
    m_pclCharge = std::make_unique<CChargeurSimule>(&m_clShop, nullptr);
    m_h = CTableHandles::s_Get().nAjoute(eGenreHandle::CONTEXTE, static_cast<IQBContextExtended*>(&m_clCtx));
  }
  void TearDown() override {
    CTableHandles::s_Get().pRetire(m_h, eGenreHandle::CONTEXTE);
    m_pclCharge.reset();
    CMainCommun11::bTermLibraryCommon();
    CTestJVM::TearDown();
  }
  jstring js(const wchar_t* psz) {
    std::vector<jchar> tab(psz, psz + std::wcslen(psz));
    return m_env->NewString(tab.data(), static_cast<jsize>(tab.size()));
  }
  std::wstring sJava(jstring j) {
    if (j == nullptr) return L"<null>";
    const jchar* p = m_env->GetStringChars(j, nullptr);
    std::wstring s(p, p + m_env->GetStringLength(j));
    m_env->ReleaseStringChars(j, p);
    return s;
  }
  std::wstring sDernier() const { return m_clCtx.m_tabJournal.empty() ? L"<none>" : m_clCtx.m_tabJournal.back(); }

  CFakeLibShop m_clShop;
  std::unique_ptr<CChargeurSimule> m_pclCharge;
  TContexte m_clCtx;
  jlong m_h = 0;
};

}  // namespace vj::test
