// The replication natives over a replication component of the test's (a
// recording object 183 of component 18, served by the test's shop, the
// run-time taken as loaded, ChargeurSimule.h): what each native hands the
// component, the handles of the contexts, and the values pushed back to
// the Java class.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "include/IRPLExportFunction.h"
#include "java/jni/CTableHandles.h"
#include "java/jni/tests/ChargeurSimule.h"
#include "java/jni/tests/JVMTest.h"
#include "java/jni/tests/TestNatives.h"
#include "java/module/CMainCommun11.h"
#include "java/module/ErrorDef11.h"
#include "tests/support/FakeLibShop.h"
#include "tests/support/QBContexteNeutre.h"
#include "util/any/CAny.h"
#include "util/strings/CXYString.h"

#define VJRPL_DECLARE(r, nom, ...) r JNICALL Java_talmor_vjjava_database_qb_rpl_VJRPL_##nom(JNIEnv*, jclass, __VA_ARGS__);
extern "C" {
VJRPL_DECLARE(jlong, jniRPLContext, jlong)
VJRPL_DECLARE(void, jniFreeRPLContext, jlong)
VJRPL_DECLARE(jstring, jniGetLastError, jlong)
VJRPL_DECLARE(jint, jniGetLastErrorLevel, jlong)
VJRPL_DECLARE(jstring, jniReplicInfo, jlong, jstring, jint)
VJRPL_DECLARE(jboolean, jniReplicOuvre__JLjava_lang_String_2Ljava_lang_String_2, jlong, jstring, jstring)
VJRPL_DECLARE(jboolean, jniReplicInitialise, jlong, jstring, jobjectArray)
VJRPL_DECLARE(jboolean, jniReplicSynchronise, jlong, jstring, jint, jobject)
VJRPL_DECLARE(jint, jniHCreeReplicaAbonne, jlong, jstring, jstring, jstring, jint, jstring)
VJRPL_DECLARE(jboolean, jniHCreeReplicaTransportable, jlong, jstring, jstring, jstring, jstring)
VJRPL_DECLARE(void, jniHRplPasse, jlong, jstring)
VJRPL_DECLARE(jint, jniHRplGestionRubrique, jlong, jstring, jstring, jint)
}

namespace {

using vj::CAny;

std::wstring sArgRPL(const wchar_t* psz) { return psz == nullptr ? L"null" : psz[0] == 0 ? L"''" : psz; }

// The component of the test: each slot writes one line; the answers are the test's.
class CReplicationEnregistree final : public vj::IRPLExportFunction {
 public:
  void Note(std::wstring s) { m_tabJournal.push_back(std::move(s)); }
  void Release() override { ++m_nReleases; }
  void Init(vj::IQBContextExtended* pi) override { m_piContexte = pi; }
  vj::CXError* pclGetLastError() override { return m_pclErreur; }
  CAny clReplicInfo(const wchar_t* psz, int n) override {
    Note(L"Info " + sArgRPL(psz) + L" " + std::to_wstring(n));
    CAny cl;
    cl.__SetType(16);
    vj::CXYString<wchar_t> s(L"info");
    cl.pclGetKind()->SetValue(&s);
    return cl;
  }
  bool bReplicOuvre(const wchar_t* a, const wchar_t* b) override {
    Note(L"Ouvre " + sArgRPL(a) + L" " + sArgRPL(b));
    return m_bReussit;
  }
  bool bReplicOuvre(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*) override { return false; }
  bool bReplicInitialise(const wchar_t* psz, int n, const CAny* p) override {
    std::wstring s = L"Initialise " + sArgRPL(psz) + L" " + std::to_wstring(n);
    for (int i = 0; i < n; ++i) s += L" " + std::to_wstring(p[i].nGetTypeCode());
    Note(s);
    return m_bReussit;
  }
  bool bReplicSynchronise(const wchar_t* psz, int n, vj::IJNISablier* pi) override {
    Note(L"Synchronise " + sArgRPL(psz) + L" " + std::to_wstring(n) + (pi != nullptr ? L" indicator" : L" none"));
    return m_bReussit;
  }
  bool bHCreeReplicaMaitre(const wchar_t*) override { return false; }
  int nHCreeReplicaAbonne(const wchar_t* a, const wchar_t* b, const wchar_t* c, long long ll, const wchar_t* e) override {
    Note(L"CreeAbonne " + sArgRPL(a) + L" " + sArgRPL(b) + L" " + sArgRPL(c) + L" " + std::to_wstring(ll) + L" " + sArgRPL(e));
    return -3;
  }
  bool bHCreeReplicaTransportable(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*) override {
    Note(L"CreeTransportable");
    return m_bReussit;
  }
  int nHGereReplication(int n) override { return n; }
  int nHRecreeReplicaAbonne(const wchar_t*, const wchar_t*, const wchar_t*) override { return 0; }
  bool bHRplDeclareLiaison(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*) override { return false; }
  void HRplPasse(const wchar_t* psz) override { Note(L"Passe " + sArgRPL(psz)); }
  bool bHSynchroniseReplica(const wchar_t*, const wchar_t*, int, int) override { return false; }
  int nHRplGestionFichier(const wchar_t*, int, int) override { return 0; }
  int nHRplGestionRubrique(const wchar_t* a, const wchar_t* b, int n) override {
    Note(L"GestionRubrique " + sArgRPL(a) + L" " + sArgRPL(b) + L" " + std::to_wstring(n));
    return 42;
  }
  const wchar_t* pszGetVariable18() override { return m_sVariable18.c_str(); }
  int nGetVariable19() override { return 19; }
  int nGetVariable20() override { return 20; }
  int nGetVariable21() override { return 21; }
  const wchar_t* pszGetVariable22() override { return nullptr; }
  const wchar_t* pszGetVariable23() override { return L""; }
  int nGetVariable24() override { return 24; }
  int nGetVariable25() override { return 25; }

  std::vector<std::wstring> m_tabJournal;
  std::wstring m_sVariable18 = L"v18";
  vj::IQBContextExtended* m_piContexte = nullptr;
  vj::CXError* m_pclErreur = nullptr;
  int m_nReleases = 0;
  bool m_bReussit = false;
};

class NativesReplication : public vj::test::CTestNatives<vj::test::CQBContextNeutre> {
 protected:
  void SetUp() override {
    CTestNatives::SetUp();
    m_clShop.Sert(183, 18, static_cast<vj::IRPLExportFunction*>(&m_clRpl));
  }
  void TearDown() override {
    CTestNatives::TearDown();
  }
  std::wstring sDernier() const { return m_clRpl.m_tabJournal.empty() ? L"<none>" : m_clRpl.m_tabJournal.back(); }
  unsigned int nDerniereErreur() const { return vj::CMainCommun11::gpclLastError->nGetUserErrorCode(); }

  CReplicationEnregistree m_clRpl;
};

TEST_F(NativesReplication, AContextIsAHandleOfTheComponentsObject) {
  const jlong r = Java_talmor_vjjava_database_qb_rpl_VJRPL_jniRPLContext(m_env, nullptr, m_h);
  ASSERT_NE(r, 0);
  EXPECT_NE(r, -1);
  EXPECT_EQ(m_clRpl.m_piContexte, &m_clCtx);
  // Null strings stay null, empty ones are the empty text.
  EXPECT_EQ(Java_talmor_vjjava_database_qb_rpl_VJRPL_jniReplicOuvre__JLjava_lang_String_2Ljava_lang_String_2(
                m_env, nullptr, r, nullptr, js(L"")),
            JNI_FALSE);
  EXPECT_EQ(sDernier(), L"Ouvre null ''");
  m_clRpl.m_bReussit = true;
  EXPECT_EQ(Java_talmor_vjjava_database_qb_rpl_VJRPL_jniReplicOuvre__JLjava_lang_String_2Ljava_lang_String_2(
                m_env, nullptr, r, js(L"a"), js(L"b")),
            JNI_TRUE);
  EXPECT_EQ(sJava(Java_talmor_vjjava_database_qb_rpl_VJRPL_jniReplicInfo(m_env, nullptr, r, js(L"x"), 3)), L"info");
  EXPECT_EQ(sDernier(), L"Info x 3");
  EXPECT_EQ(Java_talmor_vjjava_database_qb_rpl_VJRPL_jniHCreeReplicaAbonne(m_env, nullptr, r, js(L"a"), nullptr, js(L"c"),
                                                                          -1, js(L"e")),
            -3);
  EXPECT_EQ(sDernier(), L"CreeAbonne a null c -1 e");
  EXPECT_EQ(Java_talmor_vjjava_database_qb_rpl_VJRPL_jniHRplGestionRubrique(m_env, nullptr, r, js(L"F"), js(L"R"), 2), 42);
  Java_talmor_vjjava_database_qb_rpl_VJRPL_jniHRplPasse(m_env, nullptr, r, js(L"pw"));
  EXPECT_EQ(sDernier(), L"Passe pw");
  // Without a Java busy indicator, none.
  EXPECT_EQ(Java_talmor_vjjava_database_qb_rpl_VJRPL_jniReplicSynchronise(m_env, nullptr, r, js(L"s"), 1, nullptr), JNI_TRUE);
  EXPECT_EQ(sDernier(), L"Synchronise s 1 none");

  // Freed: the component's object released once, the handle then bad.
  Java_talmor_vjjava_database_qb_rpl_VJRPL_jniFreeRPLContext(m_env, nullptr, 0);
  EXPECT_EQ(m_clRpl.m_nReleases, 0);
  Java_talmor_vjjava_database_qb_rpl_VJRPL_jniFreeRPLContext(m_env, nullptr, r);
  EXPECT_EQ(m_clRpl.m_nReleases, 1);
  const std::size_t n = m_clRpl.m_tabJournal.size();
  EXPECT_EQ(Java_talmor_vjjava_database_qb_rpl_VJRPL_jniHRplGestionRubrique(m_env, nullptr, r, js(L"F"), js(L"R"), 2), 0);
  EXPECT_EQ(nDerniereErreur(), 110015u);
  Java_talmor_vjjava_database_qb_rpl_VJRPL_jniFreeRPLContext(m_env, nullptr, r);
  EXPECT_EQ(m_clRpl.m_nReleases, 1);
  EXPECT_EQ(m_clRpl.m_tabJournal.size(), n);
  EXPECT_FALSE(m_env->ExceptionCheck());
}

TEST_F(NativesReplication, WithoutTheComponentThereIsNoContext) {
  m_clShop.Retire(183, 18);
  EXPECT_EQ(Java_talmor_vjjava_database_qb_rpl_VJRPL_jniRPLContext(m_env, nullptr, m_h), 0);
  // An engine context that is none.
  m_clShop.Sert(183, 18, static_cast<vj::IRPLExportFunction*>(&m_clRpl));
  EXPECT_EQ(Java_talmor_vjjava_database_qb_rpl_VJRPL_jniRPLContext(m_env, nullptr, 0x5EED1234), 0);
  EXPECT_EQ(m_clRpl.m_piContexte, nullptr);
}

TEST_F(NativesReplication, TheLastErrorAndItsLevel) {
  const jlong r = Java_talmor_vjjava_database_qb_rpl_VJRPL_jniRPLContext(m_env, nullptr, m_h);
  EXPECT_EQ(Java_talmor_vjjava_database_qb_rpl_VJRPL_jniGetLastErrorLevel(m_env, nullptr, r), 1);
  EXPECT_EQ(Java_talmor_vjjava_database_qb_rpl_VJRPL_jniGetLastError(m_env, nullptr, r), nullptr);
  vj::_CXErrorModule11 clErreur;
  m_clRpl.m_pclErreur = &clErreur;
  EXPECT_EQ(Java_talmor_vjjava_database_qb_rpl_VJRPL_jniGetLastErrorLevel(m_env, nullptr, r), 1);
  EXPECT_EQ(Java_talmor_vjjava_database_qb_rpl_VJRPL_jniGetLastError(m_env, nullptr, r), nullptr);
  clErreur = vj::_CXErrorModule11(vj::ERRJAVA_HANDLE, L"9");
  EXPECT_EQ(Java_talmor_vjjava_database_qb_rpl_VJRPL_jniGetLastErrorLevel(m_env, nullptr, r), 2);
  EXPECT_NE(sJava(Java_talmor_vjjava_database_qb_rpl_VJRPL_jniGetLastError(m_env, nullptr, r)).find(L"9"), std::wstring::npos);
  m_clRpl.m_pclErreur = nullptr;
  Java_talmor_vjjava_database_qb_rpl_VJRPL_jniFreeRPLContext(m_env, nullptr, r);
}

// The values are converted for the call; after a transportable replica,
// made or not, the replication values reach the Java class.
TEST_F(NativesReplication, ValuesGoInAndReplicationValuesComeBack) {
  const jlong r = Java_talmor_vjjava_database_qb_rpl_VJRPL_jniRPLContext(m_env, nullptr, m_h);
  jclass jcObjet = m_env->FindClass("talmor/vjjava/core/VJObjet");
  jclass jcEntier = m_env->FindClass("talmor/vjjava/core/types/VJEntier");
  jobjectArray ja = m_env->NewObjectArray(2, jcObjet, nullptr);
  m_env->SetObjectArrayElement(ja, 0, m_env->NewObject(jcEntier, m_env->GetMethodID(jcEntier, "<init>", "(I)V"), 5));
  jclass jcChaine = m_env->FindClass("talmor/vjjava/core/types/VJChaine");
  m_env->SetObjectArrayElement(ja, 1, m_env->NewObject(jcChaine, m_env->GetMethodID(jcChaine, "<init>", "(Ljava/lang/String;)V"), js(L"t")));
  EXPECT_EQ(Java_talmor_vjjava_database_qb_rpl_VJRPL_jniReplicInitialise(m_env, nullptr, r, js(L"I"), ja), JNI_FALSE);
  EXPECT_EQ(sDernier(), L"Initialise I 2 8 16");

  jclass jc = m_env->FindClass("talmor/vjjava/database/qb/rpl/VJRPL");
  jfieldID jf = m_env->GetStaticFieldID(jc, "variables", "Ljava/lang/String;");
  m_env->SetStaticObjectField(jc, jf, js(L""));
  EXPECT_EQ(Java_talmor_vjjava_database_qb_rpl_VJRPL_jniHCreeReplicaTransportable(m_env, nullptr, r, nullptr, nullptr,
                                                                                 nullptr, nullptr),
            JNI_FALSE);
  EXPECT_EQ(sDernier(), L"CreeTransportable");
  EXPECT_EQ(sJava(static_cast<jstring>(m_env->GetStaticObjectField(jc, jf))), L"v18|19|21|20|24|25|null|");
  Java_talmor_vjjava_database_qb_rpl_VJRPL_jniFreeRPLContext(m_env, nullptr, r);
}

// A replication value the machine cannot make (its heap full): Java gets
// the OutOfMemoryError, the Java class is not called with it pending.
TEST_F(NativesReplication, AReplicationValueJavaCannotHoldIsNotPushed) {
  const jlong r = Java_talmor_vjjava_database_qb_rpl_VJRPL_jniRPLContext(m_env, nullptr, m_h);
  jclass jc = m_env->FindClass("talmor/vjjava/database/qb/rpl/VJRPL");
  jfieldID jf = m_env->GetStaticFieldID(jc, "variables", "Ljava/lang/String;");
  m_env->SetStaticObjectField(jc, jf, js(L"avant"));
  m_clRpl.m_sVariable18.assign(4 << 20, L'x');
  jthrowable jt = nullptr;
  {
    const vj::test::CTasPlein clTas(m_env);
    EXPECT_EQ(Java_talmor_vjjava_database_qb_rpl_VJRPL_jniHCreeReplicaTransportable(m_env, nullptr, r, nullptr, nullptr,
                                                                                   nullptr, nullptr),
              JNI_FALSE);
    ASSERT_TRUE(m_env->ExceptionCheck());
    jt = m_env->ExceptionOccurred();
    m_env->ExceptionClear();
  }
  EXPECT_TRUE(m_env->IsInstanceOf(jt, m_env->FindClass("java/lang/OutOfMemoryError")));
  EXPECT_EQ(sDernier(), L"CreeTransportable");
  EXPECT_EQ(sJava(static_cast<jstring>(m_env->GetStaticObjectField(jc, jf))), L"avant");
  Java_talmor_vjjava_database_qb_rpl_VJRPL_jniFreeRPLContext(m_env, nullptr, r);
}

}  // namespace
