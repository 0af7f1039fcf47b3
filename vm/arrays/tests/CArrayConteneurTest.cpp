// The language's arrays handed to the generic constructors (directly, or
// by the array's own visit): each kind checks the array with its request
// and dimension condition and keeps the array's container face (one
// reference on the array until the constructor dies), a fixed array's face
// over its owner's memory, the concatenation only of an array, and the
// quiet form that takes an invalid array without a view.
#include "vm/arrays/CArrayConteneur.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/support/FakeValeursMachine.h"
#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/strings/STTabAny.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CArrayConteneurFixe.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/arrays/tests/TableauxTest.h"
#include "vm/components/CConstructeurGeneriqueDINO.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/objects/CServicesValeurVM.h"

namespace vj {
namespace {

using test::CNiveauEntier;
using test::CTableauTest;

class CArrayConteneurTest : public ::testing::Test {
 protected:
  // The element's value read through its view.
  i32 nLit(CGeneriqueObjet* pcl) {
    CSLevel cl;
    EXPECT_TRUE(pcl->vbEmpile(&cl, nullptr, &m_clErreur, 0));
    const i32 n = cl.Lit<i32>();
    pcl->vRelease();
    return n;
  }
  test::CInstalleServicesValeur m_clServices{&gclServicesValeurVM};  // slots visit as what they hold
  CXError m_clErreur{&gstMyModuleInfo0};
};

// A slot that holds the array (the slot's own reference).
class CNiveauTableau {
 public:
  explicit CNiveauTableau(CObjetTableau* pcl) {
    pcl->AddRef();
    cl.SetTypeSimple(CTypeCommun::kTYPE_TABLEAU_DYN, false);
    cl.Ecrit<void*>(pcl);
    m_pcl = pcl;
  }
  ~CNiveauTableau() { m_pcl->LibereReference(nullptr); }
  CSLevel cl;

 private:
  CObjetTableau* m_pcl;
};

TEST_F(CArrayConteneurTest, TheContainerKeepsTheArrayAliveUntilItDies) {
  auto* pclTableau = new CObjetTableau();
  pclTableau->AddRef();
  pclTableau->vSetType(8);
  const int nDim = 3;
  ASSERT_TRUE(pclTableau->bAllocDynamique(1, &nDim, CObjetTableau::ARRAY_AUTOMATIQUE, nullptr, 1, nullptr, nullptr));
  {
    CConstructeurGeneriqueConteneur cl(nullptr, &m_clErreur);
    ASSERT_EQ(cl.veTableau(pclTableau), CConstructeurGenerique::VUE_FAITE);
    // The test's reference gone, the face's holds the array.
    EXPECT_EQ(pclTableau->LibereReference(nullptr), 1);
    ASSERT_NE(cl.pclGetVue(), nullptr);
    EXPECT_EQ(cl.pclGetVue()->vnGetNbElement_USC(), 3);
    auto* pclFace = dynamic_cast<CArrayConteneur*>(cl.pclGetVue());
    ASSERT_NE(pclFace, nullptr);
    EXPECT_EQ(pclFace->pclGetTableau(), pclTableau);
    EXPECT_EQ(pclTableau->wGetEtat(), CObjetTableau::kETAT_VALIDE);
  }
  // The array ended with the constructor (the sanitizers see a leak or a
  // use after free otherwise).
}

TEST_F(CArrayConteneurTest, AnInvalidArrayIsRefusedWithItsErrorOrTakenQuietlyWithoutAView) {
  auto* pclTableau = new CObjetTableau();  // never allocated
  pclTableau->AddRef();
  pclTableau->vSetType(8);
  {
    CConstructeurGeneriqueConteneur cl(nullptr, &m_clErreur);
    EXPECT_EQ(cl.veTableau(pclTableau), CConstructeurGenerique::VUE_REFUSEE);
    EXPECT_EQ(m_clErreur.nGetUserErrorCode(), static_cast<u32>(CObjetTableau::kERREUR_PAS_TABLEAU));
    EXPECT_EQ(cl.pclGetVue(), nullptr);
  }
  m_clErreur.RAZ();
  {
    CConstructeurGeneriqueConteneurSansErreur cl;
    EXPECT_EQ(cl.veTableau(pclTableau), CConstructeurGenerique::VUE_FAITE);
    EXPECT_EQ(cl.pclGetVue(), nullptr);
  }
  EXPECT_EQ(m_clErreur.eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  // A valid one gives its face quietly too.
  CTableauTest t({2});
  ASSERT_TRUE(t.ok);
  CConstructeurGeneriqueConteneurSansErreur cl;
  EXPECT_EQ(cl.veTableau(t.p), CConstructeurGenerique::VUE_FAITE);
  ASSERT_NE(cl.pclGetVue(), nullptr);
  EXPECT_EQ(cl.pclGetVue()->vnGetNbElement_USC(), 2);
  pclTableau->LibereReference(nullptr);
}

// Collections need one dimension (2309), tables two (2330).
TEST_F(CArrayConteneurTest, CollectionsTakeOneDimensionAndTablesTwo) {
  CTableauTest tUne({3});
  CTableauTest tDeux({2, 2});
  ASSERT_TRUE(tUne.ok && tDeux.ok);
  tUne.Remplit({4, 5, 6});
  struct {
    CObjetTableau* p;
    bool bTable;
    int eAttendu;
    u32 nErreur;
  } const tabCas[] = {
      {tUne.p, false, CConstructeurGenerique::VUE_FAITE, 0},
      {tDeux.p, false, CConstructeurGenerique::VUE_REFUSEE, ERR_VM_TABLEAU_PAS_UNE_DIMENSION},
      {tUne.p, true, CConstructeurGenerique::VUE_REFUSEE, 2330},
      {tDeux.p, true, CConstructeurGenerique::VUE_FAITE, 0},
  };
  for (const auto& c : tabCas) {
    m_clErreur.RAZ();
    if (c.bTable) {
      CConstructeurGeneriqueTableauModifiable cl(nullptr, &m_clErreur);
      EXPECT_EQ(cl.veTableau(c.p), c.eAttendu);
      EXPECT_EQ(dynamic_cast<CGeneriqueTableau*>(cl.pclGetVue()) != nullptr, c.nErreur == 0);
    } else {
      CConstructeurGeneriqueCollection cl(nullptr, &m_clErreur);
      EXPECT_EQ(cl.veTableau(c.p), c.eAttendu);
      EXPECT_EQ(dynamic_cast<CGeneriqueCollection*>(cl.pclGetVue()) != nullptr, c.nErreur == 0);
    }
    EXPECT_EQ(m_clErreur.nGetUserErrorCode(), c.nErreur);
    // The array's own visit hands it to the same operation.
    m_clErreur.RAZ();
    if (c.bTable) {
      CConstructeurGeneriqueTableauModifiable cl(nullptr, &m_clErreur);
      EXPECT_EQ(c.p->veConstruitGenerique(&cl), c.eAttendu);
      EXPECT_EQ(dynamic_cast<CGeneriqueTableau*>(cl.pclGetVue()) != nullptr, c.nErreur == 0);
    } else {
      CConstructeurGeneriqueCollection cl(nullptr, &m_clErreur);
      EXPECT_EQ(c.p->veConstruitGenerique(&cl), c.eAttendu);
      EXPECT_EQ(dynamic_cast<CGeneriqueCollection*>(cl.pclGetVue()) != nullptr, c.nErreur == 0);
    }
    EXPECT_EQ(m_clErreur.nGetUserErrorCode(), c.nErreur);
  }
  m_clErreur.RAZ();
  // The collection's elements from 0.
  CConstructeurGeneriqueCollection cl(nullptr, &m_clErreur);
  ASSERT_EQ(cl.veTableau(tUne.p), CConstructeurGenerique::VUE_FAITE);
  auto* pclCollection = dynamic_cast<CGeneriqueCollection*>(cl.pclGetVue());
  ASSERT_NE(pclCollection, nullptr);
  EXPECT_EQ(pclCollection->vclGetTypeElement_USC().wGetTypeMasque(), 8);
  EXPECT_EQ(nLit(pclCollection->vpclGetElement_USC(0, nullptr, &m_clErreur)), 4);
  EXPECT_EQ(nLit(pclCollection->vpclGetElement_USC(2, nullptr, &m_clErreur)), 6);
  EXPECT_EQ(pclCollection->vpclGetElement_USC(3, nullptr, &m_clErreur), nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), static_cast<u32>(ERR_VM_TABLEAU_INDICE));
}

// A value held in a slot reaches its constructor: the collection that grows
// appends, the table adds rows, and a concatenation takes only an array to
// add.
TEST_F(CArrayConteneurTest, ASlotHoldingAnArrayGivesItsModifiableFaces) {
  CTableauTest t({2});
  ASSERT_TRUE(t.ok);
  t.Remplit({1, 2});
  CNiveauTableau clNiveau(t.p);
  {
    CConstructeurGeneriqueCollectionModifiable cl(nullptr, &m_clErreur);
    ASSERT_EQ(clNiveau.cl.eConstruitGenerique(&cl, nullptr, &m_clErreur), CConstructeurGenerique::VUE_FAITE)
        << m_clErreur.pszGetUserMessage();
    ASSERT_NE(cl.pclGetVueCollection(), nullptr);
    CAny clPosition;
    EXPECT_EQ(cl.pclGetVueCollection()->veAjouteElementVide_USC(&clPosition, nullptr, &m_clErreur), 0u);
    CNiveauEntier clSept(7);
    EXPECT_EQ(cl.pclGetVueCollection()->veAjouteElement_USC(&clSept, &clPosition, nullptr, &m_clErreur), 0u);
  }
  EXPECT_EQ(t.Entiers(), (std::vector<i32>{1, 2, 0, 7}));
  {
    CConstructeurGeneriqueConteneurModifiable cl(nullptr, &m_clErreur);
    ASSERT_EQ(clNiveau.cl.eConstruitGenerique(&cl, nullptr, &m_clErreur), CConstructeurGenerique::VUE_FAITE);
    ASSERT_NE(cl.pclGetVueModifiable(), nullptr);
    EXPECT_EQ(cl.pclGetVueModifiable()->veTrieElementValeur_USC(false, 1, 0, nullptr, &m_clErreur), 0u)
        << m_clErreur.pszGetUserMessage();
  }
  EXPECT_EQ(t.Entiers(), (std::vector<i32>{7, 2, 1, 0}));
  // Concatenation: an integer to add is no array (2); an array is.
  CNiveauEntier clEntier(3);
  CConstructeurGeneriqueConteneurConcatenable clRefus(&clEntier, nullptr, &m_clErreur);
  EXPECT_EQ(clNiveau.cl.eConstruitGenerique(&clRefus, nullptr, &m_clErreur), CConstructeurGenerique::VUE_NON_PRISE);
  EXPECT_EQ(clRefus.pclGetVueConcatenable(), nullptr);
  CTableauTest tAutre({1});
  ASSERT_TRUE(tAutre.ok);
  CNiveauTableau clAutre(tAutre.p);
  CConstructeurGeneriqueConteneurConcatenable cl(&clAutre.cl, nullptr, &m_clErreur);
  EXPECT_EQ(clNiveau.cl.eConstruitGenerique(&cl, nullptr, &m_clErreur), CConstructeurGenerique::VUE_FAITE);
  EXPECT_NE(cl.pclGetVueConcatenable(), nullptr);
}

// A fixed array: the container and collection constructors make a face over
// its owner's memory (the sorts refused with 2326); the modifiable ones do
// not take it.
TEST_F(CArrayConteneurTest, AFixedArrayGivesAFaceOverItsOwnersMemory) {
  auto* pclDescription = new CObjetTableau(CObjetTableau::ARRAY_FIXE);
  pclDescription->AddRef();
  pclDescription->vSetType(8);
  const int anDim[1] = {3};
  pclDescription->SetDim(1, anDim);
  i32 anMemoire[3] = {3, 1, 2};
  auto* pbyMemoire = reinterpret_cast<unsigned char*>(anMemoire);
  {
    CConstructeurGeneriqueConteneur cl(nullptr, &m_clErreur);
    ASSERT_EQ(cl.veTableauFixe(pclDescription, pbyMemoire), CConstructeurGenerique::VUE_FAITE);
    auto* pclFace = dynamic_cast<CArrayConteneurFixe*>(cl.pclGetVue());
    ASSERT_NE(pclFace, nullptr);
    EXPECT_EQ(pclFace->vnGetNbElement_USC(), 3);
    EXPECT_EQ(pclFace->veTrieElementValeur_USC(true, 1, 0, nullptr, &m_clErreur), CArrayConteneurFixe::kVE_ECHEC);
    EXPECT_EQ(m_clErreur.nGetUserErrorCode(), static_cast<u32>(ERR_VM_TABLEAU_FIXE_AJOUT));
  }
  m_clErreur.RAZ();
  {
    CConstructeurGeneriqueCollection cl(nullptr, &m_clErreur);
    ASSERT_EQ(cl.veTableauFixe(pclDescription, pbyMemoire), CConstructeurGenerique::VUE_FAITE);
    auto* pclCollection = dynamic_cast<CGeneriqueCollection*>(cl.pclGetVue());
    ASSERT_NE(pclCollection, nullptr);
    EXPECT_EQ(nLit(pclCollection->vpclGetElement_USC(1, nullptr, &m_clErreur)), 1);
  }
  CConstructeurGeneriqueConteneurModifiable clModifiable(nullptr, &m_clErreur);
  EXPECT_EQ(clModifiable.veTableauFixe(pclDescription, pbyMemoire), CConstructeurGenerique::VUE_NON_PRISE);
  EXPECT_EQ((std::vector<i32>{anMemoire[0], anMemoire[1], anMemoire[2]}), (std::vector<i32>{3, 1, 2}));
  {
    // A list into the owner's memory: the elements it reaches take its
    // values, the others keep theirs; a longer list is refused whole.
    CConstructeurGeneriqueConteneur cl(nullptr, &m_clErreur);
    ASSERT_EQ(cl.veTableauFixe(pclDescription, pbyMemoire), CConstructeurGenerique::VUE_FAITE);
    CAny tab[4] = {test::AnyEntier(8, 7), test::AnyEntier(8, 8), test::AnyEntier(8, 9), test::AnyEntier(8, 10)};
    EXPECT_EQ(cl.pclGetVue()->veModifieContenuCompat12_USC(STTabAny{tab, 2}, nullptr, &m_clErreur),
              CArrayConteneurFixe::kVE_FAIT)
        << m_clErreur.pszGetUserMessage();
    EXPECT_EQ((std::vector<i32>{anMemoire[0], anMemoire[1], anMemoire[2]}), (std::vector<i32>{7, 8, 2}));
    EXPECT_EQ(cl.pclGetVue()->veModifieContenuCompat12_USC(STTabAny{tab, 4}, nullptr, &m_clErreur),
              CArrayConteneurFixe::kVE_ECHEC);
    EXPECT_EQ(m_clErreur.nGetUserErrorCode(), static_cast<u32>(ERR_VM_TABLEAU_INDICE));
    EXPECT_EQ((std::vector<i32>{anMemoire[0], anMemoire[1], anMemoire[2]}), (std::vector<i32>{7, 8, 2}));
  }
  // Each face gave its reference back.
  EXPECT_EQ(pclDescription->LibereReference(nullptr), 0);
}

}  // namespace
}  // namespace vj
