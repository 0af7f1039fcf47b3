#include "java/jni/tests/JVMTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "java/jni/JNIEntree.h"

extern "C" {
// Read by the sanitizers before main.
__attribute__((visibility("default"))) const char* __asan_default_options() {
  return "handle_segv=0:allow_user_segv_handler=1";
}
__attribute__((visibility("default"))) const char* __lsan_default_options() { return "print_suppressions=0"; }
__attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:libjvm.so\nleak:libjli.so\nleak:libjava.so\nleak:libzip.so\nleak:libz.so\n";
}
}

namespace vj::test {

namespace {

std::atomic<int> gnAvertissementsJNI{0};

// Everything the virtual machine prints goes through here: it is printed,
// and the warnings of -Xcheck:jni are counted.
jint JNICALL nImprimeJVM(FILE* pf, const char* pszFormat, va_list args) {
  char sz[1024];
  va_list argsCopie;
  va_copy(argsCopie, args);
  std::vsnprintf(sz, sizeof sz, pszFormat, argsCopie);
  va_end(argsCopie);
  // A native frame holding more local references than it planned for is
  // reported as its own kind of warning.
  if (std::strstr(sz, "WARNING in native method") != nullptr || std::strstr(sz, "FATAL ERROR in native method") != nullptr ||
      std::strstr(sz, "WARNING: JNI local refs") != nullptr) {
    ++gnAvertissementsJNI;
  }
  return std::fputs(sz, pf) >= 0 ? static_cast<jint>(std::strlen(sz)) : -1;
}

}  // namespace

int nAvertissementsJNI() { return gnAvertissementsJNI.load(); }

CTasPlein::CTasPlein(JNIEnv* env) : m_env(env) {
  // Halving blocks down to 64 KiB: what is left cannot hold a block of a
  // few megabytes, and still holds the machine's own small objects.
  for (jsize n = 8 << 20; n >= (64 << 10);) {
    jbyteArray jba = env->NewByteArray(n);
    if (jba == nullptr) {
      env->ExceptionClear();
      n /= 2;
      continue;
    }
    m_tab.push_back(env->NewGlobalRef(jba));
    env->DeleteLocalRef(jba);
  }
}

CTasPlein::~CTasPlein() {
  for (jobject jo : m_tab) m_env->DeleteGlobalRef(jo);
}

JNIEnv* pEnvJVM(const char* pszJar) {
  static const std::string s_sJar = pszJar;
  if (s_sJar != pszJar) return nullptr;
  static JNIEnv* s_pEnv = [] {
    static std::string sChemin = "-Djava.class.path=" + s_sJar;
    JavaVMOption tabOptions[] = {{const_cast<char*>(sChemin.c_str()), nullptr},
                                 {const_cast<char*>("-Xcheck:jni"), nullptr},
                                 {const_cast<char*>("-Xmx64m"), nullptr},
                                 {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&nImprimeJVM)}};
    JavaVMInitArgs stArgs{};
    stArgs.version = JNI_VERSION_1_8;
    stArgs.nOptions = static_cast<jint>(std::size(tabOptions));
    stArgs.options = tabOptions;
    JavaVM* pJVM = nullptr;
    void* pEnv = nullptr;
    if (JNI_CreateJavaVM(&pJVM, &pEnv, &stArgs) != JNI_OK) return static_cast<JNIEnv*>(nullptr);
    JNI_OnLoad(pJVM, nullptr);
    return static_cast<JNIEnv*>(pEnv);
  }();
  return s_pEnv != nullptr ? __java_getEnv() : nullptr;
}

}  // namespace vj::test
