// Enumerations at execution: the value table (aliases, extensions), the
// lookups, texts, typed memory, ordering and equality, and the translation
// of values between enumerations.
#include "vm/types/CEnumerationExec.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/FakeEnumerations.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/FakeValeursMachine.h"
#include "tests/support/MachineCalculTest.h"
#include "tests/support/ValeursAny.h"
#include "util/strings/CXYString.h"
#include "vm/Source/VMstack.h"
#include "vm/types/CMemoireKL.h"
#include "vm/types/CTypeCommun.h"

namespace vj {
namespace {

using test::STRef;
using test::Valeur;

// Checks how enumerations behave at execution, by declaring members, building the value table with
// bConstruitValeurReelle, then looking values up, converting, storing and comparing them. The
// order matters: lookups and comparisons work on table entries, which exist only once a build has
// succeeded. A stored value is simply a pointer to its table entry, so expected results are
// compared by address. The fixture holds the loader and the element that the enumerations are
// attached to, plus one error object that a test's successive calls share.
class EnumerationTest : public test::CTestAllocateurCompte {
 protected:
  // The element goes before the loader it was constructed with, and both go before the base
  // TearDown. Left to the destructors, they would still be alive while the base TearDown runs.
  void TearDown() override {
    m_pclElement.reset();
    m_pclGest.reset();
    CTestAllocateurCompte::TearDown();
  }
  // An enumeration declared by the element, registered with the loader.
  CEnumerationExec* pclEnumeration(const wchar_t* pszNom) {
    return test::pclDeclare(*m_pclGest, new CEnumerationExec(pszNom, m_pclElement->clElement()));
  }
  // Names of the value table.
  static std::wstring Table(const CEnumerationExecCommun& cl) {
    // The result keeps table order and ends with a space: A at index 0 then B at index 1 reads
    // "A:0 B:1 ".
    std::wstring s;
    for (int i = 0; i < cl.nGetNbValeur(); ++i) {
      const CValeurEnumerationExec* p = cl.pclGetValeurTable(i);
      s += p->pszGetNom() + std::wstring(L":") + std::to_wstring(p->nGetIndice()) + L" ";
    }
    return s;
  }
  // Copies the pointer p itself, not what it points to, because that is the form a value has in
  // memory. Passing nullptr therefore produces a null value. The result is the caller's own array
  // and lives as long as it does.
  static unsigned char* Memoire(unsigned char (&aby)[8], const void* p) {
    std::memcpy(aby, &p, sizeof p);
    return aby;
  }

  // Declared before m_pclElement because members are initialised in declaration order and the
  // element's initialiser reads this pointer.
  std::unique_ptr<CGestPOOExec> m_pclGest = std::make_unique<CGestPOOExec>(nullptr);
  std::unique_ptr<test::CElementTest> m_pclElement = std::make_unique<test::CElementTest>(m_pclGest.get());
  CXError m_clErreur{&gstMyModuleInfo0};
};

TEST_F(EnumerationTest, AliasesFollowTheDirectValues) {
  CEnumerationExec* e = pclEnumeration(L"E");
  e->DeclareMembre(Valeur(L"A", STRef{0, 0}));
  // The second reference is the alias target: {0, 0} is the reference A was declared with. C is
  // declared between A and B on purpose, so that table order and declaration order differ.
  e->DeclareMembre(Valeur(L"C", STRef{0, 2}, STRef{0, 0}));
  e->DeclareMembre(Valeur(L"B", STRef{0, 1}));
  ASSERT_TRUE(e->bConstruitValeurReelle());
  EXPECT_EQ(Table(*e), L"A:0 B:1 C:0 ");
  // Three table entries but two direct ones: the alias is not counted.
  EXPECT_EQ(e->nGetNbElementDirect(), 2);
  // C stands for A: same member, same index; found in lower case.
  CValeurEnumerationExec* c = e->pclGetValeur(L"c", 0);
  ASSERT_NE(c, nullptr);
  EXPECT_STREQ(c->pszGetNom(), L"C");
  EXPECT_EQ(c->pclGetMembre(), e->pclGetValeurTable(0)->pclGetMembre());
  // pclGetValeur returned the alias's own entry, named C; pclGetValeurReelle goes on to the entry
  // it stands for, A.
  EXPECT_EQ(e->pclGetValeurReelle(L"C"), e->pclGetValeurTable(0));
  // Starts at a value no comparison should give, so the 0 expected below must have been written by
  // the call.
  int n = 9;
  ASSERT_TRUE(CValeurEnumerationExec::s_bEgalite(c, e->pclGetValeurTable(0), n));
  EXPECT_EQ(n, 0);
  // A second build does nothing.
  CValeurEnumerationExec* a = e->pclGetValeurTable(0);
  ASSERT_TRUE(e->bConstruitValeurReelle());
  // The same address shows that the entries were kept, so pointers already stored in memory stay
  // valid after a repeated build.
  EXPECT_EQ(e->pclGetValeurTable(0), a);
}

TEST_F(EnumerationTest, ExtensionsComeWhereTheyStand) {
  // Link 0: D itself, link 1: P, the enumeration D extends.
  m_pclElement->nAjouteLienEnumeration(L"D", {});
  // The first number of a reference is the link, numbered in the order of these calls. P's members
  // below therefore use {1, ...} and D's own use {0, ...}.
  m_pclElement->nAjouteLienEnumeration(L"P", {});
  CEnumerationExec* p = pclEnumeration(L"P");
  p->DeclareMembre(Valeur(L"X", STRef{1, 0}));
  p->DeclareMembre(Valeur(L"Y", STRef{1, 1}));
  p->DeclareMembre(Valeur(L"W", STRef{1, 2}, STRef{1, 0}));
  CEnumerationExec* d = pclEnumeration(L"D");
  // Takes a link number, not an enumeration. Added before Z, the extension puts X and Y ahead of
  // it.
  d->AjouteExtension(1);
  d->DeclareMembre(Valeur(L"Z", STRef{0, 0}));
  // An alias through the other link names the value D inherited.
  d->DeclareMembre(Valeur(L"V", STRef{0, 1}, STRef{1, 1}));
  ASSERT_TRUE(d->bConstruitValeurReelle());
  // Direct values come first, P's X and Y taking 0 and 1 and Z continuing at 2. The aliases follow
  // in the same order, inherited W before V, with the index of their target: W stands for X, so 0,
  // and V for Y, so 1.
  EXPECT_EQ(Table(*d), L"X:0 Y:1 Z:2 W:0 V:1 ");
  // D has its own entry for an inherited value, linked to P's entry through its base. P was not
  // built explicitly here: building D also built it.
  EXPECT_EQ(d->pclGetValeurTable(0)->pclGetBase(), p->pclGetValeurTable(0));
  EXPECT_EQ(d->pclGetValeurTable(3)->pclGetBase(), p->pclGetValeurTable(2));
  // Inherited values are skipped when only declared ones are asked for.
  EXPECT_EQ(d->pclGetValeur(L"X", 1), nullptr);
  EXPECT_EQ(d->pclGetValeur(L"Z", 1), d->pclGetValeurTable(2));
  // This form takes the declaring enumeration and the member's number within it, not an index in
  // D's table. Member 0 of D is Z, which stands at index 2 of the table.
  EXPECT_EQ(d->pclGetValeur(*p, 1), d->pclGetValeurTable(1));
  EXPECT_EQ(d->pclGetValeur(*d, 0), d->pclGetValeurTable(2));

  // Declaration order across the two: the base's values translate into D.
  int n = 0;
  // P's Y becomes D's index 1 and is compared with Z at index 2, hence a negative result. The next
  // comparison has the D value on the left, so translation must work from either side.
  ASSERT_TRUE(CValeurEnumerationExec::s_bCompare(p->pclGetValeurTable(1), d->pclGetValeurTable(2), n));
  EXPECT_LT(n, 0);
  ASSERT_TRUE(CValeurEnumerationExec::s_bCompare(d->pclGetValeurTable(2), p->pclGetValeurTable(0), n));
  EXPECT_GT(n, 0);
  // Two different entries, one in each enumeration, are equal because one is the base of the
  // other.
  ASSERT_TRUE(CValeurEnumerationExec::s_bEgalite(d->pclGetValeurTable(0), p->pclGetValeurTable(0), n));
  EXPECT_EQ(n, 0);
  CValeurEnumerationExec* t = nullptr;
  ASSERT_TRUE(d->bGetValeurDirect(p->pclGetValeurTable(1), t, &m_clErreur));
  EXPECT_EQ(t, d->pclGetValeurTable(1));
  ASSERT_TRUE(d->bGetValeurExtension(p->pclGetValeurTable(1), t));
  // A value of D only is no value of P.
  EXPECT_FALSE(p->bGetValeurExtension(d->pclGetValeurTable(2), t));
}

TEST_F(EnumerationTest, BuildsThatFail) {
  m_pclElement->nAjouteLienEnumeration(L"Boucle", {});
  // Extends itself through its own link.
  CEnumerationExec* e = pclEnumeration(L"Boucle");
  e->AjouteExtension(0);
  // The cycle must end in a failure rather than in endless recursion, and it leaves the table
  // empty.
  EXPECT_FALSE(e->bConstruitValeurReelle());
  EXPECT_EQ(e->nGetNbValeur(), 0);
  // An extension of a type no link gives; an alias naming nothing; an
  // option among the values.
  CEnumerationExec* f = pclEnumeration(L"F");
  // Link 0 is the one link the element has here, so 5 is out of range.
  f->AjouteExtension(5);
  EXPECT_FALSE(f->bConstruitValeurReelle());
  CEnumerationExec* g = pclEnumeration(L"G");
  // The alias targets member 7 of link 0, but G declares only member 0.
  g->DeclareMembre(Valeur(L"A", STRef{0, 0}, STRef{0, 7}));
  EXPECT_FALSE(g->bConstruitValeurReelle());
  CEnumerationExec* h = pclEnumeration(L"H");
  h->DeclareMembre(test::Option(L"O", STRef{0, 0}));
  EXPECT_FALSE(h->bConstruitValeurReelle());
  EXPECT_EQ(h->nGetNbValeur(), 0);
}

TEST_F(EnumerationTest, TextsToValues) {
  CEnumerationExec* e = pclEnumeration(L"Couleur");
  e->DeclareMembre(Valeur(L"Rouge", STRef{0, 0}));
  e->DeclareMembre(Valeur(L"Vert", STRef{0, 1}));
  ASSERT_TRUE(e->bConstruitValeurReelle());
  CValeurEnumerationExec* r = e->pclGetValeurTable(0);
  CValeurEnumerationExec* v = e->pclGetValeurTable(1);
  EXPECT_EQ(e->pclDepuisChaine(L"VERT", CEnumerationExecCommun::ODC_AUCUNE, nullptr, nullptr), v);
  EXPECT_EQ(e->pclDepuisChaine(L"", CEnumerationExecCommun::ODC_PREMIERE_SI_VIDE, nullptr, nullptr), r);
  // A null text counts as an empty one under this option.
  EXPECT_EQ(e->pclDepuisChaine(nullptr, CEnumerationExecCommun::ODC_PREMIERE_SI_VIDE, nullptr, nullptr), r);
  // The third argument is the fallback, returned when the text names no value.
  EXPECT_EQ(e->pclDepuisChaine(L"Bleu", CEnumerationExecCommun::ODC_AUCUNE, v, &m_clErreur), v);
  // The option covers empty texts only. An unknown name still yields the fallback, null here, and
  // the error message quotes both the text and the enumeration.
  EXPECT_EQ(e->pclDepuisChaine(L"Bleu", CEnumerationExecCommun::ODC_PREMIERE_SI_VIDE, nullptr, &m_clErreur), nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1187u);
  EXPECT_NE(std::wstring(m_clErreur.pszGetUserMessage()).find(L"Bleu"), std::wstring::npos);
  EXPECT_NE(std::wstring(m_clErreur.pszGetUserMessage()).find(L"Couleur"), std::wstring::npos);

  // Into memory: a name, an empty text (the first value), an unknown name
  // (refused, memory unchanged).
  unsigned char aby[8] = {};
  // Resets the error left by the failed lookup, so the 1187 expected below belongs to the refused
  // assignment.
  m_clErreur.RAZ();
  ASSERT_TRUE(e->bAffecteChaineGenerique(aby, L"vert", 0, &m_clErreur));
  EXPECT_EQ(CValeurEnumerationExec::s_pclLitMemoire(aby), v);
  ASSERT_TRUE(e->bAffecteChaineGenerique(aby, L"", 0, &m_clErreur));
  EXPECT_EQ(CValeurEnumerationExec::s_pclLitMemoire(aby), r);
  // Memory held Rouge, the first value. Putting Vert back lets the check after the refusal tell
  // unchanged memory from memory reset to the first value.
  ASSERT_TRUE(e->bAffecteChaineGenerique(aby, L"Vert", 0, &m_clErreur));
  EXPECT_FALSE(e->bAffecteChaineGenerique(aby, L"Bleu", 0, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1187u);
  EXPECT_EQ(CValeurEnumerationExec::s_pclLitMemoire(aby), v);

  CXYString<wchar_t> s;
  // No enumeration is passed: the stored entry is enough to find the name.
  CEnumerationExecCommun::s_ConstruitChaine(aby, s, nullptr);
  EXPECT_STREQ(s.pszGet(), L"Vert");
  unsigned char abyNull[8] = {};
  // s still holds "Vert", so a null value must actively empty the text, not just leave it alone.
  CEnumerationExecCommun::s_ConstruitChaine(abyNull, s, nullptr);
  EXPECT_STREQ(s.pszGet(), L"");
}

TEST_F(EnumerationTest, AssignmentAndDefault) {
  CEnumerationExec* e = pclEnumeration(L"E");
  e->DeclareMembre(Valeur(L"A", STRef{0, 0}));
  e->DeclareMembre(Valeur(L"B", STRef{0, 1}));
  ASSERT_TRUE(e->bConstruitValeurReelle());
  unsigned char aby[8] = {};
  CSLevel cl;
  // An enumeration value.
  cl.SetTypeSimple(135, false);
  cl.SetPointeur(e->pclGetValeurTable(1));
  // The entry already belongs to E, so its address is stored as it is.
  ASSERT_TRUE(e->bAffecteValeur(aby, &cl, &m_clErreur));
  EXPECT_EQ(CValeurEnumerationExec::s_pclLitMemoire(aby), e->pclGetValeurTable(1));
  // Integer 0: null only when the null value is allowed; other integers fail
  // at place 109.
  cl.SetTypeSimple(8, false);
  cl.Ecrit<i32>(0);
  EXPECT_FALSE(e->bAffecteValeur(aby, &cl, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1019u);
  EXPECT_NE(std::wstring(m_clErreur.pszGetUserMessage()).find(L"109"), std::wstring::npos);
  // The refused integer left B in place.
  EXPECT_EQ(CValeurEnumerationExec::s_pclLitMemoire(aby), e->pclGetValeurTable(1));
  e->SetNullAutorise(true);
  ASSERT_TRUE(e->bAffecteValeur(aby, &cl, &m_clErreur));
  EXPECT_EQ(CValeurEnumerationExec::s_pclLitMemoire(aby), nullptr);
  cl.Ecrit<i32>(1);
  // Allowing null opens the way to 0 alone; 1 is not taken as an index, although B has index 1.
  EXPECT_FALSE(e->bAffecteValeur(aby, &cl, &m_clErreur));

  // The default value, also through typed memory's initialisation.
  e->AffecteValeurDefaut(aby);
  EXPECT_EQ(CValeurEnumerationExec::s_pclLitMemoire(aby), nullptr);
  e->SetNullAutorise(false);
  e->AffecteValeurDefaut(aby);
  EXPECT_EQ(CValeurEnumerationExec::s_pclLitMemoire(aby), e->pclGetValeurTable(0));
  CTypeCommun clType(135);
  // Typed memory receives only bytes and a type, so the type must carry the enumeration for the
  // default value to be found.
  clType.SetExtraPointeur(static_cast<CEnumerationCombinaisonExec*>(e));
  // Filled with non-zero bytes so that an initialisation that wrote nothing would be noticed.
  unsigned char abyMemoire[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  ASSERT_TRUE(CMemoireKL::bInitMemoire(abyMemoire, clType, nullptr, nullptr));
  EXPECT_EQ(CValeurEnumerationExec::s_pclLitMemoire(abyMemoire), e->pclGetValeurTable(0));
  signed char bNull = -1;
  ASSERT_TRUE(CMemoireKL::bOperateurIsNull(abyMemoire, clType, bNull, 0, nullptr, nullptr));
  EXPECT_EQ(bNull, 0);
}

TEST_F(EnumerationTest, OrderingWithNull) {
  CEnumerationExec* e = pclEnumeration(L"E");
  e->DeclareMembre(Valeur(L"A", STRef{0, 0}));
  e->DeclareMembre(Valeur(L"B", STRef{0, 1}));
  ASSERT_TRUE(e->bConstruitValeurReelle());
  CValeurEnumerationExec* a = e->pclGetValeurTable(0);
  CValeurEnumerationExec* b = e->pclGetValeurTable(1);
  int n = 0;
  ASSERT_TRUE(CValeurEnumerationExec::s_bCompare(b, a, n));
  EXPECT_EQ(n, 1);
  // Two nulls are ordered as equal even while null is not allowed, since neither has an
  // enumeration to consult.
  ASSERT_TRUE(CValeurEnumerationExec::s_bCompare(nullptr, nullptr, n));
  EXPECT_EQ(n, 0);
  // Without the null value, a null value cannot be ordered, and it is not
  // equal to a value.
  EXPECT_FALSE(CValeurEnumerationExec::s_bCompare(nullptr, a, n));
  // Equality succeeds where ordering fails: the return value says whether the question has an
  // answer, and n gives it, 0 for equal and 1 for different.
  ASSERT_TRUE(CValeurEnumerationExec::s_bEgalite(nullptr, a, n));
  EXPECT_EQ(n, 1);
  e->SetNullAutorise(true);
  // Null sorts before a value. The permission is read from the enumeration of the non-null side,
  // whichever side that is.
  ASSERT_TRUE(CValeurEnumerationExec::s_bCompare(nullptr, a, n));
  EXPECT_EQ(n, -1);
  ASSERT_TRUE(CValeurEnumerationExec::s_bCompare(a, nullptr, n));
  EXPECT_EQ(n, 1);
}

TEST_F(EnumerationTest, ValuesOfUnrelatedEnumerations) {
  CEnumerationExec* e = pclEnumeration(L"Projet.Sens");
  e->DeclareMembre(Valeur(L"Haut", STRef{0, 0}));
  e->DeclareMembre(Valeur(L"Bas", STRef{0, 1}));
  // Shares the last part of its dotted name with Projet.Sens but declares the members in reverse,
  // so matching by index instead of by name would give the wrong value.
  CEnumerationExec* f = pclEnumeration(L"Sens");
  f->DeclareMembre(Valeur(L"Bas", STRef{0, 0}));
  f->DeclareMembre(Valeur(L"Haut", STRef{0, 1}));
  CEnumerationExec* g = pclEnumeration(L"Autre");
  g->DeclareMembre(Valeur(L"Haut", STRef{0, 0}));
  ASSERT_TRUE(e->bConstruitValeurReelle() && f->bConstruitValeurReelle() && g->bConstruitValeurReelle());
  CValeurEnumerationExec* t = nullptr;
  test::CEspionManagerTypeExterne manager;
  // The manager relates them by name.
  ASSERT_TRUE(f->bGetValeurDirect(e->pclGetValeurTable(0), t, &m_clErreur));
  EXPECT_EQ(t, f->pclGetValeurTable(1));
  int n = 1;
  // Bas has index 1 in one enumeration and 0 in the other, yet the two are equal. Below, Bas and
  // Haut share index 1 and differ.
  ASSERT_TRUE(CValeurEnumerationExec::s_bEgalite(e->pclGetValeurTable(1), f->pclGetValeurTable(0), n));
  EXPECT_EQ(n, 0);
  ASSERT_TRUE(CValeurEnumerationExec::s_bEgalite(e->pclGetValeurTable(1), f->pclGetValeurTable(1), n));
  EXPECT_EQ(n, 1);
  // Values of unrelated types are not ordered either.
  EXPECT_FALSE(CValeurEnumerationExec::s_bCompare(e->pclGetValeurTable(0), f->pclGetValeurTable(0), n));
  // Names that differ: 1021. A value without counterpart: 1187.
  EXPECT_FALSE(g->bGetValeurDirect(e->pclGetValeurTable(0), t, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1021u);
  // The last name part matches again, so the types are related and the failure comes from the
  // missing Bas.
  CEnumerationExec* h = pclEnumeration(L"Sens2.Sens");
  h->DeclareMembre(Valeur(L"Haut", STRef{0, 0}));
  ASSERT_TRUE(h->bConstruitValeurReelle());
  EXPECT_FALSE(h->bGetValeurDirect(e->pclGetValeurTable(1), t, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1187u);
  // Memory of another enumeration's value is translated on assignment.
  CSLevel cl;
  cl.SetTypeSimple(135, false);
  cl.SetPointeur(e->pclGetValeurTable(1));
  unsigned char aby[8] = {};
  ASSERT_TRUE(f->bAffecteValeur(aby, &cl, &m_clErreur));
  // What is stored is Sens's own entry, not the source pointer, so memory of this type refers to
  // its own enumeration.
  EXPECT_EQ(CValeurEnumerationExec::s_pclLitMemoire(aby), f->pclGetValeurTable(0));
}

TEST_F(EnumerationTest, AssociatedValues) {
  test::CMachineCalculTest calcul;
  CEnumerationExec* e = pclEnumeration(L"E");
  // The empty STRef means no alias; it is there to reach the fourth argument, the associated
  // value.
  e->DeclareMembre(Valeur(L"A", STRef{0, 0}, STRef{}, test::AnyEntier(8, 10)));
  e->DeclareMembre(Valeur(L"B", STRef{0, 1}));
  e->DeclareMembre(Valeur(L"C", STRef{0, 2}, STRef{}, test::AnyEntier(8, 30)));
  ASSERT_TRUE(e->bConstruitValeurReelle());
  unsigned char aby[8] = {};
  CSLevel cl;
  ASSERT_TRUE(CEnumerationExecCommun::s_bGetValeurAssociee(Memoire(aby, e->pclGetValeurTable(2)), &cl, &m_clErreur));
  EXPECT_EQ(cl.wGetType(), 8);
  EXPECT_EQ(cl.Lit<i32>(), 30);
  cl.PurgeEtVide(nullptr);
  // B was declared without an associated value, which is an error, whereas the null value below
  // succeeds with a result of type 0x0108.
  EXPECT_FALSE(CEnumerationExecCommun::s_bGetValeurAssociee(Memoire(aby, e->pclGetValeurTable(1)), &cl, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1190u);
  ASSERT_TRUE(CEnumerationExecCommun::s_bGetValeurAssociee(Memoire(aby, nullptr), &cl, &m_clErreur));
  EXPECT_EQ(cl.wGetType(), 0x0108);
  // The walk that finds a value by its associated value.
  const CAny cl30 = test::AnyEntier(8, 30);
  const CAny cl20 = test::AnyEntier(8, 20);
  CEnumerationExecCommun::CChercheValeur clCherche(cl30);
  // The walk stops at C, whose associated value is 30. Searching for 20 goes through A, B and C
  // without a stop, so B's lack of an associated value does not interrupt it.
  EXPECT_EQ(e->eParcourtValeur(clCherche), kVISITE_STOP);
  EXPECT_EQ(clCherche.m_pclTrouve, e->pclGetValeurTable(2));
  CEnumerationExecCommun::CChercheValeur clAbsent(cl20);
  EXPECT_EQ(e->eParcourtValeur(clAbsent), kVISITE_CONTINUE);
  EXPECT_EQ(clAbsent.m_pclTrouve, nullptr);
}

TEST_F(EnumerationTest, ValuesCountOnTheirEnumeration) {
  CEnumerationExec* e = pclEnumeration(L"E");
  e->DeclareMembre(Valeur(L"A", STRef{0, 0}));
  ASSERT_TRUE(e->bConstruitValeurReelle());
  // Taken as a baseline because other holders, such as the loader, may already count on the
  // enumeration.
  const int n = e->nGetCompteur();
  CAny cl;
  // A CAny holding a value keeps one reference on the enumeration that owns the entry: n + 1 here,
  // n + 2 once copied. Without it, the pointer in the CAny could outlive the table.
  CValeurEnumerationExec::s_SetAny(cl, e->pclGetValeurTable(0));
  EXPECT_EQ(cl.nGetType(), 135);
  EXPECT_EQ(CValeurEnumerationExec::s_pclDepuisAny(cl), e->pclGetValeurTable(0));
  EXPECT_EQ(e->nGetCompteur(), n + 1);
  CAny clCopie(cl);
  EXPECT_EQ(e->nGetCompteur(), n + 2);
  // Changing the type to 0 drops the held value and its reference. Both must be given back for the
  // count to return to n.
  cl.__SetType(0);
  clCopie.__SetType(0);
  EXPECT_EQ(e->nGetCompteur(), n);
}

}  // namespace
}  // namespace vj
