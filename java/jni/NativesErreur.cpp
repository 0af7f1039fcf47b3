// The natives that read the engine context's error state of the last
// operation. One row per native: its operation, whether it throws, and
// its value when the run-time is not loaded or the handle is not a context.
#include "include/IQBContextExtended.h"
#include "java/jni/Natives.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

// The text given when the engine gives no error text.
constexpr wchar_t kTEXTE_ECHEC_INFO[] = L"<Echec de la lecture de l'erreur dans QB>";

using PFN_Genre = bool (IQBContext::*)(bool*);

// An error kind flag: bHErreurDoublon and its kin.
template <PFN_Genre pfn, bool bLevant>
jboolean bGenre(JNIEnv* env, jlong nContexte) {
  if (!natives::bCharge()) return JNI_FALSE;
  const natives::CContexteTenu pi(env, nContexte, bLevant);
  if (!pi) return JNI_FALSE;
  bool b = false;
  if (!(pi.pi()->*pfn)(&b)) {
    if (bLevant) natives::Leve(env, pi.pi());
    return JNI_FALSE;
  }
  return b ? JNI_TRUE : JNI_FALSE;
}

}  // namespace

// The natives: C entries, defined here beside what they use.

//          native                            operation                               throwing
VJQB_NATIVE(jniHErreurDoublon)(JNIEnv* e, jclass, jlong c) -> jboolean { return bGenre<&IQBContext::bHErreurDoublon, false>(e, c); }
VJQB_NATIVE(jniHErreurBlocage)(JNIEnv* e, jclass, jlong c) -> jboolean { return bGenre<&IQBContext::bHErreurBlocage, true>(e, c); }
VJQB_NATIVE(jniHErreurIntegrite)(JNIEnv* e, jclass, jlong c) -> jboolean { return bGenre<&IQBContext::bHErreurIntegrite, true>(e, c); }
VJQB_NATIVE(jniHErreurMotDePasse)(JNIEnv* e, jclass, jlong c) -> jboolean { return bGenre<&IQBContext::bHErreurMotDePasse, true>(e, c); }

// The error number, read whatever the operation answers; 0 not loaded.
VJQB_NATIVE(jniHErreur)(JNIEnv* env, jclass, jlong nContexte, jint nMode) -> jint {
  if (!natives::bCharge()) return 0;
  const natives::CContexteTenu pi(env, nContexte, false);
  if (!pi) return 0;
  int n = 0;
  pi->bHErreur(&n, nMode);
  return n;
}

// The requested information text; null not loaded.
VJQB_NATIVE(jniHErreurInfo)(JNIEnv* env, jclass, jlong nContexte, jint nInfo) -> jstring {
  if (!natives::bCharge()) return nullptr;
  const natives::CContexteTenu pi(env, nContexte, false);
  if (!pi) return nullptr;
  wchar_t* psz = nullptr;
  const bool b = pi->bHErreurInfo(&psz, nInfo);
  jstring js = CJavaUtil::jstrConversionChaine(env, b && psz != nullptr ? psz : kTEXTE_ECHEC_INFO, -1);
  if (psz != nullptr) pi->FreeMemory(psz);
  return js;
}

// True when the context's current error has level 3, and when not loaded
// (nor a context: nothing can be done with it).
VJQB_NATIVE(jniIsErreurFatale)(JNIEnv* env, jclass, jlong nContexte) -> jboolean {
  if (!natives::bCharge()) return JNI_TRUE;
  const natives::CContexteTenu pi(env, nContexte, false);
  if (!pi) return JNI_TRUE;
  const CXError* pcl = pi->pclGetError();
  return pcl != nullptr && pcl->eGetErrorLevel() == CXError::ERRORLEVEL_3 ? JNI_TRUE : JNI_FALSE;
}

}  // namespace vj
