// The platform services that come from the Java side when the run-time
// lives in a Java virtual machine: a message box shown by a Java class, and
// the temporary directory that the Java side chooses (which may lie on
// external storage). Other run-time components look these exports up by
// name; no library of the system calls them. Any thread may call them: one
// not attached to the virtual machine is attached as a daemon thread.
//
// An exception the Java methods throw is not left pending: it is cleared,
// and the export answers its failure value.
#include <jni.h>

#include "java/jni/CJavaUtil.h"
#include "java/jni/JNIEntree.h"
#include "util/strings/CXYString.h"
#include "util/strings/StringCopy.h"

namespace vj {

namespace {

// The buffer the directory exports fill, in characters with the terminator.
constexpr unsigned long kTAILLE_CHEMIN = 260;
// What the message box answers when the Java side cannot be reached.
constexpr int kBOUTON_DEFAUT = 1;

constexpr const char* kCLASSE_MSGBOX = "talmor/vjjava/ui/dialogue/VJMsgBoxQB";
constexpr const char* kCLASSE_UTILS = "talmor/vjjava/database/qb/jni/VJQBUtilsJNI";

// A class and a static method of it; null (nothing pending) when either is
// missing.
jmethodID jmStatique(JNIEnv* env, const char* pszClasse, const char* pszNom, const char* pszSignature, jclass* pjc) {
  *pjc = env->FindClass(pszClasse);
  if (*pjc == nullptr) {
    env->ExceptionClear();
    return nullptr;
  }
  jmethodID jm = env->GetStaticMethodID(*pjc, pszNom, pszSignature);
  if (jm == nullptr) env->ExceptionClear();
  return jm;
}

// The directory a Java method returns, into the buffer; false when it gives
// none or throws.
bool bCopieRepertoire(JNIEnv* env, jstring js, wchar_t* pszBuffer) {
  if (env->ExceptionCheck()) {
    env->ExceptionClear();
    return false;
  }
  if (js == nullptr) return false;
  CXYString<wchar_t> s;
  CJavaUtil::ConversionChaine(env, &s, js);
  STR_nCopyW(pszBuffer, kTAILLE_CHEMIN, s.pszGet() != nullptr ? s.pszGet() : L"", -1);
  env->DeleteLocalRef(js);
  return true;
}

}  // namespace

}  // namespace vj

// (owner window, text, caption, style) -> the button the Java side answers.
VJ_EXPORT int MessageBox_JAVA_W(void* /*pFenetre*/, const wchar_t* pszTexte, const wchar_t* pszTitre, unsigned int nStyle) {
  using namespace vj;
  JNIEnv* env = __java_getEnv();
  if (env == nullptr) return kBOUTON_DEFAUT;
  jclass jc = nullptr;
  jmethodID jm = jmStatique(env, kCLASSE_MSGBOX, "afficherMsgBox", "(Ljava/lang/String;Ljava/lang/String;J)I", &jc);
  if (jm == nullptr) {
    if (jc != nullptr) env->DeleteLocalRef(jc);
    return kBOUTON_DEFAUT;
  }
  jstring jsTexte = CJavaUtil::jstrConversionChaine(env, pszTexte, -1);
  // A text that could not be made leaves its OutOfMemoryError pending: no call then.
  jstring jsTitre = !env->ExceptionCheck() ? CJavaUtil::jstrConversionChaine(env, pszTitre, -1) : nullptr;
  int nBouton = !env->ExceptionCheck() ? env->CallStaticIntMethod(jc, jm, jsTexte, jsTitre, static_cast<jlong>(nStyle))
                                       : kBOUTON_DEFAUT;
  if (env->ExceptionCheck()) {
    env->ExceptionClear();
    nBouton = kBOUTON_DEFAUT;
  }
  if (jsTexte != nullptr) env->DeleteLocalRef(jsTexte);
  if (jsTitre != nullptr) env->DeleteLocalRef(jsTitre);
  env->DeleteLocalRef(jc);
  return nBouton;
}

// (path, buffer of 260) -> 1 when the buffer was filled: the external
// temporary directory for a path on external storage, else the temporary one.
VJ_EXPORT int GetTempDirectoryOnPartition_JAVA_W(const wchar_t* pszChemin, wchar_t* pszBuffer) {
  using namespace vj;
  JNIEnv* env = __java_getEnv();
  if (env == nullptr || pszBuffer == nullptr) return 0;
  jclass jc = nullptr;
  jmethodID jmExterne = jmStatique(env, kCLASSE_UTILS, "isExternalStoragePath", "(Ljava/lang/String;)Z", &jc);
  jmethodID jmTemp = jmExterne != nullptr ? env->GetStaticMethodID(jc, "getTempDir", "()Ljava/lang/String;") : nullptr;
  jmethodID jmTempExterne =
      jmTemp != nullptr ? env->GetStaticMethodID(jc, "getExternalTempDir", "()Ljava/lang/String;") : nullptr;
  if (jmTempExterne == nullptr) {
    env->ExceptionClear();
    if (jc != nullptr) env->DeleteLocalRef(jc);
    return 0;
  }
  jstring jsChemin = CJavaUtil::jstrConversionChaine(env, pszChemin, -1);
  // A path that could not be made leaves its OutOfMemoryError pending: no call then.
  const jboolean bExterne = !env->ExceptionCheck() ? env->CallStaticBooleanMethod(jc, jmExterne, jsChemin) : JNI_FALSE;
  bool bRempli = false;
  if (env->ExceptionCheck()) {
    env->ExceptionClear();
  } else {
    auto js = static_cast<jstring>(env->CallStaticObjectMethod(jc, bExterne != JNI_FALSE ? jmTempExterne : jmTemp));
    bRempli = bCopieRepertoire(env, js, pszBuffer);
  }
  if (jsChemin != nullptr) env->DeleteLocalRef(jsChemin);
  env->DeleteLocalRef(jc);
  return bRempli ? 1 : 0;
}

// (buffer of 260) -> 1 when the buffer was filled with the external
// temporary directory.
VJ_EXPORT int GetTempDirectory_JAVA_W(wchar_t* pszBuffer) {
  using namespace vj;
  JNIEnv* env = __java_getEnv();
  if (env == nullptr || pszBuffer == nullptr) return 0;
  jclass jc = nullptr;
  jmethodID jm = jmStatique(env, kCLASSE_UTILS, "getExternalTempDir", "()Ljava/lang/String;", &jc);
  if (jm == nullptr) {
    if (jc != nullptr) env->DeleteLocalRef(jc);
    return 0;
  }
  const bool bRempli = bCopieRepertoire(env, static_cast<jstring>(env->CallStaticObjectMethod(jc, jm)), pszBuffer);
  env->DeleteLocalRef(jc);
  return bRempli ? 1 : 0;
}
