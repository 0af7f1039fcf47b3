/*
 * Turns a property number into a message number through a fixed table, then loads that message
 * into the caller's string.
 */
#include "vm/startup/NomPropriete.h"

#include "util/errors/MessageResources.h"
#include "util/strings/CTString.h"
#include "vm/module/CXErrorModule0.h"

namespace vj {

// The position is the property number, so order matters: 3 gives 2319, and 44 to 47 hold 0.
const unsigned int gnTabIDNomPropriete[kNB_NOM_PROPRIETE] = {
    2318, 2323, 2320, 2319, 2322, 2337, 2321, 2324, 2325, 2334,  // 0-9
    2336, 2329, 2331, 2332, 2335, 2327, 2326, 2328, 2333, 2330,  // 10-19
    2338, 3399, 3586, 5188, 5189, 5292, 5305, 5306, 5844, 5845,  // 20-29
    5846, 5847, 5848, 6056, 6057, 7238, 7569, 7570, 7734, 8623,  // 30-39
    8624, 8625, 8626, 8845, 0,    0,    0,    0,                 // 40-47
};

bool RemplitNomPropriete(CTString& strNom, int nNumero) {
  // Bounds are tested before indexing: -1 or 48 gives message 0.
  const unsigned int n =
      nNumero >= 0 && nNumero < kNB_NOM_PROPRIETE ? gnTabIDNomPropriete[nNumero] : 0;
  return DLLRES_bLoadString(&gstMyModuleInfo0, n, &strNom);
}

}  // namespace vj
