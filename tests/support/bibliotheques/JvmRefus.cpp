// A stand-in Java virtual machine library (lib/server/libjvm.so under a
// JAVA_HOME of its own) whose creation always fails, counting the calls:
// the Java bridge's tests show with it what a refused creation leaves.
#define VJ_TEST_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
int gnCreations = 0;
}  // namespace

VJ_TEST_EXPORT int JNI_CreateJavaVM(void** ppVM, void** ppEnv, void* /*pArgs*/) {
  ++gnCreations;
  if (ppVM != nullptr) *ppVM = nullptr;
  if (ppEnv != nullptr) *ppEnv = nullptr;
  return -1;
}

VJ_TEST_EXPORT int JNI_GetDefaultJavaVMInitArgs(void* /*pArgs*/) { return -1; }

// The creations asked so far.
VJ_TEST_EXPORT int nCreationsJvmRefus() { return gnCreations; }
