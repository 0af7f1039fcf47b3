// FOR EACH over arrays: the walk by position (backward from the last, keys
// from 1), elements appended during a forward loop visited, a fixed array
// walked in its owner's memory, and the array kept by the iterator until it
// is released.
#include "vm/arrays/CPourToutTableau.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "util/errors/CXError.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CArrayConteneurFixe.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/arrays/tests/TableauxTest.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"

namespace vj {
namespace {

using test::CTableauTest;

class CPourToutTableauTest : public ::testing::Test {
 protected:
  // The (key, value) pairs a loop visits; bAjout: 10 appended at the
  // first step.
  std::vector<std::pair<i32, i32>> Parcours(CGeneriquePourTout* pcl, CObjetTableau* pclAjout = nullptr) {
    std::vector<std::pair<i32, i32>> tab;
    for (int e = pcl->vePremier(nullptr, &m_clErreur); e == CGeneriquePourTout::PARCOURS_ELEMENT;
         e = pcl->veSuivant(nullptr, &m_clErreur)) {
      CSLevel clCle, clValeur;
      EXPECT_TRUE(pcl->vbEmpileCleCourant(0, &clCle, nullptr, &m_clErreur));
      EXPECT_TRUE(pcl->vbEmpileValeurCourant(&clValeur, nullptr, &m_clErreur));
      tab.emplace_back(clCle.Lit<i32>(), clValeur.Lit<i32>());
      if (pclAjout != nullptr && tab.size() == 1) {
        unsigned char* pby = pclAjout->__pbyInsereElements_USC(-1, 1, nullptr, &m_clErreur);
        EXPECT_NE(pby, nullptr);
        const i32 n = 10;
        if (pby != nullptr) std::memcpy(pby, &n, sizeof n);
      }
      if (tab.size() > 20) break;
    }
    return tab;
  }
  // A forward loop over the array, stood on its second element (position
  // 1); null, with the failure told, when it cannot be.
  CGeneriquePourTout* pclSurLeDeuxieme(CObjetTableau* pclTableau) {
    STInfoInitParcours st;
    st.nOptions = 0x1;
    CGeneriquePourTout* pcl = CObjetTableau::s_pclCreePourTout(pclTableau, st, nullptr, &m_clErreur);
    if (pcl == nullptr) {
      ADD_FAILURE() << "no loop";
      return nullptr;
    }
    if (pcl->vePremier(nullptr, &m_clErreur) != CGeneriquePourTout::PARCOURS_ELEMENT ||
        pcl->veSuivant(nullptr, &m_clErreur) != CGeneriquePourTout::PARCOURS_ELEMENT) {
      ADD_FAILURE() << "no second element";
      delete pcl;
      return nullptr;
    }
    return pcl;
  }
  // A slot holding the 4-byte integer 42.
  static void Remplit42(CSLevel& cl) {
    cl.SetTypeSimple(8, false);
    cl.Ecrit<i32>(42);
  }
  CXError m_clErreur{&gstMyModuleInfo0};
};

TEST_F(CPourToutTableauTest, ABackwardLoopGivesTheLastFirstWithKeysFromOne) {
  CTableauTest t({3});
  ASSERT_TRUE(t.ok);
  t.Remplit({1, 2, 3});
  STInfoInitParcours st;  // option bit 0 clear: from the last element
  CGeneriquePourTout* pcl = CObjetTableau::s_pclCreePourTout(t.p, st, nullptr, &m_clErreur);
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(Parcours(pcl), (std::vector<std::pair<i32, i32>>{{3, 3}, {2, 2}, {1, 1}}));
  delete pcl;
}

TEST_F(CPourToutTableauTest, AnElementAppendedDuringAForwardLoopIsVisited) {
  CTableauTest t({3});
  ASSERT_TRUE(t.ok);
  t.Remplit({1, 2, 3});
  STInfoInitParcours st;
  st.nOptions = 0x1;
  CGeneriquePourTout* pcl = CObjetTableau::s_pclCreePourTout(t.p, st, nullptr, &m_clErreur);
  ASSERT_NE(pcl, nullptr);
  // The storage moves when the element is appended: the loop follows.
  EXPECT_EQ(Parcours(pcl, t.p), (std::vector<std::pair<i32, i32>>{{1, 1}, {2, 2}, {3, 3}, {4, 10}}));
  delete pcl;
}

// Row-major order over a 2 x 2 array; an empty array ends at once.
TEST_F(CPourToutTableauTest, TwoDimensionsAreWalkedRowAfterRowAndAnEmptyArrayEndsAtOnce) {
  CTableauTest t({2, 2});
  ASSERT_TRUE(t.ok);
  t.Remplit({11, 12, 21, 22});
  STInfoInitParcours st;
  st.nOptions = 0x1;
  CGeneriquePourTout* pcl = CObjetTableau::s_pclCreePourTout(t.p, st, nullptr, &m_clErreur);
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(Parcours(pcl), (std::vector<std::pair<i32, i32>>{{1, 11}, {2, 12}, {3, 21}, {4, 22}}));
  delete pcl;

  CTableauTest tVide({0});
  ASSERT_TRUE(tVide.ok);
  pcl = CObjetTableau::s_pclCreePourTout(tVide.p, st, nullptr, &m_clErreur);
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pcl->vePremier(nullptr, &m_clErreur), CGeneriquePourTout::PARCOURS_FIN);
  delete pcl;
}

// The iterator holds the array: released by the caller first, the array
// lives until the iterator goes back to its pool.
TEST_F(CPourToutTableauTest, TheIteratorKeepsItsArrayUntilReleased) {
  auto* pclTableau = new CObjetTableau();
  pclTableau->AddRef();
  pclTableau->vSetType(8);
  const int anDim[1] = {2};
  ASSERT_TRUE(pclTableau->bAllocDynamique(1, anDim, CObjetTableau::ARRAY_EXPLICITE, nullptr, 1, nullptr, nullptr));
  STInfoInitParcours st;
  st.nOptions = 0x1;
  CGeneriquePourTout* pcl = CObjetTableau::s_pclCreePourTout(pclTableau, st, nullptr, &m_clErreur);
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pclTableau->LibereReference(nullptr), 1);  // the iterator's
  EXPECT_EQ(Parcours(pcl).size(), 2u);
  EXPECT_TRUE(pcl->_vbAvantLiberation(nullptr));  // the array goes here
  EXPECT_EQ(pcl->vePremier(nullptr, &m_clErreur), CGeneriquePourTout::PARCOURS_FIN);
  delete pcl;
  // No array: null with 2301.
  EXPECT_EQ(CObjetTableau::s_pclCreePourTout(nullptr, st, nullptr, &m_clErreur), nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), CObjetTableau::kERREUR_PAS_TABLEAU);
}

// A fixed array is walked in its owner's memory.
TEST_F(CPourToutTableauTest, AFixedArrayIsWalkedInItsOwnersMemory) {
  auto* pclDescription = new CObjetTableau(CObjetTableau::ARRAY_FIXE);
  pclDescription->AddRef();
  pclDescription->vSetType(8);
  const int anDim[1] = {3};
  pclDescription->SetDim(1, anDim);
  i32 anMemoire[3] = {7, 8, 9};
  STInfoInitParcours st;
  CGeneriquePourTout* pcl = CObjetTableau::pclCreePourToutFixe(
      pclDescription, reinterpret_cast<unsigned char*>(anMemoire), st, nullptr, &m_clErreur);
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(Parcours(pcl), (std::vector<std::pair<i32, i32>>{{3, 9}, {2, 8}, {1, 7}}));
  delete pcl;
  pclDescription->LibereReference(nullptr);
}

// A loop variable of its own type must take the elements: a text
// variable refuses to walk integers (2 arrays: dynamic and fixed), an
// integer one walks them.
TEST_F(CPourToutTableauTest, ALoopVariableOfAnotherTypeRefusesToStart) {
  CTableauTest t({2});
  ASSERT_TRUE(t.ok);
  t.Remplit({5, 6});
  auto* pclDescription = new CObjetTableau(CObjetTableau::ARRAY_FIXE);
  pclDescription->AddRef();
  pclDescription->vSetType(8);
  const int anDim[1] = {2};
  pclDescription->SetDim(1, anDim);
  i32 anMemoire[2] = {7, 8};
  const CTypeCommun clTexte(static_cast<u16>(16));
  const CTypeCommun clEntier(static_cast<u16>(8));
  STInfoInitParcours st;
  st.nOptions = 1;
  st.pclTypeVariable = &clTexte;
  EXPECT_EQ(CObjetTableau::s_pclCreePourTout(t.p, st, nullptr, &m_clErreur), nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), static_cast<u32>(ERR_VM_VARIABLE_PARCOURS));
  m_clErreur.RAZ();
  EXPECT_EQ(CObjetTableau::pclCreePourToutFixe(pclDescription, reinterpret_cast<unsigned char*>(anMemoire), st, nullptr,
                                              &m_clErreur),
            nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), static_cast<u32>(ERR_VM_VARIABLE_PARCOURS));
  st.pclTypeVariable = &clEntier;
  CGeneriquePourTout* pcl = CObjetTableau::s_pclCreePourTout(t.p, st, nullptr, &m_clErreur);
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(Parcours(pcl), (std::vector<std::pair<i32, i32>>{{1, 5}, {2, 6}}));
  delete pcl;
  pcl = CObjetTableau::pclCreePourToutFixe(pclDescription, reinterpret_cast<unsigned char*>(anMemoire), st, nullptr,
                                           &m_clErreur);
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(Parcours(pcl), (std::vector<std::pair<i32, i32>>{{1, 7}, {2, 8}}));
  delete pcl;
  pclDescription->LibereReference(nullptr);
}

// The container face of a fixed array: its count is the first size, its
// elements are its owner's memory, and it neither sorts nor empties (2326).
TEST_F(CPourToutTableauTest, AFixedArrayContainerRefusesSortsWith2326) {
  auto* pclDescription = new CObjetTableau(CObjetTableau::ARRAY_FIXE);
  pclDescription->AddRef();
  pclDescription->vSetType(8);
  const int anDim[1] = {3};
  pclDescription->SetDim(1, anDim);
  i32 anMemoire[3] = {7, 8, 9};
  auto* pcl = new CArrayConteneurFixe(pclDescription, reinterpret_cast<unsigned char*>(anMemoire));
  EXPECT_EQ(pclDescription->LibereReference(nullptr), 1);  // the container's
  EXPECT_EQ(pcl->vnGetNbElement_USC(), 3);
  EXPECT_EQ(pcl->vclGetTypeElement_USC().wGetTypeMasque(), 8);
  CGeneriqueObjet* pclElement = pcl->vpclGetElement_USC(2, nullptr, &m_clErreur);
  ASSERT_NE(pclElement, nullptr);
  CSLevel cl;
  ASSERT_TRUE(pclElement->vbEmpile(&cl, nullptr, &m_clErreur, 0));
  EXPECT_EQ(cl.Lit<i32>(), 9);
  pclElement->vRelease();
  EXPECT_EQ(pcl->vpclGetElement_USC(3, nullptr, &m_clErreur), nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), static_cast<u32>(ERR_VM_TABLEAU_INDICE));
  m_clErreur.RAZ();
  EXPECT_EQ(pcl->veTrieElementValeur_USC(true, 0, 0, nullptr, &m_clErreur), CArrayConteneurFixe::kVE_ECHEC);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2326u);
  m_clErreur.RAZ();
  EXPECT_EQ(pcl->veSupprimeTout_USC(nullptr, &m_clErreur), CArrayConteneurFixe::kVE_ECHEC);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2326u);
  EXPECT_EQ((std::vector<i32>{anMemoire[0], anMemoire[1], anMemoire[2]}), (std::vector<i32>{7, 8, 9}));
  pcl->vRelease();  // the description goes with it
}

// The body of a loop changes the array under it: the element operations
// of the iterator and the validated element read at the loop's end follow
// the storage of now (the storage moves when appends outgrow it, goes when
// every element is deleted); a position the array no longer has answers
// false.
TEST_F(CPourToutTableauTest, TheElementsOfALoopFollowTheArrayChangedByItsBody) {
  struct Cas {
    const char* pszNom;
    int nSupprime;     // elements deleted from the end after the validation
    int nAjoute;       // elements appended after that
    bool bValide;      // the validated element still read
    i32 nValide;       // its value
  };
  const Cas tab[] = {
      {"storage moved by appends", 0, 200, true, 2},
      {"every element deleted", 3, 0, false, 0},
      {"deleted, then appended past the old storage", 3, 200, true, 0},
      {"the validated position deleted", 2, 0, false, 0},
  };
  for (const Cas& c : tab) {
    SCOPED_TRACE(c.pszNom);
    CTableauTest t({3});
    ASSERT_TRUE(t.ok);
    t.Remplit({1, 2, 3});
    CGeneriquePourTout* pcl = pclSurLeDeuxieme(t.p);
    ASSERT_NE(pcl, nullptr);
    pcl->vValideCondition();  // position 1, the value 2
    if (c.nSupprime > 0) {
      const int anDim[1] = {3 - c.nSupprime};
      ASSERT_TRUE(t.p->bRedimensionne(1, anDim, nullptr, &m_clErreur));
    }
    for (int i = 0; i < c.nAjoute; ++i) ASSERT_NE(t.p->__pbyInsereElements_USC(-1, 1, nullptr, &m_clErreur), nullptr);
    const bool bCourant = t.p->nGetNbElement() > 1;
    CSLevel clValeur;
    EXPECT_EQ(pcl->vbEmpileValeurCourant(&clValeur, nullptr, &m_clErreur), bCourant);
    if (bCourant) EXPECT_EQ(clValeur.Lit<i32>(), c.nSupprime == 0 ? 2 : 0);
    CSLevel clNouveau;
    Remplit42(clNouveau);
    EXPECT_EQ(pcl->vbAffecteElementCourant(&clNouveau, nullptr, &m_clErreur), bCourant);
    if (bCourant) EXPECT_EQ(t.Entiers()[1], 42);
    CGeneriqueObjet* pclElement = pcl->vpiGetElementCourant(&m_clErreur);
    EXPECT_EQ(pclElement != nullptr, bCourant);
    if (pclElement != nullptr) pclElement->vRelease();
    CSLevel clValide;
    EXPECT_EQ(pcl->vbEmpileValeurValide(&clValide, nullptr, &m_clErreur), c.bValide);
    if (c.bValide) EXPECT_EQ(clValide.Lit<i32>(), bCourant ? 42 : c.nValide);
    delete pcl;
  }
}

// The loop variable of a loop by reference is the iterator's current view,
// which the body reads and writes between two steps without the iterator:
// when the body moves the array's storage (appends past its capacity) or
// frees it (deletes everything), the view follows at once, to its
// position's element in the new storage or to nothing.
TEST_F(CPourToutTableauTest, TheLoopVariableFollowsTheStorageTheBodyMoves) {
  CTableauTest t({3});
  ASSERT_TRUE(t.ok);
  t.Remplit({1, 2, 3});
  CGeneriquePourTout* pcl = pclSurLeDeuxieme(t.p);
  ASSERT_NE(pcl, nullptr);
  pcl->vValideCondition();
  CGeneriqueObjet* pclVariable = pcl->vpiGetElementCourant(&m_clErreur);  // what the frame holds
  ASSERT_NE(pclVariable, nullptr);
  for (int i = 0; i < 200; ++i) ASSERT_NE(t.p->__pbyInsereElements_USC(-1, 1, nullptr, &m_clErreur), nullptr);
  CSLevel clValeur;
  ASSERT_TRUE(pclVariable->vbEmpile(&clValeur, nullptr, &m_clErreur, 0));
  EXPECT_EQ(clValeur.Lit<i32>(), 2);
  CSLevel clNouveau;
  Remplit42(clNouveau);
  ASSERT_TRUE(pclVariable->vbAffecte(&clNouveau, nullptr, &m_clErreur, 0));
  EXPECT_EQ(t.Entiers()[1], 42);
  // Resized: moved again, the position kept.
  const int anDim[1] = {2};
  ASSERT_TRUE(t.p->bRedimensionne(1, anDim, nullptr, &m_clErreur));
  CSLevel clApres;
  ASSERT_TRUE(pclVariable->vbEmpile(&clApres, nullptr, &m_clErreur, 0));
  EXPECT_EQ(clApres.Lit<i32>(), 42);
  // Everything deleted: the view designates nothing and reads nothing.
  ASSERT_TRUE(t.p->bSupprimeTout(false, nullptr, &m_clErreur));
  CSLevel clVide;
  EXPECT_FALSE(pclVariable->vbEmpile(&clVide, nullptr, &m_clErreur, 0));
  CSLevel clValide;
  EXPECT_FALSE(pcl->vbEmpileValeurValide(&clValide, nullptr, &m_clErreur));
  pclVariable->vRelease();
  EXPECT_EQ(pcl->veSuivant(nullptr, &m_clErreur), CGeneriquePourTout::PARCOURS_FIN);
  delete pcl;
}

// Elements taken out without the storage moving (one row deleted, every
// element deleted with the storage kept): a loop variable standing on a
// position the array still has designates the element now there; one
// standing past the new count designates nothing, and nothing is written
// into the cleared space past the count.
TEST_F(CPourToutTableauTest, TheLoopVariablePastTheCountAfterADeletionDesignatesNothing) {
  CTableauTest t({3});
  ASSERT_TRUE(t.ok);
  t.Remplit({1, 2, 3});
  CGeneriquePourTout* pcl = pclSurLeDeuxieme(t.p);
  ASSERT_NE(pcl, nullptr);
  CGeneriqueObjet* pclVariable = pcl->vpiGetElementCourant(&m_clErreur);  // position 1
  ASSERT_NE(pclVariable, nullptr);
  const unsigned char* pbyAvant = t.p->pbyGetStockage();
  ASSERT_TRUE(t.p->__bSupprimeElement_USC(0, nullptr, &m_clErreur));  // {2, 3}: position 1 holds 3
  ASSERT_EQ(t.p->pbyGetStockage(), pbyAvant);
  CSLevel clValeur;
  ASSERT_TRUE(pclVariable->vbEmpile(&clValeur, nullptr, &m_clErreur, 0));
  EXPECT_EQ(clValeur.Lit<i32>(), 3);
  ASSERT_TRUE(t.p->__bSupprimeElement_USC(1, nullptr, &m_clErreur));  // {2}: position 1 is past the count
  CSLevel clNouveau;
  Remplit42(clNouveau);
  EXPECT_FALSE(pclVariable->vbAffecte(&clNouveau, nullptr, &m_clErreur, 0));
  CSLevel clApres;
  EXPECT_FALSE(pclVariable->vbEmpile(&clApres, nullptr, &m_clErreur, 0));
  i32 n = -1;
  std::memcpy(&n, t.p->pbyGetStockage() + sizeof(i32), sizeof n);
  EXPECT_EQ(n, 0);  // the cleared space stays cleared
  pclVariable->vRelease();
  EXPECT_EQ(pcl->veSuivant(nullptr, &m_clErreur), CGeneriquePourTout::PARCOURS_FIN);
  delete pcl;
}

}  // namespace
}  // namespace vj
