// The view of expression trees that native connectors read: column,
// literal, LIKE, BETWEEN, IN, aggregate and MATCH questions, the text, the
// references, and a connector's translation made through the view alone.
#include "sql/expressions/CExpOpExpression.h"

#include <gtest/gtest.h>

#include <string>

#include "sql/expressions/COpBetween.h"
#include "sql/expressions/COpColonne.h"
#include "sql/expressions/COpFullText.h"
#include "sql/expressions/COpIn.h"
#include "sql/expressions/COpLike.h"
#include "sql/expressions/COpParametre.h"
#include "sql/functions/CFonctionAgregat.h"
#include "sql/statements/CListeColonne.h"
#include "tests/support/ArbresSQL.h"
#include "tests/support/TraducteurConnecteur.h"

namespace vj::test {
namespace {

class VueConnecteur : public CTestArbresSQL {
 protected:
  // A column node over T.C[n] reached by alias A (or none).
  COpColonne* ColReelle(const wchar_t* pszTable, const wchar_t* pszColonne, int nIndice = -1,
                        const wchar_t* pszAlias = nullptr) {
    auto* pcl = new CColonne(pszTable, pszColonne, nIndice, nullptr, nullptr);
    if (pszAlias != nullptr) pcl->SetNomAliasTable(pszAlias);
    return new COpColonne(pcl, &m_clCommande);
  }
  COpLike* Like(const wchar_t* pszMotif, bool bLike = true) {
    return Tient(new COpLike(ColReelle(L"T", L"S"), bLike, pszMotif, &m_clCommande, false, op::kLIKE));
  }
};

TEST_F(VueConnecteur, AColumnAnswersItsPartsAndOtherNodesTheirDefaults) {
  COpColonne* pcl = Tient(ColReelle(L"T", L"C", 2, L"A"));
  IExpOpExpression* pi = pcl->piGetIExpOpExpression();
  EXPECT_EQ(pi->eGetTypeExpression(), op::kCOLONNE);
  EXPECT_STREQ(pi->pszOPCOL_GetNomTable(), L"T");
  EXPECT_STREQ(pi->pszOPCOL_GetNomAliasTable(), L"A");
  EXPECT_STREQ(pi->pszOPCOL_GetNomRubrique(), L"C");
  EXPECT_EQ(pi->nOPCOL_GetIndice(), 2);
  EXPECT_TRUE(pi->bOPCOL_IsAvecTable());
  EXPECT_FALSE(pi->bOPCOL_IsAlias());
  EXPECT_FALSE(pi->bOPCOL_GetOuterJoin());
  pi->Release();

  // A literal: the column questions answer nothing, its value is given.
  IExpOpExpression* piLit = Tient(Lit(7))->piGetIExpOpExpression();
  EXPECT_STREQ(piLit->pszOPCOL_GetNomTable(), L"");
  EXPECT_STREQ(piLit->pszOPCOL_GetNomRubrique(), L"");
  EXPECT_STREQ(piLit->pszOPCOL_GetNomAliasTable(), L"");
  EXPECT_FALSE(piLit->bOPCOL_IsAvecTable());
  EXPECT_EQ(piLit->nOPCOL_GetIndice(), -1);
  EXPECT_EQ(piLit->eOPPARAM_GetTypeParam(), 0);
  EXPECT_EQ(piLit->eOPLIKE_GetLikeSpecial(), op::kLIKE);
  EXPECT_EQ(piLit->eOPSousRequeteType(), -1);
  EXPECT_EQ(piLit->nOPSTRING_GetVal1(), -1);
  EXPECT_EQ(piLit->nGetNumCompoKLFunction(), -1);
  EXPECT_EQ(piLit->piOPBETWEEN_BorneMin(), nullptr);
  EXPECT_EQ(piLit->piGetOperande1(), nullptr);
  CAny cl;
  ASSERT_TRUE(piLit->bOPLIT_GetValeur(&cl));
  EXPECT_EQ(*static_cast<const i32*>(cl.pGetValeur()), 7);
  piLit->Release();
  CAny clAutre;
  IExpOpExpression* piCol = pcl->piGetIExpOpExpression();
  EXPECT_FALSE(piCol->bOPLIT_GetValeur(&clAutre));
  piCol->Release();
}

TEST_F(VueConnecteur, LikePatternsFallInTheirClasses) {
  const struct {
    const wchar_t* psz;
    bool bDebut, bFin, bContient;
  } tab[] = {{L"ab%", true, false, false}, {L"%ab", false, true, false}, {L"%ab%", false, false, true},
             {L"%", false, false, true},   {L"a%b", false, false, false}, {L"ab", false, false, false}};
  for (const auto& c : tab) {
    IExpOpExpression* pi = Like(c.psz)->piGetIExpOpExpression();
    EXPECT_EQ(pi->bOPLIKE_CommencePar(), c.bDebut) << c.psz;
    EXPECT_EQ(pi->bOPLIKE_FiniPar(), c.bFin) << c.psz;
    EXPECT_EQ(pi->bOPLIKE_Contient(), c.bContient) << c.psz;
    EXPECT_EQ(pi->cGetEchapementLike(), L'\\') << c.psz;
    EXPECT_FALSE(pi->bOPLIKE_NotLike());
    pi->Release();
  }
  IExpOpExpression* piNon = Like(L"x%", false)->piGetIExpOpExpression();
  EXPECT_TRUE(piNon->bOPLIKE_NotLike());
  EXPECT_TRUE(piNon->bOP_Not());
  piNon->Release();
  IExpOpExpression* piEsc =
      Tient(new COpLike(ColReelle(L"T", L"S"), true, L"a!%", L'!', &m_clCommande, false, op::kLIKE))
          ->piGetIExpOpExpression();
  EXPECT_EQ(piEsc->cGetEchapementLike(), L'!');
  piEsc->Release();
  // A pattern given by a parameter: its kind decides.
  IExpOpExpression* piParam =
      Tient(new COpLike(ColReelle(L"T", L"S"), true, new COpParametre(1, L"{p}", kPARAM_LIKE_FIN, nullptr),
                        &m_clCommande, false, op::kLIKE))
          ->piGetIExpOpExpression();
  EXPECT_TRUE(piParam->bOPLIKE_FiniPar());
  IExpOpExpression* piMotif = piParam->piOPLIKE_Parametre();
  ASSERT_NE(piMotif, nullptr);
  EXPECT_STREQ(piMotif->pszOPPARAM_GetNomParam(), L"{p}");
  piMotif->Release();
  piParam->Release();
}

TEST_F(VueConnecteur, CountDistinctAndMatchAll) {
  IExpOpExpression* piDistinct =
      Tient(new CFonctionAgregat(op::kCOUNT, ColReelle(L"T", L"X"), CFonctionAgregat::kDISTINCT, &m_clCommande))
          ->piGetIExpOpExpression();
  EXPECT_TRUE(piDistinct->vbCountDistinct());
  EXPECT_TRUE(piDistinct->bIsAgregat());
  EXPECT_FALSE(piDistinct->bIsCalcul());
  piDistinct->Release();
  IExpOpExpression* piTous =
      Tient(new CFonctionAgregat(op::kCOUNT, ColReelle(L"T", L"X"), CFonctionAgregat::kALL, &m_clCommande))
          ->piGetIExpOpExpression();
  EXPECT_FALSE(piTous->vbCountDistinct());
  piTous->Release();

  auto* pclListe = new CListeOpColonne();
  pclListe->AjouteColonne(ColReelle(L"T", L"X"));
  IExpOpExpression* piMatch = Tient(new COpFullText(pclListe, LitTexte(L"a"), 1, &m_clCommande))->piGetIExpOpExpression();
  EXPECT_TRUE(piMatch->vbMatchAgainstALL());
  EXPECT_EQ(piMatch->eGetTypeQB(), 7u);
  piMatch->Release();
  IExpOpExpression* piPlus = Tient(Op(op::kPLUS, Lit(1), Lit(2)))->piGetIExpOpExpression();
  EXPECT_TRUE(piPlus->bIsCalcul());
  EXPECT_FALSE(piPlus->vbMatchAgainstALL());
  piPlus->Release();
}

TEST_F(VueConnecteur, TheTextTwiceIsTheSameAndAViewHoldsItsNode) {
  COpBetween* pcl = Tient(new COpBetween(ColReelle(L"T", L"C"), Lit(1), Lit(5), 1));
  pcl->SetRequete(&m_clCommande);
  IExpOpExpression* pi = pcl->piGetIExpOpExpression();
  const std::wstring s1 = pi->pszGetExpression();
  const std::wstring s2 = pi->pszGetExpression();
  EXPECT_EQ(s1, s2);
  EXPECT_NE(s1.find(L"BETWEEN"), std::wstring::npos);
  EXPECT_TRUE(pi->bOPBETWEEN_NotBetween());
  // The fixture's reference goes: the view keeps the node alive.
  const long nVivants = COpExpression::s_nGetNbVivants();
  m_tabRefs.pop_back();
  pcl->dwRelease();
  EXPECT_EQ(COpExpression::s_nGetNbVivants(), nVivants);
  EXPECT_EQ(pi->eGetTypeExpression(), op::kBETWEEN);
  IExpOpExpression* piMax = pi->piOPBETWEEN_BorneMax();
  pi->Release();
  EXPECT_LT(COpExpression::s_nGetNbVivants(), nVivants);
  // A view of an operand holds that operand.
  CAny cl;
  ASSERT_TRUE(piMax->bOPLIT_GetValeur(&cl));
  EXPECT_EQ(*static_cast<const i32*>(cl.pGetValeur()), 5);
  piMax->Release();
}

TEST_F(VueConnecteur, AConnectorTranslatesATreeThroughTheViewAlone) {
  // (A.C[2] BETWEEN 1 AND 5 AND S LIKE 'ab%') OR X NOT IN (1, 'z')
  COpExpression* pclBetween = new COpBetween(ColReelle(L"T", L"C", 2, L"A"), Lit(1), Lit(5), 0);
  COpExpression* pclLike = new COpLike(ColReelle(nullptr, L"S"), true, L"ab%", &m_clCommande, false, op::kLIKE);
  auto* pclIn = new COpIn(ColReelle(nullptr, L"X"), 1, &m_clCommande);
  pclIn->AjouteValeur(Lit(1));
  pclIn->AjouteValeur(Lit(AnyTexte(L"z")));
  COpExpression* pcl = Tient(Op(op::kOU, Op(op::kET, pclBetween, pclLike), pclIn));
  EXPECT_EQ(TraduitEtLibere(pcl->piGetIExpOpExpression()),
            L"((A.C[2] BETWEEN 1 AND 5 AND STARTS_WITH(S, 'ab%')) OR X NOT IN (1, 'z'))");
}

}  // namespace
}  // namespace vj::test
