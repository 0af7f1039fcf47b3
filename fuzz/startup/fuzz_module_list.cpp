// External module lists of a project description: the input is the list's
// bytes, its first two bytes choosing the description's version.
// Properties:
// - the reader never reads outside the bytes given;
// - a list is either refused with the machine's error or read whole, and
//   the manager never keeps a module.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/FuzzVerifie.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"
#include "vm/startup/CTabInfoVJM.h"

using namespace vj;
using fuzz::Verifie;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nTaille) {
  fuzz::InstalleAllocateurChaines();
  if (nTaille < 2) return 0;
  const u32 nVersion = 300u + (pData[0] | (pData[1] << 8)) % 100u;
  CVJBuffer cl;
  if (nTaille > 2) cl.SetAll(pData + 2, static_cast<unsigned long>(nTaille - 2));
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CGestionModulesExternes clGestion;
  try {
    clGestion.Deserialise(cl, nVersion, 1);
    Verifie(cl.dwGetOffset() <= cl.dwGetSize());
  } catch (const CXError&) {
  }
  Verifie(clGestion.vrclGetTabModule().empty());
  Verifie(clGestion.nGetNbInclus() <= clGestion.nGetNbLu());
  return 0;
}
