// The note a memo compaction keeps beside the data file. Properties: an
// accepted note's base is a file name of its own (no directory, no "." or
// ".."); identities read only with the whole second step; the note written
// back from what was read reads the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "db/table/CNoteCompaction.h"
#include "fuzz/FuzzVerifie.h"

using namespace vj;
using fuzz::Verifie;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  const std::string s(reinterpret_cast<const char*>(pData), n);
  CNoteCompaction::STContenu st;
  if (!CNoteCompaction::bLit(s, &st)) return 0;
  Verifie(st.sBase.find_first_of(L"/\\") == std::wstring::npos);
  Verifie(st.sBase != L"." && st.sBase != L"..");
  Verifie(!st.bFichiers || !st.sBase.empty());
  if (st.sBase.empty()) return 0;
  std::string sEcrite = CNoteCompaction::sEcritBase(st.sBase);
  if (st.bFichiers) sEcrite += CNoteCompaction::sEcritFichiers(st.nPeripherique, st.nInodeFic, st.nInodeMmo);
  CNoteCompaction::STContenu stRelu;
  Verifie(CNoteCompaction::bLit(sEcrite, &stRelu));
  Verifie(stRelu.sBase == st.sBase && stRelu.bFichiers == st.bFichiers && stRelu.nInodeFic == st.nInodeFic &&
          stRelu.nInodeMmo == st.nInodeMmo && stRelu.nPeripherique == st.nPeripherique);
  return 0;
}
