// The binders over a real table manager: the engine library loaded by the
// machine's library shop, its engine context on an analysis written in the
// test's folder, questioned through the scripted statement.
#include "sql/expressions/CCorrecteurSqlQBExec.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <memory>
#include <string>

#include "include/IItem.h"
#include "include/IQBDataSourceDescription.h"
#include "include/ITableDesc.h"
#include "include/ITableManager.h"
#include "sql/expressions/CColonne.h"
#include "sql/module/CGestionErreur.h"
#include "sql/statements/CInfoAccesQB.h"
#include "sql/statements/CInfoSelect.h"
#include "sql/statements/CXCachedString.h"
#include "tests/support/ArbresSQL.h"
#include "tests/support/MoteurParShop.h"
#include "util/strings/CTStringArray.h"

namespace vj {
namespace {

const std::string kNOM_300(300, 'n');

// T1(a, b[3]) and T2(b, c); T3 with a composite key K over x and y.
const std::string kANALYSE =
    "analyse A generation=1\n"
    "table T1 id=1 guid=G1 abr=T1 physique=t1 typebase=100\n"
    "rubrique T1 a id=11 type=5 taille=4 cle=1\n"
    "rubrique T1 b id=12 type=2 taille=10 elements=3\n"
    "table T2 id=2 guid=G2 abr=T2 physique=t2 typebase=100\n"
    "rubrique T2 b id=21 type=2 taille=10\n"
    "rubrique T2 c id=22 type=24 taille=8 cle=1\n"
    "table T3 id=3 guid=G3 abr=T3 physique=t3 typebase=100\n"
    "rubrique T3 x id=31 type=2 taille=10\n"
    "rubrique T3 y id=32 type=2 taille=10\n"
    "rubrique T3 K id=33 type=2 taille=20 cle=2 composantes=0,256\n";

class CorrecteurExec : public test::CTestArbresSQL {
 protected:
  void SetUp() override {
    test::CTestArbresSQL::SetUp();
    m_pclMoteur = std::make_unique<test::CMoteurParShop>(VJ_QB_PATH, VJ_ECRIT_ANALYSE_PATH);
    ASSERT_TRUE(m_pclMoteur->bPret()) << m_pclMoteur->sRaison();
    ASSERT_NO_FATAL_FAILURE(Ouvre(kANALYSE));
    m_clCommande.m_nTables = 0;
  }
  void TearDown() override {
    for (CInfoSelect* pcl : m_clCommande.m_tabEntrees) pcl->dwRelease();
    m_clCommande.m_tabEntrees.clear();
    m_piTM = nullptr;
    m_pclMoteur.reset();
    test::CTestArbresSQL::TearDown();
  }
  // The context's analysis now that one.
  void Ouvre(const std::string& sAnalyse) {
    ASSERT_TRUE(m_pclMoteur->bOuvreAnalyse(sAnalyse)) << m_pclMoteur->sRaison();
    m_piTM = m_pclMoteur->piTableManager();
    ASSERT_NE(m_piTM, nullptr);
  }
  void From(const wchar_t* pszTable, const wchar_t* pszAlias = nullptr) {
    m_clCommande.AjouteFrom(pszTable, pszAlias);
    m_clCommande.m_nTables = static_cast<int>(m_clCommande.m_tabFrom.size());
  }
  // A column reference written without table, its name at column 7 of line 2.
  static CColonne Colonne(const wchar_t* pszNom) {
    CInfoToken st;
    st.nLigneDebut = st.nLigneFin = 2;
    st.nColonneDebut = 7;
    st.nColonneFin = 8;
    return CColonne(nullptr, pszNom, -1, nullptr, &st);
  }
  // A select-list entry of the statement: a column of a table, or a
  // computed or aggregate entry (no expression needed here), with its alias.
  void Entree(int eKind, const wchar_t* pszAlias, const wchar_t* pszTable = nullptr) {
    auto* pcl = eKind == CInfoSelect::kCOLONNE
                    ? new CInfoSelect(new CColonne(pszTable, pszAlias, -1, nullptr, nullptr), pszAlias, &m_clCommande)
                    : new CInfoSelect(eKind, nullptr, pszAlias, &m_clCommande);
    pcl->dwAddRef();
    m_clCommande.m_tabEntrees.push_back(pcl);
  }
  // The references of a description now (one taken and given back).
  long nReferences(const wchar_t* pszTable) {
    ITableDesc* pi = m_piTM->vpiSQLGetTableDesc(pszTable, nullptr, nullptr);
    if (pi == nullptr) return -1;
    const long n = static_cast<long>(pi->AddRef()) - 2;
    pi->dwRelease();
    pi->dwRelease();
    return n;
  }

  std::unique_ptr<test::CMoteurParShop> m_pclMoteur;
  ITableManager* m_piTM = nullptr;
  CSqlErreur m_clErreur;
  tagRECT m_stPosition{3, 1, 5, 1};
  u64 m_nVersion = 7;  // the scripted list's version when kept
};

// An unknown table raises 9 with its name at its token and records it as
// the error's table; a known one, a FROM sub-query's alias and DUAL pass.
TEST_F(CorrecteurExec, AnUnknownTableRaises9AtItsToken) {
  CCorrecteurSqlQBExec clBinder(&m_clErreur, m_piTM);
  EXPECT_EQ(clBinder.eExisteTable(L"T1", &m_clCommande, m_stPosition), 0);
  EXPECT_EQ(clBinder.eExisteTable(L"dual", &m_clCommande, m_stPosition), 0);
  EXPECT_FALSE(m_clErreur.bErreurLevee());
  EXPECT_EQ(clBinder.eExisteTable(L"T9", &m_clCommande, m_stPosition), 2);
  EXPECT_EQ(m_clErreur.nGetEntree(), 9);
  EXPECT_EQ(m_clErreur.stGetPosition().left, 3);
  EXPECT_STREQ(m_clErreur.pszGetTable(), L"T9");
  EXPECT_NE(std::wcsstr(m_clErreur.pszGetMessage(), L"T9"), nullptr) << m_clErreur.pszGetMessage();
}

// Past 16 entries the binder finds a name among the select list's aliases
// through their order, kept while the statement, its list's version and
// every alias stay: over 2,000 entries, the answers of the entry-by-entry
// search (a repeated alias, names only the FROM tables have, unknown
// ones), then after an alias changed, after the list changed under a new
// version and after it grew.
TEST_F(CorrecteurExec, ALongSelectListFindsItsAliasesAsTheSearchEntryByEntry) {
  From(L"T1", L"x");
  From(L"T2", L"y");
  for (int i = 0; i < 2000; ++i) {
    const std::wstring s = (i == 1500 ? L"E" : L"e") + std::to_wstring(i == 1500 ? 7 : i);
    Entree(i % 3 == 0 ? CInfoSelect::kCOLONNE : CInfoSelect::kCALCULE, s.c_str(), i % 2 == 0 ? L"T1" : L"T2");
  }
  const wchar_t* tabNoms[] = {L"e0", L"E1999", L"e1500", L"E7", L"e7", L"a", L"c", L"zz", L"e12", L"e13"};
  // Each name's answer: the code, the column's table and table alias.
  auto sReponses = [&](CCorrecteurSqlQBExec* pclBinder) {
    std::wstring s;
    for (const wchar_t* psz : tabNoms) {
      CColonne cl = Colonne(psz);
      const int e = pclBinder->eRetrouveTable(cl, &m_clCommande, 0);
      s += std::to_wstring(e) + L":" + (cl.pszGetNomTable() != nullptr ? cl.pszGetNomTable() : L"-") + L":" +
           (cl.pszGetNomAliasTable() != nullptr ? cl.pszGetNomAliasTable() : L"-") + L" ";
    }
    return s;
  };
  CCorrecteurSqlQBExec clKept(&m_clErreur, m_piTM);
  auto Compare = [&](const char* pszEtape) {
    m_clCommande.m_nVersionSelect = 0;
    CCorrecteurSqlQBExec clEntreeParEntree(&m_clErreur, m_piTM);
    const std::wstring sAttendu = sReponses(&clEntreeParEntree);
    m_clCommande.m_nVersionSelect = m_nVersion;
    EXPECT_EQ(sReponses(&clKept), sAttendu) << pszEtape;
    return sAttendu;
  };
  const std::wstring sAvant = Compare("first");
  EXPECT_EQ(sAvant, L"0:T1: 5:: 3:: 5:: 5:: 0:T1:x 0:T2:y 3:: 0:T1: 5:: ");
  Compare("again");
  m_clCommande.m_tabEntrees[12]->SetAlias(L"zz");
  Compare("an alias changed");
  // The repeated alias now stands before the first: that entry (a column)
  // answers e7, no longer the computed entry 7.
  std::swap(m_clCommande.m_tabEntrees[3], m_clCommande.m_tabEntrees[1500]);
  ++m_nVersion;
  EXPECT_NE(Compare("entries moved"), sAvant);
  Entree(CInfoSelect::kCOLONNE, L"a", L"T2");
  Compare("one more entry");
}

// Bare b is in T1 and T2: 17 at the column's token; with USING b, the
// first table without error; bare c binds to T2 by name and alias.
TEST_F(CorrecteurExec, AColumnOfTwoTablesIsAmbiguousUnlessTheJoinUsesIt) {
  From(L"T1", L"x");
  From(L"T2", L"y");
  {
    CCorrecteurSqlQBExec clBinder(&m_clErreur, m_piTM);
    CColonne clC = Colonne(L"c");
    EXPECT_EQ(clBinder.eRetrouveTable(clC, &m_clCommande, 1), CCorrecteurSql::kTROUVEE);
    EXPECT_STREQ(clC.pszGetNomTable(), L"T2");
    EXPECT_STREQ(clC.pszGetNomAliasTable(), L"y");
    CColonne clB = Colonne(L"b");
    EXPECT_EQ(clBinder.eRetrouveTable(clB, &m_clCommande, 1), 2);
    EXPECT_EQ(m_clErreur.nGetEntree(), 17);
    EXPECT_EQ(m_clErreur.stGetPosition().left, 7);
    EXPECT_EQ(m_clErreur.stGetPosition().top, 2);
    CColonne clZ = Colonne(L"z");
    EXPECT_EQ(clBinder.eRetrouveTable(clZ, &m_clCommande, 1), CCorrecteurSql::kABSENTE);
  }
  m_clErreur.RAZ();
  m_clCommande.m_sUsing = L"B";
  CCorrecteurSqlQBExec clBinder(&m_clErreur, m_piTM);
  CColonne clB = Colonne(L"b");
  EXPECT_EQ(clBinder.eRetrouveTable(clB, &m_clCommande, 1), CCorrecteurSql::kTROUVEE);
  EXPECT_STREQ(clB.pszGetNomTable(), L"T1");
  EXPECT_STREQ(clB.pszGetNomAliasTable(), L"x");
  EXPECT_FALSE(m_clErreur.bErreurLevee());
}

// A column found in a FROM entry holds the entry's own string of the cache
// as its table; an alias the statement answers from a text of its own is
// the cache's string of that text; bound again to another entry, the
// column holds that one's, and its names outlive the entries.
TEST_F(CorrecteurExec, AColumnFoundInAnEntrySharesTheEntrysNameAndTakesAnotherTextFromTheCache) {
  From(L"T2", L"y");
  CCorrecteurSqlQBExec clBinder(&m_clErreur, m_piTM);
  CColonne clB = Colonne(L"b");
  ASSERT_EQ(clBinder.eRetrouveTable(clB, &m_clCommande, 0), CCorrecteurSql::kTROUVEE);
  EXPECT_EQ(clB.pszGetNomTable(), m_clCommande.vpclGetTable(0)->pszGetNom());
  EXPECT_STREQ(clB.pszGetNomAliasTable(), L"y");
  EXPECT_NE(clB.pszGetNomAliasTable(), m_clCommande.vpszGetAliasFrom(0));
  CColonne clC = Colonne(L"c");
  ASSERT_EQ(clBinder.eRetrouveTable(clC, &m_clCommande, 0), CCorrecteurSql::kTROUVEE);
  EXPECT_EQ(clC.pszGetNomTable(), clB.pszGetNomTable());
  EXPECT_EQ(clC.pszGetNomAliasTable(), clB.pszGetNomAliasTable());
  // Another statement over T1 x: b is T1's now.
  m_clCommande.m_tabFrom.clear();
  From(L"T1", L"x");
  ASSERT_EQ(clBinder.eRetrouveTable(clB, &m_clCommande, 0), CCorrecteurSql::kTROUVEE);
  EXPECT_EQ(clB.pszGetNomTable(), m_clCommande.vpclGetTable(0)->pszGetNom());
  EXPECT_STREQ(clB.pszGetNomTable(), L"T1");
  EXPECT_STREQ(clB.pszGetNomAliasTable(), L"x");
  m_clCommande.m_tabFrom.clear();
  m_clCommande.m_nTables = 0;
  EXPECT_STREQ(clB.pszGetNomTable(), L"T1");
  EXPECT_STREQ(clC.pszGetNomTable(), L"T2");
  EXPECT_STREQ(clC.pszGetNomAliasTable(), L"y");
  EXPECT_FALSE(m_clErreur.bErreurLevee());
}

// A column named as a select entry's column takes that column's alias as
// its table: the entry's very string of the cache, the one the text finds
// there; an entry of no table gives the empty name, and the FROM entry
// then names the table.
TEST_F(CorrecteurExec, AColumnNamedAsASelectEntrySharesTheEntrysTableString) {
  From(L"T1");
  Entree(CInfoSelect::kCOLONNE, L"a", L"T1");
  Entree(CInfoSelect::kCOLONNE, L"b");
  CCorrecteurSqlQBExec clBinder(&m_clErreur, m_piTM);
  const CColonne* pclEntree = m_clCommande.m_tabEntrees[0]->pclGetColonne();
  CColonne clA = Colonne(L"a");
  ASSERT_EQ(clBinder.eRetrouveTable(clA, &m_clCommande, 0), CCorrecteurSql::kTROUVEE);
  EXPECT_EQ(clA.pszGetNomTable(), pclEntree->pszGetNomAliasTable());
  EXPECT_STREQ(clA.pszGetNomTable(), L"T1");
  CXCachedString sTexte(L"T1");
  EXPECT_EQ(clA.pszGetNomTable(), sTexte.pszGet());
  // Asked again: the same string.
  ASSERT_EQ(clBinder.eRetrouveTable(clA, &m_clCommande, 0), CCorrecteurSql::kTROUVEE);
  EXPECT_EQ(clA.pszGetNomTable(), pclEntree->pszGetNomAliasTable());
  CColonne clB = Colonne(L"B");
  ASSERT_EQ(clBinder.eRetrouveTable(clB, &m_clCommande, 0), CCorrecteurSql::kTROUVEE);
  EXPECT_STREQ(clB.pszGetNomTable(), L"T1");
  EXPECT_EQ(clB.pszGetNomTable(), m_clCommande.vpclGetTable(0)->pszGetNom());
  EXPECT_FALSE(m_clErreur.bErreurLevee());
}

// The description the binder answered last for a name is answered again
// for that name as it was, and the current description of an INSERT's
// columns answers its own name (case aside) once it is set, and no more
// once it ends: the types read are the table's each time and every
// reference comes back.
TEST_F(CorrecteurExec, TheDescriptionKeptForANameFollowsTheCurrentDescription) {
  const long n1 = nReferences(L"T1");
  const long n2 = nReferences(L"T2");
  {
    CCorrecteurSqlQBExec clBinder(&m_clErreur, m_piTM);
    auto eType = [&](const wchar_t* pszTable, const wchar_t* pszColonne) {
      u32 e = 0;
      unsigned nTaille = 0;
      CXYString<wchar_t> sLocale;
      EXPECT_TRUE(clBinder.vbGetInfo(pszTable, nullptr, pszColonne, &m_clCommande, e, nTaille, nullptr, nullptr,
                                     sLocale, nullptr, nullptr, nullptr, 0, m_stPosition));
      return e;
    };
    EXPECT_EQ(eType(L"T1", L"a"), 5u);
    EXPECT_EQ(eType(L"T1", L"b"), 2u);
    ASSERT_TRUE(clBinder.bGetDescriptionTable(L"t1", &m_clCommande));
    EXPECT_EQ(clBinder.nGetNbColonne(), 2);
    EXPECT_EQ(eType(L"T1", L"a"), 5u);
    EXPECT_EQ(eType(L"T2", L"c"), 24u);
    EXPECT_EQ(eType(L"T1", L"b"), 2u);
    ASSERT_TRUE(clBinder.bGetDescriptionTable(L"T2", &m_clCommande));
    EXPECT_EQ(eType(L"T1", L"a"), 5u);
    EXPECT_EQ(eType(L"t2", L"b"), 2u);
    clBinder.FinDescriptionTable();
    EXPECT_EQ(eType(L"T1", L"a"), 5u);
    EXPECT_EQ(eType(L"T1", L"zz"), 0u);
    EXPECT_EQ(eType(L"T2", L"c"), 24u);
  }
  EXPECT_EQ(nReferences(L"T1"), n1);
  EXPECT_EQ(nReferences(L"T2"), n2);
  EXPECT_FALSE(m_clErreur.bErreurLevee());
}

// dummy FROM DUAL binds without a table DUAL, and to the real one when the
// analysis has it.
TEST_F(CorrecteurExec, DummyFromDualBindsWithoutATableAndToTheRealOne) {
  From(L"DUAL");
  CInfoFrom* pclFrom = m_clCommande.vpclGetTable(0);
  {
    CCorrecteurSqlQBExec clBinder(&m_clErreur, m_piTM);
    CColonne cl = Colonne(L"dummy");
    EXPECT_EQ(clBinder.eRetrouveTable(cl, &m_clCommande, 0), CCorrecteurSql::kTROUVEE);
    EXPECT_STREQ(cl.pszGetNomTable(), L"DUAL");
    EXPECT_EQ(clBinder.eAppartientColonne(L"dummy", pclFrom, &m_clCommande, m_stPosition, m_stPosition, 0), 0);
    EXPECT_TRUE(clBinder.bGetDescriptionTable(L"DUAL", &m_clCommande));
    EXPECT_EQ(clBinder.nGetNbColonne(), 1);
    wchar_t sz[CCorrecteurSqlQBExec::kTAILLE_NOM];
    clBinder.GetNomColonne(0, sz);
    EXPECT_STREQ(sz, L"dummy");
    EXPECT_FALSE(m_clErreur.bErreurLevee());
  }
  ASSERT_NO_FATAL_FAILURE(Ouvre("analyse A generation=1\n"
                                "table DUAL id=1 guid=G1 abr=DU physique=dual typebase=100\n"
                                "rubrique DUAL dummy id=11 type=5 taille=4\n"
                                "rubrique DUAL other id=12 type=5 taille=4\n"));
  CCorrecteurSqlQBExec clBinder(&m_clErreur, m_piTM);
  EXPECT_TRUE(clBinder.bGetDescriptionTable(L"DUAL", &m_clCommande));
  EXPECT_EQ(clBinder.nGetNbColonne(), 2);
  u32 eType = 0;
  unsigned nTaille = 0;
  CXYString<wchar_t> sLocale;
  EXPECT_TRUE(clBinder.vbGetInfo(L"DUAL", nullptr, L"dummy", &m_clCommande, eType, nTaille, nullptr, nullptr, sLocale,
                                 nullptr, nullptr, nullptr, 0, m_stPosition));
  EXPECT_EQ(eType, 5u);
}

// The record the item test hands the table manager, filled by its error
// on a DUAL no table bears (dummy then found there all the same), is not
// handed again: the next entry's test (dummy is no item of T1) and the
// next column's start from an empty one, and a column absent from a real
// table raises 10 with its own names.
TEST_F(CorrecteurExec, AnItemTestAfterATableManagersErrorStartsFromAnEmptyRecord) {
  From(L"DUAL");
  From(L"T1");
  CInfoFrom* pclDual = m_clCommande.vpclGetTable(0);
  CInfoFrom* pclT1 = m_clCommande.vpclGetTable(1);
  CCorrecteurSqlQBExec clBinder(&m_clErreur, m_piTM);
  CColonne clDummy = Colonne(L"dummy");
  EXPECT_EQ(clBinder.eRetrouveTable(clDummy, &m_clCommande, 0), CCorrecteurSql::kTROUVEE);
  EXPECT_STREQ(clDummy.pszGetNomTable(), L"DUAL");
  EXPECT_EQ(clBinder.eAppartientColonne(L"dummy", pclDual, &m_clCommande, m_stPosition, m_stPosition, 0), 0);
  EXPECT_FALSE(m_clErreur.bErreurLevee());
  EXPECT_EQ(clBinder.eAppartientColonne(L"zz", pclT1, &m_clCommande, m_stPosition, m_stPosition, 0), 2);
  EXPECT_EQ(m_clErreur.nGetEntree(), 10);
  EXPECT_STREQ(m_clErreur.pszGetTable(), L"T1");
  EXPECT_STREQ(m_clErreur.pszGetColonne(), L"zz");
}

// In WHERE a select-function alias answers 6; a select alias that is no
// table column answers 5; a column alias with a table part answers 0.
TEST_F(CorrecteurExec, SelectAliasesAnswerTheirKinds) {
  From(L"T1");
  Entree(CInfoSelect::kAGREGAT, L"f");
  Entree(CInfoSelect::kCALCULE, L"s");
  Entree(CInfoSelect::kCOLONNE, L"a", L"T1");
  CCorrecteurSqlQBExec clBinder(&m_clErreur, m_piTM);
  CColonne clF = Colonne(L"f");
  EXPECT_EQ(clBinder.eRetrouveTable(clF, &m_clCommande, 0), CCorrecteurSql::kALIAS_SELECT);
  clBinder.SetOptions(clBinder.byGetOptions() | CCorrecteurSql::kCHECK_WHERE);
  EXPECT_EQ(clBinder.eRetrouveTable(clF, &m_clCommande, 0), CCorrecteurSql::kALIAS_AGREGAT);
  CColonne clS = Colonne(L"S");
  EXPECT_EQ(clBinder.eRetrouveTable(clS, &m_clCommande, 0), CCorrecteurSql::kALIAS_SELECT);
  EXPECT_FALSE(m_clErreur.bErreurLevee());
}

// Array indexes of T1.b (3 elements) and of the plain column a.
TEST_F(CorrecteurExec, ArrayIndexesAreCheckedAgainstTheDimension) {
  CCorrecteurSqlQBExec clBinder(&m_clErreur, m_piTM);
  const struct {
    const wchar_t* pszColonne;
    int nIndice;
    bool bOk;
  } kCAS[] = {{L"b", -1, true}, {L"b", 0, false}, {L"b", 3, true}, {L"b", 4, false}, {L"a", 1, true}, {L"a", 2, false}};
  for (const auto& c : kCAS) {
    EXPECT_EQ(clBinder.bIndiceColonneOk(L"T1", c.pszColonne, c.nIndice, &m_clCommande), c.bOk)
        << c.nIndice << " of " << c.pszColonne;
  }
  EXPECT_EQ(clBinder.nGetDimension(L"T9", L"b", &m_clCommande), 1);
  EXPECT_EQ(clBinder.nGetDimension(L"T1", L"zz", &m_clCommande), 1);
  EXPECT_FALSE(m_clErreur.bErreurLevee());
}

// The enumeration of a table's columns keeps its description while asked
// again, ends it for another, and every reference comes back when the
// binder dies; an INSERT needs a value for a unique key but not for an
// automatic identifier.
TEST_F(CorrecteurExec, EveryDescriptionReferenceComesBackWhenTheBinderDies) {
  const long n1 = nReferences(L"T1");
  const long n2 = nReferences(L"T2");
  ASSERT_GE(n1, 1);
  {
    From(L"T1");
    CCorrecteurSqlQBExec clBinder(&m_clErreur, m_piTM);
    ASSERT_TRUE(clBinder.bGetDescriptionTable(L"T1", &m_clCommande));
    EXPECT_EQ(nReferences(L"T1"), n1 + 1);
    ASSERT_TRUE(clBinder.bGetDescriptionTable(L"t1", &m_clCommande));
    EXPECT_EQ(nReferences(L"T1"), n1 + 1);
    EXPECT_EQ(clBinder.nGetNbColonne(), 2);
    EXPECT_TRUE(clBinder.bInsertDoitAvoirUneValeur(0));
    EXPECT_FALSE(clBinder.bInsertDoitAvoirUneValeur(1));
    ITableDesc* pi = clBinder.xpiGetTableDesc(m_clCommande.vpclGetTable(0));
    ASSERT_NE(pi, nullptr);
    pi->dwRelease();
    ASSERT_TRUE(clBinder.bGetDescriptionTable(L"T2", &m_clCommande));
    EXPECT_EQ(nReferences(L"T1"), n1);
    EXPECT_FALSE(clBinder.bInsertDoitAvoirUneValeur(1));  // c, automatic identifier
    EXPECT_FALSE(clBinder.bGetDescriptionTable(L"T9", &m_clCommande));
    EXPECT_EQ(nReferences(L"T2"), n2);
    ASSERT_TRUE(clBinder.bGetDescriptionTable(L"T2", &m_clCommande));
  }
  EXPECT_EQ(nReferences(L"T1"), n1);
  EXPECT_EQ(nReferences(L"T2"), n2);
}

// What a table manager stores in the binder's cache, each entry with one
// reference, selects a table's columns before any lookup, is given by its
// physical name only when stored under it, and is given back when the
// binder dies (the engine's own table manager stores nothing there).
TEST_F(CorrecteurExec, TheCachesDescriptionsAreUsedAndGivenBackWhenTheBinderDies) {
  const long n1 = nReferences(L"T1");
  const long n2 = nReferences(L"T2");
  ASSERT_GE(n1, 1);
  {
    CCorrecteurSqlQBExec clBinder(&m_clErreur, m_piTM);
    ICacheTableDesc* piCache = clBinder.piGetCache();
    STCACHETABLEDESC st;
    EXPECT_FALSE(piCache->vbGetElement(L"T1", &st, nullptr));  // the lookups stored nothing
    // As a table manager stores them: T2's description under the name
    // "Autre", T1's under its physical name.
    st.piTableDesc = m_piTM->vpiSQLGetTableDesc(L"T2", nullptr, nullptr);
    st.bPhysicalName = 0;
    ASSERT_NE(st.piTableDesc, nullptr);
    piCache->vAddElement(CXYString<wchar_t>(L"Autre"), st);
    ITableDesc* piT2 = st.piTableDesc;
    st.piTableDesc = m_piTM->vpiSQLGetTableDesc(L"T1", nullptr, nullptr);
    st.bPhysicalName = 1;
    ASSERT_NE(st.piTableDesc, nullptr);
    piCache->vAddElement(CXYString<wchar_t>(L"t1"), st);
    ITableDesc* piT1 = st.piTableDesc;
    EXPECT_EQ(nReferences(L"T1"), n1 + 1);
    EXPECT_EQ(nReferences(L"T2"), n2 + 1);
    // "autre" (case ignored) is no table of the context: the cache's
    // description is the one selected, with one more reference.
    ASSERT_TRUE(clBinder.bGetDescriptionTable(L"autre", &m_clCommande));
    EXPECT_EQ(clBinder.nGetNbColonne(), 2);
    wchar_t sz[CCorrecteurSqlQBExec::kTAILLE_NOM];
    clBinder.GetNomColonne(1, sz);
    EXPECT_STREQ(sz, L"c");
    EXPECT_EQ(nReferences(L"T2"), n2 + 2);
    clBinder.FinDescriptionTable();
    EXPECT_EQ(nReferences(L"T2"), n2 + 1);
    EXPECT_EQ(clBinder.piGetDescritpionFromCacheForPhysicalName(L"T1"), piT1);
    EXPECT_EQ(clBinder.piGetDescritpionFromCacheForPhysicalName(L"Autre"), nullptr);
    EXPECT_EQ(clBinder.piGetDescritpionFromCacheForPhysicalName(L"T2"), nullptr);
    EXPECT_NE(piT2, nullptr);
  }
  EXPECT_EQ(nReferences(L"T1"), n1);
  EXPECT_EQ(nReferences(L"T2"), n2);
}

// A column of the FROM entry passes; one that is not raises 10 with column
// and table, recorded; a writable check of a composite key raises 80.
TEST_F(CorrecteurExec, AColumnNotInItsTableRaises10AndACompositeKeyIsNotWritable) {
  From(L"T3");
  CInfoFrom* pclFrom = m_clCommande.vpclGetTable(0);
  CCorrecteurSqlQBExec clBinder(&m_clErreur, m_piTM);
  EXPECT_EQ(clBinder.eAppartientColonne(L"x", pclFrom, &m_clCommande, m_stPosition, m_stPosition, 0), 0);
  EXPECT_TRUE(clBinder.bEstCleComposee(L"T3", L"K"));
  EXPECT_FALSE(clBinder.bEstCleComposee(L"T3", L"x"));
  u32 eType = 0;
  unsigned nTaille = 0;
  CXYString<wchar_t> sLocale;
  EXPECT_FALSE(clBinder.vbGetInfo(L"T3", nullptr, L"K", &m_clCommande, eType, nTaille, nullptr, nullptr, sLocale,
                                  nullptr, nullptr, nullptr, 1, m_stPosition));
  EXPECT_EQ(m_clErreur.nGetEntree(), 80);
  EXPECT_STREQ(m_clErreur.pszGetMessage(), L"In table T3, the column K is a composite key and cannot be written.");
  m_clErreur.RAZ();
  EXPECT_EQ(clBinder.eAppartientColonne(L"zz", pclFrom, &m_clCommande, m_stPosition, m_stPosition, 0), 2);
  EXPECT_EQ(m_clErreur.nGetEntree(), 10);
  EXPECT_STREQ(m_clErreur.pszGetTable(), L"T3");
  EXPECT_STREQ(m_clErreur.pszGetColonne(), L"zz");
}

// A column name longer than the caller's buffer is cut to 256 characters
// and its terminator.
TEST_F(CorrecteurExec, AColumnNameIsCutTo257CharactersWithItsTerminator) {
  ASSERT_NO_FATAL_FAILURE(Ouvre("analyse A generation=1\n"
                                "table T4 id=1 guid=G1 abr=T4 physique=t4 typebase=100\n"
                                "rubrique T4 " + kNOM_300 + " id=11 type=5 taille=4\n"));
  CCorrecteurSqlQBExec clBinder(&m_clErreur, m_piTM);
  ASSERT_TRUE(clBinder.bGetDescriptionTable(L"T4", &m_clCommande));
  wchar_t sz[400];
  std::wmemset(sz, L'#', 400);
  clBinder.GetNomColonne(0, sz);
  EXPECT_EQ(std::wcslen(sz), 256u);
  EXPECT_EQ(sz[257], L'#');
}

// The table manager's error while a column is described is the column's
// error: the check fails with it at the column's place. DUAL's dummy is
// described as nothing, without error.
TEST_F(CorrecteurExec, ATableManagersErrorWhileDescribingFailsTheColumn) {
  CCorrecteurSqlQBExec clBinder(&m_clErreur, m_piTM);
  u32 eType = 7;
  unsigned nTaille = 7;
  CXYString<wchar_t> sLocale;
  EXPECT_TRUE(clBinder.vbGetInfo(L"DUAL", nullptr, L"dummy", &m_clCommande, eType, nTaille, nullptr, nullptr, sLocale,
                                 nullptr, nullptr, nullptr, 0, m_stPosition));
  EXPECT_EQ(eType, 0u);
  EXPECT_FALSE(m_clErreur.bErreurLevee());
  const tagRECT stColonne{12, 4, 14, 4};
  EXPECT_FALSE(clBinder.vbGetInfo(L"T9", nullptr, L"x", &m_clCommande, eType, nTaille, nullptr, nullptr, sLocale,
                                  nullptr, nullptr, nullptr, 0, stColonne));
  ASSERT_TRUE(m_clErreur.bErreurLevee());
  EXPECT_EQ(m_clErreur.stGetPosition().left, 12);
  ASSERT_NE(m_clErreur.pclGetErreur(), nullptr);
  EXPECT_NE(m_clErreur.pclGetErreur()->nGetUserErrorCode(), 0u);
  // A known table and column is described.
  m_clErreur.RAZ();
  int nEntiere = -1, nDecimale = -1;
  EXPECT_TRUE(clBinder.vbGetInfo(L"T1", nullptr, L"b", &m_clCommande, eType, nTaille, &nEntiere, &nDecimale, sLocale,
                                 nullptr, nullptr, nullptr, 0, stColonne));
  EXPECT_EQ(eType, 2u);
  EXPECT_GE(nTaille, 10u);
  EXPECT_FALSE(m_clErreur.bErreurLevee());
}

// The description a column's lookup asks the table manager for is kept by
// name for the binder's life (one reference, the same name in another case
// finding it), and given back when the binder dies.
TEST_F(CorrecteurExec, AColumnsTableDescriptionIsAskedOnceAndGivenBackWhenTheBinderDies) {
  const long n1 = nReferences(L"T1");
  ASSERT_GE(n1, 1);
  {
    CCorrecteurSqlQBExec clBinder(&m_clErreur, m_piTM);
    u32 eType = 0;
    unsigned nTaille = 0;
    CXYString<wchar_t> sLocale;
    for (const wchar_t* pszTable : {L"T1", L"t1", L"T1"}) {
      EXPECT_TRUE(clBinder.vbGetInfo(pszTable, nullptr, L"b", &m_clCommande, eType, nTaille, nullptr, nullptr,
                                     sLocale, nullptr, nullptr, nullptr, 0, m_stPosition));
      EXPECT_EQ(eType, 2u);
      EXPECT_EQ(nReferences(L"T1"), n1 + 1);
    }
    EXPECT_FALSE(m_clErreur.bErreurLevee());
  }
  EXPECT_EQ(nReferences(L"T1"), n1);
}

// Questions on the columns of two tables in turns, their names in either
// case, answer each from its own table's description (the last answered
// name is not taken for another), whichever table was described first
// (the binder's first description is kept apart from the others), each
// description asked of the table manager once, and every reference comes
// back.
TEST_F(CorrecteurExec, ColumnsOfTwoTablesInTurnsAnswerFromTheirOwnDescriptions) {
  const long n1 = nReferences(L"T1");
  const long n2 = nReferences(L"T2");
  struct Cas {
    const wchar_t* pszTable;
    int nDimensionB;
    u32 eTypeC;  // 0: no column c
  };
  const Cas tabCas[] = {{L"T1", 3, 0}, {L"T2", 1, 24}, {L"t2", 1, 24}, {L"T2", 1, 24},
                        {L"T1", 3, 0}, {L"t1", 3, 0},  {L"T2", 1, 24}, {L"T1", 3, 0}};
  for (std::size_t nDebut : {std::size_t{0}, std::size_t{1}, std::size_t{5}}) {
    SCOPED_TRACE(nDebut);
    CCorrecteurSqlQBExec clBinder(&m_clErreur, m_piTM);
    bool bT1 = false;  // described
    bool bT2 = false;
    for (std::size_t i = 0; i < std::size(tabCas); ++i) {
      const Cas& c = tabCas[(nDebut + i) % std::size(tabCas)];
      EXPECT_EQ(clBinder.nGetDimension(c.pszTable, L"b", &m_clCommande), c.nDimensionB) << c.pszTable;
      u32 eType = 99;
      unsigned nTaille = 0;
      CXYString<wchar_t> sLocale;
      EXPECT_TRUE(clBinder.vbGetInfo(c.pszTable, nullptr, L"c", &m_clCommande, eType, nTaille, nullptr, nullptr,
                                     sLocale, nullptr, nullptr, nullptr, 0, m_stPosition));
      EXPECT_EQ(eType, c.eTypeC) << c.pszTable;
      (c.eTypeC == 0 ? bT1 : bT2) = true;
      EXPECT_EQ(nReferences(L"T1"), n1 + (bT1 ? 1 : 0)) << c.pszTable;
      EXPECT_EQ(nReferences(L"T2"), n2 + (bT2 ? 1 : 0)) << c.pszTable;
    }
    EXPECT_FALSE(m_clErreur.bErreurLevee());
  }
  EXPECT_EQ(nReferences(L"T1"), n1);
  EXPECT_EQ(nReferences(L"T2"), n2);
}

// A full-text index of two FROM tables is ambiguous (17 at its place); of
// one, that table; over a column list, the table's index covering them.
TEST_F(CorrecteurExec, FullTextIndexesAreFoundInOneFromTable) {
  ASSERT_NO_FATAL_FAILURE(Ouvre("analyse A generation=1\n"
                                "table T1 id=1 guid=G1 abr=T1 physique=t1 typebase=100 fulltext=FT:0/FA:1\n"
                                "rubrique T1 a id=11 type=2 taille=20\n"
                                "rubrique T1 b id=12 type=2 taille=20\n"
                                "table T2 id=2 guid=G2 abr=T2 physique=t2 typebase=100 fulltext=FT:0\n"
                                "rubrique T2 c id=21 type=2 taille=20\n"));
  From(L"T1", L"x");
  From(L"T2", L"y");
  CCorrecteurSqlQBExec clBinder(&m_clErreur, m_piTM);
  wchar_t szTable[CCorrecteurSqlQBExec::kTAILLE_NOM] = {};
  wchar_t szIndex[CCorrecteurSqlQBExec::kTAILLE_NOM] = {};
  EXPECT_TRUE(clBinder.bRetrouveIndexFullText(&m_clCommande, L"FA", m_stPosition, szTable, szIndex));
  EXPECT_STREQ(szTable, L"T1");
  EXPECT_STREQ(szIndex, L"FA");
  EXPECT_FALSE(clBinder.bRetrouveIndexFullText(&m_clCommande, L"NONE", m_stPosition, szTable, szIndex));
  EXPECT_FALSE(m_clErreur.bErreurLevee());
  CTStringArray clColonnes;
  clColonnes.xAjoute(L"b");
  wchar_t szNom[CCorrecteurSqlQBExec::kTAILLE_NOM] = {};
  EXPECT_TRUE(clBinder.bRetrouveIndexFullText(&m_clCommande, L"T1", &clColonnes, m_stPosition, szNom));
  EXPECT_STREQ(szNom, L"FA");
  clColonnes.xAjoute(L"a");
  EXPECT_FALSE(clBinder.bRetrouveIndexFullText(&m_clCommande, L"T1", &clColonnes, m_stPosition, szNom));
  EXPECT_TRUE(m_clErreur.bErreurLevee());
  ASSERT_NE(m_clErreur.pclGetErreur(), nullptr);
  m_clErreur.RAZ();
  EXPECT_FALSE(clBinder.bRetrouveIndexFullText(&m_clCommande, L"FT", m_stPosition, szTable, szIndex));
  EXPECT_EQ(m_clErreur.nGetEntree(), 17);
  EXPECT_NE(std::wcsstr(m_clErreur.pszGetMessage(), L"FT"), nullptr);
}

// Queries, external tables and connections answer from the table manager:
// a local table is none of them. A statement naming its tables by their
// physical names selects through the views, which give no description.
TEST_F(CorrecteurExec, LocalTablesAreNoQueryNorExternalTable) {
  CCorrecteurSqlQBExec clBinder(&m_clErreur, m_piTM);
  EXPECT_FALSE(clBinder.vbRequeteOuSnapshot(L"T1"));
  EXPECT_FALSE(clBinder.bIsTableExt(L"T1"));
  EXPECT_EQ(clBinder.xpiGetDescriptionTableCS(L"T1"), nullptr);
  EXPECT_STREQ(clBinder.clGetNomBaseExt(L"T1").pszGet(), L"");
  EXPECT_STREQ(clBinder.clGetNomBaseExt(L"T9").pszGet(), L"");
  EXPECT_EQ(clBinder.wGetKeyType(L"T1", L"a") & 0x4000, 0x4000);
  EXPECT_EQ(clBinder.wGetKeyType(L"T9", L"a"), 0);
  m_clCommande.m_bNomsPhysiques = true;
  EXPECT_FALSE(clBinder.bGetDescriptionTable(L"T1", &m_clCommande));
  EXPECT_EQ(clBinder.nGetNbColonne(), 1);
  wchar_t sz[CCorrecteurSqlQBExec::kTAILLE_NOM];
  clBinder.GetNomColonne(0, sz);
  EXPECT_STREQ(sz, L"dummy");
  // Without a table manager only DUAL and the sub-queries exist.
  CCorrecteurSqlQBExec clSans(&m_clErreur, nullptr);
  EXPECT_FALSE(clSans.vbRequeteOuSnapshot(L"T1"));
  EXPECT_EQ(clSans.eExisteTable(L"Dual", &m_clCommande, m_stPosition), 0);
  EXPECT_FALSE(m_clErreur.bErreurLevee());
}

// Column references bound by the run-time binder against the real table
// manager: a bare name takes its FROM table and registers an item access
// holding the item's type and size; an index past the array's dimension
// and a name of no FROM table are refused with their numbers.
TEST_F(CorrecteurExec, ColumnReferencesBindToTheRealTablesItems) {
  From(L"T1", L"x");
  From(L"T2", L"y");
  CCorrecteurSqlQBExec clBinder(&m_clErreur, m_piTM);
  CColonne clA = Colonne(L"a");
  ASSERT_TRUE(clA.bVerifie(&clBinder, &m_clCommande, 0, 0)) << m_clErreur.pszGetMessage();
  EXPECT_STREQ(clA.pszGetNomTable(), L"T1");
  EXPECT_STREQ(clA.pszGetNomAliasTable(), L"x");
  ASSERT_EQ(m_clCommande.m_tabAcces.size(), 1u);
  const CInfoAccesQB* pclAcces = m_clCommande.vpclGetAccesQB(clA.nGetNumAcces());
  ASSERT_NE(pclAcces, nullptr);
  EXPECT_EQ(pclAcces->eGetTypeQB(), 5);
  EXPECT_EQ(clA.eGetTypeQB(&m_clCommande, nullptr), 5u);
  CColonne clC(L"y", L"c", -1, nullptr, nullptr);
  ASSERT_TRUE(clC.bVerifie(&clBinder, &m_clCommande, 0, 0)) << m_clErreur.pszGetMessage();
  EXPECT_EQ(clC.eGetTypeQB(&m_clCommande, nullptr), 24u);
  EXPECT_FALSE(m_clErreur.bErreurLevee());
  CColonne clB(L"x", L"b", 4, nullptr, nullptr);
  EXPECT_FALSE(clB.bVerifie(&clBinder, &m_clCommande, 0, 0));
  EXPECT_EQ(m_clErreur.nGetEntree(), 30);
  m_clErreur.RAZ();
  CColonne clZ = Colonne(L"zz");
  EXPECT_FALSE(clZ.bVerifie(&clBinder, &m_clCommande, 0, 0));
  EXPECT_EQ(m_clErreur.nGetEntree(), 10);
  EXPECT_STREQ(m_clErreur.pszGetColonne(), L"zz");
}

// A second reference of an access the binder described from the same
// strings (the FROM entry's name, the access's column name) takes the
// access's answers: shown by answers put in the access since, which that
// road alone reads, the refusal of enumerations asked with the flags of
// now. A write after a read, a name written in another case, a change of
// the current description, a renamed FROM entry and another binder
// describe it again from the table.
TEST_F(CorrecteurExec, AnAccessDescribedFromTheSameStringsAnswersItsSecondReference) {
  From(L"T1");
  m_clCommande.m_bAccesRetrouves = true;
  CCorrecteurSqlQBExec clBinder(&m_clErreur, m_piTM);
  CColonne clA = Colonne(L"a");
  ASSERT_TRUE(clA.bVerifie(&clBinder, &m_clCommande, 0, 0)) << m_clErreur.pszGetMessage();
  ASSERT_EQ(m_clCommande.m_tabAcces.size(), 1u);
  CInfoAccesQB* pclAcces = m_clCommande.vpclGetAccesQB(0);
  EXPECT_EQ(pclAcces->eGetTypeQB(), 5);
  EXPECT_EQ(clBinder.eGetTypeResultat(), 5u);
  ASSERT_NE(pclAcces->stGetDescription().nMarque, 0u);
  // The access answers eType, size 7, its description kept.
  const auto Retient = [&](u32 eType) {
    const CInfoAccesQB::STDescription st = pclAcces->stGetDescription();
    pclAcces->SetInfo(eType, 7, CAny(), 1, 0, CXYString<wchar_t>(), nullptr, nullptr);
    pclAcces->SetDescription(st);
  };
  // Bound again: the answer of the access or of the table (5, size 4).
  const auto eLie = [&](CCorrecteurSqlQBExec& cl, const wchar_t* pszNom, signed char bEcriture) -> u32 {
    CColonne clColonne = Colonne(pszNom);
    EXPECT_TRUE(clColonne.bVerifie(&cl, &m_clCommande, 0, bEcriture)) << pszNom << " " << m_clErreur.pszGetMessage();
    EXPECT_EQ(clColonne.nGetNumAcces(), 0) << pszNom;
    EXPECT_EQ(static_cast<u32>(pclAcces->eGetTypeQB()), cl.eGetTypeResultat()) << pszNom;
    return cl.eGetTypeResultat();
  };
  Retient(8);
  EXPECT_EQ(eLie(clBinder, L"a", 0), 8u);
  EXPECT_EQ(pclAcces->nGetTaillePhysique(), 7);
  Retient(42);
  clBinder.SetFlags(clBinder.dwGetFlags() | CCorrecteurSql::kFLAG_REFUSE_ENUMERATION);
  CColonne clRefusee = Colonne(L"a");
  EXPECT_FALSE(clRefusee.bVerifie(&clBinder, &m_clCommande, 0, 0));
  EXPECT_EQ(m_clErreur.nGetEntree(), 76);
  m_clErreur.RAZ();
  clBinder.SetFlags(clBinder.dwGetFlags() & ~CCorrecteurSql::kFLAG_REFUSE_ENUMERATION);
  // Written after it was read: its writability is checked.
  Retient(8);
  EXPECT_EQ(eLie(clBinder, L"a", 1), 5u);
  EXPECT_EQ(pclAcces->nGetTaillePhysique(), 4);
  // Read after it was written: the answers stand.
  Retient(8);
  EXPECT_EQ(eLie(clBinder, L"a", 0), 8u);
  Retient(8);
  EXPECT_EQ(eLie(clBinder, L"A", 0), 5u);
  Retient(8);
  ASSERT_TRUE(clBinder.bGetDescriptionTable(L"T2", &m_clCommande));
  EXPECT_EQ(eLie(clBinder, L"a", 0), 5u);
  clBinder.FinDescriptionTable();
  EXPECT_EQ(eLie(clBinder, L"a", 0), 5u);
  Retient(8);
  EXPECT_EQ(eLie(clBinder, L"a", 0), 8u);
  Retient(8);
  m_clCommande.vpclGetTable(0)->SetNom(L"T1");
  EXPECT_EQ(eLie(clBinder, L"a", 0), 5u);
  Retient(8);
  CCorrecteurSqlQBExec clAutre(&m_clErreur, m_piTM);
  EXPECT_EQ(eLie(clAutre, L"a", 0), 5u);
  EXPECT_FALSE(m_clErreur.bErreurLevee());
}

// ---- The small binders.

TEST_F(CorrecteurExec, AnExpressionBinderWithoutTableRaises77AndStops) {
  CCorrecteurExpression clBinder(&m_clErreur, nullptr);
  EXPECT_EQ(clBinder.eExisteTable(L"T1", &m_clCommande, m_stPosition), 2);
  EXPECT_EQ(m_clErreur.nGetEntree(), 77);
  EXPECT_EQ(TabErreurSql[77].nType, kGESTION_ERREUR);
  EXPECT_FALSE(clBinder.bIndiceColonneOk(L"T1", L"b", -1, &m_clCommande));
}

// A composite key and a column missing from the table raise 78; a plain
// column of the table binds.
TEST_F(CorrecteurExec, AnExpressionBinderRefusesACompositeKeyWith78) {
  ITableDesc* piDesc = m_piTM->vpiSQLGetTableDesc(L"T3", nullptr, nullptr);
  ASSERT_NE(piDesc, nullptr);
  IQBDataSourceDescription* piTable = piDesc->piGetQBDataSourceDescription();
  ASSERT_NE(piTable, nullptr);
  {
    CInfoFrom clFrom(L"T3", nullptr);
    CCorrecteurExpression clBinder(&m_clErreur, piTable);
    EXPECT_EQ(clBinder.eAppartientColonne(L"x", &clFrom, &m_clCommande, m_stPosition, m_stPosition, 0), 0);
    EXPECT_EQ(clBinder.eAppartientColonne(L"K", &clFrom, &m_clCommande, m_stPosition, m_stPosition, 0), 2);
    EXPECT_EQ(m_clErreur.nGetEntree(), 78);
    EXPECT_STREQ(m_clErreur.pszGetColonne(), L"K");
  }
  piTable->nExternalRelease();
  piDesc->dwRelease();
}

// A lone expression over T1 binds T1's columns, described with an empty
// Unicode default; another name raises 78 naming it and T1.
TEST_F(CorrecteurExec, AnExpressionBinderBindsItsTablesColumns) {
  ITableDesc* piDesc = m_piTM->vpiSQLGetTableDesc(L"T1", nullptr, nullptr);
  ASSERT_NE(piDesc, nullptr);
  IQBDataSourceDescription* piTable = piDesc->piGetQBDataSourceDescription();
  ASSERT_NE(piTable, nullptr);
  {
    CCorrecteurExpression clBinder(&m_clErreur, piTable);
    EXPECT_EQ(clBinder.eExisteTable(L"t1", &m_clCommande, m_stPosition), 0);
    CColonne clA = Colonne(L"a");
    EXPECT_EQ(clBinder.eRetrouveTable(clA, &m_clCommande, 0), CCorrecteurSql::kTROUVEE);
    EXPECT_STREQ(clA.pszGetNomTable(), L"T1");
    EXPECT_TRUE(clBinder.bIndiceColonneOk(L"T1", L"b", 3, &m_clCommande));
    EXPECT_FALSE(clBinder.bIndiceColonneOk(L"T1", L"b", 4, &m_clCommande));
    u32 eType = 0;
    unsigned nTaille = 0;
    CXYString<wchar_t> sLocale;
    CAny clDefaut;
    EXPECT_TRUE(clBinder.vbGetInfo(nullptr, nullptr, L"a", &m_clCommande, eType, nTaille, nullptr, nullptr, sLocale,
                                   &clDefaut, nullptr, nullptr, 0, m_stPosition));
    EXPECT_EQ(eType, 5u);
    EXPECT_EQ(clDefaut.nGetTypeCode(), 16);
    EXPECT_FALSE(clDefaut.bEstNull());
    EXPECT_FALSE(m_clErreur.bErreurLevee());
    CColonne clZ = Colonne(L"zz");
    EXPECT_EQ(clBinder.eRetrouveTable(clZ, &m_clCommande, 0), 2);  // every error stops this manager
    EXPECT_EQ(m_clErreur.nGetEntree(), 78);
    EXPECT_STREQ(m_clErreur.pszGetMessage(), L"The column zz cannot be used from table T1.");
    // A manager that lets the errors of level 0 go on: the answer is 1.
    CGestionErreur clContinue(TabErreurSql, kNB_TAB_ERREUR_SQL, 0, nullptr, nullptr);
    CCorrecteurExpression clBinder2(&clContinue, piTable);
    EXPECT_EQ(clBinder2.eRetrouveTable(clZ, &m_clCommande, 0), 1);
  }
  piTable->nExternalRelease();
  piDesc->dwRelease();
}

// A filter on T1 accepts any table name but binds only T1's columns: a
// FROM entry of another table raises 22 naming T1.
TEST_F(CorrecteurExec, AFilterBinderRefusesAnotherTableWith22) {
  CCorrecteurFiltreQB clBinder(&m_clErreur, m_piTM, L"T1");
  EXPECT_EQ(clBinder.eExisteTable(L"anything", &m_clCommande, m_stPosition), 0);
  CInfoFrom clT1(L"T1", nullptr);
  CInfoFrom clT2(L"T2", nullptr);
  EXPECT_EQ(clBinder.eAppartientColonne(L"a", &clT1, &m_clCommande, m_stPosition, m_stPosition, 0), 0);
  EXPECT_TRUE(clBinder.bIndiceColonneOk(L"T1", L"b", 3, &m_clCommande));
  EXPECT_FALSE(clBinder.bIndiceColonneOk(L"T1", L"b", 4, &m_clCommande));
  EXPECT_EQ(clBinder.eAppartientColonne(L"b", &clT2, &m_clCommande, m_stPosition, m_stPosition, 0), 2);
  EXPECT_EQ(m_clErreur.nGetEntree(), 22);
  EXPECT_NE(std::wcsstr(m_clErreur.pszGetMessage(), L"T1"), nullptr) << m_clErreur.pszGetMessage();
  // Unqualified columns are the filtered table's, described with the
  // integer 0 as default; another name raises 10.
  CSqlErreur clErreur2;
  CCorrecteurFiltreQB clBinder2(&clErreur2, m_piTM, L"T1");
  CColonne clB = Colonne(L"b");
  EXPECT_EQ(clBinder2.eRetrouveTable(clB, &m_clCommande, 0), CCorrecteurSql::kTROUVEE);
  EXPECT_STREQ(clB.pszGetNomTable(), L"T1");
  u32 eType = 0;
  unsigned nTaille = 0;
  CXYString<wchar_t> sLocale;
  CAny clDefaut;
  EXPECT_TRUE(clBinder2.vbGetInfo(L"T1", nullptr, L"b", &m_clCommande, eType, nTaille, nullptr, nullptr, sLocale,
                                  &clDefaut, nullptr, nullptr, 0, m_stPosition));
  EXPECT_EQ(eType, 2u);
  EXPECT_EQ(clDefaut.nGetTypeCode(), 8);
  CColonne clZ = Colonne(L"zz");
  EXPECT_EQ(clBinder2.eRetrouveTable(clZ, &m_clCommande, 0), 2);
  EXPECT_EQ(clErreur2.nGetEntree(), 10);
  EXPECT_EQ(clErreur2.stGetPosition().left, 7);
}

// With every flag set only the composite key's 80 is raised; a column
// without any passes.
TEST_F(CorrecteurExec, CheckWritableRaisesTheFirstFlagsCodeOnly) {
  CCorrecteurExpression clBinder(&m_clErreur, nullptr);
  EXPECT_TRUE(clBinder._bCheckWritable(false, false, false, L"T", L"c", m_stPosition));
  EXPECT_FALSE(m_clErreur.bErreurLevee());
  EXPECT_FALSE(clBinder._bCheckWritable(true, true, true, L"T", L"c", m_stPosition));
  EXPECT_EQ(m_clErreur.nGetEntree(), 80);
  CGestionErreur clContinue(TabErreurSql, kNB_TAB_ERREUR_SQL, 0, nullptr, nullptr);
  CCorrecteurExpression clBinder2(&clContinue, nullptr);
  EXPECT_FALSE(clBinder2._bCheckWritable(false, true, true, L"T", L"c", m_stPosition));
  EXPECT_EQ(clContinue.nGetEntree(), 81);
}

TEST(CorrecteurSqlQB, PurgeCrochetRemovesEnclosingBrackets) {
  wchar_t sz1[] = L"[my table]";
  wchar_t sz2[] = L"plain]";
  EXPECT_STREQ(CCorrecteurSqlQB::ms_pszPurgeCrochet(sz1), L"my table");
  EXPECT_STREQ(CCorrecteurSqlQB::ms_pszPurgeCrochet(sz2), L"plain]");
}

}  // namespace
}  // namespace vj
