// Parameters: their texts, their types, and their replacement by literals
// of the caller's values, or the drop of their conditions.
#include "sql/expressions/COpParametre.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <vector>

#include "sql/expressions/CCorrecteurSql.h"
#include "sql/expressions/COpColonne.h"
#include "sql/module/CGestionErreur.h"
#include "sql/statements/CParameterValueSet.h"
#include "tests/support/ArbresSQL.h"
#include "tests/support/CopiesContexte.h"
#include "util/strings/CKLBIN.h"
#include "util/values/CKLMemoImage.h"

namespace vj::test {
namespace {

// Values by number, 0-based.
class CNumeros final : public IParametresParNumero {
 public:
  unsigned int nGetNombre() const override { return static_cast<unsigned int>(m_tab.size()); }
  CAny* pclGetValeur(unsigned int i) override { return &m_tab[i]; }
  std::vector<CAny> m_tab;
};

class Parametre : public CTestArbresSQL {
 protected:
  COpParametre* P(unsigned int n, const wchar_t* pszNom, ePARAMTYPE e = kPARAM_SIMPLE) {
    CInfoToken st;
    st.nLigneDebut = st.nLigneFin = 3;
    st.nColonneDebut = static_cast<u16>(10 * n);
    st.nColonneFin = static_cast<u16>(10 * n + 2);
    auto* pcl = new COpParametre(n, pszNom, e, &st);
    pcl->SetRequete(&m_clCommande);
    return pcl;
  }
  COpColonne* Colonne(const wchar_t* pszColonne) {
    return new COpColonne(new CColonne(L"", pszColonne, -1, nullptr, nullptr), &m_clCommande);
  }
  static std::wstring SQL(COpExpression* pcl) {
    CXYString<wchar_t> s;
    EXPECT_TRUE(pcl->vbGetSQL(&s, nullptr));
    return s.pszGet() != nullptr ? s.pszGet() : L"";
  }
};

TEST_F(Parametre, KindsWriteTheirPatterns) {
  const struct {
    ePARAMTYPE e;
    const wchar_t* pszAttendu;
  } kCAS[] = {{kPARAM_SIMPLE, L"p "},
              {kPARAM_LIKE_DEBUT, L"p% "},
              {kPARAM_LIKE_MILIEU, L"%p% "},
              {kPARAM_LIKE_FIN, L"%p "},
              {kPARAM_ANONYME, L"?"}};
  for (const auto& c : kCAS) {
    COpParametre* pcl = Tient(P(1, L"p", c.e));
    EXPECT_EQ(SQL(pcl), c.pszAttendu);
    CXYString<wchar_t> s;
    pcl->vxNormalize(&s, nullptr);
    EXPECT_STREQ(s.pszGet(), c.pszAttendu);
  }
  EXPECT_EQ(SQL(Tient(P(1, L"{p}"))), L"{p} ");
}

// Values by number go to the parameters 1, 2, 3 in the order of the text,
// whatever their names; a number past the count finds nothing.
TEST_F(Parametre, ValuesByNumberFollowTheParametersOrder) {
  CNumeros clNumeros;
  clNumeros.m_tab = {AnyEntier32(10), AnyEntier32(20), AnyEntier32(30)};
  CParameterValueSet clParametres(&clNumeros);
  const wchar_t* tabNoms[] = {L"{c}", L"a", L"b", L"d"};
  for (unsigned int n = 1; n <= 4; ++n) {
    COpParametre* pcl = Tient(P(n, tabNoms[n - 1]));
    CAny* pclValeur = pcl->pclGetValueParam(clParametres);
    if (n == 4) {
      EXPECT_EQ(pclValeur, nullptr);
      continue;
    }
    ASSERT_NE(pclValeur, nullptr);
    long long v = 0;
    ASSERT_EQ(pclValeur->nGetINT_64(&v), 0);
    EXPECT_EQ(v, 10 * static_cast<long long>(n));
  }
  EXPECT_EQ(clParametres.pclGetValueByOrdinal(0), nullptr);
  EXPECT_TRUE(clParametres.bUtilise());
  // Without numbers a named parameter is found by its name without braces,
  // case and accents ignored.
  CParameterValueSet clNoms;
  EXPECT_FALSE(clNoms.bUtilise());
  clNoms.Fixe(L"PR\u00C9NOM", AnyTexte(L"Ana"));
  EXPECT_NE(Tient(P(1, L"{pr\u00E9nom}"))->pclGetValueParam(clNoms), nullptr);
  EXPECT_NE(Tient(P(2, L"prenom"))->pclGetValueParam(clNoms), nullptr);
  EXPECT_EQ(Tient(P(3, L"nom"))->pclGetValueParam(clNoms), nullptr);
  EXPECT_TRUE(clNoms.bUtilise());
}

// Required, a NULL value raises 42 naming the parameter without braces at
// its token, and the replacement fails.
TEST_F(Parametre, ANullValueWhenRequiredRaises42AtTheParameter) {
  CParameterValueSet clParametres;
  CAny clNull;
  clNull.__SetType(8);
  clNull.SetNull(true);
  clParametres.Fixe(L"p", clNull);
  COpExpression* pcl = Op(op::kEGAL, Colonne(L"a"), P(2, L"{p}"));
  pcl->dwAddRef();
  CSqlErreur clErreur;
  EXPECT_FALSE(COpExpression::bRemplaceParametreComplet(&pcl, clParametres, &clErreur, 1));
  EXPECT_EQ(clErreur.nGetEntree(), 42);
  EXPECT_EQ(clErreur.stGetPosition().left, 20);
  EXPECT_EQ(clErreur.stGetPosition().top, 3);
  EXPECT_STREQ(clErreur.pszGetMessage(), L"The parameter <p> of the query has no value.");
  ASSERT_NE(pcl, nullptr);
  pcl->dwRelease();
}

// Not required, a parameter without value drops its condition: in a
// SELECT, a = {p} AND b = 2 keeps b = 2 alone; with a value the parameter
// becomes a literal converted to its place's type, at its position.
TEST_F(Parametre, AParameterWithoutValueDropsItsCondition) {
  CParameterValueSet clVide;
  COpExpression* pcl = Op(op::kET, Op(op::kEGAL, Colonne(L"a"), P(1, L"{p}")), Op(op::kEGAL, Colonne(L"b"), Lit(2)));
  pcl->dwAddRef();
  CSqlErreur clErreur;
  ASSERT_TRUE(COpExpression::bRemplaceParametreComplet(&pcl, clVide, &clErreur, 0));
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(SQL(pcl), L"( b = 2 ) ");
  pcl->dwRelease();
  ASSERT_EQ(clVide.tabAbandons().size(), 1u);

  CParameterValueSet clParametres;
  clParametres.Fixe(L"p", AnyTexte(L"42"));
  COpParametre* pclP = P(1, L"{p}");
  COpExpression* pclEgal = Op(op::kEGAL, Col(L"a", 5), pclP);
  pclEgal->dwAddRef();
  CCorrecteurSql clBinder(&clErreur);
  ASSERT_TRUE(pclEgal->bVerifie(&clBinder, 0));
  EXPECT_EQ(pclP->eGetTypeQB(), 5u);
  ASSERT_TRUE(COpExpression::bRemplaceParametreComplet(&pclEgal, clParametres, &clErreur, 1));
  const COpExpression* pclLit = pclEgal->pclGetOperande2();
  ASSERT_EQ(pclLit->eGetOperateur(), op::kLITTERAL);
  EXPECT_EQ(const_cast<COpExpression*>(pclLit)->pclGetValeur()->nGetTypeCode(), 8);
  EXPECT_EQ(pclLit->clGetTokenExpression().nColonneDebut, 10);
  pclEgal->dwRelease();
}

// Without a type from the binder a parameter reports the ANSI string type
// and a dynamic type; a date expected takes a Unicode date to an ANSI date
// and no further.
TEST_F(Parametre, AnUntypedParameterIsAStringOfDynamicType) {
  COpParametre* pcl = Tient(P(1, L"p"));
  EXPECT_EQ(pcl->eGetTypeQB(nullptr, &m_clCommande, nullptr), 2u);
  EXPECT_TRUE(pcl->vbTypeDynamique());
  EXPECT_FALSE(pcl->vbConstant(1));
  CSqlErreur clErreur;
  CCorrecteurSql clBinder(&clErreur);
  clBinder.SetContexte(14);
  EXPECT_TRUE(pcl->bVerifie(&clBinder, 0));
  EXPECT_EQ(pcl->eGetTypeQB(nullptr, &m_clCommande, nullptr), 14u);
  EXPECT_FALSE(pcl->vbTypeDynamique());
  CAny clDate;
  const char szDate[] = "20261231";
  clDate.__SetType(24);
  clDate.pclGetKind()->SetValueFromANSI(szDate, 8);
  clDate.SetFlags(0);
  ASSERT_EQ(clDate.nGetTypeCode(), 24);
  pcl->_TransformeQBTypeKLType(&clDate);
  EXPECT_EQ(clDate.nGetTypeCode(), 128);
  COpExpression* pclDouble = Tient(pcl->Duplique(0, 0));
  EXPECT_EQ(pclDouble->eGetTypeQB(), 14u);
  EXPECT_EQ(static_cast<COpParametre*>(pclDouble)->nGetNumero(), 1u);
  EXPECT_EQ(pclDouble->clGetTokenExpression().nColonneDebut, 10);
}

// An image memo given for a binary memo item becomes the bytes of its image.
TEST_F(Parametre, AnImageMemoForABinaryMemoBecomesItsBytes) {
  COpParametre* pcl = Tient(P(1, L"p"));
  CSqlErreur clErreur;
  CCorrecteurSql clBinder(&clErreur);
  clBinder.SetContexte(30);
  ASSERT_TRUE(pcl->bVerifie(&clBinder, 0));
  auto* pclMemo = new CKLMemoImage;
  const unsigned char aby[] = {7, 7};
  pclMemo->SetBinData(CKLBIN(aby, 2));
  CAny cl;
  cl.__SetType(30);
  cl.pclGetKind()->SetValue(static_cast<CVJUnknown*>(pclMemo));
  pcl->_TransformeQBTypeKLType(&cl);
  EXPECT_EQ(cl.nGetType(), 28);
  unsigned long n = 0;
  cl.pclGetKind()->nGetDataSize(&n);
  EXPECT_EQ(n, 2u);
}

// A context copy is a parameter of the same name, number and kind.
TEST_F(Parametre, AContextCopyIsTheSameParameter) {
  COpParametre* pcl = Tient(P(2, L"{p}", kPARAM_LIKE_MILIEU));
  pcl->SetBorneSupLike(true);
  CCopiesContexte clCopies(7);
  COpExpression* pclCopie = Tient(pcl->vxpclCopyContext(nullptr, &clCopies, nullptr, 0));
  auto* pclParametre = dynamic_cast<COpParametre*>(pclCopie);
  ASSERT_NE(pclParametre, nullptr);
  EXPECT_EQ(SQL(pclParametre), L"%{p}% ");
  EXPECT_EQ(pclParametre->nGetNumero(), 2u);
  EXPECT_TRUE(pclParametre->bBorneSupLike());
  EXPECT_EQ(pclParametre->clGetTokenExpression().nColonneDebut, 20);
}

}  // namespace
}  // namespace vj::test
