#include "uni/module/ModuleBase59.h"

namespace vj {

// A plain module base: the common execution object, no start or end of its
// own (the library's bInitLibrary and TermLibrary are its own, Exports59.cpp)
// and no proxy tables (the library answers no DeclareProxy).
extern const STModuleBase gstModuleBase59 = {
    nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0,
};

}  // namespace vj
