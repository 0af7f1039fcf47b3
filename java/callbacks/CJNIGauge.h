// CJNIGauge: a progress gauge of the engine shown by a Java object of class
// talmor/vjjava/database/qb/VJQB_Jauge (setBorneMin, setBorneMax, setValeur,
// each "(I)V"). It lives for one engine call, on the stack of the native
// that received the Java object; it takes no reference of the engine's.
//
// Each call takes the calling thread's environment (attaching an engine
// thread as a daemon); without one it does nothing. An exception the Java
// method throws is cleared into the last error (java/callbacks/AppelJava.h).
#pragma once

#include <jni.h>

#include "include/IJaugeExec.h"

namespace vj {

class CJNIGauge : public IJaugeExec {
 public:
  CJNIGauge() = default;
  CJNIGauge(const CJNIGauge&) = delete;
  CJNIGauge& operator=(const CJNIGauge&) = delete;
  virtual ~CJNIGauge();

  // False for a null object or when the class or one of its methods is
  // missing; a global reference is taken on the object in any other case.
  bool bInit(JNIEnv* env, jobject jGauge);

  int vnGetNumVersion_IJaugeExec() const override { return 3; }
  void vSetMinJaugeExe(int n) override { __Appelle(m_jmMin, n); }
  void vSetMaxJaugeExe(int n) override { __Appelle(m_jmMax, n); }
  void vSetValeurJaugeExe(int n) override { __Appelle(m_jmValeur, n); }
  HWND vhGetHwndPourCompat55() override { return nullptr; }
  // The object's life is its owner's.
  void vAddRefJE() override {}
  void vReleaseJE() override {}

 private:
  void __Appelle(jmethodID jm, int n);

  jmethodID m_jmMin = nullptr;
  jmethodID m_jmMax = nullptr;
  jmethodID m_jmValeur = nullptr;
  jobject m_jGauge = nullptr;  // global reference
};

}  // namespace vj
