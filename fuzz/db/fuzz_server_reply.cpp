// A reply of the scripted server channel as received: any bytes. Properties:
// a refused reply leaves the result untouched; an accepted one has a known
// status and a part 0, and writes back to exactly the bytes read.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/FuzzVerifie.h"
#include "tests/support/CanalServeurScripte.h"

using namespace vj;
using fuzz::Verifie;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nTaille) {
  test::STReponseScriptee st;
  st.byStatus = 0xEE;  // a mark no reply carries
  if (!test::bLitReponse(pData, nTaille, &st)) {
    Verifie(st.byStatus == 0xEE && st.tabParties.size() == 1 && st.tabParties[0].empty());
    return 0;
  }
  Verifie(test::bStatusReponseValide(st.byStatus));
  Verifie(!st.tabParties.empty());
  const std::vector<u8> tab = test::tabEcritReponse(st);
  Verifie(tab.size() == nTaille && std::memcmp(tab.data(), pData, nTaille) == 0);
  return 0;
}
