// The Java virtual machine of a test process: created on first use with the
// test jar on its class path and -Xcheck:jni, kept until the process ends
// (a process holds one). The bridge's callbacks find it as the machine that
// loaded them.
//
// In a sanitized build the sanitizer leaves SIGSEGV to the virtual machine,
// whose own null checks use it, and ignores the machine's own leaks
// (JVMTest.cpp).
#pragma once

#include <gtest/gtest.h>
#include <jni.h>

#include <vector>

#include "tests/support/FakeStrMemAlloc.h"

namespace vj::test {

// The calling thread's environment (the main thread's after the creation).
// The first call creates the machine with that jar on its class path; a
// later call naming another jar gets null (a process holds one machine).
JNIEnv* pEnvJVM(const char* pszJar = VJ_TEST_JAR);
// The warnings -Xcheck:jni printed so far (each a misuse of JNI).
int nAvertissementsJNI();

// The machine's heap filled with byte arrays held by global references, so
// that an allocation of a few megabytes fails with OutOfMemoryError (none
// is left pending); given back by the destructor.
class CTasPlein {
 public:
  explicit CTasPlein(JNIEnv* env);
  ~CTasPlein();
  CTasPlein(const CTasPlein&) = delete;
  CTasPlein& operator=(const CTasPlein&) = delete;

 private:
  JNIEnv* m_env;
  std::vector<jobject> m_tab;
};

// The fixture of the tests in the virtual machine: a counting string
// allocator, the environment in m_env and a local frame for each test; a
// test leaves no exception pending.
class CTestJVM : public CTestAllocateurCompte {
 protected:
  void SetUp() override {
    m_env = pEnvJVM(pszJar());
    ASSERT_NE(m_env, nullptr);
    ASSERT_EQ(m_env->PushLocalFrame(64), JNI_OK);
    m_nAvertissements = nAvertissementsJNI();
  }
  void TearDown() override {
    if (m_env != nullptr) {
      EXPECT_FALSE(m_env->ExceptionCheck());
      m_env->ExceptionClear();
      m_env->PopLocalFrame(nullptr);
    }
    EXPECT_EQ(nAvertissementsJNI(), m_nAvertissements) << "-Xcheck:jni found a misuse";
    CTestAllocateurCompte::TearDown();
  }
  // The class path of the process's machine.
  virtual const char* pszJar() const { return VJ_TEST_JAR; }
  JNIEnv* m_env = nullptr;
  int m_nAvertissements = 0;
};

}  // namespace vj::test
