// Reads any bytes as a database item into a stack level, as the engine hands
// a record's item to the machine: the item's type and options come from the
// input, its size is exactly the bytes that follow. A text read is never
// longer than the item (nor, padded, than the item less its terminator); a
// buffer never holds more than the item after its length, and a refused
// buffer item (its length past the item, or no room for the length) says
// why in the error; what the level read is released with the slot.
//
// Byte 0 chooses the item type, byte 1 the options; the rest is the item.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/FuzzVerifie.h"
#include "util/errors/CXError.h"
#include "util/errors/ModuleInfo.h"
#include "util/strings/CStrMemAlloc.h"
#include "util/strings/StrBlock.h"
#include "vm/Source/CINiveauPileCommun.h"
#include "vm/Source/VMstack.h"

using namespace vj;

namespace vj {
extern const _stMyModuleInfo gstMyModuleInfo0;
}

namespace {

// Item forms only: the dynamic strings (16, 19) hold pointers, never item
// bytes, and are read here without a source.
constexpr u16 kTYPES[] = {18, 110, 1, 28, 8, 2, 3, 12, 24, 0x112, 0x16E};
constexpr unsigned int kOPTIONS[] = {CINiveauPileQB::kOPTION_COMPLETE, CINiveauPileQB::kOPTION_SUPPRIME_ESPACES,
                                     CINiveauPileQB::kOPTION_TEXTE_ENTIER};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nTaille) {
  fuzz::InstalleAllocateurChaines();
  if (nTaille < 2) return 0;
  const u16 wType = kTYPES[pData[0] % (sizeof kTYPES / sizeof kTYPES[0])];
  unsigned int nOptions = 0;
  for (unsigned int i = 0; i < 3; ++i) {
    if ((pData[1] >> i & 1) != 0) nOptions |= kOPTIONS[i];
  }
  const std::size_t n = nTaille - 2;
  std::vector<unsigned char> tab(pData + 2, pData + nTaille);
  // Exactly the item's bytes, so a read past the item is caught.
  unsigned char* pItem = n != 0 ? static_cast<unsigned char*>(std::malloc(n)) : nullptr;
  if (n != 0) std::memcpy(pItem, tab.data(), n);

  CSLevel cl;
  CINiveauPileQB clNiveau(nullptr, &cl);
  CXError clErreur(&gstMyModuleInfo0);
  const bool b = clNiveau.bRemplitPile(n != 0 ? pItem : nullptr, wType, nOptions, static_cast<unsigned long>(n),
                                       &clErreur, nullptr);
  // The dynamic strings without a source: an empty string.
  CSLevel clVide;
  CINiveauPileQB clNiveauVide(nullptr, &clVide);
  if (!clNiveauVide.bRemplitPile(nullptr, (pData[0] & 1) != 0 ? 16 : 19, 0, 0, &clErreur, nullptr) ||
      clVide.pGetPointeur() != nullptr) {
    std::abort();
  }
  clVide.PurgeEtVide(nullptr);
  if (!b && wType == 28 && clErreur.nGetUserErrorCode() == 0) std::abort();
  if (b) {
    const void* p = cl.pGetPointeur();
    const u16 w = cl.wGetTypeMasque();
    if ((wType & 0xFF) == 18 && p != nullptr) {
      if (w != 19 || strblock::Header(p)->nLength > n) std::abort();
    }
    if ((wType & 0xFF) == 110 && p != nullptr) {
      if (w != 16 || strblock::Header(p)->nLength / sizeof(wchar_t) > n / 2) std::abort();
    }
    if (wType == 28 && p != nullptr && (w != 28 || strblock::Header(p)->nLength + 2 > n)) std::abort();
  }
  cl.PurgeEtVide(nullptr);
  std::free(pItem);
  return 0;
}
