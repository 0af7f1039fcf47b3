// The value a server sends back for a loaded parameter
// (CContext::s_bLitValeurParametre): the reply's body (a u32 count of
// parts, each a u32 length and its bytes) whose part 0 holds one dynamic
// value in its client/server form and nothing after it. Properties: a
// refused reply leaves the value untouched; an accepted value, written back
// in the same form, is accepted again and writes the same bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CSerialiseClientServeur.h"
#include "db/context/CContext.h"
#include "fuzz/FuzzVerifie.h"
#include "tests/support/FakeFoncSupported.h"
#include "util/any/CAny.h"
#include "util/buffers/CVJBuffer.h"

using namespace vj;
using fuzz::Verifie;

namespace {

std::vector<u8> FuzzSpvForme(const CAny& cl, const IFoncSupported* piPeer, bool* pbEcrit) {
  CCorpsClientServeur clCorps;
  clCorps.InitSerialisation();
  *pbEcrit = CSerialiseClientServeur::bSerializeCAnyCS(clCorps.pclGetBufferPourAjoutPartie(), cl, piPeer, 0);
  Verifie(clCorps.bFinBufferPourAjoutPartie());
  Verifie(clCorps.bTermineSerialisation());
  const CVJBuffer& clOctets = clCorps.clGetCorps();
  return std::vector<u8>(clOctets.pGetBuffer(), clOctets.pGetBuffer() + clOctets.dwGetSize());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  fuzz::InstalleAllocateurChaines();
  const test::FakeFoncSupported clPeer;
  CAny cl;
  cl.__SetType(8);
  const u16 nAvant = cl.nGetType();
  if (!CContext::s_bLitValeurParametre(&clPeer, pData, n, &cl)) {
    Verifie(cl.nGetType() == nAvant);
    return 0;
  }
  bool bEcrit = false;
  const std::vector<u8> tab = FuzzSpvForme(cl, &clPeer, &bEcrit);
  if (!bEcrit) return 0;
  CAny clRelu;
  Verifie(CContext::s_bLitValeurParametre(&clPeer, tab.data(), tab.size(), &clRelu));
  bool bEcritRelu = false;
  Verifie(FuzzSpvForme(clRelu, &clPeer, &bEcritRelu) == tab);
  Verifie(bEcritRelu);
  return 0;
}
