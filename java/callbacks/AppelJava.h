// What every call from the engine into a Java method does after it: an
// exception the Java method threw is not left pending on the thread (the
// engine would carry on with it and the next JNI call would be undefined);
// it is cleared and kept as the last error of the bridge, user error 110014
// with the exception's class and message.
#pragma once

#include <jni.h>

#include <string>

namespace vj {

// The exception's class name ("java.lang.IllegalStateException") and its
// message (empty without one), from its toString.
void DecritException(JNIEnv* env, jthrowable jt, std::wstring& sClasse, std::wstring& sMessage);

// True when no exception was pending; otherwise clears it into the last
// error and answers false.
bool bApresAppelJava(JNIEnv* env);

}  // namespace vj
