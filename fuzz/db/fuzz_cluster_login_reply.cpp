// A cluster manager's reply to the first login request, its data as the
// context reads them: part 1 three limits, part 0 a random block and a
// proof. Properties: a refused reply leaves the outputs as they were; an
// accepted one keeps each limit at most at the proposal, and its two blocks
// together are no longer than the input.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "db/context/CContext.h"
#include "fuzz/FuzzVerifie.h"
#include "util/buffers/CVJBuffer.h"

using namespace vj;
using fuzz::Verifie;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  fuzz::InstalleAllocateurChaines();
  CVJBuffer cl;
  if (n != 0) cl.Set(pData, static_cast<unsigned long>(n));
  u32 tabLimites[3] = {7, 7, 7};
  std::vector<u8> tabAlea = {1};
  std::vector<u8> tabPreuve = {2};
  if (!CContext::s_bLitReponseLoginCluster(cl, tabLimites, &tabAlea, &tabPreuve)) {
    Verifie(tabLimites[0] == 7 && tabLimites[1] == 7 && tabLimites[2] == 7);
    Verifie(tabAlea == std::vector<u8>{1} && tabPreuve == std::vector<u8>{2});
    return 0;
  }
  Verifie(tabLimites[0] <= 0xB00000u && tabLimites[1] <= 0xA00000u && tabLimites[2] <= 0x100000u);
  Verifie(tabAlea.size() + tabPreuve.size() <= n);
  return 0;
}
