// TO_CHAR: models, NLS parameters, numbers and date-times.
#include "sql/functions/CFonctionToChar.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>

#include "include/IDecimal.h"
#include "include/IQBUtil.h"
#include "include/IUnicodeManager.h"
#include "sql/expressions/COpParametre.h"
#include "sql/functions/CFonctionDate.h"
#include "sql/module/CGestionErreur.h"
#include "sql/statements/CParameterValueSet.h"
#include "tests/support/ArbresSQL.h"
#include "tests/support/ErreurDe.h"
#include "util/containers/CHashTableBounce.h"
#include "util/module/CBaseExecutionDLL.h"

namespace vj::test {
namespace {

// The engine's utility object with the Unicode library's manager.
class CQBUtilAvecUnicode final : public IQBUtil {
 public:
  // The wrapped object is borrowed and must outlive this one. Sizes and the QB manager come from
  // it; only the Unicode manager is replaced.
  explicit CQBUtilAvecUnicode(IQBUtil* pi) : m_pi(pi) {}
  long nQB6PhysicalItemSize(unsigned int eType, unsigned short nTaille, int nPrecision) override {
    return m_pi->nQB6PhysicalItemSize(eType, nTaille, nPrecision);
  }
  IUnicodeManager* piGetUnicodeManager() override { return CUnicodeCharge::s_piManager(); }
  IQBManager* piGetQBManager() override { return m_pi->piGetQBManager(); }

 private:
  IQBUtil* m_pi;
};

// F builds a node that is not yet checked, Verifie checks it, and Eval checks and then evaluates.
// The check chooses between the number and the date operator and compiles a constant model, so
// tests that look at the operator, the model or the symbols call Verifie first. AvecUnicode is for
// the tests that need the Unicode library; the others run with the utility object of the base
// fixture.
class ToChar : public CTestArbresSQL {
 protected:
  COpExpression* Reel(double d) { return Lit(AnyNatif(12, &d)); }
  COpExpression* Texte(const wchar_t* psz) { return LitTexte(psz); }
  COpExpression* Date(int Y, int M, int D, int h = 0, int m = 0, int s = 0, int ms = 0) {
    CDateTimeBase cl;
    cl.Set(Y, M, D, h, m, s, ms);
    return Lit(AnyNatif(26, &cl));
  }
  // A null pszModele or pszNLS leaves the operand out altogether, which is not the same as passing
  // an empty text.
  CFonctionToChar* F(COpExpression* v, const wchar_t* pszModele = nullptr, const wchar_t* pszNLS = nullptr) {
    return Tient(new CFonctionToChar(v, pszModele != nullptr ? Texte(pszModele) : nullptr,
                                     pszNLS != nullptr ? Texte(pszNLS) : nullptr, &m_clCommande));
  }
  // The check's answer; the entry raised is in m_clErreur (cleared first).
  bool Verifie(CFonctionToChar* pcl) {
    // The error object is shared by the cases of a loop. Without this reset nGetEntree could still
    // show the entry raised by an earlier case.
    m_clErreur.RAZ();
    // A new corrector for each check means that no compared type is carried over from another one.
    CCorrecteurScripte clCorrecteur(&m_clErreur);
    return pcl->bVerifie(&clCorrecteur, 0);
  }
  static std::wstring Resultat(const CAny& cl) {
    CXYString<wchar_t> s;
    cl.__nFillString(&s, nullptr);
    return s.pszGet();
  }
  // Checks, evaluates, and checks that the text fits the declared size.
  std::wstring Eval(CFonctionToChar* pcl) {
    // EXPECT is used because the ASSERT macros need a function returning void. After a failed
    // check the evaluation therefore still runs.
    EXPECT_TRUE(Verifie(pcl)) << m_clErreur.nGetEntree();
    CAny cl;
    pcl->Evalue(&cl);
    EXPECT_FALSE(cl.bEstNull());
    const std::wstring s = Resultat(cl);
    const long nTaille = pcl->nGetTaillePhysique(nullptr, &m_clCommande, nullptr, 1);
    const bool bUnicode = cl.nGetTypeCode() == 16;
    const u32 eType = pcl->eGetTypeQB(nullptr, &m_clCommande, nullptr);
    if (eType != 29 && eType != 40) {
      // The declared size counts bytes and leaves room for one closing character. The eight
      // characters of " 1234.57" need a size of at least 9, or 36 when the result is Unicode at
      // four bytes a character. Types 29 and 40 are left out of this comparison.
      EXPECT_LE(static_cast<long>(s.size()), bUnicode ? nTaille / 4 - 1 : nTaille - 1) << s;
    }
    return s;
  }
  std::wstring TC(COpExpression* v, const wchar_t* pszModele, const wchar_t* pszNLS = nullptr) {
    return Eval(F(v, pszModele, pszNLS));
  }
  // Installs the engine utility that gives the Unicode library, started
  // once with the machine's handle so that the texts of its symbols come
  // from the machine's string allocator, as in a running application.
  void AvecUnicode() {
    // A failed ASSERT leaves this helper only, not the calling test. m_pclUnicode is then still
    // null, which tells TearDown that there is nothing to put back.
    ASSERT_NE(CUnicodeCharge::s_piManager(), nullptr);
    static const bool s_bDemarre = [] {
      // RTLD_NOLOAD gives a handle only when the library is already in the process and null
      // otherwise, so no second copy can be started by mistake.
      void* h = dlopen(VJ_UNI_PATH, RTLD_NOW | RTLD_NOLOAD);
      auto pfn = h != nullptr ? reinterpret_cast<std::intptr_t (*)(int, void*)>(dlsym(h, "Execution")) : nullptr;
      if (pfn == nullptr) return false;
      STInitDLL st{sizeof(STInitDLL), static_cast<HINSTANCE__*>(CMachineCalculTest::s_hMachine()), 0, 0, nullptr};
      pfn(EXEC_INIT, &st);
      return true;
    }();
    ASSERT_TRUE(s_bDemarre);
    // The wrapper must exist before its address is published by the exchange. Call this once per
    // test: a second call would destroy the wrapper still in use and lose the pointer to restore.
    m_pclUnicode = std::make_unique<CQBUtilAvecUnicode>(&m_clQBUtil);
    m_piAvant = CSQLManager::ms_piQBUtil.exchange(m_pclUnicode.get());
  }
  void TearDown() override {
    // ms_piQBUtil is static and outlives the fixture, while the wrapper dies with it. The earlier
    // pointer goes back before the base class takes down its own part.
    if (m_pclUnicode != nullptr) CSQLManager::ms_piQBUtil.store(m_piAvant);
    CTestArbresSQL::TearDown();
  }

  CGestionErreur m_clErreur{TabErreurSql, kNB_TAB_ERREUR_SQL, 0, nullptr, nullptr};
  std::unique_ptr<CQBUtilAvecUnicode> m_pclUnicode;
  // Meaningful only while m_pclUnicode is set.
  IQBUtil* m_piAvant = nullptr;
};

// A number model keeps one place for the sign, so 999 overflows to four # and not three. Rounding
// comes before the test of the width: 9.994 fits 9.99, but 9.996 becomes 10.00, needs two integer
// digits and gives "#####". In the same way 9.999 with 9.99EEEE rounds up to 10 and is written
// 1.00E+01.
TEST_F(ToChar, NumbersByModel) {
  // The RN field is fifteen wide: MCMXCIV is written after eight blanks. 0 and 4000 cannot be
  // written and fill the whole field with #.
  const std::wstring s15(15, L'#');
  // The rows for -0.5 go through the places of the sign: in front, after the number with MI or a
  // trailing S, and as brackets with PR. A 9 before the point leaves the zero out (-.50) where a 0
  // writes it (-0.50). FM removes the padding and the trailing zeros of 9s, hence ".5-". V
  // multiplies by ten for each digit after it: 5 with 99V99 gives 500, and 1.5 with 9V9 gives 15.
  struct stCas {
    double d;
    bool bEntier;
    const wchar_t* pszModele;
    // L widens the field by ten places and C by seven, and the padding goes in front. L9999.99 is
    // thus 7 + 1 + 10 = 18 wide: ten blanks and the eight characters of "$1234.50". In 99C99 the
    // currency stands where the decimal point would be, and there is no padding.
    std::wstring sAttendu;
  } tab[] = {
      {1234.567, false, L"9999.99", L" 1234.57"},
      {1234.567, false, L"9,999.99", L" 1,234.57"},
      {1234.567, false, L"FM9,999.99", L"1,234.57"},
      {1234.567, false, L"999", L"####"},
      {1234567, true, L"9,999,999", L" 1,234,567"},
      {5, true, L"9,999", L"    5"},
      {-0.5, false, L"9.99", L" -.50"},
      {-0.5, false, L"0.99", L"-0.50"},
      {-0.5, false, L"9.99MI", L" .50-"},
      {-0.5, false, L"9.99PR", L" <.50>"},
      {-0.5, false, L"S9.99", L" -.50"},
      {-0.5, false, L"9.99S", L" .50-"},
      {-0.5, false, L"FM9.99S", L".5-"},
      {0, true, L"B999", L"    "},
      {0, true, L"FMB999", L""},
      {5, true, L"099", L" 005"},
      {5, true, L"99V99", L"  500"},
      {1.5, false, L"9V9", L" 15"},
      {9.996, false, L"9.99", L"#####"},
      {9.994, false, L"9.99", L" 9.99"},
      {255, true, L"XX", L" FF"},
      {255, true, L"xx", L" ff"},
      {255, true, L"0XXX", L" 00FF"},
      {256, true, L"XX", L"###"},
      {-1, true, L"XX", L"###"},
      {std::ldexp(1.0, 70), false, L"XX", L"###"},
      {1994, true, L"RN", L"        MCMXCIV"},
      {1994, true, L"rn", L"        mcmxciv"},
      {1994, true, L"FMRN", L"MCMXCIV"},
      {0, true, L"RN", s15},
      {4000, true, L"RN", s15},
      {12345, true, L"9.99EEEE", L" 1.23E+04"},
      {9.999, false, L"9.99EEEE", L" 1.00E+01"},
      {0, true, L"9.99EEEE", L"  .00E+00"},
      {-12345, true, L"9.9EEEE", L"-1.2E+04"},
      {1234.5, false, L"L9999.99", std::wstring(10, L' ') + L"$1234.50"},
      {1234.5, false, L"FML9999.99", L"$1234.5"},  // fill mode: trailing 9s give no 0
      {1234.5, false, L"$9,999.00", L" $1,234.50"},
      {12.5, false, L"L999D99", std::wstring(11, L' ') + L"$12.50"},
      {12, true, L"C999", std::wstring(6, L' ') + L"USD12"},
      {12, true, L"999C", std::wstring(6, L' ') + L"12USD"},
      {12.25, false, L"99C99", L" 12USD25"},
  };
  for (const stCas& c : tab) {
    // Rows marked bEntier must fit an int. 2 to the power 70 does not, so it goes in as a real;
    // like 256 and -1 it overflows XX.
    COpExpression* v = c.bEntier ? Lit(static_cast<int>(c.d)) : Reel(c.d);
    EXPECT_EQ(TC(v, c.pszModele), c.sAttendu) << c.pszModele << " " << c.d;
  }
}

// Decimals write their scientific and hexadecimal forms themselves.
// Compared with an item, the value is formatted as written: beside an
// integer item the text '1.46' is not first made the number 1, beside a
// date-time item it is no date.
TEST_F(ToChar, TheValueIsNotTypedAfterTheComparedItem) {
  for (const u32 eTypeCompare : {5u, 34u, 2u}) {
    SCOPED_TRACE(eTypeCompare);
    CFonctionToChar* pcl = F(Texte(L"1.46"), L"9.9");
    m_clErreur.RAZ();
    // Verifie hides its corrector, and this test has to set the compared type on it, so the reset
    // and the check are written out here.
    CCorrecteurScripte clCorrecteur(&m_clErreur);
    clCorrecteur.SetContexte(eTypeCompare);
    ASSERT_TRUE(pcl->bVerifie(&clCorrecteur, 0)) << m_clErreur.nGetEntree();
    CAny cl;
    pcl->Evalue(&cl);
    // 1.46 rounds to 1.5. Had the text first become the integer 1, the result would be " 1.0".
    EXPECT_EQ(Resultat(cl), L" 1.5");
  }
}

// Hexadecimal rounds to an integer first: 255.4 gives FF, while 255.5 becomes 256 and needs the
// three digits of 100. A zero in scientific form leaves its integer digit blank with 9.99EEEE.
TEST_F(ToChar, DecimalsByModel) {
  struct stCas {
    const wchar_t* pszValeur;
    const wchar_t* pszModele;
    const wchar_t* pszAttendu;
  } tab[] = {
      {L"12345.678", L"9.99EEEE", L" 1.23E+04"}, {L"-0.000123", L"9.9EEEE", L"-1.2E-04"},
      {L"0", L"9.99EEEE", L"  .00E+00"},         {L"7", L"9.99EEEE", L" 7.00E+00"},
      {L"255.4", L"XX", L" FF"},                 {L"255.5", L"XXX", L" 100"},
      {L"-255", L"XX", L"###"},                  {L"1234.567", L"9,999.99", L" 1,234.57"},
  };
  for (const stCas& c : tab) {
    CAny cl;
    // Setting the type comes first: for type 13 the value slot then holds a pointer to an
    // IDecimal, hence the double indirection on the next line.
    ASSERT_EQ(cl.__SetType(13), 0);
    IDecimal* pi = *static_cast<IDecimal**>(cl.pGetValeur());
    ASSERT_NE(pi, nullptr);
    // This writes into the decimal held by cl, so it has to be done before Lit takes cl.
    pi->nSetAndCastChaineDec(c.pszValeur);
    EXPECT_EQ(TC(Lit(cl), c.pszModele), c.pszAttendu) << c.pszValeur << " " << c.pszModele;
  }
}

TEST_F(ToChar, NumberWithoutModelIsItsPlainText) {
  EXPECT_EQ(Eval(F(Lit(1234))), L"1234");
  // Without a model there is neither a place for the sign nor a zero before the point.
  EXPECT_EQ(Eval(F(Reel(-0.25))), L"-.25");
  // A real whose own text has an exponent gives its plain digits, within a
  // model's room too; beyond it the model overflows.
  const struct {
    double d;
    const wchar_t* pszModele;  // null: none
    // 1.5e25 has 26 digits, as many as its first model has 9s. With 9999.99 it overflows to eight
    // #, seven for the model and one for the sign. -2.5e-30 has 29 zeros between the point and its
    // 25.
    std::wstring sAttendu;
  } tab[] = {
      {1e300, nullptr, L"1" + std::wstring(300, L'0')},
      {-2.5e-30, nullptr, L"-." + std::wstring(29, L'0') + L"25"},
      {1.5e25, L"99999999999999999999999999", L" 15000000000000000000000000"},
      {1.5e25, L"9999.99", L"########"},
      {2.5e-30, L"9.99", L"  .00"},
  };
  for (const auto& c : tab) {
    // std::to_string writes six decimals, so the tiny values show as zero in a failure's trace.
    SCOPED_TRACE(std::to_string(c.d));
    EXPECT_EQ(Eval(F(Reel(c.d), c.pszModele)), c.sAttendu);
  }
}

// A refused model breaks a rule of combination: two signs, two points (D counts as one), two
// currencies, an S in the middle, a sign with hexadecimal or Roman form, EEEE with either of these
// or without digits, V with hexadecimal, a 0 after an X, or an unknown letter. All of this is
// found by the check, before any evaluation.
TEST_F(ToChar, ModelsParseOrFailWith58) {
  struct stCas {
    const wchar_t* pszModele;
    bool bOk;
  } tab[] = {
      {L"S9999", true},   {L"9999MI", true}, {L"9999PR", true}, {L"$9,999.00", true}, {L"L999D99", true},
      {L"C999", true},    {L"999C", true},   {L"XXXX", true},   {L"0XX", true},       {L"xxXX", true},
      {L"RN", true},      {L"rn", true},     {L"99V999", true}, {L"9.99EEEE", true},  {L"0.99EEEE", true},
      {L"S999S", false},  {L"MI999MI", false}, {L"9.9.9", false}, {L"9D9.9", false},  {L"L9C9", false},
      {L"S0XX", false},   {L"XXEEEE", false}, {L"RNEEEE", false}, {L"SRN", false},    {L"99V9X", false},
      {L"99V9A", false},  {L"EEEE", false},  {L"X0", false},    {L"9S9", false},
  };
  for (const stCas& c : tab) {
    CFonctionToChar* pcl = F(Lit(1), c.pszModele);
    EXPECT_EQ(Verifie(pcl), c.bOk) << c.pszModele;
    if (c.bOk) {
      EXPECT_EQ(pcl->eGetOperateur(), CFonctionToChar::kTO_CHAR_NOMBRE) << c.pszModele;
    } else {
      EXPECT_EQ(m_clErreur.nGetEntree(), CFonctionToChar::kERREUR_MODELE) << c.pszModele;
    }
  }
  CFonctionToChar* pcl = F(Lit(1), L"99V999");
  ASSERT_TRUE(Verifie(pcl));
  // The three 9s after V give a power of ten of 3, a factor of 1000, and a minimum of three
  // integer digits.
  EXPECT_EQ(pcl->pclGetModeleNombre()->nPuissance10, 3u);
  EXPECT_EQ(pcl->pclGetModeleNombre()->nMinEntiers, 3u);
  pcl = F(Lit(1), L"0.99EEEE");
  ASSERT_TRUE(Verifie(pcl));
  // The 0 before the point is recorded apart from the EEEE form itself; 9.99EEEE differs from this
  // model only there.
  EXPECT_TRUE(pcl->pclGetModeleNombre()->bScientifiqueZero);
  // The group pattern is the integer part, last character first.
  pcl = F(Lit(1), L"99G9,990.9");
  ASSERT_TRUE(Verifie(pcl));
  // The integer part 99G9,990 read backwards is 0 9 9 , 9 G 9 9. The locale separator G is stored
  // as a small g, which keeps it distinct from the literal comma.
  EXPECT_STREQ(&pcl->pclGetModeleNombre()->szGroupes[0], "099,9g99");
}

// TH and SP go with elements written as numbers (DD, MM) and are refused after names and Roman
// months (DAY, MON, RM). FF0, an unclosed quote and an unknown letter are refused as well.
TEST_F(ToChar, DateModelsAndTheChoiceOfModel) {
  struct stCas {
    const wchar_t* pszModele;
    bool bOk;
  } tab[] = {
      {L"DDTH", true},    {L"ddspth", true},  {L"MMsp", true},      {L"YYYY-MM-DD", true}, {L"\"a\"", true},
      {L"DAYTH", false},  {L"MONSP", false},  {L"RMTH", false},     {L"FF0", false},       {L"\"a", false},
      {L"Z", false},
  };
  for (const stCas& c : tab) {
    CFonctionToChar* pcl = F(Date(2024, 3, 5), c.pszModele);
    EXPECT_EQ(Verifie(pcl), c.bOk) << c.pszModele;
    if (!c.bOk) EXPECT_EQ(m_clErreur.nGetEntree(), CFonctionToChar::kERREUR_MODELE) << c.pszModele;
  }
  // The layout of a compiled date model: elements then data.
  CFonctionToChar* pcl = F(Date(2024, 3, 5), L"Month\"\u00e9\"FF3ddth");
  ASSERT_TRUE(Verifie(pcl));
  const CFonctionToChar::CDateParsing* m = pcl->pclGetModeleDate();
  ASSERT_NE(m, nullptr);
  // The count is asserted because e[0] to e[3] are read below.
  ASSERT_EQ(m->nElements, 4u);
  EXPECT_EQ(m->nTailleDonnees, 4u * 2 + 8 + 1);
  EXPECT_TRUE(m->bUnicode);
  const auto* e = m->pElements();
  EXPECT_EQ(e[0].nCode, 23);
  // The case comes from the spelling in the model: Month gives 2, and the small letters of ddth
  // give 1.
  EXPECT_EQ(e[0].nCasse, 2);
  EXPECT_EQ(e[1].nCode, 39);
  EXPECT_EQ(e[2].nCode, 11);
  EXPECT_EQ(e[3].nCode, 8);
  EXPECT_EQ(e[3].nCasse, 1);
  EXPECT_EQ(e[3].nSuffixe, 1);
  const unsigned char* d = m->pDonnees();
  // Characters take four bytes each with the low byte first, so U+00E9 begins with 0xE9 at offset
  // 0 and the closing zero begins at offset 4.
  EXPECT_EQ(d[0], 0xE9);
  EXPECT_EQ(d[4], 0);
  EXPECT_EQ(d[8], 3);  // FF3's precision
  // A text value: a number model first, else a date model.
  pcl = F(Texte(L"12"), L"999");
  ASSERT_TRUE(Verifie(pcl));
  EXPECT_EQ(pcl->eGetOperateur(), CFonctionToChar::kTO_CHAR_NOMBRE);
  // YYYY is not a number model, so the second attempt makes this a date node.
  pcl = F(Texte(L"2024-03-05"), L"YYYY");
  ASSERT_TRUE(Verifie(pcl));
  EXPECT_EQ(pcl->eGetOperateur(), CFonctionToChar::kTO_CHAR_DATE);
  // A value that cannot be formatted.
  pcl = F(Lit(AnyBinaire(CKLBIN(reinterpret_cast<const unsigned char*>("ab"), 2))), L"999");
  EXPECT_FALSE(Verifie(pcl));
  EXPECT_EQ(m_clErreur.nGetEntree(), CFonctionToChar::kERREUR_MODELE);
}

TEST_F(ToChar, AFormatThatIsNotConstantGives56) {
  // F makes its operands from literals only, so the nodes with a column are built by hand.
  CFonctionToChar* pcl =
      Tient(new CFonctionToChar(Lit(1), Col(L"f", 2), nullptr, &m_clCommande));
  EXPECT_FALSE(Verifie(pcl));
  EXPECT_EQ(m_clErreur.nGetEntree(), CFonctionToChar::kERREUR_NON_CONSTANT);
  // The format is now constant and the NLS text is the column: the rule holds for both operands.
  pcl = Tient(new CFonctionToChar(Lit(1), Texte(L"999"), Col(L"n", 2), &m_clCommande));
  EXPECT_FALSE(Verifie(pcl));
  EXPECT_EQ(m_clErreur.nGetEntree(), CFonctionToChar::kERREUR_NON_CONSTANT);
}

// A model given by a parameter is built at the first evaluation, once the
// parameter has its value; a bad one fails there as the check would.
TEST_F(ToChar, AModelFromAParameterIsBuiltAtTheFirstEvaluation) {
  for (const wchar_t* pszModele : {L"9,999.99", L"9.9.9"}) {
    CFonctionToChar* pcl =
        Tient(new CFonctionToChar(Reel(1234.5), new COpParametre(L"f", 0, &m_clCommande), nullptr, &m_clCommande));
    // The check accepts both models, the bad one included, because the parameter has no value yet.
    // That is why no model is there just after it.
    ASSERT_TRUE(Verifie(pcl)) << m_clErreur.nGetEntree();
    EXPECT_FALSE(pcl->bAModele());
    CParameterValueSet clValeurs;
    clValeurs.Fixe(L"f", AnyTexte(pszModele));
    // The node itself must come back, not a replacement, since pcl goes on being used.
    ASSERT_EQ(pcl->pclRemplaceParametre(clValeurs, &m_clErreur, 0), pcl);
    CAny cl;
    if (std::wstring(pszModele) == L"9.9.9") {
      const STErreurDe st = stErreurDe([&] { pcl->Evalue(&cl); });
      EXPECT_EQ(st.nCode, 56000001u);
      EXPECT_NE(st.sMessage.find(L"7502"), std::wstring::npos) << st.sMessage;
      // The evaluation failed, so there is no result to compare.
      continue;
    }
    pcl->Evalue(&cl);
    EXPECT_EQ(Resultat(cl), L" 1,234.50");
    // The model built during the evaluation stays on the node.
    EXPECT_TRUE(pcl->bAModele());
  }
}

// The instant is 2024-03-05 14:07:09.123, a Tuesday. SSSSS is 14 x 3600 + 7 x 60 + 9 = 50829. DDD
// is 31 + 29 + 5 = 65, written 065. D gives 2, so the week begins on Monday. WW counts sevens from
// 1 January, which puts day 65 in week 10. Month and day names are padded to nine places and Roman
// months to four, and FM takes the padding away.
TEST_F(ToChar, DatesByModel) {
  struct stCas {
    const wchar_t* pszModele;
    const wchar_t* pszAttendu;
  } tab[] = {
      {L"YYYY-MM-DD HH24:MI:SS.FF3", L"2024-03-05 14:07:09.123"},
      {L"HH:MI AM", L"02:07 PM"},
      {L"HH12 A.M.", L"02 P.M."},
      {L"FF", L"123000"},
      {L"FF1", L"1"},
      {L"SSSSS", L"50829"},
      {L"DD Month YYYY", L"05 March     2024"},
      {L"FMDD Month YYYY", L"5 March 2024"},
      {L"DY", L"TUE"},
      {L"Dy", L"Tue"},
      {L"day", L"tuesday  "},
      {L"D", L"2"},
      {L"RM", L"III "},
      {L"rm", L"iii "},
      {L"DDTH", L"5"},
      {L"DDD", L"065"},
      {L"Y,YYY", L"2,024"},
      {L"YYY YY Y", L"024 24 4"},
      {L"SYYYY", L" 2024"},
      {L"CC", L"21"},
      {L"AD A.D. ad", L"AD A.D. ad"},
      {L"\"Quarter\" Q", L"Quarter 1"},
      {L"J", L"2460375"},
      {L"X", L"."},
      {L"WW W", L"10 1"},
  };
  for (const stCas& c : tab) {
    EXPECT_EQ(TC(Date(2024, 3, 5, 14, 7, 9, 123), c.pszModele), c.pszAttendu) << c.pszModele;
  }
  // 1 January 2021 is a Friday and belongs to ISO week 53 of 2020, so IW goes with IYYY and not
  // with YYYY.
  EXPECT_EQ(TC(Date(2021, 1, 1), L"IYYY-IW"), L"2020-53");
  // 2000 is still in century 20. 7 January is the last day of week 1 and the 8th, on the next
  // line, the first day of week 2.
  EXPECT_EQ(TC(Date(2000, 1, 7), L"CC WW"), L"20 01");
  EXPECT_EQ(TC(Date(2000, 1, 8), L"WW W"), L"02 2");
  // Without a model a date gives the day, the padded month name in capitals and the year.
  EXPECT_EQ(TC(Date(2024, 3, 5), nullptr), L"05 MARCH     2024");
  // A null value formats the all-zero date-time; the result is never null.
  CAny clNull;
  // The null value still carries type 26, so it is treated as a date-time.
  clNull.__SetType(26);
  clNull.SetNull(true);
  // Month 0 has no name: the ten blanks are the space of the model and nine places of padding.
  EXPECT_EQ(TC(Lit(clNull), L"YYYY-MM-DD Month"), L"0000-00-00" + std::wstring(10, L' '));
}

TEST_F(ToChar, TextOfADateReadsBackWithToDate) {
  const wchar_t* pszModele = L"YYYY-MM-DD HH24:MI:SS";
  struct stDate {
    int Y, M, D, h, m, s;
  } tab[] = {{2024, 3, 5, 14, 7, 9}, {1999, 12, 31, 23, 59, 59}, {2000, 2, 29, 0, 0, 0}, {1, 1, 1, 12, 0, 1}};
  for (const stDate& d : tab) {
    // The model has no FF, so the 456 milliseconds are lost in the text and the time read back is
    // a whole second.
    const std::wstring s = TC(Date(d.Y, d.M, d.D, d.h, d.m, d.s, 456), pszModele);
    CDateTimeBase clLu;
    CDateTimeBase clMaintenant;
    // A fixed current date keeps the reading independent of the clock.
    clMaintenant.Set(2020, 1, 1, 0, 0, 0, 0);
    ASSERT_TRUE(CFonctionDate::s_bToDate(s.c_str(), pszModele, clMaintenant, &clLu)) << s;
    EXPECT_EQ(clLu.nGetAnnee(), d.Y);
    EXPECT_EQ(clLu.nGetMois(), d.M);
    EXPECT_EQ(clLu.nGetJour(), d.D);
    // dwGetMilli counts from midnight: 14:07:09 is 50829 seconds, so 50829000.
    EXPECT_EQ(clLu.dwGetMilli(), static_cast<u32>(((d.h * 60 + d.m) * 60 + d.s) * 1000)) << s;
  }
}

// Validity and presence are separate answers: X=1 is well formed but has no NLS_CURRENCY, while a
// missing equals sign or closing quote makes the text invalid. Names are matched whatever their
// case, and blanks around the equals sign are allowed. An unquoted value runs to the end of the
// text, yet a name inside it is still found when asked for.
TEST_F(ToChar, NLSTextIsRead) {
  struct stCas {
    const wchar_t* pszTexte;
    const wchar_t* pszNom;
    bool bValide;
    bool bTrouve;
    const wchar_t* pszValeur;
  } tab[] = {
      {L"NLS_CURRENCY='EUR' NLS_NUMERIC_CHARACTERS=',.'", L"NLS_CURRENCY", true, true, L"EUR"},
      {L"NLS_CURRENCY='EUR' NLS_NUMERIC_CHARACTERS=',.'", L"NLS_NUMERIC_CHARACTERS", true, true, L",."},
      {L"nls_currency = 'EUR'", L"NLS_CURRENCY", true, true, L"EUR"},
      {L"NLS_CURRENCY 'EUR'", L"NLS_CURRENCY", false, false, L""},
      {L"NLS_CURRENCY='EUR", L"NLS_CURRENCY", false, false, L""},
      {L"NLS_ISO_CURRENCY=FRANCE NLS_CURRENCY='F'", L"NLS_ISO_CURRENCY", true, true, L"FRANCE NLS_CURRENCY='F'"},
      {L"NLS_ISO_CURRENCY=FRANCE NLS_CURRENCY='F'", L"NLS_CURRENCY", true, true, L"F"},
      {L"NLS_CURRENCY=", L"NLS_CURRENCY", true, true, L""},
      {L"X=1", L"NLS_CURRENCY", true, false, L""},
  };
  for (const stCas& c : tab) {
    // Both outputs start afresh for each row, so nothing found earlier can pass for this row's
    // answer.
    bool bTrouve = false;
    CXYString<wchar_t> sValeur;
    EXPECT_EQ(__bNLSValue(CXYString<wchar_t>(c.pszTexte), c.pszNom, bTrouve, sValeur), c.bValide) << c.pszTexte;
    // For an invalid text the two outputs are not compared.
    if (!c.bValide) continue;
    EXPECT_EQ(bTrouve, c.bTrouve) << c.pszTexte;
    EXPECT_STREQ(sValeur.pszGet(), c.pszValeur) << c.pszTexte;
  }
}

TEST_F(ToChar, NLSParametersWithoutTheUnicodeLibrary) {
  // The first character of the pair is the decimal sign and the second the group separator: ",."
  // turns 1,234.50 into 1.234,50.
  EXPECT_EQ(TC(Reel(1234.5), L"9999D99", L"NLS_NUMERIC_CHARACTERS=',.'"), L" 1234,50");
  EXPECT_EQ(TC(Reel(1234.5), L"9G999D99", L"NLS_NUMERIC_CHARACTERS=',.'"), L" 1.234,50");
  EXPECT_EQ(TC(Reel(1.5), L"FML9D99", L"NLS_CURRENCY='EUR' NLS_NUMERIC_CHARACTERS=',.'"), L"EUR1,5");
  EXPECT_EQ(TC(Date(2024, 3, 5), L"DAY"), L"TUESDAY  ");
  // The pair must have exactly two characters, so one and three are refused; the last two texts
  // lack the equals sign and the closing quote.
  for (const wchar_t* pszNLS : {L"NLS_NUMERIC_CHARACTERS=','", L"NLS_NUMERIC_CHARACTERS=',. '",
                                L"NLS_CURRENCY 'EUR'", L"NLS_CURRENCY='EUR"}) {
    CFonctionToChar* pcl = F(Reel(1.5), L"9D9", pszNLS);
    EXPECT_FALSE(Verifie(pcl)) << pszNLS;
    EXPECT_EQ(m_clErreur.nGetEntree(), CFonctionToChar::kERREUR_NLS) << pszNLS;
  }
}

TEST_F(ToChar, NLSParametersWithTheUnicodeLibrary) {
  // The library has to be in place before the check, which is when the node gets its symbols.
  AvecUnicode();
  // French month names are padded to the longest one, and février makes
  // the result a Unicode text.
  CFonctionToChar* pcl = F(Date(2024, 2, 5), L"Month", L"NLS_DATE_LANGUAGE=FRENCH");
  // Seven letters and two blanks make the nine places of septembre. The types are asked after this
  // call because the language's names settle them.
  const std::wstring s = Eval(pcl);
  EXPECT_EQ(s, L"F\u00e9vrier  ");
  EXPECT_EQ(pcl->vwGetKLType(nullptr), 16);
  EXPECT_EQ(pcl->eGetTypeQB(nullptr, &m_clCommande, nullptr), 39u);
  EXPECT_EQ(TC(Date(2024, 3, 5), L"MONTH", L"NLS_DATE_LANGUAGE=FRENCH"), L"MARS     ");
  EXPECT_EQ(TC(Date(1984, 6, 1), L"YEAR", L"NLS_DATE_LANGUAGE=AMERICAN"), L"NINETEEN EIGHTY-FOUR");
  EXPECT_EQ(TC(Reel(1234.5), L"9G999D99", L"NLS_NUMERIC_CHARACTERS=',.'"), L" 1.234,50");
  EXPECT_EQ(TC(Reel(12), L"FMC99", L"NLS_ISO_CURRENCY=FRANCE"), L"EUR12");
  // An unknown language fails only a model that needs it.
  EXPECT_EQ(TC(Date(2024, 3, 5), L"YYYY", L"NLS_DATE_LANGUAGE=KLINGONISH"), L"2024");
  // Month needs the names of the unknown language, where the YYYY just above needed none.
  pcl = F(Date(2024, 3, 5), L"Month", L"NLS_DATE_LANGUAGE=KLINGONISH");
  EXPECT_FALSE(Verifie(pcl));
  EXPECT_EQ(m_clErreur.nGetEntree(), CFonctionToChar::kERREUR_NLS);
  // The whole rest of an unquoted value is the country name.
  pcl = F(Reel(12), L"C99", L"NLS_ISO_CURRENCY=FRANCE NLS_CURRENCY='F'");
  EXPECT_FALSE(Verifie(pcl));
  EXPECT_EQ(m_clErreur.nGetEntree(), CFonctionToChar::kERREUR_NLS);
  // Given separators and currency: no symbols are fetched.
  pcl = F(Reel(12), L"L9G999D99", L"NLS_NUMERIC_CHARACTERS=',.' NLS_CURRENCY='F'");
  // The library is installed here, so the null pointer below means that the symbols were not
  // needed, not that they could not be had.
  ASSERT_TRUE(Verifie(pcl));
  EXPECT_EQ(pcl->piGetSymboles(), nullptr);
}

// Duplicates share the symbols and copy the model and the separators.
TEST_F(ToChar, DuplicateKeepsModelSymbolsAndSeparators) {
  AvecUnicode();
  CFonctionToChar* pcl = F(Date(2024, 2, 5), L"Month", L"NLS_DATE_LANGUAGE=FRENCH");
  ASSERT_TRUE(Verifie(pcl));
  ASSERT_NE(pcl->piGetSymboles(), nullptr);
  auto* pclCopie = Tient(static_cast<CFonctionToChar*>(pcl->Duplique(0, 0)));
  // The same pointer is expected for the symbols but a different one for the model.
  EXPECT_EQ(pclCopie->piGetSymboles(), pcl->piGetSymboles());
  EXPECT_NE(pclCopie->pclGetModeleDate(), pcl->pclGetModeleDate());
  CAny cl;
  // The copy is evaluated without a check of its own: operator, model and symbols must all have
  // come with it.
  pclCopie->Evalue(&cl);
  EXPECT_EQ(Resultat(cl), L"F\u00e9vrier  ");
  // The nodes are equal although their models are at different addresses.
  EXPECT_TRUE(pcl->operator==(*pclCopie));
  CFonctionToChar* pclNombre = F(Reel(1234.5), L"9G999D99", L"NLS_NUMERIC_CHARACTERS=',.'");
  ASSERT_TRUE(Verifie(pclNombre));
  COpExpression* pclCopieNombre = Tient(pclNombre->Duplique(0, 0));
  pclCopieNombre->Evalue(&cl);
  // If the separators were lost, this would read " 1,234.50".
  EXPECT_EQ(Resultat(cl), L" 1.234,50");
  CXYString<wchar_t> sSQL;
  pclCopieNombre->vbGetSQL(&sSQL, nullptr);
  EXPECT_EQ(std::wstring(sSQL.pszGet()).substr(0, 9), L"TO_CHAR( ");
  EXPECT_EQ(std::wstring(sSQL.pszGet()).substr(sSQL.nGetLongueur() - 3), L" ) ");
}

// A copy for another engine context copies the NLS operand and the model
// and shares the symbols.
TEST_F(ToChar, ContextCopyTakesTheNLSOperandTheModelAndTheSymbols) {
  AvecUnicode();
  CFonctionToChar* pcl = F(Date(2024, 2, 5), L"Month", L"NLS_DATE_LANGUAGE=FRENCH");
  ASSERT_TRUE(Verifie(pcl));
  CHashTableBounce clCopies(7);
  // The table is keyed by address, and both functions must be set before the copy uses it.
  clCopies.SetHashVal(CHashTableBounce::dwPtrHashVal);
  clCopies.SetCmp(CHashTableBounce::nPtrCompare);
  auto* pclCopie = static_cast<CFonctionToChar*>(Tient(pcl->vxpclCopyContext(nullptr, &clCopies, nullptr, 0)));
  ASSERT_NE(pclCopie, nullptr);
  ASSERT_NE(pclCopie->pclGetNLS(), nullptr);
  EXPECT_NE(pclCopie->pclGetNLS(), pcl->pclGetNLS());
  EXPECT_EQ(pclCopie->piGetSymboles(), pcl->piGetSymboles());
  EXPECT_EQ(pclCopie->eGetOperateur(), CFonctionToChar::kTO_CHAR_DATE);
  CAny cl;
  // As with a duplicate, no check is run on the copy, so the result rests on what was copied.
  pclCopie->Evalue(&cl);
  EXPECT_EQ(Resultat(cl), L"F\u00e9vrier  ");
  // The call itself moves n forward, so the loop ends after the value, the format and the NLS
  // text.
  unsigned n = 0;
  int nOperandes = 0;
  while (pcl->vppclGetOperande(n) != nullptr) ++nOperandes;
  EXPECT_EQ(nOperandes, 3);
}

// A null number still gives a text.
TEST_F(ToChar, ANullNumberGivesAText) {
  CAny clNull = AnyEntier32(0);
  clNull.SetNull(true);
  Eval(F(Lit(clNull), L"999"));
  Eval(F(Lit(clNull), L"XX"));
  Eval(F(Lit(clNull), L"9.9EEEE"));
}

}  // namespace
}  // namespace vj::test
