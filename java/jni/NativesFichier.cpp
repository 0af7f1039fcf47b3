// The natives on whole data files and on the analysis that take no file
// handle, one row each as in NativesErreur.cpp: the analysis opened by its
// path or from its bytes, the directory of every file, every file opened
// and closed. None throws; not loaded or a bad handle: false.
#include "include/IQBContextExtended.h"
#include "java/jni/Natives.h"

namespace vj {

namespace {

using natives::eEchecNatif;
using natives::CTexteJava;

// Every file of the analysis.
constexpr wchar_t kTOUS[] = L"*";

}  // namespace

// (J context, S analysis, S password, S, S, S) Z. With a third text the
// analysis would be opened through the engine's slot after bHRechercheEx,
// which this engine reserves without a behaviour: false.
VJQB_NATIVE(jniHOuvreAnalyse__JLjava_lang_String_2Ljava_lang_String_2Ljava_lang_String_2Ljava_lang_String_2Ljava_lang_String_2)(
    JNIEnv* env, jclass, jlong nContexte, jstring jsAnalyse, jstring jsMotDePasse, jstring jsTroisieme, jstring,
    jstring) -> jboolean {
  return natives::NatifBooleen(env, nContexte, eEchecNatif::RESULTAT, [&](IQBContextExtended* pi) {
    if (jsTroisieme != nullptr) return false;
    const CTexteJava clAnalyse(env, jsAnalyse);
    const CTexteJava clMotDePasse(env, jsMotDePasse);
    return pi->bHOuvreAnalyse(clAnalyse.psz(), clMotDePasse.psz());
  });
}

// (J context, S name, byte[] content) Z.
VJQB_NATIVE(jniHOuvreAnalyse__JLjava_lang_String_2_3B)(JNIEnv* env, jclass, jlong nContexte, jstring jsNom,
                                                      jbyteArray jbaContenu) -> jboolean {
  return natives::NatifBooleen(env, nContexte, eEchecNatif::RESULTAT, [&](IQBContextExtended* pi) {
    const CTexteJava clNom(env, jsNom);
    const CKLBIN clContenu = CJavaUtil::jbyteArray2BIN(env, jbaContenu);
    return pi->bHOuvreAnalyseFromBuffer(clNom.psz(), nullptr, clContenu.pbyGet(),
                                        static_cast<unsigned int>(clContenu.nGetTaille()), clNom.psz());
  });
}

// (J context, S directory) Z.
VJQB_NATIVE(jniHChangeRepTous)(JNIEnv* env, jclass, jlong nContexte, jstring jsRepertoire) -> jboolean {
  return natives::NatifBooleen(env, nContexte, eEchecNatif::RESULTAT, [&](IQBContextExtended* pi) {
    const CTexteJava clRepertoire(env, jsRepertoire);
    return pi->bHChangeRep(kTOUS, clRepertoire.psz());
  });
}

// (J context, S password, I access) Z.
VJQB_NATIVE(jniHOuvreTous)(JNIEnv* env, jclass, jlong nContexte, jstring jsMotDePasse, jint nAcces) -> jboolean {
  return natives::NatifBooleen(env, nContexte, eEchecNatif::RESULTAT, [&](IQBContextExtended* pi) {
    const CTexteJava clMotDePasse(env, jsMotDePasse);
    return pi->bHOuvre(kTOUS, clMotDePasse.psz(), nAcces);
  });
}

// (J context) Z.
VJQB_NATIVE(jniHFermeTous)(JNIEnv* env, jclass, jlong nContexte) -> jboolean {
  return natives::NatifBooleen(env, nContexte, eEchecNatif::RESULTAT,
                               [](IQBContextExtended* pi) { return pi->bHFerme(kTOUS); });
}

}  // namespace vj
