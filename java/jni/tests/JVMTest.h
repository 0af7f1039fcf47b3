// The Java virtual machine of a test process: created on first use with the
// test jar on its class path and -Xcheck:jni, kept until the process ends
// (a process holds one). The bridge's callbacks find it as the machine that
// loaded them.
//
// In a sanitized build the sanitizer leaves SIGSEGV to the virtual machine,
// whose own null checks use it, and ignores the machine's own leaks
// (JVMTest.cpp).
#pragma once

#include <jni.h>

namespace vj::test {

// The calling thread's environment (the main thread's after the creation).
JNIEnv* pEnvJVM();

}  // namespace vj::test
