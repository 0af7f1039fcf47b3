// Filling and reading stack slots: the fill table by type (known slot
// bytes), dynamic values, objects and instances, the machine's pushes and
// their full-stack error, integer and string reading, conversion in place
// and the holders of instances. Strings, objects and decimals are counted.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/FakeClasses.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/MachineCalculTest.h"
#include "tests/support/MachineLocale.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/strings/CXYString.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/classes/CManipuleInstance.h"
#include "vm/objects/CObjetInstanceBase.h"
#include "vm/objects/CObjetStructureDynamique.h"
#include "vm/objects/CServicesValeurVM.h"
#include "util/values/CVMFactory.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

class VMstackRemplitTest : public test::CTestAllocateurCompte {
 protected:
  void TearDown() override {
    EXPECT_EQ(m_fabrique.nNbDecimauxUtilises(), 0);
    EXPECT_EQ(test::CObjetTest::nVivants(), 0);
    EXPECT_EQ(test::nDescriptionsVivantes(), 0);
    CTestAllocateurCompte::TearDown();
  }
  static std::vector<unsigned char> Octets(const CSLevel& cl, int n) {
    return {cl.pbyGetValeur(), cl.pbyGetValeur() + n};
  }

  CVMFactory m_fabrique;
  test::CInstalleVMFactory m_installeFabrique{&m_fabrique};
  test::CInstalleServicesValeur m_installe{&gclServicesValeurVM};
  CXError m_clErreur{&gstMyModuleInfo0};
};

TEST_F(VMstackRemplitTest, NumbersAndCharactersByType) {
  struct {
    u16 wType;
    std::vector<unsigned char> source;
    u16 wSlot;
    std::vector<unsigned char> valeur;  // the first bytes of the slot's value area
  } cas[] = {
      {7, {0xFB, 0xFF}, 8, {0xFB, 0xFF, 0xFF, 0xFF}},              // I2 -5 gives I4 -5
      {3, {0xFF, 0xFF}, 8, {0xFF, 0xFF, 0x00, 0x00}},              // UI2 65535
      {2, {0xC8}, 8, {0xC8, 0, 0, 0}},                             // UI1 200
      {6, {0xFF}, 8, {0xFF, 0xFF, 0xFF, 0xFF}},                    // I1 -1
      {1, {7, 0, 0, 0}, 1, {1, 0, 0, 0}},                          // BOOL
      {4, {1, 2, 3, 4}, 4, {1, 2, 3, 4}},
      {9, {1, 2, 3, 4, 5, 6, 7, 8}, 9, {1, 2, 3, 4, 5, 6, 7, 8}},
      {14, {1, 2, 3, 4, 5, 6, 7, 8}, 14, {1, 2, 3, 4, 5, 6, 7, 8}},  // pointer-wide here
      {10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {17, {'A'}, 17, {'A', 0}},
      {81, {0x41, 0x20, 0, 0}, 81, {0x41, 0x20, 0, 0, 0, 0, 0, 0}},
      {151, std::vector<unsigned char>(16, 3), 151, std::vector<unsigned char>(16, 3)},
  };
  for (const auto& c : cas) {
    CSLevel cl;
    ASSERT_TRUE(cl.bFill(c.source.data(), c.wType, nullptr, &m_clErreur)) << c.wType;
    EXPECT_EQ(cl.wGetType(), c.wSlot) << c.wType;
    EXPECT_FALSE(cl.bProprietaire());
    EXPECT_EQ(Octets(cl, static_cast<int>(c.valeur.size())), c.valeur) << c.wType;
  }
  // The null flag of the word given passes to the slot.
  CSLevel cl;
  const i32 n = 3;
  ASSERT_TRUE(cl.bFill(&n, 0x0108, nullptr, nullptr));
  EXPECT_EQ(cl.wGetType(), 0x0108);
  // A type without an entry cannot be filled.
  EXPECT_FALSE(cl.bFill(&n, 29, nullptr, nullptr));
}

// An integer filled in place (the entries of the small integers, a member
// pushed from its kept place) makes type 8, owner 0 and its whole first
// word: its four bytes, then four zero bytes whatever its sign and whatever
// the slot held there; the value area past that word is left as it was.
TEST_F(VMstackRemplitTest, AnIntegerFillsItsWholeFirstWordAndNothingPastIt) {
  const struct {
    i32 n;
    std::vector<unsigned char> mot;
  } cas[] = {
      {0, {0, 0, 0, 0, 0, 0, 0, 0}},
      {-5, {0xFB, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}},
      {2147483647, {0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0}},
      {-2147483647 - 1, {0, 0, 0, 0x80, 0, 0, 0, 0}},
      {0x01020304, {4, 3, 2, 1, 0, 0, 0, 0}},
  };
  for (const auto& c : cas) {
    CSLevel cl;
    std::memset(cl.pbyGetValeur(), 0xA5, 16);
    cl.RemplitEntier(c.n);
    EXPECT_EQ(cl.wGetType(), 8) << c.n;
    EXPECT_FALSE(cl.bProprietaire());
    EXPECT_EQ(cl.Lit<i32>(), c.n);
    EXPECT_EQ(Octets(cl, 8), c.mot) << c.n;
    EXPECT_EQ(std::vector<unsigned char>(cl.pbyGetValeur() + 8, cl.pbyGetValeur() + 16),
              std::vector<unsigned char>(8, 0xA5))
        << c.n;
  }
}

TEST_F(VMstackRemplitTest, DatesAndTimesKeepTheirDigits) {
  CSLevel cl;
  const wchar_t szHeure[] = L"1234";
  ASSERT_TRUE(cl.bFill(szHeure, 25, nullptr, nullptr));
  EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(cl.pbyGetValeur())), L"123400000");
  const wchar_t szDate[] = L"2024022915";
  ASSERT_TRUE(cl.bFill(szDate, 24, nullptr, nullptr));
  EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(cl.pbyGetValeur())), L"20240229");
  ASSERT_TRUE(cl.bFill("0930", 129, nullptr, nullptr));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(cl.pbyGetValeur())), "093000000");
  ASSERT_TRUE(cl.bFill("20240101", 128, nullptr, nullptr));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(cl.pbyGetValeur())), "20240101");
  EXPECT_EQ(cl.wGetType(), 128);
}

TEST_F(VMstackRemplitTest, StringsAreCopiedOrShared) {
  struct {
    u16 wType;
    CTypeCommun clDescripteur;
    std::vector<char> source;
    std::string attendu;  // "" : a null string
  } cas[] = {
      {22, CTypeCommun(22, 10), {'a', 'b', 'c', 0, 0, 0, 0, 0, 0, 0}, "abc"},
      {22, CTypeCommun(22, 0xFFFFFFFFu), {'x', 'y', 0}, "xy"},
      {22, CTypeCommun(22, 4), {'w', 'x', 'y', 'z'}, "wxyz"},  // the whole field, no zero read past it
      {21, CTypeCommun(21, 5), {2, 'p', 'q', 'r'}, "pq"},
      {21, CTypeCommun(21, 5), {0, 'p'}, ""},
      {21, CTypeCommun(21, 3), {3, 'p', 'q', 'r'}, "pqr"},  // full
      {21, CTypeCommun(21, 3), {'\xC8', 'p', 'q', 'r'}, "pqr"},  // length byte 200: the field's 3, not past it
      {23, CTypeCommun(23, 6), {'z', 'e', 0, 'q'}, "ze"},
      {19, CTypeCommun(19, 4), {'a', 'b', 'c', 'd', 0}, "abcd"},
  };
  for (const auto& c : cas) {
    CSLevel cl;
    ASSERT_TRUE(cl.bFill(c.source.data(), c.wType, &c.clDescripteur, nullptr));
    EXPECT_EQ(cl.wGetType(), 19);
    EXPECT_TRUE(cl.bProprietaire());
    const auto* psz = static_cast<const char*>(cl.pGetPointeur());
    if (c.attendu.empty()) {
      EXPECT_EQ(psz, nullptr);
    } else {
      ASSERT_NE(psz, nullptr);
      EXPECT_EQ(std::string(psz), c.attendu);
      EXPECT_EQ(strblock::Header(psz)->nLength, c.attendu.size());
    }
    cl.PurgeEtVide(nullptr);
  }
  // A shared string gets one reference more; a query name in 8-bit becomes
  // a wide string; a C string is copied.
  CXYString<wchar_t> s(L"partage");
  CSLevel cl;
  ASSERT_TRUE(cl.bFill(&s, 16, nullptr, nullptr));
  EXPECT_EQ(cl.pGetPointeur(), s.pszGet());
  EXPECT_EQ(s.nGetCompteur(), 2);
  cl.PurgeEtVide(nullptr);
  CXYString<char> sRequete("Req\xE9");
  ASSERT_TRUE(cl.bFill(&sRequete, 134, nullptr, nullptr));
  EXPECT_EQ(cl.wGetType(), 16);
  EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(cl.pGetPointeur())), L"Req\u00E9");
  cl.PurgeEtVide(nullptr);
  const char* pszC = "c";
  ASSERT_TRUE(cl.bFill(&pszC, 18, nullptr, nullptr));
  EXPECT_STREQ(static_cast<const char*>(cl.pGetPointeur()), "c");
  cl.PurgeEtVide(nullptr);
  // The two internal values.
  ASSERT_TRUE(cl.bFill(nullptr, 51, nullptr, nullptr));
  EXPECT_EQ(strblock::Header(cl.pGetPointeur())->nLength, 1u);
  EXPECT_EQ(static_cast<const unsigned char*>(cl.pGetPointeur())[0], 0xFF);
  EXPECT_EQ(strblock::Header(cl.pGetPointeur())->dwFlags, 1u);
  cl.PurgeEtVide(nullptr);
  ASSERT_TRUE(cl.bFill(nullptr, 52, nullptr, nullptr));
  EXPECT_EQ(strblock::Header(cl.pGetPointeur())->nLength, 4u);
  cl.PurgeEtVide(nullptr);
  // A fixed block of n bytes, and a shared one.
  const unsigned char aby[3] = {1, 2, 3};
  const CTypeCommun clBin(28, 3);
  ASSERT_TRUE(cl.bFill(aby, 28, &clBin, nullptr));
  EXPECT_EQ(strblock::Header(cl.pGetPointeur())->nLength, 3u);
  cl.PurgeEtVide(nullptr);
}

TEST_F(VMstackRemplitTest, DynamicValuesAndDecimals) {
  CSLevel cl;
  CAny clVide;
  ASSERT_TRUE(cl.bConvertTypeANY(&clVide, nullptr));
  EXPECT_EQ(cl.wGetType(), 0x0108);  // a null integer, not EMPTY
  ASSERT_TRUE(cl.bFill(&clVide, 31, nullptr, nullptr));
  EXPECT_EQ(cl.wGetType(), 0x0108);

  CAny clDate;
  clDate.__SetType(25);
  const wchar_t szHeure[10] = L"12";  // the native form: 9 characters and a zero
  clDate.pclGetKind()->SetValue(szHeure);
  clDate.SetNull(true);
  ASSERT_TRUE(cl.bConvertTypeANY(&clDate, nullptr));
  EXPECT_EQ(cl.wGetType(), 0x0119);
  EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(cl.pbyGetValeur())), L"120000000");

  // A decimal pointer is copied by the value factory; packed bytes are set.
  IDecimal* pi = m_fabrique.piCreeDecimal(nullptr);
  ASSERT_TRUE(cl.bFill(&pi, 13, nullptr, nullptr));
  EXPECT_NE(cl.pGetPointeur(), pi);
  EXPECT_EQ(m_fabrique.nNbDecimauxUtilises(), 2);
  cl.PurgeEtVide(nullptr);
  m_fabrique.LibereDecimal(pi);
  const unsigned char abyPacked[4] = {0x39, 0x30, 0, 0};  // 12345 at scale 2: 123.45
  cl.FillDecimal(abyPacked, CTypeCommun(13, (8 << 8) | 2));
  EXPECT_EQ(cl.wGetType(), 13);
  EXPECT_EQ(static_cast<IDecimal*>(cl.pGetPointeur())->nScale(), 2);
  cl.PurgeEtVide(nullptr);
}

TEST_F(VMstackRemplitTest, InstancesStructuresAndObjects) {
  auto* pclClasse = new test::CClasseDeuxMembres(L"Client");
  pclClasse->AddRef();
  test::CMachineLocale vm;
  CInstanceClasse* pclInstance = vm.pclAlloueInstanceClasse(pclClasse);

  // An instance: both counts taken, the class's manipulator, its class.
  unsigned char abyInstance[24] = {};
  std::memcpy(abyInstance, &pclInstance, sizeof pclInstance);
  CSLevel cl;
  ASSERT_TRUE(cl.bFill(abyInstance, 37, nullptr, nullptr));
  EXPECT_EQ(cl.wGetType(), 37);
  EXPECT_TRUE(cl.bProprietaire());
  EXPECT_EQ(cl.Lit<CKLManipClass*>(CSLevel::kOFFSET_MOT1), pclClasse->pclGetManipulateur());
  EXPECT_EQ(cl.clGetType().pclGetTypeStructure(), pclClasse);
  EXPECT_EQ(pclInstance->nGetCompteTotal(), 2);
  EXPECT_EQ(pclInstance->nGetCompteLangage(), 2);
  CInstanceClasse* pclLue = nullptr;
  EXPECT_EQ(cl.eGetInstance(pclLue, nullptr, nullptr), CInstanceClasse::ETAT_UTILISABLE);
  EXPECT_EQ(pclLue, pclInstance);
  {
    CManipuleInstance clDetenteur;
    ASSERT_TRUE(cl.bCreeInstance(clDetenteur, nullptr, nullptr, L"c"));
    EXPECT_EQ(clDetenteur.pclGetInstance(), pclInstance);
    EXPECT_EQ(pclInstance->nGetCompteTotal(), 3);
  }
  cl.PurgeEtVide(nullptr);
  EXPECT_EQ(pclInstance->nGetCompteTotal(), 1);
  // No memory: 2414 with the class name.
  CTypeCommun clType(37);
  clType.SetTypeStructure(pclClasse);
  EXPECT_FALSE(cl.bFill(nullptr, 37, &clType, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2414u);
  EXPECT_NE(std::wstring(m_clErreur.pszGetUserMessage()).find(L"Client"), std::wstring::npos);
  // No instance: a null 37 that owns nothing.
  unsigned char abyVide[24] = {};
  ASSERT_TRUE(cl.bFill(abyVide, 37, nullptr, nullptr));
  EXPECT_EQ(cl.wGetType(), 37);
  EXPECT_FALSE(cl.bProprietaire());
  m_clErreur.RAZ();
  CManipuleInstance clDetenteur;
  EXPECT_FALSE(cl.bCreeInstance(clDetenteur, nullptr, &m_clErreur, L"c"));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2401u);
  EXPECT_NE(std::wstring(m_clErreur.pszGetDebugMessage()).find(L"Classe:CreeInstance"), std::wstring::npos);

  // A dynamic structure: counted; one without data says so in word 1.
  CObjetStructureDynamique* pclStructure =
      CObjetStructureDynamique::s_pclAlloueStructureDynamique(pclClasse, nullptr, nullptr);
  const CTypeCommun clDyn(0x1024);
  ASSERT_TRUE(cl.bFill(&pclStructure, 0x1024, &clDyn, nullptr));
  EXPECT_EQ(pclStructure->nGetCompteur(), 2);
  cl.PurgeEtVide(nullptr);
  pclStructure->vAddRef();
  pclStructure->LibereInstanceStructureDynamique(nullptr);
  ASSERT_TRUE(cl.bFill(&pclStructure, 0x1024, &clDyn, nullptr));
  EXPECT_EQ(cl.pGetPointeur(), nullptr);
  EXPECT_EQ(cl.Lit<u32>(CSLevel::kOFFSET_MOT1), 1u);
  m_clErreur.RAZ();
  EXPECT_FALSE(cl.bCreeInstance(clDetenteur, nullptr, &m_clErreur, L"s"));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2402u);
  EXPECT_NE(std::wstring(m_clErreur.pszGetDebugMessage()).find(L"Structure:CreeInstance"), std::wstring::npos);
  cl.PurgeEtVide(nullptr);
  pclStructure->vRelease();
  // A static structure's slot holds its memory.
  unsigned char abyStructure[test::CClasseDeuxMembres::kTAILLE] = {};
  CTypeCommun clStatique(36);
  clStatique.SetTypeStructure(pclClasse);
  ASSERT_TRUE(cl.bFill(abyStructure, 36, &clStatique, nullptr));
  EXPECT_EQ(cl.pGetPointeur(), abyStructure);
  EXPECT_EQ(cl.clGetType().pclGetTypeStructure(), pclClasse);
  ASSERT_TRUE(cl.bCreeInstance(clDetenteur, nullptr, nullptr, L"s"));
  EXPECT_EQ(clDetenteur.eGetGenre(), CManipuleInstance::GENRE_STRUCTURE_STATIQUE);
  cl.PurgeEtVide(nullptr);
  // Any other value designates no instance.
  cl.SetTypeSimple(8, false);
  EXPECT_FALSE(cl.bCreeInstance(clDetenteur, nullptr, &m_clErreur, L"n"));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2403u);

  // An object-base value of another family pushes its value object.
  ASSERT_TRUE(cl.bFill(nullptr, 108, nullptr, nullptr) == false);
  void* piNul = nullptr;
  ASSERT_TRUE(cl.bFill(&piNul, 108, nullptr, nullptr));
  EXPECT_EQ(cl.wGetType(), 0x0108);
  pclStructure = CObjetStructureDynamique::s_pclAlloueStructureDynamique(pclClasse, nullptr, nullptr);
  IObjetBase* pi = pclStructure->vpiGetObjetBase();
  ASSERT_TRUE(cl.bFill(&pi, 108, nullptr, nullptr));
  EXPECT_EQ(cl.wGetType(), 0x1024);
  EXPECT_EQ(pclStructure->nGetCompteur(), 3);
  cl.PurgeEtVide(nullptr);
  pi->vRelease();
  pclStructure->vRelease();
  // A multiple-value object.
  auto* pclMulti = new CObjetMultiValeur();
  CSLevel tab[2];
  tab[0].SetTypeSimple(8, false);
  tab[1].SetTypeSimple(12, false);
  pclMulti->RecupereValeur(tab, 2);
  IObjetBase* piMulti = pclMulti;
  ASSERT_TRUE(cl.bFill(&piMulti, 108, nullptr, nullptr));
  EXPECT_EQ(cl.wGetType(), 139);
  EXPECT_EQ(cl.nGetCompte(), 2);
  cl.PurgeEtVide(nullptr);
  pclMulti->vRelease();

  CKLClass::s_bLibereInstance(pclInstance, 0, &vm);
  clType.Init();
  clStatique.Init();
  pclClasse->Release();
}

TEST_F(VMstackRemplitTest, APushThatReachesTheStackLimitIsRefused) {
  test::CMachineLocale vm;
  const int nLimite = static_cast<int>(vm.pclGetLimitePile() - vm.pclGetDebutPile());
  const int nFin = static_cast<int>(vm.pclGetFinPile() - vm.pclGetDebutPile());
  // Empty slots up to two before the limit.
  while (vm.nGetNbNiveaux() < nLimite - 2) ASSERT_NE(vm.pclEmpileNiveau(), nullptr);
  const i32 n = 1;
  EXPECT_TRUE(vm.bPush(&n, 8, nullptr, nullptr));
  EXPECT_EQ(vm.pclGetErreur()->nGetUserErrorCode(), 0u);
  EXPECT_FALSE(vm.bPush(&n, 8, nullptr, nullptr));  // the last slot before the limit: filled, then refused
  EXPECT_EQ(vm.nGetNbNiveaux(), nLimite);
  EXPECT_EQ(vm.pclGetNiveau(1)->Lit<i32>(), 1);
  EXPECT_EQ(vm.pclGetErreur()->nGetUserErrorCode(), 1058u);
  EXPECT_NE(std::wstring(vm.pclGetErreur()->pszGetDebugMessage()).find(L"Source/VMstack, 1850"), std::wstring::npos);
  // Beyond the limit a push goes into the reserve and is refused.
  vm.pclGetErreur()->RAZ();
  EXPECT_FALSE(vm.bPush(&n, 8, nullptr, nullptr));
  EXPECT_EQ(vm.nGetNbNiveaux(), nLimite + 1);
  EXPECT_EQ(vm.pclGetErreur()->nGetUserErrorCode(), 1058u);
  // At the end of the array no slot is left: nothing written.
  while (vm.nGetNbNiveaux() < nFin) ASSERT_NE(vm.pclEmpileNiveau(), nullptr);
  vm.pclGetErreur()->RAZ();
  EXPECT_FALSE(vm.bPush(&n, 8, nullptr, nullptr));
  EXPECT_EQ(vm.nGetNbNiveaux(), nFin);
  EXPECT_EQ(vm.pclGetErreur()->nGetUserErrorCode(), 1058u);
  // A string push is checked the same way.
  vm.pclGetErreur()->RAZ();
  EXPECT_FALSE(vm.__bPushStr(L"x"));
  EXPECT_EQ(vm.nGetNbNiveaux(), nFin);
  EXPECT_EQ(vm.pclGetErreur()->nGetUserErrorCode(), 1058u);
  vm.DepileVersNiveau(nLimite - 2);
  vm.pclGetErreur()->RAZ();
  EXPECT_TRUE(vm.__bPushStr(L"abc"));
  EXPECT_STREQ(static_cast<const wchar_t*>(vm.pclGetNiveau(1)->pGetPointeur()), L"abc");
  EXPECT_FALSE(vm.__bPushStr(nullptr));  // fills the last slot before the limit, then refused
  EXPECT_EQ(vm.pclGetErreur()->nGetUserErrorCode(), 1058u);
  EXPECT_EQ(vm.pclGetNiveau(1)->wGetType(), 16);
  EXPECT_EQ(vm.pclGetNiveau(1)->pGetPointeur(), nullptr);
  vm.DepileVersNiveau(0);
}

TEST_F(VMstackRemplitTest, ReadingIntegersAndStrings) {
  CSLevel cl;
  int n = 0;
  EXPECT_TRUE(cl.bGetIntDirect(n, CSLevel::kENTIER_VIDE_ACCEPTE, &m_clErreur));
  EXPECT_EQ(static_cast<u32>(n), 0x87654321u);
  EXPECT_FALSE(cl.bGetIntDirect(n, 0, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1019u);
  cl.SetTypeSimple(8, false);
  cl.Ecrit<i32>(-9);
  EXPECT_TRUE(cl.bGetIntDirect(n, 0, nullptr));
  EXPECT_EQ(n, -9);
  cl.SetTypeSimple(14, false);
  cl.Ecrit<u64>(0x100000005ull);
  EXPECT_TRUE(cl.bGetIntDirect(n, CSLevel::kENTIER_UIX_DIRECT, nullptr));
  EXPECT_EQ(n, 5);

  CXYString<wchar_t> s;
  cl.SetTypeSimple(8, false);
  m_clErreur.RAZ();
  EXPECT_EQ(cl.eGetStringAU(s, &m_clErreur), 2);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1019u);
  EXPECT_EQ(cl.pstGetStringAU(nullptr), nullptr);
  CXYString<char> sa("\xE9t\xE9");
  cl.SetTypeSimple(19, true);
  cl.SetPointeur(sa.pszGet());
  strblock::Partage(const_cast<char*>(sa.pszGet()));
  EXPECT_EQ(cl.eGetStringAU(s, nullptr), 0);
  EXPECT_STREQ(s.pszGet(), L"\u00E9t\u00E9");
  CSLevel::STChaineAU* pst = cl.pstGetStringAU(nullptr);
  ASSERT_NE(pst, nullptr);
  EXPECT_EQ(pst->pChaine, sa.pszGet());
  EXPECT_EQ(pst->clType.wGetType(), 19);
  cl.ConversionUnicode();
  EXPECT_EQ(cl.wGetType(), 16);
  EXPECT_EQ(sa.nGetCompteur(), 1);
  EXPECT_STREQ(static_cast<const wchar_t*>(cl.pGetPointeur()), L"\u00E9t\u00E9");
  STOCAW st;
  st.nCodePage = 1252;
  cl.ConversionAnsi(&st);
  EXPECT_EQ(cl.wGetType(), 19);
  EXPECT_STREQ(static_cast<const char*>(cl.pGetPointeur()), "\xE9t\xE9");
  cl.PurgeEtVide(nullptr);
}

TEST_F(VMstackRemplitTest, PreparingObjectAndMultiTypeSlots) {
  CSLevel cl;
  EXPECT_EQ(cl.ePrepareValeur(0, nullptr, nullptr), 1);
  auto* pcl = new test::CObjetTest();
  pcl->m_clValeur.SetTypeSimple(8, false);
  pcl->m_clValeur.Ecrit<i32>(4);
  cl.SetTypeSimple(CSLevel::kTYPE_OBJET, true);
  cl.SetPointeur(pcl);
  EXPECT_EQ(cl.ePrepareValeur(0, nullptr, nullptr), 2);
  EXPECT_EQ(cl.wGetType(), 8);
  EXPECT_EQ(cl.Lit<i32>(), 4);
  EXPECT_EQ(test::CObjetTest::nVivants(), 0);  // released

  cl.PrepareRetourMultiType(2);
  static_cast<CSLevel*>(cl.pGetPointeur())[0].SetTypeSimple(12, false);
  static_cast<CSLevel*>(cl.pGetPointeur())[1].SetTypeSimple(8, false);
  EXPECT_EQ(cl.ePrepareValeur(CSLevel::kPREPARE_GARDE_MULTI_TYPE, nullptr, nullptr), 1);
  EXPECT_EQ(cl.wGetType(), 140);
  const CTypeCommun clVoulu(8);
  ASSERT_TRUE(cl.bPrepareObjetOuValeur(nullptr, nullptr, 0, &clVoulu));
  EXPECT_EQ(cl.wGetType(), 8);

  // An object that cannot push fails the preparation.
  auto* pclMuet = new test::CObjetTest();
  pclMuet->m_bEmpile = false;
  cl.SetTypeSimple(CSLevel::kTYPE_OBJET, true);
  cl.SetPointeur(pclMuet);
  EXPECT_EQ(cl.ePrepareValeur(0, nullptr, &m_clErreur), 0);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1150u);
  EXPECT_EQ(test::CObjetTest::nVivants(), 0);

  // A value that a dynamic value cannot take: 1053.
  cl.SetTypeSimple(144, false);
  CAny clValeur;
  EXPECT_FALSE(cl.bGetValeurAny(clValeur, 0, nullptr, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1053u);
  cl.SetTypeSimple(8, false);
  cl.Ecrit<i32>(6);
  ASSERT_TRUE(cl.bGetValeurAny(clValeur, 0, nullptr, nullptr));
  EXPECT_EQ(clValeur.nGetType(), 8);
}

TEST_F(VMstackRemplitTest, MultiValueFilledFromSlots) {
  CSLevel tab[3];
  tab[0].SetTypeSimple(8, false);
  tab[0].Ecrit<i32>(7);
  tab[1].PrepareRetourMultiType(2);
  static_cast<CSLevel*>(tab[1].pGetPointeur())[0].SetTypeSimple(8, false);
  static_cast<CSLevel*>(tab[1].pGetPointeur())[0].Ecrit<i32>(11);
  static_cast<CSLevel*>(tab[1].pGetPointeur())[1].SetTypeSimple(12, false);
  auto* pcl = new test::CObjetTest();
  pcl->m_clValeur.SetTypeSimple(8, false);
  pcl->m_clValeur.Ecrit<i32>(13);
  tab[2].SetTypeSimple(CSLevel::kTYPE_OBJET, true);
  tab[2].SetPointeur(pcl);

  auto* pclMulti = new CObjetMultiValeur();
  ASSERT_TRUE(pclMulti->bRemplitValeur(tab, 3, nullptr, &m_clErreur));
  ASSERT_EQ(pclMulti->nGetNbNiveaux(), 3);
  const CSLevel* tabMulti = pclMulti->pclGetNiveaux();
  EXPECT_EQ(tabMulti[0].wGetType(), 8);
  EXPECT_EQ(tabMulti[0].Lit<i32>(), 7);
  EXPECT_EQ(tabMulti[1].wGetType(), 8);  // the multi-type slot's first value
  EXPECT_EQ(tabMulti[1].Lit<i32>(), 11);
  EXPECT_EQ(tabMulti[2].wGetType(), 8);  // what the object pushes
  EXPECT_EQ(tabMulti[2].Lit<i32>(), 13);
  EXPECT_EQ(tab[2].wGetType(), CSLevel::kTYPE_OBJET);  // the sources stay
  EXPECT_EQ(tab[1].wGetTypeMasque(), CSLevel::kTYPE_MULTI_TYPE);

  // An object that cannot give its value: false, the slots filled so far
  // kept and the rest empty.
  pcl->m_bEmpile = false;
  EXPECT_FALSE(pclMulti->bRemplitValeur(tab, 3, nullptr, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1150u);
  ASSERT_EQ(pclMulti->nGetNbNiveaux(), 3);
  EXPECT_EQ(pclMulti->pclGetNiveaux()[0].Lit<i32>(), 7);
  EXPECT_EQ(pclMulti->pclGetNiveaux()[1].Lit<i32>(), 11);
  EXPECT_EQ(pclMulti->pclGetNiveaux()[2].wGetType(), 0);
  EXPECT_EQ(pclMulti->vRelease(), 0);

  for (CSLevel& cl : tab) cl.PurgeEtVide(nullptr);
  EXPECT_EQ(test::CObjetTest::nVivants(), 0);
}

class CObjetInstanceTest final : public CObjetInstanceBase {
 public:
  int eGetType() override { return TYPE_CLASSE; }
  unsigned short vwGetFullType(CVM*) override { return 37; }
};

TEST_F(VMstackRemplitTest, AnInstanceObjectGivesBackWhatItHolds) {
  auto* pclClasse = new test::CClasseDeuxMembres(L"Client");
  pclClasse->AddRef();
  CObjetStructureDynamique* pclStructure =
      CObjetStructureDynamique::s_pclAlloueStructureDynamique(pclClasse, nullptr, nullptr);
  auto* pcl = new CObjetInstanceTest();
  pcl->SetObjetStructureDynamique(pclStructure);
  EXPECT_EQ(pclStructure->nGetCompteur(), 2);
  pcl->vAddRef();
  pcl->vRelease();
  EXPECT_EQ(pclStructure->nGetCompteur(), 2);  // still held
  pcl->vRelease();
  EXPECT_EQ(pclStructure->nGetCompteur(), 1);  // its reference given back
  pclStructure->vRelease();
  pclClasse->Release();
}

// Components see the instance object through its object-base face: one
// count for both roots.
TEST_F(VMstackRemplitTest, AnInstanceObjectIsItsOwnObjectBaseWithOneCount) {
  auto* pcl = new CObjetInstanceTest();
  IObjetBase* pi = pcl->vpiGetIObjetBase(nullptr, nullptr);
  ASSERT_EQ(pi, static_cast<IObjetBase*>(pcl));
  EXPECT_EQ(pcl->nGetCompteur(), 2);
  EXPECT_EQ(pi->vAddRef(), 3);
  EXPECT_EQ(pi->vpclGetCGeneriqueObjet(), static_cast<CGeneriqueObjet*>(pcl));
  EXPECT_EQ(pcl->nGetCompteur(), 4);
  pcl->vRelease();
  pi->vRelease();
  pi->vRelease();
  EXPECT_EQ(pcl->nGetCompteur(), 1);
  pcl->vRelease();
}

// Conversions through the machine's conversion (the fake library bound).
class VMstackConversionTest : public test::CTestMachineCalcul {};

TEST_F(VMstackConversionTest, ConvertInPlaceAndPop) {
  CSLevel cl;
  cl.SetTypeSimple(12, false);
  cl.Ecrit<double>(2.5);
  ASSERT_TRUE(cl.bConvertit(8, nullptr, nullptr));
  EXPECT_EQ(cl.wGetType(), 8);
  EXPECT_EQ(cl.Lit<i32>(), 2);  // the machine's integer
  EXPECT_FALSE(cl.bProprietaire());
  ASSERT_TRUE(cl.bConvertit(16, nullptr, nullptr));
  EXPECT_EQ(cl.wGetType(), 16);
  EXPECT_TRUE(cl.bProprietaire());
  EXPECT_STREQ(static_cast<const wchar_t*>(cl.pGetPointeur()), L"2");
  CXYString<wchar_t> s;
  ASSERT_TRUE(cl.bGetStringConversion(s, 0, nullptr, nullptr));
  EXPECT_EQ(s.pszGet(), cl.pGetPointeur());
  int n = 0;
  ASSERT_TRUE(cl.bGetIntDirect(n, 0, nullptr));
  EXPECT_EQ(n, 2);
  cl.PurgeEtVide(nullptr);
  s.Vide();

  test::CMachineLocale vm;
  const double d = 0;
  ASSERT_TRUE(vm.bPush(&d, 12, nullptr, nullptr));
  EXPECT_EQ(vm.ePopBool(), 1);
  const i32 n5 = 5;
  ASSERT_TRUE(vm.bPush(&n5, 8, nullptr, nullptr));
  EXPECT_EQ(vm.ePopBool(), 0);
  ASSERT_TRUE(vm.bPush(&d, 0x010C, nullptr, nullptr));  // a null real
  EXPECT_EQ(vm.ePopBool(), 2);
  const u64 dt = 0;
  ASSERT_TRUE(vm.bPush(&dt, 26, nullptr, nullptr));
  EXPECT_EQ(vm.ePopBool(), 3);
  EXPECT_EQ(vm.nGetNbNiveaux(), 0);
  ASSERT_TRUE(vm.bPush(&n5, 8, nullptr, nullptr));
  ASSERT_TRUE(vm.bPush(&d, 12, nullptr, nullptr));
  ASSERT_TRUE(vm.__bReadIntOnStack(2, n));
  EXPECT_EQ(n, 5);
  ASSERT_TRUE(vm.bPopStringConversion(s, nullptr, nullptr));
  EXPECT_STREQ(s.pszGet(), L"0");
  s.Vide();
  ASSERT_TRUE(vm.bPush(&dt, 26, nullptr, nullptr));
  EXPECT_FALSE(vm.__bReadIntOnStack(1, n));
  vm.bDepileNiveau(2);
}

}  // namespace
}  // namespace vj
