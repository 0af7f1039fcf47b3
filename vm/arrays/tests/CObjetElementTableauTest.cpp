// The element view of a dynamic array: it follows its indexes across
// moves of the storage, fails with the array's error once they no longer
// lie in it, shows the value now at its indexes after an exchange, and a
// copy keeps the array alive.
#include "vm/arrays/CObjetElementTableau.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "util/errors/CXError.h"
#include "vm/Source/CIndiceSubElem.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"

namespace vj {
namespace {

// A one-dimension array of 32-bit integers 1..n, one reference held.
struct CTableauEntiers {
  explicit CTableauEntiers(int n) : p(new CObjetTableau()) {
    p->AddRef();
    p->vSetType(8);
    const int anDim[1] = {n};
    ok = p->bAllocDynamique(1, anDim, CObjetTableau::ARRAY_EXPLICITE, nullptr, 1, nullptr, nullptr);
    for (int i = 1; i <= n; ++i) Ecrit(i, i * 10);
  }
  ~CTableauEntiers() { p->vRelease(); }
  void Ecrit(int i, i32 n) {
    unsigned char* pby = p->__pbyGetAdresseElement_USC(nullptr, 1, 1, &i, 1, nullptr, nullptr);
    ASSERT_NE(pby, nullptr);
    std::memcpy(pby, &n, sizeof n);
  }
  CObjetTableau* p;
  bool ok = false;
};

class CObjetElementTableauTest : public ::testing::Test {
 protected:
  // The element's value pushed through the view; -999 when the push fails.
  i32 nLit(CGeneriqueObjet* pcl) {
    CSLevel cl;
    if (!pcl->vbEmpile(&cl, nullptr, &m_clErreur, 0)) return -999;
    return cl.Lit<i32>();
  }
  CXError m_clErreur{&gstMyModuleInfo0};
};

// The accessor always gives a view that follows its indexes (a plain
// temporary over the element would dangle once the storage moves); the
// view takes the array's access only for a shared array.
TEST_F(CObjetElementTableauTest, TheAccessorGivesAViewLockedOnlyForASharedArray) {
  CTableauEntiers t(6);
  ASSERT_TRUE(t.ok);
  const int an[1] = {5};
  for (u32 nFlag : {0u, CObjetTableau::kFLAG_PARTAGE}) {
    t.p->SetFlags(nFlag);
    CGeneriqueObjet* pcl = t.p->__pclGetAccesseurElement_USC<CGeneriqueObjet>(nullptr, 1, 1, an, nullptr,
                                                                              &m_clErreur);
    ASSERT_NE(pcl, nullptr);
    ASSERT_EQ(pcl->eGetType(), CGeneriqueObjet::TYPE_ELEMENT_TABLEAU);
    auto* pclVue = static_cast<CObjetElementTableau*>(pcl);
    EXPECT_EQ(pclVue->veGetFamille(), CObjetElementTableau::kFAMILLE);
    EXPECT_EQ(pclVue->vpclGetInfoEx(), nullptr);
    EXPECT_EQ(pclVue->bVerrou(), nFlag == CObjetTableau::kFLAG_PARTAGE);
    EXPECT_EQ(nLit(pcl), 50);
    pcl->vRelease();
  }
  t.p->SetFlags(0);
  // The object-base form: the view's face.
  IObjetBase* pi = t.p->__pclGetAccesseurElement_USC<IObjetBase>(nullptr, 1, 1, an, nullptr, &m_clErreur);
  ASSERT_NE(pi, nullptr);
  pi->vRelease();

  // Outside the array: null with the array's index error.
  const int anHors[1] = {9};
  EXPECT_EQ(t.p->__pclGetAccesseurElement_USC<CGeneriqueObjet>(nullptr, 1, 1, anHors, nullptr, &m_clErreur), nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2304u);
}

TEST_F(CObjetElementTableauTest, AViewFollowsItsIndexesWhenTheStorageMoves) {
  CTableauEntiers t(6);
  const int an[1] = {5};
  CGeneriqueObjet* pcl = t.p->__pclGetAccesseurElement_USC<CGeneriqueObjet>(nullptr, 1, 1, an, nullptr, &m_clErreur);
  ASSERT_NE(pcl, nullptr);
  const unsigned char* pbyAvant = t.p->pbyGetStockage();
  // Enough rows appended for the storage to move.
  ASSERT_NE(t.p->__pbyInsereElements_USC(-1, 500, nullptr, &m_clErreur), nullptr);
  EXPECT_NE(t.p->pbyGetStockage(), pbyAvant);
  EXPECT_EQ(nLit(pcl), 50);
  // Written through the view: the array's own element 5 changes.
  CSLevel clValeur;
  clValeur.SetTypeSimple(8, false);
  clValeur.Ecrit<u64>(0);
  clValeur.Ecrit<i32>(777);
  ASSERT_TRUE(pcl->vbAffecte(&clValeur, nullptr, &m_clErreur, 0));
  int n5 = 5;
  i32 n = 0;
  std::memcpy(&n, t.p->__pbyGetAdresseElement_USC(nullptr, 1, 1, &n5, 1, nullptr, nullptr), sizeof n);
  EXPECT_EQ(n, 777);
  pcl->vRelease();
}

TEST_F(CObjetElementTableauTest, AfterTheArrayShrankTheViewFailsWithTheIndexError) {
  CTableauEntiers t(6);
  const int an[1] = {5};
  CGeneriqueObjet* pcl = t.p->__pclGetAccesseurElement_USC<CGeneriqueObjet>(nullptr, 1, 1, an, nullptr, &m_clErreur);
  ASSERT_NE(pcl, nullptr);
  const int anTrois[1] = {3};
  ASSERT_TRUE(t.p->__bRedimensionne_USC(1, anTrois, nullptr, &m_clErreur));
  EXPECT_EQ(nLit(pcl), -999);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2304u);
  // Nothing is written either, and the array keeps its three rows.
  CSLevel clValeur;
  clValeur.SetTypeSimple(8, false);
  clValeur.Ecrit<u64>(0);
  clValeur.Ecrit<i32>(1);
  EXPECT_FALSE(pcl->vbAffecte(&clValeur, nullptr, &m_clErreur, 0));
  EXPECT_EQ(t.p->nGetNbElement(), 3);
  pcl->vRelease();
}

// The array freed (its storage gone, its sizes kept) or released to the
// not-allocated state under a held view: reads and writes through the view
// fail with the access check's error (2302 freed), never touch the old
// storage; the row view of the first element too (offset 0).
TEST_F(CObjetElementTableauTest, AfterTheArrayWasFreedTheViewFailsWithTheFreedError) {
  struct STCas {
    const char* pszNom;
    bool bLibere;  // Delete_USC (freed), else LibereTout_USC (not allocated)
    int nIndice;
    u32 nErreur;
  };
  const STCas tabCas[] = {
      {"freed, fifth", true, 5, ERR_VM_TABLEAU_LIBERE},
      {"freed, first", true, 1, ERR_VM_TABLEAU_LIBERE},
      {"not allocated, fifth", false, 5, CObjetTableau::kERREUR_PAS_TABLEAU},
      {"not allocated, first", false, 1, CObjetTableau::kERREUR_PAS_TABLEAU},
  };
  for (const STCas& cas : tabCas) {
    SCOPED_TRACE(cas.pszNom);
    CTableauEntiers t(6);
    const int an[1] = {cas.nIndice};
    CGeneriqueObjet* pcl = t.p->__pclGetAccesseurElement_USC<CGeneriqueObjet>(nullptr, 1, 1, an, nullptr,
                                                                              &m_clErreur);
    ASSERT_NE(pcl, nullptr);
    if (cas.bLibere) {
      t.p->Delete_USC(nullptr);
    } else {
      t.p->LibereTout_USC(nullptr);
    }
    m_clErreur.RAZ();
    EXPECT_EQ(nLit(pcl), -999);
    EXPECT_EQ(m_clErreur.nGetUserErrorCode(), cas.nErreur);
    m_clErreur.RAZ();
    CSLevel clValeur;
    clValeur.SetTypeSimple(8, false);
    clValeur.Ecrit<u64>(0);
    clValeur.Ecrit<i32>(1);
    EXPECT_FALSE(pcl->vbAffecte(&clValeur, nullptr, &m_clErreur, 0));
    EXPECT_EQ(m_clErreur.nGetUserErrorCode(), cas.nErreur);
    pcl->vRelease();
  }
}

TEST_F(CObjetElementTableauTest, AfterAnExchangeTheViewShowsTheValueNowAtItsIndexes) {
  CTableauEntiers t(6);
  const int an[1] = {5};
  CGeneriqueObjet* pcl = t.p->__pclGetAccesseurElement_USC<CGeneriqueObjet>(nullptr, 1, 1, an, nullptr, &m_clErreur);
  ASSERT_NE(pcl, nullptr);
  ASSERT_TRUE(t.p->__bEchangeElement_USC(4, 5, &m_clErreur));  // rows 5 and 6 (0-based here)
  EXPECT_EQ(nLit(pcl), 60);
  pcl->vRelease();
}

TEST_F(CObjetElementTableauTest, ACopyKeepsTheIndexesAndTheArrayAlive) {
  auto* pclTableau = new CTableauEntiers(6);
  const int an[1] = {4};
  CGeneriqueObjet* pcl =
      pclTableau->p->__pclGetAccesseurElement_USC<CGeneriqueObjet>(nullptr, 1, 1, an, nullptr, &m_clErreur);
  ASSERT_NE(pcl, nullptr);
  CGeneriqueObjet* pclCopie = pcl->vpiCopie();
  ASSERT_NE(pclCopie, nullptr);
  auto* pclVue = static_cast<CObjetElementTableau*>(pclCopie);
  EXPECT_EQ(pclVue->nGetNbIndice(), 1);
  EXPECT_EQ(pclVue->pnGetIndice()[0], 4);
  pcl->vRelease();
  delete pclTableau;  // the test's reference given back: the copy still holds one
  EXPECT_EQ(nLit(pclCopie), 40);
  pclCopie->vRelease();
}

// Elements by indices as value objects: a fixed array's element is a
// temporary over its inline memory (2304 outside a size, 2303 with fewer
// indices), a dynamic array's an element view.
TEST_F(CObjetElementTableauTest, ElementsByIndicesOfFixedAndDynamicArrays) {
  // A description of a fixed 2 x 3 array of integers (an array object
  // serves as description).
  auto* pclDescription = new CObjetTableau(CObjetTableau::ARRAY_FIXE);
  pclDescription->AddRef();
  pclDescription->vSetType(8);
  const int anDim[2] = {2, 3};
  pclDescription->SetDim(2, anDim);
  const CKLCommunArray& clDescription = *pclDescription;
  i32 tab[6] = {11, 12, 13, 21, 22, 23};
  CIndiceSubElem clDeuxTrois(std::vector<int>{2, 3}.data(), 2);
  CGeneriqueObjet* pcl = CObjetTableau::pclGetSousElement(clDescription, reinterpret_cast<unsigned char*>(tab),
                                                          clDeuxTrois, nullptr, &m_clErreur);
  ASSERT_NE(pcl, nullptr) << m_clErreur.nGetUserErrorCode();
  EXPECT_EQ(nLit(pcl), 23);
  pcl->vRelease();
  const int anHors[2] = {3, 1};
  CIndiceSubElem clHors(anHors, 2);
  EXPECT_EQ(CObjetTableau::pclGetSousElement(clDescription, reinterpret_cast<unsigned char*>(tab), clHors, nullptr,
                                             &m_clErreur),
            nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2304u);
  CIndiceSubElem clUn(1);
  EXPECT_EQ(CObjetTableau::pclGetSousElement(clDescription, reinterpret_cast<unsigned char*>(tab), clUn, nullptr,
                                             &m_clErreur),
            nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2303u);
  pclDescription->vRelease();

  CTableauEntiers t(4);
  CIndiceSubElem clTrois(3);
  pcl = CObjetTableau::s_pclGetSousElement(t.p, clTrois, nullptr, &m_clErreur);
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pcl->eGetType(), CGeneriqueObjet::TYPE_ELEMENT_TABLEAU);
  EXPECT_EQ(nLit(pcl), 30);
  pcl->vRelease();
}

TEST_F(CObjetElementTableauTest, TheObjectOfAValueInTypedMemoryByItsType) {
  // A plain value: the existing object with one more reference, else a
  // temporary variable over the memory.
  i32 n = 12;
  CTypeCommun clType(8);
  CGeneriqueObjet* pcl = gpclGet<CGeneriqueObjet>(reinterpret_cast<unsigned char*>(&n), nullptr, clType, nullptr,
                                                  nullptr);
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(nLit(pcl), 12);
  CGeneriqueObjet* pclMeme = gpclGet<CGeneriqueObjet>(reinterpret_cast<unsigned char*>(&n), nullptr, clType,
                                                      nullptr, pcl);
  EXPECT_EQ(pclMeme, pcl);
  pclMeme->vRelease();
  pcl->vRelease();
  // A dynamic array or dynamic structure that the memory does not hold:
  // null.
  void* pNul = nullptr;
  EXPECT_EQ(gpclGet<CGeneriqueObjet>(reinterpret_cast<unsigned char*>(&pNul), nullptr,
                                     CTypeCommun(CTypeCommun::kTYPE_TABLEAU_DYN), nullptr, nullptr),
            nullptr);
  EXPECT_EQ(gpclGet<IObjetBase>(reinterpret_cast<unsigned char*>(&pNul), nullptr,
                                CTypeCommun(CTypeCommun::kTYPE_STRUCTURE_DYN), nullptr, nullptr),
            nullptr);
  // A dynamic array held: its object face holds a reference on it.
  CTableauEntiers t(2);
  void* pTableau = t.p;
  IObjetBase* pi = gpclGet<IObjetBase>(reinterpret_cast<unsigned char*>(&pTableau), nullptr,
                                       CTypeCommun(CTypeCommun::kTYPE_TABLEAU_DYN), nullptr, nullptr);
  ASSERT_NE(pi, nullptr);
  EXPECT_EQ(pi->vpclGetCObjetTableau(), t.p);
  pi->vRelease();
}

}  // namespace
}  // namespace vj
