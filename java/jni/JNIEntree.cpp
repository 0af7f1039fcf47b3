#include "java/jni/JNIEntree.h"

namespace vj {

JavaVM* gpCachedJavaVM = nullptr;

JNIEnv* __java_getEnv() {
  if (gpCachedJavaVM == nullptr) return nullptr;
  void* pEnv = nullptr;
  const jint n = gpCachedJavaVM->GetEnv(&pEnv, JNI_VERSION_1_1);
  if (n == JNI_OK) return static_cast<JNIEnv*>(pEnv);
  if (n == JNI_EDETACHED && gpCachedJavaVM->AttachCurrentThreadAsDaemon(&pEnv, nullptr) == JNI_OK) {
    return static_cast<JNIEnv*>(pEnv);
  }
  return nullptr;
}

}  // namespace vj

jint JNI_OnLoad(JavaVM* pJavaVM, void* /*pReserve*/) {
  vj::gpCachedJavaVM = pJavaVM;
  return vj::kVERSION_JNI;
}
