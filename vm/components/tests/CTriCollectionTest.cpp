// Sorts and searches of the collections of component objects: member
// criteria read from the text ("-Nom;+Taille", signs, empty pieces), the
// component's exchange moving the elements, a member that cannot be read
// stopping the sort, the halving and linear searches with their start
// positions, and the modes that need a search context a collection does
// not have.
#include "vm/components/CTriCollection.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "include/IObjetCollection.h"
#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeClasseDINO.h"
#include "tests/support/FakeComposanteSac.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/FakeValeursMachine.h"
#include "tests/support/assembleur/TraitementsCharges.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/arrays/IContexteRechercheTableau.h"
#include "vm/components/CManipuleCollection.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CServicesValeurVM.h"
#include "vm/types/CCritereTri.h"
#include "vm/types/CMemoireKL.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

using test::CObjetTST;

// A modifiable collection over a list of objects; exchanges are journaled
// and may be left to the machine (not implemented).
class CCollectionTri final : public IObjetBase, public IObjetCollectionModifiable {
 public:
  explicit CCollectionTri(std::vector<CObjetTST*>& tab) : m_tab(tab) {}
  int vAddRef() override { return ++m_nRef; }
  int vRelease() override { return --m_nRef; }  // the test owns it
  IObjetBase* vpiGetObjetBase() override {
    vAddRef();
    return this;
  }
  IObjetCollection* vpiGetIObjetCollection() override {
    vAddRef();
    return this;
  }
  int vnGetNbElementCollection() override { return m_bCompteEchoue ? -1 : Nb(); }
  IObjetBase* vpiGetElementCollection(int n) override {
    if (n < 0 || n >= Nb()) return nullptr;
    return test::ElementTST(m_tab[static_cast<std::size_t>(n)]);
  }
  IObjetCollectionModifiable* vpiGetIObjetCollectionModifiable() override {
    vAddRef();
    return this;
  }
  unsigned int veEchangeElementCollection(int a, int b) override {
    ++m_nEchanges;
    std::swap(m_tab[static_cast<std::size_t>(a)], m_tab[static_cast<std::size_t>(b)]);
    return kVE_FAIT;
  }
  int Nb() const { return static_cast<int>(m_tab.size()); }
  std::vector<CObjetTST*>& m_tab;
  int m_nRef = 1;
  int m_nEchanges = 0;
  bool m_bCompteEchoue = false;
};

class CTriCollectionTest : public ::testing::Test {
 protected:
  CTriCollectionTest() {
    const STElementDINO* pcl = m_clTST.pclClasse(0)->pclGetAccesseur(L"Elements");
    m_stAccesseur = *pcl;
    m_stAccesseur.nGenre = 4;  // a plain collection of "Boite"
    m_stAccesseurEntiers = *m_clTST.pclClasse(0)->pclGetAccesseur(L"Liste");
    m_stAccesseurTableau = *pcl;
    m_stAccesseurTableau.nGenre = 9;  // a keyed array of "Boite"
    // The comparison procedures of two elements: CROISSANT answers
    // a - b, DECROISSANT b - a.
    EXPECT_TRUE(test::bChargeTraitements(m_env, m_clElement,
                                         ".traitement CROISSANT objet=0xB00 code=0x21001\n"
                                         ".parametre a I4\n.parametre b I4\n"
                                         "    PushVarLoc a\n    PushVarLoc b\n    Sub\n    Return\n"
                                         ".traitement DECROISSANT objet=0xB01 code=0x21002\n"
                                         ".parametre a I4\n.parametre b I4\n"
                                         "    PushVarLoc b\n    PushVarLoc a\n    Sub\n    Return\n"));
  }
  CObjetProcedure* pclProcedure(const wchar_t* pszNom) { return test::pclProcedureNommee(pszNom, m_vm.pcl()); }
  // A keyed array of integer rows under columns A, B.
  void RemplitTableau(std::initializer_list<std::pair<i32, i32>> tab) {
    m_clTableau.m_tabColonnes = {L"A", L"B"};
    m_clTableau.m_tabLignes.clear();
    for (auto [a, b] : tab) m_clTableau.m_tabLignes.push_back({a, b});
  }
  std::vector<std::pair<i32, i32>> Lignes() const {
    std::vector<std::pair<i32, i32>> tab;
    for (const auto& l : m_clTableau.m_tabLignes) tab.emplace_back(l[0], l[1]);
    return tab;
  }
  ~CTriCollectionTest() override {
    for (CObjetTST* pcl : m_tabObjet) delete pcl;
  }
  // Objects of "Boite" with (Nom, Taille).
  void Remplit(std::initializer_list<std::pair<int, int>> tab) {
    for (auto [nNom, nTaille] : tab) {
      auto* pcl = new CObjetTST(m_clTST.pclClasse(0));
      pcl->m_tabPropriete[L"Nom"] = nNom;
      pcl->m_tabPropriete[L"Taille"] = nTaille;
      m_tabObjet.push_back(pcl);
      m_tab.push_back(pcl);
    }
  }
  std::vector<std::pair<int, int>> Ordre() {
    std::vector<std::pair<int, int>> tab;
    for (CObjetTST* pcl : m_tab) tab.emplace_back(pcl->m_tabPropriete[L"Nom"], pcl->m_tabPropriete[L"Taille"]);
    return tab;
  }
  CXError* pclErreur() { return m_vm->pclGetErreur(); }
  unsigned int nErreur() { return pclErreur()->nGetUserErrorCode(); }
  // A search: the criteria text, the values, the result.
  u32 Cherche(CGeneriqueConteneur& cl, int nMode, const wchar_t* pszCritere, std::initializer_list<int> tabValeur,
              int& nResultat) {
    std::vector<CSLevel> tab(tabValeur.size() + 1);
    CAny clTexte;
    clTexte.__nSetString(pszCritere, -1, nullptr);
    tab[0].bConvertTypeANY(&clTexte, nullptr);
    std::size_t i = 1;
    for (int n : tabValeur) {
      tab[i].SetTypeSimple(8, false);
      tab[i++].Ecrit<i32>(n);
    }
    CAny clResultat;
    const u32 e = cl.veChercheElement_USC(clResultat, nMode, tab.data(), static_cast<int>(tab.size()), nullptr, 0,
                                          m_vm.pcl(), pclErreur());
    nResultat = 0;
    clResultat.nGetINT(&nResultat);
    for (CSLevel& c : tab) c.PurgeEtVide(m_vm.pcl());
    return e;
  }

  test::CFakeStrMemAlloc m_clAllocateur;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAllocateur};
  test::CInstalleServicesValeur m_clServices{&gclServicesValeurVM};
  test::CEnvironnementVM m_env;
  CElementExecution m_clElement;
  test::CVMTenue m_vm{m_env.pclCreeProjet()};
  test::CComposanteTST m_clTST;
  STElementDINO m_stAccesseur;
  STElementDINO m_stAccesseurEntiers;
  STElementDINO m_stAccesseurTableau;
  test::CFakeTableauCleSac m_clTableau;
  std::vector<CObjetTST*> m_tabObjet;
  std::vector<CObjetTST*> m_tab;
};

TEST_F(CTriCollectionTest, CriteriaTextsSortByMembersInOrderAndDirection) {
  struct {
    const wchar_t* psz;
    std::vector<std::pair<int, int>> tabAttendu;
  } const tabCas[] = {
      // Descending by Nom, then ascending by Taille.
      {L"-Nom;+Taille", {{3, 1}, {2, 1}, {2, 5}, {1, 9}}},
      // The last sign counts: ascending.
      {L"--+Nom", {{1, 9}, {2, 1}, {2, 5}, {3, 1}}},
      // Two separators are one.
      {L"Taille;;-Nom", {{3, 1}, {2, 1}, {2, 5}, {1, 9}}},
      // A text that begins with ';' sorts nothing.
      {L";Nom", {{2, 5}, {1, 9}, {3, 1}, {2, 1}}},
  };
  for (const auto& cas : tabCas) {
    m_tab.clear();
    for (CObjetTST* pcl : m_tabObjet) delete pcl;
    m_tabObjet.clear();
    Remplit({{2, 5}, {1, 9}, {3, 1}, {2, 1}});
    CCollectionTri clCollection(m_tab);
    CManipuleCollectionModifiable cl(&m_stAccesseur, &clCollection);
    EXPECT_EQ(cl.veTrieMembre_USC(cas.psz, 0, m_vm.pcl(), pclErreur()), 0u) << nErreur();
    EXPECT_EQ(Ordre(), cas.tabAttendu) << cas.psz;
  }
}

TEST_F(CTriCollectionTest, ASortOfNonObjectsOrOfAnUnsortableMemberIsRefused) {
  Remplit({{2, 5}, {1, 9}});
  CCollectionTri clCollection(m_tab);
  // Elements that are integers: not offered.
  CManipuleCollectionModifiable clEntiers(&m_stAccesseurEntiers, &clCollection);
  EXPECT_EQ(clEntiers.veTrieMembre_USC(L"Nom", 0, m_vm.pcl(), pclErreur()), 0x80000003u);
  // A member that is not there fails with the class's error.
  CManipuleCollectionModifiable cl(&m_stAccesseur, &clCollection);
  EXPECT_EQ(cl.veTrieMembre_USC(L"Inconnu", 0, m_vm.pcl(), pclErreur()), 0x80000001u);
  EXPECT_EQ(nErreur(), 1180u);
  // An unreadable member stops the sort with its error, the order kept.
  pclErreur()->RAZ();
  m_tabObjet[1]->m_sEchec = L"Taille";
  EXPECT_EQ(cl.veTrieMembre_USC(L"Taille", 0, m_vm.pcl(), pclErreur()), 0x80000001u);
  EXPECT_EQ(nErreur(), 1150u);
  EXPECT_EQ(Ordre(), (std::vector<std::pair<int, int>>{{2, 5}, {1, 9}}));
}

TEST_F(CTriCollectionTest, AMemberOfATypeThatCannotBeSortedGives2318WithTheClass) {
  CTypeCommun clType;
  clType.Copy(m_stAccesseur.clType);
  CParametreTriElement cl(&clType, m_vm.pcl(), pclErreur());
  // "Elements" is an accessor: an object, not a sortable value.
  EXPECT_FALSE(cl.bAnalyseCritere(L"Elements", 0, 0));
  EXPECT_EQ(nErreur(), static_cast<unsigned>(ERR_VM_TRI_TYPE_MEMBRE));
  EXPECT_NE(std::wstring(pclErreur()->pszGetUserMessage()).find(L"Boite"), std::wstring::npos);
  // Other element types make no criterion and report nothing.
  pclErreur()->RAZ();
  const CTypeCommun clEntier(static_cast<u16>(8));
  CParametreTriElement clEntiers(&clEntier, m_vm.pcl(), pclErreur());
  EXPECT_FALSE(clEntiers.bAnalyseCritere(L"Nom", 0, 0));
  EXPECT_EQ(nErreur(), 0u);
}

TEST_F(CTriCollectionTest, SearchesHalveOrWalkFromTheirStart) {
  Remplit({{1, 0}, {2, 0}, {2, 1}, {3, 0}, {5, 0}});
  CCollectionTri clCollection(m_tab);
  CManipuleCollectionModifiable cl(&m_stAccesseur, &clCollection);
  int n = 0;
  // Halving: an equal element.
  EXPECT_EQ(Cherche(cl, 1, L"Nom", {3}, n), 0u) << nErreur();
  EXPECT_EQ(n, 4);
  EXPECT_EQ(Cherche(cl, 6, L"Nom", {4}, n), 0u);
  EXPECT_EQ(n, -1);
  // Two criteria and a third value: the 1-based start.
  EXPECT_EQ(Cherche(cl, 2, L"Nom;Taille", {2, 1}, n), 0u) << nErreur();
  EXPECT_EQ(n, 3);
  EXPECT_EQ(Cherche(cl, 2, L"Nom", {2, 3}, n), 0u);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(Cherche(cl, 2, L"Nom", {2, 4}, n), 0u);
  EXPECT_EQ(n, -1);
  // Backward from the last element, or from the start.
  EXPECT_EQ(Cherche(cl, 5, L"Nom", {2}, n), 0u);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(Cherche(cl, 5, L"Nom", {2, 2}, n), 0u);
  EXPECT_EQ(n, 2);
  // Values that do not match the criteria: 2320.
  EXPECT_EQ(Cherche(cl, 2, L"Nom", {}, n), 0x80000001u);
  EXPECT_EQ(nErreur(), static_cast<unsigned>(ERR_VM_PARAMETRE_RECHERCHE));
}

TEST_F(CTriCollectionTest, AHalvingSearchOverElementsOutOfOrderGives2327) {
  Remplit({{5, 0}, {2, 0}, {1, 0}});
  CCollectionTri clCollection(m_tab);
  CManipuleCollection cl(&m_stAccesseur, &clCollection);
  int n = 0;
  EXPECT_EQ(Cherche(cl, 1, L"Nom", {2}, n), 0x80000001u);
  EXPECT_EQ(nErreur(), static_cast<unsigned>(ERR_VM_RECHERCHE_DESORDRE));
}

TEST_F(CTriCollectionTest, NextAndPreviousSearchesNeedAContextACollectionHasNot) {
  Remplit({{1, 0}});
  CCollectionTri clCollection(m_tab);
  CManipuleCollection cl(&m_stAccesseur, &clCollection);
  cl.SetNomClasse(L"Boite");
  int n = 0;
  for (int nMode : {3, 4}) {
    pclErreur()->RAZ();
    EXPECT_EQ(Cherche(cl, nMode, L"Nom", {1}, n), 0x80000001u);
    EXPECT_EQ(nErreur(), static_cast<unsigned>(ERR_VM_RECHERCHE_SANS_CONTEXTE));
    EXPECT_NE(std::wstring(pclErreur()->pszGetUserMessage()).find(L"Boite.Elements"), std::wstring::npos);
  }
  // A criteria argument that is missing: 2322.
  pclErreur()->RAZ();
  CAny clResultat;
  EXPECT_EQ(cl.veChercheElement_USC(clResultat, 2, nullptr, 0, nullptr, 0, m_vm.pcl(), pclErreur()), 0x80000001u);
  EXPECT_EQ(nErreur(), static_cast<unsigned>(ERR_VM_VALEUR_RECHERCHE));
}

TEST_F(CTriCollectionTest, ABackwardSearchOfAnEmptyCollectionFindsNothingAndSucceeds) {
  CCollectionTri clCollection(m_tab);
  CManipuleCollection cl(&m_stAccesseur, &clCollection);
  int n = 0;
  EXPECT_EQ(Cherche(cl, 5, L"Nom", {1}, n), 0u) << nErreur();
  EXPECT_EQ(n, -1);
  // A count the component cannot give fails.
  clCollection.m_bCompteEchoue = true;
  EXPECT_EQ(Cherche(cl, 5, L"Nom", {1}, n), 0x80000001u);
}

TEST_F(CTriCollectionTest, AColumnCriterionKeepsItsNumberOrItsName) {
  CCritereTriColonne clNumero(nullptr, 3, false, 0);
  EXPECT_EQ(clNumero.clGetColonne().wGetTypeMasque(), 8);
  EXPECT_EQ(clNumero.clGetColonne().Lit<i32>(), 3);
  CCritereTriColonne clNom(nullptr, static_cast<const wchar_t*>(nullptr), true, 0);
  EXPECT_EQ(clNom.clGetColonne().wGetTypeMasque(), 16);
  // No keyed array: no cell, the comparison fails.
  int n = 0;
  EXPECT_FALSE(clNom.vbCompareIndice(0, 1, n, m_vm.pcl(), pclErreur()));
}

TEST_F(CTriCollectionTest, AnArrayOfComponentObjectsIsSearchedAndSortedByMemberPaths) {
  // Boxes whose first child carries the name the path reaches.
  Remplit({{5, 0}, {7, 0}, {9, 0}, {0, 0}, {0, 0}, {0, 0}});
  for (int i = 0; i < 3; ++i) m_tabObjet[static_cast<std::size_t>(i + 3)]->m_tabFils = {m_tabObjet[static_cast<std::size_t>(i)]};
  auto* p = new CObjetTableau();
  p->AddRef();
  CTypeCommun clType;
  clType.SetType(111);
  clType.SetTypeStructure(m_clTST.pclClasse(0));
  p->SetTypeElement(clType);
  const int nDim = 3;
  // Not initialised: the test writes every element.
  ASSERT_TRUE(p->bAllocDynamique(1, &nDim, CObjetTableau::ARRAY_AUTOMATIQUE, nullptr, 0, m_vm.pcl(), pclErreur()))
      << nErreur();
  for (int i = 0; i < 3; ++i) {
    CMemoireKL::s_EcritPointeur(p->pbyGetAdresseStructure(i), m_tabObjet[static_cast<std::size_t>(i + 3)]->pclDINO());
  }
  auto nom = [&](int i) {
    auto* pcl = static_cast<CObjetDINO*>(CMemoireKL::s_pLitPointeur(p->pbyGetAdresseStructure(i)));
    for (CObjetTST* pclObjet : m_tabObjet) {
      if (pclObjet->pclLie() == pcl) return pclObjet->m_tabFils.front()->m_tabPropriete[L"Nom"];
    }
    return -1;
  };
  // The criteria text, then the value searched.
  std::vector<CSLevel> tab(2);
  CAny clTexte;
  clTexte.__nSetString(L"Elements[1].Nom", -1, nullptr);
  tab[0].bConvertTypeANY(&clTexte, nullptr);
  tab[1].SetTypeSimple(8, false);
  tab[1].Ecrit<i32>(7);
  STRechercheParcours st;
  int nResultat = -9;
  ASSERT_TRUE(p->__bTableauCherche_USC(CObjetTableau::RECHERCHE_AVANT_DEBUT, tab.data(), 2, st, nResultat, 0,
                                       m_vm.pcl(), pclErreur()))
      << nErreur();
  EXPECT_EQ(nResultat, 1);
  // Descending by the same path.
  ASSERT_EQ(p->veTrieMembre_USC(L"-Elements[1].Nom", 0, m_vm.pcl(), pclErreur()), CObjetTableau::kVE_FAIT)
      << nErreur();
  EXPECT_EQ(nom(0), 9);
  EXPECT_EQ(nom(2), 5);
  // The halving search now finds nothing in descending rows that it
  // checks as ascending: 2327.
  tab[1].Ecrit<i32>(5);
  EXPECT_FALSE(p->__bTableauCherche_USC(CObjetTableau::RECHERCHE_DICHO_VERIFIEE, tab.data(), 2, st, nResultat, 0,
                                        m_vm.pcl(), pclErreur()));
  EXPECT_EQ(nErreur(), static_cast<unsigned>(ERR_VM_RECHERCHE_DESORDRE));
  for (CSLevel& c : tab) c.PurgeEtVide(m_vm.pcl());
  p->LibereReference(m_vm.pcl());
}

// The rows of a modifiable keyed array sorted by one column's value, by
// column criteria read from the text, and by a procedure over the rows of
// its row collection; the component's row exchange moves them.
TEST_F(CTriCollectionTest, AKeyedArraysRowsAreSortedByAColumnByColumnCriteriaAndByAProcedure) {
  using V = std::vector<std::pair<i32, i32>>;
  const V tabDepart = {{2, 5}, {1, 9}, {3, 1}, {2, 1}};
  // One column's value: ascending or descending by its number.
  struct {
    bool bCroissant;
    int nColonne;
  } const tabValeur[] = {{true, 1}, {false, 2}};
  for (const auto& cas : tabValeur) {
    RemplitTableau({{2, 5}, {1, 9}, {3, 1}, {2, 1}});
    CManipuleTableauCleModifiable cl(&m_stAccesseurTableau, &m_clTableau, &m_clTableau);
    EXPECT_EQ(cl.veTrieElementValeur_USC(cas.bCroissant, cas.nColonne, 0, m_vm.pcl(), pclErreur()), 0u)
        << nErreur();
    const V tab = Lignes();
    // The column sorted is in order; ties keep no promised order.
    for (std::size_t i = 1; i < tab.size(); ++i) {
      const i32 nAvant = cas.nColonne == 1 ? tab[i - 1].first : tab[i - 1].second;
      const i32 nApres = cas.nColonne == 1 ? tab[i].first : tab[i].second;
      EXPECT_TRUE(cas.bCroissant ? nAvant <= nApres : nAvant >= nApres) << cas.nColonne;
    }
    if (cas.nColonne == 2) EXPECT_EQ(tab.front(), (std::pair<i32, i32>{1, 9}));
  }
  // Column criteria by name, in order and direction.
  struct {
    const wchar_t* psz;
    V tabAttendu;
  } const tabCritere[] = {
      {L"-A;+B", {{3, 1}, {2, 1}, {2, 5}, {1, 9}}},
      {L"B;;-A", {{3, 1}, {2, 1}, {2, 5}, {1, 9}}},
      {L";A", tabDepart},
  };
  for (const auto& cas : tabCritere) {
    RemplitTableau({{2, 5}, {1, 9}, {3, 1}, {2, 1}});
    CManipuleTableauCleModifiable cl(&m_stAccesseurTableau, &m_clTableau, &m_clTableau);
    EXPECT_EQ(cl.veTrieLigne_USC(cas.psz, 0, m_vm.pcl(), pclErreur()), 0u) << cas.psz << " " << nErreur();
    EXPECT_EQ(Lignes(), cas.tabAttendu) << cas.psz;
  }
  // A column the component does not have: the cell is missing, the sort
  // fails and keeps the order reached.
  RemplitTableau({{2, 5}, {1, 9}});
  {
    CManipuleTableauCleModifiable cl(&m_stAccesseurTableau, &m_clTableau, &m_clTableau);
    EXPECT_EQ(cl.veTrieLigne_USC(L"Z", 0, m_vm.pcl(), pclErreur()), 0x80000001u);
    EXPECT_EQ(Lignes(), (V{{2, 5}, {1, 9}}));
    // Its columns are not sorted: the rows stay as they are.
    EXPECT_EQ(cl.veTrieColonne_USC(L"A", 0, m_vm.pcl(), pclErreur()), 0x80000003u);
    EXPECT_EQ(Lignes(), (V{{2, 5}, {1, 9}}));
  }
  // By a procedure over the rows of the row collection (each row its first
  // cell); without a row collection the sort is not offered.
  RemplitTableau({{2, 5}, {1, 9}, {3, 1}, {2, 1}});
  CObjetProcedure* pclDecroissant = pclProcedure(L"DECROISSANT");
  {
    CManipuleTableauCleModifiable clSans(&m_stAccesseurTableau, &m_clTableau, &m_clTableau);
    EXPECT_EQ(clSans.veTrieProcedure_USC(pclDecroissant, m_vm.pcl(), pclErreur()), 0x80000003u);
    CManipuleTableauCleModifiable cl(&m_stAccesseurTableau, &m_clTableau, &m_clTableau,
                                     new CManipuleCollection(&m_stAccesseurEntiers, &m_clTableau));
    EXPECT_EQ(cl.veTrieProcedure_USC(pclDecroissant, m_vm.pcl(), pclErreur()), 0u) << nErreur();
    const V tab = Lignes();
    ASSERT_EQ(tab.size(), 4u);
    EXPECT_EQ(tab[0], (std::pair<i32, i32>{3, 1}));
    EXPECT_EQ(tab[3], (std::pair<i32, i32>{1, 9}));
  }
  pclDecroissant->LibereReference(m_vm.pcl());
  EXPECT_GT(m_clTableau.m_nEchanges, 0);
  EXPECT_EQ(m_clTableau.m_nRef, 1);
}

// A modifiable collection sorted by a procedure: any element type (no
// check), the procedure's integer answer is the order; the component's
// exchange moves the elements. A procedure that gives no integer fails.
TEST_F(CTriCollectionTest, ACollectionIsSortedByAProcedureWhoseIntegerIsTheOrder) {
  RemplitTableau({{5, 0}, {2, 0}, {9, 0}, {1, 0}});
  CObjetProcedure* pclCroissant = pclProcedure(L"CROISSANT");
  CObjetProcedure* pclDecroissant = pclProcedure(L"DECROISSANT");
  {
    CManipuleCollectionModifiable cl(&m_stAccesseurEntiers, &m_clTableau);
    EXPECT_EQ(cl.veTrieProcedure_USC(pclCroissant, m_vm.pcl(), pclErreur()), 0u) << nErreur();
    EXPECT_EQ(m_clTableau.Premiers(), (std::vector<i32>{1, 2, 5, 9}));
    EXPECT_EQ(cl.veTrieProcedure_USC(pclDecroissant, m_vm.pcl(), pclErreur()), 0u) << nErreur();
    EXPECT_EQ(m_clTableau.Premiers(), (std::vector<i32>{9, 5, 2, 1}));
    // No procedure: failure.
    EXPECT_EQ(cl.veTrieProcedure_USC(nullptr, m_vm.pcl(), pclErreur()), 0x80000001u);
  }
  pclCroissant->LibereReference(m_vm.pcl());
  pclDecroissant->LibereReference(m_vm.pcl());
  EXPECT_EQ(m_clTableau.m_nRef, 1);
}

// A keyed array searched by column criteria over its rows: the element
// type must be a component object and the row collection there, else not
// offered; linear and halving searches give the 1-based row.
TEST_F(CTriCollectionTest, AKeyedArrayIsSearchedByColumns) {
  RemplitTableau({{1, 7}, {2, 5}, {3, 5}, {4, 9}});
  int n = 0;
  CManipuleTableauCle clSans(&m_stAccesseurTableau, &m_clTableau);
  EXPECT_EQ(Cherche(clSans, 2, L"B", {5}, n), 0x80000003u);
  CManipuleTableauCle cl(&m_stAccesseurTableau, &m_clTableau, new CManipuleCollection(&m_stAccesseurEntiers, &m_clTableau));
  // Forward from the first row, backward from the last.
  EXPECT_EQ(Cherche(cl, 2, L"B", {5}, n), 0u) << nErreur();
  EXPECT_EQ(n, 2);
  EXPECT_EQ(Cherche(cl, 5, L"B", {5}, n), 0u) << nErreur();
  EXPECT_EQ(n, 3);
  // Column A is in order: halved.
  EXPECT_EQ(Cherche(cl, 1, L"A", {4}, n), 0u) << nErreur();
  EXPECT_EQ(n, 4);
  // The order check looks at the ends of the range: with the last row's B
  // below the first's it fails.
  m_clTableau.m_tabLignes[3][1] = 1;
  EXPECT_EQ(Cherche(cl, 1, L"B", {5}, n), 0x80000001u);
  EXPECT_EQ(nErreur(), static_cast<unsigned>(ERR_VM_RECHERCHE_DESORDRE));
}

}  // namespace
}  // namespace vj
