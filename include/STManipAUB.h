// STManipAUB: the view by which a string or buffer parameter crosses
// component interfaces.
//
// It points at the characters or bytes of a shared block (the shared
// string's or the byte block's, layout in util/strings/StrBlock.h) and says
// what they are; it holds no share and lives no longer than the value it
// views. Whoever fills a view (the dynamic value) sets the reserved bits to
// zero. An empty value has a null pointer.
//
// Layout (64-bit, shared between libraries):
//   offset  0  pointer  characters or bytes, null when empty
//   offset  8  u16      kind: 16 Unicode string, 19 ANSI string, 28 binary buffer
//   offset 16  u64      reserved, zero
// The readers take the length from the block's header and never return
// null: an empty value reads as the empty text of its form, a kind they do
// not know as an empty area of size 0.
#pragma once

#include <cstddef>

#include "util/platform/VJTypes.h"

namespace vj {

struct STManipAUB {
  static constexpr u16 kUnicode = 16;   // wide characters
  static constexpr u16 kAnsi = 19;      // 8-bit characters
  static constexpr u16 kBinaire = 28;   // bytes

  const void* pValeur = nullptr;
  u16 nType = 0;
  u64 qwReserve = 0;

  // The pointer as text of either form, or that form's empty text when null.
  const char* pszGetStringA() const noexcept;
  const wchar_t* pszGetStringW() const noexcept;
  // Characters (kind 16: bytes / 4) or bytes; 0 for other kinds.
  int nGetLongueur() const noexcept;
  // Bytes in use; 0 for other kinds.
  int nGetTailleUtile() const noexcept;
  // The content with its terminator for the text kinds: kind 16 bytes + 4,
  // kind 19 bytes + 1, kind 28 bytes. An empty text gives its form's empty
  // text (size 4 or 1); an empty buffer or another kind an empty area of
  // size 0.
  const unsigned char* pbyGetContenu(u32& size) const noexcept;
  // The bytes in use alone (size 0 for an empty value or another kind).
  const unsigned char* pbyGetContenuUtile(u32& size) const noexcept;
};
static_assert(offsetof(STManipAUB, nType) == 8 && offsetof(STManipAUB, qwReserve) == 16 && sizeof(STManipAUB) == 24);

}  // namespace vj
