// A component object for the tests that receive one from a machine: counted
// references, and a C interface given by the test (vpGetInterfaceC). Every
// other operation answers as an object with nothing to give.
#pragma once

#include "include/IObjetBase.h"

#include "include/IObjetComposante.h"

namespace vj::test {

class CFakeObjetComposante final : public IObjetComposante {
 public:
  explicit CFakeObjetComposante(void* pInterfaceC = nullptr) : m_pInterfaceC(pInterfaceC) {}

  int vAddRef() override { return ++m_nReferences; }
  int vRelease() override { return --m_nReferences; }
  void* vpGetObjetC() override { return nullptr; }
  ITypeDescription* vpiGetTypeReel() override { return nullptr; }
  IKLObjetComposante* vpiGetKLObjetComposante() override { return nullptr; }
  void vSetKLObjetComposante(IKLObjetComposante*) override {}
  IObjetComposante* vpiGetObjetSynchronisation() override { return this; }
  void vNotifieLiberationExplicite() override { ++m_nLiberationsExplicites; }
  bool vbGetObjetC(void*& pObjet, ITypeDescription*, int, CXError*) override {
    pObjet = nullptr;
    return false;
  }
  void* vpGetSafeObjetC(ITypeDescription*) override { return nullptr; }
  bool vbEgaliteObjet(IObjetComposante* pi) override { return pi == this; }
  int veDumpMemoire(const wchar_t*, IDumpMemoire*, void*&) override { return 0; }
  void* vpGetInterfaceC() override { return m_pInterfaceC; }
  void vCopie(CCtxInfo*, CXError*, IObjetComposante*) override {}
  void vNotifieErreurInstance(IVM*, CXError*, int) override {}
  void vNotifieInstanceOrpheline() override {}

  // Its base object when a test gives one (one reference more each time).
  IObjetBase* vpiGetObjetBase() override {
    if (m_piBase != nullptr) m_piBase->vAddRef();
    return m_piBase;
  }

  void* m_pInterfaceC;
  int m_nReferences = 0;
  IObjetBase* m_piBase = nullptr;
  int m_nLiberationsExplicites = 0;
};

}  // namespace vj::test
