// FOR EACH over component objects: the accessor a loop walks, the iterator
// of each kind, forward and backward, keys, counts the component cannot
// give, and elements appended during the walk.
#include "vm/components/CPourToutObjet.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "include/IObjetEnumerateurDouble.h"
#include "include/IObjetTableau.h"
#include "tests/support/FakeClasseDINO.h"
#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "vm/Source/VMstack.h"
#include "vm/components/CManipObjetEnumerateurSimple.h"
#include "vm/components/CObjetDINO.h"
#include "vm/module/ErrorDef0.h"

namespace vj {

// Drives the loop iterators that pclCreePourTout builds over component objects, plus the simple
// enumerator, against small fakes. In most tests a fake object is wrapped with pclDINO, the
// wrapper picks an iterator kind from the accessor and the options, and the fixture's Cles steps
// it with vePremier then veSuivant, collecting keys and elements. The fakes count references and
// journal what was asked of them, so the checks cover both what a walk yields and what it gives
// back. The caller owns the iterator and deletes it before the final reference counts are read.
extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

using test::CObjetTST;

// Direction is a single bit of nOptions: set means forward. kARRIERE is the absence of that bit,
// so it can be assigned but not tested with a mask.
constexpr u32 kAVANT = 0x1;
constexpr u32 kARRIERE = 0x0;

// An array of rows x columns whose cells are given objects; the cells asked
// are journaled (1-based).
class CGrilleTest final : public IObjetBase, public IObjetTableau {
 public:
  int vAddRef() override { return ++m_nRef; }
  int vRelease() override { return --m_nRef; }  // the test owns it
  // The caller receives its own reference, hence the vAddRef before returning. An iterator that
  // forgets to release it leaves m_nRef above 1 at the end of the test.
  IObjetTableau* vpiGetIObjetTableau() override {
    vAddRef();
    return this;
  }
  int vnGetNbLigneTableau() override { return m_nLignes; }
  int vnGetNbColonneTableau() override { return m_nColonnes; }
  IObjetBase* vpiGetElementTableau(int l, int c) override {
    // Positions arrive 0-based and are journaled plus one, so a request for (0, 1) is recorded as
    // {1, 2}.
    m_tabLu.emplace_back(l + 1, c + 1);
    // The same object stands in each cell, so the elements cannot show the order of a walk; only
    // m_tabLu can.
    return test::ElementTST(m_pclCellule);
  }
  // Starts at 1 for the test's own hold on a stack object. vRelease only counts and never deletes,
  // so a balanced walk brings this back to exactly 1.
  int m_nRef = 1;
  int m_nLignes = 2;
  int m_nColonnes = 2;
  CObjetTST* m_pclCellule = nullptr;
  std::vector<std::pair<int, int>> m_tabLu;
};

class PourToutObjet : public ::testing::Test {
 protected:
  // Sets the direction only. Callers add a key filter or the numeric second variable to the
  // returned copy before creating the iterator.
  STInfoInitParcours Info(u32 nOptions) {
    STInfoInitParcours st;
    st.nOptions = nOptions;
    return st;
  }
  // The keys of a whole walk (the key of each element, as an integer).
  std::vector<int> Cles(CGeneriquePourTout* pcl, std::vector<CGeneriqueObjet*>* ptabElement = nullptr) {
    std::vector<int> tab;
    // Any result but PARCOURS_ELEMENT ends the loop, so an error looks like a normal end here.
    // Callers notice it through a list shorter than expected.
    for (int e = pcl->vePremier(nullptr, &m_clErreur); e == CGeneriquePourTout::PARCOURS_ELEMENT;
         e = pcl->veSuivant(nullptr, &m_clErreur)) {
      CSLevel cl;
      // EXPECT rather than ASSERT: a fatal gtest assertion returns without a value, which does not
      // compile in a function that returns a vector.
      EXPECT_TRUE(pcl->vbEmpileCleCourant(0, &cl, nullptr, &m_clErreur));
      tab.push_back(cl.Lit<i32>());
      if (ptabElement != nullptr) {
        CGeneriqueObjet* pclElement = pcl->vpiGetElementCourant(&m_clErreur);
        ptabElement->push_back(pclElement);
        // The current element comes with a reference, given back at once. What stays in
        // ptabElement is an address to compare, not an owned pointer.
        if (pclElement != nullptr) pclElement->vRelease();
      }
    }
    return tab;
  }
  test::CComposanteTST m_clTST;
  // Shared by all the calls of one test and not cleared by the fixture, so a test that checks
  // several error cases in turn has to call RAZ between them.
  CXError m_clErreur{&gstMyModuleInfo0};
};

TEST_F(PourToutObjet, ACollectionIsWalkedBothWaysWithItsIndexesAsKeys) {
  CObjetTST clBoite(m_clTST.pclClasse(0)), clA(m_clTST.pclClasse(0)), clB(m_clTST.pclClasse(0)),
      clC(m_clTST.pclClasse(0));
  clBoite.m_tabListe = {&clA, &clB, &clC};
  clBoite.m_bListe = true;
  CObjetDINO* pclBoite = clBoite.pclDINO();
  // Holding the wrappers of A and C during the walks lets elements be compared by address: the
  // walk must hand back the same CObjetDINO for the same component.
  CObjetDINO* pclA = clA.pclDINO();
  CObjetDINO* pclC = clC.pclDINO();
  for (u32 nSens : {kAVANT, kARRIERE}) {
    STInfoInitParcours st = Info(nSens);
    // The null accessor leaves the choice to the object's class, which here leads to the plain
    // collection filled through m_tabListe.
    CGeneriquePourTout* pcl = pclBoite->pclCreePourTout(st, nullptr, nullptr, &m_clErreur);
    // A failed creation is caught here too, since dynamic_cast of a null pointer is null; the
    // error text then tells why.
    ASSERT_NE(dynamic_cast<CPourToutObjetCollection*>(pcl), nullptr) << m_clErreur.pszGetUserMessage();
    std::vector<CGeneriqueObjet*> tabElement;
    const std::vector<int> tab = Cles(pcl, &tabElement);
    if (nSens == kAVANT) {
      EXPECT_EQ(tab, (std::vector<int>{1, 2, 3}));
      EXPECT_EQ(tabElement.front(), static_cast<CGeneriqueObjet*>(pclA));
    } else {
      // Keys are positions in the collection, not a count of turns, so the backward walk gives
      // them in descending order.
      EXPECT_EQ(tab, (std::vector<int>{3, 2, 1}));
      EXPECT_EQ(tabElement.front(), static_cast<CGeneriqueObjet*>(pclC));
    }
    delete pcl;
  }
  // An element appended during the walk is visited.
  STInfoInitParcours st = Info(kAVANT);
  CGeneriquePourTout* pcl = pclBoite->pclCreePourTout(st, nullptr, nullptr, &m_clErreur);
  ASSERT_EQ(pcl->vePremier(nullptr, &m_clErreur), CGeneriquePourTout::PARCOURS_ELEMENT);
  // Appended after vePremier, so the iterator must read the count again at each step. With a count
  // cached at the start, the walk would stop at 3.
  clBoite.m_tabListe.push_back(&clA);
  // Starts at 1 because vePremier has already delivered the first element; three successful
  // veSuivant calls then make 4.
  int n = 1;
  while (pcl->veSuivant(nullptr, &m_clErreur) == CGeneriquePourTout::PARCOURS_ELEMENT) ++n;
  EXPECT_EQ(n, 4);
  // Past the end the index stays the last element's.
  EXPECT_EQ(pcl->vnGetIndiceElementCourant(), 4);
  delete pcl;
  // Every reference the walks took was given back.
  EXPECT_EQ(pclA->nGetCompteur(), 1);
  // The remaining component reference goes with the wrapper still held in pclA. It must be read
  // before the vRelease calls below.
  EXPECT_EQ(clA.m_clComposante.nReferences(), 1);
  pclA->vRelease();
  pclC->vRelease();
  pclBoite->vRelease();
}

// A collection whose count the component cannot give.
class CCollectionSansCompte final : public IObjetBase, public IObjetCollection {
 public:
  int vAddRef() override { return ++m_nRef; }
  int vRelease() override { return --m_nRef; }
  IObjetCollection* vpiGetIObjetCollection() override {
    vAddRef();
    return this;
  }
  int vnGetNbElementCollection() override { return m_nNb; }
  // Gives nothing for any index, so a count of 1 announces an element that cannot be obtained.
  IObjetBase* vpiGetElementCollection(int) override { return nullptr; }
  int m_nRef = 1;
  // -1 stands for a count that failed, which the iterator must keep apart from 0, an empty
  // collection. The test changes it between walks.
  int m_nNb = -1;
};

TEST_F(PourToutObjet, ACountTheComponentCannotGiveFailsTheWalkAndAnEmptyOneEndsIt) {
  CCollectionSansCompte clCollection;
  for (u32 nSens : {kAVANT, kARRIERE}) {
    STInfoInitParcours st = Info(nSens);
    // Built directly on the stack with no owning object. It is destroyed at the end of each turn,
    // so any reference it took is back before m_nRef is checked after the loop.
    CPourToutObjetCollection clIterateur(nullptr, st, &clCollection);
    clCollection.m_nNb = -1;
    EXPECT_EQ(clIterateur.vePremier(nullptr, &m_clErreur), CGeneriquePourTout::PARCOURS_ERREUR);
    clCollection.m_nNb = 0;
    // The same iterator is restarted after a failure: vePremier must read the count anew and not
    // remember the earlier error.
    EXPECT_EQ(clIterateur.vePremier(nullptr, &m_clErreur), CGeneriquePourTout::PARCOURS_FIN);
    // An element announced but not given fails.
    clCollection.m_nNb = 1;
    EXPECT_EQ(clIterateur.vePremier(nullptr, &m_clErreur), CGeneriquePourTout::PARCOURS_ERREUR);
  }
  EXPECT_EQ(clCollection.m_nRef, 1);
}

TEST_F(PourToutObjet, AnArrayIsWalkedRowByRowAndItsKeysCountTheCells) {
  CObjetTST clGrille(m_clTST.pclClasse(1)), clCellule(m_clTST.pclClasse(0));
  CGrilleTest clTableau;
  clTableau.m_pclCellule = &clCellule;
  clGrille.m_piTableau = &clTableau;
  CObjetDINO* pclGrille = clGrille.pclDINO();
  const STElementDINO* pclLignes = m_clTST.pclClasse(1)->pclGetAccesseur(L"Lignes");
  ASSERT_NE(pclLignes, nullptr);
  STInfoInitParcours st = Info(kARRIERE);
  CGeneriquePourTout* pcl = pclGrille->pclCreePourTout(st, pclLignes, nullptr, &m_clErreur);
  ASSERT_NE(dynamic_cast<CPourToutObjetTableau*>(pcl), nullptr) << m_clErreur.pszGetUserMessage();
  // Unlike a collection's, these keys count the cells visited: they rise from 1 to 4 even though
  // the walk goes backward.
  EXPECT_EQ(Cles(pcl), (std::vector<int>{1, 2, 3, 4}));
  // The column varies fastest in both directions. Backward over 2 x 2, the walk starts at row 2,
  // column 2, and finishes row 2 before it touches row 1.
  EXPECT_EQ(clTableau.m_tabLu, (std::vector<std::pair<int, int>>{{2, 2}, {2, 1}, {1, 2}, {1, 1}}));
  delete pcl;
  // Forward; rows without columns end at once; a count of -1 fails.
  clTableau.m_tabLu.clear();
  st = Info(kAVANT);
  pcl = pclGrille->pclCreePourTout(st, pclLignes, nullptr, &m_clErreur);
  EXPECT_EQ(Cles(pcl), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(clTableau.m_tabLu, (std::vector<std::pair<int, int>>{{1, 1}, {1, 2}, {2, 1}, {2, 2}}));
  // The live iterator is kept and only restarted, so vePremier has to ask for the dimensions
  // again. Two rows of no columns hold no cell: the end, not an error.
  clTableau.m_nColonnes = 0;
  EXPECT_EQ(pcl->vePremier(nullptr, &m_clErreur), CGeneriquePourTout::PARCOURS_FIN);
  clTableau.m_nLignes = -1;
  // The columns are made valid again so that the failure can come only from the row count of -1.
  clTableau.m_nColonnes = 2;
  EXPECT_EQ(pcl->vePremier(nullptr, &m_clErreur), CGeneriquePourTout::PARCOURS_ERREUR);
  delete pcl;
  EXPECT_EQ(clTableau.m_nRef, 1);
  // Four cells were handed out in each full walk, each with a reference; zero shows that none was
  // kept.
  EXPECT_EQ(clCellule.m_clComposante.nReferences(), 0);
  pclGrille->vRelease();
}

TEST_F(PourToutObjet, AKeyedCollectionGivesTheComponentsKeysOrIndexesWhenAsked) {
  CObjetTST clBoite(m_clTST.pclClasse(0)), clA(m_clTST.pclClasse(0)), clB(m_clTST.pclClasse(0));
  clBoite.m_tabFils = {&clA, &clB};
  CObjetDINO* pclBoite = clBoite.pclDINO();
  const STElementDINO* pclElements = m_clTST.pclClasse(0)->pclGetAccesseur(L"Elements");
  ASSERT_NE(pclElements, nullptr);
  STInfoInitParcours st = Info(kARRIERE);
  CGeneriquePourTout* pcl = pclBoite->pclCreePourTout(st, pclElements, nullptr, &m_clErreur);
  ASSERT_NE(dynamic_cast<CPourToutObjetCollectionCle*>(pcl), nullptr) << m_clErreur.pszGetUserMessage();
  // Without the numeric option the integer-keyed iterator must not be chosen, even though the
  // fake's keys happen to be integers.
  EXPECT_EQ(dynamic_cast<CPourToutObjetCollectionCleEntier*>(pcl), nullptr);
  // The fake's keys are the 1-based positions.
  EXPECT_EQ(Cles(pcl), (std::vector<int>{2, 1}));
  delete pcl;
  st.bSecondeVariableNumerique = true;
  pcl = pclBoite->pclCreePourTout(st, pclElements, nullptr, &m_clErreur);
  EXPECT_NE(dynamic_cast<CPourToutObjetCollectionCleEntier*>(pcl), nullptr);
  // Component keys and positions coincide in this fake, so the lists are equal in both modes; the
  // type check above is what tells the two iterators apart.
  EXPECT_EQ(Cles(pcl), (std::vector<int>{2, 1}));
  delete pcl;
  EXPECT_EQ(clA.m_clComposante.nReferences(), 0);
  pclBoite->vRelease();
}

// A loop's key filter is asked of a keyed collection of version 4 or more
// (of a plain one from version 7) that takes key filters; what the filter
// gives replaces the collection when it is of a collection kind: a plain
// collection is walked as one, a keyed one as keyed. A refused filter
// fails the loop with the component's error; an object of another kind is
// given back and the whole collection walked.
TEST_F(PourToutObjet, AKeyFilterIsAskedOfACollectionThatTakesOneAndWhatItGivesIsWalked) {
  CObjetTST clBoite(m_clTST.pclClasse(0)), clA(m_clTST.pclClasse(0)), clB(m_clTST.pclClasse(0)),
      clC(m_clTST.pclClasse(0));
  clBoite.m_tabFils = {&clA, &clB, &clC};
  // The three sources differ on purpose: children A, B, C; list A, B; filter result C alone. The
  // first element and the count therefore reveal which one was walked.
  clBoite.m_tabListe = {&clA, &clB};
  clBoite.m_bListe = true;
  clBoite.m_stFiltre.tabFiltre = {&clC};
  CObjetDINO* pclBoite = clBoite.pclDINO();
  CObjetDINO* pclA = clA.pclDINO();
  CObjetDINO* pclC = clC.pclDINO();
  const STElementDINO* pclElements = m_clTST.pclClasse(0)->pclGetAccesseur(L"Elements");
  const STElementDINO* pclListe = m_clTST.pclClasse(0)->pclGetAccesseur(L"Liste");
  ASSERT_NE(pclElements, nullptr);
  ASSERT_NE(pclListe, nullptr);
  // AUCUN means that creation itself fails and returns null; the other two name the iterator kind
  // expected.
  enum EIterateur { CLE, COLLECTION, AUCUN };
  struct {
    const STElementDINO* pclAccesseur;
    int nVersion;
    bool bAutorise;
    // The kind of object the filter answers with. In the cases below, 8 and 17 are walked as
    // keyed, 4 and 16 as plain, 9 is ignored, and 0 makes the component refuse.
    int nGenre;
    bool bFiltre;  // the loop has a key filter
    // Whether the component is asked at all, which is separate from whether its answer is used:
    // with kind 9 it is asked, yet all three children are walked.
    bool bDemande;
    EIterateur eIterateur;
    CGeneriqueObjet* pclPremier;
    std::size_t nElements;
  } const tabCas[] = {
      // Keyed: from version 4, when allowed.
      {pclElements, 3, true, 17, true, false, CLE, pclA, 3},
      {pclElements, 4, false, 17, true, false, CLE, pclA, 3},
      {pclElements, 4, true, 17, false, false, CLE, pclA, 3},
      {pclElements, 4, true, 17, true, true, CLE, pclC, 1},
      {pclElements, 4, true, 8, true, true, CLE, pclC, 1},
      {pclElements, 4, true, 4, true, true, COLLECTION, pclC, 1},
      {pclElements, 4, true, 9, true, true, CLE, pclA, 3},
      {pclElements, 4, true, 0, true, true, AUCUN, nullptr, 0},
      // Plain: from version 7; a keyed object is no plain collection.
      {pclListe, 6, true, 16, true, false, COLLECTION, pclA, 2},
      {pclListe, 7, true, 16, true, true, COLLECTION, pclC, 1},
      {pclListe, 7, true, 8, true, true, COLLECTION, pclA, 2},
      {pclListe, 7, true, 0, true, true, AUCUN, nullptr, 0},
  };
  // The value 42 only has to reach the component unchanged; it is looked for in tabDemande.
  // Declared outside the loop, it outlives each iterator given its address.
  CAny clFiltre = test::AnyEntier(8, 42);
  for (const auto& cas : tabCas) {
    const std::wstring sCas = std::wstring(cas.pclAccesseur->sNom) + L" v" + std::to_wstring(cas.nVersion) +
                              L" genre " + std::to_wstring(cas.nGenre);
    clBoite.m_stFiltre.nVersion = cas.nVersion;
    clBoite.m_stFiltre.bAutorise = cas.bAutorise;
    clBoite.m_stFiltre.nGenre = cas.nGenre;
    // Emptied for each case, otherwise a filter request from an earlier row would pass for one
    // made by this row.
    clBoite.m_stFiltre.tabDemande.clear();
    // A refused filter leaves its error behind; without this reset the next case would start with
    // it.
    m_clErreur.RAZ();
    STInfoInitParcours st = Info(kAVANT);
    st.pclCle = cas.bFiltre ? &clFiltre : nullptr;
    CGeneriquePourTout* pcl = pclBoite->pclCreePourTout(st, cas.pclAccesseur, nullptr, &m_clErreur);
    EXPECT_EQ(clBoite.m_stFiltre.tabDemande, cas.bDemande ? std::vector<i32>{42} : std::vector<i32>{}) << sCas;
    if (cas.eIterateur == AUCUN) {
      EXPECT_EQ(pcl, nullptr) << sCas;
      EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1150u) << sCas;
      // No iterator was created, so there is nothing to walk or delete.
      continue;
    }
    ASSERT_NE(pcl, nullptr) << sCas << ": " << m_clErreur.pszGetUserMessage();
    EXPECT_EQ(dynamic_cast<CPourToutObjetCollectionCle*>(pcl) != nullptr, cas.eIterateur == CLE) << sCas;
    // Both kinds are checked in each case, so a keyed iterator must not also pass as a plain one,
    // nor the reverse.
    EXPECT_EQ(dynamic_cast<CPourToutObjetCollection*>(pcl) != nullptr, cas.eIterateur == COLLECTION) << sCas;
    std::vector<CGeneriqueObjet*> tabElement;
    Cles(pcl, &tabElement);
    // Fatal on purpose: each case that gets here expects at least one element, so the front()
    // below is reached only on a filled vector.
    ASSERT_EQ(tabElement.size(), cas.nElements) << sCas;
    EXPECT_EQ(tabElement.front(), cas.pclPremier) << sCas;
    delete pcl;
  }
  // Every reference the walks and the filters took was given back.
  EXPECT_EQ(pclC->nGetCompteur(), 1);
  EXPECT_EQ(clC.m_clComposante.nReferences(), 1);
  pclA->vRelease();
  pclC->vRelease();
  pclBoite->vRelease();
}

TEST_F(PourToutObjet, AClassWithoutLoopAccessorGives3306WithItsName) {
  CObjetTST clCompteur(m_clTST.pclClasse(5));
  CObjetDINO* pcl = clCompteur.pclDINO();
  STInfoInitParcours st = Info(kAVANT);
  // Failure is reported twice over: a null iterator, and an error whose message must contain the
  // class name.
  EXPECT_EQ(pcl->pclCreePourTout(st, nullptr, nullptr, &m_clErreur), nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_POUR_TOUT_DINO));
  EXPECT_NE(std::wstring(m_clErreur.pszGetUserMessage()).find(L"Compteur"), std::wstring::npos);
  pcl->vRelease();
}

// A double enumerator over given objects (both ways), journaling its calls.
class CEnumerateurDoubleTest final : public IObjetBase, public IObjetEnumerateurDouble {
 public:
  int vAddRef() override { return ++m_nRef; }
  int vRelease() override { return --m_nRef; }
  IObjetEnumerateurDouble* vpiGetIObjetEnumerateurDouble() override {
    vAddRef();
    return this;
  }
  // The operations answer 0 with an element and 1 at the end. Each one is a move to an absolute
  // index worked out from m_n and left to Va.
  int veGetPremier(IObjetBase** ppi, CCtxInfo*, CXError*) override { return Va(0, ppi); }
  int veGetSuivant(IObjetBase** ppi, CCtxInfo*, CXError*) override { return Va(m_n + 1, ppi); }
  int veGetDernier(IObjetBase** ppi, CCtxInfo*, CXError*) override {
    // The size is cast to int before the subtraction, so an empty list gives -1, which Va reports
    // as the end, rather than a huge unsigned value.
    return Va(static_cast<int>(m_tab.size()) - 1, ppi);
  }
  int veGetPrecedent(IObjetBase** ppi, CCtxInfo*, CXError*) override { return Va(m_n - 1, ppi); }
  int veGetCourant(IObjetBase** ppi, CCtxInfo*, CXError*) override { return Va(m_n, ppi); }
  int Va(int n, IObjetBase** ppi) {
    *ppi = nullptr;
    // The position is stored even when out of range. With two elements, stepping past the end
    // leaves 2, from which veGetPrecedent comes back to index 1.
    m_n = n;
    if (n < 0 || n >= static_cast<int>(m_tab.size())) return 1;
    *ppi = test::ElementTST(m_tab[static_cast<std::size_t>(n)]);
    return 0;
  }
  std::vector<CObjetTST*> m_tab;
  // Before the first element: a veGetSuivant from here would land on index 0.
  int m_n = -1;
  int m_nRef = 1;
};

TEST_F(PourToutObjet, TheSimpleWalkTakesTheFirstInterfaceTheObjectOffers) {
  CObjetTST clA(m_clTST.pclClasse(0)), clB(m_clTST.pclClasse(0));
  // A double enumerator: walked forward through its own operations.
  CEnumerateurDoubleTest clDouble;
  clDouble.m_tab = {&clA, &clB};
  {
    // The inner block ends the enumerator's life before m_nRef is checked, so what its destructor
    // gives back is included.
    CManipObjetEnumerateurSimple cl(&clDouble);
    ASSERT_TRUE(cl.bEnumerateur());
    EXPECT_NE(dynamic_cast<CManipObjetEnumerateurSimple::CManipObjetEnumerateurSimplePourEnumerateurDouble*>(
                  cl.piGetEnumerateur()),
              nullptr);
    std::vector<IObjetBase*> tab;
    for (int e = cl.veGetPremier(nullptr, &m_clErreur); e == CManipObjetEnumerateurSimple::kELEMENT;
         e = cl.veGetSuivant(nullptr, &m_clErreur)) {
      // Returned with a reference, released below once the address is stored. The comparison after
      // the loop uses addresses only.
      IObjetBase* pi = cl.vpiGetCourant(nullptr, &m_clErreur);
      tab.push_back(pi);
      if (pi != nullptr) pi->vRelease();
    }
    EXPECT_EQ(tab, (std::vector<IObjetBase*>{&clA.m_clComposante, &clB.m_clComposante}));
  }
  EXPECT_EQ(clDouble.m_nRef, 1);
  // A collection: its elements come with a reference each, and the count
  // is read at every step (an element appended is visited).
  std::vector<CObjetTST*> tabFils = {&clA};
  // The collection has to follow tabFils itself, not a snapshot, because the test appends to that
  // vector after construction and expects the change to be seen.
  test::CCollectionTST* piCollection = new test::CCollectionTST(tabFils);
  {
    CManipObjetEnumerateurSimple cl(piCollection);
    ASSERT_TRUE(cl.bEnumerateur());
    ASSERT_EQ(cl.veGetPremier(nullptr, &m_clErreur), CManipObjetEnumerateurSimple::kELEMENT);
    // Added when the walk stands on the only element. With a count taken at the start, the next
    // step would answer kFIN instead of B.
    tabFils.push_back(&clB);
    ASSERT_EQ(cl.veGetSuivant(nullptr, &m_clErreur), CManipObjetEnumerateurSimple::kELEMENT);
    IObjetBase* pi = cl.vpiGetCourant(nullptr, &m_clErreur);
    EXPECT_EQ(pi, static_cast<IObjetBase*>(&clB.m_clComposante));
    if (pi != nullptr) pi->vRelease();
    EXPECT_EQ(cl.veGetSuivant(nullptr, &m_clErreur), CManipObjetEnumerateurSimple::kFIN);
    // Once past the end it stays there.
    tabFils.push_back(&clA);
    // A third element now exists, but the end already reached is final: the enumerator must not
    // resume because the count grew.
    EXPECT_EQ(cl.veGetSuivant(nullptr, &m_clErreur), CManipObjetEnumerateurSimple::kFIN);
  }
  // Gives back the creation reference, after the enumerator's block has closed and dropped its own
  // use of the collection.
  piCollection->vRelease();
}

}  // namespace
}  // namespace vj
