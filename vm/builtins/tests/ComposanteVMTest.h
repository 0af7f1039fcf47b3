// The fixture of the built-in tests: the machine's world (a main machine
// and its thread), a component object, and calls of its methods by name
// with integer or element arguments, as the stubs make them.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/errors/ModuleInfo.h"
#include "vm/builtins/CAppelIntegre.h"
#include "vm/module/CComposanteVM.h"

namespace vj::test {

class ComposanteVM : public ::testing::Test {
 protected:
  void SetUp() override { m_pcl = new CComposanteVM(); }
  void TearDown() override {
    m_pcl->Release();
    CInformationDLL::ms_dwOptions = m_dwOptionsAvant;
    CInformationDLL::ms_nCodeProduitExecution = m_nProduitAvant;
  }
  // Runs a method by name with integer arguments, as the stubs do.
  CResultatStub Appelle(const char* psz, std::initializer_list<i64> tab, STKLAppel* pstAppel = nullptr) {
    std::vector<STArgumentStub> tabArg;
    for (i64 n : tab) {
      STArgumentStub st;
      st.e = STArgumentStub::CONSTANTE;
      st.nConstante = n;
      tabArg.push_back(st);
    }
    return AppelleAvec(psz, tabArg, pstAppel);
  }
  // The same with the stub's arguments as given; the call record, when
  // given, is current during the call as the machine makes it.
  CResultatStub AppelleAvec(const char* psz, std::vector<STArgumentStub>& tabArg, STKLAppel* pstAppel = nullptr) {
    CResultatStub cl;
    STKLAppel* pstAvant = pstAppel != nullptr ? m_pcl->ChangeContexteAppel(pstAppel) : nullptr;
    EXPECT_TRUE(m_pcl->vbAppelleMethode(psz, tabArg.data(), static_cast<int>(tabArg.size()), cl, pstAppel)) << psz;
    if (pstAppel != nullptr) m_pcl->ChangeContexteAppel(pstAvant);
    return cl;
  }
  // An argument read through its parameter cell.
  static STArgumentStub stElement(void* p) {
    STArgumentStub st;
    st.e = STArgumentStub::ELEMENT;
    st.nParametre = 1;
    st.pElement = p;
    return st;
  }
  static STArgumentStub stConstante(i64 n) {
    STArgumentStub st;
    st.e = STArgumentStub::CONSTANTE;
    st.nConstante = n;
    return st;
  }
  CFakeStrMemAlloc m_alloc;
  CInstalleStrMemAlloc m_installe{&m_alloc};
  CEnvironnementVM m_env;
  CComposanteVM* m_pcl = nullptr;
  u32 m_dwOptionsAvant = CInformationDLL::ms_dwOptions;
  int m_nProduitAvant = CInformationDLL::ms_nCodeProduitExecution;
};

}  // namespace vj::test
