// Select-list entries and the select list: the names the engine reads, the
// facts it asks with a data access, the text of an entry, the generated
// aliases, the renaming of repeated aliases and the expansion of "*" over
// described tables, arrays, composite keys and USING columns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <map>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "sql/expressions/CColonne.h"
#include "sql/functions/CFonctionAgregat.h"
#include "sql/module/CGestionErreur.h"
#include "sql/statements/CCommandeSql.h"
#include "sql/statements/CInfoFrom.h"
#include "sql/statements/CInfoSelect.h"
#include "sql/statements/CTableauSelect.h"
#include "tests/support/ArbresSQL.h"
#include "tests/support/CopiesContexte.h"
#include "tests/support/EchecAllocation.h"
#include "tests/support/FakeInfoLocale.h"

namespace vj {
namespace {

// A binder over described tables: each table has its columns in order;
// an unqualified column is found in the first FROM entry whose table has
// it; an array column has its number of elements; every item is a 4-byte
// integer.
class CCorrecteurTables final : public CCorrecteurSql {
 public:
  using CCorrecteurSql::CCorrecteurSql;
  struct stTable {
    std::vector<std::wstring> tabColonnes;
    std::map<std::wstring, int> mapDimensions;
    std::vector<std::wstring> tabClesComposees;
  };
  std::map<std::wstring, stTable> m_mapTables;
  const stTable* m_pstCourante = nullptr;

  bool bGetDescriptionTable(const wchar_t* pszTable, ICommandeForOp*) override {
    auto it = m_mapTables.find(pszTable != nullptr ? pszTable : L"");
    m_pstCourante = it != m_mapTables.end() ? &it->second : nullptr;
    return m_pstCourante != nullptr;
  }
  int nGetNbColonne() const override {
    return m_pstCourante != nullptr ? static_cast<int>(m_pstCourante->tabColonnes.size()) : 0;
  }
  void GetNomColonne(int n, wchar_t* psz) const override {
    wcsncpy(psz, m_pstCourante->tabColonnes[static_cast<std::size_t>(n)].c_str(), 256);
  }
  int nGetDimension(const wchar_t* pszTable, const wchar_t* pszColonne, ICommandeForOp*) const override {
    auto it = m_mapTables.find(pszTable);
    if (it == m_mapTables.end()) return 1;
    auto d = it->second.mapDimensions.find(pszColonne);
    return d != it->second.mapDimensions.end() ? d->second : 1;
  }
  bool bEstCleComposee(const wchar_t* pszTable, const wchar_t* pszColonne) const override {
    auto it = m_mapTables.find(pszTable);
    if (it == m_mapTables.end()) return false;
    for (const std::wstring& s : it->second.tabClesComposees) {
      if (s == pszColonne) return true;
    }
    return false;
  }
  int eRetrouveTable(CColonne& clColonne, ICommandeForOp* piCommande, signed char) override {
    for (int i = 0; i < piCommande->vnGetNbTable(); ++i) {
      CInfoFrom* pcl = piCommande->vpclGetTable(i);
      if (pcl == nullptr) continue;
      auto it = m_mapTables.find(pcl->pszGetNom());
      if (it == m_mapTables.end()) continue;
      for (const std::wstring& s : it->second.tabColonnes) {
        if (!bMemeNomLogique(s.c_str(), clColonne.pszGetNomColonne())) continue;
        clColonne.SetNomTable(pcl->pszGetNom());
        clColonne.SetNomAliasTable(piCommande->vpszGetAliasFrom(i));
        return kTROUVEE;
      }
    }
    return kABSENTE;
  }
  bool vbGetInfo(const wchar_t*, CTableauView*, const wchar_t*, ICommandeForOp*, u32& eType, unsigned& nTaille,
                 int* pnEntiere, int* pnDecimale, CXYString<wchar_t>&, CAny*, IEnumerationVM**, ICombinaisonVM**,
                 signed char, tagRECT) override {
    eType = 4;
    nTaille = 4;
    *pnEntiere = 0;
    *pnDecimale = 0;
    return true;
  }
};

class CTableauSelectTest : public test::CTestArbresSQL {
 protected:
  void SetUp() override {
    test::CTestArbresSQL::SetUp();
    m_clCommande.m_nTables = 0;
    m_clCorrecteur.m_mapTables[L"T"].tabColonnes = {L"A", L"B"};
    m_clCorrecteur.m_mapTables[L"A"].tabColonnes = {L"id", L"x"};
    m_clCorrecteur.m_mapTables[L"B"].tabColonnes = {L"id", L"y"};
    auto& stTab = m_clCorrecteur.m_mapTables[L"TAB"];
    stTab.tabColonnes = {L"Tab", L"K", L"N"};
    stTab.mapDimensions[L"Tab"] = 3;
    stTab.tabClesComposees = {L"K"};
  }
  void TearDown() override {
    m_clListe.Clear();
    test::CTestArbresSQL::TearDown();
  }
  void From(const wchar_t* pszTable, const wchar_t* pszAlias = nullptr) {
    m_clCommande.AjouteFrom(pszTable, pszAlias);
    m_clCommande.m_nTables = static_cast<int>(m_clCommande.m_tabFrom.size());
  }
  CInfoSelect* Colonne(const wchar_t* pszTable, const wchar_t* pszColonne, const wchar_t* pszAlias = nullptr) {
    auto* pclColonne = new CColonne(pszTable, pszColonne, -1, nullptr, nullptr);
    if (std::wstring(pszColonne) == L"*") pclColonne->SetFlags(pclColonne->byGetFlags() | CColonne::kTOUTES);
    auto* pcl = new CInfoSelect(pclColonne, pszAlias, &m_clCommande);
    pcl->dwAddRef();
    return pcl;
  }
  CInfoSelect* Expression(COpExpression* pclExpression, const wchar_t* pszAlias = nullptr) {
    auto* pcl = new CInfoSelect(CInfoSelect::kCALCULE, pclExpression, pszAlias, &m_clCommande);
    pcl->dwAddRef();
    return pcl;
  }
  // The entries' names in order, "|" between them.
  std::wstring Noms() const {
    std::wstring s;
    for (int i = 0; i < m_clListe.nGetNb(); ++i) s += (i > 0 ? L"|" : L"") + std::wstring(m_clListe.pclGet(i)->pszGetNomRubrique());
    return s;
  }
  bool bVerifie() { return m_clListe.bVerifie(&m_clCorrecteur, &m_clCommande, 1); }

  CSqlErreur m_clErreur;
  CCorrecteurTables m_clCorrecteur{&m_clErreur};
  CTableauSelect m_clListe;
};

// A list ended on a thread leaves its storage to that thread's next list:
// each list, of any length, holds its entries in order with the capacity
// the growth rule gives a list grown from none (the same array type that
// keeps nothing, filled the same way, says which), a list past the kept
// room's size keeps its own; a refused allocation still refuses a first
// growth that the kept room would serve, the room staying for the next.
TEST_F(CTableauSelectTest, AListEndedLeavesItsRoomToTheThreadsNextWithTheCapacityOfTheGrowthRule) {
  std::thread([this] {
    for (const int n : {4, 1, 30, 31, 4, 0, 2, 61, 30}) {
      SCOPED_TRACE(n);
      auto* pcl = new CTableauSelect;
      CTTableau<CInfoSelect*> clTemoin(30, 10);
      std::wstring sAttendu;
      for (int i = 0; i < n; ++i) {
        const std::wstring sNom = L"c" + std::to_wstring(i);
        CInfoSelect* pclEntree = Colonne(nullptr, sNom.c_str(), sNom.c_str());
        pcl->xAdd(pclEntree);
        clTemoin.xAjoute(pclEntree);
        sAttendu += (i > 0 ? L"|" : L"") + sNom;
        ASSERT_EQ(pcl->nGetNbAlloue(), clTemoin.nGetNbAlloue());
      }
      std::wstring sNoms;
      for (int i = 0; i < pcl->nGetNb(); ++i) {
        EXPECT_EQ(pcl->pclGet(i), clTemoin.GetAt(i));
        sNoms += (i > 0 ? L"|" : L"") + std::wstring(pcl->pclGet(i)->vpszGetNomAlias());
      }
      EXPECT_EQ(sNoms, sAttendu);
      delete pcl;
    }
    CTableauSelect clRefusee;
    {
      test::CEchecAllocation clEchec(0);
      CInfoSelect* pclEntree = Colonne(nullptr, L"r", L"r");
      EXPECT_THROW(clRefusee.xAdd(pclEntree), std::bad_alloc);
      pclEntree->dwRelease();
    }
    EXPECT_EQ(clRefusee.nGetNb(), 0);
    clRefusee.xAdd(Colonne(nullptr, L"r", L"r"));
    EXPECT_EQ(clRefusee.nGetNbAlloue(), 30);
    EXPECT_STREQ(clRefusee.pclGet(0)->vpszGetNomAlias(), L"r");
  }).join();
}

TEST_F(CTableauSelectTest, EntriesAnswerTheirNamesIndexAndKind) {
  CInfoSelect* pclColonne = Colonne(nullptr, L"Name");
  CInfoSelect* pclExpression = Expression(Op(op::kPLUS, Lit(1), Lit(2)));
  EXPECT_STREQ(pclColonne->pszGetNomRubrique(), L"Name");
  EXPECT_STREQ(pclColonne->vpszGetNomAlias(), L"");
  EXPECT_EQ(pclColonne->eGetOpExpression(), 47);
  EXPECT_EQ(pclColonne->eGetOption(), 1);
  EXPECT_STREQ(pclExpression->pszGetNomRubrique(), L"");
  EXPECT_EQ(pclExpression->nGetIndice(), -1);
  EXPECT_EQ(pclExpression->eGetOpExpression(), static_cast<int>(op::kPLUS));
  // A computed result starts from the integer 0.
  const CAny cl = pclExpression->clGetValeurDefaut(nullptr);
  EXPECT_EQ(cl.nGetTypeCode(), 8);
  EXPECT_FALSE(cl.bEstNull());
  pclColonne->dwRelease();
  pclExpression->dwRelease();
}

// A star is the column name "*" alone, with a table or without; a name
// that starts or ends with one, an empty one, and a computed entry are no
// star.
TEST_F(CTableauSelectTest, AStarIsTheNameOfOneStarAlone) {
  const struct {
    const wchar_t* pszTable;
    const wchar_t* pszColonne;
    bool bEtoile;
    bool bSeule;
  } tab[] = {
      {nullptr, L"*", true, true},  {L"T", L"*", true, false}, {nullptr, L"**", false, false},
      {nullptr, L"*a", false, false}, {nullptr, L"a*", false, false}, {nullptr, L"", false, false},
      {nullptr, L"a", false, false},
  };
  for (const auto& st : tab) {
    CInfoSelect* pcl = Colonne(st.pszTable, st.pszColonne);
    EXPECT_EQ(pcl->bEstEtoile(), st.bEtoile) << st.pszColonne;
    EXPECT_EQ(pcl->bEstEtoileSeule(), st.bSeule) << st.pszColonne;
    pcl->dwRelease();
  }
  CInfoSelect* pclExpression = Expression(Op(op::kPLUS, Lit(1), Lit(2)));
  EXPECT_FALSE(pclExpression->bEstEtoile());
  pclExpression->dwRelease();
}

TEST_F(CTableauSelectTest, FixedTypesTakeTheEngineSizeDeclaredOnesTheirOwn) {
  test::COpColonneTest* pclCaractere = Col(L"C", 12);
  pclCaractere->m_nTaille = 99;
  test::COpColonneTest* pclTexte = Col(L"T", 2);
  pclTexte->m_nTaille = 20;
  CInfoSelect* pcl12 = Expression(pclCaractere);
  CInfoSelect* pcl2 = Expression(pclTexte);
  EXPECT_EQ(pcl12->eGetTypeQB(nullptr), 12);
  EXPECT_EQ(pcl12->nGetTaillePhysique(nullptr), m_clQBUtil.nQB6PhysicalItemSize(12, 0, 38));
  EXPECT_EQ(pcl2->nGetTaillePhysique(nullptr), 21);  // the text's size and its terminator
  pcl12->dwRelease();
  pcl2->dwRelease();
}

TEST_F(CTableauSelectTest, AggregateReceivesTheAliasCutTo256) {
  const std::wstring sAlias(300, L'a');
  auto* pclCount = new CFonctionAgregat(static_cast<eOPEXPRESSION>(31), Lit(1), CFonctionAgregat::kDISTINCT,
                                        &m_clCommande);
  auto* pcl = new CInfoSelect(CInfoSelect::kAGREGAT, pclCount, sAlias.c_str(), &m_clCommande);
  pcl->dwAddRef();
  EXPECT_EQ(pcl->eGetOption(), 0);
  ASSERT_TRUE(pcl->bVerifie(&m_clCorrecteur, &m_clCommande, 1, 1)) << m_clErreur.pszGetMessage();
  EXPECT_EQ(std::wstring(pclCount->pszGetAlias()), sAlias.substr(0, 256));
  // The aggregate column the check registered is the one the engine reads.
  ASSERT_EQ(m_clCommande.m_tabAgregats.size(), 1u);
  EXPECT_EQ(pcl->piGetColonneAgregat(), static_cast<IInfoRubrique*>(m_clCommande.m_tabAgregats[0]));
  pcl->dwRelease();
}

// An entry's name is held in the entry up to 15 characters, past them in a
// block of its own: the same text either way, through a new alias, the
// entry's own text given again and a duplicate.
TEST_F(CTableauSelectTest, AnEntrysNameShortOrLongIsItsText) {
  const std::wstring tabNoms[] = {L"a", std::wstring(15, L'b'), std::wstring(16, L'c'), std::wstring(300, L'd')};
  for (const std::wstring& sNom : tabNoms) {
    for (const std::wstring& sAutre : tabNoms) {
      // A column written alone takes its column's name; an alias its own.
      CInfoSelect* pclColonne = Colonne(nullptr, sNom.c_str(), sNom.c_str());
      CInfoSelect* pclExpression = Expression(Lit(1), sNom.c_str());
      for (CInfoSelect* pcl : {pclColonne, pclExpression}) {
        EXPECT_EQ(std::wstring(pcl->vpszGetNomAlias()), sNom);
        EXPECT_EQ(std::wstring(pcl->pszGetNomRubrique()), sNom);
        pcl->SetAlias(sAutre.c_str());
        EXPECT_EQ(std::wstring(pcl->vpszGetNomAlias()), sAutre);
        pcl->SetAlias(pcl->vpszGetNomAlias());
        EXPECT_EQ(std::wstring(pcl->vpszGetNomAlias()), sAutre);
        CInfoSelect* pclCopie = CInfoSelect::s_pclDuplique(pcl, &m_clCommande);
        pclCopie->dwAddRef();
        EXPECT_EQ(std::wstring(pclCopie->vpszGetNomAlias()), sAutre);
        CXYString<wchar_t> s;
        EXPECT_TRUE(pclCopie->vbGetSQL(&s, true));
        EXPECT_EQ(std::wstring(s.pszGet()).substr(std::wstring(s.pszGet()).find(L" AS ") + 4), sAutre + L" ");
        pclCopie->dwRelease();
      }
      // No alias: the name read is the column's.
      pclColonne->SetAlias(nullptr);
      EXPECT_STREQ(pclColonne->vpszGetNomAlias(), L"");
      EXPECT_EQ(std::wstring(pclColonne->pszGetNomRubrique()), sNom);
      pclExpression->SetAlias(L"");
      EXPECT_STREQ(pclExpression->pszGetNomRubrique(), L"");
      pclColonne->dwRelease();
      pclExpression->dwRelease();
    }
  }
}

TEST_F(CTableauSelectTest, TextOfEntries) {
  struct Cas {
    const wchar_t* pszTable;
    const wchar_t* pszColonne;
    const wchar_t* pszAlias;
    bool bAvecAlias;
    const wchar_t* pszTexte;
  };
  const Cas tabCas[] = {
      {nullptr, L"a", L"b", true, L"a AS b "},
      {nullptr, L"a", L"b", false, L"a "},
      {nullptr, L"a", L"x y", true, L"a AS \"x y\" "},
      {L"T", L"*", L"S", true, L"T.* "},
  };
  for (const Cas& c : tabCas) {
    CInfoSelect* pcl = Colonne(c.pszTable, c.pszColonne, c.pszAlias);
    CXYString<wchar_t> s;
    EXPECT_TRUE(pcl->vbGetSQL(&s, c.bAvecAlias));
    EXPECT_STREQ(s.pszGet(), c.pszTexte);
    pcl->dwRelease();
  }
}

TEST_F(CTableauSelectTest, GeneratedAliasesSkipTheUsersOnes) {
  struct Cas {
    const wchar_t* pszAvant;  // a column named first, or null
    const wchar_t* pszNoms;
  };
  const Cas tabCas[] = {{nullptr, L"Expr1|Expr2|Expr3"}, {L"Expr2", L"Expr2|Expr1|Expr3|Expr4"}};
  for (const Cas& c : tabCas) {
    m_clListe.Clear();
    CTableauSelect cl;
    if (c.pszAvant != nullptr) cl.xAdd(Colonne(nullptr, L"A", c.pszAvant));
    for (int i = 0; i < 3; ++i) cl.xAdd(Expression(Op(op::kPLUS, Lit(i), Lit(1))));
    std::wstring s;
    for (int i = 0; i < cl.nGetNb(); ++i) s += (i > 0 ? L"|" : L"") + std::wstring(cl.pclGet(i)->vpszGetNomAlias());
    EXPECT_EQ(s, c.pszNoms);
  }
}

TEST_F(CTableauSelectTest, RepeatedAliasIsRenamedAtTheCheck) {
  From(L"A");
  From(L"B");
  m_clListe.xAdd(Colonne(L"A", L"x", L"x"));
  m_clListe.xAdd(Colonne(L"B", L"x", L"x"));
  ASSERT_TRUE(bVerifie()) << m_clErreur.pszGetMessage();
  EXPECT_EQ(Noms(), L"x|Expr1");
}

// The same renaming after 3 entries and after 3,000 (the check then finds
// the aliases before an entry through their order), and the 3,000 checked
// in comparisons of the order of n log n, not the 4.5 million of every
// alias against every other.
TEST_F(CTableauSelectTest, ALongListRenamesAsAShortOneInLogarithmicComparisons) {
  for (const int nAvant : {3, 3000}) {
    CTableauSelect cl;
    for (int i = 0; i < nAvant; ++i)
      cl.xAdd(Expression(Op(op::kPLUS, Lit(i), Lit(1)), (L"a" + std::to_wstring(i)).c_str()));
    for (const wchar_t* psz : {L"A1", L"Expr1", L"x", L"X", L"\u00e11"})
      cl.xAdd(Expression(Op(op::kPLUS, Lit(0), Lit(1)), psz));
    test::CFakeInfoLocale clLocale;
    {
      test::CInfoLocaleScope clScope(&clLocale);
      ASSERT_TRUE(cl.bVerifie(&m_clCorrecteur, &m_clCommande, 1)) << m_clErreur.pszGetMessage();
    }
    std::wstring s;
    for (int i = nAvant; i < cl.nGetNb(); ++i)
      s += (i > nAvant ? L"|" : L"") + std::wstring(cl.pclGet(i)->vpszGetNomAlias());
    EXPECT_EQ(s, L"Expr1|Expr2|x|Expr3|Expr4") << nAvant;
    if (nAvant == 3000) EXPECT_LT(clLocale.nNbAppels(), 3005 * 12 * 4);
  }
}

// The names the list gave before it kept them between two additions,
// worked out here entry by entry (the names compared ignoring case, as
// the ASCII names of these tests are): an entry without alias takes the
// next "Expr" number that no entry holds.
std::wstring sNomEntreeParEntree(std::vector<std::wstring>* ptabNoms, int* pnCompteur, const std::wstring& sAlias) {
  auto bPris = [&](const std::wstring& s) {
    for (const std::wstring& sNom : *ptabNoms) {
      if (sNom.size() == s.size() && std::equal(s.begin(), s.end(), sNom.begin(), [](wchar_t a, wchar_t b) {
            return std::towlower(static_cast<wint_t>(a)) == std::towlower(static_cast<wint_t>(b));
          }))
        return true;
    }
    return false;
  };
  std::wstring s = sAlias;
  if (s.empty()) {
    do s = L"Expr" + std::to_wstring(++*pnCompteur);
    while (bPris(s));
  }
  ptabNoms->push_back(s);
  return s;
}

// 2,000 entries without alias among the users' "Expr" names, one of them
// renamed halfway and the list checked then added to again: the names
// the entry-by-entry search gives, in comparisons of the order of
// n log n (it compared every new name with every entry: 2 million).
TEST_F(CTableauSelectTest, ManyEntriesWithoutAliasTakeTheNamesOfTheSearchEntryByEntry) {
  CTableauSelect cl;
  std::vector<std::wstring> tabAttendus;
  int nCompteur = 0;
  test::CFakeInfoLocale clLocale;
  test::CInfoLocaleScope clScope(&clLocale);
  for (int i = 0; i < 2000; ++i) {
    std::wstring sAlias;
    if (i % 97 == 5) sAlias = L"EXPR" + std::to_wstring(i + 3);
    if (i == 1000) {
      // An alias changed between two additions: the next one sees it.
      cl.pclGet(10)->SetAlias((L"expr" + std::to_wstring(nCompteur + 1)).c_str());
      tabAttendus[10] = cl.pclGet(10)->vpszGetNomAlias();
    }
    if (i == 1500) {
      // The check in between renames nothing here; the list goes on.
      ASSERT_TRUE(cl.bVerifie(&m_clCorrecteur, &m_clCommande, 1)) << m_clErreur.pszGetMessage();
    }
    cl.xAdd(Expression(Op(op::kPLUS, Lit(i), Lit(1)), sAlias.empty() ? nullptr : sAlias.c_str()));
    sNomEntreeParEntree(&tabAttendus, &nCompteur, sAlias);
  }
  ASSERT_EQ(cl.nGetNb(), 2000);
  for (int i = 0; i < 2000; ++i) ASSERT_STREQ(cl.pclGet(i)->vpszGetNomAlias(), tabAttendus[i].c_str()) << i;
  EXPECT_EQ(cl.nGetCompteurAlias(), nCompteur);
  EXPECT_LT(clLocale.nNbAppels(), 2 * 2000 * 12 * 4);
}

TEST_F(CTableauSelectTest, StarsExpandInPlace) {
  struct Cas {
    std::vector<std::wstring> tabAvant;  // entries before the star: a column name, or "=B" an expression B
    const wchar_t* pszTable;             // FROM table
    const wchar_t* pszNoms;
  };
  const Cas tabCas[] = {
      {{}, L"T", L"A|B"},
      {{L"A"}, L"T", L"A|A1|B"},
      {{L"=B"}, L"T", L"B|A|B"},  // an expression's name does not clash
      {{}, L"TAB", L"Tab|Tab_2|Tab_3|N"},
  };
  for (const Cas& c : tabCas) {
    m_clListe.Clear();
    m_clCommande.m_tabFrom.clear();
    From(c.pszTable);
    for (const std::wstring& s : c.tabAvant) {
      m_clListe.xAdd(s[0] == L'=' ? Expression(Op(op::kPLUS, Lit(1), Lit(1)), s.c_str() + 1)
                                  : Colonne(nullptr, s.c_str(), s.c_str()));
    }
    m_clListe.xAdd(Colonne(nullptr, L"*", L"*"));
    ASSERT_TRUE(m_clListe.bNeedExpension());
    ASSERT_TRUE(bVerifie()) << m_clErreur.pszGetMessage();
    EXPECT_EQ(Noms(), c.pszNoms) << c.pszTable;
    EXPECT_FALSE(m_clListe.bNeedExpension());
  }
  // The array's elements are numbered, a plain column is not.
  EXPECT_EQ(m_clListe.pclGet(0)->nGetIndice(), 1);
  EXPECT_EQ(m_clListe.pclGet(2)->nGetIndice(), 3);
  EXPECT_EQ(m_clListe.pclGet(3)->nGetIndice(), -1);
  EXPECT_EQ(m_clListe.pclGet(3)->eGetTypeQB(), 4);  // the facts stored as the check stores them
}

// Two stars over a table of 2,000 columns between a column and an
// expression whose names the columns repeat: the names the search of
// every entry gave (the first entry of a name, when a column, sends the
// new one to the next number; an expression's name does not), then the
// check's renaming of its own entries' repeated names; in comparisons of
// the order of n log n.
TEST_F(CTableauSelectTest, StarsOverAWideTableNameAsTheSearchOfEveryEntry) {
  constexpr int kCOLONNES = 2000;
  auto& stW = m_clCorrecteur.m_mapTables[L"W"];
  for (int c = 0; c < kCOLONNES; ++c) stW.tabColonnes.push_back(L"c" + std::to_wstring(c));
  From(L"W");
  // The list as the search of every entry names it: each entry's name
  // and whether it is a column.
  std::vector<std::pair<std::wstring, bool>> tab = {{L"c5", true}, {L"*", true}, {L"*", true}, {L"c7", false}};
  auto nPremier = [&](const std::wstring& s) {
    for (std::size_t i = 0; i < tab.size(); ++i) {
      if (tab[i].first == s) return static_cast<int>(i);
    }
    return -1;
  };
  for (std::size_t nEtoile = 0; nEtoile < tab.size(); ++nEtoile) {
    if (tab[nEtoile].first != L"*") continue;
    tab.erase(tab.begin() + static_cast<std::ptrdiff_t>(nEtoile));
    std::size_t nPosition = nEtoile;
    for (const std::wstring& sColonne : stW.tabColonnes) {
      std::wstring s = sColonne;
      for (int nEssai = 1;; ++nEssai) {
        const int n = nPremier(s);
        if (n < 0 || !tab[static_cast<std::size_t>(n)].second) break;
        s = sColonne + std::to_wstring(nEssai);
      }
      tab.insert(tab.begin() + static_cast<std::ptrdiff_t>(nPosition++), {s, true});
    }
    nEtoile = nPosition - 1;
  }
  // The check then renames an entry of its own (not of a star) whose name
  // an earlier one holds.
  int nCompteur = 0;
  for (const std::size_t i : {std::size_t{0}, tab.size() - 1}) {
    bool bPris = false;
    for (std::size_t j = 0; j < i && !bPris; ++j) bPris = tab[j].first == tab[i].first;
    if (!bPris) continue;
    do {
      tab[i].first = L"Expr" + std::to_wstring(++nCompteur);
      bPris = false;
      for (std::size_t j = 0; j < i && !bPris; ++j) bPris = tab[j].first == tab[i].first;
    } while (bPris);
  }

  m_clListe.xAdd(Colonne(nullptr, L"c5", L"c5"));
  m_clListe.xAdd(Colonne(nullptr, L"*", L"*"));
  m_clListe.xAdd(Colonne(L"W", L"*", L"*"));
  m_clListe.xAdd(Expression(Op(op::kPLUS, Lit(1), Lit(1)), L"c7"));
  test::CFakeInfoLocale clLocale;
  {
    test::CInfoLocaleScope clScope(&clLocale);
    ASSERT_TRUE(bVerifie()) << m_clErreur.pszGetMessage();
  }
  ASSERT_EQ(m_clListe.nGetNb(), static_cast<int>(tab.size()));
  ASSERT_EQ(tab.size(), 2u * kCOLONNES + 2);
  for (int i = 0; i < m_clListe.nGetNb(); ++i)
    ASSERT_STREQ(m_clListe.pclGet(i)->vpszGetNomAlias(), tab[static_cast<std::size_t>(i)].first.c_str()) << i;
  EXPECT_LT(clLocale.nNbAppels(), 2 * kCOLONNES * 12 * 4 * 3);
}

TEST_F(CTableauSelectTest, EmptyListTakesAllColumnsOfAllTables) {
  From(L"A");
  From(L"B");
  ASSERT_TRUE(bVerifie()) << m_clErreur.pszGetMessage();
  EXPECT_EQ(Noms(), L"id|x|id1|y");
}

TEST_F(CTableauSelectTest, UsingColumnIsOneEntryAndTheCoalesceUnderAnOuterJoin) {
  From(L"A");
  From(L"B");
  m_clCommande.m_sUsing = L"id";
  m_clListe.xAdd(Colonne(nullptr, L"*", L"*"));
  ASSERT_TRUE(bVerifie()) << m_clErreur.pszGetMessage();
  EXPECT_EQ(Noms(), L"id|x|y");
  EXPECT_TRUE(m_clListe.pclGet(0)->bUsing());
  EXPECT_EQ(m_clListe.pclGet(0)->eGetKind(), CInfoSelect::kCOLONNE);

  m_clListe.Clear();
  m_clCommande.m_bFusionUsing = true;
  m_clListe.xAdd(Colonne(nullptr, L"*", L"*"));
  ASSERT_TRUE(bVerifie()) << m_clErreur.pszGetMessage();
  EXPECT_EQ(Noms(), L"id|x|y");
  CInfoSelect* pclId = m_clListe.pclGet(0);
  EXPECT_EQ(pclId->eGetKind(), CInfoSelect::kCALCULE);
  EXPECT_EQ(pclId->eGetOpExpression(), 103);
  CXYString<wchar_t> s;
  ASSERT_TRUE(pclId->vbGetSQL(&s, true));
  EXPECT_NE(std::wstring(s.pszGet()).find(L"A.id"), std::wstring::npos) << s.pszGet();
  EXPECT_NE(std::wstring(s.pszGet()).find(L"B.id"), std::wstring::npos) << s.pszGet();
}

// A FROM sub-query: its statement's operator context is a scripted one.
class CSousRequete final : public CCommandeSql {
 public:
  CSousRequete() : CCommandeSql(0, CCompatAnsiUnicode::Unicode, eOptimiseurNouveau, 0) {}
  ICommandeForOp* vpiGetCommandeForOp() override { return &m_clFace; }
  test::CCommandeScriptee m_clFace;
};

TEST_F(CTableauSelectTest, StarOverAFromSubQueryTakesItsEntriesHiddenOnesToo) {
  CSousRequete clSous;
  CInfoSelect* pclU = Colonne(nullptr, L"u", L"u");
  CInfoSelect* pclV = Expression(Op(op::kPLUS, Lit(1), Lit(1)), L"v");
  pclV->SetInvisible(true);
  clSous.m_clFace.m_tabEntrees = {pclU, pclV};
  m_clCommande.m_tabFrom.push_back({L"S", std::make_unique<CInfoFrom>(&clSous, L"S")});
  m_clCommande.m_nTables = 1;
  m_clListe.xAdd(Colonne(nullptr, L"*", L"*"));
  ASSERT_TRUE(bVerifie()) << m_clErreur.pszGetMessage();
  EXPECT_EQ(Noms(), L"u|v");
  EXPECT_STREQ(m_clListe.pclGet(1)->pszGetNomFichier(), L"S");
  EXPECT_FALSE(m_clListe.pclGet(1)->vbIsInvisible());
  m_clListe.Clear();
  m_clCommande.m_tabFrom.clear();
  pclU->dwRelease();
  pclV->dwRelease();
}

TEST_F(CTableauSelectTest, StarOverAnUndescribedTableRaises9WithItsName) {
  From(L"INCONNUE");
  m_clListe.xAdd(Colonne(nullptr, L"*", L"*"));
  EXPECT_FALSE(bVerifie());
  EXPECT_EQ(m_clErreur.nGetEntree(), 9);
  EXPECT_NE(std::wstring(m_clErreur.pszGetMessage()).find(L"INCONNUE"), std::wstring::npos);
}

TEST_F(CTableauSelectTest, LookupsByAlias) {
  From(L"A", L"P");
  m_clListe.xAdd(Colonne(L"P", L"x", L"ALIAS"));
  m_clListe.xAdd(Expression(Op(op::kPLUS, Lit(1), Lit(1)), L"E"));
  EXPECT_STREQ(m_clListe.pszGetAliasTableFromRubrique(L"alias"), L"P");
  EXPECT_STREQ(m_clListe.pszGetAliasTableFromRubrique(L"x"), L"P");
  EXPECT_EQ(m_clListe.pszGetAliasTableFromRubrique(L"E"), nullptr);
  EXPECT_STREQ(m_clListe.pszGetNomFromAlias(L"ALIAS", nullptr), L"x");
  EXPECT_STREQ(m_clListe.pszGetNomFromAlias(L"ALIAS", L"P"), L"x");
  EXPECT_EQ(m_clListe.pszGetNomFromAlias(L"ALIAS", L"Q"), nullptr);
  EXPECT_EQ(m_clListe.pszGetNomFromAlias(L"E", nullptr), nullptr);
  CXYString<wchar_t> s;
  ASSERT_TRUE(m_clListe.bGetSQL(&s, true));
  EXPECT_STREQ(s.pszGet(), L"P.x AS ALIAS , ( 1 + 1 ) AS E ");
}

TEST_F(CTableauSelectTest, ContextCopyKeepsOrderNamesAndSharedEntriesOnce) {
  From(L"A");
  m_clListe.xAdd(Colonne(L"A", L"x", L"x"));
  m_clListe.xAdd(Expression(Op(op::kPLUS, Lit(1), Lit(2))));
  ASSERT_TRUE(bVerifie()) << m_clErreur.pszGetMessage();
  test::CCopiesContexte clCopies(7);
  CTableauSelect clCopie;
  clCopie.vxCopyContext(nullptr, &m_clListe, &clCopies, nullptr, 0);
  ASSERT_EQ(clCopie.nGetNb(), 2);
  EXPECT_NE(clCopie.pclGet(0), m_clListe.pclGet(0));
  EXPECT_STREQ(clCopie.pclGet(0)->pszGetNomRubrique(), L"x");
  EXPECT_STREQ(clCopie.pclGet(1)->pszGetNomRubrique(), L"Expr1");
  EXPECT_EQ(clCopie.pclGet(0)->eGetTypeQB(), 4);
  EXPECT_EQ(clCopie.nGetCompteurAlias(), 1);
  // A list copied again in the same copy shares the entries already copied.
  CTableauSelect clEncore;
  clEncore.vxCopyContext(nullptr, &m_clListe, &clCopies, nullptr, 0);
  EXPECT_EQ(clEncore.pclGet(1), clCopie.pclGet(1));
}

}  // namespace
}  // namespace vj
