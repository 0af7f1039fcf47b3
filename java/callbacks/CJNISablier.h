// CJNISablier: a busy indicator of the engine shown by a Java object of
// interface talmor/vjjava/database/qb/jni/IVJSablierJNI (show and
// updateMessage "(Ljava/lang/String;)V", updateUI and hide "()V"). The
// first vShow after construction or after vHide calls show, later ones
// updateMessage. It lives for one engine call, on the native's stack.
//
// Calls as CJNIGauge's: the calling thread's environment, nothing without
// one, an exception thrown by the Java method cleared into the last error.
#pragma once

#include <jni.h>

#include "include/IJNISablier.h"

namespace vj {

class CJNISablier : public IJNISablier {
 public:
  CJNISablier() = default;
  CJNISablier(const CJNISablier&) = delete;
  CJNISablier& operator=(const CJNISablier&) = delete;
  virtual ~CJNISablier();

  // False for a null object or as soon as one of the four methods is missing.
  bool bInit(JNIEnv* env, jobject jSablier);

  void vShow(const wchar_t* pszTexte) override;
  void vHide() override;
  void vRepaint() override;

 private:
  jobject m_jSablier = nullptr;  // global reference
  jmethodID m_jmShow = nullptr;
  jmethodID m_jmUpdateMessage = nullptr;
  jmethodID m_jmUpdateUI = nullptr;
  jmethodID m_jmHide = nullptr;
  bool m_bAffiche = false;
};

}  // namespace vj
