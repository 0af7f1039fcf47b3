// What the natives of talmor/vjjava/database/qb/VJQB share (one file per
// family, java/jni/Natives*.cpp). A native is a thin adapter: the loaded
// test (the engine loader holds a shop), its Java arguments converted, one
// operation of the engine context whose handle it received, the result
// converted back.
//
// The engine context handle goes through the checked table
// (CTableHandles): 0, an unknown, freed or wrong-kind value gives the
// native's failure value with the bad-handle error in the last error, and,
// for a throwing native, a VJQB_Exception carrying it. A throwing native
// whose operation fails raises VJQB_Exception from the context's current
// error and returns its default.
#pragma once

#include <jni.h>

#include "java/jni/CJavaUtil.h"
#include "java/jni/CTableHandles.h"
#include "java/module/CMainCommun11.h"
#include "util/platform/VJTypes.h"
#include "util/strings/CXYString.h"

// A native of the class, by its Java name.
#define VJQB_NATIVE(nom) VJ_EXPORT auto JNICALL Java_talmor_vjjava_database_qb_VJQB_##nom

namespace vj {

class IQBContextExtended;
class ILibShop;

namespace natives {

// Whether the run-time is loaded (the loader holds the machine's shop).
bool bCharge();

// The engine context of a handle, held (one more external reference) for
// as long as the native uses it, so that another thread's
// jniFreeQBContext cannot release it meanwhile. Empty (bad-handle error in
// the last error, and thrown to Java with bLevant) when the value is not a
// live context handle.
class CContexteTenu {
 public:
  CContexteTenu(JNIEnv* env, jlong nContexte, bool bLevant);
  ~CContexteTenu();
  CContexteTenu(const CContexteTenu&) = delete;
  CContexteTenu& operator=(const CContexteTenu&) = delete;

  explicit operator bool() const { return m_pi != nullptr; }
  IQBContextExtended* operator->() const { return m_pi; }
  IQBContextExtended* pi() const { return m_pi; }

 private:
  IQBContextExtended* m_pi;
};

// Raises VJQB_Exception from the context's current error.
void Leve(JNIEnv* env, IQBContextExtended* piContexte);

// What a native does when its operation fails: it answers its result (Java
// then reads the engine's error through the error natives), or it raises
// the context's error as VJQB_Exception.
enum class eEchecNatif : bool { RESULTAT = false, LEVE = true };

// The shape of every native on an engine context, so that each native is
// one row of its family's table: the loaded test; the handle's context
// held; the operation called once, as f(context, out), with the
// out-parameter set to the default beforehand; the out-parameter answered
// as it stands. Not loaded, or a bad handle: the default (a throwing
// native raises the bad-handle error). The operation answering false in a
// throwing native: the context's error raised and the default answered.
// f converts the Java arguments itself, after the loaded test.
template <class R, class F>
R Natif(JNIEnv* env, jlong nContexte, eEchecNatif eEchec, R rDefaut, F f) {
  if (!bCharge()) return rDefaut;
  const CContexteTenu pi(env, nContexte, eEchec == eEchecNatif::LEVE);
  if (!pi) return rDefaut;
  R r = rDefaut;
  if (!f(pi.pi(), r) && eEchec == eEchecNatif::LEVE) {
    Leve(env, pi.pi());
    return rDefaut;
  }
  return r;
}

// A boolean operation, f(context): its result is the native's.
template <class F>
jboolean NatifBooleen(JNIEnv* env, jlong nContexte, eEchecNatif eEchec, F f) {
  return Natif<jboolean>(env, nContexte, eEchec, JNI_FALSE, [&f](IQBContextExtended* pi, jboolean& b) {
    const bool bResultat = f(pi);
    b = bResultat ? JNI_TRUE : JNI_FALSE;
    return bResultat;
  });
}

// An operation that reports a flag through a bool*, f(context, bool*): the
// flag is the native's.
template <class F>
jboolean NatifDrapeau(JNIEnv* env, jlong nContexte, eEchecNatif eEchec, F f) {
  return Natif<jboolean>(env, nContexte, eEchec, JNI_FALSE, [&f](IQBContextExtended* pi, jboolean& b) {
    bool bDrapeau = false;
    const bool bResultat = f(pi, &bDrapeau);
    b = bDrapeau ? JNI_TRUE : JNI_FALSE;
    return bResultat;
  });
}
// Runs f with the library's mutex held and the shared last error.
template <class F>
auto AvecDerniereErreur(F f) {
  CVerrou11 clVerrou;
  return f(CMainCommun11::gpclLastError);
}

// A Java string argument as a wide text: null for a null Java string, the
// empty text for an unset one. Released when the native returns.
class CTexteJava {
 public:
  CTexteJava(JNIEnv* env, jstring js) : m_bNull(js == nullptr) {
    if (!m_bNull) CJavaUtil::ConversionChaine(env, &m_s, js);
  }
  const wchar_t* psz() const { return m_bNull ? nullptr : m_s.pszGet(); }

 private:
  bool m_bNull;
  CXYString<wchar_t> m_s;
};

}  // namespace natives

}  // namespace vj
