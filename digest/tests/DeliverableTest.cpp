// The component is a shared library that loads on its own and exports the
// module protocol's entry points, and nothing else of ours.
#include <set>
#include <string>

namespace {

const char* const kNOM_FICHIER = "/vj210c10.dylib";

// The entry points vj210c10 exports.
const std::set<std::string> kEXPORTS = {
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
