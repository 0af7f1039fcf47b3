// An INSERT's value held as a bare literal (its value alone, the node made
// when asked for) against the same value held by the node the parser made
// of it: the same check, the same value written, the same node once made.
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "db/items/CInfoType.h"
#include "include/IEnumerationVM.h"
#include "sql/expressions/CCorrecteurSql.h"
#include "sql/expressions/COpLitteral.h"
#include "sql/module/CGestionErreur.h"
#include "sql/module/CXErrorModule28.h"
#include "sql/module/ErrorDef28.h"
#include "sql/statements/CRequeteInsert.h"
#include "tests/support/ArbresSQL.h"
#include "tests/support/EnumerationNommee.h"

namespace vj::test {
namespace {

class InfoInsertion : public CTestArbresSQL {
 protected:
  // The parser's steps before the bare literal: the node of a copy of the
  // value, its reference handed over to the value.
  CInfoInsertion* Noeud(const CAny& cl, const CInfoToken& clPosition, const CInfoToken& clSource) {
    auto* pcl = new COpLitteral(cl, 0, 0);
    pcl->dwAddRef();
    pcl->SetTokenExpression(&clPosition);
    pcl->SetTokenSource(clSource);
    pcl->SetRequete(&m_clCommande);
    return new CInfoInsertion(pcl, &clPosition, true);
  }
  static std::wstring SQL(COpExpression* pcl) {
    CXYString<wchar_t> s;
    EXPECT_TRUE(pcl->vbGetSQL(&s, nullptr));
    return s.pszGet() != nullptr ? s.pszGet() : L"";
  }
  static std::wstring SQLValeur(ICommandeForOp* pi, CAny cl) {
    CXYString<wchar_t> s;
    COpLitteral::LiteralVersSQL(pi, &cl, &s, nullptr, nullptr, 0);
    return s.pszGet() != nullptr ? s.pszGet() : L"";
  }
};

// Every value against every column type, its value type looked up or
// given by the context (the type's, or the value's own kind), under a plain
// statement, an external one and one run on the server: the bare literal is checked without a node, to the
// value, the answer and the error the node's check gives; the node made
// afterwards is the checked node (kind, class, item type, value, text,
// places, statement, one reference).
TEST_F(InfoInsertion, ABareLiteralChecksAndWritesAsTheParsersNode) {
  CSqlErreur clErreur;
  CCorrecteurSql clBinder(&clErreur);
  const double dUnEtDemi = 1.5;
  const double dDeux = 2.0;
  const i64 llGrand = 1234567890123;
  CAny clNull;
  clNull.__SetType(1);
  clNull.SetNull(true);
  const std::vector<CAny> tabValeurs = {AnyEntier32(7),          AnyEntier32(-40000),    AnyTexte(L"20261231"),
                                        AnyTexte(L"12"),         AnyTexte(L"2026-12-31 10:20:30"),
                                        AnyTexte(CXYString<char>("ab")), AnyNatif(12, &dUnEtDemi),
                                        AnyNatif(12, &dDeux),    AnyNatif(9, &llGrand),  clNull,
                                        AnyNatif(24, L"20261231"), AnyNatif(25, L"102030000")};
  // None and every type of the table below 64 (whole numbers, texts,
  // dates, times, reals, decimals, ...).
  std::vector<u32> tabTypes = {0};
  for (u32 e = 1; e < 64; ++e) {
    const CInfoType* pst = nullptr;
    if (TYPERUB_bGetType(e, &pst) && pst != nullptr) tabTypes.push_back(e);
  }

  const CInfoToken clPosition(31, 38);
  const CInfoToken clSource(3, 31, 3, 38);
  int nCas = 0;
  for (const int nMode : {0, 1, 2}) {
    m_clCommande.m_bExterne = nMode == 1;
    m_clCommande.m_bServeur = nMode == 2;
    for (const u32 eType : tabTypes) {
      const CInfoType* pst = nullptr;
      const u16 wTypeKL = eType != 0 && TYPERUB_bGetType(eType, &pst) ? pst->wTypeKL : 0;
      for (std::size_t i = 0; i < tabValeurs.size(); ++i) {
        // A date's or a time's text made a date-time takes the other half
        // from the clock: the two roads, a moment apart, differ by it.
        const u16 wValeur = tabValeurs[i].nGetTypeCode();
        if ((wValeur == 24 || wValeur == 25) && wTypeKL == 26) {
          nCas += 3;
          continue;
        }
        // The value type looked up, given as the table's, given as the
        // value's own kind (the date and time texts of kinds 24 and 25
        // change kind even then).
        for (const int nContexte : {0, 1, 2}) {
          SCOPED_TRACE(std::to_string(nMode) + " " + std::to_string(eType) + " " + std::to_string(i) + " " +
                       std::to_string(nContexte));
          CInfoInsertion* pclNoeud = Noeud(tabValeurs[i], clPosition, clSource);
          auto* pclNue = new CInfoInsertion(tabValeurs[i], clPosition, clSource, &m_clCommande);
          EXPECT_FALSE(pclNue->bDefaut());
          ASSERT_NE(pclNue->pclGetValeurLitterale(), nullptr);
          if (nContexte == 0)
            clBinder.SetContexte(eType, nullptr, nullptr);
          else
            clBinder.SetContexte(eType, nullptr, nullptr, nContexte == 1 ? wTypeKL : tabValeurs[i].nGetTypeCode());
          const bool bNoeud = pclNoeud->bVerifie(&clBinder);
          // The bare road makes no node.
          const long nVivants = COpExpression::s_nGetNbVivants();
          const bool bNue = pclNue->bVerifie(&clBinder);
          EXPECT_EQ(COpExpression::s_nGetNbVivants(), nVivants);
          EXPECT_EQ(bNue, bNoeud);
          // The value the row's write takes.
          const CAny& clEcrite = *pclNoeud->pclGetExpression()->pclGetValeur();
          ASSERT_NE(pclNue->pclGetValeurLitterale(), nullptr);
          EXPECT_EQ(pclNue->pclGetValeurLitterale()->nGetType(), clEcrite.nGetType());
          EXPECT_EQ(SQLValeur(&m_clCommande, *pclNue->pclGetValeurLitterale()), SQLValeur(&m_clCommande, clEcrite));
          // Its text, written without a node.
          CXYString<wchar_t> sNue, sNoeud;
          EXPECT_TRUE(pclNue->bGetSQL(&sNue));
          EXPECT_TRUE(pclNoeud->bGetSQL(&sNoeud));
          EXPECT_EQ(COpExpression::s_nGetNbVivants(), nVivants);
          EXPECT_EQ(std::wstring(sNue.pszGet() != nullptr ? sNue.pszGet() : L""), SQL(pclNoeud->pclGetExpression()));
          EXPECT_EQ(std::wstring(sNoeud.pszGet() != nullptr ? sNoeud.pszGet() : L""), SQL(pclNoeud->pclGetExpression()));
          // The node made now.
          COpExpression* pclFait = pclNue->pclGetExpression();
          ASSERT_NE(pclFait, nullptr);
          EXPECT_EQ(pclNue->pclGetValeurLitterale(), nullptr);
          EXPECT_EQ(pclNue->pclGetExpression(), pclFait);
          COpExpression* pclAttendu = pclNoeud->pclGetExpression();
          EXPECT_EQ(typeid(*pclFait), typeid(*pclAttendu));
          EXPECT_EQ(pclFait->eGetOperateur(), pclAttendu->eGetOperateur());
          EXPECT_EQ(pclFait->eGetTypeQB(), pclAttendu->eGetTypeQB());
          EXPECT_EQ(pclFait->pclGetValeur()->nGetType(), pclAttendu->pclGetValeur()->nGetType());
          EXPECT_EQ(SQL(pclFait), SQL(pclAttendu));
          EXPECT_EQ(pclFait->clGetTokenExpression(), pclAttendu->clGetTokenExpression());
          EXPECT_EQ(pclFait->clGetTokenSource(), pclAttendu->clGetTokenSource());
          EXPECT_EQ(pclFait->pclGetRequete(), pclAttendu->pclGetRequete());
          EXPECT_EQ(pclFait->byGetFlagsA(), pclAttendu->byGetFlagsA());
          EXPECT_EQ(pclFait->dwGetRefCount(), 1u);
          EXPECT_EQ(pclNue->clGetPosition(), pclNoeud->clGetPosition());
          delete pclNue;
          delete pclNoeud;
          ++nCas;
        }
      }
    }
  }
  EXPECT_GT(tabTypes.size(), 30u);
  EXPECT_EQ(nCas, static_cast<int>(3 * tabTypes.size() * tabValeurs.size() * 3));
  m_clCommande.m_bExterne = false;
  m_clCommande.m_bServeur = false;
  // Known answers: a text of digits against a whole number column becomes
  // its number; the server leaves it a text; 1.5 stays a real.
  const struct {
    CAny clValeur;
    bool bServeur;
    u16 wAttendu;
  } tabConnus[] = {{AnyTexte(L"20261231"), false, 8}, {AnyTexte(L"20261231"), true, 16}, {AnyNatif(12, &dUnEtDemi), false, 12}};
  for (const auto& c : tabConnus) {
    m_clCommande.m_bServeur = c.bServeur;
    CInfoInsertion clNue(c.clValeur, clPosition, clSource, &m_clCommande);
    clBinder.SetContexte(5);
    EXPECT_TRUE(clNue.bVerifie(&clBinder));
    ASSERT_NE(clNue.pclGetValeurLitterale(), nullptr);
    EXPECT_EQ(clNue.pclGetValeurLitterale()->nGetTypeCode(), c.wAttendu);
  }
  m_clCommande.m_bServeur = false;
}

// Against an enumeration the check is the node's: the node is made, the
// member's text cast (its item type, its number), an unknown member's
// error at the literal's place, as the parser's node gives them.
TEST_F(InfoInsertion, ABareLiteralAgainstAnEnumerationIsCheckedAsItsNode) {
  CEnumerationNommee clEnumeration(L"E", {L"ONE", L"TWO"});
  const CInfoToken clPosition(31, 36);
  const CInfoToken clSource(3, 31, 3, 36);
  for (const wchar_t* psz : {L"TWO", L"FOUR"}) {
    SCOPED_TRACE(std::string(psz, psz + std::wcslen(psz)));
    CSqlErreur clErreurNoeud, clErreurNue;
    CCorrecteurSql clBinderNoeud(&clErreurNoeud), clBinderNue(&clErreurNue);
    CInfoInsertion* pclNoeud = Noeud(AnyTexte(psz), clPosition, clSource);
    CInfoInsertion clNue(AnyTexte(psz), clPosition, clSource, &m_clCommande);
    clBinderNoeud.SetContexte(42, &clEnumeration, nullptr);
    clBinderNue.SetContexte(42, &clEnumeration, nullptr);
    const bool bNoeud = pclNoeud->bVerifie(&clBinderNoeud);
    EXPECT_EQ(clNue.bVerifie(&clBinderNue), bNoeud);
    EXPECT_EQ(clNue.pclGetValeurLitterale(), nullptr);
    COpExpression* pclFait = clNue.pclGetExpression();
    COpExpression* pclAttendu = pclNoeud->pclGetExpression();
    EXPECT_EQ(pclFait->eGetTypeQB(), pclAttendu->eGetTypeQB());
    EXPECT_EQ(pclFait->pclGetValeur()->nGetType(), pclAttendu->pclGetValeur()->nGetType());
    EXPECT_EQ(SQL(pclFait), SQL(pclAttendu));
    EXPECT_EQ(clErreurNue.bErreurLevee(), clErreurNoeud.bErreurLevee());
    EXPECT_EQ(clErreurNue.bErreurLevee(), !bNoeud);
    if (clErreurNue.bErreurLevee()) EXPECT_EQ(clErreurNue.stGetPosition().left, 31);
    delete pclNoeud;
  }
}

// A bare literal is no DEFAULT; let go, it is one, without its node.
TEST_F(InfoInsertion, ABareLiteralLetGoBecomesDefault) {
  CInfoInsertion clNue(AnyEntier32(3), CInfoToken(1, 1), CInfoToken(1, 1), &m_clCommande);
  EXPECT_FALSE(clNue.bDefaut());
  const long nVivants = COpExpression::s_nGetNbVivants();
  clNue.LacheExpression();
  EXPECT_TRUE(clNue.bDefaut());
  EXPECT_EQ(clNue.pclGetExpression(), nullptr);
  EXPECT_EQ(clNue.pclGetValeurLitterale(), nullptr);
  EXPECT_EQ(COpExpression::s_nGetNbVivants(), nVivants);
}

}  // namespace
}  // namespace vj::test
