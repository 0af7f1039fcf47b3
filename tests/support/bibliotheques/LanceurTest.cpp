// A small library that stands for a machine library with only some host
// entries, for the tests of the host-side binding: it exports
// "KL_Run_Res_W" and "KL_SetParam" and nothing else of the host entries,
// and tells every call to the journal the test registers
// (TEST_FixeJournalLanceur) as (what, number, text).
#include <cstdint>

#define VJ_TEST_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using PFN_Journal = void (*)(const char*, std::intptr_t, const wchar_t*);
PFN_Journal gpfnJournal = nullptr;

}  // namespace

VJ_TEST_EXPORT void TEST_FixeJournalLanceur(PFN_Journal pfn) { gpfnJournal = pfn; }

VJ_TEST_EXPORT bool KL_Run_Res_W(int nMode, const wchar_t* pszNom, const wchar_t* pszLigne, int* pnCodeSortie) {
  if (gpfnJournal != nullptr) {
    gpfnJournal("run", nMode, pszNom);
    gpfnJournal("ligne", 0, pszLigne);
  }
  if (pnCodeSortie != nullptr) *pnCodeSortie = 7;
  return true;
}

VJ_TEST_EXPORT std::intptr_t KL_SetParam(int nParametre, std::intptr_t nValeur) {
  if (gpfnJournal != nullptr) gpfnJournal("param", nParametre, nullptr);
  return nParametre == 1007 ? 0x1007 : nValeur;
}
