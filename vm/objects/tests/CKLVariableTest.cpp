// The component view of a variable: array kinds and shapes, the column
// check, array modifications under the access check, names, counts and the
// cut-off view.
#include "vm/objects/CKLVariable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ClassesExecution.h"
#include "tests/support/FakeClasses.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/FakeValeursMachine.h"
#include "util/errors/CXError.h"
#include "util/strings/CTString.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/classes/CClassElem.h"
#include "vm/utilities/CNomStandardPile.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/objects/CObjetBase.h"

namespace vj {
namespace {

// An array variable: kind 1, type word 34, its array given by the test.
// A real array of the sizes and element type given, allocated without
// initialising its elements; the helper holds one reference.
struct CTableauTest {
  CTableauTest(std::vector<int> tab, u16 wElement) : p(new CObjetTableau()) {
    p->AddRef();
    p->vSetType(wElement);
    EXPECT_TRUE(p->bAllocDynamique(static_cast<int>(tab.size()), tab.data(), CObjetTableau::ARRAY_EXPLICITE, nullptr,
                                   0, nullptr, nullptr));
  }
  // Elements of a described type (a structure's size is its class's).
  CTableauTest(std::vector<int> tab, const CTypeCommun& clType) : p(new CObjetTableau()) {
    p->AddRef();
    p->SetTypeElement(clType);
    EXPECT_TRUE(p->bAllocDynamique(static_cast<int>(tab.size()), tab.data(), CObjetTableau::ARRAY_EXPLICITE, nullptr,
                                   0, nullptr, nullptr));
  }
  ~CTableauTest() { p->vRelease(); }
  std::vector<int> tabDim() const { return std::vector<int>(p->pnGetTabDim(), p->pnGetTabDim() + p->nGetNbDim()); }
  CObjetTableau* p;
};

class CVariableTableau : public test::CObjetTest {
 public:
  explicit CVariableTableau(CObjetTableau* pcl, int eGenre = TYPE_VARIABLE) : m_pclTableau(pcl), m_eGenre(eGenre) {
    m_clValeur.SetTypeSimple(34, false);
  }
  int eGetType() override { return m_eGenre; }
  STObjetDerriere<CObjetTableau> vpclGetTableau(CVM*, CXError*) override {
    STObjetDerriere<CObjetTableau> st;
    st.pclObjet = m_pclTableau;
    return st;
  }
  void vGetNomComplet(CTString* pcl) override { pcl->Set(L"FEN.Table.Col"); }

  CObjetTableau* m_pclTableau;
  int m_eGenre;
};

class CKLVariableTest : public test::CTestAllocateurCompte {
 protected:
  void TearDown() override {
    EXPECT_EQ(test::CObjetTest::nVivants(), 0);
    CTestAllocateurCompte::TearDown();
  }
  _CXErrorModule0 m_clErreur;
};

TEST_F(CKLVariableTest, ArrayKinds) {
  struct Cas {
    std::vector<int> tabDim;
    u16 wElement;
    int eGenre;
    unsigned int nAttendu;
  };
  const Cas tab[] = {
      {{4}, 8, CGeneriqueObjet::TYPE_VARIABLE, IKLVariable::kTABLEAU_1_SIMPLE},
      {{4}, 110, CGeneriqueObjet::TYPE_VARIABLE, IKLVariable::kTABLEAU_1_SIMPLE},
      {{4}, 36, CGeneriqueObjet::TYPE_VARIABLE, IKLVariable::kTABLEAU_1_STRUCTURE},
      {{4}, 0x1025, CGeneriqueObjet::TYPE_VARIABLE, IKLVariable::kTABLEAU_1_STRUCTURE},
      {{4, 5}, 16, CGeneriqueObjet::TYPE_VARIABLE, IKLVariable::kTABLEAU_2_SIMPLE},
      {{4, 5}, 36, CGeneriqueObjet::TYPE_VARIABLE, IKLVariable::kTABLEAU_AUTRE},
      {{2, 3, 4}, 8, CGeneriqueObjet::TYPE_VARIABLE, IKLVariable::kTABLEAU_AUTRE},
      {{4}, 62, CGeneriqueObjet::TYPE_VARIABLE, IKLVariable::kTABLEAU_AUTRE},
      {{4}, 8, CGeneriqueObjet::TYPE_PROPRIETE, IKLVariable::kTABLEAU_AUCUN},
  };
  for (const Cas& c : tab) {
    CTableauTest clTableau(c.tabDim, c.wElement);
    auto* pcl = new CVariableTableau(clTableau.p, c.eGenre);
    CKLVariable* pclVue = pcl->vpclGetKLVariableAutonome(nullptr);
    pclVue->AddRef();
    EXPECT_EQ(pclVue->nGetTypeTableau(), c.nAttendu) << c.wElement;
    EXPECT_EQ(pclVue->nGetNbDim(), static_cast<int>(c.tabDim.size()));
    EXPECT_EQ(pclVue->nGetDimension(), c.tabDim[0]);
    EXPECT_EQ(pclVue->wGetFullTypeElement(), c.wElement);
    EXPECT_EQ(pclVue->nVerifieValiditeTableau(0, nullptr), c.nAttendu == IKLVariable::kTABLEAU_1_SIMPLE ? 0 : 1);
    pclVue->Release();
    pcl->vRelease();
  }
}

TEST_F(CKLVariableTest, ColumnCheckOverFiveColumns) {
  CTableauTest clTableau({3, 5}, 8);
  auto* pcl = new CVariableTableau(clTableau.p);
  CKLVariable* pclVue = pcl->vpclGetKLVariable(nullptr);
  for (int c = 0; c < 5; ++c) EXPECT_EQ(pclVue->nVerifieValiditeColonne(c, 0, nullptr), 0) << c;
  EXPECT_EQ(pclVue->nVerifieValiditeColonne(5, 0, nullptr), 3);
  EXPECT_EQ(pclVue->nVerifieValiditeColonne(-1, 0, nullptr), 3);
  // A one-dimension array has no columns to check.
  CTableauTest clUne({3}, 8);
  pcl->m_pclTableau = clUne.p;
  EXPECT_EQ(pclVue->nVerifieValiditeColonne(0, 0, nullptr), 1);
  EXPECT_EQ(pclVue->nVerifieValiditeMembre(L"x", 0, nullptr), 1);
  EXPECT_EQ(pclVue->uGetVersion(), 6u);
  pcl->vRelease();    // the creator's reference
  // The view's first release gives back the reference its owning mark
  // stands for: the object ends, and the view with it.
  pclVue->Release();
}

TEST_F(CKLVariableTest, ModificationsRunUnderTheAccessCheck) {
  CTableauTest clTableau({3, 5}, 8);
  auto* pcl = new CVariableTableau(clTableau.p);
  CKLVariable* pclVue = pcl->vpclGetKLVariableAutonome(nullptr);
  pclVue->AddRef();
  EXPECT_TRUE(pclVue->bTableau_Redimensionne2(7, nullptr, &m_clErreur));
  EXPECT_EQ(clTableau.tabDim(), (std::vector<int>{7, 5}));
  EXPECT_TRUE(pclVue->bTableau_Redimensionne2(2, 9, nullptr, &m_clErreur));
  EXPECT_EQ(clTableau.tabDim(), (std::vector<int>{2, 9}));
  EXPECT_TRUE(pclVue->bTableau_SupprimeTouteLigne(nullptr, &m_clErreur));
  EXPECT_EQ(clTableau.tabDim(), (std::vector<int>{0, 9}));
  EXPECT_TRUE(pclVue->bTableau_SupprimeTout(nullptr, &m_clErreur));
  EXPECT_EQ(clTableau.tabDim(), (std::vector<int>{0, 0}));
  // A resize that changes the dimension count is refused.
  EXPECT_FALSE(pclVue->bTableau_Redimensionne1(4, nullptr, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2307u);
  CTableauTest clUne({3}, 8);
  pcl->m_pclTableau = clUne.p;
  EXPECT_TRUE(pclVue->bTableau_Redimensionne1(4, nullptr, &m_clErreur));
  EXPECT_EQ(clUne.tabDim(), (std::vector<int>{4}));
  // A freed array refuses the check and changes nothing.
  clUne.p->Delete_USC(nullptr);
  EXPECT_FALSE(pclVue->bTableau_Redimensionne1(9, nullptr, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2302u);
  EXPECT_EQ(clUne.tabDim(), (std::vector<int>{4}));
  // No array at all: 2301.
  pcl->m_pclTableau = nullptr;
  EXPECT_FALSE(pclVue->bTableau_SupprimeTout(nullptr, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2301u);
  EXPECT_EQ(pclVue->nGetTypeTableau(), IKLVariable::kTABLEAU_AUTRE);
  pclVue->Release();
  pcl->vRelease();
}

TEST_F(CKLVariableTest, NamesAndTheCutOffView) {
  auto* pcl = new CVariableTableau(nullptr);
  CKLVariable* pclVue = pcl->vpclGetKLVariable(nullptr);
  pcl->vRelease();
  EXPECT_EQ(std::wstring(pclVue->pszGetNomCompletSansParent()), L"Table.Col");
  EXPECT_EQ(pclVue->nGetNbMembre(), -1);
  for (int i : {-1, 0, 1, 0x7FFFFFFF}) EXPECT_EQ(pclVue->pszGetNomMembre(i), nullptr) << i;
  EXPECT_TRUE(pclVue->bAccessible());
  // A component keeps the view; the object cuts it off: the view's
  // reference goes back (the object's last: it ends), and the view the
  // component keeps answers empty.
  pclVue->AddRef();
  pcl->_CoupeLien();
  EXPECT_EQ(test::CObjetTest::nVivants(), 0);
  EXPECT_FALSE(pclVue->bAccessible());
  EXPECT_EQ(pclVue->nGetTypeTableau(), IKLVariable::kTABLEAU_AUCUN);
  EXPECT_EQ(pclVue->wGetFullType(), 0);
  pclVue->Release();
}


// ---- Members of a structure ---------------------------------------------------------------------------------

// A class of three members, the second global (flag 0x40).
class CClasseMembres : public test::CClasseTest {
 public:
  CClasseMembres() {
    SetNom(L"Client");
    _pclCreeMembre(CNomStandardPile(L"Nom"), accespoo::kPUBLIC, 0, -1, CTypeCommun(static_cast<u16>(16)), 0);
    _pclCreeMembre(CNomStandardPile(L"Compteur"), accespoo::kPUBLIC | accespoo::kGLOBAL, 0, -1,
                   CTypeCommun(static_cast<u16>(8)), 0);
    _pclCreeMembre(CNomStandardPile(L"Age"), accespoo::kPUBLIC, 8, -1, CTypeCommun(static_cast<u16>(8)), 0);
    SetTailleInstance(16);
  }
};

// A structure variable (type 36) of that class.
class CVariableStructure : public test::CObjetTest {
 public:
  explicit CVariableStructure(CKLCommunClass* pclClasse) {
    m_clType.SetType(36);
    m_clType.SetTypeStructure(pclClasse);
    m_clValeur.SetTypeSimple(36, false);
  }
  const CTypeCommun* vpclGetTypeVariable() override { return &m_clType; }
  CTypeCommun m_clType;
};

TEST_F(CKLVariableTest, TheMembersOfAStructureComeInTheClassOrderWithoutTheGlobalOnes) {
  auto* pclClasse = new CClasseMembres();
  pclClasse->AddRef();
  {
    auto* pcl = new CVariableStructure(pclClasse);
    CKLVariable* pclVue = pcl->vpclGetKLVariableAutonome(nullptr);
    pclVue->AddRef();
    ASSERT_EQ(pclVue->nGetNbMembre(), 2);
    EXPECT_STREQ(pclVue->pszGetNomMembre(0), L"Nom");
    EXPECT_STREQ(pclVue->pszGetNomMembre(1), L"Age");
    // Outside the count the last call gave: null.
    EXPECT_EQ(pclVue->pszGetNomMembre(2), nullptr);
    EXPECT_EQ(pclVue->pszGetNomMembre(-1), nullptr);
    pclVue->Release();
    pcl->vRelease();
  }
  // A value without a class: -1 and no names.
  {
    CTableauTest clTableau({4}, 8);
    auto* pcl = new CVariableTableau(clTableau.p);
    CKLVariable* pclVue = pcl->vpclGetKLVariableAutonome(nullptr);
    pclVue->AddRef();
    EXPECT_EQ(pclVue->nGetNbMembre(), -1);
    EXPECT_EQ(pclVue->pszGetNomMembre(0), nullptr);
    pclVue->Release();
    pcl->vRelease();
  }
  pclClasse->Release();
}

TEST_F(CKLVariableTest, AMemberOfAnArrayOfStructuresIsCheckedByName) {
  auto* pclClasse = new CClasseMembres();
  pclClasse->AddRef();
  CTypeCommun clType(static_cast<u16>(36));
  clType.SetTypeStructure(pclClasse);
  // Allocated with the structure's size: its elements are ended as such.
  CTableauTest clTableau({4}, clType);
  auto* pcl = new CVariableTableau(clTableau.p);
  CKLVariable* pclVue = pcl->vpclGetKLVariableAutonome(nullptr);
  pclVue->AddRef();
  unsigned short wType = 0;
  EXPECT_EQ(pclVue->nVerifieValiditeMembreType(L"age", &wType, 0, &m_clErreur), 0);
  EXPECT_EQ(wType, 8);
  EXPECT_EQ(pclVue->nVerifieValiditeMembre(L"Nom", 0, &m_clErreur), 0);
  EXPECT_EQ(pclVue->nVerifieValiditeMembre(L"Absent", 0, &m_clErreur), 2);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2405u);
  pclVue->Release();
  pcl->vRelease();
  pclClasse->Release();
}

}  // namespace
}  // namespace vj
