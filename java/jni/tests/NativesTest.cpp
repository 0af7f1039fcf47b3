// The natives' shape on an engine context of the test's, with the run-time
// taken as loaded (ChargeurSimule.h): a throwing native raises the engine's
// error as VJQB_Exception, a native holds the context it uses and gives it
// back, a context handed out after the automatic creation was asked for
// creates its files and an older one does not; and the type names of the
// conversion text come from the machine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "java/jni/CJavaUtil.h"
#include "java/jni/CTableHandles.h"
#include "java/jni/tests/ChargeurSimule.h"
#include "java/jni/tests/JVMTest.h"
#include "java/module/CMainCommun11.h"
#include "java/module/ErrorDef11.h"
#include "tests/support/FakeLibShop.h"
#include "tests/support/QBContexteNeutre.h"
#include "util/strings/CTString.h"

extern "C" {
jboolean JNICALL Java_talmor_vjjava_database_qb_VJQB_jniHErreurBlocage(JNIEnv*, jclass, jlong);
jboolean JNICALL Java_talmor_vjjava_database_qb_VJQB_jniHErreurDoublon(JNIEnv*, jclass, jlong);
jint JNICALL Java_talmor_vjjava_database_qb_VJQB_jniHErreur(JNIEnv*, jclass, jlong, jint);
jlong JNICALL Java_talmor_vjjava_database_qb_VJQB_jniQBContext(JNIEnv*, jclass);
void JNICALL Java_talmor_vjjava_database_qb_VJQB_jniFreeQBContext(JNIEnv*, jclass, jlong);
void JNICALL Java_talmor_vjjava_database_qb_VJQB_jniSetCreationAutoFichierDonnees(JNIEnv*, jclass);
}

namespace {

constexpr int kOBJET_CONTEXTE = 72;
constexpr int kCOMPOSANTE_QB = 7;

// A context whose error-kind operations fail with its error, and which
// counts the references taken and given back.
class CContexteEchec final : public vj::test::CQBContextNeutre {
 public:
  CContexteEchec() : m_clErreur(vj::ERRJAVA_HANDLE + 5, L"") {}
  bool bHErreurBlocage(bool*) override { return false; }
  bool bHErreurDoublon(bool*) override { return false; }
  bool bHErreur(int* pn, int) override {
    *pn = 70345;
    return false;
  }
  vj::CXError* pclGetError() override { return &m_clErreur; }
  void ExternalAddRef() override { ++m_nPris; }
  int Release() override { return ++m_nRendus; }
  void FixeAutoCreateMode(bool b) override { m_bCreationAuto = b; }

  vj::_CXErrorModule11 m_clErreur;
  int m_nPris = 0;
  int m_nRendus = 0;
  bool m_bCreationAuto = false;
};

class CTypesMachine final : public vj::IVMData {
 public:
  int nOperationThread(unsigned int) override { return 0; }
  void RemplitNomType(unsigned short nType, vj::CXYString<wchar_t>& strNom) override {
    if (nType == 16) strNom.nAffecteConversion(L"chaîne", -1);
  }
};

class NativesJava : public vj::test::CTestJVM {
 protected:
  void SetUp() override {
    CTestJVM::SetUp();
    vj::CMainCommun11::bInitLibraryCommon(nullptr);
  }
  void TearDown() override {
    vj::CMainCommun11::bTermLibraryCommon();
    CTestJVM::TearDown();
  }
  // The pending exception's code and message, cleared; -1 without one.
  int nException(std::wstring* psMessage) {
    if (!m_env->ExceptionCheck()) return -1;
    jthrowable jt = m_env->ExceptionOccurred();
    m_env->ExceptionClear();
    jclass jc = m_env->FindClass("talmor/vjjava/database/qb/VJQB_Exception");
    if (!m_env->IsInstanceOf(jt, jc)) return -2;
    jmethodID jmCode = m_env->GetMethodID(jc, "getCode", "()I");
    jmethodID jmMessage = m_env->GetMethodID(jc, "getMessage", "()Ljava/lang/String;");
    const int n = m_env->CallIntMethod(jt, jmCode);
    if (m_env->ExceptionCheck()) return -3;
    auto js = static_cast<jstring>(m_env->CallObjectMethod(jt, jmMessage));
    if (m_env->ExceptionCheck() || js == nullptr) return -3;
    const jchar* p = m_env->GetStringChars(js, nullptr);
    psMessage->assign(p, p + m_env->GetStringLength(js));
    m_env->ReleaseStringChars(js, p);
    return n;
  }
  vj::test::CFakeLibShop m_clShop;
};

TEST_F(NativesJava, AThrowingNativeRaisesTheEngineErrorAndAnotherOnlyAnswers) {
  vj::test::CChargeurSimule clCharge(&m_clShop, nullptr);
  CContexteEchec clContexte;
  const jlong h = vj::CTableHandles::s_Get().nAjoute(vj::eGenreHandle::CONTEXTE,
                                                      static_cast<vj::IQBContextExtended*>(&clContexte));
  EXPECT_EQ(Java_talmor_vjjava_database_qb_VJQB_jniHErreurBlocage(m_env, nullptr, h), JNI_FALSE);
  std::wstring sMessage;
  EXPECT_EQ(nException(&sMessage), 110020);
  EXPECT_EQ(sMessage, clContexte.m_clErreur.pszGetUserMessage());
  EXPECT_FALSE(sMessage.empty());
  // Not throwing: the answer alone; an error number read even when the
  // operation fails.
  EXPECT_EQ(Java_talmor_vjjava_database_qb_VJQB_jniHErreurDoublon(m_env, nullptr, h), JNI_FALSE);
  EXPECT_FALSE(m_env->ExceptionCheck());
  EXPECT_EQ(Java_talmor_vjjava_database_qb_VJQB_jniHErreur(m_env, nullptr, h, 0), 70345);
  // Each native held the context while it ran and gave it back.
  EXPECT_EQ(clContexte.m_nPris, 3);
  EXPECT_EQ(clContexte.m_nRendus, 3);
  // Freed: one reference given back, and the handle is gone.
  Java_talmor_vjjava_database_qb_VJQB_jniFreeQBContext(m_env, nullptr, h);
  EXPECT_EQ(clContexte.m_nRendus, 4);
  EXPECT_EQ(Java_talmor_vjjava_database_qb_VJQB_jniHErreurBlocage(m_env, nullptr, h), JNI_FALSE);
  EXPECT_EQ(nException(&sMessage), 110015);
  EXPECT_NE(sMessage.find(std::to_wstring(h)), std::wstring::npos) << sMessage;
  EXPECT_EQ(clContexte.m_nPris, 3);
}

TEST_F(NativesJava, OnlyContextsHandedOutAfterTheRequestCreateTheirFiles) {
  vj::test::CChargeurSimule clCharge(&m_clShop, nullptr);
  CContexteEchec clAncien;
  CContexteEchec clNouveau;
  m_clShop.Sert(kOBJET_CONTEXTE, kCOMPOSANTE_QB, static_cast<vj::IQBContextExtended*>(&clAncien));
  const jlong hAncien = Java_talmor_vjjava_database_qb_VJQB_jniQBContext(m_env, nullptr);
  Java_talmor_vjjava_database_qb_VJQB_jniSetCreationAutoFichierDonnees(m_env, nullptr);
  m_clShop.Sert(kOBJET_CONTEXTE, kCOMPOSANTE_QB, static_cast<vj::IQBContextExtended*>(&clNouveau));
  const jlong hNouveau = Java_talmor_vjjava_database_qb_VJQB_jniQBContext(m_env, nullptr);
  EXPECT_NE(hAncien, 0);
  EXPECT_NE(hNouveau, 0);
  EXPECT_NE(hAncien, hNouveau);
  EXPECT_FALSE(clAncien.m_bCreationAuto);
  EXPECT_TRUE(clNouveau.m_bCreationAuto);
  Java_talmor_vjjava_database_qb_VJQB_jniFreeQBContext(m_env, nullptr, hAncien);
  Java_talmor_vjjava_database_qb_VJQB_jniFreeQBContext(m_env, nullptr, hNouveau);
  EXPECT_EQ(clAncien.m_nRendus, 1);
  EXPECT_EQ(clNouveau.m_nRendus, 1);
  // No context: 0.
  m_clShop.Retire(kOBJET_CONTEXTE, kCOMPOSANTE_QB);
  EXPECT_EQ(Java_talmor_vjjava_database_qb_VJQB_jniQBContext(m_env, nullptr), 0);
}

// The conversion text names both types as the machine does; without a
// machine, by number.
TEST_F(NativesJava, TheConversionTextNamesTheTypes) {
  vj::CTString str;
  vj::CJavaUtil::InitMessageErreurConversionType(&str, 16, 28);
  EXPECT_STREQ(str.pszGet(), L"A value of type 16 cannot be converted to the type 28.");
  CTypesMachine clTypes;
  vj::test::CChargeurSimule clCharge(&m_clShop, &clTypes);
  vj::CJavaUtil::InitMessageErreurConversionType(&str, 16, 28);
  EXPECT_STREQ(str.pszGet(), L"A value of type chaîne cannot be converted to the type 28.");
  vj::CJavaUtil::GetNomTypeKL(&str, 16);
  EXPECT_STREQ(str.pszGet(), L"chaîne");
}

}  // namespace
