// The SQL library as the engine binds it, while the real one is a shell:
// its compatibility entry states version VJ_TEST_SQL_VERSION (74 as the
// engine requires, 73 for a library too old) and answers true for the
// engine (component 7) at a version above 73. Its objects are served by the
// tests' library shop.
#define VJ_SQLTEST_EXPORT extern "C" __attribute__((visibility("default")))

VJ_SQLTEST_EXPORT bool bDLLCompatible(int nComposante, unsigned int nVersion, int* pnReponse) {
  if (pnReponse != nullptr) *pnReponse = VJ_TEST_SQL_VERSION;
  return nComposante == 7 && nVersion > 73;
}

#undef VJ_SQLTEST_EXPORT
