// The natives that make and free the handles by which Java names files,
// items and connections (java/jni/CJavaFichier.h). Not loaded or a bad
// context: 0 (null for the array), nothing made.
#include "include/IQBDataSourceDescription.h"
#include "include/IQBItemDescription.h"
#include "java/jni/CJavaFichier.h"
#include "java/jni/Natives.h"

namespace vj {

namespace {

using natives::eEchecNatif;

// Frees a handle of that kind: out of the table, then its count given back;
// a value that is not a live handle of that kind puts the bad-handle error
// in the last error.
void Libere(JNIEnv* env, jlong n, eGenreHandle e) {
  if (n == 0) return;
  auto* pcl = static_cast<CJavaHandle*>(CTableHandles::s_Get().pRetire(n, e));
  if (pcl == nullptr) {
    natives::ErreurHandle(env, n, false);
    return;
  }
  pcl->Release();
}

void LibereTableau(JNIEnv* env, jlongArray ja, eGenreHandle e) {
  if (ja == nullptr) return;
  const jsize n = env->GetArrayLength(ja);
  jlong* p = env->GetLongArrayElements(ja, nullptr);
  if (p == nullptr) return;
  for (jsize i = 0; i < n; ++i) Libere(env, p[i], e);
  env->ReleaseLongArrayElements(ja, p, JNI_ABORT);
}

}  // namespace

// The natives: C entries, defined here beside what they use.

// (J context, S file name) J.
VJQB_NATIVE(jniGetIdFichierQB)(JNIEnv* env, jclass, jlong nContexte, jstring jsNom) -> jlong {
  return natives::Natif<jlong>(env, nContexte, eEchecNatif::RESULTAT, 0, [&](IQBContextExtended*, jlong& n) {
    n = CTableHandles::s_Get().nAjoute(eGenreHandle::FICHIER, static_cast<CJavaHandle*>(new CJavaFichier(env, nContexte, jsNom)));
    return true;
  });
}

// (J context, J file handle, S item name) J. A file handle of 0 stays 0:
// the item natives then give the bad-handle error.
VJQB_NATIVE(jniGetIdRubriqueQB)(JNIEnv* env, jclass, jlong nContexte, jlong nFichier, jstring jsNom) -> jlong {
  return natives::NatifSur<jlong>(env, nContexte, eEchecNatif::RESULTAT, 0, {{nFichier, natives::eArgHandle::FICHIER}},
                                  [&](IQBContextExtended*, const natives::CNoms&, jlong& n) {
                                    CXYString<wchar_t> sNom;
                                    if (jsNom != nullptr) CJavaUtil::ConversionChaine(env, &sNom, jsNom);
                                    auto* pcl = new CJavaRubrique(jsNom != nullptr ? sNom.pszGet() : nullptr, nContexte,
                                                                  nFichier, nullptr);
                                    n = CTableHandles::s_Get().nAjoute(eGenreHandle::RUBRIQUE, static_cast<CJavaHandle*>(pcl));
                                    return true;
                                  });
}

// (J context, J file handle) long[]: one item handle per visible item, in
// the description's order. Without a live file handle (0 included): the
// bad-handle error raised.
VJQB_NATIVE(jniGetIdRubriqueRequete)(JNIEnv* env, jclass, jlong nContexte, jlong nFichier) -> jlongArray {
  return natives::Natif<jlongArray>(env, nContexte, eEchecNatif::LEVE, nullptr, [&](IQBContextExtended*, jlongArray& ja) {
    auto* pclFichier = static_cast<CJavaFichier*>(
        nFichier != 0 ? natives::pclTrouveTenu(nFichier, eGenreHandle::FICHIER) : nullptr);
    if (pclFichier == nullptr) {
      natives::ErreurHandle(env, nFichier, true);
      return true;
    }
    if (IQBDataSourceDescription* pi = pclFichier->piGetDescription(env)) {
      const int n = pi->vnGetNumItemsVisible() > 0 ? pi->vnGetNumItemsVisible() : 0;
      ja = env->NewLongArray(n);
      jlong* p = ja != nullptr ? env->GetLongArrayElements(ja, nullptr) : nullptr;
      if (p != nullptr) {
        for (int i = 0; i < n; ++i) {
          IQBItemDescription* piRubrique = pi->piGetItem(i);
          const wchar_t* pszNom = piRubrique != nullptr ? piRubrique->pszGetName() : nullptr;
          auto* pcl = new CJavaRubrique(pszNom, nContexte, nFichier, piRubrique);
          p[i] = CTableHandles::s_Get().nAjoute(eGenreHandle::RUBRIQUE, static_cast<CJavaHandle*>(pcl));
        }
        env->ReleaseLongArrayElements(ja, p, 0);
      }
    }
    pclFichier->Release();
    return true;
  });
}

// (J context, S connection name) J.
VJQB_NATIVE(jniGetIdConnexionQB)(JNIEnv* env, jclass, jlong nContexte, jstring jsNom) -> jlong {
  return natives::Natif<jlong>(env, nContexte, eEchecNatif::RESULTAT, 0, [&](IQBContextExtended*, jlong& n) {
    n = CTableHandles::s_Get().nAjoute(eGenreHandle::CONNEXION,
                                       static_cast<CJavaHandle*>(new CJavaConnexion(env, nContexte, jsNom)));
    return true;
  });
}

// (J context, J file handle) V.
VJQB_NATIVE(jniLibererIdFichier__JJ)(JNIEnv* env, jclass, jlong, jlong nFichier) -> void {
  if (natives::bCharge()) Libere(env, nFichier, eGenreHandle::FICHIER);
}

// (J context, long[] file handles) V: the zeros skipped, the array unchanged.
VJQB_NATIVE(jniLibererIdFichier__J_3J)(JNIEnv* env, jclass, jlong, jlongArray ja) -> void {
  if (natives::bCharge()) LibereTableau(env, ja, eGenreHandle::FICHIER);
}

// (J context, long[] item handles) V.
VJQB_NATIVE(jniLibererIdRubrique)(JNIEnv* env, jclass, jlong, jlongArray ja) -> void {
  if (natives::bCharge()) LibereTableau(env, ja, eGenreHandle::RUBRIQUE);
}

// (J context, J connection handle) V, in any state of the run-time.
VJQB_NATIVE(jniLibererIdConnexion)(JNIEnv* env, jclass, jlong, jlong nConnexion) -> void {
  Libere(env, nConnexion, eGenreHandle::CONNEXION);
}

}  // namespace vj
