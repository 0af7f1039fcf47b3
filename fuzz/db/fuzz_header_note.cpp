// The note kept while a data file's header is rewritten in place.
// Properties: an accepted note's bytes are as long as it says; the note
// written back from what was read is the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "db/table/CNoteEntete.h"
#include "fuzz/FuzzVerifie.h"

using namespace vj;
using fuzz::Verifie;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  const std::string s(reinterpret_cast<const char*>(pData), n);
  u64 o = 0;
  std::vector<u8> tab;
  if (!CNoteEntete::bLit(s, &o, &tab)) return 0;
  Verifie(tab.size() < n);
  Verifie(CNoteEntete::sEcrit(o, tab) == s);
  return 0;
}
