// Native calls against a small library the tests build
// (tests/support/bibliotheques/NatifTest.cpp): integers, 64-bit integers,
// reals, a 12-byte structure and texts both ways, null text arguments,
// interface calls, the errors of a missing library or function, of an
// argument that cannot be passed and of a callee that raises, errno after a
// call, the locale reset, and the small built-ins around native code.
#include <gtest/gtest.h>

#include <unistd.h>

#include <clocale>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/FakeClasses.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/builtins/tests/ComposanteVMTest.h"
#include "vm/objects/CAppelAPI.h"
#include "vm/objects/CGestionDLL.h"
#include "vm/objects/CObjetAPI.h"
#include "tests/support/ClassesExecution.h"
#include "vm/objects/CObjetStructureDynamique.h"
#include "vm/objects/CServicesValeurVM.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

// Each byte of the path becomes one wide character, which holds for an ASCII path. The string
// lasts as long as the program, so the c_str() pointers handed to the calls stay valid.
const std::wstring ksBibliotheque = [] {
  const std::string s = std::string(VJ_TEST_BIBLIOTHEQUES) + "/vjtestnatif.so";
  return std::wstring(s.begin(), s.end());
}();

// A structure of three 32-bit integers (12 bytes).
class CTriple final : public test::CClasseTest {
 public:
  // Type 8 is a 32-bit integer, so members A, B and C lie at offsets 0, 4 and 8. The tests copy
  // i32[3] arrays straight over that memory and depend on this order.
  CTriple() {
    SetNom(L"Triple");
    for (const wchar_t* psz : {L"A", L"B", L"C"}) AjouteMembre(psz, CTypeCommun(static_cast<u16>(8)));
  }
};

// A native call is prepared on the machine's stack: placeholders for the fixed arguments first,
// then the native arguments in order. The Appelle helpers run the method and hand back its dynamic
// value, and DepileVersNiveau(0) empties the stack between calls. The fixture also saves and
// restores the global native-call options, which some tests change.
class NatifVM : public test::ComposanteVM {
 protected:
  void SetUp() override {
    ComposanteVM::SetUp();
    m_vm = std::make_unique<test::CVMTenue>(m_env.pclCreeProjet());
    // ms_nOptionGlobal is a static that outlives the test, so its value is saved here for TearDown
    // to put back.
    m_nOptionAvant = CObjetAPI::ms_nOptionGlobal.load();
  }
  void TearDown() override {
    (*m_vm)->DepileVersNiveau(0);
    // The stack is emptied while the machine still exists, and the machine goes before the base
    // fixture takes down the environment it was created in.
    m_vm.reset();
    CObjetAPI::ms_nOptionGlobal = m_nOptionAvant;
    ComposanteVM::TearDown();
  }
  CVM* vm() const { return m_vm->pcl(); }

  // Pushes the call's slots (nFixe placeholders for the fixed arguments,
  // then those the test pushed since the last call), runs the method with
  // the stub's arguments and answers its dynamic value.
  CAny Appelle(const char* pszMethode, int nSyntaxe, std::vector<STArgumentStub> tabArg, int nNbArgument) {
    STKLAppel st;
    st.piVM = vm();
    st.nSyntaxe = nSyntaxe;
    // The count covers the placeholders as well as the native arguments: AppelDLL by name with two
    // integers gives 2 + 2 = 4.
    st.nNbParametre = nNbArgument;
    // An error read after the call therefore belongs to this call and not to an earlier one.
    m_pcl->RAZError();
    CResultatStub cl = AppelleAvec(pszMethode, tabArg, &st);
    return cl.m_clAny;
  }
  void PushI4(i32 n) { ASSERT_TRUE(vm()->bPushInt(n)); }
  void PushTexteW(const wchar_t* psz) { ASSERT_TRUE(vm()->bPushStringW(psz)); }
  void PushTexteA(const char* psz) { ASSERT_TRUE(vm()->bPushStringA(psz)); }
  // T must have the size the type code stands for: double for 12, float for 11, i16 for 3. The
  // type is set before the value is written into the slot.
  template <typename T>
  void PushValeur(u16 wType, T v) {
    CSLevel* pcl = vm()->pclEmpileNiveau();
    ASSERT_NE(pcl, nullptr);
    pcl->SetTypeSimple(wType, false);
    pcl->Ecrit<T>(v);
  }
  // A null value of a type.
  void PushNull(u16 wType) {
    CSLevel* pcl = vm()->pclEmpileNiveau();
    ASSERT_NE(pcl, nullptr);
    // The slot keeps its type beside the null flag, so a null wide text and a null 8-bit text
    // remain distinct.
    pcl->SetTypeSimple(static_cast<u16>(wType | CTypeCommun::kFLAG_NULL), false);
    pcl->SetPointeur(nullptr);
  }
  // AppelDLL(library, function) with the slots pushed after two placeholders.
  CAny AppelleFonction(const wchar_t* pszFonction, int nNatif) {
    // stElement takes the address of the pointer, not the text, so both pointers sit in members
    // that outlive the call.
    m_psz1 = ksBibliotheque.c_str();
    m_psz2 = pszFonction;
    return Appelle("AppelDLL", 0, {stElement(&m_psz1), stElement(&m_psz2)}, 2 + nNatif);
  }
  // API(description): one placeholder.
  CAny AppelleDescription(CObjetAPI* pcl, int nNatif) {
    m_pAPI = pcl;
    // Syntax 3 takes the description object in place of the two names, hence one placeholder
    // instead of two.
    return Appelle("AppelDLL", 3, {stElement(&m_pAPI)}, 1 + nNatif);
  }
  // The count must match the call that follows: 2 before AppelleFonction or AppelInterface, 1
  // before AppelleDescription. The fixed arguments themselves travel in the stubs, so the pushed
  // zeros only hold their places.
  void Fixes(int n) {
    for (int i = 0; i < n; ++i) PushI4(0);
  }
  CXError* pclErreur() const { return m_pcl->pclGetError(); }
  // The result of the conversion is not looked at: a value that gives no integer reads as 0. Tests
  // that expect 0 therefore check the error code as well.
  static i32 nEntier(const CAny& cl) {
    int n = 0;
    cl.nGetINT(&n);
    return n;
  }

  std::unique_ptr<test::CVMTenue> m_vm;
  int m_nOptionAvant = 0;
  const wchar_t* m_psz1 = nullptr;
  const wchar_t* m_psz2 = nullptr;
  void* m_pAPI = nullptr;
  // As a member, it is in place from before SetUp until after TearDown, so structures pushed on
  // the stack are recognised throughout the test.
  test::CInstalleServicesValeur m_installeServices{&gclServicesValeurVM};
};

// No type is declared here: the callee receives what the slots hold. The two placeholders take
// positions 1 and 2, so the value 2 is at position 3 and 40 at position 4.
TEST_F(NatifVM, IntegersGoAsTwoWordsFromPositionThreeAndComeBack) {
  Fixes(2);
  PushI4(2);
  PushI4(40);
  const CAny cl = AppelleFonction(L"NatAddition", 2);
  EXPECT_EQ(pclErreur()->eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  EXPECT_EQ(cl.nGetTypeCode(), 8);
  EXPECT_EQ(nEntier(cl), 42);
}

TEST_F(NatifVM, DeclaredTypesGive64BitIntegersAndRealsBothWays) {
  struct STCas {
    const wchar_t* pszFonction;
    u16 wType;
    double dArgument1;
    double dArgument2;
    double dAttendu;
  };
  // 1099511627776 is 2 to the 40th, so a value cut to 32 bits could not give the expected sum. All
  // the reals here are exact in binary, even as 32-bit floats.
  const STCas tab[] = {
      {L"NatAddition64", 9, 1099511627776.0, 5.0, 1099511627781.0},
      {L"NatMoitie", 12, 5.0, 0, 2.5},
      {L"NatDouble", 11, 1.25, 0, 2.5},
  };
  for (const STCas& c : tab) {
    CObjetAPI* pcl = new CObjetAPI(CObjetAPI::kOPTION_DEFAUT, ksBibliotheque.c_str(), c.pszFonction);
    pcl->SetTypeRetourDirect(c.wType);
    pcl->clGetParametres().pclAjoute()->SetTypeDirect(c.wType);
    const int nNatif = c.wType == 9 ? 2 : 1;
    if (nNatif == 2) pcl->clGetParametres().pclAjoute()->SetTypeDirect(c.wType);
    Fixes(1);
    // The arguments are pushed as 64-bit reals whatever the row's type, so the declared parameter
    // type has to drive the conversion: to a 64-bit integer for 9, to a 32-bit real for 11.
    PushValeur<double>(12, c.dArgument1);
    if (nNatif == 2) PushValeur<double>(12, c.dArgument2);
    const CAny cl = AppelleDescription(pcl, nNatif);
    EXPECT_EQ(pclErreur()->eGetErrorLevel(), CXError::ERRORLEVEL_NONE) << c.wType;
    EXPECT_EQ(cl.nGetTypeCode(), c.wType);
    // The 64-bit sum is read and compared as an integer, so no rounding can hide a wrong low bit.
    if (c.wType == 9) {
      long long n = 0;
      cl.nGetINT_64(&n);
      EXPECT_EQ(n, 1099511627781LL);
    } else {
      double d = 0;
      cl.nGetREAL(&d);
      EXPECT_DOUBLE_EQ(d, c.dAttendu);
    }
    vm()->DepileVersNiveau(0);
    pcl->Release();
  }
}

TEST_F(NatifVM, TextsGoByAddressAndNullTextsAsNullAddresses) {
  // A wide text, an 8-bit text in Windows-1252 (é is 0xE9), and null texts.
  Fixes(2);
  PushTexteW(L"abcd");
  EXPECT_EQ(nEntier(AppelleFonction(L"NatLongueurW", 1)), 4);
  vm()->DepileVersNiveau(0);
  Fixes(2);
  PushTexteA("\xE9t\xE9");
  // The byte arrives as it was pushed. A conversion to UTF-8 on the way would make the first byte
  // 0xC3 instead.
  EXPECT_EQ(nEntier(AppelleFonction(L"NatPremierOctet", 1)), 0xE9);
  vm()->DepileVersNiveau(0);
  // 16 is the wide text and 19 the 8-bit one, each sent to the length function of its own width.
  for (u16 wType : {u16{16}, u16{19}}) {
    CObjetAPI* pcl = new CObjetAPI(CObjetAPI::kOPTION_DEFAUT, ksBibliotheque.c_str(),
                                   wType == 16 ? L"NatLongueurW" : L"NatLongueurA");
    pcl->clGetParametres().pclAjoute()->SetTypeDirect(wType);
    Fixes(1);
    PushNull(wType);
    // -1 tells a null address from an empty text, whose length would be 0.
    EXPECT_EQ(nEntier(AppelleDescription(pcl, 1)), -1) << wType;
    vm()->DepileVersNiveau(0);
    pcl->Release();
  }
}

// The texts are read from the dynamic value after the native call has returned, with a string
// class of the same character width as the declared result type.
TEST_F(NatifVM, TextResultsAreCopied) {
  for (u16 wType : {u16{16}, u16{19}}) {
    CObjetAPI* pcl =
        new CObjetAPI(CObjetAPI::kOPTION_DEFAUT, ksBibliotheque.c_str(), wType == 16 ? L"NatTexteW" : L"NatTexteA");
    pcl->SetTypeRetourDirect(wType);
    Fixes(1);
    const CAny cl = AppelleDescription(pcl, 0);
    ASSERT_EQ(cl.nGetTypeCode(), wType);
    if (wType == 16) {
      CXYString<wchar_t> s;
      cl.__nFillString(&s, nullptr);
      EXPECT_STREQ(s.pszGet(), L"\u00e9t\u00e9");
    } else {
      CXYString<char> s;
      cl.__nFillString(&s, nullptr);
      EXPECT_STREQ(s.pszGet(), "abc");
    }
    vm()->DepileVersNiveau(0);
    pcl->Release();
  }
}

TEST_F(NatifVM, ATwelveByteStructureGoesByValueAndComesBack) {
  auto* pclClasse = new CTriple();
  // A class made with new needs this AddRef to give the test its own reference, which the Release
  // at the end gives back.
  pclClasse->AddRef();
  // By value: the three words.
  CObjetStructureDynamique* pclArgument =
      CObjetStructureDynamique::s_pclAlloueStructureDynamique(pclClasse, vm(), pclErreur());
  ASSERT_NE(pclArgument, nullptr);
  const i32 tab[3] = {1, 2, 3};
  std::memcpy(pclArgument->pbyGetMemoire(), tab, sizeof tab);
  Fixes(2);
  CSLevel* pclNiveau = vm()->pclEmpileNiveau();
  ASSERT_TRUE(pclArgument->vbEmpileDirect(pclNiveau));
  // The slot keeps the structure alive from here on, so the test can drop its own reference before
  // the call.
  pclArgument->vRelease();
  // 123 shows the members 1, 2 and 3 in their order; swapped or shifted words would give another
  // number.
  EXPECT_EQ(nEntier(AppelleFonction(L"NatSommeTriple", 1)), 123);
  vm()->DepileVersNiveau(0);
  // As the result: a dynamic structure holding the three words.
  CObjetAPI* pcl = new CObjetAPI(CObjetAPI::kOPTION_DEFAUT, ksBibliotheque.c_str(), L"NatTriple");
  pcl->SetTypeRetourStructure(pclClasse);
  Fixes(1);
  PushI4(7);
  PushI4(8);
  PushI4(9);
  const CAny cl = AppelleDescription(pcl, 3);
  EXPECT_EQ(pclErreur()->eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  ASSERT_EQ(cl.nGetTypeCode(), 108);
  IObjetBase* pi = nullptr;
  // The dynamic value holds the object's address, not the structure's bytes, so a pointer is
  // copied out first and the structure is then asked of the object.
  std::memcpy(&pi, cl.pGetValeur(), sizeof pi);
  ASSERT_NE(pi, nullptr);
  CObjetStructureDynamique* pclResultat = pi->vpclGetCObjetStructureDynamique();
  ASSERT_NE(pclResultat, nullptr);
  i32 tabResultat[3] = {};
  std::memcpy(tabResultat, pclResultat->pbyGetMemoire(), sizeof tabResultat);
  EXPECT_EQ(tabResultat[0], 7);
  EXPECT_EQ(tabResultat[1], 8);
  EXPECT_EQ(tabResultat[2], 9);
  pclResultat->vRelease();
  vm()->DepileVersNiveau(0);
  pcl->Release();
  pclClasse->Release();
}

TEST_F(NatifVM, StructuresGoAsTheStructTypeOfTheirDescription) {
  // The language lays members end to end; C aligns them: a structure of
  // two reals travels in floating-point registers, a mixed one with C's
  // padding (n at 0, d at 8, f at 16; here n at 0, d at 4, f at 12).
  test::CClasseTest* pclPoint = test::CClasseTest::s_pclCree(L"PointReel");
  pclPoint->AjouteMembre(L"X", CTypeCommun(static_cast<u16>(12)));
  pclPoint->AjouteMembre(L"Y", CTypeCommun(static_cast<u16>(12)));
  test::CClasseTest* pclMixte = test::CClasseTest::s_pclCree(L"Mixte");
  pclMixte->AjouteMembre(L"N", CTypeCommun(static_cast<u16>(8)));
  pclMixte->AjouteMembre(L"D", CTypeCommun(static_cast<u16>(12)));
  pclMixte->AjouteMembre(L"F", CTypeCommun(static_cast<u16>(11)));
  // 4 + 8 + 4 bytes with no gap. C's layout of the same members takes 24 bytes, because the real
  // is aligned on 8 and the end is padded.
  ASSERT_EQ(pclMixte->vnGetSize(), 16);
  struct STCas {
    test::CClasseTest* pclClasse;
    std::vector<unsigned char> tabOctets;  // the language's layout
    const wchar_t* pszSomme;
    double dSomme;
    const wchar_t* pszConstruit;
  };
  // Appends the raw bytes of each argument in turn, so the C++ type of each literal fixes its
  // size: i32{3}, 4.5 and 0.25f give 4 + 8 + 4 = 16 bytes.
  auto Octets = [](auto... v) {
    std::vector<unsigned char> tab;
    (..., [&] {
      unsigned char ab[sizeof v];
      std::memcpy(ab, &v, sizeof v);
      tab.insert(tab.end(), ab, ab + sizeof v);
    }());
    return tab;
  };
  // The expected sums give each member its own weight, so members that change places are noticed:
  // 1.5 x 10 + 2.25 = 17.25, and 3 x 100 + 4.5 x 10 + 0.25 = 345.25.
  const STCas tab[] = {
      {pclPoint, Octets(1.5, 2.25), L"NatSommePointReel", 17.25, L"NatPointReel"},
      {pclMixte, Octets(i32{3}, 4.5, 0.25f), L"NatSommeMixte", 345.25, L"NatMixte"},
  };
  for (const STCas& c : tab) {
    // By value, the result a real.
    CObjetAPI* pclSomme = new CObjetAPI(CObjetAPI::kOPTION_DEFAUT, ksBibliotheque.c_str(), c.pszSomme);
    pclSomme->SetTypeRetourDirect(12);
    Fixes(1);
    CObjetStructureDynamique* pclArgument =
        CObjetStructureDynamique::s_pclAlloueStructureDynamique(c.pclClasse, vm(), pclErreur());
    ASSERT_NE(pclArgument, nullptr);
    std::memcpy(pclArgument->pbyGetMemoire(), c.tabOctets.data(), c.tabOctets.size());
    ASSERT_TRUE(pclArgument->vbEmpileDirect(vm()->pclEmpileNiveau()));
    pclArgument->vRelease();
    const CAny clSomme = AppelleDescription(pclSomme, 1);
    EXPECT_EQ(pclErreur()->eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
    double d = 0;
    EXPECT_EQ(clSomme.nGetTypeCode(), 12);
    std::memcpy(&d, clSomme.pGetValeur(), sizeof d);
    EXPECT_EQ(d, c.dSomme) << c.pszSomme;
    vm()->DepileVersNiveau(0);
    pclSomme->Release();
    // As the result: the members back in the language's layout.
    CObjetAPI* pcl = new CObjetAPI(CObjetAPI::kOPTION_DEFAUT, ksBibliotheque.c_str(), c.pszConstruit);
    pcl->SetTypeRetourStructure(c.pclClasse);
    Fixes(1);
    // The building function takes the members as separate arguments, so they are pushed one by one
    // with their own types, and the count given below is 2 or 3 accordingly.
    if (c.pclClasse == pclPoint) {
      PushValeur<double>(12, 1.5);
      PushValeur<double>(12, 2.25);
    } else {
      PushI4(3);
      PushValeur<double>(12, 4.5);
      PushValeur<float>(11, 0.25f);
    }
    const CAny cl = AppelleDescription(pcl, c.pclClasse == pclPoint ? 2 : 3);
    EXPECT_EQ(pclErreur()->eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
    ASSERT_EQ(cl.nGetTypeCode(), 108);
    IObjetBase* pi = nullptr;
    std::memcpy(&pi, cl.pGetValeur(), sizeof pi);
    ASSERT_NE(pi, nullptr);
    CObjetStructureDynamique* pclResultat = pi->vpclGetCObjetStructureDynamique();
    ASSERT_NE(pclResultat, nullptr);
    // The comparison is byte for byte, so C's padding must be gone: in the mixed structure the
    // real is back at offset 4 and the float at 12.
    EXPECT_EQ(std::vector<unsigned char>(pclResultat->pbyGetMemoire(),
                                         pclResultat->pbyGetMemoire() + c.tabOctets.size()),
              c.tabOctets)
        << c.pszConstruit;
    pclResultat->vRelease();
    vm()->DepileVersNiveau(0);
    pcl->Release();
  }
  pclPoint->Release();
  pclMixte->Release();
}

// Only the integer 21 is pushed as a native argument. The 1000 in the result can come only from
// the object, which shows that its address was passed ahead of it.
TEST_F(NatifVM, AnInterfaceCallPassesTheObjectFirstAndReadsItsTableSlot) {
  Fixes(2);
  const CAny clObjet = AppelleFonction(L"NatInterface", 0);
  vm()->DepileVersNiveau(0);
  // The object's address as a system integer.
  CObjetAPI* pclAdresse = new CObjetAPI(CObjetAPI::kOPTION_DEFAUT, ksBibliotheque.c_str(), L"NatInterface");
  // Type 14 is wide enough for a 64-bit address, which a 32-bit integer result would cut.
  pclAdresse->SetTypeRetourDirect(14);
  Fixes(1);
  const CAny clInterface = AppelleDescription(pclAdresse, 0);
  pclAdresse->Release();
  vm()->DepileVersNiveau(0);
  ASSERT_EQ(clInterface.nGetTypeCode(), 14);
  long nInterface = 0;
  std::memcpy(&nInterface, clInterface.pGetValeur(), sizeof nInterface);
  ASSERT_NE(nInterface, 0);
  (void)clObjet;
  // Method 1 of the table: base 1000 + 2 x 21.
  STArgumentStub stInterface = stConstante(nInterface);
  Fixes(2);
  PushI4(21);
  // Two placeholders, for the interface and the method's index, and one native argument make 3.
  const CAny cl = Appelle("AppelInterface", 0, {stInterface, stConstante(1)}, 3);
  EXPECT_EQ(pclErreur()->eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  EXPECT_EQ(nEntier(cl), 1042);
}

TEST_F(NatifVM, AMissingLibraryIsANonFatalErrorWithDlerrorsText) {
  const wchar_t* pszDLL = L"/nulle/part/vjabsente.so";
  const wchar_t* pszFonction = L"f";
  Fixes(2);
  const CAny cl = Appelle("AppelDLL", 0, {stElement(&pszDLL), stElement(&pszFonction)}, 2);
  // The library fails before the function is looked up, so the code is 2802 and not the 2803 of a
  // missing function.
  EXPECT_EQ(pclErreur()->nGetUserErrorCode(), 2802u);
  EXPECT_EQ(pclErreur()->eGetErrorLevel(), CXError::ERRORLEVEL_2);
  EXPECT_NE(std::wstring(pclErreur()->pszGetSystemErrorMessage()).find(L"vjabsente.so"), std::wstring::npos);
  EXPECT_EQ(nEntier(cl), 0);
}

TEST_F(NatifVM, AMissingFunctionNamesTheFunctionAndTheLibrary) {
  Fixes(2);
  AppelleFonction(L"NatAbsente", 0);
  EXPECT_EQ(pclErreur()->nGetUserErrorCode(), 2803u);
  // A missing function is raised at level 3, where a missing library stays at level 2.
  EXPECT_EQ(pclErreur()->eGetErrorLevel(), CXError::ERRORLEVEL_3);
  const std::wstring s = pclErreur()->pszGetUserMessage();
  EXPECT_NE(s.find(L"NatAbsente"), std::wstring::npos);
  EXPECT_NE(s.find(L"vjtestnatif.so"), std::wstring::npos);
}

// An exported name is looked up whole: one longer than the room for it is
// missing (2803 with the whole name), never the function its first 255
// characters name; the longest that fits is found.
TEST_F(NatifVM, AFunctionNameIsLookedUpWholeOrNotAtAll) {
  // 10 characters and 245 more make 255, exactly kTAILLE_NOM_EXPORT.
  const std::wstring sNom = L"NatNomLong" + std::wstring(245, L'x');
  ASSERT_EQ(sNom.size(), static_cast<std::size_t>(CGestionDLL::kTAILLE_NOM_EXPORT));
  Fixes(2);
  EXPECT_EQ(nEntier(AppelleFonction(sNom.c_str(), 0)), 255);
  EXPECT_EQ(pclErreur()->nGetUserErrorCode(), 0u);
  const std::wstring sPlusLong = sNom + L"y";
  Fixes(2);
  // A name of 256 characters cut to 255 would find the function above and answer 255; the 0 here
  // and the 2803 below rule that out.
  EXPECT_EQ(nEntier(AppelleFonction(sPlusLong.c_str(), 0)), 0);
  EXPECT_EQ(pclErreur()->nGetUserErrorCode(), 2803u);
  EXPECT_NE(std::wstring(pclErreur()->pszGetUserMessage()).find(sPlusLong), std::wstring::npos);
}

TEST_F(NatifVM, AFunctionByOrdinalIsRefusedOnThisPlatform) {
  const wchar_t* pszDLL = ksBibliotheque.c_str();
  Fixes(2);
  // Syntax 1 takes a number in place of the function's name.
  Appelle("AppelDLL", 1, {stElement(&pszDLL), stConstante(3)}, 2);
  EXPECT_EQ(pclErreur()->nGetUserErrorCode(), 2809u);
}

TEST_F(NatifVM, ArgumentsThatCannotBePassedGive2804WithPositionAndType) {
  // An untyped 2-byte integer at position 3.
  Fixes(2);
  PushValeur<i16>(3, 5);
  AppelleFonction(L"NatAddition", 1);
  EXPECT_EQ(pclErreur()->nGetUserErrorCode(), 2804u);
  const std::wstring s = pclErreur()->pszGetUserMessage();
  EXPECT_NE(s.find(L"3"), std::wstring::npos);
  vm()->DepileVersNiveau(0);
  // More than the 636-byte area holds: refused before anything is written
  // past it.
  Fixes(2);
  // 160 reals of 8 bytes need 1280 bytes, while 636 bytes have room for 79 of them.
  for (int i = 0; i < 160; ++i) PushValeur<double>(12, 1.0);
  AppelleFonction(L"NatAddition", 160);
  EXPECT_EQ(pclErreur()->nGetUserErrorCode(), 2804u);
}

TEST_F(NatifVM, ANativeExceptionFailsTheCallWith2805) {
  Fixes(2);
  // The C++ exception must not get past the call: control comes back here as usual, and the
  // failure is read from the error, which names the function.
  AppelleFonction(L"NatLance", 0);
  EXPECT_EQ(pclErreur()->nGetUserErrorCode(), 2805u);
  const std::wstring s = pclErreur()->pszGetUserMessage();
  EXPECT_NE(s.find(L"NatLance"), std::wstring::npos);
}

TEST_F(NatifVM, ErrnoSetByTheCalleeIsANonFatalErrorZeroAndTheCallSucceeds) {
  Fixes(2);
  // The callee puts this argument into errno and returns 7. The result must survive although an
  // error is reported beside it.
  PushI4(ERANGE);
  const CAny cl = AppelleFonction(L"NatPoseErrno", 1);
  EXPECT_EQ(nEntier(cl), 7);
  EXPECT_EQ(pclErreur()->nGetUserErrorCode(), 0u);
  EXPECT_EQ(pclErreur()->eGetErrorLevel(), CXError::ERRORLEVEL_2);
  EXPECT_EQ(pclErreur()->dwGetSystemErrorCode(), static_cast<unsigned int>(ERANGE));
  vm()->DepileVersNiveau(0);
  // A stale errno from before the call is no error of a clean call.
  errno = ENOENT;
  Fixes(2);
  PushI4(1);
  PushI4(1);
  AppelleFonction(L"NatAddition", 2);
  EXPECT_EQ(pclErreur()->eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
}

TEST_F(NatifVM, TheLocaleIsCAgainAfterACallUnlessTheOptionIsOff) {
  Fixes(2);
  AppelleFonction(L"NatChangeLocale", 0);
  // With a null second argument, setlocale only reads the current locale.
  EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
  vm()->DepileVersNiveau(0);
  // Clearing this bit turns the reset off for the whole process until TearDown restores the saved
  // options.
  CObjetAPI::ms_nOptionGlobal &= ~CObjetAPI::kOPTION_2;
  Fixes(2);
  const CAny cl = AppelleFonction(L"NatChangeLocale", 0);
  // The locale is checked only if the callee answers 1; otherwise there is no change to look for.
  if (nEntier(cl) == 1) EXPECT_STRNE(std::setlocale(LC_ALL, nullptr), "C");
  // The locale belongs to the process, so it is put back by hand for the tests that run later.
  std::setlocale(LC_ALL, "C");
}

TEST_F(NatifVM, LibraryNamesThatAreNeverClosed) {
  // The directory, the extension and the case of the letters do not count; what is left must be
  // user32 as a whole. So user321.dll does not match although it begins the same way.
  for (const wchar_t* psz : {L"user32", L"USER32.DLL", L"/a/b/User32.so"}) {
    EXPECT_TRUE(CGestionDLL::s_bBibliothequeSysteme(psz)) << psz;
  }
  for (const wchar_t* psz : {L"user", L"user321.dll", L""}) EXPECT_FALSE(CGestionDLL::s_bBibliothequeSysteme(psz));
}

TEST_F(NatifVM, LoadUnloadInstanceAndTransfer) {
  const wchar_t* psz = ksBibliotheque.c_str();
  std::vector<STArgumentStub> tab = {stElement(&psz)};
  CResultatStub cl = AppelleAvec("ChargeDLL", tab);
  EXPECT_NE(cl.m_nScalaire, 0u);
  // The handle comes back as a system integer (type 14), wide enough for the address, and is
  // passed to DechargeDLL by value.
  EXPECT_EQ(cl.m_nCode, 14u);
  Appelle("DechargeDLL", 0, {stConstante(static_cast<i64>(cl.m_nScalaire))}, 1);
  const wchar_t* pszAbsente = L"/nulle/part/x.so";
  tab = {stElement(&pszAbsente)};
  cl = AppelleAvec("ChargeDLL", tab);
  EXPECT_EQ(cl.m_nScalaire, 0u);
  EXPECT_EQ(pclErreur()->nGetUserErrorCode(), 2802u);
  EXPECT_EQ(Appelle("Instance", 0, {}, 0).nGetType(), 0);  // a scalar result, not a dynamic value
  std::vector<STArgumentStub> tabVide;
  // Instance answers with the process identifier on this platform.
  EXPECT_EQ(AppelleAvec("Instance", tabVide).m_nScalaire, static_cast<u64>(getpid()));
  // Transfer: the bytes, then the refusals of null addresses.
  char szSource[] = "abc";
  char szDestination[4] = {};
  // 4 bytes are the three letters and the terminating zero.
  Appelle("Transfert", 0,
          {stConstante(reinterpret_cast<i64>(szDestination)), stConstante(reinterpret_cast<i64>(szSource)),
           stConstante(4)},
          3);
  EXPECT_STREQ(szDestination, "abc");
  // The source is null here and gives 2702; a null destination gives 2703. The length stays at 4
  // in both, so the null address is the only thing wrong.
  Appelle("Transfert", 0, {stConstante(reinterpret_cast<i64>(szDestination)), stConstante(0), stConstante(4)}, 3);
  EXPECT_EQ(pclErreur()->nGetUserErrorCode(), 2702u);
  Appelle("Transfert", 0, {stConstante(0), stConstante(reinterpret_cast<i64>(szSource)), stConstante(4)}, 3);
  EXPECT_EQ(pclErreur()->nGetUserErrorCode(), 2703u);
}

TEST_F(NatifVM, APIParametreReadsAndSetsTheProcessWideOptions) {
  // Starting from the default makes the answers below known: option 2 is on and option 4 is off.
  CObjetAPI::ms_nOptionGlobal = CObjetAPI::kOPTION_DEFAUT;
  EXPECT_EQ(nEntier(Appelle("APIParametre", 0, {stConstante(2)}, 1)), 1);
  EXPECT_EQ(nEntier(Appelle("APIParametre", 0, {stConstante(4)}, 1)), 0);
  CAny clVrai;
  const i32 nVrai = 1;
  clVrai.__SetType(1);
  // SetValue reads the value through the address it is given, so the boolean is supplied from a
  // 32-bit integer that is still alive at this point.
  clVrai.pclGetKind()->SetValue(&nVrai);
  STArgumentStub stValeur = stElement(&clVrai);
  // The previous state, then the bit set.
  EXPECT_EQ(nEntier(Appelle("APIParametre", 1, {stConstante(4), stValeur}, 2)), 0);
  // Setting option 4 adds its bit and leaves the default ones as they were.
  EXPECT_EQ(CObjetAPI::ms_nOptionGlobal.load(), CObjetAPI::kOPTION_DEFAUT | CObjetAPI::kOPTION_4);
  // A value that has no conversion to a boolean (a date-time): the invalid
  // conversion (place 97), the bit as it was. (A text would convert: it
  // reads as a number.)
  CAny clDate;
  clDate.__SetType(26);
  STArgumentStub stDate = stElement(&clDate);
  Appelle("APIParametre", 1, {stConstante(4), stDate}, 2);
  EXPECT_NE(pclErreur()->eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  // The place number may be in the user's text or in the debug text, so the two are joined before
  // the search.
  const std::wstring sErreur = std::wstring(pclErreur()->pszGetUserMessage()) + pclErreur()->pszGetDebugMessage();
  EXPECT_NE(sErreur.find(L"97"), std::wstring::npos) << sErreur;
  EXPECT_EQ(CObjetAPI::ms_nOptionGlobal.load(), CObjetAPI::kOPTION_DEFAUT | CObjetAPI::kOPTION_4);
  // Any other option: an empty text, nothing changed.
  const CAny cl = Appelle("APIParametre", 0, {stConstante(3)}, 1);
  EXPECT_EQ(cl.nGetTypeCode(), 16);
  EXPECT_EQ(CObjetAPI::ms_nOptionGlobal.load(), CObjetAPI::kOPTION_DEFAUT | CObjetAPI::kOPTION_4);
  // DotNetVersion: an empty text, false for option 2.
  EXPECT_EQ(Appelle("DotNetVersion", 0, {stConstante(0), stConstante(0)}, 0).nGetTypeCode(), 16);
  EXPECT_EQ(Appelle("DotNetVersion", 1, {stConstante(2), stConstante(0)}, 1).nGetTypeCode(), 1);
}

TEST_F(NatifVM, ADescriptionReportsItsSizeAndFamily) {
  CObjetAPI* pcl = new CObjetAPI();
  EXPECT_EQ(pcl->__vnGetTailleTotale(), 96u);
  EXPECT_EQ(pcl->veGetFamille(), 5);
  EXPECT_EQ(pcl->vnGetTypeAccesseur(), 0);
  pcl->Release();
}

TEST_F(NatifVM, ReadingEntryThreeOfAnEmptyListMakesFourEmptyEntries) {
  CObjetAPI* pcl = new CObjetAPI();
  CTableauAPIParametre& clListe = pcl->clGetParametres();
  // Index 3 is past the end of the empty list, so the list grows to hold indexes 0 to 3.
  IObjetBase* pi = clListe.vpiGetElementCollection(3);
  ASSERT_NE(pi, nullptr);
  // The entry was returned with a reference for the caller, given back here; the list still holds
  // the entry afterwards.
  pi->vRelease();
  ASSERT_EQ(clListe.nGetNbElement(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(clListe.pclGetElement(i)->clGetType().wGetType(), 0) << i;
  // Another object than a parameter description: refused, the list as it was.
  CObjetAPI* pclAutre = new CObjetAPI();
  // A refused object stays with the caller, which releases it below. The cast lets the negative
  // result be compared with 0x80000001.
  EXPECT_EQ(static_cast<u32>(clListe.veAjouteElementCollection(pclAutre, nullptr)), 0x80000001u);
  EXPECT_EQ(clListe.nGetNbElement(), 4);
  pclAutre->Release();
  pcl->Release();
}

}  // namespace
}  // namespace vj
