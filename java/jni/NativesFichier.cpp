// The natives on whole data files and on the analysis that take no file
// handle: the analysis opened from its bytes, the directory of every file,
// every file opened and closed.
#include "include/IQBContextExtended.h"
#include "java/jni/Natives.h"

namespace vj {

// The analysis by its path and password. With a third text the analysis
// would be opened through the engine's slot after bHRechercheEx, which this
// engine reserves without a behaviour: false.
VJQB_NATIVE(jniHOuvreAnalyse__JLjava_lang_String_2Ljava_lang_String_2Ljava_lang_String_2Ljava_lang_String_2Ljava_lang_String_2)(
    JNIEnv* env, jclass, jlong nContexte, jstring jsAnalyse, jstring jsMotDePasse, jstring jsTroisieme, jstring,
    jstring) -> jboolean {
  if (!natives::bCharge()) return JNI_FALSE;
  const natives::CContexteTenu pi(env, nContexte, false);
  if (!pi || jsTroisieme != nullptr) return JNI_FALSE;
  const natives::CTexteJava clAnalyse(env, jsAnalyse);
  const natives::CTexteJava clMotDePasse(env, jsMotDePasse);
  return pi->bHOuvreAnalyse(clAnalyse.psz(), clMotDePasse.psz()) ? JNI_TRUE : JNI_FALSE;
}

VJQB_NATIVE(jniHOuvreAnalyse__JLjava_lang_String_2_3B)(JNIEnv* env, jclass, jlong nContexte, jstring jsNom,
                                                      jbyteArray jbaContenu) -> jboolean {
  if (!natives::bCharge()) return JNI_FALSE;
  const natives::CContexteTenu pi(env, nContexte, false);
  if (!pi) return JNI_FALSE;
  const natives::CTexteJava clNom(env, jsNom);
  const CKLBIN clContenu = CJavaUtil::jbyteArray2BIN(env, jbaContenu);
  return pi->bHOuvreAnalyseFromBuffer(clNom.psz(), nullptr, clContenu.pbyGet(),
                                      static_cast<unsigned int>(clContenu.nGetTaille()), clNom.psz())
             ? JNI_TRUE
             : JNI_FALSE;
}

VJQB_NATIVE(jniHChangeRepTous)(JNIEnv* env, jclass, jlong nContexte, jstring jsRepertoire) -> jboolean {
  if (!natives::bCharge()) return JNI_FALSE;
  const natives::CContexteTenu pi(env, nContexte, false);
  if (!pi) return JNI_FALSE;
  const natives::CTexteJava clRepertoire(env, jsRepertoire);
  return pi->bHChangeRep(L"*", clRepertoire.psz()) ? JNI_TRUE : JNI_FALSE;
}

VJQB_NATIVE(jniHOuvreTous)(JNIEnv* env, jclass, jlong nContexte, jstring jsMotDePasse, jint nAcces) -> jboolean {
  if (!natives::bCharge()) return JNI_FALSE;
  const natives::CContexteTenu pi(env, nContexte, false);
  if (!pi) return JNI_FALSE;
  const natives::CTexteJava clMotDePasse(env, jsMotDePasse);
  return pi->bHOuvre(L"*", clMotDePasse.psz(), nAcces) ? JNI_TRUE : JNI_FALSE;
}

VJQB_NATIVE(jniHFermeTous)(JNIEnv* env, jclass, jlong nContexte) -> jboolean {
  if (!natives::bCharge()) return JNI_FALSE;
  const natives::CContexteTenu pi(env, nContexte, false);
  if (!pi) return JNI_FALSE;
  return pi->bHFerme(L"*") ? JNI_TRUE : JNI_FALSE;
}

}  // namespace vj
