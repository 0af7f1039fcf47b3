// The tests' own module: a resource block and a small error table.
#include <iterator>

#include "util/errors/UserErrors.h"
#include "util/errors/tests/RessourcesTest.h"

namespace vj {

bool bGetResAnsi99(STRessourceModule& stRequete) { return CResAnsi::_bGetRes(stRequete, CResAnsi99::m_stRessource); }

namespace {

const STErrorDef gstErrorDefTest[] = {
    {9001, 100, 9001, 3},
    {9002, 101, 9002, 2},
    {9003, 999, 9003, 3},  // its message is missing
    {9004, 106, 9044, 0x10001},  // its message formats to nothing
    {9005, 105, 9005, 3},
};

}  // namespace

extern const _stMyModuleInfo gstMyModuleInfoTest = {
    gstErrorDefTest, std::size(gstErrorDefTest), 99, L"vjtest.dylib", L"1.2.3", &bGetResAnsi99, nullptr, nullptr, 0,
    nullptr, nullptr, nullptr, nullptr, {nullptr, nullptr, nullptr},
};

}  // namespace vj
