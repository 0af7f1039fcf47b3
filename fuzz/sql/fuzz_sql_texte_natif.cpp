// A text handed to a native driver without being parsed: the memo forms
// found in it (the marks' values are the saved code's fuzz target's).
//
// Input: the text, one character a byte (so that quotes and the form's
// word come often), up to the first NUL byte.
//
// Invariants: the memo occurrences come in the order of the text without
// overlapping, each starts with the word (in any case) not preceded by a
// character of a name and ends with ")", of kind 1 to 3 with a value of
// its argument's length at most; reading past them gives nothing.
#include <cstddef>
#include <cstdint>
#include <cwctype>
#include <string>

#include "fuzz/FuzzVerifie.h"
#include "sql/module/ScanMemoSQL.h"

using vj::fuzz::Verifie;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nTaille) {
  vj::fuzz::InstalleAllocateurChaines();
  std::wstring sTexte;
  for (std::size_t i = 0; i < nTaille && pData[i] != 0; ++i) sTexte.push_back(static_cast<wchar_t>(pData[i]));

  vj::STVJMSEtat* pst = vj::VJMS_Alloc();
  Verifie(pst != nullptr);
  const int nNombre = vj::VJMS_Scan(pst, sTexte.c_str());
  int nFinPrecedente = -1;
  for (int n = 0; n < nNombre; ++n) {
    const vj::STVJMSOccurrence* pclO = vj::VJMS_pstOccurrence(pst, n);
    Verifie(pclO != nullptr && pclO->nDebut > nFinPrecedente && pclO->nFin > pclO->nDebut);
    Verifie(pclO->nFin < static_cast<int>(sTexte.size()) && sTexte[static_cast<std::size_t>(pclO->nFin)] == L')');
    Verifie(pclO->nGenre >= 1 && pclO->nGenre <= 3);
    std::wstring sMot = sTexte.substr(static_cast<std::size_t>(pclO->nDebut), 13);
    for (wchar_t& c : sMot) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
    Verifie(sMot == L"VJMEMOBINAIRE");
    if (pclO->nDebut > 0) {
      const wchar_t c = sTexte[static_cast<std::size_t>(pclO->nDebut - 1)];
      Verifie(std::iswalnum(static_cast<wint_t>(c)) == 0 && c != L'_');
    }
    Verifie(static_cast<int>(pclO->sTexte.size()) <= pclO->nFin - pclO->nDebut);
    nFinPrecedente = pclO->nFin;
  }
  Verifie(vj::VJMS_pstOccurrence(pst, nNombre) == nullptr && vj::VJMS_pstOccurrence(pst, -1) == nullptr);
  vj::VJMS_Free(pst);
  return 0;
}
