// Reads any bytes as the engine's item list of a data file (each byte a
// character, or pairs of bytes as 16-bit characters when the first byte is
// odd) and builds the list that the debugger displays. Properties:
// - the count is the sum of the lines' dimensions (1 for a dimension that is
//   missing, unreadable or above 65535), computed here independently;
// - the displayed list holds count - 1 line breaks when every item has a
//   name (an item without name written first takes no break after it), and
//   is empty when the count is 0;
// - building again gives the same list and count.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzVerifie.h"
#include "util/strings/CTString.h"
#include "vm/context/CDBGSourceQB.h"

using namespace vj;
using fuzz::Verifie;

namespace {

long long nDimensionAttendue(const std::wstring& sLigne) {
  std::size_t nDebut = 0;
  for (int i = 0; i < 4; ++i) {
    const std::size_t n = sLigne.find(L'\t', nDebut);
    if (n == std::wstring::npos) return 1;
    nDebut = n + 1;
  }
  const std::size_t nFin = sLigne.find(L'\t', nDebut);
  const std::wstring sChamp = sLigne.substr(nDebut, nFin == std::wstring::npos ? std::wstring::npos : nFin - nDebut);
  if (sChamp.empty()) return 1;
  long long n = 0;
  for (wchar_t c : sChamp) {
    if (c < L'0' || c > L'9') return 1;
    n = n * 10 + (c - L'0');
    if (n > 65535) return 1;
  }
  return n < 1 || n > 65535 ? 1 : n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nTaille) {
  fuzz::InstalleAllocateurChaines();
  std::wstring sListe;
  const bool bLarge = nTaille > 0 && (pData[0] & 1) != 0;
  for (size_t i = bLarge ? 1 : 0; i < nTaille; i += bLarge ? 2 : 1) {
    wchar_t c = pData[i];
    if (bLarge && i + 1 < nTaille) c = static_cast<wchar_t>(pData[i] | pData[i + 1] << 8);
    if (c == 0) c = L'\t';  // the list is a terminated text
    sListe += c;
  }
  CTString strListe;
  const int nNombre = nConstruitListeRubriqueDebogueur(sListe.c_str(), strListe, nullptr, nullptr, nullptr);
  // The count, independently.
  long long nAttendu = 0;
  bool bNomVide = false;  // a line without name: no break goes before the first name written
  std::size_t nDebut = 0;
  while (nDebut < sListe.size()) {
    std::size_t nFin = sListe.find(L"\r\n", nDebut);
    if (nFin == std::wstring::npos) nFin = sListe.size();
    if (nFin > nDebut) {
      const std::wstring sLigne = sListe.substr(nDebut, nFin - nDebut);
      nAttendu += nDimensionAttendue(sLigne);
      if (sLigne[0] == L'\t') bNomVide = true;
    }
    nDebut = nFin + 2;
  }
  Verifie(nNombre == nAttendu);
  const std::wstring sSortie = strListe.pszGet() != nullptr ? strListe.pszGet() : L"";
  long long nSauts = 0;
  for (std::size_t n = sSortie.find(L"\r\n"); n != std::wstring::npos; n = sSortie.find(L"\r\n", n + 2)) ++nSauts;
  if (nNombre == 0) {
    Verifie(sSortie.empty());
  } else {
    Verifie(bNomVide ? nSauts <= nNombre - 1 : nSauts == nNombre - 1);
  }
  CTString strEncore;
  Verifie(nConstruitListeRubriqueDebogueur(sListe.c_str(), strEncore, nullptr, nullptr, nullptr) == nNombre);
  Verifie(sSortie == (strEncore.pszGet() != nullptr ? strEncore.pszGet() : L""));
  return 0;
}
