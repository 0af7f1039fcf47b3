// A stand-in database engine (vj210qb.dylib in a folder of its own) that
// loads and starts like the engine but refuses every caller of its
// compatibility check: bDLLCompatible answers false with the version 0.
// The Java bridge's tests put it beside the machine to show that a refused
// bridge leaves nothing started.
#include <cstdint>

#define VJ_TEST_EXPORT extern "C" __attribute__((visibility("default")))

VJ_TEST_EXPORT bool bInitLibrary(void* /*hInstance*/) { return true; }
VJ_TEST_EXPORT void TermLibrary() {}
VJ_TEST_EXPORT std::intptr_t Execution(int /*nCode*/, void* /*pParametre*/) { return 1; }
VJ_TEST_EXPORT long CommandeComposante(long /*nCommande*/, long /*nParametre*/) { return 0; }
VJ_TEST_EXPORT void* pQueryProxy(int /*nObjet*/) { return nullptr; }
VJ_TEST_EXPORT bool bDLLCompatible(int /*nComposante*/, unsigned int /*nVersion*/, int* pnReponse) {
  if (pnReponse != nullptr) *pnReponse = 0;
  return false;
}
