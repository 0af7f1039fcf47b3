/*
 * Passes an engine error to a static Java method and gives its int back as the engine's answer.
 * The steps run in a fixed order: environment, class, method, message string, then the call, with
 * pending exceptions cleared along the way. Each failure ends in the answer 0.
 */
#include "java/callbacks/COnHErrorDelegateJava.h"

#include "include/IQBContextExtended.h"
#include "java/callbacks/AppelJava.h"
#include "java/jni/CJavaUtil.h"
#include "java/jni/CTableHandles.h"
#include "java/jni/JNIEntree.h"
#include "util/errors/CXError.h"

namespace vj {

COnHErrorDelegateJava* COnHErrorDelegateJava::s_pclGet() {
  // Built on the first call and kept until the process ends; callers must not delete it.
  static COnHErrorDelegateJava s_cl;
  return &s_cl;
}

unsigned int COnHErrorDelegateJava::vnOnHError(IQBContextExtended* piContexte, bool /*bDoublonRequete*/, int eGenre,
                                               const wchar_t* /*pszTable*/) {
  JNIEnv* env = __java_getEnv();
  if (env == nullptr) return 0;
  jclass jc = env->FindClass("talmor/vjjava/database/qb/VJQB_Manager");
  if (jc == nullptr) {
    env->ExceptionClear();
    return 0;
  }
  jmethodID jm = env->GetStaticMethodID(jc, "onErreurQB", "(JIILjava/lang/String;)I");
  if (jm == nullptr) {
    env->ExceptionClear();
    env->DeleteLocalRef(jc);
    return 0;
  }
  const CXError* pclErreur = piContexte != nullptr ? piContexte->pclGetError() : nullptr;
  const jlong nContexte = CTableHandles::s_Get().nTrouveHandle(piContexte, eGenreHandle::CONTEXTE);
  jstring js = CJavaUtil::jstrConversionChaine(env, pclErreur != nullptr ? pclErreur->pszGetUserMessage() : L"", -1);
  // A message that could not be made: its OutOfMemoryError into the last
  // error, the method not called.
  bool bSansException = bApresAppelJava(env);
  jint nReponse = 0;
  if (bSansException) {
    nReponse = env->CallStaticIntMethod(jc, jm, nContexte,
                                        static_cast<jint>(pclErreur != nullptr ? pclErreur->nGetUserErrorCode() : 0),
                                        static_cast<jint>(eGenre), js);
    bSansException = bApresAppelJava(env);
  }
  // Local references are released by hand because an engine thread may not be inside a native
  // method, where returning to Java would free them.
  if (js != nullptr) env->DeleteLocalRef(js);
  env->DeleteLocalRef(jc);
  // The cast keeps the bits: a Java answer of -1 reaches the engine as 0xFFFFFFFF.
  return bSansException ? static_cast<unsigned int>(nReponse) : 0;
}

}  // namespace vj
