// The standard form of a file's name (upper case, no accents, cut to the
// registry's length) that the table manager finds its accesses under: the
// form the locale information gives, the same whether the thread mapped the
// name before or not, asked again of another locale information once
// installed, and for names outside ASCII every time.
#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

#include "db/tablemanager/CTableManager.h"
#include "tests/support/FakeInfoLocale.h"

namespace vj::test {

namespace {

using NomStandard = wchar_t[CTableManager::kTAILLE_NOM + 1];

std::wstring sStandard(const wchar_t* psz) {
  NomStandard sz;
  CTableManager::MapStandardName(psz, sz);
  return sz;
}

// A locale information whose standard form is marked, to tell its answers
// from another's.
class CInfoLocaleMarquee : public CFakeInfoLocale {
 public:
  int vnMapString(unsigned int nLCID, unsigned int nFlags, wchar_t* pDest, unsigned long nSize, const wchar_t* pSrc,
                  long nSrc) override {
    const int n = CFakeInfoLocale::vnMapString(nLCID, nFlags, pDest, nSize, pSrc, nSrc);
    if (pDest != nullptr && n > 0 && nSize > 0) pDest[0] = L'#';
    return n;
  }
  using CFakeInfoLocale::vnMapString;
};

TEST(NomStandard, ANameMappedAgainGivesTheSameFormWithoutAskingTheLocaleAgain) {
  CFakeInfoLocale clLocale;
  const CInfoLocaleScope clScope(&clLocale);
  EXPECT_EQ(sStandard(L"Client_2"), L"CLIENT_2");
  const int nAppels = clLocale.nNbAppels();
  EXPECT_GE(nAppels, 1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(sStandard(L"Client_2"), L"CLIENT_2");
  EXPECT_EQ(clLocale.nNbAppels(), nAppels);
  // Another spelling of the same name is another source: mapped, same form.
  EXPECT_EQ(sStandard(L"client_2"), L"CLIENT_2");
  EXPECT_GT(clLocale.nNbAppels(), nAppels);
  // Empty and null names stay empty.
  EXPECT_EQ(sStandard(L""), L"");
  EXPECT_EQ(sStandard(nullptr), L"");
}

TEST(NomStandard, NamesInTurnsMoreThanTheThreadKeepsEachKeepTheirForm) {
  CFakeInfoLocale clLocale;
  const CInfoLocaleScope clScope(&clLocale);
  const std::vector<std::pair<std::wstring, std::wstring>> tab = {
      {L"a", L"A"}, {L"Bb", L"BB"}, {L"cC3", L"CC3"}, {L"Dd_d", L"DD_D"}, {L"eEeEe", L"EEEEE"}, {L"F", L"F"}};
  for (int nTour = 0; nTour < 3; ++nTour)
    for (const auto& [sSource, sForme] : tab) EXPECT_EQ(sStandard(sSource.c_str()), sForme) << sSource;
}

TEST(NomStandard, AnotherLocaleInformationIsAskedOnceInstalled) {
  CFakeInfoLocale clPremiere;
  {
    const CInfoLocaleScope clScope(&clPremiere);
    EXPECT_EQ(sStandard(L"Produit"), L"PRODUIT");
  }
  CInfoLocaleMarquee clSeconde;
  const CInfoLocaleScope clScope(&clSeconde);
  EXPECT_EQ(sStandard(L"Produit"), L"#RODUIT");
  EXPECT_GE(clSeconde.nNbAppels(), 1);
}

TEST(NomStandard, NamesOutsideAsciiAndLongNamesAreMappedEveryTime) {
  CFakeInfoLocale clLocale;
  const CInfoLocaleScope clScope(&clLocale);
  EXPECT_EQ(sStandard(L"Caf\u00e9"), L"CAFE");
  int nAppels = clLocale.nNbAppels();
  EXPECT_EQ(sStandard(L"Caf\u00e9"), L"CAFE");
  EXPECT_GT(clLocale.nNbAppels(), nAppels);
  // A name longer than the thread keeps, and one longer than the registry's
  // length (cut to it).
  const std::wstring sLong(100, L'n');
  const std::wstring sTresLong(CTableManager::kTAILLE_NOM + 20, L'z');
  EXPECT_EQ(sStandard(sLong.c_str()), std::wstring(100, L'N'));
  nAppels = clLocale.nNbAppels();
  EXPECT_EQ(sStandard(sLong.c_str()), std::wstring(100, L'N'));
  EXPECT_GT(clLocale.nNbAppels(), nAppels);
  EXPECT_EQ(sStandard(sTresLong.c_str()), std::wstring(CTableManager::kTAILLE_NOM, L'Z'));
}

}  // namespace

}  // namespace vj::test
