// The deliverable is a shared library that loads on its own and exports
// the module protocol's entry points, and nothing else of ours.
#include <set>
#include <string>

namespace {

const char* const kNOM_FICHIER = "/vj210sql.dylib";

// The entry points vj210sql exports.
const std::set<std::string> kEXPORTS = {
    "bInitLibrary",
    "TermLibrary",
    "Execution",
    "CommandeComposante",
    "pQueryProxy",
    "DLLRES_pLoadResourceModule",
    "DeclareProxy",
    "bInitKLCalcFromVM",
    "bInitKLConvFromVM",
    "bDLLCompatible",
    "Export_IInfoFrom_pszGetNom",
    "Export_IInfoFrom_pszGetAlias",
    "Export_IInfoFrom_stGetPosition",
    "Export_IInfoFrom_piGetSource",
    "Export_IInfoFrom_stGetPositionAlias",
};

}  // namespace

#include "tests/support/DeliverableTests.h"
