// Reads any bytes as decimal and hexadecimal text (each byte one character,
// in the 8-bit and wide forms alike) and checks what the reader promises:
// precision and scale within 0 to 38, the scale never above the precision,
// both forms alike; a value read without overflow writes a text that reads
// back to the same value, and its sortable key reads back to the same
// mantissa. The text is also formatted under the flags, width, precision and
// room of its first bytes, into a buffer of exactly that room.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <vector>

#include "util/values/CDecimal.h"

using namespace vj;

namespace {

void Verifie(bool b) {
  if (!b) __builtin_trap();
}

void VerifieBornes(const CDecimal& d) {
  Verifie(d.nPrecision() >= 0 && d.nPrecision() <= 38);
  Verifie(d.nScale() >= 0 && d.nScale() <= d.nPrecision());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nTaille) {
  std::vector<wchar_t> large(nTaille + 1);
  std::vector<char> etroit(nTaille + 1);
  for (size_t i = 0; i < nTaille; i++) {
    large[i] = pData[i];
    etroit[i] = static_cast<char>(pData[i]);
  }
  large[nTaille] = 0;
  etroit[nTaille] = 0;

  CDecimal d(38, 0);
  const int nFlags = d.nSetChaineDec(large.data());
  VerifieBornes(d);
  Verifie(nFlags >= 0 && nFlags <= 3);
  CDecimal e(5, 2);
  Verifie(e.nSetChaineDec(etroit.data()) == nFlags);
  Verifie(e.nPrecision() == d.nPrecision() && e.nScale() == d.nScale() && e.nCompare(&d) == 0);

  if (nFlags < 2) {
    wchar_t sz[100];
    Verifie(d.nConvertChaine(sz, 1, L'f', 0, -1, 99) < 2);
    CDecimal f(38, 0);
    Verifie(f.nSetChaineDec(sz) == 0);
    Verifie(f.nCompare(&d) == 0);
  }
  u8 abCle[CDecimal::kTAILLE_CLE];
  Verifie(d.nToCleQB(abCle) == 0);
  CDecimal g(d.nPrecision(), d.nScale());
  Verifie(g.nFromCleQB(abCle) == 0);
  Verifie(std::memcmp(g.pGetUtileData(), d.pGetUtileData(), CDecimal::kTAILLE_MANTISSE) == 0);

  if (nTaille >= 4) {
    static const wchar_t kszConversions[] = L"fFdDeExXoOg";
    const wchar_t cConversion = kszConversions[pData[1] % (sizeof kszConversions / sizeof(wchar_t) - 1)];
    const int nLargeur = pData[2] % 64;
    const int nPrecision = static_cast<int>(pData[3] % 48) - 1;
    const int nPlace = static_cast<int>(pData[0] % 128);
    std::vector<wchar_t> sortie(static_cast<size_t>(nPlace) + 1);
    const int r = d.nConvertChaine(sortie.data(), pData[0], cConversion, nLargeur, nPrecision, nPlace);
    Verifie(r >= 0 && r <= 3);
    Verifie(std::wcslen(sortie.data()) <= static_cast<size_t>(nPlace));
  }

  CDecimal h(20, 3);
  const int nHexa = h.nSetChaineHex(large.data());
  Verifie(nHexa == 0 || nHexa == 2 || nHexa == 4);
  VerifieBornes(h);
  return 0;
}
