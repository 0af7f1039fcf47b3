// Reads any text (2 bytes a character) as the index text of a property name
// ("[2,10]"). Properties: the answer is -1 or the length of a text that
// begins with "[" and ends with "]" at that length; an accepted text holds
// between one and nine indices, each a decimal piece of the text, read
// again identically from the text the indices write; the list never holds
// more than its ten places.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzVerifie.h"
#include "vm/Source/CIndiceSubElem.h"

using namespace vj;
using fuzz::Verifie;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::wstring s;
  for (size_t i = 0; i + 1 < size; i += 2) {
    const wchar_t c = static_cast<wchar_t>(data[i] | (data[i + 1] << 8));
    if (c != 0) s.push_back(c);
  }
  CIndiceSubElem cl;
  const int n = cl.nExtraitIndice(s.c_str());
  Verifie(cl.nGetNb() >= 0 && cl.nGetNb() <= CIndiceSubElem::kNB_MAX);
  if (n == -1) return 0;
  Verifie(n >= 2 && static_cast<size_t>(n) <= s.size());
  Verifie(s[0] == L'[' && s[static_cast<size_t>(n) - 1] == L']');
  Verifie(cl.nGetNb() >= 1 && cl.nGetNb() < CIndiceSubElem::kNB_MAX);
  // The indices written back as a text read the same.
  std::wstring sEcrit = L"[";
  for (int i = 0; i < cl.nGetNb(); ++i) {
    int k = -1;
    Verifie(cl.bGetIndiceEntier(i, k, nullptr, nullptr));
    Verifie(k >= 0);
    if (i > 0) sEcrit += L',';
    sEcrit += std::to_wstring(k);
  }
  sEcrit += L']';
  CIndiceSubElem clRelu;
  Verifie(clRelu.nExtraitIndice(sEcrit.c_str()) == static_cast<int>(sEcrit.size()));
  Verifie(clRelu.nGetNb() == cl.nGetNb());
  for (int i = 0; i < cl.nGetNb(); ++i) {
    int a = 0, b = 0;
    Verifie(cl.bGetIndiceEntier(i, a, nullptr, nullptr) && clRelu.bGetIndiceEntier(i, b, nullptr, nullptr));
    Verifie(a == b);
  }
  return 0;
}
