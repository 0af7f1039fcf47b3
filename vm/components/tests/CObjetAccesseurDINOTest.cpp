// Members of component objects as values (properties, accessors,
// dictionary elements, sub-elements, elements by indices) and the
// collection adapters they stand on.
#include "vm/components/CObjetAccesseurDINO.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/FakeComposanteSac.h"
#include "vm/components/tests/ObjetSacDINO.h"
#include "util/errors/CXError.h"
#include "vm/Source/CIndiceSubElem.h"
#include "vm/Source/VMstack.h"
#include "vm/components/CConstructeurGeneriqueDINO.h"
#include "vm/components/CGestComposante.h"
#include "vm/components/CManipuleCollection.h"
#include "vm/components/CObjetDINO.h"
#include "vm/components/CObjetProprieteDINO.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CObjetAny.h"
#include "vm/utilities/CNomStandardPile.h"

namespace vj {
namespace {

using test::CFakeObjetComposanteDINO;

// Fixture for values reached through a bag object. The bag's native data (m_stSac), its wrapper
// (m_pclObjet), the error and the lookup of a member's description (Accesseur) come from the base
// class, so a test can change one side and check the other.
class AccesseurDINO : public test::ObjetSacDINO {
 protected:
  // Looks a member up by name on the bag's wrapper. The tests release a non-null result
  // themselves.
  CGeneriqueObjet* Nom(const wchar_t* psz) {
    // Without this reset, an error left by an earlier call in the same test could be taken for the
    // result of this lookup.
    m_clErreur.RAZ();
    return m_pclObjet->vpclGetSousElementNom(CNomStandardPile(psz), nullptr, &m_clErreur);
  }
};

TEST_F(AccesseurDINO, APropertyIsReadAndWrittenThroughItsGetterAndSetter) {
  CGeneriqueObjet* pcl = Nom(L"Poids");
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pcl->eGetType(), 19);
  CSLevel clNiveau;
  // Nothing in this test sets Poids before this read, so the 7 below is the value the bag starts
  // with.
  ASSERT_TRUE(pcl->vbEmpile(&clNiveau, nullptr, &m_clErreur, 0));
  EXPECT_EQ(clNiveau.Lit<i32>(), 7);
  // The slot is typed again before the raw write: Ecrit gives the bytes and the type tells
  // vbAffecte how to read them. Type 8 goes with an i32 here.
  clNiveau.SetTypeSimple(8, false);
  clNiveau.Ecrit<i32>(42);
  ASSERT_TRUE(pcl->vbAffecte(&clNiveau, nullptr, &m_clErreur, 0));
  // Checked in the native structure and not through the getter, so a setter that was never called
  // cannot go unnoticed.
  EXPECT_EQ(m_stSac.nPoids, 42);
  pcl->vRelease();
}

TEST_F(AccesseurDINO, AnIndexedPropertyOfType58ReportsType16WithAnIndex) {
  // The cast covers two failures at once, since an unknown name and an object of another class
  // both end as null at the ASSERT.
  auto* pcl = dynamic_cast<CObjetProprieteDINO*>(Nom(L"Texte"));
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pcl->vwGetFullType(nullptr), 58);
  CIndiceSubElem clIndice(3);
  // Indexing gives a second object with its own reference, so both are released below. The index
  // decides the type reported: 58 on the property without one, 16 once index 3 is attached.
  auto* pclIndice = dynamic_cast<CObjetProprieteDINO*>(pcl->vpclGetSousElementIndice(clIndice, nullptr, &m_clErreur));
  ASSERT_NE(pclIndice, nullptr);
  EXPECT_EQ(pclIndice->nGetIndice(), 3);
  EXPECT_EQ(pclIndice->vwGetFullType(nullptr), 16);
  CTypeCommun clType;
  // The type can be asked for in two ways, and vRemplitType has to agree with vwGetFullType on 16.
  pclIndice->vRemplitType(clType, nullptr);
  EXPECT_EQ(clType.wGetTypeMasque(), 16);
  pclIndice->vRelease();
  pcl->vRelease();
}

TEST_F(AccesseurDINO, IndexOneOfACollectionAccessorIsElementZeroAndZeroGives1129) {
  CFakeObjetComposanteDINO* pclPremier = m_stSac.clListe.pclNouveau();
  // Two elements make a shift visible: index 1 must give m_tab[0], while an index passed on
  // unchanged would give m_tab[1], a valid but different object.
  m_stSac.clListe.m_tab = {pclPremier, m_stSac.clListe.pclNouveau()};
  CIndiceSubElem clUn(1);
  CGeneriqueObjet* pcl = m_pclObjet->piGetSubElem(clUn, Accesseur(L"Liste"), nullptr, &m_clErreur);
  ASSERT_NE(pcl, nullptr);
  // The wrapper obtained here is not released separately; releasing pcl is enough, so pclElement
  // must not be used after that.
  CObjetDINO* pclElement = pcl->vpclAsCObjetDINO(nullptr, nullptr);
  ASSERT_NE(pclElement, nullptr);
  EXPECT_EQ(pclElement->vpiGetObjetComposante(), static_cast<IObjetComposante*>(pclPremier));
  pcl->vRelease();
  CIndiceSubElem clZero(0);
  EXPECT_EQ(m_pclObjet->piGetSubElem(clZero, Accesseur(L"Liste"), nullptr, &m_clErreur), nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_INDICE_TABLEAU));
  // No index names the accessor (1178).
  CIndiceSubElem clAucun;
  // Cleared so that the code checked below cannot be the one left by index 0.
  m_clErreur.RAZ();
  EXPECT_EQ(m_pclObjet->piGetSubElem(clAucun, Accesseur(L"Liste"), nullptr, &m_clErreur), nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_ACCES_SANS_INDICE));
}

TEST_F(AccesseurDINO, AKind13ElementReadsAndAKind14OneAlsoAssigns) {
  // The entry is put straight into the component's map. Dico and DicoRW both stand on this same
  // map, which is why the write made later through DicoRW is looked for in clDico.
  m_stSac.clDico.m_tab[4] = 5;
  CIndiceSubElem clIndice(4);
  CGeneriqueObjet* pclL = m_pclObjet->piGetSubElem(clIndice, Accesseur(L"Dico"), nullptr, &m_clErreur);
  ASSERT_NE(pclL, nullptr);
  EXPECT_EQ(pclL->eGetType(), 32);
  CSLevel clNiveau;
  ASSERT_TRUE(pclL->vbEmpile(&clNiveau, nullptr, &m_clErreur, 0));
  EXPECT_EQ(clNiveau.Lit<i32>(), 5);
  clNiveau.SetTypeSimple(8, false);
  clNiveau.Ecrit<i32>(9);
  // The read-only element refuses the 9 and the map keeps 5. The slot still holds 9 afterwards and
  // serves again for the assignment through DicoRW.
  EXPECT_FALSE(pclL->vbAffecte(&clNiveau, nullptr, &m_clErreur, 0));
  EXPECT_EQ(m_stSac.clDico.m_tab[4], 5);
  pclL->vRelease();

  CIndiceSubElem clIndiceRW(4);
  CGeneriqueObjet* pclLE = m_pclObjet->piGetSubElem(clIndiceRW, Accesseur(L"DicoRW"), nullptr, &m_clErreur);
  ASSERT_NE(dynamic_cast<CObjetElementDictionnaireLE*>(pclLE), nullptr);
  ASSERT_TRUE(pclLE->vbAffecte(&clNiveau, nullptr, &m_clErreur, 0));
  EXPECT_EQ(m_stSac.clDico.m_tab[4], 9);
  // Standard property 24: empty (absent key); 43: present.
  ASSERT_TRUE(pclLE->vbSetProperty(CObjetElementDictionnaireL::kPROPRIETE_VIDE, &m_clErreur));
  CSLevel clVide;
  ASSERT_TRUE(pclLE->vbEmpile(&clVide, nullptr, &m_clErreur, 0));
  EXPECT_EQ(clVide.Lit<u8>(), 0);
  // The property stays selected on the element while the key disappears underneath it. The next
  // read gives 1 where the previous one gave 0, so the answer is worked out at the time of the
  // read and not stored when the property is set.
  m_stSac.clDico.m_tab.clear();
  ASSERT_TRUE(pclLE->vbEmpile(&clVide, nullptr, &m_clErreur, 0));
  EXPECT_EQ(clVide.Lit<u8>(), 1);
  pclLE->vRelease();
}

TEST_F(AccesseurDINO, AnUnknownNameGives1180UnlessTheClassHasSubElements) {
  // "Sac" has a kind-6 accessor: an unknown name answers null without 1180.
  EXPECT_EQ(Nom(L"Inconnu"), nullptr);
  // Only code 1180 is ruled out here; the test leaves open whether some other error is set.
  EXPECT_NE(m_clErreur.nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_PROPRIETE_NOMMEE));
  // A known sub-element is its language object.
  CFakeObjetComposanteDINO clFils(&m_stTypeBoite);
  m_stSac.clFils.m_tab[L"premier"] = &clFils;
  CGeneriqueObjet* pcl = Nom(L"premier");
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pcl->vpclAsCObjetDINO(nullptr, nullptr)->vpiGetObjetComposante(), static_cast<IObjetComposante*>(&clFils));
  pcl->vRelease();
  // A class without sub-elements: 1180 with the name.
  CFakeObjetComposanteDINO clBoite(&m_stTypeBoite);
  // The 1 asks for a counted reference, hence the release at the end of the test.
  CObjetDINO* pclBoite = CObjetDINO::s_pclGetKLObjetDINO(&clBoite, 1);
  m_clErreur.RAZ();
  EXPECT_EQ(pclBoite->vpclGetSousElementNom(CNomStandardPile(L"Inconnu"), nullptr, &m_clErreur), nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_PROPRIETE_NOMMEE));
  pclBoite->vRelease();
}

TEST_F(AccesseurDINO, AHiddenAccessorIsReachedByNumberOnlyAndEachCallMakesANewObject) {
  EXPECT_EQ(Nom(L"Cache"), nullptr);
  // The description is fetched directly by the fixture because the lookup by name refuses a hidden
  // member. Its nIndice is the number the next calls need.
  const STElementDINO* pclCache = Accesseur(L"Cache");
  ASSERT_NE(pclCache, nullptr);
  CObjetAccesseurDINO* pcl1 = m_pclObjet->piGetAccesseurIndice(pclCache->nIndice, nullptr, &m_clErreur);
  CObjetAccesseurDINO* pcl2 = m_pclObjet->piGetAccesseurIndice(pclCache->nIndice, nullptr, &m_clErreur);
  ASSERT_NE(pcl1, nullptr);
  ASSERT_NE(pcl2, nullptr);
  // The objects are distinct and each carries a reference of its own, so both need a release.
  EXPECT_NE(pcl1, pcl2);
  EXPECT_EQ(pcl1->eGetType(), 22);
  EXPECT_EQ(pcl1->vwGetFullType(nullptr), 109);
  // Its face gives the collection (kind 4), not a dictionary.
  IObjetBase* piFace = pcl1->vpiGetObjetBase();
  IObjetCollection* piCollection = piFace->vpiGetIObjetCollection();
  EXPECT_EQ(piCollection, static_cast<IObjetCollection*>(&m_stSac.clListe));
  // The collection comes with a reference to give back. The null test is needed because a failed
  // EXPECT lets the test go on.
  if (piCollection != nullptr) piCollection->vRelease();
  EXPECT_EQ(piFace->vpiGetIObjetDictionnaire(), nullptr);
  piFace->vRelease();
  pcl1->vRelease();
  pcl2->vRelease();
  // An unknown number: the code-too-recent error with its debug line.
  EXPECT_EQ(m_pclObjet->piGetAccesseurIndice(99, nullptr, &m_clErreur), nullptr);
  EXPECT_NE(m_clErreur.eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
}

TEST_F(AccesseurDINO, CountAndEmptyOfAnAccessorReadItsContainer) {
  m_stSac.clListe.m_tab = {m_stSac.clListe.pclNouveau(), m_stSac.clListe.pclNouveau()};
  auto* pcl = dynamic_cast<CObjetAccesseurDINO*>(Nom(L"Liste"));
  ASSERT_NE(pcl, nullptr);
  // Selecting a property changes what the next vbEmpile delivers: the number of elements, here 2,
  // instead of the accessor's own value.
  ASSERT_TRUE(pcl->vbSetProperty(CObjetAccesseurDINO::kPROPRIETE_OCCURRENCE, &m_clErreur));
  CSLevel clNiveau;
  ASSERT_TRUE(pcl->vbEmpile(&clNiveau, nullptr, &m_clErreur, 0));
  EXPECT_EQ(clNiveau.Lit<i32>(), 2);
  // The count is cancelled before the next property is selected. The slot is then read as a u8,
  // since emptiness is a flag, where the count was an i32.
  pcl->vAnnulePropriete();
  ASSERT_TRUE(pcl->vbSetProperty(CObjetAccesseurDINO::kPROPRIETE_VIDE, &m_clErreur));
  ASSERT_TRUE(pcl->vbEmpile(&clNiveau, nullptr, &m_clErreur, 0));
  EXPECT_EQ(clNiveau.Lit<u8>(), 0);
  pcl->vRelease();
}

// ---- Collection adapters ----------------------------------------------------------------

TEST_F(AccesseurDINO, OnePastTheEndFollowsTheAutoGrowthAnswer) {
  m_stSac.clListe.m_tab = {m_stSac.clListe.pclNouveau()};
  CManipuleCollection cl(Accesseur(L"Liste"), &m_stSac.clListe);
  struct STCas {
    int nVersion;
    int nAgrandissement;
    bool bAccepte;
    std::size_t nApres;
  };
  // Each row starts from one element and asks for index 2. At version 5, answer 1 accepts and
  // grows the list to 2, answer 2 accepts and leaves it at 1, and answer 0 refuses. At version 4
  // even answer 1 is refused.
  const STCas tabCas[] = {{5, 1, true, 2}, {5, 2, true, 1}, {5, 0, false, 1}, {4, 1, false, 1}};
  for (const STCas& st : tabCas) {
    // The first row leaves two elements behind. Without going back to one, index 2 would exist
    // already and no longer be one past the end.
    m_stSac.clListe.m_tab.resize(1);
    m_stSac.clListe.m_nVersion = st.nVersion;
    m_stSac.clListe.m_nAgrandissement = st.nAgrandissement;
    m_clErreur.RAZ();
    EXPECT_EQ(cl.bVerifieIndice(2, nullptr, &m_clErreur), st.bAccepte) << st.nVersion << " " << st.nAgrandissement;
    EXPECT_EQ(m_stSac.clListe.m_tab.size(), st.nApres);
    if (!st.bAccepte) {
      EXPECT_EQ(m_clErreur.nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_INDICE_INVALIDE));
      EXPECT_NE(std::wstring(m_clErreur.pszGetUserMessage()).find(L"2"), std::wstring::npos);
    }
  }
  // The error still holds the invalid index code from the last row, so this also checks that index
  // 0 replaces it with a code of its own.
  EXPECT_FALSE(cl.bVerifieIndice(0, nullptr, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_INDICE_TABLEAU));
}

TEST_F(AccesseurDINO, RowsAndColumnsOfAnArrayAreChecked) {
  // Row, column and expected code. Row 3 and column 4 are refused while 2,3 is accepted below,
  // which makes the grid two rows by three columns. In each case the other coordinate is valid, so
  // a single check can fail.
  const int nAttendu[][3] = {{0, 1, static_cast<int>(ERR_VM_LIGNE_NULLE)},
                             {3, 1, static_cast<int>(ERR_VM_LIGNE_INVALIDE)},
                             {1, 0, static_cast<int>(ERR_VM_COLONNE_NULLE)},
                             {1, 4, static_cast<int>(ERR_VM_COLONNE_INVALIDE)}};
  for (const auto& t : nAttendu) {
    m_clErreur.RAZ();
    EXPECT_EQ(CManipuleTableau::s_piGetSousElement(&m_stSac.clGrille, t[0], t[1], nullptr, &m_clErreur), nullptr);
    EXPECT_EQ(m_clErreur.nGetUserErrorCode(), static_cast<unsigned>(t[2])) << t[0] << "," << t[1];
  }
  CFakeObjetComposanteDINO clCase(&m_stTypeBoite);
  m_stSac.clGrille.m_pclElement = &clCase;
  // The last cell of the grid, counted from 1. Each index loses one on its way to the component,
  // giving row 1 and column 2, noted as 1 * 100 + 2 = 102.
  const int tabIndice[] = {2, 3};
  CIndiceSubElem clIndices(tabIndice, 2);
  CGeneriqueObjet* pcl = m_pclObjet->piGetSubElem(clIndices, Accesseur(L"Grille"), nullptr, &m_clErreur);
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(m_stSac.clGrille.m_nLu, 102);  // row 1, column 2 of the component
  pcl->vRelease();
}

TEST_F(AccesseurDINO, ARefusedParameterGivesTheInvalidConversion) {
  CManipuleCollectionModifiable cl(Accesseur(L"Liste"), &m_stSac.clListe);
  // The component will refuse the parameter with 0x80000003. The adapter does not pass that code
  // on: it answers 0x80000001 and sets user error 1021.
  m_stSac.clListe.m_eParametre = 0x80000003u;
  CSLevel clValeur;
  clValeur.SetTypeSimple(8, false);
  clValeur.Ecrit<i32>(1);
  CAny clResultat;
  EXPECT_EQ(cl.veAjouteElement_USC(&clValeur, &clResultat, nullptr, &m_clErreur), 0x80000001u);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1021u);
}

TEST_F(AccesseurDINO, AppendingEmptyGivesTheNewPosition) {
  CManipuleCollectionModifiable cl(Accesseur(L"Liste"), &m_stSac.clListe);
  // With one element present, the first append lands at position 2, counted from 1. The second
  // append makes three elements, so the object it returns is m_tab[2].
  m_stSac.clListe.m_tab = {m_stSac.clListe.pclNouveau()};
  CAny clResultat;
  ASSERT_EQ(cl.veAjouteElementVide_USC(&clResultat, nullptr, &m_clErreur), 0u);
  int n = 0;
  clResultat.nGetINT(&n);
  EXPECT_EQ(n, 2);
  CGeneriqueObjet* pclElement = nullptr;
  ASSERT_EQ(cl.eAjouteElementVide(&pclElement, &clResultat, nullptr, &m_clErreur), 0u);
  ASSERT_NE(pclElement, nullptr);
  EXPECT_EQ(pclElement->vpclAsCObjetDINO(nullptr, nullptr)->vpiGetObjetComposante(),
            static_cast<IObjetComposante*>(m_stSac.clListe.m_tab[2]));
  pclElement->vRelease();
  // Delete: the handled flag is set even when the component fails.
  CSLevel clPosition;
  clPosition.SetTypeSimple(8, false);
  clPosition.Ecrit<i32>(1);
  // Starts at 0 so that the 1 checked below must come from the call. Unlike the refused parameter,
  // the component's 0x80000003 comes back unchanged here.
  int nTraite = 0;
  EXPECT_EQ(cl.veSupprimeElement_USC(&clPosition, nullptr, &m_clErreur, nTraite), 0x80000003u);
  EXPECT_EQ(nTraite, 1);
}

TEST_F(AccesseurDINO, AnEmptyVariantIsGivenAnEmptyArrayBeforeTheConstructionGoesOn) {
  CConstructeurGeneriqueCollection cl(nullptr, &m_clErreur);
  auto* pclVariant = new CObjetAny();
  // Both variants in this test give ANY_VALEUR, so the return code does not tell whether an array
  // was put in; only the content does.
  EXPECT_EQ(cl._vePrepareObjetAny(pclVariant), CConstructeurGenerique::ANY_VALEUR);
  const CAny clValeur = pclVariant->GetValeur();
  EXPECT_EQ(clValeur.nGetTypeCode(), CObjetAny::kTYPE_TABLEAU_VARIANT);
  EXPECT_EQ(CObjetAny::s_nGetNbElement(clValeur), 0);
  // A variant that holds a value keeps it.
  auto* pclPlein = new CObjetAny();
  CAny clEntier;
  // The type comes first because the kind that stores the value is obtained from the CAny
  // afterwards. SetValue takes the address of an i32, matching type 8.
  clEntier.__SetType(8);
  const i32 n = 7;
  clEntier.pclGetKind()->SetValue(&n);
  pclPlein->SetValeur(clEntier);
  EXPECT_EQ(cl._vePrepareObjetAny(pclPlein), CConstructeurGenerique::ANY_VALEUR);
  EXPECT_EQ(pclPlein->GetValeur().nGetTypeCode(), 8);
  pclPlein->vRelease();
  pclVariant->vRelease();
}

TEST_F(AccesseurDINO, TheGenericConstructionTakesTheImplicitCollection) {
  m_stSac.clListe.m_tab = {m_stSac.clListe.pclNouveau(), m_stSac.clListe.pclNouveau(), m_stSac.clListe.pclNouveau()};
  CConstructeurGeneriqueCollection cl(nullptr, &m_clErreur);
  ASSERT_EQ(m_pclObjet->veConstruitGenerique(&cl, nullptr, &m_clErreur), CConstructeurGenerique::VUE_FAITE);
  // The adapter is there once the construction has answered VUE_FAITE. It is obtained from cl and
  // not released here.
  ASSERT_NE(cl.pclGetAdaptateur(), nullptr);
  EXPECT_EQ(cl.pclGetAdaptateur()->vnGetNbElement_USC(), 3);
  EXPECT_NE(dynamic_cast<CManipuleCollectionModifiable*>(cl.pclGetAdaptateur()), nullptr);
  // A null object is accepted when the option asks for it.
  CConstructeurGeneriqueCollection clNul(nullptr, &m_clErreur, CConstructeurGeneriqueDINO::kOPTION_NUL_ACCEPTE);
  // A null accepted by option has its own answer, kVUE_NULLE, so a caller can tell it from a view
  // that was built and from a refusal.
  EXPECT_EQ(clNul.eObjetDINO(nullptr), CConstructeurGeneriqueDINO::kVUE_NULLE);
  // So are an absent class instance or dynamic structure; without the
  // option they refuse.
  EXPECT_EQ(clNul.eObjetClasse(nullptr), CConstructeurGeneriqueDINO::kVUE_NULLE);
  EXPECT_EQ(clNul.eObjetStructureDynamique(nullptr), CConstructeurGeneriqueDINO::kVUE_NULLE);
  // The builder cl was made without the option, so the same null gives VUE_REFUSEE, even though cl
  // has already built a view.
  EXPECT_EQ(cl.eObjetClasse(nullptr), CConstructeurGenerique::VUE_REFUSEE);
  EXPECT_EQ(cl.eObjetStructureDynamique(nullptr), CConstructeurGenerique::VUE_REFUSEE);
  // The array builder takes the two-dimension accessor; a read-only array
  // gives none.
  CConstructeurGeneriqueTableauModifiable clTableau(nullptr, &m_clErreur);
  EXPECT_EQ(clTableau.eObjetDINO(m_pclObjet), CConstructeurGenerique::VUE_REFUSEE);
}

}  // namespace
}  // namespace vj
