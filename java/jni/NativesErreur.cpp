// The natives that read the engine context's error state of the last
// operation, one row each: the native and its Java signature, whether a
// failure of its operation raises VJQB_Exception, its value when the
// run-time is not loaded or the handle is not a context, and the engine
// operation with its arguments (Natives.h gives the shape they share).
#include "include/IQBContextExtended.h"
#include "java/jni/Natives.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

// The text given when the engine gives no error text.
constexpr wchar_t kTEXTE_ECHEC_INFO[] = L"<Echec de la lecture de l'erreur dans QB>";

using natives::eEchecNatif;

}  // namespace

// The natives: C entries, defined here beside what they use.

// Error kind flags, (J context) Z; not loaded: false.
VJQB_NATIVE(jniHErreurDoublon)(JNIEnv* env, jclass, jlong nContexte) -> jboolean {
  return natives::NatifDrapeau(env, nContexte, eEchecNatif::RESULTAT,
                               [](IQBContextExtended* pi, bool* pb) { return pi->bHErreurDoublon(pb); });
}
VJQB_NATIVE(jniHErreurBlocage)(JNIEnv* env, jclass, jlong nContexte) -> jboolean {
  return natives::NatifDrapeau(env, nContexte, eEchecNatif::LEVE,
                               [](IQBContextExtended* pi, bool* pb) { return pi->bHErreurBlocage(pb); });
}
VJQB_NATIVE(jniHErreurIntegrite)(JNIEnv* env, jclass, jlong nContexte) -> jboolean {
  return natives::NatifDrapeau(env, nContexte, eEchecNatif::LEVE,
                               [](IQBContextExtended* pi, bool* pb) { return pi->bHErreurIntegrite(pb); });
}
VJQB_NATIVE(jniHErreurMotDePasse)(JNIEnv* env, jclass, jlong nContexte) -> jboolean {
  return natives::NatifDrapeau(env, nContexte, eEchecNatif::LEVE,
                               [](IQBContextExtended* pi, bool* pb) { return pi->bHErreurMotDePasse(pb); });
}

// The error number, (J context, I mode) I, read whatever the operation
// answers; not loaded: 0.
VJQB_NATIVE(jniHErreur)(JNIEnv* env, jclass, jlong nContexte, jint nMode) -> jint {
  return natives::Natif<jint>(env, nContexte, eEchecNatif::RESULTAT, 0, [nMode](IQBContextExtended* pi, jint& n) {
    int nErreur = 0;
    pi->bHErreur(&nErreur, nMode);
    n = nErreur;
    return true;
  });
}

// The requested information text, (J context, I information) S; the text
// of a failure when the engine gives none; not loaded: null.
VJQB_NATIVE(jniHErreurInfo)(JNIEnv* env, jclass, jlong nContexte, jint nInfo) -> jstring {
  return natives::Natif<jstring>(env, nContexte, eEchecNatif::RESULTAT, nullptr,
                                 [env, nInfo](IQBContextExtended* pi, jstring& js) {
                                   wchar_t* psz = nullptr;
                                   const bool b = pi->bHErreurInfo(&psz, nInfo);
                                   js = CJavaUtil::jstrConversionChaine(env, b && psz != nullptr ? psz : kTEXTE_ECHEC_INFO, -1);
                                   if (psz != nullptr) pi->FreeMemory(psz);
                                   return true;
                                 });
}

// Whether the context's current error has level 3, (J context) Z; true
// when not loaded, and for a handle that is not a context (nothing can be
// done with it).
VJQB_NATIVE(jniIsErreurFatale)(JNIEnv* env, jclass, jlong nContexte) -> jboolean {
  return natives::Natif<jboolean>(env, nContexte, eEchecNatif::RESULTAT, JNI_TRUE,
                                  [](IQBContextExtended* pi, jboolean& b) {
                                    const CXError* pcl = pi->pclGetError();
                                    b = pcl != nullptr && pcl->eGetErrorLevel() == CXError::ERRORLEVEL_3;
                                    return true;
                                  });
}

}  // namespace vj
