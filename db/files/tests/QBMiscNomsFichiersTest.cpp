// The name of a data file on disk: a name of ASCII alone mapped directly
// gives what the locale's mapping gives, character by character and over
// the names tables and extensions have.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/files/QBMiscNomsFichiers.h"

namespace vj {

namespace {

// The name through the locale, as every name went before the direct road.
std::wstring sParLaLocale(const wchar_t* psz) {
  gbMappageNomsAsciiDirect = false;
  std::wstring s = QBMISC_sDataFileName(psz);
  gbMappageNomsAsciiDirect = true;
  return s;
}

}  // namespace

TEST(NomsFichiers, AnAsciiNameMapsDirectlyAsTheLocaleMapsIt) {
  std::vector<std::wstring> tabNoms;
  // Every ASCII character, alone and between two letters of each case.
  for (wchar_t c = 1; c < 0x80; ++c) {
    tabNoms.push_back(std::wstring(1, c));
    tabNoms.push_back(std::wstring(L"a") + c + L"Z");
  }
  for (const wchar_t* psz : {L"Clients", L"K", L"c.FIC", L".ndx", L".Fic", L"COMMANDE_2027", L"Tab-1 (copie)",
                             L"../Donnees/Ventes", L"C:\\Base\\Fichier.FIC", L"@#$%^&*~`|{}[]"})
    tabNoms.emplace_back(psz);
  for (const std::wstring& s : tabNoms) {
    SCOPED_TRACE(static_cast<int>(s[0]));
    EXPECT_EQ(QBMISC_sDataFileName(s.c_str()), sParLaLocale(s.c_str()));
  }
  // Names with a character past ASCII go through the locale on both
  // roads: accents removed, lower case.
  EXPECT_EQ(QBMISC_sDataFileName(L"\u00c9l\u00e8ves"), sParLaLocale(L"\u00c9l\u00e8ves"));
  EXPECT_EQ(QBMISC_sDataFileName(L"\u00c9l\u00e8ves"), L"eleves");
  EXPECT_EQ(QBMISC_sDataFileName(L"Clients"), L"clients");
  EXPECT_EQ(QBMISC_sDataFileName(nullptr), L"");
  EXPECT_EQ(QBMISC_sDataFileName(L""), L"");
}

// Appended to a path being built, a name gives the text its own string
// would, on both roads, after any beginning.
TEST(NomsFichiers, ANameAppendedIsTheNameItsOwnStringHolds) {
  const wchar_t* const tabNoms[] = {L"Clients",      L"K",         L"c.FIC",   L".ndx", L"COMMANDE_2027",
                                    L"\u00c9l\u00e8ves", L"a\u00e9Z", L"\u4e2d", L"",    L"Tab-1 (x)",
                                    nullptr};
  for (const bool bDirect : {true, false}) {
    gbMappageNomsAsciiDirect = bDirect;
    for (const wchar_t* psz : tabNoms) {
      for (const wchar_t* pszDebut : {L"", L"/base/Donnees/"}) {
        std::wstring s = pszDebut;
        QBMISC_AjouteDataFileName(&s, psz);
        EXPECT_EQ(s, std::wstring(pszDebut) + QBMISC_sDataFileName(psz)) << bDirect;
      }
    }
  }
  gbMappageNomsAsciiDirect = true;
  std::wstring s = L"/b/";
  QBMISC_AjouteDataFileName(&s, L"Client");
  QBMISC_AjouteDataFileName(&s, L".FIC");
  EXPECT_EQ(s, L"/b/client.fic");
}

}  // namespace vj
