// The edit-time binder over an analysis of the editing host (the fake of
// tests/support/FakeAnalyse.h), questioned through the scripted statement.
#include "sql/expressions/CCorrecteurSqlQBEdit.h"

#include <gtest/gtest.h>

#include <string>

#include "sql/expressions/CColonne.h"
#include "sql/module/CGestionErreur.h"
#include "tests/support/ArbresSQL.h"
#include "tests/support/FakeAnalyse.h"
#include "util/strings/CTStringArray.h"

namespace vj {
namespace {

using test::CFakeAnalyse;
using test::CFakeFichierGenerique;

// Questions the edit-time binder over a fake analysis of two files, CLIENT and COMMANDE. Each test
// builds its binder on m_clAnalyse, passes it the scripted statement m_clCommande, and reads
// refusals from m_clErreurs by their entry number. NOM is in both files so that a bare NOM can be
// ambiguous, while VILLE and CODE belong to CLIENT alone. Binders are locals of the test body, so
// they are destroyed before TearDown counts the references still held on the analysis.
class CorrecteurEdition : public test::CTestArbresSQL {
 protected:
  void SetUp() override {
    CTestArbresSQL::SetUp();
    CFakeFichierGenerique& f = m_clAnalyse.Ajoute(L"CLIENT");
    f.Ajoute(L"NOM").llId = 1;
    f.Ajoute(L"VILLE").llId = 2;
    f.Ajoute(L"CODE").llId = 3;
    m_clAnalyse.Ajoute(L"COMMANDE").Ajoute(L"NOM");
  }
  void TearDown() override {
    // The count must be read after the test's binder has died, since a description still open at
    // the end of a test is given back by the destructor.
    EXPECT_EQ(m_clAnalyse.nReferencesTenues(), 0) << "analysis objects left held";
    CTestArbresSQL::TearDown();
  }
  // The table count is taken from the vector after each addition, so the statement never announces
  // more or fewer tables than it has FROM entries.
  void From(const wchar_t* pszTable) {
    m_clCommande.AjouteFrom(pszTable);
    m_clCommande.m_nTables = static_cast<int>(m_clCommande.m_tabFrom.size());
  }
  // The entry stays owned by the statement, and n is not checked: it must be below the number of
  // From calls made so far.
  CInfoFrom* pclFrom(int n) { return m_clCommande.m_tabFrom[static_cast<std::size_t>(n)].pclFrom.get(); }
  // Gives the argument the static type IAnalyse*, whereas ColumnInformationFromTheGlobalAnalysis
  // hands the same fake over as an IGlobalAnalyse*.
  IAnalyse* piAnalyse() { return &m_clAnalyse; }

  CFakeAnalyse m_clAnalyse;
  CSqlErreur m_clErreurs;
};

TEST_F(CorrecteurEdition, DummyOfDualBindsWithoutAFileDual) {
  CCorrecteurSqlQBEdit cl(&m_clErreurs, piAnalyse());
  EXPECT_TRUE(cl.vbIsTypeEdit());
  From(L"DUAL");
  EXPECT_EQ(cl.eExisteTable(L"dual", &m_clCommande, {}), 0);
  EXPECT_EQ(cl.eAppartientColonne(L"dummy", pclFrom(0), &m_clCommande, {}, {}, 0), 0);
  CColonne clColonne(L"dummy");
  EXPECT_EQ(cl.eRetrouveTable(clColonne, &m_clCommande, 0), CCorrecteurSql::kTROUVEE);
  EXPECT_STREQ(clColonne.pszGetNomTable(), L"DUAL");
  // Column count and names are asked between this call and FinDescriptionTable; with no file DUAL,
  // the description holds the single column dummy.
  ASSERT_TRUE(cl.bGetDescriptionTable(L"DUAL", &m_clCommande));
  EXPECT_EQ(cl.nGetNbColonne(), 1);
  wchar_t sz[CCorrecteurSqlQBEdit::kTAILLE_NOM];
  cl.GetNomColonne(0, sz);
  EXPECT_STREQ(sz, L"dummy");
  u32 eType = 0;
  unsigned nTaille = 0;
  CXYString<wchar_t> sLocale;
  EXPECT_TRUE(cl.vbGetInfo(L"DUAL", nullptr, L"dummy", &m_clCommande, eType, nTaille, nullptr, nullptr, sLocale, nullptr,
                           nullptr, nullptr, 0, {}));
  EXPECT_EQ(eType, 2u);
  cl.FinDescriptionTable();
  // Checked before the next question, which raises an error on purpose.
  EXPECT_FALSE(m_clErreurs.bErreurLevee());
  // Another column of DUAL is unknown: error 10 with the column and table.
  EXPECT_EQ(cl.eAppartientColonne(L"autre", pclFrom(0), &m_clCommande, {}, {}, 0), 2);
  EXPECT_EQ(m_clErreurs.nGetEntree(), 10);
}

// A real file takes precedence over the built-in DUAL: the count is 2, for X and Y, instead of the
// 1 given for dummy alone.
TEST_F(CorrecteurEdition, AFileDualOfTheAnalysisGivesItsColumns) {
  CFakeFichierGenerique& f = m_clAnalyse.Ajoute(L"DUAL");
  f.Ajoute(L"X");
  f.Ajoute(L"Y");
  CCorrecteurSqlQBEdit cl(&m_clErreurs, piAnalyse());
  ASSERT_TRUE(cl.bGetDescriptionTable(L"DUAL", &m_clCommande));
  EXPECT_EQ(cl.nGetNbColonne(), 2);
  wchar_t sz[CCorrecteurSqlQBEdit::kTAILLE_NOM];
  cl.GetNomColonne(1, sz);
  EXPECT_STREQ(sz, L"Y");
  // The DUAL flag is set too: a column of no file of that name is text.
  u32 eType = 0;
  unsigned nTaille = 0;
  CXYString<wchar_t> sLocale;
  EXPECT_TRUE(cl.vbGetInfo(L"AILLEURS", nullptr, L"z", &m_clCommande, eType, nTaille, nullptr, nullptr, sLocale,
                           nullptr, nullptr, nullptr, 0, {}));
  EXPECT_EQ(eType, 2u);
  // The bracket left open is closed by the destructor (checked in TearDown).
}

TEST_F(CorrecteurEdition, TablesAndColumnsOfTheAnalysis) {
  CCorrecteurSqlQBEdit cl(&m_clErreurs, piAnalyse());
  From(L"CLIENT");
  From(L"COMMANDE");
  // Names match whatever their case: ville finds the item VILLE.
  EXPECT_EQ(cl.eAppartientColonne(L"ville", pclFrom(0), &m_clCommande, {}, {}, 0), 0);
  CColonne clVille(L"VILLE");
  EXPECT_EQ(cl.eRetrouveTable(clVille, &m_clCommande, 0), CCorrecteurSql::kTROUVEE);
  EXPECT_STREQ(clVille.pszGetNomTable(), L"CLIENT");
  CColonne clRien(L"RIEN");
  // A name that no FROM table has is answered by its own code, distinct from the 2 of an ambiguous
  // name.
  EXPECT_EQ(cl.eRetrouveTable(clRien, &m_clCommande, 0), CCorrecteurSql::kABSENTE);
  // NOM is in both tables.
  CColonne clNom(L"NOM");
  EXPECT_EQ(cl.eRetrouveTable(clNom, &m_clCommande, 0), 2);
  EXPECT_EQ(m_clErreurs.nGetEntree(), 17);
  // Cleared so that the 9 expected below can come only from the next question.
  m_clErreurs.RAZ();
  EXPECT_EQ(cl.eExisteTable(L"FOURNISSEUR", &m_clCommande, {}), 2);
  EXPECT_EQ(m_clErreurs.nGetEntree(), 9);
  EXPECT_STREQ(m_clErreurs.pszGetTable(), L"FOURNISSEUR");
}

TEST_F(CorrecteurEdition, KeyTypeWordOfAnItem) {
  struct stCas {
    u16 wGenre;
    u32 dwOptions;
    int nEtat;
    // The expected words add up bit by bit: genre 2 with options 1 and 8 gives 0x2000 + 0x0080 +
    // 0x0400 = 0x2480, and genre 1 without options gives 0x4000 + 0x0800. The last two rows give 0
    // for different reasons: genre 0 ignores its option, and a non-zero nEtat cancels a genre that
    // otherwise answers 0x4800.
    u16 wAttendu;
  } tab[] = {
      {2, 1 | 8, 0, 0x2480}, {1, 0, 0, 0x4800}, {3, 2 | 4, 0, 0xC860}, {4, 8, 0, 0x0400},
      {0, 1, 0, 0},          {1, 0, 7, 0},
  };
  CFakeFichierGenerique& f = m_clAnalyse.Ajoute(L"CLES");
  for (const stCas& c : tab) {
    // The row number comes from the address of c, so the loop must take c by reference; a copy
    // would not lie inside tab. The second loop rebuilds the same names, K0 to K5.
    auto& r = f.Ajoute((L"K" + std::to_wstring(&c - tab)).c_str());
    r.wGenreCle = c.wGenre;
    r.dwOptions = c.dwOptions;
    r.nEtat = c.nEtat;
  }
  CCorrecteurSqlQBEdit cl(&m_clErreurs, piAnalyse());
  for (const stCas& c : tab) {
    EXPECT_EQ(cl.wGetKeyType(L"CLES", (L"K" + std::to_wstring(&c - tab)).c_str()), c.wAttendu) << (&c - tab);
  }
  // A missing item or file gives neutral answers: key word 0, dimension 1, not composite.
  EXPECT_EQ(cl.wGetKeyType(L"CLES", L"ABSENTE"), 0);
  EXPECT_EQ(cl.wGetKeyType(L"ABSENT", L"K0"), 0);
  EXPECT_EQ(cl.nGetDimension(L"ABSENT", L"K0", nullptr), 1);
  EXPECT_FALSE(cl.bEstCleComposee(L"CLES", L"ABSENTE"));
}

TEST_F(CorrecteurEdition, InsertNeedsAValueOnlyForUniqueKeysThatAreNoAutomaticIdentifiers) {
  struct stCas {
    u16 wGenre;
    // Genres 1 and 3 require a value and genres 2 and 0 do not; types 24 and 38 lift the
    // requirement even for genres 1 and 3.
    u32 eType;
    bool bAttendu;
  } tab[] = {{1, 2, true}, {3, 4, true}, {2, 2, false}, {0, 2, false}, {1, 24, false}, {3, 38, false}};
  CFakeFichierGenerique& f = m_clAnalyse.Ajoute(L"INS");
  for (const stCas& c : tab) {
    auto& r = f.Ajoute((L"R" + std::to_wstring(&c - tab)).c_str());
    r.wGenreCle = c.wGenre;
    r.eType = c.eType;
  }
  CCorrecteurSqlQBEdit cl(&m_clErreurs, piAnalyse());
  EXPECT_FALSE(cl.bInsertDoitAvoirUneValeur(0));  // no file selected
  ASSERT_TRUE(cl.bGetDescriptionTable(L"INS", &m_clCommande));
  for (const stCas& c : tab) {
    // Items are numbered in the order they were added, so row n of the table is column n of the
    // description.
    const int n = static_cast<int>(&c - tab);
    EXPECT_EQ(cl.bInsertDoitAvoirUneValeur(n), c.bAttendu) << n;
  }
  // An index past the six items answers false.
  EXPECT_FALSE(cl.bInsertDoitAvoirUneValeur(99));
  cl.FinDescriptionTable();
}

TEST_F(CorrecteurEdition, FullTextIndexByItsColumns) {
  CFakeFichierGenerique& f = m_clAnalyse.Ajoute(L"TEXTES");
  f.Ajoute(L"A").llId = 11;
  f.Ajoute(L"B").llId = 12;
  f.Ajoute(L"C").llId = 13;
  // An index lists its columns by identifier, so these numbers must equal the llId values given to
  // the items above.
  auto Index = [&f](const wchar_t* psz, std::initializer_list<long long> tab) {
    auto& i = f.AjouteIndex(psz);
    for (long long ll : tab) i.tabRubriques.Ajoute(ll);
  };
  Index(L"AB", {11, 12});
  Index(L"ABC", {13, 11, 12});
  CCorrecteurSqlQBEdit cl(&m_clErreurs, piAnalyse());
  CTStringArray tabColonnes;
  tabColonnes.Ajoute(L"b");
  tabColonnes.Ajoute(L"a");
  wchar_t sz[CCorrecteurSqlQBEdit::kTAILLE_NOM] = L"inchangé";
  // Order and case do not count: b, a becomes 12, 11 and matches AB, while ABC has one column too
  // many. The buffer is filled beforehand to show that a successful search leaves it untouched.
  EXPECT_TRUE(cl.bRetrouveIndexFullText(&m_clCommande, L"TEXTES", &tabColonnes, {}, sz));
  EXPECT_STREQ(sz, L"inchangé");
  // A second index over the same columns, in another order: error 72.
  Index(L"BA", {12, 11});
  EXPECT_FALSE(cl.bRetrouveIndexFullText(&m_clCommande, L"TEXTES", &tabColonnes, {}, sz));
  EXPECT_EQ(m_clErreurs.nGetEntree(), 72);
  m_clErreurs.RAZ();
  // With three columns only ABC fits, so AB and BA no longer compete and the ambiguity disappears.
  tabColonnes.Ajoute(L"C");
  EXPECT_TRUE(cl.bRetrouveIndexFullText(&m_clCommande, L"TEXTES", &tabColonnes, {}, sz));
  // A file whose nEtat is not 0 yields no index, and this is not reported as an error.
  f.nEtat = 1;
  EXPECT_FALSE(cl.bRetrouveIndexFullText(&m_clCommande, L"TEXTES", &tabColonnes, {}, sz));
  EXPECT_FALSE(m_clErreurs.bErreurLevee());
}

TEST_F(CorrecteurEdition, FullTextIndexByItsName) {
  m_clAnalyse.Ajoute(L"T1").AjouteIndex(L"IDX");
  m_clAnalyse.Ajoute(L"T2").AjouteIndex(L"IDX");
  // CLIENT has no index, so the search must go on past the first FROM entry. T2 also has an IDX,
  // but it does not count until it joins the FROM list.
  From(L"CLIENT");
  From(L"T1");
  CCorrecteurSqlQBEdit cl(&m_clErreurs, piAnalyse());
  wchar_t szTable[CCorrecteurSqlQBEdit::kTAILLE_NOM] = L"";
  wchar_t szIndex[CCorrecteurSqlQBEdit::kTAILLE_NOM] = L"";
  EXPECT_TRUE(cl.bRetrouveIndexFullText(&m_clCommande, L"idx", {}, szTable, szIndex));
  EXPECT_STREQ(szTable, L"T1");
  // The index name comes back as the caller wrote it, idx, and not as the file spells it.
  EXPECT_STREQ(szIndex, L"idx");
  // The same binder sees the new entry, because the FROM list is read again at each question.
  From(L"T2");
  EXPECT_FALSE(cl.bRetrouveIndexFullText(&m_clCommande, L"IDX", {}, szTable, szIndex));
  EXPECT_EQ(m_clErreurs.nGetEntree(), 17);
}

TEST_F(CorrecteurEdition, ColumnInformationFromTheGlobalAnalysis) {
  CFakeFichierGenerique& f = m_clAnalyse.Ajoute(L"INFO");
  auto& d = f.Ajoute(L"MONTANT");
  d.eType = 41;
  d.nEntier = 0x10A;  // the low byte is read
  d.nDecimal = 2;
  auto& e = f.Ajoute(L"ETAT");
  e.eType = 42;
  e.llIdType = 77;
  auto& c = f.Ajoute(L"CLE");
  c.bComposee = true;
  auto* piEnumeration = reinterpret_cast<IEnumerationVM*>(&e);  // only compared
  // The identifier 77 ties the item's llIdType to this enumeration; the pointer only has to be
  // recognisable when it comes back.
  m_clAnalyse.AjouteEnumeration(77, piEnumeration);
  CCorrecteurSqlQBEdit cl(&m_clErreurs, static_cast<IGlobalAnalyse*>(&m_clAnalyse));
  u32 eType = 0;
  unsigned nTaille = 0;
  int nEntiere = -1, nDecimale = -1;
  CXYString<wchar_t> sLocale;
  IEnumerationVM* piLue = nullptr;
  // The 1 before the position asks for the write check, which a plain column passes and the
  // composite key CLE fails below.
  ASSERT_TRUE(cl.vbGetInfo(L"INFO", nullptr, L"MONTANT", &m_clCommande, eType, nTaille, &nEntiere, &nDecimale, sLocale,
                           nullptr, &piLue, nullptr, 1, {}));
  EXPECT_EQ(eType, 41u);
  // 0x10A keeps only its low byte, 0x0A, which is 10.
  EXPECT_EQ(nEntiere, 10);
  EXPECT_EQ(nDecimale, 2);
  // The size is compared with the engine helper's own answer for 10 and 12, where 12 is 10 + 2
  // digits.
  EXPECT_EQ(static_cast<long>(nTaille), m_clQBUtil.nQB6PhysicalItemSize(41, 10, 12));
  ASSERT_TRUE(cl.vbGetInfo(L"INFO", nullptr, L"ETAT", &m_clCommande, eType, nTaille, &nEntiere, &nDecimale, sLocale,
                           nullptr, &piLue, nullptr, 0, {}));
  EXPECT_EQ(piLue, piEnumeration);
  // A composite key cannot be written: error 80.
  EXPECT_FALSE(cl.vbGetInfo(L"INFO", nullptr, L"CLE", &m_clCommande, eType, nTaille, &nEntiere, &nDecimale, sLocale,
                            nullptr, nullptr, nullptr, 1, {}));
  EXPECT_EQ(m_clErreurs.nGetEntree(), 80);
  // Missing files and items are no errors.
  m_clErreurs.RAZ();
  // Even with the write check requested, a missing item succeeds and is described by type 0.
  EXPECT_TRUE(cl.vbGetInfo(L"INFO", nullptr, L"ABSENTE", &m_clCommande, eType, nTaille, &nEntiere, &nDecimale,
                           sLocale, nullptr, nullptr, nullptr, 1, {}));
  EXPECT_EQ(eType, 0u);
  EXPECT_FALSE(m_clErreurs.bErreurLevee());
}

}  // namespace
}  // namespace vj
