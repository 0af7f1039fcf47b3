// The frame of function nodes (copies into another context, shared
// operands, failures) and the character and code functions.
#include "sql/functions/CFonctionChaine.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "tests/support/ArbresSQL.h"
#include "tests/support/FakeInfoLocale.h"
#include "util/any/CTabValParser.h"
#include "util/containers/CHashTableBounce.h"

namespace vj::test {
namespace {

constexpr eOPEXPRESSION kASCII = 90, kBIN = 91, kHEX = 92, kOCT = 93, kUNICODE = 108, kSPACE = 121, kCHAR = 150,
                        kCHR = 151;

// A leaf whose copy into another context fails.
class CNoeudCopieRatee final : public COpExpression {
 public:
  explicit CNoeudCopieRatee(ICommandeForOp* pi) : COpExpression(op::kCOLONNE, nullptr, nullptr, pi) {}
  COpExpression* vxpclCopyContext(CContext*, CHashTableBounce*, ICopyContextInfo*, unsigned) override {
    throw std::bad_alloc();
  }
};

class FonctionChaine : public CTestArbresSQL {
 protected:
  CFonctionChaine* F(eOPEXPRESSION e, COpExpression* pclArgument) {
    return new CFonctionChaine(e, pclArgument, &m_clCommande);
  }
  COpExpression* LitW(const wchar_t* psz) { return Lit(AnyTexte(psz)); }
  COpExpression* LitA(const char* psz) { return Lit(AnyTexte(CXYString<char>(psz))); }
  // The result through both roads, which must agree.
  CAny Resultat(eOPEXPRESSION e, COpExpression* pclArgument) {
    CFonctionChaine* pcl = Tient(F(e, pclArgument));
    CAny cl;
    pcl->Evalue(&cl);
    CAny* pclKept = pcl->pclGetValeur();
    EXPECT_NE(pclKept, nullptr);
    if (pclKept != nullptr) {
      EXPECT_EQ(pclKept->nGetType(), cl.nGetType());
      EXPECT_EQ(Texte(*pclKept), Texte(cl));
    }
    return cl;
  }
  static std::string Texte(const CAny& cl) {
    CAny c(cl);
    if (c.bEstNull()) return "<null>";
    CXYString<char> s;
    c.__nFillString(&s, nullptr);
    return std::string(s.pszGet() != nullptr ? s.pszGet() : "", static_cast<std::size_t>(s.nGetLongueur()));
  }
  static long long Entier(const CAny& cl) {
    long long n = 0;
    EXPECT_EQ(cl.nGetINT_64(&n), 0);
    return n;
  }
};

// ---- The frame.

// A node reached under two parents is copied once; both parents of the
// copy share it, and the copy is another node than the source.
TEST_F(FonctionChaine, ASharedOperandIsCopiedOnceAndStaysShared) {
  COpExpression* pclPartage = Lit(65);
  CFonctionChaine* pclChar = F(kCHAR, pclPartage);
  COpExpression* pcl = Tient(Op(op::kPLUS, Op(op::kPLUS, pclChar, F(kHEX, pclPartage)), pclChar));
  CHashTableBounce clCopies(7);
  clCopies.SetHashVal(CHashTableBounce::dwPtrHashVal);
  clCopies.SetCmp(CHashTableBounce::nPtrCompare);
  COpExpression* pclCopie = pcl->vxpclCopyContext(nullptr, &clCopies, nullptr, 0);
  ASSERT_NE(pclCopie, nullptr);
  Tient(pclCopie);
  const COpExpression* pclCharCopie = pclCopie->pclGetOperande2();
  ASSERT_NE(pclCharCopie, nullptr);
  EXPECT_NE(pclCharCopie, pclChar);
  EXPECT_EQ(pclCopie->pclGetOperande1()->pclGetOperande1(), pclCharCopie);
  EXPECT_EQ(pclCharCopie->pclGetOperande1(), pclCopie->pclGetOperande1()->pclGetOperande2()->pclGetOperande1());
  EXPECT_NE(pclCharCopie->pclGetOperande1(), pclPartage);
  EXPECT_EQ(pclCharCopie->eGetOperateur(), kCHAR);
  CAny cl;
  const_cast<COpExpression*>(pclCharCopie)->Evalue(&cl);
  EXPECT_EQ(Texte(cl), "A");
}

// A failure in an operand's copy gives no copy at all and leaves no node.
TEST_F(FonctionChaine, AFailedOperandCopyLeavesNoNode) {
  COpExpression* pcl = Tient(F(kHEX, Op(op::kPLUS, F(kASCII, Lit(1)), new CNoeudCopieRatee(&m_clCommande))));
  const long nAvant = COpExpression::s_nGetNbVivants();
  CHashTableBounce clCopies(7);
  clCopies.SetHashVal(CHashTableBounce::dwPtrHashVal);
  clCopies.SetCmp(CHashTableBounce::nPtrCompare);
  EXPECT_EQ(pcl->vxpclCopyContext(nullptr, &clCopies, nullptr, 0), nullptr);
  EXPECT_EQ(COpExpression::s_nGetNbVivants(), nAvant);
  EXPECT_FALSE(clCopies.bGetElement(pcl, nullptr, nullptr));
}

// After a tree's copy failed, the copies that died with it are no longer in
// the map: the next tree over the same map copies the shared node anew.
TEST_F(FonctionChaine, AFailedCopyLeavesNoFreedNodeInTheMapOfCopies) {
  CFonctionChaine* pclPartage = F(kASCII, Lit(65));
  COpExpression* pclRate = Tient(F(kHEX, Op(op::kPLUS, pclPartage, new CNoeudCopieRatee(&m_clCommande))));
  COpExpression* pclBon = Tient(F(kCHAR, pclPartage));
  CHashTableBounce clCopies(7);
  clCopies.SetHashVal(CHashTableBounce::dwPtrHashVal);
  clCopies.SetCmp(CHashTableBounce::nPtrCompare);
  const std::vector<COpExpression*> tabSource = {pclRate, pclBon};
  std::vector<COpExpression*> tabCible;
  COpExpression::xCopyArrayCOpExpression(&tabCible, &tabSource, nullptr, &clCopies, nullptr, 0);
  ASSERT_EQ(tabCible.size(), 2u);
  EXPECT_EQ(tabCible[0], nullptr);
  ASSERT_NE(tabCible[1], nullptr);
  Tient(tabCible[1]);
  const COpExpression* pclCopiePartage = tabCible[1]->pclGetOperande1();
  ASSERT_NE(pclCopiePartage, nullptr);
  EXPECT_NE(pclCopiePartage, pclPartage);
  void* pv = nullptr;
  ASSERT_TRUE(clCopies.bGetElement(pclPartage, &pv, nullptr));
  EXPECT_EQ(pv, pclCopiePartage);
  CAny cl;
  tabCible[1]->Evalue(&cl);
  EXPECT_EQ(Texte(cl), "6");  // CHAR(ASCII(65)): the code of "6"
}

// A duplicate is a node of the same kind over duplicates, equal to its
// source; another kind is not equal.
TEST_F(FonctionChaine, DuplicatesAreEqualAndKindsTellNodesApart) {
  CFonctionChaine* pcl = Tient(F(kHEX, Lit(255)));
  COpExpression* pclDouble = Tient(pcl->Duplique(0, 0));
  EXPECT_NE(pclDouble->pclGetOperande1(), pcl->pclGetOperande1());
  EXPECT_TRUE(*pclDouble == *pcl);
  EXPECT_FALSE(*Tient(F(kOCT, Lit(255))) == *pcl);
  EXPECT_FALSE(*Tient(F(kHEX, Lit(254))) == *pcl);
  EXPECT_TRUE(pcl->vbConstant(1));
  EXPECT_EQ(pcl->wGetTypeCle(), 0);
  // Never evaluated: no kept value; over an operand without value bEvalue
  // fails and the kept value stays.
  EXPECT_FALSE(pcl->bHasValeur());
  CFonctionChaine* pclSansValeur = Tient(F(kASCII, Col(L"c", 2)));
  EXPECT_FALSE(pclSansValeur->bEvalue());
  EXPECT_EQ(pclSansValeur->pclGetValeur(), nullptr);
}

// ---- The code functions.

TEST_F(FonctionChaine, CodeFunctionsOverEightBitAndWideArguments) {
  const struct {
    eOPEXPRESSION e;
    bool bLargeArgument;
    const char* pszArgument;  // null: the integer n
    long long n;
    u16 wType;
    const char* pszAttendu;  // null: the integer nAttendu
    long long nAttendu;
  } kCAS[] = {
      {kASCII, false, "", 0, 3, nullptr, 0},         {kASCII, true, "", 0, 3, nullptr, 0},
      {kASCII, false, "\xE9t\xE9", 0, 3, nullptr, 233}, {kASCII, true, "Az", 0, 3, nullptr, 65},
      {kUNICODE, false, "", 0, 4, nullptr, 0},       {kUNICODE, true, "", 0, 4, nullptr, 0},
      {kUNICODE, true, "z", 0, 4, nullptr, 122},
      {kSPACE, false, nullptr, -3, 19, "", 0},       {kSPACE, false, nullptr, 0, 19, "", 0},
      {kSPACE, false, nullptr, 3, 19, "   ", 0},     {kSPACE, true, "2", 0, 19, "  ", 0},
      {kCHAR, false, nullptr, 65, 17, "A", 0},       {kCHAR, false, nullptr, 256, 17, "<null>", 0},
      {kCHAR, false, nullptr, -1, 17, "<null>", 0},  {kCHR, false, nullptr, 321, 17, "A", 0},
      {kHEX, false, nullptr, 255, 19, "FF", 0},      {kHEX, false, nullptr, 0, 19, "0", 0},
      {kOCT, false, nullptr, 8, 19, "10", 0},        {kBIN, false, nullptr, 5, 19, "101", 0},
      {kHEX, false, nullptr, -1, 19, "FFFFFFFFFFFFFFFF", 0}, {kHEX, true, "255", 0, 19, "FF", 0},
      {kBIN, false, nullptr, 0, 19, "0", 0},         {kOCT, false, nullptr, -1, 19, "1777777777777777777777", 0},
      // Codes past 32 bits are past 255, not their low 32 bits (65, 1).
      {kCHAR, false, nullptr, 0x100000041LL, 17, "<null>", 0}, {kCHAR, false, nullptr, -0xFFFFFFFFLL, 17, "<null>", 0},
      // A negative decimal gives its two's complement as a negative integer
      // does (its unsigned conversion gave 0); past the signed integers the
      // unsigned reading stays.
      {kHEX, false, "#-9223372036854775807", 0, 19, "8000000000000001", 0},
      {kHEX, false, "#-1", 0, 19, "FFFFFFFFFFFFFFFF", 0},
      {kBIN, false, "#18446744073709551615", 0, 19,
       "1111111111111111111111111111111111111111111111111111111111111111", 0},
      {kHEX, false, "#255", 0, 19, "FF", 0},
  };
  for (const auto& c : kCAS) {
    COpExpression* pclArgument = nullptr;
    if (c.pszArgument != nullptr && c.pszArgument[0] == '#') {
      // A decimal, read from the digits after '#'.
      CAny cl = AnyTexte(CXYString<char>(c.pszArgument + 1));
      cl.__nCastTo(13, nullptr, 0);
      pclArgument = Lit(cl);
    } else if (c.pszArgument == nullptr) {
      pclArgument = Lit(AnyEntier(9, static_cast<u64>(c.n)));
    } else if (c.bLargeArgument) {
      const std::string s(c.pszArgument);
      pclArgument = LitW(std::wstring(s.begin(), s.end()).c_str());
    } else {
      pclArgument = LitA(c.pszArgument);
    }
    const CAny cl = Resultat(c.e, pclArgument);
    const std::string sCas = std::string(COpExpression::s_pszTexte(c.e), COpExpression::s_pszTexte(c.e) + 3) + " " +
                             (c.pszArgument != nullptr ? c.pszArgument : std::to_string(c.n));
    EXPECT_EQ(cl.nGetTypeCode(), c.wType) << sCas;
    if (c.pszAttendu != nullptr) {
      EXPECT_EQ(Texte(cl), c.pszAttendu) << sCas;
    } else {
      EXPECT_EQ(Entier(cl), c.nAttendu) << sCas;
    }
  }
}

// CHR keeps the low byte of its code, or gives the code point's UTF-8 form
// when the conversion character set is UTF-8, typed as a string then.
TEST_F(FonctionChaine, ChrFollowsTheConversionCharacterSet) {
  CFakeInfoLocale clLocale;
  CInfoLocaleScope clScope(&clLocale);
  clLocale.SetCharset(0);
  clLocale.SetCodePage(1252);
  EXPECT_EQ(Texte(Resultat(kCHR, Lit(321))), "A");
  EXPECT_EQ(Tient(F(kCHR, Lit(1)))->eGetTypeQB(nullptr, &m_clCommande, nullptr), 12u);
  clLocale.SetCharset(65001);
  const CAny cl = Resultat(kCHR, Lit(321));
  EXPECT_EQ(cl.nGetTypeCode(), 19);
  EXPECT_EQ(Texte(cl), "\xC5\x81");
  CFonctionChaine* pcl = Tient(F(kCHR, Lit(1)));
  EXPECT_EQ(pcl->eGetTypeQB(nullptr, &m_clCommande, nullptr), 2u);
  EXPECT_EQ(pcl->nGetTaillePhysique(nullptr, &m_clCommande, nullptr, 1), 7);
}

// A null argument gives a null of the result's value type.
TEST_F(FonctionChaine, ANullArgumentGivesANullOfTheResultsType) {
  const struct {
    eOPEXPRESSION e;
    u16 wType;
  } kCAS[] = {{kASCII, 3}, {kUNICODE, 4}, {kHEX, 19}, {kCHAR, 17}, {kSPACE, 18}};
  for (const auto& c : kCAS) {
    const CAny cl = Resultat(c.e, LitNull());
    EXPECT_TRUE(cl.bEstNull()) << c.e;
    EXPECT_EQ(cl.nGetTypeCode(), c.wType) << c.e;
  }
}

// The kinds of the derived families go through their in-place
// transformation, which this class leaves to them: a null text memo (or a
// null Unicode text for a Unicode result); their texts are theirs to write.
TEST_F(FonctionChaine, TheFamiliesKindsAreLeftToTheirTransformation) {
  const CAny cl = Resultat(op::kLEFT, LitA("abc"));
  EXPECT_TRUE(cl.bEstNull());
  EXPECT_EQ(cl.nGetTypeCode(), 19);
  CFonctionChaine* pcl = Tient(F(op::kLEFT, LitA("abc")));
  EXPECT_EQ(pcl->eGetTypeQB(nullptr, &m_clCommande, nullptr), 29u);
  EXPECT_EQ(pcl->nGetTaillePhysique(nullptr, &m_clCommande, nullptr, 1), 8);
  EXPECT_EQ(pcl->nGetVal1(), -1);
  EXPECT_EQ(pcl->nGetVal2(), -1);
  EXPECT_EQ(pcl->pclGetParameterList(), nullptr);
  CXYString<wchar_t> s;
  EXPECT_TRUE(pcl->vbGetSQL(&s, nullptr));
  EXPECT_EQ(s.nGetLongueur(), 0);
}

// SPACE over a constant is a string of 4 bytes a character; over a column a
// memo of 8; its count is taken in 64 bits, and past the longest string it
// is the allocation error.
TEST_F(FonctionChaine, SpaceSizesCountFourBytesACharacterIn64Bits) {
  CFonctionChaine* pcl = Tient(F(kSPACE, Lit(5)));
  EXPECT_EQ(pcl->eGetTypeQB(nullptr, &m_clCommande, nullptr), 2u);
  EXPECT_EQ(pcl->nGetTaillePhysique(nullptr, &m_clCommande, nullptr, 0), 20);
  EXPECT_EQ(pcl->nGetTaillePhysique(nullptr, &m_clCommande, nullptr, 1), 24);
  EXPECT_EQ(Tient(F(kSPACE, Lit(-2)))->nGetTaillePhysique(nullptr, &m_clCommande, nullptr, 1), 4);
  EXPECT_EQ(Tient(F(kSPACE, LitNull()))->nGetTaillePhysique(nullptr, &m_clCommande, nullptr, 1), 4);
  CFonctionChaine* pclColonne = Tient(F(kSPACE, Col(L"n", 5)));
  EXPECT_EQ(pclColonne->eGetTypeQB(nullptr, &m_clCommande, nullptr), 29u);
  EXPECT_EQ(pclColonne->nGetTaillePhysique(nullptr, &m_clCommande, nullptr, 1), 8);
  CFonctionChaine* pclGrand = Tient(F(kSPACE, Lit(0x7FFFFFFF)));
  EXPECT_EQ(pclGrand->nGetTaillePhysique(nullptr, &m_clCommande, nullptr, 1), 4LL * 0x7FFFFFFF + 4);
  CAny cl;
  EXPECT_THROW(pclGrand->Evalue(&cl), std::bad_alloc);
  // A count past 32 bits is past the longest string, not its low 32 bits.
  CFonctionChaine* pclPlusGrand = Tient(F(kSPACE, Lit(AnyEntier(9, 0x100000003ULL))));
  EXPECT_EQ(pclPlusGrand->nGetTaillePhysique(nullptr, &m_clCommande, nullptr, 1), 4LL * 0x7FFFFFFF + 4);
  EXPECT_THROW(pclPlusGrand->Evalue(&cl), std::bad_alloc);
}

// The SQL text puts the operand's text in the kind's format; the normal
// form the kind's name and the operand's normal form, its literals placed
// in the whole text.
TEST_F(FonctionChaine, TextsWrapTheOperandsTexts) {
  const eOPEXPRESSION tabKinds[] = {kASCII, kBIN, kHEX, kOCT, kUNICODE, kSPACE, kCHAR, kCHR};
  for (eOPEXPRESSION e : tabKinds) {
    COpExpression* pclOperande = Lit(12);
    CFonctionChaine* pcl = Tient(F(e, pclOperande));
    CXYString<wchar_t> sOperande;
    pclOperande->vbGetSQL(&sOperande, nullptr);
    CXYString<wchar_t> s;
    ASSERT_TRUE(pcl->vbGetSQL(&s, nullptr));
    const std::wstring sNom = COpExpression::s_pszTexte(e);
    EXPECT_EQ(std::wstring(s.pszGet()), sNom + L"(" + sOperande.pszGet() + L") ");
    CXYString<wchar_t> sNormeOperande;
    pclOperande->vxNormalize(&sNormeOperande, nullptr);
    CXYString<wchar_t> sNorme(L"WHERE");
    CTabValParser clValeurs;
    pcl->vxNormalize(&sNorme, &clValeurs);
    EXPECT_EQ(std::wstring(sNorme.pszGet()), L"WHERE " + sNom + L"(" + sNormeOperande.pszGet() + L")");
    ASSERT_EQ(clValeurs.nGetNombre(), 1);
    EXPECT_EQ(std::wstring(sNorme.pszGet()).substr(static_cast<std::size_t>(clValeurs[0]->nDebut),
                                                   static_cast<std::size_t>(clValeurs[0]->nLongueur)),
              L"12");
  }
  CXYString<wchar_t> s;
  ASSERT_TRUE(Tient(F(kHEX, Lit(12)))->vbGetSQL(&s, nullptr));
  EXPECT_STREQ(s.pszGet(), L"HEX(12 ) ");
}

}  // namespace
}  // namespace vj::test
