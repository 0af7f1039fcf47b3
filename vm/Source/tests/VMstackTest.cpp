// The stack slot: what copies and moves share, what ending releases, slots
// of several values and the exchange with dynamic values. Run with a
// counting string allocator, value services and value factory, so that
// every reference is shown to balance.
#include "vm/Source/VMstack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "tests/support/ClassesExecution.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/FakeValeursMachine.h"
#include "util/any/CAny.h"
#include "util/strings/CXYString.h"
#include "util/strings/STTabAny.h"
#include "util/values/CVMFactory.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/objects/CServicesValeurVM.h"

namespace vj {
namespace {

using test::CObjetTest;

class VMstackTest : public test::CTestAllocateurCompte {
 protected:
  void TearDown() override {
    EXPECT_EQ(m_fabrique.nNbDecimauxUtilises(), 0);
    EXPECT_EQ(CObjetTest::nVivants(), 0);
    EXPECT_EQ(test::nDescriptionsVivantes(), 0);
    CTestAllocateurCompte::TearDown();
  }
  // A slot holding a new shared wide string.
  static void Chaine(CSLevel& cl, const wchar_t* psz) {
    CXYString<wchar_t> s(psz);
    cl.SetTypeSimple(16, true);
    cl.SetPointeur(s.pszGetBuffer());
    strblock::Partage(s.pszGetBuffer());
  }
  static void Entier(CSLevel& cl, u16 w, i32 n) {
    cl.SetTypeSimple(w, false);
    cl.Ecrit<i32>(n);
  }

  test::CInstalleServicesValeur m_installe{&gclServicesValeurVM};
  CVMFactory m_fabrique;
  test::CInstalleVMFactory m_installeFabrique{&m_fabrique};
};

TEST_F(VMstackTest, CopyOfASharedStringAddsOneReference) {
  CSLevel a, b;
  Chaine(a, L"abc");
  b.Copie(&a);
  EXPECT_EQ(b.pGetPointeur(), a.pGetPointeur());
  EXPECT_EQ(strblock::Count(a.pGetPointeur()).load(), 2);
  a.PurgeEtVide(nullptr);
  EXPECT_EQ(m_alloc.nBlocsVivants(), 1);
  b.PurgeEtVide(nullptr);
  EXPECT_EQ(m_alloc.nBlocsVivants(), 0);
}

TEST_F(VMstackTest, TakeMovesAndPurgeOfTheSourceFreesNothing) {
  CSLevel a, b;
  Chaine(a, L"abc");
  b.Take(&a);
  EXPECT_EQ(a.wGetType(), 0);
  EXPECT_FALSE(a.bProprietaire());
  a.Purge(nullptr);
  EXPECT_EQ(m_alloc.nBlocsVivants(), 1);
  b.Take(&b);  // into itself: nothing
  EXPECT_EQ(b.wGetType(), 16);
  b.PurgeEtVide(nullptr);

  // A 139 slot: the array moves, ending the source does nothing.
  CSLevel m, n;
  m.PrepareRetourMultiple(2);
  Chaine(static_cast<CSLevel*>(m.pGetPointeur())[1], L"x");
  n.Take(&m);
  m.Purge(nullptr);
  EXPECT_EQ(m_alloc.nBlocsVivants(), 1);
  n.PurgeEtVide(nullptr);
}

// A plain value (a base type's word, with or without the null flag, and no
// extra information on either side) is copied as its bytes, its word and its
// owner flag; with extra information on either side the copy is the general
// one: the source's plain extra word is carried, and a target's description
// is released before the value lands.
TEST_F(VMstackTest, APlainValuesCopyIsItsBytesWordAndOwnerFlag) {
  struct STCas {
    u16 wType;
    bool bProprietaire;
  };
  const STCas tabCas[] = {{0, false}, {8, false}, {8 | CTypeCommun::kFLAG_NULL, false}, {8, true},
                          {24, false}, {26, false}, {81, false}, {128, false}, {151, false}};
  for (const STCas& st : tabCas) {
    CSLevel s, t;
    s.SetTypeSimple(st.wType, st.bProprietaire);
    for (int i = 0; i < CSLevel::kTAILLE_VALEUR; ++i) s.Ecrit<u8>(static_cast<u8>(0xa0 + i), i);
    t.Ecrit<u64>(~u64{0});
    t.Copie(&s);
    EXPECT_EQ(t.wGetType(), st.wType) << st.wType;
    EXPECT_EQ(t.bProprietaire(), st.bProprietaire) << st.wType;
    EXPECT_EQ(t.clGetType().pGetExtra(), nullptr) << st.wType;
    EXPECT_FALSE(t.clGetType().bSansReference()) << st.wType;
    EXPECT_EQ(std::memcmp(t.pbyGetValeur(), s.pbyGetValeur(), CSLevel::kTAILLE_VALEUR), 0) << st.wType;
    t.__Vide();
  }
  // A plain word with an extra word: carried as it stands.
  CSLevel e, f;
  e.clGetType() = CTypeCommun(8, 0x77);
  e.Ecrit<i32>(5);
  f.Copie(&e);
  EXPECT_EQ(f.wGetType(), 8);
  EXPECT_EQ(f.clGetType().dwGetExtra(), 0x77u);
  EXPECT_EQ(f.Lit<i32>(), 5);
  e.__Vide();
  f.__Vide();
  // A target holding a description: released, then the integer lands.
  auto* pclDescription = new test::CClasseDeuxMembres(L"S");
  CSLevel d, i4;
  d.SetTypeSimple(36, false);
  d.clGetType().SetTypeStructure(pclDescription);
  pclDescription->AddRef();  // the test's
  EXPECT_EQ(pclDescription->nGetCompteur(), 2);
  i4.SetTypeSimple(8, false);
  i4.Ecrit<i32>(9);
  d.Copie(&i4);
  EXPECT_EQ(pclDescription->nGetCompteur(), 1);
  EXPECT_EQ(d.wGetType(), 8);
  EXPECT_EQ(d.clGetType().pGetExtra(), nullptr);
  EXPECT_EQ(d.Lit<i32>(), 9);
  pclDescription->Release();
}

TEST_F(VMstackTest, CopiesOfStructuresObjectsAndDecimals) {
  // A type-36 slot shares its description.
  CSLevel s, t;
  s.SetTypeSimple(36, true);
  s.clGetType().SetTypeStructure(new test::CClasseDeuxMembres(L"S"));
  t.Copie(&s);
  EXPECT_EQ(s.clGetType().pclGetTypeStructure()->nGetCompteur(), 2);
  s.PurgeEtVide(nullptr);
  t.PurgeEtVide(nullptr);

  // A value object: one vAddRef per copy, one vRelease per end.
  auto* pcl = new CObjetTest();
  CSLevel o1, o2;
  o1.SetTypeSimple(CSLevel::kTYPE_OBJET, true);
  o1.SetPointeur(pcl);
  o2.Copie(&o1);
  EXPECT_EQ(pcl->nGetCompteur(), 2);
  o1.PurgeEtVide(nullptr);
  o2.PurgeEtVide(nullptr);

  // A decimal: the copy is a new decimal of the factory.
  CSLevel d1, d2;
  d1.SetTypeSimple(13, true);
  d1.SetPointeur(m_fabrique.piCreeDecimal(nullptr));
  d2.Copie(&d1);
  EXPECT_NE(d2.pGetPointeur(), d1.pGetPointeur());
  EXPECT_EQ(m_fabrique.nNbDecimauxUtilises(), 2);
  d1.PurgeEtVide(nullptr);
  d2.PurgeEtVide(nullptr);

  // Objects of the value services (a dynamic array the test also holds),
  // and a null array whose copy counts nothing.
  auto* pclTableau = new CObjetTableau();
  pclTableau->AddRef();  // the test's
  pclTableau->vSetType(8);
  pclTableau->AddRef();  // the slot's
  CSLevel a1, a2, n1, n2;
  a1.SetTypeSimple(0x1022, true);
  a1.SetPointeur(pclTableau);
  a2.Copie(&a1);
  EXPECT_EQ(a2.pGetPointeur(), pclTableau);
  EXPECT_EQ(pclTableau->nGetCompteur(), 3);
  n1.SetTypeSimple(0x1022, true);
  n2.Copie(&n1);
  EXPECT_EQ(n2.pGetPointeur(), nullptr);
  for (CSLevel* p : {&a1, &a2, &n1, &n2}) p->PurgeEtVide(nullptr);
  EXPECT_EQ(pclTableau->nGetCompteur(), 1);  // both slots gave theirs back
  pclTableau->LibereReference(nullptr);
}

TEST_F(VMstackTest, MultiTypeSlots) {
  // A copy of a 140 slot is a copy of its first value.
  CSLevel m, c;
  m.PrepareRetourMultiType(2);
  auto* tab = static_cast<CSLevel*>(m.pGetPointeur());
  Chaine(tab[0], L"premier");
  Entier(tab[1], 8, 5);
  c.Copie(&m);
  EXPECT_EQ(c.wGetType(), 16);
  EXPECT_EQ(c.pGetPointeur(), tab[0].pGetPointeur());
  c.PurgeEtVide(nullptr);
  m.PurgeEtVide(nullptr);

  // Asking for 24 picks the 128 when it is the only date.
  CSLevel d;
  d.PrepareRetourMultiType(3);
  tab = static_cast<CSLevel*>(d.pGetPointeur());
  Entier(tab[0], 8, 1);
  tab[1].SetTypeSimple(128, false);
  std::memcpy(tab[1].pbyGetValeur(), "20240229", 9);
  Chaine(tab[2], L"z");
  d.EmpileValeurMultiTypeParType(CTypeCommun(24), nullptr);
  EXPECT_EQ(d.wGetType(), 128);
  EXPECT_STREQ(reinterpret_cast<const char*>(d.pbyGetValeur()), "20240229");
  d.PurgeEtVide(nullptr);

  // Preparing for a date assignment keeps the time of (I4, 25).
  CSLevel h;
  h.PrepareRetourMultiType(2);
  tab = static_cast<CSLevel*>(h.pGetPointeur());
  Entier(tab[0], 8, 1);
  tab[1].SetTypeSimple(25, false);
  EXPECT_TRUE(h.bPrepareAffectationDateHeure(nullptr, nullptr));
  EXPECT_EQ(h.wGetType(), 25);

  // The first wanted type found wins; a later one is recorded.
  CSLevel g;
  g.PrepareRetourMultiType(2);
  tab = static_cast<CSLevel*>(g.pGetPointeur());
  Entier(tab[0], 8, 1);
  Entier(tab[1], 12, 0);
  STChercheMultiType cherche[] = {{26, nullptr}, {12, nullptr}};
  EXPECT_EQ(g.GetValeurMultiType(cherche, 2), &tab[1]);
  EXPECT_EQ(CSLevel::s_clGetValeurMultiTypeParType(g, 16).wGetType(), 8);
  g.EmpileValeurMultiType(nullptr);
  EXPECT_EQ(g.wGetType(), 8);

  // Copies of 139 slots copy each value.
  CSLevel r, r2;
  r.PrepareRetourMultiple(2);
  Chaine(static_cast<CSLevel*>(r.pGetPointeur())[0], L"a");
  r2.Copie(&r);
  EXPECT_EQ(strblock::Count(static_cast<CSLevel*>(r.pGetPointeur())[0].pGetPointeur()).load(), 2);
  r.PurgeEtVide(nullptr);
  r2.PurgeEtVide(nullptr);
}

TEST_F(VMstackTest, MultiTypeFromDynamicValuesCountsTheSlotsFilled) {
  CAny valeurs[3];
  valeurs[0].__SetType(8);
  valeurs[1].__SetType(16);
  CXYString<wchar_t> s(L"texte");
  valeurs[1].pclGetKind()->SetValue(&s);
  valeurs[2].__SetType(29);  // a caller's buffer: no slot form
  CSLevel m;
  EXPECT_FALSE(m.EmpileMultiType(valeurs, 3, nullptr));
  EXPECT_EQ(m.nGetCompte(), 2);
  EXPECT_EQ(static_cast<CSLevel*>(m.pGetPointeur())[1].wGetType(), 16);
  m.PurgeEtVide(nullptr);
  valeurs[1].__SetType(0);
  s.Vide();
}

TEST_F(VMstackTest, DynamicValuesInAndOut) {
  CSLevel cl;
  CAny vide;
  ASSERT_TRUE(cl.bConvertTypeANY(&vide, nullptr));
  EXPECT_EQ(cl.wGetType(), 0x0108);
  ASSERT_TRUE(cl.bConvertTypeANY(nullptr, nullptr));
  EXPECT_EQ(cl.wGetType(), 0);

  CAny i2;
  i2.__SetType(7);
  const i16 n = -5;
  i2.pclGetKind()->SetValue(&n);
  ASSERT_TRUE(cl.bConvertTypeANY(&i2, nullptr));
  EXPECT_EQ(cl.wGetType(), 8);
  EXPECT_EQ(cl.Lit<i32>(), -5);

  CAny texte;
  texte.__SetType(16);
  CXYString<wchar_t> s(L"abc");
  texte.pclGetKind()->SetValue(&s);
  texte.SetNull(true);
  ASSERT_TRUE(cl.bConvertTypeANY(&texte, nullptr));
  EXPECT_EQ(cl.wGetType(), 0x0110);
  EXPECT_TRUE(cl.bProprietaire());
  EXPECT_EQ(strblock::Count(s.pszGetBuffer()).load(), 3);
  CAny retour;
  ASSERT_TRUE(cl.bGetValeurAny(retour, 0, nullptr, nullptr));
  EXPECT_EQ(retour.nGetType(), 0x0110);
  cl.PurgeEtVide(nullptr);
  retour.__SetType(0);
  texte.__SetType(0);
  s.Vide();

  // A table of dynamic values is copied deeply.
  CAny tab[2];
  tab[0].__SetType(8);
  CSLevel t, t2;
  t.CopieTableauValeur(STTabAny{tab, 2});
  t2.Copie(&t);
  EXPECT_NE(t2.pGetPointeur(), t.pGetPointeur());
  EXPECT_EQ(t2.nGetCompte(), 2);
  t.PurgeEtVide(nullptr);
  t2.PurgeEtVide(nullptr);
}

TEST_F(VMstackTest, PopsEndOnlyOwnedSlots) {
  test::CFakeMachine machine;
  CVM& vm = *machine.pclVM();
  // A slot that does not own what it points to (an enumeration value is
  // never counted): the pop leaves that object's count alone.
  auto* pclObjet = new CObjetTableau();
  pclObjet->AddRef();
  CSLevel* p = vm.pclEmpileNiveau();
  p->SetTypeSimple(135, false);
  p->SetPointeur(pclObjet);
  CSLevel* q = vm.pclEmpileNiveau();
  Chaine(*q, L"x");
  EXPECT_TRUE(vm.bDepileNiveau(2));
  EXPECT_EQ(pclObjet->nGetCompteur(), 1);
  EXPECT_EQ(m_alloc.nBlocsVivants(), 0);
  EXPECT_TRUE(vm.bDepileNiveau(0));
  pclObjet->LibereReference(nullptr);
  // A push past the end of the stack array is refused.
  for (int i = 0; i < CVM::ms_nNbNiveauPile; ++i) ASSERT_NE(vm.pclEmpileNiveau(), nullptr);
  EXPECT_EQ(vm.pclEmpileNiveau(), nullptr);
  vm.bDepileNiveau(CVM::ms_nNbNiveauPile);
}

// The inline pops against a plain model over a table of stacks: slots that
// own a string ('o') or hold a plain integer with a type to forget ('n'),
// popped n slots from nDepuis (-1 one more), past the base or not, the
// owners first, last, between, several. Each popped slot is left empty (no
// type, no extra, no owner), each one below the new top as it was, and every
// string block comes back.
TEST_F(VMstackTest, InlinePopsMatchThePopsOneByOne) {
  struct STCas {
    const char* pszPile;  // from the base up
    int n;
    int nDepuis;
  };
  const STCas atabCas[] = {
      {"", 1, 0},       {"n", 0, 0},      {"n", 1, 0},       {"n", 1, -1},     {"nn", 1, -1},
      {"nnn", 2, 0},    {"nnn", 5, 0},    {"nnn", 2, -1},    {"nnn", 3, -1},   {"o", 1, 0},
      {"no", 1, 0},     {"on", 2, 0},     {"non", 3, 0},     {"ono", 2, -1},   {"oooo", 9, 0},
      {"nnonn", 4, 0},  {"nnonn", 2, 0},  {"nnonn", 1, -1},  {"onnno", 3, 0},  {"nnnnnnnn", 6, -1},
      {"noonon", 6, 0}, {"noonon", 3, 1}, {"nnnn", 3, 3},    {"nnnn", 2, 5},   {"nono", 4, -1},
  };
  test::CFakeMachine machine;
  CVM& vm = *machine.pclVM();
  for (const STCas& cas : atabCas) {
    SCOPED_TRACE(testing::Message() << cas.pszPile << " n=" << cas.n << " from " << cas.nDepuis);
    const int nAvant = vm.nGetNbNiveaux();
    ASSERT_EQ(nAvant, 0);
    const int nTaille = static_cast<int>(std::strlen(cas.pszPile));
    for (int i = 0; i < nTaille; ++i) {
      CSLevel* pcl = vm.pclEmpileNiveau();
      ASSERT_NE(pcl, nullptr);
      if (cas.pszPile[i] == 'o') Chaine(*pcl, L"abc");
      else Entier(*pcl, 9, 100 + i);
      // (An extra a slot owning nothing holds: the pop forgets it.)
      if (cas.pszPile[i] == 'n') pcl->clGetType().SetExtra(7);
    }
    // The model: min(n - nDepuis, the slots above the base) popped, none
    // when n <= nDepuis. (The base here is the stack's start: the slots
    // below this case's are none.)
    const int nAttendu = std::max(0, std::min(cas.n - cas.nDepuis, nAvant + nTaille));
    vm.__DepileNiveauEnLigne(cas.n, cas.nDepuis);
    ASSERT_EQ(vm.nGetNbNiveaux(), nAvant + nTaille - nAttendu);
    const CSLevel* pclBase = vm.pclGetSommetPile() - (nTaille - nAttendu);
    for (int i = 0; i < nTaille; ++i) {
      const CSLevel& cl = pclBase[i];
      if (i < nTaille - nAttendu) {
        EXPECT_EQ(cl.wGetType(), cas.pszPile[i] == 'o' ? 16 : 9) << i;
        EXPECT_EQ(cl.bProprietaire(), cas.pszPile[i] == 'o') << i;
        if (cas.pszPile[i] == 'n') EXPECT_EQ(cl.clGetType().dwGetExtra(), 7u) << i;
      } else {
        EXPECT_EQ(cl.wGetType(), 0) << i;
        EXPECT_EQ(cl.clGetType().pGetExtra(), nullptr) << i;
        EXPECT_FALSE(cl.clGetType().bSansReference()) << i;
        EXPECT_FALSE(cl.bProprietaire()) << i;
      }
    }
    vm.DepileVersNiveau(0);
    EXPECT_EQ(m_alloc.nBlocsVivants(), 0);
  }
}

// A type forgotten is a descriptor as made: word, mark and extra.
TEST_F(VMstackTest, ForgottenTypeIsAsMade) {
  CTypeCommun cl(0x1022, 0x1234);
  cl.__Oublie();
  EXPECT_EQ(cl.wGetType(), 0);
  EXPECT_EQ(cl.pGetExtra(), nullptr);
  EXPECT_FALSE(cl.bSansReference());
}

}  // namespace
}  // namespace vj
