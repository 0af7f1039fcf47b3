// The binder of a lone expression over a file of an analysis, at edit time,
// over a file of the editing host whose items the test sets.
#include <gtest/gtest.h>

#include <cwchar>

#include "sql/expressions/CColonne.h"
#include "sql/expressions/CCorrecteurSqlQB.h"
#include "sql/module/CGestionErreur.h"
#include "sql/statements/CInfoFrom.h"
#include "tests/support/ArbresSQL.h"
#include "tests/support/FakeFichierGenerique.h"

namespace vj {
namespace {

class CorrecteurExpressionEdit : public test::CTestArbresSQL {
 protected:
  void SetUp() override {
    test::CTestArbresSQL::SetUp();
    m_clFichier.Ajoute(L"nom");
    test::CFakeRubriqueGenerique& clTab = m_clFichier.Ajoute(L"tab");
    clTab.nDimension = 3;
    m_clFichier.Ajoute(L"cle").bComposee = true;
    m_clFichier.Ajoute(L"calc").bCalculee = true;
    test::CFakeRubriqueGenerique& clMontant = m_clFichier.Ajoute(L"montant");
    clMontant.eType = 41;
    clMontant.wTaille = 5;
    clMontant.nEntier = 0x10C;  // 12 in its low byte
    clMontant.nDecimal = 0x207;  // 7
    m_clFichier.Ajoute(L"negatif").nDimension = -1;
  }
  void TearDown() override {
    EXPECT_EQ(m_clFichier.nReferencesTenues(), 0) << "items of the file left held";
    test::CTestArbresSQL::TearDown();
  }
  // A column written without table, at column 7 of line 2.
  static CColonne Colonne(const wchar_t* pszNom) {
    CInfoToken st;
    st.nLigneDebut = st.nLigneFin = 2;
    st.nColonneDebut = 7;
    st.nColonneFin = 8;
    return CColonne(nullptr, pszNom, -1, nullptr, &st);
  }

  test::CFakeFichierGenerique m_clFichier{L"Client"};
  CSqlErreur m_clErreur;
  tagRECT m_stPosition{3, 1, 5, 1};
};

// Without a file every question raises 77, which stops the check.
TEST_F(CorrecteurExpressionEdit, WithoutAFileEveryQuestionRaises77AndStops) {
  CCorrecteurExpressionEdit clBinder(&m_clErreur, nullptr);
  EXPECT_EQ(clBinder.eExisteTable(L"Client", &m_clCommande, m_stPosition), 2);
  EXPECT_EQ(m_clErreur.nGetEntree(), 77);
  m_clErreur.RAZ();
  CColonne cl = Colonne(L"nom");
  EXPECT_EQ(clBinder.eRetrouveTable(cl, &m_clCommande, 0), 2);
  EXPECT_EQ(m_clErreur.nGetEntree(), 77);
  EXPECT_EQ(m_clErreur.stGetPosition().left, 7);
  m_clErreur.RAZ();
  CInfoFrom clFrom(L"Client", nullptr);
  EXPECT_EQ(clBinder.eAppartientColonne(L"nom", &clFrom, &m_clCommande, m_stPosition, m_stPosition, 0), 2);
  EXPECT_EQ(m_clErreur.nGetEntree(), 77);
  EXPECT_FALSE(clBinder.bIndiceColonneOk(L"Client", L"tab", -1, &m_clCommande));
  u32 eType = 7;
  unsigned nTaille = 7;
  CXYString<wchar_t> sLocale;
  EXPECT_TRUE(clBinder.vbGetInfo(nullptr, nullptr, L"nom", &m_clCommande, eType, nTaille, nullptr, nullptr, sLocale,
                                 nullptr, nullptr, nullptr, 0, m_stPosition));
  EXPECT_EQ(eType, 7u);
}

// The file's name, case and accents ignored, is the only table; its items
// bind unqualified columns to it; another name raises 78 naming the file,
// at the column's token.
TEST_F(CorrecteurExpressionEdit, TheFilesNameIsTheTableAndItsItemsTheColumns) {
  CCorrecteurExpressionEdit clBinder(&m_clErreur, &m_clFichier);
  EXPECT_EQ(clBinder.nGetGenre(), CCorrecteurSqlQB::kGENRE_SIMPLE);
  EXPECT_FALSE(clBinder.vbIsTypeEdit());
  EXPECT_EQ(clBinder.eExisteTable(L"CLIENT", &m_clCommande, m_stPosition), 0);
  EXPECT_EQ(clBinder.eExisteTable(L"clïent", &m_clCommande, m_stPosition), 0);
  CColonne clNom = Colonne(L"NOM");
  EXPECT_EQ(clBinder.eRetrouveTable(clNom, &m_clCommande, 0), CCorrecteurSql::kTROUVEE);
  EXPECT_STREQ(clNom.pszGetNomTable(), L"Client");
  EXPECT_FALSE(m_clErreur.bErreurLevee());
  CColonne clZ = Colonne(L"zz");
  EXPECT_EQ(clBinder.eRetrouveTable(clZ, &m_clCommande, 0), 2);
  EXPECT_EQ(m_clErreur.nGetEntree(), 78);
  EXPECT_EQ(m_clErreur.stGetPosition().left, 7);
  EXPECT_STREQ(m_clErreur.pszGetTable(), L"Client");
  EXPECT_STREQ(m_clErreur.pszGetColonne(), L"zz");
  EXPECT_STREQ(m_clErreur.pszGetMessage(), L"The column zz cannot be used from table Client.");
  m_clErreur.RAZ();
  EXPECT_EQ(clBinder.eExisteTable(L"Autre", &m_clCommande, m_stPosition), 2);
  EXPECT_EQ(m_clErreur.nGetEntree(), 9);
  EXPECT_NE(std::wcsstr(m_clErreur.pszGetMessage(), L"Autre"), nullptr) << m_clErreur.pszGetMessage();
  // A manager that lets the errors of level 0 go on: the answer is 1.
  CGestionErreur clContinue(TabErreurSql, kNB_TAB_ERREUR_SQL, 0, nullptr, nullptr);
  CCorrecteurExpressionEdit clBinder2(&clContinue, &m_clFichier);
  EXPECT_EQ(clBinder2.eRetrouveTable(clZ, &m_clCommande, 0), 1);
}

// A column of the file's FROM entry binds unless it is a composite key or
// a computed column; those, a missing one and a column of another FROM
// entry raise 78 with the column and the FROM name, both recorded.
TEST_F(CorrecteurExpressionEdit, CompositeKeysComputedColumnsAndOtherTablesRaise78) {
  CInfoFrom clClient(L"client", nullptr);
  CInfoFrom clAutre(L"Autre", nullptr);
  const struct {
    const wchar_t* pszColonne;
    CInfoFrom* pclFrom;
    bool bLie;
  } kCAS[] = {{L"nom", &clClient, true},     {L"tab", &clClient, true},    {L"cle", &clClient, false},
              {L"calc", &clClient, false},   {L"zz", &clClient, false},    {L"nom", &clAutre, false}};
  for (const auto& c : kCAS) {
    m_clErreur.RAZ();
    CCorrecteurExpressionEdit clBinder(&m_clErreur, &m_clFichier);
    const tagRECT stColonne{20, 3, 24, 3};
    const int e = clBinder.eAppartientColonne(c.pszColonne, c.pclFrom, &m_clCommande, m_stPosition, stColonne, 0);
    if (c.bLie) {
      EXPECT_EQ(e, 0) << c.pszColonne;
      EXPECT_FALSE(m_clErreur.bErreurLevee()) << c.pszColonne;
      continue;
    }
    EXPECT_EQ(e, 2) << c.pszColonne;
    EXPECT_EQ(m_clErreur.nGetEntree(), 78) << c.pszColonne;
    EXPECT_EQ(m_clErreur.stGetPosition().left, 20) << c.pszColonne;
    EXPECT_STREQ(m_clErreur.pszGetColonne(), c.pszColonne);
    EXPECT_STREQ(m_clErreur.pszGetTable(), c.pclFrom->pszGetNom());
  }
}

// Indexes against the item's dimension, read as a signed 16-bit number.
TEST_F(CorrecteurExpressionEdit, ArrayIndexesAgainstTheItemsSignedDimension) {
  CCorrecteurExpressionEdit clBinder(&m_clErreur, &m_clFichier);
  const struct {
    const wchar_t* pszColonne;
    int nIndice;
    bool bOk;
  } kCAS[] = {{L"tab", -1, true},    {L"tab", 0, false},   {L"tab", 3, true}, {L"tab", 4, false},
              {L"nom", 1, true},     {L"nom", 2, false},   {L"zz", 1, false}, {L"zz", -1, true},
              {L"negatif", 1, false}};
  for (const auto& c : kCAS) {
    EXPECT_EQ(clBinder.bIndiceColonneOk(L"Client", c.pszColonne, c.nIndice, &m_clCommande), c.bOk)
        << c.nIndice << " of " << c.pszColonne;
  }
  EXPECT_FALSE(m_clErreur.bErreurLevee());
}

// A column is typed by its type and the engine's physical size of it; a
// decimal also gives its digits (the low byte of each count), which size
// it. Default, locale, enumeration and combination are left as they are; a
// missing column leaves every output.
TEST_F(CorrecteurExpressionEdit, ColumnsAreTypedAndSizedAsTheEngineStoresThem) {
  CCorrecteurExpressionEdit clBinder(&m_clErreur, &m_clFichier);
  u32 eType = 0;
  unsigned nTaille = 0;
  int nEntiere = -1, nDecimale = -1;
  CXYString<wchar_t> sLocale(L"fr");
  CAny clDefaut = test::AnyEntier32(5);
  EXPECT_TRUE(clBinder.vbGetInfo(L"ignored", nullptr, L"nom", &m_clCommande, eType, nTaille, &nEntiere, &nDecimale,
                                 sLocale, &clDefaut, nullptr, nullptr, 1, m_stPosition));
  EXPECT_EQ(eType, 2u);
  EXPECT_EQ(nTaille, 11u);  // ten characters and the terminator
  EXPECT_EQ(nEntiere, -1);
  EXPECT_EQ(nDecimale, -1);
  EXPECT_EQ(clDefaut.nGetTypeCode(), 8);
  EXPECT_STREQ(sLocale.pszGet(), L"fr");
  EXPECT_TRUE(clBinder.vbGetInfo(nullptr, nullptr, L"montant", &m_clCommande, eType, nTaille, &nEntiere, &nDecimale,
                                 sLocale, &clDefaut, nullptr, nullptr, 0, m_stPosition));
  EXPECT_EQ(eType, 41u);
  EXPECT_EQ(nEntiere, 12);
  EXPECT_EQ(nDecimale, 7);
  EXPECT_EQ(nTaille, 9u);  // 19 digits
  eType = 99;
  nTaille = 99;
  EXPECT_TRUE(clBinder.vbGetInfo(nullptr, nullptr, L"zz", &m_clCommande, eType, nTaille, &nEntiere, &nDecimale,
                                 sLocale, &clDefaut, nullptr, nullptr, 0, m_stPosition));
  EXPECT_EQ(eType, 99u);
  EXPECT_EQ(nTaille, 99u);
  // The full-text and INSERT questions answer false.
  wchar_t szTable[257] = {}, szIndex[257] = {};
  EXPECT_FALSE(clBinder.bRetrouveIndexFullText(&m_clCommande, L"FT", m_stPosition, szTable, szIndex));
  EXPECT_FALSE(clBinder.bInsertDoitAvoirUneValeur(0));
  EXPECT_FALSE(m_clErreur.bErreurLevee());
}

}  // namespace
}  // namespace vj
