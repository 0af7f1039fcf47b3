// SOUNDEX and SOUNDEX2.
#include "sql/functions/CFonctionPhonetique.h"

#include <gtest/gtest.h>

#include <string>

#include "sql/module/CGestionErreur.h"
#include "tests/support/ArbresSQL.h"

namespace vj::test {
namespace {

constexpr eOPEXPRESSION kSOUNDEX = 95, kSOUNDEX2 = 96;

class FonctionPhonetique : public CTestArbresSQL {
 protected:
  // The node is evaluated without a check first. A text with no letter must still give a non-null
  // text of type 18, so "123" comes back as "" and not as null.
  std::string Code(eOPEXPRESSION e, COpExpression* pclTexte) {
    auto* pcl = Tient(new CFonctionPhonetique(e, pclTexte, &m_clCommande));
    CAny cl;
    pcl->Evalue(&cl);
    EXPECT_EQ(cl.nGetTypeCode(), 18);
    EXPECT_FALSE(cl.bEstNull());
    const char* psz = nullptr;
    cl.__nCastToString(&psz, nullptr);
    // A std::string may not be built from a null pointer, hence the fallback to "".
    const std::string s(psz != nullptr ? psz : "");
    CAny* pclKept = pcl->pclGetValeur();
    EXPECT_NE(pclKept, nullptr);
    return s;
  }
};

TEST_F(FonctionPhonetique, CodesOfNames) {
  // Tymczak shows the merging: m gives 5, then c, z and k give a single 2 although a vowel stands
  // before the k, and a 0 fills the code to T520. In Pfister the f falls under the code of the P.
  // Leading blanks and the hyphens of r-o-b-e-r-t are passed over.
  const struct {
    const char* pszTexte;
    const char* pszCode;
  } kCAS[] = {
      {"Robert", "R163"}, {"Rupert", "R163"}, {"Tymczak", "T520"}, {"Pfister", "P236"}, {"Lee", "L000"},
      {"  ash", "A200"},  {"123", ""},        {"", ""},            {"r-o-b-e-r-t", "R163"}, {"Ashcraft", "A261"},
  };
  for (const auto& c : kCAS) {
    EXPECT_EQ(Code(kSOUNDEX, Lit(AnyTexte(CXYString<char>(c.pszTexte)))), c.pszCode) << c.pszTexte;
    EXPECT_EQ(Code(kSOUNDEX2, Lit(AnyTexte(CXYString<char>(c.pszTexte)))), c.pszCode) << c.pszTexte;
  }
  // A Unicode text is coded from its 8-bit form.
  EXPECT_EQ(Code(kSOUNDEX, Lit(AnyTexte(L"Robert"))), "R163");
}

// Compared with an item, the text is still coded as written: beside an
// integer item 'Robert' is not first made the number 0.
TEST_F(FonctionPhonetique, TheTextIsNotTypedAfterTheComparedItem) {
  CGestionErreur clErreur{TabErreurSql, kNB_TAB_ERREUR_SQL, 0, nullptr, nullptr};
  for (const u32 eTypeCompare : {5u, 7u, 34u, 2u}) {
    SCOPED_TRACE(eTypeCompare);
    auto* pcl = Tient(new CFonctionPhonetique(kSOUNDEX, LitTexte(L"Robert"), &m_clCommande));
    CCorrecteurScripte clCorrecteur(&clErreur);
    // The compared type must be set before bVerifie, the call that could convert the operand.
    clCorrecteur.SetContexte(eTypeCompare);
    ASSERT_TRUE(pcl->bVerifie(&clCorrecteur, 0));
    CAny cl;
    pcl->Evalue(&cl);
    const char* psz = nullptr;
    cl.__nCastToString(&psz, nullptr);
    EXPECT_EQ(std::string(psz != nullptr ? psz : ""), "R163");
  }
}

TEST_F(FonctionPhonetique, TextFormsSizeAndType) {
  auto* pcl = Tient(new CFonctionPhonetique(kSOUNDEX2, Col(L"nom", 2), &m_clCommande));
  CXYString<wchar_t> s;
  EXPECT_TRUE(pcl->vbGetSQL(&s, nullptr));
  // SOUNDEX2 is written under the name SOUNDEX, so this text does not identify the operator; the
  // copy's operator is therefore read directly below.
  EXPECT_EQ(std::wstring(s.pszGet()).substr(0, 9), L"SOUNDEX( ");
  CXYString<wchar_t> sNorme;
  pcl->vxNormalize(&sNorme, nullptr);
  EXPECT_EQ(std::wstring(sNorme.pszGet()).substr(0, 9), L" SOUNDEX(");
  EXPECT_EQ(pcl->nGetTaillePhysique(nullptr, &m_clCommande, nullptr, 1), 20);
  EXPECT_EQ(pcl->eGetTypeQB(nullptr, &m_clCommande, nullptr), 2u);
  COpExpression* pclDouble = Tient(pcl->Duplique(0, 0));
  EXPECT_EQ(pclDouble->eGetOperateur(), kSOUNDEX2);
  EXPECT_TRUE(*pclDouble == *pcl);
}

}  // namespace
}  // namespace vj::test
