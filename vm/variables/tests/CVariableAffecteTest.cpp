// The assignment of a slot to a variable: plain conversion, the refusal of
// constant variables, points and rectangles from value lists, dynamic
// arrays shared or copied, composites as bytes, database descriptions,
// query names, dynamic values, dynamic structures, class instances and
// controls, and the forced copy, over the machine's real value services and
// real arrays (the engine's descriptions alone are counted stand-ins).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/FakeClasses.h"
#include "tests/support/FakeValeursMachine.h"
#include "tests/support/MachineCalculTest.h"
#include "tests/support/ValeursAny.h"
#include "tests/support/MachineLocale.h"
#include "tests/support/PlusieursThreads.h"
#include "util/any/CAny.h"
#include "util/any/LiaisonVM.h"
#include "util/errors/CXError.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/CXYString.h"
#include "util/strings/STTabAny.h"
#include "util/strings/StrBlock.h"
#include "util/strings/StringCreate.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CObjetStructureDynamique.h"
#include "vm/objects/CServicesValeurVM.h"
#include "vm/types/CMemoireKL.h"
#include "vm/variables/CVariable.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

using test::STDescriptionQBFausse;

struct STPoint {
  i32 x, y;
};

class CVariableAffecteTest : public test::CTestMachineCalcul {
 protected:
  void TearDown() override {
    EXPECT_EQ(STDescriptionQBFausse::nVivantes(), 0);
    EXPECT_EQ(test::nDescriptionsVivantes(), 0);
    CTestMachineCalcul::TearDown();
  }
  // A variable over memory of a type (a special one for the special types).
  CVariable* pclVariable(const CTypeCommun& clType, void* pMemoire, const wchar_t* pszNom = L"V") {
    CVariable* pcl = CVariable::s_pclCreeVarTemp(clType, pMemoire, nullptr, nullptr, 0);
    pcl->SetNom(pszNom);
    return pcl;
  }
  CVariableSpecial* pclSpeciale(const CTypeCommun& clType, void* pMemoire, const wchar_t* pszNom = L"V") {
    auto* pcl = new CVariableSpecial(CVariable::kFLAGS_TEMPORAIRE, clType, pMemoire, nullptr, nullptr);
    pcl->SetNom(pszNom);
    return pcl;
  }
  // A value list slot (83) of dynamic values.
  static void Liste(CSLevel& cl, std::vector<CAny> tab) {
    cl.PurgeEtVide(nullptr);
    STTabAny st;
    st.pclTab = tab.data();
    st.nNb = static_cast<int>(tab.size());
    cl.CopieTableauValeur(st);
  }
  static CAny Entier(i32 n) { return test::AnyEntier(8, static_cast<u32>(n)); }
  static CAny Point(i32 x, i32 y) {
    const STPoint st{x, y};
    return test::AnyNatif(150, &st);
  }
  static CAny ListeAny(std::vector<CAny> tab) {
    CAny cl;
    cl.__SetType(83);
    cl.pclGetKind()->SetValue(tab.data(), static_cast<unsigned long>(tab.size()));
    cl.SetFlags(0);
    return cl;
  }
  // The slot refers to an object without owning it (what it owned goes).
  static void Objet(CSLevel& cl, u16 wType, void* p) {
    if (cl.bProprietaire()) {
      cl.PurgeEtVide(nullptr);
    } else {
      cl.__Vide();
    }
    cl.SetTypeSimple(wType, false);
    cl.SetPointeur(p);
  }

  // A dynamic array of integers, one reference for the caller; shared
  // between threads, so that its section is real.
  static CObjetTableau* pclTableauEntiers(std::vector<i32> tab) {
    auto* pcl = new CObjetTableau();
    pcl->AddRef();
    pcl->vSetType(8);
    const int anDim[1] = {static_cast<int>(tab.size())};
    EXPECT_TRUE(pcl->bAllocDynamique(1, anDim, CObjetTableau::ARRAY_EXPLICITE, nullptr, 1, nullptr, nullptr));
    for (std::size_t i = 0; i < tab.size(); ++i) {
      std::memcpy(pcl->pbyGetAdresseStructure(static_cast<int>(i)), &tab[i], sizeof(i32));
    }
    pcl->SetFlags(pcl->nGetFlags() | CObjetTableau::kFLAG_PARTAGE);
    return pcl;
  }
  static std::vector<i32> Entiers(void* p) {
    auto* pcl = static_cast<CObjetTableau*>(p);
    std::vector<i32> tab(static_cast<std::size_t>(pcl->nGetNbElement()));
    for (std::size_t i = 0; i < tab.size(); ++i) {
      std::memcpy(&tab[i], pcl->pbyGetAdresseStructure(static_cast<int>(i)), sizeof(i32));
    }
    return tab;
  }
  static i32 nCompteur(void* p) { return static_cast<CObjetTableau*>(p)->nGetCompteur(); }
  // Another thread takes the array for writing at once: no section of it
  // is left held.
  static bool bLibre(void* p) {
    auto* pcl = static_cast<CObjetTableau*>(p);
    bool b = false;
    std::thread([&] {
      b = pcl->bVerifieAcces(CObjetTableau::kACCES_MODIFICATION, nullptr, nullptr);
      if (b) pcl->FinAcces();
    }).join();
    return b;
  }
  // The type of a dynamic array of integers (one dimension, empty) whose
  // description copies on assignment or not.
  static CTypeCommun clTypeTableau(bool bCopieSurAffectation) {
    CTypeCommun cl(CTypeCommun::kTYPE_TABLEAU_DYN);
    auto* pclDescription = new CObjetTableau();
    pclDescription->vSetType(8);
    pclDescription->AddDim(0);
    if (bCopieSurAffectation) pclDescription->SetFlags(CObjetTableau::kFLAG_AFFECTATION);
    cl.SetTypeStructure(pclDescription);
    return cl;
  }

  test::CInstalleServicesValeur m_installe{&gclServicesValeurVM};
  test::CMachineLocale m_vm;
  CXError m_clErreur{&gstMyModuleInfo0};
};

TEST_F(CVariableAffecteTest, APlainVariableConvertsTheValue) {
  i32 n = 0;
  CVariable* pcl = pclVariable(CTypeCommun::TypeI4, &n);
  CSLevel cl;
  cl.SetTypeSimple(12, false);
  cl.Ecrit<double>(41.0);
  ASSERT_TRUE(pcl->vbAffecte(&cl, &m_vm, &m_clErreur, 0));
  EXPECT_EQ(n, 41);
  // A point does not convert into an integer: refused, the variable kept.
  cl.PurgeEtVide(nullptr);
  cl.SetTypeSimple(150, false);
  cl.Ecrit<i32>(1, 0);
  cl.Ecrit<i32>(2, 4);
  EXPECT_FALSE(pcl->vbAffecte(&cl, &m_vm, &m_clErreur, 0));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1021u);
  EXPECT_EQ(n, 41);
  cl.PurgeEtVide(nullptr);
  pcl->vRelease();
}

// Every value given to a number variable, plain or special, leaves the
// variable's memory as the conversion rules give it: a value of the
// variable's own type copied at once, with the null flag or without, and
// values that convert, overflow (the low bits kept), are made 0 or 1,
// are truncated toward zero or are narrowed. The bytes are the variable's
// own; the memory past them is untouched.
TEST_F(CVariableAffecteTest, ANumberVariableEndsAsTheConversionLeavesIt) {
  struct STCas {
    u16 wVariable;
    u16 wValeur;
    u64 nOctets;  // the slot's value area (a text case: the text below)
    const wchar_t* pszTexte;
    std::vector<u8> tabAttendu;  // the variable's bytes after the assignment
  };
  const STCas tabCas[] = {
      {8, 8, 123, nullptr, {0x7B, 0, 0, 0}},                                   // I4, its own type
      {8, 8 | CTypeCommun::kFLAG_NULL, 7, nullptr, {7, 0, 0, 0}},              // null flag
      {8, 8, 0xFFFFFFFFull, nullptr, {0xFF, 0xFF, 0xFF, 0xFF}},                // -1
      {8, 9, 5000000000ull, nullptr, {0x00, 0xF2, 0x05, 0x2A}},                // an I8 that overflows: low bits
      {8, 12, 0x4044D9999999999Aull, nullptr, {41, 0, 0, 0}},                  // 41.7 truncated
      {8, 16, 0, L"12", {12, 0, 0, 0}},                                        // a text
      {6, 6, 0xFB, nullptr, {0xFB}},                                           // I1 -5
      {6, 8, 300, nullptr, {0x2C}},                                            // I1 from 300: low byte 44
      {2, 2, 200, nullptr, {200}},                                             // UI1
      {3, 3, 0xFFFF, nullptr, {0xFF, 0xFF}},                                   // UI2
      {7, 7, 0x8000, nullptr, {0x00, 0x80}},                                   // I2
      {4, 4, 0xFFFFFFFFull, nullptr, {0xFF, 0xFF, 0xFF, 0xFF}},                // UI4
      {5, 5, ~0ull, nullptr, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},  // UI8
      {9, 9, 0x8000000000000000ull, nullptr, {0, 0, 0, 0, 0, 0, 0, 0x80}},     // I8 minimum
      {9, 8, 0xFFFFFFFFull, nullptr, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},  // I8 from I4 -1
      {12, 12, 0x7FF4000000000001ull, nullptr, {0x01, 0, 0, 0, 0, 0, 0xF4, 0x7F}},  // R8, a signalling NaN's bits
      {12, 12, 0x8000000000000000ull, nullptr, {0, 0, 0, 0, 0, 0, 0, 0x80}},   // -0.0
      {12, 8, 42, nullptr, {0, 0, 0, 0, 0, 0, 0x45, 0x40}},                    // R8 42.0 from I4
      {11, 11, 0x3FC00000ull, nullptr, {0x00, 0x00, 0xC0, 0x3F}},              // R4 1.5
      {11, 12, 0x7E37E43C8800759Cull, nullptr, {0x00, 0x00, 0x80, 0x7F}},      // R4 from 1e300: infinity
      {10, 10, 0x0000123456789ABCull, nullptr, {0xBC, 0x9A, 0x78, 0x56, 0x34, 0x12, 0, 0, 0, 0}},  // CY
      {1, 1, 5, nullptr, {1, 0, 0, 0}},                                        // BOOL: made 1
      {1, 8, 2, nullptr, {1, 0, 0, 0}},                                        // BOOL from the integer 2
      {14, 14, 0x100000005ull, nullptr, {5, 0, 0, 0, 0, 0, 0, 0}},             // UIX: 32 bits kept, in 8 bytes
      {12, 16, 0, L"2.5", {0, 0, 0, 0, 0, 0, 0x04, 0x40}},                     // R8 from a text
  };
  for (const STCas& c : tabCas) {
    for (const bool bSpeciale : {false, true}) {
      SCOPED_TRACE(std::to_string(c.wVariable) + " <- " + std::to_string(c.wValeur) + (bSpeciale ? " special" : ""));
      CSLevel cl;
      CXYString<wchar_t> sTexte(c.pszTexte != nullptr ? c.pszTexte : L"");
      if (c.pszTexte != nullptr) {
        ASSERT_TRUE(cl.bFill(&sTexte, c.wValeur, nullptr, nullptr));
      } else {
        cl.SetTypeSimple(c.wValeur, false);
        cl.Ecrit<u64>(c.nOctets);
      }
      const CTypeCommun clType(c.wVariable);
      unsigned char abyVariable[16];
      std::memset(abyVariable, 0xAB, sizeof abyVariable);
      std::vector<u8> tabAttendu = c.tabAttendu;
      tabAttendu.resize(sizeof abyVariable, 0xAB);
      CVariable* pcl = bSpeciale ? pclSpeciale(clType, abyVariable) : pclVariable(clType, abyVariable);
      EXPECT_TRUE(pcl->vbAffecte(&cl, &m_vm, &m_clErreur, 0));
      EXPECT_EQ(std::vector<u8>(abyVariable, abyVariable + sizeof abyVariable), tabAttendu);
      pcl->vRelease();
      cl.PurgeEtVide(nullptr);
    }
  }
}

TEST_F(CVariableAffecteTest, AConstantVariableRefusesEveryWrite) {
  i32 n = 3;
  CVariable* pcl = CVariable::s_pclCreeVarTemp(CTypeCommun::TypeI4, &n, nullptr, nullptr, CVariable::kTEMP_CONSTANTE);
  CSLevel cl;
  cl.SetTypeSimple(8, false);
  cl.Ecrit<i32>(4);
  EXPECT_FALSE(pcl->vbAffecte(&cl, &m_vm, &m_clErreur, 0));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1149u);
  m_clErreur.SetUserErrorCode(0);
  EXPECT_FALSE(pcl->vbForceCopie(&cl, &m_vm, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1149u);
  m_clErreur.SetUserErrorCode(0);
  EXPECT_FALSE(pcl->vbAffecteAny(Entier(5), &m_vm, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1149u);
  EXPECT_FALSE(pcl->vbAffecte(&cl, &m_vm, nullptr, 0));
  EXPECT_EQ(n, 3);
  pcl->vRelease();
}

TEST_F(CVariableAffecteTest, PointsAndRectanglesFromValueLists) {
  STPoint stPoint{0, 0};
  CVariableSpecial* pclPoint = pclSpeciale(CTypeCommun(150), &stPoint);
  CSLevel cl;
  Liste(cl, {Entier(3), Entier(4)});
  ASSERT_TRUE(pclPoint->vbAffecte(&cl, &m_vm, &m_clErreur, 0));
  EXPECT_EQ(stPoint.x, 3);
  EXPECT_EQ(stPoint.y, 4);
  // Three values: the invalid conversion at place 168, the point unchanged.
  Liste(cl, {Entier(7), Entier(8), Entier(9)});
  EXPECT_FALSE(pclPoint->vbAffecte(&cl, &m_vm, &m_clErreur, 0));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1019u);
  EXPECT_NE(std::wstring(m_clErreur.pszGetUserMessage()).find(L"168"), std::wstring::npos);
  EXPECT_EQ(stPoint.x, 3);
  // A point slot copies both words.
  cl.PurgeEtVide(nullptr);
  cl.SetTypeSimple(150, false);
  cl.Ecrit<i32>(-1);
  cl.Ecrit<i32>(-2, 4);
  ASSERT_TRUE(pclPoint->vbAffecte(&cl, &m_vm, &m_clErreur, 0));
  EXPECT_EQ(stPoint.y, -2);
  pclPoint->vRelease();

  i32 tab[4] = {};
  CVariableSpecial* pclRectangle = pclSpeciale(CTypeCommun(151), tab);
  struct {
    std::vector<CAny> tabListe;
    bool bOk;
    std::vector<i32> attendu;
  } cas[] = {
      {{Entier(1), Entier(2), Entier(30), Entier(40)}, true, {1, 2, 30, 40}},
      // Two points give x, y, x2 - x1 and y2 - y1.
      {{Point(10, 20), Point(110, 70)}, true, {10, 20, 100, 50}},
      {{ListeAny({Entier(5), Entier(6)}), ListeAny({Entier(8), Entier(16)})}, true, {5, 6, 3, 10}},
      {{Entier(1), Entier(2)}, false, {5, 6, 3, 10}},
      {{Entier(1), Entier(2), Entier(3)}, false, {5, 6, 3, 10}},
  };
  for (auto& c : cas) {
    Liste(cl, c.tabListe);
    EXPECT_EQ(pclRectangle->vbAffecte(&cl, &m_vm, &m_clErreur, 0), c.bOk);
    EXPECT_EQ(std::vector<i32>(tab, tab + 4), c.attendu);
    if (!c.bOk) {
      EXPECT_NE(std::wstring(m_clErreur.pszGetUserMessage()).find(L"167"), std::wstring::npos);
    }
  }
  cl.PurgeEtVide(nullptr);
  pclRectangle->vRelease();
}

TEST_F(CVariableAffecteTest, DynamicArraysAreSharedOrCopied) {
  constexpr u16 kTABLEAU = CTypeCommun::kTYPE_TABLEAU_DYN;
  test::CPlusieursThreads clMT;
  const CTypeCommun clType = clTypeTableau(true);
  struct {
    int nAutresDestination;  // holders besides the variable
    int nAutresSource;       // holders besides the slot
    bool bPartage;
  } cas[] = {{0, 0, true}, {1, 0, false}, {0, 1, false}};
  for (const auto& c : cas) {
    SCOPED_TRACE(std::to_string(c.nAutresDestination) + "/" + std::to_string(c.nAutresSource));
    // The variable's array: when it is shared away, an array it holds as
    // its element is let go with it.
    CObjetTableau* pclTemoin = pclTableauEntiers({5});
    void* pDestination = nullptr;
    if (c.bPartage) {
      auto* pclTableau = new CObjetTableau();
      pclTableau->AddRef();
      pclTableau->vSetType(kTABLEAU);
      const int anDim[1] = {1};
      ASSERT_TRUE(pclTableau->bAllocDynamique(1, anDim, CObjetTableau::ARRAY_EXPLICITE, nullptr, 1, nullptr, nullptr));
      pclTemoin->AddRef();
      CMemoireKL::s_EcritPointeur(pclTableau->pbyGetAdresseStructure(0), pclTemoin);
      pDestination = pclTableau;
    } else {
      pDestination = pclTableauEntiers({1});
    }
    CObjetTableau* pclSource = pclTableauEntiers({7, 8});
    for (int i = 0; i < c.nAutresDestination; ++i) static_cast<CObjetTableau*>(pDestination)->AddRef();
    for (int i = 0; i < c.nAutresSource; ++i) pclSource->AddRef();
    void* pMemoire = pDestination;
    CVariableSpecial* pcl = pclSpeciale(clType, &pMemoire);
    CSLevel cl;
    Objet(cl, kTABLEAU, pclSource);
    cl.SetProprietaire(true);
    ASSERT_TRUE(pcl->vbAffecte(&cl, &m_vm, &m_clErreur, 0));
    if (c.bPartage) {
      EXPECT_EQ(pMemoire, pclSource);
      EXPECT_EQ(nCompteur(pclSource), 2);
      EXPECT_EQ(pclTemoin->nGetCompteur(), 1);  // the variable's array went
    } else {
      EXPECT_EQ(pMemoire, pDestination);
      EXPECT_EQ(Entiers(pDestination), (std::vector<i32>{7, 8}));
      EXPECT_TRUE(bLibre(pDestination));
      EXPECT_TRUE(bLibre(pclSource));
    }
    gclServicesValeurVM.vLibereReference(kTABLEAU, pclSource, nullptr);  // the slot's
    if (!c.bPartage) {
      for (int i = 0; i < c.nAutresSource; ++i) gclServicesValeurVM.vLibereReference(kTABLEAU, pclSource, nullptr);
      for (int i = 0; i < c.nAutresDestination; ++i) {
        gclServicesValeurVM.vLibereReference(kTABLEAU, pDestination, nullptr);
      }
    }
    gclServicesValeurVM.vLibereReference(kTABLEAU, pMemoire, nullptr);
    pclTemoin->LibereReference(nullptr);
    pcl->vRelease();
  }

  // Without the copy on assignment arrays are shared; a null value clears;
  // any other value is refused (1053) and the memory kept.
  const CTypeCommun clTypePartage = clTypeTableau(false);
  void* pMemoire = pclTableauEntiers({1});
  CObjetTableau* pclSource = pclTableauEntiers({7, 8});
  pclSource->AddRef();
  pclSource->AddRef();
  CVariableSpecial* pcl = pclSpeciale(clTypePartage, &pMemoire);
  CSLevel cl;
  Objet(cl, kTABLEAU, pclSource);
  ASSERT_TRUE(pcl->vbAffecte(&cl, &m_vm, &m_clErreur, 0));
  EXPECT_EQ(pMemoire, pclSource);
  EXPECT_EQ(pclSource->nGetCompteur(), 4);
  cl.SetTypeSimple(8, false);
  EXPECT_FALSE(pcl->vbAffecte(&cl, &m_vm, &m_clErreur, 0));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1053u);
  EXPECT_EQ(pMemoire, pclSource);
  cl.SetTypeSimple(8 | CTypeCommun::kFLAG_NULL, false);
  ASSERT_TRUE(pcl->vbAffecte(&cl, &m_vm, &m_clErreur, 0));
  EXPECT_EQ(pMemoire, nullptr);
  EXPECT_EQ(pclSource->nGetCompteur(), 3);
  // A value list goes into the array, made when there is none.
  Liste(cl, {Entier(1), Entier(2)});
  ASSERT_TRUE(pcl->vbAffecte(&cl, &m_vm, &m_clErreur, 0));
  ASSERT_NE(pMemoire, nullptr);
  EXPECT_NE(pMemoire, pclSource);
  EXPECT_EQ(nCompteur(pMemoire), 1);
  EXPECT_EQ(Entiers(pMemoire), (std::vector<i32>{1, 2}));
  static_cast<CObjetTableau*>(pMemoire)->SetFlags(static_cast<CObjetTableau*>(pMemoire)->nGetFlags() |
                                                  CObjetTableau::kFLAG_PARTAGE);
  EXPECT_TRUE(bLibre(pMemoire));
  cl.PurgeEtVide(nullptr);
  // The forced copy copies into the variable's array.
  void* pTableau = pMemoire;
  Objet(cl, kTABLEAU, pclSource);
  ASSERT_TRUE(pcl->vbForceCopie(&cl, &m_vm, &m_clErreur));
  EXPECT_EQ(pMemoire, pTableau);
  EXPECT_EQ(Entiers(pMemoire), (std::vector<i32>{7, 8}));
  EXPECT_EQ(pclSource->nGetCompteur(), 3);
  gclServicesValeurVM.vLibereReference(kTABLEAU, pMemoire, nullptr);
  for (int i = 0; i < 3; ++i) gclServicesValeurVM.vLibereReference(kTABLEAU, pclSource, nullptr);
  pcl->vRelease();
}

TEST_F(CVariableAffecteTest, DatabaseDescriptionsTakeOnlyTheirOwnKind) {
  test::CServicesDescriptionsQB clServices;
  test::CInstalleServicesValeur clInstalle(&clServices);
  auto* pAncien = new STDescriptionQBFausse();
  void* pMemoire = pAncien;
  CVariableSpecial* pcl = pclSpeciale(CTypeCommun(53), &pMemoire);
  auto* pNouveau = new STDescriptionQBFausse();
  CSLevel cl;
  Objet(cl, 53, pNouveau);
  ASSERT_TRUE(pcl->vbAffecte(&cl, &m_vm, &m_clErreur, 0));
  EXPECT_EQ(pMemoire, pNouveau);
  EXPECT_EQ(pNouveau->nRef, 2);
  EXPECT_EQ(STDescriptionQBFausse::nVivantes(), 1);  // the old one went
  // Another kind of description: the variable ends up empty.
  Objet(cl, 54, pNouveau);
  EXPECT_FALSE(pcl->vbAffecte(&cl, &m_vm, &m_clErreur, 0));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1053u);
  EXPECT_EQ(pMemoire, nullptr);
  EXPECT_EQ(pNouveau->nRef, 1);
  clServices.vLibereReference(53, pNouveau, nullptr);
  pcl->vRelease();
}

TEST_F(CVariableAffecteTest, AQueryNameCountsItsNewNames) {
  void* pNom = nullptr;
  CVariableSpecial* pcl = pclSpeciale(CTypeCommun(20), &pNom);
  EXPECT_EQ(pcl->nGetIndiceElement(), -1);
  CSLevel cl;
  CXYString<wchar_t> s(L"REQ_Clients");
  ASSERT_TRUE(cl.bFill(&s, 16, nullptr, nullptr));
  pcl->vbAffecte(&cl, &m_vm, &m_clErreur, 0);
  EXPECT_EQ(pcl->nGetIndiceElement(), 0);
  pcl->vbAffecte(&cl, &m_vm, &m_clErreur, 0);
  EXPECT_EQ(pcl->nGetIndiceElement(), 1);
  strblock::Libere(pNom);
  cl.PurgeEtVide(nullptr);
  pcl->vRelease();
}

// A heap text variable (PSTRA, PSTRW) owns its text: a new value frees the
// held one (the leak checker sees the first of two assignments otherwise),
// the variable's own text given back converts before it goes, and a refused
// conversion keeps the held text.
TEST_F(CVariableAffecteTest, AHeapTextVariableFreesTheTextItReplaces) {
  for (const u16 wType : {u16{18}, u16{110}}) {
    SCOPED_TRACE(wType);
    void* pTexte = nullptr;
    CVariableSpecial* pcl = pclSpeciale(CTypeCommun(wType), &pTexte);
    const auto sTexte = [&] {
      if (wType == 110) return std::wstring(static_cast<const wchar_t*>(pTexte));
      const std::string s(static_cast<const char*>(pTexte));
      return std::wstring(s.begin(), s.end());
    };
    CSLevel cl;
    for (const wchar_t* psz : {L"premier", L"second"}) {
      CXYString<wchar_t> s(psz);
      cl.PurgeEtVide(nullptr);
      ASSERT_TRUE(cl.bFill(&s, 16, nullptr, nullptr));
      ASSERT_TRUE(pcl->vbAffecte(&cl, &m_vm, &m_clErreur, 0));
      ASSERT_NE(pTexte, nullptr);
    }
    EXPECT_EQ(sTexte(), L"second");
    cl.PurgeEtVide(nullptr);
    cl.SetTypeSimple(150, false);
    cl.Ecrit<i32>(1, 0);
    cl.Ecrit<i32>(2, 4);
    EXPECT_FALSE(pcl->vbAffecte(&cl, &m_vm, &m_clErreur, 0));
    EXPECT_EQ(sTexte(), L"second");
    cl.PurgeEtVide(nullptr);
    pcl->vRelease();
    if (wType == 18) {
      STR_DeleteA(static_cast<char*>(pTexte));
    } else {
      STR_DeleteW(static_cast<wchar_t*>(pTexte));
    }
  }
}

TEST_F(CVariableAffecteTest, DynamicValuesTakeACopyOrNothingForNull) {
  CAny clValeur = Entier(9);
  CVariableSpecial* pcl = pclSpeciale(CTypeCommun::TypeANY, &clValeur);
  CSLevel cl;
  CXYString<wchar_t> s(L"texte");
  ASSERT_TRUE(cl.bFill(&s, 16, nullptr, nullptr));
  ASSERT_TRUE(pcl->vbAffecte(&cl, &m_vm, &m_clErreur, 0));
  EXPECT_EQ(clValeur.nGetType(), 16);
  cl.PurgeEtVide(nullptr);
  cl.SetTypeSimple(8 | CTypeCommun::kFLAG_NULL, false);
  ASSERT_TRUE(pcl->vbAffecte(&cl, &m_vm, &m_clErreur, 0));
  EXPECT_EQ(clValeur.nGetType(), 0);
  pcl->vRelease();
}

// A conversion that also shares byte blocks into BIN, over the bound one.
struct CConversionBIN {
  CConversionBIN() : m_pfnAvant(gstLiaisonConversion.pfnConversion) {
    ms_pfnSuivante = m_pfnAvant;
    gstLiaisonConversion.pfnConversion = &s_nConvertit;
  }
  ~CConversionBIN() { gstLiaisonConversion.pfnConversion = m_pfnAvant; }
  static int s_nConvertit(const void* pSource, unsigned short nTypeSource, void* pDestination,
                          unsigned short nTypeDestination, unsigned int nOptions, const STOCAW* pstOptions) {
    if ((nTypeSource & 0xFF) == 28 && (nTypeDestination & 0xFF) == 28) {
      void* p = CMemoireKL::s_pLitPointeur(pSource);
      strblock::Partage(p);
      CMemoireKL::s_EcritPointeur(pDestination, p);
      return 0;
    }
    return ms_pfnSuivante(pSource, nTypeSource, pDestination, nTypeDestination, nOptions, pstOptions);
  }
  static inline PFN_nConversionDepassementExt ms_pfnSuivante = nullptr;
  PFN_nConversionDepassementExt m_pfnAvant;
};

// A class of open size.
class CClasseOuverte : public test::CClasseDeuxMembres {
 public:
  using CClasseDeuxMembres::CClasseDeuxMembres;
  int vnGetSize() const override { return -1; }
};

TEST_F(CVariableAffecteTest, CompositesTakeTheBytesOfTheValue) {
  CConversionBIN clConversion;
  // Four integers: every member simple.
  test::CClasseTest* pclClasse = test::CClasseTest::s_pclCree(L"Compo");
  for (const wchar_t* psz : {L"A", L"B", L"C", L"D"}) pclClasse->AjouteMembre(psz, CTypeCommun(static_cast<u16>(8)));
  CTypeCommun clType(35);
  clType.SetTypeStructure(pclClasse);
  pclClasse->Release();  // the type's reference keeps it
  unsigned char aby[test::CClasseDeuxMembres::kTAILLE + 4];
  std::memset(aby, 0xEE, sizeof aby);
  CVariableSpecial* pcl = pclSpeciale(clType, aby);
  CSLevel cl;
  // Longer than the type: its first bytes.
  std::vector<unsigned char> tabLong(20);
  for (int i = 0; i < 20; ++i) tabLong[i] = static_cast<unsigned char>(i + 1);
  CKLBIN clLong(tabLong.data(), 20);
  ASSERT_TRUE(cl.bFill(&clLong, 28, nullptr, nullptr));
  ASSERT_TRUE(pcl->vbAffecte(&cl, &m_vm, &m_clErreur, 0));
  EXPECT_EQ(std::vector<unsigned char>(aby, aby + 16), std::vector<unsigned char>(tabLong.begin(), tabLong.begin() + 16));
  EXPECT_EQ(aby[16], 0xEE);  // nothing beyond the type
  cl.PurgeEtVide(nullptr);
  // Shorter: the rest is zero-filled.
  const unsigned char tabCourt[] = {9, 8, 7};
  CKLBIN clCourt(tabCourt, 3);
  ASSERT_TRUE(cl.bFill(&clCourt, 28, nullptr, nullptr));
  ASSERT_TRUE(pcl->vbAffecte(&cl, &m_vm, &m_clErreur, 0));
  const std::vector<unsigned char> attendu = {9, 8, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::vector<unsigned char>(aby, aby + 16), attendu);
  // A class whose members are not all simple (a dynamic string).
  {
    CTypeCommun clTypeChaine(35);
    clTypeChaine.SetTypeStructure(new test::CClasseDeuxMembres(L"AvecChaine"));
    unsigned char abyChaine[test::CClasseDeuxMembres::kTAILLE] = {};
    CVariableSpecial* pclChaine = pclSpeciale(clTypeChaine, abyChaine);
    EXPECT_FALSE(pclChaine->vbAffecte(&cl, &m_vm, &m_clErreur, 0));
    EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2421u);
    pclChaine->vRelease();
  }
  // A value that is no block: the conversion towards BIN at place 81.
  cl.PurgeEtVide(nullptr);
  cl.SetTypeSimple(150, false);
  EXPECT_FALSE(pcl->vbAffecte(&cl, &m_vm, &m_clErreur, 0));
  EXPECT_NE(std::wstring(m_clErreur.pszGetUserMessage()).find(L"81"), std::wstring::npos);
  pcl->vRelease();

  // An open size has no room to write into: refused, nothing written.
  auto* pclOuverte = new CClasseOuverte(L"Ouverte");
  CTypeCommun clTypeOuvert(35);
  clTypeOuvert.SetTypeStructure(pclOuverte);
  std::memset(aby, 0xEE, sizeof aby);
  pcl = pclSpeciale(clTypeOuvert, aby);
  cl.PurgeEtVide(nullptr);
  ASSERT_TRUE(cl.bFill(&clCourt, 28, nullptr, nullptr));
  EXPECT_FALSE(pcl->vbAffecte(&cl, &m_vm, &m_clErreur, 0));
  EXPECT_EQ(aby[0], 0xEE);
  cl.PurgeEtVide(nullptr);
  pcl->vRelease();
}

TEST_F(CVariableAffecteTest, DynamicStructuresShareOrRefuse) {
  auto* pclClasse = new test::CClasseDeuxMembres(L"S");
  pclClasse->AddRef();
  CTypeCommun clType(CTypeCommun::kTYPE_STRUCTURE_DYN);
  clType.SetTypeStructure(pclClasse);
  void* pMemoire = nullptr;
  CVariableSpecial* pcl = pclSpeciale(clType, &pMemoire);
  CObjetStructureDynamique* pclStructure = CObjetStructureDynamique::s_pclAlloueStructureDynamique(pclClasse, &m_vm, nullptr);
  ASSERT_NE(pclStructure, nullptr);
  CSLevel cl;
  Objet(cl, CTypeCommun::kTYPE_STRUCTURE_DYN, pclStructure);
  ASSERT_TRUE(pcl->vbAffecte(&cl, &m_vm, &m_clErreur, 0));
  EXPECT_EQ(pMemoire, pclStructure);
  EXPECT_EQ(pclStructure->nGetCompteur(), 2);
  // Another class: 1047, and the variable left empty.
  auto* pclAutre = new test::CClasseDeuxMembres(L"T");
  pclAutre->AddRef();
  CObjetStructureDynamique* pclStructureAutre =
      CObjetStructureDynamique::s_pclAlloueStructureDynamique(pclAutre, &m_vm, nullptr);
  Objet(cl, CTypeCommun::kTYPE_STRUCTURE_DYN, pclStructureAutre);
  EXPECT_FALSE(pcl->vbAffecte(&cl, &m_vm, &m_clErreur, 0));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1047u);
  EXPECT_EQ(pMemoire, nullptr);
  EXPECT_EQ(pclStructure->nGetCompteur(), 1);
  // A null value leaves it empty.
  cl.SetTypeSimple(CTypeCommun::kTYPE_STRUCTURE_DYN | CTypeCommun::kFLAG_NULL, false);
  EXPECT_TRUE(pcl->vbAffecte(&cl, &m_vm, &m_clErreur, 0));
  pclStructure->vRelease();
  pclStructureAutre->vRelease();
  pcl->vRelease();
  clType.Init();
  pclAutre->Release();
  pclClasse->Release();
}

TEST_F(CVariableAffecteTest, ClassInstancesAndReferences) {
  auto* pclClasse = new test::CClasseDeuxMembres(L"K");
  pclClasse->AddRef();
  CInstanceClasse* pclDestination = m_vm.pclAlloueInstanceClasse(pclClasse);
  CInstanceClasse* pclSource = m_vm.pclAlloueInstanceClasse(pclClasse);
  test::CClasseDeuxMembres::SetMembres(pclSource->pbyGetMembres(), CXYString<wchar_t>(L"nom"), 12);
  unsigned char aby[24] = {};
  std::memcpy(aby, &pclDestination, sizeof pclDestination);
  CTypeCommun clType(37);
  clType.SetTypeStructure(pclClasse);
  CVariableSpecial* pcl = pclSpeciale(clType, aby);
  CSLevel cl;
  cl.EmpileObjetUtilisateur(pclSource, pclClasse->pclGetManipulateur());
  ASSERT_TRUE(pcl->vbAffecte(&cl, &m_vm, &m_clErreur, 0));
  EXPECT_EQ(test::CClasseDeuxMembres::nEntier(pclDestination->pbyGetMembres()), 12);
  cl.PurgeEtVide(&m_vm);
  // A value list fills the members in order.
  Liste(cl, {Entier(0), Entier(44)});
  ASSERT_TRUE(pcl->vbAffecte(&cl, &m_vm, &m_clErreur, 0));
  EXPECT_EQ(test::CClasseDeuxMembres::nEntier(pclDestination->pbyGetMembres()), 44);
  // Anything else is no instance (2407).
  cl.PurgeEtVide(nullptr);
  cl.SetTypeSimple(8, false);
  EXPECT_FALSE(pcl->vbAffecte(&cl, &m_vm, &m_clErreur, 0));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2407u);
  pcl->vRelease();
  CKLClass::s_bLibereInstance(pclDestination, 0, &m_vm);
  CKLClass::s_bLibereInstance(pclSource, 0, &m_vm);
  clType.Init();
  pclClasse->Release();
}


TEST_F(CVariableAffecteTest, AnObjectReferenceGivesItsValueToAValueKind) {
  auto* pclObjet = new test::CObjetTest();
  CXYString<wchar_t> sTexte(L"valeur");
  ASSERT_TRUE(pclObjet->m_clValeur.bFill(&sTexte, 16, nullptr, nullptr));
  CXYString<wchar_t> s;
  CVariableSpecial* pcl = pclSpeciale(CTypeCommun::TypeDSTRW, &s);
  CSLevel cl;
  cl.SetTypeSimple(CTypeCommun::kTYPE_OBJET, true);
  cl.SetPointeur(static_cast<CGeneriqueObjet*>(pclObjet));
  ASSERT_TRUE(pcl->vbAffecte(&cl, &m_vm, &m_clErreur, 0));
  EXPECT_STREQ(s.pszGet(), L"valeur");
  cl.PurgeEtVide(nullptr);  // the object went with the preparation
  EXPECT_EQ(test::CObjetTest::nVivants(), 0);
  pcl->vRelease();
}

}  // namespace
}  // namespace vj
