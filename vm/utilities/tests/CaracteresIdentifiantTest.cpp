// Identifier characters, the identifier around a position, the ends of
// tokens in code and in words, and the ellipsis.
#include "vm/utilities/CaracteresIdentifiant.h"

#include <gtest/gtest.h>

#include <string>

namespace vj {
namespace {

// Each row gives a character, whether it may begin an identifier and whether it may follow in one.
// Digits, plain or full width (0xFF11), may only follow. The signs 0xD7 and 0xF7 are refused
// although they lie among the accented Latin letters.
TEST(CaracteresIdentifiant, Classes) {
  struct Cas {
    wchar_t c;
    bool bPremier, bSuivant;
  } tab[] = {
      {L'A', true, true},    {L'_', true, true},    {L'$', true, true},    {L'!', true, true},
      {L'@', true, true},    {L'7', false, true},   {L' ', false, false},  {L'+', false, false},
      {0xB0, true, true},    {0xD7, false, false},  {0xE9, true, true},    {0xF7, false, false},
      {0x2010, false, false}, {0x3000, false, false}, {0x4E2D, true, true}, {0xFF21, true, true},
      {0xFF11, false, true}, {0xFF0B, false, false}, {0xFF70, true, true},  {0xFFA0, false, false},
  };
  for (const Cas& c : tab) {
    EXPECT_EQ(bCaractereIdentifiantPremier(c.c), c.bPremier) << std::hex << static_cast<int>(c.c);
    EXPECT_EQ(bCaractereIdentifiantSuivant(c.c), c.bSuivant) << std::hex << static_cast<int>(c.c);
    EXPECT_EQ(bCaractereIdentifiantInterdit(c.c), !c.bSuivant) << std::hex << static_cast<int>(c.c);
  }
  // Full-width forms count as digits too: 0xFF46 is the full-width f and 0xFF19 the full-width 9.
  EXPECT_TRUE(bCaractereNumeriqueHexadecimal(0xFF46));
  EXPECT_FALSE(bCaractereNumeriqueHexadecimal(L'g'));
  EXPECT_TRUE(bCaractereNumeriqueDecimal(0xFF19));
}

TEST(CaracteresIdentifiant, ValidIdentifiers) {
  EXPECT_TRUE(bIdentifiantValide(L"Client_2"));
  EXPECT_TRUE(bIdentifiantValide(L"$total"));
  EXPECT_TRUE(bIdentifiantValide(L"\u00C9t\u00E9"));
  EXPECT_FALSE(bIdentifiantValide(L"2Client"));
  EXPECT_FALSE(bIdentifiantValide(L"a\u3000b"));
  EXPECT_FALSE(bIdentifiantValide(L""));
  EXPECT_FALSE(bIdentifiantValide(nullptr));
}

// The search goes both ways from the position: in "x = total+1", position 5 is the o, the start
// found is 4 and the length 5. Characters in pszExtra count as part of the identifier, so with "."
// the whole of "Table.Col" is taken. A position before or past the text is refused.
TEST(CaracteresIdentifiant, IdentifierAroundAPosition) {
  struct Cas {
    const wchar_t* psz;
    int nPosition;
    const wchar_t* pszExtra;
    bool b;
    int nDebut, nLongueur;
  } tab[] = {
      {L"x = total+1", 5, nullptr, true, 4, 5},
      {L"x = total+1", 4, nullptr, true, 4, 5},
      {L"x = total+1", 0, nullptr, true, 0, 1},
      {L"x = total+1", 3, nullptr, false, -1, 0},   // a space
      {L"x = total+1", 10, nullptr, false, -1, 0},  // the 1 after + cannot begin
      {L"Table.Col", 7, nullptr, true, 6, 3},
      {L"Table.Col", 7, L".", true, 0, 9},          // the extra set reaches back
      {L"ab", 5, nullptr, false, -1, 0},
      {L"ab", -1, nullptr, false, -1, 0},
  };
  for (const Cas& c : tab) {
    // The value 99 is no expected result, so the refused rows show that -1 and 0 are really
    // written on failure.
    int nDebut = 99, nLongueur = 99;
    EXPECT_EQ(bDelimiteIdentifiant(c.psz, c.nPosition, nDebut, nLongueur, c.pszExtra), c.b) << c.nPosition;
    EXPECT_EQ(nDebut, c.nDebut) << c.nPosition;
    EXPECT_EQ(nLongueur, c.nLongueur) << c.nPosition;
  }
}

TEST(CaracteresIdentifiant, TokenEnds) {
  struct Cas {
    const wchar_t* psz;
    TypeContenuChaine::Type eContenu;
    bool bPoints;
    int nLongueur;
    TokenKelvish::Type eType;
  } tab[] = {
      {L"\"a\"\"b\" x", TypeContenuChaine::CODE, false, 6, TokenKelvish::CHAINE},
      {L"'ab' x", TypeContenuChaine::CODE, false, 4, TokenKelvish::MOT},
      {L"\uFF02a\" x", TypeContenuChaine::CODE, false, 3, TokenKelvish::CHAINE},
      {L"\u201Ca\u201D\u201Db\u201D", TypeContenuChaine::CODE, false, 6, TokenKelvish::CHAINE},
      {L"\u300Cab\u300D", TypeContenuChaine::CODE, false, 4, TokenKelvish::MOT},
      {L"\"open", TypeContenuChaine::CODE, false, 5, TokenKelvish::AUCUN},
      {L"0x1F+1", TypeContenuChaine::CODE, false, 4, TokenKelvish::NOMBRE},
      {L"1.5e-3)", TypeContenuChaine::CODE, false, 6, TokenKelvish::NOMBRE},
      {L"1.5e)", TypeContenuChaine::CODE, false, 4, TokenKelvish::NOMBRE},
      {L"0c)", TypeContenuChaine::CODE, false, 1, TokenKelvish::NOMBRE},
      {L"0c12)", TypeContenuChaine::CODE, false, 4, TokenKelvish::NOMBRE},
      {L"0cxA1)", TypeContenuChaine::CODE, false, 5, TokenKelvish::NOMBRE},
      {L"0m12.5e3", TypeContenuChaine::CODE, false, 6, TokenKelvish::NOMBRE},
      {L"\uFF10\uFF58\uFF26 ", TypeContenuChaine::CODE, false, 3, TokenKelvish::NOMBRE},
      {L"d'accord", TypeContenuChaine::CODE, false, 2, TokenKelvish::MOT},
      {L"Table.Colonne+", TypeContenuChaine::CODE, true, 13, TokenKelvish::MOT},
      {L"Table.Colonne+", TypeContenuChaine::CODE, false, 5, TokenKelvish::MOT},
      {L"2abc ", TypeContenuChaine::MOT_CHIFFRE, false, 4, TokenKelvish::MOT},
      {L"2abc ", TypeContenuChaine::MOTS, false, 0, TokenKelvish::AUCUN},
      {L"\"ab\"", TypeContenuChaine::MOTS, false, 0, TokenKelvish::AUCUN},
      {L"+1", TypeContenuChaine::CODE, false, 0, TokenKelvish::AUCUN},
      {L"", TypeContenuChaine::CODE, false, 0, TokenKelvish::AUCUN},
  };
  for (const Cas& c : tab) {
    // Starting from MOT shows that the AUCUN rows get their type from the call. With length 0 the
    // pointer returned is the start of the text itself.
    TokenKelvish::Type eType = TokenKelvish::MOT;
    const wchar_t* pszFin = pszGetFinCorrespondant(c.psz, eType, c.eContenu, c.bPoints);
    EXPECT_EQ(pszFin - c.psz, c.nLongueur) << std::wstring(c.psz).size();
    EXPECT_EQ(eType, c.eType) << c.nLongueur;
  }
}

TEST(CaracteresIdentifiant, Ellipsis) {
  // Three dots in a row are needed, and the ideographic and full-width ones count like the plain
  // one. The pair at index 3 is passed over; the mixed run starts at index 6.
  const wchar_t* psz = L"a.b..c\u3002.\uFF0Ed";
  EXPECT_EQ(pszGetPointSuspension(psz), psz + 6);
  // The single character U+2026 is enough, so the result is index 2 and not the three dots after
  // it.
  const wchar_t* psz2 = L"ab\u2026...";
  EXPECT_EQ(pszGetPointSuspension(psz2), psz2 + 2);
  EXPECT_EQ(pszGetPointSuspension(L"a..b"), nullptr);
}

}  // namespace
}  // namespace vj
