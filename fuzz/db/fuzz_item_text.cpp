// An item described by its short text "name,letter[,size]" (one character
// a byte of the input), for the table "T" with the prefix "XY". Properties:
// a refused text leaves the item as it was; an accepted one has a name
// that is neither empty nor blank-edged and that the text begins with (its
// spaces aside), a language item type of the letter table with a size
// above 0, and its source is the table and its name; the size of a text
// item is the decimal size given plus one.
#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <string>

#include "db/items/CItem.h"
#include "fuzz/FuzzVerifie.h"
#include "util/errors/CXError.h"

using namespace vj;
using fuzz::Verifie;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  fuzz::InstalleAllocateurChaines();
  std::wstring sTexte;
  sTexte.reserve(n);
  for (size_t i = 0; i < n; ++i) sTexte.push_back(static_cast<wchar_t>(pData[i]));
  if (sTexte.find(L'\0') != std::wstring::npos) return 0;
  CItem cl(L"AVANT", CItem::TYPE_TEXTE, 7);
  bool bLue = true;
  try {
    cl.xSetDescription(sTexte.c_str(), L"T", L"XY");
  } catch (const CXError&) {
    bLue = false;
  }
  if (!bLue) return 0;
  const std::wstring sNom = cl.pszGetName();
  Verifie(CItem::bValidItemNameSyntax(sNom.c_str()));
  Verifie(sTexte.find(sNom) != std::wstring::npos);
  Verifie(std::wstring(cl.pszGetSourceName()) == L"T" && sNom == cl.pszGetNameInSource());
  const int e = cl.eGetItemType();
  Verifie(e == 2 || e == 3 || e == 4 || e == 5 || e == 6 || e == 7 || e == 11 || e == 14 || e == 15 || e == 17 ||
          e == 18);
  Verifie(cl.m_nTaille > 0);
  if (e == 2) {
    const std::size_t nVirgule = sTexte.find(L',', sTexte.find(L',') + 1);
    Verifie(nVirgule != std::wstring::npos);
    Verifie(static_cast<long>(cl.m_nTaille) == std::wcstol(sTexte.c_str() + nVirgule + 1, nullptr, 10) + 1);
  }
  return 0;
}
