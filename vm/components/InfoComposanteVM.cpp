#include "vm/components/InfoComposanteVM.h"

#include <cstdint>

namespace vj {

namespace {

struct STReponse {
  unsigned int nCode;
  std::intptr_t nValeur;
};

// The counts and numbers the machine declares; the tables themselves come
// with the built-in functions and classes they describe.
constexpr STReponse kREPONSES[] = {
    {0, 13}, {1, 0}, {2, 1636}, {3, 1}, {14, 22}, {24, 679}, {26, 1}, {30, 12},
    {32, 15}, {34, 358}, {36, 44}, {41, 31193}, {44, 1},
};

const char kAIDE_VIDE[] = "";
const char* const gtabAide[8] = {kAIDE_VIDE, kAIDE_VIDE, kAIDE_VIDE, nullptr, nullptr, nullptr, nullptr, nullptr};

}  // namespace

void* InfoComposanteVM(unsigned int nCode, int nIndice) {
  if (nCode == 4 || nCode == 39) {
    return nIndice >= 0 && nIndice < 8 ? const_cast<char*>(gtabAide[nIndice]) : nullptr;
  }
  for (const STReponse& st : kREPONSES) {
    if (st.nCode == nCode) return reinterpret_cast<void*>(st.nValeur);
  }
  return nullptr;
}

}  // namespace vj
