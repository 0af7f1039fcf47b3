// Statements with column lists: what the parser's building operations
// make, the engine's enumerations, where a statement runs by its FROM
// entries, views replaced by sub-queries, FROM names written back as their
// names of origin, and the termination that breaks every cycle.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "include/INAConnectionDescription.h"
#include "sql/expressions/CColonne.h"
#include "sql/expressions/CColonneAgregat.h"
#include "sql/expressions/COpParametre.h"
#include "sql/expressions/CopieContexte.h"
#include "sql/module/CGestionErreur.h"
#include "sql/parser/CParserSql.h"
#include "sql/statements/CCommandeSqlRub.h"
#include "sql/statements/CRequeteDelete.h"
#include "sql/statements/CRequeteSelect.h"
#include "tests/support/ArbresSQL.h"
#include "tests/support/CopiesContexte.h"
#include "tests/support/FakeAnalyse.h"
#include "tests/support/TableManagerVide.h"
#include "util/containers/CTemplateHashTable.h"

namespace vj {
namespace {

// The least concrete statement: a SELECT whose views' code is a list of
// table names separated by commas.
class CCommandeTest final : public CRequeteSelect {
 public:
  CCommandeTest() : CRequeteSelect(0, CCompatAnsiUnicode::Unicode, eOptimiseurNouveau, 0, 1) {}
  // A new statement of this same class is filled by xDuplique. It is returned without a reference
  // taken here, so the caller takes its own, as ADuplicateIsAStatementOfItsOwn does.
  CCommandeSqlRub* xpclGetDuplicate(signed char bProfond) const override {
    auto* pcl = new CCommandeTest();
    pcl->xDuplique(this, bProfond);
    return pcl;
  }
  // The template receives an empty statement of this class to fill, so the copy has the same type
  // as the source. The context-copy test relies on this when it casts the result back to
  // CCommandeTest.
  CCommandeSql* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                 unsigned nFlags) override {
    return pclCopieContexteDans<CCommandeSql>(this, new CCommandeTest(), pclContexte, pclCopies, piInfo, nFlags);
  }
  // The enclosing statement held with a reference, as a duplicate of a
  // SELECT run in its query mode holds it.
  void TientPrincipale(CCommandeSqlRub* pcl) {
    pcl->vAddRef();
    // The flag records that this pointer is counted. Termination needs it to know that there is a
    // reference to give back; without it the main statement would be kept alive by its own
    // sub-query.
    m_piPrincipale = pcl;
    m_byRub |= kPRINCIPALE_COMPTEE;
  }

 protected:
  // Unlike xpclGetDuplicate, this returns the statement with one reference already taken. The code
  // "T,U" is cut as follows: n=0 adds T, n=2 adds U, and n=4 is past the size 3, which ends the
  // loop. Because the test is <=, an empty code still gives one entry, with an empty name.
  CRequeteSelect* xpclCommandeDeVue(const std::wstring& sCode) override {
    auto* pcl = new CCommandeTest();
    pcl->dwAddRef();
    std::size_t n = 0;
    while (n <= sCode.size()) {
      // When no comma is left, find gives npos, and the minimum brings it back to the end of the
      // text so that the last name is taken whole.
      const std::size_t m = std::min(sCode.find(L',', n), sCode.size());
      pcl->nAjouteTable(sCode.substr(n, m - n).c_str(), nullptr, nullptr, nullptr);
      n = m + 1;
    }
    return pcl;
  }
};

// A connection: its provider, and the server it reaches.
class CConnexionTest final : public INAConnectionDescription {
 public:
  CConnexionTest(int eProvider, const wchar_t* pszServeur) : m_eProvider(eProvider), m_sServeur(pszServeur) {}
  // The count is kept for the tests to read and frees nothing when it reaches zero; the fixture's
  // unique_ptr owns the object.
  void AddRef() override { ++m_nRefs; }
  void Release() override { --m_nRefs; }
  int eGetProvider() const override { return m_eProvider; }
  const wchar_t* pszGetName() const override { return m_sServeur.c_str(); }
  const wchar_t* pszGetConnectionDataBase() const override { return m_sServeur.c_str(); }
  const wchar_t* pszGetConnectionDefaultDataBase() const override { return L""; }
  int nExternalRelease() override { return --m_nRefs; }
  // Two connections reach the same server when provider and server name are equal, even if they
  // are different objects. The placement test depends on it with two separate connections to srvA.
  bool vbUseSameServerQBCS(IVM*, INAConnectionDescription* pi) override {
    return pi != nullptr && pi->eGetProvider() == m_eProvider && m_sServeur == pi->pszGetName();
  }
  int m_nRefs = 0;

 private:
  int m_eProvider;
  std::wstring m_sServeur;
};

// A binder over named tables: each a local one, a server's, an external
// database's, or a query result; every table exists, described without
// columns.
class CCorrecteurPlacement final : public CCorrecteurSql {
 public:
  using CCorrecteurSql::CCorrecteurSql;
  // The default values describe a local table: no connection, not external, not a query result.
  // The connection pointer is borrowed from the fixture.
  struct stTable {
    CConnexionTest* pclConnexion = nullptr;
    bool bExterne = false;
    bool bRequete = false;
    const wchar_t* pszBase = L"";
  };
  std::map<std::wstring, stTable> m_map;
  // The search is exact, case included. An unknown name gives null, which the callers below treat
  // like a local table, so a test need not declare each name it uses.
  const stTable* pst(const wchar_t* psz) const {
    auto it = m_map.find(psz);
    return it != m_map.end() ? &it->second : nullptr;
  }
  std::vector<std::wstring> m_tabSansDescription;
  // Description does not depend on m_map: a name is described unless it is listed in
  // m_tabSansDescription. Nothing is filled in about its columns, so a test that needs columns has
  // to get them elsewhere, for example from a sub-query.
  bool bGetDescriptionTable(const wchar_t* psz, ICommandeForOp*) override {
    for (const std::wstring& s : m_tabSansDescription) {
      if (s == psz) return false;
    }
    return true;
  }
  bool vbRequeteOuSnapshot(const wchar_t* psz) override { return pst(psz) != nullptr && pst(psz)->bRequete; }
  bool bIsTableExt(const wchar_t* psz) const override { return pst(psz) != nullptr && pst(psz)->bExterne; }
  CTString clGetNomBaseExt(const wchar_t* psz) const override {
    return CTString(pst(psz) != nullptr ? pst(psz)->pszBase : L"");
  }
  // A local or unknown table gives null and no reference. The method is const and the map entry is
  // too, but the connection it points to is not, so its count can be raised here.
  INAConnectionDescription* xpiGetDescriptionTableCS(const wchar_t* psz) const override {
    const stTable* p = pst(psz);
    if (p == nullptr || p->pclConnexion == nullptr) return nullptr;
    ++p->pclConnexion->m_nRefs;  // the caller's reference
    return p->pclConnexion;
  }
};

class CCommandeSqlRubTest : public test::CTestArbresSQL {
 protected:
  // The reference taken here is the fixture's and is given back in TearDown. Statements made with
  // a plain new are outside this list, and the test or the statement that receives them has to let
  // them go.
  CCommandeTest* Nouvelle() {
    auto* pcl = new CCommandeTest();
    pcl->dwAddRef();
    m_tabCommandes.push_back(pcl);
    return pcl;
  }
  void TearDown() override {
    // A statement may be in this list and also be a sub-query of another one in it. The reference
    // from Nouvelle keeps it valid until its own turn, even after its main statement has been
    // terminated and released.
    for (CCommandeTest* pcl : m_tabCommandes) {
      pcl->vTerm(1);
      pcl->dwRelease();
    }
    m_tabCommandes.clear();
    // The connections are not cleared here. They go with the fixture object, which the test
    // framework destroys after TearDown, so a statement that still holds one can release it in the
    // loop above.
    test::CTestArbresSQL::TearDown();
  }
  // A connection that outlives the statements holding it (released in
  // TearDown).
  CConnexionTest& clConnexion(int eProvider, const wchar_t* pszServeur) {
    // Each connection has its own allocation, so the references returned earlier stay valid when
    // the vector grows. The placement test holds four of them at once.
    m_tabConnexions.push_back(std::make_unique<CConnexionTest>(eProvider, pszServeur));
    return *m_tabConnexions.back();
  }
  std::vector<std::unique_ptr<CConnexionTest>> m_tabConnexions;
  std::vector<CCommandeTest*> m_tabCommandes;
};

// A statement as a SELECT: the one the dynamic cast finds for a SELECT,
// a class derived from it, another kind of statement and null.
TEST_F(CCommandeSqlRubTest, AStatementAsASelectIsTheOneTheDynamicCastFinds) {
  // These two are not CCommandeTest objects, so they cannot enter the fixture's list and are
  // released by hand at the end of the test.
  auto* pclSelect = new CRequeteSelect(0, CCompatAnsiUnicode::Unicode, eOptimiseurNouveau, 0, 1);
  pclSelect->dwAddRef();
  auto* pclAutre = new CRequeteDelete(0, CCompatAnsiUnicode::Unicode, eOptimiseurNouveau, 0, 1);
  pclAutre->dwAddRef();
  CCommandeTest* pclDerivee = Nouvelle();
  for (CCommandeSql* pcl : {static_cast<CCommandeSql*>(pclSelect), static_cast<CCommandeSql*>(pclDerivee),
                            static_cast<CCommandeSql*>(pclAutre), static_cast<CCommandeSql*>(nullptr)}) {
    CRequeteSelect* pclAttendu = pcl != nullptr ? dynamic_cast<CRequeteSelect*>(pcl) : nullptr;
    EXPECT_EQ(CRequeteSelect::s_pclDe(pcl), pclAttendu);
  }
  // The loop compares two computed answers and would also pass if both were null throughout. The
  // expected results are therefore written out for the three real statements.
  EXPECT_EQ(CRequeteSelect::s_pclDe(pclSelect), pclSelect);
  EXPECT_EQ(CRequeteSelect::s_pclDe(pclDerivee), static_cast<CRequeteSelect*>(pclDerivee));
  EXPECT_EQ(CRequeteSelect::s_pclDe(pclAutre), nullptr);
  pclAutre->dwRelease();
  pclSelect->dwRelease();
}

TEST_F(CCommandeSqlRubTest, BuildingOperationsNameEntriesAndKeepOneEntryPerAlias) {
  CCommandeTest* p = Nouvelle();
  EXPECT_EQ(p->nAjouteTable(L"T", L"A", nullptr, nullptr), 0);
  EXPECT_EQ(p->nAjouteTable(L"U", L"a", nullptr, nullptr), 0);  // the same alias: the first entry
  // The previous call matched "a" with the alias A without regard to case and added nothing. U
  // therefore gets index 1 here, and the count stays at 2 after three calls.
  EXPECT_EQ(p->nAjouteTable(L"U", nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(p->vnGetNbTable(), 2);
  const CInfoToken clPosition(0, 7, 0, 11);
  p->AjouteColonneSelect(new CColonne(nullptr, L"Name", -1, nullptr, nullptr), nullptr, &clPosition, nullptr, 0);
  // The empty alias counts as none, so the name is made from the column's: the hyphen and the
  // space become underscores, while é is valid and stays. The name as written remains available
  // through pszGetNomSelectOrigine.
  p->AjouteColonneSelect(new CColonne(nullptr, L"prix-total é", -1, nullptr, nullptr), L"", nullptr, nullptr, 0);
  p->AjouteColonneSelect(new CColonne(nullptr, L"x", -1, nullptr, nullptr), L"Y", nullptr, nullptr, 0);
  p->AjouteExpressionSelect(Op(op::kPLUS, Lit(1), Lit(2)), nullptr, nullptr, nullptr, 0);
  ASSERT_EQ(p->vnGetNbColonneSELECT(), 4);
  EXPECT_STREQ(p->pszGetNomSelect(0), L"Name");
  EXPECT_EQ(p->vpclGetInfoSelect(0)->stGetPosition().left, 7);
  EXPECT_EQ(p->vpclGetInfoSelect(0)->stGetPosition().right, 11);
  EXPECT_STREQ(p->pszGetNomSelect(1), L"prix_total_é");
  EXPECT_STREQ(p->pszGetNomSelectOrigine(1), L"prix-total é");
  // The answer is true for entry 0, added without an alias, and false for entry 2, added as Y. Go
  // by these two cases rather than by the method's name.
  EXPECT_TRUE(p->vbIsAliasColonne(0));
  EXPECT_FALSE(p->vbIsAliasColonne(2));
  // An expression without an alias receives a generated name. Its number is not the position in
  // the list: this is entry 3 and it is called Expr1.
  EXPECT_STREQ(p->pszGetNomSelect(3), L"Expr1");
  EXPECT_EQ(p->nGetIndiceSelect(3), -1);
  // An index just past the last entry gives null, so callers can test the result instead of the
  // count.
  EXPECT_EQ(p->pszGetNomSelect(4), nullptr);
  // The value 99 shows that a failed search leaves the output untouched. The next search finds Y
  // from "y", so names are compared without regard to case, and it writes 2.
  int n = 99;
  EXPECT_EQ(p->vpclGetColonneSELECT(L"absent", &n), nullptr);
  EXPECT_EQ(n, 99);
  EXPECT_EQ(p->vpclGetColonneSELECT(L"y", &n), p->vpclGetInfoSelect(2));
  EXPECT_EQ(n, 2);
  // The expression now belongs to the statement.
  EXPECT_EQ(p->vpclGetInfoSelect(3)->pclGetExpression()->pclGetRequete(), static_cast<ICommandeForOp*>(p));
}

TEST_F(CCommandeSqlRubTest, TheEngineEnumeratesVisibleEntriesFromEntriesAndParameters) {
  CCommandeTest* p = Nouvelle();
  p->nAjouteTable(L"T", nullptr, nullptr, nullptr);
  p->nAjouteTable(L"U", L"V", nullptr, nullptr);
  for (const wchar_t* psz : {L"a", L"b", L"c"})
    p->AjouteColonneSelect(new CColonne(nullptr, psz, -1, nullptr, nullptr), nullptr, nullptr, nullptr, 0);
  // The hidden entry is the middle one, so an enumeration that stopped at it, instead of stepping
  // over it, would give "a" and not "ac".
  p->vpclGetInfoSelect(1)->SetInvisible(true);
  p->AjouteParametre(1, L"{p1}", kPARAM_SIMPLE, nullptr);
  p->AjouteParametre(2, L"{p2}", kPARAM_SIMPLE, nullptr);
  IEnumInfoRubrique* pi = p->piGetEnumInfoRubrique();
  // The enumerator is the statement itself and not a new object, so there is nothing to free. An
  // argument of 1 starts a walk and 0 goes on with it until null is returned.
  ASSERT_EQ(pi, static_cast<IEnumInfoRubrique*>(p));
  std::wstring s;
  for (IInfoRubrique* r = pi->piEnumRubriqueOUT(1); r != nullptr; r = pi->piEnumRubriqueOUT(0))
    s += r->pszGetNomRubrique();
  s += L"|";
  for (IInfoRubrique* r = pi->piEnumRubriqueInvisibleEtOUT(1); r != nullptr; r = pi->piEnumRubriqueInvisibleEtOUT(0))
    s += r->pszGetNomRubrique();
  s += L"|";
  for (IInfoFrom* f = pi->piEnumFichierFrom(1); f != nullptr; f = pi->piEnumFichierFrom(0)) s += f->pszGetAlias();
  s += L"|";
  for (const wchar_t* psz = pi->pszEnumNomParametre(1); psz != nullptr; psz = pi->pszEnumNomParametre(0)) s += psz;
  // In the third part, T has no alias and answers with its own name, while U answers with its
  // alias V.
  EXPECT_EQ(s, L"ac|abc|TV|{p1}{p2}");
  // A first call starts again.
  EXPECT_STREQ(pi->piEnumRubriqueOUT(1)->pszGetNomRubrique(), L"a");
  // The clauses this statement has not answer nothing.
  EXPECT_EQ(pi->piEnumRubriqueGroupe(1), nullptr);
  EXPECT_EQ(pi->piGetListeInfoJointure(), nullptr);
  EXPECT_EQ(pi->ePartiel(), 0);
  EXPECT_EQ(p->nGetNbParametresPropres(), 2);
}

TEST_F(CCommandeSqlRubTest, ASameNameReferenceResolvesToTheLaterAliasWithoutQualifier) {
  CCommandeTest* p = Nouvelle();
  p->nAjouteTable(L"T", nullptr, nullptr, nullptr);
  // Both entries are called n. The bare name n gives entry 1, the later one, whereas T.a matches
  // entry 0 by the column it holds and not by its alias. T.zz matches neither and gives -1.
  auto* pclA = new CColonne(L"T", L"a", -1, nullptr, nullptr);
  p->AjouteColonneSelect(pclA, L"n", nullptr, nullptr, 0);
  p->AjouteExpressionSelect(Op(op::kPLUS, Lit(1), Lit(2)), L"n", nullptr, nullptr, 0);
  // No binder runs in this test, so the table name that the comparison reads is set directly on
  // the entry's column.
  p->vpclGetInfoSelect(0)->pclGetColonne()->SetNomTable(L"T");
  const CColonne clNu(nullptr, L"n", -1, nullptr, nullptr);
  EXPECT_EQ(p->vnGetNumColonneSELECT(&clNu), 1);
  const CColonne clMeme(L"T", L"a", -1, nullptr, nullptr);
  EXPECT_EQ(p->vnGetNumColonneSELECT(&clMeme), 0);
  const CColonne clAutre(L"T", L"zz", -1, nullptr, nullptr);
  EXPECT_EQ(p->vnGetNumColonneSELECT(&clAutre), -1);
  // This tree is built apart from the one in the select list, so finding entry 1 shows that
  // expressions are compared by content and not by address.
  COpExpression* pclEgale = Tient(Op(op::kPLUS, Lit(1), Lit(2)));
  EXPECT_EQ(p->vnGetNumColonneSELECT(pclEgale), 1);
}

// The placement over the FROM entries, one case per row.
TEST_F(CCommandeSqlRubTest, PlacementFollowsTheFromEntries) {
  // The two srvA connections are distinct objects with the same provider and name. S1 and S2 can
  // be placed together only if the comparison goes through vbUseSameServerQBCS or the same values,
  // not through the pointers.
  CConnexionTest& clServeurA = clConnexion(12, L"srvA");
  CConnexionTest& clServeurA2 = clConnexion(12, L"srvA");
  CConnexionTest& clServeurB = clConnexion(12, L"srvB");
  CConnexionTest& clExterne = clConnexion(13, L"ext");
  // The last two outcomes differ: kINCHANGE means that no placement flag was raised, and kINDECIS
  // that the decision itself was not taken.
  enum eAttendu { kSERVEUR, kLOCAL, kEXTERNE, kINCHANGE, kINDECIS };
  struct Cas {
    const char* pszNom;
    std::vector<const wchar_t*> tabTables;
    eAttendu e;
    bool bModeOptim = false;
  };
  // Rows that mix a local table with a server's appear in both orders, because the entries are
  // taken one after the other. With S1 then SB, srvA is met first and srvB contradicts it, so the
  // statement becomes local and must no longer hold the connection to srvA.
  const Cas tabCas[] = {
      {"one server table", {L"S1"}, kSERVEUR},
      {"two tables of one server", {L"S1", L"S2"}, kSERVEUR},
      {"a second server", {L"S1", L"SB"}, kLOCAL},
      {"a local table after a server one", {L"S1", L"L"}, kLOCAL},
      {"a server table after a local one", {L"L", L"S1"}, kLOCAL},
      {"two external tables of one database", {L"E1", L"e2"}, kEXTERNE},
      {"two external databases", {L"E1", L"F1"}, kLOCAL},
      {"an external table beside a server one", {L"S1", L"E1"}, kLOCAL},
      {"an external query result", {L"E1", L"EQ"}, kLOCAL},
      {"DUAL alone", {L"dual"}, kINCHANGE},
      {"optimisation search", {L"S1"}, kINDECIS, true},
  };
  for (const Cas& c : tabCas) {
    CSqlErreur clErreur;
    CCorrecteurPlacement clCorrecteur(&clErreur);
    clCorrecteur.m_map[L"S1"].pclConnexion = &clServeurA;
    clCorrecteur.m_map[L"S2"].pclConnexion = &clServeurA2;
    clCorrecteur.m_map[L"SB"].pclConnexion = &clServeurB;
    // The subscript alone creates the entry with its default values, which makes L a known local
    // table.
    clCorrecteur.m_map[L"L"];
    for (const wchar_t* psz : {L"E1", L"e2", L"F1", L"EQ"}) {
      auto& st = clCorrecteur.m_map[psz];
      st.pclConnexion = &clExterne;
      st.bExterne = true;
      // The first letter chooses the database: E1 and EQ get "base", e2 gets "BASE" and F1 gets
      // "other". E1 and e2 must therefore count as one database although the case differs, and the
      // name kept is the "base" of the first.
      st.pszBase = psz[0] == L'F' ? L"other" : (psz[0] == L'e' ? L"BASE" : L"base");
    }
    // EQ has the same connection and database as E1 and differs only by being a query result, so
    // this flag alone accounts for the local placement of that row.
    clCorrecteur.m_map[L"EQ"].bRequete = true;
    auto* p = new CCommandeTest();
    p->dwAddRef();
    for (const wchar_t* psz : c.tabTables) p->nAjouteTable(psz, nullptr, nullptr, nullptr);
    // The mode has to be set before placement is asked for. The call still returns true in this
    // mode; the undecided state shows in the record and not in the return value.
    if (c.bModeOptim) p->SetModeOptim(true);
    // This is the statement's own record, not a copy, so p must stay alive until the switch below
    // has finished reading it.
    CQuiExecute& q = p->clGetQuiExecute();
    EXPECT_TRUE(p->bVerifiePlacement(&clCorrecteur, &q)) << c.pszNom;
    switch (c.e) {
      case kSERVEUR:
        EXPECT_TRUE(q.bExecuteOnQuillbaseServer()) << c.pszNom;
        ASSERT_NE(q.piGetConnexion(), nullptr) << c.pszNom;
        EXPECT_STREQ(q.piGetConnexion()->pszGetName(), L"srvA") << c.pszNom;
        EXPECT_TRUE(q.m_bDecide) << c.pszNom;
        break;
      case kLOCAL:
        EXPECT_TRUE(q.m_bLocal) << c.pszNom;
        EXPECT_FALSE(q.bExecuteOnQuillbaseServer() || q.bExecuteExternal()) << c.pszNom;
        EXPECT_EQ(q.piGetConnexion(), nullptr) << c.pszNom;
        EXPECT_TRUE(q.m_bDecide) << c.pszNom;
        break;
      case kEXTERNE:
        EXPECT_TRUE(q.bExecuteExternal()) << c.pszNom;
        // The connection is not compared for external tables; what identifies the place is the
        // database name held in the record.
        EXPECT_STREQ(q.m_sNomBase.pszGet(), L"base") << c.pszNom;
        break;
      case kINCHANGE:
        // DUAL must not even raise m_bLocal: with no other table in FROM, the record keeps the
        // state it had before the call.
        EXPECT_FALSE(q.m_bLocal || q.m_bTableServeur || q.m_bRequeteServeur || q.m_bTableExterne ||
                     q.m_bRequeteExterne)
            << c.pszNom;
        EXPECT_FALSE(q.bExecuteOnQuillbaseServer()) << c.pszNom;
        break;
      case kINDECIS:
        EXPECT_FALSE(q.m_bDecide) << c.pszNom;
        EXPECT_FALSE(q.m_bTableServeur) << c.pszNom;
        break;
    }
    // The statement is released inside the loop and not by the fixture, because its record may
    // hold a connection until it goes, and the counts are compared with zero immediately
    // afterwards.
    p->dwRelease();
    // Every reference the binder handed out or the record took is back.
    for (CConnexionTest* pcl : {&clServeurA, &clServeurA2, &clServeurB, &clExterne})
      EXPECT_EQ(pcl->m_nRefs, 0) << c.pszNom;
  }
}

TEST_F(CCommandeSqlRubTest, ASubQueryOnAServerPlacesItsStatementThere) {
  CConnexionTest& clServeur = clConnexion(12, L"srv");
  CSqlErreur clErreur;
  CCorrecteurPlacement clCorrecteur(&clErreur);
  clCorrecteur.m_map[L"S1"].pclConnexion = &clServeur;
  CCommandeTest* p = Nouvelle();
  CCommandeTest* pclSous = Nouvelle();
  pclSous->nAjouteTable(L"S1", nullptr, nullptr, nullptr);
  // The sub-query is placed before the statement around it, whose single FROM entry has no table
  // of its own and takes its place from the sub-query's record.
  ASSERT_TRUE(pclSous->bVerifiePlacement(&clCorrecteur, &pclSous->clGetQuiExecute()));
  // This call puts the sub-query in the statement's list and returns its index there. The FROM
  // entry is added separately below, because bVerification, which would bring it in, is not run in
  // this test.
  EXPECT_EQ(p->SousRequeteFrom(pclSous, L"sq"), 0);
  p->clGetFrom().AjouteTable(pclSous, L"sq");
  ASSERT_TRUE(p->bVerifiePlacement(&clCorrecteur, &p->clGetQuiExecute()));
  EXPECT_TRUE(p->clGetQuiExecute().bExecuteOnQuillbaseServer());
  // Here the object itself is compared, not just the server's name: the outer record must hold the
  // very connection found for S1.
  EXPECT_EQ(p->clGetQuiExecute().piGetConnexion(), &clServeur);
}

TEST_F(CCommandeSqlRubTest, ASixtyFifthFromEntryIsRefusedAtItsName) {
  CSqlErreur clErreur;
  CCorrecteurPlacement clCorrecteur(&clErreur);
  CCommandeTest* p = Nouvelle();
  // The names T0 to T63 fill the 64 places. T64 is still accepted by nAjouteTable, and the limit
  // is applied later, when the statement is checked.
  for (int i = 0; i < 64; ++i) p->nAjouteTable((L"T" + std::to_wstring(i)).c_str(), nullptr, nullptr, nullptr);
  // The extra entry is the one with a position, so 900 in the error shows that the report points
  // at it and not at the start of the clause.
  const CInfoToken clNom(0, 900, 0, 902);
  p->nAjouteTable(L"T64", nullptr, &clNom, nullptr);
  EXPECT_FALSE(p->bVerification(&clCorrecteur));
  EXPECT_EQ(clErreur.nGetEntree(), 84);
  EXPECT_EQ(clErreur.stGetPosition().left, 900);
}

// A table manager whose views are named V and W, and whose tables T and U
// were known as OrigT and OrigU.
class CTableManagerVues final : public test::CTableManagerVide {
 public:
  // The code is written only when the caller passes somewhere to put it, so the method can also
  // serve as a plain question. V stands for T, and W for T and U.
  bool vbIsSQLView(const wchar_t* psz, std::wstring* psCode, CXError*) override {
    const std::wstring s = psz;
    if (s != L"V" && s != L"W") return false;
    if (psCode != nullptr) *psCode = s == L"V" ? L"T" : L"T,U";
    return true;
  }
  const wchar_t* pszSQL_GetOriginalName(const wchar_t* psz) override {
    const std::wstring s = psz;
    if (s == L"T") return L"OrigT";
    if (s == L"U") return L"OrigU";
    // A table without another name gets back the pointer it passed in, which tells the caller that
    // there is nothing to rewrite.
    return psz;
  }
};

TEST_F(CCommandeSqlRubTest, AViewUsedTwiceBecomesTwoSubQueriesUnderTheirAliases) {
  CCommandeTest* p = Nouvelle();
  // X sits between the two uses of V, so removing the views has to cope with indexes that move: X
  // goes from place 1 to place 0.
  p->nAjouteTable(L"V", L"v1", nullptr, nullptr);
  p->nAjouteTable(L"X", nullptr, nullptr, nullptr);
  p->nAjouteTable(L"V", L"v2", nullptr, nullptr);
  CTableManagerVues clTM;
  // The table is filled with one pair for each replaced view, the alias as key and the view's name
  // as value. Looking up v2 below therefore gives V.
  CTemplateHashTableNomLogique<CXYString<wchar_t>, CXYString<wchar_t>, const wchar_t*> hashDependances;
  _CXErrorModule28 clErreur;
  ASSERT_TRUE(p->vbReplaceView(&clTM, &hashDependances, &clErreur));
  ASSERT_EQ(p->vpclGetTabSub().size(), 2u);
  EXPECT_STREQ(p->vpclGetTabSub()[0]->vpszGetNomRequete(), L"v1");
  EXPECT_STREQ(p->vpclGetTabSub()[1]->vpszGetNomRequete(), L"v2");
  EXPECT_NE(p->vpclGetTabSub()[0], p->vpclGetTabSub()[1]);
  EXPECT_TRUE(p->vpclGetTabSub()[0]->bDepuisVue());
  // The sub-query keeps the text of the view it was built from, which is T for V.
  EXPECT_STREQ(p->vpclGetTabSub()[0]->pszGetCodeSQLSousRequete(), L"T");
  // The view's entries are gone; each sub-query's tables carry the view's
  // name.
  ASSERT_EQ(p->vnGetNbTable(), 1);
  EXPECT_STREQ(p->vpszGetNomFrom(0), L"X");
  const CInfoFrom* pclT = p->vpclGetTabSub()[0]->vpclGetTable(0);
  ASSERT_EQ(pclT->clGetVues().GetNbView(), 1);
  EXPECT_STREQ(pclT->clGetVues().GetViewName(0), L"V");
  CXYString<wchar_t> sVue;
  EXPECT_TRUE(hashDependances.bGetElement(L"v2", &sVue, nullptr));
  EXPECT_STREQ(sVue.pszGet(), L"V");
  // Checked, each becomes a FROM entry under its alias.
  CSqlErreur clSqlErreur;
  // The check puts the sub-queries back after the tables left in FROM, in the order of their list:
  // X is 0, v1 is 1 and v2 is 2. The original order v1, X, v2 is not restored, so aliases and not
  // indexes identify an entry across the two steps.
  CCorrecteurPlacement clCorrecteur(&clSqlErreur);
  ASSERT_TRUE(p->bVerification(&clCorrecteur)) << clSqlErreur.nGetEntree();
  ASSERT_EQ(p->vnGetNbTable(), 3);
  EXPECT_STREQ(p->vpszGetAliasFrom(1), L"v1");
  EXPECT_STREQ(p->vpszGetAliasFrom(2), L"v2");
  EXPECT_EQ(p->vpclGetTable(2)->pclGetSource(), p->vpclGetTabSub()[1]);
}

TEST_F(CCommandeSqlRubTest, AViewBroughtInAsTheSixtyFifthEntryIsRefusedWhereItWasWritten) {
  CCommandeTest* p = Nouvelle();
  // V is the sixty-fifth entry as written. Replacing it brings the count down to 64, within the
  // limit, and the check then adds its sub-query and goes over again.
  for (int i = 0; i < 64; ++i) p->nAjouteTable((L"T" + std::to_wstring(i)).c_str(), nullptr, nullptr, nullptr);
  const CInfoToken clVue(0, 700, 0, 700);
  p->nAjouteTable(L"V", nullptr, &clVue, nullptr);
  CTableManagerVues clTM;
  _CXErrorModule28 clErreurTM;
  // The table of dependencies is optional: with null the views are still replaced and nothing is
  // recorded.
  ASSERT_TRUE(p->vbReplaceView(&clTM, nullptr, &clErreurTM));
  EXPECT_EQ(p->vnGetNbTable(), 64);
  CSqlErreur clErreur;
  CCorrecteurPlacement clCorrecteur(&clErreur);
  EXPECT_FALSE(p->bVerification(&clCorrecteur));
  EXPECT_EQ(clErreur.nGetEntree(), 84);
  // The position is that of V's own token. It has to pass from the removed FROM entry to the
  // sub-query, otherwise the error would have no place to point at.
  EXPECT_EQ(clErreur.stGetPosition().left, 700);
}

TEST_F(CCommandeSqlRubTest, NamesOfOriginReplaceTheirOwnSpans) {
  // SELECT * FROM T, X, U u2
  // 0         1         2
  // 012345678901234567890123
  const wchar_t* pszTexte = L"SELECT * FROM T, X, U u2";
  CCommandeTest* p = Nouvelle();
  // Both ends of a span are included: T is 14 to 14, and the two letters of u2 are 22 to 23.
  const CInfoToken clT(0, 14, 0, 14);
  const CInfoToken clX(0, 17, 0, 17);
  const CInfoToken clU(0, 20, 0, 20);
  const CInfoToken clU2(0, 22, 0, 23);
  p->nAjouteTable(L"T", nullptr, &clT, nullptr);
  p->nAjouteTable(L"X", nullptr, &clX, nullptr);
  p->nAjouteTable(L"U", L"u2", &clU, &clU2);
  CTableManagerVues clTM;
  CXYString<wchar_t> s(pszTexte);
  // T becomes "OrigT T", six characters longer, so the U recorded at 20 is then found at 26.
  // Replacements must either run from the end of the text or allow for that shift.
  p->vNormalizeFrom(&s, &clTM);
  // T had no alias, so its old name is added as one and references such as T.a keep their meaning.
  // U already has u2, so its name alone is replaced, and X has no other name and stays as written.
  EXPECT_STREQ(s.pszGet(), L"SELECT * FROM OrigT T, X, OrigU u2");
}

TEST_F(CCommandeSqlRubTest, TablesTakeTheAnalysissNamesAndTheServerSeesEveryTable) {
  test::CFakeAnalyse clAnalyse;
  // The analysis knows Client in this spelling. CLIENT and client both take it, the alias c is
  // left alone, and Autre, which is unknown, keeps the name it had.
  clAnalyse.Ajoute(L"Client");
  CCommandeTest* p = Nouvelle();
  p->nAjouteTable(L"CLIENT", L"c", nullptr, nullptr);
  p->nAjouteTable(L"Autre", nullptr, nullptr, nullptr);
  auto* pclSous = new CCommandeTest();
  pclSous->nAjouteTable(L"client", nullptr, nullptr, nullptr);
  // The sub-query now belongs to p and is not in the fixture's list. The conversion below must
  // reach its tables through p.
  p->SousRequeteFrom(pclSous, L"sq");
  p->ConvertTableToLogicalName(&clAnalyse);
  EXPECT_STREQ(p->vpszGetNomFrom(0), L"Client");
  EXPECT_STREQ(p->vpszGetAliasFrom(0), L"c");
  EXPECT_STREQ(p->vpszGetNomFrom(1), L"Autre");
  EXPECT_STREQ(pclSous->vpszGetNomFrom(0), L"Client");
  // References taken on the analysis during the conversion have to be given back, including those
  // for the name that was not found.
  EXPECT_EQ(clAnalyse.nReferencesTenues(), 0);
  // The statement's table list: its tables and its sub-queries', each
  // once whatever its case, no sub-query's name.
  p->clGetFrom().AjouteTable(pclSous, L"sq");
  // Z is added after the conversion and to the sub-query alone, so its presence in the list shows
  // that the sub-query's tables are gathered too.
  pclSous->nAjouteTable(L"Z", nullptr, nullptr, nullptr);
  p->InitTabFichierRequete(1, 1);
  const CTStringArray& tab = p->clGetTabFichierRequete();
  // Client appears in both statements and counts once. The statement's own tables come first, then
  // the sub-query's remaining one: Client, Autre, Z.
  ASSERT_EQ(tab.nGetNbElement(), 3);
  EXPECT_STREQ(tab[0]->pszGet(), L"Client");
  EXPECT_STREQ(tab[1]->pszGet(), L"Autre");
  EXPECT_STREQ(tab[2]->pszGet(), L"Z");
}

TEST_F(CCommandeSqlRubTest, TerminationBreaksEveryCycle) {
  // The main statement is not made by Nouvelle, because the test terminates and releases it itself
  // and the fixture must not do so again.
  auto* pclPrincipale = new CCommandeTest();
  pclPrincipale->dwAddRef();
  auto* pclSous = new CCommandeTest();
  // The sub-query and its main statement hold each other.
  pclPrincipale->SousRequeteFrom(pclSous, L"sq");
  // From here the main statement holds the sub-query through its list, and the sub-query holds it
  // back by a counted pointer. Releasing the test's reference alone could no longer bring either
  // count to zero.
  pclSous->TientPrincipale(pclPrincipale);
  pclPrincipale->clGetFrom().AjouteTable(pclSous, L"sq");
  // Aggregates registered on both, parameters of both.
  pclPrincipale->vxAjouteColonneAgregat(new CColonneAgregat(op::kCOUNT, nullptr, nullptr, L"c"));
  pclSous->vxAjouteColonneAgregat(new CColonneAgregat(op::kSUM, Tient(Lit(4)), nullptr, L"s"));
  pclSous->AjouteParametre(1, L"{p}", kPARAM_SIMPLE, nullptr);
  pclPrincipale->AjouteExpressionSelect(Op(op::kPLUS, Lit(1), Lit(2)), L"e", nullptr, nullptr, 0);
  // Borrowed parameters are not freed twice.
  CSqlErreur clErreur;
  CCorrecteurPlacement clCorrecteur(&clErreur);
  // The check makes the sub-query's parameter visible from the main statement: nGetNbParametres
  // gives 1, while nGetNbParametresPropres stays at 0 because the sub-query still owns it.
  ASSERT_TRUE(pclPrincipale->bVerification(&clCorrecteur));
  EXPECT_EQ(pclPrincipale->nGetNbParametres(), 1);
  EXPECT_EQ(pclPrincipale->nGetNbParametresPropres(), 0);
  // The sub-query can be freed by this call, since the main statement held it and the test took no
  // reference on it. pclSous is not used after this line.
  pclPrincipale->vTerm(1);
  EXPECT_TRUE(pclPrincipale->vpclGetTabSub().empty());
  EXPECT_EQ(pclPrincipale->nGetNbColonnesAgregat(), 0);
  // A second termination finds nothing more to do.
  pclPrincipale->vTerm(1);
  // This gives back the test's own reference, the one that kept the main statement valid between
  // the two terminations and the checks around them.
  pclPrincipale->dwRelease();
  // The fixture's end checks that every node went; LeakSanitizer that the
  // statements did.
}

TEST_F(CCommandeSqlRubTest, AStarAfterAFromSubQuerysNameTakesItsEntries) {
  CCommandeTest* p = Nouvelle();
  auto* pclSous = new CCommandeTest();
  // The sub-query selects two constants and has no FROM clause, so p and q can be known only from
  // its select list.
  pclSous->AjouteExpressionSelect(Lit(1), L"p", nullptr, nullptr, 0);
  pclSous->AjouteExpressionSelect(Lit(2), L"q", nullptr, nullptr, 0);
  p->SousRequeteFrom(pclSous, L"sq");
  auto* pclEtoile = new CColonne(L"sq", L"*", -1, nullptr, nullptr);
  // No parser runs here, so the flag that makes the star stand for a list of columns is added by
  // hand, as the grammar's result would have it.
  pclEtoile->SetFlags(pclEtoile->byGetFlags() | CColonne::kTOUTES);
  p->AjouteColonneSelect(pclEtoile, nullptr, nullptr, nullptr, 0);
  CSqlErreur clErreur;
  CCorrecteurPlacement clCorrecteur(&clErreur);
  // The binder otherwise says that it knows every table, without giving columns. Declaring sq
  // undescribed sends the check to the sub-query of that name, and the single star entry becomes
  // the two entries p and q.
  clCorrecteur.m_tabSansDescription = {L"sq"};
  ASSERT_TRUE(p->bVerification(&clCorrecteur)) << clErreur.nGetEntree();
  ASSERT_EQ(p->vnGetNbColonneSELECT(), 2);
  EXPECT_STREQ(p->pszGetNomSelect(0), L"p");
  EXPECT_STREQ(p->pszGetNomSelect(1), L"q");
  EXPECT_STREQ(p->vpclGetInfoSelect(1)->pclGetColonne()->pszGetNomAliasTable(), L"sq");
  // A name that is neither a described table nor a sub-query is still 9.
  CCommandeTest* pclAutre = Nouvelle();
  // This second statement has the same star but a plain table T behind it. With no description and
  // no sub-query of that name, there is nothing to expand and the check must fail.
  pclAutre->nAjouteTable(L"T", nullptr, nullptr, nullptr);
  auto* pclInconnue = new CColonne(L"T", L"*", -1, nullptr, nullptr);
  pclInconnue->SetFlags(pclInconnue->byGetFlags() | CColonne::kTOUTES);
  pclAutre->AjouteColonneSelect(pclInconnue, nullptr, nullptr, nullptr, 0);
  CSqlErreur clErreur9;
  CCorrecteurPlacement clCorrecteur9(&clErreur9);
  clCorrecteur9.m_tabSansDescription = {L"T"};
  EXPECT_FALSE(pclAutre->bVerification(&clCorrecteur9));
  EXPECT_EQ(clErreur9.nGetEntree(), 9);
}

TEST_F(CCommandeSqlRubTest, ADuplicateIsAStatementOfItsOwn) {
  CCommandeTest* p = Nouvelle();
  p->nAjouteTable(L"T", L"t", nullptr, nullptr);
  p->AjouteColonneSelect(new CColonne(nullptr, L"a", -1, nullptr, nullptr), nullptr, nullptr, nullptr, 0);
  p->AjouteExpressionSelect(Op(op::kPLUS, Lit(1), Lit(2)), L"e", nullptr, nullptr, 0);
  // The access is registered directly, as no check runs here. It gives the copy something to carry
  // over: one column, read through FROM entry 0, found by the alias t.
  p->vnAjouteAccesQB(L"t", L"a", -1, false);
  p->vxAjouteColonneAgregat(new CColonneAgregat(op::kCOUNT, nullptr, nullptr, L"c"));
  p->SetModeOptim(true);
  p->vSetCorrelation();
  // Even with the argument 0, the entries and their expression trees are new objects, as the
  // comparisons below require. An argument of 0 must therefore not be read as sharing the select
  // list.
  auto* pclCopie = static_cast<CCommandeTest*>(p->xpclGetDuplicate(0));
  pclCopie->dwAddRef();
  // Once in the list, the copy is terminated and released by the fixture like the source,
  // independently of it.
  m_tabCommandes.push_back(pclCopie);
  // A duplicate keeps the optimisation mode of its source, whereas the context copy in the next
  // test starts with it off.
  EXPECT_TRUE(pclCopie->vbIsModeOptim());
  EXPECT_TRUE(pclCopie->bCorrelee());
  EXPECT_EQ(pclCopie->vnGetNbTable(), 1);
  EXPECT_STREQ(pclCopie->vpszGetAliasFrom(0), L"t");
  ASSERT_EQ(pclCopie->vnGetNbColonneSELECT(), 2);
  EXPECT_STREQ(pclCopie->pszGetNomSelect(0), L"a");
  EXPECT_STREQ(pclCopie->pszGetNomSelect(1), L"e");
  EXPECT_NE(pclCopie->vpclGetInfoSelect(1), p->vpclGetInfoSelect(1));
  EXPECT_NE(pclCopie->vpclGetInfoSelect(1)->pclGetExpression(), p->vpclGetInfoSelect(1)->pclGetExpression());
  // The copied tree must name the copy as its statement. If it still named the source, it would
  // point at a statement that can be freed before it.
  EXPECT_EQ(pclCopie->vpclGetInfoSelect(1)->pclGetExpression()->pclGetRequete(), static_cast<ICommandeForOp*>(pclCopie));
  EXPECT_EQ(pclCopie->vpclGetInfoSelect(0)->piGetCommande(), static_cast<ICommandeForOp*>(pclCopie));
  EXPECT_EQ(pclCopie->vnGetNbColonne(), 1);
  EXPECT_EQ(pclCopie->vnNumTableAccesQB(0), 0);
  // The aggregate columns are shared.
  EXPECT_EQ(pclCopie->nGetNbColonnesAgregat(), 1);
}

TEST_F(CCommandeSqlRubTest, AContextCopyCopiesEachPartOnceAndHoldsWhatItCopied) {
  auto* p = new CCommandeTest();
  p->dwAddRef();
  p->nAjouteTable(L"T", L"t", nullptr, nullptr);
  p->AjouteColonneSelect(new CColonne(nullptr, L"a", -1, nullptr, nullptr), nullptr, nullptr, nullptr, 0);
  p->vnAjouteAccesQB(L"t", L"a", -1, false);
  p->vxAjouteColonneAgregat(new CColonneAgregat(op::kCOUNT, nullptr, nullptr, L"c"));
  auto* pclSous = new CCommandeTest();
  pclSous->nAjouteTable(L"U", nullptr, nullptr, nullptr);
  p->SousRequeteFrom(pclSous, L"sq");
  // The same sub-query is now reachable in two ways, by the list and by the FROM entry. Copying
  // each way separately would produce two different statements.
  p->clGetFrom().AjouteTable(pclSous, L"sq");
  pclSous->SetRequetePrincipale(p);
  p->SetModeOptim(true);
  // This table records what has already been copied during the call. It is how the second path to
  // the sub-query can find the first copy instead of making another.
  test::CCopiesContexte clCopies(64);
  CCommandeSql* pclCopieSql = p->vxpclCopyContext(nullptr, &clCopies, nullptr, 0);
  ASSERT_NE(pclCopieSql, nullptr);
  auto* pclCopie = static_cast<CCommandeTest*>(pclCopieSql);
  // The copy arrives without a reference for the test, so one is taken here and given back in the
  // loop at the end.
  pclCopie->dwAddRef();
  EXPECT_FALSE(pclCopie->vbIsModeOptim());
  EXPECT_STREQ(pclCopie->vpszGetAliasFrom(0), L"t");
  ASSERT_EQ(pclCopie->vnGetNbColonneSELECT(), 1);
  EXPECT_NE(pclCopie->vpclGetInfoSelect(0), p->vpclGetInfoSelect(0));
  EXPECT_EQ(pclCopie->vpclGetInfoSelect(0)->piGetCommande(), static_cast<ICommandeForOp*>(pclCopie));
  EXPECT_EQ(pclCopie->vnGetNbColonne(), 1);
  EXPECT_EQ(pclCopie->nGetNbColonnesAgregat(), 1);
  // The sub-query is copied once: the FROM entry's source and the list's
  // statement are the same copy, whose main statement is the copy.
  ASSERT_EQ(pclCopie->vpclGetTabSub().size(), 1u);
  CCommandeSqlRub* pclSousCopie = pclCopie->vpclGetTabSub()[0];
  EXPECT_NE(pclSousCopie, pclSous);
  EXPECT_EQ(pclCopie->vpclGetTable(1)->pclGetSource(), pclSousCopie);
  // The back pointer has to be translated as well: the sub-query's copy names the new main
  // statement, so the two families share no statement and can be terminated in either order.
  EXPECT_EQ(pclSousCopie->vpclGetRequetePrincipale(), static_cast<ICommandeForOp*>(pclCopie));
  EXPECT_STREQ(pclSousCopie->vpszGetNomRequete(), L"sq");
  // Neither statement is in the fixture's list, so both are terminated and released here, and
  // their sub-queries go with them.
  for (CCommandeTest* pcl : {p, pclCopie}) {
    pcl->vTerm(1);
    pcl->dwRelease();
  }
}

TEST_F(CCommandeSqlRubTest, TheParserGivesTheCurrentStatementItsColumnsAndParameters) {
  CSqlErreur clErreur;
  // The text "x" is not parsed: the test calls the building operations directly, as the grammar's
  // actions would. The column passed before any statement is pushed still belongs to the parser
  // once given, so it must be freed there.
  CParserSql clParser(CXYString<wchar_t>(L"x"), 0, nullptr, eOptimiseurNouveau, 0, &clErreur, 1, 0);
  // Without a current statement a column goes and a parameter is only a node.
  clParser.AjouteColonne(new CColonne(nullptr, L"perdue", -1, nullptr, nullptr), nullptr);
  auto* p = new CCommandeTest();
  p->dwAddRef();
  // Pushing p makes it the current statement, and the calls that follow add their entries to it.
  clParser.__PushRequete(p);
  const CInfoToken clToken(0, 3, 0, 6);
  clParser.AjouteColonne(new CColonne(nullptr, L"col", -1, nullptr, nullptr), &clToken);
  // With a current statement, one call has two results: the node returned for the expression tree
  // and an entry in the statement's parameter list. Both must carry the same number, which is
  // compared below.
  COpParametre* pclParam = clParser.CreeParametre(L"{p1}", kPARAM_SIMPLE, nullptr);
  ASSERT_NE(pclParam, nullptr);
  ASSERT_EQ(p->vnGetNbColonneSELECT(), 1);
  EXPECT_STREQ(p->pszGetNomSelect(0), L"col");
  EXPECT_EQ(p->vpclGetInfoSelect(0)->stGetPosition().left, 3);
  ASSERT_EQ(p->nGetNbParametres(), 1);
  EXPECT_STREQ(p->pclGetParam(0)->pszGetNom(), L"{p1}");
  EXPECT_EQ(p->pclGetParam(0)->nGetNumero(), pclParam->nGetNumero());
  p->vTerm(1);
}

}  // namespace
}  // namespace vj
