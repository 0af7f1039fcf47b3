// The natives of talmor/vjjava/database/qb/rpl/VJRPL: the replication
// functions of the replication component (component 18, object 183,
// include/IRPLExportFunction.h), which lies outside the system. Each native
// forwards to one slot of the component's object with its Java strings
// converted (null stays null, "" is the empty text).
//
// Java holds a replication context as a handle of the checked table, never
// as the component's address: 0, a freed or a made-up value gives the
// native's failure value (false, 0, null) with the bad-handle error in the
// last error; jniFreeRPLContext(0) does nothing. A native holds the context
// until it returns, so that another thread freeing it meanwhile does not
// release the component's object under it. The natives raise no Java
// exception; the component reports through its results and its last error.
#include <jni.h>

#include "include/ILibShop.h"
#include "include/IQBContextExtended.h"
#include "include/IRPLExportFunction.h"
#include "java/callbacks/AppelJava.h"
#include "java/callbacks/CJNISablier.h"
#include "java/jni/CJavaFichier.h"
#include "java/jni/Natives.h"
#include "java/loader/CQBLoad.h"
#include "util/any/CAny.h"

#define VJRPL_NATIVE(nom) VJ_EXPORT auto JNICALL Java_talmor_vjjava_database_qb_rpl_VJRPL_##nom

namespace vj {

namespace {

using natives::CTexteJava;

constexpr int kCOMPOSANTE_REPLICATION = 18;
constexpr int kOBJET_EXPORT_REPLICATION = 183;

// A replication context: the component's object, released with the last
// count (the table's and those of the natives using it).
class CContexteRPL final : public CJavaHandle {
 public:
  explicit CContexteRPL(IRPLExportFunction* pi) : m_pi(pi) {}
  const wchar_t* pszGetNom() const override { return L""; }
  IRPLExportFunction* pi() const { return m_pi; }

 private:
  ~CContexteRPL() override { m_pi->Release(); }
  IRPLExportFunction* m_pi;
};

// The context of a handle, held while a native uses it; empty (the
// bad-handle error in the last error) for a value that is none.
class CRPLTenu {
 public:
  CRPLTenu(JNIEnv* env, jlong n)
      : m_pcl(static_cast<CContexteRPL*>(n != 0 ? natives::pclTrouveTenu(n, eGenreHandle::CONTEXTE_RPL) : nullptr)) {
    if (m_pcl == nullptr) natives::ErreurHandle(env, n, false);
  }
  ~CRPLTenu() {
    if (m_pcl != nullptr) m_pcl->Release();
  }
  CRPLTenu(const CRPLTenu&) = delete;
  CRPLTenu& operator=(const CRPLTenu&) = delete;
  explicit operator bool() const { return m_pcl != nullptr; }
  IRPLExportFunction* operator->() const { return m_pcl->pi(); }

 private:
  CContexteRPL* m_pcl;
};

// f(component) on a live context; rDefaut otherwise.
template <class R, class F>
R SurContexte(JNIEnv* env, jlong n, R rDefaut, F f) {
  const CRPLTenu pi(env, n);
  if (!pi) return rDefaut;
  return f(pi);
}

jboolean jb(bool b) { return b ? JNI_TRUE : JNI_FALSE; }

jstring jsTexte(JNIEnv* env, const wchar_t* psz) { return psz != nullptr ? CJavaUtil::jstrConversionChaine(env, psz, -1) : nullptr; }

// The component's replication values pushed into the Java class's static
// initVariableRPL; nothing when the class or the method is missing, nor
// when a text of them cannot be made (its OutOfMemoryError left to Java).
void __UpdateRPLVar(JNIEnv* env, IRPLExportFunction* pi) {
  jclass jc = env->FindClass("talmor/vjjava/database/qb/rpl/VJRPL");
  jmethodID jm = jc != nullptr ? env->GetStaticMethodID(jc, "initVariableRPL",
                                                        "(Ljava/lang/String;IIIIILjava/lang/String;Ljava/lang/String;)V")
                               : nullptr;
  if (jm == nullptr) {
    env->ExceptionClear();
    if (jc != nullptr) env->DeleteLocalRef(jc);
    return;
  }
  // A text that could not be made leaves its OutOfMemoryError pending: no
  // further text, no call.
  jstring js18 = jsTexte(env, pi->pszGetVariable18());
  jstring js22 = !env->ExceptionCheck() ? jsTexte(env, pi->pszGetVariable22()) : nullptr;
  jstring js23 = !env->ExceptionCheck() ? jsTexte(env, pi->pszGetVariable23()) : nullptr;
  if (!env->ExceptionCheck()) {
    env->CallStaticVoidMethod(jc, jm, js18, pi->nGetVariable19(), pi->nGetVariable21(), pi->nGetVariable20(),
                              pi->nGetVariable24(), pi->nGetVariable25(), js22, js23);
    bApresAppelJava(env);
  }
  for (jstring js : {js18, js22, js23}) {
    if (js != nullptr) env->DeleteLocalRef(js);
  }
  env->DeleteLocalRef(jc);
}

}  // namespace

}  // namespace vj

using vj::CRPLTenu;
using vj::CTexteJava;
using vj::IRPLExportFunction;

// (J engine context) J: a new replication context of the component, 0
// when the component gives none (or the run-time is not started).
VJRPL_NATIVE(jniRPLContext)(JNIEnv* env, jclass, jlong nContexte) -> jlong {
  vj::ILibShop* piShop = nullptr;
  {
    vj::CVerrou11 clVerrou;
    if (vj::CQBLoad::gpclQBLoad != nullptr) piShop = vj::CQBLoad::gpclQBLoad->piGetLibShop();
  }
  if (piShop == nullptr) return 0;
  const vj::natives::CContexteTenu piContexte(env, nContexte, false);
  if (!piContexte) return 0;
  vj::_CXErrorModule11 clErreur;
  auto* pi = static_cast<IRPLExportFunction*>(piShop->pGetInterface1(
      vj::kOBJET_EXPORT_REPLICATION, vj::kCOMPOSANTE_REPLICATION, L"RPLExportFunction", &clErreur));
  if (pi == nullptr) return 0;
  pi->Init(piContexte.pi());
  return vj::CTableHandles::s_Get().nAjoute(vj::eGenreHandle::CONTEXTE_RPL,
                                             static_cast<vj::CJavaHandle*>(new vj::CContexteRPL(pi)));
}

// (J context) V: the component's object released; 0 does nothing.
VJRPL_NATIVE(jniFreeRPLContext)(JNIEnv* env, jclass, jlong n) -> void {
  if (n == 0) return;
  auto* pcl = static_cast<vj::CJavaHandle*>(vj::CTableHandles::s_Get().pRetire(n, vj::eGenreHandle::CONTEXTE_RPL));
  if (pcl == nullptr) {
    vj::natives::ErreurHandle(env, n, false);
    return;
  }
  pcl->Release();
}

// (J context) S: the user message of the component's error, null without
// one (or at level 1).
VJRPL_NATIVE(jniGetLastError)(JNIEnv* env, jclass, jlong n) -> jstring {
  return vj::SurContexte<jstring>(env, n, nullptr, [env](const CRPLTenu& pi) -> jstring {
    const vj::CXError* pcl = pi->pclGetLastError();
    if (pcl == nullptr || pcl->eGetErrorLevel() == vj::CXError::ERRORLEVEL_NONE) return nullptr;
    const wchar_t* psz = pcl->pszGetUserMessage();
    return vj::CJavaUtil::jstrConversionChaine(env, psz != nullptr ? psz : L"", -1);
  });
}

// (J context) I: no error (no error object, or one at level 1) 1; level 2:
// 1; level 3: 2; any other level: 0.
VJRPL_NATIVE(jniGetLastErrorLevel)(JNIEnv* env, jclass, jlong n) -> jint {
  return vj::SurContexte<jint>(env, n, 0, [](const CRPLTenu& pi) -> jint {
    const vj::CXError* pcl = pi->pclGetLastError();
    if (pcl == nullptr) return 1;
    switch (pcl->eGetErrorLevel()) {
      case vj::CXError::ERRORLEVEL_NONE:
      case vj::CXError::ERRORLEVEL_2: return 1;
      case vj::CXError::ERRORLEVEL_3: return 2;
      default: return 0;
    }
  });
}

VJRPL_NATIVE(jniReplicInfo)(JNIEnv* env, jclass, jlong n, jstring js, jint i) -> jstring {
  return vj::SurContexte<jstring>(env, n, nullptr, [&](const CRPLTenu& pi) {
    const CTexteJava t(env, js);
    vj::CAny clValeur = pi->clReplicInfo(t.psz(), i);
    return vj::CJavaUtil::jstrConversionChaine(env, &clValeur);
  });
}

VJRPL_NATIVE(jniReplicOuvre__JLjava_lang_String_2Ljava_lang_String_2)(JNIEnv* env, jclass, jlong n, jstring js1,
                                                                       jstring js2) -> jboolean {
  return vj::SurContexte<jboolean>(env, n, JNI_FALSE, [&](const CRPLTenu& pi) {
    const CTexteJava t1(env, js1), t2(env, js2);
    return vj::jb(pi->bReplicOuvre(t1.psz(), t2.psz()));
  });
}

VJRPL_NATIVE(
    jniReplicOuvre__JLjava_lang_String_2Ljava_lang_String_2Ljava_lang_String_2Ljava_lang_String_2Ljava_lang_String_2)(
    JNIEnv* env, jclass, jlong n, jstring js1, jstring js2, jstring js3, jstring js4, jstring js5) -> jboolean {
  return vj::SurContexte<jboolean>(env, n, JNI_FALSE, [&](const CRPLTenu& pi) {
    const CTexteJava t1(env, js1), t2(env, js2), t3(env, js3), t4(env, js4), t5(env, js5);
    return vj::jb(pi->bReplicOuvre(t1.psz(), t2.psz(), t3.psz(), t4.psz(), t5.psz()));
  });
}

// (J context, S, VJObjet[]) Z: the values for the time of the call, freed
// after it whatever the component did (it copies what it keeps). A value
// object whose getter throws: false with its exception, the component not
// called.
VJRPL_NATIVE(jniReplicInitialise)(JNIEnv* env, jclass, jlong n, jstring js, jobjectArray ja) -> jboolean {
  return vj::SurContexte<jboolean>(env, n, JNI_FALSE, [&](const CRPLTenu& pi) {
    const CTexteJava t(env, js);
    vj::CAny* pValeurs = nullptr;
    const int nValeurs = vj::CJavaUtil::VJObjetArray2AnyArray(env, ja, &pValeurs);
    // A value object that threw: the component is not called, Java gets the exception.
    const bool b = !env->ExceptionCheck() && pi->bReplicInitialise(t.psz(), nValeurs, pValeurs);
    vj::CJavaUtil::s_LibereTableaux(pValeurs, nullptr);
    return vj::jb(b);
  });
}

// (J context, S, I, busy indicator) Z: the indicator shown through the
// component when it is one.
VJRPL_NATIVE(jniReplicSynchronise)(JNIEnv* env, jclass, jlong n, jstring js, jint i, jobject joSablier) -> jboolean {
  return vj::SurContexte<jboolean>(env, n, JNI_FALSE, [&](const CRPLTenu& pi) {
    const CTexteJava t(env, js);
    vj::CJNISablier clSablier;
    const bool bSablier = clSablier.bInit(env, joSablier);
    return vj::jb(pi->bReplicSynchronise(t.psz(), i, bSablier ? &clSablier : nullptr));
  });
}

VJRPL_NATIVE(jniHCreeReplicaMaitre)(JNIEnv* env, jclass, jlong n, jstring js) -> jboolean {
  return vj::SurContexte<jboolean>(env, n, JNI_FALSE, [&](const CRPLTenu& pi) {
    const CTexteJava t(env, js);
    return vj::jb(pi->bHCreeReplicaMaitre(t.psz()));
  });
}

VJRPL_NATIVE(jniHCreeReplicaAbonne)(JNIEnv* env, jclass, jlong n, jstring js1, jstring js2, jstring js3, jint i,
                                    jstring js5) -> jint {
  return vj::SurContexte<jint>(env, n, 0, [&](const CRPLTenu& pi) {
    const CTexteJava t1(env, js1), t2(env, js2), t3(env, js3), t5(env, js5);
    return static_cast<jint>(pi->nHCreeReplicaAbonne(t1.psz(), t2.psz(), t3.psz(), static_cast<long long>(i), t5.psz()));
  });
}

// (J context, S, S, S, S) Z: the replication values pushed to Java after
// the creation, whether it succeeded or not.
VJRPL_NATIVE(jniHCreeReplicaTransportable)(JNIEnv* env, jclass, jlong n, jstring js1, jstring js2, jstring js3,
                                           jstring js4) -> jboolean {
  return vj::SurContexte<jboolean>(env, n, JNI_FALSE, [&](const CRPLTenu& pi) {
    const CTexteJava t1(env, js1), t2(env, js2), t3(env, js3), t4(env, js4);
    const bool b = pi->bHCreeReplicaTransportable(t1.psz(), t2.psz(), t3.psz(), t4.psz());
    vj::__UpdateRPLVar(env, pi.operator->());
    return vj::jb(b);
  });
}

VJRPL_NATIVE(jniHGereReplication)(JNIEnv* env, jclass, jlong n, jint i) -> jint {
  return vj::SurContexte<jint>(env, n, 0, [i](const CRPLTenu& pi) { return static_cast<jint>(pi->nHGereReplication(i)); });
}

VJRPL_NATIVE(jniHRecreeReplicaAbonne)(JNIEnv* env, jclass, jlong n, jstring js1, jstring js2, jstring js3) -> jint {
  return vj::SurContexte<jint>(env, n, 0, [&](const CRPLTenu& pi) {
    const CTexteJava t1(env, js1), t2(env, js2), t3(env, js3);
    return static_cast<jint>(pi->nHRecreeReplicaAbonne(t1.psz(), t2.psz(), t3.psz()));
  });
}

VJRPL_NATIVE(jniHRplDeclaraLiaison)(JNIEnv* env, jclass, jlong n, jstring js1, jstring js2, jstring js3, jstring js4)
    -> jboolean {
  return vj::SurContexte<jboolean>(env, n, JNI_FALSE, [&](const CRPLTenu& pi) {
    const CTexteJava t1(env, js1), t2(env, js2), t3(env, js3), t4(env, js4);
    return vj::jb(pi->bHRplDeclareLiaison(t1.psz(), t2.psz(), t3.psz(), t4.psz()));
  });
}

VJRPL_NATIVE(jniHRplPasse)(JNIEnv* env, jclass, jlong n, jstring js) -> void {
  vj::SurContexte<int>(env, n, 0, [&](const CRPLTenu& pi) {
    const CTexteJava t(env, js);
    pi->HRplPasse(t.psz());
    return 0;
  });
}

VJRPL_NATIVE(jniHSynchroniseReplica)(JNIEnv* env, jclass, jlong n, jstring js1, jstring js2, jint i1, jint i2)
    -> jboolean {
  return vj::SurContexte<jboolean>(env, n, JNI_FALSE, [&](const CRPLTenu& pi) {
    const CTexteJava t1(env, js1), t2(env, js2);
    return vj::jb(pi->bHSynchroniseReplica(t1.psz(), t2.psz(), i1, i2));
  });
}

VJRPL_NATIVE(jniHRplGestionFichier)(JNIEnv* env, jclass, jlong n, jstring js, jint i1, jint i2) -> jint {
  return vj::SurContexte<jint>(env, n, 0, [&](const CRPLTenu& pi) {
    const CTexteJava t(env, js);
    return static_cast<jint>(pi->nHRplGestionFichier(t.psz(), i1, i2));
  });
}

VJRPL_NATIVE(jniHRplGestionRubrique)(JNIEnv* env, jclass, jlong n, jstring js1, jstring js2, jint i) -> jint {
  return vj::SurContexte<jint>(env, n, 0, [&](const CRPLTenu& pi) {
    const CTexteJava t1(env, js1), t2(env, js2);
    return static_cast<jint>(pi->nHRplGestionRubrique(t1.psz(), t2.psz(), i));
  });
}
