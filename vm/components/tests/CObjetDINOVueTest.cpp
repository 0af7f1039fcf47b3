// The views of a component object (collection, array, modifiable and
// concatenable containers) and the FOR EACH over a dictionary's
// enumerator: which accessor each view takes, the read-only array that
// gives way to the one-index accessor, the holder of a modifiable
// collection, and the enumerator that pushes and assigns values and keys.
// The interfaces an accessor gives by kind come with a reference for the
// one who asked: every walk, view and element access gives back what it
// took, also when the component makes a new object for each request.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/support/FakeComposanteSac.h"
#include "vm/types/CDefinitionTypeNatif.h"
#include "tests/support/FakeValeursMachine.h"
#include "vm/components/tests/ObjetSacDINO.h"
#include "util/errors/CXError.h"
#include "vm/Source/VMstack.h"
#include "vm/components/CGestComposante.h"
#include "vm/Source/CIndiceSubElem.h"
#include "vm/arrays/CGeneriqueConteneur.h"
#include "vm/components/CManipObjetEnumerateurSimple.h"
#include "vm/components/CManipuleCollection.h"
#include "vm/components/CObjetAccesseurDINO.h"
#include "vm/components/CObjetDINO.h"
#include "vm/components/CPourToutObjet.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CServicesValeurVM.h"
#include "vm/utilities/CNomStandardPile.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

using test::CFakeObjetComposanteDINO;

// The machine's value services read and release the slots: installed
// before the bag object is made, removed after it is gone.
struct ServicesValeurInstalles {
  test::CInstalleServicesValeur m_clServices{&gclServicesValeurVM};
};

class VueDINO : protected ServicesValeurInstalles, public test::ObjetSacDINO {};

TEST_F(VueDINO, AReadOnlyArrayGivesNoArrayViewAndTheModifiableContainerFallsBackToTheCollection) {
  // The implicit two-index accessor (Grille) is read-only.
  EXPECT_EQ(m_pclObjet->pclCreeTableau(nullptr, nullptr, &m_clErreur), nullptr);
  CGeneriqueConteneurModifiable* pcl = m_pclObjet->pclCreeConteneurModifiable(nullptr, nullptr, &m_clErreur);
  ASSERT_NE(pcl, nullptr);
  auto* pclCollection = dynamic_cast<CManipuleCollectionModifiable*>(pcl);
  ASSERT_NE(pclCollection, nullptr);
  EXPECT_EQ(pclCollection->pclGetAccesseur(), Accesseur(L"Liste"));
  EXPECT_EQ(pclCollection->clGetNomConteneur(), CTString(L"Sac.Liste"));
  CManipuleAccesseur::s_Libere(pcl);
  // The plain container takes the array (read-only) all the same.
  CGeneriqueConteneur* pclConteneur = m_pclObjet->pclCreeConteneur(nullptr, nullptr, &m_clErreur);
  EXPECT_NE(dynamic_cast<CManipuleTableau*>(pclConteneur), nullptr);
  CManipuleAccesseur::s_Libere(pclConteneur);
  // A read-only collection gives its plain adapter, and no modifiable one.
  m_stSac.clListe.m_bModifiable = false;
  CGeneriqueCollection* pclLecture = m_pclObjet->pclCreeCollection(nullptr, nullptr, &m_clErreur);
  ASSERT_NE(pclLecture, nullptr);
  EXPECT_EQ(dynamic_cast<CManipuleCollectionModifiable*>(pclLecture), nullptr);
  CManipuleAccesseur::s_Libere(pclLecture);
  EXPECT_EQ(m_pclObjet->pclCreeConteneurModifiable(nullptr, nullptr, &m_clErreur), nullptr);
  EXPECT_EQ(m_stSac.clGrille.m_nRef, 1);
}

TEST_F(VueDINO, TheModifiableCollectionHolderIsLeftAloneForAReadOnlyDictionary) {
  CGeneriqueCollectionModifiable* pcl = nullptr;
  // Kind 14: the dictionary adapter.
  EXPECT_EQ(m_pclObjet->eCreeCollectionModifiable(pcl, Accesseur(L"DicoRW"), nullptr, &m_clErreur), 1);
  ASSERT_NE(dynamic_cast<CManipuleDictionnaireModifiable*>(pcl), nullptr);
  CGeneriqueCollectionModifiable* pclAvant = pcl;
  // Kind 13: the holder keeps what it held.
  EXPECT_EQ(m_pclObjet->eCreeCollectionModifiable(pcl, Accesseur(L"Dico"), nullptr, &m_clErreur), 1);
  EXPECT_EQ(pcl, pclAvant);
  // The implicit one-index accessor replaces it.
  EXPECT_EQ(m_pclObjet->eCreeCollectionModifiable(pcl, nullptr, nullptr, &m_clErreur), 1);
  EXPECT_NE(dynamic_cast<CManipuleCollectionModifiable*>(pcl), nullptr);
  CManipuleAccesseur::s_Libere(pcl);
  // A class without one-index accessor: 2.
  CGestComposante::STTypeDescription stType;
  CFakeObjetComposanteDINO::s_RemplitType(stType, m_clRegistre.pclGetInfoComposante(13)->pclGetClasse(5));
  CFakeObjetComposanteDINO clCompteur(&stType, nullptr);
  CObjetDINO* pclCompteur = CObjetDINO::s_pclGetKLObjetDINO(&clCompteur, 1);
  CGeneriqueCollectionModifiable* pclAucun = nullptr;
  EXPECT_EQ(pclCompteur->eCreeCollectionModifiable(pclAucun, nullptr, nullptr, &m_clErreur), 2);
  pclCompteur->vRelease();
  clCompteur.Termine();
  EXPECT_EQ(m_stSac.clDico.m_nRef, 1);
}

TEST_F(VueDINO, ConcatenationTakesOnlyAnAccessorValueOfTheSameAccessor) {
  CSLevel cl;
  cl.SetTypeSimple(8, false);
  cl.Ecrit<i32>(1);
  EXPECT_EQ(m_pclObjet->pclCreeConteneurConcatenable(nullptr, &cl, nullptr, &m_clErreur), nullptr);
  // An accessor value of the Liste accessor, as the language pushes it.
  CObjetAccesseurDINO* pclListe = m_pclObjet->piGetAccesseurIndice(Accesseur(L"Liste")->nIndice, nullptr, &m_clErreur);
  ASSERT_NE(pclListe, nullptr);
  ASSERT_TRUE(pclListe->vbEmpile(&cl, nullptr, &m_clErreur, 0));
  EXPECT_EQ(cl.wGetTypeMasque(), 109);
  CGeneriqueConteneurConcatenable* pcl = m_pclObjet->pclCreeConteneurConcatenable(nullptr, &cl, nullptr, &m_clErreur);
  ASSERT_NE(pcl, nullptr);
  CManipuleAccesseur::s_Libere(pcl);
  // The concatenable constructor over that same value.
  {
    CConstructeurGeneriqueConteneurConcatenable clConstructeur(&cl, nullptr, &m_clErreur);
    EXPECT_EQ(cl.eConstruitGenerique(&clConstructeur, nullptr, &m_clErreur), CConstructeurGenerique::VUE_FAITE);
    EXPECT_NE(dynamic_cast<CManipuleCollectionModifiable*>(clConstructeur.pclGetVueConcatenable()), nullptr);
  }
  cl.Purge(nullptr);
  // Of another accessor (the grid): refused.
  CObjetAccesseurDINO* pclGrille = m_pclObjet->piGetAccesseurIndice(Accesseur(L"Grille")->nIndice, nullptr, &m_clErreur);
  ASSERT_NE(pclGrille, nullptr);
  ASSERT_TRUE(pclGrille->vbEmpile(&cl, nullptr, &m_clErreur, 0));
  EXPECT_EQ(m_pclObjet->pclCreeConteneurConcatenable(nullptr, &cl, nullptr, &m_clErreur), nullptr);
  cl.Purge(nullptr);
  pclListe->vRelease();
  pclGrille->vRelease();
  EXPECT_EQ(m_stSac.clListe.m_nRef, 1);
  EXPECT_EQ(m_stSac.clGrille.m_nRef, 1);
}

TEST_F(VueDINO, AnAccessorValueGivesTheViewsOfItsOwnAccessor) {
  // Dico (kind 13) is no collection; DicoRW (kind 14) gives the dictionary
  // adapter; Liste its collection, whatever the class's implicit accessor.
  struct STCas {
    const wchar_t* pszAccesseur;
    int eCollectionModifiable;
    int eConteneur;
  };
  const STCas tabCas[] = {
      {L"Liste", CConstructeurGenerique::VUE_FAITE, CConstructeurGenerique::VUE_FAITE},
      {L"DicoRW", CConstructeurGenerique::VUE_FAITE, CConstructeurGenerique::VUE_REFUSEE},
      {L"Dico", CConstructeurGenerique::VUE_REFUSEE, CConstructeurGenerique::VUE_REFUSEE},
      {L"Grille", CConstructeurGenerique::VUE_REFUSEE, CConstructeurGenerique::VUE_FAITE},
  };
  for (const STCas& st : tabCas) {
    SCOPED_TRACE(testing::Message() << st.pszAccesseur);
    CObjetAccesseurDINO* pcl = m_pclObjet->piGetAccesseurIndice(Accesseur(st.pszAccesseur)->nIndice, nullptr, &m_clErreur);
    ASSERT_NE(pcl, nullptr);
    CSLevel cl;
    ASSERT_TRUE(pcl->vbEmpile(&cl, nullptr, &m_clErreur, 0));
    {
      CConstructeurGeneriqueCollectionModifiable clConstructeur(nullptr, &m_clErreur);
      EXPECT_EQ(cl.eConstruitGenerique(&clConstructeur, nullptr, &m_clErreur), st.eCollectionModifiable);
      EXPECT_EQ(clConstructeur.pclGetVueCollection() != nullptr,
                st.eCollectionModifiable == CConstructeurGenerique::VUE_FAITE);
    }
    {
      CConstructeurGeneriqueConteneur clConstructeur(nullptr, &m_clErreur);
      EXPECT_EQ(cl.eConstruitGenerique(&clConstructeur, nullptr, &m_clErreur), st.eConteneur);
    }
    cl.Purge(nullptr);
    pcl->vRelease();
  }
  EXPECT_EQ(m_stSac.clListe.m_nRef, 1);
  EXPECT_EQ(m_stSac.clDico.m_nRef, 1);
  EXPECT_EQ(m_stSac.clGrille.m_nRef, 1);
}

TEST_F(VueDINO, ADictionaryIsWalkedThroughItsEnumeratorWhichPushesAndAssigns) {
  m_stSac.clDico.m_tab = {{1, 10}, {2, 20}, {5, 50}};
  STInfoInitParcours st;
  st.nOptions = 1;
  CGeneriquePourTout* pcl = m_pclObjet->pclCreePourTout(st, Accesseur(L"Dico"), nullptr, &m_clErreur);
  ASSERT_NE(dynamic_cast<CPourToutObjetEnumerateur*>(pcl), nullptr) << m_clErreur.nGetUserErrorCode();
  std::vector<int> tabCle, tabValeur;
  for (int e = pcl->vePremier(nullptr, &m_clErreur); e == CGeneriquePourTout::PARCOURS_ELEMENT;
       e = pcl->veSuivant(nullptr, &m_clErreur)) {
    CSLevel clCle, clValeur;
    ASSERT_TRUE(pcl->vbEmpileCleCourant(0, &clCle, nullptr, &m_clErreur));
    ASSERT_TRUE(pcl->vbEmpileValeurCourant(&clValeur, nullptr, &m_clErreur));
    tabCle.push_back(clCle.Lit<i32>());
    tabValeur.push_back(clValeur.Lit<i32>());
    // Assigning the loop variable writes into the dictionary.
    CSLevel clNouveau;
    clNouveau.SetTypeSimple(8, false);
    clNouveau.Ecrit<i32>(clValeur.Lit<i32>() + 1);
    ASSERT_TRUE(pcl->vbAffecteElementCourant(&clNouveau, nullptr, &m_clErreur));
  }
  EXPECT_EQ(tabCle, (std::vector<int>{1, 2, 5}));
  EXPECT_EQ(tabValeur, (std::vector<int>{10, 20, 50}));
  EXPECT_EQ(m_stSac.clDico.m_tab, (std::map<int, int>{{1, 11}, {2, 21}, {5, 51}}));
  // No current element object, no condition.
  EXPECT_FALSE(pcl->vbAutoriseCondition());
  delete pcl;
  EXPECT_EQ(m_stSac.clDico.m_nRef, 1);
}

// A loop without accessor and with a typed variable walks the first accessor
// whose elements suit the variable (the arrays among them), and says 3307
// when none does; an untyped one takes the first loop accessor whatever its
// elements.
TEST_F(VueDINO, ATypedLoopWalksTheFirstAccessorWhoseElementsSuitItsVariable) {
  m_stSac.clDico.m_tab = {{1, 10}};
  CTypeCommun clEntier(8);
  CTypeCommun clDate(14);
  CTypeCommun clBoite;
  clBoite.Copy(Accesseur(L"Liste")->clType);
  enum EIterateur { AUCUN, COLLECTION, DICTIONNAIRE };
  struct STCas {
    const CTypeCommun* pclType;
    EIterateur e;
  };
  for (const STCas& c : {STCas{nullptr, COLLECTION}, STCas{&clBoite, COLLECTION}, STCas{&clEntier, DICTIONNAIRE},
                         STCas{&clDate, AUCUN}}) {
    const std::string sCas = std::to_string(c.pclType != nullptr ? c.pclType->wGetTypeMasque() : 0);
    m_clErreur.RAZ();
    STInfoInitParcours st;
    st.nOptions = 1;
    st.pclTypeVariable = c.pclType;
    CGeneriquePourTout* pcl = m_pclObjet->pclCreePourTout(st, nullptr, nullptr, &m_clErreur);
    EXPECT_EQ(dynamic_cast<CPourToutObjetCollection*>(pcl) != nullptr, c.e == COLLECTION) << sCas;
    EXPECT_EQ(dynamic_cast<CPourToutObjetEnumerateur*>(pcl) != nullptr, c.e == DICTIONNAIRE) << sCas;
    if (c.e == AUCUN) {
      EXPECT_EQ(pcl, nullptr) << sCas;
      EXPECT_EQ(m_clErreur.nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_POUR_TOUT_DINO_TYPE)) << sCas;
      EXPECT_NE(std::wstring(m_clErreur.pszGetUserMessage()).find(L"Sac"), std::wstring::npos) << sCas;
    } else {
      EXPECT_EQ(m_clErreur.eGetErrorLevel(), CXError::ERRORLEVEL_NONE) << sCas;
    }
    delete pcl;
  }
  EXPECT_EQ(m_stSac.clDico.m_nRef, 1);
}

// A box's keyed collection (Elements, kind 8) is read-only and made anew
// by each call of its accessor: its view holds the collection it was made
// over, so the view reads it after the maker has given back its own
// reference.
TEST_F(VueDINO, AReadOnlyKeyedCollectionViewHoldsTheCollectionItWasMadeOver) {
  test::CObjetTST clBoite(m_pclBoite), clA(m_pclBoite), clB(m_pclBoite);
  clBoite.m_tabFils = {&clA, &clB};
  CObjetDINO* pclBoite = clBoite.pclDINO();
  CObjetDINO* pclB = clB.pclDINO();
  const STElementDINO* pclElements = m_pclBoite->pclGetAccesseur(L"Elements");
  ASSERT_NE(pclElements, nullptr);
  CGeneriqueCollection* pcl = pclBoite->pclCreeCollection(pclElements, nullptr, &m_clErreur);
  ASSERT_NE(dynamic_cast<CManipuleCollectionCle*>(pcl), nullptr);
  EXPECT_EQ(dynamic_cast<CManipuleCollectionCleModifiable*>(pcl), nullptr);
  EXPECT_EQ(pcl->vnGetNbElement_USC(), 2);
  CGeneriqueObjet* pclElement = pcl->vpclGetElement_USC(1, nullptr, &m_clErreur);
  EXPECT_EQ(pclElement, static_cast<CGeneriqueObjet*>(pclB));
  if (pclElement != nullptr) pclElement->vRelease();
  CManipuleAccesseur::s_Libere(pcl);
  EXPECT_EQ(clB.m_clComposante.nReferences(), 1);
  pclB->vRelease();
  pclBoite->vRelease();
}

// The component objects behind the language objects a walk or a view
// handed out, in order.
std::vector<IObjetComposante*> Composantes(const std::vector<CGeneriqueObjet*>& tab) {
  std::vector<IObjetComposante*> tabComposante;
  for (CGeneriqueObjet* pcl : tab) {
    CObjetDINO* pclDINO = pcl != nullptr ? pcl->vpclAsCObjetDINO(nullptr, nullptr) : nullptr;
    tabComposante.push_back(pclDINO != nullptr ? pclDINO->vpiGetObjetComposante() : nullptr);
  }
  return tabComposante;
}

// Neuve (kind 4), NeuveCle (kind 8) and NeufEnum (kind 1) make a new
// object for every request, the accessor's interface and each view of it:
// whoever asks owns it. Under the address sanitizer a view kept without
// its reference is read after it is freed, and one never given back is a
// leak; the tally tells how many were made and how many still live.
TEST_F(VueDINO, FreshInterfacesOfEachRequestAreWalkedAndViewedAndAllGivenBack) {
  CFakeObjetComposanteDINO* pclA = m_stSac.clListe.pclNouveau();
  CFakeObjetComposanteDINO* pclB = m_stSac.clListe.pclNouveau();
  test::STNeufSac& st = m_stSac.stNeuf;
  st.tab = {pclA, pclB};
  const std::vector<IObjetComposante*> tabAttendu = {pclA, pclB};
  // FOR EACH: the accessor's interface and its view are made, the
  // iterator alone keeps the view.
  for (const wchar_t* psz : {L"Neuve", L"NeuveCle", L"NeufEnum"}) {
    SCOPED_TRACE(testing::Message() << "FOR EACH " << psz);
    const int nFaits = st.nFaits;
    STInfoInitParcours stInfo;
    stInfo.nOptions = 1;
    CGeneriquePourTout* pcl = m_pclObjet->pclCreePourTout(stInfo, Accesseur(psz), nullptr, &m_clErreur);
    ASSERT_NE(pcl, nullptr) << m_clErreur.nGetUserErrorCode();
    EXPECT_EQ(st.nFaits - nFaits, 2);
    EXPECT_EQ(st.nVivants, 1);
    std::vector<CGeneriqueObjet*> tab;
    for (int e = pcl->vePremier(nullptr, &m_clErreur); e == CGeneriquePourTout::PARCOURS_ELEMENT;
         e = pcl->veSuivant(nullptr, &m_clErreur)) {
      tab.push_back(pcl->vpiGetElementCourant(&m_clErreur));
    }
    EXPECT_EQ(Composantes(tab), tabAttendu);
    for (CGeneriqueObjet* pclElement : tab) {
      if (pclElement != nullptr) pclElement->vRelease();
    }
    delete pcl;
    EXPECT_EQ(st.nVivants, 0);
  }
  // The collection views: the adapter alone keeps the collection it was
  // made over, and reads it after its maker has given everything back.
  for (const wchar_t* psz : {L"Neuve", L"NeuveCle"}) {
    SCOPED_TRACE(testing::Message() << "view " << psz);
    CGeneriqueCollection* pcl = m_pclObjet->pclCreeCollection(Accesseur(psz), nullptr, &m_clErreur);
    ASSERT_NE(pcl, nullptr);
    EXPECT_EQ(st.nVivants, 1);
    EXPECT_EQ(pcl->vnGetNbElement_USC(), 2);
    std::vector<CGeneriqueObjet*> tab = {pcl->vpclGetElement_USC(0, nullptr, &m_clErreur),
                                         pcl->vpclGetElement_USC(1, nullptr, &m_clErreur)};
    EXPECT_EQ(Composantes(tab), tabAttendu);
    for (CGeneriqueObjet* pclElement : tab) {
      if (pclElement != nullptr) pclElement->vRelease();
    }
    CManipuleAccesseur::s_Libere(pcl);
    EXPECT_EQ(st.nVivants, 0);
  }
  // An element by index, and by key.
  for (const wchar_t* psz : {L"Neuve", L"NeuveCle"}) {
    SCOPED_TRACE(testing::Message() << "element " << psz);
    CIndiceSubElem clDeux(2);
    CGeneriqueObjet* pcl = m_pclObjet->piGetSubElem(clDeux, Accesseur(psz), nullptr, &m_clErreur);
    EXPECT_EQ(Composantes({pcl}), std::vector<IObjetComposante*>{pclB});
    if (pcl != nullptr) pcl->vRelease();
    EXPECT_EQ(st.nVivants, 0);
  }
  // The accessor value holds the accessor's interface; its face hands out
  // a view of its own kind only, each with the caller's reference; its
  // count reads a container view.
  CObjetAccesseurDINO* pclAccesseur = m_pclObjet->piGetAccesseurIndice(Accesseur(L"Neuve")->nIndice, nullptr, &m_clErreur);
  ASSERT_NE(pclAccesseur, nullptr);
  EXPECT_EQ(st.nVivants, 1);
  IObjetBase* piFace = pclAccesseur->vpiGetObjetBase();
  IObjetCollection* piCollection = piFace->vpiGetIObjetCollection();
  ASSERT_NE(piCollection, nullptr);
  EXPECT_EQ(st.nVivants, 2);
  EXPECT_EQ(piCollection->vnGetNbElementCollection(), 2);
  piCollection->vRelease();
  EXPECT_EQ(piFace->vpiGetIObjetEnumerateurSimple(), nullptr);
  EXPECT_EQ(piFace->vpiGetIObjetCollectionCle(), nullptr);
  piFace->vRelease();
  ASSERT_TRUE(pclAccesseur->vbSetProperty(CObjetAccesseurDINO::kPROPRIETE_OCCURRENCE, &m_clErreur));
  CSLevel clNiveau;
  ASSERT_TRUE(pclAccesseur->vbEmpile(&clNiveau, nullptr, &m_clErreur, 0));
  EXPECT_EQ(clNiveau.Lit<i32>(), 2);
  EXPECT_EQ(st.nVivants, 1);
  pclAccesseur->vRelease();
  EXPECT_EQ(st.nVivants, 0);
  // The simple walk of an object (serialisation, dumps) keeps the
  // enumerator it was given after the object itself is gone.
  {
    IObjetBase* pi = test::CFakeNeufSac::s_piCree(st);
    CManipObjetEnumerateurSimple clEnumerateur(pi);
    pi->vRelease();
    EXPECT_EQ(st.nVivants, 1);
    std::vector<IObjetComposante*> tab;
    for (int e = clEnumerateur.veGetPremier(nullptr, &m_clErreur); e == CManipObjetEnumerateurSimple::kELEMENT;
         e = clEnumerateur.veGetSuivant(nullptr, &m_clErreur)) {
      IObjetBase* piElement = clEnumerateur.vpiGetCourant(nullptr, &m_clErreur);
      ASSERT_NE(piElement, nullptr);
      tab.push_back(piElement->vpiGetIObjetComposante());
      piElement->vRelease();
    }
    EXPECT_EQ(tab, tabAttendu);
    for (IObjetComposante* piComposante : tab) piComposante->vRelease();
  }
  EXPECT_EQ(st.nVivants, 0);
}

// The bag's own accessor objects live on (the test owns them) and count
// the references they hand out: after each operation that asked them for
// a view of their kind, every reference taken has been given back.
TEST_F(VueDINO, EveryCallerGivesBackTheViewsItTook) {
  CFakeObjetComposanteDINO* pclA = m_stSac.clListe.pclNouveau();
  m_stSac.clListe.m_tab = {pclA, m_stSac.clListe.pclNouveau()};
  m_stSac.clDico.m_tab = {{1, 10}, {2, 20}};
  m_stSac.clGrille.m_pclElement = pclA;
  CFakeObjetComposanteDINO clFils(&m_stTypeBoite);
  m_stSac.clFils.m_tab[L"premier"] = &clFils;
  auto pourTout = [this](const wchar_t* psz) {
    STInfoInitParcours stInfo;
    stInfo.nOptions = 1;
    CGeneriquePourTout* pcl = m_pclObjet->pclCreePourTout(stInfo, psz != nullptr ? Accesseur(psz) : nullptr, nullptr,
                                                          &m_clErreur);
    ASSERT_NE(pcl, nullptr);
    int n = 0;
    for (int e = pcl->vePremier(nullptr, &m_clErreur); e == CGeneriquePourTout::PARCOURS_ELEMENT;
         e = pcl->veSuivant(nullptr, &m_clErreur)) {
      ++n;
    }
    EXPECT_GT(n, 0);
    delete pcl;
  };
  auto element = [this](CIndiceSubElem& clIndices, const wchar_t* psz) {
    CGeneriqueObjet* pcl = m_pclObjet->piGetSubElem(clIndices, Accesseur(psz), nullptr, &m_clErreur);
    ASSERT_NE(pcl, nullptr) << m_clErreur.nGetUserErrorCode();
    pcl->vRelease();
  };
  struct STCas {
    const char* pszNom;
    std::function<void()> fn;
  };
  const STCas tabCas[] = {
      {"FOR EACH over the implicit collection", [&] { pourTout(nullptr); }},
      {"FOR EACH over the array", [&] { pourTout(L"Grille"); }},
      {"FOR EACH over the dictionary", [&] { pourTout(L"Dico"); }},
      {"collection view",
       [&] { CManipuleAccesseur::s_Libere(m_pclObjet->pclCreeCollection(nullptr, nullptr, &m_clErreur)); }},
      {"container view of the array",
       [&] { CManipuleAccesseur::s_Libere(m_pclObjet->pclCreeConteneur(Accesseur(L"Grille"), nullptr, &m_clErreur)); }},
      {"modifiable container",
       [&] { CManipuleAccesseur::s_Libere(m_pclObjet->pclCreeConteneurModifiable(nullptr, nullptr, &m_clErreur)); }},
      {"modifiable dictionary",
       [&] {
         CGeneriqueCollectionModifiable* pcl = nullptr;
         EXPECT_EQ(m_pclObjet->eCreeCollectionModifiable(pcl, Accesseur(L"DicoRW"), nullptr, &m_clErreur), 1);
         CManipuleAccesseur::s_Libere(pcl);
       }},
      {"element by index",
       [&] {
         CIndiceSubElem cl(1);
         element(cl, L"Liste");
       }},
      {"element by row and column",
       [&] {
         const int tabIndice[] = {1, 2};
         CIndiceSubElem cl(tabIndice, 2);
         element(cl, L"Grille");
       }},
      {"dictionary element",
       [&] {
         CIndiceSubElem cl(2);
         element(cl, L"Dico");
       }},
      {"sub-element by name",
       [&] {
         CGeneriqueObjet* pcl = m_pclObjet->vpclGetSousElementNom(CNomStandardPile(L"premier"), nullptr, &m_clErreur);
         ASSERT_NE(pcl, nullptr);
         pcl->vRelease();
       }},
      {"dimension", [&] { EXPECT_EQ(m_pclObjet->vnGetDimension(nullptr, &m_clErreur), 2); }},
      {"accessor value's face",
       [&] {
         for (const wchar_t* psz : {L"Liste", L"Dico", L"Grille", L"Fils"}) {
           CObjetAccesseurDINO* pcl = m_pclObjet->piGetAccesseurIndice(Accesseur(psz)->nIndice, nullptr, &m_clErreur);
           ASSERT_NE(pcl, nullptr);
           IObjetBase* pi = pcl->vpiGetObjetBase();
           IInterfaceObjetBase* tabVue[] = {pi->vpiGetIObjetCollection(), pi->vpiGetIObjetDictionnaire(),
                                            pi->vpiGetIObjetTableau(), pi->vpiGetIObjetSousElement()};
           int nVues = 0;
           for (IInterfaceObjetBase* piVue : tabVue) {
             if (piVue == nullptr) continue;
             ++nVues;
             piVue->vRelease();
           }
           EXPECT_EQ(nVues, 1) << psz;
           pi->vRelease();
           pcl->vRelease();
         }
       }},
  };
  auto nVues = [this] {
    return m_stSac.clListe.m_nVues + m_stSac.clDico.m_nVues + m_stSac.clGrille.m_nVues + m_stSac.clFils.m_nVues;
  };
  for (const STCas& stCas : tabCas) {
    SCOPED_TRACE(stCas.pszNom);
    const int nAvant = nVues();
    m_clErreur.RAZ();
    stCas.fn();
    EXPECT_GT(nVues(), nAvant);
    EXPECT_EQ(m_stSac.clListe.m_nRef, 1);
    EXPECT_EQ(m_stSac.clDico.m_nRef, 1);
    EXPECT_EQ(m_stSac.clGrille.m_nRef, 1);
    EXPECT_EQ(m_stSac.clFils.m_nRef, 1);
  }
}

// The object's type definition, asked for its size, comes with a reference
// that the dimension gives back, as it gives back the base object.
TEST_F(VueDINO, TheDimensionGivesBackTheTypeDefinitionItAskedFor) {
  class CBaseDefinie final : public IObjetBase {
   public:
    int vAddRef() override { return ++m_nRef; }
    int vRelease() override { return --m_nRef; }
    ICDefinitionType* vpiGetICDefinitionType() override {
      m_pclDefinition->vAddRefType();
      return m_pclDefinition;
    }
    int m_nRef = 1;
    // A native type's definition, counted: 1, the test's.
    CDefinitionTypeNatif* m_pclDefinition = new CDefinitionTypeNatif(110);
  } clBase;
  m_clComposante.m_piObjetBase = &clBase;
  // A definition of no component class, enumeration or combination: the
  // size of a component object.
  EXPECT_EQ(CObjetDINO::s_nGetDimension(m_pclObjet), klTabSizeType[111]);
  EXPECT_EQ(clBase.m_pclDefinition->nGetCompteur(), 1);
  EXPECT_EQ(clBase.m_nRef, 1);
  m_clComposante.m_piObjetBase = nullptr;
  clBase.m_pclDefinition->vReleaseType();
}

}  // namespace
}  // namespace vj
