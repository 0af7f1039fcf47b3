// The deliverable is a shared library that loads on its own and exports
// the module protocol's entry points, and nothing else of ours.
#include <set>
#include <string>

namespace {

const char* const kNOM_FICHIER = "/vj210vm.dylib";

// The entry points vj210vm exports: the module protocol, and the process's
// one exchange-rate table, which every library reaches through the machine.
const std::set<std::string> kEXPORTS = {
    "OBJ_pclGetTauxDeChange",
    "bInitLibrary",
    "TermLibrary",
    "Execution",
    "CommandeComposante",
    "pQueryProxy",
    "DLLRES_pLoadResourceModule",
    "DeclareProxy",
    "InfoComposante",
};

}  // namespace

#include "tests/support/DeliverableTests.h"
