// The currency table, the process-wide instance, conversions through the
// euro and the convertible amount with its invalid marker.
#include "vm/utilities/CTauxDeChange.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "vm/utilities/CMonetaireConvertible.h"

namespace vj {
namespace {

// Checks a currency table when empty, built, changed and released, then the amounts converted at
// its rates. Amounts enter as text through Lu and come back through Texte, so an expected string
// covers parsing, arithmetic and formatting together. Rates are integers in millionths of a unit
// per euro: 1955830 stands for 1.95583 and 1000000 for the euro itself. Fixture tests own their
// table, while EURO_Term and OBJ_pclGetTauxDeChange act on one shared instance.
CMoney Lu(const wchar_t* psz) {
  CMoney m;
  // EXPECT rather than ASSERT, because ASSERT returns without a value and this function must
  // return one. After a failed parse the test goes on with whatever m holds.
  EXPECT_NE(pstChaineVersMonetaire(&m, psz), nullptr);
  return m;
}

std::wstring Texte(const CMoney& m) {
  wchar_t sz[kTAILLE_CHAINE_MONETAIRE];
  return pszMonetaireVersChaineC(sz, &m);
}

class CTauxDeChangeTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(clTaux.nInit(), 0); }
  void TearDown() override { clTaux.Term(); }
  CTauxDeChange clTaux;
};

TEST(CTauxDeChangeVide, EmptyTableAnswers) {
  CTauxDeChange clTaux;
  EXPECT_EQ(clTaux.wGetNombreDeDevise(), 0);
  EXPECT_EQ(clTaux.dwGetTaux(0, 1), CTauxDeChange::kTAUX_ERREUR);
  EXPECT_EQ(clTaux.pszGetNom(0, 1), nullptr);
  EXPECT_EQ(clTaux.wNomVersNumero(L"EURO"), CTauxDeChange::kDEVISE_AUCUNE);
  EXPECT_FALSE(clTaux.bChange(0, 1, L"X"));
  EXPECT_TRUE(clTaux.bIsValid());
  // The default marker counts as valid even with no currency in the table, while index 0 does not.
  EXPECT_TRUE(clTaux.bDeviseEstValide(CTauxDeChange::kDEVISE_DEFAUT));
  EXPECT_FALSE(clTaux.bDeviseEstValide(0));
  clTaux.Term();
}

TEST_F(CTauxDeChangeTest, BuiltInRatesAndNames) {
  EXPECT_EQ(clTaux.wGetNombreDeDevise(), 36);
  struct {
    unsigned short nDevise;
    u32 nTaux;
    const wchar_t* pszNom;
  } const kCas[] = {{0, 1000000, L"EURO"},     {1, 6559570, L"F"},    {2, 1936270000, L"ITL"}, {5, 1955830, L"DEM"},
                    {7, 0, L"DKK"},            {9, 787564, L"IEP"},   {14, 340750000, L"GRD"}, {26, 585274, L"CYP"},
                    {32, 429300, L"MTL"},      {35, 30126000, L"SKK"}};
  for (const auto& c : kCas) {
    EXPECT_EQ(clTaux.dwGetTaux(c.nDevise, 0), c.nTaux) << c.nDevise;
    EXPECT_STREQ(clTaux.pszGetNom(c.nDevise, 0), c.pszNom);
  }
  EXPECT_EQ(clTaux.dwGetTaux(36, 0), CTauxDeChange::kTAUX_ERREUR);
  EXPECT_EQ(clTaux.dwGetTaux(CTauxDeChange::kDEVISE_AUCUNE, 1), CTauxDeChange::kTAUX_ERREUR);
  EXPECT_EQ(clTaux.dwGetTaux(CTauxDeChange::kDEVISE_DEFAUT, 1), 1000000u);  // both defaults are 0
  // An index past the end gives an empty string once the table is built, but a null pointer while
  // it is empty.
  EXPECT_STREQ(clTaux.pszGetNom(36, 0), L"");
  EXPECT_TRUE(clTaux.bDeviseEstValide(35));
  EXPECT_FALSE(clTaux.bDeviseEstValide(36));
  EXPECT_TRUE(clTaux.bIsValid());
}

TEST_F(CTauxDeChangeTest, FreeSlotsTakeTheLocalisedWord) {
  EXPECT_STREQ(clTaux.pszGetNom(16, 0), L"Free 1");
  EXPECT_STREQ(clTaux.pszGetNom(24, 0), L"Free 9");
  // The number is padded to two places: slot 25 gives 25 - 15 = 10, slot 16 gives 1 after a space.
  EXPECT_STREQ(clTaux.pszGetNom(25, 0), L"Free10");
  EXPECT_EQ(clTaux.dwGetTaux(20, 0), 0u);
}

TEST_F(CTauxDeChangeTest, DefaultCurrenciesAndChanges) {
  clTaux.m_wDeviseDefaut1 = 5;
  clTaux.m_wDeviseDefaut2 = 1;
  // The second argument picks the default: 1 reads m_wDeviseDefaut1 (5, DEM), 0 reads
  // m_wDeviseDefaut2 (1, F).
  EXPECT_EQ(clTaux.dwGetTaux(CTauxDeChange::kDEVISE_DEFAUT, 1), 1955830u);
  EXPECT_EQ(clTaux.dwGetTaux(CTauxDeChange::kDEVISE_DEFAUT, 0), 6559570u);
  EXPECT_STREQ(clTaux.pszGetNom(CTauxDeChange::kDEVISE_DEFAUT, 1), L"DEM");
  clTaux.m_wDeviseDefaut1 = 300;
  EXPECT_EQ(clTaux.dwGetTaux(CTauxDeChange::kDEVISE_DEFAUT, 1), CTauxDeChange::kTAUX_ERREUR);

  EXPECT_EQ(clTaux.wNomVersNumero(L"dem"), 5);
  EXPECT_EQ(clTaux.wNomVersNumero(L"XYZ"), CTauxDeChange::kDEVISE_AUCUNE);
  EXPECT_EQ(clTaux.wNomVersNumero(nullptr), CTauxDeChange::kDEVISE_AUCUNE);
  EXPECT_TRUE(clTaux.bChange(16, 1234567, L"DOLLARS US"));
  EXPECT_STREQ(clTaux.pszGetNom(16, 0), L"DOLLARS");  // 7 characters kept
  EXPECT_EQ(clTaux.dwGetTaux(16, 0), 1234567u);
  EXPECT_EQ(clTaux.wNomVersNumero(L"Dollars"), 16);
  EXPECT_FALSE(clTaux.bChange(36, 1, L"X"));
  EXPECT_TRUE(clTaux.bChange(0, 999999, L"EURO"));
  // The name is unchanged, so it is the euro's rate, one short of 1000000, that makes the table
  // invalid.
  EXPECT_FALSE(clTaux.bIsValid());
  EXPECT_EQ(clTaux.nInit(), 0);  // built again, nothing leaked
  EXPECT_TRUE(clTaux.bIsValid());
}

TEST(CTauxDeChangeProcessus, OneTableBuiltOnce) {
  // The shared table outlives a test, so it is released first to start from a known state.
  EURO_Term();
  CTauxDeChange* pcl = OBJ_pclGetTauxDeChange();
  ASSERT_NE(pcl, nullptr);
  EXPECT_STREQ(pcl->pszGetNom(0, 0), L"\u20AC");
  // Slot 17 is a probe: 42 survives a second fetch and returns to 0 when EURO_InitTauxDeChange
  // rebuilds the table.
  pcl->bChange(17, 42, L"ABC");
  EXPECT_EQ(OBJ_pclGetTauxDeChange(), pcl);
  EXPECT_EQ(pcl->dwGetTaux(17, 0), 42u);  // not built again
  EURO_InitTauxDeChange();
  EXPECT_EQ(pcl->dwGetTaux(17, 0), 0u);
  EXPECT_STREQ(pcl->pszGetNom(0, 0), L"\u20AC");
  EURO_Term();
  EXPECT_EQ(pcl->wGetNombreDeDevise(), 0);
}

TEST(CTauxDeChangeProcessus, TableOfAnotherComponent) {
  void* h = dlopen(VJ_DELIVERABLE_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(h, nullptr) << dlerror();
  CTauxDeChange* pcl = pRecupTaux(h);
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pcl->wGetNombreDeDevise(), 36);
  EXPECT_EQ(pcl->dwGetTaux(5, 0), 1955830u);
  // pcl comes from the loaded library, so it must not be used once dlclose may have unmapped it.
  dlclose(h);
  EXPECT_EQ(pRecupTaux(nullptr), nullptr);
  void* hSans = dlopen("libm.so.6", RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(hSans, nullptr);
  EXPECT_EQ(pRecupTaux(hSans), nullptr);
  dlclose(hSans);
}

TEST(CTauxDeChangeConversion, ThroughTheEuro) {
  CMoney r;
  EXPECT_TRUE(bVersEuro_MONETAIRE(Lu(L"100"), &r, 1955830));
  EXPECT_EQ(Texte(r), L"51.129188");
  // 51.129188 x 1.95583 is 99.999999766, so getting 100 back depends on rounding at the sixth
  // decimal; truncation would give 99.999999.
  EXPECT_TRUE(bVersDevise_MONETAIRE(Lu(L"51.129188"), &r, 1955830));
  EXPECT_EQ(Texte(r), L"100");
  EXPECT_TRUE(bVersEuro_MONETAIRE(Lu(L"6.55957"), &r, 6559570));
  EXPECT_EQ(Texte(r), L"1");
  EXPECT_TRUE(bVersEuro_MONETAIRE(Lu(L"12.34"), &r, 1000000));
  EXPECT_EQ(Texte(r), L"12.34");
  // The euro step is rounded too: 100 / 6.55957 gives 15.244902, and times 1.95583 that is
  // 29.8164367, hence 29.816437. An unrounded middle value would end in 436.
  EXPECT_TRUE(bChangeDevise_MONETAIRE(Lu(L"100"), &r, 6559570, 1955830));  // francs to marks
  EXPECT_EQ(Texte(r), L"29.816437");
  EXPECT_TRUE(bChangeDevise_MONETAIRE(Lu(L"7"), &r, 0, 0));  // equal rates copy
  EXPECT_EQ(Texte(r), L"7");
  EXPECT_FALSE(bVersEuro_MONETAIRE(Lu(L"100"), &r, 0));
  EXPECT_FALSE(bChangeDevise_MONETAIRE(Lu(L"100"), &r, 0, 1955830));
  EXPECT_TRUE(bVersDevise_MONETAIRE(Lu(L"100"), &r, 0));  // times 0
  EXPECT_EQ(Texte(r), L"0");
}

TEST(CMonetaireConvertible, InvalidMarker) {
  CMonetaireConvertible cl;
  EXPECT_TRUE(cl.bEstInvalide());
  const u8 kMarqueur[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80};
  EXPECT_EQ(std::memcmp(&cl, kMarqueur, 10), 0);
  wchar_t sz[kTAILLE_CHAINE_MONETAIRE];
  EXPECT_FALSE(cl.bVersChaine(sz));
  EXPECT_TRUE(cl.Converti(1955830, 1000000).bEstInvalide());

  EXPECT_TRUE(cl.bDepuisChaine(L"100"));
  EXPECT_FALSE(cl.bEstInvalide());
  EXPECT_TRUE(cl.bVersChaine(sz));
  EXPECT_STREQ(sz, L"100");
  CMonetaireConvertible euros = cl.Converti(1955830, 1000000);
  // ASSERT, because sz still holds the text of the previous conversion and would be compared if
  // this one failed.
  ASSERT_TRUE(euros.bVersChaine(sz));
  EXPECT_STREQ(sz, L"51.129188");
  EXPECT_TRUE(cl.Converti(0, 1000000).bEstInvalide());
  CMonetaireConvertible copie = cl.Converti(0, 0);
  ASSERT_TRUE(copie.bVersChaine(sz));
  EXPECT_STREQ(sz, L"100");

  // A failed parse does not keep the earlier 100: the amount becomes the invalid marker.
  EXPECT_FALSE(cl.bDepuisChaine(L"99999999999999999999999"));
  EXPECT_TRUE(cl.bEstInvalide());
}

TEST(CMonetaireConvertible, Subtraction) {
  CMonetaireConvertible a, b, invalide;
  a.bDepuisChaine(L"10.5");
  b.bDepuisChaine(L"0.25");
  a.Soustrait(&b);
  wchar_t sz[kTAILLE_CHAINE_MONETAIRE];
  ASSERT_TRUE(a.bVersChaine(sz));
  EXPECT_STREQ(sz, L"10.25");
  // The marker never turns back into an amount.
  b.bDepuisChaine(L"-5");
  // A negative operand is used because subtracting it raises the value, which would move a marker
  // treated as a plain number.
  invalide.Soustrait(&b);
  EXPECT_TRUE(invalide.bEstInvalide());
  a.Soustrait(&invalide);
  EXPECT_TRUE(a.bEstInvalide());
  CMonetaireConvertible haut, bas;
  // Ten bytes of signed millionths end just below 2^79 = 604462909807314587353728, so this amount
  // fits but one unit more does not.
  haut.bDepuisChaine(L"604462909807314587");
  bas.bDepuisChaine(L"-1");
  haut.Soustrait(&bas);
  EXPECT_TRUE(haut.bEstInvalide());
}

}  // namespace
}  // namespace vj
