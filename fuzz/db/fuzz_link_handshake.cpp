// The handshake of a link: the server's answer (its version, memo block
// size and functions) and the client's opening, each read from any bytes.
// Properties: a refused body leaves what it was given untouched; an
// accepted one writes back to the same bytes, and a function is announced
// exactly when its bit is set.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "db/clientserver/TrameClientServeur.h"
#include "fuzz/FuzzVerifie.h"

using namespace vj;
using fuzz::Verifie;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  trame::STPoignee st;
  st.nVersion = 0x7777;
  st.tabFonctions = {0xFF};
  if (!trame::bLitPoigneeServeur(pData, n, &st)) {
    Verifie(st.nVersion == 0x7777 && st.tabFonctions.size() == 1 && st.tabFonctions[0] == 0xFF);
  } else {
    Verifie(st.tabFonctions.size() <= trame::kMAX_OCTETS_FONCTIONS);
    const std::vector<u8> tab = trame::tabEcritPoigneeServeur(st);
    Verifie(tab.size() == n && std::equal(tab.begin(), tab.end(), pData));
    for (u32 f = 0; f < 8 * st.tabFonctions.size() + 8; ++f) {
      const bool bBit = f / 8 < st.tabFonctions.size() && (pData[12 + f / 8] >> (f % 8) & 1) != 0;
      Verifie(st.bFonction(f) == bBit);
    }
  }
  u16 nVersion = 0x5555;
  if (trame::bLitPoigneeClient(pData, n, &nVersion)) {
    Verifie(n == 6);
  } else {
    Verifie(nVersion == 0x5555);
  }
  return 0;
}
