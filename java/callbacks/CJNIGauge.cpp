#include "java/callbacks/CJNIGauge.h"

#include "java/callbacks/AppelJava.h"
#include "java/jni/JNIEntree.h"

namespace vj {

CJNIGauge::~CJNIGauge() {
  if (m_jGauge == nullptr) return;
  if (JNIEnv* env = __java_getEnv()) env->DeleteGlobalRef(m_jGauge);
}

bool CJNIGauge::bInit(JNIEnv* env, jobject jGauge) {
  if (env == nullptr || jGauge == nullptr) return false;
  m_jGauge = env->NewGlobalRef(jGauge);
  jclass jc = env->FindClass("talmor/vjjava/database/qb/VJQB_Jauge");
  // Java hands it as any object: one that is no gauge has none of its methods.
  if (jc != nullptr && env->IsInstanceOf(jGauge, jc)) {
    m_jmMin = env->GetMethodID(jc, "setBorneMin", "(I)V");
    m_jmMax = m_jmMin != nullptr ? env->GetMethodID(jc, "setBorneMax", "(I)V") : nullptr;
    m_jmValeur = m_jmMax != nullptr ? env->GetMethodID(jc, "setValeur", "(I)V") : nullptr;
  }
  if (jc != nullptr) env->DeleteLocalRef(jc);
  // A missing class or method is no gauge, not an error of the caller.
  env->ExceptionClear();
  return m_jmValeur != nullptr;
}

void CJNIGauge::__Appelle(jmethodID jm, int n) {
  JNIEnv* env = __java_getEnv();
  if (env == nullptr || m_jGauge == nullptr || jm == nullptr) return;
  env->CallVoidMethod(m_jGauge, jm, static_cast<jint>(n));
  bApresAppelJava(env);
}

}  // namespace vj
