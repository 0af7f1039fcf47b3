// Reads any bytes as serialised dynamic values: records of either form, one
// after another, into one value (so that records also land on values that
// already hold a kind), then writes each value again and reads it back. The
// buffer holds exactly the input, so a read past a record is caught; a
// refused record must leave the cursor, the buffer and the value as they
// were.
//
// Byte 0: bit 0 reads older records only (LoadAnyFromBuffer); bit 1 packs
// the buffer from the byte that bits 2-7 give on, so that records are read
// across the start of a coded part, decoded on demand (a read past a record
// is then caught by the checks below rather than by the allocation's end);
// the rest is the buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "fuzz/FuzzBuffer.h"
#include "fuzz/FuzzVerifie.h"
#include "include/IVMFactory.h"
#include "util/any/CAny.h"
#include "util/any/LiaisonVM.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/ModuleInfo.h"
#include "util/strings/CStrMemAlloc.h"
#include "util/values/CDecimal.h"

using namespace vj;

namespace {

// The machine's value factory, as far as decimals of records need it.
class CFabrique final : public IVMFactory {
 public:
  IDecimal* piCreeDecimal(const IDecimal* piModele) override {
    auto* pcl = new (std::nothrow) CDecimal(CDecimal::kPRECISION_MAX, 0);
    if (pcl != nullptr && piModele != nullptr) pcl->Set(piModele);
    return pcl;
  }
  void LibereDecimal(IDecimal* pi) override { delete static_cast<CDecimal*>(pi); }
  int nGetVersion() override { return 1; }
};

std::vector<u8> Enregistrement(const CAny& v) {
  CVJBuffer cl;
  v.Serialise(cl);
  return std::vector<u8>(cl.pGetBuffer(), cl.pGetBuffer() + cl.dwGetSize());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nTaille) {
  fuzz::InstalleAllocateurChaines();
  static CFabrique s_clFabrique;
  gstLiaisonConversion.piFactory = &s_clFabrique;
  if (nTaille < 1) return 0;
  const bool bAncien = (pData[0] & 1) != 0;
  const bool bCode = (pData[0] & 2) != 0;
  const size_t n = nTaille - 1;
  CVJBuffer cl(CVJBuffer::BUFFER_PACK_2, 0, 64);
  fuzz::RemplitBuffer(cl, pData + 1, n, bCode, static_cast<size_t>(pData[0] >> 2));

  CAny v;
  for (int nTours = 0; nTours < 64 && cl.dwGetReste() > 0; ++nTours) {
    const u64 nAvant = cl.dwGetOffset();
    const std::vector<u8> avant = Enregistrement(v);
    const bool bLu = bAncien ? LoadAnyFromBuffer(cl, v) : v.Deserialise(cl);
    // Once decoded (and always when plain) the buffer is the input again.
    if ((!cl.bIsCoded() && cl.dwGetSize() != n) || cl.dwGetOffset() > n) __builtin_trap();
    if (!bLu && cl.dwGetOffset() == nAvant) {
      // Refused: nothing read, the value as it was.
      if (Enregistrement(v) != avant) __builtin_trap();
      break;
    }
    if (cl.dwGetOffset() == nAvant) __builtin_trap();  // every record takes bytes

    // What was read is written and read back with its type word; once the
    // form has dropped what it cannot hold (what is no character, text after
    // a zero) and joined surrogate pairs, writing and reading again changes
    // nothing.
    std::vector<u8> ecrit = Enregistrement(v);
    for (int nPasse = 0; nPasse < 2; ++nPasse) {
      CVJBuffer clCopie;
      clCopie.SetAll(ecrit.data(), static_cast<unsigned long>(ecrit.size()));
      CAny w;
      if (!w.Deserialise(clCopie) || clCopie.dwGetOffset() != clCopie.dwGetSize()) __builtin_trap();
      if (w.nGetType() != v.nGetType()) __builtin_trap();
      const std::vector<u8> relu = Enregistrement(w);
      if (nPasse == 1 && relu != ecrit) __builtin_trap();
      ecrit = relu;
    }
  }
  return 0;
}
