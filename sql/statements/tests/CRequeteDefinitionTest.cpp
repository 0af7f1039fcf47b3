// CREATE TABLE, ALTER TABLE and DROP on real tables of the engine, in the
// test's folder, read back through the engine.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include <cwchar>
#include <string>

#include "sql/statements/CColonneDesc.h"
#include "tests/support/DefinitionsSQL.h"
#include "tests/support/ProcessusTest.h"

namespace vj {
namespace {

class DefinitionsSQL : public test::CDefinitionsSQL {};

// ---- CREATE TABLE.

TEST_F(DefinitionsSQL, KeysOfCreateTableReachTheEngine) {
  struct Cas {
    const wchar_t* pszTexte;
    const wchar_t* pszRubriques;  // the items of the table created
    const wchar_t* pszRubrique;   // one of them and its key
    const wchar_t* pszCle;
  };
  const Cas tabCas[] = {
      // A one-column key is set on its column: no key item of its own.
      {L"CREATE TABLE t1 (a INT, PRIMARY KEY (a))", L"a", L"a", L"PU"},
      {L"CREATE TABLE t2 (a INT, b INT, PRIMARY KEY (a, b))", L"a,b,pk_0", L"pk_0", L"PU"},
      {L"CREATE TABLE t3 (a INT, INDEX ix (a DESC))", L"a", L"a", L"D"},
      {L"CREATE TABLE t4 (a INT, UNIQUE INDEX u (A))", L"a", L"a", L"U"},
      // The name taken by a column is passed over.
      {L"CREATE TABLE t5 (pk_0 INT, b INT, PRIMARY KEY (pk_0, b))", L"pk_0,b,pk_1", L"pk_1", L"PU"},
      {L"CREATE TABLE t6 (a INT, b INT, INDEX k (a, b) UNIQUE)", L"a,b,k", L"k", L"U"},
  };
  for (const Cas& c : tabCas) {
    const test::STResultat r = Execute(c.pszTexte);
    ASSERT_TRUE(r.bExecute) << c.pszTexte << " " << r.nEntree << " " << r.nCode;
    const std::wstring sTable = std::wstring(c.pszTexte).substr(13, 2);
    EXPECT_EQ(sRubriques(sTable.c_str()), c.pszRubriques) << c.pszTexte;
    // The flags of the key, without its components.
    EXPECT_EQ(sCle(sTable.c_str(), c.pszRubrique).substr(0, std::wcslen(c.pszCle)), c.pszCle) << c.pszTexte;
  }
}

// A composite key of CREATE TABLE is a key of the file: written into the
// file's description with its components, the rows read and added once
// the files are closed and opened again, a unique one refusing a second
// row of its values. (Before: the file held the key as a plain item, and
// its components pointed to the key itself: the open refused the file.)
TEST_F(DefinitionsSQL, CompositeKeysOfCreateTableAreKeysOfTheFile) {
  struct Cas {
    const wchar_t* pszTexte;
    const wchar_t* pszCle;  // the key item
    const wchar_t* pszGenre;  // its flags in the file's description, then its components
    bool bDoublonRefuse;
  };
  const Cas tabCas[] = {
      {L"CREATE TABLE t1 (a INT, b INT, PRIMARY KEY (a, b))", L"pk_0", L"PU a+b", true},
      {L"CREATE TABLE t2 (a INT, b INT, UNIQUE u (a, b))", L"u", L"U a+b", true},
      {L"CREATE TABLE t3 (a INT, b INT, INDEX ix (a DESC, b))", L"ix", L"D a+b", false},
      {L"CREATE TABLE t4 (c INT, b INT, a INT, CONSTRAINT k PRIMARY KEY (b, a))", L"k", L"PU b+a", true},
  };
  for (const Cas& c : tabCas) {
    SCOPED_TRACE(testing::Message() << std::string(c.pszTexte, c.pszTexte + std::wcslen(c.pszTexte)));
    ASSERT_TRUE(Execute(c.pszTexte).bExecute);
    const std::wstring sTable = std::wstring(c.pszTexte).substr(13, 2);
    const wchar_t* psz = sTable.c_str();
    ASSERT_TRUE(bAjoute(psz, {{L"a", 1}, {L"b", 1}}));
    ASSERT_TRUE(bAjoute(psz, {{L"a", 1}, {L"b", 2}}));
    ctx()->bHFerme(L"*");
    // The file's own description.
    ITableDesc* pi = piTable(psz);
    ASSERT_NE(pi, nullptr);
    IItem* piCle = pi->piSQLGetItem(c.pszCle);
    ASSERT_NE(piCle, nullptr);
    IQBDataSourceDescription* piDesc = pi->piGetQBDataSourceDescription();
    IQBItemDescription* piItem = piDesc != nullptr ? piDesc->piGetItem(c.pszCle) : nullptr;
    ASSERT_NE(piItem, nullptr);
    std::wstring sGenre = std::wstring(piItem->bPrimary() ? L"P" : L"") + (piItem->bUnique() ? L"U" : L"") +
                          (piItem->bDuplicates() ? L"D" : L"") + L" ";
    for (int i = 0; i < piCle->nGetNumComponents(); ++i)
      sGenre += (i > 0 ? L"+" : L"") + std::wstring(piCle->piGetComponent(i) != nullptr
                                                        ? piCle->piGetComponent(i)->pszGetName()
                                                        : L"?");
    piItem->nExternalRelease();
    piDesc->nExternalRelease();
    pi->dwRelease();
    EXPECT_EQ(sGenre, c.pszGenre);
    // Opened again: the rows, one more, and a second of the same values.
    EXPECT_EQ(sLignesFichier(psz, {L"a", L"b"}), "1,1;1,2");
    EXPECT_TRUE(bAjoute(psz, {{L"a", 2}, {L"b", 1}}));
    EXPECT_EQ(sLignesFichier(psz, {L"a", L"b"}), "1,1;1,2;2,1");
    EXPECT_EQ(bAjoute(psz, {{L"a", 1}, {L"b", 2}}), !c.bDoublonRefuse);
    ctx()->bHFerme(L"*");
    EXPECT_EQ(nEnregistrements(psz), c.bDoublonRefuse ? 3 : 4);
  }
}

TEST_F(DefinitionsSQL, CreateTableHoldsItsDefinitionsInTextOrder) {
  const wchar_t* pszTexte = L"CREATE TABLE t (a INT, b VARCHAR(20) NOT NULL DEFAULT 'x', PRIMARY KEY (a))";
  auto* pcl = static_cast<CRequeteCreateTable*>(Parse(pszTexte));
  ASSERT_NE(pcl, nullptr);
  EXPECT_STREQ(pcl->pszGetNom(), L"t");
  tagRECT st{};
  EXPECT_STREQ(pcl->vpszGetCreateAlterTableName(st), L"t");
  EXPECT_EQ(st.left, 13);
  ASSERT_EQ(pcl->nGetNbColonne(), 2);
  EXPECT_STREQ(pcl->pclGetColonne(1)->pszGetNom(), L"b");
  EXPECT_EQ(pcl->pclGetColonne(1)->clGetPosition().nColonneDebut, 23);
  ASSERT_EQ(pcl->nGetNbIndex(), 1);
  EXPECT_EQ(pcl->pclGetIndex(0)->eGetTypeIndex(), CIndexDesc::kCLE_PRIMAIRE);
  EXPECT_FALSE(pcl->__bModeCreateTableAsQuery());
  CXYString<wchar_t> s;
  EXPECT_TRUE(pcl->bGetSQL(&s, 0));
  EXPECT_STREQ(s.pszGet(), pszTexte);

  pcl = static_cast<CRequeteCreateTable*>(Parse(L"CREATE TABLE t (a INT, b INT, INDEX i (a DESC CI), UNIQUE u (b))"));
  ASSERT_NE(pcl, nullptr);
  ASSERT_EQ(pcl->nGetNbIndex(), 2);
  EXPECT_STREQ(pcl->pclGetIndex(0)->pszGetNom(), L"i");
  EXPECT_EQ(pcl->pclGetIndex(0)->nGetOptions(0), 0x480u);
  EXPECT_EQ(pcl->pclGetIndex(0)->eGetTypeIndex(), CIndexDesc::kCLE_DOUBLONS);
  EXPECT_EQ(pcl->pclGetIndex(1)->eGetTypeIndex(), CIndexDesc::kCLE_UNIQUE);
  pcl = static_cast<CRequeteCreateTable*>(Parse(L"CREATE TABLE t (a INT, INDEX i (a) UNIQUE)"));
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pcl->pclGetIndex(0)->eGetTypeIndex(), CIndexDesc::kCLE_UNIQUE);
  // An unnamed index exists only in ALTER TABLE ... ADD.
  EXPECT_EQ(Parse(L"CREATE TABLE t (a INT, INDEX (a))"), nullptr);
  EXPECT_EQ(m_clErreur.nGetEntree(), 1);
}

// Two unnamed composite keys of one statement never share a name.
TEST_F(DefinitionsSQL, UnnamedCompositeKeysAreNumberedInOrder) {
  auto* pcl = static_cast<CRequeteCreateTable*>(
      Parse(L"CREATE TABLE t (a INT, b INT, c INT, PRIMARY KEY (a, b), CONSTRAINT PRIMARY KEY (b, c), "
            L"CONSTRAINT k PRIMARY KEY (a, c))"));
  ASSERT_NE(pcl, nullptr);
  (void)Verifie(pcl);
  ASSERT_EQ(pcl->nGetNbIndex(), 3);
  EXPECT_STREQ(pcl->pclGetIndex(0)->pszGetNom(), L"pk_0");
  EXPECT_STREQ(pcl->pclGetIndex(1)->pszGetNom(), L"pk_1");
  EXPECT_STREQ(pcl->pclGetIndex(2)->pszGetNom(), L"k");
  EXPECT_STREQ(pcl->pclGetIndex(0)->pszGetExpression(), L"a+b");
}

TEST_F(DefinitionsSQL, AnIndexOnNoColumnIsRefusedAndNothingIsCreated) {
  const test::STResultat r = Execute(L"CREATE TABLE t (a INT, INDEX ix (z))");
  EXPECT_FALSE(r.bVerifie);
  EXPECT_EQ(r.nCode, 28000017u);
  EXPECT_NE(r.sMessage.find(L"z"), std::wstring::npos) << r.sMessage;
  EXPECT_EQ(sRubriques(L"t"), L"?");
}

TEST_F(DefinitionsSQL, AnExistingTableIsRefusedAndKeepsItsRows) {
  ASSERT_TRUE(Execute(L"CREATE TABLE t (a INT)").bExecute);
  ASSERT_TRUE(bAjoute(L"t", {{L"a", 7}}));
  const test::STResultat r = Execute(L"CREATE TABLE t (x INT, y INT)");
  EXPECT_FALSE(r.bExecute);
  EXPECT_EQ(r.nCode, 28000016u);
  EXPECT_NE(r.sMessage.find(L"t"), std::wstring::npos) << r.sMessage;
  ctx()->bHFerme(L"*");
  EXPECT_EQ(sRubriques(L"t"), L"a");
  EXPECT_EQ(nEnregistrements(L"t"), 1);
  EXPECT_EQ(nValeur(L"t", 1, L"a"), 7);
}

// The engine refusing a column: its error at that column's definition.
TEST_F(DefinitionsSQL, AColumnTheEngineRefusesIsReportedAtItsDefinition) {
  const test::STResultat r = Execute(L"CREATE TABLE t (a INT, a INT)");
  EXPECT_FALSE(r.bVerifie);
  EXPECT_NE(r.nCode, 0u);
  EXPECT_EQ(r.stPosition.left, 23);
  EXPECT_EQ(sRubriques(L"t"), L"?");
}

// A run without a check against the engine creates nothing.
TEST_F(DefinitionsSQL, CreateTableUncheckedIsRefused) {
  CCommandeSql* pcl = Parse(L"CREATE TABLE t (a INT)");
  ASSERT_NE(pcl, nullptr);
  test::STResultat r;
  Lance(r, pcl);
  EXPECT_FALSE(r.bExecute);
  EXPECT_EQ(r.nCode, 56000002u);
  EXPECT_EQ(sRubriques(L"t"), L"?");
}

// The query form: the result's columns under the names given, the query's
// rows written to the new table's data file (none WITH NO DATA).
TEST_F(DefinitionsSQL, CreateTableAsSelectWritesTheQueryRowsUnderTheNamesGiven) {
  ASSERT_TRUE(Execute(L"CREATE TABLE s (a INT, b INT, c INT)").bExecute);
  ASSERT_TRUE(bAjoute(L"s", {{L"a", 1}, {L"b", 10}, {L"c", 100}}));
  ASSERT_TRUE(bAjoute(L"s", {{L"a", 2}, {L"b", 20}, {L"c", 200}}));
  ASSERT_TRUE(bAjoute(L"s", {{L"a", 3}, {L"b", 30}, {L"c", 300}}));
  ctx()->bHFerme(L"*");
  struct Cas {
    const wchar_t* pszTexte;
    const wchar_t* pszTable;
    const char* pszLignes;
  };
  const Cas tabCas[] = {
      {L"CREATE TABLE t (x, y) AS SELECT a, b FROM s", L"t", "1,10;2,20;3,30"},
      {L"CREATE TABLE u (x, y) AS (SELECT a, b FROM s WHERE c > 100) WITH DATA", L"u", "2,20;3,30"},
      {L"CREATE TABLE v (x, y) AS SELECT a, b FROM s WITH NO DATA", L"v", ""},
  };
  for (const Cas& c : tabCas) {
    const test::STResultat r = Execute(c.pszTexte);
    ASSERT_TRUE(r.bExecute) << c.pszTexte << " " << r.nEntree << " " << r.nCode << " " << r.sMessage;
    EXPECT_EQ(sLignesFichier(c.pszTable, {L"x", L"y"}), c.pszLignes) << c.pszTexte;
  }
  // The source is left as it was.
  EXPECT_EQ(nEnregistrements(L"s"), 3);
}

TEST_F(DefinitionsSQL, CreateTableAsSelectOverATableThatExistsIsRefused) {
  ASSERT_TRUE(Execute(L"CREATE TABLE s (a INT, b INT)").bExecute);
  ASSERT_TRUE(bAjoute(L"s", {{L"a", 1}, {L"b", 10}}));
  ASSERT_TRUE(Execute(L"CREATE TABLE t (k INT)").bExecute);
  ASSERT_TRUE(bAjoute(L"t", {{L"k", 7}}));
  ctx()->bHFerme(L"*");
  const test::STResultat r = Execute(L"CREATE TABLE t AS SELECT a, b FROM s");
  EXPECT_FALSE(r.bExecute);
  EXPECT_EQ(r.nCode, 28000016u);
  EXPECT_EQ(sRubriques(L"t"), L"k");
  EXPECT_EQ(nValeur(L"t", 1, L"k"), 7);
  // More names than columns: refused, nothing written.
  const test::STResultat rNoms = Execute(L"CREATE TABLE w (x, y, z) AS SELECT a, b FROM s");
  EXPECT_FALSE(rNoms.bExecute);
  EXPECT_EQ(rNoms.nCode, 56000002u);
  EXPECT_NE(::access(m_pclMoteur->clDossier().A("w.fic").c_str(), F_OK), 0);
}

// A data file of the name that the context does not know (a table another
// context made, or any file of that name) is never written over, by the
// query form as by the definition form: refused as a table the context
// knows, the file untouched.
TEST_F(DefinitionsSQL, CreateTableAsSelectOverADataFileTheContextDoesNotKnowIsRefused) {
  ASSERT_TRUE(Execute(L"CREATE TABLE s (a INT, b INT)").bExecute);
  ASSERT_TRUE(bAjoute(L"s", {{L"a", 1}, {L"b", 10}}));
  ASSERT_TRUE(Execute(L"CREATE TABLE t (k INT)").bExecute);
  ASSERT_TRUE(bAjoute(L"t", {{L"k", 7}}));
  ctx()->bHFerme(L"*");
  ASSERT_TRUE(ctx()->bHAnnuleDeclaration(L"t"));
  {
    std::ofstream clFichier(m_pclMoteur->clDossier().A("u.fic"), std::ios::binary);
    clFichier << "not a data file";
  }
  const auto Octets = [&](const char* pszFichier) {
    std::ifstream cl(m_pclMoteur->clDossier().A(pszFichier), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(cl), std::istreambuf_iterator<char>());
  };
  struct Cas {
    const wchar_t* pszTexte;
    const char* pszFichier;
  };
  for (const Cas& c : {Cas{L"CREATE TABLE t AS SELECT a, b FROM s", "t.fic"},
                       Cas{L"CREATE TABLE u (x, y) AS SELECT a, b FROM s WITH NO DATA", "u.fic"},
                       Cas{L"CREATE TABLE t (x INT)", "t.fic"}}) {
    const std::string sAvant = Octets(c.pszFichier);
    ASSERT_FALSE(sAvant.empty()) << c.pszFichier;
    const test::STResultat r = Execute(c.pszTexte);
    EXPECT_FALSE(r.bExecute) << c.pszFichier;
    EXPECT_EQ(r.nCode, 28000016u) << c.pszFichier << " " << r.nCode;
    EXPECT_TRUE(Octets(c.pszFichier) == sAvant) << c.pszFichier;
  }
}

// ---- ALTER TABLE.

TEST_F(DefinitionsSQL, NamesAddedTwiceByOneAlterAreRefused) {
  ASSERT_TRUE(Execute(L"CREATE TABLE t (x INT, y INT)").bExecute);
  struct Cas {
    const wchar_t* pszTexte;
    int nGauche;  // the later definition
  };
  const Cas tabCas[] = {
      // A column stands at its definition, an index at its clause.
      {L"ALTER TABLE t ADD a INT, ADD A INT", 29},
      {L"ALTER TABLE t ADD INDEX (x), ADD INDEX (y)", 29},
      {L"ALTER TABLE t ADD INDEX ix (x, y), ADD ix INT", 39},
  };
  for (const Cas& c : tabCas) {
    const test::STResultat r = Execute(c.pszTexte);
    EXPECT_FALSE(r.bVerifie) << c.pszTexte;
    EXPECT_EQ(r.nEntree, 52) << c.pszTexte;
    EXPECT_EQ(r.stPosition.left, c.nGauche) << c.pszTexte;
  }
  EXPECT_NE(m_clErreur.pszGetMessage(), nullptr);
  // A one-column index is not compared with the columns (the engine may
  // refuse the name itself).
  EXPECT_NE(Execute(L"ALTER TABLE t ADD ix INT, ADD INDEX ix (x)").nEntree, 52);
  EXPECT_EQ(sRubriques(L"t"), L"x,y");
}

TEST_F(DefinitionsSQL, AlterAppliesItsActionsInOrderAndKeepsTheRows) {
  ASSERT_TRUE(Execute(L"CREATE TABLE t (a INT, e INT, d INT)").bExecute);
  ASSERT_TRUE(bAjoute(L"t", {{L"a", 1}, {L"e", 10}, {L"d", 5}}));
  ASSERT_TRUE(bAjoute(L"t", {{L"a", 2}, {L"e", 20}, {L"d", 6}}));
  ctx()->bHFerme(L"*");
  const test::STResultat r = Execute(L"ALTER TABLE t ADD c INT, DROP COLUMN IF EXISTS d, RENAME COLUMN e TO f");
  ASSERT_TRUE(r.bExecute) << r.nEntree << " " << r.nCode << " " << r.sMessage;
  ctx()->bHFerme(L"*");
  // The file was rebuilt to the new structure with its records, which read
  // back with their values in the same context.
  EXPECT_EQ(sRubriques(L"t"), L"a,f,c");
  EXPECT_EQ(nEnregistrements(L"t"), 2);
  EXPECT_EQ(sLignesFichier(L"t", {L"a", L"f", L"c"}), "1,10,0;2,20,0");
  EXPECT_EQ(nValeur(L"t", 1, L"d"), -999);
  // A row written after the ALTER carries the new column.
  ASSERT_TRUE(bAjoute(L"t", {{L"a", 3}, {L"f", 30}, {L"c", 300}}));
  EXPECT_EQ(sLignesFichier(L"t", {L"a", L"f", L"c"}), "1,10,0;2,20,0;3,30,300");
  ctx()->bHFerme(L"*");
  // IF EXISTS on a column no longer there.
  EXPECT_TRUE(Execute(L"ALTER TABLE t DROP IF EXISTS (d, zz)").bExecute);
}

// A column retyped to a narrower whole number: a row whose value the new
// type cannot hold fails the ALTER, the table left as it was, its rows and
// their values; values it holds are converted. (Before: the value kept its
// low bits, 300 becoming 44 in one byte, as a success.)
TEST_F(DefinitionsSQL, AnAlterToAWholeNumberTooNarrowForARowIsRefused) {
  struct Cas {
    const wchar_t* pszAlter;
    int nValeur;  // d of the second row
    bool bAccepte;
    const char* pszLignes;  // d afterwards, both rows
  };
  const Cas tabCas[] = {
      {L"ALTER TABLE t ALTER d TYPE TINYINT", 300, false, "7,300"},
      {L"ALTER TABLE t ALTER d TYPE TINYINT", -128, true, "7,-128"},
      {L"ALTER TABLE t ALTER d TYPE TINYINT UNSIGNED", -1, false, "7,-1"},
      {L"ALTER TABLE t ALTER d TYPE TINYINT UNSIGNED", 255, true, "7,255"},
      {L"ALTER TABLE t ALTER d TYPE SMALLINT", 40000, false, "7,40000"},
      {L"ALTER TABLE t ADD e INT, ALTER d TYPE SMALLINT UNSIGNED", 65536, false, "7,65536"},
      {L"ALTER TABLE t ALTER d TYPE BIGINT", 2147483647, true, "7,2147483647"},
  };
  for (const Cas& c : tabCas) {
    SCOPED_TRACE(testing::Message() << std::string(c.pszAlter, c.pszAlter + std::wcslen(c.pszAlter)) << " "
                                    << c.nValeur);
    ASSERT_TRUE(Execute(L"CREATE TABLE t (a INT, d INT)").bExecute);
    ASSERT_TRUE(bAjoute(L"t", {{L"a", 1}, {L"d", 7}}));
    ASSERT_TRUE(bAjoute(L"t", {{L"a", 2}, {L"d", c.nValeur}}));
    ctx()->bHFerme(L"*");
    const test::STResultat r = Execute(c.pszAlter);
    EXPECT_EQ(r.bExecute, c.bAccepte) << r.nCode << " " << r.sMessage;
    if (!c.bAccepte) {
      EXPECT_NE(r.sMessage.find(L"does not convert to the type of the item d"), std::wstring::npos) << r.sMessage;
      EXPECT_EQ(sRubriques(L"t"), L"a,d");
    }
    ctx()->bHFerme(L"*");
    EXPECT_EQ(sLignesFichier(L"t", {L"a", L"d"}), std::string("1,") + std::string(c.pszLignes).substr(0, 1) + ";2," +
                                                       std::string(c.pszLignes).substr(2));
    ASSERT_TRUE(Execute(L"DROP TABLE t").bExecute);
  }
}

// A column of a composite key widened by ALTER: the key takes the
// column's new width, so that rows told apart by the key before stay told
// apart, and a unique key still refuses only a second row of its values.
// (Before: the key kept its former length, the widened column took the
// room of the next one, and (1, 3) was refused as a second (1, 1).)
TEST_F(DefinitionsSQL, AColumnOfACompositeKeyWidenedKeepsItsRowsApart) {
  ASSERT_TRUE(Execute(L"CREATE TABLE t (a SMALLINT, b INT, UNIQUE u (a, b))").bExecute);
  ASSERT_TRUE(bAjoute(L"t", {{L"a", 1}, {L"b", 1}}));
  ASSERT_TRUE(bAjoute(L"t", {{L"a", 1}, {L"b", 2}}));
  ctx()->bHFerme(L"*");
  const test::STResultat r = Execute(L"ALTER TABLE t ALTER a TYPE INT");
  ASSERT_TRUE(r.bExecute) << r.nCode << " " << r.sMessage;
  ctx()->bHFerme(L"*");
  EXPECT_EQ(sLignesFichier(L"t", {L"a", L"b"}), "1,1;1,2");
  EXPECT_TRUE(bAjoute(L"t", {{L"a", 70000}, {L"b", 3}}));
  EXPECT_TRUE(bAjoute(L"t", {{L"a", 1}, {L"b", 3}}));
  EXPECT_FALSE(bAjoute(L"t", {{L"a", 1}, {L"b", 2}}));
  ctx()->bHFerme(L"*");
  EXPECT_EQ(nEnregistrements(L"t"), 4);
  ASSERT_TRUE(Execute(L"DROP TABLE t").bExecute);
}

// A column of a composite key made a memo: the key could not be made of
// it (a memo is no component), so the engine refuses the ALTER, the table
// and its rows as they were.
TEST_F(DefinitionsSQL, AColumnOfACompositeKeyIsNotMadeAMemo) {
  ASSERT_TRUE(Execute(L"CREATE TABLE t (a SMALLINT, b INT, UNIQUE u (a, b))").bExecute);
  ASSERT_TRUE(bAjoute(L"t", {{L"a", 1}, {L"b", 1}}));
  ASSERT_TRUE(bAjoute(L"t", {{L"a", 1}, {L"b", 2}}));
  ctx()->bHFerme(L"*");
  const test::STResultat r = Execute(L"ALTER TABLE t ALTER a TYPE TEXT");
  EXPECT_FALSE(r.bExecute);
  EXPECT_NE(r.sMessage.find(L"memo a"), std::wstring::npos) << r.sMessage;
  ctx()->bHFerme(L"*");
  EXPECT_EQ(sLignesFichier(L"t", {L"a", L"b"}), "1,1;1,2");
  EXPECT_TRUE(bAjoute(L"t", {{L"a", 2}, {L"b", 2}}));
  EXPECT_FALSE(bAjoute(L"t", {{L"a", 1}, {L"b", 2}}));
  ctx()->bHFerme(L"*");
  EXPECT_EQ(nEnregistrements(L"t"), 3);
  ASSERT_TRUE(Execute(L"DROP TABLE t").bExecute);
}

// The engine refusing the second of three actions: its error at the
// second, the third never applied, the table unchanged.
TEST_F(DefinitionsSQL, AnActionTheEngineRefusesStopsTheAlterThere) {
  ASSERT_TRUE(Execute(L"CREATE TABLE t (a INT)").bExecute);
  auto* pcl = static_cast<CRequeteAlterTable*>(Parse(L"ALTER TABLE t ADD c INT, DROP COLUMN zz, ADD d INT"));
  ASSERT_NE(pcl, nullptr);
  const test::STResultat r = Verifie(pcl);
  EXPECT_FALSE(r.bVerifie);
  EXPECT_NE(r.nCode, 0u);
  // At the dropped column's name.
  EXPECT_EQ(r.stPosition.left, 37);
  ITableDesc* piClone = pcl->piGetNouvelleDescription();
  ASSERT_NE(piClone, nullptr);
  EXPECT_NE(piClone->piSQLGetItem(L"c"), nullptr);
  EXPECT_EQ(piClone->piSQLGetItem(L"d"), nullptr);
  // Not run after a failed check.
  test::STResultat rRun;
  Lance(rRun, pcl);
  EXPECT_FALSE(rRun.bExecute);
  EXPECT_EQ(sRubriques(L"t"), L"a");
}

TEST_F(DefinitionsSQL, AlterOfAnUnknownTableRaises9) {
  auto* pcl = static_cast<CRequeteAlterTable*>(Parse(L"ALTER TABLE nowhere ADD c INT"));
  ASSERT_NE(pcl, nullptr);
  const test::STResultat r = Verifie(pcl);
  EXPECT_FALSE(r.bVerifie);
  EXPECT_EQ(r.nEntree, 9);
  EXPECT_EQ(r.stPosition.left, 12);
  EXPECT_EQ(pcl->piGetNouvelleDescription(), nullptr);
}

// The actions as the grammar gives them.
TEST_F(DefinitionsSQL, AlterActionsKeepTheirKindsNamesAndPositions) {
  auto* pcl = static_cast<CRequeteAlterTable*>(
      Parse(L"ALTER TABLE t DROP IF EXISTS (a, b), DROP INDEX (i, j), ALTER c DROP DEFAULT, "
            L"ALTER COLUMN c SET DEFAULT 5, RENAME COLUMN e TO f"));
  ASSERT_NE(pcl, nullptr);
  ASSERT_EQ(pcl->nGetNbActions(), 7);
  const auto& a0 = pcl->clGetAction(0);
  EXPECT_EQ(a0.eKind, CRequeteAlterTable::kSUPPRIME_COLONNE);
  EXPECT_EQ(a0.bSiExiste, 1);
  EXPECT_EQ(a0.stGetPosition().nColonneDebut, 30);
  EXPECT_EQ(pcl->clGetAction(1).stGetPosition().nColonneDebut, 33);
  EXPECT_EQ(pcl->clGetAction(2).eKind, CRequeteAlterTable::kSUPPRIME_INDEX);
  // Both indexes at the action's clause.
  EXPECT_EQ(pcl->clGetAction(2).stGetPosition().nColonneDebut, 37);
  EXPECT_EQ(pcl->clGetAction(3).stGetPosition().nColonneDebut, 37);
  EXPECT_EQ(pcl->clGetAction(4).eKind, CRequeteAlterTable::kSUPPRIME_DEFAUT);
  EXPECT_TRUE(pcl->clGetAction(4).clDefaut.bEstNull());
  EXPECT_EQ(pcl->clGetAction(5).eKind, CRequeteAlterTable::kDEFAUT_VALEUR);
  EXPECT_STREQ(pcl->clGetAction(6).sNouveauNom.pszGet(), L"f");
  CXYString<wchar_t> s;
  EXPECT_TRUE(pcl->bGetSQL(&s, 0));
  EXPECT_EQ(std::wstring(s.pszGet()).substr(0, 14), L"ALTER TABLE t ");
  // CREATE INDEX is an ALTER TABLE of one unnamed unique index.
  auto* pclIndex = static_cast<CRequeteAlterTable*>(Parse(L"CREATE UNIQUE INDEX ON t (a DESC)"));
  ASSERT_NE(pclIndex, nullptr);
  EXPECT_EQ(pclIndex->eGetTypeRequete(), eRequeteAlterTable);
  ASSERT_EQ(pclIndex->nGetNbActions(), 1);
  const CIndexDesc* pclDesc = pclIndex->clGetAction(0).pclIndex.get();
  ASSERT_NE(pclDesc, nullptr);
  EXPECT_EQ(pclDesc->eGetTypeIndex(), CIndexDesc::kCLE_UNIQUE);
  EXPECT_STREQ(pclDesc->pszGetNom(), L"");
  EXPECT_EQ(pclDesc->nGetOptions(0), CIndexDesc::kOPTION_DESC);
}

// The index added to a table holding rows, with or without a key before:
// the rows read back through the files opened again, and written. (Before:
// the first key of a table without one was written into the description
// alone, its index file never made: every open then failed, the rows out
// of reach.)
TEST_F(DefinitionsSQL, CreateIndexAddsAKeyToTheTable) {
  struct Cas {
    const wchar_t* pszCreation;
    const wchar_t* pszIndex;
    const wchar_t* pszRubriques;
  };
  const Cas tabCas[] = {
      {L"CREATE TABLE t (a INT, b INT)", L"CREATE INDEX ab ON t (a, b)", L"a,b,ab"},
      {L"CREATE TABLE t (a INT KEY, b INT)", L"CREATE INDEX ab ON t (a, b)", L"a,b,ab"},
      {L"CREATE TABLE t (a INT, b INT)", L"CREATE UNIQUE INDEX ON t (b DESC, a)", L"a,b,index_0"},
      {L"CREATE TABLE t (a INT, b INT)", L"ALTER TABLE t ADD INDEX ia (a)", L"a,b,ia"},
  };
  for (const Cas& c : tabCas) {
    SCOPED_TRACE(testing::Message() << std::string(c.pszIndex, c.pszIndex + std::wcslen(c.pszIndex)));
    ASSERT_TRUE(Execute(c.pszCreation).bExecute);
    ASSERT_TRUE(bAjoute(L"t", {{L"a", 1}, {L"b", 2}}));
    ASSERT_TRUE(bAjoute(L"t", {{L"a", 3}, {L"b", 4}}));
    ctx()->bHFerme(L"*");
    const test::STResultat r = Execute(c.pszIndex);
    ASSERT_TRUE(r.bExecute) << r.nEntree << " " << r.nCode << " " << r.sMessage;
    ctx()->bHFerme(L"*");
    EXPECT_EQ(sRubriques(L"t"), c.pszRubriques);
    EXPECT_EQ(sLignesFichier(L"t", {L"a", L"b"}), "1,2;3,4");
    EXPECT_TRUE(bAjoute(L"t", {{L"a", 5}, {L"b", 6}}));
    EXPECT_EQ(sLignesFichier(L"t", {L"a", L"b"}), "1,2;3,4;5,6");
    ASSERT_TRUE(Execute(L"DROP TABLE t").bExecute);
  }
}

// ---- DROP.

TEST_F(DefinitionsSQL, DropIfExistsPassesOverOnlyAMissingTable) {
  ASSERT_TRUE(Execute(L"CREATE TABLE b (x INT)").bExecute);
  ctx()->bHFerme(L"*");
  const test::STResultat r = Execute(L"DROP TABLE IF EXISTS a, b");
  ASSERT_TRUE(r.bExecute) << r.nCode << " " << r.sMessage;
  EXPECT_NE(::access(m_pclMoteur->clDossier().A("b.fic").c_str(), F_OK), 0);
}

// A deletion that fails for another reason than a missing table is never
// passed over, IF EXISTS or not: the error is told and the declaration
// stays. (Here the data file's name is held by a folder that cannot be
// deleted as a file.)
// In one context, a table dropped after its rows were written (and one
// altered first) leaves no declaration behind: the name is created anew
// with its new columns and no rows.
TEST_F(DefinitionsSQL, ADroppedTableIsCreatedAgainUnderItsNameInTheSameContext) {
  struct Cas {
    const wchar_t* pszAvant;  // run between the rows and the DROP, or null
  };
  for (const Cas& c : {Cas{nullptr}, Cas{L"ALTER TABLE t ADD c INT"}}) {
    SCOPED_TRACE(c.pszAvant != nullptr ? "altered" : "plain");
    ASSERT_TRUE(Execute(L"CREATE TABLE t (a INT)").bExecute);
    ASSERT_TRUE(bAjoute(L"t", {{L"a", 7}}));
    EXPECT_EQ(nValeur(L"t", 1, L"a"), 7);
    if (c.pszAvant != nullptr) {
      const test::STResultat r = Execute(c.pszAvant);
      ASSERT_TRUE(r.bExecute) << r.nCode << " " << r.sMessage;
      EXPECT_EQ(nValeur(L"t", 1, L"a"), 7);
    }
    const test::STResultat rDrop = Execute(L"DROP TABLE t");
    ASSERT_TRUE(rDrop.bExecute) << rDrop.nCode << " " << rDrop.sMessage;
    EXPECT_EQ(sRubriques(L"t"), L"?");
    const test::STResultat r = Execute(L"CREATE TABLE t (x INT, y INT)");
    ASSERT_TRUE(r.bExecute) << r.nEntree << " " << r.nCode << " " << r.sMessage;
    EXPECT_EQ(sRubriques(L"t"), L"x,y");
    EXPECT_EQ(nEnregistrements(L"t"), 0);
    ASSERT_TRUE(bAjoute(L"t", {{L"x", 1}, {L"y", 2}}));
    EXPECT_EQ(sLignesFichier(L"t", {L"x", L"y"}), "1,2");
    ASSERT_TRUE(Execute(L"DROP TABLE t").bExecute);
  }
}

TEST_F(DefinitionsSQL, DropIfExistsReportsADeletionThatFails) {
  ASSERT_TRUE(Execute(L"CREATE TABLE b (x INT)").bExecute);
  ctx()->bHFerme(L"*");
  const std::string sFic = m_pclMoteur->clDossier().A("b.fic");
  ASSERT_EQ(::unlink(sFic.c_str()), 0);
  ASSERT_EQ(::mkdir(sFic.c_str(), 0755), 0);
  std::FILE* pf = std::fopen((sFic + "/garde").c_str(), "w");
  ASSERT_NE(pf, nullptr);
  std::fclose(pf);
  for (const wchar_t* psz : {L"DROP TABLE IF EXISTS b", L"DROP TABLE b"}) {
    const test::STResultat r = Execute(psz);
    EXPECT_TRUE(r.bVerifie) << psz;
    EXPECT_FALSE(r.bExecute) << psz;
    EXPECT_NE(r.nCode, 0u) << psz;
  }
  EXPECT_TRUE(m_piTM->bSQL_TableNameExists(L"b"));
  ::unlink((sFic + "/garde").c_str());
  ::rmdir(sFic.c_str());
}

// A table another process holds locked is not deleted under it: the
// lock's error, the table and its rows kept.
TEST_F(DefinitionsSQL, DropOfATableLockedByAnotherProcessIsItsLocksError) {
  ASSERT_TRUE(Execute(L"CREATE TABLE b (x INT)").bExecute);
  ASSERT_TRUE(bAjoute(L"b", {{L"x", 4}}));
  ctx()->bHFerme(L"*");
  test::CProcessusEnfant clTient([&] {
    if (!ctx()->bHBloqueFichier(L"b", 0x20)) return 1;
    test::CProcessusEnfant::Rapporte(1);
    for (;;) ::pause();
  });
  ASSERT_TRUE(clTient.bLance());
  ASSERT_TRUE(clTient.bAttendRapports(1, 120000));
  for (const wchar_t* psz : {L"DROP TABLE b", L"DROP TABLE IF EXISTS b"}) {
    const test::STResultat r = Execute(psz);
    EXPECT_TRUE(r.bVerifie) << psz;
    EXPECT_FALSE(r.bExecute) << psz;
    // The engine's "locked by another program".
    EXPECT_EQ(r.nCode, 70100u) << psz << " " << r.sMessage;
  }
  clTient.Tue();
  ctx()->bHFerme(L"*");
  EXPECT_TRUE(m_piTM->bSQL_TableNameExists(L"b"));
  EXPECT_EQ(::access(m_pclMoteur->clDossier().A("b.fic").c_str(), F_OK), 0);
  EXPECT_EQ(nValeur(L"b", 1, L"x"), 4);
  // Once let go, it is dropped.
  ctx()->bHFerme(L"*");
  EXPECT_TRUE(Execute(L"DROP TABLE b").bExecute);
  EXPECT_NE(::access(m_pclMoteur->clDossier().A("b.fic").c_str(), F_OK), 0);
}

TEST_F(DefinitionsSQL, DropOfAnUnknownTableRaises9AtItsName) {
  ASSERT_TRUE(Execute(L"CREATE TABLE b (x INT)").bExecute);
  const test::STResultat r = Execute(L"DROP TABLE b, nowhere");
  EXPECT_FALSE(r.bVerifie);
  EXPECT_EQ(r.nEntree, 9);
  EXPECT_EQ(r.stPosition.left, 14);
  EXPECT_TRUE(m_piTM->bSQL_TableNameExists(L"b"));
}

TEST_F(DefinitionsSQL, DropKeepsItsSourceTextAndNames) {
  const wchar_t* pszTexte = L"DROP TABLE IF EXISTS a, B CASCADE";
  auto* pcl = static_cast<CRequeteDrop*>(Parse(pszTexte));
  ASSERT_NE(pcl, nullptr);
  CXYString<wchar_t> s;
  EXPECT_TRUE(pcl->bGetSQL(&s, 0));
  EXPECT_STREQ(s.pszGet(), pszTexte);
  EXPECT_EQ(pcl->veGetDropType(), CRequeteDrop::kTABLE);
  EXPECT_EQ(pcl->eGetOption(), CRequeteDrop::kCASCADE);
  EXPECT_TRUE(pcl->bSiExiste());
  tagRECT st{};
  EXPECT_EQ(pcl->vpszGetDropObjectName(st, -1), nullptr);
  EXPECT_EQ(pcl->vpszGetDropObjectName(st, 2), nullptr);
  EXPECT_STREQ(pcl->vpszGetDropObjectName(st, 1), L"B");
  EXPECT_EQ(st.left, 24);
  EXPECT_EQ(st.right, 24);
}

}  // namespace
}  // namespace vj
