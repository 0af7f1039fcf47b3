// A SQL library too old for the engine: its compatibility entry states
// version 73 and answers true for the engine (component 7) at a version
// above 73, as the real library's does at 74.
#define VJ_SQLTEST_EXPORT extern "C" __attribute__((visibility("default")))

VJ_SQLTEST_EXPORT bool bDLLCompatible(int nComposante, unsigned int nVersion, int* pnReponse) {
  if (pnReponse != nullptr) *pnReponse = 73;
  return nComposante == 7 && nVersion > 73;
}

#undef VJ_SQLTEST_EXPORT
