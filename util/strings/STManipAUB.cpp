/*
 * Gives read access to a value, pValeur tagged by nType, as text or as bytes without copying it.
 * Sizes come from the length kept in the header before the characters, so pValeur must be null or
 * the characters address of such a block. The pointers handed out lead into that block or to a
 * static empty area, and the former last only as long as the block.
 */
#include "include/STManipAUB.h"

#include "util/strings/CXYString.h"
#include "util/strings/StrBlock.h"

namespace vj {

namespace {

// Bytes in use in the viewed block (0 when the view is empty).
u32 Octets(const void* p) { return p != nullptr ? strblock::Header(p)->nLength : 0; }

bool bConnu(u16 nType) {
  return nType == STManipAUB::kUnicode || nType == STManipAUB::kAnsi || nType == STManipAUB::kBinaire;
}

}  // namespace

// nType is not consulted: the caller must already know that the text is 8-bit.
const char* STManipAUB::pszGetStringA() const noexcept {
  return pValeur != nullptr ? static_cast<const char*>(pValeur) : CXYString<char>::ChaineVide;
}

const wchar_t* STManipAUB::pszGetStringW() const noexcept {
  return pValeur != nullptr ? static_cast<const wchar_t*>(pValeur) : CXYString<wchar_t>::ChaineVide;
}

int STManipAUB::nGetLongueur() const noexcept {
  if (!bConnu(nType)) return 0;
  const u32 n = Octets(pValeur);
  // The header counts bytes: with a four-byte wchar_t, 12 bytes in use give 3 characters.
  return static_cast<int>(nType == kUnicode ? n / sizeof(wchar_t) : n);
}

int STManipAUB::nGetTailleUtile() const noexcept { return bConnu(nType) ? static_cast<int>(Octets(pValeur)) : 0; }

const unsigned char* STManipAUB::pbyGetContenu(u32& size) const noexcept {
  switch (nType) {
    case kUnicode:
      // Counts the terminator too, so a null text still gives one zero character, not size 0.
      size = Octets(pValeur) + sizeof(wchar_t);
      return reinterpret_cast<const unsigned char*>(pszGetStringW());
    case kAnsi:
      size = Octets(pValeur) + 1;
      return reinterpret_cast<const unsigned char*>(pszGetStringA());
    case kBinaire:
      if (pValeur != nullptr) {
        size = Octets(pValeur);
        return static_cast<const unsigned char*>(pValeur);
      }
      break;
    default:
      break;
  }
  size = 0;
  return CBaseStrMem::ChaineVide;
}

const unsigned char* STManipAUB::pbyGetContenuUtile(u32& size) const noexcept {
  // No terminator is counted here, so a null or empty text gives size 0.
  if (bConnu(nType) && pValeur != nullptr) {
    size = Octets(pValeur);
    return static_cast<const unsigned char*>(pValeur);
  }
  size = 0;
  return CBaseStrMem::ChaineVide;
}

}  // namespace vj
