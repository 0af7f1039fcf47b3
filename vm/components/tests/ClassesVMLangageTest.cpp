// The machine's own classes as the language holds their objects.
// Accessors: the machine reads what an accessor function answers as an
// object face and asks that face for the interface of the accessor's kind,
// in a FOR EACH and in a collection view; the variant's members (kind 16),
// the parameters of an API description (kind 4) and the bases of a type
// definition (kind 8) are each walked and viewed.
// References: the object faces these objects hand out (vpiGetObjetBase,
// vpiGetIObjetComposante) come with a reference, and every one who asks
// gives it back: the counts end where they began.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "util/errors/CXError.h"
#include "vm/arrays/CGeneriqueConteneur.h"
#include "vm/components/CClasseDINO.h"
#include "vm/components/CGestComposanteExecution.h"
#include "vm/components/CManipuleCollection.h"
#include "vm/components/CObjetDINO.h"
#include "vm/components/CPourToutObjet.h"
#include "vm/components/InfoComposanteVM.h"
#include "vm/components/StubsClassesVM.h"
#include "vm/components/TablesComposanteVM.h"
#include "vm/objects/CDefinitionTypeComplexe.h"
#include "vm/objects/CObjetAPI.h"
#include "vm/objects/CObjetAny.h"
#include "vm/objects/CObjetCollectionNom.h"
#include "vm/objects/CObjetDefinitionTypeKL.h"
#include "vm/objects/CServicesValeurVM.h"
#include "util/any/CAny.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

constexpr int kCLASSE_API = 3;
constexpr int kCLASSE_DEFINITION = 6;
constexpr int kCLASSE_VARIANT = 9;

// A definition named as given, whose bases are the definition objects the
// test gives it.
class CDefinitionNommee final : public CDefinitionTypeComplexe {
 public:
  explicit CDefinitionNommee(const wchar_t* pszNom) : m_pszNom(pszNom) {}
  const wchar_t* vpszGetNom() const override { return m_pszNom; }
  int veGetType() const override { return 2; }
  int vnGetTypeKelvish(signed char) const override { return 111; }
  bool vbCompareNom(const wchar_t*) const override { return false; }
  IObjetBase* vpiGetObjetDefinition() override { return nullptr; }
  void _vRemplitCollection() override {
    for (CObjetDefinitionType* pcl : m_tabBase) AjouteDescriptionBase(pcl);
  }
  std::vector<CObjetDefinitionType*> m_tabBase;

 private:
  const wchar_t* m_pszNom;
};

class ClassesVMLangage : public ::testing::Test {
 protected:
  // The registry goes with the test, and so do the types it gave the
  // classes.
  void SetUp() override { ASSERT_TRUE(m_clRegistre.bChargeComposante(0, &InfoComposanteVM, false)); }
  CClasseDINOExec* pclClasse(int n) { return m_clRegistre.pclGetInfoComposante(0)->pclGetClasse(n); }
  const STElementDINO* pclAccesseur(int nClasse, const wchar_t* pszNom) {
    CClasseDINOExec* pcl = pclClasse(nClasse);
    return pcl != nullptr ? pcl->pclGetAccesseur(pszNom) : nullptr;
  }
  // The native objects a FOR EACH through the accessor visits, in order.
  std::vector<void*> Parcours(CObjetDINO* pclObjet, const STElementDINO* pclAcc) {
    std::vector<void*> tab;
    STInfoInitParcours st;
    st.nOptions = 1;  // forward
    CGeneriquePourTout* pcl = pclObjet->pclCreePourTout(st, pclAcc, nullptr, &m_clErreur);
    EXPECT_NE(pcl, nullptr) << m_clErreur.pszGetUserMessage();
    if (pcl == nullptr) return tab;
    for (int e = pcl->vePremier(nullptr, &m_clErreur); e == CGeneriquePourTout::PARCOURS_ELEMENT;
         e = pcl->veSuivant(nullptr, &m_clErreur)) {
      CGeneriqueObjet* pclElement = pcl->vpiGetElementCourant(&m_clErreur);
      CObjetDINO* pclDINO = pclElement != nullptr ? pclElement->vpclAsCObjetDINO(nullptr, nullptr) : nullptr;
      tab.push_back(pclDINO != nullptr ? pclDINO->pGetObjetC() : nullptr);
      if (pclElement != nullptr) pclElement->vRelease();
    }
    delete pcl;
    return tab;
  }
  // The native objects the collection view over the accessor gives.
  std::vector<void*> Vue(CObjetDINO* pclObjet, const STElementDINO* pclAcc) {
    std::vector<void*> tab;
    CGeneriqueCollection* pclVue = pclObjet->pclCreeCollection(pclAcc, nullptr, &m_clErreur);
    EXPECT_NE(pclVue, nullptr) << m_clErreur.pszGetUserMessage();
    if (pclVue == nullptr) return tab;
    const int n = pclVue->vnGetNbElement_USC();
    for (int i = 0; i < n; ++i) {
      CGeneriqueObjet* pclElement = pclVue->vpclGetElement_USC(i, nullptr, &m_clErreur);
      CObjetDINO* pclDINO = pclElement != nullptr ? pclElement->vpclAsCObjetDINO(nullptr, nullptr) : nullptr;
      tab.push_back(pclDINO != nullptr ? pclDINO->pGetObjetC() : nullptr);
      if (pclElement != nullptr) pclElement->vRelease();
    }
    CManipuleAccesseur::s_Libere(pclVue);
    return tab;
  }

  CGestComposanteExecution m_clRegistre;
  CXError m_clErreur{&gstMyModuleInfo0};
};

TEST_F(ClassesVMLangage, TheMembersOfAVariantAreWalkedAndViewedThroughItsAccessor) {
  CObjetAny* pclVariant = CObjetAny::s_pclCreeObjet(nullptr, nullptr);
  std::vector<void*> tabMembre;
  for (const wchar_t* psz : {L"a", L"b", L"c"}) {
    CObjetAny* pcl = pclVariant->pclConstruitMembre(CNomStandardVariant(psz, nullptr));
    tabMembre.push_back(pcl);
    pcl->vRelease();
  }
  CObjetDINO* pclObjet = CObjetDINO::s_pclGetKLObjetDINO(static_cast<IObjetComposante*>(pclVariant), 1);
  ASSERT_NE(pclObjet, nullptr);
  EXPECT_EQ(pclObjet->vpclGetClasseDINO(), pclClasse(kCLASSE_VARIANT));
  const STElementDINO* pclMembre = pclAccesseur(kCLASSE_VARIANT, L"Membre");
  ASSERT_NE(pclMembre, nullptr);
  const int nAvant = pclVariant->nGetCompteur();
  EXPECT_EQ(Parcours(pclObjet, pclMembre), tabMembre);
  EXPECT_EQ(Vue(pclObjet, pclMembre), tabMembre);
  EXPECT_EQ(pclVariant->nGetCompteur(), nAvant);
  // The members' wrappers went with the walk and the view.
  for (void* p : tabMembre) EXPECT_EQ(static_cast<CObjetAny*>(p)->nGetCompteur(), 1);
  pclObjet->vRelease();
  pclVariant->vRelease();
}

TEST_F(ClassesVMLangage, TheParametersOfAnAPIDescriptionAreWalkedAndViewedThroughItsAccessor) {
  CObjetAPI* pclAPI = CObjetAPI::s_pclCreeObjet();
  CTableauAPIParametre& clListe = pclAPI->clGetParametres();
  std::vector<void*> tabParametre = {clListe.pclAjoute(), clListe.pclAjoute()};
  CObjetDINO* pclObjet = CObjetDINO::s_pclGetKLObjetDINO(static_cast<IObjetComposante*>(pclAPI), 1);
  ASSERT_NE(pclObjet, nullptr);
  EXPECT_EQ(pclObjet->vpclGetClasseDINO(), pclClasse(kCLASSE_API));
  const STElementDINO* pclListe = pclAccesseur(kCLASSE_API, L"TabParametre");
  ASSERT_NE(pclListe, nullptr);
  EXPECT_EQ(Parcours(pclObjet, pclListe), tabParametre);
  EXPECT_EQ(Vue(pclObjet, pclListe), tabParametre);
  EXPECT_EQ(clListe.nGetNbElement(), 2);
  pclObjet->vRelease();
  pclAPI->Release();
}

TEST_F(ClassesVMLangage, TheBasesOfATypeDefinitionAreWalkedAndViewedThroughItsAccessor) {
  CDefinitionNommee clBaseA(L"A");
  CDefinitionNommee clBaseB(L"B");
  CDefinitionNommee clDefinition(L"Client");
  CObjetDefinitionType* pclA = CObjetDefinitionType::s_pclCree(&clBaseA);
  CObjetDefinitionType* pclB = CObjetDefinitionType::s_pclCree(&clBaseB);
  clDefinition.m_tabBase = {pclA, pclB};
  CObjetDefinitionType* pclDefinition = CObjetDefinitionType::s_pclCree(&clDefinition);
  CObjetDINO* pclObjet = CObjetDINO::s_pclGetKLObjetDINO(pclDefinition->vpiGetObjetComposante(), 1);
  ASSERT_NE(pclObjet, nullptr);
  EXPECT_EQ(pclObjet->vpclGetClasseDINO(), pclClasse(kCLASSE_DEFINITION));
  const STElementDINO* pclBases = pclAccesseur(kCLASSE_DEFINITION, L"DefinitionBase");
  ASSERT_NE(pclBases, nullptr);
  const std::vector<void*> tabBase = {static_cast<CObjetDefinitionType*>(pclA),
                                      static_cast<CObjetDefinitionType*>(pclB)};
  EXPECT_EQ(Parcours(pclObjet, pclBases), tabBase);
  EXPECT_EQ(Vue(pclObjet, pclBases), tabBase);
  // The collection is the definition's: one reference, its own.
  CObjetCollectionNom* pclCollection = clDefinition.vpiGetCollectionBase();
  EXPECT_EQ(pclCollection->nGetCompteur(), 2);
  pclCollection->nRelease();
  pclObjet->vRelease();
  pclDefinition->vRelease();
  // The wrappers of the bases went with the walk: the collection and the
  // test hold the base objects.
  for (CObjetDefinitionType* pcl : {pclA, pclB}) {
    EXPECT_EQ(static_cast<CObjetDefinitionTypeKL*>(pcl)->nGetCompteur(), 2);
    pcl->vRelease();
  }
}

// ---- References ------------------------------------------------------------------------------

TEST_F(ClassesVMLangage, TheLanguageObjectOfAnObjectFaceTakesOneReferenceAndNoMore) {
  CObjetAny* pclVariant = CObjetAny::s_pclCreeObjet(nullptr, nullptr);
  // The face's component part comes with a reference, given back at once.
  IObjetComposante* pi = pclVariant->vpiGetIObjetComposante();
  EXPECT_EQ(pi, static_cast<IObjetComposante*>(pclVariant));
  EXPECT_EQ(pclVariant->nGetCompteur(), 2);
  pi->vRelease();
  CObjetDINO* pclObjet = CObjetDINO::s_pclGetKLObjetDINO(static_cast<IObjetBase*>(pclVariant));
  ASSERT_NE(pclObjet, nullptr);
  EXPECT_EQ(pclVariant->nGetCompteur(), 2);  // the creator's, the language object's
  // Found again: the same language object, no more on the variant.
  CObjetDINO* pclEncore = CObjetDINO::s_pclGetKLObjetDINO(static_cast<IObjetBase*>(pclVariant));
  EXPECT_EQ(pclEncore, pclObjet);
  EXPECT_EQ(pclVariant->nGetCompteur(), 2);
  pclEncore->vRelease();
  pclObjet->vRelease();
  EXPECT_EQ(pclVariant->nGetCompteur(), 1);
  pclVariant->vRelease();
}

TEST_F(ClassesVMLangage, TheDimensionOfADefinitionObjectGivesBackWhatItAskedFor) {
  CDefinitionNommee clDefinition(L"Client");
  CObjetDefinitionType* pcl = CObjetDefinitionType::s_pclCree(&clDefinition);
  auto* pclKL = static_cast<CObjetDefinitionTypeKL*>(pcl);
  CObjetDINO* pclObjet = CObjetDINO::s_pclGetKLObjetDINO(pcl->vpiGetObjetComposante(), 1);
  ASSERT_NE(pclObjet, nullptr);
  const int nAvant = pclKL->nGetCompteur();
  EXPECT_EQ(nAvant, 2);
  for (int i = 0; i < 3; ++i) EXPECT_GT(CObjetDINO::s_nGetDimension(pclObjet), 0) << i;
  EXPECT_EQ(pclKL->nGetCompteur(), nAvant);
  // The base face of the object as the language asks it, with a reference.
  IObjetBase* piBase = pclObjet->vpiGetIObjetBase(nullptr, nullptr);
  EXPECT_EQ(piBase, pcl->vpiGetObjetBase());
  EXPECT_EQ(pclKL->nGetCompteur(), nAvant + 2);
  piBase->vRelease();
  piBase->vRelease();
  pclObjet->vRelease();
  EXPECT_EQ(pclKL->nGetCompteur(), 1);
  pcl->vRelease();
}

TEST_F(ClassesVMLangage, AVariantPutIntoADynamicValueIsSharedOnlyWhenNobodyElseHoldsIt) {
  CObjetAny* pclVariant = CObjetAny::s_pclCreeObjet(nullptr, nullptr);
  CObjetDINO* pclObjet = CObjetDINO::s_pclGetKLObjetDINO(static_cast<IObjetComposante*>(pclVariant), 1);
  ASSERT_NE(pclObjet, nullptr);
  auto designe = [](const CAny& cl) { return *static_cast<IObjetBase* const*>(cl.pGetValeur()); };
  // The creator and the language object hold it: a copy.
  {
    CAny clValeur;
    ASSERT_TRUE(CObjetDINO::s_bCloneVersVariant(pclObjet, clValeur, 1, nullptr, &m_clErreur));
    EXPECT_EQ(clValeur.nGetTypeCode(), CObjetAny::kTYPE_VARIANT);
    EXPECT_NE(designe(clValeur), static_cast<IObjetBase*>(pclVariant));
    EXPECT_EQ(pclVariant->nGetCompteur(), 2);
  }
  // Only the language object holds it: the value takes the variant itself.
  pclVariant->vRelease();
  {
    CAny clValeur;
    ASSERT_TRUE(CObjetDINO::s_bCloneVersVariant(pclObjet, clValeur, 1, nullptr, &m_clErreur));
    EXPECT_EQ(designe(clValeur), static_cast<IObjetBase*>(pclVariant));
    EXPECT_EQ(pclVariant->nGetCompteur(), 2);
    // Without the share flag: a copy all the same.
    CAny clCopie;
    ASSERT_TRUE(CObjetDINO::s_bCloneVersVariant(pclObjet, clCopie, 0, nullptr, &m_clErreur));
    EXPECT_NE(designe(clCopie), static_cast<IObjetBase*>(pclVariant));
    EXPECT_EQ(pclVariant->nGetCompteur(), 2);
  }
  EXPECT_EQ(pclVariant->nGetCompteur(), 1);
  // The value services: the variant as a dynamic value, one reference for
  // the value only.
  {
    CAny clValeur;
    ASSERT_TRUE(gclServicesValeurVM.vbObjetDINOVersAny(pclObjet, clValeur));
    EXPECT_EQ(designe(clValeur), static_cast<IObjetBase*>(pclVariant));
    EXPECT_EQ(pclVariant->nGetCompteur(), 2);
  }
  EXPECT_EQ(pclVariant->nGetCompteur(), 1);
  pclObjet->vRelease();
}

}  // namespace
}  // namespace vj
