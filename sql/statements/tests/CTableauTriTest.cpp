// ORDER BY over real tables: keys turned into select-list positions, the
// range failure that ends the check whatever the error manager, the
// invisible entries of each version, the parameter keys and their safe
// form, text, duplicates and context copies.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "include/IExpOpExpression.h"
#include "sql/expressions/COpParametre.h"
#include "sql/statements/CParameterValueSet.h"
#include "sql/statements/CTableauTri.h"
#include "tests/support/ClausesSurTables.h"
#include "tests/support/CopiesContexte.h"
#include "tests/support/ValeursAny.h"

namespace vj {
namespace {

// Position, Expression and Parametre gather keys in m_pclTri, and bVerifieTri then resolves them
// against the select list of m_pclRequete, so a test that expects positions selects its columns
// first. The helpers' tokens start at 30, the number the error position checks compare with.
class CTableauTriTest : public test::CTestClausesSurTables {
 protected:
  // Gives the next statement an empty key list. The reset comes first so that the old keys are
  // destroyed before the new list is built; a plain assignment would build the new list first.
  void LibereClauses() override {
    m_pclTri.reset();
    m_pclTri = std::make_unique<CTableauTri>();
  }
  // SELECT a, b FROM T, checked.
  void SelectAB() {
    SelectColonne(L"a");
    SelectColonne(L"b");
    // A fatal failure here leaves this helper only; the calling test carries on.
    ASSERT_TRUE(bVerifieSelect()) << sErreur();
  }
  // ORDER BY n (from 1, as written).
  void Position(int n, eSENSTRI e = kTRI_ASCENDANT) {
    const CInfoToken cl(30, 31);
    // Positions are held from 0: Position(2) stores 1, and Position(0) stores -1, the value an
    // unresolved key also shows.
    m_pclTri->AjouteTri(n - 1, e, &cl);
  }
  // The tree is tied to m_pclRequete before it joins the list, so in a loop this has to follow
  // NouvelleRequete.
  void Expression(COpExpression* pcl, eSENSTRI e = kTRI_ASCENDANT) {
    const CInfoToken cl(30, 35);
    pcl->SetRequete(m_pclRequete);
    m_pclTri->AjouteTri(pcl, e, &cl);
  }
  // ORDER BY {p} written at 30.
  void Parametre(eSENSTRI e = kTRI_ASCENDANT) {
    const CInfoToken cl(30, 32);
    // The parameter node keeps the span 30 to 32, while the key that Expression builds around it
    // has its own token, 30 to 35.
    auto* pcl = new COpParametre(0, L"{p}", kPARAM_SIMPLE, &cl);
    Expression(pcl, e);
  }
  // The check works in place: it can turn expression keys into positions, drop repeated ones and
  // append entries to the select list. Its outcome is therefore read from m_pclTri and
  // m_pclRequete afterwards.
  bool bVerifieTri(bool bTolerant = false) {
    return m_pclTri->bVerifie(bTolerant ? m_pclTolerant.get() : m_pclCorrecteur.get(), m_pclRequete, m_pclRequete);
  }
  // Each key: "position/direction" or "Table.Column[n]/direction".
  std::wstring sCles() const {
    // Positions print from 0, so ORDER BY 2 gives "1/A". A column name without a table keeps its
    // dot, as in ".Name/D"; the table name must be non-null, since it goes straight into a
    // wstring.
    std::wstring s;
    for (int i = 0; i < m_pclTri->nGetNb(); ++i) {
      const CInfoTri* pcl = m_pclTri->pclGet(i);
      if (i > 0) s += L"|";
      // A key resolved to a position no longer has a column and falls through to the number. One
      // still printed by name has not been resolved.
      if (pcl->pclGetColonne() != nullptr) {
        s += std::wstring(pcl->pclGetColonne()->pszGetNomTable()) + L"." + pcl->pclGetColonne()->pszGetNomColonne();
        if (pcl->pclGetColonne()->nGetIndice() > 0) s += L"[" + std::to_wstring(pcl->pclGetColonne()->nGetIndice()) + L"]";
      } else if (pcl->bIsParam()) {
        s += L"{p}";
      } else {
        s += std::to_wstring(pcl->nGetNumColonne());
      }
      s += pcl->eGetSensTri() == kTRI_DESCENDANT ? L"/D" : L"/A";
    }
    return s;
  }
  // Ascending order adds no word to the text and each key ends with a blank, hence expected texts
  // such as "Name " and "2 DESC , T.b ". A null buffer reads as an empty text.
  std::wstring sTexte() const {
    CXYString<wchar_t> s;
    EXPECT_TRUE(m_pclTri->bGetSQL(&s));
    return s.pszGet() != nullptr ? s.pszGet() : L"";
  }

  std::unique_ptr<CTableauTri> m_pclTri = std::make_unique<CTableauTri>();
};

TEST_F(CTableauTriTest, APositionOutsideTheSelectListEndsTheCheckUnderEitherManager) {
  struct Cas {
    int nEcrit;  // as written, from 1
    bool bTolerant;
    bool bPasse;
    int nPosition;
  };
  // With two columns selected, 1 and 2 are the valid limits, and 0 and 3 are the nearest values
  // outside them. nPosition is not read for the refused rows.
  const Cas tabCas[] = {
      {1, false, true, 0}, {2, true, true, 1}, {0, false, false, 0},
      {3, false, false, 0}, {0, true, false, 0}, {3, true, false, 0},
  };
  for (const Cas& c : tabCas) {
    SCOPED_TRACE(std::to_string(c.nEcrit) + (c.bTolerant ? " tolerant" : " strict"));
    NouvelleRequete();
    SelectAB();
    Position(c.nEcrit);
    ASSERT_EQ(bVerifieTri(c.bTolerant), c.bPasse);
    // Each manager keeps its own record, so the entry has to be read from the one handed to the
    // check.
    const CGestionErreur& cl = c.bTolerant ? static_cast<const CGestionErreur&>(m_clTolerant) : m_clErreur;
    if (c.bPasse) {
      EXPECT_EQ(m_pclTri->pclGet(0)->nGetNumColonne(), c.nPosition);
      EXPECT_EQ(cl.nGetEntree(), 0);
      continue;
    }
    // Error 19 with the position as written, at the key; the tolerant
    // manager records it as a warning, yet the check ends.
    EXPECT_EQ(cl.nGetEntree(), 19);
    EXPECT_EQ(cl.bErreurLevee(), !c.bTolerant);
    EXPECT_EQ(cl.stGetPosition().left, 30);
    // The blank after the number stops "position 3" from matching a longer number such as 30.
    EXPECT_NE(std::wstring(cl.pszGetMessage()).find(L"position " + std::to_wstring(c.nEcrit) + L" "),
              std::wstring::npos)
        << cl.pszGetMessage();
  }
}

TEST_F(CTableauTriTest, TheFirstKeyOfAPositionKeepsItsDirection) {
  SelectAB();
  Position(2);
  Position(2, kTRI_DESCENDANT);
  Position(1, kTRI_DESCENDANT);
  Position(1);
  Position(1);
  ASSERT_TRUE(bVerifieTri()) << sErreur();
  // The keys enter as 1/A, 1/D, 0/D, 0/A, 0/A. The first for each position stays, in the order of
  // first appearance, which leaves 1/A then 0/D.
  EXPECT_EQ(sCles(), L"1/A|0/D");
  EXPECT_EQ(m_pclRequete->vnGetNbColonneSELECT(), 2);
}

TEST_F(CTableauTriTest, ASelectedColumnIsItsPosition) {
  SelectAB();
  Expression(OpColonne(nullptr, L"b"), kTRI_DESCENDANT);
  Expression(OpColonne(L"T", L"a"));
  ASSERT_TRUE(bVerifieTri()) << sErreur();
  // b is the second selected column, so it becomes 1; T.a becomes 0 with or without its table
  // name. Nothing is added to the select list.
  EXPECT_EQ(sCles(), L"1/D|0/A");
  EXPECT_EQ(m_pclRequete->vnGetNbColonneSELECT(), 2);
  // The expression is gone once the key has become a position.
  EXPECT_EQ(m_pclTri->pclGet(0)->pclGetExpression(), nullptr);
}

TEST_F(CTableauTriTest, AKeyNotSelectedBecomesAnInvisibleEntryFromVersion22) {
  // Builds a fresh tree at each call, so that each key gets a tree of its own.
  auto PlusUn = [this] { return new COpExpression(op::kPLUS, OpColonne(nullptr, L"a"), Lit(test::AnyEntier32(1)), m_pclRequete); };
  // Version 22: a+1 and Name are added, invisible, and sorted by.
  CInformationDLL::ms_dwVersionActive = 22;
  SelectAB();
  Expression(PlusUn());
  Expression(OpColonne(nullptr, L"Name"));
  ASSERT_TRUE(bVerifieTri()) << sErreur();
  // The visible a and b hold 0 and 1, so the two added entries take 2 and 3 in the order of their
  // keys.
  EXPECT_EQ(sCles(), L"2/A|3/A");
  ASSERT_EQ(m_pclRequete->vnGetNbColonneSELECT(), 4);
  EXPECT_TRUE(m_pclRequete->vpclGetInfoSelect(2)->vbIsInvisible());
  EXPECT_EQ(m_pclRequete->vpclGetInfoSelect(2)->eGetKind(), CInfoSelect::kCALCULE);
  EXPECT_TRUE(m_pclRequete->vpclGetInfoSelect(3)->vbIsInvisible());
  EXPECT_STREQ(m_pclRequete->vpclGetInfoSelect(3)->pclGetColonne()->pszGetNomColonne(), L"Name");
  EXPECT_FALSE(m_pclRequete->vpclGetInfoSelect(1)->vbIsInvisible());

  // Version 21: error 20, with an empty argument; when it passes, the key
  // has no position and the check ends at error 19 with 0.
  CInformationDLL::ms_dwVersionActive = 21;
  for (bool bTolerant : {false, true}) {
    SCOPED_TRACE(bTolerant ? "tolerant" : "strict");
    NouvelleRequete();
    SelectAB();
    Expression(PlusUn());
    EXPECT_FALSE(bVerifieTri(bTolerant));
    const CGestionErreur& cl = bTolerant ? static_cast<const CGestionErreur&>(m_clTolerant) : m_clErreur;
    // The strict manager stops at 20. The tolerant one lets 20 pass, and the entry read afterwards
    // is the later 19.
    EXPECT_EQ(cl.nGetEntree(), bTolerant ? 19 : 20);
    EXPECT_EQ(m_pclRequete->vnGetNbColonneSELECT(), 2);
    // The empty argument of error 20 leaves the two blanks in "key  is". The 0 of the other
    // message is the unresolved -1 counted from 1.
    EXPECT_NE(std::wstring(cl.pszGetMessage()).find(bTolerant ? L"position 0 " : L"key  is"), std::wstring::npos)
        << cl.pszGetMessage();
  }
}

TEST_F(CTableauTriTest, AKeyIsLeftAsWrittenWhereAnotherDatabaseRunsTheStatement) {
  CInformationDLL::ms_dwVersionActive = 22;
  SelectAB();
  CQuiExecute& cl = m_pclRequete->clGetQuiExecute();
  // These three flags together select the case under test. Under version 22, a key on Name would
  // otherwise add an invisible entry, as the test above shows.
  cl.m_bLocal = 0;
  cl.m_bForceLocal = 0;
  cl.m_bTableExterne = 1;
  Expression(OpColonne(nullptr, L"Name"));
  ASSERT_TRUE(bVerifieTri()) << sErreur();
  EXPECT_EQ(m_pclRequete->vnGetNbColonneSELECT(), 2);
  // The check succeeds although the key has no position; the sort then depends on the name in the
  // text.
  EXPECT_EQ(m_pclTri->pclGet(0)->nGetNumColonne(), -1);
  EXPECT_EQ(sTexte(), L"Name ");
}

TEST_F(CTableauTriTest, ParameterValuesBecomeKeys) {
  struct Cas {
    const wchar_t* pszCas;
    CAny clValeur;
    bool bNull;
    eSENSTRI eSens;
    const wchar_t* pszCles;
  };
  // A direction written in a field wins over the key's own, which serves the fields that have
  // none: "Name, 3 ASC" under a descending key gives .Name/D and 2/A. Positions are written from
  // 1, so both the text 3 and the integer 3 become 2. Empty, blank and null values remove the key.
  const Cas tabCas[] = {
      {L"two keys", test::AnyTexte(L"Name DESC, 3"), false, kTRI_ASCENDANT, L".Name/D|2/A"},
      {L"direction of the key", test::AnyTexte(L"Name, 3 ASC"), false, kTRI_DESCENDANT, L".Name/D|2/A"},
      {L"table and element", test::AnyTexte(L"T.Tab[2]"), false, kTRI_ASCENDANT, L"T.Tab[2]/A"},
      {L"blank then ASC", test::AnyTexte(L" a ASC "), false, kTRI_DESCENDANT, L".a/A"},
      {L"tab then asc", test::AnyTexte(L"a\tasc"), false, kTRI_DESCENDANT, L".a/A"},
      {L"integer", test::AnyEntier32(3), false, kTRI_ASCENDANT, L"2/A"},
      {L"empty", test::AnyTexte(L""), false, kTRI_ASCENDANT, L"1/A"},
      {L"blanks", test::AnyTexte(L"  \t "), false, kTRI_ASCENDANT, L"1/A"},
      {L"null", test::AnyTexte(L"a"), true, kTRI_ASCENDANT, L"1/A"},
  };
  for (const Cas& c : tabCas) {
    SCOPED_TRACE(c.pszCas);
    NouvelleRequete();
    Parametre(c.eSens);
    // A second key after the parameter shows that the new keys take the parameter's place and
    // leave the following key behind them.
    Position(2);
    CParameterValueSet clValeurs;
    CAny clValeur = c.clValeur;
    // The null row still carries the text "a", so it shows that the null state counts before the
    // content.
    if (c.bNull) clValeur.SetNull(true);
    clValeurs.Fixe(L"p", clValeur);
    ASSERT_TRUE(m_pclTri->bRemplaceParametre(clValeurs, &m_clErreur)) << sErreur();
    // A row expecting "1/A" means that the parameter's key vanished and just the second key
    // remains, so no suffix is added for it.
    EXPECT_EQ(sCles(), std::wstring(c.pszCles) + (std::wstring(c.pszCles) == L"1/A" ? L"" : L"|1/A"));
  }
  // No value at all: the key goes.
  NouvelleRequete();
  Parametre();
  CParameterValueSet clVide;
  ASSERT_TRUE(m_pclTri->bRemplaceParametre(clVide, &m_clErreur));
  EXPECT_EQ(m_pclTri->nGetNb(), 0);
}

TEST_F(CTableauTriTest, TheFieldsOfAParameterTextFollowEachOther) {
  Parametre();
  CParameterValueSet clValeurs;
  clValeurs.Fixe(L"p", test::AnyTexte(L"Name DESC, 3"));
  ASSERT_TRUE(m_pclTri->bRemplaceParametre(clValeurs, &m_clErreur));
  ASSERT_EQ(m_pclTri->nGetNb(), 2);
  const CInfoToken& cl1 = m_pclTri->pclGet(0)->clGetToken();
  const CInfoToken& cl2 = m_pclTri->pclGet(1)->clGetToken();
  EXPECT_EQ(cl1.nColonneDebut, 30);
  // "Name DESC" has 9 characters, so its field runs from 30 to 39. The comma stands at 39, the
  // next field starts at 40 with its blank, and " 3" ends at 42.
  EXPECT_EQ(cl1.nColonneFin, 30 + 9);
  EXPECT_EQ(cl2.nColonneDebut, 30 + 9 + 1);
  EXPECT_EQ(cl2.nColonneFin, 30 + 9 + 1 + 2);
  // Names are written quoted: the value stays a name in the text sent on.
  EXPECT_EQ(sTexte(), L"\"Name\" DESC , 3 ");
  // T.Tab[2]: the table part and the column have spans of their own.
  NouvelleRequete();
  Parametre();
  CParameterValueSet clTab;
  clTab.Fixe(L"p", test::AnyTexte(L"T.Tab[2]"));
  ASSERT_TRUE(m_pclTri->bRemplaceParametre(clTab, &m_clErreur));
  const CColonne* pcl = m_pclTri->pclGet(0)->pclGetColonne();
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pcl->clGetTokenTable().nColonneDebut, 30);
  // T takes 30 to 31 and the dot stands at 31, so the column starts at 32.
  EXPECT_EQ(pcl->clGetTokenTable().nColonneFin, 31);
  EXPECT_EQ(pcl->clGetTokenColonne().nColonneDebut, 32);
  EXPECT_EQ(sTexte(), L"\"T\".\"Tab\"[2] ");
}

TEST_F(CTableauTriTest, AParameterTextOfAnyOtherFormIsRefused) {
  struct Cas {
    CAny clValeur;
    int nEntree;
  };
  // A single bad field refuses the whole text, even after a good one, as in "Name, a+1" and "1,
  // 0". A zero inside a text gives 20, whereas an integer value below 1 gives 19.
  const Cas tabCas[] = {
      {test::AnyTexte(L"a; DROP TABLE t --"), 20},
      {test::AnyTexte(L"Name, a+1"), 20},
      {test::AnyTexte(L"1, 0"), 20},
      {test::AnyTexte(L"T.U.V"), 20},
      {test::AnyTexte(L"Tab[2"), 20},
      {test::AnyTexte(L"Tab[x]"), 20},
      {test::AnyTexte(L"\"a\""), 20},
      {test::AnyTexte(L"a,,b"), 20},
      {test::AnyEntier32(0), 19},
      {test::AnyEntier32(-4), 19},
  };
  for (const Cas& c : tabCas) {
    NouvelleRequete();
    // Descending, so that the final "{p}/D" also shows that the direction survived the refusal.
    Parametre(kTRI_DESCENDANT);
    CParameterValueSet clValeurs;
    clValeurs.Fixe(L"p", c.clValeur);
    EXPECT_FALSE(m_pclTri->bRemplaceParametre(clValeurs, &m_clErreur));
    EXPECT_EQ(m_clErreur.nGetEntree(), c.nEntree);
    EXPECT_EQ(m_clErreur.stGetPosition().left, 30);
    // The key is left as it was.
    EXPECT_EQ(sCles(), L"{p}/D");
  }
}

TEST_F(CTableauTriTest, AColumnKeyOfAParameterIsAddedAt21AndRefusedAt22) {
  // The parameter's key waits through the check for its value.
  SelectAB();
  Parametre();
  ASSERT_TRUE(bVerifieTri()) << sErreur();
  EXPECT_TRUE(m_pclTri->pclGet(0)->bIsParam());
  // piGetParam hands the caller a reference, which the Release below gives back.
  IExpOpExpression* pi = m_pclTri->pclGet(0)->piGetParam();
  ASSERT_NE(pi, nullptr);
  pi->Release();

  // The roles are the reverse of those for a written key: here version 21 adds the missing column
  // and version 22 refuses it.
  for (u32 dwVersion : {21u, 22u}) {
    SCOPED_TRACE(dwVersion);
    CInformationDLL::ms_dwVersionActive = dwVersion;
    NouvelleRequete();
    // SelectAB is not used because it would check the select list at once; here that check comes
    // after the parameter has been replaced.
    SelectColonne(L"a");
    SelectColonne(L"b");
    Parametre();
    CParameterValueSet clValeurs;
    clValeurs.Fixe(L"p", test::AnyTexte(L"Name DESC, b"));
    ASSERT_TRUE(m_pclTri->bRemplaceParametre(clValeurs, &m_clErreur));
    ASSERT_TRUE(bVerifieSelect()) << sErreur();
    if (dwVersion == 21) {
      ASSERT_TRUE(bVerifieTri()) << sErreur();
      // Name is not selected and becomes the added entry 2; b is already entry 1.
      EXPECT_EQ(sCles(), L"2/D|1/A");
      ASSERT_EQ(m_pclRequete->vnGetNbColonneSELECT(), 3);
      EXPECT_TRUE(m_pclRequete->vpclGetInfoSelect(2)->vbIsInvisible());
      EXPECT_EQ(m_pclRequete->vpclGetInfoSelect(2)->eGetTypeQB(), 2);
    } else {
      EXPECT_FALSE(bVerifieTri());
      EXPECT_EQ(m_clErreur.nGetEntree(), 20);
      // The value said just Name; the table in the message comes from resolving the column.
      EXPECT_NE(std::wstring(m_clErreur.pszGetMessage()).find(L"T.Name"), std::wstring::npos) << sErreur();
    }
  }
}

TEST_F(CTableauTriTest, TheOptimisationSearchFiltersEachSortColumn) {
  SelectAB();
  m_pclRequete->SetModeOptim(true);
  // The filter is in place before the check, which wraps it: each sort column puts one more AND in
  // front, so the last key ends up outermost.
  m_pclRequete->SetExpressionFiltre(new COpExpression(op::kSUPERIEUR, OpColonne(nullptr, L"a"), Lit(test::AnyEntier32(5)), m_pclRequete));
  Position(1);
  Position(2, kTRI_DESCENDANT);
  ASSERT_TRUE(bVerifieTri()) << sErreur();
  CXYString<wchar_t> s;
  ASSERT_TRUE(m_pclRequete->pclGetExpressionFiltre()->vbGetSQL(&s, nullptr));
  const COpExpression* pcl = m_pclRequete->pclGetExpressionFiltre();
  // ((b = @@@@1) AND ((a = @@@@0) AND (a > 5))).
  ASSERT_EQ(pcl->eGetOperateur(), op::kET);
  EXPECT_EQ(pcl->pclGetOperande1()->eGetOperateur(), op::kEGAL);
  // The cast is unchecked and relies on the right operand of the equality being a parameter. The
  // digit in its name is the column's position from 0.
  EXPECT_STREQ(static_cast<const COpParametre*>(pcl->pclGetOperande1()->pclGetOperande2())->pszGetNom(), L"@@@@1");
  ASSERT_EQ(pcl->pclGetOperande2()->eGetOperateur(), op::kET);
  EXPECT_STREQ(static_cast<const COpParametre*>(pcl->pclGetOperande2()->pclGetOperande1()->pclGetOperande2())->pszGetNom(),
               L"@@@@0");
  EXPECT_EQ(pcl->pclGetOperande2()->pclGetOperande2()->eGetOperateur(), op::kSUPERIEUR);
}

TEST_F(CTableauTriTest, TextDuplicateAndContextCopy) {
  Position(2, kTRI_DESCENDANT);
  Expression(OpColonne(L"T", L"b"));
  Parametre(kTRI_DESCENDANT);
  // No check has run, so the keys read as they were added; the stored position 1 is written back
  // as 2.
  EXPECT_EQ(sTexte(), L"2 DESC , T.b , {p} DESC ");

  CTableauTri clDouble;
  clDouble.xDuplique(m_pclTri.get());
  ASSERT_EQ(clDouble.nGetNb(), 3);
  // The duplicate points at the same expression trees, unlike the context copy below, which has
  // its own.
  EXPECT_EQ(clDouble.pclGet(1)->pclGetExpression(), m_pclTri->pclGet(1)->pclGetExpression());
  EXPECT_EQ(clDouble.pclGet(2)->eGetSensTri(), kTRI_DESCENDANT);
  EXPECT_EQ(clDouble.pclGet(0)->clGetToken().nColonneDebut, 30);

  test::CCopiesContexte clCopies(16);
  // The copy belongs to the test, which deletes it at the end.
  CTableauTri* pclCopie = m_pclTri->vxpclCopyContext(nullptr, &clCopies, nullptr, 0);
  ASSERT_NE(pclCopie, nullptr);
  ASSERT_EQ(pclCopie->nGetNb(), 3);
  EXPECT_EQ(pclCopie->pclGet(0)->nGetNumColonne(), 1);
  EXPECT_NE(pclCopie->pclGet(1)->pclGetExpression(), m_pclTri->pclGet(1)->pclGetExpression());
  EXPECT_TRUE(pclCopie->pclGet(2)->bIsParam());
  CXYString<wchar_t> s;
  ASSERT_TRUE(pclCopie->bGetSQL(&s));
  EXPECT_STREQ(s.pszGet(), L"2 DESC , T.b , {p} DESC ");
  delete pclCopie;
}

}  // namespace
}  // namespace vj
