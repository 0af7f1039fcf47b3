// The JNI entry of the bridge: the Java virtual machine that loaded it, kept
// once by JNI_OnLoad, and the calling thread's environment.
#pragma once

#include <jni.h>

#include "util/platform/VJTypes.h"

namespace vj {

// Written once by JNI_OnLoad, before any native can run.
extern JavaVM* gpCachedJavaVM;

// The calling thread's environment (JNI 1.1); a thread not attached yet is
// attached as a daemon thread and stays attached until it ends, when the
// bridge detaches it. Null without a virtual machine or when the attachment
// fails.
JNIEnv* __java_getEnv();

// The JNI version the bridge asks for (1.2).
inline constexpr jint kVERSION_JNI = JNI_VERSION_1_2;

}  // namespace vj

// Keeps the virtual machine; JNI 1.2 whatever the machine offers.
VJ_EXPORT jint JNI_OnLoad(JavaVM* pJavaVM, void* pReserve);
