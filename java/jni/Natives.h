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

#include <initializer_list>

#include "java/jni/CJavaUtil.h"
#include "java/jni/CTableHandles.h"
#include "java/module/CMainCommun11.h"
#include "java/module/ErrorDef11.h"
#include "util/platform/VJTypes.h"
#include "util/strings/CXYString.h"

// A native of the class, by its Java name.
#define VJQB_NATIVE(nom) VJ_EXPORT auto JNICALL Java_talmor_vjjava_database_qb_VJQB_##nom

namespace vj {

class CJavaHandle;
class CJavaRubrique;
class IQBContextExtended;
class IQBItemData;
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


// ---- natives on file, item and connection handles (java/jni/CJavaFichier.h)

// How a native reads one of its handle arguments.
enum class eArgHandle : unsigned char {
  FICHIER,         // a file handle; 0: a null name (the last file used)
  NOM,             // a handle of any kind, for its name (a key, an item); 0: null
  CONNEXION_VIDE,  // a connection handle; -1 or 0: the empty text
  CONNEXION_NULL,  // a connection handle; -1 or 0: null
  CONNEXION_QB7,   // a connection handle; -1 or 0: the engine's own local files
  CONNEXION,       // a connection handle, which must be one (-1 and 0 are bad handles)
};
struct STArgHandle {
  jlong n;
  eArgHandle e;
};

inline STArgHandle F(jlong n) { return {n, eArgHandle::FICHIER}; }
inline STArgHandle K(jlong n) { return {n, eArgHandle::NOM}; }

// The name of every file.
inline constexpr wchar_t kTOUS[] = L"*";
// The connection name by which the engine means its own local data files.
inline constexpr wchar_t kCONNEXION_LOCALE[] = L"VornixQB7";

// The names of a native's handle arguments, in order, each handle held
// while the native runs. Invalid when one is not a live handle of its kind
// (nGetMauvais gives it).
class CNoms {
 public:
  explicit CNoms(std::initializer_list<STArgHandle> tab);
  ~CNoms();
  CNoms(const CNoms&) = delete;
  CNoms& operator=(const CNoms&) = delete;

  bool bValides() const { return m_bValides; }
  jlong nGetMauvais() const { return m_nMauvais; }
  const wchar_t* operator[](int i) const { return m_apsz[i]; }

 private:
  static constexpr int kMAX = 3;
  CJavaHandle* m_apcl[kMAX] = {};
  const wchar_t* m_apsz[kMAX] = {};
  bool m_bValides = true;
  jlong m_nMauvais = 0;
};

// The handle object of a live handle of that kind, held (Release it); null otherwise.
CJavaHandle* pclTrouveTenu(jlong nHandle, eGenreHandle eGenre);

// The bad-handle error of that value in the last error, and raised as
// VJQB_Exception with bLevant.
void ErreurHandle(JNIEnv* env, jlong nHandle, bool bLevant);

// Natif with handle arguments: after the context, the handles are looked
// up; a bad one gives the default with the bad-handle error (raised by a
// throwing native). f(context, names, out).
template <class R, class F>
R NatifSur(JNIEnv* env, jlong nContexte, eEchecNatif eEchec, R rDefaut, std::initializer_list<STArgHandle> tab, F f) {
  if (!bCharge()) return rDefaut;
  const bool bLeve = eEchec == eEchecNatif::LEVE;
  const CContexteTenu pi(env, nContexte, bLeve);
  if (!pi) return rDefaut;
  const CNoms clNoms(tab);
  if (!clNoms.bValides()) {
    ErreurHandle(env, clNoms.nGetMauvais(), bLeve);
    return rDefaut;
  }
  R r = rDefaut;
  if (!f(pi.pi(), clNoms, r) && bLeve) {
    Leve(env, pi.pi());
    return rDefaut;
  }
  return r;
}

// The operation's boolean result is the native's (Op), f(context, names).
template <class F>
jboolean NatifOp(JNIEnv* env, jlong nContexte, eEchecNatif eEchec, std::initializer_list<STArgHandle> tab, F f) {
  return NatifSur<jboolean>(env, nContexte, eEchec, JNI_FALSE, tab, [&f](IQBContextExtended* pi, const CNoms& n, jboolean& b) {
    const bool bResultat = f(pi, n);
    b = bResultat ? JNI_TRUE : JNI_FALSE;
    return bResultat;
  });
}

// Whether the context is left without error, whatever the operation
// answered (Level), f(context, names).
bool bSansErreur(IQBContextExtended* pi);
template <class F>
jboolean NatifNiveau(JNIEnv* env, jlong nContexte, std::initializer_list<STArgHandle> tab, F f) {
  return NatifSur<jboolean>(env, nContexte, eEchecNatif::RESULTAT, JNI_FALSE, tab,
                            [&f](IQBContextExtended* pi, const CNoms& n, jboolean& b) {
                              f(pi, n);
                              b = bSansErreur(pi) ? JNI_TRUE : JNI_FALSE;
                              return true;
                            });
}

// An item handle held for one native, with its item data (one reference)
// and the error its operations fill.
class CRubriqueTenue {
 public:
  // Raises VJQB_Exception (bad handle, or the context's error) and stays
  // empty when the handle or its item data cannot be had.
  CRubriqueTenue(JNIEnv* env, jlong nRubrique, bool bDonnees = true);
  ~CRubriqueTenue();
  CRubriqueTenue(const CRubriqueTenue&) = delete;
  CRubriqueTenue& operator=(const CRubriqueTenue&) = delete;

  explicit operator bool() const { return m_pcl != nullptr && (m_piDonnees != nullptr || !m_bDonnees); }
  CJavaRubrique* pcl() const { return m_pcl; }
  IQBItemData* operator->() const { return m_piDonnees; }
  CXError* pclErreur() { return &m_clErreur; }
  // Raises the error the item data filled, and keeps it in the file handle.
  void Leve(JNIEnv* env);

 private:
  CJavaRubrique* m_pcl = nullptr;
  IQBItemData* m_piDonnees = nullptr;
  bool m_bDonnees;
  _CXErrorModule11 m_clErreur;
};

// The item natives' shape: the loaded test, the context argument checked,
// the item handle with its item data; f(item, out) answers false when the
// item data refused (its error raised). Not loaded, a bad handle or no item
// data: the default.
template <class R, class F>
R NatifRubrique(JNIEnv* env, jlong nContexte, jlong nRubrique, R rDefaut, F f) {
  if (!bCharge()) return rDefaut;
  const CContexteTenu pi(env, nContexte, true);
  if (!pi) return rDefaut;
  CRubriqueTenue clRubrique(env, nRubrique);
  if (!clRubrique) return rDefaut;
  R r = rDefaut;
  if (!f(clRubrique, r)) {
    if (!env->ExceptionCheck()) clRubrique.Leve(env);
    return rDefaut;
  }
  return r;
}

}  // namespace natives

}  // namespace vj
