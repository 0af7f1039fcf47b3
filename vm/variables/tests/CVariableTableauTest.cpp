// Array variables through the machine's array home: elements by indices
// (fixed and dynamic arrays, their errors, growth, more indices than
// dimensions), lists of values, element access records of components and
// charts, FOR EACH, arrays given their sizes at run time, and the slot
// services for objects (properties by name, combinations, sections,
// construction, names, comparison, the stack's pop as a dynamic value).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "include/STAccesIndice.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/FakeValeursMachine.h"
#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"
#include "util/any/CAnyKinds.h"
#include "util/errors/CXError.h"
#include "util/strings/CTString.h"
#include "util/strings/CXYString.h"
#include "util/strings/STTabAny.h"
#include "vm/Source/CIndiceSubElem.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CGeneriqueConteneur.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CFiltreOption.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/objects/CGeneriquePourTout.h"
#include "vm/objects/CServicesValeurVM.h"
#include "vm/types/CMemoireKL.h"
#include "vm/variables/CVariable.h"

namespace vj {

// Drives array variables over storage that each test owns, then checks the raw elements as well as
// the values handed back. The fixture builds either a fixed array, with its elements in m_aby, or
// a dynamic one, with its object's address in m_pTableau; the variable is given the address of
// that storage. Tests write through the variable and look at the bytes, or the other way round.
// m_clErreur lasts a whole test, so checks that need an unset error make their own CXError.
// Variables are given back with vRelease, dynamic arrays separately with LibereReference.
extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

// The type goes in first, then eight zero bytes, then the four of n. The zeros keep a reused slot
// from holding remains of a wider value above n; written after n, they would wipe it.
void Entier(CSLevel& cl, i32 n) {
  cl.SetTypeSimple(8, false);
  cl.Ecrit<u64>(0);
  cl.Ecrit<i32>(n);
}

class CVariableTableauTest : public test::CTestAllocateurCompte {
 protected:
  // A fixed array of I4 with the given sizes, its elements in m_aby.
  CVariableSpecial* pclFixe(std::initializer_list<int> tabDim) {
    // The description carries only the element type and the sizes. The elements go in m_aby, whose
    // 64 bytes hold 16 I4, so the product of the sizes must not exceed 16; the largest used here
    // is 3 x 4 = 12.
    auto* pclDescription = new CObjetTableau(CObjetTableau::ARRAY_FIXE);
    pclDescription->SetTypeElement(CTypeCommun(8));
    for (int n : tabDim) pclDescription->AddDim(n);
    CTypeCommun clType(34);
    clType.SetTypeStructure(pclDescription);
    // Every array starts from zeros, even when one test calls this builder several times.
    std::memset(m_aby, 0, sizeof m_aby);
    auto* pcl = new CVariableSpecial(CVariable::kFLAGS_TEMPORAIRE, clType, m_aby, nullptr, nullptr);
    pcl->SetNom(L"T");
    return pcl;
  }
  // A dynamic array of I4 of n elements (one dimension) held in m_pTableau.
  CVariableSpecial* pclDynamique(int n, u16 wElement = 8) {
    auto* pclTableau = new CObjetTableau(CObjetTableau::ARRAY_EXPLICITE);
    // This is the fixture's own reference, the one TearDown gives back.
    pclTableau->vAddRef();
    pclTableau->SetTypeElement(CTypeCommun(wElement));
    pclTableau->SetModeAgrandissement(2);
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot stand in
    // a function that returns a pointer. &n serves as a table of one size.
    EXPECT_TRUE(pclTableau->bAllocDynamique(1, &n, CObjetTableau::ARRAY_EXPLICITE, nullptr, 1, nullptr, &m_clErreur));
    m_pTableau = pclTableau;
    // The variable's memory is the cell holding the array's address, not the elements themselves.
    // This is why m_pTableau must stay in place for as long as the variable is used.
    auto* pcl = new CVariableSpecial(CVariable::kFLAGS_TEMPORAIRE, CTypeCommun(CTypeCommun::kTYPE_TABLEAU_DYN),
                                     &m_pTableau, nullptr, nullptr);
    pcl->SetNom(L"D");
    return pcl;
  }
  void TearDown() override {
    // Null after a test that used only a fixed array or kept its dynamic array in a local. A test
    // that releases m_pTableau itself must set it to null or store a new array there, or the old
    // one would be released a second time here.
    if (m_pTableau != nullptr) static_cast<CObjetTableau*>(m_pTableau)->LibereReference(nullptr);
    CTestAllocateurCompte::TearDown();
  }
  // i is a flat rank from 0, not an index of the language, which starts at 1: nFixe(6) reads bytes
  // 24 to 27.
  i32 nFixe(int i) const {
    i32 n;
    std::memcpy(&n, m_aby + 4 * i, 4);
    return n;
  }
  i32 nDynamique(int i) const {
    i32 n;
    // The storage address is asked for on each call, since growth can move the elements.
    std::memcpy(&n, static_cast<CObjetTableau*>(m_pTableau)->pbyGetStockage() + 4 * i, 4);
    return n;
  }
  unsigned int nErreur() const { return m_clErreur.nGetUserErrorCode(); }

  alignas(8) unsigned char m_aby[64] = {};
  void* m_pTableau = nullptr;
  test::CInstalleServicesValeur m_clServices{&gclServicesValeurVM};
  CXError m_clErreur{&gstMyModuleInfo0};
};

TEST_F(CVariableTableauTest, FixedArrayElementsByIndicesAndTheirErrors) {
  CVariableSpecial* pcl = pclFixe({3, 4});
  CSLevel clValeur;
  Entier(clValeur, 77);
  // Indices start at 1, so {2, 3} in a 3 x 4 array is rank (2 - 1) * 4 + (3 - 1) = 6, at byte 24.
  const int an[] = {2, 3};
  CIndiceSubElem clIndices(an, 2);
  ASSERT_TRUE(pcl->vbAffecteSousElement(&clValeur, clIndices, nullptr, &m_clErreur));
  EXPECT_EQ(nFixe(1 * 4 + 2), 77);  // row-major, the last index fastest
  CSLevel clLu;
  ASSERT_TRUE(pcl->vbEmpileSousElement(&clLu, clIndices, nullptr, &m_clErreur));
  EXPECT_EQ(clLu.wGetType(), 8);
  EXPECT_EQ(clLu.Lit<i32>(), 77);

  struct STCas {
    std::vector<int> tab;
    unsigned int nErreur;
  };
  const STCas tabCas[] = {
      {{0, 1}, ERR_VM_DIMENSION_NEGATIVE},   // an index below 1
      {{4, 1}, ERR_VM_TABLEAU_INDICE},       // past a fixed dimension
      {{2}, ERR_VM_TABLEAU_NB_INDICE},       // fewer indices than dimensions
  };
  for (const STCas& c : tabCas) {
    // A new error for each case, so that a code left by one cannot pass for the answer of the
    // next.
    CXError clErreur{&gstMyModuleInfo0};
    CIndiceSubElem cl(c.tab.data(), static_cast<int>(c.tab.size()));
    CSLevel clSortie;
    EXPECT_FALSE(pcl->vbEmpileSousElement(&clSortie, cl, nullptr, &clErreur)) << c.tab.size();
    EXPECT_EQ(clErreur.nGetUserErrorCode(), c.nErreur);
  }
  // The element as a value object designates the element's memory.
  CGeneriqueObjet* pclElement = pcl->vpclGetSousElementIndice(clIndices, nullptr, &m_clErreur);
  ASSERT_NE(pclElement, nullptr);
  Entier(clValeur, -5);
  // Written through the element alone; the array's own memory at rank 6 must show it, which a copy
  // of the value would not do.
  ASSERT_TRUE(pclElement->vbAffecte(&clValeur, nullptr, &m_clErreur, 0));
  EXPECT_EQ(nFixe(6), -5);
  pclElement->vRelease();
  pcl->vRelease();
}

TEST_F(CVariableTableauTest, ADynamicArrayGrowsWhenAnElementPastItsEndIsAssigned) {
  CVariableSpecial* pcl = pclDynamique(1);
  CSLevel clValeur;
  Entier(clValeur, 9);
  // One index, 3, on an array of one element: the array grows to exactly 3, and the value lands at
  // rank 2.
  CIndiceSubElem clIndice(3);
  ASSERT_TRUE(pcl->vbAffecteSousElement(&clValeur, clIndice, nullptr, &m_clErreur)) << nErreur();
  EXPECT_EQ(static_cast<CObjetTableau*>(m_pTableau)->nGetNbElement(), 3);
  EXPECT_EQ(nDynamique(2), 9);
  // Its element count and emptiness as standard properties.
  CSLevel clLu;
  // With property 23 selected, vbEmpile gives the element count and not the array. The selection
  // lasts until vAnnulePropriete, which therefore comes before the element calls below.
  ASSERT_TRUE(pcl->vbSetProperty(23, &m_clErreur));
  ASSERT_TRUE(pcl->vbEmpile(&clLu, nullptr, &m_clErreur, 0)) << nErreur();
  EXPECT_EQ(clLu.Lit<i32>(), 3);
  pcl->vAnnulePropriete();
  // The element seen as a value object finds its element again after the
  // array has grown and moved.
  CGeneriqueObjet* pclElement = pcl->vpclGetSousElementIndice(clIndice, nullptr, &m_clErreur);
  ASSERT_NE(pclElement, nullptr);
  // Going from 3 to 40 elements takes the storage from 12 to at least 160 bytes, so an element
  // that had merely kept its old address could read stale memory.
  CIndiceSubElem clLoin(40);
  Entier(clValeur, 1);
  ASSERT_TRUE(pcl->vbAffecteSousElement(&clValeur, clLoin, nullptr, &m_clErreur));
  CSLevel clElement;
  ASSERT_TRUE(pclElement->vbEmpile(&clElement, nullptr, &m_clErreur, 0));
  EXPECT_EQ(clElement.Lit<i32>(), 9);
  pclElement->vRelease();
  pcl->vRelease();
}

TEST_F(CVariableTableauTest, ListsOfValuesKeepOrClearTheElementsTheyDoNotCover) {
  for (bool bConserve : {false, true}) {
    CVariableSpecial* pcl = pclFixe({5});
    // Starting values 10 to 14 differ from both the list's 100 to 102 and from 0, so a kept, a
    // written and a cleared element can be told apart.
    for (int i = 0; i < 5; ++i) {
      const i32 n = 10 + i;
      std::memcpy(m_aby + 4 * i, &n, 4);
    }
    CAny tab[3];
    for (int i = 0; i < 3; ++i) tab[i] = test::AnyEntier(8, static_cast<u64>(100 + i));
    STTabAny st;
    st.pclTab = tab;
    st.nNb = 3;
    // The service is called directly on m_aby; pcl only supplies the array's type. 34 is the same
    // type number pclFixe gives its variable.
    ASSERT_TRUE(gclServicesValeurVM.vbCopieListeAny(34, nullptr, m_aby, pcl->clGetType(), st, bConserve, L"T",
                                                    nullptr, &m_clErreur))
        << nErreur();
    EXPECT_EQ(nFixe(0), 100);
    EXPECT_EQ(nFixe(2), 102);
    EXPECT_EQ(nFixe(3), bConserve ? 13 : 0);
    EXPECT_EQ(nFixe(4), bConserve ? 14 : 0);
    // A list longer than the fixed array is refused before anything is
    // written.
    CAny tabLong[6];
    STTabAny stLong;
    stLong.pclTab = tabLong;
    stLong.nNb = 6;
    CXError clErreur{&gstMyModuleInfo0};
    EXPECT_FALSE(gclServicesValeurVM.vbCopieListeAny(34, nullptr, m_aby, pcl->clGetType(), stLong, bConserve, L"T",
                                                     nullptr, &clErreur));
    EXPECT_EQ(clErreur.nGetUserErrorCode(), static_cast<unsigned int>(ERR_VM_TABLEAU_INDICE));
    // Still 100 from the first list: not even the first value, which would have fitted, was
    // written.
    EXPECT_EQ(nFixe(0), 100);
    pcl->vRelease();
  }
}

TEST_F(CVariableTableauTest, AccessRecordsReadAndWriteOneElement) {
  CVariableSpecial* pcl = pclDynamique(4);
  STAccesIndice st;
  // Rows count from 1, so row 2 is rank 1 in storage.
  st.nLigne = 2;
  CAny clValeur = test::AnyEntier(8, 31);
  ASSERT_TRUE(pcl->vbAffecteValeurAny(clValeur, &st, nullptr, &m_clErreur)) << nErreur();
  EXPECT_EQ(nDynamique(1), 31);
  CAny clLu;
  ASSERT_TRUE(pcl->vbRecupereValeurAny(clLu, &st, nullptr, &m_clErreur));
  EXPECT_EQ(test::Lit<i32>(clLu), 31);
  // A row past the end, and a null record (false, no error).
  st.nLigne = 9;
  EXPECT_FALSE(pcl->vbRecupereValeurAny(clLu, &st, nullptr, &m_clErreur));
  EXPECT_EQ(nErreur(), static_cast<unsigned int>(ERR_VM_TABLEAU_INDICE));
  // m_clErreur already holds the index error from the row past the end, so the check for code 0
  // needs an error of its own.
  CXError clErreur{&gstMyModuleInfo0};
  EXPECT_FALSE(pcl->vbRecupereValeurAny(clLu, nullptr, nullptr, &clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 0u);
  pcl->vRelease();
  // pclDynamique overwrites m_pTableau, so the first array must be released before the second is
  // made. TearDown then takes care of the second.
  static_cast<CObjetTableau*>(m_pTableau)->LibereReference(nullptr);
  m_pTableau = nullptr;
  // A chart reads an element of an array of reals as a double.
  pcl = pclDynamique(3, 12);
  const double dDeux = 2.5;
  // Elements are now doubles of 8 bytes, so byte 8 is the second one, row 2. nDynamique steps by 4
  // bytes and would not fit here.
  std::memcpy(static_cast<CObjetTableau*>(m_pTableau)->pbyGetStockage() + 8, &dDeux, 8);
  st.nLigne = 2;
  double d = 0;
  ASSERT_TRUE(pcl->vbRecupereDoubleGRF(&d, &st, nullptr, &m_clErreur)) << nErreur();
  EXPECT_EQ(d, 2.5);
  pcl->vRelease();
  // A variable holding a single number gives the number itself to a chart.
  double dNombre = 12;
  CVariableSpecial* pclNombre =
      new CVariableSpecial(CVariable::kFLAGS_TEMPORAIRE, CTypeCommun(12), &dNombre, nullptr, nullptr);
  // The row has no bearing on a single number: 5 is no error and 12 still comes back.
  st.nLigne = 5;
  ASSERT_TRUE(pclNombre->vbRecupereDoubleGRF(&d, &st, nullptr, &m_clErreur));
  EXPECT_EQ(d, 12.0);
  pclNombre->vRelease();
}

TEST_F(CVariableTableauTest, ForEachWalksAFixedArrayInBothOrders) {
  CVariableSpecial* pcl = pclFixe({3});
  for (int i = 0; i < 3; ++i) {
    const i32 n = (i + 1) * 10;
    std::memcpy(m_aby + 4 * i, &n, 4);
  }
  // Option 1 walks from the first element to the last, 0 from the last to the first.
  for (u32 nOptions : {1u, 0u}) {
    STInfoInitParcours stInfo;
    stInfo.nOptions = nOptions;
    CGeneriquePourTout* pclIterateur = pcl->vpclCreePourTout(stInfo, nullptr, &m_clErreur);
    ASSERT_NE(pclIterateur, nullptr) << nErreur();
    std::vector<i32> tab;
    std::vector<i32> tabCle;
    // vePremier and veSuivant only move and say whether there is an element; its value and key are
    // read between two moves.
    for (int e = pclIterateur->vePremier(nullptr, &m_clErreur); e == CGeneriquePourTout::PARCOURS_ELEMENT;
         e = pclIterateur->veSuivant(nullptr, &m_clErreur)) {
      CSLevel cl;
      ASSERT_TRUE(pclIterateur->vbEmpileValeurCourant(&cl, nullptr, &m_clErreur));
      tab.push_back(cl.Lit<i32>());
      CSLevel clCle;
      ASSERT_TRUE(pclIterateur->vbEmpileCleCourant(0, &clCle, nullptr, &m_clErreur));
      tabCle.push_back(clCle.Lit<i32>());
    }
    if (nOptions == 1) {
      EXPECT_EQ(tab, (std::vector<i32>{10, 20, 30}));
      // Keys are the language's indices, from 1. They are compared in the forward walk only.
      EXPECT_EQ(tabCle, (std::vector<i32>{1, 2, 3}));
    } else {
      EXPECT_EQ(tab, (std::vector<i32>{30, 20, 10}));
    }
    // The iterator belongs to the caller and is ended by delete, not by vRelease as the value
    // objects are.
    delete pclIterateur;
  }
  // A plain value has no FOR EACH.
  CSLevel cl;
  Entier(cl, 1);
  STInfoInitParcours stInfo;
  EXPECT_EQ(cl.pclCreePourTout(stInfo, nullptr, &m_clErreur), nullptr);
  EXPECT_EQ(nErreur(), static_cast<unsigned int>(ERR_VM_POUR_TOUT));
  pcl->vRelease();
}

TEST_F(CVariableTableauTest, ADeclaredDynamicArrayTakesItsSizesAtRunTime) {
  auto* pclDescription = new CObjetTableau(CObjetTableau::ARRAY_FIXE);
  pclDescription->SetTypeElement(CTypeCommun(8));
  // The two sizes of 1 matter here for their number, two dimensions. bAlloueTableau puts the sizes
  // from the slots in their place: 2 x 3 = 6 elements.
  pclDescription->AddDim(1);
  pclDescription->AddDim(1);
  CTypeCommun clType(CTypeCommun::kTYPE_TABLEAU_DYN);
  clType.SetTypeStructure(pclDescription);
  // A local cell and not m_pTableau, so TearDown does not see this array and the test releases it
  // itself.
  void* pTableau = nullptr;
  auto* pcl = new CVariableSpecial(CVariable::kFLAGS_TEMPORAIRE, clType, &pTableau, nullptr, nullptr);
  CSLevel tab[2];
  Entier(tab[0], 2);
  Entier(tab[1], 3);
  ASSERT_TRUE(pcl->bAlloueTableau(tab, 2, nullptr, &m_clErreur)) << nErreur();
  ASSERT_NE(pTableau, nullptr);
  EXPECT_EQ(static_cast<CObjetTableau*>(pTableau)->nGetNbElement(), 6);
  EXPECT_EQ(pcl->vnGetSize(nullptr, &m_clErreur), 6);
  // One size for two dimensions is refused, the array held unchanged.
  CXError clErreur{&gstMyModuleInfo0};
  // The address is noted so that a refusal coming after the old array had been replaced would
  // show.
  void* pAvant = pTableau;
  EXPECT_FALSE(pcl->bAlloueTableau(tab, 1, nullptr, &clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), static_cast<unsigned int>(ERR_VM_TABLEAU_NB_DIMENSION));
  EXPECT_EQ(pTableau, pAvant);
  static_cast<CObjetTableau*>(pTableau)->LibereReference(nullptr);
  pcl->vRelease();
}

TEST_F(CVariableTableauTest, SlotServicesForObjectsOnPlainValues) {
  CSLevel cl;
  Entier(cl, 4);
  // A value's own critical section: an integer has none.
  EXPECT_FALSE(cl.bOperationSectionCritique(0, nullptr, &m_clErreur));
  EXPECT_EQ(nErreur(), static_cast<unsigned int>(ERR_VM_SECTION_CRITIQUE));
  // A property by a name that names no standard property: 1180 with it.
  STProprieteGenerique st;
  const int anPropriete[] = {-1, -1, -1};
  st.pnTabPropriete = anPropriete;
  st.nNbPropriete = 3;
  EXPECT_EQ(cl.pclCreeProprieteGenerique(st, nullptr, nullptr, &m_clErreur), nullptr);
  EXPECT_EQ(nErreur(), static_cast<unsigned int>(ERR_VM_PROPRIETE));
  // A generic constructor does not take an integer.
  CConstructeurGenerique clConstructeur;
  // The base constructor is used as it stands, with no method redefined, and answers that it did
  // not take the value.
  EXPECT_EQ(cl.eConstruitGenerique(&clConstructeur, nullptr, &m_clErreur), CConstructeurGenerique::VUE_NON_PRISE);
  // The type's name.
  CTString clNom;
  cl.RemplitNomType(clNom, nullptr, &m_clErreur);
  EXPECT_NE(clNom.pszGet()[0], 0);
  // An integer compared with a list of values is not comparable.
  STTabAny stListe;
  CXError clErreur{&gstMyModuleInfo0};
  EXPECT_EQ(cl.eCompareTableauValeur(stListe, nullptr, nullptr, &clErreur), 0);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 1036u);
}

TEST_F(CVariableTableauTest, TheDateOfTheDefaultReadsAsAStandardPropertyOfASlot) {
  // Property 25 of a plain value read through a temporary variable.
  CSLevel cl;
  Entier(cl, 4);
  STProprieteGenerique st;
  // Only the last entry differs from the refused list of the test before: 25 in place of -1 yields
  // a value object, which the test must release.
  const int anPropriete[] = {-1, -1, 25};
  st.pnTabPropriete = anPropriete;
  st.nNbPropriete = 3;
  CGeneriqueObjet* pcl = cl.pclCreeProprieteGenerique(st, nullptr, nullptr, &m_clErreur);
  ASSERT_NE(pcl, nullptr) << nErreur();
  CSLevel clLu;
  ASSERT_TRUE(pcl->vbEmpile(&clLu, nullptr, &m_clErreur, 0));
  EXPECT_EQ(clLu.wGetTypeMasque(), 1);
  clLu.PurgeEtVide(nullptr);
  pcl->vRelease();
}

// A constructor that notes what a value hands it.
class CConstructeurNote : public CConstructeurGenerique {
 public:
  // The name is copied into a wstring, so it stays readable after the call; psz must not be null.
  void vSetNomVariable(const wchar_t* psz) override { m_sNom = psz; }
  // Only the addresses are noted, neither owned nor copied, so that the test can compare them with
  // the variable's own. The answer returned here is what veConstruitGenerique hands back to its
  // caller.
  int veTableauFixe(const CKLCommunArray* pcl, unsigned char* pby) override {
    m_pclDescription = pcl;
    m_pby = pby;
    return VUE_FAITE;
  }
  std::wstring m_sNom;
  const CKLCommunArray* m_pclDescription = nullptr;
  unsigned char* m_pby = nullptr;
};

TEST_F(CVariableTableauTest, AVariableHandsItsNameAndItsValueToAGenericConstructor) {
  CVariableSpecial* pcl = pclFixe({2});
  CConstructeurNote clConstructeur;
  EXPECT_EQ(pcl->veConstruitGenerique(&clConstructeur, nullptr, &m_clErreur), CConstructeurGenerique::VUE_FAITE);
  EXPECT_EQ(clConstructeur.m_sNom, L"T");
  EXPECT_EQ(clConstructeur.m_pby, m_aby);
  EXPECT_EQ(clConstructeur.m_pclDescription, pcl->clGetType().pclGetTypeStructure());
  pcl->vRelease();
  // A container never allocated: 1081 naming it, answer 0.
  void* pNul = nullptr;
  auto* pclConteneur = new CVariableSpecial(CVariable::kFLAGS_TEMPORAIRE, CTypeCommun(113), &pNul, nullptr, nullptr);
  pclConteneur->SetNom(L"C");
  EXPECT_EQ(pclConteneur->veConstruitGenerique(&clConstructeur, nullptr, &m_clErreur), 0);
  EXPECT_EQ(nErreur(), static_cast<unsigned int>(ERR_VM_VARIABLE_INDISPONIBLE));
  pclConteneur->vRelease();
}

TEST_F(CVariableTableauTest, TheArrayOfADynamicArrayVariableIsMadeOnlyWhenAsked) {
  auto* pclDescription = new CObjetTableau(CObjetTableau::ARRAY_FIXE);
  pclDescription->SetTypeElement(CTypeCommun(8));
  pclDescription->AddDim(4);
  CTypeCommun clType(CTypeCommun::kTYPE_TABLEAU_DYN);
  clType.SetTypeStructure(pclDescription);
  void* pTableau = nullptr;
  auto* pcl = new CVariableSpecial(CVariable::kFLAGS_TEMPORAIRE, clType, &pTableau, nullptr, nullptr);
  pcl->SetNom(L"A");
  // These calls go from least to most. Option 0 gives null, 1 gives null with an error, 2 makes
  // the array and stores it in pTableau. The first two must come before it, since afterwards there
  // is an array to find.
  EXPECT_EQ(pcl->__pclGetTableau(0, &m_clErreur), nullptr);
  EXPECT_EQ(pcl->__pclGetTableau(1, &m_clErreur), nullptr);
  EXPECT_EQ(nErreur(), static_cast<unsigned int>(ERR_VM_VARIABLE_INDISPONIBLE));
  void* p = pcl->__pclGetTableau(2, &m_clErreur);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p, pTableau);
  EXPECT_EQ(static_cast<CObjetTableau*>(p)->nGetNbElement(), 4);
  // Option 4: one more reference for the caller.
  EXPECT_EQ(pcl->__pclGetTableau(0x4 | 1, &m_clErreur), p);
  // Two releases for two references: the one held through pTableau and the one option 4 added.
  static_cast<CObjetTableau*>(p)->LibereReference(nullptr);
  static_cast<CObjetTableau*>(p)->LibereReference(nullptr);
  pcl->vRelease();
}

TEST_F(CVariableTableauTest, TheValueOfARankOfAnArrayOnTheStack) {
  CVariableSpecial* pcl = pclFixe({2, 3});
  for (int i = 0; i < 6; ++i) {
    const i32 n = 100 + i;
    std::memcpy(m_aby + 4 * i, &n, 4);
  }
  CSLevel cl;
  cl.SetTypeSimple(34, false);
  // The slot needs the full type with its description, since 34 alone gives neither the sizes nor
  // the element type.
  cl.clGetType().Copy(pcl->clGetType());
  cl.SetPointeur(m_aby);
  CSLevel clDestination;
  // A rank counts from 0 over all elements: 4 is the value 100 + 4 = 104, which indices {2, 2}
  // would reach in this 2 x 3 array. The first rank refused is 6.
  ASSERT_TRUE(cl.bExtraitValeur(&clDestination, 4, nullptr, &m_clErreur)) << nErreur();
  EXPECT_EQ(clDestination.Lit<i32>(), 104);
  CSLevel clHors;
  EXPECT_FALSE(cl.bExtraitValeur(&clHors, 6, nullptr, &m_clErreur));
  EXPECT_EQ(nErreur(), static_cast<unsigned int>(ERR_VM_TABLEAU_INDICE));
  // The slot's type, copied from pcl's, is reset while pcl still exists.
  cl.clGetType().Init();
  pcl->vRelease();
}

TEST_F(CVariableTableauTest, ACombinationChangeAsksForACombination) {
  CSLevel cl;
  Entier(cl, 3);
  CModifieCombinaison clModification;
  EXPECT_FALSE(cl.bModifieCombinaison(clModification, nullptr, &m_clErreur));
  // Only the presence of an error is required here, not a particular code.
  EXPECT_NE(m_clErreur.eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
}

}  // namespace
}  // namespace vj
