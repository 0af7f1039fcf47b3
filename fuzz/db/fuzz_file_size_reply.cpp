// The server's reply giving the size of a data file's files: a u32 count
// of parts, each a u32 length and its bytes; part 0 begins with the size,
// u64. Properties: the reply is accepted exactly when part 0 is whole and
// holds 8 bytes or more, and the size is then its first 8 bytes; a refused
// reply gives 0.
#include <cstddef>
#include <cstdint>

#include "db/clientserver/CQBClient.h"
#include "fuzz/FuzzVerifie.h"

using namespace vj;
using fuzz::Verifie;

namespace {

u64 FuzzTaille_Lit(const uint8_t* p, int n) {
  u64 qw = 0;
  for (int i = n - 1; i >= 0; --i) qw = (qw << 8) | p[i];
  return qw;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  fuzz::InstalleAllocateurChaines();
  i64 ll = -1;
  const bool bLu = CQBClient::s_bLitTailleReponse(pData, n, &ll);
  const bool bAttendu = n >= 8 && FuzzTaille_Lit(pData, 4) >= 1 && FuzzTaille_Lit(pData + 4, 4) >= 8 &&
                        FuzzTaille_Lit(pData + 4, 4) <= n - 8;
  Verifie(bLu == bAttendu);
  Verifie(bLu ? static_cast<u64>(ll) == FuzzTaille_Lit(pData + 8, 8) : ll == 0);
  return 0;
}
