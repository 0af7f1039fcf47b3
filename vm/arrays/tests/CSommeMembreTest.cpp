// The sum of one member over an array of structures or of class instances:
// a structure array sums the member in place, an instance array asks each
// element's instance (a row without a usable instance is skipped and not
// counted), an array of object pointers is refused with 2328, an array of
// more than one dimension with 2311, an unknown member with its error.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/ClassesExecution.h"
#include "tests/support/FakeValeursMachine.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/classes/CKLClass.h"
#include "vm/objects/CServicesValeurVM.h"
#include "vm/types/CMemoireKL.h"
#include "vm/types/CTypeCommun.h"
#include "vm/variables/CInstanceClasse.h"

namespace vj {
extern const _stMyModuleInfo gstMyModuleInfo0;
}

namespace vj::test {
namespace {

constexpr u16 kTYPE_STRUCTURE = 36;
constexpr u16 kTYPE_CLASSE_DYNAMIQUE = 4133;  // rows that refer to instances made elsewhere
constexpr u16 kTYPE_POINTEUR_OBJET = 16421;

struct CSommeMembreTest : ::testing::Test {
  void SetUp() override {
    // P: Poids (integer, offset 0), Age (integer, offset 4).
    pclP = CClasseTest::s_pclCree(L"P");
    pclP->AjouteMembre(L"Poids", CTypeCommun(static_cast<u16>(8)));
    pclP->AjouteMembre(L"Age", CTypeCommun(static_cast<u16>(8)));
    pclP->InitManipClass();
  }
  void TearDown() override { pclP->Release(); }

  // An array of n elements (n x n with two dimensions) of type wType whose
  // class is P;
  // one reference, released by the caller.
  CObjetTableau* pclTableau(u16 wType, int n, int nDim = 1) {
    auto* p = new CObjetTableau();
    p->AddRef();
    CTypeCommun cl(wType);
    // Object pointers name no class.
    if (wType != kTYPE_POINTEUR_OBJET) cl.SetTypeStructure(pclP);
    p->SetTypeElement(cl);
    int anDim[2] = {n, n};
    EXPECT_TRUE(p->bAllocDynamique(nDim, anDim, CObjetTableau::ARRAY_AUTOMATIQUE, nullptr, 1, nullptr, nullptr));
    return p;
  }
  static i32 nEntier(const CAny& a) {
    int v = 0;
    EXPECT_EQ(a.nGetINT(&v), 0);
    return v;
  }
  CInstalleServicesValeur m_clServices{&gclServicesValeurVM};
  CClasseTest* pclP = nullptr;
};

TEST_F(CSommeMembreTest, AStructureArraySumsTheMemberOfEveryRow) {
  CObjetTableau* p = pclTableau(kTYPE_STRUCTURE, 3);
  const i32 anAge[] = {7, 11, 13};
  for (int i = 0; i < 3; ++i) {
    const i32 nPoids = 100;
    std::memcpy(p->pbyGetAdresseStructure(i), &nPoids, 4);
    std::memcpy(p->pbyGetAdresseStructure(i) + 4, &anAge[i], 4);
  }
  CAny a;
  int n = -1;
  CXError clErreur(&gstMyModuleInfo0);
  ASSERT_EQ(p->veSommeMembre_USC(a, L"age", n, nullptr, &clErreur), 0u) << clErreur.nGetUserErrorCode();
  EXPECT_EQ(a.nGetType(), 8);
  EXPECT_EQ(nEntier(a), 31);
  EXPECT_EQ(n, 3);
  // An unknown member: the member's error, nothing summed.
  CXError clInconnu(&gstMyModuleInfo0);
  EXPECT_EQ(p->veSommeMembre_USC(a, L"Taille", n, nullptr, &clInconnu), CObjetTableau::kSOMME_ECHEC);
  EXPECT_EQ(clInconnu.nGetUserErrorCode(), 2405u);
  p->LibereReference(nullptr);
}

TEST_F(CSommeMembreTest, AnInstanceArraySkipsTheRowsWithoutAUsableInstance) {
  CObjetTableau* p = pclTableau(kTYPE_CLASSE_DYNAMIQUE, 4);
  // Rows 0 and 2 hold instances of ages 20 and 22; row 1 none; row 3 an
  // instance destroyed since.
  CInstanceClasse* apcl[4] = {};
  for (int i : {0, 2, 3}) {
    apcl[i] = pclP->pclInitInstance(1, L"p", nullptr, nullptr);
    ASSERT_NE(apcl[i], nullptr);
    const i32 nAge = 20 + i;
    std::memcpy(apcl[i]->pbyGetMembres() + 4, &nAge, 4);
    ASSERT_TRUE(CKLClass::s_bReferenceInstanceSansType(p->pbyGetAdresseStructure(i), apcl[i],
                                                       pclP->pclGetManipulateur(), nullptr));
    // The array's reference is now the only owning one but for row 3.
    if (i != 3) CKLClass::s_bLibereReferenceInstance(apcl[i], 0, nullptr, nullptr);
  }
  CKLClass::s_bLibereInstance(apcl[3], CKLClass::kLIBERE_FORCE, nullptr);
  ASSERT_NE(apcl[3]->dwGetEtat() & CInstanceClasse::kETAT_DETRUIT, 0u);
  CAny a;
  int n = -1;
  CXError clErreur(&gstMyModuleInfo0);
  ASSERT_EQ(p->veSommeMembre_USC(a, L"AGE", n, nullptr, &clErreur), 0u) << clErreur.nGetUserErrorCode();
  EXPECT_EQ(nEntier(a), 42);
  EXPECT_EQ(n, 2);
  p->LibereReference(nullptr);
  EXPECT_EQ(pclP->nGetNbInstance(), 0);
}

TEST_F(CSommeMembreTest, ObjectPointersAndSeveralDimensionsAreRefused) {
  struct STCas {
    const char* pszCas;
    u16 wType;
    int nDim;
    unsigned int nErreur;
  };
  const STCas tab[] = {
      {"pointeurs d'objets", kTYPE_POINTEUR_OBJET, 1, 2328},
      {"deux dimensions", kTYPE_STRUCTURE, 2, 2311},
  };
  for (const STCas& st : tab) {
    SCOPED_TRACE(st.pszCas);
    CObjetTableau* p = pclTableau(st.wType, 2, st.nDim);
    CAny a;
    int n = -1;
    CXError clErreur(&gstMyModuleInfo0);
    EXPECT_EQ(p->veSommeMembre_USC(a, L"Age", n, nullptr, &clErreur), CObjetTableau::kSOMME_ECHEC);
    EXPECT_EQ(clErreur.nGetUserErrorCode(), st.nErreur);
    EXPECT_EQ(n, 0);
    p->LibereReference(nullptr);
  }
}

}  // namespace
}  // namespace vj::test
