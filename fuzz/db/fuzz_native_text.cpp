// A value as a native driver hands it over for its lists (byte 0 its type,
// byte 1 its null flag, the rest its bytes, at any alignment), read as the
// text of a list. Properties: only a non-null text gives characters; never
// more than the whole characters given, never a 0 among them, and each one
// is the driver's character at its place.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "db/tablemanager/CTableManager.h"
#include "fuzz/FuzzVerifie.h"
#include "include/INADriver.h"

using namespace vj;
using fuzz::Verifie;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nTaille) {
  if (nTaille < 2) return 0;
  STNAValeur st;
  st.eType = pData[0] == 0 ? INADriver::kTYPE_TEXTE : pData[0];
  st.bNul = pData[1] == 1;
  st.pby = pData + 2;
  st.nTaille = static_cast<u32>(nTaille - 2);
  const std::wstring s = CTableManager::s_sNativeText(st);
  if (st.bNul || st.eType != INADriver::kTYPE_TEXTE) {
    Verifie(s.empty());
    return 0;
  }
  Verifie(s.size() <= st.nTaille / sizeof(wchar_t));
  for (std::size_t i = 0; i < s.size(); ++i) {
    wchar_t c = 0;
    std::memcpy(&c, st.pby + i * sizeof(wchar_t), sizeof c);
    Verifie(c != 0 && c == s[i]);
  }
  return 0;
}
