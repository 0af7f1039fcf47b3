// The container built-ins on the language's arrays, queues and stacks:
// deleting and inserting at the edges, the column operations the arrays do
// not offer, row deletion on three dimensions, a value that is no
// container, the number and criteria forms of the sort, the search that
// goes on where the last one stopped, the store of search contexts (five
// in the object, then the overflow table; concurrent use), searches,
// sorts and duplicate removals by a procedure of the application, queues
// and stacks, sums, and texts cut into arrays and joined back.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/FakeValeursMachine.h"
#include "tests/support/PlusieursThreads.h"
#include "tests/support/assembleur/TraitementsCharges.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "vm/arrays/CKLFilePile.h"
#include "vm/arrays/tests/TableauxTest.h"
#include "vm/builtins/STManipTableau.h"
#include "vm/variables/CVariable.h"
#include "vm/builtins/tests/ComposanteVMTest.h"
#include "vm/code/CCodeBlocExec.h"
#include "vm/context/CElementExecution.h"
#include "vm/types/CComparaison.h"
#include "vm/objects/CServicesValeurVM.h"
#include "vm/types/CConteneurCommun.h"

namespace vj {
namespace {

using test::CNiveauEntier;
using test::CTableauTest;

// A slot holding a dynamic array (not owning it).
class CNiveauTableau {
 public:
  explicit CNiveauTableau(CObjetTableau* p) {
    cl.SetTypeSimple(CTypeCommun::kTYPE_TABLEAU_DYN, false);
    cl.SetPointeur(p);
  }
  CSLevel cl;
};

class ConteneurVM : public test::ComposanteVM {
 protected:
  u32 nErreur() const { return m_pcl->pclGetError()->nGetUserErrorCode(); }
  static i32 nAny(const CAny& cl) {
    int n = -999;
    cl.nGetINT(&n);
    return n;
  }
  // Runs a method whose trailing values lie on a machine's stack: the
  // values are pushed, the call record counts them.
  CResultatStub AppelleSurPile(const char* psz, std::vector<STArgumentStub> tab, const std::vector<i32>& tabPile,
                               CSLevel* pclConteneur) {
    if (!m_vm) m_vm = std::make_unique<test::CVMTenue>(m_env.pclCreeProjet());
    CVM* pclVM = m_vm->pcl();
    // The container's slot as it is (no reference taken).
    CSLevel* pclPremier = pclVM->pclEmpileNiveau();
    pclPremier->SetTypeSimple(pclConteneur->wGetType(), false);
    pclPremier->SetPointeur(pclConteneur->pGetPointeur());
    for (i32 n : tabPile) {
      CSLevel* pcl = pclVM->pclEmpileNiveau();
      pcl->SetTypeSimple(8, false);
      pcl->Ecrit<i32>(n);
    }
    STKLAppel st;
    st.piVM = pclVM;
    st.nNbParametre = static_cast<int>(tabPile.size()) + 1;
    tab.insert(tab.begin(), stElement(pclPremier));
    CResultatStub cl = AppelleAvec(psz, tab, &st);
    pclVM->bDepileNiveau(st.nNbParametre);
    return cl;
  }
  test::CInstalleServicesValeur m_clServices{&gclServicesValeurVM};
  std::unique_ptr<test::CVMTenue> m_vm;
};

// ---- Editing ------------------------------------------------------------------------------

TEST_F(ConteneurVM, DeletingOutsideTheElementsRaises2304AndInsertingJustPastAppends) {
  CTableauTest t({3});
  t.Remplit({1, 2, 3});
  CNiveauTableau s(t.p);
  for (i32 n : {0, 4}) {
    m_pcl->RAZError();
    CNiveauEntier i(n);
    std::vector<STArgumentStub> tab = {stElement(&s.cl), stElement(&i.cl)};
    EXPECT_EQ(AppelleAvec("SupprimeElement", tab).m_nScalaire, 0u) << n;
    EXPECT_EQ(nErreur(), 2304u) << n;
  }
  m_pcl->RAZError();
  CNiveauEntier i(4), v(9);
  std::vector<STArgumentStub> tab = {stElement(&s.cl), stElement(&i.cl), stElement(&v.cl)};
  AppelleAvec("InsereElement", tab);
  EXPECT_EQ(nErreur(), 0u);
  EXPECT_EQ(t.Entiers(), (std::vector<i32>{1, 2, 3, 9}));
  CNiveauEntier i6(6);
  tab = {stElement(&s.cl), stElement(&i6.cl), stElement(&v.cl)};
  AppelleAvec("InsereElement", tab);
  EXPECT_EQ(nErreur(), 2304u);
  // Deleting inside answers 1.
  m_pcl->RAZError();
  CNiveauEntier i2(2);
  tab = {stElement(&s.cl), stElement(&i2.cl)};
  EXPECT_EQ(AppelleAvec("SupprimeElement", tab).m_nScalaire, 1u);
  EXPECT_EQ(t.Entiers(), (std::vector<i32>{1, 3, 9}));
}

TEST_F(ConteneurVM, ColumnOperationsRaise1162OnATableAnd2330OnOneDimension) {
  CTableauTest t2({2, 2});
  CTableauTest t1({3});
  CNiveauTableau s2(t2.p), s1(t1.p);
  CNiveauEntier i(1);
  for (const char* psz : {"AjouteColonne", "InsereColonne", "SupprimeColonne"}) {
    for (auto [pcl, nAttendu] : {std::pair{&s2.cl, 1162u}, std::pair{&s1.cl, 2330u}}) {
      m_pcl->RAZError();
      std::vector<STArgumentStub> tab = {stElement(pcl), stElement(&i.cl)};
      AppelleAvec(psz, tab);
      EXPECT_EQ(nErreur(), nAttendu) << psz;
      if (nAttendu == 1162u) EXPECT_STRNE(m_pcl->pclGetError()->pszGetUserMessage(), L"") << psz;
    }
  }
}

TEST_F(ConteneurVM, DeletingARowOfAThreeDimensionArrayEndsWith2330) {
  CTableauTest t({2, 2, 2});
  CNiveauTableau s(t.p);
  CNiveauEntier i(1);
  std::vector<STArgumentStub> tab = {stElement(&s.cl), stElement(&i.cl)};
  AppelleAvec("SupprimeLigne", tab);
  EXPECT_EQ(nErreur(), 2330u);
  // On one dimension the row is the element.
  m_pcl->RAZError();
  CTableauTest t1({3});
  t1.Remplit({4, 5, 6});
  CNiveauTableau s1(t1.p);
  tab = {stElement(&s1.cl), stElement(&i.cl)};
  AppelleAvec("SupprimeLigne", tab);
  EXPECT_EQ(nErreur(), 0u);
  EXPECT_EQ(t1.Entiers(), (std::vector<i32>{5, 6}));
}

TEST_F(ConteneurVM, AValueThatIsNoContainerRaises1162AndAnswersZero) {
  CNiveauEntier cinq(5), un(1);
  std::vector<STArgumentStub> tab = {stElement(&cinq.cl), stElement(&un.cl)};
  EXPECT_EQ(AppelleAvec("SupprimeElement", tab).m_nScalaire, 0u);
  EXPECT_EQ(nErreur(), 1162u);
}

TEST_F(ConteneurVM, AddingToAnArrayAnswersTheNewSize) {
  CTableauTest t({2});
  CNiveauTableau s(t.p);
  CNiveauEntier v(7);
  std::vector<STArgumentStub> tab = {stElement(&s.cl), stElement(&v.cl)};
  EXPECT_EQ(nAny(AppelleAvec("AjouteElement", tab).m_clAny), 3);
  tab = {stElement(&s.cl), stConstante(0)};
  EXPECT_EQ(nAny(AppelleAvec("AjouteElement", tab).m_clAny), 4);
  EXPECT_EQ(t.Entiers(), (std::vector<i32>{0, 0, 7, 0}));
}

// ---- Sorting ------------------------------------------------------------------------------

TEST_F(ConteneurVM, SortModesOfTheNumberAndCriteriaForms) {
  CTableauTest t({3});
  t.Remplit({2, 3, 1});
  CNiveauTableau s(t.p);
  std::vector<STArgumentStub> tab = {stElement(&s.cl), stConstante(3), stConstante(1)};
  AppelleAvec("TrieElement", tab);
  EXPECT_EQ(nErreur(), 2313u);
  EXPECT_EQ(t.Entiers(), (std::vector<i32>{2, 3, 1}));
  m_pcl->RAZError();
  tab = {stElement(&s.cl), stConstante(2), stConstante(1)};
  AppelleAvec("TrieElement", tab);
  EXPECT_EQ(t.Entiers(), (std::vector<i32>{3, 2, 1}));
  tab = {stElement(&s.cl), stConstante(1), stConstante(1)};
  AppelleAvec("TrieElement", tab);
  EXPECT_EQ(t.Entiers(), (std::vector<i32>{1, 2, 3}));
  EXPECT_EQ(nErreur(), 0u);
}

TEST_F(ConteneurVM, CriteriaSortByColumnTwoDescendingThenColumnOne) {
  CTableauTest t({4, 2});
  // Rows (col 1, col 2): (1, 5) (2, 7) (3, 5) (0, 7)
  t.Remplit({1, 5, 2, 7, 3, 5, 0, 7});
  CNiveauTableau s(t.p);
  const wchar_t* psz = L"-2;+1";
  STKLAppel st;
  st.nSyntaxe = 3;
  std::vector<STArgumentStub> tab = {stElement(&s.cl), stConstante(3), stElement(&psz)};
  AppelleAvec("TrieElement", tab, &st);
  EXPECT_EQ(nErreur(), 0u);
  EXPECT_EQ(t.Entiers(), (std::vector<i32>{0, 7, 2, 7, 1, 5, 3, 5}));
  struct STCas {
    int nOption;
    const wchar_t* pszCritere;
    unsigned int nErreur;
  };
  for (const STCas& c : {STCas{3, L"0", 2315u}, STCas{3 | 0x8000, L"1", 2314u}, STCas{7, L"1", 2314u}}) {
    m_pcl->RAZError();
    const wchar_t* pszCas = c.pszCritere;
    tab = {stElement(&s.cl), stConstante(c.nOption), stElement(&pszCas)};
    AppelleAvec("TrieElement", tab, &st);
    EXPECT_EQ(nErreur(), c.nErreur) << c.nOption;
  }
}

// ---- Searching and the store of search contexts ---------------------------------------------

TEST_F(ConteneurVM, AForwardSearchGoesOnAfterTheLastFound) {
  CTableauTest t({6});
  t.Remplit({1, 2, 3, 7, 5, 7});
  CNiveauTableau s(t.p);
  EXPECT_EQ(nAny(AppelleSurPile("ChercheElement", {stConstante(2)}, {2, 7}, &s.cl).m_clAny), 4);
  EXPECT_EQ(nAny(AppelleSurPile("ChercheElement", {stConstante(3)}, {3, 7}, &s.cl).m_clAny), 6);
  EXPECT_EQ(nAny(AppelleSurPile("ChercheElement", {stConstante(3)}, {3, 7}, &s.cl).m_clAny), -1);
  EXPECT_EQ(nErreur(), 0u);
}

TEST_F(ConteneurVM, TheSixthArraySearchedTakesAnOverflowContext) {
  m_pcl->bFinInit();
  std::vector<std::unique_ptr<CTableauTest>> tabTableau;
  for (int i = 0; i < 6; ++i) {
    tabTableau.push_back(std::make_unique<CTableauTest>(std::vector<int>{2}));
    CNiveauTableau s(tabTableau.back()->p);
    AppelleSurPile("ChercheElement", {stConstante(2)}, {2, 0}, &s.cl);
    EXPECT_EQ(m_pcl->nGetNbContexteRechercheSuite(), i < 5 ? 0 : 1) << i;
  }
  // A search of an array already known takes no new record.
  CNiveauTableau s(tabTableau[5]->p);
  AppelleSurPile("ChercheElement", {stConstante(2)}, {2, 0}, &s.cl);
  EXPECT_EQ(m_pcl->nGetNbContexteRechercheSuite(), 1);
}

TEST_F(ConteneurVM, TheStoreKeepsOneContextPerKeyAndFreesOverflowRecordsInPlace) {
  ITableContexteRecherche& i = *m_pcl;
  EXPECT_EQ(i.vstLitContexteRechercheTableau(nullptr).nDernier, -1);
  i.vEcritContexteRechercheTableau(STRechercheParcours{});  // a null key keeps nothing
  int tabCle[7] = {};
  for (int n = 0; n < 7; ++n) {
    STRechercheParcours st = i.vstLitContexteRechercheTableau(&tabCle[n]);
    EXPECT_EQ(st.nDernier, -1);
    st.nDernier = n * 10;
    i.vEcritContexteRechercheTableau(st);
  }
  EXPECT_EQ(m_pcl->nGetNbContexteRechercheSuite(), 2);
  for (int n = 0; n < 7; ++n) EXPECT_EQ(i.vstLitContexteRechercheTableau(&tabCle[n]).nDernier, n * 10) << n;
  {
    std::lock_guard<std::mutex> verrou(m_pcl->mutexRechercheTableau());
    // The first overflow record goes; the one behind it moves up.
    m_pcl->__LibereContexteRechercheTableau(m_pcl->__pstChercheContexteRechercheTableau(&tabCle[5]));
    EXPECT_EQ(m_pcl->__pstChercheContexteRechercheTableau(&tabCle[5]), nullptr);
    ASSERT_NE(m_pcl->__pstChercheContexteRechercheTableau(&tabCle[6]), nullptr);
    EXPECT_EQ(m_pcl->__pstChercheContexteRechercheTableau(&tabCle[6])->nDernier, 60);
    // An inline record is emptied and taken again by the next new key.
    STRechercheParcours* pst = m_pcl->__pstChercheContexteRechercheTableau(&tabCle[2]);
    m_pcl->__LibereContexteRechercheTableau(pst);
    EXPECT_EQ(m_pcl->__pstNouveauContexteRechercheTableau(&tabCle[5], 3, 4), pst);
  }
  EXPECT_EQ(m_pcl->nGetNbContexteRechercheSuite(), 1);
  // The end of the initialisation empties the records of the object; the
  // overflow table stays until the component ends.
  m_pcl->bFinInit();
  EXPECT_EQ(i.vstLitContexteRechercheTableau(&tabCle[0]).nDernier, -1);
  EXPECT_EQ(i.vstLitContexteRechercheTableau(&tabCle[6]).nDernier, 60);
  m_pcl->TermCompo();
  EXPECT_EQ(m_pcl->nGetNbContexteRechercheSuite(), 0);
}

// Threads search concurrently: every step on the shared store is
// serialised (ThreadSanitizer sees no race) and no state is lost.
TEST_F(ConteneurVM, ConcurrentSearchesShareTheStoreSafely) {
  test::CPlusieursThreads clMT;
  constexpr int kNB_THREADS = 4;
  constexpr int kNB_CLES = 12;
  constexpr int kNB_TOURS = 2000;
  int tabCle[kNB_CLES] = {};
  std::vector<std::thread> tab;
  for (int t = 0; t < kNB_THREADS; ++t) {
    tab.emplace_back([&, t] {
      for (int n = 0; n < kNB_TOURS; ++n) {
        // Each thread owns the keys of its residue and counts on them.
        const int k = (n % (kNB_CLES / kNB_THREADS)) * kNB_THREADS + t;
        STRechercheParcours st = m_pcl->vstLitContexteRechercheTableau(&tabCle[k]);
        st.nDernier = st.nDernier < 0 ? 1 : st.nDernier + 1;
        m_pcl->vEcritContexteRechercheTableau(st);
      }
    });
  }
  for (std::thread& th : tab) th.join();
  int nTotal = 0;
  for (int& n : tabCle) nTotal += m_pcl->vstLitContexteRechercheTableau(&n).nDernier;
  EXPECT_EQ(nTotal, kNB_THREADS * kNB_TOURS);
  EXPECT_EQ(m_pcl->nGetNbContexteRechercheSuite(), kNB_CLES - 5);
}

// ---- By a procedure of the application ------------------------------------------------------

// ECART(element, value) answers value - element: 0 where they are equal,
// its sign orders the value against the element. DECROISSANT(a, b)
// answers b - a: a decreasing order.
class ProcedureVM : public ConteneurVM {
 protected:
  void SetUp() override {
    ConteneurVM::SetUp();
    // Sorts call the application's procedure through the machine, as the
    // library's start installs it.
    m_pfnComparaisonAvant = CComparaison::ms_pfnAppelleComparaison;
    CVM::s_Init();
    ASSERT_TRUE(test::bChargeTraitements(m_env, m_clElement,
                                         ".traitement ECART objet=0xA10 code=0x20011\n"
                                         ".parametre e I4\n.parametre v I4\n"
                                         "    PushVarLoc v\n    PushVarLoc e\n    Sub\n    Return\n"
                                         ".traitement DECROISSANT objet=0xA11 code=0x20012\n"
                                         ".parametre a I4\n.parametre b I4\n"
                                         "    PushVarLoc b\n    PushVarLoc a\n    Sub\n    Return\n"));
    m_vm = std::make_unique<test::CVMTenue>(m_env.pclCreeProjet());
  }
  void TearDown() override {
    (*m_vm)->RAZ();
    m_vm.reset();
    CComparaison::ms_pfnAppelleComparaison = m_pfnComparaisonAvant;
    ConteneurVM::TearDown();
  }
  // TableauChercheParProcedure(t, name, mode, start, value): the answer.
  i32 nCherche(CSLevel* pclTableau, const wchar_t* pszNom, int nMode, int nDebut, i32 nValeur) {
    const wchar_t* psz = pszNom;
    return nAny(AppelleSurPile("ChercheElementProcedure",
                               {stElement(&psz), stConstante(nMode), stConstante(nDebut)}, {0, nMode, nDebut, nValeur},
                               pclTableau)
                    .m_clAny);
  }
  // The sort or duplicate removal of the text form (syntax 3).
  void AppelleCritere(const char* pszMethode, CSLevel* pclTableau, int nOption, const wchar_t* pszCritere) {
    STKLAppel st;
    st.nSyntaxe = 3;
    st.piVM = m_vm->pcl();
    const wchar_t* psz = pszCritere;
    std::vector<STArgumentStub> tab = {stElement(pclTableau), stConstante(nOption), stElement(&psz)};
    AppelleAvec(pszMethode, tab, &st);
  }
  CElementExecution m_clElement;
  CComparaison::PFN_nAppelleComparaison m_pfnComparaisonAvant = nullptr;
};

TEST_F(ProcedureVM, ASearchByProcedureFromTheStartOrWhereTheLastSearchStopped) {
  CTableauTest t({6});
  t.Remplit({1, 7, 3, 7, 5, 7});
  CNiveauTableau s(t.p);
  // Mode 2 from the start (a start below 1 is the first element).
  EXPECT_EQ(nCherche(&s.cl, L"ECART", 2, 0, 7), 2);
  EXPECT_EQ(nCherche(&s.cl, L"ECART", 2, 3, 7), 4);
  EXPECT_EQ(nErreur(), 0u);
  // Mode 3 goes on after the position kept for the array, which a value
  // search leaves and a procedure search only reads.
  EXPECT_EQ(nAny(AppelleSurPile("ChercheElement", {stConstante(2)}, {2, 3}, &s.cl).m_clAny), 3);
  EXPECT_EQ(nCherche(&s.cl, L"ECART", 3, 0, 7), 4);
  EXPECT_EQ(nCherche(&s.cl, L"ECART", 3, 0, 7), 4);
  // Mode 4 backward from before it, mode 5 from the last element.
  EXPECT_EQ(nCherche(&s.cl, L"ECART", 4, 0, 7), 2);
  EXPECT_EQ(nCherche(&s.cl, L"ECART", 5, 0, 7), 6);
  EXPECT_EQ(nCherche(&s.cl, L"ECART", 5, 0, 9), -1);
  EXPECT_EQ(nErreur(), 0u);
  // Binary search of a sorted array with the procedure as comparison.
  CTableauTest u({7});
  u.Remplit({1, 3, 5, 7, 9, 11, 13});
  CNiveauTableau su(u.p);
  for (auto [nValeur, nAttendu] : {std::pair{11, 6}, std::pair{1, 1}, std::pair{13, 7}, std::pair{4, -1}}) {
    EXPECT_EQ(nCherche(&su.cl, L"ECART", 1, 0, nValeur), nAttendu) << nValeur;
  }
  EXPECT_EQ(nErreur(), 0u);
}

TEST_F(ProcedureVM, AProcedureThatDoesNotExistLeavesTheLookupsErrorAndAnEmptyResult) {
  CTableauTest t({3});
  t.Remplit({1, 2, 3});
  CNiveauTableau s(t.p);
  const wchar_t* psz = L"INCONNUE";
  const CResultatStub cl = AppelleSurPile("ChercheElementProcedure", {stElement(&psz), stConstante(2), stConstante(0)},
                                          {0, 2, 0, 2}, &s.cl);
  EXPECT_EQ(nErreur(), 1027u);
  EXPECT_NE(nErreur(), 1162u);
  EXPECT_EQ(cl.m_clAny.nGetTypeCode(), CAny().nGetTypeCode());  // still the empty value
  // The sort by that name does not run either.
  m_pcl->RAZError();
  t.Remplit({2, 3, 1});
  AppelleCritere("TrieElement", &s.cl, 5, L"INCONNUE");
  EXPECT_EQ(nErreur(), 1027u);
  EXPECT_EQ(t.Entiers(), (std::vector<i32>{2, 3, 1}));
}

TEST_F(ProcedureVM, SortAndDuplicateRemovalByAProcedureNamedInTheText) {
  CTableauTest t({5});
  t.Remplit({2, 9, 4, 9, 1});
  CNiveauTableau s(t.p);
  AppelleCritere("TrieElement", &s.cl, 5, L"DECROISSANT");
  EXPECT_EQ(nErreur(), 0u);
  EXPECT_EQ(t.Entiers(), (std::vector<i32>{9, 9, 4, 2, 1}));
  t.Remplit({2, 9, 4, 9, 2});
  AppelleCritere("SupprimeDoublon", &s.cl, 5, L"DECROISSANT");
  EXPECT_EQ(nErreur(), 0u);
  std::vector<i32> tab = t.Entiers();
  std::sort(tab.begin(), tab.end());
  EXPECT_EQ(tab, (std::vector<i32>{2, 4, 9}));
  // A mode the text form does not know: 2314, the section left.
  AppelleCritere("SupprimeDoublon", &s.cl, 7, L"DECROISSANT");
  EXPECT_EQ(nErreur(), 2314u);
  // Mode 6 sorts columns, which the language's arrays do not offer: 1162,
  // the elements as they were.
  m_pcl->RAZError();
  t.Remplit({9, 2, 4});
  AppelleCritere("TrieElement", &s.cl, 6, L"1");
  EXPECT_EQ(nErreur(), 1162u);
  EXPECT_EQ(t.Entiers(), (std::vector<i32>{9, 2, 4}));
}

// ---- Queues, stacks, sums -------------------------------------------------------------------

TEST_F(ConteneurVM, QueuesAndStacks) {
  CKLFileCommun dF;
  dF.SetTypeElement(CTypeCommun(8));
  auto* q = new CKLFile(dF);
  CSLevel sq;
  sq.SetTypeSimple(113, false);
  sq.SetPointeur(static_cast<CObjetConteneur*>(q));
  // Empty, option 0: false at once.
  std::vector<STArgumentStub> tab = {stElement(&sq), stConstante(0), stConstante(0), stConstante(-1)};
  EXPECT_EQ(AppelleAvec("Defile", tab).m_nScalaire, 0u);
  EXPECT_EQ(nErreur(), 0u);
  CNiveauEntier v(4);
  tab = {stElement(&sq), stElement(&v.cl)};
  AppelleAvec("Enfile", tab);
  // A target that is not a variable leaves the element.
  CNiveauEntier cinq(5);
  tab = {stElement(&sq), stElement(&cinq.cl), stConstante(0), stConstante(-1)};
  EXPECT_EQ(AppelleAvec("Defile", tab).m_nScalaire, 0u);
  EXPECT_EQ(q->vnGetNbElement(), 1);
  // A stack of three elements.
  CKLPileCommun dP;
  dP.SetTypeElement(CTypeCommun(8));
  auto* p = new CKLPile(dP);
  CSLevel sp;
  sp.SetTypeSimple(113, false);
  sp.SetPointeur(static_cast<CObjetConteneur*>(p));
  for (int n = 0; n < 3; ++n) {
    tab = {stElement(&sp), stElement(&v.cl)};
    AppelleAvec("EmpileElement", tab);
  }
  tab = {stElement(&sp), stConstante(7)};
  EXPECT_EQ(nAny(AppelleAvec("InfoConteneur", tab).m_clAny), 3);
  // Queue functions on a stack: 1162.
  tab = {stElement(&sp), stElement(&v.cl)};
  AppelleAvec("Enfile", tab);
  EXPECT_EQ(nErreur(), 1162u);
  q->vRelease();
  p->vRelease();
}

TEST_F(ConteneurVM, SumOfColumnTwoOfAOneDimensionArrayRaises2315) {
  CTableauTest t({3});
  t.Remplit({1, 2, 3});
  // The array comes as its view, as the machine prepares it.
  STManipTableau stVue;
  stVue.pObjet = t.p;
  stVue.wGenre = STManipTableau::kGENRE_TABLEAU;
  std::vector<STArgumentStub> tab = {stElement(&stVue), stConstante(2)};
  AppelleAvec("Somme", tab);
  EXPECT_EQ(nErreur(), 2315u);
  m_pcl->RAZError();
  tab = {stElement(&stVue), stConstante(-1)};
  EXPECT_EQ(nAny(AppelleAvec("Somme", tab).m_clAny), 6);
}

// ---- Text and CSV ---------------------------------------------------------------------------

TEST_F(ConteneurVM, TextCutIntoATwoByTwoArrayAndCsvJoinedBack) {
  CTableauTest t({1, 1}, 16);
  m_pcl->vChaineVersTableau(CXYString<wchar_t>(L"a\tb\r\nc\td"), t.p, CXYString<wchar_t>(L"\r\n"),
                            CXYString<wchar_t>(L"\t"));
  EXPECT_EQ(nErreur(), 0u);
  ASSERT_EQ(t.p->nGetNbDim(), 2);
  EXPECT_EQ(t.p->nGetDim(0), 2);
  EXPECT_EQ(t.p->nGetDim(1), 2);
  EXPECT_EQ(t.Textes(), (std::vector<std::wstring>{L"a", L"b", L"c", L"d"}));
  CTableauTest u({3});
  u.Remplit({1, 2, 3});
  const CXYString<wchar_t> s = m_pcl->TableauVersCSV(u.p, CXYString<wchar_t>(L";"));
  EXPECT_STREQ(s.pszGet(), L"1\r\n2\r\n3");
  // More than two dimensions: 2310 and no text.
  CTableauTest v({1, 1, 1});
  EXPECT_EQ(m_pcl->TableauVersCSV(v.p, CXYString<wchar_t>(L";")).nGetLongueur(), 0);
  EXPECT_EQ(nErreur(), 2310u);
}

// A field that the element type cannot take raises the conversion's error
// (durations from "zz": 1021); the error was dropped.
TEST_F(ConteneurVM, AFieldThatCannotBeConvertedRaisesItsError) {
  CTableauTest t({0}, 27);
  m_pcl->vChaineVersTableau(CXYString<wchar_t>(L"zz"), t.p, CXYString<wchar_t>(L"\r\n"), CXYString<wchar_t>(L";"));
  EXPECT_EQ(nErreur(), 1021u);
}

}  // namespace
}  // namespace vj

namespace vj {
namespace {

// ---- Copies ---------------------------------------------------------------------------------

class CopieVM : public ConteneurVM {
 protected:
  // A variable of a dynamic array (none at first: m_pTableau null).
  CVariableSpecial* pclVariable() {
    auto* pcl = new CVariableSpecial(CVariable::kFLAGS_TEMPORAIRE, CTypeCommun(CTypeCommun::kTYPE_TABLEAU_DYN),
                                     &m_pTableau, nullptr, nullptr);
    pcl->SetNom(L"U");
    return pcl;
  }
  void Copie(CTableauTest& t, CVariableSpecial* pclU, int nDebut, int nNombre) {
    STManipTableau st;
    st.pObjet = t.p;
    st.wGenre = STManipTableau::kGENRE_TABLEAU;
    CSLevel clU;
    clU.SetTypeSimple(CSLevel::kTYPE_OBJET, false);
    clU.SetPointeur(static_cast<CGeneriqueObjet*>(pclU));
    std::vector<STArgumentStub> tab = {stElement(&st), stElement(&clU), stConstante(nDebut), stConstante(nNombre)};
    AppelleAvec("TableauCopie", tab);
  }
  std::vector<i32> U() const {
    auto* p = static_cast<CObjetTableau*>(m_pTableau);
    std::vector<i32> tab(static_cast<std::size_t>(p->nGetNbElement()));
    for (std::size_t i = 0; i < tab.size(); ++i) std::memcpy(&tab[i], p->pbyGetAdresseStructure(static_cast<int>(i)), 4);
    return tab;
  }
  void TearDown() override {
    if (m_pTableau != nullptr) static_cast<CObjetTableau*>(m_pTableau)->LibereReference(nullptr);
    ConteneurVM::TearDown();
  }
  void* m_pTableau = nullptr;
};

TEST_F(CopieVM, ANewArrayForAVariableThatHasNoneThenARangeOfTheSource) {
  CTableauTest t({5});
  t.Remplit({1, 2, 3, 4, 5});
  CVariableSpecial* pclU = pclVariable();
  Copie(t, pclU, 1, -1);
  EXPECT_EQ(nErreur(), 0u);
  ASSERT_NE(m_pTableau, nullptr);
  EXPECT_EQ(U(), (std::vector<i32>{1, 2, 3, 4, 5}));
  Copie(t, pclU, 3, 2);
  EXPECT_EQ(nErreur(), 0u);
  EXPECT_EQ(U(), (std::vector<i32>{3, 4}));
  for (auto [nDebut, nNombre] : {std::pair{6, 1}, std::pair{4, 3}}) {
    m_pcl->RAZError();
    Copie(t, pclU, nDebut, nNombre);
    EXPECT_EQ(nErreur(), 2343u) << nDebut << " " << nNombre;
  }
  pclU->vRelease();
}

TEST_F(CopieVM, ADestinationThatIsNoVariableRaises2323) {
  CTableauTest t({2});
  STManipTableau st;
  st.pObjet = t.p;
  st.wGenre = STManipTableau::kGENRE_TABLEAU;
  CNiveauEntier cinq(5);
  std::vector<STArgumentStub> tab = {stElement(&st), stElement(&cinq.cl), stConstante(1), stConstante(-1)};
  AppelleAvec("TableauCopie", tab);
  EXPECT_EQ(nErreur(), 2323u);
}

}  // namespace
}  // namespace vj
