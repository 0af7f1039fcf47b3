// Column references: their text and quoting, their comparison, the binding
// of their names with its errors, renaming and copies.
#include "sql/expressions/CColonne.h"

#include <gtest/gtest.h>

#include "sql/module/CGestionErreur.h"
#include "tests/support/ArbresSQL.h"
#include "util/containers/CHashTableBounce.h"

namespace vj::test {
namespace {

using CColonneTest = CTestArbresSQL;

std::wstring SQL(CColonne& cl) {
  CXYString<wchar_t> s;
  cl.bGetSQL(&s);
  return s.pszGet();
}

CInfoToken Token(u16 nDebut, u16 nFin) {
  CInfoToken st;
  st.nLigneDebut = st.nLigneFin = 1;
  st.nColonneDebut = nDebut;
  st.nColonneFin = nFin;
  return st;
}

TEST_F(CColonneTest, TextQuotesWhatANameCannotBeAndMarksIndexAliasAndOuterJoin) {
  struct stCas {
    const wchar_t* pszTable;
    const wchar_t* pszAlias;  // null: the table name
    const wchar_t* pszColonne;
    int nIndice;
    bool bJointure;
    const wchar_t* pszAttendu;
  };
  const stCas tab[] = {
      {L"", nullptr, L"select", -1, false, L"\"select\" "},    // a keyword in lower case is quoted too
      {L"", nullptr, L"SELECT", -1, false, L"\"SELECT\" "},
      {L"", nullptr, L"Select", -1, false, L"\"Select\" "},
      {L"", nullptr, L"selection", -1, false, L"selection "},
      // The words the scanner reads as other keywords' (AND, OR, INTEGER).
      {L"", nullptr, L"ET", -1, false, L"\"ET\" "},
      {L"", nullptr, L"ou", -1, false, L"\"ou\" "},
      {L"", nullptr, L"Int", -1, false, L"\"Int\" "},
      {L"", nullptr, L"ete", -1, false, L"ete "},
      {L"", nullptr, L"a\"b", -1, false, L"\"a\"\"b\" "},
      {L"", nullptr, L"\u00e9t\u00e9", -1, false, L"\u00e9t\u00e9 "},
      {L"", nullptr, L"x\u0416", -1, false, L"\"x\u0416\" "},  // above 255: quoted
      {L"", nullptr, L"1a", -1, false, L"\"1a\" "},
      {L"", nullptr, L"a b", -1, false, L"\"a b\" "},
      {L"T", nullptr, L"C", 3, false, L"T.C[3] "},
      {L"T", nullptr, L"C", 0, false, L"T.C "},
      {L"T", nullptr, L"C", -1, false, L"T.C "},
      {L"T", L"A", L"C", -1, false, L"A.C "},
      {L"T", L"t", L"C", -1, false, L"T.C "},  // an alias equal but for case is not shown
      {L"T", nullptr, L"C", -1, true, L"T.C (+) "},
      {L"from", nullptr, L"C", -1, false, L"\"from\".C "},
      // A name of no text (written "" or []) is a name still: quoted, with
      // its table, index and mark, never nothing.
      {L"", nullptr, L"", -1, false, L"\"\" "},
      {L"T", nullptr, L"", 2, false, L"T.\"\"[2] "},
      {L"", nullptr, L"", -1, true, L"\"\" (+) "},
  };
  for (const stCas& c : tab) {
    CColonne cl(c.pszTable, c.pszColonne, c.nIndice, nullptr, nullptr);
    if (c.pszAlias != nullptr) cl.SetNomAliasTable(c.pszAlias);
    if (c.bJointure) cl.SetJointureExterne();
    EXPECT_EQ(SQL(cl), c.pszAttendu) << c.pszColonne;
  }
  // Binding left no table part: the column alone.
  CColonne clSeule(L"C");
  clSeule.SetNomTable(L"T");
  EXPECT_EQ(SQL(clSeule), L"C ");
  EXPECT_EQ(std::wstring(clSeule.csGetNomComplet().pszGet()), L"T.C");
}

TEST_F(CColonneTest, ANameSetHoldsTheCachesStringOfItsTextOnce) {
  // Whether the text is the field's own, another name's of the column or
  // a new one, each name ends as the cache's string of its text, held by
  // one use; an empty name is the one empty text of every column, which
  // holds nothing of the cache.
  enum { kTABLE, kALIAS, kCOLONNE };
  struct STCas {
    const wchar_t* pszTable;
    const wchar_t* pszAlias;  // null: the table name
    const wchar_t* pszColonne;
    int eChamp;
    const wchar_t* pszTexte;  // null: the empty name
  };
  const STCas tab[] = {
      {L"T", nullptr, L"C", kTABLE, L"T"},       {L"T", nullptr, L"C", kALIAS, L"T"},
      {L"T", L"A", L"C", kALIAS, L"T"},          {L"T", L"A", L"C", kTABLE, L"A"},
      {L"T", L"A", L"C", kTABLE, L"C"},          {L"T", L"A", L"C", kCOLONNE, L"A"},
      {L"", nullptr, L"C", kTABLE, L"CLIENT"},   {L"", nullptr, L"C", kALIAS, nullptr},
      {L"T", nullptr, L"C", kCOLONNE, nullptr},  {L"T", L"A", L"C", kALIAS, L"a"},
      {L"T", nullptr, L"C", kTABLE, L"t"},       {L"\u00c9t\u00e9", nullptr, L"C", kALIAS, L"\u00c9t\u00e9"},
      {L"T", L"A", L"C", kTABLE, L""},           {nullptr, nullptr, L"C", kALIAS, L"A"},
      {L"", L"A", L"C", kALIAS, nullptr},        {L"T", nullptr, L"", kCOLONNE, L"C"},
      {L"", nullptr, L"C", kTABLE, L""},         {L"", nullptr, L"C", kALIAS, L""},
      {L"", nullptr, L"", kCOLONNE, L""},        {L"", nullptr, L"", kCOLONNE, L"C"},
      {L"T", nullptr, L"C", kTABLE, L"C"},       {L"", L"A", L"C", kTABLE, L"A"},
  };
  auto Cache = [&](const wchar_t* psz) {
    const wchar_t* pszCache = m_clQBUtil.m_clCache.__vpszGetStringFromCaseSensitiveCache__(psz);
    m_clQBUtil.m_clCache.__vReleaseStringFromCaseSensitiveCache__(pszCache);
    return pszCache;
  };
  const CColonne clVide(L"", L"", -1, nullptr, nullptr);
  const wchar_t* pszVide = clVide.pszGetNomTable();
  ASSERT_NE(pszVide, nullptr);
  EXPECT_STREQ(pszVide, L"");
  EXPECT_EQ(clVide.pszGetNomAliasTable(), pszVide);
  EXPECT_EQ(clVide.pszGetNomColonne(), pszVide);
  EXPECT_NE(pszVide, Cache(L""));
  for (const STCas& c : tab) {
    const long nAvant = m_clQBUtil.m_clCache.m_nReferences;
    {
      CColonne cl(c.pszTable, c.pszColonne, -1, nullptr, nullptr);
      if (c.pszAlias != nullptr) cl.SetNomAliasTable(c.pszAlias);
      const wchar_t* pszTable = c.pszTable != nullptr ? c.pszTable : L"";
      std::wstring asAttendu[] = {pszTable, c.pszAlias != nullptr ? c.pszAlias : pszTable, c.pszColonne};
      asAttendu[c.eChamp] = c.pszTexte != nullptr ? c.pszTexte : L"";
      if (c.eChamp == kTABLE) cl.SetNomTable(c.pszTexte);
      if (c.eChamp == kALIAS) cl.SetNomAliasTable(c.pszTexte);
      if (c.eChamp == kCOLONNE) cl.SetNomColonne(c.pszTexte);
      const wchar_t* apsz[] = {cl.pszGetNomTable(), cl.pszGetNomAliasTable(), cl.pszGetNomColonne()};
      long nTenus = 0;
      for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(apsz[i], asAttendu[i]) << i << " " << (c.pszTexte != nullptr ? c.pszTexte : L"(null)");
        EXPECT_EQ(apsz[i], asAttendu[i].empty() ? pszVide : Cache(asAttendu[i].c_str())) << i;
        if (!asAttendu[i].empty()) ++nTenus;
      }
      EXPECT_EQ(m_clQBUtil.m_clCache.m_nReferences, nAvant + nTenus)
          << (c.pszTexte != nullptr ? c.pszTexte : L"(null)");
      // A copy holds the same strings, one use more of each text.
      CColonne clCopie(cl);
      EXPECT_EQ(clCopie.pszGetNomTable(), apsz[0]);
      EXPECT_EQ(clCopie.pszGetNomAliasTable(), apsz[1]);
      EXPECT_EQ(clCopie.pszGetNomColonne(), apsz[2]);
      EXPECT_EQ(m_clQBUtil.m_clCache.m_nReferences, nAvant + 2 * nTenus);
    }
    EXPECT_EQ(m_clQBUtil.m_clCache.m_nReferences, nAvant);
  }
}

TEST_F(CColonneTest, TheEmptyNameTakesItsHoldersStringOfTheCacheByOneUse) {
  // A column named without table holds the empty name: its table and
  // alias set from a FROM entry's strings of the cache share them by one
  // use each; set again to the same strings, nothing changes; the empty
  // holder gives the empty name back.
  const CXCachedString sTable(L"CLIENT");
  const CXCachedString sAlias(L"CL");
  const CXCachedString sVide;
  const long nAvant = m_clQBUtil.m_clCache.m_nReferences;
  {
    CColonne cl(L"", L"NOM", -1, nullptr, nullptr);
    const long nColonne = m_clQBUtil.m_clCache.m_nReferences;
    EXPECT_EQ(nColonne, nAvant + 1);
    for (int nFois = 0; nFois < 2; ++nFois) {
      cl.SetNomAliasTable(sAlias.pszGet(), sAlias);
      cl.SetNomTable(sTable.pszGet(), sTable);
      EXPECT_EQ(cl.pszGetNomAliasTable(), sAlias.pszGet()) << nFois;
      EXPECT_EQ(cl.pszGetNomTable(), sTable.pszGet()) << nFois;
      EXPECT_EQ(m_clQBUtil.m_clCache.m_nReferences, nColonne + 2) << nFois;
    }
    cl.SetNomTable(sVide.pszGetOuVide(), sVide);
    EXPECT_STREQ(cl.pszGetNomTable(), L"");
    EXPECT_EQ(m_clQBUtil.m_clCache.m_nReferences, nColonne + 1);
    // A name set to its own string stays as it is.
    cl.SetNomAliasTable(cl.pszGetNomAliasTable());
    EXPECT_EQ(cl.pszGetNomAliasTable(), sAlias.pszGet());
    EXPECT_EQ(m_clQBUtil.m_clCache.m_nReferences, nColonne + 1);
  }
  EXPECT_EQ(m_clQBUtil.m_clCache.m_nReferences, nAvant);
}

TEST_F(CColonneTest, ValidNamesFollowTheLanguageAboveLatin1) {
  EXPECT_TRUE(CColonne::bNomValide(L"x\u0416"));
  EXPECT_TRUE(bNeedEscapement(L"x\u0416"));
  EXPECT_TRUE(CColonne::bNomValide(L"_a1\u00e7"));
  EXPECT_FALSE(CColonne::bNomValide(L"\u00c9t\u00e9"));  // capital accented letters are not listed
  EXPECT_FALSE(CColonne::bNomValide(L"a\u00b5"));
  EXPECT_FALSE(CColonne::bNomValide(L"1a"));
  EXPECT_FALSE(CColonne::bNomValide(nullptr));
  EXPECT_TRUE(bNeedEscapement(nullptr));
}

TEST_F(CColonneTest, SameFullNameComparesColumnsExactlyAndTablesLoosely) {
  CColonne a(L"a", L"C", -1, nullptr, nullptr);
  CColonne b(L"A", L"C", -1, nullptr, nullptr);
  CColonne c(L"T", L"C", -1, nullptr, nullptr);
  CColonne d(L"T", L"c", -1, nullptr, nullptr);
  CColonne e(L"\u00c9", L"C", -1, nullptr, nullptr);
  CColonne f(L"E", L"C", -1, nullptr, nullptr);
  EXPECT_TRUE(a.bMemeNomComplet(&b));
  EXPECT_FALSE(c.bMemeNomComplet(&d));
  EXPECT_TRUE(e.bMemeNomComplet(&f));
  EXPECT_FALSE(a.bMemeNomComplet(&c));
  // Equal names are one cached text.
  EXPECT_EQ(a.pszGetNomColonne(), c.pszGetNomColonne());
  EXPECT_EQ(a.pszGetNomTable(), a.pszGetNomAliasTable());
}

TEST_F(CColonneTest, TokenSpansTableAndColumn) {
  const CInfoToken t = Token(3, 4), c = Token(6, 9);
  CColonne cl(L"T", L"C", -1, &t, &c);
  CInfoToken st;
  cl.GetTokenComplet(&st);
  EXPECT_EQ(st.nColonneDebut, 3);
  EXPECT_EQ(st.nColonneFin, 9);
  CColonne cl2(L"", L"C", -1, nullptr, &c);
  cl2.GetTokenComplet(&st);
  EXPECT_EQ(st.nColonneDebut, 6);
}

// ---- Binding.

class CLiaisonTest : public CTestArbresSQL {
 protected:
  void SetUp() override {
    CTestArbresSQL::SetUp();
    m_clCommande.AjouteFrom(L"CLIENT", L"CL");
    m_clCommande.AjouteFrom(L"COMMANDE");
  }
  CSqlErreur m_clErreur;
  CCorrecteurScripte m_clCorrecteur{&m_clErreur};
  const CInfoToken m_stTable = Token(1, 2);
  const CInfoToken m_stColonne = Token(4, 8);
};

TEST_F(CLiaisonTest, AQualifiedNameTakesItsFromEntryAndRegistersAnItemAccess) {
  CColonne cl(L"cl", L"NOM", 2, &m_stTable, &m_stColonne);
  m_clCorrecteur.m_eType = 2;
  ASSERT_TRUE(cl.bVerifie(&m_clCorrecteur, &m_clCommande, 0, 0));
  EXPECT_STREQ(cl.pszGetNomTable(), L"CLIENT");
  EXPECT_STREQ(cl.pszGetNomAliasTable(), L"cl");
  ASSERT_EQ(m_clCommande.m_tabAcces.size(), 1u);
  EXPECT_EQ(m_clCommande.m_tabAcces[0].sColonne, L"NOM");
  EXPECT_EQ(m_clCommande.m_tabAcces[0].nIndice, 2);
  EXPECT_FALSE(m_clCommande.m_tabAcces[0].bPrincipale);
  EXPECT_EQ(cl.nGetNumAcces(), 0);
  EXPECT_EQ(m_clCorrecteur.eGetTypeResultat(), 2u);
  // The item access answers the typing questions.
  EXPECT_EQ(cl.eGetTypeQB(&m_clCommande, nullptr), 2u);
  EXPECT_EQ(cl.nGetSize(&m_clCommande), 4u);
  int nEntiere = 0, nDecimale = 0;
  cl.GetIntegerAndDecimalPart(&m_clCommande, nullptr, &nEntiere, &nDecimale);
  EXPECT_EQ(nEntiere, 7);
  EXPECT_EQ(nDecimale, 2);
  EXPECT_STREQ(cl.pszGetUnicodeLocale(&m_clCommande, nullptr), L"fr-FR");
  // Unbound: nothing known.
  CColonne clLibre(L"", L"X", -1, nullptr, nullptr);
  EXPECT_EQ(clLibre.eGetTypeQB(&m_clCommande, nullptr), 0u);
  EXPECT_EQ(clLibre.pszGetUnicodeLocale(&m_clCommande, nullptr), nullptr);
}

TEST_F(CLiaisonTest, ErrorsAreRaisedAtTheirTokensWithTheirArguments) {
  struct stCas {
    const wchar_t* pszTable;
    int nIndice;
    int eRetrouve;
    signed char bAliasRefuse;
    u32 eType;
    u32 dwFlags;
    const wchar_t* pszAliasTrouve;
    int nEntree;
    bool bSurTable;
    const wchar_t* pszMessage;
  };
  const stCas tab[] = {
      {L"X", -1, 0, 0, 4, 0, L"", 11, true, L"The table X is not in the FROM clause."},
      {L"", -1, CCorrecteurSql::kABSENTE, 0, 4, 0, L"", 10, false,
       L"The column C is in no table of the statement (table )."},
      {L"", -1, CCorrecteurSql::kTROUVEE, 0, 4, 0, L"Z", 18, false,
       L"The table chosen for the column C is not in the FROM clause."},
      {L"", -1, CCorrecteurSql::kALIAS_AGREGAT, 0, 4, 0, L"", 23, false,
       L"The name C stands for an aggregate, which cannot be used here (table )."},
      {L"COMMANDE", 5, 0, 0, 4, 0, L"", 30, false, L"The index 5 is not valid for the item COMMANDE.C."},
      {L"", -1, CCorrecteurSql::kALIAS_SELECT, 1, 4, 0, L"", 38, false,
       L"The select-list alias C cannot be used here."},
      {L"COMMANDE", -1, 0, 0, 42, CCorrecteurSql::kFLAG_REFUSE_ENUMERATION, L"", 76, false,
       L"The item COMMANDE.C is an enumeration or a combination, which cannot be used here."},
  };
  for (const stCas& c : tab) {
    CSqlErreur clErreur;
    CCorrecteurScripte clCorrecteur(&clErreur);
    clCorrecteur.m_eRetrouve = c.eRetrouve;
    clCorrecteur.m_sTable = L"CLIENT";
    clCorrecteur.m_sAlias = c.pszAliasTrouve;
    clCorrecteur.m_nIndiceMax = 3;
    clCorrecteur.m_eType = c.eType;
    clCorrecteur.SetFlags(c.dwFlags);
    CColonne cl(c.pszTable, L"C", c.nIndice, &m_stTable, &m_stColonne);
    EXPECT_FALSE(cl.bVerifie(&clCorrecteur, &m_clCommande, c.bAliasRefuse, 0)) << c.nEntree;
    EXPECT_EQ(clErreur.nGetEntree(), c.nEntree);
    EXPECT_STREQ(clErreur.pszGetMessage(), c.pszMessage);
    const tagRECT st = (c.bSurTable ? m_stTable : m_stColonne).stGetPosition();
    EXPECT_EQ(clErreur.stGetPosition().left, st.left) << c.nEntree;
    EXPECT_EQ(clErreur.stGetPosition().right, st.right) << c.nEntree;
  }
}

TEST_F(CLiaisonTest, AnUnboundNameRecordsTableAndColumnAndAWarningLetsBindingGoOn) {
  CSqlErreur clErreur;
  CCorrecteurScripte clCorrecteur(&clErreur);
  CColonne cl(L"", L"PRIX", -1, nullptr, &m_stColonne);
  cl.SetNomAliasTable(L"X");
  EXPECT_FALSE(cl.bVerifie(&clCorrecteur, &m_clCommande, 0, 0));
  EXPECT_EQ(clErreur.nGetEntree(), 10);
  EXPECT_STREQ(clErreur.pszGetColonne(), L"PRIX");
  EXPECT_STREQ(clErreur.pszGetTable(), L"");

  // Where the manager keeps warnings as warnings, the unknown table (11) and
  // the missing FROM entry (18) let the statement go on.
  CGestionErreur clAvert(TabErreurSql, kNB_TAB_ERREUR_SQL, 0, nullptr, nullptr);
  CCorrecteurScripte clCorrecteur2(&clAvert);
  CColonne clX(L"X", L"C", -1, &m_stTable, &m_stColonne);
  EXPECT_FALSE(clX.bVerifie(&clCorrecteur2, &m_clCommande, 0, 0));  // 11 ends the binding all the same
  EXPECT_FALSE(clAvert.bErreurLevee());
  clCorrecteur2.m_eRetrouve = CCorrecteurSql::kTROUVEE;
  clCorrecteur2.m_sAlias = L"Z";
  CColonne clZ(L"", L"C", -1, nullptr, &m_stColonne);
  EXPECT_TRUE(clZ.bVerifie(&clCorrecteur2, &m_clCommande, 0, 0));
  EXPECT_EQ(clAvert.nGetEntree(), 18);
  EXPECT_FALSE(clAvert.bErreurLevee());
  EXPECT_EQ(clZ.nGetNumAcces(), -1);  // nothing to register it in
  CColonne clAbsent(L"", L"C", -1, nullptr, &m_stColonne);
  clCorrecteur2.m_eRetrouve = CCorrecteurSql::kABSENTE;
  EXPECT_TRUE(clAbsent.bVerifie(&clCorrecteur2, &m_clCommande, 0, 0));
  EXPECT_EQ(clAvert.nGetEntree(), 10);
}

TEST_F(CLiaisonTest, ANameFoundOnlyInTheMainQueryIsACorrelatedAccess) {
  CCommandeScriptee clSousRequete;
  clSousRequete.AjouteFrom(L"LIGNE");
  clSousRequete.m_piPrincipale = &m_clCommande;
  m_clCorrecteur.m_piPrincipale = &m_clCommande;
  m_clCorrecteur.m_eRetrouve = CCorrecteurSql::kABSENTE;
  m_clCorrecteur.m_eRetrouvePrincipale = CCorrecteurSql::kTROUVEE;
  m_clCorrecteur.m_sTable = L"CLIENT";
  m_clCorrecteur.m_sAlias = L"CL";
  CColonne cl(L"", L"NOM", -1, nullptr, &m_stColonne);
  ASSERT_TRUE(cl.bVerifie(&m_clCorrecteur, &clSousRequete, 0, 0));
  EXPECT_NE(cl.byGetFlags() & CColonne::kPRINCIPALE, 0);
  ASSERT_EQ(clSousRequete.m_tabAcces.size(), 1u);  // registered in the sub-query
  EXPECT_TRUE(clSousRequete.m_tabAcces[0].bPrincipale);
  EXPECT_EQ(clSousRequete.m_tabAcces[0].sAlias, L"CL");
  EXPECT_EQ(m_clCorrecteur.m_nRetrouve, 2);

  // Qualified by a table of the main query.
  CColonne clQ(L"COMMANDE", L"NUM", -1, &m_stTable, &m_stColonne);
  ASSERT_TRUE(clQ.bVerifie(&m_clCorrecteur, &clSousRequete, 0, 0));
  EXPECT_NE(clQ.byGetFlags() & CColonne::kPRINCIPALE, 0);
  // A table of the sub-query itself.
  CColonne clL(L"LIGNE", L"NUM", -1, &m_stTable, &m_stColonne);
  ASSERT_TRUE(clL.bVerifie(&m_clCorrecteur, &clSousRequete, 0, 0));
  EXPECT_EQ(clL.byGetFlags() & CColonne::kPRINCIPALE, 0);
}

TEST_F(CLiaisonTest, OnTheServerNothingIsBoundUnlessAsked) {
  m_clCommande.m_bServeur = true;
  m_clCorrecteur.SetResultat(9, nullptr, nullptr);
  CColonne cl(L"X", L"C", -1, &m_stTable, &m_stColonne);
  EXPECT_TRUE(cl.bVerifie(&m_clCorrecteur, &m_clCommande, 0, 0));
  EXPECT_EQ(m_clCorrecteur.eGetTypeResultat(), 0u);
  EXPECT_TRUE(m_clCommande.m_tabAcces.empty());
  CColonne cl2(L"", L"C", -1, nullptr, &m_stColonne);
  EXPECT_TRUE(cl2.bVerifie(&m_clCorrecteur, &m_clCommande, 0, 0));
  EXPECT_EQ(m_clCorrecteur.m_nInfo, 0);
  // Asked to bind on the server too: the unknown table is reported.
  m_clCorrecteur.SetFlags(CCorrecteurSql::kFLAG_VERIFIE_SERVEUR);
  EXPECT_FALSE(cl.bVerifie(&m_clCorrecteur, &m_clCommande, 0, 0));
  EXPECT_EQ(m_clErreur.nGetEntree(), 11);
}

TEST_F(CLiaisonTest, ASelectAliasIsMarkedAndRegisteredWithoutItemInformation) {
  m_clCorrecteur.m_eRetrouve = CCorrecteurSql::kALIAS_SELECT;
  CColonne cl(L"", L"TOTAL", -1, nullptr, &m_stColonne);
  ASSERT_TRUE(cl.bVerifie(&m_clCorrecteur, &m_clCommande, 0, 0));
  EXPECT_NE(cl.byGetFlags() & CColonne::kALIAS_SELECT, 0);
  EXPECT_EQ(cl.nGetNumAcces(), 0);
  EXPECT_EQ(m_clCorrecteur.m_nInfo, 0);
}

TEST_F(CLiaisonTest, AnAccessTakesTheColumnsCachedNamesAndAnEmptyNameByItsText) {
  // The names of the cache go as they are; a column whose alias or name
  // is empty (its one empty text, none of the cache's) gives both by their
  // texts: the same access either way.
  struct STCas {
    const wchar_t* pszTable;
    const wchar_t* pszColonne;
    int eRetrouve;
    const wchar_t* pszAlias;  // the binder's answer
    const wchar_t* pszAliasAttendu;
    bool bDuCache;
  };
  const STCas tab[] = {
      {L"cl", L"NOM", -1, nullptr, L"cl", true},
      {L"COMMANDE", L"NUM", -1, nullptr, L"COMMANDE", true},
      {L"", L"NOM", CCorrecteurSql::kTROUVEE, L"CL", L"CL", true},
      {L"", L"TOTAL", CCorrecteurSql::kALIAS_SELECT, nullptr, L"", false},
      {nullptr, L"TOTAL", CCorrecteurSql::kALIAS_SELECT, nullptr, L"", false},
  };
  for (const STCas& c : tab) {
    CCommandeScriptee clCommande;
    clCommande.AjouteFrom(L"CLIENT", L"CL");
    clCommande.AjouteFrom(L"COMMANDE");
    if (c.eRetrouve >= 0) m_clCorrecteur.m_eRetrouve = c.eRetrouve;
    m_clCorrecteur.m_sTable = L"CLIENT";
    m_clCorrecteur.m_sAlias = c.pszAlias != nullptr ? c.pszAlias : L"";
    CColonne cl(c.pszTable, c.pszColonne, -1, c.pszTable != nullptr && *c.pszTable != 0 ? &m_stTable : nullptr,
                &m_stColonne);
    ASSERT_TRUE(cl.bVerifie(&m_clCorrecteur, &clCommande, 0, 0)) << c.pszColonne;
    ASSERT_EQ(clCommande.m_tabAcces.size(), 1u) << c.pszColonne;
    const auto& st = clCommande.m_tabAcces[0];
    EXPECT_EQ(st.sAlias, c.pszAliasAttendu) << c.pszColonne;
    EXPECT_EQ(st.sColonne, c.pszColonne);
    EXPECT_EQ(st.bDuCache, c.bDuCache) << c.pszColonne;
    EXPECT_STREQ(st.pclInfo->pszGetNomRubrique(), c.pszColonne);
    if (st.bDuCache) {
      EXPECT_EQ(st.pszAliasDonne, cl.pszGetNomAliasTable());
      EXPECT_EQ(st.pszColonneDonnee, cl.pszGetNomColonne());
    }
  }
}

TEST_F(CLiaisonTest, AllColumnsOfATableAreCheckedByTheirTable) {
  CColonne cl(L"cl", L"*", -1, &m_stTable, nullptr);
  EXPECT_TRUE(cl.bVerifieTable(&m_clCorrecteur, &m_clCommande));
  EXPECT_STREQ(cl.pszGetNomTable(), L"CLIENT");
  CColonne clX(L"X", L"*", -1, &m_stTable, nullptr);
  EXPECT_FALSE(clX.bVerifieTable(&m_clCorrecteur, &m_clCommande));
  EXPECT_EQ(m_clErreur.nGetEntree(), 11);
}

// ---- Rewriting and copies.

TEST_F(CColonneTest, TableNamesAreRenamedIgnoringCaseAndAccents) {
  CTemplateHashTableNomLogique<CXYString<wchar_t>, CXYString<wchar_t>, const wchar_t*> clRenommages(7);
  clRenommages[CXYString<wchar_t>(L"CL\u00c9")] = CXYString<wchar_t>(L"CLIENT_2026");
  CColonne cl(L"cle", L"C", -1, nullptr, nullptr);
  cl.PatchTableName(clRenommages);
  EXPECT_STREQ(cl.pszGetNomTable(), L"CLIENT_2026");
  EXPECT_STREQ(cl.pszGetNomAliasTable(), L"CLIENT_2026");
  CColonne cl2(L"T", L"C", -1, nullptr, nullptr);
  cl2.SetNomAliasTable(L"Cl\u00e9");
  cl2.PatchTableName(clRenommages);
  EXPECT_STREQ(cl2.pszGetNomTable(), L"T");
  EXPECT_STREQ(cl2.pszGetNomAliasTable(), L"CLIENT_2026");
}

TEST_F(CColonneTest, ACopyTakesEveryFieldAndIsRecordedOnce) {
  const CInfoToken t = Token(1, 2), c = Token(4, 5);
  CColonne cl(L"T", L"C", 2, &t, &c);
  cl.SetNomAliasTable(L"A");
  cl.SetJointureExterne();
  CHashTableBounce clCopies(7);
  clCopies.SetHashVal(CHashTableBounce::dwPtrHashVal);
  clCopies.SetCmp(CHashTableBounce::nPtrCompare);
  CColonne* pcl = cl.vxpclCopyContext(nullptr, &clCopies, nullptr, 0);
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(SQL(*pcl), L"A.C[2] (+) ");
  EXPECT_EQ(pcl->pszGetNomTable(), cl.pszGetNomTable());
  EXPECT_EQ(pcl->clGetTokenColonne().nColonneFin, 5);
  void* pv = nullptr;
  ASSERT_TRUE(clCopies.bGetElement(&cl, &pv, nullptr));
  EXPECT_EQ(pv, pcl);
  EXPECT_EQ(clCopies.dwGetNumElement(), 1u);
  delete pcl;
  CColonne clCopie(cl);
  EXPECT_TRUE(clCopie.bMemeNomComplet(&cl));
  EXPECT_EQ(clCopie.byGetFlags(), cl.byGetFlags());
}

}  // namespace
}  // namespace vj::test
