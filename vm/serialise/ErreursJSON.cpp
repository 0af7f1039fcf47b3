#include "vm/serialise/ErreursJSON.h"

#include <iterator>

#include "util/errors/UserErrors.h"
#include "vm/module/Ressources0.h"

namespace vj {

namespace {

// id, message number, detail, level.
const STErrorDef gstErrorDefJSON0[] = {
    {2610, 42610, 2610, 3},  // a base class part read apart (the class)
    {2611, 42611, 2611, 3},  // an array of more than one dimension
    {2612, 42612, 2612, 3},  // a value kind JSON does not carry (the type)
    {2613, 42613, 2613, 3},  // a scalar read from an object or an array
    {2614, 42614, 2614, 3},  // an object read from what is not one
    {2615, 42615, 2615, 3},  // an array read from what is not one
};

}  // namespace

extern const _stMyModuleInfo gstMyModuleInfoJSON0 = {
    gstErrorDefJSON0,
    std::size(gstErrorDefJSON0),
    0,  // the machine's component number, name and version
    L"vj210vm.dylib",
    L"21.0.330.0",
    &bGetResAnsi0,
    nullptr,
    nullptr,
    1,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    {nullptr, nullptr, nullptr},
};

}  // namespace vj
