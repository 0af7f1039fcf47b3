// Merges any bytes as a stored set of bits into 0 to 15 words (first byte:
// the word count; next 4 bytes: the fill). Properties: the merge only adds
// bits; accepted, it passed exactly the count and the stored words; words
// beyond the stored count hold the fill; a stored form cut short throws.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/FuzzVerifie.h"
#include "util/buffers/CVJBuffer.h"
#include "vm/utilities/CTemplateTableauBitsManip.h"

using namespace vj;
using fuzz::Verifie;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  const int n = data[0] % 16;
  unsigned int nRemplissage = 0;
  std::memcpy(&nRemplissage, data + 1, 4);
  unsigned int tab[16];
  unsigned int avant[16];
  for (int i = 0; i < 16; ++i) tab[i] = avant[i] = 0x01010101u * static_cast<unsigned>(i);
  CVJBuffer cl;
  if (size > 5) cl.SetAll(data + 5, static_cast<unsigned long>(size - 5));
  u32 m = 0;
  if (size >= 9) std::memcpy(&m, data + 5, 4);
  bool bRefuse = false;
  try {
    CTemplateTableauBitsManip::s_xDeserialiseOr(cl, tab, n, nRemplissage);
  } catch (...) {
    bRefuse = true;
  }
  for (int i = 0; i < 16; ++i) Verifie((tab[i] & avant[i]) == avant[i]);
  for (int i = n; i < 16; ++i) Verifie(tab[i] == avant[i]);
  if (bRefuse) {
    Verifie(size < 9 || static_cast<u64>(size - 9) < static_cast<u64>(m) * 4);
    return 0;
  }
  Verifie(cl.dwGetOffset() == 4 + static_cast<u64>(m) * 4);
  for (int i = static_cast<int>(m); i < n; ++i) Verifie(tab[i] == (avant[i] | nRemplissage));
  unsigned int relu[16] = {};
  CVJBuffer clEcrit;
  CTemplateTableauBitsManip::s_Serialise(clEcrit, tab, n);
  clEcrit.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CTemplateTableauBitsManip::s_xDeserialiseOr(clEcrit, relu, n, 0);
  Verifie(CTemplateTableauBitsManip::s_bSontEgaux(relu, tab, n));
  return 0;
}
