#include "java/jni/JNIEntree.h"

namespace vj {

JavaVM* gpCachedJavaVM = nullptr;

namespace {

// The attachment the bridge made on this thread, given back when the thread
// ends: a thread that ends attached leaves the virtual machine a Java thread
// that never terminates, one per engine thread that ever called into Java.
// C++ thread-local destructors run before the thread-specific data of the
// virtual machine is freed, so the machine still knows the thread then.
class CAttacheThread {
 public:
  CAttacheThread() = default;
  CAttacheThread(const CAttacheThread&) = delete;
  CAttacheThread& operator=(const CAttacheThread&) = delete;
  ~CAttacheThread() {
    if (m_pJVM != nullptr) m_pJVM->DetachCurrentThread();
  }
  void Retiens(JavaVM* pJVM) { m_pJVM = pJVM; }

 private:
  JavaVM* m_pJVM = nullptr;
};

thread_local CAttacheThread tl_clAttache;

}  // namespace

JNIEnv* __java_getEnv() {
  if (gpCachedJavaVM == nullptr) return nullptr;
  void* pEnv = nullptr;
  const jint n = gpCachedJavaVM->GetEnv(&pEnv, JNI_VERSION_1_1);
  if (n == JNI_OK) return static_cast<JNIEnv*>(pEnv);
  if (n == JNI_EDETACHED && gpCachedJavaVM->AttachCurrentThreadAsDaemon(&pEnv, nullptr) == JNI_OK) {
    tl_clAttache.Retiens(gpCachedJavaVM);
    return static_cast<JNIEnv*>(pEnv);
  }
  return nullptr;
}

}  // namespace vj

jint JNI_OnLoad(JavaVM* pJavaVM, void* /*pReserve*/) {
  vj::gpCachedJavaVM = pJavaVM;
  return vj::kVERSION_JNI;
}
