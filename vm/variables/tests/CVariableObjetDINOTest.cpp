// Native objects (type 111) held by variables and stack slots, through the
// machine's value services and a fake component's classes: FOR EACH over
// their elements, properties by name, generic construction, size, explicit
// release, instance holders and increments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/FakeClasseDINO.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/FakeValeursMachine.h"
#include "util/errors/CXError.h"
#include "vm/Source/CIndiceSubElem.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CGeneriqueConteneur.h"
#include "vm/classes/CManipuleInstance.h"
#include "vm/components/CGestComposante.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/objects/CGeneriquePourTout.h"
#include "vm/objects/CServicesValeurVM.h"
#include "vm/utilities/CNomStandardPile.h"
#include "vm/variables/CVariable.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

using test::CObjetTST;

class CVariableObjetDINOTest : public test::CTestAllocateurCompte {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_clRegistre.bChargeComposante(13, &test::InfoComposanteTST, true));
    for (int i = 0; i < 5; ++i) m_tabClasse[i] = m_clRegistre.pclGetInfoComposante(13)->pclGetClasse(i);
  }

  // A variable of type 111 whose memory (m_pObjet) holds the object.
  CVariableSpecial* pclVariable(CObjetDINO* pcl, u16 wType = 111) {
    m_pObjet = pcl;
    auto* pclVariable = new CVariableSpecial(CVariable::kFLAGS_TEMPORAIRE, CTypeCommun(wType),
                                             reinterpret_cast<unsigned char*>(&m_pObjet), nullptr, nullptr);
    pclVariable->SetNom(L"O");
    return pclVariable;
  }
  // A slot of type 111 holding the object (one reference of its own).
  static void Empile(CSLevel& cl, CObjetDINO* pcl) {
    if (pcl != nullptr) pcl->vAddRef();
    cl.EmpileObjetDINO(pcl);
  }
  unsigned int nErreur() const { return m_clErreur.nGetUserErrorCode(); }

  test::CInstalleServicesValeur m_clServices{&gclServicesValeurVM};
  CGestComposante m_clRegistre;
  CClasseDINOExec* m_tabClasse[5] = {};
  void* m_pObjet = nullptr;
  CXError m_clErreur{&gstMyModuleInfo0};
};

TEST_F(CVariableObjetDINOTest, ForEachWalksTheElementsOfTheObject) {
  // "Liste" is the class's loop accessor.
  CObjetTST clBoite(m_tabClasse[0]), clA(m_tabClasse[0]), clB(m_tabClasse[0]);
  clBoite.m_tabListe = {&clA, &clB};
  clBoite.m_bListe = true;
  CObjetDINO* pclBoite = clBoite.pclDINO();
  CObjetDINO* pclA = clA.pclDINO();
  CObjetDINO* pclB = clB.pclDINO();
  CSLevel cl;
  Empile(cl, pclBoite);
  STInfoInitParcours st;
  st.nOptions = 1;  // forward
  CGeneriquePourTout* pclIterateur = cl.pclCreePourTout(st, nullptr, &m_clErreur);
  ASSERT_NE(pclIterateur, nullptr) << m_clErreur.pszGetUserMessage();
  // Each element is pushed as the language object of its component object.
  std::vector<CObjetDINO*> tabVu;
  for (int e = pclIterateur->vePremier(nullptr, &m_clErreur); e == CGeneriquePourTout::PARCOURS_ELEMENT;
       e = pclIterateur->veSuivant(nullptr, &m_clErreur)) {
    CSLevel clElement;
    ASSERT_TRUE(pclIterateur->vbEmpileValeurCourant(&clElement, nullptr, &m_clErreur));
    ASSERT_EQ(clElement.wGetTypeMasque(), 111);
    tabVu.push_back(static_cast<CObjetDINO*>(clElement.pGetPointeur()));
    clElement.PurgeEtVide(nullptr);
  }
  EXPECT_EQ(tabVu, (std::vector<CObjetDINO*>{pclA, pclB}));
  delete pclIterateur;
  cl.PurgeEtVide(nullptr);
  // Every reference the walk took was given back.
  EXPECT_EQ(pclBoite->nGetCompteur(), 1);
  EXPECT_EQ(pclA->nGetCompteur(), 1);
  EXPECT_EQ(pclB->nGetCompteur(), 1);

  // An object no longer valid, or a class without elements to walk: no
  // iterator (3306 naming the class for the latter).
  CObjetTST clGrille(m_tabClasse[1]);
  CObjetDINO* pclGrille = clGrille.pclDINO();
  Empile(cl, pclGrille);
  m_clErreur.RAZ();
  EXPECT_EQ(cl.pclCreePourTout(st, nullptr, &m_clErreur), nullptr);
  EXPECT_EQ(nErreur(), static_cast<unsigned int>(ERR_VM_POUR_TOUT_DINO));
  EXPECT_NE(std::wstring(m_clErreur.pszGetUserMessage()).find(L"Grille2D"), std::wstring::npos);
  cl.PurgeEtVide(nullptr);
  clBoite.Invalide(true);
  Empile(cl, pclBoite);
  EXPECT_EQ(cl.pclCreePourTout(st, nullptr, &m_clErreur), nullptr);
  cl.PurgeEtVide(nullptr);
  clBoite.Invalide(false);
  // A slot of type 111 holding no object reports the missing object.
  cl.EmpileObjetDINO(nullptr);
  m_clErreur.RAZ();
  EXPECT_EQ(cl.pclCreePourTout(st, nullptr, &m_clErreur), nullptr);
  EXPECT_EQ(nErreur(), 1197u);
  pclGrille->vRelease();
  pclA->vRelease();
  pclB->vRelease();
  pclBoite->vRelease();
}

TEST_F(CVariableObjetDINOTest, APropertyByNameReadsAndWritesThroughTheObject) {
  CObjetTST clBoite(m_tabClasse[0]);
  clBoite.m_tabPropriete[L"Nom"] = 7;
  CObjetDINO* pclBoite = clBoite.pclDINO();
  CNomStandardPile clNom(L"Nom");
  STProprieteGenerique st;
  st.pclNom = &clNom;
  // From a slot.
  CSLevel cl;
  Empile(cl, pclBoite);
  CGeneriqueObjet* pclPropriete = cl.pclCreeProprieteGenerique(st, nullptr, nullptr, &m_clErreur);
  ASSERT_NE(pclPropriete, nullptr) << m_clErreur.pszGetUserMessage();
  CSLevel clValeur;
  ASSERT_TRUE(pclPropriete->vbEmpile(&clValeur, nullptr, &m_clErreur, 0));
  EXPECT_EQ(clValeur.Lit<i32>(), 7);
  clValeur.Ecrit<i32>(9);
  ASSERT_TRUE(pclPropriete->vbAffecte(&clValeur, nullptr, &m_clErreur, 0));
  EXPECT_EQ(clBoite.m_tabPropriete[L"Nom"], 9);
  pclPropriete->vRelease();
  cl.PurgeEtVide(nullptr);
  // From a variable.
  CVariableSpecial* pclVariable = this->pclVariable(pclBoite);
  pclPropriete = pclVariable->vpclCreeProprieteGenerique(st, nullptr, &m_clErreur);
  ASSERT_NE(pclPropriete, nullptr);
  ASSERT_TRUE(pclPropriete->vbEmpile(&clValeur, nullptr, &m_clErreur, 0));
  EXPECT_EQ(clValeur.Lit<i32>(), 9);
  pclPropriete->vRelease();
  EXPECT_EQ(clBoite.m_tabJournal, (std::vector<std::wstring>{L"get Nom", L"set Nom", L"get Nom"}));
  // A name the class does not know: 1180 naming it.
  CNomStandardPile clInconnu(L"Volume");
  st.pclNom = &clInconnu;
  m_clErreur.RAZ();
  EXPECT_EQ(pclVariable->vpclCreeProprieteGenerique(st, nullptr, &m_clErreur), nullptr);
  EXPECT_EQ(nErreur(), static_cast<unsigned int>(ERR_VM_PROPRIETE_NOMMEE));
  pclVariable->vRelease();
  // A slot holding no object: 3301.
  cl.EmpileObjetDINO(nullptr);
  st.pclNom = &clNom;
  m_clErreur.RAZ();
  EXPECT_EQ(cl.pclCreeProprieteGenerique(st, nullptr, nullptr, &m_clErreur), nullptr);
  EXPECT_EQ(nErreur(), static_cast<unsigned int>(ERR_VM_PROPRIETE_SANS_OBJET));
  EXPECT_EQ(pclBoite->nGetCompteur(), 1);
  pclBoite->vRelease();
}

TEST_F(CVariableObjetDINOTest, SubElementsByIndexAndByNameAskTheObject) {
  CObjetTST clBoite(m_tabClasse[0]), clA(m_tabClasse[0]);
  clA.m_tabPropriete[L"Nom"] = 5;
  clBoite.m_tabListe = {&clA};
  clBoite.m_bListe = true;
  clBoite.m_tabPropriete[L"Nom"] = 6;
  CObjetDINO* pclBoite = clBoite.pclDINO();
  CObjetDINO* pclA = clA.pclDINO();
  CVariableSpecial* pclVariable = this->pclVariable(pclBoite);
  // One index: the element through the class's one-dimension accessor.
  CIndiceSubElem clUn(1);
  CGeneriqueObjet* pcl = pclVariable->vpclGetSousElementIndice(clUn, nullptr, &m_clErreur);
  EXPECT_EQ(pcl, static_cast<CGeneriqueObjet*>(pclA));
  if (pcl != nullptr) pcl->vRelease();
  EXPECT_EQ(clBoite.m_tabJournal.back(), L"accesseur 0");  // "Liste"
  // An element the collection does not have: its adapter's index error
  // (1153: position 2 of 1).
  CIndiceSubElem clDeux(2);
  m_clErreur.RAZ();
  EXPECT_EQ(pclVariable->vpclGetSousElementIndice(clDeux, nullptr, &m_clErreur), nullptr);
  EXPECT_EQ(nErreur(), 1153u);
  m_clErreur.RAZ();
  // The same from a slot holding the object.
  CSLevel cl;
  Empile(cl, pclBoite);
  pcl = cl.pclCreeSousElementIndice(clUn, nullptr, &m_clErreur);
  EXPECT_EQ(pcl, static_cast<CGeneriqueObjet*>(pclA));
  if (pcl != nullptr) pcl->vRelease();
  cl.PurgeEtVide(nullptr);
  // A member by name: the property of that name of the object.
  CNomStandardPile clNom(L"Nom");
  pcl = pclVariable->vpclGetSousElementNom(clNom, nullptr, &m_clErreur);
  ASSERT_NE(pcl, nullptr) << m_clErreur.pszGetUserMessage();
  CSLevel clValeur;
  ASSERT_TRUE(pcl->vbEmpile(&clValeur, nullptr, &m_clErreur, 0));
  EXPECT_EQ(clValeur.Lit<i32>(), 6);
  pcl->vRelease();
  pclVariable->vRelease();
  EXPECT_EQ(pclBoite->nGetCompteur(), 1);
  EXPECT_EQ(pclA->nGetCompteur(), 1);
  pclA->vRelease();
  pclBoite->vRelease();
}

TEST_F(CVariableObjetDINOTest, APropertyByNameOfAnAccessorValueAsksItsObject) {
  CObjetTST clA(m_tabClasse[0]);
  clA.m_tabPropriete[L"Nom"] = 4;
  CObjetDINO* pclA = clA.pclDINO();
  CNomStandardPile clNom(L"Nom");
  STProprieteGenerique st;
  st.pclNom = &clNom;
  // An accessor value (109) whose object is a native object.
  CSLevel cl;
  cl.SetTypeSimple(109, true);
  cl.SetPointeur(test::ElementTST(&clA));
  CGeneriqueObjet* pclPropriete = cl.pclCreeProprieteGenerique(st, nullptr, nullptr, &m_clErreur);
  ASSERT_NE(pclPropriete, nullptr) << m_clErreur.pszGetUserMessage();
  CSLevel clValeur;
  ASSERT_TRUE(pclPropriete->vbEmpile(&clValeur, nullptr, &m_clErreur, 0));
  EXPECT_EQ(clValeur.Lit<i32>(), 4);
  pclPropriete->vRelease();
  cl.PurgeEtVide(nullptr);
  // An accessor without object: 3301.
  cl.SetTypeSimple(109, true);
  cl.SetPointeur(test::ElementTST(nullptr));
  m_clErreur.RAZ();
  EXPECT_EQ(cl.pclCreeProprieteGenerique(st, nullptr, nullptr, &m_clErreur), nullptr);
  EXPECT_EQ(nErreur(), static_cast<unsigned int>(ERR_VM_PROPRIETE_SANS_OBJET));
  cl.PurgeEtVide(nullptr);
  EXPECT_EQ(pclA->nGetCompteur(), 1);
  pclA->vRelease();
}

// A visitor that takes native objects.
class CConstructeurDINO final : public CConstructeurGenerique {
 public:
  int _veObjetDINO(CObjetDINO* pcl) override {
    m_pclObjet = pcl;
    return VUE_FAITE;
  }
  void vSetNomVariable(const wchar_t* psz) override { m_sNom = psz; }
  CObjetDINO* m_pclObjet = nullptr;
  std::wstring m_sNom;
};

TEST_F(CVariableObjetDINOTest, GenericConstructionHandsTheObjectToTheVisitor) {
  CObjetTST clBoite(m_tabClasse[0]);
  CObjetDINO* pclBoite = clBoite.pclDINO();
  // The base visitor takes no native object.
  CConstructeurGenerique clBase;
  CSLevel cl;
  Empile(cl, pclBoite);
  EXPECT_EQ(cl.eConstruitGenerique(&clBase, nullptr, &m_clErreur), CConstructeurGenerique::VUE_NON_PRISE);
  CConstructeurDINO clVisiteur;
  EXPECT_EQ(cl.eConstruitGenerique(&clVisiteur, nullptr, &m_clErreur), CConstructeurGenerique::VUE_FAITE);
  EXPECT_EQ(clVisiteur.m_pclObjet, pclBoite);
  cl.PurgeEtVide(nullptr);
  // A variable gives its name first.
  CConstructeurDINO clVariable;
  CVariableSpecial* pclVariable = this->pclVariable(pclBoite);
  EXPECT_EQ(pclVariable->veConstruitGenerique(&clVariable, nullptr, &m_clErreur), CConstructeurGenerique::VUE_FAITE);
  EXPECT_EQ(clVariable.m_sNom, L"O");
  EXPECT_EQ(clVariable.m_pclObjet, pclBoite);
  pclVariable->vRelease();
  pclBoite->vRelease();
}

TEST_F(CVariableObjetDINOTest, SizeHolderReleaseAndIncrementsOfANativeObjectVariable) {
  CObjetTST clBoite(m_tabClasse[0]), clA(m_tabClasse[0]);
  clBoite.m_tabFils = {&clA, nullptr, &clA};
  CObjetDINO* pclBoite = clBoite.pclDINO();
  CObjetDINO* pclA = clA.pclDINO();
  CVariableSpecial* pclVariable = this->pclVariable(pclBoite);
  // The size is the object's element count.
  EXPECT_EQ(pclVariable->vnGetSize(nullptr, &m_clErreur), 3);
  // The holder designates the object with a reference of its own.
  {
    CManipuleInstance clInstance;
    ASSERT_TRUE(pclVariable->vbCreeInstance(clInstance, nullptr, &m_clErreur));
    EXPECT_EQ(clInstance.eGetGenre(), CManipuleInstance::GENRE_OBJET_DINO);
    EXPECT_EQ(clInstance.pclGetObjetDINO(), pclBoite);
    EXPECT_EQ(pclBoite->nGetCompteur(), 2);
  }
  EXPECT_EQ(pclBoite->nGetCompteur(), 1);
  // An unusable object: no holder, no increment (increments of a usable
  // one go to its default property, with a machine: CObjetDINOAffecteTest).
  clBoite.Invalide(true);
  clBoite.m_tabJournal.clear();
  CManipuleInstance clRefus;
  EXPECT_FALSE(pclVariable->vbCreeInstance(clRefus, nullptr, &m_clErreur));
  EXPECT_FALSE(pclVariable->vbIncremente(nullptr, &m_clErreur));
  EXPECT_TRUE(clBoite.m_tabJournal.empty());
  clBoite.Invalide(false);
  // The explicit release: the component object learns it and is let go,
  // the variable's reference goes and its memory is cleared.
  pclBoite->vAddRef();
  ASSERT_TRUE(pclVariable->vbLibereDynamique(nullptr, &m_clErreur));
  EXPECT_EQ(m_pObjet, nullptr);
  EXPECT_EQ(clBoite.m_clComposante.m_nLiberationExplicite, 1);
  EXPECT_EQ(clBoite.m_clComposante.m_piLien, nullptr);
  EXPECT_EQ(clBoite.m_clComposante.nReferences(), 0);
  EXPECT_EQ(pclBoite->vpiGetObjetComposante(), nullptr);
  EXPECT_EQ(pclBoite->nGetCompteur(), 1);
  // Nothing held any more: size 0, nothing to increment (the missing
  // object's error).
  EXPECT_EQ(pclVariable->vnGetSize(nullptr, &m_clErreur), 0);
  m_clErreur.RAZ();
  EXPECT_FALSE(pclVariable->vbIncremente(nullptr, &m_clErreur));
  EXPECT_EQ(nErreur(), 2401u);
  pclVariable->vRelease();
  pclA->vRelease();
  pclBoite->vRelease();
}

}  // namespace
}  // namespace vj
