// Reads any bytes as a marked serialisation buffer: the main header, then a
// walk of nested sections whose fields are read as a reader of an older
// version would (part of each section), and the compatibility descriptor.
// The buffer holds exactly the input, so a read past the end is caught.
//
// Byte 0 chooses the reader's versions and how many fields each section
// reader knows; the rest is the buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "util/buffers/CVJBufferMark.h"
#include "util/errors/CXError.h"

using namespace vj;

namespace {

// Reads the section at the cursor and the sections nested in it, knowing
// nChamps u32 fields of each.
void LitSection(CVJBufferMark& cl, int nChamps, int nProfondeur) {
  const u64 nDebut = cl.dwGetOffset();
  const unsigned int nFin = CVJBufferMark::s_dwReadBeginMarkFromDummy(&cl);
  try {
    for (int i = 0; i < nChamps; ++i) {
      u32 n = 0;
      cl >> n;
    }
    if (nProfondeur < 4 && cl.dwGetReste() >= 4) LitSection(cl, nChamps, nProfondeur + 1);
  } catch (const CXError&) {
    if (cl.dwGetOffset() > cl.dwGetSize()) __builtin_trap();
  }
  if (nFin != 0) {
    CVJBufferMark::s_ReadEndMark(&cl, nFin);
    if (cl.dwGetOffset() > cl.dwGetSize()) __builtin_trap();
    if (nFin < nDebut + 4 && cl.dwGetOffset() > nDebut + 4) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nTaille) {
  if (nTaille < 1) return 0;
  const size_t n = nTaille - 1;
  void* pCopie = n != 0 ? std::malloc(n) : nullptr;
  if (n != 0) std::memcpy(pCopie, pData + 1, n);
  CVJBufferMark cl;
  cl.GiveOwnershipMemory(pCopie, n);

  unsigned int nVersion = 0;
  unsigned int nCompat = 0;
  const int nResultat = cl.nReadEntetePrincipale(pData[0] & 7, (pData[0] >> 3) & 3, &nVersion, &nCompat);
  if (nResultat < -2 || nResultat > 2 || cl.dwGetOffset() > cl.dwGetSize()) __builtin_trap();
  if (nResultat == 0) {
    for (int nTours = 0; nTours < 32 && cl.dwGetReste() > 0; ++nTours) {
      const u64 nAvant = cl.dwGetOffset();
      LitSection(cl, pData[0] >> 5, 0);
      if (cl.dwGetOffset() == nAvant) break;
    }
  }
  cl.SeekNoResize(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CCompatAnsiUnicode clCompat;
  try {
    clCompat.Deserialise(cl);
  } catch (const CXError&) {
  }
  if (cl.dwGetOffset() > cl.dwGetSize()) __builtin_trap();
  return 0;
}
