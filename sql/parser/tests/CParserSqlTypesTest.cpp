// SQL types and the column, index and type descriptions that the parser
// builds for the definition statements, read back from the engine's own
// item descriptions; and CAST, whose target the type clause gives.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "include/IQBItemDescription.h"
#include "sql/expressions/CLitteral.h"
#include "sql/functions/CFonctionCast.h"
#include "sql/manager/CSQLType.h"
#include "sql/module/CGestionErreur.h"
#include "sql/parser/CParserSql.h"
#include "sql/parser/SectionCritique.h"
#include "sql/statements/CColonneDesc.h"
#include "tests/support/ArbresSQL.h"
#include "tests/support/ValeursAny.h"

namespace vj {
namespace {

// Checks the objects the parser's builders make for types, columns and indexes, by reading them
// back through their getters and the engine's item. Two tests run the grammar on a CAST text with
// a parser of their own. The others skip the grammar: they call the fixture's Parser(), then its
// builders directly, and compare what comes back. Parser() has to come before Colonne(), which
// uses the parser it stores. The fixture's parser reports into m_clErreur, which the last test
// reads to see a refusal.
class CParserSqlTypesTest : public test::CTestArbresSQL {
 protected:
  void SetUp() override {
    test::CTestArbresSQL::SetUp();
    // TearDown does not release the critical section, so it outlives a test; the check keeps a
    // later SetUp from initialising it a second time.
    if (SectionCritique_pGet() == nullptr) SectionCritique_Init();
  }
  void TearDown() override {
    // The parser goes before the base class tears down, so that the objects still in its lists are
    // freed by the time the base looks for leaks.
    m_pclParser.reset();
    test::CTestArbresSQL::TearDown();
  }
  // A second call destroys the parser of the first one, so pointers into its lists must not be
  // kept across calls. The default text is a mere placeholder: tests that use it never parse it.
  CParserSql* Parser(const wchar_t* pszTexte = L"x") {
    m_pclParser = std::make_unique<CParserSql>(CXYString<wchar_t>(pszTexte), 0, nullptr, eOptimiseurNouveau, 0,
                                               &m_clErreur, 1, 0);
    return m_pclParser.get();
  }
  // The column of the type, through the parser's builders.
  CColonneDesc* Colonne(int eType, int nTaille = 0, int nEchelle = 0) {
    CColonneDesc* pcl = m_pclParser->GetColumnDesc(m_pclParser->Type(eType, nTaille, nEchelle));
    EXPECT_NE(pcl, nullptr);
    return pcl;
  }
  // A text property of the item.
  static std::wstring Propriete(IQBItemDescription* pi, int nPropriete) {
    // Returns "?" when the item lacks the property as well as when its value gives no string, so a
    // failed read shows up as a plain mismatch. The text is copied into the result before cl,
    // which may hold it, is destroyed.
    CAny cl;
    if (!pi->bGetProperty(-1, nPropriete, &cl, nullptr)) return L"?";
    const wchar_t* psz = nullptr;
    if (cl.__nCastToString(&psz, nullptr) != 0 || psz == nullptr) return L"?";
    return psz;
  }
  // Declared before m_pclParser so that it is destroyed after it: the parser is given this
  // object's address.
  CSqlErreur m_clErreur;
  std::unique_ptr<CParserSql> m_pclParser;
};

// The type clause of CAST: each SQL type word gives its column item type,
// size and scale to the target.
TEST_F(CParserSqlTypesTest, TheTypeClauseGivesCastItsTarget) {
  struct Cas {
    const wchar_t* pszType;
    int eType;
    const wchar_t* pszSQL;  // the target as CAST writes it back
  };
  // The type depends on the size and modifiers as well as on the word. CHAR alone gives 26 but
  // char(1) gives 2, as VARCHAR(20) does; BINARY after VARCHAR(8) gives 23, the same as
  // VARBINARY(4).
  const Cas tabCas[] = {
      {L"CHAR", 26, nullptr},           {L"char(1)", 2, nullptr},         {L"VARCHAR(20)", 2, nullptr},
      {L"CHARACTER VARYING(5)", 2, nullptr}, {L"NVARCHAR(20)", 29, nullptr},   {L"VARCHAR(8) BINARY", 23, nullptr},
      {L"VARBINARY(4)", 23, nullptr},    {L"NUMERIC(10, 2)", 31, nullptr}, {L"DECIMAL(7)", 31, nullptr},
      {L"TINYINT", 4, nullptr},          {L"INT", 5, nullptr},             {L"BIGINT UNSIGNED", 20, nullptr},
      {L"SMALLINT UNSIGNED", 9, nullptr}, {L"FLOAT", 6, nullptr},           {L"REAL", 7, nullptr},
      {L"DOUBLE PRECISION", 7, nullptr}, {L"MONEY", 17, nullptr},          {L"BLOB", 18, nullptr},
      {L"TEXT", 15, nullptr},            {L"NTEXT", 30, nullptr},          {L"DATE", 14, nullptr},
      {L"DATETIME", 24, nullptr},        {L"TIME", 11, nullptr},
  };
  for (const Cas& c : tabCas) {
    const std::wstring s = std::wstring(L"CAST(a AS ") + c.pszType + L")";
    // A new error object and parser for each case, so that an error raised by one type cannot show
    // up in the next.
    CSqlErreur clErreur;
    CParserSql clParser(CXYString<wchar_t>(s.c_str()), 0, nullptr, eOptimiseurNouveau, 0, &clErreur, 1, 0);
    // Starts at -1 so that a CXError, swallowed below, leaves a value that fails the check on 0,
    // with the text of the case in the message.
    int n = -1;
    try {
      n = clParser.nCallBison();
    } catch (CXError&) {
    }
    ASSERT_EQ(n, 0) << s;
    EXPECT_FALSE(clErreur.bErreurLevee()) << s;
    auto* pcl = dynamic_cast<CFonctionCast*>(clParser.pclGetExpression());
    ASSERT_NE(pcl, nullptr) << s;
    EXPECT_EQ(pcl->eGetCible(), c.eType) << s;
  }
}

// A size past the range of int stays at the largest: never a small size
// wrapped from a huge one.
TEST_F(CParserSqlTypesTest, AHugeSizeDoesNotWrap) {
  // 4294967306 is 2^32 + 10, so a cut to 32 bits would give a believable size of 10. The second
  // number does not fit in 64 bits either, so parsing through a wider integer would not be enough.
  // Both must stop at 2147483647.
  for (const wchar_t* psz : {L"CAST(a AS VARCHAR(4294967306))", L"CAST(a AS VARCHAR(99999999999999999999999))"}) {
    CSqlErreur clErreur;
    CParserSql clParser(CXYString<wchar_t>(psz), 0, nullptr, eOptimiseurNouveau, 0, &clErreur, 1, 0);
    int n = -1;
    try {
      n = clParser.nCallBison();
    } catch (CXError&) {
    }
    ASSERT_EQ(n, 0) << psz;
    auto* pcl = dynamic_cast<CFonctionCast*>(clParser.pclGetExpression());
    ASSERT_NE(pcl, nullptr) << psz;
    CXYString<wchar_t> s;
    pcl->GetTexteType(&s);
    EXPECT_STREQ(s.pszGet(), L"VARCHAR ( 2147483647 )") << psz;
  }
}

TEST_F(CParserSqlTypesTest, ATypeLivesInTheObjectListUntilItsColumnTakesIt) {
  CParserSql* p = Parser();
  CSQLType* pclType = p->Type(31, 12, 3);
  EXPECT_EQ(pclType->eGetType(), 31);
  EXPECT_EQ(pclType->nGetTaille(), 12);
  // The third argument of Type, the scale, is what nGetPrecision returns; the 12 digits in all are
  // the size.
  EXPECT_EQ(pclType->nGetPrecision(), 3);
  // Left in the list, it goes with the parser (the fixture sees no leak).
  p->Type(2, 4, 0);
  CAlterTypeDesc* pclAlter = p->GetAlterTypeDesc(pclType);
  EXPECT_EQ(pclAlter->eGetType(), 31);
  EXPECT_EQ(pclAlter->nGetTaille(), 12);
  EXPECT_EQ(pclAlter->nGetPrecision(), 3);
  EXPECT_STREQ(pclAlter->pszGetNomColonne(), L"");
  EXPECT_FALSE(pclAlter->bCollation());
  // The literal is given with its quotes, as in the SQL text; the collation must come back without
  // them.
  CLitteral* pclLitteral = p->CreeLitteral(L"'fr_FR'", 0);
  p->SetCollation(pclAlter, pclLitteral);
  EXPECT_TRUE(pclAlter->bCollation());
  EXPECT_STREQ(pclAlter->pszGetCollation(), L"fr_FR");
}

TEST_F(CParserSqlTypesTest, AColumnDescriptionHoldsTheTypeSizeAndDigits) {
  Parser();
  struct Cas {
    int eType, nTaille, nEchelle;
    int eItem;           // the item's type once set
    unsigned nTailleItem;  // the size the item keeps (0: not looked at)
    int nEntiers, nDecimales;  // -2: not looked at
  };
  // For type 31 the size counts all digits and the scale those after the point, each held to 38.
  // So 10, 2 gives 8 + 2; 40, 2 becomes 38, 2 and gives 36 + 2; 40, 45 gives 0 + 38. A scale above
  // the size, as in 5, 7, leaves 0 integer digits, not -2. Types 11 and 14 are given no size and
  // keep 4 and 8.
  const Cas tabCas[] = {
      {2, 20, 0, 2, 20, -2, -2},  {29, 20, 0, 29, 20, -2, -2}, {26, 0, 0, 26, 0, -2, -2}, {2, 1, 0, 2, 1, -2, -2},
      {23, 16, 0, 23, 16, -2, -2}, {11, 0, 0, 11, 4, -2, -2},  {14, 0, 0, 14, 8, -2, -2},
      {31, 12, 0, 31, 0, 12, 0},  {31, 10, 2, 31, 0, 8, 2},    {31, 40, 2, 31, 0, 36, 2}, {31, 5, 7, 31, 0, 0, 7},
      {31, 40, 45, 31, 0, 0, 38},
  };
  for (const Cas& c : tabCas) {
    CColonneDesc* pcl = Colonne(c.eType, c.nTaille, c.nEchelle);
    ASSERT_NE(pcl, nullptr);
    IQBItemDescription* pi = pcl->piGetItem();
    EXPECT_EQ(pi->eGetItemType(), c.eItem) << c.eType;
    if (c.nTailleItem != 0) EXPECT_EQ(pi->nGetItemSize(), c.nTailleItem) << c.eType << " " << c.nTaille;
    // The mark for "not looked at" is -2 because 0 is a real answer here: 12, 0 has no decimals
    // and 5, 7 no integer digits.
    if (c.nEntiers != -2) {
      EXPECT_EQ(pi->nGetIntegerPart(), c.nEntiers) << c.nTaille << ", " << c.nEchelle;
      EXPECT_EQ(pi->nGetDecimalPart(), c.nDecimales) << c.nTaille << ", " << c.nEchelle;
    }
  }
}

TEST_F(CParserSqlTypesTest, AutoIncrementMakesIdentifiersOfIntegersOnly) {
  CParserSql* p = Parser();
  struct Cas {
    int eType;
    int eColonne;  // in a column definition
    int eAlter;    // in ALTER ... TYPE
  };
  // Type 22 is where the two overloads of SetIdAuto differ: 28 in a column definition, 1 in ALTER.
  // Types 19 and 20 give 1 in both, and 7 and 2, which are not integers, pass through unchanged.
  const Cas tabCas[] = {
      {5, 28, 28}, {4, 28, 28}, {3, 28, 28}, {9, 28, 28}, {12, 28, 28}, {22, 28, 1},
      {19, 1, 1},  {20, 1, 1},  {7, 7, 7},   {2, 2, 2},
  };
  for (const Cas& c : tabCas) {
    CColonneDesc* pcl = p->SetIdAuto(Colonne(c.eType, c.eType == 2 ? 10 : 0));
    EXPECT_EQ(pcl->piGetItem()->eGetItemType(), c.eColonne) << c.eType;
    CAlterTypeDesc* pclAlter = p->SetIdAuto(p->GetAlterTypeDesc(p->Type(c.eType, 0, 0)));
    EXPECT_EQ(pclAlter->eGetType(), c.eAlter) << c.eType;
  }
}

TEST_F(CParserSqlTypesTest, ColumnOptionsGoIntoTheItem) {
  CParserSql* p = Parser(L"a INTEGER DEFAULT 2 + 3");
  CColonneDesc* pcl = p->SetColName(Colonne(5), L"nombre", CInfoToken(0, 22));
  EXPECT_STREQ(pcl->pszGetNom(), L"nombre");
  EXPECT_EQ(pcl->clGetPosition(), CInfoToken(0, 22));
  IQBItemDescription* pi = pcl->piGetItem();
  EXPECT_FALSE(pi->vbNullDefaultValue());
  p->SetDefaultNull(pcl);
  EXPECT_TRUE(pi->vbNullDefaultValue());
  p->SetNotNull(pcl);
  EXPECT_FALSE(pi->vbConstraintNullAllowed());
  // Token positions count from 0 and include the last character: 18 to 22 are the five characters
  // "2 + 3", and 0 to 22 above is the whole text.
  p->SetDefault(pcl, CInfoTokenTexteTmp(p->pszGetCodeSQL(), 18, 22));
  std::wstring sExpression;
  // Starts at true so that the false expected below can only come from the call.
  bool bUnicode = true;
  ASSERT_TRUE(pi->vbGetDefaultExpression(0, &sExpression, &bUnicode));
  EXPECT_EQ(sExpression, L"2 + 3");
  EXPECT_FALSE(bUnicode);
  p->SetLibel(pcl, p->CreeLitteral(L"'Le nombre'", 0));
  EXPECT_STREQ(pi->pszGetCaption(), L"Le nombre");
  // Each key kind is checked right after its setter, before the next setter changes the key of the
  // same item.
  p->SetKey(pcl);
  EXPECT_TRUE(pi->bDuplicates());
  p->SetUnique(pcl);
  EXPECT_TRUE(pi->bUnique());
  p->SetPrimary(pcl);
  EXPECT_TRUE(pi->bPrimary());

  // A literal default.
  CColonneDesc* pclDefaut = p->SetDefault(Colonne(5), p->CreeLitteralNombre(L"7", 0));
  const CAny* pclValeur = pclDefaut->piGetItem()->pclGetDefaultValue(0);
  ASSERT_NE(pclValeur, nullptr);
  EXPECT_EQ(test::Lit<i32>(*pclValeur), 7);
}

TEST_F(CParserSqlTypesTest, AComputedColumnKeepsOnlyItsExpressionsText) {
  CParserSql* p = Parser(L"c AS a * 2 PERSISTED");
  COpExpression* pclExpression = p->CreeOperandeLitteral(p->CreeLitteralNombre(L"2", 0));
  // Counted once the operand exists, so the drop by one afterwards shows that the column
  // description took the expression out of the parser's list. pclExpression must not be used after
  // that call.
  const int nAvant = p->nGetNbOpExpression();
  const CInfoToken clSpan(0, 9);
  // The tree passed is just the literal 2, while the span 5 to 9 covers "a * 2": the text kept
  // must therefore come from the span and not from the tree.
  CColonneDesc* pcl = p->GetColumnDesc(L"c", &clSpan, pclExpression, 1, CInfoTokenTexteTmp(p->pszGetCodeSQL(), 5, 9));
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(p->nGetNbOpExpression(), nAvant - 1);
  EXPECT_STREQ(pcl->pszGetNom(), L"c");
  EXPECT_EQ(pcl->clGetPosition(), clSpan);
  IQBItemDescription* pi = pcl->piGetItem();
  ASSERT_NE(pi->vpszGetComputedColumnExpression(), nullptr);
  EXPECT_STREQ(pi->vpszGetComputedColumnExpression(), L"a * 2");
  EXPECT_TRUE(pi->vbComputedColumnPersist());
}

TEST_F(CParserSqlTypesTest, AnIndexWritesItsKeyIntoAnItem) {
  CParserSql* p = Parser();
  // (a DESC CI, b): each component its own options.
  CIndexDesc* pclIndex = p->CreateIndexDesc(L"ix");
  EXPECT_EQ(pclIndex->eGetTypeIndex(), CIndexDesc::kCLE_DOUBLONS);
  p->AddComposante(pclIndex, L"a", CIndexDesc::kOPTION_DESC | CIndexDesc::kOPTION_CI);
  p->AddComposante(pclIndex, L"b", 0);
  EXPECT_STREQ(pclIndex->pszGetExpression(), L"a+b");
  CColonneDesc* pcl = Colonne(2, 10);
  IQBItemDescription* pi = pcl->piGetItem();
  // Writes over an item first built for a plain column: its name becomes the index's, and options
  // are set by component position, 0 for a and 1 for b.
  pclIndex->SetItem(pi);
  EXPECT_EQ(Propriete(pi, 26), L"a+b");
  EXPECT_STREQ(pi->pszGetName(), L"ix");
  EXPECT_TRUE(pi->bDuplicates());
  EXPECT_TRUE(pi->bGetDescendant(0));
  EXPECT_TRUE(pi->bGetIgnoreCase(0));
  EXPECT_FALSE(pi->bGetIgnoreAccent(0));
  EXPECT_FALSE(pi->bGetDescendant(1));
  EXPECT_FALSE(pi->bGetIgnoreCase(1));

  // One column with DESC AI: the whole key; a primary key is unique.
  CIndexDesc* pclUn = p->CreateIndexDesc(nullptr, CIndexDesc::kCLE_PRIMAIRE);
  EXPECT_STREQ(pclUn->pszGetNom(), L"");
  p->AddComposante(pclUn, L"k", CIndexDesc::kOPTION_DESC | CIndexDesc::kOPTION_AI);
  IQBItemDescription* piUn = Colonne(5)->piGetItem();
  pclUn->SetItem(piUn);
  // With a single component the options are read at -1, the whole key, instead of at position 0.
  EXPECT_TRUE(piUn->bGetDescendant(-1));
  EXPECT_TRUE(piUn->bGetIgnoreAccent(-1));
  EXPECT_FALSE(piUn->bGetIgnoreCase(-1));
  EXPECT_TRUE(piUn->bPrimary());
  EXPECT_TRUE(piUn->bUnique());
  EXPECT_EQ(p->SetIndexUnique(pclUn)->eGetTypeIndex(), CIndexDesc::kCLE_UNIQUE);
}

TEST_F(CParserSqlTypesTest, AOneColumnKeyOfCreateTableKeepsAUniqueColumnUnique) {
  Parser();
  CColonneDesc* pcl = Colonne(5);
  // The order matters: the column is already unique when the key with duplicates arrives, and that
  // key must add its options without weakening it. pclCle below, never made unique, does get
  // duplicates.
  pcl->SetUnique();
  pcl->SetKeyOption(CIndexDesc::kOPTION_CI | CIndexDesc::kOPTION_PI, CIndexDesc::kCLE_DOUBLONS);
  IQBItemDescription* pi = pcl->piGetItem();
  EXPECT_TRUE(pi->bUnique());
  EXPECT_FALSE(pi->bDuplicates());
  EXPECT_FALSE(pi->bGetDescendant(-1));
  EXPECT_TRUE(pi->bGetIgnoreCase(-1));
  EXPECT_TRUE(pi->bGetIgnorePunctuation(-1));
  CColonneDesc* pclCle = Colonne(5);
  pclCle->SetKeyOption(CIndexDesc::kOPTION_DESC, CIndexDesc::kCLE_DOUBLONS);
  EXPECT_TRUE(pclCle->piGetItem()->bDuplicates());
  EXPECT_TRUE(pclCle->piGetItem()->bGetDescendant(-1));
}

// Without the engine's item description no column can be described: the
// not-supported error, no description.
TEST_F(CParserSqlTypesTest, WithoutTheEnginesDescriptionAColumnIsRefused) {
  CParserSql* p = Parser();
  struct CSansDescription final : IQBUtil {} clSans;
  // The pointer is shared by the whole process and clSans is local, so the former value is put
  // back right after the call, before the remaining checks; otherwise later tests would reach a
  // dead object.
  IQBUtil* piAvant = CSQLManager::ms_piQBUtil.exchange(&clSans);
  EXPECT_EQ(p->GetColumnDesc(p->Type(5, 0, 0)), nullptr);
  CSQLManager::ms_piQBUtil.store(piAvant);
  EXPECT_TRUE(m_clErreur.bErreurLevee());
  EXPECT_EQ(m_clErreur.nGetEntree(), 0);
}

}  // namespace
}  // namespace vj
