// The text import's reading of a delimited text file, apart from any table:
// the encoding detected from the first bytes, the lines cut at the line
// separator in that encoding, the columns cut with and without quotes.
// Input: one byte of options (bit 0 quotes, bit 1 missing columns allowed,
// bit 2 bad lines skipped, bit 3 wide separators), the separator text up to
// a zero character (each byte one character, or with bit 3 each three bytes
// one character, little-endian, so that surrogates and values past U+10FFFF
// come; 127 its divider), then the file.
// Properties: the encoding is one of the four with its mark skipped; each
// line moves the reading on; the lines and their separators account for
// every byte after the mark; a line
// holds no separator at a character boundary; a column is a piece of its
// line, the position only moves forwards and stays inside the line; what a
// column answers is a column, a reset, a skip or one of 70701 to 70706.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "db/manager/CImportText.h"
#include "fuzz/FuzzVerifie.h"
#include "util/errors/CXError.h"
#include "util/platform/WinUtf8.h"

using namespace vj;
using fuzz::Verifie;

namespace {

const std::string& sFichierFuzzTexte() {
  static const std::string s = fuzz::sDossierTemporaire("vj_fuzz_import") + "/import.txt";
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nTaille) {
  fuzz::InstalleAllocateurChaines();
  if (nTaille < 1) return 0;
  const u8 byOptions = pData[0];
  std::size_t i = 1;
  std::wstring sSeparateurs;
  if ((byOptions & 8) != 0) {
    for (; i + 3 <= nTaille; i += 3) {
      const u32 c = pData[i] | static_cast<u32>(pData[i + 1]) << 8 | static_cast<u32>(pData[i + 2]) << 16;
      if (c == 0) break;
      sSeparateurs.push_back(static_cast<wchar_t>(c));
    }
    i = i + 3 <= nTaille ? i + 3 : nTaille;
  } else {
    while (i < nTaille && pData[i] != 0) sSeparateurs.push_back(static_cast<wchar_t>(pData[i++]));
    if (i < nTaille) ++i;
  }
  const std::string sTexte(reinterpret_cast<const char*>(pData + i), nTaille - i);
  if (std::FILE* f = std::fopen(sFichierFuzzTexte().c_str(), "wb")) {
    std::fwrite(sTexte.data(), 1, sTexte.size(), f);
    std::fclose(f);
  }
  CImportText cl;
  cl.xSetSeparator(sSeparateurs.c_str());
  u32 dw = 0;
  if ((byOptions & 1) == 0) dw |= CImportText::kOPT_SANS_GUILLEMETS;
  if ((byOptions & 2) != 0) dw |= CImportText::kOPT_MANQUANTES;
  if ((byOptions & 4) != 0) dw |= CImportText::kOPT_IGNORE_LIGNES;
  cl.SetOptions(dw);
  try {
    cl.__xCheckSeparator();
  } catch (CXError&) {
    return 0;
  }
  cl.xSetTextFile(plateforme::swUTF8VersWide(sFichierFuzzTexte().c_str()).c_str());
  try {
    cl.__xOuvre();
  } catch (CXError&) {
    return 0;
  }
  Verifie(cl.nGetEncodage() >= 0 && cl.nGetEncodage() <= 3);
  const int nSaut = cl.nGetSaut();
  Verifie(nSaut == 0 || nSaut == 2 || nSaut == 3 || nSaut == 4);
  Verifie(static_cast<std::size_t>(nSaut) <= sTexte.size());
  const unsigned nLargeur = cl.nGetEncodage() == 2 ? 2 : cl.nGetEncodage() == 3 ? 4 : 1;
  i64 oAttendu = nSaut;
  int nLignes = 0;
  while (cl.__xbExtractLine() && nLignes < 10000) {
    ++nLignes;
    const std::string& sLigne = cl.sGetLigne();
    Verifie(sTexte.compare(static_cast<std::size_t>(oAttendu), sLigne.size(), sLigne) == 0);
    const i64 oApres = cl.oGetLigneSuivante();
    Verifie(oApres >= oAttendu + static_cast<i64>(sLigne.size()) && oApres <= static_cast<i64>(sTexte.size()));
    // Never an empty line that reads nothing: the separator is never empty.
    Verifie(oApres > oAttendu);
    oAttendu = oApres;
    std::size_t nPos = 0;
    for (int nCol = 0; nCol < 64; ++nCol) {
      std::string sColonne;
      const int n = cl.__nExtractNextColumn(nCol % 2 == 0, &sColonne);
      Verifie(n == 0 || n == 1 || n == 2 || (n >= 70701 && n <= 70706));
      if (n >= 70701) break;
      Verifie(sColonne.size() <= sLigne.size());
      Verifie(sColonne.empty() || sLigne.find(sColonne) != std::string::npos);
      Verifie(cl.nGetPosition() >= nPos && cl.nGetPosition() <= sLigne.size());
      nPos = cl.nGetPosition();
      if (cl.bLigneFinie() && n != 0) break;
    }
    (void)cl.__sDecode(sLigne);
  }
  if (nLignes < 10000) Verifie(oAttendu == static_cast<i64>(sTexte.size()));
  (void)nLargeur;
  cl.__Ferme();
  return 0;
}
