#include "java/callbacks/CJNISablier.h"

#include "java/callbacks/AppelJava.h"
#include "java/jni/CJavaUtil.h"
#include "java/jni/JNIEntree.h"

namespace vj {

CJNISablier::~CJNISablier() {
  if (m_jSablier == nullptr) return;
  if (JNIEnv* env = __java_getEnv()) env->DeleteGlobalRef(m_jSablier);
}

bool CJNISablier::bInit(JNIEnv* env, jobject jSablier) {
  if (env == nullptr || jSablier == nullptr) return false;
  m_jSablier = env->NewGlobalRef(jSablier);
  jclass jc = env->FindClass("talmor/vjjava/database/qb/jni/IVJSablierJNI");
  if (jc == nullptr) {
    // A missing class is no indicator, not an error of the caller.
    env->ExceptionClear();
    return false;
  }
  // Java hands it as any object: one that is no indicator has none of its methods.
  if (!env->IsInstanceOf(jSablier, jc)) {
    env->DeleteLocalRef(jc);
    return false;
  }
  m_jmShow = env->GetMethodID(jc, "show", "(Ljava/lang/String;)V");
  if (m_jmShow != nullptr) m_jmUpdateMessage = env->GetMethodID(jc, "updateMessage", "(Ljava/lang/String;)V");
  if (m_jmUpdateMessage != nullptr) m_jmUpdateUI = env->GetMethodID(jc, "updateUI", "()V");
  if (m_jmUpdateUI != nullptr) m_jmHide = env->GetMethodID(jc, "hide", "()V");
  env->DeleteLocalRef(jc);
  env->ExceptionClear();
  return m_jmHide != nullptr;
}

void CJNISablier::vShow(const wchar_t* pszTexte) {
  JNIEnv* env = __java_getEnv();
  if (env == nullptr || m_jSablier == nullptr || m_jmShow == nullptr || m_jmUpdateMessage == nullptr) return;
  jstring js = CJavaUtil::jstrConversionChaine(env, pszTexte, -1);
  // A text that could not be made: its OutOfMemoryError into the last
  // error, nothing shown.
  if (bApresAppelJava(env)) {
    env->CallVoidMethod(m_jSablier, m_bAffiche ? m_jmUpdateMessage : m_jmShow, js);
    m_bAffiche = true;
    bApresAppelJava(env);
  }
  if (js != nullptr) env->DeleteLocalRef(js);
}

void CJNISablier::vHide() {
  const bool bAffiche = m_bAffiche;
  m_bAffiche = false;
  JNIEnv* env = __java_getEnv();
  if (!bAffiche || env == nullptr || m_jSablier == nullptr || m_jmHide == nullptr) return;
  env->CallVoidMethod(m_jSablier, m_jmHide);
  bApresAppelJava(env);
}

void CJNISablier::vRepaint() {
  JNIEnv* env = __java_getEnv();
  if (env == nullptr || m_jSablier == nullptr || m_jmUpdateUI == nullptr) return;
  env->CallVoidMethod(m_jSablier, m_jmUpdateUI);
  bApresAppelJava(env);
}

}  // namespace vj
