// Loads any bytes as a block of external enumerations and combinations
// (vm/classes/CManagerTypeExterne.h) into a new type list, the bytes plain
// or coded from a chosen byte on. Properties:
// - the loader never leaves the cursor past the buffer's end;
// - a refused block leaves the list with what it loaded before the
//   failure and registers in the process only types that read whole;
// - an accepted list saved gives canonical bytes from its second writing
//   on: a list loaded from them is made of the same type objects, in the
//   same order, and writes the same bytes;
// - every accessor answers only at its own kind and inside the list;
// - every type is released with its lists (the process's table empties).
//
// Byte 0: bit 0 codes the buffer from byte 1's value on.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/FuzzBuffer.h"
#include "fuzz/FuzzVerifie.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/errors/CXError.h"
#include "vm/classes/CManagerTypeExterne.h"
#include "vm/types/CTypeExterne.h"

namespace vj {
extern const _stMyModuleInfo gstMyModuleInfo0;
}

using namespace vj;
using fuzz::Verifie;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nTaille) {
  fuzz::InstalleAllocateurChaines();
  if (nTaille < 2) return 0;
  const int nGlobaux = CManagerTypeExterne::s_nGetNbTypeGlobal();
  {
    CVJBufferMark b;
    fuzz::RemplitBuffer(b, pData + 2, nTaille - 2, (pData[0] & 1) != 0, pData[1]);
    auto* pcl = new CManagerTypeExterne();
    CXError clErreur(&gstMyModuleInfo0);
    const bool bOk = pcl->vbCharge(&b, &clErreur);
    Verifie(b.dwGetOffset() <= b.dwGetSize());
    const int n = pcl->vnGetNbType();
    for (int i = -1; i <= n; ++i) {
      IEnumerationVM* pe = pcl->vpiGetEnumeration(i);
      ICombinaisonVM* pc = pcl->vpiGetCombinaison(i);
      Verifie(i >= 0 && i < n ? (pe == nullptr) != (pc == nullptr) : pe == nullptr && pc == nullptr);
      if (pe != nullptr) pe->vRelease();
      if (pc != nullptr) pc->vRelease();
    }
    if (bOk) {
      // From the second writing on the bytes are the canonical ones: a list
      // loaded from them is made of the same objects and writes them again.
      CVJBufferMark w1;
      pcl->vSauve(&w1);
      w1.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
      auto* pcl2 = new CManagerTypeExterne();
      Verifie(pcl2->vbCharge(&w1, &clErreur));
      Verifie(pcl2->vnGetNbType() == n);
      CVJBufferMark w2;
      pcl2->vSauve(&w2);
      w2.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
      auto* pcl3 = new CManagerTypeExterne();
      Verifie(pcl3->vbCharge(&w2, &clErreur));
      Verifie(pcl3->vnGetNbType() == n);
      for (int i = 0; i < n; ++i) {
        IEnumerationVM* a = pcl2->vpiGetEnumeration(i);
        IEnumerationVM* c = pcl3->vpiGetEnumeration(i);
        Verifie(a == c);
        if (a != nullptr) a->vRelease();
        if (c != nullptr) c->vRelease();
        ICombinaisonVM* d = pcl2->vpiGetCombinaison(i);
        ICombinaisonVM* e = pcl3->vpiGetCombinaison(i);
        Verifie(d == e);
        if (d != nullptr) d->vRelease();
        if (e != nullptr) e->vRelease();
      }
      CVJBufferMark w3;
      pcl3->vSauve(&w3);
      Verifie(w2.dwGetSize() == w3.dwGetSize() &&
              std::memcmp(w2.pGetBuffer(), w3.pGetBuffer(), static_cast<size_t>(w2.dwGetSize())) == 0);
      pcl3->vRelease();
      pcl2->vRelease();
    }
    pcl->vRelease();
  }
  Verifie(CManagerTypeExterne::s_nGetNbTypeGlobal() == nGlobaux);
  return 0;
}
