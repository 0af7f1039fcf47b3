// Reads any bytes as the coded form of a serialisation buffer: deciphers and
// unpacks them. A coded part that decodes must encode and decode again to
// the same content; one that does not must fail every read that needs it and
// leave the coded bytes as they were.
//
// Byte 0: cipher method (bits 0-1), pack method (bits 2-3, 3 counts as
// none), first coded byte (bits 4-7); the rest is the coded form.
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"

using namespace vj;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nTaille) {
  if (nTaille < 1) return 0;
  const auto eCrypt = static_cast<CVJBuffer::eBUFFER_CRYPTMETHOD>(pData[0] & 3);
  const auto ePack = static_cast<CVJBuffer::eBUFFER_PACKMETHOD>((pData[0] >> 2) & 3);
  const unsigned long nPremier = pData[0] >> 4;
  const std::vector<u8> code(pData + 1, pData + nTaille);

  CVJBuffer cl(eCrypt, ePack, 0, 64);
  cl.DefineFirstCodedByte(nPremier);
  cl.SetCodedData(code.data(), static_cast<unsigned long>(code.size()));
  const std::vector<u8> avant(cl.pGetBuffer(), cl.pGetBuffer() + cl.dwGetSize());
  CVJBuffer clPlain;
  try {
    cl.GetAll(&clPlain);
  } catch (const CXError&) {
    if (!cl.bIsCoded() || std::vector<u8>(cl.pGetBuffer(), cl.pGetBuffer() + cl.dwGetSize()) != avant) {
      __builtin_trap();
    }
    cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    try {
      u32 n = 0;
      cl.SeekNoResize(static_cast<long>(nPremier), CVJBuffer::BUFFER_SEEK_DEBUT);
      cl >> n;
      __builtin_trap();  // a read into the coded part must fail
    } catch (const CXError&) {
    }
    return 0;
  }
  if (cl.bIsCoded()) __builtin_trap();
  const std::vector<u8> plain(cl.pGetBuffer(), cl.pGetBuffer() + cl.dwGetSize());
  cl.__CodeBuffer();
  CVJBuffer clRelu(eCrypt, ePack, 0, 64);
  clRelu.DefineFirstCodedByte(nPremier);
  clRelu.SetCodedData(cl.pGetBuffer(), static_cast<unsigned long>(cl.dwGetSize()));
  clRelu.GetAll(&clPlain);
  if (std::vector<u8>(clRelu.pGetBuffer(), clRelu.pGetBuffer() + clRelu.dwGetSize()) != plain) __builtin_trap();
  return 0;
}
