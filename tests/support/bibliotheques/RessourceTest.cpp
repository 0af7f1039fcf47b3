// A small run-time library that keeps resources for the tests of library
// files stored in a module (vjtestressource.dylib). It exports what the
// module base of a real library exports for its resources,
// DLLRES_pLoadResourceModule, and TEST_FixeRessource, through which a test
// gives it the bytes of a resource (number and name; the bytes are copied
// and kept until the library is unloaded or the resource is given again).
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <map>
#include <string>
#include <utility>

#define VJ_TEST_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::map<std::pair<unsigned int, std::wstring>, std::string>& tabRessources() {
  static std::map<std::pair<unsigned int, std::wstring>, std::string> tab;
  return tab;
}

}  // namespace

VJ_TEST_EXPORT void TEST_FixeRessource(unsigned int n, const wchar_t* pszNom, const void* p, unsigned int nTaille) {
  tabRessources()[{n, pszNom != nullptr ? pszNom : L""}] = std::string(static_cast<const char*>(p), nTaille);
}

// The bytes of resource (n, name) and their size; null when there is none.
VJ_TEST_EXPORT void* DLLRES_pLoadResourceModule(const void* /*pstModule*/, unsigned int n, const wchar_t* pszNom,
                                                unsigned int* pnTaille) {
  auto it = tabRessources().find({n, pszNom != nullptr ? pszNom : L""});
  if (it == tabRessources().end()) return nullptr;
  if (pnTaille != nullptr) *pnTaille = static_cast<unsigned int>(it->second.size());
  return it->second.data();
}
