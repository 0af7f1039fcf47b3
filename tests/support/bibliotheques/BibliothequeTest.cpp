// A small run-time library for the tests of the module base and the loader,
// built in three forms:
//   vjtestvm.dylib     a library with the module protocol's start and end,
//                      that also plays the machine library: its Execution
//                      answers the machine's sub-codes (3053) from a table
//                      the test fills, and it has InitDLL, InitDLLEx and
//                      TermDLL;
//   vjtestrefus.dylib  the same, whose bInitLibrary refuses (false);
//   vjtestnu.dylib     none of the entries: a library without bInitLibrary,
//                      or a machine library without Execution.
// Every call is told to the journal function the test registers
// (TEST_FixeJournal), as (what, first number, second number), so that a test
// sees the calls and their order even across the library's unloading ("fini"
// is its last word).
#include <cstdint>
#include <cwchar>

#define VJ_TEST_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using PFN_Journal = void (*)(const char*, std::intptr_t, std::intptr_t);
PFN_Journal gpfnJournal = nullptr;
std::intptr_t gtabReponse3053[32] = {};

void Note(const char* psz, std::intptr_t n1 = 0, std::intptr_t n2 = 0) {
  if (gpfnJournal != nullptr) gpfnJournal(psz, n1, n2);
}

struct STInit {
  std::size_t nTaille;
  void* hVM;
  std::uint32_t n1;
  std::uint32_t n2;
  void* piLibShop;
};

struct STPile {
  std::int32_t n;
  wchar_t* psz;
  std::int32_t nCapacite;
  std::int8_t b;
};

__attribute__((destructor)) void Fini() { Note("fini"); }

}  // namespace

VJ_TEST_EXPORT void TEST_FixeJournal(PFN_Journal pfn) { gpfnJournal = pfn; }

VJ_TEST_EXPORT void TEST_FixeReponse3053(int nSousCode, std::intptr_t nReponse) {
  if (nSousCode >= 0 && nSousCode < 32) gtabReponse3053[nSousCode] = nReponse;
}

VJ_TEST_EXPORT void TEST_Reinitialise() {
  for (std::intptr_t& n : gtabReponse3053) n = 0;
}

#ifndef VJ_TEST_NU

VJ_TEST_EXPORT bool bInitLibrary(void* hInstance) {
  Note("bInitLibrary", reinterpret_cast<std::intptr_t>(hInstance));
#ifdef VJ_TEST_REFUS
  return false;
#else
  return true;
#endif
}

VJ_TEST_EXPORT void TermLibrary() { Note("TermLibrary"); }

VJ_TEST_EXPORT std::intptr_t Execution(int nCode, void* pParametre) {
  switch (nCode) {
    case 3053: {
      const auto n = reinterpret_cast<std::intptr_t>(pParametre);
      Note("3053", n);
      return n >= 0 && n < 32 ? gtabReponse3053[n] : 0;
    }
    case 3985: {
      const auto* pst = static_cast<const STInit*>(pParametre);
      Note("3985", static_cast<std::intptr_t>(pst->nTaille), reinterpret_cast<std::intptr_t>(pst->hVM));
      Note("3985+", static_cast<std::intptr_t>(pst->n1), static_cast<std::intptr_t>(pst->n2));
      Note("3985++", reinterpret_cast<std::intptr_t>(pst->piLibShop));
      return 1;
    }
    case 3184: {
      auto* pst = static_cast<STPile*>(pParametre);
      Note("3184", pst->n, pst->nCapacite);
      if (pst->psz != nullptr && pst->nCapacite > 5) std::wcscpy(pst->psz, L"pile");
      return 1;
    }
    case 3645:
      Note("3645", reinterpret_cast<std::intptr_t>(pParametre));
      return 36;
    case 3795:
      Note("3795", reinterpret_cast<std::intptr_t>(pParametre));
      return 37;
    default:
      Note("Execution", nCode, reinterpret_cast<std::intptr_t>(pParametre));
      return nCode == 4875 ? 48 : 0;
  }
}

VJ_TEST_EXPORT void* pQueryProxy(int nObjet) {
  Note("pQueryProxy", nObjet);
  return nullptr;
}

VJ_TEST_EXPORT long CommandeComposante(long nCommande, long nParametre) {
  Note("CommandeComposante", nCommande, nParametre);
  return 0;
}

VJ_TEST_EXPORT bool InitDLL(void* hLibrary) {
  Note("InitDLL", reinterpret_cast<std::intptr_t>(hLibrary));
  return true;
}

VJ_TEST_EXPORT bool InitDLLEx(void* hLibrary, unsigned int nOptions, int n) {
  Note("InitDLLEx", reinterpret_cast<std::intptr_t>(hLibrary), static_cast<std::intptr_t>(nOptions) * 10 + n);
  return true;
}

VJ_TEST_EXPORT void TermDLL(void* hLibrary) { Note("TermDLL", reinterpret_cast<std::intptr_t>(hLibrary)); }

#endif
