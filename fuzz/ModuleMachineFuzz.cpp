// The machine's module as its errors name it, for the fuzz targets over the
// machine's readers (its message texts and resources aside: the fuzz build
// leaves the module folder out).
#include <cstdint>

#include "util/errors/ModuleInfo.h"
#include "vm/module/ErrorDef0.h"

namespace vj {
extern const _stMyModuleInfo gstMyModuleInfo0 = {gstErrorDef0, kNB_ERRORDEF0, 0, L"vj210vm.dylib", L"21.0.330.0",
                                                 nullptr, nullptr, nullptr, 1, nullptr, nullptr, nullptr, nullptr,
                                                 {nullptr, nullptr, nullptr}};

// The machine's global information (ModuleBase0.cpp, left out here): the
// readers reach the library shop through the calls of component functions,
// and the shop's loader asks for it; none in the fuzz build.
std::intptr_t nInformationVM(std::intptr_t) { return 0; }
}  // namespace vj
