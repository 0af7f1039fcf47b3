#include "java/callbacks/AppelJava.h"

#include <string>

#include "java/jni/CJavaUtil.h"
#include "java/module/CMainCommun11.h"
#include "java/module/ErrorDef11.h"

namespace vj {

void DecritException(JNIEnv* env, jthrowable jt, std::wstring& sClasse, std::wstring& sMessage) {
  const CXYString<wchar_t> sTexte = CJavaUtil::csExceptiontoString(env, jt, false);
  // Throwable.toString is "class" or "class: message".
  const std::wstring s(sTexte.pszGet(), static_cast<std::size_t>(sTexte.nGetLongueur()));
  const std::size_t n = s.find(L": ");
  sClasse = s.substr(0, n);
  sMessage = n == std::wstring::npos ? std::wstring() : s.substr(n + 2);
}

bool bApresAppelJava(JNIEnv* env) {
  if (env == nullptr || !env->ExceptionCheck()) return true;
  jthrowable jt = env->ExceptionOccurred();
  env->ExceptionClear();
  std::wstring sClasse;
  std::wstring sMessage;
  DecritException(env, jt, sClasse, sMessage);
  // toString itself may throw: nothing stays pending.
  env->ExceptionClear();
  if (jt != nullptr) env->DeleteLocalRef(jt);
  CVerrou11 clVerrou;
  SetErreurJava(CMainCommun11::gpclLastError, ERRJAVA_EXCEPTION, sClasse.c_str(), sMessage.c_str());
  return false;
}

}  // namespace vj
