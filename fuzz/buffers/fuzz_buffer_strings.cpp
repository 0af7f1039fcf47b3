// Reads any bytes as a run of strings in one of the serialisation buffer's
// string modes, as counted Windows-1252 strings, and as a serialised
// multi-language string. The buffer holds exactly the input (its storage is
// the input's size), so a read past the used end is caught.
//
// Byte 0 chooses the string mode (low 3 bits, 5 to 7 an invalid mode) and
// the code page of the 8-bit forms (bit 3: 1251, else 1252); the rest is the
// buffer's content.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"
#include "util/strings/CTString.h"
#include "util/strings/CTStringPL.h"

using namespace vj;

namespace {

// A buffer over a copy of the bytes, whose storage is exactly their size.
void Charge(CVJBuffer& cl, const uint8_t* p, size_t n) {
  void* pCopie = n != 0 ? std::malloc(n) : nullptr;
  if (n != 0) std::memcpy(pCopie, p, n);
  cl.GiveOwnershipMemory(pCopie, n);
}

void LitChaines(const uint8_t* p, size_t n, CVJBuffer::EModeTString eMode, unsigned int nCodePage) {
  CVJBuffer cl;
  Charge(cl, p, n);
  for (int nTours = 0; nTours < 64; ++nTours) {
    const u64 nAvant = cl.dwGetOffset();
    const int nMesure = cl.nReadString(nullptr, -1, eMode, nCodePage);
    if (cl.dwGetOffset() != nAvant) __builtin_trap();
    // The automatic mode refuses a marked string cut short: its start mark,
    // then a length that says more than the bytes left or a length field cut.
    const u64 nReste = cl.dwGetReste();
    u32 dwMarque = 0;
    u32 dwLongueur = 0;
    if (nReste >= 4) std::memcpy(&dwMarque, p + nAvant, 4);
    if (nReste >= 8) std::memcpy(&dwLongueur, p + nAvant + 4, 4);
    if (eMode == CVJBuffer::MTS_LECTURE && nMesure >= 0 && dwMarque == CVJBuffer::nMARK_START_TSTRINGUTF8 &&
        (nReste < 8 || dwLongueur > nReste))
      __builtin_trap();
    if (nMesure < -1 || nMesure == 0) __builtin_trap();
    // Skipping agrees with reading on where the string ends (mode 4 skips a
    // marked form that its reader does not take).
    CVJBuffer clSaut;
    Charge(clSaut, p, n);
    clSaut.SeekNoResize(static_cast<long>(nAvant), CVJBuffer::BUFFER_SEEK_DEBUT);
    const bool bSaut = clSaut.bSeekString(eMode);
    if (nMesure < 0) {
      if (eMode != CVJBuffer::MTS_UTF8 && bSaut) __builtin_trap();
      break;
    }
    wchar_t sz[8];
    std::memset(sz, 0xFF, sizeof(sz));
    const int nCourt = cl.nReadString(sz, 8, eMode, nCodePage);
    if (nCourt != nMesure || sz[nMesure < 8 ? nMesure - 1 : 7] != 0) __builtin_trap();
    if (eMode != CVJBuffer::MTS_UTF8 && (!bSaut || clSaut.dwGetOffset() != cl.dwGetOffset())) __builtin_trap();
    if (cl.dwGetOffset() <= nAvant || cl.dwGetOffset() > cl.dwGetSize()) __builtin_trap();
    // The same string into a string object.
    CVJBuffer clObjet;
    Charge(clObjet, p, n);
    clObjet.SeekNoResize(static_cast<long>(nAvant), CVJBuffer::BUFFER_SEEK_DEBUT);
    CTString clTexte;
    if (!clObjet.bReadString(clTexte, eMode, nCodePage) || clTexte.nTaille() != nMesure - 1) __builtin_trap();
  }
}

void LitQBString(const uint8_t* p, size_t n, unsigned long nLargeur, CVJBuffer::EQBStringNull eNull) {
  CVJBuffer cl;
  Charge(cl, p, n);
  for (int nTours = 0; nTours < 16 && cl.dwGetReste() > 0; ++nTours) {
    // Filled with a value no Windows-1252 byte reads as, which the text read
    // must never end on.
    constexpr wchar_t kRempli = 0x7FFFFFFF;
    wchar_t sz[6] = {kRempli, kRempli, kRempli, kRempli, kRempli, kRempli};
    u8 abyLongueur[4];
    const u64 nAvant = cl.dwGetOffset();
    try {
      cl.GetQBStringAnsi(sz, 6, abyLongueur, nLargeur, eNull);
    } catch (const CXError&) {
      if (cl.dwGetOffset() != nAvant) __builtin_trap();
      break;
    }
    // Emptied, or cut with its last place 0.
    if ((sz[0] != 0 && sz[5] != 0) || cl.dwGetOffset() > cl.dwGetSize()) __builtin_trap();
    for (int i = 0; i < 6 && sz[i] != 0; ++i)
      if (sz[i] == kRempli) __builtin_trap();
    if (cl.dwGetOffset() == nAvant) break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nTaille) {
  if (nTaille < 1) return 0;
  const auto eMode = static_cast<CVJBuffer::EModeTString>(pData[0] & 7);
  const unsigned int nCodePage = (pData[0] & 8) != 0 ? 1251 : 1252;
  const uint8_t* p = pData + 1;
  const size_t n = nTaille - 1;
  LitChaines(p, n, eMode, nCodePage);
  LitQBString(p, n, 1 + (pData[0] & 3), static_cast<CVJBuffer::EQBStringNull>((pData[0] >> 2) % 3));

  CVJBuffer cl;
  Charge(cl, p, n);
  CTStringPL clPL;
  if (clPL.bDeserialise(cl, nullptr, eMode) && cl.dwGetOffset() > cl.dwGetSize()) __builtin_trap();
  return 0;
}
