// Reads any bytes as a serialised error (typed entries, nested sub-errors),
// whose counts and section lengths come from the bytes. A refused error
// leaves the cursor within the buffer; an accepted one nests no deeper than
// the reader's limit, and written again it reads back to the same bytes.
//
// Byte 0: bit 0 packs the buffer from the byte that bits 1-7 give on, so
// that the error is read across the start of a coded part; the rest is the
// buffer, which holds exactly the input once decoded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/FuzzVerifie.h"
#include "fuzz/FuzzBuffer.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/errors/CXError.h"
#include "util/errors/ErreurSerialisee.h"
#include "util/strings/CStrMemAlloc.h"

using namespace vj;

namespace {

std::vector<u8> Ecrit(const CXError& cl) {
  CVJBufferMark b;
  cl.Serialise(b);
  return std::vector<u8>(b.pGetBuffer(), b.pGetBuffer() + b.dwGetSize());
}

int nProfondeur(const CXError& cl) {
  int n = 0;
  for (int i = 0; i < cl.nGetNbSubError(); ++i) {
    const int m = 1 + nProfondeur(*cl.pclGetSubError(i));
    if (m > n) n = m;
  }
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nTaille) {
  fuzz::InstalleAllocateurChaines();
  if (nTaille < 1) return 0;
  const bool bCode = (pData[0] & 1) != 0;
  const size_t n = nTaille - 1;
  CVJBufferMark cl(CVJBuffer::BUFFER_PACK_2, 0, 64);
  fuzz::RemplitBuffer(cl, pData + 1, n, bCode, static_cast<size_t>(pData[0] >> 1));

  CXError e(nullptr);
  const bool bLu = e.bDeserialise(cl);
  if (cl.dwGetOffset() > cl.dwGetSize()) __builtin_trap();
  if (!cl.bIsCoded() && cl.dwGetSize() != n) __builtin_trap();
  if (!bLu) return 0;
  if (nProfondeur(e) > erreurserialisee::kPROFONDEUR_MAX) __builtin_trap();

  // What was read, written and read again, gives the same bytes.
  const std::vector<u8> ecrit = Ecrit(e);
  CVJBufferMark b;
  b.SetAll(ecrit.data(), static_cast<unsigned long>(ecrit.size()));
  CXError f(nullptr);
  if (!f.bDeserialise(b) || b.dwGetOffset() != b.dwGetSize()) __builtin_trap();
  if (Ecrit(f) != ecrit) __builtin_trap();
  return 0;
}
