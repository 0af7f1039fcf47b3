// The server's reply giving its performance figures: a u32 count of parts,
// each a u32 length and its bytes; part 0 holds the block as a u32 length
// and its bytes, nothing after. Properties: the reply is accepted exactly
// when part 0 is whole and its length is the bytes that follow it, the
// block is then those bytes, and a refused reply leaves the block as it was.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "db/clientserver/CQBClient.h"
#include "fuzz/FuzzVerifie.h"

using namespace vj;
using fuzz::Verifie;

namespace {

u64 FuzzPerf_Lit(const uint8_t* p) {
  return static_cast<u64>(p[0]) | static_cast<u64>(p[1]) << 8 | static_cast<u64>(p[2]) << 16 |
         static_cast<u64>(p[3]) << 24;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  fuzz::InstalleAllocateurChaines();
  std::vector<u8> tabBloc = {0xA5};
  const bool bLu = CQBClient::s_bLitBlocPerf(pData, n, &tabBloc);
  // Part 0 whole (the count at least 1), then its length word and block.
  bool bAttendu = n >= 12 && FuzzPerf_Lit(pData) >= 1;
  u64 nPartie = 0;
  if (bAttendu) {
    nPartie = FuzzPerf_Lit(pData + 4);
    bAttendu = nPartie >= 4 && nPartie <= n - 8 && FuzzPerf_Lit(pData + 8) == nPartie - 4;
  }
  Verifie(bLu == bAttendu);
  if (bLu) {
    Verifie(tabBloc.size() == nPartie - 4);
    Verifie(tabBloc.empty() || std::memcmp(tabBloc.data(), pData + 12, tabBloc.size()) == 0);
  } else {
    Verifie(tabBloc.size() == 1 && tabBloc[0] == 0xA5);
  }
  return 0;
}
