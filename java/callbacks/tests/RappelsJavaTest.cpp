// The engine's callbacks into Java: the busy indicator's calls in order, the
// gauge's, and the error assistance's answer; an exception a Java method
// throws is cleared into the bridge's last error.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "java/callbacks/CJNIGauge.h"
#include "java/callbacks/CJNISablier.h"
#include "java/callbacks/COnHErrorDelegateJava.h"
#include "java/jni/tests/JVMTest.h"
#include "java/module/CMainCommun11.h"
#include "java/module/ErrorDef11.h"
#include "tests/support/QBContexteNeutre.h"

namespace {

// A context whose current error is the test's.
class CContexteErreur final : public vj::test::CQBContextNeutre {
 public:
  vj::CXError* pclGetError() override { return &m_clErreur; }
  vj::_CXErrorModule11 m_clErreur;
};

// The bridge's state is started for the last error the callbacks fill.
class RappelsJava : public vj::test::CTestJVM {
 protected:
  void SetUp() override {
    CTestJVM::SetUp();
    vj::CMainCommun11::bInitLibraryCommon(nullptr);
  }
  void TearDown() override {
    vj::CMainCommun11::bTermLibraryCommon();
    CTestJVM::TearDown();
  }
  jobject joNouveau(const char* pszClasse) {
    jclass jc = m_env->FindClass(pszClasse);
    return m_env->NewObject(jc, m_env->GetMethodID(jc, "<init>", "()V"));
  }
  std::string sTexte(jobject jo) {
    jclass jc = m_env->GetObjectClass(jo);
    auto js = static_cast<jstring>(m_env->CallObjectMethod(jo, m_env->GetMethodID(jc, "toString", "()Ljava/lang/String;")));
    if (m_env->ExceptionCheck() || js == nullptr) return std::string();
    const char* p = m_env->GetStringUTFChars(js, nullptr);
    std::string s(p);
    m_env->ReleaseStringUTFChars(js, p);
    return s;
  }
  // The live threads the virtual machine shows.
  int nThreadsJava() {
    jclass jc = m_env->FindClass("java/lang/Thread");
    jobject jo = m_env->CallStaticObjectMethod(jc, m_env->GetStaticMethodID(jc, "getAllStackTraces", "()Ljava/util/Map;"));
    if (m_env->ExceptionCheck() || jo == nullptr) return -1;
    jclass jcMap = m_env->FindClass("java/util/Map");
    const jint n = m_env->CallIntMethod(jo, m_env->GetMethodID(jcMap, "size", "()I"));
    return m_env->ExceptionCheck() ? -1 : n;
  }
  void FixeManager(int nReponse, bool bLeve) {
    jclass jc = m_env->FindClass("talmor/vjjava/database/qb/VJQB_Manager");
    m_env->SetStaticIntField(jc, m_env->GetStaticFieldID(jc, "reponse", "I"), nReponse);
    m_env->SetStaticBooleanField(jc, m_env->GetStaticFieldID(jc, "leve", "Z"), bLeve ? JNI_TRUE : JNI_FALSE);
  }
};

TEST_F(RappelsJava, TheBusyIndicatorShowsThenUpdatesThenHides) {
  jobject jo = joNouveau("talmor/vjjava/database/qb/jni/SablierJournal");
  {
    vj::CJNISablier cl;
    ASSERT_TRUE(cl.bInit(m_env, jo));
    cl.vHide();  // nothing shown yet: nothing called
    cl.vShow(L"a");
    cl.vShow(L"b");
    cl.vHide();
    cl.vShow(L"c");
    cl.vRepaint();
  }
  EXPECT_EQ(sTexte(jo), "show a;updateMessage b;hide;show c;updateUI;");
  vj::CJNISablier clSans;
  EXPECT_FALSE(clSans.bInit(m_env, nullptr));
}

// Java hands the indicator and the gauge as any object: one of another
// class is neither, and nothing is called on it (a method of the class
// called on an object of another is no call JNI can make).
TEST_F(RappelsJava, AnObjectOfAnotherClassIsNoIndicatorNorGauge) {
  jobject jo = m_env->NewStringUTF("pas un sablier");
  ASSERT_NE(jo, nullptr);
  {
    vj::CJNISablier cl;
    EXPECT_FALSE(cl.bInit(m_env, jo));
    cl.vShow(L"a");
    cl.vRepaint();
    cl.vHide();
    vj::CJNIGauge clJauge;
    EXPECT_FALSE(clJauge.bInit(m_env, jo));
    clJauge.vSetMinJaugeExe(0);
    clJauge.vSetValeurJaugeExe(3);
  }
  EXPECT_FALSE(m_env->ExceptionCheck());
  EXPECT_EQ(vj::CMainCommun11::gpclLastError->nGetUserErrorCode(), 0u);
}

TEST_F(RappelsJava, TheGaugeSetsItsBoundsAndValue) {
  jobject jo = joNouveau("talmor/vjjava/database/qb/VJQB_Jauge");
  {
    vj::CJNIGauge cl;
    ASSERT_TRUE(cl.bInit(m_env, jo));
    EXPECT_EQ(cl.vnGetNumVersion_IJaugeExec(), 3);
    EXPECT_EQ(cl.vhGetHwndPourCompat55(), nullptr);
    cl.vSetMinJaugeExe(0);
    cl.vSetMaxJaugeExe(100);
    cl.vSetValeurJaugeExe(42);
  }
  EXPECT_EQ(sTexte(jo), "min 0;max 100;valeur 42;");
}

// Threads of the engine that call into Java are attached for it and given
// back when they end: the virtual machine keeps no thread of theirs.
TEST_F(RappelsJava, AnEngineThreadIsDetachedWhenItEnds) {
  jobject jo = joNouveau("talmor/vjjava/database/qb/VJQB_Jauge");
  const int nAvant = nThreadsJava();
  ASSERT_GT(nAvant, 0);
  {
    vj::CJNIGauge cl;
    ASSERT_TRUE(cl.bInit(m_env, jo));
    for (int i = 0; i < 4; ++i) {
      std::thread t([&cl, i] {
        cl.vSetValeurJaugeExe(i);
        cl.vSetValeurJaugeExe(i + 10);
      });
      t.join();
    }
  }
  EXPECT_EQ(sTexte(jo), "valeur 0;valeur 10;valeur 1;valeur 11;valeur 2;valeur 12;valeur 3;valeur 13;");
  EXPECT_EQ(nThreadsJava(), nAvant);
}

// A text the machine cannot make (its heap full): its OutOfMemoryError is
// the last error and the Java method is not called with it pending.
TEST_F(RappelsJava, ATextJavaCannotHoldIsTheLastErrorAndNoCall) {
  jobject jo = joNouveau("talmor/vjjava/database/qb/jni/SablierJournal");
  const std::wstring sLong(4 << 20, L'x');
  CContexteErreur clContexte;
  clContexte.m_clErreur.AddUserMessageNoFormat(sLong.c_str());
  FixeManager(0x7000, false);
  {
    vj::CJNISablier cl;
    ASSERT_TRUE(cl.bInit(m_env, jo));
    const vj::test::CTasPlein clTas(m_env);
    cl.vShow(sLong.c_str());
    EXPECT_FALSE(m_env->ExceptionCheck());
    EXPECT_EQ(vj::CMainCommun11::gpclLastError->nGetUserErrorCode(), vj::ERRJAVA_EXCEPTION);
    vj::CMainCommun11::gpclLastError->RAZ();
    // The error assistance answers 0, as when its method throws.
    EXPECT_EQ(vj::COnHErrorDelegateJava::s_pclGet()->vnOnHError(&clContexte, false, 2, L"Client"), 0u);
    EXPECT_FALSE(m_env->ExceptionCheck());
    EXPECT_EQ(vj::CMainCommun11::gpclLastError->nGetUserErrorCode(), vj::ERRJAVA_EXCEPTION);
  }
  FixeManager(0, false);
  EXPECT_EQ(sTexte(jo), "");
}

TEST_F(RappelsJava, TheErrorAssistanceAnswersFromJava) {
  FixeManager(0x7000, false);
  EXPECT_EQ(vj::COnHErrorDelegateJava::s_pclGet()->vnOnHError(nullptr, false, 2, L"Client"), 0x7000u);
  // A Java method that throws: the answer is 0, nothing stays pending, the
  // exception is the last error.
  FixeManager(5, true);
  EXPECT_EQ(vj::COnHErrorDelegateJava::s_pclGet()->vnOnHError(nullptr, false, 2, L"Client"), 0u);
  EXPECT_FALSE(m_env->ExceptionCheck());
  const vj::CXError* pcl = vj::CMainCommun11::gpclLastError;
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pcl->nGetUserErrorCode(), vj::ERRJAVA_EXCEPTION);
  const std::wstring s = pcl->pszGetUserMessage();
  EXPECT_NE(s.find(L"java.lang.IllegalStateException"), std::wstring::npos) << s;
  EXPECT_NE(s.find(L"refus"), std::wstring::npos) << s;
  FixeManager(0, false);
}

// A process whose virtual machine has only part of what the callbacks look
// up: no VJQB_Manager, a busy indicator interface without updateUI.
class RappelsClassesIncompletes : public RappelsJava {
 protected:
  const char* pszJar() const override { return VJ_TEST_JAR_INCOMPLET; }
};

TEST_F(RappelsClassesIncompletes, TheErrorAssistanceAnswersZero) {
  EXPECT_EQ(m_env->FindClass("talmor/vjjava/database/qb/VJQB_Manager"), nullptr);
  m_env->ExceptionClear();
  EXPECT_EQ(vj::COnHErrorDelegateJava::s_pclGet()->vnOnHError(nullptr, false, 2, L"Client"), 0u);
  EXPECT_FALSE(m_env->ExceptionCheck());
  // Nothing was called, so nothing threw.
  EXPECT_EQ(vj::CMainCommun11::gpclLastError->eGetErrorLevel(), vj::CXError::ERRORLEVEL_NONE);
}

TEST_F(RappelsClassesIncompletes, ABusyIndicatorWithoutUpdateUIIsNone) {
  vj::CJNISablier cl;
  EXPECT_FALSE(cl.bInit(m_env, joNouveau("talmor/vjjava/database/qb/jni/SablierJournal")));
  EXPECT_FALSE(m_env->ExceptionCheck());
  // It shows nothing.
  cl.vShow(L"a");
  EXPECT_FALSE(m_env->ExceptionCheck());
}

}  // namespace
