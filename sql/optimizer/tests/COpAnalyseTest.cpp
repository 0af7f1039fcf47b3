// The rule-based optimiser: the AND/OR rewrite rules, table completion and
// projection, join ordering by pre-joins, and the outer-join options of
// its joins.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "include/ILink.h"
#include "sql/expressions/CConditionSimple.h"
#include "sql/expressions/COpColonne.h"
#include "sql/expressions/COpExpression.h"
#include "sql/module/CGestionErreur.h"
#include "sql/module/ErrorDef28.h"
#include "sql/optimizer/COpAnalyse.h"
#include "sql/optimizer/CPreJointure.h"
#include "tests/support/AccesDonneesScripte.h"
#include "tests/support/AccesRelais.h"
#include "tests/support/ArbresSQL.h"
#include "util/containers/CHashTableBounce.h"

namespace vj::test {
namespace {

// The shape of an analysis tree: S<table>[condition] a selection, C(...)
// an n-ary product (its slots, then after ";" its join conditions), X(..)
// a binary product, J(..) a join, U(..) a union.
std::wstring Forme(const COpAnalyse* pcl) {
  // The first cast that succeeds decides the letter, and whatever matches none of them is printed
  // as a union. A null node gives "-", so a missing operand of a binary node shows in the text
  // instead of crashing.
  if (pcl == nullptr) return L"-";
  if (const auto* pclS = dynamic_cast<const CSelection*>(pcl)) {
    std::wstring s = L"S";
    // The table numbers are written one after the other: tables 0 and 2 give S02. This reads
    // without doubt because the fixture's tables are numbered 0 to 3.
    for (int t = 0; t < 64; ++t) {
      if (pclS->stGetTables()[t]) s += std::to_wstring(t);
    }
    return s + L"[" + (pclS->pclGetCondition() != nullptr ? TexteArbre(pclS->pclGetCondition()) : L"") + L"]";
  }
  std::wstring s;
  if (const auto* pclC = dynamic_cast<const CNCartesien*>(pcl)) {
    s = L"C(";
    // Empty slots are skipped, so the comma depends on what has been printed and not on the index:
    // with slot 0 empty and slots 1 and 2 filled, the text starts with S1 and has no leading
    // comma.
    bool bPremier = true;
    for (int i = 0; i < pclC->nGetNbOperande(); ++i) {
      if (pclC->GetOperande(i) == nullptr) continue;
      s += (bPremier ? L"" : L",") + Forme(pclC->GetOperande(i));
      bPremier = false;
    }
    // A product that holds join conditions but no selection yet prints as C(;(x = y)).
    for (const COpExpression* pclJ : pclC->tabGetJointures()) s += L";" + TexteArbre(pclJ);
    return s + L")";
  }
  // The condition of a join is not printed, so two joins over the same operands have the same
  // shape; tests that care about the condition read it from the node.
  if (dynamic_cast<const CJointure*>(pcl) != nullptr) {
    s = L"J(";
  } else if (dynamic_cast<const CCartesien*>(pcl) != nullptr) {
    s = L"X(";
  } else {
    s = L"U(";
  }
  for (int i = 0; i < pcl->nGetNbOperande(); ++i) s += (i > 0 ? L"," : L"") + Forme(pcl->GetOperande(i));
  return s + L")";
}

std::string Etroit(const std::wstring& s) { return std::string(s.begin(), s.end()); }

// The tables T0 to T3 of a statement, their columns bound by name.
class Regles : public CTestArbresSQL {
 protected:
  void SetUp() override {
    CTestArbresSQL::SetUp();
    // The order of the names makes Tn table number n, which Colonne, Acces and Selection all take
    // for granted.
    for (const wchar_t* psz : {L"T0", L"T1", L"T2", L"T3"}) m_clCommande.AjouteFrom(psz);
    // Tests that need fewer tables lower this count before they analyse or build a product; it
    // sets how many selections Produit adds and which tables count as missing.
    m_clCommande.m_nTables = 4;
    m_clCorrecteur.m_eType = 5;
  }
  void TearDown() override {
    // Gives back the references taken by Acces and Garde. The trees local to a test are already
    // destroyed by now, since its body ends before TearDown starts.
    for (IDataAccess* pi : m_tabAcces) pi->dwRelease();
    CTestArbresSQL::TearDown();
  }
  COpColonne* Colonne(const wchar_t* pszNom, int nTable, bool bMarque = false) {
    const std::wstring sTable = L"T" + std::to_wstring(nTable);
    auto* pcl = new COpColonne(new CColonne(sTable.c_str(), pszNom, -1, nullptr, nullptr), &m_clCommande);
    // A failed check is only recorded here, because ASSERT cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(pcl->bVerifie(&m_clCorrecteur, 0)) << pszNom;
    pcl->InitAnalyse(0, nullptr);
    // The mark is the (+) of an outer join, set on the column itself and not on the comparison.
    if (bMarque) pcl->pclGetColonne()->SetJointureExterne();
    return pcl;
  }
  // x = n on table t.
  COpExpression* Egal(const wchar_t* pszNom, int t, int n) { return Op(op::kEGAL, Colonne(pszNom, t), Lit(n)); }
  // The analysis of a condition, held by the fixture.
  std::unique_ptr<COpAnalyse> Analyse(COpExpression* pcl) {
    // The fixture holds the expression until TearDown, while the returned tree belongs to the
    // caller. The projection is reset on the finished root, before the analysis.
    Tient(pcl)->vReinitProjection();
    return std::unique_ptr<COpAnalyse>(pcl->Analyse());
  }
  // A scripted access of a table, as the engine names it in the query.
  CAccesDonneesScripte* Acces(int t) {
    // Each call makes a new access, also for a table that already has one. The reference added
    // here is the fixture's own and lasts until TearDown.
    auto* pcl = new CAccesDonneesScripte((L"T" + std::to_wstring(t)).c_str());
    pcl->dwAddRef();
    m_tabAcces.push_back(pcl);
    return pcl;
  }
  // Does the same for an access the test made itself. The same pointer comes back as the base
  // type, so the caller casts it back to its own class.
  IDataAccess* Garde(IDataAccess* pi) {
    pi->dwAddRef();
    m_tabAcces.push_back(pi);
    return pi;
  }
  // An empty selection of table t over the access.
  CSelection* Selection(int t, IDataAccess* pi) {
    // The caller owns the selection until it hands it to a tree or a smart pointer; the access
    // stays referenced by the fixture in either case.
    auto* pcl = new CSelection(&m_clCommande, t);
    pcl->SetDataAccess(pi);
    return pcl;
  }
  // The product of the analysis of the join conditions, each table of the
  // statement given an empty selection over its scripted access.
  std::unique_ptr<CNCartesien> Produit(COpExpression* pclJointures, std::vector<IDataAccess*> tabAcces = {}) {
    std::unique_ptr<COpAnalyse> pcl = Analyse(pclJointures);
    EXPECT_EQ(pcl->eGetGenre(), eOPANALYSE_CARTESIEN);
    auto* pclC = static_cast<CNCartesien*>(pcl.release());
    // Accesses passed by the caller serve the first tables in order, and the tables after them get
    // scripted ones. With m_nTables at 4 and an empty list, all four are scripted.
    for (int t = 0; t < m_clCommande.m_nTables; ++t) {
      IDataAccess* pi = t < static_cast<int>(tabAcces.size()) ? tabAcces[static_cast<std::size_t>(t)] : Acces(t);
      pclC->BrancheSelection(Selection(t, pi));
    }
    return std::unique_ptr<CNCartesien>(pclC);
  }
  std::wstring Decoupe(CNCartesien* pclC) {
    // The ordered tree is freed as soon as its shape has been read, and the product passed in
    // still belongs to the caller.
    std::unique_ptr<COpAnalyse> pcl(pclC->DecoupeJointure(nullptr, nullptr, 0, nullptr));
    return Forme(pcl.get());
  }

  // Declared before the corrector that receives its address: members are destroyed in reverse
  // order, so the error object outlives it.
  CSqlErreur m_clErreur;
  CCorrecteurScripte m_clCorrecteur{&m_clErreur};
  std::vector<IDataAccess*> m_tabAcces;
};

template <class F>
void AttendErreur(F&& fn, unsigned nErreur, const wchar_t* pszReference) {
  // Only CXError is caught; another exception type goes through to gtest. A call that returns
  // normally is a failure too, otherwise a missing error would pass unnoticed.
  try {
    fn();
    ADD_FAILURE() << "nothing thrown";
  } catch (const CXError& e) {
    EXPECT_EQ(e.nGetUserErrorCode(), nErreur);
    // A null message is replaced by an empty text, in which the reference is not found, so the
    // check fails instead of reading a null pointer.
    const std::wstring s = e.pszGetDebugMessage() != nullptr ? e.pszGetDebugMessage() : L"";
    EXPECT_NE(s.find(pszReference), std::wstring::npos) << Etroit(s);
  }
}

TEST_F(Regles, AndAndOrAreRewrittenIntoSelectionsProductsAndUnions) {
  struct STCas {
    const char* pszCas;
    // A function and not a tree, so that each condition is built only when its turn comes.
    std::function<COpExpression*()> Condition;
    std::wstring sForme;
  };
  // Conditions on one table stay one selection under AND as under OR, while two tables give a
  // product under AND and a union under OR. In the distributed case (x OR y) AND z, both branches
  // of the union get z = 3.
  const STCas tabCas[] = {
      {"one table AND", [&] { return Op(op::kET, Egal(L"x", 0, 1), Egal(L"y", 0, 2)); },
       L"S0[((x = 1) AND (y = 2))]"},
      {"two tables AND", [&] { return Op(op::kET, Egal(L"x", 0, 1), Egal(L"y", 1, 2)); },
       L"C(S0[(x = 1)],S1[(y = 2)])"},
      {"two tables OR", [&] { return Op(op::kOU, Egal(L"x", 0, 1), Egal(L"y", 1, 2)); },
       L"U(S0[(x = 1)],S1[(y = 2)])"},
      {"one table OR", [&] { return Op(op::kOU, Egal(L"x", 0, 1), Egal(L"y", 0, 2)); },
       L"S0[((x = 1) OR (y = 2))]"},
      {"AND distributed over OR",
       [&] { return Op(op::kET, Op(op::kOU, Egal(L"x", 0, 1), Egal(L"y", 1, 2)), Egal(L"z", 2, 3)); },
       L"U(C(S0[(x = 1)],S2[(z = 3)]),C(S1[(y = 2)],S2[(z = 3)]))"},
      {"two joins of one pair",
       [&] {
         // Each comparison reads T0 and T1, so neither is a selection and the product's slots stay
         // empty. As they link the same pair, they are joined by AND into a single join condition.
         return Op(op::kET, Op(op::kEGAL, Colonne(L"x", 0), Colonne(L"y", 1)),
                   Op(op::kEGAL, Colonne(L"x", 0), Colonne(L"z", 1)));
       },
       L"C(;((x = y) AND (x = z)))"},
      {"a join and a selection",
       [&] { return Op(op::kET, Op(op::kEGAL, Colonne(L"x", 0), Colonne(L"y", 1)), Egal(L"z", 0, 1)); },
       L"C(S0[(z = 1)];(x = y))"},
      {"OR into a union holding the table",
       [&] { return Op(op::kOU, Op(op::kOU, Egal(L"x", 0, 1), Egal(L"y", 1, 2)), Egal(L"z", 0, 3)); },
       L"U(S0[((x = 1) OR (z = 3))],S1[(y = 2)])"},
      {"two products ANDed",
       [&] {
         // Both products hold a selection of T0, and the two are merged into one with AND. Slots 1
         // and 2 are each filled from the only product that has them.
         return Op(op::kET, Op(op::kET, Egal(L"x", 0, 1), Egal(L"y", 1, 2)),
                   Op(op::kET, Egal(L"z", 0, 3), Egal(L"w", 2, 4)));
       },
       L"C(S0[((x = 1) AND (z = 3))],S1[(y = 2)],S2[(w = 4)])"},
      {"two unions ANDed",
       [&] {
         // Two branches times two give four products, the first union's branches varying slowest:
         // 0 with 2, 0 with 3, 1 with 2, 1 with 3.
         return Op(op::kET, Op(op::kOU, Egal(L"x", 0, 1), Egal(L"y", 1, 2)),
                   Op(op::kOU, Egal(L"z", 2, 3), Egal(L"w", 3, 4)));
       },
       L"U(C(S0[(x = 1)],S2[(z = 3)]),C(S0[(x = 1)],S3[(w = 4)]),C(S1[(y = 2)],S2[(z = 3)]),C(S1[(y = 2)],S3[(w = 4)]))"},
  };
  for (const STCas& c : tabCas) {
    std::unique_ptr<COpAnalyse> pcl = Analyse(c.Condition());
    EXPECT_EQ(Forme(pcl.get()), c.sForme) << c.pszCas;
  }
}

TEST_F(Regles, CompletingAddsAnEmptySelectionPerMissingTable) {
  // With three tables and conditions on T0 and T2 only, T1 is the one to be completed.
  m_clCommande.m_nTables = 3;
  std::unique_ptr<COpAnalyse> pcl = Analyse(Op(op::kET, Egal(L"x", 0, 1), Egal(L"y", 2, 2)));
  ASSERT_EQ(Forme(pcl.get()), L"C(S0[(x = 1)],S2[(y = 2)])");
  EXPECT_EQ(pcl->CalcProfondeur(), 2);
  // Completion may return a new root placed above the old one, as it does here, so the old owner
  // lets go first and the result is taken over at once.
  COpAnalyse* pclRacine = pcl.release()->CompleteTable();
  std::unique_ptr<COpAnalyse> pclTient(pclRacine);
  EXPECT_EQ(Forme(pclRacine), L"X(C(S0[(x = 1)],S2[(y = 2)]),S1[])");
  // The product over two selections had depth 2, and the binary product added on top makes it 3.
  EXPECT_EQ(pclRacine->CalcProfondeur(), 3);
  // Nothing is missing any more, so the same root comes back and pclTient remains its only owner.
  EXPECT_EQ(pclRacine->CompleteTable(), pclRacine);
}

TEST_F(Regles, TheProjectionTakesTheNodesColumnsAndTheEngineEnumeratesThem) {
  // Column 0 has no table; x (1) is on table 0, y (2) on table 1.
  const int nSansTable = m_clCommande.vnAjouteAccesQB(L"T9", L"v", -1, true);
  ASSERT_EQ(nSansTable, 0);
  ASSERT_EQ(m_clCommande.vnNumTableAccesQB(nSansTable), -2);
  std::unique_ptr<COpAnalyse> pcl = Analyse(Op(op::kET, Egal(L"x", 0, 1), Egal(L"y", 1, 2)));
  const auto Ensemble = [&](std::initializer_list<int> tab) {
    CDynamicBitSet cl;
    cl.Resize(m_clCommande.m_nColonnes);
    for (int n : tab) cl.SetBit(n);
    return cl;
  };
  COpAnalyse* pclS1 = pcl->GetOperande(1);
  // Both columns are requested, but the selection of table 1 keeps only y, column 2.
  pclS1->DefinitProjection(Ensemble({1, 2}), nullptr);
  EXPECT_EQ(pclS1->clGetProjection(), Ensemble({2}));
  // The call with 1 gives y and the following call with 0 gives null, so the enumeration holds
  // exactly one column. The OUT and IN forms below agree.
  EXPECT_EQ(pclS1->piEnumRubriqueInvisibleEtOUT(1), m_clCommande.vpclGetAccesQB(2));
  EXPECT_EQ(pclS1->piEnumRubriqueInvisibleEtOUT(0), nullptr);
  EXPECT_EQ(pclS1->piEnumRubriqueOUT(1), m_clCommande.vpclGetAccesQB(2));
  EXPECT_EQ(pclS1->piEnumRubriqueIN(1), m_clCommande.vpclGetAccesQB(2));
  EXPECT_EQ(pclS1->piEnumRubriqueIN(0), nullptr);

  // The product passes its columns and projection on: each selection keeps
  // the columns of its table.
  std::unique_ptr<COpAnalyse> pcl2 = Analyse(Op(op::kET, Egal(L"x", 0, 1), Egal(L"y", 1, 2)));
  // A second tree is used because the first one's selection already has a projection. Naming x and
  // y again registers no new columns: the expected numbers are still 1 and 2.
  pcl2->DefinitProjection(Ensemble({1, 2}), nullptr);
  EXPECT_EQ(pcl2->clGetProjection(), Ensemble({1, 2}));
  EXPECT_EQ(pcl2->GetOperande(0)->clGetProjection(), Ensemble({1}));
  EXPECT_EQ(pcl2->GetOperande(1)->clGetProjection(), Ensemble({2}));

  // A first column without table leaves the projection empty, whatever
  // follows.
  std::unique_ptr<COpAnalyse> pcl3 = Analyse(Egal(L"w", 0, 1));
  // Column 1, x, is on this selection's own table and would normally be kept; the tableless column
  // 0 in front of it is what empties the projection.
  const CDynamicBitSet clTout = Ensemble({0, 1});
  pcl3->DefinitProjection(clTout, &clTout);
  EXPECT_TRUE(pcl3->clGetProjection().IsEmpty());
}

TEST_F(Regles, ASelectionWithoutExactlyOneTableCannotBePlaced) {
  // The comparison names no column, hence no table. The analysis still makes a selection of it,
  // and the error comes only when its single table number is asked for.
  std::unique_ptr<COpAnalyse> pcl = Analyse(Op(op::kEGAL, Op(op::kSYSTEM_USER, nullptr), LitTexte(L"x")));
  ASSERT_EQ(pcl->eGetGenre(), eOPANALYSE_SELECTION);
  AttendErreur([&] { static_cast<CSelection*>(pcl.get())->nGetNumTable(); }, ERRSQL_SELECTION, L"IEVJ210SQL=5.3");
}

// A condition of no table is a selection of every table: ANDed with a
// selection of another table first, the product cannot place it (28000008)
// and the rules destroy every node they hold, also when the AND is
// distributed over a union.
TEST_F(Regles, ASelectionOfEveryTableBesideAnotherIsRefusedAndFreed) {
  const auto Sans = [&] { return Op(op::kEGAL, Lit(1), Lit(2)); };
  // The tableless condition stands first in an AND, then nested in a second AND, then before a
  // union that is distributed, and last inside one of two unions that are multiplied.
  const std::function<COpExpression*()> tabCas[] = {
      [&] { return Op(op::kET, Sans(), Egal(L"x", 1, 1)); },
      [&] { return Op(op::kET, Egal(L"y", 2, 1), Op(op::kET, Sans(), Egal(L"x", 1, 1))); },
      [&] { return Op(op::kET, Sans(), Op(op::kOU, Egal(L"x", 0, 1), Egal(L"y", 1, 2))); },
      [&] {
        return Op(op::kET, Op(op::kOU, Egal(L"x", 0, 1), Egal(L"y", 2, 2)), Op(op::kOU, Sans(), Egal(L"z", 1, 3)));
      },
  };
  // The error leaves Analyse itself, so no tree reaches the caller. The expressions are already
  // held by the fixture and go at TearDown.
  for (const auto& Condition : tabCas)
    AttendErreur([&] { Analyse(Condition()); }, ERRSQL_SELECTION, L"IEVJ210SQL=5.3");
}

TEST_F(Regles, TheOuterJoinMarksGiveTheJoinsOption) {
  struct STCas {
    const char* pszCas;
    std::function<COpExpression*()> Condition;
    int eOption;
  };
  // Tables 0 and 1 are the default; passing 1 and 0 writes the same join with its sides exchanged.
  const auto Comp = [&](int e, bool bMarque1, bool bMarque2, int t1 = 0, int t2 = 1) {
    return Op(e, Colonne(L"x", t1, bMarque1), Colonne(L"y", t2, bMarque2));
  };
  // Option 2 means the mark is on T0's column, 3 on T1's, 1 on both and 0 on none. The side
  // follows the table and not the position: in b.z = a.w (+) the marked column is on the right but
  // belongs to T0, so it agrees with a.x (+). Combined by AND, a full join gives way to a
  // one-sided one, 1 with 3 giving 3; combined by OR, an unmarked comparison makes the whole an
  // inner join.
  const STCas tabCas[] = {
      {"a.x (+) = b.y", [&] { return Comp(op::kEGAL, true, false); }, 2},
      {"a.x = b.y (+)", [&] { return Comp(op::kEGAL, false, true); }, 3},
      {"both marked", [&] { return Comp(op::kEGAL, true, true); }, 1},
      {"no mark", [&] { return Comp(op::kEGAL, false, false); }, 0},
      {"a column against a literal", [&] { return Op(op::kEGAL, Colonne(L"x", 0, true), Lit(1)); }, 0},
      {"a.x (+) = b.y AND b.z = a.w (+)",
       [&] { return Op(op::kET, Comp(op::kEGAL, true, false), Comp(op::kEGAL, false, true, 1, 0)); }, 2},
      {"a.x (+) = b.y AND a.z (+) = b.w",
       [&] { return Op(op::kET, Comp(op::kEGAL, true, false), Comp(op::kEGAL, true, false)); }, 2},
      {"a full and a left mark", [&] { return Op(op::kET, Comp(op::kEGAL, true, true), Comp(op::kEGAL, false, true)); }, 3},
      {"an inner and a left mark", [&] { return Op(op::kOU, Comp(op::kEGAL, false, false), Comp(op::kEGAL, false, true)); }, 0},
  };
  for (const STCas& c : tabCas) {
    COpExpression* pcl = Tient(c.Condition());
    wchar_t sz1[257];
    wchar_t sz2[257];
    EXPECT_EQ(CJointure::__xeGetOptionJointure_OuterJoinMark(pcl, sz1, 257, sz2, 257), c.eOption) << c.pszCas;
    CJointure clJointure(pcl, &m_clCommande);
    EXPECT_EQ(clJointure.eGetOptionJointure(), c.eOption) << c.pszCas;
    // The engine asks it through the node's enumeration.
    IEnumInfoRubrique* pi = &clJointure;
    // Called through the base interface, so the answer has to come from the join's override.
    EXPECT_EQ(pi->eGetOptionJointure(), c.eOption) << c.pszCas;
    EXPECT_EQ(pi->eGetOptionJointure_OBSOLETE(), c.eOption) << c.pszCas;
    // Buffers too short for the tables' names, or none, change no option.
    wchar_t szCourt1[2];
    // "T0" needs three characters with its terminator, so a buffer of two cannot hold it.
    wchar_t szCourt2[2];
    EXPECT_EQ(clJointure.eGetOptionJointure_OBSOLETE(szCourt1, 2, szCourt2, 2), c.eOption) << c.pszCas;
    EXPECT_EQ(clJointure.eGetOptionJointure_OBSOLETE(nullptr, 0, nullptr, 0), c.eOption) << c.pszCas;
  }
  // The first comparison marks T0 and the second T1, options 2 and 3. Unlike a full join beside a
  // one-sided one, these two contradict each other and no option satisfies both.
  COpExpression* pclConflit = Tient(Op(op::kET, Comp(op::kEGAL, true, false), Comp(op::kEGAL, false, true)));
  wchar_t sz1[8];
  wchar_t sz2[8];
  AttendErreur([&] { CJointure::__xeGetOptionJointure_OuterJoinMark(pclConflit, sz1, 8, sz2, 8); },
               ERRSQL_JOINTURE_EXTERNE, L"IEVJ210SQL=15.1");
  // The obsolete form also gives the tables of the first and last columns.
  CJointure clJointure(Tient(Comp(op::kEGAL, true, false)), &m_clCommande);
  EXPECT_EQ(clJointure.eGetOptionJointure_OBSOLETE(sz1, 8, sz2, 8), 2);
  // x on T0 is the first column of the condition and y on T1 the last, whichever of them carries
  // the mark.
  EXPECT_EQ(std::wstring(sz1), L"T0");
  EXPECT_EQ(std::wstring(sz2), L"T1");
}

TEST_F(Regles, AnOuterJoinPutsTheLeftInputFirstAndCommutesTheComparison) {
  struct STCas {
    const char* pszCas;
    int eOp;
    bool bMarque;
    std::wstring sApres;
  };
  // The join reads T1 first (operand 0) and T0 through it (operand 1); the
  // conditions name T0 first.
  const STCas tabCas[] = {
      {"right join on <", op::kINFERIEUR, true, L"(y > x)"},
      {"right join on >=", op::kSUP_EGAL, true, L"(y <= x)"},
      {"right join on =", op::kEGAL, true, L"(y = x)"},
      {"inner join on < stays", op::kINFERIEUR, false, L"(x < y)"},
  };
  for (const STCas& c : tabCas) {
    COpExpression* pcl = Op(c.eOp, Colonne(L"x", 0, c.bMarque), Colonne(L"y", 1));
    pcl->vReinitProjection();
    CJointure clJointure(pcl, &m_clCommande);
    // The operands are placed against the order of the FROM list, T1 before T0, so that the
    // condition x ... y starts with the table read second.
    clJointure.SetOperande(0, Selection(1, Acces(1)));
    clJointure.SetOperande(1, Selection(0, Acces(0)));
    signed char nCote = -1;
    // The name is matched without regard to case, and nCote receives the operand's index, 1 for
    // T0. It starts at -1 so that the check proves it was written.
    EXPECT_TRUE(clJointure._bRechercheSelectionSur(L"t0", &nCote));
    EXPECT_EQ(nCote, 1);
    clJointure.xAvecVue(nullptr);
    // The condition is read only after xAvecVue, since this is the state the test is about.
    EXPECT_EQ(TexteArbre(clJointure.pclGetCondition()->pclGetExpression()), c.sApres) << c.pszCas;
  }
}

// A link between two tables as the analysis describes it.
class CLienTest final : public ILink {
 public:
  // The link is a plain member of the access that answers it, so releasing it must not destroy it;
  // the count returned is a constant.
  u32 dwRelease() override { return 1; }
  // The primary side is T1.y and the foreign side T0.x, matching the join x = y used below.
  const wchar_t* pzGetTablePrimary() const override { return L"T1"; }
  const wchar_t* pzGetItemPrimary() const override { return L"y"; }
  const wchar_t* pzGetItemForeign() const override { return L"x"; }
  int nGetPrimaryMin() const override { return 0; }
  int nGetPrimaryMax() const override { return -1; }
  int nGetForeignMin() const override { return 0; }
  int nGetForeignMax() const override { return -1; }
};

// An access that answers a link on the other access given (its own side
// nCote), and a record count.
class CAccesLie final : public CAccesRelais {
 public:
  using CAccesRelais::CAccesRelais;
  ILink* piGetLink(int* pnCote, IItemData*, IDataAccess* piAutre, IItemData*) override {
    // The other access is recognised by its address. An access whose m_piAutre was not set answers
    // no link when asked about a real one.
    if (piAutre != m_piAutre) return nullptr;
    *pnCote = m_nCote;
    // A link object is returned whatever the side says; a side of 2 is how a case states that
    // there is none to follow.
    return &m_clLien;
  }
  i64 xllHNbEnr(u64, int) override { return m_llNbEnr; }
  // No case uses -1 as a count, so the costs checked below can only come from xllHNbEnr.
  i64 xllStatNbRecord(const wchar_t*) override { return -1; }
  IDataAccess* m_piAutre = nullptr;
  int m_nCote = 2;
  i64 m_llNbEnr = 0;
  CLienTest m_clLien;
};

TEST_F(Regles, APreJoinReadsTheLinksPrimarySideAndTheUnkeyedSideFirst) {
  struct STCas {
    const char* pszCas;
    int nCote;             // the side of T0 in the link (2: no link)
    bool bCle0, bCle1;     // the join item is a key
    i64 llNb0, llNb1;      // records of T0 and T1
    int nPremiere;         // the table read first
  };
  // The link cases have equal counts, 10 and 10, so only the primary side can decide the order. In
  // the key cases the count argues the other way: T0 with 10 records against 20 would be read
  // first, but its key sends it second, and T1, though cheaper at 10, stays second for the same
  // reason.
  const STCas tabCas[] = {
      {"no link, no key, cheaper first", 2, false, false, 10, 20, 0},
      {"no link, no key, the cheaper second swaps", 2, false, false, 20, 10, 1},
      {"link whose primary side is second swaps", 0, false, false, 10, 10, 1},
      {"link whose primary side is first stays", 1, false, false, 10, 10, 0},
      {"the keyed side goes second", 2, true, false, 10, 20, 1},
      {"a key on the second side keeps the order", 2, false, true, 20, 10, 0},
  };
  for (const STCas& c : tabCas) {
    COpExpression* pcl = Tient(Op(op::kEGAL, Colonne(L"x", 0), Colonne(L"y", 1)));
    pcl->vReinitProjection();
    CAccesDonneesScripte* pcl0 = Acces(0);
    CAccesDonneesScripte* pcl1 = Acces(1);
    // The key is set on the scripted item before the relay wraps the access.
    pcl0->Ajoute(L"x", 4)->m_clItem.m_wCle = c.bCle0 ? 1 : 0;
    pcl1->Ajoute(L"y", 4)->m_clItem.m_wCle = c.bCle1 ? 1 : 0;
    auto* pclLie0 = static_cast<CAccesLie*>(Garde(new CAccesLie(pcl0)));
    auto* pclLie1 = static_cast<CAccesLie*>(Garde(new CAccesLie(pcl1)));
    // The link is installed on T0's side only, so m_nCote is the side of T0; T1's relay keeps its
    // defaults and adds nothing but its record count.
    pclLie0->m_piAutre = pclLie1;
    pclLie0->m_nCote = c.nCote;
    pclLie0->m_llNbEnr = c.llNb0;
    pclLie1->m_llNbEnr = c.llNb1;
    std::unique_ptr<CSelection> pclS0(Selection(0, pclLie0));
    std::unique_ptr<CSelection> pclS1(Selection(1, pclLie1));
    CPreJointure clPre(pcl, pclS0.get(), pclS1.get(), &m_clCommande);
    clPre.xCalculCout(nullptr, nullptr, 0);
    EXPECT_EQ(clPre.nGetTable1(), c.nPremiere) << c.pszCas;
    EXPECT_EQ(clPre.pclGetSelection1(), c.nPremiere == 0 ? pclS0.get() : pclS1.get()) << c.pszCas;
    // The cost moves with the selection: after a swap the first cost is that of the table now read
    // first, 10 for T1 in the second case.
    EXPECT_EQ(clPre.llGetCout1(), c.nPremiere == 0 ? c.llNb0 : c.llNb1) << c.pszCas;
    // In optimisation-analysis mode nothing is counted.
    CPreJointure clAnalyse(pcl, pclS0.get(), pclS1.get(), &m_clCommande);
    clAnalyse.xCalculCout(nullptr, nullptr, 1);
    EXPECT_EQ(clAnalyse.llGetCout1(), 0) << c.pszCas;
    EXPECT_EQ(clAnalyse.llGetCout2(), 0) << c.pszCas;
  }
}

TEST_F(Regles, AChainOfTwoJoinsWithAFourthTableAsAProductAbove) {
  // T3 appears in no join condition, so it can only be added by a product, above the joins and not
  // between them.
  std::unique_ptr<CNCartesien> pclC = Produit(Op(op::kET, Op(op::kEGAL, Colonne(L"x", 0), Colonne(L"y", 1)),
                                                 Op(op::kEGAL, Colonne(L"z", 1), Colonne(L"w", 2))));
  EXPECT_EQ(Decoupe(pclC.get()), L"X(J(S0[],J(S1[],S2[])),S3[])");
  // Without any join condition: a left-deep chain of products.
  std::unique_ptr<CNCartesien> pclSans(new CNCartesien(&m_clCommande));
  // These selections are put straight into a product without any expression. Only three are added,
  // and T3 does not appear in the result although the statement still counts four tables.
  for (int t = 0; t < 3; ++t) pclSans->BrancheSelection(Selection(t, Acces(t)));
  EXPECT_EQ(Decoupe(pclSans.get()), L"X(X(S0[],S1[]),S2[])");
}

TEST_F(Regles, EveryBranchOfAUnionCoversTheUnionsTables) {
  m_clCommande.m_nTables = 2;
  std::unique_ptr<COpAnalyse> pcl = Analyse(Op(op::kOU, Egal(L"x", 0, 1), Egal(L"y", 1, 2)));
  // The first branch reads only T0 and gets an empty selection of T1, the second the reverse, each
  // added after the table the branch already had. Without this the branches would give rows of
  // different tables.
  std::unique_ptr<COpAnalyse> pclDecoupe(pcl->DecoupeJointure(nullptr, nullptr, 0, nullptr));
  EXPECT_EQ(Forme(pclDecoupe.get()), L"U(X(S0[(x = 1)],S1[]),X(S1[(y = 2)],S0[]))");
  // Ordering works on a new tree: the analysis it started from has kept its shape.
  EXPECT_EQ(Forme(pcl.get()), L"U(S0[(x = 1)],S1[(y = 2)])");
}

TEST_F(Regles, JoinsLinkingTheTablesInACycleHaveNoTree) {
  // A tree over three tables has two links. The conditions below give three, 0-1, 1-2 and 0-2, and
  // the last closes the cycle.
  m_clCommande.m_nTables = 3;
  std::unique_ptr<CNCartesien> pclC =
      Produit(Op(op::kET,
                 Op(op::kET, Op(op::kEGAL, Colonne(L"x", 0), Colonne(L"y", 1)),
                    Op(op::kEGAL, Colonne(L"z", 1), Colonne(L"w", 2))),
                 Op(op::kEGAL, Colonne(L"v", 0), Colonne(L"u", 2))));
  // The product itself was built without error; the exception comes from the ordering.
  AttendErreur([&] { Decoupe(pclC.get()); }, ERRSQL_INTERNE, L"IEVJ210SQL=7.1");
}

// Join ordering places a product's joins when each reads two tables and
// their pairs link the joined tables into one tree; a condition over three
// tables, a cycle or a second group of joined tables is no such product,
// wherever it lies in the tree. A selection of several tables (a
// condition of no table) has no access to read it.
TEST_F(Regles, OnlyJoinsLinkingTheirTablesIntoOneTreeArePlaceable) {
  const auto Joint = [&](const wchar_t* psz1, int t1, const wchar_t* psz2, int t2) {
    return Op(op::kEGAL, Colonne(psz1, t1), Colonne(psz2, t2));
  };
  struct STCas {
    const char* pszCas;
    std::function<COpExpression*()> Condition;
    bool bPlacable;
  };
  // What counts is the pairs and not the number of conditions. The star links four tables by three
  // pairs, and two joins of one pair count as a single link. In a chain T3 without any join is
  // allowed, but the pairs 0-1 and 2-3 form two separate groups and are refused.
  const STCas tabCas[] = {
      {"a selection", [&] { return Egal(L"x", 0, 1); }, true},
      {"a product without join", [&] { return Op(op::kET, Egal(L"x", 0, 1), Egal(L"y", 1, 2)); }, true},
      {"a chain", [&] { return Op(op::kET, Joint(L"x", 0, L"y", 1), Joint(L"z", 1, L"w", 2)); }, true},
      {"a star of four",
       [&] { return Op(op::kET, Op(op::kET, Joint(L"x", 0, L"y", 1), Joint(L"x", 0, L"w", 2)), Joint(L"v", 3, L"x", 0)); },
       true},
      {"two joins of one pair", [&] { return Op(op::kET, Joint(L"x", 0, L"y", 1), Joint(L"z", 0, L"w", 1)); }, true},
      {"a chain and a table without join",
       [&] { return Op(op::kET, Op(op::kET, Joint(L"x", 0, L"y", 1), Joint(L"z", 1, L"w", 2)), Egal(L"v", 3, 1)); },
       true},
      {"a cycle",
       [&] {
         // The pairs are 0-1, 1-2 and 0-2, the same cycle that makes the ordering throw.
         return Op(op::kET, Op(op::kET, Joint(L"x", 0, L"y", 1), Joint(L"z", 1, L"w", 2)), Joint(L"v", 0, L"u", 2));
       },
       false},
      {"two groups", [&] { return Op(op::kET, Joint(L"x", 0, L"y", 1), Joint(L"z", 2, L"w", 3)); }, false},
      {"over three tables",
       [&] {
         // The sum reads T0 and T1 and is compared with T2, so the second condition needs three
         // tables at once and fits no join of two.
         return Op(op::kET, Joint(L"x", 0, L"y", 1),
                   Op(op::kEGAL, Op(op::kPLUS, Colonne(L"z", 0), Colonne(L"w", 1)), Colonne(L"v", 2)));
       },
       false},
      {"over three tables in a branch of a union",
       [&] {
         // The first branch alone could be placed; one branch that cannot is enough to refuse the
         // whole union.
         return Op(op::kOU, Egal(L"x", 0, 1),
                   Op(op::kEGAL, Op(op::kPLUS, Colonne(L"z", 0), Colonne(L"w", 1)), Colonne(L"v", 2)));
       },
       false},
      {"a condition of no table alone", [&] { return Op(op::kEGAL, Lit(1), Lit(2)); }, false},
      {"a condition of no table ORed before a selection",
       [&] { return Op(op::kOU, Op(op::kEGAL, Lit(1), Lit(2)), Egal(L"x", 0, 1)); }, false},
      {"a condition of no table ORed after a selection",
       [&] { return Op(op::kOU, Egal(L"x", 0, 1), Op(op::kEGAL, Lit(1), Lit(2))); }, true},
      {"two groups in a branch",
       [&] { return Op(op::kET, Op(op::kOU, Egal(L"x", 0, 1), Joint(L"z", 2, L"w", 3)), Joint(L"y", 0, L"u", 1)); },
       false},
  };
  for (const STCas& c : tabCas) {
    std::unique_ptr<COpAnalyse> pcl = Analyse(c.Condition());
    // The question is put to the analysis before any ordering, so a caller can learn the answer
    // without provoking the error. The shape is added to the message because the outcome depends
    // on it: in an OR with a tableless condition even the order of the two operands matters.
    EXPECT_EQ(bAnalysePlacable(pcl.get()), c.bPlacable) << c.pszCas << " " << Etroit(Forme(pcl.get()));
  }
}

TEST_F(Regles, DeliveredJoinConditionsAreMergedWithTheSelectionsOwnOne) {
  // The selection's own condition is on T1, the table to which both join conditions below bring a
  // comparison with T0.
  COpExpression* pclPropre = Tient(Egal(L"z", 1, 5));
  CSelection clSelection(pclPropre, &m_clCommande);
  clSelection.SetDataAccess(Acces(1));
  std::vector<CCondition*> tabJointures;
  for (const wchar_t* psz : {L"x", L"v"}) {
    auto* pcl = new CCondition(Tient(Op(op::kEGAL, Colonne(psz, 0), Colonne(L"y", 1))), true);
    // The test's own reference keeps each join condition alive until the last check, and it is
    // given back at the end.
    pcl->dwAddRef();
    tabJointures.push_back(pcl);
  }
  // The return value is the index given to the condition, 0 and then 1, the same in both tables of
  // the selection.
  EXPECT_EQ(clSelection.xnAjouteConditionJointure(tabJointures[0], 1), 0);
  EXPECT_EQ(clSelection.xnAjouteConditionJointure(tabJointures[1], 1), 1);
  ASSERT_NE(clSelection.ptabGetPrincipal(), nullptr);
  ASSERT_EQ(clSelection.ptabGetPrincipal()->nGetNbElement(), 2);
  ASSERT_EQ(clSelection.ptabGetJointure()->nGetNbElement(), 2);
  // The main table holds each join condition combined with the selection's own one, while the join
  // table keeps the bare join condition under the same index.
  EXPECT_EQ(TexteArbre((*clSelection.ptabGetPrincipal())[0]->pclGetExpression()), L"((x = y) AND (z = 5))");
  EXPECT_EQ(TexteArbre((*clSelection.ptabGetPrincipal())[1]->pclGetExpression()), L"((v = y) AND (z = 5))");
  EXPECT_EQ(TexteArbre((*clSelection.ptabGetJointure())[0]->pclGetExpression()), L"(x = y)");
  EXPECT_EQ(TexteArbre((*clSelection.ptabGetJointure())[1]->pclGetExpression()), L"(v = y)");
  // The own condition goes into the main table only when it has none.
  clSelection.xAjouteConditionDansTableau();
  // The own condition is already part of both entries, so adding it again would repeat it; the
  // count stays at 2.
  EXPECT_EQ(clSelection.ptabGetPrincipal()->nGetNbElement(), 2);
  CSelection clSeule(Tient(Egal(L"z", 1, 6)), &m_clCommande);
  clSeule.xAjouteConditionDansTableau();
  ASSERT_NE(clSeule.ptabGetPrincipal(), nullptr);
  // With no join condition delivered, the main table receives the own condition itself, the same
  // object and not a copy.
  EXPECT_EQ((*clSeule.ptabGetPrincipal())[0], clSeule.pclGetConditionPropre());
  for (CCondition* pcl : tabJointures) pcl->dwRelease();
}

TEST_F(Regles, AJoinConditionComparingTextsOfTwoCharacterSetsIsRefused) {
  m_clCommande.m_bVerifQB = true;
  // The first pass compares 1252 with 1252 and is accepted, the second 1252 with 1251 and is
  // refused; nothing else differs between the two.
  for (const u32 dwCharset1 : {1252u, 1251u}) {
    CAccesDonneesScripte* pcl0 = Acces(0);
    CAccesDonneesScripte* pcl1 = Acces(1);
    pcl0->Ajoute(L"x", 2);
    pcl1->Ajoute(L"y", 2);
    // The character sets belong to the accesses and are set before the columns are bound to their
    // items.
    pcl0->m_dwCharset = 1252;
    pcl1->m_dwCharset = dwCharset1;
    COpColonne* pclX = Colonne(L"x", 0);
    COpColonne* pclY = Colonne(L"y", 1);
    // The columns are bound to the accesses by hand, so that the comparison can be traced to the
    // character set of each side.
    pclX->xpiInitItemData(pcl0);
    pclY->xpiInitItemData(pcl1);
    auto* pclCondition = new CCondition(Tient(Op(op::kEGAL, pclX, pclY)), true);
    pclCondition->dwAddRef();
    CSelection clSelection(&m_clCommande, 1);
    clSelection.SetDataAccess(pcl1);
    if (dwCharset1 == 1252) {
      EXPECT_EQ(clSelection.xnAjouteConditionJointure(pclCondition, 1), 0);
    } else {
      AttendErreur([&] { clSelection.xnAjouteConditionJointure(pclCondition, 1); }, ERRSQL_SELECTION_REGLES,
                   L"IEVJ210SQL=5.1");
      // The check comes before anything is stored: after the refusal the selection still has no
      // main table.
      EXPECT_EQ(clSelection.ptabGetPrincipal(), nullptr);
    }
    // Reached on both passes, because AttendErreur does not let the expected error through.
    pclCondition->dwRelease();
  }
}

TEST_F(Regles, ACopyForAnotherContextKeepsTheTreeAndWhatItShares) {
  m_clCommande.m_nTables = 3;
  std::unique_ptr<CNCartesien> pclC = Produit(Op(op::kET, Op(op::kEGAL, Colonne(L"x", 0), Colonne(L"y", 1)),
                                                 Op(op::kEGAL, Colonne(L"z", 1), Colonne(L"w", 2))));
  std::unique_ptr<COpAnalyse> pclArbre(pclC->DecoupeJointure(nullptr, nullptr, 0, nullptr));
  auto* pclJointure = dynamic_cast<CJointure*>(pclArbre.get());
  ASSERT_NE(pclJointure, nullptr);
  auto* pclS0 = static_cast<CSelection*>(pclJointure->GetOperande(0));
  // The join now points at one of its own operands, which gives the copy an inner reference to
  // carry over.
  pclJointure->SetSelectionJointure(pclS0, 0);
  // A selection with its own condition put into its main table.
  std::unique_ptr<COpAnalyse> pclPropre = Analyse(Egal(L"v", 0, 7));
  static_cast<CSelection*>(pclPropre.get())->xAjouteConditionDansTableau();
  // The three sources are an ordered tree with joins, a single selection with a filled main table,
  // and a product not yet ordered.
  for (COpAnalyse* pclSource : {pclArbre.get(), pclPropre.get(), static_cast<COpAnalyse*>(pclC.get())}) {
    // The table maps each original's address to its copy, so something reached twice is copied
    // once. It hashes and compares pointers and must be set up before copying; a new one for each
    // source keeps the copies apart.
    CHashTableBounce clCopies(7);
    clCopies.SetHashVal(CHashTableBounce::dwPtrHashVal);
    clCopies.SetCmp(CHashTableBounce::nPtrCompare);
    std::unique_ptr<COpAnalyse> pclCopie(pclSource->vxpclCopyContext(nullptr, &clCopies, nullptr, 0));
    ASSERT_NE(pclCopie, nullptr);
    EXPECT_EQ(Forme(pclCopie.get()), Forme(pclSource));
    EXPECT_EQ(pclCopie->stGetTables(), pclSource->stGetTables());
    void* pv = nullptr;
    // The root must have registered itself, and the entry found has to be the very node that was
    // returned.
    EXPECT_TRUE(clCopies.bGetElement(pclSource, &pv, nullptr));
    EXPECT_EQ(pv, static_cast<void*>(pclCopie.get()));
    if (pclSource == pclArbre.get()) {
      auto* pclJ = static_cast<CJointure*>(pclCopie.get());
      // The inner reference must lead to the copy's own operand; pointing at the original's would
      // tie the copy to a tree it does not own.
      EXPECT_EQ(pclJ->pclGetSelectionJointure(), pclJ->GetOperande(0));
      // The condition is duplicated for the new context, whereas the data access is shared: both
      // selections of T0 point to the same one.
      EXPECT_NE(pclJ->pclGetCondition(), pclJointure->pclGetCondition());
      EXPECT_EQ(static_cast<CSelection*>(pclJ->GetOperande(0))->piGetDataAccess(), pclS0->piGetDataAccess());
    }
    if (pclSource == pclPropre.get()) {
      auto* pclS = static_cast<CSelection*>(pclCopie.get());
      ASSERT_NE(pclS->ptabGetPrincipal(), nullptr);
      // In the source the main table and the own condition are one object, and they must be one in
      // the copy as well, yet a different one from the source's.
      EXPECT_EQ((*pclS->ptabGetPrincipal())[0], pclS->pclGetConditionPropre());
      EXPECT_NE(pclS->pclGetConditionPropre(), static_cast<CSelection*>(pclPropre.get())->pclGetConditionPropre());
    }
  }
}

}  // namespace
}  // namespace vj::test
