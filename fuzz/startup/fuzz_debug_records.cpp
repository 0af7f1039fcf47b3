// Reads any bytes as the machine's debugger records and as the project's
// table of message files by language. Byte 0 chooses the reader (0 a
// position, 1 a call stack, 2 an error record in its dump form, 3 in its
// full form, 4 the table of message files); the rest is the buffer. A
// reader never leaves the buffer; a stack holds no more positions than its
// bytes allow; what is accepted, written again and read back, writes the
// same bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/FuzzVerifie.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/errors/CXError.h"
#include "vm/Source/CDebogageErreur.h"
#include "vm/startup/CTabInfoVJM.h"

using namespace vj;
using fuzz::Verifie;

namespace {

std::vector<u8> Octets(const CVJBuffer& cl) { return std::vector<u8>(cl.pGetBuffer(), cl.pGetBuffer() + cl.dwGetSize()); }

void Charge(CVJBufferMark& cl, const uint8_t* p, size_t n) {
  if (n != 0) cl.SetAll(p, static_cast<unsigned long>(n));
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
}

// Writes, reads back and writes again: the same bytes both times.
template <class FEcrit, class FLit>
void AllerRetour(FEcrit ecrit, FLit lit) {
  CVJBufferMark cl1;
  ecrit(cl1);
  const std::vector<u8> v1 = Octets(cl1);
  cl1.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CVJBufferMark cl2;
  Verifie(lit(cl1, cl2));
  Verifie(cl1.dwGetOffset() == v1.size());
  Verifie(Octets(cl2) == v1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nTaille) {
  fuzz::InstalleAllocateurChaines();
  if (nTaille < 1) return 0;
  const uint8_t* p = pData + 1;
  const size_t n = nTaille - 1;
  CVJBufferMark cl;
  Charge(cl, p, n);
  switch (pData[0] % 5) {
    case 0: {
      CPositionDebogueur pos;
      const bool b = pos.bDeserialise(cl);
      Verifie(cl.dwGetOffset() <= n);
      if (b) {
        AllerRetour([&](CVJBufferMark& c) { pos.Serialise(c); },
                    [](CVJBufferMark& c, CVJBufferMark& d) {
                      CPositionDebogueur q;
                      if (!q.bDeserialise(c)) return false;
                      q.Serialise(d);
                      return true;
                    });
      }
      break;
    }
    case 1: {
      CPileDebogueur pile;
      const bool b = pile.bDeserialise(cl);
      Verifie(cl.dwGetOffset() <= n);
      Verifie(pile.nGetNb() * 8 <= n);
      if (b) {
        AllerRetour([&](CVJBufferMark& c) { pile.Serialise(c, 1); },
                    [](CVJBufferMark& c, CVJBufferMark& d) {
                      CPileDebogueur q;
                      if (!q.bDeserialise(c)) return false;
                      q.Serialise(d, 1);
                      return true;
                    });
      }
      break;
    }
    case 2:
    case 3: {
      const bool bDump = pData[0] % 5 == 2;
      CDebogageErreur* pcl = new CDebogageErreur();
      const bool b = bDump ? pcl->bDeserialiseDump(cl) : pcl->bDeserialise(cl);
      Verifie(cl.dwGetOffset() <= n);
      if (b) {
        AllerRetour(
            [&](CVJBufferMark& c) {
              if (bDump) pcl->SerialiseDump(c);
              else pcl->bSerialise(c, 1);
            },
            [&](CVJBufferMark& c, CVJBufferMark& d) {
              CDebogageErreur* q = new CDebogageErreur();
              const bool bLu = bDump ? q->bDeserialiseDump(c) : q->bDeserialise(c);
              if (bLu) {
                if (bDump) q->SerialiseDump(d);
                else q->bSerialise(d, 1);
              }
              q->Release();
              return bLu;
            });
      }
      pcl->Release();
      break;
    }
    default: {
      CTabInfoVJM tab;
      bool b = true;
      try {
        tab.Deserialise(cl);
      } catch (const CXError&) {
        b = false;
      }
      Verifie(cl.dwGetOffset() <= n);
      if (b) {
        CVJBuffer c1;
        tab.Serialise(c1);
        const std::vector<u8> v1 = Octets(c1);
        c1.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
        CTabInfoVJM tab2;
        tab2.Deserialise(c1);
        CVJBuffer c2;
        tab2.Serialise(c2);
        Verifie(Octets(c2) == v1);
      }
      break;
    }
  }
  return 0;
}
