// The column node: its value read from the current record of the bound
// item, its types, and the choice of a column for a key search.
#include "sql/expressions/COpColonne.h"

#include <gtest/gtest.h>

#include "sql/expressions/COpExists.h"
#include "sql/filters/CPreFilter.h"
#include "sql/module/CGestionErreur.h"
#include "sql/statements/CInfoSelect.h"
#include "sql/expressions/CExpEvaluable.h"
#include "tests/support/AccesDonneesScripte.h"
#include "tests/support/AccesMemoireMoteur.h"
#include "util/containers/CTemplateHashTable.h"
#include "tests/support/ArbresSQL.h"
#include "util/module/CRecycleurMemoire.h"

#include <cstddef>
#include <iterator>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#define VJ_TEST_ASAN 1
#endif
#endif

namespace vj::test {
namespace {

class CNoeudColonneTest : public CTestArbresSQL {
 protected:
  void TearDown() override {
    m_clAcces.m_tabItems.clear();  // their values are the machine's blocks
    CTestArbresSQL::TearDown();
  }
  COpColonne* Colonne(const wchar_t* pszTable, const wchar_t* pszColonne, int nIndice = -1) {
    return Tient(new COpColonne(new CColonne(pszTable, pszColonne, nIndice, nullptr, nullptr), &m_clCommande));
  }
  CAccesDonneesScripte m_clAcces{L"CLIENT"};
};

TEST_F(CNoeudColonneTest, AColumnMarkedByAnyWriterIsSeenByTheWalksOfTheTreesAboveIt) {
  // Each writer of a column's "(+)" mark, of its binding in the main
  // query and of the internal parameter flag (a copy takes them only from a
  // column so marked already), in a process that has marked no column yet: the comparison above the column (and a NOT above that)
  // answers what its walk finds, the pre-filter of the comparison the
  // parameter; an unmarked tree answers false to all three.
  enum eMarque { kMARQUE, kPRINCIPALE, kPARAMETRE };
  struct {
    const char* pszCas;
    eMarque e;
    void (*pfnMarque)(COpColonne*);
  } tab[] = {
      {"SetJointureExterne", kMARQUE, [](COpColonne* p) { p->pclGetColonne()->SetJointureExterne(); }},
      {"SetFlags with the mark", kMARQUE,
       [](COpColonne* p) { p->pclGetColonne()->SetFlags(p->pclGetColonne()->byGetFlags() | CColonne::kJOINTURE_EXTERNE); }},
      {"SetFlags with the main query's binding", kPRINCIPALE,
       [](COpColonne* p) { p->pclGetColonne()->SetFlags(p->pclGetColonne()->byGetFlags() | CColonne::kPRINCIPALE); }},
      {"SetParamInterne", kPARAMETRE, [](COpColonne* p) { p->SetParamInterne(true); }},
  };
  for (auto& st : tab) {
    for (const bool bMarquee : {false, true}) {
      CColonne::s_OublieMarquesVues();
      COpColonne::s_OublieParamInterneMarque();
      COpColonne* pclColonne = new COpColonne(new CColonne(L"CLIENT", L"NOM", -1, nullptr, nullptr), &m_clCommande);
      COpExpression* pclEgal = Tient(Op(op::kEGAL, pclColonne, Lit(2)));
      COpExpression* pclNon = Tient(Op(op::kNON, pclEgal));
      if (bMarquee) st.pfnMarque(pclColonne);
      EXPECT_EQ(pclNon->bHasOuterJoinMark(), bMarquee && st.e == kMARQUE) << st.pszCas;
      EXPECT_EQ(pclNon->vbFromMainQuery(), bMarquee && st.e == kPRINCIPALE) << st.pszCas;
      CPreFilter clPre(pclEgal, false, false, false);
      EXPECT_EQ(clPre.bSansParametre(), !(bMarquee && st.e == kPARAMETRE)) << st.pszCas;
    }
  }
  CColonne::s_OublieMarquesVues();
  COpColonne::s_OublieParamInterneMarque();
}

TEST_F(CNoeudColonneTest, AnIndexCountedFromOneReadsTheElementCountedFromZero) {
  CItemDataScripte* pi = m_clAcces.Ajoute(L"TEL", 4);
  pi->m_tabValeurs = {AnyEntier32(100), AnyEntier32(1), AnyEntier32(2)};
  COpColonne* pclIndice = Colonne(L"", L"TEL", 2);
  COpColonne* pclTout = Colonne(L"", L"TEL");
  EXPECT_FALSE(pclIndice->bEvalue());
  EXPECT_EQ(pclIndice->pclGetValeur(), nullptr);  // unbound: no value
  pclIndice->xpiInitItemData(&m_clAcces);
  pclTout->xpiInitItemData(&m_clAcces);
  EXPECT_TRUE(pclIndice->bEvalue());
  EXPECT_EQ(test::Lit<i32>(Evalue(pclIndice)), 2);
  EXPECT_EQ(pi->m_nDernierElement, 1);
  EXPECT_EQ(test::Lit<i32>(Evalue(pclTout)), 100);
  EXPECT_EQ(pi->m_nDernierElement, -1);
  EXPECT_EQ(pi->m_nDernieresOptions, 0u);
  // An enumerated value is read with option 32.
  pclTout->SetFlagsA(pclTout->byGetFlagsA() | COpExpression::kA_VALEUR_ENUMEREE);
  Evalue(pclTout);
  EXPECT_EQ(pi->m_nDernieresOptions, 32u);
  // The binding set the access's alias in the query.
  EXPECT_EQ(m_clAcces.m_sAlias, L"");
}

TEST_F(CNoeudColonneTest, AnalysisTypesNormaliseToNodeTypesAndAnUnboundNodeTakesItsItemAccesss) {
  const struct {
    u32 eAnalyse;
    u32 eNoeud;
  } tab[] = {{24, 25}, {33, 5}, {38, 5}, {8, 9}, {10, 2}, {29, 2}, {13, 7}, {18, 30}, {40, 39}, {4, 4}, {41, 41}};
  for (const auto& c : tab) {
    EXPECT_EQ(COpColonne::s_eTypeNoeud(c.eAnalyse), c.eNoeud) << c.eAnalyse;
  }
  // Unbound and registered: the item access's type, not normalised.
  CCorrecteurScripte clCorrecteur(nullptr);
  m_clCommande.AjouteFrom(L"CLIENT");
  clCorrecteur.m_eType = 24;
  COpColonne* pclLiee = Colonne(L"CLIENT", L"ID");
  ASSERT_TRUE(pclLiee->bVerifie(&clCorrecteur, 0));
  EXPECT_EQ(pclLiee->eGetTypeQB(), 24u);
}

TEST_F(CNoeudColonneTest, EqualColumnsHaveTheSameNameTableAndIndex) {
  EXPECT_TRUE(Colonne(L"T", L"C")->operator==(*Colonne(L"t", L"C")));
  EXPECT_FALSE(Colonne(L"T", L"C")->operator==(*Colonne(L"T", L"c")));
  EXPECT_FALSE(Colonne(L"T", L"C", 1)->operator==(*Colonne(L"T", L"C", 2)));
  COpColonne* pcl = Colonne(L"T", L"C", 2);
  COpExpression* pclCopie = Tient(pcl->Duplique(0, 0));
  EXPECT_TRUE(pclCopie->operator==(*pcl));
  const wchar_t* psz = nullptr;
  EXPECT_FALSE(Colonne(L"A", L"X")->vbJointureMultiFichier(&psz));
  EXPECT_FALSE(Colonne(L"a", L"Y")->vbJointureMultiFichier(&psz));
  EXPECT_TRUE(Colonne(L"B", L"Y")->vbJointureMultiFichier(&psz));
}

// A derived node with members of its own is larger: its block is the
// heap's, given back to it.
class COpColonnePlusGrande final : public COpColonne {
 public:
  COpColonnePlusGrande() = default;
  u64 m_anEnPlus[4] = {1, 2, 3, 4};
};

// A node is a column node as the cast answers it: a node of the class
// itself told by its own description, a derived class's by the cast, any
// other node (a literal, a comparison over a column, EXISTS) none; const
// or not, and no node.
TEST_F(CNoeudColonneTest, ANodeIsAColumnNodeAsTheCastAnswersIt) {
  COpExpression* pclComparaison =
      Tient(Op(op::kEGAL, new COpColonne(new CColonne(L"T", L"C", -1, nullptr, nullptr), &m_clCommande), Lit(1)));
  const struct {
    COpExpression* pcl;
    bool bColonne;
  } tab[] = {
      {Colonne(L"T", L"C"), true},
      {Tient(new COpColonne()), true},
      {Tient(new COpColonnePlusGrande()), true},
      {Tient(Lit(1)), false},
      {pclComparaison, false},
      {pclComparaison->pclGetOperande1(), true},
      {Tient(new COpExists()), false},
  };
  for (std::size_t i = 0; i < std::size(tab); ++i) {
    SCOPED_TRACE(i);
    COpExpression* pcl = tab[i].pcl;
    COpColonne* pclAttendu = dynamic_cast<COpColonne*>(pcl);
    EXPECT_EQ(pclAttendu != nullptr, tab[i].bColonne);
    EXPECT_EQ(COpColonne::s_pclDe(pcl), pclAttendu);
    EXPECT_EQ(COpColonne::s_pclDe(static_cast<const COpExpression*>(pcl)), pclAttendu);
  }
  EXPECT_EQ(COpColonne::s_pclDe(static_cast<COpExpression*>(nullptr)), nullptr);
  EXPECT_EQ(COpColonne::s_pclDe(static_cast<const COpExpression*>(nullptr)), nullptr);
}

// A column node's block goes back to the library's recycler and the next
// node is made in it as in a new block: its own column, unbound, no flag
// of the one before. The recycler keeps no more than its bound, under the
// address checker a block waiting there is unreadable, and a larger
// derived node is the heap's.
TEST_F(CNoeudColonneTest, AColumnMadeInARecycledBlockIsOnlyItsOwn) {
  CRecycleurMemoire& clRecycleur = clRecycleurExactDe<COpColonne, COpColonne::kMAX_COLONNES_LIBRES>();
  CItemDataScripte* pi = m_clAcces.Ajoute(L"TEL", 4);
  pi->m_tabValeurs = {AnyEntier32(100)};
  auto* pclAvant = new COpColonne(new CColonne(L"CLIENT", L"TEL", -1, nullptr, nullptr), &m_clCommande);
  pclAvant->dwAddRef();
  pclAvant->xpiInitItemData(&m_clAcces);
  pclAvant->SetFlagsA(pclAvant->byGetFlagsA() | COpExpression::kA_VALEUR_ENUMEREE);
  ASSERT_TRUE(pclAvant->bEvalue());
  void* pBloc = pclAvant;
  const std::size_t nLibres = clRecycleur.nGetNbLibres();
  pclAvant->dwRelease();
  EXPECT_EQ(clRecycleur.nGetNbLibres(), nLibres + 1);
#ifdef VJ_TEST_ASAN
  EXPECT_TRUE(__asan_address_is_poisoned(static_cast<char*>(pBloc) + sizeof(void*)));
#endif
  COpColonne* pcl = Colonne(L"T", L"NOM");
  EXPECT_EQ(static_cast<void*>(pcl), pBloc);  // the block cached last comes back first
  EXPECT_EQ(clRecycleur.nGetNbLibres(), nLibres);
  EXPECT_FALSE(pcl->bEvalue());
  EXPECT_EQ(pcl->piGetItemData(), nullptr);
  EXPECT_EQ(pcl->pclGetValeur(), nullptr);
  EXPECT_EQ(pcl->byGetFlagsA() & COpExpression::kA_VALEUR_ENUMEREE, 0);
  EXPECT_TRUE(pcl->operator==(*Colonne(L"T", L"NOM")));
  EXPECT_FALSE(pcl->operator==(*Colonne(L"CLIENT", L"TEL")));
  auto* pclVide = Tient(new COpColonne());
  EXPECT_EQ(pclVide->pclGetColonne(), nullptr);
  EXPECT_EQ(pclVide->piGetItemData(), nullptr);

  // More nodes ended at once than the bound: the recycler keeps its bound.
  std::vector<COpColonne*> tab;
  for (std::size_t i = 0; i < COpColonne::kMAX_COLONNES_LIBRES + 10; ++i) {
    tab.push_back(new COpColonne(new CColonne(L"T", L"C", -1, nullptr, nullptr), &m_clCommande));
    tab.back()->dwAddRef();
  }
  for (COpColonne* pclC : tab) pclC->dwRelease();
  EXPECT_EQ(clRecycleur.nGetNbLibres(), COpColonne::kMAX_COLONNES_LIBRES);

  // A larger derived node takes and gives back a heap block (the
  // sanitizers catch a block handed to the wrong side).
  static_assert(sizeof(COpColonnePlusGrande) != sizeof(COpColonne));
  for (int i = 0; i < 3; ++i) {
    auto* pclGrande = new COpColonnePlusGrande();
    pclGrande->dwAddRef();
    EXPECT_EQ(pclGrande->m_anEnPlus[3], 4u);
    pclGrande->dwRelease();
    EXPECT_EQ(clRecycleur.nGetNbLibres(), COpColonne::kMAX_COLONNES_LIBRES);
  }
}

}  // namespace
}  // namespace vj::test

// ---- Names of select-list entries.

namespace vj::test {
namespace {

class CNoeudAliasTest : public CTestArbresSQL {
 protected:
  void SetUp() override {
    CTestArbresSQL::SetUp();
    m_clCommande.AjouteFrom(L"CLIENT", L"C");
    m_clCommande.AjouteFrom(L"COMMANDE", L"K");
  }
  void TearDown() override {
    for (CInfoSelect* pcl : m_clCommande.m_tabEntrees) pcl->dwRelease();
    m_clCommande.m_tabEntrees.clear();
    CTestArbresSQL::TearDown();
  }
  COpColonne* Colonne(const wchar_t* pszTable, const wchar_t* pszColonne, int nIndice = -1) {
    return new COpColonne(new CColonne(pszTable, pszColonne, nIndice, nullptr, nullptr), &m_clCommande);
  }
  // A select-list entry of the statement (kind, expression, alias).
  CInfoSelect* Entree(int eKind, COpExpression* pclExpression, const wchar_t* pszAlias) {
    auto* pcl = new CInfoSelect(eKind, pclExpression, pszAlias, &m_clCommande);
    pcl->dwAddRef();
    m_clCommande.m_tabEntrees.push_back(pcl);
    return pcl;
  }
  CSqlErreur m_clErreur;
  CCorrecteurScripte m_clCorrecteur{&m_clErreur};
};

TEST_F(CNoeudAliasTest, AnAliasStandingForALiteralBecomesItAfterPreparation) {
  COpExpression* pclLitteral = Lit(5);
  CInfoSelect* pclEntree = Entree(CInfoSelect::kCALCULE, pclLitteral, L"CINQ");
  COpExpression* pclArbre = Tient(Op(op::kEGAL, Colonne(L"", L"cinq"), Lit(5)));
  pclArbre->InitAnalyse(0, nullptr);
  EXPECT_EQ(pclArbre->pclGetOperande1(), pclLitteral);
  EXPECT_EQ(pclLitteral->dwGetRefCount(), 2u);  // the entry's and the slot's
  EXPECT_TRUE(pclEntree->bPrepare());
  // A column of a table stays itself.
  COpColonne* pclColonne = Tient(Colonne(L"C", L"CINQ"));
  EXPECT_EQ(pclColonne->pclInitAnalyse(0, nullptr), pclColonne);
  EXPECT_EQ(pclColonne->stGetTables()[0], 1u);
}

TEST_F(CNoeudAliasTest, AnAliasOfAComputedEntryTakesItsTablesAndPreparesItOnce) {
  COpColonne* pclK = Colonne(L"K", L"MONTANT");
  CInfoSelect* pclEntree = Entree(CInfoSelect::kCALCULE, Op(op::kMULTIPLIE, pclK, Lit(2)), L"DOUBLE");
  COpColonne* pcl = Tient(Colonne(L"", L"DOUBLE"));
  EXPECT_EQ(pcl->pclInitAnalyse(0, nullptr), pcl);
  EXPECT_TRUE(pclEntree->bPrepare());
  EXPECT_EQ(pcl->stGetTables()[1], 1u);
  EXPECT_EQ(pcl->stGetTables()[0], 0u);
  // The tables it uses are the entry's expression's.
  CFixedBitSet<64u> stClient;
  stClient.SetBit(0);
  COpColonne* pclFautif = nullptr;
  EXPECT_FALSE(pcl->vbUseOnlyTable(stClient, &pclFautif));
  EXPECT_EQ(pclFautif, pclK);
  CFixedBitSet<64u> stCommande;
  stCommande.SetBit(1);
  EXPECT_TRUE(pcl->vbUseOnlyTable(stCommande, nullptr));
}

TEST_F(CNoeudAliasTest, AnUnqualifiedAliasTakesItsEntrysTypeWhenChecked) {
  COpExpression* pclExpression = Entree(CInfoSelect::kCALCULE, Op(op::kMULTIPLIE, Lit(2), Lit(3)), L"SIX")->pclGetExpression();
  TypeArbre(pclExpression, &m_clCommande);
  const u32 eType = pclExpression->eGetTypeQB();
  ASSERT_NE(eType, 0u);
  m_clCorrecteur.m_eRetrouve = CCorrecteurSql::kALIAS_SELECT;
  COpColonne* pcl = Tient(Colonne(L"", L"six"));
  ASSERT_TRUE(pcl->bVerifie(&m_clCorrecteur, 0));
  EXPECT_EQ(pcl->eGetTypeQB(), eType);
  EXPECT_EQ(m_clCorrecteur.eGetTypeResultat(), eType);
  // A name that no entry has leaves the type unset.
  COpColonne* pclAutre = Tient(Colonne(L"", L"AUTRE"));
  ASSERT_TRUE(pclAutre->bVerifie(&m_clCorrecteur, 0));
  EXPECT_EQ(pclAutre->eGetTypeQB(), 0u);
}

TEST_F(CNoeudAliasTest, ATermNamingAnEntryTakesItsColumnOrADuplicateOfItsExpression) {
  auto* pclSimple = new CInfoSelect(new CColonne(L"C", L"NOM", 2, nullptr, nullptr), L"N", &m_clCommande);
  pclSimple->dwAddRef();
  m_clCommande.m_tabEntrees.push_back(pclSimple);
  CInfoSelect* pclCalcul = Entree(CInfoSelect::kCALCULE, Op(op::kPLUS, Colonne(L"K", L"X"), Lit(1)), L"X1");
  Entree(CInfoSelect::kAGREGAT, Op(op::kSUM, Colonne(L"K", L"X")), L"TOTAL");
  COpColonne* pclN = Tient(Colonne(L"", L"N"));
  EXPECT_EQ(pclN->xpclDupliqueSelect(1, 1), pclN);
  EXPECT_STREQ(pclN->pclGetColonne()->pszGetNomColonne(), L"NOM");
  EXPECT_EQ(pclN->pclGetColonne()->nGetIndice(), 2);
  struct Cas {
    const wchar_t* pszNom;
    signed char bSimple;
    signed char bAgregat;
    bool bDuplique;
  };
  for (const Cas& c : {Cas{L"X1", 1, 0, true}, Cas{L"X1", 0, 1, false}, Cas{L"TOTAL", 1, 0, false},
                       Cas{L"TOTAL", 0, 1, true}, Cas{L"AUCUN", 1, 1, false}}) {
    COpColonne* pcl = Tient(Colonne(L"", c.pszNom));
    pcl->SetFlagsA(0);
    COpExpression* pclDuplique = pcl->xpclDupliqueSelect(c.bSimple, c.bAgregat);
    EXPECT_EQ(pclDuplique != nullptr, c.bDuplique) << c.pszNom;
    if (pclDuplique == nullptr) continue;
    Tient(pclDuplique);
    EXPECT_EQ(pclDuplique->byGetFlagsA() & COpExpression::kA_RACINE, 0) << c.pszNom;
    if (c.pszNom == std::wstring(L"X1")) {
      EXPECT_NE(pclDuplique, pclCalcul->pclGetExpression());
      EXPECT_TRUE(*pclDuplique == *pclCalcul->pclGetExpression());
    }
  }
}

TEST_F(CNoeudAliasTest, TheOuterJoinMarkGoesToTheColumnsOfTheTablesNamed) {
  COpColonne* pclC = Colonne(L"C", L"NUM");
  COpColonne* pclK = Colonne(L"COMMANDE", L"NUM");  // by its table name
  pclK->pclGetColonne()->SetNomAliasTable(L"COMMANDE");
  COpExpression* pclArbre = Tient(Op(op::kEGAL, pclC, pclK));
  pclArbre->SetJoinPlus(nullptr, 1);
  EXPECT_FALSE(pclC->bHasOuterJoinMark());
  EXPECT_TRUE(pclK->bHasOuterJoinMark());
  CFixedBitSet<64u> st;
  st.SetBit(0);
  pclArbre->SetJoinPlus(nullptr, st);
  EXPECT_TRUE(pclC->bHasOuterJoinMark());
  CXYString<wchar_t> s;
  ASSERT_TRUE(pclArbre->vbGetSQL(&s, nullptr));
  EXPECT_STREQ(s.pszGet(), L"( C.NUM (+) = COMMANDE.NUM (+) ) ");
}

TEST_F(CNoeudAliasTest, ATreeNamingOneTableTwiceIsSeen) {
  struct Cas {
    const wchar_t* pszA;
    const wchar_t* pszB;
    bool bMeme;
  };
  for (const Cas& c : {Cas{L"C", L"c", true}, Cas{L"C", L"K", false}, Cas{L"", L"", false}}) {
    COpExpression* pclArbre = Tient(Op(op::kEGAL, Colonne(c.pszA, L"X"), Colonne(c.pszB, L"Y")));
    COpExpression::CTablesVues clVues;
    EXPECT_EQ(pclArbre->vbMemeFichierDansArbre(&clVues), c.bMeme) << c.pszA << L" " << c.pszB;
  }
}

TEST_F(CNoeudAliasTest, AnAliasIsOfDynamicTypeWhenItsExpressionIs) {
  COpColonneTest* pclDynamique = Col(L"D", 0);
  pclDynamique->m_bDynamique = true;
  Entree(CInfoSelect::kCALCULE, pclDynamique, L"DYN");
  Entree(CInfoSelect::kCALCULE, Lit(1), L"UN");
  EXPECT_TRUE(Tient(Colonne(L"", L"DYN"))->vbTypeDynamique());
  EXPECT_FALSE(Tient(Colonne(L"", L"UN"))->vbTypeDynamique());
  // A qualified name is the table's column.
  EXPECT_FALSE(Tient(Colonne(L"C", L"DYN"))->vbTypeDynamique());
}

// ---- Merging a FROM sub-query S into its outer statement.

class CNoeudFusionTest : public CNoeudAliasTest {
 protected:
  void SetUp() override {
    CNoeudAliasTest::SetUp();
    m_clSous.m_sNomRequete = L"S";
    m_clSous.AjouteFrom(L"COMMANDE", L"K");
  }
  void TearDown() override {
    for (CInfoSelect* pcl : m_clSous.m_tabEntrees) pcl->dwRelease();
    m_clSous.m_tabEntrees.clear();
    m_clSous.m_tabAcces.clear();
    m_clSous.m_tabFrom.clear();
    CNoeudAliasTest::TearDown();
  }
  CInfoSelect* EntreeSous(CInfoSelect* pcl) {
    pcl->dwAddRef();
    m_clSous.m_tabEntrees.push_back(pcl);
    return pcl;
  }
  CCommandeScriptee m_clSous;
};

TEST_F(CNoeudFusionTest, AColumnThroughTheSubQueryBecomesItsEntrysExpressionOrColumn) {
  CInfoSelect* pclDouble = EntreeSous(new CInfoSelect(
      CInfoSelect::kCALCULE, new COpExpression(op::kMULTIPLIE, new COpColonne(new CColonne(L"K", L"MONTANT", -1, nullptr, nullptr), &m_clSous),
                                               Lit(2), &m_clSous),
      L"DOUBLE", &m_clSous));
  EntreeSous(new CInfoSelect(new CColonne(L"K", L"NUM", 3, nullptr, nullptr), L"N", &m_clSous));
  COpColonne* pclDoubleRef = Colonne(L"S", L"DOUBLE");
  COpColonne* pclN = Colonne(L"s", L"N");
  COpColonne* pclAutre = Colonne(L"C", L"NOM");
  COpExpression* pclArbre = Tient(Op(op::kET, Op(op::kEGAL, pclDoubleRef, pclN), Op(op::kEGAL, pclAutre, Lit(1))));
  EXPECT_EQ(pclArbre->pclGetPatchAferMergeSubQuery(&m_clCommande, &m_clSous), nullptr);
  const COpExpression* pclEgal = pclArbre->pclGetOperande1();
  // The expression itself, now the outer statement's.
  EXPECT_EQ(pclEgal->pclGetOperande1(), pclDouble->pclGetExpression());
  EXPECT_EQ(pclDouble->pclGetExpression()->dwGetRefCount(), 2u);
  EXPECT_EQ(pclDouble->pclGetExpression()->pclGetRequete(), &m_clCommande);
  // The column of the entry, with its index, registered in the outer
  // statement.
  EXPECT_EQ(pclEgal->pclGetOperande2(), pclN);
  EXPECT_STREQ(pclN->pclGetColonne()->pszGetNomColonne(), L"NUM");
  EXPECT_STREQ(pclN->pclGetColonne()->pszGetNomAliasTable(), L"K");
  EXPECT_EQ(pclN->pclGetColonne()->nGetIndice(), 3);
  // Any other column is registered again in the outer statement.
  ASSERT_GE(pclAutre->pclGetColonne()->nGetNumAcces(), 0);
  EXPECT_EQ(m_clCommande.m_tabAcces[static_cast<std::size_t>(pclAutre->pclGetColonne()->nGetNumAcces())].sColonne, L"NOM");
  CXYString<wchar_t> s;
  ASSERT_TRUE(pclArbre->vbGetSQL(&s, nullptr));
  EXPECT_STREQ(s.pszGet(), L"( ( ( K.MONTANT * 2 ) = K.NUM[3] ) AND ( C.NOM = 1 ) ) ");
}

TEST_F(CNoeudFusionTest, AReferenceToTheSubQuerysAliasTakesTheOuterEntrysTable) {
  auto* pclExterne = new CInfoSelect(new CColonne(L"COMMANDE", L"TOTAL", -1, nullptr, nullptr), nullptr, &m_clCommande);
  pclExterne->pclGetColonne()->SetNomAliasTable(L"K");
  pclExterne->dwAddRef();
  m_clCommande.m_tabEntrees.push_back(pclExterne);
  CColonne cl(L"S", L"TOTAL", -1, nullptr, nullptr);
  cl.SetFlags(cl.byGetFlags() | CColonne::kALIAS_SELECT);
  EXPECT_EQ(cl.pclGetPatchAferMergeSubQuery(&m_clCommande, &m_clSous), nullptr);
  EXPECT_STREQ(cl.pszGetNomTable(), L"COMMANDE");
  EXPECT_STREQ(cl.pszGetNomAliasTable(), L"K");
  ASSERT_EQ(m_clCommande.m_tabAcces.size(), 1u);
  EXPECT_EQ(m_clCommande.m_tabAcces[0].sAlias, L"K");
  // No plain outer entry of that name: the table goes, the alias stays.
  CColonne clSans(L"S", L"AUTRE", -1, nullptr, nullptr);
  clSans.SetFlags(clSans.byGetFlags() | CColonne::kALIAS_SELECT);
  EXPECT_EQ(clSans.pclGetPatchAferMergeSubQuery(&m_clCommande, &m_clSous), nullptr);
  EXPECT_STREQ(clSans.pszGetNomTable(), L"");
  EXPECT_STREQ(clSans.pszGetNomAliasTable(), L"S");
}

TEST_F(CNoeudFusionTest, AnAliasOfTheSubQueryItselfTakesADuplicateOfItsEntrysExpression) {
  CInfoSelect* pclDouble = EntreeSous(new CInfoSelect(
      CInfoSelect::kCALCULE, new COpExpression(op::kMULTIPLIE, new COpColonne(new CColonne(L"K", L"MONTANT", -1, nullptr, nullptr), &m_clSous),
                                               Lit(2), &m_clSous),
      L"DOUBLE", &m_clSous));
  auto* pclRef = new COpColonne(new CColonne(L"", L"DOUBLE", -1, nullptr, nullptr), &m_clSous);
  pclRef->pclGetColonne()->SetFlags(CColonne::kALIAS_SELECT);
  COpExpression* pclArbre = Tient(new COpExpression(op::kSUPERIEUR, pclRef, Lit(10), &m_clSous));
  pclArbre->pclGetPatchAferMergeSubQuery(&m_clCommande, &m_clSous);
  const COpExpression* pcl = pclArbre->pclGetOperande1();
  ASSERT_NE(pcl, nullptr);
  EXPECT_NE(pcl, pclDouble->pclGetExpression());
  EXPECT_TRUE(*pcl == *pclDouble->pclGetExpression());
  EXPECT_EQ(pcl->dwGetRefCount(), 1u);
}

// ---- Over the engine's own data access.

class CNoeudColonneReelTest : public CTestArbresSQL {
 protected:
  COpColonne* Colonne(const wchar_t* pszTable, const wchar_t* pszColonne, int nIndice = -1) {
    return Tient(new COpColonne(new CColonne(pszTable, pszColonne, nIndice, nullptr, nullptr), &m_clCommande));
  }
  static CAny Texte(const char* psz) { return AnyTexte(CXYString<char>(psz)); }
};

TEST_F(CNoeudColonneReelTest, AnIndexCountedFromOneReadsTheElementCountedFromZeroOfTheCurrentRecord) {
  CAccesMemoire clAcces(L"CLIENT", {{L"TEL", CAccesMemoire::kENTIER_4, 4, 3}, {L"NUM", CAccesMemoire::kENTIER_4, 4}});
  ASSERT_TRUE(clAcces.bPret());
  const CAny a = AnyEntier32(10), b = AnyEntier32(20), c = AnyEntier32(30), n = AnyEntier32(7);
  ASSERT_TRUE(clAcces.Ajoute({&a, &b, &c, &n}));
  COpColonne* pclTel2 = Colonne(L"", L"TEL", 2);
  COpColonne* pclTel3 = Colonne(L"", L"TEL", 3);
  COpColonne* pclNum = Colonne(L"CLIENT", L"NUM");
  for (COpColonne* pcl : {pclTel2, pclTel3, pclNum}) pcl->xpiInitItemData(clAcces.pi());
  EXPECT_EQ(test::Lit<i32>(Evalue(pclTel2)), 20);
  EXPECT_EQ(test::Lit<i32>(Evalue(pclTel3)), 30);
  EXPECT_EQ(test::Lit<i32>(Evalue(pclNum)), 7);
  ASSERT_NE(pclTel2->pclGetValeur(), nullptr);
  EXPECT_EQ(test::Lit<i32>(*pclTel2->pclGetValeur()), 20);
  // The next record is read in place.
  const CAny d = AnyEntier32(11), e = AnyEntier32(21), f = AnyEntier32(31), m = AnyEntier32(8);
  ASSERT_TRUE(clAcces.Ajoute({&d, &e, &f, &m}));
  EXPECT_EQ(test::Lit<i32>(Evalue(pclTel2)), 21);
  EXPECT_EQ(test::Lit<i32>(*pclNum->pclGetValeur()), 8);
}

TEST_F(CNoeudColonneReelTest, OutsideItsFileTheValueIsNull) {
  CAccesMemoire clAcces(L"CLIENT", {{L"NOM", CAccesMemoire::kTEXTE, 20}});
  const CAny clNom = Texte("Durand");
  ASSERT_TRUE(clAcces.Ajoute({&clNom}));
  COpColonne* pcl = Colonne(L"CLIENT", L"NOM");
  pcl->xpiInitItemData(clAcces.pi());
  ASSERT_NE(pcl->pclGetValeur(), nullptr);
  EXPECT_FALSE(pcl->pclGetValeur()->bEstNull());
  clAcces.EnDehors(true);
  EXPECT_TRUE(pcl->pclGetValeur()->bEstNull());
  clAcces.EnDehors(false);
  EXPECT_FALSE(pcl->pclGetValeur()->bEstNull());
}

TEST_F(CNoeudColonneReelTest, TheValueReadIsTheNodesOwnUntilAValueIsGivenAndAfterItIsTaken) {
  CAccesMemoire clAcces(L"CLIENT", {{L"NUM", CAccesMemoire::kENTIER_4, 4}});
  const CAny a = AnyEntier32(5);
  ASSERT_TRUE(clAcces.Ajoute({&a}));
  COpColonne* pcl = Colonne(L"CLIENT", L"NUM");
  pcl->xpiInitItemData(clAcces.pi());
  // Unread, the node has no value: a fold does not take it for a constant.
  EXPECT_FALSE(pcl->bHasValeur());
  CAny* pclLue = pcl->pclGetValeur();
  ASSERT_NE(pclLue, nullptr);
  EXPECT_EQ(test::Lit<i32>(*pclLue), 5);
  EXPECT_TRUE(pcl->bHasValeur());
  // A value given replaces the one read (the node frees the given one).
  CAny* pclDonnee = new CAny(AnyEntier32(9));
  pcl->SetValeur(pclDonnee);
  EXPECT_EQ(test::Lit<i32>(*pcl->pclGetValeur()), 5);
  pcl->SetValeur(nullptr);
  EXPECT_FALSE(pcl->bHasValeur());
  // Read again: the node's own room, the same as at the first read.
  const CAny b = AnyEntier32(6);
  ASSERT_TRUE(clAcces.Ajoute({&b}));
  EXPECT_EQ(pcl->pclGetValeur(), pclLue);
  EXPECT_EQ(test::Lit<i32>(*pclLue), 6);
}

TEST_F(CNoeudColonneReelTest, AnOuterColumnPrintsAsItsCurrentValueForAnInnerAccess) {
  CAccesMemoire clClient(L"CLIENT", {{L"NOM", CAccesMemoire::kTEXTE, 20, 1, 2}, {L"NUM", CAccesMemoire::kENTIER_4, 4, 1, 4}});
  CAccesMemoire clLigne(L"LIGNE", {{L"NUM", CAccesMemoire::kENTIER_4, 4, 1, 4}});
  const CAny clNom = Texte("d'Arc"), clNum = AnyEntier32(12);
  ASSERT_TRUE(clClient.Ajoute({&clNom, &clNum}));
  COpColonne* pcl = Colonne(L"CLIENT", L"NOM");
  COpColonne* pclNum = Colonne(L"", L"NUM");
  pcl->xpiInitItemData(clClient.pi());
  pclNum->xpiInitItemData(clClient.pi());
  CXYString<wchar_t> s;
  ASSERT_TRUE(pcl->vbGetSQL(&s, clLigne.pi()));
  ASSERT_TRUE(pclNum->vbGetSQL(&s, clLigne.pi()));
  EXPECT_STREQ(s.pszGet(), L"'d''Arc' 12 ");
  // For its own access, or for none, its name.
  CXYString<wchar_t> s2;
  ASSERT_TRUE(pcl->vbGetSQL(&s2, clClient.pi()));
  ASSERT_TRUE(pcl->vbGetSQL(&s2, nullptr));
  EXPECT_STREQ(s2.pszGet(), L"CLIENT.NOM CLIENT.NOM ");
}

TEST_F(CNoeudColonneReelTest, AutomaticIdentifiersTypeTheNodeAsIntegers) {
  CAccesMemoire clAcces(L"CLIENT", {{L"ID8", CAccesMemoire::kENTIER_8, 8, 1, 24},
                                     {L"ID4", CAccesMemoire::kENTIER_4, 4, 1, 38},
                                     {L"NOM", CAccesMemoire::kTEXTE, 20, 1, 2}});
  struct Cas {
    const wchar_t* pszNom;
    u32 eType;
  };
  for (const Cas& c : {Cas{L"ID8", 25}, Cas{L"ID4", 5}, Cas{L"NOM", 2}}) {
    COpColonne* pcl = Colonne(L"", c.pszNom);
    pcl->xpiInitItemData(clAcces.pi());
    ASSERT_NE(pcl->piGetItemData(), nullptr) << c.pszNom;
    EXPECT_EQ(pcl->eGetTypeQB(nullptr, nullptr, nullptr), c.eType) << c.pszNom;
  }
}

TEST_F(CNoeudColonneReelTest, TheBestColumnIsAnIdentifierThenAKeyAndNeverAMemoOverAnotherItem) {
  CAccesMemoire clAcces(L"CLIENT", {{L"AUTO", CAccesMemoire::kENTIER_8, 8, 1, 24},
                                     {L"CLE", CAccesMemoire::kENTIER_4, 4, 1, 4, true},
                                     {L"SIMPLE", CAccesMemoire::kENTIER_4, 4, 1, 4},
                                     {L"MEMO", CAccesMemoire::kMEMO_BINAIRE, 8, 1, 30}});
  IDataAccess* pi = clAcces.pi();
  COpColonne* pclAuto = Colonne(L"", L"AUTO");
  COpColonne* pclCle = Colonne(L"", L"CLE");
  COpColonne* pclSimple = Colonne(L"", L"SIMPLE");
  COpColonne* pclMemo = Colonne(L"", L"MEMO");
  COpColonne* pclAbsente = Colonne(L"", L"ABSENTE");
  const struct {
    COpColonne* a;
    COpColonne* b;
    COpColonne* pclAttendue;
  } tab[] = {
      {pclCle, pclAuto, pclAuto},         {pclAuto, pclCle, pclAuto},         {pclSimple, pclCle, pclCle},
      {pclCle, pclSimple, pclCle},        {pclMemo, pclSimple, pclSimple},    {pclSimple, pclMemo, pclSimple},
      {pclAbsente, pclSimple, pclSimple}, {pclSimple, pclAbsente, pclSimple}, {pclMemo, pclAbsente, pclMemo},
  };
  for (const auto& c : tab) {
    EXPECT_EQ(COpColonne::sBestColonne(c.a, c.b, pi), c.pclAttendue)
        << c.a->vpszGetNomComplet() << " " << c.b->vpszGetNomComplet();
  }
  EXPECT_EQ(COpColonne::sBestColonne(nullptr, pclMemo, pi), pclMemo);
  EXPECT_EQ(COpColonne::sBestColonne(pclMemo, nullptr, pi), pclMemo);
  // A comparison asks its operands, which answer for their own table only.
  COpColonne* pclAutre = Colonne(L"AUTRE", L"AUTO");
  COpColonne* pclIci = Colonne(L"CLIENT", L"CLE");
  COpExpression* pclEgal = Tient(Op(op::kEGAL, pclAutre, pclIci));
  EXPECT_EQ(pclEgal->pclGetBestColonne(pi), pclIci);
}

TEST_F(CNoeudColonneReelTest, AnEvaluableComputesItsTreeOverTheAccesssCurrentRecord) {
  CAccesMemoire clAcces(L"CLIENT", {{L"NOM", CAccesMemoire::kTEXTE, 20, 1, 2}, {L"N", CAccesMemoire::kENTIER_4, 4, 1, 4}});
  const CAny clNom = Texte("Durand"), clN = AnyEntier32(4);
  ASSERT_TRUE(clAcces.Ajoute({&clNom, &clN}));
  COpExpression* pclArbre = Tient(Op(op::kET, Op(op::kEGAL, Colonne(L"CLIENT", L"NOM"), LitTexte(L"Durand")),
                                     Op(op::kSUPERIEUR, Colonne(L"", L"N"), Lit(3))));
  auto* pcl = new CExpEvaluable(clAcces.pi(), pclArbre, 0, 0, 0);
  pcl->dwAddRef();
  pcl->xInit();
  CAny cl;
  ASSERT_TRUE(pcl->bEvalue(&cl));
  EXPECT_NE(test::Lit<u8>(cl), 0);
  const CAny clAutre = Texte("Martin");
  ASSERT_TRUE(clAcces.Ajoute({&clAutre, &clN}));
  ASSERT_TRUE(pcl->bEvalue(&cl));
  EXPECT_EQ(test::Lit<u8>(cl), 0);
  pcl->dwRelease();
}

}  // namespace
}  // namespace vj::test
