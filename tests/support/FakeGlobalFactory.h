// A global factory of the machine that states a version and makes nothing:
// what the module base asks of it before the dynamic types.
#pragma once

#include "include/IGlobalFactory.h"

namespace vj::test {

class CFakeGlobalFactoryVersion final : public IGlobalFactory {
 public:
  explicit CFakeGlobalFactoryVersion(int nVersion) : m_nVersion(nVersion) {}
  int vnGetVersionIGlobalFactory() override { return m_nVersion; }
  IKLObjetComposante* vpiAssocieObjetComposante(IObjetComposante*) override { return nullptr; }
  bool vbRemplitErreur(CXError*, int, int, int) override { return false; }
  int m_nVersion;
};

}  // namespace vj::test
