// The machine's operators on stack slots: results written into slots (also
// into an operand), the retry after an object gives its value, the special
// equalities and orders, the null rules of the logical operators, string
// matching, and the operation errors.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/FakeValeursMachine.h"
#include "util/strings/CXYString.h"
#include "vm/Source/CVM.h"
#include "vm/Source/TabCalcul.h"
#include "vm/Source/VMstack.h"
#include "vm/module/ErrorDef0.h"
#include "vm/context/CElementExecution.h"
#include "vm/types/CEnumerationExec.h"
#include "vm/types/CServicesValeur.h"
#include "vm/variables/CVariable.h"

namespace vj {
namespace {

using test::CVMTenue;

// Applies the machine's operators to three slots that belong to the fixture, not to the machine's
// stack: m_clG is the left operand, m_clD the right, m_clR the result. Arithmetic writes a typed
// value into a slot, while comparisons and logical operators write 0 or 1 into a signed char, some
// with a separate null flag. Refusals are read from the machine's own error through e(). Because
// TearDown purges the slots after the test body has ended, a slot pointing at something local to
// the body has to be set back to type 0 first.
class vmOperateur : public test::CTestAllocateurCompte {
 protected:
  void SetUp() override { m_pclVM = m_env.pclCreeProjet(); }
  void TearDown() override {
    // Purging takes the machine as argument, so the slots are emptied before it is released. The
    // base class comes last, once both have given back what they hold.
    for (CSLevel* p : {&m_clG, &m_clD, &m_clR}) p->PurgeEtVide(m_pclVM);
    m_pclVM->Release();
    test::CTestAllocateurCompte::TearDown();
  }
  // The purge comes first so that a string or object left in the slot is released before its type
  // is overwritten. 0x0108 is type 8 plus the null bit 0x0100; n is written even then.
  void Entier(CSLevel& cl, i32 n, bool bNull = false) {
    cl.PurgeEtVide(m_pclVM);
    cl.SetTypeSimple(static_cast<u16>(bNull ? 0x0108 : 8), false);
    cl.Ecrit<i32>(n);
  }
  void Texte(CSLevel& cl, const wchar_t* psz) {
    cl.PurgeEtVide(m_pclVM);
    // The slot is marked as owner because a CWString is then constructed in its value bytes, and a
    // later purge has to release it. Placement new frees nothing, hence the purge before it.
    cl.SetTypeSimple(KLT_DSTRW, true);
    ::new (cl.pbyGetValeur()) CWString(psz);
  }
  // Reads the value bytes as a CWString without looking at the type, so the slot must hold a wide
  // string.
  static std::wstring sTexte(const CSLevel& cl) { return reinterpret_cast<const CWString*>(cl.pbyGetValeur())->pszGet(); }
  CXError* e() { return m_pclVM->pclGetErreur(); }

  test::CEnvironnementVM m_env;
  CVM* m_pclVM = nullptr;
  CSLevel m_clG, m_clD, m_clR;
};

TEST_F(vmOperateur, ArithmeticWritesTheResultSlot) {
  Entier(m_clG, 2147483647);
  Entier(m_clD, 1);
  // 2147483647 + 1 does not fit in 32 bits, so the result slot becomes a 64-bit integer holding
  // 2147483648 instead of wrapping round.
  ASSERT_TRUE(m_pclVM->__bAddition(&m_clG, &m_clD, &m_clR, e()));
  EXPECT_EQ(m_clR.wGetType(), KLT_I8);
  EXPECT_EQ(m_clR.Lit<i64>(), 2147483648ll);
  EXPECT_FALSE(m_clR.bProprietaire());
  // Into the left operand itself, a string taken over or shared alike.
  Texte(m_clG, L"ab");
  Texte(m_clD, L"cd");
  // Result and left operand are the same slot, so the operator must have finished with "ab" before
  // it stores "abcd" there.
  ASSERT_TRUE(m_pclVM->__bAddition(&m_clG, &m_clD, &m_clG, e()));
  EXPECT_EQ(m_clG.wGetType(), KLT_DSTRW);
  EXPECT_TRUE(m_clG.bProprietaire());
  EXPECT_EQ(sTexte(m_clG), L"abcd");
  Entier(m_clR, 7);
  Entier(m_clD, 2);
  // Dividing two integers gives a real: 7 / 2 is 3.5, and the slot that held the integer 7 changes
  // type to receive it.
  ASSERT_TRUE(m_pclVM->__bDivision(&m_clR, &m_clD, &m_clR, e()));
  EXPECT_EQ(m_clR.wGetType(), KLT_R8);
  EXPECT_EQ(m_clR.Lit<double>(), 3.5);
  ASSERT_TRUE(m_pclVM->__bNegation(&m_clD, &m_clD, e()));
  EXPECT_EQ(m_clD.Lit<i32>(), -2);
}

TEST_F(vmOperateur, RefusedOperationsFillTheOperationError) {
  Entier(m_clG, 7);
  Entier(m_clD, 0);
  // A zero divisor must come back as a machine error, since an integer modulo by zero is undefined
  // in C++.
  EXPECT_FALSE(m_pclVM->__bModulo(&m_clG, &m_clD, &m_clR, e()));
  EXPECT_EQ(e()->nGetUserErrorCode(), ERR_VM_DIVISION_ZERO);
  m_clD.SetTypeSimple(KLT_POINT, true);
  // The new code replaces the division error still present in e(), so nothing is reset between the
  // two.
  EXPECT_FALSE(m_pclVM->__bMultiplication(&m_clG, &m_clD, &m_clR, e()));
  EXPECT_EQ(e()->nGetUserErrorCode(), ERR_VM_OPERATION_INTERDITE);
  signed char b = 0;
  Entier(m_clD, 1);
  // Two numbers cannot be matched as text. One number against a text can, as the last case of
  // StringMatchingOperators shows.
  EXPECT_FALSE(m_pclVM->__bCommencePar(&m_clG, &m_clD, &b, L"[=", e()));
  EXPECT_EQ(e()->nGetUserErrorCode(), ERR_VM_OPERATION_INTERDITE);
  m_clG.SetTypeSimple(KLT_BOOL, false);
  EXPECT_FALSE(m_pclVM->__bNegation(&m_clG, &m_clR, e()));
  EXPECT_EQ(e()->nGetUserErrorCode(), ERR_VM_OPERATION_UNAIRE);
}

TEST_F(vmOperateur, AnObjectIsAskedForItsValueThenComparedAgain) {
  // Never deleted here: the slot is marked as owner, so the object is given back when the operator
  // replaces it by its value.
  auto* pclObjet = new test::CObjetTest();
  Entier(pclObjet->m_clValeur, 5);
  m_clG.SetTypeSimple(CSLevel::kTYPE_OBJET, true);
  m_clG.SetPointeur(pclObjet);
  Entier(m_clD, 5);
  // 9 is neither true nor false, so reading 0 later proves that the flag was written.
  signed char b = 0, bNull = 9;
  ASSERT_TRUE(m_pclVM->__bEgalite(&m_clG, &m_clD, &b, L"=", &bNull, e()));
  EXPECT_EQ(b, 1);
  EXPECT_EQ(bNull, 0);
  EXPECT_EQ(m_clG.wGetType(), KLT_I4);   // the slot now holds the value
  // A text held by an object is matched the same way.
  pclObjet = new test::CObjetTest();
  Texte(pclObjet->m_clValeur, L"bonjour");
  m_clG.PurgeEtVide(m_pclVM);
  m_clG.SetTypeSimple(CSLevel::kTYPE_OBJET, true);
  m_clG.SetPointeur(pclObjet);
  m_clD.PurgeEtVide(m_pclVM);
  Texte(m_clD, L"bon");
  // The object is first replaced by its text, then "bonjour" is found to begin with "bon".
  ASSERT_TRUE(m_pclVM->__bCommencePar(&m_clG, &m_clD, &b, L"[=", e()));
  EXPECT_EQ(b, 1);
}

TEST_F(vmOperateur, SpecialEqualities) {
  signed char b = 9, bNull = 0;
  // A class instance against a null integer: equal when none is designated.
  m_clG.SetTypeSimple(KLT_OBJ, false);
  m_clG.SetPointeur(nullptr);
  Entier(m_clD, 0, true);
  // The null flag is given beside the result, not in place of it: the comparison answers 1 and
  // also reports a null operand.
  ASSERT_TRUE(m_pclVM->__bEgalite(&m_clG, &m_clD, &b, L"=", &bNull, e()));
  EXPECT_EQ(b, 1);
  EXPECT_EQ(bNull, 1);
  // Structures: the same instance, not equal members.
  int aStructure1[2] = {1, 2}, aStructure2[2] = {1, 2};
  // The two arrays have the same content at different addresses, so only a comparison of pointers
  // tells them apart. The slots are not owners, as the memory is local to the test.
  m_clG.SetTypeSimple(36, false);
  m_clG.SetPointeur(aStructure1);
  m_clD.SetTypeSimple(36, false);
  m_clD.SetPointeur(aStructure1);
  ASSERT_TRUE(m_pclVM->__bEgalite(&m_clG, &m_clD, &b, L"=", nullptr, e()));
  EXPECT_EQ(b, 1);
  m_clD.SetPointeur(aStructure2);
  ASSERT_TRUE(m_pclVM->__bEgalite(&m_clG, &m_clD, &b, L"=", nullptr, e()));
  EXPECT_EQ(b, 0);
  // Makes the slots forget the local arrays, which no longer exist when TearDown purges.
  m_clG.SetTypeSimple(0, false);
  m_clD.SetTypeSimple(0, false);
}

// An enumeration of its own element: A, B, then C standing for A.
class EnumerationOperee {
 public:
  explicit EnumerationOperee(bool bNull) : m_pcl(new CEnumerationExec(L"E", m_clElement)) {
    using STRef = CMembreEnumerationCombinaisonBase::STRef;
    // This reference is the one the destructor gives back.
    m_pcl->vAddRef();
    m_pcl->SetNullAutorise(bNull);
    m_pcl->DeclareMembre(new CValeurEnumerationUnique(L"A", CAny(), STRef{0, 0}));
    // C is declared before B but carries position 2, and its alias names position 0, which is A.
    // The comparisons below therefore expect C to behave as A: equal to A and less than B.
    auto* pclC = new CValeurEnumerationUnique(L"C", CAny(), STRef{0, 2});
    pclC->SetAlias(STRef{0, 0});
    m_pcl->DeclareMembre(pclC);
    m_pcl->DeclareMembre(new CValeurEnumerationUnique(L"B", CAny(), STRef{0, 1}));
    // Called once all three members and the alias are in place.
    EXPECT_TRUE(m_pcl->bConstruitValeurReelle());
  }
  ~EnumerationOperee() {
    // Done while the reference is still held, since the object may be gone after vRelease.
    m_pcl->vTermine();
    m_pcl->vRelease();
  }
  // A copy would give back the same single reference a second time.
  EnumerationOperee(const EnumerationOperee&) = delete;
  EnumerationOperee& operator=(const EnumerationOperee&) = delete;
  CValeurEnumerationExec* operator[](const wchar_t* pszNom) const { return m_pcl->pclGetValeur(pszNom, 0); }

 private:
  // Must stay declared before m_pcl: the enumeration is built on this element, so it has to be
  // constructed first and destroyed last.
  CElementExecution m_clElement;
  CEnumerationExec* m_pcl;
};

TEST_F(vmOperateur, EnumerationsAgainstZero) {
  EnumerationOperee E(true);
  signed char b = 9;
  Entier(m_clD, 0);
  // An absent value equals 0.
  m_clG.SetTypeSimple(KLT_ENUMERATION, false);
  m_clG.SetPointeur(nullptr);
  ASSERT_TRUE(m_pclVM->__bEgalite(&m_clG, &m_clD, &b, L"=", nullptr, e()));
  EXPECT_EQ(b, 1);
  // A value whose type accepts null is not 0 and is greater than 0.
  m_clG.SetPointeur(E[L"A"]);
  // A is the first member, at position 0, yet it does not equal the integer 0 here.
  ASSERT_TRUE(m_pclVM->__bEgalite(&m_clG, &m_clD, &b, L"=", nullptr, e()));
  EXPECT_EQ(b, 0);
  ASSERT_TRUE(m_pclVM->__bSuperieur(&m_clG, &m_clD, &b, L">", nullptr, e()));
  EXPECT_EQ(b, 1);
  int nOrdre = 0;
  // The operands are swapped, so 0 against A gives -1, in agreement with A > 0 just above.
  ASSERT_TRUE(m_pclVM->bCompare(&m_clD, &m_clG, &nOrdre, nullptr, 0, e()));
  EXPECT_EQ(nOrdre, -1);
  // E is destroyed at the end of the body, before TearDown purges this slot.
  m_clG.SetTypeSimple(0, false);
}

TEST_F(vmOperateur, ValuesOfOneEnumerationAreEqualAndOrderedByDeclaration) {
  EnumerationOperee E(false);
  const auto Valeur = [](CSLevel& cl, CValeurEnumerationExec* p) {
    cl.SetTypeSimple(KLT_ENUMERATION, false);
    cl.SetPointeur(p);
  };
  // For each pair: whether equal, whether less, and the sign of the order. For example C against B
  // gives 0, 1, -1, the same as A against B, because C stands for A.
  const struct {
    const wchar_t* pszG;
    const wchar_t* pszD;
    int nEgal, nInferieur, nOrdre;
  } tabCas[] = {
      {L"A", L"A", 1, 0, 0}, {L"A", L"B", 0, 1, -1}, {L"B", L"A", 0, 0, 1}, {L"C", L"A", 1, 0, 0}, {L"C", L"B", 0, 1, -1},
  };
  for (const auto& c : tabCas) {
    Valeur(m_clG, E[c.pszG]);
    Valeur(m_clD, E[c.pszD]);
    signed char b = 9;
    ASSERT_TRUE(m_pclVM->__bEgalite(&m_clG, &m_clD, &b, L"=", nullptr, e())) << m_pclVM->pclGetErreur()->nGetUserErrorCode();
    EXPECT_EQ(b, c.nEgal) << c.pszG << c.pszD;
    ASSERT_TRUE(m_pclVM->__bInferieur(&m_clG, &m_clD, &b, L"<", nullptr, e()));
    EXPECT_EQ(b, c.nInferieur) << c.pszG << c.pszD;
    int nOrdre = 9;
    ASSERT_TRUE(m_pclVM->bCompare(&m_clG, &m_clD, &nOrdre, nullptr, 0, e()));
    EXPECT_EQ(nOrdre, c.nOrdre) << c.pszG << c.pszD;
  }
  // The name of a value is its text.
  CXYString<wchar_t> clTexte;
  // The alias counts for comparison only: the text of C is "C", not "A". A null value returns code
  // 105 instead of 0.
  EXPECT_EQ(gpclServicesValeur->vnTexteEnumeration(E[L"C"], &clTexte), 0);
  EXPECT_STREQ(clTexte.pszGet(), L"C");
  EXPECT_EQ(gpclServicesValeur->vnTexteEnumeration(nullptr, &clTexte), 105);
  // A variable's property Nom (9) reads the name of the value it holds.
  alignas(8) unsigned char abyValeur[8] = {};
  // Writes the value in the memory form that the variable built next is given to read.
  CValeurEnumerationExec::s_EcritMemoire(abyValeur, E[L"B"]);
  auto* pclVariable = new CVariableSpecial(CVariable::kETAT_INITIALISE | CVariable::kETAT_DISPONIBLE,
                                           CTypeCommun(KLT_ENUMERATION), abyValeur, nullptr, nullptr);
  // The property is chosen first; the push that follows then delivers the name "B" as text rather
  // than the enumeration value.
  ASSERT_TRUE(pclVariable->vbSetProperty(9, e()));
  CSLevel clNom;
  ASSERT_TRUE(pclVariable->vbEmpile(&clNom, m_pclVM, e(), 0));
  EXPECT_EQ(sTexte(clNom), L"B");
  // clNom is local to the test, so TearDown does not empty it.
  clNom.PurgeEtVide(m_pclVM);
  pclVariable->vRelease();
  m_clG.SetTypeSimple(0, false);
  m_clD.SetTypeSimple(0, false);
}

TEST_F(vmOperateur, NullRulesOfTheLogicalOperators) {
  signed char b = 9;
  Entier(m_clG, 0, true);
  Entier(m_clD, 0, true);
  // Two null operands give 1, for OR as well as for AND.
  ASSERT_TRUE(m_pclVM->__bOULogique(&m_clG, &m_clD, &b, e()));
  EXPECT_EQ(b, 1);
  ASSERT_TRUE(m_pclVM->__bETLogique(&m_clG, &m_clD, &b, e()));
  EXPECT_EQ(b, 1);
  m_clD.SetTypeSimple(KLT_BOOL, false);
  m_clD.Ecrit<u32>(0);
  // Beside a non-null operand the null has no weight: with false, OR gives 0; with the text "12",
  // which counts as true, AND gives 1.
  ASSERT_TRUE(m_pclVM->__bOULogique(&m_clG, &m_clD, &b, e()));
  EXPECT_EQ(b, 0);
  Texte(m_clD, L"12");
  ASSERT_TRUE(m_pclVM->__bETLogique(&m_clG, &m_clD, &b, e()));
  EXPECT_EQ(b, 1);
  ASSERT_TRUE(m_pclVM->__bNONLogique(&m_clD, &b, e()));
  EXPECT_EQ(b, 0);
}

TEST_F(vmOperateur, StringMatchingOperators) {
  // The text differs from "BONJOUR" by its leading blanks and by its case. The strict prefix test
  // fails on both and the strict search on case alone, while the flexible forms ignore the two
  // differences.
  Texte(m_clG, L"  Bonjour le monde ");
  Texte(m_clD, L"BONJOUR");
  signed char b = 9;
  ASSERT_TRUE(m_pclVM->__bCommencePar(&m_clG, &m_clD, &b, L"[=", e()));
  EXPECT_EQ(b, 0);
  ASSERT_TRUE(m_pclVM->__bCommenceParSouple(&m_clG, &m_clD, &b, L"[~", e()));
  EXPECT_EQ(b, 1);
  ASSERT_TRUE(m_pclVM->__bContient(&m_clG, &m_clD, &b, L"[=]", e()));
  EXPECT_EQ(b, 0);
  ASSERT_TRUE(m_pclVM->__bContientSouple(&m_clG, &m_clD, &b, L"[~]", e()));
  EXPECT_EQ(b, 1);
  m_clD.PurgeEtVide(m_pclVM);
  Texte(m_clD, L"monde");
  ASSERT_TRUE(m_pclVM->__bTerminePar(&m_clG, &m_clD, &b, L"=]", e()));
  EXPECT_EQ(b, 0);   // the trailing blank
  ASSERT_TRUE(m_pclVM->__bTermineParSouple(&m_clG, &m_clD, &b, L"~]", e()));
  EXPECT_EQ(b, 1);
  // A number matched against a text.
  m_clG.PurgeEtVide(m_pclVM);
  Entier(m_clG, 1234);
  m_clD.PurgeEtVide(m_pclVM);
  Texte(m_clD, L"12");
  // The number is read as "1234", which begins with "12".
  ASSERT_TRUE(m_pclVM->__bCommencePar(&m_clG, &m_clD, &b, L"[=", e()));
  EXPECT_EQ(b, 1);
}

}  // namespace
}  // namespace vj
