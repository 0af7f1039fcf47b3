// Queues, stacks and lists: order, waiting takers, closing, copies between
// containers, properties, FOR EACH over each kind and the changes a list
// takes while it is walked.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/FakeValeursMachine.h"
#include "tests/support/LecteurDumpMemoire.h"
#include "tests/support/ValeursAny.h"
#include "util/strings/CXYString.h"
#include "util/strings/STTabAny.h"
#include "util/errors/CXError.h"
#include "vm/Source/CIndiceSubElem.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CKLFilePile.h"
#include "vm/arrays/CDefinitionTypeConteneur.h"
#include "vm/arrays/CKLListe.h"
#include "vm/code/CContexteBoucle.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/objects/CServicesValeurVM.h"
#include "vm/serialise/CSerialiseBIN.h"
#include "vm/startup/CDumpMemoire.h"

namespace vj {
namespace {

// The full 64 bits are zeroed before the 32-bit write, so nothing of an earlier value stays beside
// the integer when a test uses one slot several times.
void Entier(CSLevel& cl, i32 n) {
  cl.SetTypeSimple(8, false);
  cl.Ecrit<u64>(0);
  cl.Ecrit<i32>(n);
}

// The boolean is held as a u32 of 1 or 0, which is why the tests read booleans back with Lit<u32>.
void Booleen(CSLevel& cl, bool b) {
  cl.SetTypeSimple(1, false);
  cl.Ecrit<u64>(0);
  cl.Ecrit<u32>(b ? 1 : 0);
}

// Makes a container T from a description D built here for the element type: 8, the default, for
// the integer tests, 16 for the lists of texts. The caller owns the single reference the object is
// born with and ends it with vRelease(); the views test relies on this when it expects a count of
// 2 while a view lives and 1 after.
template <class T, class D>
T* pclNouveau(u16 wType = 8) {
  D d;
  d.SetTypeElement(CTypeCommun(wType));
  return new T(d);
}

// Common ground of the container tests. The base counts the allocator's blocks, so a test has to
// give back each container, target object, iterator and filled slot it made, or the count at the
// end is wrong.
class CConteneurTest : public test::CTestAllocateurCompte {
 protected:
  // ASSERT_EQ in a helper returns from the helper alone: when an add fails, the test is marked
  // failed but its body goes on with a container that has one element less.
  void Enfile(CKLFile* p, i32 n) {
    CSLevel cl;
    Entier(cl, n);
    ASSERT_EQ(p->veEnfileElement(&cl, nullptr, &m_clErreur), CGeneriqueObjet::kVE_FAIT);
  }
  void Empile(CKLPile* p, i32 n) {
    CSLevel cl;
    Entier(cl, n);
    ASSERT_EQ(p->veEmpileElement(&cl, nullptr, &m_clErreur), CGeneriqueObjet::kVE_FAIT);
  }
  // Takes every element (without waiting).
  template <class T, class F>
  std::vector<i32> Vide(T* p, F f) {
    // Takes through the member function f, so one loop serves queues and stacks. Options 0 and
    // delay 0 ask for no waiting; the loop ends at the first take that finds nothing, which is an
    // ordinary success with nTrouve at 0.
    std::vector<i32> tab;
    for (;;) {
      auto* pclCible = new test::CObjetTest();
      // Starting from -1 tells an output that was not written from both real answers, 0 and 1.
      int nTrouve = -1;
      EXPECT_EQ((p->*f)(pclCible, nTrouve, 0, 0, nullptr, &m_clErreur), CGeneriqueObjet::kVE_FAIT);
      if (nTrouve == 1) tab.push_back(pclCible->m_clValeur.Lit<i32>());
      // The target is released before the exit test, so the last one, which received nothing, is
      // given back as well. Its value has already been copied into tab.
      pclCible->vRelease();
      if (nTrouve != 1) return tab;
    }
  }
  test::CInstalleServicesValeur m_clServices{&gclServicesValeurVM};
  // One error object serves the whole test and keeps its code between calls. A test that expects
  // the same code twice has to call RAZ() in between.
  CXError m_clErreur{&gstMyModuleInfo0};
};

TEST_F(CConteneurTest, UneFileRendDansLOrdreUnePileALEnvers) {
  auto* f = pclNouveau<CKLFile, CKLFileCommun>();
  auto* p = pclNouveau<CKLPile, CKLPileCommun>();
  // Both containers receive the same input, so the order of the results comes from the container's
  // kind: 1, 2, 3 leaves the queue as 1, 2, 3 and the stack as 3, 2, 1.
  for (i32 n : {1, 2, 3}) {
    Enfile(f, n);
    Empile(p, n);
  }
  EXPECT_EQ(f->vnGetNbElement(), 3);
  EXPECT_EQ(Vide(f, &CKLFile::veDefileElement), (std::vector<i32>{1, 2, 3}));
  EXPECT_EQ(Vide(p, &CKLPile::veDepileElement), (std::vector<i32>{3, 2, 1}));
  EXPECT_EQ(f->vnGetNbElement(), 0);
  f->vRelease();
  p->vRelease();
}

TEST_F(CConteneurTest, PrendreDansUneFileVideSansAttendreLaisseLaCible) {
  auto* f = pclNouveau<CKLFile, CKLFileCommun>();
  auto* pclCible = new test::CObjetTest();
  // The 99 is a marker: reading it after the take proves that a take without an element leaves the
  // target's value alone.
  Entier(pclCible->m_clValeur, 99);
  int nTrouve = -1;
  // An empty queue is no error. The call answers kVE_FAIT, and nTrouve is what tells the caller
  // that there was no element; code that looks at the status alone would use a stale target.
  EXPECT_EQ(f->veDefileElement(pclCible, nTrouve, 0, 0, nullptr, &m_clErreur), CGeneriqueObjet::kVE_FAIT);
  EXPECT_EQ(nTrouve, 0);
  EXPECT_EQ(pclCible->m_clValeur.Lit<i32>(), 99);
  CSLevel cl;
  ASSERT_TRUE(f->vbGetPropriete(CKLFilePile::kPROPRIETE_ATTENTE, &cl, nullptr, &m_clErreur));
  EXPECT_EQ(cl.Lit<i32>(), 0);
  pclCible->vRelease();
  f->vRelease();
}

TEST_F(CConteneurTest, UneAttenteLimiteeSeTermineSansElement) {
  auto* p = pclNouveau<CKLPile, CKLPileCommun>();
  auto* pclCible = new test::CObjetTest();
  int nTrouve = -1;
  // Two hundredths of a second.
  EXPECT_EQ(p->veDepileElement(pclCible, nTrouve, CKLFilePile::kATTENDRE, 2, nullptr, &m_clErreur),
            CGeneriqueObjet::kVE_FAIT);
  // Running out of time gives the same answer as an empty container that is not waited for:
  // success, with nothing found.
  EXPECT_EQ(nTrouve, 0);
  // A taker that gives up has to take itself off the waiting count. The threaded tests poll this
  // count to know that a taker is really waiting, so a leftover would mislead them.
  EXPECT_EQ(p->nGetNbAttente(), 0);
  pclCible->vRelease();
  p->vRelease();
}

TEST_F(CConteneurTest, DescriptionsGenresEtInformations) {
  auto* f = pclNouveau<CKLFile, CKLFileCommun>();
  // Three descriptions are set against a queue of type 8: the same kind and type, the same kind
  // with another element type (16), and another kind (a stack) with the same element type. The
  // first is a separate object from the one the queue was made with, so descriptions are compared
  // by content and not by address.
  CKLFileCommun dMeme;
  dMeme.SetTypeElement(CTypeCommun(8));
  CKLFileCommun dAutre;
  dAutre.SetTypeElement(CTypeCommun(16));
  CKLPileCommun dPile;
  dPile.SetTypeElement(CTypeCommun(8));
  EXPECT_TRUE(f->bVerifieDescription(&dMeme, &m_clErreur));
  EXPECT_FALSE(f->bVerifieDescription(&dAutre, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2337u);
  EXPECT_FALSE(f->bVerifieDescription(&dPile, &m_clErreur));
  CAny cl;
  Enfile(f, 1);
  f->vInfoConteneur(7, cl, nullptr, &m_clErreur);
  EXPECT_EQ(test::Lit<i32>(cl), 1);
  f->vInfoConteneur(3, cl, nullptr, &m_clErreur);
  EXPECT_EQ(test::Lit<i32>(cl), 8);
  EXPECT_EQ(CObjetConteneur::s_nGetTypeKelvish(CConteneurCommun::CONTENEUR_FILE), 515);
  EXPECT_EQ(CObjetConteneur::s_nGetTypeKelvish(CConteneurCommun::CONTENEUR_LISTE), 513);
  // Allocation by type: the kind of the description; none is refused.
  CTypeCommun clType(113);
  // The type is given a duplicate, so that it does not depend on dMeme, a local of this test.
  clType.SetTypeStructure(dMeme.vpclDuplique());
  CObjetConteneur* pcl = CObjetConteneur::s_pclAlloueConteneur(clType, nullptr, &m_clErreur);
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pcl->eGetGenre(), CConteneurCommun::CONTENEUR_FILE);
  pcl->vRelease();
  m_clErreur.RAZ();
  // The same type code 113 without a description: the code alone does not say which kind to make,
  // so the answer is null with error 1050.
  EXPECT_EQ(CObjetConteneur::s_pclAlloueConteneur(CTypeCommun(113), nullptr, &m_clErreur), nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1050u);
  f->vRelease();
}

TEST_F(CConteneurTest, UnPreneurQuiAttendRecoitCeQuUnAutreThreadEnfile) {
  auto* f = pclNouveau<CKLFile, CKLFileCommun>();
  auto* pclCible = new test::CObjetTest();
  std::atomic<int> nTrouve{-1};
  std::thread clPreneur([&] {
    // The thread has an error object of its own, because the main thread uses m_clErreur while
    // this one waits.
    CXError clErreur(&gstMyModuleInfo0);
    int n = -1;
    // Here the delay is -1 where the limited wait above passes 2 hundredths of a second: the taker
    // stays until an element comes.
    f->veDefileElement(pclCible, n, CKLFilePile::kATTENDRE, -1, nullptr, &clErreur);
    nTrouve = n;
  });
  while (f->nGetNbAttente() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The poll above has seen the waiting count leave zero, so the element is queued after the taker
  // began to wait. Without that poll the taker could arrive late, find 42 already there, and the
  // wake-up would go untested.
  CSLevel cl;
  ASSERT_TRUE(f->vbGetPropriete(CKLFilePile::kPROPRIETE_ATTENTE, &cl, nullptr, &m_clErreur));
  EXPECT_EQ(cl.Lit<i32>(), 1);
  Enfile(f, 42);
  // The join comes before the target is read: it ends the thread's writes to pclCible and nTrouve.
  // If the add did not wake the taker, the test would block here rather than fail a check.
  clPreneur.join();
  EXPECT_EQ(nTrouve.load(), 1);
  EXPECT_EQ(pclCible->m_clValeur.Lit<i32>(), 42);
  // The element went to the waiting taker and is gone from the queue; it must not be both
  // delivered and kept.
  EXPECT_EQ(f->vnGetNbElement(), 0);
  pclCible->vRelease();
  f->vRelease();
}

TEST_F(CConteneurTest, FermerReveilleChaquePreneurPuisRefuseLesAjouts) {
  auto* f = pclNouveau<CKLFile, CKLFileCommun>();
  std::atomic<int> anTrouve[2] = {{-1}, {-1}};
  std::vector<std::thread> tab;
  for (int i = 0; i < 2; ++i) {
    // The index is captured by value because the loop changes i while the threads run; by
    // reference, both could write to the same entry of anTrouve.
    tab.emplace_back([&, i] {
      auto* pclCible = new test::CObjetTest();
      CXError clErreur(&gstMyModuleInfo0);
      int n = -1;
      f->veDefileElement(pclCible, n, CKLFilePile::kATTENDRE, -1, nullptr, &clErreur);
      anTrouve[i] = n;
      pclCible->vRelease();
    });
  }
  while (f->nGetNbAttente() < 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  CSLevel cl;
  // Both takers are counted as waiting by now, so a single close has to end two waits.
  Booleen(cl, true);
  ASSERT_TRUE(f->vbSetPropriete(CKLFilePile::kPROPRIETE_FERME, &cl, nullptr, &m_clErreur));
  // These joins return only when each taker was woken: a close that woke one of the two would
  // leave the test blocked here.
  for (std::thread& t : tab) t.join();
  // A taker woken by the close reports 0, like one that ran out of time, so nTrouve alone does not
  // tell the two apart.
  EXPECT_EQ(anTrouve[0].load(), 0);
  EXPECT_EQ(anTrouve[1].load(), 0);
  ASSERT_TRUE(f->vbGetPropriete(CKLFilePile::kPROPRIETE_FERME, &cl, nullptr, &m_clErreur));
  EXPECT_EQ(cl.Lit<u32>(), 1u);
  Entier(cl, 1);
  EXPECT_EQ(f->veEnfileElement(&cl, nullptr, &m_clErreur), CGeneriqueObjet::kVE_ECHEC);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 3212u);
  // A closed queue clones into an open one.
  Booleen(cl, false);
  // Closing can be undone: the queue is opened again to accept the 5, then closed, which leaves a
  // closed source that holds one element for the clone.
  ASSERT_TRUE(f->vbSetPropriete(CKLFilePile::kPROPRIETE_FERME, &cl, nullptr, &m_clErreur));
  Enfile(f, 5);
  Booleen(cl, true);
  ASSERT_TRUE(f->vbSetPropriete(CKLFilePile::kPROPRIETE_FERME, &cl, nullptr, &m_clErreur));
  auto* pclClone = static_cast<CKLFile*>(f->__vpclClone(nullptr, &m_clErreur));
  ASSERT_NE(pclClone, nullptr);
  EXPECT_FALSE(pclClone->bFerme());
  EXPECT_EQ(Vide(pclClone, &CKLFile::veDefileElement), std::vector<i32>{5});
  pclClone->vRelease();
  f->vRelease();
}

TEST_F(CConteneurTest, CopiesEntreConteneurs) {
  auto* f1 = pclNouveau<CKLFile, CKLFileCommun>();
  auto* f2 = pclNouveau<CKLFile, CKLFileCommun>();
  auto* l = pclNouveau<CKLListe, CKLListeCommun>();
  // The target starts with an element so that copying an empty source has something to remove;
  // with two empty queues the count of 0 would prove nothing.
  Enfile(f2, 3);
  // An empty queue copied into another empties it.
  EXPECT_TRUE(f2->vbCopieElement(f1, nullptr, &m_clErreur));
  EXPECT_EQ(f2->vnGetNbElement(), 0);
  // A list into a queue: another kind.
  EXPECT_FALSE(f1->vbCopieElement(l, nullptr, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 3217u);
  // A stack copied keeps its top.
  auto* p1 = pclNouveau<CKLPile, CKLPileCommun>();
  auto* p2 = pclNouveau<CKLPile, CKLPileCommun>();
  for (i32 n : {1, 2, 3}) Empile(p1, n);
  // The order matters in a stack copy: pushing the source's elements from the top down would turn
  // the copy over, and it would then give 1, 2, 3 instead of 3, 2, 1.
  ASSERT_TRUE(p2->vbCopieElement(p1, nullptr, &m_clErreur));
  EXPECT_EQ(Vide(p2, &CKLPile::veDepileElement), (std::vector<i32>{3, 2, 1}));
  // An empty list of values clears a stack, unless kept.
  STTabAny stVide;
  EXPECT_TRUE(p1->vbCopieValeur(stVide, true, nullptr, &m_clErreur));
  // The three elements also show that copying p1 into p2, and then emptying p2, took nothing from
  // p1.
  EXPECT_EQ(p1->vnGetNbElement(), 3);
  EXPECT_TRUE(p1->vbCopieValeur(stVide, false, nullptr, &m_clErreur));
  EXPECT_EQ(p1->vnGetNbElement(), 0);
  // The vector's type is spelled out because the pointers have three different classes, and a bare
  // braced list of them has no common type to deduce.
  for (CObjetConteneur* p : std::vector<CObjetConteneur*>{f1, f2, l, p1, p2}) p->vRelease();
}

TEST_F(CConteneurTest, ProprietesDesConteneurs) {
  auto* l = pclNouveau<CKLListe, CKLListeCommun>();
  CSLevel cl;
  ASSERT_TRUE(l->vbGetPropriete(24, &cl, nullptr, &m_clErreur));
  EXPECT_EQ(cl.wGetTypeMasque(), 1);
  EXPECT_EQ(cl.Lit<u32>(), 1u);
  Entier(cl, 3);
  EXPECT_FALSE(l->vbSetPropriete(23, &cl, nullptr, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1102u);
  // Both refusals of this test carry 1102, so without this reset the second check could pass on
  // the code left by the first.
  m_clErreur.RAZ();
  // Property 34 is the closed state of queues and stacks; a list has none and refuses even to read
  // it.
  EXPECT_FALSE(l->vbGetPropriete(34, &cl, nullptr, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1102u);
  m_clErreur.RAZ();
  CIndiceSubElem clIndices(1);
  // A list is not indexed like an array: asking for a sub-element by index gives null and an
  // error, not the element at that position.
  EXPECT_EQ(l->vpclGetSousElementIndice(clIndices, nullptr, &m_clErreur), nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1151u);
  l->vRelease();
}

// ---- Closing from any value, kinds, dumps -------------------------------------------------------

// Property 34 reads its slot as a boolean: a boolean directly, any other
// value converted.
TEST_F(CConteneurTest, LaFermetureLitSaValeurCommeUnBooleen) {
  auto* f = pclNouveau<CKLFile, CKLFileCommun>();
  CSLevel cl;
  // The 7 stands for any integer other than zero and closes the queue; the 0 below opens it again.
  Entier(cl, 7);
  ASSERT_TRUE(f->vbSetPropriete(CKLFilePile::kPROPRIETE_FERME, &cl, nullptr, &m_clErreur));
  EXPECT_TRUE(f->bFerme());
  Entier(cl, 0);
  ASSERT_TRUE(f->vbSetPropriete(CKLFilePile::kPROPRIETE_FERME, &cl, nullptr, &m_clErreur));
  EXPECT_FALSE(f->bFerme());
  // The reader itself, on a boolean slot and an integer one.
  u32 b = 9;
  // The output starts at 9, which is neither boolean value, so reading 1 proves that bGetBool
  // wrote it.
  Booleen(cl, true);
  ASSERT_TRUE(cl.bGetBool(b, nullptr, &m_clErreur));
  EXPECT_EQ(b, 1u);
  // The result is brought to 0 or 1 and is not a copy of the integer: -3 gives 1.
  Entier(cl, -3);
  ASSERT_TRUE(cl.bGetBool(b, nullptr, &m_clErreur));
  EXPECT_EQ(b, 1u);
  f->vRelease();
}

TEST_F(CConteneurTest, CodesDeLangageDesGenres) {
  // The entries 6 and -1 lie just outside the kinds 0 to 5, one on each side, and have to give 0,
  // as kind 0 does, rather than read past a table.
  const struct {
    int eGenre;
    int nCode;
  } tab[] = {{0, 0}, {1, 513}, {2, 514}, {3, 515}, {4, 34}, {5, 62}, {6, 0}, {-1, 0}};
  for (const auto& c : tab) EXPECT_EQ(CDefinitionTypeConteneur::s_nGetTypeKelvish(c.eGenre), c.nCode) << c.eGenre;
}

// A memory dump declares the container as one zone (element size times
// count, its kind as extra value) and each element, in order, as used by
// the zone; the container's own description writes nothing.
TEST_F(CConteneurTest, DumpMemoireDUneFileEtDUneListe) {
  // The queue gets three elements and the list none, so the loop below checks a filled container
  // and an empty one with the same expectations.
  auto* f = pclNouveau<CKLFile, CKLFileCommun>();
  Enfile(f, 1);
  Enfile(f, 2);
  Enfile(f, 3);
  auto* l = pclNouveau<CKLListe, CKLListeCommun>();
  CVJBufferMark clDescription;
  l->vSerialiseDescription(clDescription);
  EXPECT_EQ(clDescription.dwGetSize(), 0u);
  // The casts give both pointers the base type, which the braced list needs to have a single
  // element type. They also make the calls go through the interface common to the containers.
  for (CObjetConteneur* pcl : {static_cast<CObjetConteneur*>(f), static_cast<CObjetConteneur*>(l)}) {
    CEmpreinteMemoire clEmpreinte;
    CDumpMemoire clDump(clEmpreinte, CDumpMemoire::MODE_COMPLET, nullptr);
    clDump.EcritEntete();
    EXPECT_EQ(pcl->vpDumpMemoire(L"c", clDump), pcl);
    std::vector<test::STEnregistrementMemoire> tab;
    ASSERT_TRUE(test::bLitDumpMemoire(clDump.clGetBuffer(), tab));
    ASSERT_FALSE(tab.empty());
    EXPECT_EQ(tab[0].nTag, CDumpMemoire::kTAG_BLOC);
    EXPECT_EQ(tab[0].nAdresse, reinterpret_cast<std::uintptr_t>(pcl));
    EXPECT_EQ(tab[0].nZone, 16u);
    // An integer takes 4 bytes, so the zone's size is 4 * 3 = 12 for the queue and 0 for the empty
    // list, which is still declared.
    EXPECT_EQ(tab[0].nTaille, 4u * static_cast<u64>(pcl->vnGetNbElement()));
    EXPECT_EQ(tab[0].sNom, L"c");
    EXPECT_EQ(tab[0].nExtra, static_cast<u32>(pcl->eGetGenre()));
    // Integers hold no memory of their own: one reference per element,
    // from the zone to the element's value, in the queue's order.
    std::vector<u64> tabVers;
    // Record 0 is the zone itself, checked above; the references start at 1.
    for (std::size_t i = 1; i < tab.size(); ++i) {
      EXPECT_EQ(tab[i].nTag, CDumpMemoire::kTAG_REFERENCE);
      EXPECT_EQ(tab[i].nAdresse, reinterpret_cast<std::uintptr_t>(pcl));
      tabVers.push_back(tab[i].nVers);
    }
    // The expected targets are the addresses of the values inside the queue's own nodes, read from
    // the head along pclSuivant. The list adds none, so for it the test requires that no record
    // follows the zone.
    std::vector<u64> tabAttendu;
    if (pcl == f) {
      for (CKLNoeudFilePile* p = f->pclGetTete(); p != nullptr; p = p->pclSuivant) {
        tabAttendu.push_back(reinterpret_cast<std::uintptr_t>(p->pbyValeur()));
      }
    }
    EXPECT_EQ(tabVers, tabAttendu);
  }
  l->vRelease();
  f->vRelease();
}

// The last release without a machine ends the values: the strings a list
// holds go back to the allocator (the fixture checks that none is left).
TEST_F(CConteneurTest, LaDerniereLiberationSansMachineFinaliseLesValeurs) {
  auto* l = pclNouveau<CKLListe, CKLListeCommun>(16);
  CAny tab[2] = {test::AnyTexte(CXYString<wchar_t>(L"un")), test::AnyTexte(CXYString<wchar_t>(L"deux"))};
  STTabAny st;
  st.pclTab = tab;
  st.nNb = 2;
  ASSERT_TRUE(l->vbCopieValeur(st, false, nullptr, &m_clErreur));
  EXPECT_EQ(l->vnGetNbElement(), 2);
  // The test's own values are dropped first, so the blocks still alive are not kept by tab. The
  // check that follows then shows that the list really holds string memory; otherwise the final
  // leak check could pass without testing anything.
  tab[0] = CAny();
  tab[1] = CAny();
  EXPECT_GT(m_alloc.nBlocsVivants(), 0);
  l->vRelease();
}

// A FOR EACH over a queue from which every element is taken meanwhile still
// visits the elements it reaches, each once.
TEST_F(CConteneurTest, PourToutSurUneFileQuOnVide) {
  auto* f = pclNouveau<CKLFile, CKLFileCommun>();
  for (i32 n : {1, 2, 3}) Enfile(f, n);
  STInfoInitParcours st;
  // Option 1 walks forward, from the first element to the last, as in Debut(true) below.
  st.nOptions = 1;
  auto* it = static_cast<CPourToutFilePile*>(f->vpclCreePourTout(st, nullptr, &m_clErreur));
  std::vector<i32> tab;
  for (int e = it->vePremier(nullptr, &m_clErreur); e == CGeneriquePourTout::PARCOURS_ELEMENT;
       e = it->veSuivant(nullptr, &m_clErreur)) {
    tab.push_back(*static_cast<i32*>(it->pGetValeurCourante()));
    // The queue is emptied while the loop stands on the 1. The takes return all three elements,
    // yet the loop still goes on to 2 and 3, so a taken node has to keep its value and its link as
    // long as an iterator may reach it.
    if (tab.size() == 1) EXPECT_EQ(Vide(f, &CKLFile::veDefileElement), (std::vector<i32>{1, 2, 3}));
  }
  EXPECT_EQ(tab, (std::vector<i32>{1, 2, 3}));
  // The iterator gives back what it holds before it is deleted, and both steps come before the
  // queue's release, so the nodes it kept are let go while their queue still exists.
  it->_vbAvantLiberation(nullptr);
  delete it;
  f->vRelease();
}

// The same for the element validated in a queue that is emptied under the
// loop, read after the loop's end.
TEST_F(CConteneurTest, PourToutSurUneFileVideeLitEncoreSonElementValide) {
  auto* f = pclNouveau<CKLFile, CKLFileCommun>();
  for (i32 n : {1, 2, 3}) Enfile(f, n);
  STInfoInitParcours st;
  st.nOptions = 1;
  auto* it = static_cast<CPourToutFilePile*>(f->vpclCreePourTout(st, nullptr, &m_clErreur));
  ASSERT_EQ(it->vePremier(nullptr, &m_clErreur), CGeneriquePourTout::PARCOURS_ELEMENT);
  ASSERT_EQ(it->veSuivant(nullptr, &m_clErreur), CGeneriquePourTout::PARCOURS_ELEMENT);
  // Validation marks the element the loop stands on at that moment; later moves of the loop do not
  // change the mark.
  it->vValideCondition();  // the element 2
  EXPECT_EQ(Vide(f, &CKLFile::veDefileElement), (std::vector<i32>{1, 2, 3}));
  while (it->veSuivant(nullptr, &m_clErreur) == CGeneriquePourTout::PARCOURS_ELEMENT) {
  }
  CSLevel cl;
  // The loop has ended and the queue is empty, yet the value read is the validated 2, not 3, the
  // last element visited.
  ASSERT_TRUE(it->vbEmpileValeurValide(&cl, nullptr, &m_clErreur));
  EXPECT_EQ(cl.Lit<i32>(), 2);
  it->_vbAvantLiberation(nullptr);
  // _vbAvantLiberation also drops the validated element, so a loop variable has to be given its
  // value before this call.
  EXPECT_FALSE(it->vbEmpileValeurValide(&cl, nullptr, &m_clErreur));
  delete it;
  f->vRelease();
}

// The generic views: what each kind offers, and the refusals.
TEST_F(CConteneurTest, VuesGeneriques) {
  auto* f = pclNouveau<CKLFile, CKLFileCommun>();
  auto* l = pclNouveau<CKLListe, CKLListeCommun>();
  auto* lTexte = pclNouveau<CKLListe, CKLListeCommun>(16);
  {
    // The constructor lives in a block of its own because it holds a reference on the queue until
    // it dies: the count is 2 inside and back to 1 after the closing brace.
    CConstructeurGeneriqueFilePile c;
    ASSERT_EQ(f->veConstruitGenerique(&c, nullptr, &m_clErreur), CConstructeurGenerique::VUE_FAITE);
    EXPECT_EQ(f->nGetCompteur(), 2);
    CSLevel cl;
    Entier(cl, 4);
    EXPECT_EQ(c.pclGetVueFilePile()->veEnfileElement(&cl, nullptr, &m_clErreur), CGeneriqueObjet::kVE_FAIT);
    // Queues and stacks share one view with both operations. The one that does not fit the kind
    // answers kVE_NON_OFFERT, which means not available here, as distinct from kVE_ECHEC for an
    // operation that was tried and failed.
    EXPECT_EQ(c.pclGetVueFilePile()->veEmpileElement(&cl, nullptr, &m_clErreur), CGeneriqueObjet::kVE_NON_OFFERT);
    EXPECT_EQ(c.pclGetVue()->vnGetNbElement_USC(), 1);
    CAny clSomme;
    EXPECT_EQ(c.pclGetVue()->veSommeMembre_USC(clSomme, nullptr, nullptr, &m_clErreur), CGeneriqueObjet::kVE_NON_OFFERT);
    EXPECT_EQ(c.pclGetVue()->vbUneOuDeuxDimensions_USC(), 1);
    // A list is no queue or stack.
    EXPECT_EQ(l->veConstruitGenerique(&c, nullptr, &m_clErreur), CConstructeurGenerique::VUE_NON_PRISE);
  }
  EXPECT_EQ(f->nGetCompteur(), 1);
  {
    // The same value visited twice: the constructor holds it once.
    CConstructeurGeneriqueFilePile c;
    ASSERT_EQ(f->veConstruitGenerique(&c, nullptr, &m_clErreur), CConstructeurGenerique::VUE_FAITE);
    ASSERT_EQ(f->veConstruitGenerique(&c, nullptr, &m_clErreur), CConstructeurGenerique::VUE_FAITE);
    // Two visits and still 2, not 3: a second reference taken for the same value would not be
    // given back, and the queue would outlive its last release.
    EXPECT_EQ(f->nGetCompteur(), 2);
  }
  EXPECT_EQ(f->nGetCompteur(), 1);
  {
    // A queue is not concatenable; a list is, with a source of its own
    // description only.
    CSLevel clSource;
    lTexte->vbEmpileDirect(&clSource);
    CConstructeurGeneriqueConteneurConcatenable c(&clSource, nullptr);
    // The two answers differ in meaning. VUE_NON_PRISE says that this kind has no such view,
    // whatever the source; VUE_REFUSEE says that the kind has it but this source does not fit,
    // here texts offered to a list of integers.
    EXPECT_EQ(f->veConstruitGenerique(&c, nullptr, &m_clErreur), CConstructeurGenerique::VUE_NON_PRISE);
    EXPECT_EQ(l->veConstruitGenerique(&c, nullptr, &m_clErreur), CConstructeurGenerique::VUE_REFUSEE);
    // The slot is purged by hand so that its hold on the list ends before the test's own release.
    clSource.Purge(nullptr);
    CSLevel clMeme;
    l->vbEmpileDirect(&clMeme);
    CConstructeurGeneriqueConteneurConcatenable c2(&clMeme, nullptr);
    EXPECT_EQ(l->veConstruitGenerique(&c2, nullptr, &m_clErreur), CConstructeurGenerique::VUE_FAITE);
    clMeme.Purge(nullptr);
  }
  {
    CConstructeurGeneriqueConteneurModifiable c;
    ASSERT_EQ(f->veConstruitGenerique(&c, nullptr, &m_clErreur), CConstructeurGenerique::VUE_FAITE);
    // Having a modifiable view does not mean that each change is possible: a queue refuses to be
    // sorted but can be cleared, which removes the 4 queued through the first view.
    EXPECT_EQ(c.pclGetVueModifiable()->veTrieElementValeur_USC(true, 0, 0, nullptr, &m_clErreur),
              CGeneriqueObjet::kVE_NON_OFFERT);
    EXPECT_EQ(c.pclGetVueModifiable()->veSupprimeTout_USC(nullptr, &m_clErreur), CGeneriqueObjet::kVE_FAIT);
    EXPECT_EQ(f->vnGetNbElement(), 0);
  }
  f->vRelease();
  l->vRelease();
  lTexte->vRelease();
}

// A stack written by the machine's binary writer and read back has its top
// again, and a queue read from the same bytes takes the elements in the
// order written; a writer that refuses an element stops the writing.
TEST_F(CConteneurTest, SerialisationDesFilesPilesEtListes) {
  // Writes the container with a new writer and returns a copy of the bytes, which stays valid
  // after the writer and its buffer have gone.
  const auto Ecrit = [this](CObjetConteneur* pcl) {
    CSerialiseBIN cl(0, nullptr, &m_clErreur);
    EXPECT_EQ(pcl->veSerialise_USC(&cl, 0), CGeneriqueObjet::kVE_FAIT);
    CVJBuffer clSortie;
    cl.__Recupere(clSortie);
    EXPECT_TRUE(cl.bTermine());
    return std::vector<unsigned char>(clSortie.pGetBuffer(), clSortie.pGetBuffer() + clSortie.dwGetSize());
  };
  const auto Lit = [this](CObjetConteneur* pcl, const std::vector<unsigned char>& tab) {
    CSerialiseBIN cl(0, nullptr, &m_clErreur);
    // Bytes refused by bRenseigne give kVE_ECHEC at once, without the container being asked to
    // read. A caller of Lit therefore sees one failure code for both stages.
    return cl.bRenseigne(tab.data(), static_cast<unsigned long>(tab.size()), &m_clErreur)
               ? pcl->veDeserialise_USC(&cl)
               : CGeneriqueObjet::kVE_ECHEC;
  };
  auto* p = pclNouveau<CKLPile, CKLPileCommun>();
  for (i32 n : {1, 2, 3}) Empile(p, n);
  const std::vector<unsigned char> tab = Ecrit(p);
  auto* p2 = pclNouveau<CKLPile, CKLPileCommun>();
  ASSERT_EQ(Lit(p2, tab), CGeneriqueObjet::kVE_FAIT);
  // The stack's bytes hold its top first: 3, 2, 1. Reading must not simply push them in that
  // order, since the stack would then give 1, 2, 3.
  EXPECT_EQ(Vide(p2, &CKLPile::veDepileElement), (std::vector<i32>{3, 2, 1}));
  auto* f = pclNouveau<CKLFile, CKLFileCommun>();
  ASSERT_EQ(Lit(f, tab), CGeneriqueObjet::kVE_FAIT);
  // The queue takes the same bytes as they come and gives 3, 2, 1, which shows the order in which
  // the stack was written.
  EXPECT_EQ(Vide(f, &CKLFile::veDefileElement), (std::vector<i32>{3, 2, 1}));
  auto* l = pclNouveau<CKLListe, CKLListeCommun>();
  ASSERT_EQ(Lit(l, tab), CGeneriqueObjet::kVE_FAIT);
  EXPECT_EQ(l->vnGetNbElement(), 3);
  // Damaged bytes are refused.
  std::vector<unsigned char> tabCourt(tab.begin(), tab.end() - 4);
  EXPECT_EQ(Lit(l, tabCourt), CGeneriqueObjet::kVE_ECHEC);
  // No writer of the machine refuses an integer: a writer of the test's
  // own refuses the second element.
  struct CEcrivainRefus final : ISerialiseConteneur {
    bool vbSerialiseElementConteneur(const unsigned char* pby, const CTypeCommun&) override {
      // The vector serves as the counter too: once it holds one value, each further element is
      // refused.
      if (tab.size() == 1) return false;
      i32 n = 0;
      // The value is copied byte by byte because pby is a plain byte pointer.
      std::memcpy(&n, pby, sizeof n);
      tab.push_back(n);
      return true;
    }
    std::vector<i32> tab;
  } clRefus;
  auto* l2 = pclNouveau<CKLListe, CKLListeCommun>();
  for (i32 n : {3, 2, 1}) {
    CSLevel cl;
    Entier(cl, n);
    CAny clResultat;
    ASSERT_EQ(l2->veAjouteElement_USC(&cl, &clResultat, nullptr, &m_clErreur), CGeneriqueObjet::kVE_FAIT);
  }
  // The refusal has to come back as false to whoever started the writing, and what was accepted
  // before it stays with the writer: the 3, first element of the list.
  EXPECT_FALSE(l2->vbSerialiseElement(clRefus));
  EXPECT_EQ(clRefus.tab, std::vector<i32>{3});
  for (CObjetConteneur* pcl : std::vector<CObjetConteneur*>{p, p2, f, l, l2}) pcl->vRelease();
}

// ---- Lists --------------------------------------------------------------------------------

class CListeTest : public CConteneurTest {
 protected:
  CListeTest() : m_l(pclNouveau<CKLListe, CKLListeCommun>()) {}
  ~CListeTest() override {
    // Most loop tests leave their loop open, so it is ended here, before the list it walks is
    // released.
    if (m_it != nullptr) Fin();
    m_l->vRelease();
  }
  // Returns what the list answers to an add: the position of the new element, counted from 1.
  i32 Ajoute(i32 n) {
    CSLevel cl;
    Entier(cl, n);
    CAny clResultat;
    EXPECT_EQ(m_l->veAjouteElement_USC(&cl, &clResultat, nullptr, &m_clErreur), CGeneriqueObjet::kVE_FAIT);
    return test::Lit<i32>(clResultat);
  }
  // Returns the status instead of checking it, because the tests use it for refusals too. The
  // machine is passed because a position relative to the current element is found through the
  // machine's innermost loop; without such a loop it is refused.
  u32 Insere(i32 n, u32 nPosition) {
    CSLevel cl, clPosition;
    Entier(cl, n);
    Entier(clPosition, static_cast<i32>(nPosition));
    return m_l->veInsereElement_USC(&cl, &clPosition, m_machine.pclVM(), &m_clErreur);
  }
  u32 Supprime(u32 nPosition) {
    CSLevel clPosition;
    Entier(clPosition, static_cast<i32>(nPosition));
    int nNb = 0;
    return m_l->veSupprimeElement_USC(&clPosition, m_machine.pclVM(), &m_clErreur, nNb);
  }
  // Reads the nodes from the head, apart from any iterator. An element deleted while a loop stands
  // on it is therefore missing here, although Courant() can still read it.
  std::vector<i32> Contenu() {
    std::vector<i32> tab;
    for (CKLNoeudListe* p = m_l->pclGetTete(); p != nullptr; p = p->pclSuivant) tab.push_back(*reinterpret_cast<i32*>(p->pbyValeur()));
    return tab;
  }
  // Starts a loop that the machine sees as its innermost one.
  int Debut(bool bAvant) {
    STInfoInitParcours st;
    st.nOptions = bAvant ? 1 : 0;
    m_it = static_cast<CPourToutListe*>(m_l->vpclCreePourTout(st, m_machine.pclVM(), &m_clErreur));
    // The iterator has to be registered before the loop's body runs: it is what gives
    // kPOSITION_COURANT and its neighbours a meaning. One loop at a time is supported, since m_it
    // holds a single iterator.
    m_machine.pclVM()->clGetContexteBoucle().m_pclIterateur = m_it;
    return m_it->vePremier(nullptr, &m_clErreur);
  }
  i32 Courant() { return *static_cast<i32*>(m_it->pGetValeurCourante()); }
  void Fin() {
    // The order matters: the machine forgets the iterator first, so it is not left pointing at a
    // deleted object; then the iterator lets its nodes go and is deleted. The null at the end
    // keeps the destructor from ending the same loop twice.
    m_machine.pclVM()->clGetContexteBoucle().m_pclIterateur = nullptr;
    m_it->_vbAvantLiberation(nullptr);
    delete m_it;
    m_it = nullptr;
  }
  test::CFakeMachine m_machine;
  CKLListe* m_l;
  CPourToutListe* m_it = nullptr;
};

TEST_F(CListeTest, TroisAjoutsRepondentUnDeuxTrois) {
  EXPECT_EQ(Ajoute(10), 1);
  EXPECT_EQ(Ajoute(20), 2);
  EXPECT_EQ(Ajoute(30), 3);
  // Positions start at 1, and an insertion goes before the element that is there: 5 at position 1
  // becomes the new head.
  EXPECT_EQ(Insere(5, 1), CGeneriqueObjet::kVE_FAIT);
  EXPECT_EQ(Contenu(), (std::vector<i32>{5, 10, 20, 30}));
  // The end position removes the 30 and position 1 then removes the 5, which leaves 10, 20.
  EXPECT_EQ(Supprime(CKLListe::kPOSITION_FIN), CGeneriqueObjet::kVE_FAIT);
  EXPECT_EQ(Supprime(1), CGeneriqueObjet::kVE_FAIT);
  EXPECT_EQ(Contenu(), (std::vector<i32>{10, 20}));
}

TEST_F(CListeTest, PositionsRefusees) {
  Ajoute(1);
  // With one element, the position just past the end is refused: an insertion at 2 is not treated
  // as an add.
  EXPECT_EQ(Insere(2, 2), CGeneriqueObjet::kVE_ECHEC);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 3216u);
  // No loop is running in this test, so there is no current element to insert after or to delete;
  // each case has its own error code.
  EXPECT_EQ(Insere(2, CKLListe::kPOSITION_APRES_COURANT), CGeneriqueObjet::kVE_ECHEC);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 3215u);
  EXPECT_EQ(Supprime(2), CGeneriqueObjet::kVE_ECHEC);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 3214u);
  EXPECT_EQ(Supprime(CKLListe::kPOSITION_COURANT), CGeneriqueObjet::kVE_ECHEC);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 3213u);
  // None of the four refusals changed the list.
  EXPECT_EQ(Contenu(), std::vector<i32>{1});
}

TEST_F(CListeTest, BoucleAvantUnElementInsereApresLeCourantVientEnsuite) {
  for (i32 n : {1, 2, 3}) Ajoute(n);
  std::vector<i32> tab;
  for (int e = Debut(true); e == CGeneriquePourTout::PARCOURS_ELEMENT; e = m_it->veSuivant(nullptr, &m_clErreur)) {
    tab.push_back(Courant());
    // The loop looks for the next element when it moves, not when it arrives, so 15, linked after
    // the 1 while the loop stands there, is visited before the 2.
    if (Courant() == 1) EXPECT_EQ(Insere(15, CKLListe::kPOSITION_APRES_COURANT), CGeneriqueObjet::kVE_FAIT);
  }
  EXPECT_EQ(tab, (std::vector<i32>{1, 15, 2, 3}));
}

TEST_F(CListeTest, BoucleArriereSauteUnElementInsereApresMaisVisiteUnElementInsereAvant) {
  for (i32 n : {1, 2, 3}) Ajoute(n);
  std::vector<i32> tab;
  for (int e = Debut(false); e == CGeneriquePourTout::PARCOURS_ELEMENT; e = m_it->veSuivant(nullptr, &m_clErreur)) {
    tab.push_back(Courant());
    // This condition holds once, since neither inserted value is 2. The list becomes 1, 15, 2, 25,
    // 3; walking back from 2, the loop meets 15 and then 1, while 25 lies on the side already
    // passed.
    if (Courant() == 2) {
      EXPECT_EQ(Insere(25, CKLListe::kPOSITION_APRES_COURANT), CGeneriqueObjet::kVE_FAIT);
      EXPECT_EQ(Insere(15, CKLListe::kPOSITION_AVANT_COURANT), CGeneriqueObjet::kVE_FAIT);
    }
  }
  EXPECT_EQ(tab, (std::vector<i32>{3, 2, 15, 1}));
  EXPECT_EQ(Contenu(), (std::vector<i32>{1, 15, 2, 25, 3}));
}

TEST_F(CListeTest, SupprimerLeCourantEnBoucleVisiteChaqueAutreUneFois) {
  for (i32 n : {1, 2, 3, 4}) Ajoute(n);
  std::vector<i32> tab;
  for (int e = Debut(true); e == CGeneriquePourTout::PARCOURS_ELEMENT; e = m_it->veSuivant(nullptr, &m_clErreur)) {
    tab.push_back(Courant());
    if (Courant() == 2) {
      // The node leaves the list at once but is kept for the loop, which still needs its value and
      // its way to the 3.
      EXPECT_EQ(Supprime(CKLListe::kPOSITION_COURANT), CGeneriqueObjet::kVE_FAIT);
      // Deleted once only.
      EXPECT_EQ(Supprime(CKLListe::kPOSITION_COURANT), CGeneriqueObjet::kVE_FAIT);
      // The element deleted stays readable while the loop stands on it.
      EXPECT_EQ(Courant(), 2);
    }
  }
  EXPECT_EQ(tab, (std::vector<i32>{1, 2, 3, 4}));
  EXPECT_EQ(Contenu(), (std::vector<i32>{1, 3, 4}));
  // Two deletions were answered with kVE_FAIT but the count went from 4 to 3: repeating the
  // deletion of the current element succeeds without effect.
  EXPECT_EQ(m_l->vnGetNbElement(), 3);
}

// The element validated by a loop's condition is read at the loop's end
// (the loop variable takes it) even when the body deleted it meanwhile and
// the loop went past it: its node stays held until then.
TEST_F(CListeTest, LElementValideSupprimeSeLitEncoreALaFinDeLaBoucle) {
  for (i32 n : {1, 2, 3}) Ajoute(n);
  ASSERT_EQ(Debut(true), CGeneriquePourTout::PARCOURS_ELEMENT);
  // The element 1 is marked as validated, then deleted, and the loop moves on to 2. From there the
  // validation is what keeps its node.
  m_it->vValideCondition();
  EXPECT_EQ(Supprime(CKLListe::kPOSITION_COURANT), CGeneriqueObjet::kVE_FAIT);
  EXPECT_EQ(m_it->veSuivant(nullptr, &m_clErreur), CGeneriquePourTout::PARCOURS_ELEMENT);
  EXPECT_EQ(m_l->veSupprimeTout_USC(nullptr, &m_clErreur), CGeneriqueObjet::kVE_FAIT);
  // Clearing the list while the loop stands on 2 leaves no next element, so the 3 is not visited.
  EXPECT_EQ(m_it->veSuivant(nullptr, &m_clErreur), CGeneriquePourTout::PARCOURS_FIN);
  CSLevel cl;
  ASSERT_TRUE(m_it->vbEmpileValeurValide(&cl, nullptr, &m_clErreur));
  EXPECT_EQ(cl.Lit<i32>(), 1);
  // The loop's end lets the node go.
  Fin();
  EXPECT_EQ(m_l->vnGetNbElement(), 0);
}

TEST_F(CListeTest, ViderEnBoucleTermineApresLeCourant) {
  for (i32 n : {1, 2, 3}) Ajoute(n);
  std::vector<i32> tab;
  for (int e = Debut(true); e == CGeneriquePourTout::PARCOURS_ELEMENT; e = m_it->veSuivant(nullptr, &m_clErreur)) {
    tab.push_back(Courant());
    // Clearing a list ends the loop after the current element, unlike the queue emptied by takes
    // above, whose loop still went through the remaining elements.
    if (Courant() == 2) EXPECT_EQ(m_l->veSupprimeTout_USC(nullptr, &m_clErreur), CGeneriqueObjet::kVE_FAIT);
  }
  EXPECT_EQ(tab, (std::vector<i32>{1, 2}));
  EXPECT_EQ(m_l->vnGetNbElement(), 0);
}

TEST_F(CListeTest, AjouterUneListeVideEchoueSansRienChanger) {
  Ajoute(1);
  auto* pclVide = pclNouveau<CKLListe, CKLListeCommun>();
  CSLevel cl;
  pclVide->vbEmpileDirect(&cl);
  CAny clResultat;
  // An empty source is a failure here, not an add of nothing, so a caller has to expect kVE_ECHEC
  // when the other list may be empty.
  EXPECT_EQ(m_l->veAjouteConteneur_USC(&cl, &clResultat, nullptr, &m_clErreur), CGeneriqueObjet::kVE_ECHEC);
  EXPECT_EQ(Contenu(), std::vector<i32>{1});
  // A list of two appended.
  auto* pclAutre = pclNouveau<CKLListe, CKLListeCommun>();
  CSLevel clAutre;
  pclAutre->vbEmpileDirect(&clAutre);
  CSLevel v;
  for (i32 n : {7, 8}) {
    Entier(v, n);
    // The result pointer may be null when the new position is of no interest.
    pclAutre->veAjouteElement_USC(&v, nullptr, nullptr, &m_clErreur);
  }
  EXPECT_EQ(m_l->veAjouteConteneur_USC(&clAutre, &clResultat, nullptr, &m_clErreur), CGeneriqueObjet::kVE_FAIT);
  // The list had one element and received two, hence the answer 3.
  EXPECT_EQ(test::Lit<i32>(clResultat), 3);
  EXPECT_EQ(Contenu(), (std::vector<i32>{1, 7, 8}));
  // The elements are copied, not moved: the source still has its two.
  EXPECT_EQ(pclAutre->vnGetNbElement(), 2);
  // Not a container.
  Entier(v, 1);
  // A plain integer gives kVE_NON_OFFERT rather than kVE_ECHEC, so a caller can tell a value that
  // is no container from a container that could not be added.
  EXPECT_EQ(m_l->veAjouteConteneur_USC(&v, &clResultat, nullptr, &m_clErreur), CGeneriqueObjet::kVE_NON_OFFERT);
  // The slots let go of the two lists first, then the test gives back its own references.
  cl.Purge(nullptr);
  clAutre.Purge(nullptr);
  pclVide->vRelease();
  pclAutre->vRelease();
}

}  // namespace
}  // namespace vj
