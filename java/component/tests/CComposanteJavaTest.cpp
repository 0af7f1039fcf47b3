// The language's Java functions through their stubs, as the machine calls
// them, over a machine of the test's that gives the call's parameters and
// keeps the result. The component creates the process's Java virtual
// machine itself (the test jar on its class path), so each case runs in a
// process of its own.
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <jni.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "include/IKLLibrary.h"
#include "java/component/CComposanteJava.h"
#include "java/module/CMainCommun11.h"
#include "java/module/InfoComposante11.h"
#include "include/STKLFonction.h"
#include "tests/support/CVMSansEffet.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/MachineCalculTest.h"
#include "util/any/CAny.h"
#include "util/strings/CXYString.h"

namespace {

using vj::CAny;

constexpr const wchar_t* kCLASSE = L"talmor/vjjava/tests/FonctionsLangage";

CAny clEntierJ(int n) {
  CAny cl;
  cl.__SetType(8);
  std::memcpy(cl.pGetValeur(), &n, sizeof n);
  return cl;
}
template <class T>
CAny clValeurJ(unsigned short nType, T t) {
  CAny cl;
  cl.__SetType(nType);
  std::memcpy(cl.pGetValeur(), &t, sizeof t);
  return cl;
}
CAny clTexteJ(const wchar_t* psz) {
  CAny cl;
  cl.__SetType(16);
  vj::CXYString<wchar_t> s(psz);
  cl.pclGetKind()->SetValue(&s);
  return cl;
}
std::wstring sTexteJ(const CAny& cl) {
  const wchar_t* psz = nullptr;
  if (cl.pclGetKind()->nGetPCWSTR(&psz) != 0) return L"<not a text>";
  return psz != nullptr ? psz : L"";
}

// The machine of the test: the parameters of the call (number 1 first) and
// the last result handed back.
class CVMJava final : public vj::CVMSansEffet {
 public:
  bool bParametreGetAny(int i, int n, CAny* pcl, vj::CXError*) override {
    if (i < 1 || i > n || i > static_cast<int>(m_tabParametres.size())) return false;
    *pcl = m_tabParametres[static_cast<std::size_t>(i - 1)];
    return true;
  }
  void RetourFonctionComposante(int n, void* p, unsigned int nCode) override {
    m_nNbParametre = n;
    m_nCode = nCode;
    if (nCode == 1) m_nBooleen = *static_cast<const int*>(p);
    if (nCode == 31) m_clResultat = *static_cast<const CAny*>(p);
  }
  std::vector<CAny> m_tabParametres;
  int m_nNbParametre = -1;
  unsigned int m_nCode = 0;
  int m_nBooleen = -1;
  CAny m_clResultat;
};

// A native the Java class declares, returning an object that is no String.
jstring JNICALL pasUneChaine(JNIEnv* env, jclass) {
  jclass jc = env->FindClass("java/lang/Integer");
  jmethodID jm = env->GetStaticMethodID(jc, "valueOf", "(I)Ljava/lang/Integer;");
  return static_cast<jstring>(env->CallStaticObjectMethod(jc, jm, 7));
}

class ComposanteJava : public vj::test::CTestAllocateurCompte {
 protected:
  void SetUp() override {
    CTestAllocateurCompte::SetUp();
    vj::CMainCommun11::bInitLibraryCommon(nullptr);
    m_pcl = new vj::CComposanteJava();
    m_stAppel.piVM = &m_clVM;
    m_stAppel.nComposante = 11;
  }
  void TearDown() override {
    m_clVM.m_tabParametres.clear();
    m_clVM.m_clResultat = CAny();
    m_pcl->Release();
    vj::CMainCommun11::bTermLibraryCommon();
    CTestAllocateurCompte::TearDown();
  }
  // The stub of that function's syntax, through the component's table.
  using PFN = int (*)(vj::STKLAppel*, vj::IKLLibrary*, unsigned char**);
  static PFN pfnStub(int nFonction, int nSyntaxe) {
    const auto* tab = static_cast<const vj::STKLFonction*>(vj::pInfoComposante11(33, 0));
    return reinterpret_cast<PFN>(tab[nFonction].ptabSyntaxe[nSyntaxe].pfnFonction);
  }
  // Calls the stub with the parameters: texts as the machine prepares
  // them (a pointer to the characters' pointer), integers in place.
  void Appelle(int nFonction, int nSyntaxe, const std::vector<CAny>& tabParametres, int nDeclares) {
    m_clVM.m_tabParametres = tabParametres;
    m_stAppel.nNbParametre = static_cast<int>(tabParametres.size());
    std::vector<const wchar_t*> tabTextes(tabParametres.size());
    std::vector<int> tabEntiers(tabParametres.size());
    std::vector<unsigned char*> tab(tabParametres.size() + 1);
    for (int i = 0; i < nDeclares; ++i) {
      const CAny& cl = tabParametres[static_cast<std::size_t>(i)];
      if (cl.nGetTypeCode() == 8) {
        std::memcpy(&tabEntiers[static_cast<std::size_t>(i)], cl.pGetValeur(), sizeof(int));
        tab[static_cast<std::size_t>(i)] = reinterpret_cast<unsigned char*>(&tabEntiers[static_cast<std::size_t>(i)]);
      } else {
        cl.pclGetKind()->nGetPCWSTR(&tabTextes[static_cast<std::size_t>(i)]);
        tab[static_cast<std::size_t>(i)] = reinterpret_cast<unsigned char*>(&tabTextes[static_cast<std::size_t>(i)]);
      }
    }
    vj::STKLAppel* pstAvant = m_pcl->ChangeContexteAppel(&m_stAppel);
    m_pcl->RAZError();
    pfnStub(nFonction, nSyntaxe)(&m_stAppel, m_pcl, tab.data());
    m_pcl->ChangeContexteAppel(pstAvant);
  }
  bool bCharge(std::vector<CAny> tabOptions) {
    tabOptions.insert(tabOptions.begin(), clTexteJ(L"" VJ_TEST_JAR));
    Appelle(0, 0, tabOptions, 1);
    return m_clVM.m_nCode == 1 && m_clVM.m_nBooleen == 1;
  }
  // JavaExecuteFonction(class, method, kind, arguments...).
  CAny clFonction(const wchar_t* pszMethode, int nGenre, std::vector<CAny> tabArguments = {},
                  const wchar_t* pszClasse = kCLASSE) {
    tabArguments.insert(tabArguments.begin(), {clTexteJ(pszClasse), clTexteJ(pszMethode), clEntierJ(nGenre)});
    m_clVM.m_nCode = 0;
    Appelle(2, 0, tabArguments, 3);
    EXPECT_EQ(m_clVM.m_nCode, 31u);
    return m_clVM.m_clResultat;
  }
  unsigned int nErreur() { return m_pcl->pclGetError()->nGetUserErrorCode(); }
  std::wstring sUtilisateur() {
    const wchar_t* psz = m_pcl->pclGetError()->pszGetUserMessage();
    return psz != nullptr ? psz : L"";
  }
  std::wstring sDebogage() {
    const wchar_t* psz = m_pcl->pclGetError()->pszGetDebugMessage();
    return psz != nullptr ? psz : L"";
  }

  CVMJava m_clVM;
  vj::STKLAppel m_stAppel{};
  vj::CComposanteJava* m_pcl = nullptr;
};

TEST_F(ComposanteJava, JavaExecuteBeforeAnyJavaChargeFails) {
  Appelle(1, 0, {clTexteJ(kCLASSE)}, 1);
  EXPECT_EQ(nErreur(), 110005u);
  EXPECT_EQ(clFonction(L"nul", 9).nGetType(), 0);
  EXPECT_EQ(nErreur(), 110005u);
}

// The class path option first, then the further parameters in their
// order; an option that is no text fails before any creation, which a
// later call then makes; a second creation is refused.
TEST_F(ComposanteJava, JavaChargeCreatesTheMachineWithItsOptionsClassPathFirst) {
  EXPECT_FALSE(bCharge({clTexteJ(L"-Dvj.option=un"), clEntierJ(5)}));
  EXPECT_EQ(nErreur(), 110026u);
  EXPECT_NE(sUtilisateur().find(L"3"), std::wstring::npos) << sUtilisateur();
  EXPECT_EQ(vj::CComposanteJava::s_pclJvm(), nullptr);

  ASSERT_TRUE(bCharge({clTexteJ(L"-Dvj.option=un"), clTexteJ(L"-Xmx64m")})) << sUtilisateur();
  EXPECT_EQ(m_clVM.m_nNbParametre, 3);
  EXPECT_NE(vj::CComposanteJava::s_pclJvm(), nullptr);
  EXPECT_EQ(sTexteJ(clFonction(L"options", 11)), L"" VJ_TEST_JAR L"|un");

  EXPECT_FALSE(bCharge({}));
  EXPECT_EQ(nErreur(), 110008u);
}

// A creation the virtual machine's library refuses records nothing: the
// execution functions find no machine, and a later JavaCharge tries again
// (the library of a JAVA_HOME whose creation always fails).
TEST_F(ComposanteJava, AFailedCreationRecordsNothing) {
  setenv("JAVA_HOME", VJ_JAVA_HOME_REFUS, 1);
  EXPECT_FALSE(bCharge({clTexteJ(L"-Xmx64m")}));
  EXPECT_EQ(nErreur(), 110002u);
  EXPECT_EQ(vj::CComposanteJava::s_pclJvm(), nullptr);
  Appelle(1, 0, {clTexteJ(kCLASSE)}, 1);
  EXPECT_EQ(nErreur(), 110005u);
  EXPECT_EQ(clFonction(L"somme", 5).nGetType(), 0);
  EXPECT_EQ(nErreur(), 110005u);
  EXPECT_FALSE(bCharge({}));
  EXPECT_EQ(nErreur(), 110002u);
  void* h = dlopen(VJ_JAVA_HOME_REFUS "/lib/server/libjvm.so", RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(h, nullptr);
  auto pfn = reinterpret_cast<int (*)()>(dlsym(h, "nCreationsJvmRefus"));
  ASSERT_NE(pfn, nullptr);
  EXPECT_EQ(pfn(), 2);
  dlclose(h);
}

TEST_F(ComposanteJava, JavaExecuteRunsMainAndReportsAMissingClass) {
  ASSERT_TRUE(bCharge({})) << sUtilisateur();
  Appelle(1, 0, {clTexteJ(kCLASSE)}, 1);
  EXPECT_EQ(nErreur(), 0u) << sUtilisateur();
  EXPECT_EQ(sTexteJ(clFonction(L"dernierMain", 11)), L"null");
  Appelle(1, 1, {clTexteJ(kCLASSE), clTexteJ(L"arg\u00e9")}, 2);
  EXPECT_EQ(nErreur(), 0u) << sUtilisateur();
  EXPECT_EQ(sTexteJ(clFonction(L"dernierMain", 11)), L"arg\u00e9");

  // A missing class: the exception's text as the user message, with its
  // stack as the debug message, nothing left pending.
  Appelle(1, 0, {clTexteJ(L"talmor/vjjava/tests/Absente")}, 1);
  EXPECT_EQ(nErreur(), 110003u);
  EXPECT_NE(sUtilisateur().find(L"java.lang.NoClassDefFoundError: talmor/vjjava/tests/Absente"), std::wstring::npos)
      << sUtilisateur();
  EXPECT_NE(sDebogage().find(L"java.lang.NoClassDefFoundError"), std::wstring::npos) << sDebogage();
  // A class without main.
  Appelle(1, 0, {clTexteJ(L"java/lang/Object")}, 1);
  EXPECT_EQ(nErreur(), 110004u);
  EXPECT_EQ(clFonction(L"somme", 5, {}, L"talmor/vjjava/tests/Absente").nGetType(), 0);
  EXPECT_EQ(nErreur(), 110003u);
  // The component works on after each failure.
  EXPECT_EQ(sTexteJ(clFonction(L"dernierMain", 11)), L"arg\u00e9");
}

TEST_F(ComposanteJava, JavaExecuteFonctionCallsByTheSignatureOfItsValues) {
  ASSERT_TRUE(bCharge({})) << sUtilisateur();
  // (ILjava/lang/String;)I
  CAny cl = clFonction(L"somme", 5, {clEntierJ(1), clTexteJ(L"x")});
  ASSERT_EQ(nErreur(), 0u) << sUtilisateur();
  EXPECT_EQ(cl.nGetType(), 8);
  int n = 0;
  cl.nGetINT(&n);
  EXPECT_EQ(n, 11);
  // An unsigned byte as "B"; a 2-byte and an 8-byte integer; a boolean; a
  // character; reals.
  cl = clFonction(L"octet", 2, {clValeurJ<unsigned char>(2, 200)});
  EXPECT_EQ(cl.nGetType(), 6);
  EXPECT_EQ(*static_cast<const signed char*>(cl.pGetValeur()), -55);
  cl = clFonction(L"long64", 6, {clValeurJ<short>(7, -2), clValeurJ<long long>(9, 1LL << 40)});
  EXPECT_EQ(cl.nGetType(), 9);
  EXPECT_EQ(*static_cast<const long long*>(cl.pGetValeur()), (1LL << 40) - 2);
  cl = clFonction(L"non", 1, {clValeurJ<int>(1, 1)});
  EXPECT_EQ(cl.nGetType(), 1);
  EXPECT_EQ(*static_cast<const unsigned char*>(cl.pGetValeur()), 0);
  cl = clFonction(L"suivant", 3, {clValeurJ<wchar_t>(81, L'a')});
  EXPECT_EQ(cl.nGetType(), 81);
  EXPECT_EQ(*static_cast<const wchar_t*>(cl.pGetValeur()), L'b');
  cl = clFonction(L"moitie", 8, {clValeurJ<double>(12, 3.0)});
  EXPECT_EQ(*static_cast<const double*>(cl.pGetValeur()), 1.5);
  cl = clFonction(L"reel", 7, {clValeurJ<float>(11, 1.25F)});
  EXPECT_EQ(cl.nGetType(), 11);
  EXPECT_EQ(*static_cast<const float*>(cl.pGetValeur()), 2.5F);
  // Strings: wide, 8-bit of code page 1252, the JVM's UTF-8; a null one empty.
  EXPECT_EQ(sTexteJ(clFonction(L"accent", 11, {clTexteJ(L"a")})), L"a\u00e9\u4e2d");
  cl = clFonction(L"accent", 9, {clTexteJ(L"a")});
  EXPECT_EQ(cl.nGetType(), 19);
  const char* psz = nullptr;
  cl.pclGetKind()->nGetPCASTR(&psz);
  EXPECT_STREQ(psz, "a\xe9?");
  cl = clFonction(L"accent", 10, {clTexteJ(L"a")});
  cl.pclGetKind()->nGetPCASTR(&psz);
  EXPECT_STREQ(psz, "a\xc3\xa9\xe4\xb8\xad");
  cl = clFonction(L"nul", 11);
  EXPECT_EQ(cl.nGetType(), 16);
  EXPECT_EQ(sTexteJ(cl), L"");
  EXPECT_EQ(nErreur(), 0u);
}

TEST_F(ComposanteJava, JavaExecuteFonctionReportsWhatJavaCannotTake) {
  ASSERT_TRUE(bCharge({})) << sUtilisateur();
  const struct {
    const wchar_t* pszMethode;
    int nGenre;
    std::vector<CAny> tab;
    unsigned int nErreur;
    const wchar_t* pszDans;
  } tab[] = {
      {L"somme", 12, {clEntierJ(1), clTexteJ(L"x")}, 110011, L"12"},
      // A decimal (or any kind Java has no letter for) as the first argument.
      {L"somme", 5, {clValeurJ<long long>(13, 0), clTexteJ(L"x")}, 110012, L"4"},
      {L"somme", 5, {clTexteJ(L"x"), clEntierJ(1)}, 110010, L"somme"},
      {L"pasUneChaine", 11, {}, 110013, L"pasUneChaine"},
      // A thrown exception is not left pending: its class and message.
      {L"lance", 0, {clTexteJ(L"refus")}, 110014, L"java.lang.IllegalStateException"},
  };
  JNIEnv* env = nullptr;
  ASSERT_EQ(vj::CComposanteJava::s_pclJvm()->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_2), JNI_OK);
  jclass jc = env->FindClass("talmor/vjjava/tests/FonctionsLangage");
  ASSERT_NE(jc, nullptr);
  const JNINativeMethod stNatif = {const_cast<char*>("pasUneChaine"), const_cast<char*>("()Ljava/lang/String;"),
                                   reinterpret_cast<void*>(&pasUneChaine)};
  ASSERT_EQ(env->RegisterNatives(jc, &stNatif, 1), JNI_OK);
  env->DeleteLocalRef(jc);
  for (const auto& st : tab) {
    const CAny cl = clFonction(st.pszMethode, st.nGenre, st.tab);
    EXPECT_EQ(cl.nGetType(), 0) << st.pszMethode;
    EXPECT_EQ(nErreur(), st.nErreur) << st.pszMethode;
    EXPECT_NE(sUtilisateur().find(st.pszDans), std::wstring::npos) << sUtilisateur();
    EXPECT_FALSE(env->ExceptionCheck()) << st.pszMethode;
  }
  EXPECT_NE(sUtilisateur().find(L"refus"), std::wstring::npos) << sUtilisateur();
}

// The values whose data are no text reach Java as their text: a byte
// block up to its first zero and never past its length (its block here
// longer than what it holds); a date-time and a duration by the machine's
// cast, which refused (no machine bound) makes them values Java cannot take.
TEST_F(ComposanteJava, JavaExecuteFonctionPassesTheTextOfValuesThatHoldNone) {
  ASSERT_TRUE(bCharge({})) << sUtilisateur();
  CAny clBloc;
  clBloc.__SetType(28);
  ASSERT_EQ(clBloc.pclGetKind()->SetValue("aaaaaaaa", 8), 0);
  ASSERT_EQ(clBloc.pclGetKind()->SetValue("bbb", 3), 0);
  EXPECT_EQ(sTexteJ(clFonction(L"accent", 11, {clBloc})), L"bbb\u00e9\u4e2d");
  EXPECT_EQ(nErreur(), 0u) << sUtilisateur();
  ASSERT_EQ(clBloc.pclGetKind()->SetValue("a\0b", 3), 0);
  EXPECT_EQ(sTexteJ(clFonction(L"accent", 11, {clBloc})), L"a\u00e9\u4e2d");

  CAny clDateHeure = clValeurJ<long long>(26, 0x0102030405060708LL);
  CAny clDuree = clValeurJ<long long>(27, 1000);
  for (const CAny& cl : {clDateHeure, clDuree}) {
    EXPECT_EQ(clFonction(L"accent", 11, {cl}).nGetType(), 0);
    EXPECT_EQ(nErreur(), 110012u) << cl.nGetType();
    EXPECT_NE(sUtilisateur().find(L"4"), std::wstring::npos) << sUtilisateur();
  }
  // What the test's allocator made goes before the machine's is installed.
  m_clVM.m_tabParametres.clear();
  m_clVM.m_clResultat = CAny();
  clBloc = CAny();
  {
    vj::test::CMachineCalculTest clMachine;
    ASSERT_TRUE(clMachine.bLiee());
    CAny cl = clTexteJ(L"20270103123456789");
    ASSERT_LT(cl.__nCastTo(26, nullptr, 1), 100);
    EXPECT_EQ(sTexteJ(clFonction(L"accent", 11, {cl})), L"20270103123456789\u00e9\u4e2d");
    EXPECT_EQ(nErreur(), 0u) << sUtilisateur();
    cl = clValeurJ<long long>(27, 90061001);
    EXPECT_EQ(sTexteJ(clFonction(L"accent", 11, {cl})), L"1010101001\u00e9\u4e2d");
    EXPECT_EQ(nErreur(), 0u) << sUtilisateur();
    // Nothing made through the machine outlives it.
    m_clVM.m_tabParametres.clear();
    m_clVM.m_clResultat = CAny();
  }
}

// A call with more text arguments than a small local frame holds: its frame
// is as large as the call, which -Xcheck:jni (given as an option) checks.
TEST_F(ComposanteJava, JavaExecuteFonctionHoldsAsManyLocalReferencesAsItsArguments) {
  ASSERT_TRUE(bCharge({clTexteJ(L"-Xcheck:jni")})) << sUtilisateur();
  std::vector<CAny> tabArguments;
  std::wstring sAttendu;
  for (int i = 0; i < 80; ++i) {
    const std::wstring s(1, static_cast<wchar_t>(L'0' + i));
    tabArguments.push_back(clTexteJ(s.c_str()));
    sAttendu += s;
  }
  testing::internal::CaptureStdout();
  const CAny cl = clFonction(L"quatreVingts", 11, tabArguments);
  const std::string sSortie = testing::internal::GetCapturedStdout();
  EXPECT_EQ(nErreur(), 0u) << sUtilisateur();
  EXPECT_EQ(sTexteJ(cl), sAttendu);
  EXPECT_EQ(sSortie.find("JNI local refs"), std::string::npos) << sSortie;
  EXPECT_EQ(sSortie.find("WARNING"), std::string::npos) << sSortie;
}

// Another thread attaches on its first call, and detaches when its object goes.
TEST_F(ComposanteJava, AnotherThreadAttachesAndDetaches) {
  ASSERT_TRUE(bCharge({})) << sUtilisateur();
  std::wstring s;
  jint nEnv = JNI_OK;
  std::thread t([&] {
    auto* pcl = new vj::CComposanteJava();
    CVMJava clVM;
    clVM.m_tabParametres = {clTexteJ(kCLASSE), clTexteJ(L"accent"), clEntierJ(11), clTexteJ(L"t")};
    vj::STKLAppel stAppel{};
    stAppel.piVM = &clVM;
    stAppel.nNbParametre = 4;
    vj::STKLAppel* pstAvant = pcl->ChangeContexteAppel(&stAppel);
    s = sTexteJ(pcl->javaExecuteFonction(kCLASSE, L"accent", 11));
    pcl->ChangeContexteAppel(pstAvant);
    pcl->Release();
    void* p = nullptr;
    nEnv = vj::CComposanteJava::s_pclJvm()->GetEnv(&p, JNI_VERSION_1_2);
  });
  t.join();
  EXPECT_EQ(s, L"t\u00e9\u4e2d");
  EXPECT_EQ(nEnv, JNI_EDETACHED);
}

}  // namespace
