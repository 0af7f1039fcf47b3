// Command-line options read at a cursor: the input is the line, in UTF-32
// code units (4 bytes each; a trailing partial unit is dropped).
// Properties:
// - the readers never read outside the line and never write past the
//   capacity they are given;
// - the cursor always ends inside the line (or on an empty text);
// - an accepted text value fits its buffer and is found in the line.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <vector>

#include "fuzz/FuzzVerifie.h"
#include "vm/startup/CBaseLigneCommande.h"

using namespace vj;
using fuzz::Verifie;

namespace {

bool bDansLigne(const wchar_t* p, const std::vector<wchar_t>& tab) {
  if (*p == L'\0') return true;
  return p >= tab.data() && p < tab.data() + tab.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nTaille) {
  std::vector<wchar_t> tab(nTaille / sizeof(wchar_t) + 1, L'\0');
  std::memcpy(tab.data(), pData, (nTaille / sizeof(wchar_t)) * sizeof(wchar_t));
  for (std::size_t i = 0; i + 1 < tab.size(); ++i) {
    if (tab[i] == L'\0') tab[i] = L' ';
  }
  const wchar_t* const apszNom[] = {L"FILE", L"N", L"X"};
  for (const wchar_t* pszNom : apszNom) {
    const wchar_t* p = tab.data();
    for (int nTour = 0; nTour < 64 && *p != L'\0'; ++nTour) {
      wchar_t sz[9];
      sz[8] = L'#';
      if (CBaseLigneCommande::_s_bAnalyseOptionLigneCommandeSTR(&p, pszNom, sz, 8)) {
        Verifie(std::wcslen(sz) < 8);
      }
      Verifie(sz[8] == L'#');
      Verifie(bDansLigne(p, tab));
      int n = 0;
      signed char b = 0;
      CBaseLigneCommande::_s_bAnalyseOptionLigneCommandeINT(&p, pszNom, &n, &b);
      Verifie(bDansLigne(p, tab));
      CBaseLigneCommande::_s_bAnalyseOptionLigneCommandeBOOL(&p, pszNom, &b);
      Verifie(bDansLigne(p, tab));
      if (*p != L'\0') {
        // Move on to the next option as a caller would.
        const wchar_t* q = std::wcschr(p + 1, L'/');
        p = q != nullptr ? q : L"";
      }
    }
  }
  return 0;
}
