// Literals written as SQL and as normal form, typed against what they are
// compared with, their digits, sizes and the upper value of a LIKE range.
#include "sql/expressions/COpLitteral.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <string>
#include <vector>

#include "include/ICombinaisonVM.h"
#include "include/IEnumerationVM.h"
#include "sql/expressions/CColonne.h"
#include "sql/expressions/COpColonne.h"
#include "sql/expressions/COpExists.h"
#include "sql/expressions/CCorrecteurSql.h"
#include "sql/expressions/TexteDateSQL.h"
#include "sql/module/CGestionErreur.h"
#include "sql/module/CXErrorModule28.h"
#include "sql/module/ErrorDef28.h"
#include "sql/parser/CParserSql.h"
#include "sql/parser/SectionCritique.h"
#include "sql/statements/CRequeteSelect.h"
#include "tests/support/ArbresSQL.h"
#include "tests/support/EnumerationNommee.h"
#include "tests/support/ErreurDe.h"
#include "util/any/CTabValParser.h"
#include "util/containers/CHashTableBounce.h"
#include "util/module/CRecycleurMemoire.h"
#include "util/strings/CKLBIN.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#define VJ_TEST_ASAN 1
#endif
#endif

namespace vj::test {
namespace {

class Litteral : public CTestArbresSQL {
 protected:
  COpColonne* Colonne(const wchar_t* psz) {
    return new COpColonne(new CColonne(L"T", psz, -1, nullptr, nullptr), &m_clCommande);
  }
  COpLitteral* LitW(const wchar_t* psz) { return static_cast<COpLitteral*>(Lit(AnyTexte(psz))); }
  static std::wstring SQLValeur(ICommandeForOp* pi, CAny cl) {
    CXYString<wchar_t> s;
    COpLitteral::LiteralVersSQL(pi, &cl, &s, nullptr, nullptr, 0);
    return s.pszGet() != nullptr ? s.pszGet() : L"";
  }
  static std::wstring SQL(COpExpression* pcl) {
    CXYString<wchar_t> s;
    EXPECT_TRUE(pcl->vbGetSQL(&s, nullptr));
    return s.pszGet() != nullptr ? s.pszGet() : L"";
  }
  // The key bytes of a Unicode text for a plain Unicode key.
  std::string Cle(const CAny& cl) {
    CAny clValeur(cl);
    CAny clCle;
    m_clQBUtil.xCalculateGenericKeyValue(&clCle, &clValeur, 39, 0, 0);
    return Octets(clCle);
  }
  // The value refused (not supported) as a value's text, as a literal's
  // text and as its normal form.
  void VerifieRefuse(const CAny& clValeur) {
    EXPECT_EQ(nErreurDe([&] { SQLValeur(&m_clCommande, clValeur); }), static_cast<unsigned>(ERRSQL_NON_SUPPORTE));
    COpLitteral* pclLit = static_cast<COpLitteral*>(Tient(Lit(clValeur)));
    CXYString<wchar_t> s;
    EXPECT_EQ(nErreurDe([&] { pclLit->vbGetSQL(&s, nullptr); }), static_cast<unsigned>(ERRSQL_NON_SUPPORTE));
    CTabValParser clValeurs;
    EXPECT_EQ(nErreurDe([&] { pclLit->vxNormalize(&s, &clValeurs); }), static_cast<unsigned>(ERRSQL_NON_SUPPORTE));
  }
  static std::string Octets(const CAny& cl) {
    void* p = nullptr;
    unsigned long n = 0;
    cl.pclGetKind()->nGetDataAdr(&p);
    cl.pclGetKind()->nGetDataSize(&n);
    return p != nullptr ? std::string(static_cast<const char*>(p), n) : std::string();
  }
};

// A node is a literal by its class alone, as the cast answers it: EXISTS
// shares the literal's kind and is none, nor a column, a comparison or an
// empty node of the general class; const or not, and no node.
TEST_F(Litteral, ANodeIsALiteralByItsClassAsTheCastAnswersIt) {
  COpExpression* pclComparaison = Tient(Op(op::kEGAL, Colonne(L"A"), Lit(1)));
  const struct {
    COpExpression* pcl;
    bool bLitteral;
  } tab[] = {
      {Tient(Lit(7)), true},
      {Tient(LitW(L"abc")), true},
      {Tient(new COpLitteral(nullptr, 0)), true},
      {pclComparaison->pclGetOperande2(), true},
      {pclComparaison, false},
      {pclComparaison->pclGetOperande1(), false},
      {Tient(new COpExists()), false},
  };
  for (std::size_t i = 0; i < std::size(tab); ++i) {
    SCOPED_TRACE(i);
    COpExpression* pcl = tab[i].pcl;
    COpLitteral* pclAttendu = dynamic_cast<COpLitteral*>(pcl);
    EXPECT_EQ(pclAttendu != nullptr, tab[i].bLitteral);
    EXPECT_EQ(COpLitteral::s_pclDe(pcl), pclAttendu);
    EXPECT_EQ(COpLitteral::s_pclDe(static_cast<const COpExpression*>(pcl)), pclAttendu);
  }
  EXPECT_EQ(tab[6].pcl->eGetOperateur(), op::kLITTERAL);
  EXPECT_EQ(COpLitteral::s_pclDe(static_cast<COpExpression*>(nullptr)), nullptr);
  EXPECT_EQ(COpLitteral::s_pclDe(static_cast<const COpExpression*>(nullptr)), nullptr);
}

// A literal holds no column: without operands it answers none without a
// walk; an operand given to it (which no statement does) is walked as any
// node's, its first column found in either place.
TEST_F(Litteral, ALiteralHoldsTheFirstColumnOfItsOperandsAndNoneWithoutThem) {
  COpExpression* pclSeul = Tient(Lit(7));
  EXPECT_EQ(pclSeul->vpclGetPremiereColonne(), nullptr);
  for (int nPlace = 1; nPlace <= 2; ++nPlace) {
    SCOPED_TRACE(nPlace);
    COpExpression* pclLit = Tient(Lit(7));
    COpExpression* pclCol = Tient(Colonne(L"A"));
    COpExpression* pclCalcul = Tient(Op(op::kPLUS, Colonne(L"B"), Lit(1)));
    const COpColonne* pclB = pclCalcul->vpclGetPremiereColonne();
    ASSERT_NE(pclB, nullptr);
    if (nPlace == 1) {
      pclLit->SetOperande1(pclCol);
      EXPECT_EQ(pclLit->vpclGetPremiereColonne(), pclCol);
      pclLit->SetOperande2(pclCalcul);
      EXPECT_EQ(pclLit->vpclGetPremiereColonne(), pclCol);
      pclLit->SetOperande1(nullptr);
      EXPECT_EQ(pclLit->vpclGetPremiereColonne(), pclB);
    } else {
      pclLit->SetOperande2(Lit(3));
      EXPECT_EQ(pclLit->vpclGetPremiereColonne(), nullptr);
      pclLit->SetOperande2(pclCol);
      EXPECT_EQ(pclLit->vpclGetPremiereColonne(), pclCol);
    }
    pclLit->SetOperande1(nullptr);
    pclLit->SetOperande2(nullptr);
    EXPECT_EQ(pclLit->vpclGetPremiereColonne(), nullptr);
  }
}

TEST_F(Litteral, ALiteralHoldsAMarkOrAMainQueryColumnOnlyThroughItsOperands) {
  // A literal alone; given a marked column, a main query's column, a
  // calculation over each, a plain column, as either operand; every operand
  // taken away: each time the general walk's answer.
  COpExpression* pclSeul = Tient(Lit(7));
  EXPECT_FALSE(pclSeul->bHasOuterJoinMark());
  EXPECT_FALSE(pclSeul->vbFromMainQuery());
  const auto Marquee = [&] {
    COpColonne* pcl = Colonne(L"M");
    pcl->pclGetColonne()->SetJointureExterne();
    return pcl;
  };
  const auto Principale = [&] {
    COpColonne* pcl = Colonne(L"P");
    pcl->pclGetColonne()->SetFlags(pcl->pclGetColonne()->byGetFlags() | CColonne::kPRINCIPALE);
    return pcl;
  };
  struct {
    const char* pszCas;
    int nOperande;
    int nGenre;  // 0 plain column, 1 marked, 2 main query's, 3 a calculation over a marked, 4 over a main query's
    bool bMarque, bPrincipale;
  } tab[] = {
      {"a plain column first", 1, 0, false, false},  {"a marked column first", 1, 1, true, false},
      {"a main query's column second", 2, 2, false, true}, {"a marked column second", 2, 1, true, false},
      {"a calculation over a marked column", 1, 3, true, false},
      {"a calculation over a main query's column", 2, 4, false, true},
  };
  for (auto& st : tab) {
    COpExpression* pclLit = Tient(Lit(7));
    COpExpression* pcl = nullptr;
    switch (st.nGenre) {
      case 0: pcl = Colonne(L"A"); break;
      case 1: pcl = Marquee(); break;
      case 2: pcl = Principale(); break;
      case 3: pcl = Op(op::kPLUS, Marquee(), Lit(1)); break;
      default: pcl = Op(op::kPLUS, Lit(1), Principale()); break;
    }
    Tient(pcl);
    if (st.nOperande == 1)
      pclLit->SetOperande1(pcl);
    else
      pclLit->SetOperande2(pcl);
    EXPECT_EQ(pclLit->bHasOuterJoinMark(), st.bMarque) << st.pszCas;
    EXPECT_EQ(pclLit->vbFromMainQuery(), st.bPrincipale) << st.pszCas;
    pclLit->SetOperande1(nullptr);
    pclLit->SetOperande2(nullptr);
    EXPECT_FALSE(pclLit->bHasOuterJoinMark()) << st.pszCas;
    EXPECT_FALSE(pclLit->vbFromMainQuery()) << st.pszCas;
  }
}

TEST_F(Litteral, ValuesAreWrittenAsTheirSqlText) {
  const unsigned char tabOctets[] = {0x01, 0xAB, 0xFF};
  const struct {
    CAny clValeur;
    const wchar_t* pszAttendu;
  } kCAS[] = {
      {AnyEntier32(12), L" 12"},
      {AnyTexte(CXYString<char>("it's\\x")), L" 'it''s\\\\x'"},
      {AnyTexte(L"caf\u00E9"), L" L'caf\u00E9'"},
      {AnyBinaire(CKLBIN(tabOctets, 3)), L"UNHEX('01ABFF')"},
      {AnyBinaire(CKLBIN()), L"UNHEX('')"},
  };
  for (const auto& c : kCAS) EXPECT_EQ(SQLValeur(&m_clCommande, c.clValeur), c.pszAttendu);
  // Without statement the prefix stays; a statement reading every literal
  // as Unicode drops it.
  EXPECT_EQ(SQLValeur(nullptr, AnyTexte(L"x")), L" L'x'");
  m_clCommande.m_bTousUnicode = true;
  EXPECT_EQ(SQLValeur(&m_clCommande, AnyTexte(L"x")), L" 'x'");
  m_clCommande.m_bTousUnicode = false;
  // NULL, whatever its type, is the keyword.
  CAny clNull;
  clNull.SetNull(true);
  EXPECT_EQ(SQLValeur(&m_clCommande, clNull), L" NULL");
  EXPECT_EQ(SQL(Tient(LitNull())), L"NULL ");
  // In a tree, a literal's SQL text ends with one blank as every node's.
  EXPECT_EQ(SQL(Tient(Lit(12))), L"12 ");
  EXPECT_EQ(SQL(Tient(Lit(AnyTexte(CXYString<char>("it's"))))), L"'it''s' ");
  COpExpression* pclBorne = Tient(new COpLitteral(AnyTexte(CXYString<char>("abc")), 1, 0));
  EXPECT_EQ(SQL(pclBorne), L"'abc'+hMaxVal ");
}

// The value table gets each literal's value and its absolute place in the
// whole normal form, from its first character, quotes included.
TEST_F(Litteral, ValueTablePlacesMatchTheNormalForm) {
  const unsigned char tabOctets[] = {0x0F};
  COpExpression* pcl = Tient(Op(op::kET, Op(op::kEGAL, Col(L"a", 5), Lit(AnyTexte(CXYString<char>("it's")))),
                                Op(op::kEGAL, Lit(AnyTexte(L"\u00E9t\u00E9")),
                                   Op(op::kPLUS, Lit(-128), Lit(AnyBinaire(CKLBIN(tabOctets, 1)))))));
  CXYString<wchar_t> s(L"WHERE");
  CTabValParser clValeurs;
  pcl->vxNormalize(&s, &clValeurs);
  const std::wstring sTexte = s.pszGet();
  const wchar_t* tabAttendus[] = {L"'it''s'", L"L'\u00E9t\u00E9'", L"-128", L"UNHEX('0F')"};
  ASSERT_EQ(clValeurs.nGetNombre(), 4) << sTexte;
  for (int i = 0; i < 4; ++i) {
    const CValParser* pclV = clValeurs[i];
    ASSERT_GE(pclV->nDebut, 0);
    EXPECT_EQ(sTexte.substr(static_cast<std::size_t>(pclV->nDebut), static_cast<std::size_t>(pclV->nLongueur)),
              tabAttendus[i])
        << sTexte;
  }
  EXPECT_EQ(clValeurs[2]->clValeur.nGetTypeCode(), 8);
}

TEST_F(Litteral, DigitCountsFollowTheValuesType) {
  const double d05 = 0.5, d999 = 9.99;
  const signed char cMoins128 = -128;
  const unsigned char tabMonnaie[40] = {};
  const struct {
    CAny clValeur;
    int nEntiere, nDecimale;
  } kCAS[] = {
      {AnyNatif(12, &d05), 1, 37}, {AnyNatif(12, &d999), 2, 36}, {AnyNatif(6, &cMoins128), 3, 0},
      {AnyEntier32(0), 1, 0},      {AnyEntier(9, ~0ull), 1, 0},  {AnyEntier(5, ~0ull), 20, 0},
      {AnyNatif(10, tabMonnaie), 23, 6},   {AnyTexte(L"x"), -1, -1},      {AnyEntier(1, 1), -1, -1},
  };
  for (const auto& c : kCAS) {
    COpExpression* pcl = Tient(Lit(c.clValeur));
    pcl->InitializeIntegerAndDecimalPart(nullptr, &m_clCommande, nullptr);
    EXPECT_EQ(pcl->nGetPartieEntiere(), c.nEntiere) << c.clValeur.nGetTypeCode();
    EXPECT_EQ(pcl->nGetPartieDecimale(), c.nDecimale) << c.clValeur.nGetTypeCode();
  }
  COpExpression* pclNull = Tient(Lit(CAny()));
  pclNull->pclGetValeur()->SetNull(true);
  pclNull->InitializeIntegerAndDecimalPart(nullptr, &m_clCommande, nullptr);
  EXPECT_EQ(pclNull->nGetPartieEntiere(), 0);
  EXPECT_EQ(pclNull->nGetPartieDecimale(), 0);
}

TEST_F(Litteral, PhysicalSizesCountTerminatorsAndTheBinaryWord) {
  const unsigned char tabOctets[] = {1, 2, 3};
  EXPECT_EQ(Tient(Lit(AnyBinaire(CKLBIN(tabOctets, 3))))->nGetTaillePhysique(nullptr, nullptr, nullptr, 0), 5);
  EXPECT_EQ(Tient(LitW(L"ab"))->nGetTaillePhysique(nullptr, nullptr, nullptr, 1), 12);
  EXPECT_EQ(Tient(LitW(L"ab"))->nGetTaillePhysique(nullptr, nullptr, nullptr, 0), 8);
  EXPECT_EQ(Tient(LitTexte(L"ab"))->nGetTaillePhysique(nullptr, nullptr, nullptr, 1), 3);
  EXPECT_EQ(Tient(Lit(5))->nGetTaillePhysique(nullptr, nullptr, nullptr, 1), 4);
}

// Against a date column a Unicode text becomes an ANSI one and stays text;
// against a date-time column it becomes a date-time, unless it is the
// upper bound of a LIKE range; against an integer column it is converted.
TEST_F(Litteral, LiteralsTakeTheExpectedTypesValueType) {
  CSqlErreur clErreur;
  CCorrecteurSql clBinder(&clErreur);
  const struct {
    u32 eAttendu;
    signed char bBorneSup;
    u16 wValeur;
  } kCAS[] = {{14, 0, 19}, {34, 0, 26}, {34, 1, 19}, {5, 0, 8}, {39, 0, 110}};
  for (const auto& c : kCAS) {
    auto* pcl = Tient(new COpLitteral(AnyTexte(L"20261231"), c.bBorneSup, 0));
    pcl->SetRequete(&m_clCommande);
    clBinder.SetContexte(c.eAttendu);
    EXPECT_TRUE(pcl->bVerifie(&clBinder, 0));
    EXPECT_EQ(pcl->pclGetValeur()->nGetTypeCode(), c.wValeur) << c.eAttendu;
    EXPECT_EQ(pcl->eGetTypeQB(), CGetType::klGetQBTypeFromKLType(c.wValeur)) << c.eAttendu;
  }
  // A statement run on the server leaves its literals as they are.
  m_clCommande.m_bServeur = true;
  auto* pcl = Tient(LitW(L"12"));
  clBinder.SetContexte(5);
  EXPECT_TRUE(pcl->bVerifie(&clBinder, 0));
  EXPECT_EQ(pcl->pclGetValeur()->nGetTypeCode(), 16);
}

// A context that gives its type's value type (an INSERT's checks look it up
// once a column) types and converts every literal as the context whose
// value type the literal looks up itself.
TEST_F(Litteral, AContextGivingItsValueTypeTypesTheLiteralAsTheLookUp) {
  CSqlErreur clErreur;
  CCorrecteurSql clBinder(&clErreur);
  const double dUnEtDemi = 1.5;
  const double dDeux = 2.0;
  const i64 llGrand = 1234567890123;
  const std::vector<CAny> tabValeurs = {AnyEntier32(7),         AnyTexte(L"20261231"), AnyTexte(L"12"),
                                        AnyNatif(12, &dUnEtDemi), AnyNatif(12, &dDeux),  AnyNatif(9, &llGrand)};
  // Whole numbers, texts, a date, a date-time, a time, a real, a decimal.
  const u32 tabTypes[] = {5, 2, 14, 34, 39, 8, 1, 3, 6, 7};
  for (const u32 eType : tabTypes) {
    const CInfoType* pst = nullptr;
    const u16 wTypeKL = TYPERUB_bGetType(eType, &pst) ? pst->wTypeKL : 0;
    for (std::size_t i = 0; i < tabValeurs.size(); ++i) {
      for (signed char bBorneSup : {0, 1}) {
        auto* pclSeul = Tient(new COpLitteral(tabValeurs[i], bBorneSup, 0));
        auto* pclDonne = Tient(new COpLitteral(tabValeurs[i], bBorneSup, 0));
        pclSeul->SetRequete(&m_clCommande);
        pclDonne->SetRequete(&m_clCommande);
        clBinder.SetContexte(eType, nullptr, nullptr);
        EXPECT_FALSE(clBinder.stGetContexte().bTypeKLConnu);
        const bool bSeul = pclSeul->bVerifie(&clBinder, 0);
        clBinder.SetContexte(eType, nullptr, nullptr, wTypeKL);
        const bool bDonne = pclDonne->bVerifie(&clBinder, 0);
        SCOPED_TRACE(std::to_string(eType) + " " + std::to_string(i) + " " + std::to_string(bBorneSup));
        EXPECT_EQ(bDonne, bSeul);
        EXPECT_EQ(pclDonne->pclGetValeur()->nGetTypeCode(), pclSeul->pclGetValeur()->nGetTypeCode());
        EXPECT_EQ(pclDonne->eGetTypeQB(), pclSeul->eGetTypeQB());
        EXPECT_EQ(SQLValeur(&m_clCommande, *pclDonne->pclGetValeur()), SQLValeur(&m_clCommande, *pclSeul->pclGetValeur()));
      }
    }
  }
  // A context set again forgets the value type it was given.
  clBinder.SetContexte(5, nullptr, nullptr, 8);
  clBinder.SetContexte(5);
  EXPECT_FALSE(clBinder.stGetContexte().bTypeKLConnu);
}

// A member's text keeps the literal's value and gives its number as the
// converted value when the literal stands for it; an unknown member fails
// with the enumeration's error at the literal's token.
TEST_F(Litteral, AnUnknownEnumerationMemberFailsAtTheLiteral) {
  CEnumerationNommee clEnumeration(L"E", {L"ONE", L"TWO", L"THREE"});
  CSqlErreur clErreur;
  CCorrecteurSql clBinder(&clErreur);
  auto* pcl = Tient(LitW(L"TWO"));
  pcl->SetFlagsA(static_cast<u8>(pcl->byGetFlagsA() | COpExpression::kA_VALEUR_ENUMEREE));
  ASSERT_TRUE(pcl->bCastToEnumeration(&clBinder, &clEnumeration));
  EXPECT_EQ(pcl->eGetTypeQB(), 42u);
  EXPECT_EQ(pcl->pclGetValeur()->nGetTypeCode(), 4);
  long long n = 0;
  ASSERT_EQ(pcl->pclGetValeur()->nGetINT_64(&n), 0);
  EXPECT_EQ(n, 2);
  CInfoToken st;
  st.nLigneDebut = st.nLigneFin = 1;
  st.nColonneDebut = 31;
  st.nColonneFin = 36;
  auto* pclInconnu = Tient(LitW(L"FOUR"));
  pclInconnu->SetTokenExpression(&st);
  EXPECT_FALSE(pclInconnu->bCastToEnumeration(&clBinder, &clEnumeration));
  ASSERT_TRUE(clErreur.bErreurLevee());
  EXPECT_EQ(clErreur.stGetPosition().left, 31);
  ASSERT_NE(clErreur.pclGetErreur(), nullptr);
  EXPECT_EQ(clErreur.pclGetErreur()->nGetUserErrorCode(), static_cast<unsigned>(ERRSQL_INTERNE));
  EXPECT_EQ(pclInconnu->pclGetValeur()->nGetTypeCode(), 16);
}

// The upper bound of LIKE 'abc%' on a real Unicode key sorts after every
// text that begins with abc, the accented and the astral ones too, and
// before abd; an empty prefix gives the largest character alone.
TEST_F(Litteral, TheLikeUpperBoundOfAUnicodeKeySortsAfterEveryTextOfItsPrefix) {
  auto* pclBorne = Tient(new COpLitteral(AnyTexte(L"abc"), 1, 0));
  pclBorne->SetRequete(&m_clCommande);
  CAny* pclSup = pclBorne->pclGetValeurSupLike();
  ASSERT_EQ(pclSup->nGetTypeCode(), 16);
  const std::string sBorne = Octets(*pclBorne->pclGetValeurConvert2(nullptr, 0, 0, 0, 16, 39));
  ASSERT_FALSE(sBorne.empty());
  EXPECT_GT(sBorne, Cle(AnyTexte(L"abc")));
  EXPECT_GT(sBorne, Cle(AnyTexte(L"abc\u00E9")));
  EXPECT_GT(sBorne, Cle(AnyTexte(L"abc\U0001F600")));
  EXPECT_GT(sBorne, Cle(AnyTexte(L"abczzzz")));
  EXPECT_LT(sBorne, Cle(AnyTexte(L"abd")));
  auto* pclVide = Tient(new COpLitteral(AnyTexte(L""), 1, 0));
  const wchar_t* psz = nullptr;
  ASSERT_EQ(pclVide->pclGetValeurSupLike()->__nCastToString(&psz, nullptr), 0);
  EXPECT_EQ(std::wcslen(psz), 1u);
  EXPECT_EQ(static_cast<u32>(psz[0]), 0xFFFFFFFFu);
  // An ANSI prefix is followed by the byte 0xFF, the empty one too.
  auto* pclAnsi = Tient(new COpLitteral(AnyTexte(CXYString<char>("")), 1, 0));
  const char* pszA = nullptr;
  ASSERT_EQ(pclAnsi->pclGetValeurSupLike()->__nCastToString(&pszA, nullptr), 0);
  EXPECT_STREQ(pszA, "\xFF");
  // On an ANSI key the bound is the prefix's key past every key that begins
  // with it.
  auto* pclBorneA = Tient(new COpLitteral(AnyTexte(CXYString<char>("abc")), 1, 0));
  const std::string sBorneA = Octets(*pclBorneA->pclGetValeurConvert2(nullptr, 0, 0, 0, 19, 2));
  const auto CleA = [&](const char* psz) {
    CAny clValeur(AnyTexte(CXYString<char>(psz)));
    CAny clCle;
    m_clQBUtil.xCalculateGenericKeyValue(&clCle, &clValeur, 2, 0, 0);
    return Octets(clCle);
  };
  EXPECT_GT(sBorneA, CleA("abc"));
  EXPECT_GT(sBorneA, CleA("abczz"));
  EXPECT_LE(sBorneA, CleA("abd"));
}

// Equal values of one type are equal literals; another type or value is
// not; a duplicate keeps the value, the flags and the converted value.
TEST_F(Litteral, EqualityAndDuplicatesKeepTheValueAndItsType) {
  COpExpression* a = Tient(Lit(5));
  EXPECT_TRUE(*a == *Tient(Lit(5)));
  EXPECT_FALSE(*a == *Tient(Lit(6)));
  EXPECT_FALSE(*a == *Tient(Lit(AnyEntier(9, 5))));
  EXPECT_FALSE(*a == *Tient(LitTexte(L"5")));
  CEnumerationNommee clEnumeration(L"E", {L"ONE", L"TWO", L"THREE"});
  CSqlErreur clErreur;
  CCorrecteurSql clBinder(&clErreur);
  auto* pcl = Tient(LitW(L"THREE"));
  pcl->SetFlagsA(static_cast<u8>(pcl->byGetFlagsA() | COpExpression::kA_VALEUR_ENUMEREE));
  ASSERT_TRUE(pcl->bCastToEnumeration(&clBinder, &clEnumeration));
  COpExpression* pclCopie = Tient(pcl->Duplique(0, 0));
  EXPECT_EQ(pclCopie->eGetTypeQB(), 42u);
  long long n = 0;
  ASSERT_EQ(pclCopie->pclGetValeur()->nGetINT_64(&n), 0);
  EXPECT_EQ(n, 3);
  EXPECT_TRUE(static_cast<const COpExpression&>(*pclCopie) == *static_cast<COpExpression*>(pcl));
  EXPECT_EQ(pclCopie->pclGetRequete(), &m_clCommande);
}

// Options A (bit 0) and B (bit 1) of a combination of the size given.
class CCombinaisonAB final : public ICombinaisonVM {
 public:
  explicit CCombinaisonAB(unsigned int nTaille) : m_nTaille(nTaille) {}
  int vAddRef() override { return 1; }
  int vRelease() override { return 1; }
  int vnGetVersionICombinaisonVM() override { return kVERSION; }
  bool vbChaineVersValeurQB(const wchar_t* psz, void* pItem, unsigned int nTaille, CXError* pclErreur) override {
    std::memset(pItem, 0, nTaille);
    auto* pby = static_cast<unsigned char*>(pItem);
    for (const wchar_t* p = psz; *p != 0; ++p) {
      if (*p == L'A') {
        pby[0] |= 1;
      } else if (*p == L'B') {
        pby[0] |= 2;
      } else if (*p != L',') {
        pclErreur->SetUserError(&gstMyModuleInfo28, ERRSQL_INTERNE, psz);
        return false;
      }
    }
    if (nTaille > 8) pby[nTaille - 1] = 0x80;
    return true;
  }
  bool vbValeurQBVersAny(const void*, unsigned int, CAny&, CXError*) override { return false; }
  bool vbAnyVersValeurQB(const CAny&, void*, unsigned int, CXError*) override { return false; }
  bool vbChaineVersAny(const wchar_t*, CAny&, const wchar_t*, CXError*) override { return false; }
  IObjetComposante* vpiAlloueDefinitionType() override { return nullptr; }
  bool vbIdentique(ICombinaisonVM* pi) override { return pi == this; }
  bool vbCompatible(ICombinaisonVM* pi) override { return pi == this; }
  int veComparePourModifAuto(ICombinaisonVM*, CXError*) override { return 3; }
  unsigned int vnGetTailleValeurQB() override { return m_nTaille; }
  CHash256 vGetHash() override { return CHash256{}; }
  int veParcoursOption(IVisiteurEnumerationCombinaisonVM*) override { return 0; }
  const wchar_t* vpszGetNom() const override { return L"C"; }

 private:
  unsigned int m_nTaille;
};

// A combination of 8 bytes or fewer gives an unsigned 64-bit number, a
// larger one its bytes; an unknown option fails at the literal.
TEST_F(Litteral, CombinationsGiveTheirNumericForm) {
  CSqlErreur clErreur;
  CCorrecteurSql clBinder(&clErreur);
  CCombinaisonAB clPetite(4);
  COpLitteral* pcl = Tient(LitW(L"A,B"));
  pcl->SetFlagsA(static_cast<u8>(pcl->byGetFlagsA() | COpExpression::kA_VALEUR_ENUMEREE));
  ASSERT_TRUE(pcl->bCastToCombinaison(&clBinder, &clPetite));
  EXPECT_EQ(pcl->eGetTypeQB(), 43u);
  ASSERT_EQ(pcl->pclGetValeur()->nGetTypeCode(), 5);
  unsigned long long n = 0;
  ASSERT_EQ(pcl->pclGetValeur()->nGetBitField_64(n), 0);
  EXPECT_EQ(n, 3u);
  CCombinaisonAB clGrande(12);
  COpLitteral* pclGrand = Tient(LitW(L"B"));
  pclGrand->SetFlagsA(static_cast<u8>(pclGrand->byGetFlagsA() | COpExpression::kA_VALEUR_ENUMEREE));
  ASSERT_TRUE(pclGrand->bCastToCombinaison(&clBinder, &clGrande));
  ASSERT_EQ(pclGrand->pclGetValeur()->nGetTypeCode(), 28);
  const std::string sOctets = Octets(*pclGrand->pclGetValeur());
  ASSERT_EQ(sOctets.size(), 12u);
  EXPECT_EQ(static_cast<unsigned char>(sOctets[0]), 2);
  EXPECT_EQ(static_cast<unsigned char>(sOctets[11]), 0x80);
  EXPECT_FALSE(Tient(LitW(L"A,Z"))->bCastToCombinaison(&clBinder, &clPetite));
  EXPECT_TRUE(clErreur.bErreurLevee());
}

// A copy for another context keeps the LIKE flag, the converted value and
// the upper value, each a copy of its own.
TEST_F(Litteral, AContextCopyKeepsTheLikeBoundAndItsValues) {
  auto* pcl = Tient(new COpLitteral(AnyTexte(CXYString<char>("ab")), 1, 0));
  pcl->SetRequete(&m_clCommande);
  CAny* pclSup = pcl->pclGetValeurSupLike();
  CHashTableBounce clCopies(7);
  clCopies.SetHashVal(CHashTableBounce::dwPtrHashVal);
  clCopies.SetCmp(CHashTableBounce::nPtrCompare);
  auto* pclCopie = static_cast<COpLitteral*>(Tient(pcl->vxpclCopyContext(nullptr, &clCopies, nullptr, 0)));
  ASSERT_NE(pclCopie, nullptr);
  EXPECT_TRUE(pclCopie->vbIsBorneSupLike());
  CAny* pclSupCopie = pclCopie->pclGetValeurSupLike();
  EXPECT_NE(pclSupCopie, pclSup);
  const char* psz = nullptr;
  ASSERT_EQ(pclSupCopie->__nCastToString(&psz, nullptr), 0);
  EXPECT_STREQ(psz, "ab\xFF");
  EXPECT_TRUE(static_cast<const COpExpression&>(*pclCopie) == *static_cast<COpExpression*>(pcl));
  CXYString<wchar_t> s;
  pclCopie->vbGetSQL(&s, nullptr);
  EXPECT_STREQ(s.pszGet(), L"'ab'+hMaxVal ");
}

// A statement on an external database converts a literal to the expected
// value type, but leaves texts for dates and date-times as they are.
TEST_F(Litteral, AnExternalStatementLeavesDatesAsText) {
  m_clCommande.m_bExterne = true;
  CSqlErreur clErreur;
  CCorrecteurSql clBinder(&clErreur);
  const struct {
    u32 eAttendu;
    u16 wValeur;
  } kCAS[] = {{14, 16}, {34, 16}, {5, 8}};
  for (const auto& c : kCAS) {
    COpLitteral* pcl = Tient(LitW(L"20261231"));
    clBinder.SetContexte(c.eAttendu);
    EXPECT_TRUE(pcl->bVerifie(&clBinder, 0));
    EXPECT_EQ(pcl->pclGetValeur()->nGetTypeCode(), c.wValeur) << c.eAttendu;
  }
  // A date text with dashes goes to the external engine as written.
  for (const u32 e : {14u, 34u}) {
    COpLitteral* pcl = Tient(LitW(L"2026-12-31"));
    clBinder.SetContexte(e);
    EXPECT_TRUE(pcl->bVerifie(&clBinder, 0));
    CXYString<wchar_t> s;
    pcl->pclGetValeur()->__nFillString(&s, nullptr);
    EXPECT_STREQ(s.pszGet(), L"2026-12-31") << e;
  }
}

}  // namespace
}  // namespace vj::test

namespace vj::test {
namespace {

// A literal's block goes back to the library's recycler and the next
// literal is made in it as in a new block: its own value, type and bound
// flag, nothing of the one before (its upper value freed with it). The
// recycler keeps no more than its bound, and under the address checker a
// block waiting there is unreadable.
TEST_F(Litteral, ALiteralMadeInARecycledBlockHoldsOnlyItsOwnValue) {
  CRecycleurMemoire& clRecycleur = clRecycleurDe<COpLitteral, COpLitteral::kMAX_LITTERAUX_LIBRES>();
  auto* pclAvant = new COpLitteral(AnyTexte(CXYString<char>("abc")), 1, 0);
  pclAvant->SetRequete(&m_clCommande);
  ASSERT_NE(pclAvant->pclGetValeurSupLike(), nullptr);
  pclAvant->dwAddRef();
  void* pBloc = pclAvant;
  const std::size_t nLibres = clRecycleur.nGetNbLibres();
  pclAvant->dwRelease();
  EXPECT_EQ(clRecycleur.nGetNbLibres(), nLibres + 1);
#ifdef VJ_TEST_ASAN
  EXPECT_TRUE(__asan_address_is_poisoned(static_cast<char*>(pBloc) + sizeof(void*)));
#endif
  auto* pcl = Tient(new COpLitteral(AnyEntier32(42), 0, 0));
  EXPECT_EQ(static_cast<void*>(pcl), pBloc);  // the block cached last comes back first
  EXPECT_EQ(clRecycleur.nGetNbLibres(), nLibres);
  pcl->SetRequete(&m_clCommande);
  EXPECT_FALSE(pcl->vbIsBorneSupLike());
  long long n = 0;
  ASSERT_EQ(pcl->pclGetValeur()->nGetINT_64(&n), 0);
  EXPECT_EQ(n, 42);
  EXPECT_TRUE(*pcl == *Tient(Lit(42)));
  EXPECT_EQ(SQL(pcl), L"42 ");

  // More literals ended at once than the bound: the recycler keeps its bound.
  std::vector<COpLitteral*> tab;
  for (std::size_t i = 0; i < COpLitteral::kMAX_LITTERAUX_LIBRES + 10; ++i) {
    tab.push_back(new COpLitteral(AnyEntier32(static_cast<int>(i)), 0, 0));
    tab.back()->dwAddRef();
  }
  for (COpLitteral* pclL : tab) pclL->dwRelease();
  EXPECT_EQ(clRecycleur.nGetNbLibres(), COpLitteral::kMAX_LITTERAUX_LIBRES);
}

// Where a number lies against the range of each integer kind, 1, 2, 4 and
// 8 bytes, unsigned (2 to 5) and signed (6 to 9): the values at each end
// are within, one past is out, reals and 8-byte unsigned values too.
TEST(LitteralPlage, ANumberIsPlacedAgainstTheRangeOfEveryIntegerKind) {
  const auto I = [](long long n) { return AnyEntier(9, static_cast<u64>(n)); };
  const auto R = [](double d) { return AnyNatif(12, &d); };
  const struct {
    CAny cl;
    u16 t;
    int nAttendu;
  } tab[] = {
      {I(255), 2, 0},          {I(256), 2, 1},           {I(-1), 2, -1},          {I(65535), 3, 0},
      {I(65536), 3, 1},        {I(4294967295LL), 4, 0},  {I(4294967296LL), 4, 1}, {I(-1), 4, -1},
      {I(INT64_MAX), 5, 0},    {I(-1), 5, -1},           {I(127), 6, 0},          {I(128), 6, 1},
      {I(-128), 6, 0},         {I(-129), 6, -1},         {I(32767), 7, 0},        {I(-32769), 7, -1},
      {I(2147483647), 8, 0},   {I(2147483648LL), 8, 1},  {I(-2147483648LL), 8, 0}, {I(-2147483649LL), 8, -1},
      {I(INT64_MIN), 9, 0},    {I(INT64_MAX), 9, 0},
      {AnyEntier(5, ~0ull), 5, 0}, {AnyEntier(5, ~0ull), 9, 1}, {AnyEntier(5, 1ull << 63), 9, 1},
      {AnyEntier(5, 4294967296ull), 4, 1}, {AnyEntier(5, 7), 6, 0},
      {AnyEntier32(300), 2, 1}, {AnyEntier32(-5), 3, -1},
      {R(255.5), 2, 1},        {R(255.0), 2, 0},         {R(-0.5), 2, -1},        {R(2147483647.5), 8, 1},
      {R(-2147483648.5), 8, -1}, {R(9.2233720368547758e18), 9, 1}, {R(-9.2233720368547758e18), 9, 0},
      {R(1.8446744073709552e19), 5, 1}, {R(1e300), 4, 1}, {R(-1e300), 9, -1},
      // Not an integer kind, or not a number: nothing said.
      {I(1LL << 40), 12, 0},   {AnyTexte(L"4294967297"), 4, 0},
  };
  for (const auto& c : tab) {
    EXPECT_EQ(COpLitteral::s_nHorsPlage(c.cl, c.t), c.nAttendu)
        << "type " << c.t << " of value type " << c.cl.nGetTypeCode();
  }
  CAny clNul = AnyEntier(9, 1ull << 40);
  clNul.SetNull(true);
  EXPECT_EQ(COpLitteral::s_nHorsPlage(clNul, 4), 0);
}

// A date text as SQL writes it becomes the language's digits, of the same
// width (a month, a day or an hour of one digit as of two); another value
// is left as it is.
TEST_F(Litteral, ADateTextWithDashesBecomesItsDigits) {
  const struct {
    const wchar_t* pszTexte;
    const char* pszAttendu;  // null: left as it is
  } tab[] = {
      {L"2024-01-31", "20240131"},
      {L"  2024-02-29 ", "20240229"},
      {L"2024-01-31 10:30", "20240131103000000"},
      {L"2024-01-31T10:30:59", "20240131103059000"},
      {L"2024-01-31 10:30:59.5", "20240131103059500"},
      {L"2024-01-31 10:30:59.12345", "20240131103059123"},
      // A day or a time of day that is none: its digits all the same.
      {L"2024-02-30", "20240230"},
      {L"2023-02-29", "20230229"},
      {L"2024-13-01", "20241301"},
      {L"0000-00-00", "00000000"},
      {L"2024-01-31 24:00", "20240131240000000"},
      {L"2023-02-29 25:61:99", "20230229256199000"},
      {L"2024-01-31 10:30:59.", nullptr},
      {L"2024-01-31 10", nullptr},
      // A month, a day or an hour of one digit: the same date.
      {L"2024-1-31", "20240131"},
      {L"2024-01-1", "20240101"},
      {L"2024-1-5", "20240105"},
      {L"2024-1-5 9:05", "20240105090500000"},
      {L"2024-12-1T23:59:58.25", "20241201235958250"},
      {L"2024-001-31", nullptr},
      {L"2024-01-031", nullptr},
      {L"2024-1-", nullptr},
      {L"2024--31", nullptr},
      {L"2024-1-31 9:5", nullptr},
      {L"2024-1-31 123:05", nullptr},
      {L"2024-1-31 10:05:5", nullptr},
      {L"20240131", nullptr},
      {L"2024-01-31x", nullptr},
      {L"", nullptr},
  };
  for (const auto& c : tab) {
    SCOPED_TRACE(std::string(c.pszTexte, c.pszTexte + std::wcslen(c.pszTexte)));
    for (const bool bLarge : {true, false}) {
      CAny cl = AnyTexte(c.pszTexte);
      if (!bLarge) ASSERT_LT(cl.__nCastTo(19, nullptr, 0), 100);
      const u16 wAvant = cl.nGetTypeCode();
      EXPECT_EQ(bTexteDateSQLEnChiffres(&cl), c.pszAttendu != nullptr);
      EXPECT_EQ(cl.nGetTypeCode(), c.pszAttendu != nullptr ? (bLarge ? 16 : 19) : wAvant);
      CXYString<char> s;
      cl.__nFillString(&s, nullptr);
      EXPECT_STREQ(s.pszGet() != nullptr ? s.pszGet() : "",
                   c.pszAttendu != nullptr ? c.pszAttendu : std::string(c.pszTexte, c.pszTexte + std::wcslen(c.pszTexte)).c_str());
    }
  }
  CAny clNul = AnyTexte(L"2024-01-31");
  clNul.SetNull(true);
  EXPECT_FALSE(bTexteDateSQLEnChiffres(&clNul));
  CAny clNombre = AnyEntier32(20240131);
  EXPECT_FALSE(bTexteDateSQLEnChiffres(&clNombre));
  EXPECT_EQ(clNombre.nGetTypeCode(), 8);
}

// A text is the number it writes, as it is; one that writes none stays a
// text, above every number for a key range's bound.
TEST_F(Litteral, ATextIsTheNumberItWritesOrStaysAText) {
  const struct {
    const wchar_t* pszTexte;
    u16 wType;        // 0: left a text
    const char* pszNombre;
  } tab[] = {
      {L"1.5", 13, "1.5"},   {L" 1.5 ", 13, "1.5"}, {L"01", 13, "1"},     {L"+7", 13, "7"},
      {L"-3", 13, "-3"},     {L".5", 13, "0.5"},    {L"1e3", 12, "1000"}, {L"-2.5E-1", 12, "-0.25"},
      {L"abc", 0, nullptr},  {L"12abc", 0, nullptr}, {L"", 0, nullptr},   {L"-", 0, nullptr},
      {L"1e", 0, nullptr},   {L"1 2", 0, nullptr},  {L".", 0, nullptr},   {L"2024-02-29", 0, nullptr},
  };
  for (const auto& c : tab) {
    SCOPED_TRACE(std::string(c.pszTexte, c.pszTexte + std::wcslen(c.pszTexte)));
    CAny cl = AnyTexte(c.pszTexte);
    EXPECT_EQ(COpLitteral::s_bNombreDuTexte(&cl), c.wType != 0);
    EXPECT_EQ(cl.nGetTypeCode(), c.wType != 0 ? c.wType : 16);
    if (c.pszNombre != nullptr) {
      CAny clReel(cl);
      double d = 0;
      ASSERT_LT(clReel.__nCastTo(12, nullptr, 0), 100);
      ASSERT_EQ(clReel.nGetREAL(&d), 0);
      EXPECT_EQ(d, std::strtod(c.pszNombre, nullptr));
    }
  }
  EXPECT_EQ(COpLitteral::s_nHorsPlageDuTexte(AnyTexte(L"abc"), 8), 1);
  EXPECT_EQ(COpLitteral::s_nHorsPlageDuTexte(AnyTexte(L"4294967297"), 8), 1);
  EXPECT_EQ(COpLitteral::s_nHorsPlageDuTexte(AnyTexte(L" -300 "), 2), -1);
  EXPECT_EQ(COpLitteral::s_nHorsPlageDuTexte(AnyTexte(L"12"), 2), 0);
  EXPECT_EQ(COpLitteral::s_nHorsPlageDuTexte(AnyTexte(L"abc"), 12), 0);
  EXPECT_EQ(COpLitteral::s_nHorsPlageDuTexte(AnyEntier32(300), 2), 1);
  // A text met by an integer kind: its number when it writes one, kept as
  // it is when the kind would change it; a text of no number stays.
  CAny clTexte = AnyTexte(L"abc");
  EXPECT_TRUE(COpLitteral::s_bResteTelleQuelle(&clTexte, 8));
  EXPECT_EQ(clTexte.nGetTypeCode(), 16);
  CAny clFraction = AnyTexte(L"1.5");
  EXPECT_TRUE(COpLitteral::s_bResteTelleQuelle(&clFraction, 8));
  EXPECT_EQ(clFraction.nGetTypeCode(), 13);
  CAny clEntier = AnyTexte(L"01");
  EXPECT_FALSE(COpLitteral::s_bResteTelleQuelle(&clEntier, 8));
  EXPECT_EQ(clEntier.nGetTypeCode(), 13);
}

// A number's SQL text reads back as the same value, through the parser's
// own reading of numbers: a real as the language writes it where that is
// exact, else the shortest digits that are (a text of about 13 digits wrote
// 1.00000000000001 as 1), unless those digits would read back as a decimal
// (16 digits or more): the language's text then stays, and the literal a
// real; a duration as its milliseconds (its digits of days, hours, minutes,
// seconds and milliseconds read back as so many milliseconds). Infinities
// and NaN have no SQL text: refused (below).
TEST_F(Litteral, ANumberIsWrittenWithDigitsThatReadItBack) {
  if (SectionCritique_pGet() == nullptr) SectionCritique_Init();
  auto Reel = [](double d) { return AnyNatif(12, &d); };
  auto Reel4 = [](float f) { return AnyNatif(11, &f); };
  auto Duree = [](i64 llMs) { return AnyEntier(27, static_cast<u64>(llMs)); };
  const struct {
    CAny clValeur;
    const wchar_t* pszAttendu;
  } kCAS[] = {
      {Reel(1.5), L" 1.5"},
      {Reel(1e-7), L" 0.0000001"},
      {Reel(1e22), L" 10000000000000000000000"},
      {Reel(1.00000000000001), L" 1.00000000000001"},
      {Reel(1234567.89123456), L" 1234567.89123456"},
      {Reel(4.1e-300), L" 4.1e-300"},
      {Reel(1.7976931348623157e308), L" 1.7976931348623157e+308"},
      {Reel(2.2250738585072014e-308), L" 2.2250738585072014e-308"},
      {Reel(123456789012345678.0), L" 123456789012345680"},
      {Reel4(0.1f), L" 0.1"},
      {Reel4(3.4028235e38f), L" 3.4028235e+38"},
      {Duree(93784005), L" 93784005"},  // 1 day 02:03:04.005
      {Duree(34560000000), L" 34560000000"},
      {Duree(0), L" 0"},
      {Duree(-5000), L" -5000"},
      // Exact in 17 digits, which the parser reads as a decimal: the
      // language's text, a real again when read back.
      {Reel(0.1 + 0.2), L" 0.3"},
      {Reel(1234567.891234567), L" 1234567.891235"},
  };
  for (const auto& c : kCAS) {
    const std::wstring sTexte = SQLValeur(&m_clCommande, c.clValeur);
    const std::string sEtroit(sTexte.begin(), sTexte.end());
    EXPECT_EQ(sTexte, c.pszAttendu);
    if (sTexte[1] == L'-') continue;  // no literal to read back: a minus and a number
    if (&c >= &kCAS[std::size(kCAS) - 2]) continue;            // not exact, by design
    // Read back as a statement's literal, then in the value's own type.
    const std::wstring sRequete = L"SELECT a FROM t WHERE a =" + sTexte;
    CSqlErreur clErreur;
    CParserSql clParser(CXYString<wchar_t>(sRequete.c_str()), 0, nullptr, eOptimiseurNouveau, 0, &clErreur, 1, 0);
    ASSERT_TRUE(SectionCritique_bParse(&clParser)) << sEtroit;
    auto* pclSelect = dynamic_cast<CRequeteSelect*>(clParser.pclGetRequete(0));
    ASSERT_NE(pclSelect, nullptr);
    COpExpression* pclLu = pclSelect->pclGetWhere()->pclGetOperande2();
    ASSERT_EQ(pclLu->eGetOperateur(), op::kLITTERAL) << sEtroit;
    CAny clLu(*pclLu->pclGetValeur());
    const u16 w = c.clValeur.nGetTypeCode();
    clLu.__nCastTo(w, nullptr, 0);
    ASSERT_EQ(clLu.nGetTypeCode(), w) << sEtroit;
    if (w == 11) {
      EXPECT_EQ(*static_cast<const float*>(clLu.pGetValeur()), *static_cast<const float*>(c.clValeur.pGetValeur()))
          << sEtroit;
    } else {
      EXPECT_EQ(std::memcmp(clLu.pGetValeur(), c.clValeur.pGetValeur(), 8), 0) << sEtroit;
    }
  }
}

// A value no SQL text holds is refused with the library's error of a
// statement it cannot serve, written neither as a name nor as another
// value: an infinite real and NaN (the language writes inf and nan,
// columns' names; the parser refuses a number past the reals' range) and a
// text holding the character 0 (written up to it), in both widths, as the
// node's text and as its normal form.
TEST_F(Litteral, AValueNoSqlTextHoldsIsRefused) {
  if (SectionCritique_pGet() == nullptr) SectionCritique_Init();
  const double dNaN = std::nan("");
  const double dInf = HUGE_VAL;
  const double dMoinsInf = -HUGE_VAL;
  const float fInf = HUGE_VALF;
  const float fNaN = std::nanf("");
  const wchar_t szLarge[] = {L'a', 0, L'b'};
  const char szEtroit[] = {'a', 0, 'b'};
  CAny clLarge;
  clLarge.__SetType(16);
  clLarge.pclGetKind()->SetValue(szLarge, static_cast<unsigned long>(sizeof szLarge));
  clLarge.SetFlags(0);
  CAny clEtroit;
  clEtroit.__SetType(19);
  clEtroit.pclGetKind()->SetValue(szEtroit, static_cast<unsigned long>(sizeof szEtroit));
  clEtroit.SetFlags(0);
  const struct {
    CAny clValeur;
    const char* pszCas;
  } kCAS[] = {
      {AnyNatif(12, &dInf), "infinity"},
      {AnyNatif(12, &dMoinsInf), "minus infinity"},
      {AnyNatif(11, &fInf), "4-byte infinity"},
      {AnyNatif(12, &dNaN), "NaN"},
      {AnyNatif(11, &fNaN), "4-byte NaN"},
      {clLarge, "a, 0, b (Unicode)"},
      {clEtroit, "a, 0, b (8-bit)"},
  };
  for (const auto& c : kCAS) {
    SCOPED_TRACE(c.pszCas);
    VerifieRefuse(c.clValeur);
  }
  // The texts that hold no character 0 are written as before.
  EXPECT_EQ(SQLValeur(&m_clCommande, AnyTexte(L"ab")), L" L'ab'");
}

// A value whose text the conversion cannot make (none bound) is refused
// rather than written empty: a number dropped from the text would take an
// argument out of its call ("X(2)" written "X ( )"). A real and a
// duration, whose digits this library writes itself, and a text are
// written as before.
TEST_F(Litteral, AValueWhoseTextCannotBeMadeIsRefused) {
  const STLiaisonConversion stAvant = gstLiaisonConversion;
  gstLiaisonConversion.pfnConversion = nullptr;
  struct STRemet {
    STLiaisonConversion st;
    ~STRemet() { gstLiaisonConversion = st; }
  } stRemet{stAvant};
  const double d = 1.5;
  const struct {
    CAny clValeur;
    const char* pszCas;
  } kCAS[] = {
      {AnyEntier32(2), "4-byte integer"},
  };
  for (const auto& c : kCAS) {
    SCOPED_TRACE(c.pszCas);
    VerifieRefuse(c.clValeur);
  }
  EXPECT_EQ(SQLValeur(&m_clCommande, AnyNatif(12, &d)), L" 1.5");
  EXPECT_EQ(SQLValeur(&m_clCommande, AnyEntier(27, 5000)), L" 5000");
  EXPECT_EQ(SQLValeur(&m_clCommande, AnyTexte(L"ab")), L" L'ab'");
}

}  // namespace
}  // namespace vj::test
