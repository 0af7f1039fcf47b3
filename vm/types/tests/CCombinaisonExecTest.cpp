// Combinations at execution: the option table, lookups and exclusions, and
// the values built from integers, texts, dynamic values and names, their
// text, union, difference, equality and assignment, in memory too.
#include "vm/types/CCombinaisonExec.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeEnumerations.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/FakeValeursMachine.h"
#include "tests/support/MachineCalculTest.h"
#include "tests/support/ValeursAny.h"
#include "util/strings/CXYString.h"
#include "vm/Source/VMstack.h"
#include "vm/objects/CServicesValeurVM.h"
#include "vm/types/CMemoireKL.h"
#include "vm/types/CObjetCombinaison.h"
#include "vm/types/CTypeCommun.h"

namespace vj {
namespace {

using test::Option;
using test::STRef;

// Each test builds its own manager and element, declares types through the helpers below, then
// compares readable texts instead of walking options by hand. The combination types are allocated
// with new, handed to the manager through pclDeclare and never deleted by the tests.
class CombinaisonTest : public test::CTestAllocateurCompte {
 protected:
  void TearDown() override {
    // The element was built on the manager's raw pointer, so it goes first. Both are destroyed
    // here rather than with the fixture's members, so that they are gone before the base class
    // runs its own TearDown.
    m_pclElement.reset();
    m_pclGest.reset();
    CTestAllocateurCompte::TearDown();
  }
  CCombinaisonExec* pclCombinaison(const wchar_t* pszNom) {
    return test::pclDeclare(*m_pclGest, new CCombinaisonExec(pszNom, m_pclElement->clElement()));
  }
  // A combination of options A, B, C (associated values 1, 2, 4) and a
  // composite AB including A and B.
  CCombinaisonExec* pclABC(const wchar_t* pszNom = L"Style") {
    // The second number of each STRef is the option's position, and AB names its parts by those
    // references. AB carries an empty CAny, so it has no number of its own to match or to add to a
    // sum.
    CCombinaisonExec* c = pclCombinaison(pszNom);
    c->DeclareMembre(Option(L"A", STRef{0, 0}, test::AnyEntier(8, 1)));
    c->DeclareMembre(Option(L"B", STRef{0, 1}, test::AnyEntier(8, 2)));
    c->DeclareMembre(Option(L"C", STRef{0, 2}, test::AnyEntier(8, 4)));
    c->DeclareMembre(Option(L"AB", STRef{0, 3}, CAny(), {STRef{0, 0}, STRef{0, 1}}));
    // ASSERT_TRUE cannot be used here: it returns without a value, which does not compile in a
    // function returning a pointer. A failed build is therefore reported, and the test goes on.
    EXPECT_TRUE(c->bConstruitOptionReelle());
    return c;
  }
  // Writes the option table as "name:index " in table order, with a trailing space that the
  // expected strings must repeat. An index of -1 marks a composite option of the type.
  static std::wstring Table(const CCombinaisonExecCommun& cl) {
    std::wstring s;
    for (int i = 0; i < cl.nGetNbOption(); ++i) {
      const COptionCombinaisonExec* p = cl.pclGetOptionTable(i);
      s += p->pszGetNom() + std::wstring(L":") + std::to_wstring(p->nGetIndice()) + L" ";
    }
    return s;
  }
  // Joins the option names with "+". The text "(none)" stands for a value that holds no option,
  // which keeps it distinct from an empty result in the failure messages.
  static std::wstring Texte(const CObjetCombinaison* p) {
    CXYString<wchar_t> s;
    CCombinaisonExecCommun::__s_ConstruitChaine(p, s, L"+", L"(none)");
    return s.pszGet();
  }
  static std::wstring Texte(const CManipuleCombinaison& cl) { return Texte(cl.pclGet()); }

  // Must stay declared before m_pclElement: members are initialised in declaration order, and the
  // element's initialiser reads this pointer.
  std::unique_ptr<CGestPOOExec> m_pclGest = std::make_unique<CGestPOOExec>(nullptr);
  std::unique_ptr<test::CElementTest> m_pclElement = std::make_unique<test::CElementTest>(m_pclGest.get());
  CXError m_clErreur{&gstMyModuleInfo0};
};

TEST_F(CombinaisonTest, InheritedOptionsAreDirect) {
  // The order of these two calls matters: Base is the second link, number 1. That is the number
  // passed to AjouteExtension below and the first number in the references of Base's own options.
  m_pclElement->nAjouteLienCombinaison(L"Derivee", {});
  m_pclElement->nAjouteLienCombinaison(L"Base", {});
  CCombinaisonExec* b = pclCombinaison(L"Base");
  b->DeclareMembre(Option(L"A", STRef{1, 0}));
  b->DeclareMembre(Option(L"B", STRef{1, 1}));
  b->DeclareMembre(Option(L"C", STRef{1, 2}, CAny(), {STRef{1, 0}, STRef{1, 1}}));
  CCombinaisonExec* d = pclCombinaison(L"Derivee");
  d->AjouteExtension(1);
  // E includes the option {0, 0}, which is D, declared on the next line. The build therefore has
  // to resolve references to options declared later.
  d->DeclareMembre(Option(L"E", STRef{0, 1}, CAny(), {STRef{0, 0}}));
  d->DeclareMembre(Option(L"D", STRef{0, 0}));
  ASSERT_TRUE(d->bConstruitOptionReelle());
  EXPECT_EQ(Table(*b), L"A:0 B:1 C:-1 ");
  // Inherited options come first, then the type's own, with the composite E last although it was
  // declared before D. C is composite in Base (-1) but takes the real index 2 here, which is why
  // four options count as direct.
  EXPECT_EQ(Table(*d), L"A:0 B:1 C:2 D:3 E:-1 ");
  EXPECT_EQ(d->nGetNbElementDirect(), 4);
  // The derived table holds its own entry for C, linked back to Base's entry, so the two tables do
  // not share option objects.
  EXPECT_EQ(d->pclGetOptionTable(2)->pclGetBase(), b->pclGetOptionTable(2));
  // Lookups: by reference among the direct options, by name with or
  // without the inherited ones.
  EXPECT_EQ(d->pclGetOption(STRef{0, 0}), d->pclGetOptionTable(3));
  // {0, 1} is E, a composite: the lookup by reference misses it, while the lookup by name below
  // finds it. Names match whatever their case, and a second argument of 1 leaves out inherited
  // options, so "A" is then not found.
  EXPECT_EQ(d->pclGetOption(STRef{0, 1}), nullptr);
  EXPECT_EQ(d->pclGetOption(L"a", 0), d->pclGetOptionTable(0));
  EXPECT_EQ(d->pclGetOption(L"A", 1), nullptr);
  EXPECT_EQ(d->pclGetOption(L"e", 1), d->pclGetOptionTable(4));
  // A value member among the options stops the build.
  CCombinaisonExec* f = pclCombinaison(L"F");
  f->DeclareMembre(test::Valeur(L"V", STRef{0, 0}));
  EXPECT_FALSE(f->bConstruitOptionReelle());
  EXPECT_EQ(f->nGetNbOption(), 0);
}

TEST_F(CombinaisonTest, ValuesFromIntegersAndTexts) {
  CCombinaisonExec* c = pclABC();
  EXPECT_EQ(c->pclDepuisValeur(test::AnyEntier(8, 0), nullptr), nullptr);
  // 5 is 1 + 4, so A and C are taken and B (2) is not.
  CManipuleCombinaison cl(c->pclDepuisValeur(test::AnyEntier(8, 5), nullptr));
  EXPECT_EQ(Texte(cl), L"A+C");
  // The value has type 4 while the options' numbers have type 8; the match is still made on the
  // number. Prend replaces the value held, so A and C do not remain.
  cl.Prend(c->pclDepuisValeur(test::AnyEntier(4, 2), nullptr));
  EXPECT_EQ(Texte(cl), L"B");
  // Texts: the options whose associated text contains the value's.
  CCombinaisonExec* t = pclCombinaison(L"T");
  t->DeclareMembre(Option(L"Gras", STRef{0, 0}, test::AnyTexte(CXYString<wchar_t>(L"xg"))));
  t->DeclareMembre(Option(L"Fin", STRef{0, 1}, test::AnyTexte(CXYString<wchar_t>(L"yf"))));
  ASSERT_TRUE(t->bConstruitOptionReelle());
  // "g" occurs in "xg" but not in "yf", so one option is taken.
  cl.Prend(t->pclDepuisValeur(test::AnyTexte(CXYString<wchar_t>(L"g")), nullptr));
  EXPECT_EQ(Texte(cl), L"Gras");
  EXPECT_EQ(t->pclDepuisValeur(test::AnyTexte(CXYString<wchar_t>(L"")), nullptr), nullptr);
}

TEST_F(CombinaisonTest, ValuesFromOtherValues) {
  test::CMachineCalculTest calcul;
  CCombinaisonExec* c = pclCombinaison(L"R");
  // These are the bits of the doubles 0.5 and 1.0. They must be matched as reals: each bit set in
  // 0.5 is also set in 1.0, so a test on bits would take Demi along with Un.
  c->DeclareMembre(Option(L"Demi", STRef{0, 0}, test::AnyEntier(12, 0x3FE0000000000000ull)));
  c->DeclareMembre(Option(L"Un", STRef{0, 1}, test::AnyEntier(12, 0x3FF0000000000000ull)));
  ASSERT_TRUE(c->bConstruitOptionReelle());
  CManipuleCombinaison cl(c->pclDepuisValeur(test::AnyEntier(12, 0x3FF0000000000000ull), nullptr));
  EXPECT_EQ(Texte(cl), L"Un");
}

TEST_F(CombinaisonTest, ValuesFromNames) {
  CCombinaisonExec* c = pclABC();
  // With nOptions at 0 an unknown piece refuses the whole text; with 1 it is skipped. Spaces
  // belong to the piece: "A + B" splits into "A " and " B", neither of which is an option, so it
  // is refused in the first case and gives a value without options in the second.
  const struct {
    const wchar_t* pszTexte;
    unsigned int nOptions;
    const wchar_t* pszAttendu;  // null: refused with 1189
    const wchar_t* pszPiece;    // the piece the error names
  } cas[] = {
      {L"A+B", 0, L"A+B", nullptr},   {L"A,B", 0, L"A+B", nullptr},   {L"c+a", 0, L"A+C", nullptr},
      {L"", 0, L"(none)", nullptr},   {L"AB", 0, L"AB", nullptr},     {L"A + B", 0, nullptr, L"A "},
      {L"A + B", 1, L"(none)", nullptr}, {L"A+", 0, nullptr, L"<>"}, {L"A+Z", 1, L"A", nullptr},
  };
  for (const auto& k : cas) {
    // Without this reset, the 1189 left by an earlier row could satisfy the check of a later one.
    m_clErreur.RAZ();
    CManipuleCombinaison cl(c->pclDepuisChaine(CXYString<wchar_t>(k.pszTexte), k.nOptions, &m_clErreur));
    if (k.pszAttendu == nullptr) {
      EXPECT_EQ(cl.pclGet(), nullptr) << k.pszTexte;
      EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1189u) << k.pszTexte;
      // "<>" in the table stands for an empty piece, such as the one after the separator in "A+",
      // and is turned into an empty name here. For "A + B" the message must contain "<A >", space
      // included.
      const std::wstring sPiece = std::wstring(L"<") + (std::wstring(k.pszPiece) == L"<>" ? L"" : k.pszPiece) + L">";
      EXPECT_NE(std::wstring(m_clErreur.pszGetUserMessage()).find(sPiece), std::wstring::npos) << k.pszTexte;
    } else {
      // An accepted text gives an object even when it holds no option, unlike the integer 0, which
      // gives a null pointer.
      ASSERT_NE(cl.pclGet(), nullptr) << k.pszTexte;
      EXPECT_EQ(Texte(cl), k.pszAttendu) << k.pszTexte;
    }
  }
  CAny clAny;
  ASSERT_TRUE(c->bChaineVersAny(L"B,A", clAny, &m_clErreur));
  EXPECT_EQ(clAny.nGetType(), 136);
  EXPECT_EQ(Texte(CObjetCombinaison::s_pclDepuisAny(clAny)), L"A+B");
  EXPECT_FALSE(c->bChaineVersAny(L"Q", clAny, &m_clErreur));
}

TEST_F(CombinaisonTest, TextInNameOrder) {
  CCombinaisonExec* c = pclCombinaison(L"Ordre");
  c->DeclareMembre(Option(L"Zèbre", STRef{0, 0}));
  c->DeclareMembre(Option(L"ane", STRef{0, 1}));
  c->DeclareMembre(Option(L"Mule", STRef{0, 2}));
  ASSERT_TRUE(c->bConstruitOptionReelle());
  // Neither the order of declaration nor that of this text is kept: the result is sorted by name,
  // ignoring case. By character code "ane" would come last, after both capitals.
  CManipuleCombinaison cl(c->pclDepuisChaine(CXYString<wchar_t>(L"Zèbre,Mule,ane"), 0, nullptr));
  CXYString<wchar_t> s;
  CCombinaisonExecCommun::__s_ConstruitChaine(cl.pclGet(), s, L", ", nullptr);
  EXPECT_STREQ(s.pszGet(), L"ane, Mule, Zèbre");
  // s still holds the previous text, so this also shows that a null value clears the destination.
  CCombinaisonExecCommun::__s_ConstruitChaine(nullptr, s, L", ", nullptr);
  EXPECT_STREQ(s.pszGet(), L"");
}

TEST_F(CombinaisonTest, ExclusionsRefuseTheSecondOption) {
  CCombinaisonExec* c = pclABC();
  // The pair is declared as C then A, and the checks below add C to a value already holding A.
  c->AjouteExclusion(STRef{0, 2}, STRef{0, 0});
  COptionCombinaisonExec* a = c->pclGetOptionTable(0);
  COptionCombinaisonExec* cc = c->pclGetOptionTable(2);
  CManipuleCombinaison cl(new CObjetCombinaison(a));
  EXPECT_FALSE(cl.pclGet()->bAjouteOption(cc, c, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1191u);
  // A refused option leaves the value as it was.
  EXPECT_EQ(cl.pclGet()->nGetNbOption(), 1);
  // Without a type nothing is checked.
  EXPECT_TRUE(cl.pclGet()->bAjouteOption(cc, nullptr, nullptr));
  EXPECT_EQ(cl.pclGet()->nGetNbOption(), 2);
  // A text naming both is refused; so is an integer taking both.
  EXPECT_EQ(c->pclDepuisChaine(CXYString<wchar_t>(L"A+C"), 0, &m_clErreur), nullptr);
  CManipuleCombinaison clEntier(c->pclDepuisValeur(test::AnyEntier(8, 7), &m_clErreur));
  EXPECT_EQ(Texte(clEntier), L"A+B");  // stops at C, the value built so far
}

TEST_F(CombinaisonTest, SharedValuesAreCopiedBeforeChanging) {
  CCombinaisonExec* c = pclABC();
  // Baseline for the count below: one option in a and two in b make three more references on the
  // type.
  const int nType = c->nGetCompteur();
  CManipuleCombinaison a(c->pclDepuisChaine(CXYString<wchar_t>(L"A"), 0, nullptr));
  CManipuleCombinaison b(c->pclDepuisChaine(CXYString<wchar_t>(L"B+C"), 0, nullptr));
  EXPECT_EQ(c->nGetCompteur(), nType + 3);  // each option held counts on the type
  // Union of a shared value with an unshared one, in both orders.
  CManipuleCombinaison aPartage(a);
  CManipuleCombinaison u1(a);
  CManipuleCombinaison bCopie(new CObjetCombinaison());
  // Copying into a fresh object gives bCopie a value of its own, whereas copying the handle would
  // have shared b's.
  bCopie.pclGet()->CopieDirecte(*b.pclGet(), -1);
  ASSERT_TRUE(u1.bAjoute(bCopie, c, nullptr));
  EXPECT_EQ(Texte(u1), L"A+B+C");
  EXPECT_EQ(Texte(a), L"A");  // the shared value did not change
  CManipuleCombinaison u2(b);
  CManipuleCombinaison aCopie(new CObjetCombinaison());
  aCopie.pclGet()->CopieDirecte(*a.pclGet(), -1);
  ASSERT_TRUE(u2.bAjoute(aCopie, c, nullptr));
  EXPECT_EQ(Texte(u2), L"A+B+C");
  // The two unions were built from opposite sides, so equality must not depend on the order in
  // which options were added.
  EXPECT_TRUE(CManipuleCombinaison::s_bEgalite(u1, u2));
  // Both shared: a new value.
  CManipuleCombinaison u3(a);
  CManipuleCombinaison bPartage(b);
  ASSERT_TRUE(u3.bAjoute(bPartage, c, nullptr));
  // u3 started on the very object a holds, so the union had to move it to another one before
  // writing.
  EXPECT_NE(u3.pclGet(), a.pclGet());
  EXPECT_EQ(Texte(u3), L"A+B+C");
  // An empty handle takes the source's value.
  CManipuleCombinaison vide;
  ASSERT_TRUE(vide.bAjoute(b, c, nullptr));
  // No copy is made here: both handles now point to the same object, and a later change through
  // either must separate them first.
  EXPECT_EQ(vide.pclGet(), b.pclGet());
  // Difference on a shared value.
  u3.Supprime(aPartage);
  EXPECT_EQ(Texte(u3), L"B+C");
  EXPECT_EQ(Texte(a), L"A");
  // Removes by position in the value, not by position in the type's table.
  u3.SupprimeOption_(0);
  EXPECT_EQ(u3.pclGet()->nGetNbOption(), 1);
  // The handle must hold each option of the argument: u3 has one of b's two, so this is false, and
  // the reverse is true. An empty argument answers false rather than counting as contained.
  EXPECT_TRUE(u3.bOptionActive(b) == false);
  EXPECT_TRUE(b.bOptionActive(u3));
  EXPECT_FALSE(b.bOptionActive(CManipuleCombinaison()));
}

TEST_F(CombinaisonTest, Equality) {
  CCombinaisonExec* c = pclABC(L"Projet.Style");
  CCombinaisonExec* d = pclABC(L"Style");
  // E has just the name A in common with C; X and X2 have no counterpart there.
  CCombinaisonExec* e = pclCombinaison(L"Style2.Style");
  e->DeclareMembre(Option(L"A", STRef{0, 0}));
  e->DeclareMembre(Option(L"X", STRef{0, 1}));
  e->DeclareMembre(Option(L"X2", STRef{0, 2}));
  ASSERT_TRUE(e->bConstruitOptionReelle());
  CManipuleCombinaison ca(c->pclDepuisChaine(CXYString<wchar_t>(L"A+B"), 0, nullptr));
  CManipuleCombinaison cb(c->pclDepuisChaine(CXYString<wchar_t>(L"B+A"), 0, nullptr));
  CManipuleCombinaison da(d->pclDepuisChaine(CXYString<wchar_t>(L"A+B"), 0, nullptr));
  CManipuleCombinaison ea(e->pclDepuisChaine(CXYString<wchar_t>(L"A"), 0, nullptr));
  CManipuleCombinaison ca1(c->pclDepuisChaine(CXYString<wchar_t>(L"A"), 0, nullptr));
  EXPECT_TRUE(CManipuleCombinaison::s_bEgalite(ca, cb));
  // A handle without an object equals one whose object holds no option.
  EXPECT_TRUE(CManipuleCombinaison::s_bEgalite(CManipuleCombinaison(), CManipuleCombinaison(new CObjetCombinaison())));
  EXPECT_FALSE(CManipuleCombinaison::s_bEgalite(ca, ca1));
  // Other types: equal by name when the relation is exact.
  test::CEspionManagerTypeExterne manager;
  EXPECT_TRUE(CManipuleCombinaison::s_bEgalite(ca, da));
  // E relates to C with a conflict-free but partial mapping: A matches A.
  EXPECT_TRUE(CManipuleCombinaison::s_bEgalite(ca1, ea));
}

TEST_F(CombinaisonTest, AssignmentOfSlots) {
  CCombinaisonExec* c = pclABC(L"Projet.Style");
  CCombinaisonExec* d = pclABC(L"Style");
  CManipuleCombinaison clCible(c->pclDepuisChaine(CXYString<wchar_t>(L"C"), 0, nullptr));
  CSLevel cl;
  // The integer 0 empties; 1 fails at place 110.
  cl.SetTypeSimple(8, false);
  cl.Ecrit<i32>(1);
  EXPECT_FALSE(CCombinaisonExecCommun::s_bAffecteValeur(clCible, c, &cl, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1019u);
  EXPECT_NE(std::wstring(m_clErreur.pszGetUserMessage()).find(L"110"), std::wstring::npos);
  // The failed assignment leaves the target's old value in place.
  EXPECT_EQ(Texte(clCible), L"C");
  cl.Ecrit<i32>(0);
  ASSERT_TRUE(CCombinaisonExecCommun::s_bAffecteValeur(clCible, c, &cl, &m_clErreur));
  EXPECT_EQ(clCible.pclGet(), nullptr);
  // A combination of the declared type is shared.
  CManipuleCombinaison clSource(c->pclDepuisChaine(CXYString<wchar_t>(L"A+B"), 0, nullptr));
  cl.SetTypeSimple(136, false);
  cl.SetPointeur(clSource.pclGet());
  ASSERT_TRUE(CCombinaisonExecCommun::s_bAffecteValeur(clCible, c, &cl, &m_clErreur));
  // The same object is shared, not an equal copy.
  EXPECT_EQ(clCible.pclGet(), clSource.pclGet());
  // A combination of another type with options of the same names is mapped
  // onto the declared type (the same members here: the options of D).
  CManipuleCombinaison clAutre(d->pclDepuisChaine(CXYString<wchar_t>(L"B+C"), 0, nullptr));
  cl.SetPointeur(clAutre.pclGet());
  test::CEspionManagerTypeExterne manager;
  ASSERT_TRUE(CCombinaisonExecCommun::s_bAffecteValeur(clCible, c, &cl, &m_clErreur));
  ASSERT_NE(clCible.pclGet(), nullptr);
  // The mapped value must hold C's own option objects, not D's of the same name. The texts cannot
  // tell them apart, so the owning type is compared by address; the source value keeps D's
  // options.
  EXPECT_EQ(&clCible.pclGet()->pclGetOption(0)->clGetCombinaison(), c);
  EXPECT_EQ(Texte(clCible), L"B+C");
  EXPECT_EQ(Texte(clAutre), L"B+C");
  EXPECT_EQ(&clAutre.pclGet()->pclGetOption(0)->clGetCombinaison(), d);
  // An exclusion of the declared type fails the assignment.
  c->AjouteExclusion(STRef{0, 1}, STRef{0, 2});
  EXPECT_FALSE(CCombinaisonExecCommun::s_bAffecteValeur(clCible, c, &cl, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1191u);
  // clAutre is declared after the slot and so destroyed before it. Resetting the type keeps the
  // slot from ending as a combination that points to a value already let go.
  cl.SetTypeSimple(0, false);
}

TEST_F(CombinaisonTest, OptionsOfTypesNotRelatedExactlyAreDropped) {
  CCombinaisonExec* c = pclCombinaison(L"Style");
  c->DeclareMembre(Option(L"A", STRef{0, 0}));
  c->DeclareMembre(Option(L"B", STRef{0, 1}));
  ASSERT_TRUE(c->bConstruitOptionReelle());
  // Two options of the other type bear the same name: a conflict.
  CCombinaisonExec* d = pclCombinaison(L"Autre.Style");
  d->DeclareMembre(Option(L"A", STRef{0, 0}));
  // Names are compared without case, so "a" collides with "A".
  d->DeclareMembre(Option(L"a", STRef{0, 1}));
  d->DeclareMembre(Option(L"B", STRef{0, 2}));
  ASSERT_TRUE(d->bConstruitOptionReelle());
  test::CEspionManagerTypeExterne manager;
  CManipuleCombinaison clValeur(d->pclDepuisChaine(CXYString<wchar_t>(L"A+B"), 0, nullptr));
  // Every option of the pair is treated alike: all dropped.
  ASSERT_TRUE(c->__bVerifieAffectation(clValeur, &m_clErreur));
  EXPECT_EQ(clValeur.pclGet(), nullptr);
  CManipuleCombinaison clC(c->pclDepuisChaine(CXYString<wchar_t>(L"A+B"), 0, nullptr));
  CManipuleCombinaison clD(d->pclDepuisChaine(CXYString<wchar_t>(L"A+B"), 0, nullptr));
  EXPECT_FALSE(CManipuleCombinaison::s_bEgalite(clC, clD));
  // The walks are the check above and the equality. Each value holds two options, so asking once
  // per option would give a higher count.
  EXPECT_EQ(manager.m_nOperations, 2);  // one relation asked per walk
}

TEST_F(CombinaisonTest, AssociatedValueSums) {
  test::CMachineCalculTest calcul;
  CCombinaisonExec* c = pclABC();
  CManipuleCombinaison cl(c->pclDepuisChaine(CXYString<wchar_t>(L"A+C+AB"), 0, nullptr));
  CSLevel niveau;
  cl.GetValeurAssociee(&niveau);
  EXPECT_EQ(niveau.wGetTypeMasque(), 8);
  // 1 for A plus 4 for C. AB has no associated value and adds nothing, not even the 3 of its
  // parts.
  EXPECT_EQ(niveau.Lit<i32>(), 5);
  // The slot is emptied before it is used again for the next result.
  niveau.PurgeEtVide(nullptr);
  CManipuleCombinaison().GetValeurAssociee(&niveau);
  EXPECT_EQ(niveau.wGetTypeMasque(), 16);
  niveau.PurgeEtVide(nullptr);
}

// Inside the machine (its own calculation bound, no library loaded), the
// associated value of several options is their sum, not the first one.
TEST_F(CombinaisonTest, AssociatedValueOfSeveralOptionsInsideTheMachine) {
  test::CEnvironnementVM env;
  CCombinaisonExec* c = pclABC();
  const struct {
    const wchar_t* pszOptions;
    // Sum of the associated values: B+C is 2 + 4, A+B+C is 1 + 2 + 4. The single option B checks
    // that one value comes back unchanged.
    i32 nSomme;
  } tabCas[] = {{L"B+C", 6}, {L"A+B+C", 7}, {L"B", 2}};
  for (const auto& cas : tabCas) {
    CManipuleCombinaison cl(c->pclDepuisChaine(CXYString<wchar_t>(cas.pszOptions), 0, nullptr));
    CSLevel niveau;
    cl.GetValeurAssociee(&niveau);
    EXPECT_EQ(niveau.wGetTypeMasque(), 8) << cas.pszOptions;
    EXPECT_EQ(niveau.Lit<i32>(), cas.nSomme) << cas.pszOptions;
    niveau.PurgeEtVide(nullptr);
  }
}

TEST_F(CombinaisonTest, TypedMemory) {
  // The value services' own answers for combinations.
  test::CInstalleServicesValeur installe(&gclServicesValeurVM);
  CCombinaisonExec* c = pclABC();
  CTypeCommun clType(136);
  unsigned char aby[8];
  // aby starts with indeterminate bytes, so this call must come before anything reads a value from
  // it.
  ASSERT_TRUE(CMemoireKL::bInitMemoire(aby, clType, nullptr, nullptr));
  // Neither of the two expected answers, so the check proves that the call wrote its result.
  signed char bNull = -1;
  ASSERT_TRUE(CMemoireKL::bOperateurIsNull(aby, clType, bNull, 0, nullptr, nullptr));
  EXPECT_EQ(bNull, 1);
  // Names added to the value in memory; an unknown name changes nothing.
  ASSERT_TRUE(c->bAffecteChaineGenerique(aby, L"B", 0, &m_clErreur));
  // The second name joins the first instead of replacing it, hence "A+B" below.
  ASSERT_TRUE(c->bAffecteChaineGenerique(aby, L"A", 0, &m_clErreur));
  EXPECT_FALSE(c->bAffecteChaineGenerique(aby, L"Z", 0, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1189u);
  CObjetCombinaison* p = CObjetCombinaison::s_pclLitMemoire(aby);
  EXPECT_EQ(Texte(p), L"A+B");
  ASSERT_TRUE(CMemoireKL::bOperateurIsNull(aby, clType, bNull, 0, nullptr, nullptr));
  EXPECT_EQ(bNull, 0);
  // A copy shares the value; the ends release it.
  unsigned char abyCopie[8] = {};
  ASSERT_TRUE(CMemoireKL::bCopieMemoire(abyCopie, aby, clType, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(CObjetCombinaison::s_pclLitMemoire(abyCopie), p);
  EXPECT_TRUE(p->bPartage());
  CMemoireKL::TermMemoire(abyCopie, clType, nullptr, 0, 0, nullptr);
  // Ending the copy gives up one holder; aby still keeps the object alive, so p can be read here.
  EXPECT_FALSE(p->bPartage());
  CMemoireKL::TermMemoire(aby, clType, nullptr, 0, 0, nullptr);
  // Ending the memory also resets it to null. p was the last holder's object and must not be used
  // from here on.
  EXPECT_EQ(CObjetCombinaison::s_pclLitMemoire(aby), nullptr);
}

}  // namespace
}  // namespace vj
