// A native access library for the tests of the engine's driver registry,
// built in two forms: one stating the interface version 33, one stating 32
// (VJ_TEST_DRIVER_VERSION). Its driver object counts its references and
// keeps what it was told, for the test to read through TEST_pstEtat.
#include <cstdint>

#include "include/INACopyCtx.h"
#include "include/INADriver.h"
#include "tests/support/bibliotheques/EtatDriverTest.h"

#define VJ_DRIVER_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using vj::test_driver::STEtatDriverTest;
STEtatDriverTest g_stEtatDriver = {};

class CDriverTest final : public vj::INADriver {
 public:
  int nGetVersion() override { return VJ_TEST_DRIVER_VERSION; }
  void AddRef() override { ++g_stEtatDriver.nRefs; }
  void Release() override { --g_stEtatDriver.nRefs; }
  bool bCopyContext(vj::INACopyCtx* pi, const vj::STNAContexte* pstSource, const vj::STNAContexte* pstCopie) override {
    ++g_stEtatDriver.nCopies;
    unsigned long nCopie = 99;
    g_stEtatDriver.bAccesTraduit = pi != nullptr && pi->bGetCopyIDOfDataAccess(1, &nCopie);
    g_stEtatDriver.nAccesCopie = nCopie;
    g_stEtatDriver.nContexteSource = pstSource->nIdContexte;
    g_stEtatDriver.nContexteCopie = pstCopie->nIdContexte;
    return true;
  }
  void SetMode(int nMode) override {
    ++g_stEtatDriver.nModes;
    g_stEtatDriver.nDernierMode = nMode;
  }
  void ContextClosed(const vj::STNAContexte* pst) override {
    ++g_stEtatDriver.nContexteFerme;
    g_stEtatDriver.nDernierContexte = pst != nullptr ? pst->nIdContexte : 0;
  }
  void SetLibShop(vj::ILibShop*, vj::IVMData*) override { ++g_stEtatDriver.nLibShop; }
  void SetQBForNA(vj::IQBForNA* pi) override { g_stEtatDriver.piQBForNA = pi; }
};
CDriverTest g_clDriver;

}  // namespace

VJ_DRIVER_EXPORT bool bInitLibrary(void*) {
  ++g_stEtatDriver.nInit;
  return true;
}
VJ_DRIVER_EXPORT void TermLibrary() { ++g_stEtatDriver.nTerm; }
VJ_DRIVER_EXPORT bool bDLLCompatible(int nLibrairie, int nVersion, int* pnVersionDriver) {
  if (pnVersionDriver != nullptr) *pnVersionDriver = VJ_TEST_DRIVER_VERSION;
  return nLibrairie == 7 && nVersion == 33;
}
// The driver comes with one reference for the caller.
VJ_DRIVER_EXPORT vj::INADriver* piQueryInterface(int n) {
  if (n != 1) return nullptr;
  g_clDriver.AddRef();
  return &g_clDriver;
}
VJ_DRIVER_EXPORT STEtatDriverTest* TEST_pstEtat() { return &g_stEtatDriver; }
